// The reports' kept day summary against the figures read whole from the invoices and
// payments: after a random mix of the program's writes (invoices in several currencies
// and VAT rates, edits, cancellations, deletions, drafts issued, payments and their
// cancellation) and of another program's (dates moved, rows replaced, amounts no whole
// number); brought up to date at opening; made again when missing or not ours.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDate>
#include <QRandomGenerator>
#include <memory>
#include <ostream>

#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/rapor.h"
#include "cekirdek/rapor_ic.h"
#include "cekirdek/veri.h"
#include "yardim/yardim.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace rapor {
inline void PrintTo(const KdvToplam& k, std::ostream* os) {
    *os << "(" << k.matrah << ", " << k.kdv << ", " << k.tevkifat << ")";
}
}  // namespace rapor

namespace {

using veri::Veri;

Kayit kalem(const QString& fiyat, int kdv, const QString& miktar = QStringLiteral("1")) {
    return Kayit{{"ad", "Kalem"}, {"miktar", miktar}, {"fiyat", fiyat}, {"kdv_oran", kdv}};
}

// Whole months, months cut at both ends, single days, the year's edges and beyond.
const QList<std::pair<QString, QString>> DONEMLER{
    {"1900-01-01", "2999-12-31"}, {"2025-01-01", "2025-12-31"}, {"2025-03-01", "2025-03-31"},
    {"2025-03-10", "2025-04-20"}, {"2025-06-15", "2025-06-15"}, {"2024-12-31", "2025-01-01"},
    {"2025-12-31", "2026-01-01"}, {"2025-05", "2025-06"},       {"2025-07-01", "2025-06-30"}};

class GunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.gecerli());
        yol = tmp.yol(QStringLiteral("Gün Özeti 2025.kovd"));
        v = std::make_unique<Veri>(yol);
    }
    void TearDown() override {
        if (v) v->kapat();
    }

    // The kept rows, in one text per table, ordered.
    QString icerik(const char* tablo) {
        QStringList l;
        const QString t = QString::fromLatin1(tablo);
        for (const Kayit& r : v->q(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2%2")
                                       .arg(t, t == u"rapor_bayat" ? "" : ", 3"))) {
            QStringList h;
            for (int i = 0; i < int(r.size()); ++i) h << r.at(i).toString();
            l << h.join(u'|');
        }
        return l.join(u'\n');
    }

    // Every figure from the kept summary equal to the same figure read whole, for every
    // period; after the stale dates are brought up to date, the kept rows equal a build
    // from nothing.
    void esit(const std::string& ne) {
        SCOPED_TRACE(ne);
        QMutexLocker l(&v->kilit);
        ASSERT_TRUE(rapor::ic::gunluk_hazir(*v));
        for (const auto& [bas, bit] : DONEMLER) {
            SCOPED_TRACE((bas + ".." + bit).toStdString());
            EXPECT_EQ(rapor::kdv_ozeti(*v, bas, bit),
                      rapor::kdv_ozeti(*rapor::fatura_ozeti(*v, false), bas, bit));
            for (const auto& [tur, yon] : {std::pair{'f', "satis"}, std::pair{'f', "alis"},
                                           std::pair{'o', "tahsilat"}, std::pair{'o', "odeme"}})
                for (const bool dahil : {true, false})
                    EXPECT_EQ(rapor::ic::gun_toplami(*v, true, tur, yon, bas, bit, dahil),
                              rapor::ic::gun_toplami(*v, false, tur, yon, bas, bit, dahil))
                        << tur << yon << dahil;
        }
        rapor::gunluk_hazirla(*v);
        const QString gun = icerik("rapor_gun"), kdv = icerik("rapor_kdv"),
                      bayat = icerik("rapor_bayat");
        v->yaz("DELETE FROM meta WHERE anahtar='rapor_ozet_kimlik'");
        rapor::gunluk_hazirla(*v);
        EXPECT_EQ(icerik("rapor_gun"), gun);
        EXPECT_EQ(icerik("rapor_kdv"), kdv);
        EXPECT_EQ(icerik("rapor_bayat"), bayat);
    }

    // A random mix of writes through the program, `n` steps.
    void karisik(QRandomGenerator& rnd, int n) {
        const char* paralar[] = {"TRY", "TRY", "USD", "EUR"};
        const char* kurlar[] = {"1", "1", "34.5678", "36.12"};
        const int oranlar[] = {20, 10, 1, 0};
        for (int i = 0; i < n; ++i) {
            const QString tarih = QDate(2025, 1, 1).addDays(rnd.bounded(365)).toString(Qt::ISODate);
            const int r = rnd.bounded(12);
            if (r < 5 || faturalar.isEmpty()) {
                const int p = rnd.bounded(4);
                Kayitlar satirlar;
                for (int s = 0, k = 1 + rnd.bounded(3); s < k; ++s)
                    satirlar << kalem(QString::number(1 + rnd.bounded(90000)) + ".37",
                                      oranlar[rnd.bounded(4)]);
                Kayit f{{"yon", rnd.bounded(3) ? "satis" : "alis"},
                        {"tip", rnd.bounded(6) ? "SATIS" : "IADE"},
                        {"cari_id", cariler[p]},
                        {"tarih", tarih}};
                if (p >= 2) {
                    f.ayarla("para", paralar[p]);
                    f.ayarla("kur", kurlar[p]);
                }
                faturalar << fatura::kaydet(
                    *v, std::move(f), satirlar,
                    rnd.bounded(8) ? QStringLiteral("kesildi") : QStringLiteral("taslak"));
            } else if (r < 7) {
                odemeler << odeme::kaydet(
                    *v, Kayit{{"yon", rnd.bounded(2) ? "tahsilat" : "odeme"},
                              {"cari_id", cariler[rnd.bounded(2)]},
                              {"tarih", tarih},
                              {"tutar", QString::number(1 + rnd.bounded(50000))}});
            } else if (r == 7) {
                // An invoice cancelled, or a draft deleted or issued.
                const qint64 fid = faturalar[rnd.bounded(int(faturalar.size()))];
                const QString durum =
                    v->deger("SELECT durum FROM fatura WHERE id=?", {fid}).toString();
                if (durum == u"kesildi") fatura::iptal(*v, fid);
                if (durum == u"taslak") {
                    if (rnd.bounded(2)) {
                        fatura::sil(*v, fid);
                        faturalar.removeAll(fid);
                    } else if (v->q1("SELECT 1 FROM fatura_satir WHERE fatura_id=?", {fid})) {
                        fatura::kes(*v, fid);
                    }
                }
            } else if (r == 8 && !odemeler.isEmpty()) {
                const qint64 oid = odemeler[rnd.bounded(int(odemeler.size()))];
                if (v->deger("SELECT durum FROM odeme WHERE id=?", {oid}).toString() == u"gecerli")
                    odeme::iptal(*v, oid);
            } else if (r == 9) {
                // An issued invoice's date, a line's rate or amount changed.
                const qint64 fid = faturalar[rnd.bounded(int(faturalar.size()))];
                v->yaz("UPDATE fatura SET tarih=? WHERE id=?", {tarih, fid});
                v->yaz(
                    "UPDATE fatura_satir SET kdv_oran=?, tutar=tutar+7 WHERE id=(SELECT "
                    "MIN(id) FROM fatura_satir WHERE fatura_id=?)",
                    {oranlar[rnd.bounded(4)], fid});
            } else if (r == 10) {
                // A line moved to another invoice, a line removed.
                const qint64 a = faturalar[rnd.bounded(int(faturalar.size()))];
                const qint64 b = faturalar[rnd.bounded(int(faturalar.size()))];
                v->yaz(
                    "UPDATE fatura_satir SET fatura_id=? WHERE id=(SELECT MAX(id) FROM "
                    "fatura_satir WHERE fatura_id=?)",
                    {b, a});
                v->yaz(
                    "DELETE FROM fatura_satir WHERE id=(SELECT MIN(id) FROM fatura_satir "
                    "WHERE fatura_id=?)",
                    {b});
            } else {
                // Rows replaced as another program would, and a payment moved.
                v->yaz(
                    "INSERT OR REPLACE INTO fatura SELECT id, yon, tip, no, ?, saat, vade, "
                    "cari_id, para, kur, ara_toplam, iskonto, matrah, kdv, tevkifat, toplam, "
                    "odenecek, tl_tutar+1, irsaliye_no, irsaliye_tarih, siparis_no, aciklama, "
                    "notlar, durum, kaynak, olusturma, guncelleme FROM fatura WHERE id=?",
                    {tarih, faturalar[rnd.bounded(int(faturalar.size()))]});
                v->yaz(
                    "INSERT OR REPLACE INTO fatura_satir (id, fatura_id, ad, tutar, kdv_oran, "
                    "kdv) SELECT id, fatura_id, ad, tutar*2, kdv_oran, kdv*2 FROM fatura_satir "
                    "WHERE id=(SELECT MAX(id) FROM fatura_satir)");
                if (!odemeler.isEmpty())
                    v->yaz("UPDATE odeme SET tarih=? WHERE id=?",
                           {tarih, odemeler[rnd.bounded(int(odemeler.size()))]});
            }
        }
    }

    void cariler_ac() {
        cariler << cari::ekle(*v, Kayit{{"unvan", "Akın Yapı"}})
                << cari::ekle(*v, Kayit{{"unvan", "Beta Gıda"}})
                << cari::ekle(*v, Kayit{{"unvan", "Delta Export"}, {"para", "USD"}})
                << cari::ekle(*v, Kayit{{"unvan", "Euro Tekstil"}, {"para", "EUR"}});
    }

    yardim::GeciciKlasor tmp;
    QString yol;
    std::unique_ptr<Veri> v;
    QList<qint64> cariler, faturalar, odemeler;
};

TEST_F(GunTest, AfterEveryKindOfWriteTheKeptFiguresEqualTheWholeRead) {
    cariler_ac();
    QRandomGenerator rnd(68);
    karisik(rnd, 60);
    esit("ilk");
    // The summary was there before the writes: only the changed dates went stale.
    for (int tur = 0; tur < 6; ++tur) {
        karisik(rnd, 25);
        ASSERT_TRUE(v->q1("SELECT 1 FROM rapor_bayat"));
        esit("tur " + std::to_string(tur));
        EXPECT_FALSE(v->q1("SELECT 1 FROM rapor_bayat"));
    }
    // Something of every kind is in the year.
    const rapor::KdvOzeti yil = rapor::kdv_ozeti(*v, "2025-01-01", "2025-12-31");
    EXPECT_GE(yil.size(), 6);
    EXPECT_GT(v->deger("SELECT COUNT(*) FROM fatura WHERE durum='iptal'").toInt(), 0);
    EXPECT_GT(v->deger("SELECT COUNT(*) FROM fatura WHERE para='USD' AND durum='kesildi'").toInt(),
              0);
    EXPECT_GT(v->deger("SELECT COUNT(*) FROM odeme WHERE durum='iptal'").toInt(), 0);
}

// The dashboard's month figures and chart as the whole read of each month gives them, for
// reference days early, late and at a month's end, with stale dates and without.
TEST_F(GunTest, DashboardFiguresEqualTheWholeRead) {
    cariler_ac();
    QRandomGenerator rnd(11);
    karisik(rnd, 80);
    const auto fatura_top = [&](const char* yon, const QString& a, const QString& b) {
        return v
            ->deger(
                "SELECT COALESCE(SUM(CASE WHEN tip='IADE' THEN -tl_tutar ELSE tl_tutar "
                "END),0) FROM fatura WHERE yon=? AND durum='kesildi' AND tarih>=? AND "
                "tarih<=?",
                {yon, a, b})
            .toLongLong();
    };
    const auto odeme_top = [&](const char* yon, const QString& a, const QString& b) {
        return v
            ->deger(
                "SELECT COALESCE(SUM(tl_tutar),0) FROM odeme WHERE yon=? AND "
                "durum='gecerli' AND tarih>=? AND tarih<=?",
                {yon, a, b})
            .toLongLong();
    };
    for (const bool tazele : {false, true}) {
        if (tazele) rapor::gunluk_hazirla(*v);
        for (const char* g : {"2025-03-01", "2025-03-17", "2025-06-30", "2025-12-31"}) {
            SCOPED_TRACE(std::string(g) + (tazele ? " tazelendi" : ""));
            const QDate gun = QDate::fromString(QString::fromLatin1(g), Qt::ISODate);
            const QString bas = QDate(gun.year(), gun.month(), 1).toString(Qt::ISODate);
            const rapor::Pano p = rapor::pano(*v, QString::fromLatin1(g));
            EXPECT_EQ(p.satis_ay, fatura_top("satis", bas, g));
            EXPECT_EQ(p.alis_ay, fatura_top("alis", bas, g));
            EXPECT_EQ(p.tahsilat_ay, odeme_top("tahsilat", bas, g));
            EXPECT_EQ(p.odeme_ay, odeme_top("odeme", bas, g));
            ASSERT_EQ(p.aylik.size(), 6);
            for (const rapor::Ay& a : p.aylik) {
                const QString ilk = a.ay + "-01", son = a.ay + "-31";
                EXPECT_EQ(a.satis, fatura_top("satis", ilk, son)) << a.ay.toStdString();
                EXPECT_EQ(a.tahsilat, odeme_top("tahsilat", ilk, son)) << a.ay.toStdString();
            }
            const rapor::CariKartlari k = rapor::cari_kartlari(*v, QString::fromLatin1(g));
            EXPECT_EQ(k.tahsilat_ay, odeme_top("tahsilat", bas, g));
        }
    }
    EXPECT_GT(rapor::pano(*v, "2025-12-31").aylik.back().satis, 0);
}

TEST_F(GunTest, InsideATransactionItsOwnWritesAreSeenAndARollbackLeavesNothing) {
    cariler_ac();
    QRandomGenerator rnd(7);
    karisik(rnd, 30);
    rapor::gunluk_hazirla(*v);
    const rapor::KdvOzeti once = rapor::kdv_ozeti(*v, "2025-01-01", "2025-12-31");
    struct Geri {};
    EXPECT_THROW(v->islem([&] {
        fatura::kaydet(*v,
                       Kayit{{"yon", "satis"}, {"cari_id", cariler[0]}, {"tarih", "2025-05-05"}},
                       {kalem("1000", 20)});
        const rapor::KdvOzeti ici = rapor::kdv_ozeti(*v, "2025-01-01", "2025-12-31");
        EXPECT_EQ(ici.value({"satis", 20}).kdv, once.value({"satis", 20}).kdv + 20000);
        throw Geri{};
    }),
                 Geri);
    EXPECT_EQ(rapor::kdv_ozeti(*v, "2025-01-01", "2025-12-31"), once);
}

// Each column that decides how a payment counts, changed alone by another program while the
// file is open: the kept figures follow it.
TEST_F(GunTest, APaymentsCountedColumnChangedAloneByAnotherProgramIsSeen) {
    cariler_ac();
    const struct {
        const char* ad;
        const char* once;  // the payment made so first (its summary then up to date)
        const char* sql;   // what the other program changes
        bool sayilmaz;     // the payment counts no longer
    } durumlar[] = {
        {"yon", "", "UPDATE odeme SET yon='odeme' WHERE id=?", false},
        {"tarih", "", "UPDATE odeme SET tarih='2025-04-09' WHERE id=?", false},
        {"tl_tutar", "", "UPDATE odeme SET tl_tutar=tl_tutar+100 WHERE id=?", false},
        {"durum", "", "UPDATE odeme SET durum='iptal' WHERE id=?", true},
        {"sekil", "UPDATE odeme SET aciklama='[devir:1]' WHERE id=?",
         "UPDATE odeme SET sekil='cek' WHERE id=?", true},
        {"aciklama", "UPDATE odeme SET sekil='senet' WHERE id=?",
         "UPDATE odeme SET aciklama='[devir:1]' WHERE id=?", true},
    };
    int gun = 1;
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.ad);
        const qint64 oid =
            odeme::kaydet(*v, Kayit{{"yon", "tahsilat"},
                                    {"cari_id", cariler[0]},
                                    {"tarih", QDate(2025, 4, gun++).toString(Qt::ISODate)},
                                    {"tutar", "250"}});
        if (*d.once) v->yaz(QString::fromLatin1(d.once), {oid});
        rapor::gunluk_hazirla(*v);
        ASSERT_FALSE(v->q1("SELECT 1 FROM rapor_bayat"));
        const auto sayilir = [&] {
            return v
                ->q1(QStringLiteral("SELECT 1 FROM odeme WHERE id=? AND ") +
                         QString::fromLatin1(rapor::ic::ODEME_SAYILAN),
                     {oid})
                .has_value();
        };
        ASSERT_TRUE(sayilir());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(yol.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, d.sql, -1, &st, nullptr), SQLITE_OK);
        sqlite3_bind_int64(st, 1, oid);
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE);
        sqlite3_finalize(st);
        sqlite3_close(db);
        EXPECT_EQ(sayilir(), !d.sayilmaz);
        esit(d.ad);
    }
}

// Amounts the kept sum cannot hold as the whole read counts them (a text, one beyond the
// bound of an amount, a rate nothing converts): their dates stay stale and are read from
// their rows, the out-of-bound one counted as before.
TEST_F(GunTest, DatesWithOddAmountsStayStaleAndReadAsBefore) {
    cariler_ac();
    const qint64 a = fatura::kaydet(
        *v, Kayit{{"yon", "satis"}, {"cari_id", cariler[0]}, {"tarih", "2025-02-02"}},
        {kalem("100", 20)});
    const qint64 b = fatura::kaydet(
        *v, Kayit{{"yon", "satis"}, {"cari_id", cariler[1]}, {"tarih", "2025-02-03"}},
        {kalem("100", 20)});
    const qint64 c = fatura::kaydet(*v,
                                    Kayit{{"yon", "satis"},
                                          {"cari_id", cariler[2]},
                                          {"tarih", "2025-02-04"},
                                          {"para", "USD"},
                                          {"kur", "2"}},
                                    {kalem("100", 10)});
    odeme::kaydet(*v, Kayit{{"yon", "tahsilat"},
                            {"cari_id", cariler[0]},
                            {"tarih", "2025-02-02"},
                            {"tutar", "30"}});
    v->yaz("UPDATE fatura SET tl_tutar='on iki' WHERE id=?", {a});
    v->yaz("UPDATE fatura SET tl_tutar=? WHERE id=?", {qint64(1) << 60, b});
    v->yaz("UPDATE fatura SET kur='1e30' WHERE id=?", {c});
    rapor::gunluk_hazirla(*v);
    EXPECT_EQ(icerik("rapor_bayat"), "f|2025-02-02\nf|2025-02-03\nf|2025-02-04");
    // The payment of an odd invoice date is kept.
    EXPECT_TRUE(v->q1("SELECT 1 FROM rapor_gun WHERE gun='2025-02-02' AND tur='o:tahsilat'"));
    const quint64 once = veri::sinir_disi_sayisi();
    {
        QMutexLocker l(&v->kilit);
        EXPECT_EQ(
            rapor::ic::gun_toplami(*v, true, 'f', "satis", "2025-02-01", "2025-02-28", true),
            rapor::ic::gun_toplami(*v, false, 'f', "satis", "2025-02-01", "2025-02-28", true));
    }
    EXPECT_EQ(veri::sinir_disi_sayisi(), once + 2);
    // The rate nothing converts fails when its date is asked, as before.
    EXPECT_THROW(rapor::kdv_ozeti(*v, "2025-02-01", "2025-02-28"), hata::Hata);
    EXPECT_EQ(rapor::kdv_ozeti(*v, "2025-02-01", "2025-02-03"),
              rapor::kdv_ozeti(*rapor::fatura_ozeti(*v, false), "2025-02-01", "2025-02-03"));
}

// The summary missing (a file of an older version), a trigger missing or not ours (writes
// made meanwhile went unmarked), the build's mark gone: made again at opening, equal to
// the whole read; a file holding the summary passes the check for foreign objects.
TEST_F(GunTest, MissingOrAlteredSummaryIsMadeAgainAtOpening) {
    cariler_ac();
    QRandomGenerator rnd(3);
    karisik(rnd, 40);
    rapor::gunluk_hazirla(*v);
    {
        veri::Baglanti b(yol, veri::Baglanti::Kip::SaltOku);
        EXPECT_EQ(veri::yabanci_nesne(b), QString());
    }
    const QString dogru_kdv = icerik("rapor_kdv");
    struct Bozma {
        const char* ad;
        const char* sql;
    };
    const Bozma bozmalar[] = {
        {"tables gone", "DROP TABLE rapor_kdv"},
        {"a trigger gone", "DROP TRIGGER rapor_satir_ekle"},
        {"a trigger of another text",
         "DROP TRIGGER rapor_fatura_degis; CREATE TRIGGER rapor_fatura_degis AFTER UPDATE OF "
         "durum ON fatura BEGIN SELECT 1; END"},
        {"the build's mark gone", "DELETE FROM meta WHERE anahtar='rapor_ozet_kimlik'"},
    };
    for (const Bozma& z : bozmalar) {
        SCOPED_TRACE(z.ad);
        v->kapat();
        {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(yol.toUtf8().constData(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, z.sql, nullptr, nullptr, nullptr), SQLITE_OK);
            // A line written and an invoice cancelled by another program meanwhile.
            ASSERT_EQ(sqlite3_exec(db,
                                   "INSERT INTO fatura_satir (fatura_id, ad, tutar, kdv_oran, kdv) "
                                   "SELECT MIN(id), 'Ek', 5000, 20, 1000 FROM fatura WHERE "
                                   "durum='kesildi'; UPDATE fatura SET durum='iptal' WHERE id="
                                   "(SELECT MAX(id) FROM fatura WHERE durum='kesildi')",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
        }
        v = std::make_unique<Veri>(yol, Veri::Acilis::VarOlan);
        rapor::gunluk_hazirla(*v);
        EXPECT_NE(icerik("rapor_kdv"), dogru_kdv);
        esit(z.ad);
    }
}

}  // namespace
