#pragma once
// Import from the predecessor program's SQLite database: recognition, its date reader
// and the import into an open data file. The legacy file is only ever read.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>
#include <tuple>

#include "cekirdek/hata.h"
#include "cekirdek/kayit.h"

namespace veri {
class Baglanti;
class Veri;
}  // namespace veri

namespace aktar_eski {

// One account whose balance differs after the import: legacy title, legacy and new
// balance in kuruş.
using Fark = std::tuple<QString, qint64, qint64>;

struct Ozet {
    qint64 cari = 0;      // accounts created (matched ones not counted)
    qint64 urun = 0;      // products created
    qint64 fatura = 0;    // invoices saved
    qint64 hareket = 0;   // ledger rows written from legacy movements
    qint64 hesap = 0;     // cash and bank accounts created
    QStringList atlanan;  // what was left out, in the order met
    // What was done that the counts do not tell (records told apart or joined, a balance
    // booked into an existing account, numbers given), in the order met.
    QStringList notlar;
    QList<Fark> farklar;
    qint64 okunamayan = 0;  // rows left out for a value that could not be read
    qint64 eslesen = 0;     // un-numbered movements counted as their un-numbered invoice
    qint64 cevrilen = 0;    // texts read as the Windows Turkish code page (windows-1254)
};

// The legacy file could not be read (damaged, no database, too costly to read); the data
// file was not changed. The message names the legacy file.
class EskiDosyaHatasi : public hata::Hata {
  public:
    using Hata::Hata;
};
// The user stopped the work (`vazgec` set); the data file was not changed.
class Durduruldu : public hata::Hata {
  public:
    using Hata::Hata;
};

// Every read of a legacy file is bounded in time and memory and stops soon after
// `vazgec` (when given) is set.

// What `yol` is: a legacy database (tables `cariler` and `cari_hareketleri`), a database
// whose last write was cut (a hot journal beside it, which a reader that only reads cannot
// roll back), or neither. Any other failure to open or read the file is `Degil`; nothing
// is created.
enum class Tur { Eski, YarimYazma, Degil };
Tur tani(const QString& yol, const std::atomic<bool>* vazgec = nullptr);
bool eski_mi(const QString& yol, const std::atomic<bool>* vazgec = nullptr);
// What is said of a file that is `Tur::YarimYazma` (the import ends with it too).
QString yarim_yazma_mesaji(const QString& yol);

// Title, tax number and tax office of the legacy company (empty texts when unreadable).
struct Firma {
    QString unvan, vergi_no, vergi_dairesi;
};
Firma firma(const QString& yol, const std::atomic<bool>* vazgec = nullptr);

// The image file at `yol` as the stored logo (logo::dosyadan); empty when it is missing,
// too large or not an image.
QByteArray logo_oku(const QString& yol);

// Imports the legacy database `yol` into `v` in one transaction: an error that ends the
// import leaves `v` as it was. `firma_bilgisi`: also the company card and a logo that lies
// in the legacy file's own folder. A record that cannot be taken is left out and named.
Ozet aktar(veri::Veri& v, const QString& yol, bool firma_bilgisi = true,
           const std::atomic<bool>* vazgec = nullptr);

// SHA-256 of the legacy file, hex; empty when it cannot be read.
QString parmak_izi(const QString& yol);
// Whether the legacy file with that fingerprint was imported into `v` before.
bool daha_once_aktarildi(veri::Veri& v, const QString& iz);

}  // namespace aktar_eski
