#pragma once
// Widget kit, basic part: the replaceable hooks (message boxes, file dialogs,
// opening and printing, rate lookup, unexpected errors), the slot guard,
// message boxes, display texts, output folder, buttons, small builders and
// toasts. GUI thread only unless a function says otherwise.
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QLocale>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <concepts>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include "cekirdek/doviz.h"
#include "cekirdek/hata.h"
#include "cekirdek/para.h"
#include "surum.h"

class QDialog;
class QHBoxLayout;
class QMessageBox;
class QPushButton;
class QShortcut;
class QWidget;

namespace veri {
class Veri;
}

namespace ortak {

// Title of every message box unless the caller gives another.
inline const QString URUN_ADI = QString(surum::AD);

// ---- Hooks ------------------------------------------------------------------------------

// Answer of a rate lookup: the rate (lira for one unit) and the list date, or no rate
// and a message for the user.
using KurCevabi = doviz::KurSonucu;

// Everything that leaves the program or waits for the user outside the window: tests
// replace these so every screen runs offscreen without a modal dialog blocking. The
// defaults do the real thing. Set them on the GUI thread before the widgets use them.
struct Kancalar {
    // Runs a prepared message box modally and returns when it is closed (default exec()).
    std::function<void(QMessageBox& kutu)> kutu;
    // Runs a prepared record dialog modally and returns its result (default exec()).
    std::function<int(QDialog& pencere)> pencere;
    // Save dialog: chosen path or the empty text (default QFileDialog::getSaveFileName).
    std::function<QString(QWidget* ust, const QString& baslik, const QString& varsayilan,
                          const QString& filtre)>
        kaydet_yolu;
    // Open dialog: chosen path or the empty text (default QFileDialog::getOpenFileName).
    std::function<QString(QWidget* ust, const QString& baslik, const QString& klasor,
                          const QString& filtre)>
        acilacak_yol;
    // Folder dialog: chosen folder or the empty text (default getExistingDirectory).
    std::function<QString(QWidget* ust, const QString& baslik, const QString& klasor)> klasor_yolu;
    // Hands a file, folder, web page or mailto: draft to the desktop (default
    // QDesktopServices::openUrl); false when no program took it.
    std::function<bool(const QUrl& adres)> url_ac;
    // Asks the platform to print a file; false when there is no such path or it was
    // refused (default: the shell's "print" verb on Windows, `lp_yazdir` elsewhere).
    std::function<bool(const QString& yol)> kabuk_yazdir;
    // Official rate of `para` for the ISO day `tarih`, kind "alis" or "satis". Runs on
    // a worker thread and may block (default doviz::kur).
    std::function<KurCevabi(const QString& para, const QString& tarih, const QString& tur)> kur;
    // An error that is not the core's own reached a guarded slot (`dene`); the start-up
    // module installs the logging crash window here.
    std::function<void(std::exception_ptr hata)> beklenmeyen;
};

Kancalar& kancalar();
// Puts every hook back to its default.
void kancalari_sifirla();
// Runs `d` modally through the hook; QDialog::Accepted or QDialog::Rejected. While it
// runs, `pencereleri_kapat` (degisiklik.h) can end it.
int pencere_ac(QDialog& d);

// ---- Slot guard -------------------------------------------------------------------------

// The handling of `dene` after the body has thrown.
void yakala(QWidget* ust, std::exception_ptr e);

// Runs a slot's body so no exception crosses Qt's event dispatch: the core's errors
// (hata::Hata) are shown unchanged in an error box over `ust`, anything else goes to the
// unexpected-error hook. True when the body ran to its end. A dialog calls
// `if (dene(this, [&] { ... })) accept();` so a refused save leaves it open.
template <class F>
bool dene(QWidget* ust, F&& govde) {
    try {
        std::forward<F>(govde)();
        return true;
    } catch (...) {
        yakala(ust, std::current_exception());
        return false;
    }
}

// A callable that runs `govde` under `dene` and drops any signal arguments; for
// `connect(b, &QPushButton::clicked, this, korumali(this, [this] { ... }))`.
template <class F>
auto korumali(QWidget* ust, F govde) {
    return [ust, govde = std::move(govde)](auto&&...) mutable { dene(ust, govde); };
}

// The user's text of an error: hata::Hata its `mesaj`, another std::exception its `what`
// as UTF-8, anything else "Bilinmeyen hata".
QString hata_metni(const std::exception& e);
QString hata_metni(std::exception_ptr e);

// ---- Message boxes ----------------------------------------------------------------------
// Modal to `ust` (none: no parent), text shown as plain text, title `baslik`.

void bilgi(QWidget* ust, const QString& metin, const QString& baslik = URUN_ADI);
void uyar(QWidget* ust, const QString& metin, const QString& baslik = URUN_ADI);
void hata(QWidget* ust, const QString& metin, const QString& baslik = URUN_ADI);
// An error's message (hata_metni).
void hata(QWidget* ust, const std::exception& e, const QString& baslik = URUN_ADI);
// When the sums have left out an amount beyond the bound since `once` (a reading of
// veri::sinir_disi_sayisi), a warning over `ust`, once the event loop runs, naming the record.
void sinir_disi_bildir(QWidget* ust, veri::Veri& v, quint64 once);
// A number's decimal text.
template <class T>
requires std::is_arithmetic_v<T> &&
    (!std::same_as<T, bool>)void hata(QWidget* ust, T sayi, const QString& baslik = URUN_ADI) {
    if constexpr (std::is_floating_point_v<T>)
        hata(ust, QString::number(double(sayi), 'g', QLocale::FloatingPointShortest), baslik);
    else
        hata(ust, QString::number(sayi), baslik);
}

// Wording of a question; `tehlikeli` marks a yes that replaces or destroys something
// (warning icon, the no button is the default).
struct Soru {
    QString baslik = URUN_ADI;
    QString evet = QStringLiteral("Evet");
    QString hayir = QStringLiteral("Vazgeç");
    bool tehlikeli = false;
};
// True only when the yes button closed the box; `ortak::sor(this, m, {.evet = "Sil",
// .tehlikeli = true})`.
bool sor(QWidget* ust, const QString& metin, const Soru& soru = {});
// Gives box `k` the program's drawn icon for its kind (question, information, warning,
// error) at its screen's device pixel ratio. Every box gets it as it is shown.
void kutu_simgesi(QMessageBox* k);

// ---- Display texts and file names ---------------------------------------------------------
// Pure, locale-free; may be called from any thread.

// Kuruş as "1.234,56 ₺" (the code itself for a currency without a symbol); no value and
// the empty text give the empty text. Text that is no whole number raises DegerHatasi.
QString para_tr(const QVariant& k, const QString& para = QStringLiteral("TRY"), bool sembol = true);
QString para_tr(qint64 k, const QString& para = QStringLiteral("TRY"), bool sembol = true);
QString para_tr(const para::Toplam& k, const QString& para = QStringLiteral("TRY"),
                bool sembol = true);
// ISO date (time part ignored; compact form accepted) as "dd.MM.yyyy"; text that is no
// date comes back unchanged; no value gives the empty text.
QString tarih_tr(const QVariant& t);
// The first `kelime` words joined by single blanks, " …" appended when there were more.
QString kisalt(const QString& metin, int kelime = 30);
// A text from a user or a file as every widget of the kit shows it (cells, labels, cards'
// subtitles, message boxes): direction marks dropped but the closed isolates deger::ayrik
// puts around names, the whole isolated when other right-to-left letters are in it.
QString dis_metin(const QString& s);
// Sets the plain text of `etiket` to the outside text `s`, as dis_metin shows it.
void dis_metin_yaz(QLabel* etiket, const QString& s);
// A tooltip that shows `metin` as it stands: a text Qt would take for markup is escaped
// (data and network texts in tooltips go through this).
QString duz_ipucu(const QString& metin);
// A name that stays inside its folder: direction marks are dropped, path separators, the
// characters Windows forbids and control characters become "_", blanks are trimmed, leading dots become "_", a
// device name of Windows gets a "_" in front; at most 80 characters and at most
// DOSYA_ADI_BAYT bytes of UTF-8, cut on a character; never empty ("belge").
// Room is left for an extension or a year behind the name within a file system's
// 255-byte limit.
inline constexpr int DOSYA_ADI_BAYT = 240;
QString dosya_adi(const QString& s);
// `dosya_adi(s)` followed by `uzanti` (".pdf"); a name ending in dots ("… Ltd. Şti.")
// leaves them out, so no dot doubles before the extension (Windows drops them anyway).
QString uzantili_dosya_adi(const QString& s, const QString& uzanti);
// The longest start of `s` of at most `bayt` bytes in UTF-8, never splitting a character.
QString utf8_kes(const QString& s, int bayt);

// ---- Output folder, opening and printing ------------------------------------------------------

// "Çıktılar" beside the open data file (and its sub-folder `alt`), created when missing;
// hata::Hata when it cannot be made.
QString cikti_klasoru(const veri::Veri& v, const QString& alt = {});
// Hands an address to the desktop (through the hook). When no program takes it the user
// is told where it is: a local file with a "Klasörü aç" button, a folder or a web
// address with its text to copy. False in that case.
bool url_ac(const QUrl& adres);
// Opens a local file or folder with the desktop's application (as `url_ac`).
bool ac(const QString& yol);
// Opens the folder holding an existing file, else `yol` itself.
bool klasor_ac(const QString& yol);
// Save dialog; the empty text when cancelled. No extension is added.
QString kaydet_sor(QWidget* ust, const QString& baslik, const QString& varsayilan,
                   const QString& filtre);
// Open dialog in `klasor`; the empty text when cancelled.
QString dosya_sor(QWidget* ust, const QString& baslik, const QString& klasor,
                  const QString& filtre);
// Folder dialog starting at `klasor`; the empty text when cancelled.
QString klasor_sor(QWidget* ust, const QString& baslik, const QString& klasor);
// Prints a PDF through the platform's print path and returns at once; where there is
// none, or it refuses, the file is opened instead.
void yazdir_pdf(QWidget* ust, const QString& yol);
// Hands a file to the system's `lp` found on PATH (started directly, never through a
// shell) and waits for it; true when `lp` took the job. False without `lp`.
bool lp_yazdir(const QString& yol);

// ---- Buttons ------------------------------------------------------------------------------

// Push button with the style `tur` ("birincil", "yesil", "tehlike", "duz" or none), a
// theme icon (16 px, colour after the style), tooltip `ipucu` and the shortcut text
// `kisayol` shown in it (no key is bound).
QPushButton* dugme(const QString& metin, const QString& ikon_ad = {}, const QString& tur = {},
                   const QString& ipucu = {}, const QString& kisayol = {});

// The closing row of a record dialog: a stretch, "Vazgeç" (rejects `d`) and the
// primary default button `metin`, which Return and Ctrl+S press; the caller connects it.
struct OnaySatiri {
    QHBoxLayout* satir;
    QPushButton* vazgec;
    QPushButton* tamam;
};
OnaySatiri onay_satiri(QDialog* d, const QString& metin = QStringLiteral("Kaydet"));

// Entry of a menu button: label, action, optional theme icon. A default-made entry
// (`{}` or `AYRAC`) is a separator: `{{"Aç", ac}, ortak::AYRAC, {"Sil", sil, "sil"}}`.
struct Secenek {
    Secenek() = default;
    Secenek(QString etiket_, std::function<void()> fn_, QString ikon_ = {})
        : etiket(std::move(etiket_)), fn(std::move(fn_)), ikon(std::move(ikon_)) {}
    bool ayrac() const { return etiket.isEmpty() && !fn; }
    QString etiket;
    std::function<void()> fn;
    QString ikon;
};
inline const Secenek AYRAC{};
using Secenekler = QList<Secenek>;
// Button that drops down a menu of `secenekler`; each action runs under `dene`.
QPushButton* menu_dugmesi(const QString& metin, const Secenekler& secenekler,
                          const QString& ikon_ad = QStringLiteral("menu"));

// ---- Small builders ----------------------------------------------------------------------------

// `widget` under a small caption ("etiket"); a non-empty `ipucu` is the tooltip of both.
QWidget* alan(const QString& baslik, QWidget* widget, const QString& ipucu = {});
// How far the dots of "Ö", "Ü", "İ" stand above the font's ascent (some fonts draw them
// there): the room a label starting with one needs above its text.
int harf_tasmasi(const QFont& f);

// Framed note ("bilgi" blue, anything else the orange "uyari" look) with its icon. The
// text is rich text: callers escape what comes from data (QString::toHtmlEscaped).
class BilgiKutusu : public QFrame {
  public:
    explicit BilgiKutusu(const QString& metin, const QString& tur = QStringLiteral("bilgi"));
    QLabel* etiket;  // the text; screens rewrite it later
};
BilgiKutusu* bilgi_kutusu(const QString& metin, const QString& tur = QStringLiteral("bilgi"));

// Small coloured badge; the text is shown as plain text.
QLabel* rozet(const QString& metin, const QString& renk, const QString& zemin);

// Key `tus` bound to `fn` (run under `dene`) anywhere in the window of `w`, or with
// `pencere` false only while the focus is inside `w`.
QShortcut* kisayol(QWidget* w, const QString& tus, std::function<void()> fn, bool pencere = true);
// Ctrl+S anywhere in `pencere` presses the save button `dugme()` names, whatever its text,
// as a click does: the field being edited hands in its text first, and the focus returns
// to it when the form stays open. Nothing while that button is disabled or hidden.
QShortcut* kaydet_kisayolu(QWidget* pencere, std::function<QPushButton*()> dugme);
QShortcut* kaydet_kisayolu(QWidget* pencere, QPushButton* dugme);

// ---- Toast ----------------------------------------------------------------------------------

// A note at the bottom centre of `ust` that deletes itself after `sure` ms. Kinds:
// "bilgi" (dark), "basari" (green), "hata" (red); others dark. Shown as plain text.
class Bildirim : public QLabel {
  public:
    Bildirim(QWidget* ust, const QString& metin, int sure = 2600,
             const QString& tur = QStringLiteral("bilgi"));
};
// Green toast on the window that holds `ust`; nothing without a widget.
void bildir(QWidget* ust, const QString& metin, const QString& tur = QStringLiteral("basari"));

}  // namespace ortak
