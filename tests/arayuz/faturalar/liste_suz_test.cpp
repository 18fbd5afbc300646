// The invoice page's in-memory filters against fatura::liste's SQL on the same file:
// directions, states, periods and searches with Turkish letters, in the list's order.
#include <gtest/gtest.h>

#include <memory>

#include "arayuz/faturalar/faturalar.h"
#include "cekirdek/fatura.h"
#include "cekirdek/veri.h"
#include "yardim/yardim.h"

namespace {

// Keeps the order and any duplicates, so comparing two of these lists checks which rows came back,
// how often and in what sequence.
QList<qint64> idler(const Kayitlar& l) {
    QList<qint64> r;
    for (const Kayit& k : l) r << k.tam("id");
    return r;
}

// The SQL list is the reference: each combination of direction, state, period and search runs
// through both routes, and the ids must agree.
TEST(FaturaListeSuz, FiltersGiveTheRowsOfTheSqlInItsOrder) {
    yardim::GeciciKlasor tmp;
    ASSERT_TRUE(tmp.gecerli());
    veri::Veri v(tmp.yol("Süzme 2025.kovd"));
    // ASCII alone and not, with capital I in both.
    const char* unvanlar[] = {"IŞIK Yapı",     "ılık Su Ltd", "İnci Gıda", "istanbul Tekstil",
                              "Çağrı ŞAHİN",   "ÖZ Ürün",     "Mavi_Deniz %5",
                              "ISIK Elektrik", "BIG Ltd"};
    // Odd positions get a tax number, such as 123451 for i = 1, and even ones get NULL. The search
    // "123" occurs in no other text written here, so it can only match through the account's tax
    // number.
    QList<qint64> cariler;
    for (int i = 0; i < 9; ++i)
        cariler << v.ekle("cari", Kayit{{"unvan", QString::fromUtf8(unvanlar[i])},
                                        {"vergi_no", i % 2 ? QVariant(QStringLiteral("12345%1").arg(i))
                                                           : QVariant()}});
    const char* aciklamalar[] = {"",    "Kış siparişi", "İADE edilen", "çiçek", "50% indirim",
                                 "a_b", "KIS INDIRIM",  "Ilik"};
    const char* durumlar[] = {"kesildi", "taslak", "iptal"};
    // Dates repeat on purpose. For n = 5 the date is 2025-06-08, but n = 2, 14, 26, 38 and 50 all
    // give 2025-03-15, and the multiples of 9 are set to that day as well. Twelve rows therefore
    // share one date, and their order rests on whatever breaks the tie.
    for (int n = 0; n < 60; ++n) {
        const QString tarih = QStringLiteral("2025-%1-%2")
                                  .arg(1 + n % 12, 2, 10, QChar('0'))
                                  .arg(1 + (n * 7) % 28, 2, 10, QChar('0'));
        v.ekle("fatura",
               Kayit{{"yon", n % 3 ? "satis" : "alis"},
                     {"no", n % 5 == 1   ? QVariant()
                            : n % 5 == 2 ? QVariant(QStringLiteral("FIS-%1").arg(n))
                                         : QVariant(QStringLiteral("ŞB-%1").arg(n))},
                     {"tarih", n % 9 == 0 ? QStringLiteral("2025-03-15") : tarih},
                     {"cari_id", cariler[n % 9]},
                     {"aciklama", n % 4 == 3 ? QVariant()
                                             : QVariant(QString::fromUtf8(aciklamalar[n % 8]))},
                     {"durum", durumlar[n % 3]}});
    }
    // Loaded after the last insert, since a later write would make it stale, and then reused by
    // every search below.
    const faturalar::TumFaturalar tum = faturalar::tum_faturalar(v);
    ASSERT_EQ(tum.satirlar.size(), 60);
    EXPECT_TRUE(faturalar::guncel(tum, v));
    // The searched texts part made (as the idle window makes them): the first search
    // makes the rest.
    EXPECT_FALSE(faturalar::arama_hazirla(tum, 25));
    // Preparing 25 of the 60 rows leaves some unmade. A limit of 0 still reports false here, so
    // the searches below start from a half-prepared list.
    EXPECT_FALSE(faturalar::arama_hazirla(tum, 0));

    const char* yonler[] = {"", "satis", "alis"};
    const char* durum_s[] = {"", "kesildi", "taslak", "iptal"};
    // An empty bound leaves that side open. 2025-03-15 serves as both a start and an end because
    // many rows fall on it, so a bound that is inclusive on one route and exclusive on the other
    // would show.
    const std::pair<const char*, const char*> donemler[] = {
        {"", ""}, {"2025-03-15", ""}, {"", "2025-03-15"}, {"2025-02-01", "2025-06-30"}};
    // The I, ı, İ and i forms probe Turkish case pairs. % and _ are wildcards in SQL LIKE but also
    // occur as plain characters in the names and descriptions, so the routes would part if only
    // one took them as wildcards. Padded and blank searches must agree too.
    const char* aramalar[] = {"",    "ı",   "I",      "i",    "İ",  "ışık", "ISIK", "şah",
                              "ŞB-1", "%",  "_",      "5%",   "123", "  inci  ", " ",  "ç",
                              "ÇİÇEK", "yok", "ğıda", "ü",   "ıs",   "is",   "IS",   "fıs",
                              "ındır", "big", "ılık"};
    int bos_olmayan = 0;
    for (const char* y : yonler)
        for (const char* d : durum_s)
            for (const auto& [b, s] : donemler)
                for (const char* a : aramalar) {
                    const QString ara = QString::fromUtf8(a);
                    const QVariant bas = *b ? QVariant(QString::fromLatin1(b)) : QVariant();
                    const QVariant bit = *s ? QVariant(QString::fromLatin1(s)) : QVariant();
                    const QString yon = QString::fromLatin1(y), durum = QString::fromLatin1(d);
                    SCOPED_TRACE(QStringLiteral("%1|%2|%3|%4|%5")
                                     .arg(yon, durum, bas.toString(), bit.toString(), ara)
                                     .toStdString());
                    // The SQL list takes a null QVariant for "no filter" on direction and state,
                    // while suz takes an empty string.
                    const Kayitlar sql =
                        fatura::liste(v, yon.isEmpty() ? QVariant() : QVariant(yon), ara, bas,
                                      bit, durum.isEmpty() ? QVariant() : QVariant(durum));
                    const Kayitlar bellek = faturalar::suz(tum, yon, ara, bas, bit, durum);
                    ASSERT_EQ(idler(bellek), idler(sql));
                    if (!sql.isEmpty()) ++bos_olmayan;
                }
    // Two empty lists also compare equal, so this makes sure enough of the 1296 combinations find
    // rows. Many cannot: n % 3 picks both direction and state, so "alis" rows are all "kesildi"
    // and "satis" with "kesildi" is always empty.
    EXPECT_GT(bos_olmayan, 300);
    // The searches above made the remaining texts, so nothing is left to prepare.
    EXPECT_TRUE(faturalar::arama_hazirla(tum, 0));

    // A period's list answers for the periods inside it, and only for those.
    const faturalar::TumFaturalar donem = faturalar::tum_faturalar(v, "2025-02-01", "2025-06-30");
    EXPECT_TRUE(faturalar::guncel(donem, v, "2025-02-01", "2025-06-30"));
    EXPECT_TRUE(faturalar::guncel(donem, v, "2025-03-01", "2025-03-31"));
    // Starting one day before the loaded period is enough to make the held list insufficient.
    EXPECT_FALSE(faturalar::guncel(donem, v, "2025-01-31", "2025-03-31"));
    // An open end reaches past 2025-06-30, so the period's list cannot answer; the unbounded list
    // can.
    EXPECT_FALSE(faturalar::guncel(donem, v, "2025-03-01", {}));
    EXPECT_FALSE(faturalar::guncel(donem, v));
    EXPECT_TRUE(faturalar::guncel(tum, v, "2025-03-01", {}));
    for (const char* a : aramalar) {
        const QString ara = QString::fromUtf8(a);
        EXPECT_EQ(idler(faturalar::suz(donem, "satis", ara, "2025-03-01", "2025-05-31", "")),
                  idler(fatura::liste(v, "satis", ara, "2025-03-01", "2025-05-31")))
            << a;
    }

    // A write moves the change count: the held list is no longer current.
    v.yaz("UPDATE fatura SET aciklama='x' WHERE id=1");
    EXPECT_FALSE(faturalar::guncel(tum, v));
}

// The short list against fatura::liste on dates of every shape the engine orders: written
// YYYY-MM-DD or otherwise, equal dates, a date stored as a blob; an invoice whose account
// is gone is left out by both.
TEST(FaturaListeSuz, ShortListHoldsTheFullListsColumnsInItsOrder) {
    yardim::GeciciKlasor tmp;
    ASSERT_TRUE(tmp.gecerli());
    veri::Veri v(tmp.yol("Kısa 2025.kovd"));
    const qint64 c1 = v.ekle("cari", Kayit{{"unvan", "Şahin İnşaat"}, {"vergi_no", "111"}});
    const qint64 c2 = v.ekle("cari", Kayit{{"unvan", "ılgaz Su"}});
    // As text, "2025-3-5" sorts after "2025-12-01", and "2025-03-15 10:00" after the bare day. The
    // full-width digits and the final x keep the ten-character length without being plain ASCII
    // dates.
    const char* tarihler[] = {"2025-03-15", "2025-03-15", "2025-3-5",   "2025-03-15 10:00",
                              "2025-12-01", "",           "2025-03-15", "2025-１２-01",
                              "2024-12-31", "2025-03-05", "9999-99-99", "2025-03-1x"};
    const char* durumlar[] = {"kesildi", "taslak", "iptal", "kesildi"};
    QList<qint64> idler_;
    // The remainders mix the cases: n = 11 is a sales return in EUR. tl_tutar differs from
    // odenecek for every n but 0, so a sum over the wrong column would show.
    for (int n = 0; n < 12; ++n)
        idler_ << v.ekle("fatura",
                         Kayit{{"yon", n % 5 ? "satis" : "alis"},
                               {"tip", n % 4 == 3 ? "IADE" : "SATIS"},
                               {"no", QStringLiteral("ÇB-%1").arg(n)},
                               {"tarih", QString::fromUtf8(tarihler[n])},
                               {"cari_id", n % 3 ? c1 : c2},
                               {"para", n % 6 == 5 ? "EUR" : "TRY"},
                               {"kdv", 100 * n},
                               {"odenecek", 1000 * n},
                               {"tl_tutar", 1100 * n},
                               {"aciklama", n % 2 ? QVariant(QStringLiteral("İade %1").arg(n))
                                                  : QVariant()},
                               {"durum", durumlar[n % 4]}});
    // Another program's blob date, and an invoice of an account removed underneath.
    v.yaz("UPDATE fatura SET tarih=X'323032352D30332D3135' WHERE id=?", {idler_[4]});
    // With enforcement on, SQLite could refuse to delete an account that an invoice still refers
    // to.
    v.yaz("PRAGMA foreign_keys=OFF");
    const qint64 c3 = v.ekle("cari", Kayit{{"unvan", "Silinen"}});
    v.ekle("fatura", Kayit{{"yon", "satis"}, {"tarih", "2025-01-01"}, {"cari_id", c3}});
    v.yaz("DELETE FROM cari WHERE id=?", {c3});

    const std::pair<const char*, const char*> donemler[] = {
        {"", ""}, {"2025-03-05", ""}, {"", "2025-03-15"}, {"2025-03-05", "2025-03-15"}};
    for (const auto& [b, s] : donemler) {
        const QVariant bas = *b ? QVariant(QString::fromLatin1(b)) : QVariant();
        const QVariant bit = *s ? QVariant(QString::fromLatin1(s)) : QVariant();
        SCOPED_TRACE(std::string(b) + "|" + s);
        const Kayitlar tam = fatura::liste(v, {}, {}, bas, bit);
        const Kayitlar kisa = fatura::kisa_liste(v, bas, bit);
        // Must stop the test on a mismatch, because the loop below indexes kisa by the size of
        // tam.
        ASSERT_EQ(idler(kisa), idler(tam));
        for (int i = 0; i < tam.size(); ++i) {
            // The short row must hold exactly the listed columns, none extra.
            ASSERT_EQ(kisa[i].keys(), fatura::KISA_LISTE_ALANLARI);
            for (const QString& a : fatura::KISA_LISTE_ALANLARI)
                EXPECT_EQ(kisa[i].deger(a), tam[i].deger(a)) << a.toStdString() << " " << i;
        }
        // The page's rows and summary for every direction and state.
        const faturalar::TumFaturalar tum = faturalar::tum_faturalar(v, bas, bit);
        // "111" is a tax number, "ş" and "ılg" occur in account names, and "İADE" meets
        // descriptions written "İade".
        for (const char* y : {"", "satis", "alis"})
            for (const char* d : {"", "kesildi", "taslak", "iptal"})
                for (const char* a : {"", "ş", "İADE", "111", "ılg"}) {
                    SCOPED_TRACE(std::string(y) + "|" + d + "|" + a);
                    faturalar::Ozet o;
                    // suz fills the summary while filtering; its text must equal the one worked
                    // out from the SQL rows.
                    const Kayitlar l = faturalar::suz(tum, y, QString::fromUtf8(a), bas, bit, d, &o);
                    const Kayitlar sql = fatura::liste(v, *y ? QVariant(y) : QVariant(),
                                                       QString::fromUtf8(a), bas, bit,
                                                       *d ? QVariant(d) : QVariant());
                    ASSERT_EQ(idler(l), idler(sql));
                    EXPECT_EQ(faturalar::ozet_metni(o), faturalar::ozet_metni(v, sql));
                    for (const Kayit& r : l)
                        EXPECT_EQ(r.deger("_soluk").toBool(), r.metin("durum") == u"iptal");
                }
    }
    // Thirteen invoices were written; the one whose account was deleted is not counted.
    EXPECT_EQ(fatura::kisa_liste(v).size(), 12);
}

}  // namespace
