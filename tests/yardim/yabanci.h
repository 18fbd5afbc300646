#pragma once
// Another local user for the tests of the single-instance channel: child processes that
// drop to `nobody` (POSIX, the test running as root).
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <utility>

namespace yardim {

// Why a test cannot act as another user here; empty when it can.
QString yabanci_olamaz();

// A listening socket of another user, with the folders it made first.
class YabanciDinleyici {
public:
    YabanciDinleyici() = default;
    YabanciDinleyici(const YabanciDinleyici&) = delete;
    YabanciDinleyici& operator=(const YabanciDinleyici&) = delete;
    ~YabanciDinleyici();
    // As `nobody`: makes each of `klasorler` (0700), then listens on `soket` (empty: no
    // socket) made 0777. True once done.
    bool baslat(const QStringList& klasorler, const QString& soket);
    // Ends the child: the connections it accepted and the bytes it read from them.
    std::pair<int, qint64> bitir();

private:
    int pid_ = -1, kontrol_ = -1, sonuc_ = -1;
};

// As `nobody`: connects to `soket`, sends `mesaj` and closes. Whether it connected.
bool yabanci_gonder(const QString& soket, const QByteArray& mesaj);

}  // namespace yardim
