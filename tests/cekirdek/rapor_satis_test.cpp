// Sales by customer and by product on a real data file: the roundings at their ties, the
// signs of returns, the states that do not count, unreadable rates, absent units.
#include <gtest/gtest.h>

#include <memory>

#include "cekirdek/cari.h"
#include "cekirdek/ondalik.h"
#include "cekirdek/rapor.h"
#include "cekirdek/veri.h"
#include "yardim/yardim.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class SatisTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.gecerli());
        v = std::make_unique<veri::Veri>(tmp.yol("Satis 2025.kovd"));
    }
    void TearDown() override { v->kapat(); }

    qint64 cari(const QString& unvan) { return cari::ekle(*v, Kayit{{"unvan", unvan}}); }
    // An invoice row written as stored: base `matrah`, lira amount `tl`, rate `kur`.
    qint64 fatura(qint64 cid, qint64 matrah, qint64 tl, const QVariant& kur,
                  const char* tip = "SATIS", const char* durum = "kesildi",
                  const char* yon = "satis", const char* tarih = "2025-02-01") {
        return v->ekle("fatura", Kayit{{"yon", yon},
                                       {"tip", tip},
                                       {"tarih", tarih},
                                       {"cari_id", cid},
                                       {"kur", kur},
                                       {"matrah", matrah},
                                       {"tl_tutar", tl},
                                       {"durum", durum}});
    }
    void satir(qint64 fid, const QString& ad, const QVariant& birim, const char* miktar,
               qint64 tutar) {
        v->ekle("fatura_satir", Kayit{{"fatura_id", fid},
                                      {"ad", ad},
                                      {"birim", birim},
                                      {"miktar", miktar},
                                      {"tutar", tutar}});
    }
    Kayitlar cariler() { return rapor::cari_satis(*v, "2025-01-01", "2025-12-31"); }
    Kayitlar urunler() { return rapor::urun_satis(*v, "2025-01-01", "2025-12-31"); }

    yardim::GeciciKlasor tmp;
    std::unique_ptr<veri::Veri> v;
};

TEST_F(SatisTest, CustomerBaseRoundsHalfToEvenOncePerCustomer) {
    struct Durum {
        const char* unvan;
        qint64 matrah;
        const char* kur;
        qint64 beklenen;
    };
    const Durum durumlar[] = {
        {"Çift", 1, "2.5", 2},         // 2,5 → 2
        {"Tek", 1, "3.5", 4},          // 3,5 → 4
        {"Üstü", 1, "2.51", 3},        // above the half
        {"Okunmaz", 700, "abc", 700},  // unreadable rate counts 1
    };
    for (const auto& d : durumlar) fatura(cari(d.unvan), d.matrah, d.matrah, d.kur);
    // Two invoices of one customer at one rate: summed first, rounded once (1,25 + 1,25).
    const qint64 iki = cari("İki");
    fatura(iki, 1, 10, "1.25");
    fatura(iki, 1, 10, "1.25");
    // A return: negative base, still counted.
    const qint64 iade = cari("İadeci");
    fatura(iade, 1000, 1200, "1");
    fatura(iade, 3000, 3600, "1", "IADE");
    // Drafts, cancelled invoices and purchases do not count.
    const qint64 yok = cari("Yok");
    fatura(yok, 5, 5, "1", "SATIS", "taslak");
    fatura(yok, 5, 5, "1", "SATIS", "iptal");
    fatura(yok, 5, 5, "1", "SATIS", "kesildi", "alis");

    QMap<QString, Kayit> r;
    for (const Kayit& k : cariler()) r[k.metin("unvan")] = k;
    ASSERT_EQ(r.size(), 6);
    for (const auto& d : durumlar) EXPECT_EQ(r[d.unvan].tam("matrah"), d.beklenen) << d.unvan;
    EXPECT_EQ(r["İki"].tam("matrah"), 2);  // 2,5 → 2, where rounding each would give 2 too
    EXPECT_EQ(r["İki"].tam("adet"), 2);
    EXPECT_EQ(r["İadeci"].tam("matrah"), -2000);
    EXPECT_EQ(r["İadeci"].tam("toplam"), -2400);
    EXPECT_EQ(r["İadeci"].tam("adet"), 2);
    // Shares of a signed total: 1 + 1 + 1 + 700 + 20 - 2400 = -1677.
    EXPECT_NEAR(r["İadeci"].deger("pay").toDouble(), -2400.0 * 100 / -1677, 1e-9);
    EXPECT_EQ(cariler().first().metin("unvan"), "Okunmaz");  // largest total first
}

TEST_F(SatisTest, ProductsByExactNameAndUnit) {
    const qint64 c = cari("Alıcı");
    const qint64 f1 = fatura(c, 0, 0, "1");
    satir(f1, "Vida", "Adet", "2", 301);
    satir(f1, "Vida", QVariant(), "1", 100);  // no unit: a product of its own
    satir(f1, "Vida", "", "1", 100);          // an empty unit is another one
    satir(f1, "Vida", "Adet", "abc", 0);      // unreadable quantity counts 0
    const qint64 f2 = fatura(c, 0, 0, "0.5", "IADE");
    satir(f2, "Vida", "Adet", "1", 101);  // 0,505 → 0,51 half up, taken off
    const qint64 taslak = fatura(c, 0, 0, "1", "SATIS", "taslak");
    satir(taslak, "Vida", "Adet", "1000", 100000);

    const Kayitlar r = urunler();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].metin("birim"), "Adet");
    EXPECT_EQ(r[0].deger("miktar").value<Ondalik>(), Ondalik(1));
    EXPECT_EQ(r[0].tam("matrah"), 301 - 51);
    EXPECT_TRUE(r[0].deger("ortalama").value<Ondalik>().ayni(*Ondalik::oku("2.5000")));
    EXPECT_TRUE(r[1].bos("birim"));
    EXPECT_EQ(r[2].metin("birim"), "");
    EXPECT_FALSE(r[2].bos("birim"));

    // Net quantity 0: no average; a negative average is cut toward zero.
    const qint64 f3 = fatura(c, 0, 0, "1");
    satir(f3, "Somun", "Adet", "3", 100);
    const qint64 f4 = fatura(c, 0, 0, "1", "IADE");
    satir(f4, "Somun", "Adet", "3", 100);
    satir(f3, "Pul", "Adet", "1", 200);
    satir(f4, "Pul", "Adet", "4", 0);  // 2,00 over -3: -0,666… cut to -0,6666
    for (const Kayit& k : urunler()) {
        if (k.metin("ad") == u"Somun") {
            EXPECT_TRUE(k.bos("ortalama"));
        }
        if (k.metin("ad") == u"Pul") {
            EXPECT_TRUE(k.deger("ortalama").value<Ondalik>().ayni(*Ondalik::oku("-0.6666")))
                << k.deger("ortalama").value<Ondalik>().sabit().toStdString();
        }
    }
}

}  // namespace
