#pragma once
// Databases of the predecessor program, built with SQLite for the import tests.
#include <QString>
#include <QStringList>

namespace yardim {

// A legacy database with the tables the import reads, empty; `eksik` tables are left out.
void eski_olustur(const QString& yol, const QStringList& eksik = {});

}  // namespace yardim
