#!/usr/bin/env bash
# The longer power-cut and kill run: TUR rounds (default 25, some 3,000 cuts) of an invoice,
# a payment, a backup with its workbook, a restore, a carry-over and the start-up repair,
# every cut torn at random and a few kills at random points of each. TOHUM repeats a run
# (it is printed at the start). Builds the test first when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
YAPI=${YAPI:-build/test}
if [ ! -x "$YAPI/cekirdek_kesinti_test" ]; then
    cmake -S . -B "$YAPI" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTR_SANITIZE=ON -DTR_TESTS=ON
    cmake --build "$YAPI" --target cekirdek_kesinti_test
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0} QT_QPA_PLATFORM=offscreen
export KESINTI_TUR=${TUR:-25}
if [ -n "${TOHUM:-}" ]; then export KESINTI_TOHUM=$TOHUM; fi
exec "$YAPI/cekirdek_kesinti_test" --gtest_filter='Kesinti.KesintiUzun'
