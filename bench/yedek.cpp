// A backup of a busy year file (online copy plus Excel copy) beside a plain
// sqlite3_backup of the same file, the floor.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"
#include "yil_uret.h"

namespace {

struct Ortam {
    QTemporaryDir klasor;
    std::unique_ptr<veri::Veri> v;
    Ortam() {
        bool yeni = false;
        v = yil_uret::ac(klasor, "Yedek Bench 2025.kovd", yeni);
        if (yeni) {
            // 3,000 accounts and 100,000 ledger rows, a tenth in a foreign currency.
            v->islem([&] {
                for (int i = 1; i <= 3000; ++i)
                    v->ekle("cari", {{"unvan", QStringLiteral("Cari %1").arg(i)}, {"para", i % 10 ? "TRY" : "USD"}});
                for (int i = 0; i < 100000; ++i) {
                    const int c = 1 + (i * 7919) % 3000;
                    v->ekle("hareket", {{"cari_id", c},
                                        {"tarih", QStringLiteral("2025-%1-%2").arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0'))},
                                        {"tur", "duzeltme"},
                                        {"aciklama", "Düzeltme"},
                                        {"borc", i % 2 ? 12345 : 0},
                                        {"alacak", i % 2 ? 0 : 6789}});
                }
            });
        }
        v->ayar_yaz("yedek_klasor", klasor.filePath("Yedekler"));
    }
};

Ortam& ortam() {
    static Ortam o;
    return o;
}

void BM_yedek_excel_ile(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(yedek::al(*o.v, {}, true, true));
}
void BM_yedek_excelsiz(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(yedek::al(*o.v, {}, true, false));
}
// The floor: the online copy alone into a new file.
void BM_yalin_sqlite3_backup(benchmark::State& st) {
    auto& o = ortam();
    const QByteArray hedef = o.klasor.filePath("yalin.kovd").toUtf8();
    for (auto _ : st) {
        QFile::remove(QString::fromUtf8(hedef));
        QMutexLocker l(&o.v->kilit);
        sqlite3* h = nullptr;
        sqlite3_open(hedef.constData(), &h);
        sqlite3_backup* b = sqlite3_backup_init(h, "main", o.v->db(), "main");
        sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        sqlite3_close(h);
    }
}
BENCHMARK(BM_yedek_excel_ile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_yedek_excelsiz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_yalin_sqlite3_backup)->Unit(benchmark::kMillisecond);

}  // namespace
