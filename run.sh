#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
set -euo pipefail
cd "$(dirname "$0")"
./paketler.sh
. ./is_sayisi.sh
YAPI=${YAPI:-build/run}
cmake -S . -B "$YAPI" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTR_SANITIZE=OFF -DTR_TESTS=OFF -DTR_BENCH=OFF >/dev/null
derle "$YAPI" --target tarvelo_rizu kaynak_kopya
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Ekran bulunamadı (DISPLAY tanımlı değil)." >&2
  echo "Programı sanal bir ekranda başlatmak için: xvfb-run -a ./run.sh" >&2
  exit 1
fi
exec "$YAPI/tarvelo_rizu" "$@"
