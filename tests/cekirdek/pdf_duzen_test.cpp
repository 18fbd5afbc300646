/*
 * Builds small documents from paragraphs, tables, images and groups, writes them into a temporary
 * folder and reads the results back with pdftotext, pdfinfo and pdffonts. Page breaks, repeated
 * headers, footers and metadata are thus judged from the finished file. Line breaking is mostly
 * checked without a file: the measured height divided by the line height of 11 gives the number of
 * lines. The fonts come from the environment registered at the top, which has to be set up before
 * a test measures or draws text.
 */
#include "cekirdek/pdf_duzen.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QBuffer>
#include <QRegularExpression>

#include "cekirdek/hata.h"

#include "cekirdek/yollar.h"
#include "yardim/pdf_ortam.h"
#include "yardim/yardim.h"

namespace {

const auto* ortam = ::testing::AddGlobalTestEnvironment(new yardim::PdfOrtam);

// The line height follows the size: 8.5 gives 11, 10 gives 12.5 and 15 gives 17.5. The heights
// expected in the tests change with the default size.
pdf::Stil stil(double boy = 8.5, pdf::Hiza h = pdf::Hiza::Sol, const QString& yazi = "DejaVu") {
    return pdf::Stil{"n", yazi, boy, boy + 2.5, Qt::black, h};
}

pdf::Belge belge(const QString& baslik) {
    pdf::Belge b;
    b.baslik = baslik;
    b.yazar = "Tarvelo Rizu";
    // Runs for each page with that page's number and margins. Both texts stand 10 mm above the
    // bottom edge; for the right-aligned one, x is where the text ends.
    b.suslu = [](QPainter& p, const pdf::SayfaBilgi& s) {
        pdf::metin_ciz(p, "DejaVu", 7, QColor("#5B6573"), "Alt yazı · Şirket", s.sol, s.boyut.height() - pdf::mm(10));
        pdf::metin_ciz(p, "DejaVu", 7, QColor("#5B6573"), QStringLiteral("Sayfa %1").arg(s.no),
                       s.boyut.width() - s.sag, s.boyut.height() - pdf::mm(10), pdf::Hiza::Sag);
    };
    return b;
}

// Page 0 means the whole document. For a single page the same number is passed as first and last
// page, and the final "-" sends the text to standard output.
QString pdf_metin(const QString& yol, int sayfa = 0) {
    QStringList a{"-layout"};
    if (sayfa > 0) a << "-f" << QString::number(sayfa) << "-l" << QString::number(sayfa);
    a << yol << "-";
    return yardim::calistir("pdftotext", a);
}

}  // namespace

TEST(PdfDuzen, FontsOfTheResourceFolderAreRegistered) {
    EXPECT_TRUE(yardim::PdfOrtam::fontlar_tamam);
}

TEST(PdfDuzen, MarkupEscapingKeepsDataAsText) {
    EXPECT_EQ(pdf::kacis("A & B <x>\nC"), "A &amp; B &lt;x&gt;<br/>C");
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("p.pdf");
    // The first pair of tags is markup and must vanish from the text; the escaped pair is data and
    // must come out with its angle brackets.
    pdf::Bloklar h{pdf::paragraf("<b>Kalın</b> " + pdf::kacis("<b>veri</b> & ₺ İşçi"), stil(10))};
    pdf::yaz(belge("Deneme"), h, yol);
    const QString m = pdf_metin(yol);
    EXPECT_TRUE(m.contains("Kalın <b>veri</b> & ₺ İşçi")) << m.toStdString();
}

TEST(PdfDuzen, LongTableRepeatsItsHeaderAndEveryPageHasTheFooter) {
    yardim::GeciciKlasor tmp;
    // The blank and the "#" must reach the file system unchanged, because the tools below open the
    // file by this same path.
    const QString yol = tmp.yol("uzun tablo #1.pdf");
    QList<QList<pdf::Bloklar>> satirlar;
    satirlar << QList<pdf::Bloklar>{{pdf::paragraf("Tarih", stil())}, {pdf::paragraf("Açıklama", stil())},
                                    {pdf::paragraf("Tutar", stil(8.5, pdf::Hiza::Sag))}};
    for (int i = 1; i <= 120; ++i)
        satirlar << QList<pdf::Bloklar>{{pdf::paragraf(QStringLiteral("2024-01-%1").arg(i % 28 + 1), stil())},
                                        {pdf::paragraf(QStringLiteral("Satır %1 çğıöşü").arg(i), stil())},
                                        {pdf::paragraf(QStringLiteral("%1,00 ₺").arg(i * 10), stil(8.5, pdf::Hiza::Sag))}};
    auto t = pdf::tablo(satirlar, {pdf::mm(30), pdf::mm(112), pdf::mm(40)});
    // Ranges are first column, first row, last column, last row, with -1 for the last one. The
    // background covers row 0, which is also the repeated row, and the lines start at row 1.
    t->tekrar(1).arka({0, 0, -1, 0}, QColor("#EEF3F8")).cizgi_alt({0, 1, -1, -1}, 0.3, QColor("#C9D3DE"));
    pdf::Bloklar h{pdf::paragraf("<b>EKSTRE</b>", stil(15)), pdf::bosluk(pdf::mm(4)), t,
                   pdf::bir_arada({pdf::paragraf("Son paragraf", stil())})};
    const int sayfa = pdf::yaz(belge("Ekstre Deneme"), h, yol);
    ASSERT_GE(sayfa, 3);
    for (int s = 1; s <= sayfa; ++s) {
        const QString m = pdf_metin(yol, s);
        EXPECT_TRUE(m.contains(QStringLiteral("Sayfa %1").arg(s))) << s;
        EXPECT_TRUE(m.contains("Alt yazı · Şirket")) << s;
        EXPECT_TRUE(m.contains("Açıklama")) << "header on page " << s;
    }
    const QString hepsi = pdf_metin(yol);
    // Every row once, in order, none split.
    int onceki = -1;
    // The word after the number keeps row 1 from matching row 10. A missing row gives -1, which
    // can't exceed the previous position, so it fails as well.
    for (int i = 1; i <= 120; ++i) {
        const int k = int(hepsi.indexOf(QStringLiteral("Satır %1 çğıöşü").arg(i)));
        ASSERT_GT(k, onceki) << i;
        onceki = k;
    }
    EXPECT_TRUE(hepsi.contains("1.200,00 ₺") || hepsi.contains("1200,00 ₺"));
    const QString bilgi = yardim::calistir("pdfinfo", {yol});
    EXPECT_TRUE(bilgi.contains(QRegularExpression("Author:\\s+Tarvelo Rizu"))) << bilgi.toStdString();
    EXPECT_TRUE(bilgi.contains(QRegularExpression("Title:\\s+Ekstre Deneme"))) << bilgi.toStdString();
    // A4 is about 595 by 842 points; the pattern leaves the last digit and the decimals open.
    EXPECT_TRUE(bilgi.contains(QRegularExpression(R"(Page size:\s+59\d(\.\d+)? x 84\d(\.\d+)? pts \(A4\))"))) << bilgi.toStdString();
    const QString fontlar = yardim::calistir("pdffonts", {yol});
    EXPECT_TRUE(fontlar.contains("DejaVuSans")) << fontlar.toStdString();
    // The bold face is in the file because of the title's bold markup; the other texts use the
    // regular one.
    EXPECT_TRUE(fontlar.contains("DejaVuSans-Bold")) << fontlar.toStdString();
    EXPECT_FALSE(QFileInfo::exists(yol + ".yaziliyor"));
}

TEST(PdfDuzen, KeepTogetherGroupMovesWholeToTheNextPage) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("grup.pdf");
    pdf::Bloklar h;
    // Sixty lines of 12.5 take 750 of the sheet's 842 points. The group needs 11 + 85 + 11 = 107,
    // more than the 92 left even without margins, so it can't fit on the first page.
    for (int i = 0; i < 60; ++i) h << pdf::paragraf(QStringLiteral("Dolgu %1").arg(i), stil(10));
    h << pdf::bir_arada({pdf::paragraf("Grup başı", stil()), pdf::bosluk(pdf::mm(30)),
                         pdf::paragraf("Grup sonu", stil())});
    ASSERT_EQ(pdf::yaz(belge("g"), h, yol), 2);
    // The heading alone is just 11 high. Its absence here shows that the group is placed by its
    // full height and not block by block.
    EXPECT_FALSE(pdf_metin(yol, 1).contains("Grup başı"));
    EXPECT_TRUE(pdf_metin(yol, 2).contains("Grup başı"));
    EXPECT_TRUE(pdf_metin(yol, 2).contains("Grup sonu"));
}

TEST(PdfDuzen, LandscapeSpansFixedHeightsAndImages) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("yatay.pdf");
    QImage img(40, 20, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before it is encoded.
    img.fill(Qt::red);
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    ASSERT_TRUE(pdf::resim(png, 40, 20));
    // Bytes that can't be decoded as an image give a null block rather than an exception, so the
    // result can be tested before use.
    EXPECT_FALSE(pdf::resim("bozuk", 40, 20));
    auto t = pdf::tablo({{{pdf::paragraf("A", stil())}, {pdf::paragraf("birleşik hücre", stil())}, {}, {}},
                         {{pdf::paragraf("İmza", stil())}, {}, {}, {}}},
                        {100, 100, 100, 100});
    // Joins columns 1 and 2 of row 0, giving its text 200 points, and fixes row 1 at 18 mm, about
    // 51 points, whatever its content needs.
    t->birlestir({1, 0, 2, 0}).satir_yuksekligi(1, pdf::mm(18)).kutu({0, 0, -1, -1}, 0.6, Qt::blue);
    pdf::Belge bl = belge("y");
    bl.yatay = true;
    pdf::yaz(bl, {pdf::resim(png, 40, 20), t}, yol);
    const QString bilgi = yardim::calistir("pdfinfo", {yol});
    EXPECT_TRUE(bilgi.contains(QRegularExpression(R"(Page size:\s+84\d(\.\d+)? x 59\d(\.\d+)? pts \(A4\))"))) << bilgi.toStdString();
    EXPECT_TRUE(pdf_metin(yol).contains("birleşik hücre"));
}

TEST(PdfDuzen, UnwritableTargetIsAnErrorAndLeavesNothing) {
    yardim::GeciciKlasor tmp;
    // The parent folders don't exist, and yaz is expected to throw rather than create them.
    const QString yol = tmp.yol("yok/klasor/a.pdf");
    EXPECT_THROW(pdf::yaz(belge("x"), {pdf::paragraf("a", stil())}, yol), hata::DegerHatasi);
    EXPECT_FALSE(QFileInfo::exists(yol));
    // An existing file is replaced whole.
    const QString var = tmp.yol("var.pdf");
    QFile f(var);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("eski");
    // Closing flushes the old content to disk before yaz replaces the file; otherwise a late write
    // could land in it.
    f.close();
    pdf::yaz(belge("x"), {pdf::paragraf("yeni", stil())}, var);
    QFile g(var);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_TRUE(g.readAll().startsWith("%PDF"));
}

TEST(PdfDuzen, LettersStayUnjoinedAndShortWordsWhole) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("kelime.pdf");
    // A number a little wider than its cell spills into the padding instead of breaking;
    // a token far wider than its cell still breaks.
    const double w = pdf::metin_genisligi("DejaVu", 8.5, "1.000.000,00");
    auto sayi = pdf::paragraf("1.000.000,00", stil(8.5, pdf::Hiza::Sag));
    // The cell is 4 points too narrow, yet the height stays at one line.
    EXPECT_DOUBLE_EQ(pdf::olcu(sayi, w - 4).height(), 11);
    auto uzun = pdf::paragraf(QString(40, 'W'), stil());
    EXPECT_GT(pdf::olcu(uzun, 50).height(), 11);
    // Lines break at blanks only, never after a point or a hyphen inside a word, and never
    // before a currency sign: an amount too wide spills or is set smaller, its sign with it.
    const double t2 = pdf::metin_genisligi("DejaVu", 8.5, "1.250.033,25 ₺");
    auto iki = pdf::paragraf("1.250.033,25 ₺", stil(8.5, pdf::Hiza::Sag));
    // The same paragraph is measured at three widths in turn, so a result must not depend on the
    // width asked for before.
    EXPECT_DOUBLE_EQ(pdf::olcu(iki, t2 - 2).height(), 11);
    EXPECT_DOUBLE_EQ(pdf::olcu(iki, t2 * 0.7).height(), 11);
    EXPECT_DOUBLE_EQ(pdf::olcu(iki, t2 + 1).height(), 11);
    // There is room for the amount with its sign but not for "Tutar" as well. The break falls
    // after "Tutar", giving two lines of 11.
    EXPECT_DOUBLE_EQ(pdf::olcu(pdf::paragraf("Tutar 1.250.033,25 ₺", stil(8.5)), t2 + 1).height(),
                     22);
    // A zero-width space marks where a joined word may break; it is not drawn.
    const double yazi = pdf::metin_genisligi("DejaVu", 10, "dokuzyüzbin");
    auto bitisik = pdf::paragraf(QStringLiteral("dokuzyüzbin\u200Bdokuzyüz"), stil());
    EXPECT_DOUBLE_EQ(pdf::olcu(bitisik, yazi + 1).height(), 22);
    EXPECT_DOUBLE_EQ(pdf::olcu(bitisik, 2 * yazi).height(), 11);
    const double irs = pdf::metin_genisligi("DejaVu", 8.5, "IRS-2025/7");
    // The width is exactly that of the first word, so "A" moves down and the hyphen and slash
    // cause no further break: two lines, 22.
    EXPECT_DOUBLE_EQ(pdf::olcu(pdf::paragraf("IRS-2025/7 A", stil()), irs).height(), 22);
    // The doubled break leaves an empty line that counts in full: a, b, the empty one and c make 4
    // × 11 = 44. At 500 points nothing wraps by itself.
    EXPECT_DOUBLE_EQ(pdf::olcu(pdf::paragraf("a<br/>b<br/><br/>c", stil()), 500).height(), 44);
    // The paragraphs measured above are now drawn at cell widths, so measuring must not have fixed
    // their line breaks.
    auto t = pdf::tablo({{{pdf::paragraf("firma fiyatı official", stil())}, {sayi}},
                         {{}, {iki}}}, {200, w - 4 + 12});
    pdf::yaz(belge("k"), {t, pdf::tablo({{{bitisik}}}, {yazi + 13})}, yol);
    const QString m = pdf_metin(yol);
    EXPECT_TRUE(m.contains("firma fiyatı official")) << m.toStdString();
    EXPECT_TRUE(m.contains("1.000.000,00")) << m.toStdString();
    // The line end right after the sign shows that the amount and its sign were drawn on one line.
    EXPECT_TRUE(m.contains("1.250.033,25 ₺\n")) << m.toStdString();
    EXPECT_TRUE(m.contains("dokuzyüzbin\n")) << m.toStdString();
    EXPECT_FALSE(m.contains(QChar(0x200B))) << m.toStdString();
}
