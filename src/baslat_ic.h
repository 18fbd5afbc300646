#pragma once
// Start-up's internal helpers, shared by its own file, main and the tests.
#include <QString>
#include <QStringList>
#include <QVariant>

#include "baslat.h"

namespace baslat {

// The user's message when a start hands over to a running copy.
QString _devir_mesaji(bool dosya_var);
// Sets up a private runtime folder when XDG_RUNTIME_DIR is missing (POSIX other than
// macOS), so Qt finds one without a warning.
void _calisma_klasoru();
// The first argument that names an existing ".kovd" file (any letter case).
QString _veri_dosyasi(const QStringList& argumanlar);
// Arguments that name existing files, in order.
QStringList _mevcut_dosyalar(const QStringList& argumanlar);
// Recent files for the start screen: the command-line data file first, then the
// stored ones that still exist.
QStringList _son_dosyalar(const QString& komut_dosyasi, const QVariant& kayitli);
// The first existing ".kovd" among handed-over paths that is not the open file.
QString _acilacak(const QStringList& dosyalar, const QString& acik_yol);

}  // namespace baslat
