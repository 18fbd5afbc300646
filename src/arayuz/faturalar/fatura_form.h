#pragma once
// Invoice form: one sales or purchase invoice with its header, a keyboard-driven line
// grid with product completion, live totals and warnings, the exchange rate of a
// foreign-currency invoice, saving as draft or issued, printing, cancelling, deleting,
// copying and taking its payment.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>
#include <utility>

#include "arayuz/ortak/degisiklik.h"
#include "cekirdek/fatura.h"
#include "cekirdek/kayit.h"
#include "cekirdek/ondalik.h"

class AnaPencere;
class QComboBox;
class QEvent;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;

namespace veri {
class Veri;
}

namespace ortak {
class BilgiKutusu;
class CariSecici;
class KurKaynagi;
class ParaGiris;
class TarihGiris;
}  // namespace ortak

// Columns of the line grid.
inline constexpr int K_AD = 0;
inline constexpr int K_MIKTAR = 1;
inline constexpr int K_BIRIM = 2;
inline constexpr int K_FIYAT = 3;
inline constexpr int K_ISK = 4;
inline constexpr int K_KDV = 5;
inline constexpr int K_TUTAR = 6;
inline constexpr int K_SIL = 7;

namespace fatura_form {

// Carries a rate lookup's answer from its worker thread to the form: the rate (an
// Ondalik, or no value) and the list date or a failure message, with the number of
// the request it answers.
class KurSinyali : public QObject {
    Q_OBJECT
  Q_SIGNALS:
    void geldi(const QVariant& kur, const QString& metin, quint64 istek);
    // The day's rate of `para` asked for a product's price (`kur` as above).
    void gun_kuru(const QString& para, const QString& tarih, const QVariant& kur,
                  const QString& metin);
};

}  // namespace fatura_form

class FaturaForm : public ortak::KayitPenceresi {
    Q_OBJECT
  public:
    // A stored invoice (`fid`, in its own direction), else a copy (`kopya`, the pair of
    // fatura::kopyala), else a new invoice of direction `yon` with an optional account
    // and type. Accepted means saved, cancelled or deleted.
    FaturaForm(veri::Veri& v, const QString& yon = QStringLiteral("satis"),
               std::optional<qint64> fid = std::nullopt,
               std::optional<qint64> cari_id = std::nullopt, QWidget* ust = nullptr,
               std::optional<std::pair<Kayit, Kayitlar>> kopya = std::nullopt,
               const QString& tip = {});
    ~FaturaForm() override;

    // The editors of one grid row.
    struct Satir {
        QLineEdit* ad = nullptr;
        ortak::ParaGiris* miktar = nullptr;
        QComboBox* birim = nullptr;
        ortak::ParaGiris* fiyat = nullptr;
        ortak::ParaGiris* isk = nullptr;
        QComboBox* kdv = nullptr;
        QLabel* tutar = nullptr;
        // The keyboard stop at position `i` of SIRA.
        QWidget* durak(int i) const;
    };
    // Keyboard order of a row's editors.
    static constexpr std::array<const char*, 6> SIRA{"ad",    "miktar", "birim",
                                                     "fiyat", "isk",    "kdv"};

    veri::Veri& v;
    QString yon;
    std::optional<qint64> fid;

    QLabel* baslik;
    QLabel* durum;
    ortak::CariSecici* cari;
    QToolButton* yeni_cari_b;
    QLabel* cari_bilgi;
    ortak::TarihGiris* tarih;
    ortak::TarihGiris* vade;
    QLineEdit* no;
    QLabel* no_etiket;
    QComboBox* tip;
    QComboBox* para;
    ortak::ParaGiris* kur;
    ortak::KurKaynagi* kur_kaynak;  // where the rate comes from (its tooltip)
    QPushButton* kur_dugme;
    QLabel* kur_notu;  // why a rate fetched on its own did not come (hidden else)
    QWidget* kur_alan;
    QPushButton* diger_b;
    QWidget* diger;
    QLineEdit* irsaliye;
    ortak::TarihGiris* irsaliye_tarih;
    QLineEdit* siparis;
    QTableWidget* tablo;
    QPushButton* kalem_b;
    QPlainTextEdit* aciklama;
    ortak::BilgiKutusu* uyari;
    QFrame* toplam_kutu;
    QGridLayout* tl;
    QPushButton* islem;
    QPushButton* vazgec_b;
    QPushButton* taslak_b;
    QPushButton* pdf_b;
    QPushButton* kes_b;

    // ---- Line grid ----
    // A stored invoice's rows get their editors when they first come into view (or are
    // reached from the keyboard); until then a row holds its stored line and the record
    // its editors will give.
    // Appends a row with its editors (filled from the stored line `s` when given) and
    // returns its index.
    int _satir_ekle(const Kayit& s = {}, bool odak = false);
    // Every row's editors, top to bottom; rows without editors yet get them.
    QList<Satir> _satirlar() const;
    // The editors of row `r`, built first when the row has none yet.
    Satir _satir(int r);
    // Row and SIRA position of a grid editor (the unit's inner line edit counts as the
    // unit); none for any other widget.
    std::optional<std::pair<int, int>> _konum(const QWidget* w) const;
    void _odakla(QWidget* w);
    void _satir_sil(QLineEdit* ad);
    void _ad_degisti();
    void _urun_secildi(QLineEdit* ad, const QString& metin);
    // A picked product's price in another currency than the invoice's: converted, at the
    // invoice's rate and, for a third currency or a lira invoice, at the day's rate of the
    // product's currency; left empty with a note while a rate is missing. Done again for
    // the rows whose price is still the program's when the currency, rate or date change.
    void _fiyatlari_cevir();
    // The note of row `s`'s converted (or waiting) price; empty when it holds none.
    static QString _cevrim_notu(const Satir& s);
    // The line records of the rows with a name, top to bottom.
    Kayitlar _satir_verisi() const;
    // Header dates and rate and the typed figures of the rows with a name are readable;
    // else the first bad one is named and focused.
    bool _girdiler_gecerli();
    Kayitlar _satir_verisi(const QList<Satir>& satirlar) const;

    // ---- Totals, warnings, header record ----
    void _hesapla();
    Kayit _baslik_verisi() const;

    // ---- Headings and actions ----
    void _basliklar();
    void _islem_menusu(const Kayit& f);
    void _pdf();
    void _odeme();

    // ---- Loading, saving, cancelling, deleting, copying ----
    void _doldur(const Kayit& f, const Kayitlar& ss);
    void _kaydet(const QString& durum, bool pdf = false);
    void _iptal();
    void _sil();
    void _kopyala();

    // ---- Account, due date, currency and rate ----
    void _cari_degisti(bool vade_koru = false);
    void _vade_hesapla();
    void _tarih_degisti();
    void _yeni_cari();
    void _para_degisti(const QString& p);
    void _kur_al();
    void _kur_geldi(const QVariant& k, const QString& m, quint64 istek);

    // Rate lookups still running on worker threads (for tests).
    static int _suren_getirmeler();

    QMap<QString, Kayit> _urunler;  // active products by name
    // The day's rates asked for products' prices, by "currency|date": the rate, or none
    // when it could not be had; the lookup's message.
    QHash<QString, std::pair<std::optional<Ondalik>, QString>> _gun_kurlari;
    int _bekleyen = 0;  // rows whose editors are made when they come into view
    bool _yukleniyor = true;
    bool _vade_elle = false;
    bool _irsaliye_tarih_elle = false;  // a waybill date of its own, kept without a number
    fatura_form::KurSinyali* _kur_sinyal;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;

  private:
    struct Kanal;
    // Appends rows for the stored lines `ss`, their editors left for later.
    void _satirlari_bekle(const Kayitlar& ss);
    // Builds the editors of row `r` (filled from `s`), in place of its waiting item.
    Satir _satir_kur(int r, const Kayit& s);
    void _satir_doldur(const Satir& x, const Kayit& s);
    // The editors of row `r` when it has them all.
    std::optional<Satir> _kurulu(int r) const;
    // The item of row `r` while the row waits for its editors.
    const QTableWidgetItem* _bekleyen_satir(int r) const;
    // Builds the waiting rows from `ilk` to `son`; how many were built.
    int _kur(int ilk, int son);
    // Builds the waiting rows in view, and two more on either side.
    void _gorunenleri_kur();
    // The line record of a row's editors; none for a row without a name.
    std::optional<Kayit> _satir_kaydi(const Satir& s) const;
    // The record of a row's editors as last read for the totals, with what it was read
    // from: a key in one row reads that row only.
    std::optional<Kayit> _satir_kaydi_son(const Satir& s);
    struct Okunan {
        QStringList metinler;
        int kdv = -1;
        quint64 surum = 0;
        std::optional<Kayit> kayit;
    };
    QHash<const QWidget*, Okunan> _okunan;  // by the row's name editor
    quint64 _ozellik_surumu = 0;  // counts the values stored on row editors as they change
    QHash<const QWidget*, Satir> _editorler;  // built rows by their name editor
    // Rows (by name editor) whose price the program wrote from a product's own price.
    QSet<const QWidget*> _kaynakli;
    QSet<QString> _gun_kuru_istenen;  // day's rates asked for, answered or not
    // Asks for the day's rate of `para` on `tarih` on a worker thread.
    void _gun_kuru_iste(const QString& para, const QString& tarih);
    // Converts row `s`'s product price into the invoice's currency; false when the row's
    // price is no longer the program's.
    bool _fiyat_cevir(const Satir& s);
    QObject* _gorunum = nullptr;  // the grid's viewport
    bool _kurulum_sirada = false;  // building the rows in view is posted
    fatura::HesapBellegi _hesap_bellegi;
    // The main window this form belongs to: its parent, else the program's one.
    AnaPencere* _ana() const;
    // Keeps the invoice's own account in the picker even when the list leaves it out.
    void _cari_listede_tut(qint64 cid);
    // Opens the account card for a new account; its id when it was saved.
    std::optional<qint64> _cari_formu_ac(const Kayit& varsayilan);

    QStringList _urun_adlari;  // completion list, sorted by lower case
    // The totals card as last laid out: its row captions, value labels and the amount
    // in words.
    QStringList _kart_etiketleri;
    QList<QLabel*> _kart_degerleri;
    QLabel* _kart_yazi = nullptr;
    QString _onceki_para = QStringLiteral("TRY");
    quint64 _kur_istek = 0;  // number of the latest rate request
    bool _kur_bekliyor = false;  // its answer is still to come
    quint64 _kur_acilis = 0;  // the latest one asked before the form watched for changes
    quint64 _kur_elle = 0;    // the latest one asked with the button
    QString _kur_istek_para, _kur_istek_tarih;
    // Forgets the rate request on its way (its answer will be dropped).
    void _kur_birak();
    std::shared_ptr<Kanal> _kanal;
};
