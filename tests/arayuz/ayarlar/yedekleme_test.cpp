// The backup tab on a real data file, offscreen: the settings and their effect on the
// automatic backups, the list of recent backups, backing up now, the Excel copy and the
// folder, and restores that succeed or fail.
#include <QDateTime>
#include <QListWidget>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>

#include "arayuz/ayarlar/ayarlar_ortak.h"
#include "arayuz/ortak/girdi.h"
#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/yedek.h"
#include "yardim/bekleme_izi.h"

using namespace ayarlar_test;

namespace {

// Gives the row texts in display order, so a test can compare the whole list in one assertion.
QStringList satirlar(QListWidget* l) {
    QStringList s;
    for (int i = 0; i < l->count(); ++i) s << l->item(i)->text();
    return s;
}

// Returns bare names sorted by name, without the folder. A folder that does not exist gives an
// empty list, and the pattern leaves the .xlsx copies out.
QStringList kovdlar(const QString& klasor) {
    return QDir(klasor).entryList({QStringLiteral("*.kovd")}, QDir::Files, QDir::Name);
}

// The file has to be open for its time to be set. A failed ASSERT leaves just this helper: the
// failure is recorded and the calling test goes on.
void zaman_ver(const QString& p, const QDateTime& z) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(z, QFileDevice::FileModificationTime));
}

// A copy of the data file that serves as a backup.
QString kopya(veri::Veri& v, const QString& hedef) {
    // Creates the parent folders first, so a caller may name a target in a folder not made yet. A
    // folder already there is no error.
    QDir().mkpath(QFileInfo(hedef).absolutePath());
    v.cevrimici_kopya(hedef);
    return hedef;
}

// While alive, the correction `iade_goc` throws, so that a file whose flag is empty does not open.
struct AcilmayanDuzeltme {
    // Registers under the name of the real correction, "iade_goc". The registration outlives this
    // object, which is why the destructor has to undo it.
    AcilmayanDuzeltme() {
        veri::duzeltme_kaydet("iade_goc", [](veri::Veri&) { throw hata::DegerHatasi("açılmadı"); });
    }
    // Puts the real correction back at the end of the scope, also when an ASSERT leaves the test
    // early. Otherwise files opened by later tests in the same process could meet the throwing
    // one.
    ~AcilmayanDuzeltme() {
        veri::duzeltme_kaydet("iade_goc",
                              [](veri::Veri& v) { fatura::iade_hareketlerini_duzelt(v); });
    }
    // Not copyable: the destructor of a copy would put the real correction back while the first
    // object is still meant to keep the throwing one in force.
    AcilmayanDuzeltme(const AcilmayanDuzeltme&) = delete;
    AcilmayanDuzeltme& operator=(const AcilmayanDuzeltme&) = delete;
};

class Yedekleme : public AyarlarTest {
  protected:
    void SetUp() override {
        // The base goes first, because `yol`, from which the folder below is derived, belongs to
        // it.
        AyarlarTest::SetUp();
        klasor = QFileInfo(yol).absolutePath() + "/Yedekler";
    }
    // A backup in "disari/acilmayan.kovd" of the open file's company and year that passes
    // the check but whose opening fails: its one-time correction is still to run and throws.
    void acilmayan_yedek() {
        // Both callers build this file before they create an AcilmayanDuzeltme, since making the
        // file here opens it too.
        veri::Veri y(tmp.yol("disari/acilmayan.kovd"));
        donem::_meta_yaz(y, "firma_kod", donem::firma_kod(*v));
        donem::_meta_yaz(y, "calisma_yili", donem::yil(*v));
        y.yaz("DELETE FROM meta WHERE anahtar='iade_goc'");
        y.kapat();
    }
    // The default backup folder, "Yedekler" beside the data file. It is just a path here; several
    // tests check whether the program has created it.
    QString klasor;
};

}  // namespace

// ---- Settings rows -------------------------------------------------------------------------

TEST_F(Yedekleme, DefaultsAndStoredValuesAreShown) {
    // Clears whatever backup settings are stored, so the dialog has to show its defaults. In LIKE
    // the underscore matches any single character, so this takes keys of "yedek" followed by at
    // least one more.
    v->yaz("DELETE FROM ayar WHERE anahtar LIKE 'yedek_%'");
    AyarlarDialog& a = ac(QStringLiteral("Yedekleme"));
    EXPECT_EQ(a.yzaman->secili(), "islem");
    EXPECT_EQ(a.yzaman_not->text(),
              QStringLiteral("Her kayıttan birkaç saniye sonra arka planda 'son durum' "
                             "yedeği güncellenir; ayrıca her gün için tarihli bir kopya "
                             "saklanır."));
    EXPECT_EQ(a.ysekil->secili(), "1");
    EXPECT_EQ(a.yk->text(), "");
    // The default folder appears as a placeholder and not as text, so saving an untouched field
    // does not fix the path in the settings.
    EXPECT_EQ(a.yk->placeholderText(), klasor);
    EXPECT_EQ(a.yek->text(), "");
    EXPECT_EQ(a.yek->placeholderText(),
              QStringLiteral("örn. Google Drive / OneDrive klasörü ya da USB bellek"));
    EXPECT_EQ(a.sakla->value(), 30);
    EXPECT_EQ(a.sakla->suffix(), QStringLiteral(" gün"));
    for (const auto& [k, b] : a.yzaman->dugmeler)
        EXPECT_GE(b->minimumWidth(), b->sizeHint().width() + 24);

    // Stored values may be out of range or unreadable. The unknown moment "bilinmez" falls back to
    // "islem", 2 days are raised to 3, 9999 are cut to 3650, and "abc", which is no number, gives
    // the default of 30.
    const QList<std::tuple<QString, QString, QString, QString, int>> durumlar = {
        // yedek_zaman, yedek_excel, yedek_sakla -> selected moment, content, days
        {"bilinmez", "0", "2", "islem", 3},
        {"kapanis", "evet", "9999", "kapanis", 3650},
        {"elle", "", "365", "elle", 365},
        {"haftalik", "1", "abc", "haftalik", 30},
    };
    // The order of the rows matters: the last one (haftalik, 1, abc) stays stored and is what the
    // saving after the loop starts from.
    for (const auto& [zaman, excel, gun, secili, gun_] : durumlar) {
        v->ayar_yaz("yedek_zaman", zaman);
        v->ayar_yaz("yedek_excel", excel);
        v->ayar_yaz("yedek_sakla", gun);
        // Opened after the three writes in each round, so what it shows comes from the stored
        // values.
        AyarlarDialog& b = ac();
        EXPECT_EQ(b.yzaman->secili(), secili) << zaman.toStdString();
        // Content counts as "with Excel" for "1" and for an empty value; anything else, such as
        // "evet", selects "0".
        EXPECT_EQ(b.ysekil->secili(), (excel == "1" || excel.isEmpty()) ? "1" : "0")
            << excel.toStdString();
        EXPECT_EQ(b.sakla->value(), gun_) << gun.toStdString();
    }
    // Saving stores what is shown.
    AyarlarDialog& c = ac();
    // The dialog shows 30 for the stored "abc", so saving without an edit replaces the unreadable
    // text with "30".
    c.kaydet_b->click();
    EXPECT_EQ(v->ayar("yedek_zaman").toString(), "haftalik");
    EXPECT_EQ(v->ayar("yedek_sakla").toString(), "30");
    // The same repair for the other two fields: an unknown moment is saved as "islem" and the
    // unknown content "x" as "0".
    v->ayar_yaz("yedek_zaman", "bilinmez");
    v->ayar_yaz("yedek_excel", "x");
    ac().kaydet_b->click();
    EXPECT_EQ(v->ayar("yedek_zaman").toString(), "islem");
    EXPECT_EQ(v->ayar("yedek_excel").toString(), "0");
}

// A click on a moment changes the selection and the note beneath it; the stored value stays
// "islem" until the dialog is saved.
TEST_F(Yedekleme, ClickingAMomentExplainsItAndWritesNothing) {
    AyarlarDialog& a = ac();
    a.yzaman->dugmesi("elle")->click();
    EXPECT_EQ(
        a.yzaman_not->text(),
        QStringLiteral("Otomatik yedek alınmaz; 'Şimdi yedekle' düğmesini kullanın. Önerilmez."));
    // The selection ends on "gunluk", which differs from the stored "islem". That difference is
    // what makes closing ask below.
    a.yzaman->dugmesi("gunluk")->click();
    EXPECT_EQ(a.yzaman_not->text(),
              QStringLiteral("Günün ilk açılışında (ya da kapanışında) bir kez yedek alınır."));
    // The chosen moment is an entry: "Kapat" asks, and "Kaydetme" closes without it.
    kanca.cevaplar << QStringLiteral("Kaydetme");
    // The question comes up inside this click, so its answer had to be queued beforehand.
    a.kapat_b->click();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin, ortak::DEGISIKLIK_SORUSU);
    EXPECT_EQ(a.result(), QDialog::Rejected);
    EXPECT_EQ(v->ayar("yedek_zaman").toString(), "islem");
}

// Follows the settings from the fields through saving to the files on disk, first with two folders
// of its own and then with automatic backups switched off.
TEST_F(Yedekleme, SavedSettingsDecideTheAutomaticBackups) {
    const QString baska = tmp.yol("Baska Yedek"), ikinci = tmp.yol("Ikinci");
    AyarlarDialog& a = ac();
    // The blanks around both paths are deliberate: the stored values checked below are the paths
    // without them.
    a.yk->setText("  " + baska + " ");
    a.yek->setText(ikinci + "  ");
    a.ysekil->dugmesi("1")->click();
    a.sakla->setValue(400);
    a.kaydet_b->click();
    EXPECT_EQ(v->ayar("yedek_klasor").toString(), baska);
    EXPECT_EQ(v->ayar("yedek_ek_klasor").toString(), ikinci);
    EXPECT_EQ(v->ayar("yedek_excel").toString(), "1");
    EXPECT_EQ(v->ayar("yedek_sakla").toString(), "400");

    // The window's automatic backup goes where the settings say, with its Excel copy.
    w->_yedek_baslat("acilis");
    // The files are looked for after this wait; without it the backup just started might not have
    // written them yet.
    w->_yedek_bekle(30);
    EXPECT_TRUE(kovdlar(baska).contains("Deneme Ltd 2025_SON.kovd"))
        << kovdlar(baska).join(',').toStdString();
    EXPECT_TRUE(QFileInfo::exists(baska + "/Deneme Ltd 2025_SON.xlsx"));
    EXPECT_TRUE(kovdlar(ikinci).contains("Deneme Ltd 2025_SON.kovd"));
    // With another folder set, the default one must not even be created.
    EXPECT_FALSE(QFileInfo::exists(klasor));

    // "Sadece elle": no automatic backup at all; an emptied folder means "Yedekler".
    AyarlarDialog& b = ac();
    b.yzaman->dugmesi("elle")->click();
    b.yk->clear();
    b.yek->clear();
    b.kaydet_b->click();
    EXPECT_EQ(v->ayar("yedek_klasor").toString(), "");
    // The moments of opening and closing are both refused, which shows as a false result and as a
    // default folder that still does not exist.
    EXPECT_FALSE(yedek::otomatik(*v, "acilis"));
    EXPECT_FALSE(yedek::otomatik(*v, "kapanis"));
    EXPECT_FALSE(QFileInfo::exists(klasor));
    // Asked after the existence check above, so that check speaks of the refused backups alone.
    EXPECT_EQ(yedek::klasor(*v), klasor);
}

TEST_F(Yedekleme, FolderChooserStartsBesideTheDataFileOrInTheTypedFolder) {
    QStringList baslangiclar;
    // Taken from the front, one for each chooser: the first click gets a folder, the second is
    // cancelled.
    QStringList cevaplar = {tmp.yol("Secilen"), ""};
    // The hook holds references to the two local lists, so it may be called only while this test
    // body runs.
    ortak::kancalar().klasor_yolu = [&](QWidget*, const QString& baslik, const QString& k) {
        EXPECT_EQ(baslik, QStringLiteral("Klasör seç"));
        baslangiclar << k;
        return cevaplar.isEmpty() ? QString() : cevaplar.takeFirst();
    };
    AyarlarDialog& a = ac();
    a.yk_sec_b->click();
    EXPECT_EQ(a.yk->text(), tmp.yol("Secilen"));
    a.yek->setText(" " + tmp.yol("x"));
    a.yek_sec_b->click();  // cancelled
    // Cancelling leaves the typed text exactly as it was, leading blank included.
    EXPECT_EQ(a.yek->text(), " " + tmp.yol("x"));
    // An empty field starts the chooser in the folder of the data file, not in "Yedekler". A
    // filled field hands over its text as typed, blank and all.
    EXPECT_EQ(baslangiclar, (QStringList{QFileInfo(yol).absolutePath(), " " + tmp.yol("x")}));
    EXPECT_EQ(v->ayar("yedek_klasor").toString(), "");  // only "Kaydet" stores it
}

// ---- The list ------------------------------------------------------------------------------

TEST_F(Yedekleme, ListWithoutBackups) {
    AyarlarDialog& a = ac();
    // The notice is a real row of the list, so it can be double-clicked like a backup; the next
    // lines check that this opens nothing.
    EXPECT_EQ(satirlar(a.yliste), QStringList{QStringLiteral("Henüz yedek yok.")});
    Q_EMIT a.yliste->itemDoubleClicked(a.yliste->item(0));
    EXPECT_TRUE(kanca.acilanlar.isEmpty());
    a.excel_b->click();
    EXPECT_EQ(metinler(), QStringList{QStringLiteral(
                              "Henüz Excel yedeği yok. 'Veri dosyası + Excel' seçili iken "
                              "'Şimdi yedekle'ye basın.")});
    // The folder does not exist yet: the button has to create it before opening it, and must not
    // write a backup into it.
    a.klasor_b->click();
    EXPECT_TRUE(QFileInfo(klasor).isDir());
    ASSERT_EQ(kanca.acilanlar.size(), 1);
    EXPECT_EQ(kanca.acilanlar[0].toLocalFile(), klasor);
    EXPECT_TRUE(kovdlar(klasor).isEmpty());
}

// Builds the list from files with chosen names and times in both folders, then adds enough newer
// ones to push the first four out of view.
TEST_F(Yedekleme, ListShowsTimeKindAndFolderNewestFirst) {
    const QString ikinci = tmp.yol("Ikinci");
    yedek::klasor_onayla(ikinci);
    v->ayar_yaz("yedek_ek_klasor", ikinci);
    // The newest time of the first four files; the others are set one, two and three hours
    // earlier, which gives 09:00, 08:00, 07:00 and 06:00.
    const QDateTime t0(QDate(2025, 5, 1), QTime(9, 0));
    const QString son = klasor + "/Deneme Ltd 2025_SON.kovd",
                  elle = klasor + "/Deneme Ltd 2025_20250501_080000_elle.kovd",
                  once = klasor + "/Deneme Ltd 2025_20250501_070000_geri_yukleme_oncesi.kovd",
                  uzak = ikinci + "/Deneme Ltd 2025_20250501_060000.kovd";
    // The files hold just "x", so the rows must come from names and file times and not from the
    // content.
    for (const QString& p : {son, elle, once, uzak}) dosya_yaz(p, "x");
    // Shares its base name with the "_elle" backup. It adds "+ Excel" to that row instead of a row
    // of its own, so five files give four rows.
    dosya_yaz(klasor + "/Deneme Ltd 2025_20250501_080000_elle.xlsx", "x");
    // Set after the writing, because writing a file gives it the current time.
    zaman_ver(son, t0);
    zaman_ver(elle, t0.addSecs(-3600));
    zaman_ver(once, t0.addSecs(-7200));
    zaman_ver(uzak, t0.addSecs(-10800));
    AyarlarDialog& a = ac();
    const QString ayrac = QStringLiteral("   \u00B7   ");
    // "_SON" reads as "son durum" and "_elle" as "elle". The copy made before a restore and the
    // one with a bare time stamp both read as "tarihli".
    EXPECT_EQ(satirlar(a.yliste),
              (QStringList{"01.05.2025 09:00" + ayrac + "Deneme Ltd 2025" + ayrac + "son durum" +
                               ayrac + klasor,
                           "01.05.2025 08:00" + ayrac + "Deneme Ltd 2025" + ayrac +
                               "elle + Excel" + ayrac + klasor,
                           "01.05.2025 07:00" + ayrac + "Deneme Ltd 2025" + ayrac + "tarihli" +
                               ayrac + klasor,
                           "01.05.2025 06:00" + ayrac + "Deneme Ltd 2025" + ayrac + "tarihli" +
                               ayrac + ikinci}));
    // The text shows the folder but not the file name, so the full path travels in the user data
    // and in the tooltip.
    EXPECT_EQ(a.yliste->item(1)->data(Qt::UserRole).toString(), elle);
    EXPECT_EQ(a.yliste->item(1)->toolTip(), elle);
    // Row 3 lies in the second folder; a double click opens the folder that holds the backup, not
    // the backup itself.
    Q_EMIT a.yliste->itemDoubleClicked(a.yliste->item(3));
    ASSERT_EQ(kanca.acilanlar.size(), 1);
    EXPECT_EQ(kanca.acilanlar[0].toLocalFile(), ikinci);

    // More than 30: the newest 30 show; the Excel copy of an older one is still found.
    for (int i = 0; i < 31; ++i) {
        // Day i % 28 + 1 and hour i / 28 make 31 distinct names: i = 0 gives 20250401_000000, i =
        // 27 gives 20250428_000000 and i = 28 gives 20250401_010000.
        const QString p =
            klasor + QStringLiteral("/Deneme Ltd 2025_202504%1_%2.kovd")
                         .arg(i % 28 + 1, 2, 10, QChar('0'))
                         .arg(QStringLiteral("%1").arg(i / 28, 2, 10, QChar('0')) + "0000");
        dosya_yaz(p, "x");
        // The names say April, but the file times run from 2 May to 1 June. Ordered by name these
        // would be older than the first four files; ordered by file time they fill all 30 rows, so
        // the row with "+ Excel" drops out.
        zaman_ver(p, t0.addDays(1 + i));
    }
    AyarlarDialog& b = ac();
    EXPECT_EQ(b.yliste->count(), 30);
    EXPECT_FALSE(satirlar(b.yliste).join('\n').contains("+ Excel"));
    kanca.acilanlar.clear();
    // Opens the Excel file itself, and searches beyond the rows shown: the only copy belongs to a
    // backup no longer listed.
    b.excel_b->click();
    ASSERT_EQ(kanca.acilanlar.size(), 1);
    EXPECT_EQ(kanca.acilanlar[0].toLocalFile(),
              klasor + "/Deneme Ltd 2025_20250501_080000_elle.xlsx");
}

// ---- Backing up now ------------------------------------------------------------------------

TEST_F(Yedekleme, BackUpNowWritesTheTabFirstAndReportsThePaths) {
    const QString baska = tmp.yol("Yeni Klasor"), ikinci = tmp.yol("Ikinci");
    AyarlarDialog& a = ac();
    a.yk->setText(baska);
    a.yek->setText(ikinci);
    a.ysekil->dugmesi("0")->click();
    // Clicked without saving first: the backup must use the folders and the content just entered,
    // and this also stores them, as checked after closing.
    a.simdi_b->click();
    ASSERT_EQ(kanca.kutular.size(), 1) << metinler().join('|').toStdString();
    // One heading line and one path for each folder reached, so two folders make three lines.
    const QStringList m = kanca.kutular[0].metin.split('\n');
    ASSERT_EQ(m.size(), 3) << kanca.kutular[0].metin.toStdString();
    EXPECT_EQ(m[0], QStringLiteral("Yedek alındı:"));
    EXPECT_TRUE(m[1].startsWith(baska + "/Deneme Ltd 2025_") && m[1].endsWith("_elle.kovd"))
        << m[1].toStdString();
    EXPECT_TRUE(m[2].startsWith(ikinci + "/")) << m[2].toStdString();
    // Besides the dated "_elle" file the last-state file is renewed as well. Two such files in
    // each of two folders make the four rows expected below.
    EXPECT_TRUE(QFileInfo::exists(baska + "/Deneme Ltd 2025_SON.kovd"));
    EXPECT_FALSE(QFileInfo::exists(baska + "/Deneme Ltd 2025_SON.xlsx"));
    // A null cursor means that no wait cursor is left set after the backup.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The list and the window's status follow.
    EXPECT_EQ(a.yliste->count(), 4);
    EXPECT_TRUE(w->durum_yedek->text().startsWith("Son yedek: "))
        << w->durum_yedek->text().toStdString();
    // The settings stay stored after "Kapat".
    a.kapat_b->click();
    EXPECT_EQ(v->ayar("yedek_klasor").toString(), baska);
    EXPECT_EQ(v->ayar("yedek_excel").toString(), "0");

    // An unreachable second folder only drops out of the message.
    dosya_yaz(tmp.yol("dosya"), "x");
    AyarlarDialog& b = ac();
    // A folder below a plain file cannot be created, so the second target is sure to fail.
    b.yek->setText(tmp.yol("dosya") + "/alt");
    kanca.kutular.clear();
    b.simdi_b->click();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].ikon, QMessageBox::Information);
    // The heading and the path in the first folder remain; the failed second folder does not turn
    // the message into an error.
    EXPECT_EQ(kanca.kutular[0].metin.split('\n').size(), 2);
}

// Separates two outcomes: a failed Excel copy is added to a successful message, while a backup
// that cannot be written at all gives an error box alone.
TEST_F(Yedekleme, BackUpNowReportsTheExcelErrorAndAFailure) {
    // The last-state Excel copy cannot be replaced: the backups stand, the message ends
    // with the error.
    QDir().mkpath(klasor + "/Deneme Ltd 2025_SON.xlsx/engel");
    // The path of the last-state Excel copy is now a folder with another folder inside, so a file
    // cannot take its place.
    AyarlarDialog& a = ac();
    a.ysekil->dugmesi("1")->click();
    a.simdi_b->click();
    ASSERT_EQ(kanca.kutular.size(), 1);
    const QString m = kanca.kutular[0].metin;
    EXPECT_TRUE(m.contains(QStringLiteral("\n\nExcel yedeği yazılamadı (Deneme Ltd 2025_SON.xlsx")))
        << m.toStdString();
    EXPECT_TRUE(QFileInfo::exists(klasor + "/Deneme Ltd 2025_SON.kovd"));

    // A backup folder that cannot be made: the error, nothing else. (A folder named
    // under a file is not used; "Yedekler" in its place is a plain file.)
    dosya_yaz(tmp.yol("engel"), "x");
    // The first half left backups in this folder. It has to go entirely before a plain file can be
    // written under the same name.
    QDir(klasor).removeRecursively();
    dosya_yaz(klasor, "x");
    AyarlarDialog& b = ac();
    b.yk->setText(tmp.yol("engel") + "/Yedekler");
    kanca.kutular.clear();
    // The successful backup before has already set this text, so it is kept here to show that the
    // failure leaves it alone.
    const QString durum = w->durum_yedek->text();
    b.simdi_b->click();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].ikon, QMessageBox::Critical);
    EXPECT_TRUE(kanca.kutular[0].metin.startsWith(QStringLiteral("Yedek alınamadı: ")))
        << kanca.kutular[0].metin.toStdString();
    // The wait cursor has to be taken back on the failing path too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(w->durum_yedek->text(), durum);
}

// ---- Restoring -----------------------------------------------------------------------------

TEST_F(Yedekleme, RestoreRefusalsChangeNothing) {
    const QString bozuk = tmp.yol("bozuk.kovd");
    dosya_yaz(bozuk, "bu bir veri dosyasi degil");
    AyarlarDialog& a = ac();
    // Kept to prove at the end that the window still holds the very same data object, not one
    // reopened on the same path.
    const auto eski = w->vp();

    a.geri_b->click();  // chooser cancelled
    ASSERT_EQ(kanca.acma_sorulari.size(), 1);
    EXPECT_EQ(kanca.acma_sorulari[0],
              (QStringList{QStringLiteral("Yedek dosyası"), klasor,
                           QStringLiteral("Tarvelo Rizu yedeği (*.kovd)")}));
    EXPECT_TRUE(kanca.kutular.isEmpty());

    // Answers are queued before the click, since chooser and question both run inside it.
    kanca.acma_cevaplari = {bozuk};
    kanca.cevaplar = {QStringLiteral("Vazgeç")};
    a.geri_b->click();
    // Declining leaves the question as the one box, though the file is no backup: its validity is
    // judged after the confirmation.
    ASSERT_EQ(kanca.kutular.size(), 1);
    // The question names the chosen file; one that is no data file has no year to show.
    const QDateTime zaman = QFileInfo(bozuk).lastModified();
    EXPECT_EQ(kanca.kutular[0].metin,
              QStringLiteral("Şu anki veriler seçilen yedekle DEĞİŞTİRİLECEK:\n\nbozuk.kovd\n") +
                  zaman.toString("dd.MM.yyyy") + QStringLiteral(" · saat ") +
                  zaman.toString("HH:mm:ss") +
                  QStringLiteral("\n\n(Öncesinde mevcut halin bir yedeği alınır.) Devam "
                                 "edilsin mi?"));
    EXPECT_EQ(kanca.kutular[0].ikon, QMessageBox::Warning);
    // The button chosen by default is the one that keeps the data.
    EXPECT_EQ(kanca.kutular[0].varsayilan, QStringLiteral("Vazgeç"));
    EXPECT_TRUE(kanca.kutular[0].dugmeler.contains(QStringLiteral("Geri yükle")));

    // Both files are refused after "Geri yükle": box 0 is the question and box 1 the reason.
    const QList<std::pair<QString, QString>> durumlar = {
        {bozuk, QStringLiteral("Seçilen dosya geçerli bir Tarvelo Rizu yedeği değil.")},
        {yol, QStringLiteral("Açık olan veri dosyası seçildi.")},
    };
    for (const auto& [secilen, mesaj] : durumlar) {
        kanca.kutular.clear();
        kanca.acma_cevaplari = {secilen};
        kanca.cevaplar = {QStringLiteral("Geri yükle")};
        a.geri_b->click();
        ASSERT_EQ(kanca.kutular.size(), 2);
        EXPECT_EQ(kanca.kutular[1].metin, mesaj);
        EXPECT_EQ(kanca.kutular[1].ikon, QMessageBox::Critical);
    }
    EXPECT_EQ(w->vp(), eski);
    EXPECT_TRUE(v->acik());
    EXPECT_NE(a.result(), QDialog::Accepted);
    // The refusals come before the safety copy is made, otherwise this folder would exist.
    EXPECT_FALSE(QFileInfo::exists(klasor));
}

// The whole path of a restore that works: safety copy, replaced file, new data object in the
// window, closed dialog.
TEST_F(Yedekleme, GoodBackupIsRestoredAndTheWindowAdoptsIt) {
    // Copied before the account is added and the company renamed, so the restored file must show
    // neither change. Its name carries the time that the messages quote.
    const QString yedek_ = kopya(*v, tmp.yol("disari/Deneme Ltd 2025_20250101_120000.kovd"));
    cari::ekle(*v, Kayit{{"unvan", "Sonradan eklenen"}});
    v->firma_yaz(Kayit{{"unvan", "Değişmiş Ltd"}});
    w->degisti();
    AyarlarDialog& a = ac(QStringLiteral("Yedekleme"));
    kanca.acma_cevaplari = {yedek_};
    kanca.cevaplar = {QStringLiteral("Geri yükle")};
    a.geri_b->click();
    // Both messages name the backup: its whole name, its year, the day and time it was taken.
    const QString tanim =
        QStringLiteral("Deneme Ltd 2025_20250101_120000.kovd\n2025 yılı · 01.01.2025 · saat "
                       "12:00:00");
    // The first box is the question and the last the result; both carry the same description of
    // the backup.
    EXPECT_TRUE(metinler().first().contains(
        QStringLiteral("DEĞİŞTİRİLECEK:\n\n") + tanim + QStringLiteral("\n\n")));
    EXPECT_EQ(metinler().last(), QStringLiteral("Yedek geri yüklendi:\n\n") + tanim);
    EXPECT_EQ(a.result(), QDialog::Accepted);
    // The restore closes the old object and opens another on the same path, so a pointer taken
    // earlier refers to a closed file.
    ASSERT_NE(w->vp(), v);
    EXPECT_TRUE(w->v().acik());
    EXPECT_FALSE(v->acik());
    EXPECT_EQ(w->v().yol, v->yol);
    EXPECT_EQ(w->v().firma().metin("unvan"), "Deneme Ltd");
    EXPECT_EQ(w->v().deger("SELECT COUNT(*) FROM cari").toInt(), 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tarvelo Rizu — Deneme Ltd — 2025"));
    // The name of the safety copy contains the moment of the restore, so it is recognised by its
    // ending.
    bool emniyet = false;
    for (const QString& p : kovdlar(klasor))
        if (p.endsWith("_geri_yukleme_oncesi.kovd")) emniyet = true;
    EXPECT_TRUE(emniyet) << kovdlar(klasor).join(',').toStdString();
    v = w->vp();  // the fixture closes the window's file
}

TEST_F(Yedekleme, FailedRestoreLeavesTheWindowOnAWorkingFile) {
    // A backup that passes the check but does not open: the service puts the safety copy
    // back; the window must take it.
    acilmayan_yedek();
    // The window's file is already open with its flag in place, so its safety copy still opens;
    // the chosen backup lacks the flag and runs into the throwing correction.
    const AcilmayanDuzeltme d;
    // This account exists in the window's file but not in the backup, and so tells which of the
    // two was opened again.
    cari::ekle(*v, Kayit{{"unvan", "Kalacak cari"}});
    AyarlarDialog& a = ac(QStringLiteral("Yedekleme"));
    kanca.acma_cevaplari = {tmp.yol("disari/acilmayan.kovd")};
    kanca.cevaplar = {QStringLiteral("Geri yükle")};
    a.geri_b->click();
    ASSERT_EQ(kanca.kutular.size(), 2) << metinler().join('|').toStdString();
    EXPECT_EQ(kanca.kutular[1].ikon, QMessageBox::Critical);
    EXPECT_TRUE(kanca.kutular[1].metin.endsWith(
        QStringLiteral("\n\nVeri dosyası geri yükleme öncesindeki haliyle yeniden açıldı; seçilen "
                       "yedek yüklenmedi.")))
        << kanca.kutular[1].metin.toStdString();
    // The old object is closed even though the restore failed: the file was opened again as a new
    // object, which the window must now hold.
    EXPECT_FALSE(v->acik());
    ASSERT_NE(w->vp(), v);
    ASSERT_TRUE(w->v().acik());
    EXPECT_EQ(w->v().deger("SELECT unvan FROM cari").toString(), "Kalacak cari");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tarvelo Rizu — Deneme Ltd — 2025"));
    // The dialog stays open and works on the window's file.
    EXPECT_NE(a.result(), QDialog::Accepted);
    // Compares addresses: the dialog must have moved to the window's new object, or the save below
    // would go to the closed one.
    EXPECT_EQ(&a.v(), &w->v());
    a.f["unvan"]->setText("Sonra kaydedilen");
    a.kaydet_b->click();
    EXPECT_EQ(w->v().firma().metin("unvan"), "Sonra kaydedilen");
    v = w->vp();
}

TEST_F(Yedekleme, RestoreThatLeavesNothingOpenClosesTheWindow) {
    // Neither the chosen backup nor the safety copy of the open file opens: nothing can be
    // opened again.
    acilmayan_yedek();
    // The safety copy is made from this file and inherits the missing flag, so going back fails on
    // the same correction as the backup.
    v->yaz("DELETE FROM meta WHERE anahtar='iade_goc'");
    const AcilmayanDuzeltme d;
    // Counts the close events sent to the window. Returning false passes each event on, so the
    // window still handles it.
    struct Izci : QObject {
        int kapanis = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Close) ++kapanis;
            return false;
        }
    } izci;
    w->installEventFilter(&izci);
    AyarlarDialog& a = ac(QStringLiteral("Yedekleme"));
    kanca.acma_cevaplari = {tmp.yol("disari/acilmayan.kovd")};
    kanca.cevaplar = {QStringLiteral("Geri yükle")};
    a.geri_b->click();
    ASSERT_EQ(kanca.kutular.size(), 2) << metinler().join('|').toStdString();
    EXPECT_TRUE(kanca.kutular[1].metin.contains(
        QStringLiteral("Veri dosyası yeniden açılamadı; program kapatılacak.")))
        << kanca.kutular[1].metin.toStdString();
    // Accepted does not mean restored here: with no file open the dialog has nothing left to work
    // on and closes as well.
    EXPECT_EQ(a.result(), QDialog::Accepted);
    EXPECT_FALSE(w->v().acik());
    // The window may be closed after the click has returned, so the event is waited for, with a
    // limit of 3000.
    ASSERT_TRUE(bekle([&] { return izci.kapanis > 0; }, 3000));
    w->removeEventFilter(&izci);
}

TEST_F(Yedekleme, TheRestoreShowsItsCopyGoingOnTheBar) {
    // Some megabytes, so that the copy is told in several parts.
    v->q("UPDATE firma SET kase=randomblob(6000000) WHERE id=1");
    // Taken after the large random value is stored, so the backup itself has the size that makes
    // its copying reportable.
    const QString yedek_ = kopya(*v, tmp.yol("disari/Deneme Ltd 2025_20250101_120000.kovd"));
    cari::ekle(*v, Kayit{{"unvan", "Sonradan eklenen"}});
    AyarlarDialog& a = ac(QStringLiteral("Yedekleme"));
    const QString baslik = QStringLiteral("Yedek geri yükleniyor…");
    {
        // Lives in a block of its own, so it records the restore and nothing of the checks after
        // it.
        yardim::BeklemeIzi iz(50);
        kanca.acma_cevaplari = {yedek_};
        kanca.cevaplar = {QStringLiteral("Geri yükle")};
        a.geri_b->click();
        // The longest gap in which the window did not answer has to stay below 250 while the file
        // is checked and copied.
        EXPECT_LT(iz.en_bosluk, 250);
        EXPECT_TRUE(iz.gosterdi(baslik, QStringLiteral("Yedek denetleniyor…"))) << iz.ozet().toStdString();
        // The captured digits are the percentage, which must be seen advancing and not just
        // appearing once.
        EXPECT_TRUE(iz.ilerledi(baslik, QRegularExpression(R"(^Kopya yazılıyor… %(\d+)$)")))
            << iz.ozet().toStdString();
    }
    EXPECT_TRUE(metinler().last().startsWith(QStringLiteral("Yedek geri yüklendi:"))) << metinler().last().toStdString();
    EXPECT_EQ(w->v().deger("SELECT COUNT(*) FROM cari").toInt(), 0);
    v = w->vp();  // the fixture closes the window's file
}
