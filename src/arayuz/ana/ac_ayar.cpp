// Opener of the settings dialog.
#include "arayuz/ana/ana.h"
#include "arayuz/ayarlar/ayarlar.h"

void AnaPencere::ayarlar(const QString& sekme) {
    ayarlar::ac(this, sekme);
    // However it closed; a file the dialog could not reopen is being closed with the window.
    if (v().acik()) _dosya_yazisi();
}
