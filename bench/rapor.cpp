// Report queries on a busy year: 3,000 accounts (a tenth in USD or EUR) with 100,000
// ledger rows, 20,000 invoices of 1 to 4 lines, 15,000 collections and payments (a fifth
// by cheque or note) over five cash, bank and POS accounts, in a real .kovd file. The
// dashboard, the account cards, the exchange difference and the VAT summary are each
// measured beside the bare SQL a hand-written program would step through the C API for
// the same answers (the floor). The VAT summary is timed as read anew after a change
// (beside the summary's scans) and asked again unchanged (beside the checks it makes).
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTR_BENCH=ON -DTR_TESTS=OFF
//   cmake --build build/bench && ./build/bench/bench_rapor
//
// TR_BENCH_DOSYA=<path.kovd> keeps the generated file there and reuses it on later runs.
#include "cekirdek/rapor.h"
#include "cekirdek/rapor_ic.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>

#include "cekirdek/cari.h"
#include "cekirdek/cari_ic.h"
#include "cekirdek/ic.h"
#include "cekirdek/ondalik.h"
#include "cekirdek/veri.h"
#include "yil_uret.h"

namespace {

constexpr int CARI = 3000;
constexpr int HAREKET = 100000;
constexpr int FATURA = 20000;
constexpr int ODEME = 15000;
const QString REF = QStringLiteral("2024-12-20");

struct Ortam {
    QTemporaryDir klasor;
    std::unique_ptr<veri::Veri> v;
};

using yil_uret::adimla;
using yil_uret::gun;
using yil_uret::para;

// Rows go in directly: the benchmark measures the reading, not the writing.
void uret(veri::Veri& v) {
    QRandomGenerator rnd(2024);
    v.islem([&] {
        QList<qint64> cariler;
        for (int i = 0; i < CARI; ++i) {
            cariler << v.ekle("cari", Kayit{{"unvan", QStringLiteral("%1 %2 Ticaret %3")
                                                          .arg(yil_uret::ad(rnd), yil_uret::ad(rnd))
                                                          .arg(i)},
                                            {"para", para(i)},
                                            {"aktif", rnd.bounded(30) == 0 ? 0 : 1}});
        }
        for (int n = 0; n < HAREKET; ++n) {
            const int i = rnd.bounded(CARI);
            const bool borc = rnd.bounded(100) < 55;
            const qint64 t = 1000 + rnd.bounded(2500000);
            const QString pb = para(i);
            const QString tarih = gun(rnd);
            v.ekle(
                "hareket",
                Kayit{{"cari_id", cariler[i]},
                      {"tarih", tarih},
                      {"vade", borc && rnd.bounded(3) ? QDate::fromString(tarih, Qt::ISODate)
                                                            .addDays(rnd.bounded(90))
                                                            .toString(Qt::ISODate)
                                                      : QVariant()},
                      {"tur", borc ? "fatura" : "duzeltme"},
                      {"borc", borc ? t : 0},
                      {"alacak", borc ? 0 : t},
                      {"para", pb},
                      {"doviz_tutar", pb == QLatin1String("TRY") ? QVariant() : QVariant(t / 33)}});
        }
        for (int n = 0; n < FATURA; ++n) {
            const int i = rnd.bounded(CARI);
            const QString pb = para(i);
            const QString kur =
                pb == QLatin1String("TRY")
                    ? QStringLiteral("1")
                    : QStringLiteral("3%1.%2").arg(rnd.bounded(10)).arg(rnd.bounded(100));
            const int r = rnd.bounded(20);
            const qint64 fid = v.ekle(
                "fatura", Kayit{{"yon", rnd.bounded(3) ? "satis" : "alis"},
                                {"tip", r == 0 ? "IADE" : "SATIS"},
                                {"no", QStringLiteral("BXR2024%1").arg(n + 1, 9, 10, QChar('0'))},
                                {"tarih", gun(rnd)},
                                {"cari_id", cariler[i]},
                                {"para", pb},
                                {"kur", kur},
                                {"durum", r == 1 ? "taslak" : (r == 2 ? "iptal" : "kesildi")}});
            qint64 odenecek = 0;
            const int oranlar[] = {20, 20, 10, 1, 0};
            for (int s = 0, k = 1 + rnd.bounded(4); s < k; ++s) {
                const qint64 tutar = 100 + rnd.bounded(500000);
                const int oran = oranlar[rnd.bounded(5)];
                const qint64 kdv = tutar * oran / 100;
                odenecek += tutar + kdv;
                v.ekle("fatura_satir", Kayit{{"fatura_id", fid},
                                             {"sira", s + 1},
                                             {"ad", "Kalem"},
                                             {"tutar", tutar},
                                             {"kdv_oran", oran},
                                             {"kdv", kdv}});
            }
            v.yaz("UPDATE fatura SET odenecek=?, tl_tutar=? WHERE id=?",
                  {odenecek, odenecek * 33, fid});
        }
        QList<qint64> hesaplar{v.deger("SELECT id FROM hesap").toLongLong()};
        for (const char* h : {"banka", "banka", "pos", "kasa"})
            hesaplar << v.ekle(
                "hesap",
                Kayit{{"tur", h}, {"ad", QStringLiteral("%1 %2").arg(h).arg(hesaplar.size())}});
        static const char* durumlar[] = {"portfoy", "tahsil", "ciro", "verildi", "odendi"};
        for (int n = 0; n < ODEME; ++n) {
            const bool tahsilat = rnd.bounded(100) < 60;
            const bool evrak = n % 5 == 0;
            const qint64 t = 5000 + rnd.bounded(6000000);
            const QString tarih = gun(rnd);
            const qint64 hid = hesaplar[rnd.bounded(5)];
            const qint64 oid = v.ekle(
                "odeme",
                Kayit{{"yon", tahsilat ? "tahsilat" : "odeme"},
                      {"tarih", tarih},
                      {"cari_id", cariler[rnd.bounded(CARI)]},
                      {"tutar", t},
                      {"tl_tutar", t},
                      {"sekil", evrak ? "cek" : "nakit"},
                      {"hesap_id", evrak ? QVariant() : QVariant(hid)},
                      {"evrak_vade", evrak ? QVariant(gun(rnd)) : QVariant()},
                      {"evrak_durum",
                       evrak ? QVariant(durumlar[tahsilat ? rnd.bounded(3) : 3 + rnd.bounded(2)])
                             : QVariant()},
                      {"durum", rnd.bounded(40) == 0 ? "iptal" : "gecerli"}});
            if (!evrak)
                v.ekle("hesap_hareket", Kayit{{"hesap_id", hid},
                                              {"tarih", tarih},
                                              {"tur", tahsilat ? "tahsilat" : "odeme"},
                                              {"odeme_id", oid},
                                              {"giris", tahsilat ? t : 0},
                                              {"cikis", tahsilat ? 0 : t}});
        }
    });
}

Ortam& ortam() {
    static const std::unique_ptr<Ortam> o = [] {
        auto p = std::make_unique<Ortam>();
        bool yeni = false;
        p->v = yil_uret::ac(p->klasor, "Yoğun Yıl 2024.kovd", yeni);
        if (yeni) yil_uret::doldur(*p->v, [&] { uret(*p->v); });
        // The kept totals the floors read are made as the program's first read makes them.
        cari::toplamlar_hazir(*p->v);
        // The day summary, as the program's opening makes it.
        rapor::gunluk_hazirla(*p->v);
        return p;
    }();
    return *o;
}

// A month figure as the dashboard reads it: the kept day summary's rows of the stretch,
// then the stale dates' own rows (none here).
int64_t gun_yalin(veri::Veri& v, const char* tur, const QString& bas, const QString& bit) {
    const bool f = tur[0] == 'f';
    const QString t = QString::fromLatin1(tur, 1);
    return adimla(v,
                  "SELECT tutar FROM rapor_gun WHERE tur=? AND gun>=? AND gun<=? AND gun NOT IN "
                  "(SELECT gun FROM rapor_bayat WHERE tur=?)",
                  {tur, bas, bit, t}) +
           adimla(v,
                  f ? "SELECT COALESCE(SUM(CASE WHEN tip='IADE' THEN -tl_tutar ELSE tl_tutar "
                      "END),0) FROM fatura WHERE +yon=? AND durum='kesildi' AND tarih IN (SELECT "
                      "gun FROM rapor_bayat WHERE tur=? AND gun>=? AND gun<=?)"
                    : "SELECT COALESCE(SUM(tl_tutar),0) FROM odeme WHERE +yon=? AND "
                      "durum='gecerli' AND tarih IN (SELECT gun FROM rapor_bayat WHERE tur=? AND "
                      "gun>=? AND gun<=?)",
                  {QString::fromLatin1(tur + 2), t, bas, bit});
}
// Balances as the reports read them: from the kept per-account totals.
const QString DEFTER = "SELECT SUM(borc)-SUM(alacak) FROM cari_toplam GROUP BY cari_id";
const QString UNVAN = "SELECT id, unvan FROM cari ORDER BY unvan COLLATE TURKCE, id";

void BM_pano(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(rapor::pano(*o.v, REF).alacak);
}
// The same statements, stepped bare.
void BM_pano_yalin(benchmark::State& st) {
    auto& o = ortam();
    veri::Veri& v = *o.v;
    for (auto _ : st) {
        int64_t n = adimla(v, DEFTER) + yil_uret::yas_yalin(v) + adimla(v, UNVAN);
        for (const char* y : {"f:satis", "f:alis", "o:tahsilat", "o:odeme"})
            n += gun_yalin(v, y, "2024-12-01", REF);
        n += adimla(v,
                    "SELECT h.*, COALESCE(SUM(x.giris),0)-COALESCE(SUM(x.cikis),0) FROM hesap h "
                    "LEFT JOIN hesap_hareket x ON x.hesap_id=h.id WHERE h.aktif=1 GROUP BY h.id");
        for (const auto& [d, y] : {std::pair{"portfoy", "tahsilat"}, std::pair{"verildi", "odeme"}})
            n += adimla(v,
                        "SELECT o.*, c.unvan FROM odeme o JOIN cari c ON c.id=o.cari_id WHERE "
                        "o.sekil IN ('cek','senet') AND o.durum='gecerli' AND o.evrak_durum=? "
                        "AND o.yon=? ORDER BY o.evrak_vade, o.id",
                        {d, y});
        n += adimla(v,
                    "SELECT f.*, c.unvan FROM fatura f JOIN cari c ON c.id=f.cari_id ORDER BY "
                    "f.tarih DESC, f.id DESC LIMIT 8");
        for (int m = 7; m <= 12; ++m) {
            const QString a = QStringLiteral("2024-%1-01").arg(m, 2, 10, QChar('0'));
            const QString b = QStringLiteral("2024-%1-31").arg(m, 2, 10, QChar('0'));
            n += gun_yalin(v, "f:satis", a, b) + gun_yalin(v, "o:tahsilat", a, b);
        }
        benchmark::DoNotOptimize(n);
    }
}
// The cards' overdue total comes from the kept due-date summary, not the aging: per owing
// account what is due from the reference day on, the rest of what stays open being overdue;
// what it worked out is kept for the same reference day (asked again with nothing changed
// it reads the change marks only). Here every round asks for the other of two days, so that
// it is worked out as its floor steps it: the cards' first look.
void BM_cari_kartlari(benchmark::State& st) {
    auto& o = ortam();
    const QString gunler[2] = {REF, QStringLiteral("2024-12-19")};
    int i = 0;
    for (auto _ : st)
        benchmark::DoNotOptimize(rapor::cari_kartlari(*o.v, gunler[i++ % 2]).alacak);
}
// What the cards read beside the overdue total.
int64_t kart_yalin(veri::Veri& v) {
    return adimla(v, DEFTER) + gun_yalin(v, "o:tahsilat", "2024-12-01", REF) +
           gun_yalin(v, "o:tahsilat", "2024-11-01", "2024-11-20") +
           adimla(v,
                  "SELECT c.para, SUM(CASE WHEN h.para=c.para THEN h.doviz ELSE 0 END) FROM cari "
                  "c JOIN cari_toplam h ON h.cari_id=c.id WHERE c.aktif=1 AND c.para<>'TRY' "
                  "GROUP BY c.id");
}
// The overdue total's floor: the kept totals, the accounts, those with a due date that is no
// date (none here), then for each account with something open what its summary holds due
// from the reference day on (the rest of its month by day, the months after by month).
int64_t gecen_yalin(veri::Veri& v, const QString& gun) {
    QMutexLocker l(&v.kilit);
    v.q("BEGIN");
    yil_uret::Ifade t(v,
                      "SELECT cari_id, SUM(borc), SUM(alacak), SUM(eksi_borc), SUM(eksi_alacak) "
                      "FROM cari_toplam GROUP BY cari_id");
    yil_uret::Ifade s(
        v, "SELECT (SELECT COALESCE(SUM(tutar),0) FROM cari_vade WHERE cari_id=?1 AND ay=0 AND "
           "gun>=?2 AND gun<?3)+(SELECT COALESCE(SUM(tutar),0) FROM cari_vade WHERE cari_id=?1 "
           "AND ay=1 AND gun>?4), EXISTS (SELECT 1 FROM cari_vade WHERE cari_id=?1 AND ay=0 AND "
           "gun<?2)");
    const QDate d = QDate::fromString(gun, Qt::ISODate);
    const QString ay_sonu = QDate(d.year(), d.month(), 1).addMonths(1).toString(Qt::ISODate);
    int64_t n = adimla(v, "SELECT id FROM cari") +
                adimla(v,
                       "SELECT DISTINCT cari_id FROM cari_vade INDEXED BY ix_cari_vade_duzensiz "
                       "WHERE ay=0 AND gun NOT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'");
    t.bagla({});
    while (sqlite3_step(t.st) == SQLITE_ROW) {
        const int64_t borc = sqlite3_column_int64(t.st, 1), alacak = sqlite3_column_int64(t.st, 2);
        const int64_t acik = borc - sqlite3_column_int64(t.st, 3) - alacak;
        if (borc <= alacak || acik <= 0) continue;
        s.bagla({qlonglong(sqlite3_column_int64(t.st, 0)), gun, ay_sonu, gun.left(7)});
        if (sqlite3_step(s.st) == SQLITE_ROW && sqlite3_column_int64(s.st, 1) &&
            acik > sqlite3_column_int64(s.st, 0))
            n += acik - sqlite3_column_int64(s.st, 0);
    }
    v.q("COMMIT");
    return n;
}
void BM_cari_kartlari_yalin(benchmark::State& st) {
    auto& o = ortam();
    veri::Veri& v = *o.v;
    const QString gunler[2] = {REF, QStringLiteral("2024-12-19")};
    int i = 0;
    for (auto _ : st) benchmark::DoNotOptimize(kart_yalin(v) + gecen_yalin(v, gunler[i++ % 2]));
}
// Asked again for the same day, nothing written since: the overdue total as it was kept,
// beside the same reads without it and the change marks' look (the floor before read the
// titles too, which the cards no longer do).
void BM_cari_kartlari_tekrar(benchmark::State& st) {
    auto& o = ortam();
    rapor::cari_kartlari(*o.v, REF);
    for (auto _ : st) benchmark::DoNotOptimize(rapor::cari_kartlari(*o.v, REF).alacak);
}
void BM_cari_kartlari_tekrar_yalin(benchmark::State& st) {
    auto& o = ortam();
    veri::Veri& v = *o.v;
    for (auto _ : st)
        benchmark::DoNotOptimize(kart_yalin(v) +
                                 adimla(v, "SELECT COALESCE(MAX(sira),0) FROM cari_isaret"));
}
void BM_kur_farki(benchmark::State& st) {
    auto& o = ortam();
    const QMap<QString, QVariant> kurlar{{"USD", QVariant::fromValue(*Ondalik::oku("34.5678"))},
                                         {"EUR", QVariant::fromValue(*Ondalik::oku("36.1234"))}};
    for (auto _ : st) benchmark::DoNotOptimize(rapor::kur_farki(*o.v, kurlar).size());
}
void BM_kur_farki_yalin(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st)
        benchmark::DoNotOptimize(adimla(
            *o.v,
            "SELECT c.id, c.unvan, c.para, SUM(CASE WHEN h.para=c.para THEN h.doviz ELSE 0 END), "
            "SUM(h.borc)-SUM(h.alacak) FROM cari c JOIN cari_toplam h ON h.cari_id=c.id "
            "WHERE c.para<>'TRY' GROUP BY c.id ORDER BY c.unvan COLLATE TURKCE, c.id"));
}
// The VAT summary of the year, with the summary of the issued invoices held in memory
// dropped: read from the kept day summary all the same.
void BM_kdv_ozeti(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) {
        rapor::_ozet_birak();
        benchmark::DoNotOptimize(rapor::kdv_ozeti(*o.v, "2024-01-01", "2024-12-31").size());
    }
}
// What the VAT summary reads from the kept day summary, stepped bare: whether the summary
// is there, its rows of the period, whether a date of the period is stale.
int64_t kdv_yalin(veri::Veri& v) {
    QMutexLocker l(&v.kilit);
    int64_t n = adimla(v, rapor::ic::yerinde_sorgusu(), rapor::ic::yerinde_degerleri());
    v.q("BEGIN");
    n += adimla(v,
                "SELECT yon, oran, matrah, kdv, tevkifat FROM rapor_kdv WHERE gun BETWEEN ? AND ? "
                "AND gun NOT IN (SELECT gun FROM rapor_bayat WHERE tur='f')",
                {"2024-01-01", "2024-12-31"});
    n += adimla(v, "SELECT 1 FROM rapor_bayat WHERE tur='f' AND gun BETWEEN ? AND ? LIMIT 1",
                {"2024-01-01", "2024-12-31"});
    v.q("COMMIT");
    return n;
}
// Its floor.
void BM_kdv_ozeti_yalin(benchmark::State& st) {
    auto& o = ortam();
    rapor::kdv_ozeti(*o.v, "2024-01-01", "2024-12-31");
    for (auto _ : st) benchmark::DoNotOptimize(kdv_yalin(*o.v));
}
// The VAT summary asked again with nothing changed.
void BM_kdv_ozeti_bellekte(benchmark::State& st) {
    auto& o = ortam();
    rapor::kdv_ozeti(*o.v, "2024-01-01", "2024-12-31");
    for (auto _ : st)
        benchmark::DoNotOptimize(rapor::kdv_ozeti(*o.v, "2024-01-01", "2024-12-31").size());
}
// Its floor: the same reads.
void BM_kdv_ozeti_bellekte_yalin(benchmark::State& st) {
    auto& o = ortam();
    rapor::kdv_ozeti(*o.v, "2024-01-01", "2024-12-31");
    for (auto _ : st) benchmark::DoNotOptimize(kdv_yalin(*o.v));
}

}  // namespace

BENCHMARK(BM_pano)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pano_yalin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cari_kartlari)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cari_kartlari_yalin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cari_kartlari_tekrar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cari_kartlari_tekrar_yalin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kur_farki)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kur_farki_yalin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kdv_ozeti)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kdv_ozeti_yalin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kdv_ozeti_bellekte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kdv_ozeti_bellekte_yalin)->Unit(benchmark::kMillisecond);
