/*
 * Checks the money functions, which turn loose input into Ondalik, amounts into whole kuruş and
 * back, and both into Turkish text and words. Tables give each function its input as a QVariant,
 * since the same digits mean different things as text, integer, double or decimal. dec reads a
 * lone dot as a decimal point, whereas dec_tr takes it as a thousands mark when groups of three
 * digits follow. These two readers replace bad text with a default, but kuruş beyond 64 bits and
 * malformed kuruş counts throw. Later tests chain the functions to show that written values read
 * back unchanged.
 */
#include "cekirdek/ic.h"
#include "cekirdek/para.h"

#include <gtest/gtest.h>

#include <QThread>
#include <limits>
#include <random>

// It stays outside the unnamed namespace so that GoogleTest can find it through the namespace of
// Ondalik.
void PrintTo(const Ondalik& d, std::ostream* os) { *os << d.metin_std(); }

namespace {

using namespace para;

// Expected values go through the strict reader of Ondalik itself, so they don't depend on the para
// readers under test.
Ondalik D(const char* s) {
    std::optional<Ondalik> d = Ondalik::oku(std::string_view(s));
    if (!d) ADD_FAILURE() << "okunamadı: " << s;
    return d.value_or(Ondalik());
}
QVariant V(const char* s) { return QVariant::fromValue(D(s)); }  // an exact decimal
QVariant T(const char* s) { return QString::fromUtf8(s); }       // a text
const QVariant YOK;                                              // no value

// The type is printed beside the value, because the integer 42, the text "42" and the decimal 42
// take different paths and would look alike in a failure.
std::string ad(const QVariant& v) {
    if (!v.isValid()) return "(yok)";
    if (v.metaType() == QMetaType::fromType<Ondalik>())
        return "Ondalik " + v.value<Ondalik>().metin_std();
    return std::string(v.typeName()) + " \"" + v.toString().toStdString() + "\"";
}

// Same value and same places.
#define AYNI(gercek, beklenen, girdi)    \
    EXPECT_TRUE((gercek).ayni(beklenen)) \
        << ad(girdi) << " -> " << (gercek).metin_std() << ", beklenen " << (beklenen).metin_std()

// girdi keeps its C++ type inside the variant, and beklenen is read by D, so the number of places
// in it matters.
struct DecDurum {
    QVariant girdi;
    const char* beklenen;
};

// A comma decides how the dots are read. With one comma the dots are dropped and the comma becomes
// the point, so "1,234.56" is 1.23456. With two commas the text is refused. Without a comma a dot
// is the decimal point, so "1.234" stays 1.234. Missing, unreadable and non-finite input gives the
// default, and "TL" is matched in capitals only.
TEST(Para, DecTable) {
    const DecDurum durumlar[] = {
        {YOK, "0"},
        {T(""), "0"},
        {T("   "), "0"},
        {T("₺"), "0"},
        {T("TL"), "0"},
        {T("%"), "0"},
        {12, "12"},
        {qlonglong(-7), "-7"},
        {0.1, "0.1"},
        {2.675, "2.675"},
        {100.0, "100.0"},
        {V("8.000"), "8.000"},
        {T("1.234,56"), "1234.56"},
        {T("12,5"), "12.5"},
        {T("1.234"), "1.234"},
        {T("1,234.56"), "1.23456"},
        {T("1,234,56"), "0"},
        {T(" 1 234,50 ₺ "), "1234.50"},
        {T("1.234,50 TL"), "1234.50"},
        {T("5 tl"), "0"},
        {T("12,5%"), "12.5"},
        {T("%12,5"), "12.5"},
        {T("-1.234,56"), "-1234.56"},
        {T("- 5"), "-5"},
        {T("+5"), "5"},
        {T("(5)"), "0"},
        {T("5-"), "0"},
        {T("−5"), "0"},  // U+2212
        {T("$100"), "0"},
        {T("100 EUR"), "0"},
        {T("1e3"), "1E+3"},
        {T(","), "0"},
        {T("."), "0"},
        {T("-"), "0"},
        {T("abc"), "0"},
        {T("1\u00a0234"), "0"},  // no-break space inside is not removed
        {T("\t12,5\n"), "12.5"},
        {T("T L5"), "5"},  // spaces go first, so "TL" forms and is removed
        {T("Infinity"), "0"},
        {T("NaN"), "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {std::numeric_limits<double>::infinity(), "0"},
        {QVariant(true), "1"},
        {QVariant(QByteArray("12,5")), "12.5"},
        {QVariant::fromValue(quint64(18446744073709551615ULL)), "18446744073709551615"},
    };
    for (const auto& c : durumlar) AYNI(dec(c.girdi), D(c.beklenen), c.girdi);

    // The default comes back untouched, with its own places: 1.50 and not 1.5.
    AYNI(dec(YOK, Ondalik(1)), D("1"), YOK);
    AYNI(dec(T("abc"), D("1.50")), D("1.50"), T("abc"));
    // The overloads agree with the QVariant reader.
    AYNI(dec("1.234,56"), D("1234.56"), T("1.234,56"));
    // The typed overloads must not drift from the QVariant path, or the same value would be read
    // differently depending on the type at the call.
    AYNI(dec(QStringLiteral("12,5")), D("12.5"), T("12,5"));
    AYNI(dec(2.675), D("2.675"), QVariant(2.675));
    AYNI(dec(12), D("12"), QVariant(12));
    AYNI(dec(D("8.000")), D("8.000"), V("8.000"));
}

// Dots count as thousands marks only if a digit stands before the first one and exactly three
// digits follow each. So "1234.567" is 1234567 and even "0.500" is 500, while ".500" and "8.5"
// stay fractions. "1.000.5" fits neither reading and gives 0. The rule is for texts only: the
// decimal 1.500 and the double 8.0 pass through unchanged.
TEST(Para, DecTrTable) {
    const DecDurum durumlar[] = {
        {T("8.000"), "8000"},
        {T("1.234.567"), "1234567"},
        {T("-8.000"), "-8000"},
        {T("8.5"), "8.5"},
        {T("1.23"), "1.23"},
        {T("1.2345"), "1.2345"},
        {T("1234.567"), "1234567"},
        {T("0.500"), "500"},
        {T("1.000.5"), "0"},
        {T(".500"), "0.500"},
        {T("-.500"), "-0.500"},
        {T("+8.000"), "8000"},  // the thousands rule is the same with a sign or a percent
        {T("8.000%"), "8000"},
        {T("-8.000%"), "-8000"},
        {T("8.000 TL"), "8000"},
        {T("₺8.000"), "8000"},
        {T("8.000,5"), "8000.5"},
        {T("12,5"), "12.5"},
        {8.0, "8.0"},
        {YOK, "0"},
        {12, "12"},
        {V("1.500"), "1.500"},
        {T("1 234.567"), "1234567"},
        {T("--8.000"), "0"},  // both minus signs stay: refused
        {T("abc"), "0"},
    };
    for (const auto& c : durumlar) AYNI(dec_tr(c.girdi), D(c.beklenen), c.girdi);
    AYNI(dec_tr("8.000"), D("8000"), T("8.000"));
    AYNI(dec_tr(T("x"), Ondalik(3)), D("3"), T("x"));
}

// What a user types, read whole or refused: signs and the "₺", "TL" and "%" signs count
// only at either end, never inside the number.
TEST(Para, TrOkuUclarTable) {
    // tr_oku returns an empty optional where dec_tr would give its default, so a caller can tell a
    // refused text from a typed zero. It takes one sign and one mark at most, in either order at
    // the front, so "-₺1.250" and "₺-1.250" both work but "%18%" and "₺5 TL" don't. "TL" may only
    // follow the number.
    const struct {
        const char* metin;
        const char* beklenen;  // nullptr: refused
    } durumlar[] = {
        {"1.250,50", "1250.50"},
        {"1250,5", "1250.5"},
        {"+1.250", "1250"},
        {"1.250", "1250"},
        {"+1.250,5", "1250.5"},
        {"₺1.250", "1250"},
        {"1.250 TL", "1250"},
        {"1.250TL", "1250"},
        {"1.250 ₺", "1250"},
        {"-₺1.250", "-1250"},
        {"₺-1.250", "-1250"},
        {"%18", "18"},
        {"18%", "18"},
        {"% 18", "18"},
        {"1.250%", "1250"},
        {"+%18", "18"},
        {" 1 250,50 ", "1250.50"},
        {"12%5", nullptr},
        {"5TL0", nullptr},
        {"5₺0", nullptr},
        {"TL5", nullptr},
        {"%18%", nullptr},
        {"₺5 TL", nullptr},
        {"5 TL TL", nullptr},
        {"++5", nullptr},
        {"+-5", nullptr},
        {"-+5", nullptr},
        {"5-", nullptr},
        {"$5", nullptr},
        {"1\x01"
         "5",
         nullptr},
        {"٥", nullptr},
        {"", nullptr},
        {"%", nullptr},
        {"TL", nullptr},
        {"+", nullptr},
    };
    for (const auto& c : durumlar) {
        const std::optional<Ondalik> d = tr_oku(QString::fromUtf8(c.metin));
        // A null beklenen means refusal, and the loop has to move on before the checks that read
        // the value.
        if (!c.beklenen) {
            EXPECT_FALSE(d) << c.metin << " -> " << (d ? d->sabit_std() : "");
            continue;
        }
        ASSERT_TRUE(d) << c.metin;
        // Only the value is compared here, not the places.
        EXPECT_EQ(*d, D(c.beklenen)) << c.metin << " -> " << d->sabit_std();
    }
}

// Input is read as in dec and then rounded half away from zero, with the places always filled up:
// 7 gives 7.00, and missing or bad input gives 0.00. The double 2.675 gives 2.68 because its
// shortest text is rounded; its binary value lies just below the tie and would give 2.67.
TEST(Para, YuvarlaTable) {
    const struct {
        QVariant girdi;
        int basamak;
        const char* beklenen;
    } durumlar[] = {
        {V("2.345"), 2, "2.35"},  {V("-2.345"), 2, "-2.35"},
        {2.675, 2, "2.68"},       {T("1.234,565"), 2, "1234.57"},
        {7, 2, "7.00"},           {V("0.12345"), 4, "0.1235"},
        {V("1234.5"), 0, "1235"}, {V("-2.5"), 0, "-3"},
        {YOK, 2, "0.00"},         {T("abc"), 2, "0.00"},
        {V("0.125"), 2, "0.13"},  {V("8"), 4, "8.0000"},
    };
    for (const auto& c : durumlar) AYNI(yuvarla(c.girdi, c.basamak), D(c.beklenen), c.girdi);
    AYNI(yuvarla(D("2.345")), D("2.35"), V("2.345"));
    AYNI(yuvarla("1,005"), D("1.01"), T("1,005"));
}

// The result is the amount times 100, with ties away from zero: -1.005 is -100.5 kuruş and becomes
// -101. The last two rows are the exact ends of qint64.
TEST(Para, KurusTable) {
    const struct {
        QVariant girdi;
        qint64 beklenen;
    } durumlar[] = {
        {V("12.345"), 1235},
        {V("0.004"), 0},
        {V("0.005"), 1},
        {V("-0.005"), -1},
        {V("-1.005"), -101},
        {2.675, 268},
        {T("1.234,56"), 123456},
        {T("1.234"), 123},
        {12, 1200},
        {YOK, 0},
        {T(""), 0},
        {T("abc"), 0},
        {V("-0.004"), 0},
        {T("12,5"), 1250},
        {0.1, 10},
        {V("92233720368547758.07"), std::numeric_limits<qint64>::max()},
        {V("-92233720368547758.08"), std::numeric_limits<qint64>::min()},
    };
    for (const auto& c : durumlar) EXPECT_EQ(kurus(c.girdi), c.beklenen) << ad(c.girdi);
    // kurus reads text as dec does, so "1.234" alone is 123 kuruş. Text typed in the Turkish way
    // has to go through dec_tr first, which makes it 1234 lira and 123400 kuruş.
    EXPECT_EQ(kurus(dec_tr("1.234")), 123400);
    EXPECT_EQ(kurus("8.000"), 800);
    EXPECT_EQ(kurus(D("1.5")), 150);
    // Beyond 64-bit kuruş is refused, never wrapped.
    EXPECT_THROW(kurus(V("92233720368547758.08")), AralikHatasi);
    // This text is a readable number, so it throws for its size; only unreadable text such as
    // "abc" counts as 0.
    EXPECT_THROW(kurus(T("1e30")), AralikHatasi);
    EXPECT_THROW(kurus(T("1e999999")), AralikHatasi);
    EXPECT_THROW(kurus(1e300), AralikHatasi);
}

// The input is a count of kuruş, not an amount, so the text "42" means 0.42. Fractions are cut
// toward zero: 12.9 is 12 kuruş, and -0.5 becomes 0.00 without a sign. The result always has two
// places. A text of digits may be longer than 64 bits allow, as the last row shows.
TEST(Para, TutarTable) {
    const struct {
        QVariant girdi;
        const char* beklenen;
    } durumlar[] = {
        {qlonglong(123456), "1234.56"},
        {5, "0.05"},
        {-150, "-1.50"},
        {0, "0.00"},
        {YOK, "0.00"},
        {T(""), "0.00"},
        {T("42"), "0.42"},
        {T(" 42 "), "0.42"},
        {T("-42"), "-0.42"},
        {T("+42"), "0.42"},
        {T("-0"), "0.00"},
        {12.9, "0.12"},
        {-12.9, "-0.12"},
        {-0.5, "0.00"},
        {V("12.9"), "0.12"},
        {qlonglong(std::numeric_limits<qint64>::min()), "-92233720368547758.08"},
        {T("123456789012345678901234567890"), "1234567890123456789012345678.90"},
    };
    for (const auto& c : durumlar) AYNI(tutar(c.girdi), D(c.beklenen), c.girdi);
    AYNI(tutar(123456), D("1234.56"), QVariant(123456));
    AYNI(tutar("42"), D("0.42"), T("42"));

    // Text must be a whole number with at most one sign; a point, an exponent or a space inside is
    // refused. An empty text counts as 0, but one of spaces alone throws.
    for (const char* kotu : {"4.2", "abc", "   ", "1e3", "4_2", "0x10", "4 2", "١٢", "--4", "+"}) {
        EXPECT_THROW(tutar(T(kotu)), hata::DegerHatasi) << kotu;
    }
    // dec turns NaN into its default, but a kuruş count that is no number is an error.
    EXPECT_THROW(tutar(std::numeric_limits<double>::quiet_NaN()), hata::DegerHatasi);
}

TEST(Para, KurusAndTutarRoundTrip) {
    // Each count from -200.00 to 200.00 lira is tried, which covers the change of sign and the
    // amounts below one lira.
    for (qint64 k = -20000; k <= 20000; ++k) ASSERT_EQ(kurus(tutar(k)), k);
    std::mt19937_64 rng(7);
    for (int i = 0; i < 20000; ++i) {
        // The full 64 random bits are used, so counts of either sign and close to both ends turn
        // up.
        qint64 k = qint64(rng());
        ASSERT_EQ(kurus(tutar(k)), k) << k;
    }
    for (qint64 k : {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(),
                     std::numeric_limits<qint64>::min() + 1, qint64(99), qint64(-1)})
        EXPECT_EQ(kurus(tutar(k)), k);

    // tutar(kurus(d)) is d rounded half-up to two places.
    for (int i = 0; i < 5000; ++i) {
        // At most eleven digits keeps the kuruş well inside 64 bits, and up to six places gives
        // the rounding something to cut.
        Ondalik d(rng() % 2 == 0, Ondalik::Tam(rng() % 100000000000ULL), -int(rng() % 7));
        Ondalik t = tutar(kurus(d)), y = yuvarla(d, 2);
        ASSERT_EQ(t, y) << d.metin_std();
        // Value and exponent are compared separately because ayni would be too strict: -0.004
        // rounds to -0.00, while its kuruş count is a plain 0 and comes back as 0.00.
        ASSERT_EQ(t.us(), y.us()) << d.metin_std();
    }
}

// Rounding comes before grouping and before the sign is chosen. So 999.995 becomes 1000.00 and
// gains a thousands dot, and -0.004 loses its minus at two places but keeps it at three. Text
// input is read as in dec: "1.234" prints as 1,23. Numbers beyond 64 bits are grouped as well.
TEST(Para, BicimTable) {
    const struct {
        QVariant girdi;
        int basamak;
        bool binlik;
        const char* beklenen;
    } durumlar[] = {
        {V("1234.5"), 2, true, "1.234,50"},
        {V("1234567.891"), 2, true, "1.234.567,89"},
        {V("999.995"), 2, true, "1.000,00"},
        {100, 2, true, "100,00"},
        {1000, 2, true, "1.000,00"},
        {0, 2, true, "0,00"},
        {YOK, 2, true, "0,00"},
        {T("abc"), 2, true, "0,00"},
        {V("-0.004"), 2, true, "0,00"},
        {V("-0.005"), 2, true, "-0,01"},
        {V("-0.004"), 3, true, "-0,004"},
        {V("-1234.5"), 2, true, "-1.234,50"},
        {V("1234.5"), 0, true, "1.235"},
        {123, 0, true, "123"},
        {V("1234.5"), 2, false, "1234,50"},
        {V("0.12345"), 4, true, "0,1235"},
        {T("1.234,5"), 2, true, "1.234,50"},
        {T("1.234"), 2, true, "1,23"},
        {2.675, 2, true, "2,68"},
        {V("1E+3"), 2, true, "1.000,00"},
        {V("-0"), 2, true, "0,00"},
        {V("123456789012345678901234567890.5"), 0, true, "123.456.789.012.345.678.901.234.567.891"},
        {qlonglong(std::numeric_limits<qint64>::min()), 0, true, "-9.223.372.036.854.775.808"},
    };
    for (const auto& c : durumlar)
        EXPECT_EQ(bicim(c.girdi, c.basamak, c.binlik), QString::fromUtf8(c.beklenen))
            << ad(c.girdi);
    EXPECT_EQ(bicim(D("1234.5")), "1.234,50");
    EXPECT_EQ(bicim("1.234,5"), "1.234,50");
}

// The value is a kuruş count, so 123450 prints as 1.234,50. The symbol follows after a space, and
// a currency without one, such as CHF, shows its code instead.
TEST(Para, BicimKTable) {
    const struct {
        QVariant k;
        const char* para;
        bool sembol;
        const char* beklenen;
    } durumlar[] = {
        {123450, "TRY", true, "1.234,50 ₺"},
        {123450, "USD", true, "1.234,50 $"},
        {123450, "EUR", true, "1.234,50 €"},
        {123450, "GBP", true, "1.234,50 £"},
        {123450, "CHF", true, "1.234,50 CHF"},
        {123450, "USD", false, "1.234,50"},
        {-5, "TRY", true, "-0,05 ₺"},
        {YOK, "TRY", true, "0,00 ₺"},
        {100000000, "TRY", true, "1.000.000,00 ₺"},
        {T("42"), "TRY", true, "0,42 ₺"},
    };
    for (const auto& c : durumlar)
        EXPECT_EQ(bicim_k(c.k, QString::fromUtf8(c.para), c.sembol), QString::fromUtf8(c.beklenen))
            << ad(c.k);
    EXPECT_EQ(bicim_k(123450), QStringLiteral("1.234,50 ₺"));
    EXPECT_EQ(bicim_k(qint64(-5), "USD"), "-0,05 $");
    // The kuruş rule of tutar holds here too: a text with a fraction throws and does not print as
    // 0,00.
    EXPECT_THROW(bicim_k(T("4.2")), hata::DegerHatasi);
}

// Quantities are never rounded. Zeros at the end of the fraction go, and all other digits stay,
// even past 28. An exponent is written out, so 1E+3 prints as 1.000. Text is read as in dec, which
// makes "2.500" two and a half and not 2500.
TEST(Para, MiktarBicimTable) {
    const struct {
        QVariant girdi;
        const char* beklenen;
    } durumlar[] = {
        {2, "2"},
        {V("2.5"), "2,5"},
        {V("1.125"), "1,125"},
        {V("8.000"), "8"},
        {T("2.500"), "2,5"},
        {0, "0"},
        {T("0"), "0"},
        {YOK, "0"},
        {T("abc"), "0"},
        {V("1234.5"), "1.234,5"},
        {1234567, "1.234.567"},
        {QVariant::fromValue(Ondalik(false, 1, 3)), "1.000"},
        {V("0.0000001"), "0,0000001"},
        {T("1.234,5"), "1.234,5"},
        {V("-2.5"), "-2,5"},
        {V("-0.5"), "-0,5"},
        {V("-0.000"), "0"},
        {V("1234.56789012345678901234567890123"), "1.234,56789012345678901234567890123"},
        {2.5, "2,5"},
    };
    for (const auto& c : durumlar)
        EXPECT_EQ(miktar_bicim(c.girdi), QString::fromUtf8(c.beklenen)) << ad(c.girdi);
}

TEST(Para, TextsReadBackThroughDecTr) {
    std::mt19937_64 rng(11);
    for (int i = 0; i < 5000; ++i) {
        // The coefficients have up to 15 digits and up to 7 places, so the texts range from bare
        // fractions to several thousands groups.
        Ondalik d(rng() % 2 == 0, Ondalik::Tam(rng() % 1000000000000000ULL), -int(rng() % 8));
        for (int basamak : {0, 2, 4}) {
            Ondalik y = yuvarla(d, basamak);
            // With 0 places the text may hold nothing but thousands dots, such as "1.234", which
            // only dec_tr reads back as 1234. Values are compared without places or zero sign,
            // because the written text drops the minus of a zero.
            ASSERT_EQ(dec_tr(bicim(d, basamak)), y) << bicim(d, basamak).toStdString();
            ASSERT_EQ(dec_tr(bicim(d, basamak, false)), y);
        }
        ASSERT_EQ(dec_tr(miktar_bicim(d)), d) << miktar_bicim(d).toStdString();
        // Shifting by a random count spreads the amounts over all sizes; unshifted, nearly all of
        // them would have 18 or 19 digits.
        qint64 k = qint64(rng()) >> (rng() % 64);
        ASSERT_EQ(kurus(dec_tr(bicim_k(k, "TRY", false))), k);
        ASSERT_EQ(kurus(dec_tr(bicim_k(k))), k);
    }
}

TEST(Para, ScientificTextReadsBackEqual) {
    std::mt19937_64 rng(13);
    for (int i = 0; i < 20000; ++i) {
        Ondalik::Tam k = rng();
        // The product can reach 192 bits, far more than 28 digits, so this also shows that reading
        // never rounds.
        if (rng() % 3 == 0) k = k * rng() * rng();
        if (rng() % 10 == 0) k = 0;
        Ondalik d(rng() % 2 == 0, k, std::int64_t(rng() % 60) - 40);
        // Scientific text uses the dot as its decimal point, so it must be read with dec; dec_tr
        // would turn "1.234" into 1234.
        Ondalik geri = dec(d.metin());
        ASSERT_TRUE(geri.ayni(d)) << d.metin_std() << " -> " << geri.metin_std();
    }
}

// Both sides of the slash are read on their own and then divided, which gives 28 digits for 2/3. A
// bad or empty side, a second slash, a zero divisor or a quotient out of range gives 0 and doesn't
// throw. A percent sign is only dropped, so "70%" is 70 and not 0.7.
TEST(Para, OranCozTable) {
    const struct {
        QVariant girdi;
        const char* beklenen;
    } durumlar[] = {
        {T("7/10"), "0.7"},
        {T("9/10"), "0.9"},
        {T("1/4"), "0.25"},
        {T(" 7 / 10 "), "0.7"},
        {T("7/-10"), "-0.7"},
        {T("7/0"), "0"},
        {T("7/"), "0"},
        {T("7/abc"), "0"},
        {T("/10"), "0"},
        {T("abc/10"), "0"},
        {T("7/10/2"), "0"},
        {T("0"), "0"},
        {T(""), "0"},
        {YOK, "0"},
        {0, "0"},
        {V("0.00"), "0"},
        {T("0,7"), "0.7"},
        {T("0.7"), "0.7"},
        {T("70%"), "70"},
        {T("2/3"), "0.6666666666666666666666666667"},
        {T("1,5/3"), "0.5"},
        {0.7, "0.7"},
        {T("1e999999/1e-999999"), "0"},
    };
    for (const auto& c : durumlar) {
        Ondalik r = oran_coz(c.girdi);
        EXPECT_EQ(r, D(c.beklenen)) << ad(c.girdi) << " -> " << r.metin_std();
    }
    // The loop above compares values only. These two checks add that a zero result is exactly
    // SIFIR, without the places of an input like 0.00.
    EXPECT_TRUE(oran_coz(T("")).ayni(SIFIR));
    EXPECT_TRUE(oran_coz(V("0.00")).ayni(SIFIR));
    EXPECT_EQ(oran_coz("7/10"), D("0.7"));
    EXPECT_EQ(oran_coz(QStringLiteral("1/4")), D("0.25"));
    EXPECT_EQ(oran_coz(D("0.9")), D("0.9"));
}

// The kuruş count is split by 100: 123450 is 1234 lira and 50 kuruş. The sign is not written, a
// zero lira part is still spelled out, and a zero kuruş part is left out. An unknown currency is
// named by its code and has no word for the hundredth, so its text ends in a space.
TEST(Para, YaziylaTable) {
    const struct {
        QVariant k;
        const char* para;
        const char* beklenen;
    } durumlar[] = {
        {0, "TRY", "Yalnız sıfır Türk Lirası"},
        {5, "TRY", "Yalnız sıfır Türk Lirası beş Kuruş"},
        {100, "TRY", "Yalnız bir Türk Lirası"},
        {123450, "TRY", "Yalnız binikiyüzotuzdört Türk Lirası elli Kuruş"},
        {-123450, "TRY", "Yalnız binikiyüzotuzdört Türk Lirası elli Kuruş"},
        {100000, "TRY", "Yalnız bin Türk Lirası"},
        {110000, "TRY", "Yalnız binyüz Türk Lirası"},
        {100000000, "USD", "Yalnız birmilyon ABD Doları"},
        {10100000, "EUR", "Yalnız yüzbirbin Avro"},
        {199, "GBP", "Yalnız bir İngiliz Sterlini doksandokuz Peni"},
        {150, "XYZ", "Yalnız bir XYZ elli "},
        {YOK, "TRY", "Yalnız sıfır Türk Lirası"},
        {12.9, "TRY", "Yalnız sıfır Türk Lirası oniki Kuruş"},
        {T("123450"), "TRY", "Yalnız binikiyüzotuzdört Türk Lirası elli Kuruş"},
        {qlonglong(99999999999999999), "TRY",
         "Yalnız dokuzyüzdoksandokuztrilyondokuzyüzdoksandokuzmilyardokuzyüzdoksandokuzmilyon"
         "dokuzyüzdoksandokuzbindokuzyüzdoksandokuz Türk Lirası doksandokuz Kuruş"},
    };
    for (const auto& c : durumlar)
        EXPECT_EQ(yaziyla(c.k, QString::fromUtf8(c.para)), QString::fromUtf8(c.beklenen))
            << ad(c.k);
    EXPECT_EQ(yaziyla(123450), QStringLiteral("Yalnız binikiyüzotuzdört Türk Lirası elli Kuruş"));
    EXPECT_EQ(yaziyla(qint64(199), "GBP"),
              QStringLiteral("Yalnız bir İngiliz Sterlini doksandokuz Peni"));

    // This is 10^15 lira, one more than the largest number that can be put into words; the last
    // table row is the largest count that still works.
    EXPECT_THROW(yaziyla(qlonglong(100000000000000000)), AralikHatasi);
    EXPECT_THROW(yaziyla(qlonglong(-100000000000000000)), AralikHatasi);
    // The magnitude of this value has no qint64, so the range must be checked without negating it
    // first.
    EXPECT_THROW(yaziyla(std::numeric_limits<qint64>::min()), AralikHatasi);
    EXPECT_THROW(yaziyla(std::numeric_limits<quint64>::max()), AralikHatasi);
    EXPECT_THROW(yaziyla(T("1e30")), hata::DegerHatasi);
}

// The number is spelled in groups of three digits, each followed by its scale word. "bir" is left
// out before "yüz", and before "bin" if the group is exactly one, so 1000 is "bin" but 101000 is
// "yüzbirbin". It stays before the larger scales, as in "birmilyon". A negative number gives an
// empty text.
TEST(Para, SayiYaziTable) {
    const struct {
        qint64 n;
        const char* beklenen;
    } durumlar[] = {
        {0, "sıfır"},
        {10, "on"},
        {11, "onbir"},
        {100, "yüz"},
        {101, "yüzbir"},
        {105, "yüzbeş"},
        {110, "yüzon"},
        {200, "ikiyüz"},
        {1000, "bin"},
        {1001, "binbir"},
        {1234, "binikiyüzotuzdört"},
        {2000, "ikibin"},
        {11000, "onbirbin"},
        {100000, "yüzbin"},
        {101000, "yüzbirbin"},
        {1000000, "birmilyon"},
        {1000001, "birmilyonbir"},
        {1001000, "birmilyonbin"},
        {1000000000, "birmilyar"},
        {1000000000000, "birtrilyon"},
        {999999999999999,
         "dokuzyüzdoksandokuztrilyondokuzyüzdoksandokuzmilyardokuzyüzdoksandokuzmilyondokuzyüz"
         "doksandokuzbindokuzyüzdoksandokuz"},
        {-5, ""},
    };
    for (const auto& c : durumlar) EXPECT_EQ(sayi_yazi(c.n), QString::fromUtf8(c.beklenen)) << c.n;
    EXPECT_THROW(sayi_yazi(1000000000000000), AralikHatasi);
    EXPECT_THROW(sayi_yazi(std::numeric_limits<qint64>::max()), AralikHatasi);

    // An empty group has to stay silent inside a longer number, as in 1000001; "sıfır" is used
    // only when the whole number is zero.
    EXPECT_EQ(_uc_hane(0), "");
    EXPECT_EQ(_uc_hane(105), QStringLiteral("yüzbeş"));
    EXPECT_EQ(_uc_hane(110), QStringLiteral("yüzon"));
    EXPECT_EQ(_uc_hane(999), QStringLiteral("dokuzyüzdoksandokuz"));
}

TEST(Para, Constants) {
    EXPECT_TRUE(SIFIR.ayni(D("0")));
    EXPECT_TRUE(YUZ.ayni(D("100")));
    EXPECT_EQ(PARA_BIRIMLERI, (QStringList{"TRY", "USD", "EUR", "GBP"}));
    EXPECT_EQ(SEMBOL.value("TRY"), QString(QChar(0x20BA)));
    EXPECT_EQ(SEMBOL.value("EUR"), QString(QChar(0x20AC)));
    EXPECT_EQ(SEMBOL.value("GBP"), QString(QChar(0x00A3)));
    EXPECT_EQ(SEMBOL.value("USD"), "$");
    // Each listed currency needs an entry in both maps, so a new code has to be added in three
    // places.
    for (const QString& p : PARA_BIRIMLERI) {
        EXPECT_TRUE(SEMBOL.contains(p));
        EXPECT_TRUE(ALT_BIRIM.contains(p));
    }
}

TEST(Para, PureAcrossThreads) {
    const QString tablo[] = {"1.234,56", "8.000", "12,5", "-0,005", "7/10"};
    std::vector<qint64> bekl;
    // The expected values are worked out on one thread before the others start, and bekl is only
    // read after that.
    for (const QString& s : tablo) bekl.push_back(kurus(dec_tr(s)));
    std::atomic<int> hata{0};
    std::vector<QThread*> iplikler;
    for (int t = 0; t < 4; ++t) {
        // The lambda holds references to locals of this test, so each thread must have ended
        // before the test returns.
        iplikler.push_back(QThread::create([&] {
            for (int i = 0; i < 2000; ++i)
                for (std::size_t j = 0; j < bekl.size(); ++j)
                    if (kurus(dec_tr(tablo[j])) != bekl[j] ||
                        bicim_k(bekl[j]) != bicim_k(bekl[j], "TRY"))
                        ++hata;
        }));
        iplikler.back()->start();
    }
    for (QThread* t : iplikler) {
        // A QThread must not be deleted while it runs, so the wait comes first. It also means that
        // the counter is final when it is checked below.
        t->wait();
        delete t;
    }
    EXPECT_EQ(hata, 0);
}

}  // namespace
