/*
 * Checks the theme's palette, style sheet, avatars, icons, logos and application icon by comparing
 * text and by reading single pixels of what they draw. Tests that draw first call uygulama(),
 * which makes one shared QApplication; a gtest environment deletes it after the last test. Icons
 * go through ikon_pixmap() and goruntu(), so pixel positions are device pixels, twice the logical
 * size. The TemaLogo fixture points TR_KAYNAK at its own folder to control which picture files
 * exist. The TemaUygula tests set the application-wide style sheet, which then stays in force for
 * tests run later in the same process.
 */
#include "arayuz/tema/ic.h"
#include "arayuz/tema/tema.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <set>

#include "yardim/yardim.h"

namespace T = tema;

namespace {

// The application object is made on first use and destroyed when the tests end,
// before the exit handlers (a static QApplication crashes there).
QApplication* uygulama_nesnesi = nullptr;

// Returns the shared application object, so a test may call it whether or not an earlier one did.
// Pure text tests don't need it, but a QPixmap or QWidget can't be made before it exists.
QApplication& uygulama() {
    // QApplication keeps a reference to argc and goes on using argv, so both are static and
    // outlive this call. The null entry ends argv in the way main() would get it.
    static int argc = 1;
    static char* argv[] = {const_cast<char*>("tema_test"), nullptr};
    if (!uygulama_nesnesi) uygulama_nesnesi = new QApplication(argc, argv);
    return *uygulama_nesnesi;
}

// gtest runs this TearDown once, after the last test. If no test made the application the pointer
// is still null and delete does nothing.
struct UygulamaOrtami : ::testing::Environment {
    void TearDown() override {
        delete uygulama_nesnesi;
        uygulama_nesnesi = nullptr;
    }
};
// Registration happens during static initialisation, before the tests are run. gtest takes
// ownership of the environment, so it must not be deleted here.
[[maybe_unused]] auto* const ortam = ::testing::AddGlobalTestEnvironment(new UygulamaOrtami);

// Brings pictures to one format with plain, not premultiplied, alpha. Two pictures can then be
// compared with == and a pixel gives its colour directly, whatever format the pixmap used inside.
QImage goruntu(const QPixmap& pm) { return pm.toImage().convertToFormat(QImage::Format_ARGB32); }

// The one pixmap of an icon made by the theme (device pixel ratio 2).
QPixmap ikon_pixmap(const QIcon& ic, int boyut) { return ic.pixmap(QSize(boyut, boyut), 2.0); }

// The 30 known icon names. The icon test requires a distinct drawing for each, and the sample
// window lays them out in a grid sized for 30, so a new name affects both places.
const QStringList IKONLAR = {"pano",   "cari",   "fatura", "tahsilat", "kasa",  "urun",
                             "rapor",  "ayar",   "arama",  "arti",     "geri",  "pdf",
                             "excel",  "yazdir", "sil",    "duzenle",  "yedek", "menu",
                             "yukle",  "indir",  "kopya",  "iptal",    "tamam", "kapat",
                             "takvim", "yardim", "cikis",  "evrak",    "uyari", "bilgi"};

// Collects warnings about style sheets while alive.
struct UyariToplayici {
    // Static because Qt takes the message handler as a plain function pointer: the lambda can't
    // capture an object. Two collectors alive together would therefore share, and clear, one list.
    static inline QStringList uyarilar;
    QtMessageHandler onceki;
    UyariToplayici() {
        uyarilar.clear();
        // The previous handler is kept so the destructor can put it back. Until then messages end
        // here and are not passed on to it.
        onceki =
            qInstallMessageHandler([](QtMsgType tur, const QMessageLogContext&, const QString& m) {
                // Debug and info messages are dropped; warnings and worse are stored whatever
                // their subject, and stil_uyarilari() picks out those about style sheets later.
                if (tur != QtDebugMsg && tur != QtInfoMsg) uyarilar << m;
            });
    }
    // Restoring the handler here also covers a test that leaves early through a failed ASSERT.
    ~UyariToplayici() { qInstallMessageHandler(onceki); }
    // Keeps messages containing "sheet" or "parse" in any letter case, so unrelated warnings, for
    // instance from the platform plugin, don't fail the style test.
    QStringList stil_uyarilari() const {
        QStringList l;
        for (const auto& m : uyarilar)
            if (m.contains("sheet", Qt::CaseInsensitive) ||
                m.contains("parse", Qt::CaseInsensitive))
                l << m;
        return l;
    }
};

// Declarations of the rule whose selector is exactly `secici` (empty if none).
QString kural(const QString& metin, const QString& secici) {
    // The selector must start a line and be followed by one space and a brace. So "QPushButton"
    // doesn't match "QPushButton#birincil {", nor the tail of a longer selector. The body runs to
    // the first closing brace, and the first matching rule wins if a selector occurs twice.
    QRegularExpression re("(?:^|\\n)" + QRegularExpression::escape(secici) + " \\{([^}]*)\\}");
    auto m = re.match(metin);
    return m.hasMatch() ? m.captured(1) : QString();
}

}  // namespace

// ---------------------------------------------------------------- palette, QSS

TEST(TemaPalet, RenklerVeGecisler) {
    const std::pair<const char*, const char*> tablo[] = {
        {T::VURGU, "#4F63E8"},        {T::VURGU_KOYU, "#3B48C9"}, {T::VURGU_ACIK, "#EEF2FF"},
        {T::VURGU1, "#3B82F6"},       {T::VURGU2, "#6366F1"},     {T::LACIVERT, "#1E2A5A"},
        {T::LACIVERT2, "#2D2A6E"},    {T::YAN_YAZI, "#C9D2F0"},   {T::YAN_SOLUK, "#8E9AC6"},
        {T::YAZI, "#1E2433"},         {T::SOLUK, "#6B7488"},      {T::CIZGI, "#E3E8F0"},
        {T::ZEMIN, "#FFFFFF"},        {T::SAYFA, "#EEF2F8"},      {T::YAN, "#F7F9FC"},
        {T::YESIL, "#059669"},        {T::YESIL_ACIK, "#D1FAE5"}, {T::KIRMIZI, "#DC2626"},
        {T::KIRMIZI_ACIK, "#FEE2E2"}, {T::TURUNCU, "#C2410C"},    {T::TURUNCU_ACIK, "#FFEDD5"},
        {T::MOR, "#4338CA"},          {T::MOR_ACIK, "#E0E7FF"},
    };
    // Requires six upper-case hex digits. QColor would also accept lower case and short forms, so
    // isValid() alone would not hold the palette to one spelling.
    QRegularExpression bicim("^#[0-9A-F]{6}$");
    for (const auto& [deger, beklenen] : tablo) {
        EXPECT_STREQ(deger, beklenen);
        EXPECT_TRUE(bicim.match(deger).hasMatch()) << deger;
        EXPECT_TRUE(T::renk(deger).isValid()) << deger;
    }
    // The expected text is built from VURGU1 and VURGU2, so the gradient must follow the palette.
    // The dark gradient below has its own two colours and is compared as a fixed string.
    EXPECT_EQ(QString(T::GECIS), QString("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 ") +
                                     T::VURGU1 + ", stop:1 " + T::VURGU2 + ")");
    EXPECT_STREQ(T::GECIS_KOYU,
                 "qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #2F6FE0, stop:1 #5154D9)");
    EXPECT_STREQ(T::FONT_AILE, "Segoe UI");
    EXPECT_EQ(T::renk("#4F63E8"), QColor(0x4F, 0x63, 0xE8));
    EXPECT_EQ(T::renk("white"), QColor(Qt::white));
    // An unknown word gives an invalid colour and not some default, so a mistyped name can be
    // noticed by the caller.
    EXPECT_FALSE(T::renk("renk-degil").isValid());
}

// Checks the finished sheet as text in three ways: no palette name or '@' is left in it, selected
// rules carry the expected declarations, and selected rules come in the right order.
TEST(TemaQss, AdlarYerineDegerlerVeKurallarSirasiyla) {
    const QString& q = T::QSS;
    const char* adlar[] = {"VURGU",    "VURGU_KOYU", "VURGU_ACIK", "VURGU1", "VURGU2",
                           "LACIVERT", "YAN_YAZI",   "YAN_SOLUK",  "YAZI",   "SOLUK",
                           "CIZGI",    "ZEMIN",      "SAYFA",      "YAN",    "YESIL",
                           "KIRMIZI",  "TURUNCU",    "MOR",        "GECIS",  "FONT_AILE"};
    // The search is case sensitive and the names are upper case. Colour values can't match by
    // accident, since hex digits stop at F and each name has a letter beyond it.
    for (const char* ad : adlar) EXPECT_FALSE(q.contains(ad)) << ad;
    EXPECT_FALSE(q.contains('@'));
    // With the rules for disabled flat and danger buttons, a marked date field, a focused
    // tool button, the calendar and a dialog's scrolling body.
    EXPECT_EQ(q.count('{'), 90);
    // Equal counts catch an unclosed rule. Adding or removing a rule changes both numbers.
    EXPECT_EQ(q.count('}'), 90);

    struct Beklenen {
        const char* secici;
        const char* parca;
    };
    // Each entry is a part of the rule's body, so a rule may hold more declarations than shown.
    // The menu pair belongs together: the checked state has a 3px border and 9px left padding, and
    // 3 + 9 equals the 12px padding of the normal state, so the text doesn't shift when a page is
    // chosen.
    const Beklenen tablo[] = {
        {"*", "font-family: \"Segoe UI\"; font-size: 10pt; color: #1E2433;"},
        {"QWidget#yan", "qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #1E2A5A, stop:1 #2D2A6E)"},
        {"QPushButton#menu", "padding: 10px 12px;"},
        {"QPushButton#menu:checked", "border-left: 3px solid #60A5FA; padding-left: 9px;"},
        {"QPushButton#birincil",
         "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #3B82F6, stop:1 #6366F1);"},
        {"QPushButton#birincil:hover",
         "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #2F6FE0, stop:1 #5154D9);"},
        {"QPushButton#segment:checked",
         "background: #1E2A5A; color: white; border-color: #1E2A5A;"},
        {"QLineEdit:focus, QComboBox:focus, QDateEdit:focus, QPlainTextEdit:focus, QSpinBox:focus",
         "border: 1px solid #6366F1;"},
        {"QLineEdit:read-only", "background: #F7F9FC;"},
        {"QToolButton:focus", "border: 1px solid #6366F1; padding: 3px;"},
        {"QLineEdit#hatali", "border: 1px solid #DC2626; background: #FEE2E2;"},
        {"QWidget#yan QLabel#etiket", "color: #8E9AC6;"},
        {"QHeaderView::section:first", "border-top-left-radius: 12px;"},
        {"QHeaderView::section:last", "border-top-right-radius: 12px;"},
        {"QFrame#kart_renkli QLabel#kart_deger", "font-size: 19pt;"},
        {"QFrame#panel", "background: white; border: 1px solid #E3E8F0; border-radius: 14px;"},
        {"QFrame#uyari", "background: #FFEDD5;"},
        {"QMenu::separator", "height: 1px; background: #E3E8F0; margin: 4px 6px;"},
        {"QScrollArea#govde_alani, QWidget#govde", "background: transparent;"},
    };
    for (const auto& b : tablo) {
        // For a missing selector kural() gives an empty string, so the next check fails and prints
        // nothing after the arrow.
        const QString d = kural(q, b.secici);
        EXPECT_TRUE(d.contains(b.parca)) << b.secici << " -> " << d.toStdString();
    }
    // Order matters for the cascade: base before named, named before its states.
    const char* sira[] = {"*",
                          "QWidget#yan QLabel",
                          "QWidget#yan QLabel#marka",
                          "QPushButton",
                          "QPushButton:disabled",
                          "QPushButton#birincil",
                          "QPushButton#birincil:hover",
                          "QLineEdit:focus, QComboBox:focus, QDateEdit:focus, "
                          "QPlainTextEdit:focus, QSpinBox:focus",
                          "QLineEdit#hatali",
                          "QFrame#kart",
                          "QLabel#kart_baslik",
                          "QFrame#kart_renkli QLabel",
                          "QFrame#kart_renkli QLabel#kart_deger",
                          "QLabel#etiket",
                          "QMenu::separator"};
    // Starts at -1 so that a rule at index 0 counts as later. A selector that isn't found also
    // yields -1, which is not greater than any earlier position, so a missing rule fails too.
    qsizetype onceki = -1;
    for (const char* s : sira) {
        const qsizetype i =
            q.indexOf(QRegularExpression("(?:^|\\n)" + QRegularExpression::escape(s) + " \\{"));
        EXPECT_GT(i, onceki) << s;
        onceki = i;
    }
}

TEST(TemaKart, KartQss) {
    // Compares the whole string, because a card receives this text as its own style sheet. The
    // selector names kart_renkli, so the frame is styled and the labels inside it are left to the
    // application sheet.
    EXPECT_EQ(T::kart_qss("camgobegi"),
              "QFrame#kart_renkli { border: none; border-radius: 14px; background: "
              "qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #0EA5E9, stop:1 #06B6D4); }");
    EXPECT_TRUE(T::kart_qss("kirmizi").contains("stop:0 #F97316, stop:1 #EF4444"));
    const QString mavi = T::kart_qss("mavi");
    EXPECT_TRUE(mavi.contains("stop:0 #3B82F6, stop:1 #6366F1"));
    // Unknown, empty and null names, and a known name in other letter case ("Mavi"), fall back to
    // the blue card; matching is exact.
    for (const QString& k : {QString("lacivert"), QString(""), QString(), QString("Mavi")})
        EXPECT_EQ(T::kart_qss(k), mavi) << k.toStdString();
    EXPECT_EQ(T::kart_qss(), mavi);
}

// ---------------------------------------------------------------- avatars

TEST(TemaAvatar, BasHarfler) {
    // Shows how initials are chosen: at most two, from the first usable words. "mavi deniz yapı"
    // gives MD, a dot separates words so "A.Ş." gives AŞ, and a digit counts, so "123 inşaat"
    // gives 1İ. The bracketed word in "(Deneme) Ltd" gives none, leaving L. Upper case follows
    // Turkish: i becomes İ and ı becomes I. With nothing usable the result is "?".
    const std::pair<QString, QString> tablo[] = {
        {QString(), "?"},
        {"", "?"},
        {"...", "?"},
        {"  (-) & \"", "?"},
        {"deniz ticaret", "DT"},
        {"ırmak yapı", "IY"},
        {"ilke gıda", "İG"},
        {"A.Ş.", "AŞ"},
        {"(Deneme) Ltd", "L"},
        {"123 inşaat", "1İ"},
        {"mavi deniz yapı", "MD"},
        {"çiçek", "Ç"},
        {"  şule\t\n öztürk  ", "ŞÖ"},
        {"& ortakları ışık", "OI"},
        {"ğ.ü", "ĞÜ"},
        {"İnci Irmak", "İI"},
    };
    for (const auto& [metin, beklenen] : tablo)
        EXPECT_EQ(T::bas_harf(metin), beklenen) << metin.toStdString();
}

TEST(TemaAvatar, RenkBoyutVeOnbellek) {
    uygulama();
    // The colour depends on the exact text, not on the initials: "Deniz Ticaret", its lower-case
    // form and the form with two spaces get three different colours. Null and empty text share
    // one.
    const std::pair<QString, const char*> tablo[] = {
        {QString(), "#6366F1"},
        {"", "#6366F1"},
        {"A", "#F59E0B"},
        {"abc", "#14B8A6"},
        {"Deniz Ticaret", "#10B981"},
        {"deniz ticaret", "#EC4899"},
        {"Deniz  Ticaret", "#3B82F6"},
    };
    for (const auto& [metin, renk] : tablo) {
        const QPixmap pm = ikon_pixmap(T::avatar(metin), 26);
        // A size of 26 at ratio 2 is 52 device pixels. This is an ASSERT because the pixel
        // positions below are valid only for that size.
        ASSERT_EQ(pm.size(), QSize(52, 52));
        EXPECT_EQ(pm.devicePixelRatio(), 2.0);
        const QImage im = goruntu(pm);
        EXPECT_EQ(im.pixelColor(0, 0).alpha(), 0);  // outside the circle
        // Pixel (6, 26) is at mid-height near the left edge: inside the circle, but left of the
        // area where the initials are counted, so it shows the plain ground colour.
        EXPECT_EQ(im.pixelColor(6, 26), QColor(renk)) << metin.toStdString();
        // White initials in the middle.
        int beyaz = 0;
        // Scans 32 by 20 pixels in the middle. Only pure white counts, not the blended edges of
        // the letters, so the bound is a low 10 of 640 and doesn't depend on the font.
        for (int y = 16; y < 36; ++y)
            for (int x = 10; x < 42; ++x) beyaz += im.pixelColor(x, y) == QColor(Qt::white);
        EXPECT_GT(beyaz, 10) << metin.toStdString();
    }
    EXPECT_EQ(ikon_pixmap(T::avatar("abc", 40), 40).size(), QSize(80, 80));

    // An equal cacheKey means the same icon data was handed out again and not drawn anew.
    const qint64 k = T::avatar("Deniz Ticaret").cacheKey();
    EXPECT_EQ(T::avatar("Deniz Ticaret").cacheKey(), k);
    EXPECT_EQ(T::avatar("Demir Tel").cacheKey(), k);  // same initials, same colour
    // Both texts have the initials DT but different colours, so they must not share an icon. The
    // next line shows the same for a different size.
    EXPECT_NE(T::avatar("deniz ticaret").cacheKey(), k);
    EXPECT_NE(T::avatar("Deniz Ticaret", 40).cacheKey(), k);
}

// ---------------------------------------------------------------- icons

TEST(TemaIkon, HerAdIkiBoyuttaKendiRengindeCizilir) {
    uygulama();
    for (int boyut : {16, 32}) {
        // The drawing for an unknown name. Each real icon must differ from it, otherwise a name
        // missing from the theme would pass unnoticed as the fallback.
        const QImage yedek =
            goruntu(ikon_pixmap(T::ikon("yok-boyle-ikon", "#DC2626", boyut), boyut));
        // Made anew for each size, so icons are compared only with others of the same size.
        std::set<QByteArray> gorulen;
        for (const QString& ad : IKONLAR) {
            const QPixmap pm = ikon_pixmap(T::ikon(ad, "#DC2626", boyut), boyut);
            ASSERT_EQ(pm.size(), QSize(2 * boyut, 2 * boyut)) << ad.toStdString();
            EXPECT_EQ(pm.devicePixelRatio(), 2.0);
            const QImage im = goruntu(pm);
            int dolu = 0, tam = 0;
            for (int y = 0; y < im.height(); ++y)
                for (int x = 0; x < im.width(); ++x) {
                    const QColor c = im.pixelColor(x, y);
                    // Fully transparent pixels are ground. Partly transparent ones count as dolu
                    // but their colour isn't checked, since conversion from premultiplied alpha
                    // can round it.
                    if (c.alpha() == 0) continue;
                    ++dolu;
                    if (c.alpha() == 255) {
                        ++tam;
                        // Overlapping antialiased edges may round one step off.
                        EXPECT_NEAR(c.red(), 0xDC, 1) << ad.toStdString();
                        EXPECT_NEAR(c.green(), 0x26, 1) << ad.toStdString();
                        EXPECT_NEAR(c.blue(), 0x26, 1) << ad.toStdString();
                    }
                }
            // Bounds the opaque area from both sides. At size 16 the image is 32 by 32, so tam
            // must be above 32 and below 1024 * 2 / 5 = 409; at size 32 it must be above 64 and
            // below 1638. The lower bound catches an almost empty drawing.
            EXPECT_GT(tam, 2 * boyut) << ad.toStdString();
            EXPECT_LT(tam, im.width() * im.height() * 2 / 5) << ad.toStdString();  // outlines only
            EXPECT_GT(dolu, tam);  // antialiased edges
            EXPECT_NE(im, yedek) << ad.toStdString();
            // The raw bytes serve as the picture's identity. Comparing them works because ARGB32
            // uses four bytes per pixel and so has no padding at the end of a row.
            gorulen.insert(
                QByteArray(reinterpret_cast<const char*>(im.constBits()), im.sizeInBytes()));
        }
        // The set drops duplicates, so two names with the same drawing make it smaller than the
        // list.
        EXPECT_EQ(gorulen.size(), std::size_t(IKONLAR.size()));  // no two icons alike
    }
}

TEST(TemaIkon, BilinmeyenAdCemberCizer) {
    uygulama();
    // "Pano" with a capital is an unknown name, as "xyz" is: icon names are matched exactly. The
    // result is a visible circle, never a null icon.
    const QImage a = goruntu(ikon_pixmap(T::ikon("Pano"), 20));
    EXPECT_EQ(a, goruntu(ikon_pixmap(T::ikon(""), 20)));
    EXPECT_EQ(a, goruntu(ikon_pixmap(T::ikon("xyz"), 20)));
    // Radius 8 grid units = 13.33 px around the centre (20, 20).
    EXPECT_EQ(a.pixelColor(20, 20).alpha(), 0);
    EXPECT_EQ(a.pixelColor(0, 0).alpha(), 0);
    // With a stroke 3.4 px wide, the width measured in the next test, the ring covers about 11.6
    // to 15.0 px from the centre. The pixels tested on the right, left and below lie 12 to 13 px
    // away, well inside it, so they show the pure colour.
    EXPECT_EQ(a.pixelColor(32, 20), QColor(T::YAZI));
    EXPECT_EQ(a.pixelColor(7, 20), QColor(T::YAZI));
    EXPECT_EQ(a.pixelColor(20, 32), QColor(T::YAZI));
}

TEST(TemaIkon, VarsayilanlarCizgiKalinligiVeNoktalar) {
    uygulama();
    // Alpha summed across one vertical stroke gives its width in device pixels.
    auto kalinlik = [](const QImage& im, int y, int x0, int x1) {
        // A pixel the stroke covers by 40 % adds 0.4, so the sum gives the true width even when
        // the edges fall between pixels. The range must contain one stroke only, which is why x1
        // stops inside the tile, before its other side.
        double t = 0;
        for (int x = x0; x < x1; ++x) t += im.pixelColor(x, y).alphaF();
        return t;
    };
    const QPixmap pm = ikon_pixmap(T::ikon("pano"), 20);
    ASSERT_EQ(pm.size(), QSize(40, 40));
    const QImage im = goruntu(pm);
    // The stroke grows with the icon: 3.4 px at size 20, 5.44 at 32 and 2.72 at 16 are all 0.17
    // device pixels per unit of size. A fixed pen width would fail at the other two sizes.
    EXPECT_NEAR(kalinlik(im, 12, 0, 9), 3.4, 0.15);
    EXPECT_EQ(im.pixelColor(11, 12).alpha(), 0);  // tiles are outlines, not filled
    EXPECT_EQ(im.pixelColor(4, 12), QColor(T::YAZI));

    const QImage b = goruntu(ikon_pixmap(T::ikon("pano", T::YAZI, 32), 32));
    EXPECT_NEAR(kalinlik(b, 20, 0, 14), 5.44, 0.15);
    const QImage c = goruntu(ikon_pixmap(T::ikon("pano", T::YAZI, 16), 16));
    EXPECT_NEAR(kalinlik(c, 10, 0, 7), 2.72, 0.15);

    // Dots of radius 0.4 show solid (the pen covers them).
    const struct {
        const char* ad;
        double x, y;
    } noktalar[] = {{"yardim", 12, 17.5}, {"uyari", 12, 17}, {"bilgi", 12, 7.5}};
    for (const auto& n : noktalar) {
        const QImage d = goruntu(ikon_pixmap(T::ikon(n.ad, "#059669", 20), 20));
        // Converts the 24-unit drawing grid to 40 device pixels. For "yardim", x = 12 gives 20 and
        // y = 17.5 gives 29.17, so pixel (20, 29) is read. As x = 20 is the border between two
        // pixels, the pixel to its left is checked as well.
        const double s = 40 / 24.0;
        EXPECT_EQ(d.pixelColor(int(n.x * s), int(n.y * s)), QColor("#059669")) << n.ad;
        EXPECT_EQ(d.pixelColor(int(n.x * s) - 1, int(n.y * s)), QColor("#059669")) << n.ad;
    }
}

// ---------------------------------------------------------------- logos

class TemaLogo : public ::testing::Test {
  protected:
    // gtest builds a new fixture object for each test, so each starts with its own kok_ and files
    // don't carry over. The old value must be read before it is overwritten.
    void SetUp() override {
        uygulama();
        onceki_ = qgetenv("TR_KAYNAK");
        qputenv("TR_KAYNAK", kok_.yol().toUtf8());
    }
    // The environment belongs to the whole process, so the variable is put back for the tests that
    // follow.
    void TearDown() override { qputenv("TR_KAYNAK", onceki_); }
    // Gives the path of a file in the "simge" folder and creates that folder on the way. mkpath
    // also succeeds when the folder is already there, so the helpers can call this freely.
    QString simge(const QString& ad) {
        QDir().mkpath(kok_.yol("simge"));
        return kok_.yol("simge/" + ad);
    }
    // Writes a picture of one colour, so a single pixel tells later which file was used. An
    // existing file of that name is replaced. The ASSERT leaves only this helper; the calling test
    // continues after a failure.
    void resim_yaz(const QString& ad, int w, int h, QColor renk) {
        QImage im(w, h, QImage::Format_ARGB32);
        im.fill(renk);
        ASSERT_TRUE(im.save(simge(ad), "PNG"));
    }
    // Makes a file that exists and can be opened but holds no picture. The content reaches the
    // disk when f is destroyed at the end of the function, before the theme looks for it.
    void metin_yaz(const QString& ad) {
        QFile f(simge(ad));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("bu bir resim degil\n");
    }
    yardim::GeciciKlasor kok_;
    QByteArray onceki_;
};

TEST_F(TemaLogo, DosyaYokkenCizilenler) {
    // Replaces the value from SetUp with a path that was never created, so the theme has to draw
    // everything itself. TearDown still restores the original.
    qputenv("TR_KAYNAK", kok_.yol("yok").toUtf8());  // no resource folder at all
    const QPixmap pm = T::logo_pixmap();
    ASSERT_EQ(pm.size(), QSize(72, 72));
    EXPECT_EQ(pm.devicePixelRatio(), 2.0);
    const QImage im = goruntu(pm);
    EXPECT_EQ(im.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(im.pixelColor(30, 19), QColor(Qt::white));  // first text line
    EXPECT_EQ(im.pixelColor(45, 51), QColor(Qt::white));  // the tick
    // The ground is a gradient, so this point is held to a range of red and not to one exact
    // colour. Red lies strictly between the two bounds while blue stays at 0xFA.
    const QColor zemin = im.pixelColor(10, 36);
    EXPECT_EQ(zemin.blue(), 0xFA);
    EXPECT_GT(zemin.red(), 0x60);
    EXPECT_LT(zemin.red(), 0xA7);
    EXPECT_EQ(im.pixelColor(50, 36).alpha(), 255);

    EXPECT_EQ(T::logo_pixmap(40).size(), QSize(80, 80));
    // Corner radius stays 20 px at size 48.
    const QImage b = goruntu(T::logo_pixmap(48));
    // With a 20 px radius the corner's circle is centred on (20, 20). The middle of pixel (3, 3)
    // is 23.3 px away, so it is outside; that of (7, 7) is 17.7 px away, so it is filled. A radius
    // grown with the size, 20 * 96 / 72 = 26.7, would leave (7, 7) outside, at 27.1 px.
    EXPECT_EQ(b.pixelColor(3, 3).alpha(), 0);
    EXPECT_EQ(b.pixelColor(7, 7).alpha(), 255);

    // Without a file the requested width of 260 is ignored and the drawn mark of size 48 is
    // returned, pixel for pixel the same as logo_pixmap(48).
    const QPixmap tam = T::logo_tam_pixmap(260);
    EXPECT_EQ(tam.size(), QSize(96, 96));
    EXPECT_EQ(tam.devicePixelRatio(), 2.0);
    EXPECT_EQ(goruntu(tam), b);

    // Without an icon file the application icon is the ordinary "fatura" icon in the accent
    // colour.
    EXPECT_EQ(goruntu(ikon_pixmap(T::uygulama_ikonu(), 32)),
              goruntu(ikon_pixmap(T::ikon("fatura", T::VURGU, 32), 32)));
}

TEST_F(TemaLogo, DosyalarOlceklenir) {
    resim_yaz("logo_simge.png", 200, 100, QColor("#DC2626"));
    // The picture is fitted into a square of 80 device pixels with its proportions kept. The width
    // is the tighter limit: 200 becomes 80 and 100 becomes 40.
    QPixmap pm = T::logo_pixmap(40);
    EXPECT_EQ(pm.size(), QSize(80, 40));
    EXPECT_EQ(pm.devicePixelRatio(), 2.0);
    EXPECT_EQ(goruntu(pm).pixelColor(40, 20), QColor("#DC2626"));

    // Without the wide logo the mark is used at 48, whatever the width asked.
    pm = T::logo_tam_pixmap(330);
    EXPECT_EQ(pm.size(), QSize(96, 48));

    // Overwrites the same file with a smaller square in another colour. It must be scaled up to
    // fill the box, and the new colour must appear, so the picture read earlier may not be reused.
    resim_yaz("logo_simge.png", 16, 16, QColor("#059669"));
    EXPECT_EQ(T::logo_pixmap(40).size(), QSize(80, 80));
    EXPECT_EQ(goruntu(T::logo_tam_pixmap(330)).pixelColor(48, 48), QColor("#059669"));
    EXPECT_EQ(T::logo_tam_pixmap(330).size(), QSize(96, 96));

    // As soon as the wide logo exists it is preferred and the requested width counts: 330 * 2 =
    // 660 pixels wide, and 660 * 300 / 1200 = 165 high.
    resim_yaz("logo_tam.png", 1200, 300, QColor("#4F63E8"));
    pm = T::logo_tam_pixmap(330);
    EXPECT_EQ(pm.size(), QSize(660, 165));
    EXPECT_EQ(pm.devicePixelRatio(), 2.0);

    resim_yaz("x.png", 200, 100, Qt::black);
    // The arguments are the largest width and height in logical pixels, and a height of 0 or none
    // means no limit. For the 200 by 100 picture, 50 gives 100 by 50 device pixels; with a height
    // of 10 the 20 px limit is tighter and gives 40 by 20.
    EXPECT_EQ(T::_resim("x.png", 50, 0)->size(), QSize(100, 50));
    EXPECT_EQ(T::_resim("x.png", 50)->size(), QSize(100, 50));
    EXPECT_EQ(T::_resim("x.png", 50, 10)->size(), QSize(40, 20));
    EXPECT_FALSE(T::_resim("yok.png", 50).has_value());
}

TEST_F(TemaLogo, OkunamayanVeKlasorOlanDosyalar) {
    // Taken before the files are written, while the mark is still drawn, to compare with
    // afterwards.
    const QImage cizili = goruntu(T::logo_pixmap(48));
    metin_yaz("logo_tam.png");
    metin_yaz("logo_simge.png");
    EXPECT_FALSE(T::_resim("logo_tam.png", 100).has_value());
    // Both files are unreadable here, so the fallback passes through two steps: from the wide logo
    // to the mark, and from the mark file to the drawn one.
    EXPECT_EQ(goruntu(T::logo_tam_pixmap(330)), cizili);
    EXPECT_EQ(goruntu(T::logo_pixmap(48)), cizili);

    // A folder with the icon's name must not count as the icon file, although something exists at
    // that path.
    QDir().mkpath(simge("tarvelo_cari.ico"));
    EXPECT_EQ(goruntu(ikon_pixmap(T::uygulama_ikonu(), 32)),
              goruntu(ikon_pixmap(T::ikon("fatura", T::VURGU, 32), 32)));
}

TEST_F(TemaLogo, UygulamaIkonuDosyadan) {
    QImage im(32, 32, QImage::Format_ARGB32);
    im.fill(QColor("#059669"));
    // Written through Qt's ICO support. If the image plugin for it isn't available the save fails
    // and the ASSERT ends the test here.
    ASSERT_TRUE(im.save(simge("tarvelo_cari.ico"), "ICO"));
    const QIcon ic = T::uygulama_ikonu();
    EXPECT_EQ(goruntu(ic.pixmap(32)).pixelColor(16, 16), QColor("#059669"));

    // Only the file's presence decides: a damaged icon file is used as it is.
    QFile::remove(simge("tarvelo_cari.ico"));
    // Contrast with the logos above: there is no return to the drawn icon, so the icon has no
    // picture at all and its pixmap is null.
    metin_yaz("tarvelo_cari.ico");
    EXPECT_TRUE(T::uygulama_ikonu().pixmap(32).isNull());
}

// ---------------------------------------------------------------- applying the style

namespace {

// The object name is what the sheet's '#' selectors match. The parent owns the label and also
// decides which nested rules apply, such as those under QWidget#yan.
QLabel* etiket(const QString& ad, const QString& metin, QWidget* ebeveyn) {
    auto* l = new QLabel(metin, ebeveyn);
    l->setObjectName(ad);
    return l;
}

// The button has no parent yet. Adding it to a layout that belongs to a widget hands it over, so
// each result has to be placed in one.
QPushButton* dugme(const QString& ad, const QString& metin, const QString& ikon, const char* renk) {
    auto* b = new QPushButton(T::ikon(ikon, renk, 16), metin);
    b->setObjectName(ad);
    return b;
}

// A window carrying every object name of the style vocabulary, plus every icon,
// a few avatars and both logos.
struct Ornek {
    // Owns the whole widget tree through its central widget. The pointers below refer into that
    // tree and own nothing, so they are valid only while this object lives.
    QMainWindow pencere;
    QLabel *yan_etiket = nullptr, *yan_kart_baslik = nullptr, *renkli_baslik = nullptr,
           *renkli_deger = nullptr, *kart_deger = nullptr, *kart_baslik = nullptr,
           *etiket_dis = nullptr;
    QLineEdit *hatali = nullptr, *salt_okunur = nullptr;
    QPushButton* birincil = nullptr;
    QCheckBox *isaretli = nullptr, *bos = nullptr;

    // Needs an existing QApplication. The test also applies the theme first, so the widgets meet
    // the final sheet when they are shown.
    Ornek() {
        auto* merkez_kok = new QWidget;
        auto* kok = new QHBoxLayout(merkez_kok);
        kok->setContentsMargins(0, 0, 0, 0);
        kok->setSpacing(0);

        auto* yan = new QWidget;
        yan->setObjectName("yan");
        // Lets a plain QWidget paint the background given by the style sheet. The other plain
        // containers with a name rule set it for the same reason.
        yan->setAttribute(Qt::WA_StyledBackground);
        yan->setFixedWidth(210);
        auto* yl = new QVBoxLayout(yan);
        auto* marka_satir = new QHBoxLayout;
        auto* logo = new QLabel;
        logo->setPixmap(T::logo_pixmap(40));
        marka_satir->addWidget(logo);
        auto* marka_sutun = new QVBoxLayout;
        marka_sutun->addWidget(etiket("marka", "Tarvelo Rizu", yan));
        marka_sutun->addWidget(etiket("marka_alt", "Örnek Ticaret · 2025", yan));
        marka_satir->addLayout(marka_sutun);
        yl->addLayout(marka_satir);
        const char* sayfalar[][2] = {{"cari", "Cariler"},       {"pano", "Gösterge paneli"},
                                     {"fatura", "Faturalar"},   {"tahsilat", "Tahsilat ve ödeme"},
                                     {"kasa", "Kasa ve banka"}, {"urun", "Ürün / hizmet"},
                                     {"rapor", "Raporlar"}};
        // Only the first menu button is checked, so both the normal and the checked look are in
        // the window.
        bool ilk = true;
        for (auto& s : sayfalar) {
            auto* b = new QPushButton(T::ikon(s[0], T::YAN_YAZI, 18), s[1]);
            b->setObjectName("menu");
            b->setCheckable(true);
            b->setChecked(ilk);
            ilk = false;
            yl->addWidget(b);
        }
        yl->addStretch();
        // These two reuse names that also occur in the cards and the form. The test compares them
        // to see that the side menu's nested rules win here and nowhere else.
        yan_kart_baslik = etiket("kart_baslik", "KISAYOLLAR", yan);
        yan_etiket = etiket("etiket", "Ctrl+K  Hızlı arama", yan);
        yl->addWidget(yan_kart_baslik);
        yl->addWidget(yan_etiket);
        kok->addWidget(yan);

        auto* merkez = new QWidget;
        merkez->setObjectName("merkez");
        merkez->setAttribute(Qt::WA_StyledBackground);
        auto* ml = new QVBoxLayout(merkez);
        auto* ust = new QWidget;
        ust->setObjectName("ust");
        ust->setAttribute(Qt::WA_StyledBackground);
        auto* ul = new QHBoxLayout(ust);
        auto* baslik_sutun = new QVBoxLayout;
        baslik_sutun->addWidget(etiket("baslik", "Cariler", ust));
        baslik_sutun->addWidget(etiket("alt_baslik", "Müşteri ve tedarikçi hesapları", ust));
        ul->addLayout(baslik_sutun);
        ul->addStretch();
        auto* ara = new QToolButton;
        ara->setIcon(T::ikon("arama", T::SOLUK, 16));
        ul->addWidget(ara);
        ml->addWidget(ust);

        auto* sayfa = new QWidget;
        sayfa->setObjectName("sayfa");
        sayfa->setAttribute(Qt::WA_StyledBackground);
        auto* sl = new QVBoxLayout(sayfa);
        ml->addWidget(sayfa, 1);

        // Cards.
        auto* kartlar = new QHBoxLayout;
        for (const char* r : {"mavi", "kirmizi", "sari"}) {
            auto* k = new QFrame;
            k->setObjectName("kart_renkli");
            // A style sheet on the widget itself adds the gradient of this one card; the
            // application sheet still styles the labels in it.
            k->setStyleSheet(T::kart_qss(r));
            auto* kl = new QVBoxLayout(k);
            auto* ikon = new QLabel;
            ikon->setPixmap(T::ikon("cari", "white", 18).pixmap(18, 18));
            kl->addWidget(ikon);
            auto* b = etiket("kart_baslik", "Toplam alacak", k);
            auto* d = etiket("kart_deger", "12.345,67 ₺", k);
            kl->addWidget(b);
            kl->addWidget(d);
            kl->addWidget(etiket("kart_alt", "3 cari", k));
            // Only the labels of the first card are kept, since one gradient card is enough for
            // the colour and size checks.
            if (!renkli_baslik) renkli_baslik = b, renkli_deger = d;
            kartlar->addWidget(k);
        }
        auto* beyaz = new QFrame;
        beyaz->setObjectName("kart");
        auto* bl = new QVBoxLayout(beyaz);
        kart_baslik = etiket("kart_baslik", "Vadesi geçen", beyaz);
        kart_deger = etiket("kart_deger", "1.250,00 ₺", beyaz);
        bl->addWidget(kart_baslik);
        bl->addWidget(kart_deger);
        bl->addWidget(etiket("kart_alt", "2 fatura", beyaz));
        kartlar->addWidget(beyaz);
        sl->addLayout(kartlar);

        // Buttons.
        auto* dl = new QHBoxLayout;
        birincil = dugme("birincil", "Kaydet", "tamam", "white");
        dl->addWidget(birincil);
        dl->addWidget(dugme("yesil", "Tahsilat al", "tahsilat", "white"));
        dl->addWidget(dugme("tehlike", "Parolayı kaldır", "kapat", T::KIRMIZI));
        dl->addWidget(dugme("duz", "Tümünü gör", "geri", T::VURGU));
        auto* pasif = dugme("birincil", "Pasif", "arti", "white");
        pasif->setEnabled(false);
        dl->addWidget(pasif);
        auto* menulu = dugme("", "Diğer işlemler", "menu", T::YAZI);
        // setMenu() doesn't take ownership, so the button is given as the menu's parent and
        // deletes it. A button with a menu also shows the menu-indicator arrow from the generated
        // rules.
        auto* menu = new QMenu(menulu);
        menu->addAction(T::ikon("pdf", T::SOLUK, 16), "PDF");
        menu->addSeparator();
        menu->addAction(T::ikon("sil", T::KIRMIZI, 16), "Taslağı sil");
        menulu->setMenu(menu);
        dl->addWidget(menulu);
        for (const char* s : {"Tümü", "Müşteri", "Tedarikçi"}) {
            auto* b = new QPushButton(s);
            b->setObjectName("segment");
            b->setCheckable(true);
            b->setChecked(QString(s) == "Müşteri");
            dl->addWidget(b);
        }
        dl->addStretch();
        sl->addLayout(dl);

        // Fields.
        auto* al = new QGridLayout;
        etiket_dis = etiket("etiket", "Vergi no", sayfa);
        al->addWidget(etiket_dis, 0, 0);
        // This field is named "hatali" and later gets the focus, so the error rule and the focus
        // rule both apply to it and compete for the border.
        hatali = new QLineEdit("12345");
        hatali->setObjectName("hatali");
        al->addWidget(hatali, 1, 0);
        al->addWidget(etiket("etiket", "Kod", sayfa), 0, 1);
        salt_okunur = new QLineEdit("C00012");
        salt_okunur->setReadOnly(true);
        al->addWidget(salt_okunur, 1, 1);
        auto* cb = new QComboBox;
        cb->addItems({"TRY", "USD", "EUR"});
        al->addWidget(cb, 1, 2);
        auto* tarih = new QDateEdit(QDate(2025, 3, 14));
        // With the calendar popup the date field has a drop-down arrow in place of the up and down
        // pair, which the spin boxes beside it show.
        tarih->setCalendarPopup(true);
        al->addWidget(tarih, 1, 3);
        auto* sb = new QSpinBox;
        sb->setValue(30);
        al->addWidget(sb, 1, 4);
        auto* dsb = new QDoubleSpinBox;
        dsb->setValue(20.5);
        al->addWidget(dsb, 1, 5);
        isaretli = new QCheckBox("Aktif");
        isaretli->setChecked(true);
        bos = new QCheckBox("Pasifleri göster");
        al->addWidget(isaretli, 2, 0);
        al->addWidget(bos, 2, 1);
        auto* rozet = etiket("rozet", "KESİLDİ", sayfa);
        rozet->setStyleSheet(QString("background: %1; color: %2;").arg(T::YESIL_ACIK, T::YESIL));
        al->addWidget(rozet, 2, 2);
        al->addWidget(etiket("bolum", "Adres bilgileri", sayfa), 2, 3);
        sl->addLayout(al);

        // Boxes.
        auto* kutular = new QHBoxLayout;
        // Each entry gives the frame's object name, its icon and the icon's colour. The braced
        // list needs one common type, so the tuples must keep the same element types.
        for (auto [ad, ikon, renk] :
             {std::tuple{"bilgi", "bilgi", T::VURGU}, std::tuple{"uyari", "uyari", T::TURUNCU},
              std::tuple{"panel", "excel", T::YESIL}}) {
            auto* f = new QFrame;
            f->setObjectName(ad);
            auto* fl = new QHBoxLayout(f);
            auto* i = new QLabel;
            i->setPixmap(T::ikon(ikon, renk, 18).pixmap(18, 18));
            fl->addWidget(i);
            fl->addWidget(new QLabel(QString("Kutu: ") + ad));
            fl->addStretch();
            kutular->addWidget(f);
        }
        sl->addLayout(kutular);

        // Table with avatars, tabs.
        auto* sekmeler = new QTabWidget;
        auto* tablo = new QTableWidget(4, 3);
        tablo->setHorizontalHeaderLabels({"Ünvan", "Bakiye", "Tür"});
        tablo->setAlternatingRowColors(true);
        tablo->verticalHeader()->hide();
        const char* unvanlar[] = {"Deniz Ticaret A.Ş.", "ırmak yapı", "İlke Gıda Ltd.",
                                  "(Deneme) Çiçekçilik"};
        for (int r = 0; r < 4; ++r) {
            tablo->setItem(r, 0, new QTableWidgetItem(T::avatar(unvanlar[r]), unvanlar[r]));
            tablo->setItem(r, 1, new QTableWidgetItem("1.000,00 B"));
            tablo->setItem(r, 2, new QTableWidgetItem("Müşteri"));
        }
        tablo->setColumnWidth(0, 220);
        // Selects the second row so the selected look is drawn beside the alternating row colours.
        tablo->selectRow(1);
        sekmeler->addTab(tablo, "Hareketler");
        sekmeler->addTab(new QWidget, "Açık kalemler");
        sekmeler->addTab(new QPlainTextEdit("Notlar"), "Notlar");

        // Every icon in two colours, avatars and logos.
        auto* simgeler = new QWidget;
        auto* il = new QGridLayout(simgeler);
        // Icon i goes to column i % 15 and to a block of three rows starting at (i / 15) * 3:
        // large, small, then its name. Icon 17 lands in column 2, rows 3 to 5. The 30 names fill
        // rows 0 to 5.
        int i = 0;
        for (const QString& ad : IKONLAR) {
            auto* l = new QLabel;
            l->setPixmap(T::ikon(ad, T::YAZI, 32).pixmap(32, 32));
            l->setToolTip(ad);
            il->addWidget(l, (i / 15) * 3, i % 15);
            auto* m = new QLabel;
            m->setPixmap(T::ikon(ad, T::VURGU, 18).pixmap(18, 18));
            il->addWidget(m, (i / 15) * 3 + 1, i % 15);
            il->addWidget(new QLabel(ad), (i / 15) * 3 + 2, i % 15);
            ++i;
        }
        auto* son = new QHBoxLayout;
        son->addWidget(new QLabel("bilinmeyen:"));
        auto* yedek = new QLabel;
        yedek->setPixmap(T::ikon("xyz", T::YAZI, 32).pixmap(32, 32));
        son->addWidget(yedek);
        for (const char* u : {"Deniz Ticaret", "ırmak yapı", "ilke gıda", "A.Ş.", "123 inşaat", "",
                              "Şule Öztürk"}) {
            auto* a = new QLabel;
            a->setPixmap(T::avatar(u, 40).pixmap(40, 40));
            son->addWidget(a);
        }
        auto* tam = new QLabel;
        tam->setPixmap(T::logo_tam_pixmap(330));
        son->addWidget(tam);
        auto* ui = new QLabel;
        ui->setPixmap(T::uygulama_ikonu().pixmap(32, 32));
        son->addWidget(ui);
        son->addStretch();
        // Row 6 is the first one free after two blocks of three. With more than 30 icons a third
        // block would start in this row and overlap the line.
        il->addLayout(son, 6, 0, 1, 15);
        sekmeler->setCurrentIndex(0);

        auto* alt = new QHBoxLayout;
        alt->addWidget(sekmeler, 2);
        alt->addWidget(simgeler, 3);
        sl->addLayout(alt, 1);

        kok->addWidget(merkez, 1);
        pencere.setCentralWidget(merkez_kok);
        pencere.statusBar()->addWidget(new QLabel("Son yedek: 14.03.2025 10:12"));
        pencere.resize(1500, 900);
    }
};

}  // namespace

TEST(TemaUygula, SozlukPenceresiUyarisizVeKurallarEtkili) {
    QApplication& app = uygulama();
    // Must exist before the sheet is applied, because a faulty sheet can be reported at that
    // moment as well as later, when widgets are styled.
    UyariToplayici toplayici;
    T::uygula(app);
    {
        const QString sayfa = app.styleSheet();
        app.setStyleSheet(QString());  // the base style shows again without a sheet
        EXPECT_EQ(app.style()->name(), "fusion");
        // The sheet must be back before the sample window is built, or the checks below would see
        // unstyled widgets.
        app.setStyleSheet(sayfa);
    }
    EXPECT_EQ(app.font().family(), "Segoe UI");
    EXPECT_EQ(app.font().pointSize(), 10);

    Ornek o;
    // Showing the window and running the event loop once lets styles, layout and focus take
    // effect. Fonts, palettes and grabs read before this could still have unstyled values.
    o.pencere.show();
    o.hatali->setFocus();
    QApplication::processEvents();
    // Grabbing paints the whole window, so the warnings are checked only after it; rules can be
    // reported as late as painting.
    const QImage ekran = o.pencere.grab().toImage();
    EXPECT_EQ(toplayici.stil_uyarilari(), QStringList());
    // With TR_TEMA_ORNEK set to a file path the picture is saved there to be looked at. Otherwise
    // nothing is written, and the test result is the same either way.
    if (const QString yol = qEnvironmentVariable("TR_TEMA_ORNEK"); !yol.isEmpty()) ekran.save(yol);

    // Applies only where the wanted font isn't installed; there the text must fall back to DejaVu
    // Sans.
    if (!QFontDatabase::hasFamily("Segoe UI")) {
        EXPECT_EQ(QFontInfo(o.kart_deger->font()).family(), "DejaVu Sans");
    }

    // Qt carries the sheet's text colour into the palette of a styled widget, so it can be read
    // exactly and not guessed from blended letter pixels.
    auto yazi_rengi = [](QWidget* w) { return w->palette().color(QPalette::WindowText); };
    // Side-menu labels take the side-menu colour and keep their own size and weight.
    EXPECT_EQ(yazi_rengi(o.yan_etiket), QColor(T::YAN_SOLUK));
    EXPECT_EQ(o.yan_etiket->font().pointSizeF(), 9.0);
    EXPECT_EQ(yazi_rengi(o.yan_kart_baslik), QColor(T::YAN_SOLUK));
    EXPECT_EQ(o.yan_kart_baslik->font().weight(), QFont::DemiBold);
    EXPECT_EQ(yazi_rengi(o.etiket_dis), QColor(T::SOLUK));
    // Gradient card: white texts, 19 pt value; white card: muted title, 18 pt.
    EXPECT_EQ(yazi_rengi(o.renkli_baslik), QColor(Qt::white));
    EXPECT_EQ(o.renkli_deger->font().pointSizeF(), 19.0);
    EXPECT_EQ(yazi_rengi(o.kart_baslik), QColor(T::SOLUK));
    EXPECT_EQ(o.kart_deger->font().pointSizeF(), 18.0);

    // Primary button: gradient from #3B82F6 (left/top) towards #6366F1.
    const QImage b = o.birincil->grab().toImage();
    // Both points are a few pixels inside the edges, clear of the border and the text. Over the
    // full gradient green falls from 130 to 102 and red rises from 59 to 99. At mid-height the
    // points don't reach the ends of the diagonal, so a difference above 10 is enough.
    const QColor sol = b.pixelColor(4, b.height() / 2),
                 sag = b.pixelColor(b.width() - 5, b.height() / 2);
    EXPECT_GT(sol.green(), sag.green() + 10);
    EXPECT_GT(sag.red(), sol.red() + 10);

    // Focused invalid input keeps its red border and light red ground.
    ASSERT_TRUE(o.hatali->hasFocus());
    // Column 0 is the one-pixel border. Four pixels in from the right there is only ground,
    // because the short text starts at the left.
    const QImage h = o.hatali->grab().toImage();
    EXPECT_EQ(h.pixelColor(0, h.height() / 2), QColor(T::KIRMIZI));
    EXPECT_EQ(h.pixelColor(h.width() - 4, h.height() / 2), QColor(T::KIRMIZI_ACIK));
    const QImage r = o.salt_okunur->grab().toImage();
    EXPECT_EQ(r.pixelColor(r.width() - 4, r.height() / 2), QColor("#F7F9FC"));

    // Check boxes: checked is VURGU2 with the white tick, unchecked white.
    auto kutu_renkleri = [](QCheckBox* c) {
        const QImage im = c->grab().toImage();
        std::set<QRgb> renkler;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < 22 && x < im.width(); ++x)
                renkler.insert(im.pixel(x, y) & 0xFFFFFF);
        return renkler;
    };
    EXPECT_TRUE(kutu_renkleri(o.isaretli).count(QColor(T::VURGU2).rgb() & 0xFFFFFF));
    // The unchecked box is the counter-test: it shows the accent colour comes from the checked
    // state and not from something both boxes draw.
    EXPECT_FALSE(kutu_renkleri(o.bos).count(QColor(T::VURGU2).rgb() & 0xFFFFFF));
}

// Compares an enabled and a disabled button with the same name and text. It applies the theme
// itself, so it doesn't depend on the test before it having run.
TEST(TemaUygula, KapaliDuzDugmeSolukGorunur) {
    QApplication& app = uygulama();
    T::uygula(app);
    // How much of a button is drawn in a colour close to `renk`.
    auto benzer = [](QPushButton& b, const QColor& renk) {
        const QImage im = b.grab().toImage();
        int n = 0;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x) {
                const QColor c = im.pixelColor(x, y);
                // Adds up the differences of the three channels and accepts less than 60, which
                // takes in smoothed letter edges. The grey #A3AAB3 is 84 + 71 + 53 = 208 from the
                // accent and 330 from the red, so no pixel can count as both grey and coloured.
                if (std::abs(c.red() - renk.red()) + std::abs(c.green() - renk.green()) +
                        std::abs(c.blue() - renk.blue()) <
                    60)
                    ++n;
            }
        return n;
    };
    for (const char* ad : {"duz", "tehlike"}) {
        const QColor renk(QString(ad) == "duz" ? T::VURGU : T::KIRMIZI);
        QPushButton acik(QStringLiteral("Parolamı unuttum")), kapali(QStringLiteral("Parolamı unuttum"));
        acik.setObjectName(ad);
        kapali.setObjectName(ad);
        kapali.setEnabled(false);
        acik.show();
        kapali.show();
        QApplication::processEvents();
        // The first check proves that benzer() finds the text colour at all; without it the zero
        // expected for the disabled button would mean little. The last check makes sure the
        // disabled text is still drawn, in grey.
        EXPECT_GT(benzer(acik, renk), 10) << ad;
        EXPECT_EQ(benzer(kapali, renk), 0) << ad;
        EXPECT_GT(benzer(kapali, QColor("#A3AAB3")), 10) << ad;
    }
}

TEST(TemaUygula, OkResimleriOzelKlasorde) {
    QApplication& app = uygulama();
    T::uygula(app);
    const QString sayfa = app.styleSheet();
    // The applied sheet must be T::QSS unchanged followed by generated rules, so cutting off its
    // length leaves exactly the added part. The ASSERT protects that cut.
    ASSERT_TRUE(sayfa.startsWith(T::QSS));
    const QString ek = sayfa.mid(T::QSS.size());
    EXPECT_TRUE(ek.startsWith('\n'));
    EXPECT_TRUE(ek.endsWith('\n'));
    // Counts the added rules only; together with the 90 in T::QSS the application sheet has 98.
    EXPECT_EQ(ek.count('{'), 8);

    // Maps file name to full path. A picture used by several rules collapses to one entry, and
    // QMap sorts its keys, so the expected list below must be in alphabetical order.
    QMap<QString, QString> yollar;
    auto it = QRegularExpression("url\\(\"([^\"]+)\"\\)").globalMatch(ek);
    while (it.hasNext()) {
        const QString y = it.next().captured(1);
        yollar[QFileInfo(y).fileName()] = y;
    }
    ASSERT_EQ(yollar.keys(), (QStringList{"tarvelo_cari_ok_asagi.png", "tarvelo_cari_ok_onay.png",
                                          "tarvelo_cari_ok_yukari.png"}));
    // Taken from the first path; the loop below then requires the same folder for the rest. The
    // ASSERT above guarantees that first() has an entry.
    const QString klasor = QFileInfo(yollar.first()).absolutePath();
    EXPECT_NE(QDir(klasor), QDir(QDir::tempPath()));  // private folder, not the shared one
#ifdef Q_OS_UNIX
    // On Unix no read or write bit may be set for group or others, so the masked value has to be
    // empty.
    EXPECT_EQ(QFileInfo(klasor).permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
              QFile::Permissions());
#endif
    for (const QString& y : yollar) {
        // Paths must use forward slashes on every platform, since a backslash inside a quoted
        // url() starts an escape.
        EXPECT_FALSE(y.contains('\\'));
        EXPECT_EQ(QFileInfo(y).absolutePath(), klasor);
        // Asks the image reader for the format, so the file must hold real PNG data and not just
        // have the ending.
        QImageReader okuyucu(y);
        EXPECT_EQ(okuyucu.format(), "png");
    }
    // kural() works on the added part too, because it begins with a line break and each of these
    // rules starts its own line.
    EXPECT_TRUE(kural(ek, "QCheckBox::indicator:checked")
                    .contains("background: #6366F1; image: url(\"" +
                              yollar["tarvelo_cari_ok_onay.png"] + "\");"));
    EXPECT_TRUE(kural(ek, "QPushButton::menu-indicator")
                    .contains("image: url(\"" + yollar["tarvelo_cari_ok_asagi.png"] + "\");"));
    EXPECT_TRUE(kural(ek, "QSpinBox::up-arrow")
                    .contains("image: url(\"" + yollar["tarvelo_cari_ok_yukari.png"] + "\");"));

    const QImage asagi(yollar["tarvelo_cari_ok_asagi.png"]);
    const QImage yukari(yollar["tarvelo_cari_ok_yukari.png"]);
    const QImage onay(yollar["tarvelo_cari_ok_onay.png"]);
    for (const QImage* im : {&asagi, &yukari, &onay}) {
        ASSERT_EQ(im->size(), QSize(24, 24));
        EXPECT_EQ(im->pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(im->pixelColor(23, 23).alpha(), 0);
    }
    // The two chevrons are mirror images in a 24 px square: rows 8 and 15 add up to 23. The tip of
    // the down arrow is at row 15 with nothing at row 8, and the up arrow is the reverse.
    EXPECT_EQ(asagi.pixelColor(11, 15), QColor(T::SOLUK));
    EXPECT_EQ(asagi.pixelColor(11, 8).alpha(), 0);
    EXPECT_EQ(yukari.pixelColor(11, 8), QColor(T::SOLUK));
    EXPECT_EQ(yukari.pixelColor(11, 15).alpha(), 0);
    // The tick is white because the checked indicator puts it on the accent ground, while the
    // chevrons use the muted text colour.
    EXPECT_EQ(onay.pixelColor(7, 14), QColor(Qt::white));

    // Any other word draws the up chevron, under its own name.
    const QString diger = T::_ok_resmi("yan");
    EXPECT_EQ(diger, klasor + "/tarvelo_cari_ok_yan.png");
    // Both are converted to one format first, since == also compares formats and a loaded PNG may
    // come in a different one.
    EXPECT_EQ(QImage(diger).convertToFormat(QImage::Format_ARGB32),
              yukari.convertToFormat(QImage::Format_ARGB32));
}
