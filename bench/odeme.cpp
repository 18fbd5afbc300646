// Collections and payments on a busy year: 3,000 accounts with 100,000 ledger rows, then
// 15,000 collections and payments through the core (a fifth by cheque or note, moved
// through their states) over 5 cash, bank and POS accounts, in a real .kovd file. Each
// operation is measured beside the bare SQL a hand-written program would step through the
// C API for the same work (the floor).
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTR_BENCH=ON -DTR_TESTS=OFF
//   cmake --build build/bench && ./build/bench/bench_odeme
//
// TR_BENCH_DOSYA=<path.kovd> keeps the generated file there and reuses it on later runs.
#include "cekirdek/odeme.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "cekirdek/veri.h"
#include "yil_uret.h"

namespace {

constexpr int CARI = 3000;
constexpr int HAREKET = 100000;
constexpr int ODEME = 15000;
// Both days are included in the range. The core list, its floor, the reader benchmark and the
// count printed at start share these two values, so they cover the same month.
const QString AY_BAS = QStringLiteral("2024-06-01");
const QString AY_BIT = QStringLiteral("2024-06-30");

// The data store is declared after the directory and so is destroyed before it. cariler is filled
// only while generating and stays empty for a reused file; the benchmarks use kasa and musteri
// instead.
struct Ortam {
    QTemporaryDir klasor;
    std::unique_ptr<veri::Veri> v;
    QList<qint64> cariler;
    qint64 kasa = 0;     // the busiest cash account
    qint64 musteri = 0;  // account used by the save benchmarks
};

using yil_uret::adimla;
using yil_uret::gun;
using yil_uret::Ifade;

// Fills a new file in dependency order: accounts, their ledger, the cash and bank accounts, the
// payments, and last the state changes of the cheques and notes. One seeded generator supplies the
// draws, so an extra draw shifts the ones after it.
void uret(Ortam& o) {
    veri::Veri& v = *o.v;
    static const char* is[] = {"Gıda", "Tekstil", "İnşaat", "Otomotiv", "Elektrik", "Mobilya"};
    QRandomGenerator rnd(2024);
    v.islem([&] {
        for (int i = 0; i < CARI; ++i) {
            o.cariler << v.ekle("cari",
                                Kayit{{"unvan", QStringLiteral("%1 %2 %3 Ltd. Şti.")
                                                    .arg(yil_uret::ad(rnd), yil_uret::ad(rnd),
                                                         QString::fromUtf8(is[rnd.bounded(6)]))},
                                      {"para", yil_uret::para(i)},
                                      {"olusturma", veri::simdi()}});
        }
        // The ledger of invoices and manual entries the year already holds.
        for (int n = 0; n < HAREKET; ++n) {
            // Amounts written straight to the ledger are whole hundredths: t runs from 1000 to
            // 2500999, that is 10,00 to 25009,99. Each row carries t on one side and 0 on the
            // other, with about 55 in 100 on the debit side.
            const qint64 cid = o.cariler[rnd.bounded(CARI)];
            const bool borc = rnd.bounded(100) < 55;
            const qint64 t = 1000 + rnd.bounded(2500000);
            v.ekle("hareket",
                   Kayit{{"cari_id", cid},
                         {"tarih", gun(rnd)},
                         {"tur", borc ? "fatura" : "duzeltme"},
                         {"belge_no", QStringLiteral("BLG-%1").arg(n + 1, 6, 10, QChar('0'))},
                         {"aciklama", borc ? "Satış" : "Düzeltme"},
                         {"borc", borc ? t : 0},
                         {"alacak", borc ? 0 : t}});
        }
    });

    // Five accounts: the main cash account, a branch cash box, two banks, a POS.
    const qint64 sube = odeme::hesap_ekle(v, Kayit{{"ad", "Şube Kasası"}, {"tur", "kasa"}});
    const qint64 ziraat =
        odeme::hesap_ekle(v, Kayit{{"ad", "Ziraat"}, {"tur", "banka"}}, 5000000, "2024-01-01");
    const qint64 is_bank = odeme::hesap_ekle(v, Kayit{{"ad", "İş Bankası"}, {"tur", "banka"}});
    const qint64 pos = odeme::hesap_ekle(v, Kayit{{"ad", "POS"}, {"tur", "pos"}});
    // This account is not created by the calls above; it is found by name in the file that was
    // just opened. ortam repeats the same lookup for reused files.
    const qint64 kasa = v.deger("SELECT id FROM hesap WHERE ad='Ana Kasa'").toLongLong();
    o.kasa = kasa;

    // c picks both the payment form here and the account below: 0 to 2 are cash, 3 a transfer, 4 a
    // card. Reordering this table means changing those conditions as well.
    static const char* sekiller[] = {"nakit", "nakit", "nakit", "havale", "kart"};
    QList<qint64> alinan, verilen;
    v.islem([&] {
        for (int n = 0; n < ODEME; ++n) {
            const qint64 cid = o.cariler[rnd.bounded(CARI)];
            const bool tahsilat = rnd.bounded(100) < 60;
            // Exactly every fifth record is a cheque or note, which makes 3000 of the 15000.
            const bool evrak = n % 5 == 0;
            Kayit d{{"yon", tahsilat ? "tahsilat" : "odeme"},
                    {"tarih", gun(rnd)},
                    {"cari_id", cid},
                    {"tutar",
                     QStringLiteral("%1,%2").arg(50 + rnd.bounded(60000)).arg(rnd.bounded(100))},
                    {"aciklama", rnd.bounded(3) == 0 ? "Fatura ödemesi" : ""}};
            // Drawn for cheques and notes too, although only the other branch reads it. Moving it
            // into that branch would shift the later draws and change the data.
            const int c = rnd.bounded(5);
            if (evrak) {
                d["sekil"] = rnd.bounded(4) == 0 ? "senet" : "cek";
                d["evrak_no"] = QString::number(100000 + n);
                // The due date falls 0 to 499 days after 1 January 2024, so at the latest on 14
                // May 2025. No hesap_id is set in this branch; an account is named only when a
                // paper is collected or paid later.
                d["evrak_vade"] =
                    QDate(2024, 1, 1).addDays(rnd.bounded(500)).toString("yyyy-MM-dd");
            } else {
                d["sekil"] = sekiller[c];
                if (c == 3) d["hesap_id"] = rnd.bounded(2) ? ziraat : is_bank;
                // bounded(5) is zero one time in five, so about four fifths of the cash payments
                // go to the main cash account and the rest to the branch.
                if (c < 3) d["hesap_id"] = rnd.bounded(5) ? kasa : sube;
                if (c == 4) d["hesap_id"] = pos;
            }
            // A non-empty answer means the account needs a rate for a payment in TRY. Draws of 4
            // and 57 give "34.57"; for other accounts the field is left out.
            const QString cp = odeme::cari_kur_gerekli(v, cid, "TRY");
            if (!cp.isEmpty())
                d["cari_kur"] = QStringLiteral("3%1.%2").arg(rnd.bounded(10)).arg(rnd.bounded(100));
            const qint64 id = odeme::kaydet(v, d);
            // Only cheques and notes are kept, split by direction, because received and issued
            // papers go through different states below.
            if (evrak) (tahsilat ? alinan : verilen) << id;
        }
        // Papers move on: most are collected or paid, some endorsed, bounced or returned.
        for (qint64 id : alinan) {
            // Of ten values, 0 to 4 collect the paper, 5 and 6 endorse it, 7 bounces it and 8
            // returns it; 9 leaves it as saved. Endorsed papers go to one of nine accounts, those
            // at indexes 1, 11 and so on up to 81.
            const int r = rnd.bounded(10);
            const QString t = gun(rnd);
            if (r < 5)
                odeme::evrak_durum(v, id, "tahsil", rnd.bounded(2) ? ziraat : is_bank, t);
            else if (r < 7)
                odeme::evrak_durum(v, id, "ciro", {}, t, o.cariler[1 + rnd.bounded(9) * 10]);
            else if (r == 7)
                odeme::evrak_durum(v, id, "karsiliksiz", {}, t);
            else if (r == 8)
                odeme::evrak_durum(v, id, "iade", {}, t);
        }
        // Issued papers: 0 to 6 are paid, all from the same bank account, 7 is returned, and 8 and
        // 9 stay as saved.
        for (qint64 id : verilen) {
            const int r = rnd.bounded(10);
            if (r < 7)
                odeme::evrak_durum(v, id, "odendi", ziraat, gun(rnd));
            else if (r == 7)
                odeme::evrak_durum(v, id, "iade", {}, gun(rnd));
        }
        // Each round adds one transfer from the main cash account to the bank, of 1000,00 to
        // 10999,99, and one income or expense entry. bounded(3) is non-zero two times in three, so
        // expenses outnumber income about two to one.
        for (int n = 0; n < 300; ++n) {
            odeme::virman(v, kasa, ziraat, 100000 + rnd.bounded(1000000), gun(rnd));
            odeme::gelir_gider(v, rnd.bounded(2) ? ziraat : kasa, 1000 + rnd.bounded(50000),
                               rnd.bounded(3) ? "gider" : "gelir", gun(rnd));
        }
    });
}

// Built on the first call, which the benchmarks make before their timed loops, and shared from
// then on.
Ortam& ortam() {
    static const std::unique_ptr<Ortam> o = [] {
        auto p = std::make_unique<Ortam>();
        Ortam& x = *p;
        bool yeni = false;
        x.v = yil_uret::ac(x.klasor, "Yoğun Yıl 2024.kovd", yeni);
        if (yeni)
            yil_uret::doldur(
                *x.v, [&] { uret(x); },
                {{"ödeme", "odeme"}, {"hareket", "hareket"}, {"kasa satırı", "hesap_hareket"}});
        // Looked up for new and reused files alike, since neither value can be taken from
        // generating the data when that step is skipped.
        x.kasa = x.v->deger("SELECT id FROM hesap WHERE ad='Ana Kasa'").toLongLong();
        // The account has to be in TRY because BM_kaydet_yalin writes its rows with that currency
        // and a rate of 1. Ordering by id picks the same account on each run over the same file.
        x.musteri =
            x.v->deger("SELECT id FROM cari WHERE para='TRY' ORDER BY id LIMIT 1").toLongLong();
        // Written to stderr so that the benchmark report on stdout stays clear of it. The second
        // figure counts the month's records in every state, so it can be higher than the number of
        // rows the list returns.
        std::fprintf(
            stderr, "Ana Kasa: %lld satır; haziran: %lld kayıt\n",
            x.v->deger("SELECT COUNT(*) FROM hesap_hareket WHERE hesap_id=?", {x.kasa})
                .toLongLong(),
            x.v->deger("SELECT COUNT(*) FROM odeme WHERE tarih BETWEEN ? AND ?", {AY_BAS, AY_BIT})
                .toLongLong());
        return p;
    }();
    return *o;
}

// BM_kaydet_yalin repeats these values as literals: "1250,50" here is 125050 there, with the same
// date, customer and cash account. Change both together or the two times stop being comparable.
Kayit kayit(const Ortam& o) {
    // Dated after the year, so that repeated saves change neither the month's list nor the
    // year's statement.
    return Kayit{{"yon", "tahsilat"},
                 {"tarih", "2025-01-15"},
                 {"cari_id", o.musteri},
                 {"tutar", "1250,50"},
                 {"hesap_id", o.kasa}};
}

// Nothing is rolled back, so each round adds a record and the file grows during the run. A file
// kept for later runs keeps these records too.
void BM_kaydet(benchmark::State& st) {
    auto& o = ortam();
    const Kayit d = kayit(o);
    for (auto _ : st) benchmark::DoNotOptimize(odeme::kaydet(*o.v, d));
}

// What a hand-written program writes for one cash collection: the counter, the record and
// its two ledger rows, in one transaction.
void BM_kaydet_yalin(benchmark::State& st) {
    auto& o = ortam();
    veri::Veri& v = *o.v;
    // Held until the benchmark ends, because the statements below are stepped directly on the
    // store's connection.
    QMutexLocker l(&v.kilit);
    // Creates the year's counter if it is missing and leaves an existing value alone, so numbering
    // carries on from earlier saves. Without the row the UPDATE below would return nothing and the
    // loop would abort.
    v.yaz("INSERT OR IGNORE INTO sayac (ad, deger) VALUES ('tahsilat:2025', 0)");
    // The statements are set up once, outside the loop, so a round pays for binding and stepping
    // only. BEGIN IMMEDIATE takes the write lock at the start instead of at the first write.
    Ifade bas(v, "BEGIN IMMEDIATE"), bit(v, "COMMIT");
    // RETURNING raises the counter and hands back the new value in one statement, so no separate
    // SELECT is needed.
    Ifade sayac(v, "UPDATE sayac SET deger=deger+1 WHERE ad='tahsilat:2025' RETURNING deger");
    Ifade od(
        v,
        "INSERT INTO odeme (yon, no, tarih, cari_id, tutar, para, kur, tl_tutar, sekil, hesap_id, "
        "olusturma) VALUES ('tahsilat', ?, '2025-01-15', ?, 125050, 'TRY', '1', 125050, 'nakit', "
        "?, ?)");
    // The customer's side: the collection is a credit, so borc is 0 and alacak holds the amount.
    // The next statement writes the same amount as money coming into the cash account.
    Ifade h(v,
            "INSERT INTO hareket (cari_id, tarih, vade, tur, odeme_id, belge_no, aciklama, borc, "
            "alacak, "
            "para, olusturma) VALUES (?, '2025-01-15', '2025-01-15', 'tahsilat', ?, ?, 'Tahsilat — "
            "Nakit', 0, "
            "125050, 'TRY', ?)");
    Ifade k(v,
            "INSERT INTO hesap_hareket (hesap_id, tarih, tur, odeme_id, aciklama, giris, cikis, "
            "olusturma) "
            "VALUES (?, '2025-01-15', 'odeme', ?, 'Tahsilat: Müşteri', 125050, 0, ?)");
    for (auto _ : st) {
        bas.bagla({}).adimla();
        sayac.bagla({});
        // Stepped by hand because the returned number has to be read while its row is current. It
        // is copied into sira before adimla moves the statement on.
        if (sqlite3_step(sayac.st) != SQLITE_ROW) std::abort();
        const qint64 sira = sqlite3_column_int64(sayac.st, 0);
        sayac.adimla();
        // The number is padded to five digits, so 42 gives "TM2025-00042"; longer numbers are not
        // cut.
        const QString no = QStringLiteral("TM2025-%1").arg(sira, 5, 10, QChar('0'));
        const QString zaman = veri::simdi();
        od.bagla({no, o.musteri, o.kasa, zaman}).adimla();
        // Has to be read before the next insert, which replaces the connection's last row id. Both
        // ledger rows use it to point back at the payment.
        const qint64 id = sqlite3_last_insert_rowid(v.db());
        h.bagla({o.musteri, id, no, zaman}).adimla();
        k.bagla({o.kasa, id, zaman}).adimla();
        bit.bagla({}).adimla();
    }
}

// The LEFT JOIN keeps records without an account, such as a cheque saved with no hesap_id; a plain
// join would drop them. Shared by the floor and the reader benchmark, so both run the same query.
QString liste_sql() {
    return "SELECT o.*, c.unvan, h.ad AS hesap_ad FROM odeme o JOIN cari c ON c.id=o.cari_id "
           "LEFT JOIN hesap h ON h.id=o.hesap_id WHERE 1=1 AND o.durum='gecerli' AND o.tarih>=? "
           "AND "
           "o.tarih<=? ORDER BY o.tarih DESC, o.id DESC";
}

void BM_liste_ay(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(odeme::liste(*o.v, {}, {}, AY_BAS, AY_BIT).size());
}
void BM_liste_ay_yalin(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(adimla(*o.v, liste_sql(), {AY_BAS, AY_BIT}));
}

// Covers the whole of 2024 for the main cash account. The records added by the save benchmarks are
// dated 2025 and stay outside it.
void BM_ekstre(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st)
        benchmark::DoNotOptimize(
            odeme::hesap_hareketleri(*o.v, o.kasa, "2024-01-01", "2024-12-31").bakiye);
}
// The balance carried into the period, then the period's rows.
void BM_ekstre_yalin(benchmark::State& st) {
    // The carried balance ends on 31 December and the rows start on 1 January, so no row is
    // counted twice or missed. Adding the two results keeps both queries in use.
    auto& o = ortam();
    for (auto _ : st)
        benchmark::DoNotOptimize(
            adimla(*o.v,
                   "SELECT SUM(giris)-SUM(cikis) FROM hesap_hareket WHERE hesap_id=? AND tarih<=?",
                   {o.kasa, QStringLiteral("2023-12-31")}) +
            adimla(*o.v,
                   "SELECT * FROM hesap_hareket WHERE hesap_id=? AND tarih>=? AND tarih<=? ORDER "
                   "BY tarih, id",
                   {o.kasa, QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")}));
}

}  // namespace

// Benchmarks run in the order they are registered, so the saves come before the lists and
// statements. Their dates keep the added rows out of those results, though the tables are larger
// by then.
BENCHMARK(BM_kaydet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_kaydet_yalin)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_liste_ay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_liste_ay_yalin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ekstre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ekstre_yalin)->Unit(benchmark::kMillisecond);

namespace {

// A received cheque collected into the bank and set back to the portfolio: the state change
// removes the rows of the old state by their marker.
void BM_evrak_tahsil_geri(benchmark::State& st) {
    auto& o = ortam();
    // The library may call this function several times while it settles on an iteration count. The
    // static id lets those calls share one cheque instead of saving another each time; 0 means
    // none has been saved yet.
    static qint64 id = 0;
    if (!id)
        id = odeme::kaydet(*o.v, Kayit{{"yon", "tahsilat"},
                                       {"tarih", "2025-01-15"},
                                       {"cari_id", o.musteri},
                                       {"tutar", "500"},
                                       {"sekil", "cek"},
                                       {"evrak_vade", "2025-09-01"}});
    for (auto _ : st) {
        // One round is two state changes. Going back to the portfolio gives the next round the
        // same starting state, so the reported time covers the pair.
        odeme::evrak_durum(*o.v, id, "tahsil", {}, "2025-09-01");
        odeme::evrak_durum(*o.v, id, "portfoy");
    }
}
// Saving and cancelling one collection.
void BM_kaydet_iptal(benchmark::State& st) {
    auto& o = ortam();
    const Kayit d = kayit(o);
    // A round is a save plus its cancellation; set it against BM_kaydet to judge the cancelling
    // alone.
    for (auto _ : st) odeme::iptal(*o.v, odeme::kaydet(*o.v, d));
}
// The list query through the data store's own reader, without the module.
void BM_liste_ay_veri_q(benchmark::State& st) {
    auto& o = ortam();
    // Returns record maps for the same SQL as the floor, so the gap to BM_liste_ay_yalin is the
    // cost of building them and the gap to BM_liste_ay is what the module adds.
    for (auto _ : st) benchmark::DoNotOptimize(o.v->q(liste_sql(), {AY_BAS, AY_BIT}).size());
}

}  // namespace

BENCHMARK(BM_liste_ay_veri_q)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_evrak_tahsil_geri)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_kaydet_iptal)->Unit(benchmark::kMicrosecond);

namespace {

// Stepping the statement and building one record map per row by hand: what any reader that
// hands back record maps must at least pay.
void BM_ekstre_kayit_elle(benchmark::State& st) {
    auto& o = ortam();
    veri::Veri& v = *o.v;
    for (auto _ : st) {
        // The lock and the statement are set up anew in each round, so both count towards the
        // time, unlike in BM_kaydet_yalin. The statement is declared after the lock and is
        // therefore destroyed while the lock is still held.
        QMutexLocker l(&v.kilit);
        Ifade i(v,
                "SELECT * FROM hesap_hareket WHERE hesap_id=? AND tarih>=? AND tarih<=? ORDER BY "
                "tarih, id");
        i.bagla({o.kasa, QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")});
        const int n = sqlite3_column_count(i.st);
        QStringList adlar;
        // Column names are the same for each row, so they are converted once and shared by the
        // records.
        for (int c = 0; c < n; ++c) adlar << QString::fromUtf8(sqlite3_column_name(i.st, c));
        Kayitlar satirlar;
        while (sqlite3_step(i.st) == SQLITE_ROW) {
            Kayit k;
            for (int c = 0; c < n; ++c) {
                QVariant d;
                // The type is read before the value, because SQLite leaves it undefined after a
                // conversion. Integers and text are copied out; a NULL falls to the default and
                // leaves d an invalid QVariant, as a real or blob column would.
                switch (sqlite3_column_type(i.st, c)) {
                    case SQLITE_INTEGER:
                        d = qlonglong(sqlite3_column_int64(i.st, c));
                        break;
                    case SQLITE_TEXT:
                        d = QString::fromUtf8(
                            reinterpret_cast<const char*>(sqlite3_column_text(i.st, c)),
                            sqlite3_column_bytes(i.st, c));
                        break;
                    default:
                        break;
                }
                k.sona_ekle(adlar[c], d);
            }
            // Moved, not copied, since k is built afresh for the next row.
            satirlar.append(std::move(k));
        }
        benchmark::DoNotOptimize(satirlar.size());
    }
}
// Uses the same SQL and range as BM_ekstre_kayit_elle, so the difference between the two is what
// the store's reader costs beyond building the maps by hand.
void BM_ekstre_veri_q(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st)
        benchmark::DoNotOptimize(
            o.v->q("SELECT * FROM hesap_hareket WHERE hesap_id=? AND tarih>=? AND tarih<=? ORDER "
                   "BY tarih, id",
                   {o.kasa, QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31")})
                .size());
}

}  // namespace

BENCHMARK(BM_ekstre_kayit_elle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ekstre_veri_q)->Unit(benchmark::kMillisecond);
