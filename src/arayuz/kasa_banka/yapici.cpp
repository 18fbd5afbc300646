#include "arayuz/ana/sayfa.h"
#include "arayuz/ana/sayfalar.h"

// Not built yet: the page holds its place with its title.
Sayfa* kasa_banka_sayfasi(AnaPencere* ana) { return new BosSayfa(ana, QStringLiteral("Kasa ve banka")); }
