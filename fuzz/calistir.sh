#!/usr/bin/env bash
# Builds the libFuzzer target of the version-document parser with clang and
# runs it for a fixed number of inputs (FUZZ_RUNS, default 200000).
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang++ >/dev/null; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends clang
fi
YAPI=${FUZZ_YAPI:-build/fuzz}
RUNS=${FUZZ_RUNS:-200000}
cmake -S fuzz -B "$YAPI" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$YAPI" -j "$(nproc)"
mkdir -p "$YAPI/derlem"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
"$YAPI/surum_belgesi_fuzz" -runs="$RUNS" -seed=1 -max_len=70000 -timeout=10 "$YAPI/derlem" fuzz/tohum
