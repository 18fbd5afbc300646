#pragma once
// Windows that fit the screen they open on.
#include <QRect>
#include <QSize>

#include <QList>

class QBoxLayout;
class QLineEdit;
class QScrollArea;
class QWidget;

namespace ortak {

// Room kept for the window manager's frame while a window's own frame is not known yet.
inline constexpr QSize CERCEVE_PAYI{12, 40};

// Shrinks `w` (and its minimum, only as far as needed) to the available geometry of its
// screen and moves it inside. Used on every top-level window as it is shown.
void ekrana_sigdir(QWidget* w);
// Installs `ekrana_sigdir` for every window the application shows from now on; once.
void ekrana_sigdir_kur();
// Shows a main window: maximised when it has no saved place and its size does not fit
// the screen (a laptop), else as it stands.
void pencere_goster(QWidget* w);
// Widens `e` (never narrows it) so that its whole placeholder shows.
void ipucu_sigsin(QLineEdit* e);
// The available geometry of the screen `w` is on (or opens on: its parent's).
QRect ekran_alani(const QWidget* w);
// A scroll area put on the dialog's top-level box layout `dis` and the layout of its body,
// which has `dis`'s direction and spacing: the rows added to it are made in place (never
// moved in afterwards, which styles each again), and on a low screen the body scrolls while
// what follows it on `dis` (the button row) stays in view.
QBoxLayout* kaydirilan_govde(QBoxLayout* dis);
// The body of kaydirilan_govde complete: the dialog asks for the room it needs with each of
// `degisenler` shown (the parts a choice shows or hides), so it keeps its size while the
// user changes a choice.
QScrollArea* govdeyi_bitir(QBoxLayout* govde, QList<QWidget*> degisenler = {});

}  // namespace ortak
