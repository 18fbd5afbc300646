#!/usr/bin/env bash
# Runs each list, statement, report, save, document and backup benchmark beside its floor in one run,
# repetitions interleaved, and prints the medians and their ratio.
# TEKRAR=<n> repetitions (default 9); TR_BENCH_KLASOR=<dir> keeps the generated years.
set -euo pipefail
cd "$(dirname "$0")/.."
YAPI=${YAPI:-build/bench}
TEKRAR=${TEKRAR:-9}
KLASOR=${TR_BENCH_KLASOR:-$(mktemp -d)}
mkdir -p "$KLASOR"
cmake -S . -B "$YAPI" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTR_BENCH=ON -DTR_TESTS=OFF >/dev/null
cmake --build "$YAPI" --target bench_fatura bench_cari bench_odeme bench_rapor bench_belgeler \
  bench_yedek >/dev/null
calistir() {  # binary, filter
  echo "### $1"
  TR_BENCH_DOSYA="$KLASOR/$1.kovd" "$YAPI/bench_$1" --benchmark_filter="$2" \
    --benchmark_repetitions="$TEKRAR" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null
}
{
  calistir fatura 'BM_liste'
  calistir odeme '^BM_(liste_ay|ekstre|kaydet)(_yalin)?$'
  calistir cari '^BM_(liste|liste_ara|ozet|ekstre|ekstre_sayfa|acik_kalemler|yaslandirma|yaslandirma_tekrar)(_yalin)?$|^BM_unvan_sira_'
  calistir rapor '^BM_(pano|cari_kartlari|cari_kartlari_tekrar|kur_farki|kdv_ozeti|kdv_ozeti_bellekte)(_yalin)?$'
  calistir belgeler '^(Ekstre20Sayfa|Fatura30Satir)(_yalin)?$'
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
    ("ödeme kaydı", "odeme:BM_kaydet", "odeme:BM_kaydet_yalin"),
    ("kasa ekstresi", "odeme:BM_ekstre", "odeme:BM_ekstre_yalin"),
    ("cari listesi", "cari:BM_liste", "cari:BM_liste_yalin"),
    ("cari arama", "cari:BM_liste_ara", "cari:BM_liste_ara_yalin"),
    ("cari özeti", "cari:BM_ozet", "cari:BM_ozet_yalin"),
    ("Türkçe ünvan sırası", "cari:BM_unvan_sira_turkce", "cari:BM_unvan_sira_nocase"),
    ("cari ekstresi", "cari:BM_ekstre", "cari:BM_ekstre_yalin"),
    ("ekstre ilk sayfa", "cari:BM_ekstre_sayfa", "cari:BM_ekstre_sayfa_yalin"),
    ("açık kalemler", "cari:BM_acik_kalemler", "cari:BM_acik_kalemler_yalin"),
    ("yaşlandırma", "cari:BM_yaslandirma", "cari:BM_yaslandirma_yalin"),
    ("yaşlandırma, tekrar", "cari:BM_yaslandirma_tekrar", "cari:BM_yaslandirma_tekrar_yalin"),
    ("pano", "rapor:BM_pano", "rapor:BM_pano_yalin"),
    ("cari kartları", "rapor:BM_cari_kartlari", "rapor:BM_cari_kartlari_yalin"),
    ("cari kartları, tekrar", "rapor:BM_cari_kartlari_tekrar", "rapor:BM_cari_kartlari_tekrar_yalin"),
    ("kur farkı", "rapor:BM_kur_farki", "rapor:BM_kur_farki_yalin"),
    ("KDV özeti", "rapor:BM_kdv_ozeti", "rapor:BM_kdv_ozeti_yalin"),
    ("KDV özeti, bellekte", "rapor:BM_kdv_ozeti_bellekte", "rapor:BM_kdv_ozeti_bellekte_yalin"),
    ("20 sayfa ekstre PDF", "belgeler:Ekstre20Sayfa", "belgeler:Ekstre20Sayfa_yalin"),
    ("30 satır fatura PDF", "belgeler:Fatura30Satir", "belgeler:Fatura30Satir_yalin"),
    ("yedek + Excel", "yedek:BM_yedek_excel_ile", "yedek:BM_yalin_sqlite3_backup_xlsx"),
    ("elle yedek (iki kopya)", "yedek:BM_yedek_elle", "yedek:BM_yalin_sqlite3_backup_xlsx"),
    ("Excel kopyası", "yedek:BM_excel_kopyasi", "yedek:BM_excel_kopyasi_yalin"),
]
print("%-26s %12s %12s %7s" % ("iş", "program ms", "taban ms", "oran"))
eksik = [c for c in ciftler if c[1] not in medyan or c[2] not in medyan]
if eksik:
    sys.exit("ölçülemedi: " + ", ".join(c[0] for c in eksik))
for ad, p, t in ciftler:
    print("%-26s %12.3f %12.3f %7.2f" % (ad, medyan[p], medyan[t], medyan[p] / medyan[t]))
'
