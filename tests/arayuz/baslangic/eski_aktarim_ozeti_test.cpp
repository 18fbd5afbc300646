// The legacy import's summary on the start screen and in the main window: differing
// balances named in both, and a failed import that changes nothing and says so.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "arayuz/ana/ana_ortak.h"
#include "arayuz/baslangic/baslangic.h"
#include "arayuz/ortak/bekleme.h"
#include "cekirdek/aktar_eski.h"
#include "cekirdek/veri.h"
#include "yardim/eski_db.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

namespace {

// A legacy file of `n` accounts whose stored balances (i lira) the import does not match.
void farkli_bakiyeler(const QString& eski, int n) {
    // The legacy tables must exist before the inserts, which go through a second connection opened
    // on the same file.
    yardim::eski_olustur(eski);
    veri::Baglanti db(eski);
    // Row i gets id i, the title "Cari i" and a stored balance of i, but no movement to back it.
    // The new balance therefore comes out as 0,00 and each account differs. Counting starts at 1
    // because a stored balance of 0 would agree with the import and drop out of the summary.
    for (int i = 1; i <= n; ++i)
        db.yaz("INSERT INTO cariler VALUES (?, ?, 'musteri', '', '', '', '', ?)",
               {i, QStringLiteral("Cari %1").arg(i), i});
}

// Fixture of the start screen tests: the data folder setting points into a temporary folder, and
// the new company window is filled in and confirmed without a user.
class StartEkrani : public ::testing::Test {
  protected:
    // The setting is changed before a test builds its Giris, so the company list comes from the
    // temporary folder and not from the user's own data.
    void SetUp() override {
        yardim::uygulama();
        eski_veri = qgetenv("TARVELO_CARI_VERI");
        klasor = tmp.yol("Veri");
        qputenv("TARVELO_CARI_VERI", klasor.toUtf8());
        // Stands in for the user in the new company window: types the title and folder, presses
        // the create button and hands back the dialog's result. The cast is to a reference, so
        // another kind of dialog arriving here throws instead of being answered wrongly. The
        // folder is read through the fixture when the hook runs.
        k.pencere = [&](QDialog& d) {
            auto& y = dynamic_cast<YeniFirma&>(d);
            y.unvan->setText("Yeni Firma");
            y.klasor->setText(klasor);
            y.olustur_b->click();
            return d.result();
        };
    }
    void TearDown() override { qputenv("TARVELO_CARI_VERI", eski_veri); }
    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar k;
    QString klasor;
    QByteArray eski_veri;
};

}  // namespace

TEST_F(StartEkrani, TheSummaryNamesTheAccountsWhoseBalancesDiffer) {
    const QString eski = tmp.yol("eski.db");
    // Seventeen is two more than the fifteen accounts the summary lists by name, so both the list
    // and its closing count line are exercised.
    farkli_bakiyeler(eski, 17);
    Giris g;
    k.acma_cevaplari = QStringList{eski};
    // The click runs the whole import before it returns: the file question takes its answer from
    // acma_cevaplari, the new company window goes to the hook, and the message shown at the end is
    // recorded in kutular.
    g.eski_b->click();
    ASSERT_EQ(k.kutular.size(), 1);
    const QString ozet = k.kutular[0].metin;
    EXPECT_TRUE(
        ozet.startsWith("Aktarıldı: 17 cari, 0 ürün, 0 fatura, 0 hareket, 0 kasa / banka "
                        "hesabı.\n\n"
                        "Bakiyesi eski programdan farklı çıkan cariler (eski → yeni):\n"
                        "• Cari 1: 1,00 ₺ → 0,00 ₺\n"
                        "• Cari 2: 2,00 ₺ → 0,00 ₺\n"))
        << ozet.toStdString();
    // The cut falls after the fifteenth account: 17 - 15 = 2 are only counted.
    EXPECT_TRUE(ozet.contains("• Cari 15: 15,00 ₺ → 0,00 ₺\n• … ve 2 cari daha\n"))
        << ozet.toStdString();
    EXPECT_FALSE(ozet.contains("• Cari 16:"));
    EXPECT_TRUE(
        ozet.endsWith("\nFark, eski programın bazı kayıtları bakiyeye işlememesinden "
                      "olabilir; ekstreyi kontrol edin."));
}

TEST_F(StartEkrani, AFailedOrStoppedImportLeavesNoNewCompany) {
    const QString eski = tmp.yol("eski.db");
    farkli_bakiyeler(eski, 3);
    // The accounts stay readable and only the movements table is damaged, so a file that is partly
    // good must still be refused as a whole.
    yardim::eski_tablo_boz(eski, "cari_hareketleri");
    Giris g;
    k.acma_cevaplari = QStringList{eski};
    g.eski_b->click();
    ASSERT_EQ(k.kutular.size(), 1);
    // The message has two parts: the import's own failure, and the note that the company file made
    // for it was removed.
    EXPECT_EQ(k.kutular[0].metin,
              "Aktarım yapılamadı: Aktarılacak dosya bozuk ya da okunamıyor (eski.db). Veri "
              "dosyasında hiçbir değişiklik yapılmadı.\n\n"
              "Yeni firma için açılan dosya kaldırıldı.");
    // Without a name filter and with hidden files included, a leftover journal or temporary file
    // would fail this too, not only a company file.
    EXPECT_EQ(QDir(klasor).entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_TRUE(Giris().firmalar.isEmpty());  // not listed after a restart

    // Stopped from the waiting window while the movements are read: nothing is left, and a
    // second try with the same title makes the company.
    const QString uzun = tmp.yol("uzun.db");
    yardim::eski_olustur(uzun);
    {
        veri::Baglanti db(uzun);
        db.yaz("INSERT INTO cariler VALUES (1, 'Ali', 'musteri', '', '', '', '', 0)");
        // The recursive query writes a million movements for account 1, each with a 40 character
        // text, so that reading them lasts long enough for the button to be pressed.
        db.yaz("INSERT INTO cari_hareketleri WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT "
               "n + 1 FROM s WHERE n < 1000000) SELECT n, 1, '2025-03-01', '', 'borc', 1, "
               "printf('%.40c', 'a'), '' FROM s");
    }
    bool basildi = false;
    QTimer bak;
    bak.setInterval(10);
    // The import's click does not return until the work ends, so the button has to be pressed from
    // a timer that fires while the waiting window is up. The title check keeps other waiting
    // windows out, and the flag allows one press only.
    QObject::connect(&bak, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* p = qobject_cast<ortak::BeklemePenceresi*>(w);
            if (basildi || !p || !p->isVisible() ||
                p->windowTitle() != "Eski programdan aktarılıyor…" || !p->vazgec_b)
                continue;
            QTest::mouseClick(p->vazgec_b, Qt::LeftButton);
            basildi = true;
        }
    });
    // Started before the click, since nothing after the click runs until the import is over.
    bak.start();
    k.acma_cevaplari = QStringList{uzun};
    g.eski_b->click();
    bak.stop();
    // If the import ended before the button was found, the test stops here instead of comparing
    // the wrong message.
    ASSERT_TRUE(basildi);
    // The list is not cleared in this test: box 0 belongs to the damaged file, box 1 to the
    // stopped import.
    ASSERT_EQ(k.kutular.size(), 2);
    EXPECT_EQ(k.kutular[1].metin,
              "Aktarım durduruldu; veri dosyasında hiçbir değişiklik yapılmadı.");
    EXPECT_EQ(QDir(klasor).entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_TRUE(Giris().firmalar.isEmpty());  // not listed after a restart

    {
        veri::Baglanti db(uzun);
        // Keeps movements 1 and 2, which is where the "2 hareket" of the next summary comes from,
        // and makes this try short.
        db.yaz("DELETE FROM cari_hareketleri WHERE id > 2");
    }
    k.acma_cevaplari = QStringList{uzun};
    g.eski_b->click();
    ASSERT_EQ(k.kutular.size(), 3);
    EXPECT_TRUE(k.kutular[2].metin.startsWith("Aktarıldı: 1 cari, 0 ürün, 0 fatura, 2 hareket"))
        << k.kutular[2].metin.toStdString();
    // Exactly one company file: the stopped try with the same title left none beside it.
    EXPECT_EQ(QDir(klasor).entryList({"*.kovd"}).size(), 1);
}

TEST_F(StartEkrani, AnOldFileWithAnUnfinishedWriteIsToldAsSuch) {
    const QString eski = tmp.yol("eski.db"), sicak = tmp.yol("sicak.db");
    farkli_bakiyeler(eski, 2);
    // Produces a second file, sicak, whose journal is still beside it; the import is pointed at
    // that one.
    yardim::eski_yarim_yazma(eski, sicak);
    Giris g;
    k.acma_cevaplari = QStringList{sicak};
    g.eski_b->click();
    ASSERT_EQ(k.kutular.size(), 1);
    // The text is compared with the function that builds it, and then with a fixed phrase, so that
    // a change in that function cannot pass unnoticed.
    EXPECT_EQ(k.kutular[0].metin, aktar_eski::yarim_yazma_mesaji(sicak));
    EXPECT_TRUE(k.kutular[0].metin.contains("yarım kalmış bir eski program veritabanı"));
    EXPECT_TRUE(QFileInfo(sicak + "-journal").size() > 0);  // left for its own program
    EXPECT_EQ(QDir(klasor).entryList({"*.kovd"}), QStringList{});
}

using ana_test::AnaTest;

// The same failure inside an open company: here the data file already exists, so the checks are
// that its tables stay empty and that the backup made beforehand is kept.
TEST_F(AnaTest, AFailedImportFromTheMainWindowChangesNothingAndSaysSo) {
    AnaPencere& a = pencere();
    const QString eski = tmp.yol("eski.db");
    farkli_bakiyeler(eski, 3);
    {
        veri::Baglanti db(eski);
        // One movement for account 1 gives the second try something to count. Account 2 still has
        // none, which is why the later check looks at its line.
        db.yaz("INSERT INTO cari_hareketleri VALUES (1, 1, '2026-03-01', '', 'borc', 1, '', '')");
    }
    const QString saglam = tmp.yol("saglam.db");
    // The sound copy must be taken before the damage; it later replaces the damaged file under the
    // same name.
    ASSERT_TRUE(QFile::copy(eski, saglam));
    yardim::eski_tablo_boz(eski, "kasalar");
    // Emptied so that entries logged while the window was being opened cannot satisfy the refresh
    // check at the end.
    ana_test::gunluk().clear();
    kanca.acma_cevaplari = QStringList{eski};
    kanca.cevaplar = QStringList{"Aktar"};
    a.eski_aktar();
    EXPECT_EQ(kanca.kutular.last().metin,
              "Aktarım yapılamadı: Aktarılacak dosya bozuk ya da okunamıyor (eski.db). Veri "
              "dosyasında hiçbir değişiklik yapılmadı.\n\nAktarım öncesi yedek saklandı.");
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari").toInt(), 0);
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM hareket").toInt(), 0);
    EXPECT_EQ(
        QDir(QFileInfo(yol).dir().filePath("Yedekler")).entryList({"*aktarim_oncesi*.kovd"}).size(),
        1);
    // Nothing was imported, so a second try is not warned about.
    ASSERT_TRUE(QFile::remove(eski) && QFile::copy(saglam, eski));
    kanca.acma_cevaplari = QStringList{eski};
    kanca.cevaplar = QStringList{"Aktar"};
    // Boxes of the first try are still in the list, so the second try is measured from this count.
    const int once = kanca.kutular.size();
    a.eski_aktar();
    ASSERT_EQ(kanca.kutular.size(), once + 2);  // the question, then the summary
    EXPECT_TRUE(
        kanca.kutular.last().metin.startsWith("Aktarılan: 3 cari, 0 ürün, 0 fatura, 1 cari "
                                              "hareketi, 0 kasa / banka hesabı."))
        << kanca.kutular.last().metin.toStdString();
    EXPECT_TRUE(kanca.kutular.last().metin.contains("• Cari 2: 2,00 ₺ → 0,00 ₺"));
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari").toInt(), 3);
    EXPECT_TRUE(ana_test::gunluk().contains("yenile:cariler"));
}
