// A backup's progress: the online copy in parts stays one state of the file while
// another connection writes between the parts, the workbook counts its rows, and a
// backup taken on a second connection reports its steps and leaves the first alone.
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <thread>

#include "cekirdek/excel_yedek.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"
#include "yardim/yardim.h"

using veri::Veri;

namespace {

// A year of `n` ledger rows on one account, written in one statement.
std::shared_ptr<Veri> yil(const QString& yol, int n) {
    auto v = std::make_shared<Veri>(yol);
    const qint64 cid = v->ekle("cari", {{"unvan", "Acar Ltd"}});
    v->yaz(
        QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM s WHERE i < ?) "
                       "INSERT INTO hareket (cari_id, tarih, tur, borc, aciklama) "
                       "SELECT ?, '2025-03-01', 'duzeltme', i, printf('%.200c', 'x') FROM s"),
        {n, cid});
    return v;
}

}  // namespace

TEST(YedekIlerleme, CopyInPartsIsOneStateWhileAnotherConnectionWrites) {
    yardim::GeciciKlasor tmp;
    auto v = yil(tmp.yol("Firma 2025.kovd"), 60000);  // some 4,000 pages: several parts
    const qint64 once = v->deger("SELECT COUNT(*) FROM hareket").toLongLong();
    Veri yazan(v->yol, Veri::Acilis::Hazir);
    QList<std::pair<qint64, qint64>> adimlar;
    v->cevrimici_kopya(tmp.yol("kopya.kovd"), [&](qint64 yapilan, qint64 toplam) {
        adimlar.append({yapilan, toplam});
        // A change committed between two parts: a copy that began again from it, or
        // mixed it in, would hold more rows than when it started.
        yazan.yaz(
            "INSERT INTO hareket (cari_id, tarih, tur, borc) VALUES (1, '2025-04-01', "
            "'duzeltme', 1)");
    });
    ASSERT_GE(adimlar.size(), 2);
    EXPECT_EQ(adimlar.last().first, adimlar.last().second);
    for (int i = 1; i < adimlar.size(); ++i) EXPECT_GT(adimlar[i].first, adimlar[i - 1].first);
    veri::Baglanti k(tmp.yol("kopya.kovd"), veri::Baglanti::Kip::SaltOku);
    EXPECT_EQ(k.deger("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(k.deger("SELECT COUNT(*) FROM hareket").toLongLong(), once);
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM hareket").toLongLong(), once + adimlar.size());
    // No read transaction is left open on the source: a checkpoint gets through.
    EXPECT_EQ(v->q1("PRAGMA wal_checkpoint(TRUNCATE)")->at(0).toInt(), 0);
}

TEST(YedekIlerleme, WorkbookCountsItsRowsUpToTheTotal) {
    yardim::GeciciKlasor tmp;
    auto v = yil(tmp.yol("Firma 2025.kovd"), 9000);
    v->kapat();
    QList<std::pair<qint64, qint64>> adimlar;
    excel_yedek::yaz(tmp.yol("Firma 2025.kovd"), tmp.yol("kitap.xlsx"), 1000000,
                     [&](qint64 y, qint64 t) {
                         adimlar.append({y, t});
                     });
    ASSERT_GE(adimlar.size(), 3);
    // Eight rows of the company sheet, one account, 9,000 ledger rows, the main cash account
    // has no movement and no product is stored.
    const qint64 toplam = 8 + 1 + 9000;
    for (const auto& [y, t] : adimlar) {
        EXPECT_EQ(t, toplam);
        EXPECT_LE(y, t);
    }
    EXPECT_EQ(adimlar.first().first, 0);
    EXPECT_EQ(adimlar.last().first, toplam);
    EXPECT_TRUE(std::is_sorted(adimlar.begin(), adimlar.end()));
    EXPECT_TRUE(QFileInfo(tmp.yol("kitap.xlsx")).isFile());
}

TEST(YedekIlerleme, ABackupOnASecondConnectionReportsItsStepsAndLeavesTheFirstAlone) {
    yardim::GeciciKlasor tmp;
    auto v = yil(tmp.yol("Firma 2025.kovd"), 20000);
    const qint64 sayac = yedek::degisim_sayaci(*v);
    QList<yedek::Adim> adimlar;
    QStringList yazilan;
    std::thread t([&] {
        Veri kendi(v->yol, Veri::Acilis::Hazir);
        const yedek::IlerlemeKapsami k([&](yedek::Adim a, qint64 y, qint64 top) {
            EXPECT_LE(y, top);
            if (adimlar.isEmpty() || adimlar.last() != a) adimlar << a;
        });
        yazilan = yedek::al_ve_son(kendi, QStringLiteral("elle"));
    });
    t.join();
    // The dated copy and its workbook written, then the last-state copy made of their files.
    EXPECT_EQ(adimlar,
              (QList<yedek::Adim>{yedek::Adim::Kopya, yedek::Adim::Excel, yedek::Adim::Dosya}));
    ASSERT_EQ(yazilan.size(), 1);
    EXPECT_TRUE(yedek::dogrula(yazilan[0]));
    EXPECT_TRUE(yedek::excel_hata().isEmpty()) << yedek::excel_hata().toStdString();
    // The first connection sees the stamp, and its own count did not move.
    EXPECT_FALSE(v->ayar("son_yedek").toString().isEmpty());
    EXPECT_EQ(yedek::degisim_sayaci(*v), sayac);

    // No report outside a scope; an inner scope gives the outer one back.
    int dis = 0, ic = 0;
    {
        const yedek::IlerlemeKapsami a([&](yedek::Adim, qint64, qint64) { ++dis; });
        {
            const yedek::IlerlemeKapsami b([&](yedek::Adim, qint64, qint64) { ++ic; });
            yedek::al(*v, {}, true, false);
        }
        const int ic_sonra = ic;
        yedek::al(*v, {}, true, false);
        EXPECT_EQ(ic, ic_sonra);
    }
    EXPECT_GT(ic, 0);
    EXPECT_GT(dis, 0);
    const int son = dis;
    yedek::al(*v, {}, true, false);
    EXPECT_EQ(dis, son);
}
