// The accounts page's overdue card: what every receivable account has overdue, from the
// kept due-date summary, against the ledger matched first in first out row by row and
// against the full aging, on a data file on disk, before and after the ledger changes.
#include <QDate>
#include <QRandomGenerator>
#include <algorithm>
#include <map>

#include "cari_ortak.h"
#include "cekirdek/hata.h"
#include "cekirdek/rapor.h"

using namespace cari_test;

namespace cari {
void PrintTo(const Gecenler& g, std::ostream* o) { *o << g.toplam << " in " << g.n; }
}  // namespace cari

namespace {

// The overdue receivables as the matching gives them, from the ledger's rows alone: an
// account that owes us has its positive debit rows (by due date, else date; then date and
// id) covered by all its credits in order; what a negative credit total leaves stays on
// the earliest row. A row is overdue when its due date (else date) is before `ref`.
cari::Gecenler duz(veri::Veri& v, const QDate& ref) {
    struct Hesap {
        qint64 borc = 0, alacak = 0;
        struct Satir {
            QString sira, tarih, vade;
            qint64 id, tutar;
        };
        QList<Satir> satirlar;
    };
    std::map<qint64, Hesap> h;
    for (const Kayit& r :
         v.q(QStringLiteral("SELECT h.id, h.cari_id, h.tarih, h.vade, h.borc, h.alacak FROM "
                            "hareket h JOIN cari c ON c.id=h.cari_id"))) {
        Hesap& a = h[r.tam("cari_id")];
        a.borc += r.tam("borc");
        a.alacak += r.tam("alacak");
        if (r.tam("borc") > 0) {
            const QString vade = r.bos("vade") ? QString() : r.metin("vade");
            a.satirlar.append({r.bos("vade") ? r.metin("tarih") : vade, r.metin("tarih"),
                               vade.isEmpty() ? r.metin("tarih") : vade, r.tam("id"),
                               r.tam("borc")});
        }
    }
    cari::Gecenler g;
    for (auto& [cid, a] : h) {
        if (a.borc - a.alacak <= 0 || a.satirlar.isEmpty()) continue;
        std::sort(a.satirlar.begin(), a.satirlar.end(), [](const auto& x, const auto& y) {
            return std::tie(x.sira, x.tarih, x.id) < std::tie(y.sira, y.tarih, y.id);
        });
        qint64 kalan_alacak = a.alacak, gecen = 0;
        for (int i = 0; i < a.satirlar.size(); ++i) {
            const auto& s = a.satirlar[i];
            qint64 acik = s.tutar;
            if (kalan_alacak > 0) {
                const qint64 k = std::min(kalan_alacak, acik);
                acik -= k;
                kalan_alacak -= k;
            }
            if (i == 0 && kalan_alacak < 0) acik -= kalan_alacak;  // a credit total below zero
            const QDate d = QDate::fromString(s.vade.left(10), Qt::ISODate);
            if (acik > 0 && d.daysTo(ref) > 0) gecen += acik;
        }
        if (gecen > 0) {
            g.toplam += gecen;
            ++g.n;
        }
    }
    return g;
}

// The same from the full aging (what the card showed before).
cari::Gecenler yaslanan(veri::Veri& v, const QString& ref) {
    cari::Gecenler g;
    for (const cari::YasSatiri& y : cari::yaslandirma(v, QStringLiteral("alacak"), ref)) {
        qint64 t = 0;
        for (int i = 1; i < 5; ++i) t += y.dilimler[i];
        if (t > 0) {
            g.toplam += t;
            ++g.n;
        }
    }
    return g;
}

class CariGecen : public CariTest {
  protected:
    // Every way of working the figure out agrees on each day from `bas` to `bit`.
    void hep_ayni(const QDate& bas, const QDate& bit, const char* ne) {
        for (QDate d = bas; d <= bit; d = d.addDays(1)) {
            const QString g = d.toString(Qt::ISODate);
            const cari::Gecenler yeni = cari::vadesi_gecenler(*v, g);
            EXPECT_EQ(yeni, duz(*v, d)) << ne << " " << g.toStdString();
            EXPECT_EQ(yeni, yaslanan(*v, g)) << ne << " " << g.toStdString();
            EXPECT_EQ(rapor::cari_kartlari(*v, g).vadesi_gecen, yeni.toplam) << g.toStdString();
            EXPECT_EQ(rapor::cari_kartlari(*v, g).n_gecen, yeni.n) << g.toStdString();
        }
    }

    Kayitlar ozet() {
        return v->q(QStringLiteral("SELECT cari_id, ay, gun, tutar, n FROM cari_vade "
                                   "ORDER BY cari_id, ay, gun"));
    }

    // The kept summary as the ledger gives it when built anew.
    void ozet_defterle_ayni(const char* ne) {
        const Kayitlar tutulan = ozet();
        v->q(QStringLiteral("DROP TABLE cari_vade"));
        yeniden_ac();
        cari::toplamlari_hazirla(*v);
        EXPECT_EQ(ozet(), tutulan) << ne;
    }
};

// One account per case, each around the same few days of March 2025.
TEST_F(CariGecen, EveryCaseAgreesWithTheLedgerOnEveryDay) {
    struct Durum {
        const char* ad;
        const char* para;
        QList<Satir> satirlar;
    };
    const QList<Durum> durumlar = {
        {"kısmi ödeme",
         "TRY",
         {{.tarih = "2025-02-01", .borc = 100000, .vade = "2025-03-03"},
          {.tarih = "2025-02-10", .borc = 50000, .vade = "2025-03-10"},
          {.tarih = "2025-02-20", .alacak = 120000, .tur = "tahsilat"}}},
        {"vadesi bugünü geçen",
         "TRY",
         {{.tarih = "2025-03-01", .borc = 1000, .vade = "2025-03-09"},
          {.tarih = "2025-03-01", .borc = 2000, .vade = "2025-03-10"},
          {.tarih = "2025-03-01", .borc = 4000, .vade = "2025-03-11"},
          {.tarih = "2025-03-02", .alacak = 500}}},
        {"vadesiz",
         "TRY",
         {{.tarih = "2025-03-05", .borc = 7000}, {.tarih = "2025-03-12", .borc = 3000}}},
        {"saatli vade",
         "TRY",
         {{.tarih = "2025-03-01", .borc = 9000, .vade = "2025-03-10 10:00"},
          {.tarih = "2025-03-01", .borc = 1000, .vade = "2025-03-10"}}},
        {"ay ve yıl aşan vade",
         "TRY",
         {{.tarih = "2025-02-27", .borc = 8000, .vade = "2025-03-31"},
          {.tarih = "2025-02-28", .borc = 6000, .vade = "2025-04-01"},
          {.tarih = "2025-02-28", .borc = 5000, .vade = "2026-01-02"},
          {.tarih = "2025-02-28", .borc = 4000, .vade = "2024-12-31"}}},
        {"eksi alacak",
         "TRY",
         {{.tarih = "2025-03-04", .borc = 10000, .vade = "2025-03-06"},
          {.tarih = "2025-03-04", .alacak = -3000, .tur = "duzeltme"}}},
        {"yalnız ileri vade, eksi alacak",
         "TRY",
         {{.tarih = "2025-03-04", .borc = 10000, .vade = "2025-06-01"},
          {.tarih = "2025-03-04", .alacak = -2500, .tur = "duzeltme"}}},
        {"eksi borç",
         "TRY",
         {{.tarih = "2025-03-02", .borc = 20000, .vade = "2025-03-08"},
          {.tarih = "2025-03-03", .borc = -5000, .tur = "duzeltme"},
          {.tarih = "2025-03-07", .borc = 3000, .vade = "2025-03-20"}}},
        {"tamamı ödenmiş",
         "TRY",
         {{.tarih = "2025-03-01", .borc = 5000, .vade = "2025-03-02"},
          {.tarih = "2025-03-03", .alacak = 5000}}},
        {"borçlu olduğumuz",
         "TRY",
         {{.tarih = "2025-03-01", .borc = 5000, .vade = "2025-03-02"},
          {.tarih = "2025-03-03", .alacak = 9000}}},
        {"dövizli cari",
         "USD",
         {{.tarih = "2025-03-01",
           .borc = 340000,
           .vade = "2025-03-09",
           .para = "USD",
           .doviz_tutar = 10000},
          {.tarih = "2025-03-02",
           .borc = 171000,
           .vade = "2025-03-12",
           .para = "USD",
           .doviz_tutar = 5000},
          {.tarih = "2025-03-05",
           .alacak = 250000,
           .para = "USD",
           .doviz_tutar = 7000,
           .tur = "tahsilat"}}},
        {"dövizli caride lira satırı",
         "EUR",
         {{.tarih = "2025-03-01",
           .borc = 370000,
           .vade = "2025-03-08",
           .para = "EUR",
           .doviz_tutar = 10000},
          {.tarih = "2025-03-02", .borc = 2000, .vade = "2025-03-11"},
          {.tarih = "2025-03-06", .alacak = 1000, .tur = "tahsilat"}}},
        // Rows of an empty due date sort first and count from their own date: worked out
        // row by row.
        {"boş vade",
         "TRY",
         {{.tarih = "2025-03-12", .borc = 4000, .vade = ""},
          {.tarih = "2025-03-02", .borc = 3000, .vade = "2025-03-05"},
          {.tarih = "2025-03-03", .alacak = 1000}}},
    };
    QList<qint64> pasifler;
    v->islem([&] {
        for (const Durum& d : durumlar) {
            const qint64 c = hesap(QString::fromUtf8(d.ad), QString::fromUtf8(d.para));
            for (const Satir& s : d.satirlar) satir(c, s);
            pasifler << c;
        }
    });
    // A deactivated account still owes what it owes.
    v->guncelle("cari", pasifler[0], Kayit{{"aktif", 0}});
    // The cases do not cancel out: most of them have something overdue on some day.
    EXPECT_GE(cari::vadesi_gecenler(*v, "2025-03-31").n, 9);
    hep_ayni(QDate(2025, 2, 25), QDate(2025, 4, 3), "yazıldığı gibi");
    hep_ayni(QDate(2025, 12, 30), QDate(2026, 1, 4), "yıl sonu");

    // The ledger changed in every way a writer changes it: the summary follows.
    const qint64 c = pasifler[1];
    v->q(QStringLiteral("UPDATE hareket SET vade='2025-03-20' WHERE cari_id=? AND borc=4000"),
         {c});
    v->q(QStringLiteral("UPDATE hareket SET borc=borc+700 WHERE cari_id=? AND borc=2000"), {c});
    v->q(QStringLiteral("UPDATE hareket SET cari_id=? WHERE cari_id=? AND borc=1000"),
         {pasifler[2], c});
    v->q(QStringLiteral("UPDATE hareket SET vade=NULL WHERE cari_id=? AND vade='2025-03-31'"),
         {pasifler[4]});
    v->q(QStringLiteral("DELETE FROM hareket WHERE cari_id=? AND alacak<0 AND borc=0"),
         {pasifler[5]});
    const qint64 id = v->deger(QStringLiteral("SELECT MIN(id) FROM hareket WHERE cari_id=?"),
                               {pasifler[0]})
                          .toLongLong();
    v->q(QStringLiteral("INSERT OR REPLACE INTO hareket (id, cari_id, tarih, vade, tur, borc, "
                        "alacak, para) VALUES (?, ?, '2025-03-01', '2025-03-15', 'fatura', "
                        "66000, 0, 'TRY')"),
         {id, pasifler[0]});
    hep_ayni(QDate(2025, 2, 28), QDate(2025, 3, 25), "değiştikten sonra");
    ozet_defterle_ayni("değiştikten sonra");
    hep_ayni(QDate(2025, 3, 8), QDate(2025, 3, 12), "yeniden kurulunca");
}

// Many accounts with rows of every kind, a day of each month of the year.
TEST_F(CariGecen, ARandomYearAgreesWithTheLedger) {
    QRandomGenerator rnd(20250310);
    v->islem([&] {
        for (int i = 0; i < 80; ++i) {
            const qint64 c = hesap(QStringLiteral("Hesap %1").arg(i), i % 9 == 0 ? "USD" : "TRY");
            for (int k = rnd.bounded(40); k > 0; --k) {
                const QDate t = QDate(2025, 1, 1).addDays(rnd.bounded(365));
                Satir s{.tarih = t.toString(Qt::ISODate)};
                const qint64 tutar = 1 + rnd.bounded(100000) - (rnd.bounded(30) == 0 ? 60000 : 0);
                (rnd.bounded(3) == 0 ? s.alacak : s.borc) = tutar;
                if (rnd.bounded(4)) s.vade = t.addDays(rnd.bounded(120)).toString(Qt::ISODate);
                satir(c, s);
            }
        }
    });
    for (int ay = 1; ay <= 12; ++ay) {
        const QDate d(2025, ay, 1 + rnd.bounded(26));
        hep_ayni(d, d.addDays(2), "yıl");
    }
    ozet_defterle_ayni("yıl");
}

// A stored due date that is no date: that account is worked out row by row, failing as
// the aging fails while the row is open.
TEST_F(CariGecen, AnAccountWithAMalformedDueDateIsAgedRowByRow) {
    const qint64 iyi = hesap("İyi");
    satir(iyi, {.tarih = "2025-01-01", .borc = 500, .vade = "2025-01-10"});
    const qint64 b = hesap("Bozuk");
    satir(b, {.tarih = "2025-01-01", .borc = 100, .vade = "31/01/2025"});
    EXPECT_THROW(cari::vadesi_gecenler(*v, "2025-03-01"), hata::DegerHatasi);
    satir(b, {.tarih = "2025-01-02", .alacak = 100});  // covered: no longer read
    EXPECT_EQ(cari::vadesi_gecenler(*v, "2025-03-01"), (cari::Gecenler{500, 1}));
    EXPECT_EQ(yaslanan(*v, "2025-03-01"), (cari::Gecenler{500, 1}));
}

// Asked again, the figures kept for the connection stand only while nothing changed: a
// write on another connection of the file, one inside a transaction rolled back after, and
// another day each give their own.
TEST_F(CariGecen, AskedAgainTheKeptFiguresFollowEveryWrite) {
    const qint64 c = hesap("Müşteri");
    satir(c, {.tarih = "2025-01-01", .borc = 900, .vade = "2025-01-20"});
    const QString gun = QStringLiteral("2025-02-01");
    EXPECT_EQ(cari::vadesi_gecenler(*v, gun), (cari::Gecenler{900, 1}));
    {
        veri::Veri b(v->yol);
        b.ekle(QStringLiteral("hareket"), Kayit{{"cari_id", c},
                                                {"tarih", "2025-01-05"},
                                                {"vade", "2025-01-25"},
                                                {"tur", "duzeltme"},
                                                {"borc", 400},
                                                {"alacak", 0},
                                                {"para", "TRY"}});
        b.kapat();
    }
    EXPECT_EQ(cari::vadesi_gecenler(*v, gun), (cari::Gecenler{1300, 1}));
    v->q(QStringLiteral("BEGIN"));
    satir(c, {.tarih = "2025-01-06", .alacak = 1300});
    EXPECT_EQ(cari::vadesi_gecenler(*v, gun), (cari::Gecenler{0, 0}));
    v->q(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(cari::vadesi_gecenler(*v, gun), (cari::Gecenler{1300, 1}));
    EXPECT_EQ(cari::vadesi_gecenler(*v, "2025-01-22"), (cari::Gecenler{900, 1}));
    EXPECT_EQ(cari::vadesi_gecenler(*v, gun), duz(*v, QDate(2025, 2, 1)));
}

// A file of a version before the summary (or with it not as ours) gets it at its next
// opening, built alone: the totals keep their build.
TEST_F(CariGecen, AFileWithoutTheSummaryGetsItAloneAtOpening) {
    const qint64 c = hesap("Müşteri");
    satir(c, {.tarih = "2025-01-01", .borc = 900, .vade = "2025-01-20"});
    satir(c, {.tarih = "2025-01-05", .borc = 400, .vade = "2025-02-20"});
    cari::toplamlari_hazirla(*v);
    const Kayitlar tutulan = ozet();
    ASSERT_EQ(tutulan.size(), 4);  // two days, two months
    const auto kimlik = [&] {
        return v->deger(QStringLiteral("SELECT deger FROM meta WHERE anahtar='cari_toplam_kimlik'"));
    };
    const QVariant once = kimlik();
    for (const char* bozma :
         {"DROP TABLE cari_vade", "DROP TRIGGER cari_vade_sil", "DROP INDEX ix_cari_vade_duzensiz",
          "DELETE FROM cari_vade"}) {
        v->q(QString::fromUtf8(bozma));
        if (QByteArray(bozma).startsWith("DELETE")) {
            // Emptied by another program with our triggers in place: not ours to tell; a
            // rebuild of the totals (their count gone wrong) makes it again.
            v->q(QStringLiteral("UPDATE hareket_sayisi SET n=n+1"));
        }
        yeniden_ac();
        EXPECT_TRUE(cari::toplamlar_kurulacak(*v)) << bozma;
        EXPECT_EQ(cari::vadesi_gecenler(*v, "2025-02-01"), (cari::Gecenler{900, 1})) << bozma;
        EXPECT_FALSE(cari::toplamlar_kurulacak(*v)) << bozma;
        EXPECT_EQ(ozet(), tutulan) << bozma;
        if (!QByteArray(bozma).startsWith("DELETE")) {
            EXPECT_EQ(kimlik(), once) << bozma;
        }
    }
}

}  // namespace
