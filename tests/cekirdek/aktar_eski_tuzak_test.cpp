// The legacy import on an old database full of traps: no old document or figure lost
// without a word, no rate invented, no record refusing the whole import, and no crafted
// file that makes the import run without end or take unbounded memory.
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include "cekirdek/aktar_eski.h"
#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "yardim/eski_db.h"
#include "yardim/eski_ortam.h"
#include "yardim/yardim.h"

using veri::Baglanti;
using veri::Veri;

namespace {

// A view that never ends when it is read.
QString sonsuz(const QString& ad) {
    // The recursion has no end condition, but creating the view does not run it; only a read does.
    // The aliases are column names of the settings and cash tables, so a reader that selects by
    // name gets past preparing its query and would hang on the rows.
    return "CREATE VIEW " + ad +
           " AS WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s) SELECT n AS id, "
           "n AS ad, n AS bakiye, 'TRY' AS para_birimi, n AS firma_unvani FROM s";
}

// Adds nothing to the shared fixture; it only names the suite.
class EskiTuzak : public yardim::EskiOrtam {};

// Sets `durdurulacak` from inside a read of the legacy account rows, at its thousandth row:
// the stop then comes while that read really runs. Put on every connection opened.
std::atomic<bool>* durdurulacak = nullptr;
// For a row event SQLite passes the running statement as p. The counter is static, so it goes on
// across connections.
int satir_izi(unsigned, void*, void* p, void*) {
    static int n = 0;
    const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
    // The order matters: without a flag to set, nothing is counted, and the text is tested for
    // null before it is searched. The first matching row counts as 1, so the flag is set at row
    // 1000.
    if (durdurulacak && sql && std::strstr(sql, "FROM cari_hareketleri") && ++n % 1000 == 0)
        *durdurulacak = true;
    return 0;
}
// Has the signature SQLite expects of an extension's entry point and is run for each connection
// opened while it is registered. Anything but SQLITE_OK would make that open fail.
int iz_kur(sqlite3* db, char**, const sqlite3_api_routines*) {
    sqlite3_trace_v2(db, SQLITE_TRACE_ROW, satir_izi, nullptr);
    return SQLITE_OK;
}
// sqlite3_auto_extension takes a plain function pointer, hence the cast. One constant serves both
// registering and cancelling, which must be given the same pointer.
const auto IZ = reinterpret_cast<void (*)()>(&iz_kur);

TEST_F(EskiTuzak, EveryDocumentAndFigureIsKeptOrToldAndTheBalancesAgree) {
    // The settings and the cash table are views that never end; the bank is in "TL".
    yaz("DROP TABLE ayarlar");
    yaz(sonsuz("ayarlar"));
    yaz("DROP TABLE kasalar");
    yaz(sonsuz("kasalar"));
    yaz("INSERT INTO banka_hesaplari VALUES ('Ziraat', '', '1.500,00', 'TL', '')");
    // TL, YTL and ₺ are all taken as TRY; XYZ is no currency, so three of the four products
    // arrive.
    yaz("INSERT INTO urunler VALUES (1,'Çimento','C1','Torba',100,80,20,'TL'),"
        "(2,'Kum','K1','Ton',50,40,20,'YTL'),(3,'Tuğla','T1','Adet',2,1,20,'₺'),"
        "(4,'Taş','S1','Adet',9,8,20,'XYZ')");
    // 1 one number in two years; 2 one invoice entered twice; 3 a dollar invoice without
    // its rate; 4 lines without a name; 5 amounts written with both separators; 6 a title
    // of blanks; 7 a title over the text bound.
    yaz("INSERT INTO cariler VALUES (1,'Yapı Market','musteri','','','','',360),"
        "(2,'Demir Ltd','musteri','','','','',100),(3,'Dış Ticaret','musteri','','','','',3400),"
        "(4,'Boya Evi','musteri','','','','',35),(5,'Nokta Virgül','musteri','','','','','2.501,00'),"
        "(6,'   ','musteri','','','','',10),(7,?,'musteri','','','','',0)",
        {QString(2500, u'Ş')});
    // Documents 1, 2, 3 and 6 are imported. 4 repeats the account, number and date of 3, and 5 is
    // in dollars with no rate given.
    yaz("INSERT INTO belgeler VALUES (1,'fatura','',1,'2025-06-10','A-15','TRY','',''),"
        "(2,'fatura','',1,'2026-02-03','A-15','TRY','',''),"
        "(3,'fatura','',2,'2026-03-01','B-7','TRY','',''),"
        "(4,'fatura','',2,'2026-03-01','B-7','TRY','',''),"
        "(5,'fatura','',3,'2026-03-02','D-1','USD','',''),"
        "(6,'fatura','',4,'2026-03-03','E-1','TRY','','')");
    // Invoice 1 comes to 120 and invoice 2 to 240 with 20% tax, together the 360 on Yapı Market's
    // account. E-1's lines make 10 + 20 + 5 = 35. Its first line has neither a name nor a product;
    // its second has no name but points to product 1.
    yaz("INSERT INTO belge_satirlari VALUES (1,1,'Çimento',1,1,100,20,0),"
        "(2,2,'Çimento',1,2,100,20,0),(3,3,'Demir',NULL,1,50,0,0),(4,4,'Demir',NULL,1,50,0,0),"
        "(5,5,'Makine',NULL,1,100,0,0),(6,6,'',NULL,1,10,0,0),(7,6,NULL,1,1,20,0,0),"
        "(8,6,'Fırça',NULL,1,5,0,0)");
    // The debits of refused invoices have to survive as plain movements, or the balances would
    // fall short: B-7 is debited twice and only one is absorbed, and D-1's 3,400 has no invoice at
    // all. '1,250.50' and '1.250,50' are the same amount, while in '1,25.50' the comma does not
    // split off three digits.
    yaz("INSERT INTO cari_hareketleri VALUES (1,1,'2025-06-10','A-15','borc',120,'',''),"
        "(2,1,'2026-02-03','A-15','borc',240,'',''),(3,2,'2026-03-01','B-7','borc',50,'',''),"
        "(4,2,'2026-03-01','B-7','borc',50,'',''),(5,3,'2026-03-02','D-1','borc',3400,'',''),"
        "(6,4,'2026-03-03','E-1','borc',35,'',''),(7,5,'2026-03-04','','borc','1,250.50','',''),"
        "(8,5,'2026-03-04','','borc','1.250,50','',''),(9,5,'2026-03-05','','borc','1,25.50','',''),"
        "(10,6,'2026-03-06','','borc',10,'','')");

    const aktar_eski::Ozet o = aktar_eski::aktar(*v, eski);
    EXPECT_EQ(o.cari, 7);
    EXPECT_EQ(o.urun, 3);
    EXPECT_EQ(o.fatura, 4);
    EXPECT_EQ(o.hareket, 5);  // B-7's second, D-1's, the two read amounts and the blank's
    EXPECT_EQ(o.hesap, 1);
    // Only movement 9 counts as unreadable. The refused currency, the repeated invoice and the
    // missing rate have their own lines but are not in this number.
    EXPECT_EQ(o.okunamayan, 1);
    EXPECT_TRUE(o.farklar.isEmpty()) << std::get<0>(o.farklar.value(0)).toStdString();
    EXPECT_EQ(bakiye("Yapı Market"), 36000);
    EXPECT_EQ(bakiye("Demir Ltd"), 10000);
    // Comes wholly from the old movement in lira, as the dollar invoice was not booked.
    EXPECT_EQ(bakiye("Dış Ticaret"), 340000);
    EXPECT_EQ(bakiye("Boya Evi"), 3500);
    // 1,250.50 twice; the unreadable third debit adds nothing, and the old balance agrees with
    // that.
    EXPECT_EQ(bakiye("Nokta Virgül"), 250100);
    EXPECT_EQ(bakiye("Adsız"), 1000);

    // These are records that arrived with a changed name or number.
    EXPECT_EQ(o.notlar,
              QStringList({
                  "Cari (eski kayıt 6): ünvanı yalnız boşluktan oluşuyordu; \"Adsız\" olarak "
                  "aktarıldı.",
                  "Fatura A-15 (2026): bu numara carinin 2025 yılındaki faturasında da var; "
                  "başka yılın belgesi olduğu için A-15/2026 numarasıyla aktarıldı.",
                  "Fatura E-1: 1 kalemin adı yoktu; \"Adsız kalem\" adıyla aktarıldı.",
              }));
    // Here something was lost or refused. The shortened title belongs to this list although its
    // account was imported.
    EXPECT_EQ(o.atlanan,
              QStringList({
                  "Ürün Taş (eski kayıt 4): Para birimi geçersiz: XYZ Aktarılmadı.",
                  "Fatura B-7: B-7 numaralı fatura bu cari için zaten kayıtlı.",
                  "Fatura D-1: USD faturasının kuru yok, aktarılmadı.",
                  "Aktarılmayan faturaların eski cari hareketleri cari hesaplarda ayrı satır "
                  "olarak duruyor.",
                  "Cari hareketi 9: tutar okunamadı (\"1,25.50\").",
                  "Cari (eski kayıt 7): unvan 2000 karakterden uzundu, ilk 2000 karakteri alındı.",
                  "1 kayıt okunamayan bir değer yüzünden aktarılmadı.",
              }));

    // Each document with its own lines and numbers; nothing booked at a rate nobody gave.
    EXPECT_EQ(say("SELECT COUNT(*) FROM fatura WHERE no='A-15' AND tarih LIKE '2025%'"), 1);
    // The later year's invoice gets the year added to its number, so both documents stay apart
    // under one account.
    EXPECT_EQ(say("SELECT COUNT(*) FROM fatura WHERE no='A-15/2026' AND tarih LIKE '2026%'"), 1);
    EXPECT_EQ(say("SELECT COUNT(*) FROM fatura WHERE para<>'TRY'"), 0);
    EXPECT_EQ(v->q("SELECT ad FROM fatura_satir WHERE fatura_id=(SELECT id FROM fatura WHERE "
                   "no='E-1') ORDER BY sira, id")
                  .size(),
              3);
    QStringList adlar;
    for (const Kayit& r : v->q("SELECT ad FROM fatura_satir WHERE fatura_id=(SELECT id FROM "
                               "fatura WHERE no='E-1') ORDER BY id"))
        adlar << r.metin("ad");
    EXPECT_EQ(adlar, QStringList({"Adsız kalem", "Çimento", "Fırça"}));
    EXPECT_EQ(say("SELECT COUNT(*) FROM urun WHERE para='TRY'"), 3);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap WHERE ad='Ziraat' AND para='TRY'"), 1);
    // The highest id is the account imported last, the one with 2,500 letters. SQLite's length()
    // counts characters, so the bound is 2,000 letters and not bytes.
    EXPECT_EQ(v->deger("SELECT length(unvan) FROM cari WHERE id=(SELECT MAX(id) FROM cari)").toInt(),
              2000);
    EXPECT_EQ(v->firma().metin("unvan"), "");  // the settings view was not read
}

TEST_F(EskiTuzak, CraftedTablesAreLeftOutOrToldNeverRunWithoutEnd) {
    struct Durum {
        const char* ad;
        QStringList sql;          // applied to the empty legacy file
        qint64 cari, fatura, hareket;
        QString satir;            // a line the summary must hold
    };
    // In the first case the invoice has no lines to read, so its debit of 12 stays as a movement.
    // In the second, hex() doubles 150 million bytes, but the column is skipped and all three
    // accounts arrive. In the third only the oversized row is lost. In the last the oversized
    // movement lies between the others by date (1, 5 and 9 March), so reading must go on past it
    // to reach 12 + 5 = 17.
    const QList<Durum> durumlar = {
        {"a line table that is a view without end",
         {"INSERT INTO cariler VALUES (1,'Ali','musteri','','','','',12)",
          "INSERT INTO belgeler VALUES (1,'fatura','',1,'2026-03-01','F1','','','')",
          "INSERT INTO cari_hareketleri VALUES (1,1,'2026-03-01','F1','borc',12,'','')",
          "DROP TABLE belge_satirlari", sonsuz("belge_satirlari")},
         1, 0, 1, "1 fatura, satırı olmadığı için aktarılmadı."},
        {"a generated text of 300 million characters",
         {"ALTER TABLE cariler ADD COLUMN notlar GENERATED ALWAYS AS (CASE WHEN id=2 THEN "
          "hex(zeroblob(150000000)) END) VIRTUAL",
          "INSERT INTO cariler (id, unvan, tip, bakiye) VALUES (1,'Ali','musteri',0),"
          "(2,'Veli','musteri',0),(3,'Ayşe','musteri',0)"},
         3, 0, 0, "Cari kayıtlarının hesaplanan sütunları okunmadı: notlar."},
        {"a stored title over the engine's bound",
         {"INSERT INTO cariler (id, unvan, tip, bakiye) VALUES (1,'Ali','musteri',0),"
          "(2, printf('%.*c', 1500000, 'y'),'musteri',0)"},
         1, 0, 0, "Cari (eski kayıt 2): bir değeri çok uzun (en fazla 1000000 bayt), aktarılmadı."},
        {"a movement over the engine's bound between others, read in date order",
         {"INSERT INTO cariler VALUES (1,'Ali','musteri','','','','',17)",
          "INSERT INTO cari_hareketleri VALUES (1,1,'2026-03-09','','borc',5,'',''),"
          "(2,1,'2026-03-05','','borc',0,printf('%.*c', 1500000, 'y'),''),"
          "(3,1,'2026-03-01','','borc',12,'','')"},
         1, 0, 2,
         "Cari hareketi (eski kayıt 2): bir değeri çok uzun (en fazla 1000000 bayt), aktarılmadı."},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        // A fresh folder for each case, since the statements change the schema itself.
        yardim::GeciciKlasor k;
        const QString e = k.yol("eski.db");
        yardim::eski_olustur(e);
        {
            // The old program's connection had no bound of ours on a value's length.
            Baglanti db(e);
            // The limit belongs to this connection alone; the import opens its own and is not
            // loosened by it.
            sqlite3_limit(db.db(), SQLITE_LIMIT_LENGTH, 1'000'000'000);
            // Run in the order listed: a table has to be dropped before a view can take its name.
            for (const QString& s : d.sql) db.yaz(s);
        }
        Veri hedef(k.yol("yeni.kovd"));
        // The traps leave cariler and cari_hareketleri as real tables, so the file still counts as
        // a legacy one and the import has to cope with it.
        EXPECT_TRUE(aktar_eski::eski_mi(e));
        const aktar_eski::Ozet o = aktar_eski::aktar(hedef, e);
        EXPECT_EQ(o.cari, d.cari);
        EXPECT_EQ(o.fatura, d.fatura);
        EXPECT_EQ(o.hareket, d.hareket);
        // Only the case's own line is looked for; the summary may hold others.
        EXPECT_TRUE(o.atlanan.contains(d.satir)) << o.atlanan.join('\n').toStdString();
        EXPECT_TRUE(o.farklar.isEmpty());
    }

    // Views in place of the two tables that make a legacy file: not one, and never read.
    yardim::GeciciKlasor k;
    const QString e = k.yol("gorunum.db");
    {
        Baglanti db(e);
        db.yaz(sonsuz("cariler"));
        db.yaz(sonsuz("cari_hareketleri"));
        db.yaz(sonsuz("ayarlar"));
    }
    EXPECT_FALSE(aktar_eski::eski_mi(e));
    // The settings view offers a title column, yet the answer is empty and comes back at all,
    // which shows the view was not run.
    EXPECT_EQ(aktar_eski::firma(e).unvan, "");
    Veri hedef(k.yol("yeni.kovd"));
    // Caught by hand, not with EXPECT_THROW, because the message is checked too. Without the
    // failure after the call, an import that went through would pass unnoticed.
    try {
        aktar_eski::aktar(hedef, e);
        ADD_FAILURE() << "a file of views is no legacy file";
    } catch (const aktar_eski::EskiDosyaHatasi& h) {
        EXPECT_EQ(h.mesaj(),
                  "Aktarılacak dosya eski Morvane programının veritabanı değil. Veri dosyasında "
                  "hiçbir değişiklik yapılmadı.");
    }
}

TEST_F(EskiTuzak, ADamagedOrStoppedReadNamesTheOldFileAndChangesNothing) {
    yaz("INSERT INTO cariler VALUES (1,'Ali','musteri','','','','',0)");
    // 300 notes of 40 letters make some 12,000 bytes, more than one of SQLite's default 4,096-byte
    // pages can hold.
    for (int i = 1; i <= 300; ++i)
        yaz("INSERT INTO cari_hareketleri VALUES (?,1,'2026-03-01','','borc',1,?,'')",
            {i, QString(40, u'a')});
    // Copied before the damage is done; the stop tests further down need a file that reads well.
    const QString saglam = tmp.yol("saglam.db");
    ASSERT_TRUE(QFile::copy(eski, saglam));
    // Gives the data file content of its own, so that an import that wrote the firm's details
    // would show in the bytes.
    v->firma_yaz(Kayit{{"unvan", "Benim Firmam"}});
    const QByteArray once = baytlar();

    yardim::eski_tablo_boz(eski, "cari_hareketleri");
    EXPECT_TRUE(aktar_eski::eski_mi(eski));  // its table list is still whole
    try {
        aktar_eski::aktar(*v, eski);
        ADD_FAILURE() << "a damaged file must end the import";
    } catch (const aktar_eski::EskiDosyaHatasi& h) {
        EXPECT_EQ(h.mesaj(),
                  "Aktarılacak dosya bozuk ya da okunamıyor (eski.db). Veri dosyasında hiçbir "
                  "değişiklik yapılmadı.");
    }
    // Compared inside EXPECT_TRUE so that a failure does not print both byte arrays.
    EXPECT_TRUE(baytlar() == once);

    // Stopped: before it starts, and while a long read runs.
    std::atomic<bool> vazgec{true};
    // The flag is already set when the call begins, so the import must look at it before it has
    // done any work.
    EXPECT_THROW(aktar_eski::aktar(*v, saglam, true, &vazgec), aktar_eski::Durduruldu);
    EXPECT_TRUE(baytlar() == once);
    {
        Baglanti db(saglam);
        // Ids start at 1001 to stay clear of the 300 rows already there. With 400,000 rows, nearly
        // the whole read is still ahead when the flag is set at the thousandth.
        db.yaz("INSERT INTO cari_hareketleri WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT "
               "n + 1 FROM s WHERE n < 400000) SELECT n + 1000, 1, '2026-03-02', '', 'borc', 1, "
               "'', '' FROM s");
    }
    // Cleared before the trace is given its address; left set, the import would stop at the start
    // and the test would prove nothing about a running read.
    vazgec = false;
    durdurulacak = &vazgec;
    // Applies to the whole process, but only to connections opened from here on. The one that
    // wrote the rows is already closed.
    sqlite3_auto_extension(IZ);
    EXPECT_THROW(aktar_eski::aktar(*v, saglam, true, &vazgec), aktar_eski::Durduruldu);
    // Has to be undone before the test ends: the pointer refers to a local variable, and later
    // tests would be traced as well. The EXPECT above is not fatal, so these lines are reached
    // even when it fails.
    sqlite3_cancel_auto_extension(IZ);
    durdurulacak = nullptr;
    EXPECT_TRUE(vazgec);  // set by the read itself
    EXPECT_TRUE(baytlar() == once);
}

TEST_F(EskiTuzak, ALogoIsReadOnlyFromTheOldFilesOwnFolder) {
    // A second temporary folder, to stand for a place outside the old file's own.
    yardim::GeciciKlasor baska;
    QImage resim(30, 10, QImage::Format_RGB32);
    resim.fill(Qt::green);
    const QString disarida = baska.yol("gizli.png");
    ASSERT_TRUE(resim.save(disarida, "PNG"));
    ASSERT_TRUE(QDir(tmp.yol()).mkpath("logolar"));
    ASSERT_TRUE(resim.save(tmp.yol("logolar/logo.png"), "PNG"));
    // The link lies inside the folder but its target does not, so the place must be judged after
    // links are resolved.
    ASSERT_TRUE(QFile::link(disarida, tmp.yol("bag.png")));
    struct Durum {
        QString yol;
        bool alinir;
        QString satir;  // the summary's line when it is not taken
    };
    // The message quotes the path as the old file gives it, also when it is relative.
    const QString yer_disi = "Logo aktarılmadı: dosya eski veritabanının klasöründe değil (";
    // The '../' case reaches the picture only if both temporary folders share a parent. The
    // missing file is inside the folder, so it gets the other message.
    const QList<Durum> durumlar = {
        {tmp.yol("logolar/logo.png"), true, {}},
        {"logolar/logo.png", true, {}},  // relative: from the old file's folder
        {disarida, false, yer_disi + disarida + "). Logoyu firma bilgilerinden ekleyin."},
        {"../" + QFileInfo(baska.yol()).fileName() + "/gizli.png", false,
         yer_disi + "../" + QFileInfo(baska.yol()).fileName() +
             "/gizli.png). Logoyu firma bilgilerinden ekleyin."},
        {tmp.yol("bag.png"), false,
         yer_disi + tmp.yol("bag.png") + "). Logoyu firma bilgilerinden ekleyin."},
        {tmp.yol("yok.png"), false, "Logo aktarılmadı: dosya bulunamadı (" + tmp.yol("yok.png") + ")."},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.yol.toStdString());
        // The settings table is kept to a single row, so each case is read with its own path.
        yaz("DELETE FROM ayarlar");
        yaz("INSERT INTO ayarlar VALUES (1,'Logolu','','','','','','',?)", {d.yol});
        // A new data file for each path, named by its hash, so a logo taken in an earlier case
        // cannot be mistaken for this one's.
        Veri hedef(tmp.yol("logo_" + QString::number(qHash(d.yol)) + ".kovd"));
        const aktar_eski::Ozet o = aktar_eski::aktar(hedef, eski);
        const QByteArray logo = hedef.firma().deger("logo").toByteArray();
        EXPECT_EQ(!logo.isEmpty(), d.alinir);
        if (d.alinir) {
            EXPECT_EQ(QImage::fromData(logo).size(), QSize(30, 10));
            EXPECT_TRUE(o.atlanan.isEmpty()) << o.atlanan.join('\n').toStdString();
        } else {
            // The entire list is compared: a refused logo is the only thing reported, and the
            // import itself goes through.
            EXPECT_EQ(o.atlanan, QStringList{d.satir});
        }
    }
}

TEST_F(EskiTuzak, FinalConsumerAccountsAreNeverMatchedToOneAlreadyThere) {
    // Holds the same tax number as both legacy accounts, so matching by number alone would pour
    // their debits into it.
    const qint64 var_olan =
        cari::ekle(*v, Kayit{{"unvan", "Perakende Müşteri"}, {"vergi_no", "11111111111"}});
    // The second number is the same eleven digits with blanks between them; it has to be
    // recognised in that form too.
    yaz("INSERT INTO cariler VALUES (1,'Ahmet Usta','musteri','','','','11111111111',5),"
        "(2,'Mehmet Usta','musteri','','','','111 111 111 11',7)");
    yaz("INSERT INTO cari_hareketleri VALUES (1,1,'2026-03-01','','borc',5,'',''),"
        "(2,2,'2026-03-01','','borc',7,'','')");
    const aktar_eski::Ozet o = aktar_eski::aktar(*v, eski);
    EXPECT_EQ(o.cari, 2);
    EXPECT_TRUE(o.notlar.isEmpty()) << o.notlar.join('\n').toStdString();
    EXPECT_TRUE(o.farklar.isEmpty());
    EXPECT_EQ(bakiye("Ahmet Usta"), 500);
    EXPECT_EQ(bakiye("Mehmet Usta"), 700);
    // Nothing was booked on the account that was there before.
    EXPECT_EQ(cari::bakiye(*v, var_olan), 0);
    // One already there and two new ones: the legacy accounts were not merged with each other
    // either.
    EXPECT_EQ(say("SELECT COUNT(*) FROM cari"), 3);
}

}  // namespace
