/*
 * Turns text, QVariants and floating values into exact decimals, converts between units and whole
 * kuruş, and writes amounts as Turkish digits or words. Text follows one of two readers, the
 * lenient dec_metin or the strict tr_oku, and both hand a cleaned ASCII number to Ondalik::oku.
 * kurus goes from units to 64-bit kuruş, and the tutar overloads go back by giving whole kuruş two
 * decimal places. kurus and bicim treat small coefficients with integer arithmetic and send the
 * rest through Ondalik. Amounts out of range raise AralikHatasi, while text the readers cannot use
 * gives the caller's default or nullopt.
 */
#include "cekirdek/para.h"
#include "cekirdek/deger.h"
#include "cekirdek/ic.h"

#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace para {

const QString TUTAR_BUYUK = QStringLiteral("Tutar işlenemeyecek kadar büyük.");
const QString KUR_BASAMAK_FAZLA = QStringLiteral("Virgülden sonra en çok 4 basamak yazılabilir.");

// Zeros are stripped before the exponent is compared: 1.50000 becomes 1.5 with exponent -1 and
// passes, 1.23456 has exponent -5 and fails.
bool kur_basamakta(const Ondalik& kur) { return kur.sadelestir().us() >= -KUR_BASAMAK; }

namespace {

constexpr QChar LIRA(0x20BA);  // ₺

// Words of the units and the tens digits, and the scale words of the groups of three.
const std::array<QString, 10> BIR{"",
                                  "bir",
                                  "iki",
                                  QStringLiteral("üç"),
                                  QStringLiteral("dört"),
                                  QStringLiteral("beş"),
                                  QStringLiteral("altı"),
                                  "yedi",
                                  "sekiz",
                                  "dokuz"};
const std::array<QString, 10> ON{"",
                                 "on",
                                 "yirmi",
                                 "otuz",
                                 QStringLiteral("kırk"),
                                 "elli",
                                 QStringLiteral("altmış"),
                                 QStringLiteral("yetmiş"),
                                 "seksen",
                                 "doksan"};
// Indexed by the group of three counted from the right, so the five entries set the upper limit of
// sayi_yazi at 15 digits.
const std::array<QString, 5> BUYUK{"", "bin", "milyon", "milyar", "trilyon"};

// Narrower than QChar::isDigit, which also accepts the digits of other scripts.
bool ascii_rakam(QChar c) { return c >= u'0' && c <= u'9'; }

// Empty text passes, so a caller that needs at least one digit must test for that itself, as tutar
// does.
bool hepsi_rakam(QStringView s) {
    for (QChar c : s)
        if (!ascii_rakam(c)) return false;
    return true;
}

using Tampon = QVarLengthArray<char16_t, 64>;

// Trimmed, then every " " and "₺" removed, then every "TL" (one pass from the left), and
// with `yuzde` every "%".
void temizle(QStringView x, bool yuzde, Tampon& cikti) {
    // Trimming takes every kind of white space off the ends, but inside the text only the plain
    // space is removed. A no-break space in the middle stays and makes dec_metin return the
    // default.
    const QStringView t = x.trimmed();
    cikti.resize(t.size());
    char16_t* o = cikti.data();
    qsizetype n = 0;
    for (QChar c : t)
        if (c != u' ' && c != LIRA) o[n++] = c.unicode();
    // In place: the written part never overtakes the read part.
    qsizetype m = 0;
    // Runs after the blanks are gone, so "T L" counts as "TL" too. The text is not scanned again:
    // "TTLL" loses its middle pair and keeps "TL".
    for (qsizetype i = 0; i < n; ++i) {
        if (o[i] == u'T' && i + 1 < n && o[i + 1] == u'L') {
            ++i;
            continue;
        }
        if (yuzde && o[i] == u'%') continue;
        o[m++] = o[i];
    }
    cikti.resize(m);
}

Ondalik dec_metin(QStringView x, const Ondalik& varsayilan) {
    Tampon s;
    temizle(x, true, s);
    if (s.isEmpty()) return varsayilan;
    // One comma anywhere changes the meaning of every dot, so the whole text is scanned before any
    // character is converted. "1.234,5" becomes "1234.5", while "1.234" keeps its dot as the
    // decimal point.
    bool virgul = false;
    for (char16_t c : s) {
        if (c >= 0x80) return varsayilan;  // only ASCII can be a number
        if (c == u',') virgul = true;
    }
    QVarLengthArray<char, 64> a;
    a.resize(s.size());
    qsizetype n = 0;
    for (char16_t c : s) {
        // Each comma becomes a point, so "1,2,3" turns into "1.2.3", which has more than one point
        // and is refused below.
        if (virgul && c == u'.') continue;
        a[n++] = virgul && c == u',' ? '.' : char(c);
    }
    std::optional<Ondalik> d = Ondalik::oku(std::string_view(a.data(), std::size_t(n)));
    return d ? *d : varsayilan;
}

// Sign, the whole digits (grouped in threes with `binlik`) and ",fraction" when present.
QString turkce(bool eksi, std::string_view duz, bool binlik) {
    std::size_t nokta = duz.find('.');
    std::string_view tam = duz.substr(0, nokta);
    QString s;
    s.reserve(qsizetype(duz.size() + duz.size() / 3 + 2));
    if (eksi) s += u'-';
    for (std::size_t i = 0; i < tam.size(); ++i) {
        // A dot goes in where the number of digits left is a multiple of three: "1234567" gets one
        // before index 1 (six left) and one before index 4 (three left). The test on i keeps a dot
        // from leading the number.
        if (binlik && i > 0 && (tam.size() - i) % 3 == 0) s += u'.';
        s += QLatin1Char(tam[i]);
    }
    if (nokta != std::string_view::npos) {
        s += u',';
        s += QLatin1String(duz.substr(nokta + 1));
    }
    return s;
}

// Plain digits of |d| (no sign, places as held).
std::string mutlak_sabit(const Ondalik& d) {
    // The sign is dropped here because turkce writes its own from a flag; keeping both would put a
    // minus among the digits that are grouped.
    std::string s = d.sabit_std();
    if (!s.empty() && s.front() == '-') s.erase(0, 1);
    return s;
}

// A truth value and a character count as whole numbers here.
bool tamsayi_turu(const QVariant& x) {
    const int tur = x.typeId();
    return deger::tamsayi_turu(x, true) || tur == QMetaType::Char || tur == QMetaType::SChar ||
           tur == QMetaType::UChar;
}

// Unsigned types take the unsigned route because values above the signed 64-bit maximum would not
// survive toLongLong.
Ondalik tamsayidan(const QVariant& x) {
    switch (x.typeId()) {
        case QMetaType::Bool:
            return Ondalik(x.toBool() ? 1 : 0);
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::ULong:
        case QMetaType::UShort:
        case QMetaType::UChar:
            return Ondalik(x.toULongLong());
        default:
            return Ondalik(x.toLongLong());
    }
}

bool ondalik_mi(const QVariant& x) { return x.metaType() == QMetaType::fromType<Ondalik>(); }

bool bos(const QVariant& x) { return !x.isValid() || x.isNull(); }

// Whole kuruş (exponent 0, no sign on zero) as an amount with two places.
Ondalik kurustan(const Ondalik& tam) {
    // Only the exponent changes, so 12345 becomes 123.45 without a division. The argument must
    // have exponent 0, since its own exponent is ignored.
    return Ondalik(tam.negatif() && !tam.sifir(), tam.katsayi(), -2);
}

}  // namespace

// ---- Reading ----------------------------------------------------------------------------

Ondalik dec(const QString& x, const Ondalik& varsayilan) { return dec_metin(x, varsayilan); }

Ondalik dec(const char* x, const Ondalik& varsayilan) {
    return dec(QString::fromUtf8(x), varsayilan);
}

// A value with no decimal form, infinity or NaN, falls back to the default instead of raising an
// error as tutar(double) does.
Ondalik dec(double x, const Ondalik& varsayilan) {
    std::optional<Ondalik> d = Ondalik::kayan(x);
    return d ? *d : varsayilan;
}

Ondalik dec(const QVariant& x, const Ondalik& varsayilan) {
    if (bos(x)) return varsayilan;
    if (ondalik_mi(x)) return x.value<Ondalik>();
    int tur = x.typeId();
    // Must come before the text route: true is read as 1 here, whereas its text "true" would be
    // unreadable and give the default.
    if (tamsayi_turu(x)) return tamsayidan(x);
    if (tur == QMetaType::Double) return dec(x.toDouble(), varsayilan);
    if (tur == QMetaType::Float) {
        std::optional<Ondalik> d = Ondalik::kayan(x.toFloat());
        return d ? *d : varsayilan;
    }
    return dec(x.toString(), varsayilan);
}

namespace {

bool tr_bosluk(char16_t c) { return QChar::isSpace(char32_t(c)); }

// Digits grouped by dots: a first group of digits, then groups of exactly three.
bool binlik_gruplu(std::string_view s) {
    std::size_t i = 0, uzun = 0;
    bool ilk = true;
    // Runs one step past the end so that the end closes the last group just as a dot does.
    // "12.345" passes with groups of two and three; "1.23" fails at that last step.
    for (; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '.') {
            // The first group may have any length but zero, which also refuses empty text and a
            // leading dot.
            if (ilk ? uzun == 0 : uzun != 3) return false;
            ilk = false;
            uzun = 0;
        } else if (s[i] >= '0' && s[i] <= '9') {
            ++uzun;
        } else {
            return false;
        }
    }
    return true;
}

// Empty text passes, so a comma with nothing on one side is left for Ondalik::oku to judge.
bool rakamlar(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace

// Works in stages: trim, filter characters, peel off sign and currency mark, then choose the
// notation. Whatever the stages do not recognise stays in the text and makes the digit checks
// fail, so nothing is skipped silently.
std::optional<Ondalik> tr_oku(QStringView x) {
    const char16_t* p = x.utf16();
    qsizetype bas = 0, son = x.size();
    while (bas < son && tr_bosluk(p[bas])) ++bas;
    while (son > bas && tr_bosluk(p[son - 1])) --son;
    // Blanks out; "₺" is kept as a marker byte so that it is taken only at an end.
    std::string a;
    a.reserve(std::size_t(son - bas));
    for (qsizetype i = bas; i < son; ++i) {
        const char16_t c = p[i];
        if (c == u' ') continue;
        if (c == LIRA.unicode()) {
            a += '\x01';
            continue;
        }
        // Refusing control characters also keeps a typed 0x01 from passing for the "₺" marker used
        // above.
        if (c >= 0x80 || c < 0x20) return std::nullopt;
        a += char(c);
    }
    std::string_view g(a);
    // An optional sign, before or after a leading "₺" or "%"; or else one trailing "TL",
    // "₺" or "%". Nowhere else.
    std::string sayi;
    bool isaret = false;
    // Called on both sides of the leading mark, with the flag letting one sign through. "-₺5" and
    // "₺-5" both give -5; in "-₺-5" the second minus stays in the text and is refused later.
    const auto isaret_al = [&] {
        if (isaret || g.empty() || (g.front() != '-' && g.front() != '+')) return;
        if (g.front() == '-') sayi += '-';
        g.remove_prefix(1);
        isaret = true;
    };
    isaret_al();
    const bool onde = !g.empty() && (g.front() == '\x01' || g.front() == '%');
    if (onde) g.remove_prefix(1);
    isaret_al();
    // A mark in front rules out one behind, so "₺5₺" keeps its last marker and fails. Just one
    // suffix is removed: "5TL%" still holds "TL" and fails as well.
    if (!onde) {
        if (g.size() >= 2 && g.substr(g.size() - 2) == "TL")
            g.remove_suffix(2);
        else if (!g.empty() && (g.back() == '\x01' || g.back() == '%'))
            g.remove_suffix(1);
    }
    const std::size_t virgul = g.find(',');
    if (virgul != std::string_view::npos) {
        // Turkish notation: dots only before the comma, grouping the whole part.
        const std::string_view tam = g.substr(0, virgul), kesir = g.substr(virgul + 1);
        // Dots after the comma are refused here, which is what stops "1,000.50" from being read as
        // a number.
        if (!rakamlar(kesir)) return std::nullopt;
        if (tam.find('.') != std::string_view::npos) {
            if (!binlik_gruplu(tam)) return std::nullopt;
        } else if (!rakamlar(tam)) {
            return std::nullopt;
        }
        for (char c : tam)
            if (c != '.') sayi += c;
        sayi += '.';
        sayi += kesir;
    } else if (g.find('.') != std::string_view::npos && binlik_gruplu(g)) {
        // Grouping is tried before the decimal reading, so "1.234" becomes 1234 here, while
        // "1234.5" has a last group of one digit and goes on to the branch below.
        for (char c : g)
            if (c != '.') sayi += c;
    } else {
        // At most one dot, the decimal point.
        const std::size_t nokta = g.find('.');
        if (nokta != std::string_view::npos && g.find('.', nokta + 1) != std::string_view::npos)
            return std::nullopt;
        for (char c : g)
            if (c != '.' && (c < '0' || c > '9')) return std::nullopt;
        sayi += g;
    }
    // Text that was only a sign or a mark arrives here without digits, so this last read must
    // still be able to refuse.
    return Ondalik::oku(std::string_view(sayi));
}

Ondalik dec_tr(const QString& x, const Ondalik& varsayilan) {
    std::optional<Ondalik> d = tr_oku(x);
    return d ? *std::move(d) : varsayilan;
}

Ondalik dec_tr(const char* x, const Ondalik& varsayilan) {
    return dec_tr(QString::fromUtf8(x), varsayilan);
}

Ondalik dec_tr(const QVariant& x, const Ondalik& varsayilan) {
    if (bos(x) || ondalik_mi(x)) return dec(x, varsayilan);
    int tur = x.typeId();
    // Numbers must not pass through text here: a double 1.234 would be spelled "1.234" and read as
    // 1234.
    if (tamsayi_turu(x) || tur == QMetaType::Double || tur == QMetaType::Float)
        return dec(x, varsayilan);
    return dec_tr(x.toString(), varsayilan);
}

// ---- Rounding and kuruş -----------------------------------------------------------------

Ondalik yuvarla(const Ondalik& d, int basamak) { return d.yuvarla(basamak); }

qint64 kurus(const Ondalik& d) {
    // Coefficients of 64 bits with up to 18 places: whole-number arithmetic, half up. A
    // result that fits in 64 bits is below 10^17 whole units, so within the limit below.
    const std::int64_t us = d.us();
    const auto& limb = d.katsayi().backend();
    // A positive exponent, more than 18 places or a coefficient wider than one limb goes to the
    // general path below.
    if (us >= -18 && us <= 0 && limb.size() == 1) {
        using U128 = unsigned __int128;
        const std::uint64_t k = *limb.limbs();
        U128 m;
        if (us >= -2) {
            // With two places or fewer no digit is lost: 12.5 is held as 125 with exponent -1, and
            // 125 * 10 is 1250 kuruş.
            m = U128(k) * (us == 0 ? 100 : (us == -1 ? 10 : 1));
        } else {
            // p is the power of ten to cut away, at most 10^16, so it fits in 64 bits.
            std::uint64_t p = 1;
            for (std::int64_t i = 0; i < -us - 2; ++i) p *= 10;
            // 1.005 is 1005 with three places, so p is 10: the quotient is 100, the remainder 5,
            // and twice 5 reaches p, giving 101. Working on the magnitude makes halves round away
            // from zero, so -0.005 gives -1.
            m = k / p + (U128(2) * (k % p) >= p ? 1 : 0);
        }
        // A magnitude up to the maximum can be negated without overflow. A larger one is not
        // refused here but left to the general path.
        if (m <= U128(std::numeric_limits<qint64>::max()))
            return d.negatif() ? -qint64(m) : qint64(m);
    }
    // Tested before the multiplication, so an amount with a huge exponent is refused before
    // arithmetic is tried on it. Zero is let through because its exponent does not change its
    // value.
    if (!d.sifir() && d.ayarli_us() > 17) throw AralikHatasi(TUTAR_BUYUK);
    std::optional<qint64> k = (d * YUZ).yuvarla(0).tamsayi();
    // Catches what the test above lets pass: 10^17 units is within it, yet makes 10^19 kuruş, more
    // than 64 bits hold.
    if (!k) throw AralikHatasi(TUTAR_BUYUK);
    return *k;
}

qint64 sinirli(qint64 k) {
    if (!sinirda(k)) throw AralikHatasi(TUTAR_BUYUK);
    return k;
}

qint64 sinirli_kurus(const Ondalik& d) { return sinirli(kurus(d)); }

qint64 topla(qint64 a, qint64 b) {
    qint64 t;
    // Overflow of a plain signed addition is undefined in C++, so the builtin reports it instead.
    // Only the 64-bit range is checked, so a sum may exceed AZAMI_KURUS.
    if (__builtin_add_overflow(a, b, &t)) throw AralikHatasi(TUTAR_BUYUK);
    return t;
}

Ondalik Toplam::ondalik() const {
    const bool eksi = k_ < 0;
    // Negated after the conversion to unsigned, which is defined even for the lowest 128-bit
    // value.
    unsigned __int128 m = eksi ? -static_cast<unsigned __int128>(k_) : static_cast<unsigned __int128>(k_);
    // The magnitude is carried over in two 64-bit halves, the upper one first, so that the shift
    // makes room for the lower.
    Ondalik::Tam t = static_cast<std::uint64_t>(m >> 64);
    t <<= 64;
    t += static_cast<std::uint64_t>(m);
    return Ondalik(eksi, t, 0);
}

std::optional<qint64> Toplam::tam() const {
    // Compared at 128 bits before narrowing; a cast made first would already have lost the upper
    // half.
    if (k_ < std::numeric_limits<qint64>::min() || k_ > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return qint64(k_);
}

Ondalik tutar(const Ondalik& k) {
    if (k.us() == 0 && k.katsayi().backend().size() == 1) return kurustan(k);  // already whole
    // Kuruş have no fraction, so 150.9 is cut to 150 and becomes 1.50. kurustan relies on this, as
    // it ignores the exponent it is given.
    return kurustan(k.kirp());
}

Ondalik tutar(double k) {
    std::optional<Ondalik> d = Ondalik::kayan(k);
    if (!d) throw hata::DegerHatasi(QStringLiteral("Geçersiz kuruş tutarı."));
    return tutar(*d);
}

Ondalik tutar(const QString& k) {
    // Only truly empty text counts as zero. Text made of blanks passes this test, is empty after
    // trimming and ends in the error below.
    if (k.isEmpty()) return kurustan(SIFIR);
    QString t = k.trimmed();
    QStringView r(t);
    if (r.startsWith(u'+') || r.startsWith(u'-')) r = r.mid(1);
    std::optional<Ondalik> d;
    // The digit test comes first because Ondalik::oku alone would also accept "1.5" or "1E3". The
    // sign is left out of the test but still read, since the whole of t is passed on.
    if (!r.isEmpty() && hepsi_rakam(r)) d = Ondalik::oku(t);
    if (!d)
        throw hata::DegerHatasi(
            QStringLiteral("Kuruş tutarı tam sayı olmalı: \"%1\"").arg(k.left(40)));
    return kurustan(*d);
}

Ondalik tutar(const char* k) { return tutar(QString::fromUtf8(k)); }

Ondalik tutar(const QVariant& k) {
    if (bos(k)) return kurustan(SIFIR);
    if (ondalik_mi(k)) return tutar(k.value<Ondalik>());
    int tur = k.typeId();
    // Already whole, so no cut is needed. The number is taken as kuruş, not units: an integer 150
    // gives 1.50.
    if (tamsayi_turu(k)) return kurustan(tamsayidan(k));
    if (tur == QMetaType::Double || tur == QMetaType::Float) return tutar(k.toDouble());
    return tutar(k.toString());
}

// ---- Text formats -----------------------------------------------------------------------

QString fiyat_bicim(const Ondalik& d) {
    // Counted without trailing zeros and then clamped: 12.5 has one place and is written "12,50",
    // 0.075 keeps its three, and 1.23456 is rounded to "1,2346".
    return bicim(d, std::clamp(d.sadelestir().basamak(), 2, FIYAT_BASAMAK));
}

QString bicim(const Ondalik& d, int basamak, bool binlik) {
    // Already at its places with a 64-bit coefficient (every kuruş amount): digits at once.
    const auto& limb = d.katsayi().backend();
    if (d.us() == -basamak && basamak >= 0 && basamak <= 18 && limb.size() == 1) {
        char r[24];
        char* son = std::to_chars(r, r + sizeof r, std::uint64_t(*limb.limbs())).ptr;
        int n = int(son - r);
        char16_t s[48];
        int i = 0;
        if (d.negatif() && *limb.limbs() != 0) s[i++] = u'-';
        // Numbers shorter than their places are padded on the left. For 5 with two places n is 1,
        // so tam is 1 and eksik is 2, and the result is "0,05".
        const int tam = std::max(1, n - basamak);        // digits before the comma
        const int eksik = std::max(0, basamak + 1 - n);  // leading zeros to write
        for (int j = 0; j < tam; ++j) {
            if (binlik && j > 0 && (tam - j) % 3 == 0) s[i++] = u'.';
            // Position in the held digits for output position j; a negative one falls in the
            // padding and is written as 0.
            const int kaynak = j - eksik;
            s[i++] = kaynak < 0 ? u'0' : char16_t(r[kaynak]);
        }
        if (basamak > 0) {
            s[i++] = u',';
            for (int j = tam; j < tam + basamak; ++j) {
                const int kaynak = j - eksik;
                s[i++] = kaynak < 0 ? u'0' : char16_t(r[kaynak]);
            }
        }
        return QString(reinterpret_cast<const QChar*>(s), i);
    }
    // Rounding comes before the sign is decided, so -0.004 at two places becomes zero and is
    // written "0,00" without a minus.
    Ondalik r = d.yuvarla(basamak);
    return turkce(r < SIFIR, mutlak_sabit(r), binlik);
}

QString bicim_tutar(const Ondalik& tutar, const QString& para, bool sembol) {
    QString s = bicim(tutar, 2);
    if (sembol) s += u' ' + SEMBOL.value(para, para);
    return s;
}

QString miktar_bicim(const Ondalik& d) {
    Ondalik n = d.sadelestir();
    return turkce(n < SIFIR, mutlak_sabit(n), true);
}

Ondalik oran_coz(const QString& metin) {
    if (metin.isEmpty()) return SIFIR;
    QString s = metin.trimmed();
    qsizetype bolu = s.indexOf(u'/');
    if (bolu < 0) return dec(s);
    Ondalik payda = dec(s.mid(bolu + 1));
    // An unreadable denominator has already become zero through dec, so this one test covers both
    // cases and keeps the division from seeing zero.
    if (payda.sifir()) return SIFIR;
    try {
        return dec(s.left(bolu)) / payda;
    } catch (const AralikHatasi&) {
        return SIFIR;  // a quotient beyond the exponent range is no ratio
    }
}

Ondalik oran_coz(const char* metin) { return oran_coz(QString::fromUtf8(metin)); }

Ondalik oran_coz(const QVariant& metin) {
    if (bos(metin)) return SIFIR;
    int tur = metin.typeId();
    if (ondalik_mi(metin) || tamsayi_turu(metin) || tur == QMetaType::Double ||
        tur == QMetaType::Float) {
        Ondalik d = dec(metin);
        // A zero held with places, such as 0.00, is replaced by the plain SIFIR so that the result
        // does not carry the input's exponent.
        return d.sifir() ? SIFIR : d;
    }
    return oran_coz(metin.toString());
}

// ---- Amount in words --------------------------------------------------------------------

QString _uc_hane(int n) {
    // The digits index the word tables, so the range has to be checked first.
    if (n < 0 || n > 999) throw AralikHatasi(QStringLiteral("Üç haneli sayı bekleniyor."));
    int y = n / 100, o = n / 10 % 10, b = n % 10;
    QString s;
    if (y == 1)
        s = QStringLiteral("yüz");
    else if (y > 1)
        s = BIR[y] + QStringLiteral("yüz");
    // Entry 0 of both tables is empty, so zero digits leave no word: 305 gives "üçyüzbeş" and 0
    // gives empty text. One hundred is plain "yüz", without "bir".
    return s + ON[o] + BIR[b];
}

namespace {
// `ek` goes after each big unit that a lower group follows ("bin|beş").
QString sayi_yazi(qint64 n, QStringView ek) {
    if (n == 0) return QStringLiteral("sıfır");
    QString s;
    // Takes groups of three from the right and puts each in front of the text so far. A negative n
    // does not enter the loop and gives empty text.
    for (std::size_t i = 0; n > 0; ++i, n /= 1000) {
        int uc = int(n % 1000);
        // An empty group writes no scale word: 1000005 is "birmilyonbeş".
        if (uc == 0) continue;
        if (i >= BUYUK.size())
            throw AralikHatasi(QStringLiteral("Sayı yazıyla yazılamayacak kadar büyük."));
        // Text already present means a lower group follows, so the separator lands between that
        // group and the scale word prepended next.
        if (!s.isEmpty()) s.prepend(ek);
        // One thousand is "bin", not "birbin", but the other scales keep their "bir": 1001000 is
        // "birmilyonbin".
        s.prepend(i == 1 && uc == 1 ? BUYUK[1] : _uc_hane(uc) + BUYUK[i]);
    }
    return s;
}

QString yaziyla(qint64 k, const QString& para, QStringView ek) {
    auto [ust, alt] = ALT_BIRIM.value(para, {para, QString()});
    // Adding 1 before the negation avoids overflow at the lowest qint64, whose magnitude does not
    // fit in a qint64. For -5 it gives 4 + 1 = 5.
    quint64 m = k < 0 ? quint64(-(k + 1)) + 1 : quint64(k);
    QString s = QStringLiteral("Yalnız ") + sayi_yazi(qint64(m / 100), ek) + u' ' + ust;
    // The minor unit is left out when it is zero, whereas the major one is written even then: 50
    // kuruş starts with "Yalnız sıfır Türk Lirası".
    if (int kesir = int(m % 100)) s += u' ' + sayi_yazi(kesir, ek) + u' ' + alt;
    return s;
}
}  // namespace

QString sayi_yazi(qint64 n) { return sayi_yazi(n, {}); }

QString yaziyla(qint64 k, const QString& para) { return yaziyla(k, para, {}); }

// The added characters are invisible but part of the string, so for amounts with a break it does
// not compare equal to the text of yaziyla.
QString yaziyla_kirilir(qint64 k, const QString& para) {
    return yaziyla(k, para, QStringView(u"\u200B"));
}

QString yaziyla(const QVariant& k, const QString& para) {
    Ondalik t = tutar(k);  // whole kuruş, cut toward zero
    // tutar returns units with two places; reading its coefficient with exponent 0 gives the kuruş
    // back, 123.45 becoming 12345.
    std::optional<qint64> n = Ondalik(t.negatif(), t.katsayi(), 0).tamsayi();
    if (!n) throw AralikHatasi(QStringLiteral("Sayı yazıyla yazılamayacak kadar büyük."));
    return yaziyla(*n, para);
}

}  // namespace para
