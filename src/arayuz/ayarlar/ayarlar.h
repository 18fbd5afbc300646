#pragma once
// The settings dialog: company card, invoice numbering, backups, the login user,
// support requests and the program's version, in six tabs. "Kaydet" writes the
// company, invoice and backup tabs in one transaction; the backup, login and
// support buttons act at once. GUI thread only.
#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "arayuz/ortak/degisiklik.h"
#include "cekirdek/yedek.h"

class AnaPencere;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace ortak {
class ParaGiris;
class Segment;
}  // namespace ortak

namespace ayarlar {

// Subjects of a support request, in the order offered.
extern const QStringList KONULAR;
// The maker's web site with its scheme and without a trailing slash.
QString SITE();

// Builds the dialog on the main window `ana`, shows the tab titled `sekme` (none or an
// unknown title: the first) and runs it until it is closed.
void ac(AnaPencere* ana, const QString& sekme = {});

}  // namespace ayarlar

class AyarlarDialog : public ortak::KayitPenceresi {
    Q_OBJECT
  public:
    AyarlarDialog(AnaPencere* ana, const QString& sekme = {});
    ~AyarlarDialog() override;

  protected:
    // The first time shown: as tall as the open tab needs, where the screen has room.
    void showEvent(QShowEvent* e) override;

  public:

    AnaPencere* ana;
    // The data file the dialog was built on (the main window's at that moment).
    veri::Veri& v() const { return *vp_; }

    QTabWidget* sek = nullptr;
    QMap<QString, int> sekmeler;  // tab title -> index
    QPushButton* kapat_b = nullptr;
    QPushButton* kaydet_b = nullptr;

    // ---- Company ----
    QMap<QString, QLineEdit*> f;  // one-line fields of the company card by key
    QLabel* vno_durum = nullptr;
    QPlainTextEdit* f_adres = nullptr;
    QComboBox* f_il = nullptr;
    QComboBox* f_ilce = nullptr;
    QLabel* logo_on = nullptr;
    QPushButton* logo_sec_b = nullptr;
    QPushButton* logo_kaldir_b = nullptr;
    QByteArray _logo;  // pending logo (image bytes); empty: none

    // ---- Invoice ----
    QLineEdit* seri = nullptr;
    QSpinBox* sira = nullptr;
    QComboBox* kdv = nullptr;
    QLineEdit* tah_seri = nullptr;
    QLineEdit* ode_seri = nullptr;
    ortak::ParaGiris* nakit_sinir = nullptr;
    QPlainTextEdit* fnot = nullptr;

    // ---- Backups ----
    ortak::Segment* yzaman = nullptr;
    QLabel* yzaman_not = nullptr;
    ortak::Segment* ysekil = nullptr;
    QLineEdit* yk = nullptr;
    QLabel* yk_not = nullptr;  // shown when the stored folder is not used
    QPushButton* yk_onay_b = nullptr;  // confirms a stored folder this computer never chose
    QLineEdit* yek = nullptr;
    QLabel* yek_not = nullptr;
    QPushButton* yek_onay_b = nullptr;
    QPushButton* yk_sec_b = nullptr;
    QPushButton* yek_sec_b = nullptr;
    QSpinBox* sakla = nullptr;
    QPushButton* simdi_b = nullptr;
    QPushButton* excel_b = nullptr;
    QPushButton* klasor_b = nullptr;
    QPushButton* geri_b = nullptr;
    QListWidget* yliste = nullptr;

    // ---- Security ----
    QLabel* g_durum = nullptr;
    QWidget* g_acik = nullptr;
    QLineEdit* k_ad = nullptr;
    QLineEdit* s_eski = nullptr;
    QLineEdit* s1 = nullptr;
    QLineEdit* s2 = nullptr;
    QPushButton* kullanici_b = nullptr;
    QPushButton* kurtarma_b = nullptr;
    QPushButton* kaldir_b = nullptr;
    QWidget* g_kapali = nullptr;
    QLineEdit* p1 = nullptr;
    QLineEdit* p2 = nullptr;
    QPushButton* belirle_b = nullptr;

    // ---- Support ----
    QComboBox* konu = nullptr;
    QLineEdit* d_eposta = nullptr;
    QPlainTextEdit* d_aciklama = nullptr;
    QCheckBox* d_rapor = nullptr;
    QLabel* d_not = nullptr;
    QPushButton* talep_b = nullptr;
    QPushButton* kitapcik_b = nullptr;
    QPushButton* raporlar_b = nullptr;
    QPushButton* site_b = nullptr;

    // ---- About ----
    QLabel* surum_lb = nullptr;
    QPushButton* guncelleme_b = nullptr;
    QPushButton* kosullar_b = nullptr;
    QPushButton* gizlilik_b = nullptr;

    QWidget* _firma();
    void _vno_bak(const QString& s);
    void _il_degisti(const QString& il);
    void _logo_sec();
    void _logo_ayarla(const QByteArray& veri);
    QWidget* _fatura();
    QWidget* _yedek();
    void _yzaman_aciklama();
    void _yliste_doldur();
    void _excel_ac();
    void _klasor_sec(QLineEdit* e);
    void _klasor_onayla(const QString& k);
    void _klasor_ac();
    void _simdi_yedek();
    void _geri_yukle();
    void _yedek_ayarlarini_yaz();
    QWidget* _guvenlik();
    void _guvenlik_durum();
    void _parola_kaldir();
    void _parola_belirle();
    void _kullanici_kaydet();
    void _kurtarma_yenile();
    QWidget* _destek();
    void _talep();
    void _kitapcik();
    void _raporlar_klasoru();
    QWidget* _hakkinda();
    void _kaydet();

    // Empties every password field.
    void _parolalari_sil();

  public Q_SLOTS:
    void done(int r) override;

  private:
    // After a restore failed: puts the main window on a working file and says what
    // became of it (empty when the open file was never closed).
    QString _calisan_dosya(const yedek::VeriP& kalan);
    yedek::VeriP vp_;
    bool boy_ayarlandi_ = false;
};
