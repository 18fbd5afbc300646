#include "tek_kopya.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include "yardim/yardim.h"

namespace {

QApplication& uygulama() {
    static int argc = 1;
    static char ad[] = "test";
    static char* argv[] = {ad, nullptr};
    static QApplication app(argc, argv);
    return app;
}

struct OrtamDegiskeni {
    QByteArray ad, eski;
    bool vardi;
    OrtamDegiskeni(const char* a, const QByteArray& d) : ad(a), eski(qgetenv(a)), vardi(qEnvironmentVariableIsSet(a)) {
        if (d.isNull())
            qunsetenv(a);
        else
            qputenv(a, d);
    }
    ~OrtamDegiskeni() {
        if (vardi)
            qputenv(ad.constData(), eski);
        else
            qunsetenv(ad.constData());
    }
};

class TekKopya : public ::testing::Test {
protected:
    void SetUp() override {
        uygulama();
        program = QStringLiteral("Test%1").arg(QCoreApplication::applicationPid());
    }
    void TearDown() override { tek_kopya::_sifirla(); }
    // Sends raw bytes as a peer would, then waits for the listener to handle them.
    void ham_gonder(const QByteArray& b, int parca = 0) {
        QLocalSocket s;
        s.connectToServer(tek_kopya::_adres(program));
        ASSERT_TRUE(s.waitForConnected(1000));
        if (parca > 0) {
            for (int i = 0; i < b.size(); i += parca) {
                s.write(b.mid(i, parca));
                s.flush();
                QTest::qWait(5);
            }
        } else {
            s.write(b);
            s.flush();
        }
        s.waitForBytesWritten(1000);
        s.disconnectFromServer();
        QTest::qWait(100);
    }
    QString program;
};

}  // namespace

TEST_F(TekKopya, ChannelNameKeepsLettersAndNumbersOnly) {
    struct {
        QByteArray username, user;
        QString beklenen;
    } tablo[] = {
        {"muhasebe.pc", QByteArray(), "Tarvelo_Cari_muhasebepc_tek_kopya"},
        {"Şube 2", QByteArray(), "Tarvelo_Cari_Şube2_tek_kopya"},
        {"", "ali$veli", "Tarvelo_Cari_aliveli_tek_kopya"},
        {QByteArray(), QByteArray(), "Tarvelo_Cari_kullanici_tek_kopya"},
        {"a\\b-c_d²", QByteArray(), "Tarvelo_Cari_ab-c_d²_tek_kopya"},
    };
    for (const auto& s : tablo) {
        OrtamDegiskeni u1("USERNAME", s.username), u2("USER", s.user);
        EXPECT_EQ(tek_kopya::_ad("Cari"), s.beklenen);
    }
}

TEST_F(TekKopya, MessageIsPureAsciiJsonInTheFixedForm) {
    EXPECT_EQ(tek_kopya::_mesaj({}), QByteArray("{\"dosyalar\": []}\n"));
    EXPECT_EQ(tek_kopya::_mesaj({"C:\\Veri\\Ş.kovd", "a\"b\tc"}),
              QByteArray("{\"dosyalar\": [\"C:\\\\Veri\\\\\\u015e.kovd\", \"a\\\"b\\tc\"]}\n"));
    // Above U+FFFF: a surrogate pair; and the text decodes back to the same paths.
    const QString yol = QString::fromUtf8("/tmp/ğüşİ \xF0\x9F\x98\x80.kovd");
    const QByteArray m = tek_kopya::_mesaj({yol});
    for (char c : m) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_TRUE(m.contains("\\ud83d\\ude00"));
    EXPECT_EQ(tek_kopya::_coz(m), QStringList{yol});
}

TEST_F(TekKopya, OnlyTheOneValidFormCarriesFiles) {
    const QByteArray gecersiz[] = {
        "{\"dosyalar\": [\"a\"]}\n{\"dosyalar\": [\"b\"]}",
        "\xEF\xBB\xBF{\"dosyalar\": [\"a\"]}",
        "{\"dosyalar\": [\"\xC3\x28\"]}",
        "dosyalar a",
        "[\"a\"]",
        "\"a\"",
        "42",
        "null",
        "{\"dosyalar\": \"a\"}",
        "{\"dosyalar\": [1, \"a\"]}",
        "",
        "{}",
        "{\"baska\": [\"a\"]}",
    };
    for (const QByteArray& b : gecersiz) EXPECT_TRUE(tek_kopya::_coz(b).isEmpty()) << b.constData();
    EXPECT_EQ(tek_kopya::_coz("  {\"x\": 1, \"dosyalar\": [\"a\", \"b\"]}\n\n"), (QStringList{"a", "b"}));
}

TEST_F(TekKopya, NoRunningCopyMeansNothingIsSent) {
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(tek_kopya::ilet(program, {"a.kovd"}, 300));
    EXPECT_LT(t.elapsed(), 2000);
}

TEST_F(TekKopya, LaterStartHandsAbsolutePathsToTheRunningCopy) {
    QStringList alinan;
    int cagri = 0;
    ASSERT_NE(tek_kopya::dinle(program, [&](const QStringList& d) {
                  alinan = d;
                  ++cagri;
              }),
              nullptr);
    yardim::GeciciKlasor tmp;
    const QString eski = QDir::currentPath();
    QDir::setCurrent(tmp.yol());
    EXPECT_TRUE(tek_kopya::ilet(program, {"", "a.kovd", "alt/../Şirket 2025.kovd"}));
    QDir::setCurrent(eski);
    QTRY_COMPARE_WITH_TIMEOUT(cagri, 1, 2000);
    EXPECT_EQ(alinan, (QStringList{tmp.yol("a.kovd"), tmp.yol("Şirket 2025.kovd")}));

    // No files: the windows come to the front, no callback.
    EXPECT_TRUE(tek_kopya::ilet(program, {}));
    QTest::qWait(150);
    EXPECT_EQ(cagri, 1);
}

TEST_F(TekKopya, PiecesAreJoinedAndOversizeOrSilentPeersAreRefused) {
    int cagri = 0;
    QStringList alinan;
    ASSERT_TRUE(tek_kopya::dinle(program, [&](const QStringList& d) {
        alinan = d;
        ++cagri;
    }));
    ham_gonder(tek_kopya::_mesaj({"/x/parça.kovd"}), 3);
    QTRY_COMPARE_WITH_TIMEOUT(cagri, 1, 2000);
    EXPECT_EQ(alinan, QStringList{"/x/parça.kovd"});

    QByteArray buyuk = "{\"dosyalar\": [\"" + QByteArray(tek_kopya::AZAMI_MESAJ + 10, 'a') + "\"]}\n";
    ham_gonder(buyuk);
    QTest::qWait(100);
    EXPECT_EQ(cagri, 1);

    ham_gonder("{\"dosyalar\": [\"a\"]} {\"dosyalar\": [\"b\"]}");
    ham_gonder("");
    EXPECT_EQ(cagri, 1);
}

TEST_F(TekKopya, FailingCallbackIsLoggedAndTheServerGoesOn) {
    QStringList kayitlar;
    auto eski = tek_kopya::hata_kaydet;
    tek_kopya::hata_kaydet = [&](const QString& m) { kayitlar << m; };
    int cagri = 0;
    ASSERT_TRUE(tek_kopya::dinle(program, [&](const QStringList&) {
        if (++cagri == 1) throw std::runtime_error("bozuk");
    }));
    EXPECT_TRUE(tek_kopya::ilet(program, {"/a.kovd"}));
    QTRY_COMPARE_WITH_TIMEOUT(cagri, 1, 2000);
    ASSERT_EQ(kayitlar.size(), 1);
    EXPECT_TRUE(kayitlar[0].startsWith("tek_kopya: dosya iletilemedi"));
    EXPECT_TRUE(kayitlar[0].contains("bozuk"));
    EXPECT_TRUE(tek_kopya::ilet(program, {"/b.kovd"}));
    QTRY_COMPARE_WITH_TIMEOUT(cagri, 2, 2000);
    tek_kopya::hata_kaydet = eski;
}

TEST_F(TekKopya, ConnectOrListenBecomesListenerOnceThenHandsOver) {
    int cagri = 0;
    EXPECT_FALSE(tek_kopya::ilet_veya_dinle(program, {"/a.kovd"}, [&](const QStringList&) { ++cagri; }));
    // The second start in the same moment reaches the first instead of listening too.
    EXPECT_TRUE(tek_kopya::ilet_veya_dinle(program, {"/a.kovd"}, {}));
    QTRY_COMPARE_WITH_TIMEOUT(cagri, 1, 2000);
}

TEST_F(TekKopya, ServerSocketIsPrivateToTheUser) {
    ASSERT_TRUE(tek_kopya::dinle(program));
    const QString adres = tek_kopya::_adres(program);
#ifndef Q_OS_WIN
    ASSERT_TRUE(QFileInfo(adres).isAbsolute());
    QFileInfo klasor(QFileInfo(adres).absolutePath());
    EXPECT_FALSE(klasor.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    QFileInfo soket(adres);
    EXPECT_TRUE(soket.exists());
    EXPECT_FALSE(soket.permissions() & (QFile::WriteOther | QFile::WriteGroup));
#endif
}

TEST_F(TekKopya, BringsWindowsToTheFrontRestoringTheirState) {
    QWidget ana;
    ana.resize(200, 100);
    tek_kopya::one_getir(&ana);  // hidden main window is shown
    EXPECT_TRUE(ana.isVisible());
    ana.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    QWidget ikinci;
    ikinci.show();
    tek_kopya::one_getir(&ana);
    EXPECT_FALSE(ana.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(ana.windowState() & Qt::WindowMaximized);
    tek_kopya::one_getir(nullptr);  // no crash without a window
}
