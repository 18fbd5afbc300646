#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer/UBSan and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./paketler.sh
. ./is_sayisi.sh
YAPI=${YAPI:-build/test}
# The benchmarks are built too (so that they keep building), never run here.
cmake -S . -B "$YAPI" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTR_SANITIZE=ON -DTR_TESTS=ON -DTR_BENCH=ON
derle "$YAPI"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
# A short, fixed run of every fuzz target (parsers of outside input), then the tests.
TUR=${TUR:-20000} YAPI=build/fuzz ./fuzz.sh
ctest --test-dir "$YAPI" --output-on-failure -j "${IS:-$(is_sayisi)}" --timeout 300
