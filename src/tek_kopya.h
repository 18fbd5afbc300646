#pragma once
// One running copy per user: a later start hands its file paths to the running
// copy over a local channel and ends.
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <QStringList>
#include <functional>
#include <optional>

class QLocalServer;
class QWidget;

namespace tek_kopya {

using GeriCagir = std::function<void(const QStringList&)>;

// Largest message accepted, and how long a silent peer may keep a connection.
inline constexpr qint64 AZAMI_MESAJ = 256 * 1024;
inline constexpr int SESSIZ_ZAMAN_ASIMI_MS = 10000;

// Hands `dosyalar` to a running copy; true when one accepted them.
bool ilet(const QString& program, const QStringList& dosyalar = {}, int bekle_ms = 600);
// Starts listening; the server, or nullptr when listening failed.
QLocalServer* dinle(const QString& program, GeriCagir geri_cagir = {}, QWidget* pencere = nullptr);

// Connect-or-listen under a per-user lock, so two copies started at once never
// both become listeners. True: the files were handed over and this copy ends.
bool ilet_veya_dinle(const QString& program, const QStringList& dosyalar, GeriCagir geri_cagir);

// Stops listening and removes the channel (as the program ends; tests between cases).
void dinlemeyi_birak();

void pencere_bagla(QWidget* pencere);
void one_getir(QWidget* pencere = nullptr);

// Where a failing callback is reported (the error log once it is set up).
extern std::function<void(const QString&)> hata_kaydet;

}  // namespace tek_kopya
