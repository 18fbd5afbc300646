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

}  // namespace yardim

// Wait until the condition holds (events processed meanwhile, at most BEKLEME_MS), then check
// it with GoogleTest, so a timeout fails the test with the values seen.
#define BEKLE_EQ(a, b)                                                         \
    do {                                                                       \
        QTest::qWaitFor([&] { return (a) == (b); }, yardim::BEKLEME_MS);        \
        EXPECT_EQ(a, b);                                                       \
    } while (false)
#define BEKLE_TRUE(x)                                                          \
    do {                                                                       \
        QTest::qWaitFor([&] { return bool(x); }, yardim::BEKLEME_MS);           \
        EXPECT_TRUE(x);                                                        \
    } while (false)
#define ASSERT_BEKLE_EQ(a, b)                                                  \
    do {                                                                       \
        QTest::qWaitFor([&] { return (a) == (b); }, yardim::BEKLEME_MS);        \
        ASSERT_EQ(a, b);                                                       \
    } while (false)
#define ASSERT_BEKLE_TRUE(x)                                                   \
    do {                                                                       \
        QTest::qWaitFor([&] { return bool(x); }, yardim::BEKLEME_MS);           \
        ASSERT_TRUE(x);                                                        \
    } while (false)
