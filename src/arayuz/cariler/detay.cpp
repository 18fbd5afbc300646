// The account detail view: header, balance, actions, the period, the ledger and the
// open items, invoices, payments and card tabs.
#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "arayuz/ana/ana.h"
#include "arayuz/cariler/cariler.h"
#include "arayuz/cariler/ic.h"
#include "arayuz/ortak/kur_seridi.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/cari.h"
#include "cekirdek/deger.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

namespace C = cari;
namespace F = fatura;
namespace O = odeme;
namespace T = tema;

using namespace cariler;

namespace {

// The label of `k` in a label map, or the key itself.
QString _etiket(const Kayit& harita, const QString& k) {
    return harita.contains(k) ? harita.metin(k) : k;
}

// Decides which card values are shown as a dash. The text "0" counts as empty, while "0,00" or a
// single space does not.
bool _bos(const QVariant& d) {
    return !d.isValid() || d.isNull() || d.toString().isEmpty() || d.toString() == u"0";
}

// Plain text keeps Qt from reading a name such as "<b>A</b>" as markup. The same label is
// returned, so the call can wrap its creation.
QLabel* _duz(QLabel* l) {
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Sets a style sheet only when it differs: every setting restyles and relays the widget.
void _stil(QWidget* w, const QString& s) {
    if (w->styleSheet() != s) w->setStyleSheet(s);
}

// Runs `is` on the account's file, on `isci` when `iscide`, and hands its result to `bitti`
// while the view still shows the same account of the same file.
template <class Is, class Bitti>
void _oku(CariDetay* d, bool iscide, ortak::Isci* isci, Is is, Bitti bitti) {
    // `is` gets the file as its parameter, and on a worker that need not be the object the view
    // holds. It should therefore use that parameter and capture its other inputs by value, as the
    // callers do with *cid.
    veri::Veri& v = d->ana->v();
    if (!iscide) {
        // An earlier run of this worker may still be pending when a direct read takes over, so it
        // is let go first. An exception from the direct read goes up to the caller, unlike on the
        // worker path, where a failed read ends in the message below.
        isci->birak();
        bitti(is(v));
        return;
    }
    isci->baslat(
        v, std::move(is),
        [d, vp = &v, cid = d->cid, bitti = std::move(bitti)](const auto& r) {
            // The file address and the account number were noted at the start. If account 5 was
            // being read and the user has since opened 8, d->cid no longer equals 5 and the result
            // is dropped instead of filling 8's tables.
            if (&d->ana->v() != vp || d->cid != cid) return;
            ortak::dene(d, [&] { bitti(r); });
        },
        [d](const QString& m) {
            ortak::hata(d, QStringLiteral("Cari bilgileri okunamadı: ") + m);
        });
}

}  // namespace

// Builds the widgets and their connections without any account data. That arrives with goster(),
// so until then cid is empty, and the actions that need an account test it before reading *cid.
CariDetay::CariDetay(CarilerSayfasi* sayfa_)
    : QWidget(sayfa_->yigin), sayfa(sayfa_), ana(sayfa_->ana_pencere()) {
    using ortak::Kolon;
    setObjectName(QStringLiteral("sayfa"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 14, 24, 16);
    lay->setSpacing(10);

    // Header.
    auto* bas_satir = new QHBoxLayout;
    geri = new QToolButton;
    geri->setIcon(T::ikon(QStringLiteral("geri"), T::YAZI, 20));
    geri->setToolTip(QStringLiteral("Cari listesine dön (Esc)"));
    // Qt fires a button's shortcut only while the button is visible and enabled, so Esc leads back
    // to the list just while this view is on screen.
    geri->setShortcut(QKeySequence(Qt::Key_Escape));
    geri->setCursor(Qt::PointingHandCursor);
    connect(geri, &QToolButton::clicked, this,
            ortak::korumali(this, [this] { sayfa->listeye_don(); }));
    bas_satir->addWidget(geri);
    auto* baslik = new QVBoxLayout;
    baslik->setSpacing(0);
    auto* ad_satir = new QHBoxLayout;
    unvan = _duz(new QLabel);
    unvan->setObjectName(QStringLiteral("baslik"));
    ad_satir->addWidget(unvan);
    tur = _duz(new QLabel);
    ad_satir->addWidget(tur);
    ad_satir->addStretch();
    baslik->addLayout(ad_satir);
    bilgi = _duz(new QLabel);
    bilgi->setObjectName(QStringLiteral("alt_baslik"));
    bilgi->setTextInteractionFlags(Qt::TextSelectableByMouse);
    baslik->addWidget(bilgi);
    bas_satir->addLayout(baslik, 1);
    auto* bakiye_kutu = new QVBoxLayout;
    bakiye_kutu->setSpacing(0);
    auto* bk = new QLabel(QStringLiteral("BAKİYE"));
    bk->setObjectName(QStringLiteral("kart_baslik"));
    bk->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bakiye_kutu->addWidget(bk);
    bakiye = _duz(new QLabel);
    bakiye->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bakiye->setStyleSheet(QStringLiteral("font-size:19pt;font-weight:700;"));
    bakiye_kutu->addWidget(bakiye);
    bakiye_alt = _duz(new QLabel);
    bakiye_alt->setObjectName(QStringLiteral("etiket"));
    bakiye_alt->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    bakiye_kutu->addWidget(bakiye_alt);
    bas_satir->addLayout(bakiye_kutu);
    lay->addLayout(bas_satir);

    // Actions and the period.
    auto* is_satir = new QHBoxLayout;
    satis_b = ortak::dugme(QStringLiteral("Satış faturası"), QStringLiteral("fatura"),
                           QStringLiteral("birincil"));
    connect(satis_b, &QPushButton::clicked, this, ortak::korumali(this, [this] {
                if (cid) ana->yeni_fatura(QStringLiteral("satis"), *cid);
            }));
    tahsilat_b = ortak::dugme(QStringLiteral("Tahsilat al"), QStringLiteral("tahsilat"));
    connect(tahsilat_b, &QPushButton::clicked, this, ortak::korumali(this, [this] {
                if (cid) ana->yeni_odeme(QStringLiteral("tahsilat"), *cid);
            }));
    odeme_b = ortak::dugme(QStringLiteral("Ödeme yap"), QStringLiteral("tahsilat"));
    connect(odeme_b, &QPushButton::clicked, this, ortak::korumali(this, [this] {
                if (cid) ana->yeni_odeme(QStringLiteral("odeme"), *cid);
            }));
    diger_b = ortak::menu_dugmesi(QStringLiteral("Diğer"),
                                  {
                                      {QStringLiteral("Alış faturası"),
                                       [this] {
                                           if (cid) ana->yeni_fatura(QStringLiteral("alis"), *cid);
                                       },
                                       QStringLiteral("fatura")},
                                      {QStringLiteral("Borç / alacak dekontu"),
                                       [this] { _dekont(); }, QStringLiteral("duzenle")},
                                      ortak::AYRAC,
                                      {QStringLiteral("Ekstre PDF (detaylı)"),
                                       [this] { _ekstre(true); }, QStringLiteral("pdf")},
                                      {QStringLiteral("Ekstre PDF (özet)"),
                                       [this] { _ekstre(false); }, QStringLiteral("pdf")},
                                      {QStringLiteral("Mutabakat mektubu PDF"),
                                       [this] {
                                           if (cid) mutabakat_pdf(this, ana->v(), *cid);
                                       },
                                       QStringLiteral("pdf")},
                                      {QStringLiteral("Hareketleri Excel'e aktar"),
                                       [this] {
                                           // The export goes through defter and not through the
                                           // table, and takes the account title from the header
                                           // label for its name.
                                           defter->excel_aktar(
                                               this, QStringLiteral("Ekstre ") + unvan->text());
                                       },
                                       QStringLiteral("excel")},
                                      ortak::AYRAC,
                                      {QStringLiteral("Kartı düzenle"),
                                       [this] {
                                           if (cid) sayfa->duzenle(*cid);
                                       },
                                       QStringLiteral("duzenle")},
                                      {QStringLiteral("Sil / pasife al"),
                                       [this] {
                                           if (cid) sayfa->sil(*cid);
                                       },
                                       QStringLiteral("sil")},
                                  });
    for (auto* b : {satis_b, tahsilat_b, odeme_b, diger_b}) is_satir->addWidget(b);
    is_satir->addStretch();
    kalem = new QCheckBox(QStringLiteral("Fatura kalemleri"));
    kalem->setToolTip(QStringLiteral("Her faturanın altında satılan mal / hizmetleri göster"));
    // The saved choice, true when nothing is stored, is restored before the signal is connected.
    // In the other order, opening the view could already call _kalem_degisti().
    kalem->setChecked(
        ana::json_dogru(ana->kullanici_ayar.deger(QStringLiteral("ekstre_kalem"), true)));
    connect(kalem, &QCheckBox::toggled, this,
            _korumali(this, [this](bool acik) { sayfa->_kalem_degisti(acik); }));
    is_satir->addWidget(kalem);
    is_satir->addSpacing(12);
    donem = new QCheckBox(QStringLiteral("Dönem:"));
    connect(donem, &QCheckBox::toggled, this, ortak::korumali(this, [this] { yenile(); }));
    is_satir->addWidget(donem);
    // The period starts on 1 January of the current year. Both dates are set before their signals
    // are connected, so these starting values cause no reload.
    bas = new ortak::TarihGiris(QDate(QDate::currentDate().year(), 1, 1).toString(Qt::ISODate));
    bit = new ortak::TarihGiris;
    for (auto* t : {bas, bit})
        connect(t, &QDateEdit::dateChanged, this, ortak::korumali(this, [this] {
                    // With the box unticked the dates are not part of any query, so changing them
                    // needs no reload. Ticking the box reloads with whatever dates stand there.
                    if (donem->isChecked()) yenile();
                }));
    is_satir->addWidget(bas);
    is_satir->addWidget(new QLabel(QStringLiteral("–")));
    is_satir->addWidget(bit);
    lay->addLayout(is_satir);

    // Tabs.
    ozet_isci = new ortak::Isci(this);
    liste_isci = new ortak::Isci(this);
    acik_isci = new ortak::Isci(this);
    // In its place before its tabs are added, so that they are styled once.
    sek = new QTabWidget;
    lay->addWidget(sek, 1);
    hareket = new ortak::Tablo(_hareket_kolonlari(), nullptr,
                               [this](const Kayit& r) { return _hareket_menu(r); });
    // Sorting by a click on a header is off here, so the ledger rows stay in the order in which
    // defter supplies them.
    hareket->setSortingEnabled(false);
    // defter is given a function and not a reference, so it asks the main window for the file each
    // time and follows along when another one is opened.
    defter = new DefterSayfasi(hareket, [this]() -> veri::Veri& { return ana->v(); });
    connect(hareket, &ortak::Tablo::cift_tik, this,
            _korumali(this, [this](const std::optional<Kayit>& r) {
                if (r) _hareket_ac(*r);
            }));

    const QString tarih = QStringLiteral("Tarih"), aciklama = QStringLiteral("Açıklama"),
                  tutar = QStringLiteral("Tutar");
    acik = new ortak::Tablo({
        _tarih_kolonu(tarih, QStringLiteral("tarih")),
        _metin_kolonu(QStringLiteral("Belge no"), QStringLiteral("belge_no"), 170),
        _metin_kolonu(aciklama, QStringLiteral("aciklama")),
        _tarih_kolonu(QStringLiteral("Vade"), QStringLiteral("vade")),
        _para_kolonu(tutar, QStringLiteral("tutar"), 120),
        _para_kolonu(QStringLiteral("Kalan"), QStringLiteral("kalan"), 120),
        Kolon{.baslik = QStringLiteral("Durum"),
              .alan = Kolon::Fn([](const Kayit& r) {
                  // gecikme counts the days past the due date and is negative before it: 12 gives
                  // "12 gün gecikti", 0 gives "bugün" and -5 gives "5 gün var".
                  const qint64 g = r.tam(QStringLiteral("gecikme"));
                  if (g > 0) return QVariant(QString::number(g) + QStringLiteral(" gün gecikti"));
                  if (g == 0) return QVariant(QStringLiteral("bugün"));
                  return QVariant(QString::number(-g) + QStringLiteral(" gün var"));
              }),
              .genislik = 150,
              .renk =
                  [](const Kayit& r) {
                      // An item due today has gecikme 0 and is not red yet; the colour starts with
                      // the first day late.
                      return r.tam(QStringLiteral("gecikme")) > 0
                                 ? QVariant(QString::fromLatin1(T::KIRMIZI))
                                 : QVariant();
                  }},
    });
    connect(acik, &ortak::Tablo::cift_tik, this,
            _korumali(this, [this](const std::optional<Kayit>& r) {
                // An open item need not come from an invoice. Its fatura_id is then 0, and a
                // double click does nothing.
                if (r && r->tam(QStringLiteral("fatura_id")))
                    ana->fatura_ac(r->tam(QStringLiteral("fatura_id")));
            }));

    faturalar = new ortak::Tablo({
        _tarih_kolonu(tarih, QStringLiteral("tarih")),
        _metin_kolonu(QStringLiteral("No"), QStringLiteral("no"), 160),
        _iki_etiket_kolonu(QStringLiteral("Yön"), QStringLiteral("yon"), QStringLiteral("satis"),
                           QStringLiteral("Satış"), QStringLiteral("Alış"), 70),
        _etiket_kolonu(QStringLiteral("Tip"), QStringLiteral("tip"),
                       [](const QString& k) { return _etiket(F::TIPLER, k); }, 90),
        _etiket_kolonu(QStringLiteral("Durum"), QStringLiteral("durum"),
                       [](const QString& k) { return _etiket(F::DURUMLAR, k); }, 80),
        _metin_kolonu(aciklama, QStringLiteral("aciklama")),
        _para_kolonu(tutar, QStringLiteral("odenecek"), 130),
    });
    connect(faturalar, &ortak::Tablo::cift_tik, this,
            _korumali(this, [this](const std::optional<Kayit>& r) {
                if (r) ana->fatura_ac(r->tam(QStringLiteral("id")));
            }));

    odemeler = new ortak::Tablo({
        _tarih_kolonu(tarih, QStringLiteral("tarih")),
        _metin_kolonu(QStringLiteral("No"), QStringLiteral("no"), 130),
        _iki_etiket_kolonu(QStringLiteral("Tür"), QStringLiteral("yon"),
                           QStringLiteral("tahsilat"), QStringLiteral("Tahsilat"),
                           QStringLiteral("Ödeme"), 80),
        _etiket_kolonu(QStringLiteral("Şekil"), QStringLiteral("sekil"),
                       [](const QString& k) { return O::etiket(O::SEKILLER, k); }, 100),
        Kolon{.baslik = QStringLiteral("Hesap / evrak"),
              .alan = Kolon::Fn([](const Kayit& r) {
                  // The account name wins. Without it the row is described by its document,
                  // recognised by a due date: a missing number becomes "-", as in "No - · vade
                  // ...". With neither, the cell stays blank.
                  const QString h = r.metin(QStringLiteral("hesap_ad"));
                  if (!h.isEmpty()) return QVariant(h);
                  const QString ev = r.metin(QStringLiteral("evrak_vade"));
                  if (ev.isEmpty()) return QVariant(QString());
                  QString no = r.metin(QStringLiteral("evrak_no"));
                  if (no.isEmpty()) no = QStringLiteral("-");
                  return QVariant(QStringLiteral("No ") + no + QStringLiteral(" · vade ") +
                                  ortak::tarih_tr(ev));
              }),
              .genislik = 200},
        _metin_kolonu(aciklama, QStringLiteral("aciklama")),
        _para_kolonu(tutar, QStringLiteral("tutar"), 120),
    });
    connect(odemeler, &ortak::Tablo::cift_tik, this,
            _korumali(this, [this](const std::optional<Kayit>& r) {
                if (r) ana->odeme_ac(r->tam(QStringLiteral("id")));
            }));

    kart = new QLabel;
    // The card is the one label here that is set to rich text, so whatever goes into it must be
    // escaped first; yenile() does that while it builds the table.
    kart->setTextFormat(Qt::RichText);
    kart->setTextInteractionFlags(Qt::TextSelectableByMouse);
    kart->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    kart->setWordWrap(true);
    kart->setContentsMargins(8, 12, 8, 8);

    sek->addTab(hareket, QStringLiteral("Hesap hareketleri"));
    sek->addTab(acik, QStringLiteral("Açık kalemler (vade)"));
    sek->addTab(faturalar, QStringLiteral("Faturalar"));
    sek->addTab(odemeler, QStringLiteral("Tahsilat / ödemeler"));
    sek->addTab(kart, QStringLiteral("Kart bilgileri"));
    // Tabs that yenile() left unread are filled here when they are opened. The invoices and
    // payments share one flag because a single read fills both tables.
    connect(sek, &QTabWidget::currentChanged, this, ortak::korumali(this, [this] {
                if (sek->currentWidget() == acik && !acik_okundu) _acik_yukle();
                if ((sek->currentWidget() == faturalar || sek->currentWidget() == odemeler) &&
                    !listeler_okundu)
                    _listeleri_yukle();
                // Setting the same text again would lay out the whole table once more, so the
                // label is touched only when yenile() has built a different card since.
                if (sek->currentWidget() == kart && kart->text() != kart_metni_)
                    kart->setText(kart_metni_);
            }));
}

// Reads all open items of the account; the period in the toolbar does not limit them. It is called
// by yenile() when the tab is already in front and by the tab change otherwise.
void CariDetay::_acik_yukle() {
    if (!cid) return;
    // Set before the read and not after it, so that leaving the tab and coming back while the
    // worker is still busy does not start a second read.
    acik_okundu = true;
    veri::Veri& v = ana->v();
    _oku(
        this, v.derinlik() == 0 && ortak::Isci::agir(v), acik_isci,
        [c = *cid](veri::Veri& iv) { return C::acik_kalemler(iv, c, {}, true); },
        [this](const Kayitlar& k) { acik->yukle(k, false); });
}

// Relies on iscide_ as the last yenile() left it, so yenile() must have run for this account
// first. Both lists follow the period; with the box unticked both bounds are empty strings, which
// stand for no limit.
void CariDetay::_listeleri_yukle() {
    if (!cid) return;
    listeler_okundu = true;
    const QString db = donem->isChecked() ? bas->iso() : QString();
    const QString dt = donem->isChecked() ? bit->iso() : QString();
    // Carries both lists as one result, so the two tables are filled together and belong to the
    // same read.
    struct Listeler {
        Kayitlar faturalar, odemeler;
    };
    _oku(
        this, iscide_, liste_isci,
        [c = *cid, db, dt](veri::Veri& iv) {
            // The two queries take an open bound in different forms: F::liste gets an invalid
            // QVariant, while O::liste gets the empty string itself.
            const QVariant fb = db.isEmpty() ? QVariant() : QVariant(db);
            const QVariant ft = dt.isEmpty() ? QVariant() : QVariant(dt);
            Listeler l{F::liste(iv, {}, {}, fb, ft, {}, qlonglong(c)),
                       O::liste(iv, {}, {}, db, dt, c, {}, true)};
            // The rows are marked inside the read, so on a busy file this loop runs on the worker
            // too. Every payment gets the key, true for "iptal" and false for any other state.
            for (Kayit& r : l.odemeler)
                r[QStringLiteral("_soluk")] = r.metin(QStringLiteral("durum")) == u"iptal";
            return l;
        },
        [this](const Listeler& l) {
            faturalar->yukle(l.faturalar, false);
            odemeler->yukle(l.odemeler, false);
        });
}

// Builds the small text under the balance. b and geciken are in the account's currency pb, tl and
// risk in lira, all in hundredths. An empty geciken means the summary has not been read yet; like
// a 0, it adds no overdue part.
QString CariDetay::_bakiye_alti(qint64 b, qint64 tl, const QString& pb, qint64 risk,
                                std::optional<qint64> geciken) const {
    QString alt = b > 0   ? QStringLiteral("cari bize borçlu")
                  : b < 0 ? QStringLiteral("biz cariye borçluyuz")
                          : QStringLiteral("hesap kapalı");
    if (geciken && *geciken)
        alt += QStringLiteral("  ·  vadesi geçen ") + ortak::para_tr(*geciken, pb);
    // A limit of 0 means no limit. It is compared with the lira balance even for a foreign
    // currency account, and reaching it is still allowed: with risk 500000 a tl of 500000 adds
    // nothing, 500001 adds the warning.
    if (risk && tl > risk)
        alt += QStringLiteral("  ·  risk limiti (") + ortak::para_tr(risk) +
               QStringLiteral(") aşıldı");
    if (pb != u"TRY") {
        std::optional<Ondalik> k;
        // Without the rate strip k stays empty, and a foreign currency account then shows its lira
        // ledger balance alone.
        if (ana->kur_seridi)
            k = ana->kur_seridi->kur(pb, QStringLiteral("tcmb"), QStringLiteral("satis"));
        alt += QStringLiteral("\nTL defter: ") + _bakiye_metin(qlonglong(tl));
        // The balance is turned into a decimal amount before multiplying and back into kuruş after
        // it. With b = 10000 and a rate of 32.5, 100.00 becomes 3250.00 and then 325000. A zero
        // balance is left out, as there is nothing to convert.
        if (k && b != 0)
            alt += QStringLiteral("  ·  bugünkü kurla (") + para::bicim(*k, 4) +
                   QStringLiteral("): ") +
                   _bakiye_metin(qlonglong(para::kurus(para::tutar(b) * *k)));
    }
    return alt;
}

// Changes cid alone and leaves gosterilen_ as it was. yenile() compares the two to tell a newly
// opened account from a refresh of the same one.
void CariDetay::goster(qint64 cid_) {
    cid = cid_;
    yenile();
}

// Refills the whole view for cid. The card, the balances and the header are read directly. The
// summary and lists go through _oku() and may arrive after this method has returned, and the
// ledger is left to defter.
void CariDetay::yenile() {
    if (!cid) return;
    veri::Veri& v = ana->v();
    Kayit c;
    try {
        c = C::getir(v, *cid);
    } catch (const C::CariHatasi&) {
        // The account is gone: forget it, so the page does not show the view for it.
        cid.reset();
        sayfa->listeye_don();
        return;
    }

    // Header.
    ortak::dis_metin_yaz(unvan, c.metin(QStringLiteral("unvan")));
    const QString t = c.metin(QStringLiteral("tur"));
    QString rozet = tur_etiketi(t);
    if (c.tam(QStringLiteral("aktif")) == 0) rozet += QStringLiteral(" · pasif");
    // Customers and suppliers have their own colours; any other type, such as an account that is
    // both, takes the green pair.
    const auto [yazi, zemin] = t == u"musteri"     ? std::pair{T::VURGU_KOYU, T::VURGU_ACIK}
                               : t == u"tedarikci" ? std::pair{T::TURUNCU, T::TURUNCU_ACIK}
                                                   : std::pair{T::YESIL, T::YESIL_ACIK};
    tur->setText(rozet);
    // Qt does not restyle a widget when its object name changes. The name is therefore set before
    // the style sheet, whose first setting makes the "rozet" rules apply.
    tur->setObjectName(QStringLiteral("rozet"));
    _stil(tur, QStringLiteral("color:") + QString::fromLatin1(yazi) +
                   QStringLiteral(";background:") + QString::fromLatin1(zemin) + u';');

    QStringList parca;
    parca << deger::ayrik(c.metin(QStringLiteral("kod")));
    const QString vno = c.metin(QStringLiteral("vergi_no"));
    if (!vno.isEmpty()) {
        // The length alone picks the label: ten characters give VKN, any other length gives TCKN.
        QString s =
            (vno.size() == 10 ? QStringLiteral("VKN") : QStringLiteral("TCKN")) + u' ' + vno;
        const QString vd = c.metin(QStringLiteral("vergi_dairesi"));
        if (!vd.isEmpty()) s += QStringLiteral(" (") + deger::ayrik(vd) + u')';
        parca << s;
    }
    for (const char* k : {"tel", "eposta", "il"})
        parca << deger::ayrik(c.metin(QString::fromLatin1(k)));
    const qint64 vade_gun = c.tam(QStringLiteral("vade_gun"));
    if (vade_gun)
        parca << QStringLiteral("vade ") + QString::number(vade_gun) + QStringLiteral(" gün");
    const QString cpara = c.metin(QStringLiteral("para"));
    if (!cpara.isEmpty() && cpara != u"TRY") parca << QStringLiteral("hesap ") + cpara;
    // Fields without a value were added as empty strings. Taking them out before the join avoids
    // doubled separators: with just a code and a city the line reads "kod  ·  il". A null QString
    // equals an empty one, so this removes both.
    parca.removeAll(QString());
    bilgi->setText(parca.join(QStringLiteral("  ·  ")));

    // Balance.
    const auto [pb, b] = C::bakiye_pb(v, *cid);
    const qint64 tl = C::bakiye(v, *cid);
    bakiye->setText(_bakiye_metin(qlonglong(b), pb));
    _stil(bakiye, QStringLiteral("font-size:19pt;font-weight:700;color:") +
                      QString::fromLatin1(b > 0   ? T::YESIL
                                          : b < 0 ? T::KIRMIZI
                                                  : T::YAZI) +
                      u';');
    const qint64 risk = c.tam(QStringLiteral("risk_limit"));
    // Ordinary variables for the callback below, which captures them by value because it may run
    // after this method has ended. Structured bindings cannot be captured before C++20.
    const QString para_b = pb;
    const qint64 bakiye_b = b;
    // Another account's rows go at once; those of the same account stay until the new ones
    // are in.
    if (gosterilen_ != cid) {
        for (ortak::Tablo* t : {acik, faturalar, odemeler}) _bosalt(t);
        // The line is written without an overdue part for now, so the previous account's figure
        // does not stay beside the new balance while the summary is read.
        bakiye_alt->setText(_bakiye_alti(b, tl, pb, risk, std::nullopt));
        gosterilen_ = cid;
    }
    // Kept in a member because _listeleri_yukle() may need it later, when a tab is opened. The
    // worker is used only when derinlik() is 0 and the file counts as busy; otherwise the reads
    // run here, one after another.
    iscide_ = v.derinlik() == 0 && ortak::Isci::agir(v);
    // The open items are read when their tab is shown; their count and what is overdue now.
    _oku(
        this, iscide_, ozet_isci,
        [c = *cid](veri::Veri& iv) { return C::acik_ozet(iv, c, {}, true); },
        [this, bakiye_b, tl, para_b, risk](const C::AcikOzet& o) {
            // Writes the line again, now with the overdue amount. On a refresh of the same account
            // this is the one place that updates it, so the old text stays until the summary is
            // in.
            bakiye_alt->setText(_bakiye_alti(bakiye_b, tl, para_b, risk, o.geciken));
            const QString baslik = o.n == 0 ? QStringLiteral("Açık kalemler")
                                            : QStringLiteral("Açık kalemler (%1)").arg(o.n);
            // Index 1 is the open items tab, by the order of the addTab() calls in the
            // constructor. Moving a tab there means changing this number too.
            if (sek->tabText(1) != baslik) sek->setTabText(1, baslik);
        });

    // Ledger.
    const QString db = donem->isChecked() ? bas->iso() : QString();
    const QString dt = donem->isChecked() ? bit->iso() : QString();
    // Two empty dates ask for the whole ledger. The state of the check box is passed at each
    // refresh, so the lines under the invoices follow it.
    defter->ac(*cid, db, dt, kalem->isChecked());

    // The rows on display are out of date from here on. The flag is cleared before the test, so a
    // tab in front is read at once and a hidden one when it is next opened.
    acik_okundu = false;
    if (sek->currentWidget() == acik) _acik_yukle();
    // On a busy file the invoices and payments are read when their tab is shown.
    listeler_okundu = false;
    // On a file that is not busy the lists are read at once whichever tab is in front, so opening
    // their tabs later costs nothing.
    if (!iscide_ || sek->currentWidget() == faturalar || sek->currentWidget() == odemeler)
        _listeleri_yukle();

    // Card.
    QStringList tel;
    for (const char* k : {"tel", "tel2"})
        if (!c.metin(QString::fromLatin1(k)).isEmpty()) tel << c.metin(QString::fromLatin1(k));
    QStringList adres;
    for (const char* k : {"adres", "posta_kodu", "ilce", "il", "ulke"}) {
        const QString s = c.metin(QString::fromLatin1(k));
        // The home country is left out of the address, while any other country is shown. Empty
        // parts are skipped, so the join leaves no double spaces.
        if (s.isEmpty() || (QLatin1String(k) == QLatin1String("ulke") && s == u"Türkiye")) continue;
        adres << s;
    }
    // The values are collected unescaped, and empty ones are kept: each row stays on the card and
    // shows a dash when it has no value.
    const QList<std::pair<QString, QString>> satir{
        {QStringLiteral("Ünvan"), c.metin(QStringLiteral("unvan"))},
        {QStringLiteral("Kod"), c.metin(QStringLiteral("kod"))},
        {QStringLiteral("Tür"), tur_etiketi(t)},
        {QStringLiteral("Hesap para birimi"), cpara},
        {QStringLiteral("Yetkili"), c.metin(QStringLiteral("yetkili"))},
        {QStringLiteral("Vergi no"), vno},
        {QStringLiteral("Vergi dairesi"), c.metin(QStringLiteral("vergi_dairesi"))},
        {QStringLiteral("Telefon"), tel.join(QStringLiteral(" / "))},
        {QStringLiteral("E-posta"), c.metin(QStringLiteral("eposta"))},
        {QStringLiteral("Web"), c.metin(QStringLiteral("web"))},
        {QStringLiteral("Adres"), adres.join(u' ')},
        {QStringLiteral("IBAN"), c.metin(QStringLiteral("iban"))},
        {QStringLiteral("Grup"), c.metin(QStringLiteral("grup"))},
        {QStringLiteral("Vade"),
         vade_gun ? QString::number(vade_gun) + QStringLiteral(" gün") : QString()},
        {QStringLiteral("Risk limiti"), risk ? ortak::para_tr(risk) : QString()},
        {QStringLiteral("Notlar"), c.metin(QStringLiteral("notlar"))},
    };
    QString html = QStringLiteral("<table cellspacing='6'>");
    // Within this loop `deger` is the value of the row and hides the namespace of that name. Label
    // and value are both escaped, so a "<" in the notes appears as a character and does not break
    // the table.
    for (const auto& [etiket, deger] : satir)
        html += QStringLiteral("<tr><td style='color:") + QString::fromLatin1(T::SOLUK) +
                QStringLiteral(";padding-right:18px'>") + etiket.toHtmlEscaped() +
                QStringLiteral("</td><td>") +
                (_bos(deger) ? QStringLiteral("—") : deger.toHtmlEscaped()) +
                QStringLiteral("</td></tr>");
    // Kept apart from the label, so the tab change can compare the two and see whether the card on
    // display is out of date.
    kart_metni_ = html + QStringLiteral("</table>");
    // Laying out the card's table takes a while: on a busy file it is done when its tab is shown.
    if (!iscide_ || sek->currentWidget() == kart) kart->setText(kart_metni_);
}

// Empties the view but keeps cid, so a later yenile() can load the same account again. Forgetting
// gosterilen_ makes that call treat it as newly opened, and the cleared flags let the tabs read
// again.
void CariDetay::bosalt() {
    defter->kapat();
    // The workers are let go before the tables are cleared, so that a read still on its way does
    // not fill them again.
    for (ortak::Isci* i : {ozet_isci, liste_isci, acik_isci}) i->birak();
    gosterilen_.reset();
    acik_okundu = false;
    listeler_okundu = false;
    for (ortak::Tablo* t : {acik, faturalar, odemeler}) _bosalt(t);
}

// ---- Actions -----------------------------------------------------------------------------------

void CariDetay::_ekstre(bool detayli) {
    if (!cid) return;
    // The statement covers the same period as the ledger on screen. With the box unticked, empty
    // bounds ask for all of it, whatever dates stand in the fields.
    if (donem->isChecked())
        ekstre_pdf(this, ana->v(), *cid, bas->iso(), bit->iso(), detayli);
    else
        ekstre_pdf(this, ana->v(), *cid, {}, {}, detayli);
}

// Picks the one action that fits a ledger row. The type is tested before the ids, so an opening
// entry or a note offers deletion and nothing else.
ortak::MenuOgeleri CariDetay::_hareket_menu(const Kayit& r) {
    const QString t = r.metin(QStringLiteral("tur"));
    if (t == u"acilis" || t == u"duzeltme")
        return {{QStringLiteral("Dekontu sil"), [this](const Kayit& x) { _dekont_sil(x); },
                 QStringLiteral("sil")}};
    // An id of 0 means the row has no invoice, and the next test looks for a payment. The id is
    // copied into the action, which then does not depend on the row it is handed.
    if (const qint64 f = r.tam(QStringLiteral("fatura_id")))
        return {{QStringLiteral("Faturayı aç"), [this, f](const Kayit&) { ana->fatura_ac(f); },
                 QStringLiteral("fatura")}};
    if (const qint64 o = r.tam(QStringLiteral("odeme_id")))
        return {{QStringLiteral("Kaydı aç"), [this, o](const Kayit&) { ana->odeme_ac(o); },
                 QStringLiteral("tahsilat")}};
    // A row with no note, invoice or payment behind it gets no menu entries.
    return {};
}

void CariDetay::_hareket_ac(const Kayit& r) { sayfa->_hareket_ac(r); }

void CariDetay::_dekont() {
    if (!cid) return;
    // The form lives on the stack, which works because pencere_ac() returns its result only once
    // the dialog is done. A cancelled form leaves the main window unnotified, as nothing was
    // saved.
    DekontForm d(ana->v(), *cid, this);
    if (ortak::pencere_ac(d) == QDialog::Accepted) ana->degisti();
}

void CariDetay::_dekont_sil(const Kayit& r) {
    // The deletion is marked as dangerous and needs a clear yes; any other answer leaves before
    // the file is touched.
    if (!ortak::sor(this, QStringLiteral("Bu dekont silinsin mi?"),
                    {.evet = QStringLiteral("Sil"), .tehlikeli = true}))
        return;
    try {
        C::hareket_sil(ana->v(), r.tam(QStringLiteral("id")));
    } catch (const std::exception& e) {
        ortak::hata(this, e);
    }
    // Stands after the try block, so the main window is told after a refused deletion too, once
    // the error has been shown.
    ana->degisti();
}
