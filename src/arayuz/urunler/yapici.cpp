#include "arayuz/ana/sayfa.h"
#include "arayuz/ana/sayfalar.h"

// Not built yet: the page holds its place with its title.
Sayfa* urunler_sayfasi(AnaPencere* ana) { return new BosSayfa(ana, QStringLiteral("Ürün / hizmet")); }
