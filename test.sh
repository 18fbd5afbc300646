#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer/UBSan and runs every test; then builds
# the tests again optimised, without sanitizers and with the static libraries the program
# ships with, and runs them once more. A warning in the project's code fails a build.
set -euo pipefail
cd "$(dirname "$0")"
./paketler.sh
. ./is_sayisi.sh
YAPI=${YAPI:-build/test}
REL_YAPI=${REL_YAPI:-build/rel}
# A test whose tool is missing fails here instead of skipping.
export TR_ARAC_ZORUNLU=1
# The benchmarks are built too (so that they keep building), never run here.
cmake -S . -B "$YAPI" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTR_SANITIZE=ON -DTR_TESTS=ON -DTR_BENCH=ON \
  -DTR_WERROR=ON
derle "$YAPI"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
# A short, fixed run of every fuzz target (parsers of outside input), then the tests.
TUR=${TUR:-20000} YAPI=build/fuzz TR_WERROR=ON ./fuzz.sh
ctest --test-dir "$YAPI" --output-on-failure -j "${IS:-$(is_sayisi)}" --timeout 300
# The same tests, optimised. Debug information stays beside each object (split DWARF), so
# the static libraries' is not copied into every test program.
cmake -S . -B "$REL_YAPI" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTR_SANITIZE=OFF \
  -DTR_TESTS=ON -DTR_WERROR=ON -DCMAKE_CXX_FLAGS=-gsplit-dwarf
derle "$REL_YAPI"
ctest --test-dir "$REL_YAPI" --output-on-failure -j "${IS:-$(is_sayisi)}" --timeout 300
