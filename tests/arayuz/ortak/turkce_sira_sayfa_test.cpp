// Page tables list names in Turkish alphabetical order, a header click sorts them the same
// way, and every search box takes "%", "_" and "\" literally.
#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include "arayuz/ana/ana_ortak.h"
#include "arayuz/cariler/cariler.h"
#include "arayuz/faturalar/faturalar.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tahsilat/tahsilat_sayfasi.h"
#include "arayuz/urunler/urunler_sayfasi.h"
#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/urun.h"

namespace {

using ana_test::AnaTest;

// Together with the four names in OZEL these give the 16 rows the tests wait for. The list is
// deliberately out of order and mixes dotted and dotless i, accented letters and lower case, so
// neither insertion order nor a plain code point sort yields the expected result.
const QStringList ADLAR = {"Çağlar", "Cem", "İnci",   "Irmak", "Şimşek", "Sena",
                           "Öztürk", "Oya", "Zeynep", "çiçek", "ışık",   "ahmet"};
const QStringList SIRALI = {"ahmet", "Cem", "Çağlar", "çiçek", "Irmak",  "ışık",
                            "İnci",  "Oya", "Öztürk", "Sena",  "Şimşek", "Zeynep"};
// Titles with the LIKE special characters, and one that a wildcard "_" would match.
const QStringList OZEL = {"Yüzde %50 Ltd", "Alt_Çizgi Ltd", "Ters\\Bölü AŞ", "AB1 Ticaret"};

// Reads one field from the rows in the order satirlar() gives them, so comparing the result checks
// content and order at once.
QStringList sutun(const ortak::Tablo* t, const char* alan) {
    QStringList l;
    for (const Kayit& r : t->satirlar()) l << r.metin(QString::fromLatin1(alan));
    return l;
}

// Returns -1 when no header has this text; callers assert on that before clicking.
int kolon(const ortak::Tablo* t, const QString& baslik) {
    for (int c = 0; c < t->model()->columnCount(); ++c)
        if (t->model()->headerData(c, Qt::Horizontal).toString() == baslik) return c;
    return -1;
}

// Sends a real mouse click to the middle of the section, so sorting goes through the header's own
// input handling. The position is in viewport coordinates, which is why the viewport receives the
// event.
void baslik_tikla(ortak::Tablo* t, int sutun) {
    QHeaderView* h = t->horizontalHeader();
    const int x = h->sectionViewportPosition(sutun) + h->sectionSize(sutun) / 2;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
}

// Takes the list by value, so the caller's expected order stays intact for later checks.
QStringList tersi(QStringList l) {
    std::reverse(l.begin(), l.end());
    return l;
}

// Fills the data before opening the window, so pages are created with every row already stored.
class TurkceSayfa : public AnaTest {
  protected:
    void SetUp() override {
        AnaTest::SetUp();
        bugun = QDate::currentDate().toString(Qt::ISODate);
        for (const QString& ad : ADLAR + OZEL) {
            const qint64 cid = cari::ekle(*v, Kayit{{"unvan", ad}, {"tur", "musteri"}});
            urun::ekle(*v, Kayit{{"ad", ad}});
            // Only the OZEL accounts get an invoice and a payment, which is why those two pages
            // show 4 rows and not 16.
            if (!OZEL.contains(ad)) continue;
            fatura::kaydet(
                *v, Kayit{{"yon", "satis"}, {"cari_id", cid}, {"tarih", bugun}},
                {Kayit{{"ad", "Kalem"}, {"miktar", "1"}, {"fiyat", "10"}, {"kdv_oran", 20}}},
                "kesildi");
            odeme::kaydet(
                *v, Kayit{{"yon", "tahsilat"}, {"tarih", bugun}, {"cari_id", cid}, {"tutar", "5"}});
        }
        pencere([](const QString& k, AnaPencere* a) -> Sayfa* {
            if (k == u"cariler") return new CarilerSayfasi(a);
            if (k == u"urunler") return new UrunlerSayfasi(a);
            if (k == u"faturalar") return new FaturalarSayfasi(a);
            if (k == u"tahsilat") return new TahsilatSayfasi(a);
            return ana_test::deneme_sayfasi(k, a);
        });
    }

    // Types `metin` into `ara` and waits until `tablo` lists `beklenen` under `alan`.
    void ara_bekle(QLineEdit* ara, ortak::Tablo* tablo, const char* alan, const QString& metin,
                   const QStringList& beklenen) {
        ara->setText(metin);
        // Polls for up to 3 seconds for an exact match. A failure is recorded without stopping the
        // test, and the message shows the rows present at that point.
        EXPECT_TRUE(bekle([&] { return sutun(tablo, alan) == beklenen; }, 3000))
            << metin.toStdString() << " → " << sutun(tablo, alan).join(u',').toStdString();
    }

    // The special searches every box must take literally.
    void ozel_aramalar(QLineEdit* ara, ortak::Tablo* tablo, const char* alan) {
        // Each expected list differs from the one before it, so rows left over from the previous
        // search cannot satisfy the wait. Taken as a wildcard, "%" would match every name.
        ara_bekle(ara, tablo, alan, "%", {"Yüzde %50 Ltd"});
        ara_bekle(ara, tablo, alan, "_", {"Alt_Çizgi Ltd"});
        ara_bekle(ara, tablo, alan, "\\", {"Ters\\Bölü AŞ"});
        // As a wildcard pattern "A_1" would match "AB1 Ticaret"; read literally it matches
        // nothing. The next search finds that same row by "ab1", which proves the row exists and
        // that case is ignored.
        ara_bekle(ara, tablo, alan, "A_1", {});
        ara_bekle(ara, tablo, alan, "ab1", {"AB1 Ticaret"});
    }

    QString bugun;
};

}  // namespace

TEST_F(TurkceSayfa, AccountsPageOrdersAndSearches) {
    w->git(QStringLiteral("cariler"));
    auto* s = sayfa<CarilerSayfasi>(QStringLiteral("cariler"));
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(bekle([&] { return sutun(s->tablo, "unvan").size() == 16; }));
    QStringList hepsi = ADLAR + OZEL;
    // The expected order comes from the same kind of comparison the pages are meant to follow, so
    // the check on the first three names below pins it to a handwritten result: b, h, l after the
    // initial a, whatever the case.
    std::stable_sort(hepsi.begin(), hepsi.end(), veri::tr_once);
    EXPECT_EQ(sutun(s->tablo, "unvan"), hepsi);
    EXPECT_EQ(hepsi.mid(0, 3), (QStringList{"AB1 Ticaret", "ahmet", "Alt_Çizgi Ltd"}));

    const int c = kolon(s->tablo, QStringLiteral("Ünvan"));
    ASSERT_GE(c, 0);
    baslik_tikla(s->tablo, c);
    // Read straight after the click with no wait, so the sort has to finish while the click is
    // handled. The first click gives ascending order, the second its exact reverse, which works
    // because no two names are equal.
    EXPECT_EQ(sutun(s->tablo, "unvan"), hepsi);
    baslik_tikla(s->tablo, c);
    EXPECT_EQ(sutun(s->tablo, "unvan"), tersi(hepsi));
    baslik_tikla(s->tablo, c);

    ozel_aramalar(s->ara, s->tablo, "unvan");
}

TEST_F(TurkceSayfa, ProductsPageOrdersAndSearches) {
    w->git(QStringLiteral("urunler"));
    auto* s = sayfa<UrunlerSayfasi>(QStringLiteral("urunler"));
    ASSERT_NE(s, nullptr);
    s->ara->setText(QStringLiteral(" "));  // blanks: every product
    ASSERT_TRUE(bekle([&] { return sutun(s->tablo, "ad").size() == 16; }));
    QStringList hepsi = ADLAR + OZEL;
    std::stable_sort(hepsi.begin(), hepsi.end(), veri::tr_once);
    EXPECT_EQ(sutun(s->tablo, "ad"), hepsi);

    const int c = kolon(s->tablo, QStringLiteral("Ad"));
    ASSERT_GE(c, 0);
    // Two clicks reach descending order; the ascending state between them is not checked here.
    baslik_tikla(s->tablo, c);
    baslik_tikla(s->tablo, c);
    EXPECT_EQ(sutun(s->tablo, "ad"), tersi(hepsi));

    ozel_aramalar(s->ara, s->tablo, "ad");
}

TEST_F(TurkceSayfa, InvoiceAndPaymentSearchesTakeTextLiterally) {
    w->git(QStringLiteral("faturalar"));
    auto* f = sayfa<FaturalarSayfasi>(QStringLiteral("faturalar"));
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(bekle([&] { return sutun(f->tablo, "unvan").size() == 4; }));
    ozel_aramalar(f->ara, f->tablo, "unvan");

    // Same window, second page: the payment rows carry the account title under the same field, so
    // the same searches apply.
    w->git(QStringLiteral("tahsilat"));
    auto* t = sayfa<TahsilatSayfasi>(QStringLiteral("tahsilat"));
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(bekle([&] { return sutun(t->tablo, "unvan").size() == 4; }));
    ozel_aramalar(t->ara, t->tablo, "unvan");
}

TEST_F(TurkceSayfa, AccountPickerListsTheTurkishWay) {
    ortak::CariSecici p(*v);
    QStringList l;
    // Entry 0 is skipped because it is not one of the accounts; the rest must be exactly the 16
    // names in order.
    for (int i = 1; i < p.count(); ++i) l << p.itemText(i);
    QStringList hepsi = ADLAR + OZEL;
    std::stable_sort(hepsi.begin(), hepsi.end(), veri::tr_once);
    EXPECT_EQ(l, hepsi);
}
