#pragma once
// Update check's internal helpers, shared by its own file and the tests.
#include <QObject>
#include <QString>
#include <functional>

#include "guncelleme_qt.h"

namespace guncelleme_qt {

// Starts one background check; `geri` gets its result on the GUI thread.
Kopru* _calistir(const Yaz& yaz, std::function<void(guncelleme::Sonuc)> geri,
                QObject* parent = nullptr);
// "en" when `yaz` picks the English text, else "tr".
QString _dil(const Yaz& yaz);
// Display name of the program, "Tarvelo" when it has none.
QString _ad();
QString _ad_sec(const QString& ad);

}  // namespace guncelleme_qt
