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

// Channel name for `program` and the current user.
QString _ad(const QString& program);
// POSIX: the folder of the channel, a directory of this user's closed to others (made
// when missing, closed when open) in a folder no other user can rename it in:
// XDG_RUNTIME_DIR, else `runtime-<uid>` in the temporary folder, else
// `tarvelo-rizu-calisma` in the user's cache folder. Empty when none is such a folder.
QString _klasor();
// Address the local server listens on: on POSIX a socket in `_klasor()` (empty when there
// is none: the program then runs without the channel), on Windows the plain name.
QString _adres(const QString& program);
// Whether the other end of a connected local socket runs as this user (Linux:
// SO_PEERCRED; Windows: the user of the pipe's other process).
bool _ayni_kullanici(qintptr tanitici, bool sunucu);

// Message body (pure ASCII JSON) for the given absolute paths, with its line feed.
QByteArray _mesaj(const QStringList& yollar);
// Paths of a received message; empty for anything but the one valid form.
QStringList _coz(const QByteArray& tampon);
// The same, with no value for a message that is not of the accepted form.
std::optional<QStringList> _coz_kabul(const QByteArray& tampon);

// Hands `dosyalar` to a running copy; true when one accepted them.
bool ilet(const QString& program, const QStringList& dosyalar = {}, int bekle_ms = 600);
// Starts listening; the server, or nullptr when listening failed.
QLocalServer* dinle(const QString& program, GeriCagir geri_cagir = {}, QWidget* pencere = nullptr);

// Connect-or-listen under a per-user lock, so two copies started at once never
// both become listeners. True: the files were handed over and this copy ends.
bool ilet_veya_dinle(const QString& program, const QStringList& dosyalar, GeriCagir geri_cagir);

void pencere_bagla(QWidget* pencere);
void one_getir(QWidget* pencere = nullptr);

// Where a failing callback is reported (the error log once it is set up).
extern std::function<void(const QString&)> hata_kaydet;

// Stops listening (tests; the program listens until it ends).
void _sifirla();

}  // namespace tek_kopya
