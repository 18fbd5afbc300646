// Settings dialog: the frame, its tabs and the saving of the company, invoice and
// backup tabs.
#include "arayuz/ayarlar/ayarlar.h"
#include "arayuz/ayarlar/ic.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

#include "arayuz/ana/ana.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/fatura.h"
#include "cekirdek/kontrol.h"
#include "guncelleme.h"

namespace F = fatura;
namespace K = kontrol;

namespace ayarlar {

const QStringList KONULAR = {QStringLiteral("Soru"), QStringLiteral("Hata / sorun"),
                             QStringLiteral("Öneri / istek")};

QString SITE() { return guncelleme::ana_sayfa(); }

void ac(AnaPencere* ana, const QString& sekme) {
    // The dialog is a local and pencere_ac runs it, so its destructor, which clears the password
    // fields once more, runs before ac returns.
    AyarlarDialog d(ana, sekme);
    ortak::pencere_ac(d);
}

QLabel* _not(const QString& metin) {
    // The label has no parent yet. The layout it is added to hands it to that layout's widget,
    // which then deletes it.
    auto* l = new QLabel(metin);
    l->setObjectName(QStringLiteral("etiket"));
    l->setWordWrap(true);
    return l;
}

QLabel* _baslik(const QString& metin) {
    auto* l = new QLabel(metin);
    l->setObjectName(QStringLiteral("bolum"));
    return l;
}

}  // namespace ayarlar

// vp_ takes the main window's data file once, here, and v() keeps using that one for the dialog's
// whole life. The tab builders run inside this constructor, so the input fields exist before any
// signal can reach _kaydet.
AyarlarDialog::AyarlarDialog(AnaPencere* ana_, const QString& sekme)
    : KayitPenceresi(ana_), ana(ana_), vp_(ana_->vp()) {
    setWindowTitle(QStringLiteral("Ayarlar"));
    resize(820, 620);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(18, 14, 18, 14);

    sek = new QTabWidget;
    l->addWidget(sek, 1);
    sekmeler.clear();
    // Titles double as keys: the same string labels the tab, is what ac receives in `sekme`, and
    // finds the index in sekmeler. The lookups for "Güvenlik", "Destek" and "Fatura" elsewhere in
    // this class repeat it, so rename a tab in all places together.
    const QList<std::pair<QString, std::function<QWidget*()>>> bolumler = {
        {QStringLiteral("Firma bilgileri"), [this] { return _firma(); }},
        {QStringLiteral("Fatura"), [this] { return _fatura(); }},
        {QStringLiteral("Yedekleme"), [this] { return _yedek(); }},
        {QStringLiteral("Güvenlik"), [this] { return _guvenlik(); }},
        {QStringLiteral("Destek"), [this] { return _destek(); }},
        {QStringLiteral("Hakkında"), [this] { return _hakkinda(); }},
    };
    for (const auto& [baslik, yap] : bolumler) {
        // A tab taller than the window scrolls instead of being cut off.
        auto* kaydir = new QScrollArea;
        kaydir->setFrameShape(QFrame::NoFrame);
        kaydir->setWidgetResizable(true);
        kaydir->setWidget(yap());
        kaydir->viewport()->setAutoFillBackground(false);
        // This has to come after setWidget, because QScrollArea turns the page's
        // autoFillBackground on when it takes the page over. Set earlier, it would be undone.
        kaydir->widget()->setAutoFillBackground(false);
        sekmeler.insert(baslik, sek->addTab(kaydir, baslik));
    }
    if (sekmeler.contains(sekme)) sek->setCurrentIndex(sekmeler.value(sekme));

    auto* alt = new QHBoxLayout;
    alt->addStretch(1);
    kapat_b = ortak::dugme(QStringLiteral("Kapat"));
    kaydet_b =
        ortak::dugme(QStringLiteral("Kaydet"), QStringLiteral("tamam"), QStringLiteral("birincil"));
    connect(kapat_b, &QPushButton::clicked, this, &QDialog::reject);
    connect(kaydet_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _kaydet(); }));
    alt->addWidget(kapat_b);
    alt->addWidget(kaydet_b);
    l->addLayout(alt);
    // On the login tab Ctrl+S saves the login, as its own "Kaydet" does.
    ortak::kaydet_kisayolu(this, [this] {
        // The default of -1 matches no open tab, so a missing title can't be mistaken for the
        // first tab at index 0.
        const bool guvenlik = sek->currentIndex() == sekmeler.value(QStringLiteral("Güvenlik"), -1);
        // isVisibleTo tells whether the button itself or a parent inside the dialog is hidden.
        // When it is, Ctrl+S falls back to the dialog's main button.
        return guvenlik && kullanici_b && kullanici_b->isVisibleTo(this) ? kullanici_b : kaydet_b;
    });
    // The login and support tabs act through their own buttons; "Kaydet" writes the rest.
    degisiklik_izle([this] { _kaydet(); },
                    {sek->widget(sekmeler.value(QStringLiteral("Güvenlik"))),
                     sek->widget(sekmeler.value(QStringLiteral("Destek")))},
                    [this] { return QVariant(_logo); });
}

// Covers a dialog destroyed without passing through done(). The child fields still exist here, as
// QWidget deletes them only after this body has run.
AyarlarDialog::~AyarlarDialog() { _parolalari_sil(); }

void AyarlarDialog::showEvent(QShowEvent* e) {
    // Only the first showing resizes. Later ones keep whatever size the user gave the window.
    if (!boy_ayarlandi_) {
        boy_ayarlandi_ = true;
        if (auto* k = qobject_cast<QScrollArea*>(sek->currentWidget()); k && k->widget()) {
            // The window has not been laid out yet, so the viewport would still report a
            // provisional size. Activating the layout first makes the width and height read below
            // real.
            layout()->activate();
            const QWidget* ic = k->widget();
            const int gen = k->viewport()->width();
            // Pages with word-wrapped labels grow taller as they get narrower, so their height is
            // asked for at the actual viewport width. sizeHint alone would assume some other
            // width.
            const int gereken = ic->hasHeightForWidth() ? ic->heightForWidth(gen)
                                                        : ic->sizeHint().height();
            if (gereken > k->viewport()->height()) {
                // Adds just the missing part. With a window 620 high, a viewport of 480 and a page
                // needing 700, the new height is 620 + 700 - 480 = 840, which ekrana_sigdir then
                // adjusts to the screen.
                resize(width(), height() + gereken - k->viewport()->height());
                ortak::ekrana_sigdir(this);
            }
        }
    }
    KayitPenceresi::showEvent(e);
}

void AyarlarDialog::done(int r) {
    // However the dialog ends, no typed password stays in a field.
    _parolalari_sil();
    QDialog::done(r);
}

void AyarlarDialog::_parolalari_sil() {
    for (QLineEdit* e : {s_eski, s1, s2, p1, p2})
        if (e) e->clear();
}

// ---- Saving ---------------------------------------------------------------------------------

void AyarlarDialog::_kaydet() {
    // Checks run first and writes last: each early return below happens before the transaction,
    // leaving the dialog open with what was typed.
    if (!ortak::girdiler_gecerli(this, {nakit_sinir})) return;
    const QString unvan = f.value(QStringLiteral("unvan"))->text().trimmed();
    const QString vno = K::rakam(f.value(QStringLiteral("vergi_no"))->text());
    // An empty tax number passes without a question, and an invalid one can still be saved if the
    // user agrees.
    if (!vno.isEmpty() && !K::vergi_no_gecerli(vno) &&
        !ortak::sor(this, QStringLiteral(
                              "Firma vergi numarası geçersiz görünüyor. Yine de kaydedilsin mi?")))
        return;

    Kayit alan_;
    // Copies every one-line field as typed. The tax number and IBAN are then overwritten with
    // their normalised forms, so those assignments must stay after this loop.
    for (auto it = f.cbegin(); it != f.cend(); ++it) alan_[it.key()] = it.value()->text().trimmed();
    alan_[QStringLiteral("vergi_no")] = vno;
    if (!alan_.metin(QStringLiteral("iban")).isEmpty())
        alan_[QStringLiteral("iban")] = K::iban_bicim(alan_.metin(QStringLiteral("iban")));
    alan_[QStringLiteral("adres")] = f_adres->toPlainText().trimmed();
    alan_[QStringLiteral("il")] = f_il->currentText().trimmed();
    alan_[QStringLiteral("ilce")] = f_ilce->currentText().trimmed();
    // No logo is written as a null value, not as an empty byte array.
    alan_[QStringLiteral("logo")] = _logo.isEmpty() ? QVariant() : QVariant(_logo);

    QString seri_ = seri->text().trimmed().toUpper();
    if (seri_.isEmpty()) seri_ = QStringLiteral("BXR");
    // At most three characters are kept: " abcd " becomes "ABC", while a shorter series stays as
    // it is.
    seri_ = seri_.left(3);
    const int yil = QDate::currentDate().year();
    const QString onek = F::numara_oneki(v(), seri_, yil).first;
    // Each prefix and year has its own counter, for example "fatura:ABC:2025". Changing the series
    // therefore also changes which counter the comparisons below read.
    const QString ad = QStringLiteral("fatura:%1:%2").arg(onek).arg(yil);
    // Finds the highest sequence already used by sales invoices of this prefix and year. A
    // three-letter prefix and the year fill seven characters, so the sequence starts at the
    // eighth: "ABC2025000000042" gives 42. With no such invoice, MAX is NULL and the result is 0.
    const qint64 kullanilan =
        v().deger(QStringLiteral("SELECT MAX(CAST(substr(no, 8) AS INTEGER)) FROM fatura "
                                 "WHERE no LIKE ? ESCAPE '\\' AND yon='satis' AND length(no)=16"),
                  {veri::like_kacir(onek + QString::number(yil)) + u'%'})
            .toLongLong();
    const qint64 yeni_sira = sira->value();
    // The lower limit applies only when the number differs from the stored counter, so an
    // untouched value never blocks saving. With 42 as the highest used, a changed value of 41 is
    // refused and 42 is accepted.
    if (yeni_sira != v().sayac_bak(ad) && yeni_sira < kullanilan) {
        ortak::hata(this, QStringLiteral("Son sıra no ") + QString::number(kullanilan) +
                              QStringLiteral("'den küçük olamaz (o numaralar kullanılmış)."));
        // Saving can be started from another tab, so the one holding the rejected number is
        // brought forward.
        sek->setCurrentIndex(sekmeler.value(QStringLiteral("Fatura")));
        return;
    }

    // The company card, settings and counter belong together: a new series without its counter
    // would number invoices wrongly. Add further writes inside this block.
    v().islem([&] {
        v().firma_yaz(alan_);
        v().ayar_yaz(QStringLiteral("fatura_seri"), seri_);
        if (yeni_sira != v().sayac_bak(ad)) v().sayac_ayarla(ad, yeni_sira);
        // Stores the item's data, not the text the list shows.
        v().ayar_yaz(QStringLiteral("varsayilan_kdv"), kdv->currentData().toString());
        const QString tah = tah_seri->text().trimmed();
        // An empty receipt series is stored as "TM", and an empty payment series below as "OM", so
        // neither setting is ever blank.
        v().ayar_yaz(QStringLiteral("tahsilat_seri"), tah.isEmpty() ? QStringLiteral("TM") : tah);
        const QString ode = ode_seri->text().trimmed();
        v().ayar_yaz(QStringLiteral("odeme_seri"), ode.isEmpty() ? QStringLiteral("OM") : ode);
        v().ayar_yaz(QStringLiteral("nakit_uyari_sinir"), nakit_sinir->deger().sabit());
        v().ayar_yaz(QStringLiteral("fatura_notu"), fnot->toPlainText().trimmed());
        _yedek_ayarlarini_yaz();
    });

    // A missing company title is only pointed out; by now everything has been saved.
    if (unvan.isEmpty())
        ortak::bilgi(this, QStringLiteral("Firma ünvanı boş: faturalarda görünmesi için girin."));
    // Reached only once the transaction has returned. An exception from it skips both the main
    // window's refresh and the closing of the dialog.
    ana->degisti();
    accept();
}
