// The backup section says so when the folder stored in the file is not used.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "arayuz/ayarlar/ayarlar_ortak.h"
#include "cekirdek/yedek.h"

using namespace ayarlar_test;

namespace {

class YedekKlasoru : public AyarlarTest {};

}  // namespace

TEST_F(YedekKlasoru, AStoredFolderThatIsNotUsedIsNamedWithTheFolderUsedInstead) {
    const QString varsayilan =
        QDir::toNativeSeparators(QFileInfo(yol).absolutePath() + "/Yedekler");
    for (const QString& k : {QStringLiteral("../../../x"), tmp.yol("yok/klasor")}) {
        SCOPED_TRACE(k.toStdString());
        v->ayar_yaz("yedek_klasor", k);
        AyarlarDialog& a = ac(QStringLiteral("Yedekleme"));
        EXPECT_EQ(a.yk->text(), k);  // the stored text stays for the user to mend
        EXPECT_FALSE(a.yk_not->isHidden());
        EXPECT_EQ(a.yk_not->text(),
                  QStringLiteral("Kayıtlı klasör kullanılmıyor (tam yolu olan, var olan bir klasör "
                                 "olmalı). Yedekler varsayılan klasöre alınıyor: ") +
                      varsayilan);
        a.kapat_b->click();
    }
    // A folder the user names is made when saved, and used from then on.
    const QString yeni = tmp.yol("Yeni Yedek");
    {
        AyarlarDialog& a = ac(QStringLiteral("Yedekleme"));
        a.yk->setText(yeni);
        a.kaydet_b->click();
    }
    EXPECT_TRUE(QFileInfo(yeni).isDir());
    EXPECT_EQ(yedek::klasor(*v), yeni);
    AyarlarDialog& a = ac(QStringLiteral("Yedekleme"));
    EXPECT_TRUE(a.yk_not->isHidden());
}

// A file that came with backup folders of its own (the root, a folder that exists here):
// until the user of this computer confirms one, the backups go to "Yedekler" and the
// section says so; the confirmation is kept with the per-user settings.
TEST_F(YedekKlasoru, AFolderThatCameWithTheFileIsUsedOnlyOnceConfirmedHere) {
    const QString varsayilan =
        QDir::toNativeSeparators(QFileInfo(yol).absolutePath() + "/Yedekler");
    const QString baska = tmp.yol("Baska"), ikinci = tmp.yol("Ikinci");
    QDir().mkpath(baska);
    QDir().mkpath(ikinci);
    const QString onaysiz =
        QStringLiteral("Kayıtlı klasör veri dosyasıyla geldi; bu bilgisayarda seçilmediği için "
                       "kullanılmıyor. Onaylanana kadar yedekler varsayılan klasöre alınıyor: ") +
        varsayilan;
    for (const QString& k : {QStringLiteral("/"), baska}) {
        SCOPED_TRACE(k.toStdString());
        v->ayar_yaz("yedek_klasor", k);
        v->ayar_yaz("yedek_ek_klasor", ikinci);
        AyarlarDialog& a = ac(QStringLiteral("Yedekleme"));
        EXPECT_EQ(a.yk->text(), k);
        EXPECT_FALSE(a.yk_not->isHidden());
        EXPECT_EQ(a.yk_not->text(), onaysiz);
        EXPECT_FALSE(a.yk_onay_b->isHidden());
        EXPECT_EQ(a.yek_not->text(),
                  QStringLiteral("Kayıtlı ikinci kopya klasörü veri dosyasıyla geldi; bu "
                                 "bilgisayarda seçilmediği için onaylanana kadar ikinci kopya "
                                 "alınmıyor."));
        // Saving the tab for another reason confirms nothing.
        a.sakla->setValue(a.sakla->value() + 1);
        a.kaydet_b->click();
        EXPECT_EQ(yedek::hedefler(*v), QStringList{QDir::fromNativeSeparators(varsayilan)});
        const QStringList yazilan = yedek::al(*v, {}, true);
        EXPECT_EQ(yazilan, QStringList{QDir::fromNativeSeparators(varsayilan) +
                                       "/Deneme Ltd 2025_SON.kovd"});
    }
    EXPECT_FALSE(QFileInfo::exists("/Deneme Ltd 2025_SON.kovd"));
    EXPECT_TRUE(QDir(baska).isEmpty());

    // Confirmed: used at once, and again after the per-user settings are read anew.
    {
        AyarlarDialog& a = ac(QStringLiteral("Yedekleme"));
        a.yk_onay_b->click();
        a.yek_onay_b->click();
        EXPECT_TRUE(a.yk_not->isHidden());
        EXPECT_TRUE(a.yk_onay_b->isHidden());
        EXPECT_TRUE(a.yek_not->isHidden());
        a.kapat_b->click();
    }
    EXPECT_EQ(yedek::hedefler(*v), (QStringList{baska, ikinci}));
    yedek::onayli_klasorler_ayarla({});
    const Kayit kullanici = ana::kullanici_ayar_oku();
    EXPECT_EQ(kullanici.deger(ana::YEDEK_KLASORLERI).toList(), (QVariantList{baska, ikinci}));
    EXPECT_EQ(yedek::hedefler(*v), (QStringList{baska, ikinci}));
    AyarlarDialog& a = ac(QStringLiteral("Yedekleme"));
    EXPECT_TRUE(a.yk_not->isHidden());
    EXPECT_TRUE(a.yk_onay_b->isHidden());
}

// A folder typed or chosen in the section is this computer's choice.
TEST_F(YedekKlasoru, AFolderChosenInTheSectionIsKeptAsThisComputersChoice) {
    const QString secilen = tmp.yol("Secilen");
    QDir().mkpath(secilen);
    ortak::kancalar().klasor_yolu = [&](QWidget*, const QString&, const QString&) { return secilen; };
    v->ayar_yaz("yedek_klasor", secilen);  // the same folder, as the file brought it
    AyarlarDialog& a = ac(QStringLiteral("Yedekleme"));
    EXPECT_FALSE(a.yk_onay_b->isHidden());
    a.yk_sec_b->click();
    a.kaydet_b->click();
    ortak::kancalar().klasor_yolu = nullptr;
    EXPECT_TRUE(yedek::klasor_onayli(secilen));
    EXPECT_EQ(yedek::klasor(*v), secilen);
    EXPECT_EQ(ana::kullanici_ayar_oku().deger(ana::YEDEK_KLASORLERI).toList(),
              QVariantList{secilen});
}
