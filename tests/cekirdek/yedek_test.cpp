/*
 * Tests backups of a company's data file from taking them to restoring from them, on real files in
 * a temporary folder. A backup reads its settings from the open database and writes data copies
 * and workbooks into one or two folders. The tests then judge it by the file names, the contents,
 * the stamps recorded in the settings and the change counter. Restores run the other way, from a
 * checked copy back to the open handle, with failures injected through a registered correction or
 * a hook. The last part kills child processes of this same test binary in mid-work and inspects
 * what they leave on disk.
 */
#include "cekirdek/yedek.h"

#include "cekirdek/donem.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <csignal>
#include <functional>
#include <optional>
#include <thread>
#include <tuple>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "yardim/yardim.h"

using veri::Veri;

namespace {

// Names come back sorted, which lets tests compare whole lists and index into them. Folders and
// hidden files are left out, and a folder that does not exist gives an empty list.
QStringList dosyalar(const QString& k) {
    QStringList l = QDir(k).entryList(QDir::Files, QDir::Name);
    return l;
}

// The file is opened first because setFileTime works on an open file. A failed ASSERT leaves just
// this helper: the test is marked failed, but the caller goes on.
void mtime(const QString& yol, const QDateTime& t) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
}

// Replaces whatever the file held, so it serves both to plant files and to damage them. The parent
// folder must exist already. The bytes reach the disk when the QFile is destroyed at the end of
// the call.
void dosya_yaz(const QString& yol, const QByteArray& b) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

// Member order matters: tmp must exist before yol is built from it, and yol before the database is
// opened. Destruction runs in reverse, so the fixture's hold on the database goes before the
// temporary folder does.
class Yedek : public ::testing::Test {
protected:
    yardim::GeciciKlasor tmp;
    QString yol = tmp.yol("Firma 2024.kovd");
    std::shared_ptr<Veri> v = std::make_shared<Veri>(yol);
    // Just the path where backups are expected by default, beside the data file. Nothing creates
    // the folder here, so a test can also check that a refused backup did not make it.
    QString yk = tmp.yol("Yedekler");
    void SetUp() override {
        v->ekle("cari", {{"unvan", "Acar Ltd"}});
        // Workbooks are switched off so that folder listings hold data copies alone. Tests that
        // want them set this to "1" or ask for them in the call.
        v->ayar_yaz("yedek_excel", "0");
    }
};

}  // namespace

TEST_F(Yedek, LastStateCopyIsAStandaloneHealthyDatabase) {
    const QStringList s = yedek::al(*v, "elle", true);
    // The third argument asks for the last-state copy, whose name is fixed: the label "elle" does
    // not appear in it, and the next such copy takes the same name.
    ASSERT_EQ(s, QStringList{QDir(yk).filePath("Firma 2024_SON.kovd")});
    EXPECT_EQ(dosyalar(yk), QStringList{"Firma 2024_SON.kovd"});
    EXPECT_TRUE(yedek::dogrula(s[0]));
    veri::Baglanti b(s[0], veri::Baglanti::Kip::SaltOku);
    // Journal mode "delete" means the copy needs no write-ahead log beside it, so the single file
    // can be carried elsewhere and opened there.
    EXPECT_EQ(b.deger("PRAGMA journal_mode").toString(), "delete");
    EXPECT_EQ(b.deger("SELECT unvan FROM cari").toString(), "Acar Ltd");
    // This stamp belongs to dated copies. A last-state copy must leave it empty, or the automatic
    // backup would take the day's dated copy as done.
    EXPECT_TRUE(v->ayar("son_tarihli_yedek").isNull());
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)")
                    .match(v->ayar("son_yedek").toString())
                    .hasMatch());
    // A stale temporary file is replaced, and none remains.
    dosya_yaz(s[0] + ".yaziliyor", "yarım");
    // The second account tells the old copy from the new one: the count of 2 read below can come
    // only from a file that was really replaced.
    v->ekle("cari", {{"unvan", "Yeni"}});
    yedek::al(*v, {}, true);
    EXPECT_EQ(dosyalar(yk), QStringList{"Firma 2024_SON.kovd"});
    veri::Baglanti b2(s[0], veri::Baglanti::Kip::SaltOku);
    EXPECT_EQ(b2.deger("SELECT COUNT(*) FROM cari").toInt(), 2);
}

TEST_F(Yedek, DatedCopiesCarryStampAndLabel) {
    const QString s1 = yedek::al(*v, "elle").first();
    // Without a label the name ends at the time. The two names differ even when both copies fall
    // within one second, because the first carries "_elle".
    const QString s2 = yedek::al(*v).first();
    EXPECT_TRUE(QRegularExpression(R"(/Firma 2024_\d{8}_\d{6}_elle\.kovd$)").match(s1).hasMatch()) << s1.toStdString();
    EXPECT_TRUE(QRegularExpression(R"(/Firma 2024_\d{8}_\d{6}\.kovd$)").match(s2).hasMatch()) << s2.toStdString();
    // The latest backup was a dated one, and that action sets both stamps to the same moment.
    EXPECT_EQ(v->ayar("son_tarihli_yedek").toString(), v->ayar("son_yedek").toString());
}

TEST_F(Yedek, LabelThatIsNoPlainWordIsRefusedBeforeAnythingIsWritten) {
    // The list mixes path separators, a capital letter, a space and a dot. "elle\n" is there
    // because a pattern ending in $ also matches before a final line break, so a check written
    // that way would let it through.
    for (const QString& etiket :
         {QString("../kacak"), QString("/../../kacak"), QString("a/b"), QString("a\\b"),
          QString("Elle"), QString("elle\n"), QString("elle 2"), QString("elle.kovd")}) {
        EXPECT_THROW(yedek::al(*v, etiket), hata::DegerHatasi) << etiket.toStdString();
    }
    // The refusal comes before the folder is made, so even an empty "Yedekler" would show that
    // work had begun too early.
    EXPECT_FALSE(QFileInfo::exists(yk));
    EXPECT_TRUE(QDir(tmp.yol()).entryList({"*kacak*"}, QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_TRUE(v->ayar("son_yedek").isNull());
    // A last-state copy carries no label, so none is looked at.
    EXPECT_EQ(yedek::al(*v, "../kacak", true).size(), 1);
}

TEST_F(Yedek, SecondFolderIsBestEffortAndNeverTheFirstTwice) {
    // The trailing slash makes the text differ from the first folder's path while the folder is
    // the same. Comparing plain strings would give two targets and write each copy twice.
    v->ayar_yaz("yedek_ek_klasor", yk + "/");
    EXPECT_EQ(yedek::hedefler(*v).size(), 1);
    EXPECT_EQ(yedek::al(*v, {}, true).size(), 1);

    yedek::klasor_onayla(tmp.yol("usb"));  // chosen on this computer
    v->ayar_yaz("yedek_ek_klasor", tmp.yol("usb"));
    // The folder is approved and set but not there yet, so it is skipped and the backup still
    // succeeds with one file. Once it exists, the same settings give two.
    EXPECT_EQ(yedek::al(*v, {}, true).size(), 1);  // only a folder that exists is used
    QDir().mkpath(tmp.yol("usb"));
    const QStringList s = yedek::al(*v, {}, true);
    ASSERT_EQ(s.size(), 2);
    EXPECT_TRUE(yedek::dogrula(s[1]));
    // The copy in the second folder carries the first one's modification time, so both count as
    // equally old wherever backups are ordered by time.
    EXPECT_EQ(QFileInfo(s[0]).lastModified(), QFileInfo(s[1]).lastModified());

    dosya_yaz(tmp.yol("dosya"), "x");  // a folder below a plain file cannot exist
    v->ayar_yaz("yedek_ek_klasor", tmp.yol("dosya/usb"));
    EXPECT_EQ(yedek::al(*v, {}, true).size(), 1);
}

// One backup action makes its data copy and workbook once; the other copy of the same
// state is those files copied, in both folders.
TEST_F(Yedek, BothCopiesOfOneActionAreTheSameFiles) {
    // A file that cannot be opened reads as empty. Two missing files would therefore compare
    // equal, which is why the loop below first checks that the content is not empty.
    auto icerik = [](const QString& yol) {
        QFile f(yol);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    yedek::klasor_onayla(tmp.yol("usb"));
    v->ayar_yaz("yedek_ek_klasor", tmp.yol("usb"));
    for (bool tarihli_once : {true, false}) {
        SCOPED_TRACE(tarihli_once);
        // Both folders start empty in each round. Otherwise the dated files of the first order
        // would be counted in the second and the expected four files per folder would not hold.
        QDir(yk).removeRecursively();
        QDir(tmp.yol("usb")).removeRecursively();
        QDir().mkpath(tmp.yol("usb"));
        // The last argument asks for the workbook although the fixture's setting says "0". The two
        // functions differ in which copy is made first, and the returned list names that one, once
        // per folder.
        const QStringList s = tarihli_once ? yedek::al_ve_son(*v, "elle", true)
                                           : yedek::son_ve_al(*v, "elle", true);
        ASSERT_EQ(s.size(), 2);
        EXPECT_EQ(s[0].endsWith("_SON.kovd"), !tarihli_once);
        EXPECT_TRUE(yedek::excel_hata().isEmpty());
        for (const QString& k : {yk, tmp.yol("usb")}) {
            // Sorting puts the dated pair first, since the digit after "Firma 2024_" comes before
            // the S of "SON", and .kovd before .xlsx. So l[0] is the dated data file and l[2] and
            // l[3] are the last-state pair.
            const QStringList l = dosyalar(k);
            ASSERT_EQ(l.size(), 4) << l.join(", ").toStdString();
            // Five characters are the length of ".kovd". What remains is the stem shared by the
            // data file and its workbook.
            const QString tarihli = l[0].chopped(5);  // "Firma 2024_<stamp>_elle"
            EXPECT_TRUE(tarihli.endsWith("_elle"));
            EXPECT_EQ(l.mid(2), (QStringList{"Firma 2024_SON.kovd", "Firma 2024_SON.xlsx"}));
            for (const char* uz : {".kovd", ".xlsx"}) {
                const QByteArray a = icerik(QDir(k).filePath(tarihli + uz));
                EXPECT_FALSE(a.isEmpty());
                EXPECT_EQ(a, icerik(QDir(k).filePath(QStringLiteral("Firma 2024_SON") + uz)));
            }
            EXPECT_TRUE(yedek::dogrula(QDir(k).filePath("Firma 2024_SON.kovd")));
        }
        EXPECT_FALSE(v->ayar("son_tarihli_yedek").isNull());
        EXPECT_FALSE(v->ayar("son_yedek").isNull());
    }
}

// Every file in the backup folders with its content.
static QStringList klasor_durumu(const QStringList& klasorler) {
    // Each entry joins path, SHA-256 and modification time, so comparing two lists shows a file
    // added, removed, renamed, altered or rewritten with the same bytes. Hidden files and folders
    // are included, so that a stray temporary shows up too.
    QStringList l;
    for (const QString& k : klasorler)
        for (const QFileInfo& fi : QDir(k).entryInfoList(
                 QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
            QFile f(fi.filePath());
            const QByteArray ozet =
                f.open(QIODevice::ReadOnly)
                    ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                    : QByteArray("-");
            // The space after the name ends it for later searches: looking for ".kovd.yaziliyor "
            // does not match a "-journal" file beside it. A folder cannot be read as a file and
            // gets "-" for its hash.
            l << k + "/" + fi.fileName() + " " + QString::fromLatin1(ozet) + " " +
                     fi.lastModified().toString(Qt::ISODateWithMs);
        }
    return l;
}

// A check running beside the copy decides whether the copy takes a backup's name: asked
// once the copy is written and before any backup's name changes; a failed one leaves
// every earlier backup (data file and workbook, both folders) as it was, records nothing
// and wins over the copy's own failure.
TEST_F(Yedek, ACheckBesideTheCopyIsAskedBeforeAnyBackupsNameChanges) {
    v->ayar_yaz("yedek_excel", "1");
    yedek::klasor_onayla(tmp.yol("usb"));
    QDir().mkpath(tmp.yol("usb"));
    v->ayar_yaz("yedek_ek_klasor", tmp.yol("usb"));
    const QStringList klasorler = {yk, tmp.yol("usb")};
    ASSERT_EQ(yedek::al_ve_son(*v, "elle").size(), 2);
    ASSERT_TRUE(yedek::excel_hata().isEmpty()) << yedek::excel_hata().toStdString();
    // The data must differ from what the first backup holds. With equal data, a copy that wrongly
    // took a backup's name could pass for the old one.
    v->ekle("cari", {{"unvan", "Sonraki Ltd"}});
    const QStringList once = klasor_durumu(klasorler);
    // Eight entries: two folders, each with a dated and a last-state copy, each of those a data
    // file and a workbook.
    ASSERT_EQ(once.size(), 8);
    const QString son_yedek = v->ayar("son_yedek").toString();
    const QString son_tarihli = v->ayar("son_tarihli_yedek").toString();
    const qint64 sayac = yedek::degisim_sayaci(*v);
    const QString MESAJ = QStringLiteral(
        "Veri dosyası bütünlük denetiminden geçmedi; yedek alınmadı, önceki yedekler korundu.");

    // Pairs each way of starting a backup with a name for the failure trace. The calls capture the
    // fixture, so they must run inside this test.
    struct Durum {
        const char* ad;
        std::function<QStringList()> al;
    };
    const QList<Durum> durumlar = {
        {"son_ve_al", [&] { return yedek::son_ve_al(*v, "elle"); }},
        {"al_ve_son", [&] { return yedek::al_ve_son(*v, "elle"); }},
        {"son", [&] { return yedek::al(*v, {}, true); }},
        {"tarihli", [&] { return yedek::al(*v, "elle"); }},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        int soruldu = 0;
        bool yerinde = false;
        {
            // The check is installed for as long as this object lives. The inner block ends it
            // before the results are examined, and the next round installs a fresh one.
            const yedek::DenetimKapsami k([&] {
                // The copy is written beside the names, none of which has changed yet.
                QStringList simdi = klasor_durumu(klasorler);
                // removeIf returns how many entries it took out. Exactly one data temporary may
                // exist at this moment, and with it removed the rest must equal the earlier state,
                // so a workbook temporary or a renamed file fails the test.
                const auto gecici =
                    simdi.removeIf([](const QString& s) { return s.contains(".kovd.yaziliyor "); });
                yerinde = gecici == 1 && simdi == once;
                ++soruldu;
                // False reports a failed check. The backup must then end in DenetimGecmedi, which
                // the catch below tests by its message.
                return false;
            });
            try {
                d.al();
                ADD_FAILURE() << "backed up";
            } catch (const yedek::DenetimGecmedi& e) {
                EXPECT_EQ(e.mesaj(), MESAJ);
            }
        }
        // Guards the next line: had the check not been asked at all, yerinde would be false for a
        // different reason.
        EXPECT_GE(soruldu, 1);
        EXPECT_TRUE(yerinde);
        // Equality with the earlier state also means that the temporary seen during the check has
        // been removed again.
        EXPECT_EQ(klasor_durumu(klasorler), once);
        EXPECT_EQ(v->ayar("son_yedek").toString(), son_yedek);
        EXPECT_EQ(v->ayar("son_tarihli_yedek").toString(), son_tarihli);
        EXPECT_EQ(yedek::degisim_sayaci(*v), sayac);
    }

    // A copy that fails on its own while the check fails is told as the check's finding;
    // with the check passed, as its own.
    v->q("CREATE VIEW sizan AS SELECT 1");
    // With this view in the database the copy itself is refused, so both failures can meet. gecti
    // false must give the check's message, and gecti true the copy's own, ending in "Yedek
    // alınmadı.".
    for (const bool gecti : {false, true}) {
        SCOPED_TRACE(gecti);
        const yedek::DenetimKapsami k([&] { return gecti; });
        try {
            yedek::al(*v, {}, true);
            ADD_FAILURE() << "backed up";
        } catch (const yedek::DenetimGecmedi& e) {
            EXPECT_FALSE(gecti);
            EXPECT_EQ(e.mesaj(), MESAJ);
        } catch (const hata::DegerHatasi& e) {
            EXPECT_TRUE(gecti);
            EXPECT_TRUE(e.mesaj().endsWith(". Yedek alınmadı.")) << e.mesaj().toStdString();
        }
        EXPECT_EQ(klasor_durumu(klasorler), once);
    }
    // The view has to go before the next part, where a passed check must lead to a completed
    // backup.
    v->q("DROP VIEW sizan");

    // A passed check: the new state under every name, in both folders.
    {
        int soruldu = 0;
        const yedek::DenetimKapsami k([&] {
            ++soruldu;
            return true;
        });
        const QStringList s = yedek::son_ve_al(*v, "elle");
        ASSERT_EQ(s.size(), 2);
        // One question covers the whole action, although it puts a last-state and a dated copy
        // into each of two folders.
        EXPECT_EQ(soruldu, 1);
        for (const QString& k : klasorler)
            for (const QString& y : QDir(k).entryList({"*.kovd"}, QDir::Files)) {
                // A dated copy that was there before must still hold the old state, so it counts 0
                // new accounts. The last-state name existed too but is replaced, so it counts 1
                // like the new dated copy.
                const bool eski =
                    !once.filter(k + "/" + y + " ").isEmpty() && !y.endsWith("_SON.kovd");
                veri::Baglanti b(QDir(k).filePath(y), veri::Baglanti::Kip::SaltOku);
                EXPECT_EQ(b.deger("SELECT COUNT(*) FROM cari WHERE unvan='Sonraki Ltd'").toInt(),
                          eski ? 0 : 1)
                    << y.toStdString();
            }
        // Twelve: the earlier eight plus a new dated data file and workbook in each of the two
        // folders. The last-state files were replaced under their names and add nothing.
        EXPECT_EQ(klasor_durumu(klasorler).size(), 12);
    }
    // No check: as before.
    EXPECT_EQ(yedek::al(*v, {}, true).size(), 2);
}

TEST_F(Yedek, FailingFirstFolderRaisesAndRecordsNothing) {
    dosya_yaz(yk, "x");  // "Yedekler" is a plain file: the folder cannot be made
    v->ayar_yaz("yedek_klasor", tmp.yol("Yedekler/yedek"));
    // Kept to show that a backup which fails also leaves its tally of own writes alone. If that
    // moved without a write behind it, the change counter could no longer be relied on.
    const qint64 kendi = v->yedek_kendi;
    EXPECT_THROW(yedek::al(*v), hata::Hata);
    EXPECT_TRUE(v->ayar("son_yedek").isNull());
    EXPECT_EQ(v->yedek_kendi, kendi);
}

TEST_F(Yedek, BackupsOwnWritesDoNotMoveTheChangeCounter) {
    // A backup writes its stamps into the very database it copies. Those writes are left out of
    // the counter, so that a backup does not look like a user's change calling for another backup.
    const qint64 once = yedek::degisim_sayaci(*v);
    yedek::al(*v);
    yedek::al(*v, {}, true);
    EXPECT_EQ(yedek::degisim_sayaci(*v), once);
    v->ekle("cari", {{"unvan", "B"}});
    // Exactly one more: the user's insert counts, and the two backups before it have not hidden
    // it.
    EXPECT_EQ(yedek::degisim_sayaci(*v), once + 1);
}

TEST_F(Yedek, FailedExcelCopyIsReportedWithoutFailingTheBackup) {
    v->ayar_yaz("yedek_excel", "1");
    const QStringList s = yedek::al(*v, {}, true);
    // The returned list names data copies. A workbook is not listed, and its failure is told
    // through excel_hata instead.
    ASSERT_EQ(s.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(s[0]));
    // Whatever the workbook writer does, no temporary file is left behind.
    for (const QString& d : dosyalar(yk)) EXPECT_FALSE(d.contains("yaziliyor")) << d.toStdString();
    // Either outcome of the workbook is accepted here. Only if it failed is the wording checked,
    // up to the reason, which varies.
    if (!yedek::excel_hata().isEmpty()) {
        EXPECT_TRUE(yedek::excel_hata().startsWith("Excel yedeği yazılamadı (Firma 2024_SON.xlsx açık olabilir): "));
    }
    v->ayar_yaz("yedek_excel", "0");
    yedek::al(*v, {}, true);
    // The error text describes the latest backup: one that writes no workbook clears what an
    // earlier one reported.
    EXPECT_TRUE(yedek::excel_hata().isEmpty());
}

TEST(YedekTemizle, KeepsTheNewestFiveAndOnlyThisBasesDatedCopies) {
    yardim::GeciciKlasor tmp;
    // The brackets are wildcard characters. A clean-up that used the folder's path as a pattern
    // would match nothing here and delete nothing.
    const QString k = tmp.yol("Yedek [1]");
    QDir().mkpath(k);
    const QDateTime simdi = QDateTime::currentDateTime();
    QStringList adlar;
    for (int i = 0; i < 8; ++i) {
        // The names run from 20240101 to 20240108, and the fourth has the label "_elle", so
        // labelled copies are shown to be counted with the others.
        const QString ad = QStringLiteral("Firma 2024_2024010%1_101500%2.kovd").arg(i + 1).arg(i == 3 ? "_elle" : "");
        adlar << ad;
        dosya_yaz(QDir(k).filePath(ad), "x");
        // The workbook's time stays fresh, as only the data file is aged below. That the old
        // workbooks vanish anyway shows that a workbook goes with its data file and not by its own
        // age.
        dosya_yaz(QDir(k).filePath(ad.chopped(5) + ".xlsx"), "x");
        // Oldest four are 40 days old, the newest four fresh.
        mtime(QDir(k).filePath(ad), simdi.addDays(i < 4 ? -40 : 0).addSecs(i));
    }
    // Near misses on the base name "Firma 2024": its last-state copy, two longer base names and a
    // name without a stamp. They are made 400 days old so that age alone would condemn them.
    for (const char* diger : {"Firma 2024_SON.kovd", "Firma 2024_eski_20240101_101500.kovd", "Firma 20240_20240101_101500.kovd",
                              "Firma 2024_notlar.kovd"}) {
        dosya_yaz(QDir(k).filePath(diger), "x");
        mtime(QDir(k).filePath(diger), simdi.addDays(-400));
    }
    yedek::temizle(k, "Firma 2024", 0);
    // A retention of 0 days removes nothing: eight data files, eight workbooks and the four others
    // make 20.
    EXPECT_EQ(dosyalar(k).size(), 20);
    yedek::temizle(k, "Firma 2024", 30);
    const QStringList kalan = dosyalar(k);
    // With 30 days, the copies at index 0 to 3 are old enough to go. The newest five, index 3 to
    // 7, stay whatever their age, so index 3 survives at 40 days and three pairs are deleted.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(kalan.contains(adlar[i])) << i;
        EXPECT_FALSE(kalan.contains(adlar[i].chopped(5) + ".xlsx")) << i;
    }
    for (int i = 3; i < 8; ++i) EXPECT_TRUE(kalan.contains(adlar[i])) << i;
    for (const char* diger : {"Firma 2024_SON.kovd", "Firma 2024_eski_20240101_101500.kovd",
                              "Firma 20240_20240101_101500.kovd", "Firma 2024_notlar.kovd"})
        EXPECT_TRUE(kalan.contains(diger)) << diger;
}

TEST_F(Yedek, UnreadableRetentionFallsBackToTheDefault) {
    // The value is a word, not a number. The backup must complete all the same, since a bad
    // setting is no reason to go without one.
    v->ayar_yaz("yedek_sakla", "otuz");
    EXPECT_NO_THROW(yedek::al(*v));
}

TEST_F(Yedek, AutomaticBackupFollowsTheModeTable) {
    const QString bugun = QDate::currentDate().toString(Qt::ISODate);
    const QString dun = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
    const QString alti = QDate::currentDate().addDays(-6).toString(Qt::ISODate);
    const QString yedi = QDate::currentDate().addDays(-7).toString(Qt::ISODate);
    const QString yarin = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    // Each row gives the mode, the last dated backup and the event, then whether a backup is due
    // and how many last-state and dated files it leaves. An empty mode acts like "islem", and
    // modes are matched with their case, so "Islem" does nothing. A stamp that cannot be read
    // counts as due. Weekly falls due at seven days: six give no backup, seven give one of each
    // kind.
    struct {
        QString kip, son, olay;
        bool sonuc;
        int son_kopya, tarihli;
    } tablo[] = {
        {"", bugun + " 10:00:00", "islem", true, 1, 0},
        {"islem", dun + " 23:59:00", "acilis", true, 1, 1},
        {"islem", "bozuk", "kapanis", true, 1, 1},
        {"kapanis", "", "acilis", false, 0, 0},
        {"kapanis", "", "islem", false, 0, 0},
        {"kapanis", bugun + " 09:00:00", "kapanis", true, 1, 0},
        {"gunluk", bugun + " 09:00:00", "acilis", false, 0, 0},
        {"gunluk", dun + " 09:00:00", "kapanis", true, 1, 1},
        {"gunluk", dun, "islem", false, 0, 0},
        {"haftalik", alti + " 09:00:00", "acilis", false, 0, 0},
        {"haftalik", yedi + " 09:00:00", "acilis", true, 1, 1},
        {"haftalik", yarin + " 09:00:00", "acilis", true, 1, 1},  // a future date counts as due
        {"elle", "", "kapanis", false, 0, 0},
        {"Islem", "", "islem", false, 0, 0},
    };
    for (const auto& s : tablo) {
        // Emptying the folder makes the counts below belong to this row alone. The stamp is set
        // anew as well, because a backup in the row before has overwritten it.
        QDir(yk).removeRecursively();
        v->ayar_yaz("yedek_zaman", s.kip);
        v->ayar_yaz("son_tarihli_yedek", s.son);
        EXPECT_EQ(yedek::otomatik(*v, s.olay), s.sonuc) << s.kip.toStdString() << " " << s.olay.toStdString();
        const QStringList d = dosyalar(yk);
        EXPECT_EQ(d.filter("_SON.kovd").size(), s.son_kopya) << s.kip.toStdString();
        EXPECT_EQ(d.size() - d.filter("_SON.kovd").size(), s.tarihli) << s.kip.toStdString();
    }
}

TEST_F(Yedek, HealthCheckAndNewestHealthyBackup) {
    EXPECT_TRUE(yedek::dogrula(yol));
    QDir().mkpath(yk);
    // SQLite takes a file of zero bytes for a valid empty database, so being able to open it
    // proves nothing. The next case is a sound database that lacks the program's tables.
    dosya_yaz(tmp.yol("bos.kovd"), "");
    EXPECT_FALSE(yedek::dogrula(tmp.yol("bos.kovd")));
    { veri::Baglanti b(tmp.yol("baska.db")); b.q("CREATE TABLE x (a)"); }
    EXPECT_FALSE(yedek::dogrula(tmp.yol("baska.db")));
    EXPECT_FALSE(yedek::dogrula(tmp.yol("yok.kovd")));
    // Opening a missing path for writing would create the file. The check must leave no such
    // trace, or a mistyped name would turn into an empty database.
    EXPECT_FALSE(QFileInfo::exists(tmp.yol("yok.kovd")));

    const QString eski = yedek::al(*v).first();
    // More than a second apart, so that the second copy is the newer one even where times are kept
    // in whole seconds.
    QThread::msleep(1100);
    const QString yeni = yedek::al(*v, {}, true).first();
    EXPECT_EQ(yedek::son_saglam(yol), yeni);
    // The newest one damaged: the older healthy one is offered.
    QFile f(yeni);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // SQLite's header fills the first 100 bytes. Writing after it leaves the file looking like a
    // database, so only a check that reads the pages can notice the damage.
    f.seek(100);
    f.write(QByteArray(3000, '\xff'));
    f.close();
    EXPECT_FALSE(yedek::dogrula(yeni));
    EXPECT_EQ(yedek::son_saglam(yol), eski);
    // Another data file's backups never count for this one.
    QFile::rename(eski, QDir(yk).filePath("Firma 2024_eski_SON.kovd"));
    EXPECT_EQ(yedek::son_saglam(yol), QString());
    // Both files are still listed although neither is offered: one is damaged, the other bears a
    // longer base name. The list does not stand for healthy backups of this file.
    EXPECT_EQ(yedek::liste(*v).size(), 2);
}

#ifdef Q_OS_UNIX
// A backup folder another user made first, owns or can write is not used: what they
// planted there is not offered, and nothing is written into it.
TEST_F(Yedek, AFolderOthersCanWriteIsNotUsedForBackups) {
    const QString once = yedek::al(*v, {}, true).first();
    ASSERT_TRUE(yedek::dogrula(once));
    const QString mesaj = QStringLiteral(
        "Yedek klasörü size ait değil ya da başka kullanıcılar da içine yazabiliyor: %1. Yedek "
        "alınmadı. Ayarlar → Yedekleme bölümünden yalnız sizin yazabildiğiniz bir yedek klasörü "
        "seçin.").arg(QDir::toNativeSeparators(yk));
    const QByteArray ad = QFile::encodeName(yk);
    // Each row gives the folder a mode, an owner and a group. 0770 is refused here because the
    // group is not the user's own; the end of the test accepts the same mode with the user's
    // group.
    const struct {
        const char* ad;
        mode_t kip;
        uid_t sahip;
        gid_t grup;
    } durumlar[] = {
        {"herkes yazabilir", 0777, ::getuid(), ::getgid()},
        {"başkası yazabilir", 0703, ::getuid(), ::getgid()},
        {"başka grup yazabilir", 0770, ::getuid(), 54321},
        {"başkasının", 0700, 54321, ::getgid()},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.ad);
        ASSERT_EQ(::chmod(ad.constData(), d.kip), 0);
        // Changing the owner or group can fail for an ordinary user. The row is then skipped,
        // after the mode is put back so that the next row starts from a private folder.
        if ((d.sahip != ::getuid() || d.grup != ::getgid()) && ::chown(ad.constData(), d.sahip, d.grup) != 0) {
            ::chmod(ad.constData(), 0700);
            continue;  // only the superuser gives a folder away
        }
        const QStringList varken = dosyalar(yk);
        try {
            yedek::al(*v, "elle");
            ADD_FAILURE() << "backed up";
        } catch (const hata::DegerHatasi& e) {
            EXPECT_EQ(e.mesaj(), mesaj);
        }
        EXPECT_EQ(dosyalar(yk), varken);
        // A healthy backup does lie in the folder, as the check after the loop shows. It is passed
        // over because of the folder, not because of the file.
        EXPECT_EQ(yedek::son_saglam(yol), QString());
        EXPECT_TRUE(yedek::liste(*v).isEmpty());
        // Ownership and mode are restored for the next row, for the checks after the loop and so
        // that the temporary folder can be removed.
        ASSERT_EQ(::chown(ad.constData(), ::getuid(), ::getgid()), 0);
        ASSERT_EQ(::chmod(ad.constData(), 0700), 0);
    }
    // The user's own folder, also one writable by their own group alone.
    EXPECT_EQ(yedek::son_saglam(yol), once);
    EXPECT_EQ(yedek::al(*v, "elle").size(), 1);
    ASSERT_EQ(::chmod(ad.constData(), 0770), 0);
    EXPECT_EQ(yedek::al(*v, {}, true).size(), 1);
}
#endif

TEST_F(Yedek, RestoreReplacesTheOpenFileAfterASafetyBackup) {
    const QString y = yedek::al(*v).first();
    const QString ilk_yedek = v->ayar("son_yedek").toString();  // not in the copy: set after it
    v->ekle("cari", {{"unvan", "Sonradan"}});
    EXPECT_THROW(yedek::geri_yukle(v, tmp.yol("yok.kovd")), hata::DegerHatasi);
    {
        // The current folder is changed so that the bare name leads to the open file. The refusal
        // must compare the files the paths lead to, since the texts differ.
        const QString eski = QDir::currentPath();
        QDir::setCurrent(tmp.yol());
        try {
            yedek::geri_yukle(v, "Firma 2024.kovd");
            ADD_FAILURE() << "the open file was accepted";
        } catch (const hata::DegerHatasi& e) {
            EXPECT_EQ(e.mesaj(), "Açık olan veri dosyası seçildi.");
        }
        // The current folder belongs to the whole process. Left changed, it would point later
        // tests at a folder that has been deleted.
        QDir::setCurrent(eski);
    }
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari").toInt(), 2);  // still open and unchanged

    // Keeps the old object alive after geri_yukle puts a new one into v, so that it can still be
    // asked whether it was closed.
    const auto eski_v = v;
    yedek::geri_yukle(v, y);
    EXPECT_NE(v, eski_v);
    EXPECT_FALSE(eski_v->acik());
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari").toInt(), 1);
    EXPECT_EQ(dosyalar(yk).filter("geri_yukleme_oncesi").size(), 1);
    EXPECT_EQ(dosyalar(tmp.yol()).filter("yaziliyor").size(), 0);
    // The restored file names the safety backup as the latest, not what the backup held
    // (nothing: it was the first), and that bookkeeping is no change of the user's.
    const QString son = v->ayar("son_yedek").toString();
    EXPECT_FALSE(son.isEmpty());
    // The stamps have the form year-month-day hour:minute:second, so comparing them as text
    // follows time. Equal is allowed because the whole test can run within one second.
    EXPECT_GE(son, ilk_yedek);
    EXPECT_EQ(v->ayar("son_tarihli_yedek").toString(), son);
    // The counter starts at 0 on the restored file. Writing the stamps there must not make it look
    // as if the user had changes that still need a backup.
    EXPECT_EQ(yedek::degisim_sayaci(*v), 0);
    // The safety backup holds the state the restore replaced.
    veri::Baglanti b(QDir(yk).filePath(dosyalar(yk).filter("geri_yukleme_oncesi").first()), veri::Baglanti::Kip::SaltOku);
    // Two accounts, "Sonradan" included: what the restore took away can be brought back from this
    // copy.
    EXPECT_EQ(b.deger("SELECT COUNT(*) FROM cari").toInt(), 2);
}

TEST_F(Yedek, ABackupOfANewerVersionIsRefusedBeforeAnythingIsWritten) {
    const QString y = yedek::al(*v).first();
    const QString yeni_surum = tmp.yol("yeni_surum.kovd");
    ASSERT_TRUE(QFile::copy(y, yeni_surum));
    {
        // The copy is changed and not the open file. The block closes the connection, so the
        // change is complete in the file before it is checked and restored.
        veri::Baglanti b(yeni_surum);
        b.q("UPDATE meta SET deger='3' WHERE anahtar='sema_surum'");
    }
    // The file passes the health check, so the refusal below can come only from its version
    // number.
    ASSERT_TRUE(yedek::dogrula(yeni_surum));
    v->ekle("cari", {{"unvan", "Korunacak"}});
    const int yedekler = dosyalar(QFileInfo(v->yol).absolutePath() + "/Yedekler").size();
    try {
        yedek::geri_yukle(v, yeni_surum);
        FAIL();
    } catch (const hata::Hata& e) {
        EXPECT_EQ(e.mesaj(), "Bu yedek programın daha yeni bir sürümüyle oluşturulmuş. Programı "
                             "güncelleyin. Yedek geri yüklenmedi.");
    }
    ASSERT_TRUE(v->acik());  // never left holding a closed file
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari WHERE unvan='Korunacak'").toInt(), 1);
    // No safety backup was needed: nothing was put in the file's place.
    EXPECT_EQ(dosyalar(QFileInfo(v->yol).absolutePath() + "/Yedekler").size(), yedekler);
}

// A backup whose opening fails after it was put in place: a one-time correction that throws.
struct AcilmayanYedek {
    // The one-time correction is skipped while its mark is in meta. Deleting the mark makes the
    // next opening run it, and the version registered here throws. The registry is shared by the
    // process, so other files lacking the mark would fail too.
    explicit AcilmayanYedek(const QString& yol) {
        veri::Baglanti b(yol);
        b.q("DELETE FROM meta WHERE anahtar='iade_goc'");
        veri::duzeltme_kaydet("iade_goc", [](Veri&) { throw hata::DegerHatasi("açılmadı"); });
    }
    // Puts the real correction back, also when the test leaves early through a failed ASSERT.
    // Without this, later tests would meet the throwing one.
    ~AcilmayanYedek() {
        veri::duzeltme_kaydet("iade_goc", [](Veri& v) { fatura::iade_hareketlerini_duzelt(v); });
    }
};

TEST_F(Yedek, RestoreOfABackupThatDoesNotOpenPutsTheOriginalBack) {
    const QString y = yedek::al(*v).first();
    const QString acilmayan = tmp.yol("acilmayan.kovd");
    ASSERT_TRUE(QFile::copy(y, acilmayan));
    AcilmayanYedek a(acilmayan);
    // The backup counts as healthy, so the restore gets past its first check and fails only at the
    // opening, after the file has been replaced.
    ASSERT_TRUE(yedek::dogrula(acilmayan));
    v->ekle("cari", {{"unvan", "Korunacak"}});
    try {
        yedek::geri_yukle(v, acilmayan);
        FAIL();
    } catch (const hata::Hata& e) {
        EXPECT_EQ(e.mesaj(), "açılmadı");
    }
    ASSERT_TRUE(v->acik());  // never left holding a closed file
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari WHERE unvan='Korunacak'").toInt(), 1);
}

TEST_F(Yedek, ABackupRemovesStaleTemporariesOfItsOwnNamesOnly) {
    const QString k = QFileInfo(v->yol).absolutePath() + "/Yedekler";
    QDir().mkpath(k);
    const QString t = yedek::taban(*v);
    // One of each form a cut backup can leave: last-state and dated, with and without a label, a
    // database journal, and both forms of workbook temporary.
    const QStringList kalinti = {t + "_SON.kovd.yaziliyor",
                                 t + "_20240101_101010.kovd.yaziliyor",
                                 t + "_20240101_101010_elle.kovd.yaziliyor-journal",
                                 t + "_20240101_101010.xlsx.yaziliyor.xlsx",
                                 t + "_SON.xlsx.yaziliyor"};
    // These differ from the leftovers in one respect each: another base name, no stamp, no
    // temporary ending, or something after it. The "_SON.kovd" here is replaced by the backup
    // itself, so its name exists afterwards as well.
    const QStringList baskasi = {"Baska 2025_SON.kovd.yaziliyor", t + "_notlar.yaziliyor",
                                 t + "_SON.kovd", "rapor.yaziliyor.xlsx",
                                 t + "_20240101_101010.kovd.yaziliyor.bak"};
    for (const QString& ad : kalinti + baskasi) {
        QFile f(k + "/" + ad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    yedek::al(*v, {}, true);
    for (const QString& ad : kalinti) EXPECT_FALSE(QFileInfo::exists(k + "/" + ad)) << ad.toStdString();
    for (const QString& ad : baskasi) EXPECT_TRUE(QFileInfo::exists(k + "/" + ad)) << ad.toStdString();
}

TEST_F(Yedek, TheBackupCheckWantsOneOfOurFiles) {
    const QString yabanci = tmp.yol("yabanci.kovd");
    {
        // The foreign database has tables named like two of the program's own. Table names alone
        // must not make it pass for a backup, or a restore would replace the company's data with
        // it.
        veri::Baglanti b(yabanci);
        b.q("CREATE TABLE fatura (id INTEGER PRIMARY KEY, no TEXT)");
        b.q("CREATE TABLE cari (id INTEGER PRIMARY KEY)");
    }
    EXPECT_FALSE(yedek::dogrula(yabanci));
    const QString bizim = yedek::al(*v).first();
    EXPECT_TRUE(yedek::dogrula(bizim));
    EXPECT_THROW(yedek::geri_yukle(v, yabanci), hata::DegerHatasi);
    ASSERT_TRUE(v && v->acik());
}

TEST_F(Yedek, RestoreWhoseFallbackFailsTooKeepsBothErrorsAndNoClosedHandle) {
    const QString y = yedek::al(*v).first();
    const QString acilmayan = tmp.yol("acilmayan.kovd");
    ASSERT_TRUE(QFile::copy(y, acilmayan));
    AcilmayanYedek a(acilmayan);
    // The hook runs where the original is put back. Throwing there makes the second step fail
    // after the opening has failed, which leaves no file that could be opened.
    yedek::_geri_koyma_kancasi() = [] { throw hata::DegerHatasi("disk dolu"); };
    try {
        yedek::geri_yukle(v, acilmayan);
        ADD_FAILURE();
    } catch (const hata::Hata& e) {
        EXPECT_TRUE(e.mesaj().contains("Yedek geri yüklenemedi: açılmadı")) << e.what();
        EXPECT_TRUE(e.mesaj().contains("Önceki hali de geri konulamadı: disk dolu")) << e.what();
        // The message also names the safety copy. With both steps failed, that is where the user
        // finds the state from before the restore.
        EXPECT_TRUE(e.mesaj().contains("geri_yukleme_oncesi")) << e.what();
    }
    // The hook is shared by the whole process and must be cleared, or later restores would fail in
    // the same way. ADD_FAILURE does not leave the test, so this line is reached.
    yedek::_geri_koyma_kancasi() = nullptr;
    EXPECT_FALSE(v);  // a clear refusal, not a closed file
}

TEST(YedekKurtar, DamagedFileIsRecoveredFromItsNewestHealthyBackup) {
    // Three kinds of damage: nothing in the file, text that is no database, and a run of zero
    // bytes that has a plausible size but no header.
    const QByteArray bozulmalar[] = {QByteArray(), QByteArray("bu bir veri dosyası değil"), QByteArray(8192, '\0')};
    for (const QByteArray& bozuk : bozulmalar) {
        yardim::GeciciKlasor tmp;
        const QString yol = tmp.yol("Firma 2024.kovd");
        QString y;
        {
            Veri v(yol);
            v.ayar_yaz("yedek_excel", "0");
            v.ekle("cari", {{"unvan", "Kayıtlı"}});
            y = yedek::al(v, {}, true).first();
            v.kapat();
        }
        dosya_yaz(yol, bozuk);
        // A log left from the damaged file must not stay beside the restored one, where SQLite
        // would look for it under the same name. It is moved aside together with the file it
        // belongs to.
        dosya_yaz(yol + "-wal", "eski günlük");
        ASSERT_EQ(yedek::son_saglam(yol), y);
        auto v = yedek::dosyadan_geri_yukle(yol, y);
        EXPECT_EQ(v->deger("SELECT unvan FROM cari").toString(), "Kayıtlı");
        const QStringList d = dosyalar(tmp.yol());
        EXPECT_EQ(d.filter(QRegularExpression(R"(^Firma 2024\.kovd\.\d{8}_\d{6}\.bozuk$)")).size(), 1);
        // The log is kept where the engine finds it beside the kept copy.
        EXPECT_EQ(d.filter(QRegularExpression(R"(^Firma 2024\.kovd\.\d{8}_\d{6}\.bozuk-wal$)")).size(), 1);
        EXPECT_EQ(d.filter("yaziliyor").size(), 0);
    }
}

// What an earlier repair left when cut between its two renames (the damaged file set aside,
// the restored copy beside, nothing at the name): the next start puts a whole copy in place
// and removes one the cut tore; the opening never makes an empty company there.
TEST(YedekKurtar, ARepairCutBeforeItsLastRenameIsFinishedAtTheNextStart) {
    for (const bool yirtik : {false, true}) {
        SCOPED_TRACE(yirtik);
        yardim::GeciciKlasor tmp;
        const QString yol = tmp.yol("Firma 2024.kovd");
        QString y;
        {
            Veri v(yol);
            v.ayar_yaz("yedek_excel", "0");
            v.ekle("cari", {{"unvan", "Kayıtlı"}});
            y = yedek::al(v, {}, true).first();
            v.kapat();
        }
        // Rebuilds by hand the state of the cut: the name is free, the damaged file is set aside
        // and the restored copy waits beside it.
        ASSERT_TRUE(QFile::rename(yol, yol + ".20240101_101010.bozuk"));
        ASSERT_TRUE(QFile::copy(y, yol + ".kurtar.yaziliyor"));
        // A journal next to the copy means its writing had not finished. The copy itself is whole
        // here, so the journal alone must get it removed instead of put in place.
        if (yirtik) dosya_yaz(yol + ".kurtar.yaziliyor-journal", QByteArray(512, 'x'));
        donem::yarim_kalanlari_temizle({tmp.yol()});
        EXPECT_EQ(dosyalar(tmp.yol()).filter("yaziliyor"), QStringList{});
        if (yirtik) {
            EXPECT_FALSE(QFileInfo::exists(yol));
            try {
                // VarOlan opens an existing file and refuses a missing one. The two checks after
                // it make sure the attempt created neither the file nor a log.
                Veri v(yol, Veri::Acilis::VarOlan);
                ADD_FAILURE() << "a missing file was opened";
            } catch (const hata::DegerHatasi& e) {
                EXPECT_EQ(e.mesaj(), "Veri dosyası bulunamadı: " + QDir::toNativeSeparators(yol));
            }
            EXPECT_FALSE(QFileInfo::exists(yol));
            EXPECT_FALSE(QFileInfo::exists(yol + "-wal"));
            continue;
        }
        Veri v(yol, Veri::Acilis::VarOlan);
        EXPECT_EQ(v.deger("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(v.deger("SELECT unvan FROM cari").toString(), "Kayıtlı");
        v.kapat();
    }
}

// A new company is made whole under its name or not at all: a temporary beside it is what a
// cut leaves, and the next start removes it.
TEST(YeniFirma, IsMadeUnderATemporaryNameAndPutInPlaceWhole) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Veri/Çınar 2024.kovd");
    auto v = donem::yeni_firma(yol, {{"unvan", "Çınar"}, {"vergi_dairesi", "Kadıköy"}});
    EXPECT_EQ(v->yol, yol);
    EXPECT_EQ(v->firma().metin("unvan"), "Çınar");
    EXPECT_EQ(v->firma().metin("vergi_dairesi"), "Kadıköy");
    v->kapat();
    EXPECT_EQ(dosyalar(tmp.yol("Veri")).filter("yaziliyor"), QStringList{});
    // A taken name is refused and left as it is.
    try {
        donem::yeni_firma(yol, {{"unvan", "Başka"}});
        ADD_FAILURE() << "a taken name was made again";
    } catch (const hata::DegerHatasi& e) {
        EXPECT_TRUE(e.mesaj().startsWith("Bu adla bir veri dosyası zaten var:\n")) << e.mesaj().toStdString();
    }
    // Reads the name back from the file to show that the refused second call did not write "Başka"
    // into it.
    EXPECT_EQ(donem::dosya_bilgi(yol)->metin("unvan"), "Çınar");
    // Leftovers of a cut: removed at the next start, the company's own file kept.
    const QString gecici = donem::yeni_gecici_yolu(tmp.yol("Veri/Yarım 2024.kovd"));
    // The empty suffix stands for the temporary database itself; the other two are the journal and
    // log SQLite keeps beside it.
    for (const char* ek : {"", "-journal", "-wal"}) dosya_yaz(gecici + ek, "yarım");
    donem::yarim_kalanlari_temizle({tmp.yol("Veri")});
    EXPECT_EQ(dosyalar(tmp.yol("Veri")), QStringList{"Çınar 2024.kovd"});
}

// Leftovers of an earlier attempt at the same new company (a half-built file with rows of its
// own, its journal and log) are removed before the new one is built: none reaches it.
TEST(YeniFirma, LeftoversOfAnEarlierAttemptNeverReachTheNewCompany) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Çınar 2024.kovd");
    const QString gecici = donem::yeni_gecici_yolu(yol);
    {
        // A real database with a row of its own, not just bytes. If the new company were built on
        // top of it, the account would show up in the count below.
        Veri y(gecici);
        y.firma_yaz({{"unvan", "Yarım"}});
        y.ekle("cari", {{"unvan", "Yarım kalan"}});
        y.kapat();
    }
    dosya_yaz(gecici + "-journal", QByteArray(4096, 'j'));
    auto v = donem::yeni_firma(yol, {{"unvan", "Çınar"}});
    EXPECT_EQ(v->firma().metin("unvan"), "Çınar");
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari").toLongLong(), 0);
    EXPECT_EQ(v->deger("PRAGMA integrity_check").toString(), "ok");
    v->kapat();
    EXPECT_EQ(dosyalar(tmp.yol()).filter("yaziliyor"), QStringList{});
}

// The one list of the program's temporaries: each name the program's interrupted work can
// leave is known with the work it belongs to; the program's own files and others' are not.
TEST(Geciciler, TheListKnowsEveryTemporaryOfOursAndNothingElse) {
    using G = yedek::Gecici;
    // Each row holds a name, the work it belongs to and the file that work was for, or nullopt for
    // a name that is not a temporary. "Firma 2024.kovd.geri.yaziliyor-wal" gives GeriYukleme and
    // "Firma 2024.kovd". A bare ".kovd.yaziliyor" is a year file if a year ends the name and a
    // backup if "_SON" or a stamp does; "Firma.kovd.yaziliyor" has neither and is left alone.
    const QList<std::tuple<QString, std::optional<G>, QString>> durumlar = {
        {"Firma 2024.kovd.kurtar.yaziliyor", G::Kurtarma, "Firma 2024.kovd"},
        {"Firma 2024.kovd.kurtar.yaziliyor.yaziliyor", G::Kurtarma, "Firma 2024.kovd"},
        {"Firma 2024.kovd.kurtar.yaziliyor-journal", G::Kurtarma, "Firma 2024.kovd"},
        {"Firma 2024.kovd.geri.yaziliyor-wal", G::GeriYukleme, "Firma 2024.kovd"},
        {"Firma 2024.kovd.geri.yaziliyor.yaziliyor", G::GeriYukleme, "Firma 2024.kovd"},
        {"Firma 2024.kovd.20240315_101500.bozuk.yaziliyor", G::Saklanan, "Firma 2024.kovd"},
        {"Firma 2024.kovd.20240315_101500_2.bozuk-wal.yaziliyor", G::Saklanan, "Firma 2024.kovd"},
        {"Firma 2024.kovd.20240315_101500.bozuk-shm.yaziliyor", G::Saklanan, "Firma 2024.kovd"},
        {"Çınar 2024.kovd.yeni.yaziliyor-wal", G::YeniFirma, "Çınar 2024.kovd"},
        {".temizleniyor-AbC123.kovd.temiz.yaziliyor", G::TemizKopya, ".temizleniyor-AbC123.kovd"},
        {"Firma 2025.kovd.yaziliyor", G::YilDosyasi, "Firma 2025.kovd"},
        {"Firma 2025.kovd.yaziliyor-journal", G::YilDosyasi, "Firma 2025.kovd"},
        {"Firma 2024_SON.kovd.yaziliyor", G::Yedek, "Firma 2024_SON.kovd"},
        {"Firma 2024_SON.kovd.yaziliyor-journal", G::Yedek, "Firma 2024_SON.kovd"},
        {"Firma 2024_20240315_101500_elle.kovd.yaziliyor", G::Yedek, "Firma 2024_20240315_101500_elle.kovd"},
        {"Firma 2024_SON.xlsx.yaziliyor.xlsx", G::Yedek, "Firma 2024_SON.xlsx"},
        {"Firma 2024_SON.xlsx.yaziliyor", G::Yedek, "Firma 2024_SON.xlsx"},
        {"Firma 2024_SON.xlsx.yaziliyor.parcalar", G::Yedek, "Firma 2024_SON.xlsx"},
        // The program's own files and what is not ours.
        {"Firma 2024.kovd", std::nullopt, ""},
        {"Firma 2024.kovd-wal", std::nullopt, ""},
        {"Firma 2024_SON.kovd", std::nullopt, ""},
        {"Firma 2024_SON.xlsx", std::nullopt, ""},
        {"Firma 2024.kovd.20240315_101500.bozuk", std::nullopt, ""},
        {"Firma 2024.kovd.20240315_101500.bozuk-wal", std::nullopt, ""},
        {"Firma 2024 (temizlenmiş).kovd", std::nullopt, ""},
        {"rapor.pdf.yaziliyor", std::nullopt, ""},
        {"notlar.txt", std::nullopt, ""},
        {"Firma.kovd.yaziliyor", std::nullopt, ""},
    };
    for (const auto& [ad, tur, sahibi] : durumlar) {
        SCOPED_TRACE(ad.toStdString());
        const auto g = yedek::gecici_adi(ad);
        // Stops here when just one side has a value, because the lines below read both.
        ASSERT_EQ(g.has_value(), tur.has_value());
        if (!g) continue;
        EXPECT_EQ(int(g->tur), int(*tur));
        EXPECT_EQ(g->sahibi, sahibi);
    }
}

// The start's first read of a data folder removes what a cut repair, restore, new company
// and backup left, and nothing of the company's own files or of anyone else's.
TEST(Geciciler, TheStartsFirstReadRemovesOurLeftoversAndNothingElse) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Firma 2024.kovd");
    {
        Veri v(yol);
        v.ayar_yaz("yedek_excel", "0");
        yedek::al(v, {}, true);
        v.kapat();
    }
    const QStringList kalintilar = {
        "Firma 2024.kovd.kurtar.yaziliyor",  // a torn restored copy
        "Firma 2024.kovd.kurtar.yaziliyor.yaziliyor",
        "Firma 2024.kovd.geri.yaziliyor",
        "Firma 2024.kovd.20240315_101500.bozuk-wal.yaziliyor",
        "Firma 2024.kovd.20240315_101500.bozuk-shm.yaziliyor",
        "Firma 2024.kovd.20240315_101500.bozuk.yaziliyor",
        "Çınar 2024.kovd.yeni.yaziliyor",
        "Çınar 2024.kovd.yeni.yaziliyor-journal",
        "Yedekler/Firma 2024_20240315_101500.kovd.yaziliyor",
        "Yedekler/Firma 2024_20240315_101500.kovd.yaziliyor-journal",
        "Yedekler/Firma 2024_SON.xlsx.yaziliyor.xlsx",
    };
    const QStringList kalanlar = {
        "Firma 2024.kovd", "Firma 2024.kovd.20240101_090000.bozuk", "Firma 2024.kovd.20240101_090000.bozuk-wal",
        "notlar.txt", "rapor.pdf.yaziliyor", "Yedekler/Firma 2024_SON.kovd", "Yedekler/başka.kovd.yaziliyor",
    };
    // Files the backup has really made are not overwritten: the data file must stay healthy for
    // the last check. Every other name is filled with plain bytes.
    for (const QString& ad : kalintilar + kalanlar)
        if (!QFileInfo::exists(tmp.yol(ad))) dosya_yaz(tmp.yol(ad), QByteArray(4096, 'x'));
    // A folder with a file in it, so removing it takes more than deleting an empty directory.
    QDir().mkpath(tmp.yol("Yedekler/Firma 2024_SON.xlsx.yaziliyor.parcalar"));
    dosya_yaz(tmp.yol("Yedekler/Firma 2024_SON.xlsx.yaziliyor.parcalar/parca"), "x");
    // The data folder alone is passed, yet leftovers in "Yedekler" below it must go too.
    donem::yarim_kalanlari_temizle({tmp.yol()});
    for (const QString& ad : kalintilar) EXPECT_FALSE(QFileInfo::exists(tmp.yol(ad))) << ad.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tmp.yol("Yedekler/Firma 2024_SON.xlsx.yaziliyor.parcalar")));
    for (const QString& ad : kalanlar) EXPECT_TRUE(QFileInfo::exists(tmp.yol(ad))) << ad.toStdString();
    EXPECT_TRUE(yedek::dogrula(yol));
}

TEST(YedekKurtar, UnhealthyBackupIsRefusedBeforeAnythingMoves) {
    yardim::GeciciKlasor tmp;
    dosya_yaz(tmp.yol("a.kovd"), "bozuk");
    dosya_yaz(tmp.yol("y.kovd"), "bozuk");
    try {
        yedek::dosyadan_geri_yukle(tmp.yol("a.kovd"), tmp.yol("y.kovd"));
        FAIL();
    } catch (const hata::DegerHatasi& e) {
        EXPECT_EQ(e.mesaj(), "Seçilen dosya geçerli bir Tarvelo Rizu yedeği değil.");
    }
    // The same two names and no others: the damaged file was not set aside and no temporary was
    // begun before the backup had been checked.
    EXPECT_EQ(dosyalar(tmp.yol()), (QStringList{"a.kovd", "y.kovd"}));
}

// ---- A writer killed at random moments while backups are taken ----------------------

TEST(YedekGuvenilirlik, CocukYazici) {
    // In an ordinary run the variable is unset and the test skips itself. With it set, the loop
    // below has no end, and the parent has to kill the process.
    const QString yol = qEnvironmentVariable("TR_COCUK_YAZICI");
    if (yol.isEmpty()) GTEST_SKIP() << "only run as the child of KilledWriter";
    Veri v(yol);
    v.ayar_yaz("yedek_excel", "0");
    std::atomic<bool> dur{false};
    // Takes backups on the same Veri while the main thread writes. It is not joined, because the
    // process ends by being killed.
    std::thread yedekci([&] {
        int i = 0;
        while (!dur) {
            try {
                // Every third round, starting with the first, gives a dated copy, the others a
                // last-state copy. The word is printed after the call has returned, so the parent
                // knows that a backup was finished.
                yedek::al(v, {}, (i++ % 3) != 0);
                printf("yedek\n");
                fflush(stdout);
            } catch (const std::exception&) {
            }
        }
    });
    for (qint64 n = 1;; ++n) {
        // Five rows in four related tables go in as one transaction, so a kill in the middle must
        // leave none of them behind.
        const qint64 fid = v.islem([&] {
            qint64 c = v.ekle("cari", {{"unvan", QStringLiteral("Cari %1").arg(n)}});
            qint64 f = v.ekle("fatura", {{"yon", "satis"}, {"tarih", "2024-05-01"}, {"cari_id", c}, {"tl_tutar", n}});
            v.ekle("fatura_satir", {{"fatura_id", f}, {"ad", "Mal"}});
            v.ekle("hareket", {{"cari_id", c}, {"tarih", "2024-05-01"}, {"tur", "fatura"}, {"fatura_id", f}, {"borc", n}});
            v.ekle("odeme", {{"yon", "tahsilat"}, {"tarih", "2024-05-02"}, {"cari_id", c}, {"tutar", n}, {"tl_tutar", n}});
            return f;
        });
        // The id is printed after the transaction has returned, so the parent may demand each id
        // it reads. The flush is needed because output held in the buffer would be lost with the
        // process.
        printf("%lld\n", static_cast<long long>(fid));
        fflush(stdout);
    }
}

#ifndef Q_OS_WIN
TEST(YedekGuvenilirlik, KilledWriterLosesNoCommittedRowAndNoBackupIsDamaged) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Firma 2024.kovd");
    { Veri v(yol); }
    auto* rng = QRandomGenerator::global();
    // The rounds share one file, so each child opens what the killed one before it left, with any
    // log still waiting to be taken in.
    for (int tur = 0; tur < 6; ++tur) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TR_COCUK_YAZICI", yol);
        p.setProcessEnvironment(env);
        // Starts this same binary again with a filter that picks the child test alone. The path
        // comes from /proc, which ties the test to systems that have it.
        p.start(QFileInfo("/proc/self/exe").symLinkTarget(), {"--gtest_filter=YedekGuvenilirlik.CocukYazici"});
        ASSERT_TRUE(p.waitForStarted(10000));
        // The child's first commit (and, in the first round, its first backup) is waited
        // for, so a slow start on a busy machine still kills a writer at work.
        QByteArray cikti;
        const auto hazir = [&] {
            return cikti.contains('\n') && (tur > 0 || cikti.contains("yedek\n"));
        };
        QElapsedTimer bekle;
        bekle.start();
        // Waits in short steps, up to a minute, and stops early if the child dies, so a broken
        // child fails the next check at once.
        while (!hazir() && bekle.elapsed() < 60000 && p.state() == QProcess::Running) {
            p.waitForReadyRead(100);
            cikti += p.readAllStandardOutput();
        }
        ASSERT_TRUE(hazir()) << "the child wrote nothing: " << cikti.toStdString();
        // A random pause of 300 to 999 ms spreads the kills over different moments of writing and
        // copying. SIGKILL gives the child no chance to clean up.
        QThread::msleep(300 + rng->bounded(700));
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished(10000);
        cikti += p.readAllStandardOutput();
        QList<qint64> yazilan;
        // Lines that are no number, such as "yedek" or the empty piece after the last line break,
        // are passed over. What remains are the ids of committed invoices.
        for (const QByteArray& satir : cikti.split('\n')) {
            bool tamam = false;
            const qint64 id = satir.trimmed().toLongLong(&tamam);
            if (tamam) yazilan << id;
        }
        Veri v(yol);
        EXPECT_EQ(v.deger("PRAGMA integrity_check").toString(), "ok") << tur;
        for (qint64 id : yazilan)
            ASSERT_TRUE(v.q1("SELECT 1 FROM fatura WHERE id=?", {id}).has_value()) << "lost invoice " << id;
        v.kapat();
    }
    const QString yk = tmp.yol("Yedekler");
    int denenen = 0;
    // The pattern must match to the end of the name, so ".kovd.yaziliyor" temporaries cut by a
    // kill are not judged. Whatever bears a finished name has to be healthy.
    for (const QString& ad : QDir(yk).entryList({"*.kovd"}, QDir::Files)) {
        const QString y = QDir(yk).filePath(ad);
        ASSERT_TRUE(yedek::dogrula(y)) << ad.toStdString();
        const QString kopya = tmp.yol("deneme.kovd");
        // QFile::copy refuses to replace an existing file, so the copy of the round before has to
        // go first.
        QFile::remove(kopya);
        ASSERT_TRUE(QFile::copy(y, kopya));
        // Opened as a working company file and not just read. A copy is used so that the opening
        // leaves the backup itself untouched.
        Veri acilan(kopya);
        EXPECT_EQ(acilan.deger("PRAGMA integrity_check").toString(), "ok");
        ++denenen;
    }
    // Without this, an empty backup folder would let the loop pass with nothing examined.
    EXPECT_GT(denenen, 0);
}
#endif

// Run as the child of the test below: a backup with its workbook, killed half-way
// through the workbook.
TEST(YedekGuvenilirlik, CocukExcel) {
    const QString yol = qEnvironmentVariable("TR_COCUK_EXCEL");
    if (yol.isEmpty()) GTEST_SKIP() << "only run as the child of KilledWorkbookCopy";
    Veri v(yol);
    const yedek::IlerlemeKapsami k([](yedek::Adim a, qint64 yapilan, qint64 toplam) {
        // The process kills itself from within the progress report, strictly between the first row
        // and the last, so the cut falls inside the workbook each time and does not depend on
        // timing.
        if (a == yedek::Adim::Excel && yapilan > 0 && yapilan < toplam) ::raise(SIGKILL);
    });
    yedek::al(v, {}, true, true);
    ADD_FAILURE() << "the workbook was never half-way";
}

#ifndef Q_OS_WIN
// A backup killed while its workbook is written leaves its temporaries under names of its
// own in the backup folder (the writer's part files in an owner-only folder); the next
// backup removes them all.
TEST(YedekGuvenilirlik, KilledWorkbookCopyLeavesNoTemporaryAfterTheNextBackup) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Firma 2024.kovd");
    {
        Veri v(yol);
        // One transaction for all the rows, as committing 9,000 inserts singly would be slow. The
        // number gives the workbook progress reports between its start and its end.
        v.islem([&] {
            for (int i = 0; i < 9000; ++i) v.ekle("cari", {{"unvan", QStringLiteral("Cari %1").arg(i)}});
        });
        v.kapat();
    }
    const QString yk = tmp.yol("Yedekler");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TR_COCUK_EXCEL", yol);
    p.setProcessEnvironment(env);
    p.start(QFileInfo("/proc/self/exe").symLinkTarget(), {"--gtest_filter=YedekGuvenilirlik.CocukExcel"});
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(p.waitForFinished(120000));
    // CrashExit shows that the signal ended the child. A normal exit would mean the workbook was
    // finished or never begun, and the checks below would say nothing.
    ASSERT_EQ(p.exitStatus(), QProcess::CrashExit) << p.readAllStandardOutput().toStdString();
    // Looks at files, folders and hidden entries alike. Names starting with "tmp" are included to
    // catch part files written under a name that the clean-up would not recognise.
    const auto gecici = [&] {
        QStringList l;
        for (const QFileInfo& fi : QDir(yk).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            if (fi.fileName().contains(".yaziliyor") || fi.fileName().startsWith("tmp")) l << fi.fileName();
        return l;
    };
    // Killed with its part files' folder there, of the program's name and the owner's alone.
    const QStringList kalan = gecici();
    const QString parca = QStringLiteral("Firma 2024_SON.xlsx.yaziliyor.parcalar");
    ASSERT_TRUE(kalan.contains(parca)) << kalan.join(", ").toStdString();
    // Masks out the group's and others' rights and expects none left, since the part files hold
    // the same data as the workbook.
    EXPECT_EQ(QFileInfo(yk + "/" + parca).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
              QFile::Permissions{});
    // A dated copy, whose workbook has another name: only the clean-up removes them.
    Veri v(yol);
    const QString yeni = yedek::al(v, {}, false, true).first();
    EXPECT_TRUE(yedek::excel_hata().isEmpty()) << yedek::excel_hata().toStdString();
    EXPECT_EQ(gecici(), QStringList{});
    EXPECT_TRUE(QFileInfo(yeni.chopped(5) + ".xlsx").isFile());
    v.kapat();
}
#endif

TEST(YedekAdi, ADataFileNamedWithDirectionMarksGetsBackupsAndNextYearWithout) {
    // A file brought from elsewhere, its name holding marks that turn the rest around.
    yardim::GeciciKlasor tmp;
    // The name holds U+202E, U+2066 and U+200F, invisible characters that change the direction in
    // which text is shown, so the name on screen can differ from the real one.
    const QString ad = QString::fromUtf8("\u202Efdp.exe\u2066 Firma\u200F 2026.kovd");
    Veri v(tmp.yol(ad));
    v.ayar_yaz("yedek_excel", "0");
    EXPECT_EQ(yedek::taban(v), "fdp.exe Firma 2026");
    const QStringList yazilan = yedek::al(v, {}, true);
    ASSERT_FALSE(yazilan.isEmpty());
    EXPECT_EQ(QFileInfo(yazilan.first()).fileName(), "fdp.exe Firma 2026_SON.kovd");
    // The search starts from the path with the marks still in it and must strip them in the same
    // way, or it would not find the backup just made.
    EXPECT_EQ(yedek::son_saglam(v.yol), yazilan.first());
    // The next year's file drops the marks as well, and 2026 at the end of the name becomes 2027.
    EXPECT_EQ(QFileInfo(donem::devir_yolu(v, 2027)).fileName(), "fdp.exe Firma 2027.kovd");
}
