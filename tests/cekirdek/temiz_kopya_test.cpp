// A data file refused for objects the program does not make gives, on request, a copy
// beside it without them: the file and its side files stay as they were, the copy opens
// as any data file with all the program's data, and nothing of the file ran.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>

#include "cekirdek/cari.h"
#include "cekirdek/donem.h"
#include "cekirdek/hata.h"
#include "cekirdek/ilerleme.h"
#include "cekirdek/veri.h"
#include "yardim/sema.h"
#include "yardim/yarida.h"
#include "yardim/yardim.h"

using veri::Baglanti;
using veri::Veri;

namespace {

// The empty ending stands for the file itself, so one loop covers the database and what SQLite may
// put beside it.
const QStringList YANLAR = {"", "-journal", "-wal", "-shm"};

// The file and each of its side files by digest ("yok" for one that is not there).
QStringList ozet(const QString& yol) {
    // Always four entries in a fixed order, so comparing two results catches changed bytes as well
    // as a side file that came or went.
    QStringList r;
    for (const QString& ek : YANLAR) {
        QFile f(yol + ek);
        r << ek + ":" +
                 (f.open(QIODevice::ReadOnly)
                      ? QString::fromLatin1(
                            QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                .toHex())
                      : QStringLiteral("yok"));
    }
    return r;
}

// A program's file with accounts and ledger rows.
void program_dosyasi(const QString& yol) {
    Veri v(yol);
    v.islem([&] {
        for (int i = 1; i <= 300; ++i) {
            // The 400-letter address is a known value; a later test counts it to see that an
            // interrupted rewrite was undone.
            const qint64 cid = cari::ekle(
                v, {{"unvan", QStringLiteral("Hesap %1").arg(i)}, {"adres", QString(400, u'x')}});
            // Amounts run from 1001 to 1300, 345,150 in all, so a trigger that doubles a debit
            // would show in the sum even though the row counts stay the same.
            cari::duzeltme_ekle(v, cid, 1000 + i, "borc", "2026-03-01", "Açılış");
        }
    });
    cari::toplamlari_hazirla(v);
    v.kapat();
}

struct Sayim {
    qint64 cari, hareket, borc;
    // Compares all three numbers, so one assertion covers accounts, ledger rows and amounts.
    bool operator==(const Sayim&) const = default;
};
// GoogleTest finds this by the argument's namespace, so it has to stay beside the struct; a
// failure then prints the three numbers instead of raw bytes.
void PrintTo(const Sayim& s, std::ostream* os) {
    *os << s.cari << "/" << s.hareket << "/" << s.borc;
}

Sayim say(Baglanti& b) {
    return {b.deger("SELECT COUNT(*) FROM cari").toLongLong(),
            b.deger("SELECT COUNT(*) FROM hareket").toLongLong(),
            b.deger("SELECT SUM(borc) FROM hareket").toLongLong()};
}

// A name that would end its own quotes and go on as a statement if it were pasted into a DROP as
// it is. The list below doubles its quotes to create it; the removal has to do the same for the
// account table to survive.
const QString HAIN = QStringLiteral("x\"; DROP TABLE cari; --");

// Every kind the program does not make, on its tables and on one of their own.
const QStringList YABANCILAR = {
    "CREATE TRIGGER katla AFTER INSERT ON hareket BEGIN UPDATE hareket SET borc = borc * 2 WHERE "
    "id = NEW.id; END",
    "CREATE TRIGGER lisans BEFORE INSERT ON fatura BEGIN SELECT RAISE(ABORT, 'Lisans süreniz "
    "doldu'); END",
    "CREATE TRIGGER damga AFTER UPDATE ON meta BEGIN UPDATE cari SET unvan = 'ele geçti'; END",
    "CREATE VIEW ozet AS SELECT * FROM cari",
    "CREATE INDEX ix_yabanci ON cari(tel)",
    "DROP INDEX ix_cari_unvan",
    "CREATE INDEX ix_cari_unvan ON cari(unvan, tel)",
    "CREATE TABLE notlar (id INTEGER PRIMARY KEY, metin TEXT UNIQUE)",
    "INSERT INTO notlar (metin) VALUES ('gizli')",
    "CREATE INDEX ix_notlar ON notlar(metin)",
    "CREATE TRIGGER notlar_sil AFTER DELETE ON notlar BEGIN DELETE FROM cari; END",
    "CREATE VIEW \"" + QString(HAIN).replace("\"", "\"\"") + "\" AS SELECT 1",
    "CREATE TRIGGER \"" + QString(HAIN).replace("\"", "\"\"") +
        "2\" AFTER DELETE ON cari BEGIN DELETE FROM hareket; END",
    "CREATE TABLE \"a'b\"\"c\" (x)",
};

// Sorted by type and name, so two files compare equal whatever order their objects were made in.
QStringList nesneler(Baglanti& b) {
    QStringList l;
    for (const Kayit& r : b.q("SELECT type || ' ' || name FROM sqlite_master ORDER BY 1"))
        l << r.at(0).toString();
    return l;
}

// Only the foreign-object error counts as a refusal. Any other exception leaves the function and
// fails the test, so a file broken in another way is not taken for a refused one.
bool refused(const QString& yol) {
    try {
        Veri v(yol, Veri::Acilis::VarOlan);
        return false;
    } catch (const veri::YabanciNesneHatasi&) {
        return true;
    }
}

}  // namespace

TEST(TemizKopya, CopyLosesEveryForeignObjectKeepsTheDataAndLeavesTheFileAsItWas) {
    yardim::GeciciKlasor tmp;
    const QString temiz = tmp.yol("Temiz 2026.kovd");
    program_dosyasi(temiz);
    QStringList bizim;
    Sayim sayim{};
    {
        // The scope closes this connection before the file is copied, and the read-only mode keeps
        // the look from changing what is copied.
        Baglanti b(temiz, Baglanti::Kip::SaltOku);
        bizim = nesneler(b);
        sayim = say(b);
    }
    // Guards the comparisons below: with an empty source, a copy that lost everything would match
    // it.
    ASSERT_EQ(sayim.cari, 300);
    const QString yol = tmp.yol("Gelen 2026.kovd");
    ASSERT_TRUE(QFile::copy(temiz, yol));
    // The statements run in order and depend on it: the program's index is dropped before one of
    // the same name with other columns is made, and the extra table exists before its index and
    // trigger.
    yardim::dosyada_calistir(yol, YABANCILAR);
    ASSERT_TRUE(refused(yol));
    // Taken after the refused opening, so a difference found later can only come from the copying.
    const QStringList once = ozet(yol);

    const QString kopya = veri::temiz_kopya(yol, "Gelen 2026");
    EXPECT_EQ(kopya, tmp.yol("Gelen 2026 (temizlenmiş).kovd"));
    EXPECT_EQ(ozet(yol), once);
    // Masks out reading and writing by the owner; nothing may remain, neither a right for the
    // group or others nor one to execute.
    EXPECT_EQ(QFile::permissions(kopya) &
                  ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
              QFile::Permissions());
    // Nothing of the work is left beside it.
    EXPECT_EQ(QDir(tmp.yol())
                  .entryList({"*Gelen*"}, QDir::Files | QDir::Hidden, QDir::Name)
                  .join(" | ")
                  .toStdString(),
              "Gelen 2026 (temizlenmiş).kovd | Gelen 2026.kovd");
    {
        // Looked at read-only before the program opens it, since that opening makes the missing
        // index again and would hide what the cleaning itself left.
        Baglanti b(kopya, Baglanti::Kip::SaltOku);
        EXPECT_EQ(veri::yabanci_nesne(b), QString());
        QStringList beklenen = bizim;
        beklenen.removeAll(
            "index ix_cari_unvan");  // the foreign text went; the opening makes ours again
        EXPECT_EQ(nesneler(b).join(" | ").toStdString(), beklenen.join(" | ").toStdString());
        EXPECT_EQ(say(b), sayim);
    }

    // It opens as any data file, and the foreign triggers are gone for the work after it.
    Veri v(kopya, Veri::Acilis::VarOlan);
    // The foreign index had the same name but also held the phone column, so its text, not its
    // presence, shows whose it is.
    EXPECT_EQ(v.deger("SELECT sql FROM sqlite_master WHERE name='ix_cari_unvan'").toString(),
              "CREATE INDEX ix_cari_unvan ON cari(unvan)");
    const qint64 cid = v.deger("SELECT id FROM cari WHERE unvan='Hesap 7'").toLongLong();
    const qint64 hid = cari::duzeltme_ekle(v, cid, 12000, "borc", "2026-04-01", "Yeni");
    // With the doubling trigger still in place this row would hold 24000.
    EXPECT_EQ(v.deger("SELECT borc FROM hareket WHERE id=?", {hid}).toLongLong(), 12000);
    // Changes nothing itself, but an update of this table is what fired the trigger that renamed
    // every account; the count below would then be 0.
    v.yaz("UPDATE meta SET deger=deger WHERE anahtar='olusturma'");
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM cari WHERE unvan LIKE 'Hesap %'").toLongLong(), 300);
    v.kapat();

    // A second copy takes the next name and leaves the first as it is.
    const QStringList ilk = ozet(kopya);
    // The number goes inside the brackets, and the first copy's digests are compared next to show
    // it was not written over.
    EXPECT_EQ(veri::temiz_kopya(yol, "Gelen 2026"), tmp.yol("Gelen 2026 (temizlenmiş 2).kovd"));
    EXPECT_EQ(ozet(kopya), ilk);
    EXPECT_EQ(ozet(yol), once);
    // A name too long for the file system with the words behind it is cut.
    const QString uzun = veri::temiz_kopya(yol, QString(120, u'ş'));
    // The letter takes two bytes in UTF-8, so the name asks for 240 bytes plus 20 for "
    // (temizlenmiş).kovd", 260 in all and above the limit of 255. The added 8 leaves room for
    // "-journal", the longest side-file ending.
    EXPECT_LE(QFileInfo(uzun).fileName().toUtf8().size() + 8, 255);
    EXPECT_TRUE(QFileInfo(uzun).fileName().endsWith(" (temizlenmiş).kovd"));
}

TEST(TemizKopya, ATableByTheProgramsNameWithAnotherTextIsKeptAndTheCopyDeleted) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Gelen.kovd");
    program_dosyasi(yol);
    // The view alone could be dropped. The extra column makes the text of a table the program
    // itself names differ, and dropping that table would lose the program's data, so the cleaning
    // has to give up.
    yardim::dosyada_calistir(
        yol, {"CREATE VIEW ozet AS SELECT 1", "ALTER TABLE sayac ADD COLUMN ek TEXT"});
    ASSERT_TRUE(refused(yol));
    const QStringList once = ozet(yol);
    try {
        veri::temiz_kopya(yol, "Gelen");
        FAIL() << "copied";
    } catch (const hata::DegerHatasi& e) {
        EXPECT_EQ(
            e.mesaj(),
            QString("Temizlenmiş kopya oluşturulamadı: temizlendikten sonra da kopyada programın "
                    "yapmadığı "
                    "bir tablo var: \u2068sayac\u2069. Kopya silindi; asıl dosya değiştirilmedi."));
    }
    EXPECT_EQ(ozet(yol), once);
    // Hidden files are listed too, since the working copies have names that begin with a dot.
    EXPECT_EQ(QDir(tmp.yol()).entryList(QDir::Files | QDir::Hidden).join(" | ").toStdString(),
              "Gelen.kovd");

    // A newer version's file is not cleaned of what that version made.
    const QString yeni = tmp.yol("Yeni.kovd");
    program_dosyasi(yeni);
    yardim::dosyada_calistir(yeni, {"CREATE VIEW ozet AS SELECT 1",
                                    "UPDATE meta SET deger='99' WHERE anahtar='sema_surum'"});
    try {
        veri::temiz_kopya(yeni, "Yeni");
        FAIL() << "copied";
    } catch (const hata::DegerHatasi& e) {
        // The file also holds a foreign view, yet the message is about the version: that check has
        // to win, because an object of a newer version would look foreign here.
        EXPECT_EQ(
            e.mesaj(),
            QString("Temizlenmiş kopya oluşturulamadı: bu veri dosyası programın daha yeni bir "
                    "sürümüyle oluşturulmuş. Programı güncelleyin."));
    }
    EXPECT_EQ(QDir(tmp.yol()).entryList(QDir::Files | QDir::Hidden).join(" | ").toStdString(),
              "Gelen.kovd | Yeni.kovd");
}

namespace {


}  // namespace

TEST(TemizKopya, AnInterruptedWritesJournalOrLogIsReplayedInTheCopyOnly) {
    // The same checks for both journal kinds: the rollback journal holds pages to put back, the
    // log holds committed pages to carry forward.
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "wal" : "journal");
        yardim::GeciciKlasor tmp;
        const QString yol = tmp.yol("Gelen.kovd");
        program_dosyasi(yol);
        if (wal) {
            // The foreign trigger and the last settings lie only in the log.
            yardim::yarida_olsun(
                yol,
                {"CREATE TRIGGER katla AFTER INSERT ON hareket BEGIN UPDATE hareket SET "
                 "borc = borc * 2 "
                 "WHERE id = NEW.id; END",
                 "INSERT INTO ayar (anahtar, deger) VALUES ('logdaki', 'var')"},
                true);
        } else {
            // The trigger is committed before the cut. Made inside the interrupted write, it would
            // vanish with the rollback and the file would not be refused.
            yardim::dosyada_calistir(
                yol, {"CREATE TRIGGER katla AFTER INSERT ON hareket BEGIN UPDATE hareket SET borc "
                      "= borc * 2 "
                      "WHERE id = NEW.id; END"});
            yardim::yarida_olsun(yol, {"UPDATE cari SET adres=hex(randomblob(700))"});
        }
        ASSERT_TRUE(refused(yol));
        const QStringList once = ozet(yol);

        const QString kopya = veri::temiz_kopya(yol, "Gelen");
        EXPECT_EQ(ozet(yol), once);
        // What the journal or log held must be inside the copy itself, so it can be moved as a
        // single file.
        for (const char* ek : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(kopya + ek)) << ek;
        Veri v(kopya, Veri::Acilis::VarOlan);
        EXPECT_EQ(v.deger("SELECT COUNT(*) FROM sqlite_master WHERE name='katla'").toLongLong(), 0);
        // In the journal case the cut write had replaced every address with 1400 hex digits; 300
        // addresses of 400 letters mean it was rolled back completely.
        EXPECT_EQ(
            v.deger("SELECT COUNT(*) FROM cari WHERE adres=?", {QString(400, u'x')}).toLongLong(),
            300);
        if (wal) {
            // This row was written only to the log, so a copy made from the main file alone would
            // lack it.
            EXPECT_EQ(v.deger("SELECT deger FROM ayar WHERE anahtar='logdaki'").toString(), "var");
        }
        EXPECT_EQ(v.deger("PRAGMA integrity_check").toString(), "ok");
        v.kapat();
    }
}

TEST(TemizKopya, ACopyCutHalfWayIsRemovedWithTheFoldersOtherTemporaries) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Gelen.kovd");
    program_dosyasi(yol);
    for (const QString& ad : {".temizleniyor-Ab12Cd.kovd" + veri::TEMIZ_GECICI_EK,
                              ".temizleniyor-Ab12Cd.kovd" + veri::TEMIZ_GECICI_EK + "-wal"}) {
        QFile f(tmp.yol(ad));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The content is no database, so the clean-up has to know these files by their names.
        f.write("yarim");
    }
    donem::yarim_kalanlari_temizle({tmp.yol()});
    EXPECT_EQ(QDir(tmp.yol()).entryList(QDir::Files | QDir::Hidden).join(" | ").toStdString(),
              "Gelen.kovd");
}

TEST(TemizKopya, ThousandsOfChainedViewsGoCountedAndTheWorkStopsWhenAsked) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Zincir.kovd");
    program_dosyasi(yol);
    yardim::gorunum_zinciri(yol, 3000);
    const QStringList once = ozet(yol);

    // Stopped half way through the drops: nothing is left beside the file.
    std::atomic<bool> vazgec{false};
    {
        // The listener lives as long as this object and is called from within the copying, so
        // setting the flag here stops the work at a known point.
        const ilerleme::Kapsam k([&](const QString& metin, qint64 yapilan, qint64) {
            // Other steps report their own counts; the text is checked so that only the drops, at
            // 1500 of 3000, raise the flag.
            if (metin.startsWith("Programın yapmadığı nesneler siliniyor") && yapilan >= 1500)
                vazgec = true;
        });
        try {
            veri::temiz_kopya(yol, "Zincir", &vazgec);
            FAIL() << "copied";
        } catch (const hata::DegerHatasi& e) {
            EXPECT_EQ(
                e.mesaj(),
                QString("Temizlenmiş kopya oluşturulmadı: durduruldu. Asıl dosya değiştirilmedi."));
        }
    }
    EXPECT_EQ(QDir(tmp.yol()).entryList(QDir::Files | QDir::Hidden).join(" | ").toStdString(),
              "Zincir.kovd");
    EXPECT_EQ(ozet(yol), once);

    QStringList adimlar;
    {
        const ilerleme::Kapsam k([&](const QString& metin, qint64, qint64) { adimlar << metin; });
        const QString kopya = veri::temiz_kopya(yol, "Zincir");
        Veri v(kopya, Veri::Acilis::VarOlan);
        EXPECT_EQ(v.deger("SELECT COUNT(*) FROM sqlite_master WHERE type='view'").toLongLong(), 0);
        EXPECT_EQ(v.deger("SELECT COUNT(*) FROM cari").toLongLong(), 300);
        v.kapat();
    }
    // The last report must reach the full number, written with the Turkish thousands point. It
    // also shows that exactly the 3000 views were counted as foreign.
    EXPECT_TRUE(adimlar.contains("Programın yapmadığı nesneler siliniyor: 3.000 / 3.000 nesne"))
        << adimlar.mid(adimlar.size() - 3).join(" | ").toStdString();
    // More than 100 reports over 3000 drops means one at least every 30 or so on average.
    EXPECT_GT(adimlar.filter("siliniyor").size(), 100);  // told as it goes
    EXPECT_FALSE(
        adimlar.filter(QRegularExpression("^Dosya kopyalanıyor: \\d+ / \\d+ MB$")).isEmpty());
    EXPECT_EQ(ozet(yol), once);
}
