// The cash, bank and POS account form.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "arayuz/kasa_banka/kasa_banka.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/kontrol.h"
#include "cekirdek/odeme.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

namespace K = kontrol;
namespace O = odeme;

namespace {

// Tooltip of the currency box once the constructor has locked it, so the user can see why it does
// not open.
const QString PARA_KILIDI =
    QStringLiteral("Bu hesabın hareketleri var; para birimi değiştirilemez.");

}  // namespace

// One form serves both uses, and hid decides which: with an id the stored row is loaded and the
// opening balance hidden, without one the fields keep their defaults and the active box is hidden.
// Fields are created before that choice, because _kaydet reads the same set in both cases.
HesapForm::HesapForm(veri::Veri& v_, std::optional<qint64> hid_, QWidget* ust)
    : KayitPenceresi(ust), v(v_), hid(hid_) {
    setWindowTitle(hid ? QStringLiteral("Hesap") : QStringLiteral("Yeni kasa / banka hesabı"));
    setMinimumWidth(480);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(20, 18, 20, 16);
    l->setSpacing(10);

    tur = new ortak::Segment(O::HESAP_TURLERI);
    // A new account starts as "kasa"; the stored kind replaces this further down when an account
    // is being changed.
    tur->sec(QStringLiteral("kasa"));
    l->addWidget(tur);

    ad = new QLineEdit;
    ortak::metin_suz(ad);
    ad->setPlaceholderText(QStringLiteral("örn. Ana Kasa, İş Bankası TL"));
    banka = new QLineEdit;
    sube = new QLineEdit;
    iban = new QLineEdit;
    para = new QComboBox;
    para->addItems(para::PARA_BIRIMLERI);
    acilis = new ortak::ParaGiris;
    acilis_alan = ortak::alan(QStringLiteral("Açılış bakiyesi"), acilis);
    aktif = new QCheckBox(QStringLiteral("Aktif"));
    aktif->setChecked(true);

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(8);
    g->addWidget(ortak::alan(QStringLiteral("Hesap adı *"), ad), 0, 0, 1, 2);
    g->addWidget(ortak::alan(QStringLiteral("Para"), para), 0, 2, 1, 1);
    g->addWidget(ortak::alan(QStringLiteral("Banka"), banka), 1, 0, 1, 1);
    g->addWidget(ortak::alan(QStringLiteral("Şube"), sube), 1, 1, 1, 2);
    g->addWidget(ortak::alan(QStringLiteral("IBAN"), iban), 2, 0, 1, 3);
    g->addWidget(acilis_alan, 3, 0, 1, 1);
    g->addWidget(aktif, 3, 2, 1, 1, Qt::AlignBottom);
    l->addLayout(g);

    const ortak::OnaySatiri alt = ortak::onay_satiri(this);
    kaydet_b = alt.tamam;
    connect(kaydet_b, &QPushButton::clicked, this, [this] { _kaydet(); });
    l->addLayout(alt.satir);

    // The IBAN is reformatted when editing of the field ends, not on each keystroke, so the cursor
    // does not jump while typing. Filling the field with setText below does not emit this signal,
    // so a stored IBAN first appears as it was saved.
    connect(iban, &QLineEdit::editingFinished, this,
            [this] { iban->setText(K::iban_bicim(iban->text())); });

    if (hid) {
        const auto r = v.q1("SELECT * FROM hesap WHERE id=?", {*hid});
        if (r) {
            tur->sec(r->metin("tur"));
            ad->setText(r->metin("ad"));
            banka->setText(r->metin("banka"));
            sube->setText(r->metin("sube"));
            iban->setText(r->metin("iban"));
            QString pb = r->metin("para");
            // An account stored without a currency counts as lira, as it does on the page and in
            // the transfer form.
            if (pb.isEmpty()) pb = QStringLiteral("TRY");
            // A code outside the offered list is kept as stored, never silently replaced.
            if (para->findText(pb) < 0) para->addItem(pb);
            para->setCurrentText(pb);
            aktif->setChecked(r->tam("aktif") != 0);
            // The rows of an account are counted in its currency: changing it would make
            // them read as another currency's amounts.
            if (v.q1("SELECT 1 FROM hesap_hareket WHERE hesap_id=? LIMIT 1", {*hid})) {
                para->setEnabled(false);
                para->setToolTip(PARA_KILIDI);
            }
        }
        // The opening balance belongs to adding only: the update branch of _kaydet never passes it
        // on.
        acilis_alan->hide();
    } else {
        aktif->hide();
    }
    // The name is the first field to type; the kind above it keeps its Tab stop.
    ad->setFocus();
    degisiklik_izle([this] { _kaydet(); });
}

// Checks the input, collects the fields into one record and then updates or adds, depending on
// hid. The window closes only at the last line, so each refusal leaves it open with what was
// typed.
void HesapForm::_kaydet() {
    if (!ortak::girdiler_gecerli(this, {acilis})) return;
    Kayit d{{"tur", tur->secili().value_or(QStringLiteral("kasa"))},
            {"ad", ad->text().trimmed()},
            {"banka", banka->text().trimmed()},
            {"sube", sube->text().trimmed()},
            {"iban", iban->text().trimmed()},
            {"para", para->currentText()}};
    const QString ib = d.metin("iban");
    // An empty IBAN passes without a question. One that fails the check is only asked about, and a
    // yes saves it as typed.
    if (!ib.isEmpty() && !K::iban_gecerli(ib) &&
        !ortak::sor(this, QStringLiteral("IBAN geçersiz görünüyor. Yine de kaydedilsin mi?")))
        return;
    // Starts true because a change and an add with a zero opening balance do not go through
    // yil_disi_kaydet; that call alone can turn it false.
    bool kaydedildi = true;
    const bool tamam = ortak::dene(this, [&] {
        if (hid) {
            // Adding refuses an unnamed account; a change must not leave one either.
            if (d.metin("ad").isEmpty())
                throw O::OdemeHatasi(QStringLiteral("Hesap adı boş olamaz."));
            // Written for a change only. An add leaves the key out of the record, since its box is
            // hidden.
            d["aktif"] = aktif->isChecked() ? 1 : 0;
            O::hesap_guncelle(v, *hid, d);
        } else {
            // The opening balance is booked today.
            const qint64 acilis_k = acilis->kurus();
            qint64 yeni = 0;
            // Wrapped in a lambda so that both paths below run the same add, and yil_disi_kaydet
            // can hold it back until the date is settled.
            const auto ekle = [&] { yeni = O::hesap_ekle(v, d, acilis_k); };
            // With a zero opening balance there is no amount to book on a day, so the question
            // about the year is skipped.
            if (acilis_k == 0)
                ekle();
            else
                kaydedildi = ortak::yil_disi_kaydet(this, v, veri::bugun(),
                                                    QStringLiteral("Açılış"), acilis, ekle);
            // Reached only if the add did not throw. After a failed or declined add hid stays
            // empty, so the next press of the button adds again instead of updating an account
            // that does not exist.
            if (kaydedildi) hid = yeni;
        }
    });
    // Both flags are needed: tamam tells that nothing threw, kaydedildi that the save was not held
    // back.
    if (tamam && kaydedildi) accept();
}
