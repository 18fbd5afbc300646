// The legacy import counts every old document once, tells every value it leaves out and
// writes all or nothing; logos are stored within 800 × 800 pixels.
#include <QDate>
#include <QFile>
#include <QImage>
#include <memory>

#include "cekirdek/aktar_eski.h"
#include "cekirdek/cari.h"
#include "cekirdek/logo.h"
#include "cekirdek/veri.h"
#include "yardim/eski_db.h"
#include "yardim/eski_ortam.h"
#include "yardim/yardim.h"

using veri::Baglanti;
using veri::Veri;

namespace {

// Adds nothing to the base. It only gives these tests a suite of their own, since googletest wants
// one fixture class per suite. The tests fill the old file at `eski` through `yaz`, import it into
// the data file `v`, then look at the returned `Ozet` and at the rows in `v`.
class EskiButun : public yardim::EskiOrtam {};

// Returns the path so that the call can stand where a path is needed. ASSERT macros cannot be used
// in a function that returns a value, so a failed save is only recorded here and the test runs on.
QString resim_yaz(const QString& yol, int en, int boy, const char* bicim) {
    QImage r(en, boy, QImage::Format_RGB32);
    r.fill(Qt::darkBlue);
    EXPECT_TRUE(r.save(yol, bicim));
    return yol;
}

}  // namespace

// A movement without a number is taken for the invoice itself only if account, side, day and
// amount agree, and each invoice uses up one movement at most.
TEST_F(EskiButun, AnUnnumberedInvoiceAndItsUnnumberedMovementCountOnce) {
    // Kaya: an un-numbered sale of 88,80 and its un-numbered debit; the old balance agrees.
    // Deniz: the same, but the debit is a day later or of another amount: separate notes.
    // Toprak: an un-numbered purchase of 36,00 and its un-numbered credit, twice on one day,
    // and one more credit of that day and amount than there are invoices.
    yaz("INSERT INTO cariler VALUES (1,'Kaya','musteri','','','','',88.80),"
        "(2,'Deniz','musteri','','','','',0),(3,'Toprak','tedarikci','','','','','-108')");
    // The first date is day-first while its movement below is written 2026-03-05, so the two can
    // only meet once both are read as dates and not compared as text.
    yaz("INSERT INTO belgeler VALUES (1,'fatura','',1,'05.03.2026','','','',''),"
        "(2,'fatura','',2,'2026-03-06','','','',''),"
        "(3,'fatura','',2,'2026-03-07','','','',''),"
        "(4,'fatura_alis','',3,'2026-03-08','','','',''),"
        "(5,'fatura_alis','',3,'2026-03-08','','','','')");
    // The match is made on the total with tax: 1 × 74 plus 20 % is 88,80 and 1 × 30 plus 20 % is
    // 36,00. The two sales to Deniz carry no tax and stay at 10,00.
    yaz("INSERT INTO belge_satirlari VALUES (1,1,'Mal','',1,74,20,0),(2,2,'Mal','',1,10,0,0),"
        "(3,3,'Mal','',1,10,0,0),(4,4,'Mal','',1,30,20,0),(5,5,'Mal','',1,30,20,0)");
    // Movements 1 and 2 and two of 5, 6 and 7 are absorbed by invoices, which makes the 4 in
    // `eslesen`. Movements 3 and 4 and the last credit of Toprak remain, which makes the 3 in
    // `hareket`. The time of day in movement 2 must not hinder its match.
    yaz("INSERT INTO cari_hareketleri VALUES "
        "(1,1,'2026-03-05','','borc','88,80','',''),"
        "(2,2,'2026-03-07 10:00','','borc',10,'',''),"  // matches invoice 3, not 2
        "(3,2,'2026-03-06','','borc',11,'',''),"        // another amount
        "(4,2,'2026-03-06','','alacak',10,'',''),"      // the other side
        "(5,3,'2026-03-08','','alacak',36,'',''),"
        "(6,3,'2026-03-08','','alacak',36,'',''),"
        "(7,3,'2026-03-08','','alacak',36,'','')");
    const aktar_eski::Ozet o = aktar_eski::aktar(*v, eski);
    EXPECT_EQ(o.fatura, 5);
    EXPECT_EQ(o.eslesen, 4);
    EXPECT_EQ(o.hareket, 3);
    EXPECT_EQ(bakiye("Kaya"), 8880);
    // In kuruş: invoices 2 and 3, plus the debit of 11,00, minus the credit of 10,00, gives 21,00.
    EXPECT_EQ(bakiye("Deniz"), 1000 + 1000 + 1100 - 1000);
    // Two purchases and the one credit left over make 108,00 owed, just the old balance of -108,
    // so Toprak gives no difference.
    EXPECT_EQ(bakiye("Toprak"), -3 * 3600);
    EXPECT_TRUE(
        o.atlanan.contains("4 numarasız cari hareketi, aynı gün ve tutardaki numarasız "
                           "faturanın kendisi olduğu için bir kez sayıldı."))
        << o.atlanan.join(u'\n').toStdString();
    // The old balance of Deniz was 0 but the imported rows add up to 21,00. An ASSERT, because the
    // next line reads the first element.
    ASSERT_EQ(o.farklar.size(), 1);
    EXPECT_EQ(std::get<0>(o.farklar[0]), "Deniz");
}

TEST_F(EskiButun, EveryValueLeftOutHasALine) {
    // The name ends in .png but the content is plain text, so the refusal has to come from the
    // content and not from the extension.
    QFile sahte(tmp.yol("logo.png"));
    ASSERT_TRUE(sahte.open(QIODevice::WriteOnly));
    sahte.write("resim değil");
    sahte.close();
    yaz("INSERT INTO ayarlar VALUES (1,'Firma','','','','','','',?)", {sahte.fileName()});
    yaz("INSERT INTO cariler VALUES (1,'Ali','musteri','','','','',0)");
    // One cause for each invoice: the first is cancelled, the second names account 9, which does
    // not exist, and the third has a valid account but no lines.
    yaz("INSERT INTO belgeler VALUES (1,'fatura','iptal',1,'2026-03-01','A1','','',''),"
        "(2,'fatura','',9,'2026-03-01','A2','','',''),(3,'fatura','',1,'2026-03-01','A3','','',''"
        ")");
    // Again one cause each: an unknown account, a zero amount and a kind the import does not know.
    yaz("INSERT INTO cari_hareketleri VALUES (1,9,'2026-03-01','','tahsilat',5,'',''),"
        "(2,1,'2026-03-01','','tahsilat',0,'',''),(3,1,'2026-03-01','','virman',5,'','')");
    yaz("INSERT INTO kasalar VALUES ('Ana Kasa', 0, 'TRY'), ('Kasa B', 10, 'TRY')");
    // Put into the target beforehand so that the old Kasa B meets an account of the same name. Its
    // balance of 10 is then left out, not added to the existing account.
    v->q("INSERT INTO hesap (tur, ad, para) VALUES ('kasa', 'Kasa B', 'TRY')");

    const aktar_eski::Ozet o = aktar_eski::aktar(*v, eski);
    // The whole list is compared, so the order of the lines counts too: logo, invoices, movements,
    // accounts. Ana Kasa with a balance of 0 loses nothing and gets no line.
    EXPECT_EQ(o.atlanan, QStringList({
                             "Logo aktarılmadı: dosya bir resim değil.",
                             "1 iptal edilmiş fatura aktarılmadı.",
                             "1 fatura, carisi bulunamadığı için aktarılmadı.",
                             "1 fatura, satırı olmadığı için aktarılmadı.",
                             "1 cari hareketi, carisi bulunamadığı için aktarılmadı.",
                             "1 cari hareketi, tutarı sıfır olduğu için aktarılmadı.",
                             "1 cari hareketi, türü tanınmadığı için aktarılmadı.",
                             "Hesap Kasa B: bu adda bir hesap zaten var, bakiyesi aktarılmadı.",
                         }));
    EXPECT_EQ(v->firma().metin("unvan"), "Firma");
    // A refused logo does not hold back the rest of the company card: the title above is stored
    // all the same.
    EXPECT_TRUE(v->firma().bos("logo"));

    // A logo file that is gone, and one over the size cap.
    const struct {
        QString yol;
        const char* satir;
    } durumlar[] = {
        {tmp.yol("yok.png"), "Logo aktarılmadı: dosya bulunamadı ("},
        {tmp.yol("buyuk.bmp"), "Logo aktarılmadı: dosya çok büyük (en çok 8 MB ve 20000 piksel)."},
    };
    QFile buyuk(tmp.yol("buyuk.bmp"));
    ASSERT_TRUE(buyuk.open(QIODevice::WriteOnly));
    // One byte past the cap. The content is no image either, yet the line expected is the one
    // about size, so the size has to be judged first.
    buyuk.write(QByteArray(int(logo::DOSYA_SINIR) + 1, 'x'));
    buyuk.close();
    for (const auto& d : durumlar) {
        yaz("UPDATE ayarlar SET logo_yolu=?", {d.yol});
        const aktar_eski::Ozet o2 = aktar_eski::aktar(*v, eski);
        ASSERT_FALSE(o2.atlanan.isEmpty());
        // Only the beginning is compared, because the line for a missing file goes on after the
        // bracket. The logo's line comes first whatever else this repeated import into the same
        // `v` leaves out.
        EXPECT_TRUE(o2.atlanan.first().startsWith(QString::fromUtf8(d.satir)))
            << o2.atlanan.first().toStdString();
    }
}

TEST_F(EskiButun, AFailureHalfWayLeavesTheFileByteForByteAsItWas) {
    yaz("INSERT INTO cariler VALUES (1,'Ali','musteri','','','','1234567890',0),"
        "(2,'Veli','tedarikci','','','','',0)");
    yaz("INSERT INTO urunler VALUES (1,'Vida','V1','Adet','1','1',20,'TRY')");
    yaz("INSERT INTO belgeler VALUES (1,'fatura','',1,'2026-03-01','','','','')");
    yaz("INSERT INTO belge_satirlari VALUES (1,1,'Vida',1,3,1,20,0)");
    yaz("INSERT INTO cari_hareketleri VALUES (1,2,'2026-03-02','','alacak',50,'','')");
    // Accounts, products, an invoice and a movement are written before the cash table,
    // read last, turns out damaged.
    yaz("INSERT INTO kasalar VALUES ('Yedek', 5, 'TRY')");
    // The sound copy has to be made before the damage below, as it is what the file is mended from
    // at the end.
    const QString saglam = tmp.yol("saglam.db");
    ASSERT_TRUE(QFile::copy(eski, saglam));
    yardim::eski_tablo_boz(eski, "kasalar");
    // Written before the bytes are taken, so that the title is part of the state the failed import
    // must leave behind.
    v->firma_yaz(Kayit{{"unvan", "Önceki Ad"}});
    const QByteArray once = baytlar();
    // Compared with its own earlier value, as the table may hold rows before the import.
    const qint64 sayac = say("SELECT COUNT(*) FROM sayac");

    try {
        aktar_eski::aktar(*v, eski);
        ADD_FAILURE() << "the import should have failed";
    } catch (const aktar_eski::EskiDosyaHatasi& h) {
        // The message gives the file's name without its folder and promises that nothing was
        // changed; the checks after it hold the import to that promise.
        EXPECT_EQ(h.mesaj(),
                  "Aktarılacak dosya bozuk ya da okunamıyor (eski.db). Veri dosyasında hiçbir "
                  "değişiklik yapılmadı.");
    }
    EXPECT_EQ(say("SELECT COUNT(*) FROM cari"), 0);
    EXPECT_EQ(say("SELECT COUNT(*) FROM fatura"), 0);
    EXPECT_EQ(say("SELECT COUNT(*) FROM sayac"), sayac);
    EXPECT_EQ(v->firma().metin("unvan"), "Önceki Ad");
    // A failed attempt must not leave the file marked as imported.
    EXPECT_FALSE(aktar_eski::daha_once_aktarildi(*v, aktar_eski::parmak_izi(eski)));
    EXPECT_TRUE(baytlar() == once);

    // Mended, the same file goes in whole.
    ASSERT_TRUE(QFile::remove(eski) && QFile::copy(saglam, eski));
    // Runs on the same `v` that saw the failure, so nothing left over from it may stand in the
    // way.
    const aktar_eski::Ozet o = aktar_eski::aktar(*v, eski);
    EXPECT_EQ(o.cari, 2);
    EXPECT_EQ(o.fatura, 1);
    EXPECT_EQ(o.hareket, 1);
    EXPECT_EQ(o.hesap, 1);
    EXPECT_TRUE(aktar_eski::daha_once_aktarildi(*v, aktar_eski::parmak_izi(eski)));
}

TEST_F(EskiButun, ARefusedInvoiceLeavesNoRowsAndTheRestGoesIn) {
    yaz("INSERT INTO cariler VALUES (1,'Ali','musteri','','','','',0)");
    // Invoices 1 and 2 share the number A-1, and the second of them is refused. Invoice 3 comes
    // after it to show that the import goes on.
    yaz("INSERT INTO belgeler VALUES (1,'fatura','',1,'2026-03-01','A-1','','',''),"
        "(2,'fatura','',1,'2026-03-02','A-1','','',''),(3,'fatura','',1,'2026-03-03','','','','')");
    yaz("INSERT INTO belge_satirlari VALUES (1,1,'Mal',NULL,1,10,0,0),(2,2,'Mal',NULL,1,20,0,0),"
        "(3,3,'Mal',NULL,1,30,0,0)");
    const aktar_eski::Ozet o = aktar_eski::aktar(*v, eski);
    EXPECT_EQ(o.fatura, 2);
    ASSERT_FALSE(o.atlanan.isEmpty());
    EXPECT_TRUE(o.atlanan.first().startsWith("Fatura A-1: ")) << o.atlanan.first().toStdString();
    EXPECT_EQ(say("SELECT COUNT(*) FROM fatura"), 2);
    // One line and one movement for each of the two invoices kept; a row of the refused one would
    // make it 3.
    EXPECT_EQ(say("SELECT COUNT(*) FROM fatura_satir"), 2);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hareket"), 2);
    // 10,00 + 30,00; the 20,00 of the refused invoice is missing.
    EXPECT_EQ(bakiye("Ali"), 4000);
}

TEST_F(EskiButun, LogosAreStoredWithin800PixelsEachWay) {
    struct Durum {
        int en, boy;
        QSize beklenen;
    };
    // The longer side is brought down to 800 and the other follows in proportion: 800 × 800 / 9000
    // = 71,1, stored as 71. Sizes already within the limit stay as they are, so 120 × 40 is not
    // enlarged.
    const Durum durumlar[] = {
        {800, 9000, QSize(71, 800)}, {9000, 800, QSize(800, 71)}, {1600, 1200, QSize(800, 600)},
        {800, 800, QSize(800, 800)}, {120, 40, QSize(120, 40)},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(testing::Message() << d.en << "x" << d.boy);
        const QString p = resim_yaz(tmp.yol(QStringLiteral("l%1x%2.png").arg(d.en).arg(d.boy)),
                                    d.en, d.boy, "PNG");
        const logo::Logo l = logo::dosyadan(p);
        ASSERT_EQ(l.durum, logo::Durum::Tamam);
        EXPECT_EQ(QImage::fromData(l.png).size(), d.beklenen);
    }

    // Through the import: the tall logo goes into the company card within 800 × 800.
    const QString uzun = resim_yaz(tmp.yol("uzun.jpg"), 800, 9000, "JPG");
    yaz("INSERT INTO ayarlar VALUES (1,'Logolu','','','','','','',?)", {uzun});
    const aktar_eski::Ozet o = aktar_eski::aktar(*v, eski);
    EXPECT_TRUE(o.atlanan.isEmpty()) << o.atlanan.join(u'\n').toStdString();
    const QImage saklanan = QImage::fromData(v->firma().deger("logo").toByteArray());
    EXPECT_EQ(saklanan.size(), QSize(71, 800));
}

TEST_F(EskiButun, NumbersGivenAndCashBookedAreToldAndAForeignMainCashIsNotBooked) {
    // Un-numbered sales over two years, one numbered sale between them, an un-numbered
    // purchase (purchases keep the supplier's number, none here).
    yaz("INSERT INTO cariler VALUES (1,'Ali','musteri','','','','',0),"
        "(2,'Tedarik','tedarikci','','','','',0)");
    // Three un-numbered sales, two in 2025 and one in 2026. Invoice 4 keeps its A-9, and purchase
    // 5 stays without a number.
    yaz("INSERT INTO belgeler VALUES (1,'fatura','',1,'2025-12-30','','','',''),"
        "(2,'fatura','',1,'2025-12-31','','','',''),(3,'fatura','',1,'2026-01-02','','','',''),"
        "(4,'fatura','',1,'2026-01-03','A-9','','',''),(5,'fatura_alis','',2,'2026-01-04','','','','')");
    yaz("INSERT INTO belge_satirlari VALUES (1,1,'Mal',NULL,1,10,0,0),(2,2,'Mal',NULL,1,10,0,0),"
        "(3,3,'Mal',NULL,1,10,0,0),(4,4,'Mal',NULL,1,10,0,0),(5,5,'Mal',NULL,1,10,0,0)");
    // The amount is text and the currency is empty; the note below shows it read as lira.
    yaz("INSERT INTO kasalar VALUES ('Ana Kasa','-200','')");
    const aktar_eski::Ozet o = aktar_eski::aktar(*v, eski);
    EXPECT_EQ(o.fatura, 5);
    const QString gun = QDate::currentDate().toString("dd.MM.yyyy");
    // Numbering starts again at 1 in each year. Numbers of one year are told as a range from first
    // to last, and the years are separated by a comma.
    EXPECT_EQ(o.notlar,
              QStringList({"3 numarasız satış faturasına numara verildi: BXR2025000000001 – "
                           "BXR2025000000002, BXR2026000000001.",
                           "Eski programın Ana Kasa bakiyesi (-200,00 ₺) bu dosyadaki Ana Kasa "
                           "hesabına " + gun + " tarihli \"Eski programdan devir\" çıkışı olarak "
                           "işlendi."}));
    EXPECT_TRUE(o.atlanan.isEmpty()) << o.atlanan.join(u'\n').toStdString();
    EXPECT_EQ(say("SELECT COUNT(*) FROM fatura WHERE no=''"), 1);
    // The negative balance of -200 is booked as a positive 20000 kuruş in the outgoing column.
    EXPECT_EQ(say("SELECT cikis FROM hesap_hareket WHERE aciklama='Eski programdan devir'"), 20000);

    // A main cash kept in dollars is not booked into the lira one.
    const QString eski2 = tmp.yol("eski2.db");
    yardim::eski_olustur(eski2);
    {
        // The inner block closes this connection before the import opens the same file.
        Baglanti db(eski2);
        db.yaz("INSERT INTO kasalar VALUES ('Ana Kasa', 75, 'USD')");
    }
    const aktar_eski::Ozet o2 = aktar_eski::aktar(*v, eski2);
    EXPECT_TRUE(o2.notlar.isEmpty());
    EXPECT_EQ(o2.atlanan,
              QStringList{"Hesap Ana Kasa: eski bakiye 75,00 $, bu dosyadaki Ana Kasa ise TRY "
                          "cinsinden; bakiyesi aktarılmadı."});
    // Still the single booking of the first import.
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket"), 1);
}
