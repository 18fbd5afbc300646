// Palette, application style sheet, gradient cards, avatars and applying the style.
#include "arayuz/tema/tema.h"
#include "arayuz/tema/ic.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTemporaryDir>
#include <map>
#include <tuple>
#include <utility>

namespace tema {

namespace {

// Style sheet template; @NAME@ stands for the palette value of NAME.
constexpr char QSS_SABLON[] = R"(
/* Base, windows, tool tips */
* { font-family: "@FONT_AILE@"; font-size: 10pt; color: @YAZI@; }
QMainWindow, QDialog { background: @ZEMIN@; }
QWidget#sayfa, QWidget#merkez { background: @SAYFA@; }
QToolTip { background: @LACIVERT@; color: white; border: none; padding: 5px 8px; }

/* Side menu */
QWidget#yan { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 @LACIVERT@, stop:1 @LACIVERT2@); }
QWidget#yan QLabel { color: @YAN_SOLUK@; background: transparent; }
QPushButton#menu { text-align: left; padding: 10px 12px; border: none; border-radius: 9px; background: transparent; color: @YAN_YAZI@; font-weight: 500; }
QPushButton#menu:hover { background: rgba(255, 255, 255, 0.08); color: white; }
QPushButton#menu:checked { background: rgba(255, 255, 255, 0.15); color: white; font-weight: 600; border-left: 3px solid #60A5FA; padding-left: 9px; }
QWidget#yan QLabel#marka { font-size: 13pt; font-weight: 700; color: white; }
QWidget#yan QLabel#marka_alt { color: @YAN_SOLUK@; font-size: 8.5pt; }
QWidget#yan QLabel#kart_baslik { color: @YAN_SOLUK@; }
QWidget#yan QLabel#etiket { color: @YAN_SOLUK@; }

/* Top bar and titles */
QWidget#ust { background: @SAYFA@; }
QLabel#baslik { font-size: 17pt; font-weight: 700; }
QLabel#alt_baslik { color: @SOLUK@; }

/* Buttons */
QPushButton { background: white; border: 1px solid #DDE3EE; border-radius: 8px; padding: 7px 13px; font-weight: 500; }
QPushButton:hover { background: #F5F7FC; border-color: #C5CEDF; }
QPushButton:pressed { background: #EBEFF7; }
QPushButton:disabled { color: #A3AAB3; background: #F7F8FA; border-color: #E8ECF2; }
QPushButton#birincil { background: @GECIS@; color: white; border: none; font-weight: 600; padding: 8px 14px; }
QPushButton#birincil:hover { background: @GECIS_KOYU@; }
QPushButton#birincil:disabled { background: #B9C3EE; color: white; }
QPushButton#yesil { background: @YESIL@; color: white; border: none; font-weight: 600; padding: 8px 14px; }
QPushButton#yesil:hover { background: #047857; }
QPushButton#yesil:disabled { background: #A7D8C6; color: white; }
QPushButton#tehlike { color: @KIRMIZI@; }
QPushButton#tehlike:hover { background: @KIRMIZI_ACIK@; border-color: #F5B5B5; }
QPushButton#duz { border: none; background: transparent; color: @VURGU@; padding: 4px 6px; }
QPushButton#duz:hover { background: @VURGU_ACIK@; }
QPushButton#duz:disabled, QPushButton#tehlike:disabled { color: #A3AAB3; background: transparent; }
QPushButton#segment { border-radius: 0; padding: 7px 15px; margin: 0; background: white; }
QPushButton#segment:checked { background: @LACIVERT@; color: white; border-color: @LACIVERT@; font-weight: 600; }
QToolButton { border: none; border-radius: 6px; padding: 4px; }
QToolButton:hover { background: #EEF1F7; }
QToolButton:focus { border: 1px solid @VURGU2@; padding: 3px; }

/* Input fields */
QLineEdit, QComboBox, QDateEdit, QSpinBox, QDoubleSpinBox, QPlainTextEdit, QTextEdit { background: white; border: 1px solid #DDE3EE; border-radius: 8px; padding: 6px 8px; selection-background-color: @VURGU@; selection-color: white; }
QLineEdit:focus, QComboBox:focus, QDateEdit:focus, QPlainTextEdit:focus, QSpinBox:focus { border: 1px solid @VURGU2@; }
QLineEdit:read-only { background: #F7F9FC; }
QLineEdit#hatali { border: 1px solid @KIRMIZI@; background: @KIRMIZI_ACIK@; }
QDateEdit#hatali { border: 1px solid @KIRMIZI@; background: @KIRMIZI_ACIK@; }
QComboBox::drop-down, QDateEdit::drop-down { border: none; width: 20px; }
QComboBox QAbstractItemView { border: 1px solid @CIZGI@; selection-background-color: @VURGU_ACIK@; selection-color: @YAZI@; outline: none; background: white; }
QCheckBox { background: transparent; }
QScrollArea#govde_alani, QWidget#govde { background: transparent; }
QCheckBox::indicator { width: 16px; height: 16px; border: 1.5px solid #B8C2D6; border-radius: 4px; background: white; }
QCheckBox::indicator:hover { border-color: @VURGU2@; }
QCheckBox::indicator:checked { border-color: @VURGU2@; }
QRadioButton::indicator { width: 16px; height: 16px; }

/* Tables and splitters */
QTableView, QTreeView, QListView, QTableWidget { background: white; border: 1px solid @CIZGI@; border-radius: 12px; gridline-color: transparent; alternate-background-color: #FAFBFE; selection-background-color: #E6EDFF; selection-color: @YAZI@; outline: none; }
QTableView::item, QTableWidget::item { padding: 4px 8px; border-bottom: 1px solid @HUCRE_CIZGI@; }
QHeaderView { background: transparent; }
QHeaderView::section { background: #F7F9FC; color: #7A8499; font-weight: 600; font-size: 8.5pt; border: none; border-bottom: 1px solid @CIZGI@; padding: 8px 8px; }
QHeaderView::section:first { border-top-left-radius: 12px; }
QHeaderView::section:last { border-top-right-radius: 12px; }
QTableCornerButton::section { background: #F7F9FC; border: none; }
/* The date fields' calendar: its own table, without the lists' cell padding */
QCalendarWidget QTableView { border: none; border-radius: 0; }
QCalendarWidget QTableView::item { padding: 0; border: none; }
QCalendarWidget QToolButton { padding: 2px 6px; }
QCalendarWidget QSpinBox { padding: 0 4px; border-radius: 4px; }
QSplitter::handle { background: transparent; }

/* Tabs */
QTabWidget::pane { border: none; border-top: 1px solid @CIZGI@; top: -1px; }
QTabBar::tab { background: transparent; border: none; padding: 8px 14px; color: @SOLUK@; font-weight: 500; }
QTabBar::tab:selected { color: @VURGU_KOYU@; border-bottom: 2px solid @VURGU2@; font-weight: 600; }
QTabBar::tab:hover { color: @YAZI@; }

/* Cards, boxes and labels */
QFrame#kart { background: white; border: 1px solid @CIZGI@; border-radius: 14px; }
QFrame#kart:hover { border-color: #C5CEDF; }
QLabel#kart_baslik { color: @SOLUK@; font-size: 9pt; font-weight: 600; background: transparent; }
QLabel#kart_deger { font-size: 18pt; font-weight: 700; background: transparent; }
QLabel#kart_alt { color: @SOLUK@; font-size: 8.5pt; background: transparent; }
QFrame#kart_renkli QLabel { color: white; background: transparent; }
QFrame#kart_renkli QLabel#kart_deger { font-size: 19pt; font-weight: 700; }
QFrame#panel { background: white; border: 1px solid @CIZGI@; border-radius: 14px; }
QFrame#bilgi { background: @VURGU_ACIK@; border: 1px solid #C7D2FE; border-radius: 10px; }
QFrame#uyari { background: @TURUNCU_ACIK@; border: 1px solid #FBC99A; border-radius: 10px; }
QLabel#etiket { color: @SOLUK@; font-size: 9pt; background: transparent; }
QLabel#bolum { font-weight: 700; font-size: 10.5pt; background: transparent; }
QLabel#rozet { border-radius: 9px; padding: 2px 9px; font-size: 8.5pt; font-weight: 700; }

/* Scroll bars, status bar and menus */
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar::handle:vertical { background: #CBD3E1; border-radius: 4px; min-height: 30px; }
QScrollBar::handle:vertical:hover { background: #AEB8CB; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle:horizontal { background: #CBD3E1; border-radius: 4px; min-width: 30px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QStatusBar { background: white; border-top: 1px solid @CIZGI@; color: @SOLUK@; }
QStatusBar QLabel { color: @SOLUK@; font-size: 9pt; }
QMenu { background: white; border: 1px solid @CIZGI@; border-radius: 10px; padding: 5px; }
QMenu::item { padding: 7px 22px 7px 10px; border-radius: 6px; }
QMenu::item:selected { background: @VURGU_ACIK@; color: @YAZI@; }
QMenu::separator { height: 1px; background: @CIZGI@; margin: 4px 6px; }
)";

// Fills the template by replacing each @NAME@ with its palette text. The @ on both sides makes a
// name match only as a whole: @VURGU@ is not found inside @VURGU_KOYU@ or @VURGU2@, so the order
// of the pairs does not matter. A name used in the template needs a pair here, or its @NAME@ stays
// in the sheet as plain text.
QString qss_olustur() {
    const std::pair<const char*, const char*> degerler[] = {
        {"VURGU", VURGU},
        {"VURGU_KOYU", VURGU_KOYU},
        {"VURGU_ACIK", VURGU_ACIK},
        {"VURGU1", VURGU1},
        {"VURGU2", VURGU2},
        {"LACIVERT", LACIVERT},
        {"LACIVERT2", LACIVERT2},
        {"YAN_YAZI", YAN_YAZI},
        {"YAN_SOLUK", YAN_SOLUK},
        {"YAZI", YAZI},
        {"SOLUK", SOLUK},
        {"CIZGI", CIZGI},
        {"ZEMIN", ZEMIN},
        {"SAYFA", SAYFA},
        {"YAN", YAN},
        {"YESIL", YESIL},
        {"YESIL_ACIK", YESIL_ACIK},
        {"KIRMIZI", KIRMIZI},
        {"KIRMIZI_ACIK", KIRMIZI_ACIK},
        {"TURUNCU", TURUNCU},
        {"TURUNCU_ACIK", TURUNCU_ACIK},
        {"MOR", MOR},
        {"MOR_ACIK", MOR_ACIK},
        {"GECIS", GECIS},
        {"GECIS_KOYU", GECIS_KOYU},
        {"FONT_AILE", FONT_AILE},
        {"HUCRE_CIZGI", HUCRE_CIZGI},
    };
    QString s = QString::fromUtf8(QSS_SABLON);
    for (const auto& [ad, deger] : degerler)
        s.replace(QLatin1Char('@') + QLatin1String(ad) + QLatin1Char('@'), QLatin1String(deger));
    return s;
}

// The font family of the interface is missing on Linux; let Qt fall back to an
// installed one with the same coverage of Turkish letters.
void font_yedegi() {
    // The initialiser of a static local runs once, so the substitution is registered by whichever
    // of `avatar` and `uygula` comes first, and later calls find it done.
    static const bool yapildi = [] {
        QFont::insertSubstitution(QString::fromLatin1(FONT_AILE), QStringLiteral("DejaVu Sans"));
        return true;
    }();
    (void)yapildi;
}

// Private folder of this run for the style-sheet images, removed when the
// application object goes away.
QTemporaryDir* ok_klasoru = nullptr;

// Runs as a post routine while the application object is being destroyed. Deleting the
// QTemporaryDir removes the folder with its images; the null pointer lets a later application
// object in the same process get a new folder and register this routine again.
void ok_klasoru_kaldir() {
    delete ok_klasoru;
    ok_klasoru = nullptr;
}

// Creates the folder on the first call and hands out the same path afterwards. When it cannot be
// created the result is an empty string, and as the invalid object is kept, later calls return
// empty too instead of trying again.
QString ok_klasoru_yolu() {
    if (!ok_klasoru) {
        // QTemporaryDir replaces the six X characters with random ones, so two running copies of
        // the program get different folders.
        ok_klasoru = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/tarvelo_cari_XXXXXX"));
        qAddPostRoutine(ok_klasoru_kaldir);
    }
    return ok_klasoru->isValid() ? ok_klasoru->path() : QString();
}

using AvatarAnahtar = std::tuple<QString, QString, int>;
// The key holds everything the drawing depends on: initials, background and size. Two texts that
// agree in all three share one icon. The map sits behind a pointer so that its pixmaps can be
// freed with the application object; static destruction would come after it, when pixmaps may no
// longer exist.
std::map<AvatarAnahtar, QIcon>* _avatar_onbellek = nullptr;

// Post routine like `ok_klasoru_kaldir`: the reset to null makes the next `avatar` call build a
// new map instead of using a deleted one.
void avatar_onbellek_bosalt() {
    delete _avatar_onbellek;
    _avatar_onbellek = nullptr;
}

}  // namespace

// Built during static initialisation, before main. It reads only constexpr data, so it does not
// depend on the initialisation order of other sources, but an initialiser elsewhere must not count
// on it being filled already.
const QString QSS = qss_olustur();

QColor renk(const QString& ad) { return QColor(ad); }

// The sheet sets only the frame's border, corners and gradient; white text comes from the
// `QFrame#kart_renkli QLabel` rules of the application sheet. Example: "mor" gives a gradient from
// #8B5CF6 at the top left to #6366F1 at the bottom right.
QString kart_qss(const QString& renk_adi) {
    // Starting from the first entry makes it the result for an empty or unknown key, so the
    // pointer is never null.
    const KartRenk* secilen = &KART_RENK[0];
    for (const auto& k : KART_RENK)
        if (renk_adi == QLatin1String(k.anahtar)) secilen = &k;
    return QStringLiteral(
               "QFrame#kart_renkli { border: none; border-radius: 14px; background: "
               "qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2); }")
        .arg(QLatin1String(secilen->a), QLatin1String(secilen->b));
}

// Takes the first character of each word until it has two. Example: "A.B. Demir" becomes "A B
// Demir" and gives "AB"; the third word is not reached.
QString bas_harf(const QString& metin) {
    QString t = metin;
    // A dot ends a word like a space does, so initials written without spaces count as separate
    // words.
    t.replace(QLatin1Char('.'), QLatin1Char(' '));
    // Working on code points keeps a letter outside the basic plane whole; as UTF-16 it would be
    // split into two surrogates.
    const QList<uint> kod = t.toUcs4();
    QList<uint> harfler;
    bool parca_basi = true;
    for (uint c : kod) {
        const char32_t k = c;
        if (QChar::isSpace(k)) {
            parca_basi = true;
            continue;
        }
        // The flag is cleared before the character is tested, so a word that opens with a sign
        // gives no initial at all rather than its second character. Example: "(Eski) Demir" gives
        // "D".
        if (parca_basi) {
            parca_basi = false;
            if (QChar::isLetterOrNumber(k)) {
                harfler << c;
                if (harfler.size() == 2) break;
            }
        }
    }
    // Reached with no initials by an empty text, one of spaces and dots only, or one whose words
    // all open with signs.
    if (harfler.isEmpty()) return QStringLiteral("?");
    QString s =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(harfler.constData()), harfler.size());
    // These two replacements must come before toUpper, which follows no locale and would turn a
    // dotted i into a plain I. Example: "ışık ithalat" has the initials "ıi" and ends as "Iİ".
    s.replace(QChar(u'i'), QChar(u'\u0130'));
    s.replace(QChar(u'\u0131'), QChar(u'I'));
    return s.toUpper();
}

// Derives initials and background from the text, looks the pair up with the size in the cache and
// draws only on a miss. The background depends on the whole text as written, so two names with
// equal initials can still differ in colour.
QIcon avatar(const QString& metin, int boyut) {
    font_yedegi();
    const QString harf = bas_harf(metin);
    uint toplam = 0;
    // Taking the remainder at every step gives the same result as taking it at the end and keeps
    // the sum from overflowing. Example: "AB" is 65 % 9 = 2, then (2 + 66) % 9 = 5, which picks
    // "#8B5CF6". An empty text stays at 0 and gets the first colour.
    for (uint c : metin.toUcs4()) toplam = (toplam + c) % AVATAR_RENK.size();
    const QString zemin = QLatin1String(AVATAR_RENK[toplam]);

    // Map and post routine are set up together, so the routine is registered once for each map
    // that is created.
    if (!_avatar_onbellek) {
        _avatar_onbellek = new std::map<AvatarAnahtar, QIcon>;
        qAddPostRoutine(avatar_onbellek_bosalt);
    }
    const AvatarAnahtar anahtar{harf, zemin, boyut};
    if (auto it = _avatar_onbellek->find(anahtar); it != _avatar_onbellek->end()) return it->second;

    // The image is drawn with twice the logical size for sharp edges on dense screens: 26 logical
    // pixels become a 52 pixel square, and the font size below is 52 * 0.38 = 19.76, cut to 19.
    const int kenar = 2 * boyut;
    QPixmap pm(kenar, kenar);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(zemin));
    p.drawEllipse(0, 0, kenar, kenar);
    QFont f(QString::fromLatin1(FONT_AILE));
    f.setPixelSize(static_cast<int>(kenar * 0.38));
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, kenar, kenar), Qt::AlignCenter, harf);
    // The painter has to let go of the pixmap before the pixmap is changed and copied into the
    // icon.
    p.end();
    // Set after the drawing on purpose: with a ratio of 2 already in place the painter would scale
    // its coordinates, and a circle of `kenar` units would run past the edges of the image.
    pm.setDevicePixelRatio(2);
    QIcon ic(pm);
    // The map and the caller hold copies of one QIcon, which share their pixmap data.
    _avatar_onbellek->emplace(anahtar, ic);
    return ic;
}

// Draws one 24 by 24 image and gives back its path for use in a style sheet rule. "onay" is a tick
// and "asagi" a down arrow; any other value, such as the "yukari" of `uygula`, is an up arrow.
QString _ok_resmi(const QString& yon) {
    const QString klasor = ok_klasoru_yolu();
    const QString ad = QStringLiteral("tarvelo_cari_ok_") + yon + QStringLiteral(".png");
    QString yol = (klasor.isEmpty() ? QDir::tempPath() : klasor) + QLatin1Char('/') + ad;
    // The path is placed inside url("...") in the sheet, where a backslash starts an escape, so
    // forward slashes are used on every platform.
    yol.replace(QLatin1Char('\\'), QLatin1Char('/'));

    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // Pen of the two arrows; the tick replaces it below.
    p.setPen(QPen(QColor(SOLUK), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath yolu;
    if (yon == QLatin1String("onay")) {
        // The tick is white because `uygula` fills a checked box with VURGU2 behind it; the grey
        // of the arrows would be hard to see there.
        p.setPen(QPen(Qt::white, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        yolu.moveTo(5, 12.5);
        yolu.lineTo(10, 17.5);
        yolu.lineTo(19, 7);
    } else if (yon == QLatin1String("asagi")) {
        // y grows downwards, so the tip at 16 lies below the two ends at 9 and the arrow points
        // down.
        yolu.moveTo(5, 9);
        yolu.lineTo(12, 16);
        yolu.lineTo(19, 9);
    } else {
        // Here the tip at 8 lies above the ends at 15, which points the arrow up.
        yolu.moveTo(5, 15);
        yolu.lineTo(12, 8);
        yolu.lineTo(19, 15);
    }
    p.drawPath(yolu);
    // Painting ends before the save, so the file is written from a finished image.
    p.end();
    // Without a private folder nothing is written: the shared temporary folder
    // is never written under a fixed name.
    if (!klasor.isEmpty()) pm.save(yol, "PNG");
    return yol;
}

namespace {
// Holds the sheet text that `uygula` set, for `uygulandi` to compare with. Keeping the string also
// keeps its buffer alive, so the address compared there cannot be reused by another text.
QString& uygulanan_sayfa() {
    static QString s;
    return s;
}
}  // namespace

// Sets up the whole look in order: the font substitute before the font is used, the style and font
// before the sheet, and the images before the rules that name their files.
void uygula(QApplication& app) {
    font_yedegi();
    QApplication::setStyle(QStringLiteral("Fusion"));
    app.setFont(QFont(QString::fromLatin1(FONT_AILE), 10));

    const QString asagi = _ok_resmi(QStringLiteral("asagi"));
    const QString yukari = _ok_resmi(QStringLiteral("yukari"));
    const QString onay = _ok_resmi(QStringLiteral("onay"));

    // These rules are separate from QSS because the image paths are known only at run time, while
    // QSS is built before main. %1 appears three times and each is replaced by the down arrow.
    // Passing all four values in one arg call fills them in a single pass, so a path that itself
    // contains a percent sign and a digit is not taken for a marker.
    const QString resim_kurallari =
        QStringLiteral(
            "\n"
            "QComboBox::down-arrow, QDateEdit::down-arrow { image: url(\"%1\"); width: 10px; "
            "height: 10px; }\n"
            "QSpinBox::up-button, QSpinBox::down-button { subcontrol-origin: border; width: 18px; "
            "border: none; background: transparent; }\n"
            "QSpinBox::up-button { subcontrol-position: top right; }\n"
            "QSpinBox::down-button { subcontrol-position: bottom right; }\n"
            "QSpinBox::up-arrow { image: url(\"%2\"); width: 9px; height: 9px; }\n"
            "QSpinBox::down-arrow { image: url(\"%1\"); width: 9px; height: 9px; }\n"
            "QCheckBox::indicator:checked { background: %4; image: url(\"%3\"); }\n"
            "QPushButton::menu-indicator { image: url(\"%1\"); subcontrol-origin: padding; "
            "subcontrol-position: right center; width: 9px; height: 9px; right: 2px; }\n")
            .arg(asagi, yukari, onay, QLatin1String(VURGU2));
    // The image rules come last, so they win over equally specific ones in QSS and otherwise add
    // to them: a checked box has its border colour from QSS and its fill and tick from here.
    app.setStyleSheet(QSS + resim_kurallari);
    // Read back from the application rather than kept from the expression above, so that both
    // strings share one buffer, which is what `uygulandi` tests.
    uygulanan_sayfa() = app.styleSheet();
}

// Compares buffer addresses, not the long texts, so it is cheap to call often. It is false without
// an application object, before `uygula` has run, and after another sheet is set, even one with
// equal text in its own buffer.
bool uygulandi() {
    // The application keeps the sheet it was given: the same text shares its data.
    return qApp && !uygulanan_sayfa().isEmpty() &&
           qApp->styleSheet().constData() == uygulanan_sayfa().constData();
}

}  // namespace tema
