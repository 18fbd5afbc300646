/*
 * Exercises the checks for tax numbers, identity numbers, IBANs and e-mail addresses, along with
 * the helpers that reduce input to digits, name a number's kind and space out an IBAN. The yes/no
 * checks walk a table of Durum rows, pass each input on as a QVariant and compare the answer, with
 * goster describing a row that fails. The tables fix leniency as well as refusal: number checks
 * look past letters and punctuation, while the IBAN check looks past whitespace only.
 */
#include "cekirdek/kontrol.h"

#include <gtest/gtest.h>

#include <QString>
#include <QVariant>

using namespace kontrol;

namespace {

// The input is a QVariant so that one table can mix text, integers and an absent value.
struct Durum {
    QVariant girdi;
    bool beklenen;
};

// Quotes make empty or blank text visible in a failure message, and an invalid QVariant prints
// differently from an empty string.
QString goster(const QVariant& v) {
    return v.isValid() ? QStringLiteral("'%1'").arg(v.toString()) : QStringLiteral("<yok>");
}

}  // namespace

TEST(Kontrol, RakamKeepsOnlyDigitsOfAnyInput) {
    EXPECT_EQ(rakam(QVariant()), "");
    EXPECT_EQ(rakam(QString()), "");
    // A numeric zero counts as no number at all, so it yields empty text rather than "0".
    EXPECT_EQ(rakam(0), "");
    EXPECT_EQ(rakam(0.0), "");
    EXPECT_EQ(rakam("abc-./"), "");
    EXPECT_EQ(rakam("0212 555-12-34"), "02125551234");
    EXPECT_EQ(rakam(1234567890LL), "1234567890");
    // Any Unicode decimal digit counts and is written 0–9.
    EXPECT_EQ(rakam(QString::fromUtf8("1\u0662x3")), "123");
}

TEST(Kontrol, VknCheckDigit) {
    const Durum durumlar[] = {
        {"1234567890", true},    {"123 456 78 90", true},
        {"12a345b6789c0", true}, {1234567890LL, true},
        {"1234567891", false},   {"123456789", false},
        {"12345678901", false},  {"0000000001", true},
        {"0000000000", false},   {"", false},
        {QVariant(), false},
    };
    // EXPECT lets the loop carry on after a mismatch, so one run reports every failing row.
    for (const auto& d : durumlar)
        EXPECT_EQ(vkn_gecerli(d.girdi), d.beklenen) << goster(d.girdi).toStdString();

    // Every ten-digit completion of a nine-digit base has exactly one valid check digit.
    for (const char* taban : {"123456789", "987654321", "000000001", "555555555", "909090909"}) {
        int gecerli = 0;
        for (int c = 0; c <= 9; ++c)
            gecerli += vkn_gecerli(QString::fromLatin1(taban) + QString::number(c)) ? 1 : 0;
        EXPECT_EQ(gecerli, 1) << taban;
    }
}

// In 12345678950 the odd places sum to A = 25 and the even ones to B = 20. 7 * 25 - 20 = 155 gives
// the tenth digit 5, and the first ten digits sum to 50, giving the eleventh digit 0.
TEST(Kontrol, TcknCheckDigits) {
    const Durum durumlar[] =
        {
            {"12345678950", true},
            {"123 456 789 50", true},
            {12345678950LL, true},
            {"12345678951", false},
            {"12345678940", false},
            {"01234567890", false},  // leading zero
            {"02345678950", false},
            {"19090909018", true},  // 7A - B is negative here (7 - 36): remainder 1
            {"10000000078", true},
            {"11111111111", false},  // final-consumer number fails the second check
            {"1234567895", false},
            {"123456789501", false},
            {QVariant(), false},
        };
    for (const auto& d : durumlar)
        EXPECT_EQ(tckn_gecerli(d.girdi), d.beklenen) << goster(d.girdi).toStdString();
}

// The digit count picks the check. Eleven ones pass here although tckn_gecerli refuses them.
TEST(Kontrol, VergiNoByDigitCountAndFinalConsumer) {
    const Durum durumlar[] = {
        {"11111111111", true},   {"111 111 111 11", true},
        {"1234567890", true},    {"1234567891", false},
        {"12345678950", true},   {"12345678951", false},
        {"123456789012", false},  // 12 digits, although the first 10 or 11 would pass
        {"123456789500", false}, {"", false},
        {QVariant(), false},     {0, false},
    };
    for (const auto& d : durumlar)
        EXPECT_EQ(vergi_no_gecerli(d.girdi), d.beklenen) << goster(d.girdi).toStdString();
}

// Only the count of digits matters: 1234567891 has a wrong check digit and is still named VKN.
TEST(Kontrol, VergiNoTuruNamesKindWithoutChecking) {
    EXPECT_EQ(vergi_no_turu("1234567891"), "VKN");
    EXPECT_EQ(vergi_no_turu("123-456-7891"), "VKN");
    EXPECT_EQ(vergi_no_turu("11111111111"), "TCKN");
    EXPECT_EQ(vergi_no_turu("00000000000"), "TCKN");
    EXPECT_EQ(vergi_no_turu("123456789"), "");
    EXPECT_EQ(vergi_no_turu("123456789012"), "");
    EXPECT_EQ(vergi_no_turu(QVariant()), "");
    EXPECT_EQ(vergi_no_turu(""), "");
}

// For TR47 and 22 zeros, moving TR47 to the end and writing T as 29 and R as 27 leaves 292747,
// which is 1 modulo 97. TR48 leaves 2 and fails.
TEST(Kontrol, IbanMod97AndTurkishShape) {
    const QChar nbsp(0x00A0);
    const Durum durumlar[] = {
        {"TR470000000000000000000000", true},
        {"tr470000000000000000000000", true},
        {"TR47 0000 0000 0000 0000 0000 00", true},
        {QString("TR47 0000 0000 0000 0000 0000 00").replace(QChar(u' '), nbsp), true},
        {" TR47\t0000 0000\n0000 0000 0000 00 ", true},
        {"TR330006100519786457841326", true},  // a real-shaped bank IBAN
        {"TR330006100519786457841327", false},
        {"TR480000000000000000000000", false},
        {"TR47-0000-0000-0000-0000-0000-00", false},
        {"TR47.0000.0000.0000.0000.0000.00", false},
        {"DE89370400440532013000", false},       // valid German IBAN
        {"GB82WEST12345698765432", false},       // valid British IBAN
        {"TR47000000000000000000000", false},    // 25 characters
        {"TR4700000000000000000000000", false},  // 27 characters
        {"TR47000000000000000000000A", false},
        {"", false},
        {QVariant(), false},
    };
    for (const auto& d : durumlar)
        EXPECT_EQ(iban_gecerli(d.girdi), d.beklenen) << goster(d.girdi).toStdString();

    // A single changed digit or swapped neighbours are always caught.
    const QString iyi = "TR330006100519786457841326";
    // Starts after the country code and check digits. One changed digit shifts the number by at
    // most 9 times a power of ten, which the prime 97 never divides.
    for (int i = 4; i < iyi.size(); ++i) {
        QString bozuk = iyi;
        // The modulo wraps 9 to 0, so the replacement is still a digit and always differs.
        bozuk[i] = QChar('0' + (iyi[i].digitValue() + 1) % 10);
        EXPECT_FALSE(iban_gecerli(bozuk)) << i;
        // Swapping equal neighbours would leave the valid IBAN unchanged, so those pairs are
        // skipped.
        if (i + 1 < iyi.size() && iyi[i] != iyi[i + 1]) {
            QString takas = iyi;
            std::swap(takas[i], takas[i + 1]);
            EXPECT_FALSE(iban_gecerli(takas)) << i;
        }
    }
}

TEST(Kontrol, IbanBicimGroupsByFour) {
    EXPECT_EQ(iban_bicim("tr47 0000 0000 0000 0000 0000 00"), "TR47 0000 0000 0000 0000 0000 00");
    EXPECT_EQ(iban_bicim("TR470000000000000000000000"), "TR47 0000 0000 0000 0000 0000 00");
    EXPECT_EQ(iban_bicim(QVariant()), "");
    EXPECT_EQ(iban_bicim(""), "");
    EXPECT_EQ(iban_bicim("abcde"), "ABCD E");
    // A full last group gets no trailing space.
    EXPECT_EQ(iban_bicim("abcd"), "ABCD");
    // Other characters are not removed, and upper-casing is not Turkish-specific.
    EXPECT_EQ(iban_bicim("tr47-0000"), "TR47 -000 0");
    // Turkish rules would turn the dotted i into İ; here both it and the dotless ı become a plain
    // I.
    EXPECT_EQ(iban_bicim(QString::fromUtf8("i\u0131")), "II");
}

// Only the outline is checked: one @ with text before it, no inner whitespace, and a dot in the
// domain with something on both sides. Doubled or leading dots elsewhere are accepted.
TEST(Kontrol, EpostaShape) {
    const Durum durumlar[] = {
        {"ali@ornek.com", true},
        {"  ali@ornek.com\t", true},
        {"a@b.c", true},
        {QString::fromUtf8("şükrü@örnek.com.tr"), true},
        {"ali..veli@ornek..com", true},
        {".ali@ornek.com", true},
        {"ali@ornek.com.", true},  // an earlier dot already qualifies
        {"ali veli@ornek.com", false},
        {"ali@ornek .com", false},
        {"ali@@ornek.com", false},
        {"ali@veli@ornek.com", false},
        {"ali@ornekcom", false},
        {"ali@.com", false},
        {"ali@ornek.", false},
        {"@ornek.com", false},
        {"ali@", false},
        {"", false},
        {"   ", false},
        {QVariant(), false},
    };
    for (const auto& d : durumlar)
        EXPECT_EQ(eposta_gecerli(d.girdi), d.beklenen) << goster(d.girdi).toStdString();
}
