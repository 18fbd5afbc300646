#!/usr/bin/env bash
# Growth of a busy year: each operation on the 1x, 4x and 16x files (3,000 accounts;
# 1x = 100,000 ledger rows and 2,000 sales invoices), one process per operation and
# size, interleaved over TUR rounds; each cell is the median over the rounds of the
# process's median. Prints the table with the 16x/1x ratio, then checks with openpyxl
# that the backup's workbook holds every ledger row across its sheets.
#
#   bench/buyume.sh                      # Release benchmarks from build/bench
#   TR_BENCH_BUYUME=<folder> TUR=3 bench/buyume.sh
#
# The year files are made once (bench_buyume, through the core) and kept in
# TR_BENCH_BUYUME (default $TMPDIR/tr_buyume) as "buyume_<k>x.kovd".
#
# A row is "label|program|benchmark|repetitions|counter"; the program gets the year
# file as TR_BENCH_DOSYA and its size as TR_BENCH_KAT, and runs the one benchmark.
# The counter, when named, is shown beside the time (peak memory in MiB).
# Add rows to ISLEMLER (or in BUYUME_EK, one per line) for other programs.
set -euo pipefail
cd "$(dirname "$0")/.."
B=${TR_BENCH_BIN:-build/bench}
K=${TR_BENCH_BUYUME:-${TMPDIR:-/tmp}/tr_buyume}
TUR=${TUR:-1}
read -r -a KATLAR <<<"${KATLAR:-1 4 16}"  # sizes, e.g. KATLAR="1 16"
ISLEMLER=(
    "account list (cari::liste)|bench_buyume|BM_cari_liste|5|"
    "first account list of a newly opened file|bench_buyume|BM_acilis_ilk_liste|3|"
    "account cards (rapor::cari_kartlari)|bench_buyume|BM_cari_kartlari|5|"
    "first dashboard figures of a newly opened file|bench_buyume|BM_acilis_ilk_pano|3|"
    "dashboard figures (rapor::pano), nothing changed|bench_buyume|BM_pano_degismeden|5|"
    "dashboard figures after a new ledger row|bench_buyume|BM_pano|5|"
    "busiest account's statement|bench_buyume|BM_ekstre|5|"
    "open items of that account|bench_buyume|BM_acik_kalemler|5|"
    "aging of all accounts, worked out whole|bench_buyume|BM_yaslandirma|3|tepe_mib"
    "backup with its Excel copy|bench_buyume|BM_yedek_excel_ile|1|"
)
if [[ -n "${BUYUME_EK:-}" ]]; then
    while IFS= read -r s; do [[ -n "$s" ]] && ISLEMLER+=("$s"); done <<<"$BUYUME_EK"
fi

mkdir -p "$K"
SONUC="$K/sonuc.txt"
: >"$SONUC"
echo "yük (başta): $(uptime)"

for k in "${KATLAR[@]}"; do
    f="$K/buyume_${k}x.kovd"
    if [[ ! -f "$f" ]]; then
        echo "dosya üretiliyor: $f"
        TR_BENCH_DOSYA="$f" TR_BENCH_KAT=$k "$B/bench_buyume" --benchmark_filter='^BM_uret' >/dev/null
    fi
done

# One process: prints "<median ms> <counter>".
olc() {
    local k=$1 prog=$2 bm=$3 tekrar=$4 sayac=$5 j
    j=$(mktemp)
    rm -rf "$K/yedek_${k}x"
    TR_BENCH_DOSYA="$K/buyume_${k}x.kovd" TR_BENCH_KAT=$k TR_BENCH_YEDEK="$K/yedek_${k}x" \
        "$B/$prog" --benchmark_filter="^${bm}\$" --benchmark_repetitions="$tekrar" \
        --benchmark_report_aggregates_only=false --benchmark_format=json --benchmark_out="$j" \
        --benchmark_out_format=json >/dev/null 2>&1 || true
    /usr/bin/python3 - "$j" "$sayac" <<'EOF'
import json, statistics, sys
try:
    b = [x for x in json.load(open(sys.argv[1]))["benchmarks"] if x.get("run_type") == "iteration"]
except ValueError:
    b = []
if not b:
    print("nan 0")  # the program failed
    sys.exit(0)
olcek = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
t = statistics.median(x["real_time"] * olcek[x["time_unit"]] for x in b)
c = max((x.get(sys.argv[2], 0) for x in b), default=0) if sys.argv[2] else 0
print(f"{t:.3f} {c:.1f}")
EOF
    rm -f "$j"
}

for ((tur = 1; tur <= TUR; ++tur)); do
    for s in "${ISLEMLER[@]}"; do
        IFS='|' read -r etiket prog bm tekrar sayac <<<"$s"
        for k in "${KATLAR[@]}"; do
            r=$(olc "$k" "$prog" "$bm" "$tekrar" "$sayac")
            echo "$bm|$k|$r" >>"$SONUC"
            echo "  $etiket, ${k}x: $r" >&2
            if [[ "$bm" == BM_yedek_excel_ile ]]; then
                # The workbook must hold every ledger row, across its sheets.
                /usr/bin/python3 - "$K/buyume_${k}x.kovd" "$K/yedek_${k}x" <<'EOF' | tee -a "$K/excel_denetim.txt" >&2
import glob, os, sqlite3, sys, openpyxl
n = sqlite3.connect(f"file:{sys.argv[1]}?mode=ro", uri=True).execute(
    "SELECT COUNT(*) FROM hareket h JOIN cari c ON c.id=h.cari_id").fetchone()[0]
x = sorted(glob.glob(os.path.join(sys.argv[2], "*.xlsx")), key=os.path.getmtime)
if not x:
    print(f"{os.path.basename(sys.argv[1])}: Excel kopyası YOK ({n} hareket)")
    sys.exit(0)
wb = openpyxl.load_workbook(x[-1], read_only=True)
sayfalar = [s for s in wb.sheetnames if s == "Cari hareketleri" or s.startswith("Cari hareketleri (")]
satir = sum(wb[s].max_row - 1 for s in sayfalar)
print(f"{os.path.basename(x[-1])}: {satir} hareket satırı {len(sayfalar)} sayfada {sayfalar}, dosyada {n}: "
      + ("TAMAM" if satir == n else "EKSİK"))
EOF
                rm -rf "$K/yedek_${k}x"
            fi
        done
    done
done

echo "yük (sonda): $(uptime)"
echo
/usr/bin/python3 - "$SONUC" "${ISLEMLER[@]}" <<'EOF'
import statistics, sys
olc = {}
for s in open(sys.argv[1]):
    bm, k, t, c = s.strip().replace(" ", "|").split("|")
    olc.setdefault((bm, int(k)), []).append((float(t), float(c)))
def zaman(ms):
    return f"{ms / 1000:.2f} s" if ms >= 1000 else (f"{ms:.1f} ms" if ms >= 10 else f"{ms:.2f} ms")
print("| operation | 1x | 4x | 16x | 16x / 1x |")
print("|---|---|---|---|---|")
for s in sys.argv[2:]:
    etiket, prog, bm, tekrar, sayac = s.split("|")
    hucre, t = [], {}
    for k in (1, 4, 16):
        r = [x for x in olc.get((bm, k), []) if x[0] == x[0]]
        if not r:
            hucre.append("—")
            continue
        t[k] = statistics.median(x[0] for x in r)
        h = zaman(t[k])
        if sayac:
            h += f" (peak {max(x[1] for x in r):.0f} MiB)"
        hucre.append(h)
    oran = f"{t[16] / t[1]:.1f}" if 1 in t and 16 in t and t[1] > 0 else "—"
    print(f"| {etiket} | " + " | ".join(hucre) + f" | {oran} |")
EOF
