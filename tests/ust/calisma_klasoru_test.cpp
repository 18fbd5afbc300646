// The runtime folder set up quietly when XDG_RUNTIME_DIR is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "baslat.h"
#include "baslat_ic.h"
#include "yardim/yardim.h"

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
TEST(CalismaKlasoru, MissingRuntimeFolderIsMadeOwnerOnlyAndQtTakesItQuietly) {
    yardim::GeciciKlasor tmp;
    const QByteArray eski_tmp = qgetenv("TMPDIR"), eski = qgetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", tmp.yol().toUtf8());
    qunsetenv("XDG_RUNTIME_DIR");
    // Twice: the second start finds the folder made by the first.
    for (int i = 0; i < 2; ++i) {
        baslat::_calisma_klasoru();
        const QString yol = qEnvironmentVariable("XDG_RUNTIME_DIR");
        EXPECT_EQ(yol, tmp.yol("runtime-") + QString::number(::getuid()));
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(yol).constData(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(st.st_uid, ::getuid());
        EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), yol);
    }
    // A folder of that name open to others is closed before use.
    const QString yol = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ::chmod(QFile::encodeName(yol).constData(), 0755);
    qunsetenv("XDG_RUNTIME_DIR");
    baslat::_calisma_klasoru();
    EXPECT_EQ(int(QFileInfo(yol).permissions() & (QFile::ReadGroup | QFile::ReadOther)), 0);
    // A set variable is left alone.
    qputenv("XDG_RUNTIME_DIR", "/run/user/elle");
    baslat::_calisma_klasoru();
    EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), "/run/user/elle");
    qputenv("TMPDIR", eski_tmp);
    if (eski.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", eski);
}
#endif
