// The core holds what the forms hold: sums past one record's bound stay exact, an invoice is
// never changed below what its linked records settle, a rate of more than four places is
// refused unless the record already holds it, and an invoice has one open amount.
#include <QDate>
#include <functional>

#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme_ortam.h"
#include "cekirdek/para.h"
#include "cekirdek/rapor.h"
#include "yardim/dosya_izi.h"

namespace {

const QString BASAMAK = QStringLiteral("Virgülden sonra en çok 4 basamak yazılabilir.");

class CekirdekKurali : public OdemeOrtam {
  protected:
    static QString mesaj(const std::function<void()>& f) {
        try {
            f();
        } catch (const hata::Hata& e) {
            return e.mesaj();
        }
        return {};
    }
    Kayit baslik(qint64 cid, const QString& pb = "TRY", const QString& kur = "1") {
        return Kayit{{"yon", "satis"}, {"cari_id", cid}, {"tarih", "2025-03-01"},
                     {"para", pb},     {"kur", kur}};
    }
    static Kayitlar kalem(const QString& fiyat) {
        return {Kayit{{"ad", "Hizmet"}, {"fiyat", fiyat}, {"kdv_oran", 0}}};
    }
    qint64 fatura(qint64 cid, const QString& fiyat, const QString& pb = "TRY",
                  const QString& kur = "1") {
        return ::fatura::kaydet(*v, baslik(cid, pb, kur), kalem(fiyat), QStringLiteral("kesildi"));
    }
    Kayit tahsilat(qint64 cid, qint64 fid, const QString& tutar, const QString& pb = "TRY",
                   const QString& kur = "1") {
        return Kayit{{"yon", "tahsilat"}, {"tarih", "2025-03-10"}, {"cari_id", cid},
                     {"tutar", tutar},    {"para", pb},             {"kur", kur},
                     {"fatura_id", fid}};
    }
    QString fatura_izi() {
        QString s;
        for (const char* t : {"fatura", "fatura_satir", "hareket", "odeme"})
            for (const Kayit& r : v->q(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(t))) {
                for (int i = 0; i < r.size(); ++i)
                    if (r.ad(i) != u"guncelleme") s += r.at(i).toString() + u'|';
                s += u'\n';
            }
        return s;
    }
};

// Two debit notes of 600.000.000.000,00 and a credit of 900.000.000.000,00: the balance is
// +300.000.000.000,00 in every reading of it, the account a debtor.
TEST_F(CekirdekKurali, SinirOtesiBakiyeTamToplanir) {
    const qint64 alti = 60'000'000'000'000, dokuz = 90'000'000'000'000, uc = 30'000'000'000'000;
    cari::duzeltme_ekle(*v, musteri, alti, "borc", "2025-02-01");
    cari::duzeltme_ekle(*v, musteri, alti, "borc", "2025-02-02");
    cari::duzeltme_ekle(*v, musteri, dokuz, "alacak", "2025-02-03");
    const quint64 once = veri::sinir_disi_sayisi();
    for (int tur = 0; tur < 2; ++tur) {
        SCOPED_TRACE(tur ? "from disk" : "as written");
        EXPECT_EQ(cari::bakiye(*v, musteri), uc);
        EXPECT_EQ(cari::bakiye(*v, musteri, "2025-12-31"), uc);
        bool bulundu = false;
        for (const Kayit& r : cari::liste(*v, {}, {}, {}, {}, true))
            if (r.tam("id") == musteri) {
                EXPECT_EQ(r.tam("bakiye"), uc);
                bulundu = true;
            }
        EXPECT_TRUE(bulundu);
        const cari::Ozet o = cari::ozet(*v);
        EXPECT_EQ(o.alacak, para::Toplam(uc));
        EXPECT_EQ(o.borc, para::Toplam(0));
        const rapor::CariKartlari k = rapor::cari_kartlari(*v, "2025-03-31");
        EXPECT_EQ(k.alacak, para::Toplam(uc));
        EXPECT_EQ(k.n_borclu, 1);
        EXPECT_EQ(k.n_alacakli, 0);
        const rapor::Pano p = rapor::pano(*v, "2025-03-31");
        EXPECT_EQ(p.alacak, para::Toplam(uc));
        const auto yas = cari::yaslandirma(*v, "alacak", "2025-03-31");
        ASSERT_EQ(yas.size(), 1);
        EXPECT_EQ(yas[0].toplam, uc);
        EXPECT_TRUE(cari::yaslandirma(*v, "borc", "2025-03-31").isEmpty());
        yeniden_ac();
    }
    // Nothing here is a record beyond the bound.
    EXPECT_EQ(veri::sinir_disi_sayisi(), once);
}

// Sums of many records at the bound: exact, and written in full.
TEST_F(CekirdekKurali, ToplamSarmaz) {
    para::Toplam t;
    for (int i = 0; i < 100'000; ++i) t += para::AZAMI_KURUS;
    EXPECT_FALSE(t.tam());
    EXPECT_EQ(para::bicim(para::tutar(t)), "99.999.999.999.999.000,00");
    t -= para::Toplam(para::AZAMI_KURUS) + para::Toplam(1);
    EXPECT_EQ(para::bicim(para::tutar(-t)), "-99.998.999.999.999.000,00");
    EXPECT_EQ(para::Toplam(-5).tam(), -5);
}

// A 100 ₺ invoice with a 100 ₺ collection linked: edited to 10 ₺ it is refused, naming the
// collection, and nothing changes; saved again unchanged, or raised, it saves.
TEST_F(CekirdekKurali, BagliKayittanAzaDusenFaturaReddedilir) {
    const qint64 fid = fatura(musteri, "100");
    const qint64 oid = odeme::kaydet(*v, tahsilat(musteri, fid, "100"));
    const QString no = v->deger("SELECT no FROM odeme WHERE id=?", {oid}).toString();
    const QString once = fatura_izi();
    EXPECT_EQ(mesaj([&] {
                  ::fatura::kaydet(*v, baslik(musteri), kalem("10"), QStringLiteral("kesildi"), fid);
              }),
              "Bu faturaya bağlı kayıtlar 100,00 ₺ kapatıyor; faturanın yeni tutarı (10,00 ₺) "
              "bunun altında kalamaz. Bağlı kayıtlar: Tahsilat " +
                  no +
                  " (100,00 ₺). Önce fazla kalan kaydın faturayla bağını kaldırın ya da "
                  "tutarını düşürün.");
    EXPECT_EQ(fatura_izi(), once);
    EXPECT_NO_THROW(
        ::fatura::kaydet(*v, baslik(musteri), kalem("100"), QStringLiteral("kesildi"), fid));
    EXPECT_NO_THROW(
        ::fatura::kaydet(*v, baslik(musteri), kalem("120"), QStringLiteral("kesildi"), fid));
    EXPECT_EQ(odeme::fatura_acigi(*v, fid), 2000);

    // A stored invoice already below its links (an older file's) saves unchanged.
    ASSERT_TRUE(yardim::dosyaya_yaz(
        yol, QStringLiteral("UPDATE odeme SET tutar=15000, tl_tutar=15000 WHERE id=%1").arg(oid)));
    yeniden_ac();
    EXPECT_NO_THROW(
        ::fatura::kaydet(*v, baslik(musteri), kalem("120"), QStringLiteral("kesildi"), fid));
    EXPECT_NE(mesaj([&] {
                  ::fatura::kaydet(*v, baslik(musteri), kalem("110"), QStringLiteral("kesildi"),
                                   fid);
              }),
              "");
}

// Each store function of a rate refuses a fifth place with the form's message, and keeps a
// stored rate of more places when the record is saved again unchanged.
TEST_F(CekirdekKurali, BesBasamakliKurCekirdekteReddedilir) {
    // Invoice.
    EXPECT_EQ(mesaj([&] { fatura(usd_cari, "100", "USD", "32.12345"); }), BASAMAK);
    EXPECT_EQ(say("SELECT COUNT(*) FROM fatura"), 0);
    const qint64 fid = fatura(usd_cari, "100", "USD", "32.1234");
    ASSERT_TRUE(yardim::dosyaya_yaz(
        yol, QStringLiteral("UPDATE fatura SET kur='34.567891' WHERE id=%1").arg(fid)));
    yeniden_ac();
    EXPECT_NO_THROW(::fatura::kaydet(*v, baslik(usd_cari, "USD", "34.567891"), kalem("100"),
                                     QStringLiteral("kesildi"), fid));
    EXPECT_EQ(v->deger("SELECT kur FROM fatura WHERE id=?", {fid}).toString(), "34.567891");
    EXPECT_EQ(mesaj([&] {
                  ::fatura::kaydet(*v, baslik(usd_cari, "USD", "34.567892"), kalem("100"),
                                   QStringLiteral("kesildi"), fid);
              }),
              BASAMAK);
    // An invoice brought over from the old program keeps the rate it stored.
    Kayit eski = baslik(usd_cari, "USD", "34.567891");
    eski["kaynak"] = "eski_program";
    const qint64 eid = ::fatura::kaydet(*v, eski, kalem("100"), QStringLiteral("kesildi"));
    EXPECT_EQ(v->deger("SELECT kur FROM fatura WHERE id=?", {eid}).toString(), "34.567891");

    // Payment: its rate and the account's rate.
    reddedilir([&] { odeme::kaydet(*v, tahsilat(musteri, 0, "100", "USD", "32.12345")); },
               BASAMAK);
    Kayit d = tahsilat(usd_cari, 0, "3250");
    d["cari_kur"] = "33.00001";
    reddedilir([&] { odeme::kaydet(*v, d); }, BASAMAK);
    d["cari_kur"] = "33";
    const qint64 oid = odeme::kaydet(*v, d);
    const qint64 oid2 = odeme::kaydet(*v, tahsilat(musteri, 0, "10", "USD", "32"));
    ASSERT_TRUE(yardim::dosyaya_yaz(
        yol, QStringLiteral("UPDATE odeme SET cari_kur='33.123456' WHERE id=%1;"
                            "UPDATE odeme SET kur='32.123456' WHERE id=%2")
                 .arg(oid)
                 .arg(oid2)));
    yeniden_ac();
    d["cari_kur"] = "33.123456";
    EXPECT_NO_THROW(odeme::kaydet(*v, d, oid));
    EXPECT_EQ(v->deger("SELECT cari_kur FROM odeme WHERE id=?", {oid}).toString(), "33.123456");
    EXPECT_NO_THROW(odeme::kaydet(*v, tahsilat(musteri, 0, "10", "USD", "32.123456"), oid2));
    reddedilir([&] { odeme::kaydet(*v, tahsilat(musteri, 0, "10", "USD", "32.123457"), oid2); },
               BASAMAK);
    // A new record with a stored record's rate is a rate typed.
    reddedilir([&] { odeme::kaydet(*v, tahsilat(musteri, 0, "10", "USD", "32.123456")); },
               BASAMAK);

    // Debit note and opening balance of a foreign-currency account.
    const qint64 n = say("SELECT COUNT(*) FROM hareket");
    EXPECT_EQ(mesaj([&] {
                  cari::duzeltme_ekle(*v, usd_cari, 10000, "borc", "2025-03-01", {}, {},
                                      "32.12345");
              }),
              BASAMAK);
    EXPECT_EQ(mesaj([&] {
                  cari::ekle(*v, Kayit{{"unvan", "Euro Ltd."}, {"para", "EUR"}}, 10000, 0,
                             "2025-01-01", "35.00001");
              }),
              BASAMAK);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hareket"), n);
    EXPECT_EQ(say("SELECT COUNT(*) FROM cari WHERE unvan='Euro Ltd.'"), 0);
    EXPECT_NO_THROW(cari::duzeltme_ekle(*v, usd_cari, 10000, "borc", "2025-03-01", {}, {},
                                        "32.1234"));
}

// A 100 $ invoice at 32,5 paid with 3.250 ₺ at the account's rate of 33: 1,52 $ open on the
// invoice, in the account's own-currency open items, and a link of 1,52 $ takes it.
TEST_F(CekirdekKurali, CaprazKurluFaturaTekAcikTutar) {
    const qint64 fid = fatura(usd_cari, "100", "USD", "32.5");
    Kayit d = tahsilat(usd_cari, fid, "3250");
    d["cari_kur"] = "33";
    odeme::kaydet(*v, d);
    EXPECT_EQ(odeme::fatura_acigi(*v, fid), 152);
    qint64 kalan = -1;
    for (const Kayit& k : cari::acik_kalemler(*v, usd_cari, "2025-03-31", true))
        if (k.tam("fatura_id") == fid) kalan = k.tam("kalan");
    EXPECT_EQ(kalan, 152);
    EXPECT_EQ(cari::doviz_bakiye(*v, usd_cari), 152);
    const auto pay = odeme::fatura_payi(*v, tahsilat(usd_cari, fid, "1.52", "USD", "33"));
    ASSERT_TRUE(pay);
    EXPECT_EQ(pay->acik, 152);
    odeme::kaydet(*v, tahsilat(usd_cari, fid, "1.52", "USD", "33"));
    EXPECT_EQ(odeme::fatura_acigi(*v, fid), 0);
    EXPECT_EQ(cari::doviz_bakiye(*v, usd_cari), 0);
}

// A discount on a line below zero is refused, never dropped without a word; an invoice that
// already holds such a line saves unchanged.
TEST_F(CekirdekKurali, EksiKalemeIskontoReddedilir) {
    const Kayitlar kalemler{Kayit{{"ad", "Hizmet"}, {"fiyat", "100"}, {"kdv_oran", 0}},
                            Kayit{{"ad", "İndirim"},
                                  {"fiyat", "-10"},
                                  {"iskonto_oran", "10"},
                                  {"kdv_oran", 0}}};
    EXPECT_EQ(mesaj([&] {
                  ::fatura::kaydet(*v, baslik(musteri), kalemler, QStringLiteral("kesildi"));
              }),
              "2. kalem (İndirim): Tutarı eksi olan (indirim) kaleme iskonto uygulanamaz; "
              "iskontoyu kaldırın.");
    EXPECT_EQ(say("SELECT COUNT(*) FROM fatura"), 0);
    const qint64 fid = ::fatura::kaydet(*v, baslik(musteri),
                                        {kalemler[0], Kayit{{"ad", "İndirim"},
                                                            {"fiyat", "-10"},
                                                            {"kdv_oran", 0}}},
                                        QStringLiteral("kesildi"));
    ASSERT_TRUE(yardim::dosyaya_yaz(
        yol, QStringLiteral("UPDATE fatura_satir SET iskonto_oran='10' WHERE fatura_id=%1 AND "
                            "sira=2")
                 .arg(fid)));
    yeniden_ac();
    EXPECT_NO_THROW(::fatura::kaydet(*v, baslik(musteri), ::fatura::satirlar(*v, fid),
                                     QStringLiteral("kesildi"), fid));
    EXPECT_EQ(v->deger("SELECT odenecek FROM fatura WHERE id=?", {fid}).toLongLong(), 9000);
}

}  // namespace
