#pragma once
// Helpers shared by the ledger and the reports; not for other modules.
#include "cekirdek/veri.h"

namespace cari {

// Makes the connection's per-account totals ready: the table `temp.cari_toplam`
// (one row per account and ledger currency: sums of `borc` and `alacak`, of their
// negative parts, of the signed `doviz_tutar`, the row count and the latest date),
// built from the ledger the first time and again whenever another connection has
// changed the file; the connection's own writes keep it current through its
// temporary triggers. Nothing of it is stored in the file. Call with `v.kilit`
// held for as long as the totals are read. Returns the build's number, new with
// every build.
qint64 toplamlar_hazir(veri::Veri& v);

// As `DOVIZ_SQL` for a row `h` of `temp.cari_toplam` joined to `cari c`.
inline const QString TOPLAM_DOVIZ_SQL =
    QStringLiteral("CASE WHEN h.para=c.para THEN h.doviz ELSE 0 END");

}  // namespace cari
