// Report figures on real data files written through the core modules: a small
// worked company whose figures were worked out by hand, the date windows, the
// cheque horizon, the overdue list, the exchange-difference and VAT tables.
#include "cekirdek/rapor.h"

#include <QDate>
#include <functional>
#include <memory>
#include <ostream>

#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "cekirdek/ondalik.h"
#include "cekirdek/veri.h"
#include "yardim/veri_dosyasi.h"
#include "yardim/yardim.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace rapor {
inline void PrintTo(const Ay& a, std::ostream* os) {
    *os << "(" << a.ay.toStdString() << ", " << a.satis << ", " << a.tahsilat << ")";
}
inline void PrintTo(const DovizToplam& d, std::ostream* os) {
    *os << "(" << d.para.toStdString() << ", " << d.alacak << ", " << d.borc << ")";
}
inline void PrintTo(const KdvToplam& k, std::ostream* os) {
    *os << "(" << k.matrah << ", " << k.kdv << ", " << k.tevkifat << ")";
}
}  // namespace rapor

using veri::Veri;

namespace {

const QString BUGUN = QStringLiteral("2025-03-20");

// One invoice line of `fiyat` lira (or currency units) at VAT rate `kdv`.
Kayit kalem(const QString& fiyat, int kdv, const QString& miktar = QStringLiteral("1")) {
    return Kayit{{"ad", "Kalem"}, {"miktar", miktar}, {"fiyat", fiyat}, {"kdv_oran", kdv}};
}

class RaporDosya : public yardim::VeriDosyasi {
  protected:
    RaporDosya() : VeriDosyasi(QStringLiteral("Deneme Ticaret 2025.kovd")) {}

    qint64 cari(const QString& unvan, const QString& pb = QStringLiteral("TRY"), qint64 borc = 0,
                qint64 alacak = 0, const QString& tarih = {}, const QVariant& kur = {}) {
        return cari::ekle(*v, Kayit{{"unvan", unvan}, {"para", pb}}, borc, alacak,
                          tarih.isEmpty() ? BUGUN : tarih, kur);
    }
    void pasif(qint64 cid) { cari::guncelle(*v, cid, Kayit{{"aktif", 0}}); }

    // An invoice; `durum` "iptal" issues it first and then cancels it.
    qint64 fatura(const QString& yon, qint64 cid, const QString& tarih, const Kayitlar& satirlar,
                  const QString& durum = QStringLiteral("kesildi"), Kayit ek = {}) {
        ek.ayarla("yon", yon);
        ek.ayarla("cari_id", cid);
        ek.ayarla("tarih", tarih);
        const bool iptal = durum == QStringLiteral("iptal");
        const qint64 id =
            fatura::kaydet(*v, std::move(ek), satirlar, iptal ? QStringLiteral("kesildi") : durum);
        if (iptal) fatura::iptal(*v, id);
        return id;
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
               const QString& vade, const QString& sekil = QStringLiteral("cek")) {
        return odeme(yon, cid, tarih, tutar,
                     Kayit{{"sekil", sekil}, {"evrak_no", "E-1"}, {"evrak_vade", vade}});
    }
};

// The worked company, looked at on 2025-03-20. Amounts in kuruş (cents for
// foreign currencies); the figures each test expects follow from this list.
//
// Accounts and their ledgers (lira balance, FIFO open items at 2025-03-20):
//   Akın Yapı (TRY): sales S5 100,00 (2024-09-30), S4 360,00 (2024-10-15),
//     S2 550,00 (2025-01-10, 10 %), S1 1.200,00 (2025-03-05, due 03-15); return
//     R1 120,00 (03-12); collections T8 40 cash (2024-11-05), T1 300 cash (02-01),
//     T2 100 cheque (02-20, collected 03-01), T5 250 cheque (03-19, due 04-30,
//     in portfolio), T7 80 cash (03-22, after the reference day), T6 999 cash
//     (03-11, cancelled); a draft D1 (03-18) and a cancelled X1 (03-02).
//     Balance 2.210 - 890 = 1.320,00; open: S2 120,00 (69 days), S1 1.200,00 (5).
//   Beta Gıda (TRY): purchase P1 2.400,00 (03-08), purchase return P2 120,00
//     (03-09); payments O1 1.000 cheque (03-10, due 03-25), O2 400 cash (03-15),
//     O3 300 cheque (03-12, due 03-28). Balance -580,00.
//   Çınar Ltd (USD): sale U1 100 $ at 20 % + 50 $ at 10 % = 175 $ at 32,5
//     (02-14) = 5.687,50 TL; collection T3 50 $ at 34 cash (03-10) = 1.700 TL.
//     Lira 3.987,50, all 34 days overdue; own currency 125,00 $.
//   Deniz Cam (TRY): sale S3 200,00 at 0 % (03-25, due 04-25), note T4 50,00
//     (03-01, due 03-10, in portfolio). Balance 150,00, not yet due.
//   Ege Tekstil (TRY): opening debit 1.320,00 on 2025-01-01 (78 days).
//   Euro GmbH (EUR): purchase 100 € at 0 % at 36,1234 (03-03) = 3.612,34 TL.
//   Fidan Oto (TRY, deactivated): opening debit 500,00 on 2024-12-01 (109 days).
//   Hale Kuru (TRY): opening 50,00 and a credit note 50,00: balance 0.
//   Zeta Euro (EUR, deactivated): opening 50 € at 30 on 2025-03-20 = 1.500 TL.
// Cash and bank: Ana Kasa 300 + 1.700 + 80 + 40 - 400 = 1.720,00; bank Ziraat
// 100,00 (T2); USD bank "Dolar Hesabı" with a lira opening of 100,00; deactivated POS
// 10,00. Cash and bank rows carry lira whatever the account's currency.
class Sirket : public RaporDosya {
  protected:
    void SetUp() override {
        RaporDosya::SetUp();
        if (HasFatalFailure()) return;
        akin = cari("Akın Yapı");
        beta = cari("Beta Gıda");
        cinar = cari("Çınar Ltd", "USD");
        deniz = cari("Deniz Cam");
        ege = cari("Ege Tekstil", "TRY", 132000, 0, "2025-01-01");
        euro = cari("Euro GmbH", "EUR");
        fidan = cari("Fidan Oto", "TRY", 50000, 0, "2024-12-01");
        pasif(fidan);
        hale = cari("Hale Kuru", "TRY", 5000);
        cari::duzeltme_ekle(*v, hale, 5000, "alacak", "2025-03-02");
        zeta = cari("Zeta Euro", "EUR", 5000, 0, "2025-03-20", "30");
        pasif(zeta);

        ziraat = odeme::hesap_ekle(*v, Kayit{{"ad", "Ziraat"}, {"tur", "banka"}});
        dolar =
            odeme::hesap_ekle(*v, Kayit{{"ad", "Dolar Hesabı"}, {"tur", "banka"}, {"para", "USD"}},
                              10000, "2025-01-02");
        const qint64 pos =
            odeme::hesap_ekle(*v, Kayit{{"ad", "Eski POS"}, {"tur", "pos"}}, 1000, "2025-01-02");
        odeme::hesap_guncelle(*v, pos, Kayit{{"aktif", 0}});

        s5 = fatura("satis", akin, "2024-09-30", {kalem("100", 0)});
        s4 = fatura("satis", akin, "2024-10-15", {kalem("300", 20)});
        s2 = fatura("satis", akin, "2025-01-10", {kalem("500", 10)});
        s1 = fatura("satis", akin, "2025-03-05", {kalem("1000", 20)}, "kesildi",
                    Kayit{{"vade", "2025-03-15"}});
        r1 = fatura("satis", akin, "2025-03-12", {kalem("100", 20)}, "kesildi",
                    Kayit{{"tip", "IADE"}});
        d1 = fatura("satis", akin, "2025-03-18", {kalem("9999", 20)}, "taslak");
        x1 = fatura("satis", akin, "2025-03-02", {kalem("777", 20)}, "iptal");
        s3 = fatura("satis", deniz, "2025-03-25", {kalem("200", 0)}, "kesildi",
                    Kayit{{"vade", "2025-04-25"}});
        p1 = fatura("alis", beta, "2025-03-08", {kalem("2000", 20)});
        p2 = fatura("alis", beta, "2025-03-09", {kalem("100", 20)}, "kesildi",
                    Kayit{{"tip", "IADE"}});
        u1 = fatura("satis", cinar, "2025-02-14", {kalem("100", 20), kalem("50", 10)}, "kesildi",
                    Kayit{{"para", "USD"}, {"kur", "32,5"}});
        e1 = fatura("alis", euro, "2025-03-03", {kalem("100", 0)}, "kesildi",
                    Kayit{{"para", "EUR"}, {"kur", "36,1234"}});

        odeme("tahsilat", akin, "2024-11-05", "40");
        odeme("tahsilat", akin, "2025-02-01", "300");
        const qint64 t2 = cek("tahsilat", akin, "2025-02-20", "100", "2025-03-01");
        odeme::evrak_durum(*v, t2, "tahsil", ziraat, "2025-03-01");
        odeme("tahsilat", cinar, "2025-03-10", "50", Kayit{{"para", "USD"}, {"kur", "34"}});
        t4 = cek("tahsilat", deniz, "2025-03-01", "50", "2025-03-10", "senet");
        t5 = cek("tahsilat", akin, "2025-03-19", "250", "2025-04-30");
        odeme::iptal(*v, odeme("tahsilat", akin, "2025-03-11", "999"));
        odeme("tahsilat", akin, "2025-03-22", "80");
        o1 = cek("odeme", beta, "2025-03-10", "1000", "2025-03-25");
        odeme("odeme", beta, "2025-03-15", "400");
        o3 = cek("odeme", beta, "2025-03-12", "300", "2025-03-28");

        yeniden_ac();
    }

    qint64 akin = 0, beta = 0, cinar = 0, deniz = 0, ege = 0, euro = 0, fidan = 0, hale = 0,
           zeta = 0;
    qint64 ziraat = 0, dolar = 0;
    qint64 s1 = 0, s2 = 0, s3 = 0, s4 = 0, s5 = 0, r1 = 0, d1 = 0, x1 = 0, p1 = 0, p2 = 0, u1 = 0,
           e1 = 0;
    qint64 t4 = 0, t5 = 0, o1 = 0, o3 = 0;
};

QList<qint64> idler(const Kayitlar& l, const QString& ad = QStringLiteral("id")) {
    QList<qint64> s;
    for (const Kayit& k : l) s << k.tam(ad);
    return s;
}

}  // namespace

// ---- Dashboard ----------------------------------------------------------------------

TEST_F(Sirket, DashboardFiguresToTheKurus) {
    const rapor::Pano p = rapor::pano(*v, BUGUN);

    // Akın 1.320 + Deniz 150 + Ege 1.320 + Fidan 500 + Çınar 3.987,50 + Zeta 1.500.
    EXPECT_EQ(p.alacak, 877750);
    EXPECT_EQ(p.borc, 58000 + 361234);  // Beta, Euro GmbH
    // Akın 1.320 + Ege 1.320 + Fidan 500 + Çınar 3.987,50; Deniz and Zeta not yet due.
    EXPECT_EQ(p.vadesi_gecen, 712750);
    EXPECT_EQ(p.satis_ay, 120000 - 12000);  // S1 less R1; S3 later, draft and X1 nothing
    EXPECT_EQ(p.alis_ay, 240000 - 12000 + 361234);
    EXPECT_EQ(p.tahsilat_ay, 170000 + 5000 + 25000);  // T3, T4, T5
    EXPECT_EQ(p.odeme_ay, 100000 + 40000 + 30000);

    EXPECT_EQ(p.nakit, 172000 + 10000);  // the dollar account's 100 $ is not added to lira
    ASSERT_EQ(p.hesaplar.size(), 3);
    EXPECT_EQ(p.hesaplar[0].metin("ad"), "Ana Kasa");
    EXPECT_EQ(p.hesaplar[0].tam("bakiye"), 172000);
    EXPECT_EQ(p.hesaplar[1].metin("ad"), "Dolar Hesabı");
    EXPECT_EQ(p.hesaplar[1].tam("bakiye"), 10000);
    EXPECT_EQ(p.hesaplar[2].tam("id"), ziraat);
    EXPECT_EQ(p.hesaplar[2].tam("bakiye"), 10000);

    EXPECT_EQ(p.portfoy_toplam, 5000 + 25000);  // T4, T5; the collected T2 and given paper not
    // T4 (overdue, still held) then the given O1; T5 (04-30) and O3 (03-28) lie beyond 03-27.
    EXPECT_EQ(idler(p.evrak_yaklasan), (QList<qint64>{t4, o1}));
    EXPECT_EQ(p.evrak_yaklasan[0].metin("unvan"), "Deniz Cam");
    EXPECT_EQ(p.evrak_yaklasan[1].metin("sekil"), "cek");

    ASSERT_EQ(p.geciken.size(), 4);
    struct G {
        qint64 cid, tutar, gun;
    };
    const G beklenen[] = {
        {cinar, 398750, 34}, {akin, 132000, 69}, {ege, 132000, 78}, {fidan, 50000, 109}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(p.geciken[i].keys(), (QStringList{"cari_id", "unvan", "tutar", "gun"}));
        EXPECT_EQ(p.geciken[i].tam("cari_id"), beklenen[i].cid) << i;
        EXPECT_EQ(p.geciken[i].tam("tutar"), beklenen[i].tutar) << i;
        EXPECT_EQ(p.geciken[i].tam("gun"), beklenen[i].gun) << i;
    }
    EXPECT_EQ(p.geciken[1].metin("unvan"), "Akın Yapı");  // equal amounts: by title

    EXPECT_EQ(idler(p.son_faturalar), (QList<qint64>{s3, d1, r1, p2, p1, s1, e1, x1}));
    EXPECT_EQ(p.son_faturalar[0].keys(), (QStringList{"id", "no", "tarih", "yon", "tip", "durum",
                                                      "odenecek", "para", "tl_tutar", "unvan"}));
    EXPECT_EQ(p.son_faturalar[1].metin("durum"), "taslak");
    EXPECT_EQ(p.son_faturalar[7].metin("durum"), "iptal");
    EXPECT_EQ(p.son_faturalar[6].tam("odenecek"), 10000);  // euro cents
    EXPECT_EQ(p.son_faturalar[6].metin("para"), "EUR");
    EXPECT_EQ(p.son_faturalar[6].tam("tl_tutar"), 361234);
    EXPECT_EQ(p.son_faturalar[6].metin("unvan"), "Euro GmbH");

    const QList<rapor::Ay> aylik{{"2024-10", 36000, 0},      {"2024-11", 0, 4000},
                                 {"2024-12", 0, 0},          {"2025-01", 55000, 0},
                                 {"2025-02", 568750, 40000}, {"2025-03", 128000, 208000}};
    EXPECT_EQ(p.aylik, aylik);
    EXPECT_EQ(rapor::aylik_satis(*v, 6, BUGUN), aylik);
}

TEST_F(Sirket, AccountCardsToTheKurus) {
    const rapor::CariKartlari k = rapor::cari_kartlari(*v, BUGUN);
    EXPECT_EQ(k.alacak, 877750);
    EXPECT_EQ(k.n_borclu, 6);  // deactivated Fidan and Zeta included, Hale at 0 not
    EXPECT_EQ(k.borc, 419234);
    EXPECT_EQ(k.n_alacakli, 2);
    EXPECT_EQ(k.vadesi_gecen, 712750);
    EXPECT_EQ(k.n_gecen, 4);
    EXPECT_EQ(k.tahsilat_ay, 200000);
    EXPECT_EQ(k.tahsilat_onceki, 30000 + 10000);  // 02-01 .. 02-20: T1 and T2
    // Zeta's euros are left out: it is deactivated.
    EXPECT_EQ(k.doviz, (QList<rapor::DovizToplam>{{"USD", 12500, 0}, {"EUR", 0, 10000}}));
    EXPECT_EQ(rapor::doviz_toplamlari(*v), k.doviz);
}

TEST_F(Sirket, ReferenceDayMovesOnlyTheDatedFigures) {
    // A week later every overdue day count grows by 7, T7 (03-22) and S3 (03-25) are in
    // the month to date, and the horizon 04-03 takes O3 (03-28) but still misses T5 (04-30).
    const rapor::Pano p = rapor::pano(*v, "2025-03-27");
    EXPECT_EQ(p.alacak, 877750);
    EXPECT_EQ(p.satis_ay, 120000 - 12000 + 20000);
    EXPECT_EQ(p.tahsilat_ay, 208000);
    EXPECT_EQ(idler(p.evrak_yaklasan), (QList<qint64>{t4, o1, o3}));
    // Zeta's opening of 03-20 is overdue now, and comes before Akın by its amount.
    EXPECT_EQ(idler(p.geciken, "cari_id"), (QList<qint64>{cinar, zeta, akin, ege, fidan}));
    EXPECT_EQ(idler(p.geciken, "gun"), (QList<qint64>{41, 7, 76, 85, 116}));
    EXPECT_EQ(p.vadesi_gecen, 712750 + 150000);
    EXPECT_EQ(p.aylik.back(), (rapor::Ay{"2025-03", 128000, 208000}));

    // Before S1 fell due only the 120,00 left of S2 is overdue at Akın; the comparison
    // window 02-01 .. 02-14 holds T1 but not T2 (02-20).
    const rapor::CariKartlari k = rapor::cari_kartlari(*v, "2025-03-14");
    EXPECT_EQ(k.alacak, 877750);
    EXPECT_EQ(k.vadesi_gecen, 12000 + 132000 + 50000 + 398750);
    EXPECT_EQ(k.n_gecen, 4);
    EXPECT_EQ(k.tahsilat_ay, 170000 + 5000);
    EXPECT_EQ(k.tahsilat_onceki, 30000);
}

TEST_F(RaporDosya, FreshFileGivesZerosAndTheCashAccount) {
    const rapor::Pano p = rapor::pano(*v, BUGUN);
    for (const para::Toplam& x : std::initializer_list<para::Toplam>{p.alacak, p.borc, p.vadesi_gecen, p.satis_ay, p.alis_ay, p.tahsilat_ay,
                     p.odeme_ay, p.nakit, p.portfoy_toplam})
        EXPECT_EQ(x, 0);
    ASSERT_EQ(p.hesaplar.size(), 1);
    EXPECT_EQ(p.hesaplar[0].metin("tur"), "kasa");
    EXPECT_EQ(p.hesaplar[0].tam("bakiye"), 0);
    EXPECT_TRUE(p.evrak_yaklasan.isEmpty());
    EXPECT_TRUE(p.geciken.isEmpty());
    EXPECT_TRUE(p.son_faturalar.isEmpty());
    ASSERT_EQ(p.aylik.size(), 6);
    for (const rapor::Ay& a : p.aylik) EXPECT_EQ(a.satis + a.tahsilat, 0);

    const rapor::CariKartlari k = rapor::cari_kartlari(*v, BUGUN);
    for (const para::Toplam& x : std::initializer_list<para::Toplam>{k.alacak, k.n_borclu, k.borc, k.n_alacakli, k.vadesi_gecen, k.n_gecen,
                     k.tahsilat_ay, k.tahsilat_onceki})
        EXPECT_EQ(x, 0);
    EXPECT_TRUE(k.doviz.isEmpty());
    EXPECT_TRUE(rapor::kur_farki(*v, {{"USD", "35"}}).isEmpty());
    EXPECT_TRUE(rapor::kdv_ozeti(*v, "1900-01-01", "2999-12-31").isEmpty());
}

TEST_F(RaporDosya, MonthsAndWindowsOfTheReferenceDay) {
    EXPECT_EQ(rapor::_ay_bas("2024-03-31"), "2024-03-01");
    EXPECT_EQ(rapor::_ay_bas("2024-01-01"), "2024-01-01");
    EXPECT_EQ(rapor::_ay_bas(), QDate::currentDate().toString(Qt::ISODate).left(8) + "01");

    auto aylar = [&](int n, const QString& gun) {
        QStringList s;
        for (const rapor::Ay& a : rapor::aylik_satis(*v, n, gun)) s << a.ay;
        return s;
    };
    EXPECT_EQ(aylar(6, "2024-03-31"),
              (QStringList{"2023-10", "2023-11", "2023-12", "2024-01", "2024-02", "2024-03"}));
    EXPECT_EQ(aylar(3, "2025-01-31"), (QStringList{"2024-11", "2024-12", "2025-01"}));
    EXPECT_EQ(aylar(1, "2024-03-31"), QStringList{"2024-03"});
    EXPECT_TRUE(aylar(0, "2024-03-31").isEmpty());
    EXPECT_TRUE(aylar(-2, "2024-03-31").isEmpty());
    // An empty day is today.
    EXPECT_EQ(aylar(1, ""), QStringList{QDate::currentDate().toString(Qt::ISODate).left(7)});
    EXPECT_EQ(rapor::pano(*v, "").aylik.back().ay,
              QDate::currentDate().toString(Qt::ISODate).left(7));

    // Collections on the edges of both windows of each reference day, each with its
    // own bit, show exactly which days each window holds.
    const qint64 cid = cari("Pencere Ltd");
    struct Durum {
        const char* gun;
        const char *bas, *bit, *onceki_bas, *onceki_bit;
    };
    const Durum durumlar[] = {
        {"2025-03-01", "2025-03-01", "2025-03-01", "2025-02-01", "2025-02-01"},
        {"2025-03-15", "2025-03-01", "2025-03-15", "2025-02-01", "2025-02-15"},
        {"2025-03-28", "2025-03-01", "2025-03-28", "2025-02-01", "2025-02-28"},
        {"2025-03-31", "2025-03-01", "2025-03-31", "2025-02-01", "2025-02-28"},
        {"2024-03-30", "2024-03-01", "2024-03-30", "2024-02-01", "2024-02-29"},
        {"2025-05-31", "2025-05-01", "2025-05-31", "2025-04-01", "2025-04-30"},
        {"2025-01-15", "2025-01-01", "2025-01-15", "2024-12-01", "2024-12-15"},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.gun);
        v->yaz("DELETE FROM odeme");
        QList<std::pair<QDate, qint64>> satirlar;
        qint64 bit_ = 1;
        for (const char* t : {d.bas, d.bit, d.onceki_bas, d.onceki_bit})
            for (int kay : {-1, 0, 1}) {
                const QDate g = QDate::fromString(QString::fromLatin1(t), Qt::ISODate).addDays(kay);
                v->ekle("odeme", Kayit{{"yon", "tahsilat"},
                                       {"tarih", g.toString(Qt::ISODate)},
                                       {"cari_id", cid},
                                       {"tutar", bit_},
                                       {"tl_tutar", bit_}});
                satirlar.append({g, bit_});
                bit_ <<= 1;
            }
        auto toplam = [&](const char* bas, const char* bit) {
            const QDate b = QDate::fromString(QString::fromLatin1(bas), Qt::ISODate);
            const QDate e = QDate::fromString(QString::fromLatin1(bit), Qt::ISODate);
            qint64 t = 0;
            for (const auto& [g, m] : satirlar)
                if (g >= b && g <= e) t += m;
            return t;
        };
        const rapor::CariKartlari k = rapor::cari_kartlari(*v, d.gun);
        EXPECT_EQ(k.tahsilat_ay, toplam(d.bas, d.bit));
        EXPECT_EQ(k.tahsilat_onceki, toplam(d.onceki_bas, d.onceki_bit));
        EXPECT_EQ(rapor::pano(*v, d.gun).tahsilat_ay, toplam(d.bas, d.bit));
    }
}

TEST_F(RaporDosya, InvalidReferenceDayIsRefused) {
    for (const char* gun : {"2024-02-30", "20240301", "2024-3-01", "bugün", "2024-03-01 "}) {
        SCOPED_TRACE(gun);
        const QString g = QString::fromUtf8(gun);
        EXPECT_THROW(rapor::pano(*v, g), hata::DegerHatasi);
        EXPECT_THROW(rapor::cari_kartlari(*v, g), hata::DegerHatasi);
        EXPECT_THROW(rapor::aylik_satis(*v, 6, g), hata::DegerHatasi);
        EXPECT_THROW(rapor::_ay_bas(g), hata::DegerHatasi);
    }
    try {
        rapor::pano(*v, "2024-13-01");
        ADD_FAILURE();
    } catch (const hata::DegerHatasi& e) {
        EXPECT_EQ(e.mesaj(), "Tarih geçersiz: \"2024-13-01\" (YYYY-AA-GG biçiminde olmalı).");
    }
}

TEST_F(RaporDosya, ChequesFallingDueWithinSevenDays) {
    const qint64 m = cari("Müşteri A.Ş."), t = cari("Tedarik Ltd"), z = cari("Ciro Ltd");
    const qint64 banka = odeme::hesap_ekle(*v, Kayit{{"ad", "Banka"}, {"tur", "banka"}});
    const qint64 a17 = cek("tahsilat", m, "2024-03-01", "100", "2024-03-17");
    const qint64 a18 = cek("tahsilat", m, "2024-03-01", "200", "2024-03-18");
    const qint64 a01 = cek("tahsilat", m, "2024-01-15", "300", "2024-02-01", "senet");
    const qint64 v12 = cek("odeme", t, "2024-03-05", "400", "2024-03-12");
    const qint64 v11 = cek("odeme", t, "2024-03-05", "450", "2024-03-11");
    const qint64 v18 = cek("odeme", t, "2024-03-05", "460", "2024-03-18");
    const qint64 tahsil = cek("tahsilat", m, "2024-03-01", "500", "2024-03-05");
    odeme::evrak_durum(*v, tahsil, "tahsil", banka, "2024-03-05");
    const qint64 ciro = cek("tahsilat", m, "2024-03-01", "600", "2024-03-06");
    odeme::evrak_durum(*v, ciro, "ciro", {}, "2024-03-06", z);
    const qint64 iptal = cek("tahsilat", m, "2024-03-01", "700", "2024-03-07");
    odeme::iptal(*v, iptal);
    const qint64 vadesiz = cek("tahsilat", m, "2024-03-01", "800", "2024-03-09");
    v->yaz("UPDATE odeme SET evrak_vade=NULL WHERE id=?", {vadesiz});  // paper of an older file
    yeniden_ac();

    const rapor::Pano p = rapor::pano(*v, "2024-03-10");
    // Portfolio by due date (the undated one first), then the given paper by due date.
    EXPECT_EQ(idler(p.evrak_yaklasan), (QList<qint64>{vadesiz, a01, a17, v11, v12}));
    EXPECT_EQ(p.portfoy_toplam, 10000 + 20000 + 30000 + 80000);

    // The horizon rolls over the year end; March's paper is long overdue by then.
    v->yaz("UPDATE odeme SET evrak_vade='2025-01-04' WHERE id=?", {a17});
    v->yaz("UPDATE odeme SET evrak_vade='2025-01-05' WHERE id=?", {a01});
    v->yaz("UPDATE odeme SET evrak_vade='2024-12-31' WHERE id=?", {vadesiz});
    EXPECT_EQ(idler(rapor::pano(*v, "2024-12-28").evrak_yaklasan),
              (QList<qint64>{a18, vadesiz, a17, v11, v12, v18}));
}

TEST_F(RaporDosya, OverdueListKeepsTheEightLargest) {
    // Ten accounts, each with an overdue opening debit of (i+1) x 100,00, one of them
    // sharing its amount with another; one more with a receivable not yet due.
    QList<qint64> cid;
    const char* adlar[] = {"Ak", "Bal", "Cem", "Dal", "Ek", "Fer", "Gül", "Han", "Irmak", "Jale"};
    for (int i = 0; i < 10; ++i) {
        const qint64 tutar = (i == 9 ? 5 : i + 1) * 10000;  // Jale ties with Ek (500,00)
        cid << cari(QString::fromUtf8(adlar[i]), "TRY", tutar, 0, "2025-01-01");
    }
    const qint64 gelecek = cari("Kaan", "TRY", 99900000, 0, "2025-04-01");
    const qint64 tedarikci = cari("Lale", "TRY", 0, 70000000, "2024-01-01");
    yeniden_ac();

    const rapor::Pano p = rapor::pano(*v, BUGUN);
    EXPECT_EQ(p.vadesi_gecen, (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 5) * 10000);
    EXPECT_EQ(p.alacak, (1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 5) * 10000 + 99900000);
    EXPECT_EQ(p.borc, 70000000);
    EXPECT_EQ(idler(p.geciken, "cari_id"),
              (QList<qint64>{cid[8], cid[7], cid[6], cid[5], cid[4], cid[9], cid[3], cid[2]}));
    for (const Kayit& g : p.geciken) {
        EXPECT_NE(g.tam("cari_id"), gelecek);
        EXPECT_NE(g.tam("cari_id"), tedarikci);
        EXPECT_EQ(g.tam("gun"), 78);
    }
    const rapor::CariKartlari k = rapor::cari_kartlari(*v, BUGUN);
    EXPECT_EQ(k.vadesi_gecen, p.vadesi_gecen);
    EXPECT_EQ(k.n_gecen, 10);
    EXPECT_EQ(k.n_borclu, 11);
}

// ---- Account cards: the currency break-down ------------------------------------------

TEST_F(RaporDosya, CurrencyTotalsPerCurrencyOfActiveAccounts) {
    cari("Dolar Bir", "USD", 15000, 0, "2025-01-01", "30");
    cari("Sterlin", "GBP", 0, 0);
    cari("Dolar İki", "USD", 0, 4000, "2025-01-01", "31");
    const qint64 pasif_euro = cari("Euro Pasif", "EUR", 7000, 0, "2025-01-01", "35");
    pasif(pasif_euro);
    const qint64 sifir = cari("Euro Sıfır", "EUR", 2000, 0, "2025-01-01", "35");
    cari::duzeltme_ekle(*v, sifir, 2000, "alacak", "2025-02-01", {}, {}, "37");
    // Lira only: an exchange-rate adjustment leaves the euros at 0.
    const qint64 kur_farki = cari("Euro Kur", "EUR");
    v->ekle("hareket", Kayit{{"cari_id", kur_farki},
                             {"tarih", "2025-02-01"},
                             {"tur", "duzeltme"},
                             {"borc", 1500},
                             {"para", "TRY"}});
    yeniden_ac();

    // GBP and EUR stand at 0 on every active account; Euro Sıfır still has lira
    // (2000 x 37 - 2000 x 35 = 40,00 on the credit side).
    EXPECT_EQ(rapor::doviz_toplamlari(*v), (QList<rapor::DovizToplam>{{"USD", 15000, 4000}}));
    const rapor::CariKartlari k = rapor::cari_kartlari(*v, BUGUN);
    EXPECT_EQ(k.alacak, 450000 + 245000 + 1500);
    EXPECT_EQ(k.n_borclu, 3);
    EXPECT_EQ(k.borc, 124000 + 4000);
    EXPECT_EQ(k.n_alacakli, 2);
}

// ---- Exchange difference -------------------------------------------------------------

TEST_F(RaporDosya, ExchangeDifferenceCases) {
    struct Durum {
        const char* unvan;
        const char* pb;
        qint64 doviz;  // opening in own currency, hundredths (negative: credit)
        const char* acilis_kur;
        qint64 tl_ek;  // extra lira-only row
        QVariant kur;  // valuation rate given
        QVariant tl_deger, fark;
    };
    const QVariant yok;
    const Durum durumlar[] = {
        // 1.234,56 at 34,567 = 42.675,03552; booked at 30 = 37.036,80.
        {"alfa", "USD", 123456, "30", 0, QVariant::fromValue(*Ondalik::oku("34.567")), 4267504,
         4267504 - 3703680},
        {"Beta", "EUR", -123456, "30", 0, QString("34,567"), -4267504, -4267504 + 3703680},
        {"Cem", "GBP", 2, "1", 0, QString("1.25"), 3, 1},     // 0,025 goes up
        {"Dağ", "PLN", -2, "1", 0, QString("1,25"), -3, -1},  // and -0,025 down
        {"Ece", "JPY", 10000, "2", 0, yok, yok, yok},         // no rate for the currency
        {"Fer", "CHF", 10000, "2", 0, QString("0"), yok, yok},
        {"Gül", "SEK", 10000, "2", 0, QString(""), yok, yok},
        {"Han", "NOK", 10000, "2", 0, QString("kur yok"), yok, yok},
        {"Irmak", "DKK", 10000, "2", 0, QString("-3"), yok, yok},
        {"Jale", "AUD", 0, nullptr, 1500, QString("20"), 0, -1500},  // lira only
        {"Kaan", "CAD", 0, nullptr, 0, QString("20"), yok, yok},     // nothing: not listed
        // 1,00 $ at alfa's 34,567 = 34,567, booked at 30.
        {"Çağ", "USD", 100, "30", 0, yok, 3457, 457},
        {"zeta", "USD", 100, "30", 0, yok, 3457, 457},
    };
    QMap<QString, QVariant> kurlar;
    for (const Durum& d : durumlar) {
        const QString pb = QString::fromLatin1(d.pb);
        // cari::ekle knows four currencies; the rest are set on the stored card.
        const qint64 id = cari(QString::fromUtf8(d.unvan), "USD");
        v->yaz("UPDATE cari SET para=? WHERE id=?", {pb, id});
        if (d.doviz != 0)
            cari::acilis_ekle(*v, id, d.doviz > 0 ? d.doviz : -d.doviz,
                              d.doviz > 0 ? "borc" : "alacak", "2025-01-01", "Açılış bakiyesi",
                              QString::fromLatin1(d.acilis_kur));
        if (d.tl_ek != 0)
            v->ekle("hareket", Kayit{{"cari_id", id},
                                     {"tarih", "2025-02-01"},
                                     {"tur", "duzeltme"},
                                     {"borc", d.tl_ek},
                                     {"para", "TRY"}});
        if (!d.kur.isNull() && !kurlar.contains(pb)) kurlar.insert(pb, d.kur);
    }
    const qint64 pasif_hesap = v->deger("SELECT id FROM cari WHERE unvan='zeta'").toLongLong();
    pasif(pasif_hesap);
    cari("Lira Ltd", "TRY", 50000);
    yeniden_ac();

    const Kayitlar r = rapor::kur_farki(*v, kurlar);
    QStringList sira;
    for (const Kayit& k : r) sira << k.metin("unvan");
    // Turkish alphabetical order, letter case ignored: "Çağ" right after "Cem".
    EXPECT_EQ(sira, (QStringList{"alfa", "Beta", "Cem", "Çağ", "Dağ", "Ece", "Fer", "Gül", "Han",
                                 "Irmak", "Jale", "zeta"}));
    for (const Kayit& k : r) {
        const QString unvan = k.metin("unvan");
        SCOPED_TRACE(unvan.toStdString());
        const Durum* d = nullptr;
        for (const Durum& x : durumlar)
            if (QString::fromUtf8(x.unvan) == unvan) d = &x;
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(k.keys(), (QStringList{"cari_id", "unvan", "para", "doviz_bakiye", "tl_defter",
                                         "kur", "tl_deger", "fark"}));
        EXPECT_EQ(k.metin("para"), QString::fromLatin1(d->pb));
        EXPECT_EQ(k.tam("doviz_bakiye"), d->doviz);
        EXPECT_EQ(k.tam("tl_defter"), cari::bakiye(*v, k.tam("cari_id")));
        EXPECT_EQ(k.deger("tl_deger").isNull(), d->tl_deger.isNull());
        EXPECT_EQ(k.deger("fark").isNull(), d->fark.isNull());
        if (!d->tl_deger.isNull()) {
            EXPECT_EQ(k.tam("tl_deger"), d->tl_deger.toLongLong());
        }
        if (!d->fark.isNull()) {
            EXPECT_EQ(k.tam("fark"), d->fark.toLongLong());
        }
        // The rate is passed through as given.
        EXPECT_EQ(k.deger("kur"), kurlar.value(k.metin("para")));
    }
    EXPECT_EQ(r[0].tam("tl_defter"), 3703680);
    EXPECT_EQ(r[10].tam("tl_defter"), 1500);  // Jale

    for (const Kayit& k : rapor::kur_farki(*v, {})) {
        EXPECT_TRUE(k.deger("kur").isNull());
        EXPECT_TRUE(k.deger("tl_deger").isNull());
        EXPECT_TRUE(k.deger("fark").isNull());
    }
}

TEST_F(Sirket, ExchangeDifferenceOfTheWorkedCompany) {
    QMap<QString, QVariant> kurlar{{"USD", QVariant::fromValue(Ondalik::oku("35").value())},
                                   {"EUR", QVariant::fromValue(Ondalik::oku("37.5").value())}};
    const Kayitlar r = rapor::kur_farki(*v, kurlar);
    ASSERT_EQ(r.size(), 3);
    // Çınar Ltd: 125 $ at 35 = 4.375,00 against 3.987,50.
    EXPECT_EQ(r[0].tam("cari_id"), cinar);
    EXPECT_EQ(r[0].tam("doviz_bakiye"), 12500);
    EXPECT_EQ(r[0].tam("tl_defter"), 398750);
    EXPECT_EQ(r[0].tam("fark"), 437500 - 398750);
    // Euro GmbH: -100 € at 37,5 = -3.750,00 against -3.612,34 booked.
    EXPECT_EQ(r[1].tam("cari_id"), euro);
    EXPECT_EQ(r[1].tam("doviz_bakiye"), -10000);
    EXPECT_EQ(r[1].tam("tl_deger"), -375000);
    EXPECT_EQ(r[1].tam("fark"), -375000 + 361234);
    // Zeta Euro (deactivated): 50 € at 37,5 = 1.875,00 against 1.500,00.
    EXPECT_EQ(r[2].tam("cari_id"), zeta);
    EXPECT_EQ(r[2].tam("fark"), 187500 - 150000);
}

// ---- VAT summary ----------------------------------------------------------------------

TEST_F(Sirket, VatSummaryOfTheWorkedCompany) {
    using K = rapor::KdvToplam;
    const rapor::KdvOzeti beklenen{
        {{"satis", 20}, K{325000 + 100000 - 10000, 65000 + 20000 - 2000, 0}},  // U1, S1, R1
        {{"satis", 10}, K{50000 + 162500, 5000 + 16250, 0}},                   // S2, U1
        {{"satis", 0}, K{20000, 0, 0}},                                        // S3
        {{"alis", 20}, K{200000 - 10000, 40000 - 2000, 0}},                    // P1, P2
        {{"alis", 0}, K{361234, 0, 0}},                                        // Euro GmbH
    };
    EXPECT_EQ(rapor::kdv_ozeti(*v, "2025-01-01", "2025-03-31"), beklenen);
    // Both ends inclusive: only S2 on 01-10 and S4 on 2024-10-15.
    EXPECT_EQ(rapor::kdv_ozeti(*v, "2025-01-10", "2025-01-10"),
              (rapor::KdvOzeti{{{"satis", 10}, K{50000, 5000, 0}}}));
    EXPECT_EQ(rapor::kdv_ozeti(*v, "2024-10-15", "2024-10-15"),
              (rapor::KdvOzeti{{{"satis", 20}, K{30000, 6000, 0}}}));
    // The draft's day (03-18) has nothing issued.
    EXPECT_TRUE(rapor::kdv_ozeti(*v, "2025-03-18", "2025-03-18").isEmpty());
}

TEST_F(RaporDosya, VatSummaryCases) {
    const qint64 m = cari("Müşteri"), t = cari("Tedarikçi");
    using K = rapor::KdvToplam;
    struct Durum {
        const char* ad;
        std::function<void()> hazirla;
        rapor::KdvOzeti beklenen;
    };
    const QString gun = "2025-06-10";
    auto kur_yaz = [&](qint64 fid, const QString& kur) {
        v->yaz("UPDATE fatura SET kur=? WHERE id=?", {kur, fid});
    };
    const Durum durumlar[] = {
        {"rate text with a comma",
         [&] {
             kur_yaz(fatura("satis", m, gun, {kalem("100", 20)}, "kesildi",
                            Kayit{{"para", "USD"}, {"kur", "32.5"}}),
                     "32,5");
         },
         {{{"satis", 20}, K{325000, 65000, 0}}}},
        {"rounded per invoice, not per total",
         [&] {
             for (int i = 0; i < 2; ++i)
                 fatura("satis", m, gun, {kalem("0.01", 0)}, "kesildi",
                        Kayit{{"para", "EUR"}, {"kur", "1.5"}});
         },
         {{{"satis", 0}, K{4, 0, 0}}}},
        {"rounded per rate, not per line",
         [&] {
             fatura("satis", m, gun, {kalem("0.01", 0), kalem("0.01", 0)}, "kesildi",
                    Kayit{{"para", "EUR"}, {"kur", "1.5"}});
         },
         {{{"satis", 0}, K{3, 0, 0}}}},
        {"a return is negative",
         [&] {
             fatura("satis", m, gun, {kalem("50", 0)}, "kesildi", Kayit{{"tip", "IADE"}});
         },
         {{{"satis", 0}, K{-5000, 0, 0}}}},
        {"returns larger than sales",
         [&] {
             fatura("alis", t, gun, {kalem("100", 10)});
             fatura("alis", t, gun, {kalem("150", 10)}, "kesildi", Kayit{{"tip", "IADE"}});
         },
         {{{"alis", 10}, K{-5000, -500, 0}}}},
        {"two rates on one invoice, drafts and cancelled ones add nothing",
         [&] {
             fatura("satis", m, gun, {kalem("100", 20), kalem("200", 1), kalem("10", 20)});
             fatura("satis", m, gun, {kalem("100", 20)}, "taslak");
             fatura("satis", m, gun, {kalem("100", 1)}, "iptal");
         },
         {{{"satis", 20}, K{11000, 2200, 0}}, {{"satis", 1}, K{20000, 200, 0}}}},
        {"an empty rate counts as 1",
         [&] { kur_yaz(fatura("alis", t, gun, {kalem("80", 20)}), ""); },
         {{{"alis", 20}, K{8000, 1600, 0}}}},
        {"withholding at its own rate",
         [&] {
             Kayitlar s{kalem("1000", 20)};
             s[0]["tevkifat_kod"] = "601";
             s[0]["tevkifat_oran"] = "5/10";
             kur_yaz(fatura("satis", m, gun, s, "kesildi", Kayit{{"para", "USD"}, {"kur", "2"}}),
                     "2,5");
         },
         {{{"satis", 20}, K{250000, 50000, 25000}}}},
        {"a period without issued invoices",
         [&] {
             fatura("satis", m, "2025-06-09", {kalem("100", 20)});
             fatura("satis", m, "2025-06-11", {kalem("100", 20)});
             fatura("satis", m, gun, {kalem("100", 20)}, "taslak");
         },
         {}},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        v->yaz("DELETE FROM fatura");
        d.hazirla();
        EXPECT_EQ(rapor::kdv_ozeti(*v, gun, gun), d.beklenen);
    }
}
