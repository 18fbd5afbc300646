/*
 * Shows and edits one account card, either a new one or the one whose id is in cid. The
 * constructor builds four tabs, connects the reactions and then fills the fields through _doldur,
 * so loaded values pass through the same handlers as typed ones. On saving, _kaydet checks the
 * inputs, collects them with _veri, asks about warnings and duplicates, and only then writes. cid
 * separates adding from editing throughout, and the opening balance exists only when adding. The
 * form keeps a reference to the database, which must outlive it.
 */
#include "arayuz/cariler/cari_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "arayuz/ortak/ortak.h"
#include "cekirdek/cari.h"
#include "cekirdek/deger.h"
#include "cekirdek/il_ilce.h"
#include "cekirdek/kontrol.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

namespace C = cari;
namespace K = kontrol;
namespace T = tema;

namespace {

// Limits what the field can show, not what a card may hold: a stored term beyond it survives
// saving, see _veri.
constexpr int VADE_EN_COK = 365;

// The grid is made with sayfa as its parent, so it becomes that page's layout and is deleted with
// it.
QGridLayout* izgara(QWidget* sayfa) {
    auto* g = new QGridLayout(sayfa);
    g->setContentsMargins(2, 12, 2, 2);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(10);
    return g;
}

// Offers known values but accepts others, so readers of such a list take currentText and not the
// index.
QComboBox* serbest_liste() {
    auto* c = new QComboBox;
    c->setEditable(true);
    // Typed text is a value of the card, not a new entry of the list.
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

// Sets the text of an editable combo; an entry with that text becomes current.
void metin_ayarla(QComboBox* c, const QString& s) {
    // Empty text is not searched for; the current entry then stays and only the edit line is
    // cleared. setEditText comes last, so a text missing from the list is still shown exactly.
    const int i = s.isEmpty() ? -1 : c->findText(s);
    if (i >= 0 && i != c->currentIndex()) c->setCurrentIndex(i);
    c->setEditText(s);
}

// A value that counts as set: not none, not empty text, not zero.
bool dolu(const QVariant& x) {
    // Text is judged by length and the rest by number: the text "0" counts as set, the number 0
    // does not. A value that is not text and has no numeric form counts as 0.
    if (x.isNull() || !x.isValid()) return false;
    if (x.typeId() == QMetaType::QString) return !x.toString().isEmpty();
    return x.toDouble() != 0;
}

// A stored null or numeric 0 becomes empty text, so a field never shows a bare "0" for something
// that was not given.
QString metin(const Kayit& r, const char* k) {
    const QVariant x = r[k];
    return dolu(x) ? x.toString() : QString();
}

}  // namespace

CariForm::CariForm(veri::Veri& v_, std::optional<qint64> cid_, QWidget* ust, Kayit varsayilan)
    : KayitPenceresi(ust), v(v_), cid(cid_) {
    // Decided once, from the id given at the start: it chooses the titles, the lock on the
    // currency, the opening box and the source of the first values.
    const bool duzenleme = cid.has_value();
    setWindowTitle(duzenleme ? QStringLiteral("Cari kartı") : QStringLiteral("Yeni cari"));
    setMinimumWidth(680);

    auto* ana = new QVBoxLayout(this);
    ana->setContentsMargins(20, 18, 20, 16);
    ana->setSpacing(12);
    auto* baslik = new QLabel(duzenleme ? QStringLiteral("Cari kartını düzenle")
                                        : QStringLiteral("Yeni cari"));
    baslik->setObjectName(QStringLiteral("baslik"));
    ana->addWidget(baslik);

    tur = new ortak::Segment({{QStringLiteral("musteri"), QStringLiteral("Müşteri")},
                              {QStringLiteral("tedarikci"), QStringLiteral("Tedarikçi")},
                              {QStringLiteral("ikisi"), QStringLiteral("İkisi de")}});
    aktif = new QCheckBox(QStringLiteral("Aktif"));
    aktif->setChecked(true);
    auto* ust_satir = new QHBoxLayout;
    ust_satir->addWidget(tur);
    ust_satir->addStretch(1);
    ust_satir->addWidget(aktif);
    ana->addLayout(ust_satir);

    sekmeler = new QTabWidget;
    ana->addWidget(sekmeler, 1);

    // ---- Genel
    auto* genel = new QWidget;
    auto* g = izgara(genel);
    unvan = new QLineEdit;
    unvan->setPlaceholderText(QStringLiteral("Firma ünvanı ya da ad soyad"));
    kod = new QLineEdit;
    kod->setPlaceholderText(QStringLiteral("otomatik"));
    vno = new QLineEdit;
    vno->setPlaceholderText(QStringLiteral("10 hane VKN ya da 11 hane TCKN"));
    // Leaves three characters beyond the 11 digits of the longer number for separators; the checks
    // look only at what K::rakam returns.
    vno->setMaxLength(14);
    vno_durum = new QLabel;
    vno_durum->setObjectName(QStringLiteral("etiket"));
    vno_durum->setTextFormat(Qt::PlainText);
    vd = new QLineEdit;
    yetkili = new QLineEdit;
    for (QLineEdit* e : {unvan, kod, vd, yetkili}) ortak::metin_suz(e);
    grup = serbest_liste();
    // The empty first entry stands for no group and is the starting choice.
    grup->addItem(QString());
    grup->addItems(C::gruplar(v));
    grup->setCurrentIndex(0);
    para = new QComboBox;
    // The codes as every other currency list shows them ("TRY" for the lira).
    for (const QString& p : ::para::PARA_BIRIMLERI) para->addItem(p, p);
    para->setCurrentIndex(0);
    para->setToolTip(QStringLiteral(
        "Döviz cari: hesap bu dövizle tutulur, faturası bu dövizle kesilir; TL tahsilat günün "
        "kuruyla dövize çevrilip bakiyeden düşülür. Hareketi olan carinin para birimi "
        "değişmez."));
    tel = new QLineEdit;
    tel2 = new QLineEdit;
    eposta = new QLineEdit;

    auto* vno_hucre = new QWidget;
    auto* vl = new QVBoxLayout(vno_hucre);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(2);
    vl->addWidget(ortak::alan(QStringLiteral("Vergi no / T.C. kimlik no"), vno));
    vl->addWidget(vno_durum);

    g->addWidget(ortak::alan(QStringLiteral("Ünvan / ad soyad *"), unvan), 0, 0, 1, 3);
    g->addWidget(ortak::alan(QStringLiteral("Cari kodu"), kod), 0, 3);
    g->addWidget(vno_hucre, 1, 0, 1, 2);
    g->addWidget(ortak::alan(QStringLiteral("Vergi dairesi"), vd), 1, 2, 1, 2, Qt::AlignTop);
    g->addWidget(ortak::alan(QStringLiteral("Yetkili kişi"), yetkili), 2, 0, 1, 2);
    g->addWidget(ortak::alan(QStringLiteral("Grup"), grup,
                             QStringLiteral("Bayi, perakende gibi serbest grup adı")),
                 2, 2);
    g->addWidget(ortak::alan(QStringLiteral("Hesap para birimi"), para), 2, 3);
    // The account's rows are in its currency: once there are any it stays.
    if (duzenleme && v.deger(QStringLiteral("SELECT COUNT(*) FROM hareket WHERE cari_id=?"), {*cid})
                             .toLongLong() > 0)
        para->setEnabled(false);
    g->addWidget(ortak::alan(QStringLiteral("Telefon"), tel), 3, 0);
    g->addWidget(ortak::alan(QStringLiteral("Cep / 2. telefon"), tel2), 3, 1);
    g->addWidget(ortak::alan(QStringLiteral("E-posta"), eposta), 3, 2, 1, 2);
    g->setRowStretch(5, 1);
    for (int i = 0; i < 4; ++i) g->setColumnStretch(i, 1);

    // ---- Adres
    auto* adres_s = new QWidget;
    auto* a = izgara(adres_s);
    adres = new QPlainTextEdit;
    adres->setTabChangesFocus(true);  // Tab moves to the next field
    adres->setFixedHeight(64);
    il = serbest_liste();
    il->addItem(QString());
    il->addItems(il_ilce::ILLER());
    il->setCurrentIndex(0);
    // Starts without entries: _il_degisti fills it to match the province.
    ilce = serbest_liste();
    posta = new QLineEdit;
    ulke = new QLineEdit(QStringLiteral("Türkiye"));
    web = new QLineEdit;
    a->addWidget(ortak::alan(QStringLiteral("Adres"), adres), 0, 0, 1, 4);
    a->addWidget(ortak::alan(QStringLiteral("İl"), il), 1, 0);
    a->addWidget(ortak::alan(QStringLiteral("İlçe"), ilce), 1, 1);
    a->addWidget(ortak::alan(QStringLiteral("Posta kodu"), posta), 1, 2);
    a->addWidget(ortak::alan(QStringLiteral("Ülke"), ulke), 1, 3);
    a->addWidget(ortak::alan(QStringLiteral("Web"), web), 2, 0, 1, 2);
    a->setRowStretch(3, 1);
    for (int i = 0; i < 4; ++i) a->setColumnStretch(i, 1);

    // ---- Ödeme ve bakiye
    auto* odeme_s = new QWidget;
    auto* o = izgara(odeme_s);
    vade = new QSpinBox;
    vade->setRange(0, VADE_EN_COK);
    vade->setSuffix(QStringLiteral(" gün"));
    vade->setValue(0);
    risk = new ortak::ParaGiris(2);
    // The limit has its floor in the input itself. The opening balance below gets none here, so
    // _kaydet tests its sign.
    risk->setEnAz(Ondalik(0));
    iban = new QLineEdit;
    iban->setPlaceholderText(QStringLiteral("TR00 0000 0000 0000 0000 0000 00"));
    o->addWidget(
        ortak::alan(QStringLiteral("Varsayılan vade"), vade,
                    QStringLiteral("Yeni faturanın vadesi = fatura tarihi + bu kadar gün")),
        0, 0);
    o->addWidget(ortak::alan(QStringLiteral("Risk limiti (TL)"), risk,
                             QStringLiteral("Bakiye bu tutarı aşınca uyarı verilir (0 = yok)")),
                 0, 1);
    o->addWidget(ortak::alan(QStringLiteral("IBAN"), iban), 1, 0, 1, 2);

    acilis_kutu = new QWidget;
    auto* ag = new QGridLayout(acilis_kutu);
    ag->setContentsMargins(0, 8, 0, 0);
    ag->setHorizontalSpacing(12);
    acilis = new ortak::ParaGiris(2);
    acilis_lb = ortak::alan(QStringLiteral("Açılış bakiyesi (TL)"), acilis);
    // Kept so that _para_degisti can put the currency into the caption. It uses the pointer
    // without a test, so the wrapper made by alan has to contain a label.
    acilis_etiket_ = acilis_lb->findChild<QLabel*>();
    acilis_yon = new QComboBox;
    acilis_yon->addItems(
        {QStringLiteral("Cari bize borçlu (alacağımız)"), QStringLiteral("Biz cariye borçluyuz")});
    acilis_yon->setCurrentIndex(0);
    acilis_tarih = new ortak::TarihGiris;
    // The date is fetched through the function whenever the rate input needs it, so it sees the
    // date as it stands then. acilis_tarih must therefore be created first.
    acilis_kur =
        new ortak::KurGiris(QStringLiteral("satis"), [t = acilis_tarih] { return t->iso(); });
    acilis_kur_alan = ortak::alan(QStringLiteral("Kur (1 döviz = TL)"), acilis_kur,
                                  QStringLiteral("TL karşılığı (muhasebe kaydı) için"));
    ag->addWidget(acilis_lb, 0, 0);
    ag->addWidget(ortak::alan(QStringLiteral("Yönü"), acilis_yon), 0, 1);
    ag->addWidget(ortak::alan(QStringLiteral("Tarihi"), acilis_tarih), 0, 2);
    ag->addWidget(acilis_kur_alan, 1, 0);
    o->addWidget(acilis_kutu, 2, 0, 1, 3);
    o->setRowStretch(3, 1);
    // An opening balance is given only when the card is added; the update in _kaydet does not pass
    // one.
    acilis_kutu->setVisible(!duzenleme);

    // ---- Notlar
    auto* notlar_s = new QWidget;
    auto* nl = new QVBoxLayout(notlar_s);
    nl->setContentsMargins(2, 12, 2, 2);
    notlar = new QPlainTextEdit;
    notlar->setTabChangesFocus(true);  // Tab moves to the next field
    nl->addWidget(notlar);

    // _kaydet jumps to tabs by number: 0 for the general page and 2 for payment and balance. A
    // change in this order has to be made there too.
    sekmeler->addTab(genel, QStringLiteral("Genel"));
    sekmeler->addTab(adres_s, QStringLiteral("Adres"));
    sekmeler->addTab(odeme_s, QStringLiteral("Ödeme ve bakiye"));
    sekmeler->addTab(notlar_s, QStringLiteral("Notlar"));
    sekmeler->setCurrentIndex(0);

    // ---- Buttons
    auto* dugmeler = new QHBoxLayout;
    dugmeler->addStretch(1);
    vazgec = ortak::dugme(QStringLiteral("Vazgeç"));
    kaydet = ortak::dugme(QStringLiteral("Kaydet"), QStringLiteral("tamam"),
                          QStringLiteral("birincil"), {}, QStringLiteral("Ctrl+S"));
    ortak::kaydet_kisayolu(this, kaydet);
    dugmeler->addWidget(vazgec);
    dugmeler->addWidget(kaydet);
    ana->addLayout(dugmeler);
    connect(vazgec, &QPushButton::clicked, this, &QDialog::reject);
    connect(kaydet, &QPushButton::clicked, this, ortak::korumali(this, [this] { _kaydet(); }));

    // ---- Reactions; filling from a record below runs them as typing does.
    connect(para, &QComboBox::currentIndexChanged, this,
            ortak::korumali(this, [this] { _para_degisti(); }));
    connect(il, &QComboBox::currentTextChanged, this, [this](const QString& s) { _il_degisti(s); });
    // Runs at each change, so the verdict under the field follows the typing and also appears for
    // a loaded number.
    connect(vno, &QLineEdit::textChanged, this, [this](const QString& s) { _vno_bak(s); });
    // Also fires as the dialog hides in its destructor: it touches the field only.
    connect(iban, &QLineEdit::editingFinished, iban,
            [e = iban] { e->setText(K::iban_bicim(e->text())); });
    // A rate still on its way when the dialog closes is dropped (no box over a closed form).
    connect(this, &QDialog::finished, this,
            [this] { acilis_kur->set_para(QStringLiteral("TRY")); });
    // A fetched rate, or one on its way, is asked again for the new date. Also fires as the
    // dialog hides in its destructor (a typed date taken): it touches the rate input only.
    connect(acilis_tarih, &QDateEdit::dateChanged, acilis_kur,
            [k = acilis_kur] { k->tarih_degisti(); });

    // The defaults passed by the caller count only for a new card; when editing, the stored card
    // alone is used.
    if (duzenleme)
        _doldur(C::getir(v, *cid));
    else if (!varsayilan.isEmpty())
        _doldur(varsayilan);
    // Needed once by hand: a combo sends no signal when its index stays the same, so for a card in
    // the first currency the caption and the rate field would otherwise never be set.
    _para_degisti();
    // Connected only after the fill, so that loading a card does not count as the user changing
    // the term. _veri relies on this difference.
    connect(vade, &QSpinBox::valueChanged, this, [this] { vade_dokunuldu_ = true; });
    // Reading order: the kind and the active box above the tabs, then the first page.
    ortak::sekme_once(unvan, {tur, aktif, sekmeler->tabBar()});
    unvan->setFocus();
    degisiklik_izle([this] { _kaydet(); });
}

// Brings the opening balance in line with the account's currency: for USD the caption ends in
// "(USD)" and the rate field appears, for TRY it ends in "(TL)" and the rate field is hidden.
void CariForm::_para_degisti() {
    const QString pb =
        para->currentData().isValid() ? para->currentData().toString() : QStringLiteral("TRY");
    acilis_etiket_->setText(QStringLiteral("Açılış bakiyesi (") +
                            (pb == u"TRY" ? QStringLiteral("TL") : pb) + u')');
    acilis_kur_alan->setVisible(pb != u"TRY");
    // isHidden is true only for a box hidden on purpose, whereas isVisible would also be false on
    // a tab not yet shown. When editing, the box is hidden and cid is set, so no rate is asked for
    // that nobody would see.
    if (!acilis_kutu->isHidden() || !cid) acilis_kur->set_para(pb);
}

void CariForm::_il_degisti(const QString& il_adi) {
    // Read before clear, which empties the edit line as well. The former district is put back even
    // if the new province does not list it, so typed text is not lost.
    const QString onceki = ilce->currentText();
    ilce->clear();
    ilce->addItem(QString());
    ilce->addItems(il_ilce::ilceleri_getir(il_adi));
    metin_ayarla(ilce, onceki);
}

// Has three outcomes: nothing for an empty number, a green note with its kind for a valid one, and
// a red note for the rest. It only informs and never blocks typing or saving.
void CariForm::_vno_bak(const QString& s) {
    const QString r = K::rakam(s);
    if (r.isEmpty()) {
        vno_durum->setText(QString());
        vno->setObjectName(QString());
    } else if (K::vergi_no_gecerli(r)) {
        vno_durum->setText(QStringLiteral("✓ Geçerli ") + K::vergi_no_turu(r));
        vno_durum->setStyleSheet(QStringLiteral("color:") + QLatin1String(T::YESIL) + u';');
        vno->setObjectName(QString());
    } else {
        vno_durum->setText(QStringLiteral("Geçersiz numara (hane sayısı / kontrol hanesi)"));
        vno_durum->setStyleSheet(QStringLiteral("color:") + QLatin1String(T::KIRMIZI) + u';');
        // The field itself is marked only from 10 digits on. With 7 digits the note already says
        // invalid, but the field stays plain while the user is still typing.
        vno->setObjectName(r.size() >= 10 ? QStringLiteral("hatali") : QString());
    }
    // The style sheet chooses by object name, and Qt does not apply it again when that name
    // changes; removing and applying the style makes the new look appear.
    vno->style()->unpolish(vno);
    vno->style()->polish(vno);
}

// Works for a stored card and for a partial record of defaults alike: a missing key gives an empty
// field, except where a fallback is named.
void CariForm::_doldur(const Kayit& r) {
    const QString t = metin(r, "tur");
    tur->sec(t.isEmpty() ? QStringLiteral("musteri") : t);
    unvan->setText(metin(r, "unvan"));
    kod->setText(metin(r, "kod"));
    vno->setText(metin(r, "vergi_no"));
    vd->setText(metin(r, "vergi_dairesi"));
    yetkili->setText(metin(r, "yetkili"));
    metin_ayarla(grup, metin(r, "grup"));
    tel->setText(metin(r, "tel"));
    tel2->setText(metin(r, "tel2"));
    eposta->setText(metin(r, "eposta"));
    web->setText(metin(r, "web"));
    adres->setPlainText(metin(r, "adres"));
    const QString il_adi = metin(r, "il");
    metin_ayarla(il, il_adi);
    // Called directly because the signal stays silent when the province text has not changed, as
    // with an empty one. The district is set after it, since this call rebuilds the district list.
    _il_degisti(il_adi);
    metin_ayarla(ilce, metin(r, "ilce"));
    posta->setText(metin(r, "posta_kodu"));
    const QString u = metin(r, "ulke");
    ulke->setText(u.isEmpty() ? QStringLiteral("Türkiye") : u);

    const qint64 gun = dolu(r["vade_gun"]) ? r.tam("vade_gun") : 0;
    // The stored term is remembered as it is, before it is limited for the field. A term of 400
    // days is kept as 400 while the field shows 365.
    vade_kayitli_ = gun;
    vade->setValue(int(std::clamp<qint64>(gun, 0, VADE_EN_COK)));
    risk->setDeger(::para::tutar(dolu(r["risk_limit"]) ? r.tam("risk_limit") : 0));
    iban->setText(metin(r, "iban"));
    notlar->setPlainText(metin(r, "notlar"));
    // A record without the key, such as defaults for a new card, counts as active; a stored 0 or
    // null clears the box.
    aktif->setChecked(!r.contains(QStringLiteral("aktif")) || dolu(r["aktif"]));

    // A code that cannot be read or is not in the list falls back to the first currency.
    const auto pb = ::para::kod_temizle(metin(r, "para"));
    const int i = pb ? para->findData(*pb) : -1;
    para->setCurrentIndex(i >= 0 ? i : 0);
}

// Collects the fields under the keys that _doldur reads and writes nothing. It does not include
// the opening balance, which is no part of the card and goes to C::ekle separately.
Kayit CariForm::_veri() const {
    Kayit r;
    r["tur"] = tur->secili().value_or(QStringLiteral("musteri"));
    r["unvan"] = unvan->text();
    const QString k = kod->text().trimmed();
    // An empty code is passed as null and not as empty text, so "not given" stays distinct from a
    // code.
    r["kod"] = k.isEmpty() ? QVariant() : QVariant(k);
    r["vergi_no"] = vno->text();
    r["vergi_dairesi"] = vd->text();
    r["yetkili"] = yetkili->text();
    r["grup"] = grup->currentText().trimmed();
    r["tel"] = tel->text().trimmed();
    r["tel2"] = tel2->text().trimmed();
    r["eposta"] = eposta->text().trimmed();
    r["web"] = web->text().trimmed();
    r["adres"] = adres->toPlainText().trimmed();
    r["il"] = il->currentText().trimmed();
    r["ilce"] = ilce->currentText().trimmed();
    r["posta_kodu"] = posta->text().trimmed();
    r["ulke"] = ulke->text().trimmed();
    // A stored term the field cannot show is written back as it was unless changed.
    const bool disarida = vade_kayitli_ && (*vade_kayitli_ < 0 || *vade_kayitli_ > VADE_EN_COK);
    // With 400 stored and the field untouched at 365, 400 is written back; once the user sets 30,
    // 30 is written. A stored 45 fits the field, so the field's value is taken.
    r["vade_gun"] = qlonglong(disarida && !vade_dokunuldu_ ? *vade_kayitli_ : vade->value());
    r["risk_limit"] = qlonglong(risk->kurus());
    r["iban"] = iban->text().trimmed();
    r["notlar"] = notlar->toPlainText().trimmed();
    r["aktif"] = aktif->isChecked() ? 1 : 0;
    // A locked currency cannot change: the stored one stays as it is.
    if (para->isEnabled())
        r["para"] =
            para->currentData().isValid() ? para->currentData().toString() : QStringLiteral("TRY");
    return r;
}

// The checks run from plain input errors to questions, and writing comes last. Each early return
// leaves the form open with its contents, and nothing has been stored by then.
void CariForm::_kaydet() {
    QList<ortak::Girdi> alanlar{risk};
    if (!cid) {
        alanlar << acilis << acilis_tarih;
        // The rate matters only if there is an opening amount. An amount that cannot be read is
        // taken as 1 here, so the rate is checked as well; a plain 0 leaves it out.
        if (acilis->okunan().value_or(Ondalik(1)) != Ondalik(0)) alanlar << acilis_kur;
    }
    if (!ortak::girdiler_gecerli(this, alanlar)) return;
    const Kayit r = _veri();
    QStringList uyarilar;
    // Errors arrive as an exception and end the attempt; warnings are returned. They are held back
    // until the opening balance has been checked, so the user is not asked to confirm a card that
    // is then refused.
    try {
        uyarilar = C::dogrula(r);
    } catch (const C::CariHatasi& e) {
        ortak::hata(this, e);
        sekmeler->setCurrentIndex(0);
        unvan->setFocus();
        return;
    }

    qint64 tutar = 0;
    if (!cid) {
        tutar = acilis->kurus();
        // The direction is chosen in acilis_yon, so a minus sign has no place in the amount. Zero
        // passes and means that there is no opening balance.
        if (tutar < 0) {
            ortak::hata(this, QStringLiteral("Tutar sıfırdan büyük olmalı."));
            sekmeler->setCurrentIndex(2);
            acilis->setFocus();
            return;
        }
        // An opening balance in a foreign currency needs its rate on the opening date.
        const QString pb = r.metin("para");
        if (tutar != 0 && pb != u"TRY" && !acilis_kur->gecerli()) {
            ortak::hata(this, ortak::kur_yok_mesaji(QStringLiteral("Kur (1 döviz = TL)"), pb,
                                                    acilis_tarih->iso()));
            sekmeler->setCurrentIndex(2);
            acilis_kur->giris->setFocus();
            return;
        }
    }

    if (!uyarilar.isEmpty() &&
        !ortak::sor(this, uyarilar.join(u'\n') + QStringLiteral("\n\nYine de kaydedilsin mi?"),
                    {.evet = QStringLiteral("Kaydet")}))
        return;

    // The search uses the cleaned number, so separators typed here do not hide a match. The one
    // number excepted may stand on several cards without a question.
    const QString rakamlar = K::rakam(r["vergi_no"]);
    if (!rakamlar.isEmpty() && rakamlar != u"11111111111") {
        // When editing, the card itself is left out of the search. A new card has no id yet and
        // passes 0, which leaves out no card with a positive id.
        const auto diger =
            v.q1(QStringLiteral("SELECT id, unvan FROM cari WHERE vergi_no=? AND id<>?"),
                 {rakamlar, qlonglong(cid.value_or(0))});
        if (diger &&
            !ortak::sor(this,
                        QStringLiteral("Bu vergi numarası '") +
                            deger::ayrik(diger->metin("unvan")) +
                            QStringLiteral("' carisinde de kayıtlı. Yine de kaydedilsin mi?"),
                        {.evet = QStringLiteral("Kaydet")}))
            return;
    }

    try {
        if (cid) {
            C::guncelle(v, *cid, r);
        } else {
            // The amount goes to one of two sides: 500 with the first choice is passed as 500 and
            // 0, with the second as 0 and 500.
            const bool borc = acilis_yon->currentIndex() == 0;
            // The currency is in the record here, because the list is locked only when editing and
            // _veri leaves the key out only for a locked list.
            const QString pb = r.metin("para");
            // A lira account passes null for the rate; for other currencies the checks above have
            // made sure of a rate if there is an amount.
            const QVariant kur = pb == u"TRY" ? QVariant() : QVariant(acilis_kur->deger().metin());
            const auto ekle = [&] {
                return C::ekle(v, r, borc ? tutar : 0, borc ? 0 : tutar, acilis_tarih->iso(), kur);
            };
            // Without an amount the card is added directly. With one, the date matters too, so the
            // adding is handed to yil_disi_kaydet, which runs it or reports that it was not done.
            if (tutar == 0) {
                cid = ekle();
            } else {
                // The id is received in a variable of its own, and cid is set only after success.
                // If the user declines or the adding throws, cid stays empty and the next try adds
                // a card again instead of updating one.
                qint64 yeni = 0;
                if (!ortak::yil_disi_kaydet(this, v, acilis_tarih->iso(), QStringLiteral("Açılış"),
                                            acilis_tarih, [&] { yeni = ekle(); })) {
                    sekmeler->setCurrentIndex(2);
                    return;
                }
                cid = yeni;
            }
        }
    } catch (const std::exception& e) {
        // The form stays open after a failed write, so nothing typed is lost.
        ortak::hata(this, e);
        return;
    }
    // By now cid holds the card's id in both modes, so it is known for a newly added card too.
    accept();
}
