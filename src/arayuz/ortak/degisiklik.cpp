// Record dialogs that ask before the user's entries are thrown away, and the dialogs
// the kit runs.
#include "arayuz/ortak/degisiklik.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimer>
#include <memory>

#include "arayuz/ortak/bekleme.h"
#include "arayuz/ortak/temel.h"

namespace ortak {

namespace {

// What the user can change in the inputs below `w`; inner parts of an input (the line
// edit of a combo box or a date input) and other windows (a dialog opened over this one)
// are not looked into.
void _topla(const QWidget* w, const QList<QWidget*>& haric,
            QHash<const QWidget*, QVariant>& degerler) {
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow() || haric.contains(c)) continue;
        if (auto* e = qobject_cast<QLineEdit*>(c)) {
            if (!e->isReadOnly()) degerler.insert(e, e->text());
        } else if (auto* p = qobject_cast<QPlainTextEdit*>(c)) {
            if (!p->isReadOnly()) degerler.insert(p, p->toPlainText());
        } else if (auto* t = qobject_cast<QTextEdit*>(c)) {
            if (!t->isReadOnly()) degerler.insert(t, t->toPlainText());
        } else if (auto* k = qobject_cast<QComboBox*>(c)) {
            degerler.insert(k, QStringList{k->currentText(), k->currentData().toString()});
        } else if (auto* t = qobject_cast<QDateTimeEdit*>(c)) {
            // The text too: a date typed and not taken yet, or no date at all, is a change.
            degerler.insert(t, QVariantList{t->dateTime(), t->text()});
        } else if (auto* s = qobject_cast<QSpinBox*>(c)) {
            // Values, not texts: a spin box writes its text only once it is shown.
            degerler.insert(s, s->value());
        } else if (auto* s = qobject_cast<QDoubleSpinBox*>(c)) {
            degerler.insert(s, s->value());
        } else if (auto* s = qobject_cast<QAbstractSpinBox*>(c)) {
            degerler.insert(s, s->text());
        } else if (auto* b = qobject_cast<QAbstractButton*>(c)) {
            if (b->isCheckable()) degerler.insert(b, b->isChecked());
        } else {
            _topla(c, haric, degerler);
        }
    }
}

// A dialog inside `pencere_ac`; `bitti` once it has ended, while its opener still runs.
struct Acik {
    QPointer<QDialog> d;
    bool bitti = false;
};

QList<std::shared_ptr<Acik>>& _acik() {
    static QList<std::shared_ptr<Acik>> l;
    return l;
}

}  // namespace

// ---- KayitPenceresi ---------------------------------------------------------------------

KayitPenceresi::KayitPenceresi(QWidget* ust) : QDialog(ust) {}

void KayitPenceresi::degisiklik_izle(std::function<void()> kaydet, QList<QWidget*> haric,
                                     std::function<QVariant()> ek) {
    kaydet_ = std::move(kaydet);
    haric_ = std::move(haric);
    ek_ = std::move(ek);
    taban_ = _oku();
    izleniyor_ = true;
}

QHash<const QWidget*, QVariant> KayitPenceresi::_oku() const {
    QHash<const QWidget*, QVariant> d;
    _topla(this, haric_, d);
    if (ek_) d.insert(this, ek_());
    return d;
}

bool KayitPenceresi::degisiklik_var() const { return izleniyor_ && _oku() != taban_; }

void KayitPenceresi::programdan(const std::function<void()>& doldur) {
    if (!izleniyor_) {
        doldur();
        return;
    }
    const auto once = _oku();
    // Also when the filling stops half-way, what it changed is the program's.
    const auto sonra = qScopeGuard([&] {
        const auto simdi = _oku();
        for (auto it = simdi.cbegin(); it != simdi.cend(); ++it) {
            const auto o = once.constFind(it.key());
            if (o != once.cend() && *o == it.value()) continue;
            // An input the user had changed stays a change, whatever the filling wrote in it.
            const auto t = taban_.constFind(it.key());
            if (o != once.cend() && t != taban_.cend() && *o != *t) continue;
            taban_.insert(it.key(), it.value());
        }
        for (auto it = once.cbegin(); it != once.cend(); ++it)
            if (!simdi.contains(it.key())) taban_.remove(it.key());
    });
    doldur();
}

void KayitPenceresi::reject() {
    if (soruyor_) return;
    if (!degisiklik_var()) {
        QDialog::reject();
        return;
    }
    QMessageBox kutu(this);
    kutu.setWindowTitle(URUN_ADI);
    kutu.setTextFormat(Qt::PlainText);
    kutu.setText(DEGISIKLIK_SORUSU);
    kutu.setIcon(QMessageBox::Question);
    QPushButton* kaydet = kutu.addButton(QStringLiteral("Kaydet"), QMessageBox::AcceptRole);
    QPushButton* atla = kutu.addButton(QStringLiteral("Kaydetme"), QMessageBox::DestructiveRole);
    QPushButton* vazgec = kutu.addButton(QStringLiteral("Vazgeç"), QMessageBox::RejectRole);
    kutu.setDefaultButton(kaydet);
    // Escape and the box's close button keep the form open.
    kutu.setEscapeButton(vazgec);
    soruyor_ = true;
    {
        const auto bitti = qScopeGuard([this] { soruyor_ = false; });
        auto& f = kancalar().kutu;
        if (f)
            f(kutu);
        else
            kutu.exec();
    }
    if (kutu.clickedButton() == atla) {
        QDialog::reject();
    } else if (kutu.clickedButton() == kaydet && kaydet_) {
        // The save closes the dialog accepted; a refused one leaves it open as it was.
        dene(this, kaydet_);
    }
}

bool izleniyor(const QWidget* w) {
    const auto* k = w ? dynamic_cast<const KayitPenceresi*>(w->window()) : nullptr;
    return k && k->izleniyor();
}

void programdan(QWidget* w, const std::function<void()>& doldur) {
    if (auto* k = w ? dynamic_cast<KayitPenceresi*>(w->window()) : nullptr)
        k->programdan(doldur);
    else
        doldur();
}

// ---- Dialogs run by the kit -------------------------------------------------------------------

int pencere_ac(QDialog& d) {
    auto a = std::make_shared<Acik>();
    a->d = &d;
    const auto baglanti = QObject::connect(&d, &QDialog::finished, &d, [a] { a->bitti = true; });
    _acik().append(a);
    const auto cik = qScopeGuard([&] {
        _acik().removeOne(a);
        QObject::disconnect(baglanti);
    });
    // The window beneath gets the keyboard back: a window manager may give it to none when
    // a question on the dialog and the dialog itself close at once.
    const QPointer<QWidget> ust = d.parentWidget() ? d.parentWidget()->window() : nullptr;
    auto& f = kancalar().pencere;
    const int sonuc = f ? f(d) : d.exec();
    if (ust && ust->isVisible() && !ust->isActiveWindow()) ust->activateWindow();
    return sonuc;
}

bool pencereleri_kapat() {
    const QList<std::shared_ptr<Acik>> l = _acik();
    for (auto it = l.crbegin(); it != l.crend(); ++it) {
        const std::shared_ptr<Acik>& a = *it;
        if (a->bitti || !a->d) continue;
        a->d->reject();
        if (!a->bitti && a->d) return false;
    }
    return true;
}

int acik_pencere_sayisi() { return int(_acik().size()); }

void sonlan() {
    static QPointer<QTimer> z;
    if (z) {
        QCoreApplication::quit();
        return;
    }
    z = new QTimer(qApp);
    z->setInterval(20);
    auto kapatiliyor = std::make_shared<bool>(false);
    QObject::connect(z, &QTimer::timeout, qApp, [kapatiliyor] {
        if (bekleniyor()) return;  // long work ends first
        bool acik = false;
        const QList<QWidget*> l = QApplication::topLevelWidgets();
        for (auto it = l.crbegin(); it != l.crend(); ++it) {
            auto* d = qobject_cast<QDialog*>(*it);
            if (!d || !d->isVisible()) continue;
            acik = true;
            d->done(QDialog::Rejected);
        }
        // Their openers return first; what they show next goes on a later turn, also
        // while the windows close.
        if (acik || acik_pencere_sayisi() > 0 || QApplication::activeModalWidget() ||
            *kapatiliyor)
            return;
        *kapatiliyor = true;
        QTimer::singleShot(0, qApp, [] {
            QApplication::closeAllWindows();
            if (z) z->stop();
            QCoreApplication::quit();
        });
    });
    z->start();
}

}  // namespace ortak
