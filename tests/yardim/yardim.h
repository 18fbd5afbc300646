#pragma once
// Shared test helpers: a private temporary folder per test.
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace yardim {

// Temporary folder removed at the end of the test (kept when TR_TEST_SAKLA is set).
class GeciciKlasor {
public:
    GeciciKlasor();
    QString yol(const QString& ad = {}) const;
    bool gecerli() const { return dir_.isValid(); }

private:
    QTemporaryDir dir_;
};

// Runs `komut` with `argumanlar`, returns its standard output (empty on failure).
QString calistir(const QString& komut, const QStringList& argumanlar, int* cikis_kodu = nullptr);

}  // namespace yardim
