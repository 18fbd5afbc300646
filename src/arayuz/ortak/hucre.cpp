// Table cells drawn by the style, their one-line texts laid out once.
#include "arayuz/ortak/hucre.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTextLine>
#include <QTextOption>

namespace ortak {

size_t qHash(const HucreBoyaci::Anahtar& a, size_t tohum) noexcept {
    return qHashMulti(tohum, a.metin, a.font, a.kutu.width(), a.kutu.height(), a.hiza, a.yon,
                      a.kisaltma);
}

void HucreBoyaci::paint(QPainter* p, const QStyleOptionViewItem& secenek,
                        const QModelIndex& i) const {
    QStyleOptionViewItem o = secenek;
    initStyleOption(&o, i);
    const QWidget* w = o.widget;
    QStyle* st = w ? w->style() : QApplication::style();
    // Wrapped, multi-line or edited texts, and layouts whose text box follows the text,
    // are left to the style as they are.
    const bool duz = !o.text.isEmpty() && !(o.features & QStyleOptionViewItem::WrapText) &&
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
    const int kenar = st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    const QRect kutu =
        st->subElementRect(QStyle::SE_ItemViewItemText, &o, w).adjusted(kenar, 0, -kenar, 0);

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
    st->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
    QPalette::ColorGroup grup =
        o.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (grup == QPalette::Normal && !(o.state & QStyle::State_Active)) grup = QPalette::Inactive;
    p->save();
    p->setClipRect(o.rect, Qt::IntersectClip);
    p->setPen(o.palette.color(grup, o.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                      : QPalette::Text));
    d->yerlesim.draw(p, QPointF(kutu.topLeft()) + d->konum);
    p->restore();
}

}  // namespace ortak
