/*
 * Checks the decimal type Ondalik, from reading text and doubles through arithmetic, rounding and
 * comparison to its limits. Most tests run a table through two helpers: D reads a text into a
 * value and M writes the value back in scientific form. Comparing those texts checks sign, digits
 * and exponent together, while operator== looks at the value alone and ayni at the exact triple.
 * The last test feeds random operands to both Ondalik and Python's decimal and compares the
 * results line by line.
 */
#include "cekirdek/ondalik.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <charconv>
#include <cstring>
#include <limits>
#include <random>

#include "yardim/yardim.h"

// GoogleTest finds this printer through the namespace of Ondalik, so it has to stay global; inside
// the unnamed namespace below, that lookup would miss it.
void PrintTo(const Ondalik& d, std::ostream* os) { *os << d.metin_std(); }

namespace {

// A text that can't be read marks the test as failed and goes on with a plain zero. The fatal
// ASSERT macros can't be used here because they return without a value.
Ondalik D(const char* s) {
    std::optional<Ondalik> d = Ondalik::oku(std::string_view(s));
    if (!d) ADD_FAILURE() << "okunamadı: " << s;
    return d.value_or(Ondalik());
}

// The scientific text tells 8.000 from 8 and -0 from 0, so comparing through M is stricter than
// operator==.
std::string M(const Ondalik& d) { return d.metin_std(); }

// Leading zeros are dropped but trailing ones stay, since they are the places of the number. A
// written exponent is added to that of the fraction: "12.5e1" is coefficient 125 with exponent -1
// + 1 = 0, so it comes out as 125, while "1e3" stays 1 with exponent 3.
TEST(Ondalik, ReadingKeepsPlacesAndRefusesNonNumbers) {
    struct {
        const char* metin;
        const char* beklenen;  // to-scientific-string of what was read
    } kabul[] = {
        {"0", "0"},
        {"-0", "-0"},
        {"8.000", "8.000"},
        {"00012.3400", "12.3400"},
        {".5", "0.5"},
        {"5.", "5"},
        {"-.500", "-0.500"},
        {"+5", "5"},
        {"1e3", "1E+3"},
        {"1E+3", "1E+3"},
        {"1e-3", "0.001"},
        {"12.5e1", "125"},
        {"0.000", "0.000"},
        {"0E+3", "0E+3"},
        {"1.000E+5", "1.000E+5"},
        {"123456789012345678901234567890.123", "123456789012345678901234567890.123"},
    };
    for (const auto& c : kabul) EXPECT_EQ(M(D(c.metin)), c.beklenen) << c.metin;

    // The reader takes the whole text or nothing. Spaces, a decimal comma and a digit outside
    // ASCII are refused here, so a caller with typed text has to tidy it first. Refusing "inf" and
    // "NaN" keeps non-finite values out.
    const char* red[] = {"",    "+",  "-",     ".",   "1.2.3", "1e",   "1e+", "e3",
                         " 1",  "1 ", "1_000", "inf", "NaN",   "0x10", "1,5", "--1",
                         "(5)", "5-", "1e3.5", "1.e", "+-1",   "１"};
    for (const char* m : red) EXPECT_FALSE(Ondalik::oku(std::string_view(m))) << m;
    // The UTF-16 overload needs its own check, because Unicode classes this character as a digit
    // and a general digit test would let it through.
    EXPECT_FALSE(Ondalik::oku(QStringView(u"\u0661")));   // Arabic-Indic one
    EXPECT_FALSE(Ondalik::oku(QStringView(u"\u22125")));  // minus sign U+2212
}

TEST(Ondalik, ReadingLimits) {
    // A coefficient of exactly MAKS_HANE digits is the longest one read; one digit more makes the
    // text unreadable rather than rounded.
    std::string uzun(Ondalik::MAKS_HANE, '7');
    EXPECT_TRUE(Ondalik::oku(uzun));
    EXPECT_FALSE(Ondalik::oku(uzun + "7"));
    EXPECT_TRUE(Ondalik::oku(std::string(5000, '0') + "1"));  // leading zeros are free
    EXPECT_TRUE(Ondalik::oku(std::string_view("1e999999")));
    EXPECT_FALSE(Ondalik::oku(std::string_view("1e1000000")));
    // This exponent doesn't fit in 64 bits, so it must be refused while its digits are read and
    // not wrap round into the valid range.
    EXPECT_FALSE(Ondalik::oku(std::string_view("1e99999999999999999999999")));
    // One below the smallest exponent. That is -1000026, or -999999 less the 27 digits that can
    // follow the first one in a 28-digit coefficient.
    EXPECT_FALSE(Ondalik::oku(std::string_view("1e-1000027")));
}

// A double becomes the shortest decimal text that reads back to the same double, so 2.675 stays
// 2.675 although its binary value is slightly off. Whole values keep one place, as in "100.0", up
// to the switch to exponent form: 1e15 has exponent -1, but 1e16 is coefficient 1 with exponent
// 16.
TEST(Ondalik, DoublesGoThroughTheirShortestText) {
    struct {
        double d;
        const char* beklenen;
    } durumlar[] = {
        {0.1, "0.1"},
        {2.675, "2.675"},
        {100.0, "100.0"},
        {8.0, "8.0"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {-1234.5, "-1234.5"},
        {1e15, "1000000000000000.0"},
        {1e16, "1E+16"},
        {1.5e-5, "0.000015"},
        {1e-4, "0.0001"},
        {1e-5, "0.00001"},
        {123456789.125, "123456789.125"},
        {5e-324, "5E-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {0.30000000000000004, "0.30000000000000004"},
    };
    for (const auto& c : durumlar) {
        std::optional<Ondalik> d = Ondalik::kayan(c.d);
        ASSERT_TRUE(d) << c.d;
        // ayni is needed here, as operator== would also accept 100 for 100.0.
        EXPECT_TRUE(d->ayni(D(c.beklenen))) << c.beklenen << " / " << M(*d);
    }
    EXPECT_FALSE(Ondalik::kayan(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(Ondalik::kayan(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Ondalik::kayan(-std::numeric_limits<double>::infinity()));
    // A float needs the shortest text at its own precision. Widened to double first, 0.1f would
    // read as 0.10000000149011612.
    EXPECT_EQ(M(*Ondalik::kayan(0.1f)), "0.1");
}

// The magnitude of the smallest qint64 doesn't fit in a qint64, and the largest quint64 is beyond
// the signed range, so neither may pass through a plain signed negation or cast.
TEST(Ondalik, IntegersAreExact) {
    EXPECT_EQ(M(Ondalik(0)), "0");
    EXPECT_EQ(M(Ondalik(-12)), "-12");
    EXPECT_EQ(M(Ondalik(std::numeric_limits<qint64>::min())), "-9223372036854775808");
    EXPECT_EQ(M(Ondalik(std::numeric_limits<quint64>::max())), "18446744073709551615");
}

// The form depends on the adjusted exponent, which is the exponent plus the digit count minus 1.
// Plain notation needs an exponent of at most 0 and an adjusted one of at least -6. So 1234567
// with exponent -10 gives -10 + 7 - 1 = -4 and is plain, while 123 with -9 gives -7 and becomes
// 1.23E-7.
TEST(Ondalik, ScientificStringBoundaries) {
    struct {
        bool neg;
        long long k;
        std::int64_t us;
        const char* beklenen;
    } durumlar[] = {
        {false, 123450, -2, "1234.50"},
        {false, 7, -1, "0.7"},
        {false, 1, -6, "0.000001"},    // adjusted -6: still plain
        {false, 1, -7, "1E-7"},        // adjusted -7: exponent notation
        {false, 10, -7, "0.0000010"},  // adjusted -6
        {false, 123, -9, "1.23E-7"},
        {false, 1, 3, "1E+3"},  // positive exponent
        {false, 123, 1, "1.23E+3"},
        {false, 100, 0, "100"},
        {false, 0, -6, "0.000000"},
        {false, 0, -7, "0E-7"},
        {false, 0, 2, "0E+2"},
        {true, 0, 0, "-0"},
        {true, 0, -2, "-0.00"},
        {true, 5, -8, "-5E-8"},
        {false, 1234567, -10, "0.0001234567"},
    };
    for (const auto& c : durumlar) {
        Ondalik d(c.neg, Ondalik::Tam(c.k), c.us);
        EXPECT_EQ(M(d), c.beklenen);
        // The text reads back to the very same triple.
        std::optional<Ondalik> geri = Ondalik::oku(std::string_view(M(d)));
        ASSERT_TRUE(geri);
        EXPECT_TRUE(geri->ayni(d)) << c.beklenen;
    }
}

TEST(Ondalik, PlainFixedPoint) {
    EXPECT_EQ(Ondalik(false, 1, 3).sabit(), "1000");
    EXPECT_EQ(Ondalik(false, 1, -7).sabit(), "0.0000001");
    EXPECT_EQ(Ondalik(false, 123450, -2).sabit(), "1234.50");
    EXPECT_EQ(Ondalik(true, 0, -2).sabit(), "-0.00");
    // Zeros of a positive exponent are not written out after a zero, so this is "0" and not
    // "0000".
    EXPECT_EQ(Ondalik(false, 0, 3).sabit(), "0");
    // Rounding to 0 places writes the exponent out as digits: a 1 and 999 zeros make 1000
    // characters. One more power of ten, as in the next check, is refused with AralikHatasi.
    EXPECT_EQ(D("1E+999").yuvarla(0).metin().size(), 1000);
    EXPECT_THROW(D("1E+1000").sabit(), AralikHatasi);
}

TEST(Ondalik, ComparisonIgnoresPlacesAndZeroSign) {
    EXPECT_EQ(D("8.000"), D("8"));
    EXPECT_EQ(D("1E+3"), D("1000.00"));
    EXPECT_EQ(D("-0"), D("0.000"));
    EXPECT_FALSE(D("8.000").ayni(D("8")));
    EXPECT_LT(D("-1"), D("-0.5"));
    EXPECT_LT(D("-0.5"), D("0"));
    EXPECT_LT(D("0"), D("1E-999999"));
    EXPECT_LT(D("0.1"), D("0.100000000000000000000000000000000001"));
    // Coefficients can't be compared before the exponents are taken into account. At the common
    // exponent 999996 the left side is 1000 and the right side 999, although the stored
    // coefficients are 1 and 999. With minus signs the order turns round.
    EXPECT_GT(D("1E+999999"), D("9.99E+999998"));
    EXPECT_LT(D("-1E+999999"), D("-9.99E+999998"));
    EXPECT_LT(D("99"), D("1E+2"));
    EXPECT_EQ(Ondalik(12), 12);
}

// An exact quotient aims at the exponent of the dividend minus that of the divisor and takes more
// places only if it needs them. So 6.0 / 2 keeps one place as 3.0, 100 / 4 is 25, and 10 / 4 grows
// to 2.5. A quotient that doesn't end is rounded to 28 digits.
TEST(Ondalik, Division) {
    struct {
        const char *a, *b, *beklenen;
    } durumlar[] = {
        {"2", "3", "0.6666666666666666666666666667"},
        {"-1", "3", "-0.3333333333333333333333333333"},
        {"1", "7", "0.1428571428571428571428571429"},
        {"7", "10", "0.7"},
        {"1", "4", "0.25"},
        {"100", "4", "25"},
        {"1.00", "4", "0.25"},
        {"10", "4", "2.5"},
        {"6.0", "2", "3.0"},
        {"0.00", "5", "0.00"},
        {"1", "8", "0.125"},
        {"1E+3", "1E-2", "1E+5"},
        {"7", "-10", "-0.7"},
        {"-0", "5", "-0"},
        {"123456.78", "100", "1234.5678"},
    };
    for (const auto& c : durumlar) EXPECT_EQ(M(D(c.a) / D(c.b)), c.beklenen) << c.a << "/" << c.b;
    // The rounded third is multiplied as it stands, so the product is 28 nines and not 1. Code
    // that needs an exact share should multiply before it divides.
    EXPECT_EQ(M(D("1") / D("3") * D("3")), "0.9999999999999999999999999999");
    // A zero divisor throws whatever its places, and zero over zero is no exception.
    EXPECT_THROW(D("1") / D("0.00"), hata::DegerHatasi);
    EXPECT_THROW(D("0") / D("0"), hata::DegerHatasi);
}

// A tie at the 29th digit goes to the even neighbour. Times 15 the digits end in 1|5 and go up to
// 2; times 25 they end in 2|5 and stay at 2. In the row of 28 nines plus 0.5 the carry runs
// through all digits, so the result is cut back to 28 digits with a higher exponent. A sum that
// fits keeps the smaller exponent, so 1.1 + 2.20 is 3.30.
TEST(Ondalik, InexactResultsRoundHalfEvenAt28Digits) {
    struct {
        const char* a;
        char op;
        const char *b, *beklenen;
    } durumlar[] = {
        {"1000000000000000000000000001", '*', "15", "1.500000000000000000000000002E+28"},
        {"1000000000000000000000000001", '*', "25", "2.500000000000000000000000002E+28"},
        {"1000000000000000000000000003", '*', "5", "5000000000000000000000000015"},
        {"9999999999999999999999999999", '+', "0.5", "1.000000000000000000000000000E+28"},
        {"9999999999999999999999999998", '+', "0.5", "9999999999999999999999999998"},
        {"123456789012345678901234567.8", '-', "0.05", "123456789012345678901234567.8"},
        {"1E+30", '+', "1", "1.000000000000000000000000000E+30"},
        {"1E+30", '-', "1E-30", "1.000000000000000000000000000E+30"},
        {"1E-30", '-', "1E+30", "-1.000000000000000000000000000E+30"},
        {"1.1", '+', "2.20", "3.30"},
        {"-0.00", '+', "5", "5.00"},
        {"0.1", '*', "0.2", "0.02"},
        {"1E+2", '*', "1E+3", "1E+5"},
        {"5", '-', "5", "0"},
        {"-5.0", '+', "5", "0.0"},
    };
    for (const auto& c : durumlar) {
        Ondalik a = D(c.a), b = D(c.b);
        Ondalik r = c.op == '*' ? a * b : c.op == '+' ? a + b : a - b;
        EXPECT_EQ(M(r), c.beklenen) << c.a << c.op << c.b;
    }
}

// Unary minus works like 0 - x, so it never yields a negative zero from a zero. A sum of zeros is
// negative only if both terms are, and -0 - 0 counts as -0 + -0. Products take their sign from the
// factors, and yuvarla keeps the sign of what it rounds away.
TEST(Ondalik, NegativeZero) {
    EXPECT_EQ(M(-D("0")), "0");
    EXPECT_EQ(M(-D("-0")), "0");
    EXPECT_EQ(M(D("-0") + D("0")), "0");
    EXPECT_EQ(M(D("-0") + D("-0")), "-0");
    EXPECT_EQ(M(D("0") - D("0")), "0");
    EXPECT_EQ(M(D("-0") - D("0")), "-0");
    EXPECT_EQ(M(D("-5") * D("0")), "-0");
    EXPECT_EQ(M(D("-0.004").yuvarla(2)), "-0.00");
    EXPECT_EQ(D("-0.004").yuvarla(2), Ondalik());
    EXPECT_EQ(D("-0").isaret(), 0);
}

// yuvarla sends ties away from zero, unlike the half-even arithmetic, so 2.5 gives 3. It rounds in
// a single step: 0.0049 is 0.00, where going through 0.005 would give 0.01. A negative place count
// rounds left of the point, so 1234.5 at -1 is 123 tens, written 1.23E+3.
TEST(Ondalik, QuantizeHalfUpTruncateNormalize) {
    struct {
        const char* d;
        int basamak;
        const char* beklenen;
    } durumlar[] = {
        {"0.125", 2, "0.13"},   {"-0.125", 2, "-0.13"},    {"2.5", 0, "3"},
        {"-2.5", 0, "-3"},      {"3.5", 0, "4"},           {"0.0049", 2, "0.00"},
        {"9.995", 2, "10.00"},  {"999.5", 0, "1000"},      {"1E+3", 2, "1000.00"},
        {"7", 2, "7.00"},       {"0.12345", 4, "0.1235"},  {"1E-20", 2, "0.00"},
        {"-1E-20", 2, "-0.00"}, {"1234.5", -1, "1.23E+3"}, {"0", 2, "0.00"},
    };
    for (const auto& c : durumlar)
        EXPECT_EQ(M(D(c.d).yuvarla(c.basamak)), c.beklenen) << c.d << " @" << c.basamak;
    // Two places on 1E+999 would need 1002 digits, so the call throws instead of building the
    // number.
    EXPECT_THROW(D("1E+999").yuvarla(2), AralikHatasi);

    EXPECT_EQ(M(D("12.9").kirp()), "12");
    EXPECT_EQ(M(D("-12.9").kirp()), "-12");
    EXPECT_EQ(M(D("1E+3").kirp()), "1000");
    EXPECT_EQ(M(D("0.5").kirp()), "0");
    EXPECT_EQ(D("-12.9").tamsayi(), -12);
    // The fraction is cut before the range is checked, so .9 beyond either end of qint64 still
    // fits. A whole part out of range gives an empty optional, not a clamped value.
    EXPECT_EQ(D("9223372036854775807.9").tamsayi(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(D("-9223372036854775808.9").tamsayi(), std::numeric_limits<qint64>::min());
    EXPECT_FALSE(D("9223372036854775808").tamsayi());
    EXPECT_FALSE(D("-9223372036854775809").tamsayi());
    EXPECT_FALSE(D("1E+999999").tamsayi());
    EXPECT_EQ(D("1E-999999").tamsayi(), 0);

    // sadelestir also strips zeros left of the point, which turns 1000 into 1E+3. A zero always
    // ends with exponent 0 but keeps its sign.
    EXPECT_EQ(M(D("2.500").sadelestir()), "2.5");
    EXPECT_EQ(M(D("1000").sadelestir()), "1E+3");
    EXPECT_EQ(M(D("0.000").sadelestir()), "0");
    EXPECT_EQ(M(D("-0.00").sadelestir()), "-0");
    EXPECT_EQ(M(D("1.0000000000000000000000000000000000").sadelestir()), "1");
}

// Overflow is judged on the adjusted exponent of the result: 9E+999999 twice is 1.8E+1000000, one
// step past the limit.
TEST(Ondalik, ExponentOverflowAndUnderflow) {
    EXPECT_THROW(D("9E+999999") * D("10"), AralikHatasi);
    EXPECT_THROW(D("9E+999999") + D("9E+999999"), AralikHatasi);
    EXPECT_THROW(D("1E+999999") / D("1E-999999"), AralikHatasi);
    // Below the smallest exponent the result loses digits, down to zero.
    EXPECT_EQ(M(D("1E-999999") * D("1E-999999")), "0E-1000026");
    // The exact quotient is 15 with exponent -1000027, one below the smallest. One digit has to
    // go, and the tie 1.5 rounds half even to 2.
    EXPECT_EQ(M(D("1.5E-999999") / D("1E+27")), "2E-1000026");
}

// The variant carries the exact triple, but two variants compare by value, as operator== does.
TEST(Ondalik, TravelsInsideQVariant) {
    QVariant v = QVariant::fromValue(D("8.000"));
    EXPECT_EQ(v.metaType(), QMetaType::fromType<Ondalik>());
    EXPECT_TRUE(v.value<Ondalik>().ayni(D("8.000")));
    EXPECT_EQ(v, QVariant::fromValue(D("8")));
}

// An independent reader: Debian's Python decimal module (28 digits, half-even) computes the
// same operations on random operands, and the texts must agree one for one.
TEST(Ondalik, AgreesWithPythonDecimal) {
    const QString python = QStringLiteral("/usr/bin/python3");
    ARAC_GEREKLI(QFile::exists(python), "python3");

    std::mt19937_64 rng(20240611);
    // Operands have up to 34 digits, more than the 28 of a result, so rounding is exercised and
    // the operands must enter unrounded. Zeros are forced in about 8 of 100 draws, with either
    // sign, because a random coefficient would seldom be zero.
    auto rastgele = [&]() {
        std::uniform_int_distribution<int> hane(0, 34), us(-40, 30), yuzde(0, 99);
        std::string r;
        int n = hane(rng);
        if (yuzde(rng) < 8) n = 0;
        for (int i = 0; i < n; ++i) r += char('0' + rng() % 10);
        if (r.empty()) r = "0";
        Ondalik::Tam k = 0;
        for (char c : r) k = k * 10 + (c - '0');
        return Ondalik(rng() % 2 == 0, k, us(rng));
    };

    // The two lists grow in step: each request line needs exactly one result at the same index, or
    // the comparison at the end shifts.
    QStringList satirlar;
    std::vector<std::string> bizim;
    for (int i = 0; i < 2500; ++i) {
        Ondalik a = rastgele(), b = rastgele();
        std::string sa = M(a), sb = M(b);
        satirlar << QString::fromStdString("+ " + sa + " " + sb);
        bizim.push_back(M(a + b));
        satirlar << QString::fromStdString("- " + sa + " " + sb);
        bizim.push_back(M(a - b));
        satirlar << QString::fromStdString("* " + sa + " " + sb);
        bizim.push_back(M(a * b));
        // Division by zero throws here, so such pairs are left out of both lists.
        if (!b.sifir()) {
            satirlar << QString::fromStdString("/ " + sa + " " + sb);
            bizim.push_back(M(a / b));
        }
        satirlar << QString::fromStdString("c " + sa + " " + sb);
        // The text must match Python's -1, 0 or 1, so karsilastir has to return exactly these and
        // not just the right sign.
        bizim.push_back(std::to_string(Ondalik::karsilastir(a, b)));
        // Half-up quantize, kept within what Python allows (28 digits in the result).
        int basamak = int(rng() % 6);
        // The result has about ayarli_us + basamak + 1 digits, and a carry can add one: 99.995 at
        // 2 places counts 1 + 2 + 1 = 4 but becomes 100.00. The bound of 27 leaves room for that
        // digit.
        if (a.sifir() || a.ayarli_us() + basamak + 1 <= 27) {
            satirlar << QString::fromStdString("q " + sa + " " + std::to_string(basamak));
            bizim.push_back(M(a.yuvarla(basamak)));
        }
        // A double through its shortest text, handed over bit for bit in hex.
        double d;
        // Random bits reach all magnitudes, tiny ones included; NaN and the infinities are drawn
        // again because kayan gives no value for them.
        do {
            std::uint64_t bit = rng();
            std::memcpy(&d, &bit, sizeof d);
        } while (!std::isfinite(d));
        // Every second round uses thousandths between -1000 and 999.999 instead, as random bits
        // rarely give such everyday numbers.
        if (i % 2) d = double(std::int64_t(rng() % 2000000) - 1000000) / 1000.0;
        char hex[64];
        auto son = std::to_chars(hex, hex + sizeof hex, d, std::chars_format::hex).ptr;
        // The closing 0 is only a filler, since the script splits each line into three fields.
        satirlar << QString::fromStdString("f " + std::string(hex, son) + " 0");
        bizim.push_back(M(*Ondalik::kayan(d)));
    }

    yardim::GeciciKlasor klasor;
    QFile f(klasor.yol("girdi.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(satirlar.join('\n').toUtf8() + '\n');
    // Closing writes out the buffer; the script opens the file by name and could otherwise see
    // only part of it.
    f.close();

    const char* betik = R"(
import sys
from decimal import Decimal as D, ROUND_HALF_UP, getcontext
assert getcontext().prec == 28
out = []
for line in open(sys.argv[1]):
    op, a, b = line.split()
    if op == 'f':
        out.append(str(D(repr(float.fromhex(a)))))
        continue
    x = D(a)
    if op == 'q':
        out.append(str(x.quantize(D(1).scaleb(-int(b)), rounding=ROUND_HALF_UP)))
        continue
    y = D(b)
    if op == '+': out.append(str(x + y))
    elif op == '-': out.append(str(x - y))
    elif op == '*': out.append(str(x * y))
    elif op == '/': out.append(str(x / y))
    elif op == 'c': out.append(str(int(x.compare(y))))
print('\n'.join(out))
)";
    int kod = -1;
    QString cikti = yardim::calistir(python, {"-c", betik, f.fileName()}, &kod);
    ASSERT_EQ(kod, 0);
    QStringList onlar = cikti.trimmed().split('\n');
    // This must be fatal, because the loop below indexes bizim by the lines Python returned.
    ASSERT_EQ(onlar.size(), qsizetype(bizim.size()));
    // Reporting stops after ten differences, so one broken rule doesn't flood the output with
    // thousands of lines.
    int fark = 0;
    for (qsizetype i = 0; i < onlar.size() && fark < 10; ++i) {
        if (onlar[i].toStdString() != bizim[std::size_t(i)]) {
            ++fark;
            ADD_FAILURE() << satirlar[i].toStdString() << ": python " << onlar[i].toStdString()
                          << ", biz " << bizim[std::size_t(i)];
        }
    }
}

}  // namespace
