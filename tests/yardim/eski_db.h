#pragma once
// Databases of the predecessor program, built with SQLite for the import tests.
#include <QString>
#include <QStringList>

namespace yardim {

// A legacy database with the tables the import reads, empty; `eksik` tables are left out.
void eski_olustur(const QString& yol, const QStringList& eksik = {});
// Overwrites the first page of the table `tablo` with garbage: the file still opens and
// lists its tables, but reading that table fails as a damaged file.
void eski_tablo_boz(const QString& yol, const QString& tablo);
// A copy at `hedef` of the legacy database `yol` taken while a write of its program was
// half-way, its pages already in the file: `hedef` with a hot journal beside it. `yol`
// keeps what it had.
void eski_yarim_yazma(const QString& yol, const QString& hedef);

}  // namespace yardim
