#pragma once
#include <array>
#include <optional>
// Collections and payments, cash, bank and POS accounts, cheques and notes.
//
// A collection ("tahsilat") credits the account holder and enters a cash, bank or POS
// account; a payment ("odeme") debits the holder and leaves one. A cheque or note posts to
// the holder at once and reaches a cash or bank account only when it is collected or paid.
// Every write spans one `Veri::islem`; refusals raise OdemeHatasi with the text the screens
// show unchanged.
#include <QList>
#include <QStringList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

#include "cekirdek/hata.h"
#include "cekirdek/kayit.h"
#include "cekirdek/veri.h"

namespace odeme {

class OdemeHatasi : public hata::DegerHatasi {
  public:
    using DegerHatasi::DegerHatasi;
};

// ---- Vocabulary -----------------------------------------------------------------------

using Sozluk = QList<std::pair<QString, QString>>;  // key and label, in screen order

extern const Sozluk SEKILLER;       // payment forms
extern const Sozluk EVRAK_DURUM;    // cheque and note states
extern const Sozluk HESAP_TURLERI;  // cash, bank and POS account kinds
extern const QString DEVIR_UYARI;   // carried-over paper cannot be rewritten or cancelled

// Label of `anahtar` in `s`, or `anahtar` itself when it is no key there.
QString etiket(const Sozluk& s, const QString& anahtar);
bool anahtar_mi(const Sozluk& s, const QString& anahtar);

// "EVRAK-" + id: the marker of the rows a cheque or note state has posted.
QString evrak_isareti(qint64 oid);

// Receipt number: series of the direction, year of `tarih`, "-", sequence of at least five
// digits (TM2025-00042). `ayir` advances the counter "{yon}:{yil}" (call it inside the
// caller's transaction); otherwise it only previews the next number.
QString numara(veri::Veri& v, const QString& yon, const QString& tarih, bool ayir = true);

// The account's currency when a payment in `para` needs the account-currency rate (a
// foreign-currency account paid in another currency); the empty text otherwise.
QString cari_kur_gerekli(veri::Veri& v, const QVariant& cari_id, const QString& para);

// Lira kuruş converted at the account-currency rate into the account currency's minor
// units, half up. A zero rate fails with the division error.
qint64 doviz_karsilik(qint64 tl_k, const QVariant& cari_kur);

// ---- Cash, bank and POS accounts ------------------------------------------------------

// Accounts with every column and `bakiye` (giris - cikis), kasa, banka, then the rest, by
// name. Passive accounts only when `pasif`.
Kayitlar hesaplar(veri::Veri& v, bool pasif = false);
// Whether an amount in `para` can be booked on an account kept in `hesap_para` (empty:
// lira): a lira account takes every currency (in lira), any other only its own.
bool hesaba_islenir(const QString& hesap_para, const QString& para);
// Balance of account `hid` over rows dated up to and including `tarihe_kadar` (all rows
// when empty).
qint64 hesap_bakiye(veri::Veri& v, qint64 hid, const QString& tarihe_kadar = {});
// Oldest active account of kind `tur`, created (in lira) when there is none.
qint64 varsayilan_hesap(veri::Veri& v, const QString& tur);
// New account from `ad` (required), `tur`, `banka`, `sube`, `iban`, `para` (one of the known
// currencies, "Para birimi geçersiz: …" otherwise; lira when empty), with an
// opening row when `acilis_k` is not zero (dated `tarih`, default today).
qint64 hesap_ekle(veri::Veri& v, const Kayit& d, qint64 acilis_k = 0, const QString& tarih = {});
// Writes the keys ad, tur, banka, sube, iban, para, aktif present in `d`.
void hesap_guncelle(veri::Veri& v, qint64 hid, const Kayit& d);

struct HesapEkstre {
    qint64 devir = 0;   // balance of the rows before `bas`
    Kayitlar satirlar;  // rows of the period by date and id, each with its running `bakiye`
    qint64 bakiye = 0;  // closing balance
};
// Statement of account `hid` over [bas, bit]; an empty bound is no bound.
HesapEkstre hesap_hareketleri(veri::Veri& v, qint64 hid, const QString& bas = {},
                              const QString& bit = {});

// Transfer of `tutar_k` from `kaynak` to `hedef` as two rows under one "VRM-" number,
// which it returns. Accounts of different currencies are refused.
QString virman(veri::Veri& v, qint64 kaynak, qint64 hedef, qint64 tutar_k,
               const QString& tarih = {}, const QString& aciklama = {});
// Income ("gelir") or expense ("gider") row on account `hid`; returns its id.
qint64 gelir_gider(veri::Veri& v, qint64 hid, qint64 tutar_k, const QString& tur,
                   const QString& tarih = {}, const QString& aciklama = {});
// Deletes a row entered by hand (both rows of a transfer); rows of payments and of cheque
// states are refused.
void hesap_hareket_sil(veri::Veri& v, qint64 hhid);

// ---- Collections and payments -----------------------------------------------------------

// Saves a new record (`oid` 0) or rewrites record `oid` from the payment record map `d`
// (yon, tarih, cari_id, tutar, para, kur, sekil, hesap_id, evrak_no, evrak_banka,
// evrak_vade, evrak_borclu, fatura_id, aciklama, cari_kur, no). Returns the id.
// A record linked to an invoice it settles never settles more than is open: refused.
// Every amount within para::AZAMI_KURUS, else "Tutar işlenemeyecek kadar büyük.".
qint64 kaydet(veri::Veri& v, const Kayit& d, qint64 oid = 0);
// What of invoice `fid` is still open, in the invoice's currency (`fatura_parasi`), never
// below 0: its amount less the valid records linked to it in the direction that settles
// it, record `haric` left out. A record in the invoice's currency counts its own amount, one
// with an account rate (`cari_kur`) what it credits the account in that currency, any other
// its lira at the invoice's rate; the lira difference of a rate that moved is the exchange
// difference the reports show.
qint64 fatura_acigi(veri::Veri& v, qint64 fid, qint64 haric = 0);
QString fatura_parasi(veri::Veri& v, qint64 fid);
// What the valid records linked to invoice `fid` settle of it as it is stored, in its
// currency `para`, and each of them named with what it settles ("Tahsilat TM2026-00001
// (100,00 ₺)").
struct Kapanan {
    qint64 tutar = 0;   // what they settle together
    qint64 fatura = 0;  // what the invoice has to settle
    QString para;
    QStringList kayitlar;
};
Kapanan fatura_kapanan(veri::Veri& v, qint64 fid);
// What a linked record settles (`kayit`) and what its invoice has open (`acik`), both in
// the invoice's currency `para`.
struct FaturaPayi {
    qint64 kayit = 0;
    qint64 acik = 0;
    QString para;
};
// None when the record settles no issued invoice.
std::optional<FaturaPayi> fatura_payi(veri::Veri& v, const Kayit& d, qint64 oid = 0);
// `kaydet` of a record whose amount is beyond what its invoice has open: the record keeps
// the link for what is open and the rest is saved as a record of its own, unlinked, on the
// same account (nothing open: the whole record unlinked). One transaction; the ids of the
// linked record and of the rest (0: none); the parts' lira add up to the whole's. A cheque
// or note is one paper: refused.
std::pair<qint64, qint64> kaydet_artan_ayri(veri::Veri& v, const Kayit& d, qint64 oid = 0);

// Cancels a record: state "iptal", a note on its description, every row it posted removed.
// An already cancelled record is left as it is.
void iptal(veri::Veri& v, qint64 oid, const QString& sebep = {});

// The stored record ("Kayıt bulunamadı." when there is none).
Kayit getir(veri::Veri& v, qint64 oid);
// Records with `unvan` and `hesap_ad`, newest first. Empty arguments do not filter;
// cancelled records only with `iptaller`.
Kayitlar liste(veri::Veri& v, const QString& yon = {}, const QString& ara = {},
               const QString& bas = {}, const QString& bit = {}, qint64 cari_id = 0,
               const QString& sekil = {}, bool iptaller = false);

// The searched texts of a row of `liste` (title, number, note, paper number), folded as
// the search folds them; none for a missing value.
using AramaMetinleri = std::array<std::optional<QString>, 4>;
AramaMetinleri arama_metinleri(const Kayit& r);
// The search text `ara` folded as the texts are.
QString arama_katla(const QString& ara);
// Whether a row with texts `m` is one that `liste` gives for the search text folded as
// `katli` (`arama_katla`).
bool aranan(const AramaMetinleri& m, const QString& katli);

// ---- Cheques and notes ------------------------------------------------------------------

// Moves paper `oid` to state `yeni`, first undoing what its old state posted. `hesap_id`
// receives or pays for "tahsil" / "odendi" (default: the first bank account), `tarih` dates
// the rows (default today), `ciro_cari_id` is the endorsee of "ciro", `aciklama` a note on
// the reversing row of "karsiliksiz" / "iade".
void evrak_durum(veri::Veri& v, qint64 oid, const QString& yeni, const QVariant& hesap_id = {},
                 const QString& tarih = {}, const QVariant& ciro_cari_id = {},
                 const QString& aciklama = {});
// Valid cheques and notes with `unvan`, by due date; empty arguments do not filter.
Kayitlar evraklar(veri::Veri& v, const QString& durum = {}, const QString& yon = {});

// ---- Cash limit ---------------------------------------------------------------------------

// The question to ask before saving a cash record above the limit `nakit_uyari_sinir`, or
// the empty text.
QString nakit_uyarisi(veri::Veri& v, const Kayit& d);

}  // namespace odeme
