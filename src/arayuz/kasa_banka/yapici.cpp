#include "arayuz/ana/sayfalar.h"
#include "arayuz/kasa_banka/kasa_banka.h"

Sayfa* kasa_banka_sayfasi(AnaPencere* ana) { return new KasaBankaSayfasi(ana); }
