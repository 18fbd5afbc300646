#include "yardim/uygulama.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QUrl>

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
    static int argc = 1;
    static char ad[] = "test";
    static char* argv[] = {ad, nullptr};
    if (!_uygulama) {
        _uygulama = new QApplication(argc, argv);
        tema::uygula(*_uygulama);
        // Environments are torn down after the last test, also when added late.
        static const bool kayitli = [] {
            ::testing::AddGlobalTestEnvironment(new UygulamaOrtami);
            return true;
        }();
        (void)kayitli;
    }
    return *_uygulama;
}

void yaz(QWidget* w, const QString& metin) {
    for (QChar c : metin) {
        if (c.unicode() < 0x80)
            QTest::keyClick(w, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void ag_kapali() {
    doviz::Ayarlar d = doviz::ayarlar();
    d.tcmb_kok = d.piyasa_kok = QStringLiteral("http://127.0.0.1:9");
    d.duz_http_izni = true;
    d.zaman_asimi_ms = 300;
    doviz::ayarla(d);
    guncelleme::adres_ayarla(QUrl(QStringLiteral("http://127.0.0.1:9/surum.json")));
    guncelleme::son_ayarla(nullptr);
}

}  // namespace yardim
