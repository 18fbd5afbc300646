// Opener of the settings dialog.
#include "arayuz/ana/ana.h"

void AnaPencere::ayarlar(const QString& sekme) {
    Q_UNUSED(sekme);
    // No settings dialog yet; the texts are renewed as after it closes.
    _dosya_yazisi();
}
