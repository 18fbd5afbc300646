#pragma once
// Cell painter of the kit's tables: draws a cell exactly as the style would, keeping the
// laid-out text of one-line cells so that painting them again shapes nothing anew.
#include <QCache>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStyledItemDelegate>
#include <QTextLayout>

namespace ortak {

class HucreBoyaci : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit HucreBoyaci(QObject* ust = nullptr);

    void paint(QPainter* p, const QStyleOptionViewItem& secenek,
               const QModelIndex& i) const override;
    // The style's size of a cell; that of a plain one-line text is kept.
    QSize sizeHint(const QStyleOptionViewItem& secenek, const QModelIndex& i) const override;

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

    // What decides a plain cell's text box, from its corner.
    struct KutuAnahtari {
        QSize boyut;
        int ozellik = 0;
        int durum = 0;
        int yon = 0;
        bool operator==(const KutuAnahtari&) const = default;
    };

    // What decides the size of a plain one-line cell.
    struct BoyutAnahtari {
        QString metin;
        QFont font;
        int ozellik = 0;
        int durum = 0;
        int yon = 0;
        int hiza = 0;
        bool operator==(const BoyutAnahtari&) const = default;
    };

  private:
    struct Dizgi {
        QTextLayout yerlesim;
        QPointF konum;      // where the style puts the layout, from the box's corner
        bool sigar = true;  // false: the style shortens the text or moves it off the box
    };
    // Enough for every cell on a large screen several times over, a few MB at most.
    mutable QCache<Anahtar, Dizgi> dizgiler_{800};
    mutable QHash<KutuAnahtari, QRect> kutular_;
    mutable QHash<BoyutAnahtari, QSize> boyutlar_;
    const QColor cizgi_;
};

size_t qHash(const HucreBoyaci::Anahtar& a, size_t tohum = 0) noexcept;
size_t qHash(const HucreBoyaci::KutuAnahtari& a, size_t tohum = 0) noexcept;
size_t qHash(const HucreBoyaci::BoyutAnahtari& a, size_t tohum = 0) noexcept;

}  // namespace ortak
