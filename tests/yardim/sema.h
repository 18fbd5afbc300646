#pragma once
// Schema objects and rows a test puts straight into a data file, past the program.
#include <QString>
#include <QStringList>

#include "cekirdek/veri.h"

namespace yardim {

// Writes on `b` the schema of the version before accounts had a currency (cari.para) and
// payments the account's rate (odeme.cari_kur).
inline void onceki_sema(veri::Baglanti& b) {
    for (QString s : veri::SEMA) {
        s.replace(",\n        para TEXT NOT NULL DEFAULT 'TRY')", ")");
        s.replace(",\n        cari_kur TEXT)", ")");
        b.q(s);
    }
}

// Runs `ifadeler` one by one on the data file at `yol` (which must exist), then leaves it
// in rollback-journal mode, so that the file alone holds what they did.
inline void dosyada_calistir(const QString& yol, const QStringList& ifadeler) {
    veri::Baglanti b(yol, veri::Baglanti::Kip::VarOlan);
    for (const QString& s : ifadeler) b.q(s);
    b.q("PRAGMA journal_mode=DELETE");
}

// Adds `n` views to the data file at `yol` in one transaction, each reading the one
// before it (z0 reads the accounts), and leaves it in rollback-journal mode.
inline void gorunum_zinciri(const QString& yol, int n) {
    veri::Baglanti b(yol, veri::Baglanti::Kip::VarOlan);
    b.q("BEGIN");
    b.q("CREATE VIEW z0 AS SELECT * FROM cari");
    for (int i = 1; i < n; ++i)
        b.q(QString("CREATE VIEW z%1 AS SELECT * FROM z%2").arg(i).arg(i - 1));
    b.q("COMMIT");
    b.q("PRAGMA journal_mode=DELETE");
}

}  // namespace yardim
