#include "arayuz/ana/sayfa.h"

#include "arayuz/ana/ana.h"

Sayfa::Sayfa(AnaPencere* ana_) : QWidget(ana_ ? ana_->_sayfa_yeri : nullptr), ana(ana_) {
    // Laid out at its place's size until the window places it (at least a new window's
    // size, as a page built on its own), not at a child's first 100×30.
    if (QWidget* yer = parentWidget()) resize(yer->size().expandedTo(QSize(640, 480)));
}
