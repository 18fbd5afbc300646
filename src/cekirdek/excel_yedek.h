#pragma once
// Readable Excel copy of a backup.
#include <QString>

namespace excel_yedek {

// Writes the workbook of the data file `kaynak_db` (opened read-only) to `yol`.
void yaz(const QString& kaynak_db, const QString& yol);

}  // namespace excel_yedek
