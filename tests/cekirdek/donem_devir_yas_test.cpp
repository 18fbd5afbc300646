// A year carried over keeps what is still open with its own due dates: a company's
// 2026 written through the core modules (invoices with terms, linked and unlinked
// payments, a euro account paid at another rate, cheques kept and endorsed), carried
// into 2027; the aging of both files, their balances and the open items compared.
#include <QDate>
#include <memory>
#include <tuple>
#include <ostream>

#include "cekirdek/cari.h"
#include "cekirdek/donem.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "cekirdek/rapor.h"
#include "cekirdek/veri.h"
#include "yardim/yardim.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using veri::Veri;

namespace {

Kayit kalem(const QString& fiyat) {
    return Kayit{{"ad", "Kalem"}, {"miktar", "1"}, {"fiyat", fiyat}, {"kdv_oran", 0}};
}

// One account's aging row as text: title, buckets, total, oldest.
QString yas_metni(const cari::YasSatiri& y, qint64 gun_farki = 0) {
    QStringList l{y.unvan};
    for (qint64 d : y.dilimler) l << QString::number(d);
    l << QString::number(y.toplam)
      << (y.en_eski ? QString::number(*y.en_eski + gun_farki) : QStringLiteral("-"));
    return l.join(u'|');
}

QStringList yas(Veri& v, const QString& yon, const QString& gun, qint64 gun_farki = 0) {
    QStringList l;
    for (const cari::YasSatiri& y : cari::yaslandirma(v, yon, gun)) l << yas_metni(y, gun_farki);
    return l;
}

// Open items as due date and amount, in lira or in the account's currency.
QStringList acik(Veri& v, qint64 cid, const QString& gun, bool pb) {
    QStringList l;
    for (const Kayit& k : cari::acik_kalemler(v, cid, gun, pb))
        l << k.metin("vade") + "=" + QString::number(k.tam("kalan"));
    return l;
}

// The worked year, looked at on 31.12.2026 (amounts in lira, no VAT):
//   Akın (TRY): S1 1.000 (10.03, due the same day: 296 days), S2 500 (15.09, due
//     15.10: 77 days), S3 300 (20.12, due 19.01.2027); collection 400 unlinked
//     (01.05), 200 linked to S3 (22.12) and a cheque of 250 (01.11, due 15.02.2027)
//     still in the portfolio, one of 100 (05.11) endorsed to Beta. Matched oldest
//     first: S1 50 open, S2 500, S3 300.
//   Beta (TRY supplier): P1 2.000 (01.08, due 31.08: 122 days), P2 800 (20.11: 41
//     days); paid 1.500 (01.10) and the endorsed cheque 100: P1 400, P2 800 open.
//   Euro AG (EUR): E1 100 € at 35 (01.06: 213 days), E2 50 € at 36 (10.12: 21 days),
//     collected 70 € at 37 (01.07) = 2.590 TL. Lira: E1 910, E2 1.800; in euro: E1
//     30 €, E2 50 €.
//   Ceren (TRY): overpaid, 100 sold (01.04) against 150 collected (02.04): owed 50.
//   Kapalı (TRY): 100 sold and 100 collected: nothing open.
class YilSonu : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.gecerli());
        v = std::make_unique<Veri>(tmp.yol("Yıldız Gıda 2026.kovd"));
        v->ayar_yaz("yedek_excel", "0");
        donem::_meta_yaz(*v, "calisma_yili", 2026);
        akin = cari("Akın Yapı");
        beta = cari("Beta Gıda");
        euro = cari("Euro AG", "EUR");
        ceren = cari("Ceren Kırtasiye");
        kapali = cari("Kapalı Ltd");
        banka = odeme::hesap_ekle(*v, Kayit{{"ad", "Ziraat"}, {"tur", "banka"}});

        s1 = fatura("satis", akin, "2026-03-10", "1000", Kayit{{"vade", "2026-03-10"}});
        fatura("satis", akin, "2026-09-15", "500", Kayit{{"vade", "2026-10-15"}});
        s3 = fatura("satis", akin, "2026-12-20", "300", Kayit{{"vade", "2027-01-19"}});
        odeme("tahsilat", akin, "2026-05-01", "400");
        odeme("tahsilat", akin, "2026-12-22", "200", Kayit{{"fatura_id", s3}});
        cek_portfoy = cek("tahsilat", akin, "2026-11-01", "250", "2027-02-15");
        const qint64 cirolu = cek("tahsilat", akin, "2026-11-05", "100", "2027-01-30");
        odeme::evrak_durum(*v, cirolu, "ciro", {}, "2026-11-20", beta);

        fatura("alis", beta, "2026-08-01", "2000", Kayit{{"vade", "2026-08-31"}});
        fatura("alis", beta, "2026-11-20", "800");
        odeme("odeme", beta, "2026-10-01", "1500");

        fatura("satis", euro, "2026-06-01", "100", Kayit{{"para", "EUR"}, {"kur", "35"}});
        fatura("satis", euro, "2026-12-10", "50", Kayit{{"para", "EUR"}, {"kur", "36"}});
        odeme("tahsilat", euro, "2026-07-01", "70", Kayit{{"para", "EUR"}, {"kur", "37"}});

        fatura("satis", ceren, "2026-04-01", "100");
        odeme("tahsilat", ceren, "2026-04-02", "150");
        fatura("satis", kapali, "2026-04-01", "100");
        odeme("tahsilat", kapali, "2026-04-03", "100");
    }
    void TearDown() override {
        if (v) v->kapat();
    }

    qint64 cari(const QString& unvan, const QString& pb = QStringLiteral("TRY")) {
        return cari::ekle(*v, Kayit{{"unvan", unvan}, {"para", pb}});
    }
    qint64 fatura(const QString& yon, qint64 cid, const QString& tarih, const QString& fiyat,
                  Kayit ek = {}) {
        ek.ayarla("yon", yon);
        ek.ayarla("cari_id", cid);
        ek.ayarla("tarih", tarih);
        return fatura::kaydet(*v, std::move(ek), {kalem(fiyat)}, QStringLiteral("kesildi"));
    }
    qint64 odeme(const QString& yon, qint64 cid, const QString& tarih, const QString& tutar,
                 Kayit ek = {}) {
        ek.ayarla("yon", yon);
        ek.ayarla("cari_id", cid);
        ek.ayarla("tarih", tarih);
        ek.ayarla("tutar", tutar);
        return odeme::kaydet(*v, ek);
    }
    qint64 cek(const QString& yon, qint64 cid, const QString& tarih, const QString& tutar,
               const QString& vade) {
        return odeme(yon, cid, tarih, tutar,
                     Kayit{{"sekil", "cek"}, {"evrak_no", "C-1"}, {"evrak_vade", vade}});
    }

    // Both files agree on every account's balances and open items, and their aging
    // agrees bucket by bucket: on the same day, and the new year's first day against
    // the old year's last (one day older, no item on a bucket's edge).
    void ayni(Veri& eski, Veri& yeni, int yeni_yil) {
        const QString ilk = QString::number(yeni_yil) + "-01-01";
        const QString son = QString::number(yeni_yil - 1) + "-12-31";
        for (const char* yon : {"alacak", "borc"}) {
            const QStringList bas = yas(yeni, yon, ilk);
            EXPECT_EQ(bas, yas(eski, yon, son, 1)) << yon;
            EXPECT_EQ(bas, yas(eski, yon, ilk)) << yon;
            const QString sonra = QString::number(yeni_yil) + "-03-20";
            EXPECT_EQ(yas(yeni, yon, sonra), yas(eski, yon, sonra)) << yon;
        }
        EXPECT_EQ(cari::vadesi_gecen(yeni, ilk), cari::vadesi_gecen(eski, ilk));
        for (qint64 cid : {akin, beta, euro, ceren, kapali}) {
            EXPECT_EQ(cari::bakiye(yeni, cid), cari::bakiye(eski, cid)) << cid;
            EXPECT_EQ(cari::doviz_bakiye(yeni, cid), cari::doviz_bakiye(eski, cid)) << cid;
            for (bool pb : {false, true})
                EXPECT_EQ(acik(yeni, cid, ilk, pb), acik(eski, cid, ilk, pb)) << cid << pb;
        }
        EXPECT_EQ(odeme::hesap_bakiye(yeni, banka), odeme::hesap_bakiye(eski, banka));
    }

    yardim::GeciciKlasor tmp;
    std::unique_ptr<Veri> v;
    qint64 akin = 0, beta = 0, euro = 0, ceren = 0, kapali = 0, banka = 0;
    qint64 s1 = 0, s3 = 0, cek_portfoy = 0;
};

}  // namespace

TEST_F(YilSonu, TheWorkedYearIsAsComputedByHand) {
    const QString son = "2026-12-31";
    EXPECT_EQ(yas(*v, "alacak", son),
              (QStringList{"Akın Yapı|30000|0|0|50000|5000|85000|296",
                           "Euro AG|0|180000|0|0|91000|271000|213"}));
    EXPECT_EQ(yas(*v, "borc", son),
              (QStringList{"Beta Gıda|0|0|80000|0|40000|120000|122",
                           "Ceren Kırtasiye|0|0|0|0|5000|5000|273"}));
    EXPECT_EQ(acik(*v, euro, son, true), (QStringList{"2026-06-01=3000", "2026-12-10=5000"}));
}

TEST_F(YilSonu, CarriedYearAgesAsTheOldOneAndKeepsEveryBalance) {
    const auto [yol, ozet] = donem::devret(*v, 2027, false);
    EXPECT_EQ(ozet.cari, 4);  // every account with a balance; Kapalı none
    EXPECT_EQ(ozet.evrak, 1);
    Veri n(yol);
    ayni(*v, n, 2027);

    // One opening row per open item, dated the first day, due when the item was due,
    // naming its invoice; together they are the account's balance.
    const QString s1_no = fatura::getir(*v, s1).metin("no");
    const Kayitlar akin_satir =
        n.q("SELECT * FROM hareket WHERE cari_id=? ORDER BY vade, id", {akin});
    ASSERT_EQ(akin_satir.size(), 3);
    const struct {
        const char* vade;
        qint64 borc;
    } beklenen[] = {{"2026-03-10", 5000}, {"2026-10-15", 50000}, {"2027-01-19", 30000}};
    for (int i = 0; i < 3; ++i) {
        const Kayit& r = akin_satir[i];
        EXPECT_EQ(r.metin("tarih"), "2027-01-01");
        EXPECT_EQ(r.metin("vade"), beklenen[i].vade);
        EXPECT_EQ(r.metin("tur"), "acilis");
        EXPECT_EQ(r.metin("belge_no"), "DEVIR");
        EXPECT_EQ(r.tam("borc"), beklenen[i].borc);
        EXPECT_EQ(r.tam("alacak"), 0);
        EXPECT_TRUE(r.metin("aciklama").startsWith("2026 yılından devir bakiyesi: açık tutar ("));
    }
    EXPECT_EQ(akin_satir[0].metin("aciklama"), "2026 yılından devir bakiyesi: açık tutar (" +
                                                   s1_no +
                                                   ", vade 10.03.2026, belge tutarı 1.000,00 ₺)");

    // The euro account: lira and euro of each item on one row, each at its own rate.
    const Kayitlar euro_satir =
        n.q("SELECT borc, alacak, para, doviz_tutar, kur FROM hareket WHERE cari_id=? "
            "ORDER BY vade",
            {euro});
    ASSERT_EQ(euro_satir.size(), 2);
    EXPECT_EQ(euro_satir[0].tam("borc"), 91000);
    EXPECT_EQ(euro_satir[0].tam("doviz_tutar"), 3000);
    EXPECT_EQ(euro_satir[0].metin("kur"), "30.3333");
    EXPECT_EQ(euro_satir[1].tam("borc"), 180000);
    EXPECT_EQ(euro_satir[1].tam("doviz_tutar"), 5000);
    EXPECT_EQ(euro_satir[1].metin("para"), "EUR");

    // Owed by the business: a credit row.
    const auto ceren_satir =
        n.q1("SELECT borc, alacak, vade FROM hareket WHERE cari_id=?", {ceren});
    ASSERT_TRUE(ceren_satir);
    EXPECT_EQ(ceren_satir->tam("alacak"), 5000);
    EXPECT_EQ(ceren_satir->metin("vade"), "2026-04-02");

    // The cheque in the portfolio travels; the endorsed one does not.
    EXPECT_EQ(n.deger("SELECT tutar FROM odeme WHERE evrak_durum='portfoy'").toLongLong(), 25000);
    EXPECT_EQ(n.deger("SELECT COUNT(*) FROM odeme").toLongLong(), 1);

    // Carried once more, the rows keep the document and due date they first came from.
    const auto [yol28, ozet28] = donem::devret(n, 2028, false);
    EXPECT_EQ(ozet28.cari, 4);
    Veri n28(yol28);
    ayni(n, n28, 2028);
    EXPECT_EQ(
        n28.deger("SELECT aciklama FROM hareket WHERE cari_id=? ORDER BY vade, id LIMIT 1", {akin})
            .toString(),
        "2027 yılından devir bakiyesi: açık tutar (" + s1_no +
            ", vade 10.03.2026, belge tutarı 1.000,00 ₺)");
    n28.kapat();
    n.kapat();
}

TEST_F(YilSonu, RefreshCarriesWhatTheOldYearDidAfterwards) {
    const auto [yol, ozet] = donem::devret(*v, 2027, false);
    Veri n(yol);
    // The old year goes on: Akın pays 600 more (S1's 50, S2 and 50 of S3), Euro AG
    // 30 € (E1's rest), Beta sends one more invoice.
    odeme("tahsilat", akin, "2026-12-24", "600");
    odeme("tahsilat", euro, "2026-12-24", "30", Kayit{{"para", "EUR"}, {"kur", "38"}});
    fatura("alis", beta, "2026-12-23", "100", Kayit{{"vade", "2027-02-28"}});
    donem::devri_yenile(n, false);
    ayni(*v, n, 2027);
    EXPECT_EQ(acik(n, akin, "2027-01-01", false), (QStringList{"2027-01-19=25000"}));
    EXPECT_EQ(acik(n, euro, "2027-01-01", true), (QStringList{"2026-12-10=5000"}));
    n.kapat();
}

// A row below zero (a debit taken back) lowers the balance, not the open items: the carried
// rows still sum to the balance, what is over it taken off the oldest.
TEST_F(YilSonu, RowsBelowZeroAreTakenOffTheOldestItem) {
    const qint64 eksi = cari("Eksi Ltd");
    for (const auto& [tarih, borc, alacak] :
         {std::tuple{"2026-03-01", 10000, 0}, std::tuple{"2026-04-01", -3000, 0},
          std::tuple{"2026-05-01", 0, 2000}, std::tuple{"2026-11-15", 1000, 0}})
        v->ekle("hareket", {{"cari_id", eksi},
                            {"tarih", tarih},
                            {"tur", "duzeltme"},
                            {"borc", borc},
                            {"alacak", alacak}});
    const auto [yol, ozet] = donem::devret(*v, 2027, false);
    Veri n(yol);
    EXPECT_EQ(cari::bakiye(n, eksi), 6000);
    QStringList satirlar;
    for (const Kayit& r :
         n.q("SELECT vade, borc FROM hareket WHERE cari_id=? ORDER BY vade", {eksi}))
        satirlar << r.metin("vade") + "=" + QString::number(r.tam("borc"));
    EXPECT_EQ(satirlar, (QStringList{"2026-03-01=5000", "2026-11-15=1000"}));
    n.kapat();
}
