#pragma once
// The invoice list page: sales or purchase invoices with search, period and state
// filters, a summary line, a row menu, invoice documents one by one or in bulk,
// cancelling issued invoices and deleting drafts.
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "arayuz/ana/sayfa.h"
#include "arayuz/ortak/liste_arama.h"
#include "arayuz/ortak/tablo.h"
#include "cekirdek/kayit.h"
#include "cekirdek/para.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace ortak {
class AramaKutusu;
class DonemSecici;
class Isci;
class Segment;
}  // namespace ortak
namespace veri {
class Veri;
}

namespace faturalar {

// The summary line of the listed rows: their number, the issued total in lira and the
// issued invoices' VAT in lira (a foreign-currency invoice's as the VAT summary converts
// it; returns negative), and the number of drafts.
struct Ozet {
    int n = 0, taslak = 0;
    para::Toplam toplam, kdv;
};
QString ozet_metni(const Ozet& o);
// The summary of rows of the file `v`: foreign-currency VAT is read from their lines.
QString ozet_metni(veri::Veri& v, const Kayitlar& satirlar);

// File name of an invoice document: the number ("taslak" without one), a blank and
// the account title, made safe, with ".pdf".
QString belge_adi(const QVariant& no, const QVariant& unvan);

// Payment that settles an issued invoice: a collection ("tahsilat") for a sale or a
// purchase return, a payment ("odeme") for a purchase or a sales return.
QString odeme_yonu(const Kayit& fatura);
// Whether invoice `fatura` offers its payment: an issued one, but no return already settled.
bool odeme_sunulur(veri::Veri& v, const Kayit& fatura);

// File names of a bulk run: `belge_adi` of each row, the row's id added to a name that
// an earlier row of the run already took (compared without case).
QStringList toplu_adlar(const Kayitlar& satirlar);

// The invoices of a period as the page holds them: the rows of fatura::liste for the
// dates `bas` to `bit` (each optional) without other filters, with the columns the page
// uses (fatura::kisa_liste, and `_soluk` for a cancelled one), and the change count of
// the file it was read at. The texts its search compares are made afterwards
// (`arama_hazirla`).
struct TumFaturalar {
    Kayitlar satirlar;
    // Per row: the searched texts of its number and description, and the place of its
    // account's (title, tax number) in `cari_aranan`.
    struct Aranan {
        ortak::AranaMetinler<2> metin;
        int cari = 0;
    };
    struct Arama {
        QList<Aranan> aranan;  // the first rows' so far
        QList<ortak::AranaMetinler<2>> cari_aranan;
        QHash<qint64, int> cari_yer;  // account id -> its place in `cari_aranan`
    };
    // Made a part at a time by `arama_hazirla`, the rest by `suz` when it searches; kept
    // with the rows.
    mutable std::shared_ptr<Arama> arama;
    // Per row, side by side: what the filters and the summary read of it (a code 0 for a
    // direction or state other than those named, `gun` -1 for a date not YYYY-MM-DD).
    struct Oz {
        qint64 tl_tutar = 0, kdv = 0;  // the VAT in lira once issued
        qint32 gun = -1;
        qint8 yon = 0;    // 1 satis, 2 alis
        qint8 durum = 0;  // 1 kesildi, 2 taslak, 3 iptal
        bool iade = false, lira = false;
    };
    QList<Oz> ozler;
    const veri::Veri* veri = nullptr;
    qint64 degisim = -1;
    QString bas, bit;
};
TumFaturalar tum_faturalar(veri::Veri& v, const QVariant& bas = {}, const QVariant& bit = {});
// Makes the searched texts of at most `en_cok` more rows of `t` (every row's with -1);
// true once every row has them.
bool arama_hazirla(const TumFaturalar& t, int en_cok = -1);
// The first `n` rows `suz` gives for `yon` and `durum` (each may be empty) on the rows of the
// dates `bas` to `bit`, without search, read from the file's date index, with the columns of
// `tum_faturalar`; none when the index's first invoices do not tell them.
std::optional<Kayitlar> ilk_faturalar(veri::Veri& v, const QString& yon, const QString& durum,
                                      const QVariant& bas, const QVariant& bit, int n);
// Whether `t` still holds what the file `v` holds (nothing was written since) for every
// date from `bas` to `bit`.
bool guncel(const TumFaturalar& t, veri::Veri& v, const QVariant& bas = {},
            const QVariant& bit = {});
// The rows of `tum` that fatura::liste gives for the same filters, in `tum`'s order; with
// `ozet`, their summary.
Kayitlar suz(const TumFaturalar& tum, const QString& yon, const QString& ara, const QVariant& bas,
             const QVariant& bit, const QString& durum, Ozet* ozet = nullptr);

}  // namespace faturalar

class FaturalarSayfasi : public Sayfa, public SayfaFiltre {
    Q_OBJECT
  public:
    explicit FaturalarSayfasi(AnaPencere* ana);

    void yenile() override;
    // "satis" or "alis" checks that direction without reloading; anything else is ignored.
    void filtre(const QString& ad) override;
    // The row menu of an invoice row.
    ortak::MenuOgeleri _menu(const Kayit& r);

    // Writes the document of invoice `fid` into the invoice output folder, then opens
    // or prints it.
    void pdf(qint64 fid, bool yazdir = false);
    // Writes the documents of the selected rows and reports how many were written.
    void pdf_toplu();
    // Cancels an issued invoice after a question.
    void iptal(const Kayit& r);
    // Deletes a draft after a question.
    void sil(const Kayit& r);

    ortak::Segment* yon = nullptr;
    ortak::AramaKutusu* ara = nullptr;
    ortak::DonemSecici* donem = nullptr;
    QComboBox* durum = nullptr;
    QPushButton* disa_b = nullptr;
    QPushButton* yeni_b = nullptr;
    ortak::Tablo* tablo = nullptr;
    QLabel* ozet = nullptr;

    // Invoices in the file from which the page reads them on a worker, the rows shown
    // staying meanwhile (for other filters, their first screenful is shown at once); fewer
    // are read at once. Tests lower it.
    static inline qint64 isci_esik = 5000;
    // Rows held from which a search or filter runs on the worker too. Tests lower it.
    static inline qint64 suz_esik = 20000;
    ortak::Isci* isci = nullptr;

  protected:
    // The rows are let go when the page is left and read again when it is shown.
    void hideEvent(QHideEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    QString _yon() const;
    // Reads the invoices of the dates `bas` to `bit` anew; true while they are on their
    // way from a worker (the page is filled again when they arrive).
    bool _oku(const QString& anahtar, const QVariant& bas, const QVariant& bit);
    // The filters chosen now: direction, period and state.
    QString _anahtar() const;
    // Shows `satirlar` (summed up in `o`) for the filters `anahtar`.
    void _goster(const QString& anahtar, const Kayitlar& satirlar, const faturalar::Ozet& o);
    // Selects invoice `secim` if listed and fits the columns to the rows.
    void _yerlestir(const QVariant& secim);
    // Lets go of rows no longer shown.
    static void eskiyi_birak(faturalar::TumFaturalar eski);

    // Shows the first screenful of the list for the filters `anahtar` names at once, while
    // the whole list is on its way: only in the list's own order, without search, and
    // not over rows already shown for the same filters.
    void _ilk_goster(const QString& anahtar, const QString& yon, const QString& durum,
                     const QVariant& bas, const QVariant& bit);

    faturalar::TumFaturalar _tum;
    // The filters of the rows shown: direction, period and state.
    QString _gosterilen;
    faturalar::Ozet _ozet;  // of the rows shown
    // What the worker is reading: the file, its change count and the dates (no rows).
    faturalar::TumFaturalar _bekleyen;
    // Makes the held rows' searched texts a part at a time while the window is idle, so
    // that the first key finds them made.
    QTimer* _arama_z = nullptr;
    bool _birakildi = false;
    QVariant _birakilan_secim;  // the invoice selected when the rows were let go
};
