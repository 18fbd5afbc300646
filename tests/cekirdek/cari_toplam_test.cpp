// The account list, balance totals, open items and aging read per-account totals
// kept in the file by triggers; they must answer exactly what summing and matching
// the ledger rows themselves answers, through every kind of write, a rollback,
// another connection's writes, a reopened file, and files whose totals are missing,
// incomplete or not ours.
#include <gtest/gtest.h>

#include <QDate>
#include <QRandomGenerator>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "cekirdek/cari.h"
#include "cekirdek/rapor.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"
#include "yardim/yardim.h"

using veri::Baglanti;
using veri::Veri;

namespace {

const QString REF = QStringLiteral("2024-03-15");

struct Acik {
    qint64 id, tutar, kalan, gecikme;
    QString vade;
    bool operator==(const Acik&) const = default;
};

// The matching as written out for one account: every row read in matching order.
std::vector<Acik> acik_beklenen(Veri& v, qint64 cid, bool pb) {
    QString p = QStringLiteral("TRY");
    if (pb) {
        p = v.deger("SELECT para FROM cari WHERE id=?", {cid}).toString();
        if (p.isEmpty()) p = QStringLiteral("TRY");
    }
    const Kayitlar r =
        v.q("SELECT * FROM hareket WHERE cari_id=? ORDER BY COALESCE(vade, tarih), tarih, id", {cid});
    std::vector<cari::BorcAlacak> ba;
    qint64 tb = 0, ta = 0;
    for (const Kayit& h : r) {
        ba.push_back(cari::pb_tutar(h, p));
        tb += ba.back().borc;
        ta += ba.back().alacak;
    }
    std::vector<Acik> l;
    if (tb == ta) return l;
    const bool alacagimiz = tb > ta;
    qint64 odenen = alacagimiz ? ta : tb;
    for (int i = 0; i < int(r.size()); ++i) {
        const qint64 t = alacagimiz ? ba[i].borc : ba[i].alacak;
        if (t <= 0) continue;
        const qint64 dus = std::min(t, odenen);
        odenen -= dus;
        if (t - dus <= 0) continue;
        const QString vd = r[i].metin("vade").isEmpty() ? r[i].metin("tarih") : r[i].metin("vade");
        l.push_back({r[i].tam("id"), t, t - dus,
                     QDate::fromString(vd.left(10), Qt::ISODate).daysTo(QDate::fromString(REF, Qt::ISODate)),
                     vd});
    }
    return l;
}

std::vector<Acik> acik_bulunan(Veri& v, qint64 cid, bool pb) {
    std::vector<Acik> l;
    for (const Kayit& k : cari::acik_kalemler(v, cid, REF, pb))
        l.push_back({k.tam("id"), k.tam("tutar"), k.tam("kalan"), k.tam("gecikme"), k.metin("vade")});
    return l;
}

using Yas = std::tuple<qint64, QString, std::array<qint64, 5>, qint64, std::optional<qint64>>;

std::vector<Yas> yas_beklenen(Veri& v, bool alacak) {
    std::vector<Yas> l;
    for (const Kayit& r : v.q("SELECT h.cari_id, c.unvan, SUM(h.borc)-SUM(h.alacak) AS b FROM hareket h "
                              "JOIN cari c ON c.id=h.cari_id GROUP BY h.cari_id HAVING b<>0 ORDER BY "
                              "c.unvan COLLATE NOCASE, c.id")) {
        const qint64 b = r.tam("b");
        if (alacak ? b <= 0 : b >= 0) continue;
        std::array<qint64, 5> d{};
        std::optional<qint64> en;
        for (const Acik& a : acik_beklenen(v, r.tam("cari_id"), false)) {
            d[cari::dilim(a.gecikme)] += a.kalan;
            if (!en || a.gecikme > *en) en = a.gecikme;
        }
        l.emplace_back(r.tam("cari_id"), r.metin("unvan"), d, b < 0 ? -b : b, en);
    }
    return l;
}

std::vector<Yas> yas_bulunan(Veri& v, bool alacak) {
    std::vector<Yas> l;
    for (const cari::YasSatiri& y : cari::yaslandirma(v, alacak ? "alacak" : "borc", REF))
        l.emplace_back(y.cari_id, y.unvan, y.dilimler, y.toplam, y.en_eski);
    return l;
}

// Everything read through the totals against the same read from the rows.
void karsilastir(Veri& v, const char* asama) {
    SCOPED_TRACE(asama);
    std::map<qint64, std::tuple<qint64, qint64, qint64, QString>> beklenen;
    for (const Kayit& r : v.q("SELECT c.id, COALESCE(SUM(h.borc),0), COALESCE(SUM(h.alacak),0), "
                              "COALESCE(SUM(" + cari::DOVIZ_SQL +
                              "),0), MAX(h.tarih) FROM cari c LEFT JOIN hareket h ON h.cari_id=c.id "
                              "GROUP BY c.id"))
        beklenen[r.at(0).toLongLong()] = {r.at(1).toLongLong(), r.at(2).toLongLong(),
                                          r.at(3).toLongLong(), r.at(4).toString()};
    const Kayitlar l = cari::liste(v, {}, {}, {}, {}, true);
    ASSERT_EQ(l.size(), qsizetype(beklenen.size()));
    cari::Ozet oz;
    rapor::CariKartlari kk;
    for (const Kayit& r : l) {
        const auto& [b, a, d, t] = beklenen.at(r.tam("id"));
        EXPECT_EQ(r.tam("t_borc"), b) << r.tam("id");
        EXPECT_EQ(r.tam("t_alacak"), a) << r.tam("id");
        EXPECT_EQ(r.tam("d_bakiye"), d) << r.tam("id");
        EXPECT_EQ(r.deger("son_tarih").isNull(), t.isEmpty()) << r.tam("id");
        EXPECT_EQ(r.metin("son_tarih"), t) << r.tam("id");
        EXPECT_EQ(cari::bakiye(v, r.tam("id")), b - a);
        EXPECT_EQ(cari::doviz_bakiye(v, r.tam("id")), d);
        if (b - a > 0) {
            oz.alacak += b - a;
            kk.alacak += b - a;
            ++kk.n_borclu;
        } else if (b - a < 0) {
            oz.borc += a - b;
            kk.borc += a - b;
            ++kk.n_alacakli;
        }
        for (bool pb : {false, true})
            EXPECT_EQ(acik_bulunan(v, r.tam("id"), pb), acik_beklenen(v, r.tam("id"), pb))
                << r.tam("id") << " pb " << pb;
    }
    const cari::Ozet o = cari::ozet(v);
    EXPECT_EQ(o.alacak, oz.alacak);
    EXPECT_EQ(o.borc, oz.borc);
    for (bool alacak : {true, false}) EXPECT_EQ(yas_bulunan(v, alacak), yas_beklenen(v, alacak));
    const rapor::CariKartlari k = rapor::cari_kartlari(v, REF);
    EXPECT_EQ(std::tie(k.alacak, k.n_borclu, k.borc, k.n_alacakli),
              std::tie(kk.alacak, kk.n_borclu, kk.borc, kk.n_alacakli));
    std::map<QString, std::pair<qint64, qint64>> dv;
    for (const Kayit& r : v.q("SELECT c.para, COALESCE(SUM(" + cari::DOVIZ_SQL +
                              "),0) FROM cari c LEFT JOIN hareket h ON h.cari_id=c.id WHERE c.aktif=1 "
                              "AND COALESCE(NULLIF(c.para,''),'TRY')<>'TRY' GROUP BY c.id")) {
        const qint64 x = r.at(1).toLongLong();
        auto& p = dv[r.at(0).toString()];
        (x > 0 ? p.first : p.second) += x > 0 ? x : -x;
    }
    std::map<QString, std::pair<qint64, qint64>> dk;
    for (const rapor::DovizToplam& t : k.doviz) dk[t.para] = {t.alacak.tam().value_or(-1), t.borc.tam().value_or(-1)};
    std::erase_if(dv, [](const auto& e) { return e.second == std::pair<qint64, qint64>{0, 0}; });
    EXPECT_EQ(dk, dv);
}

class CariToplam : public ::testing::Test {
  protected:
    void SetUp() override {
        yol = tmp.yol("Toplam 2024.kovd");
        v = std::make_unique<Veri>(yol);
        const char* para[] = {"TRY", "USD", "EUR", "TRY", "", "USD"};
        for (int i = 0; i < 6; ++i)
            cariler << v->ekle("cari", {{"kod", QString("C%1").arg(i)},
                                        {"unvan", QString("Cari %1").arg(QChar('F' - i))},
                                        {"para", para[i]},
                                        {"aktif", i == 5 ? 0 : 1}});
    }

    // A ledger row of every shape the columns allow: either side, both, negative
    // amounts, no currency, due dates missing, empty or with a time of day.
    Kayit satir() {
        Kayit h{{"cari_id", cariler[rnd.bounded(int(cariler.size()))]},
                {"tarih", QDate(2024, 1, 1).addDays(rnd.bounded(80)).toString(Qt::ISODate)},
                {"tur", "duzeltme"}};
        const int v_ = rnd.bounded(6);
        if (v_ == 1) h["vade"] = "";
        if (v_ >= 2)
            h["vade"] = QDate(2023, 12, 20).addDays(rnd.bounded(120)).toString(Qt::ISODate) +
                        (v_ == 5 ? " 10:30" : "");
        const int yon = rnd.bounded(20);
        const qint64 t = 100 + rnd.bounded(50000);
        h["borc"] = yon < 11 ? t : (yon == 19 ? -t : (yon == 18 ? t / 2 : 0));
        h["alacak"] = yon >= 11 && yon < 18 ? t : (yon == 17 ? -t : (yon == 18 ? t : 0));
        const char* para[] = {"TRY", "USD", "EUR", nullptr};
        const int p = rnd.bounded(4);
        h["para"] = para[p] ? QVariant(QString(para[p])) : QVariant();
        if (p == 1 || p == 2 || rnd.bounded(8) == 0)
            h["doviz_tutar"] = rnd.bounded(6) == 0 ? -qint64(rnd.bounded(900)) : rnd.bounded(900);
        return h;
    }

    QList<qint64> satir_idleri() {
        QList<qint64> l;
        for (const Kayit& r : v->q("SELECT id FROM hareket")) l << r.tam("id");
        return l;
    }

    yardim::GeciciKlasor tmp;
    QString yol;
    std::unique_ptr<Veri> v;
    QList<qint64> cariler;
    QRandomGenerator rnd{43};
};

}  // namespace

TEST_F(CariToplam, FiguresMatchTheLedgerThroughEveryKindOfChange) {
    karsilastir(*v, "boş dosya");
    for (int i = 0; i < 120; ++i) v->ekle("hareket", satir());
    karsilastir(*v, "eklenen satırlar");

    // Rows change amount, side, currency, date and even account; some go.
    const QList<qint64> idler = satir_idleri();
    for (int i = 0; i < 40; ++i) {
        const Kayit h = satir();
        v->yaz("UPDATE hareket SET cari_id=?, tarih=?, borc=?, alacak=?, para=?, doviz_tutar=? "
               "WHERE id=?",
               {h.deger("cari_id"), h.deger("tarih"), h.deger("borc"), h.deger("alacak"),
                h.deger("para"), h.deger("doviz_tutar"), idler[rnd.bounded(int(idler.size()))]});
    }
    for (int i = 0; i < 25; ++i) v->yaz("DELETE FROM hareket WHERE id=?", {idler[3 * i]});
    // The latest row of an account goes: its latest date is found again.
    v->yaz("DELETE FROM hareket WHERE id=(SELECT id FROM hareket ORDER BY tarih DESC, id LIMIT 1)");
    karsilastir(*v, "değişen ve silinen satırlar");

    // Only due dates move: the aging worked out before must follow.
    for (int i = 0; i < 15; ++i)
        v->yaz("UPDATE hareket SET vade=? WHERE id=?",
               {QDate(2023, 12, 1).addDays(rnd.bounded(150)).toString(Qt::ISODate),
                idler[1 + 3 * i]});
    karsilastir(*v, "değişen vadeler");

    // The aging asked inside a transaction sees its rows; once rolled back, not.
    EXPECT_THROW(v->islem([&] {
        for (int i = 0; i < 5; ++i) v->ekle("hareket", satir());
        karsilastir(*v, "işlemin içinde");
        throw hata::DegerHatasi("vazgeç");
    }),
                 hata::DegerHatasi);
    karsilastir(*v, "işlemden sonra");

    // What a rolled-back transaction wrote counts nowhere.
    EXPECT_THROW(v->islem([&] {
        for (int i = 0; i < 10; ++i) v->ekle("hareket", satir());
        v->yaz("DELETE FROM hareket WHERE id=?", {satir_idleri().first()});
        throw hata::DegerHatasi("vazgeç");
    }),
                 hata::DegerHatasi);
    karsilastir(*v, "geri alınan işlem");

    // Another connection writes to the same file; this one sees it at its next read.
    {
        Baglanti b(yol);
        b.q("PRAGMA busy_timeout=2000");
        b.yaz("INSERT INTO hareket (cari_id, tarih, tur, borc, alacak, para) VALUES (?, "
              "'2024-03-01', 'duzeltme', 777700, 0, 'TRY')",
              {cariler[0]});
        b.yaz("DELETE FROM hareket WHERE cari_id=? AND id IN (SELECT id FROM hareket WHERE "
              "cari_id=? LIMIT 2)",
              {cariler[1], cariler[1]});
        b.yaz("UPDATE cari SET unvan='Aaa ilk' WHERE id=?", {cariler[2]});
    }
    karsilastir(*v, "başka bağlantının yazdıkları");

    // An account renamed here moves in the aging at once.
    v->yaz("UPDATE cari SET unvan='Zzz son' WHERE id=?", {cariler[2]});
    karsilastir(*v, "yeni ünvan");

    // The same file opened anew.
    v.reset();
    v = std::make_unique<Veri>(yol);
    karsilastir(*v, "yeniden açılan dosya");
}

// Working the totals out is no change that calls for a backup; they are kept in
// the file, so that a program writing the ledger without them keeps them current.
TEST_F(CariToplam, TotalsLiveInTheFileAndReadingIsNoChange) {
    for (int i = 0; i < 30; ++i) v->ekle("hareket", satir());
    const qint64 once = yedek::degisim_sayaci(*v);
    karsilastir(*v, "ilk okuma");
    EXPECT_EQ(yedek::degisim_sayaci(*v), once);
    v->ekle("hareket", satir());
    EXPECT_GT(yedek::degisim_sayaci(*v), once);
    const qint64 sonra = yedek::degisim_sayaci(*v);
    cari::liste(*v);
    cari::yaslandirma(*v);
    EXPECT_EQ(yedek::degisim_sayaci(*v), sonra);
    v->kapat();
    {
        // Plain SQLite, as another program would write the file.
        Baglanti b(yol);
        EXPECT_EQ(b.deger("SELECT COUNT(*) FROM hareket").toLongLong(),
                  b.deger("SELECT SUM(n) FROM cari_toplam").toLongLong());
        b.yaz("INSERT INTO hareket (cari_id, tarih, tur, borc, alacak, para) VALUES (?, "
              "'2024-02-01', 'duzeltme', 123400, 0, 'TRY')",
              {cariler[3]});
        b.yaz("DELETE FROM hareket WHERE id=(SELECT MIN(id) FROM hareket)");
    }
    v = std::make_unique<Veri>(yol);
    karsilastir(*v, "başka programın yazdıkları");
}

// Totals of an older file (none), or ones that no longer match the ledger or are not
// ours, are built again when the file is opened; their triggers are ours again.
TEST_F(CariToplam, MissingStaleOrForeignTotalsAreBuiltAgain) {
    for (int i = 0; i < 60; ++i) v->ekle("hareket", satir());
    karsilastir(*v, "ilk");
    v.reset();
    const struct {
        const char* ad;
        std::vector<const char*> sql;
    } durumlar[] = {
        {"eski dosya", {"DROP TRIGGER cari_toplam_ekle", "DROP TRIGGER cari_toplam_sil",
                        "DROP TRIGGER cari_toplam_degis", "DROP TABLE cari_toplam",
                        "DROP TABLE cari_isaret"}},
        {"tetiksiz yazılmış",
         {"DROP TRIGGER cari_toplam_ekle",
          "INSERT INTO hareket (cari_id, tarih, tur, borc, alacak) SELECT cari_id, tarih, tur, "
          "borc * 3, alacak FROM hareket LIMIT 7"}},
        {"eksik toplam", {"DELETE FROM cari_toplam WHERE cari_id IN (SELECT cari_id FROM "
                          "cari_toplam LIMIT 2)"}},
        {"yabancı tetik",
         {"DROP TRIGGER cari_toplam_sil",
          "CREATE TRIGGER cari_toplam_sil AFTER DELETE ON hareket BEGIN DELETE FROM cari; END"}},
        {"boş toplam tablosu", {"DROP TABLE cari_toplam", "CREATE TABLE cari_toplam (x)"}},
        {"kimliksiz", {"DELETE FROM meta WHERE anahtar='cari_toplam_kimlik'"}},
        {"yaş dizini yok", {"DROP INDEX ix_hareket_yas_alacak"}},
        {"başka yaş dizini",
         {"DROP INDEX ix_hareket_yas_borc",
          "CREATE INDEX ix_hareket_yas_borc ON hareket(cari_id, tarih) WHERE borc>0"}},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.ad);
        {
            Baglanti b(yol);
            for (const char* s : d.sql) b.q(s);
        }
        v = std::make_unique<Veri>(yol);
        karsilastir(*v, d.ad);
        // Written again, the rows are counted by the triggers built anew.
        const qint64 n = v->deger("SELECT COUNT(*) FROM cari").toLongLong();
        v->yaz("DELETE FROM hareket WHERE id=(SELECT MAX(id) FROM hareket)");
        v->ekle("hareket", satir());
        karsilastir(*v, "yazıldıktan sonra");
        EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari").toLongLong(), n);
        EXPECT_EQ(v->deger("SELECT COUNT(*) FROM sqlite_master WHERE type='trigger' AND "
                           "name LIKE 'cari_toplam%'")
                      .toLongLong(),
                  4);
        v.reset();
    }
    // Our names on objects of another kind or on another table are not ours: such a
    // file is refused, not built over.
    {
        Baglanti b(yol);
        for (const char* s : {"DROP TRIGGER cari_toplam_ekle", "DROP TABLE cari_isaret",
                              "CREATE VIEW cari_isaret AS SELECT 1"})
            b.q(s);
    }
    try {
        Veri x(yol);
        ADD_FAILURE() << "opened";
    } catch (const hata::DegerHatasi& e) {
        EXPECT_EQ(e.mesaj(), QString("Veri dosyasında programın yapmadığı bir görünüm var: ") +
                                 QChar(0x2068) + "cari_isaret" + QChar(0x2069) +
                                 ". Dosya açılmadı.");
    }
}

// The aging of every account at once keeps only each account's latest rows while it
// scans the ledger in the file's order: the same buckets as the matching written out,
// over ledgers of many shapes (rows out of date order, negative sides, empty and timed
// due dates, one account far ahead of the others).
TEST_F(CariToplam, AgingOfAllAccountsMatchesTheMatchingOverManyLedgers) {
    for (quint32 tohum = 1; tohum <= 6; ++tohum) {
        SCOPED_TRACE(tohum);
        rnd.seed(tohum);
        v->yaz("DELETE FROM hareket");
        const int n = 40 + int(tohum) * 60;
        for (int i = 0; i < n; ++i) {
            Kayit h = satir();
            if (tohum % 2 == 0 && i % 3 == 0) h["cari_id"] = cariler[0];
            v->ekle("hareket", h);
        }
        // A fresh connection works every account out from the scan, not from what it kept.
        v.reset();
        v = std::make_unique<Veri>(yol);
        karsilastir(*v, "tarama");
    }
}

// Shapes the matching treats apart: the other side's total below zero (its excess stays
// open on the earliest row), a side with no rows of its own, a row across the boundary,
// equal dates told apart by the row's number, empty and timed due dates, a due date
// before the row's date.
TEST_F(CariToplam, AgingEdgesMatchTheMatchingWrittenOut) {
    const auto h = [&](int cari, const char* tarih, QVariant vade, qint64 borc, qint64 alacak) {
        // Written as another program might, past the checks of the data store.
        v->yaz("INSERT INTO hareket (cari_id, tarih, vade, tur, borc, alacak, para) VALUES (?, ?, "
               "?, 'duzeltme', ?, ?, 'TRY')",
               {cariler[cari], tarih, vade, borc, alacak});
    };
    // Other side below zero.
    h(0, "2024-01-05", QVariant(), 10000, 0);
    h(0, "2024-02-05", "2024-03-01", 20000, 0);
    h(0, "2024-02-10", QVariant(), 0, -3000);
    // Only a negative row on the other side, none of its own.
    h(1, "2024-01-10", QVariant(), 0, -5000);
    // A boundary row, equal keys, empty and timed due dates, a text that is no date.
    h(2, "2024-01-01", "", 4000, 0);
    h(2, "2024-01-20", "2024-02-01 09:00", 6000, 0);
    h(2, "2024-01-20", "2024-02-01 09:00", 6000, 0);
    h(2, "2024-02-01", "2024-01-20", 7000, 0);
    h(2, "2024-02-15", QVariant(), 0, 9000);
    // The mirror on the other side.
    h(3, "2024-01-03", QVariant(), 0, 8000);
    h(3, "2024-02-03", "2024-02-20", 0, 8000);
    h(3, "2024-02-04", QVariant(), -2000, 0);
    h(3, "2024-02-05", QVariant(), 5000, 0);
    karsilastir(*v, "uçlar");
    v.reset();
    v = std::make_unique<Veri>(yol);
    karsilastir(*v, "uçlar, yeni bağlantı");
}
