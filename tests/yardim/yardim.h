#pragma once
// Shared test helpers: a private temporary folder per test.
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace yardim {

// Ceiling of a wait for something that follows a debounce, a timer or a worker's answer:
// generous, since a busy machine only makes the wait longer, never the answer different.
constexpr int BEKLEME_MS = 15000;


// Temporary folder removed at the end of the test (kept when TR_TEST_SAKLA is set).
class GeciciKlasor {
public:
    GeciciKlasor();
    QString yol(const QString& ad = {}) const;
    bool gecerli() const { return dir_.isValid(); }

private:
    QTemporaryDir dir_;
};

// Delivers what other threads already posted to this one (a worker's answer is queued before
// its counter drops), so a check that nothing more happens needs no fixed wait.
inline void gelenleri_isle() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Runs `komut` with `argumanlar`, returns its standard output (empty on failure).
QString calistir(const QString& komut, const QStringList& argumanlar, int* cikis_kodu = nullptr);

// Whether the tool `ad` a test needs is there (`var`). Where every tool must be (TR_ARAC_ZORUNLU
// set, as ./test.sh sets it), a missing one fails the current test; elsewhere its caller skips.
bool arac_var(bool var, const char* ad);

}  // namespace yardim

// Skips the test without the tool `ad` (fails it under ./test.sh).
#define ARAC_GEREKLI(var, ad)                                                      \
    do {                                                                           \
        if (!yardim::arac_var(var, ad)) GTEST_SKIP() << ad << " is not installed"; \
    } while (false)

// Wait until the condition holds (events processed meanwhile, at most BEKLEME_MS); a wait
// that ran out fails the test with GoogleTest's check of the condition and the values seen.
#define BEKLE_EQ(a, b)                                                          \
    do {                                                                        \
        if (!QTest::qWaitFor([&] { return (a) == (b); }, yardim::BEKLEME_MS)) { \
            EXPECT_EQ(a, b) << "not so within " << yardim::BEKLEME_MS << " ms"; \
        }                                                                       \
    } while (false)
#define BEKLE_TRUE(x)                                                          \
    do {                                                                       \
        if (!QTest::qWaitFor([&] { return bool(x); }, yardim::BEKLEME_MS)) {   \
            EXPECT_TRUE(x) << "not so within " << yardim::BEKLEME_MS << " ms"; \
        }                                                                      \
    } while (false)
#define ASSERT_BEKLE_EQ(a, b)                                                   \
    do {                                                                        \
        if (!QTest::qWaitFor([&] { return (a) == (b); }, yardim::BEKLEME_MS)) { \
            ASSERT_EQ(a, b) << "not so within " << yardim::BEKLEME_MS << " ms"; \
        }                                                                       \
    } while (false)
#define ASSERT_BEKLE_TRUE(x)                                                   \
    do {                                                                       \
        if (!QTest::qWaitFor([&] { return bool(x); }, yardim::BEKLEME_MS)) {   \
            ASSERT_TRUE(x) << "not so within " << yardim::BEKLEME_MS << " ms"; \
        }                                                                      \
    } while (false)
