// The legacy import on old files as other programs and other days left them: texts in the
// Windows Turkish code page or decomposed, columns declared in another letter case,
// day-first dates, amounts past what a record holds and a write left unfinished.
#include <QFile>
#include <QFileInfo>
#include <functional>

#include "cekirdek/aktar_eski.h"
#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"
#include "yardim/eski_db.h"
#include "yardim/eski_ortam.h"
#include "yardim/yardim.h"

using veri::Baglanti;
using veri::Veri;

namespace {

// Each test builds its old data with `yaz` or in a file of its own, and reads the outcome back
// from the new data file.
class EskiKaynak : public yardim::EskiOrtam {
  protected:
    // Keeps the order in which `cari::liste` gives the accounts, so one helper serves for checking
    // both the search and the sorting. With no argument it lists the accounts unfiltered.
    QStringList unvanlar(const QString& ara = {}) {
        QStringList l;
        for (const Kayit& r : cari::liste(*v, ara)) l << r.metin("unvan");
        return l;
    }
};

// Casting a blob to TEXT makes SQLite store the bytes as they are, which is how text that is not
// UTF-8 gets into the file. Byte 0x81 has no character in cp1254 and cannot stand alone in UTF-8,
// so that title cannot be read either way.
TEST_F(EskiKaynak, WindowsTurkishTextsAreConvertedAndCountedAndOthersLeftOutNamed) {
    // "Şahin Oto Parça", "Fren balatası", "İzmir şubesi ödemesi" as cp1254 bytes; the third
    // account's title has 0x81, which is in neither encoding.
    yaz("INSERT INTO cariler VALUES (1, CAST(X'DE6168696E204F746F20506172E761' AS TEXT), "
        "'musteri','','','','', 150),"
        "(2, 'Gül Ticaret', 'musteri','','','','', 40),"
        "(3, CAST(X'418142' AS TEXT), 'musteri','','','','', 7)");
    yaz("INSERT INTO urunler VALUES (1, CAST(X'4672656E2062616C61746173FD' AS TEXT),'FB','Adet',"
        "100,80,20,'TRY')");
    // For the first account 200 - 50 = 150, its old balance. Movement 4 belongs to the account
    // with the unreadable title, so it is left out along with it.
    yaz("INSERT INTO cari_hareketleri VALUES "
        "(1,1,'2026-02-01','','borc',200,'',''),"
        "(2,1,'2026-02-02','','tahsilat',50,CAST(X'DD7A6D697220FE756265736920F664656D657369' AS "
        "TEXT),''),"
        "(3,2,'2026-02-03','','borc',40,'',''),"
        "(4,3,'2026-02-03','','borc',7,'','')");
    const aktar_eski::Ozet o = aktar_eski::aktar(*v, eski);
    EXPECT_EQ(o.cari, 2);
    EXPECT_EQ(o.urun, 1);
    EXPECT_EQ(o.hareket, 3);
    // One title, one product name and one description. The unreadable title is not counted as
    // converted.
    EXPECT_EQ(o.cevrilen, 3);
    // The account left out had an old balance of 7, but it is not reported as a difference; it has
    // its own line in `atlanan`.
    EXPECT_TRUE(o.farklar.isEmpty());
    EXPECT_EQ(bakiye("Şahin Oto Parça"), 15000);
    EXPECT_EQ(bakiye("Gül Ticaret"), 4000);
    EXPECT_EQ(v->deger("SELECT ad FROM urun").toString(), "Fren balatası");
    EXPECT_TRUE(v->deger("SELECT aciklama FROM hareket WHERE alacak=5000")
                    .toString()
                    .contains("İzmir şubesi ödemesi"));
    EXPECT_TRUE(o.notlar.contains("3 metin Windows Türkçe kod sayfasında (1254) yazılmıştı; "
                                  "Türkçe harfleriyle çevrilerek aktarıldı."))
        << o.notlar.join('\n').toStdString();
    EXPECT_TRUE(o.atlanan.contains("Cari (eski kayıt 3): bir metni okunamadı (ne UTF-8 ne de "
                                   "Windows Türkçe kod sayfası 1254), aktarılmadı."))
        << o.atlanan.join('\n').toStdString();
    EXPECT_TRUE(o.atlanan.contains("1 cari hareketi, carisi bulunamadığı için aktarılmadı."));
    // U+FFFD is what a decoder puts in place of bytes it cannot read. Finding it in a stored text
    // would mean that a damaged text was let in instead of being converted or left out. The
    // searched column differs by table.
    for (const char* t : {"cari", "urun", "hareket"})
        EXPECT_EQ(say(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE instr(%2, ?) > 0")
                          .arg(t, QString(t) == "cari" ? "unvan" : QString(t) == "urun" ? "ad" : "aciklama"),
                      {QString(QChar(0xFFFD))}),
                  0)
            << t;

    // A line of an invoice in neither encoding leaves that invoice out, named; the others
    // come in with their lines.
    yardim::GeciciKlasor k;
    const QString e = k.yol("satir.db");
    yardim::eski_olustur(e);
    {
        Baglanti db(e);
        db.yaz("INSERT INTO cariler VALUES (1,'Ali','musteri','','','','', 40)");
        db.yaz("INSERT INTO belgeler VALUES (1,'fatura','',1,'2026-03-01','F1','','',''),"
               "(2,'fatura','',1,'2026-03-02','F2','','','')");
        // The first line holds 0x90, which neither encoding can read. The bytes of the third line
        // are "çivi" in cp1254, so F2 can come in whole, with 20 + 10 = 30.
        db.yaz("INSERT INTO belge_satirlari VALUES (1,1,CAST(X'4190' AS TEXT),'',1,10,0,0),"
               "(2,2,'Mal','',1,20,0,0),(3,2,CAST(X'E7697669' AS TEXT),'',1,10,0,0)");
        db.yaz("INSERT INTO cari_hareketleri VALUES (1,1,'2026-03-01','F1','borc',10,'',''),"
               "(2,1,'2026-03-02','F2','borc',30,'','')");
    }
    Veri h(k.yol("yeni.kovd"));
    const aktar_eski::Ozet s = aktar_eski::aktar(h, e);
    EXPECT_EQ(s.fatura, 1);
    // With its invoice left out, the movement numbered F1 finds nothing to merge with and is kept.
    // The movement of F2 is absorbed by its invoice.
    EXPECT_EQ(s.hareket, 1);  // F1's own row, as a note
    EXPECT_EQ(s.cevrilen, 1);
    EXPECT_TRUE(s.atlanan.contains("Fatura F1: bir satırında okunamayan bir metin var (ne UTF-8 "
                                   "ne de Windows Türkçe kod sayfası 1254), aktarılmadı."))
        << s.atlanan.join('\n').toStdString();
    EXPECT_EQ(h.deger("SELECT COUNT(*) FROM fatura_satir WHERE ad='çivi'").toInt(), 1);
    // 10,00 from the movement of F1 and 30,00 from invoice F2 give the old balance of 40, so
    // leaving out F1 does not change what Ali owes.
    EXPECT_EQ(cari::bakiye(h, h.deger("SELECT id FROM cari").toLongLong()), 4000);
    EXPECT_TRUE(s.farklar.isEmpty());
}

TEST_F(EskiKaynak, DecomposedTitlesAreStoredComposedFoundByTheSearchAndSortedInTurkish) {
    // The dot is a separate combining character after a plain I. Stored like that, the title would
    // look the same on screen but differ from "İzmir" typed as one character.
    const QString izmir = QString("I") + QChar(0x0307) + "zmir Hırdavat";
    // Here the cedilla and the breve are separate characters. The search further down uses the
    // first six, which are c, cedilla, a, g, breve and r: "çağr" once composed.
    const QString cagri = QString("c") + QChar(0x0327) + "ag" + QChar(0x0306) + "rı Yapı";
    yaz("INSERT INTO cariler VALUES (1,?,'musteri','','','','',10),(2,?,'musteri','','','','',20),"
        "(3,'Cem Boya','musteri','','','','',0),(4,'Dere Ltd','musteri','','','','',0),"
        "(5,'Irmak Ltd','musteri','','','','',0),(6,'Hakan Oto','musteri','','','','',0)",
        {izmir, cagri});
    yaz("INSERT INTO cari_hareketleri VALUES (1,1,'2026-01-02','','borc',10,'',''),"
        "(2,2,'2026-01-02','','borc',20,'','')");
    const aktar_eski::Ozet o = aktar_eski::aktar(*v, eski);
    EXPECT_EQ(o.cari, 6);
    EXPECT_EQ(o.hareket, 2);
    EXPECT_TRUE(o.farklar.isEmpty());
    // The lookup uses the composed spelling, so it succeeds only if the title was composed on its
    // way in.
    EXPECT_EQ(bakiye("İzmir Hırdavat"), 1000);
    EXPECT_EQ(bakiye("çağrı Yapı"), 2000);
    // In Turkish the pair is i and İ, not i and I, so lower and upper case must both lead to the
    // same title.
    EXPECT_EQ(unvanlar("izmir"), QStringList{"İzmir Hırdavat"});
    EXPECT_EQ(unvanlar("İZMİR"), QStringList{"İzmir Hırdavat"});
    EXPECT_EQ(unvanlar("çağrı"), QStringList{"çağrı Yapı"});
    EXPECT_EQ(unvanlar("ÇAĞRI"), QStringList{"çağrı Yapı"});
    // A search typed decomposed finds the composed title too.
    EXPECT_EQ(unvanlar(cagri.left(6)), QStringList{"çağrı Yapı"});
    // Turkish order puts ç after c and ı before i. A sort by character codes would move "çağrı
    // Yapı" and "İzmir Hırdavat" to the end, behind the plain letters.
    EXPECT_EQ(unvanlar(), (QStringList{"Cem Boya", "çağrı Yapı", "Dere Ltd", "Hakan Oto",
                                       "Irmak Ltd", "İzmir Hırdavat"}));
}

// The tables of the legacy file with every column name written as `ad` gives it.
void eski_buyuk_harfli(const QString& yol, const std::function<QString(const QString&)>& ad) {
    // The ordinary legacy file serves as a template: its tables and columns are read from SQLite's
    // own catalogue, so this helper holds no second copy of the schema.
    const QString gecici = yol + ".sablon";
    yardim::eski_olustur(gecici);
    Baglanti s(gecici);
    Baglanti db(yol);
    for (const Kayit& t : s.q("SELECT name FROM sqlite_master WHERE type='table'")) {
        QStringList sutunlar;
        // Only the name and the key are carried over. The other columns get no declared type, so
        // SQLite keeps their values in the form in which they are inserted. The column order stays
        // that of the template, which the INSERT statements without column names depend on.
        for (const Kayit& c : s.q("SELECT name, pk FROM pragma_table_info(?)", {t.metin("name")}))
            sutunlar << ad(c.metin("name")) + (c.tam("pk") ? " INTEGER PRIMARY KEY" : "");
        db.yaz("CREATE TABLE " + t.metin("name") + " (" + sutunlar.join(", ") + ")");
    }
    // The connection is closed first because an open file cannot be removed on every platform.
    s.kapat();
    QFile::remove(gecici);
}

TEST_F(EskiKaynak, ColumnsDeclaredInAnotherCaseGiveTheSameImport) {
    // The statements name no columns, so the same texts fit each spelling of the schema.
    const QStringList veriler = {
        "INSERT INTO ayarlar VALUES (1,'Parça Dünyası','','','','Konak','1234567890','','')",
        "INSERT INTO cariler VALUES (1,'Usta Oto','musteri','0555','','','',110),"
        "(2,'Yedek AŞ','tedarikci','','','','','-70')",
        "INSERT INTO urunler VALUES (1,'Filtre','F1','Adet',50,30,20,'TRY')",
        "INSERT INTO belgeler VALUES (1,'fatura','',1,'2026-04-01','P-1','TRY','',''),"
        "(2,'teklif','',1,'2026-04-02','T-1','','',''),"
        "(3,'fatura_alis','',2,'2026-04-03','A-9','','','')",
        "INSERT INTO belge_satirlari VALUES (1,1,'Filtre',1,2,50,20,0),(2,3,'Filtre',1,1,70,0,0),"
        "(3,2,'Filtre',1,9,50,20,0)",
        "INSERT INTO cari_hareketleri VALUES (1,1,'2026-04-01','P-1','borc',120,'',''),"
        "(2,1,'2026-04-05','','tahsilat',10,'','nakit'),"
        "(3,2,'2026-04-03','A-9','alacak',70,'',''),(4,2,'2026-04-06','','odeme',0,'','')",
        "INSERT INTO kasalar VALUES ('Dükkan', 25, 'TL')",
        "INSERT INTO banka_hesaplari VALUES ('Ziraat','Maaş', 300, 'TRY', 'TR00')",
    };
    // Holds the summary together with the stored rows, so that runs are compared by what they
    // wrote and not only by their counts.
    struct Sonuc {
        aktar_eski::Ozet o;
        QList<QStringList> satirlar;
    };
    // Each run has its own old file and its own new data file, both named after `ad`, so no run
    // sees the rows of another. An empty `donustur` means the ordinary lower-case schema.
    const auto aktar = [&](const QString& ad, const std::function<QString(const QString&)>& donustur) {
        const QString e = tmp.yol(ad + ".db");
        if (donustur)
            eski_buyuk_harfli(e, donustur);
        else
            yardim::eski_olustur(e);
        {
            // Closed at the end of the block, before the import opens the file.
            Baglanti db(e);
            for (const QString& s : veriler) db.yaz(s);
        }
        Veri h(tmp.yol(ad + ".kovd"));
        Sonuc s{aktar_eski::aktar(h, e), {}};
        for (const char* q :
             {"SELECT unvan, tel, tur FROM cari ORDER BY id", "SELECT ad, kod, satis_fiyat FROM urun",
              "SELECT no, yon, tl_tutar FROM fatura ORDER BY id",
              "SELECT cari_id, borc, alacak, aciklama FROM hareket ORDER BY id",
              "SELECT ad, tur FROM hesap ORDER BY id", "SELECT unvan, vergi_no FROM firma"})
            for (const Kayit& r : h.q(q)) {
                QStringList l;
                // Values are taken by position and as text, so two runs can be compared with plain
                // list equality.
                for (int i = 0; i < r.size(); ++i) l << r.at(i).toString();
                s.satirlar << l;
            }
        return s;
    };
    // The reference run is checked against fixed numbers first. Without that, all runs could be
    // equally empty and still agree with each other.
    const Sonuc kucuk = aktar("kucuk", {});
    EXPECT_EQ(kucuk.o.cari, 2);
    EXPECT_EQ(kucuk.o.urun, 1);
    // The sale and the purchase; the document of kind "teklif" is not counted as an invoice.
    EXPECT_EQ(kucuk.o.fatura, 2);
    // Movements 1 and 3 carry the numbers of the two invoices and are merged with them, and number
    // 4 has a zero amount. Only the collection of 10 is left, and 120 - 10 is the old balance of
    // 110.
    EXPECT_EQ(kucuk.o.hareket, 1);
    EXPECT_EQ(kucuk.o.hesap, 2);
    EXPECT_TRUE(kucuk.o.farklar.isEmpty());
    const auto buyuk = [](const QString& s) { return s.toUpper(); };
    // Capitalises each part between underscores, so logo_yolu becomes Logo_Yolu. It takes each
    // part to have at least one character.
    const auto bas_harf = [](const QString& s) {
        QStringList p = s.split('_');
        for (QString& x : p) x[0] = x[0].toUpper();
        return p.join('_');
    };
    // Both lambdas are wrapped in the same `std::function` type, because the elements of a braced
    // list in a range loop must share one type.
    for (const auto& [ad, f] : {std::pair{"buyuk", std::function<QString(const QString&)>(buyuk)},
                                std::pair{"bas", std::function<QString(const QString&)>(bas_harf)}}) {
        SCOPED_TRACE(ad);
        const Sonuc s = aktar(ad, f);
        EXPECT_EQ(s.o.cari, kucuk.o.cari);
        EXPECT_EQ(s.o.urun, kucuk.o.urun);
        EXPECT_EQ(s.o.fatura, kucuk.o.fatura);
        EXPECT_EQ(s.o.hareket, kucuk.o.hareket);
        EXPECT_EQ(s.o.hesap, kucuk.o.hesap);
        EXPECT_EQ(s.o.atlanan, kucuk.o.atlanan);
        EXPECT_EQ(s.o.notlar, kucuk.o.notlar);
        EXPECT_TRUE(s.o.farklar.isEmpty());
        EXPECT_EQ(s.satirlar, kucuk.satirlar);
    }

    // A table with none of the columns the import reads is refused by its name.
    yardim::GeciciKlasor k;
    const QString e = k.yol("yabanci.db");
    // The list names the table to leave out, which makes room for the foreign one created below.
    yardim::eski_olustur(e, {"cariler"});
    {
        Baglanti db(e);
        db.yaz("CREATE TABLE cariler (kimlik INTEGER PRIMARY KEY, ad_soyad, borc_durumu)");
        db.yaz("INSERT INTO cariler VALUES (1, 'Ali', 5)");
    }
    Veri h(k.yol("yeni.kovd"));
    const QByteArray once = [&] {
        h.q("PRAGMA wal_checkpoint(TRUNCATE)");
        QFile f(k.yol("yeni.kovd"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }();
    try {
        aktar_eski::aktar(h, e);
        ADD_FAILURE() << "accounts without any column read";
    } catch (const aktar_eski::EskiDosyaHatasi& x) {
        // The file is refused as a whole, since reading on would find nothing in this table to
        // import. The middle of the column list is not pinned down by the test.
        EXPECT_TRUE(x.mesaj().startsWith("Aktarılacak dosyanın \"cariler\" tablosunda aktarımın "
                                         "okuduğu sütunların hiçbiri yok (unvan, tip, "))
            << x.mesaj().toStdString();
        EXPECT_TRUE(x.mesaj().endsWith("). Veri dosyasında hiçbir değişiklik yapılmadı."));
    }
    EXPECT_EQ(h.deger("SELECT COUNT(*) FROM cari").toInt(), 0);
}

// Numbers must follow the calendar. As text "01.11.2026" would come before "05.01.2026", although
// November is later than January.
TEST_F(EskiKaynak, UnnumberedSalesAreNumberedByTheirDatesThenByTheirOldIds) {
    yaz("INSERT INTO cariler VALUES (1,'Ali','musteri','','','','',60)");
    // Stored in day order across months; 4 and 2 share a day.
    yaz("INSERT INTO belgeler VALUES (1,'fatura','',1,'01.11.2026','','','',''),"
        "(2,'fatura','',1,'05.01.2026','','','',''),(3,'fatura','',1,'2026-03-15','','','',''),"
        "(4,'fatura','',1,'5/1/2026','','','',''),(5,'fatura','',1,'28.02.2026','','','',''),"
        "(6,'fatura','',1,'10.03.2026','','','','')");
    // The amounts tell the invoices apart in the result: each equals its old id, except invoice 6
    // with 45, which brings the sum to the old balance of 60.
    yaz("INSERT INTO belge_satirlari VALUES (1,1,'Mal','',1,1,0,0),(2,2,'Mal','',1,2,0,0),"
        "(3,3,'Mal','',1,3,0,0),(4,4,'Mal','',1,4,0,0),(5,5,'Mal','',1,5,0,0),"
        "(6,6,'Mal','',1,45,0,0)");
    const aktar_eski::Ozet o = aktar_eski::aktar(*v, eski);
    EXPECT_EQ(o.fatura, 6);
    EXPECT_TRUE(o.farklar.isEmpty());
    EXPECT_EQ(bakiye("Ali"), 6000);
    QStringList tarihler, nolar;
    // Sorting by the number as text gives the order in which numbers were handed out, since they
    // are padded with zeros to one width. Each entry then reads date/amount in lira.
    for (const Kayit& r : v->q("SELECT no, tarih, tl_tutar FROM fatura ORDER BY no")) {
        tarihler << r.metin("tarih") + "/" + QString::number(r.tam("tl_tutar") / 100);
        nolar << r.metin("no");
    }
    // Invoices 2 and 4 both fall on 5 January, one written 05.01.2026 and the other 5/1/2026, and
    // the smaller old id goes first.
    EXPECT_EQ(tarihler, (QStringList{"2026-01-05/2", "2026-01-05/4", "2026-02-28/5",
                                     "2026-03-10/45", "2026-03-15/3", "2026-11-01/1"}));
    // Must stop the test here if the list is short, as the first and last numbers are read next.
    ASSERT_EQ(nolar.size(), 6);
    EXPECT_TRUE(o.notlar.contains("6 numarasız satış faturasına numara verildi: " + nolar.first() +
                                  " – " + nolar.last() + "."))
        << o.notlar.join('\n').toStdString();
}

TEST_F(EskiKaynak, AmountsPastWhatARecordHoldsAreLeftOutAndNamed) {
    // The second balance lies exactly on the bound and must still be accepted.
    yaz("INSERT INTO cariler VALUES (1,'Büyük Hesap','musteri','','','','',150),"
        "(2,'Sınırda','musteri','','','','',999999999999.99)");
    // Rows 1 and 3 are too large, one as a number and one as text with Turkish separators. Row 2
    // fits, and row 4 sits on the bound itself.
    yaz("INSERT INTO cari_hareketleri VALUES "
        "(1,1,'2026-05-01','','borc',2000000000000,'',''),"
        "(2,1,'2026-05-02','','borc','150','',''),"
        "(3,1,'2026-05-03','','alacak','3.000.000.000.000,00','',''),"
        "(4,2,'2026-05-03','','borc','999999999999.99','','')");
    // The first product goes 1,01 past the bound in one price. The second has a price exactly on
    // it and comes in.
    yaz("INSERT INTO urunler VALUES (1,'Altın','A1','Adet','1000000000000,01',1,20,'TRY'),"
        "(2,'Gümüş','G1','Adet',5,'999999999999,99',20,'TRY')");
    // The bound holds for the size of the amount whatever its sign, so the negative balance of Ana
    // Kasa is refused as well.
    yaz("INSERT INTO kasalar VALUES ('Taşan kasa', '5000000000000', 'TRY'), ('Ana Kasa', "
        "'-1000000000000.01', 'TRY'), ('Küçük kasa', 12, 'TRY')");
    const aktar_eski::Ozet o = aktar_eski::aktar(*v, eski);
    EXPECT_EQ(o.cari, 2);
    EXPECT_EQ(o.hareket, 2);
    EXPECT_EQ(o.hesap, 1);
    EXPECT_EQ(o.urun, 1);
    // Leaving out rows 1 and 3 brings the first account to its old 150, so no difference is
    // reported.
    EXPECT_TRUE(o.farklar.isEmpty());
    EXPECT_EQ(bakiye("Büyük Hesap"), 15000);
    EXPECT_EQ(bakiye("Sınırda"), para::AZAMI_KURUS);
    // Each line quotes the amount as the old file had it, so the user can find the record there.
    for (const char* satir :
         {"Cari hareketi 1: tutar işlenemeyecek kadar büyük (\"2000000000000\"), aktarılmadı.",
          "Cari hareketi 3: tutar işlenemeyecek kadar büyük (\"3.000.000.000.000,00\"), "
          "aktarılmadı.",
          "Ürün Altın: fiyatı işlenemeyecek kadar büyük (\"1000000000000,01\"), aktarılmadı.",
          "Hesap Taşan kasa: bakiye işlenemeyecek kadar büyük (\"5000000000000\"), hesap "
          "aktarılmadı.",
          "Hesap Ana Kasa: bakiye işlenemeyecek kadar büyük (\"-1000000000000.01\"), hesap "
          "aktarılmadı."})
        EXPECT_TRUE(o.atlanan.contains(QString::fromUtf8(satir)))
            << satir << '\n'
            << o.atlanan.join('\n').toStdString();
    EXPECT_EQ(say("SELECT COUNT(*) FROM hareket WHERE borc > ? OR alacak > ?",
                  {para::AZAMI_KURUS, para::AZAMI_KURUS}),
              0);
    // Zero shows that the refused balance of Ana Kasa was not booked. Küçük kasa came in with its
    // 12, but no row of this text is written for it.
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket WHERE aciklama='Eski programdan devir'"), 0);

    // No path of the core writes a ledger row past the bound.
    const qint64 cid = say("SELECT id FROM cari WHERE unvan='Büyük Hesap'");
    const qint64 once = say("SELECT COUNT(*) FROM hareket");
    // Insert and update are tried separately for each amount column, as a check on one column or
    // one path would not cover the others.
    for (const char* alan : {"borc", "alacak", "doviz_tutar"}) {
        SCOPED_TRACE(alan);
        Kayit h{{"cari_id", cid},   {"tarih", "2026-05-04"}, {"tur", "duzeltme"},
                {"borc", 0},        {"alacak", 0},           {"olusturma", veri::simdi()}};
        // One kuruş past the bound, the smallest amount that has to be refused.
        h[alan] = para::AZAMI_KURUS + 1;
        EXPECT_THROW(v->ekle("hareket", h), hata::DegerHatasi);
        // The insert above has failed, so the largest id belongs to a movement from the import.
        // The update is tried on that real row, this time past the negative bound.
        const qint64 id = say("SELECT MAX(id) FROM hareket");
        EXPECT_THROW(v->guncelle("hareket", id, Kayit{{alan, -para::AZAMI_KURUS - 1}}),
                     hata::DegerHatasi);
    }
    // Neither the count nor the balance has moved, so the refused writes left nothing behind.
    EXPECT_EQ(say("SELECT COUNT(*) FROM hareket"), once);
    EXPECT_EQ(bakiye("Büyük Hesap"), 15000);
}

// SQLite rolls an unfinished write back as soon as such a file is opened for normal reading, which
// changes the database and removes its journal. The import has to notice the state beforehand and
// keep its hands off.
TEST_F(EskiKaynak, AFileWithAnUnfinishedWriteIsToldAsSuchAndLeftAsItIs) {
    yaz("INSERT INTO cariler VALUES (1,'Ali','musteri','','','','',0)");
    const QString sicak = tmp.yol("sicak.db");
    yardim::eski_yarim_yazma(eski, sicak);
    const auto baytlari = [](const QString& y) {
        QFile f(y);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    // Both files are read before the first call that looks at them, so a change made by merely
    // recognising the file would show up too.
    const QByteArray dosya = baytlari(sicak), gunluk = baytlari(sicak + "-journal");
    EXPECT_EQ(aktar_eski::tani(eski), aktar_eski::Tur::Eski);
    // The state has a kind of its own, so the user can be told how to finish the write instead of
    // hearing that the file is damaged or foreign.
    EXPECT_EQ(aktar_eski::tani(sicak), aktar_eski::Tur::YarimYazma);
    EXPECT_FALSE(aktar_eski::eski_mi(sicak));
    const QString mesaj = aktar_eski::yarim_yazma_mesaji(sicak);
    EXPECT_EQ(mesaj,
              "Bu dosya, son yazması yarım kalmış bir eski program veritabanı: yanındaki "
              "\"sicak.db-journal\" dosyası bitmemiş bir değişikliği tutuyor. Dosyayı önce eski "
              "programda bir kez açıp kapatın (başka bir yere kopyalayacaksanız "
              "\"sicak.db-journal\" dosyasıyla birlikte kopyalayın), sonra yeniden seçin.");
    const QByteArray veri_once = baytlar();
    try {
        aktar_eski::aktar(*v, sicak);
        ADD_FAILURE() << "a hot journal read";
    } catch (const aktar_eski::EskiDosyaHatasi& h) {
        // The same advice as above, followed by the promise about the data file, which the next
        // line checks.
        EXPECT_EQ(h.mesaj(), mesaj + " Veri dosyasında hiçbir değişiklik yapılmadı.");
    }
    EXPECT_EQ(baytlar(), veri_once);
    EXPECT_EQ(baytlari(sicak), dosya);
    // A missing journal would fail here as well, because it could no longer be opened.
    EXPECT_EQ(baytlari(sicak + "-journal"), gunluk);
}

}  // namespace
