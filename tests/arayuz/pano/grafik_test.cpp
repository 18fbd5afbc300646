// The dashboard's chart: axis top and labels from their table of examples, month
// names, and the bars, grid and legend of a grabbed chart.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <QPixmap>

#include "arayuz/pano/pano.h"
#include "arayuz/tema/tema.h"
#include "yardim/uygulama.h"

using pano::Grafik;

TEST(Grafik, AxisTopFromTheLargestValue) {
    const QList<std::pair<double, double>> ornekler{{0, 4},
                                                    {0.4, 4},
                                                    {1, 4},
                                                    {9, 20},
                                                    {90, 100},
                                                    {999.99, 1000},
                                                    {1000, 1000},
                                                    {1001, 2000},
                                                    {2100, 4000},
                                                    {5000.5, 8000},
                                                    {7600, 8000},
                                                    {8000, 8000},
                                                    {9000, 10000},
                                                    {2345678.9, 4000000},
                                                    {12000000, 20000000},
                                                    {-300, 4}};
    for (const auto& [en, ust] : ornekler) EXPECT_EQ(Grafik::eksen_ust(en), ust) << en;
}

TEST(Grafik, LabelsOfTheFiveLevels) {
    struct Durum {
        double en;
        QStringList etiketler;  // baseline first
    };
    const QList<Durum> durumlar{
        {0, {"0", "1", "2", "3", "4"}},
        {9, {"0", "5", "10", "15", "20"}},
        {90, {"0", "25", "50", "75", "100"}},
        {1000, {"0", "250", "500", "750", "1 B"}},
        {1001, {"0", "500", "1 B", "1,5 B", "2 B"}},
        {7600, {"0", "2 B", "4 B", "6 B", "8 B"}},
        {9000, {"0", "2,5 B", "5 B", "7,5 B", "10 B"}},
        {1000000, {"0", "250 B", "500 B", "750 B", "1 Mn"}},
        {2345678.9, {"0", "1 Mn", "2 Mn", "3 Mn", "4 Mn"}},
        {9000000, {"0", "2,5 Mn", "5 Mn", "7,5 Mn", "10 Mn"}},
        {12000000, {"0", "5 Mn", "10 Mn", "15 Mn", "20 Mn"}},
    };
    for (const Durum& d : durumlar) {
        const double ust = Grafik::eksen_ust(d.en);
        QStringList l;
        for (int i = 0; i <= Grafik::ADIM; ++i) l << Grafik::etiket(ust / Grafik::ADIM * i);
        EXPECT_EQ(l, d.etiketler) << d.en;
    }
    // Ties go to the even digit.
    EXPECT_EQ(Grafik::etiket(1125), QStringLiteral("1,12 B"));
    EXPECT_EQ(Grafik::etiket(1375), QStringLiteral("1,38 B"));
    EXPECT_EQ(Grafik::etiket(2500), QStringLiteral("2,5 B"));
    EXPECT_EQ(Grafik::etiket(0.5), QStringLiteral("0,5"));
    EXPECT_EQ(Grafik::etiket(10000000), QStringLiteral("10 Mn"));
}

// Every grid line's label reads back as the value the line stands at, and the axis is
// never more than two and a half times the largest value.
TEST(Grafik, EachLabelIsItsLinesValue) {
    const auto oku = [](QString e) {
        double carpan = 1;
        if (e.endsWith(QStringLiteral(" Mn"))) carpan = 1000000;
        if (e.endsWith(QStringLiteral(" B"))) carpan = 1000;
        e = e.section(u' ', 0, 0).replace(u',', u'.');
        bool tamam = false;
        const double x = e.toDouble(&tamam);
        return tamam ? x * carpan : -1;
    };
    for (double en = 1; en < 5e8; en *= 1.37) {
        const double ust = Grafik::eksen_ust(en);
        EXPECT_GE(ust, en);
        EXPECT_LE(ust, 2.5 * std::max(en, 8.0)) << en;
        for (int i = 0; i <= Grafik::ADIM; ++i) {
            const double deger = ust / Grafik::ADIM * i;
            EXPECT_DOUBLE_EQ(oku(Grafik::etiket(deger)), deger)
                << en << ": " << Grafik::etiket(deger).toStdString();
        }
    }
}

TEST(Grafik, MonthNamesFromTheKey) {
    EXPECT_EQ(Grafik::ay_adi("2025-01"), QStringLiteral("Oca"));
    EXPECT_EQ(Grafik::ay_adi("1999-12"), QStringLiteral("Ara"));
    EXPECT_EQ(Grafik::ay_adi("2025-08"), QStringLiteral("Ağu"));
    EXPECT_EQ(Grafik::ay_adi("2025-13"), QString());
    EXPECT_EQ(Grafik::ay_adi(""), QString());
    EXPECT_EQ(pano::AYLAR.size(), 12);
}

namespace {

QImage ciz(Grafik& g, int w, int h) {
    g.resize(w, h);
    return g.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

bool yakin(QColor a, QColor b) {
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 &&
           std::abs(a.blue() - b.blue()) < 8;
}

// Whether some pixel of the rectangle has the colour.
bool renkli(const QImage& im, QRect r, QColor c) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (yakin(im.pixelColor(x, y), c)) return true;
    return false;
}

}  // namespace

TEST(Grafik, GrabbedChartShowsBarsGridLabelsAndLegend) {
    yardim::uygulama();
    Grafik g;
    EXPECT_EQ(g.minimumHeight(), 220);
    const QColor satis(tema::VURGU), tahsilat("#22A06B"), cizgi(tema::CIZGI), yazi(tema::SOLUK);

    // Nothing at all without points.
    const QImage bos = ciz(g, 400, 220);
    const QColor zemin = bos.pixelColor(0, 0);
    for (int y = 0; y < bos.height(); ++y)
        for (int x = 0; x < bos.width(); ++x)
            ASSERT_EQ(bos.pixelColor(x, y), zemin) << x << "," << y;

    // One month: the slot spans the plot area (left 56, right 387, bottom 189, height
    // 174), the bars are 22 wide, 4 apart around x 222.
    g.ayarla({{"2025-03", 1000, 500}});
    const QImage im = ciz(g, 400, 220);
    EXPECT_TRUE(yakin(im.pixelColor(209, 100), satis));
    EXPECT_TRUE(yakin(im.pixelColor(209, 30), satis));  // full height: the axis top is 1000
    EXPECT_TRUE(yakin(im.pixelColor(235, 150), tahsilat));
    EXPECT_TRUE(yakin(im.pixelColor(235, 120), tahsilat));
    EXPECT_EQ(im.pixelColor(235, 80), zemin);   // above the half-height bar
    EXPECT_EQ(im.pixelColor(222, 150), zemin);  // the gap between the bars
    // Grid lines at 189, 145, 102, 58 and 15 across the plot area, under the bars.
    for (int y : {189, 145, 102, 58, 15}) {
        EXPECT_TRUE(yakin(im.pixelColor(100, y), cizgi)) << y;
        EXPECT_TRUE(yakin(im.pixelColor(380, y), cizgi)) << y;
    }
    EXPECT_EQ(im.pixelColor(100, 120), zemin);
    // Value labels end left of x 50, the month under the bars, the legend at the top right.
    EXPECT_TRUE(renkli(im, QRect(20, 181, 31, 16), yazi));
    EXPECT_FALSE(renkli(im, QRect(51, 0, 4, 200), yazi));
    EXPECT_TRUE(renkli(im, QRect(200, 195, 44, 18), yazi));
    EXPECT_TRUE(yakin(im.pixelColor(242, 7), satis));     // square at x 237
    EXPECT_TRUE(yakin(im.pixelColor(322, 7), tahsilat));  // square at x 317
    EXPECT_TRUE(renkli(im, QRect(251, 0, 60, 14), yazi));

    // A negative month hangs below the baseline; it does not lift the axis.
    g.ayarla({{"2025-02", -500, 0}, {"2025-03", 0, 0}});
    const QImage neg = ciz(g, 400, 220);
    // Slot width 166: the first pair sits around x 139; the bar reaches 189 + 87.
    EXPECT_TRUE(yakin(neg.pixelColor(128, 200), satis));
    EXPECT_EQ(neg.pixelColor(128, 150), zemin);
}
