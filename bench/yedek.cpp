// A backup of a busy year file (online copy plus Excel copy) beside a plain
// sqlite3_backup of the same file, the floor.
#include "cekirdek/yedek.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "yil_uret.h"

namespace {

struct Ortam {
    QTemporaryDir klasor;
    std::unique_ptr<veri::Veri> v;
    Ortam() {
        bool yeni = false;
        v = yil_uret::ac(klasor, "Yedek Bench 2025.kovd", yeni);
        if (yeni) {
            // 3,000 accounts and 100,000 ledger rows, a tenth in a foreign currency.
            v->islem([&] {
                for (int i = 1; i <= 3000; ++i)
                    v->ekle("cari", {{"unvan", QStringLiteral("Cari %1").arg(i)},
                                     {"para", i % 10 ? "TRY" : "USD"}});
                for (int i = 0; i < 100000; ++i) {
                    const int c = 1 + (i * 7919) % 3000;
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
        v->ayar_yaz("yedek_klasor", klasor.filePath("Yedekler"));
    }
};

Ortam& ortam() {
    static Ortam o;
    return o;
}

void BM_yedek_excel_ile(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(yedek::al(*o.v, {}, true, true));
}
void BM_yedek_excelsiz(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(yedek::al(*o.v, {}, true, false));
}
// The floor: the online copy alone into a new file.
void BM_yalin_sqlite3_backup(benchmark::State& st) {
    auto& o = ortam();
    const QByteArray hedef = o.klasor.filePath("yalin.kovd").toUtf8();
    for (auto _ : st) {
        QFile::remove(QString::fromUtf8(hedef));
        QMutexLocker l(&o.v->kilit);
        sqlite3* h = nullptr;
        sqlite3_open(hedef.constData(), &h);
        sqlite3_backup* b = sqlite3_backup_init(h, "main", o.v->db(), "main");
        sqlite3_backup_step(b, -1);
        sqlite3_backup_finish(b);
        sqlite3_close(h);
    }
}
// A manual backup: the dated copy and the last-state copy, each with its workbook.
void BM_yedek_elle(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(yedek::al_ve_son(*o.v, "elle", true));
}

// The floor of a backup with its workbook: the online copy, then the copy's rows stepped
// bare by the sheets' own statements and written by libxlsxwriter in constant-memory
// mode, every cell of a sheet's width from the row's values as the engine holds them.
struct YalinSayfa {
    const char* ad;
    int sutun;
    QByteArray sql;
};
const std::vector<YalinSayfa>& yalin_sayfalar() {
    static const std::vector<YalinSayfa> s = {
        {"Cariler", 18,
         ("SELECT c.*, COALESCE(SUM(h.borc),0) b, COALESCE(SUM(h.alacak),0) a, COALESCE(SUM(" +
          cari::DOVIZ_SQL +
          "),0) d FROM cari c LEFT JOIN hareket h ON h.cari_id=c.id GROUP BY c.id ORDER BY c.unvan "
          "COLLATE NOCASE")
             .toUtf8()},
        {"Hareketler", 11,
         "SELECT h.*, c.unvan, COALESCE(fa.aciklama, o.aciklama) notu FROM hareket h JOIN cari c "
         "ON c.id=h.cari_id LEFT JOIN fatura fa ON fa.id=h.fatura_id LEFT JOIN odeme o ON "
         "o.id=h.odeme_id ORDER BY c.unvan COLLATE NOCASE, h.cari_id, h.tarih, h.id"},
        {"Faturalar", 15,
         "SELECT f.*, c.unvan FROM fatura f JOIN cari c ON c.id=f.cari_id ORDER BY f.tarih, f.id"},
        {"Fatura satırları", 13,
         "SELECT s.*, f.no, f.tarih, f.durum, c.unvan FROM fatura_satir s JOIN fatura f ON "
         "f.id=s.fatura_id JOIN cari c ON c.id=f.cari_id ORDER BY f.tarih, f.id, s.sira, s.id"},
        {"Tahsilat ve ödemeler", 14,
         "SELECT o.*, c.unvan, h.ad hesap FROM odeme o JOIN cari c ON c.id=o.cari_id LEFT JOIN "
         "hesap h ON h.id=o.hesap_id ORDER BY o.tarih, o.id"},
        {"Kasa ve banka", 7,
         "SELECT x.*, h.ad, h.tur htur FROM hesap_hareket x JOIN hesap h ON h.id=x.hesap_id ORDER "
         "BY h.ad, x.hesap_id, x.tarih, x.id"},
        {"Ürünler", 9, "SELECT * FROM urun ORDER BY ad COLLATE NOCASE"},
    };
    return s;
}

void yalin_kopya(veri::Veri& v, const QByteArray& hedef) {
    QFile::remove(QString::fromUtf8(hedef));
    QMutexLocker l(&v.kilit);
    sqlite3* h = nullptr;
    sqlite3_open(hedef.constData(), &h);
    sqlite3_backup* b = sqlite3_backup_init(h, "main", v.db(), "main");
    sqlite3_backup_step(b, -1);
    sqlite3_backup_finish(b);
    sqlite3_close(h);
}

void yalin_kitap(const QByteArray& db, const QByteArray& kitap, const QByteArray& klasor) {
    sqlite3* h = nullptr;
    sqlite3_open_v2(db.constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(h, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr);
    lxw_workbook_options se{};
    se.constant_memory = LXW_TRUE;
    se.tmpdir = const_cast<char*>(klasor.constData());
    lxw_workbook* wb = workbook_new_opt(kitap.constData(), &se);
    lxw_format* baslik = workbook_add_format(wb);
    format_set_bold(baslik);
    lxw_format* para = workbook_add_format(wb);
    format_set_num_format(para, "#,##0.00");
    lxw_worksheet* bilgi = workbook_add_worksheet(wb, "Bilgi");
    for (int r = 0; r < 9; ++r) {
        worksheet_write_string(bilgi, lxw_row_t(r), 0, "Alan", r ? nullptr : baslik);
        worksheet_write_string(bilgi, lxw_row_t(r), 1, "Değer", r ? nullptr : baslik);
    }
    for (const YalinSayfa& y : yalin_sayfalar()) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, y.ad);
        worksheet_freeze_panes(ws, 1, 0);
        for (int c = 0; c < y.sutun; ++c)
            worksheet_write_string(ws, 0, lxw_col_t(c), "Başlık", baslik);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, y.sql.constData(), -1, &st, nullptr);
        lxw_row_t r = 1;
        const int n = std::min(y.sutun, sqlite3_column_count(st));
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                    case SQLITE_INTEGER:
                    case SQLITE_FLOAT:
                        worksheet_write_number(ws, r, lxw_col_t(c), sqlite3_column_double(st, c),
                                               para);
                        break;
                    case SQLITE_TEXT:
                        worksheet_write_string(
                            ws, r, lxw_col_t(c),
                            reinterpret_cast<const char*>(sqlite3_column_text(st, c)), nullptr);
                        break;
                    default:
                        break;
                }
            }
            ++r;
        }
        sqlite3_finalize(st);
    }
    workbook_close(wb);
    sqlite3_close(h);
}

void BM_yalin_sqlite3_backup_xlsx(benchmark::State& st) {
    auto& o = ortam();
    const QByteArray hedef = o.klasor.filePath("yalin.kovd").toUtf8();
    const QByteArray kitap = o.klasor.filePath("yalin.xlsx").toUtf8();
    const QByteArray klasor = o.klasor.path().toUtf8();
    for (auto _ : st) {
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
