// A carry-over on a disk that fills up at every point of it: it either refuses in Turkish
// and leaves the folder as it was, or its new year is whole and equals the one a roomy
// disk gives. The disk is a VFS over the platform's own that gives the folder a fixed
// room: a write that would grow the folder's files past it writes what fits and fails
// with SQLITE_FULL, as a short write on a full disk does.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <sqlite3.h>

#include "cekirdek/donem.h"
#include "cekirdek/ic.h"
#include "yardim/yardim.h"

using veri::Veri;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString ADI = QStringLiteral("Yıldız Gıda 2026.kovd");
const QString YENI = QStringLiteral("Yıldız Gıda 2027.kovd");

// ---- The disk -----------------------------------------------------------------------

struct Disk {
    QMutex kilit;
    QString klasor;   // whose files fill the disk
    qint64 oda = -1;  // bytes the folder's files may hold; -1: no limit
    qint64 en_cok = 0;  // the most they held
    QSet<sqlite3_file*> izli;  // open files of the folder
};
Disk& disk() {
    static Disk d;
    return d;
}

qint64 klasor_boyu(const QString& k) {
    qint64 n = 0;
    for (const QFileInfo& fi : QDir(k).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        n += fi.size();
    return n;
}

sqlite3_vfs* asil = nullptr;
sqlite3_vfs dolu_vfs;
constexpr int YONTEM = 8;
const sqlite3_io_methods* asil_yontemler[YONTEM] = {};
sqlite3_io_methods dolu_yontemler[YONTEM];

const sqlite3_io_methods* asli(sqlite3_file* f) { return asil_yontemler[f->pMethods - dolu_yontemler]; }

int dolu_yaz(sqlite3_file* f, const void* p, int n, sqlite3_int64 yer) {
    const sqlite3_io_methods* m = asli(f);
    Disk& d = disk();
    QMutexLocker l(&d.kilit);
    if (!d.izli.contains(f)) return m->xWrite(f, p, n, yer);
    sqlite3_int64 boy = 0;
    if (const int rc = m->xFileSize(f, &boy); rc != SQLITE_OK) return rc;
    const qint64 buyume = qMax<qint64>(0, yer + n - boy);
    const qint64 dolu = klasor_boyu(d.klasor);
    if (d.oda >= 0 && buyume > 0 && dolu + buyume > d.oda) {
        const qint64 sigan = qBound(qint64(0), qint64(boy + (d.oda - dolu) - yer), qint64(n));
        if (sigan > 0) m->xWrite(f, p, int(sigan), yer);
        return SQLITE_FULL;
    }
    const int rc = m->xWrite(f, p, n, yer);
    d.en_cok = qMax(d.en_cok, dolu + buyume);
    return rc;
}

int dolu_kapat(sqlite3_file* f) {
    const sqlite3_io_methods* m = asli(f);
    {
        QMutexLocker l(&disk().kilit);
        disk().izli.remove(f);
    }
    return m->xClose(f);
}

int dolu_ac(sqlite3_vfs*, sqlite3_filename ad, sqlite3_file* f, int bayrak, int* cikis) {
    const int rc = asil->xOpen(asil, ad, f, bayrak, cikis);
    if (rc != SQLITE_OK || !f->pMethods) return rc;
    for (int i = 0; i < YONTEM; ++i) {
        if (!asil_yontemler[i]) {
            asil_yontemler[i] = f->pMethods;
            dolu_yontemler[i] = *f->pMethods;
            dolu_yontemler[i].xWrite = dolu_yaz;
            dolu_yontemler[i].xClose = dolu_kapat;
        }
        if (asil_yontemler[i] == f->pMethods) {
            f->pMethods = &dolu_yontemler[i];
            break;
        }
    }
    Disk& d = disk();
    QMutexLocker l(&d.kilit);
    if (ad && !d.klasor.isEmpty() &&
        QFileInfo(QString::fromUtf8(ad)).absolutePath() == d.klasor)
        d.izli.insert(f);
    return rc;
}

// The VFS is the default while it lives.
struct DoluVfs {
    DoluVfs() {
        asil = sqlite3_vfs_find(nullptr);
        dolu_vfs = *asil;
        dolu_vfs.zName = "dolu_disk";
        dolu_vfs.xOpen = dolu_ac;
        EXPECT_EQ(sqlite3_vfs_register(&dolu_vfs, 1), SQLITE_OK);
    }
    ~DoluVfs() { sqlite3_vfs_unregister(&dolu_vfs); }
};

// ---- The year -----------------------------------------------------------------------

// Accounts with open invoices of their own due dates and a cheque each: the new year's
// opening rows carry their documents, so the file grows while its log is folded in.
void yil_kur(const QString& yol, int cari) {
    Veri v(yol);
    donem::_meta_yaz(v, "calisma_yili", 2026);
    v.islem([&] {
        for (int i = 0; i < cari; ++i) {
            const qint64 c = v.ekle("cari", {{"unvan", QString("Cari %1").arg(i)}, {"para", "TRY"}});
            for (int j = 0; j < 4; ++j)
                v.ekle("hareket", {{"cari_id", c},
                                   {"tarih", "2026-06-01"},
                                   {"vade", QString("2026-%1-15").arg(7 + j, 2, 10, QChar('0'))},
                                   {"tur", "fatura"},
                                   {"belge_no", QString("FS-2026-%1").arg(i * 4 + j, 5, 10, QChar('0'))},
                                   {"borc", 1000 + i + j},
                                   {"alacak", 0},
                                   {"para", "TRY"}});
            v.ekle("odeme", {{"yon", "tahsilat"},
                             {"no", QString("TM-%1").arg(i + 1)},
                             {"tarih", "2026-05-05"},
                             {"cari_id", c},
                             {"tutar", 50000},
                             {"tl_tutar", 50000},
                             {"sekil", "cek"},
                             {"evrak_vade", "2027-02-01"},
                             {"evrak_durum", "portfoy"},
                             {"aciklama", QString("Çek %1").arg(i)},
                             {"durum", "gecerli"}});
        }
    });
    v.kapat();
}

// What a year file holds, as text rows to compare.
QStringList icerik(const QString& yol) try {
    veri::Baglanti b(yol, veri::Baglanti::Kip::SaltOku);
    QStringList l{b.deger("PRAGMA integrity_check").toString(),
                  b.deger("SELECT deger FROM meta WHERE anahtar='calisma_yili'").toString()};
    for (const char* sql :
         {"SELECT cari_id, tarih, vade, tur, belge_no, aciklama, borc, alacak FROM hareket ORDER BY id",
          "SELECT hesap_id, giris, cikis FROM hesap_hareket ORDER BY id",
          "SELECT cari_id, tutar, evrak_durum, aciklama FROM odeme ORDER BY id",
          "SELECT id, unvan FROM cari ORDER BY id"})
        for (const Kayit& r : b.q(QString::fromLatin1(sql))) {
            QStringList s;
            for (int i = 0; i < r.size(); ++i) s << r.at(i).toString();
            l << s.join(u'|');
        }
    return l;
} catch (const hata::Hata& e) {
    return {e.mesaj()};
}

struct Sonuc {
    QString hata;  // the refusal, empty when the carry-over returned
    QStringList dosyalar, yeni;
};

// One carry-over of `taslak` in `klasor` with `oda` bytes for the folder's files.
Sonuc devret(const QString& taslak, const QString& klasor, qint64 oda) {
    QDir(klasor).removeRecursively();
    QDir().mkpath(klasor);
    EXPECT_TRUE(QFile::copy(taslak, klasor + u'/' + ADI));
    Sonuc s;
    {
        Veri v(klasor + u'/' + ADI);
        {
            QMutexLocker l(&disk().kilit);
            disk().klasor = QFileInfo(klasor + u'/' + ADI).absolutePath();
            disk().oda = oda;
            disk().en_cok = 0;
        }
        try {
            const auto [hedef, ozet] = donem::devret(v, {}, false);
            EXPECT_EQ(QFileInfo(hedef).fileName(), YENI);
        } catch (const hata::Hata& e) {
            s.hata = e.mesaj();
        }
        {
            QMutexLocker l(&disk().kilit);
            disk().oda = -1;
        }
        v.kapat();
    }
    s.dosyalar = QDir(klasor).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    if (QFileInfo::exists(klasor + u'/' + YENI)) s.yeni = icerik(klasor + u'/' + YENI);
    return s;
}

TEST(DevirDoluDisk, EveryFillLevelRefusesCleanlyOrGivesTheWholeYear) {
    yardim::GeciciKlasor tmp;
    const QString taslak = tmp.yol("taslak.kovd");
    yil_kur(taslak, 300);
    const QStringList eski = icerik(taslak);
    DoluVfs vfs;

    // On a roomy disk: the year to expect, and how much room the carry-over takes.
    const Sonuc tam = devret(taslak, tmp.yol("k"), -1);
    ASSERT_TRUE(tam.hata.isEmpty()) << tam.hata.toStdString();
    ASSERT_EQ(tam.dosyalar, (QStringList{ADI, YENI}));
    ASSERT_EQ(tam.yeni.value(0), "ok");
    ASSERT_EQ(tam.yeni.value(1), "2027");
    const qint64 en_cok = disk().en_cok;
    const qint64 bas = QFileInfo(taslak).size();
    // Folding the log in grows the file: the last steps fail there.
    const qint64 buyume = QFileInfo(tmp.yol("k/" + YENI)).size() - bas;
    ASSERT_GT(buyume, 0);

    // Levels from the old year alone to the most the carry-over held: coarse through the
    // copy and the writing, finer than that growth towards the end.
    const qint64 ince = qMax<qint64>(4096, buyume / 4), ince_bas = qMax(bas, en_cok - 2 * buyume);
    QList<qint64> odalar;
    for (int i = 0; i < 12; ++i) odalar << bas + (ince_bas - bas) * i / 12;
    for (qint64 oda = ince_bas; oda <= en_cok + ince; oda += ince) odalar << oda;
    int reddedilen = 0, biten = 0;
    for (const qint64 oda : odalar) {
        SCOPED_TRACE(QString("oda %1 / %2").arg(oda).arg(en_cok).toStdString());
        const Sonuc s = devret(taslak, tmp.yol("k"), oda);
        if (s.hata.isEmpty()) {
            ++biten;
            EXPECT_EQ(s.dosyalar, (QStringList{ADI, YENI}));
            // Checked whole and of the year first; then row by row.
            EXPECT_EQ(s.yeni.mid(0, 2), tam.yeni.mid(0, 2));
            EXPECT_TRUE(s.yeni == tam.yeni);
        } else {
            ++reddedilen;
            EXPECT_TRUE(s.hata.startsWith("Diskte yer kalmadı") ||
                        s.hata.startsWith("Yeni yılın dosyası diske eksiksiz yazılamadı"))
                << s.hata.toStdString();
            EXPECT_EQ(s.dosyalar, QStringList{ADI});
        }
        EXPECT_EQ(icerik(tmp.yol("k/" + ADI)), eski);
    }
    EXPECT_GT(reddedilen, 0);
    EXPECT_GT(biten, 0);
}

}  // namespace
