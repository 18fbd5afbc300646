// Growth of a busy year: the same 3,000 accounts with TR_BENCH_KAT times 100,000
// ledger rows and 2,000 sales invoices, written through the core. Each operation
// runs in a process of its own (bench/buyume.sh picks one with
// --benchmark_filter), so a figure kept by one cannot help another.
//
//   TR_BENCH_DOSYA=<path.kovd> TR_BENCH_KAT=16 ./build/bench/bench_buyume --benchmark_filter=BM_cari_liste$
//
// The file is generated when missing and reused afterwards. TR_BENCH_YEDEK names
// the folder the backup benchmark writes into (kept, so its workbook can be checked).
#include <benchmark/benchmark.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/rapor.h"
#include "cekirdek/urun.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"
#include "yil_uret.h"

namespace {

constexpr int HESAP = 3000;
constexpr int URUN = 300;
const QString REF = QStringLiteral("2024-12-31");

int kat() {
    const int k = qEnvironmentVariableIntValue("TR_BENCH_KAT");
    return k > 0 ? k : 1;
}

struct Ortam {
    QTemporaryDir klasor;
    std::unique_ptr<veri::Veri> v;
    // The account with the most rows, looked for when first asked: the scan it takes
    // fills the page cache, which the memory figures of other rows should not count.
    qint64 en_buyuk() {
        if (en_buyuk_ == 0)
            en_buyuk_ = v->deger("SELECT cari_id FROM hareket GROUP BY cari_id ORDER BY COUNT(*) "
                                 "DESC LIMIT 1")
                            .toLongLong();
        return en_buyuk_;
    }
    qint64 en_buyuk_ = 0;
};

void uret(veri::Veri& v) {
    static const char* is[] = {"Gıda",     "Tekstil", "İnşaat",    "Otomotiv",
                               "Elektrik", "Mobilya", "Kırtasiye", "Lojistik"};
    static const char* tur[] = {"Ltd. Şti.", "A.Ş.", "Ticaret", "ve Ortakları"};
    static const char* il[] = {"İstanbul", "Ankara", "İzmir", "Bursa", "Konya", "Muğla"};
    const int n_hareket = 100000 * kat(), n_fatura = 2000 * kat();
    QRandomGenerator rnd(2024);
    QList<qint64> idler;
    QList<int> kum;  // cumulative weights: a few busy accounts, many quiet ones
    v.islem([&] {
        int s = 0;
        for (int i = 0; i < HESAP; ++i) {
            const QString unvan = QStringLiteral("%1 %2 %3 %4")
                                      .arg(yil_uret::ad(rnd), yil_uret::ad(rnd),
                                           QString::fromUtf8(is[rnd.bounded(8)]),
                                           QString::fromUtf8(tur[rnd.bounded(4)]));
            idler << cari::ekle(
                v, Kayit{{"unvan", unvan},
                         {"tur", rnd.bounded(5) == 0 ? "tedarikci" : "musteri"},
                         {"para", yil_uret::para(i)},
                         {"il", QString::fromUtf8(il[rnd.bounded(6)])},
                         {"tel", QString("05%1").arg(rnd.bounded(100000000, 999999999))},
                         {"eposta", QString("muhasebe%1@firma.com.tr").arg(i)},
                         {"aktif", rnd.bounded(30) == 0 ? 0 : 1}});
            kum << (s += 1 + int(2000.0 / (1 + i % 997)));
        }
        for (int i = 0; i < URUN; ++i)
            urun::ekle(v, Kayit{{"ad", QStringLiteral("Ürün %1").arg(i)},
                                {"satis_fiyat", QString("%1,50").arg(1 + rnd.bounded(5000))},
                                {"kdv", 20}});
    });
    const Kayitlar urunler = urun::liste(v);
    auto hesap = [&] {
        const int x = rnd.bounded(kum.last());
        return int(std::upper_bound(kum.begin(), kum.end(), x) - kum.begin());
    };
    // One transaction per block of rows: a crash part way leaves a usable file.
    for (int bas = 0; bas < n_hareket; bas += 50000) {
        v.islem([&] {
            for (int n = bas; n < std::min(n_hareket, bas + 50000); ++n) {
                const int i = hesap();
                const QDate t = QDate(2024, 1, 1).addDays(rnd.bounded(366));
                const bool borc = rnd.bounded(100) < 55;
                const QString vade = borc && rnd.bounded(3)
                                         ? t.addDays(rnd.bounded(90)).toString("yyyy-MM-dd")
                                         : QString();
                const QString kur = i % 10 == 0
                                        ? QString("3%1.%2").arg(rnd.bounded(10)).arg(rnd.bounded(100))
                                        : QString();
                cari::duzeltme_ekle(v, idler[i], 1000 + rnd.bounded(2500000), borc ? "borc" : "alacak",
                                    t.toString("yyyy-MM-dd"), borc ? "Satış" : "Tahsilat", vade, kur,
                                    QString("BLG-%1").arg(n + 1, 7, 10, QChar('0')));
            }
        });
    }
    for (int bas = 0; bas < n_fatura; bas += 2000) {
        v.islem([&] {
            for (int n = bas; n < std::min(n_fatura, bas + 2000); ++n) {
                int i = hesap();
                while (i % 10 == 0) i = hesap();  // lira invoices on lira accounts
                Kayit f{{"yon", "satis"},
                        {"tip", "SATIS"},
                        {"cari_id", idler[i]},
                        {"tarih", yil_uret::gun(rnd)}};
                Kayitlar satirlar;
                for (int k = 1 + rnd.bounded(4); k > 0; --k) {
                    const Kayit& u = urunler[rnd.bounded(int(urunler.size()))];
                    satirlar << Kayit{{"ad", u.deger("ad")},
                                      {"urun_id", u.deger("id")},
                                      {"miktar", QString::number(1 + rnd.bounded(20))},
                                      {"fiyat", u.deger("satis_fiyat")},
                                      {"kdv_oran", 20}};
                }
                fatura::kaydet(v, f, satirlar, "kesildi");
            }
        });
    }
}

Ortam& ortam() {
    static const std::unique_ptr<Ortam> o = [] {
        auto p = std::make_unique<Ortam>();
        bool yeni = false;
        p->v = yil_uret::ac(p->klasor, QStringLiteral("Büyüme %1x.kovd").arg(kat()), yeni);
        if (yeni)
            yil_uret::doldur(*p->v, [&] { uret(*p->v); },
                             {{"hareket", "hareket"}, {"fatura", "fatura"}});
        return p;
    }();
    return *o;
}

// The process's peak resident memory so far, MiB (Linux).
double tepe_mib() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& s : f.readAll().split('\n'))
        if (s.startsWith("VmHWM:")) return s.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

void tepe(benchmark::State& st) { st.counters["tepe_mib"] = tepe_mib(); }

// A new ledger row on one of the accounts between calls, as after saving a
// payment: the figures kept for the file must take it in.
void degistir(benchmark::State& st) {
    st.PauseTiming();
    static QRandomGenerator rnd(7);
    veri::Veri& v = *ortam().v;
    const qint64 cid = v.deger("SELECT id FROM cari WHERE para='TRY' ORDER BY id LIMIT 1 OFFSET ?",
                               {rnd.bounded(HESAP * 9 / 10)}).toLongLong();
    cari::duzeltme_ekle(v, cid, 1000 + rnd.bounded(100000), rnd.bounded(2) ? "borc" : "alacak",
                        "2024-12-20", "Bench");
    st.ResumeTiming();
}

// Only generates the file.
void BM_uret(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(ortam().en_buyuk());
    tepe(st);
}
BENCHMARK(BM_uret)->Iterations(1)->Unit(benchmark::kMillisecond);

// Opening the file and the first account list on it: the totals are worked out
// once per connection.
void BM_acilis_ilk_liste(benchmark::State& st) {
    const QString yol = ortam().v->yol;
    for (auto _ : st) {
        veri::Veri v(yol);
        benchmark::DoNotOptimize(cari::liste(v));
    }
}
BENCHMARK(BM_acilis_ilk_liste)->Unit(benchmark::kMillisecond);

// The dashboard of a newly opened file: totals and the whole aging are worked out.
void BM_acilis_ilk_pano(benchmark::State& st) {
    const QString yol = ortam().v->yol;
    for (auto _ : st) {
        veri::Veri v(yol);
        benchmark::DoNotOptimize(rapor::pano(v, REF));
    }
}
BENCHMARK(BM_acilis_ilk_pano)->Unit(benchmark::kMillisecond);

void BM_cari_liste(benchmark::State& st) {
    veri::Veri& v = *ortam().v;
    for (auto _ : st) benchmark::DoNotOptimize(cari::liste(v));
}
BENCHMARK(BM_cari_liste)->Unit(benchmark::kMillisecond);

void BM_cari_kartlari(benchmark::State& st) {
    veri::Veri& v = *ortam().v;
    for (auto _ : st) benchmark::DoNotOptimize(rapor::cari_kartlari(v, REF));
}
BENCHMARK(BM_cari_kartlari)->Unit(benchmark::kMillisecond);

// The dashboard after a new ledger row.
void BM_pano(benchmark::State& st) {
    veri::Veri& v = *ortam().v;
    for (auto _ : st) {
        degistir(st);
        benchmark::DoNotOptimize(rapor::pano(v, REF));
    }
}
BENCHMARK(BM_pano)->Unit(benchmark::kMillisecond);

void BM_ekstre(benchmark::State& st) {
    Ortam& o = ortam();
    const qint64 cid = o.en_buyuk();
    for (auto _ : st) benchmark::DoNotOptimize(cari::ekstre(*o.v, cid));
}
BENCHMARK(BM_ekstre)->Unit(benchmark::kMillisecond);

void BM_acik_kalemler(benchmark::State& st) {
    Ortam& o = ortam();
    const qint64 cid = o.en_buyuk();
    for (auto _ : st) benchmark::DoNotOptimize(cari::acik_kalemler(*o.v, cid, REF));
}
BENCHMARK(BM_acik_kalemler)->Unit(benchmark::kMillisecond);

// Every call on another reference day, so that each works the whole aging out.
void BM_yaslandirma(benchmark::State& st) {
    veri::Veri& v = *ortam().v;
    st.counters["acilis_mib"] = tepe_mib();
    static int n = 0;
    for (auto _ : st)
        benchmark::DoNotOptimize(cari::yaslandirma(
            v, "alacak", QDate(2024, 12, 31).addDays(-(n++ % 300)).toString(Qt::ISODate)));
    tepe(st);
}
BENCHMARK(BM_yaslandirma)->Unit(benchmark::kMillisecond);

// The dashboard asked again with nothing changed in between.
void BM_pano_degismeden(benchmark::State& st) {
    veri::Veri& v = *ortam().v;
    for (auto _ : st) benchmark::DoNotOptimize(rapor::pano(v, REF));
}
BENCHMARK(BM_pano_degismeden)->Unit(benchmark::kMillisecond);
void BM_yedek_excel_ile(benchmark::State& st) {
    veri::Veri& v = *ortam().v;
    QString k = qEnvironmentVariable("TR_BENCH_YEDEK");
    if (k.isEmpty()) k = ortam().klasor.filePath(QStringLiteral("Yedekler"));
    QDir().mkpath(k);
    v.ayar_yaz("yedek_klasor", k);
    for (auto _ : st) benchmark::DoNotOptimize(yedek::al(v, {}, true, true));
    tepe(st);
}
BENCHMARK(BM_yedek_excel_ile)->Unit(benchmark::kMillisecond);

}  // namespace
