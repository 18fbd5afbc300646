/*
 * Reads, computes, compares and prints exact decimals held as a sign, a whole-number coefficient
 * and a power of ten. Text enters through oku and floating values through kayan; both build the
 * triple directly and keep all the digits they read. The general arithmetic paths first form an
 * exact or slightly longer result and then pass it to duzelt, which alone applies the 28-digit
 * precision and the exponent limits. Sums of short coefficients take 128-bit shortcuts that give
 * up whenever rounding would be needed. Rounding to places, cutting and printing bypass duzelt and
 * are bounded by MAKS_HANE instead, because a large exponent would otherwise unfold into a huge
 * number.
 */
#include "cekirdek/ondalik.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

using Tam = Ondalik::Tam;

const QString UZUN = QStringLiteral("Sayı işlenemeyecek kadar uzun.");
const QString BUYUK = QStringLiteral("Sayı işlenemeyecek kadar büyük.");

// 10^n.
Tam on_us(std::int64_t n) {
    // Built once on the first call; powers from 10^40 up are computed each time. Callers must pass
    // n >= 0, since a negative n passes the size test below and would index outside the table.
    static const std::array<Tam, 40> tablo = [] {
        std::array<Tam, 40> t;
        t[0] = 1;
        for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
        return t;
    }();
    if (n < std::int64_t(tablo.size())) return tablo[std::size_t(n)];
    return boost::multiprecision::pow(Tam(10), unsigned(n));
}

// Ends at 10^19, the largest power of ten that fits in 64 bits. Both the digit count and the
// 128-bit sums index it, so their index must stay at 19 or below.
constexpr std::array<std::uint64_t, 20> ON_US64 = [] {
    std::array<std::uint64_t, 20> t{};
    t[0] = 1;
    for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
    return t;
}();

// Zero is tested first because msb is not defined for it.
bool kucuk(const Tam& k) { return k.is_zero() || boost::multiprecision::msb(k) < 64; }

int hane_say(const Tam& k) {
    if (k.is_zero()) return 1;
    if (boost::multiprecision::msb(k) < 64) {
        std::uint64_t v = k.convert_to<std::uint64_t>();
        // 1233/4096 approximates log10(2), so t is the digit count or one less. For 1000 (10 bits)
        // t is 3 and 1000 is not below 10^3, giving 4; for 999 (also 10 bits) the comparison takes
        // one off, giving 3.
        int t = ((64 - __builtin_clzll(v)) * 1233) >> 12;
        return t - (v < ON_US64[std::size_t(t)]) + 1;
    }
    // Estimate from the bit length, then settle on 10^(n-1) <= k < 10^n.
    std::int64_t bit = std::int64_t(boost::multiprecision::msb(k)) + 1;
    std::int64_t n = (bit * 1233) >> 12;
    while (k >= on_us(n)) ++n;
    while (n > 1 && k < on_us(n - 1)) --n;
    return int(n);
}

// Half-up serves yuvarla and half-even serves arithmetic results. The sign is held outside the
// coefficient, so half-up here means away from zero for negative numbers too.
enum class Kip { YarimYukari, YarimCift };

// k / 10^d rounded to a whole number (d >= 0).
Tam bol_yuvarla(const Tam& k, std::int64_t d, Kip kip) {
    if (d <= 0) return k;
    // Answering early also avoids building an enormous power when d is large.
    if (d > hane_say(k)) return 0;  // k < 10^(d-1), below half of 10^d
    Tam p = on_us(d), q, r;
    boost::multiprecision::divide_qr(k, p, q, r);
    // Comparing twice the remainder with the divisor finds the half without a fraction. For 25 /
    // 10, q is 2 and 2r equals 10, a tie: half-up gives 3, half-even stays at 2 because q is even.
    // For 35 / 10 both give 4.
    int c = Tam(r * 2).compare(p);
    if (c > 0 || (c == 0 && (kip == Kip::YarimYukari || bit_test(q, 0)))) ++q;
    return q;
}

std::string rakam_metni(const Tam& k) {
    if (!kucuk(k)) return k.str();
    char tampon[24];
    char* son = std::to_chars(tampon, tampon + sizeof tampon, k.convert_to<std::uint64_t>()).ptr;
    // to_chars writes no terminating zero, so the text is bounded by the returned end pointer.
    return std::string(tampon, son);
}

bool rakam(char c) { return c >= '0' && c <= '9'; }

// Expects digits only, with no sign or point; the callers have already checked or produced them.
// Nineteen digits always fit in 64 bits.
Tam rakamlardan(std::string_view r) {
    if (r.size() <= 19) {
        std::uint64_t v = 0;
        for (char c : r) v = v * 10 + std::uint64_t(c - '0');
        return Tam(v);
    }
    Tam k = 0;
    std::size_t i = 0;
    while (i < r.size()) {
        // Taking 18 digits at a time keeps the costly big-number steps few. A 20-digit text is
        // read as 18 digits, then multiplied by 10^2 and joined with the last two.
        std::size_t parca = std::min<std::size_t>(18, r.size() - i);
        std::uint64_t v = 0;
        for (std::size_t j = 0; j < parca; ++j) v = v * 10 + std::uint64_t(r[i + j] - '0');
        k *= on_us(std::int64_t(parca));
        k += v;
        i += parca;
    }
    return k;
}

// Shortest round-trip digits of a double or float, laid out as the usual shortest repr.
template <class F>
std::optional<Ondalik> kayandan(F d) {
    if (!std::isfinite(d)) return std::nullopt;
    char tampon[64];
    auto [son, hata] =
        std::to_chars(tampon, tampon + sizeof tampon, d, std::chars_format::scientific);
    if (hata != std::errc()) return std::nullopt;
    std::string_view s(tampon, std::size_t(son - tampon));  // "-1.2345e+05", "0e+00"
    bool neg = !s.empty() && s.front() == '-';
    if (neg) s.remove_prefix(1);
    std::size_t e = s.find('e');
    std::string r;
    for (char c : s.substr(0, e))
        if (c != '.') r += c;
    std::string_view es = s.substr(e + 1);
    bool eneg = es.front() == '-';
    std::int64_t ayarli = 0;
    for (char c : es.substr(1)) ayarli = ayarli * 10 + (c - '0');
    if (eneg) ayarli = -ayarli;
    // The exponent belongs to the first digit and is moved to the last one: 1234.5 arrives as
    // "1.2345e+03", so r is 12345 and us is 3 - 5 + 1 = -1.
    std::int64_t us = ayarli - std::int64_t(r.size()) + 1;
    Tam k = rakamlardan(r);
    // A whole number gets one zero after the point: 100.0 arrives as "1e+02" with us = 2, so the
    // coefficient becomes 1 * 10^3 and us -1. From 1e16 upward the exponent form is kept.
    if (ayarli >= -4 && ayarli < 16 && us > -1) {  // fixed notation always shows a place
        k *= on_us(us + 1);
        us = -1;
    }
    return Ondalik(neg, std::move(k), us);
}

}  // namespace

// Stores the triple as given, with no rounding and no limit check; code that needs those must call
// duzelt afterwards.
Ondalik::Ondalik(bool negatif, Tam katsayi, std::int64_t us)
    : k_(std::move(katsayi)), us_(us), neg_(negatif) {}

int Ondalik::hane() const { return hane_say(k_); }

std::optional<Ondalik> Ondalik::oku(QStringView metin) {
    std::string s;
    s.reserve(std::size_t(metin.size()));
    for (QChar c : metin) {
        // Must come before the narrowing to char: U+0130 (İ) would lose its high byte and turn
        // into the digit '0'.
        if (c.unicode() >= 0x80) return std::nullopt;
        s += char(c.unicode());
    }
    return oku(std::string_view(s));
}

std::optional<Ondalik> Ondalik::oku(std::string_view s) {
    std::size_t i = 0, n = s.size();
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    std::int64_t kesir = 0;
    bool nokta = false, rakam_var = false;
    // Significant digits: up to 19 straight into a whole number, the rest as text.
    std::uint64_t v = 0;
    int hane = 0;
    std::string r;
    for (; i < n; ++i) {
        char c = s[i];
        if (rakam(c)) {
            rakam_var = true;
            // Counts every digit after the point, including zeros that are not yet significant.
            // "0.050" has kesir 3 but only two significant digits, 50, which gives 50 * 10^-3 and
            // keeps the three places.
            if (nokta) ++kesir;
            if (c != '0' || hane > 0) {
                if (hane >= MAKS_HANE) return std::nullopt;
                if (hane < 19) {
                    v = v * 10 + std::uint64_t(c - '0');
                } else {
                    // On the twentieth significant digit the 19 collected so far move to text.
                    // None is lost, because the first of them is never zero.
                    if (hane == 19) r = std::to_string(v);
                    r += c;
                }
                ++hane;
            }
        } else if (c == '.' && !nokta) {
            nokta = true;
        } else {
            break;
        }
    }
    if (!rakam_var) return std::nullopt;
    std::int64_t e = 0;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) eneg = s[i++] == '-';
        if (i >= n) return std::nullopt;
        for (; i < n && rakam(s[i]); ++i) {
            e = e * 10 + (s[i] - '0');
            // Stops a long run of exponent digits before e can overflow.
            if (e > 1'000'000'000'000LL) return std::nullopt;
        }
        if (eneg) e = -e;
    }
    if (i != n) return std::nullopt;
    std::int64_t us = e - kesir;
    // The exponent of the leading digit; a zero counts as one digit. "12.50e3" gives us = 3 - 2 =
    // 1 and ayarli = 1 + 4 - 1 = 4, that is 1.250E+4.
    std::int64_t ayarli = us + std::int64_t(std::max(hane, 1)) - 1;
    if (us < ETINY || ayarli > EMAX) return std::nullopt;
    return Ondalik(neg, hane <= 19 ? Tam(v) : rakamlardan(r), us);
}

std::optional<Ondalik> Ondalik::kayan(double d) { return kayandan(d); }
std::optional<Ondalik> Ondalik::kayan(float f) { return kayandan(f); }

void Ondalik::duzelt() {
    // A zero has no digits to round and never overflows; its exponent is only pulled into range.
    if (k_.is_zero()) {
        us_ = std::clamp(us_, ETINY, EMAX);
        return;
    }
    // The lowest exponent that leaves 28 digits. With 30 digits and us = -2 it is 0, so two digits
    // are rounded off.
    std::int64_t en_kucuk = hane() + us_ - KESINLIK;
    if (en_kucuk > EMAX - KESINLIK + 1) throw AralikHatasi(BUYUK);
    // Near the lower limit the result gives up digits instead of throwing, and may round to zero.
    en_kucuk = std::max(en_kucuk, ETINY);
    if (us_ < en_kucuk) {
        k_ = bol_yuvarla(k_, en_kucuk - us_, Kip::YarimCift);
        us_ = en_kucuk;
        if (hane() > KESINLIK) {  // 99..9 rounded up to 10^28: drop the trailing zero
            k_ /= 10;
            ++us_;
        }
        // The carry can lift a value that passed the first check over EMAX, so the limit is tested
        // again.
        if (ayarli_us() > EMAX) throw AralikHatasi(BUYUK);
    }
}

Ondalik Ondalik::operator-() const {
    Ondalik r = *this;
    r.neg_ = sifir() ? false : !neg_;
    // This also rounds: a number read with 30 digits comes back from negation with 28. The same
    // holds for mutlak.
    r.duzelt();
    return r;
}

Ondalik Ondalik::mutlak() const {
    Ondalik r = *this;
    r.neg_ = false;
    r.duzelt();
    return r;
}

namespace {

using U128 = unsigned __int128;
constexpr U128 ON_28 = U128(10'000'000'000'000'000'000ULL) * 1'000'000'000ULL;  // 10^28

Tam u128_tam(U128 x) {
    if (x >> 64 == 0) return Tam(std::uint64_t(x));
    Tam t = Tam(std::uint64_t(x >> 64));
    t <<= 64;
    t += std::uint64_t(x);
    return t;
}

}  // namespace

// The coefficient as one 64-bit limb, when it is one (zero included).
inline bool tek_limb(const Tam& k, std::uint64_t& v) {
    const auto& b = k.backend();
    if (b.size() != 1) return false;
    v = *b.limbs();
    return true;
}

// In place, so that a running total reuses its coefficient.
Ondalik& Ondalik::_ekle(const Ondalik& b) {
    std::uint64_t bu, o;
    if (tek_limb(k_, bu) && tek_limb(b.k_, o) && bu && o) {
        const std::int64_t d = us_ > b.us_ ? us_ - b.us_ : b.us_ - us_;
        // Only one operand is scaled, by at most 10^19, so it stays below about 1.8e38. Adding a
        // 64-bit value still fits under 2^128, about 3.4e38. The exponent bounds keep results far
        // from the limits, so duzelt is not needed.
        if (d <= 19 && std::min(us_, b.us_) >= -100000 && std::max(us_, b.us_) <= 100000) {
            const bool ben_buyuk = us_ >= b.us_;
            const U128 x = ben_buyuk ? U128(bu) * ON_US64[std::size_t(d)] : U128(bu);  // aligned
            const U128 y = ben_buyuk ? U128(o) : U128(o) * ON_US64[std::size_t(d)];
            U128 t;
            bool neg;
            if (neg_ == b.neg_) {
                t = x + y;
                neg = neg_;
            } else if (x >= y) {
                t = x - y;
                neg = t != 0 && neg_;
            } else {
                t = y - x;
                neg = b.neg_;
            }
            // Below 10^28 the sum has at most 28 digits and is exact. Otherwise nothing has been
            // changed yet, and the general sum at the end starts from the original operands.
            if (t < ON_28) {
                if (t >> 64 == 0)
                    *k_.backend().limbs() = std::uint64_t(t);  // one limb stays one limb
                else
                    k_ = u128_tam(t);
                neg_ = neg;
                us_ = std::min(us_, b.us_);
                return *this;
            }
        }
    }
    return *this = *this + b;
}

// Sum of two operands whose coefficients fit in 64 bits, with exponents at most 19 apart
// and far from the limits: exact in 128 bits. None when the sum needs rounding (28
// digits or more) and the general path must decide.
std::optional<Ondalik> Ondalik::_hizli_topla(const Ondalik& a, const Ondalik& b) {
    // Zeros are left to the general path, which has its own rules for their sign and places.
    if (a.sifir() || b.sifir() || !kucuk(a.k_) || !kucuk(b.k_)) return std::nullopt;
    const Ondalik& buyuk = a.us_ < b.us_ ? b : a;
    const Ondalik& kucuk_ = a.us_ < b.us_ ? a : b;
    const std::int64_t d = buyuk.us_ - kucuk_.us_;
    if (d > 19 || kucuk_.us_ < -100000 || buyuk.us_ > 100000) return std::nullopt;
    const U128 bk = U128(buyuk.k_.convert_to<std::uint64_t>()) * ON_US64[std::size_t(d)];
    const U128 kk = kucuk_.k_.convert_to<std::uint64_t>();
    U128 t;
    bool neg;
    if (buyuk.neg_ == kucuk_.neg_) {
        t = bk + kk;
        neg = buyuk.neg_;
    } else if (bk >= kk) {
        t = bk - kk;
        neg = t != 0 && buyuk.neg_;
    } else {
        t = kk - bk;
        neg = kucuk_.neg_;
    }
    if (t >= ON_28) return std::nullopt;
    return Ondalik(neg, u128_tam(t), kucuk_.us_);
}

Ondalik operator+(const Ondalik& a, const Ondalik& b) {
    if (auto h = Ondalik::_hizli_topla(a, b)) return *std::move(h);
    constexpr int P = Ondalik::KESINLIK;
    std::int64_t us = std::min(a.us_, b.us_);
    Ondalik r;
    if (a.sifir() || b.sifir()) {
        if (a.sifir() && b.sifir()) {
            r = Ondalik(a.neg_ && b.neg_, 0, us);
        } else {
            const Ondalik& o = a.sifir() ? b : a;
            // The places of the zero carry over: 0.000 + 2 gives 2.000. The bound keeps a zero
            // with a very low exponent from stretching the other coefficient far past the
            // precision.
            us = std::max(us, o.us_ - P - 1);
            r = Ondalik(o.neg_, o.k_ * on_us(o.us_ - us), us);
        }
        r.duzelt();
        return r;
    }
    // Align on the smaller exponent; an operand lying wholly below the precision of the
    // other only matters for rounding, so it shrinks to a single digit there.
    const Ondalik& buyuk = a.us_ < b.us_ ? b : a;
    const Ondalik& kucuk = a.us_ < b.us_ ? a : b;
    Tam bk = buyuk.k_, kk = kucuk.k_;
    std::int64_t kus = kucuk.us_;
    int bhane = buyuk.hane();
    // For 1 + 1E-50 the limit is -29, so the small term becomes 1E-29. It still falls below the 28
    // kept digits and spares an alignment by 10^50.
    std::int64_t sinir = buyuk.us_ + std::min(-1, bhane - P - 2);
    if (kucuk.hane() + kus - 1 < sinir) {
        kk = 1;
        kus = sinir;
    }
    bk *= on_us(buyuk.us_ - kus);
    if (buyuk.neg_ == kucuk.neg_) {
        r = Ondalik(buyuk.neg_, bk + kk, kus);
    } else if (bk == kk) {
        r = Ondalik(false, 0, kus);
    } else if (bk > kk) {
        r = Ondalik(buyuk.neg_, bk - kk, kus);
    } else {
        r = Ondalik(kucuk.neg_, kk - bk, kus);
    }
    r.duzelt();
    return r;
}

Ondalik operator-(const Ondalik& a, const Ondalik& b) {
    Ondalik nb = b;
    // Flips the sign bit directly. Unary minus would round b before the sum and turn a negated
    // zero into +0.
    nb.neg_ = !nb.neg_;
    return a + nb;
}

Ondalik operator*(const Ondalik& a, const Ondalik& b) {
    Ondalik r(a.neg_ != b.neg_, a.k_ * b.k_, a.us_ + b.us_);
    r.duzelt();
    return r;
}

Ondalik operator/(const Ondalik& a, const Ondalik& b) {
    if (b.sifir()) throw hata::DegerHatasi(QStringLiteral("Sıfıra bölünemez."));
    bool neg = a.neg_ != b.neg_;
    std::int64_t ideal = a.us_ - b.us_;
    Ondalik r;
    if (a.sifir()) {
        r = Ondalik(neg, 0, ideal);
    } else {
        // Enough digits for the precision and one more; a remainder marks the last digit
        // (made non-zero and not 5) so that the rounding sees the true side of the half.
        std::int64_t kaydir = std::int64_t(b.hane()) - a.hane() + Ondalik::KESINLIK + 1;
        // 1 / 3 is shifted by 29 places, so q holds 29 threes and duzelt rounds away the last one.
        std::int64_t us = ideal - kaydir;
        Tam q, kalan;
        if (kaydir >= 0)
            boost::multiprecision::divide_qr(Tam(a.k_ * on_us(kaydir)), b.k_, q, kalan);
        else
            boost::multiprecision::divide_qr(a.k_, Tam(b.k_ * on_us(-kaydir)), q, kalan);
        if (!kalan.is_zero()) {
            if (q % 5 == 0) q += 1;
        } else {
            // An exact quotient drops its padding zeros, but not beyond the ideal exponent: 1 / 8
            // comes out as 125 followed by 26 zeros at us = -29 and ends as 125 at us = -3.
            while (us < ideal && q % 10 == 0) {
                q /= 10;
                ++us;
            }
        }
        r = Ondalik(neg, std::move(q), us);
    }
    r.duzelt();
    return r;
}

int Ondalik::karsilastir(const Ondalik& a, const Ondalik& b) {
    if (a.sifir() && b.sifir()) return 0;
    if (a.sifir()) return b.neg_ ? 1 : -1;
    if (b.sifir()) return a.neg_ ? -1 : 1;
    if (a.neg_ != b.neg_) return a.neg_ ? -1 : 1;
    int isaret = a.neg_ ? -1 : 1;
    // Comparing leading-digit exponents first settles 1E+999999 against 1 without building a huge
    // power. When they match, the alignment below spans only the difference in digit counts.
    std::int64_t aa = a.ayarli_us(), ba = b.ayarli_us();
    if (aa != ba) return aa < ba ? -isaret : isaret;
    int c;
    if (a.us_ > b.us_)
        c = Tam(a.k_ * on_us(a.us_ - b.us_)).compare(b.k_);
    else if (a.us_ < b.us_)
        c = a.k_.compare(Tam(b.k_ * on_us(b.us_ - a.us_)));
    else
        c = a.k_.compare(b.k_);
    return c == 0 ? 0 : (c < 0 ? -isaret : isaret);
}

Ondalik Ondalik::yuvarla(int basamak) const {
    std::int64_t e = -std::int64_t(basamak);
    if (e < ETINY || e > EMAX) throw AralikHatasi(UZUN);
    if (sifir()) return Ondalik(neg_, 0, e);
    // The number of digits the result would have before a carry, checked before any multiplication
    // by a power of ten.
    if (ayarli_us() - e + 1 > MAKS_HANE) throw AralikHatasi(UZUN);
    if (us_ >= e) return Ondalik(neg_, k_ * on_us(us_ - e), e);
    // 2.345 to two places divides 2345 by 10; the tie goes up to 235, giving 2.35, and -2.345
    // gives -2.35. A negative basamak rounds to tens or hundreds in the same way.
    return Ondalik(neg_, bol_yuvarla(k_, e - us_, Kip::YarimYukari), e);
}

Ondalik Ondalik::kirp() const {
    if (us_ >= 0) {
        if (!sifir() && ayarli_us() + 1 > MAKS_HANE) throw AralikHatasi(UZUN);
        return Ondalik(neg_, sifir() ? Tam(0) : Tam(k_ * on_us(us_)), 0);
    }
    // Every digit lies after the point, so the whole part is zero; the sign is kept, as for any
    // other cut.
    if (-us_ > hane()) return Ondalik(neg_, 0, 0);
    return Ondalik(neg_, k_ / on_us(-us_), 0);
}

std::optional<qint64> Ondalik::tamsayi() const {
    if (sifir()) return 0;
    if (boost::multiprecision::msb(k_) < 63 && us_ <= 0) {
        std::uint64_t v = k_.convert_to<std::uint64_t>();
        // A coefficient below 2^63 is under 10^19, so dropping 20 or more places always leaves 0.
        v = -us_ < std::int64_t(ON_US64.size()) ? v / ON_US64[std::size_t(-us_)] : 0;
        return neg_ ? -qint64(v) : qint64(v);
    }
    Tam q;
    if (us_ >= 0) {
        // An exponent above 19 cannot fit in 64 bits; leaving here avoids a large power.
        if (ayarli_us() > 19) return std::nullopt;
        q = k_ * on_us(us_);
    } else {
        if (-us_ > hane()) return 0;
        q = k_ / on_us(-us_);
    }
    // The negative side reaches one further, to -2^63. That value is returned as a constant below
    // because its magnitude does not fit in qint64.
    const Tam sinir = neg_ ? Tam(std::numeric_limits<qint64>::max()) + 1
                           : Tam(std::numeric_limits<qint64>::max());
    if (q > sinir) return std::nullopt;
    if (neg_) return q == sinir ? std::numeric_limits<qint64>::min() : -q.convert_to<qint64>();
    return q.convert_to<qint64>();
}

Ondalik Ondalik::sadelestir() const {
    // Must leave here, since a zero coefficient would divide by ten without remainder forever.
    if (sifir()) return Ondalik(neg_, 0, 0);
    Ondalik r = *this;
    Tam q, kalan;
    for (;;) {
        boost::multiprecision::divide_qr(r.k_, Tam(10), q, kalan);
        if (!kalan.is_zero()) break;
        r.k_ = q;
        ++r.us_;
    }
    return r;
}

std::string Ondalik::metin_std() const {
    std::string ds = rakam_metni(k_);
    std::int64_t n = std::int64_t(ds.size());
    std::int64_t ayarli = us_ + n - 1;
    std::string s = neg_ ? "-" : "";
    // Plain notation needs no positive exponent and at most five zeros between the point and the
    // first digit: 0.000001 stays plain, while one tenth of it prints as 1E-7.
    if (us_ <= 0 && ayarli >= -6) {
        if (us_ == 0) {
            // n + us_ is the number of digits before the point: 12345 at us = -2 gives "123.45".
            // When it is not positive, zeros fill the gap: 5 at us = -3 gives "0.005".
            s += ds;
        } else if (n + us_ > 0) {
            s += ds.substr(0, std::size_t(n + us_));
            s += '.';
            s += ds.substr(std::size_t(n + us_));
        } else {
            s += "0.";
            s.append(std::size_t(-(n + us_)), '0');
            s += ds;
        }
    } else {
        s += ds[0];
        if (n > 1) {
            s += '.';
            s += ds.substr(1);
        }
        s += 'E';
        s += ayarli >= 0 ? '+' : '-';
        s += std::to_string(ayarli >= 0 ? ayarli : -ayarli);
    }
    return s;
}

QString Ondalik::metin() const { return QString::fromLatin1(metin_std()); }

QString Ondalik::sabit() const { return QString::fromLatin1(sabit_std()); }

std::string Ondalik::sabit_std() const {
    std::string ds = rakam_metni(k_);
    std::int64_t n = std::int64_t(ds.size());
    // Counts digits without sign and point, including the zero before the point: 0.005 counts 4.
    // It is checked before any padding is written.
    std::int64_t uzunluk = us_ >= 0 ? n + us_ : std::max(n, -us_ + 1);
    if (uzunluk > MAKS_HANE) throw AralikHatasi(UZUN);
    std::string s = neg_ ? "-" : "";
    if (us_ >= 0) {
        s += ds;
        // A zero takes no padding, so 0E+3 prints as "0".
        if (!sifir()) s.append(std::size_t(us_), '0');
    } else if (n > -us_) {
        s += ds.substr(0, std::size_t(n + us_));
        s += '.';
        s += ds.substr(std::size_t(n + us_));
    } else {
        s += "0.";
        s.append(std::size_t(-us_ - n), '0');
        s += ds;
    }
    return s;
}
