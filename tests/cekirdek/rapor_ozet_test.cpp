// The invoice reports answered from the kept summary against the same reports worked out
// by their SQL over the file, on a generated year: returns, foreign currencies and
// unreadable rates, drafts and cancelled invoices, dates on and past the period's edges,
// lines out of order; then kept summaries after changes of this and of another
// connection, and inside a transaction; a summary kept through writes that touch nothing it
// reads, and the file's stamp of what it reads (kept by triggers) made again when missing.
#include <gtest/gtest.h>

#include <QDate>
#include <QHash>
#include <QRandomGenerator>
#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>

#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "cekirdek/ondalik.h"
#include "cekirdek/para.h"
#include "cekirdek/rapor.h"
#include "cekirdek/veri.h"
#include "yardim/yardim.h"

// Checks three reports (VAT, sales by account, sales by product) against reference versions in
// `eski` that read the tables on each call. The fixture fills a fresh temporary file with
// reproducible random invoices, and `hepsi_esit` runs both sides over a fixed list of periods.
// Tests then alternate a write with that comparison, so a stale summary shows up as a difference
// in figures. Where figures alone can't tell whether the summary was read anew, tests compare the
// `FaturaOzetiP` taken before the write with the one after it. The summary outlives a single
// `Veri`, so the fixture drops it around each test.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using veri::Veri;

// A SQL NULL counts as 0, so the callers can add up columns without testing each one.
qint64 sayi(const QVariant& d) { return d.isNull() ? 0 : d.toLongLong(); }

// The reports as their SQL worked them out before the summary.
namespace eski {

// The SQL adds up the lines per invoice and rate before any conversion, so rounding happens once
// per such group and not per line. Two lines of 1 kuruş at 1.25 give 0.02 * 1.25 = 0.025, which is
// 3 kuruş; rounded one by one they would give 1 + 1 = 2. The reports must round at the same point
// to agree.
rapor::KdvOzeti kdv_ozeti(Veri& v, const QString& bas, const QString& bit) {
    static const Ondalik BIR(1);
    rapor::KdvOzeti sonuc;
    for (const Kayit& g :
         v.q("SELECT f.yon, f.kur, f.tip, CAST(COALESCE(s.kdv_oran,0) AS INTEGER) AS oran, "
             "COALESCE(SUM(s.tutar),0), COALESCE(SUM(s.kdv),0), COALESCE(SUM(s.tevkifat),0) "
             "FROM fatura f JOIN fatura_satir s ON s.fatura_id=f.id WHERE f.durum='kesildi' AND "
             "f.tarih BETWEEN ? AND ? GROUP BY f.id, oran",
             {bas, bit})) {
        const Ondalik kur = para::dec(g.at(1), BIR);
        const qint64 isaret = g.at(2).toString() == u"IADE" ? -1 : 1;
        // The sign goes on after rounding, so a return takes off exactly the kuruş that the same
        // sale would have added.
        auto tl = [&](int i) { return isaret * para::kurus(para::tutar(sayi(g.at(i))) * kur); };
        // The key is the direction with the whole VAT rate. COALESCE has already turned a missing
        // rate into 0, so lines without a rate share the entry of the 0 rate.
        rapor::KdvToplam& t = sonuc[{g.at(0).toString(), int(sayi(g.at(3)))}];
        t.matrah += tl(4);
        t.kdv += tl(5);
        t.tevkifat += tl(6);
    }
    return sonuc;
}

qint64 yarim_cifte(const Ondalik& d) {
    static const Ondalik YARIM = *Ondalik::oku("0.5");
    const Ondalik tam = d.kirp();
    const Ondalik kalan = (d - tam).mutlak();
    qint64 n = tam.tamsayi().value_or(0);
    // The oddness test is `!= 0` because the remainder of a negative odd number is -1. The step's
    // direction comes from `d`, not from `n`: -0.7 is cut to 0, which has lost the sign, and still
    // has to become -1.
    if (kalan > YARIM || (kalan == YARIM && n % 2 != 0)) n += d.negatif() ? -1 : 1;
    return n;
}

// The base is converted from each invoice's own `matrah` at its rate and kept as an unrounded
// decimal until the end, then rounded once per account. The lira total is the stored `tl_tutar`,
// with no conversion here. Lines are not read at all, so an invoice without lines still counts in
// `adet`. The inner join leaves out invoices whose account row is gone.
Kayitlar cari_satis(Veri& v, const QString& bas, const QString& bit) {
    static const Ondalik BIR(1);
    struct Toplam {
        qint64 cari_id = 0;
        QString unvan;
        qint64 adet = 0;
        Ondalik matrah;
        qint64 toplam = 0;
    };
    QList<Toplam> cariler;
    for (const Kayit& g : v.q(
             "SELECT f.cari_id, c.unvan, f.kur, COUNT(*), COALESCE(SUM(CASE WHEN f.tip='IADE' "
             "THEN -f.matrah ELSE f.matrah END),0), COALESCE(SUM(CASE WHEN f.tip='IADE' THEN "
             "-f.tl_tutar ELSE f.tl_tutar END),0) FROM fatura f JOIN cari c ON c.id=f.cari_id "
             "WHERE f.yon='satis' AND f.durum='kesildi' AND f.tarih BETWEEN ? AND ? GROUP BY "
             "f.cari_id, f.kur ORDER BY f.cari_id",
             {bas, bit})) {
        const qint64 cid = sayi(g.at(0));
        // A new account starts when the id changes. This works only because the query orders by
        // `cari_id`; without that order one account could appear as several rows.
        if (cariler.isEmpty() || cariler.last().cari_id != cid) {
            cariler.append(Toplam());
            cariler.last().cari_id = cid;
            cariler.last().unvan = g.at(1).toString();
        }
        Toplam& t = cariler.last();
        t.adet += sayi(g.at(3));
        const Ondalik k = para::dec(g.at(2), BIR);
        // One account gives a row for each text of a rate, so "34.5678" and "34.56780" arrive
        // separately and meet again in this sum.
        t.matrah += k == BIR ? Ondalik(sayi(g.at(4))) : Ondalik(sayi(g.at(4))) * k;
        t.toplam += sayi(g.at(5));
    }
    // Largest total first, then the title in Turkish order. The sort is stable, so accounts equal
    // in both keep the order of their ids.
    std::stable_sort(cariler.begin(), cariler.end(), [](const Toplam& a, const Toplam& b) {
        if (a.toplam != b.toplam) return a.toplam > b.toplam;
        return veri::tr_once(a.unvan, b.unvan);
    });
    // Returns make this a signed sum, so it can be 0 while there are rows. The share is then left
    // null instead of dividing by zero, and with a negative sum the shares change sign.
    qint64 genel = 0;
    for (const Toplam& t : cariler) genel += t.toplam;
    Kayitlar sonuc;
    for (const Toplam& t : cariler)
        sonuc.append(Kayit{
            {"cari_id", t.cari_id},
            {"unvan", t.unvan},
            {"adet", t.adet},
            {"matrah", yarim_cifte(t.matrah)},
            {"toplam", t.toplam},
            {"pay", genel == 0 ? QVariant() : QVariant(double(t.toplam) * 100.0 / double(genel))}});
    return sonuc;
}

// Here each line is converted and rounded by itself, unlike the VAT figures, which round per
// invoice and rate. Two lines of 1 kuruş at 1.25 therefore give 1 + 1 = 2 for a product.
Kayitlar urun_satis(Veri& v, const QString& bas, const QString& bit) {
    static const Ondalik BIR(1);
    struct Toplam {
        QString ad;
        QVariant birim;
        Ondalik miktar;
        qint64 matrah = 0;
    };
    QList<Toplam> urunler;
    // Maps a product's key to its position in `urunler`. Positions stay valid when the list grows;
    // pointers to its elements might not.
    QHash<std::pair<QString, QString>, qsizetype> sira;
    for (const Kayit& s :
         v.q("SELECT s.ad, s.birim, s.miktar, s.tutar, f.kur, f.tip FROM fatura_satir s JOIN "
             "fatura f ON f.id=s.fatura_id WHERE f.yon='satis' AND f.durum='kesildi' AND "
             "f.tarih BETWEEN ? AND ? ORDER BY f.tarih, f.id, s.sira, s.id",
             {bas, bit})) {
        const QVariant birim = s.at(1);
        // A null QString equals an empty one, so the unit can't be used as it is. The "=" in front
        // keeps them apart: no unit gives an empty text, an empty unit gives "=", and "Adet" gives
        // "=Adet".
        const std::pair<QString, QString> anahtar{
            s.at(0).toString(), birim.isNull() ? QString() : "=" + birim.toString()};
        auto it = sira.constFind(anahtar);
        if (it == sira.constEnd()) {
            // The size is read before the append, so it is the index the new entry is about to
            // get.
            it = sira.insert(anahtar, urunler.size());
            urunler.append(Toplam());
            urunler.last().ad = anahtar.first;
            urunler.last().birim = birim;
        }
        Toplam& t = urunler[*it];
        const bool iade = s.at(5).toString() == u"IADE";
        const Ondalik m = para::dec(s.at(2));
        t.miktar = iade ? t.miktar - m : t.miktar + m;
        const Ondalik k = para::dec(s.at(4), BIR);
        const qint64 tutar = sayi(s.at(3));
        const qint64 tl = k == BIR ? tutar : para::kurus(para::tutar(tutar) * k);
        t.matrah += iade ? -tl : tl;
    }
    // Products equal in base and name, such as one name under two units, keep the order of their
    // first line. That order comes from the query: date, invoice, place, line id.
    std::stable_sort(urunler.begin(), urunler.end(), [](const Toplam& a, const Toplam& b) {
        if (a.matrah != b.matrah) return a.matrah > b.matrah;
        return veri::tr_once(a.ad, b.ad);
    });
    Kayitlar sonuc;
    for (const Toplam& t : urunler) {
        QVariant ort;
        if (!t.miktar.sifir()) {
            // The base is in kuruş, two places; times 100 gives four, and the cut drops the rest
            // toward zero. The whole number is then read with exponent -4. For example 200 kuruş
            // over a quantity of -3 is -20000 / 3 = -6666.6…, cut to -6666, so -0.6666. A net
            // quantity of 0 skips this and leaves the average null.
            const Ondalik n = (Ondalik(t.matrah) * Ondalik(100) / t.miktar).kirp();
            ort = QVariant::fromValue(Ondalik(n.negatif(), n.katsayi(), -4));
        }
        sonuc.append(Kayit{{"ad", t.ad},
                           {"birim", t.birim},
                           {"miktar", QVariant::fromValue(t.miktar)},
                           {"matrah", t.matrah},
                           {"ortalama", ort}});
    }
    return sonuc;
}

}  // namespace eski

// Rows equal column by column; quantities with their places written too.
void ayni(const Kayitlar& yeni, const Kayitlar& beklenen, const QString& ne) {
    // The loop below indexes both lists by one counter, so unequal sizes have to stop here. A
    // failed ASSERT leaves only this function; the calling test goes on with its next check.
    ASSERT_EQ(yeni.size(), beklenen.size()) << ne.toStdString();
    for (qsizetype i = 0; i < yeni.size(); ++i) {
        ASSERT_EQ(yeni[i].keys(), beklenen[i].keys());
        for (const QString& k : beklenen[i].keys()) {
            const QVariant a = yeni[i].deger(k), b = beklenen[i].deger(k);
            if (k == u"miktar" || k == u"ortalama") {
                EXPECT_EQ(a.isNull(), b.isNull()) << ne.toStdString() << " " << k.toStdString();
                // Compared as text, so 2.5 and 2.50 differ here even though they are equal as
                // numbers. The null check before it is needed because a null variant would be read
                // as a default Ondalik.
                EXPECT_EQ(a.value<Ondalik>().sabit(), b.value<Ondalik>().sabit())
                    << ne.toStdString() << " satır " << i;
                continue;
            }
            EXPECT_EQ(a.isNull(), b.isNull()) << ne.toStdString() << " " << k.toStdString();
            EXPECT_EQ(a, b) << ne.toStdString() << " satır " << i << " " << k.toStdString() << " "
                            << a.toString().toStdString() << " / " << b.toString().toStdString();
        }
    }
}

// Gives each test its own data file and an empty summary. The summary is dropped both before
// opening and after closing, so neither an earlier test nor a later one can be answered from this
// file's figures.
class OzetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.gecerli());
        rapor::_ozet_birak();
        v = std::make_unique<Veri>(tmp.yol("Özet 2025.kovd"));
    }
    void TearDown() override {
        v->kapat();
        rapor::_ozet_birak();
    }

    // A year of invoices written as stored, of every kind the reports tell apart.
    void yil_uret(int fatura_sayisi) {
        // The fixed seed gives the same year on each run. The draws form one sequence, so adding,
        // removing or moving one changes the data after it, and with it the counts the tests
        // expect.
        QRandomGenerator rnd(53);
        static const char* unvanlar[] = {"Çelik Yapı", "çınar Gıda", "Işık Elektrik",
                                         "ılgaz Turizm", "İnci Tekstil", "Öz Şeker",
                                         "Üstün Oto", "Ağaç Mobilya"};
        static const char* adlar[] = {"Çay", "çay", "Şeker", "Işıklı pano", "İplik", "Danışmanlık"};
        // "Adet" and "adet" have to stay two units, and the null one a third kind beside the named
        // ones.
        static const QVariant birimler[] = {"Adet", "Kg", QVariant(), "Saat", "adet"};
        static const char* miktarlar[] = {"1", "2.5", "0.125", "3", "1.000", "10"};
        // Rates with equal values written differently, none, unreadable and zero.
        static const char* kurlar[] = {"1", "1", "1", "34.5678", "36.12", "34.56780",
                                       "1.0", "", "abc", "0", "32,5"};
        // Both edges of the periods asked, and texts past a day's end.
        static const char* ozel[] = {"2025-01-01", "2025-03-31", "2025-04-01", "2025-12-31",
                                     "2024-12-31", "2026-01-01", "2025-03-31 18:00"};
        v->islem([&] {
            QList<qint64> cariler;
            for (const char* u : unvanlar) cariler << cari::ekle(*v, Kayit{{"unvan", u}});
            for (int n = 0; n < fatura_sayisi; ++n) {
                // One draw settles both type and state: 0 to 2 is a return, 5 a draft, 6
                // cancelled. So about 15% are returns, and these are issued; drafts and cancelled
                // invoices are about 5% each.
                const int r = rnd.bounded(20);
                const QString tarih =
                    rnd.bounded(6) == 0
                        ? QString::fromUtf8(ozel[rnd.bounded(int(std::size(ozel)))])
                        : QDate(2025, 1, 1).addDays(rnd.bounded(365)).toString(Qt::ISODate);
                const QString kur = QString::fromUtf8(kurlar[rnd.bounded(int(std::size(kurlar)))]);
                const qint64 fid = v->ekle(
                    "fatura",
                    Kayit{{"yon", rnd.bounded(4) ? "satis" : "alis"},
                          {"tip", r < 3 ? "IADE" : "SATIS"},
                          {"tarih", tarih},
                          {"cari_id", cariler[rnd.bounded(int(cariler.size()))]},
                          {"para", kur == u"1" ? "TRY" : "USD"},
                          {"kur", kur},
                          {"durum", r == 5 ? "taslak" : (r == 6 ? "iptal" : "kesildi")}});
                qint64 matrah = 0, kdv_top = 0;
                const int oranlar[] = {20, 20, 10, 1, 0};
                // Gives 0 to 4 lines. An invoice with none counts in the sales by account but adds
                // nothing to the VAT or product reports, which start from the lines.
                for (int s = 0, k = rnd.bounded(5); s < k; ++s) {
                    const qint64 tutar = 1 + rnd.bounded(300000);
                    const int oran = oranlar[rnd.bounded(5)];
                    const qint64 kdv = tutar * oran / 100;
                    matrah += tutar;
                    kdv_top += kdv;
                    // Places given out of order, some none.
                    v->ekle("fatura_satir",
                            Kayit{{"fatura_id", fid},
                                  {"sira", rnd.bounded(5) ? QVariant(k - s) : QVariant()},
                                  {"ad", adlar[rnd.bounded(int(std::size(adlar)))]},
                                  {"birim", birimler[rnd.bounded(int(std::size(birimler)))]},
                                  {"miktar", miktarlar[rnd.bounded(int(std::size(miktarlar)))]},
                                  {"tutar", tutar},
                                  {"kdv_oran", rnd.bounded(15) ? QVariant(oran) : QVariant()},
                                  {"kdv", kdv},
                                  {"tevkifat", rnd.bounded(10) ? 0 : kdv / 2}});
                }
                // The totals are known only after the lines are drawn, so the header is completed
                // here. `tl_tutar` is three times the total whatever the rate says, so a report
                // that mixed up the stored lira amount and the converted base would give different
                // figures.
                v->yaz("UPDATE fatura SET matrah=?, kdv=?, odenecek=?, tl_tutar=? WHERE id=?",
                       {matrah, kdv_top, matrah + kdv_top, (matrah + kdv_top) * 3, fid});
            }
        });
    }

    // Every report over `donemler` equal to its SQL.
    void hepsi_esit(const QString& ne) {
        // Within one pass only the first period can meet a missing summary; the later ones may be
        // answered from what it left behind.
        for (const auto& [bas, bit] : donemler) {
            const QString d = ne + " " + bas + ".." + bit;
            EXPECT_EQ(rapor::kdv_ozeti(*v, bas, bit), eski::kdv_ozeti(*v, bas, bit))
                << d.toStdString();
            ayni(rapor::cari_satis(*v, bas, bit), eski::cari_satis(*v, bas, bit), d + " cari");
            ayni(rapor::urun_satis(*v, bas, bit), eski::urun_satis(*v, bas, bit), d + " ürün");
        }
    }

    // Dates compare as text. "2025-03-31 18:00" sorts after "2025-03-31", so it falls outside a
    // period ending on that day but inside one running to 2025-04-01. The pair ending in "2025-04"
    // takes in that text and not "2025-04-01", which sorts after it. The reversed, far future and
    // empty pairs must give no rows on either side.
    const QList<std::pair<QString, QString>> donemler{
        {"1900-01-01", "2999-12-31"}, {"2025-01-01", "2025-12-31"}, {"2025-01-01", "2025-03-31"},
        {"2025-03-31", "2025-03-31"}, {"2025-03-31", "2025-04-01"}, {"2025-04-01", "2025-06-30"},
        {"2024-12-31", "2025-01-01"}, {"2025-12-31", "2026-01-01"}, {"2025-03-31 18:00", "2025-04"},
        {"2025-07-01", "2025-06-30"}, {"2030-01-01", "2030-12-31"}, {"", ""}};

    // Declared before `v` because members are destroyed in reverse order: the connection goes
    // first, then the folder holding its file.
    yardim::GeciciKlasor tmp;
    std::unique_ptr<Veri> v;
};

TEST_F(OzetTest, GeneratedYearEqualsTheSqlForEveryPeriod) {
    yil_uret(1500);
    // Guards against an empty comparison: with too few issued returns, the signs would hardly be
    // tested.
    ASSERT_GT(v->deger("SELECT COUNT(*) FROM fatura WHERE tip='IADE' AND durum='kesildi'").toInt(), 50);
    hepsi_esit("ilk okuma");
    // Read again from the kept summary.
    hepsi_esit("bellekten");
    // Something of the whole year is there in every report.
    EXPECT_GT(rapor::cari_satis(*v, "2025-01-01", "2025-12-31").size(), 5);
    EXPECT_GT(rapor::urun_satis(*v, "2025-01-01", "2025-12-31").size(), 10);
    // The generated rates 20, 10, 1 and 0 in two directions allow 8 entries at most, so more than
    // 6 means nearly all of them occur.
    EXPECT_GT(rapor::kdv_ozeti(*v, "2025-01-01", "2025-12-31").size(), 6);
}

TEST_F(OzetTest, ChangesAreSeenWhoeverMakesThem) {
    yil_uret(300);
    hepsi_esit("önce");
    struct Degisim {
        const char* ad;
        const char* sql;
    };
    // The changes pile up on one file, each compared after the ones before it. The date change
    // moves issued invoices up to the end of March, but a text such as "2025-03-31 18:00" sorts
    // later and stays where it is.
    const Degisim degisimler[] = {
        {"an invoice cancelled", "UPDATE fatura SET durum='iptal' WHERE id=(SELECT MIN(id) FROM "
                                 "fatura WHERE durum='kesildi' AND yon='satis')"},
        {"a rate changed", "UPDATE fatura SET kur='40.5' WHERE id=(SELECT MAX(id) FROM fatura "
                           "WHERE durum='kesildi' AND yon='satis')"},
        {"a line removed", "DELETE FROM fatura_satir WHERE id=(SELECT MIN(id) FROM fatura_satir)"},
        {"a date moved past the edge",
         "UPDATE fatura SET tarih='2025-04-01' WHERE tarih<='2025-03-31' AND durum='kesildi'"},
        {"an account renamed", "UPDATE cari SET unvan='Zafer Ltd' WHERE id=(SELECT MIN(id) FROM cari)"},
        {"a draft issued", "UPDATE fatura SET durum='kesildi' WHERE durum='taslak'"},
    };
    for (const Degisim& d : degisimler) {
        v->yaz(QString::fromUtf8(d.sql));
        hepsi_esit(QString::fromUtf8(d.ad));
    }
    // Written through another connection to the same file.
    {
        Veri baska(v->yol, Veri::Acilis::Hazir);
        // Changes only line amounts, so the VAT and product figures must move, while the sales by
        // account, which read the invoice header, stay as they were.
        baska.yaz("UPDATE fatura_satir SET tutar=tutar+1 WHERE fatura_id IN (SELECT id FROM "
                  "fatura WHERE yon='satis' AND durum='kesildi')");
        baska.kapat();
    }
    hepsi_esit("başka bağlantı");
}

TEST_F(OzetTest, InsideATransactionWhatIsRolledBackIsNotKept) {
    yil_uret(200);
    const QString b = "2025-01-01", s = "2025-12-31";
    const Kayitlar once = rapor::cari_satis(*v, b, s);
    try {
        v->islem([&] {
            // Doubles a column that the sales by account read directly, so a summary left over
            // from inside the transaction would show doubled totals after the rollback.
            v->yaz("UPDATE fatura SET tl_tutar=tl_tutar*2 WHERE yon='satis'");
            ayni(rapor::cari_satis(*v, b, s), eski::cari_satis(*v, b, s), "işlem içinde");
            // The exception leaves `islem` and undoes the update; the catch below only keeps it
            // from failing the test.
            throw hata::Hata(QStringLiteral("geri al"));
        });
    } catch (const hata::Hata&) {
    }
    // Compared first with the rows read before the transaction, then those rows with the file, so
    // both the memory and the rollback are checked.
    ayni(rapor::cari_satis(*v, b, s), once, "geri alındıktan sonra");
    ayni(once, eski::cari_satis(*v, b, s), "dosyadaki");
}

TEST_F(OzetTest, ARateBeyondTheAmountsFailsOnlyWhenItsPeriodIsAsked) {
    const qint64 c = cari::ekle(*v, Kayit{{"unvan", "Büyük"}});
    // 100 kuruş is 1.00; at 1e30 that is 1e32 kuruş, far above the roughly 9.2e18 a qint64 holds.
    // No state is given, yet the reference query below has to pick the invoice up for the
    // conversion to throw.
    const qint64 fid = v->ekle("fatura", Kayit{{"yon", "satis"}, {"tarih", "2025-05-05"},
                                               {"cari_id", c}, {"kur", "1e30"}, {"matrah", 100}});
    v->ekle("fatura_satir", Kayit{{"fatura_id", fid}, {"ad", "Kalem"}, {"tutar", 100}});
    // Another period answers; the one with the invoice fails as the conversion fails.
    EXPECT_TRUE(rapor::urun_satis(*v, "2025-01-01", "2025-04-30").isEmpty());
    EXPECT_TRUE(rapor::kdv_ozeti(*v, "2025-01-01", "2025-04-30").isEmpty());
    EXPECT_THROW(eski::urun_satis(*v, "2025-05-01", "2025-05-31"), AralikHatasi);
    EXPECT_THROW(rapor::urun_satis(*v, "2025-05-01", "2025-05-31"), AralikHatasi);
    EXPECT_THROW(rapor::kdv_ozeti(*v, "2025-05-01", "2025-05-31"), AralikHatasi);
}

// The stamp's triggers on the file, of every kind.
qint64 damga_tetikleri(Veri& v) {
    return v.deger("SELECT COUNT(*) FROM sqlite_master WHERE type='trigger' AND name LIKE "
                   "'fatura_damga_%'")
        .toLongLong();
}

// A line as `fatura::kaydet` takes it: with a unit price and no amount, unlike the rows the tests
// write straight into `fatura_satir`, which carry `tutar` themselves.
Kayit kalem(const char* ad, const char* miktar, const char* fiyat, int kdv) {
    return Kayit{{"ad", ad}, {"miktar", miktar}, {"birim", "Adet"}, {"fiyat", fiyat}, {"kdv_oran", kdv}};
}

TEST_F(OzetTest, KeptThroughWritesToAnythingElseAndReadAgainAfterEachWriteToWhatItReads) {
    yil_uret(300);
    const qint64 musteri = cari::ekle(*v, Kayit{{"unvan", "Kalıcı Müşteri"}});
    auto baslik = [&](const char* tarih) {
        return Kayit{{"yon", "satis"}, {"cari_id", musteri}, {"tarih", tarih}, {"vade", tarih}};
    };
    const qint64 fid = fatura::kaydet(*v, baslik("2025-03-31"), {kalem("Çay", "3", "40", 20)});
    const qint64 taslak =
        fatura::kaydet(*v, baslik("2025-04-01"), {kalem("Şeker", "2", "15", 10)}, "taslak");
    hepsi_esit("önce");
    // Held through the whole first half, so each unrelated write is measured against the same
    // summary and not against the one from the step before.
    const rapor::FaturaOzetiP kayitli = rapor::fatura_ozeti(*v);

    struct Yazim {
        const char* ad;
        std::function<void()> yap;
    };
    // Nothing the summary reads: the same summary answers; what the dashboard and the aging
    // worked out still gives way.
    const Yazim ilgisiz[] = {
        {"a setting", [&] { v->ayar_yaz("son_bakis", "1"); }},
        {"a collection",
         [&] {
             odeme::kaydet(*v, Kayit{{"yon", "tahsilat"}, {"cari_id", musteri}, {"tarih", "2025-03-31"},
                                     {"tutar", "40"}, {"sekil", "nakit"}});
         }},
        {"a debit note", [&] { cari::duzeltme_ekle(*v, musteri, 1500, "borc", "2025-03-31"); }},
        {"an account saved with its title as it was",
         [&] { cari::guncelle(*v, musteri, Kayit{{"unvan", "Kalıcı Müşteri"}, {"adres", "Yeni"}}); }},
        {"an account made passive", [&] { EXPECT_EQ(cari::sil(*v, musteri), "pasif"); }},
    };
    // Removing the account comes last in the list because the earlier entries still use it as an
    // active one. It has invoices, so it is made passive and its row stays.
    for (const Yazim& y : ilgisiz) {
        SCOPED_TRACE(y.ad);
        const std::optional<rapor::Durum> d = rapor::durum(*v);
        y.yap();
        EXPECT_NE(rapor::durum(*v), d);
        // `kayitli_fatura_ozeti` is asked before `fatura_ozeti`, since the latter may read the
        // file again and would hide that the kept summary had been lost.
        EXPECT_EQ(rapor::kayitli_fatura_ozeti(*v), kayitli);
        EXPECT_EQ(rapor::fatura_ozeti(*v), kayitli);
    }
    hepsi_esit("ilgisiz yazımlardan sonra");
    EXPECT_EQ(rapor::fatura_ozeti(*v), kayitli);

    // Each write to what it reads, through the program and below it: read anew, as the SQL
    // answers. An account removed and added again under its id moves the sales by account
    // only through the title the summary joins.
    const Yazim ilgili[] = {
        {"an invoice issued", [&] { fatura::kaydet(*v, baslik("2025-02-02"), {kalem("Çay", "1", "40", 1)}); }},
        {"a draft issued", [&] { fatura::kes(*v, taslak); }},
        {"an invoice edited",
         [&] { fatura::kaydet(*v, baslik("2025-01-15"), {kalem("Kahve", "5", "12", 10)}, "kesildi", fid); }},
        {"a line changed",
         [&] {
             v->yaz("UPDATE fatura_satir SET miktar='7' WHERE id=(SELECT MIN(s.id) FROM fatura_satir s "
                    "JOIN fatura f ON f.id=s.fatura_id WHERE f.durum='kesildi' AND f.yon='satis')");
         }},
        {"a line added",
         [&] {
             // Written below the program, so the invoice's header is not brought up to date. Both
             // sides read the same rows, so they still have to agree.
             v->ekle("fatura_satir", Kayit{{"fatura_id", fid}, {"ad", "Kahve"}, {"miktar", "1"},
                                           {"tutar", 1200}, {"kdv_oran", 1}, {"kdv", 12}});
         }},
        {"an account renamed", [&] { cari::guncelle(*v, musteri, Kayit{{"unvan", "Adı Değişen"}}); }},
        {"an invoice cancelled", [&] { fatura::iptal(*v, fid); }},
        {"an account with invoices removed",
         [&] {
             v->q("PRAGMA foreign_keys=OFF");
             v->yaz("DELETE FROM cari WHERE id=(SELECT MIN(cari_id) FROM fatura WHERE yon='satis' AND "
                    "durum='kesildi')");
         }},
        {"the account added again",
         [&] {
             v->yaz("INSERT INTO cari (id, kod, unvan) SELECT MIN(f.cari_id), 'GERI', 'Geri Gelen' FROM "
                    "fatura f WHERE f.yon='satis' AND NOT EXISTS (SELECT 1 FROM cari c WHERE "
                    "c.id=f.cari_id)");
             v->q("PRAGMA foreign_keys=ON");
         }},
        {"invoices removed with their lines", [&] { v->yaz("DELETE FROM fatura WHERE tarih<'2025-02-01'"); }},
    };
    for (const Yazim& y : ilgili) {
        SCOPED_TRACE(y.ad);
        // Reading first makes sure a summary is kept at the moment of the write; otherwise its
        // absence afterwards would prove nothing.
        const rapor::FaturaOzetiP once = rapor::fatura_ozeti(*v);
        y.yap();
        EXPECT_FALSE(rapor::kayitli_fatura_ozeti(*v));
        EXPECT_NE(rapor::fatura_ozeti(*v), once);
        hepsi_esit(QString::fromUtf8(y.ad));
    }
}

// Another connection's writes, whatever they touch, and triggers of the stamp dropped,
// changed or its row removed by another program: read anew, the stamp's parts made again,
// and this connection's own writes seen through them afterwards.
TEST_F(OzetTest, WritesOfAnotherConnectionAndAStampTamperedWithAreNeverMissed) {
    yil_uret(300);
    hepsi_esit("önce");
    // The full set of triggers. The same count after each case shows that missing ones were made
    // again without leaving extra ones.
    ASSERT_EQ(damga_tetikleri(*v), 9);
    struct Durum {
        const char* ad;
        QStringList sql;  // through a plain connection of another program
    };
    // In the setting's case the UPDATE does nothing if the key is absent and the INSERT does
    // nothing if it is present, so one of them writes either way. The emptied trigger keeps its
    // name, so the count stays nine; it can be noticed only by what the trigger contains.
    const Durum durumlar[] = {
        {"a setting of another connection", {"UPDATE ayar SET deger='9' WHERE anahtar='son_bakis'",
                                              "INSERT OR IGNORE INTO ayar (anahtar, deger) VALUES "
                                              "('son_bakis', '8')"}},
        {"a line of another connection",
         {"UPDATE fatura_satir SET tutar=tutar+7 WHERE id=(SELECT MAX(id) FROM fatura_satir)"}},
        {"the lines' update trigger dropped", {"DROP TRIGGER fatura_damga_satir_degis"}},
        {"the invoices' update trigger emptied",
         {"DROP TRIGGER fatura_damga_degis",
          "CREATE TRIGGER fatura_damga_degis AFTER UPDATE ON fatura BEGIN SELECT 1; END"}},
        {"every trigger of the accounts dropped",
         {"DROP TRIGGER fatura_damga_cari_ekle", "DROP TRIGGER fatura_damga_cari_sil",
          "DROP TRIGGER fatura_damga_cari_degis"}},
        {"the stamp's row removed", {"DELETE FROM fatura_damga"}},
        {"the stamp's table dropped", {"DROP TABLE fatura_damga"}},
    };
    int n = 0;
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        const rapor::FaturaOzetiP once = rapor::fatura_ozeti(*v);
        {
            // The block closes this connection before the summary is asked for, so its writes are
            // finished by then.
            veri::Baglanti b(v->yol);
            for (const QString& s : d.sql) b.q(s);
        }
        // The setting changes no figure and still has to give a new summary, unlike a setting
        // written by this connection.
        EXPECT_NE(rapor::fatura_ozeti(*v), once);
        hepsi_esit(QString::fromUtf8(d.ad));
        EXPECT_EQ(damga_tetikleri(*v), 9);
        // This connection's own writes of each kind move the stamp made again.
        ++n;
        // One write for each of the three tables. Each must really change a row in each round: the
        // amount grows by 1, the rate goes to the next issued invoice still at '1', and `n` makes
        // the title new.
        for (const QString& s :
             {QStringLiteral("UPDATE fatura_satir SET tutar=tutar+1 WHERE id=(SELECT MIN(id) FROM "
                             "fatura_satir)"),
              QStringLiteral("UPDATE fatura SET kur='35.5' WHERE id=(SELECT MIN(id) FROM fatura "
                             "WHERE durum='kesildi' AND kur='1')"),
              QStringLiteral("UPDATE cari SET unvan='Başka %1' WHERE id=(SELECT MAX(id) FROM cari)")
                  .arg(n)}) {
            const rapor::FaturaOzetiP o = rapor::fatura_ozeti(*v);
            v->yaz(s);
            EXPECT_NE(rapor::fatura_ozeti(*v), o) << s.toStdString();
            hepsi_esit(s);
        }
    }
}

// A file kept by an earlier version: whole totals, no stamp, written meanwhile. On its first
// open the stamp is made under a new build number and answers right.
TEST_F(OzetTest, AFileWithoutTheStampGetsItOnFirstOpen) {
    yil_uret(200);
    hepsi_esit("önce");
    // Copied because `v` is closed and replaced below, while the path is still needed.
    const QString yol = v->yol;
    v->kapat();
    QString kimlik;
    {
        veri::Baglanti b(yol);
        // Dropping the table leaves the triggers that sit on other tables. They have to go too, or
        // the updates below would run them against a table that no longer exists.
        b.q("DROP TABLE fatura_damga");
        for (const Kayit& t : b.q("SELECT name FROM sqlite_master WHERE type='trigger' AND name LIKE "
                                  "'fatura_damga_%'"))
            b.q(QStringLiteral("DROP TRIGGER %1").arg(t.at(0).toString()));
        // Read before the file is opened again, to be compared with the number found after that
        // open.
        kimlik = b.deger("SELECT deger FROM meta WHERE anahtar='cari_toplam_kimlik'").toString();
        // Written meanwhile by the older version, which had no stamp to move.
        b.q("UPDATE fatura_satir SET tutar=tutar*2 WHERE id%3=0");
        b.q("UPDATE cari SET unvan=unvan||' Ltd' WHERE id%2=0");
    }
    // Without this the reopened file could be answered from the summary in memory, and the test
    // would say nothing about what the open itself does.
    rapor::_ozet_birak();
    v = std::make_unique<Veri>(yol);
    hepsi_esit("eski dosya");
    EXPECT_EQ(damga_tetikleri(*v), 9);
    EXPECT_NE(v->deger("SELECT deger FROM meta WHERE anahtar='cari_toplam_kimlik'").toString(), kimlik);
    const rapor::FaturaOzetiP o = rapor::fatura_ozeti(*v);
    // Shows both sides of the new stamp: a setting leaves the summary in place, and the line
    // changed after it brings a new one.
    v->ayar_yaz("son_bakis", "1");
    EXPECT_EQ(rapor::fatura_ozeti(*v), o);
    v->yaz("UPDATE fatura_satir SET tutar=tutar+5 WHERE id=(SELECT MIN(id) FROM fatura_satir)");
    EXPECT_NE(rapor::fatura_ozeti(*v), o);
    hepsi_esit("yazıldıktan sonra");
}

}  // namespace
