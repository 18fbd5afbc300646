// The reports page in the main window on a real data file at a fixed day: every report's
// rows, totals and roundings, the period, the exchange differences with rates from a stub
// rate strip, the Excel output read back with openpyxl and the aging PDF read back with
// pdftotext.
#include "arayuz/ana/sayfa.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QAbstractItemDelegate>
#include <QTest>
#include <QThreadPool>
#include <cmath>
#include <memory>

#include "arayuz/ana/ana.h"
#include "arayuz/ana/sayfalar.h"
#include "arayuz/ortak/donem_secici.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/kur_seridi.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/raporlar/raporlar.h"
#include "cekirdek/cari.h"
#include "cekirdek/donem.h"
#include "cekirdek/doviz.h"
#include "cekirdek/excel.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "cekirdek/veri.h"
#include "guncelleme.h"
#include "yardim/ana_pencere.h"
#include "yardim/bos_sayfa.h"
#include "yardim/openpyxl.h"
#include "yardim/sahte_kanca.h"
#include "yardim/tablo.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString BUGUN = QStringLiteral("2025-03-20");

Kayit kalem(const QString& ad, const QString& miktar, const QString& birim, const QString& fiyat,
            int kdv) {
    return Kayit{
        {"ad", ad}, {"miktar", miktar}, {"birim", birim}, {"fiyat", fiyat}, {"kdv_oran", kdv}};
}

// A rate list of the central bank as the strip would hold it.
doviz::KurListesi liste(const QString& pb, const char* alis) {
    doviz::KurListesi l;
    l.tarih = QStringLiteral("20.03.2025");
    l.kurlar.insert(pb, doviz::Kur{*Ondalik::oku(alis), *Ondalik::oku(alis)});
    return l;
}

class RaporTest : public ::testing::Test {
  protected:
    void SetUp() override {
        yardim::uygulama();
        ASSERT_TRUE(tmp.gecerli());
        qputenv("TARVELO_CARI_AYAR", tmp.yol("kullanici").toUtf8());
        yardim::ag_kapali();
        v = std::make_shared<veri::Veri>(tmp.yol(QStringLiteral("veri/Deneme Ltd 2025.kovd")));
        yardim::firma_kur(*v);
        doldur();
    }

    void TearDown() override {
        yardim::pencereyi_kapat(w);
        if (v) v->kapat();
        qunsetenv("TARVELO_CARI_AYAR");
    }

    qint64 cari(const QString& unvan, const QString& pb = QStringLiteral("TRY")) {
        return cari::ekle(*v, Kayit{{"unvan", unvan}, {"para", pb}});
    }
    qint64 fatura(const QString& yon, qint64 cid, const QString& tarih, const Kayitlar& satirlar,
                  Kayit ek = {}, const QString& durum = QStringLiteral("kesildi")) {
        ek.ayarla("yon", yon);
        ek.ayarla("cari_id", cid);
        ek.ayarla("tarih", tarih);
        if (!ek.contains("vade")) ek.ayarla("vade", tarih);
        return fatura::kaydet(*v, std::move(ek), satirlar, durum);
    }

    // Worked company of the first quarter of 2025 (figures in the tests below).
    void doldur() {
        akin = cari("Akın Yapı");
        beta = cari("Beta Gıda");
        delta = cari("Delta Export", "USD");
        gama = cari("Gama Ltd");
        eski = cari::ekle(*v, Kayit{{"unvan", "Eski Müşteri"}}, 100000, 0, "2024-11-01");
        tedarik = cari("Tedarik A.Ş.");
        euro = cari("Euro Tedarik", "EUR");

        fatura("satis", akin, "2025-01-10", {kalem("Vida", "100", "Adet", "2,50", 20)});
        fatura("satis", akin, "2025-02-15",
               {kalem("Vida", "40", "Adet", "2,50", 20), kalem("Montaj", "1", "Saat", "200", 20)});
        fatura("satis", akin, "2025-03-01", {kalem("Vida", "10", "Adet", "2,50", 20)},
               {{"tip", "IADE"}});
        fatura("satis", beta, "2025-03-05", {kalem("Un", "3", "Kg", "10", 1)});
        fatura("satis", beta, "2025-03-06", {kalem("Un", "99", "Kg", "10", 1)}, {}, "taslak");
        // A rate of five places, as an older file holds it: saved again unchanged, it stays.
        const Kayitlar danismanlik{kalem("Danışmanlık", "1", "Saat", "100", 0)};
        const qint64 d = fatura("satis", delta, "2025-02-20", danismanlik,
                                {{"para", "USD"}, {"kur", "35.1234"}});
        v->yaz(QStringLiteral("UPDATE fatura SET kur='35.12345' WHERE id=?"), {d});
        fatura::kaydet(*v,
                       Kayit{{"yon", "satis"}, {"cari_id", delta}, {"tarih", "2025-02-20"},
                             {"vade", "2025-02-20"}, {"para", "USD"}, {"kur", "35.12345"}},
                       danismanlik, QStringLiteral("kesildi"), d);
        fatura("satis", gama, "2025-03-10",
               {kalem("Vida", "1", "Kutu", "50", 20), kalem("Kablo", "3", "Metre", "0,6667", 20),
                kalem("vida", "2", "Adet", "2,50", 20)},
               {{"vade", "2025-04-09"}});
        fatura("alis", tedarik, "2025-02-01", {kalem("Hammadde", "10", "Kg", "50", 20)});
        fatura("alis", euro, "2025-03-15", {kalem("Kumaş", "1", "Top", "50", 0)},
               {{"para", "EUR"}, {"kur", "38"}});
        // After the quarter: a sale and its full return (a customer total of 0).
        sifir = cari("Sıfır Ltd");
        fatura("satis", sifir, "2025-04-02", {kalem("Vida", "4", "Adet", "2,50", 20)});
        fatura("satis", sifir, "2025-04-03", {kalem("Vida", "4", "Adet", "2,50", 20)},
               {{"tip", "IADE"}});
        odeme::kaydet(*v, {{"yon", "tahsilat"},
                           {"cari_id", akin},
                           {"tarih", "2025-02-20"},
                           {"tutar", "400"},
                           {"sekil", "nakit"}});
    }

    RaporlarSayfasi& sayfa() {
        w = std::make_unique<AnaPencere>(v, [](const QString& k, AnaPencere* a) -> Sayfa* {
            if (k == u"raporlar") return raporlar_sayfasi(a);
            return new yardim::BosSayfa(a);
        });
        auto* s = dynamic_cast<RaporlarSayfasi*>(w->sayfa(QStringLiteral("raporlar")));
        s->_bugun = BUGUN;
        return *s;
    }
    static QString renk(const ortak::Tablo* t, int r, int c) {
        const QVariant x = t->model()->index(r, c).data(Qt::ForegroundRole);
        return x.isValid() ? x.value<QColor>().name().toUpper() : QString();
    }
    // A stub strip that has fetched `l` as its central-bank list.
    KurSeridi* serit(const doviz::KurListesi& l) {
        KurSeridi::Ayar a;
        a.tcmb = [l] { return l; };
        a.piyasa = [] { return doviz::KurListesi{}; };
        a.ilk_gecikme = 0;
        auto* s = new KurSeridi(a, w.get());
        QSignalSpy geldi(s, &KurSeridi::degisti);
        EXPECT_TRUE(geldi.wait(5000));
        QThreadPool::globalInstance()->waitForDone(yardim::BEKLEME_MS);  // the market fetch too
        yardim::gelenleri_isle();
        w->kur_seridi = s;
        return s;
    }

    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar kanca;
    yedek::VeriP v;
    std::unique_ptr<AnaPencere> w;
    qint64 akin = 0, beta = 0, delta = 0, gama = 0, eski = 0, tedarik = 0, euro = 0, sifir = 0;
};

}  // namespace

TEST_F(RaporTest, FrameAndFirstComputation) {
    RaporlarSayfasi& s = sayfa();
    ASSERT_EQ(s.liste->count(), 5);
    QStringList etiketler;
    for (int i = 0; i < s.liste->count(); ++i) etiketler << s.liste->item(i)->text();
    EXPECT_EQ(etiketler, (QStringList{"Vade yaşlandırma", "KDV özeti", "Cari bazında satış",
                                      "Ürün / hizmet bazında satış", "Kur farkı (döviz cariler)"}));
    // A label cut at the list's edge is still readable in full.
    for (int i = 0; i < s.liste->count(); ++i) EXPECT_EQ(s.liste->item(i)->toolTip(), etiketler[i]);
    EXPECT_EQ(s.liste->currentRow(), 0);
    EXPECT_EQ(s.baslik->text(), "Vade yaşlandırma");
    EXPECT_EQ(s.yigin->currentWidget(), s.t_yas);
    EXPECT_FALSE(s.yon->isHidden());
    EXPECT_TRUE(s.donem->isHidden());
    EXPECT_FALSE(s.pdf_b->isHidden());
    EXPECT_EQ(s.donem->cb->currentData().toString(), "bu_ay");

    s.filtre("kdv");
    EXPECT_EQ(s.baslik->text(), "KDV özeti");
    EXPECT_TRUE(s.yon->isHidden());
    EXPECT_FALSE(s.donem->isHidden());
    EXPECT_TRUE(s.pdf_b->isHidden());
    s.filtre("kur_farki");
    EXPECT_TRUE(s.donem->isHidden());
    EXPECT_EQ(s.yigin->currentWidget(), s.t_kur);
    s.filtre("yok_boyle");
    EXPECT_EQ(s._secili(), "kur_farki");
    s.liste->setCurrentItem(nullptr);
    EXPECT_EQ(s._secili(), "yaslandirma");
}

TEST_F(RaporTest, AgingFirstInFirstOutWithBuckets) {
    RaporlarSayfasi& s = sayfa();
    s.yenile();
    // Akın: 300 + 360 − 30 (return) − 400 (collection): the first invoice is paid and
    // 230 of the second is left, 33 days overdue.
    EXPECT_EQ(yardim::hucreler(s.t_yas),
              (QList<QStringList>{
                  {"Akın Yapı", "", "", "230,00 ₺", "", "", "230,00 ₺", "33"},
                  {"Beta Gıda", "", "30,30 ₺", "", "", "", "30,30 ₺", "15"},
                  {"Delta Export", "", "3.512,35 ₺", "", "", "", "3.512,35 ₺", "28"},
                  {"Eski Müşteri", "", "", "", "", "1.000,00 ₺", "1.000,00 ₺", "139"},
                  {"Gama Ltd", "68,40 ₺", "", "", "", "", "68,40 ₺", ""},
              }));
    EXPECT_EQ(renk(s.t_yas, 3, 5), "#DC2626");
    EXPECT_EQ(renk(s.t_yas, 0, 3), "");
    EXPECT_EQ(s.ozet->text(),
              "5 cari  ·  toplam 4.841,05 ₺  ·  vadesi geçen 4.772,65 ₺  ·  90+ gün 1.000,00 ₺");
    EXPECT_TRUE(s.aciklama->text().startsWith("Ödemeler en eski vadeli borçtan"));

    QTest::mouseClick(s.yon->dugmesi("borc"), Qt::LeftButton);
    const auto borc = yardim::hucreler(s.t_yas);
    ASSERT_EQ(borc.size(), 2);
    EXPECT_EQ(borc[0],
              (QStringList{"Euro Tedarik", "", "1.900,00 ₺", "", "", "", "1.900,00 ₺", "5"}));
    EXPECT_EQ(borc[1], (QStringList{"Tedarik A.Ş.", "", "", "600,00 ₺", "", "", "600,00 ₺", "47"}));

    // Double-click opens the account.
    s.t_yas->cift_tik(s.t_yas->satirlar()[1]);
    EXPECT_EQ(w->yigin->currentWidget(), w->sayfa(QStringLiteral("cariler")));
}

// On a 1366 px screen the aging shows every column, the total included, without scrolling
// sideways: the account column gives way first, then the buckets.
// At 1366x768 and at 1280x720 (a full HD screen at 150 %) the list of reports goes above
// the report in one row, the reports' names whole: every header whole, no scrolling sideways, the names take what the amounts
// leave. Narrower still, the buckets' headers give way, marked, before the total.
TEST_F(RaporTest, AgingShowsItsTotalWithoutScrollingSideways) {
    cari::ekle(*v, Kayit{{"unvan", "Karadeniz Ereğli Demir Çelik Fabrikaları T.A.Ş."}},
               123456789, 0, "2024-11-01");
    RaporlarSayfasi& s = sayfa();
    const struct {
        QSize boy;
        bool dar;    // the list lies above the report
        bool butun;  // every header whole
    } durumlar[] = {
        {{1366, 768}, true, true},
        {{1280, 720}, true, true},
        {{1100, 700}, true, false},
        {{1900, 900}, false, true},
    };
    for (const auto& d : durumlar) {
        const int en = d.boy.width();
        SCOPED_TRACE(en);
        w->resize(d.boy);
        w->show();
        w->git(QStringLiteral("raporlar"));
        s.yenile();
        QHeaderView* h = s.t_yas->horizontalHeader();
        const auto kisaltilan_var = [&] {
            for (int c = 1; c < h->count(); ++c)
                if (s.t_yas->model()->headerData(c, Qt::Horizontal).toString() !=
                    s.t_yas->model_->kolonlar()[c].baslik)
                    return true;
            return false;
        };
        // The layout settles over a few passes of the event loop.
        const int tam = s.liste->sizeHintForColumn(0);  // the labels' width
        const auto dar = [&] { return s.liste->flow() == QListView::LeftToRight; };
        EXPECT_TRUE(QTest::qWaitFor([&] { return dar() == d.dar; }, yardim::BEKLEME_MS));
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return kisaltilan_var() == !d.butun; }, yardim::BEKLEME_MS));
        EXPECT_TRUE(QTest::qWaitFor([&] { return s.t_yas->horizontalScrollBar()->maximum() == 0; },
                                    yardim::BEKLEME_MS))
            << s.t_yas->horizontalScrollBar()->maximum();
        // Above or beside the report, every name shows whole inside the list.
        const auto adlar_tam = [&] {
            for (int i = 0; i < s.liste->count(); ++i) {
                const QListWidgetItem* o = s.liste->item(i);
                const QRect r = s.liste->visualItemRect(o);
                if (!s.liste->viewport()->rect().contains(r) ||
                    r.width() < s.liste->fontMetrics().horizontalAdvance(o->text()) + 18)
                    return false;
            }
            return true;
        };
        EXPECT_TRUE(QTest::qWaitFor(adlar_tam, yardim::BEKLEME_MS));
        for (int i = 0; i < s.liste->count(); ++i)
            EXPECT_EQ(s.liste->item(i)->toolTip(), s.liste->item(i)->text());
        if (!d.dar) {
            EXPECT_GE(s.liste->viewport()->width(), tam);
        }
        const int son = h->count() - 1, toplam = son - 1;
        const int gorunen = s.t_yas->viewport()->width();
        EXPECT_LE(h->sectionViewportPosition(son) + h->sectionSize(son), gorunen);
        EXPECT_GE(h->sectionViewportPosition(toplam), 0);
        // Every amount still shows whole, the largest total too.
        for (int c = 1; c <= toplam; ++c)
            for (int r = 0; r < s.t_yas->model()->rowCount(); ++r) {
                const QString m = s.t_yas->model()->index(r, c).data().toString();
                EXPECT_LE(s.t_yas->fontMetrics().horizontalAdvance(m) + 8, h->sectionSize(c))
                    << m.toStdString();
            }
        // The names take the rest of the width.
        int digerleri = 0;
        for (int c = 1; c < h->count(); ++c) digerleri += h->sectionSize(c);
        EXPECT_EQ(h->sectionSize(0), std::max(120, gorunen - digerleri));
        QFont kalin = h->font();
        kalin.setBold(true);
        const QFontMetrics fm(kalin);
        bool kisaltilan = false;
        for (int c = 1; c < h->count(); ++c) {
            const QString tam = s.t_yas->model_->kolonlar()[c].baslik;
            const QString gorunen_baslik = s.t_yas->model()->headerData(c, Qt::Horizontal).toString();
            const QStringList satirlar = gorunen_baslik.split(u'\n');
            // Each line shows whole or ends in "…" (the style would cut it without a mark).
            for (const QString& satir : satirlar) {
                if (satir == u"…") continue;  // what is left of a column too narrow for any letter
                EXPECT_LE(fm.horizontalAdvance(satir) + 28, h->sectionSize(c))
                    << satir.toStdString();
            }
            if (gorunen_baslik == tam) continue;
            kisaltilan = true;
            const QStringList tam_satirlar = tam.split(u'\n');
            ASSERT_EQ(satirlar.size(), tam_satirlar.size());
            for (int i = 0; i < satirlar.size(); ++i)
                EXPECT_TRUE(satirlar[i] == tam_satirlar[i] || satirlar[i].endsWith(u'…'))
                    << gorunen_baslik.toStdString();
            // The tooltip holds it whole.
            EXPECT_EQ(s.t_yas->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString(),
                      QString(tam).replace(u'\n', u' '));
        }
        EXPECT_EQ(kisaltilan, !d.butun) << "headers shortened";
    }
}

// The exchange differences too: the difference column in sight at 1366 px, amounts whole.
TEST_F(RaporTest, ExchangeDifferencesShowTheirLastColumnWithoutScrollingSideways) {
    RaporlarSayfasi& s = sayfa();
    serit(liste("USD", "36.0000"));
    w->resize(1366, 768);
    w->show();
    w->git(QStringLiteral("raporlar"));
    s.filtre("kur_farki");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QHeaderView* h = s.t_kur->horizontalHeader();
    const int son = h->count() - 1;
    ASSERT_GT(s.t_kur->model()->rowCount(), 0);
    EXPECT_EQ(s.t_kur->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(h->sectionViewportPosition(son) + h->sectionSize(son), s.t_kur->viewport()->width());
    for (int c = 1; c <= son; ++c)
        for (int r = 0; r < s.t_kur->model()->rowCount(); ++r) {
            const QString m = s.t_kur->model()->index(r, c).data().toString();
            EXPECT_LE(s.t_kur->fontMetrics().horizontalAdvance(m) + 8, h->sectionSize(c))
                << c << " " << m.toStdString();
        }
    EXPECT_GE(h->sectionSize(0), 120);
}

TEST_F(RaporTest, VatSummaryOfThePeriod) {
    RaporlarSayfasi& s = sayfa();
    s.filtre("kdv");
    yardim::ozel_donem(s.donem, "2025-01-01", "2025-03-31");
    EXPECT_EQ(yardim::hucreler(s.t_kdv),
              (QList<QStringList>{
                  {"Satış (hesaplanan KDV)", "%20", "582,00 ₺", "116,40 ₺"},
                  {"Satış (hesaplanan KDV)", "%1", "30,00 ₺", "0,30 ₺"},
                  {"Satış (hesaplanan KDV)", "%0", "3.512,35 ₺", "0,00 ₺"},
                  {"Alış (indirilecek KDV)", "%20", "500,00 ₺", "100,00 ₺"},
                  {"Alış (indirilecek KDV)", "%0", "1.900,00 ₺", "0,00 ₺"},
              }));
    EXPECT_EQ(s.ozet->text(),
              "Hesaplanan 116,70 ₺  −  indirilecek 100,00 ₺  =  16,70 ₺ (bilgi amaçlı)");

    // Withholding of older records on a sale is taken off; on a purchase it is not.
    v->yaz("UPDATE fatura_satir SET tevkifat=10 WHERE ad='Un'");
    v->yaz("UPDATE fatura_satir SET tevkifat=999 WHERE ad='Hammadde'");
    s.yenile();
    EXPECT_EQ(s.ozet->text(),
              "Hesaplanan 116,70 ₺  −  tevkifat (eski kayıt) 0,10 ₺  −  indirilecek 100,00 ₺  =  "
              "16,60 ₺ (bilgi amaçlı)");

    // A range that ends before it starts is empty.
    yardim::ozel_donem(s.donem, "2025-03-31", "2025-01-01");
    EXPECT_EQ(s.t_kdv->model()->rowCount(), 0);
    EXPECT_EQ(s.ozet->text(), "Hesaplanan 0,00 ₺  −  indirilecek 0,00 ₺  =  0,00 ₺ (bilgi amaçlı)");
}

TEST_F(RaporTest, SalesByCustomerAndTheirShares) {
    RaporlarSayfasi& s = sayfa();
    s.filtre("cari_satis");
    yardim::ozel_donem(s.donem, "2025-01-01", "2025-03-31");
    // Delta's base: 100 dollars at 35,12345 is 3.512,345 lira, rounded half to even; its
    // posted amount was rounded half up.
    EXPECT_EQ(yardim::hucreler(s.t_cari),
              (QList<QStringList>{
                  {"Delta Export", "1", "3.512,34 ₺", "3.512,35 ₺", "%82,8"},
                  {"Akın Yapı", "3", "525,00 ₺", "630,00 ₺", "%14,9"},
                  {"Gama Ltd", "1", "57,00 ₺", "68,40 ₺", "%1,6"},
                  {"Beta Gıda", "1", "30,00 ₺", "30,30 ₺", "%0,7"},
              }));
    EXPECT_EQ(s.ozet->text(), "4 müşteri  ·  toplam 4.241,05 ₺");
    EXPECT_EQ(s.aciklama->text(), "İade faturaları düşülür. Tutarlar TL karşılığıdır.");

    // Sales and returns that cancel out: no share computed from a total of nothing.
    yardim::ozel_donem(s.donem, "2025-04-01", "2025-04-30");
    EXPECT_EQ(yardim::hucreler(s.t_cari),
              (QList<QStringList>{{"Sıfır Ltd", "2", "0,00 ₺", "0,00 ₺", ""}}));
    EXPECT_EQ(s.ozet->text(), "1 müşteri  ·  toplam 0,00 ₺");

    // "Tüm zamanlar": every issued sale.
    s.donem->cb->setCurrentIndex(s.donem->cb->findData(QStringLiteral("tum")));
    EXPECT_EQ(s.t_cari->model()->rowCount(), 5);
}

TEST_F(RaporTest, SalesByProductPerNameAndUnit) {
    RaporlarSayfasi& s = sayfa();
    s.filtre("urun_satis");
    yardim::ozel_donem(s.donem, "2025-01-01", "2025-03-31");
    EXPECT_EQ(yardim::hucreler(s.t_urun),
              (QList<QStringList>{
                  {"Danışmanlık", "1", "Saat", "3.512,35 ₺", "3.512,35 ₺"},
                  {"Vida", "130", "Adet", "325,00 ₺", "2,50 ₺"},
                  {"Montaj", "1", "Saat", "200,00 ₺", "200,00 ₺"},
                  {"Vida", "1", "Kutu", "50,00 ₺", "50,00 ₺"},
                  {"Un", "3", "Kg", "30,00 ₺", "10,00 ₺"},
                  {"vida", "2", "Adet", "5,00 ₺", "2,50 ₺"},
                  // 2,00 over 3 metres is 0,6666…: cut to a price's
                  // four places, not rounded.
                  {"Kablo", "3", "Metre", "2,00 ₺", "0,6666 ₺"},
              }));
    EXPECT_EQ(s.ozet->text(), "7 kalem  ·  toplam matrah 4.124,35 ₺");

    // Returns equal to the sales: quantity 0 and no average.
    yardim::ozel_donem(s.donem, "2025-04-01", "2025-04-30");
    EXPECT_EQ(yardim::hucreler(s.t_urun),
              (QList<QStringList>{{"Vida", "0", "Adet", "0,00 ₺", ""}}));
}

TEST_F(RaporTest, ExchangeDifferencesWithRatesOfTheStrip) {
    RaporlarSayfasi& s = sayfa();
    w->show();
    w->git(QStringLiteral("raporlar"));
    KurSeridi* k = serit(liste("USD", "36.0000"));
    s.filtre("kur_farki");
    // Euro has no rate anywhere (the rate hook answers none).
    const QList<QStringList> satirlar = yardim::hucreler(s.t_kur);
    EXPECT_EQ(
        satirlar,
        (QList<QStringList>{
            {"Delta Export", "USD", "100,00 $ B", "3.512,35 B", "36,0000", "3.600,00 B", "87,65 ₺"},
            {"Euro Tedarik", "EUR", "50,00 € A", "1.900,00 A", "", "", ""},
        }));
    EXPECT_EQ(renk(s.t_kur, 0, 6), "#059669");
    EXPECT_EQ(renk(s.t_kur, 1, 6), "");
    // A listed account without a rate: the total is not known, not the other rows' sum.
    EXPECT_EQ(s.ozet->text(),
              "2 döviz cari  ·  toplam kur farkı hesaplanamadı  ·  kur alınamadı: EUR");
    EXPECT_TRUE(s.aciklama->text().startsWith("Döviz bakiye bugünkü TCMB döviz alış kuruyla"));

    // Euro through the direct request; new strip rates recompute the report on screen.
    kanca.kur = [](const QString& p, const QString&, const QString& tur) {
        EXPECT_EQ(tur, "alis");
        if (p == u"EUR") return ortak::KurCevabi{*Ondalik::oku("40"), QStringLiteral("20.03.2025")};
        return ortak::KurCevabi{std::nullopt, QStringLiteral("yok")};
    };
    QObject::connect(k, &KurSeridi::degisti, w.get(), [this] { w->_kurlar_degisti(); });
    k->yenile(QStringLiteral("tcmb"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.ozet->text().contains("alınamadı"); }, 5000));
    EXPECT_EQ(yardim::hucreler(s.t_kur)[1],
              (QStringList{"Euro Tedarik", "EUR", "50,00 € A", "1.900,00 A", "40,0000",
                           "2.000,00 A", "-100,00 ₺"}));
    EXPECT_EQ(renk(s.t_kur, 1, 6), "#DC2626");
    EXPECT_EQ(s.ozet->text(), "2 döviz cari  ·  toplam kur farkı -12,35 ₺");

    // Not on screen: nothing is recomputed.
    s.filtre("kdv");
    const QString kdv_ozet = s.ozet->text();
    s.kurlar_degisti();
    EXPECT_EQ(s.ozet->text(), kdv_ozet);
}

// The aging's workbook ends in the "TOPLAM" row its PDF has: the footer's totals under
// their buckets, read back by openpyxl.
TEST_F(RaporTest, AgingWorkbookEndsInItsTotals) {
    OPENPYXL_GEREKLI();
    RaporlarSayfasi& s = sayfa();
    s.yenile();
    ASSERT_EQ(s.ozet->text(),
              "5 cari  ·  toplam 4.841,05 ₺  ·  vadesi geçen 4.772,65 ₺  ·  90+ gün 1.000,00 ₺");
    const QString yol = tmp.yol("yas.xlsx");
    kanca.kayit_cevaplari = {yol};
    QTest::mouseClick(s.excel_b, Qt::LeftButton);
    ASSERT_EQ(kanca.kayit_sorulari.size(), 1);
    const QJsonObject k = yardim::kitap_dok(yol);
    ASSERT_FALSE(k["sayfalar"].toArray().isEmpty());
    const QJsonObject sayfa_ = k[k["sayfalar"].toArray()[0].toString()].toObject();
    const QJsonObject h = sayfa_["hucreler"].toObject();
    // Title, header, five accounts, then the totals.
    const int son = sayfa_["en_cok_satir"].toInt();
    ASSERT_EQ(son, 8);
    const auto hucre = [&](char c) { return h[QString(c) + QString::number(son)].toObject(); };
    EXPECT_EQ(hucre('A')["v"].toString(), "TOPLAM");
    // Not yet due, 1-30, 31-60, 61-90, over 90 days, and the whole.
    const QList<double> beklenen{68.40, 3542.65, 230.00, 0.0, 1000.00, 4841.05};
    for (int i = 0; i < beklenen.size(); ++i) {
        const QJsonObject c = hucre(char('B' + i));
        EXPECT_DOUBLE_EQ(c["v"].toDouble(), beklenen[i]) << char('B' + i);
        EXPECT_EQ(c["tur"].toString(), "n") << char('B' + i);
    }
    EXPECT_EQ(hucre('G')["bicim"].toString(), "#,##0.00 \"₺\"");
}

// Each report's workbook ends in the footer the screen shows, its total an exact lira
// amount in the lira format; every amount above it is a number in its currency's format.
TEST_F(RaporTest, EveryReportWorkbookEndsInTheScreensFooter) {
    OPENPYXL_GEREKLI();
    RaporlarSayfasi& s = sayfa();
    kanca.kur = [](const QString& p, const QString&, const QString&) {
        return ortak::KurCevabi{*Ondalik::oku(p == u"EUR" ? "40" : "35"), QStringLiteral("20.03.2025")};
    };
    const struct {
        const char* rapor;
        char sutun;          // the footer's amount
        const char* onunde;  // what precedes it in the screen's footer
        QList<char> tutarlar;  // the amount columns of the rows
    } raporlar[] = {
        {"kdv", 'D', "  =  ", {'C', 'D'}},
        {"cari_satis", 'D', "toplam ", {'C', 'D'}},
        {"urun_satis", 'D', "toplam matrah ", {'D'}},
        {"yaslandirma", 'G', "toplam ", {'B', 'C', 'D', 'E', 'F', 'G'}},
        {"kur_farki", 'G', "toplam kur farkı ", {'C', 'D', 'F', 'G'}},
    };
    int n = 0;
    for (const auto& r : raporlar) {
        SCOPED_TRACE(r.rapor);
        s.filtre(r.rapor);
        if (!s.donem->isHidden()) yardim::ozel_donem(s.donem, "2025-01-01", "2025-12-31");
        const QString yol = tmp.yol(QStringLiteral("rapor%1.xlsx").arg(n++));
        kanca.kayit_cevaplari = {yol};
        QTest::mouseClick(s.excel_b, Qt::LeftButton);
        const QJsonObject k = yardim::kitap_dok(yol);
        ASSERT_FALSE(k["sayfalar"].toArray().isEmpty());
        const QJsonObject sayfa_ = k[k["sayfalar"].toArray()[0].toString()].toObject();
        const QJsonObject h = sayfa_["hucreler"].toObject();
        const int son = sayfa_["en_cok_satir"].toInt();
        ASSERT_GT(son, 3);  // title, header, a row, the footer
        const auto hucre = [&](char c, int satir) {
            return h[QString(c) + QString::number(satir)].toObject();
        };
        EXPECT_EQ(hucre('A', son)["v"].toString(), "TOPLAM");
        const QJsonObject t = hucre(r.sutun, son);
        EXPECT_EQ(t["tur"].toString(), "n");
        EXPECT_EQ(t["bicim"].toString(), "#,##0.00 \"₺\"");
        const qint64 kurus = qint64(std::llround(t["v"].toDouble() * 100));
        EXPECT_TRUE(s.ozet->text().contains(r.onunde + ortak::para_tr(kurus)))
            << s.ozet->text().toStdString() << " / " << kurus;
        for (int satir = 3; satir < son; ++satir)
            for (char c : r.tutarlar) {
                const QJsonObject a = hucre(c, satir);
                if (a["v"].isNull() || a["v"].isUndefined()) continue;
                EXPECT_EQ(a["tur"].toString(), "n") << c << satir;
                // The row's currency where the report has one (the valuation's "Para").
                const QString pb = r.rapor == std::string("kur_farki") && c == 'C'
                                       ? hucre('B', satir)["v"].toString()
                                       : QStringLiteral("TRY");
                EXPECT_EQ(a["bicim"].toString(), excel::para_bicimi(pb)) << c << satir;
            }
    }
}

TEST_F(RaporTest, ExcelOutputReadBack) {
    OPENPYXL_GEREKLI();
    RaporlarSayfasi& s = sayfa();
    s.filtre("kur_farki");  // no rate for either currency
    const QString yol = tmp.yol("kur.xlsx");
    kanca.kayit_cevaplari = {yol};
    QTest::mouseClick(s.excel_b, Qt::LeftButton);
    ASSERT_EQ(kanca.kayit_sorulari.size(), 1);
    // The valuation's day in the file name and above the table.
    EXPECT_TRUE(kanca.kayit_sorulari[0][1].endsWith(
        "Çıktılar/Kur farkı (döviz cariler) " + ortak::tarih_tr(s._bugun) + ".xlsx"))
        << kanca.kayit_sorulari[0][1].toStdString();
    const QJsonObject k = yardim::kitap_dok(yol);
    const QJsonObject h = k["Kur farkı (döviz cariler)"].toObject()["hucreler"].toObject();
    EXPECT_EQ(h["A1"].toObject()["v"].toString(),
              "Kur farkı (döviz cariler)  ·  " + ortak::tarih_tr(s._bugun));
    EXPECT_EQ(h["A2"].toObject()["v"].toString(), "Cari");
    EXPECT_EQ(h["A3"].toObject()["v"].toString(), "Delta Export");
    EXPECT_DOUBLE_EQ(h["C3"].toObject()["v"].toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(h["D3"].toObject()["v"].toDouble(), 3512.35);
    // Without a rate: no value, never a zero that reads as "no difference".
    for (const char* c : {"E3", "F3", "G3", "E4", "F4", "G4"})
        EXPECT_TRUE(h[c].toObject()["v"].isNull() || h[c].toObject()["v"].isUndefined()) << c;
    EXPECT_DOUBLE_EQ(h["C4"].toObject()["v"].toDouble(), -50.0);

    // The product report's name holds a "/".
    s.filtre("urun_satis");
    yardim::ozel_donem(s.donem, "2025-01-01", "2025-03-31");
    const QString yol2 = tmp.yol("urun.xlsx");
    kanca.kayit_cevaplari = {yol2};
    QTest::mouseClick(s.excel_b, Qt::LeftButton);
    EXPECT_TRUE(kanca.kayit_sorulari[1][1].endsWith(
        "Çıktılar/Ürün _ hizmet bazında satış 01.01.2025 - 31.03.2025.xlsx"))
        << kanca.kayit_sorulari[1][1].toStdString();
    const QJsonObject k2 = yardim::kitap_dok(yol2);
    ASSERT_TRUE(k2.contains("Ürün _ hizmet bazında satış"));
    const QJsonObject h2 = k2["Ürün _ hizmet bazında satış"].toObject()["hucreler"].toObject();
    EXPECT_EQ(h2["A1"].toObject()["v"].toString(),
              "Ürün / hizmet bazında satış  ·  01.01.2025 - 31.03.2025");
    EXPECT_TRUE(h2["A1"].toObject()["kalin"].toBool());
    EXPECT_EQ(h2["A9"].toObject()["v"].toString(), "Kablo");
    EXPECT_DOUBLE_EQ(h2["D9"].toObject()["v"].toDouble(), 2.0);
    // The average price keeps four places and shows two to four.
    EXPECT_DOUBLE_EQ(h2["E9"].toObject()["v"].toDouble(), 0.6666);
    EXPECT_EQ(h2["E9"].toObject()["bicim"].toString(), "#,##0.00## \"₺\"");
    // The footer's total as the last row.
    const int son = k2["Ürün _ hizmet bazında satış"].toObject()["en_cok_satir"].toInt();
    const QString s_ = QString::number(son);
    EXPECT_EQ(h2["A" + s_].toObject()["v"].toString(), "TOPLAM");
    EXPECT_TRUE(s.ozet->text().contains(
        "toplam matrah " + ortak::para_tr(qint64(std::llround(h2["D" + s_].toObject()["v"].toDouble() * 100)))))
        << s.ozet->text().toStdString();
}

TEST_F(RaporTest, AgingPdfReadBack) {
    RaporlarSayfasi& s = sayfa();
    QTest::mouseClick(s.pdf_b, Qt::LeftButton);
    const QString klasor = QFileInfo(v->yol).absolutePath() + "/Çıktılar/Raporlar";
    const QString yol = klasor + "/Yaslandirma alacak 20250320.pdf";
    ASSERT_TRUE(QFile::exists(yol)) << yol.toStdString();
    ASSERT_EQ(kanca.acilanlar.size(), 1);
    EXPECT_EQ(kanca.acilanlar[0].toLocalFile(), yol);
    const QString metin = yardim::calistir("pdftotext", {"-layout", yol, "-"});
    EXPECT_TRUE(metin.contains("ALACAK YAŞLANDIRMA RAPORU"));
    EXPECT_TRUE(metin.contains("Akın Yapı"));
    EXPECT_TRUE(metin.contains("Eski Müşteri"));
    EXPECT_TRUE(metin.contains("TOPLAM"));
    EXPECT_TRUE(metin.contains("4.841,05")) << metin.toStdString();

    QTest::mouseClick(s.yon->dugmesi("borc"), Qt::LeftButton);
    QTest::mouseClick(s.pdf_b, Qt::LeftButton);
    const QString borc = klasor + "/Yaslandirma borc 20250320.pdf";
    EXPECT_TRUE(yardim::calistir("pdftotext", {borc, "-"}).contains("BORÇ YAŞLANDIRMA RAPORU"));

    // A file that cannot be replaced: the error box, nothing opened.
    QFile::remove(borc);
    QDir().mkpath(borc + "/kilit");
    QTest::mouseClick(s.pdf_b, Qt::LeftButton);
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin, "PDF yazılamadı; dosya açık olabilir.");
    EXPECT_EQ(kanca.acilanlar.size(), 2);
}

TEST_F(RaporTest, BusyYearSumsTheInvoicesOffTheScreenOnceForEveryInvoiceReport) {
    RaporlarSayfasi& s = sayfa();
    yardim::ozel_donem(s.donem, "2025-01-01", "2025-03-31");
    QList<QList<QStringList>> beklenen;
    for (const char* k : {"kdv", "cari_satis", "urun_satis"}) {
        s.filtre(k);
        beklenen << yardim::hucreler(qobject_cast<ortak::Tablo*>(s.yigin->currentWidget()));
    }
    // Every file counts as busy while this runs.
    struct Esik {
        qint64 eski = ortak::Isci::esik;
        ~Esik() { ortak::Isci::esik = eski; }
    } esik;
    ortak::Isci::esik = 0;
    // A write that touches none of the invoices: the kept summary answers at once.
    s.filtre("kur_farki");
    v->ayar_yaz("son_bakis", "1");
    odeme::kaydet(*v, {{"yon", "tahsilat"}, {"cari_id", beta}, {"tarih", "2025-03-07"},
                       {"tutar", "5"}, {"sekil", "nakit"}});
    s.filtre("kdv");
    EXPECT_FALSE(s.isci->bekliyor());
    EXPECT_EQ(yardim::hucreler(s.t_kdv), beklenen[0]);
    // A write to the invoices (one that moves no figure): the VAT summary reads the date it
    // staled on a worker; the table says so meanwhile. Then shown again at once.
    const QString ayni_tarih =
        QStringLiteral("UPDATE fatura SET tarih=tarih WHERE id=(SELECT MIN(id) FROM fatura)");
    s.filtre("kur_farki");
    v->yaz(ayni_tarih);
    s.filtre("kdv");
    EXPECT_TRUE(s.isci->bekliyor());
    EXPECT_EQ(s.ozet->text(), "Hesaplanıyor…");
    EXPECT_EQ(s.t_kdv->model()->rowCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.isci->bekliyor(); }, 20000));
    EXPECT_EQ(yardim::hucreler(s.t_kdv), beklenen[0]);
    s.filtre("kur_farki");
    s.filtre("kdv");
    EXPECT_FALSE(s.isci->bekliyor());
    EXPECT_EQ(yardim::hucreler(s.t_kdv), beklenen[0]);
    // The invoices are summed up again, on a worker, for the first of the other invoice
    // reports; kept for the window's connection, the next answers at once.
    s.filtre("cari_satis");
    EXPECT_TRUE(s.isci->bekliyor());
    EXPECT_EQ(s.ozet->text(), "Hesaplanıyor…");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.isci->bekliyor(); }, 20000));
    EXPECT_EQ(yardim::hucreler(s.t_cari), beklenen[1]);
    s.filtre("urun_satis");
    EXPECT_FALSE(s.isci->bekliyor());
    EXPECT_EQ(yardim::hucreler(s.t_urun), beklenen[2]);
    // A write to the invoices while the worker reads: its summary is shown but not kept.
    v->yaz(ayni_tarih);
    s.filtre("kdv");
    ASSERT_TRUE(s.isci->bekliyor());
    v->yaz(ayni_tarih);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.isci->bekliyor(); }, 20000));
    EXPECT_EQ(yardim::hucreler(s.t_kdv), beklenen[0]);
    s.filtre("kur_farki");
    s.filtre("kdv");
    EXPECT_TRUE(s.isci->bekliyor());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.isci->bekliyor(); }, 20000));
    EXPECT_EQ(yardim::hucreler(s.t_kdv), beklenen[0]);
    s.filtre("cari_satis");
    EXPECT_TRUE(s.isci->bekliyor());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.isci->bekliyor(); }, 20000));
    EXPECT_EQ(yardim::hucreler(s.t_cari), beklenen[1]);
}

// An invoice report read again on a worker still fills its table's width: the name
// column takes what the others leave, as when it was first shown.
TEST_F(RaporTest, AnInvoiceReportReadOnAWorkerFillsItsWidth) {
    RaporlarSayfasi& s = sayfa();
    w->resize(1366, 768);
    w->show();
    w->git(QStringLiteral("raporlar"));
    yardim::ozel_donem(s.donem, "2025-01-01", "2025-03-31");
    const auto dolu = [&](ortak::Tablo* t) {
        QCoreApplication::processEvents();
        QHeaderView* h = t->horizontalHeader();
        const int son = h->count() - 1;
        return h->sectionViewportPosition(son) + h->sectionSize(son) - t->viewport()->width();
    };
    struct Esik {
        qint64 eski = ortak::Isci::esik;
        ~Esik() { ortak::Isci::esik = eski; }
    } esik;
    for (const char* k : {"kdv", "cari_satis", "urun_satis"}) {
        s.filtre(k);
        auto* t = qobject_cast<ortak::Tablo*>(s.yigin->currentWidget());
        ASSERT_GT(t->model()->rowCount(), 0) << k;
        EXPECT_EQ(dolu(t), 0) << k;
        ortak::Isci::esik = 0;
        s.filtre("kur_farki");
        v->yaz("UPDATE fatura SET tarih=tarih WHERE id=(SELECT MIN(id) FROM fatura)");
        s.filtre(k);
        ASSERT_TRUE(s.isci->bekliyor()) << k;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !s.isci->bekliyor(); }, 20000));
        EXPECT_GT(t->model()->rowCount(), 0) << k;
        EXPECT_EQ(dolu(t), 0) << k;
        // Shown again from the kept summary.
        s.filtre("kur_farki");
        s.filtre(k);
        EXPECT_FALSE(s.isci->bekliyor());
        EXPECT_EQ(dolu(t), 0) << k;
        // The name column fitted to its cells alone, as the table's own fitting does.
        t->setColumnWidth(0, 60);
        EXPECT_EQ(dolu(t), 0) << k;
        ortak::Isci::esik = esik.eski;
    }
}
