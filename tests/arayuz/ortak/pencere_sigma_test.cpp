// Windows fitted to their screen, files the desktop cannot open, file names within the
// file system's byte limit and the file dialog's own texts.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "arayuz/ortak/ortak.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

namespace {

// Each test gets a running application, the screen fitting switched on and the usable area of the
// primary screen. Tests that don't measure windows use it too, as they also need the application.
class Ekran : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes first: without an application object there is no primary screen to ask. SetUp runs
        // before every test, so this call and the next are repeated within one process.
        yardim::uygulama();
        ortak::ekrana_sigdir_kur();
        alan = QGuiApplication::primaryScreen()->availableGeometry();
    }
    // The screen less what panels and taskbars reserve, so a window may be smaller than the screen
    // and still fail to fit here.
    QRect alan;
};

}  // namespace

// ---- Fitting the screen ---------------------------------------------------------------------

TEST_F(Ekran, WindowsLargerThanTheScreenShrinkToItAndComeInside) {
    // Too large in both directions, so fitting only the width or only the height is not enough.
    const QSize cok = alan.size() + QSize(400, 300);
    struct Durum {
        const char* ad;
        QSize boyut, en_az;
        // A null point means the window is not moved. QPoint(0, 0) is null as well, so a row can't
        // ask for that corner.
        QPoint yer;
    } durumlar[] = {
        {"larger than the screen", cok, {}, {}},
        {"minimum larger than the screen", cok, alan.size() + QSize(100, 100), {}},
        {"half off the screen", alan.size() / 2, {}, alan.bottomRight() - QPoint(50, 50)},
    };
    for (const Durum& d : durumlar) {
        QDialog w;
        // A default QSize is -1 by -1 and counts as empty, so rows without a minimum leave the
        // dialog's own one alone.
        if (!d.en_az.isEmpty()) w.setMinimumSize(d.en_az);
        w.resize(d.boyut);
        if (!d.yer.isNull()) w.move(d.yer);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // The frame is compared, not the client area: a title bar or border outside the area fails
        // too.
        EXPECT_TRUE(alan.contains(w.frameGeometry()))
            << d.ad << ": " << w.frameGeometry().width() << "x" << w.frameGeometry().height()
            << "+" << w.frameGeometry().x() << "+" << w.frameGeometry().y() << " on "
            << alan.width() << "x" << alan.height();
        // The minimum gives way only as far as the screen asks.
        EXPECT_LE(w.minimumWidth(), alan.width()) << d.ad;
        EXPECT_LE(w.minimumHeight(), alan.height()) << d.ad;
        // Keeps the minimum from simply being dropped. On an area 1366 wide it starts at 1466 and
        // must end between 1267 and 1366.
        if (!d.en_az.isEmpty()) {
            EXPECT_GT(w.minimumWidth(), alan.width() - 100) << d.ad;
        }
    }
}

// The counterpart of the test above: fitting must not touch a window that already has room.
TEST_F(Ekran, WindowsThatFitKeepTheirSizeAndMinimum) {
    QMainWindow w;
    w.setMinimumSize(300, 200);
    w.resize(500, 400);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.size(), QSize(500, 400));
    EXPECT_EQ(w.minimumSize(), QSize(300, 200));
}

TEST_F(Ekran, PlaceholderShowsWhole) {
    QLineEdit e;
    e.setPlaceholderText("10 hane VKN ya da 11 hane TCKN");
    // Far narrower than the text, so the width checked below can only come from the call.
    e.setMinimumWidth(20);
    ortak::ipucu_sigsin(&e);
    // Strictly greater, because the field's frame and margins take room beside the text.
    EXPECT_GT(e.minimumWidth(), e.fontMetrics().horizontalAdvance(e.placeholderText()));
    // Never narrower than it was.
    e.setMinimumWidth(900);
    ortak::ipucu_sigsin(&e);
    EXPECT_EQ(e.minimumWidth(), 900);
}

// ---- A file without a program to open it ------------------------------------------------------

TEST_F(Ekran, NoViewerSaysWhereTheFileIsAndOffersItsFolder) {
    yardim::SahteKancalar s;
    // Every attempt to open something is now refused, until the last step turns this back on.
    s.acma_kabul = false;
    yardim::GeciciKlasor k;
    QDir().mkpath(k.yol("Çıktılar/Faturalar"));
    const QString pdf = k.yol("Çıktılar/Faturalar/BXR2026000000001 Işık Yapı.pdf");
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    // Closed with its default button: only the box.
    EXPECT_FALSE(ortak::ac(pdf));
    // Fatal on failure, since the lines below read the first element.
    ASSERT_EQ(s.kutular.size(), 1);
    EXPECT_TRUE(s.kutular[0].metin.contains(QDir::toNativeSeparators(pdf)))
        << s.kutular[0].metin.toStdString();
    QStringList dugmeler = s.kutular[0].dugmeler;
    // List comparison depends on order; sorting leaves the buttons free to stand in any order in
    // the box.
    dugmeler.sort();
    EXPECT_EQ(dugmeler, (QStringList{"Klasörü aç", "Tamam"}));
    EXPECT_EQ(s.kutular[0].varsayilan, "Tamam");
    // Only the file itself was tried: the folder is not opened unless its button is chosen.
    EXPECT_EQ(s.acilanlar, QList<QUrl>{QUrl::fromLocalFile(pdf)});

    // "Klasörü aç": the folder is handed on; when that fails too, its path is shown.
    s.kutular.clear();
    s.acilanlar.clear();
    // Picks the folder button in the first box. Opening is still refused, so the folder fails as
    // well, a second box follows and the result stays false.
    s.cevaplar = QStringList{"Klasörü aç"};
    EXPECT_FALSE(ortak::ac(pdf));
    EXPECT_EQ(s.acilanlar, (QList<QUrl>{QUrl::fromLocalFile(pdf),
                                        QUrl::fromLocalFile(k.yol("Çıktılar/Faturalar"))}));
    ASSERT_EQ(s.kutular.size(), 2);
    EXPECT_TRUE(s.kutular[1].metin.endsWith(QDir::toNativeSeparators(k.yol("Çıktılar/Faturalar"))))
        << s.kutular[1].metin.toStdString();

    // A web address (the user manual, the site) is shown to be copied.
    s.kutular.clear();
    EXPECT_FALSE(ortak::url_ac(QUrl("https://tarvelo.example/kilavuz")));
    ASSERT_EQ(s.kutular.size(), 1);
    EXPECT_TRUE(s.kutular[0].metin.endsWith("https://tarvelo.example/kilavuz"));

    // With a program for it nothing is said.
    s.kutular.clear();
    s.acma_kabul = true;
    EXPECT_TRUE(ortak::ac(pdf));
    EXPECT_TRUE(s.kutular.isEmpty());
}

// ---- File names ---------------------------------------------------------------------------------

TEST_F(Ekran, FileNamesStayWithinTheByteLimitOnACharacterBoundary) {
    // In UTF-16 this is a surrogate pair, two QChars for one character, so a cut by QChar count
    // could split it.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xA6");  // a 4-byte character
    const struct {
        const char* ad;
        QString girdi;
        // Counted in whole characters. Two limits meet here: 100 two-byte letters and 100 plain
        // ones both stop at 80 characters, while four-byte ones reach the byte limit first. After
        // "ab" two bytes are gone, hence (limit - 2) / 4 more.
        int beklenen_karakter;
    } durumlar[] = {
        {"80 four-byte characters", emoji.repeated(80), ortak::DOSYA_ADI_BAYT / 4},
        {"an odd start before them", QStringLiteral("ab") + emoji.repeated(79), 2 + (ortak::DOSYA_ADI_BAYT - 2) / 4},
        {"Turkish letters, two bytes each", QStringLiteral("Ş").repeated(100), 80},
        {"plain letters", QString(100, 'a'), 80},
    };
    yardim::GeciciKlasor k;
    for (const auto& d : durumlar) {
        const QString ad = ortak::dosya_adi(d.girdi);
        EXPECT_LE(ad.toUtf8().size(), ortak::DOSYA_ADI_BAYT) << d.ad;
        // toUcs4 counts code points; size() would count each four-byte character twice.
        EXPECT_EQ(ad.toUcs4().size(), d.beklenen_karakter) << d.ad;
        // The name may only be cut at its end, with nothing replaced or added.
        EXPECT_TRUE(d.girdi.startsWith(ad)) << d.ad;
        EXPECT_FALSE(ad.back().isHighSurrogate()) << d.ad;
        // With an extension it is a name the file system takes.
        QFile f(k.yol(ad + ".pdf"));
        // Actually creates the file. Uncut, the first row would be 320 bytes, above the 255 that
        // common Linux file systems allow for a name.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << d.ad << ": " << f.errorString().toStdString();
    }
    // The text is 1 + 2 + 4 = 7 bytes. A limit of 6 drops the last character whole, 7 keeps it,
    // and in the next case a limit of 2 falls inside "Ş", leaving "a".
    EXPECT_EQ(ortak::utf8_kes(QStringLiteral("aŞ") + emoji, 6), QStringLiteral("aŞ"));
    EXPECT_EQ(ortak::utf8_kes(QStringLiteral("aŞ") + emoji, 7), QStringLiteral("aŞ") + emoji);
    EXPECT_EQ(ortak::utf8_kes(QStringLiteral("aŞ"), 2), QStringLiteral("a"));
}

// ---- Qt's own file dialog ---------------------------------------------------------------------

TEST_F(Ekran, FileDialogListsFoldersAndDatesInTurkish) {
    yardim::GeciciKlasor k;
    QDir().mkpath(k.yol("Çıktılar"));
    QFile f(k.yol("a.xlsx"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // The real dialog is needed here, as the timer below looks for an actual QFileDialog.
    ortak::kancalari_sifirla();
    QStringList tur, tarih, basliklar, dar;
    QString secilen;
    // The dialog is answered once its list has been read.
    QTimer t;
    // kaydet_sor blocks until the dialog closes, so the reading happens from its own event loop.
    // The file model fills in the background; each tick gives up until both entries, the folder
    // and a.xlsx, are listed.
    QObject::connect(&t, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        // The object name of the detail list in Qt's own dialog; a native one has no such child.
        auto* liste = d->findChild<QTreeView*>("treeView");
        if (!liste || !liste->model() || liste->model()->rowCount(liste->rootIndex()) < 2) return;
        QAbstractItemModel* m = liste->model();
        for (int c = 0; c < 4; ++c) basliklar << m->headerData(c, Qt::Horizontal).toString();
        // Each header shows whole in its column.
        for (int c = 1; c < 4; ++c)
            if (liste->header()->sectionSize(c) <
                liste->header()->fontMetrics().horizontalAdvance(basliklar[c]) + 16)
                dar << basliklar[c];
        for (int r = 0; r < m->rowCount(liste->rootIndex()); ++r) {
            tur << m->index(r, 2, liste->rootIndex()).data().toString();
            tarih << m->index(r, 3, liste->rootIndex()).data().toString();
        }
        t.stop();
        // Cancelling ends the blocking call, which then returns an empty path.
        d->reject();
    });
    t.start(20);
    secilen = ortak::kaydet_sor(nullptr, "Excel'e aktar", k.yol("liste.xlsx"), "Excel (*.xlsx)");
    EXPECT_TRUE(secilen.isEmpty());
    EXPECT_EQ(basliklar, (QStringList{"Ad", "Boyut", "Tür", "Değiştirilme tarihi"}));
    EXPECT_TRUE(dar.isEmpty()) << dar.join(',').toStdString();
    EXPECT_TRUE(tur.contains("Klasör")) << tur.join(',').toStdString();
    EXPECT_TRUE(tur.contains("XLSX dosyası")) << tur.join(',').toStdString();
    // Both entries were made just now, so their dates begin with today; the time may follow.
    const QString bugun = QDate::currentDate().toString("dd.MM.yyyy");
    for (const QString& t : tarih) EXPECT_TRUE(t.startsWith(bugun)) << t.toStdString();
}

TEST_F(Ekran, FileDialogShowsLongNamesWhole) {
    yardim::GeciciKlasor k;
    // Two years' backups that differ only after their first forty characters.
    const QStringList adlar{
        "Yıldız Gıda Toptan Ticaret Limited Şirketi 2026_20261227_143000_devir_oncesi.kovd",
        "Yıldız Gıda Toptan Ticaret Limited Şirketi 2027_20270102_091500_devir_oncesi.kovd"};
    for (const QString& ad : adlar) {
        // Closed by its destructor at the end of each round, so both files are complete before the
        // dialog lists them.
        QFile f(k.yol(ad));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    ortak::kancalari_sifirla();
    // Starting values that fail the checks if the handler never measured: without gereken > 0, -1
    // >= -1 would pass.
    int sutun = -1, gereken = -1, gorunen = 0;
    QList<std::pair<int, int>> digerleri;  // each other column: its width, its widest cell
    QTimer t;
    QObject::connect(&t, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        auto* liste = d->findChild<QTreeView*>("treeView");
        if (!liste || !liste->model() || liste->model()->rowCount(liste->rootIndex()) < 2) return;
        // Lets pending layout and column resizing finish before the widths are read.
        QCoreApplication::processEvents();
        // Widths in a hidden detail list would say nothing about what the user sees.
        gorunen = liste->isVisible() ? 1 : 0;
        sutun = liste->header()->sectionSize(0);
        // The size hint is the room a cell asks for, icon included; the widest name decides.
        for (int r = 0; r < liste->model()->rowCount(liste->rootIndex()); ++r)
            gereken = std::max(gereken, liste->sizeHintForIndex(
                                            liste->model()->index(r, 0, liste->rootIndex()))
                                            .width());
        for (int c = 1; c < 4; ++c) {
            int en = 0;
            for (int r = 0; r < liste->model()->rowCount(liste->rootIndex()); ++r)
                en = std::max(en, liste->sizeHintForIndex(
                                          liste->model()->index(r, c, liste->rootIndex()))
                                      .width());
            digerleri << std::pair{liste->header()->sectionSize(c), en};
        }
        t.stop();
        d->reject();
    });
    t.start(20);
    EXPECT_TRUE(ortak::dosya_sor(nullptr, "Yedek dosyası", k.yol(), "Yedek (*.kovd)").isEmpty());
    EXPECT_EQ(gorunen, 1);
    EXPECT_GT(gereken, 0);
    EXPECT_GE(sutun, gereken) << sutun << " " << gereken;  // no name is cut
    // One entry for each of columns 1 to 3, so the loop below can't pass on an empty list.
    ASSERT_EQ(digerleri.size(), 3);
    for (const auto& [en, gerek] : digerleri) EXPECT_GE(en, gerek);  // nor a size, kind or date
}
