#pragma once
// Excel exchange of the lists: any on-screen list as a one-sheet workbook.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace excel {

// Header fill of every export (solid, foreground 1F4E79).
inline constexpr int BASLIK_DOLGU = 0x1F4E79;

// Writes the list to `yol` as one sheet named `sayfa_adi` (first 31
// characters, characters the format forbids in sheet names turned into "_"):
// a styled, frozen header row, the rows as given, the money columns
// (`para_sutunlari`, 0-based) as numbers with "#,##0.00", widths fitted to the
// header and the first 500 rows. Cell values: text (always a text cell), whole
// numbers, exact decimals (`Ondalik`), doubles, truth values, dates; no value
// and the empty text leave the cell empty. An existing file at `yol` is
// replaced only once the new one is complete. Failures are xlsx::XlsxHatasi
// (`izin_yok()` when the file could not be written, typically because it is
// open in the spreadsheet program).
void disa_aktar(const QString& yol, const QString& sayfa_adi, const QStringList& basliklar,
                const QList<QVariantList>& satirlar, const QList<int>& para_sutunlari = {});

}  // namespace excel
