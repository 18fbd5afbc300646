#pragma once
// Shared fixture of the settings-dialog tests: the main window on a real data file (the
// main-window tests' fixture), a home folder of its own for error reports, and the
// dialog built over the window and driven widget by widget.
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "arayuz/ana/ana_ortak.h"
#include "arayuz/ayarlar/ayarlar.h"
#include "arayuz/ortak/ortak.h"

namespace ayarlar_test {

class AyarlarTest : public ana_test::AnaTest {
  protected:
    void SetUp() override {
        AnaTest::SetUp();
        eski_ev = qgetenv("HOME");
        qputenv("HOME", tmp.yol(QStringLiteral("ev")).toUtf8());
        QDir().mkpath(tmp.yol(QStringLiteral("ev")));
        pencere();
        w->_yedek_zaman->stop();  // no automatic backup unless a test starts one
    }
    void TearDown() override {
        d.reset();
        AnaTest::TearDown();
        qputenv("HOME", eski_ev);
    }

    AyarlarDialog& ac(const QString& sekme = {}) {
        d = std::make_unique<AyarlarDialog>(w.get(), sekme);
        return *d;
    }

    // The texts of the boxes shown so far.
    QStringList metinler() const { return kanca.metinler(); }

    // Toasts on the dialog.
    QStringList toastlar() const {
        QStringList l;
        for (auto* b : d->findChildren<QLabel*>())
            if (dynamic_cast<ortak::Bildirim*>(b)) l << b->text();
        return l;
    }

    QByteArray eski_ev;
    std::unique_ptr<AyarlarDialog> d;
};

// The bytes of a plain picture of `en` × `boy` pixels in the image format `bicim`.
inline QByteArray resim(int en, int boy, const char* bicim, const QColor& renk = Qt::darkCyan) {
    QImage i(en, boy, QImage::Format_RGB32);
    i.fill(renk);
    QByteArray b;
    QBuffer t(&b);
    t.open(QIODevice::WriteOnly);
    i.save(&t, bicim);
    return b;
}

// Runs `iste` on the next modal dialog titled `baslik` once it is up (dialogs the
// widget kit does not route through its hooks).
inline void modal_gelince(const QString& baslik, std::function<void(QDialog*)> iste) {
    auto* z = new QTimer;
    z->setInterval(10);
    QObject::connect(z, &QTimer::timeout, [z, baslik, iste] {
        auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (m && m->windowTitle() == baslik) {
            z->stop();
            z->deleteLater();
            iste(m);
        }
    });
    z->start();
}

inline void dosya_yaz(const QString& p, const QByteArray& b) {
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

}  // namespace ayarlar_test
