// Reading typed amounts into kuruş and writing kuruş amounts as Turkish text.
#include <benchmark/benchmark.h>

#include <vector>

#include "cekirdek/para.h"

namespace {

// The texts differ in shape: grouped thousands, a comma before the kuruş, whole numbers, a minus
// sign and a trailing currency mark.
const QString YAZILAN[] = {"1.234,56", "8.000",   "12,5",   "1.234.567,89",
                           "250",      "0,99",    "-45,10", "3.500,00 TL"};
const qint64 KURUSLAR[] = {0, 5, 123456, -150, 100000000, 99999999999, 4250, -7};

void DecTrKurus(benchmark::State& durum) {
    for (auto _ : durum)
        for (const QString& s : YAZILAN) benchmark::DoNotOptimize(para::kurus(para::dec_tr(s)));
    // A round reads the whole array, so the rate is per text and stays comparable when texts are
    // added.
    durum.SetItemsProcessed(durum.iterations() * std::size(YAZILAN));
}
BENCHMARK(DecTrKurus);

void BicimKurus(benchmark::State& durum) {
    for (auto _ : durum)
        for (qint64 k : KURUSLAR) benchmark::DoNotOptimize(para::bicim(para::tutar(k)));
    durum.SetItemsProcessed(durum.iterations() * std::size(KURUSLAR));
}
BENCHMARK(BicimKurus);

}  // namespace

namespace {

// The sum of 1,000,000 amounts of two places, as a report adds them.
void Toplam1M(benchmark::State& durum) {
    std::vector<Ondalik> degerler;
    degerler.reserve(1000000);
    // The coefficient repeats after 100,000 values, giving 0.00 to 999.99 ten times over: the sum
    // is 499,995,000.00.
    for (int i = 0; i < 1000000; ++i) degerler.push_back(Ondalik(false, i % 100000, -2));
    for (auto _ : durum) {
        // A new sum each round keeps the additions equal in size from one round to the next.
        Ondalik t;
        for (const Ondalik& d : degerler) t += d;
        benchmark::DoNotOptimize(t);
    }
    durum.SetItemsProcessed(durum.iterations() * 1000000);
}
BENCHMARK(Toplam1M)->Unit(benchmark::kMillisecond);

}  // namespace
