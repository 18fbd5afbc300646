/*
 * Exercises the data store on real SQLite files in temporary folders, from opening and upgrading a
 * file to transactions, statements, settings, counters, free helpers and spare connections. An
 * opening test typically prepares a file in an inner scope, lets that connection close, and then
 * checks what a later opening finds, so the assertions cover what reached the disk. Tests on the
 * VeriIslem fixture start with a freshly created file already open. Plain Baglanti objects play
 * the second user of a file: they write content without the store's set-up, inspect the result
 * read-only or compete for the write lock.
 */
#include "cekirdek/veri.h"

#include <sqlite3.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <thread>

#include "yardim/sema.h"
#include "yardim/yardim.h"

using veri::Baglanti;
using veri::Veri;

namespace {

QStringList sutun_adlari(Baglanti& b, const QString& tablo) {
    QStringList l;
    for (const Kayit& r : b.q(QStringLiteral("PRAGMA table_info(%1)").arg(tablo))) l << r.at(1).toString();
    return l;
}

// Sorting by name makes the result comparable with a fixed list, whatever order the objects were
// created in. SQLite's internal objects, such as automatic indexes, are filtered out by their name
// prefix.
QStringList nesneler(Baglanti& b, const QString& tur) {
    QStringList l;
    for (const Kayit& r :
         b.q("SELECT name FROM sqlite_master WHERE type=? AND name NOT LIKE 'sqlite_%' ORDER BY name",
             {tur}))
        l << r.at(0).toString();
    return l;
}

// A missing key and a key stored with an empty value both come back as an empty string here, so
// tests that care about the difference query the table directly.
QString meta(Baglanti& b, const QString& k) {
    return b.deger("SELECT deger FROM meta WHERE anahtar=?", {k}).toString();
}

}  // namespace

TEST(VeriAcilis, NewFileHoldsTheFullSetUp) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("alt/klasor/firma.kovd");  // folders do not exist yet
    {
        Veri v(yol);
        EXPECT_EQ(v.yol, yol);
        v.kapat();
    }
    ASSERT_TRUE(QFileInfo::exists(yol));
    // A read-only connection cannot create anything itself, so all that is found below was written
    // by the Veri that has just been closed.
    Baglanti b(yol, Baglanti::Kip::SaltOku);
    EXPECT_EQ(nesneler(b, "table"),
              (QStringList{"ayar", "cari", "fatura", "fatura_satir", "firma", "hareket", "hesap",
                           "hesap_hareket", "meta", "odeme", "sayac", "urun"}));
    EXPECT_EQ(nesneler(b, "index"),
              (QStringList{"ix_cari_kod", "ix_cari_unvan", "ix_cari_vno", "ix_fatura_cari", "ix_fatura_cari_tarih", "ix_fatura_numara", "ix_fatura_tarih", "ix_fs_fatura",
                           "ix_hareket_belge", "ix_hareket_cari", "ix_hareket_fatura", "ix_hareket_odeme",
                           "ix_hh_hesap", "ix_hh_hesap_tutar", "ix_hh_odeme", "ix_hh_virman", "ix_odeme_cari", "ix_odeme_fatura", "ix_odeme_no"}));
    // Every table's columns read back from SQLite equal the schema's list, in order.
    for (const QString& t : veri::tablolar()) EXPECT_EQ(sutun_adlari(b, t), veri::sutunlar(t)) << t.toStdString();
    // SQLite puts a column added by ALTER TABLE at the end. With these two last in a new file as
    // well, new and upgraded files list their columns in the same order.
    EXPECT_EQ(sutun_adlari(b, "cari").last(), "para");
    EXPECT_EQ(sutun_adlari(b, "odeme").last(), "cari_kur");
    EXPECT_EQ(sutun_adlari(b, "cari").size(), 25);

    EXPECT_EQ(meta(b, "sema_surum"), "2");
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(meta(b, "firma_kod")).hasMatch());
    // The UUID is stored without dashes: its first two groups, of 8 and 4 digits, fill positions 0
    // to 11, which puts the version digit at 12.
    EXPECT_EQ(meta(b, "firma_kod").at(12), QChar('4'));  // version-4 UUID
    EXPECT_EQ(meta(b, "calisma_yili"), QString::number(QDate::currentDate().year()));
    for (const char* k : {"olusturma", "kdv0_goc"})
        EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)").match(meta(b, k)).hasMatch()) << k;

    // Rowid order is insertion order here, so row i can be held against entry i of
    // VARSAYILAN_AYAR. The size is asserted first because the loop indexes both lists up to 11.
    Kayitlar ayarlar = b.q("SELECT anahtar, deger FROM ayar ORDER BY rowid");
    ASSERT_EQ(ayarlar.size(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(ayarlar[i].at(0).toString(), veri::VARSAYILAN_AYAR[i].first);
        EXPECT_EQ(ayarlar[i].at(1).toString(), veri::VARSAYILAN_AYAR[i].second);
    }
    EXPECT_EQ(b.deger("SELECT COUNT(*) FROM firma WHERE id=1 AND unvan=''").toInt(), 1);
    auto kasa = b.q1("SELECT tur, ad, para FROM hesap");
    ASSERT_TRUE(kasa);
    EXPECT_EQ(kasa->metin("ad"), "Ana Kasa");
    EXPECT_EQ(kasa->metin("tur"), "kasa");
    // WAL mode is recorded in the file itself, so a connection that never set it still reports it.
    EXPECT_EQ(b.deger("PRAGMA journal_mode").toString(), "wal");
}

TEST(VeriAcilis, SecondOpeningChangesOnlyTheSchemaVersion) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("f.kovd");
    Kayitlar once_meta, once_ayar;
    {
        Veri v(yol);
        // The three settings are left missing, empty and changed. Only the missing one may be
        // filled in at the next opening; the empty note and the 7 are values the user chose and
        // must survive.
        v.yaz("DELETE FROM ayar WHERE anahtar='yedek_zaman'");
        v.ayar_yaz("fatura_notu", "");
        v.ayar_yaz("yedek_sakla", "7");
        // The schema version is left out of both snapshots, so the comparison holds whatever the
        // second opening does to that one row.
        once_meta = v.q("SELECT * FROM meta WHERE anahtar<>'sema_surum' ORDER BY anahtar");
        v.kapat();
    }
    Veri v(yol);
    EXPECT_EQ(v.q("SELECT * FROM meta WHERE anahtar<>'sema_surum' ORDER BY anahtar"), once_meta);
    EXPECT_EQ(v.ayar("yedek_zaman").toString(), "islem");
    // ayar() falls back to the built-in default when the row is missing, so the check above would
    // pass without it. Reading the table shows that the opening really wrote the row back.
    EXPECT_EQ(v.deger("SELECT deger FROM ayar WHERE anahtar='yedek_zaman'").toString(), "islem");
    EXPECT_EQ(v.ayar("fatura_notu").toString(), "");
    EXPECT_FALSE(v.ayar("fatura_notu").isNull());
    EXPECT_EQ(v.ayar("yedek_sakla").toString(), "7");
    // The cash account from the first opening is found again and no second one is added.
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM hesap").toInt(), 1);
}

TEST(VeriAcilis, OlderFileGainsMissingColumnsAndDefaults) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("eski.kovd");
    {
        // The previous schema: every table, but cari without para and odeme without cari_kur.
        Baglanti b(yol);
        yardim::onceki_sema(b);
        // Guards the test's own starting point: if the helper's schema already had these columns,
        // the upgrade checks below would pass without any upgrade.
        ASSERT_FALSE(sutun_adlari(b, "cari").contains("para"));
        ASSERT_FALSE(sutun_adlari(b, "odeme").contains("cari_kur"));
        b.q("INSERT INTO cari (unvan) VALUES ('Eski Müşteri')");
        b.q("INSERT INTO odeme (yon, tarih, cari_id, tutar, tl_tutar) VALUES ('tahsilat','2024-01-05',1,100,100)");
        b.q("INSERT INTO fatura (yon, tarih, cari_id) VALUES ('satis','2023-12-30',1)");
        b.q("INSERT INTO hesap (tur, ad) VALUES ('banka','Banka')");
        b.q("INSERT INTO ayar VALUES ('varsayilan_kdv','20')");
        b.q("INSERT INTO meta VALUES ('olusturma','')");  // exists with an empty value
    }
    Veri v(yol);
    // Existing rows take the new column's default, TRY, while cari_kur has none and stays null for
    // payments recorded before the column existed.
    EXPECT_EQ(v.deger("SELECT para FROM cari").toString(), "TRY");
    EXPECT_TRUE(v.deger("SELECT cari_kur FROM odeme").isNull());
    // The year comes from the newest record, not from the clock: the invoice is dated 2023 and the
    // payment 2024, so 2024 wins.
    EXPECT_EQ(v.deger("SELECT deger FROM meta WHERE anahtar='calisma_yili'").toString(), "2024");
    EXPECT_EQ(v.ayar("varsayilan_kdv").toString(), "0");  // one-time VAT preset correction
    EXPECT_FALSE(v.deger("SELECT deger FROM meta WHERE anahtar='olusturma'").toString().isEmpty());
    // Only bank accounts: no cash account is added.
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM hesap").toInt(), 1);
    // The VAT correction runs once: a preset set back to 20 stays.
    v.ayar_yaz("varsayilan_kdv", "20");
    v.kapat();
    Veri v2(yol);
    EXPECT_EQ(v2.ayar("varsayilan_kdv").toString(), "20");
}

TEST(VeriAcilis, WorkingYearIgnoresDatesThatAreNotDigits) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("y.kovd");
    {
        Veri v(yol);
        // Opening keeps a working year that is already stored, so the row has to go before the
        // next opening works it out again from the records.
        v.yaz("DELETE FROM meta WHERE anahtar='calisma_yili'");
        v.yaz("INSERT INTO cari (unvan) VALUES ('A')");
        v.yaz("INSERT INTO hareket (cari_id, tarih, tur) VALUES (1, '2021-05-01', 'acilis')");
        // As text, 'x022' sorts after '2021', so a plain maximum over the dates would pick it. The
        // expected 2021 shows that a year not made of digits is passed over.
        v.yaz("INSERT INTO odeme (yon, tarih, cari_id, tutar, tl_tutar) VALUES ('odeme','x022-01-01',1,1,1)");
        v.kapat();
    }
    Veri v(yol);
    EXPECT_EQ(v.deger("SELECT deger FROM meta WHERE anahtar='calisma_yili'").toString(), "2021");
}

TEST(VeriAcilis, NewerSchemaIsRefusedAndTheFileLeftUnchanged) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("yeni.kovd");
    {
        Baglanti b(yol);
        b.q("CREATE TABLE meta (anahtar TEXT PRIMARY KEY, deger TEXT)");
        // One above the 2 that a new file is given, so the smallest step that counts as newer.
        b.q("INSERT INTO meta VALUES ('sema_surum','3')");
    }
    try {
        Veri v(yol);
        FAIL() << "opened";
    } catch (const hata::Hata& e) {
        EXPECT_EQ(e.mesaj(),
                  "Bu veri dosyası programın daha yeni bir sürümüyle oluşturulmuş. Programı güncelleyin.");
    }
    Baglanti b(yol, Baglanti::Kip::SaltOku);
    // The refusal has to come before any table is created or any row is written: meta is still the
    // only table, with its single row and its version 3.
    EXPECT_EQ(nesneler(b, "table"), QStringList{"meta"});
    EXPECT_EQ(b.deger("SELECT COUNT(*) FROM meta").toInt(), 1);
    EXPECT_EQ(meta(b, "sema_surum"), "3");
}

TEST(VeriAcilis, UnreadableSchemaVersionAndNonDatabaseFilesAreRefused) {
    yardim::GeciciKlasor tmp;
    {
        Baglanti b(tmp.yol("bozuk_surum.kovd"));
        b.q("CREATE TABLE meta (anahtar TEXT PRIMARY KEY, deger TEXT)");
        b.q("INSERT INTO meta VALUES ('sema_surum','iki')");
    }
    // The two refusals differ in type: a version that is not a number raises DegerHatasi, while a
    // file SQLite cannot read as a database raises MotorHatasi.
    EXPECT_THROW(Veri v(tmp.yol("bozuk_surum.kovd")), hata::DegerHatasi);

    QFile f(tmp.yol("metin.kovd"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_THROW(Veri v(tmp.yol("metin.kovd")), hata::MotorHatasi);
    QFile g(tmp.yol("metin.kovd"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    // The refused text file must still hold its 4096 bytes unchanged; opening must not turn it
    // into a database.
    EXPECT_EQ(g.readAll(), QByteArray(4096, 'x'));
}

TEST(VeriAcilis, AnotherProgramsDatabaseIsRefusedUntouched) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("yabanci.kovd");
    {
        Baglanti b(yol);
        // The table names match two of the store's own, but the columns differ and there is no
        // meta table. Sharing a table name is therefore not enough for a file to be accepted.
        b.q("CREATE TABLE fatura (id INTEGER PRIMARY KEY, no TEXT, tutar REAL)");
        b.q("CREATE TABLE cari (id INTEGER PRIMARY KEY, ad TEXT)");
        b.q("INSERT INTO fatura (no, tutar) VALUES ('A-1', 10.5)");
    }
    const auto oku = [&] {
        QFile f(yol);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used
        // in a lambda that returns the bytes.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    const QByteArray once = oku();
    try {
        Veri v(yol);
        // Records the failure and carries on, unlike FAIL, so the byte comparison below still runs
        // and shows whether the file was altered.
        ADD_FAILURE();
    } catch (const hata::DegerHatasi& e) {
        EXPECT_EQ(e.mesaj(), "Seçilen dosya bir Tarvelo Rizu veri dosyası değil.");
    }
    EXPECT_EQ(oku(), once);  // the header still says rollback journal, nothing added
    EXPECT_FALSE(QFileInfo::exists(yol + "-wal"));
    Baglanti b(yol, Baglanti::Kip::SaltOku);
    EXPECT_FALSE(veri::bizim_dosya(b));

    // An empty database is no one's yet: it becomes a new data file.
    const QString bos = tmp.yol("bos.kovd");
    { Baglanti c(bos); c.q("PRAGMA user_version = 0"); c.q("VACUUM"); }
    EXPECT_NO_THROW(Veri v(bos));
    {
        Veri v(tmp.yol("bizim.kovd"));
        v.kapat();
    }
    Baglanti d(tmp.yol("bizim.kovd"), Baglanti::Kip::SaltOku);
    EXPECT_TRUE(veri::bizim_dosya(d));
}

TEST(VeriAcilis, RollbackJournalFileIsSwitchedBackToWal) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("j.kovd");
    { Veri v(yol); }
    {
        Baglanti b(yol);
        // SQLite can leave WAL mode only while no other connection has the file open, which is why
        // the first Veri ends in a scope of its own.
        b.q("PRAGMA journal_mode = DELETE");
        EXPECT_EQ(b.deger("PRAGMA journal_mode").toString(), "delete");
    }
    Veri v(yol);
    EXPECT_EQ(v.deger("PRAGMA journal_mode").toString(), "wal");
}

// ---- Transactions ----------------------------------------------------------------

class VeriIslem : public ::testing::Test {
protected:
    // Must stay declared before v. Members are built in order and destroyed in reverse, so the
    // folder exists before the file is created and the file is closed before the folder goes.
    yardim::GeciciKlasor tmp;
    // Held by pointer so that a test can destroy the store midway and open another in its place.
    std::unique_ptr<Veri> v = std::make_unique<Veri>(tmp.yol("i.kovd"));
    // Reads through v's own connection, so inside a transaction it also counts rows that are not
    // yet committed.
    int cari_sayisi() { return v->deger("SELECT COUNT(*) FROM cari").toInt(); }
};

TEST_F(VeriIslem, NestedScopesFormOneTransaction) {
    std::vector<int> derinlik;
    // islem accepts a body with or without a Veri parameter. The w passed in is the same store as
    // *v, so the depth read through either follows one count: 1 outside, 2 inside, 1 again after
    // the inner scope.
    v->islem([&](Veri& w) {
        derinlik.push_back(w.derinlik());
        w.ekle("cari", {{"unvan", "A"}});
        w.islem([&] {
            derinlik.push_back(v->derinlik());
            v->ekle("cari", {{"unvan", "B"}});
        });
        derinlik.push_back(w.derinlik());
        EXPECT_FALSE(sqlite3_get_autocommit(w.db()));  // still inside the outer transaction
    });
    EXPECT_EQ(derinlik, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(v->derinlik(), 0);
    EXPECT_EQ(cari_sayisi(), 2);
}

// An inner scope is no rollback point of its own. B is written before the throw and the catch sits
// inside the outer scope, so both rows commit. Code that swallows an inner error also keeps
// whatever that scope had written by then.
TEST_F(VeriIslem, ErrorCaughtFromInnerScopeCommitsEverything) {
    v->islem([&] {
        v->ekle("cari", {{"unvan", "A"}});
        try {
            v->islem([&] {
                v->ekle("cari", {{"unvan", "B"}});
                throw hata::DegerHatasi("iç");
            });
        } catch (const hata::DegerHatasi&) {
        }
    });
    EXPECT_EQ(cari_sayisi(), 2);
}

TEST_F(VeriIslem, ErrorLeavingOutermostScopeRollsBackAndReachesCaller) {
    // Read beforehand because the counter is raised inside the failing scope. Numbers taken there
    // must be returned along with the rows, or the sequence would show a gap.
    const qint64 sayac_once = v->sayac_bak("cari_kod");
    try {
        v->islem([&] {
            v->ekle("cari", {{"unvan", "A"}});
            v->sayac_al("cari_kod");
            throw hata::DegerHatasi("dur");
        });
        FAIL();
    } catch (const hata::DegerHatasi& e) {
        EXPECT_EQ(e.mesaj(), "dur");
    }
    EXPECT_EQ(v->derinlik(), 0);
    EXPECT_EQ(cari_sayisi(), 0);
    EXPECT_EQ(v->sayac_bak("cari_kod"), sayac_once);
    EXPECT_TRUE(v->kilit.try_lock());
    v->kilit.unlock();
    EXPECT_TRUE(sqlite3_get_autocommit(v->db()));
}

TEST_F(VeriIslem, ReturnValueAndEarlyReturnCommit) {
    // The return type is spelled out because the body returns both a qint64 and the int -1, which
    // a lambda cannot deduce as one type. Leaving early through the first return still commits, so
    // only A is stored.
    qint64 id = v->islem([&]() -> qint64 {
        qint64 i = v->ekle("cari", {{"unvan", "A"}});
        if (i > 0) return i;
        v->ekle("cari", {{"unvan", "B"}});
        return -1;
    });
    EXPECT_GT(id, 0);
    EXPECT_EQ(cari_sayisi(), 1);
}

TEST_F(VeriIslem, FailedBeginLeavesNothingHeldAndBodyNotRun) {
    // A second connection holds the write lock beyond the busy wait.
    Baglanti diger(v->yol);
    // Shortens the wait on this connection only, so that the refused BEGIN fails after about 50
    // ms.
    sqlite3_busy_timeout(v->db(), 50);
    // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait until its first write
    // and block nobody here.
    diger.q("BEGIN IMMEDIATE");
    bool calisti = false;
    EXPECT_THROW(v->islem([&] { calisti = true; }), hata::MotorHatasi);
    EXPECT_FALSE(calisti);
    EXPECT_EQ(v->derinlik(), 0);
    EXPECT_TRUE(v->kilit.try_lock());
    v->kilit.unlock();
    diger.q("ROLLBACK");
    // The same store must work again once the other connection lets go, which shows that the
    // failed BEGIN left no half-open state behind.
    v->islem([&] { v->ekle("cari", {{"unvan", "A"}}); });
    EXPECT_EQ(cari_sayisi(), 1);
}

TEST_F(VeriIslem, ConstraintErrorInsideScopeCanBeCaughtAndRestCommitted) {
    v->islem([&] {
        v->ekle("cari", {{"unvan", "A"}});
        // SQLite undoes only the statement that broke the constraint and leaves the transaction
        // open, so A, written before it, is still committed.
        EXPECT_THROW(v->yaz("INSERT INTO firma (id, unvan) VALUES (2, 'x')"), hata::MotorHatasi);
    });
    EXPECT_EQ(cari_sayisi(), 1);
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM firma").toInt(), 1);
}

TEST_F(VeriIslem, SecondThreadWaitsForTheScopeAndSeesItsRows) {
    std::atomic<bool> icerde{false}, bitti{false};
    std::atomic<int> gorulen{-1};
    // Declared outside the scope so that it can be joined after it. Joining inside would never
    // end: the thread waits for the lock that the scope holds.
    std::thread t;
    v->islem([&] {
        v->ekle("cari", {{"unvan", "A"}});
        t = std::thread([&] {
            while (!icerde) std::this_thread::yield();
            gorulen = v->deger("SELECT COUNT(*) FROM cari").toInt();
            bitti = true;
        });
        icerde = true;
        // Gives the thread time to reach its query. Had it not been held back, it would have
        // finished by now and seen one row.
        QThread::msleep(150);
        EXPECT_FALSE(bitti.load());  // blocked on the lock
        v->ekle("cari", {{"unvan", "B"}});
    });
    t.join();
    // Both threads use the same connection, where uncommitted rows are visible, so an answer of 1
    // would mean that the query ran in the middle of the scope.
    EXPECT_EQ(gorulen.load(), 2);
}

TEST_F(VeriIslem, TwoThreadsWritingInTransactionsLoseNothing) {
    auto isci = [&](const QString& on) {
        for (int i = 0; i < 50; ++i)
            v->islem([&] {
                // Number and row are taken in one transaction, so no two rows can end up with the
                // same number, however the threads interleave.
                qint64 n = v->sayac_al("ortak");
                v->ekle("cari", {{"unvan", on + QString::number(n)}});
            });
    };
    std::thread a(isci, "A"), b(isci, "B");
    a.join();
    b.join();
    EXPECT_EQ(cari_sayisi(), 100);
    EXPECT_EQ(v->sayac_bak("ortak"), 100);
    // substr counts from 1, so this cuts the one-letter thread prefix. A7 and B7 would collapse
    // into one value, and 100 distinct values prove that no number was given out twice.
    EXPECT_EQ(v->deger("SELECT COUNT(DISTINCT substr(unvan,2)) FROM cari").toInt(), 100);
}

// ---- Statements ---------------------------------------------------------------------

TEST_F(VeriIslem, StatementResultsKeepStorageClasses) {
    auto r = v->q1("SELECT 1 AS a, 2.5 AS b, 'ş' AS c, x'00ff' AS d, NULL AS e");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->at(0).typeId(), QMetaType::LongLong);
    EXPECT_EQ(r->at(1).typeId(), QMetaType::Double);
    EXPECT_EQ(r->metin("c"), "ş");
    EXPECT_EQ(r->deger("d").toByteArray(), QByteArray::fromHex("00ff"));
    EXPECT_TRUE(r->deger("e").isNull());
    EXPECT_EQ(r->keys(), (QStringList{"a", "b", "c", "d", "e"}));

    EXPECT_FALSE(v->q1("SELECT * FROM cari"));
    EXPECT_TRUE(v->q("SELECT * FROM cari").isEmpty());
    // deger() gives null both for a stored NULL and for a result without rows; a caller that must
    // tell them apart has to use q1.
    EXPECT_TRUE(v->deger("SELECT NULL").isNull());
    EXPECT_TRUE(v->deger("SELECT id FROM cari").isNull());
}

TEST_F(VeriIslem, InsertUpdateAndLastRowId) {
    qint64 id = v->ekle("cari", {{"unvan", "A"}, {"kod", "C00001"}});
    auto r = v->q1("SELECT tur, ulke, vade_gun, risk_limit, aktif, para FROM cari WHERE id=?", {id});
    // The columns not named in the insert take the defaults of the table definition.
    EXPECT_EQ(r->values(), (QVariantList{"musteri", "Türkiye", 0LL, 0LL, 1LL, "TRY"}));
    v->guncelle("cari", id, {{"unvan", "B"}, {"tel", "555"}});
    EXPECT_EQ(v->deger("SELECT unvan || tel FROM cari WHERE id=?", {id}).toString(), "B555");
    EXPECT_EQ(v->yaz("UPDATE cari SET tel='1'"), id);  // last insert id, not a count
    // An id that does not exist and an empty set of values are both accepted without an error and
    // change nothing.
    v->guncelle("cari", 999, {{"unvan", "yok"}});
    v->guncelle("cari", id, {});
    EXPECT_EQ(v->deger("SELECT unvan FROM cari WHERE id=?", {id}).toString(), "B");
    // Ids are never reused after a deletion.
    v->yaz("DELETE FROM cari WHERE id=?", {id});
    // The deleted row was the only one, so a plain integer key would start again from the same id.
    // The expected id + 1 shows that SQLite remembers the highest id ever given.
    EXPECT_EQ(v->ekle("cari", {{"unvan", "C"}}), id + 1);
}

TEST_F(VeriIslem, UnknownTablesAndColumnsNeverReachTheStatement) {
    // Table and column names cannot be bound as values, so they are checked against the schema
    // before any SQL is run. DegerHatasi marks that refusal. sqlite_master does exist, but is not
    // one of the store's tables.
    EXPECT_THROW(v->ekle("cari; DROP TABLE cari", {{"unvan", "x"}}), hata::DegerHatasi);
    EXPECT_THROW(v->ekle("cari", {{"unvan) VALUES ('x'); --", "x"}}), hata::DegerHatasi);
    EXPECT_THROW(v->guncelle("cari", 1, {{"unvan=unvan,aktif", 0}}), hata::DegerHatasi);
    EXPECT_THROW(v->ekle("sqlite_master", {{"name", "x"}}), hata::DegerHatasi);
    EXPECT_THROW(v->ekle("cari", {}), hata::MotorHatasi);  // empty column list is malformed
    EXPECT_EQ(cari_sayisi(), 0);
}

TEST_F(VeriIslem, SecondStatementInOneCallIsRefusedAndNothingRuns) {
    EXPECT_THROW(v->yaz("INSERT INTO cari (unvan) VALUES ('A'); INSERT INTO cari (unvan) VALUES ('B')"),
                 hata::MotorHatasi);
    EXPECT_EQ(cari_sayisi(), 0);
    // Text after the first statement is accepted as long as it holds only a comment.
    v->yaz("INSERT INTO cari (unvan) VALUES ('A'); -- yorum");
    EXPECT_EQ(cari_sayisi(), 1);
    // The number of values must equal the number of placeholders; here there are two values for
    // one.
    EXPECT_THROW(v->q("SELECT ?", {1, 2}), hata::MotorHatasi);
}

TEST_F(VeriIslem, ReferencesRefuseAndCascade) {
    qint64 c = v->ekle("cari", {{"unvan", "A"}});
    qint64 f = v->ekle("fatura", {{"yon", "satis"}, {"tarih", "2026-01-01"}, {"cari_id", c}});
    v->ekle("fatura_satir", {{"fatura_id", f}, {"ad", "X"}});
    v->ekle("hareket", {{"cari_id", c}, {"tarih", "2026-01-01"}, {"tur", "fatura"}, {"fatura_id", f}});
    EXPECT_THROW(v->yaz("DELETE FROM cari WHERE id=?", {c}), hata::MotorHatasi);
    // The payment refers to the customer, the invoice and account 1, the cash account made at
    // set-up. Until it is deleted, it keeps the invoice and the account from being deleted.
    qint64 o = v->ekle("odeme", {{"yon", "tahsilat"}, {"tarih", "2026-01-02"}, {"cari_id", c}, {"tutar", 5},
                                 {"tl_tutar", 5}, {"fatura_id", f}, {"hesap_id", 1}});
    v->ekle("hesap_hareket", {{"hesap_id", 1}, {"tarih", "2026-01-02"}, {"tur", "odeme"}, {"odeme_id", o}});
    EXPECT_THROW(v->yaz("DELETE FROM fatura WHERE id=?", {f}), hata::MotorHatasi);
    EXPECT_THROW(v->yaz("DELETE FROM hesap WHERE id=1"), hata::MotorHatasi);
    // Order matters from here on: deleting the payment takes its account movement with it and
    // frees the invoice, whose own deletion then removes its lines and its customer movement.
    v->yaz("DELETE FROM odeme WHERE id=?", {o});
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM hesap_hareket").toInt(), 0);
    v->yaz("DELETE FROM fatura WHERE id=?", {f});
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM fatura_satir").toInt(), 0);
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM hareket").toInt(), 0);
}

TEST_F(VeriIslem, ClosedFileRefusesEveryUseAndClosingTwiceIsHarmless) {
    v->ekle("cari", {{"unvan", "A"}});
    const QString yol = v->yol;
    v->kapat();
    v->kapat();
    EXPECT_THROW(v->q("SELECT 1"), hata::MotorHatasi);
    EXPECT_THROW(v->islem([] {}), hata::MotorHatasi);
    EXPECT_THROW(v->degisim_sayisi(), hata::MotorHatasi);
    // The refused islem above must not leave the depth raised.
    EXPECT_EQ(v->derinlik(), 0);
    EXPECT_FALSE(QFileInfo::exists(yol + "-wal") && QFileInfo(yol + "-wal").size() > 0);
    Veri w(yol);
    EXPECT_EQ(w.deger("SELECT COUNT(*) FROM cari").toInt(), 1);
}

// ---- Settings, company card, counters ----------------------------------------------------

TEST_F(VeriIslem, SettingsFallBackToDefaultsThenToTheCallersValue) {
    v->yaz("DELETE FROM ayar WHERE anahtar='yedek_zaman'");
    // The built-in default wins over the caller's value: with the row gone, the answer is "islem",
    // not "elle". Only a key with neither a row nor a default gets what the caller passed.
    EXPECT_EQ(v->ayar("yedek_zaman", "elle").toString(), "islem");
    EXPECT_TRUE(v->ayar("kullanici_adi").isNull());
    EXPECT_EQ(v->ayar("kullanici_adi", "yok").toString(), "yok");
    // Writing null still creates a row. It reads back as an empty string, and the caller's
    // fallback no longer applies.
    v->ayar_yaz("kullanici_adi", QVariant());
    EXPECT_EQ(v->ayar("kullanici_adi", "yok").toString(), "");
    // Values are stored as text whatever their type: typeof gives text and the value 30, joined as
    // "text30".
    v->ayar_yaz("yedek_sakla", 30);
    EXPECT_EQ(v->deger("SELECT typeof(deger) || deger FROM ayar WHERE anahtar='yedek_sakla'").toString(),
              "text30");
    v->ayar_yaz("yedek_sakla", "10");
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM ayar WHERE anahtar='yedek_sakla'").toInt(), 1);
    EXPECT_EQ(v->ayar("yedek_sakla").toString(), "10");
}

TEST_F(VeriIslem, CompanyCardWritesOnlyItsColumns) {
    // Unlike ekle, which throws on unknown names, firma_yaz drops them silently. It also drops id,
    // although that is a real column, so the card stays row 1. The logo is given its length to
    // keep it at exactly four bytes.
    v->firma_yaz({{"unvan", "Acar Ticaret"}, {"id", 5}, {"bilinmez", "x"}, {"logo", QByteArray("\x89PNG", 4)}});
    Kayit f = v->firma();
    EXPECT_EQ(f.tam("id"), 1);
    EXPECT_EQ(f.metin("unvan"), "Acar Ticaret");
    EXPECT_EQ(f.deger("logo").toByteArray(), QByteArray("\x89PNG", 4));
    EXPECT_EQ(f.keys().size(), 17);
    // Once the unknown name is dropped nothing is left to write, and that must not be an error.
    v->firma_yaz({{"bilinmez", "x"}});
    v->yaz("DELETE FROM firma");
    EXPECT_TRUE(v->firma().isEmpty());
}

TEST_F(VeriIslem, CountersStartAtOneAndCanBeSet) {
    // Looking at a counter that does not exist gives 0 and creates no row; the first sayac_al then
    // gives 1.
    EXPECT_EQ(v->sayac_bak("yeni"), 0);
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM sayac WHERE ad='yeni'").toInt(), 0);
    v->islem([&] {
        EXPECT_EQ(v->sayac_al("yeni"), 1);
        EXPECT_EQ(v->sayac_al("yeni"), 2);
    });
    // The value set is the last number used, not the next one: 41 makes the next number 42.
    v->sayac_ayarla("c", 41);
    EXPECT_EQ(v->islem([&] { return v->sayac_al("c"); }), 42);
    // Text is accepted if it reads as a number. A value that does not is refused and leaves the
    // counter as it was, here at 6.
    v->sayac_ayarla("c", "5");
    EXPECT_EQ(v->islem([&] { return v->sayac_al("c"); }), 6);
    EXPECT_THROW(v->sayac_ayarla("c", "beş"), hata::DegerHatasi);
    EXPECT_EQ(v->sayac_bak("c"), 6);
}

// ---- Free helpers ---------------------------------------------------------------------------

TEST(VeriYardimci, TurkishLowerCaseAndTrlFunction) {
    struct {
        QVariant girdi;
        QVariant beklenen;
    } tablo[] = {
        {QVariant(), QVariant()},
        {"İSTANBUL", "istanbul"},
        {"İZMİR", "izmir"},
        {"ISPARTA", "ısparta"},
        {"IŞIK", "ışık"},
        {"iı", "iı"},
        {"ÇĞÖÜŞ", "çğöüş"},
        {42, "42"},
    };
    for (const auto& s : tablo) EXPECT_EQ(veri::tr_kucuk(s.girdi), s.beklenen) << s.girdi.toString().toStdString();

    yardim::GeciciKlasor tmp;
    Veri v(tmp.yol("t.kovd"));
    v.ekle("cari", {{"unvan", "IŞIK İNŞAAT"}});
    v.ekle("cari", {{"unvan", "Işık Yapı"}});
    v.ekle("cari", {{"unvan", "Ilgın"}, {"yetkili", QVariant()}});
    // The pattern is lowered in C++ and the column by trl in SQL, so both must follow the same
    // rule. "IŞIK İNŞAAT" and "Işık Yapı" both contain "ışık" once lowered; "Ilgın" does not.
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM cari WHERE trl(unvan) LIKE ?", {"%" + veri::tr_kucuk(QString("ışık")) + "%"})
                  .toInt(),
              2);
    // trl of NULL is NULL, and NULL LIKE '%' is not true, so rows without a contact never match,
    // even with a pattern that fits any text.
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM cari WHERE trl(yetkili) LIKE '%'").toInt(), 0);
    EXPECT_EQ(v.deger("SELECT trl(12)").toString(), "12");
}

TEST(VeriYardimci, TimeStampsHaveTheirFixedForm) {
    EXPECT_TRUE(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)").match(veri::simdi()).hasMatch());
    EXPECT_EQ(veri::bugun(), QDate::currentDate().toString(Qt::ISODate));
}

TEST(VeriYardimci, ReadOnlyUriEncodesEverySpecialByteAndOpens) {
    // A bare ? would start the URI's parameters, a # would end its path and a % would be read as
    // an escape. The slashes stay, and ş becomes its two UTF-8 bytes, C5 and 9F.
    EXPECT_EQ(veri::salt_okunur_uri("/a b/c#d%e?f&g=h/ş.kovd"),
              "file:///a%20b/c%23d%25e%3Ff%26g%3Dh/%C5%9F.kovd?mode=ro");
    yardim::GeciciKlasor tmp;
    // The name itself contains "?mode=rw". If it reached SQLite unencoded, it would name another
    // file and ask for write access; the failing insert below shows that read-only mode held.
    const QString yol = tmp.yol("Şirket #1 %20 ?mode=rw&x.kovd");
    {
        Veri v(yol);
        v.ekle("cari", {{"unvan", "A"}});
    }
    Baglanti b(yol, Baglanti::Kip::SaltOku);
    EXPECT_EQ(b.deger("SELECT COUNT(*) FROM cari").toInt(), 1);
    EXPECT_THROW(b.yaz("INSERT INTO cari (unvan) VALUES ('B')"), hata::MotorHatasi);
    // Opening a missing file read-only creates nothing.
    EXPECT_THROW(Baglanti(tmp.yol("yok.kovd"), Baglanti::Kip::SaltOku), hata::MotorHatasi);
    EXPECT_FALSE(QFileInfo::exists(tmp.yol("yok.kovd")));
}

TEST(VeriYardimci, DefaultFolderHonoursTheEnvironment) {
    // The environment belongs to the whole process, so both variables are saved here and put back
    // at the end for the tests that follow.
    const QByteArray eski = qgetenv("TARVELO_CARI_VERI");
    const QByteArray ev = qgetenv("HOME");
    yardim::GeciciKlasor tmp;
    qputenv("TARVELO_CARI_VERI", tmp.yol("veriler").toUtf8());
    EXPECT_EQ(veri::varsayilan_klasor(), tmp.yol("veriler"));
    // An empty variable counts as unset, so the folder is looked for under HOME: directly in it at
    // first, and inside Documents once that folder exists.
    qputenv("TARVELO_CARI_VERI", "");
    qputenv("HOME", tmp.yol().toUtf8());
    EXPECT_EQ(veri::varsayilan_klasor(), tmp.yol("Tarvelo Rizu"));
    QDir().mkpath(tmp.yol("Documents"));
    EXPECT_EQ(veri::varsayilan_klasor(), tmp.yol("Documents/Tarvelo Rizu"));
    qputenv("HOME", ev);
    qputenv("TARVELO_CARI_VERI", eski);
}

TEST(VeriYardimci, OnlineCopyIsAConsistentDatabase) {
    yardim::GeciciKlasor tmp;
    Veri v(tmp.yol("k.kovd"));
    v.ekle("cari", {{"unvan", "A"}});
    // Only the difference is compared, so the test does not depend on how many changes the set-up
    // made.
    const qint64 once = v.degisim_sayisi();
    v.ekle("cari", {{"unvan", "B"}});
    EXPECT_EQ(v.degisim_sayisi(), once + 1);
    v.cevrimici_kopya(tmp.yol("kopya.kovd"));
    Baglanti b(tmp.yol("kopya.kovd"), Baglanti::Kip::SaltOku);
    EXPECT_EQ(b.deger("SELECT COUNT(*) FROM cari").toInt(), 2);
    EXPECT_EQ(b.deger("PRAGMA integrity_check").toString(), "ok");
}

TEST_F(VeriIslem, ReusedStatementsFollowSchemaChangesAndNeverHoldTheFile) {
    v->yaz("CREATE TABLE deneme (a INTEGER UNIQUE)");
    v->yaz("INSERT INTO deneme (a) VALUES (?)", {1});
    v->yaz("INSERT INTO deneme (a) VALUES (?)", {2});
    // Running the same text before and after the ALTER matters: the statement kept from this first
    // run must notice the new column instead of returning the old single one.
    EXPECT_EQ(v->q1("SELECT * FROM deneme")->size(), 1);
    v->yaz("ALTER TABLE deneme ADD COLUMN b TEXT");
    EXPECT_EQ(v->q1("SELECT * FROM deneme")->keys(), (QStringList{"a", "b"}));
    // A failed use leaves the statement ready for the next one.
    EXPECT_THROW(v->yaz("INSERT INTO deneme (a) VALUES (?)", {1}), hata::MotorHatasi);
    v->yaz("INSERT INTO deneme (a) VALUES (?)", {3});
    // A placeholder without a value is an error, not a silent NULL, which would match no row and
    // look like an empty result.
    EXPECT_THROW(v->q("SELECT a FROM deneme WHERE a=?", {}), hata::MotorHatasi);
    EXPECT_EQ(v->deger("SELECT a FROM deneme WHERE a=?", {3}).toInt(), 3);
    // A first row read from a longer result does not keep a read open: the
    // transaction commits and a checkpoint can run.
    v->islem([&] {
        EXPECT_EQ(v->q1("SELECT a FROM deneme ORDER BY a")->at(0).toInt(), 1);
        v->yaz("INSERT INTO deneme (a) VALUES (4)");
    });
    EXPECT_EQ(v->deger("PRAGMA wal_checkpoint(TRUNCATE)").toInt(), 0);  // 0: not blocked
    veri::Baglanti diger(v->yol);
    diger.q("BEGIN IMMEDIATE");
    diger.q("COMMIT");
}

// ---- Spare connections for workers --------------------------------------------------------

namespace {
// Whether `y` is a connection that was marked by `isaretle` before.
bool isaretli(Veri& y) {
    return y.q1("SELECT 1 FROM sqlite_temp_master WHERE name='isaret'").has_value();
}
// A temporary table belongs to one connection and disappears with it, so finding it again proves
// that the very same connection was handed out. It adds nothing to the data file.
void isaretle(Veri& y) { y.q("CREATE TEMP TABLE isaret (x)"); }
}  // namespace

TEST_F(VeriIslem, ASpareIsGivenBackWarmAndSeesEveryWriteOfTheFile) {
    auto h = v->yardimcilar();
    {
        // Yardimci borrows a connection for its own lifetime and gives it back when the scope
        // ends, so the braces in these tests decide when a spare returns.
        veri::Yardimci y(h);
        isaretle(*y);
        EXPECT_EQ(y->deger("SELECT COUNT(*) FROM cari").toInt(), cari_sayisi());
    }
    v->yaz("INSERT INTO cari (kod, unvan) VALUES ('Y1', 'Yedek Bağlantı')");
    {
        veri::Yardimci y(h);
        EXPECT_TRUE(isaretli(*y)) << "the spare was not kept";
        EXPECT_EQ(y->deger("SELECT COUNT(*) FROM cari").toInt(), cari_sayisi());
        // Two at once: the second is a connection of its own.
        veri::Yardimci ikinci(h);
        EXPECT_FALSE(isaretli(*ikinci));
        EXPECT_NE(y->db(), ikinci->db());
    }
}

TEST_F(VeriIslem, ASpareLeftInATransactionIsClosedNotKept) {
    auto h = v->yardimcilar();
    {
        veri::Yardimci y(h);
        isaretle(*y);
        // The borrower leaves with a transaction open. Kept as it is, this spare would hold the
        // write lock and block the next write through v; closing it rolls Y2 back and frees the
        // file.
        y->q("BEGIN IMMEDIATE");
        y->q("INSERT INTO cari (kod, unvan) VALUES ('Y2', 'Yarım')");
    }
    // Its write went with it, and it holds the file no more.
    v->yaz("INSERT INTO cari (kod, unvan) VALUES ('Y3', 'Sonraki')");
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari WHERE kod='Y2'").toInt(), 0);
    veri::Yardimci y(h);
    EXPECT_FALSE(isaretli(*y));
}

TEST_F(VeriIslem, ClosingTheFileClosesItsSparesAndTheLogGoesWithTheLast) {
    const QString yol = v->yol;
    auto h = v->yardimcilar();
    { veri::Yardimci y(h); }
    v->yaz("INSERT INTO cari (kod, unvan) VALUES ('Y4', 'Kapanış')");
    v->kapat();
    // SQLite removes the -wal and -shm files when the last connection closes cleanly, so their
    // absence shows that no spare was still open.
    EXPECT_FALSE(QFileInfo::exists(yol + "-wal")) << "a spare kept the log open";
    EXPECT_FALSE(QFileInfo::exists(yol + "-shm"));

    // One taken while the file closes is closed when given back, even after its owner went.
    v = std::make_unique<Veri>(yol);
    // Taken again, because the earlier handle belongs to the store that was closed.
    h = v->yardimcilar();
    {
        veri::Yardimci y(h);
        // The owner goes while its connection is on loan. The loan stays usable until given back
        // and is then closed instead of kept, which is what lets the log disappear.
        v.reset();
        EXPECT_EQ(y->deger("SELECT COUNT(*) FROM cari WHERE kod='Y4'").toInt(), 1);
    }
    EXPECT_FALSE(QFileInfo::exists(yol + "-wal"));
    { veri::Yardimci y(h); EXPECT_FALSE(isaretli(*y)); }
}
