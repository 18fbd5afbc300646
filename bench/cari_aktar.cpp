// Account import of a large workbook: 100,000 rows, each a new account with a code,
// a tax number and an opening balance, into a real .kovd file. Reports rows per second.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTR_BENCH=ON -DTR_TESTS=OFF
//   cmake --build build/bench && ./build/bench/bench_cari_aktar
#include <benchmark/benchmark.h>

#include <QTemporaryDir>
#include <memory>

#include "cekirdek/excel.h"
#include "cekirdek/kontrol.h"
#include "cekirdek/veri.h"

namespace {

const int SATIR = qEnvironmentVariableIntValue("TR_BENCH_SATIR") > 0 ? qEnvironmentVariableIntValue("TR_BENCH_SATIR") : 100000;

// A valid ten-digit tax number for `n`.
QString vergi_no(int n) {
    const QString ilk = QString::number(100000000 + n);
    for (int son = 0; son < 10; ++son)
        if (kontrol::vergi_no_gecerli(ilk + QString::number(son))) return ilk + QString::number(son);
    return ilk + QLatin1Char('0');
}

// The workbook, written once into a folder of its own that lives as long as the process.
const QString& kitap() {
    static QTemporaryDir d;
    static QString yol;
    if (!yol.isEmpty()) return yol;
    yol = d.filePath(QStringLiteral("cariler.xlsx"));
    QList<QVariantList> satirlar;
    satirlar.reserve(SATIR);
    for (int i = 0; i < SATIR; ++i)
        satirlar << QVariantList{QStringLiteral("Deneme Ticaret %1 Ltd. Şti.").arg(i),
                                 QStringLiteral("Müşteri"), vergi_no(i),
                                 QStringLiteral("İzmir"), QStringLiteral("%1,50").arg(i % 9000)};
    excel::disa_aktar(yol, QStringLiteral("Cariler"),
                      {QStringLiteral("Ünvan"), QStringLiteral("Tür"), QStringLiteral("Vergi No"),
                       QStringLiteral("İl"), QStringLiteral("Bakiye")},
                      satirlar);
    return yol;
}

void BM_CariAktar(benchmark::State& st) {
    QTemporaryDir d;
    const QString& k = kitap();
    int n = 0;
    for (auto _ : st) {
        st.PauseTiming();
        const QString yol = d.filePath(QStringLiteral("a%1.kovd").arg(n++));
        auto v = std::make_unique<veri::Veri>(yol);
        st.ResumeTiming();
        const excel::AktarimSonucu r = excel::cari_ice_al(*v, k);
        if (r.eklenen != SATIR) st.SkipWithError("every row should be added");
        st.PauseTiming();
        v->kapat();
        st.ResumeTiming();
    }
    st.counters["satir_sn"] =
        benchmark::Counter(double(SATIR) * double(st.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CariAktar)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
