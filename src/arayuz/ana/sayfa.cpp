#include "arayuz/ana/sayfa.h"

Sayfa::Sayfa(AnaPencere* ana_) : QWidget(nullptr), ana(ana_) {}
