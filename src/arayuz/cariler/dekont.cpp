// Debit and credit note dialog.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "arayuz/cariler/cariler.h"
#include "cekirdek/cari.h"

namespace C = cari;

// The account's currency pb is read once, while the members are initialised, and decides the
// form's shape: kur is created only when pb is not TRY, and _kaydet() tests that pointer to know
// whether a rate is needed.
DekontForm::DekontForm(veri::Veri& v_, qint64 cid_, QWidget* ust)
    : KayitPenceresi(ust), v(v_), cid(cid_), pb(C::para(v_, cid_)) {
    setWindowTitle(QStringLiteral("Borç / alacak dekontu"));
    setMinimumWidth(460);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(20, 18, 20, 16);
    lay->setSpacing(10);

    auto* baslik = new QLabel(QStringLiteral("Borç / alacak dekontu"));
    baslik->setObjectName(QStringLiteral("baslik"));
    lay->addWidget(baslik);
    yon = new ortak::Segment({{QStringLiteral("borc"), QStringLiteral("Cariyi borçlandır")},
                              {QStringLiteral("alacak"), QStringLiteral("Cariyi alacaklandır")}});
    lay->addWidget(yon);

    const bool doviz = pb != u"TRY";
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(12);
    tutar = new ortak::ParaGiris(2);
    tarih = new ortak::TarihGiris;
    vade = new ortak::TarihGiris;
    QWidget* tutar_alan =
        ortak::alan(QStringLiteral("Tutar (") + (doviz ? pb : QStringLiteral("TL")) + u')', tutar);
    tutar_lb = tutar_alan->findChild<QLabel*>();
    g->addWidget(tutar_alan, 0, 0);
    g->addWidget(ortak::alan(QStringLiteral("Tarih"), tarih), 0, 1);
    g->addWidget(ortak::alan(QStringLiteral("Vade"), vade), 0, 2);
    if (doviz) {
        // The lambda reads the date field at the moment the rate field asks, so a rate is looked
        // up for the date now in the form and not for the one it opened with.
        kur = new ortak::KurGiris(QStringLiteral("satis"), [this] { return tarih->iso(); });
        g->addWidget(ortak::alan(QStringLiteral("Kur (1 ") + pb + QStringLiteral(" = TL)"), kur,
                                 QStringLiteral("TL karşılığı (muhasebe kaydı) için")),
                     1, 0, 1, 2);
        kur->set_para(pb);
        // A rate still on its way when the dialog closes is dropped (no box over a closed form).
        connect(this, &QDialog::finished, this, [this] { kur->set_para(QStringLiteral("TRY")); });
        // A fetched rate, or one on its way, is asked again for the new date.
        connect(tarih, &QDateEdit::dateChanged, this, [this] { kur->tarih_degisti(); });
    }
    lay->addLayout(g);

    aciklama = new QLineEdit;
    aciklama->setPlaceholderText(QStringLiteral("örn. Vade farkı, kur farkı, masraf yansıtma"));
    lay->addWidget(ortak::alan(QStringLiteral("Açıklama"), aciklama));

    const ortak::OnaySatiri dl = ortak::onay_satiri(this);
    vazgec_b = dl.vazgec;
    kaydet_b = dl.tamam;
    // The button and the unsaved-changes question save alike: typed fields checked first.
    const auto kaydet = [this] {
        if (!ortak::girdiler_gecerli(this, {tutar, tarih, vade, kur})) return;
        // The save itself is the callback. accept() runs only when yil_disi_kaydet() returns true,
        // so on false the dialog stays open with what was typed.
        if (ortak::yil_disi_kaydet(this, v, tarih->iso(), QStringLiteral("Dekont"), tarih,
                                   [this] { _kaydet(); }))
            accept();
    };
    connect(kaydet_b, &QPushButton::clicked, this, [this, kaydet] { ortak::dene(this, kaydet); });
    lay->addLayout(dl.satir);
    tutar->setFocus();
    degisiklik_izle(kaydet);
}

// Called from the kaydet lambda of the constructor. It reports a missing rate by throwing, which
// leaves accept() unreached. For a TRY account oran stays an invalid QVariant, meaning no rate was
// given.
void DekontForm::_kaydet() {
    const qint64 k = tutar->kurus();
    QVariant oran;
    if (kur) {
        // The core's own refusal of a missing amount comes first.
        if (k > 0 && !kur->gecerli()) {
            // The focus moves before the throw, so the cursor is already in the rate field when
            // the message names it.
            kur->giris->setFocus();
            throw hata::DegerHatasi(ortak::kur_yok_mesaji(
                QStringLiteral("Kur (1 ") + pb + QStringLiteral(" = TL)"), pb, tarih->iso()));
        }
        oran = QVariant::fromValue(kur->deger());
    }
    // With neither side chosen the note counts as "borc", a debit to the account. The amount goes
    // in as whole kuruş.
    C::duzeltme_ekle(v, cid, k, yon->secili().value_or(QStringLiteral("borc")), tarih->iso(),
                     aciklama->text().trimmed(), vade->iso(), oran);
}
