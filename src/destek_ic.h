#pragma once
// Support module's internal helpers, shared by its own file and the tests.
#include <QString>

#include "destek.h"

namespace destek {

// Same with the home folder, the user name and the case rule given.
QString _gizle_ile(const QString& metin, const QString& ev, const QString& kullanici,
                   Qt::CaseSensitivity harf);
// One-line summary of an error text: its last non-blank line, at most 160
// characters, "hata" when there is none (not masked).
QString _ozet(const QString& metin);

}  // namespace destek
