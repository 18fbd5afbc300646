#pragma once
// Shared by the busy-year benchmarks: the year file (generated once, or reused
// from TR_BENCH_DOSYA), what the generators draw from, and the floor each
// operation is measured against: the bare SQL stepped through the C API.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "cekirdek/veri.h"

namespace yil_uret {

// Names the account titles are made of.
inline const char* const AD[] = {"Yıldız", "Özkan", "Çelik",   "Şahin", "Güneş", "Demir",
                                 "Aydın",  "Kaya",  "Ağaoğlu", "İnci",  "Koç",   "Arslan",
                                 "Öztürk", "Kılıç", "Uğur",    "Işık"};

inline QString ad(QRandomGenerator& rnd) { return QString::fromUtf8(AD[rnd.bounded(16)]); }

// Currency of the i-th account: a tenth in USD or EUR.
inline const char* para(int i) { return i % 10 == 0 ? (i % 20 == 0 ? "USD" : "EUR") : "TRY"; }

// A day of 2024.
inline QString gun(QRandomGenerator& rnd) {
    return QDate(2024, 1, 1).addDays(rnd.bounded(366)).toString(QStringLiteral("yyyy-MM-dd"));
}

// The benchmark's year file: TR_BENCH_DOSYA when set, else `dosya_adi` in `klasor`.
// `yeni` tells whether the file did not exist before.
inline std::unique_ptr<veri::Veri> ac(const QTemporaryDir& klasor, const QString& dosya_adi,
                                      bool& yeni) {
    QString yol = qEnvironmentVariable("TR_BENCH_DOSYA");
    if (yol.isEmpty()) yol = klasor.filePath(dosya_adi);
    yeni = !QFileInfo::exists(yol);
    return std::make_unique<veri::Veri>(yol);
}

// Runs the generator and reports how long it took, with the row count of each
// {label, table} of `sayimlar`.
inline void doldur(veri::Veri& v, const std::function<void()>& uret,
                   std::initializer_list<std::pair<const char*, const char*>> sayimlar = {}) {
    QElapsedTimer z;
    z.start();
    uret();
    QByteArray ozet;
    for (const auto& [etiket, tablo] : sayimlar)
        ozet += QByteArray::number(
                    v.deger(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tablo)))
                        .toLongLong()) +
                ' ' + etiket + ", ";
    std::fprintf(stderr, "veri üretildi: %s%lld ms\n", ozet.constData(), qint64(z.elapsed()));
}

// A prepared statement of the floor; the caller holds the file's lock.
struct Ifade {
    sqlite3_stmt* st = nullptr;
    QList<QByteArray> metinler;
    Ifade(veri::Veri& v, const QString& sql) {
        const QByteArray s = sql.toUtf8();
        if (sqlite3_prepare_v2(v.db(), s.constData(), int(s.size()), &st, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "taban sorgusu hazırlanamadı: %s\n  %s\n", sqlite3_errmsg(v.db()),
                         s.constData());
            std::abort();
        }
    }
    Ifade(const Ifade&) = delete;
    Ifade& operator=(const Ifade&) = delete;
    ~Ifade() { sqlite3_finalize(st); }
    // Null, text or integer by the value's type.
    Ifade& bagla(const QVariantList& p) {
        sqlite3_reset(st);
        metinler.clear();
        metinler.reserve(p.size());
        for (int i = 0; i < p.size(); ++i) {
            if (!p[i].isValid()) {
                sqlite3_bind_null(st, i + 1);
            } else if (p[i].typeId() == QMetaType::QString) {
                metinler << p[i].toString().toUtf8();
                sqlite3_bind_text(st, i + 1, metinler.last().constData(),
                                  int(metinler.last().size()), SQLITE_STATIC);
            } else {
                sqlite3_bind_int64(st, i + 1, p[i].toLongLong());
            }
        }
        return *this;
    }
    // Steps every row and reads every column value as the engine holds it (integer,
    // real, the text's bytes); with `degerler` false the rows are only stepped.
    int64_t adimla(bool degerler = true) {
        int64_t n = 0;
        const int sutun = degerler ? sqlite3_column_count(st) : 0;
        int r;
        while ((r = sqlite3_step(st)) == SQLITE_ROW) {
            ++n;
            for (int i = 0; i < sutun; ++i) {
                switch (sqlite3_column_type(st, i)) {
                    case SQLITE_INTEGER:
                        ozet += sqlite3_column_int64(st, i);
                        break;
                    case SQLITE_FLOAT:
                        ozet += int64_t(sqlite3_column_double(st, i));
                        break;
                    case SQLITE_TEXT: {
                        const unsigned char* t = sqlite3_column_text(st, i);
                        const int b = sqlite3_column_bytes(st, i);
                        ozet += b + (b ? t[b - 1] : 0);
                        break;
                    }
                    case SQLITE_BLOB:
                        ozet +=
                            sqlite3_column_bytes(st, i) + (sqlite3_column_blob(st, i) != nullptr);
                        break;
                    default:
                        break;
                }
            }
        }
        if (r != SQLITE_DONE) {
            std::fprintf(stderr, "taban sorgusu durdu: %s\n  %s\n",
                         sqlite3_errmsg(sqlite3_db_handle(st)), sqlite3_sql(st));
            std::abort();
        }
        return n;
    }
    int64_t ozet = 0;  // what was read, so that no read can be left out
};

// The floor of a query: prepare, bind, step every row and read every value it returns.
inline int64_t adimla(veri::Veri& v, const QString& sql, const QVariantList& p = {},
                      bool degerler = true) {
    QMutexLocker l(&v.kilit);
    Ifade i(v, sql);
    const int64_t n = i.bagla(p).adimla(degerler);
    benchmark::DoNotOptimize(i.ozet);
    return n;
}

// The floor of the aging as it reads now: the kept per-account totals, then for each
// account owing on the asked side its rows of that side from the latest back (through the
// side's index), only until they hold what stays open; each row's amount and dates read.
inline int64_t yas_yalin(veri::Veri& v, bool alacak_yonu = true) {
    QMutexLocker l(&v.kilit);
    Ifade t(v,
            "SELECT cari_id, SUM(borc), SUM(alacak), SUM(eksi_borc), SUM(eksi_alacak) FROM "
            "cari_toplam GROUP BY cari_id");
    const char* yan = alacak_yonu ? "borc" : "alacak";
    Ifade r(v, QStringLiteral("SELECT %1, COALESCE(vade, tarih), tarih FROM hareket INDEXED BY "
                              "ix_hareket_yas_%1 WHERE cari_id=? AND %1>0 ORDER BY COALESCE(vade, "
                              "tarih) DESC, tarih DESC, id DESC")
                   .arg(QLatin1String(yan)));
    int64_t n = 0, ozet = 0;
    t.bagla({});
    while (sqlite3_step(t.st) == SQLITE_ROW) {
        const int64_t borc = sqlite3_column_int64(t.st, 1), alacak = sqlite3_column_int64(t.st, 2);
        const int64_t acik = alacak_yonu ? borc - sqlite3_column_int64(t.st, 3) - alacak
                                         : alacak - sqlite3_column_int64(t.st, 4) - borc;
        if ((alacak_yonu ? borc <= alacak : alacak <= borc) || acik <= 0) continue;
        r.bagla({qlonglong(sqlite3_column_int64(t.st, 0))});
        int64_t kalan = acik;
        while (kalan > 0 && sqlite3_step(r.st) == SQLITE_ROW) {
            kalan -= sqlite3_column_int64(r.st, 0);
            ozet += sqlite3_column_bytes(r.st, 1) + sqlite3_column_bytes(r.st, 2);
            ++n;
        }
    }
    benchmark::DoNotOptimize(ozet);
    return n;
}

}  // namespace yil_uret
