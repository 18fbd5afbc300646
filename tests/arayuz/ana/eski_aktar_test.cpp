// The main window's import of the predecessor program's data into the open file.
#include <QDir>

#include "arayuz/ana/ana_ortak.h"
#include "cekirdek/aktar_eski.h"
#include "yardim/eski_db.h"

using namespace ana_test;

namespace {

TEST_F(AnaTest, LegacyImportIntoTheOpenFileAsksBacksUpAndSummarises) {
    AnaPencere& a = pencere();
    const QString eski = tmp.yol("eski.db");
    yardim::eski_olustur(eski);
    {
        veri::Baglanti db(eski);
        for (int i = 1; i <= 17; ++i)
            db.yaz("INSERT INTO cariler VALUES (?, ?, 'musteri', '', '', '', '', ?)",
                   {i, QStringLiteral("Cari %1").arg(i), i});
        db.yaz("INSERT INTO cekler VALUES ('portfoyde')");
    }
    // Declined: nothing is written, no backup taken.
    kanca.acma_cevaplari = QStringList{eski};
    kanca.cevaplar = QStringList{"Vazgeç"};
    a.eski_aktar();
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari").toInt(), 0);
    EXPECT_EQ(kanca.kutular.last().dugmeler, QStringList({"Aktar", "Vazgeç"}));

    gunluk().clear();
    kanca.acma_cevaplari = QStringList{eski};
    kanca.cevaplar = QStringList{"Aktar"};
    a.eski_aktar();
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari").toInt(), 17);
    const QString ozet = kanca.kutular.last().metin;
    EXPECT_TRUE(
        ozet.startsWith("Aktarılan: 17 cari, 0 ürün, 0 fatura, 0 cari hareketi, 0 kasa / "
                        "banka hesabı.\n\nPortföyde 1 çek var;"))
        << ozet.toStdString();
    EXPECT_TRUE(
        ozet.contains("\n\nBakiyesi eski programdan farklı çıkan cariler (eski → yeni):\n"
                      "• Cari 1: 1,00 ₺ → 0,00 ₺\n"))
        << ozet.toStdString();
    EXPECT_TRUE(ozet.contains("• Cari 15:"));
    EXPECT_FALSE(ozet.contains("• Cari 16:"));  // the first fifteen only
    EXPECT_TRUE(
        ozet.endsWith("\nFark, eski programın bazı kayıtları bakiyeye işlememesinden "
                      "olabilir; ekstreyi kontrol edin."));
    EXPECT_TRUE(gunluk().contains("yenile:cariler"));
    // The labelled backup came first.
    const QStringList yedekler =
        QDir(QFileInfo(yol).dir().filePath("Yedekler")).entryList({"*aktarim_oncesi*.kovd"});
    EXPECT_EQ(yedekler.size(), 1) << QFileInfo(yol).dir().path().toStdString();

    // The same file again asks first; declining writes nothing more.
    kanca.acma_cevaplari = QStringList{eski};
    kanca.cevaplar = QStringList{"Vazgeç"};
    a.eski_aktar();
    EXPECT_TRUE(kanca.kutular.last().metin.startsWith(
        "Bu eski program veritabanı bu dosyaya daha önce aktarıldı."));
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari").toInt(), 17);

    // A file of this system is refused.
    kanca.acma_cevaplari = QStringList{yol};
    a.eski_aktar();
    EXPECT_EQ(kanca.kutular.last().metin, "Bu dosya eski Morvane programının veritabanı değil.");
}

}  // namespace
