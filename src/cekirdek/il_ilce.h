#pragma once
// Turkey's 81 provinces and their districts, a fixed list built once on first use.
#include <QMap>
#include <QString>
#include <QStringList>

namespace il_ilce {

// Province name to its districts. A province without a named central district
// lists it as "Merkez". Each list is in Turkish alphabetical order but for the
// few places where the official order differs. Read only.
const QMap<QString, QStringList>& IL_ILCE();

// The 81 province names sorted by code point (not Turkish order), so names
// beginning with Ç, İ or Ş come after Zonguldak. Read only.
const QStringList& ILLER();

// Districts of `il_adi` in the stored order; an empty list unless the name
// equals a province exactly (same case, dotted and dotless I as stored).
const QStringList& ilceleri_getir(const QString& il_adi);

}  // namespace il_ilce
