// The dashboard's six-month chart of sales and collections.
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <array>
#include <charconv>
#include <cmath>

#include "arayuz/pano/pano.h"
#include "arayuz/tema/tema.h"

namespace T = tema;

namespace pano {

// Indexed by month number minus one: `ay_adi` takes `AYLAR[m - 1]`, so the twelve entries must
// stay in calendar order.
const QStringList AYLAR = {QStringLiteral("Oca"), QStringLiteral("Şub"), QStringLiteral("Mar"),
                           QStringLiteral("Nis"), QStringLiteral("May"), QStringLiteral("Haz"),
                           QStringLiteral("Tem"), QStringLiteral("Ağu"), QStringLiteral("Eyl"),
                           QStringLiteral("Eki"), QStringLiteral("Kas"), QStringLiteral("Ara")};

namespace {

const char* const TAHSILAT_RENK = "#22A06B";

// `x` with `basamak` decimals, rounded from its exact binary value, ties to even.
QString _sabit(double x, int basamak) {
    std::array<char, 64> b{};
    // `to_chars` reports an error instead of writing past the 64 characters, and the fallback
    // below then formats the number. It writes no closing zero, so the length comes from the
    // returned end pointer.
    const auto [son, hata] =
        std::to_chars(b.data(), b.data() + b.size(), x, std::chars_format::fixed, basamak);
    if (hata != std::errc()) return QString::number(x, 'f', basamak);
    return QString::fromLatin1(b.data(), int(son - b.data()));
}

}  // namespace

Grafik::Grafik(QWidget* ust) : QWidget(ust) { setMinimumHeight(220); }

// Keeps the points and asks for a repaint. The scale is not stored: `paintEvent` works it out from
// `veri` on each paint.
void Grafik::ayarla(const QList<Nokta>& yeni) {
    veri = yeni;
    update();
}

double Grafik::eksen_ust(double en) {
    en = std::max(en, 1.0);
    // NaN passes the `max` above, and no comparison in the loop would ever be true for it, so the
    // search would not end.
    if (!std::isfinite(en)) return en;
    // Four equal steps, each a round amount, so every grid line is labelled with its own
    // value; 2.5 times a power of ten only from 25 up, where its lines stay whole.
    for (double us = 1;; us *= 10)
        for (double k : {1.0, 2.0, 2.5, 5.0}) {
            if (k == 2.5 && us < 10) continue;
            if (ADIM * k * us >= en) return ADIM * k * us;
        }
}

// Short axis label with a decimal comma: 2500000 becomes "2,5 Mn", 1250 becomes "1,25 B" and 200
// becomes "200".
QString Grafik::etiket(double deger) {
    const auto kisa = [](double x, const QString& birim) {
        QString m = _sabit(x, 2);
        while (m.endsWith(u'0') && m.contains(u'.')) m.chop(1);
        // The loop stops at the point, so "200.00" has become "200." here and keeps the zeros of
        // its whole part.
        if (m.endsWith(u'.')) m.chop(1);
        m.replace(u'.', u',');
        return birim.isEmpty() ? m : m + u' ' + birim;
    };
    if (deger >= 1000000) return kisa(deger / 1000000, QStringLiteral("Mn"));
    if (deger >= 1000) return kisa(deger / 1000, QStringLiteral("B"));
    return kisa(deger, {});
}

// The month is read from the sixth and seventh characters: "2025-03" gives 3 and so "Mar". Text
// without a number from 1 to 12 there gives the empty text.
QString Grafik::ay_adi(const QString& ay) {
    bool tamam = false;
    const int m = ay.mid(5, 2).toInt(&tamam);
    if (!tamam || m < 1 || m > 12) return {};
    return AYLAR[m - 1];
}

void Grafik::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The margins hold what is drawn around the bars: amounts on the left, the legend above, month
    // names below.
    const QRect alan = rect().adjusted(56, 16, -12, -30);
    if (veri.isEmpty()) return;
    const double sol = alan.left(), sag = alan.right(), alt = alan.bottom();
    const double gen = alan.width(), yuk = alan.height();

    // Months not in the file take no part in the scale. Negative values do not widen it either,
    // since the axis starts at zero.
    double en = 1;
    for (const Nokta& n : veri)
        if (n.dosyada) en = std::max({en, n.satis, n.tahsilat});
    const double ust = eksen_ust(en);

    const QFont yazi(QString::fromLatin1(T::FONT_AILE), 8);
    p.setFont(yazi);
    for (int i = 0; i <= ADIM; ++i) {
        const double y = alt - yuk * i / ADIM;
        p.setPen(QPen(QColor(T::CIZGI), 1));
        p.drawLine(QPointF(sol, int(y)), QPointF(sag, int(y)));
        p.setPen(QColor(T::SOLUK));
        p.drawText(QRectF(0, y - 8, 50, 16), Qt::AlignRight | Qt::AlignVCenter,
                   etiket(ust / ADIM * i));
    }

    const double gw = gen / double(veri.size());
    // A bar takes at most 30% of its month's width. At `gw` = 50 it is 15 wide, so the pair with
    // its gap of 4 takes 34.
    const double cw = std::min(22.0, gw * 0.3);
    // Index 0 is sales and 1 collections, here as in `degerler` and `adlar`; the three must keep
    // the same order.
    const std::array<QColor, 2> renkler{QColor(T::VURGU), QColor(TAHSILAT_RENK)};
    for (int i = 0; i < veri.size(); ++i) {
        const Nokta& n = veri[i];
        const double x0 = sol + gw * i + gw / 2;
        const std::array<double, 2> degerler{n.satis, n.tahsilat};
        // A month that is not in the file gets no bars, but its name is still written below.
        for (int j = 0; j < 2 && n.dosyada; ++j) {
            const double h = yuk * degerler[j] / ust;
            const double x = x0 - cw - 2 + j * (cw + 4);
            p.setPen(Qt::NoPen);
            p.setBrush(renkler[j]);
            // A negative value hangs below the baseline.
            p.drawRoundedRect(QRectF(x, alt - h, cw, h).normalized(), 3, 3);
        }
        p.setPen(QColor(T::SOLUK));
        p.drawText(QRectF(x0 - gw / 2, alt + 6, gw, 18), Qt::AlignCenter, ay_adi(n.ay));
    }

    const std::array<QString, 2> adlar{QStringLiteral("Satış"), QStringLiteral("Tahsilat")};
    for (int j = 0; j < 2; ++j) {
        const double x = sag - 150 + j * 80;
        p.setBrush(renkler[j]);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(x, 2, 10, 10), 2, 2);
        p.setPen(QColor(T::SOLUK));
        p.drawText(QRectF(x + 14, -2, 70, 18), Qt::AlignLeft | Qt::AlignVCenter, adlar[j]);
    }
}

}  // namespace pano
