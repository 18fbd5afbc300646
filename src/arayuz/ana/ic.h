#pragma once
// Inside of the main window shared by its source files.
#include <mutex>
#include <optional>

#include "arayuz/ana/ana.h"

// Shared with the backup worker: the base change count and which file the window has
// open. The guard is held only while one of them is read or written.
struct AnaPencere::YedekOrtak {
    std::mutex kilit;
    std::optional<qint64> taban;
    const veri::Veri* guncel = nullptr;
};
