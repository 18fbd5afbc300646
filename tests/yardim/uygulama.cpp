/*
 * Creates the single QApplication lazily and gives widget tests their typing and network-off
 * helpers. The first call of uygulama() prepares the screen description, builds the application,
 * applies the theme and registers an environment whose teardown deletes it; later calls return the
 * same object. The typing helpers send key events straight to the given widget.
 */
#include "yardim/uygulama.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>
#include <cstdlib>

#include "arayuz/ortak/girdi.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/doviz.h"
#include "guncelleme.h"

namespace yardim {

namespace {

QApplication* _uygulama = nullptr;

struct UygulamaOrtami : ::testing::Environment {
    void TearDown() override {
        delete _uygulama;
        _uygulama = nullptr;
    }
};

}  // namespace

QApplication& uygulama() {
    // Static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char ad[] = "test";
    static char* argv[] = {ad, nullptr};
    if (!_uygulama) {
        // Windows fit their screen: the offscreen one is given a desktop's size rather
        // than its own 800x600, unless a test set up another.
        if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
            // The process id in the name keeps test programs running side by side from overwriting
            // each other's file.
            static const QString ekran = QDir::tempPath() +
                                         QStringLiteral("/tarvelo_test_ekran_%1.json")
                                             .arg(QCoreApplication::applicationPid());
            QFile f(ekran);
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                f.write(R"({"screens": [{"name": "masaustu", "x": 0, "y": 0, "width": 1920,)"
                        R"( "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
                f.close();
                // Must precede the QApplication constructor, which reads the variable to choose
                // its platform plugin. If the file could not be opened, the plain offscreen screen
                // stays.
                qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(ekran));
                std::atexit([] { QFile::remove(ekran); });
            }
        }
        _uygulama = new QApplication(argc, argv);
        tema::uygula(*_uygulama);
        // Environments are torn down after the last test, also when added late.
        static const bool kayitli = [] {
            ::testing::AddGlobalTestEnvironment(new UygulamaOrtami);
            // The static initialiser runs once, so the environment is added a single time;
            // GoogleTest owns it from then on.
            return true;
        }();
        (void)kayitli;
    }
    return *_uygulama;
}

void yaz(QWidget* w, const QString& metin) {
    for (QChar c : metin) {
        // 'a' (0x61) goes through keyClick; 'ş' (0x15F) takes the other branch as text without a
        // key code.
        if (c.unicode() < 0x80)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void yaz_bitir(ortak::ParaGiris* g, const QString& metin) {
    g->setFocus();
    // With everything selected, the first typed key replaces the old amount, and del() empties the
    // field.
    g->selectAll();
    if (metin.isEmpty())
        g->del();
    else
        yaz(g, metin);
    Q_EMIT g->editingFinished();
}

void ag_kapali() {
    // Starts from the current settings, so the fields not assigned here keep their values.
    doviz::Ayarlar d = doviz::ayarlar();
    d.tcmb_kok = d.piyasa_kok = QStringLiteral("http://127.0.0.1:9");
    d.duz_http_izni = true;
    d.zaman_asimi_ms = 300;
    doviz::ayarla(d);
    guncelleme::adres_ayarla(QUrl(QStringLiteral("http://127.0.0.1:9/surum.json")));
    guncelleme::son_ayarla(nullptr);
}

}  // namespace yardim
