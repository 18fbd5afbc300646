#pragma once
// Excel exchange of the lists: any on-screen list as a one-sheet workbook, and
// the import of accounts (with a blank template) and products from workbooks.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "cekirdek/hata.h"
#include "cekirdek/kayit.h"
#include "cekirdek/ondalik.h"

namespace veri {
class Veri;
}

namespace excel {

// Header fill of every export (solid, foreground 1F4E79).
inline constexpr int BASLIK_DOLGU = 0x1F4E79;

// A money cell of a known currency (lira too): written as its number with a format that
// shows the currency's sign ("#,##0.00 \"€\"", "#,##0.00 \"₺\""), so that no amount in the
// sheet reads as another currency's. In a unit-price column the format has 2 to 4 places.
struct DovizTutar {
    Ondalik tutar;
    QString para;
};
// Number format of money in currency `pb` with its sign ("#,##0.00" for none), with 2 to
// 4 places ("#,##0.00##") when `fiyat`.
QString para_bicimi(const QString& pb, bool fiyat = false);

// Writes the list to `yol` as one sheet named `sayfa_adi` (first 31
// characters, characters the format forbids in sheet names turned into "_"):
// a styled, frozen header row, the rows as given, the money columns
// (`para_sutunlari`, 0-based) as numbers with "#,##0.00" (a `DovizTutar` with its
// currency's sign), widths fitted to the
// header and the first 500 rows. Cell values: text (always a text cell), whole
// numbers, exact decimals (`Ondalik`), doubles, truth values, dates; no value
// and the empty text leave the cell empty. An existing file at `yol` is
// replaced only once the new one is complete. Failures are xlsx::XlsxHatasi
// (`izin_yok()` when the file could not be written, typically because it is
// open in the spreadsheet program).
// Unit-price columns (`fiyat_sutunlari`) are numbers with 2 to 4 places ("#,##0.00##").
// A non-empty `ust_bilgi` (a report's title and period) is a bold first row above the
// header row. Reports the rows written (ilerleme); stopped (ilerleme::Durduruldu) at any
// row or before the file is put in place, it leaves nothing.
void disa_aktar(const QString& yol, const QString& sayfa_adi, const QStringList& basliklar,
                const QList<QVariantList>& satirlar, const QList<int>& para_sutunlari = {},
                const QList<int>& fiyat_sutunlari = {}, const QString& ust_bilgi = {});

// ---- Import ---------------------------------------------------------------------

// Headers of the account template, in order.
extern const QStringList CARI_SABLON;
// Folded header text (see tr_kucuk) to field, for accounts and for products.
extern const QHash<QString, QString> CARI_SUTUN;
extern const QHash<QString, QString> URUN_SUTUN;

// Header folding: the text form, "İ" to "i", "I" to "ı", Unicode lower case, trimmed.
QString tr_kucuk(const QVariant& s);

// One data row of an import sheet: its own row number (the header is row 1) and the
// fields of its mapped, non-empty cells. Values as read: text (untrimmed), whole
// numbers as qlonglong, other numbers as Ondalik, truth values, dates (QDate, or
// QDateTime with a time of day), error values as their code text.
// The longest text an imported cell may hold; a row with a longer one is skipped.
inline constexpr int EN_UZUN_HUCRE = 2000;

struct OkunanSatir {
    int no = 0;
    Kayit d;
};

// Writes the blank account template (sheet "Cariler", headers CARI_SABLON, one
// sample row) to `yol` as an export does.
void cari_sablon(const QString& yol);

// What became of one sheet row: added (in a preview: to be added), added with a warning on a
// value kept (a tax number, an e-mail, an IBAN that looks wrong), or skipped for `neden`.
struct SatirSonucu {
    enum class Durum { Eklendi, Uyarili, Atlandi };
    int no = 0;
    Durum durum = Durum::Eklendi;
    QString ad;     // the row's title or name
    QString neden;  // the warnings or the reason it was skipped
};

struct AktarimSonucu {
    int eklenen = 0;
    int atlanan = 0;
    QStringList uyarilar;  // "Satır n: ..." messages, in sheet order
    QList<SatirSonucu> sonuclar;  // every row read, in sheet order
    // Every row that passed the row checks, normalised (accounts with `acilis` in kuruş);
    // in a preview, the rows that would be added.
    Kayitlar satirlar;
};

// An import stopped at a sheet row. Rows added before it stay; the message names
// the row and says how many were added.
class AktarimHatasi : public hata::DegerHatasi {
  public:
    AktarimHatasi(QString mesaj, int eklenen, int atlanan)
        : hata::DegerHatasi(std::move(mesaj)), eklenen_(eklenen), atlanan_(atlanan) {}
    int eklenen() const noexcept { return eklenen_; }
    int atlanan() const noexcept { return atlanan_; }

  private:
    int eklenen_;
    int atlanan_;
};

// Account import. Rows without a title, with a tax number already on file, of a kind
// the program does not know, the template's own example, or that fail (unreadable opening
// balance or term, a refused card) are skipped with a message; the accounts go in through cari::ekle, all in one transaction: a failure
// of the data file (a full disk, a lock) raises AktarimHatasi with nothing added. A
// positive opening balance is an opening debit, a negative one a credit.
// `onizleme`: the same row checks and messages; nothing is written.
AktarimSonucu cari_ice_al(veri::Veri& v, const QString& yol, bool onizleme = false);
// More accounts than this in one workbook are imported only after a question naming them.
inline constexpr int COK_SATIR = 10000;

// The outcome of every row, as a preview or a summary shows it: the counts, then one line
// a row ("Satır 3: Vida — atlandı: KDV oranı \"7\" programda yok (20, 10, 1, 0 olabilir)."),
// at most `en_cok` lines.
QString satir_ozeti(const AktarimSonucu& s, bool onizleme, int en_cok = 60);

// Headers the product import reads, as the user is told them.
extern const QString URUN_BASLIKLARI;
// Product import. Each row is checked as the product form checks it: a name, prices that
// read as numbers (as the spreadsheet shows them) of at most four places and not below zero,
// a VAT rate the program offers (fatura::KDV_ORANLARI), a known currency, a code and a name
// not already on file nor earlier in the workbook; a row that fails is skipped with its
// reason. All products go in as one transaction: a failure of the data file raises
// AktarimHatasi with nothing added. `onizleme`: the same checks; nothing is written.
AktarimSonucu urun_ice_al(veri::Veri& v, const QString& yol, bool onizleme = false);

}  // namespace excel

Q_DECLARE_METATYPE(excel::DovizTutar)
