// The dashboard and the accounts cards in a year made by carry-over: the months of the
// year before are that year's file's figures, or not in the file when it is not beside;
// the carried rows (openings, cheques and notes) are no month's sales or collections.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include "cekirdek/donem.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "cekirdek/rapor.h"
#include "cekirdek/veri.h"
#include "yardim/firma.h"
#include "yardim/yarida.h"
#include "yardim/yardim.h"

using veri::Veri;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace rapor {
inline void PrintTo(const Ay& a, std::ostream* os) {
    *os << "(" << a.ay.toStdString() << ", " << a.satis << ", " << a.tahsilat << ", "
        << (a.dosyada ? "dosyada" : "yok") << ")";
}
}  // namespace rapor

namespace {

void satis(Veri& v, qint64 cid, const QString& tarih, const QString& fiyat) {
    fatura::kaydet(v, Kayit{{"yon", "satis"}, {"cari_id", cid}, {"tarih", tarih}},
                   {Kayit{{"ad", "Mal"}, {"miktar", "1"}, {"fiyat", fiyat}, {"kdv_oran", 0}}},
                   QStringLiteral("kesildi"));
}

void tahsilat(Veri& v, qint64 cid, const QString& tarih, const QString& tutar, Kayit ek = {}) {
    ek.ayarla("yon", "tahsilat");
    ek.ayarla("cari_id", cid);
    ek.ayarla("tarih", tarih);
    ek.ayarla("tutar", tutar);
    odeme::kaydet(v, ek);
}

// A 2026 year with sales and collections in its last months, carried over to 2027, and
// January's own work in the new year.
//   2026: Aug sale 1.000; Oct sale 2.000, cash 500; Nov sale 3.400, cash 1.000;
//         Dec sale 5.000 (on the 20th), cash 3.400 (the 10th), a cheque of 2.500 (the 5th)
//         still in the portfolio, which carries over.
//   2027: Jan sale 1.200 (the 8th), cash 700 (the 9th).
class YeniYil : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.gecerli());
        {
            Veri v(eski);
            yardim::firma_kur(v, "Yıldız Gıda", 2026);
            const qint64 c = v.ekle("cari", {{"unvan", "Akın Yapı"}});
            satis(v, c, "2026-08-14", "1000");
            satis(v, c, "2026-10-02", "2000");
            tahsilat(v, c, "2026-10-30", "500");
            satis(v, c, "2026-11-03", "3400");
            tahsilat(v, c, "2026-11-25", "1000");
            satis(v, c, "2026-12-20", "5000");
            tahsilat(v, c, "2026-12-10", "3400");
            tahsilat(v, c, "2026-12-05", "2500",
                     {{"sekil", "cek"}, {"evrak_no", "Ç-1"}, {"evrak_vade", "2027-02-28"}});
            eski_aylar = rapor::aylik_satis(v, 5, "2026-12-31");
            donem::devret(v, 2027, false);
            v.kapat();
        }
        v = std::make_unique<Veri>(yeni);
        const qint64 c = v->deger("SELECT id FROM cari WHERE unvan='Akın Yapı'").toLongLong();
        satis(*v, c, "2027-01-08", "1200");
        tahsilat(*v, c, "2027-01-09", "700");
    }
    void TearDown() override {
        if (v) v->kapat();
    }

    yardim::GeciciKlasor tmp;
    const QString eski = tmp.yol("Yıldız Gıda 2026.kovd");
    const QString yeni = tmp.yol("Yıldız Gıda 2027.kovd");
    QList<rapor::Ay> eski_aylar;
    std::unique_ptr<Veri> v;
};

}  // namespace

TEST_F(YeniYil, EarlierMonthsAreTheOldYearsFiguresAndTheCarriedRowsNoMonthsWork) {
    // The carry-over brought an opening row and the cheque along.
    ASSERT_EQ(v->deger("SELECT COUNT(*) FROM hareket WHERE belge_no='DEVIR'").toInt(), 1);
    ASSERT_EQ(v->deger("SELECT COUNT(*) FROM odeme WHERE aciklama LIKE '%[devir:%'").toInt(), 1);
    ASSERT_EQ(eski_aylar, (QList<rapor::Ay>{{"2026-08", 100000, 0},
                                            {"2026-09", 0, 0},
                                            {"2026-10", 200000, 50000},
                                            {"2026-11", 340000, 100000},
                                            {"2026-12", 500000, 590000}}));
    const rapor::Ay ocak{"2027-01", 120000, 70000};
    EXPECT_TRUE(rapor::onceki_yila_uzanir(*v, 6, "2027-01-15"));
    EXPECT_FALSE(rapor::onceki_yila_uzanir(*v, 6, "2027-06-15"));
    EXPECT_TRUE(rapor::onceki_yila_uzanir(*v, 2, "2027-01-15"));
    EXPECT_FALSE(rapor::onceki_yila_uzanir(*v, 2, "2027-02-15"));

    const rapor::Pano p = rapor::pano(*v, "2027-01-15");
    EXPECT_EQ(p.aylik, eski_aylar + QList<rapor::Ay>{ocak});
    EXPECT_EQ(rapor::aylik_satis(*v, 6, "2027-01-15"), p.aylik);
    EXPECT_EQ(p.satis_ay, 120000);
    EXPECT_EQ(p.tahsilat_ay, 70000);
    EXPECT_TRUE(p.ay_dosyada);
    // December's first fifteen days, from the 2026 file: the cash 3.400 and the cheque.
    const rapor::CariKartlari k = rapor::cari_kartlari(*v, "2027-01-15");
    EXPECT_EQ(k.tahsilat_ay, 70000);
    EXPECT_EQ(k.tahsilat_onceki, 590000);
    EXPECT_TRUE(k.ay_dosyada);
    EXPECT_TRUE(k.onceki_dosyada);

    // A carried cheque dated inside the new year is still no collection of its month.
    v->yaz("UPDATE odeme SET tarih='2027-01-03' WHERE aciklama LIKE '%[devir:%'");
    EXPECT_EQ(rapor::aylik_satis(*v, 1, "2027-01-15"), QList<rapor::Ay>{ocak});
    EXPECT_EQ(rapor::pano(*v, "2027-01-15").tahsilat_ay, 70000);
    EXPECT_EQ(rapor::cari_kartlari(*v, "2027-01-15").tahsilat_ay, 70000);
    // Later months of the new year read this file alone.
    EXPECT_EQ(rapor::aylik_satis(*v, 2, "2027-02-15"), (QList<rapor::Ay>{ocak, {"2027-02", 0, 0}}));

    // The 2026 file moved away: its months are not in this file, never zeros; January
    // is as it was.
    v->kapat();
    ASSERT_TRUE(QFile::rename(eski, tmp.yol("Yıldız Gıda 2026.kovd.tasindi")));
    v = std::make_unique<Veri>(yeni);
    const rapor::Pano yok = rapor::pano(*v, "2027-01-15");
    ASSERT_EQ(yok.aylik.size(), 6);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(yok.aylik[i], (rapor::Ay{eski_aylar[i].ay, 0, 0, false})) << i;
    }
    EXPECT_EQ(yok.aylik[5], ocak);
    const rapor::CariKartlari ky = rapor::cari_kartlari(*v, "2027-01-15");
    EXPECT_EQ(ky.tahsilat_ay, 70000);
    EXPECT_FALSE(ky.onceki_dosyada);
    EXPECT_TRUE(ky.ay_dosyada);
    // A reference day before the working year: the month itself is in no file here.
    const rapor::Pano aralik = rapor::pano(*v, "2026-12-20");
    EXPECT_FALSE(aralik.ay_dosyada);
    EXPECT_EQ(aralik.satis_ay, 0);
}

TEST_F(YeniYil, AFileNotMadeByCarryOverReadsItsOwnEarlierMonths) {
    // The old year itself (no carry-over made it) shows its own rows of any month.
    v->kapat();
    v = std::make_unique<Veri>(eski);
    EXPECT_FALSE(rapor::onceki_yila_uzanir(*v, 6, "2026-03-15"));
    const QList<rapor::Ay> l = rapor::aylik_satis(*v, 5, "2026-12-31");
    EXPECT_EQ(l, eski_aylar);
}

TEST_F(YeniYil, AnOldYearWhosePaymentsAreAnEndlessQueryIsNotInTheFileAndNeverRead) {
    v->kapat();
    {
        // Written as another tool would: the payments a view that never ends.
        veri::Baglanti b(eski, veri::Baglanti::Kip::VarOlan);
        b.q("DROP TABLE odeme");
        b.q("CREATE VIEW odeme AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM r) "
            "SELECT x AS id, 'tahsilat' AS yon, '2026-12-01' AS tarih, 1 AS tl_tutar, "
            "'gecerli' AS durum, 'nakit' AS sekil, NULL AS aciklama FROM r");
        b.q("PRAGMA journal_mode=DELETE");
    }
    QFile f(eski);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray once = f.readAll();
    f.close();
    v = std::make_unique<Veri>(yeni);
    QElapsedTimer t;
    t.start();
    const rapor::Pano p = rapor::pano(*v, "2027-01-15");
    EXPECT_LT(t.elapsed(), 1000);
    ASSERT_EQ(p.aylik.size(), 6);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(p.aylik[i].dosyada) << i;
    EXPECT_EQ(p.aylik[5], (rapor::Ay{"2027-01", 120000, 70000}));
    EXPECT_FALSE(rapor::cari_kartlari(*v, "2027-01-15").onceki_dosyada);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), once);
    for (const char* ek : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(QFileInfo::exists(eski + ek)) << ek;
}

TEST_F(YeniYil, AnOldYearWithItsLogAndIndexBesideItIsReadWithNothingBesideItChanged) {
    v->kapat();
    // A November collection that lies only in the old year's log, which has its index.
    yardim::yarida_olsun(
        eski, {"UPDATE odeme SET tl_tutar = tl_tutar + 1000 WHERE tarih='2026-11-25'"}, true);
    ASSERT_TRUE(QFileInfo::exists(eski + "-shm"));
    v = std::make_unique<Veri>(yeni);
    const auto dosyalar = [&] {
        QMap<QString, QByteArray> m;
        for (const char* ek : {"", "-wal", "-shm", "-journal"}) {
            QFile f(eski + ek);
            if (f.open(QIODevice::ReadOnly)) m[ek] = f.readAll();
        }
        return m;
    };
    const QMap<QString, QByteArray> once = dosyalar();
    ASSERT_EQ(once.size(), 3);
    const QStringList adlar = QDir(tmp.yol("")).entryList(QDir::Files | QDir::Hidden);
    const rapor::Pano p = rapor::pano(*v, "2027-01-15");
    ASSERT_EQ(p.aylik.size(), 6);
    EXPECT_EQ(p.aylik[3], (rapor::Ay{"2026-11", 340000, 101000}));
    EXPECT_TRUE(rapor::cari_kartlari(*v, "2027-01-15").onceki_dosyada);
    EXPECT_EQ(dosyalar(), once);
    EXPECT_EQ(QDir(tmp.yol("")).entryList(QDir::Files | QDir::Hidden), adlar);
}
