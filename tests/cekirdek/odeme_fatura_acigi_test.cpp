// A record linked to an invoice settles at most what is open, measured in the invoice's
// currency: one kuruş more is refused, the exact open amount of a dollar invoice links whole
// whatever the day's rate, and a record split over what is open keeps its lira whole.
#include "cekirdek/fatura.h"
#include "cekirdek/odeme_ortam.h"
#include "cekirdek/para.h"

namespace {

class FaturaAcigi : public OdemeOrtam {
  protected:
    // An issued sales invoice of one line without VAT.
    qint64 fatura(qint64 cid, const QString& fiyat, const QString& pb = "TRY",
                  const QString& kur = "1") {
        return ::fatura::kaydet(*v,
                                Kayit{{"yon", "satis"},
                                      {"cari_id", cid},
                                      {"tarih", "2025-03-01"},
                                      {"para", pb},
                                      {"kur", kur}},
                                {Kayit{{"ad", "Hizmet"}, {"fiyat", fiyat}, {"kdv_oran", 0}}},
                                QStringLiteral("kesildi"));
    }
    Kayit tahsilat(qint64 cid, qint64 fid, const QString& tutar, const QString& pb = "TRY",
                   const QString& kur = "1") {
        return Kayit{{"yon", "tahsilat"}, {"tarih", "2025-03-10"}, {"cari_id", cid},
                     {"tutar", tutar},    {"para", pb},             {"kur", kur},
                     {"fatura_id", fid}};
    }
    qint64 tl(qint64 oid) { return say("SELECT tl_tutar FROM odeme WHERE id=?", {oid}); }
};

TEST_F(FaturaAcigi, BirKurusFazlasiReddedilirTamAcikKabulEdilir) {
    const qint64 fid = fatura(musteri, "100");
    EXPECT_EQ(odeme::fatura_acigi(*v, fid), 10000);
    reddedilir([&] { odeme::kaydet(*v, tahsilat(musteri, fid, "100,01")); },
               "İlgili faturanın açık kalanı 100,00 ₺; bu kayıt (100,01 ₺) fazlasını kapatamaz. "
               "Fazlası faturaya bağlanmadan ayrı kaydedilmeli.");
    const qint64 oid = odeme::kaydet(*v, tahsilat(musteri, fid, "100"));
    EXPECT_EQ(say("SELECT fatura_id FROM odeme WHERE id=?", {oid}), fid);
    EXPECT_EQ(odeme::fatura_acigi(*v, fid), 0);
    // Its own amount left out, the record itself is within what is open.
    EXPECT_EQ(odeme::fatura_acigi(*v, fid, oid), 10000);
    EXPECT_NO_THROW(odeme::kaydet(*v, tahsilat(musteri, fid, "100"), oid));
}

// 360,44 $ at 34 with 100 $ paid at 34: the 260,44 $ left are paid at a higher or a lower
// rate and settle it exactly; the lira difference stays on the account as the rate moved.
TEST_F(FaturaAcigi, DovizliFaturaKendiParasindaOlculur) {
    for (const char* kur : {"34.6", "36", "33.5"}) {
        SCOPED_TRACE(kur);
        const qint64 fid = fatura(usd_cari, "360.44", "USD", "34");
        odeme::kaydet(*v, tahsilat(usd_cari, fid, "100", "USD", "34"));
        EXPECT_EQ(odeme::fatura_acigi(*v, fid), 26044);
        EXPECT_EQ(odeme::fatura_parasi(*v, fid), "USD");
        const auto pay = odeme::fatura_payi(*v, tahsilat(usd_cari, fid, "260.44", "USD", kur));
        ASSERT_TRUE(pay);
        EXPECT_EQ(pay->kayit, 26044);
        EXPECT_EQ(pay->acik, 26044);
        EXPECT_EQ(pay->para, "USD");
        reddedilir([&] { odeme::kaydet(*v, tahsilat(usd_cari, fid, "260.45", "USD", kur)); },
                   "İlgili faturanın açık kalanı 260,44 $; bu kayıt (260,45 $) fazlasını "
                   "kapatamaz. Fazlası faturaya bağlanmadan ayrı kaydedilmeli.");
        const qint64 oid = odeme::kaydet(*v, tahsilat(usd_cari, fid, "260.44", "USD", kur));
        EXPECT_EQ(tl(oid), para::kurus(Ondalik(26044) / para::YUZ * *Ondalik::oku(kur)));
        EXPECT_EQ(odeme::fatura_acigi(*v, fid), 0);
        // Settled in its currency: nothing of the dollar balance is left of it.
        reddedilir([&] { odeme::kaydet(*v, tahsilat(usd_cari, fid, "0.01", "USD", kur)); },
                   "İlgili faturanın açık kalanı 0,00 $; bu kayıt (0,01 $) fazlasını kapatamaz. "
                   "Fazlası faturaya bağlanmadan ayrı kaydedilmeli.");
    }
    // A lira record on a dollar invoice counts its lira at the invoice's rate.
    const qint64 fid = fatura(musteri, "100", "USD", "34");
    const auto pay = odeme::fatura_payi(*v, tahsilat(musteri, fid, "1700"));
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->kayit, 5000);
    EXPECT_EQ(pay->acik, 10000);
}

// A dollar collection over what a lira invoice has open: the linked part takes what is open,
// the rest stays unlinked, and the parts' lira add up to the lira of the whole at its rate.
TEST_F(FaturaAcigi, BolunenDovizliTahsilatinLirasiButununkuneEsit) {
    const struct {
        const char* kur;
        bool yuvarlama_farki;  // the parts' own lira would differ from the whole's
    } durumlar[] = {{"32.1235", true}, {"34.0001", true}, {"34.5678", false}};
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.kur);
        const Ondalik kur = *Ondalik::oku(d.kur);
        const qint64 fid = fatura(musteri, "1000");
        const auto [a, b] = odeme::kaydet_artan_ayri(*v, tahsilat(musteri, fid, "50", "USD", d.kur));
        ASSERT_NE(b, 0);
        const qint64 butun = para::kurus(Ondalik(50) * kur);
        EXPECT_EQ(tl(a) + tl(b), butun);
        const qint64 ta = say("SELECT tutar FROM odeme WHERE id=?", {a});
        const qint64 tb = say("SELECT tutar FROM odeme WHERE id=?", {b});
        EXPECT_EQ(ta + tb, 5000);
        EXPECT_LE(tl(a), 100000);
        EXPECT_EQ(para::kurus(para::tutar(ta) * kur) + para::kurus(para::tutar(tb) * kur) != butun,
                  d.yuvarlama_farki);
        // The account and the cash account carry the whole's lira.
        EXPECT_EQ(say("SELECT SUM(alacak) FROM hareket WHERE odeme_id IN (?, ?)", {a, b}), butun);
        // The rest saved again with only its note changed keeps its lira.
        Kayit kalan = odeme::getir(*v, b);
        kalan["aciklama"] = QStringLiteral("Not");
        kalan["tutar"] = QVariant::fromValue(para::tutar(tb));
        const qint64 once = tl(b);
        odeme::kaydet(*v, kalan, b);
        EXPECT_EQ(tl(b), once);
    }
    // A dollar record on a dollar invoice links exactly what is open.
    const qint64 fid = fatura(usd_cari, "100", "USD", "34");
    const auto [a, b] =
        odeme::kaydet_artan_ayri(*v, tahsilat(usd_cari, fid, "150.01", "USD", "32.1235"));
    EXPECT_EQ(say("SELECT tutar FROM odeme WHERE id=?", {a}), 10000);
    EXPECT_EQ(say("SELECT tutar FROM odeme WHERE id=?", {b}), 5001);
    EXPECT_EQ(tl(a) + tl(b), para::kurus(*Ondalik::oku("150.01") * *Ondalik::oku("32.1235")));
    EXPECT_EQ(odeme::fatura_acigi(*v, fid), 0);
}

// A euro collection over a dollar invoice at a rate below 1: the estimate of the linked part,
// rounded to lira and back to dollars, settles more than is open, by so much that one to
// many units less are needed. The linked part is the largest within what is open.
TEST_F(FaturaAcigi, BirdenDusukKurdaBaglananParcaAcigiAsmayanEnBuyukParcadir) {
    const struct {
        const char* fatura;
        const char* kur;
        int adim;  // units taken off the estimate
    } durumlar[] = {{"1000.03", "0.0934", 2},
                    {"1000.27", "0.0934", 3},
                    {"1000.04", "0.0934", 4},
                    {"1007.23", "0.0934", 5},
                    {"1000.04", "0.0234", 16}};
    const Ondalik f_kur = *Ondalik::oku("0.2156");
    for (const auto& d : durumlar) {
        SCOPED_TRACE(std::string(d.fatura) + " @" + d.kur);
        const Ondalik kur = *Ondalik::oku(d.kur);
        const qint64 fid = fatura(musteri, d.fatura, "USD", "0.2156");
        const qint64 acik = odeme::fatura_acigi(*v, fid);
        const auto kapatir = [&](qint64 t) {
            return para::kurus(para::tutar(para::kurus(para::tutar(t) * kur)) / f_kur);
        };
        const qint64 tahmin = (Ondalik(acik) * f_kur / kur).kirp().tamsayi().value_or(0);
        ASSERT_GT(kapatir(tahmin - d.adim + 1), acik);
        ASSERT_LE(kapatir(tahmin - d.adim), acik);

        std::pair<qint64, qint64> p;
        ASSERT_NO_THROW(
            p = odeme::kaydet_artan_ayri(*v, tahsilat(musteri, fid, "100000", "EUR", d.kur)));
        const auto [a, b] = p;
        ASSERT_NE(b, 0);
        const qint64 ta = say("SELECT tutar FROM odeme WHERE id=?", {a});
        EXPECT_EQ(ta, tahmin - d.adim);
        EXPECT_EQ(ta + say("SELECT tutar FROM odeme WHERE id=?", {b}), 10000000);
        EXPECT_EQ(say("SELECT fatura_id FROM odeme WHERE id=?", {a}), fid);
        EXPECT_EQ(odeme::fatura_acigi(*v, fid), acik - kapatir(ta));
        EXPECT_EQ(tl(a) + tl(b), para::kurus(Ondalik(100000) * kur));
    }
}

}  // namespace
