// Legacy import of a parts shop's old database at 1x, 4x and 16x: 2,600 accounts, 20,700
// documents with 50,000 lines and 84,000 movements at 1x, the lines table without an index
// on its documents (as old programs left it). The time should grow with the rows only.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTR_BENCH=ON -DTR_TESTS=OFF
//   cmake --build build/bench && ./build/bench/bench_aktar_eski
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>
#include <map>

#include "cekirdek/aktar_eski.h"
#include "cekirdek/veri.h"

namespace {

// The old database at `kat` times the shop, written once per size into a folder that lives
// as long as the process.
QString eski_dosya(int kat) {
    // A second call for the same size returns the path from the map, so the file is written once
    // however often the library enters the benchmark.
    static QTemporaryDir d;
    static std::map<int, QString> yollar;
    if (const auto y = yollar.find(kat); y != yollar.end()) return y->second;
    const QString yol = d.filePath(QStringLiteral("parca_%1.db").arg(kat));
    // At 4x this gives 10,400 accounts, 82,800 documents, 200,000 lines and 336,000 movements.
    const qint64 cari = 2600LL * kat, belge = 20700LL * kat, satir = 50000LL * kat,
                 hareket = 84000LL * kat;
    veri::Baglanti db(yol);
    // Without a rollback journal a failed write cannot be undone. That costs nothing here, since
    // the file is made anew in each process. The single transaction spares a commit for each
    // statement.
    db.yaz(QStringLiteral("PRAGMA journal_mode=OFF"));
    db.yaz(QStringLiteral("BEGIN"));
    // Most columns have no declared type, so SQLite keeps each value as it is inserted: dates stay
    // text and amounts stay integers or reals.
    for (const char* t :
         {"CREATE TABLE cariler (id INTEGER PRIMARY KEY, unvan, tip, telefon, vergi_no, bakiye)",
          "CREATE TABLE urunler (id INTEGER PRIMARY KEY, ad, kod, birim, satis_fiyati, "
          "alis_fiyati, kdv_orani, para_birimi)",
          "CREATE TABLE belgeler (id INTEGER PRIMARY KEY, belge_tipi, durum, cari_id, tarih, "
          "belge_no, para_birimi, kur, not_metni)",
          "CREATE TABLE belge_satirlari (id INTEGER PRIMARY KEY, belge_id, urun_adi, urun_id, "
          "miktar, birim_fiyat, kdv_orani, iskonto_orani)",
          "CREATE TABLE cari_hareketleri (id INTEGER PRIMARY KEY, cari_id, tarih, belge_no, "
          "hareket_tipi, tutar, aciklama, tahsilat_sekli)"})
        db.yaz(QString::fromLatin1(t));
    // Prefix that gives the INSERT after it a table s with the rows 1 to n. The first SELECT has
    // no condition, so even n = 0 yields one row.
    const auto sayilar = [](qint64 n) {
        return QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s "
                              "WHERE n < %1) ")
            .arg(n);
    };
    // The balance is 0 for now and is filled in from the movements at the end.
    db.yaz(sayilar(cari) +
           QStringLiteral("INSERT INTO cariler SELECT n, 'Oto Yedek Parça ' || n, 'musteri', "
                          "'0232 ' || n, '', 0 FROM s"));
    // The products stay at 500 at every size. The lines refer to them by 1 + n % 500, which never
    // leaves 1 to 500.
    db.yaz(sayilar(500) + QStringLiteral("INSERT INTO urunler SELECT n, 'Parça ' || n, 'P' || n, "
                                         "'Adet', 10 + n % 90, 5 + n % 40, 20, 'TRY' FROM s"));
    // Day-first dates, one document in ten a quote.
    db.yaz(sayilar(belge) +
           QStringLiteral("INSERT INTO belgeler SELECT n, CASE WHEN n % 10 = 0 THEN 'teklif' ELSE "
                          "'fatura' END, '', 1 + n % %1, printf('%02d.%02d.2026', 1 + n % 28, "
                          "1 + n % 12), 'P-' || n, 'TRY', '', '' FROM s")
               .arg(cari));
    // Lines spread over the documents in the order they were typed, not grouped.
    db.yaz(sayilar(satir) +
           QStringLiteral("INSERT INTO belge_satirlari SELECT n, 1 + (n - 1) % %1, 'Parça ' || "
                          "(1 + n % 500), 1 + n % 500, 1 + n % 5, 10 + n % 90, 20, 0 FROM s")
               .arg(belge));
    db.yaz(QStringLiteral(
        "CREATE TEMP TABLE toplam AS SELECT belge_id AS id, SUM(miktar * birim_fiyat) * 12 AS "
        "t FROM belge_satirlari GROUP BY belge_id"));
    // One debit for each invoice under the invoice's own number; quotes get none. At 1x that makes
    // 18,630 movements.
    db.yaz(QStringLiteral(
        "INSERT INTO cari_hareketleri (cari_id, tarih, belge_no, hareket_tipi, tutar, aciklama, "
        "tahsilat_sekli) SELECT b.cari_id, b.tarih, b.belge_no, 'borc', t.t / 10.0, '', '' FROM "
        "belgeler b JOIN toplam t ON t.id = b.id WHERE b.belge_tipi = 'fatura' ORDER BY b.id"));
    // Collections make up the rest: 84,000 - 18,630 = 65,370 at 1x.
    const qint64 kalan = hareket - db.deger(QStringLiteral("SELECT COUNT(*) FROM cari_hareketleri"))
                                       .toLongLong();
    // These dates are written year first, unlike those of the documents, so the import meets both
    // forms. The one arg() call fills %1 only and leaves printf's own %02d to SQLite.
    db.yaz(sayilar(kalan) +
           QStringLiteral("INSERT INTO cari_hareketleri (cari_id, tarih, belge_no, hareket_tipi, "
                          "tutar, aciklama, tahsilat_sekli) SELECT 1 + n % %1, '2026-' || "
                          "printf('%02d-%02d', 1 + n % 12, 1 + n % 28), '', 'tahsilat', 1 + n % "
                          "300, 'Tahsilat ' || n, 'nakit' FROM s")
               .arg(cari));
    // Debits count up and collections down, so each stored balance agrees with the movements in
    // the same file.
    db.yaz(QStringLiteral(
        "UPDATE cariler SET bakiye = t.b FROM (SELECT cari_id, SUM(CASE hareket_tipi WHEN 'borc' "
        "THEN tutar ELSE -tutar END) AS b FROM cari_hareketleri GROUP BY cari_id) t WHERE "
        "t.cari_id = cariler.id"));
    db.yaz(QStringLiteral("COMMIT"));
    db.kapat();
    // Remembered only once the file is committed and closed; a build that throws leaves no entry.
    yollar.emplace(kat, yol);
    return yol;
}

void BM_EskiAktar(benchmark::State& state) {
    const int kat = int(state.range(0));
    // Built before the loop, so making the old file is not timed.
    const QString eski = eski_dosya(kat);
    QTemporaryDir d;
    int tur = 0;
    for (auto _ : state) {
        // A new name each round, so every import starts on a file of its own. Creating that file
        // is part of the time.
        veri::Veri v(QDir(d.path()).filePath(QStringLiteral("yeni%1.kovd").arg(++tur)));
        aktar_eski::Ozet o;
        try {
            o = aktar_eski::aktar(v, eski, false);
        } catch (const hata::Hata& h) {
            state.SkipWithError(h.mesaj().toStdString().c_str());
            break;
        }
        // The multiplication comes before the division, so nine tenths is exact: 20,700 x 9 / 10 =
        // 18,630. A fast import with wrong counts or any difference is reported as an error, not
        // as a time.
        if (o.cari != 2600LL * kat || o.fatura != 20700LL * kat * 9 / 10 || !o.farklar.isEmpty()) {
            state.SkipWithError("the import does not agree with the old ledger");
            break;
        }
        state.counters["hareket"] = double(o.hareket);
    }
    // Rows per second over lines, movements and documents: 154,700 rows in each round at 1x.
    state.counters["satir_s"] =
        benchmark::Counter(double(50000LL * kat + 84000LL * kat + 20700LL * kat),
                           benchmark::Counter::kIsIterationInvariantRate);
}

// One round per size, since a single import is long enough to measure. Real time also counts
// waiting for the disk and work on other threads.
BENCHMARK(BM_EskiAktar)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
