#!/usr/bin/env bash
# Runs the decimal benchmarks and the same tasks in Python's decimal (Debian's python3)
# one after the other, and prints how many times faster ours is on each.
set -euo pipefail
cd "$(dirname "$0")/.."
YAPI=${YAPI:-build/bench}
cmake -S . -B "$YAPI" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTR_BENCH=ON -DTR_TESTS=OFF >/dev/null
cmake --build "$YAPI" --target bench_para_bench >/dev/null
json=$(mktemp)
trap 'rm -f "$json"' EXIT
"$YAPI/bench_para_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json >"$json" 2>/dev/null
/usr/bin/python3 bench/ondalik_python.py | /usr/bin/python3 -c '
import json, sys
adet = {"DecTrKurus": 8, "BicimKurus": 8, "Toplam1M": 1000000}
biz = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name") == "median":
        ad = b["run_name"]
        carpan = {"ns": 1, "us": 1e3, "ms": 1e6}[b["time_unit"]]
        biz[ad] = b["cpu_time"] * carpan / adet[ad]
print("%-12s %12s %12s %8s" % ("is", "biz ns/adet", "python", "kat"))
for satir in sys.stdin:
    ad, py = satir.split()
    py = float(py)
    print("%-12s %12.1f %12.1f %8.1f" % (ad, biz[ad], py, py / biz[ad]))
' "$json"
