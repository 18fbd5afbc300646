// Engine errors met for real (a damaged page, a failing disk, a file that cannot be
// opened, a read-only connection, a file another program holds) reach the user in
// Turkish, saying what happened and what to do; the engine's code goes to the log.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStringList>
#include <atomic>
#include <cerrno>
#include <functional>

#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"
#include "yardim/yardim.h"

using veri::Baglanti;
using veri::Veri;

namespace {

// The warnings written while a test runs (the program's error log takes them).
QStringList& kayitlar() {
    static QStringList l;
    return l;
}
QMutex kayit_kilidi;
void kaydedici(QtMsgType tur, const QMessageLogContext&, const QString& m) {
    if (tur < QtWarningMsg) return;
    QMutexLocker k(&kayit_kilidi);
    kayitlar() << m;
}

struct Sonuc {
    int kod = SQLITE_OK;
    QString mesaj;
};
Sonuc yakala(const std::function<void()>& f) {
    try {
        f();
    } catch (const hata::MotorHatasi& e) {
        return {e.kod(), e.mesaj()};
    }
    return {};
}

// A VFS over the platform's own whose writes fail with an I/O error once armed. Its
// files keep the methods the platform gave them, but for the write.
std::atomic<bool> yazma_bozuk{false};
sqlite3_vfs* asil = nullptr;
int (*asil_ac)(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*) = nullptr;
constexpr int YONTEM = 8;
const sqlite3_io_methods* asil_yontemler[YONTEM] = {};
sqlite3_io_methods bozuk_yontemler[YONTEM];
int bozuk_yaz(sqlite3_file* f, const void* p, int n, sqlite3_int64 yer) {
    if (yazma_bozuk) return SQLITE_IOERR_WRITE;
    const int i = int(f->pMethods - bozuk_yontemler);
    return asil_yontemler[i]->xWrite(f, p, n, yer);
}
int bozuk_ac(sqlite3_vfs* vfs, sqlite3_filename ad, sqlite3_file* f, int bayrak, int* cikis) {
    const int rc = asil_ac(vfs, ad, f, bayrak, cikis);
    if (rc != SQLITE_OK || !f->pMethods) return rc;
    for (int i = 0; i < YONTEM; ++i) {
        if (!asil_yontemler[i]) {
            asil_yontemler[i] = f->pMethods;
            bozuk_yontemler[i] = *f->pMethods;
            bozuk_yontemler[i].xWrite = bozuk_yaz;
        }
        if (asil_yontemler[i] == f->pMethods) {
            f->pMethods = &bozuk_yontemler[i];
            break;
        }
    }
    return rc;
}
sqlite3_vfs bozuk_vfs;

class MotorHatasi : public ::testing::Test {
  protected:
    void SetUp() override {
        kayitlar().clear();
        onceki = qInstallMessageHandler(kaydedici);
        yol = tmp.yol("Firma 2025.kovd");
        Veri v(yol);
        cari::ekle(v, Kayit{{"unvan", "Acar"}});
        v.kapat();
    }
    void TearDown() override { qInstallMessageHandler(onceki); }
    bool kayitta(const QString& parca) {
        QMutexLocker k(&kayit_kilidi);
        return !kayitlar().filter(parca).isEmpty();
    }
    QtMessageHandler onceki = nullptr;
    yardim::GeciciKlasor tmp;
    QString yol;
};

}  // namespace

TEST_F(MotorHatasi, ADamagedPageSaysTheFileIsDamaged) {
    int kok = 0;
    {
        Baglanti b(yol, Baglanti::Kip::SaltOku);
        kok = b.deger("SELECT rootpage FROM sqlite_master WHERE name='cari'").toInt();
    }
    ASSERT_GT(kok, 1);
    {
        QFile f(yol);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(qint64(kok - 1) * 4096);
        f.write(QByteArray(16, '\xff'));  // no b-tree page starts like this
    }
    const Sonuc s = yakala([&] {
        Veri v(yol);
        v.q("SELECT * FROM cari");
    });
    EXPECT_EQ(s.kod & 0xff, SQLITE_CORRUPT);
    EXPECT_EQ(s.mesaj.toStdString(),
              "Veri dosyası bozuk ya da bir veri dosyası değil; işlem yapılmadı. Son sağlam "
              "yedeği geri yükleyin.");
    EXPECT_TRUE(kayitta(QStringLiteral("motor hatası 11 (database disk image is malformed)")));
}

TEST_F(MotorHatasi, ADiskThatFailsToWriteSaysSo) {
    asil = sqlite3_vfs_find(nullptr);
    ASSERT_NE(asil, nullptr);
    bozuk_vfs = *asil;
    bozuk_vfs.zName = "bozuk_disk";
    asil_ac = asil->xOpen;
    bozuk_vfs.xOpen = bozuk_ac;
    ASSERT_EQ(sqlite3_vfs_register(&bozuk_vfs, 1), SQLITE_OK);
    Sonuc s;
    {
        Veri v(yol);
        yazma_bozuk = true;
        s = yakala([&] {
            for (int i = 0; i < 50; ++i)
                cari::ekle(v, Kayit{{"unvan", QStringLiteral("Yeni %1").arg(i)}});
        });
        yazma_bozuk = false;
        EXPECT_EQ(v.deger("SELECT COUNT(*) FROM cari").toInt(), 1);  // nothing went in
        v.kapat();
    }
    sqlite3_vfs_unregister(&bozuk_vfs);
    EXPECT_EQ(s.kod & 0xff, SQLITE_IOERR);
    EXPECT_EQ(s.mesaj.toStdString(),
              "Veri dosyası diskte okunamadı ya da yazılamadı (disk hatası); işlem yapılmadı. "
              "Diski denetleyip yeniden deneyin.");
    EXPECT_TRUE(kayitta(QStringLiteral("(disk I/O error)")));
}

TEST_F(MotorHatasi, FilesThatCannotBeOpenedSayWhere) {
    // A folder where the data file should be.
    const QString klasor = tmp.yol("Klasor.kovd");
    ASSERT_TRUE(QDir().mkpath(klasor));
    const Sonuc ac = yakala([&] { Baglanti b(klasor); b.q("SELECT 1 FROM sqlite_master"); });
    EXPECT_EQ(ac.kod & 0xff, SQLITE_CANTOPEN);
    EXPECT_EQ(ac.mesaj.toStdString(),
              "Veri dosyası açılamadı: dosya ya da klasörü yok, ya da erişim izni yok. Dosyanın "
              "yerini ve izinlerini denetleyin.");
    // A copy into a place no file can be made.
    Veri v(yol);
    for (const QString& hedef : {QStringLiteral("/proc/kopya.kovd"), klasor}) {
        SCOPED_TRACE(hedef.toStdString());
        const Sonuc k = yakala([&] { v.cevrimici_kopya(hedef); });
        EXPECT_EQ(k.kod & 0xff, SQLITE_CANTOPEN);
        EXPECT_EQ(k.mesaj.toStdString(),
                  "Kopya dosyası oluşturulamadı: klasörü yok, ya da yazma izni yok. Yedek "
                  "klasörünü denetleyin (Ayarlar → Yedekleme).");
    }
    EXPECT_TRUE(kayitta(QStringLiteral("motor hatası 14 (unable to open database file)")));
    v.kapat();
}

TEST_F(MotorHatasi, WritingThroughAReadOnlyConnectionSaysWhatToDo) {
    Baglanti b(yol, Baglanti::Kip::SaltOku);
    const Sonuc s = yakala([&] { b.yaz("INSERT INTO cari (unvan) VALUES ('B')"); });
    EXPECT_EQ(s.kod & 0xff, SQLITE_READONLY);
    EXPECT_EQ(s.mesaj.toStdString(),
              "Veri dosyasına yazılamıyor (dosya ya da klasörü salt okunur); kayıt yapılmadı. "
              "Dosyaya yazma izni verin ya da dosyayı yazılabilir bir klasöre kopyalayıp oradan "
              "açın.");
    EXPECT_TRUE(kayitta(QStringLiteral("(attempt to write a readonly database)")));
}

// Another program holds the file's write lock past the five-second wait.
TEST_F(MotorHatasi, AFileHeldByAnotherProgramSaysTryAgain) {
    Veri v(yol);
    Baglanti baska(yol);
    baska.q("BEGIN IMMEDIATE");
    baska.yaz("INSERT INTO cari (unvan) VALUES ('Öteki')");
    const Sonuc s = yakala([&] { cari::ekle(v, Kayit{{"unvan", "Bizim"}}); });
    EXPECT_EQ(s.kod & 0xff, SQLITE_BUSY);
    EXPECT_EQ(s.mesaj.toStdString(),
              "Veri dosyası şu an başka bir program ya da kullanıcı tarafından kullanılıyor; "
              "işlem yapılmadı. Biraz bekleyip yeniden deneyin.");
    EXPECT_TRUE(kayitta(QStringLiteral("motor hatası 5 (database is locked)")));
    baska.q("ROLLBACK");
    // Once it lets go the same save goes through.
    cari::ekle(v, Kayit{{"unvan", "Bizim"}});
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM cari").toInt(), 2);
    v.kapat();
}

namespace {

// A VFS over the platform's own on which growing a log's index fails for want of room, as
// the platform's does on a full disk: an I/O error with the system's ENOSPC behind it.
std::atomic<bool> dolu{false};
int (*dolu_asil_ac)(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*) = nullptr;
const sqlite3_io_methods* dolu_asil[YONTEM] = {};
sqlite3_io_methods dolu_yontem[YONTEM];
int dolu_shm(sqlite3_file* f, int bolge, int boy, int uzat, void volatile** p) {
    if (dolu && uzat) {
        errno = ENOSPC;
        return SQLITE_IOERR_SHMSIZE;
    }
    return dolu_asil[f->pMethods - dolu_yontem]->xShmMap(f, bolge, boy, uzat, p);
}
int dolu_ac(sqlite3_vfs* vfs, sqlite3_filename ad, sqlite3_file* f, int bayrak, int* cikis) {
    const int rc = dolu_asil_ac(vfs, ad, f, bayrak, cikis);
    if (rc != SQLITE_OK || !f->pMethods) return rc;
    for (int i = 0; i < YONTEM; ++i) {
        if (!dolu_asil[i]) {
            dolu_asil[i] = f->pMethods;
            dolu_yontem[i] = *f->pMethods;
            if (dolu_yontem[i].iVersion >= 2) dolu_yontem[i].xShmMap = dolu_shm;
        }
        if (dolu_asil[i] == f->pMethods) {
            f->pMethods = &dolu_yontem[i];
            break;
        }
    }
    return rc;
}
sqlite3_vfs dolu_vfs;

}  // namespace

// Opening a year on a disk with no room left for the log's index says the disk is full,
// not that it failed; an I/O error of another cause stays a disk fault.
TEST_F(MotorHatasi, AFullDiskMetAsAnIOErrorSaysTheDiskIsFull) {
    sqlite3_vfs* asil_vfs = sqlite3_vfs_find(nullptr);
    ASSERT_NE(asil_vfs, nullptr);
    dolu_vfs = *asil_vfs;
    dolu_vfs.zName = "dolu_disk";
    dolu_asil_ac = asil_vfs->xOpen;
    dolu_vfs.xOpen = dolu_ac;
    ASSERT_EQ(sqlite3_vfs_register(&dolu_vfs, 1), SQLITE_OK);
    dolu = true;
    const Sonuc s = yakala([&] { Veri v(yol, Veri::Acilis::VarOlan); });
    dolu = false;
    sqlite3_vfs_unregister(&dolu_vfs);
    EXPECT_EQ(s.kod, SQLITE_FULL);
    EXPECT_EQ(s.mesaj.toStdString(), "Diskte yer kalmadı; kayıt yapılmadı. Yer açıp yeniden deneyin.");
    EXPECT_TRUE(kayitta(QStringLiteral("motor hatası 4874")));  // SQLITE_IOERR_SHMSIZE, logged as met
    // The same file opens once there is room.
    Veri v(yol, Veri::Acilis::VarOlan);
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM cari").toInt(), 1);
    v.kapat();
}

// Every code the engine has gets a Turkish text: no English word reaches the user.
TEST(MotorMesaji, EveryCodeHasATurkishText) {
    for (int kod = 1; kod <= 28; ++kod) {
        for (const veri::Is is : {veri::Is::Kayit, veri::Is::Kopya}) {
            const QString m = veri::motor_mesaji(kod, is);
            SCOPED_TRACE(kod);
            EXPECT_FALSE(m.isEmpty());
            EXPECT_FALSE(m.contains(QString::fromUtf8(sqlite3_errstr(kod)))) << m.toStdString();
            EXPECT_TRUE(m.contains(is == veri::Is::Kayit ? QStringLiteral("yapılmadı")
                                                         : QStringLiteral("kopya alınamadı")) ||
                        m.contains(QStringLiteral("açılamadı")) ||
                        m.contains(QStringLiteral("oluşturulamadı")))
                << m.toStdString();
        }
    }
}
