#pragma once
// Single instance's internal helpers, shared by its own file and the tests.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "tek_kopya.h"

namespace tek_kopya {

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
// Message body (pure ASCII JSON) for the given absolute paths, with its line feed.
QByteArray _mesaj(const QStringList& yollar);
// Paths of a received message; empty for anything but the one valid form.
QStringList _coz(const QByteArray& tampon);
// The same, with no value for a message that is not of the accepted form.
std::optional<QStringList> _coz_kabul(const QByteArray& tampon);

}  // namespace tek_kopya
