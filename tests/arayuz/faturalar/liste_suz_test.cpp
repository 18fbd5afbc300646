// The invoice page's in-memory filters against fatura::liste's SQL on the same file:
// directions, states, periods and searches with Turkish letters, in the list's order.
#include <gtest/gtest.h>

#include <memory>

#include "arayuz/faturalar/faturalar.h"
#include "cekirdek/fatura.h"
#include "cekirdek/veri.h"
#include "yardim/yardim.h"

namespace {

QList<qint64> idler(const Kayitlar& l) {
    QList<qint64> r;
    for (const Kayit& k : l) r << k.tam("id");
    return r;
}

TEST(FaturaListeSuz, FiltersGiveTheRowsOfTheSqlInItsOrder) {
    yardim::GeciciKlasor tmp;
    ASSERT_TRUE(tmp.gecerli());
    veri::Veri v(tmp.yol("Süzme 2025.kovd"));
    const char* unvanlar[] = {"IŞIK Yapı",  "ılık Su Ltd", "İnci Gıda", "istanbul Tekstil",
                              "Çağrı ŞAHİN", "ÖZ Ürün",    "Mavi_Deniz %5"};
    QList<qint64> cariler;
    for (int i = 0; i < 7; ++i)
        cariler << v.ekle("cari", Kayit{{"unvan", QString::fromUtf8(unvanlar[i])},
                                        {"vergi_no", i % 2 ? QVariant(QStringLiteral("12345%1").arg(i))
                                                           : QVariant()}});
    const char* aciklamalar[] = {"", "Kış siparişi", "İADE edilen", "çiçek", "50% indirim", "a_b"};
    const char* durumlar[] = {"kesildi", "taslak", "iptal"};
    for (int n = 0; n < 60; ++n) {
        const QString tarih = QStringLiteral("2025-%1-%2")
                                  .arg(1 + n % 12, 2, 10, QChar('0'))
                                  .arg(1 + (n * 7) % 28, 2, 10, QChar('0'));
        v.ekle("fatura",
               Kayit{{"yon", n % 3 ? "satis" : "alis"},
                     {"no", n % 5 == 1 ? QVariant() : QVariant(QStringLiteral("ŞB-%1").arg(n))},
                     {"tarih", n % 9 == 0 ? QStringLiteral("2025-03-15") : tarih},
                     {"cari_id", cariler[n % 7]},
                     {"aciklama", n % 4 == 3 ? QVariant()
                                             : QVariant(QString::fromUtf8(aciklamalar[n % 6]))},
                     {"durum", durumlar[n % 3]}});
    }
    const faturalar::TumFaturalar tum = faturalar::tum_faturalar(v);
    ASSERT_EQ(tum.satirlar.size(), 60);
    EXPECT_TRUE(faturalar::guncel(tum, v));

    const char* yonler[] = {"", "satis", "alis"};
    const char* durum_s[] = {"", "kesildi", "taslak", "iptal"};
    const std::pair<const char*, const char*> donemler[] = {
        {"", ""}, {"2025-03-15", ""}, {"", "2025-03-15"}, {"2025-02-01", "2025-06-30"}};
    const char* aramalar[] = {"",    "ı",   "I",      "i",    "İ",  "ışık", "ISIK", "şah",
                              "ŞB-1", "%",  "_",      "5%",   "123", "  inci  ", " ",  "ç",
                              "ÇİÇEK", "yok", "ğıda", "ü"};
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
                    const Kayitlar sql =
                        fatura::liste(v, yon.isEmpty() ? QVariant() : QVariant(yon), ara, bas,
                                      bit, durum.isEmpty() ? QVariant() : QVariant(durum));
                    const Kayitlar bellek = faturalar::suz(tum, yon, ara, bas, bit, durum);
                    ASSERT_EQ(idler(bellek), idler(sql));
                    if (!sql.isEmpty()) ++bos_olmayan;
                }
    EXPECT_GT(bos_olmayan, 300);

    // A period's list answers for the periods inside it, and only for those.
    const faturalar::TumFaturalar donem = faturalar::tum_faturalar(v, "2025-02-01", "2025-06-30");
    EXPECT_TRUE(faturalar::guncel(donem, v, "2025-02-01", "2025-06-30"));
    EXPECT_TRUE(faturalar::guncel(donem, v, "2025-03-01", "2025-03-31"));
    EXPECT_FALSE(faturalar::guncel(donem, v, "2025-01-31", "2025-03-31"));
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

}  // namespace
