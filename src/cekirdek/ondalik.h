#pragma once
// Exact decimal number: sign, coefficient of decimal digits and exponent
// (value = (-1)^sign * katsayi * 10^us), with the arithmetic of the General
// Decimal Arithmetic standard at 28 significant digits.
//
// - Reading text or integers is exact and keeps the places written (8.000 has three).
// - +, -, * and / are exact when the result fits in 28 digits; otherwise the result is
//   rounded half-even to 28 digits. An exact quotient keeps the places of a - b.
// - Equal values with different places compare equal; -0 equals 0.
// - Negative zero keeps its sign where the decimal standard does: "-0" reads as -0, a product or
// quotient takes
//   the sign rule, a sum that is exactly zero is +0 unless both terms are negative,
//   negation of a zero gives +0, rounding keeps the sign (-0.004 to two places is -0.00).
// - Exponents stay within [EMIN - 27, EMAX]; a result beyond EMAX throws AralikHatasi.
// - No text form depends on the locale.
#include <QMetaType>
#include <QString>
#include <QStringView>
#include <boost/multiprecision/cpp_int.hpp>
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>

#include "cekirdek/hata.h"

// A number outside what can be represented or written (exponent overflow, too many
// digits, an amount beyond 64-bit kuruş, a number too large to write in words).
class AralikHatasi : public hata::Hata {
  public:
    using Hata::Hata;
};

class Ondalik {
  public:
    using Tam = boost::multiprecision::cpp_int;

    static constexpr int KESINLIK = 28;           // significant digits of * and /
    static constexpr std::int64_t EMAX = 999999;  // largest adjusted exponent
    static constexpr std::int64_t EMIN = -999999;
    static constexpr std::int64_t ETINY = EMIN - KESINLIK + 1;  // smallest exponent
    // Most digits a coefficient read from text, a rounded value or a plain text may have.
    static constexpr int MAKS_HANE = 1000;

    Ondalik() = default;  // 0
    template <std::integral T>
    requires(!std::same_as<T, bool>)
        Ondalik(T n) {  // NOLINT: implicit, an integer is an exact decimal
        if constexpr (std::is_signed_v<T>) {
            neg_ = n < 0;
            k_ = neg_ ? Tam(-(static_cast<long long>(n) + 1)) + 1 : Tam(n);
        } else {
            k_ = Tam(n);
        }
    }
    // From the triple; `katsayi` must not be negative.
    Ondalik(bool negatif, Tam katsayi, std::int64_t us);

    // Exact reading of a numeric text: [+|-] digits [. digits] [(e|E) [+|-] digits],
    // digits on at least one side of the point. ASCII only, no spaces, no special
    // values. nullopt for anything else or beyond the limits above.
    static std::optional<Ondalik> oku(QStringView metin);
    static std::optional<Ondalik> oku(std::string_view metin);
    // A double through its shortest round-trip text, laid out as fixed notation with at
    // least one place for decimal exponents -4..15 (100.0 has one place) and exponent
    // notation otherwise. nullopt for infinity and NaN.
    static std::optional<Ondalik> kayan(double d);
    static std::optional<Ondalik> kayan(float f);

    bool negatif() const { return neg_; }  // sign bit (also of a negative zero)
    bool sifir() const { return k_ == 0; }
    int isaret() const { return sifir() ? 0 : (neg_ ? -1 : 1); }
    const Tam& katsayi() const { return k_; }
    std::int64_t us() const { return us_; }
    int basamak() const { return us_ < 0 ? int(-us_) : 0; }  // decimal places
    int hane() const;                                        // digits of the coefficient
    std::int64_t ayarli_us() const { return us_ + hane() - 1; }

    Ondalik operator-() const;
    Ondalik mutlak() const;
    friend Ondalik operator+(const Ondalik& a, const Ondalik& b);
    friend Ondalik operator-(const Ondalik& a, const Ondalik& b);
    friend Ondalik operator*(const Ondalik& a, const Ondalik& b);
    // Throws hata::DegerHatasi for a zero divisor.
    friend Ondalik operator/(const Ondalik& a, const Ondalik& b);
    Ondalik& operator+=(const Ondalik& b) {
        // Same places and sign, one limb each, no carry (a running total of amounts).
        auto& x = k_.backend();
        const auto& y = b.k_.backend();
        std::uint64_t t;
        if (us_ == b.us_ && neg_ == b.neg_ && x.size() == 1 && y.size() == 1 && *x.limbs() &&
            *y.limbs() && us_ >= -100000 && us_ <= 100000 &&
            !__builtin_add_overflow(*x.limbs(), *y.limbs(), &t)) {
            *x.limbs() = t;
            return *this;
        }
        return _ekle(b);
    }
    Ondalik& operator-=(const Ondalik& b) { return *this = *this - b; }
    Ondalik& operator*=(const Ondalik& b) { return *this = *this * b; }
    Ondalik& operator/=(const Ondalik& b) { return *this = *this / b; }

    friend bool operator==(const Ondalik& a, const Ondalik& b) { return karsilastir(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Ondalik& a, const Ondalik& b) {
        return karsilastir(a, b) <=> 0;
    }
    // Same value and same places (and same sign of a zero).
    bool ayni(const Ondalik& b) const { return neg_ == b.neg_ && us_ == b.us_ && k_ == b.k_; }

    // Exactly `basamak` decimal places, rounded half-up (ties away from zero).
    Ondalik yuvarla(int basamak) const;
    // The whole part, cut toward zero, with no places.
    Ondalik kirp() const;
    // The whole part cut toward zero as a 64-bit integer; nullopt when it does not fit.
    std::optional<qint64> tamsayi() const;
    // Trailing zeros dropped (2.500 -> 2.5, 1000 -> 1E+3, 0.000 -> 0).
    Ondalik sadelestir() const;

    // To-scientific-string: "1234.50", "0.0000001" -> "1E-7", 1E+3 stays "1E+3".
    QString metin() const;
    std::string metin_std() const;
    // Plain fixed-point with exactly the places held ("1000", "0.0000001", "-0.00").
    QString sabit() const;
    std::string sabit_std() const;

    static int karsilastir(const Ondalik& a, const Ondalik& b);

  private:
    Tam k_ = 0;
    std::int64_t us_ = 0;
    bool neg_ = false;

    void duzelt();  // precision and exponent limits of an arithmetic result
    Ondalik& _ekle(const Ondalik& b);
    static std::optional<Ondalik> _hizli_topla(const Ondalik& a, const Ondalik& b);
};

Q_DECLARE_METATYPE(Ondalik)
