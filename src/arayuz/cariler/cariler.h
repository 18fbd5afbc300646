#pragma once
// The accounts page: the account list with its filters, totals line, summary cards and
// ledger preview; the account detail view with its ledger, open items, invoices,
// payments and card; the debit and credit note dialog; statement and reconciliation
// PDFs and the account import. GUI thread only.
#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "arayuz/ana/sayfa.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/liste_arama.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/kayit.h"
#include "cekirdek/rapor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace veri {
class Veri;
}
namespace cari {
class EkstreParcalari;
}

class CariDetay;

namespace cariler {

// The label of an account kind ("musteri" → "Müşteri"), or the empty text.
QString tur_etiketi(const QString& tur);

// Positions in the ledger column set: the lira amount and the rate, shown for a
// foreign-currency account only; the due date, shown when some row's differs.
inline constexpr std::array<int, 2> TL_KOLONLARI{7, 8};
inline constexpr int VADE_KOLONU = 3;

// Shows an account's statement in a ledger table: a row for each of its rows (with a period,
// the carried balance row first), read a part at a time around those in sight: its latest
// rows on opening, its first ones at a jump to the top, those scrolled to on from the parts
// next to them. On a busy file the parts are read on a worker. Holds only the parts read.
class DefterSayfasi : public QObject {
    Q_OBJECT
  public:
    static constexpr int SAYFA = 200;

    DefterSayfasi(ortak::Tablo* tablo, std::function<veri::Veri&()> veri);
    ~DefterSayfasi() override;

    // Shows the statement from `bas` to `bit` (each optional) at its latest rows.
    void ac(qint64 cid, const QString& bas = {}, const QString& bit = {}, bool kalemler = false);
    // Whether it shows that statement (or has it on its way) as the file holds it: nothing
    // was written since it was opened.
    bool gosteriyor(qint64 cid, const QString& bas = {}, const QString& bit = {},
                    bool kalemler = false);
    // Empties the table and forgets the statement.
    void kapat();
    // Reads every row not read yet (for an export of the whole statement).
    void tumu();
    // Writes the whole statement as the table shows it to a workbook (ortak::excel_aktar,
    // sheet `ad`): its rows are read on a worker, the table keeps the parts it holds.
    void excel_aktar(QWidget* ust, const QString& ad);
    // Every row read.
    bool bitti() const;
    // Whether the statement or a part of it is on its way from the worker.
    bool bekliyor() const;
    // Ledger rows read since the statement was opened.
    qint64 okunan() const;

    bool eventFilter(QObject* o, QEvent* e) override;

    // A stretch of the statement's rows from `ilk`: read (its rows in the table, with its
    // invoices' lines) or not yet (an empty row for each).
    struct Parca {
        qint64 ilk = 0, adet = 0;
        int satir = 0;  // its rows in the table
        bool okundu = false;
    };
    struct Okunan;

  private:
    void _kur(const Okunan& a);
    void _yerlestir(const Okunan& a);
    // Reads or asks for what is in sight and not read yet, once the events in hand are done.
    void _planla();
    void _sinirda();
    // The stretch to read next for the rows in sight, if any.
    std::optional<std::pair<qint64, qint64>> _gereken() const;
    int _ust() const { return bas_.isEmpty() ? 0 : 1; }

    ortak::Tablo* tablo_;
    QObject* gorunum_ = nullptr;  // the table's viewport
    std::function<veri::Veri&()> veri_;
    ortak::Isci* isci_;
    std::unique_ptr<cari::EkstreParcalari> e_;
    QList<Parca> parcalar_;
    std::optional<std::pair<qint64, qint64>> istenen_;  // on its way
    qint64 cid_ = 0;
    QString bas_, bit_;
    bool kalemler_ = false;
    // The file and its change count when opened.
    const veri::Veri* acilan_ = nullptr;
    qint64 degisim_ = -1;
    bool isci_ile_ = false;
    bool kuruluyor_ = false;
    bool planli_ = false;
    quint64 nesil_ = 0;
};

// Writes the account statement (bounded by `bas`/`bit` when given) into "Ekstreler"
// and opens it; a file that cannot be written is reported over `ust`.
void ekstre_pdf(QWidget* ust, veri::Veri& v, qint64 cid, const QString& bas = {},
                const QString& bit = {}, bool detayli = true);
// Writes the balance reconciliation letter into "Mutabakat" and opens it.
void mutabakat_pdf(QWidget* ust, veri::Veri& v, qint64 cid);

// The whole account list as the page holds it: cari::liste without filters, passive
// accounts included, with the texts its search compares (made ready by the first search
// that needs them), and the change count of the file it was read at.
struct TumListe {
    Kayitlar satirlar;
    mutable QList<ortak::AranaMetinler<7>> aranan;
    const veri::Veri* veri = nullptr;
    qint64 degisim = -1;
    // The accounts' latest mark of change when read (cari::degisenler).
    qint64 kimlik = 0, isaret = -1;
    // Every account card as one text, read before the rows.
    QByteArray kartlar;
};
TumListe tum_liste(veri::Veri& v);
// `tum_liste` of the file of `vp` read on a spare connection, the file's own left free
// meanwhile. Its change count and marks are taken on `vp` first, so that a write in between
// shows as one.
std::future<TumListe> tum_liste_arkada(const std::shared_ptr<veri::Veri>& vp);
// What the accounts page reads first, set off on spare connections before it is built: the
// list, and on a busy file the cards with the change count and the day they were read at.
struct OnOkunan {
    std::future<TumListe> liste;
    std::optional<std::shared_future<rapor::CariKartlari>> kartlar;
    qint64 kart_degisim = -1, kart_gun = 0;
};
// Sets off those reads for the accounts page built next on `vp` (the window's thread only).
void liste_on_oku(const std::shared_ptr<veri::Veri>& vp);
// The reads set off for `v`, once; none when there were none (or they were for another file).
std::optional<OnOkunan> on_okunan(const veri::Veri& v);
// Brings `t` up to what the file `v` holds when only ledger rows were written since it
// was read: the rows of the accounts marked since are read again from the kept totals.
// False (`t` as it was) when an account's card was added, changed or removed, or the
// marks no longer compare: then only reading the whole list gives it.
bool degisenleri_yenile(TumListe& t, veri::Veri& v);
// Whether `t` still holds what the file `v` holds (nothing was written since).
bool guncel(const TumListe& t, veri::Veri& v);
// The rows of `tum` that cari::liste gives for the same filters, in `tum`'s order.
Kayitlar suz(const TumListe& tum, const QString& ara, const QString& tur, const QString& grup,
             const QString& bakiye_durum, bool pasif);

}  // namespace cariler

// The page "cariler". Its inner stack holds the list (0) and the detail view (1).
class CarilerSayfasi : public Sayfa,
                       public SayfaFiltre,
                       public SayfaKur,
                       public SayfaListe,
                       public SayfaCari {
    Q_OBJECT
  public:
    explicit CarilerSayfasi(AnaPencere* ana);

    void yenile() override;
    void filtre(const QString& ad) override;
    void kurlar_degisti() override;
    QStackedWidget* ic_yigin() const override { return yigin; }
    void listeye_don() override;
    void ac(qint64 cid) override;
    void yeni() override;

    void duzenle(qint64 cid);
    void sil(qint64 cid);
    ortak::MenuOgeleri _menu(const Kayit& r);
    std::optional<qint64> _secili_cari() const;
    void _hareket_ac(const Kayit& r);
    void _alt_yenile();
    void _kalem_degisti(bool acik);
    void _kartlar();
    void _ice_al();
    void _sablon();
    // Runs the account card form (new account without `cid`); true when accepted.
    bool _kart_formu(std::optional<qint64> cid);

    AnaPencere* ana_pencere() const { return ana; }

    QStackedWidget* yigin = nullptr;
    ortak::Kart* k_alacak = nullptr;
    ortak::Kart* k_borc = nullptr;
    ortak::Kart* k_gecen = nullptr;
    ortak::Kart* k_tahsilat = nullptr;
    ortak::AramaKutusu* ara = nullptr;
    ortak::Segment* tur = nullptr;
    QComboBox* bakiye = nullptr;
    QComboBox* grup = nullptr;
    QCheckBox* pasif = nullptr;
    QPushButton* excel_b = nullptr;
    QPushButton* yeni_b = nullptr;
    ortak::Tablo* tablo = nullptr;
    QLabel* ozet = nullptr;
    QLabel* alt_unvan = nullptr;
    QLabel* alt_bakiye = nullptr;
    QCheckBox* alt_kalem = nullptr;
    QList<QPushButton*> alt_dugmeler;
    ortak::Tablo* alt_hareket = nullptr;
    cariler::DefterSayfasi* alt_defter = nullptr;
    QSplitter* bolme = nullptr;
    // The account's detail view, built when first asked for.
    CariDetay* detay();

    // Works out the cards off the screen's thread on a busy file.
    ortak::Isci* kart_isci = nullptr;

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    // Tighter margins, shorter cards, rows and headers on a low page.
    void _sik(bool sik);
    // The splitter's sizes on a low page while the user has chosen none.
    void _bolme_ilk();
    QVBoxLayout* liste_duzen = nullptr;
    QVBoxLayout* liste_alt_duzen = nullptr;
    QVBoxLayout* onizleme_duzen = nullptr;
    int _sik_durum = -1;
    bool _bolme_kayitli = false;
    CariDetay* detay_ = nullptr;
    // The list of the first reading, read from the file on a thread of its own while the
    // page is built (the file's connection held meanwhile).
    std::future<cariler::TumListe> _on_liste;
    // The detail view is the one shown.
    bool _detayda() const;

    // Runs `fn` with the selected account's id; nothing without one.
    void _secili_ile(const std::function<void(qint64)>& fn);
    // A filter changed: the list is filtered from what the page holds, read anew only
    // when the file changed since.
    void _suz();
    // Fills the table and the totals line from the held list with the filters set.
    void _listele();
    void _kartlari_yaz(const rapor::CariKartlari& k);
    // Works the cards out again unless nothing was written since they were.
    void _kartlari_tazele();

    cariler::TumListe _tum;
    // The cards read before the page was built, for the change count and day they were read at.
    std::optional<std::shared_future<rapor::CariKartlari>> on_kartlar_;
    qint64 on_kart_degisim_ = -1, on_kart_gun_ = 0;
    // Those the worker waits for, taken at once when in before its answer.
    std::optional<std::shared_future<rapor::CariKartlari>> on_bekleyen_;
    // What the cards were worked out on: the file, its change count and the day.
    struct KartIzi {
        const veri::Veri* veri = nullptr;
        QString yol;
        qint64 degisim = -1, gun = 0;
        bool operator==(const KartIzi&) const = default;
    };
    KartIzi kart_izi_, kart_istek_izi_;
};

// The detail view of one account, the page's second view.
class CariDetay : public QWidget {
    Q_OBJECT
  public:
    explicit CariDetay(CarilerSayfasi* sayfa);

    void goster(qint64 cid);
    void yenile();
    // Lets go of the rows of the account last shown.
    void bosalt();
    // Fills the open items' tab.
    void _acik_yukle();
    // Fills the invoices' and the payments' tabs.
    void _listeleri_yukle();
    void _ekstre(bool detayli);
    ortak::MenuOgeleri _hareket_menu(const Kayit& r);
    void _hareket_ac(const Kayit& r);
    void _dekont();
    void _dekont_sil(const Kayit& r);

    CarilerSayfasi* sayfa;
    AnaPencere* ana;
    std::optional<qint64> cid;
    QToolButton* geri = nullptr;
    QLabel* unvan = nullptr;
    QLabel* tur = nullptr;
    QLabel* bilgi = nullptr;
    QLabel* bakiye = nullptr;
    QLabel* bakiye_alt = nullptr;
    QPushButton* satis_b = nullptr;
    QPushButton* tahsilat_b = nullptr;
    QPushButton* odeme_b = nullptr;
    QPushButton* diger_b = nullptr;
    QCheckBox* kalem = nullptr;
    QCheckBox* donem = nullptr;
    ortak::TarihGiris* bas = nullptr;
    ortak::TarihGiris* bit = nullptr;
    QTabWidget* sek = nullptr;
    ortak::Tablo* hareket = nullptr;
    cariler::DefterSayfasi* defter = nullptr;
    ortak::Tablo* acik = nullptr;
    bool acik_okundu = false;
    ortak::Tablo* faturalar = nullptr;
    ortak::Tablo* odemeler = nullptr;
    bool listeler_okundu = false;
    QLabel* kart = nullptr;
    // On a busy file the open items' summary, the invoices and payments and the open items
    // are read on workers of their own; the tabs' rows when their tab is first shown.
    ortak::Isci* ozet_isci = nullptr;
    ortak::Isci* liste_isci = nullptr;
    ortak::Isci* acik_isci = nullptr;

  private:
    // The account whose rows the tabs hold.
    std::optional<qint64> gosterilen_;
    // Whether this reload reads on the workers.
    bool iscide_ = false;
    // The card's text, shown in `kart` when its tab is.
    QString kart_metni_;
    // The line under the balance, with what is overdue once known.
    QString _bakiye_alti(qint64 b, qint64 tl, const QString& pb, qint64 risk,
                         std::optional<qint64> geciken) const;
};

// A manual debit or credit note on one account: one ledger row of kind "duzeltme".
class DekontForm : public ortak::KayitPenceresi {
    Q_OBJECT
  public:
    DekontForm(veri::Veri& v, qint64 cid, QWidget* ust = nullptr);

    void _kaydet();

    veri::Veri& v;
    qint64 cid;
    QString pb;
    ortak::Segment* yon = nullptr;
    ortak::ParaGiris* tutar = nullptr;
    ortak::TarihGiris* tarih = nullptr;
    ortak::TarihGiris* vade = nullptr;
    QLineEdit* aciklama = nullptr;
    ortak::KurGiris* kur = nullptr;  // foreign-currency accounts only
    QLabel* tutar_lb = nullptr;
    QPushButton* vazgec_b = nullptr;
    QPushButton* kaydet_b = nullptr;
};
