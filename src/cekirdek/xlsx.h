#pragma once
// Small XLSX layer of the core: a writer over libxlsxwriter and a guarded
// reader over minizip. Workbooks are outside input, so the reader checks sizes,
// counts and names before it unpacks anything.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "cekirdek/hata.h"

namespace xlsx {

// A workbook could not be read or written. `izin_yok`: the target could not be
// written for lack of permission or because another program holds the file.
class XlsxHatasi : public hata::DegerHatasi {
  public:
    explicit XlsxHatasi(QString mesaj, bool izin_yok = false)
        : hata::DegerHatasi(std::move(mesaj)), izin_yok_(izin_yok) {}
    bool izin_yok() const noexcept { return izin_yok_; }

  private:
    bool izin_yok_;
};

// Number formats.
inline constexpr const char* PARA_BICIMI = "#,##0.00";
inline constexpr const char* TAM_BICIMI = "#,##0";
inline constexpr const char* ONDALIK_BICIMI = "#,##0.00##";
inline constexpr const char* TARIH_BICIMI = "DD.MM.YYYY";
inline constexpr const char* TARIH_SAAT_BICIMI = "DD.MM.YYYY HH:MM";

// Limits of the format.
inline constexpr int EN_COK_SATIR = 1048576;
inline constexpr int EN_COK_SUTUN = 16384;
inline constexpr int EN_UZUN_METIN = 32767;  // UTF-16 units in one cell
inline constexpr int SAYFA_ADI_UZUNLUK = 31;

// Look of a cell. Equal values share one format of the workbook.
struct Bicim {
    bool kalin = false;
    int yazi_rengi = -1;  // 0xRRGGBB, -1: default
    int dolgu = -1;       // solid fill 0xRRGGBB, -1: none
    bool dikey_orta = false;
    QString sayi;  // number format code, empty: general
    bool operator==(const Bicim&) const = default;
};

// Bold white text on a solid fill, vertically centred.
Bicim baslik_bicimi(int dolgu = 0x1F4E79);
Bicim sayi_bicimi(const char* kod);

// A sheet name the format accepts: at most 31 characters, \ / ? * [ ] : and
// leading or trailing apostrophes turned into "_", never empty.
QString sayfa_adi_temizle(const QString& ad);
// Text the format can store: control characters other than tab, line feed and
// carriage return dropped, cut to EN_UZUN_METIN units.
QString metin_temizle(const QString& s);
// Column letters of a 0-based column: 0 "A", 25 "Z", 26 "AA".
QString sutun_harfi(int sutun);
// Characters of `s` as a column width counts them: code points, not UTF-16 units.
qsizetype karakter_sayisi(const QString& s);
// A number in plain notation ("-1234.50", blanks around allowed) as a double; none
// for any other text and for a value beyond the range of a double.
std::optional<double> duz_sayi(const QString& s);

// ---------------------------------------------------------------- writing

class Yazici;

// One sheet of a workbook being written. Rows and columns are 0-based.
// In streaming mode rows must be written front to back.
class SayfaYazici {
  public:
    const QString& ad() const { return ad_; }

    // Always a text cell, also when the text begins with "=", "+", "-" or "@".
    void metin(int satir, int sutun, const QString& s, const Bicim& b = {});
    void sayi(int satir, int sutun, double d, const Bicim& b = {});
    void tam(int satir, int sutun, qint64 n, const Bicim& b = {});
    // Minor units (kuruş) as currency units: k / 100.
    void kurus(int satir, int sutun, qint64 k, const Bicim& b = {});
    // A decimal in plain notation ("-1234.50") as a number cell; other text is refused.
    void ondalik(int satir, int sutun, const QString& duz, const Bicim& b = {});
    // Date cells; without a number format in `b` they get TARIH_BICIMI / TARIH_SAAT_BICIMI.
    void tarih(int satir, int sutun, const QDate& t, const Bicim& b = {});
    void tarih_saat(int satir, int sutun, const QDateTime& t, const Bicim& b = {});
    void mantik(int satir, int sutun, bool d, const Bicim& b = {});
    // An empty cell that carries a format (a cell without format is not written).
    void bos(int satir, int sutun, const Bicim& b);

    // Column width as stored in the file, in character-width units.
    void genislik(int sutun, double en);
    // Freezes the rows above `satir` and the columns left of `sutun`.
    void dondur(int satir, int sutun = 0);

    SayfaYazici(const SayfaYazici&) = delete;
    SayfaYazici& operator=(const SayfaYazici&) = delete;

  private:
    friend class Yazici;
    SayfaYazici(Yazici* kitap, void* ws, QString ad) : kitap_(kitap), ws_(ws), ad_(std::move(ad)) {}
    void* bicim(const Bicim& b);
    void sonuc(int hata, int satir, int sutun);

    Yazici* kitap_;
    void* ws_;
    QString ad_;
};

// A workbook written to `yol`. Nothing appears under `yol` before `kaydet`:
// the file is written as `yol` + ".yaziliyor.xlsx" in the same folder, synced
// to disk and renamed into place; on failure the temporary file is removed and
// an existing file at `yol` stays as it was. An unsaved workbook leaves nothing.
// The writer's own part files go in the owner-only folder `parca_klasoru(yol)` beside
// it, which goes when the workbook does (and with `parcalari_sil` after a cut).
class Yazici {
  public:
    // `akis`: streaming mode, each sheet row goes to disk once the next one is begun.
    explicit Yazici(const QString& yol, bool akis = false);
    ~Yazici();
    Yazici(const Yazici&) = delete;
    Yazici& operator=(const Yazici&) = delete;

    // Appends a sheet; the name is cleaned and made unique within the workbook.
    SayfaYazici& sayfa_ekle(const QString& ad);
    void kaydet();

    const QString& yol() const;
    QString gecici_yol() const;
    static QString parca_klasoru(const QString& yol);
    static void parcalari_sil(const QString& yol);

    struct Ic;

  private:
    friend class SayfaYazici;
    std::unique_ptr<Ic> ic_;
};

// ---------------------------------------------------------------- reading

enum class Tur { Bos, Metin, Sayi, Mantik, Tarih, Hata };

// One cell as stored. `metin`: the text; a number exactly as written in the
// file ("1234.5", "1E-3"); a date as ISO text ("2025-01-05", or
// "2025-01-05T14:03:00" with a time of day); a truth value "DOĞRU" / "YANLIŞ";
// an error value as its code ("#DIV/0!").
struct Hucre {
    int sutun = 0;  // 0-based
    Tur tur = Tur::Bos;
    QString metin;

    bool bos() const { return tur == Tur::Bos; }
    // A number in plain notation with the digits the file holds ("1E-3" gives
    // "0.001"); empty when the cell is no number.
    QString ondalik() const;
    // A number without fraction as an integer; none for fractions, overflow, non-numbers.
    std::optional<qint64> tam() const;
    bool mantik() const { return tur == Tur::Mantik && metin == QStringLiteral("DOĞRU"); }
    // The date of a date cell (time of day dropped); invalid otherwise.
    QDate tarih() const;
};

// One row with its own number in the sheet (1-based); only the cells that hold
// a value, ordered by column.
struct Satir {
    int no = 0;
    QList<Hucre> hucreler;
    // The cell of a 0-based column, or an empty one.
    Hucre hucre(int sutun) const;
};

struct Sayfa {
    QString ad;
    QList<Satir> satirlar;  // rows with at least one value, in row order
};

// Caps on what a workbook may unpack to.
struct Sinirlar {
    qint64 dosya = 100LL << 20;   // size of the file itself
    int girdi_sayisi = 10000;     // entries of the archive
    qint64 girdi = 128LL << 20;   // unpacked size of one entry
    qint64 toplam = 256LL << 20;  // unpacked size of everything read
    // UTF-16 units kept of one cell's text; the rest is read past without being held,
    // so a cell longer than this comes back cut to this length.
    int hucre = EN_UZUN_METIN + 1;
};

// Opens a workbook and answers its sheets. Every failure is an XlsxHatasi
// with a Turkish message.
class Okuyucu {
  public:
    explicit Okuyucu(const QString& yol, const Sinirlar& s = {});
    // A workbook held in memory.
    explicit Okuyucu(const QByteArray& icerik, const Sinirlar& s = {});
    ~Okuyucu();
    Okuyucu(const Okuyucu&) = delete;
    Okuyucu& operator=(const Okuyucu&) = delete;

    // Names of the worksheets in workbook order.
    QStringList sayfa_adlari() const;
    // Position of the sheet marked active when the file was saved (0 when none).
    int aktif_sayfa() const;
    Sayfa sayfa(int sira) const;
    // The sheet of that exact name; XlsxHatasi when there is none.
    Sayfa sayfa(const QString& ad) const;

    struct Ic;

  private:
    std::unique_ptr<Ic> ic_;
};

// The first sheet, or the sheet named `sayfa_adi`.
Sayfa oku(const QString& yol, const QString& sayfa_adi = {});
// The sheet marked active (the first when none is).
Sayfa oku_aktif(const QString& yol, const Sinirlar& s = {});

}  // namespace xlsx
