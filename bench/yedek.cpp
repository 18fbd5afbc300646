// A backup of a busy year file (online copy plus Excel copy) beside a plain
// sqlite3_backup of the same file, the floor.
#include "cekirdek/yedek.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unicode/ucol.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cekirdek/cari.h"
#include "cekirdek/excel_yedek.h"
#include "cekirdek/veri.h"
#include "yil_uret.h"

namespace {

// Times the program's backup calls against bare SQLite and libxlsxwriter code doing comparable
// work on the same data. One lazily built data file is shared by the benchmarks through ortam(),
// so whichever runs first pays for opening or generating it, before its timed loop. The bare path
// has two steps: yalin_kopya copies the live database under its lock, then yalin_kitap opens that
// copy read-only and streams its rows into a workbook. The copy has to exist before the second
// step, which does not touch the live file.
struct Ortam {
    // Declared before v so that it is destroyed after it: the database object goes first, then
    // QTemporaryDir removes the folder.
    QTemporaryDir klasor;
    std::unique_ptr<veri::Veri> v;
    Ortam() {
        bool yeni = false;
        v = yil_uret::ac(klasor, "Yedek Bench 2025.kovd", yeni);
        if (yeni) {
            // 3,000 accounts and 100,000 ledger rows, a tenth in a foreign currency.
            v->islem([&] {
                // The ledger loop below draws cari_id from 1 to 3000, so this count and the
                // modulus there have to change together.
                for (int i = 1; i <= 3000; ++i)
                    v->ekle("cari", {{"unvan", QStringLiteral("Cari %1").arg(i)},
                                     {"para", i % 10 ? "TRY" : "USD"}});
                for (int i = 0; i < 100000; ++i) {
                    // 7919 shares no factor with 3000, so 3000 consecutive values of i reach each
                    // account once, in scattered order: 0 gives 1, 1 gives 1920, 2 gives 839. With
                    // 100,000 rows an account gets 33 or 34. The largest product, 99,999 * 7919 =
                    // 791,892,081, still fits an int.
                    const int c = 1 + (i * 7919) % 3000;
                    // Days stop at 28 so that each month has them: i = 27 gives 2025-04-28. Odd i
                    // makes a debit and even i a credit; as 3000 is even, even account ids hold
                    // only debits and odd ids only credits.
                    v->ekle("hareket", {{"cari_id", c},
                                        {"tarih", QStringLiteral("2025-%1-%2")
                                                      .arg(1 + i % 12, 2, 10, QChar('0'))
                                                      .arg(1 + i % 28, 2, 10, QChar('0'))},
                                        {"tur", "duzeltme"},
                                        {"aciklama", "Düzeltme"},
                                        {"borc", i % 2 ? 12345 : 0},
                                        {"alacak", i % 2 ? 0 : 6789}});
                }
            });
        }
        // Written for a new and a reused file alike, so the setting points into this run's
        // temporary folder even if the file held another value.
        v->ayar_yaz("yedek_klasor", klasor.filePath("Yedekler"));
    }
};

Ortam& ortam() {
    // Built on the first call and kept until the process exits.
    static Ortam o;
    return o;
}

// The same call as in BM_yedek_excelsiz but for the last argument, so the gap between the two
// timings is the cost of what that flag switches on.
void BM_yedek_excel_ile(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(yedek::al(*o.v, {}, true, true));
}
void BM_yedek_excelsiz(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(yedek::al(*o.v, {}, true, false));
}
// The old target is removed first, so each pass fills a fresh file instead of overwriting the last
// one. The lock is held until the function returns, which keeps other holders of v.kilit off the
// source connection during the copy.
void yalin_kopya(veri::Veri& v, const QByteArray& hedef) {
    QFile::remove(QString::fromUtf8(hedef));
    QMutexLocker l(&v.kilit);
    sqlite3* h = nullptr;
    sqlite3_open(hedef.constData(), &h);
    sqlite3_backup* b = sqlite3_backup_init(h, "main", v.db(), "main");
    // -1 asks for all pages in one call, so there is no loop to resume the copy.
    sqlite3_backup_step(b, -1);
    // The backup has to be finished before its destination closes: sqlite3_close refuses a
    // connection that still has one.
    sqlite3_backup_finish(b);
    sqlite3_close(h);
}

// The floor: the online copy alone into a new file.
void BM_yalin_sqlite3_backup(benchmark::State& st) {
    auto& o = ortam();
    const QByteArray hedef = o.klasor.filePath("yalin.kovd").toUtf8();
    for (auto _ : st) yalin_kopya(*o.v, hedef);
}
// A manual backup: the dated copy and the last-state copy, each with its workbook.
void BM_yedek_elle(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(yedek::al_ve_son(*o.v, "elle", true));
}

// The floor of a backup with its workbook: the online copy, then the copy's rows
// stepped bare by the sheets' own statements and written by libxlsxwriter in
// constant-memory mode as the same sheets: the same cells, kinds and formats
// (dates as date cells, amounts in lira with the money format, codes as their
// labels, running balances), each value taken as the engine holds it. The
// sheets this file leaves empty get their header rows and their statements stepped.
struct Ifade {
    // Owned by this object; the destructor finalizes it, which has to happen before sqlite3_close
    // on the same connection.
    sqlite3_stmt* st = nullptr;
    Ifade(sqlite3* h, const char* sql) { sqlite3_prepare_v2(h, sql, -1, &st, nullptr); }
    ~Ifade() { sqlite3_finalize(st); }
    // The leftmost match wins, so after a leading `c.*` or `h.*` the table's own column is found
    // before a later one of the same name. Callers look the positions up once before stepping,
    // which keeps string compares out of the row loops.
    int sutun(const char* ad) const {
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            if (std::strcmp(sqlite3_column_name(st, i), ad) == 0) return i;
        // An unknown name is a mismatch between query and code; stopping here avoids filling a
        // sheet from the wrong column.
        std::abort();
    }
    bool bos(int i) const { return sqlite3_column_type(st, i) == SQLITE_NULL; }
    // The pointer belongs to SQLite and is good only until the next step or finalize; it is null
    // for a NULL value, hence the bos() checks before use.
    const char* metin(int i) const {
        return reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    }
    int64_t tam(int i) const { return sqlite3_column_int64(st, i); }
};

// Holds plain pointers into the workbook. workbook_close frees what they point to, so none may be
// used after it.
struct Kitap {
    lxw_workbook* wb;
    lxw_format *baslik, *para, *tarih;
    // Puts the headers in row 0 and freezes that row, which is why the data loops start at row 1.
    // `baslik` has to be set before the first call.
    lxw_worksheet* sayfa(const char* ad, std::initializer_list<const char*> basliklar) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, ad);
        worksheet_freeze_panes(ws, 1, 0);
        lxw_col_t c = 0;
        for (const char* b : basliklar) worksheet_write_string(ws, 0, c++, b, baslik);
        return ws;
    }
};

// A text cell as written: none for no value or an empty text.
void metin(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const Ifade& i, int k) {
    if (i.bos(k)) return;
    const char* t = i.metin(k);
    if (*t) worksheet_write_string(ws, r, c, t, nullptr);
}
// A stored date "YYYY-MM-DD" as a date cell.
void tarih(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, const Ifade& i, int k, lxw_format* f) {
    if (i.bos(k)) return;
    const char* t = i.metin(k);
    // The positions read below go up to t[9]; a shorter text leaves the cell empty.
    if (std::strlen(t) < 10) return;
    lxw_datetime d{};
    // Digits are taken by position: "2025-03-09" gives 2025, 3 and 9. The time fields stay zero
    // from the initializer, so the cell is a whole day.
    d.year = (t[0] - '0') * 1000 + (t[1] - '0') * 100 + (t[2] - '0') * 10 + (t[3] - '0');
    d.month = (t[5] - '0') * 10 + (t[6] - '0');
    d.day = (t[8] - '0') * 10 + (t[9] - '0');
    worksheet_write_datetime(ws, r, c, &d, f);
}
// Minor units as lira with the money format; `sifir_bos`: zero as an empty formatted cell.
void para(lxw_worksheet* ws, lxw_row_t r, lxw_col_t c, bool var, int64_t k, lxw_format* f,
          bool sifir_bos = false) {
    // A missing value and a suppressed zero both keep the format on an empty cell; otherwise 6789
    // is written as 67.89.
    if (!var || (sifir_bos && k == 0))
        worksheet_write_blank(ws, r, c, f);
    else
        worksheet_write_number(ws, r, c, double(k) / 100.0, f);
}

// The Turkish collation of names, as a bare program would register it.
void turkce_kaydet(sqlite3* h) {
    UErrorCode d = U_ZERO_ERROR;
    UCollator* c = ucol_open("tr", &d);
    // At secondary strength letters and accents count but case does not. Titles that differ only
    // in case compare equal, and the ids in the ORDER BY clauses then settle their order.
    ucol_setStrength(c, UCOL_SECONDARY);
    // The collator travels as the collation's user pointer, and the last lambda closes it when
    // SQLite drops the collation, so nothing here may close it as well.
    sqlite3_create_collation_v2(
        h, "TURKCE", SQLITE_UTF8, c,
        [](void* c, int na, const void* a, int nb, const void* b) {
            // ICU calls do nothing when handed a failed code, so each comparison starts with a
            // fresh one.
            UErrorCode d = U_ZERO_ERROR;
            // The lengths are passed on because SQLite does not promise terminated strings. ICU's
            // -1, 0 and 1 already have the sign SQLite expects.
            return int(ucol_strcollUTF8(static_cast<UCollator*>(c), static_cast<const char*>(a), na,
                                        static_cast<const char*>(b), nb, &d));
        },
        [](void* c) { ucol_close(static_cast<UCollator*>(c)); });
}

// Writes the sheets strictly one after another. The collation is registered before the first
// statement, since preparing a query with COLLATE TURKCE fails without it.
void yalin_kitap(const QByteArray& db, const QByteArray& yol, const QByteArray& klasor) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    turkce_kaydet(h);
    // A negative size counts KiB, so this allows 64 MiB of page cache; the mapping below allows
    // 256 MiB.
    sqlite3_exec(h, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    sqlite3_exec(h, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
    lxw_workbook_options se{};
    // In this mode a row is flushed once a later one is begun, so each sheet has to be filled from
    // top to bottom.
    se.constant_memory = LXW_TRUE;
    // The pointer is only borrowed: `klasor` has to outlive the workbook, and does, since the
    // workbook is closed before this function returns.
    se.tmpdir = const_cast<char*>(klasor.constData());
    Kitap k{workbook_new_opt(yol.constData(), &se), nullptr, nullptr, nullptr};
    k.baslik = workbook_add_format(k.wb);
    format_set_bold(k.baslik);
    format_set_font_color(k.baslik, 0xFFFFFF);
    format_set_pattern(k.baslik, LXW_PATTERN_SOLID);
    format_set_bg_color(k.baslik, 0x1F4E79);
    format_set_align(k.baslik, LXW_ALIGN_VERTICAL_CENTER);
    k.para = workbook_add_format(k.wb);
    format_set_num_format(k.para, "#,##0.00");
    k.tarih = workbook_add_format(k.wb);
    format_set_num_format(k.tarih, "DD.MM.YYYY");

    lxw_worksheet* bilgi = k.sayfa("Bilgi", {"Alan", "Değer"});
    // Eight rows of filler text stand in for the information sheet's contents.
    for (lxw_row_t r = 1; r <= 8; ++r) {
        worksheet_write_string(bilgi, r, 0, "Alan", nullptr);
        worksheet_write_string(bilgi, r, 1, "Değer", nullptr);
    }

    {
        lxw_worksheet* ws = k.sayfa(
            "Cariler", {"Kod", "Ünvan", "Tür", "Vergi no", "Vergi dairesi", "Telefon", "E-posta",
                        "İl", "İlçe", "Adres", "Grup", "Toplam borç", "Toplam alacak",
                        "Bakiye (TL)", "Durum", "Aktif", "Hesap para birimi", "Döviz bakiye"});
        // The LEFT JOIN keeps accounts without ledger rows, and COALESCE turns their missing sums
        // into 0.
        const QByteArray sql =
            ("SELECT c.*, COALESCE(SUM(h.borc),0) b, COALESCE(SUM(h.alacak),0) a, COALESCE(SUM(" +
             cari::DOVIZ_SQL +
             "),0) d FROM cari c LEFT JOIN hareket h ON h.cari_id=c.id GROUP BY c.id ORDER BY "
             "c.unvan COLLATE TURKCE, c.id")
                .toUtf8();
        Ifade i(h, sql.constData());
        // The index in this array is also the sheet column, 0 to 10, so its order has to follow
        // the headers above.
        const int metinler[] = {
            i.sutun("kod"),           i.sutun("unvan"), i.sutun("tur"),    i.sutun("vergi_no"),
            i.sutun("vergi_dairesi"), i.sutun("tel"),   i.sutun("eposta"), i.sutun("il"),
            i.sutun("ilce"),          i.sutun("adres"), i.sutun("grup")};
        const int kb = i.sutun("b"), ka = i.sutun("a"), kd = i.sutun("d"), kp = i.sutun("para"),
                  kk = i.sutun("aktif");
        lxw_row_t r = 1;
        while (sqlite3_step(i.st) == SQLITE_ROW) {
            for (lxw_col_t c = 0; c < 11; ++c) {
                // Known codes become labels and an unknown code is written as it is; NULL falls
                // through to metin, which leaves the cell out.
                if (c == 2 && !i.bos(metinler[2])) {
                    const char* t = i.metin(metinler[2]);
                    worksheet_write_string(ws, r, c,
                                           !std::strcmp(t, "musteri")     ? "Müşteri"
                                           : !std::strcmp(t, "tedarikci") ? "Tedarikçi"
                                           : !std::strcmp(t, "ikisi")     ? "Müşteri + tedarikçi"
                                                                          : t,
                                           nullptr);
                    continue;
                }
                metin(ws, r, c, i, metinler[c]);
            }
            const int64_t b = i.tam(kb), a = i.tam(ka);
            para(ws, r, 11, true, b, k.para);
            para(ws, r, 12, true, a, k.para);
            // Debit minus credit, so a positive balance means the account owes: 34 debits of 12345
            // make 419730, written as 4197.30.
            para(ws, r, 13, true, b - a, k.para);
            worksheet_write_string(ws, r, 14,
                                   b > a   ? "Borçlu (bize borçlu)"
                                   : b < a ? "Alacaklı (biz borçluyuz)"
                                           : "Kapalı",
                                   nullptr);
            worksheet_write_string(ws, r, 15, i.tam(kk) ? "Evet" : "Hayır", nullptr);
            metin(ws, r, 16, i, kp);
            // The NULL test has to come first, as strcmp may not be given a null pointer. A TRY
            // account gets an empty formatted cell in the currency column.
            const bool doviz = i.bos(kp) || std::strcmp(i.metin(kp), "TRY") != 0;
            para(ws, r, 17, doviz, i.tam(kd), k.para);
            ++r;
        }
    }

    {
        lxw_worksheet* ws =
            k.sayfa("Cari hareketleri", {"Cari", "Tarih", "Vade", "Belge no", "Açıklama", "Borç",
                                         "Alacak", "Bakiye", "Döviz", "Döviz tutar", "Kur"});
        // Sorting by cari_id after the title keeps one account's rows together even when two share
        // a title; the running balance depends on that. The LEFT JOINs keep rows that have neither
        // invoice nor payment.
        Ifade i(h,
                "SELECT h.*, c.unvan, COALESCE(fa.aciklama, o.aciklama) notu FROM hareket h JOIN "
                "cari c ON c.id=h.cari_id LEFT JOIN fatura fa ON fa.id=h.fatura_id LEFT JOIN odeme "
                "o ON o.id=h.odeme_id ORDER BY c.unvan COLLATE TURKCE, h.cari_id, h.tarih, h.id");
        const int ku = i.sutun("unvan"), kt = i.sutun("tarih"), kv = i.sutun("vade"),
                  kbn = i.sutun("belge_no"), kac = i.sutun("aciklama"), kn = i.sutun("notu"),
                  kb = i.sutun("borc"), ka = i.sutun("alacak"), kc = i.sutun("cari_id"),
                  kp = i.sutun("para"), kdt = i.sutun("doviz_tutar"), kkur = i.sutun("kur");
        lxw_row_t r = 1;
        int64_t onceki = -1, bakiye = 0;
        // Lives outside the loop so its buffer is reused from row to row.
        std::string ac;
        while (sqlite3_step(i.st) == SQLITE_ROW) {
            metin(ws, r, 0, i, ku);
            tarih(ws, r, 1, i, kt, k.tarih);
            tarih(ws, r, 2, i, kv, k.tarih);
            metin(ws, r, 3, i, kbn);
            if (i.bos(kn)) {
                metin(ws, r, 4, i, kac);
            } else {
                ac = i.bos(kac) ? "" : i.metin(kac);
                ac += " — ";
                ac += i.metin(kn);
                worksheet_write_string(ws, r, 4, ac.c_str(), nullptr);
            }
            const int64_t b = i.tam(kb), a = i.tam(ka);
            // A new account restarts the balance before its first row is added. Two debits of
            // 12345 show 123.45, then 246.90.
            if (i.tam(kc) != onceki) onceki = i.tam(kc), bakiye = 0;
            bakiye += b - a;
            // A zero debit or credit is left visually empty, while a zero balance below is written
            // as a number.
            para(ws, r, 5, true, b, k.para, true);
            para(ws, r, 6, true, a, k.para, true);
            para(ws, r, 7, true, bakiye, k.para);
            // The stored foreign amount decides, not the currency code: without an amount the code
            // is not written either.
            const bool doviz = !i.bos(kdt);
            if (doviz) metin(ws, r, 8, i, kp);
            para(ws, r, 9, doviz, i.tam(kdt), k.para);
            if (!i.bos(kkur))
                worksheet_write_number(ws, r, 10, sqlite3_column_double(i.st, kkur), nullptr);
            ++r;
        }
    }

    // Empty in this file: the header rows, and the statements stepped.
    struct Bos {
        const char* ad;
        std::initializer_list<const char*> basliklar;
        const char* sql;
    };
    const Bos bos[] = {
        {"Faturalar",
         {"Fatura no", "Tarih", "Vade", "Yön", "Tip", "Cari", "Para", "Kur", "Matrah", "KDV",
          "Tevkifat (eski kayıt)", "Genel toplam", "TL tutar", "Durum", "Açıklama"},
         "SELECT f.*, c.unvan FROM fatura f JOIN cari c ON c.id=f.cari_id ORDER BY f.tarih, f.id"},
        {"Fatura kalemleri",
         {"Fatura no", "Tarih", "Cari", "Kod", "Mal / hizmet", "Miktar", "Birim", "Birim fiyat",
          "İsk. %", "Tutar (KDV hariç)", "KDV %", "KDV", "Fatura durumu"},
         "SELECT s.*, f.no, f.tarih, f.durum, c.unvan FROM fatura_satir s JOIN fatura f ON "
         "f.id=s.fatura_id JOIN cari c ON c.id=f.cari_id ORDER BY f.tarih, f.id, s.sira, s.id"},
        {"Tahsilat ve ödemeler",
         {"No", "Tarih", "Tür", "Cari", "Şekil", "Kasa / banka", "Tutar", "Para", "TL tutar",
          "Evrak no", "Evrak vadesi", "Evrak durumu", "Durum", "Açıklama"},
         "SELECT o.*, c.unvan, h.ad hesap FROM odeme o JOIN cari c ON c.id=o.cari_id LEFT JOIN "
         "hesap h ON h.id=o.hesap_id ORDER BY o.tarih, o.id"},
        {"Kasa ve banka",
         {"Hesap", "Tür", "Tarih", "Açıklama", "Giriş", "Çıkış", "Bakiye"},
         "SELECT x.*, h.ad, h.tur htur FROM hesap_hareket x JOIN hesap h ON h.id=x.hesap_id ORDER "
         "BY h.ad, x.hesap_id, x.tarih, x.id"},
        {"Ürünler",
         {"Kod", "Ad", "Tür", "Birim", "Satış fiyatı", "Alış fiyatı", "Para", "KDV %", "Aktif"},
         "SELECT * FROM urun ORDER BY ad COLLATE TURKCE, id"},
    };
    // The first step has to report the end. A row would be data this floor does not write, so the
    // run aborts instead of timing less work.
    for (const Bos& b : bos) {
        k.sayfa(b.ad, b.basliklar);
        Ifade i(h, b.sql);
        while (sqlite3_step(i.st) == SQLITE_ROW) std::abort();  // the file has none
    }
    // Assembles and writes the file. By now the statements have gone out of scope, so the
    // connection can close.
    workbook_close(k.wb);
    sqlite3_close(h);
}

void BM_yalin_sqlite3_backup_xlsx(benchmark::State& st) {
    auto& o = ortam();
    const QByteArray hedef = o.klasor.filePath("yalin.kovd").toUtf8();
    const QByteArray kitap = o.klasor.filePath("yalin.xlsx").toUtf8();
    const QByteArray klasor = o.klasor.path().toUtf8();
    for (auto _ : st) {
        // Both steps are timed, and the workbook is read from the copy just made, so the live file
        // is locked only during the first.
        yalin_kopya(*o.v, hedef);
        yalin_kitap(hedef, kitap, klasor);
    }
}

BENCHMARK(BM_yedek_excel_ile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_yedek_elle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_yalin_sqlite3_backup_xlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_yedek_excelsiz)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_yalin_sqlite3_backup)->Unit(benchmark::kMillisecond);

}  // namespace
namespace {
// The workbook alone, written from a copy of the year, beside the floor's bare loop.
void BM_excel_kopyasi(benchmark::State& st) {
    auto& o = ortam();
    const QByteArray kopya = o.klasor.filePath("yalin.kovd").toUtf8();
    // Made once before the loop, so only the workbook is timed.
    yalin_kopya(*o.v, kopya);
    for (auto _ : st) excel_yedek::yaz(QString::fromUtf8(kopya), o.klasor.filePath("kopya.xlsx"));
}
void BM_excel_kopyasi_yalin(benchmark::State& st) {
    auto& o = ortam();
    const QByteArray kopya = o.klasor.filePath("yalin.kovd").toUtf8();
    // Replaces the file of the same name that other benchmarks may have left, so both workbook
    // timings start from a fresh copy.
    yalin_kopya(*o.v, kopya);
    for (auto _ : st)
        yalin_kitap(kopya, o.klasor.filePath("yalin.xlsx").toUtf8(), o.klasor.path().toUtf8());
}
BENCHMARK(BM_excel_kopyasi)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_excel_kopyasi_yalin)->Unit(benchmark::kMillisecond);
}  // namespace
