#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan+UBSan) and runs each for a fixed
# number of inputs, seeded from the test fixtures.
set -euo pipefail
cd "$(dirname "$0")"
./paketler.sh
# clang and its sanitizer/fuzzer runtimes, only when missing.
eksik=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || eksik+=("$p")
done
if ((${#eksik[@]})); then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "${eksik[@]}"
fi
. ./is_sayisi.sh
YAPI=${YAPI:-build/fuzz}
TUR=${TUR:-20000}
CC=clang CXX=clang++ cmake -S . -B "$YAPI" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTR_SANITIZE=ON -DTR_TESTS=OFF -DTR_FUZZ=ON -DTR_WERROR="${TR_WERROR:-OFF}"
hedefler=()
for f in fuzz/*_fuzz.cpp; do hedefler+=("$(basename "$f" .cpp)"); done
derle "$YAPI" --target "${hedefler[@]}"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
for ad in "${hedefler[@]}"; do
  derlem=$(mktemp -d)
  tohum=tests/veri/${ad%_fuzz}
  [ -d "$tohum" ] || tohum=""
  "$YAPI/fuzz/$ad" -runs="$TUR" -seed=1 -max_len=65536 "$derlem" $tohum
  rm -rf "$derlem"
done
