#pragma once
// Helpers shared by the theme's own files and the tests only.
#include <QPixmap>
#include <QString>
#include <optional>

namespace tema {

// Writes the arrow/tick image `yon` ("asagi", "yukari", "onay") as PNG into this
// run's private folder and returns its path with forward slashes.
QString _ok_resmi(const QString& yon);
// Image `ad` of kaynak/simge scaled to `gen` (× `yuk`) logical pixels, ratio 2.
std::optional<QPixmap> _resim(const QString& ad, int gen, int yuk = 0);

}  // namespace tema
