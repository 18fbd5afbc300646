/*
 * Builds the accounts page, and starts a list read-ahead or calls its counterpart when the window
 * holds a data object; read-ahead errors are swallowed.
 */
#include "arayuz/ana/ana.h"
#include "arayuz/ana/sayfalar.h"
#include "arayuz/cariler/cariler.h"

Sayfa* cariler_sayfasi(AnaPencere* ana) { return new CarilerSayfasi(ana); }

void cariler_on_oku(AnaPencere* ana) {
    if (!ana->vp()) return;
    try {
        cariler::liste_on_oku(ana->vp());
    } catch (...) {
        // the page reads the list itself
    }
}

void cariler_on_birak(AnaPencere* ana) {
    if (ana->vp()) cariler::on_okunan(ana->v());
}
