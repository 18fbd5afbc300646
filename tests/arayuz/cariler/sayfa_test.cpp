// The accounts page's list side on a real data file, offscreen: loading, filters and the
// totals line, cards, selection, preview, row menu, deletion, splitter and settings.
#include <QDir>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include "arayuz/cariler/cari_form.h"
#include "arayuz/cariler/cariler_ortak.h"
#include "arayuz/cariler/ic.h"
#include "cekirdek/rapor.h"
#include "yardim/openpyxl.h"

using namespace cari_test;
using cariler::_bakiye_metin;

namespace {

// Drives the accounts page offscreen against the fixture's small set of accounts, and against an
// empty file for the cases without data. The first tests call text functions directly; the others
// build a page or take the window's own, act on its widgets and compare what is displayed with the
// file. Searching is delayed, so checks after it wait with the BEKLE macros, while the other
// filters are checked at once. Dialogs, opened files and save questions are caught by kanca, whose
// answers must be queued before the action that asks.
class Sayfa_ : public CariTest {};

// An empty data file.
class BosDosya : public CariTest {
  public:
    // The base class is already constructed here, so the flag can only affect setup that runs
    // later, such as the test's SetUp.
    BosDosya() { veri_kur = false; }
};

}  // namespace

// ---- Pure texts -----------------------------------------------------------------------------

TEST(CariMetin, BalanceTextKeepsItsSymbolAndLetter) {
    struct Durum {
        QVariant b;
        QString para;
        QString metin;
    };
    // Balances are whole hundredths: 123456 is 1.234,56. Above zero the letter is B, below zero A
    // with the minus sign dropped, and zero or null has no letter.
    const QList<Durum> durumlar{
        {123456, "TRY", QStringLiteral("1.234,56 ₺ B")},
        {-5000, "EUR", QStringLiteral("50,00 € A")},
        {0, "USD", QStringLiteral("0,00 $")},
        {QVariant(), "TRY", QStringLiteral("0,00 ₺")},
        {1, "GBP", QStringLiteral("0,01 £ B")},
        {qlonglong(-123456789012LL), "TRY", QStringLiteral("1.234.567.890,12 ₺ A")},
        {-99, "CHF", QStringLiteral("0,99 CHF A")},
    };
    for (const auto& d : durumlar)
        EXPECT_EQ(_bakiye_metin(d.b, d.para), d.metin) << d.metin.toStdString();
}

TEST(CariMetin, CollectionCardRoundsHalfToEven) {
    struct Durum {
        qint64 ay, onceki;
        QString metin;
    };
    const QString g = QStringLiteral(" geçen aya göre");
    // Halves go to the even neighbour: 20500 against 20000 is 2,5 % and shows 2, while 20700 is
    // 3,5 % and shows 4. With nothing last month there is no base for a percentage, so a neutral
    // text is shown. An unchanged month counts as up by 0.
    const QList<Durum> durumlar{
        {120000, 100000, QStringLiteral("▲ %20") + g},
        {90000, 100000, QStringLiteral("▼ %10") + g},
        {100000, 100000, QStringLiteral("▲ %0") + g},
        {0, 100000, QStringLiteral("▼ %100") + g},
        {20500, 20000, QStringLiteral("▲ %2") + g},
        {20700, 20000, QStringLiteral("▲ %4") + g},
        {19300, 20000, QStringLiteral("▼ %4") + g},
        {100, 0, QStringLiteral("Bu ayın tahsilatları")},
        {0, 0, QStringLiteral("Bu ayın tahsilatları")},
        {100000, 30000, QStringLiteral("▲ %233") + g},
    };
    for (const auto& d : durumlar)
        EXPECT_EQ(cariler::_tahsilat_alt(d.ay, d.onceki), d.metin) << d.ay << " / " << d.onceki;
}

TEST(CariMetin, ImportSummaryShowsAtMostFifteenWarnings) {
    QStringList u;
    // Sixteen warnings for sheet rows 2 to 17, one more than the summary shows.
    for (int i = 2; i < 2 + 16; ++i) u << QStringLiteral("Satır %1: ünvan boş, atlandı.").arg(i);
    // Without warnings the summary is the single line of counts, with no blank line after it.
    EXPECT_EQ(cariler::_aktarim_ozeti(7, 3, {}), QStringLiteral("7 cari eklendi, 3 atlandı."));
    const QString on_bes = cariler::_aktarim_ozeti(0, 15, u.mid(0, 15));
    EXPECT_TRUE(on_bes.startsWith(QStringLiteral("0 cari eklendi, 15 atlandı.\n\nSatır 2: ")));
    EXPECT_TRUE(on_bes.endsWith(QStringLiteral("Satır 16: ünvan boş, atlandı.")));
    const QString on_alti = cariler::_aktarim_ozeti(0, 16, u);
    // The fifteenth warning, row 16, is still shown; the next one is replaced by an ellipsis.
    EXPECT_TRUE(on_alti.endsWith(QStringLiteral("Satır 16: ünvan boş, atlandı.\n…")));
    EXPECT_FALSE(on_alti.contains(QStringLiteral("Satır 17")));
}

TEST(CariMetin, FileNamesCutTheTitleNeverTheDate) {
    using cariler::_ekstre_adi;
    using cariler::_mutabakat_adi;
    // A colon and a slash are not allowed in file names everywhere, so each becomes an underscore.
    EXPECT_EQ(_ekstre_adi("Işık: A/B", "20251218", true), "Ekstre Işık_ A_B 20251218.pdf");
    EXPECT_EQ(_ekstre_adi("Işık", "20251218", false), "Ekstre Işık 20251218 ozet.pdf");
    EXPECT_EQ(_mutabakat_adi("Işık", "20251218"), "Mutabakat Işık 20251218.pdf");
    const QString uzun = QString(120, QChar(u'x'));
    const QString d = _ekstre_adi(uzun, "20251218", true), o = _ekstre_adi(uzun, "20251218", false);
    EXPECT_TRUE(d.endsWith(" 20251218.pdf"));
    EXPECT_TRUE(o.endsWith(" 20251218 ozet.pdf"));
    EXPECT_NE(d, o);
    // The name before the extension is held to 80 characters. "Ekstre " takes 7 and the date with
    // its space 9, which leaves 64 for the title; the summary's " ozet" takes 5 more and leaves
    // 59.
    EXPECT_EQ(d.size(), 80 + 4);
    EXPECT_EQ(o.size(), 80 + 4);
    EXPECT_TRUE(_mutabakat_adi(uzun, "20251219").endsWith(" 20251219.pdf"));
}

// ---- Construction -------------------------------------------------------------------------

TEST_F(Sayfa_, FreshPageShowsPlaceholdersAndReadsNoData) {
    AnaPencere& a = pencere();
    // A setting other than a ticked box is stored first, so the page's switches show that they
    // read it.
    a.kullanici_ayar_yaz("ekstre_kalem", false);
    const QString ayar = tmp.yol("kullanici/ayar.json");
    QFile f(ayar);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is read after the setting was stored, so any later difference comes from building
    // the page.
    const QByteArray once = f.readAll();
    f.close();

    CarilerSayfasi s(&a);
    EXPECT_EQ(s.objectName(), "sayfa");
    for (auto* k : {s.k_alacak, s.k_borc, s.k_gecen, s.k_tahsilat})
        EXPECT_EQ(k->deger->text(), "—");
    EXPECT_EQ(s.tablo->model()->rowCount(), 0);
    EXPECT_EQ(s.ozet->text(), "");
    EXPECT_EQ(s.grup->count(), 0);
    EXPECT_EQ(s.alt_unvan->text(), "Cari seçin");
    EXPECT_FALSE(s.alt_kalem->isChecked());
    // This must be checked before the first call of detay(), which builds the view and adds it to
    // the stack.
    EXPECT_EQ(s.yigin->count(), 1) << "the detail view is built when first asked for";
    EXPECT_FALSE(s.detay()->kalem->isChecked());
    EXPECT_EQ(s.yigin->currentIndex(), 0);
    EXPECT_EQ(s.yigin->widget(1), s.detay());
    QStringList metinler;
    for (auto* b : s.alt_dugmeler) {
        metinler << b->text();
        // A fresh page leaves the buttons enabled although nothing is selected; a reload that
        // finds no account disables them.
        EXPECT_TRUE(b->isEnabled());
        b->click();  // nothing selected: nothing happens
    }
    EXPECT_EQ(metinler,
              (QStringList{"Satış faturası", "Tahsilat al", "Ödeme yap", "Ekstre PDF", "Detay"}));
    EXPECT_EQ(s.yigin->currentIndex(), 0);
    EXPECT_TRUE(kanca.kutular.isEmpty());
    EXPECT_EQ(s.yeni_b->toolTip(), "Yeni cari  (F5)");
    EXPECT_EQ(s.bakiye->count(), 4);
    EXPECT_EQ(s.bakiye->itemText(2), "Bizim borçlu olduklarımız");
    EXPECT_EQ(s.tur->secili(), QString());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file was closed and is opened again, so reading starts from the beginning.
    EXPECT_EQ(f.readAll(), once) << "building the page writes no setting";
}

TEST_F(Sayfa_, FirstReadingIsTheFileAsItIsThen) {
    AnaPencere& a = pencere();
    // The list shown, against the file read now.
    const auto ozet = [](const Kayitlar& l) {
        // Each row is reduced to the fields the writes below can change, so a mismatch prints as
        // short text.
        QStringList o;
        for (const Kayit& r : l)
            o << QStringList{r.metin("id"), r.metin("unvan"), r.metin("tel"), r.metin("pb_bakiye"),
                             r.metin("son_tarih")}
                     .join(u'|');
        return o;
    };
    // Reads the whole list from the file anew at each call and filters it without passive
    // accounts, as the page does by default.
    const auto simdi = [&] { return ozet(cariler::suz(cariler::tum_liste(*v), {}, {}, {}, {}, false)); };
    // Read ahead with nothing written meanwhile.
    {
        CarilerSayfasi s(&a);
        s.yenile();
        EXPECT_EQ(ozet(s.tablo->satirlar()), simdi());
        EXPECT_EQ(s.tablo->satirlar().size(), 4);
    }
    // Written on the window's connection after the page was built, before its first
    // reading: a new card, a ledger row of a listed account, a card changed.
    for (int tur = 0; tur < 3; ++tur) {
        // A new page for each kind of write, so that each time the write falls between
        // construction and the first reading.
        CarilerSayfasi s(&a);
        qint64 yeni = 0;
        if (tur == 0) yeni = hesap(QStringLiteral("Ağaç Ltd %1").arg(tur));
        if (tur == 1) cari::duzeltme_ekle(*v, bos, 12345, "borc", "2025-04-01");
        if (tur == 2) v->guncelle("cari", bos, Kayit{{"tel", "0212 555 00 00"}});
        s.yenile();
        EXPECT_EQ(ozet(s.tablo->satirlar()), simdi()) << tur;
        if (tur == 0) {
            EXPECT_GE(satir_no(&s, yeni), 0);
        }
        const int i = satir_no(&s, bos);
        ASSERT_GE(i, 0);
        // The writes add up over the rounds: the ledger row of round 1 is still there in round 2,
        // so 123,45 is expected in both.
        if (tur >= 1) {
            EXPECT_EQ(hucre(s.tablo, i, 7), QStringLiteral("123,45 B")) << tur;
        }
        if (tur == 2) {
            EXPECT_EQ(hucre(s.tablo, i, 5), "0212 555 00 00");
        }
    }
}

TEST_F(Sayfa_, PageBuiltByTheWindowIsLaidOutAtItsPlace) {
    AnaPencere& a = pencere();
    a.resize(1366, 768);
    a.show();
    // Sizes are final only once the window is really shown, so the test waits for that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
    CarilerSayfasi* s = sayfa();
    EXPECT_EQ(s->parentWidget(), a.yigin);
    QApplication::processEvents();
    // A page with no place in the stack would keep a size of its own and not fill the area.
    EXPECT_EQ(s->size(), a.yigin->size());
    EXPECT_GT(s->tablo->width(), 900);
    // A page built on its own stays a window of its own until it is placed.
    CarilerSayfasi ayri(&a);
    // The window is handed to the constructor, yet it does not become the page's parent.
    EXPECT_EQ(ayri.parentWidget(), nullptr);
}

TEST_F(Sayfa_, SplitterSizesComeFromTheSettingOrTheDefault) {
    AnaPencere& a = pencere();
    struct Durum {
        QVariant d;
        QList<int> boy;
    };
    // Only a list of exactly two numbers is taken from the setting. A wrong length, a single
    // number, text or nothing falls back to 430 and 330.
    const QList<Durum> durumlar{
        {QVariantList{qint64(600), qint64(200)}, {600, 200}},
        {QVariantList{qint64(600)}, {430, 330}},
        {QVariantList{qint64(1), qint64(2), qint64(3)}, {430, 330}},
        {qint64(500), {430, 330}},
        {QStringLiteral("600,200"), {430, 330}},
        {QVariantList{QStringLiteral("a"), QStringLiteral("b")}, {430, 330}},
        {QVariant(), {430, 330}},
    };
    for (const auto& d : durumlar) {
        a.kullanici_ayar["cari_bolme"] = d.d;
        CarilerSayfasi s(&a);
        s.resize(1200, 900);
        s.bolme->resize(1000, 768);
        // The splitter hands out the sizes it was given in proportion once laid out.
        const QList<int> boy = s.bolme->sizes();
        ASSERT_EQ(boy.size(), 2);
        // The splitter scales the sizes to its own length, so shares are compared: 600 and 200
        // give 0,75, the default about 0,57. The tolerance of 0,02 covers rounding and the handle.
        EXPECT_NEAR(double(boy[0]) / (boy[0] + boy[1]), double(d.boy[0]) / (d.boy[0] + d.boy[1]),
                    0.02)
            << d.d.toString().toStdString();
    }
    // Moving the handle only changes the in-memory map.
    CarilerSayfasi* s = sayfa();
    const QString ayar = tmp.yol("kullanici/ayar.json");
    // The settings file may not exist yet; an empty byte array then stands for it on both sides of
    // the comparison.
    const QByteArray once = QFile::exists(ayar) ? [&] {
        QFile f(ayar);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }()
                                                : QByteArray();
    // The signal is sent by hand, so the handle has not moved. The stored values have to come from
    // the splitter's sizes and not from the 300 passed along.
    Q_EMIT s->bolme->splitterMoved(300, 1);
    const QVariantList l = a.kullanici_ayar.deger("cari_bolme").toList();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].toInt(), s->bolme->sizes()[0]);
    QFile f(ayar);
    // Writing the file during a drag would mean a write for each small move; the bytes must be as
    // before.
    EXPECT_EQ(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), once);
    f.close();
    // Closing the window keeps the sizes for the next start.
    w->close();
    // Read from disk again, which shows that closing wrote the value and not just the map in
    // memory.
    const Kayit kayitli = ana::kullanici_ayar_oku();
    EXPECT_EQ(kayitli.deger("cari_bolme").toList().value(0).toInt(), s->bolme->sizes()[0]);
}

// ---- List loading --------------------------------------------------------------------------

TEST_F(Sayfa_, ReloadListsActiveAccountsWithTotalsInCurrencyOrder) {
    CarilerSayfasi* s = sayfa();  // the window's first reload already ran
    EXPECT_EQ(s->tablo->model()->rowCount(), 4);
    // Amounts are summed by currency and by sign, so a credit in lira does not reduce the
    // receivables. The account with a zero balance counts in the four but adds to neither side.
    EXPECT_EQ(s->ozet->text(),
              QStringLiteral("4 cari  ·  alacağımız 682,50 ₺ + 60,00 $  ·  borcumuz 1.000,00 ₺"));
    QStringList gruplar;
    // The group list is filled from the groups the accounts carry, with the entry for all groups
    // in front.
    for (int i = 0; i < s->grup->count(); ++i) gruplar << s->grup->itemText(i);
    EXPECT_EQ(gruplar, (QStringList{"Tüm gruplar", "Bayi", "Eski"}));
    // First row selected, preview filled.
    EXPECT_TRUE(s->_secili_cari().has_value());
    EXPECT_NE(s->alt_unvan->text(), "Cari seçin");

    // Columns: kind label and colour, balance in the account's currency.
    const int i = satir_no(s, dolar);
    EXPECT_EQ(hucre(s->tablo, i, 2), "Müşteri");
    EXPECT_EQ(s->tablo->model()->index(i, 2).data(Qt::ForegroundRole).value<QColor>(),
              QColor(tema::MOR));
    // A foreign balance shows its symbol; the lira balances checked below stand without one.
    EXPECT_EQ(hucre(s->tablo, i, 7), "60,00 $ B");
    EXPECT_EQ(hucre(s->tablo, i, 6), "10.03.2025");
    const int t = satir_no(s, tedarikci);
    EXPECT_EQ(hucre(s->tablo, t, 7), "1.000,00 A");
    EXPECT_EQ(s->tablo->model()->index(t, 2).data(Qt::ForegroundRole).value<QColor>(),
              QColor(tema::TURUNCU));
    EXPECT_EQ(hucre(s->tablo, satir_no(s, bos), 2), "Müşteri + Tedarikçi");
    EXPECT_EQ(hucre(s->tablo, satir_no(s, bos), 7), "0,00");

    // Passive accounts: listed grey and counted.
    s->pasif->setChecked(true);
    EXPECT_EQ(s->tablo->model()->rowCount(), 5);
    const int p = satir_no(s, pasif);
    ASSERT_GE(p, 0);
    EXPECT_TRUE(s->tablo->satirlar()[p].deger("_soluk").toBool());
    EXPECT_EQ(s->tablo->model()->index(p, 0).data(Qt::ForegroundRole).value<QColor>(),
              QColor("#9AA1AA"));
    // The passive account's 300,00 joins the receivables: 682,50 + 300,00 = 982,50.
    EXPECT_EQ(s->ozet->text(),
              QStringLiteral("5 cari  ·  alacağımız 982,50 ₺ + 60,00 $  ·  borcumuz 1.000,00 ₺"));

    // Only foreign currencies owing: lira first at zero, then the codes in order.
    s->pasif->setChecked(false);
    const qint64 eur = hesap("Euro GmbH", "EUR"), gbp = hesap("London Ltd", "GBP");
    // 5000 hundredths are 50,00 €. The totals line shows this amount, not the lira value at the
    // rate of 40.
    cari::duzeltme_ekle(*v, eur, 5000, "borc", "2025-01-02", {}, {}, "40");
    cari::duzeltme_ekle(*v, gbp, 700, "alacak", "2025-01-02", {}, {}, "45");
    s->ara->setText("Ltd");
    // The filter leaves a lira debtor and a pound creditor. Payables then hold no lira, yet the
    // lira part is shown as 0,00 before the pounds.
    BEKLE_EQ(s->ozet->text(),
             QStringLiteral("2 cari  ·  alacağımız 682,50 ₺  ·  borcumuz 0,00 ₺ + 7,00 £"));
    s->ara->setText("");
    // After the lira the codes sort as EUR before USD, so the euros stand ahead of the dollars.
    BEKLE_EQ(s->ozet->text(),
             QStringLiteral("6 cari  ·  alacağımız 682,50 ₺ + 50,00 € + 60,00 $  ·  "
                            "borcumuz 1.000,00 ₺ + 7,00 £"));
    s->ara->setText("hiçbiri yok");
    BEKLE_EQ(s->tablo->model()->rowCount(), 0);
    // With no row listed the selection is empty, so the preview goes back to its placeholder and
    // its buttons are disabled.
    EXPECT_FALSE(s->_secili_cari());
    EXPECT_EQ(s->ozet->text(), QStringLiteral("0 cari  ·  alacağımız 0,00 ₺  ·  borcumuz 0,00 ₺"));
    EXPECT_EQ(s->alt_unvan->text(), "Cari seçin");
    for (auto* b : s->alt_dugmeler) EXPECT_FALSE(b->isEnabled());
}

TEST_F(Sayfa_, FiltersReloadOnceAndKeepTheirChoices) {
    CarilerSayfasi* s = sayfa();
    s->tur->sec("tedarikci", true);
    EXPECT_EQ(s->tablo->model()->rowCount(), 2);  // the supplier and the "both" account
    s->tur->sec("", true);
    s->bakiye->setCurrentIndex(s->bakiye->findData("sifir"));
    // The zero filter leaves the one account without movements.
    EXPECT_EQ(s->tablo->model()->rowCount(), 1);
    s->bakiye->setCurrentIndex(0);

    // The group survives reloads and falls back when its last account leaves it.
    s->grup->setCurrentIndex(s->grup->findData("Bayi"));
    EXPECT_EQ(s->tablo->model()->rowCount(), 1);
    s->yenile();
    EXPECT_EQ(s->grup->currentData().toString(), "Bayi");
    // This was the last account of the chosen group, so the choice no longer exists at the next
    // reload.
    v->guncelle("cari", lira, Kayit{{"grup", "Toptan"}});
    // The spy is attached before the reload: a signal sent while the box is refilled would start
    // another reload.
    QSignalSpy spy(s->grup, &QComboBox::currentIndexChanged);
    s->yenile();
    EXPECT_EQ(s->grup->currentText(), "Tüm gruplar");
    EXPECT_EQ(spy.count(), 0) << "the refill fires no change";
    // Although no signal was sent, the list must follow the fallback: all four active accounts are
    // shown again, not an empty group.
    EXPECT_EQ(s->tablo->model()->rowCount(), 4);

    // The cards: receivables and payables preselect the balance filter.
    s->k_alacak->tiklandi();
    // The receivables card leads to the filter for accounts that owe us, here the lira and the
    // dollar account.
    EXPECT_EQ(s->bakiye->currentData().toString(), "borclu");
    EXPECT_EQ(s->tablo->model()->rowCount(), 2);
    s->k_borc->tiklandi();
    EXPECT_EQ(s->bakiye->currentData().toString(), "alacakli");
    EXPECT_EQ(s->tablo->model()->rowCount(), 1);
    // Just "borclu" and "alacakli" change the filter; zero, empty or unknown words leave the last
    // choice in place.
    for (const QString k : {"sifir", "", "baska"}) {
        s->filtre(k);
        EXPECT_EQ(s->bakiye->currentData().toString(), "alacakli");
    }
    // Through the main window's navigation, too.
    w->git("cariler", QStringLiteral("borclu"));
    EXPECT_EQ(s->bakiye->currentData().toString(), "borclu");

    // The overdue and collections cards leave the page and do not filter it.
    s->k_gecen->tiklandi();
    EXPECT_EQ(w->yigin->currentWidget(), w->sayfa("raporlar"));
    s->k_tahsilat->tiklandi();
    EXPECT_EQ(w->yigin->currentWidget(), w->sayfa("tahsilat"));
}

// The preview's controls hold their places whatever account is selected: a long title
// and a large balance beside a short one, at full width and where the row wraps.
TEST_F(Sayfa_, PreviewButtonsHoldStillAsTheSelectionChanges) {
    const qint64 uzun = hesap("Karadeniz Ereğli Demir Çelik Fabrikaları Türk Anonim Şirketi "
                              "İstanbul Bölge Müdürlüğü",
                              "EUR");
    // 1234567890 hundredths are 12.345.678,90 €, wide enough to press on the buttons if the badge
    // were given no room.
    cari::duzeltme_ekle(*v, uzun, 1234567890, "borc", "2025-01-05", "", "", "1");
    CarilerSayfasi* s = sayfa();
    w->show();
    auto yerler = [&] {
        // Layout changes are handled as events, so the positions are read after these have run.
        QCoreApplication::processEvents();
        QStringList l;
        QList<QWidget*> l_ = {s->alt_kalem};
        for (QPushButton* b : s->alt_dugmeler) l_ << b;
        for (QWidget* b : l_)
            l << QStringLiteral("%1 %2,%3 %4x%5")
                     .arg(b->property("text").toString())
                     .arg(b->mapTo(s, QPoint()).x())
                     .arg(b->mapTo(s, QPoint()).y())
                     .arg(b->width())
                     .arg(b->height());
        return l;
    };
    // At the narrower sizes the row wraps, where a longer title could push a button to the next
    // line.
    for (const QSize boyut : {QSize(1366, 768), QSize(1100, 768), QSize(900, 700)}) {
        w->resize(boyut);
        sec_cari(s, bos);
        const QStringList once = yerler();
        // The round ends with the account it was measured on, so a shift that stays behind is
        // found too.
        for (qint64 c : {uzun, lira, dolar, tedarikci, bos}) {
            sec_cari(s, c);
            EXPECT_EQ(yerler(), once) << boyut.width() << " " << c;
        }
        // The balance shows whole; the title gives way.
        sec_cari(s, uzun);
        QCoreApplication::processEvents();
        EXPECT_GE(s->alt_bakiye->width(), s->alt_bakiye->sizeHint().width()) << boyut.width();
    }
}

namespace {

// Rows of a table wholly in sight.
int gorunen_satir(const QTableView* t) {
    int n = 0;
    for (int i = 0; i < t->model()->rowCount(); ++i) {
        // The position is relative to the viewport: negative for a row scrolled off the top. A row
        // cut at the bottom fails the second test and is not counted.
        const int y = t->rowViewportPosition(i);
        if (y >= 0 && y + t->rowHeight(i) <= t->viewport()->height()) ++n;
    }
    return n;
}

// The widgets of a wrapping row that do not stand on the first widget's line.
QStringList baska_satirda(const QList<QWidget*>& l, const QWidget* sayfa) {
    QStringList r;
    // Controls differ in height but are centred on a line, so centres are compared, with 4 pixels
    // allowed for rounding.
    const int orta = l[0]->mapTo(sayfa, l[0]->rect().center()).y();
    for (QWidget* w : l)
        if (qAbs(w->mapTo(sayfa, w->rect().center()).y() - orta) > 4)
            r << w->metaObject()->className() + (u' ' + w->property("text").toString());
    return r;
}

}  // namespace

// A laptop screen (1366×768, the window maximised under a window manager): ten accounts and
// five statement rows in sight, the filters and the preview's buttons each on one line,
// nothing cut; a tall window keeps the roomy rows.
TEST_F(Sayfa_, LaptopScreenShowsTenAccountsAndFiveStatementRows) {
    // With the fixture's accounts this gives more rows than fit, so the count of visible rows is
    // limited by the height and not by the data.
    for (int i = 0; i < 30; ++i)
        hesap(QStringLiteral("Müşteri %1 Ticaret").arg(i, 2, 10, QChar(u'0')));
    const qint64 uzun = hesap("İlhan Yapı Malzemeleri İnşaat Ltd. Şti.");
    // One entry a day from 01 to 28, debit and credit in turn, fills the statement well past five
    // rows.
    for (int i = 1; i <= 28; ++i)
        cari::duzeltme_ekle(*v, lira, 1000 + i, i % 2 ? "borc" : "alacak",
                            QStringLiteral("2025-01-%1").arg(i, 2, 10, QChar(u'0')), "Not");
    CarilerSayfasi* s = sayfa();
    w->resize(1366, 768 - 18);  // the screen less openbox's title bar
    w->show();
    w->git("cariler");
    s->yenile();
    sec_cari(s, lira);
    // Handling one layout event can post another, so several rounds are run before measuring.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();

    EXPECT_GE(gorunen_satir(s->tablo), 10) << s->tablo->viewport()->height();
    EXPECT_GE(gorunen_satir(s->alt_hareket), 5) << s->alt_hareket->viewport()->height();
    // Rows still hold their text, the avatar and the cell padding.
    EXPECT_GE(s->tablo->rowHeight(0), s->tablo->fontMetrics().height() + 8);
    EXPECT_GE(s->tablo->rowHeight(0), s->tablo->iconSize().height() + 4);
    EXPECT_GE(s->alt_hareket->rowHeight(0), s->alt_hareket->fontMetrics().height() + 8);

    // The filters and the preview's controls each stand on one line, none squeezed.
    EXPECT_EQ(
        baska_satirda({s->ara, s->tur, s->bakiye, s->grup, s->pasif, s->excel_b, s->yeni_b}, s),
        QStringList());
    // The title is checked for its line but not for its width below, because it is the part that
    // gives way.
    QList<QWidget*> onizleme{s->alt_unvan, s->alt_bakiye, s->alt_kalem};
    for (QPushButton* b : s->alt_dugmeler) onizleme << b;
    EXPECT_EQ(baska_satirda(onizleme, s), QStringList());
    for (QWidget* b : QList<QWidget*>{s->tur, s->bakiye, s->grup, s->pasif, s->excel_b, s->yeni_b,
                                      s->alt_kalem, s->alt_bakiye} +
                          QList<QWidget*>(s->alt_dugmeler.begin(), s->alt_dugmeler.end()))
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->metaObject()->className();
    // The search box keeps the width of its whole placeholder.
    EXPECT_GE(s->ara->width(), s->ara->minimumWidth());
    EXPECT_GT(s->ara->minimumWidth(),
              s->ara->fontMetrics().horizontalAdvance(s->ara->placeholderText()));
    // The cards show their figures whole.
    for (ortak::Kart* k : {s->k_alacak, s->k_borc, s->k_gecen, s->k_tahsilat})
        for (QLabel* l : {k->lb, k->deger, k->alt}) {
            // The label must be at least as wide as its text, otherwise the figure would be cut.
            EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text()))
                << l->text().toStdString();
            EXPECT_GE(l->height(), l->fontMetrics().height()) << l->text().toStdString();
        }

    // A long title gets the room the fixed columns leave: shown whole.
    const int r = satir_no(s, uzun);
    ASSERT_GE(r, 0);
    const QModelIndex ad = s->tablo->model()->index(r, 1);
    // The size hint is the width the title cell asks for, so a narrower column would shorten the
    // name.
    EXPECT_GE(s->tablo->columnWidth(1), s->tablo->sizeHintForIndex(ad).width())
        << hucre(s->tablo, r, 1).toStdString();
    for (int k = 0; k < s->tablo->model()->columnCount(); ++k)
        EXPECT_GE(s->tablo->columnWidth(k), s->tablo->horizontalHeader()->sectionSizeHint(k)) << k;

    // A tall window: the rows as roomy as ever, stretched to fill the view with whole rows.
    w->resize(1366, 1000);
    QCoreApplication::processEvents();
    // Row height is a whole number of pixels, so the stretched rows can leave a small rest.
    const int h = s->tablo->viewport()->height(), sh = s->tablo->rowHeight(0);
    EXPECT_GE(sh, 38);
    // A rest smaller than the number of rows means that no row could grow by another pixel. A view
    // of 700 holds 18 rows of 38 and leaves 16, which is less than 18.
    EXPECT_LT(h % sh, h / sh) << sh << " in " << h;
    // Stretching must not cost a row: a view of 640 holds 16 rows of 38, and they grow to 40 while
    // staying 16.
    EXPECT_EQ(h / sh, h / 38) << sh << " in " << h;
    EXPECT_EQ(s->tablo->iconSize(), QSize(26, 26));
    EXPECT_EQ(s->alt_hareket->rowHeight(0), 32);
}

TEST_F(Sayfa_, SelectionSurvivesReloadsWhileListed) {
    CarilerSayfasi* s = sayfa();
    sec_cari(s, tedarikci);
    EXPECT_EQ(s->alt_unvan->text(), "Çağrı Gıda A.Ş.");
    s->yenile();
    EXPECT_EQ(s->_secili_cari(), tedarikci);
    // The signal carries the text that was really searched, which tells when the delayed search
    // has started.
    QSignalSpy arandi(s->ara, &ortak::AramaKutusu::arandi);
    yardim::yaz(s->ara, "Gıda");
    // Waiting for the whole word skips a search that might fire on a half typed one.
    ASSERT_BEKLE_TRUE(!arandi.isEmpty() && arandi.last().at(0).toString() == "Gıda");
    BEKLE_TRUE(s->tablo->model()->rowCount() > 0);
    // The account matches the new search, so it stays selected although the rows around it
    // changed.
    EXPECT_EQ(s->_secili_cari(), tedarikci);
    s->ara->clear();
    yardim::yaz(s->ara, "Global");
    // The first row when the selected one left.
    BEKLE_EQ(s->_secili_cari(), std::optional<qint64>(dolar));
    BEKLE_EQ(s->alt_unvan->text(), "Global Trade Inc.");
    // Single selection: a second row replaces the first.
    s->ara->clear();
    // Clearing is delayed as well; the wait lets the search finish before the test goes on.
    BEKLE_TRUE(!arandi.isEmpty() && arandi.last().at(0).toString().isEmpty());
    EXPECT_EQ(s->tablo->selectionMode(), QAbstractItemView::SingleSelection);
}

// ---- Cards --------------------------------------------------------------------------------

TEST_F(Sayfa_, CardsShowTheWholeFileAndKeepFiguresWhenTheQueryFails) {
    const QDate bugun = QDate::currentDate();
    // Both payments fall on the first of their month, a day that is not in the future whatever day
    // the test runs.
    odeme(bos, bugun.toString("yyyy-MM-01"), "1200");
    odeme(bos, bugun.addMonths(-1).toString("yyyy-MM-01"), "1000");
    CarilerSayfasi* s = sayfa();
    // The card is in lira and counts passive accounts too: 682,50 + 2.060,00 for the dollar
    // account + 300,00 = 3.042,50, from three debtors.
    EXPECT_EQ(s->k_alacak->deger->text(), QStringLiteral("3.042,50 ₺"));
    EXPECT_EQ(s->k_alacak->alt->text(), QStringLiteral("3 cari borçlu  ·  döviz: 60,00 $"));
    EXPECT_EQ(s->k_borc->alt->text(), QStringLiteral("2 cariye borçluyuz"));
    // The two collections turned an account without movements into a creditor: 1.000,00 + 1.200,00
    // + 1.000,00 = 3.200,00.
    EXPECT_EQ(s->k_borc->deger->text(), QStringLiteral("3.200,00 ₺"));
    EXPECT_EQ(s->k_alacak->toolTip(),
              QStringLiteral(
                  "TL tutar, döviz carilerde işlem günü kurlarıyla TL karşılığıdır (defter)."));
    EXPECT_EQ(s->k_gecen->alt->text(), QStringLiteral("3 caride gecikme"));
    EXPECT_EQ(s->k_tahsilat->deger->text(), QStringLiteral("1.200,00 ₺"));
    // 1.200 this month against 1.000 last month is a rise of 20 %.
    EXPECT_EQ(s->k_tahsilat->alt->text(), QStringLiteral("▲ %20 geçen aya göre"));
    // Filters do not touch the cards.
    s->tur->sec("tedarikci", true);
    EXPECT_EQ(s->k_alacak->deger->text(), QStringLiteral("3.042,50 ₺"));

    // A failing card query is silent.
    v->q("ALTER TABLE odeme RENAME TO odeme_yok");
    // The payment table is out of reach for this call, so the collections query fails; the card
    // keeps its last figure and no box is shown.
    s->_kartlar();
    EXPECT_EQ(s->k_tahsilat->deger->text(), QStringLiteral("1.200,00 ₺"));
    EXPECT_TRUE(kanca.kutular.isEmpty());
    // The name is put back so that whatever still reads the file finds its table.
    v->q("ALTER TABLE odeme_yok RENAME TO odeme");
}

TEST_F(BosDosya, CardsWithoutForeignAccountsOrOverdueItems) {
    CarilerSayfasi* s = sayfa();
    // Without a foreign balance the part about currencies is left out altogether.
    EXPECT_EQ(s->k_alacak->alt->text(), QStringLiteral("0 cari borçlu"));
    EXPECT_EQ(s->k_borc->alt->text(), QStringLiteral("0 cariye borçluyuz"));
    EXPECT_EQ(s->k_gecen->deger->text(), QStringLiteral("0,00 ₺"));
    EXPECT_EQ(s->k_gecen->alt->text(), QStringLiteral("Geciken alacak yok"));
    EXPECT_EQ(s->k_tahsilat->alt->text(), QStringLiteral("Bu ayın tahsilatları"));
    EXPECT_EQ(s->ozet->text(), QStringLiteral("0 cari  ·  alacağımız 0,00 ₺  ·  borcumuz 0,00 ₺"));
}

// ---- Preview --------------------------------------------------------------------------------

TEST_F(Sayfa_, PreviewBadgeFollowsTheSignInTheAccountsCurrency) {
    CarilerSayfasi* s = sayfa();
    struct Durum {
        qint64 cid;
        QString metin, renk, zemin, ipucu;
    };
    // Green stands for a debit, red for a credit and grey for zero. Only the dollar account has a
    // tooltip, as its badge shows dollars and the lira ledger balance differs in kind.
    const QList<Durum> durumlar{
        {lira, QStringLiteral("Bakiye 682,50 ₺ B"), tema::YESIL, tema::YESIL_ACIK, {}},
        {tedarikci, QStringLiteral("Bakiye 1.000,00 ₺ A"), tema::KIRMIZI, tema::KIRMIZI_ACIK, {}},
        {bos, QStringLiteral("Bakiye 0,00 ₺"), tema::SOLUK, "#EEF1F6", {}},
        {dolar, QStringLiteral("Bakiye 60,00 $ B"), tema::YESIL, tema::YESIL_ACIK,
         QStringLiteral("TL defter bakiyesi: 2.060,00 ₺ B")},
    };
    for (const auto& d : durumlar) {
        sec_cari(s, d.cid);
        EXPECT_EQ(s->alt_bakiye->text(), d.metin);
        // Both colours are looked for as one string, so text and background must change together.
        EXPECT_TRUE(s->alt_bakiye->styleSheet().contains("color:" + d.renk +
                                                         ";background:" + d.zemin + ";"))
            << s->alt_bakiye->styleSheet().toStdString();
        EXPECT_EQ(s->alt_bakiye->toolTip(), d.ipucu);
        for (auto* b : s->alt_dugmeler) EXPECT_TRUE(b->isEnabled());
    }
    // The dollar ledger shows the lira columns, the lira one hides them.
    EXPECT_FALSE(s->alt_hareket->isColumnHidden(7));
    EXPECT_EQ(hucre(s->alt_hareket, 0, 8), "35,0000");
    // 100,00 $ at the rate of 35 is 3.500,00 ₺.
    EXPECT_EQ(hucre(s->alt_hareket, 0, 7), QStringLiteral("3.500,00 ₺"));
    // Row 1 is the invoice's line; row 2 the collection.
    EXPECT_EQ(hucre(s->alt_hareket, 2, 5), QStringLiteral("40,00 $"));
    EXPECT_EQ(hucre(s->alt_hareket, 2, 4), "");
    // The collection of 40,00 $ was booked at 36, so 3.500,00 − 1.440,00 = 2.060,00, the ledger
    // balance in the badge's tooltip.
    EXPECT_EQ(hucre(s->alt_hareket, 2, 7), QStringLiteral("1.440,00 ₺"));
    // The invoice's line is explanatory text and no ledger entry, so its lira and rate cells stay
    // empty.
    EXPECT_EQ(hucre(s->alt_hareket, 1, 7), "");
    EXPECT_EQ(hucre(s->alt_hareket, 1, 8), "");
    // The due date column is hidden while it would tell nothing new; the lira account below has a
    // date that differs.
    EXPECT_TRUE(s->alt_hareket->isColumnHidden(3));
    sec_cari(s, lira);
    EXPECT_TRUE(s->alt_hareket->isColumnHidden(7));
    EXPECT_TRUE(s->alt_hareket->isColumnHidden(8));
    EXPECT_FALSE(s->alt_hareket->isColumnHidden(3)) << "the invoice's due date differs";
    // The title holds markup characters on purpose; they must appear as typed, which the plain
    // text format ensures.
    EXPECT_EQ(s->alt_unvan->text(), "Işık Yapı & <b>Ltd</b>");
    EXPECT_EQ(s->alt_unvan->textFormat(), Qt::PlainText);
    sec_cari(s, tedarikci);
    EXPECT_TRUE(s->alt_hareket->isColumnHidden(3));
    // Header clicks do not reorder a ledger; the account table sorts.
    EXPECT_FALSE(s->alt_hareket->isSortingEnabled());
    EXPECT_TRUE(s->tablo->isSortingEnabled());
}

TEST_F(Sayfa_, InvoiceLinesUnderTheirRowFollowTheSwitch) {
    CarilerSayfasi* s = sayfa();
    sec_cari(s, lira);
    const Kayitlar l = s->alt_hareket->satirlar();
    int f = -1;
    // Line rows carry the invoice's id as well, so the invoice's own row is the one without the
    // "_kalem" key.
    for (int i = 0; i < l.size(); ++i)
        if (l[i].tam("fatura_id") == lira_fatura && !l[i].contains("_kalem")) f = i;
    ASSERT_GE(f, 0);
    ASSERT_GE(l.size(), f + 3);
    EXPECT_TRUE(l[f + 1].deger("_kalem").toBool());
    // 2,5 × 12,50 = 31,25; the amount is before tax, with the rate named after it.
    EXPECT_EQ(l[f + 1].metin("aciklama"),
              QStringLiteral("   •  Vida — M8:  2,5 Kg × 12,50 = 31,25 ₺  (KDV %20)"));
    // 1 × 50,00 less the 10 % discount gives 45,00.
    EXPECT_EQ(l[f + 2].metin("aciklama"),
              QStringLiteral("   •  Fırça:  1 × 50,00 = 45,00 ₺  (isk. %10)"));
    // The line keeps the id of its invoice, so it carries the same link as the row above it.
    EXPECT_EQ(l[f + 2].tam("fatura_id"), lira_fatura);
    EXPECT_EQ(l[f + 1].keys(), (QStringList{"_kalem", "_soluk", "tarih", "belge_no", "vade",
                                            "aciklama", "pb_bakiye", "fatura_id"}));
    // Grey, an empty balance cell, the text collapsed in the cell but whole in the tooltip.
    EXPECT_EQ(hucre(s->alt_hareket, f + 1, 6), "");
    // The indent and double spaces of the stored text are reduced to single ones in the cell.
    EXPECT_EQ(hucre(s->alt_hareket, f + 1, 2),
              QStringLiteral("• Vida — M8: 2,5 Kg × 12,50 = 31,25 ₺ (KDV %20)"));
    EXPECT_EQ(hucre(s->alt_hareket, f + 1, 2, Qt::ToolTipRole), l[f + 1].metin("aciklama"));
    EXPECT_EQ(s->alt_hareket->model()->index(f + 1, 0).data(Qt::ForegroundRole).value<QColor>(),
              QColor("#9AA1AA"));

    // Switching off stores the choice at once and follows on the detail's box.
    s->alt_kalem->setChecked(false);
    // The map in memory, the detail's box and the file on disk are checked in turn; each could
    // miss the change on its own.
    EXPECT_FALSE(w->kullanici_ayar.deger("ekstre_kalem").toBool());
    EXPECT_FALSE(s->detay()->kalem->isChecked());
    QFile f_ayar(tmp.yol("kullanici/ayar.json"));
    ASSERT_TRUE(f_ayar.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f_ayar.readAll().contains("\"ekstre_kalem\": false"));
    for (const Kayit& r : s->alt_hareket->satirlar()) EXPECT_FALSE(r.contains("_kalem"));
    // The invoice's two lines are gone and the other rows remain.
    EXPECT_EQ(s->alt_hareket->satirlar().size(), l.size() - 2);
    // From the detail's side while it shows.
    s->ac(lira);
    s->detay()->kalem->setChecked(true);
    EXPECT_TRUE(s->alt_kalem->isChecked());
    // The detail's table has the two lines again, as many rows as the preview had at first.
    EXPECT_EQ(s->detay()->hareket->satirlar().size(), l.size());
}

TEST_F(Sayfa_, DoubleClickOpensWhatIsBehindARow) {
    CarilerSayfasi* s = sayfa();
    // The payment is cancelled in the core, behind the page's back, so the page may still hold the
    // link to it.
    odeme::iptal(*v, tahsilat);
    sec_cari(s, lira);
    // A cancelled payment: the main window only tells so.
    s->_hareket_ac(Kayit{{"odeme_id", tahsilat}});
    EXPECT_EQ(kutu_metinleri(), QStringList{"Bu kayıt iptal edilmiş."});
    // Neither link: nothing.
    s->_hareket_ac(Kayit{{"aciklama", "x"}, {"tarih", "2025-01-01"}});
    // A null id and an id of zero both count as no link.
    s->_hareket_ac(Kayit{{"fatura_id", QVariant()}, {"odeme_id", 0}});
    EXPECT_EQ(kanca.kutular.size(), 1);
    // A double click on an account row opens its detail.
    const int i = satir_no(s, dolar);
    const QModelIndex ix = s->tablo->model()->index(i, 1);
    // The signal is sent by hand, so no mouse position has to be worked out for the row.
    Q_EMIT s->tablo->doubleClicked(ix);
    EXPECT_EQ(s->yigin->currentWidget(), s->detay());
    EXPECT_EQ(s->detay()->cid, dolar);
    EXPECT_EQ(s->detay()->unvan->text(), "Global Trade Inc.");
}

// ---- Row menu, statements, deletion -----------------------------------------------------------

TEST_F(Sayfa_, RowMenuHasFourGroupsAndWritesStatements) {
    CarilerSayfasi* s = sayfa();
    const Kayit r = s->tablo->satirlar()[satir_no(s, lira)];
    const auto m = s->_menu(r);
    EXPECT_EQ(etiketler(m), (QStringList{"Aç", "Kartı düzenle", "-", "Satış faturası",
                                         "Tahsilat al", "Ödeme yap", "-", "Ekstre PDF (detaylı)",
                                         "Ekstre PDF (özet)", "-", "Sil / pasife al"}));
    QStringList ikonlar;
    for (const auto& o : m) ikonlar << o.ikon;
    // Separators have an empty icon name, so both lists have eleven entries and match by position.
    EXPECT_EQ(ikonlar, (QStringList{"cari", "duzenle", "", "fatura", "tahsilat", "tahsilat", "",
                                    "pdf", "pdf", "", "sil"}));

    sec(m, "Ekstre PDF (detaylı)", r);
    sec(m, "Ekstre PDF (özet)", r);
    const QString klasor = QFileInfo(yol).absolutePath() + QStringLiteral("/Çıktılar/Ekstreler/");
    // The characters <, > and / are each replaced by an underscore while & stays, so "<b>Ltd</b>"
    // becomes "_b_Ltd__b_".
    const QString d = klasor + "Ekstre Işık Yapı & _b_Ltd__b_ " + bugun() + ".pdf";
    const QString o = klasor + "Ekstre Işık Yapı & _b_Ltd__b_ " + bugun() + " ozet.pdf";
    ASSERT_TRUE(QFile::exists(d)) << d.toStdString();
    ASSERT_TRUE(QFile::exists(o));
    ASSERT_EQ(kanca.acilanlar.size(), 2);
    EXPECT_EQ(kanca.acilanlar[0].toLocalFile(), d);
    EXPECT_EQ(kanca.acilanlar[1].toLocalFile(), o);
    const QString dm = pdf_metin(d), om = pdf_metin(o);
    // An item's name appears in invoice lines and nowhere in the summary, so it tells the two
    // kinds of statement apart.
    EXPECT_TRUE(dm.contains("Vida")) << "the detailed statement lists invoice lines";
    EXPECT_FALSE(om.contains("Vida"));
    EXPECT_TRUE(om.contains("682,50"));

    // The preview button writes the same detailed statement.
    QFile::remove(d);
    sec_cari(s, lira);
    // Index 3 is the statement button, after the invoice, collection and payment buttons.
    s->alt_dugmeler[3]->click();
    EXPECT_TRUE(QFile::exists(d));

    // A file held by another program: reported, nothing opened.
    QFile::remove(d);
    QDir().mkpath(d);  // a folder in its place cannot be replaced
    // Counted before the failing attempt, so the check shows that no file was opened by it.
    const int n = int(kanca.acilanlar.size());
    sec(m, "Ekstre PDF (detaylı)", r);
    EXPECT_EQ(kutu_metinleri().last(), "PDF yazılamadı; dosya açık olabilir.");
    EXPECT_EQ(kanca.acilanlar.size(), n);

    sec(m, "Aç", r);
    EXPECT_EQ(s->yigin->currentWidget(), s->detay());
    EXPECT_EQ(s->detay()->cid, lira);
}

TEST_F(Sayfa_, DeleteAsksThenDeletesOrDeactivates) {
    CarilerSayfasi* s = sayfa();
    // No.
    kanca.cevaplar = {"Vazgeç"};
    s->sil(lira);
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(
        kanca.kutular[0].metin,
        QStringLiteral(
            "'Işık Yapı & <b>Ltd</b>' silinsin mi?\nHareketi olan cari silinmez, pasife alınır."));
    EXPECT_EQ(kanca.kutular[0].dugmeler, (QStringList{"Sil", "Vazgeç"}));
    // The default is the harmless button, so pressing Enter by habit does not delete.
    EXPECT_EQ(kanca.kutular[0].varsayilan, "Vazgeç");
    // The title comes from the data and may hold markup, so the question is shown as plain text.
    EXPECT_EQ(kanca.kutular[0].bicim, Qt::PlainText);
    EXPECT_EQ(cari::getir(*v, lira).tam("aktif"), 1);
    EXPECT_TRUE(toastlar().isEmpty());

    // An account with movements becomes passive, from the detail view.
    s->ac(lira);
    kanca.cevaplar = {"Sil"};
    s->sil(lira);
    EXPECT_EQ(cari::getir(*v, lira).tam("aktif"), 0);
    EXPECT_TRUE(toastlar().contains("Hareketi olduğu için pasife alındı."));
    // The detail of an account that has just left the list is closed, and the page returns to the
    // list.
    EXPECT_EQ(s->yigin->currentIndex(), 0);
    // A negative row number means the account is not listed, since passive accounts are hidden by
    // default.
    EXPECT_LT(satir_no(s, lira), 0);
    s->pasif->setChecked(true);
    EXPECT_GE(satir_no(s, lira), 0);

    // An account without records is deleted.
    kanca.cevaplar = {"Sil"};
    // The menu and its row hold nothing but the id, so deletion must look up the title and the
    // movements itself.
    sec(s->_menu(Kayit{{"id", bos}}), "Sil / pasife al", Kayit{{"id", bos}});
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari WHERE id=?", {bos}).toInt(), 0);
    EXPECT_TRUE(toastlar().contains("Cari silindi."));
    EXPECT_LT(satir_no(s, bos), 0);

    // A missing account: the core's refusal in an error box, no question.
    const int n = int(kanca.kutular.size());
    sec(s->_menu(Kayit{{"id", 9999}}), "Sil / pasife al", Kayit{{"id", 9999}});
    // Exactly one box more: the error came in place of the question and not after it.
    ASSERT_EQ(kanca.kutular.size(), n + 1);
    EXPECT_EQ(kanca.kutular.last().metin, "Cari bulunamadı.");
    EXPECT_EQ(kanca.kutular.last().ikon, QMessageBox::Critical);
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());
}

TEST_F(Sayfa_, ListExportsAsShown) {
    OPENPYXL_GEREKLI();
    CarilerSayfasi* s = sayfa();
    const QString hedef = tmp.yol("cariler.xlsx");
    kanca.kayit_cevaplari = {hedef};
    menu_sec(s->excel_b, "Listeyi Excel'e aktar");
    ASSERT_EQ(kanca.kayit_sorulari.size(), 1);
    EXPECT_TRUE(kanca.kayit_sorulari[0][1].endsWith("Çıktılar/Cariler.xlsx"));
    const QJsonObject k = yardim::kitap_dok(hedef);
    const QString sayfa_adi = k["sayfalar"].toArray()[0].toString();
    const QJsonObject h = k[sayfa_adi].toObject()["hucreler"].toObject();
    EXPECT_EQ(h["A1"].toObject()["v"].toString(), "Kod");
    EXPECT_EQ(h["H1"].toObject()["v"].toString(), "Bakiye");
    EXPECT_EQ(h["I1"].toObject()["v"].toString(), "Para");
    EXPECT_EQ(h["J1"].toObject()["v"].toString(), "Bakiye (TL)");
    // The accounts, then the footer's totals by currency as shown.
    EXPECT_EQ(k[sayfa_adi].toObject()["en_cok_satir"].toInt(), 6);
    EXPECT_EQ(h["A6"].toObject()["v"].toString(), "TOPLAM");
    // The totals hold several currencies at once, so they are exported as the same text the page
    // shows.
    EXPECT_EQ(h["B6"].toObject()["v"].toString(), s->ozet->text());
    EXPECT_TRUE(s->ozet->text().contains("alacağımız")) << s->ozet->text().toStdString();
    // Every balance is a number in the account's currency's format, the currency named
    // beside it, and its lira after that: no column holds dollars and lira.
    int dolar_satiri = 0;
    for (int r = 2; r <= 5; ++r) {
        const QString n = QString::number(r);
        const QJsonObject b = h["H" + n].toObject();
        // A balance exported as text could not be summed or sorted in the workbook.
        EXPECT_TRUE(b["v"].isDouble()) << r;
        EXPECT_TRUE(h["J" + n].toObject()["v"].isDouble()) << r;
        EXPECT_EQ(h["J" + n].toObject()["bicim"].toString(), "#,##0.00 \"₺\"") << r;
        const QString pb = h["I" + n].toObject()["v"].toString();
        if (h["B" + n].toObject()["v"].toString() == "Global Trade Inc.") {
            dolar_satiri = r;
            EXPECT_EQ(pb, "USD");
            EXPECT_EQ(b["bicim"].toString(), "#,##0.00 \"$\"") << r;
        } else {
            EXPECT_EQ(pb, "TRY") << r;
            EXPECT_EQ(b["bicim"].toString(), "#,##0.00 \"₺\"") << r;
            // For a lira account both balance columns must hold the same number.
            EXPECT_EQ(b["v"].toDouble(), h["J" + n].toObject()["v"].toDouble()) << r;
        }
    }
    // Without this the dollar checks could be skipped unnoticed if the account were absent from
    // the sheet.
    EXPECT_GT(dolar_satiri, 0);
}

// ---- Account card --------------------------------------------------------------------------

TEST_F(Sayfa_, NewAndEditGoThroughTheAccountCard) {
    CarilerSayfasi* s = sayfa();
    w->show();
    w->activateWindow();
    // Key presses reach shortcuts only in an active window, and F5 is sent further down.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // "Yeni cari": an empty card; saved, announced and listed.
    kanca.pencere = [&](QDialog& d) {
        // The cast is to a reference, so a dialog of another class throws and fails the test here.
        auto& f = dynamic_cast<CariForm&>(d);
        // An empty id marks a new account; the edit case below expects the id of the chosen one.
        EXPECT_FALSE(f.cid);
        EXPECT_EQ(f.parentWidget(), s);
        EXPECT_TRUE(f.unvan->text().isEmpty());
        f.unvan->setText("Yeni Ortak Ltd");
        f.kaydet->click();
        // The handler stands in for running the dialog, so it has to hand back the result that
        // saving has set.
        return f.result();
    };
    s->yeni_b->click();
    EXPECT_EQ(kanca.pencereler, QStringList{"CariForm"});
    EXPECT_EQ(toastlar(), QStringList{"Cari kaydedildi."});
    const qint64 yeni = v->deger("SELECT id FROM cari WHERE unvan='Yeni Ortak Ltd'").toLongLong();
    EXPECT_GE(satir_no(s, yeni), 0) << "the visible page reloaded";
    EXPECT_EQ(s->yigin->currentIndex(), 0);

    // F5 anywhere: the same form; cancelled changes nothing.
    kanca.pencere = [](QDialog&) { return int(QDialog::Rejected); };
    QTest::keyClick(w.get(), Qt::Key_F5);
    // A second form was opened by the key; it was rejected, so no further message follows.
    EXPECT_EQ(kanca.pencereler, (QStringList{"CariForm", "CariForm"}));
    EXPECT_EQ(toastlar().size(), 1);

    // "Kartı düzenle": the card of that account; saved without a toast.
    kanca.pencere = [&](QDialog& d) {
        auto& f = dynamic_cast<CariForm&>(d);
        // The form must carry the id of the row the menu was opened on, otherwise another account
        // would be renamed.
        EXPECT_EQ(f.cid, tedarikci);
        f.unvan->setText("Çağrı Gıda Pazarlama A.Ş.");
        f.kaydet->click();
        return f.result();
    };
    const Kayit r = s->tablo->satirlar()[satir_no(s, tedarikci)];
    sec(s->_menu(r), "Kartı düzenle", r);
    EXPECT_EQ(cari::getir(*v, tedarikci).metin("unvan"), "Çağrı Gıda Pazarlama A.Ş.");
    // The row is looked up again by id because the new title may have moved it in the sorted list.
    EXPECT_EQ(hucre(s->tablo, satir_no(s, tedarikci), 1), "Çağrı Gıda Pazarlama A.Ş.");
    EXPECT_EQ(toastlar().size(), 1);

    // From the detail's menu; the shown detail reloads.
    s->ac(tedarikci);
    kanca.pencere = [&](QDialog& d) {
        auto& f = dynamic_cast<CariForm&>(d);
        f.unvan->setText("Çağrı Gıda");
        f.kaydet->click();
        return f.result();
    };
    menu_sec(s->detay()->diger_b, "Kartı düzenle");
    // Saving reloads the open detail in place, so the new title is there without leaving the view.
    EXPECT_EQ(s->detay()->unvan->text(), "Çağrı Gıda");
    EXPECT_EQ(s->yigin->currentWidget(), s->detay());
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());
}
