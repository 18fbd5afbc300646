// The main window's import of the predecessor program's data into the open file.
#include <QDate>
#include <QDir>
#include <QFile>

#include "arayuz/ana/ana_ortak.h"
#include "cekirdek/aktar_eski.h"
#include "cekirdek/cari.h"
#include "cekirdek/odeme.h"
#include "yardim/eski_db.h"

using namespace ana_test;

namespace {

// Four runs of eski_aktar() share one open file, and the counts build on one another: declined (0
// accounts), accepted (17), the same old file declined at the repeat question (still 17), and the
// open file itself refused. The hook supplies the answers, so they are set before the run that
// needs them.
TEST_F(AnaTest, LegacyImportIntoTheOpenFileAsksBacksUpAndSummarises) {
    AnaPencere& a = pencere();
    const QString eski = tmp.yol("eski.db");
    yardim::eski_olustur(eski);
    {
        // The inner scope ends this connection before the import reads the same file.
        veri::Baglanti db(eski);
        // Account i carries a stored balance of i but has no movement behind it, so its recomputed
        // balance is 0 and all 17 differ, two more than the summary lists.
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
    // The question is still the last box, so declining brought no further message.
    EXPECT_EQ(kanca.kutular.last().dugmeler, QStringList({"Aktar", "Vazgeç"}));

    // Emptied so that the refresh entry looked for below can come from this run alone.
    gunluk().clear();
    kanca.acma_cevaplari = QStringList{eski};
    kanca.cevaplar = QStringList{"Aktar"};
    a.eski_aktar();
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari").toInt(), 17);
    const QString ozet = kanca.kutular.last().metin;
    // Tables left empty in the old file are still reported, as 0. The cheque is mentioned apart
    // from the imported records.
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
    // The count covers both runs so far, so it also checks that the declined one left no backup.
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
    // yol is the file the window has open, so this run offers the import its own target.
    a.eski_aktar();
    EXPECT_EQ(kanca.kutular.last().metin, "Bu dosya eski Morvane programının veritabanı değil.");
}

// The damaged old file is imported first and must leave no trace, then the whole copy is imported
// under the same path. The exact numbers and balances of the second run therefore also show that
// nothing remained of the first.
TEST_F(AnaTest, LegacyRecordsAreKeptApartAsTheProgramTellsThemAndEveryOutcomeIsTold) {
    AnaPencere& a = pencere();
    const QString eski = tmp.yol("dukkan.db");
    yardim::eski_olustur(eski);
    // Opens a connection for one statement and drops it on return, so none is held here when the
    // file is later copied, removed and replaced.
    const auto yaz = [&](const QString& sql) {
        veri::Baglanti db(eski);
        db.yaz(sql);
    };
    // Two accounts of one tax number, each with its own debt; Kaya buys on two un-numbered
    // invoices.
    yaz("INSERT INTO cariler VALUES (1,'Aynı VKN A','musteri','','','','1234567890',10),"
        "(2,'Aynı VKN B','musteri','','','','1234567890',20),"
        "(3,'Kaya','musteri','','','','',220)");
    // These debts equal the balances on the two cards, 10 and 20, so neither account appears as a
    // difference in the summary.
    yaz("INSERT INTO cari_hareketleri VALUES (1,1,'2025-03-01','','borc',10,'',''),"
        "(2,2,'2025-03-01','','borc',20,'','')");
    // Names that differ only by Turkish case are five products; "Kalem" twice is one.
    yaz("INSERT INTO urunler VALUES (1,'İSTANBUL','','Adet','1','1',20,'TRY'),"
        "(2,'istanbul','','Adet','1','1',20,'TRY'),(3,'IŞIK','','Adet','1','1',20,'TRY'),"
        "(4,'ışık','','Adet','1','1',20,'TRY'),(5,'Kalem','K1','Adet','1','1',20,'TRY'),"
        "(6,'Kalem ','K2','Adet','2','2',20,'TRY')");
    // Both have an empty number and a date in 2025, the year carried by the numbers they are
    // given.
    yaz("INSERT INTO belgeler VALUES (1,'fatura','',3,'2025-03-05','','','',''),"
        "(2,'fatura','',3,'2025-03-06','','','','')");
    // The first line is 1 x 100 plus 20% = 120, the second 2 x 50 at 0% = 100, together the 220 on
    // Kaya's card. The first names product 6, which is joined to product 5, so its link has to
    // move with it.
    yaz("INSERT INTO belge_satirlari VALUES (1,1,'Kalem',6,1,100,20,0),(2,2,'ışık',4,2,50,0,0)");
    // One balance is a number, the other text with a decimal comma. Ana Kasa also exists in the
    // open file, while TL!! is refused as a currency.
    yaz("INSERT INTO kasalar VALUES ('Ana Kasa',1500,'TRY'),('Döviz Kasası','12,50','TL!!')");
    yaz("INSERT INTO banka_hesaplari VALUES ('Ziraat','',300,'TRY','')");
    const QString saglam = tmp.yol("saglam.db");
    // The whole copy has to be taken before the damage below, as the second run reads it.
    ASSERT_TRUE(QFile::copy(eski, saglam));
    yardim::eski_tablo_boz(eski, "banka_hesaplari");
    const auto say = [&](const char* tablo) {
        return v->deger(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tablo))).toInt();
    };
    // The open file has accounts of its own, so these two tables are compared with their counts
    // from before the run, not with 0.
    const int hesap_once = say("hesap"), sayac_once = say("sayac");

    // A bank table found damaged, read last, ends the import half-way: nothing of it stays.
    kanca.acma_cevaplari = QStringList{eski};
    kanca.cevaplar = QStringList{"Aktar"};
    a.eski_aktar();
    EXPECT_EQ(kanca.kutular.last().metin,
              "Aktarım yapılamadı: Aktarılacak dosya bozuk ya da okunamıyor (dukkan.db). Veri "
              "dosyasında hiçbir değişiklik yapılmadı.\n\nAktarım öncesi yedek saklandı.");
    for (const char* t : {"cari", "urun", "fatura", "hareket", "hesap_hareket"})
        EXPECT_EQ(say(t), 0) << t;
    EXPECT_EQ(say("hesap"), hesap_once);
    EXPECT_EQ(say("sayac"), sayac_once);

    // QFile::copy does not overwrite an existing file, so the damaged one must go first.
    ASSERT_TRUE(QFile::remove(eski) && QFile::copy(saglam, eski));
    kanca.acma_cevaplari = QStringList{eski};
    kanca.cevaplar = QStringList{"Aktar"};
    a.eski_aktar();
    const QString gun = QDate::currentDate().toString("dd.MM.yyyy");
    // The whole text is compared line by line, so an unexpected extra line fails too. Six products
    // give 5 because the two Kalem rows join. Of the three cash and bank accounts one is counted:
    // Ana Kasa goes into the existing account and Döviz Kasası is refused.
    EXPECT_EQ(kanca.kutular.last().metin.split(u'\n'),
              QStringList({
                  "Aktarılan: 3 cari, 5 ürün, 2 fatura, 2 cari hareketi, 1 kasa / banka hesabı.",
                  "",
                  "Cari Aynı VKN B: vergi numarası (1234567890) Aynı VKN A ile aynı; ayrı cari "
                  "olarak aktarıldı, aynı firmaysa birleştirin.",
                  "Ürün Kalem (kod K2): aynı adlı Kalem (kod K1) ile tek ürün olarak aktarıldı.",
                  "2 numarasız satış faturasına numara verildi: BXR2025000000001 – "
                  "BXR2025000000002.",
                  "Eski programın Ana Kasa bakiyesi (1.500,00 ₺) bu dosyadaki Ana Kasa hesabına " +
                      gun + " tarihli \"Eski programdan devir\" girişi olarak işlendi.",
                  "",
                  "Hesap Döviz Kasası: Para birimi geçersiz: TL!! (bakiye 12,50), hesap "
                  "aktarılmadı.",
              }));

    // This lambda does not hide the namespace in cari::bakiye below, since a name before :: is not
    // looked up among variables.
    const auto cari = [&](const char* unvan) {
        return v->deger("SELECT id FROM cari WHERE unvan=?", {QString::fromUtf8(unvan)}).toLongLong();
    };
    EXPECT_EQ(say("cari"), 3);
    EXPECT_NE(cari("Aynı VKN A"), cari("Aynı VKN B"));
    // Balances are whole hundredths, so a debt of 10 reads 1000.
    EXPECT_EQ(cari::bakiye(*v, cari("Aynı VKN A")), 1000);
    EXPECT_EQ(cari::bakiye(*v, cari("Aynı VKN B")), 2000);
    EXPECT_EQ(cari::bakiye(*v, cari("Kaya")), 22000);
    EXPECT_EQ(v->deger("SELECT group_concat(ad, '|') FROM (SELECT ad FROM urun ORDER BY id)")
                  .toString(),
              "İSTANBUL|istanbul|IŞIK|ışık|Kalem");
    // The lines point at the products they named: the joined "Kalem" and the lower-case "ışık".
    EXPECT_EQ(v->deger("SELECT group_concat(ad, '|') FROM (SELECT u.ad FROM fatura_satir s "
                       "JOIN urun u ON u.id=s.urun_id ORDER BY s.id)")
                  .toString(),
              "Kalem|ışık");
    EXPECT_EQ(v->deger("SELECT group_concat(no, '|') FROM (SELECT no FROM fatura ORDER BY id)")
                  .toString(),
              "BXR2025000000001|BXR2025000000002");
    const qint64 ana = v->deger("SELECT id FROM hesap WHERE ad='Ana Kasa'").toLongLong();
    // 1500 in hundredths; a carried-over entry left by the failed run would raise it.
    EXPECT_EQ(odeme::hesap_bakiye(*v, ana), 150000);
    EXPECT_EQ(v->deger("SELECT tarih FROM hesap_hareket WHERE hesap_id=? AND "
                       "aciklama='Eski programdan devir'",
                       {ana})
                  .toString(),
              QDate::currentDate().toString(Qt::ISODate));
    // Ziraat is the one account added.
    EXPECT_EQ(say("hesap"), hesap_once + 1);
    EXPECT_EQ(odeme::hesap_bakiye(*v, v->deger("SELECT id FROM hesap WHERE ad='Ziraat'").toLongLong()),
              30000);
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM hesap WHERE para NOT IN ('TRY','USD','EUR','GBP')").toInt(),
              0);
}

}  // namespace
