// Import from the predecessor program's database, on legacy files built here with SQLite.
#include "cekirdek/aktar_eski.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <memory>

#include "cekirdek/cari.h"
#include "cekirdek/ic.h"
#include "cekirdek/veri.h"
#include "yardim/eski_db.h"
#include "yardim/eski_ortam.h"
#include "yardim/yardim.h"

using veri::Baglanti;
using veri::Veri;

namespace {

// Adds nothing to the shared fixture; it gives these tests their own suite name, while yaz, say,
// v, eski and tmp are inherited.
class EskiAktar : public yardim::EskiOrtam {};

TEST(EskiTanima, OnlyADatabaseWithBothLegacyTables) {
    yardim::GeciciKlasor tmp;
    EXPECT_FALSE(aktar_eski::eski_mi(tmp.yol("yok.db")));
    // Checked after the call on purpose: SQLite creates a missing file on an ordinary open, so a
    // careless probe would leave an empty database behind.
    EXPECT_FALSE(QFile::exists(tmp.yol("yok.db")));  // nothing created

    QFile metin(tmp.yol("metin.db"));
    ASSERT_TRUE(metin.open(QIODevice::WriteOnly));
    metin.write("bu bir veritabanı değil\n");
    metin.close();
    EXPECT_FALSE(aktar_eski::eski_mi(metin.fileName()));
    // The temporary QFile closes at the end of the statement and leaves a file of zero bytes.
    // SQLite takes such a file for a valid empty database, so the refusal has to come from the
    // absent tables and not from a failed open.
    QFile(tmp.yol("bos.db")).open(QIODevice::WriteOnly);
    EXPECT_FALSE(aktar_eski::eski_mi(tmp.yol("bos.db")));

    {
        // Both names exist in this schema, but one belongs to a view. The block closes the
        // connection before eski_mi opens the file.
        Baglanti db(tmp.yol("gorunum.db"));
        db.yaz("CREATE TABLE cariler (id)");
        db.yaz("CREATE VIEW cari_hareketleri AS SELECT 1");
    }
    EXPECT_FALSE(aktar_eski::eski_mi(tmp.yol("gorunum.db")));

    // A data file of this system is no legacy database.
    { Veri kendi(tmp.yol("kendi.kovd")); }
    EXPECT_FALSE(aktar_eski::eski_mi(tmp.yol("kendi.kovd")));

    // The eight names listed are the tables left out, so recognition has to rest on cariler and
    // cari_hareketleri alone.
    yardim::eski_olustur(tmp.yol("yalin.db"), {"ayarlar", "urunler", "belgeler", "belge_satirlari",
                                               "kasalar", "banka_hesaplari", "cekler", "senetler"});
    EXPECT_TRUE(aktar_eski::eski_mi(tmp.yol("yalin.db")));
}

TEST(EskiTarih, ThreeFormsAndNothingGuessed) {
    // A null second member means that no date may come back. Day and month may have one digit in
    // the dotted form (1.2.2026 gives 2026-02-01) but not in the ISO form (2026-9-3 is refused),
    // and 31.02.2026 does not roll over into March.
    const std::pair<QVariant, const char*> durumlar[] = {
        {"2026-09-23 14:02:11", "2026-09-23"},
        {"23.09.2026", "2026-09-23"},
        {"23/09/2026", "2026-09-23"},
        {"  1.2.2026 ", "2026-02-01"},
        {QVariant(), nullptr},
        {"", nullptr},
        {"31.02.2026", nullptr},
        {"2026-9-3 10:15", nullptr},
        {"dün", nullptr},
    };
    for (const auto& [girdi, beklenen] : durumlar) {
        SCOPED_TRACE(girdi.toString().toStdString());
        const auto t = aktar_eski::_tarih(girdi);
        if (beklenen) {
            // Has to be fatal: the next line dereferences the result, which may be empty.
            ASSERT_TRUE(t);
            EXPECT_EQ(*t, QString::fromLatin1(beklenen));
        } else {
            EXPECT_FALSE(t);
        }
    }
}

TEST_F(EskiAktar, AccountsInvoicesMovementsAndBalancesOfAConsistentFile) {
    yaz("INSERT INTO ayarlar VALUES (1,'Eski Ticaret Ltd.','', '0212 1', '', 'Kadıköy', "
        "'1234567890', '', '')");
    // Ayşe owes 1.200 for the invoice and paid 1.250,50 by card: -50,50.
    yaz("INSERT INTO cariler VALUES (1,'Ayşe Yılmaz','musteri','0555','', '0216', '', -50.5)");
    // The stored balance is text and agrees with the movements below: a credit of 1,000 less a
    // payment of 600 leaves -400.
    yaz("INSERT INTO cariler VALUES (2,'Demir Çelik','tedarikci','','','', '', '-400')");
    // An account with an empty title is still imported, under the name "Adsız".
    yaz("INSERT INTO cariler VALUES (3,'','', '', '', '', '', 0)");
    yaz("INSERT INTO urunler VALUES (1,'Vida','V1','', '10,50', '7', 20, '')");
    yaz("INSERT INTO belgeler VALUES (1,'fatura','', 1, '05.03.2026', 'ESK-1', '', '', 'not')");
    // 100 pieces at 10 make 1,000, and 20% tax brings that to 1,200, the very debit that movement
    // 1 carries for ESK-1. The second line has a price of zero and adds nothing.
    yaz("INSERT INTO belge_satirlari VALUES (1, 1, 'Vida', 1, '100', '10', 20, '')"
        ", (2, 1, 'İşçilik', '', 1, '0', 20, '')");
    // None of these three may become an invoice: two are other kinds of document and the third is
    // cancelled. They are counted in two separate summary lines.
    yaz("INSERT INTO belgeler VALUES (2,'teklif','',1,'2026-03-01','T-1','','',''),"
        "(3,'irsaliye','',1,'2026-03-01','I-1','','',''),"
        "(4,'fatura','iptal',1,'2026-03-02','ESK-0','','','')");
    // Each row takes a different way through the import. 1 is absorbed by invoice ESK-1; 2, 3 and
    // 4 become movements; 5 rounds to zero at two decimals; 6 has an unknown kind. That leaves the
    // three movements expected below.
    yaz("INSERT INTO cari_hareketleri VALUES "
        "(1, 1, '2026-03-05', 'ESK-1', 'borc', 1200, 'fatura', ''),"
        "(2, 1, '2026-03-10', '', 'tahsilat', '1.250,50', 'Mart', 'kredi_karti'),"
        "(3, 2, '2026-03-11', '', 'alacak', 1000, '', ''),"
        "(4, 2, '2026-03-12', '', 'odeme', 600, '', 'havale'),"
        "(5, 2, '2026-03-12', '', 'odeme', 0.004, '', ''),"
        "(6, 2, '2026-03-12', '', 'virman', 5, '', '')");
    yaz("INSERT INTO kasalar VALUES ('Ana Kasa', 1500, 'TRY'), ('Yedek kasa', '-200', '')");
    // With the bank's name empty, the account's own name is used, giving "Maaş (Banka)".
    yaz("INSERT INTO banka_hesaplari VALUES ('', 'Maaş', 300, 'TRY', 'TR00')");
    // Only the rows in state 'portfoyde' are reported, hence 2 of 3. Cheques are not imported; the
    // user is told to enter them.
    yaz("INSERT INTO cekler VALUES ('portfoyde'), ('portfoyde'), ('tahsil')");

    const aktar_eski::Ozet o = aktar_eski::aktar(*v, eski);
    EXPECT_EQ(o.cari, 3);
    EXPECT_EQ(o.urun, 1);
    EXPECT_EQ(o.fatura, 1);
    EXPECT_EQ(o.hareket, 3);  // the invoice's debit is the invoice's own row
    // Three cash and bank rows were written and all three names are found at the end, so this is
    // not the number of rows read.
    EXPECT_EQ(o.hesap, 2);
    EXPECT_EQ(o.okunamayan, 0);
    // The whole list is compared, so the order of the lines and the absence of any other line are
    // checked too.
    EXPECT_EQ(o.atlanan,
              QStringList({"2 teklif / sipariş / irsaliye aktarılmadı (bu sürümde yok).",
                           "1 iptal edilmiş fatura aktarılmadı.",
                           "1 cari hareketi, tutarı sıfır olduğu için aktarılmadı.",
                           "1 cari hareketi, türü tanınmadığı için aktarılmadı.",
                           "Portföyde 2 çek var; tahsilat ekranından çek / senet olarak girin."}));

    EXPECT_EQ(v->firma().metin("unvan"), "Eski Ticaret Ltd.");
    EXPECT_EQ(say("SELECT COUNT(*) FROM cari WHERE unvan='Adsız'"), 1);
    const qint64 ayse = say("SELECT id FROM cari WHERE unvan='Ayşe Yılmaz'");
    EXPECT_EQ(v->deger("SELECT tel2 FROM cari WHERE id=?", {ayse}).toString(), "0216");
    const Kayit f = *v->q1("SELECT * FROM fatura");
    EXPECT_EQ(f.metin("no"), "ESK-1");
    EXPECT_EQ(f.metin("tarih"), "2026-03-05");
    EXPECT_EQ(f.metin("kaynak"), "eski_program");
    // Amounts are held as whole hundredths: 1,200.00 is 120000.
    EXPECT_EQ(f.tam("tl_tutar"), 120000);
    // The text is put together from the kind, the payment method with its underscore turned into a
    // space, the old note and a fixed mark of origin.
    EXPECT_EQ(v->deger("SELECT aciklama FROM hareket WHERE cari_id=? AND tur='duzeltme'", {ayse})
                  .toString(),
              "Tahsilat (kredi karti) — Mart [eski program]");
    // '1.250,50' is read with the point as thousands separator and the comma as decimal sign.
    EXPECT_EQ(say("SELECT alacak FROM hareket WHERE cari_id=? AND tur='duzeltme'", {ayse}), 125050);
    // The payment to the supplier is on the debit side: it lowers the debt.
    const qint64 demir = say("SELECT id FROM cari WHERE unvan='Demir Çelik'");
    EXPECT_EQ(say("SELECT borc FROM hareket WHERE cari_id=? AND aciklama LIKE 'Ödeme%'", {demir}),
              60000);
    EXPECT_EQ(cari::bakiye(*v, demir), -40000);
    // Ayşe's 120000 - 125050 = -5050 and Demir's -100000 + 60000 = -40000 equal their old
    // balances, so there is no difference to list.
    EXPECT_TRUE(o.farklar.isEmpty());

    const qint64 ana = say("SELECT id FROM hesap WHERE ad='Ana Kasa'");
    // The old cash balance arrives as one opening income entry of 150000 hundredths, so the
    // account's figure is backed by a movement.
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket WHERE hesap_id=? AND tur='gelir' AND "
                  "giris=150000 AND aciklama='Eski programdan devir'",
                  {ana}),
              1);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap WHERE ad='Maaş (Banka)' AND tur='banka'"), 1);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap WHERE ad='Yedek kasa'"), 1);
}

TEST_F(EskiAktar, UnreadableValuesAreCountedAndReportedNeverGuessed) {
    yaz("INSERT INTO cariler VALUES (1,'Ali','musteri','','','','', 'on lira')");
    yaz("INSERT INTO urunler VALUES (1,'Somun','S1','Adet','bedava','1',20,'TRY')");
    yaz("INSERT INTO belgeler VALUES (1,'fatura','',1,'31.02.2026','A-1','','',''),"
        "(2,'fatura','',1,'2026-03-01','A-2','','','')");
    yaz("INSERT INTO belge_satirlari VALUES "
        "(1,1,'Somun','',1,10,20,0),(2,2,'Somun','','iki',10,20,0)");
    yaz("INSERT INTO cari_hareketleri VALUES (1,1,'dün','','tahsilat',5,'',''),"
        "(2,1,'2026-03-01','','tahsilat','beş','',''),"
        "(3,1,'2026-03-02','','tahsilat',7,'','')");
    // Six values cannot be read: one product price, one invoice date, one line quantity, one
    // movement date, one movement amount and one account balance. Movement 3 is the only one left
    // whole, and it still arrives although its account's balance is unreadable.
    const aktar_eski::Ozet o = aktar_eski::aktar(*v, eski);
    EXPECT_EQ(o.urun, 0);
    EXPECT_EQ(o.fatura, 0);
    EXPECT_EQ(o.hareket, 1);
    EXPECT_EQ(o.okunamayan, 6);
    // Joined so that a reason can be found by a part of its text; the product's line, for one,
    // goes on after the quoted value.
    const QString hepsi = o.atlanan.join(u'\n');
    for (const char* neden :
         {"Ürün Somun: değer okunamadı (\"bedava\")",
          "Fatura A-1: tarih okunamadı (\"31.02.2026\").",
          "Fatura A-2: satır değeri okunamadı (\"iki\").",
          "Cari hareketi 1: tarih okunamadı (\"dün\").",
          "Cari hareketi 2: tutar okunamadı (\"beş\").", "Cari Ali: eski bakiye okunamadı"})
        EXPECT_TRUE(hepsi.contains(QString::fromUtf8(neden))) << neden << '\n'
                                                              << hepsi.toStdString();
    // The total comes after the single reasons and must be the last line.
    EXPECT_EQ(o.atlanan.last(), "6 kayıt okunamayan bir değer yüzünden aktarılmadı.");
    // Nothing is dated today in place of an unreadable date.
    EXPECT_EQ(say("SELECT COUNT(*) FROM hareket WHERE tarih=?",
                  {QDate::currentDate().toString(Qt::ISODate)}),
              0);
}

TEST_F(EskiAktar, InvoiceMovementsMatchByAccountAndNumberAndDifferencesAreListed) {
    yaz("INSERT INTO cariler VALUES "
        "(1,'Bir','musteri','','','','',999),(2,'İki','musteri','','','','',"
        "50)");
    yaz("INSERT INTO belgeler VALUES (1,'fatura','',1,'2026-03-01','F-1','','',''),"
        "(2,'fatura_alis','',2,'2026-03-02','','','','')");
    yaz("INSERT INTO belge_satirlari VALUES (1,1,'Mal','',1,100,0,0),(2,2,'Mal','',1,30,0,0)");
    // The other account's note with the same number is its own; the un-numbered purchase and
    // its un-numbered credit of the same day and amount are one document.
    yaz("INSERT INTO cari_hareketleri VALUES (1,1,'2026-03-01','F-1','borc',100,'',''),"
        "(2,2,'2026-03-01','F-1','borc',20,'',''),"
        "(3,2,'2026-03-02','','alacak',30,'','')");
    // Movement 1 gives way to invoice F-1 and movement 3 to the purchase without a number.
    // Movement 2 stays, since its F-1 belongs to the other account.
    const aktar_eski::Ozet o = aktar_eski::aktar(*v, eski);
    EXPECT_EQ(o.fatura, 2);
    EXPECT_EQ(o.hareket, 1);
    // Two movements gave way to invoices but the count is one, so it does not cover every movement
    // absorbed.
    EXPECT_EQ(o.eslesen, 1);
    const qint64 iki = say("SELECT id FROM cari WHERE unvan='İki'");
    EXPECT_EQ(say("SELECT yon = 'alis' FROM fatura WHERE cari_id=?", {iki}), 1);
    // Both accounts differ: Bir has 999 on file against an invoice of 100, İki has 50 against 20 -
    // 30 = -10.
    EXPECT_EQ(o.farklar.size(), 2);
    EXPECT_EQ(std::get<0>(o.farklar[0]), "Bir");
    // In each entry the old program's balance comes second and the newly computed one third, both
    // in hundredths.
    EXPECT_EQ(std::get<1>(o.farklar[0]), 99900);
    EXPECT_EQ(std::get<2>(o.farklar[0]), 10000);
}

TEST_F(EskiAktar, ASecondImportIsRecognisedAndMatchesWhatExists) {
    yaz("INSERT INTO cariler VALUES (1,'Vergili','musteri','','','','1234567890',0)");
    yaz("INSERT INTO urunler VALUES (1,'Vida','V1','Adet','1','1',20,'TRY')");
    yaz("INSERT INTO kasalar VALUES ('Kasa 2', 10, 'TRY')");
    // Taken before the import and looked up again after it, so the same file has to be known by
    // the same value.
    const QString iz = aktar_eski::parmak_izi(eski);
    ASSERT_EQ(iz.size(), 64);
    EXPECT_FALSE(aktar_eski::daha_once_aktarildi(*v, iz));
    aktar_eski::aktar(*v, eski, false);
    EXPECT_TRUE(aktar_eski::daha_once_aktarildi(*v, iz));
    // A known file is not refused here; the call runs again and must find the account, product and
    // cash account it made the first time.
    const aktar_eski::Ozet o = aktar_eski::aktar(*v, eski, false);
    EXPECT_EQ(o.cari, 0);
    EXPECT_EQ(o.urun, 0);
    EXPECT_EQ(o.hesap, 0);
    EXPECT_EQ(say("SELECT COUNT(*) FROM cari"), 1);
}

TEST_F(EskiAktar, ALogoIsDecodedAndReencodedNeverCopiedRaw) {
    QImage resim(40, 20, QImage::Format_RGB32);
    resim.fill(Qt::red);
    // The source is a BMP, so the PNG signature checked below can only come from encoding the
    // picture anew.
    const QString png = tmp.yol("logo.bmp");
    ASSERT_TRUE(resim.save(png, "BMP"));
    QFile sahte(tmp.yol("logo.png"));
    ASSERT_TRUE(sahte.open(QIODevice::WriteOnly));
    // The name ends in .png but the content is text: the decoder must judge by content, not by
    // extension.
    sahte.write("<script>resim değil</script>");
    sahte.close();

    yaz("INSERT INTO ayarlar VALUES (1,'Logolu','','','','','','',?)", {png});
    aktar_eski::aktar(*v, eski);
    const QByteArray logo = v->firma().deger("logo").toByteArray();
    ASSERT_FALSE(logo.isEmpty());
    // The escape ends after 89 because P is no hexadecimal digit.
    EXPECT_TRUE(logo.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(logo).size(), QSize(40, 20));

    EXPECT_TRUE(aktar_eski::logo_oku(sahte.fileName()).isEmpty());
    EXPECT_TRUE(aktar_eski::logo_oku(tmp.yol()).isEmpty());  // a folder
    EXPECT_TRUE(aktar_eski::logo_oku(tmp.yol("yok.png")).isEmpty());
}

TEST_F(EskiAktar, OptionalTablesMissingAndADamagedFile) {
    const QString yalin = tmp.yol("yalin.db");
    yardim::eski_olustur(yalin, {"ayarlar", "urunler", "belgeler", "belge_satirlari", "kasalar",
                                 "banka_hesaplari", "cekler", "senetler"});
    {
        Baglanti db(yalin);
        db.yaz("INSERT INTO cariler VALUES (1,'Tek','','','','','',0)");
    }
    const aktar_eski::Ozet o = aktar_eski::aktar(*v, yalin);
    EXPECT_EQ(o.cari, 1);
    // Missing optional tables are no loss to report, so the summary stays empty.
    EXPECT_TRUE(o.atlanan.isEmpty());

    // A damaged file ends the import with an error; the data file keeps what it had.
    QFile f(eski);
    // ReadWrite keeps the existing content; WriteOnly alone would truncate the file.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // An SQLite file's header is its first 100 bytes. It stays whole, so the damage begins in the
    // schema page behind it.
    f.seek(100);
    f.write(QByteArray(3000, '\xff'));
    f.close();
    const qint64 once = say("SELECT COUNT(*) FROM cari");
    EXPECT_THROW(aktar_eski::aktar(*v, eski), hata::Hata);
    EXPECT_EQ(say("SELECT COUNT(*) FROM cari"), once);
}

}  // namespace
