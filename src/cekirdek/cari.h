#pragma once
// Current accounts: account cards, the ledger (`hareket`) with its balances in
// lira and in an account's own currency, manual opening and correction rows,
// statements, open items matched first in first out, and aging.
//
// Amounts are whole numbers of minor units: kuruş for lira, cents for the
// account's own currency where a key or name carries `pb`. Dates are ISO texts
// ("YYYY-MM-DD"); an empty reference date `bugun_` means today.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <map>
#include <optional>
#include <utility>

#include "cekirdek/hata.h"
#include "cekirdek/kayit.h"
#include "cekirdek/para.h"

namespace veri {
class Veri;
}

namespace cari {

// A refused operation; the message is shown to the user unchanged.
class CariHatasi : public hata::DegerHatasi {
  public:
    using DegerHatasi::DegerHatasi;
};

// ---- Constants ----------------------------------------------------------------

// The keys of an account card a caller may give, in order.
extern const QStringList ALANLAR;
// Account kinds: stored value and label, in order.
extern const QList<std::pair<QString, QString>> TURLER;

struct Dilim {
    std::optional<int> alt;  // lowest day overdue; none: open below
    std::optional<int> ust;  // highest day overdue; none: open above
    QString etiket;
};
// Aging buckets, by days overdue; their labels are the captions of every aging table.
extern const std::array<Dilim, 5> DILIMLER;

// One ledger row's amount in its account's own currency, as an SQL expression on
// `hareket h` joined with `cari c`: the row's `doviz_tutar` (negative on a credit
// row) when the row is booked in the account's currency, else 0. Sum it with SUM.
extern const QString DOVIZ_SQL;

// ---- Account cards ------------------------------------------------------------

// Refuses an empty title (CariHatasi); answers the non-blocking warnings on tax
// number, IBAN and e-mail.
QStringList dogrula(const Kayit& d);
// The next free generated code ("C00001" ...); writes nothing.
QString yeni_kod(veri::Veri& v);
// Creates an account with optional opening rows (amounts in the account's own
// currency; a foreign-currency account needs `acilis_kur` > 0). Returns its id.
qint64 ekle(veri::Veri& v, const Kayit& d, qint64 acilis_borc = 0, qint64 acilis_alacak = 0,
            const QString& acilis_tarih = {}, const QVariant& acilis_kur = {});
// Changes the given keys of an account.
void guncelle(veri::Veri& v, qint64 cid, const Kayit& d);
// The stored account (CariHatasi "Cari bulunamadı." when missing).
Kayit getir(veri::Veri& v, qint64 cid);
// Deletes an account no record refers to ("silindi"), else deactivates it ("pasif").
QString sil(veri::Veri& v, qint64 cid);
// An account with that tax number (active first, then lowest id); none for empty
// input and for the final-consumer number 11111111111.
std::optional<qint64> vergi_no_ile_bul(veri::Veri& v, const QVariant& vno);
// Distinct non-empty group names, in byte order.
QStringList gruplar(veri::Veri& v);
// The account's currency; "TRY" for a missing account or an empty value.
QString para(veri::Veri& v, qint64 cid);

// ---- Balances and the account list ------------------------------------------

struct BorcAlacak {
    qint64 borc = 0;
    qint64 alacak = 0;
    bool operator==(const BorcAlacak&) const = default;
};

// Makes the per-account totals the file keeps ready, building them from the ledger
// for a file of an older version (a busy year takes a few seconds, once): called when
// a file is opened, so that it is not left to the first list.
void toplamlari_hazirla(veri::Veri& v);
// Whether `toplamlari_hazirla` has totals to build (missing, incomplete or not ours) or
// only looks: answered from the schema and a few rows, never by reading the ledger.
bool toplamlar_kurulacak(veri::Veri& v);

// Lira balance (debits minus credits) of all rows, or of the rows dated up to and
// including `tarihe_kadar`.
qint64 bakiye(veri::Veri& v, qint64 cid, const QString& tarihe_kadar = {});
// Own-currency balance from the rows booked in the account's currency.
qint64 doviz_bakiye(veri::Veri& v, qint64 cid, const QString& tarihe_kadar = {});
// (currency, balance in that currency): the lira balance for a lira account.
std::pair<QString, qint64> bakiye_pb(veri::Veri& v, qint64 cid, const QString& tarihe_kadar = {});
// One ledger row's debit and credit in currency `pb` ("TRY": the lira columns).
BorcAlacak pb_tutar(const Kayit& h, const QString& pb);
// Accounts with every card column plus t_borc, t_alacak, d_bakiye, son_tarih,
// bakiye and pb_bakiye, ordered by title. `tur` "musteri"/"tedarikci" also lists
// "ikisi"; `bakiye_durum` "borclu"/"alacakli"/"sifir" filters on pb_bakiye;
// `pasif` also lists deactivated accounts.
Kayitlar liste(veri::Veri& v, const QString& ara = {}, const QString& tur = {},
               const QString& grup = {}, const QString& bakiye_durum = {}, bool pasif = false);

// The accounts' marks of change, kept by the file's triggers for every writer: the latest
// mark with the number of the totals' build it belongs to (marks of another build or
// connection do not compare), and the accounts whose ledger rows changed after mark
// `sonra` (none when it is negative).
struct Degisenler {
    qint64 kimlik = 0, isaret = 0;
    QList<qint64> idler;
};
Degisenler degisenler(veri::Veri& v, qint64 sonra = -1);
// The rows `liste` gives for the accounts `idler` (passive ones too), in the order of
// `idler` when it is by id.
Kayitlar liste_satirlari(veri::Veri& v, const QList<qint64>& idler);

struct Ozet {
    para::Toplam alacak;  // sum of positive lira balances: what the accounts owe
    para::Toplam borc;    // sum of magnitudes of negative ones: what the business owes
};
Ozet ozet(veri::Veri& v);

// ---- Manual ledger entries ----------------------------------------------------

// An amount in the account's own currency as ledger columns: tl, para,
// doviz_tutar, kur (the last two no value for a lira account).
Kayit tl_doviz(veri::Veri& v, qint64 cid, qint64 tutar_k, const QVariant& kur = {});
// A debit or credit note typed by the user. Returns the row id.
qint64 duzeltme_ekle(veri::Veri& v, qint64 cid, qint64 tutar_k, const QString& yon,
                     const QString& tarih = {}, const QString& aciklama = {},
                     const QString& vade = {}, const QVariant& kur = {},
                     const QString& belge_no = {});
void acilis_ekle(veri::Veri& v, qint64 cid, qint64 tutar_k,
                 const QString& yon = QStringLiteral("borc"), const QString& tarih = {},
                 const QString& aciklama = QStringLiteral("Açılış bakiyesi"),
                 const QVariant& kur = {});
// Deletes an opening or correction row; refuses rows of invoices, payments,
// cheque and note states and the carry-over. A missing id is nothing to do.
void hareket_sil(veri::Veri& v, qint64 hid);

// ---- Statement ------------------------------------------------------------------

struct Ekstre {
    qint64 devir = 0;   // lira balance before `bas`
    Kayitlar satirlar;  // hareket columns + bakiye, pb, pb_borc, pb_alacak, pb_bakiye
    qint64 borc = 0;
    qint64 alacak = 0;
    qint64 bakiye = 0;  // devir + borc - alacak
    QString pb = QStringLiteral("TRY");
    qint64 pb_devir = 0;
    qint64 pb_borc = 0;
    qint64 pb_alacak = 0;
    qint64 pb_bakiye = 0;
};
// The account's rows dated from `bas` to `bit` (both inclusive, each optional).
Ekstre ekstre(veri::Veri& v, qint64 cid, const QString& bas = {}, const QString& bit = {});
// The same statement read a page at a time from its latest rows back, for a view that
// opens at them: each page holds `ekstre`'s rows with their keys and balances, the
// balances worked back from the kept totals. Holds no rows, only where it stopped; a
// change to the account's rows after it was made calls for a new one.
class EkstreSayfalari {
  public:
    EkstreSayfalari(veri::Veri& v, qint64 cid, const QString& bas = {}, const QString& bit = {});
    // At most `n` rows just before those given so far, in statement order; none once
    // every row was given.
    Kayitlar onceki(veri::Veri& v, int n);
    bool bitti() const { return bitti_; }
    const QString& pb() const { return pb_; }
    // Balances before the earliest row given so far: `devir` and `pb_devir` once bitti().
    qint64 bakiye() const { return bakiye_; }
    qint64 pb_bakiye() const { return pb_bakiye_; }
    qint64 okunan() const { return okunan_; }

  private:
    qint64 cid_;
    QString bas_, bit_, pb_;
    qint64 bakiye_ = 0, pb_bakiye_ = 0;
    QString son_tarih_;
    qint64 son_id_ = 0;
    qint64 okunan_ = 0;
    bool bitti_ = false;
};
// The same statement as rows numbered from its first (0) to its last (n() - 1), read a part
// at a time anywhere in it: on from where a part read before ends, its balance carried on,
// else from the nearer end, the balances worked forward from the carried balance before
// the first row or back from the kept totals after the last. Each part holds `ekstre`'s
// rows with their keys and balances. Holds only where the parts read begin and end, so a
// copy is cheap (a worker reads on one and hands it back); a change to the account's
// rows after it was made calls for a new one.
class EkstreParcalari {
  public:
    EkstreParcalari() = default;
    EkstreParcalari(veri::Veri& v, qint64 cid, const QString& bas = {}, const QString& bit = {});
    qint64 n() const { return n_; }
    const QString& pb() const { return pb_; }
    // Balances before the first row: `ekstre`'s `devir` and `pb_devir`.
    qint64 devir() const { return devir_; }
    qint64 pb_devir() const { return pb_devir_; }
    // Rows `ilk` to `ilk + adet - 1` (those of them the statement has), in statement order.
    Kayitlar oku(veri::Veri& v, qint64 ilk, qint64 adet);
    // Rows read so far by `oku`, counted once each time they are read.
    qint64 okunan() const { return okunan_; }

  private:
    struct Anahtar {
        QString tarih;
        qint64 id = 0;
    };
    // Between row i - 1 and row i: the balances there and, where read, both rows' keys.
    struct Kesit {
        qint64 b = 0, pbb = 0;
        std::optional<Anahtar> once, sonra;
    };
    QString _kosul(QVariantList& p) const;
    void _kesit(qint64 i, qint64 b, qint64 pbb, const std::optional<Anahtar>& once,
                const std::optional<Anahtar>& sonra);

    qint64 cid_ = 0;
    QString bas_, bit_, pb_ = QStringLiteral("TRY");
    qint64 n_ = 0, devir_ = 0, pb_devir_ = 0, okunan_ = 0;
    std::map<qint64, Kesit> kesitler_;
};
// Gives each row with a `fatura_id` the keys `kalemler` (Kayitlar: the invoice's
// lines) and `fatura` (Kayit: id, para, kur, kdv, iskonto, matrah, odenecek; no
// value when the invoice is missing). Returns `satirlar`.
Kayitlar& kalem_ekle(veri::Veri& v, Kayitlar& satirlar);

// ---- Open items and aging -------------------------------------------------------

// Open items (id, tarih, vade, belge_no, aciklama, tutar, kalan, gecikme,
// fatura_id, para) in matching order, in lira or, with `pb`, in the account's
// own currency.
Kayitlar acik_kalemler(veri::Veri& v, qint64 cid, const QString& bugun_ = {}, bool pb = false);
struct AcikOzet {
    int n = 0;            // open items
    qint64 geciken = 0;   // what stays open of the overdue ones
};
// The count of `acik_kalemler` and the sum of `kalan` over those with `gecikme` > 0,
// without reading the items.
AcikOzet acik_ozet(veri::Veri& v, qint64 cid, const QString& bugun_ = {}, bool pb = false);
// Bucket index of a number of days overdue.
int dilim(qint64 gecikme);

struct YasSatiri {
    qint64 cari_id = 0;
    QString unvan;
    std::array<qint64, 5> dilimler{};  // kalan of lira open items per bucket
    qint64 toplam = 0;                 // |lira balance|
    std::optional<qint64> en_eski;     // greatest gecikme; none without open items
};
// Accounts that owe the business (`yon` "alacak") or that the business owes (any
// other `yon`), ordered by title.
QList<YasSatiri> yaslandirma(veri::Veri& v, const QString& yon = QStringLiteral("alacak"),
                             const QString& bugun_ = {});
// Overdue receivables of all accounts (buckets 1 to 4 of the "alacak" aging).
qint64 vadesi_gecen(veri::Veri& v, const QString& bugun_ = {});
struct Gecenler {
    qint64 toplam = 0;  // as vadesi_gecen
    qint64 n = 0;       // accounts with an overdue part
    bool operator==(const Gecenler&) const = default;
};
// The same figures without aging every account's rows: an account's overdue part is what
// stays open less what its rows due from the reference day on hold.
Gecenler vadesi_gecenler(veri::Veri& v, const QString& bugun_ = {});

}  // namespace cari
