/*
 * Turns an image file into PNG bytes within the size limits, or a status saying why not. The cheap
 * tests come first: existence, file size, then the pixel size where the header gives it, so an
 * oversized picture is refused before it is decoded. Only Tamam carries data.
 */
#include "cekirdek/logo.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace logo {

Logo dosyadan(const QString& yol) {
    const QFileInfo fi(yol);
    if (yol.isEmpty() || !fi.isFile()) return {Durum::Yok, {}};
    if (fi.size() > DOSYA_SINIR) return {Durum::Buyuk, {}};
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) return {Durum::Yok, {}};
    // One byte past the limit is requested, so a file that grew after the size test is still
    // noticed.
    const QByteArray ham = f.read(DOSYA_SINIR + 1);
    if (ham.size() > DOSYA_SINIR) return {Durum::Buyuk, {}};
    QBuffer tampon;
    tampon.setData(ham);
    QImageReader okuyucu(&tampon);
    okuyucu.setDecideFormatFromContent(true);
    okuyucu.setAllocationLimit(256);  // MB: a decompression bomb is refused
    const QSize boyut = okuyucu.size();
    if (boyut.isValid() && (boyut.width() > KENAR_SINIR || boyut.height() > KENAR_SINIR))
        return {Durum::Buyuk, {}};
    QImage resim = okuyucu.read();
    if (resim.isNull()) return {Durum::ResimDegil, {}};
    if (resim.width() > EN_BUYUK || resim.height() > EN_BUYUK)
        resim = resim.scaled(EN_BUYUK, EN_BUYUK, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer cikis(&png);
    cikis.open(QIODevice::WriteOnly);
    if (!resim.save(&cikis, "PNG") || png.isEmpty()) return {Durum::ResimDegil, {}};
    return {Durum::Tamam, png};
}

}  // namespace logo
