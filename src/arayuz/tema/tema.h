#pragma once
// Theme: palette, application style sheet, gradient cards, initials avatars,
// drawn line icons, logos and the application icon. Screens use it as
// `namespace T = tema;`. Everything here runs on the GUI thread.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <array>
#include <optional>

class QApplication;
class QPainter;

namespace tema {

// Palette (#RRGGBB).
inline constexpr char VURGU[] = "#4F63E8";
inline constexpr char VURGU_KOYU[] = "#3B48C9";
inline constexpr char VURGU_ACIK[] = "#EEF2FF";
inline constexpr char VURGU1[] = "#3B82F6";
inline constexpr char VURGU2[] = "#6366F1";
inline constexpr char LACIVERT[] = "#1E2A5A";
inline constexpr char LACIVERT2[] = "#2D2A6E";
inline constexpr char YAN_YAZI[] = "#C9D2F0";
inline constexpr char YAN_SOLUK[] = "#8E9AC6";
inline constexpr char YAZI[] = "#1E2433";
inline constexpr char SOLUK[] = "#6B7488";
inline constexpr char CIZGI[] = "#E3E8F0";
inline constexpr char HUCRE_CIZGI[] = "#F1F3F8";  // line under each table cell
inline constexpr char ZEMIN[] = "#FFFFFF";
inline constexpr char SAYFA[] = "#EEF2F8";
inline constexpr char YAN[] = "#F7F9FC";
inline constexpr char YESIL[] = "#059669";
inline constexpr char YESIL_ACIK[] = "#D1FAE5";
inline constexpr char KIRMIZI[] = "#DC2626";
inline constexpr char KIRMIZI_ACIK[] = "#FEE2E2";
inline constexpr char TURUNCU[] = "#C2410C";
inline constexpr char TURUNCU_ACIK[] = "#FFEDD5";
inline constexpr char MOR[] = "#4338CA";
inline constexpr char MOR_ACIK[] = "#E0E7FF";

// Diagonal gradient of primary buttons (VURGU1 to VURGU2) and its darker hover form.
inline constexpr char GECIS[] =
    "qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #3B82F6, stop:1 #6366F1)";
inline constexpr char GECIS_KOYU[] =
    "qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #2F6FE0, stop:1 #5154D9)";

// The one font family of the interface (substituted by DejaVu Sans where absent).
inline constexpr char FONT_AILE[] = "Segoe UI";

// Application style sheet over the palette, without the image rules that
// `uygula` appends.
extern const QString QSS;

// Gradient card colours: key, stop 0, stop 1. "mavi" is the fallback.
struct KartRenk {
    const char* anahtar;
    const char* a;
    const char* b;
};
inline constexpr std::array<KartRenk, 6> KART_RENK{{
    {"mavi", "#3B82F6", "#6366F1"},
    {"kirmizi", "#F97316", "#EF4444"},
    {"sari", "#F59E0B", "#EAB308"},
    {"yesil", "#10B981", "#14B8A6"},
    {"mor", "#8B5CF6", "#6366F1"},
    {"camgobegi", "#0EA5E9", "#06B6D4"},
}};

// Avatar backgrounds, chosen by the code-point sum of the text modulo 9.
inline constexpr std::array<const char*, 9> AVATAR_RENK{
    "#6366F1", "#0EA5E9", "#F59E0B", "#10B981", "#EC4899",
    "#8B5CF6", "#14B8A6", "#F97316", "#3B82F6",
};

// QColor of a colour text (invalid colour when Qt cannot read it).
QColor renk(const QString& ad);

// Own style sheet of a gradient card (object name `kart_renkli`).
QString kart_qss(const QString& renk_adi = {});

// Upper-case initials of up to two words (Turkish İ/I rules), "?" when none.
QString bas_harf(const QString& metin);

// Round avatar with the initials of `metin`, `boyut` logical pixels, cached.
QIcon avatar(const QString& metin = {}, int boyut = 26);

// Fusion style, the application font and the style sheet with its image rules.
void uygula(QApplication& app);
// True while the application's style sheet is the one `uygula` set.
bool uygulandi();

// Drawn line icon `ad` in colour `renk`, `boyut` logical pixels (device pixel ratio 2).
// An unknown name draws an outline circle.
QIcon ikon(const QString& ad, const QString& renk = YAZI, int boyut = 20);
// The same as an image of `oran` device pixels per logical one (a screen's own ratio, so
// that it is drawn for it rather than scaled); its closed shapes filled with `zemin`.
QPixmap ikon_resmi(const QString& ad, const QString& renk, int boyut, qreal oran,
                   const QString& zemin = {});

// Logo mark (square), the wide logo, and the icon of the application windows.
// Each prefers its file in kaynak/simge and falls back to a drawn image.
QPixmap logo_pixmap(int boyut = 36);
QPixmap logo_tam_pixmap(int genislik = 320);
QIcon uygulama_ikonu();

}  // namespace tema
