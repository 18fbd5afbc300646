// Windows that fit the screen they open on.
#include "arayuz/ortak/ekran.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

namespace ortak {

namespace {

class Sigdirici : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow()) ekrana_sigdir(w);
        }
        return false;
    }
};

}  // namespace

QRect ekran_alani(const QWidget* w) {
    QScreen* s = nullptr;
    if (const QWidget* ust = w->parentWidget(); ust && !w->testAttribute(Qt::WA_WState_Visible))
        s = ust->window()->screen();
    if (!s) s = w->screen();
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

void ekrana_sigdir(QWidget* w) {
    const Qt::WindowType tur = w->windowType();
    if (tur != Qt::Window && tur != Qt::Dialog) return;  // menus, tooltips, pop-ups
    if (w->isMaximized() || w->isFullScreen()) return;
    const QRect alan = ekran_alani(w);
    if (alan.isEmpty()) return;
    // The frame the window manager adds, once it is known.
    const QSize olcu = w->frameGeometry().size() - w->geometry().size();
    const QSize pay = w->testAttribute(Qt::WA_WState_Created) && !olcu.isEmpty() ? olcu
                      : w->windowFlags() & Qt::FramelessWindowHint          ? QSize()
                                                                              : CERCEVE_PAYI;
    const QSize sigan = (alan.size() - pay).expandedTo(QSize(200, 150));
    const QSize en_az = w->minimumSize();
    if (en_az.width() > sigan.width() || en_az.height() > sigan.height())
        w->setMinimumSize(en_az.boundedTo(sigan));
    if (w->width() > sigan.width() || w->height() > sigan.height())
        w->resize(w->size().boundedTo(sigan));
    // Inside the screen, frame included.
    const QSize dis = w->size() + pay;
    QPoint p = w->frameGeometry().topLeft();
    p.setX(qBound(alan.left(), p.x(), qMax(alan.left(), alan.right() + 1 - dis.width())));
    p.setY(qBound(alan.top(), p.y(), qMax(alan.top(), alan.bottom() + 1 - dis.height())));
    if (p != w->frameGeometry().topLeft()) w->move(p);
}

void ipucu_sigsin(QLineEdit* e) {
    // Frame, text margins and the theme's padding of a line edit, and the room of each
    // icon in it (the search icon, the clear button).
    constexpr int PAY = 34, SIMGE = 26;
    const int simgeler = int(e->actions().size()) + (e->isClearButtonEnabled() ? 1 : 0);
    const int g = e->fontMetrics().horizontalAdvance(e->placeholderText()) + PAY + SIMGE * simgeler;
    if (g > e->minimumWidth()) e->setMinimumWidth(g);
}

void ekrana_sigdir_kur() {
    static bool kuruldu = false;
    if (kuruldu || !qApp) return;
    kuruldu = true;
    qApp->installEventFilter(new Sigdirici(qApp));
}

}  // namespace ortak
