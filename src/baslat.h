#pragma once
// Start-up of the program: error log, error hook, single instance, theme,
// start screen and main window, in that order.
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

class QWidget;

namespace veri {
class Veri;
}

namespace baslat {

inline const QString PROGRAM = QStringLiteral("Cari");

using VeriP = std::shared_ptr<veri::Veri>;

// The screens the start-up drives. The program fills them with the start screen
// and the main window; tests put small stand-ins in their place.
struct Ekranlar {
    // Per-user settings (the map of "ayar.json").
    std::function<QVariantMap()> ayar_oku;
    // Runs the start screen modally with the recent files and the preselected
    // file; the opened data file, or null when it ended without one.
    std::function<VeriP(const QStringList& son, const QString& secili, QWidget* ust)> giris;
    // Builds the main window on the file; shown by the start-up.
    std::function<QWidget*(VeriP v)> ana_pencere;
    // After the window is built, before it is shown: records the open file.
    std::function<void(QWidget* w)> kuruldu;
    // After it is shown: the opening backup and the update check.
    std::function<void(QWidget* w)> basladi;
    // A later start handed over files while `w` (null before the main window) runs.
    std::function<void(QWidget* w, const QStringList& dosyalar)> dosya_geldi;
    // This start found a running copy and handed over to it: tells the user so
    // (the message is also written to the standard error).
    std::function<void(const QString& mesaj)> devredildi;
};

// The whole start-up; returns the exit code.
int calistir(int argc, char** argv, const Ekranlar& ekranlar);

// Where the unexpected-error hook shows its window (tests replace it).
extern std::function<void(QWidget* ust, const QString& metin)> hata_gosterici;
// Loads Qt's Turkish translations into `app`; false when they are not installed.
bool turkce_ceviri(QCoreApplication& app);

}  // namespace baslat
