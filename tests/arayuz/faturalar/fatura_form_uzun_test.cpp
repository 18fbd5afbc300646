// Invoice form with a long stored invoice: rows get their editors as they come into view,
// and until then the form reads, totals, saves, watches for changes and moves through
// them as if every row had its editors.
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

#include "fatura_form_ortak.h"

using namespace fatura_form_test;
namespace F = fatura;

namespace {

constexpr int KALEM = 60;

class FaturaUzun : public FaturaFormTest {
  protected:
    // Lines of every kind the form keeps: product links and their codes, notes, prices
    // with more places than shown, discounts as rates and as amounts, a rate no longer
    // offered, an older withholding, units of their own.
    Kayitlar kalemler() const {
        Kayitlar l;
        for (int i = 0; i < KALEM; ++i) {
            Kayit s{{"ad", QStringLiteral("Kalem %1").arg(i)},
                    {"miktar", QStringLiteral("%1.5").arg(1 + i % 4)},
                    {"fiyat", QStringLiteral("%1.%2").arg(10 + i).arg(1000 + i * 37)},
                    {"kdv_oran", QList<int>{20, 10, 1, 0, 18}[i % 5]}};
            if (i % 3 == 0) s["iskonto_oran"] = QStringLiteral("%1.3456").arg(i % 20);
            if (i % 7 == 1) s["iskonto_tutar"] = QStringLiteral("1.23");
            if (i % 11 == 2) s["birim"] = QStringLiteral("Koli");
            if (i % 4 == 3) s["aciklama"] = QStringLiteral("Not %1").arg(i);
            if (i % 10 == 5) {
                s["ad"] = QStringLiteral("Vida 4x40");
                s["urun_id"] = vida;
                s["kod"] = QStringLiteral("VD40");
            }
            if (i == 13) {
                s["tevkifat_kod"] = QStringLiteral("601");
                s["tevkifat_oran"] = QStringLiteral("7/10");
            }
            l << s;
        }
        return l;
    }
    qint64 uzun(const QString& durum = QStringLiteral("taslak"), const QString& para = "TRY") {
        Kayit f{{"yon", "satis"}, {"cari_id", musteri}, {"tarih", bugun()}, {"para", para}};
        if (para != u"TRY") f["kur"] = QStringLiteral("34.5678");
        return F::kaydet(*v, f, kalemler(), durum);
    }
    static bool kurulu(const FaturaForm& f, int r) { return f.tablo->cellWidget(r, K_AD); }
    // Rows in view without editors once the posted work is done.
    static int eksik(FaturaForm& f) {
        QCoreApplication::processEvents();
        int n = 0;
        const int ilk = f.tablo->rowAt(0);
        int son = f.tablo->rowAt(f.tablo->viewport()->height() - 1);
        if (son < 0) son = f.tablo->rowCount() - 1;
        for (int r = ilk; r >= 0 && r <= son; ++r) n += !kurulu(f, r);
        return n;
    }
};

// Strictly equal record lists: names, types and values.
void ayni_kayitlar(const Kayitlar& a, const Kayitlar& b) {
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].keys(), b[i].keys()) << i;
        for (int j = 0; j < a[i].size(); ++j) {
            EXPECT_EQ(a[i].at(j).metaType(), b[i].at(j).metaType()) << i << " " << j;
            EXPECT_EQ(a[i].at(j), b[i].at(j)) << i << " " << a[i].ad(j).toStdString();
        }
    }
}

TEST_F(FaturaUzun, RowsOutOfViewReadAndTotalAsBuiltRows) {
    for (const char* pb : {"TRY", "USD"}) {
        SCOPED_TRACE(pb);
        const qint64 fid = uzun(QStringLiteral("taslak"), QString::fromLatin1(pb));
        auto f = ac(QStringLiteral("satis"), fid);
        ASSERT_EQ(f->tablo->rowCount(), KALEM + 1);
        // The rows in view have their editors, the last ones not yet.
        EXPECT_EQ(eksik(*f), 0);
        EXPECT_TRUE(kurulu(*f, 0));
        EXPECT_FALSE(kurulu(*f, KALEM / 2));
        EXPECT_TRUE(kurulu(*f, KALEM));  // the empty row to type into
        const Kayitlar once = f->_satir_verisi();
        const auto toplam_once = toplamlar(*f);
        const QString yazi_once = yaziyla(*f);

        // The same form with every row built reads the same records and totals.
        const auto s = f->_satirlar();
        ASSERT_EQ(s.size(), KALEM + 1);
        ayni_kayitlar(f->_satir_verisi(), once);
        EXPECT_EQ(toplamlar(*f), toplam_once);
        EXPECT_EQ(yaziyla(*f), yazi_once);
        EXPECT_EQ(s[13].ad->toolTip().contains("tevkifat 601"), true);
        EXPECT_EQ(s[2].birim->currentText(), "Koli");
        EXPECT_EQ(s[4].kdv->currentText(), "%18");

        // And the core's totals of the stored lines.
        const F::Hesap h = F::hesapla(F::satirlar(*v, fid));
        EXPECT_EQ(toplamlar(*f)["Genel toplam"], ortak::para_tr(h.odenecek, QString::fromLatin1(pb)));
        const QStringList t = tutarlar(*f);
        for (int i = 0; i < KALEM; ++i)
            EXPECT_EQ(t[i], ortak::para_tr(h.satirlar[i].tam("tutar"), QString::fromLatin1(pb))) << i;

        // Saved untouched, the stored lines stay as they were.
        const Kayitlar kayitli = F::satirlar(*v, fid);
        auto g = ac(QStringLiteral("satis"), fid);
        QTest::mouseClick(g->taslak_b, Qt::LeftButton);
        ASSERT_EQ(g->result(), QDialog::Accepted);
        const Kayitlar sonra = F::satirlar(*v, fid);
        ASSERT_EQ(sonra.size(), KALEM);
        for (int i = 0; i < KALEM; ++i)
            for (const char* k : {"ad", "urun_id", "kod", "aciklama", "miktar", "birim", "fiyat",
                                  "iskonto_oran", "iskonto", "tutar", "kdv_oran", "kdv",
                                  "tevkifat_kod", "tevkifat_oran"})
                EXPECT_EQ(sonra[i].metin(k), kayitli[i].metin(k)) << i << " " << k;
    }
}

TEST_F(FaturaUzun, ScrollingBuildsRowsAndIsNoChange) {
    const qint64 fid = uzun();
    auto f = ac(QStringLiteral("satis"), fid);
    EXPECT_FALSE(f->degisiklik_var());
    QScrollBar* kaydir = f->tablo->verticalScrollBar();
    ASSERT_GT(kaydir->maximum(), 0);
    for (int d : {kaydir->maximum() / 2, kaydir->maximum(), 0}) {
        kaydir->setValue(d);
        EXPECT_EQ(eksik(*f), 0) << d;
    }
    EXPECT_TRUE(kurulu(*f, KALEM - 1));
    // Built rows and their amounts are what the program wrote: leaving asks nothing.
    EXPECT_FALSE(f->degisiklik_var());
    EXPECT_FALSE(f->_satirlar()[KALEM - 1].tutar->text().isEmpty());
    EXPECT_FALSE(f->degisiklik_var());

    // A figure typed in a row built by scrolling is a change, and so is taking a row away.
    auto g = ac(QStringLiteral("satis"), fid);
    g->tablo->verticalScrollBar()->setValue(g->tablo->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    ASSERT_TRUE(kurulu(*g, KALEM - 2));
    g->_odakla(g->_satir(KALEM - 2).miktar);
    yaz(QStringLiteral("7"));
    EXPECT_TRUE(g->degisiklik_var());
    EXPECT_EQ(g->_satir_verisi()[KALEM - 2].metin("miktar"), "7");

    auto h = ac(QStringLiteral("satis"), fid);
    QTest::mouseClick(qobject_cast<QToolButton*>(h->tablo->cellWidget(0, K_SIL)),
                      Qt::LeftButton);
    // The row that moved into view has its editors.
    EXPECT_EQ(eksik(*h), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the removed editors
    EXPECT_TRUE(h->degisiklik_var());
    EXPECT_EQ(h->_satir_verisi().size(), KALEM - 1);
    EXPECT_EQ(h->_satir_verisi().first().metin("ad"), "Kalem 1");
}

TEST_F(FaturaUzun, KeyboardReachesRowsOutOfViewInOrder) {
    const qint64 fid = uzun();
    auto f = ac(QStringLiteral("satis"), fid);
    // From the last row in view on through the rows below it, row by row.
    int r = f->tablo->rowAt(f->tablo->viewport()->height() - 1);
    ASSERT_GT(r, 0);
    ASSERT_LT(r + 4, KALEM);
    f->_odakla(f->_satir(r).kdv);
    for (int i = 0; i < 4; ++i) {
        tus(Qt::Key_Tab);
        ++r;
        ASSERT_EQ(f->_konum(odak()), (std::pair{r, 0})) << i;
        EXPECT_EQ(odak(), f->tablo->cellWidget(r, K_AD));
        EXPECT_EQ(qobject_cast<QLineEdit*>(odak())->text(), kalemler()[r].metin("ad"));
        for (int k = 0; k < 5; ++k) tus(Qt::Key_Tab);
        ASSERT_EQ(f->_konum(odak()), (std::pair{r, 5})) << i;
    }
    // Back again with Shift+Tab, into the row above.
    for (int k = 0; k < 6; ++k) tus(Qt::Key_Backtab);
    EXPECT_EQ(f->_konum(odak()), (std::pair{r - 1, 5}));

    // Rows built out of turn (the bottom first, then the middle) keep the window's Tab
    // order from the header down through the rows.
    f->tablo->verticalScrollBar()->setValue(f->tablo->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    f->_satir(KALEM / 2 + 3);
    f->_satir(KALEM / 2);
    QList<int> sira;
    for (QWidget* w = f->siparis->nextInFocusChain(); w != f->siparis; w = w->nextInFocusChain())
        if (const auto k = f->_konum(w); k && w == f->_satir(k->first).durak(k->second))
            sira << k->first * 10 + k->second;
    ASSERT_FALSE(sira.isEmpty());
    EXPECT_TRUE(std::is_sorted(sira.begin(), sira.end()));
    EXPECT_EQ(sira.first(), 0);
    EXPECT_EQ(sira.last(), KALEM * 10 + 5);
}

TEST_F(FaturaUzun, CheckNamesTheLineAndACopyReadsAsTheOriginal) {
    const qint64 fid = uzun();
    auto f = ac(QStringLiteral("satis"), fid);
    f->tablo->verticalScrollBar()->setValue(f->tablo->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    const int r = KALEM - 3;
    ASSERT_TRUE(kurulu(*f, r));
    f->tablo->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    f->_satir(r).fiyat->setText(QStringLiteral("12,,5"));
    kanca.kutular.clear();
    QTest::mouseClick(f->taslak_b, Qt::LeftButton);
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_TRUE(kanca.kutular[0].metin.startsWith(QString::number(r + 1) +
                                                  QStringLiteral(". kalem, Birim fiyat: ")))
        << kanca.kutular[0].metin.toStdString();
    EXPECT_EQ(odak(), f->_satir(r).fiyat);
    EXPECT_TRUE(f->isVisible());

    // A copy opens with the same lines, rows out of view included.
    auto kopya = F::kopyala(*v, fid);
    const Kayitlar beklenen = [&] {
        FaturaForm tam(*v, QStringLiteral("satis"), std::nullopt, std::nullopt, nullptr, kopya);
        tam._satirlar();
        return tam._satir_verisi();
    }();
    auto k = ac(QStringLiteral("satis"), std::nullopt, std::nullopt, nullptr, kopya);
    EXPECT_FALSE(kurulu(*k, KALEM / 2));
    ayni_kayitlar(k->_satir_verisi(), beklenen);
    EXPECT_TRUE(k->no->text().isEmpty());
}

TEST_F(FaturaUzun, AmountsAndTotalsFollowEveryKindOfEdit) {
    auto f = ac(QStringLiteral("satis"), uzun());
    f->_satirlar();
    // The row amounts and the card against the core's calculation of the form's records.
    const auto kontrol = [&](const char* ne) {
        SCOPED_TRACE(ne);
        const F::Hesap h = F::hesapla(f->_satir_verisi());
        QStringList beklenen;
        int j = 0;
        for (const auto& s : f->_satirlar())
            beklenen << (s.ad->text().trimmed().isEmpty()
                             ? QString()
                             : ortak::para_tr(h.satirlar[j++].tam("tutar")));
        EXPECT_EQ(tutarlar(*f), beklenen);
        const auto t = toplamlar(*f);
        EXPECT_EQ(t["Genel toplam"], ortak::para_tr(h.odenecek));
        EXPECT_EQ(t["KDV matrahı"], ortak::para_tr(h.matrah));
        EXPECT_EQ(yaziyla(*f), para::yaziyla(h.odenecek, QStringLiteral("TRY")));
    };
    kontrol("opened");
    f->_odakla(f->_satir(3).miktar);
    yaz(QStringLiteral("17"));
    kontrol("a quantity typed");
    tus(Qt::Key_Backspace);
    kontrol("a key taken back");
    // A discount stored as an amount goes once the line is edited.
    f->_odakla(f->_satir(1).fiyat);
    yaz(QStringLiteral("99,99"));
    kontrol("the price of a line with a discount amount");
    // A product picked: its link, unit, price and rate.
    auto s = f->_satir(7);
    s.ad->setText(QStringLiteral("Vida 4x40"));
    f->_urun_secildi(s.ad, QStringLiteral("Vida 4x40"));
    EXPECT_EQ(f->_satir_verisi()[7].deger("urun_id").toLongLong(), vida);
    kontrol("a product picked");
    // A product's name typed, then picked from the list: the pick stores the link alone.
    s = f->_satir(9);
    s.ad->setText(QStringLiteral("Vida 4x40"));
    f->_hesapla();
    EXPECT_TRUE(f->_satir_verisi()[9].deger("urun_id").isNull());
    f->_urun_secildi(s.ad, QStringLiteral("Vida 4x40"));
    EXPECT_EQ(f->_satir_verisi()[9].deger("urun_id").toLongLong(), vida);
    kontrol("a product picked after its name");
    f->_satir(10).birim->setCurrentText(QStringLiteral("Kg"));
    f->_satir(12).kdv->setCurrentIndex(2);
    kontrol("a unit and a rate");
    QTest::mouseClick(qobject_cast<QToolButton*>(f->tablo->cellWidget(20, K_SIL)),
                      Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    kontrol("a row removed");
    f->_odakla(f->_satirlar().last().ad);
    kalem(QStringLiteral("Montaj"), QStringLiteral("2"), QStringLiteral("150"));
    kontrol("a line added");
    f->_satir(0).ad->clear();
    kontrol("a name emptied");
}

}  // namespace
