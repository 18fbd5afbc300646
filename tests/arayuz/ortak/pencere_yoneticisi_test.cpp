// A main window saved and restored under a real window manager (Xvfb and openbox at
// 1366x768, at 1920x1080 scaled by 150 % and at 2560x1440 by 200 %): the frame and its
// title bar stay on the screen across restarts, and a window opened maximised lies inside
// it once un-maximised.
// Skipped where Xvfb or openbox is not installed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include "arayuz/ortak/ortak.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

namespace {

constexpr const char* ALT_SUREC = "TR_PENCERE_YONETICISI_ALTI";

QString kutu(const QRect& r) {
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// A saved geometry as `saveGeometry` writes it (format 3.0): frame, normal geometry,
// screen 0, maximised or not, not full screen, the screen's width and the geometry.
QByteArray durum(const QRect& cerceve, const QRect& normal, int ekran_genisligi,
                 bool buyuk = false) {
    QByteArray b;
    QDataStream d(&b, QIODevice::WriteOnly);
    d.setVersion(QDataStream::Qt_4_0);
    d << quint32(0x1D9D0CB) << quint16(3) << quint16(0) << cerceve << normal << qint32(0)
      << quint8(buyuk) << quint8(0) << qint32(ekran_genisligi) << normal;
    return b;
}

// The frame as the window manager drew it.
QRect cerceve(const QWidget& w) { return w.windowHandle()->frameGeometry(); }

// `r` inside `alan`; scaled, up to the logical pixel a frame of odd device pixels rounds to.
bool icinde(const QRect& alan, const QRect& r) {
    const int pay = qApp->devicePixelRatio() > 1 ? 1 : 0;
    return alan.adjusted(-pay, -pay, pay, pay).contains(r);
}

// Shows `w`, waits until the window manager framed it and it settled.
::testing::AssertionResult goster(QWidget& w) {
    w.show();
    if (!QTest::qWaitForWindowExposed(&w, 5000))
        return ::testing::AssertionFailure() << "not shown";
    if (!QTest::qWaitFor([&] { return !w.windowHandle()->frameMargins().isNull(); }, 5000))
        return ::testing::AssertionFailure() << "not framed: " << kutu(w.geometry()).toStdString();
    // Settled: the frame kept its place and size for 300 ms (the manager's last move done).
    QRect son = cerceve(w);
    QElapsedTimer sabit;
    sabit.start();
    if (!QTest::qWaitFor(
            [&] {
                if (const QRect r = cerceve(w); r != son) {
                    son = r;
                    sabit.restart();
                }
                return sabit.elapsed() >= 300;
            },
            yardim::BEKLEME_MS))
        return ::testing::AssertionFailure() << "never settled: " << kutu(son).toStdString();
    return ::testing::AssertionSuccess();
}

// Un-maximises `w` as the title bar's button does; true once its frame lies wholly inside
// `alan`.
::testing::AssertionResult kucult_icinde(QWidget& w, const QRect& alan) {
    const QRect once = cerceve(w);
    w.showNormal();
    if (!QTest::qWaitFor([&] { return !w.isMaximized() && cerceve(w) != once; },
                         yardim::BEKLEME_MS))
        return ::testing::AssertionFailure() << "still maximised";
    if (!QTest::qWaitFor([&] { return icinde(alan, cerceve(w)); }, yardim::BEKLEME_MS))
        return ::testing::AssertionFailure()
               << "un-maximised: frame " << kutu(cerceve(w)).toStdString() << " outside "
               << kutu(alan).toStdString();
    return ::testing::AssertionSuccess();
}

}  // namespace

// Runs in the child process on the virtual display.
TEST(PencereYoneticisiAlti, RestoredWindowLiesInsideTheScreenFrameIncluded) {
    if (qEnvironmentVariableIsEmpty(ALT_SUREC)) GTEST_SKIP() << "runs under the test below";
    yardim::uygulama();
    ortak::ekrana_sigdir_kur();
    const QRect alan = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(kutu(alan).section(u'+', 0, 0), qEnvironmentVariable(ALT_SUREC));

    // First start: larger than the screen, so it opens maximised; closed, its geometry
    // saved. Shown as it stands, it is fitted.
    QByteArray kayit;
    {
        QMainWindow w;
        w.setMinimumSize(1024, 640);
        w.resize(1360, 860);
        ortak::pencere_goster(&w);
        ASSERT_TRUE(goster(w));
        EXPECT_TRUE(w.isMaximized());
        EXPECT_TRUE(icinde(alan, cerceve(w))) << kutu(cerceve(w)).toStdString();
        EXPECT_GE(w.width(), alan.width() - 2) << kutu(w.geometry()).toStdString();
        kayit = w.saveGeometry();
        // Un-maximised (the title bar's button) it lies wholly inside the screen.
        EXPECT_TRUE(kucult_icinde(w, alan));
        w.close();
    }
    // A dialog that can be maximised, opened so, and then un-maximised.
    {
        QDialog d;
        d.setWindowFlag(Qt::WindowMaximizeButtonHint, true);
        d.resize(1180, 860);
        d.setWindowState(Qt::WindowMaximized);
        ASSERT_TRUE(goster(d));
        EXPECT_TRUE(d.isMaximized());
        EXPECT_TRUE(kucult_icinde(d, alan)) << "a dialog";
    }
    {
        QMainWindow w;
        w.setMinimumSize(1024, 640);
        w.resize(1360, 860);
        ASSERT_TRUE(goster(w));
        EXPECT_FALSE(w.isMaximized());
        EXPECT_TRUE(icinde(alan, cerceve(w))) << kutu(cerceve(w)).toStdString();
    }
    // A form closed right after a question on it: the window beneath is active again.
    {
        QMainWindow w;
        w.resize(900, 600);
        ASSERT_TRUE(goster(w));
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QDialog form(&w);
        form.resize(400, 300);
        QTimer::singleShot(300, &form, [&] {
            QMessageBox soru(QMessageBox::Question, QStringLiteral("Soru"), QStringLiteral("?"),
                             QMessageBox::Ok, &form);
            QTimer::singleShot(300, &soru, [&] {
                soru.accept();
                form.reject();
            });
            soru.exec();
        });
        ortak::pencere_ac(form);
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.isActiveWindow(); }, 3000))
            << "the keyboard went nowhere";
    }
    // A window that fits opens as it is, wherever it was saved or not.
    {
        QMainWindow w;
        w.resize(900, 600);
        ortak::pencere_goster(&w);
        ASSERT_TRUE(goster(w));
        EXPECT_FALSE(w.isMaximized());
    }
    // Restarts from that state, from a frame saved at the corner and from a window whose
    // title bar was above the screen.
    struct {
        const char* ad;
        QByteArray durum;
    } durumlar[] = {
        {"saved by the first start", kayit},
        {"frame at 0,0", durum({0, 0, 1355, 752}, {0, 0, 1354, 728}, 1366)},
        {"frame at 0,0 with the client below its title",
         durum({0, 0, 1355, 752}, {1, 20, 1354, 728}, 1366)},
        {"title bar above the screen", durum({-1, -20, 1356, 753}, {0, 0, 1354, 728}, 1366)},
        {"half off the bottom right", durum({900, 500, 802, 601}, {901, 520, 800, 576}, 1366)},
        // Maximised on a laptop at 100 %, opened again at another scale.
        {"maximised at 100 %",
         durum({0, 0, 1366, 768}, {6, 34, 1354, 728}, 1366, true)},
    };
    for (int tur = 0; tur < 2; ++tur)  // and once more from what each run saved
        for (auto& d : durumlar) {
            QMainWindow w;
            w.setMinimumSize(1024, 640);
            w.resize(1360, 860);
            ASSERT_TRUE(w.restoreGeometry(d.durum)) << d.ad;
            const bool buyuk = w.windowState() & Qt::WindowMaximized;
            ortak::pencere_goster(&w);
            ASSERT_TRUE(goster(w)) << d.ad;
            EXPECT_EQ(w.isMaximized(), buyuk) << d.ad << ": a saved state is kept";
            EXPECT_TRUE(icinde(alan, cerceve(w)))
                << d.ad << " (run " << tur + 1 << "): frame "
                << kutu(cerceve(w)).toStdString() << ", client "
                << kutu(w.geometry()).toStdString();
            EXPECT_GE(w.geometry().top() - cerceve(w).top(), 10) << d.ad << ": no title bar";
            d.durum = w.saveGeometry();
            // The last run un-maximises what opened maximised.
            if (buyuk && tur == 1) {
                EXPECT_TRUE(kucult_icinde(w, alan)) << d.ad;
            }
            w.close();
        }
}

TEST(PencereYoneticisi, RestoredWindowKeepsItsTitleBarOnTheScreen) {
    if (!qEnvironmentVariableIsEmpty(ALT_SUREC)) GTEST_SKIP();
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    ARAC_GEREKLI(!xvfb.isEmpty(), "Xvfb");
    ARAC_GEREKLI(!openbox.isEmpty(), "openbox");
    yardim::uygulama();

    // A laptop at 100 %, a full HD screen at 150 % and a 1440p one at 200 % (both 1280x720
    // logical pixels, the window manager's frame unscaled).
    const struct {
        const char* ekran;
        const char* olcek;
        const char* alan;
    } kurulumlar[] = {{"1366x768x24", "", "1366x768"},
                      {"1920x1080x24", "1.5", "1280x720"},
                      {"2560x1440x24", "2", "1280x720"}};
    for (const auto& k : kurulumlar) {
        SCOPED_TRACE(k.ekran);
        QProcess x;
        x.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QString::fromLatin1(k.ekran),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(x.waitForStarted(5000));
        QByteArray no;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                no += x.readAllStandardOutput();
                return no.contains('\n');
            },
            10000));
        const QString ekran = u':' + QString::fromLatin1(no.trimmed());

        QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
        ortam.insert(QStringLiteral("DISPLAY"), ekran);
        // The manager runs its start-up command once it manages the screen.
        yardim::GeciciKlasor hazir;
        const QString isaret = hazir.yol(QStringLiteral("hazir"));
        QProcess wm;
        wm.setProcessEnvironment(ortam);
        wm.start(openbox,
                 {QStringLiteral("--startup"), QStringLiteral("touch '") + isaret + u'\''});
        ASSERT_TRUE(wm.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(isaret); }, yardim::BEKLEME_MS));

        ortam.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        ortam.insert(QString::fromLatin1(ALT_SUREC), QString::fromLatin1(k.alan));
        if (*k.olcek) ortam.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(k.olcek));
        QProcess alt;
        alt.setProcessEnvironment(ortam);
        alt.setProcessChannelMode(QProcess::MergedChannels);
        alt.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=PencereYoneticisiAlti.*")});
        const bool bitti = alt.waitForFinished(120000);
        const QByteArray cikti = alt.readAll();
        if (!bitti) alt.kill();
        wm.terminate();
        wm.waitForFinished(5000);
        x.terminate();
        x.waitForFinished(5000);
        ASSERT_TRUE(bitti) << cikti.toStdString();
        EXPECT_EQ(alt.exitStatus(), QProcess::NormalExit) << cikti.toStdString();
        EXPECT_EQ(alt.exitCode(), 0) << cikti.toStdString();
        EXPECT_TRUE(cikti.contains("[  PASSED  ] 1 test")) << cikti.toStdString();
    }
}
