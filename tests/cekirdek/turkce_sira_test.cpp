// Names in Turkish alphabetical order in every core list; search text taken literally.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unicode/ucol.h>

#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <memory>

#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/rapor.h"
#include "cekirdek/turkce_sira_ic.h"
#include "cekirdek/urun.h"
#include "cekirdek/veri.h"
#include "yardim/veri_dosyasi.h"
#include "yardim/yardim.h"

namespace {

// The names as typed, and the same names in Turkish alphabetical order.
const QStringList ADLAR = {"Çağlar", "Cem", "İnci",   "Irmak",  "Şimşek",      "Sena",
                           "Öztürk", "Oya", "Zeynep", "çiçek",  "ışık",        "ahmet",
                           "Ümit",   "Gül", "Ğıda",   "Tezgâh", "Çelik Profil"};
// Case does not count, so "ahmet" comes first. Ç is a letter after C, so "Cem" goes before
// "Çağlar" although e follows a. Dotless ı comes before dotted i: "Irmak", "ışık", "İnci".
const QStringList SIRALI = {"ahmet", "Cem",    "Çağlar", "Çelik Profil", "çiçek", "Gül",
                            "Ğıda",  "Irmak",  "ışık",   "İnci",         "Oya",   "Öztürk",
                            "Sena",  "Şimşek", "Tezgâh", "Ümit",         "Zeynep"};

// Keeps the order of the rows, so comparing with an expected list checks the order as well as the
// content.
QStringList sutun(const Kayitlar& l, const char* ad) {
    QStringList r;
    for (const Kayit& k : l) r << k.metin(QString::fromLatin1(ad));
    return r;
}

class TurkceSira : public yardim::VeriDosyasi {
  protected:
    TurkceSira() : VeriDosyasi("sira.kovd") {}
};

}  // namespace

TEST(TurkceKarsilastirma, AlphabetCaseAndDottedI) {
    QStringList l = ADLAR;
    // No two of these names compare equal, so the result does not depend on the order they were
    // typed in.
    std::stable_sort(l.begin(), l.end(), veri::tr_once);
    EXPECT_EQ(l, SIRALI);

    struct Durum {
        const char* a;
        const char* b;
        int isaret;
    };
    const Durum durumlar[] = {
        {"c", "ç", -1},        {"ç", "d", -1},      {"g", "ğ", -1},        {"ğ", "h", -1},
        {"h", "ı", -1},        {"ı", "i", -1},      {"i", "j", -1},        {"o", "ö", -1},
        {"ö", "p", -1},        {"s", "ş", -1},      {"ş", "t", -1},        {"u", "ü", -1},
        {"ü", "v", -1},        {"y", "z", -1},      {"z", "Ç", 1},         {"Ali", "ali", 0},
        {"ÇİÇEK", "çiçek", 0}, {"IŞIK", "ışık", 0}, {"I", "i", -1},        {"İ", "ı", 1},
        {"Irmak", "İnci", -1}, {"", "a", -1},       {"Cem", "Çağlar", -1},
    };
    for (const Durum& d : durumlar) {
        const int r = veri::tr_karsilastir(QString::fromUtf8(d.a), QString::fromUtf8(d.b));
        // Only the sign of the comparison has a meaning, so any positive result becomes 1 and any
        // negative one -1 before it is compared.
        EXPECT_EQ((r > 0) - (r < 0), d.isaret) << d.a << " / " << d.b;
    }
}

TEST(TurkceKarsilastirma, LikePatternEscapesItsSpecialCharacters) {
    EXPECT_EQ(veri::like_kacir("a%b_c\\d"), "a\\%b\\_c\\\\d");
    // The text is trimmed, lowered the Turkish way, escaped and then wrapped: "İNCİ_1" becomes
    // "inci_1", then "inci\_1". The wrapping comes last, or its own percent signs would be
    // escaped.
    EXPECT_EQ(veri::ara_deseni("  İNCİ_1 "), "%inci\\_1%");
    // Blank text leaves only the two wildcards, which match every name.
    EXPECT_EQ(veri::ara_deseni("   "), "%%");
}

TEST_F(TurkceSira, CoreListsOrderNamesTheTurkishWay) {
    // Each account owes 100 TL from an opening row and buys one product named like it.
    for (const QString& ad : ADLAR) {
        // The name also serves as the group, so the group list can be held against the same order.
        // All balances are equal, so an amount cannot decide the order of the ageing list.
        cari::ekle(*v, Kayit{{"unvan", ad}, {"grup", ad}}, 10000, 0, "2024-01-01");
        urun::ekle(*v, Kayit{{"ad", ad}});
        odeme::hesap_ekle(*v, Kayit{{"ad", ad}, {"tur", "banka"}});
    }
    yeniden_ac();  // a fresh connection carries the collation too

    EXPECT_EQ(sutun(cari::liste(*v), "unvan"), SIRALI);
    EXPECT_EQ(sutun(urun::liste(*v), "ad"), SIRALI);
    EXPECT_EQ(cari::gruplar(*v), SIRALI);
    QStringList yas;
    for (const cari::YasSatiri& y : cari::yaslandirma(*v, "alacak", "2024-06-01")) yas << y.unvan;
    EXPECT_EQ(yas, SIRALI);
    QStringList bankalar;
    // Accounts of other kinds that the file may hold are left out, so only the ones made above are
    // compared.
    for (const Kayit& h : odeme::hesaplar(*v))
        if (h.metin("tur") == "banka") bankalar << h.metin("ad");
    EXPECT_EQ(bankalar, SIRALI);

    // The engine's collation and the C++ comparison agree.
    QStringList sql;
    for (const Kayit& r : v->q("SELECT unvan FROM cari ORDER BY unvan COLLATE TURKCE, id"))
        sql << r.at(0).toString();
    EXPECT_EQ(sql, SIRALI);
}

TEST_F(TurkceSira, SalesReportsBreakTiesByName) {
    QList<qint64> idler;
    for (const QString& ad : ADLAR)
        idler << cari::ekle(*v, Kayit{{"unvan", ad}, {"tur", "musteri"}});
    // The lists are parallel: account i and its single line both carry name i. Every invoice has
    // the same quantity, price and tax, so the totals tie and only the name can order the reports.
    for (int i = 0; i < ADLAR.size(); ++i)
        fatura::kaydet(
            *v, Kayit{{"yon", "satis"}, {"cari_id", idler[i]}, {"tarih", "2024-03-01"}},
            {Kayit{{"ad", ADLAR[i]}, {"miktar", "1"}, {"fiyat", "50"}, {"kdv_oran", 20}}},
            "kesildi");
    EXPECT_EQ(sutun(rapor::cari_satis(*v, "2024-01-01", "2024-12-31"), "unvan"), SIRALI);
    EXPECT_EQ(sutun(rapor::urun_satis(*v, "2024-01-01", "2024-12-31"), "ad"), SIRALI);
}

TEST_F(TurkceSira, SearchTextIsTakenLiterally) {
    const qint64 yuzde = cari::ekle(*v, Kayit{{"unvan", "Yüzde %50 İndirim"}, {"tur", "musteri"}});
    const qint64 alt = cari::ekle(*v, Kayit{{"unvan", "Alt_Çizgi Ltd"}, {"tur", "musteri"}});
    const qint64 ters = cari::ekle(*v, Kayit{{"unvan", "Ters\\Bölü AŞ"}, {"tur", "musteri"}});
    const qint64 duz = cari::ekle(*v, Kayit{{"unvan", "AB1 Ticaret"}, {"tur", "musteri"}});
    urun::ekle(*v, Kayit{{"ad", "Yüzde %50 İndirim"}});
    urun::ekle(*v, Kayit{{"ad", "Alt_Çizgi Ltd"}});
    urun::ekle(*v, Kayit{{"ad", "Ters\\Bölü AŞ"}});
    urun::ekle(*v, Kayit{{"ad", "AB1 Ticaret"}});
    QHash<qint64, QString> adi{{yuzde, "Yüzde %50 İndirim"},
                               {alt, "Alt_Çizgi Ltd"},
                               {ters, "Ters\\Bölü AŞ"},
                               {duz, "AB1 Ticaret"}};
    // Each customer gets one invoice and one payment, so all four lists hold the name once. The
    // line's own name, "Kalem", contains none of the searched texts, so a hit can only come from
    // the customer.
    for (auto it = adi.begin(); it != adi.end(); ++it) {
        fatura::kaydet(*v, Kayit{{"yon", "satis"}, {"cari_id", it.key()}, {"tarih", "2024-03-01"}},
                       {Kayit{{"ad", "Kalem"}, {"miktar", "1"}, {"fiyat", "10"}, {"kdv_oran", 20}}},
                       "kesildi");
        odeme::kaydet(*v, Kayit{{"yon", "tahsilat"},
                                {"tarih", "2024-03-02"},
                                {"cari_id", it.key()},
                                {"tutar", "5"}});
    }

    struct Arama {
        const char* ara;
        QStringList beklenen;
    };
    // Taken as a wildcard, "%" would find all four names and "A_1" would find "AB1 Ticaret". As
    // plain text the first finds one, the second none, and neither does "%%", since no name has
    // two percent signs in a row.
    const Arama aramalar[] = {
        {"%", {"Yüzde %50 İndirim"}},
        {"%50", {"Yüzde %50 İndirim"}},
        {"_", {"Alt_Çizgi Ltd"}},
        {"t_ç", {"Alt_Çizgi Ltd"}},
        {"\\", {"Ters\\Bölü AŞ"}},
        {"s\\b", {"Ters\\Bölü AŞ"}},
        {"A_1", {}},  // not "AB1"
        {"%%", {}},
        {"ab1", {"AB1 Ticaret"}},
    };
    for (const Arama& a : aramalar) {
        const QString ara = QString::fromUtf8(a.ara);
        SCOPED_TRACE(a.ara);
        // The same text must give the same names in accounts, products, invoices and payments.
        // Each search finds at most one name, so the order of the rows plays no part.
        EXPECT_EQ(sutun(cari::liste(*v, ara), "unvan"), a.beklenen);
        EXPECT_EQ(sutun(urun::liste(*v, ara), "ad"), a.beklenen);
        EXPECT_EQ(sutun(fatura::liste(*v, {}, ara), "unvan"), a.beklenen);
        EXPECT_EQ(sutun(odeme::liste(*v, {}, ara), "unvan"), a.beklenen);
    }
}

TEST_F(TurkceSira, TheFileDoesNotDependOnTheCollation) {
    cari::ekle(*v, Kayit{{"unvan", "Şimşek"}});
    urun::ekle(*v, Kayit{{"ad", "Çekiç"}});
    cari::liste(*v);
    v->kapat();
    v.reset();

    // A connection without the collation (an older build) reads and writes every table.
    sqlite3* db = nullptr;
    // The collation is registered per connection, and this one does not have it. An index or
    // column that named it would make SQLite fail with an unknown collation.
    ASSERT_EQ(sqlite3_open_v2(yol.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    auto tek = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sql;
        QString r;
        // A single step is enough even for the UPDATE with RETURNING, because SQLite makes all its
        // changes before it hands out the first row.
        if (sqlite3_step(st) == SQLITE_ROW)
            r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return r;
    };
    EXPECT_EQ(tek("SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%TURKCE%'"), "0");
    EXPECT_EQ(tek("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(tek("SELECT unvan FROM cari WHERE unvan='Şimşek'"), "Şimşek");
    // Changing the name also rewrites any index on it, which needs that index's collation.
    EXPECT_EQ(tek("UPDATE urun SET ad='Keser' RETURNING ad"), "Keser");
    sqlite3_close(db);
}

namespace {

// The collation's comparison as ICU gives it, the quick path left out.
int icu_sirasi(const QByteArray& a, const QByteArray& b) {
    struct Sirala {
        UCollator* c = nullptr;
        Sirala() {
            UErrorCode d = U_ZERO_ERROR;
            c = ucol_open("tr", &d);
            // The secondary strength looks at letters and accents but not at case, which is why
            // "Ali" and "ali" tie.
            ucol_setStrength(c, UCOL_SECONDARY);
        }
        ~Sirala() { ucol_close(c); }
    };
    // Opened once at the first call and kept until the program ends; the tests below compare over
    // a million pairs, and opening a collator for each would take far too long.
    static const Sirala s;
    UErrorCode d = U_ZERO_ERROR;
    // The lengths are passed, so a zero byte inside a text is compared and does not end it.
    const int r = ucol_strcollUTF8(s.c, a.constData(), int(a.size()), b.constData(),
                                   int(b.size()), &d);
    EXPECT_TRUE(U_SUCCESS(d));
    return r;
}

// Whether the quick path gives no answer or the collator's, for `a` against `b`; how
// many it answered is counted in `yanit`.
::testing::AssertionResult ayni_sira(const QByteArray& a, const QByteArray& b, int& yanit) {
    const auto r = veri::turkce_hizli(reinterpret_cast<const unsigned char*>(a.constData()),
                                      int(a.size()),
                                      reinterpret_cast<const unsigned char*>(b.constData()),
                                      int(b.size()));
    // No answer is a right answer, since the pair then goes to the collator. It is not counted, so
    // the callers can tell a quick path that agrees from one that never answers.
    if (!r) return ::testing::AssertionSuccess();
    ++yanit;
    const int beklenen = icu_sirasi(a, b);
    if ((*r > 0) - (*r < 0) == (beklenen > 0) - (beklenen < 0))
        return ::testing::AssertionSuccess();
    // Printed as hex, because some of the texts are not valid UTF-8 and combining marks would not
    // be readable.
    return ::testing::AssertionFailure() << "\"" << a.toHex(' ').constData() << "\" / \""
                                         << b.toHex(' ').constData() << "\": quick " << *r
                                         << ", collator " << beklenen;
}

}  // namespace

// The quick path of the collation answers as the collator does, or leaves the pair to it:
// every pair of characters (ASCII, Turkish letters, others with accents, combining marks,
// a contraction's parts, invalid bytes), every pair of two-character texts over the
// characters that sort close together, and texts with a shared beginning.
TEST(TurkceKarsilastirma, QuickPathAgreesWithTheCollator) {
    {
        UErrorCode d = U_ZERO_ERROR;
        UCollator* c = ucol_open("tr", &d);
        // Must be the same locale and strength as in icu_sirasi; with another strength the two
        // sides would disagree on what is a tie.
        ucol_setStrength(c, UCOL_SECONDARY);
        veri::turkce_hizli_hazirla(c);
        ucol_close(c);
    }
    ASSERT_BEKLE_TRUE(veri::turkce_hizli_hazir());
    QList<QByteArray> harfler;
    for (char c = 0x20; c < 0x7F; ++c) harfler << QByteArray(1, c);
    for (const char* h : {"Ç", "ç", "Ğ", "ğ", "İ", "ı", "Ö", "ö", "Ş", "ş", "Ü", "ü", "é", "â",
                          "î", "û", "Â", "ß", "æ", "€", "😀", "\xC2\xA0", "\xC2\xB7", "\t",
                          "\xCC\x87", "\xCC\xA7", "\xCC\x88", "\xEF\xB7\x91"})
        harfler << QByteArray(h);
    // A lead byte without its follower, a byte UTF-8 never uses, an overlong form and a lone
    // follower. The zero byte is given with its length, since a literal would end before it.
    const QList<QByteArray> bozuk = {"\xC3", "\xFF", "\xC1\x81", "\x80", QByteArray(1, '\0')};
    int yanit = 0;
    // The lists join to 128 texts, so 16,384 pairs, each in both directions and each text with
    // itself.
    for (const QByteArray& a : harfler + bozuk)
        for (const QByteArray& b : harfler + bozuk) ASSERT_TRUE(ayni_sira(a, b, yanit));

    // Combining marks are among them because they change the letter before: "c" followed by U+0327
    // must sort as ç, which a comparison byte by byte would miss.
    const QList<QByteArray> yakin = {"a",  "A",  "c",  "C",  "ç",  "Ç",  "g", "ğ",
                                     "Ğ",  "h",  "i",  "I",  "ı",  "İ",  "j", "o",
                                     "ö",  "s",  "ş",  "u",  "ü",  " ",  "-", ".",
                                     "0",  "4",  "9",  "L",  "é",  "\xCC\x87", "\xCC\xA7",
                                     "\xC2\xB7", "\xEF\xB7\x91"};
    QList<QByteArray> ikili;
    for (const QByteArray& x : yakin)
        for (const QByteArray& y : yakin) ikili << x + y;
    // 33 characters give 1089 texts and 1,185,921 pairs. The fatal assertion stops at the first
    // disagreement, so a wrong rule does not print thousands of lines.
    for (const QByteArray& a : ikili)
        for (const QByteArray& b : ikili) ASSERT_TRUE(ayni_sira(a, b, yanit));

    // Longer texts with a shared beginning, parting anywhere.
    QRandomGenerator rnd(2024);
    const auto metin = [&] {
        QByteArray s;
        // Up to six pieces and possibly none, so empty texts and texts that are the beginning of
        // the other are tried too.
        for (int i = 0, n = rnd.bounded(7); i < n; ++i) s += yakin[rnd.bounded(yakin.size())];
        return s;
    };
    for (int i = 0; i < 200000; ++i) {
        const QByteArray bas = rnd.bounded(2) ? QByteArray("Yılmaz Gıda ") : metin();
        // Both sides get the same beginning and their own tail. A tail may start with a combining
        // mark that alters the last shared letter, so the point where the bytes part is not always
        // where the letters do.
        ASSERT_TRUE(ayni_sira(bas + metin(), bas + metin(), yanit));
    }
    // Most texts of plain letters go the quick path.
    EXPECT_GT(yanit, 300000);
    int tek = 0;
    EXPECT_TRUE(ayni_sira("Çağlar Şimşek", "Cem Irmak", tek));
    EXPECT_TRUE(ayni_sira("İnci 2", "ınci 10", tek));
    // Both pairs must be answered, not just agreed with: leaving one to the collator would pass
    // the two checks above but give 1 here.
    EXPECT_EQ(tek, 2);
}

// Names that sort close together keep the collator's order (and its ties, broken by the
// row) in the engine's ORDER BY.
TEST_F(TurkceSira, TrickyNamesKeepTheCollatorsOrder) {
    ASSERT_BEKLE_TRUE(veri::turkce_hizli_hazir());  // the quick path is taken where it can be
    const QStringList adlar = {
        "İnci",       "inci",        "INCI",        "ınci",        "Irmak",      "ırmak",
        "İrmak",      "irmak",       "Çelik",       "çelik",       "Celik",      "celik",
        "c\u0327elik", "Ğ",          "ğ",           "G",           "g",          "Öz",
        "oz",         "Öztürk",      "Ozturk",      "Şahin",       "sahin",      "ŞAHİN",
        "Üstün",      "ustun",       "Ali 2",       "Ali 10",      "Ali10",      "Ali  2",
        "Ali-2",      "Ali.2",       "Ali, Veli",   "A.Ş.",        "AŞ",         "a ş",
        "Ümit",       "Ümit ",       "",            " ",           "123",        "12 3",
        "Café",       "Cafe",        "I\u0307nci",  "Tezgâh",      "Tezgah",     "ALİ",
        "ali",        "IŞIK",        "ışık",        "Işık Ltd. Şti.", "ISIK",     "L·L",
        "LL",         "0",           "9",           "_a",          "(a)",        "a\tb"};
    v->q("CREATE TEMP TABLE t (ad TEXT)");
    for (const QString& ad : adlar) v->q("INSERT INTO temp.t (ad) VALUES (?)", {ad});
    QStringList beklenen = adlar;
    // Names that tie keep their place in the list here and their rowid order in the query below.
    // The rows were inserted in list order, so the two rules agree; with an unstable sort "İnci"
    // and "inci" could change places.
    std::stable_sort(beklenen.begin(), beklenen.end(), veri::tr_once);
    QStringList sql;
    for (const Kayit& r : v->q("SELECT ad FROM temp.t ORDER BY ad COLLATE TURKCE, rowid"))
        sql << r.at(0).toString();
    EXPECT_EQ(sql, beklenen);
    // Ties are ties in both.
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM temp.t a JOIN temp.t b ON a.rowid<b.rowid AND "
                       "a.ad=b.ad COLLATE TURKCE")
                  .toInt(),
              [&] {
                  // Counts each pair once with i before j, as the query does with the smaller
                  // rowid first. Three names that tie give three pairs on both sides.
                  int n = 0;
                  for (int i = 0; i < adlar.size(); ++i)
                      for (int j = i + 1; j < adlar.size(); ++j)
                          n += veri::tr_karsilastir(adlar[i], adlar[j]) == 0;
                  return n;
              }());
}
