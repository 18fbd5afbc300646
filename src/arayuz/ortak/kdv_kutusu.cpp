// The VAT rate box: rates picked by their typed digits.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>

#include "arayuz/ortak/girdi.h"
#include "cekirdek/fatura.h"

namespace ortak {

namespace {

// Digits typed in a row ("%" may lead them) name a rate: the one equal to them, otherwise
// the first that starts with them. Works on the closed box and on its open list alike.
class OranYazimi : public QObject {
  public:
    explicit OranYazimi(QComboBox* kutu) : QObject(kutu), kutu_(kutu) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !kutu_) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->text().size() != 1 ||
            (k->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
            return false;
        const QChar c = k->text()[0];
        if (c != u'%' && !c.isDigit()) return false;
        if (c == u'%' || !son_.isValid() || son_.elapsed() > QApplication::keyboardInputInterval())
            yazilan_.clear();
        son_.start();
        if (c == u'%') return true;
        yazilan_ += c;
        int bulunan = -1;
        for (int i = 0; i < kutu_->count() && bulunan < 0; ++i)
            if (QString::number(kutu_->itemData(i).toInt()) == yazilan_) bulunan = i;
        for (int i = 0; i < kutu_->count() && bulunan < 0; ++i)
            if (QString::number(kutu_->itemData(i).toInt()).startsWith(yazilan_)) bulunan = i;
        if (bulunan < 0) return true;
        if (o == kutu_->view())
            kutu_->view()->setCurrentIndex(
                kutu_->model()->index(bulunan, kutu_->modelColumn(), kutu_->rootModelIndex()));
        else
            kutu_->setCurrentIndex(bulunan);
        return true;
    }

  private:
    QPointer<QComboBox> kutu_;
    QString yazilan_;
    QElapsedTimer son_;
};

}  // namespace

void kdv_kutusu(QComboBox* kutu) {
    for (int oran : fatura::KDV_ORANLARI)
        kutu->addItem(QStringLiteral("%") + QString::number(oran), oran);
    auto* f = new OranYazimi(kutu);
    kutu->installEventFilter(f);
    kutu->view()->installEventFilter(f);
}

}  // namespace ortak
