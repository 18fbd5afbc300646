#include "arayuz/ana/sayfalar.h"
#include "arayuz/cariler/cariler.h"

Sayfa* cariler_sayfasi(AnaPencere* ana) { return new CarilerSayfasi(ana); }
