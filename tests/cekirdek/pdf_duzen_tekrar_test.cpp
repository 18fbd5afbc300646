// Paragraphs repeated across a document (the same text in other widths and alignments), and
// drawing a document on another device.
#include <QFile>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QMap>
#include <QPicture>
#include <QRegularExpression>
#include <algorithm>

#include "cekirdek/pdf_duzen.h"
#include "cekirdek/yollar.h"
#include "yardim/pdf_ortam.h"
#include "yardim/yardim.h"

namespace {

// The initializer registers the environment before main runs the tests. GoogleTest owns the object
// from then on, so it must not be deleted here.
const auto* ortam = ::testing::AddGlobalTestEnvironment(new yardim::PdfOrtam);

// Size 9 with a line height of 11; the vertical offsets checked below rest on that 11.
pdf::Stil stil(pdf::Hiza h = pdf::Hiza::Sol) { return pdf::Stil{"n", "DejaVu", 9, 11, Qt::black, h}; }

struct Kelime {
    QString metin;
    double x0, x1, y;
};

// Words of a PDF with their boxes, as pdftotext reads them.
QList<Kelime> kelimeler(const QString& yol) {
    const QString html = yardim::calistir("pdftotext", {"-bbox", yol, "-"});
    // The groups are xMin, yMin, xMax and the text; yMax is matched but not captured. The text
    // stays as the HTML has it, so an ampersand in a word would come back as an entity.
    static const QRegularExpression re(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
    QList<Kelime> out;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // Group 3 goes before group 2 because Kelime holds both x values before y.
        out << Kelime{m.captured(4), m.captured(1).toDouble(), m.captured(3).toDouble(),
                      m.captured(2).toDouble()};
    }
    return out;
}

QList<Kelime> bul(const QList<Kelime>& k, const QString& metin) {
    QList<Kelime> out;
    for (const Kelime& w : k)
        if (w.metin == metin) out << w;
    return out;
}

}  // namespace

// The same text in cells of other widths and alignments is laid out for each: it wraps
// in the narrow cell only and stands at the side its alignment says.
TEST(PdfDuzenTekrar, SameTextFollowsEachCellsWidthAndAlignment) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("tekrar.pdf");
    const QString metin = QStringLiteral("alfa beta gama delta");
    const double dar = pdf::mm(18), genis = pdf::mm(70);
    QList<QList<pdf::Bloklar>> satirlar;
    for (int i = 0; i < 3; ++i)
        satirlar << QList<pdf::Bloklar>{{pdf::paragraf(metin, stil())},
                                        {pdf::paragraf(metin, stil())},
                                        {pdf::paragraf(metin, stil(pdf::Hiza::Sag))}};
    auto t = pdf::tablo(satirlar, {dar, genis, genis});
    // With no padding at the sides, text starts exactly at the column edge. Top alignment puts the
    // first lines of a row's three cells at one height, which the grouping by y below needs.
    t->sola().dolgu({}, 0, 0, 2, 2).dikey({}, pdf::Dikey::Ust);
    pdf::Belge b;
    pdf::yaz(b, {t}, yol);

    const QList<Kelime> k = kelimeler(yol);
    const QList<Kelime> alfa = bul(k, "alfa"), delta = bul(k, "delta");
    ASSERT_EQ(alfa.size(), 9);
    ASSERT_EQ(delta.size(), 9);
    const double sol = b.sol + b.ic_bosluk;
    QMap<int, QList<Kelime>> satir;  // the words "alfa" by line
    // Rounding y gives the three "alfa" of one row the same key, so nine words fall into three
    // groups of three.
    for (const Kelime& w : alfa) satir[qRound(w.y)] << w;
    ASSERT_EQ(satir.size(), 3);
    for (auto it = satir.begin(); it != satir.end(); ++it) {
        QList<Kelime> a = it.value();
        std::sort(a.begin(), a.end(), [](const Kelime& x, const Kelime& y) { return x.x0 < y.x0; });
        ASSERT_EQ(a.size(), 3);
        EXPECT_NEAR(a[0].x0, sol, 1);
        EXPECT_NEAR(a[1].x0, sol + dar, 1);
        EXPECT_GT(a[2].x0, sol + dar + genis + 1) << "right-aligned text starts inside its cell";
        int dar_delta = 0, genis_delta = 0, sag_delta = 0;
        for (const Kelime& d : delta) {
            // Skips the deltas of other rows. A delta wrapped to the second or third line lies 11
            // or 22 below its "alfa", inside the limit of 30.
            if (d.y < a[0].y - 0.5 || d.y > a[0].y + 30) continue;
            if (d.x0 < sol + dar) {
                EXPECT_GT(d.y, a[0].y + 5) << "the narrow cell wraps";
                ++dar_delta;
            } else if (d.x0 < sol + dar + genis) {
                EXPECT_NEAR(d.y, a[0].y, 0.5) << "the wide cell keeps one line";
                ++genis_delta;
            } else {
                EXPECT_NEAR(d.y, a[0].y, 0.5);
                // The right edge is checked through x1, since x0 would depend on the width of the
                // text.
                EXPECT_NEAR(d.x1, sol + dar + 2 * genis, 1.5) << "right-aligned text ends at the right";
                ++sag_delta;
            }
        }
        // Without these counts a missing "delta" would pass unnoticed, as the checks in the loop
        // would not run for it.
        EXPECT_EQ(dar_delta, 1);
        EXPECT_EQ(genis_delta, 1);
        EXPECT_EQ(sag_delta, 1);
    }
}

// While a device is set, the document is drawn on it page by page and no file is written.
TEST(PdfDuzenTekrar, DocumentDrawnOnAnotherDeviceWritesNoFile) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("aygit.pdf");
    pdf::Bloklar h;
    // 150 lines of 11 need 1650 points, about twice the height of an A4 sheet, so there is more
    // than one page.
    for (int i = 0; i < 150; ++i) h << pdf::paragraf(QStringLiteral("Satır %1").arg(i), stil());
    QPicture resim;
    int yeni = 0, kosu = 0;
    qsizetype ilk_glifler = 0;
    // The callbacks hold references to the locals above, so the device must not be used after this
    // test ends.
    pdf::Aygit a{&resim, [&] { ++yeni; },
                 [&](const QTransform&, const QPen&, const QGlyphRun& g) {
                     if (kosu++ == 0) ilk_glifler = g.glyphIndexes().size();
                 }};
    // The setting lasts beyond one call and points to a local. It has to be reset before the next
    // yaz, which is to write a file, and before "a" goes out of scope.
    pdf::aygita_ciz(&a);
    const int sayfa = pdf::yaz(pdf::Belge{}, h, yol);
    pdf::aygita_ciz(nullptr);
    EXPECT_GT(sayfa, 1);
    // The callback runs between pages and not before the first: three pages would give two calls.
    EXPECT_EQ(yeni, sayfa - 1);
    EXPECT_FALSE(QFile::exists(yol));
    EXPECT_GT(resim.size(), 1000u) << "the drawing went to the device";
    EXPECT_EQ(kosu, 150) << "each paragraph's glyph run is handed over";
    // Five letters, the blank and the digit: the blank counts as a glyph too.
    EXPECT_EQ(ilk_glifler, 7) << "\"Satır 0\" in seven glyphs";

    // The same blocks are laid out a second time, now into the file, and must break into as many
    // pages as on the device.
    EXPECT_EQ(pdf::yaz(pdf::Belge{}, h, yol), sayfa);
    ASSERT_TRUE(QFile::exists(yol));
    const QString m = yardim::calistir("pdftotext", {yol, "-"});
    EXPECT_TRUE(m.contains(QStringLiteral("Satır 0")) && m.contains(QStringLiteral("Satır 149")));
}
