#include "arayuz/ana/sayfa.h"
#include "arayuz/ana/sayfalar.h"

// Not built yet: the page holds its place with its title.
Sayfa* faturalar_sayfasi(AnaPencere* ana) { return new BosSayfa(ana, QStringLiteral("Faturalar")); }
