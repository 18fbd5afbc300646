// Power cuts at every point of an invoice, a payment, a backup with its workbook, a restore
// and a carry-over: whatever the disk holds afterwards opens as the program opens it at
// start, checks whole, keeps every record and backup it was told were saved, and its
// balances equal its ledger. The disk is the fault-injecting VFS's (yardim/kesinti_vfs).
//
// KESINTI_TUR=n (with KESINTI_TOHUM) runs the longer random run of KesintiUzun: n rounds of
// every operation, each cut torn at random (tests/kesinti_uzun.sh).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <random>
#include <set>

#include "arayuz/ana/ana.h"
#include "cekirdek/belgeler.h"
#include "cekirdek/cari.h"
#include "cekirdek/disk.h"
#include "cekirdek/donem.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"
#include "yardim/kesinti_vfs.h"
#include "yardim/yardim.h"

using veri::Veri;
using VeriP = std::shared_ptr<Veri>;

namespace {

const QString AD = QStringLiteral("Firma 2024.kovd");

void kopyala(const QString& kaynak, const QString& hedef) {
    QDir().mkpath(hedef);
    for (const QFileInfo& fi : QDir(kaynak).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fi.isDir())
            kopyala(fi.filePath(), hedef + u'/' + fi.fileName());
        else
            QFile::copy(fi.filePath(), hedef + u'/' + fi.fileName());
    }
}

Kayit fatura_satiri() {
    return Kayit{{"ad", "Boya"}, {"miktar", "2"}, {"fiyat", "150"}, {"kdv_oran", 20}, {"birim", "Adet"}};
}

// The small company every sweep starts from: two accounts, an invoice, a collection and
// two backups (a dated one and the last-state one) of an earlier state.
struct Taslak {
    yardim::GeciciKlasor tmp;
    QString klasor = tmp.yol("taslak");
    QString eski_yedek;  // the backup the restore puts back
    Taslak() {
        QDir().mkpath(klasor);
        Veri v(klasor + u'/' + AD);
        v.yaz("UPDATE meta SET deger='2024' WHERE anahtar='calisma_yili'");
        v.ayar_yaz("yedek_excel", "1");
        const qint64 a = cari::ekle(v, {{"unvan", "Acar Ticaret"}});
        cari::ekle(v, {{"unvan", "Bulut Ltd"}});
        fatura::kaydet(v, Kayit{{"yon", "satis"}, {"cari_id", a}, {"tarih", "2024-03-01"}}, {fatura_satiri()});
        eski_yedek = yedek::al(v, {}, false, false).first();
        odeme::kaydet(v, {{"yon", "tahsilat"}, {"cari_id", a}, {"tarih", "2024-03-05"}, {"tutar", "100"}});
        yedek::al(v, {}, true, false);
        v.kapat();
    }
};

// What one operation left in its result for the check.
struct Sonuc {
    qint64 id = 0;
    QStringList yollar;
};

struct Islem {
    const char* ad;
    std::function<void(Veri&)> hazirla;  // before the watch starts
    std::function<Sonuc(VeriP&)> calistir;
    // Checks the file as opened, given whether the operation had returned before the cut.
    std::function<void(Veri&, const QString& klasor, bool dondu, const Sonuc&)> denetle;
    // The start-up repair: until it returns, the damaged file may still be at its name
    // (then the repair is offered again); once the restored file is, the damaged one is
    // kept whole beside it.
    bool onarim = false;
};

const QByteArray BOZUK_ICERIK = QByteArray("bu bir veri dosyası değil ").repeated(200);

const QString YENI_FIRMA = QStringLiteral("Çınar Yapı 2024.kovd");

// Whether a file of the folder holds the damaged content.
bool bozuk_saklanmis(const QString& klasor) {
    for (const QFileInfo& fi : QDir(klasor).entryInfoList(QDir::Files)) {
        QFile f(fi.filePath());
        if (f.open(QIODevice::ReadOnly) && f.readAll() == BOZUK_ICERIK) return true;
    }
    return false;
}

QStringList unvanlar(Veri& v) {
    QStringList l;
    for (const Kayit& r : v.q("SELECT unvan FROM cari ORDER BY id")) l << r.metin("unvan");
    return l;
}

QString karsiligi(const QString& yol, const QString& is, const QString& kesim) {
    return kesim + yol.mid(is.size());
}

const QList<Islem>& islemler() {
    static const QList<Islem> l = {
        {"fatura",
         {},
         [](VeriP& v) {
             const qint64 c = v->deger("SELECT id FROM cari WHERE unvan='Bulut Ltd'").toLongLong();
             return Sonuc{fatura::kaydet(*v, Kayit{{"yon", "satis"}, {"cari_id", c}, {"tarih", "2024-04-02"}},
                                         {fatura_satiri(), fatura_satiri()}),
                          {}};
         },
         [](Veri& v, const QString&, bool dondu, const Sonuc& s) {
             const qint64 n = v.deger("SELECT COUNT(*) FROM fatura").toLongLong();
             EXPECT_TRUE(n == 1 || n == 2) << n;
             if (dondu) {
                 EXPECT_EQ(n, 2);
                 EXPECT_EQ(v.deger("SELECT durum FROM fatura WHERE id=?", {s.id}).toString(), "kesildi");
             }
         }},
        {"tahsilat",
         {},
         [](VeriP& v) {
             const qint64 c = v->deger("SELECT id FROM cari WHERE unvan='Bulut Ltd'").toLongLong();
             return Sonuc{odeme::kaydet(*v, {{"yon", "tahsilat"}, {"cari_id", c}, {"tarih", "2024-04-03"}, {"tutar", "75"}}),
                          {}};
         },
         [](Veri& v, const QString&, bool dondu, const Sonuc& s) {
             const qint64 n = v.deger("SELECT COUNT(*) FROM odeme").toLongLong();
             EXPECT_TRUE(n == 1 || n == 2) << n;
             if (dondu) {
                 EXPECT_TRUE(v.q1("SELECT 1 FROM odeme WHERE id=?", {s.id}).has_value());
             }
         }},
        {"yedek",
         [](Veri& v) { cari::ekle(v, {{"unvan", "Yedek öncesi"}}); },
         [](VeriP& v) {
             Sonuc s;
             s.yollar = yedek::al_ve_son(*v, {}, true);
             EXPECT_TRUE(yedek::excel_hata().isEmpty()) << yedek::excel_hata().toStdString();
             s.yollar << QDir(yedek::klasor(*v)).filePath(yedek::taban(*v) + "_SON.kovd");
             return s;
         },
         [](Veri&, const QString& klasor, bool dondu, const Sonuc& s) {
             if (!dondu) return;
             for (const QString& y : s.yollar) {
                 SCOPED_TRACE(y.toStdString());
                 const QString p = klasor + u'/' + QStringLiteral("Yedekler/") + QFileInfo(y).fileName();
                 ASSERT_TRUE(yedek::dogrula(p));
                 {
                     veri::Baglanti b(p, veri::Baglanti::Kip::SaltOkuSabit);
                     EXPECT_TRUE(b.q1("SELECT 1 FROM cari WHERE unvan='Yedek öncesi'").has_value());
                 }
                 QFile x(p.chopped(5) + ".xlsx");
                 ASSERT_TRUE(x.open(QIODevice::ReadOnly));
                 EXPECT_EQ(x.read(2), QByteArray("PK"));
             }
         }},
        {"geri yükleme",
         [](Veri& v) { cari::ekle(v, {{"unvan", "Sonradan"}}); },
         [](VeriP& v) {
             QString eski;
             for (const QString& y : yedek::liste(*v))
                 if (!y.endsWith("_SON.kovd")) eski = y;
             yedek::geri_yukle(v, eski);
             return Sonuc{};
         },
         [](Veri& v, const QString&, bool dondu, const Sonuc&) {
             const QStringList once = {"Acar Ticaret", "Bulut Ltd", "Sonradan"};
             const QStringList sonra = {"Acar Ticaret", "Bulut Ltd"};
             const QStringList u = unvanlar(v);
             if (dondu)
                 EXPECT_EQ(u, sonra);
             else
                 EXPECT_TRUE(u == once || u == sonra) << u.join(", ").toStdString();
             // Either state whole: the backup had no collection yet, the file one.
             EXPECT_EQ(v.deger("SELECT COUNT(*) FROM odeme").toLongLong(), u == sonra ? 0 : 1);
         }},
        {"devir",
         {},
         [](VeriP& v) {
             const auto [yol, ozet] = donem::devret(*v);
             Q_UNUSED(ozet);
             return Sonuc{0, {yol}};
         },
         [](Veri&, const QString& klasor, bool dondu, const Sonuc& s) {
             const QString yeni = klasor + u'/' + QFileInfo(s.yollar.value(0, "Firma 2025.kovd")).fileName();
             if (!dondu && !QFileInfo::exists(yeni)) return;
             ASSERT_TRUE(QFileInfo::exists(yeni)) << "the new year's file is gone";
             try {
                 Veri n(yeni);
                 EXPECT_EQ(n.deger("PRAGMA integrity_check").toString(), "ok");
                 EXPECT_EQ(n.deger("SELECT deger FROM meta WHERE anahtar='calisma_yili'").toString(), "2025");
                 EXPECT_EQ(unvanlar(n), (QStringList{"Acar Ticaret", "Bulut Ltd"}));
                 n.kapat();
             } catch (const std::exception& e) {
                 ADD_FAILURE() << "the new year's file does not open: " << e.what();
             }
         }},
        // A backup copied into place by hand (or by an older restore): its first opening
        // switches it from the rollback journal to the log.
        {"ilk açılış",
         [](Veri& v) {
             const QString yol = v.yol;
             v.kapat();
             QFile::remove(yol);
             ASSERT_TRUE(QFile::copy(QFileInfo(yol).absolutePath() + "/Yedekler/Firma 2024_SON.kovd", yol));
         },
         [](VeriP& v) {
             const QString yol = v->yol;
             v = std::make_shared<Veri>(yol);
             cari::toplamlari_hazirla(*v);
             return Sonuc{};
         },
         [](Veri& v, const QString&, bool, const Sonuc&) {
             EXPECT_EQ(unvanlar(v), (QStringList{"Acar Ticaret", "Bulut Ltd"}));
             EXPECT_EQ(v.deger("SELECT COUNT(*) FROM odeme").toLongLong(), 1);
         }},
        {"onarım",
         [](Veri& v) {
             const QString yol = v.yol;
             v.kapat();
             QFile f(yol);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(BOZUK_ICERIK);
         },
         [](VeriP& v) {
             const QString yol = v->yol;
             v.reset();
             const QString son = QFileInfo(yol).absolutePath() + "/Yedekler/Firma 2024_SON.kovd";
             EXPECT_TRUE(yedek::dogrula(son));
             v = yedek::dosyadan_geri_yukle(yol, son);
             return Sonuc{};
         },
         [](Veri& v, const QString& klasor, bool, const Sonuc&) {
             EXPECT_EQ(unvanlar(v), (QStringList{"Acar Ticaret", "Bulut Ltd"}));
             EXPECT_EQ(v.deger("SELECT COUNT(*) FROM odeme").toLongLong(), 1);
             EXPECT_TRUE(bozuk_saklanmis(klasor)) << "the damaged file is not kept";
         },
         true},
        // "Yeni firma": the new company is absent or whole, and listed when it is there.
        {"yeni firma",
         {},
         [](VeriP& v) {
             const QString yol = QFileInfo(v->yol).absolutePath() + u'/' + YENI_FIRMA;
             auto n = donem::yeni_firma(yol, {{"unvan", "Çınar Yapı"}, {"vergi_no", "1234567890"}});
             n->kapat();
             return Sonuc{0, {yol}};
         },
         [](Veri&, const QString& klasor, bool dondu, const Sonuc&) {
             const QString yol = klasor + u'/' + YENI_FIRMA;
             if (!dondu && !QFileInfo::exists(yol)) return;
             ASSERT_TRUE(QFileInfo::exists(yol)) << "the new company's file is gone";
             try {
                 Veri n(yol, Veri::Acilis::VarOlan);
                 EXPECT_EQ(n.deger("PRAGMA integrity_check").toString(), "ok");
                 EXPECT_EQ(n.firma().metin("unvan"), "Çınar Yapı");
                 EXPECT_EQ(n.firma().metin("vergi_no"), "1234567890");
                 n.kapat();
             } catch (const std::exception& e) {
                 ADD_FAILURE() << "the new company's file does not open: " << e.what();
             }
             QStringList unvan;
             for (const donem::Firma& f : donem::firmalar(donem::aday_dosyalar({klasor}))) unvan << f.unvan;
             EXPECT_TRUE(unvan.contains("Çınar Yapı")) << unvan.join(", ").toStdString();
         }},
    };
    return l;
}

struct Kesim {
    kesinti::Goruntu g;
    bool dondu;
    int sira;
};

struct Sayim {
    int kesim = 0, reddedilen = 0;
};

// Opens what the disk held as the program does at start and checks it all.
void denetle(const Islem& is, const Kesim& k, const QString& is_klasoru, const QStringList& eski_yedekler,
             const Sonuc& sonuc, Sayim& sayim) {
    QTemporaryDir t;
    const QString kok = t.path() + "/k";
    k.g.yaz(kok);
    SCOPED_TRACE(QStringLiteral("%1, kesim %2%3").arg(is.ad).arg(k.sira).arg(k.dondu ? " (döndükten sonra)" : "").toStdString());
    ++sayim.kesim;
    // No temporary of a repair or a new company outlives the start.
    const auto gecicisiz = [&] {
        for (const QFileInfo& fi : QDir(kok).entryInfoList(QDir::Files))
            EXPECT_FALSE(fi.fileName().contains(".yaziliyor")) << fi.fileName().toStdString();
    };
    // At the cut itself the company's name holds a file (the damaged one or the restored).
    EXPECT_TRUE(QFileInfo::exists(kok + u'/' + AD)) << "no file under the company's name";
    // The start screen deals with what the cut left in the folder, then opens the file
    // that is there: it never makes one.
    donem::yarim_kalanlari_temizle({kok});
    if (!QFileInfo::exists(kok + u'/' + AD)) {
        ADD_FAILURE() << "the data file is gone";
        return;
    }
    std::unique_ptr<Veri> v;
    try {
        v = std::make_unique<Veri>(kok + u'/' + AD, Veri::Acilis::VarOlan);
    } catch (const std::exception& e) {
        if (is.onarim && !k.dondu) {
            // The repair had not finished: the damaged file is still at its name, and the
            // repair offered again puts the backup in place.
            QFile f(kok + u'/' + AD);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), BOZUK_ICERIK) << "the name holds neither file";
            f.close();
            try {
                auto r = yedek::dosyadan_geri_yukle(kok + u'/' + AD, kok + "/Yedekler/Firma 2024_SON.kovd");
                is.denetle(*r, kok, true, sonuc);
                r->kapat();
            } catch (const std::exception& h) {
                ADD_FAILURE() << "the repair offered again failed: " << h.what();
            }
            return gecicisiz();
        }
        ++sayim.reddedilen;
        ADD_FAILURE() << "refused at start: " << e.what();
        return;
    }
    EXPECT_EQ(v->deger("PRAGMA integrity_check").toString(), "ok");
    donem::kalan_gecicileri_sil(*v);
    cari::toplamlari_hazirla(*v);
    EXPECT_TRUE(v->q("PRAGMA foreign_key_check").isEmpty());
    // Balances equal the ledger; every issued invoice and every payment has its rows.
    for (const Kayit& r : cari::liste(*v, {}, {}, {}, {}, true))
        EXPECT_EQ(r.tam("bakiye"),
                  v->deger("SELECT COALESCE(SUM(borc)-SUM(alacak),0) FROM hareket WHERE cari_id=?", {r.tam("id")})
                      .toLongLong())
            << r.metin("unvan").toStdString();
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM fatura f WHERE durum='kesildi' AND NOT EXISTS (SELECT 1 "
                       "FROM hareket h WHERE h.fatura_id=f.id)")
                  .toLongLong(),
              0);
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM odeme o WHERE NOT EXISTS (SELECT 1 FROM hareket h WHERE "
                       "h.odeme_id=o.id)")
                  .toLongLong(),
              0);
    // Records saved before the operation are all there (a restore puts back fewer).
    if (QLatin1String(is.ad) != QLatin1String("geri yükleme")) {
        EXPECT_GE(v->deger("SELECT COUNT(*) FROM fatura").toLongLong(), 1);
        EXPECT_GE(v->deger("SELECT COUNT(*) FROM odeme").toLongLong(), 1);
    }
    // Every backup under a backup's name is whole, and none written before is gone.
    for (const QFileInfo& fi : QDir(kok + "/Yedekler").entryInfoList(QDir::Files))
        if (yedek::yedek_adi_mi(fi.fileName(), "Firma 2024", true)) {
            EXPECT_TRUE(yedek::dogrula(fi.filePath())) << fi.fileName().toStdString();
        }
    for (const QString& y : eski_yedekler)
        EXPECT_TRUE(yedek::dogrula(karsiligi(y, is_klasoru, kok))) << y.toStdString();
    is.denetle(*v, kok, k.dondu, sonuc);
    v->kapat();
    gecicisiz();
}

// How the cuts are made: a power cut (unsynced writes dropped, torn before each sync when
// `yirtik`) or a kill (all written so far kept), at every `adim`-th point from `kaydir`.
struct Ayar {
    bool oldurme = false;
    bool yirtik = true;
    int adim = 1, kaydir = 0;
    std::uint64_t tohum = 52;
};

// Runs one operation under the VFS and checks every distinct state the disk went through;
// `noktalar` receives how many cut points there were.
Sayim tara(const Islem& is, const QString& taslak, const Ayar& ayar, int* noktalar = nullptr) {
    yardim::GeciciKlasor tmp;
    const QString w = QFileInfo(tmp.yol()).canonicalFilePath() + "/is";
    kopyala(taslak, w);
    QStringList eski_yedekler;
    for (const QFileInfo& fi : QDir(w + "/Yedekler").entryInfoList({"*.kovd"}, QDir::Files))
        eski_yedekler << fi.filePath();
    auto v = std::make_shared<Veri>(w + u'/' + AD);
    if (is.hazirla) is.hazirla(*v);
    std::vector<Kesim> kesimler;
    std::set<QByteArray> gorulen;
    std::mt19937_64 rastgele(ayar.tohum);
    bool dondu = false;
    int sira = 0;
    const auto al = [&](bool yirt) {
        const int n = sira++;
        if (!dondu && n % ayar.adim != ayar.kaydir) return;
        kesinti::Goruntu g = ayar.oldurme ? kesinti::canli() : kesinti::goruntu(yirt, &rastgele);
        const QByteArray anahtar = g.ozet() + (dondu ? "+" : "-");
        if (gorulen.insert(anahtar).second) kesimler.push_back({std::move(g), dondu, n});
    };
    kesinti::basla(
        w,
        [&](kesinti::An an) {
            if (an != kesinti::An::SyncOncesi)
                al(false);
            else if (ayar.yirtik && !ayar.oldurme)
                al(true);
        },
        ayar.oldurme);
    Sonuc sonuc;
    try {
        sonuc = is.calistir(v);
    } catch (const std::exception& e) {
        kesinti::bitir();
        ADD_FAILURE() << is.ad << " failed: " << e.what();
        return {};
    }
    dondu = true;
    if (noktalar) *noktalar = sira;
    al(false);  // a cut just after success was shown
    kesinti::bitir();
    if (v) v->kapat();
    v.reset();
    Sayim sayim;
    for (const Kesim& k : kesimler) denetle(is, k, w, eski_yedekler, sonuc, sayim);
    return sayim;
}

class Kesinti : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { kesinti::kur(); }
};

}  // namespace

// Every cut point of each operation, with unsynced writes dropped and (before each sync)
// torn sector by sector.
TEST_F(Kesinti, EveryCutPointOfEachOperationLeavesAWholeFileWithEverythingReportedSaved) {
    Taslak taslak;
    for (const Islem& is : islemler()) {
        const Sayim s = tara(is, taslak.klasor, {});
        EXPECT_EQ(s.reddedilen, 0) << is.ad;
        EXPECT_GT(s.kesim, 3) << is.ad;
        std::fprintf(stderr, "%s: %d distinct cuts checked\n", is.ad, s.kesim);
    }
}

// A process killed at points of each operation (every write of the engine, every sync,
// deletion and rename): what the operating system kept opens, whole.
TEST_F(Kesinti, AKillAtAnyPointOfEachOperationLeavesAFileThatOpens) {
    Taslak taslak;
    for (const Islem& is : islemler()) {
        int n = 0;
        // Counted first, then about 25 points spread over the operation.
        tara(is, taslak.klasor, {.oldurme = true, .adim = 1 << 20, .kaydir = 1 << 21}, &n);
        const int adim = std::max(1, n / 25);
        const Sayim s = tara(is, taslak.klasor, {.oldurme = true, .adim = adim, .kaydir = adim / 2});
        EXPECT_EQ(s.reddedilen, 0) << is.ad;
        std::fprintf(stderr, "%s: %d points, %d distinct kills checked\n", is.ad, n, s.kesim);
    }
}

// Every rename of a file the program writes is followed by a sync of its folder before the
// call returns; the renames and syncs of each operation are listed.
TEST_F(Kesinti, EveryRenameIsFollowedByItsFolderSyncBeforeTheCallReturns) {
    Taslak taslak;
    for (const Islem& is : islemler()) {
        SCOPED_TRACE(is.ad);
        yardim::GeciciKlasor tmp;
        const QString w = QFileInfo(tmp.yol()).canonicalFilePath() + "/is";
        kopyala(taslak.klasor, w);
        auto v = std::make_shared<Veri>(w + u'/' + AD);
        if (is.hazirla) is.hazirla(*v);
        std::map<QString, int> bekleyen;  // folder -> renames not yet followed by its sync
        QStringList liste;
        const auto eski = disk::_gozcu();
        disk::_gozcu() = [&](const disk::Olay& o) {
            if (eski) eski(o);
            if (o.tur == disk::Olay::Tasima) {
                ++bekleyen[QFileInfo(o.hedef).absolutePath()];
                ++bekleyen[QFileInfo(o.kaynak).absolutePath()];
                liste << "taşıma " + QFileInfo(o.kaynak).fileName() + " -> " + QFileInfo(o.hedef).fileName();
            } else {
                bekleyen[o.hedef] = 0;
                liste << "klasör " + QDir(w).relativeFilePath(o.hedef);
            }
        };
        is.calistir(v);
        disk::_gozcu() = eski;
        for (const auto& [k, n] : bekleyen) EXPECT_EQ(n, 0) << k.toStdString();
        // Saves and openings rename nothing; the rest of the operations write files.
        if (!QStringList{"fatura", "tahsilat", "ilk açılış"}.contains(QString::fromUtf8(is.ad))) {
            EXPECT_GT(liste.size(), 0);
        }
        std::fprintf(stderr, "%s:\n  %s\n", is.ad, qPrintable(liste.join("\n  ")));
        if (v) v->kapat();
    }
}

// A new company's data file, the settings file and a PDF: each ends with its folder synced.
TEST_F(Kesinti, NewFilesOfTheUserAreFollowedByTheirFolderSync) {
    int argc = 1;
    char ad[] = "kesinti_test";
    char* argv[] = {ad, nullptr};
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance()) app = std::make_unique<QGuiApplication>(argc, argv);
    yardim::GeciciKlasor tmp;
    qputenv("TARVELO_CARI_AYAR", tmp.yol("ayar").toUtf8());
    QDir().mkpath(tmp.yol("ayar"));
    QStringList esitlenen;
    const auto eski = disk::_gozcu();
    disk::_gozcu() = [&](const disk::Olay& o) {
        if (o.tur == disk::Olay::Esitleme) esitlenen << QFileInfo(o.hedef).fileName();
    };
    const QString yeni = tmp.yol("Yeni Firma") + "/Yeni Firma 2024.kovd";
    {
        Veri v(yeni);
        EXPECT_EQ(esitlenen, QStringList{"Yeni Firma"});
        esitlenen.clear();
        ana::kullanici_ayar_kaydet(Kayit{{"son_dosyalar", QVariantList{yeni}}});
        EXPECT_EQ(esitlenen, QStringList{"ayar"});
        esitlenen.clear();
        const qint64 c = cari::ekle(v, {{"unvan", "Acar"}});
        const qint64 f =
            fatura::kaydet(v, Kayit{{"yon", "satis"}, {"cari_id", c}, {"tarih", "2024-03-01"}}, {fatura_satiri()});
        QDir().mkpath(tmp.yol("pdf"));
        belgeler::fatura_pdf(v, f, tmp.yol("pdf") + "/fatura.pdf");
        EXPECT_EQ(esitlenen, QStringList{"pdf"});
        v.kapat();
    }
    disk::_gozcu() = eski;
    qunsetenv("TARVELO_CARI_AYAR");
}

// The longer random run: KESINTI_TUR rounds of every operation, each cut torn differently.
TEST_F(Kesinti, KesintiUzun) {
    const int tur = qEnvironmentVariableIntValue("KESINTI_TUR");
    if (tur <= 0) GTEST_SKIP() << "KESINTI_TUR not set (tests/kesinti_uzun.sh)";
    std::uint64_t tohum = qEnvironmentVariableIsSet("KESINTI_TOHUM")
                              ? qEnvironmentVariable("KESINTI_TOHUM").toULongLong()
                              : std::random_device{}();
    std::fprintf(stderr, "KESINTI_TOHUM=%llu\n", static_cast<unsigned long long>(tohum));
    Taslak taslak;
    Sayim toplam;
    for (int i = 0; i < tur && !HasFailure(); ++i)
        for (const Islem& is : islemler()) {
            Ayar a;
            a.tohum = tohum + std::uint64_t(i) * 7919;
            Sayim s = tara(is, taslak.klasor, a);
            toplam.kesim += s.kesim;
            toplam.reddedilen += s.reddedilen;
            // And kills at a few points of it picked at random.
            int n = 0;
            tara(is, taslak.klasor, {.oldurme = true, .adim = 1 << 20, .kaydir = 1 << 21}, &n);
            std::mt19937_64 r(a.tohum);
            for (int j = 0; j < 3 && n > 0; ++j) {
                s = tara(is, taslak.klasor, {.oldurme = true, .adim = n + 1, .kaydir = int(r() % unsigned(n))});
                toplam.kesim += s.kesim;
                toplam.reddedilen += s.reddedilen;
            }
        }
    std::fprintf(stderr, "%d cuts checked, %d refused\n", toplam.kesim, toplam.reddedilen);
    EXPECT_EQ(toplam.reddedilen, 0);
}
