/*
 * Builds the FaturalarSayfasi page and returns it through its base, Sayfa.
 */
#include "arayuz/ana/sayfalar.h"
#include "arayuz/faturalar/faturalar.h"

Sayfa* faturalar_sayfasi(AnaPencere* ana) { return new FaturalarSayfasi(ana); }
