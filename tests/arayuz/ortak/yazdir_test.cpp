// Printing a PDF where the platform has no print verb: the system's `lp` when it is on
// PATH, started without a shell, else the file is opened.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "arayuz/ortak/temel.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

namespace {

class YazdirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        yardim::uygulama();
        eski_path = qgetenv("PATH");
        bin = tmp.yol("bin");
        QDir().mkpath(bin);
        kayit = tmp.yol("lp_kayit.txt");
        qputenv("LP_KAYIT", kayit.toUtf8());
        qputenv("PATH", bin.toUtf8());
        // A name a shell would act on.
        belge = tmp.yol("a b; $(touch isaret) `id`.pdf");
        QFile f(belge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n");
    }
    void TearDown() override {
        qputenv("PATH", eski_path);
        qunsetenv("LP_KAYIT");
        qunsetenv("LP_CIKIS");
    }

    // A stand-in `lp` that records its arguments one per line and exits with LP_CIKIS.
    void sahte_lp() {
        const QString yol = bin + QStringLiteral("/lp");
        QFile f(yol);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "#!/bin/sh\n"
            "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$LP_KAYIT\"; done\n"
            "exit ${LP_CIKIS:-0}\n");
        f.close();
        QFile::setPermissions(
            yol, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    QStringList argumanlar() const {
        QFile f(kayit);
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar kanca;
    QByteArray eski_path;
    QString bin, kayit, belge;
};

}  // namespace

TEST_F(YazdirTest, LpGetsTheFileAsOneArgumentWithoutAShell) {
#ifdef Q_OS_WIN
    GTEST_SKIP() << "Windows prints through the shell's verb";
#endif
    sahte_lp();
    EXPECT_TRUE(ortak::lp_yazdir(belge));
    EXPECT_EQ(argumanlar(), QStringList{QFileInfo(belge).absoluteFilePath()});
    EXPECT_FALSE(QFileInfo::exists(tmp.yol("isaret")));
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("isaret")));

    // A relative name starting with a dash reaches lp as an absolute path.
    const QString eski = QDir::currentPath();
    QDir::setCurrent(tmp.yol());
    QFile::copy(belge, tmp.yol("-d.pdf"));
    QFile::remove(kayit);
    EXPECT_TRUE(ortak::lp_yazdir(QStringLiteral("-d.pdf")));
    QDir::setCurrent(eski);
    EXPECT_EQ(argumanlar(), QStringList{QFileInfo(tmp.yol("-d.pdf")).absoluteFilePath()});

    // Through the print hook nothing is opened.
    ortak::kancalar().kabuk_yazdir = ortak::lp_yazdir;
    ortak::yazdir_pdf(nullptr, belge);
    EXPECT_TRUE(kanca.acilanlar.isEmpty());
}

TEST_F(YazdirTest, RefusedOrMissingLpOpensTheFile) {
    ortak::kancalar().kabuk_yazdir = ortak::lp_yazdir;
    // No lp on PATH.
    EXPECT_FALSE(ortak::lp_yazdir(belge));
    ortak::yazdir_pdf(nullptr, belge);
    ASSERT_EQ(kanca.acilanlar.size(), 1);
    EXPECT_EQ(kanca.acilanlar[0], QUrl::fromLocalFile(belge));

    // lp that refuses (no printer set up).
    sahte_lp();
    qputenv("LP_CIKIS", "1");
    EXPECT_FALSE(ortak::lp_yazdir(belge));
    ortak::yazdir_pdf(nullptr, belge);
    EXPECT_EQ(kanca.acilanlar.size(), 2);
    EXPECT_EQ(argumanlar().size(), 2);
}
