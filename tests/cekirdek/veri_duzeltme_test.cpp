// One-time corrections registered by modules above the data store.
#include <atomic>

#include "cekirdek/veri.h"
#include "yardim/yardim.h"

using veri::Veri;

TEST(VeriDuzeltme, UnregisteredCorrectionLeavesItsFlagUnset) {
    // Modules register theirs as they load; a key nobody registered is never marked done.
    yardim::GeciciKlasor tmp;
    Veri v(tmp.yol("a.kovd"));
    EXPECT_TRUE(v.deger("SELECT deger FROM meta WHERE anahtar='kayitsiz_goc'").isNull());
    EXPECT_FALSE(v.deger("SELECT deger FROM meta WHERE anahtar='iade_goc'").isNull());
}

TEST(VeriDuzeltme, CorrectionRunsOnceAndAFailureIsRetriedAtNextOpening) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("b.kovd");
    std::atomic<int> calisma{0};
    bool hata_ver = true;
    veri::duzeltme_kaydet("iade_goc", [&](Veri& v) {
        ++calisma;
        v.islem([&] {
            v.ayar_yaz("duzeltme_izi", calisma.load());
            if (hata_ver) throw hata::DegerHatasi("düzeltme başarısız");
        });
    });
    EXPECT_THROW(Veri v(yol), hata::DegerHatasi);
    EXPECT_EQ(calisma, 1);
    hata_ver = false;
    {
        Veri v(yol);
        EXPECT_EQ(calisma, 2);
        EXPECT_FALSE(v.deger("SELECT deger FROM meta WHERE anahtar='iade_goc'").toString().isEmpty());
        EXPECT_EQ(v.ayar("duzeltme_izi").toString(), "2");  // the failed run's write was rolled back
    }
    { Veri v(yol); }
    EXPECT_EQ(calisma, 2);
    veri::duzeltme_kaydet("iade_goc", nullptr);
}
