#pragma once
// Sales and purchase invoices: line and total calculation, numbering, saving,
// issuing, cancelling, copying and the ledger row of every issued invoice.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>

#include "cekirdek/hata.h"
#include "cekirdek/kayit.h"

namespace veri {
class Veri;
struct SatirBicimi;
}

namespace fatura {

class FaturaHatasi : public hata::DegerHatasi {
  public:
    using DegerHatasi::DegerHatasi;
};

// ---- Vocabulary -------------------------------------------------------------

extern const Kayit TIPLER;                // type -> label: SATIS, IADE, TEVKIFAT (older files)
extern const Kayit DURUMLAR;              // state -> label: taslak, kesildi, iptal
extern const QList<int> KDV_ORANLARI;     // 20, 10, 1, 0
extern const QStringList BIRIMLER;        // units offered on lines
extern const Kayit BIRIM_KOD;             // unit -> UN/ECE code
extern const QStringList FATURA_ALANLAR;  // header keys that saving takes from a header map

// ---- Calculation ------------------------------------------------------------

struct KdvPayi {
    int oran = 0;
    qint64 matrah = 0;  // sum of line amounts at this rate
    qint64 kdv = 0;     // sum of line VATs at this rate
};

struct TevkifatPayi {
    QString kod;
    qint64 matrah = 0;
    qint64 kdv = 0;
    qint64 tevkifat = 0;
};

// Totals of an invoice; amounts in kuruş of the invoice currency, `tl_tutar` in
// kuruş of lira.
struct Hesap {
    Kayitlar satirlar;  // computed lines, input order, blank names dropped
    qint64 ara_toplam = 0;
    qint64 iskonto = 0;
    qint64 matrah = 0;
    qint64 kdv = 0;
    QList<KdvPayi> kdv_dagilim;  // first-occurrence order
    qint64 tevkifat = 0;
    QList<TevkifatPayi> tevkifat_dagilim;  // lines with a code only
    qint64 toplam = 0;
    qint64 odenecek = 0;
    qint64 tl_tutar = 0;
};

// One line: the input keys plus miktar, fiyat (decimal text), brut, iskonto_oran
// (four places), iskonto, tutar, kdv_oran, kdv, tevkifat_kod, tevkifat_oran, tevkifat.
Kayit satir_hesapla(const Kayit& s);
// Every line with a name, and the totals. `kur` is lira for one unit of the currency.
Hesap hesapla(const Kayitlar& satirlar, const QVariant& kur = QStringLiteral("1"));
// Whether every figure of the lines and the totals is within para::AZAMI_KURUS; saving
// refuses any other with "Tutar işlenemeyecek kadar büyük.". A sum that would leave 64 bits
// fails `hesapla` with AralikHatasi.
bool sinirda(const Hesap& h);
// The lines of the last run, kept by the caller between runs over mostly the same lines
// (an invoice being typed): a line equal to the one at its place last time keeps its
// computed record. The result is always that of `hesapla` above.
struct HesapBellegi {
    Kayitlar girdi;  // input lines by position
    Kayitlar cikti;  // their computed records (empty for a line without a name)
};
Hesap hesapla(const Kayitlar& satirlar, const QVariant& kur, HesapBellegi& bellek);

// ---- Numbering --------------------------------------------------------------

// Series (three characters, upper case, from the setting `fatura_seri` when empty)
// and year (today's when empty).
// A series as the series field accepts it: ASCII letters and digits, upper case, at most
// three characters (empty when none is left).
QString seri_temizle(const QString& seri);
std::pair<QString, int> numara_oneki(veri::Veri& v, const QVariant& seri = {},
                                     const QVariant& yil = {});
// Series + year + nine-digit sequence; `ayir` reserves it (inside the caller's
// transaction), otherwise it is a preview.
QString sonraki_numara(veri::Veri& v, const QVariant& seri = {}, const QVariant& yil = {},
                       bool ayir = false);
// Sixteen characters: three letters or digits, then thirteen digits.
bool numara_gecerli(const QVariant& no);

// ---- Saving -----------------------------------------------------------------

// "IADE" when `istenen` is exactly "IADE", otherwise "SATIS".
QString tip_belirle(const Hesap& hesap, const QVariant& istenen);
// Saves a new invoice (`fid` 0) or changes one, as a draft ("taslak") or issued
// ("kesildi"), and rewrites its ledger row. An empty `tarih` of `f` is set to
// today. Returns the invoice id.
qint64 kaydet(veri::Veri& v, Kayit& f, const Kayitlar& satirlar,
              const QString& durum = QStringLiteral("kesildi"), qint64 fid = 0);
qint64 kaydet(veri::Veri& v, Kayit&& f, const Kayitlar& satirlar,
              const QString& durum = QStringLiteral("kesildi"), qint64 fid = 0);

// Non-blocking date warnings (outside the working year, sales invoice older than
// seven days). `hesap` has no effect.
QStringList uyarilar(veri::Veri& v, const Kayit& f, const Hesap& hesap = {});

// ---- Queries ----------------------------------------------------------------

Kayit getir(veri::Veri& v, qint64 fid);        // FaturaHatasi when missing
Kayitlar satirlar(veri::Veri& v, qint64 fid);  // stored lines by sira, id
// Invoices with the account's `unvan` and `vergi_no`, newest first; empty
// arguments filter nothing.
Kayitlar liste(veri::Veri& v, const QVariant& yon = {}, const QVariant& ara = {},
               const QVariant& bas = {}, const QVariant& bit = {}, const QVariant& durum = {},
               const QVariant& cari_id = {});
// The columns of `liste` that a list of invoices shows, filters and searches on, in this
// order: id, yon, tip, no, tarih, vade, cari_id, para, kdv, odenecek, tl_tutar, aciklama,
// durum, unvan, vergi_no. The rows of `liste` for the dates `bas` to `bit` (each
// optional) in its order; `bicim` may add columns to each row as it is read (the order
// is that of the values read), and `okuma_sirasi` then gets the place of each row
// returned among the rows `bicim` saw.
extern const QStringList KISA_LISTE_ALANLARI;
Kayitlar kisa_liste(veri::Veri& v, const QVariant& bas = {}, const QVariant& bit = {},
                    const veri::SatirBicimi* bicim = nullptr, QList<int>* okuma_sirasi = nullptr);
// The first `n` rows of `liste(v, yon, {}, bas, bit, durum)` with the columns of
// `kisa_liste`, read in that order from the date index among at most `pencere` invoices of
// those dates; none when fewer than `n` are among them and more invoices follow (only the
// whole list tells which come next).
std::optional<Kayitlar> kisa_liste_ilk(veri::Veri& v, const QVariant& yon, const QVariant& durum,
                                       const QVariant& bas, const QVariant& bit, int n,
                                       int pencere = 2000);
// YYYYMMDD of a date written YYYY-MM-DD (digits and dashes only), else -1: such dates
// order as their numbers do.
qint32 gun_sayisi(const QString& t);
// Direction of the payment that settles invoice `f` (its `yon` and `tip`): a collection
// ("tahsilat") for a sale or a purchase return, a payment ("odeme") for a purchase or a
// sales return.
QString odeme_yonu(const Kayit& f);
// Lira kuruş of the valid linked payments that settle the invoice (of its odeme_yonu).
qint64 odenen(veri::Veri& v, qint64 fid);

// ---- Cancelling, deleting, copying, issuing drafts ---------------------------

void iptal(veri::Veri& v, qint64 fid, const QVariant& sebep = {});
void sil(veri::Veri& v, qint64 fid);  // drafts only
std::pair<Kayit, Kayitlar> kopyala(veri::Veri& v, qint64 fid);
qint64 kes(veri::Veri& v, qint64 fid);  // issues a draft through `kaydet`

// ---- Ledger row ---------------------------------------------------------------

// Rewrites the rows of every issued return invoice (one-time correction of files
// that posted returns to the wrong side). Runs in its own transaction scope.
void iade_hareketlerini_duzelt(veri::Veri& v);

}  // namespace fatura
