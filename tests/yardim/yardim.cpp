/*
 * Implements the temporary folder, the runner for external programs and the check for required
 * tools.
 */
#include "yardim/yardim.h"

#include <QProcess>
#include <cstdio>

namespace yardim {

GeciciKlasor::GeciciKlasor() : dir_(QDir::tempPath() + "/tr_test_XXXXXX") {
    // TR_TEST_SAKLA=1 keeps the folder for a look at what a test wrote.
    if (qEnvironmentVariableIsSet("TR_TEST_SAKLA")) {
        dir_.setAutoRemove(false);
        fprintf(stderr, "test klasoru: %s\n", qPrintable(dir_.path()));
    }
}

// Only builds the path; nothing is created at it.
QString GeciciKlasor::yol(const QString& ad) const {
    return ad.isEmpty() ? dir_.path() : dir_.path() + "/" + ad;
}

QString calistir(const QString& komut, const QStringList& argumanlar, int* cikis_kodu) {
    QProcess p;
    p.start(komut, argumanlar);
    // False both when the program could not start and when it ran past 60 s; either way the exit
    // code is -1.
    if (!p.waitForFinished(60000)) {
        if (cikis_kodu) *cikis_kodu = -1;
        return {};
    }
    if (cikis_kodu) *cikis_kodu = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool arac_var(bool var, const char* ad) {
    // ADD_FAILURE records the failure without returning, so the caller still gets `var` and can
    // skip.
    if (!var && qEnvironmentVariableIsSet("TR_ARAC_ZORUNLU"))
        ADD_FAILURE() << ad << " is not installed (./paketler.sh installs it)";
    return var;
}

}  // namespace yardim
