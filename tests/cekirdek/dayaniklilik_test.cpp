// A full disk, files received from elsewhere and what killed operations leave behind.
#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "cekirdek/cari.h"
#include "cekirdek/donem.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/urun.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"
#include "yardim/yardim.h"

using veri::Veri;

namespace {

QByteArray icerik(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<okunamadı>");
}

void dosya_yaz(const QString& yol, const QByteArray& b) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

QStringList yan_dosyalar(const QString& yol) {
    QStringList l;
    for (const char* ek : {"-wal", "-shm", "-journal"})
        if (QFileInfo::exists(yol + QLatin1String(ek))) l << yol + QLatin1String(ek);
    return l;
}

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
    yardim::GeciciKlasor tmp;
    QString kok = tmp.yol("disk");
    bool bagli = false;
    void SetUp() override {
        QDir().mkpath(kok);
        if (::mount("tmpfs", kok.toUtf8().constData(), "tmpfs", 0, "size=3m") != 0)
            GTEST_SKIP() << "tmpfs cannot be mounted here (" << std::strerror(errno)
                         << "); the full-disk case is not run.";
        bagli = true;
    }
    void TearDown() override {
        if (bagli) ::umount2(kok.toUtf8().constData(), MNT_DETACH);
    }
    // Writes a filler file until the disk takes no more.
    void doldur() {
        QFile f(kok + "/dolgu");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray parca(4096, 'x');
        while (f.write(parca) == parca.size() && f.flush()) {
        }
        while (f.write("x", 1) == 1 && f.flush()) {
        }
        f.close();
    }
};

}  // namespace

TEST_F(DoluDisk, SavesAndBackupsSayWhatToDoAndLeaveNothingBehind) {
    const QString yol = kok + "/Firma 2025.kovd";
    const QString yk = kok + "/Yedekler";
    auto v = std::make_unique<Veri>(yol);
    v->ayar_yaz("yedek_excel", "0");
    int kayitli = 0;
    for (; kayitli < 20; ++kayitli)
        cari::ekle(*v, Kayit{{"unvan", QStringLiteral("Cari %1").arg(kayitli)}});
    ASSERT_EQ(yedek::al(*v, {}, true).size(), 1);
    const QByteArray eski_yedek = icerik(yk + "/Firma 2025_SON.kovd");

    doldur();
    QString mesaj;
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

TEST(AlinanDosya, AStoredBackupFolderIsUsedOnlyWhenItIsAnExistingAbsoluteFolder) {
    yardim::GeciciKlasor tmp;
    const QString calisma = tmp.yol("calisma/a/b/c");
    QDir().mkpath(calisma);
    const QString eski_calisma = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(calisma));
    dosya_yaz(tmp.yol("dosya"), "x");
    {
        Veri v(tmp.yol("veri/Firma 2024.kovd"));
        v.ayar_yaz("yedek_excel", "0");
        const QString varsayilan = tmp.yol("veri/Yedekler");
        const QStringList dusmanca = {"../../../x", "Yedek", tmp.yol("yok/klasor"),
                                      tmp.yol("dosya"), tmp.yol("dosya/alt")};
        for (const QString& k : dusmanca) {
            SCOPED_TRACE(k.toStdString());
            v.ayar_yaz("yedek_klasor", k);
            v.ayar_yaz("yedek_ek_klasor", k);
            EXPECT_EQ(yedek::klasor(v), varsayilan);
            EXPECT_EQ(yedek::kullanilmayan_klasor(v), k);
            EXPECT_EQ(yedek::al(v, {}, true), QStringList{varsayilan + "/Firma 2024_SON.kovd"});
            EXPECT_EQ(yedek::hedefler(v), QStringList{varsayilan});
        }
        // Nothing was written where the relative texts point from the working folder.
        EXPECT_FALSE(QFileInfo::exists(tmp.yol("calisma/x")));
        EXPECT_FALSE(QFileInfo::exists(calisma + "/Yedek"));
        EXPECT_FALSE(QFileInfo::exists(tmp.yol("yok")));

        // A folder that is there is the user's choice and is used.
        const QString baska = tmp.yol("Baska"), ikinci = tmp.yol("Ikinci");
        QDir().mkpath(baska);
        QDir().mkpath(ikinci);
        v.ayar_yaz("yedek_klasor", baska);
        v.ayar_yaz("yedek_ek_klasor", ikinci);
        EXPECT_TRUE(yedek::kullanilmayan_klasor(v).isEmpty());
        EXPECT_EQ(yedek::al(v, {}, true),
                  (QStringList{baska + "/Firma 2024_SON.kovd", ikinci + "/Firma 2024_SON.kovd"}));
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
    for (const char* no : {"BXR2025000000007", "BXR2025000000003", "BXR2024000000099"})
        v.yaz(
            "INSERT INTO fatura (yon, tip, tarih, cari_id, no, durum) VALUES "
            "('satis', 'SATIS', '2025-03-01', ?, ?, 'kesildi')",
            {cid, QString::fromLatin1(no)});
    v.yaz(
        "INSERT INTO fatura (yon, tip, tarih, cari_id, no, durum) VALUES "
        "('alis', 'SATIS', '2025-03-01', ?, 'BXR2025000000500', 'kesildi')",
        {cid});
    v.yaz(
        "INSERT INTO odeme (yon, tarih, cari_id, no, tutar, tl_tutar, sekil) VALUES "
        "('tahsilat', '2025-03-01', ?, 'TM2025-00012', 100, 100, 'nakit')",
        {cid});
    urun::ekle(v, Kayit{{"ad", "Vida"}, {"kod", "U00020"}});

    const QList<QVariant> bozuklar = {QStringLiteral("abc"), qlonglong(-5), 2.5,
                                      qlonglong(9223372036854775807LL), qlonglong(1000000000)};
    for (const QVariant& b : bozuklar) {
        SCOPED_TRACE(b.toString().toStdString());
        for (const char* ad : {"fatura:BXR:2025", "tahsilat:2025", "urun_kod", "cari_kod"})
            v.yaz("INSERT OR REPLACE INTO sayac (ad, deger) VALUES (?, ?)",
                  {QString::fromLatin1(ad), b});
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
        v.yaz("DELETE FROM urun WHERE id=?", {uid});
        EXPECT_EQ(v.sayac_bak("fatura:BXR:2025"), 9);
    }
    // A usable counter is taken as it stands, also below the numbers stored.
    v.sayac_ayarla("fatura:BXR:2025", 1);
    EXPECT_EQ(fatura::sonraki_numara(v, "BXR", 2025, false), "BXR2025000000002");
    // A missing counter still starts at 1.
    EXPECT_EQ(v.sayac_bak("yok"), 0);
    v.kapat();
}

TEST(AcilisKontrolu, EmptyAndForeignFilesAreRefusedUntouched) {
    yardim::GeciciKlasor tmp;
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
    QByteArray baslik("SQLite format 3");
    baslik.append('\0');
    baslik += QByteArray(4080, '\x5a');
    dosya_yaz(tmp.yol("bozuk.kovd"), baslik);
    dosya_yaz(tmp.yol("metin.kovd"), "Ünvan;Vergi No\nAcar;123\n");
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
            if (!d.mesaj.isEmpty()) EXPECT_EQ(e.mesaj(), d.mesaj);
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

TEST(KalanGeciciler, RestoreAndCarryOverTemporariesOfTheFileGoAndNothingElse) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Acar Ltd 2025.kovd");
    Veri v(yol);
    v.yaz("INSERT OR REPLACE INTO meta (anahtar, deger) VALUES ('calisma_yili', '2025')");
    const QStringList gidecek = {yol + ".geri.yaziliyor", yol + ".geri.yaziliyor.yaziliyor",
                                 yol + ".kurtar.yaziliyor", tmp.yol("Acar Ltd 2026.kovd.yaziliyor"),
                                 tmp.yol("Acar Ltd 2026.kovd.yaziliyor-journal")};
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
