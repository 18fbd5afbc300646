// One bound for every amount, in the core: a record of 999.999.999.999,99 is kept, one kuruş
// more is refused with "Tutar işlenemeyecek kadar büyük." and writes nothing, through every
// save of an amount. Rows beyond the bound written by another program fail no sum: they are
// left out, and the record is named.
#include <QDate>
#include <functional>

#include "cekirdek/fatura.h"
#include "cekirdek/cari.h"
#include "cekirdek/odeme_ortam.h"
#include "cekirdek/para.h"
#include "cekirdek/rapor.h"
#include "yardim/dosya_izi.h"

namespace {

const QString BUYUK = QStringLiteral("Tutar işlenemeyecek kadar büyük.");

class TutarSiniri : public OdemeOrtam {
  protected:
    // The message of the error `f` raises; "" when it raises none.
    static QString mesaj(const std::function<void()>& f) {
        try {
            f();
        } catch (const hata::Hata& e) {
            return e.mesaj();
        }
        return {};
    }
};

// Every save of an amount: at the bound kept, one kuruş beyond refused, the file unchanged.
TEST_F(TutarSiniri, HerKayitAyniSiniraUyar) {
    const qint64 banka = hesap("Banka");
    const struct {
        const char* ad;
        std::function<void(const QString&)> kaydet;  // the amount as text of lira
    } yollar[] = {
        {"collection",
         [&](const QString& t) { odeme::kaydet(*v, nakit(t)); }},
        {"payment by bank",
         [&](const QString& t) {
             Kayit d = nakit(t);
             d["yon"] = "odeme";
             d["sekil"] = "havale";
             d["hesap_id"] = banka;
             odeme::kaydet(*v, d);
         }},
        {"income",
         [&](const QString& t) {
             odeme::gelir_gider(*v, ana_kasa, para::kurus(para::dec(t)), "gelir", "2025-03-10");
         }},
        {"expense",
         [&](const QString& t) {
             odeme::gelir_gider(*v, ana_kasa, para::kurus(para::dec(t)), "gider", "2025-03-10");
         }},
        {"transfer",
         [&](const QString& t) {
             odeme::virman(*v, ana_kasa, banka, para::kurus(para::dec(t)), "2025-03-10");
         }},
        {"cash account opening",
         [&](const QString& t) {
             odeme::hesap_ekle(*v, Kayit{{"ad", "Yeni kasa " + t}}, para::kurus(para::dec(t)),
                               "2025-01-01");
         }},
        {"account opening",
         [&](const QString& t) {
             cari::acilis_ekle(*v, musteri, para::kurus(para::dec(t)), "borc", "2025-01-01");
         }},
        {"account correction",
         [&](const QString& t) {
             cari::duzeltme_ekle(*v, musteri, para::kurus(para::dec(t)), "alacak", "2025-03-10");
         }},
        {"invoice",
         [&](const QString& t) {
             fatura::kaydet(*v,
                            Kayit{{"yon", "satis"}, {"cari_id", musteri}, {"tarih", "2025-03-10"}},
                            {Kayit{{"ad", "Kalem"}, {"miktar", "1"}, {"fiyat", t}, {"kdv_oran", 0}}},
                            QStringLiteral("kesildi"));
         }},
    };
    for (const auto& y : yollar) {
        SCOPED_TRACE(y.ad);
        const QString once = yardim::dosya_izi(yol);
        EXPECT_EQ(mesaj([&] { y.kaydet(QStringLiteral("1000000000000")); }), BUYUK);
        EXPECT_EQ(yardim::dosya_izi(yol), once);
        EXPECT_EQ(mesaj([&] { y.kaydet(QStringLiteral("999999999999.98")); }), "");
        EXPECT_EQ(mesaj([&] { y.kaydet(QStringLiteral("999999999999.99")); }), "");
    }
}

// An amount within the bound whose lira, VAT or total is beyond it is refused as well; a
// sum that would leave 64 bits fails the calculation instead of wrapping.
TEST_F(TutarSiniri, TurevTutarlarDaSinirda) {
    const QString once = yardim::dosya_izi(yol);
    // 600 000 000 000 dollars at 2: 1 200 000 000 000 lira.
    EXPECT_EQ(mesaj([&] {
                  odeme::kaydet(*v, Kayit{{"yon", "tahsilat"},
                                          {"tarih", "2025-03-10"},
                                          {"cari_id", usd_cari},
                                          {"tutar", "600000000000"},
                                          {"para", "USD"},
                                          {"kur", "2"}});
              }),
              BUYUK);
    Kayit f{{"yon", "satis"}, {"cari_id", musteri}, {"tarih", "2025-03-10"}};
    const auto satir = [](const char* fiyat, int kdv) {
        return Kayit{{"ad", "Kalem"}, {"miktar", "1"}, {"fiyat", fiyat}, {"kdv_oran", kdv}};
    };
    // The line within, its VAT taking the total beyond.
    EXPECT_EQ(mesaj([&] { fatura::kaydet(*v, f, {satir("900000000000", 20)}, "taslak"); }), BUYUK);
    // Two lines within, their sum beyond.
    EXPECT_EQ(mesaj([&] {
                  fatura::kaydet(*v, f, {satir("600000000000", 0), satir("600000000000", 0)},
                                 "taslak");
              }),
              BUYUK);
    // 10^15 units: the card once showed 0,00 of it.
    EXPECT_EQ(mesaj([&] { fatura::kaydet(*v, f, {satir("1000000000000000", 0)}, "taslak"); }),
              BUYUK);
    EXPECT_EQ(yardim::dosya_izi(yol), once);
    // Lines of 9 * 10^16 units each fit in 64-bit kuruş; their sum does not.
    EXPECT_THROW(fatura::hesapla({satir("90000000000000000", 0), satir("90000000000000000", 0)}),
                 AralikHatasi);
    EXPECT_FALSE(fatura::sinirda(fatura::hesapla({satir("1000000000000", 0)})));
    EXPECT_TRUE(fatura::sinirda(fatura::hesapla({satir("999999999999.99", 0)})));
}

// Rows beyond the bound, written by plain SQL, as another program would: every sum of the
// cash screens, the ledger and the dashboard still reads, leaving them out, and the record
// is named.
TEST_F(TutarSiniri, SinirDisiSatirToplamlariBozmazVeAdlandirilir) {
    odeme::gelir_gider(*v, ana_kasa, 50000, "gelir", "2025-03-10");
    const qint64 oid = odeme::kaydet(*v, nakit("100"));
    const QString no = v->deger("SELECT no FROM odeme WHERE id=?", {oid}).toString();
    const quint64 once = veri::sinir_disi_sayisi();
    EXPECT_EQ(veri::sinir_disi_kayit(*v), "");
    // Two of them: the engine's own SUM overflows on them.
    ASSERT_TRUE(yardim::dosyaya_yaz(
        yol, QStringLiteral("UPDATE odeme SET tutar=9223372036854775807, "
                            "tl_tutar=9223372036854775807 WHERE id=%1;"
                            "INSERT INTO hesap_hareket (hesap_id, tarih, tur, aciklama, giris, "
                            "cikis, olusturma) VALUES (%2, '2025-03-12', 'gelir', 'Dış', "
                            "9223372036854775807, 0, '2025-03-12 10:00:00'), (%2, '2025-03-12', "
                            "'gelir', 'Dış', 9223372036854775807, 0, '2025-03-12 10:00:00');")
                 .arg(oid)
                 .arg(ana_kasa)));
    yeniden_ac();
    ASSERT_EQ(yardim::dosyada(yol, "SELECT typeof(SUM(giris)) FROM hesap_hareket"), "?");

    // The cash account's balance: the 500,00 of income and the 100,00 collected.
    EXPECT_EQ(odeme::hesap_bakiye(*v, ana_kasa), 60000);
    bool bulundu = false;
    for (const Kayit& r : odeme::hesaplar(*v))
        if (r.tam("id") == ana_kasa) {
            EXPECT_EQ(r.tam("bakiye"), 60000);
            bulundu = true;
        }
    EXPECT_TRUE(bulundu);
    const odeme::HesapEkstre e = odeme::hesap_hareketleri(*v, ana_kasa, "2025-03-11");
    EXPECT_EQ(e.devir, 60000);
    EXPECT_EQ(e.bakiye, 60000);
    EXPECT_NO_THROW(rapor::pano(*v, QStringLiteral("2025-03-31")));
    EXPECT_NE(veri::sinir_disi_sayisi(), once);
    EXPECT_EQ(veri::sinir_disi_kayit(*v),
              "Tahsilat " + no + ": Tutar işlenemeyecek kadar büyük; toplamlara katılmadı.");
    // With the record put right, the cash row is named next.
    ASSERT_TRUE(yardim::dosyaya_yaz(
        yol, QStringLiteral("UPDATE odeme SET tutar=10000, tl_tutar=10000 WHERE id=%1").arg(oid)));
    EXPECT_EQ(veri::sinir_disi_kayit(*v),
              "Kasa / banka hareketi (Ana Kasa, 12.03.2025): Tutar işlenemeyecek kadar büyük; "
              "toplamlara katılmadı.");
}

}  // namespace
