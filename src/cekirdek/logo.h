#pragma once
// The company logo as it is stored: decoded from the chosen or imported file, fitted into
// EN_BUYUK × EN_BUYUK pixels (aspect kept) and re-encoded as PNG, never the file's bytes.
#include <QByteArray>
#include <QString>

namespace logo {

inline constexpr int EN_BUYUK = 800;                    // pixels, each way
inline constexpr qint64 DOSYA_SINIR = 8 * 1024 * 1024;  // largest file read
inline constexpr int KENAR_SINIR = 20000;               // larger images are not decoded

enum class Durum { Tamam, Yok, Buyuk, ResimDegil };

struct Logo {
    Durum durum = Durum::Yok;
    QByteArray png;  // only with Tamam
};

// Reads the image file at `yol` (decided by its content, whatever its name says).
Logo dosyadan(const QString& yol);

}  // namespace logo
