// Logos and the application icon: optional files in kaynak/simge, drawn fallbacks.
#include "cekirdek/yollar.h"
#include <QCoreApplication>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "arayuz/tema/ic.h"
#include "arayuz/tema/tema.h"

namespace tema {

namespace {

// Device pixel ratio of every image made here, whatever the screen's own.
constexpr int ORAN = 2;

// Path of an image in the resource folder's "simge".
QString simge_yolu(const QString& ad) { return yollar::kaynak("simge", ad); }

QPixmap cizili_logo(int boyut) {
    const int kenar = ORAN * boyut;
    QPixmap pm(kenar, kenar);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QLinearGradient gecis(0, 0, kenar, kenar);
    gecis.setColorAt(0, QColor(0x60, 0xA5, 0xFA));
    gecis.setColorAt(1, QColor(0xA7, 0x8B, 0xFA));
    p.setBrush(gecis);
    p.drawRoundedRect(QRectF(0, 0, kenar, kenar), 20, 20);

    const double s = kenar / 24.0;
    p.setPen(QPen(Qt::white, 4.2 * boyut / 36, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    auto cizgi = [&](std::initializer_list<QPointF> noktalar) {
        QPainterPath yol;
        auto it = noktalar.begin();
        yol.moveTo(*it * s);
        for (++it; it != noktalar.end(); ++it) yol.lineTo(*it * s);
        p.drawPath(yol);
    };
    cizgi({{7, 6.5}, {17, 6.5}});
    cizgi({{7, 11}, {13, 11}});
    cizgi({{7, 15}, {13, 15}});
    // The brush still holds the tile's gradient, so the tick's inside does not show.
    cizgi({{14, 16}, {16, 18}, {19.5, 13}});
    p.end();
    pm.setDevicePixelRatio(ORAN);
    return pm;
}

}  // namespace

std::optional<QPixmap> _resim(const QString& ad, int gen, int yuk) {
    const QString yol = simge_yolu(ad);
    if (!QFileInfo(yol).isFile()) return std::nullopt;
    QPixmap pm(yol);
    if (pm.isNull()) return std::nullopt;
    if (yuk)
        pm = pm.scaled(ORAN * gen, ORAN * yuk, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    else
        pm = pm.scaledToWidth(ORAN * gen, Qt::SmoothTransformation);
    pm.setDevicePixelRatio(ORAN);
    return pm;
}

QPixmap logo_pixmap(int boyut) {
    if (auto r = _resim(QStringLiteral("logo_simge.png"), boyut, boyut)) return *r;
    return cizili_logo(boyut);
}

QPixmap logo_tam_pixmap(int genislik) {
    if (auto r = _resim(QStringLiteral("logo_tam.png"), genislik)) return *r;
    return logo_pixmap(48);
}

QIcon uygulama_ikonu() {
    const QString yol = simge_yolu(QStringLiteral("tarvelo_cari.ico"));
    if (QFileInfo(yol).isFile()) return QIcon(yol);
    return ikon(QStringLiteral("fatura"), QString::fromLatin1(VURGU), 32);
}

}  // namespace tema
