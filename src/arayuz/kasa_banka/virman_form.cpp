// The transfer, income and expense form.
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "arayuz/kasa_banka/kasa_banka.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/deger.h"
#include "cekirdek/odeme.h"
#include "cekirdek/veri.h"

namespace O = odeme;

namespace {

// addItem stores the account id under Qt::UserRole, so the currency needs a role of its own;
// sharing one would overwrite the id that _kaydet reads.
constexpr int PARA_ROLU = Qt::UserRole + 1;  // item data: the account's currency

QString baslik_metni(const QString& tur) {
    if (tur == u"gelir") return QStringLiteral("Gelir kaydı");
    if (tur == u"gider") return QStringLiteral("Gider / masraf kaydı");
    return QStringLiteral("Hesaplar arası virman");
}

// Blank and TRY must come out as the same code, because _para_denetle() compares these strings to
// tell whether two accounts share a currency.
QString hesap_parasi(const Kayit& r) {
    const QString p = r.metin(QStringLiteral("para"));
    return p.isEmpty() ? QStringLiteral("TRY") : p;
}

}  // namespace

// The kind is fixed for the life of the window and decides the title, the fields shown and the
// core call made on saving. Only a transfer shows the target account and the currency note.
VirmanForm::VirmanForm(veri::Veri& v_, std::optional<qint64> kaynak_id, QWidget* ust,
                       const QString& tur_)
    : KayitPenceresi(ust), v(v_), tur(tur_) {
    // Counted before the balances are read, for the report at the end of the constructor.
    const quint64 sinir_disi = veri::sinir_disi_sayisi();
    const QString baslik = baslik_metni(tur);
    setWindowTitle(baslik);
    setMinimumWidth(460);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(20, 18, 20, 16);
    l->setSpacing(10);
    auto* lb = new QLabel(baslik);
    lb->setObjectName(QStringLiteral("baslik"));
    l->addWidget(lb);

    // Both boxes get the window as parent at once. For income and expense the target never enters
    // the layout, so without a parent nothing would own it.
    kaynak = new QComboBox(this);
    hedef = new QComboBox(this);
    for (const Kayit& r : O::hesaplar(v)) {
        const QString pb = hesap_parasi(r);
        const QString satir = deger::ayrik(r.metin(QStringLiteral("ad"))) +
                              QStringLiteral("  ·  ") +
                              ortak::para_tr(r.deger(QStringLiteral("bakiye")), pb);
        // Both boxes receive the same accounts in the same order, so an index means the same
        // account in either. The choice of the target below relies on this.
        for (QComboBox* cb : {kaynak, hedef}) {
            cb->addItem(satir, r.deger(QStringLiteral("id")));
            cb->setItemData(cb->count() - 1, pb, PARA_ROLU);
        }
    }
    if (kaynak_id) {
        // findData gives -1 for an account that is not in the list; the first one is chosen then.
        const int i = kaynak->findData(*kaynak_id);
        kaynak->setCurrentIndex(i < 0 ? 0 : i);
    }
    // Proposes a target that differs from the source: source 0 gives target 1, source 2 gives
    // target 0. With a single account there is no other to propose.
    if (hedef->count() > 1) hedef->setCurrentIndex(kaynak->currentIndex() == 0 ? 1 : 0);

    const bool virman = tur == u"virman";
    l->addWidget(
        ortak::alan(virman ? QStringLiteral("Kaynak hesap") : QStringLiteral("Hesap"), kaynak));
    // Stays null for income and expense, which is what _para_denetle() tests before doing
    // anything.
    para_uyari = nullptr;
    if (virman) {
        l->addWidget(ortak::alan(QStringLiteral("Hedef hesap"), hedef));
        para_uyari = new ortak::BilgiKutusu(QString(), QStringLiteral("uyari"));
        l->addWidget(para_uyari);
        connect(kaynak, &QComboBox::currentIndexChanged, this, [this] { _para_denetle(); });
        connect(hedef, &QComboBox::currentIndexChanged, this, [this] { _para_denetle(); });
    } else {
        // It still exists and holds a current account, so code outside the transfer branch must
        // not read it as a choice of the user.
        hedef->hide();
    }

    auto* satir = new QHBoxLayout;
    tutar = new ortak::ParaGiris(2);
    tarih = new ortak::TarihGiris(veri::bugun());
    satir->addWidget(ortak::alan(QStringLiteral("Tutar"), tutar));
    satir->addWidget(ortak::alan(QStringLiteral("Tarih"), tarih));
    l->addLayout(satir);

    aciklama = new QLineEdit;
    if (tur == u"gider")
        aciklama->setPlaceholderText(QStringLiteral("örn. Banka masrafı, kira, elektrik"));
    l->addWidget(ortak::alan(QStringLiteral("Açıklama"), aciklama));

    const ortak::OnaySatiri alt = ortak::onay_satiri(this);
    kaydet_b = alt.tamam;
    connect(kaydet_b, &QPushButton::clicked, this, [this] { _kaydet(); });
    l->addLayout(alt.satir);

    // The starting accounts were set before the signals were connected, so the first check has to
    // be made by hand.
    if (virman) _para_denetle();
    degisiklik_izle([this] { _kaydet(); });
    ortak::sinir_disi_bildir(this, v, sinir_disi);
}

// Runs at the start and after each change of either account. It only shows or hides the note;
// saving is not blocked here.
void VirmanForm::_para_denetle() {
    if (!para_uyari) return;
    const QString kp = kaynak->currentData(PARA_ROLU).toString();
    const QString hp = hedef->currentData(PARA_ROLU).toString();
    // A box without a current item gives an empty code, which counts as nothing to compare, so no
    // note appears. TRY against USD shows it, TRY against TRY hides it.
    const bool farkli = !kp.isEmpty() && !hp.isEmpty() && kp != hp;
    // The core refuses such a transfer with this text; the form says it before saving.
    if (farkli)
        para_uyari->etiket->setText(
            QStringLiteral("Farklı para birimindeki hesaplar arasında virman yapılamaz (%1 → %2).")
                .arg(kp, hp)
                .toHtmlEscaped());
    para_uyari->setVisible(farkli);
}

// Reads the fields and passes them to the core inside yil_disi_kaydet, which gets the date and its
// field as well. An error or a held-back save leaves the window open with its entries.
void VirmanForm::_kaydet() {
    if (!ortak::girdiler_gecerli(this, {tutar, tarih})) return;
    const QString ad = tur == u"virman"  ? QStringLiteral("Virman")
                       : tur == u"gelir" ? QStringLiteral("Gelir")
                                         : QStringLiteral("Gider");
    // Starts false and takes only the result of yil_disi_kaydet; if the core throws, the
    // assignment never happens.
    bool kaydedildi = false;
    const bool tamam = ortak::dene(this, [&] {
        const QVariant k = kaynak->currentData();
        // With no account in the list the data is invalid and the id becomes 0. The income and
        // expense branch tests k itself, so it can refuse with a message that tells the user what
        // to do.
        const qint64 kid = k.isValid() ? k.toLongLong() : 0;
        const qint64 t = tutar->kurus();
        const QString gun = tarih->iso();
        const QString ack = aciklama->text().trimmed();
        kaydedildi = ortak::yil_disi_kaydet(this, v, gun, ad, tarih, [&] {
            if (tur == u"virman") {
                // The target is read only here, because for the other kinds its box is hidden. A
                // missing target is passed on as 0.
                const QVariant h = hedef->currentData();
                O::virman(v, kid, h.isValid() ? h.toLongLong() : 0, t, gun, ack);
            } else {
                // Without an account the row has nowhere to go.
                if (!k.isValid())
                    throw O::OdemeHatasi(QStringLiteral("Önce bir kasa / banka hesabı ekleyin."));
                // One call serves both income and expense; tur goes along to tell them apart.
                O::gelir_gider(v, kid, t, tur, gun, ack);
            }
        });
    });
    // Closes only when nothing threw and the save was carried out, so the page can take Accepted
    // as proof that there is something new to load.
    if (tamam && kaydedildi) accept();
}
