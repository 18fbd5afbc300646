/*
 * Builds the dialog for one product, fills its fields from the stored row or with presets, and
 * turns them back into a record for the core. The optional `uid` decides the mode throughout: when
 * empty the dialog adds, otherwise it edits that row. Saving checks the two prices, collects the
 * record with `_veri` and closes only when the core has taken it. A stored currency or rate
 * without a list item gets one of its own, whose index `_doldur` remembers so that `_veri` can
 * leave an untouched value out of the record.
 */
#include "arayuz/urunler/urun_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "arayuz/ortak/ortak.h"
#include "cekirdek/fatura.h"
#include "cekirdek/para.h"
#include "cekirdek/urun.h"
#include "cekirdek/veri.h"

namespace F = fatura;
namespace U = urun;

namespace {

// A VAT figure as a whole rate, cut toward zero; no value and unreadable text are 0.
qint64 oran(const QVariant& x) { return ::para::dec(x).kirp().tamsayi().value_or(0); }

}  // namespace

UrunForm::UrunForm(veri::Veri& v_, std::optional<qint64> uid_, QWidget* ust)
    : KayitPenceresi(ust), v(v_), uid(uid_) {
    setWindowTitle(uid ? QStringLiteral("Ürün / hizmet") : QStringLiteral("Yeni ürün / hizmet"));
    setMinimumWidth(520);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(20, 18, 20, 16);
    l->setSpacing(10);
    tur = new ortak::Segment({{QStringLiteral("mal"), QStringLiteral("Mal")},
                              {QStringLiteral("hizmet"), QStringLiteral("Hizmet")}});
    auto* tur_satiri = new QHBoxLayout;
    tur_satiri->addWidget(tur);
    tur_satiri->addStretch(1);
    l->addLayout(tur_satiri);

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(8);
    ad = new QLineEdit;
    kod = new QLineEdit;
    kod->setPlaceholderText(QStringLiteral("otomatik"));
    for (QLineEdit* e : {ad, kod}) ortak::metin_suz(e);
    birim = new QComboBox;
    birim->setEditable(true);
    // A unit typed by hand is used for this product but does not become a new item of the list.
    birim->setInsertPolicy(QComboBox::NoInsert);
    birim->addItems(F::BIRIMLER);
    birim->setCurrentIndex(0);
    satis = new ortak::ParaGiris(2);
    alis = new ortak::ParaGiris(2);
    // A price is never below zero (a stored one saves as it is).
    for (ortak::ParaGiris* f : {satis, alis}) {
        f->setEnCokBasamak(ortak::FIYAT_BASAMAK);
        f->setEnAz(Ondalik(0));
    }
    para = new QComboBox;
    // The code is both the text and the data of an item, so `_doldur` can find it with findData
    // and `_veri` can read it with currentData.
    for (const QString& p : ::para::PARA_BIRIMLERI) para->addItem(p, p);
    kdv = new QComboBox;
    ortak::kdv_kutusu(kdv);
    aktif = new QCheckBox(QStringLiteral("Aktif"));
    aktif->setChecked(true);
    g->addWidget(ortak::alan(QStringLiteral("Ad *"), ad), 0, 0, 1, 3);
    g->addWidget(ortak::alan(QStringLiteral("Kod"), kod), 0, 3);
    g->addWidget(ortak::alan(QStringLiteral("Birim"), birim), 1, 0);
    g->addWidget(ortak::alan(QStringLiteral("Satış fiyatı (KDV hariç)"), satis), 1, 1);
    g->addWidget(ortak::alan(QStringLiteral("Alış fiyatı"), alis), 1, 2);
    g->addWidget(ortak::alan(QStringLiteral("Para"), para), 1, 3);
    g->addWidget(ortak::alan(QStringLiteral("KDV"), kdv), 2, 0);
    g->addWidget(aktif, 3, 0);
    for (int i = 0; i < 4; ++i) g->setColumnStretch(i, 1);
    l->addLayout(g);

    const ortak::OnaySatiri dugmeler = ortak::onay_satiri(this);
    vazgec = dugmeler.vazgec;
    kaydet = dugmeler.tamam;
    vazgec->setAutoDefault(false);  // Enter saves, even with "Vazgeç" focused
    l->addLayout(dugmeler.satir);
    connect(kaydet, &QPushButton::clicked, this, ortak::korumali(this, [this] { _kaydet(); }));

    // An existing product is read afresh by its id, so the caller needs to hand over nothing but
    // the id.
    if (uid) {
        _doldur(U::getir(v, *uid));
    } else {
        // The preset is a choice for a new line, not stored data: an unoffered one is %20.
        const int i = kdv->findData(int(oran(v.ayar(QStringLiteral("varsayilan_kdv")))));
        kdv->setCurrentIndex(i >= 0 ? i : 0);
        // The box stays checked but hidden for a new product, and `_veri` sends no "aktif" for it.
        aktif->hide();
    }
    ortak::sekme_once(ad, {tur});
    ad->setFocus();
    // Comes last, when the fields already hold their starting values, and gets the same save step
    // as the button.
    degisiklik_izle([this] { _kaydet(); });
}

void UrunForm::_doldur(const Kayit& r) {
    tur->sec(r.metin("tur"));
    ad->setText(r.metin("ad"));
    kod->setText(r.metin("kod"));
    const QString b = r.metin("birim");
    if (b.isEmpty()) {
        birim->setCurrentIndex(0);
    } else {
        // A unit from the list selects its item; the edit text is then set in either case, so a
        // unit outside the list is shown as stored.
        const int i = birim->findText(b);
        if (i >= 0) birim->setCurrentIndex(i);
        birim->setEditText(b);
    }
    satis->setDeger(::para::dec(r["satis_fiyat"]));
    alis->setDeger(::para::dec(r["alis_fiyat"]));

    const QString p = r.metin("para");
    const auto bilinen = ::para::kod_temizle(p);
    if (bilinen) {
        para->setCurrentIndex(para->findData(*bilinen));
    } else {
        // The item shows the trimmed text but carries the stored one as its data. Its index is
        // kept so `_veri` can tell whether the user moved away from it.
        para->addItem(p.trimmed(), p);
        para_ek_ = para->count() - 1;
        para->setCurrentIndex(para_ek_);
    }

    // Rates are matched as whole numbers. Example: if the list has no 7, a stored 7 adds the item
    // "%7" at the end and selects it.
    const qint64 o = oran(r["kdv"]);
    const int i = kdv->findData(int(o));
    if (i >= 0) {
        kdv->setCurrentIndex(i);
    } else {
        kdv->addItem(QStringLiteral("%") + QString::number(o), qlonglong(o));
        kdv_ek_ = kdv->count() - 1;
        kdv->setCurrentIndex(kdv_ek_);
    }
    aktif->setChecked(r.tam("aktif") != 0);
}

Kayit UrunForm::_veri() const {
    Kayit r;
    // With no segment selected the product counts as goods.
    r["tur"] = tur->secili().value_or(QStringLiteral("mal"));
    r["ad"] = ad->text();
    const QString k = kod->text().trimmed();
    // A blank code is sent as a null value, not as an empty string.
    r["kod"] = k.isEmpty() ? QVariant() : QVariant(k);
    const QString b = birim->currentText().trimmed();
    // A blank unit falls back to "Adet", so the record never carries an empty one.
    r["birim"] = b.isEmpty() ? QStringLiteral("Adet") : b;
    r["satis_fiyat"] = QVariant::fromValue(satis->deger());
    r["alis_fiyat"] = QVariant::fromValue(alis->deger());
    // A stored value still on its own item is left out, so the column keeps it exactly.
    if (para->currentIndex() != para_ek_ || para_ek_ < 0) r["para"] = para->currentData();
    // The second test matters when nothing is selected: the index is then -1, equal to the -1 that
    // means no extra item, and without the test the rate would be left out. With it, an empty
    // selection is sent as 0.
    if (kdv->currentIndex() != kdv_ek_ || kdv_ek_ < 0) r["kdv"] = kdv->currentData().toInt();
    if (uid) r["aktif"] = aktif->isChecked() ? 1 : 0;
    return r;
}

void UrunForm::_kaydet() {
    if (!ortak::girdiler_gecerli(this, {satis, alis})) return;
    const Kayit r = _veri();
    try {
        // `uid` is assigned only when the add succeeds. After an exception it is still empty, so
        // the next attempt adds again rather than updating.
        if (uid)
            U::guncelle(v, *uid, r);
        else
            uid = U::ekle(v, r);
    } catch (const std::exception& e) {
        ortak::hata(this, e);
        return;
    }
    accept();
}
