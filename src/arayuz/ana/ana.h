#pragma once
// The main window: side menu, top bar with the rate strip, the page stack and the
// status bar; navigation and change propagation, the record-dialog openers, the
// automatic backups, update notices, the per-user settings, switching the data
// file and the shut-down order. GUI thread only, except the backup worker.
#include <QDeadlineTimer>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "cekirdek/kayit.h"
#include "cekirdek/yedek.h"

class KurSeridi;
class QButtonGroup;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class Sayfa;

namespace ana {

// One row of the page table: key, title, icon name, subtitle. Row order is the
// side-menu order, the page-stack order and Ctrl+1 to Ctrl+7.
struct SayfaSatiri {
    QString anahtar, baslik, ikon, alt;
};
extern const QList<SayfaSatiri> SAYFALAR;

// ---- Per-user settings ("ayar.json") ----------------------------------------------
// The map keeps its keys in the order they entered it. JSON values are held as:
// null QVariant::fromValue(nullptr), bool, qint64 (integers), double (other
// numbers), QString, QVariantList (arrays) and Kayit (objects, ordered).

// The contents of "ayar.json" in the per-user folder; an empty map when the file is
// missing, unreadable, not UTF-8 (a byte-order mark included), not JSON or not an object.
// Reading and writing also hand its YEDEK_KLASORLERI to yedek::onayli_klasorler_ayarla.
Kayit kullanici_ayar_oku();
// Writes `d` whole into "ayar.json" (through a temporary file, so a crash never leaves
// half a file). Every failure is ignored.
void kullanici_ayar_kaydet(const Kayit& d);
// The same on a worker, the caller not waiting for the disk; the next read or write of the
// file waits for it.
void kullanici_ayar_arkada_kaydet(const Kayit& d);
// Key of the backup folders this user chose or confirmed (a list of texts).
inline const QString YEDEK_KLASORLERI = QStringLiteral("yedek_klasorleri");

// Key of the data files as the program last closed them: objects of "yol" and "iz" (the
// file's veri::dosya_izi then), the latest first. Reading and writing hand them to
// veri::kapananlar_ayarla.
inline const QString KAPANAN_DOSYALAR = QStringLiteral("kapanan_dosyalar");
inline constexpr int EN_COK_KAPANAN = 16;
// Puts `yol` as it stands now, just closed, first among them in `d` (not written).
void kapanani_yaz(Kayit& d, const QString& yol);

// The existing recent files of the settings: entries of "son_dosyalar" that are not
// empty and name an existing regular file, in stored order.
QStringList son_dosyalar(const Kayit& d);
// JSON truth: false for false, null, zero, "", [] and {}; true otherwise.
bool json_dogru(const QVariant& d);
QVariant json_null();

}  // namespace ana

// Carries the backup status text from the backup thread to the GUI thread.
class YedekSinyali : public QObject {
    Q_OBJECT
  Q_SIGNALS:
    void yedek(const QString& metin);
};

class AnaPencere : public QMainWindow {
    Q_OBJECT
  public:
    // Builds a page for a key of SAYFALAR; tests replace it.
    using SayfaYapici = std::function<Sayfa*(const QString& anahtar, AnaPencere* ana)>;

    // Takes over the open, verified and logged-into data file `v`. Returns a complete,
    // hidden window on the accounts page.
    explicit AnaPencere(yedek::VeriP v, SayfaYapici yapici = {});
    ~AnaPencere() override;

    // The open data file, read at the time of use (veri_degistir replaces it).
    veri::Veri& v() const { return *v_; }
    const yedek::VeriP& vp() const { return v_; }

    Kayit kullanici_ayar;                  // per-user settings, shared by all screens
    std::optional<QString> destek_eposta;  // support address of the version document

    QLabel* firma_lb = nullptr;
    QButtonGroup* menu_grup = nullptr;
    QMap<QString, QPushButton*> menu_dugmeleri;
    QLabel* baslik = nullptr;
    QLabel* alt_baslik = nullptr;
    KurSeridi* kur_seridi = nullptr;
    QStackedWidget* yigin = nullptr;
    // The pages built so far, by key, in the order they were built (a page is built
    // when it is first asked for, mostly when it is first shown).
    QList<QPair<QString, Sayfa*>> sayfalar;
    QSet<QString> _kirli;  // stale pages
    QLabel* durum_dosya = nullptr;
    QLabel* durum_yedek = nullptr;
    QProgressBar* durum_ilerleme = nullptr;  // a running backup's progress; hidden otherwise
    QPushButton* surum_b = nullptr;
    QTimer* _yedek_zaman = nullptr;
    QTimer* _ilerleme_zaman = nullptr;
    QTimer* _surum_zaman = nullptr;
    std::optional<qint64> _yedek_gorulen;

    // The page under `anahtar`, built now when it was not yet (the first page, when it is not
    // shown yet, built and shown first); null for an unknown key.
    Sayfa* sayfa(const QString& anahtar);
    // The page under `anahtar` when it is built, else null.
    Sayfa* kurulu(const QString& anahtar) const;
    // The first page while it is not shown yet: built in a turn of the event loop after the
    // window's, shown and loaded in the next (`_ilk_adim`), unless a page is asked for first.
    std::optional<QString> _ilk;
    void _ilk_adim();
    void _ilk_bitir();
    Sayfa* _kur(const QString& anahtar);  // as `sayfa`, the first page left as it is
    Sayfa* _yap(const QString& anahtar);  // a page built, not yet in its place
    int _sira(const QString& anahtar) const;
    // The first page built ahead, until it is put in its place.
    std::optional<std::pair<QString, QPointer<Sayfa>>> _onceden;
    void _secili_yaz(const QString& anahtar);  // its row in the menu and its title

    // ---- Navigation and change propagation ----
    void git(const QString& sayfa, const std::optional<QString>& filtre = std::nullopt);
    void _yenile(const QString& sayfa);
    void _kurlar_degisti();
    void degisti();
    void _dosya_yazisi();

    // ---- Record dialogs and the quick search ----
    void yeni_fatura(const QString& yon = QStringLiteral("satis"),
                     std::optional<qint64> cari_id = std::nullopt);
    void fatura_ac(qint64 fid);
    void fatura_kopyala(qint64 fid);
    void yeni_odeme(const QString& yon = QStringLiteral("tahsilat"),
                    std::optional<qint64> cari_id = std::nullopt,
                    std::optional<qint64> fatura_id = std::nullopt);
    void odeme_ac(qint64 oid);
    void cari_ac(qint64 cid);
    void arama();
    void ayarlar(const QString& sekme = {});
    // Preset amount of a payment tied to invoice `fatura_id`: its unpaid rest in lira
    // kuruş when above zero, else none.
    std::optional<qint64> _odeme_on_tutar(qint64 fatura_id);

    // ---- Per-user settings ----
    void kullanici_ayar_yaz(const QString& k, const QVariant& deger);
    // The open file first in the recent files; `arkada`: written on a worker.
    void son_dosya_kaydet(bool arkada = false);

    // ---- Data file ----
    void veri_degistir(yedek::VeriP yeni);
    void giris_ekrani();
    void devri_yenile();
    // The file menu's carry-over entry: the login screen once the year is over, else
    // when and where it will be offered.
    void yeni_yila_devir();
    void eski_aktar();
    // When a modal dialog is open over the window, brings the window and the dialog
    // to the front and answers true: a file handed over then is not switched to.
    bool modal_acik();

    // ---- Backups ----
    // Every backup runs on a worker with a connection of its own to the file; its
    // progress shows in the status bar, and where the user waits for it (the manual
    // backup, closing) in a small window "Yedek alınıyor…" while the window answers.
    void yedekle();
    // The opening backup, after the file's full check (see `_denetim_baslat`).
    void gunluk_yedek();
    void _yedek_kontrol();
    void _yedek_baslat(const QString& olay, std::optional<qint64> n = std::nullopt);
    // Waits without showing anything (tests); `_yedek_bekle_goster` with the window over
    // `ust` (the main window by default), at most until `son_an`; true when none runs then.
    void _yedek_bekle(int sure = 60);
    bool _yedek_bekle_goster(QWidget* ust = nullptr,
                             QDeadlineTimer son_an = QDeadlineTimer(QDeadlineTimer::Forever));
    // One backup the user waits for: a running one first, then `govde` on a worker's own
    // connection; the paths it returns, or its error thrown here.
    QStringList yedek_al(QWidget* ust, std::function<QStringList(veri::Veri&)> govde);
    std::optional<qint64> yedek_taban() const;
    void _yedek_taban_yaz(std::optional<qint64> n);
    bool _yedek_calisiyor() const;
    // The closing backup: waits for a running one at most `kapanis_bekleme_ms` in total;
    // one that ends on the state the file still has stands for it.
    void _kapanis_yedegi();
    int kapanis_bekleme_ms = 60000;
    // The full check of the open file (SQLite's quick check) on a worker; a damage found
    // stops the automatic backups and offers the newest healthy backup, as opening does.
    void _denetim_baslat();
    bool _bozuk = false;

    // ---- Update notices ----
    void guncelleme_baslat();
    void _surum_dugmesi();
    void guncelleme_denetle(bool elle = true);

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    struct YedekOrtak;
    struct YedekIs;

    QWidget* _yan_menu(QWidget* ust);
    QWidget* _ust_cubuk(QWidget* yer);
    void _yedek_kur();
    // Starts `govde` on a worker with its own connection to the open file; the base count
    // becomes `sayi` when it has ended (given one). `denetle`: the full check first.
    // `govde` answers whether it took a backup.
    void _yedek_isi(std::function<bool(veri::Veri&)> govde, std::optional<qint64> sayi,
                    bool denetle = false);
    void _ilerleme_goster();
    void _bozuk_bulundu(const QString& neden);

    yedek::VeriP v_;
    SayfaYapici _yapici;
    // Where a page being built by `sayfa` sits from its first line: built inside the
    // styled window, its widgets are not styled over again as it is put in place.
    QWidget* _sayfa_yeri = nullptr;
    friend class Sayfa;
    std::shared_ptr<YedekSinyali> _sinyal;
    std::shared_ptr<YedekOrtak> _yedek;  // base count and current file, shared with the worker
    std::shared_ptr<YedekIs> _yedek_is;  // the worker started last
};
