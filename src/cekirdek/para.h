#pragma once
#include <optional>
// Money and number helpers. Money is a whole number of kuruş (qint64); fractional values
// (quantities, prices, percentages, rates) are exact decimals (Ondalik). Rounding is
// half-up everywhere. Nothing here depends on the locale, keeps state or touches a file.
//
// Readers: `dec` for values from the system itself (a lone dot is the decimal point, a
// comma makes dots thousands separators), `dec_tr` for what a user typed (a dot may also
// separate thousands: "8.000" is 8000). Neither fails: unreadable text gives the default.
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <concepts>
#include <limits>
#include <ostream>
#include <utility>

#include "cekirdek/ondalik.h"

namespace para {

inline const Ondalik SIFIR{};
inline const Ondalik YUZ{100};  // kuruş in one unit
// Known currencies in the order screens offer them; "TRY" is the home currency.
inline const QStringList PARA_BIRIMLERI{"TRY", "USD", "EUR", "GBP"};
// A currency code as typed: trimmed and upper-cased, "TRY" when empty. `temiz` is
// that text; nullopt when it is not one of PARA_BIRIMLERI.
inline std::optional<QString> kod_temizle(const QString& ham, QString* temiz = nullptr) {
    QString k = ham.trimmed().toUpper();
    if (k.isEmpty()) k = QStringLiteral("TRY");
    if (temiz) *temiz = k;
    if (!PARA_BIRIMLERI.contains(k)) return std::nullopt;
    return k;
}
// Sign written after an amount of the currency.
inline const QMap<QString, QString> SEMBOL{{"TRY", QStringLiteral("₺")},
                                           {"USD", "$"},
                                           {"EUR", QStringLiteral("€")},
                                           {"GBP", QStringLiteral("£")}};
// Names of the major and the minor unit of a currency, for amounts in words.
inline const QMap<QString, std::pair<QString, QString>> ALT_BIRIM{
    {"TRY", {QStringLiteral("Türk Lirası"), QStringLiteral("Kuruş")}},
    {"USD", {QStringLiteral("ABD Doları"), QStringLiteral("Sent")}},
    {"EUR", {QStringLiteral("Avro"), QStringLiteral("Sent")}},
    {"GBP", {QStringLiteral("İngiliz Sterlini"), QStringLiteral("Peni")}}};

// ---- Reading ----------------------------------------------------------------------------

// No value (invalid or null), empty text and unreadable text give `varsayilan`; an
// Ondalik comes back unchanged; whole numbers are exact; a double goes through its
// shortest text (0.1 is 0.1, 100.0 is 100.0); infinity and NaN give `varsayilan`.
// Text: trimmed; every " ", "₺", "TL", "%" removed (in that order); with a comma present
// dots are dropped and the comma is the point; then read exactly (sign, digits with at
// most one point, optional exponent).
Ondalik dec(const QVariant& x, const Ondalik& varsayilan = SIFIR);
Ondalik dec(const QString& x, const Ondalik& varsayilan = SIFIR);
Ondalik dec(const char* x, const Ondalik& varsayilan = SIFIR);  // UTF-8
Ondalik dec(double x, const Ondalik& varsayilan = SIFIR);
inline Ondalik dec(const Ondalik& x, const Ondalik& = SIFIR) { return x; }
template <std::integral T>
requires(!std::same_as<T, bool>) Ondalik dec(T x, const Ondalik& = SIFIR) { return Ondalik(x); }

// What a user typed, read whole or not at all. Trimmed and every blank removed; then an
// optional sign ("+" is no sign), a "₺" or "%" before the number (the sign on either side
// of it) and one "TL", "₺" or "%" after it, nowhere else; then digits with either a
// decimal comma (dots before it only, grouping the whole part in threes: "1.234,50") or,
// without a comma, dots that group in threes after a first group of digits ("1.234" and
// "+1.234%" are 1234) or else one decimal dot ("1234.5"). nullopt for anything else: the
// empty text, letters, an exponent, "NaN", "1250,-", "1,000.50", "1.2.3", "12%5", "5TL0".
std::optional<Ondalik> tr_oku(QStringView x);

// `tr_oku` of the text, `varsayilan` when it is unreadable. Numbers go straight to `dec`.
Ondalik dec_tr(const QVariant& x, const Ondalik& varsayilan = SIFIR);
Ondalik dec_tr(const QString& x, const Ondalik& varsayilan = SIFIR);
Ondalik dec_tr(const char* x, const Ondalik& varsayilan = SIFIR);
inline Ondalik dec_tr(double x, const Ondalik& varsayilan = SIFIR) { return dec(x, varsayilan); }
inline Ondalik dec_tr(const Ondalik& x, const Ondalik& = SIFIR) { return x; }
template <std::integral T>
requires(!std::same_as<T, bool>) Ondalik dec_tr(T x, const Ondalik& = SIFIR) { return Ondalik(x); }

// Anything `dec` reads.
template <class T>
concept Okunur = requires(const T& x) {
    dec(x);
};

// ---- Rounding and kuruş -----------------------------------------------------------------

// Exactly `basamak` places, half-up; unreadable input counts as 0 (0.00 at two places).
Ondalik yuvarla(const Ondalik& d, int basamak = 2);
template <Okunur T>
Ondalik yuvarla(const T& d, int basamak = 2) {
    return yuvarla(dec(d), basamak);
}

// Units to kuruş: d * 100 rounded half-up (-0.005 is -1). A whole number is a number of
// units; text is read with `dec`'s rules (pass typed text through `dec_tr` first).
// Throws AralikHatasi when the amount does not fit in 64 bits.
qint64 kurus(const Ondalik& d);
template <Okunur T>
qint64 kurus(const T& d) {
    return kurus(dec(d));
}

// ---- The bound of an amount -------------------------------------------------------------

// The largest amount one record holds, in kuruş (999.999.999.999,99), the same in every form
// and in the core: 92 233 records at the bound still add up within 64 bits.
inline constexpr qint64 AZAMI_KURUS = 99'999'999'999'999;
// "Tutar işlenemeyecek kadar büyük."
extern const QString TUTAR_BUYUK;
constexpr bool sinirda(qint64 k) { return k >= -AZAMI_KURUS && k <= AZAMI_KURUS; }
// The places a rate takes when typed or changed; a stored rate of more is kept as it is.
inline constexpr int KUR_BASAMAK = 4;
// "Virgülden sonra en çok 4 basamak yazılabilir."
extern const QString KUR_BASAMAK_FAZLA;
// Whether `kur` has at most KUR_BASAMAK places (trailing zeros not counted).
bool kur_basamakta(const Ondalik& kur);
// `k` itself within the bound; AralikHatasi (TUTAR_BUYUK) beyond it.
qint64 sinirli(qint64 k);
// `kurus(d)` within the bound; AralikHatasi (TUTAR_BUYUK) beyond it.
qint64 sinirli_kurus(const Ondalik& d);
// a + b, AralikHatasi (TUTAR_BUYUK) when the sum leaves 64 bits.
qint64 topla(qint64 a, qint64 b);

// An exact running sum of amounts in kuruş, for list footers and summary lines: 128 bits, so
// no count of records at the bound wraps it.
class Toplam {
  public:
    Toplam() = default;
    Toplam(qint64 k) : k_(k) {}  // NOLINT: an amount is a sum of one
    Toplam& operator+=(const Toplam& b) {
        k_ += b.k_;
        return *this;
    }
    Toplam& operator-=(const Toplam& b) {
        k_ -= b.k_;
        return *this;
    }
    friend Toplam operator+(Toplam a, const Toplam& b) { return a += b; }
    friend Toplam operator-(Toplam a, const Toplam& b) { return a -= b; }
    Toplam operator-() const { return Toplam() -= *this; }
    friend bool operator==(const Toplam& a, const Toplam& b) { return a.k_ == b.k_; }
    friend auto operator<=>(const Toplam& a, const Toplam& b) { return a.k_ <=> b.k_; }
    explicit operator bool() const { return k_ != 0; }
    friend std::ostream& operator<<(std::ostream& o, const Toplam& t) {
        return o << t.ondalik().metin_std();
    }
    // The sum in kuruş as an exact whole number.
    Ondalik ondalik() const;
    // The sum when it fits in 64 bits.
    std::optional<qint64> tam() const;

  private:
    __int128 k_ = 0;
};

// Kuruş to units with exactly two places. A number with a fraction is cut toward zero;
// no value and empty text count as 0; other text must spell a whole number (spaces
// around it allowed), else hata::DegerHatasi.
Ondalik tutar(const QVariant& k);
Ondalik tutar(const QString& k);
Ondalik tutar(const char* k);
Ondalik tutar(const Ondalik& k);
inline Ondalik tutar(const Toplam& k) { return tutar(k.ondalik()); }
Ondalik tutar(double k);
template <std::integral T>
requires(!std::same_as<T, bool>) Ondalik tutar(T k) { return tutar(Ondalik(k)); }

// ---- Text formats -----------------------------------------------------------------------

// Turkish notation of `d` rounded half-up to `basamak` places: "1.234,50", "-0,01".
// A value that rounds to zero has no sign.
QString bicim(const Ondalik& d, int basamak = 2, bool binlik = true);
template <Okunur T>
QString bicim(const T& d, int basamak = 2, bool binlik = true) {
    return bicim(dec(d), basamak, binlik);
}

// An amount in kuruş with two places and, with `sembol`, a space and the currency's sign
// (the code itself for a currency without one): "1.234,50 ₺". Fails like `tutar`.
QString bicim_tutar(const Ondalik& tutar, const QString& para, bool sembol);
template <class T>
requires requires(const T& x) { tutar(x); }
QString bicim_k(const T& k, const QString& para = QStringLiteral("TRY"), bool sembol = true) {
    return bicim_tutar(tutar(k), para, sembol);
}

// A quantity without needless zeros, never rounded: "2,5", "8", "1.234,5", "0,0000001".
QString miktar_bicim(const Ondalik& d);
template <Okunur T>
QString miktar_bicim(const T& d) {
    return miktar_bicim(dec(d));
}

// A unit price in Turkish notation with as many places as it has, at least 2 and at most 4
// (rounded half-up beyond): "0,075", "150,0025", "12,50".
inline constexpr int FIYAT_BASAMAK = 4;
QString fiyat_bicim(const Ondalik& d);
template <Okunur T>
QString fiyat_bicim(const T& d) {
    return fiyat_bicim(dec(d));
}

// Withholding ratio "7/10" -> 0.7 (split at the first "/", both sides read with `dec`);
// a zero or unreadable denominator gives SIFIR; text without "/" is `dec` of it ("70%"
// is 70); no value, empty text and zero give SIFIR.
Ondalik oran_coz(const QVariant& metin);
Ondalik oran_coz(const QString& metin);
Ondalik oran_coz(const char* metin);
template <Okunur T>
Ondalik oran_coz(const T& x) {
    Ondalik d = dec(x);
    return d.sifir() ? SIFIR : d;
}

// ---- Amount in words --------------------------------------------------------------------

// "Yalnız binikiyüzotuzdört Türk Lirası elli Kuruş" for 123450 kuruş; the sign is
// dropped. A currency missing from ALT_BIRIM is named by its code (minor name empty).
// Throws AralikHatasi for a whole part of 10^15 or more.
QString yaziyla(qint64 k, const QString& para);
// The same with a zero-width space after each big unit that a lower group follows
// ("bin\u200Bbeş"), where a document line may break.
QString yaziyla_kirilir(qint64 k, const QString& para);
// No value counts as 0, a fraction is cut toward zero; text must spell a whole number.
QString yaziyla(const QVariant& k, const QString& para = QStringLiteral("TRY"));
template <std::integral T>
requires(!std::same_as<T, bool>) QString yaziyla(T k, const QString& para = QStringLiteral("TRY")) {
    if constexpr (std::is_unsigned_v<T> && sizeof(T) >= sizeof(qint64)) {
        if (k > T(std::numeric_limits<qint64>::max())) return yaziyla(QVariant::fromValue(k), para);
    }
    return yaziyla(qint64(k), para);
}
// A whole number 0..999 999 999 999 999 in joined words ("binbir"); a negative number
// gives the empty text; AralikHatasi above the range.
QString sayi_yazi(qint64 n);

}  // namespace para
