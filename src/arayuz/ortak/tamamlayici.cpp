// Completion by Turkish letters.
#include <QIdentityProxyModel>
#include <QListView>
#include <QStringListModel>

#include "arayuz/ortak/girdi.h"
#include "cekirdek/veri.h"

namespace ortak {

namespace {

// The role the completer compares: the entry's text in Turkish lower case.
constexpr int KATLI = Qt::UserRole + 0x7452;

class Katlama : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& i, int rol) const override {
        if (rol == KATLI) return veri::tr_kucuk(QIdentityProxyModel::data(i, Qt::DisplayRole));
        return QIdentityProxyModel::data(i, rol);
    }
};

}  // namespace

TurkceTamamlayici::TurkceTamamlayici(QAbstractItemModel* kaynak, QObject* ust) : QCompleter(ust) {
    auto* k = new Katlama(this);
    k->setSourceModel(kaynak);
    setModel(k);
    setCompletionRole(KATLI);
    setFilterMode(Qt::MatchContains);
    // Both sides are folded already; the comparison leaves the rest of Unicode as it is.
    setCaseSensitivity(Qt::CaseInsensitive);
    setCompletionMode(QCompleter::PopupCompletion);
    // Qt's own list, but every entry one line: it measures one entry as it is restyled (as
    // the box joins a form), not each of thousands.
    auto* l = new QListView;
    l->setEditTriggers(QAbstractItemView::NoEditTriggers);
    l->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    l->setSelectionBehavior(QAbstractItemView::SelectRows);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setUniformItemSizes(true);
    setPopup(l);
}

TurkceTamamlayici::TurkceTamamlayici(const QStringList& adlar, QObject* ust)
    : TurkceTamamlayici(new QStringListModel(adlar), ust) {
    if (auto* k = qobject_cast<QAbstractProxyModel*>(model())) k->sourceModel()->setParent(this);
}

QStringList TurkceTamamlayici::splitPath(const QString& yol) const {
    return {veri::tr_kucuk(yol)};
}

QString TurkceTamamlayici::pathFromIndex(const QModelIndex& i) const {
    return i.data(Qt::DisplayRole).toString();
}

}  // namespace ortak
