// A file counts as busy from the ledger row numbered by the threshold on, as counting
// every row would tell.
#include <gtest/gtest.h>

#include "arayuz/ortak/isci.h"
#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "yardim/yardim.h"

TEST(IsciAgir, FromTheThresholdsRowOn) {
    yardim::GeciciKlasor tmp;
    ASSERT_TRUE(tmp.gecerli());
    veri::Veri v(tmp.yol("Eşik 2025.kovd"));
    const qint64 c = v.ekle("cari", Kayit{{"unvan", "Deneme"}});
    for (int i = 0; i < 5; ++i) cari::duzeltme_ekle(v, c, 100 + i, "borc");
    const qint64 esik = ortak::Isci::esik;
    for (const auto& [e, agir] : {std::pair<qint64, bool>{-3, true}, {0, true}, {1, true},
                                  {4, true}, {5, true}, {6, false}, {1000, false}}) {
        ortak::Isci::esik = e;
        EXPECT_EQ(ortak::Isci::agir(v), agir) << e;
    }
    ortak::Isci::esik = esik;
}
