#pragma once
// Cell painter of the kit's tables: draws a cell exactly as the style would, keeping the
// laid-out text of one-line cells so that painting them again shapes nothing anew.
#include <QCache>
#include <QFont>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>
#include <QTextLayout>

namespace ortak {

class HucreBoyaci : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& secenek,
               const QModelIndex& i) const override;

    // What decides how a one-line text is laid out in its text box.
    struct Anahtar {
        QString metin;
        QFont font;
        QSize kutu;
        int hiza = 0;
        int yon = 0;
        int kisaltma = 0;
        bool operator==(const Anahtar&) const = default;
    };

  private:
    struct Dizgi {
        QTextLayout yerlesim;
        QPointF konum;      // where the style puts the layout, from the box's corner
        bool sigar = true;  // false: the style shortens the text or moves it off the box
    };
    mutable QCache<Anahtar, Dizgi> dizgiler_{1500};
};

size_t qHash(const HucreBoyaci::Anahtar& a, size_t tohum = 0) noexcept;

}  // namespace ortak
