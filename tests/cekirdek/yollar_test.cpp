/*
 * GoogleTest cases for how the yollar functions choose the program, resource, settings and default
 * data folders. The expected order is an override variable first, then a fallback built from the
 * executable's folder, APPDATA or HOME, with an empty variable treated like an unset one.
 * Environment variables and the working directory belong to the whole process, so the tests change
 * them for a limited stretch and put them back. Scope guards do this for the variables, and
 * temporary folders stand in for the user's own.
 */
#include "cekirdek/yollar.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

#include "cekirdek/hata.h"
#include "yardim/yardim.h"

namespace {

// Sets (or with no value, unsets) an environment variable for one scope and
// restores the old state afterwards.
class OrtamDegiskeni {
  public:
    // A null or empty QString still counts as a value here and sets the variable to an empty
    // string; only std::nullopt removes it. The tests rely on this to tell the two cases apart.
    OrtamDegiskeni(const char* ad, std::optional<QString> deger) : ad_(ad) {
        // The old value must be read before it is overwritten. The separate check is needed
        // because qgetenv returns an empty array for both an unset and an empty variable.
        if (qEnvironmentVariableIsSet(ad)) eski_ = qgetenv(ad);
        if (deger)
            qputenv(ad, deger->toUtf8());
        else
            qunsetenv(ad);
    }
    // Also runs when a failed ASSERT returns early from the test, so later tests see the old
    // environment.
    ~OrtamDegiskeni() {
        if (eski_)
            qputenv(ad_, *eski_);
        else
            qunsetenv(ad_);
    }
    // A copy would restore the same variable a second time, possibly over a newer value.
    OrtamDegiskeni(const OrtamDegiskeni&) = delete;
    OrtamDegiskeni& operator=(const OrtamDegiskeni&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the guard; the tests pass string
    // literals.
    const char* ad_;
    // No value means the variable was unset on entry, so the destructor unsets it again.
    std::optional<QByteArray> eski_;
};

}  // namespace

TEST(Yollar, ProgramKlasoruIsTheExecutablesFolder) {
    const QString beklenen = QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath();
    // The first checks must run without an application object; the block below repeats the lookup
    // with one alive, and both must agree.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(yollar::program_klasoru(), beklenen);
    EXPECT_TRUE(QFileInfo(yollar::program_klasoru()).isAbsolute());
    {
        // QCoreApplication keeps a reference to argc and uses argv, so both are declared before it
        // and outlive it.
        int argc = 1;
        char ad[] = "yollar_test";
        char* argv[] = {ad, nullptr};
        QCoreApplication uygulama(argc, argv);
        EXPECT_EQ(yollar::program_klasoru(), beklenen);
    }
    // The answer does not depend on the working directory.
    yardim::GeciciKlasor gecici;
    const QString eski = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(gecici.yol()));
    EXPECT_EQ(yollar::program_klasoru(), beklenen);
    QDir::setCurrent(eski);
}

TEST(Yollar, KaynakBesideTheProgram) {
    OrtamDegiskeni tr("TR_KAYNAK", std::nullopt);
    const QString p = yollar::program_klasoru();
    EXPECT_EQ(yollar::kaynak(), p + "/kaynak");
    EXPECT_EQ(yollar::kaynak("fontlar", "DejaVuSans.ttf"), p + "/kaynak/fontlar/DejaVuSans.ttf");
    EXPECT_EQ(yollar::kaynak({"simge", "logo_tam.png"}), p + "/kaynak/simge/logo_tam.png");
    EXPECT_EQ(yollar::kaynak("yok", "boyle", "bir", "dosya.png"),
              p + "/kaynak/yok/boyle/bir/dosya.png");
}

TEST(Yollar, KaynakOverrideAndTheBuildsOwnFolder) {
    {
        OrtamDegiskeni tr("TR_KAYNAK", QString("/bir/yer/kaynak"));
        EXPECT_EQ(yollar::kaynak(), "/bir/yer/kaynak");
        EXPECT_EQ(yollar::kaynak("fontlar", "DejaVuSans.ttf"),
                  "/bir/yer/kaynak/fontlar/DejaVuSans.ttf");
    }
    {
        OrtamDegiskeni tr("TR_KAYNAK", QString());
        EXPECT_EQ(yollar::kaynak(), yollar::program_klasoru() + "/kaynak");
    }
    // Test executables sit in the build folder, beside the resource folder, like the program.
    const QString yapi_kaynak = yollar::program_klasoru() + "/kaynak";
    EXPECT_TRUE(QFileInfo(yapi_kaynak + "/fontlar/DejaVuSans.ttf").isFile())
        << yapi_kaynak.toStdString();
    EXPECT_TRUE(QFileInfo(yapi_kaynak + "/fontlar/DejaVuSans-Bold.ttf").isFile());
    // Both guards have ended, so this sees the value the test run was started with. If that is a
    // non-empty override, it must lead to a real font file.
    if (!qEnvironmentVariableIsEmpty("TR_KAYNAK")) {
        EXPECT_TRUE(QFileInfo(yollar::kaynak("fontlar", "DejaVuSans.ttf")).isFile());
    }
}

TEST(Yollar, KullaniciKlasoruFromOverride) {
    yardim::GeciciKlasor gecici;
    // Keeps the fallback in the last block inside the temporary folder.
    OrtamDegiskeni appdata("APPDATA", gecici.yol("appdata"));
    {
        // An existing folder is returned unchanged.
        const QString var = gecici.yol("var");
        ASSERT_TRUE(QDir().mkpath(var));
        OrtamDegiskeni ayar("TARVELO_CARI_AYAR", var);
        EXPECT_EQ(yollar::kullanici_klasoru(), var);
    }
    {
        // A missing folder is created with its parents; the value is kept as given.
        const QString yeni = gecici.yol("a/b//c");
        OrtamDegiskeni ayar("TARVELO_CARI_AYAR", yeni);
        // The returned text keeps the double slash of "a/b//c", while the folder on disk is a/b/c.
        EXPECT_EQ(yollar::kullanici_klasoru(), yeni);
        EXPECT_TRUE(QFileInfo(gecici.yol("a/b/c")).isDir());
        EXPECT_EQ(yollar::kullanici_klasoru(), yeni);  // existing now: no error
    }
    {
        // A relative value stays relative, created under the working directory.
        const QString eski = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(gecici.yol()));
        OrtamDegiskeni ayar("TARVELO_CARI_AYAR", QString("goreli/ayar"));
        EXPECT_EQ(yollar::kullanici_klasoru(), "goreli/ayar");
        QDir::setCurrent(eski);
        EXPECT_TRUE(QFileInfo(gecici.yol("goreli/ayar")).isDir());
    }
    {
        // Empty counts as unset.
        OrtamDegiskeni ayar("TARVELO_CARI_AYAR", QString());
        EXPECT_EQ(yollar::kullanici_klasoru(), gecici.yol("appdata") + "/Tarvelo Rizu");
    }
}

TEST(Yollar, KullaniciKlasoruFromAppdataOrHome) {
    yardim::GeciciKlasor gecici;
    OrtamDegiskeni ayar("TARVELO_CARI_AYAR", std::nullopt);
    OrtamDegiskeni ev("HOME", gecici.yol("ev"));
    ASSERT_TRUE(QDir().mkpath(gecici.yol("ev")));
    {
        OrtamDegiskeni appdata("APPDATA", gecici.yol("Roaming"));
        EXPECT_EQ(yollar::kullanici_klasoru(), gecici.yol("Roaming") + "/Tarvelo Rizu");
        EXPECT_TRUE(QFileInfo(gecici.yol("Roaming/Tarvelo Rizu")).isDir());
    }
    // Unset and empty APPDATA must both lead to .config under HOME. The second pass finds the
    // folder already made by the first.
    for (const std::optional<QString>& appdata_degeri :
         {std::optional<QString>(), std::optional<QString>("")}) {
        OrtamDegiskeni appdata("APPDATA", appdata_degeri);
        EXPECT_EQ(yollar::kullanici_klasoru(), gecici.yol("ev") + "/.config/Tarvelo Rizu");
        EXPECT_TRUE(QFileInfo(gecici.yol("ev/.config/Tarvelo Rizu")).isDir());
    }
}

TEST(Yollar, KullaniciKlasoruFailsWhenItCannotBeCreated) {
    yardim::GeciciKlasor gecici;
    // A regular file blocks folder creation both at its own path and below it, whatever the user's
    // permissions.
    QFile dosya(gecici.yol("dosya"));
    ASSERT_TRUE(dosya.open(QIODevice::WriteOnly));
    dosya.close();
    for (const QString& yol : {gecici.yol("dosya"), gecici.yol("dosya/alt")}) {
        OrtamDegiskeni ayar("TARVELO_CARI_AYAR", yol);
        try {
            yollar::kullanici_klasoru();
            // Records the failure without leaving the loop, so the second path is still tried.
            ADD_FAILURE() << "no error for " << yol.toStdString();
        } catch (const hata::Hata& h) {
            EXPECT_TRUE(h.mesaj().startsWith("Kullanıcı ayar klasörü oluşturulamadı")) << h.what();
        }
    }
    // The failed calls must not have replaced the file with a folder.
    EXPECT_TRUE(QFileInfo(gecici.yol("dosya")).isFile());
}

TEST(Yollar, VarsayilanKlasor) {
    yardim::GeciciKlasor gecici;
    const QString ev = gecici.yol("ev");
    ASSERT_TRUE(QDir().mkpath(ev));
    OrtamDegiskeni ev_ortam("HOME", ev);
    // No user-dirs file: the Documents folder is the one in the home folder.
    OrtamDegiskeni xdg("XDG_CONFIG_HOME", ev + "/.config");
    {
        OrtamDegiskeni veri("TARVELO_CARI_VERI", QString("/veri/klasoru"));
        EXPECT_EQ(yollar::varsayilan_klasor(), "/veri/klasoru");
    }
    OrtamDegiskeni veri("TARVELO_CARI_VERI", QString());
    EXPECT_EQ(yollar::varsayilan_klasor(), ev + "/Tarvelo Rizu");
    EXPECT_FALSE(QFileInfo(ev + "/Tarvelo Rizu").exists());  // creates nothing
    // Once Documents exists the answer moves from the home folder into it, so an earlier result
    // must not be reused.
    ASSERT_TRUE(QDir().mkpath(ev + "/Documents"));
    EXPECT_EQ(yollar::varsayilan_klasor(), ev + "/Documents/Tarvelo Rizu");
    EXPECT_FALSE(QFileInfo(ev + "/Documents/Tarvelo Rizu").exists());
}
