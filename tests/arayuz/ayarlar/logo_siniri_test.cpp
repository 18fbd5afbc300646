// A chosen logo is stored within 800 × 800 pixels, and a file over the size cap is refused.
#include "arayuz/ayarlar/ayarlar_ortak.h"
#include "cekirdek/logo.h"

using namespace ayarlar_test;

// Picks a very tall picture, then a file one byte over the limit, and checks that the refused one
// leaves the earlier choice in place and that saving stores the reduced picture.
TEST_F(AyarlarTest, AChosenLogoIsCappedOnBothSidesAndInBytes) {
    AyarlarDialog& a = ac();
    const QString uzun = tmp.yol("uzun.png"), buyuk = tmp.yol("buyuk.bmp");
    dosya_yaz(uzun, resim(800, 9000, "PNG", Qt::darkGreen));
    dosya_yaz(buyuk, QByteArray(int(logo::DOSYA_SINIR) + 1, 'x'));

    kanca.acma_cevaplari = {uzun};
    a.logo_sec_b->click();
    // The height sets the scale: 800 × 800 / 9000 is 71.1, so the width becomes 71.
    EXPECT_EQ(QImage::fromData(a._logo).size(), QSize(71, 800));
    const QByteArray secilen = a._logo;

    kanca.acma_cevaplari = {buyuk};
    a.logo_sec_b->click();
    EXPECT_EQ(
        metinler(),
        QStringList{QStringLiteral("Resim çok büyük: en çok 8 MB ve 20000 piksel olabilir.")});
    EXPECT_EQ(a._logo, secilen);

    a.kaydet_b->click();
    EXPECT_EQ(QImage::fromData(v->firma().deger("logo").toByteArray()).size(), QSize(71, 800));
}
