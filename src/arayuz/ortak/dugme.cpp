// Buttons, small builders and toasts.
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "arayuz/ortak/temel.h"
#include "arayuz/tema/tema.h"

namespace T = tema;

namespace ortak {

// ---- Buttons ------------------------------------------------------------------------------

QPushButton* dugme(const QString& metin, const QString& ikon_ad, const QString& tur,
                   const QString& ipucu, const QString& kisayol) {
    auto* b = new QPushButton(metin);
    if (!tur.isEmpty()) b->setObjectName(tur);
    if (!ikon_ad.isEmpty()) {
        QString renk = T::YAZI;
        if (tur == u"birincil" || tur == u"yesil")
            renk = QStringLiteral("white");
        else if (tur == u"tehlike")
            renk = T::KIRMIZI;
        b->setIcon(tema::ikon(ikon_ad, renk, 16));
    }
    if (!ipucu.isEmpty() || !kisayol.isEmpty()) {
        // The button's own text stands in for a missing hint: "Kaydet" with "Ctrl+S" reads "Kaydet
        // (Ctrl+S)". The shortcut is only named here; the key itself has to be bound separately,
        // for example with `kisayol`.
        QString t = ipucu.isEmpty() ? metin : ipucu;
        if (!kisayol.isEmpty()) t += QStringLiteral("  (") + kisayol + u')';
        b->setToolTip(t);
    }
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Builds the row but does not put it on the dialog: the caller adds `satir` to the dialog's
// layout, which also gives the buttons their parent, and connects `tamam` itself. Only cancelling
// is wired here.
OnaySatiri onay_satiri(QDialog* d, const QString& metin) {
    OnaySatiri o{new QHBoxLayout, dugme(QStringLiteral("Vazgeç")),
                 dugme(metin, QStringLiteral("tamam"), QStringLiteral("birincil"))};
    o.satir->addStretch();
    o.tamam->setDefault(true);
    kaydet_kisayolu(d, o.tamam);
    QObject::connect(o.vazgec, &QPushButton::clicked, d, &QDialog::reject);
    o.satir->addWidget(o.vazgec);
    o.satir->addWidget(o.tamam);
    return o;
}

QPushButton* menu_dugmesi(const QString& metin, const Secenekler& secenekler,
                          const QString& ikon_ad) {
    auto* b = new QPushButton(metin);
    b->setStyleSheet(QStringLiteral("padding-right:22px;"));
    if (!ikon_ad.isEmpty()) b->setIcon(tema::ikon(ikon_ad, T::YAZI, 16));
    auto* m = new QMenu(b);
    for (const Secenek& s : secenekler) {
        if (s.ayrac()) {
            m->addSeparator();
            continue;
        }
        QAction* a = m->addAction(s.etiket);
        if (!s.ikon.isEmpty()) a->setIcon(tema::ikon(s.ikon, T::SOLUK, 16));
        // The closure holds its own copy of the action, so the option list may be gone by the time
        // an entry is chosen. An entry without an action does nothing.
        QObject::connect(a, &QAction::triggered, b, [b, fn = s.fn] {
            if (fn) dene(b, fn);
        });
    }
    b->setMenu(m);
    return b;
}

// ---- Small builders ----------------------------------------------------------------------------

namespace {

// A field caption tall enough for the dots of "Ö", "Ü", "İ": some fonts draw them above
// their own ascent, and a label of the font's height cut them off.
class AlanBasligi : public QLabel {
  public:
    using QLabel::QLabel;
    // Worked out on each call, so the extra height follows a later change of font. `alan` fixes
    // the caption's height to this hint, so a hint too small would clip the letters.
    QSize sizeHint() const override { return QLabel::sizeHint() + QSize(0, tasma()); }
    QSize minimumSizeHint() const override { return QLabel::minimumSizeHint() + QSize(0, tasma()); }

  private:
    int tasma() const { return harf_tasmasi(font()); }
};

}  // namespace

int harf_tasmasi(const QFont& f) {
    const QFontMetrics fm(f);
    // Tops are negative above the baseline: a top of -14 with an ascent of 12 gives 2 extra
    // pixels, while a top of -11 would give -1 and is held at 0.
    return qMax(0, -fm.tightBoundingRect(QStringLiteral("ÖÜİÇŞĞ")).top() - fm.ascent());
}

QWidget* alan(const QString& baslik, QWidget* widget, const QString& ipucu) {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(3);
    auto* e = new AlanBasligi(baslik);
    e->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // More than a style name: `girdiler_gecerli` finds a field's caption by looking for a label
    // called this among the field's siblings or those of its nearest parents. Renamed, error
    // messages would lose the field's name.
    e->setObjectName(QStringLiteral("etiket"));
    e->setTextFormat(Qt::PlainText);
    // The caption keeps its own height: spare room goes to the field or below it.
    e->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (!ipucu.isEmpty()) {
        e->setToolTip(ipucu);
        widget->setToolTip(ipucu);
    }
    l->addWidget(e);
    l->addWidget(widget);
    return w;
}

BilgiKutusu::BilgiKutusu(const QString& metin, const QString& tur) {
    setObjectName(tur);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(10, 8, 10, 8);
    auto* ikon = new QLabel;
    // Any kind other than "bilgi" gets the warning icon and colour.
    const bool bilgi = tur == u"bilgi";
    ikon->setPixmap(tema::ikon(bilgi ? QStringLiteral("bilgi") : QStringLiteral("uyari"),
                               bilgi ? T::VURGU : T::TURUNCU, 18)
                        .pixmap(18, 18));
    ikon->setAlignment(Qt::AlignTop);
    l->addWidget(ikon);
    etiket = new QLabel(metin);
    etiket->setWordWrap(true);
    // The text is read as HTML so that links work; a literal "<" or "&" has to arrive escaped.
    etiket->setTextFormat(Qt::RichText);
    etiket->setOpenExternalLinks(true);
    l->addWidget(etiket, 1);
}

BilgiKutusu* bilgi_kutusu(const QString& metin, const QString& tur) {
    return new BilgiKutusu(metin, tur);
}

QLabel* rozet(const QString& metin, const QString& renk, const QString& zemin) {
    auto* l = new QLabel(metin);
    l->setObjectName(QStringLiteral("rozet"));
    l->setTextFormat(Qt::PlainText);
    // Both colours go into the style sheet as given, so they must be written as style sheet
    // colours.
    l->setStyleSheet(QStringLiteral("color:") + renk + QStringLiteral(";background:") + zemin +
                     u';');
    return l;
}

QShortcut* kisayol(QWidget* w, const QString& tus, std::function<void()> fn, bool pencere) {
    auto* k = new QShortcut(QKeySequence(tus), w);
    // Window-wide, the key works wherever the focus is in the window; otherwise only while `w` or
    // a widget inside it has the focus.
    k->setContext(pencere ? Qt::WindowShortcut : Qt::WidgetWithChildrenShortcut);
    QObject::connect(k, &QShortcut::activated, w, [w, fn = std::move(fn)] {
        if (fn) dene(w, fn);
    });
    return k;
}

QShortcut* kaydet_kisayolu(QWidget* pencere, std::function<QPushButton*()> dugme) {
    auto* k = new QShortcut(QKeySequence(QStringLiteral("Ctrl+S")), pencere);
    k->setContext(Qt::WindowShortcut);
    QObject::connect(k, &QShortcut::activated, pencere, [pencere, dugme = std::move(dugme)] {
        // Asked for at each key press, so a window whose save button changes can return the
        // current one, or null for none.
        const QPointer<QPushButton> b = dugme ? dugme() : nullptr;
        if (!b || !b->isEnabled() || !b->isVisibleTo(pencere)) return;
        const QPointer<QWidget> odak = QApplication::focusWidget();
        // A click from code does not move the focus. Moving it first makes the field being edited
        // finish: `ParaGiris` formats its text and `TarihGiris` takes over the typed date before
        // the save reads them.
        b->setFocus(Qt::ShortcutFocusReason);
        b->click();
        // The focus goes back only if the click left it on the button. A failed check has already
        // moved it to the faulty field, and a save may have deleted the button or the old field,
        // which the guarded pointers show as null.
        if (odak && b && b->hasFocus() && odak->isVisible() && odak->isEnabled())
            odak->setFocus(Qt::OtherFocusReason);
    });
    return k;
}

QShortcut* kaydet_kisayolu(QWidget* pencere, QPushButton* dugme) {
    // Guarded, so a button deleted before its window turns the shortcut into a no-op.
    const QPointer<QPushButton> b = dugme;
    return kaydet_kisayolu(pencere, [b] { return b.data(); });
}

// ---- Toast ----------------------------------------------------------------------------------

Bildirim::Bildirim(QWidget* ust, const QString& metin, int sure, const QString& tur)
    : QLabel(metin, ust) {
    setTextFormat(Qt::PlainText);
    QString renk = QStringLiteral("#1E2329");
    if (tur == u"basari")
        renk = T::YESIL;
    else if (tur == u"hata")
        renk = T::KIRMIZI;
    setStyleSheet(QStringLiteral("background:") + renk +
                  QStringLiteral(";color:white;border-radius:8px;padding:9px 16px;"
                                 "font-weight:500;"));
    // Has to come after the style sheet, whose padding counts in the size, and before the placing,
    // which uses width and height.
    adjustSize();
    if (ust) {
        const QRect r = ust->rect();
        // Rounded down for negative values too: a toast 101 pixels wider than its window starts at
        // -51, where integer division would give -50.
        const int x = int(std::floor((r.width() - width()) / 2.0));
        // On a main window it lies over its status bar, leaving the page's last line (a
        // list's totals) in view; on a dialog above its buttons.
        const auto* ana = qobject_cast<const QMainWindow*>(ust);
        const QStatusBar* durum =
            ana ? ana->findChild<QStatusBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
        // In a window 600 high a toast of 36 sits at 562 over a visible status bar, otherwise at
        // 516.
        move(x, durum && durum->isVisible() ? r.height() - height() - 2
                                            : r.height() - height() - 48);
    }
    // A child made after its parent was shown stays hidden until shown itself; raising it puts it
    // above its siblings.
    show();
    raise();
    // The toast is the timer's context object, so one deleted earlier by `bildir` is not touched
    // when the time runs out.
    QTimer::singleShot(sure, this, &QObject::deleteLater);
}

void bildir(QWidget* ust, const QString& metin, const QString& tur) {
    if (!ust) return;
    // Placed on the top-level window, so the toast stays when the page that asked for it is
    // closed, and toasts from different pages replace each other.
    QWidget* pencere = ust->window();
    if (!pencere) return;
    // A new toast replaces the window's previous one instead of covering it (the class has
    // no meta-object of its own, so the toasts are told apart from other labels by type).
    for (QObject* c : pencere->children())
        if (auto* eski = dynamic_cast<Bildirim*>(c)) delete eski;
    new Bildirim(pencere, metin, 2600, tur);
}

}  // namespace ortak
