#pragma once
// Helpers shared by the ledger and the reports; not for other modules.
#include "cekirdek/veri.h"

namespace cari {

// Makes the per-account totals ready: the table `cari_toplam` of the data file (one
// row per account and ledger currency: sums of `borc` and `alacak`, of their negative
// parts, of the signed `doviz_tutar`, the row count and the latest date), kept current
// by the file's triggers for every writer, with `cari_isaret` marking each account's
// latest change by a growing number, and the indexes `ix_hareket_yas_borc` and
// `ix_hareket_yas_alacak` of each side's rows in matching order, and the invoices'
// stamp `fatura_damga` with its triggers. Looked at on a connection's first call and built
// from the ledger when missing, incomplete or not as ours. Call with `v.kilit` held for
// as long as the totals are read. Returns the number of their last build.
qint64 toplamlar_hazir(veri::Veri& v);

// The stamp of what the invoice reports read (the invoices, their lines, the accounts' ids
// and titles), moved by the file's triggers on every write to them; made ready with the
// totals. Call after `toplamlar_hazir`, with `v.kilit` held.
qint64 fatura_damgasi(veri::Veri& v);

// While it lives, the connection's page cache is small: for reads of many pages each
// needed once, which would only fill it (and the process's memory) otherwise.
class KucukOnbellek {
  public:
    explicit KucukOnbellek(veri::Veri& v);
    ~KucukOnbellek();
    KucukOnbellek(const KucukOnbellek&) = delete;
    KucukOnbellek& operator=(const KucukOnbellek&) = delete;

  private:
    veri::Veri& v_;
    qint64 eski_;
};

// As `DOVIZ_SQL` for a row `h` of `cari_toplam` joined to `cari c`.
inline const QString TOPLAM_DOVIZ_SQL =
    QStringLiteral("CASE WHEN h.para=c.para THEN h.doviz ELSE 0 END");

}  // namespace cari
