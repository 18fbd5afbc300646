// The backup section says so when the folder stored in the file is not used.
#include <QDir>
#include <QLabel>
#include <QLineEdit>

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
