// Drawn line icons: one stroke of uniform width on a 24 × 24 grid, no fills.
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>
#include <QtMath>
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "arayuz/tema/tema.h"

namespace tema {

namespace {

// Draws icon `ad` with painter `p` at `s` device pixels per grid unit.
void _yol_ciz(QPainter& p, const QString& ad, double s) {
    // Open polyline through (x1, y1), (x2, y2), ...
    auto cizgi = [&](std::initializer_list<double> k) {
        // The first pair is read without a check, so the list needs at least one point. The loop
        // takes whole pairs only; a leftover single number is ignored.
        auto it = k.begin();
        QPainterPath yol;
        yol.moveTo(it[0] * s, it[1] * s);
        for (std::size_t i = 2; i + 1 < k.size(); i += 2) yol.lineTo(it[i] * s, it[i + 1] * s);
        p.drawPath(yol);
    };
    // The corner radius is in grid units like the sides; AbsoluteSize keeps Qt from reading it as
    // a percentage.
    auto dikdortgen = [&](double x, double y, double w, double h, double r) {
        p.drawRoundedRect(QRectF(x * s, y * s, w * s, h * s), r * s, r * s, Qt::AbsoluteSize);
    };
    // A circle smaller than the pen's half width is meant as a solid dot; Qt's
    // stroker would leave a hole in it, so the area the pen covers is filled.
    auto daire = [&](double x, double y, double r) {
        // The pen is about 2.04 grid units wide. At 20 pixels and ratio 2, `s` is 1.67 and `yari`
        // 1.7: a radius of 0.4 gives 0.67 and becomes a dot of radius 2.37, while a radius of 2
        // gives 3.33 and stays a ring.
        const double yari = p.pen().widthF() / 2;
        if (r * s >= yari) {
            p.drawEllipse(QPointF(x * s, y * s), r * s, r * s);
            return;
        }
        // Later strokes of the same icon need the outline pen and brush back, hence the save and
        // restore.
        p.save();
        p.setBrush(p.pen().color());
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(x * s, y * s), r * s + yari, r * s + yari);
        p.restore();
    };
    // Arc in a rectangle; angles in sixteenths of a degree.
    auto yay = [&](double x, double y, double w, double h, int bas, int acik) {
        // Qt counts from three o'clock, counter-clockwise for a positive span; 2880 is half a
        // turn.
        p.drawArc(QRectF(x * s, y * s, w * s, h * s), bas, acik);
    };
    auto sayfa = [&] {
        cizgi({6, 2.5, 14.5, 2.5, 19, 7, 19, 21.5, 6, 21.5, 6, 2.5});
        cizgi({14.5, 2.5, 14.5, 7, 19, 7});
    };
    auto tepsi = [&] { cizgi({4, 15, 4, 20, 20, 20, 20, 15}); };
    const auto is = [&](const char* n) { return ad == QLatin1String(n); };

    if (is("pano")) {
        dikdortgen(3, 3, 7, 9, 1.5);
        dikdortgen(14, 3, 7, 5, 1.5);
        dikdortgen(14, 12, 7, 9, 1.5);
        dikdortgen(3, 16, 7, 5, 1.5);
    } else if (is("cari")) {
        daire(9, 8, 3.5);
        cizgi({3, 20, 3, 18.5});
        // Upper half of the ellipse, from (15, 18.5) over the top to (3, 18.5), where the short
        // line ends.
        yay(3, 13, 12, 11, 0, 2880);
        daire(17, 9, 2.5);
        // Stops after 120 degrees, near (16, 14.5), and so stays clear of the larger arc, whose
        // right end is at x = 15.
        yay(14, 14, 8, 8, 0, 1920);
    } else if (is("fatura")) {
        sayfa();
        cizgi({9, 12, 16, 12});
        cizgi({9, 16, 16, 16});
        cizgi({9, 8, 11, 8});
    } else if (is("tahsilat")) {
        dikdortgen(2.5, 6, 19, 13, 2);
        cizgi({2.5, 10, 21.5, 10});
        cizgi({6, 15, 9, 15});
        cizgi({16, 1.5, 16, 7});
        cizgi({13.5, 4.5, 16, 7, 18.5, 4.5});
    } else if (is("kasa")) {
        cizgi({3, 21, 21, 21});
        cizgi({3, 9, 12, 3, 21, 9, 3, 9});
        cizgi({6, 11, 6, 18});
        cizgi({10, 11, 10, 18});
        cizgi({14, 11, 14, 18});
        cizgi({18, 11, 18, 18});
    } else if (is("urun")) {
        cizgi({12, 2.5, 20.5, 7, 20.5, 17, 12, 21.5, 3.5, 17, 3.5, 7, 12, 2.5});
        cizgi({3.5, 7, 12, 11.5, 20.5, 7});
        cizgi({12, 11.5, 12, 21.5});
    } else if (is("rapor")) {
        cizgi({3, 3, 3, 21, 21, 21});
        dikdortgen(6.5, 12, 3, 6, 0.8);
        dikdortgen(11.5, 7, 3, 11, 0.8);
        dikdortgen(16.5, 10, 3, 8, 0.8);
    } else if (is("ayar")) {
        daire(12, 12, 3);
        for (int i = 0; i < 8; ++i) {
            // Eight spokes 45 degrees apart, from radius 6 to 9; i = 1 runs from about (16.2,
            // 16.2) to (18.4, 18.4).
            const double a = i * std::numbers::pi / 4;
            cizgi({12 + 6 * std::cos(a), 12 + 6 * std::sin(a), 12 + 9 * std::cos(a),
                   12 + 9 * std::sin(a)});
        }
        // The spokes start at radius 6, just inside this ring, so they join it without a gap.
        daire(12, 12, 6.3);
    } else if (is("arama")) {
        daire(10.5, 10.5, 6.5);
        cizgi({15.5, 15.5, 21, 21});
    } else if (is("arti")) {
        cizgi({12, 5, 12, 19});
        cizgi({5, 12, 19, 12});
    } else if (is("geri")) {
        cizgi({19, 12, 5, 12});
        cizgi({11, 6, 5, 12, 11, 18});
    } else if (is("pdf")) {
        sayfa();
        cizgi({12, 10, 12, 17});
        cizgi({9, 14, 12, 17, 15, 14});
    } else if (is("excel")) {
        dikdortgen(3.5, 3.5, 17, 17, 2);
        cizgi({3.5, 9, 20.5, 9});
        cizgi({3.5, 15, 20.5, 15});
        cizgi({10, 3.5, 10, 20.5});
    } else if (is("yazdir")) {
        cizgi({6, 9, 6, 3, 18, 3, 18, 9});
        dikdortgen(3, 9, 18, 8, 2);
        dikdortgen(6, 14, 12, 7, 1);
    } else if (is("sil")) {
        cizgi({4, 6, 20, 6});
        cizgi({9, 6, 9, 3.5, 15, 3.5, 15, 6});
        cizgi({6, 6, 7, 21, 17, 21, 18, 6});
        cizgi({10, 10, 10, 17});
        cizgi({14, 10, 14, 17});
    } else if (is("duzenle")) {
        cizgi({16, 4, 20, 8, 9, 19, 4, 20, 5, 15, 16, 4});
    } else if (is("yedek")) {
        cizgi({5, 3, 16, 3, 21, 8, 21, 21, 3, 21, 3, 3, 5, 3});
        dikdortgen(7, 13, 10, 8, 0.5);
        cizgi({8, 3, 8, 8, 15, 8, 15, 3});
    } else if (is("menu")) {
        cizgi({4, 6, 20, 6});
        cizgi({4, 12, 20, 12});
        cizgi({4, 18, 20, 18});
    } else if (is("yukle")) {
        cizgi({12, 15, 12, 3});
        cizgi({7, 8, 12, 3, 17, 8});
        tepsi();
    } else if (is("indir")) {
        cizgi({12, 3, 12, 15});
        cizgi({7, 10, 12, 15, 17, 10});
        tepsi();
    } else if (is("kopya")) {
        dikdortgen(8, 8, 13, 13, 2);
        // The back sheet is left open between (5, 16) and (16, 5), where the front one would hide
        // it.
        cizgi({5, 16, 3, 16, 3, 3, 16, 3, 16, 5});
    } else if (is("iptal")) {
        daire(12, 12, 9);
        // The diagonal meets the ring at 12 ± 9 × 0.707, about 5.6 and 18.4, so the slash ends on
        // it.
        cizgi({5.6, 5.6, 18.4, 18.4});
    } else if (is("tamam")) {
        cizgi({4, 12.5, 9.5, 18, 20, 6});
    } else if (is("kapat")) {
        cizgi({6, 6, 18, 18});
        cizgi({18, 6, 6, 18});
    } else if (is("takvim")) {
        dikdortgen(3, 5, 18, 16, 2);
        cizgi({3, 10, 21, 10});
        cizgi({8, 3, 8, 7});
        cizgi({16, 3, 16, 7});
    } else if (is("yardim")) {
        daire(12, 12, 9);
        // Starts at the left, (9, 9.5), and turns 270 degrees clockwise because the span is
        // negative, ending at (12, 12.5), where the stem begins.
        yay(9, 6.5, 6, 6, 2880, -4320);
        cizgi({12, 12.5, 12, 14.5});
        daire(12, 17.5, 0.4);
    } else if (is("cikis")) {
        cizgi({9, 21, 4, 21, 4, 3, 9, 3});
        cizgi({16, 17, 21, 12, 16, 7});
        cizgi({21, 12, 9, 12});
    } else if (is("evrak")) {
        dikdortgen(2.5, 6, 19, 12, 2);
        cizgi({6, 10, 12, 10});
        cizgi({6, 14, 10, 14});
        daire(17, 12, 2);
    } else if (is("uyari")) {
        cizgi({12, 3, 22, 20, 2, 20, 12, 3});
        cizgi({12, 9, 12, 14});
        daire(12, 17, 0.4);
    } else if (is("hata")) {
        daire(12, 12, 9);
        cizgi({8.8, 8.8, 15.2, 15.2});
        cizgi({15.2, 8.8, 8.8, 15.2});
    } else if (is("bilgi")) {
        daire(12, 12, 9);
        cizgi({12, 11, 12, 17});
        daire(12, 7.5, 0.4);
    } else {
        // An unknown or empty name still gives a visible mark, not a blank image.
        daire(12, 12, 8);
    }
}

}  // namespace

QPixmap ikon_resmi(const QString& ad, const QString& renk, int boyut, qreal oran,
                   const QString& zemin) {
    // Rounded up to whole pixels: 15 at ratio 1.25 is 18.75 and gives a side of 19.
    const int kenar = qCeil(boyut * oran);
    QPixmap pm(kenar, kenar);
    // A new pixmap's content is undefined until it is filled.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The width grows with the icon: 1.7 logical pixels at size 20, which is 3.4 device pixels at
    // ratio 2.
    p.setPen(
        QPen(QColor(renk), 1.7 * boyut * oran / 20, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // With a brush set, open polylines are filled too, as if their ends were joined, and later
    // shapes cover earlier ones.
    if (zemin.isEmpty())
        p.setBrush(Qt::NoBrush);
    else
        p.setBrush(QColor(zemin));
    _yol_ciz(p, ad, kenar / 24.0);
    p.end();
    // Set only after painting: `_yol_ciz` works in device pixels, and a painter opened on a pixmap
    // with a ratio would scale them again.
    pm.setDevicePixelRatio(oran);
    return pm;
}

QIcon ikon(const QString& ad, const QString& renk, int boyut) {
    // The ratio is fixed at 2, so size 20 yields a 40 pixel image.
    return QIcon(ikon_resmi(ad, renk, boyut, 2));
}

}  // namespace tema
