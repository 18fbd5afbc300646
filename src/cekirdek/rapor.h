#pragma once
// Report queries: the dashboard figures, the accounts page's summary cards with
// their currency break-down, the exchange-difference valuation of
// foreign-currency accounts and the VAT summary of a period.
//
// Everything here only reads (but for making the kept day summary ready). The dashboard's
// month figures and the VAT summary answer from a summary per date kept in the file; the
// sales by customer and by product from a summary of the issued invoices kept for the
// connection until what it read changes (the file's stamp of the invoices moves, or its
// data version). Lira amounts are kuruş from
// `tl_tutar` and the ledger; foreign-currency amounts are hundredths of their
// currency and always travel with its code. Invoice sums count issued invoices
// only (a return with a minus sign), payment sums valid records only. An empty
// reference day `bugun_` means today; a day that is no ISO date raises
// hata::DegerHatasi.
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <utility>

#include "cekirdek/kayit.h"
#include "cekirdek/para.h"

namespace veri {
class Veri;
}

namespace rapor {

// ---- Dashboard ------------------------------------------------------------------

// Carried-over records (opening rows, cheques and notes carried from the year before) are
// nobody's month's work: the month figures leave them out. In a year made by carry-over,
// months before the working year are read from the previous year's file when it is in the
// folder; a month neither holds is not in the file (`dosyada` false, both figures 0).

// One month of the sales chart.
struct Ay {
    QString ay;           // "YYYY-MM"
    qint64 satis = 0;     // issued sales less returns, whole month
    qint64 tahsilat = 0;  // valid collections, whole month
    bool dosyada = true;
    bool operator==(const Ay&) const = default;
};

struct Pano {
    para::Toplam alacak;      // sum of positive lira balances
    para::Toplam borc;        // sum of magnitudes of negative lira balances
    qint64 vadesi_gecen = 0;  // overdue receivables at the reference day
    qint64 satis_ay = 0;      // month to date, returns subtracted
    qint64 alis_ay = 0;
    qint64 tahsilat_ay = 0;
    qint64 odeme_ay = 0;
    bool ay_dosyada = true;     // the four above: false when no file here holds the month
    qint64 nakit = 0;           // balances of the active lira cash, bank and POS accounts
    Kayitlar hesaplar;          // active accounts with `bakiye`: kasa, banka, others; by name
    qint64 portfoy_toplam = 0;  // lira total of received cheques and notes in portfolio
    // Received paper in portfolio, then given paper not yet paid, due within seven days
    // of the reference day (overdue and undated included).
    Kayitlar evrak_yaklasan;
    // At most eight accounts with overdue receivables (cari_id, unvan, tutar, gun),
    // largest amount first, equal amounts by title.
    Kayitlar geciken;
    qint64 n_geciken = 0;  // every account with overdue receivables, beyond the eight too
    // The eight latest invoices of any direction and state, with `unvan`.
    Kayitlar son_faturalar;
    QList<Ay> aylik;  // six months, the reference month last
};

// Whether the last `ay_sayisi` months up to the reference month reach before the working
// year of a year made by carry-over, where the previous year's file is read: work for a
// worker thread.
bool onceki_yila_uzanir(veri::Veri& v, int ay_sayisi = 6, const QString& bugun_ = {});
// Every dashboard figure in one call.
Pano pano(veri::Veri& v, const QString& bugun_ = {});
// `ay_sayisi` months of sales and collections, oldest first, ending with the
// reference month (summed in full, days after the reference day too).
QList<Ay> aylik_satis(veri::Veri& v, int ay_sayisi = 6, const QString& bugun_ = {});

// ---- Account summary cards --------------------------------------------------------

// Own-currency totals of one currency: what its accounts owe the business and what
// the business owes them, both ≥ 0.
struct DovizToplam {
    QString para;
    para::Toplam alacak;
    para::Toplam borc;
    bool operator==(const DovizToplam&) const = default;
};

struct CariKartlari {
    para::Toplam alacak;
    qint64 n_borclu = 0;  // accounts with a positive lira balance
    para::Toplam borc;
    qint64 n_alacakli = 0;  // accounts with a negative lira balance
    qint64 vadesi_gecen = 0;
    qint64 n_gecen = 0;          // receivable accounts with an overdue part
    qint64 tahsilat_ay = 0;      // first of the month to the reference day
    qint64 tahsilat_onceki = 0;  // the same stretch of the previous month
    bool ay_dosyada = true, onceki_dosyada = true;  // as Ay::dosyada, for the two stretches
    QList<DovizToplam> doviz;    // doviz_toplamlari
};

// The four cards of the accounts page. Lira figures cover every account with
// ledger rows, active or not; the currency break-down active accounts only.
CariKartlari cari_kartlari(veri::Veri& v, const QString& bugun_ = {});
// Per currency of the active foreign-currency accounts, in the order the currency
// is first met by account id; currencies at (0, 0) left out.
QList<DovizToplam> doviz_toplamlari(veri::Veri& v);

// ---- Exchange difference and VAT ----------------------------------------------------

// Every foreign-currency account (active or not) with a non-zero balance, by title:
// cari_id, unvan, para, doviz_bakiye, tl_defter, kur (the value of `kurlar` under
// the currency, as given; no value when missing), tl_deger (doviz_bakiye at `kur`,
// half-up to kuruş) and fark (tl_deger - tl_defter). A rate that is missing,
// unreadable, zero or negative leaves tl_deger and fark without value. A rate is an
// Ondalik or a decimal text.
Kayitlar kur_farki(veri::Veri& v, const QMap<QString, QVariant>& kurlar);
// The currencies of the foreign-currency accounts `kur_farki` covers, sorted.
QStringList kur_farki_paralari(veri::Veri& v);

struct KdvToplam {
    qint64 matrah = 0;
    qint64 kdv = 0;
    qint64 tevkifat = 0;
    bool operator==(const KdvToplam&) const = default;
};
// (direction "satis"/"alis", VAT rate) -> lira totals.
using KdvOzeti = QMap<std::pair<QString, int>, KdvToplam>;

// Bases, VAT and withholding of the issued invoices dated `bas` to `bit` (both
// inclusive), in lira: each invoice's sums per rate are converted at its rate and
// rounded once, returns negative. Read from the kept day summary.
KdvOzeti kdv_ozeti(veri::Veri& v, const QString& bas, const QString& bit);

// ---- The kept day summary ------------------------------------------------------------

// The dashboard's month figures and the VAT summary read a summary per date kept in the
// file (`rapor_gun`, `rapor_kdv`), whose triggers mark every changed date stale
// (`rapor_bayat`); a stale date is read from its own rows. This builds the summary when it
// is missing or not ours and brings the stale dates up to date: for the file's opening.
void gunluk_hazirla(veri::Veri& v);
// Whether the day summary must be built from the year's rows (an older file: seconds).
bool gunluk_kurulacak(veri::Veri& v);
// `kdv_ozeti` when the kept summary answers it alone (no stale date in the period): a
// few rows per day, for the window's thread; none otherwise.
std::optional<KdvOzeti> kdv_ozeti_hazirsa(veri::Veri& v, const QString& bas, const QString& bit);

// ---- Sales by customer and by product ------------------------------------------------

// Issued sales invoices dated `bas` to `bit` (both inclusive) per account, largest lira
// total first (equal totals by title): cari_id, unvan, adet (invoices, returns included),
// matrah (tax base in lira: each invoice's base at its own rate, summed exactly and
// rounded half to even once per account), toplam (sum of `tl_tutar`) and pay (share of
// `toplam` in the total of all accounts in percent, a double; no value when that total
// is 0). Returns count negative.
Kayitlar cari_satis(veri::Veri& v, const QString& bas, const QString& bit);

// Lines of the issued sales invoices dated `bas` to `bit` per exact (name, unit), largest
// lira amount first (equal amounts in the order first met): ad, birim, miktar (net
// quantity, Ondalik), matrah (each line at its invoice's rate, rounded half up, summed)
// and ortalama (matrah / miktar in lira, an Ondalik cut toward zero to four places, as a
// unit price; no value at a net quantity of 0). Returns count negative.
Kayitlar urun_satis(veri::Veri& v, const QString& bas, const QString& bit);


// ---- Where a file stands ----------------------------------------------------------------

// What was worked out from a connection's file holds while this stays equal: the
// connection (and the build of its kept totals), its own change count and the file's data
// version, which moves when another connection writes.
struct Durum {
    qint64 kimlik = 0, degisim = -1, surum = -1;
    bool operator==(const Durum&) const = default;
};
// `v`'s state now; none inside a transaction of `v`, whose reads may still be undone.
std::optional<Durum> durum(veri::Veri& v);

// ---- The summary of the issued invoices ------------------------------------------------

// What the three invoice reports above answer from, for any period.
struct FaturaOzeti;
using FaturaOzetiP = std::shared_ptr<const FaturaOzeti>;
// What the summary was read from holds while this stays equal: the connection (and the
// build of its kept totals with the stamp's triggers), the file's data version and the
// file's stamp of the invoices, their lines and the accounts' titles, which every write
// to them moves. Writes to anything else leave it where it was.
struct FaturaDurumu {
    qint64 kimlik = 0, surum = -1, damga = -1;
    bool operator==(const FaturaDurumu&) const = default;
};
// `v`'s state for the summary now; none inside a transaction of `v`.
std::optional<FaturaDurumu> fatura_durumu(veri::Veri& v);
// The summary kept for `v` while its state has not moved; else read anew (in one read
// transaction) and kept for it. Without `sakla` always read anew and not kept (a worker's
// read for another connection).
FaturaOzetiP fatura_ozeti(veri::Veri& v, bool sakla = true);
// The summary kept for `v`, or none when there is none for its state now.
FaturaOzetiP kayitli_fatura_ozeti(veri::Veri& v);
// Keeps `o`, read through another connection to the same file after `v` stood at `d`,
// as `v`'s summary: only when `v` stands at `d` still (nothing it reads was written since).
bool fatura_ozeti_tut(veri::Veri& v, const FaturaDurumu& d, FaturaOzetiP o);
KdvOzeti kdv_ozeti(const FaturaOzeti& o, const QString& bas, const QString& bit);
// The lira VAT of each of the invoices `idler` as the VAT summary counts it: per rate, the
// lines' VAT converted once at the invoice's rate (a return's sign not applied).
QHash<qint64, qint64> kdv_tl(veri::Veri& v, const QList<qint64>& idler);
Kayitlar cari_satis(const FaturaOzeti& o, const QString& bas, const QString& bit);
Kayitlar urun_satis(const FaturaOzeti& o, const QString& bas, const QString& bit);

}  // namespace rapor
