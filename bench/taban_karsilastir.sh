#!/usr/bin/env bash
# Runs each list, statement and backup benchmark beside its floor in one run,
# repetitions interleaved, and prints the medians and their ratio.
# TEKRAR=<n> repetitions (default 9); TR_BENCH_KLASOR=<dir> keeps the generated years.
set -euo pipefail
cd "$(dirname "$0")/.."
YAPI=${YAPI:-build/bench}
TEKRAR=${TEKRAR:-9}
KLASOR=${TR_BENCH_KLASOR:-$(mktemp -d)}
mkdir -p "$KLASOR"
cmake -S . -B "$YAPI" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTR_BENCH=ON -DTR_TESTS=OFF >/dev/null
cmake --build "$YAPI" --target bench_fatura bench_cari bench_odeme bench_yedek >/dev/null
calistir() {  # binary, filter
  echo "### $1"
  TR_BENCH_DOSYA="$KLASOR/$1.kovd" "$YAPI/bench_$1" --benchmark_filter="$2" \
    --benchmark_repetitions="$TEKRAR" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null
}
{
  calistir fatura 'BM_liste'
  calistir odeme '^BM_(liste_ay|ekstre)(_yalin)?$'
  calistir cari '^BM_(ekstre|acik_kalemler)(_yalin)?$'
  calistir yedek 'BM_yedek_excel_ile|BM_yedek_elle|BM_yalin_sqlite3_backup_xlsx|BM_excel_kopyasi'
} | /usr/bin/python3 -c '
import json, sys
medyan = {}
for parca in sys.stdin.read().split("### ")[1:]:
    ikili, _, govde = parca.partition("\n")
    for b in json.loads(govde)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            birim = {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[b["time_unit"]]
            medyan[ikili + ":" + b["run_name"]] = b["real_time"] * birim
ciftler = [
    ("fatura listesi, ay", "fatura:BM_liste/ay", "fatura:BM_liste_yalin/ay"),
    ("fatura listesi, yıl", "fatura:BM_liste/yil", "fatura:BM_liste_yalin/yil"),
    ("ödeme listesi, ay", "odeme:BM_liste_ay", "odeme:BM_liste_ay_yalin"),
    ("kasa ekstresi", "odeme:BM_ekstre", "odeme:BM_ekstre_yalin"),
    ("cari ekstresi", "cari:BM_ekstre", "cari:BM_ekstre_yalin"),
    ("açık kalemler", "cari:BM_acik_kalemler", "cari:BM_acik_kalemler_yalin"),
    ("yedek + Excel", "yedek:BM_yedek_excel_ile", "yedek:BM_yalin_sqlite3_backup_xlsx"),
    ("elle yedek (iki kopya)", "yedek:BM_yedek_elle", "yedek:BM_yalin_sqlite3_backup_xlsx"),
    ("Excel kopyası", "yedek:BM_excel_kopyasi", "yedek:BM_excel_kopyasi_yalin"),
]
print("%-24s %12s %12s %7s" % ("iş", "program ms", "taban ms", "oran"))
eksik = [c for c in ciftler if c[1] not in medyan or c[2] not in medyan]
if eksik:
    sys.exit("ölçülemedi: " + ", ".join(c[0] for c in eksik))
for ad, p, t in ciftler:
    print("%-24s %12.2f %12.2f %7.2f" % (ad, medyan[p], medyan[t], medyan[p] / medyan[t]))
'
