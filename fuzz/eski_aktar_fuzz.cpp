// The legacy database import on arbitrary input: bytes that begin as an SQLite file are
// the legacy file itself; any other input fills the legacy tables row by row with
// values of every kind. The import either gives its summary, having added what the
// summary counts, or refuses in Turkish.
#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "cekirdek/aktar_eski.h"
#include "ic.h"

using fuzz_ic::Okur;

namespace {

// Builds a legacy database file from the fuzz input, runs the import on it and aborts when the
// outcome disagrees with what the import reports. Input that starts with the SQLite header is
// written out unchanged; otherwise eski_yaz() walks the table list and lets bagla() turn input
// bytes into column values. The import runs in a transaction that is undone, so row counts are
// compared inside it against the summary and once more after it against the starting count.
struct Tablo {
    const char* ad;
    std::vector<const char*> sutunlar;
};

// Order matters to eski_yaz(): the first six tables are created for each generated file, the last
// four can be left out.
const Tablo TABLOLAR[] = {
    {"ayarlar", {"id", "firma_unvani", "firma_adres", "firma_telefon", "firma_eposta",
                 "firma_vergi_dairesi", "firma_vergi_no", "firma_iban"}},
    {"cariler", {"id", "unvan", "tip", "telefon", "cep_tel", "telefon2", "vergi_no", "bakiye"}},
    {"urunler", {"id", "ad", "kod", "birim", "satis_fiyati", "alis_fiyati", "kdv_orani",
                 "para_birimi"}},
    {"belgeler", {"id", "belge_tipi", "durum", "cari_id", "tarih", "belge_no", "para_birimi",
                  "kur", "not_metni"}},
    {"belge_satirlari", {"id", "belge_id", "urun_adi", "urun_id", "miktar", "birim_fiyat",
                         "kdv_orani", "iskonto_orani"}},
    {"cari_hareketleri", {"id", "cari_id", "tarih", "belge_no", "hareket_tipi", "tutar",
                          "aciklama", "tahsilat_sekli"}},
    {"kasalar", {"ad", "bakiye", "para_birimi"}},
    {"banka_hesaplari", {"banka_adi", "rumuz", "bakiye", "para_birimi", "iban"}},
    {"cekler", {"durum"}},
    {"senetler", {"durum"}},
};

const char* const METINLER[] = {
    "satis", "alis", "fatura", "fatura_alis", "iade", "tahsilat", "odeme", "borc", "alacak",
    "iptal", "taslak", "kesildi", "musteri", "tedarikci", "ikisi", "portfoyde", "nakit", "cek",
    "TL", "TRY", "USD", "EUR", "XYZ", "2025-03-01", "01.02.2025", "31/12/2024", "2025-02-30",
    "2025-13-01", "1.234,50", "1,5", "-0", "abc", "", " ", "İstanbul", "Işık", "1234567890",
    "BXR2025000000001", "FT-1", "Ana Kasa", "Ziraat", "0,5", "20", "18", "100", "1e308",
};

// One value of the input's choosing bound to `i`.
void bagla(sqlite3_stmt* st, int i, Okur& o) {
    switch (o.bayt() % 8) {
        case 0:
            sqlite3_bind_null(st, i);
            break;
        case 1:
            sqlite3_bind_int64(st, i, int8_t(o.bayt()));
            break;
        case 2:
            // The range 1 to 8 is small on purpose of matching: a cari_id drawn here often equals
            // an id drawn for another row.
            sqlite3_bind_int64(st, i, 1 + o.bayt() % 8);  // an id that other rows name
            break;
        case 3: {
            uint64_t n = 0;
            for (int k = 0; k < 8; ++k) n = (n << 8) | o.bayt();
            sqlite3_bind_int64(st, i, sqlite3_int64(n));
            break;
        }
        case 4: {
            uint64_t n = 0;
            for (int k = 0; k < 8; ++k) n = (n << 8) | o.bayt();
            // The eight bytes are taken as the bit pattern of a double, so infinities and
            // denormals are reachable; SQLite stores a NaN as NULL.
            double d = 0;
            std::memcpy(&d, &n, sizeof d);
            sqlite3_bind_double(st, i, d);
            break;
        }
        case 5: {
            // The divisor runs from 1 to 100, so it is never zero. A numerator of 1234 with a
            // divisor byte of 99 gives 1234 / 100 = 12.34.
            const double d = int16_t(o.bayt() << 8 | o.bayt()) / double(1 + o.bayt() % 100);
            sqlite3_bind_double(st, i, d);
            break;
        }
        case 6: {
            std::string s;
            // Length 0 to 11. The bytes need not be valid UTF-8 and may hold a NUL, hence the
            // explicit length in the bind.
            const int n = o.bayt() % 12;
            for (int k = 0; k < n; ++k) s += char(o.bayt());
            // SQLITE_TRANSIENT makes SQLite copy the text, since s is gone before the row is
            // stepped.
            sqlite3_bind_text(st, i, s.data(), int(s.size()), SQLITE_TRANSIENT);
            break;
        }
        default:
            // The texts live as long as the program, so SQLite may keep the bare pointer.
            sqlite3_bind_text(st, i, METINLER[o.bayt() % std::size(METINLER)], -1, SQLITE_STATIC);
    }
}

// For statements that build the test file itself: a failure there ends the run instead of passing
// for an import result.
void calistir(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) std::abort();
}

void eski_yaz(const QString& yol, Okur& o) {
    sqlite3* db = nullptr;
    if (sqlite3_open(yol.toUtf8().constData(), &db) != SQLITE_OK) std::abort();
    calistir(db, "PRAGMA journal_mode = OFF");
    calistir(db, "PRAGMA synchronous = OFF");
    calistir(db, "BEGIN");
    const uint8_t eksik = o.bayt();  // a table left out now and then
    int sira = 0;
    for (const Tablo& t : TABLOLAR) {
        // The shift sees sira already incremented, so tables 6 to 9 answer to bits 1 to 4, and bit
        // 0 must be set as well. With eksik = 5 only banka_hesaplari is left out; with 4 nothing
        // is.
        if (sira++ >= 6 && (eksik >> (sira - 6)) & 1 && (eksik & 1)) continue;
        std::string tanim = std::string("CREATE TABLE ") + t.ad + " (";
        std::string ekle = std::string("INSERT INTO ") + t.ad + " VALUES (";
        for (size_t i = 0; i < t.sutunlar.size(); ++i) {
            tanim += (i ? ", " : "") + std::string(t.sutunlar[i]);
            ekle += i ? ", ?" : "?";
        }
        // Columns are declared without a type, so SQLite keeps each value in the kind it was bound
        // with. The table must exist before the insert is prepared.
        calistir(db, tanim + ")");
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, (ekle + ")").c_str(), -1, &st, nullptr) != SQLITE_OK) std::abort();
        // Zero to five rows. Once the input is used up bayt() gives 0, so the remaining tables are
        // created empty.
        const int n = o.bayt() % 6;
        for (int r = 0; r < n; ++r) {
            for (size_t i = 0; i < t.sutunlar.size(); ++i) bagla(st, int(i) + 1, o);
            sqlite3_step(st);  // a repeated id is refused by the legacy table: the row is left out
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
        sqlite3_finalize(st);
    }
    calistir(db, "COMMIT");
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boy) {
    veri::Veri& v = fuzz_ic::veri_dosyasi();
    const QString yol = fuzz_ic::klasor() + QStringLiteral("/eski.db");
    // The path is the same for each run; a file left from the previous input would make CREATE
    // TABLE fail and abort.
    QFile::remove(yol);
    // Sixteen bytes are compared, the fifteen letters and the closing NUL of the header.
    if (boy >= 16 && std::memcmp(veri, "SQLite format 3", 16) == 0) {
        fuzz_ic::yaz(yol, QByteArray(reinterpret_cast<const char*>(veri), qsizetype(boy)));
    } else {
        Okur o{veri, boy};
        eski_yaz(yol, o);
    }
    const qint64 cari = fuzz_ic::say(v, "cari"), urun = fuzz_ic::say(v, "urun"),
                 fatura = fuzz_ic::say(v, "fatura");
    fuzz_ic::geri_alarak(v, [&] {
        try {
            const aktar_eski::Ozet o = aktar_eski::aktar(v, yol, true);
            // Checked inside the transaction, while the imported rows are still there to be
            // counted.
            if (fuzz_ic::say(v, "cari") != cari + o.cari || fuzz_ic::say(v, "urun") != urun + o.urun ||
                fuzz_ic::say(v, "fatura") != fatura + o.fatura)
                std::abort();
        } catch (const hata::Hata& e) {
            if (e.mesaj().isEmpty()) std::abort();
        }
    });
    // The rollback must have brought the count back, or later inputs would start from a changed
    // file.
    if (fuzz_ic::say(v, "cari") != cari) std::abort();
    return 0;
}
