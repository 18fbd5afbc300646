#pragma once
// A row of controls that wraps onto further lines when the window is too narrow, so
// that no button or field is squeezed below the width its text needs.
#include <QLayout>
#include <QList>

namespace ortak {

class AkisDuzeni : public QLayout {
  public:
    explicit AkisDuzeni(QWidget* ust = nullptr, int yatay = 8, int dikey = 8);
    ~AkisDuzeni() override;

    // Everything added from now on stands at the right end of its line (as after a
    // stretch in a box layout).
    void saga_yasla();

    void addItem(QLayoutItem* oge) override;
    int count() const override;
    QLayoutItem* itemAt(int i) const override;
    QLayoutItem* takeAt(int i) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int genislik) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& r) override;

  private:
    int _diz(const QRect& r, bool uygula) const;
    QList<QLayoutItem*> ogeler_;
    int sag_bas_ = -1;  // index of the first right-aligned item
    int yatay_, dikey_;
};

}  // namespace ortak
