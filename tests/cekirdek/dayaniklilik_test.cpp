// A full disk, files received from elsewhere and what killed operations leave behind.
#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "cekirdek/cari.h"
#include "cekirdek/donem.h"
#include "cekirdek/excel.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/urun.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"
#include "yardim/yardim.h"

using veri::Veri;

namespace {

// Gives back a marker text when the file cannot be opened, so a file that has gone missing does
// not compare equal to one that is there but empty.
QByteArray icerik(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<okunamadı>");
}

// Replaces whatever the file held. It returns void because ASSERT_TRUE leaves by a bare return;
// that return ends this helper only, so the calling test goes on after a failed open.
void dosya_yaz(const QString& yol, const QByteArray& b) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

// Lists the files SQLite keeps beside a database: the write-ahead log, its shared memory and the
// rollback journal. An empty list means that opening the database left no trace in the folder.
QStringList yan_dosyalar(const QString& yol) {
    QStringList l;
    for (const char* ek : {"-wal", "-shm", "-journal"})
        if (QFileInfo::exists(yol + QLatin1String(ek))) l << yol + QLatin1String(ek);
    return l;
}

// The pattern ends in a star, so it also catches what SQLite puts beside a temporary, such as
// X.yaziliyor-journal, and hidden files are listed too.
QStringList gecici_dosyalar(const QString& klasor) {
    return QDir(klasor).entryList({"*.yaziliyor*"}, QDir::Files | QDir::Hidden);
}

const QString DISK_DOLU_KAYIT =
    QStringLiteral("Diskte yer kalmadı; kayıt yapılmadı. Yer açıp yeniden deneyin.");
const QString DISK_DOLU_KOPYA =
    QStringLiteral("Diskte yer kalmadı; kopya alınamadı. Yer açıp yeniden deneyin.");

// A small tmpfs holds the data folder, so that it can really be filled.
class DoluDisk : public ::testing::Test {
  protected:
    // Must stay declared before kok, whose initializer calls it; members are initialized in order
    // of declaration.
    yardim::GeciciKlasor tmp;
    QString kok = tmp.yol("disk");
    // GoogleTest runs TearDown even when SetUp skipped, so this flag keeps it from unmounting a
    // folder where nothing was mounted.
    bool bagli = false;
    void SetUp() override {
        QDir().mkpath(kok);
        // Mounting needs privileges that an ordinary user lacks, so a refusal skips the test
        // instead of failing it. The 3 MB limit lets the filler and the import reach the end of
        // the space quickly.
        if (::mount("tmpfs", kok.toUtf8().constData(), "tmpfs", 0, "size=3m") != 0)
            GTEST_SKIP() << "tmpfs cannot be mounted here (" << std::strerror(errno)
                         << "); the full-disk case is not run.";
        bagli = true;
    }
    void TearDown() override {
        // A plain unmount fails while a file on the mount is still open; the detaching one takes
        // the folder out at once and finishes when the last user is gone.
        if (bagli) ::umount2(kok.toUtf8().constData(), MNT_DETACH);
    }
    // Writes a filler file until the disk takes no more.
    void doldur() {
        QFile f(kok + "/dolgu");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray parca(4096, 'x');
        // QFile buffers its writes, so without the flush a write would count as done before the
        // disk had refused it. Whole 4096-byte blocks go first for speed, then single bytes take
        // up what is left. The file stays in place after closing, which is what keeps the disk
        // full.
        while (f.write(parca) == parca.size() && f.flush()) {
        }
        while (f.write("x", 1) == 1 && f.flush()) {
        }
        f.close();
    }
};

}  // namespace

// Saves accounts and one backup, fills the disk, then expects each further save or backup to be
// refused with its own message, with the earlier backup unchanged. Once the filler is gone, the
// same data file must hold exactly the accounts whose saving was not refused.
TEST_F(DoluDisk, SavesAndBackupsSayWhatToDoAndLeaveNothingBehind) {
    const QString yol = kok + "/Firma 2025.kovd";
    const QString yk = kok + "/Yedekler";
    auto v = std::make_unique<Veri>(yol);
    // With this at 0 a backup is expected to give one file only, which the size checks and the
    // folder listing below count on.
    v->ayar_yaz("yedek_excel", "0");
    // Goes on counting in the second loop, where it is raised only after the save returns; the
    // refused account is therefore left out, and the total can be compared with the table after
    // reopening.
    int kayitli = 0;
    for (; kayitli < 20; ++kayitli)
        cari::ekle(*v, Kayit{{"unvan", QStringLiteral("Cari %1").arg(kayitli)}});
    ASSERT_EQ(yedek::al(*v, {}, true).size(), 1);
    const QByteArray eski_yedek = icerik(yk + "/Firma 2025_SON.kovd");

    doldur();
    QString mesaj;
    // A few saves may still succeed on the full disk, because the database can have room inside
    // space it already holds. The 1500-character address uses that up quickly. If no save is
    // refused in 2000 tries, mesaj stays empty and the comparison below fails.
    for (int i = 0; i < 2000 && mesaj.isEmpty(); ++i) {
        try {
            cari::ekle(*v, Kayit{{"unvan", QStringLiteral("Yeni %1").arg(i)},
                                 {"adres", QString(1500, QChar('a' + i % 26))}});
            ++kayitli;
        } catch (const hata::Hata& e) {
            mesaj = e.mesaj();
        }
    }
    EXPECT_EQ(mesaj, DISK_DOLU_KAYIT);

    // Both kinds of backup are tried. Each must take its own temporary away and leave the earlier
    // _SON file byte for byte as it was, since a failed copy must not cost the user the last good
    // one.
    for (bool son : {true, false}) {
        SCOPED_TRACE(son);
        try {
            yedek::al(*v, {}, son);
            ADD_FAILURE() << "the backup went through on a full disk";
        } catch (const hata::Hata& e) {
            EXPECT_EQ(e.mesaj(), DISK_DOLU_KOPYA);
        }
        EXPECT_EQ(gecici_dosyalar(yk), QStringList());
        EXPECT_EQ(icerik(yk + "/Firma 2025_SON.kovd"), eski_yedek);
    }
    EXPECT_EQ(QDir(yk).entryList(QDir::Files), QStringList{"Firma 2025_SON.kovd"});

    // With room again every account saved before is there, and work goes on.
    v->kapat();
    // The old connection is gone before the file is opened again, so the count below comes from
    // what was stored and not from anything the first object still held.
    v.reset();
    ASSERT_TRUE(QFile::remove(kok + "/dolgu"));
    v = std::make_unique<Veri>(yol);
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari").toInt(), kayitli);
    EXPECT_EQ(v->deger("PRAGMA integrity_check").toString(), "ok");
    cari::ekle(*v, Kayit{{"unvan", "Sonra"}});
    EXPECT_EQ(yedek::al(*v, {}, true).size(), 1);
    EXPECT_TRUE(yedek::dogrula(yk + "/Firma 2025_SON.kovd"));
    v->kapat();
}

// An account import that fills the disk adds nothing and says so; with room again the same
// workbook goes in once, every account exactly once.
TEST_F(DoluDisk, AnAccountImportFillingTheDiskAddsNothingAndRunsAgainWhole) {
    const QString yol = kok + "/Firma 2025.kovd";
    const QString kitap = tmp.yol("cariler.xlsx");  // off the small disk
    // 3000 addresses of 1200 one-byte letters make 3,600,000 bytes, more than the 3,145,728 of the
    // mount, so the import cannot fit whatever else is stored.
    constexpr int N = 3000;
    QList<QVariantList> satirlar;
    for (int i = 0; i < N; ++i)
        satirlar << QVariantList{QStringLiteral("Cari %1").arg(i), QString(1200, QChar('a' + i % 26))};
    excel::disa_aktar(kitap, "Cariler", {"Ünvan", "Adres"}, satirlar);
    Veri v(yol);
    // Saved before the import, so a count of 1 afterwards shows both that the import was undone
    // and that earlier data outlived it.
    cari::ekle(v, Kayit{{"unvan", "Önceki"}});
    auto say = [&](const char* sql) { return v.deger(QString::fromLatin1(sql)).toLongLong(); };
    try {
        excel::cari_ice_al(v, kitap);
        ADD_FAILURE() << "the import went through on a full disk";
    } catch (const excel::AktarimHatasi& e) {
        // The disk message may stand first or follow a prefix ending in a colon, so both forms are
        // accepted. The ending and eklenen() must agree that nothing was added.
        EXPECT_TRUE(e.mesaj().startsWith(DISK_DOLU_KAYIT) || e.mesaj().contains(": " + DISK_DOLU_KAYIT))
            << e.what();
        EXPECT_TRUE(e.mesaj().endsWith("hiçbir cari eklenmedi.")) << e.what();
        EXPECT_EQ(e.eklenen(), 0);
    }
    EXPECT_EQ(say("SELECT COUNT(*) FROM cari"), 1);

    // A remount changes the size limit in place and keeps the contents, so v stays open and the
    // second import also shows that the connection still works after the failed one.
    ASSERT_EQ(::mount("tmpfs", kok.toUtf8().constData(), "tmpfs", MS_REMOUNT, "size=64m"), 0)
        << std::strerror(errno);
    const excel::AktarimSonucu r = excel::cari_ice_al(v, kitap);
    EXPECT_EQ(r.eklenen, N);
    // N + 1 is the 3000 imported accounts and the one saved before. The distinct names and codes
    // must reach the same 3001, which rules out rows left from the first attempt and codes given
    // twice.
    EXPECT_EQ(say("SELECT COUNT(*) FROM cari"), N + 1);
    EXPECT_EQ(say("SELECT COUNT(DISTINCT unvan) FROM cari"), N + 1);
    EXPECT_EQ(say("SELECT COUNT(DISTINCT kod) FROM cari"), N + 1);
    EXPECT_EQ(v.deger("PRAGMA integrity_check").toString(), "ok");
    v.kapat();
}

// Goes through three states of the stored folder: unusable as a path, existing but not confirmed
// on this computer, and confirmed. In the first two the backup must go to Yedekler beside the data
// file.
TEST(AlinanDosya, AStoredBackupFolderIsUsedOnlyWhenItIsAnExistingAbsoluteFolder) {
    yardim::GeciciKlasor tmp;
    // Deep enough that the relative text tried below stays inside the temporary folder: from
    // calisma/a/b/c, ../../../x is calisma/x, the path checked after the loop.
    const QString calisma = tmp.yol("calisma/a/b/c");
    QDir().mkpath(calisma);
    // The working folder belongs to the whole process, so it is kept here and put back at the end
    // for the tests that follow.
    const QString eski_calisma = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(calisma));
    dosya_yaz(tmp.yol("dosya"), "x");
    {
        Veri v(tmp.yol("veri/Firma 2024.kovd"));
        v.ayar_yaz("yedek_excel", "0");
        const QString varsayilan = tmp.yol("veri/Yedekler");
        // Two relative texts, an absolute folder that does not exist, a path that is a file, and a
        // path below that file.
        const QStringList dusmanca = {"../../../x", "Yedek", tmp.yol("yok/klasor"),
                                      tmp.yol("dosya"), tmp.yol("dosya/alt")};
        for (const QString& k : dusmanca) {
            SCOPED_TRACE(k.toStdString());
            v.ayar_yaz("yedek_klasor", k);
            v.ayar_yaz("yedek_ek_klasor", k);
            EXPECT_EQ(yedek::klasor(v), varsayilan);
            // The refused text comes back just as it was stored, so a caller can tell which folder
            // is not being used.
            EXPECT_EQ(yedek::kullanilmayan_klasor(v), k);
            EXPECT_EQ(yedek::al(v, {}, true), QStringList{varsayilan + "/Firma 2024_SON.kovd"});
            EXPECT_EQ(yedek::hedefler(v), QStringList{varsayilan});
        }
        // Nothing was written where the relative texts point from the working folder.
        EXPECT_FALSE(QFileInfo::exists(tmp.yol("calisma/x")));
        EXPECT_FALSE(QFileInfo::exists(calisma + "/Yedek"));
        EXPECT_FALSE(QFileInfo::exists(tmp.yol("yok")));

        // Folders that are there, the root among them, came with the file: this computer
        // never chose them, so the backups stay beside the file until the user does.
        yedek::onayli_klasorler_ayarla({});
        const QString baska = tmp.yol("Baska"), ikinci = tmp.yol("Ikinci");
        QDir().mkpath(baska);
        QDir().mkpath(ikinci);
        for (const QString& k : {QStringLiteral("/"), baska}) {
            SCOPED_TRACE(k.toStdString());
            v.ayar_yaz("yedek_klasor", k);
            v.ayar_yaz("yedek_ek_klasor", ikinci);
            EXPECT_EQ(yedek::klasor_durumu(v, k), yedek::KlasorDurumu::Onaysiz);
            EXPECT_EQ(yedek::kullanilmayan_klasor(v), k);
            EXPECT_EQ(yedek::al(v, {}, true), QStringList{varsayilan + "/Firma 2024_SON.kovd"});
            EXPECT_EQ(yedek::hedefler(v), QStringList{varsayilan});
        }
        EXPECT_FALSE(QFileInfo::exists("/Firma 2024_SON.kovd"));
        EXPECT_TRUE(QDir(baska).isEmpty());
        EXPECT_TRUE(QDir(ikinci).isEmpty());

        // Once chosen or confirmed here they are used; the root still is not.
        yedek::klasor_onayla(baska);
        // The confirmed list keeps its order and the text as given, trailing slash included. The
        // setting holds the same folder without the slash and must still match, as the backup
        // below going to both folders shows.
        EXPECT_EQ(yedek::klasor_onayla(ikinci + "/"), (QStringList{baska, ikinci + "/"}));
        EXPECT_TRUE(yedek::kullanilmayan_klasor(v).isEmpty());
        EXPECT_EQ(yedek::al(v, {}, true),
                  (QStringList{baska + "/Firma 2024_SON.kovd", ikinci + "/Firma 2024_SON.kovd"}));
        v.ayar_yaz("yedek_klasor", "/");
        EXPECT_EQ(yedek::klasor(v), varsayilan);
        // The file's own "Yedekler" needs no confirming.
        v.ayar_yaz("yedek_klasor", varsayilan);
        EXPECT_EQ(yedek::klasor_durumu(v, varsayilan), yedek::KlasorDurumu::Kullaniliyor);
        // The confirmed list is set without naming a data file, so it is emptied again here to
        // keep this test's folders out of later ones.
        yedek::onayli_klasorler_ayarla({});
        v.kapat();
    }
    QDir::setCurrent(eski_calisma);
}

// A counter that a received file holds is used only when it is one: otherwise the
// numbering goes on from the highest number stored.
TEST(AlinanDosya, UnusableCountersNumberOnFromTheHighestStored) {
    yardim::GeciciKlasor tmp;
    Veri v(tmp.yol("Firma 2025.kovd"));
    const qint64 cid = cari::ekle(v, Kayit{{"unvan", "Acar"}, {"kod", "C00041"}});
    // Stored out of order, so that the highest number is not the last one inserted. The 99 belongs
    // to 2024 and must not count for 2025, where the highest is 7 and the next is 8.
    for (const char* no : {"BXR2025000000007", "BXR2025000000003", "BXR2024000000099"})
        v.yaz(
            "INSERT INTO fatura (yon, tip, tarih, cari_id, no, durum) VALUES "
            "('satis', 'SATIS', '2025-03-01', ?, ?, 'kesildi')",
            {cid, QString::fromLatin1(no)});
    // A purchase invoice carries its supplier's number. Its 500 looks like this series but must
    // not move the sales numbering, which still expects 8.
    v.yaz(
        "INSERT INTO fatura (yon, tip, tarih, cari_id, no, durum) VALUES "
        "('alis', 'SATIS', '2025-03-01', ?, 'BXR2025000000500', 'kesildi')",
        {cid});
    v.yaz(
        "INSERT INTO odeme (yon, tarih, cari_id, no, tutar, tl_tutar, sekil) VALUES "
        "('tahsilat', '2025-03-01', ?, 'TM2025-00012', 100, 100, 'nakit')",
        {cid});
    urun::ekle(v, Kayit{{"ad", "Vida"}, {"kod", "U00020"}});

    // Text, a negative number, a fraction, the largest 64-bit integer, to which one cannot be
    // added without overflow, and 1,000,000,000, the first value with more than nine digits.
    const QList<QVariant> bozuklar = {QStringLiteral("abc"), qlonglong(-5), 2.5,
                                      qlonglong(9223372036854775807LL), qlonglong(1000000000)};
    for (const QVariant& b : bozuklar) {
        SCOPED_TRACE(b.toString().toStdString());
        for (const char* ad : {"fatura:BXR:2025", "tahsilat:2025", "urun_kod", "cari_kod"})
            v.yaz("INSERT OR REPLACE INTO sayac (ad, deger) VALUES (?, ?)",
                  {QString::fromLatin1(ad), b});
        // With false the number is only looked at, so the first call with true below gets the same
        // 8 and the second one gets 9.
        EXPECT_EQ(fatura::sonraki_numara(v, "BXR", 2025, false), "BXR2025000000008");
        EXPECT_EQ(odeme::numara(v, "tahsilat", "2025-04-01", false), "TM2025-00013");
        EXPECT_EQ(cari::yeni_kod(v), "C00042");
        v.islem([&] {
            EXPECT_EQ(fatura::sonraki_numara(v, "BXR", 2025, true), "BXR2025000000008");
            EXPECT_EQ(fatura::sonraki_numara(v, "BXR", 2025, true), "BXR2025000000009");
            EXPECT_EQ(odeme::numara(v, "tahsilat", "2025-04-01", true), "TM2025-00013");
        });
        const qint64 uid =
            urun::ekle(v, Kayit{{"ad", QStringLiteral("Somun %1").arg(b.toString())}});
        EXPECT_EQ(v.deger("SELECT kod FROM urun WHERE id=?", {uid}).toString(), "U00021");
        // Takes U00021 away again, so U00020 is the highest code stored in every round and the
        // same expectation holds for each broken value.
        v.yaz("DELETE FROM urun WHERE id=?", {uid});
        // The counter holds the last number given, not the next one. It has reached 9 although no
        // invoice was stored with 8 or 9.
        EXPECT_EQ(v.sayac_bak("fatura:BXR:2025"), 9);
    }
    // A counter below the numbers stored goes on from the highest one too.
    v.sayac_ayarla("fatura:BXR:2025", 1);
    EXPECT_EQ(fatura::sonraki_numara(v, "BXR", 2025, false), "BXR2025000000008");
    // A missing counter with nothing stored starts at 1.
    EXPECT_EQ(v.sayac_bak("yok"), 0);
    v.kapat();
}

// Counters deleted or lowered in a file on disk: the next number goes on from the highest
// stored, for every account, so no number is handed out twice.
TEST(AlinanDosya, MissingOrLoweredCountersNeverIssueANumberTwice) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Firma 2025.kovd");
    const Kayitlar kalem = {Kayit{{"ad", "Kalem"}, {"miktar", "1"}, {"fiyat", "10"}, {"kdv_oran", 20}}};
    auto fatura_kes = [&](Veri& v, qint64 cid) {
        Kayit f{{"yon", "satis"}, {"cari_id", cid}, {"tarih", "2025-03-10"}};
        return fatura::getir(v, fatura::kaydet(v, f, kalem)).metin("no");
    };
    auto tahsil = [&](Veri& v, qint64 cid) {
        const qint64 oid = odeme::kaydet(
            v, Kayit{{"yon", "tahsilat"}, {"tarih", "2025-03-10"}, {"cari_id", cid}, {"tutar", "5"}});
        return v.deger("SELECT no FROM odeme WHERE id=?", {oid}).toString();
    };
    qint64 a = 0, b = 0, kasa = 0, banka = 0;
    {
        Veri v(yol);
        a = cari::ekle(v, Kayit{{"unvan", "Acar"}});
        b = cari::ekle(v, Kayit{{"unvan", "Bora"}});
        kasa = odeme::hesap_ekle(v, Kayit{{"ad", "Kasa"}, {"tur", "kasa"}});
        banka = odeme::hesap_ekle(v, Kayit{{"ad", "Banka"}, {"tur", "banka"}});
        // These records all belong to the first account, so the later ones for the second account
        // show that the numbering is shared and does not start again for each account.
        for (int i = 0; i < 5; ++i) {
            fatura_kes(v, a);
            tahsil(v, a);
            odeme::virman(v, kasa, banka, 100, "2025-03-10", {});
            urun::ekle(v, Kayit{{"ad", QStringLiteral("Ürün %1").arg(i)}});
        }
        ASSERT_EQ(v.deger("SELECT MAX(no) FROM fatura").toString(), "BXR2025000000005");
    }
    const char* sayaclar[] = {"fatura:BXR:2025", "tahsilat:2025", "virman", "urun_kod", "cari_kod"};
    // Both rounds use the same file, so the second starts with the first one's records. A counter
    // set to 2 is then below the highest stored number of each kind.
    for (const bool sil : {true, false}) {
        SCOPED_TRACE(sil ? "silinmiş sayaç" : "düşürülmüş sayaç");
        {
            Veri v(yol);
            for (const char* ad : sayaclar) {
                if (sil)
                    v.yaz("DELETE FROM sayac WHERE ad=?", {QString::fromLatin1(ad)});
                else
                    v.sayac_ayarla(QString::fromLatin1(ad), 2);
            }
        }
        Veri v(yol);
        auto say = [&](const char* sql) { return v.deger(QString::fromLatin1(sql)).toLongLong(); };
        // Read anew in each round because the numbers have no gaps and the count equals the
        // highest one: five invoices lead to numbers 6 and 7 in the first round, seven lead to 8
        // and 9 in the second.
        const qint64 nf = say("SELECT COUNT(*) FROM fatura");
        const qint64 nt = say("SELECT COUNT(*) FROM odeme");
        // Counts transfer numbers and not rows, so it holds however many rows one transfer writes.
        const qint64 nv = say("SELECT COUNT(DISTINCT virman_no) FROM hesap_hareket");
        const qint64 nu = say("SELECT COUNT(*) FROM urun");
        EXPECT_EQ(fatura_kes(v, b), QStringLiteral("BXR2025%1").arg(nf + 1, 9, 10, QChar('0')));
        EXPECT_EQ(fatura_kes(v, a), QStringLiteral("BXR2025%1").arg(nf + 2, 9, 10, QChar('0')));
        EXPECT_EQ(tahsil(v, b), QStringLiteral("TM2025-%1").arg(nt + 1, 5, 10, QChar('0')));
        EXPECT_EQ(odeme::virman(v, kasa, banka, 100, "2025-03-10", {}),
                  QStringLiteral("VRM-%1").arg(nv + 1, 5, 10, QChar('0')));
        const qint64 uid = urun::ekle(v, Kayit{{"ad", QStringLiteral("Yeni %1").arg(nu)}});
        EXPECT_EQ(v.deger("SELECT kod FROM urun WHERE id=?", {uid}).toString(),
                  QStringLiteral("U%1").arg(nu + 1, 5, 10, QChar('0')));
        const qint64 cid = cari::ekle(v, Kayit{{"unvan", QStringLiteral("Cari %1").arg(nu)}});
        // No account is deleted here, so row ids and codes run side by side: the third account has
        // id 3 and code C00003.
        EXPECT_EQ(cari::getir(v, cid).metin("kod"),
                  QStringLiteral("C%1").arg(cid, 5, 10, QChar('0')));
        for (const char* t : {"fatura", "odeme", "urun", "cari"}) {
            const QString sutun = QLatin1String(t).startsWith('f') || QLatin1String(t) == "odeme"
                                      ? QStringLiteral("no")
                                      : QStringLiteral("kod");
            // COUNT and COUNT DISTINCT both skip nulls, so their difference is the number of
            // repeated values.
            EXPECT_EQ(v.deger(QStringLiteral("SELECT COUNT(%1) - COUNT(DISTINCT %1) FROM %2")
                                  .arg(sutun, QLatin1String(t)))
                          .toLongLong(),
                      0)
                << t;
        }
    }
}

// Numbers have nine digits at most: once 999.999.999 is used the next one is refused
// with what to do, never widened to ten digits, and nothing is stored.
TEST(AlinanDosya, TheLastNumberIsRefusedInTurkish) {
    yardim::GeciciKlasor tmp;
    Veri v(tmp.yol("Firma 2025.kovd"));
    const qint64 cid = cari::ekle(v, Kayit{{"unvan", "Acar"}});
    const qint64 kasa = odeme::hesap_ekle(v, Kayit{{"ad", "Kasa"}, {"tur", "kasa"}});
    const qint64 banka = odeme::hesap_ekle(v, Kayit{{"ad", "Banka"}, {"tur", "banka"}});
    const Kayitlar kalem = {Kayit{{"ad", "Kalem"}, {"miktar", "1"}, {"fiyat", "10"}, {"kdv_oran", 20}}};
    auto mesaj = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const hata::Hata& e) {
            return e.mesaj().toStdString();
        }
        // Differs from the expected messages, so a call that was not refused shows up plainly in
        // the failed comparison.
        return std::string("<hata yok>");
    };
    auto kes = [&] {
        Kayit f{{"yon", "satis"}, {"cari_id", cid}, {"tarih", "2025-03-10"}};
        fatura::kaydet(v, f, kalem);
    };
    // One below the end still gets its number.
    v.sayac_ayarla("fatura:BXR:2025", 999999998);
    kes();
    EXPECT_EQ(v.deger("SELECT MAX(no) FROM fatura").toString(), "BXR2025999999999");
    const std::string fatura_mesaji =
        "BXR2025 serisinde fatura numarası kalmadı (BXR2025999999999 kullanılmış). "
        "Ayarlar → Fatura bölümünden başka bir seri öneki seçin.";
    // The counter row deleted: the stored number alone says the series is used up.
    v.yaz("DELETE FROM sayac WHERE ad='fatura:BXR:2025'");
    EXPECT_EQ(mesaj(kes), fatura_mesaji);
    // Just looking at the next number is refused too, not only taking it.
    EXPECT_THROW(fatura::sonraki_numara(v, {}, 2025, false), fatura::FaturaHatasi);
    v.sayac_ayarla("fatura:BXR:2025", 999999999);
    EXPECT_EQ(mesaj(kes), fatura_mesaji);
    // Only the invoice numbered 999999999 and its one ledger entry remain; the refused saves
    // stored neither.
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM fatura").toInt(), 1);
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM hareket WHERE fatura_id IS NOT NULL").toInt(), 1);
    // Another series goes on.
    v.ayar_yaz("fatura_seri", "ABC");
    // kes names no series, so the prefix comes from the setting just changed, and the new series
    // starts at 1.
    kes();
    EXPECT_EQ(v.deger("SELECT MAX(no) FROM fatura WHERE no LIKE 'ABC%'").toString(), "ABC2025000000001");

    // The reverse of the invoice case above: no receipt is stored, and the counter alone says that
    // the numbers are used up.
    v.sayac_ayarla("tahsilat:2025", 999999999);
    EXPECT_EQ(mesaj([&] {
                  odeme::kaydet(v, Kayit{{"yon", "tahsilat"}, {"tarih", "2025-03-10"},
                                         {"cari_id", cid}, {"tutar", "5"}});
              }),
              "TM2025- makbuz numarası kalmadı (TM2025-999999999 kullanılmış). Ayarlar → Fatura "
              "bölümünden başka bir tahsilat makbuzu öneki seçin.");
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM odeme").toInt(), 0);
    v.sayac_ayarla("virman", 999999999);
    EXPECT_EQ(mesaj([&] { odeme::virman(v, kasa, banka, 100, "2025-03-10", {}); }),
              "Virman numarası kalmadı (VRM-999999999 kullanılmış); bu dosyaya yeni virman "
              "kaydedilemez.");
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM hesap_hareket").toInt(), 0);
    v.sayac_ayarla("urun_kod", 999999999);
    EXPECT_EQ(mesaj([&] { urun::ekle(v, Kayit{{"ad", "Vida"}}); }),
              "Otomatik ürün kodu kalmadı (U999999999 kullanılmış); ürün kodunu elle yazın.");
    urun::ekle(v, Kayit{{"ad", "Vida"}, {"kod", "V1"}});  // a typed code still goes in
    // Written straight to the table with the counter row removed, so the stored code is the only
    // sign that the automatic codes have run out.
    v.yaz("INSERT INTO cari (unvan, kod) VALUES ('Son', 'C999999999')");
    v.yaz("DELETE FROM sayac WHERE ad='cari_kod'");
    EXPECT_EQ(mesaj([&] { cari::ekle(v, Kayit{{"unvan", "Yeni"}}); }),
              "Otomatik cari kodu kalmadı (C999999999 kullanılmış); cari kodunu elle yazın.");
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM cari").toInt(), 2);
}

// A refused file may belong to another program, so each one must keep its bytes and gain no side
// files when opening fails.
TEST(AcilisKontrolu, EmptyAndForeignFilesAreRefusedUntouched) {
    yardim::GeciciKlasor tmp;
    // Builds a real SQLite database. The inner block closes the connection before the path is
    // returned, so that no side files are left when the test takes its first look.
    auto yabanci = [&](const QString& ad, const QStringList& ifadeler) {
        const QString p = tmp.yol(ad);
        {
            veri::Baglanti b(p);
            for (const QString& s : ifadeler) b.q(s);
        }
        return p;
    };
    struct Durum {
        QString yol;
        QString mesaj;  // empty: any refusal
    };
    dosya_yaz(tmp.yol("bos.kovd"), "");
    // The 16-byte SQLite signature and 4080 bytes of filler make 4096 bytes that begin like a
    // database but cannot be read as one. The zero byte is appended by hand because the
    // constructor stops at the end of the text.
    QByteArray baslik("SQLite format 3");
    baslik.append('\0');
    baslik += QByteArray(4080, '\x5a');
    dosya_yaz(tmp.yol("bozuk.kovd"), baslik);
    dosya_yaz(tmp.yol("metin.kovd"), "Ünvan;Vergi No\nAcar;123\n");
    // benzer.kovd has tables named cari and fatura with other columns, so table names alone must
    // not be enough to accept a file. wal.kovd is in the mode where merely opening it can create
    // side files.
    const QList<Durum> durumlar = {
        {tmp.yol("bos.kovd"), veri::BOS_DOSYA},
        {yabanci("baska.kovd", {"CREATE TABLE notlar (id INTEGER PRIMARY KEY, metin TEXT)",
                                "INSERT INTO notlar (metin) VALUES ('önemli')"}),
         veri::YABANCI_DOSYA},
        {yabanci("wal.kovd",
                 {"PRAGMA journal_mode=WAL", "CREATE TABLE t (x)", "INSERT INTO t VALUES (1)"}),
         veri::YABANCI_DOSYA},
        {yabanci("benzer.kovd", {"CREATE TABLE cari (id INTEGER PRIMARY KEY, ad TEXT)",
                                 "CREATE TABLE fatura (id INTEGER PRIMARY KEY, toplam REAL)"}),
         veri::YABANCI_DOSYA},
        {tmp.yol("bozuk.kovd"), {}},
        {tmp.yol("metin.kovd"), {}},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.yol.toStdString());
        ASSERT_TRUE(yan_dosyalar(d.yol).isEmpty());
        const QByteArray once = icerik(d.yol);
        try {
            Veri v(d.yol);
            ADD_FAILURE() << "opened";
        } catch (const hata::Hata& e) {
            if (!d.mesaj.isEmpty()) {
                EXPECT_EQ(e.mesaj(), d.mesaj);
            }
        }
        EXPECT_EQ(icerik(d.yol), once);
        EXPECT_EQ(yan_dosyalar(d.yol), QStringList());
    }
    // A data file of ours, closed properly, still opens; so does a new path.
    {
        Veri v(tmp.yol("Firma 2025.kovd"));
        v.ekle("cari", {{"unvan", "Acar"}});
        v.kapat();
    }
    Veri v(tmp.yol("Firma 2025.kovd"));
    EXPECT_EQ(v.deger("SELECT unvan FROM cari").toString(), "Acar");
    v.kapat();
}

// All the files get the same dummy content, so what goes and what stays is decided by name alone,
// while the data file itself is open.
TEST(KalanGeciciler, RestoreAndCarryOverTemporariesOfTheFileGoAndNothingElse) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Acar Ltd 2025.kovd");
    Veri v(yol);
    v.yaz("INSERT OR REPLACE INTO meta (anahtar, deger) VALUES ('calisma_yili', '2025')");
    // With a working year of 2025 the carry-over writes the 2026 file, so that temporary goes
    // together with its journal. The doubled ending is a temporary made while writing another
    // temporary.
    const QStringList gidecek = {yol + ".geri.yaziliyor", yol + ".geri.yaziliyor.yaziliyor",
                                 yol + ".kurtar.yaziliyor", tmp.yol("Acar Ltd 2026.kovd.yaziliyor"),
                                 tmp.yol("Acar Ltd 2026.kovd.yaziliyor-journal")};
    // Near misses: the finished 2026 file, another firm's temporary, one for 2027, a name that
    // goes on after the ending, and a backup.
    const QStringList kalacak = {tmp.yol("Acar Ltd 2026.kovd"),
                                 tmp.yol("Baska 2026.kovd.yaziliyor"),
                                 tmp.yol("Acar Ltd 2027.kovd.yaziliyor"), yol + ".yaziliyor.txt",
                                 tmp.yol("Yedekler/Acar Ltd 2025_SON.kovd")};
    QDir().mkpath(tmp.yol("Yedekler"));
    for (const QString& p : gidecek + kalacak) dosya_yaz(p, QByteArray(1000, 'x'));
    donem::kalan_gecicileri_sil(v);
    for (const QString& p : gidecek) EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
    for (const QString& p : kalacak) EXPECT_TRUE(QFileInfo::exists(p)) << p.toStdString();
    v.kapat();
}
