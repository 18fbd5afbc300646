// The accounts page: construction, reload of the list, totals line, cards, preview,
// deletion, the account card form and the Excel import.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "arayuz/ana/ana.h"
#include "arayuz/cariler/cari_form.h"
#include "arayuz/cariler/cariler.h"
#include "arayuz/cariler/ic.h"
#include "arayuz/ortak/bekleme.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/cari.h"
#include "cekirdek/deger.h"
#include "cekirdek/excel.h"
#include "cekirdek/rapor.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"

namespace C = cari;
namespace R = rapor;
namespace X = excel;
namespace T = tema;

using namespace cariler;

namespace {

// The stored splitter sizes when they are a list of two whole sizes, else 430 and 330.
QList<int> _bolme_olculeri(const QVariant& d) {
    if (d.typeId() == QMetaType::QVariantList) {
        const QVariantList l = d.toList();
        if (l.size() == 2) {
            QList<int> r;
            for (const QVariant& x : l) {
                bool tamam = false;
                const double s = x.toDouble(&tamam);
                if (!tamam || x.typeId() == QMetaType::QString || x.typeId() == QMetaType::Bool ||
                    !(s >= 0 && s < 100000))
                    break;
                r << int(s);
            }
            if (r.size() == 2) return r;
        }
    }
    return {430, 330};
}

// A one-line label that gives way to its neighbours: drawn cut with "…" when narrower
// than its text.
class KisalanEtiket : public QLabel {
  public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override { return {60, QLabel::minimumSizeHint().height()}; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QStyleOption o;
        o.initFrom(this);
        style()->drawPrimitive(QStyle::PE_Widget, &o, &p, this);
        const QRect r = contentsRect();
        p.setPen(palette().color(foregroundRole()));
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
    }
};

// The preview's title and balance: asks for the same width whatever they hold, so that
// the buttons beside them wrap by the window's width alone and never move as the
// selection changes; it takes the line's spare room and the title gives way in it.
class BaslikKutusu : public QWidget {
  public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {EN, QWidget::sizeHint().height()}; }
    QSize minimumSizeHint() const override { return {EN, QWidget::minimumSizeHint().height()}; }
    static constexpr int EN = 300;
};

// The list and the preview: reports each change of its size, after its own layout.
class CariBolme : public QSplitter {
  public:
    using QSplitter::QSplitter;
    std::function<void()> boyut_degisti;

  protected:
    void resizeEvent(QResizeEvent* e) override {
        QSplitter::resizeEvent(e);
        if (boyut_degisti) boyut_degisti();
    }
};

// Below this page height the page is laid out tighter, the list and the statement first.
constexpr int SIK_YUKSEKLIK = 760;
// Statement rows the preview keeps in sight of its own accord on a low page.
constexpr int ONIZLEME_SATIR = 5;
// How long after the page is built its detail view is made, the window settled by then.
constexpr int DETAY_HAZIRLIK_MS = 400;

}  // namespace

CarilerSayfasi::CarilerSayfasi(AnaPencere* ana_) : Sayfa(ana_) {
    using ortak::Kolon;
    setObjectName(QStringLiteral("sayfa"));
    yigin = new QStackedWidget;
    auto* dis = new QVBoxLayout(this);
    dis->setContentsMargins(0, 0, 0, 0);
    dis->addWidget(yigin);

    auto* liste = new QWidget;
    liste->setObjectName(QStringLiteral("sayfa"));
    yigin->addWidget(liste);
    auto* lay = new QVBoxLayout(liste);
    liste_duzen = lay;
    lay->setContentsMargins(24, 4, 24, 16);
    lay->setSpacing(12);

    // Every part is made inside the one it is shown in, so that it is styled once as it is
    // made, never again as its finished tree is put in place.
    // Cards.
    // The cards share the row; on a narrow screen they go on two lines rather than cut
    // their amounts.
    auto* kr = new ortak::AkisDuzeni(nullptr, 12, 12);
    k_alacak = new ortak::Kart(QStringLiteral("Toplam alacak"), QStringLiteral("cari"), T::VURGU,
                               liste, QStringLiteral("mavi"));
    k_borc = new ortak::Kart(QStringLiteral("Toplam borcumuz"), QStringLiteral("cari"), T::VURGU,
                             liste, QStringLiteral("kirmizi"));
    k_gecen = new ortak::Kart(QStringLiteral("Vadesi geçen"), QStringLiteral("uyari"), T::VURGU,
                              liste, QStringLiteral("sari"));
    k_tahsilat = new ortak::Kart(QStringLiteral("Bu ay tahsilat"), QStringLiteral("tahsilat"),
                                 T::VURGU, liste, QStringLiteral("yesil"));
    connect(k_alacak, &ortak::Kart::tiklandi, this,
            ortak::korumali(this, [this] { filtre(QStringLiteral("borclu")); }));
    connect(k_borc, &ortak::Kart::tiklandi, this,
            ortak::korumali(this, [this] { filtre(QStringLiteral("alacakli")); }));
    connect(k_gecen, &ortak::Kart::tiklandi, this,
            ortak::korumali(this, [this] { ana->git(QStringLiteral("raporlar")); }));
    connect(k_tahsilat, &ortak::Kart::tiklandi, this,
            ortak::korumali(this, [this] { ana->git(QStringLiteral("tahsilat")); }));
    for (auto* k : {k_alacak, k_borc, k_gecen, k_tahsilat}) kr->addWidget(k);
    lay->addLayout(kr);

    // On a busy file the cards' worker sets off with the page, to run while the list is put
    // in place (the page's first load then finds it on its way).
    kart_isci = new ortak::Isci(this);
    if (const yedek::VeriP& vp = ana->vp()) {
        // The reads the window set off before building the page, or the page's own; either
        // on a spare connection, the file's own left free for what the page asks meanwhile.
        std::optional<OnOkunan> o = on_okunan(*vp);
        if (o) {
            on_kartlar_ = std::move(o->kartlar);
            on_kart_degisim_ = o->kart_degisim;
            on_kart_gun_ = o->kart_gun;
        }
        try {
            // The window's reads ahead asked already: cards are read ahead on a busy file.
            if (o ? on_kartlar_.has_value() : ortak::Isci::agir(*vp)) _kartlari_tazele();
        } catch (...) {
        }
        _on_liste = o ? std::move(o->liste) : tum_liste_arkada(vp);
    }

    // Filters.
    // The row wraps where the window is too narrow for it, so nothing in it is squeezed.
    auto* ust = new ortak::AkisDuzeni(nullptr, 4, 8);
    ara = new ortak::AramaKutusu(QStringLiteral("Ünvan, kod, vergi no, telefon…"), liste);
    ara->setMinimumWidth(150);
    ortak::ipucu_sigsin(ara);
    connect(ara, &ortak::AramaKutusu::arandi, this, ortak::korumali(this, [this] { _suz(); }));
    ust->addWidget(ara);
    tur = new ortak::Segment({{QString(), QStringLiteral("Tümü")},
                              {QStringLiteral("musteri"), QStringLiteral("Müşteriler")},
                              {QStringLiteral("tedarikci"), QStringLiteral("Tedarikçiler")}},
                             liste);
    // Narrower than the theme's, so the whole row fits beside the search box at 1366 px:
    // each label in its chosen (bolder) weight with the padding and the borders.
    tur->setStyleSheet(QStringLiteral("QPushButton#segment { padding: 7px 8px; }"));
    for (const auto& [anahtar, b] : tur->dugmeler) {
        b->ensurePolished();
        QFont kalin = b->font();
        kalin.setWeight(QFont::DemiBold);
        b->setMinimumWidth(QFontMetrics(kalin).horizontalAdvance(b->text()) + 20);
    }
    connect(tur, &ortak::Segment::secildi, this, ortak::korumali(this, [this] { _suz(); }));
    ust->addWidget(tur);
    bakiye = new QComboBox(liste);
    bakiye->addItem(QStringLiteral("Tüm bakiyeler"), QString());
    bakiye->addItem(QStringLiteral("Bize borçlu olanlar"), QStringLiteral("borclu"));
    bakiye->addItem(QStringLiteral("Bizim borçlu olduklarımız"), QStringLiteral("alacakli"));
    bakiye->addItem(QStringLiteral("Bakiyesi sıfır"), QStringLiteral("sifir"));
    bakiye->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    bakiye->setMinimumContentsLength(8);
    bakiye->view()->setMinimumWidth(bakiye->view()->sizeHintForColumn(0) + 24);
    connect(bakiye, &QComboBox::currentIndexChanged, this,
            ortak::korumali(this, [this] { _suz(); }));
    ust->addWidget(bakiye);
    grup = new QComboBox(liste);
    grup->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    grup->setMinimumContentsLength(7);
    connect(grup, &QComboBox::currentIndexChanged, this,
            ortak::korumali(this, [this] { _suz(); }));
    ust->addWidget(grup);
    pasif = new QCheckBox(QStringLiteral("Pasifler"), liste);
    connect(pasif, &QCheckBox::toggled, this, ortak::korumali(this, [this] { _suz(); }));
    ust->addWidget(pasif);
    ust->saga_yasla();
    excel_b = ortak::menu_dugmesi(
        QStringLiteral("Excel"),
        {{QStringLiteral("Listeyi Excel'e aktar"),
          [this] {
              // The footer as the last row: its totals by currency, as shown.
              ortak::excel_aktar(this, *tablo, QStringLiteral("Cariler"), ana->v(), {},
                                 Kayit{{"Kod", QStringLiteral("TOPLAM")}, {"Ünvan", ozet->text()}});
          },
          QStringLiteral("excel")},
         {QStringLiteral("Excel'den cari aktar…"), [this] { _ice_al(); }, QStringLiteral("yukle")},
         {QStringLiteral("Boş Excel şablonu"), [this] { _sablon(); }, QStringLiteral("indir")}},
        QStringLiteral("excel"));
    // The icon and its menu say what it is; the name is in the tooltip.
    excel_b->setText(QString());
    excel_b->setToolTip(QStringLiteral("Excel"));
    ust->addWidget(excel_b);
    yeni_b = ortak::dugme(QStringLiteral("Yeni cari"), QStringLiteral("arti"),
                          QStringLiteral("birincil"), {}, QStringLiteral("F5"));
    connect(yeni_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { yeni(); }));
    ust->addWidget(yeni_b);
    lay->addLayout(ust);

    // The list above, the preview below; each part put in its place before it is filled, so
    // that what is added to it is styled once.
    auto* cb = new CariBolme(Qt::Vertical);
    bolme = cb;
    // Set while it is empty: set later, it lays out every part it holds again.
    bolme->setChildrenCollapsible(false);
    bolme->setHandleWidth(8);
    lay->addWidget(bolme, 1);
    auto* ust_kutu = new QWidget;
    bolme->addWidget(ust_kutu);
    auto* alt = new QWidget;
    bolme->addWidget(alt);

    // Account table.
    tablo = new ortak::Tablo(
        {
            Kolon{.baslik = QStringLiteral("Kod"), .alan = QStringLiteral("kod"), .genislik = 80},
            Kolon{
                .baslik = QStringLiteral("Ünvan"),
                .alan = QStringLiteral("unvan"),
                .esnek = true,
                .ikon = [](const Kayit& r) { return T::avatar(r.metin(QStringLiteral("unvan"))); }},
            Kolon{.baslik = QStringLiteral("Tür"),
                  .alan = Kolon::Fn([](const Kayit& r) {
                      return QVariant(tur_etiketi(r.metin(QStringLiteral("tur"))));
                  }),
                  .genislik = 150,
                  .renk =
                      [](const Kayit& r) {
                          const QString t = r.metin(QStringLiteral("tur"));
                          return QVariant(QString::fromLatin1(t == u"musteri"     ? T::MOR
                                                              : t == u"tedarikci" ? T::TURUNCU
                                                                                  : T::YESIL));
                      },
                  .kalin = true},
            Kolon{
                .baslik = QStringLiteral("Grup"), .alan = QStringLiteral("grup"), .genislik = 100},
            Kolon{.baslik = QStringLiteral("İl"), .alan = QStringLiteral("il"), .genislik = 100},
            Kolon{.baslik = QStringLiteral("Telefon"),
                  .alan = QStringLiteral("tel"),
                  .genislik = 140},
            Kolon{.baslik = QStringLiteral("Son hareket"),
                  .alan = QStringLiteral("son_tarih"),
                  .tip = QStringLiteral("tarih"),
                  .genislik = 100},
            Kolon{.baslik = QStringLiteral("Bakiye"),
                  .alan = QStringLiteral("pb_bakiye"),
                  .tip = QStringLiteral("bakiye"),
                  .genislik = 150,
                  .para_alani = QStringLiteral("para"),
                  .tl_alani = QStringLiteral("bakiye"),
                  .ipucu = QStringLiteral("Carinin kendi para biriminde · B: cari bize borçlu · A: "
                                          "biz cariye borçluyuz")},
        },
        ust_kutu, [this](const Kayit& r) { return _menu(r); });
    tablo->setSelectionMode(QAbstractItemView::SingleSelection);
    ortak::tam_satirlar(tablo, 38);
    tablo->setIconSize(QSize(26, 26));
    connect(tablo, &ortak::Tablo::cift_tik, this,
            _korumali(this, [this](const std::optional<Kayit>& r) {
                if (r) ac(r->tam(QStringLiteral("id")));
            }));
    connect(tablo, &ortak::Tablo::secim_degisti, this,
            ortak::korumali(this, [this] { _alt_yenile(); }));

    auto* uk = new QVBoxLayout(ust_kutu);
    liste_alt_duzen = uk;
    uk->setContentsMargins(0, 0, 0, 6);
    uk->setSpacing(6);
    uk->addWidget(tablo, 1);
    ozet = new QLabel(ust_kutu);
    ozet->setObjectName(QStringLiteral("etiket"));
    ozet->setTextFormat(Qt::PlainText);
    uk->addWidget(ozet);

    // Preview.
    auto* al = new QVBoxLayout(alt);
    onizleme_duzen = al;
    al->setContentsMargins(0, 8, 0, 0);
    al->setSpacing(6);
    auto* ab = new ortak::AkisDuzeni;
    auto* baslik_kutu = new BaslikKutusu(alt);
    baslik_kutu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* bk = new QHBoxLayout(baslik_kutu);
    bk->setContentsMargins(0, 0, 0, 0);
    bk->setSpacing(8);
    alt_unvan = new KisalanEtiket(QStringLiteral("Cari seçin"), baslik_kutu);
    alt_unvan->setObjectName(QStringLiteral("bolum"));
    alt_unvan->setTextFormat(Qt::PlainText);
    bk->addWidget(alt_unvan, 1);
    alt_bakiye = new QLabel(baslik_kutu);
    alt_bakiye->setTextFormat(Qt::PlainText);
    alt_bakiye->setStyleSheet(QStringLiteral("font-weight:700;font-size:11pt;"));
    bk->addWidget(alt_bakiye);
    ab->addWidget(baslik_kutu);
    ab->saga_yasla();
    alt_kalem = new QCheckBox(QStringLiteral("Fatura kalemleri"), alt);
    alt_kalem->setToolTip(QStringLiteral("Her faturanın altında satılan mal / hizmetleri göster"));
    alt_kalem->setChecked(
        ana::json_dogru(ana->kullanici_ayar.deger(QStringLiteral("ekstre_kalem"), true)));
    connect(alt_kalem, &QCheckBox::toggled, this,
            _korumali(this, [this](bool acik) { _kalem_degisti(acik); }));
    ab->addWidget(alt_kalem);
    struct Dugme {
        const char* metin;
        const char* ikon;
        const char* tur;
        std::function<void(qint64)> is;
    };
    const QList<Dugme> dugmeler{
        {"Satış faturası", "fatura", "birincil",
         [this](qint64 c) { ana->yeni_fatura(QStringLiteral("satis"), c); }},
        {"Tahsilat al", "tahsilat", "yesil",
         [this](qint64 c) { ana->yeni_odeme(QStringLiteral("tahsilat"), c); }},
        {"Ödeme yap", "tahsilat", "",
         [this](qint64 c) { ana->yeni_odeme(QStringLiteral("odeme"), c); }},
        {"Ekstre PDF", "pdf", "", [this](qint64 c) { ekstre_pdf(this, ana->v(), c); }},
        {"Detay", "cari", "", [this](qint64 c) { ac(c); }},
    };
    for (const Dugme& d : dugmeler) {
        QPushButton* b = ortak::dugme(QString::fromUtf8(d.metin), QString::fromUtf8(d.ikon),
                                      QString::fromUtf8(d.tur));
        connect(b, &QPushButton::clicked, this,
                ortak::korumali(this, [this, is = d.is] { _secili_ile(is); }));
        ab->addWidget(b);
        alt_dugmeler << b;
    }
    al->addLayout(ab);
    alt_hareket = new ortak::Tablo(_hareket_kolonlari(), alt);
    alt_hareket->setSortingEnabled(false);
    alt_defter = new DefterSayfasi(alt_hareket, [this]() -> veri::Veri& { return ana->v(); });
    connect(alt_hareket, &ortak::Tablo::cift_tik, this,
            _korumali(this, [this](const std::optional<Kayit>& r) {
                if (r) _hareket_ac(*r);
            }));
    al->addWidget(alt_hareket, 1);

    cb->boyut_degisti = [this] { _bolme_ilk(); };
    bolme->setStretchFactor(0, 3);
    bolme->setStretchFactor(1, 2);
    bolme->setSizes(_bolme_olculeri(ana->kullanici_ayar.deger(QStringLiteral("cari_bolme"))));
    _bolme_kayitli = _bolme_olculeri(ana->kullanici_ayar.deger(QStringLiteral("cari_bolme"))) !=
                     _bolme_olculeri({});
    connect(bolme, &QSplitter::splitterMoved, this, [this] {
        _bolme_kayitli = true;
        QVariantList l;
        for (int s : bolme->sizes()) l << qint64(s);
        ana->kullanici_ayar[QStringLiteral("cari_bolme")] = l;
    });

    // Back at the list: the cards left behind the detail view are brought up to date.
    connect(yigin, &QStackedWidget::currentChanged, this, [this](int i) {
        if (i == 0)
            QTimer::singleShot(0, this, ortak::korumali(this, [this] {
                                   if (!_detayda() && isVisible()) _kartlari_tazele();
                               }));
    });
    // The detail view is made once the window has settled (at the latest by then) rather
    // than on the first opening.
    QTimer::singleShot(DETAY_HAZIRLIK_MS, this, [this] { detay(); });
}

// ---- Layout on a low screen -----------------------------------------------------------------

void CarilerSayfasi::resizeEvent(QResizeEvent* e) {
    _sik(e->size().height() < SIK_YUKSEKLIK);
    Sayfa::resizeEvent(e);
}

void CarilerSayfasi::_sik(bool sik) {
    if (int(sik) == _sik_durum) return;
    _sik_durum = sik;
    liste_duzen->setContentsMargins(24, sik ? 0 : 4, 24, sik ? 6 : 16);
    liste_duzen->setSpacing(sik ? 6 : 12);
    liste_alt_duzen->setContentsMargins(0, 0, 0, sik ? 2 : 6);
    liste_alt_duzen->setSpacing(sik ? 2 : 6);
    onizleme_duzen->setContentsMargins(0, sik ? 2 : 8, 0, 0);
    onizleme_duzen->setSpacing(sik ? 4 : 6);
    for (ortak::Kart* k : {k_alacak, k_borc, k_gecen, k_tahsilat}) k->sik(sik);
    // Rows as high as the text needs and a little air, headers with less padding.
    const int satir = tablo->fontMetrics().height() + 10;
    ortak::tam_satirlar(tablo, sik ? satir : 38);
    tablo->setIconSize(sik ? QSize(20, 20) : QSize(26, 26));
    alt_hareket->verticalHeader()->setDefaultSectionSize(sik ? satir : 32);
    const QString baslik =
        sik ? QStringLiteral("QHeaderView::section { padding: 3px 8px; }") : QString();
    for (ortak::Tablo* t : {tablo, alt_hareket}) t->horizontalHeader()->setStyleSheet(baslik);
    // Slimmer preview buttons leave the account's title more of its line.
    const QString dugme = sik ? QStringLiteral("QPushButton { padding: 7px 8px; }") : QString();
    for (QPushButton* b : alt_dugmeler) b->setStyleSheet(dugme);
    _bolme_ilk();
}

void CarilerSayfasi::_bolme_ilk() {
    // Sizes the user chose stay; else on a low page the preview gets what its statement
    // rows need and the list the rest.
    if (_bolme_kayitli || _sik_durum != 1) return;
    const int toplam = bolme->height() - bolme->handleWidth();
    QWidget* alt = bolme->widget(1);
    const QMargins m = onizleme_duzen->contentsMargins();
    const QHeaderView* h = alt_hareket->horizontalHeader();
    const int onizleme = m.top() + m.bottom() +
                         onizleme_duzen->itemAt(0)->layout()->heightForWidth(alt->width()) +
                         onizleme_duzen->spacing() + h->sizeHint().height() +
                         ONIZLEME_SATIR * alt_hareket->verticalHeader()->defaultSectionSize() +
                         2 * alt_hareket->frameWidth();
    if (toplam <= 0) return;
    const QList<int> yeni{qMax(0, toplam - onizleme), qMin(onizleme, toplam)};
    if (bolme->sizes() != yeni) bolme->setSizes(yeni);
}

// ---- Page protocol ------------------------------------------------------------------------

void CarilerSayfasi::yenile() {
    veri::Veri& v = ana->v();
    // The list read ahead first.
    bool taze = false;
    if (_on_liste.valid()) {
        try {
            TumListe t = _on_liste.get();
            if (t.veri == &v) {
                _tum = std::move(t);
                taze = guncel(_tum, v);
            }
        } catch (...) {
            // read again below on the file's connection
        }
    }

    // The detail view's reads set off first, to run while the list is made.
    const bool detayda = _detayda();
    if (detayda) {
        detay_->yenile();
        if (!_detayda()) return;  // its account is gone: the way back reloaded the page
    }

    const QVariant onceki = grup->currentData();
    {
        const QSignalBlocker b(grup);
        grup->clear();
        grup->addItem(QStringLiteral("Tüm gruplar"));
        for (const QString& g : C::gruplar(v)) grup->addItem(g, g);
        const int i = onceki.isValid() ? grup->findData(onceki) : -1;
        grup->setCurrentIndex(i < 0 ? 0 : i);
    }

    // After ledger rows were written, the changed accounts' rows come from the kept totals.
    if (!taze && !guncel(_tum, v) && !degisenleri_yenile(_tum, v)) _tum = tum_liste(v);
    _listele();
    // Behind the detail view the cards wait for the way back to the list.
    if (!detayda) _kartlari_tazele();
    _alt_yenile();
}

void CarilerSayfasi::_kartlari_tazele() {
    // The cards stand while nothing was written since they were worked out (the same day).
    veri::Veri& v = ana->v();
    const KartIzi iz{&v, v.yol, yedek::degisim_sayaci(v), QDate::currentDate().toJulianDay()};
    if (iz == kart_izi_) return;
    if (kart_isci->bekliyor() && iz == kart_istek_izi_) {
        // Cards read before the page was built may be in while their answer is on its way.
        if (on_bekleyen_ &&
            on_bekleyen_->wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
            R::CariKartlari k;
            try {
                k = on_bekleyen_->get();
            } catch (...) {
                return;  // the worker works them out
            }
            kart_isci->birak();
            on_bekleyen_.reset();
            _kartlari_yaz(k);
        }
        return;
    }
    kart_istek_izi_ = iz;
    _kartlar();
}

void CarilerSayfasi::_suz() {
    if (!guncel(_tum, ana->v())) return yenile();
    const auto once = _secili_cari();
    _listele();
    if (_secili_cari() != once) _alt_yenile();
}

void CarilerSayfasi::_listele() {
    Kayitlar satirlar =
        suz(_tum, ara->text(), tur->secili().value_or(QString()), grup->currentData().toString(),
            bakiye->currentData().toString(), pasif->isChecked());
    QMap<QString, std::pair<qint64, qint64>> toplam;
    toplam[QStringLiteral("TRY")] = {0, 0};
    // Rows read together share their names (a few lists in all): the grey mark joins each
    // list once, not each row.
    QList<std::pair<QStringList, std::shared_ptr<QStringList>>> soluklu;
    for (Kayit& r : satirlar) {
        const QStringList a = r.keys();
        auto it = std::find_if(soluklu.begin(), soluklu.end(),
                               [&](const auto& x) { return x.first == a; });
        if (it == soluklu.end()) {
            auto l = std::make_shared<QStringList>(a);
            l->append(QStringLiteral("_soluk"));
            soluklu.append({a, l});
            it = soluklu.end() - 1;
        }
        r.genislet(it->second, r.tam(QStringLiteral("aktif")) == 0);
        const qint64 b = r.tam(QStringLiteral("pb_bakiye"));
        auto& t = toplam[r.metin(QStringLiteral("para"))];
        if (b > 0) t.first += b;
        if (b < 0) t.second -= b;
    }
    {
        // The preview is rebuilt by the caller, not on each selection step.
        const QSignalBlocker b(tablo);
        tablo->yukle(satirlar);
        if (!satirlar.isEmpty() && !tablo->selectionModel()->hasSelection()) tablo->selectRow(0);
    }
    // The fixed columns take what their texts need; the title gets the rest.
    ortak::sabit_kolonlari_daralt(tablo);

    QStringList kodlar = toplam.keys();
    kodlar.removeAll(QStringLiteral("TRY"));
    kodlar.sort();
    kodlar.prepend(QStringLiteral("TRY"));
    QStringList alacak, borc;
    for (const QString& k : kodlar) {
        const auto [a, b] = toplam.value(k);
        if (k == u"TRY" || a) alacak << ortak::para_tr(a, k);
        if (k == u"TRY" || b) borc << ortak::para_tr(b, k);
    }
    ozet->setText(QString::number(satirlar.size()) + QStringLiteral(" cari  ·  alacağımız ") +
                  alacak.join(QStringLiteral(" + ")) + QStringLiteral("  ·  borcumuz ") +
                  borc.join(QStringLiteral(" + ")));
}

void CarilerSayfasi::filtre(const QString& ad) {
    if (ad != u"borclu" && ad != u"alacakli") return;
    const int i = bakiye->findData(ad);
    if (i >= 0) bakiye->setCurrentIndex(i);
}

void CarilerSayfasi::kurlar_degisti() {
    if (_detayda() && isVisible()) detay_->yenile();
}

void CarilerSayfasi::listeye_don() {
    yigin->setCurrentIndex(0);
    yenile();
    // The detail lets go of its rows on the next turn: a busy account's are many.
    if (detay_)
        QTimer::singleShot(0, detay_, [this] {
            if (!_detayda()) detay_->bosalt();
        });
}

CariDetay* CarilerSayfasi::detay() {
    if (!detay_) {
        detay_ = new CariDetay(this);
        yigin->addWidget(detay_);
    }
    return detay_;
}

bool CarilerSayfasi::_detayda() const { return detay_ && yigin->currentWidget() == detay_; }

void CarilerSayfasi::ac(qint64 cid) {
    CariDetay* d = detay();
    d->goster(cid);
    // A vanished account sent the view back to the list.
    if (d->cid) yigin->setCurrentWidget(d);
}

void CarilerSayfasi::yeni() {
    if (!_kart_formu(std::nullopt)) return;
    ana->degisti();
    ortak::bildir(this, QStringLiteral("Cari kaydedildi."));
}

void CarilerSayfasi::duzenle(qint64 cid) {
    if (_kart_formu(cid)) ana->degisti();
}

bool CarilerSayfasi::_kart_formu(std::optional<qint64> cid) {
    CariForm f(ana->v(), cid, this);
    return ortak::pencere_ac(f) == QDialog::Accepted;
}

void CarilerSayfasi::sil(qint64 cid) {
    veri::Veri& v = ana->v();
    const Kayit c = C::getir(v, cid);
    if (!ortak::sor(
            this,
            u'\'' + deger::ayrik(c.metin(QStringLiteral("unvan"))) +
                QStringLiteral("' silinsin mi?\nHareketi olan cari silinmez, pasife alınır."),
            {.evet = QStringLiteral("Sil"), .tehlikeli = true}))
        return;
    const QString sonuc = C::sil(v, cid);
    ortak::bildir(this, sonuc == u"silindi"
                            ? QStringLiteral("Cari silindi.")
                            : QStringLiteral("Hareketi olduğu için pasife alındı."));
    if (_detayda()) yigin->setCurrentIndex(0);
    ana->degisti();
}

// ---- Row menu and selection ------------------------------------------------------------------

ortak::MenuOgeleri CarilerSayfasi::_menu(const Kayit&) {
    const auto id = [](const Kayit& r) { return r.tam(QStringLiteral("id")); };
    return {
        {QStringLiteral("Aç"), [this, id](const Kayit& r) { ac(id(r)); }, QStringLiteral("cari")},
        {QStringLiteral("Kartı düzenle"), [this, id](const Kayit& r) { duzenle(id(r)); },
         QStringLiteral("duzenle")},
        ortak::AYRAC_SATIR,
        {QStringLiteral("Satış faturası"),
         [this, id](const Kayit& r) { ana->yeni_fatura(QStringLiteral("satis"), id(r)); },
         QStringLiteral("fatura")},
        {QStringLiteral("Tahsilat al"),
         [this, id](const Kayit& r) { ana->yeni_odeme(QStringLiteral("tahsilat"), id(r)); },
         QStringLiteral("tahsilat")},
        {QStringLiteral("Ödeme yap"),
         [this, id](const Kayit& r) { ana->yeni_odeme(QStringLiteral("odeme"), id(r)); },
         QStringLiteral("tahsilat")},
        ortak::AYRAC_SATIR,
        {QStringLiteral("Ekstre PDF (detaylı)"),
         [this, id](const Kayit& r) { ekstre_pdf(this, ana->v(), id(r)); }, QStringLiteral("pdf")},
        {QStringLiteral("Ekstre PDF (özet)"),
         [this, id](const Kayit& r) { ekstre_pdf(this, ana->v(), id(r), {}, {}, false); },
         QStringLiteral("pdf")},
        ortak::AYRAC_SATIR,
        {QStringLiteral("Sil / pasife al"), [this, id](const Kayit& r) { sil(id(r)); },
         QStringLiteral("sil")},
    };
}

std::optional<qint64> CarilerSayfasi::_secili_cari() const {
    const auto r = tablo->secili();
    if (!r) return std::nullopt;
    return r->tam(QStringLiteral("id"));
}

void CarilerSayfasi::_secili_ile(const std::function<void(qint64)>& fn) {
    if (const auto c = _secili_cari()) fn(*c);
}

void CarilerSayfasi::_hareket_ac(const Kayit& r) {
    if (const qint64 f = r.tam(QStringLiteral("fatura_id")))
        ana->fatura_ac(f);
    else if (const qint64 o = r.tam(QStringLiteral("odeme_id")))
        ana->odeme_ac(o);
}

// ---- Cards and preview -------------------------------------------------------------------------

void CarilerSayfasi::_kartlar() {
    veri::Veri& v = ana->v();
    bool agir = false;
    try {
        // In a carried-over year's first month, last month is read from the year before's file.
        agir = ortak::Isci::agir(v) || R::onceki_yila_uzanir(v, 2);
    } catch (...) {
        return;  // the cards keep their figures
    }
    if (!agir) {
        kart_isci->birak();
        on_bekleyen_.reset();
        R::CariKartlari k;
        try {
            k = R::cari_kartlari(v);
        } catch (...) {
            return;
        }
        _kartlari_yaz(k);
        return;
    }
    // A busy year: worked out on a connection of its own; the cards say so meanwhile.
    const QList<ortak::Kart*> kartlar{k_alacak, k_borc, k_gecen, k_tahsilat};
    QStringList altlar;
    for (ortak::Kart* k : kartlar) {
        altlar << k->alt_metni();
        k->alt_yaz(QStringLiteral("hesaplanıyor…"));
    }
    // Those read before the page was built stand for the same state of the file and day.
    std::optional<std::shared_future<R::CariKartlari>> on =
        std::exchange(on_kartlar_, std::nullopt);
    if (on && (kart_istek_izi_.degisim != on_kart_degisim_ || kart_istek_izi_.gun != on_kart_gun_))
        on.reset();
    on_bekleyen_ = on;
    kart_isci->baslat(
        v,
        [on](veri::Veri& iv) {
            if (on) try {
                    return on->get();
                } catch (...) {
                    // worked out here instead
                }
            return R::cari_kartlari(iv);
        },
        [this, yol = v.yol](const R::CariKartlari& k) {
            if (ana->v().yol == yol) _kartlari_yaz(k);  // else the file was switched meanwhile
        },
        [kartlar, altlar](const QString&) {
            for (int i = 0; i < kartlar.size(); ++i) kartlar[i]->alt_yaz(altlar[i]);
        });
}

void CarilerSayfasi::_kartlari_yaz(const R::CariKartlari& k) {
    kart_izi_ = kart_istek_izi_;
    // The page's figures are in: the detail view is made once they are shown, if not made yet.
    if (!detay_) QTimer::singleShot(DETAY_HAZIRLIK_MS, this, [this] { detay(); });
    QStringList alacak, borc;
    for (const R::DovizToplam& d : k.doviz) {
        if (d.alacak) alacak << ortak::para_tr(d.alacak, d.para);
        if (d.borc) borc << ortak::para_tr(d.borc, d.para);
    }
    const QString ayrac = QStringLiteral("  ·  ");
    QString a = QString::number(k.n_borclu) + QStringLiteral(" cari borçlu");
    if (!alacak.isEmpty()) a += QStringLiteral("  ·  döviz: ") + alacak.join(ayrac);
    k_alacak->ayarla(ortak::para_tr(k.alacak), a);
    QString b = QString::number(k.n_alacakli) + QStringLiteral(" cariye borçluyuz");
    if (!borc.isEmpty()) b += QStringLiteral("  ·  döviz: ") + borc.join(ayrac);
    k_borc->ayarla(ortak::para_tr(k.borc), b);
    const QString ipucu =
        QStringLiteral("TL tutar, döviz carilerde işlem günü kurlarıyla TL karşılığıdır (defter).");
    k_alacak->setToolTip(ipucu);
    k_borc->setToolTip(ipucu);
    k_gecen->ayarla(ortak::para_tr(k.vadesi_gecen),
                    k.n_gecen ? QString::number(k.n_gecen) + QStringLiteral(" caride gecikme")
                              : QStringLiteral("Geciken alacak yok"));
    if (!k.ay_dosyada)
        k_tahsilat->ayarla(QStringLiteral("—"), QStringLiteral("Bu ay bu dosyada değil"));
    else
        k_tahsilat->ayarla(ortak::para_tr(k.tahsilat_ay),
                           k.onceki_dosyada ? _tahsilat_alt(k.tahsilat_ay, k.tahsilat_onceki)
                                            : QStringLiteral("Geçen ay bu dosyada değil"));
}

void CarilerSayfasi::_alt_yenile() {
    const auto r = tablo->secili();
    for (QPushButton* b : alt_dugmeler) b->setEnabled(bool(r));
    if (!r) {
        alt_unvan->setText(QStringLiteral("Cari seçin"));
        alt_bakiye->setText(QString());
        alt_defter->kapat();
        return;
    }
    veri::Veri& v = ana->v();
    const qint64 cid = r->tam(QStringLiteral("id"));
    const auto [pb, b] = C::bakiye_pb(v, cid);
    const QString ad = r->metin(QStringLiteral("unvan"));
    ortak::dis_metin_yaz(alt_unvan, ad);
    alt_unvan->setToolTip(ortak::duz_ipucu(ad));
    alt_bakiye->setText(QStringLiteral("Bakiye ") + _bakiye_metin(qlonglong(b), pb));
    alt_bakiye->setToolTip(pb != u"TRY"
                               ? ortak::duz_ipucu(QStringLiteral("TL defter bakiyesi: ") +
                                                  _bakiye_metin(qlonglong(C::bakiye(v, cid))))
                               : QString());
    const QString renk = QString::fromLatin1(b > 0 ? T::YESIL : b < 0 ? T::KIRMIZI : T::SOLUK);
    const QString zemin = b > 0   ? QString::fromLatin1(T::YESIL_ACIK)
                          : b < 0 ? QString::fromLatin1(T::KIRMIZI_ACIK)
                                  : QStringLiteral("#EEF1F6");
    alt_bakiye->setStyleSheet(
        QStringLiteral("font-weight:700;font-size:9.5pt;color:") + renk +
        QStringLiteral(";background:") + zemin +
        QStringLiteral(";border-radius:10px;padding:3px 10px;margin-left:8px;"));
    // Behind the detail view the preview's statement waits for the way back to the list.
    if (_detayda()) {
        alt_defter->kapat();
        return;
    }
    // Back from the account's detail with nothing written: the statement it showed stands.
    if (!alt_defter->gosteriyor(cid, {}, {}, alt_kalem->isChecked()))
        alt_defter->ac(cid, {}, {}, alt_kalem->isChecked());
}

void CarilerSayfasi::_kalem_degisti(bool acik) {
    ana->kullanici_ayar_yaz(QStringLiteral("ekstre_kalem"), acik);
    for (QCheckBox* k : {alt_kalem, detay_ ? detay_->kalem : nullptr})
        if (k && k->isChecked() != acik) {
            const QSignalBlocker b(k);
            k->setChecked(acik);
        }
    _alt_yenile();
    if (_detayda()) detay_->yenile();
}

// ---- Excel import and template -------------------------------------------------------------

void CarilerSayfasi::_sablon() {
    const QString yol = ortak::kaydet_sor(
        this, QStringLiteral("Excel şablonu"),
        QDir(ortak::cikti_klasoru(ana->v())).filePath(QStringLiteral("cari_sablonu.xlsx")),
        QStringLiteral("Excel (*.xlsx)"));
    if (yol.isEmpty()) return;
    X::cari_sablon(yol);
    ortak::ac(yol);
}

void CarilerSayfasi::_ice_al() {
    const QString yol = ortak::dosya_sor(this, QStringLiteral("Excel'den cari aktar"), {},
                                         QStringLiteral("Excel (*.xlsx)"));
    if (yol.isEmpty()) return;
    const yedek::VeriP v = ana->vp();
    auto durum = std::make_shared<ortak::IsDurumu>();
    X::AktarimSonucu on;
    try {
        durum->yaz(QStringLiteral("Excel dosyası okunuyor…"));
        on = ortak::uzun_is(
            this, QStringLiteral("Excel'den cari aktar"),
            [v, yol] { return X::cari_ice_al(*v, yol, true); }, durum);
    } catch (...) {
        ortak::hata(this, QStringLiteral("Dosya okunamadı: ") +
                              ortak::hata_metni(std::current_exception()));
        return;
    }
    if (on.satirlar.isEmpty() &&
        std::any_of(on.sonuclar.cbegin(), on.sonuclar.cend(),
                    [](const X::SatirSonucu& r) { return !r.ad.trimmed().isEmpty(); })) {
        // Accounts were read, none of them to be added: each one's reason.
        ortak::uyar(this, QStringLiteral("Dosyadaki satırların hiçbiri aktarılmayacak.\n\n") +
                              X::satir_ozeti(on, true));
        return;
    }
    if (on.satirlar.isEmpty()) {
        ortak::hata(this, QStringLiteral("Dosyada cari bulunamadı. İlk satır başlık olmalı (Ünvan, "
                                         "Vergi No, ...). Şablonu kullanın."));
        return;
    }
    // An unusually large workbook (often not an account list at all) is confirmed first.
    if (on.satirlar.size() > X::COK_SATIR &&
        !ortak::sor(this,
                    QStringLiteral("Dosyada %1 cari satırı var; bu, bir cari listesi için çok "
                                   "fazla. Gerçekten bu kadar cari aktarılsın mı?")
                        .arg(QLocale(QLocale::Turkish).toString(qlonglong(on.satirlar.size()))),
                    {.evet = QStringLiteral("Devam et")}))
        return;
    if (!ortak::sor(this,
                    QString::number(on.satirlar.size()) +
                        QStringLiteral(" cari bulundu. Aktarılsın mı?\n(Aynı vergi numaralı "
                                       "cariler atlanır.)\n\n") +
                        X::satir_ozeti(on, true),
                    {.evet = QStringLiteral("Aktar")}))
        return;
    X::AktarimSonucu s;
    try {
        durum->yaz(QStringLiteral("%1 cari aktarılıyor…")
                       .arg(QLocale(QLocale::Turkish).toString(qlonglong(on.satirlar.size()))));
        s = ortak::uzun_is(
            this, QStringLiteral("Excel'den cari aktar"),
            [v, yol] { return X::cari_ice_al(*v, yol, false); }, durum);
    } catch (const hata::Hata& e) {
        // The import is all or nothing; the list is read again all the same.
        ortak::hata(this, e);
        ana->degisti();
        return;
    }
    ortak::bilgi(this, X::satir_ozeti(s, false));
    ana->degisti();
}
