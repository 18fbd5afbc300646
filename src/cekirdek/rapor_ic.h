#pragma once
// Helpers shared by the report queries; not for other modules.
#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <string_view>

#include "cekirdek/hata.h"
#include "cekirdek/ondalik.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

namespace rapor::ic {

inline qint64 sayi(const QVariant& d) { return d.isNull() ? 0 : d.toLongLong(); }

// A column as the connection's queries hand it over.
inline QVariant sutun(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(st, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(st, i);
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                     sqlite3_column_bytes(st, i));
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                              sqlite3_column_bytes(st, i));
        default:
            return {};
    }
}

// A whole-number column as `sayi` reads it; the common case without a QVariant.
inline qint64 tam(sqlite3_stmt* st, int i) {
    const int t = sqlite3_column_type(st, i);
    if (t == SQLITE_INTEGER) return sqlite3_column_int64(st, i);
    if (t == SQLITE_NULL) return 0;
    return sayi(sutun(st, i));
}

inline std::string_view bayt(sqlite3_stmt* st, int i) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return t ? std::string_view(t, size_t(sqlite3_column_bytes(st, i))) : std::string_view();
}

// Steps one statement of the connection.
class Adim {
  public:
    Adim(veri::Veri& v, const char* sql) : db_(v.db()) {
        if (const int rc = sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr); rc != SQLITE_OK)
            throw veri::motor_hatasi(rc, veri::Is::Kayit, db_);
    }
    ~Adim() { sqlite3_finalize(st_); }
    Adim(const Adim&) = delete;
    Adim& operator=(const Adim&) = delete;
    bool adim() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) throw veri::motor_hatasi(rc, veri::Is::Kayit, db_);
        return false;
    }
    // Binds texts to the parameters from the first on.
    void bagla(std::initializer_list<QByteArray> degerler) {
        int i = 0;
        for (const QByteArray& d : degerler)
            sqlite3_bind_text(st_, ++i, d.constData(), int(d.size()), SQLITE_TRANSIENT);
    }
    sqlite3_stmt* st() const { return st_; }

  private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

// Lira of an amount in an invoice's currency at its rate, rounded once; what cannot be
// converted is remembered and raised again when a report comes to it.
struct Lira {
    qint64 tl = 0;
    bool bozuk = false;
};
inline Lira liraya(qint64 k, const Ondalik& kur, bool bir) {
    if (bir) return {k, false};
    try {
        return {para::kurus(para::tutar(k) * kur), false};
    } catch (const hata::Hata&) {
        return {0, true};
    }
}

// The lira amount of an issued invoice, a return negative; and the invoices and payments
// each dashboard figure counts: issued invoices, valid payments but the cheques and notes
// carried over from the year before (their description tagged "[devir:").
inline constexpr const char* FATURA_TUTARI =
    "CASE WHEN tip='IADE' THEN -COALESCE(tl_tutar,0) ELSE COALESCE(tl_tutar,0) END";
inline constexpr const char* FATURA_SAYILAN = "durum='kesildi'";
inline constexpr const char* ODEME_SAYILAN =
    "durum='gecerli' AND NOT (sekil IN ('cek','senet') AND "
    "instr(COALESCE(aciklama,''),'[devir:')>0)";

// Whether the kept day summary's objects are all there as we make them, with a finished
// build: the query (one row, 1 or 0) and its values.
const QString& yerinde_sorgusu();
const QVariantList& yerinde_degerleri();

// The kept day summary ready on `v` (built when missing or not as ours); false when it
// cannot be made here (then the figures are read whole). Call with `v.kilit` held.
bool gunluk_hazir(veri::Veri& v);

// The dashboard sum of one kind ('f' invoices, 'o' payments) and direction over the
// dates from `alt` up to `ust` (`ust` itself too with `ust_dahil`): with `hazir` (what
// `gunluk_hazir` said) from the kept summary and the stale dates' own rows, else whole.
qint64 gun_toplami(veri::Veri& v, bool hazir, char tur, const QString& yon, const QString& alt,
                   const QString& ust, bool ust_dahil);

}  // namespace rapor::ic
