#pragma once
// Start screen: company and year choice, login, safe opening of a data file,
// carry-over offer, new company, password resets and the recovery-code window.
// GUI thread only. A dialog that produces a data file keeps it in `v`; the caller
// reads it after exec() answered accepted and owns (closes) it from then on.
#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "cekirdek/aktar_eski.h"
#include "cekirdek/donem.h"
#include "cekirdek/yedek.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace baslangic {

using VeriP = yedek::VeriP;

// Opens the data file `yol` and runs SQLite's quick check; the open file when it
// answers "ok". Otherwise the file is closed and the newest healthy backup in
// "Yedekler" beside it is offered; an accepted restore keeps the damaged file under a
// ".bozuk" name and returns the restored, open file. No value: nothing is open and the
// user has been told why (boxes over `ust`). `acik_yol` names a file that the caller
// holds open elsewhere (the main window's file): it is never replaced by a restore.
// A missing file is never made: "Veri dosyası bulunamadı: <path>" is told, no restore
// offered, and nothing written (the caller reads its list again). A file refused for
// objects the program does not make is offered, with `kopya_sun`, a cleaned copy beside
// it instead of a restore; the copy, once made, is opened the same way and returned.
VeriP guvenli_ac(const QString& yol, QWidget* ust, const QString& acik_yol = {},
                 bool kopya_sun = true);
// The check opening runs before the window shows: the header and schema as the engine
// reads them, and SQLite's quick check of every table of at most ACILISTA_DENETLENEN
// rows with its indexes. The larger ones are left to the full check the main window
// runs on a worker once it shows (reading them here kept the window waiting seconds on
// a busy year). True when nothing was found.
inline constexpr qint64 ACILISTA_DENETLENEN = 20000;
bool acilis_denetimi(veri::Veri& v);
// Offers the newest healthy backup in "Yedekler" in place of the damaged file `yol`, the
// question opening with `bas`; `once` runs once the user accepted, before anything on
// disk moves. The restored, open file, or none (the user has been told why).
VeriP yedekten_kurtar(const QString& yol, QWidget* ust, const QString& bas,
                      const std::function<void()>& once = {});

// A backup of another company or another working year (`f`, `yedek::donem_farki`) chosen
// to restore over `veri_yolu`: tells why it is not restored (the text opening with `bas`)
// and, for another year of the company whose file the folder does not hold, asks whether
// to put it beside as that year's file (`bozuk`: `veri_yolu` is a damaged file). The path
// of the file so made, or empty.
QString baska_donem_yedegi(QWidget* ust, const QString& veri_yolu, const QString& yedek_yolu,
                           const yedek::DonemFarki& f, const QString& bas = {}, bool bozuk = false);

// A backup of another company of the same working year (`f.baska_firma`, not
// `f.baska_yil`) chosen to restore: asks, naming both companies' titles, codes and years,
// whether it is restored in place of `ne` (the text opening with `bas`); true when the
// user agreed.
bool baska_firma_onayi(QWidget* ust, const yedek::DonemFarki& f, const QString& bas,
                       const QString& ne);

// Window "Parolanız belirlendi" showing the recovery code `kod` once, with "Kopyala";
// built, not shown. Its parent is `ust`; the caller deletes it.
std::unique_ptr<QDialog> kurtarma_penceresi(QWidget* ust, const QString& kod);
// Parola belirlendikten sonra bilgi ekranı: kurtarma kodu + parolanın nasıl
// kaldırılacağı. Tamam → devam.
void kurtarma_kodu_goster(QWidget* ust, const QString& kod);

// Asks for a database of the predecessor program; its path, or the empty text when none
// was chosen, the file is not one (the user has been told) or the user stopped the check.
// The file is read on a worker under a waiting window that can be stopped; `iz` (when
// given) gets its fingerprint.
QString eski_veritabani_sec(QWidget* ust, QString* iz = nullptr);
// Summary of a legacy import: `sayilar` (the counts line, %1 to %5 standing for the
// accounts, products, invoices, account moves and cash / bank accounts of `o`), then
// what was done that the counts do not tell, what was left out and the accounts whose
// balance differs from the legacy program's (the first fifteen named).
QString eski_aktarim_ozeti(const QString& sayilar, const aktar_eski::Ozet& o);
// The summary's information box; a long one scrolls inside a box that fits the screen.
void eski_ozet_goster(QWidget* ust, const QString& metin);

}  // namespace baslangic

// Start dialog: chooses company and working year, takes user name and password and
// offers the year carry-over; `v` is the opened data file.
class Giris : public QDialog {
    Q_OBJECT
  public:
    // `son_dosyalar`: recent files, newest first (empty entries are dropped);
    // `secili_yol`: file to preselect; `acik_yol`: the file the main window holds open.
    explicit Giris(const QStringList& son_dosyalar = {}, const QString& secili_yol = {},
                   QWidget* ust = nullptr, const QString& acik_yol = {});

    baslangic::VeriP v;        // the result; set only right before the dialog accepts
    QStringList son_dosyalar;  // own copy; files brought in here are put in front
    QList<donem::Firma> firmalar;
    bool ilk = false;        // selected year has no login user: first-user layout
    bool parolasiz = false;  // selected year has a user with the password switched off
    QString acik_yol;

    QComboBox* firma;
    QComboBox* yil;
    QFrame* devir_kutu;
    QLabel* devir_yazi;
    QPushButton* devir_b;
    QLabel* baslik;
    QLineEdit* ad;
    QLineEdit* sifre;
    QLineEdit* sifre2;
    QLineEdit* eski;
    QWidget* a_ad;
    QWidget* a_sifre;
    QWidget* a_sifre2;
    QWidget* a_eski;
    QLabel* mesaj;
    QPushButton* giris_b;
    QPushButton* unuttum;
    QPushButton* yeni_b;   // "Yeni firma"
    QPushButton* ac_b;     // "Dosya aç"
    QPushButton* eski_b;   // "Eski programdan aktar"
    QPushButton* ornek_b;  // "Örnek verilerle dene"

    std::optional<donem::Firma> _secili_firma() const;
    std::optional<donem::YilGirdisi> _secili_yil() const;

    // Scans the default data folder, the folders of the recent files and the recent
    // files (plus `secili_yol`), fills the lists and selects the file `secili_yol`,
    // else the first recent file, else the first company's newest year.
    void _yukle(const QString& secili_yol = {});
    void _firma_degisti(int yil_i = 0);
    void _yil_degisti();
    // Login step: opens, checks and logs into the selected year; accepts on success.
    void _giris();
    // Opens `y` safely and logs in (or creates the first user); the open file or none,
    // with the reason in `mesaj` (the file closed again).
    baslangic::VeriP _ac_ve_dogrula(const donem::YilGirdisi& y);
    void _ac();
    void _devret();
    void _yeni();
    void _unuttum();
    // Opens the sample company (made and filled the first time) and accepts with it
    // while its login is the built-in one.
    void _ornek();
    // Imports the predecessor program's database into a new company.
    void _eski();
    // A file just created elsewhere: closed, put in front of the recent files, listed
    // and preselected for its first login.
    void _yeni_acildi(baslangic::VeriP v);
    // Reads the lists again when the file `yol` of a listed year has gone missing.
    void _gideni_birak(const QString& yol);

    void done(int r) override;
    ~Giris() override;

    // Whether the sample-login check of the selected year is still on its way.
    bool ipucu_bekleniyor() const { return ipucu_bekliyor_; }

    struct IpucuKanali;

  protected:
    void showEvent(QShowEvent* e) override;

  private:
    void _boyutla();
    // Checks on a worker whether the selected year `y` still logs in as the sample and,
    // while the same year stays selected and the message line empty, shows the hint.
    void _ipucu_sor(const donem::YilGirdisi& y);
    void _ipucu_geldi(quint64 no, const QString& yol, bool ornek);
    std::shared_ptr<IpucuKanali> ipucu_kanal_;
    quint64 ipucu_no_ = 0;     // the newest request
    bool ipucu_bekliyor_ = false;
    // The message line back to plain red text (the sample hint is rich text).
    void _mesaj_duz();
};

class YeniFirma : public QDialog {
    Q_OBJECT
  public:
    explicit YeniFirma(QWidget* ust = nullptr);

    baslangic::VeriP v;  // the new company's open file once "Oluştur" succeeded
    QLineEdit* unvan;
    QLineEdit* vno;
    QLineEdit* vd;
    QLineEdit* klasor;
    QPushButton* sec_b;
    QPushButton* vazgec_b;
    QPushButton* olustur_b;

    void _sec();
    void _olustur();
};

class ParolaSifirla : public QDialog {
    Q_OBJECT
  public:
    explicit ParolaSifirla(const QString& yol, QWidget* ust = nullptr,
                           const QString& acik_yol = {});

    QString yol;
    QString acik_yol;
    QLineEdit* kod;
    QLineEdit* ad;
    QLineEdit* s1;
    QLineEdit* s2;
    QPushButton* destek_b;
    QPushButton* vazgec_b;
    QPushButton* yenile_b;
    QString kullanici;  // once accepted: the user name the reset set

    void _destek();
    void _yenile();

    void done(int r) override;
};

// Kurtarma kodu da yoksa: talep kodu → Tarvelo destek → imzalı sıfırlama kodu.
class DestekSifirla : public QDialog {
    Q_OBJECT
  public:
    explicit DestekSifirla(const QString& yol, QWidget* ust = nullptr,
                           const QString& acik_yol = {});

    QString yol;
    QString acik_yol;
    QString talep;  // the request code shown; empty when the file could not be opened
    QLineEdit* talep_alan;
    QPushButton* kopyala_b;
    QPlainTextEdit* kod;
    QLineEdit* ad;
    QLineEdit* s1;
    QLineEdit* s2;
    QPushButton* kapat_b;
    QPushButton* yenile_b;
    QString kullanici;  // once accepted: the user name the reset set

    void _yenile();

    void done(int r) override;
};
