// The 64-bit shortcuts of sums, kuruş and Turkish text give what the exact path gives.
#include <gtest/gtest.h>

#include <random>

#include "cekirdek/ondalik.h"
#include "cekirdek/para.h"

namespace {

using Tam = Ondalik::Tam;

Tam on(int n) {
    Tam t = 1;
    for (int i = 0; i < n; ++i) t *= 10;
    return t;
}

// a + b worked out on whole numbers: the coefficients aligned on the smaller exponent.
Ondalik beklenen_toplam(const Ondalik& a, const Ondalik& b) {
    const std::int64_t us = std::min(a.us(), b.us());
    const Tam x = a.katsayi() * on(int(a.us() - us)), y = b.katsayi() * on(int(b.us() - us));
    const Tam sx = a.negatif() ? Tam(-x) : x, sy = b.negatif() ? Tam(-y) : y;
    const Tam t = sx + sy;
    if (t == 0) return Ondalik(a.negatif() && b.negatif() && x == 0 && y == 0, 0, us);
    return Ondalik(t < 0, t < 0 ? Tam(-t) : t, us);
}

TEST(OndalikHizli, SumsMatchTheWholeNumberSum) {
    std::mt19937_64 g(42);
    for (int i = 0; i < 200000; ++i) {
        const int bit_a = int(g() % 64) + 1, bit_b = int(g() % 64) + 1;
        const std::uint64_t ka = g() >> (64 - bit_a), kb = g() >> (64 - bit_b);
        const Ondalik a(bool(g() & 1), ka, -std::int64_t(g() % 12));
        const Ondalik b(bool(g() & 1), kb, -std::int64_t(g() % 12));
        const Ondalik r = a + b;
        Ondalik t = a;
        t += b;
        ASSERT_TRUE(t.ayni(r)) << a.metin_std() << " + " << b.metin_std();
        // Within 28 digits the sum is exact.
        if (r.hane() < 28) {
            ASSERT_TRUE(r.ayni(beklenen_toplam(a, b)) ||
                        (r.sifir() && beklenen_toplam(a, b).sifir()))
                << a.metin_std() << " + " << b.metin_std() << " = " << r.metin_std();
        }
    }
    // Beyond 28 digits the sum is rounded half even, as before.
    const Ondalik buyuk(false, 9'999'999'999'999'999'999ULL, 9);
    const Ondalik r = buyuk + Ondalik(false, 5, -19);
    EXPECT_EQ(r.hane(), 28);
    EXPECT_EQ(r.metin_std(), "9999999999999999999000000000");
    EXPECT_EQ((Ondalik(1) + Ondalik(-1)).negatif(), false);
    EXPECT_TRUE((Ondalik(false, 0, 0) + Ondalik(true, 0, -2)).ayni(Ondalik(false, 0, -2)));
}

TEST(OndalikHizli, KurusMatchesRoundingTheHundredfold) {
    std::mt19937_64 g(7);
    for (int i = 0; i < 100000; ++i) {
        const int us = -int(g() % 19);
        const std::uint64_t k = g() >> (g() % 64);
        const Ondalik d(bool(g() & 1), k, us);
        if (!d.sifir() && d.ayarli_us() > 17) continue;
        const auto beklenen = (d * Ondalik(100)).yuvarla(0).tamsayi();
        if (beklenen) {
            ASSERT_EQ(para::kurus(d), *beklenen) << d.metin_std();
        } else {
            ASSERT_THROW(para::kurus(d), AralikHatasi) << d.metin_std();
        }
    }
    EXPECT_EQ(para::kurus(Ondalik(false, 5, -3)), 1);  // 0.005 half up
    EXPECT_EQ(para::kurus(Ondalik(true, 5, -3)), -1);  // away from zero
    EXPECT_EQ(para::kurus(Ondalik(false, 4999, -5)), 5);
    EXPECT_EQ(para::kurus(Ondalik(true, 0, -4)), 0);
}

TEST(OndalikHizli, TurkishTextOfAmountsAtTheirPlaces) {
    const std::pair<qint64, const char*> durumlar[] = {
        {0, "0,00"},
        {5, "0,05"},
        {-7, "-0,07"},
        {99, "0,99"},
        {100, "1,00"},
        {123456, "1.234,56"},
        {-150, "-1,50"},
        {100000000, "1.000.000,00"},
        {99999999999, "999.999.999,99"},
        {std::numeric_limits<qint64>::max(), "92.233.720.368.547.758,07"},
    };
    for (const auto& [k, metin] : durumlar)
        EXPECT_EQ(para::bicim(para::tutar(k)), QString::fromUtf8(metin));
    EXPECT_EQ(para::bicim(Ondalik(true, 0, -2)), "0,00");  // no sign on a negative zero
    EXPECT_EQ(para::bicim(Ondalik(false, 1234567, 0), 0), "1.234.567");
    EXPECT_EQ(para::bicim(Ondalik(false, 1234567, 0), 0, false), "1234567");
    EXPECT_EQ(para::bicim(Ondalik(false, 5, -4), 4), "0,0005");
    EXPECT_EQ(para::bicim(Ondalik(false, 5, -4), 2), "0,00");  // rounded the exact way
}

// Typed text read in one pass gives what the general reading gives: a leading no-break
// space (trimmed like any space) sends the same text down the general path.
TEST(OndalikHizli, TypedTextMatchesTheGeneralReading) {
    const QString harfler = QStringLiteral("0123456789000..,,--+  TL\u20BA%\te");
    const Ondalik yok(false, 777, -5);
    std::mt19937_64 g(11);
    for (int i = 0; i < 200000; ++i) {
        QString s;
        for (int n = int(g() % 14); n > 0; --n) s += harfler[int(g() % harfler.size())];
        const Ondalik hizli = para::dec_tr(s, yok);
        const Ondalik genel = para::dec_tr(QChar(0x00A0) + s, yok);
        ASSERT_TRUE(hizli.ayni(genel)) << s.toStdString();
    }
    EXPECT_TRUE(para::dec_tr("1.234.567").ayni(Ondalik(1234567)));
    EXPECT_TRUE(para::dec_tr("-1.234,5 TL").ayni(Ondalik(true, 12345, -1)));
    // "TL" counts only at an end.
    EXPECT_TRUE(para::dec_tr("TTLL5", yok).ayni(yok));
    EXPECT_TRUE(para::dec_tr("1.23").ayni(Ondalik(false, 123, -2)));
}

}  // namespace
