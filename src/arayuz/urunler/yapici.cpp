/*
 * Creates the products page on the heap and returns it as a `Sayfa`.
 */
#include "arayuz/ana/sayfalar.h"
#include "arayuz/urunler/urunler_sayfasi.h"

Sayfa* urunler_sayfasi(AnaPencere* ana) { return new UrunlerSayfasi(ana); }
