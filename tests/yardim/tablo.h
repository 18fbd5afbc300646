#pragma once
// Reading a page's tables and setting its period as a user would.
#include <QComboBox>
#include <QList>
#include <QString>
#include <QStringList>

#include "arayuz/ortak/donem_secici.h"
#include "arayuz/ortak/girdi.h"
#include "arayuz/ortak/tablo.h"

namespace yardim {

// Display texts of a table, row by row.
inline QList<QStringList> hucreler(const ortak::Tablo* t) {
    QList<QStringList> l;
    for (int r = 0; r < t->model()->rowCount(); ++r) {
        QStringList s;
        for (int c = 0; c < t->model()->columnCount(); ++c)
            s << t->model()->index(r, c).data().toString();
        l << s;
    }
    return l;
}

// A period of its own, from `bas` to `bit`, chosen in `d`.
inline void ozel_donem(ortak::DonemSecici* d, const QString& bas, const QString& bit) {
    d->cb->setCurrentIndex(d->cb->findData(QStringLiteral("ozel")));
    d->bas->setIso(bas);
    d->bit->setIso(bit);
}

}  // namespace yardim
