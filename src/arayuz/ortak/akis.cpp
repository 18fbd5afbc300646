// A row of controls that wraps onto further lines when it is too narrow.
#include "arayuz/ortak/akis.h"

#include <QWidget>

namespace ortak {

namespace {

// An item at its size hint (never below its minimum), at most a whole line wide: a
// long text of the user's own is shortened there.
QSize _olcu(const QLayoutItem* o, int satir) {
    QSize s = o->sizeHint().expandedTo(o->minimumSize());
    if (satir > 0 && s.width() > satir) s.setWidth(qMax(o->minimumSize().width(), satir));
    return s;
}

}  // namespace

AkisDuzeni::AkisDuzeni(QWidget* ust, int yatay, int dikey)
    : QLayout(ust), yatay_(yatay), dikey_(dikey) {
    setContentsMargins(0, 0, 0, 0);
}

AkisDuzeni::~AkisDuzeni() {
    while (QLayoutItem* o = takeAt(0)) delete o;
}

void AkisDuzeni::saga_yasla() { sag_bas_ = int(ogeler_.size()); }

void AkisDuzeni::addItem(QLayoutItem* oge) { ogeler_.append(oge); }

int AkisDuzeni::count() const { return int(ogeler_.size()); }

QLayoutItem* AkisDuzeni::itemAt(int i) const { return ogeler_.value(i); }

QLayoutItem* AkisDuzeni::takeAt(int i) {
    if (i < 0 || i >= ogeler_.size()) return nullptr;
    if (sag_bas_ > i) --sag_bas_;
    return ogeler_.takeAt(i);
}

Qt::Orientations AkisDuzeni::expandingDirections() const { return {}; }

bool AkisDuzeni::hasHeightForWidth() const { return true; }

int AkisDuzeni::heightForWidth(int genislik) const { return _diz(QRect(0, 0, genislik, 0), false); }

QSize AkisDuzeni::minimumSize() const {
    // The widest single item: narrower than that nothing can be laid out.
    QSize s;
    for (const QLayoutItem* o : ogeler_)
        if (!o->isEmpty()) s = s.expandedTo(o->minimumSize().expandedTo(o->sizeHint()));
    const QMargins m = contentsMargins();
    return s + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize AkisDuzeni::sizeHint() const {
    // All on one line.
    int g = 0, y = 0, n = 0;
    for (const QLayoutItem* o : ogeler_) {
        if (o->isEmpty()) continue;
        g += o->sizeHint().width() + (n++ ? yatay_ : 0);
        y = qMax(y, o->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return {g + m.left() + m.right(), y + m.top() + m.bottom()};
}

void AkisDuzeni::setGeometry(const QRect& r) {
    QLayout::setGeometry(r);
    _diz(r, true);
}

int AkisDuzeni::_diz(const QRect& r, bool uygula) const {
    const QRect alan = r.marginsRemoved(contentsMargins());
    // Lines of items (indices), each item at its size hint, never narrower.
    struct Satir {
        QList<int> ogeler;
        int genislik = 0, yukseklik = 0;
    };
    QList<Satir> satirlar(1);
    for (int i = 0; i < ogeler_.size(); ++i) {
        const QLayoutItem* o = ogeler_[i];
        if (o->isEmpty()) continue;
        const QSize s = _olcu(o, alan.width());
        Satir* st = &satirlar.last();
        const int ek = st->ogeler.isEmpty() ? s.width() : yatay_ + s.width();
        if (!st->ogeler.isEmpty() && st->genislik + ek > alan.width()) {
            satirlar.append(Satir{});
            st = &satirlar.last();
        }
        st->genislik += st->ogeler.isEmpty() ? s.width() : yatay_ + s.width();
        st->yukseklik = qMax(st->yukseklik, s.height());
        st->ogeler << i;
    }
    int y = alan.y();
    for (const Satir& st : satirlar) {
        if (uygula) {
            // The line's spare room goes to its items that grow sideways (a search box,
            // cards), shared out; else before its first right-aligned item.
            int bos = qMax(0, alan.width() - st.genislik);
            int buyuyen = 0;
            for (int i : st.ogeler)
                if (ogeler_[i]->expandingDirections() & Qt::Horizontal) ++buyuyen;
            // A line of growing items only (a row of cards): equal widths and heights
            // where each still gets its own width.
            int esit = 0;
            if (buyuyen > 0 && buyuyen == st.ogeler.size()) {
                const int n = int(st.ogeler.size());
                esit = (alan.width() - yatay_ * (n - 1)) / n;
                for (int i : st.ogeler)
                    if (_olcu(ogeler_[i], alan.width()).width() > esit) esit = 0;
            }
            int x = alan.x();
            for (int i : st.ogeler) {
                QLayoutItem* o = ogeler_[i];
                QSize s = _olcu(o, alan.width());
                if (esit > 0) {
                    s = QSize(esit, st.yukseklik);
                } else if (buyuyen > 0 && (o->expandingDirections() & Qt::Horizontal)) {
                    const int pay = bos / buyuyen;
                    s.setWidth(s.width() + pay);
                    bos -= pay;
                    --buyuyen;
                } else if (buyuyen == 0 &&
                           (i == sag_bas_ || (sag_bas_ >= 0 && i > sag_bas_ && i == st.ogeler.first()))) {
                    x += bos;
                    bos = 0;
                }
                o->setGeometry(QRect(QPoint(x, y + (st.yukseklik - s.height()) / 2), s));
                x += s.width() + yatay_;
            }
        }
        y += st.yukseklik + dikey_;
    }
    const QMargins m = contentsMargins();
    return y - dikey_ - alan.y() + m.top() + m.bottom();
}

}  // namespace ortak
