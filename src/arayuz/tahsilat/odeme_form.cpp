// The collection and payment dialog.
#include "arayuz/tahsilat/odeme_form.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QVBoxLayout>
#include <atomic>
#include <thread>

#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/belgeler.h"
#include "cekirdek/cari.h"
#include "cekirdek/deger.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

namespace O = odeme;
namespace F = fatura;
namespace C = cari;

namespace {

// The currency the rates are quoted in: a payment in it has the fixed rate 1 and needs no rate
// source.
const QString TRY = QStringLiteral("TRY");

// Rate threads started and not yet finished. Raised before a thread starts and lowered as its last
// step, so at zero no thread holds a channel or a copy of the rate hook.
std::atomic<int> _surenler{0};

// Cash / bank account types each payment kind books on, in the order offered.
QStringList hesap_turleri(const QString& sekil) {
    // The first type also names the account to be opened when none exists: for a card payment
    // without any account the entry speaks of a new "pos" account, not a "banka" one.
    if (sekil == u"nakit") return {QStringLiteral("kasa")};
    if (sekil == u"havale") return {QStringLiteral("banka")};
    if (sekil == u"kart") return {QStringLiteral("pos"), QStringLiteral("banka")};
    // Cheques and notes book on no account here. The empty list also keeps _sekil_degisti from
    // offering a new account for them.
    return {};
}

// These kinds carry document fields instead of an account, and _kaydet does not split them across
// an invoice and the rest.
bool evrak_mi(const QString& sekil) { return sekil == u"cek" || sekil == u"senet"; }

// A balance in `pb` without a sign, with the side it falls on.
QString bakiye_metni(qint64 k, const QString& pb) {
    // A positive balance is what the account owes us, a negative one what we owe: -12500 kuruş is
    // shown as the amount of 12500 with "(biz borçluyuz)". Zero falls on neither side and gets no
    // suffix.
    if (k == 0) return ortak::para_tr(qint64(0), pb);
    return ortak::para_tr(k < 0 ? -k : k, pb) +
           (k > 0 ? QStringLiteral(" (bize borçlu)") : QStringLiteral(" (biz borçluyuz)"));
}

// Entry text of a cash / bank account: name, balance in the account's own currency (or
// that it is still being worked out).
QString hesap_metni(const Kayit& h, bool bakiyeli) {
    QString ad = deger::ayrik(h.metin(QStringLiteral("ad")));
    // A row without the "aktif" field is not marked; tam() alone could not tell a missing field
    // from a stored 0.
    if (h.contains(QStringLiteral("aktif")) && h.tam(QStringLiteral("aktif")) == 0)
        ad += QStringLiteral(" (pasif)");
    QString pb = h.metin(QStringLiteral("para"));
    if (pb.isEmpty()) pb = TRY;
    return ad + QStringLiteral("  ·  ") +
           (bakiyeli ? ortak::para_tr(h.tam(QStringLiteral("bakiye")), pb)
                     : QStringLiteral("hesaplanıyor…"));
}

// Compares ids held in variants. Invalid and null count as the same "no id", and they do not equal
// the number 0, which toLongLong() would otherwise make of them.
bool ayni_veri(const QVariant& a, const QVariant& b) {
    const bool ab = !a.isValid() || a.isNull(), bb = !b.isValid() || b.isNull();
    if (ab || bb) return ab && bb;
    return a.toLongLong() == b.toLongLong();
}

// Row of the first entry carrying this id, or -1. A null id finds an entry without data, such as
// the "—" of the invoice list, so callers for whom that matters test for null themselves.
int veri_sirasi(const QComboBox* c, const QVariant& d) {
    for (int i = 0; i < c->count(); ++i)
        if (ayni_veri(c->itemData(i), d)) return i;
    return -1;
}

}  // namespace

// Link between the form and its worker threads; the form clears `alici` as it dies, under
// the lock a worker holds while it emits its answer.
struct OdemeForm::Kanal {
    // Guards `alici`. The form and each running thread share ownership of the channel, so the lock
    // outlives a form closed during a request.
    QMutex kilit;
    // Null before the form is wired and again once it is being destroyed; a worker that finds it
    // null drops its answer.
    OdemeKurSinyali* alici = nullptr;
};

// A snapshot across all forms of the program, including threads whose form has already closed.
int OdemeForm::_suren_getirmeler() { return _surenler.load(); }

// Builds the widgets first, connects them next, then fills them with `_yukleniyor` set, and at the
// end runs the currency and kind handlers once so that visibility fits the contents. An `oid_` of
// 0 means a new record, the same as none. The invoice, account and amount arguments are used only
// for a new record.
OdemeForm::OdemeForm(veri::Veri& v_, const QString& yon_, std::optional<qint64> cari_id,
                     std::optional<qint64> oid_, std::optional<qint64> fatura_id, QWidget* ust,
                     std::optional<qint64> tutar_k)
    : KayitPenceresi(ust), v(v_), oid(oid_ && *oid_ != 0 ? oid_ : std::nullopt) {
    // Read before the first record is loaded and passed to sinir_disi_bildir at the end, so that
    // call can compare against the state before this form read anything.
    const quint64 sinir_disi = veri::sinir_disi_sayisi();
    // A record that does not exist fails here, before any widget is made.
    const std::optional<Kayit> kayitli =
        oid ? std::optional<Kayit>(O::getir(v, *oid)) : std::nullopt;
    setMinimumWidth(620);
    _onceki_para = TRY;

    auto* dis = new QVBoxLayout(this);
    dis->setContentsMargins(20, 18, 20, 16);
    dis->setSpacing(12);
    // The dialog grows with what its rows need (a long balance line, the rate rows) and
    // never gets narrower than 620.
    dis->setSizeConstraint(QLayout::SetMinimumSize);
    // The strut keeps the inside width: 620 less the left and right margins of 20 each, which
    // gives 580.
    dis->addStrut(620 - 40);
    // The body scrolls on a low screen, the buttons below it.
    QBoxLayout* l = ortak::kaydirilan_govde(dis);

    baslik = new QLabel;
    baslik->setObjectName(QStringLiteral("baslik"));
    l->addWidget(baslik);

    yon =
        new ortak::Segment({{QStringLiteral("tahsilat"), QStringLiteral("Tahsilat (para girişi)")},
                            {QStringLiteral("odeme"), QStringLiteral("Ödeme (para çıkışı)")}});
    // Set before the signal is connected: _yon_degisti goes on to the account picker and the
    // invoice list, which do not exist yet at this point.
    yon->sec(yon_);
    connect(yon, &ortak::Segment::secildi, this, ortak::korumali(this, [this] { _yon_degisti(); }));
    l->addWidget(yon);

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(10);
    cari = new ortak::CariSecici(v);
    bakiye = new QLabel;
    bakiye->setObjectName(QStringLiteral("etiket"));
    bakiye->setTextFormat(Qt::PlainText);
    // The preview grows as the amount is typed: it wraps within two lines kept for it and
    // never widens the dialog, so no field moves under the pointer.
    bakiye->setWordWrap(true);
    bakiye->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bakiye->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The style sheet's font applies only after polishing; measured earlier, the two lines below
    // would be sized for the wrong font.
    bakiye->ensurePolished();
    bakiye->setFixedHeight(2 * bakiye->fontMetrics().lineSpacing() + 2);
    auto* cari_blok = new QWidget;
    auto* cb = new QVBoxLayout(cari_blok);
    cb->setContentsMargins(0, 0, 0, 0);
    cb->setSpacing(2);
    cb->addWidget(ortak::alan(QStringLiteral("Cari *"), cari));
    cb->addWidget(bakiye);
    g->addWidget(cari_blok, 0, 0, 1, 3);
    tarih = new ortak::TarihGiris;
    g->addWidget(ortak::alan(QStringLiteral("Tarih"), tarih), 0, 3);

    tutar = new ortak::ParaGiris(2);
    tutar->setStyleSheet(QStringLiteral("font-size:13pt;font-weight:600;"));
    g->addWidget(ortak::alan(QStringLiteral("Tutar *"), tutar), 1, 0, 1, 2);
    para = new QComboBox;
    para->addItems(para::PARA_BIRIMLERI);
    g->addWidget(ortak::alan(QStringLiteral("Para"), para), 1, 2);
    kur = new ortak::ParaGiris(4);
    kur->setDeger(1);
    kur->setMinimumWidth(90);
    kur->setEnAzMetin(QStringLiteral("34,5678"));
    kur_kaynak = new ortak::KurKaynagi(kur, QStringLiteral("alis"));
    // Read at the moment of asking, so the source follows the currency list without being told of
    // each change.
    kur_kaynak->para_fn = [this] { return para->currentText(); };
    // A rate typed while one was on its way stays: the answer is dropped.
    kur_kaynak->yazildi = [this] { _kur_birak(); };
    kur_dugme = ortak::dugme(QStringLiteral("TCMB"), {}, {},
                             QStringLiteral("Seçili tarihin TCMB döviz alış kuru"));
    kur_dugme->setMinimumWidth(kur_dugme->sizeHint().width());
    auto* kur_blok = new QWidget;
    auto* kb = new QHBoxLayout(kur_blok);
    kb->setContentsMargins(0, 0, 0, 0);
    kb->setSpacing(4);
    kb->addWidget(kur, 1);
    kb->addWidget(kur_dugme);
    kur_alan = ortak::alan(QStringLiteral("Kur"), kur_blok);
    g->addWidget(kur_alan, 1, 3);

    cari_kur = new ortak::KurGiris(QStringLiteral("satis"), [this] { return tarih->iso(); });
    cari_kur_alan = ortak::alan(QStringLiteral("Cari kuru"), cari_kur,
                                QStringLiteral("Tahsilat bu kurla carinin dövizine çevrilip "
                                               "döviz bakiyeden düşülür (TCMB döviz satış "
                                               "önerilir)"));
    g->addWidget(cari_kur_alan, 2, 0, 1, 2);
    karsilik = new QLabel;
    karsilik->setTextFormat(Qt::PlainText);
    karsilik->setStyleSheet(QStringLiteral("font-weight:600;"));
    // An ignored width hint lets a long counter amount be cut rather than push the grid columns
    // wider.
    karsilik->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    g->addWidget(karsilik, 2, 2, 1, 2);
    l->addLayout(g);

    QList<std::pair<QString, QString>> sekiller;
    for (const auto& s : O::SEKILLER) sekiller.append({s.first, s.second});
    sekil = new ortak::Segment(sekiller);
    connect(sekil, &ortak::Segment::secildi, this,
            ortak::korumali(this, [this] { _sekil_degisti(); }));
    l->addWidget(ortak::alan(QStringLiteral("Ödeme şekli"), sekil));

    hesap = new QComboBox;
    hesap_alan = ortak::alan(QStringLiteral("Kasa / banka hesabı"), hesap);
    l->addWidget(hesap_alan);

    evrak = new QFrame;
    evrak->setObjectName(QStringLiteral("bilgi"));
    auto* eg = new QGridLayout(evrak);
    eg->setContentsMargins(12, 10, 12, 10);
    eg->setHorizontalSpacing(12);
    evrak_no = new QLineEdit;
    eg->addWidget(ortak::alan(QStringLiteral("Evrak no"), evrak_no), 0, 0);
    evrak_banka = new QLineEdit;
    evrak_banka->setPlaceholderText(QStringLiteral("Banka / şube"));
    eg->addWidget(ortak::alan(QStringLiteral("Banka / şube"), evrak_banka), 0, 1);
    evrak_vade = new ortak::TarihGiris;
    eg->addWidget(ortak::alan(QStringLiteral("Vade *"), evrak_vade), 0, 2);
    evrak_borclu = new QLineEdit;
    evrak_borclu->setPlaceholderText(QStringLiteral("Keşideci / borçlu (cariden farklıysa)"));
    eg->addWidget(ortak::alan(QStringLiteral("Keşideci / borçlu"), evrak_borclu), 1, 0, 1, 3);
    l->addWidget(evrak);

    fatura = new QComboBox;
    l->addWidget(ortak::alan(QStringLiteral("İlgili fatura (isteğe bağlı)"), fatura));
    fatura_acik = new QLabel;
    fatura_acik->setObjectName(QStringLiteral("etiket"));
    fatura_acik->setTextFormat(Qt::PlainText);
    fatura_acik->hide();
    l->addWidget(fatura_acik);
    aciklama = new QLineEdit;
    l->addWidget(ortak::alan(QStringLiteral("Açıklama"), aciklama));

    auto* dl = new QHBoxLayout;
    dl->addStretch();
    vazgec_b = ortak::dugme(QStringLiteral("Vazgeç"));
    connect(vazgec_b, &QPushButton::clicked, this, &QDialog::reject);
    dl->addWidget(vazgec_b);
    makbuz_b = ortak::dugme(QStringLiteral("Kaydet + makbuz"), QStringLiteral("pdf"));
    connect(makbuz_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { _kaydet(true); }));
    dl->addWidget(makbuz_b);
    kaydet_b = ortak::dugme(QStringLiteral("Kaydet"), QStringLiteral("tamam"),
                            QStringLiteral("birincil"), {}, QStringLiteral("Ctrl+S"));
    ortak::kaydet_kisayolu(this, kaydet_b);
    connect(kaydet_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { _kaydet(false); }));
    dl->addWidget(kaydet_b);
    dis->addLayout(dl);
    // Enter belongs to the fields: without this the first button ("TCMB") took it.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    // Remaining wiring.
    _kur_sinyal = new OdemeKurSinyali;
    _kur_sinyal->setParent(this);
    kanal_ = std::make_shared<Kanal>();
    kanal_->alici = _kur_sinyal;
    // The worker emits while it holds the channel's lock. Queued delivery runs the handler later
    // on the interface thread, where it may open an error box or start another request without
    // that lock held. Qt also discards deliveries still queued for a destroyed form.
    connect(
        _kur_sinyal, &OdemeKurSinyali::geldi, this,
        [this](const QVariant& k, const QString& m, quint64 no) {
            ortak::dene(this, [&] { _kur_geldi(k, m, no); });
        },
        Qt::QueuedConnection);
    connect(kur_dugme, &QPushButton::clicked, this, ortak::korumali(this, [this] { _kur_al(); }));
    connect(para, &QComboBox::currentTextChanged, this,
            [this](const QString& p) { ortak::dene(this, [&] { _para_degisti(p); }); });
    connect(cari, &ortak::CariSecici::cari_degisti, this,
            ortak::korumali(this, [this] { _cari_degisti(); }));
    connect(tutar, &ortak::ParaGiris::degisti, this,
            ortak::korumali(this, [this] { _bakiye_yaz(); }));
    connect(fatura, &QComboBox::currentIndexChanged, this,
            ortak::korumali(this, [this] { _acik_yaz(); }));
    connect(kur, &ortak::ParaGiris::degisti, this,
            ortak::korumali(this, [this] { _bakiye_yaz(); }));
    connect(cari_kur, &ortak::KurGiris::degisti, this,
            ortak::korumali(this, [this] { _bakiye_yaz(); }));
    connect(tarih, &QDateEdit::dateChanged, this, ortak::korumali(this, [this] {
                // While a record loads, its stored date is set together with its stored rates;
                // asking for new ones here would replace them.
                if (_yukleniyor) return;
                // A fetched payment rate, or one on its way, is asked again for the new date.
                if (para->currentText() != TRY &&
                    (_kur_bekliyor || kur_kaynak->tur() == ortak::KurKaynagi::Tur::Liste))
                    _kur_al();
                if (!cari_kur_alan->isVisible()) return;
                // With no source at all there is nothing to keep, so the account rate is fetched
                // outright. Otherwise the rate field itself is told of the new date and decides.
                if (cari_kur->kaynak()->tur() == ortak::KurKaynagi::Tur::Yok)
                    cari_kur->al();
                else
                    cari_kur->tarih_degisti();
            }));

    _hesap_isci = new ortak::Isci(this);
    // While this is set the date and currency handlers ask for no rates, and _doviz_guncelle uses
    // para_koy instead of set_para.
    _yukleniyor = true;
    if (kayitli) {
        _doldur(*kayitli);
    } else {
        if (cari_id) cari->setCari(cari_id);
        if (tutar_k && *tutar_k != 0) tutar->setDeger(para::tutar(*tutar_k));
        // Has to be known before _yon_degisti fills the invoice list, otherwise an invoice that is
        // already settled or of the other direction would be left out and could not be selected
        // below.
        if (fatura_id) _fid = fatura_id;
        _yon_degisti();
        if (fatura_id) {
            const int i = veri_sirasi(fatura, QVariant(qlonglong(*fatura_id)));
            if (i >= 0) fatura->setCurrentIndex(i);
        }
    }
    _yukleniyor = false;
    // The dialog takes the room of a cheque in a foreign currency from the start, so no
    // choice moves its fields or its buttons.
    hesap_alan->hide();
    ortak::govdeyi_bitir(l, {kur_alan, cari_kur_alan, karsilik, evrak, fatura_acik});
    // Run again by hand because the fields were just made to take part in the size measurement
    // whatever the kind and currency; these two calls hide those that do not apply.
    _para_degisti(para->currentText());
    _sekil_degisti();
    ortak::sekme_once(cari, {yon});
    if (cari_id)
        tutar->setFocus();
    else
        cari->setFocus();
    // Registered after the fields have been filled, so the values put in by the constructor come
    // before the watch begins.
    degisiklik_izle([this] { _kaydet(false); });
    ortak::sinir_disi_bildir(this, v, sinir_disi);
}

OdemeForm::~OdemeForm() {
    {
        // Waits for a worker that is just emitting. After this the thread is not joined: it keeps
        // its own share of the channel, finds no receiver and ends by itself.
        QMutexLocker kilit(&kanal_->kilit);
        kanal_->alici = nullptr;
    }
    // QDialog's destructor hides the window, and the focused input then reports a
    // finished edit: no handler of this (already dismantled) form may run then.
    for (QObject* c : findChildren<QObject*>()) disconnect(c, nullptr, this, nullptr);
}

// ---- Direction and account ------------------------------------------------------------------

void OdemeForm::_yon_degisti() {
    const bool tahsilat = yon->secili() == u"tahsilat";
    const QString metin = (tahsilat ? QStringLiteral("Tahsilat") : QStringLiteral("Ödeme")) +
                          (oid ? QStringLiteral(" düzenle") : QStringLiteral(" gir"));
    baslik->setText(metin);
    setWindowTitle(metin);
    // The invoices on offer depend on the direction, so the list is rebuilt even though the
    // account is the same.
    _cari_degisti();
}

// Rebuilds all that hangs on the chosen account. The order matters at the end: _doviz_guncelle
// settles whether an account rate applies and for which currency, and _bakiye_yaz then reads that
// rate. Without an account the list holds just "—", an entry without data that stands for no
// invoice.
void OdemeForm::_cari_degisti() {
    const std::optional<qint64> cid = cari->cari_id();
    fatura->clear();
    fatura->addItem(QStringLiteral("—"));
    if (cid) {
        // The invoices this record settles: a collection sales invoices and purchase
        // returns, a payment purchase invoices and sales returns; the loaded record's own
        // invoice whatever it is.
        // The latest 40 of them, picked by the engine: a busy account has thousands.
        const QString oy = yon->secili().value_or(QString());
        // Matches the truth value computed in the query. A sales invoice gives 1 <> 0, so 1, and a
        // sales return gives 1 <> 1, so 0. With no direction chosen, -1 equals neither and leaves
        // only the record's own invoice.
        const int tahsilat = oy == u"tahsilat" ? 1 : oy == u"odeme" ? 0 : -1;
        // `id IS ?` rather than `=` makes an unset own invoice plain false instead of NULL. The
        // limit applies before settled invoices are skipped below, so fewer than 40 may be
        // offered.
        const Kayitlar satirlar = v.q(
            QStringLiteral(
                "SELECT id, no, tarih, para, odenecek, tl_tutar FROM fatura WHERE cari_id=? AND "
                "durum='kesildi' AND (((COALESCE(yon,'')='satis') <> (COALESCE(tip,'')='IADE')"
                ")=? OR id IS ?) ORDER BY tarih DESC, id DESC LIMIT 40"),
            {qlonglong(*cid), tahsilat, _fid ? QVariant(qlonglong(*_fid)) : QVariant()});
        for (const Kayit& r : satirlar) {
            const qint64 id = r.tam(QStringLiteral("id"));
            // An invoice with nothing left open is skipped unless it is the record's own: without
            // that exception, editing a payment that closed its invoice would lose the link on
            // saving.
            if (O::fatura_acigi(v, id) <= 0 && !(_fid && *_fid == id)) continue;
            QString no = deger::ayrik(r.metin(QStringLiteral("no")));
            if (no.isEmpty()) no = QStringLiteral("numarasız");
            fatura->addItem(
                no + QStringLiteral("  ·  ") + ortak::tarih_tr(r[QStringLiteral("tarih")]) +
                    QStringLiteral("  ·  ") +
                    ortak::para_tr(r[QStringLiteral("odenecek")], r.metin(QStringLiteral("para"))),
                QVariant(qlonglong(id)));
        }
    }
    _doviz_guncelle();
    _bakiye_yaz();
}

void OdemeForm::_doviz_guncelle() {
    const std::optional<qint64> cid = cari->cari_id();
    // Empty when no account is chosen or when account and payment currency need no second rate;
    // both the rate field and the counter amount then disappear.
    const QString cp =
        cid ? O::cari_kur_gerekli(v, qlonglong(*cid), para->currentText()) : QString();
    cari_kur_alan->setVisible(!cp.isEmpty());
    karsilik->setVisible(!cp.isEmpty());
    if (cp.isEmpty()) return;
    // Only direct children are searched, so the caption above the field is found and not a label
    // inside the rate input.
    if (auto* lb = cari_kur_alan->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        lb->setText(QStringLiteral("Cari kuru (1 ") + cp + QStringLiteral(" = TL) *"));
    if (_yukleniyor)
        cari_kur->para_koy(cp);
    else
        cari_kur->set_para(cp);
}

// Writes the balance now and the balance after saving, as a preview that stores nothing. It runs
// on each change of account, amount, currency and rate, and so must cope with half-typed values.
void OdemeForm::_bakiye_yaz() {
    const std::optional<qint64> cid = cari->cari_id();
    if (!cid) {
        bakiye->clear();
        karsilik->clear();
        return;
    }
    auto [pb, b] = C::bakiye_pb(v, *cid);
    // When editing, the stored effect is taken out first or it would count twice. With a balance
    // of 40000 and a stored `alacak` of 10000, b becomes 50000; a collection changed to 12000 then
    // previews 38000. A record that is not "gecerli" is left out of this correction.
    if (oid) {
        const Kayit o = O::getir(v, *oid);
        if (o.metin(QStringLiteral("durum")) == u"gecerli") {
            // The stored row counts only against the account it was booked on.
            const auto h =
                v.q1(QStringLiteral("SELECT borc, alacak, para, doviz_tutar, cari_id FROM hareket "
                                    "WHERE odeme_id=? ORDER BY id LIMIT 1"),
                     {qlonglong(*oid)});
            if (h && h->tam(QStringLiteral("cari_id")) == *cid) {
                const C::BorcAlacak eski = C::pb_tutar(*h, pb);
                b += eski.alacak - eski.borc;
            }
        }
    }
    const QString op = para->currentText();
    const bool tahsilat = yon->secili() == u"tahsilat";
    qint64 t = 0;
    try {
        const Ondalik r = op == TRY ? Ondalik(1) : kur->deger();
        // Value in lira kuruş, rounded once after multiplying: 100 at a rate of 34.5678 gives
        // 3456.78, so 345678.
        const qint64 tl = para::kurus(tutar->deger() * r);
        // Three cases: a lira account takes the lira value, an account in the payment's own
        // currency takes the amount as typed with no rate involved, and any other goes through
        // lira and the account rate. For the last, 3400.00 TL at an account rate of 34 is 100.00
        // in the account's currency, so t is 10000.
        if (pb == TRY) {
            t = tl;
        } else if (op == pb) {
            t = para::kurus(tutar->deger());
        } else {
            const Ondalik ck = cari_kur->deger();
            t = ck > Ondalik(0) ? O::doviz_karsilik(tl, ck.metin()) : 0;
            if (ck > Ondalik(0) && t != 0)
                karsilik->setText(
                    QStringLiteral("= ") + ortak::para_tr(t, pb) + u' ' +
                    (tahsilat ? QStringLiteral("düşülecek") : QStringLiteral("eklenecek")));
            else
                karsilik->setText(QStringLiteral("Kur girilmeli"));
        }
    } catch (const hata::Hata&) {
        // An amount beyond what kuruş can hold previews as no amount; saving refuses it.
        t = 0;
    }
    // So does one beyond the bound of an amount, whatever the balance.
    if (!para::sinirda(t)) t = 0;
    // A collection lowers what the account owes and a payment raises it. Collecting 10000 against
    // a balance of 8000 gives -2000, shown as 2000 that we owe.
    const qint64 sonra = tahsilat ? b - t : b + t;
    QString metin = QStringLiteral("Bakiye: ") + bakiye_metni(b, pb);
    if (t != 0) metin += QStringLiteral("   →   kayıttan sonra: ") + bakiye_metni(sonra, pb);
    bakiye->setText(metin);
}

void OdemeForm::_acik_yaz() {
    const QVariant fid = fatura->currentData();
    // The "—" entry carries no data, and a list being cleared has no current entry; both hide the
    // line.
    if (!fid.isValid()) {
        fatura_acik->hide();
        return;
    }
    const qint64 f = fid.toLongLong();
    // The record's own id goes along, 0 for a new one, just as in the check of _kaydet, so the
    // figure shown and the one tested on saving come from the same basis.
    fatura_acik->setText(QStringLiteral("Faturanın açık kalanı: ") +
                         ortak::para_tr(O::fatura_acigi(v, f, oid.value_or(0)),
                                        O::fatura_parasi(v, f)));
    fatura_acik->show();
}

// ---- Currency and rate --------------------------------------------------------------------

void OdemeForm::_para_degisti(const QString& p) {
    // The constructor also calls this with an unchanged currency; the rate request is then left
    // alone and just the visibility and texts are refreshed.
    if (p != _onceki_para) {
        // A payment rate fetched, or on its way, for the old currency is asked again.
        const bool yeniden = p != TRY && !_yukleniyor &&
                             (_kur_bekliyor || kur_kaynak->tur() == ortak::KurKaynagi::Tur::Liste);
        _kur_birak();
        _onceki_para = p;
        if (yeniden) _kur_al();
    }
    kur_alan->setVisible(p != TRY);
    // The hidden rate field is put back to 1 so that no foreign rate lingers in it, and its source
    // is cleared as well.
    if (p == TRY) {
        kur->setDeger(1);
        kur_kaynak->yok();
    } else {
        // A rate of one foreign currency means nothing for another: emptied and marked.
        kur_kaynak->para_degisti(p);
    }
    _doviz_guncelle();
    _bakiye_yaz();
}

// Gives up waiting without stopping the thread. Raising the number makes the late answer fail the
// comparison in _kur_geldi, and the button is usable again at once.
void OdemeForm::_kur_birak() {
    if (!_kur_bekliyor) return;
    ++_kur_no;
    _kur_bekliyor = false;
    kur_dugme->setEnabled(true);
    kur_dugme->setText(QStringLiteral("TCMB"));
}

// Asks for the rate on a thread of its own. Currency, date and a fresh number are noted so that
// _kur_geldi can judge the answer against what the form shows by then. Calling it during an
// earlier request is allowed: the number moves on and the earlier answer is ignored.
void OdemeForm::_kur_al() {
    const QString pb = para->currentText();
    const QString gun = tarih->iso();
    const quint64 no = ++_kur_no;
    _kur_bekliyor = true;
    _kur_para = pb;
    _kur_tarih = gun;
    kur_dugme->setEnabled(false);
    kur_dugme->setText(QStringLiteral("…"));
    // Copied here on the interface thread, so the worker does not read the shared hooks. The
    // thread captures copies and the channel but not the form, which may be gone before the answer
    // arrives.
    auto bul = ortak::kancalar().kur;
    ++_surenler;
    std::thread([kanal = kanal_, bul = std::move(bul), pb, gun, no]() mutable {
        // Asked without the lock, because the form's destructor takes the same lock and would
        // otherwise hang for as long as the request lasts.
        const ortak::KurCevabi c = ortak::kur_sor(bul, pb, gun, QStringLiteral("alis"));
        {
            // The lock covers both the test of the receiver and the emission, so the form cannot
            // destroy the signal object between the two.
            QMutexLocker kilit(&kanal->kilit);
            if (OdemeKurSinyali* s = kanal->alici)
                Q_EMIT s->geldi(c.kur ? QVariant::fromValue(*c.kur) : QVariant(), c.metin, no);
        }
        // The channel and the hook are let go before the count drops; the other order would report
        // zero while this thread still held them.
        kanal.reset();
        bul = nullptr;
        --_surenler;
    }).detach();
}

void OdemeForm::_kur_geldi(const QVariant& k, const QString& m, quint64 no) {
    // Asked before the currency changed or the user typed a rate: no longer applies.
    if (no != _kur_no) return;
    _kur_bekliyor = false;
    kur_dugme->setEnabled(true);
    kur_dugme->setText(QStringLiteral("TCMB"));
    if (_kur_para != para->currentText()) return;
    // The date changed: the rate of the date shown is asked for instead.
    if (_kur_tarih != tarih->iso()) {
        _kur_al();
        return;
    }
    // No rate came back. The source is updated before the message box opens, so the form is
    // already in a consistent state while the box waits.
    if (!k.isValid() || k.isNull()) {
        kur_kaynak->para_degisti(para->currentText());
        ortak::hata(this, m);
        return;
    }
    // Rounded to the four decimals the field holds, so 34.56784 becomes 34.5678. The source is
    // recorded after the value, with the currency and date that were asked for; _kaydet later
    // checks the rate against these two.
    kur->setDeger(para::yuvarla(k.value<Ondalik>(), 4));
    kur_kaynak->liste(_kur_para, _kur_tarih, m);
    _bakiye_yaz();
}

// ---- Payment kind ---------------------------------------------------------------------------

void OdemeForm::_sekil_degisti() {
    // Rebuilds the account list for the chosen kind and shows either the account or the document
    // fields. The list is read anew each time, so it also picks up accounts added since.
    const QString s = sekil->secili().value_or(QString());
    const bool cek = evrak_mi(s);
    evrak->setVisible(cek);
    hesap_alan->setVisible(!cek);
    const QStringList turler = hesap_turleri(s);
    // Taken before the list is cleared, so the choice can be restored by id below. If the account
    // is not offered for the new kind, the first entry stays selected.
    const QVariant onceki = hesap->count() ? hesap->currentData() : QVariant();
    hesap->clear();
    _hesaplari_oku();
    for (const Kayit& h : _hesaplar)
        if (h.tam(QStringLiteral("aktif")) != 0 && turler.contains(h.metin(QStringLiteral("tur"))))
            hesap->addItem(hesap_metni(h, _bakiyeli), h[QStringLiteral("id")]);
    // The loaded record's own account stays on offer for its kind, whatever became of it.
    if (!cek && _hesap_id && s == _sekil && veri_sirasi(hesap, qlonglong(*_hesap_id)) < 0) {
        for (const Kayit& h : _hesaplar)
            if (h.tam(QStringLiteral("id")) == *_hesap_id)
                hesap->addItem(hesap_metni(h, _bakiyeli), h[QStringLiteral("id")]);
    }
    // This entry has no data, so _kayit hands on a null account, and _hesap_metinleri passes over
    // it.
    if (hesap->count() == 0 && !turler.isEmpty())
        hesap->addItem(QStringLiteral("(yeni ") +
                       veri::tr_kucuk(O::etiket(O::HESAP_TURLERI, turler.first())) +
                       QStringLiteral(" hesabı açılacak)"));
    const int i = veri_sirasi(hesap, onceki);
    if (i >= 0) hesap->setCurrentIndex(i);
}

// Fills `_hesaplar` in one of two ways: complete with balances at once, or names first and
// balances later from a worker. In the second case `_bakiyeli` stays false and the entries read
// "hesaplanıyor…" until the answer comes.
void OdemeForm::_hesaplari_oku() {
    // Inside a transaction another connection would not see what it wrote yet.
    if (v.derinlik() != 0 || !ortak::Isci::agir(v)) {
        _hesaplar = O::hesaplar(v, true);
        _bakiyeli = true;
        return;
    }
    // The accounts at once, as odeme::hesaplar orders them; a busy account's balance sums
    // thousands of rows. A balance of an earlier answer may be old by now: asked anew.
    _hesaplar = v.q(QStringLiteral(
        "SELECT * FROM hesap ORDER BY CASE tur WHEN 'kasa' THEN 0 WHEN 'banka' THEN 1 ELSE 2 "
        "END, ad COLLATE TURKCE, id"));
    _bakiyeli = false;
    // The worker reads through the connection handed to it, `iv`, not through the form's `v`. The
    // two callbacks then either take over the full list or report the error, in which case the
    // entries remain usable without balances.
    _hesap_isci->baslat(
        v, [](veri::Veri& iv) { return O::hesaplar(iv, true); },
        [this](const Kayitlar& hs) {
            ortak::dene(this, [&] {
                _hesaplar = hs;
                _bakiyeli = true;
                // The balances in the entries' texts are the program's, no change of the user.
                programdan([this] { _hesap_metinleri(); });
            });
        },
        [this](const QString& m) {
            ortak::hata(this, QStringLiteral("Hesap bakiyeleri okunamadı: ") + m);
        });
}

void OdemeForm::_hesap_metinleri() {
    // The entries stay as they are (the choice with them); only their texts take the balances.
    for (int i = 0; i < hesap->count(); ++i) {
        // Matched by id and not by position: the kind may have changed while the balances were
        // computed, and the list may then hold other accounts than when the request began.
        const QVariant id = hesap->itemData(i);
        if (!id.isValid() || id.isNull()) continue;
        for (const Kayit& h : _hesaplar)
            if (h.tam(QStringLiteral("id")) == id.toLongLong())
                hesap->setItemText(i, hesap_metni(h, true));
    }
}

// ---- Loading and saving ---------------------------------------------------------------------

void OdemeForm::_doldur(const Kayit& o) {
    // The order carries the loading. `_fid`, `_hesap_id` and `_sekil` are set before the inputs
    // whose handlers read them: setting the account fills the invoice list, and setting the kind
    // fills the account list. Selections in those lists come after they are filled.
    yon->sec(o.metin(QStringLiteral("yon")));
    if (!o.bos(QStringLiteral("fatura_id"))) _fid = o.tam(QStringLiteral("fatura_id"));
    if (!o.bos(QStringLiteral("hesap_id"))) _hesap_id = o.tam(QStringLiteral("hesap_id"));
    _sekil = o.metin(QStringLiteral("sekil"));
    cari->setCari(o.tam(QStringLiteral("cari_id")));
    tarih->setIso(o.metin(QStringLiteral("tarih")));
    tutar->setDeger(para::tutar(o[QStringLiteral("tutar")]));
    QString pb = o.metin(QStringLiteral("para"));
    if (pb.isEmpty()) pb = TRY;
    // A currency the list does not offer is kept rather than turned into another.
    if (para->findText(pb) < 0) para->addItem(pb);
    // Comes before the rate is set, because the change of currency runs _para_degisti, which
    // resets or empties the rate field.
    para->setCurrentText(pb);
    // The stored rate stands; 1 in a foreign currency is the lira default, no rate, shown as
    // an empty field.
    const Ondalik k = para::dec(o[QStringLiteral("kur")]);
    if (pb != TRY && k > Ondalik(0) && k != Ondalik(1)) {
        kur->setDeger(k);
        kur_kaynak->kayitli();
    } else {
        if (pb == TRY)
            kur->setDeger(1);
        else
            kur->clear();
        kur_kaynak->yok();
    }
    if (!o.metin(QStringLiteral("cari_kur")).isEmpty())
        cari_kur->setDeger(para::dec(o[QStringLiteral("cari_kur")]));
    sekil->sec(_sekil);
    _sekil_degisti();
    const int h = veri_sirasi(hesap, o[QStringLiteral("hesap_id")]);
    // A null account id would match the "(yeni … hesabı açılacak)" entry, which has no data; the
    // test for an empty field keeps that from counting as the stored account.
    if (h >= 0 && !o.bos(QStringLiteral("hesap_id"))) hesap->setCurrentIndex(h);
    evrak_no->setText(o.metin(QStringLiteral("evrak_no")));
    evrak_banka->setText(o.metin(QStringLiteral("evrak_banka")));
    if (!o.metin(QStringLiteral("evrak_vade")).isEmpty())
        evrak_vade->setIso(o.metin(QStringLiteral("evrak_vade")));
    evrak_borclu->setText(o.metin(QStringLiteral("evrak_borclu")));
    aciklama->setText(o.metin(QStringLiteral("aciklama")));
    // Rebuilds the title and the invoice list now that direction, account and currency are in
    // place; the invoice is selected only after this, since a rebuild drops the selection.
    _yon_degisti();
    if (_fid) {
        const int i = veri_sirasi(fatura, qlonglong(*_fid));
        if (i >= 0) fatura->setCurrentIndex(i);
    }
}

Kayit OdemeForm::_kayit() const {
    const QString s = sekil->secili().value_or(QString());
    const bool cek = evrak_mi(s);
    const std::optional<qint64> cid = cari->cari_id();
    const QString acik = aciklama->text().trimmed();
    const QVariant fid = fatura->currentData();
    // Gathers the form into a record without checking it. Empty choices become null rather than 0
    // or empty text. The account rate is included only if its field applies, judged by
    // isVisibleTo, which holds even when the dialog itself is not on screen.
    Kayit d{
        {QStringLiteral("yon"), yon->secili().value_or(QString())},
        {QStringLiteral("cari_id"), cid ? QVariant(qlonglong(*cid)) : QVariant()},
        {QStringLiteral("tarih"), tarih->iso()},
        {QStringLiteral("tutar"), QVariant::fromValue(tutar->deger())},
        {QStringLiteral("para"), para->currentText()},
        {QStringLiteral("kur"),
         QVariant::fromValue(para->currentText() == TRY ? Ondalik(1) : kur->deger())},
        {QStringLiteral("sekil"), s},
        {QStringLiteral("hesap_id"),
         cek || hesap->count() == 0 ? QVariant() : hesap->currentData()},
        {QStringLiteral("fatura_id"), fid.isValid() ? fid : QVariant()},
        {QStringLiteral("aciklama"), acik.isEmpty() ? QVariant() : QVariant(acik)},
        {QStringLiteral("cari_kur"),
         cari_kur_alan->isVisibleTo(this) ? QVariant::fromValue(cari_kur->deger()) : QVariant()}};
    // For other kinds these keys are absent from the record altogether, even if the hidden fields
    // still contain text from an earlier choice.
    if (cek) {
        d[QStringLiteral("evrak_no")] = evrak_no->text().trimmed();
        d[QStringLiteral("evrak_banka")] = evrak_banka->text().trimmed();
        d[QStringLiteral("evrak_vade")] = evrak_vade->iso();
        d[QStringLiteral("evrak_borclu")] = evrak_borclu->text().trimmed();
    }
    return d;
}

// Runs in three stages: checks of the input, questions to the user, then the write. Each early
// return comes before a successful write and leaves the dialog open with its contents, so the user
// can correct and try again.
void OdemeForm::_kaydet(bool makbuz) {
    if (!cari->cari_id()) {
        ortak::hata(this, QStringLiteral("Cari seçin."));
        cari->setFocus();
        return;
    }
    if (!ortak::girdiler_gecerli(this, {tarih, tutar, kur, cari_kur, evrak_vade})) return;
    // A foreign-currency record carries only a rate someone gave for its date.
    const QString op = para->currentText();
    if (op != TRY && !kur_kaynak->gecerli(op, tarih->iso())) {
        ortak::hata(this, ortak::kur_yok_mesaji(QStringLiteral("Kur"), op, tarih->iso()));
        kur->setFocus();
        return;
    }
    // Only asked for when the field applies. It is separate from the payment rate: the one turns
    // the payment into lira, the other turns lira into the account's currency.
    if (cari_kur_alan->isVisibleTo(this) && !cari_kur->gecerli()) {
        ortak::hata(this, ortak::kur_yok_mesaji(QStringLiteral("Cari kuru (1 ") + cari_kur->para() +
                                                    QStringLiteral(" = TL)"),
                                                cari_kur->para(), tarih->iso()));
        cari_kur->giris->setFocus();
        return;
    }
    Kayit d = _kayit();
    // Nothing is counted as paid twice: what is beyond the invoice's open part stays on the
    // account, unlinked, when the user says so.
    bool ayir = false;
    // With 10000 open and a record worth 12500 in the invoice's currency, the user is asked about
    // the 2500 beyond. An exact match or a smaller amount passes without a question, as does a
    // record for which no share is returned.
    if (const auto pay = O::fatura_payi(v, d, oid.value_or(0)); pay && pay->kayit > pay->acik) {
        const bool evrak_kaydi = evrak_mi(d.metin(QStringLiteral("sekil")));
        const QString acik = ortak::para_tr(pay->acik, pay->para);
        const QString fazla = ortak::para_tr(pay->kayit - pay->acik, pay->para);
        const QString soru =
            evrak_kaydi ? QStringLiteral(
                              "İlgili faturanın açık kalanı %1; bu çek / senet onu %2 aşıyor ve "
                              "bölünemez. Faturaya bağlanmadan cari hesaba kaydedilsin mi?")
                              .arg(acik, fazla)
                        : QStringLiteral(
                              "İlgili faturanın açık kalanı %1; tutar onu %2 aşıyor. Fatura "
                              "yalnız açık kalanı kadar kapansın, fazlası faturaya bağlanmadan "
                              "cari hesapta ayrı kayıt olarak kalsın mı?")
                              .arg(acik, fazla);
        if (!ortak::sor(this, soru, {.evet = QStringLiteral("Evet, ayrı kalsın")})) {
            tutar->setFocus();
            return;
        }
        // A cheque or note is kept whole and loses its invoice link; other kinds keep the link and
        // have the excess saved as a record of its own.
        if (evrak_kaydi)
            d[QStringLiteral("fatura_id")] = QVariant();
        else
            ayir = true;
    }
    // Asked after the invoice link is settled, so the warning looks at the record in the form it
    // will be saved in.
    const QString soru = O::nakit_uyarisi(v, d);
    if (!soru.isEmpty() && !ortak::sor(this, soru, {.evet = QStringLiteral("Nakit kaydet")}))
        return;
    try {
        // Filled by the callback below, which yil_disi_kaydet runs. When that returns false the
        // dialog simply stays open; when it returns true the id is taken over for the receipt.
        std::optional<qint64> yeni;
        if (!ortak::yil_disi_kaydet(
                this, v, d.metin(QStringLiteral("tarih")),
                yon->secili() == u"odeme" ? QStringLiteral("Ödeme") : QStringLiteral("Tahsilat"),
                tarih, [&] {
                    yeni = ayir ? O::kaydet_artan_ayri(v, d, oid.value_or(0)).first
                                : O::kaydet(v, d, oid.value_or(0));
                }))
            return;
        oid = yeni;
    } catch (const std::exception& e) {
        ortak::hata(this, ortak::hata_metni(e));
        return;
    }
    // Printed after the record is stored, so a file that cannot be written does not undo the
    // payment. With a split, the receipt is for the first of the saved records.
    if (makbuz) tahsilat::makbuz_yaz(this, v, *oid);
    accept();
}

namespace tahsilat {

// Reads the record again by id instead of taking the form's values, so the receipt shows what was
// stored and the function can be called without the dialog.
void makbuz_yaz(QWidget* ust, veri::Veri& v, qint64 oid) {
    const Kayit o = O::getir(v, oid);
    const QString unvan =
        v.deger(QStringLiteral("SELECT unvan FROM cari WHERE id=?"), {o[QStringLiteral("cari_id")]})
            .toString();
    // The name is built from the record's number and the account's title, so printing the same
    // record again, with neither changed, leads to the same path.
    const QString yol = ortak::cikti_klasoru(v, QStringLiteral("Makbuzlar")) + QDir::separator() +
                        ortak::uzantili_dosya_adi(o.metin(QStringLiteral("no")) + u' ' + unvan,
                                                  QStringLiteral(".pdf"));
    // Only the failure to write the file is turned into a message here, recognised by the start of
    // its text; changing that wording in the PDF code would send it to the caller like other
    // errors.
    try {
        belgeler::makbuz_pdf(v, oid, yol);
    } catch (const hata::Hata& e) {
        // The file could not be written: usually a viewer holds the earlier one open.
        if (!e.mesaj().startsWith(QStringLiteral("PDF dosyası yazılamadı"))) throw;
        ortak::hata(ust, QStringLiteral("PDF yazılamadı; dosya açık olabilir."));
        return;
    }
    // Reached only after the PDF was written, so an earlier file left at the path is not opened in
    // its place.
    ortak::ac(yol);
}

}  // namespace tahsilat
