// Power cuts at every point of the repair of a damaged file whose log holds committed work,
// with unsynced writes dropped, torn and reordered (yardim/kesinti_vfs): whatever the disk
// holds, the start screen's first read and opening leave the name with a whole file that
// takes new work, the kept copy of the damaged file is a file of its own that opens
// read-write with its log's work and never reaches the live file, and no temporary is left.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <random>
#include <set>

#include "arayuz/baslangic/baslangic.h"
#include "cekirdek/cari.h"
#include "cekirdek/donem.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"
#include "yardim/kesinti_vfs.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

using veri::Veri;

namespace {

const QString AD = QStringLiteral("Firma 2024.kovd");
const QString SON = QStringLiteral("Yedekler/Firma 2024_SON.kovd");

void kopyala(const QString& kaynak, const QString& hedef) {
    QDir().mkpath(hedef);
    for (const QFileInfo& fi : QDir(kaynak).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fi.isDir())
            kopyala(fi.filePath(), hedef + u'/' + fi.fileName());
        else
            QFile::copy(fi.filePath(), hedef + u'/' + fi.fileName());
    }
}

Kayit satir() {
    return Kayit{{"ad", "Boya"}, {"miktar", "2"}, {"fiyat", "150"}, {"kdv_oran", 20}, {"birim", "Adet"}};
}

ino_t inod(const QString& yol) {
    struct stat st {};
    return ::stat(QFile::encodeName(yol).constData(), &st) == 0 ? st.st_ino : 0;
}

// A company with its last-state backup, then an account committed into the log alone, as
// a crash leaves it, and an index page of the file broken: it opens but fails the check.
struct Taslak {
    yardim::GeciciKlasor tmp;
    QString klasor = tmp.yol("taslak");
    Taslak() {
        const QString kaynak = tmp.yol("kaynak");
        QDir().mkpath(kaynak);
        QDir().mkpath(klasor);
        qint64 sayfa = 0, boyut = 0;
        {
            Veri v(kaynak + u'/' + AD);
            v.yaz("UPDATE meta SET deger='2024' WHERE anahtar='calisma_yili'");
            v.ayar_yaz("yedek_excel", "0");
            const qint64 a = cari::ekle(v, {{"unvan", "Acar Ticaret"}});
            fatura::kaydet(v, Kayit{{"yon", "satis"}, {"cari_id", a}, {"tarih", "2024-03-01"}}, {satir()});
            odeme::kaydet(v, {{"yon", "tahsilat"}, {"cari_id", a}, {"tarih", "2024-03-05"}, {"tutar", "100"}});
            const qint64 h = v.deger("SELECT MIN(id) FROM hesap").toLongLong();
            for (int i = 0; i < 50; ++i)
                v.yaz("INSERT INTO hesap_hareket (hesap_id, tarih, tur, virman_no) VALUES (?, "
                      "'2024-01-01', 'virman', ?)",
                      {h, QString("satır %1").arg(i)});
            yedek::al(v, {}, true, false);
            v.q("PRAGMA wal_checkpoint(TRUNCATE)");
            sayfa = v.deger("SELECT rootpage FROM sqlite_master WHERE name='ix_hh_virman'").toLongLong();
            boyut = v.deger("PRAGMA page_size").toLongLong();
            cari::ekle(v, {{"unvan", "Günlükte"}});
            kopyala(kaynak + "/Yedekler", klasor + "/Yedekler");
            EXPECT_TRUE(QFile::copy(kaynak + u'/' + AD, klasor + u'/' + AD));
            EXPECT_TRUE(QFile::copy(kaynak + u'/' + AD + "-wal", klasor + u'/' + AD + "-wal"));
            v.kapat();
        }
        EXPECT_GT(QFileInfo(klasor + u'/' + AD + "-wal").size(), 0);
        QFile f(klasor + u'/' + AD);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek((sayfa - 1) * boyut + 8);
        f.write(QByteArray(64, '\x5a'));
    }
};

// The names under `kok` that are temporaries: ours by the list, or any ".yaziliyor".
QStringList geciciler(const QString& kok) {
    QStringList l;
    QDirIterator it(kok, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        if (yedek::gecici_adi(fi.fileName()) || fi.fileName().contains(QLatin1String(".yaziliyor")))
            l << QDir(kok).relativeFilePath(fi.filePath());
    }
    return l;
}

enum class Kip { Dusur, Yirt, Sirasiz };

struct Kesim {
    kesinti::Goruntu g;
    int sira;
};

// Runs `is` on a copy of `taslak` under the VFS; the distinct states the disk went through.
std::vector<Kesim> kesimler(const QString& taslak, Kip kip, const std::function<void(const QString&)>& is) {
    yardim::GeciciKlasor tmp;
    const QString w = QFileInfo(tmp.yol()).canonicalFilePath() + "/is";
    kopyala(taslak, w);
    std::vector<Kesim> l;
    std::set<QByteArray> gorulen;
    std::mt19937_64 r(80);
    int sira = 0;
    const auto al = [&](bool yirt, bool sirasiz) {
        kesinti::Goruntu g = kesinti::goruntu(yirt, &r, sirasiz);
        if (gorulen.insert(g.ozet()).second) l.push_back({std::move(g), sira});
    };
    kesinti::basla(w, [&](kesinti::An an) {
        ++sira;
        // Dropped at every point; torn too just before each sync; reordered at every point.
        if (kip == Kip::Sirasiz)
            al(true, true);
        else if (an != kesinti::An::SyncOncesi)
            al(false, false);
        else if (kip == Kip::Yirt)
            al(true, false);
    });
    try {
        is(w);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the operation failed: " << e.what();
    }
    kesinti::bitir();
    return l;
}

const char* kip_adi(Kip k) { return k == Kip::Dusur ? "düşen" : k == Kip::Yirt ? "yırtık" : "sırasız"; }

class OnarimKesintisi : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { kesinti::kur(); }
};

}  // namespace

TEST_F(OnarimKesintisi, AfterACutAnywhereInTheRepairTheStartLeavesTheLiveFileAndTheKeptCopyApart) {
    yardim::uygulama();
    Taslak taslak;
    for (const Kip kip : {Kip::Dusur, Kip::Yirt, Kip::Sirasiz}) {
        const auto l = kesimler(taslak.klasor, kip, [](const QString& w) {
            yedek::dosyadan_geri_yukle(w + u'/' + AD, w + u'/' + SON)->kapat();
        });
        EXPECT_GT(l.size(), 5u) << kip_adi(kip);
        for (const Kesim& k : l) {
            SCOPED_TRACE(QStringLiteral("%1, kesim %2").arg(kip_adi(kip)).arg(k.sira).toStdString());
            QTemporaryDir t;
            const QString kok = t.path() + "/k";
            const QString yol = kok + u'/' + AD;
            k.g.yaz(kok);
            // The start screen's first read of the folder, then its opening of the file; the
            // repair it offers is accepted.
            yardim::SahteKancalar kanca;
            kanca.cevaplar = {QStringLiteral("Yedeği geri yükle")};
            donem::yarim_kalanlari_temizle({kok});
            // Whatever the first read found, a kept copy is never a second name of the file at
            // the name, and no temporary is left.
            for (const QString& ad : QDir(kok).entryList({AD + ".*.bozuk"}, QDir::Files))
                EXPECT_NE(inod(kok + u'/' + ad), inod(yol)) << ad.toStdString();
            EXPECT_EQ(geciciler(kok), QStringList{});
            QWidget ust;
            auto v = baslangic::guvenli_ac(yol, &ust);
            ASSERT_NE(v, nullptr) << kanca.metinler().join(" | ").toStdString();
            const qint64 c = v->deger("SELECT id FROM cari WHERE unvan='Acar Ticaret'").toLongLong();
            const qint64 f = fatura::kaydet(
                *v, Kayit{{"yon", "satis"}, {"cari_id", c}, {"tarih", "2024-04-02"}}, {satir()});
            const qint64 o = odeme::kaydet(
                *v, {{"yon", "tahsilat"}, {"cari_id", c}, {"tarih", "2024-04-03"}, {"tutar", "75"}});
            v->kapat();
            v.reset();
            // The kept copies, each opened read-write with its side files: the log's account is
            // there, and the copy is never the live file under a second name.
            const QStringList kept = QDir(kok).entryList({AD + ".*.bozuk"}, QDir::Files);
            EXPECT_FALSE(kept.isEmpty()) << "the damaged file is not kept";
            for (const QString& ad : kept) {
                SCOPED_TRACE(ad.toStdString());
                EXPECT_NE(inod(kok + u'/' + ad), inod(yol));
                try {
                    veri::Baglanti b(kok + u'/' + ad, veri::Baglanti::Kip::VarOlan);
                    EXPECT_EQ(b.deger("SELECT COUNT(*) FROM cari WHERE unvan='Günlükte'").toLongLong(), 1);
                    b.yaz("INSERT INTO cari (unvan) VALUES ('Bozukta')");
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "the kept copy does not open: " << e.what();
                }
            }
            // The live file holds the backup and the new work, nothing of the damaged one.
            {
                Veri d(yol, Veri::Acilis::VarOlan);
                EXPECT_EQ(d.deger("PRAGMA integrity_check").toString(), "ok");
                EXPECT_EQ(d.deger("SELECT durum FROM fatura WHERE id=?", {f}).toString(), "kesildi");
                EXPECT_EQ(d.deger("SELECT COUNT(*) FROM hareket WHERE fatura_id=?", {f}).toLongLong(), 1);
                EXPECT_EQ(d.deger("SELECT COUNT(*) FROM hareket WHERE odeme_id=?", {o}).toLongLong(), 1);
                EXPECT_EQ(d.deger("SELECT COUNT(*) FROM cari WHERE unvan IN ('Günlükte', 'Bozukta')")
                              .toLongLong(),
                          0);
                EXPECT_EQ(d.deger("SELECT COUNT(*) FROM fatura").toLongLong(), 2);
                d.kapat();
            }
            EXPECT_EQ(geciciler(kok), QStringList{});
        }
        std::fprintf(stderr, "%s: %zu distinct cuts checked\n", kip_adi(kip), l.size());
    }
}
