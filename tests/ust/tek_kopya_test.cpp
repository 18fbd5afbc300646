/*
 * Exercises both ends of the channel between copies within a single process: dinle opens the
 * listener, and ilet or raw bytes from a QLocalSocket play the later start. The listener runs in
 * the test's own thread, so a message is handled only while the event loop turns, which is why
 * tests wait after sending. Program name and user name form the channel's name, and the
 * environment decides the folder it lies in. Tests share one QApplication and one program name, so
 * each has to give up its listener at the end.
 */
#include "tek_kopya_ic.h"
#include "tek_kopya.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "yardim/yabanci.h"
#include "yardim/yardim.h"

namespace {

QApplication& uygulama() {
    // QApplication keeps a reference to argc and uses argv for its whole life, so both must be
    // static like the object itself.
    static int argc = 1;
    static char ad[] = "test";
    static char* argv[] = {ad, nullptr};
    // Never destroyed: widgets shown by a test leave input devices that outlive statics.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// Sets a variable for the length of a scope and then puts the old state back. A null value removes
// the variable, while an empty one that is not null sets it to empty. Two guards on the same
// variable unwind in reverse order, so the first one's old value is what remains.
struct OrtamDegiskeni {
    QByteArray ad, eski;
    bool vardi;
    // Whether the variable existed is kept apart from its value, so that an unset one ends up
    // unset again and not empty.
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
        // The process number keeps test runs at the same time on different channels.
        program = QStringLiteral("Test%1").arg(QCoreApplication::applicationPid());
    }
    // The tests of one process use the same channel name; a listener left open would take the next
    // test's messages.
    void TearDown() override { tek_kopya::dinlemeyi_birak(); }
    // Sends raw bytes as a peer would, then waits for the listener to handle them.
    void ham_gonder(const QByteArray& b, int parca = 0) {
        QLocalSocket s;
        s.connectToServer(tek_kopya::_adres(program));
        // A failed ASSERT leaves only this helper, and the calling test carries on. The connection
        // succeeds before the listener has accepted it, because the system queues it.
        ASSERT_TRUE(s.waitForConnected(1000));
        if (parca > 0) {
            for (int i = 0; i < b.size(); i += parca) {
                s.write(b.mid(i, parca));
                s.flush();
                QTest::qWait(5);  // paced, so the pieces arrive apart
            }
        } else {
            s.write(b);
            s.flush();
        }
        s.waitForBytesWritten(1000);
        s.disconnectFromServer();
        QTest::qWait(100);  // a refused message leaves nothing behind within this time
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
    // The first column is USERNAME and the second USER. The third row has an empty USERNAME, so
    // USER is taken and "ali$veli" becomes "aliveli"; with neither set the name is "kullanici".
    // The last row shows that hyphen, underscore and a superscript digit stay while the backslash
    // goes.
    for (const auto& s : tablo) {
        OrtamDegiskeni u1("USERNAME", s.username), u2("USER", s.user);
        EXPECT_EQ(tek_kopya::_ad("Cari"), s.beklenen);
    }
}

TEST_F(TekKopya, MessageIsPureAsciiJsonInTheFixedForm) {
    // Compared byte for byte, including the space after the colon and the newline at the end.
    EXPECT_EQ(tek_kopya::_mesaj({}), QByteArray("{\"dosyalar\": []}\n"));
    EXPECT_EQ(tek_kopya::_mesaj({"C:\\Veri\\Ş.kovd", "a\"b\tc"}),
              QByteArray("{\"dosyalar\": [\"C:\\\\Veri\\\\\\u015e.kovd\", \"a\\\"b\\tc\"]}\n"));
    // Above U+FFFF: a surrogate pair; and the text decodes back to the same paths.
    const QString yol = QString::fromUtf8("/tmp/ğüşİ \xF0\x9F\x98\x80.kovd");
    // The last character is U+1F600. Less 0x10000 that is 0xF600; its upper ten bits, 0x3D, give
    // d83d and its lower ten, 0x200, give de00, the pair looked for below.
    const QByteArray m = tek_kopya::_mesaj({yol});
    // Plain char may be signed, and then a byte of 0x80 or more would be negative and slip under
    // the limit; the cast prevents that.
    for (char c : m) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_TRUE(m.contains("\\ud83d\\ude00"));
    EXPECT_EQ(tek_kopya::_coz(m), QStringList{yol});
}

TEST_F(TekKopya, OnlyTheOneValidFormCarriesFiles) {
    // Each entry breaks one rule: a second document after the first, a byte order mark, bytes that
    // are not UTF-8, text that is not JSON, JSON that is not an object, a value that is not a
    // list, a missing key. A list with one wrong element is refused whole, so the good "a" beside
    // the 1 is lost too.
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
    // Unknown keys and white space around the object do no harm.
    EXPECT_EQ(tek_kopya::_coz("  {\"x\": 1, \"dosyalar\": [\"a\", \"b\"]}\n\n"), (QStringList{"a", "b"}));
}

TEST_F(TekKopya, NoRunningCopyMeansNothingIsSent) {
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(tek_kopya::ilet(program, {"a.kovd"}, 300));
    // The limit is well above the 300 ms given to the call, so a slow machine does not fail the
    // test while a real hang does.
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
    // The second and third paths are relative, so they have a meaning only in the sender's working
    // folder.
    QDir::setCurrent(tmp.yol());
    EXPECT_TRUE(tek_kopya::ilet(program, {"", "a.kovd", "alt/../Şirket 2025.kovd"}));
    // Put back before waiting for the callback: if the receiving side resolved the paths, they
    // would come out under the wrong folder and the comparison below would fail.
    QDir::setCurrent(eski);
    BEKLE_EQ(cagri, 1);
    // Three entries went in and two come out: the empty one is dropped and "alt/.." is cleaned
    // away.
    EXPECT_EQ(alinan, (QStringList{tmp.yol("a.kovd"), tmp.yol("Şirket 2025.kovd")}));

    // No files: the windows come to the front, no callback.
    EXPECT_TRUE(tek_kopya::ilet(program, {}));
    QTest::qWait(150);  // no callback comes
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
    BEKLE_EQ(cagri, 1);
    EXPECT_EQ(alinan, QStringList{"/x/parça.kovd"});

    // Apart from its length this is a valid message, so the size alone can be the reason for
    // refusing it.
    QByteArray buyuk = "{\"dosyalar\": [\"" + QByteArray(tek_kopya::AZAMI_MESAJ + 10, 'a') + "\"]}\n";
    ham_gonder(buyuk);
    QTest::qWait(100);  // refused: no callback comes
    EXPECT_EQ(cagri, 1);

    // Two objects in one message are refused as a whole; the first is not taken on its own.
    ham_gonder("{\"dosyalar\": [\"a\"]} {\"dosyalar\": [\"b\"]}");
    ham_gonder("");
    EXPECT_EQ(cagri, 1);
}

TEST_F(TekKopya, FailingCallbackIsLoggedAndTheServerGoesOn) {
    QStringList kayitlar;
    // The logging function is shared by the whole process, so the old one is kept and put back at
    // the end.
    auto eski = tek_kopya::hata_kaydet;
    tek_kopya::hata_kaydet = [&](const QString& m) { kayitlar << m; };
    int cagri = 0;
    ASSERT_TRUE(tek_kopya::dinle(program, [&](const QStringList&) {
        // The count rises before the throw, so the failed call is counted too. Only the first call
        // throws; the second shows that the listener still works afterwards.
        if (++cagri == 1) throw std::runtime_error("bozuk");
    }));
    EXPECT_TRUE(tek_kopya::ilet(program, {"/a.kovd"}));
    BEKLE_EQ(cagri, 1);
    ASSERT_EQ(kayitlar.size(), 1);
    EXPECT_TRUE(kayitlar[0].startsWith("tek_kopya: dosya iletilemedi"));
    EXPECT_TRUE(kayitlar[0].contains("bozuk"));
    EXPECT_TRUE(tek_kopya::ilet(program, {"/b.kovd"}));
    BEKLE_EQ(cagri, 2);
    tek_kopya::hata_kaydet = eski;
}

TEST_F(TekKopya, ConnectOrListenBecomesListenerOnceThenHandsOver) {
    int cagri = 0;
    // False means nothing was handed over: this start is now the listener and opens its file
    // itself. The callback is not called for that file, so the count of 1 below comes from the
    // second start alone.
    EXPECT_FALSE(tek_kopya::ilet_veya_dinle(program, {"/a.kovd"}, [&](const QStringList&) { ++cagri; }));
    // The second start in the same moment reaches the first instead of listening too.
    EXPECT_TRUE(tek_kopya::ilet_veya_dinle(program, {"/a.kovd"}, {}));
    BEKLE_EQ(cagri, 1);
}

TEST_F(TekKopya, ServerSocketIsPrivateToTheUser) {
    ASSERT_TRUE(tek_kopya::dinle(program));
    const QString adres = tek_kopya::_adres(program);
#ifndef Q_OS_WIN
    // QLocalServer would place a bare name in the shared temporary folder; only a full path keeps
    // the socket in the folder checked next.
    ASSERT_TRUE(QFileInfo(adres).isAbsolute());
    QFileInfo klasor(QFileInfo(adres).absolutePath());
    EXPECT_FALSE(klasor.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    QFileInfo soket(adres);
    EXPECT_TRUE(soket.exists());
    // On Linux, connecting to a socket file needs write permission on it, so these two bits decide
    // who could connect.
    EXPECT_FALSE(soket.permissions() & (QFile::WriteOther | QFile::WriteGroup));
#endif
}

TEST_F(TekKopya, BringsWindowsToTheFrontRestoringTheirState) {
    QWidget ana;
    ana.resize(200, 100);
    tek_kopya::one_getir(&ana);  // hidden main window is shown
    EXPECT_TRUE(ana.isVisible());
    // Both states are set at once: bringing the window forward must clear the minimised one and
    // keep the maximised one.
    ana.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    QWidget ikinci;
    ikinci.show();
    tek_kopya::one_getir(&ana);
    EXPECT_FALSE(ana.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(ana.windowState() & Qt::WindowMaximized);
    tek_kopya::one_getir(nullptr);  // no crash without a window
}

TEST_F(TekKopya, OnlyAMessageOfTheAcceptedFormBringsTheWindowForward) {
    QWidget ana;
    int cagri = 0;
    // The window is passed in hidden. Bringing it forward would show it, so its visibility tells
    // whether a message was accepted even when no file came with it.
    ASSERT_TRUE(tek_kopya::dinle(program, [&](const QStringList&) { ++cagri; }, &ana));
    for (const QByteArray& b : {QByteArray(), QByteArray("merhaba"), QByteArray("{}"),
                                QByteArray("{\"dosyalar\": \"a\"}"), QByteArray("[1]")}) {
        ham_gonder(b);
        EXPECT_FALSE(ana.isVisible()) << b.toStdString();
    }
    EXPECT_EQ(cagri, 0);
    // _coz gives an empty list both for a refused message and for one without files. This function
    // keeps the two apart, and the listener needs that to leave the window alone in the first
    // case.
    EXPECT_FALSE(tek_kopya::_coz_kabul("{\"dosyalar\": [1]}"));
    EXPECT_EQ(tek_kopya::_coz_kabul("{\"dosyalar\": []}\n"), QStringList());
    // Accepted but without files: the window comes forward, and this is the same message ilet
    // sends for an empty list.
    ham_gonder(tek_kopya::_mesaj({}));
    EXPECT_TRUE(ana.isVisible());
}

TEST_F(TekKopya, AbortedConnectionsReadNothingAndLogNothing) {
    QStringList uyarilar;
    // A message handler is a plain function pointer, so the lambda can't capture anything and
    // reaches the list through this static pointer.
    static QStringList* hedef = nullptr;
    hedef = &uyarilar;
    const QtMessageHandler onceki =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& b, const QString& m) {
            // The listener's own complaints; the test's client may grumble about the abort.
            if (m.contains("device not open") || m.contains("QIODevice")) hedef->append(m);
            Q_UNUSED(b);
        });
    ASSERT_TRUE(tek_kopya::dinle(program));
    const QByteArray buyuk = QByteArray(tek_kopya::AZAMI_MESAJ + 10, 'a');
    // Odd turns send everything at once and even turns send 65536 bytes at a time, so the listener
    // gives up both with all the data waiting and in the middle of the stream.
    for (int i = 0; i < 6; ++i) ham_gonder(buyuk, i % 2 ? 0 : 65536);
    // The handler writes to a list local to this test, so it must be gone before the test ends.
    qInstallMessageHandler(onceki);
    EXPECT_TRUE(uyarilar.isEmpty()) << uyarilar.join("\n").toStdString();
}

#ifdef Q_OS_UNIX
TEST_F(TekKopya, ListenerSurvivesRunningOutOfFileHandles) {
    int cagri = 0;
    QLocalServer* sunucu = tek_kopya::dinle(program, [&](const QStringList&) { ++cagri; });
    ASSERT_TRUE(sunucu);
    // Peers wait in the queue; then no handle is left, so accepting them fails.
    std::vector<std::unique_ptr<QLocalSocket>> istemciler;
    // The event loop does not turn here, so the listener accepts none of the three yet; they are
    // still waiting when the handles run out.
    for (int i = 0; i < 3; ++i) {
        istemciler.push_back(std::make_unique<QLocalSocket>());
        istemciler.back()->connectToServer(tek_kopya::_adres(program));
    }
    rlimit eski{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &eski), 0);
    // Becomes one more than the highest open handle, which is how the limit counts: with 41 as the
    // highest, a limit of 42 allows 0 to 41 and nothing above.
    int acik = 0;
    for (int fd = 0; fd < 4096; ++fd)
        if (fcntl(fd, F_GETFD) != -1) acik = fd + 1;
    rlimit dar = eski;
    // Only the soft limit is lowered. The hard one stays as it was, so the old value can be set
    // again below.
    dar.rlim_cur = rlim_t(acik);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &dar), 0);
    std::vector<int> dolgu;  // the gaps below the limit are taken too
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) != -1;) dolgu.push_back(fd);
    // The listener meets the limit: its accept fails and the server closes.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sunucu->isListening(); }, yardim::BEKLEME_MS));
    // The handles and the limit must be given back before anything else, as listening again needs
    // a free handle itself.
    for (int fd : dolgu) ::close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &eski), 0);
    istemciler.clear();
    // Listening again, on the same address: a later start still reaches this copy.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sunucu->isListening(); }, 2000));
    EXPECT_TRUE(QFileInfo::exists(tek_kopya::_adres(program)));
    EXPECT_TRUE(tek_kopya::ilet(program, {"/a.kovd"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return cagri == 1; }, 2000));
}
#endif

#ifdef Q_OS_LINUX
TEST_F(TekKopya, APeerOfAnotherUserIsRefusedOnBothSides) {
    const QString neden = yardim::yabanci_olamaz();
    if (!neden.isEmpty()) GTEST_SKIP() << neden.toStdString();
    yardim::GeciciKlasor tmp;
    // Temporary folders are usually closed to others; the other user has to be able to pass
    // through this one to reach the socket.
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.yol()).constData(), 0755), 0);
    const auto ac = [](const QString& yol, mode_t kip) {
        return ::chmod(QFile::encodeName(yol).constData(), kip) == 0;
    };

    // Listening: the folder and the socket are opened to the other user on purpose, so
    // the check of the peer is all that is left.
    const QString kanal = tmp.yol("kanal");
    OrtamDegiskeni x("XDG_RUNTIME_DIR", kanal.toUtf8());
    QWidget ana;
    QStringList alinan;
    ASSERT_TRUE(tek_kopya::dinle(program, [&](const QStringList& d) { alinan << d; }, &ana));
    const QString adres = tek_kopya::_adres(program);
    ASSERT_EQ(adres, kanal + "/" + tek_kopya::_ad(program));
    // Opened up only after dinle, which sets up the folder and the socket with modes of its own.
    ASSERT_TRUE(ac(kanal, 0755) && ac(adres, 0777));
    const QByteArray mesaj = tek_kopya::_mesaj({"/yabanci/Firma 2026.kovd"});
    ASSERT_TRUE(yardim::yabanci_gonder(adres, mesaj));
    QTest::qWait(300);  // another user's message is never taken
    EXPECT_TRUE(alinan.isEmpty());
    EXPECT_FALSE(ana.isVisible());
    // The control for the check above: the same bytes are taken when they come from this user, so
    // it was the sender and not the message that was refused.
    ham_gonder(mesaj);  // the same bytes from this user
    BEKLE_EQ(alinan, QStringList{"/yabanci/Firma 2026.kovd"});
    tek_kopya::dinlemeyi_birak();

    // Connecting: a listener of another user at this user's address is told nothing, and
    // the start goes on as the one copy.
    const QString kanal2 = tmp.yol("kanal2");
    // Made writable for all so that the other user can put a socket there, yet the folder itself
    // still belongs to this user.
    ASSERT_TRUE(QDir().mkdir(kanal2) && ac(kanal2, 0777));
    OrtamDegiskeni x2("XDG_RUNTIME_DIR", kanal2.toUtf8());
    yardim::YabanciDinleyici yabanci;
    ASSERT_TRUE(yabanci.baslat({}, kanal2 + "/" + tek_kopya::_ad(program)));
    EXPECT_FALSE(tek_kopya::ilet(program, {"/gizli/Firma 2026.kovd"}));
    int cagri = 0;
    // False as before, but this call also goes on to listen at the very address the other user's
    // socket held.
    EXPECT_FALSE(tek_kopya::ilet_veya_dinle(program, {"/gizli/Firma 2026.kovd"},
                                            [&](const QStringList&) { ++cagri; }));
    const auto [baglanti, bayt] = yabanci.bitir();
    // One connection from ilet and one from ilet_veya_dinle. The peer can be checked only after
    // connecting, so the connections are expected, but no byte of the path may follow.
    EXPECT_EQ(baglanti, 2);  // reached, then left at once
    EXPECT_EQ(bayt, 0);
    EXPECT_TRUE(tek_kopya::ilet(program, {"/a.kovd"}));  // the listener is now this copy
    BEKLE_EQ(cagri, 1);
}

TEST_F(TekKopya, WithoutAFolderOfItsOwnThereIsNoChannel) {
    yardim::GeciciKlasor tmp;
    // Every candidate is unusable: a file where the runtime folder should be, a shared
    // temporary folder open to all without the sticky bit, and no home.
    const QString dosya = tmp.yol("dosya");
    QFile f(dosya);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString acik = tmp.yol("acik");
    ASSERT_TRUE(QDir().mkdir(acik));
    // Without the sticky bit anyone could rename or remove what others have put in the folder, so
    // a folder made inside it could be swapped for another.
    ASSERT_EQ(::chmod(QFile::encodeName(acik).constData(), 0777), 0);
    // XDG_RUNTIME_DIR names a file, and the cache path lies below that same file, where no folder
    // can be created.
    OrtamDegiskeni x("XDG_RUNTIME_DIR", dosya.toUtf8()), t("TMPDIR", acik.toUtf8()),
        c("XDG_CACHE_HOME", (dosya + "/alt").toUtf8());
    // An empty string stands for no folder and carries through to the address. Sending and
    // listening then both decline, and the start goes on without a channel.
    EXPECT_EQ(tek_kopya::_klasor(), QString());
    EXPECT_EQ(tek_kopya::_adres(program), QString());
    EXPECT_FALSE(tek_kopya::ilet(program, {"/a.kovd"}));
    EXPECT_EQ(tek_kopya::dinle(program), nullptr);
    EXPECT_FALSE(tek_kopya::ilet_veya_dinle(program, {"/a.kovd"}, {}));
    // The refused folder must be left as it was. The System flag makes sockets show up in the
    // listing as well.
    EXPECT_EQ(QDir(acik).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System), QStringList());
}
#endif
