// Invoices on a busy year: 1,000 accounts, 2,000 products and 20,000 invoices of
// 1 to 8 lines, written through the core into a real .kovd file. The list query
// is measured beside the bare SQL a hand-written program would step through the
// C API for the same rows (the floor).
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTR_BENCH=ON -DTR_TESTS=OFF
//   cmake --build build/bench && ./build/bench/bench_fatura
//
// TR_BENCH_DOSYA=<path.kovd> keeps the generated file there and reuses it on
// later runs.
#include "cekirdek/fatura.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>

#include "cekirdek/urun.h"
#include "cekirdek/veri.h"
#include "yil_uret.h"

namespace {

// Random picks index cariler and urunler with these counts, so after raising one, a file kept from
// an earlier run has to be generated again, or the index can run past the end of the list.
constexpr int HESAP = 1000;
constexpr int URUN = 2000;
constexpr int FATURA = 20000;

// Members are destroyed in reverse order, so the data store goes before the temporary directory
// that may hold its file. Keep klasor declared first.
struct Ortam {
    QTemporaryDir klasor;
    std::unique_ptr<veri::Veri> v;
    QList<qint64> cariler;
    Kayitlar urunler;
};

// Turns a product record into an invoice line by copying its fields and drawing a quantity. Draws
// of 11 and 50 give "12,50"; the part after the comma is not padded, so 11 and 7 give "12,7".
Kayit satir(const Kayit& u, QRandomGenerator& rnd) {
    Kayit s{{"ad", u.deger("ad")},
            {"urun_id", u.deger("id")},
            {"kod", u.deger("kod")},
            {"miktar", QString("%1,%2").arg(1 + rnd.bounded(40)).arg(rnd.bounded(100))},
            {"birim", u.deger("birim")},
            {"fiyat", u.deger("satis_fiyat")},
            {"kdv_oran", u.deger("kdv")}};
    // About one line in four gets a rate of 5, 10, 15 or 20. The fixed amount below is drawn
    // separately, so a line can carry both discounts, one of them or none.
    if (rnd.bounded(4) == 0) s["iskonto_oran"] = QString::number(5 * (1 + rnd.bounded(4)));
    if (rnd.bounded(20) == 0)
        s["iskonto_tutar"] = QString("%1,%2").arg(rnd.bounded(50)).arg(rnd.bounded(100));
    return s;
}

// Accounts and products come first because the invoices refer to their ids. The draws share one
// generator with a fixed seed, so adding or removing a draw changes the data generated after it.
void uret(Ortam& o) {
    veri::Veri& v = *o.v;
    // The array sizes are repeated as literals in the draws below: 16 for mal, 6 for birim and
    // kdv. Change both together.
    static const char* mal[] = {"Vida",    "Somun", "Kablo", "Boya",    "Çimento", "Kereste",
                                "Şerit",   "Pano",  "Işık",  "Eldiven", "Çivi",    "Menteşe",
                                "Sigorta", "Priz",  "Ütü",   "Kilit"};
    static const char* birim[] = {"Adet", "Kg", "Metre", "Paket", "Kutu", "Saat"};
    // Repeating 20 three times gives that rate to about half of the products.
    const int kdv[] = {20, 20, 20, 10, 1, 0};
    QRandomGenerator rnd(2025);
    v.islem([&] {
        // The index in the name and in the tax number keeps both distinct. The largest number is
        // 1000000000 + 999 * 7919 = 1007911081, which still fits an int.
        for (int i = 0; i < HESAP; ++i)
            v.ekle("cari", Kayit{{"unvan", QStringLiteral("%1 %2 Ticaret %3")
                                               .arg(yil_uret::ad(rnd), yil_uret::ad(rnd))
                                               .arg(i)},
                                 {"vergi_no", QString::number(1000000000 + i * 7919)},
                                 {"vade_gun", 15 * rnd.bounded(5)}});
        for (int i = 0; i < URUN; ++i)
            urun::ekle(
                v,
                Kayit{{"ad",
                       QStringLiteral("%1 %2").arg(QString::fromUtf8(mal[rnd.bounded(16)])).arg(i)},
                      {"birim", birim[rnd.bounded(6)]},
                      {"satis_fiyat",
                       QString("%1,%2").arg(1 + rnd.bounded(5000)).arg(rnd.bounded(100))},
                      {"alis_fiyat", QString("%1").arg(1 + rnd.bounded(3000))},
                      {"kdv", kdv[rnd.bounded(6)]}});
        // The ids are read back from the file instead of being assumed to run from 1. The products
        // are read back too, since satir needs their ids.
        for (const Kayit& r : v.q("SELECT id FROM cari")) o.cariler << r.tam("id");
        o.urunler = urun::liste(v);
        for (int n = 0; n < FATURA; ++n) {
            const bool satis = rnd.bounded(100) < 70;
            Kayit f{{"yon", satis ? "satis" : "alis"},
                    {"tip", rnd.bounded(25) == 0 ? "IADE" : "SATIS"},
                    {"cari_id", o.cariler[rnd.bounded(HESAP)]},
                    {"tarih", QDate(2025, 1, 1).addDays(rnd.bounded(365)).toString("yyyy-MM-dd")},
                    {"aciklama", rnd.bounded(3) == 0 ? QVariant(QStringLiteral("Sipariş %1").arg(n))
                                                     : QVariant()}};
            // Purchases bring their own number, made distinct by n; sales are passed to kaydet
            // without one.
            if (!satis) f["no"] = QStringLiteral("T%1").arg(n);
            Kayitlar satirlar;
            // The draw sits in the loop's initialiser, so it happens once per invoice and gives 1
            // to 8 lines. About one invoice in 15 is then saved as a draft.
            for (int k = 1 + rnd.bounded(8); k > 0; --k)
                satirlar << satir(o.urunler[rnd.bounded(URUN)], rnd);
            fatura::kaydet(v, f, satirlar, rnd.bounded(15) == 0 ? "taslak" : "kesildi");
        }
    });
}

// Built on the first call and shared by the benchmarks here. They reach it before their timed
// loops, so generating the year does not count towards a result.
Ortam& ortam() {
    static const std::unique_ptr<Ortam> o = [] {
        auto p = std::make_unique<Ortam>();
        bool yeni = false;
        p->v = yil_uret::ac(p->klasor, "Fatura Yılı 2025.kovd", yeni);
        if (yeni) {
            yil_uret::doldur(*p->v, [&] { uret(*p); },
                             {{"fatura", "fatura"}, {"satır", "fatura_satir"}});
        } else {
            // A reused file skips uret, which otherwise fills these two lists, so they are loaded
            // here. Without this the random picks would index empty lists.
            for (const Kayit& r : p->v->q("SELECT id FROM cari")) p->cariler << r.tam("id");
            p->urunler = urun::liste(*p->v);
        }
        return p;
    }();
    return *o;
}

using yil_uret::adimla;

// The placeholders are bound as direction, first day, last day. Dates are stored as yyyy-MM-dd
// text, so comparing them as text follows the calendar, and the id settles the order within one
// day.
const QString LISTE_SQL = QStringLiteral(
    "SELECT f.*, c.unvan, c.vergi_no FROM fatura f JOIN cari c ON c.id=f.cari_id WHERE 1=1 AND "
    "f.yon=? "
    "AND f.tarih>=? AND f.tarih<=? ORDER BY f.tarih DESC, f.id DESC");

Kayitlar elli_satir() {
    QRandomGenerator rnd(50);
    Kayitlar l;
    for (int i = 0; i < 50; ++i) l << satir(ortam().urunler[rnd.bounded(URUN)], rnd);
    return l;
}

// The lines are prepared before the loop, so only the calculation is timed. Handing odenecek to
// DoNotOptimize keeps the compiler from dropping the work.
void BM_hesapla_50(benchmark::State& st) {
    const Kayitlar l = elli_satir();
    for (auto _ : st) benchmark::DoNotOptimize(fatura::hesapla(l, "1").odenecek);
}
BENCHMARK(BM_hesapla_50)->Unit(benchmark::kMicrosecond);

// Saving and issuing one sales invoice of eight lines into the busy file; every
// round is rolled back so the file stays the same size.
void BM_kaydet_kes(benchmark::State& st) {
    auto& o = ortam();
    QRandomGenerator rnd(7);
    Kayitlar satirlar;
    for (int i = 0; i < 8; ++i) satirlar << satir(o.urunler[rnd.bounded(URUN)], rnd);
    // An empty type thrown only to leave islem without committing. Because just this type is
    // caught, a real error from kaydet or kes still ends the run instead of passing as a fast
    // round.
    struct Geri {};
    for (auto _ : st) {
        try {
            o.v->islem([&] {
                Kayit f{{"yon", "satis"},
                        {"cari_id", o.cariler[rnd.bounded(HESAP)]},
                        {"tarih", "2025-06-15"}};
                const qint64 fid = fatura::kaydet(*o.v, f, satirlar, "taslak");
                benchmark::DoNotOptimize(fatura::kes(*o.v, fid));
                throw Geri{};
            });
        } catch (const Geri&) {
        }
    }
}
BENCHMARK(BM_kaydet_kes)->Unit(benchmark::kMicrosecond);

void BM_liste(benchmark::State& st, const char* bas, const char* bit) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(fatura::liste(*o.v, "satis", {}, bas, bit).size());
    // Runs the query once more after the timed loop to report the row count, so the time can be
    // read against the size of the result.
    st.counters["satir"] = double(fatura::liste(*o.v, "satis", {}, bas, bit).size());
}
// The bare SQL for the same rows, every column value read.
void BM_liste_yalin(benchmark::State& st, const char* bas, const char* bit) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(adimla(*o.v, LISTE_SQL, {"satis", bas, bit}));
}
// Each range is registered for the core query and then for its floor, so the pairs stand next to
// each other in the report. Keep the dates of a pair equal.
BENCHMARK_CAPTURE(BM_liste, ay, "2025-06-01", "2025-06-30")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_liste_yalin, ay, "2025-06-01", "2025-06-30")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_liste, yil, "2025-01-01", "2025-12-31")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_liste_yalin, yil, "2025-01-01", "2025-12-31")->Unit(benchmark::kMillisecond);

}  // namespace
