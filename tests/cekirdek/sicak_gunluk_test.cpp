// Files left by a killed writer: a hot rollback journal beside a file of ours or beside
// another program's, the repair that sets a damaged file aside with its side files, and
// kept totals while another connection writes the same file.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "cekirdek/cari.h"
#include "cekirdek/donem.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"
#include "yardim/yardim.h"
#include "yardim/yarida.h"

using veri::Veri;

namespace {

// A file that cannot be opened reads as "<yok>", so a missing file never compares equal to an
// empty one.
QByteArray icerik(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<yok>");
}

// yardim::yarida_olsun, and the hot journal checked: the read-only look alone cannot
// get past it.
void yarida_olsun(const QString& yol, const QStringList& sql) {
    // A fatal assertion inside the helper returns only from the helper; this wrapper makes the
    // function stop as well, before it looks for a journal that was not made.
    ASSERT_NO_FATAL_FAILURE(yardim::yarida_olsun(yol, sql));
    sqlite3* db = nullptr;
    const QByteArray uri = veri::salt_okunur_uri(yol).toUtf8();
    sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    const int rc = sqlite3_exec(db, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // The low byte is the primary result code. If SQLite reports the extended code for a rollback
    // it may not do, 776, then 776 & 0xff is still 8, SQLITE_READONLY.
    ASSERT_EQ(rc & 0xff, SQLITE_READONLY) << "no hot journal was left";
}

// Both statements must leave marks a rollback has to undo: every name becomes 1200 hex digits, and
// the delete takes 100 of the 300 accounts.
const QStringList BUYUK_GUNCELLEME = {
    "UPDATE cari SET unvan=hex(randomblob(600)), adres=hex(randomblob(600))",
    "DELETE FROM cari WHERE id%3=0"};

// A file of ours with 300 accounts in rollback-journal mode, as a restored backup is.
void hesaplarla_kur(const QString& yol) {
    Veri v(yol);
    // Each build is the same company's file: a repair takes only a backup of its own.
    v.yaz("UPDATE meta SET deger='sicak-gunluk' WHERE anahtar='firma_kod'");
    v.islem([&] {
        for (int i = 1; i <= 300; ++i)
            v.ekle("cari", {{"unvan", QStringLiteral("Hesap %1").arg(i)}, {"adres", QString(300, u'x')}});
    });
    v.kapat();
    // SQLite leaves the write-ahead mode only when no other connection holds the file, so the Veri
    // is closed first. Later writes then keep their undo data in "-journal".
    veri::Baglanti b(yol);
    b.q("PRAGMA journal_mode=DELETE");
}

// The two counts catch different halves of BUYUK_GUNCELLEME: 200 rows would remain after its
// delete, and no hex name begins with "Hesap ".
void hepsi_yerinde(Veri& v) {
    EXPECT_EQ(v.deger("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM cari").toLongLong(), 300);
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM cari WHERE unvan LIKE 'Hesap %'").toLongLong(), 300);
}

}  // namespace

TEST(SicakGunluk, OursOpensRolledBackAndAForeignFileIsRefusedUnchanged) {
    yardim::GeciciKlasor tmp;
    const QString bizim = tmp.yol("Firma 2024.kovd");
    hesaplarla_kur(bizim);
    yarida_olsun(bizim, BUYUK_GUNCELLEME);
    {
        Veri v(bizim);
        hepsi_yerinde(v);
        v.kapat();
    }
    EXPECT_FALSE(QFileInfo::exists(bizim + "-journal"));

    // Another program's database with a journal beside it stays as it was, both files.
    const QString yabanci = tmp.yol("baska.kovd");
    {
        veri::Baglanti b(yabanci);
        b.q("CREATE TABLE notlar (id INTEGER PRIMARY KEY, metin TEXT)");
        for (int i = 0; i < 300; ++i) b.q("INSERT INTO notlar (metin) VALUES (hex(randomblob(500)))");
    }
    yarida_olsun(yabanci, {"UPDATE notlar SET metin=hex(randomblob(700))"});
    // Taken after the cut and before the opening. A rollback would change the first and remove the
    // second, so equal bytes afterwards show that the refusal came before any repair.
    const QByteArray dosya = icerik(yabanci), gunluk = icerik(yabanci + "-journal");
    try {
        Veri v(yabanci);
        // A non-fatal failure, so that the comparisons of both files below still run if the
        // opening goes through.
        ADD_FAILURE() << "opened";
    } catch (const hata::Hata& e) {
        EXPECT_EQ(e.mesaj(), veri::YABANCI_DOSYA);
    }
    EXPECT_EQ(icerik(yabanci), dosya);
    EXPECT_EQ(icerik(yabanci + "-journal"), gunluk);
    EXPECT_FALSE(QFileInfo::exists(yabanci + "-wal"));
    EXPECT_FALSE(QFileInfo::exists(yabanci + "-shm"));
}

TEST(SicakGunluk, RepairSetsTheFileAsideWithItsJournalAndNeverReusesAName) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Firma 2024.kovd");
    hesaplarla_kur(yol);
    QString y;
    {
        Veri v(yol);
        v.ayar_yaz("yedek_excel", "0");
        // The backup gets 100 accounts while the file damaged later has 300, so the count alone
        // tells which of the two a connection is reading.
        v.yaz("DELETE FROM cari WHERE id>100");
        y = yedek::al(v, {}, true).first();
        v.kapat();
    }
    // Names of the kept copies known so far. Each round must add exactly one that is not in here.
    QStringList kepler;
    for (int tur = 0; tur < 2; ++tur) {
        SCOPED_TRACE(tur);
        // The path already holds a file of 100 accounts, from the delete above or from the last
        // round's repair. A full one is built beside it and put over it, so each round damages
        // 300.
        hesaplarla_kur(yol + ".yeni");
        yedek::yerine_koy(yol + ".yeni", yol);
        yarida_olsun(yol, BUYUK_GUNCELLEME);
        const QByteArray gunluk = icerik(yol + "-journal");
        // Kept copies of earlier repairs under the names of these seconds are never replaced.
        QStringList onceki;
        // The repair stamps its copy with the current second, which is not known beforehand.
        // Taking this second and the next two makes a clash likely whenever it runs.
        if (tur == 1)
            for (int s = 0; s < 3; ++s) {
                const QString ad = yol + "." +
                                   QDateTime::currentDateTime().addSecs(s).toString("yyyyMMdd_HHmmss") +
                                   ".bozuk";
                // This name may be the copy the first round really kept; writing over it would
                // destroy what the test is protecting.
                if (QFileInfo::exists(ad)) continue;
                onceki << ad;
                QFile f(ad);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("önceki");
            }
        auto v = yedek::dosyadan_geri_yukle(yol, y);
        for (const QString& o : onceki) EXPECT_EQ(icerik(o), QByteArray("önceki"));
        // Added only after the repair, and before the count below, which allows for the planted
        // files plus one new copy.
        for (const QString& o : onceki) kepler << QFileInfo(o).fileName();
        EXPECT_EQ(v->deger("PRAGMA integrity_check").toString(), "ok");
        EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari").toLongLong(), 100);
        // Both the close and the release come before the look at the folder and the header,
        // because an open connection may still hold side files and unwritten pages.
        v->kapat();
        v.reset();
        for (const char* ek : {"-journal", "-shm"}) EXPECT_FALSE(QFileInfo::exists(yol + ek)) << ek;
        // Put in place in the log's mode: its first opening writes no journal beside it.
        const QByteArray b = icerik(yol);
        // Bytes 18 and 19 of an SQLite header are the write and read versions: 2 stands for the
        // write-ahead log, 1 for a rollback journal.
        EXPECT_EQ(int(b.at(18)), 2);
        EXPECT_EQ(int(b.at(19)), 2);
        const QStringList k = QDir(tmp.yol()).entryList({"*.bozuk"}, QDir::Files);
        ASSERT_EQ(k.size(), kepler.size() + 1) << k.join(", ").toStdString();
        // Exactly one name is new here, so the last entry is this round's copy whatever order the
        // folder lists them in.
        for (const QString& ad : k)
            if (!kepler.contains(ad)) kepler << ad;
        const QString kept = tmp.yol(kepler.last());
        // SQLite finds a journal by the database's name plus "-journal", so the pair has to be
        // renamed together. This is compared before the copy is opened, since opening it rolls the
        // journal back.
        EXPECT_EQ(icerik(kept + "-journal"), gunluk);
        // The kept copy opens whole: its own journal rolled back.
        Veri eski(kept);
        hepsi_yerinde(eski);
        eski.kapat();
    }
    // The first round gives one name. The second plants three, or two when one of them is the
    // first round's copy, and adds its own: 1 + 2 + 1 = 4 at the least.
    EXPECT_GE(kepler.size(), 4);
}

TEST(SicakGunluk, RestoreTakesEverySideFileOfTheReplacedFileAway) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Firma 2024.kovd");
    auto v = std::make_shared<Veri>(yol);
    v->ayar_yaz("yedek_excel", "0");
    v->ekle("cari", {{"unvan", "Yedekte"}});
    const QString y = yedek::al(*v, {}, true).first();
    v->ekle("cari", {{"unvan", "Sonradan"}});
    // A stale journal of some other writing beside the open file.
    const QString baska = tmp.yol("baska.kovd");
    hesaplarla_kur(baska);
    yarida_olsun(baska, BUYUK_GUNCELLEME);
    // This journal is complete but describes pages of another database. Left beside the restored
    // file, it could be played into it at the next opening.
    QFile::copy(baska + "-journal", yol + "-journal");
    yedek::geri_yukle(v, y);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->deger("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(v->deger("SELECT group_concat(unvan) FROM cari").toString(), "Yedekte");
    EXPECT_FALSE(QFileInfo::exists(yol + "-journal"));
    v->kapat();
    // A fresh connection is where a leftover journal would be replayed, so the content is read
    // once more after the first one closed.
    Veri yeniden(yol);
    EXPECT_EQ(yeniden.deger("SELECT group_concat(unvan) FROM cari").toString(), "Yedekte");
}

namespace {

// The balance straight from the ledger rows, the measure for the kept totals. COALESCE turns the
// NULL sum of an account without rows into 0.
qint64 defter_bakiyesi(Veri& v, qint64 cid) {
    return v.deger("SELECT COALESCE(SUM(borc),0)-COALESCE(SUM(alacak),0) FROM hareket WHERE cari_id=?",
                   {cid})
        .toLongLong();
}

// The balance as the account list shows it; -1, a value no account reaches in this test, means the
// list lacks the account.
qint64 listedeki(Veri& v, qint64 cid) {
    for (const Kayit& r : cari::liste(v))
        if (r.tam("id") == cid) return r.tam("bakiye");
    return -1;
}

// Runs each statement on a bare SQLite connection while the Veri stays open, so the program's own
// code sees nothing of the write. Every statement commits by itself, and the timeout waits up to
// five seconds for a lock.
void duz_baglantida(const QString& yol, const QStringList& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(yol).constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    for (const QString& s : sql) {
        char* m = nullptr;
        EXPECT_EQ(sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &m), SQLITE_OK)
            << s.toStdString() << ": " << (m ? m : "");
        sqlite3_free(m);
    }
    sqlite3_close(db);
}

}  // namespace

TEST(DisYazan, KeptTotalsFollowAnotherConnectionsReplaceAndRebuiltLedger) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Firma 2024.kovd");
    Veri v(yol);
    const qint64 c = cari::ekle(v, {{"unvan", "Acar"}});
    const qint64 c2 = cari::ekle(v, {{"unvan", "Bulut"}});
    auto satir = [&](qint64 cid, qint64 borc, const QString& tarih) {
        return v.ekle("hareket", {{"cari_id", cid}, {"tarih", tarih}, {"tur", "elle"}, {"borc", borc}});
    };
    // The id is kept because both REPLACE cases must hit this very row.
    const qint64 h1 = satir(c, 10'000'00, "2024-01-10");
    satir(c, 7'500'00, "2024-01-05");
    EXPECT_EQ(listedeki(v, c), 17'500'00);

    struct Durum {
        const char* ad;
        QStringList sql;
    };
    // REPLACE removes the old row without firing delete triggers unless recursive triggers are on.
    // In the first case the balance must go from 17,500.00 to 27,500.00; a total that only added
    // the new row would say 37,500.00. The second moves the row to the other account, so both
    // balances change.
    const QList<Durum> durumlar = {
        {"aynı hesaba REPLACE",
         {QStringLiteral("INSERT OR REPLACE INTO hareket (id, cari_id, tarih, tur, borc) VALUES "
                         "(%1, %2, '2024-01-11', 'elle', 2000000)")
              .arg(h1)
              .arg(c)}},
        {"başka hesaba REPLACE",
         {QStringLiteral("REPLACE INTO hareket (id, cari_id, tarih, tur, borc, alacak) VALUES "
                         "(%1, %2, '2024-02-01', 'elle', 0, 300000)")
              .arg(h1)
              .arg(c2)}},
        // Another tool rebuilds the table: the triggers go with the old one.
        {"tetiksiz yeniden kurulan defter",
         {"CREATE TABLE hareket_yeni AS SELECT * FROM hareket", "DROP TABLE hareket",
          "ALTER TABLE hareket_yeni RENAME TO hareket"}},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        duz_baglantida(yol, d.sql);
        for (qint64 cid : {c, c2}) EXPECT_EQ(listedeki(v, cid), defter_bakiyesi(v, cid)) << cid;
        // The program's own writes after it are counted too.
        satir(c, 1'00, "2024-03-01");
        satir(c2, 2'00, "2024-03-02");
        for (qint64 cid : {c, c2}) EXPECT_EQ(listedeki(v, cid), defter_bakiyesi(v, cid)) << cid;
        // Receivables count only accounts that owe. After the second case the other account stands
        // at -2,996.00 and adds 0, not a deduction.
        EXPECT_EQ(cari::ozet(v).alacak, defter_bakiyesi(v, c) + std::max<qint64>(0, defter_bakiyesi(v, c2)));
    }
    v.kapat();
}

TEST(KalanGeciciler, AFinishedCarryOverWhoseRenameWasLostIsPutInPlaceAndAHalfOneGoes) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Demir 2024.kovd");
    QString yeni;
    {
        Veri v(yol);
        v.yaz("UPDATE meta SET deger='2024' WHERE anahtar='calisma_yili'");
        v.ayar_yaz("yedek_excel", "0");
        cari::ekle(v, {{"unvan", "Acar"}});
        yeni = donem::devret(v, std::nullopt, false).first;
        v.kapat();
    }
    // The cut took the rename back: the finished year file lies under its temporary name.
    ASSERT_TRUE(QFile::rename(yeni, yeni + ".yaziliyor"));
    {
        Veri v(yol);
        donem::kalan_gecicileri_sil(v);
        v.kapat();
    }
    ASSERT_TRUE(QFileInfo::exists(yeni));
    EXPECT_FALSE(QFileInfo::exists(yeni + ".yaziliyor"));
    {
        Veri n(yeni);
        EXPECT_EQ(n.deger("SELECT unvan FROM cari").toString(), "Acar");
        n.kapat();
    }
    // One cut before its transaction finished (no year marks yet) is not a year file.
    ASSERT_TRUE(QFile::remove(yeni));
    // A copy of the old year's file is a readable database, so being able to open it is not enough
    // to be put in place as the new year.
    ASSERT_TRUE(QFile::copy(yol, yeni + ".yaziliyor"));
    {
        Veri v(yol);
        donem::kalan_gecicileri_sil(v);
        v.kapat();
    }
    EXPECT_FALSE(QFileInfo::exists(yeni));
    EXPECT_FALSE(QFileInfo::exists(yeni + ".yaziliyor"));
}

TEST(YedekAdi, TwoDatedBackupsWithinASecondKeepBothCopies) {
    yardim::GeciciKlasor tmp;
    Veri v(tmp.yol("Demir 2024.kovd"));
    v.ayar_yaz("yedek_excel", "0");
    v.ekle("cari", {{"unvan", "Birinci"}});
    const QString a = yedek::al(v).first();
    v.ekle("cari", {{"unvan", "İkinci"}});
    const QString b = yedek::al(v).first();
    EXPECT_NE(a, b);
    // The row counts show that each name holds its own moment: one account in the first backup,
    // two in the second.
    for (const auto& [y, n] : {std::pair{a, 1}, std::pair{b, 2}}) {
        ASSERT_TRUE(yedek::dogrula(y));
        veri::Baglanti k(y, veri::Baglanti::Kip::SaltOkuSabit);
        EXPECT_EQ(k.deger("SELECT COUNT(*) FROM cari").toLongLong(), n);
    }
    EXPECT_TRUE(yedek::yedek_adi_mi(QFileInfo(b).fileName(), "Demir 2024", false));
    v.kapat();
}
