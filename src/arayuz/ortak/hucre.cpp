// Table cells drawn by the style, their one-line texts laid out once.
#include "arayuz/ortak/hucre.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLine>
#include <QTextOption>

#include "arayuz/tema/tema.h"

namespace ortak {

size_t qHash(const HucreBoyaci::KutuAnahtari& a, size_t tohum) noexcept {
    return qHashMulti(tohum, a.boyut.width(), a.boyut.height(), a.ozellik, a.durum, a.yon);
}

size_t qHash(const HucreBoyaci::BoyutAnahtari& a, size_t tohum) noexcept {
    return qHashMulti(tohum, a.metin, a.font, a.ozellik, a.durum, a.yon, a.hiza);
}

size_t qHash(const HucreBoyaci::Anahtar& a, size_t tohum) noexcept {
    return qHashMulti(tohum, a.metin, a.font, a.kutu.width(), a.kutu.height(), a.hiza, a.yon,
                      a.kisaltma);
}

HucreBoyaci::HucreBoyaci(QObject* ust)
    : QStyledItemDelegate(ust), cizgi_(QString::fromLatin1(tema::HUCRE_CIZGI)) {}

namespace {

// True while `w` is drawn under the theme's own style sheet alone.
bool temanin(const QWidget* w) {
    return w && tema::uygulandi() && w->styleSheet().isEmpty();
}

}  // namespace

QSize HucreBoyaci::sizeHint(const QStyleOptionViewItem& secenek, const QModelIndex& i) const {
    const QVariant boyut = i.data(Qt::SizeHintRole);
    if (boyut.isValid()) return qvariant_cast<QSize>(boyut);
    QStyleOptionViewItem o = secenek;
    initStyleOption(&o, i);
    const QWidget* w = o.widget;
    QStyle* st = w ? w->style() : QApplication::style();
    // Under the theme's own sheet a plain one-line cell's size follows from its text, font
    // and state alone.
    const bool yalin = !(o.features & (QStyleOptionViewItem::HasDecoration |
                                       QStyleOptionViewItem::HasCheckIndicator |
                                       QStyleOptionViewItem::WrapText)) &&
                       temanin(w);
    if (!yalin) return st->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), w);
    BoyutAnahtari a{o.text,           o.font, int(o.features), int(o.state), int(o.direction),
                    int(o.decorationPosition)};
    auto it = boyutlar_.constFind(a);
    if (it == boyutlar_.cend()) {
        if (boyutlar_.size() > 4096) boyutlar_.clear();
        it = boyutlar_.insert(a, st->sizeFromContents(QStyle::CT_ItemViewItem, &o, QSize(), w));
    }
    return *it;
}

void HucreBoyaci::paint(QPainter* p, const QStyleOptionViewItem& secenek,
                        const QModelIndex& i) const {
    QStyleOptionViewItem o = secenek;
    initStyleOption(&o, i);
    const QWidget* w = o.widget;
    QStyle* st = w ? w->style() : QApplication::style();
    QPalette::ColorGroup grup =
        o.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (grup == QPalette::Normal && !(o.state & QStyle::State_Active)) grup = QPalette::Inactive;
    // A plain cell under the theme's own sheet: its background is its selection and the
    // line under it, drawn here at once; any other cell's by the style.
    const bool yalin = !(o.features & (QStyleOptionViewItem::HasDecoration |
                                       QStyleOptionViewItem::HasCheckIndicator)) &&
                       o.backgroundBrush.style() == Qt::NoBrush &&
                       !(o.state & (QStyle::State_HasFocus | QStyle::State_MouseOver)) &&
                       temanin(w);
    auto zemin = [&] {  // with the text taken out of `o`
        if (!yalin) {
            st->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
            return;
        }
        const QRect& r = o.rect;
        if (o.state & QStyle::State_Selected)
            p->fillRect(QRect(r.left(), r.top(), r.width(), r.height() - 1),
                        o.palette.brush(grup, QPalette::Highlight));
        p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), cizgi_);
    };
    if (o.text.isEmpty()) {
        zemin();
        return;
    }
    // Wrapped, multi-line or edited texts, and layouts whose text box follows the text,
    // are left to the style as they are.
    const bool duz = !(o.features & QStyleOptionViewItem::WrapText) &&
                     !(o.state & QStyle::State_Editing) && o.showDecorationSelected &&
                     (o.decorationPosition == QStyleOptionViewItem::Left ||
                      o.decorationPosition == QStyleOptionViewItem::Right) &&
                     !o.text.contains(QChar::LineSeparator) && !o.text.contains(u'\n');
    if (!duz) {
        st->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        return;
    }

    // The style's text box does not depend on the text here: it is the whole display area.
    const QString metin = std::exchange(o.text, QString());
    // Nor, for a plain cell, on where the cell is: it is kept by the cell's size and state.
    auto kutu_bul = [&] {
        const int kenar = st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        return st->subElementRect(QStyle::SE_ItemViewItemText, &o, w)
            .adjusted(kenar, 0, -kenar, 0);
    };
    QRect kutu;
    if (yalin) {
        const KutuAnahtari k{o.rect.size(), int(o.features), int(o.state), int(o.direction)};
        auto it = kutular_.constFind(k);
        if (it == kutular_.cend()) {
            if (kutular_.size() > 256) kutular_.clear();
            it = kutular_.insert(k, kutu_bul().translated(-o.rect.topLeft()));
        }
        kutu = it->translated(o.rect.topLeft());
    } else {
        kutu = kutu_bul();
    }

    Anahtar a{metin,           o.font, kutu.size(), int(o.displayAlignment), int(o.direction),
              int(o.textElideMode)};
    Dizgi* d = dizgiler_.object(a);
    if (!d) {
        d = new Dizgi;
        QTextOption secim;
        secim.setWrapMode(QTextOption::ManualWrap);
        secim.setTextDirection(o.direction);
        secim.setAlignment(QStyle::visualAlignment(o.direction, o.displayAlignment));
        d->yerlesim.setText(metin);
        d->yerlesim.setFont(o.font);
        d->yerlesim.setTextOption(secim);
        d->yerlesim.setCacheEnabled(true);  // keeps the shaped glyphs past the layout
        d->yerlesim.beginLayout();
        QTextLine satir = d->yerlesim.createLine();
        qreal genislik = 0;
        if (satir.isValid()) {
            satir.setLineWidth(kutu.width());
            satir.setPosition(QPointF(0, 0));
            genislik = satir.naturalTextWidth();
        }
        const bool tek = !d->yerlesim.createLine().isValid();
        d->yerlesim.endLayout();
        const QRect yer =
            QStyle::alignedRect(Qt::LayoutDirectionAuto, o.displayAlignment,
                                d->yerlesim.boundingRect().size().toSize(), QRect(QPoint(), a.kutu));
        d->konum = QPointF(0, yer.top());
        d->sigar = satir.isValid() && tek && genislik <= kutu.width() && yer.top() >= 0;
        dizgiler_.insert(a, d);
    }
    if (!d->sigar) {
        o.text = metin;
        st->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
        return;
    }

    // Background, check, icon and focus as the style draws them; then the text with the
    // pen the style would take.
    zemin();
    p->save();
    p->setClipRect(o.rect, Qt::IntersectClip);
    p->setPen(o.palette.color(grup, o.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                      : QPalette::Text));
    d->yerlesim.draw(p, QPointF(kutu.topLeft()) + d->konum);
    p->restore();
}

}  // namespace ortak
