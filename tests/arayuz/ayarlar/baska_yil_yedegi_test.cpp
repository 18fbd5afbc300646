// A backup of the previous year restored over a year's file, through the settings and
// through the restore offered at opening: refused by name with the file byte for byte as it
// was, that year's own file made from it only after asking and only where there is none; a
// backup of another company of the year restored only after a question naming both; a
// backup of the same year restores as before.
#include <QCryptographicHash>
#include <QListWidget>

#include "arayuz/ayarlar/ayarlar_ortak.h"
#include "arayuz/baslangic/baslangic.h"
#include "cekirdek/donem.h"
#include "cekirdek/yedek.h"

using namespace ayarlar_test;

namespace {

QByteArray ozet(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
               : QByteArray();
}

// The data file and its log as they lie on the disk, and every backup beside it.
QStringList durum(const QString& yol) {
    QStringList l{ozet(yol), ozet(yol + "-wal")};
    const QDir d(QFileInfo(yol).absolutePath() + "/Yedekler");
    for (const QString& ad : d.entryList(QDir::Files, QDir::Name))
        l << ad + ':' + ozet(d.filePath(ad));
    for (const QString& ad : QDir(QFileInfo(yol).absolutePath()).entryList(QDir::Files, QDir::Name))
        if (!ad.endsWith("-shm") && !ad.endsWith("-wal") && ad != QFileInfo(yol).fileName())
            l << ad;
    return l;
}

// A copy of `v` as a file of working year `yil`, with one account of its own.
QString yil_kopyasi(veri::Veri& v, const QString& hedef, int yil) {
    QDir().mkpath(QFileInfo(hedef).absolutePath());
    v.cevrimici_kopya(hedef);
    veri::Baglanti b(hedef);
    b.q("PRAGMA journal_mode=DELETE");
    b.yaz("UPDATE meta SET deger=? WHERE anahtar='calisma_yili'", {QString::number(yil)});
    b.yaz("INSERT INTO cari (unvan) VALUES (?)", {QStringLiteral("%1 carisi").arg(yil)});
    return hedef;
}

// Breaks the root page of an index that opening never reads: the file opens but fails
// the quick check.
void indeksi_boz(const QString& yol) {
    qint64 sayfa = 0, boyut = 0;
    {
        veri::Baglanti b(yol);
        for (int i = 0; i < 50; ++i)
            b.yaz(
                "INSERT INTO hesap_hareket (hesap_id, tarih, tur, virman_no) VALUES (1, "
                "'2025-01-01', 'virman', ?)",
                {QString("satır %1").arg(i)});
        b.q("PRAGMA wal_checkpoint(TRUNCATE)");
        sayfa =
            b.deger("SELECT rootpage FROM sqlite_master WHERE name='ix_hh_virman'").toLongLong();
        boyut = b.deger("PRAGMA page_size").toLongLong();
    }
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek((sayfa - 1) * boyut + 8);
    f.write(QByteArray(64, '\x5a'));
}

const QString RED =
    QStringLiteral("Bu yedek 2024 yılına ait; açık dosya 2025 yılı. Geri yüklenmedi.");

class BaskaYilYedegi : public AyarlarTest {
  protected:
    void SetUp() override {
        AyarlarTest::SetUp();
        klasor = QFileInfo(yol).absolutePath() + "/Yedekler";
        eski_yil = QFileInfo(yol).absolutePath() + "/Deneme Ltd 2024.kovd";
        v->ekle("cari", {{"unvan", "Ocak carisi"}});
        // Taken of the 2024 file before its carry-over.
        yedek_ =
            yil_kopyasi(*v, klasor + "/Deneme Ltd 2024_20241231_180000_devir_oncesi.kovd", 2024);
    }
    QString klasor, yedek_, eski_yil;
};

}  // namespace

TEST_F(BaskaYilYedegi, TheSettingsRefuseAnotherYearAndMakeThatYearsFileOnlyWhereThereIsNone) {
    // The 2024 file lies in the folder.
    ASSERT_TRUE(QFile::copy(yedek_, eski_yil));
    AyarlarDialog& a = ac(QStringLiteral("Yedekleme"));
    // The list tells the years apart by what each backup holds.
    bool listede = false;
    for (int i = 0; i < a.yliste->count(); ++i)
        if (a.yliste->item(i)->text().contains(
                QStringLiteral("Deneme Ltd 2024   \u00B7   2024 yılı   \u00B7   tarihli")))
            listede = true;
    EXPECT_TRUE(listede);

    const auto acik = w->vp();
    QStringList once = durum(yol);
    kanca.acma_cevaplari = {yedek_};
    a.geri_b->click();
    ASSERT_EQ(kanca.kutular.size(), 1) << metinler().join('|').toStdString();
    EXPECT_EQ(kanca.kutular[0].ikon, QMessageBox::Critical);
    EXPECT_EQ(kanca.kutular[0].metin,
              RED +
                  "\n\n2024 yılının dosyası bu klasörde zaten var (Deneme Ltd 2024.kovd); o yıla "
                  "giriş ekranından geçebilirsiniz.");
    EXPECT_EQ(durum(yol), once);
    EXPECT_EQ(w->vp(), acik);
    EXPECT_TRUE(acik->acik());
    EXPECT_NE(a.result(), QDialog::Accepted);

    // Without the 2024 file the backup becomes it, after asking; the open file stays.
    ASSERT_TRUE(QFile::remove(eski_yil));
    once = durum(yol);
    kanca.kutular.clear();
    kanca.acma_cevaplari = {yedek_};
    kanca.cevaplar = {QStringLiteral("Vazgeç")};
    a.geri_b->click();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin,
              RED +
                  "\n\nBu klasörde 2024 yılının dosyası yok. Yedek, 2024 yılının dosyası olarak "
                  "(Deneme Ltd 2024.kovd) ayrıca geri yüklensin mi? Deneme Ltd 2025.kovd dosyası "
                  "değişmez.");
    EXPECT_EQ(kanca.kutular[0].dugmeler,
              (QStringList{QStringLiteral("2024 yılının dosyası olarak geri yükle"),
                           QStringLiteral("Vazgeç")}));
    EXPECT_EQ(durum(yol), once);
    kanca.kutular.clear();
    kanca.acma_cevaplari = {yedek_};
    kanca.cevaplar = {QStringLiteral("2024 yılının dosyası olarak geri yükle")};
    a.geri_b->click();
    ASSERT_EQ(kanca.kutular.size(), 2) << metinler().join('|').toStdString();
    EXPECT_EQ(kanca.kutular[1].metin,
              "Yedek, 2024 yılının dosyası olarak geri yüklendi:\n" + eski_yil +
                  "\n\nO yıla giriş ekranından (Dosya › Yıl / firma değiştir) geçebilirsiniz.");
    EXPECT_EQ(ozet(eski_yil), ozet(yedek_));
    EXPECT_EQ(donem::dosya_bilgi(eski_yil)->tam("yil"), 2024);
    EXPECT_EQ(durum(yol), once + QStringList{QStringLiteral("Deneme Ltd 2024.kovd")});
    EXPECT_EQ(w->vp(), acik);
    EXPECT_EQ(w->v().deger("SELECT COUNT(*) FROM cari WHERE unvan='Ocak carisi'").toInt(), 1);

    // Another company's file of the year, picked in its own folder: asked about by name,
    // nothing written when the user declines.
    const QString baska = tmp.yol("baska/Deniz Cam 2025.kovd");
    dosya(baska, QStringLiteral("Deniz Cam"), 2025)->kapat();
    once = durum(yol);
    kanca.kutular.clear();
    kanca.acma_cevaplari = {baska};
    kanca.cevaplar = {QStringLiteral("Vazgeç")};
    a.geri_b->click();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_TRUE(kanca.kutular[0].metin.contains(QStringLiteral(
        "Bu yedek başka bir firmaya ait.\n\nYedek: Deniz Cam (firma kodu ")))
        << kanca.kutular[0].metin.toStdString();
    EXPECT_EQ(durum(yol), once);
    EXPECT_EQ(w->vp(), acik);

    // A backup of the year itself restores as it always did.
    const QString kendi = klasor + "/Deneme Ltd 2025_20250110_120000.kovd";
    v->cevrimici_kopya(kendi);
    w->v().ekle("cari", {{"unvan", "Sonradan"}});
    kanca.kutular.clear();
    kanca.acma_cevaplari = {kendi};
    kanca.cevaplar = {QStringLiteral("Geri yükle")};
    a.geri_b->click();
    EXPECT_TRUE(metinler().last().startsWith(QStringLiteral("Yedek geri yüklendi:")))
        << metinler().join('|').toStdString();
    EXPECT_EQ(a.result(), QDialog::Accepted);
    ASSERT_NE(w->vp(), acik);
    EXPECT_EQ(w->v().deger("SELECT COUNT(*) FROM cari WHERE unvan='Sonradan'").toInt(), 0);
    EXPECT_EQ(w->v().deger("SELECT COUNT(*) FROM cari WHERE unvan='Ocak carisi'").toInt(), 1);
    v = w->vp();
}

TEST_F(BaskaYilYedegi, TheRestoreOfferedAtOpeningRefusesAnotherYear) {
    // A damaged year file whose only backup is one of 2024 under its name.
    const QString bozuk = tmp.yol("demir/Demir 2025.kovd");
    {
        auto d = dosya(bozuk, QStringLiteral("Demir"), 2025);
        yil_kopyasi(*d, tmp.yol("demir/Yedekler/Demir 2025_20250105_090000.kovd"), 2024);
        d->kapat();
    }
    indeksi_boz(bozuk);
    const QString yedek_yolu = tmp.yol("demir/Yedekler/Demir 2025_20250105_090000.kovd");
    const QString zaman = QFileInfo(yedek_yolu).lastModified().toString("dd.MM.yyyy HH:mm");
    const QStringList once = durum(bozuk);
    const QString bas = "Veri dosyası açılamadı:\n" + bozuk +
                        "\n\nVeri dosyası bozuk (bütünlük denetimi geçmedi).\n\nSon sağlam yedek: "
                        "Demir 2025_20250105_090000.kovd (" +
                        zaman + ")\n";
    QWidget ust;
    kanca.cevaplar = {QStringLiteral("Vazgeç")};
    EXPECT_EQ(baslangic::guvenli_ac(bozuk, &ust), nullptr);
    ASSERT_EQ(kanca.kutular.size(), 1) << metinler().join('|').toStdString();
    EXPECT_EQ(kanca.kutular[0].metin,
              bas + RED +
                  "\n\nBu klasörde 2024 yılının dosyası yok. Yedek, 2024 yılının dosyası "
                  "olarak (Demir 2024.kovd) ayrıca geri yüklensin mi? Demir 2025.kovd "
                  "dosyası değişmez.");
    EXPECT_EQ(durum(bozuk), once);
    EXPECT_TRUE(QDir(tmp.yol("demir")).entryList({"*.bozuk"}).isEmpty());

    // With a backup of its own year too, that one is offered, though older.
    ASSERT_TRUE(QFile::copy(yedek_yolu, tmp.yol("demir/Yedekler/Demir 2025_20250101_090000.kovd")));
    {
        veri::Baglanti k(tmp.yol("demir/Yedekler/Demir 2025_20250101_090000.kovd"));
        k.yaz("UPDATE meta SET deger='2025' WHERE anahtar='calisma_yili'");
    }
    QFile eski(tmp.yol("demir/Yedekler/Demir 2025_20250101_090000.kovd"));
    ASSERT_TRUE(eski.open(QIODevice::ReadWrite));
    ASSERT_TRUE(eski.setFileTime(QFileInfo(yedek_yolu).lastModified().addDays(-3),
                                 QFileDevice::FileModificationTime));
    eski.close();
    kanca.kutular.clear();
    kanca.cevaplar = {QStringLiteral("Vazgeç")};
    EXPECT_EQ(baslangic::guvenli_ac(bozuk, &ust), nullptr);
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_TRUE(kanca.kutular[0].metin.contains(
        QStringLiteral("Son sağlam yedek: Demir 2025_20250101_090000.kovd (")))
        << kanca.kutular[0].metin.toStdString();
    EXPECT_TRUE(kanca.kutular[0].metin.endsWith(
        QStringLiteral("Bu yedek geri yüklensin mi? (Bozuk dosya silinmez, '.bozuk' uzantısıyla "
                       "yanında saklanır.)")));
    EXPECT_EQ(ozet(bozuk), once.first());
}

// After a reinstall: the company's backup from the old machine restored into the new
// company file of the same title (a new company code), once the question naming both
// companies' titles, codes and years is answered; the safety backup is taken first.
TEST_F(BaskaYilYedegi, ABackupOfTheSameTitleIsRestoredIntoANewCompanyAfterTheQuestion) {
    const QString eski_kurulum = tmp.yol("eski/Deneme Ltd 2025.kovd");
    QDir().mkpath(tmp.yol("eski"));
    QString eski_kod;
    QString yedek_yolu;
    {
        auto d = dosya(eski_kurulum, QStringLiteral("Deneme Ltd"), 2025);
        d->ekle("cari", {{"unvan", "Eski kurulumdaki"}});
        eski_kod = d->deger("SELECT deger FROM meta WHERE anahtar='firma_kod'").toString();
        yedek_yolu = yil_kopyasi(*d, tmp.yol("eski/Yedekler/Deneme Ltd 2025_SON.kovd"), 2025);
        d->kapat();
    }
    const QString yeni_kod = v->deger("SELECT deger FROM meta WHERE anahtar='firma_kod'").toString();
    ASSERT_NE(eski_kod, yeni_kod);
    AyarlarDialog& a = ac(QStringLiteral("Yedekleme"));
    const auto acik = w->vp();
    kanca.acma_cevaplari = {yedek_yolu};
    kanca.cevaplar = {QStringLiteral("Yine de geri yükle")};
    a.geri_b->click();
    ASSERT_EQ(kanca.kutular.size(), 2) << metinler().join('|').toStdString();
    const QString soru = kanca.kutular[0].metin;
    EXPECT_TRUE(soru.contains(QStringLiteral("Bu yedek başka bir firmaya ait.\n\nYedek: Deneme Ltd (firma kodu ") +
                              eski_kod + QStringLiteral(", 2025 yılı)\nAçık dosya: Deneme Ltd (firma kodu ") +
                              yeni_kod + QStringLiteral(", 2025 yılı)\n\nÖncesinde mevcut halin bir yedeği "
                                                        "alınır; şu anki veriler bu yedekteki firmanın "
                                                        "verileriyle DEĞİŞTİRİLECEK. Devam edilsin mi?")))
        << soru.toStdString();
    EXPECT_EQ(kanca.kutular[0].dugmeler,
              (QStringList{QStringLiteral("Yine de geri yükle"), QStringLiteral("Vazgeç")}));
    EXPECT_TRUE(kanca.kutular[1].metin.startsWith(QStringLiteral("Yedek geri yüklendi:")));
    ASSERT_NE(w->vp(), acik);
    EXPECT_EQ(w->v().deger("SELECT COUNT(*) FROM cari WHERE unvan='Eski kurulumdaki'").toInt(), 1);
    EXPECT_EQ(w->v().deger("SELECT COUNT(*) FROM cari WHERE unvan='Ocak carisi'").toInt(), 0);
    EXPECT_EQ(QDir(klasor).entryList({"*_geri_yukleme_oncesi.kovd"}).size(), 1);
    v = w->vp();
}

// The restore offered at opening: the only healthy backup is of another company of the year
// (same title, another code); it is put in place only after the question naming both, the
// damaged file kept beside.
TEST_F(BaskaYilYedegi, TheRestoreOfferedAtOpeningAsksAboutAnotherCompanyByName) {
    const QString bozuk = tmp.yol("demir/Demir 2025.kovd");
    const QString yedek_yolu = tmp.yol("demir/Yedekler/Demir 2025_20250105_090000.kovd");
    QString kod;
    {
        auto e = dosya(tmp.yol("eski_demir.kovd"), QStringLiteral("Demir"), 2025);
        e->ekle("cari", {{"unvan", "Eski makinede"}});
        kod = e->deger("SELECT deger FROM meta WHERE anahtar='firma_kod'").toString();
        yil_kopyasi(*e, yedek_yolu, 2025);
        e->kapat();
        dosya(bozuk, QStringLiteral("Demir"), 2025)->kapat();
    }
    indeksi_boz(bozuk);
    QWidget ust;
    kanca.cevaplar = {QStringLiteral("Vazgeç")};
    const QStringList once = durum(bozuk);
    EXPECT_EQ(baslangic::guvenli_ac(bozuk, &ust), nullptr);
    ASSERT_EQ(kanca.kutular.size(), 1) << metinler().join('|').toStdString();
    const QString soru = kanca.kutular[0].metin;
    EXPECT_TRUE(soru.contains(QStringLiteral("\n\nBu yedek başka bir firmaya ait.\n\nYedek: Demir (firma kodu ") +
                              kod + QStringLiteral(", 2025 yılı)\nAçık dosya: Demir (firma kodu ")))
        << soru.toStdString();
    EXPECT_TRUE(soru.endsWith(QStringLiteral(
        "Bozuk dosya silinmez, '.bozuk' uzantısıyla yanında saklanır; veri dosyası bu yedekteki "
        "firmanın verileriyle DEĞİŞTİRİLECEK. Devam edilsin mi?")))
        << soru.toStdString();
    EXPECT_EQ(durum(bozuk), once);
    kanca.kutular.clear();
    kanca.cevaplar = {QStringLiteral("Yine de geri yükle")};
    auto d = baslangic::guvenli_ac(bozuk, &ust);
    ASSERT_NE(d, nullptr) << metinler().join('|').toStdString();
    EXPECT_EQ(d->deger("SELECT COUNT(*) FROM cari WHERE unvan='Eski makinede'").toInt(), 1);
    EXPECT_EQ(QDir(tmp.yol("demir")).entryList({"Demir 2025.kovd.*.bozuk"}).size(), 1);
    d->kapat();
}
