/*
 * Runs the program's whole start-up inside the test process, with its screens swapped for small
 * functions held in a baslat::Ekranlar. The path under test goes from the command line to giris,
 * which picks a data file, on to ana_pencere, which builds the window from it, and then to basladi
 * once that window is up; a null result from giris ends the run early. What the tests judge is the
 * exit code, the values the functions saw, and what is left on disk. Environment variables and the
 * umask belong to the process, so tests change them before the run and the start-up reads them
 * from there.
 */
#include "baslat.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/stat.h>
#endif
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <QLineEdit>
#include <QVBoxLayout>

#include "arayuz/ana/ana.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/veri.h"
#include "guncelleme.h"
#include "yardim/uygulama.h"
#include "destek.h"
#include "baslat_ic.h"
#include "tek_kopya_ic.h"
#include "tek_kopya.h"
#include "yardim/yabanci.h"
#include "yardim/yardim.h"

namespace {

// Every test gets its own home folder (the error log lives there) and user.
class Baslat : public ::testing::Test {
protected:
    yardim::GeciciKlasor ev;
    // Read while the fixture is constructed, before SetUp points HOME elsewhere, so this still
    // holds the real value that TearDown puts back.
    QByteArray eski_ev = qgetenv("HOME");
    void SetUp() override {
        // The channel between copies gets its name from the user's name. A child that took a USER
        // of its own would look for a different channel and never meet the running copy.
        if (qEnvironmentVariableIsSet("TR_IKINCI_KOPYA")) return;  // the child keeps its parent's
        qputenv("HOME", ev.yol().toUtf8());
        // The process number keeps two test runs at the same moment on separate channels; with a
        // shared name one run could hand its files to the other.
        qputenv("USER", QByteArray("baslat") + QByteArray::number(QCoreApplication::applicationPid()));
    }
    void TearDown() override { qputenv("HOME", eski_ev); }
    // If the log can't be opened the result is an empty string, so a missing log shows up as a
    // failed contains check in the test.
    QString kayit() {
        QFile f(ev.yol(".tarvelo_cari_hata.log"));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    // The bytes live in tut and p only points into them, so the caller has to keep both for as
    // long as argv is in use. The closing nullptr is not counted in argc.
    static char** argv_yap(const QStringList& a, std::vector<QByteArray>& tut, std::vector<char*>& p) {
        for (const QString& s : a) tut.push_back(s.toUtf8());
        for (auto& b : tut) p.push_back(b.data());
        p.push_back(nullptr);
        return p.data();
    }
    // Puts a program name in front, as a shell would: one file in a gives argc 2 and three entries
    // in argv, the last one null. The strings and pointers are locals here and so stay valid until
    // the run returns.
    int calistir(const QStringList& a, const baslat::Ekranlar& e) {
        std::vector<QByteArray> tut;
        std::vector<char*> p;
        char** argv = argv_yap(QStringList{"tarvelo_rizu"} + a, tut, p);
        int argc = int(a.size()) + 1;
        return baslat::calistir(argc, argv, e);
    }
};

// Writes a single byte, which is no real data file. It serves the tests that look at a file's name
// and existence without opening it.
void dosya(const QString& yol) {
    QFile f(yol);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

}  // namespace

TEST_F(Baslat, CommandLineAndRecentFiles) {
    dosya(ev.yol("liste.txt"));
    dosya(ev.yol("B.KOVD"));
    dosya(ev.yol("c.kovd"));
    // A folder with the right ending shows that existing is not enough; the entry must be a file.
    QDir().mkpath(ev.yol("klasor.kovd"));
    const QStringList a{ev.yol("yok.kovd"), ev.yol("klasor.kovd"), ev.yol("liste.txt"), ev.yol("B.KOVD"), ev.yol("c.kovd")};
    // The missing path and the folder drop out and the rest keep their order. The ending plays no
    // part yet, so liste.txt stays.
    EXPECT_EQ(baslat::_mevcut_dosyalar(a), (QStringList{ev.yol("liste.txt"), ev.yol("B.KOVD"), ev.yol("c.kovd")}));
    // Here the ending counts, in either case: liste.txt is passed over and B.KOVD wins because it
    // comes before c.kovd.
    EXPECT_EQ(baslat::_veri_dosyasi(a), ev.yol("B.KOVD"));
    // The opened file goes first, then the remembered ones that still exist. Of the four
    // remembered entries the deleted one and the empty one fall away, which leaves three names in
    // all.
    EXPECT_EQ(baslat::_son_dosyalar(ev.yol("B.KOVD"), QVariantList{ev.yol("c.kovd"), ev.yol("silindi.kovd"), "", ev.yol("liste.txt")}),
              (QStringList{ev.yol("B.KOVD"), ev.yol("c.kovd"), ev.yol("liste.txt")}));
    // An invalid QVariant is what a setting that was never stored looks like; it has to count as
    // an empty list.
    EXPECT_EQ(baslat::_son_dosyalar({}, QVariant()), QStringList{});
    // The second argument is the file already open. Of the four candidates, liste.txt has the
    // wrong ending and yok.kovd does not exist, so c.kovd is the first that fits.
    EXPECT_EQ(baslat::_acilacak({ev.yol("liste.txt"), ev.yol("yok.kovd"), ev.yol("c.kovd"), ev.yol("B.KOVD")}, ev.yol("x.kovd")),
              ev.yol("c.kovd"));
    // The folder alt is never made, so the two paths match only once "alt/.." has been cleaned
    // away. The same file under another spelling then counts as open already and nothing is to be
    // opened.
    EXPECT_EQ(baslat::_acilacak({ev.yol("c.kovd")}, ev.yol("alt/../c.kovd")), QString());
}

TEST_F(Baslat, StartScreenClosedWithoutAFileEndsWithZero) {
    QString secilen;
    QStringList son;
    baslat::Ekranlar e;
    // son.kovd is named in the settings but never created. It still arrives as the preselected
    // file, while the list of recent files stays empty.
    e.ayar_oku = [&] { return QVariantMap{{"son_dosya", ev.yol("son.kovd")}}; };
    e.giris = [&](const QStringList& s, const QString& sec, QWidget*) {
        son = s;
        secilen = sec;
        return baslat::VeriP();
    };
    e.ana_pencere = [](baslat::VeriP) -> QWidget* { ADD_FAILURE() << "no main window"; return nullptr; };
    EXPECT_EQ(calistir({}, e), 0);
    EXPECT_EQ(secilen, ev.yol("son.kovd"));
    EXPECT_TRUE(son.isEmpty());
}

TEST_F(Baslat, TheIconFolderGoesWhenTheProgramEnds) {
    yardim::GeciciKlasor gecici;
    const QByteArray eski = qgetenv("TMPDIR");
    // Qt takes its temporary folder from TMPDIR on Unix. Pointing it at an empty folder means that
    // whatever matches the pattern later was made by this run.
    qputenv("TMPDIR", gecici.yol().toUtf8());
    QStringList gorulen;
    baslat::Ekranlar e;
    e.giris = [&](const QStringList&, const QString&, QWidget*) {
        // Looked up from within giris because the folder must exist while the program runs; the
        // check after the run expects it gone.
        gorulen = QDir(gecici.yol()).entryList({"tarvelo_cari_*"}, QDir::Dirs);
        return baslat::VeriP();
    };
    e.ana_pencere = [](baslat::VeriP) -> QWidget* { return nullptr; };
    EXPECT_EQ(calistir({}, e), 0);
    EXPECT_EQ(gorulen.size(), 1);  // the theme's images lie in a folder of this run
    EXPECT_TRUE(QDir(gecici.yol()).entryList({"tarvelo_cari_*"}, QDir::Dirs).isEmpty());

#ifdef Q_OS_UNIX
    // Ended by a signal while the window is open: the same clean end.
    bool kapandi = false;
    // Notes that closeEvent came, which tells a window closed in the normal way from a program
    // that merely stopped.
    struct Pencere : QWidget {
        bool* k;
        explicit Pencere(bool* k_) : k(k_) {}
        void closeEvent(QCloseEvent* e) override {
            *k = true;
            QWidget::closeEvent(e);
        }
    };
    // Returning real data this time takes the run past the start screen, so that a window is open
    // when the signal comes.
    e.giris = [&](const QStringList&, const QString&, QWidget*) {
        return std::make_shared<veri::Veri>(ev.yol("f.kovd"));
    };
    e.ana_pencere = [&](baslat::VeriP) -> QWidget* { return new Pencere(&kapandi); };
    // The signal is raised from the running event loop. Without a handler installed by the
    // start-up, SIGTERM would kill the test process itself.
    e.basladi = [](QWidget*) { QTimer::singleShot(50, [] { ::raise(SIGTERM); }); };
    EXPECT_EQ(calistir({}, e), 0);
    EXPECT_TRUE(kapandi);
    EXPECT_TRUE(QDir(gecici.yol()).entryList({"tarvelo_cari_*"}, QDir::Dirs).isEmpty());
#endif
    qputenv("TMPDIR", eski);
}

#ifdef Q_OS_UNIX
TEST_F(Baslat, OneSignalEndsTheProgramWithADialogAndAnErrorBoxOpenAndTakesTheClosingBackup) {
    qputenv("TARVELO_CARI_AYAR", ev.yol("kullanici").toUtf8());
    yardim::ag_kapali();
    const QString yol = ev.yol("veri/Sinyal Ltd.kovd");
    bool kutu_acildi = false, bitti = false;
    baslat::Ekranlar e;
    e.giris = [&](const QStringList&, const QString&, QWidget*) {
        auto v = std::make_shared<veri::Veri>(yol);
        // Asks for the backup at closing; the check for the _SON file after the run rests on this
        // setting.
        v->ayar_yaz("yedek_zaman", "kapanis");
        v->ayar_yaz("yedek_excel", "0");
        return v;
    };
    e.ana_pencere = [](baslat::VeriP v) -> QWidget* { return new AnaPencere(v); };
    // Both timers are only queued here, so basladi returns and the main event loop starts before
    // the dialogs open. The long one is tied to qApp and dies with it, so it can't fire into a
    // later test.
    e.basladi = [&](QWidget* w) {
        // Left running, the test fails rather than waits for ever.
        QTimer::singleShot(60000, qApp, [] {
            // Exit code 1 also makes the comparison with 0 after the run fail.
            ADD_FAILURE() << "still running";
            QCoreApplication::exit(1);
        });
        QTimer::singleShot(0, w, [&, w] {
            // A record dialog holding typed work, an error box over it, one signal.
            ortak::KayitPenceresi d(w);
            auto* alan = new QLineEdit(&d);
            (new QVBoxLayout(&d))->addWidget(alan);
            // Watching starts before the text is set, so that setText counts as a change and the
            // dialog holds unsaved work when the signal comes.
            d.degisiklik_izle([] {});
            alan->setText("yazılan");
            // Each timer must be queued before the call that blocks: this one fires inside the
            // loop of pencere_ac, and the 50 ms one inside the loop of the error box. Queued after
            // those calls, they would not start until the dialogs had closed.
            QTimer::singleShot(0, &d, [&] {
                QTimer::singleShot(50, [&] {
                    // Proves that the error box really was on top at the moment of the signal;
                    // otherwise the test could pass without the nested case it is about.
                    kutu_acildi = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                    ::raise(SIGTERM);
                });
                ortak::hata(&d, "Kayıt yapılmadı.");
            });
            ortak::pencere_ac(d);
            // Reached only when pencere_ac has returned, so it shows that the nested loops were
            // unwound and not just left behind.
            bitti = true;
        });
    };
    EXPECT_EQ(calistir({}, e), 0);
    EXPECT_TRUE(kutu_acildi);
    EXPECT_TRUE(bitti);
    EXPECT_TRUE(QFileInfo::exists(ev.yol("veri/Yedekler/Sinyal Ltd_SON.kovd")));
    guncelleme::durdur(2000);
    qunsetenv("TARVELO_CARI_AYAR");
}
#endif

TEST_F(Baslat, QtsOwnTextsAreTurkish) {
    QString tamam, bak, ad, iptal;
    baslat::Ekranlar e;
    e.giris = [&](const QStringList&, const QString&, QWidget*) {
        QMessageBox k(QMessageBox::Information, "Tarvelo Rizu", "Bilgi", QMessageBox::Ok);
        tamam = k.button(QMessageBox::Ok)->text();
        QFileDialog d;
        // The labels and buttons searched for below exist only in Qt's own dialog; a native one
        // has no such child widgets.
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setFileMode(QFileDialog::Directory);
        if (auto* l = d.findChild<QLabel*>("lookInLabel")) bak = l->text();
        if (auto* l = d.findChild<QLabel*>("fileTypeLabel")) ad = l->text();
        for (auto* b : d.findChildren<QPushButton*>())
            if (b->text().contains("ptal")) iptal = b->text();
        return baslat::VeriP();
    };
    e.ana_pencere = [](baslat::VeriP) -> QWidget* { return nullptr; };
    EXPECT_EQ(calistir({}, e), 0);
    EXPECT_EQ(tamam, "Tamam");
    // An empty text would pass the comparison with "Look in:", so a label that was not found has
    // to be caught first.
    EXPECT_FALSE(bak.isEmpty());
    EXPECT_NE(bak, "Look in:");
    EXPECT_NE(ad, "Files of type:");
    EXPECT_EQ(iptal.remove('&'), QStringLiteral("İptal"));
}

#ifdef Q_OS_UNIX
TEST_F(Baslat, WhatTheProgramCreatesIsTheOwnersAlone) {
    // With 022 a new file would get 0644 and a new folder 0755. The 0600 and 0700 expected below
    // can therefore come only from what the program does itself.
    const mode_t onceki = ::umask(022);
    // The mask keeps the nine permission bits and drops the file type. If stat fails, st is still
    // all zero, so the comparison of the mode fails as well.
    auto izin = [](const QString& yol) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(yol).constData(), &st), 0) << yol.toStdString();
        return st.st_mode & 0777;
    };
    // A log that was already there would keep its old mode, so the run has to create it anew.
    QFile::remove(ev.yol(".tarvelo_cari_hata.log"));
    baslat::Ekranlar e;
    e.giris = [&](const QStringList&, const QString&, QWidget*) {
        auto v = std::make_shared<veri::Veri>(ev.yol("veri/alt/f.kovd"));
        QDir().mkpath(ev.yol("veri/alt/Yedekler"));
        // Written with a plain QFile that sets no permissions, so its mode shows the umask the
        // start-up left in force for everything made later.
        QFile f(ev.yol("veri/alt/ayar.json"));
        f.open(QIODevice::WriteOnly);
        f.write("{}");
        f.close();
        v->kapat();
        return baslat::VeriP();
    };
    e.ana_pencere = [](baslat::VeriP) -> QWidget* { return nullptr; };
    EXPECT_EQ(calistir({}, e), 0);
    EXPECT_EQ(izin(ev.yol(".tarvelo_cari_hata.log")), 0600u);
    EXPECT_EQ(izin(ev.yol("veri")), 0700u);
    EXPECT_EQ(izin(ev.yol("veri/alt")), 0700u);
    EXPECT_EQ(izin(ev.yol("veri/alt/Yedekler")), 0700u);
    EXPECT_EQ(izin(ev.yol("veri/alt/f.kovd")), 0600u);
    EXPECT_EQ(izin(ev.yol("veri/alt/ayar.json")), 0600u);
    ::umask(onceki);
}
#endif

TEST_F(Baslat, EventLoopsValueIsTheExitCodeAndAnUnexpectedErrorIsLoggedAndShown) {
    QStringList gosterilen;
    // Stands in for the error box, which would wait for a click. It keeps the text and ends the
    // loop with a code that nothing else in this test gives.
    destek::pencere_gosterici() = [&](QWidget*, const QString& metin) {
        gosterilen << metin;
        QTimer::singleShot(0, [] { qApp->exit(7); });
    };
    baslat::Ekranlar e;
    e.giris = [&](const QStringList&, const QString&, QWidget*) {
        return std::make_shared<veri::Veri>(ev.yol("f.kovd"));
    };
    e.ana_pencere = [](baslat::VeriP) { return new QWidget; };
    e.basladi = [](QWidget*) {
        // Thrown out of a timer, so it passes through the event loop as an error in a button's
        // handler would. The exit code 7 is set by a later event and so also proves that the loop
        // went on.
        QTimer::singleShot(0, [] { throw hata::DegerHatasi("düğmede beklenmeyen hata"); });
    };
    EXPECT_EQ(calistir({}, e), 7);
    ASSERT_EQ(gosterilen.size(), 1);
    EXPECT_TRUE(gosterilen[0].contains("düğmede beklenmeyen hata"));
    const QString k = kayit();
    EXPECT_TRUE(k.contains(" ERROR ")) << k.toStdString();
    EXPECT_TRUE(k.contains("düğmede beklenmeyen hata"));
}

TEST_F(Baslat, ErrorEscapingTheStartUpEndsWithOne) {
    destek::pencere_gosterici() = [](QWidget*, const QString&) {};
    baslat::Ekranlar e;
    e.giris = [&](const QStringList&, const QString&, QWidget*) { return std::make_shared<veri::Veri>(ev.yol("f.kovd")); };
    // Here the error comes before there is an event loop to go on with, so the start itself fails
    // and the code is 1.
    e.ana_pencere = [](baslat::VeriP) -> QWidget* { throw std::runtime_error("pencere kurulamadı"); };
    EXPECT_EQ(calistir({}, e), 1);
    EXPECT_TRUE(kayit().contains("pencere kurulamadı"));
}

// The second start, run as a child process of the test below.
TEST_F(Baslat, IkinciKopya) {
    // In an ordinary run of all tests the variable is not set and the test skips itself; the
    // parent sets it to the path to hand over.
    const QString yol = qEnvironmentVariable("TR_IKINCI_KOPYA");
    if (yol.isEmpty()) GTEST_SKIP() << "only run as the child of LaterStartHandsItsFileOver";
    baslat::Ekranlar e;
    e.giris = [](const QStringList&, const QString&, QWidget*) {
        ADD_FAILURE() << "the second start opened a window";
        return baslat::VeriP();
    };
    EXPECT_EQ(calistir({yol}, e), 0);
}

TEST_F(Baslat, LaterStartHandsItsFileOverToTheRunningCopyAndEndsWithZero) {
    dosya(ev.yol("Firma 2026.kovd"));
    QStringList gelen;
    // Starts at a value that is not a success, so a child that never finishes can't be taken for
    // one that ended with 0.
    int cocuk_kodu = -1;
    QString cocuk_hatasi;
    baslat::Ekranlar e;
    e.giris = [&](const QStringList&, const QString&, QWidget*) { return std::make_shared<veri::Veri>(ev.yol("acik.kovd")); };
    e.ana_pencere = [](baslat::VeriP) { return new QWidget; };
    e.dosya_geldi = [&](QWidget* w, const QStringList& d) {
        EXPECT_NE(w, nullptr);
        gelen = d;
    };
    e.basladi = [&](QWidget*) {
        auto* p = new QProcess(qApp);
        // The copy carries the HOME and USER that SetUp has set, and the child needs both to
        // arrive at the same channel as this process.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TR_IKINCI_KOPYA", ev.yol("Firma 2026.kovd"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p->setProcessEnvironment(env);
        QObject::connect(p, &QProcess::finished, qApp, [&, p](int kod) {
            cocuk_kodu = kod;
            cocuk_hatasi = QString::fromLocal8Bit(p->readAllStandardError());
            // The child may end before its message has been handled here; the short delay lets
            // this loop deliver it before the run stops.
            QTimer::singleShot(300, [] { qApp->exit(0); });
            p->deleteLater();
        });
        // The link leads to this very test binary, and the filter limits the child to the one test
        // written for it.
        p->start(QFileInfo("/proc/self/exe").symLinkTarget(), {"--gtest_filter=Baslat.IkinciKopya"});
        // If the child hangs, code 9 ends the wait and the comparison with 0 fails.
        QTimer::singleShot(20000, [] { qApp->exit(9); });
    };
    EXPECT_EQ(calistir({}, e), 0);
    EXPECT_EQ(cocuk_kodu, 0);
    EXPECT_EQ(gelen, QStringList{ev.yol("Firma 2026.kovd")});
    // The later start does not end silently.
    EXPECT_TRUE(cocuk_hatasi.contains(baslat::_devir_mesaji(true))) << cocuk_hatasi.toStdString();
}

#ifdef Q_OS_LINUX
TEST_F(Baslat, WithoutARuntimeFolderNoPlaceAnotherUserMadeFirstIsUsed) {
    const QString neden = yardim::yabanci_olamaz();
    if (!neden.isEmpty()) GTEST_SKIP() << neden.toStdString();
    const QString kullanici = qEnvironmentVariable("USER");
    const QString kanal_adi = tek_kopya::_ad(baslat::PROGRAM);
    const struct {
        bool ev_alinmis;     // the folder under the home was made first too
        // First case: the temporary names are taken, so the channel moves under the home. Second
        // case: that place is taken too, and the program has to run with no channel at all.
        bool kanal_beklenen;  // so the channel listens there, or there is none
    } durumlar[] = {{false, true}, {true, false}};
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.ev_alinmis ? "home taken too" : "home free");
        yardim::GeciciKlasor tmp;
        const auto kip = [](const QString& yol, mode_t k) {
            return ::chmod(QFile::encodeName(yol).constData(), k) == 0;
        };
        ASSERT_TRUE(kip(tmp.yol(), 0755));
        // A shared temporary folder like /tmp, and a home whose cache folder (sticky here,
        // so that only the owner of what lies in it counts) the other user can write in.
        const QString paylasilan = tmp.yol("paylasilan"), ev = tmp.yol("ev");
        // From here to the end of the loop body, ev is the made-up home and hides the fixture's
        // folder of the same name.
        const QString onbellek = ev + "/.cache";
        ASSERT_TRUE(QDir().mkpath(paylasilan) && kip(paylasilan, 01777));
        ASSERT_TRUE(QDir().mkpath(onbellek) && kip(ev, 0755) && kip(onbellek, 01777));
        // The two names a runtime folder could get below the temporary folder: one ends in the
        // user's number, the other in the user's name. The other user makes both first.
        QStringList alinan = {paylasilan + "/runtime-" + QString::number(::getuid()),
                              paylasilan + "/runtime-" + kullanici};
        if (d.ev_alinmis) alinan << onbellek + "/tarvelo-rizu-calisma";
        yardim::YabanciDinleyici yabanci;
        ASSERT_TRUE(yabanci.baslat(alinan, paylasilan + "/" + kanal_adi));

        const QByteArray eski_tmp = qgetenv("TMPDIR"), eski_xdg = qgetenv("XDG_RUNTIME_DIR");
        // Changed only after the other user's folders and listener are in place, so the start
        // finds them there already.
        qputenv("TMPDIR", paylasilan.toUtf8());
        qputenv("HOME", ev.toUtf8());
        qunsetenv("XDG_RUNTIME_DIR");
        // Without this variable the cache folder is looked for at .cache under HOME, which is the
        // one prepared above.
        qunsetenv("XDG_CACHE_HOME");
        const QString dosya_yolu = tmp.yol("Gizem Ticaret 2026.kovd");
        veri::Veri(dosya_yolu).kapat();

        QString secili, kanal;
        bool devredildi = false, dinleniyor = false;
        baslat::Ekranlar e;
        e.giris = [&](const QStringList&, const QString& s, QWidget*) {
            secili = s;
            // Read during the run, while the channel is up. An address alone is not enough: the
            // socket must also exist at that path.
            kanal = tek_kopya::_adres(baslat::PROGRAM);
            dinleniyor = !kanal.isEmpty() && QFileInfo::exists(kanal);
            return std::make_shared<veri::Veri>(s);
        };
        e.ana_pencere = [](baslat::VeriP) { return new QWidget; };
        e.basladi = [](QWidget*) { QTimer::singleShot(0, [] { qApp->exit(0); }); };
        e.devredildi = [&](const QString&) { devredildi = true; };
        EXPECT_EQ(calistir({dosya_yolu}, e), 0);
        // This start opened the file itself; nothing went to the other user's socket.
        EXPECT_FALSE(devredildi);
        EXPECT_EQ(secili, dosya_yolu);
        // Zero connections is stricter than zero bytes: the other user's socket was not even
        // contacted.
        const auto [baglanti, bayt] = yabanci.bitir();
        EXPECT_EQ(baglanti, 0);
        EXPECT_EQ(bayt, 0);
        EXPECT_EQ(dinleniyor, d.kanal_beklenen);
        if (d.kanal_beklenen)
            EXPECT_EQ(kanal, onbellek + "/tarvelo-rizu-calisma/" + kanal_adi);
        else
            EXPECT_EQ(kanal, QString());
        // The start must not leave the variable pointing at a folder that belongs to someone else.
        EXPECT_EQ(qgetenv("XDG_RUNTIME_DIR"), QByteArray());

        qputenv("TMPDIR", eski_tmp);
        if (eski_xdg.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", eski_xdg);
    }
}
#endif
