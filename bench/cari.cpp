// Account ledger on a busy year: 3,000 accounts, 100,000 ledger rows (a tenth
// in USD or EUR), written through the core into a real .kovd file. Each
// operation is measured beside the bare SQL a hand-written program would step
// through the C API for the same answer (the floor).
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTR_BENCH=ON -DTR_TESTS=OFF
//   cmake --build build/bench && ./build/bench/bench_cari
//
// TR_BENCH_DOSYA=<path.kovd> keeps the generated file there and reuses it on
// later runs.
#include "cekirdek/cari.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>
#include <cstdio>
#include <memory>

#include "cekirdek/veri.h"
#include "yil_uret.h"

namespace {

constexpr int HESAP = 3000;
constexpr int HAREKET = 100000;
const QString REF = QStringLiteral("2024-12-31");
const QString ARA = QStringLiteral("çelik");

struct Ortam {
    QTemporaryDir klasor;
    std::unique_ptr<veri::Veri> v;
    qint64 en_buyuk = 0;  // the account with the most rows
};

void uret(veri::Veri& v) {
    static const char* is[] = {"Gıda",     "Tekstil", "İnşaat",    "Otomotiv",
                               "Elektrik", "Mobilya", "Kırtasiye", "Lojistik"};
    static const char* tur[] = {"Ltd. Şti.", "A.Ş.", "Ticaret", "ve Ortakları"};
    static const char* il[] = {"İstanbul", "Ankara",    "İzmir", "Bursa",
                               "Konya",    "Şanlıurfa", "Muğla"};
    QRandomGenerator rnd(2024);
    v.islem([&] {
        QList<qint64> idler;
        QList<int> agirlik;  // a few busy accounts, many quiet ones
        int toplam = 0;
        for (int i = 0; i < HESAP; ++i) {
            const QString para = yil_uret::para(i);
            const QString unvan = QStringLiteral("%1 %2 %3 %4")
                                      .arg(yil_uret::ad(rnd), yil_uret::ad(rnd),
                                           QString::fromUtf8(is[rnd.bounded(8)]),
                                           QString::fromUtf8(tur[rnd.bounded(4)]));
            const QString tur_ =
                rnd.bounded(5) == 0 ? "tedarikci" : (rnd.bounded(8) == 0 ? "ikisi" : "musteri");
            idler << cari::ekle(
                v, Kayit{{"unvan", unvan},
                         {"tur", tur_},
                         {"para", para},
                         {"il", QString::fromUtf8(il[rnd.bounded(7)])},
                         {"tel", QString("05%1").arg(rnd.bounded(100000000, 999999999))},
                         {"eposta", QString("muhasebe%1@firma.com.tr").arg(i)},
                         {"grup", rnd.bounded(3) == 0 ? "Bayi" : ""},
                         {"aktif", rnd.bounded(30) == 0 ? 0 : 1}});
            const int w = 1 + int(2000.0 / (1 + i % 997));  // heavy head, long tail
            agirlik << w;
            toplam += w;
        }
        // Cumulative weights for picking accounts.
        QList<int> kum;
        int s = 0;
        for (int w : agirlik) kum << (s += w);
        for (int n = 0; n < HAREKET; ++n) {
            const int x = rnd.bounded(toplam);
            const int i = int(std::upper_bound(kum.begin(), kum.end(), x) - kum.begin());
            const qint64 cid = idler[i];
            const bool doviz = i % 10 == 0;
            const QDate t = QDate(2024, 1, 1).addDays(rnd.bounded(366));
            const bool borc = rnd.bounded(100) < 55;
            const qint64 tutar = 1000 + rnd.bounded(2500000);
            const QString vade = borc && rnd.bounded(3)
                                     ? t.addDays(rnd.bounded(90)).toString("yyyy-MM-dd")
                                     : QString();
            const QString kur =
                doviz ? QString("3%1.%2").arg(rnd.bounded(10)).arg(rnd.bounded(100)) : QString();
            cari::duzeltme_ekle(v, cid, tutar, borc ? "borc" : "alacak", t.toString("yyyy-MM-dd"),
                                borc ? "Satış" : "Tahsilat", vade, kur,
                                QString("BLG-%1").arg(n + 1, 6, 10, QChar('0')));
        }
    });
}

Ortam& ortam() {
    static const std::unique_ptr<Ortam> o = [] {
        auto p = std::make_unique<Ortam>();
        Ortam& x = *p;
        bool yeni = false;
        x.v = yil_uret::ac(x.klasor, "Yoğun Yıl 2024.kovd", yeni);
        // TR_BENCH_ONBELLEK=<KiB>: a larger page cache for comparison runs.
        if (const int kb = qEnvironmentVariableIntValue("TR_BENCH_ONBELLEK"); kb > 0)
            x.v->q(QString("PRAGMA cache_size=-%1").arg(kb));
        if (yeni) yil_uret::doldur(*x.v, [&] { uret(*x.v); }, {{"hareket", "hareket"}});
        x.en_buyuk =
            x.v->deger(
                   "SELECT cari_id FROM hareket GROUP BY cari_id ORDER BY COUNT(*) DESC LIMIT 1")
                .toLongLong();
        std::fprintf(
            stderr, "en büyük hesap: %lld (%lld hareket)\n", x.en_buyuk,
            x.v->deger("SELECT COUNT(*) FROM hareket WHERE cari_id=?", {x.en_buyuk}).toLongLong());
        return p;
    }();
    return *o;
}

using yil_uret::adimla;

// The list's statement as it reads the kept per-account totals (`cari_toplam`).
QString liste_sql(bool ara) {
    QString s =
        "SELECT c.*, COALESCE(SUM(h.borc),0) AS t_borc, COALESCE(SUM(h.alacak),0) AS t_alacak, "
        "COALESCE(SUM(CASE WHEN h.para=c.para THEN h.doviz ELSE 0 END),0) AS d_bakiye, "
        "MAX(h.son_tarih) AS son_tarih FROM cari c LEFT JOIN cari_toplam h ON h.cari_id=c.id "
        "WHERE 1=1 AND c.aktif=1";
    if (ara)
        s += " AND (trl(c.unvan) LIKE ? ESCAPE '\\' OR trl(c.kod) LIKE ? ESCAPE '\\' OR "
             "c.vergi_no LIKE ? ESCAPE '\\' OR trl(c.yetkili) LIKE ? ESCAPE '\\' OR "
             "c.tel LIKE ? ESCAPE '\\' OR trl(c.eposta) LIKE ? ESCAPE '\\' OR "
             "trl(c.il) LIKE ? ESCAPE '\\')";
    return s + " GROUP BY c.id ORDER BY c.unvan COLLATE TURKCE, c.id";
}

void BM_liste(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(cari::liste(*o.v).size());
}
void BM_liste_yalin(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(adimla(*o.v, liste_sql(false)));
}
// The same statement through the data file's own query call (record maps).
void BM_liste_veri_q(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(o.v->q(liste_sql(false)).size());
}
// The list's statement in the ASCII-only order the list had before Turkish order,
// beside the same statement in Turkish order (the list's own).
void BM_liste_sira_nocase(benchmark::State& st) {
    auto& o = ortam();
    const QString sql = liste_sql(false).replace("COLLATE TURKCE", "COLLATE NOCASE");
    for (auto _ : st) benchmark::DoNotOptimize(adimla(*o.v, sql));
}
void BM_liste_sira_turkce(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(adimla(*o.v, liste_sql(false)));
}
// The titles alone sorted both ways: the collation's own cost, without the ledger sums.
void BM_unvan_sira_nocase(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st)
        benchmark::DoNotOptimize(
            adimla(*o.v, "SELECT id, unvan FROM cari ORDER BY unvan COLLATE NOCASE, id"));
}
void BM_unvan_sira_turkce(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st)
        benchmark::DoNotOptimize(
            adimla(*o.v, "SELECT id, unvan FROM cari ORDER BY unvan COLLATE TURKCE, id"));
}
void BM_liste_ara(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(cari::liste(*o.v, ARA).size());
}
void BM_liste_ara_yalin(benchmark::State& st) {
    auto& o = ortam();
    const QString desen = veri::ara_deseni(ARA);
    QVariantList p;
    for (int i = 0; i < 7; ++i) p << desen;
    for (auto _ : st) benchmark::DoNotOptimize(adimla(*o.v, liste_sql(true), p));
}
void BM_ozet(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(cari::ozet(*o.v).alacak);
}
void BM_ozet_yalin(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st)
        benchmark::DoNotOptimize(
            adimla(*o.v, "SELECT SUM(borc)-SUM(alacak) FROM cari_toplam GROUP BY cari_id"));
}
void BM_ekstre(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(cari::ekstre(*o.v, o.en_buyuk).bakiye);
}
void BM_ekstre_yalin(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st)
        benchmark::DoNotOptimize(
            adimla(*o.v,
                   "SELECT h.*, COALESCE(f.aciklama, o.aciklama) AS notu FROM hareket h "
                   "LEFT JOIN fatura f ON f.id=h.fatura_id LEFT JOIN odeme o ON o.id=h.odeme_id "
                   "WHERE h.cari_id=? ORDER BY h.tarih, h.id",
                   {o.en_buyuk}));
}
void BM_acik_kalemler(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(cari::acik_kalemler(*o.v, o.en_buyuk, REF).size());
}
// The account's kept totals, then its open side's rows from the latest back, as many as
// the open items are (where the items stop reading).
void BM_acik_kalemler_yalin(benchmark::State& st) {
    auto& o = ortam();
    const qint64 n = cari::acik_kalemler(*o.v, o.en_buyuk, REF).size();
    const bool borc = cari::bakiye(*o.v, o.en_buyuk) > 0;
    const QString sql =
        QString("SELECT id, borc, alacak, para, doviz_tutar, vade, tarih, belge_no, aciklama, "
                "fatura_id FROM hareket INDEXED BY %1 WHERE cari_id=? AND %2>0 ORDER BY "
                "COALESCE(vade, tarih) DESC, tarih DESC, id DESC LIMIT ?")
            .arg(borc ? "ix_hareket_yas_borc" : "ix_hareket_yas_alacak", borc ? "borc" : "alacak");
    for (auto _ : st)
        benchmark::DoNotOptimize(
            adimla(*o.v,
                   "SELECT SUM(borc), SUM(alacak), SUM(eksi_borc), SUM(eksi_alacak) FROM "
                   "cari_toplam WHERE cari_id=?",
                   {o.en_buyuk}) +
            adimla(*o.v, sql, {o.en_buyuk, n}));
}
// The two above one after the other in each round, so that a busy machine slows both
// alike: the medians of each and of their ratio per round.
void BM_acik_kalemler_oran(benchmark::State& st) {
    auto& o = ortam();
    const qint64 n = cari::acik_kalemler(*o.v, o.en_buyuk, REF).size();
    const bool borc = cari::bakiye(*o.v, o.en_buyuk) > 0;
    const QString sql =
        QString("SELECT id, borc, alacak, para, doviz_tutar, vade, tarih, belge_no, aciklama, "
                "fatura_id FROM hareket INDEXED BY %1 WHERE cari_id=? AND %2>0 ORDER BY "
                "COALESCE(vade, tarih) DESC, tarih DESC, id DESC LIMIT ?")
            .arg(borc ? "ix_hareket_yas_borc" : "ix_hareket_yas_alacak", borc ? "borc" : "alacak");
    std::vector<double> is, taban, oran;
    for (auto _ : st) {
        QElapsedTimer z;
        z.start();
        benchmark::DoNotOptimize(cari::acik_kalemler(*o.v, o.en_buyuk, REF).size());
        is.push_back(double(z.nsecsElapsed()) / 1e6);
        z.restart();
        benchmark::DoNotOptimize(
            adimla(*o.v,
                   "SELECT SUM(borc), SUM(alacak), SUM(eksi_borc), SUM(eksi_alacak) FROM "
                   "cari_toplam WHERE cari_id=?",
                   {o.en_buyuk}) +
            adimla(*o.v, sql, {o.en_buyuk, n}));
        taban.push_back(double(z.nsecsElapsed()) / 1e6);
        oran.push_back(is.back() / taban.back());
    }
    auto orta = [](std::vector<double> x) {
        std::nth_element(x.begin(), x.begin() + x.size() / 2, x.end());
        return x[x.size() / 2];
    };
    st.counters["is_ms"] = orta(is);
    st.counters["taban_ms"] = orta(taban);
    st.counters["oran"] = orta(oran);
}
// The first page of the statement a ledger opens with, beside its statement stepped bare.
void BM_ekstre_sayfa(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) {
        cari::EkstreSayfalari s(*o.v, o.en_buyuk);
        benchmark::DoNotOptimize(s.onceki(*o.v, 200).size());
    }
}
void BM_ekstre_sayfa_yalin(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st)
        benchmark::DoNotOptimize(
            adimla(*o.v, "SELECT SUM(borc), SUM(alacak) FROM cari_toplam WHERE cari_id=?",
                   {o.en_buyuk}) +
            adimla(*o.v,
                   "SELECT h.*, COALESCE(f.aciklama, o.aciklama) AS notu FROM hareket h "
                   "LEFT JOIN fatura f ON f.id=h.fatura_id LEFT JOIN odeme o ON o.id=h.odeme_id "
                   "WHERE h.cari_id=? ORDER BY h.tarih DESC, h.id DESC LIMIT 200",
                   {o.en_buyuk}));
}
// The aging keeps what it last worked out per side for the same reference day, and asked
// again with nothing changed reads only the file's change marks and the titles. Asked for
// the first time (here: every round for the other of two days, so nothing kept helps), it
// works every owing account out, as its floor below does.
void BM_yaslandirma(benchmark::State& st) {
    auto& o = ortam();
    const QString gunler[2] = {REF, QStringLiteral("2024-12-30")};
    int i = 0;
    for (auto _ : st)
        benchmark::DoNotOptimize(cari::yaslandirma(*o.v, "alacak", gunler[i++ % 2]).size());
}
// Asked again for the same day, nothing written since.
void BM_yaslandirma_tekrar(benchmark::State& st) {
    auto& o = ortam();
    cari::yaslandirma(*o.v, "alacak", REF);
    for (auto _ : st) benchmark::DoNotOptimize(cari::yaslandirma(*o.v, "alacak", REF).size());
}
// The kept totals, each owing account's open rows through the side's index, the titles in
// order: what the aging reads, stepped bare.
void BM_yaslandirma_yalin(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st)
        benchmark::DoNotOptimize(
            yil_uret::yas_yalin(*o.v) +
            adimla(*o.v, "SELECT id, unvan FROM cari ORDER BY unvan COLLATE TURKCE, id"));
}
// What the aging asked again reads: the change marks since it was kept, the titles.
void BM_yaslandirma_tekrar_yalin(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st)
        benchmark::DoNotOptimize(
            adimla(*o.v, "SELECT COALESCE(MAX(sira),0) FROM cari_isaret") +
            adimla(*o.v, "SELECT id, unvan FROM cari ORDER BY unvan COLLATE TURKCE, id"));
}
// The same scan in matching order, which the aging itself needs.
void BM_yaslandirma_yalin_eslesme(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st)
        benchmark::DoNotOptimize(adimla(*o.v,
                                        "SELECT cari_id, borc, alacak, vade, tarih FROM hareket "
                                        "ORDER BY cari_id, COALESCE(vade, tarih), tarih, id"));
}

// One plain scan of the whole ledger in file order: the least any answer over
// all rows can cost.
void BM_defter_taramasi(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st)
        benchmark::DoNotOptimize(
            adimla(*o.v, "SELECT cari_id, borc, alacak, vade, tarih FROM hareket"));
}

}  // namespace

BENCHMARK(BM_liste)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_liste_yalin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_liste_veri_q)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_liste_sira_nocase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_liste_sira_turkce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_unvan_sira_nocase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_unvan_sira_turkce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_liste_ara)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_liste_ara_yalin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ozet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ozet_yalin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ekstre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ekstre_yalin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_acik_kalemler)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_acik_kalemler_yalin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_acik_kalemler_oran)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_yaslandirma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ekstre_sayfa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ekstre_sayfa_yalin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_yaslandirma_yalin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_yaslandirma_tekrar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_yaslandirma_tekrar_yalin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_yaslandirma_yalin_eslesme)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_defter_taramasi)->Unit(benchmark::kMillisecond);
