// Opening a file builds the reports' day summary when it has none (a file of an older
// version) and brings the dates changed since the last opening up to date, before any
// page asks.
#include <gtest/gtest.h>

#include "arayuz/baslangic/baslangic.h"
#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/rapor.h"
#include "cekirdek/veri.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

// Two openings are checked: the first meets a file without the summary and builds it, the second
// meets changed dates and recalculates them. Between them the tables are read directly, so no
// report page can have filled them.
TEST(AcilisGunOzeti, AnOlderFileGetsItAndStaleDatesAreBroughtUpToDate) {
    yardim::uygulama();
    yardim::SahteKancalar kanca;
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Demir 2025.kovd");
    {
        veri::Veri v(yol);
        const qint64 cid = cari::ekle(v, {{"unvan", "Ay Ticaret"}});
        // One item at 100 with 20 percent tax gives 20.00, kept as 2000 in hundredths; the payment
        // of 40 below is likewise kept as 4000.
        fatura::kaydet(
            v, Kayit{{"yon", "satis"}, {"cari_id", cid}, {"tarih", "2025-03-01"}},
            {Kayit{{"ad", "Kalem"}, {"miktar", "1"}, {"fiyat", "100"}, {"kdv_oran", 20}}});
        odeme::kaydet(
            v,
            Kayit{{"yon", "tahsilat"}, {"cari_id", cid}, {"tarih", "2025-03-02"}, {"tutar", "40"}});
        v.kapat();
    }
    // A failed ASSERT leaves just this lambda, not the test.
    const auto ac = [&] {
        QWidget ust;
        auto v = baslangic::guvenli_ac(yol, &ust);
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(kanca.kutular.isEmpty());
        v->kapat();
    };
    {
        // As a file of the version before: none of the summary's objects.
        veri::Baglanti b(yol);
        // The comparison is 0 for indexes and triggers and 1 for tables, so tables go last.
        // Dropping a table takes its indexes and triggers along, and their own DROP would then
        // fail.
        for (const Kayit& r : b.q("SELECT type, name FROM sqlite_master WHERE name LIKE 'rapor_%' "
                                  "OR name='ix_odeme_tarih' ORDER BY type='table'"))
            b.q(QStringLiteral("DROP %1 %2").arg(r.at(0).toString().toUpper(), r.at(1).toString()));
        ASSERT_FALSE(b.q1("SELECT 1 FROM sqlite_master WHERE name LIKE 'rapor_%'"));
    }
    ac();
    {
        // Read-only, so looking cannot change what the opening left.
        veri::Baglanti b(yol, veri::Baglanti::Kip::SaltOku);
        EXPECT_EQ(b.deger("SELECT kdv FROM rapor_kdv WHERE gun='2025-03-01' AND yon='satis'")
                      .toLongLong(),
                  2000);
        EXPECT_EQ(b.deger("SELECT tutar FROM rapor_gun WHERE gun='2025-03-02' AND tur='o:tahsilat'")
                      .toLongLong(),
                  4000);
        EXPECT_FALSE(b.q1("SELECT 1 FROM rapor_bayat"));
    }
    // Written since: the changed dates stale until the next opening.
    {
        veri::Veri v(yol);
        v.yaz("UPDATE fatura_satir SET kdv=3000");
        v.yaz("UPDATE odeme SET tarih='2025-03-05'");
        v.kapat();
    }
    {
        veri::Baglanti b(yol, veri::Baglanti::Kip::SaltOku);
        // Moving the payment marks both its old day and its new one; the invoice, whose date
        // stayed, marks one.
        EXPECT_EQ(b.deger("SELECT group_concat(tur||gun, ' ') FROM (SELECT * FROM rapor_bayat "
                          "ORDER BY 1, 2)")
                      .toString(),
                  "f2025-03-01 o2025-03-02 o2025-03-05");
    }
    ac();
    veri::Baglanti b(yol, veri::Baglanti::Kip::SaltOku);
    EXPECT_FALSE(b.q1("SELECT 1 FROM rapor_bayat"));
    EXPECT_EQ(b.deger("SELECT kdv FROM rapor_kdv WHERE gun='2025-03-01'").toLongLong(), 3000);
    // The payment's old day, 2 March, must be gone from the summary, not merely set to zero.
    EXPECT_EQ(
        b.deger("SELECT group_concat(gun||tur) FROM rapor_gun WHERE tur GLOB 'o:*'").toString(),
        "2025-03-05o:tahsilat");
}
