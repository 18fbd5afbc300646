#pragma once
// Helpers shared by the kit's own files only.
#include <QStringView>
#include <QVariant>
#include <QVarLengthArray>

namespace ortak::ic {

using Yazi = QVarLengthArray<char16_t, 64>;

// Appends "1.234,56" of whole kuruş `k` (as `para::bicim(para::tutar(k))` writes it), then `ek`.
void kurus_yaz(Yazi& s, qint64 k, QStringView ek);

}  // namespace ortak::ic

namespace ortak {

// No value, or the empty text: what the display texts show as nothing.
bool _yok_ya_da_bos(const QVariant& v);

}  // namespace ortak
