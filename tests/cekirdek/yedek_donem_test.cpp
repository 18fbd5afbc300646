// Backups of another working year or another company: both restores refuse them and
// leave the data file as it was, the newest healthy backup of the file's own year is the
// one offered, and a year's backup can be put beside as that year's own file.
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "cekirdek/donem.h"
#include "cekirdek/ic.h"
#include "cekirdek/yedek.h"
#include "yardim/firma.h"
#include "yardim/yardim.h"

using veri::Veri;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << s.toStdString(); }

namespace {

QByteArray oku(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file of a folder and below with its content; the open file's shared-memory index
// aside, which every reader writes.
QMap<QString, QByteArray> icerik(const QString& klasor) {
    QMap<QString, QByteArray> m;  // name -> digest of the content
    QDir d(klasor);
    for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (!fi.fileName().endsWith(QLatin1String("-shm")))
            m.insert(
                fi.fileName(),
                QCryptographicHash::hash(oku(fi.filePath()), QCryptographicHash::Sha256).toHex());
    for (const QFileInfo& fi : d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (auto [ad, b] : icerik(fi.filePath()).asKeyValueRange())
            m.insert(fi.fileName() + '/' + ad, b);
    return m;
}

QString mesaj(const std::function<void()>& f) {
    try {
        f();
    } catch (const hata::Hata& e) {
        return e.mesaj();
    }
    return QStringLiteral("(kabul edildi)");
}

// A company's 2026 file carried over to 2027; the 2026 file's backup taken before the
// carry-over lies in "Yedekler" beside both.
class BaskaYil : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.gecerli());
        {
            Veri v(eski);
            yardim::firma_kur(v, "Yıldız Gıda", 2026);
            v.ekle("cari", {{"unvan", "Eski Yıl Carisi"}});
            const auto [y, ozet] = donem::devret(v);
            ASSERT_EQ(y, yeni);
            v.kapat();
        }
        for (const QString& ad : QDir(yk).entryList({"*_devir_oncesi.kovd"}))
            devir_oncesi = yk + "/" + ad;
        ASSERT_FALSE(devir_oncesi.isEmpty());
        v = std::make_shared<Veri>(yeni);
        v->ekle("cari", {{"unvan", "Ocak Carisi"}});
    }
    void TearDown() override {
        if (v) v->kapat();
    }

    yardim::GeciciKlasor tmp;
    const QString eski = tmp.yol("Yıldız Gıda 2026.kovd");
    const QString yeni = tmp.yol("Yıldız Gıda 2027.kovd");
    const QString yk = tmp.yol("Yedekler");
    QString devir_oncesi;
    yedek::VeriP v;
};

const QString YIL_RED =
    QStringLiteral("Bu yedek 2026 yılına ait; açık dosya 2027 yılı. Geri yüklenmedi.");

}  // namespace

TEST_F(BaskaYil, AnotherYearsOrCompanysBackupIsRefusedAndTheOpenFileStaysAsItWas) {
    // Another company's file of the same year, as if picked in that company's folder.
    const QString baska = tmp.yol("Baska/Deniz Cam 2027.kovd");
    QDir().mkpath(tmp.yol("Baska"));
    {
        Veri b(baska);
        b.firma_yaz({{"unvan", "Deniz Cam"}});
        donem::_meta_yaz(b, "calisma_yili", 2027);
        b.kapat();
    }
    const QList<std::pair<QString, QString>> durumlar = {
        {devir_oncesi, YIL_RED},
        {eski, YIL_RED},
        {baska, QStringLiteral("Bu yedek başka bir firmaya ait (Deniz Cam); açık dosya Yıldız "
                               "Gıda. Geri yüklenmedi.")},
    };
    const auto once = icerik(tmp.yol());
    for (const auto& [secilen, beklenen] : durumlar) {
        SCOPED_TRACE(secilen.toStdString());
        const auto f = yedek::donem_farki(yeni, secilen);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->mesaj, beklenen);
        const auto acik = v;
        EXPECT_EQ(mesaj([&] { yedek::geri_yukle(v, secilen); }), beklenen);
        EXPECT_EQ(v, acik);
        ASSERT_TRUE(v->acik());
        EXPECT_EQ(mesaj([&] { yedek::dosyadan_geri_yukle(yeni, secilen); }), beklenen);
        // Not a byte written anywhere: no safety backup, no temporary, no ".bozuk".
        EXPECT_EQ(icerik(tmp.yol()), once);
    }
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari WHERE unvan='Ocak Carisi'").toInt(), 1);
    EXPECT_EQ(donem::yil(*v), 2027);

    // A file without a company code of its own (one from before codes) is told by its year.
    const QString kodsuz = tmp.yol("Baska/kodsuz.kovd");
    ASSERT_TRUE(QFile::copy(devir_oncesi, kodsuz));
    {
        veri::Baglanti b(kodsuz);
        b.q("DELETE FROM meta WHERE anahtar='firma_kod'");
    }
    EXPECT_EQ(yedek::donem_farki(yeni, kodsuz)->mesaj, YIL_RED);

    // The year's own backup still restores.
    const QString kendi = yedek::al(*v).first();
    v->ekle("cari", {{"unvan", "Sonradan"}});
    EXPECT_FALSE(yedek::donem_farki(yeni, kendi));
    yedek::geri_yukle(v, kendi);
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari WHERE unvan='Sonradan'").toInt(), 0);
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari WHERE unvan='Ocak Carisi'").toInt(), 1);
}

TEST_F(BaskaYil, TheNewestBackupOfTheFilesOwnYearIsTheOneFound) {
    // A 2026 backup under the 2027 file's name, newer than the 2027 one.
    const QString kendi = yedek::al(*v, {}, true).first();
    const QString yabanci = yk + "/Yıldız Gıda 2027_20271231_235959.kovd";
    ASSERT_TRUE(QFile::copy(devir_oncesi, yabanci));
    QFile f(yabanci);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        f.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(yedek::son_saglam(yeni), kendi);
    // Only the other year's is there: it is found, for the restore to refuse by name.
    QFile::remove(kendi);
    EXPECT_EQ(yedek::son_saglam(yeni), yabanci);
    EXPECT_EQ(mesaj([&] { yedek::dosyadan_geri_yukle(yeni, yabanci); }), YIL_RED);
}

TEST_F(BaskaYil, AYearsBackupBecomesItsOwnFileOnlyWhereThereIsNone) {
    // The 2026 file is there: nothing is written.
    const yedek::YilDosyasi var = yedek::yil_dosyasi(yeni, devir_oncesi);
    EXPECT_TRUE(var.var);
    EXPECT_EQ(var.yol, eski);
    const auto once = icerik(tmp.yol());
    EXPECT_EQ(mesaj([&] { yedek::yil_dosyasi_olarak_geri_yukle(yeni, devir_oncesi); }),
              "2026 yılının dosyası bu klasörde zaten var: " + QDir::toNativeSeparators(eski) +
                  "\nYedek geri yüklenmedi.");
    EXPECT_EQ(icerik(tmp.yol()), once);
    // Another company's backup or one of the same year never becomes a year's file.
    EXPECT_EQ(mesaj([&] { yedek::yil_dosyasi_olarak_geri_yukle(yeni, yeni); }),
              "Bu yedek açık dosyayla aynı yıla ait; kendi yılının dosyası olarak geri "
              "yüklenmez.");

    // Moved away, the 2026 file comes back from the backup under its year's name; the
    // 2027 file is not touched.
    ASSERT_TRUE(QFile::rename(eski, tmp.yol("Yıldız Gıda 2026 (taşındı).bak")));
    const yedek::YilDosyasi yok = yedek::yil_dosyasi(yeni, devir_oncesi);
    EXPECT_FALSE(yok.var);
    EXPECT_EQ(yok.yol, eski);
    const QByteArray acik = oku(yeni);
    EXPECT_EQ(yedek::yil_dosyasi_olarak_geri_yukle(yeni, devir_oncesi), eski);
    EXPECT_EQ(oku(eski), oku(devir_oncesi));
    EXPECT_EQ(oku(yeni), acik);
    const auto b = donem::dosya_bilgi(eski);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->tam("yil"), 2026);
    EXPECT_EQ(QDir(tmp.yol()).entryList({"*yaziliyor*"}), QStringList());
    // Listed with the company's years once more.
    QList<int> yillar;
    for (const auto& [y, p] : donem::yil_dosyalari(*v)) yillar << y;
    EXPECT_EQ(yillar, (QList<int>{2026, 2027}));
}

// A later year's backup over an earlier year's file is refused as an earlier one over a
// later file is, by both restores, and even once another company's backup were confirmed.
TEST_F(BaskaYil, ALaterYearsBackupIsRefusedOverAnEarlierYearsFile) {
    const QString y2027 = yedek::al(*v).first();
    v->kapat();
    v = std::make_shared<Veri>(eski, Veri::Acilis::VarOlan);
    const QString red =
        QStringLiteral("Bu yedek 2027 yılına ait; açık dosya 2026 yılı. Geri yüklenmedi.");
    const auto f = yedek::donem_farki(eski, y2027);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->baska_yil);
    EXPECT_FALSE(f->baska_firma);
    const auto once = icerik(tmp.yol());
    for (const bool onay : {false, true}) {
        EXPECT_EQ(mesaj([&] { yedek::geri_yukle(v, y2027, onay); }), red);
        ASSERT_TRUE(v && v->acik());
        EXPECT_EQ(mesaj([&] { yedek::dosyadan_geri_yukle(eski, y2027, onay); }), red);
        EXPECT_EQ(icerik(tmp.yol()), once);
    }
    EXPECT_EQ(donem::yil(*v), 2026);
}

// After a reinstall: the company's own backup restored into a new company file of the same
// title (another company code). Refused until confirmed; then the safety backup is taken
// and the backup's company is the file's.
TEST_F(BaskaYil, ABackupIntoANewCompanyOfTheSameTitleIsRestoredOnceConfirmed) {
    const QString kendi = yedek::al(*v).first();
    const QString kod = v->deger("SELECT deger FROM meta WHERE anahtar='firma_kod'").toString();
    const QString yol = tmp.yol("Yeni Kurulum/Yıldız Gıda 2027.kovd");
    auto n = donem::yeni_firma(yol, {{"unvan", "Yıldız Gıda"}});
    donem::_meta_yaz(*n, "calisma_yili", 2027);
    n->ayar_yaz("yedek_excel", "0");
    n->ekle("cari", {{"unvan", "Yeni Kurulumda"}});
    const auto f = yedek::donem_farki(yol, kendi);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->baska_firma);
    EXPECT_FALSE(f->baska_yil);
    EXPECT_EQ(f->yedek.kod, kod);
    EXPECT_NE(f->acik.kod, kod);
    EXPECT_EQ(f->acik.unvan, "Yıldız Gıda");
    EXPECT_EQ(f->yedek.unvan, "Yıldız Gıda");
    EXPECT_EQ(f->acik.yil, 2027);
    EXPECT_EQ(f->yedek.yil, 2027);
    const auto once = icerik(tmp.yol("Yeni Kurulum"));
    EXPECT_EQ(mesaj([&] { yedek::geri_yukle(n, kendi); }), f->mesaj);
    EXPECT_EQ(icerik(tmp.yol("Yeni Kurulum")), once);
    ASSERT_TRUE(n->acik());
    yedek::geri_yukle(n, kendi, true);
    EXPECT_EQ(n->deger("SELECT COUNT(*) FROM cari WHERE unvan='Ocak Carisi'").toInt(), 1);
    EXPECT_EQ(n->deger("SELECT COUNT(*) FROM cari WHERE unvan='Yeni Kurulumda'").toInt(), 0);
    EXPECT_EQ(n->deger("SELECT deger FROM meta WHERE anahtar='firma_kod'").toString(), kod);
    // The new company's state before it is in its safety backup.
    const QStringList emniyet =
        QDir(tmp.yol("Yeni Kurulum/Yedekler")).entryList({"*_geri_yukleme_oncesi.kovd"});
    ASSERT_EQ(emniyet.size(), 1);
    {
        veri::Baglanti b(tmp.yol("Yeni Kurulum/Yedekler/") + emniyet.first(), veri::Baglanti::Kip::SaltOkuSabit);
        EXPECT_EQ(b.deger("SELECT COUNT(*) FROM cari WHERE unvan='Yeni Kurulumda'").toInt(), 1);
    }
    n->kapat();
}
