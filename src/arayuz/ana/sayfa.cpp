#include "arayuz/ana/sayfa.h"

#include <QLabel>
#include <QVBoxLayout>

Sayfa::Sayfa(AnaPencere* ana_) : QWidget(nullptr), ana(ana_) {}

BosSayfa::BosSayfa(AnaPencere* ana_, const QString& baslik) : Sayfa(ana_) {
    auto* d = new QVBoxLayout(this);
    d->setContentsMargins(24, 24, 24, 24);
    auto* lb = new QLabel(baslik);
    lb->setObjectName(QStringLiteral("baslik"));
    lb->setAlignment(Qt::AlignCenter);
    d->addWidget(lb, 1);
}
