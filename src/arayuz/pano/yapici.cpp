/*
 * Creates a new dashboard page on each call, handed out as its base type, Sayfa.
 */
#include "arayuz/ana/sayfalar.h"
#include "arayuz/pano/pano.h"

Sayfa* pano_sayfasi(AnaPencere* ana) { return new PanoSayfasi(ana); }
