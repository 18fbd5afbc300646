// Password resets: with the recovery code, and with a reset code signed by support.
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "arayuz/baslangic/baslangic.h"
#include "arayuz/baslangic/ic.h"
#include "arayuz/ortak/bekleme.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/deger.h"
#include "cekirdek/hata.h"
#include "destek.h"

namespace T = tema;
using baslangic::VeriP;

namespace {

// The flow behind "Parolayı yenile" of both dialogs; true when the reset succeeded and
// its new recovery code has been shown.
bool sifirla(QDialog* dlg, const QString& yol, const QString& acik_yol, const QLineEdit* s1,
             const QLineEdit* s2, const std::function<QString(veri::Veri&)>& islem) {
    // Compared before the file is opened, so a mistyped repeat costs only a message.
    if (s1->text() != s2->text()) {
        ortak::hata(dlg, QStringLiteral("Parolalar aynı değil."));
        return false;
    }
    // A reset belongs to the listed file: a cleaned copy is offered by the login only.
    VeriP d = baslangic::guvenli_ac(yol, dlg, acik_yol, false);
    if (!d) {
        // A file gone missing: back to the start screen, which lists what is there.
        if (!QFileInfo(yol).isFile()) dlg->reject();
        return false;
    }
    QString kod;
    // islem refers to the caller's local strings and to d, which is fine because uzun_is returns
    // only with the result. The file has to be closed on every way out of this block: refused
    // input, another error, or success.
    try {
        // The new password is made slowly on purpose: on a thread of its own.
        kod = ortak::uzun_is(dlg, QStringLiteral("Parola yenileniyor…"), [&] { return islem(*d); });
    } catch (const hata::DegerHatasi& e) {
        // A refusal such as a wrong code is told here and the dialog stays open for another try;
        // other errors go on to the caller's guard.
        ortak::hata(dlg, e.mesaj());
        d->kapat();
        return false;
    } catch (...) {
        d->kapat();
        throw;
    }
    // Closed before the recovery code is shown, so the file is not held open while the user writes
    // the code down.
    d->kapat();
    baslangic::kurtarma_kodu_goster(dlg, kod);
    kod.fill(QLatin1Char(' '));
    return true;
}

QLineEdit* parola_alani() {
    auto* e = new QLineEdit;
    e->setEchoMode(QLineEdit::Password);
    return e;
}

// setText also drops a field's undo history, so the cleared text cannot be brought back with undo.
void temizle(std::initializer_list<QLineEdit*> alanlar) {
    for (QLineEdit* e : alanlar) e->setText(QString());
}

}  // namespace

// ---- Recovery code ----------------------------------------------------------------------

ParolaSifirla::ParolaSifirla(const QString& yol_, QWidget* ust, const QString& acik_yol_)
    : QDialog(ust), yol(yol_), acik_yol(acik_yol_) {
    // No file is opened here: yol and acik_yol are only kept, and reach guvenli_ac when a reset is
    // tried. kullanici is filled after a successful reset, for the caller to read once the dialog
    // is accepted.
    setWindowTitle(QStringLiteral("Parolamı unuttum"));
    setMinimumWidth(440);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(22, 20, 22, 16);
    l->setSpacing(10);

    auto* baslik = new QLabel(QStringLiteral("Parolayı kurtarma koduyla yenile"));
    baslik->setObjectName(QStringLiteral("bolum"));
    l->addWidget(baslik);
    auto* not_ = new QLabel(
        QStringLiteral("Kullanıcı oluşturulurken verilen 12 haneli kurtarma kodunu yazın."));
    not_->setObjectName(QStringLiteral("etiket"));
    not_->setWordWrap(true);
    l->addWidget(not_);

    kod = new QLineEdit;
    kod->setPlaceholderText(QStringLiteral("XXXX-XXXX-XXXX"));
    l->addWidget(ortak::alan(QStringLiteral("Kurtarma kodu"), kod));
    ad = new QLineEdit;
    l->addWidget(ortak::alan(QStringLiteral("Kullanıcı adı"), ad));
    // Both fields hide what is typed, so the second is the only check against a typing error;
    // sifirla compares them.
    s1 = parola_alani();
    s2 = parola_alani();
    auto* p = new QHBoxLayout;
    p->addWidget(ortak::alan(QStringLiteral("Yeni parola"), s1));
    p->addWidget(ortak::alan(QStringLiteral("Yeni parola (tekrar)"), s2));
    l->addLayout(p);

    auto* alt = new QHBoxLayout;
    destek_b = ortak::dugme(QStringLiteral("Kurtarma kodum da yok"), {}, QStringLiteral("duz"));
    vazgec_b = ortak::dugme(QStringLiteral("Vazgeç"));
    yenile_b = ortak::dugme(QStringLiteral("Parolayı yenile"), QStringLiteral("tamam"),
                            QStringLiteral("birincil"));
    alt->addWidget(destek_b);
    alt->addStretch(1);
    alt->addWidget(vazgec_b);
    alt->addWidget(yenile_b);
    l->addLayout(alt);
    // Enter in a field renews the password; no other button is pressed by it.
    baslangic::_varsayilansiz(this);
    // Given back after _varsayilansiz has cleared the role; in the other order no button would
    // answer Enter.
    yenile_b->setDefault(true);
    ortak::kaydet_kisayolu(this, yenile_b);

    connect(destek_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _destek(); }));
    connect(vazgec_b, &QPushButton::clicked, this, &QDialog::reject);
    connect(yenile_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _yenile(); }));
}

// Opens the support reset on top of this dialog. Its success counts as the success of this one;
// closing it without a reset returns here, so the recovery code can still be tried.
void ParolaSifirla::_destek() {
    if (!donem::destek_sifirlama_acik()) {
        ortak::hata(this, QStringLiteral("Destek ile sıfırlama bu sürümde henüz etkin değil."));
        return;
    }
    // The second part runs only when the file is missing and tries to put a rescued one in its
    // place. If that fails too there is nothing left to reset, so the dialog closes.
    if (!QFileInfo(yol).isFile() && !yedek::kurtarilani_yerine_koy(yol)) {
        ortak::hata(this, veri::bulunamadi(yol));
        reject();
        return;
    }
    DestekSifirla d(yol, this, acik_yol);
    if (d.exec() == QDialog::Accepted) {
        // Copied before accept, because a caller that sees Accepted reads the name from this
        // dialog, not from the inner one.
        kullanici = d.kullanici;
        accept();
    } else if (!QFileInfo(yol).isFile()) {
        // The file went missing while the support dialog was open, so a further try here would
        // have nothing to work on.
        reject();
    }
}

// The texts are copied out before the reset starts: the lambda runs on a worker thread, where
// widgets must not be touched.
void ParolaSifirla::_yenile() {
    const QString k = kod->text(), a = ad->text(), s = s1->text();
    if (sifirla(this, yol, acik_yol, s1, s2,
                [&](veri::Veri& v) { return donem::kurtarma_ile_sifirla(v, k, a, s); })) {
        // The caller gets the name without outer spaces, so " ayse " is reported as "ayse".
        kullanici = a.trimmed();
        accept();
    }
}

// accept, reject, Escape and the window's close button all end here, so the code and both
// passwords are cleared however the dialog is left. The user name is not a secret and stays.
void ParolaSifirla::done(int r) {
    temizle({kod, s1, s2});
    QDialog::done(r);
}

// ---- Support reset ------------------------------------------------------------------------

DestekSifirla::DestekSifirla(const QString& yol_, QWidget* ust, const QString& acik_yol_)
    : QDialog(ust), yol(yol_), acik_yol(acik_yol_) {
    // Unlike ParolaSifirla, this constructor opens the data file, because the request code comes
    // from it and has to be on screen from the start.
    setWindowTitle(QStringLiteral("Destek ile parola sıfırlama"));
    setMinimumWidth(520);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(22, 20, 22, 16);
    l->setSpacing(10);

    auto* baslik = new QLabel(QStringLiteral("Destek ile parola sıfırlama"));
    baslik->setObjectName(QStringLiteral("bolum"));
    l->addWidget(baslik);
    // The label is rich text, so the inserted address is escaped; a character such as & or < would
    // otherwise be read as markup.
    auto* yonerge = new QLabel(
        QStringLiteral("1. Aşağıdaki <b>talep kodunu</b> Tarvelo desteğe iletin (") +
        deger::ayrik(destek::destek_eposta()).toHtmlEscaped() +
        QStringLiteral(").<br>2. Size gönderilen <b>sıfırlama kodunu</b> yapıştırın, yeni "
                       "kullanıcı adı ve parolayı yazın.<br>Talep kodu ") +
        QString::number(donem::TALEP_GECERLILIK_GUN) +
        QStringLiteral(" gün ve tek kullanım içindir; parola ya da veri içermez."));
    yonerge->setTextFormat(Qt::RichText);
    yonerge->setWordWrap(true);
    yonerge->setObjectName(QStringLiteral("etiket"));
    l->addWidget(yonerge);

    // The file is open only while the request code is made and is closed even when that throws.
    // _yenile opens it anew, so the dialog does not hold it while the user waits for an answer. If
    // it cannot be opened, talep stays empty.
    if (VeriP d = baslangic::guvenli_ac(yol, this, acik_yol, false)) {
        try {
            talep = donem::talep_kodu(*d);
        } catch (...) {
            d->kapat();
            throw;
        }
        d->kapat();
    }

    auto* te = new QLabel(QStringLiteral("Talep kodu"));
    te->setObjectName(QStringLiteral("etiket"));
    l->addWidget(te);
    auto* satir = new QHBoxLayout;
    // Read-only, yet its text can still be selected and copied by hand.
    talep_alan = new QLineEdit(talep);
    talep_alan->setReadOnly(true);
    talep_alan->setAlignment(Qt::AlignCenter);
    talep_alan->setStyleSheet(
        QStringLiteral("font-family:Consolas,monospace;font-size:16pt;font-weight:700;color:") +
        QLatin1String(T::VURGU_KOYU) + QStringLiteral(";padding:8px;"));
    satir->addWidget(talep_alan, 1);
    kopyala_b = ortak::dugme(QStringLiteral("Kopyala"), QStringLiteral("kopya"));
    satir->addWidget(kopyala_b);
    l->addLayout(satir);

    // A box of several lines, since a pasted code may contain line breaks; _yenile passes the text
    // on with them in place.
    kod = new QPlainTextEdit;
    kod->setTabChangesFocus(true);  // Tab moves to the next field
    kod->setFixedHeight(70);
    kod->setPlaceholderText(QStringLiteral("Destekten gelen sıfırlama kodunu buraya yapıştırın"));
    l->addWidget(ortak::alan(QStringLiteral("Sıfırlama kodu"), kod));
    ad = new QLineEdit;
    s1 = parola_alani();
    s2 = parola_alani();
    l->addWidget(ortak::alan(QStringLiteral("Kullanıcı adı"), ad));
    auto* p = new QHBoxLayout;
    p->addWidget(ortak::alan(QStringLiteral("Yeni parola"), s1));
    p->addWidget(ortak::alan(QStringLiteral("Yeni parola (tekrar)"), s2));
    l->addLayout(p);

    l->addStretch(1);  // spare height below the fields
    auto* alt = new QHBoxLayout;
    alt->addStretch(1);
    kapat_b = ortak::dugme(QStringLiteral("Kapat"));
    yenile_b = ortak::dugme(QStringLiteral("Parolayı yenile"), QStringLiteral("tamam"),
                            QStringLiteral("birincil"));
    alt->addWidget(kapat_b);
    alt->addWidget(yenile_b);
    l->addLayout(alt);
    // Enter in a field renews the password; no other button is pressed by it.
    baslangic::_varsayilansiz(this);
    yenile_b->setDefault(true);
    ortak::kaydet_kisayolu(this, yenile_b);

    // Copies the member and not the field's text, so a selection in the field makes no difference.
    connect(kopyala_b, &QPushButton::clicked, this,
            [this] { QApplication::clipboard()->setText(talep); });
    connect(kapat_b, &QPushButton::clicked, this, &QDialog::reject);
    connect(yenile_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _yenile(); }));
}

// Takes the same way through sifirla as the recovery-code dialog; only the operation differs, and
// with it the kind of code that is checked. The texts are again read before the worker starts.
void DestekSifirla::_yenile() {
    const QString k = kod->toPlainText(), a = ad->text(), s = s1->text();
    if (sifirla(this, yol, acik_yol, s1, s2,
                [&](veri::Veri& v) { return donem::destek_ile_sifirla(v, k, a, s); })) {
        kullanici = a.trimmed();
        accept();
    }
}

void DestekSifirla::done(int r) {
    // This box is not a QLineEdit, so temizle cannot take it. setPlainText resets its undo history
    // as well.
    kod->setPlainText(QString());
    temizle({s1, s2});
    QDialog::done(r);
}
