#pragma once
// Inside of the main window shared by its source files.
#include <mutex>
#include <optional>

#include "arayuz/ana/ana.h"

namespace ana {

// Strict JSON reader keeping member order; none for anything but one JSON object.
std::optional<Kayit> _json_nesne(const QByteArray& metin);
// The writer of "ayar.json": one blank of indent per level, non-ASCII as itself.
QByteArray _json_yaz(const Kayit& d);

// Language function handed to the update check: always the Turkish text.
QString _yaz(const QString& tr, const QString& en);

}  // namespace ana

// Shared with the backup worker: the base change count and which file the window has
// open. The guard is held only while one of them is read or written.
struct AnaPencere::YedekOrtak {
    std::mutex kilit;
    std::optional<qint64> taban;
    const veri::Veri* guncel = nullptr;
};
