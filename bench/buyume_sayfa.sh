#!/usr/bin/env bash
# The window rows of the growth table: each operation in a process of its own on each
# file, repeated and interleaved, medians beside the ratio to the first file.
#
#   bench/buyume_sayfa.sh 1x=/tmp/yil1.kovd 16x=/tmp/yil16.kovd 64x=/tmp/yil64.kovd
#
# A missing file is made first (3,000 accounts, k × 100,000 ledger rows, k × 2,000
# invoices, k from the label: "64x" → 64, about 1.1 GB). TEKRAR=5 repeats (3 by default);
# PROGRAM names the benchmark binary (build/bench/bench_buyume_sayfa by default);
# ISLEM="kaydet/tahsilat kaydet/fatura" runs only the operations named. "giris_yuklu" is the
# first login again under a background load of half the cores (YUK=<n> busy loops instead):
# the script starts the busy loops just before it and ends them just after.
set -euo pipefail
kok="$(cd "$(dirname "$0")/.." && pwd)"
program="${PROGRAM:-$kok/build/bench/bench_buyume_sayfa}"
tekrar="${TEKRAR:-3}"
[ $# -ge 1 ] || { echo "kullanım: $0 1x=dosya.kovd [4x=... 16x=...]" >&2; exit 2; }
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
islemler=(giris giris_yuklu ilk_acilis pano pano_degisince cariler cariler_arama cari_detay
    cari_detay_yenile cari_detay_don cari_detay_basa faturalar_ilk faturalar
    fatura_arama fatura_donem fatura_tum fatura_formu odeme_formu odeme_formu_cari
    sayfa_ilk/tahsilat sayfa_ilk/hesaplar rapor/yaslandirma rapor/kdv
    rapor/cari_satis rapor/urun_satis rapor/kur_farki rapor_degisince/yaslandirma
    rapor_degisince/kdv rapor_degisince/cari_satis rapor_degisince/urun_satis kaydet_yenile
    kaydet/tahsilat kaydet/fatura bellek
    yedek_elle yedek_acilis yedek_islem kapanis
    tus_cariler tus_faturalar tus_urunler tus_tahsilat tus_evrak tus_hizli
    tus_fatura_cari tus_fatura_urun tus_odeme_cari)
[ -z "${ISLEM:-}" ] || read -r -a islemler <<<"$ISLEM"
sonuc="$(mktemp)"
yuk_idleri=()
yuk_bitir() {
    for p in "${yuk_idleri[@]}"; do kill "$p" 2>/dev/null || true; done
    for p in "${yuk_idleri[@]}"; do wait "$p" 2>/dev/null || true; done
    yuk_idleri=()
}
yuk_baslat() {
    local n="${YUK:-$(($(nproc) / 2))}"
    for ((i = 0; i < n; i++)); do
        bash -c 'while :; do :; done' &
        yuk_idleri+=($!)
    done
    sleep 0.5  # the loops on their cores before the login starts
}
trap 'yuk_bitir; rm -f "$sonuc"' EXIT

for d in "$@"; do
    etiket="${d%%=*}"; dosya="${d#*=}"
    if [ ! -f "$dosya" ]; then
        echo "dosya üretiliyor: $dosya" >&2
        TR_BENCH_DOSYA="$dosya" TR_BUYUME_KAT="${etiket%x}" "$program" \
            --benchmark_filter='^BM_giris/' >/dev/null
    fi
done
for ((r = 0; r < tekrar; r++)); do
    for islem in "${islemler[@]}"; do
        for d in "$@"; do
            etiket="${d%%=*}"; dosya="${d#*=}"
            ad="$islem"
            if [ "$islem" = giris_yuklu ]; then
                ad=giris
                yuk_baslat
            fi
            TR_BENCH_DOSYA="$dosya" "$program" --benchmark_filter="^BM_${ad}(/.*)?\$" \
                --benchmark_format=json 2>/dev/null |
                python3 -c '
import json, sys
b = json.load(sys.stdin)["benchmarks"][0]
ek = " ".join(f"{k}={v:.1f}" for k, v in b.items() if k.endswith(("_ms", "_mib")))
print(sys.argv[1], sys.argv[2], "%.1f" % b["real_time"], ek)' "$islem" "$etiket" >>"$sonuc"
            [ "$islem" != giris_yuklu ] || yuk_bitir
        done
    done
done

python3 - "$sonuc" "$@" <<'EOF'
import statistics, sys
satirlar = [l.split() for l in open(sys.argv[1]) if l.strip()]
etiketler = [a.split("=", 1)[0] for a in sys.argv[2:]]
adlar = {"giris": "first login until the first page's figures",
         "giris_yuklu": "the same under a background load of half the cores",
         "ilk_acilis": "first opening of a file without its totals (built)", "pano": "dashboard reload",
         "pano_degisince": "dashboard reload after a write",
         "cariler": "accounts page reload", "cariler_arama": "accounts page search",
         "yedek_elle": "\"Şimdi yedekle\" until told", "yedek_acilis": "opening backup until done",
         "yedek_islem": "backup after a change until done", "kapanis": "closing after a change",
         "cari_detay": "busiest account's detail opened",
         "cari_detay_yenile": "busiest account's detail reloaded after a write on it",
         "cari_detay_don": "from that detail back to the list",
         "cari_detay_basa": "its statement's first row (Ctrl+Home)",
         "faturalar_ilk": "invoices page first visit", "faturalar": "invoices page reload",
         "fatura_arama": "invoices search", "fatura_donem": "invoices this year / all time",
         "fatura_tum": "invoices all time, first read",
         "fatura_formu": "new invoice form opened", "odeme_formu": "payment form opened",
         "odeme_formu_cari": "payment form opened for the busiest account",
         "sayfa_ilk/tahsilat": "payments page first visit",
         "sayfa_ilk/hesaplar": "cash and bank page first visit",
         "rapor/yaslandirma": "aging report until shown", "rapor/kdv": "VAT summary until shown",
         "rapor/cari_satis": "sales by account until shown",
         "rapor/urun_satis": "sales by product until shown",
         "rapor/kur_farki": "exchange difference until shown",
         "rapor_degisince/yaslandirma": "aging report after a write",
         "rapor_degisince/kdv": "VAT summary after a write",
         "rapor_degisince/cari_satis": "sales by account after a write",
         "rapor_degisince/urun_satis": "sales by product after a write",
         "kaydet_yenile": "a debit note saved, accounts page refreshed",
         "kaydet/tahsilat": "a collection saved (core)", "kaydet/fatura": "an invoice saved (core)",
         "bellek": "every page and the busiest detail visited",
         "tus_cariler": "a key in the accounts search", "tus_faturalar": "a key in the invoices search",
         "tus_urunler": "a key in the products search", "tus_tahsilat": "a key in the payments search",
         "tus_evrak": "a key in the cheques search", "tus_hizli": "a key in quick search (Ctrl+K)",
         "tus_fatura_cari": "a key in the invoice form's account picker",
         "tus_fatura_urun": "a key in an invoice line's product picker",
         "tus_odeme_cari": "a key in the payment form's account picker"}
def med(islem, etiket, alan=None):
    d = []
    for s in satirlar:
        if s[0] == islem and s[1] == etiket:
            if alan is None:
                d.append(float(s[2]))
            else:
                for x in s[3:]:
                    k, v = x.split("=")
                    if k == alan:
                        d.append(float(v))
    return statistics.median(d) if d else None
print("| operation (ms, median) | " + " | ".join(etiketler) +
      (f" | {etiketler[-1]} / {etiketler[0]} |" if len(etiketler) > 1 else " |"))
print("|---" * (len(etiketler) + 1 + (len(etiketler) > 1)) + "|")
for islem in adlar:
    alanlar = [None] + sorted({x.split("=")[0] for s in satirlar if s[0] == islem for x in s[3:]})
    for alan in alanlar:
        d = [med(islem, e, alan) for e in etiketler]
        ad = adlar[islem] + ("" if alan is None else f" · {alan.rsplit('_', 1)[0]}" +
                             (" (MiB)" if alan.endswith("_mib") else ""))
        h = " | ".join("—" if x is None else f"{x:.1f}" for x in d)
        oran = ""
        if len(d) > 1:
            oran = " | " + (f"{d[-1] / d[0]:.1f}" if d[0] and d[-1] is not None else "—")
        print(f"| {ad} | {h}{oran} |")
EOF
