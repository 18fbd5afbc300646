#pragma once
// For the tests that open the main window on a real data file: the company file they
// start from (yardim/firma.h), and the window's closing with the background work it
// leaves running.
#include <QThreadPool>
#include <memory>

#include "arayuz/ana/ana.h"
#include "guncelleme.h"
#include "yardim/firma.h"

namespace yardim {

// Closes the window (when one is open) and waits for the update check and the pool's
// tasks it started.
inline void pencereyi_kapat(std::unique_ptr<AnaPencere>& w) {
    if (w) {
        w->close();
        w.reset();
    }
    guncelleme::durdur(2000);
    QThreadPool::globalInstance()->waitForDone(3000);
}

}  // namespace yardim
