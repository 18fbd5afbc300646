// A file from elsewhere is read as the engine reads it: what it changes of the program's
// tables is refused by name, what only its text differs in opens, no stored value or mark
// can act before the file is refused, and reading it makes nothing beside it.
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include "cekirdek/deger.h"
#include "cekirdek/donem.h"
#include "cekirdek/hata.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"
#include "cekirdek/eski_semalar.h"
#include "yardim/arac.h"
#include "yardim/sema.h"
#include "yardim/yarida.h"
#include "yardim/yardim.h"

using veri::Baglanti;
using veri::Veri;
using yardim::arac_ile;

namespace {

// A file that cannot be opened reads as no bytes, just like an empty one, so comparing two
// readings means something only where the file is known to be there.
QByteArray icerik(const QString& yol) {
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The single cari row takes id 1, which is why later tests expect 2 for the next record. The file
// is closed explicitly, so a tool or a byte comparison that follows meets it at rest.
void program_dosyasi(const QString& yol) {
    Veri v(yol);
    v.ekle("cari", {{"unvan", "Acar Ltd"}});
    v.kapat();
}

// Opens the file as an existing one and turns a refusal into its message. An empty result means
// that it opened; an exception outside hata::Hata is not caught and fails the test.
QString acilis_hatasi(const QString& yol) {
    try {
        Veri v(yol, Veri::Acilis::VarOlan);
    } catch (const hata::Hata& e) {
        return e.mesaj();
    }
    return {};
}

// Looks for the three files SQLite may put beside a database: the write-ahead log, its
// shared-memory index and the rollback journal. One that is found fails the test without stopping
// it, so all three are reported.
void yan_dosya_yok(const QString& yol) {
    for (const char* ek : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFileInfo::exists(yol + ek)) << ek;
}

// Messages wrap a name in U+2068 and U+2069, the Unicode marks that isolate its writing direction
// from the text around it. They are invisible, so an expected text typed without them looks the
// same and still does not match.
QString isole(const QString& s) { return QChar(0x2068) + s + QChar(0x2069); }

// One change to a program file: the statements run in their order, and `nesne` is the middle of
// the refusal, to which the test adds a different beginning and end for opening and for restoring.
struct Degisik {
    const char* ad;
    QStringList ifadeler;
    QString nesne;  // as the refusal names it
};

QString degistir(const char* tablo, const QString& eski, const QString& yeni) {
    return QStringLiteral("UPDATE sqlite_master SET sql=replace(sql, '%1', '%2') WHERE name='%3'")
        .arg(eski, yeni, QLatin1String(tablo));
}

// SQLite takes only ASCII characters as white space and counts this one as part of a name. "TEXT",
// this character and "PRIMARY KEY" therefore make one long type name and no key, though on screen
// the text looks unchanged. It is defined above the list because both are built at start-up in the
// order they are written.
const QString NBSP = QString(QChar(0x00A0));

// In the first case the automatic index's row goes as well, since a table without a key has no
// place for it. In the second the reference names a table whose name ends in the no-break space,
// not `fatura`. The two index cases need no schema editing: an index dropped and made again under
// the program's own name differs only in its definition, so comparing names would not find it.
const QList<Degisik> DEGISIKLER = {
    // The settings' key lost behind a no-break space: a password would never hold.
    {"anahtarı kayıp",
     {"PRAGMA writable_schema=ON", degistir("ayar", "TEXT PRIMARY KEY", "TEXT" + NBSP + "PRIMARY KEY"),
      "DELETE FROM sqlite_master WHERE name='sqlite_autoindex_ayar_1'"},
     "programın yapmadığı bir tablo var: " + isole("ayar")},
    {"bağı başka tabloya",
     {"PRAGMA writable_schema=ON", degistir("hareket", "REFERENCES fatura(id)", "REFERENCES fatura" + NBSP + "(id)")},
     "programın yapmadığı bir tablo var: " + isole("hareket")},
    {"U+3000 türde",
     {"PRAGMA writable_schema=ON", degistir("cari", "kod TEXT,", QString("kod TEXT\u3000,"))},
     "programın yapmadığı bir tablo var: " + isole("cari")},
    {"kural eklenmiş",
     {"PRAGMA writable_schema=ON", degistir("firma", "CHECK (id = 1)", "CHECK (id = 1 AND length(unvan) < 3)")},
     "programın yapmadığı bir tablo var: " + isole("firma")},
    {"sıralaması başka",
     {"PRAGMA writable_schema=ON", degistir("cari", "unvan TEXT NOT NULL", "unvan TEXT NOT NULL COLLATE NOCASE")},
     "programın yapmadığı bir tablo var: " + isole("cari")},
    {"çakışmada yok say",
     {"PRAGMA writable_schema=ON", degistir("cari", "unvan TEXT NOT NULL", "unvan TEXT NOT NULL ON CONFLICT IGNORE")},
     "programın yapmadığı bir tablo var: " + isole("cari")},
    {"dizin başka sütunda",
     {"DROP INDEX ix_cari_unvan", "CREATE INDEX ix_cari_unvan ON cari(unvan DESC)"},
     "programın yapmadığı bir dizin var: " + isole("ix_cari_unvan")},
    {"dizin yarım",
     {"DROP INDEX ix_cari_kod", "CREATE INDEX ix_cari_kod ON cari(kod) WHERE aktif=1"},
     "programın yapmadığı bir dizin var: " + isole("ix_cari_kod")},
};

// GoogleTest finds this by the argument's type, so it must stay in the namespace of Degisik. A
// failing case is then shown by its description rather than as raw bytes.
void PrintTo(const Degisik& d, std::ostream* os) { *os << d.ad; }

class Degisiklik : public ::testing::TestWithParam<Degisik> {};

}  // namespace

// Takes each change through opening, checking as a backup and restoring, and compares the bytes
// after the opening and again at the end.
TEST_P(Degisiklik, AChangeThatTheTextHidesIsRefusedAtOpeningAndRestoreFileUnchanged) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Gelen.kovd");
    program_dosyasi(yol);
    arac_ile(yol, GetParam().ifadeler);
    // Read after the tool's change, so the comparisons below measure what the program does to the
    // file and not what the tool did.
    const QByteArray once = icerik(yol);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(acilis_hatasi(yol), "Veri dosyasında " + GetParam().nesne + ". Dosya açılmadı.");
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(icerik(yol), once);
    yan_dosya_yok(yol);
    // The check answers false for such a file, where opening and restoring throw.
    EXPECT_FALSE(yedek::dogrula(yol));
    // The file to restore over does not exist; the changed file is given second, as the backup.
    const QString bozuk = tmp.yol("Bozuk.kovd");
    try {
        yedek::dosyadan_geri_yukle(bozuk, yol);
        FAIL() << "restored";
    } catch (const hata::DegerHatasi& e) {
        // The object is named just as at opening, and only the words around it differ. Another
        // type of exception would pass this handler and fail the test.
        EXPECT_EQ(e.mesaj(), "Yedek dosyasında " + GetParam().nesne + ". Yedek geri yüklenmedi.");
    }
    EXPECT_EQ(icerik(yol), once);
    yan_dosya_yok(yol);
}

// Test names may hold only ASCII letters, digits and underscores, which the descriptions do not
// keep to, so a case is named by its position in the list, from 0. Inserting a case renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(Durumlar, Degisiklik, ::testing::ValuesIn(DEGISIKLER),
                         [](const auto& i) { return std::to_string(i.index); });

// The counterpart of the lost key above: on an unchanged file the second password takes the place
// of the first.
TEST(AlinanDosya, APasswordSetOnASoundFileHolds) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Saglam.kovd");
    program_dosyasi(yol);
    Veri v(yol);
    // The settings' key is there: a second write of a key replaces the first.
    v.ayar_yaz("acilis_sifre", "a");
    v.ayar_yaz("acilis_sifre", "b");
    // The rows are counted as well as read, because the value alone would not tell one row from
    // two.
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM ayar WHERE anahtar='acilis_sifre'").toInt(), 1);
    EXPECT_EQ(v.ayar("acilis_sifre").toString(), "b");
}

// The stored text differs here while the tables it describes stay the same, so the comparison has
// to rest on what SQLite makes of the text.
TEST(AlinanDosya, TablesAnotherToolWroteFromTheSameDescriptionAndItsStatisticsOpen) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Arac.kovd");
    {
        // Types in lower case, names quoted, other spacing and comments.
        QStringList ifadeler;
        // Each statement is copied, since replace() works in place and veri::SEMA must stay as it
        // is for the tests that follow.
        for (QString s : veri::SEMA) {
            s.replace(" TEXT", " text").replace(" INTEGER", " integer").replace(" BLOB", " blob");
            s.replace("IF NOT EXISTS ", "").replace("\n        ", " /* sütun */\n\t");
            // Done after "IF NOT EXISTS " is gone, so the search text matches whether or not the
            // statement carried it.
            s.replace("CREATE TABLE cari (", "create table \"cari\"(");
            ifadeler << s;
        }
        arac_ile(yol, ifadeler);
        // The row goes in before ANALYZE, so that the statistics have something to count.
        arac_ile(yol, {"INSERT INTO cari (unvan) VALUES ('Acar Ltd')", "ANALYZE"});
    }
    {
        // Looked at before the program opens the file, because that opening removes the
        // statistics. Here they must be present and still not be reported as foreign.
        Baglanti b(yol, Baglanti::Kip::SaltOkuSabit);
        EXPECT_EQ(veri::yabanci_nesne(b), QString());
        EXPECT_TRUE(b.q1("SELECT 1 FROM sqlite_master WHERE name='sqlite_stat1'").has_value());
    }
    EXPECT_TRUE(yedek::dogrula(yol));
    Veri v(yol, Veri::Acilis::VarOlan);
    EXPECT_EQ(v.deger("SELECT unvan FROM cari").toString(), "Acar Ltd");
    // The statistics were never the program's to plan by: they went at the opening.
    EXPECT_FALSE(v.q1("SELECT 1 FROM sqlite_master WHERE name LIKE 'sqlite_stat%'").has_value());
    // The key was made from the rewritten text, so it is shown to work by writing twice and not
    // just by the file opening.
    v.ayar_yaz("acilis_sifre", "a");
    v.ayar_yaz("acilis_sifre", "b");
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM ayar WHERE anahtar='acilis_sifre'").toInt(), 1);
}

// Both values exceed 64 MB, which is 67,108,864 bytes. The blob is 100 × 1,048,576 = 104,857,600
// bytes. The text comes from 35,000,000 zero bytes, which hex() turns into 70,000,000 characters.
// Blob and text are thus both covered, each in a table of its own.
TEST(AlinanDosya, AValueOverTheEnginesLimitIsRefusedByTableAndColumn) {
    struct Durum {
        const char* ifade;
        const char* tablo;
        const char* sutun;
    };
    for (const Durum& d : {Durum{"UPDATE firma SET logo=zeroblob(100*1024*1024)", "firma", "logo"},
                           Durum{"UPDATE cari SET adres=replace(hex(zeroblob(35000000)), '0', 'x')",
                                 "cari", "adres"}}) {
        SCOPED_TRACE(d.tablo);
        // A new folder for each round, so the second value is looked for in a file that does not
        // also hold the first.
        yardim::GeciciKlasor tmp;
        const QString yol = tmp.yol("Buyuk.kovd");
        program_dosyasi(yol);
        arac_ile(yol, {d.ifade});
        const QByteArray once = icerik(yol);
        // The same words for the place serve both messages, so opening and restoring must name the
        // same table and column.
        const QString yer = QStringLiteral("%1 tablosunun %2 sütununda")
                                .arg(deger::ayrik(d.tablo), deger::ayrik(d.sutun));
        EXPECT_EQ(acilis_hatasi(yol), "Veri dosyasında " + yer +
                                          " okunamayacak kadar büyük (64 MB'tan büyük) bir değer "
                                          "var. Dosya açılmadı.");
        EXPECT_FALSE(yedek::dogrula(yol));
        try {
            yedek::dosyadan_geri_yukle(tmp.yol("Bozuk.kovd"), yol);
            FAIL() << "restored";
        } catch (const hata::DegerHatasi& e) {
            EXPECT_EQ(e.mesaj(), "Yedek dosyasında " + yer +
                                     " okunamayacak kadar büyük (64 MB'tan büyük) bir değer var. "
                                     "Yedek geri yüklenmedi.");
        }
        EXPECT_EQ(icerik(yol), once);
        yan_dosya_yok(yol);
    }
}

// A large file as the program closed it is not read whole for such values again; any
// other program's change, a log with content or a file put in its place is.
TEST(AlinanDosya, OnlyAFileAsTheProgramClosedItIsSparedTheSearchForLargeValues) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Buyuk.kovd");
    program_dosyasi(yol);
    // No list of closed files is set here, so the answer comes from the size alone.
    EXPECT_FALSE(veri::degerler_aranacak(yol));  // too small to hold one
    arac_ile(yol, {"UPDATE firma SET logo=zeroblob(100*1024*1024)"});
    const QString iz = veri::dosya_izi(yol);
    // An empty mark would make the comparisons below meaningless, so the test stops here without
    // one.
    ASSERT_FALSE(iz.isEmpty());
    const QString ret = "Veri dosyasında " + deger::ayrik("firma") + " tablosunun " +
                        deger::ayrik("logo") +
                        " sütununda okunamayacak kadar büyük (64 MB'tan büyük) bir değer var. "
                        "Dosya açılmadı.";
    EXPECT_TRUE(veri::degerler_aranacak(yol));
    // Each entry is half right: the first has the true mark under another path, the second the
    // true path with another mark. Path and mark must match together, so the search stays on.
    veri::kapananlar_ayarla({{tmp.yol("Baska.kovd"), iz}, {yol, "1:2:3"}});
    EXPECT_TRUE(veri::degerler_aranacak(yol));
    EXPECT_EQ(acilis_hatasi(yol), ret);
    // Told as the program left it (the path as given, relative or not).
    veri::kapananlar_ayarla({{QDir::current().relativeFilePath(yol), iz}});
    // The file still holds the 100 MB value. The answer rests on the recorded path and mark, not
    // on a look at the contents.
    EXPECT_FALSE(veri::degerler_aranacak(yol));
    // Asking whether to search, and the refused opening before it, left the mark as it was.
    EXPECT_EQ(veri::dosya_izi(yol), iz);
    // Another tool writes: the search is back, and finds the value.
    arac_ile(yol, {"UPDATE cari SET unvan='Acar A.Ş.'"});
    // The tool changed a different table from the one with the large value. Any such write must
    // move the mark, or the old entry would go on sparing the file.
    EXPECT_NE(veri::dosya_izi(yol), iz);
    EXPECT_TRUE(veri::degerler_aranacak(yol));
    EXPECT_EQ(acilis_hatasi(yol), ret);
    // The same bytes under the name anew.
    veri::kapananlar_ayarla({{yol, veri::dosya_izi(yol)}});
    // Shows that the new entry is in force first; otherwise the search returning after the swap
    // below would prove nothing.
    EXPECT_FALSE(veri::degerler_aranacak(yol));
    ASSERT_TRUE(QFile::copy(yol, tmp.yol("Kopya.kovd")));
    ASSERT_TRUE(QFile::remove(yol));
    ASSERT_TRUE(QFile::rename(tmp.yol("Kopya.kovd"), yol));
    // Path and bytes are the same as before the swap, yet the search is back, so the mark depends
    // on more than name and content.
    EXPECT_TRUE(veri::degerler_aranacak(yol));
    // A log with content beside it leaves no mark to match.
    veri::kapananlar_ayarla({{yol, veri::dosya_izi(yol)}});
    {
        // The inner block closes the log before the mark is taken, so its one byte is on disk by
        // then.
        QFile wal(yol + "-wal");
        ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
        wal.write("x");
    }
    EXPECT_EQ(veri::dosya_izi(yol), QString());
    // The entry set just above has the right path, but a file without a mark matches no entry.
    EXPECT_TRUE(veri::degerler_aranacak(yol));
    ASSERT_TRUE(QFile::remove(yol + "-wal"));
    // The list belongs to the whole process and not to this test's folder, so it is emptied for
    // the tests that come after.
    veri::kapananlar_ayarla({});
}

// "99" is a number above the program's own, while "9x" is no number at all. Each gets its own
// message, and "9x" must not pass as 9 on the strength of its first digit.
TEST(AlinanDosya, ANewerVersionsMarkIsRefusedBeforeAnythingIsWritten) {
    for (const char* surum : {"99", "9x"}) {
        SCOPED_TRACE(surum);
        yardim::GeciciKlasor tmp;
        const QString yol = tmp.yol("Yeni.kovd");
        program_dosyasi(yol);
        // With an old index of another make that an opening would otherwise drop.
        arac_ile(yol, {QString("UPDATE meta SET deger='%1' WHERE anahtar='sema_surum'").arg(surum),
                       "DROP TRIGGER IF EXISTS cari_toplam_ekle",
                       "CREATE TRIGGER cari_toplam_ekle AFTER INSERT ON hareket BEGIN SELECT 1; END"});
        // These bytes include the tool's trigger and the altered mark, so finding them unchanged
        // shows that the refusal came before any tidying of the schema.
        const QByteArray once = icerik(yol);
        EXPECT_EQ(acilis_hatasi(yol),
                  surum == QString("99")
                      ? QString("Bu veri dosyası programın daha yeni bir sürümüyle oluşturulmuş. "
                                "Programı güncelleyin.")
                      : "Veri dosyasının şema sürümü okunamadı: " + deger::ayrik("9x"));
        EXPECT_EQ(icerik(yol), once);
        yan_dosya_yok(yol);
    }
}

// 9223372036854775807 is the largest 64-bit row id. Once a table's counter stands there SQLite has
// no next id to give and reports SQLITE_FULL, the code it also uses for a full disk, so the
// message must tell the two apart.
TEST(AlinanDosya, ACounterBeyondItsRowsIsSetBackAndAFullCounterIsNotAFullDisk) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Sayac.kovd");
    program_dosyasi(yol);
    arac_ile(yol, {"UPDATE sqlite_sequence SET seq=9223372036854775807 WHERE name='cari'"});
    {
        Veri v(yol, Veri::Acilis::VarOlan);
        // The one row has id 1, so the opening has put the counter back to 1 and the new record
        // gets 2.
        EXPECT_EQ(v.ekle("cari", {{"unvan", "Yeni Ltd"}}), 2);
        // One the program's own writes cannot make, told as what it is.
        v.yaz("UPDATE sqlite_sequence SET seq=9223372036854775807 WHERE name='cari'");
        try {
            v.ekle("cari", {{"unvan", "Bir Daha"}});
            FAIL() << "saved";
        } catch (const hata::MotorHatasi& e) {
            EXPECT_EQ(e.mesaj(), "Veri dosyasında " + deger::ayrik("cari") +
                                     " tablosunun sıra sayacı sonuna ulaşmış; kayıt yapılmadı. "
                                     "Dosyayı kapatıp yeniden açın: sayaç kayıtlara göre "
                                     "düzeltilir.");
        }
    }
    // The first Veri is gone by now, so this is a true reopening. Rows 1 and 2 remain, the refused
    // record left nothing behind, and the next id is 3.
    Veri v(yol, Veri::Acilis::VarOlan);
    EXPECT_EQ(v.ekle("cari", {{"unvan", "Bir Daha"}}), 3);
}

TEST(AlinanDosya, AReceivedLogIsReadWithoutAnythingMadeBesideTheFile) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Gunluklu.kovd");
    program_dosyasi(yol);
    // The foreign trigger lies only in the log; the index of the log did not come with it.
    yardim::yarida_olsun(yol,
                         {"CREATE TRIGGER katla AFTER INSERT ON hareket BEGIN UPDATE hareket SET "
                          "borc = borc * 2 WHERE id = NEW.id; END"},
                         true);
    // Asserted because the checks below take the index's absence as their starting point; one left
    // over would look like one made by the reading.
    ASSERT_TRUE(QFile::remove(yol + "-shm"));
    const QByteArray once = icerik(yol), log = icerik(yol + "-wal");
    // Run after each kind of reading, so a change is pinned to the call just before it.
    const auto degismedi = [&] {
        EXPECT_EQ(icerik(yol), once);
        EXPECT_EQ(icerik(yol + "-wal"), log);
        EXPECT_FALSE(QFileInfo::exists(yol + "-shm"));
        EXPECT_FALSE(QFileInfo::exists(yol + "-journal"));
    };
    {
        // The trigger is in the log alone, so finding it by name shows that the log is read along
        // with the main file. The connection closes before the check, which thus also covers what
        // closing might write.
        Baglanti b(yol, Baglanti::Kip::SaltOkuSabit);
        EXPECT_EQ(veri::yabanci_nesne(b), "programın yapmadığı bir tetikleyici var: " + isole("katla"));
    }
    degismedi();
    EXPECT_FALSE(yedek::dogrula(yol));
    degismedi();
    // The file's details can be had even though its schema is refused elsewhere.
    EXPECT_TRUE(donem::dosya_bilgi(yol).has_value());
    degismedi();
    EXPECT_EQ(acilis_hatasi(yol), "Veri dosyasında programın yapmadığı bir tetikleyici var: " +
                                      isole("katla") + ". Dosya açılmadı.");
    degismedi();
}

// The bytes of every file in `klasor` by name.
QMap<QString, QByteArray> klasordekiler(const QString& klasor) {
    // Hidden files are included and subfolders are not. Two such maps are equal only if names and
    // bytes both agree, so an added, missing or altered file shows up in one comparison.
    QMap<QString, QByteArray> m;
    for (const QString& ad : QDir(klasor).entryList(QDir::Files | QDir::Hidden))
        m[ad] = icerik(QDir(klasor).filePath(ad));
    return m;
}

TEST(AlinanDosya, AReceivedFileWithItsLogAndIndexIsReadWithNothingBesideItChanged) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Yedek.kovd");
    program_dosyasi(yol);
    // A record that lies only in the log, which came with its index (a copy taken while
    // the file was in use).
    yardim::yarida_olsun(yol, {"INSERT INTO cari(unvan) VALUES('Logdaki Ltd')"}, true);
    ASSERT_TRUE(QFileInfo::exists(yol + "-shm"));
    const QMap<QString, QByteArray> once = klasordekiler(tmp.yol(""));
    // The database, its log and the log's index, and nothing else.
    ASSERT_EQ(once.size(), 3);
    EXPECT_TRUE(yedek::dogrula(yol));
    EXPECT_EQ(klasordekiler(tmp.yol("")), once);
    const auto b = donem::dosya_bilgi(yol);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(klasordekiler(tmp.yol("")), once);
    {
        // What the log holds is read.
        Baglanti c = veri::alinan_dosya(yol);
        // The record never reached the main file, so a count of 1 means that the log was read.
        EXPECT_EQ(c.deger("SELECT COUNT(*) FROM cari WHERE unvan='Logdaki Ltd'").toInt(), 1);
    }
    EXPECT_EQ(klasordekiler(tmp.yol("")), once);
    // An index alone beside the file is left as it is too.
    ASSERT_TRUE(QFile::remove(yol + "-wal"));
    // Taken anew, since removing the log has itself changed the folder.
    const QMap<QString, QByteArray> yalniz_dizin = klasordekiler(tmp.yol(""));
    EXPECT_TRUE(yedek::dogrula(yol));
    EXPECT_EQ(klasordekiler(tmp.yol("")), yalniz_dizin);
}

// Covers two ways a received file could keep the program busy without end: a query that runs on,
// and a table replaced by such a query.
TEST(AlinanDosya, AReadOfAFileFromElsewhereStopsAtItsStepBound) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Onceki.kovd");
    program_dosyasi(yol);
    Baglanti b = veri::alinan_dosya(yol);
    EXPECT_EQ(b.deger("SELECT unvan FROM cari").toString(), "Acar Ltd");
    b.adim_siniri(2'000'000);
    QElapsedTimer t;
    t.start();
    try {
        // The recursion has no end condition, so nothing but the step bound can finish it.
        b.deger("WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM r) SELECT count(*) FROM r");
        FAIL() << "ran to the end";
    } catch (const hata::MotorHatasi& e) {
        // SQLite's extended codes keep the primary code in the low byte, so the mask accepts any
        // form of an interruption.
        EXPECT_EQ(e.kod() & 0xff, SQLITE_INTERRUPT);
    }
    EXPECT_LT(t.elapsed(), 1000);
    // The bound is each statement's own.
    EXPECT_EQ(b.deger("SELECT COUNT(*) FROM cari").toInt(), 1);

    // A previous year whose payments are an endless query is refused before it is read.
    arac_ile(yol, {"DROP TABLE odeme",
                   "CREATE VIEW odeme AS WITH RECURSIVE r(x) AS (SELECT 1 UNION ALL SELECT x+1 "
                   "FROM r) SELECT x AS id FROM r"});
    t.restart();
    // The error is a DegerHatasi and not the MotorHatasi of an interrupted query: the view is
    // turned away for what it is, and does not first run up to the bound.
    EXPECT_THROW(veri::alinan_dosya(yol), hata::DegerHatasi);
    EXPECT_LT(t.elapsed(), 1000);
}

// Each earlier schema is built from its own statements, then checked, opened and written to.
TEST(AlinanDosya, AFileOfEveryEarlierVersionsSchemaOpens) {
    for (const auto& s : eski_semalar::SURUMLER) {
        SCOPED_TRACE(s.kayit);
        yardim::GeciciKlasor tmp;
        const QString yol = tmp.yol("Eski.kovd");
        QStringList ifadeler;
        // The versions share one pool of statements; `ifadeler` holds positions in that pool and
        // `sayi` says how many belong to this version.
        for (int i = 0; i < s.sayi; ++i)
            ifadeler << QString::fromUtf8(eski_semalar::IFADELER[s.ifadeler[i]]);
        ifadeler << "INSERT INTO meta (anahtar, deger) VALUES ('sema_surum', '1')"
                 << "INSERT INTO cari (unvan) VALUES ('Eski Ltd')";
        arac_ile(yol, ifadeler);
        {
            Baglanti b(yol, Baglanti::Kip::SaltOkuSabit);
            EXPECT_EQ(veri::yabanci_nesne(b), QString());
        }
        EXPECT_TRUE(yedek::dogrula(yol));
        Veri v(yol, Veri::Acilis::VarOlan);
        EXPECT_EQ(v.deger("SELECT unvan FROM cari").toString(), "Eski Ltd");
        // The old row has id 1, so 2 shows that the counter carries on from the rows already
        // there.
        EXPECT_EQ(v.ekle("cari", {{"unvan", "Yeni Ltd"}}), 2);
        // The second look comes after the program has opened the file and added to it: the result
        // must still count as the program's own. `v` is still open here, unlike at the first look.
        Baglanti b(yol, Baglanti::Kip::SaltOku);
        EXPECT_EQ(veri::yabanci_nesne(b), QString());
    }
}
