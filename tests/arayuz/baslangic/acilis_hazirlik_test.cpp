// The first opening of a file whose kept totals must be built (a file of an older version, a
// busy year made elsewhere): the login builds them on a thread of its own under a counted
// bar while the start screen answers, the totals then equal the ledger summed anew, and a
// process killed while they are built leaves a file that opens and builds them again.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "arayuz/baslangic/baslangic.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/cari.h"
#include "cekirdek/cari_sema.h"
#include "cekirdek/donem.h"
#include "cekirdek/veri.h"
#include "giris_ortam.h"
#include "yardim/bekleme_izi.h"
#include "yardim/kesinti_vfs.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QString BASLIK = QStringLiteral("Veri dosyası hazırlanıyor…");
constexpr int SATIR = 3000;

// A company of a few accounts with `SATIR` ledger rows of every kind the totals count and a
// login, then as a file of the version before the totals: none of what they keep.
void eski_dosya(const QString& yol) {
    {
        veri::Veri v(yol);
        donem::kullanici_olustur(v, "ali", "parola1");
        QList<qint64> idler;
        for (int i = 0; i < 7; ++i)
            idler << cari::ekle(v, {{"unvan", QStringLiteral("Cari %1").arg(i)},
                                    {"para", i % 3 == 0 ? "USD" : "TRY"}});
        v.islem([&] {
            for (int i = 0; i < SATIR; ++i) {
                const qint64 t = 100 + (i * 7919) % 90000;
                v.ekle("hareket", {{"cari_id", idler[i % idler.size()]},
                                   {"tarih", QDate(2025, 1, 1).addDays(i % 360).toString(Qt::ISODate)},
                                   {"tur", "duzeltme"},
                                   {"borc", i % 3 ? t : 0},
                                   {"alacak", i % 3 ? 0 : (i % 11 ? t : -t)},
                                   {"para", i % 5 == 0 ? QVariant("USD") : QVariant()},
                                   {"doviz_tutar", i % 5 == 0 ? QVariant(t / 30) : QVariant()}});
            }
        });
        v.kapat();
    }
    veri::Baglanti b(yol);
    for (const auto& t : cari_sema::TETIKLER) b.q(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(t[0]));
    for (const auto& t : cari_sema::DAMGA_TETIKLERI) b.q(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(t[0]));
    for (const auto& t : cari_sema::VADE_TETIKLERI) b.q(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(t[0]));
    b.q(QStringLiteral("DROP TABLE IF EXISTS %1").arg(cari_sema::VADE_TABLOSU[0][0]));
    for (int i = int(std::size(cari_sema::TABLOLAR)) - 1; i >= 0; --i) {
        const QString ad = QString::fromUtf8(cari_sema::TABLOLAR[i][0]);
        b.q((ad.startsWith(u"ix_") ? QStringLiteral("DROP INDEX IF EXISTS ") : QStringLiteral("DROP TABLE IF EXISTS ")) + ad);
    }
    b.q(QStringLiteral("DROP TABLE IF EXISTS %1").arg(cari_sema::DAMGA_TABLOSU[0]));
    b.q("DELETE FROM meta WHERE anahtar='cari_toplam_kimlik'");
}

// The kept totals beside the ledger summed anew, row by row.
void toplamlar_dogru(veri::Veri& v) {
    const auto satirlar = [&](const char* sql) {
        QStringList l;
        for (const Kayit& r : v.q(QString::fromUtf8(sql))) {
            QStringList s;
            for (int i = 0; i < r.size(); ++i) s << r.at(i).toString();
            l << s.join(u'|');
        }
        return l.join(u'\n');
    };
    const QString kept = satirlar(
        "SELECT cari_id, para, borc, alacak, eksi_borc, eksi_alacak, doviz, n, son_tarih FROM "
        "cari_toplam ORDER BY cari_id, para");
    EXPECT_EQ(kept.count(u'\n'), 13);
    EXPECT_EQ(kept, satirlar("SELECT cari_id, COALESCE(para,''), SUM(COALESCE(borc,0)), "
                             "SUM(COALESCE(alacak,0)), SUM(MIN(COALESCE(borc,0),0)), "
                             "SUM(MIN(COALESCE(alacak,0),0)), SUM(CASE WHEN para IS NULL THEN 0 "
                             "WHEN alacak>0 THEN -COALESCE(doviz_tutar,0) ELSE "
                             "COALESCE(doviz_tutar,0) END), COUNT(*), MAX(tarih) FROM hareket "
                             "GROUP BY 1, 2 ORDER BY 1, 2"));
    EXPECT_EQ(satirlar("SELECT cari_id, ay, gun, tutar, n FROM cari_vade ORDER BY 1, 2, 3"),
              satirlar("SELECT cari_id, ay, gun, SUM(borc), COUNT(*) FROM (SELECT cari_id, 0 AS "
                       "ay, substr(COALESCE(vade, tarih, ''), 1, 10) AS gun, borc FROM hareket "
                       "WHERE borc>0 UNION ALL SELECT cari_id, 1, substr(COALESCE(vade, tarih, "
                       "''), 1, 7), borc FROM hareket WHERE borc>0) GROUP BY 1, 2, 3 ORDER BY 1, "
                       "2, 3"));
    EXPECT_EQ(v.deger("SELECT n FROM hareket_sayisi").toLongLong(),
              v.deger("SELECT COUNT(*) FROM hareket").toLongLong());
    EXPECT_FALSE(cari::toplamlar_kurulacak(v));
}

class AcilisHazirlik : public GirisOrtam {
  protected:
    void SetUp() override {
        GirisOrtam::SetUp();
        yol = QDir(varsayilan).filePath("Demir 2025.kovd");
    }
    // Logs in through the start screen; the file logged into.
    baslangic::VeriP giris() {
        Giris g({yol}, yol);
        g.show();
        g.ad->setText("ali");
        g.sifre->setText("parola1");
        g.giris_b->click();
        return g.v;
    }
    QString yol;
};

}  // namespace

TEST_F(AcilisHazirlik, TheFirstLoginBuildsTheTotalsUnderACountedBarWhileTheScreenAnswers) {
    eski_dosya(yol);
    baslangic::VeriP v;
    {
        // An index tells its rows a hundred at a time: each report held until shown.
        yardim::BeklemeIzi iz(2, QRegularExpression("yaşlandırma dizini hazırlanıyor"));
        v = giris();
        EXPECT_LT(iz.en_bosluk, 250);
        const QString sayi = QStringLiteral(R"(: ([\d.]+) / 3\.000 satır$)");
        for (const char* adim : {"Cari toplamları hesaplanıyor", "Borç yaşlandırma dizini hazırlanıyor",
                                 "Alacak yaşlandırma dizini hazırlanıyor", "Vade özeti hazırlanıyor"})
            EXPECT_TRUE(iz.ilerledi(BASLIK, QRegularExpression(u'^' + QString::fromUtf8(adim) + sayi)))
                << adim << "\n" << iz.ozet().toStdString();
    }
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(k.kutular.isEmpty());
    toplamlar_dogru(*v);
    // Written to afterwards, the triggers built with them keep them current.
    v->yaz("DELETE FROM hareket WHERE id IN (SELECT id FROM hareket ORDER BY id DESC LIMIT 5)");
    v->yaz("UPDATE hareket SET borc=borc+1 WHERE id=7");
    toplamlar_dogru(*v);
    v->kapat();

    // Opened again, nothing is built: no waiting window comes up.
    {
        yardim::BeklemeIzi iz;
        v = giris();
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(std::any_of(iz.durumlar.begin(), iz.durumlar.end(),
                                 [](const auto& d) { return d.baslik == BASLIK; }))
            << iz.ozet().toStdString();
    }
    toplamlar_dogru(*v);
    v->kapat();
}

// Totals altered by hand (a row of theirs gone, their count row gone) are told apart from
// the ledger by their own rows and built again at the next opening.
TEST_F(AcilisHazirlik, TotalsThatNoLongerAddUpAreBuiltAgainAtOpening) {
    eski_dosya(yol);
    {
        QWidget ust;
        auto v = baslangic::guvenli_ac(yol, &ust);
        ASSERT_NE(v, nullptr);
        v->kapat();
    }
    for (const char* bozma : {"DELETE FROM cari_toplam WHERE cari_id=(SELECT MIN(cari_id) FROM cari_toplam)",
                              "DELETE FROM hareket_sayisi", "UPDATE hareket_sayisi SET n=n+1"}) {
        SCOPED_TRACE(bozma);
        {
            veri::Baglanti b(yol);
            b.q(bozma);
        }
        QWidget ust;
        auto v = baslangic::guvenli_ac(yol, &ust);
        ASSERT_NE(v, nullptr);
        toplamlar_dogru(*v);
        v->kapat();
    }
}

// A kill at points spread over the build (every write of the engine counted): what the
// disk holds opens as the login opens it, and its totals equal the ledger: built again
// when the kill came before the build's commit.
TEST_F(AcilisHazirlik, AKillWhileTheTotalsAreBuiltLeavesAFileThatOpensAndBuildsThemAgain) {
    kesinti::kur();
    const QString taslak = tmp.yol("taslak.kovd");
    eski_dosya(taslak);
    const QString w = QFileInfo(tmp.yol()).canonicalFilePath() + "/is";
    QDir().mkpath(w);
    const QString ad = QStringLiteral("Demir 2025.kovd");
    // The build watched on a fresh copy of the old file: the disk at every `adim`-th point.
    const auto tara = [&](int adim, int* n) {
        for (const char* ek : {"", "-wal", "-shm"}) QFile::remove(w + u'/' + ad + ek);
        EXPECT_TRUE(QFile::copy(taslak, w + u'/' + ad));
        auto v = std::make_shared<veri::Veri>(w + u'/' + ad, veri::Veri::Acilis::VarOlan);
        std::vector<kesinti::Goruntu> kesimler;
        int sira = 0;
        kesinti::basla(
            w,
            [&](kesinti::An) {
                if (sira++ % adim == adim / 2) kesimler.push_back(kesinti::canli());
            },
            true);
        cari::toplamlari_hazirla(*v);
        kesinti::bitir();
        v->kapat();
        if (n) *n = sira;
        return kesimler;
    };
    // The schema's objects with their texts: the old file's and the built one's.
    const auto sema = [](const QString& y) {
        veri::Baglanti b(y);
        QStringList l;
        for (const Kayit& r : b.q("SELECT name, sql FROM sqlite_master ORDER BY name"))
            l << r.at(0).toString() + u' ' + r.at(1).toString();
        return l;
    };
    const QStringList eski_sema = sema(taslak);
    // Counted first, then about 20 points spread over the build.
    int n = 0;
    tara(1 << 20, &n);
    ASSERT_GT(n, 20);
    const QStringList kurulu_sema = sema(w + u'/' + ad);
    ASSERT_NE(eski_sema, kurulu_sema);
    const auto kesimler = tara(std::max(1, n / 20), nullptr);
    int eski = 0, kurulu = 0;
    for (const kesinti::Goruntu& g : kesimler) {
        QTemporaryDir t;
        const QString kok = t.path() + "/k";
        g.yaz(kok);
        // As it was or built whole, nothing between.
        const QStringList s = sema(kok + u'/' + ad);
        if (s == eski_sema)
            ++eski;
        else if (s == kurulu_sema)
            ++kurulu;
        else
            ADD_FAILURE() << "half built: " << s.join('\n').toStdString();
        QWidget ust;
        auto v = baslangic::guvenli_ac(kok + u'/' + ad, &ust);
        ASSERT_NE(v, nullptr);
        toplamlar_dogru(*v);
        v->kapat();
    }
    std::fprintf(stderr, "%d points, %d kills before the commit, %d after\n", n, eski, kurulu);
    EXPECT_TRUE(k.kutular.isEmpty());
    EXPECT_GT(eski, 3);
    EXPECT_GE(kurulu, 1);
}
