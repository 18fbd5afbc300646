/*
 * Builds the reports page behind a plain factory function that returns Sayfa.
 */
#include "arayuz/ana/sayfalar.h"
#include "arayuz/raporlar/raporlar.h"

Sayfa* raporlar_sayfasi(AnaPencere* ana) { return new RaporlarSayfasi(ana); }
