// Backups of a year large enough to take a while, through the real main window
// offscreen: the window's event loop keeps answering and its connection stays free,
// the progress is shown, a second request waits for the running one, closing waits for
// it with its window, and the whole-file check finds what opening left to it.
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>

#include "arayuz/ana/ana_ortak.h"
#include "arayuz/baslangic/baslangic.h"
#include "arayuz/ortak/bekleme.h"
#include "cekirdek/cari.h"
#include "cekirdek/yedek.h"
#include "yardim/bekleme_izi.h"

using namespace ana_test;

namespace {

constexpr int SATIR = 40000;  // ledger rows: more than opening checks, seconds of workbook

QStringList yedekler(const QString& klasor) {
    return QDir(klasor).entryList({QStringLiteral("*.kovd")}, QDir::Files, QDir::Name);
}

ortak::BeklemePenceresi* bekleme_penceresi() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<ortak::BeklemePenceresi*>(w); b && b->isVisible()) return b;
    return nullptr;
}

// Watches the window from its own event loop every 5 ms: the longest gap between two
// ticks, whether the window's connection was ever held by another thread, and what the
// progress window and the status bar showed.
class Gozcu {
  public:
    Gozcu(AnaPencere& w, veri::Veri& v) : w_(w), v_(v) {
        t_.setInterval(5);
        QObject::connect(&t_, &QTimer::timeout, [this] { tik(); });
        olcer_.tik(false);
        t_.start();
    }
    qint64 en_bosluk = 0;
    int tikler = 0;
    int tutuldu = 0;  // ticks at which the window's connection was held elsewhere
    QStringList pencere_yazilari, pencere_basliklari, cubuk_yazilari;
    int en_cubuk = 0;

  private:
    void tik() {
        ++tikler;
        olcer_.tik();
        en_bosluk = olcer_.en_bosluk;
        if (v_.kilit.try_lock())
            v_.kilit.unlock();
        else
            ++tutuldu;
        if (auto* b = bekleme_penceresi()) {
            if (!pencere_basliklari.contains(b->windowTitle()))
                pencere_basliklari << b->windowTitle();
            if (!pencere_yazilari.contains(b->yazi->text())) pencere_yazilari << b->yazi->text();
            if (b->cubuk->maximum() > 0) en_cubuk = std::max(en_cubuk, b->cubuk->value());
        }
        if (!w_.durum_ilerleme->isHidden() && !cubuk_yazilari.contains(w_.durum_ilerleme->format()))
            cubuk_yazilari << w_.durum_ilerleme->format();
    }
    AnaPencere& w_;
    veri::Veri& v_;
    QTimer t_;
    yardim::BoslukOlcer olcer_;
};

bool satir_sayisi_goruldu(const QStringList& yazilar) {
    static const QRegularExpression r(
        QStringLiteral("^Excel kopyası yazılıyor: [0-9.]+ / 40\\.0\\d\\d satır$"));
    for (const QString& y : yazilar)
        if (r.match(y).hasMatch()) return true;
    return false;
}

QDateTime degisme(const QString& p) { return QFileInfo(p).lastModified(); }

class UzunYedek : public AnaTest {
  protected:
    void SetUp() override {
        AnaTest::SetUp();
        const qint64 cid = cari::ekle(*v, Kayit{{"unvan", "Acar Ltd"}});
        v->yaz(QStringLiteral(
                   "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM s WHERE i < ?) "
                   "INSERT INTO hareket (cari_id, tarih, tur, borc, aciklama) "
                   "SELECT ?, '2025-03-01', 'duzeltme', i, printf('Satır %d', i) FROM s"),
               {SATIR, cid});
        v->ayar_yaz("yedek_excel", "1");
        klasor = QFileInfo(yol).absolutePath() + "/Yedekler";
        pencere();
        w->_yedek_zaman->stop();  // the test starts the automatic backups itself
        w->show();
    }
    QString klasor;
};

}  // namespace

TEST_F(UzunYedek, ManualBackupRunsOffTheWindowAndShowsTheRowsWritten) {
    Gozcu g(*w, *v);
    QElapsedTimer sure;
    sure.start();
    w->yedekle();
    const qint64 gecen = sure.elapsed();
    ASSERT_TRUE(kanca.kutular.isEmpty()) << kanca.kutular.value(0).metin.toStdString();
    // A backup that holds the window for its whole run lets no tick in and leaves one gap
    // as long as itself.
    EXPECT_GT(g.tikler, 10);
    EXPECT_LT(g.en_bosluk, 250) << "of " << gecen << " ms";
    EXPECT_EQ(g.tutuldu, 0);
    EXPECT_EQ(g.pencere_basliklari, QStringList{QStringLiteral("Yedek alınıyor…")});
    EXPECT_TRUE(satir_sayisi_goruldu(g.pencere_yazilari))
        << g.pencere_yazilari.join('|').toStdString();
    EXPECT_GT(g.en_cubuk, 0);
    EXPECT_FALSE(bekleme_penceresi());
    EXPECT_FALSE(ortak::bekleniyor());
    // Told as before, the copies whole.
    const QStringList l = yedekler(klasor);
    ASSERT_EQ(l.size(), 2) << l.join(',').toStdString();
    for (const QString& ad : l) EXPECT_TRUE(yedek::dogrula(klasor + "/" + ad)) << ad.toStdString();
    EXPECT_TRUE(QFileInfo(klasor + "/Deneme Ltd 2025_SON.xlsx").isFile());
    EXPECT_EQ(w->yedek_taban(), yedek::degisim_sayaci(*v));
}

TEST_F(UzunYedek, AManualBackupAskedForWhileTheOpeningOneRunsWaitsForIt) {
    v->ayar_yaz("yedek_zaman", "gunluk");  // the opening backup is due: dated and last state
    Gozcu g(*w, *v);
    w->gunluk_yedek();
    ASSERT_TRUE(w->_yedek_calisiyor());
    // Its progress shows in the status bar while the window is free.
    ASSERT_TRUE(bekle([&] { return satir_sayisi_goruldu(g.cubuk_yazilari); }, 60000))
        << g.cubuk_yazilari.join('|').toStdString();
    w->yedekle();
    EXPECT_FALSE(w->_yedek_calisiyor());
    EXPECT_TRUE(w->durum_ilerleme->isHidden());
    EXPECT_LT(g.en_bosluk, 250);
    EXPECT_EQ(g.tutuldu, 0);
    // Both taken, one after the other: the manual copy once the opening one had ended.
    const QStringList l = yedekler(klasor);
    ASSERT_EQ(l.size(), 3) << l.join(',').toStdString();
    const QStringList elle = l.filter("_elle.kovd");
    ASSERT_EQ(elle.size(), 1);
    QString acilis;
    for (const QString& ad : l)
        if (ad != elle[0] && !ad.endsWith("_SON.kovd")) acilis = ad;
    ASSERT_FALSE(acilis.isEmpty());
    EXPECT_GE(degisme(klasor + "/" + elle[0]), degisme(klasor + "/" + acilis));
    for (const QString& ad : l) EXPECT_TRUE(yedek::dogrula(klasor + "/" + ad)) << ad.toStdString();
    EXPECT_TRUE(kanca.kutular.isEmpty());
}

TEST_F(UzunYedek, ClosingWaitsForTheRunningBackupWithItsWindowAndTakesItsPlace) {
    const qint64 n = yedek::degisim_sayaci(*v);
    w->_yedek_baslat(QStringLiteral("islem"), n);  // the last state, then today's dated copy
    ASSERT_TRUE(w->_yedek_calisiyor());
    Gozcu g(*w, *v);
    w->close();
    EXPECT_GT(g.tikler, 10);
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(v->acik());
    EXPECT_LT(g.en_bosluk, 250);
    EXPECT_TRUE(g.pencere_basliklari.contains(QStringLiteral("Yedek alınıyor…")))
        << g.pencere_basliklari.join('|').toStdString();
    EXPECT_TRUE(satir_sayisi_goruldu(g.pencere_yazilari))
        << g.pencere_yazilari.join('|').toStdString();
    // Nothing changed since it began: it stands for the closing backup, whose last-state
    // copy would be newer than the dated copy made of the running one's.
    const QStringList l = yedekler(klasor);
    ASSERT_EQ(l.size(), 2) << l.join(',').toStdString();
    const QString son = klasor + "/Deneme Ltd 2025_SON.kovd";
    const QString tarihli = klasor + "/" + l.filter(QRegularExpression("_\\d{6}\\.kovd$")).value(0);
    EXPECT_EQ(degisme(son), degisme(tarihli));
}

TEST_F(UzunYedek, AChangeMadeWhileABackupRunsIsInTheClosingBackup) {
    w->_yedek_baslat(QStringLiteral("islem"), yedek::degisim_sayaci(*v));
    ASSERT_TRUE(w->_yedek_calisiyor());
    cari::ekle(*v, Kayit{{"unvan", "Sonradan Ltd"}});  // the window writes meanwhile
    w->close();
    EXPECT_FALSE(v->acik());
    veri::Baglanti b(klasor + "/Deneme Ltd 2025_SON.kovd", veri::Baglanti::Kip::SaltOku);
    EXPECT_EQ(b.deger("SELECT COUNT(*) FROM cari WHERE unvan='Sonradan Ltd'").toInt(), 1);
    EXPECT_EQ(b.deger("SELECT COUNT(*) FROM hareket").toInt(), SATIR);
}

// The root page of the ledger's index broken: opening reads neither it nor its table.
class BozukDizin : public UzunYedek {
  protected:
    // A healthy backup first, then the damage; the file as opening gives it back.
    yedek::VeriP boz() {
        w.reset();
        saglam = yedek::al(*v, {}, false, false).value(0);
        EXPECT_FALSE(saglam.isEmpty());
        const qint64 sayfa =
            v->deger("SELECT rootpage FROM sqlite_master WHERE name='ix_hareket_cari'")
                .toLongLong();
        const qint64 boyut = v->deger("PRAGMA page_size").toLongLong();
        v->kapat();
        QFile f(yol);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek((sayfa - 1) * boyut + 8);
        f.write(QByteArray(64, '\x5a'));
        f.close();
        return baslangic::guvenli_ac(yol, nullptr);
    }
    QString saglam;
};

TEST_F(BozukDizin, DeclinedTheFileStaysOpenWithoutAutomaticBackups) {
    auto d = boz();
    ASSERT_NE(d, nullptr);
    v = d;
    pencere();
    w->_yedek_zaman->stop();
    kanca.cevaplar = {"Vazgeç"};
    w->gunluk_yedek();  // "islem" mode: the opening backup would be taken
    ASSERT_TRUE(bekle([&] { return kanca.kutular.size() >= 1; }, 60000));
    ASSERT_TRUE(bekle([&] { return w->_bozuk; }));
    EXPECT_EQ(w->durum_yedek->text(), "Veri dosyası bozuk: otomatik yedek alınmıyor");
    EXPECT_EQ(&w->v(), d.get());
    EXPECT_TRUE(v->acik());
    // A change settles without a backup, and closing takes none: no copy of the damage
    // goes over the healthy backups.
    cari::ekle(*v, Kayit{{"unvan", "Sonradan Ltd"}});
    for (int i = 0; i < 3; ++i) w->_yedek_kontrol();
    EXPECT_FALSE(w->_yedek_calisiyor());
    w->close();
    EXPECT_FALSE(v->acik());
    EXPECT_EQ(yedekler(klasor), QStringList{QFileInfo(saglam).fileName()});
    EXPECT_EQ(kanca.kutular.size(), 1);
}

// Every file in the folder with its content.
static QStringList icerikler(const QString& klasor) {
    QStringList l;
    for (const QFileInfo& fi : QDir(klasor).entryInfoList(
             QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name)) {
        QFile f(fi.filePath());
        l << fi.fileName() + " " +
                 QString::fromLatin1(
                     f.open(QIODevice::ReadOnly)
                         ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
                         : QByteArray("-"));
    }
    return l;
}

// The whole-file check runs beside the opening backup's copy: the copy of a file it finds
// damaged takes no backup's name, every earlier backup (data files and workbooks) stays as
// it was, nothing new is left in the folder and the failure is told as the check's finding.
TEST_F(BozukDizin, TheCopyOfAFileTheCheckFindsDamagedTakesNoBackupsName) {
    ASSERT_EQ(yedek::al_ve_son(*v, "elle").size(), 1);
    ASSERT_TRUE(yedek::excel_hata().isEmpty()) << yedek::excel_hata().toStdString();
    auto d = boz();
    ASSERT_NE(d, nullptr);
    const QStringList once = icerikler(klasor);
    ASSERT_EQ(once.size(), 5) << once.join('|').toStdString();
    v = d;
    pencere();
    w->_yedek_zaman->stop();
    kanca.cevaplar = {"Vazgeç"};
    QStringList yazilar;
    QTimer izle;
    izle.setInterval(5);
    QObject::connect(&izle, &QTimer::timeout, [&] {
        if (!yazilar.contains(w->durum_yedek->text())) yazilar << w->durum_yedek->text();
    });
    izle.start();
    w->gunluk_yedek();  // "islem" mode, today's dated copy there: the last-state copy is due
    ASSERT_TRUE(bekle([&] { return kanca.kutular.size() >= 1; }, 60000));
    ASSERT_TRUE(bekle([&] { return w->_bozuk; }));
    EXPECT_TRUE(kanca.kutular[0].metin.startsWith("Açık veri dosyasında bozulma bulundu:\n" + yol))
        << kanca.kutular[0].metin.toStdString();
    EXPECT_EQ(w->durum_yedek->text(), "Veri dosyası bozuk: otomatik yedek alınmıyor");
    EXPECT_FALSE(yazilar.contains("Otomatik yedek alınamadı!")) << yazilar.join('|').toStdString();
    EXPECT_EQ(icerikler(klasor), once);
    EXPECT_EQ(kanca.kutular.size(), 1);
}

TEST_F(BozukDizin, TheWholeFileCheckFindsWhatOpeningLeftAndOffersTheBackup) {
    auto d = boz();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(kanca.kutular.isEmpty());
    v = d;
    pencere();
    w->_yedek_zaman->stop();
    w->show();
    v->ayar_yaz("yedek_zaman", "gunluk");  // an opening backup would be due
    kanca.cevaplar = {"Yedeği geri yükle"};
    w->gunluk_yedek();
    ASSERT_TRUE(bekle([&] { return kanca.kutular.size() >= 2; }, 60000));
    EXPECT_TRUE(kanca.kutular[0].metin.startsWith("Açık veri dosyasında bozulma bulundu:\n" + yol +
                                                  "\n\nVeri dosyası bozuk (bütünlük denetimi "
                                                  "geçmedi)."))
        << kanca.kutular[0].metin.toStdString();
    EXPECT_TRUE(
        kanca.kutular[0].metin.contains("Son sağlam yedek: " + QFileInfo(saglam).fileName()));
    EXPECT_EQ(kanca.kutular[0].cevap, "Yedeği geri yükle");
    EXPECT_EQ(kanca.kutular[1].metin, "Yedek geri yüklendi.");
    // The backup in place, the damaged file kept beside it, no copy made of the damage.
    EXPECT_NE(&w->v(), d.get());
    EXPECT_EQ(w->v().deger("PRAGMA quick_check").toString(), "ok");
    EXPECT_EQ(QDir(QFileInfo(yol).absolutePath()).entryList({"*.bozuk"}).size(), 1);
    EXPECT_EQ(yedekler(klasor), QStringList{QFileInfo(saglam).fileName()});
    EXPECT_FALSE(w->_bozuk);
    v = w->vp();
}
