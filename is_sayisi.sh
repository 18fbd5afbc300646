#!/usr/bin/env bash
# Sourced by run.sh and test.sh: the build's job count from the cores and the free
# memory (about 1 GB for each compiler process), and the word after a failed build.
is_sayisi() {
  local cekirdek bellek_kb is
  cekirdek=$(nproc 2>/dev/null || echo 1)
  bellek_kb=$(awk '/^MemAvailable:/ {print $2; exit}' /proc/meminfo 2>/dev/null || true)
  is=$cekirdek
  if [ -n "$bellek_kb" ]; then
    local bellek_is=$((bellek_kb / 1048576))
    if [ "$bellek_is" -lt "$is" ]; then is=$bellek_is; fi
  fi
  if [ "$is" -lt 1 ]; then is=1; fi
  echo "$is"
}

derle() {
  # derle <build folder> [cmake --build arguments...]
  local yapi=$1
  shift
  local is=${IS:-$(is_sayisi)}
  if ! cmake --build "$yapi" -j "$is" "$@"; then
    echo >&2
    echo "Derleme başarısız oldu ($is iş ile). Bellek yetmediyse daha az işle yeniden deneyin:" >&2
    echo "  IS=1 $0" >&2
    echo "Yukarıdaki ilk 'error:' satırı nedeni söyler; eksik paket için ./paketler.sh çalıştırın." >&2
    echo "The build failed ($is jobs). If memory ran out, try again with fewer jobs: IS=1 $0" >&2
    exit 1
  fi
}
