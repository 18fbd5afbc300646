#pragma once
// The top-level modules' internal helpers, shared by their own files and the tests.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "baslat.h"
#include "destek.h"
#include "guncelleme_qt.h"
#include "tek_kopya.h"

namespace baslat {

// The user's message when a start hands over to a running copy.
QString _devir_mesaji(bool dosya_var);
// Sets up a private runtime folder when XDG_RUNTIME_DIR is missing (POSIX other than
// macOS), so Qt finds one without a warning.
void _calisma_klasoru();
// The first argument that names an existing ".kovd" file (any letter case).
QString _veri_dosyasi(const QStringList& argumanlar);
// Arguments that name existing files, in order.
QStringList _mevcut_dosyalar(const QStringList& argumanlar);
// Recent files for the start screen: the command-line data file first, then the
// stored ones that still exist.
QStringList _son_dosyalar(const QString& komut_dosyasi, const QVariant& kayitli);
// The first existing ".kovd" among handed-over paths that is not the open file.
QString _acilacak(const QStringList& dosyalar, const QString& acik_yol);

}  // namespace baslat

namespace destek {

// Same with the home folder, the user name and the case rule given.
QString _gizle_ile(const QString& metin, const QString& ev, const QString& kullanici,
                   Qt::CaseSensitivity harf);
// One-line summary of an error text: its last non-blank line, at most 160
// characters, "hata" when there is none (not masked).
QString _ozet(const QString& metin);

}  // namespace destek

namespace guncelleme_qt {

// Starts one background check; `geri` gets its result on the GUI thread.
_Kopru* _calistir(const Yaz& yaz, std::function<void(guncelleme::Sonuc)> geri,
                  QObject* parent = nullptr);
// "en" when `yaz` picks the English text, else "tr".
QString _dil(const Yaz& yaz);
// Display name of the program, "Tarvelo" when it has none.
QString _ad();
QString _ad_sec(const QString& ad);

}  // namespace guncelleme_qt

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
// Stops listening (tests; the program listens until it ends).
void _sifirla();

}  // namespace tek_kopya
