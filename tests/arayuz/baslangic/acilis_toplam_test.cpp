// Opening a file of an older version builds the totals it keeps, before any page asks.
#include <gtest/gtest.h>

#include "arayuz/baslangic/baslangic.h"
#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

// Writes one 12345 debit, strips the stored totals from the closed file, reopens it through
// guvenli_ac and then reads the tables directly before asking cari for the balance.
TEST(AcilisToplam, AnOlderFileGetsItsTotalsWhenOpened) {
    yardim::uygulama();
    yardim::SahteKancalar kanca;
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Demir 2025.kovd");
    qint64 cid = 0;
    {
        veri::Veri v(yol);
        cid = cari::ekle(v, {{"unvan", "Ay Ticaret"}, {"tur", "musteri"}});
        cari::duzeltme_ekle(v, cid, 12345, "borc", "2025-03-01", "Açılış");
        v.kapat();
    }
    {
        // As a file of the version before: the ledger without the totals.
        veri::Baglanti b(yol);
        // IF EXISTS lets a drop pass when the object is absent, so a renamed trigger or index
        // would stay in the file unnoticed.
        for (const char* s : {"DROP TRIGGER IF EXISTS cari_toplam_ekle",
                              "DROP TRIGGER IF EXISTS cari_toplam_sil",
                              "DROP TRIGGER IF EXISTS cari_toplam_degis",
                              "DROP TABLE IF EXISTS cari_toplam", "DROP TABLE IF EXISTS cari_isaret",
                              "DROP INDEX IF EXISTS ix_hareket_yas_borc",
                              "DROP INDEX IF EXISTS ix_hareket_yas_alacak"})
            b.q(s);
    }
    QWidget ust;
    auto v = baslangic::guvenli_ac(yol, &ust);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(kanca.kutular.isEmpty());
    {
        // A second connection sees only what v has committed, and it looks before bakiye runs, so
        // that call cannot be what built the totals.
        veri::Baglanti b(yol, veri::Baglanti::Kip::SaltOku);
        // With no rows SUM gives NULL, which reads as 0 and fails against 12345.
        EXPECT_EQ(b.deger("SELECT SUM(borc) FROM cari_toplam WHERE cari_id=?", {cid}).toLongLong(),
                  12345);
        // Both dropped indexes, borc and alacak, must be back.
        EXPECT_EQ(b.deger("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'ix_hareket_yas_%'")
                      .toLongLong(),
                  2);
    }
    EXPECT_EQ(cari::bakiye(*v, cid), 12345);
    v->kapat();
}
