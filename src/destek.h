#pragma once
// Support tools: the error log, error reports (a folder with a text file and a
// screenshot), the unexpected-error window, support e-mail drafts and the user
// manual. Nothing here sends anything: the user sends the prepared e-mails.
#include <QApplication>
#include <QDateTime>
#include <QMap>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <exception>
#include <functional>
#include <optional>

class QAbstractButton;
class QPushButton;
class QWidget;

namespace destek {

// ---- Error log ---------------------------------------------------------------

// Full path of the error log: the home folder joined with ".tarvelo_cari_hata.log".
QString HATA_KAYDI();
// Root folder of error reports: the home folder joined with "Tarvelo_Cari_hata_raporlari".
QString KLASOR();

enum class Seviye { Uyari, Hata, Kritik };

// Points the program's logging at `yol`: Qt warnings and above are appended
// there as UTF-8 records "<time> <LEVEL> <message>". Also passes them on to
// the previous message handler.
void kayit_ac(const QString& yol = HATA_KAYDI());
// Removes the message handler of kayit_ac.
void kayit_kapat();
// Path the log records go to (HATA_KAYDI() until kayit_ac names another).
QString kayit_yolu();
// One log record as text: "2024-05-01 13:45:06,123 ERROR message", line ends
// inside the message kept as line feeds, a final line feed.
QString kayit_satiri(const QDateTime& zaman, Seviye seviye, const QString& mesaj);
// Appends one record to the log; safe from any thread. Never raises. A log that
// would grow past HATA_KAYDI_SINIR becomes the one older file (its name + ".1").
void kaydet(Seviye seviye, const QString& mesaj);
inline constexpr qint64 HATA_KAYDI_SINIR = 5 * 1024 * 1024;

// Current call stack, one frame per line (outermost first), each line indented.
QString yigin_izi(int atla = 0);
// Text of an error with its stack trace: the trace lines, then "<type>: <message>".
QString hata_metni(std::exception_ptr hata, const QString& yigin);

// Unexpected-error handler: logs the error at error level with its stack trace
// on the following lines, then shows the error window (on the GUI thread; from
// another thread the window is queued to it). While an error window is open,
// further errors are only logged.
void beklenmeyen(const QString& metin);
// Where beklenmeyen() shows its window (hata_penceresi unless tests replace it).
using PencereGosterici = std::function<void(QWidget* ust, const QString& metin)>;
PencereGosterici& pencere_gosterici();
void beklenmeyen(std::exception_ptr hata);

// Runs `is`; an error escaping it goes to the unexpected-error handler.
// For slots that call the core, so that no exception crosses Qt's event dispatch.
template <typename F>
void koru(F&& is) noexcept {
    try {
        std::forward<F>(is)();
    } catch (...) {
        beklenmeyen(std::current_exception());
    }
}

// Application whose event dispatch hands every escaping error to beklenmeyen().
class Uygulama : public QApplication {
  public:
    Uygulama(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* alici, QEvent* olay) override;
};

// ---- Error reports -----------------------------------------------------------

// Report record. `resim_yolu` is empty when no screenshot was written.
struct Rapor {
    QString klasor;      // the report's own folder, unmasked
    QString metin_yolu;  // "hata_raporu.txt"
    QString resim_yolu;  // "ekran.png" or empty
    QString ozet;        // one-line summary of the error text, masked
};

// Writes one report folder "rapor_<yyyyMMdd_HHmmss>" under KLASOR() (a second
// report of the same second gets "_2", "_3", ...), with "hata_raporu.txt" and,
// when `pencere` is given and can be grabbed, "ekran.png". Raises hata::Hata
// when the folder or the text file cannot be written.
Rapor rapor_olustur(const QString& metin, QWidget* pencere = nullptr,
                    const QDateTime& zaman = QDateTime::currentDateTime());

// ---- Support e-mail drafts -----------------------------------------------------

// Default of the built-in support address.
inline constexpr const char* DESTEK_EPOSTA = "destek@tarvelo.com.tr";
// The built-in support address in use (DESTEK_EPOSTA unless changed).
QString destek_eposta();
void destek_eposta_ayarla(const QString& adres);

// File name of the user manual per interface language.
inline const QMap<QString, QString> KITAP = {
    {QStringLiteral("tr"), QStringLiteral("Tarvelo_Cari_Kullanim_Kitapcigi.pdf")}};

// Percent-encodes the UTF-8 bytes of `s`: ASCII letters, digits and "_.-~/"
// stay, every other byte becomes "%XX" (upper-case hex).
QString yuzde_kodla(const QString& s);
// "mailto:" link of an error-report draft, addressed to destek_eposta().
QString eposta_baglantisi(const Rapor& rapor);
// "mailto:" link of a support-request draft.
QString talep_baglantisi(const QString& konu, const QString& aciklama, const QString& eposta,
                         const Rapor* rapor = nullptr, const QString& adres = {});
// The recipient: `destek` when it is one plain mailbox, else the built-in address.
QString eposta_adresi(const QString& destek = {});

// Full path of the user manual for `dl`, or empty when none is found.
QString kitapcik_yolu(const QString& dl);
QString kitapcik_yolu(const QString& dl, const QStringList& tabanlar);
// Base folders searched for "Kitapcik"/"kitapcik", in order.
QStringList kitapcik_tabanlari();
// Web copy of the manual on the maker's site, for when no local one is found.
QString kitapcik_web_adresi(const QString& dl);

// ---- Opening links and folders ---------------------------------------------------

using UrlAcici = std::function<bool(const QUrl&)>;
// Opens a link, file or folder through the desktop (QDesktopServices::openUrl
// unless replaced). The outcome is only returned; never raises.
bool url_ac(const QUrl& url);
// Replaces the opener (tests); an empty function restores the default. Returns
// the previous one.
UrlAcici url_acici_ayarla(UrlAcici acici);

// ---- Error window --------------------------------------------------------------

// The box shown on an unexpected error. Writes its report when built; the
// buttons act when clicked.
class HataPenceresi : public QMessageBox {
    Q_OBJECT
  public:
    HataPenceresi(QWidget* parent, const QString& metin);
    ~HataPenceresi() override;

    const std::optional<Rapor>& rapor() const { return rapor_; }
    QPushButton* gonder_dugmesi() const { return gonder_; }
    QPushButton* klasor_dugmesi() const { return klasor_; }
    QPushButton* kapat_dugmesi() const { return kapat_; }
    // Whether an error window exists right now.
    static bool acik();

  private:
    void dugme_tiklandi(QAbstractButton* dugme);

    std::optional<Rapor> rapor_;
    QPushButton* gonder_ = nullptr;
    QPushButton* klasor_ = nullptr;
    QPushButton* kapat_ = nullptr;
};

// Makes every text of `kutu` plain text whose links are never followed: texts from
// errors and from the network are never read as markup.
void duz_metin(QMessageBox* kutu);

// Writes a report, shows the modal error window and returns when it is closed.
// Does nothing while another error window is open.
void hata_penceresi(QWidget* parent, const QString& metin);

}  // namespace destek
