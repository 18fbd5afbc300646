// Windows that fit the screen they open on.
#include "arayuz/ortak/ekran.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMargins>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "arayuz/ortak/temel.h"

namespace ortak {

namespace {

// The window manager's frame around `w`; none until it has framed the window. Asked of
// the native window: a widget learns its frame only when the window moves.
QMargins cerceve(const QWidget* w) {
    const QWindow* p = w->testAttribute(Qt::WA_WState_Created) ? w->windowHandle() : nullptr;
    return p ? p->frameMargins() : QMargins();
}

// A window shown before it was framed is fitted again once its frame is known (checked
// for three seconds).
void cerceveyi_bekle(QWidget* w) {
    auto* t = new QTimer(w);
    t->setInterval(50);
    QObject::connect(t, &QTimer::timeout, w, [w, t, kalan = 60]() mutable {
        const bool bilinen = !cerceve(w).isNull();
        if (!bilinen && w->isVisible() && --kalan > 0) return;
        t->stop();
        t->deleteLater();
        if (bilinen && w->isVisible()) ekrana_sigdir(w);
    });
    t->start();
}

// `ekrana_sigdir`; with `yerlestir` also a window not placed by the program is moved inside.
void sigdir(QWidget* w, bool yerlestir) {
    const Qt::WindowType tur = w->windowType();
    if (tur != Qt::Window && tur != Qt::Dialog) return;  // menus, tooltips, pop-ups
    if (w->isMaximized() || w->isFullScreen()) return;
    const QRect alan = ekran_alani(w);
    if (alan.isEmpty()) return;
    // The frame the window manager adds, once it is known; until then room for one, its
    // title bar above.
    const QMargins m = cerceve(w);
    const bool bilinen = !m.isNull();
    const bool cercevesiz = w->windowFlags() & Qt::FramelessWindowHint;
    const QSize pay = bilinen      ? QSize(m.left() + m.right(), m.top() + m.bottom())
                      : cercevesiz ? QSize()
                                   : CERCEVE_PAYI;
    const QPoint ic = bilinen ? QPoint(m.left(), m.top())
                              : QPoint(pay.width() / 2, pay.height() - pay.width() / 2);
    const QSize sigan = (alan.size() - pay).expandedTo(QSize(200, 150));
    const QSize en_az = w->minimumSize();
    if (en_az.width() > sigan.width() || en_az.height() > sigan.height())
        w->setMinimumSize(en_az.boundedTo(sigan));
    if (w->width() > sigan.width() || w->height() > sigan.height())
        w->resize(w->size().boundedTo(sigan));
    // A window not placed by the program is placed by the window manager; it is checked
    // again once framed.
    if (!bilinen && !yerlestir && !w->testAttribute(Qt::WA_Moved)) return;
    // Inside the screen, frame included. The position set is the client area's (a
    // window's own position includes a frame only once the widget has seen it).
    const QSize dis = w->size() + pay;
    const QPoint once = w->geometry().topLeft() - ic;
    QPoint p = once;
    p.setX(qBound(alan.left(), p.x(), qMax(alan.left(), alan.right() + 1 - dis.width())));
    p.setY(qBound(alan.top(), p.y(), qMax(alan.top(), alan.bottom() + 1 - dis.height())));
    if (p != once) w->setGeometry(QRect(p + ic, w->size()));
}

// A window about to open maximised or full screen: the size behind it, which un-maximising
// gives back, fits the screen too. The window manager keeps the size the window was mapped
// with; the widget holds it until then.
void normali_sigdir(QWidget* w) {
    const Qt::WindowStates durum = w->windowState();
    constexpr Qt::WindowStates BUYUK = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!(durum & BUYUK) || w->geometry() != w->normalGeometry()) return;
    if (w->windowHandle() && w->windowHandle()->isVisible()) return;
    w->setWindowState(durum & ~BUYUK);
    sigdir(w, true);
    w->setWindowState(durum);
}

// A dialog's body: asks for the whole room of its contents (in their largest state), and
// gives way down to a few lines when the screen is lower; never scrolls sideways.
class Govde : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        QSize h = widget() ? widget()->sizeHint().expandedTo(tavan) : tavan;
        return h + QSize(2 * frameWidth(), 2 * frameWidth());
    }
    QSize minimumSizeHint() const override {
        const int en = widget() ? widget()->minimumSizeHint().width() : 0;
        // Room for the scroll bar beside the contents once they scroll.
        const int cubuk = verticalScrollBar()->sizeHint().width();
        return {en + cubuk + 2 * frameWidth(), 4 * fontMetrics().lineSpacing()};
    }
    QSize tavan;
};

class Sigdirici : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (auto* k = qobject_cast<QMessageBox*>(w)) kutu_simgesi(k);
            if (w->isWindow()) {
                normali_sigdir(w);
                ekrana_sigdir(w);
                if (cerceve(w).isNull() && !(w->windowFlags() & Qt::FramelessWindowHint) &&
                    (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
                    cerceveyi_bekle(w);
            }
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

void ekrana_sigdir(QWidget* w) { sigdir(w, false); }

QBoxLayout* kaydirilan_govde(QBoxLayout* dis) {
    auto* k = new Govde;
    k->setObjectName(QStringLiteral("govde_alani"));
    k->setFrameShape(QFrame::NoFrame);
    k->setWidgetResizable(true);
    k->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* ic = new QWidget;
    ic->setObjectName(QStringLiteral("govde"));
    auto* il = new QBoxLayout(dis->direction(), ic);
    il->setContentsMargins(0, 0, 0, 0);
    il->setSpacing(dis->spacing());
    k->setWidget(ic);
    dis->addWidget(k, 1);
    return il;
}

QScrollArea* govdeyi_bitir(QBoxLayout* govde, QList<QWidget*> degisenler) {
    QWidget* ic = govde->parentWidget();
    QWidget* alan = ic && ic->parentWidget() ? ic->parentWidget()->parentWidget() : nullptr;
    auto* k = dynamic_cast<Govde*>(alan);
    if (!k) return nullptr;
    QWidget* w = k->window();
    // A body shorter than the dialog keeps its rows together at the top.
    govde->addStretch(1);
    // Measured in the theme's fonts and paddings.
    w->ensurePolished();
    // The room of the largest state: each changing part shown at once.
    QList<QWidget*> gizli;
    for (QWidget* d : degisenler)
        if (d->isHidden()) {
            gizli << d;
            d->setVisible(true);
        }
    ic->adjustSize();
    k->tavan = ic->sizeHint();
    for (QWidget* d : gizli) d->setVisible(false);
    // Opened at the whole size it asks for (a window's own default is two thirds of the
    // screen at most); shown, it is fitted to the screen.
    if (QLayout* l = w->layout()) l->activate();
    w->resize(w->sizeHint().expandedTo(w->minimumSize()));
    return k;
}

void pencere_goster(QWidget* w) {
    const QRect alan = ekran_alani(w);
    const QSize dis = w->size() + CERCEVE_PAYI;
    const bool yerli = w->testAttribute(Qt::WA_Moved) ||
                       (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    if (!yerli && !alan.isEmpty() && (dis.width() > alan.width() || dis.height() > alan.height())) {
        // Un-maximised it gives back a size and place that fit.
        sigdir(w, true);
        w->showMaximized();
    } else
        w->show();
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
