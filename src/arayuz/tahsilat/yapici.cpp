/*
 * Creates the collections page for `ana` and returns it as a `Sayfa`.
 */
#include "arayuz/ana/sayfalar.h"
#include "arayuz/tahsilat/tahsilat_sayfasi.h"

Sayfa* tahsilat_sayfasi(AnaPencere* ana) { return new TahsilatSayfasi(ana); }
