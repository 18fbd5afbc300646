// The dashboard inside the main window on a real data file, offscreen: cards and their
// doors, the three lists, the figures of a pinned day, and a failing reload.
#include "arayuz/pano/pano.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>

#include "arayuz/ana/ana_ortak.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/rapor.h"

using namespace ana_test;

namespace {

// Only the dashboard is the real page; the other keys get the test pages, whose log shows which
// page was opened and with which filter.
Sayfa* yapici(const QString& k, AnaPencere* a) {
    if (k == u"pano") return new PanoSayfasi(a);
    return deneme_sayfasi(k, a);
}

// The day the dashboard takes as today. It makes March 2025 "this month", and the six months of
// the chart run from 2024-10 to 2025-03.
const QString GUN = QStringLiteral("2025-03-20");

// Fixture with the dashboard inside a main window. Tests write rows through `v`, make the page
// load by visiting or refreshing it, then read the texts its widgets show.
class PanoTest : public AnaTest {
  protected:
    void SetUp() override {
        AnaTest::SetUp();
        pencere(yapici);
        s = sayfa<PanoSayfasi>("pano");
        ASSERT_TRUE(s);
        // Set before any test visits the page; otherwise the first load would use the real date
        // and overdue days, month totals and due papers would change from day to day.
        s->bugun_ = GUN;
    }

    // Written straight into the table with nothing but a name; the id it gives back ties invoices
    // and payments to the account.
    qint64 cari(const QString& unvan) { return v->ekle("cari", Kayit{{"unvan", unvan}}); }

    // An issued invoice of one line at 20 % VAT.
    qint64 fatura(const QString& yon, qint64 c, const QString& tarih, const QString& fiyat,
                  const Kayit& ek = {}, const QString& durum = QStringLiteral("kesildi")) {
        Kayit f{{"yon", yon}, {"cari_id", c}, {"tarih", tarih}};
        // Copied in last, so a caller can add fields such as `vade` or `tip` and also replace one
        // set above.
        for (const auto& [k, d] : ek) f[k] = d;
        return fatura::kaydet(
            *v, f, {Kayit{{"ad", "Kalem"}, {"miktar", "1"}, {"fiyat", fiyat}, {"kdv_oran", 20}}},
            durum);
    }

    qint64 odeme(const QString& yon, qint64 c, const QString& tarih, const QString& tutar,
                 const Kayit& ek = {}) {
        // The amount is text in lira, as a user types it ("500" or "1234,50"), unlike the opening
        // balances of `hesap_ekle`, which are whole hundredths.
        Kayit o{{"yon", yon}, {"cari_id", c}, {"tarih", tarih}, {"tutar", tutar}};
        for (const auto& [k, d] : ek) o[k] = d;
        return odeme::kaydet(*v, o);
    }

    // The order is that of the screen, row by row; the first test matches it by index with titles,
    // colours and grid cells, so a card moved here must move there too.
    QList<ortak::Kart*> kartlar() const {
        return {s->k_alacak, s->k_gecen, s->k_satis, s->k_tahsilat, s->k_nakit, s->k_borc};
    }
    static QStringList sutunlar(ortak::Tablo* t) {
        QStringList l;
        for (int i = 0; i < t->model()->columnCount(); ++i)
            l << t->model()->headerData(i, Qt::Horizontal).toString();
        return l;
    }
    // Reads the text the model gives for display, so dates and amounts are checked as formatted,
    // e.g. "1.440,00 ₺".
    static QString hucre(ortak::Tablo* t, int satir, int kolon) {
        return t->model()->data(t->model()->index(satir, kolon)).toString();
    }

    PanoSayfasi* s = nullptr;
};

}  // namespace

// The page is never visited here, so everything seen comes from its construction: the cards show a
// dash instead of a figure, and the chart has no points.
TEST_F(PanoTest, BuiltWithSixCardsThreeListsAndTheChartBeforeAnyLoad) {
    const QStringList basliklar{"Toplam alacak",  "Vadesi geçen", "Bu ay satış",
                                "Bu ay tahsilat", "Kasa + banka", "Toplam borcumuz"};
    const QStringList dolgular{"mavi", "kirmizi", "mor", "yesil", "camgobegi", "sari"};
    // Relies on the card grid being the first item in the layout of the cards' parent. With
    // something else placed above it the cast gives null and the ASSERT stops the test.
    auto* izgara =
        qobject_cast<QGridLayout*>(s->k_alacak->parentWidget()->layout()->itemAt(0)->layout());
    ASSERT_TRUE(izgara);
    for (int i = 0; i < 6; ++i) {
        ortak::Kart* k = kartlar()[i];
        EXPECT_EQ(k->lb->text(), basliklar[i]);
        EXPECT_EQ(k->dolgu, dolgular[i]);
        EXPECT_EQ(k->objectName(), QStringLiteral("kart_renkli"));
        EXPECT_EQ(k->deger->text(), QStringLiteral("—"));
        EXPECT_EQ(k->alt->text(), QString());
        // Starts at -1 because `getItemPosition` leaves its outputs alone for an index it does not
        // know; a card missing from the grid then fails the checks below.
        int r = -1, c = -1, rs = 0, cs = 0;
        izgara->getItemPosition(izgara->indexOf(k), &r, &c, &rs, &cs);
        // Three cards to a row: index 4, "Kasa + banka", belongs in row 1, column 1.
        EXPECT_EQ(r, i / 3);
        EXPECT_EQ(c, i % 3);
    }
    EXPECT_EQ(sutunlar(s->geciken), (QStringList{"Cari", "Gecikmiş", "Gün"}));
    EXPECT_EQ(sutunlar(s->son), (QStringList{"Tarih", "No", "Cari", "Tür", "Tutar"}));
    EXPECT_EQ(sutunlar(s->evrak), (QStringList{"Vade", "Tür", "Cari", "Tutar"}));
    EXPECT_EQ(s->geciken->minimumHeight(), 220);
    EXPECT_EQ(s->son->minimumHeight(), 260);
    EXPECT_EQ(s->evrak->minimumHeight(), 260);
    EXPECT_EQ(s->grafik->minimumHeight(), 220);
    EXPECT_TRUE(s->grafik->veri.isEmpty());
    EXPECT_EQ(s->tum->text(), QStringLiteral("Tümü"));
    EXPECT_EQ(s->tum->objectName(), QStringLiteral("duz"));
    QStringList bolumler;
    for (QLabel* l : s->findChildren<QLabel*>())
        if (l->objectName() == u"bolum") bolumler << l->text();
    // `findChildren` follows the object tree, not the screen; sorting keeps the check independent
    // of the order in which the sections were built.
    bolumler.sort();
    EXPECT_EQ(bolumler, (QStringList{"Son 6 ay", "Son faturalar", "Vadesi geçen alacaklar",
                                     "Vadesi yaklaşan çek / senet (7 gün)"}));
    EXPECT_EQ(s->objectName(), QStringLiteral("sayfa"));
    EXPECT_EQ(s->k_alacak->parentWidget()->objectName(), QStringLiteral("sayfa"));
}

TEST_F(PanoTest, CardsButtonAndRowsOpenThePagesBehindThem) {
    // A card with the page and filter it should lead to.
    struct Kapi {
        ortak::Kart* kart;
        const char* sayfa;
        const char* filtre;  // null: none
    };
    for (const Kapi& k :
         {Kapi{s->k_alacak, "cariler", "borclu"}, Kapi{s->k_gecen, "raporlar", "yaslandirma"},
          Kapi{s->k_satis, "faturalar", "satis"}, Kapi{s->k_tahsilat, "tahsilat", "tahsilat"},
          Kapi{s->k_nakit, "hesaplar", nullptr}, Kapi{s->k_borc, "cariler", "alacakli"}}) {
        // The previous card left another page open, so each round starts from the dashboard, and
        // the log is cleared after the visit to hold only what the press causes.
        w->git(QStringLiteral("pano"));
        gunluk().clear();
        // Only the left button navigates.
        QTest::mousePress(k.kart, Qt::RightButton);
        EXPECT_EQ(gorunen(), QStringLiteral("pano"));
        // A press without a release is enough: the card acts when the button goes down.
        QTest::mousePress(k.kart, Qt::LeftButton);
        EXPECT_EQ(gorunen(), QString::fromLatin1(k.sayfa));
        QStringList filtreler = gunluk().filter(QStringLiteral("filtre:"));
        // The cash card opens its page unfiltered, so for it the log must hold no filter entry at
        // all.
        if (k.filtre)
            EXPECT_EQ(filtreler,
                      QStringList{QStringLiteral("filtre:%1:%2").arg(k.sayfa, k.filtre)});
        else
            EXPECT_TRUE(filtreler.isEmpty());
    }
    w->git(QStringLiteral("pano"));
    gunluk().clear();
    QTest::mouseClick(s->tum, Qt::LeftButton);
    EXPECT_EQ(gorunen(), QStringLiteral("faturalar"));
    EXPECT_EQ(gunluk().filter("filtre:"), QStringList{"filtre:faturalar:satis"});

    // Rows: the overdue account opens on the accounts page, any paper row the cheque view.
    const qint64 c = cari(QStringLiteral("Geciken Ltd"));
    // Due on 2025-02-01, before the pinned 2025-03-20, so the account is listed as overdue.
    fatura("satis", c, "2025-01-10", "100", {{"vade", "2025-02-01"}});
    const qint64 t = cari(QStringLiteral("Çekçi"));
    // Due two days after the pinned day, inside the seven-day window of the paper list.
    odeme("tahsilat", t, "2025-03-01", "50",
          {{"sekil", "cek"}, {"evrak_no", "1"}, {"evrak_vade", "2025-03-22"}});
    w->git(QStringLiteral("pano"));
    s->yenile();
    // Exactly one row in each list, so row 0 used below is sure to be the record just written.
    ASSERT_EQ(s->geciken->model()->rowCount(), 1);
    ASSERT_EQ(s->evrak->model()->rowCount(), 1);
    ASSERT_EQ(s->son->model()->rowCount(), 1);
    gunluk().clear();
    // The signal is emitted directly with the row's own record: this checks what the page does
    // with a double click, not how the table detects one.
    Q_EMIT s->geciken->cift_tik(s->geciken->satirlar()[0]);
    EXPECT_TRUE(gunluk().contains(QStringLiteral("ac:%1").arg(c)))
        << gunluk().join(' ').toStdString();
    gunluk().clear();
    Q_EMIT s->evrak->cift_tik(s->evrak->satirlar()[0]);
    EXPECT_EQ(gorunen(), QStringLiteral("tahsilat"));
    EXPECT_EQ(gunluk().filter("filtre:"), QStringList{"filtre:tahsilat:evrak"});
    // The invoice opener runs without error (its form belongs to the main window).
    Q_EMIT s->son->cift_tik(s->son->satirlar()[0]);
    EXPECT_TRUE(kanca.kutular.isEmpty());
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());
}

TEST_F(PanoTest, AnEmptyFileShowsZerosAndItsCashAccount) {
    // The first visit loads the page, so the dashes of a page not yet loaded give way to real
    // zeros.
    w->git(QStringLiteral("pano"));
    const QString sifir = QStringLiteral("0,00 ₺");
    for (ortak::Kart* k : kartlar())
        EXPECT_EQ(k->deger->text(), sifir) << k->lb->text().toStdString();
    EXPECT_EQ(s->k_alacak->alt->text(), QStringLiteral("müşterilerin bize borcu"));
    EXPECT_EQ(s->k_gecen->alt->text(), QStringLiteral("gecikme yok"));
    EXPECT_EQ(s->k_satis->alt->text(), QStringLiteral("alış 0,00 ₺"));
    EXPECT_EQ(s->k_tahsilat->alt->text(), QStringLiteral("ödeme 0,00 ₺"));
    // No account is added here; the name comes from the file itself, and the subtitle must be that
    // name alone, with no currency or portfolio part after it.
    const QString kasa = v->deger("SELECT ad FROM hesap").toString();
    EXPECT_FALSE(kasa.isEmpty());
    EXPECT_EQ(s->k_nakit->alt->text(), kasa);
    EXPECT_EQ(s->k_borc->alt->text(), QStringLiteral("tedarikçilere borcumuz"));
    ASSERT_EQ(s->grafik->veri.size(), 6);
    QStringList aylar;
    for (const pano::Nokta& n : s->grafik->veri) {
        aylar << n.ay;
        EXPECT_EQ(n.satis, 0.0);
        EXPECT_EQ(n.tahsilat, 0.0);
    }
    // Months without any record are still listed, oldest first, and the run crosses the turn of
    // the year.
    EXPECT_EQ(aylar,
              (QStringList{"2024-10", "2024-11", "2024-12", "2025-01", "2025-02", "2025-03"}));
    for (ortak::Tablo* t : {s->geciken, s->son, s->evrak}) EXPECT_EQ(t->model()->rowCount(), 0);
}

TEST_F(PanoTest, FiguresOfAPinnedDayEqualTheCoreAndCountEveryOverdueAccount) {
    // Twelve overdue customers of different amounts.
    QList<qint64> gecikenler;
    // Twelve, because the list stops at eight: only then can the full count and the length of the
    // list differ.
    for (int i = 1; i <= 12; ++i) {
        const qint64 c = cari(QStringLiteral("Müşteri %1").arg(i, 2, 10, QLatin1Char('0')));
        gecikenler << c;
        // With 20 % VAT customer i owes 120 × i lira, so number 12 owes 1.440 and heads the list.
        // From 14 February to 20 March is 34 days.
        fatura("satis", c, "2025-01-15", QString::number(100 * i), {{"vade", "2025-02-14"}});
    }
    const qint64 m = cari(QStringLiteral("Mart Müşterisi"));
    const qint64 t = cari(QStringLiteral("Tedarikçi"));
    // March sales come to 1.200 − 120 = 1.080 lira: the return is subtracted and the draft of 8
    // March left out, though it still appears among the latest invoices.
    fatura("satis", m, "2025-03-05", "1000");                                // 1.200
    fatura("satis", m, "2025-03-06", "100", {{"tip", "IADE"}});              // -120
    fatura("alis", t, "2025-03-07", "500", {{"no", "A-1"}});                 // 600
    fatura("satis", m, "2025-03-08", "1000", {}, QStringLiteral("taslak"));  // not counted
    fatura("satis", m, "2025-02-10", "50");                                  // February
    odeme("tahsilat", m, "2025-03-10", "500");
    odeme("odeme", t, "2025-03-11", "200");
    // Falls due on 25 March, within the seven days that end on the 27th. The note below, due on 30
    // April, stays off the list but counts in the portfolio.
    odeme("tahsilat", m, "2025-03-01", "1234,50",
          {{"sekil", "cek"}, {"evrak_no", "Ç1"}, {"evrak_vade", "2025-03-25"}});
    odeme("tahsilat", m, "2025-03-01", "100",
          {{"sekil", "senet"}, {"evrak_no", "S1"}, {"evrak_vade", "2025-04-30"}});
    // Overdue paper stays on the list, first by its due date.
    odeme("tahsilat", m, "2025-02-01", "10",
          {{"sekil", "senet"}, {"evrak_no", "S0"}, {"evrak_vade", "2025-03-10"}});
    // A note given to the supplier: it appears among the papers due, but not in the portfolio,
    // which holds received papers only.
    odeme("odeme", t, "2025-03-02", "300",
          {{"sekil", "senet"}, {"evrak_no", "V1"}, {"evrak_vade", "2025-03-22"}});
    // Opening balances are in hundredths, so 10000 is 100 lira for each bank.
    for (const char* ad : {"Ziraat", "Akbank", "Garanti"})
        odeme::hesap_ekle(*v, Kayit{{"ad", ad}, {"tur", "banka"}}, 10000, "2025-01-01");
    // 1.000,00 dollars, and 50,50 euros below; neither may be added to the lira total.
    odeme::hesap_ekle(*v, Kayit{{"ad", "Döviz Kasası"}, {"tur", "kasa"}, {"para", "USD"}}, 100000,
                      "2025-01-01");
    odeme::hesap_ekle(*v, Kayit{{"ad", "Euro Hesabı"}, {"tur", "banka"}, {"para", "EUR"}}, 5050,
                      "2025-01-01");

    w->git(QStringLiteral("pano"));
    // The core's own figures for the same file and day, so the page is compared with their source;
    // the written-out amounts guard against both being wrong together.
    const rapor::Pano p = rapor::pano(*v, GUN);
    // The list is cut at eight accounts, while `n_geciken` goes on counting all twelve.
    ASSERT_EQ(p.geciken.size(), 8);
    EXPECT_EQ(p.n_geciken, 12);

    EXPECT_EQ(s->k_alacak->deger->text(), ortak::para_tr(p.alacak));
    EXPECT_EQ(s->k_gecen->deger->text(), ortak::para_tr(p.vadesi_gecen));
    // 120 × (1 + … + 12) lira overdue; all twelve accounts counted, eight listed.
    EXPECT_EQ(s->k_gecen->deger->text(), QStringLiteral("9.360,00 ₺"));
    EXPECT_EQ(s->k_gecen->alt->text(), QStringLiteral("12 cari"));
    EXPECT_EQ(s->geciken->model()->rowCount(), 8);
    EXPECT_EQ(hucre(s->geciken, 0, 0), QStringLiteral("Müşteri 12"));
    EXPECT_EQ(hucre(s->geciken, 0, 1), QStringLiteral("1.440,00 ₺"));
    EXPECT_EQ(hucre(s->geciken, 0, 2), QStringLiteral("34"));
    EXPECT_EQ(s->k_satis->deger->text(), QStringLiteral("1.080,00 ₺"));
    EXPECT_EQ(s->k_satis->alt->text(), QStringLiteral("alış 600,00 ₺"));
    EXPECT_EQ(s->k_tahsilat->deger->text(), ortak::para_tr(p.tahsilat_ay));
    EXPECT_EQ(s->k_tahsilat->alt->text(), QStringLiteral("ödeme ") + ortak::para_tr(p.odeme_ay));
    EXPECT_EQ(s->k_borc->deger->text(), ortak::para_tr(p.borc));
    // Lira accounts only in the value; the foreign ones per currency in the subtitle.
    EXPECT_EQ(s->k_nakit->deger->text(), ortak::para_tr(p.nakit));
    // Three banks at 100 lira, plus 500 collected, minus 200 paid: 600 lira. Cheques and notes are
    // not money in an account yet, so they are not in it.
    EXPECT_EQ(p.nakit, 3 * 10000 + 50000 - 20000);
    // Narrowed to the lira cash account because "Döviz Kasası" is a cash account as well.
    const QString kasa =
        v->deger("SELECT ad FROM hesap WHERE tur='kasa' AND para='TRY'").toString();
    // Only three names fit, cash accounts before banks, and Akbank is the bank shown although
    // Ziraat was added first. The euro account is not named, yet its balance is. The portfolio is
    // 1.234,50 + 100 + 10 = 1.344,50.
    EXPECT_EQ(s->k_nakit->alt->text(),
              kasa + QStringLiteral("  ·  Döviz Kasası  ·  Akbank  ·  1.000,00 $  ·  50,50 €  ·  "
                                    "portföyde çek/senet 1.344,50 ₺"));

    // Latest invoices: every state, newest first, each in its own currency.
    ASSERT_EQ(s->son->model()->rowCount(), 8);
    // The draft of 8 March is the newest invoice, so it comes first, and its state is written
    // after the kind.
    EXPECT_EQ(hucre(s->son, 0, 3), QStringLiteral("Satış · taslak"));
    EXPECT_EQ(hucre(s->son, 0, 4), QStringLiteral("1.200,00 ₺"));
    EXPECT_EQ(hucre(s->son, 1, 3), QStringLiteral("Alış"));
    EXPECT_EQ(hucre(s->son, 1, 1), QStringLiteral("A-1"));
    // Papers due within seven days: received in portfolio first, then given.
    ASSERT_EQ(s->evrak->model()->rowCount(), 3);
    EXPECT_EQ(hucre(s->evrak, 0, 0), QStringLiteral("10.03.2025"));
    EXPECT_EQ(hucre(s->evrak, 0, 1), QStringLiteral("Alınan senet"));
    EXPECT_EQ(hucre(s->evrak, 1, 0), QStringLiteral("25.03.2025"));
    EXPECT_EQ(hucre(s->evrak, 1, 1), QStringLiteral("Alınan çek"));
    EXPECT_EQ(hucre(s->evrak, 1, 3), QStringLiteral("1.234,50 ₺"));
    // The cheque due on the 25th stands above the given note due on the 22nd: received papers come
    // first, and the due date orders only within each side.
    EXPECT_EQ(hucre(s->evrak, 2, 1), QStringLiteral("Verilen senet"));
    EXPECT_EQ(hucre(s->evrak, 2, 2), QStringLiteral("Tedarikçi"));

    // The chart gets the six months in lira.
    ASSERT_EQ(s->grafik->veri.size(), 6);
    // Index 0 is October 2024, so 3, 4 and 5 are January, February and March.
    EXPECT_EQ(s->grafik->veri[3].ay, QStringLiteral("2025-01"));
    EXPECT_DOUBLE_EQ(s->grafik->veri[3].satis, 9360.0);
    EXPECT_DOUBLE_EQ(s->grafik->veri[4].satis, 60.0);
    EXPECT_DOUBLE_EQ(s->grafik->veri[5].satis, 1080.0);
    // Received papers count as collections in the month they are taken in, so March has 1.834,50;
    // the note of 10 lira received in February is not part of it.
    EXPECT_DOUBLE_EQ(s->grafik->veri[5].tahsilat, 500.0 + 1234.5 + 100.0);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(s->grafik->veri[i].ay, p.aylik[i].ay);
        // The chart holds lira and the core hundredths, hence the factor of 100.
        EXPECT_DOUBLE_EQ(s->grafik->veri[i].satis * 100, double(p.aylik[i].satis));
    }

    // A refresh drops the selection.
    s->geciken->selectRow(2);
    // Makes sure something was selected; without it the check after the refresh would pass for
    // nothing.
    ASSERT_FALSE(s->geciken->secililer().isEmpty());
    s->yenile();
    EXPECT_TRUE(s->geciken->secililer().isEmpty());
}

TEST_F(PanoTest, NegativeMonthAndAFailingReloadLeavesThePageAsItWas) {
    const qint64 m = cari(QStringLiteral("İadeci"));
    fatura("satis", m, "2025-03-05", "100");
    fatura("satis", m, "2025-03-06", "1000", {{"tip", "IADE"}});
    w->git(QStringLiteral("pano"));
    // 120 − 1.200 = −1.080: a month with more returns than sales stays negative on the card and in
    // the chart and is not cut off at zero.
    EXPECT_EQ(s->k_satis->deger->text(), QStringLiteral("-1.080,00 ₺"));
    EXPECT_DOUBLE_EQ(s->grafik->veri[5].satis, -1080.0);
    // The return is listed as a return, with its amount as the invoices page shows it.
    ASSERT_EQ(s->son->model()->rowCount(), 2);
    EXPECT_EQ(hucre(s->son, 0, 3), QStringLiteral("Satış iadesi"));
    // In the list the return's amount has no minus sign, as its kind already tells it apart,
    // whereas the card above subtracts it.
    EXPECT_EQ(hucre(s->son, 0, 4), QStringLiteral("1.200,00 ₺"));
    EXPECT_EQ(hucre(s->son, 1, 3), QStringLiteral("Satış"));
    EXPECT_EQ(hucre(s->son, 1, 4), QStringLiteral("120,00 ₺"));

    const QString once = s->k_satis->deger->text();
    // Without its payments table the dashboard's reload fails, while an invoice can still be
    // saved. That leaves new data in the file which the page must not show in part.
    v->yaz(QStringLiteral("ALTER TABLE odeme RENAME TO odeme_gizli"));
    fatura("satis", m, "2025-03-07", "5000");
    w->degisti();
    // The failed reload is reported in one box, and the call returns normally.
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_TRUE(kanca.kutular[0].metin.startsWith(QStringLiteral("Sayfa yenilenemedi: ")))
        << kanca.kutular[0].metin.toStdString();
    // Card and chart both keep their old values, so the page never mixes figures of two loads.
    EXPECT_EQ(s->k_satis->deger->text(), once);
    EXPECT_EQ(s->grafik->veri[5].satis, -1080.0);
    v->yaz(QStringLiteral("ALTER TABLE odeme_gizli RENAME TO odeme"));
    w->degisti();
    // −1.080 + 6.000 = 4.920: the invoice saved during the failure appears with the next good
    // reload, so the page recovers without being reopened.
    EXPECT_EQ(s->k_satis->deger->text(), QStringLiteral("4.920,00 ₺"));
}

// These helpers are plain functions of a record, so no window or data file is needed.
TEST(PanoMetin, KindTexts) {
    struct Durum {
        Kayit r;
        const char* beklenen;
    };
    // Anything but `satis` reads as a purchase, only `IADE` adds the return wording, and an issued
    // or unknown state adds no suffix, so odd data still gets a readable text.
    for (const Durum& d : {Durum{{{"yon", "satis"}, {"durum", "taslak"}}, "Satış · taslak"},
                           Durum{{{"yon", "alis"}, {"durum", "iptal"}}, "Alış · iptal"},
                           Durum{{{"yon", "satis"}, {"durum", "kesildi"}}, "Satış"},
                           Durum{{{"yon", "?"}, {"durum", "?"}}, "Alış"},
                           Durum{{{"yon", "satis"}, {"tip", "IADE"}, {"durum", "kesildi"}},
                                 "Satış iadesi"},
                           Durum{{{"yon", "alis"}, {"tip", "IADE"}, {"durum", "taslak"}},
                                 "Alış iadesi · taslak"},
                           Durum{{{"yon", "satis"}, {"tip", "SATIS"}, {"durum", "iptal"}},
                                 "Satış · iptal"}})
        EXPECT_EQ(pano::fatura_turu(d.r), QString::fromUtf8(d.beklenen));
    // The same kind of fallback: any direction but `tahsilat` counts as given, and any form but
    // `cek` as a note.
    for (const Durum& d : {Durum{{{"yon", "tahsilat"}, {"sekil", "cek"}}, "Alınan çek"},
                           Durum{{{"yon", "odeme"}, {"sekil", "senet"}}, "Verilen senet"},
                           Durum{{{"yon", "x"}, {"sekil", "cek"}}, "Verilen çek"},
                           Durum{{{"yon", "tahsilat"}, {"sekil", "nakit"}}, "Alınan senet"}})
        EXPECT_EQ(pano::evrak_turu(d.r), QString::fromUtf8(d.beklenen));

    // The cash subtitle: three names at most, no portfolio part at zero, and the
    // separator first when there is no account.
    rapor::Pano p;
    for (const char* ad : {"Kasa", "A", "B", "C", "D"})
        p.hesaplar << Kayit{{"ad", ad}, {"para", "TRY"}, {"bakiye", 100}};
    EXPECT_EQ(pano::nakit_alti(p), QStringLiteral("Kasa  ·  A  ·  B"));
    p.hesaplar.clear();
    // In hundredths, so 123450 reads as 1.234,50.
    p.portfoy_toplam = 123450;
    EXPECT_EQ(pano::nakit_alti(p), QStringLiteral("  ·  portföyde çek/senet 1.234,50 ₺"));
}

TEST_F(PanoTest, AtTheDefaultWidthNamesTakeWhatTheAmountsLeave) {
    // A long name next to a six-digit amount, so the columns compete for the width.
    const qint64 c = cari("Marmara Otomotiv Yan San. Ltd.");
    fatura("satis", c, "2025-03-01", "123456.78", Kayit{{"vade", "2025-03-05"}});
    w->resize(1280, 800);
    w->show();
    w->git(QStringLiteral("pano"));
    s->yenile();
    // Column widths are settled only once the window is really shown and its pending events have
    // run; measured earlier they would not be those on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QApplication::processEvents();
    for (ortak::Tablo* t : {s->son, s->geciken}) {
        // With no rows the width needed would come from the headers alone and the check would
        // prove little.
        ASSERT_GT(t->model()->rowCount(), 0);
        QHeaderView* h = t->horizontalHeader();
        for (int i = 0; i < h->count(); ++i) {
            const QString b = t->model()->headerData(i, Qt::Horizontal).toString();
            // The width needed is the larger of the cells' and the header's. The cast is there
            // because `QTableView` makes `sizeHintForColumn` protected, while it is public in the
            // base class; being virtual, the table's own version still runs.
            const int gerek = std::max(static_cast<QAbstractItemView*>(t)->sizeHintForColumn(i),
                                       h->sectionSizeHint(i));
            // A name may be cut short, but not below 100 pixels: one needing 180 may get 100, one
            // needing 70 must get all 70. In the invoice list column 2 is the name, so number and
            // kind may be narrowed only when the first name is fully shown.
            if (b == u"Cari")
                EXPECT_GE(t->columnWidth(i), std::min(gerek, 100));
            else if (t == s->son && (b == u"No" || b == u"Tür"))  // whole, or give way to names
                EXPECT_TRUE(t->columnWidth(i) >= gerek ||
                            t->columnWidth(2) >= t->sizeHintForIndex(t->model()->index(0, 2)).width())
                    << b.toStdString();
            else  // amounts, dates and days whole
                EXPECT_GE(t->columnWidth(i), gerek) << b.toStdString();
        }
    }
}
