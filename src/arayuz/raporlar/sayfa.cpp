// The reports page.
#include <QAbstractProxyModel>
#include <QDate>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <functional>

#include "arayuz/ana/ana.h"
#include "arayuz/ortak/bekleme.h"
#include "arayuz/ortak/donem_secici.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/kur_seridi.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/raporlar/raporlar.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/belgeler.h"
#include "cekirdek/cari.h"
#include "cekirdek/para.h"
#include "cekirdek/rapor.h"
#include "cekirdek/veri.h"

namespace B = belgeler;
namespace C = cari;
namespace R = rapor;
namespace T = tema;

namespace raporlar {

const QList<Rapor> RAPORLAR = {
    {QStringLiteral("yaslandirma"), QStringLiteral("Vade yaşlandırma"), QStringLiteral("takvim")},
    {QStringLiteral("kdv"), QStringLiteral("KDV özeti"), QStringLiteral("fatura")},
    {QStringLiteral("cari_satis"), QStringLiteral("Cari bazında satış"), QStringLiteral("cari")},
    {QStringLiteral("urun_satis"), QStringLiteral("Ürün / hizmet bazında satış"),
     QStringLiteral("urun")},
    {QStringLiteral("kur_farki"), QStringLiteral("Kur farkı (döviz cariler)"),
     QStringLiteral("tahsilat")},
};

}  // namespace raporlar

using raporlar::RAPORLAR;

namespace {

bool bos_ya_da_sifir(const QVariant& d) {
    return d.isNull() || !d.isValid() || d.toLongLong() == 0;
}

QString para_tr(qint64 k) { return ortak::para_tr(k); }
QString para_tr(const para::Toplam& k) { return ortak::para_tr(k); }

// "%12,5": one decimal and a decimal comma; nothing without a share.
QString pay_metni(const QVariant& pay) {
    if (pay.isNull() || !pay.isValid()) return {};
    return u'%' + QString::number(pay.toDouble(), 'f', 1).replace(u'.', u',');
}

// The valuation rate with four decimals; nothing for none or zero.
QString kur_metni(const QVariant& kur) {
    if (kur.isNull() || !kur.isValid()) return {};
    const Ondalik k = para::dec(kur);
    if (k.sifir()) return {};
    return para::bicim(k, 4);
}

// A header on two lines, broken at its last space ("Vadesi\ngelmemiş"), so that its
// column is as narrow as its amounts; an export joins the lines again.
QString iki_satir(QString baslik) {
    const qsizetype i = baslik.lastIndexOf(u' ');
    if (i > 0) baslik[i] = u'\n';
    return baslik;
}

// Room the names of a report want before the list of reports narrows to its icons.
constexpr int AD_PAYI = 260;

// Keeps the name column of a report table readable: the other columns are at least as
// wide as their headers, and the name takes the rest but never less than `en_az`. When
// that does not fit, the columns of `daralan` give way next, down to what their cells
// need (their headers then end in "…"), so that the columns after them (a total) stay in
// sight; only what still does not fit scrolls.
class AdSutunu : public QObject {
  public:
    // Called when what the other columns ask for changed.
    std::function<void()> degisti;

    AdSutunu(ortak::Tablo* t, int en_az, QList<int> daralan = {})
        : QObject(t), t_(t), en_az_(en_az), daralan_(std::move(daralan)) {
        QHeaderView* h = t->horizontalHeader();
        kalin_ = h->font();
        kalin_.setBold(true);
        const QFontMetrics fm(kalin_);
        gerek_.resize(h->count());
        for (int i = 1; i < h->count(); ++i) {
            for (const QString& satir :
                 t->model()->headerData(i, Qt::Horizontal).toString().split(u'\n'))
                gerek_[i] = std::max(gerek_[i], fm.horizontalAdvance(satir) + BASLIK_PAYI);
            if (h->sectionSize(i) < gerek_[i]) t->setColumnWidth(i, gerek_[i]);
        }
        // A header narrowed below its text ends in "…"; its tooltip holds it whole.
        if (!daralan_.isEmpty()) h->setTextElideMode(Qt::ElideRight);
        istenen_.resize(h->count());
        for (int i = 0; i < h->count(); ++i) istenen_[i] = h->sectionSize(i);
        h->setSectionResizeMode(0, QHeaderView::Interactive);
        connect(h, &QHeaderView::sectionResized, this, [this](int i, int, int yeni) {
            if (kendi_) return;
            // A width set by the table's fitting or by the user is what the column asks for;
            // the name column's own is what the others leave, whoever set it.
            if (i > 0 && i < istenen_.size()) istenen_[i] = yeni;
            uydur();
            if (degisti) degisti();
        });
        t->viewport()->installEventFilter(this);
        // What a column's cells need is worked out once per content.
        QAbstractItemModel* m = t->model();
        connect(m, &QAbstractItemModel::modelReset, this, [this] { olculen_.clear(); });
        connect(m, &QAbstractItemModel::layoutChanged, this, [this] { olculen_.clear(); });
        connect(m, &QAbstractItemModel::rowsInserted, this, [this] { olculen_.clear(); });
        connect(m, &QAbstractItemModel::rowsRemoved, this, [this] { olculen_.clear(); });
        connect(m, &QAbstractItemModel::dataChanged, this, [this] { olculen_.clear(); });
        uydur();
    }

    // The width the table needs for its other columns as they ask, with its frame and a
    // vertical scroll bar.
    int istenen() const {
        const QHeaderView* h = t_->horizontalHeader();
        int g = 2 * t_->frameWidth() + t_->verticalScrollBar()->sizeHint().width();
        for (int i = 1; i < istenen_.size() && i < h->count(); ++i)
            if (!h->isSectionHidden(i)) g += istenen_[i];
        return g;
    }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize) uydur();
        return QObject::eventFilter(o, e);
    }

  private:
    // The widest cell of column `c` as the view draws it. The texts are compared by the
    // sum of their characters' widths; only the few widest are measured in full.
    int icerik(int c) {
        if (auto it = olculen_.constFind(c); it != olculen_.cend()) return *it;
        // The texts from the table's own rows (as the view shows them, without the sorter's
        // indexes), the widths of the first 256 characters from a table.
        const ortak::TabloModel* kaynak = t_->model_;
        const QFontMetricsF fm(t_->font());
        const qreal pay = fm.averageCharWidth();
        std::array<qreal, 256> ilk;
        ilk.fill(-1);
        QHash<char16_t, qreal> harf;
        QList<std::pair<qreal, int>> genislik;
        genislik.reserve(kaynak->rowCount());
        qreal en = -1;
        for (int r = 0; r < kaynak->rowCount(); ++r) {
            qreal g = 0;
            for (const QChar ch : kaynak->metin(r, c)) {
                const char16_t u = ch.unicode();
                if (u < ilk.size()) {
                    if (ilk[u] < 0) ilk[u] = fm.horizontalAdvance(ch);
                    g += ilk[u];
                    continue;
                }
                auto h = harf.constFind(u);
                if (h == harf.cend()) h = harf.insert(u, fm.horizontalAdvance(ch));
                g += *h;
            }
            genislik.append({g, r});
            en = std::max(en, g);
        }
        genislik.removeIf([&](const std::pair<qreal, int>& x) { return x.first < en - pay; });
        std::stable_sort(genislik.begin(), genislik.end(),
                         [](const auto& x, const auto& y) { return x.first > y.first; });
        int sonuc = 0;
        QStringList bakilan;
        const auto* sirali = qobject_cast<const QAbstractProxyModel*>(t_->model());
        for (const auto& [g, r] : genislik) {
            if (bakilan.size() == 4) break;
            const QString t = kaynak->metin(r, c);
            if (bakilan.contains(t)) continue;
            bakilan << t;
            const QModelIndex i = sirali ? sirali->mapFromSource(kaynak->index(r, c))
                                         : t_->model()->index(r, c);
            sonuc = std::max(sonuc, t_->sizeHintForIndex(i).width() + 2);
        }
        olculen_.insert(c, sonuc);
        return sonuc;
    }

    void uydur() {
        QHeaderView* h = t_->horizontalHeader();
        if (istenen_.size() != h->count()) return;
        QList<int> boy = istenen_;
        const int alan = t_->viewport()->width();
        auto digerleri = [&] {
            int d = 0;
            for (int i = 1; i < h->count(); ++i)
                if (!h->isSectionHidden(i)) d += boy[i];
            return d;
        };
        int eksik = en_az_ + digerleri() - alan;
        for (int i : daralan_) {
            if (eksik <= 0) break;
            if (i <= 0 || i >= boy.size() || h->isSectionHidden(i)) continue;
            const int pay = std::max(0, boy[i] - std::max(icerik(i), h->minimumSectionSize()));
            const int al = std::min(pay, eksik);
            boy[i] -= al;
            eksik -= al;
        }
        kendi_ = true;
        for (int i = 1; i < h->count(); ++i)
            if (h->sectionSize(i) != boy[i]) h->resizeSection(i, boy[i]);
        h->resizeSection(0, std::max(en_az_, alan - digerleri()));
        // The style cuts a header of two lines without a mark: each line is shortened here.
        const QFontMetrics fm(kalin_);
        for (int i : daralan_) {
            if (i <= 0 || i >= boy.size()) continue;
            std::optional<QString> kisa;
            if (boy[i] < gerek_[i]) {
                QStringList satirlar = t_->model_->kolonlar()[i].baslik.split(u'\n');
                for (QString& s : satirlar) {
                    const QString k = fm.elidedText(s, Qt::ElideRight, std::max(0, boy[i] - BASLIK_PAYI));
                    if (k != s) s = k.isEmpty() ? QStringLiteral("…") : k;
                }
                kisa = satirlar.join(u'\n');
            }
            t_->model_->baslik_goster(i, kisa);
        }
        kendi_ = false;
    }

    static constexpr int BASLIK_PAYI = 28;  // a header's padding and sort mark

    ortak::Tablo* t_;
    int en_az_;
    QList<int> daralan_;
    QList<int> istenen_;
    QList<int> gerek_;  // what each header needs, whole
    QFont kalin_;       // the headers' font
    QHash<int, int> olculen_;  // icerik by column, for the rows shown now
    bool kendi_ = false;
};

}  // namespace

RaporlarSayfasi::RaporlarSayfasi(AnaPencere* ana_) : Sayfa(ana_) {
    setObjectName(QStringLiteral("sayfa"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(24, 16, 24, 16);
    l->setSpacing(16);

    liste = new QListWidget;
    // As wide as the longest label beside its icon and paddings.
    int liste_gen = 0;
    for (const auto& r : RAPORLAR)
        liste_gen = qMax(liste_gen, liste->fontMetrics().horizontalAdvance(r.etiket));
    liste_tam_ = qMax(230, liste_gen + 70);
    liste->setFixedWidth(liste_tam_);
    liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    liste->setTextElideMode(Qt::ElideRight);
    liste->setStyleSheet(QStringLiteral("QListWidget::item{padding:9px 8px;border-radius:6px;}"
                                        "QListWidget::item:selected{background:") +
                         QLatin1String(T::VURGU_ACIK) + QStringLiteral(";color:") +
                         QLatin1String(T::VURGU_KOYU) + QStringLiteral(";}"));
    for (const auto& r : RAPORLAR) {
        auto* o = new QListWidgetItem(T::ikon(r.ikon, T::SOLUK, 18), r.etiket);
        o->setData(Qt::UserRole, r.anahtar);
        o->setToolTip(r.etiket);  // the list is narrower than the longest label
        liste->addItem(o);
    }
    l->addWidget(liste);

    auto* sag = new QVBoxLayout;
    sag->setSpacing(10);
    auto* bas = new QHBoxLayout;
    baslik = new QLabel;
    baslik->setObjectName(QStringLiteral("bolum"));
    bas->addWidget(baslik);
    bas->addStretch();
    yon = new ortak::Segment({{QStringLiteral("alacak"), QStringLiteral("Alacaklarımız")},
                              {QStringLiteral("borc"), QStringLiteral("Borçlarımız")}});
    yon->sec(QStringLiteral("alacak"));
    connect(yon, &ortak::Segment::secildi, this, ortak::korumali(this, [this] { yenile(); }));
    bas->addWidget(yon);
    donem = new ortak::DonemSecici(QStringLiteral("bu_ay"),
                                   [this] { ortak::dene(this, [this] { yenile(); }); });
    bas->addWidget(donem);
    pdf_b = ortak::dugme(QStringLiteral("PDF"), QStringLiteral("pdf"));
    connect(pdf_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _pdf(); }));
    bas->addWidget(pdf_b);
    excel_b = ortak::dugme(QStringLiteral("Excel"), QStringLiteral("excel"));
    connect(excel_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _excel(); }));
    bas->addWidget(excel_b);
    sag->addLayout(bas);

    aciklama = new QLabel;
    aciklama->setObjectName(QStringLiteral("etiket"));
    aciklama->setWordWrap(true);
    sag->addWidget(aciklama);
    aciklama->ensurePolished();
    aciklama->setContentsMargins(0, ortak::harf_tasmasi(aciklama->font()), 0, 0);

    yigin = new QStackedWidget;
    using ortak::Kolon;

    QList<Kolon> yas{Kolon{.baslik = QStringLiteral("Cari"), .alan = "unvan", .esnek = true}};
    for (int b = 0; b < int(C::DILIMLER.size()); ++b) {
        const auto tutar = [b](const Kayit& r) -> QVariant {
            const QVariantList d = r.deger(QStringLiteral("dilimler")).toList();
            if (b >= d.size() || d[b].toLongLong() == 0) return {};
            return d[b];
        };
        Kolon k{.baslik = iki_satir(C::DILIMLER[b].etiket),
                .alan = Kolon::Fn(tutar),
                .tip = QStringLiteral("para"),
                .genislik = 110,
                .ipucu = C::DILIMLER[b].etiket};
        if (b >= 3)
            k.renk = [tutar](const Kayit& r) -> QVariant {
                return tutar(r).isNull() ? QVariant() : QVariant(QString::fromLatin1(T::KIRMIZI));
            };
        yas << k;
    }
    yas << Kolon{.baslik = QStringLiteral("Toplam"),
                 .alan = "toplam",
                 .tip = QStringLiteral("para"),
                 .genislik = 120}
        << Kolon{.baslik = iki_satir(QStringLiteral("En eski (gün)")),
                 .alan = [](const Kayit& r) -> QVariant {
                     const QVariant g = r.deger(QStringLiteral("en_eski"));
                     return g.toLongLong() > 0 ? g : QVariant();
                 },
                 .tip = QStringLiteral("sayi"),
                 .genislik = 90,
                 .ipucu = QStringLiteral("En eski (gün)")};
    t_yas = new ortak::Tablo(yas);

    t_kdv = new ortak::Tablo({
        Kolon{.baslik = QStringLiteral("Fatura"), .alan = "yon", .esnek = true},
        Kolon{.baslik = QStringLiteral("KDV oranı"), .alan = "oran", .genislik = 100},
        Kolon{.baslik = QStringLiteral("Matrah"),
              .alan = "matrah",
              .tip = QStringLiteral("para"),
              .genislik = 140},
        Kolon{.baslik = QStringLiteral("KDV"),
              .alan = "kdv",
              .tip = QStringLiteral("para"),
              .genislik = 130},
    });

    t_cari = new ortak::Tablo({
        Kolon{.baslik = QStringLiteral("Cari"), .alan = "unvan", .esnek = true},
        Kolon{.baslik = QStringLiteral("Fatura sayısı"),
              .alan = "adet",
              .tip = QStringLiteral("sayi"),
              .genislik = 100},
        Kolon{.baslik = QStringLiteral("Matrah (TL)"),
              .alan = "matrah",
              .tip = QStringLiteral("para"),
              .genislik = 140},
        Kolon{.baslik = QStringLiteral("KDV dahil (TL)"),
              .alan = "toplam",
              .tip = QStringLiteral("para"),
              .genislik = 140},
        Kolon{.baslik = QStringLiteral("Pay"),
              .alan = [](const Kayit& r) { return pay_metni(r.deger(QStringLiteral("pay"))); },
              .genislik = 70},
    });

    t_urun = new ortak::Tablo({
        Kolon{.baslik = QStringLiteral("Ürün / hizmet"), .alan = "ad", .esnek = true},
        Kolon{.baslik = QStringLiteral("Miktar"),
              .alan = "miktar",
              .tip = QStringLiteral("sayi"),
              .genislik = 110},
        Kolon{.baslik = QStringLiteral("Birim"), .alan = "birim", .genislik = 70},
        Kolon{.baslik = QStringLiteral("Matrah (TL)"),
              .alan = "matrah",
              .tip = QStringLiteral("para"),
              .genislik = 140},
        Kolon{.baslik = QStringLiteral("Ort. fiyat (TL)"),
              .alan = "ortalama",
              .tip = QStringLiteral("fiyat"),
              .genislik = 130},
    });

    t_kur = new ortak::Tablo({
        Kolon{.baslik = QStringLiteral("Cari"), .alan = "unvan", .esnek = true},
        Kolon{.baslik = QStringLiteral("Para"), .alan = "para", .genislik = 60},
        Kolon{.baslik = iki_satir(QStringLiteral("Döviz bakiye")),
              .alan = "doviz_bakiye",
              .tip = QStringLiteral("bakiye"),
              .genislik = 140,
              .para_alani = QStringLiteral("para")},
        Kolon{.baslik = iki_satir(QStringLiteral("TL defter bakiyesi")),
              .alan = "tl_defter",
              .tip = QStringLiteral("bakiye"),
              .genislik = 150,
              .ipucu =
                  QStringLiteral("Faturalar ve tahsilatların işlem günü kurlarıyla TL karşılığı")},
        Kolon{.baslik = iki_satir(QStringLiteral("Değerleme kuru")),
              .alan = [](const Kayit& r) { return kur_metni(r.deger(QStringLiteral("kur"))); },
              .genislik = 110},
        // Without a rate there is no value and no difference: empty, never 0.
        Kolon{.baslik = iki_satir(QStringLiteral("Bugünkü TL değeri")),
              .alan = "tl_deger",
              .tip = QStringLiteral("bakiye"),
              .genislik = 150,
              .bos_hucre = true},
        Kolon{.baslik = QStringLiteral("Kur farkı"),
              .alan = "fark",
              .tip = QStringLiteral("para"),
              .genislik = 140,
              .renk = [](const Kayit& r) -> QVariant {
                  const QVariant f = r.deger(QStringLiteral("fark"));
                  if (bos_ya_da_sifir(f)) return {};
                  return QString::fromLatin1(f.toLongLong() > 0 ? T::YESIL : T::KIRMIZI);
              },
              .bos_hucre = true},
    });

    for (ortak::Tablo* t : {t_yas, t_cari, t_kur})
        connect(t, &ortak::Tablo::cift_tik, this, [this](const std::optional<Kayit>& r) {
            if (r) ortak::dene(this, [&] { ana->cari_ac(r->tam(QStringLiteral("cari_id"))); });
        });
    // The aging's buckets and oldest day give way before its total, once the list of
    // reports has narrowed.
    QList<AdSutunu*> adlar{new AdSutunu(t_yas, 120, {1, 2, 3, 4, 5, 7}),
                           new AdSutunu(t_kur, 120, {2, 3, 4, 5})};  // the difference stays
    for (ortak::Tablo* t : {t_kdv, t_cari, t_urun}) adlar << new AdSutunu(t, 120);
    for (AdSutunu* a : adlar) a->degisti = [this] { _liste_bicimi(); };
    for (ortak::Tablo* t : {t_yas, t_kdv, t_cari, t_urun, t_kur}) yigin->addWidget(t);
    sag->addWidget(yigin, 1);

    ozet = new QLabel;
    ozet->setObjectName(QStringLiteral("etiket"));
    sag->addWidget(ozet);
    l->addLayout(sag, 1);

    isci = new ortak::Isci(this);
    connect(liste, &QListWidget::currentRowChanged, this,
            ortak::korumali(this, [this] { yenile(); }));
    liste->setCurrentRow(0);
}

void RaporlarSayfasi::resizeEvent(QResizeEvent* e) {
    Sayfa::resizeEvent(e);
    _liste_bicimi();
}

void RaporlarSayfasi::showEvent(QShowEvent* e) {
    Sayfa::showEvent(e);
    _liste_bicimi();
}

void RaporlarSayfasi::_liste_bicimi() {
    if (!isVisible()) return;  // decided on the width it is shown at
    // What the widest report asks for: its other columns as they want to be and room for
    // the names. The same for every report, so that the list keeps its form between them.
    int gerek = 0;
    for (ortak::Tablo* t : {t_yas, t_kdv, t_cari, t_urun, t_kur})
        for (QObject* c : t->children())
            if (auto* a = dynamic_cast<AdSutunu*>(c)) gerek = std::max(gerek, a->istenen());
    const QMargins m = layout()->contentsMargins();
    const int sag = width() - m.left() - m.right() - layout()->spacing() - liste_tam_;
    const bool dar = sag < gerek + AD_PAYI;
    if (dar != liste_dar_) {
        liste_dar_ = dar;
        // Narrow: the list goes above the report, its rows side by side (on as many lines as
        // the width asks), so that the tables have the page's whole width and the reports
        // keep their names.
        static_cast<QBoxLayout*>(layout())->setDirection(dar ? QBoxLayout::TopToBottom
                                                             : QBoxLayout::LeftToRight);
        liste->setFlow(dar ? QListView::LeftToRight : QListView::TopToBottom);
        liste->setWrapping(dar);
        liste->setResizeMode(QListView::Adjust);  // laid out again at each width
        if (dar) {
            liste->setMinimumWidth(0);
            liste->setMaximumWidth(QWIDGETSIZE_MAX);
        } else {
            liste->setMinimumHeight(0);
            liste->setMaximumHeight(QWIDGETSIZE_MAX);
            liste->setFixedWidth(liste_tam_);
        }
    }
    if (!dar) return;
    // The lines the rows take at the page's width.
    const int ic = width() - m.left() - m.right() - 2 * liste->frameWidth() - liste->spacing();
    int satir = 1, dolu = 0;
    for (int i = 0; i < liste->count(); ++i) {
        const int g = liste->sizeHintForIndex(liste->model()->index(i, 0)).width() +
                      liste->spacing();
        if (dolu > 0 && dolu + g > ic) {
            ++satir;
            dolu = 0;
        }
        dolu += g;
    }
    liste->setFixedHeight(satir * (liste->sizeHintForRow(0) + liste->spacing()) +
                          2 * liste->frameWidth() + 2);
}

QString RaporlarSayfasi::_secili() const {
    const QListWidgetItem* o = liste->currentItem();
    return o ? o->data(Qt::UserRole).toString() : QStringLiteral("yaslandirma");
}

void RaporlarSayfasi::filtre(const QString& ad) {
    for (int i = 0; i < liste->count(); ++i)
        if (liste->item(i)->data(Qt::UserRole).toString() == ad) liste->setCurrentRow(i);
}

void RaporlarSayfasi::yenile() {
    isci->birak();  // an aging still on its way no longer applies
    const QString k = _secili();
    for (const auto& r : RAPORLAR)
        if (r.anahtar == k) baslik->setText(r.etiket);
    const bool yas = k == u"yaslandirma";
    yon->setVisible(yas);
    donem->setVisible(!yas && k != u"kur_farki");
    pdf_b->setVisible(yas);
    if (k == u"kur_farki") return _kur_farki();
    if (yas) return _yaslandirma();
    const auto [b, s] = donem->aralik();
    const QString bas = b && !b->isEmpty() ? *b : QStringLiteral("1900-01-01");
    const QString bit = s && !s->isEmpty() ? *s : QStringLiteral("2999-12-31");
    if (k == u"kdv") return _kdv(bas, bit);
    veri::Veri& v = ana->v();
    if (R::FaturaOzetiP o = R::kayitli_fatura_ozeti(v); o || !ortak::Isci::agir(v))
        return _fatura_raporu(k, o ? *o : *R::fatura_ozeti(v), bas, bit);
    // A busy year and the invoices changed since they were summed up: read again on a
    // connection of its own, kept for the window's when none of them was written meanwhile.
    for (ortak::Tablo* t : {t_kdv, t_cari, t_urun}) t->yukle({}, false);
    yigin->setCurrentWidget(k == u"cari_satis" ? t_cari : t_urun);
    ozet->setText(QStringLiteral("Hesaplanıyor…"));
    const std::optional<R::FaturaDurumu> durum = R::fatura_durumu(v);
    isci->baslat(
        v, [](veri::Veri& iv) { return R::fatura_ozeti(iv, false); },
        [this, durum, k, bas, bit, yol = v.yol](const R::FaturaOzetiP& o) {
            if (ana->v().yol != yol) return;  // the file was switched meanwhile
            if (durum) R::fatura_ozeti_tut(ana->v(), *durum, o);
            _fatura_raporu(k, *o, bas, bit);
        },
        [this](const QString& m) {
            ozet->setText(QString());
            ortak::hata(this, QStringLiteral("Sayfa yenilenemedi: ") + m);
        });
}

void RaporlarSayfasi::_fatura_raporu(const QString& k, const R::FaturaOzeti& o,
                                     const QString& bas, const QString& bit) {
    if (k == u"cari_satis") return _cari_satis(o, bas, bit);
    _urun_satis(o, bas, bit);
}

namespace raporlar {

// The aging rows of the table and the totals of the five buckets.
struct YasTablosu {
    Kayitlar satirlar;
    std::array<para::Toplam, 5> toplam{};
};

}  // namespace raporlar

namespace {

using raporlar::YasTablosu;

YasTablosu yas_tablosu(veri::Veri& v, const QString& yon, const QString& bugun) {
    const QList<C::YasSatiri> yas = C::yaslandirma(v, yon, bugun);
    static const auto adlar = std::make_shared<QStringList>(
        QStringList{QStringLiteral("cari_id"), QStringLiteral("unvan"), QStringLiteral("dilimler"),
                    QStringLiteral("toplam"), QStringLiteral("en_eski")});
    YasTablosu t;
    t.satirlar.reserve(yas.size());
    for (const C::YasSatiri& r : yas) {
        QVariantList d;
        d.reserve(int(r.dilimler.size()));
        for (size_t i = 0; i < r.dilimler.size(); ++i) {
            d << qlonglong(r.dilimler[i]);
            t.toplam[i] += r.dilimler[i];
        }
        t.satirlar.append(Kayit(adlar, {qlonglong(r.cari_id), r.unvan, d, qlonglong(r.toplam),
                                        r.en_eski ? QVariant(qlonglong(*r.en_eski)) : QVariant()}));
    }
    return t;
}

}  // namespace

void RaporlarSayfasi::_yaslandirma() {
    yigin->setCurrentWidget(t_yas);
    aciklama->setText(QStringLiteral(
        "Ödemeler en eski vadeli borçtan düşülerek (ilk giren ilk çıkar) hesaplanır. Gün "
        "sayısı, vade tarihinden bugüne geçen süredir."));
    veri::Veri& v = ana->v();
    const QString y = yon->secili().value_or(QStringLiteral("alacak"));
    const QString gun = _bugun.isEmpty() ? veri::bugun() : _bugun;
    auto goster = [this](const YasTablosu& t) {
        t_yas->yukle(t.satirlar, false);
        // Fixed columns as wide as their contents: the name column keeps the room.
        ortak::sabit_kolonlari_daralt(t_yas);
        para::Toplam genel, gecen;
        for (size_t i = 0; i < t.toplam.size(); ++i) {
            genel += t.toplam[i];
            if (i > 0) gecen += t.toplam[i];
        }
        // The PDF's "TOPLAM" row, for the workbook.
        Kayit alt{{"Cari", QStringLiteral("TOPLAM")}};
        for (size_t i = 0; i < t.toplam.size() && i < C::DILIMLER.size(); ++i)
            alt[C::DILIMLER[i].etiket] = QVariant::fromValue(para::tutar(t.toplam[i]));
        alt["Toplam"] = QVariant::fromValue(para::tutar(genel));
        altlar_[t_yas] = alt;
        ozet->setText(QString::number(t.satirlar.size()) + QStringLiteral(" cari  ·  toplam ") +
                      para_tr(genel) + QStringLiteral("  ·  vadesi geçen ") + para_tr(gecen) +
                      QStringLiteral("  ·  90+ gün ") + para_tr(t.toplam[4]));
    };
    const std::optional<R::Durum> durum = R::durum(v);
    if (durum && son_yas_ && son_yas_->durum == *durum && son_yas_->yol == v.yol &&
        son_yas_->yon == y && son_yas_->gun == gun)
        return goster(*son_yas_->tablo);
    auto sakla = [this, durum, y, gun, yol = v.yol](std::shared_ptr<const YasTablosu> t) {
        if (durum) son_yas_ = SonYas{*durum, yol, y, gun, std::move(t)};
    };
    if (!ortak::Isci::agir(v)) {
        auto t = std::make_shared<const YasTablosu>(yas_tablosu(v, y, gun));
        goster(*t);
        return sakla(std::move(t));
    }
    // A busy year: worked out on a connection of its own; nothing of another side or an
    // older file stays on screen meanwhile. It stands for the state the file was in when
    // asked for: kept only under that state.
    t_yas->yukle({}, false);
    ozet->setText(QStringLiteral("Hesaplanıyor…"));
    isci->baslat(
        v,
        [y, gun](veri::Veri& iv) { return std::make_shared<const YasTablosu>(yas_tablosu(iv, y, gun)); },
        [this, goster, sakla, yol = v.yol](const std::shared_ptr<const YasTablosu>& t) {
            if (ana->v().yol != yol) return;  // the file was switched meanwhile
            goster(*t);
            sakla(t);
        },
        [this](const QString& m) {
            ozet->setText(QString());
            ortak::hata(this, QStringLiteral("Sayfa yenilenemedi: ") + m);
        });
}

void RaporlarSayfasi::_kdv(const QString& bas, const QString& bit) {
    veri::Veri& v = ana->v();
    yigin->setCurrentWidget(t_kdv);
    // From the kept day summary: on a busy year with dates in the period changed since it
    // was brought up to date, those dates are read on a connection of its own.
    if (!ortak::Isci::agir(v)) return _kdv_goster(R::kdv_ozeti(v, bas, bit));
    if (const std::optional<R::KdvOzeti> oz = R::kdv_ozeti_hazirsa(v, bas, bit))
        return _kdv_goster(*oz);
    const std::optional<R::FaturaDurumu> durum = R::fatura_durumu(v);
    if (durum && son_kdv_ && son_kdv_->durum == *durum && son_kdv_->yol == v.yol &&
        son_kdv_->bas == bas && son_kdv_->bit == bit)
        return _kdv_goster(son_kdv_->oz);
    t_kdv->yukle({}, false);
    ozet->setText(QStringLiteral("Hesaplanıyor…"));
    isci->baslat(
        v, [bas, bit](veri::Veri& iv) { return R::kdv_ozeti(iv, bas, bit); },
        [this, durum, bas, bit, yol = v.yol](const R::KdvOzeti& oz) {
            if (ana->v().yol != yol) return;  // the file was switched meanwhile
            // Kept only when nothing it read was written meanwhile.
            if (durum && R::fatura_durumu(ana->v()) == durum)
                son_kdv_ = SonKdv{*durum, yol, bas, bit, oz};
            _kdv_goster(oz);
        },
        [this](const QString& m) {
            ozet->setText(QString());
            ortak::hata(this, QStringLiteral("Sayfa yenilenemedi: ") + m);
        });
}

void RaporlarSayfasi::_kdv_goster(const R::KdvOzeti& oz) {
    yigin->setCurrentWidget(t_kdv);
    QList<std::pair<QString, int>> anahtarlar = oz.keys();
    std::stable_sort(anahtarlar.begin(), anahtarlar.end(), [](const auto& a, const auto& b) {
        const bool as = a.first == u"satis", bs = b.first == u"satis";
        if (as != bs) return as;
        return a.second > b.second;
    });
    Kayitlar satirlar;
    qint64 hesaplanan = 0, tevkifat = 0, indirilecek = 0;
    for (const auto& a : anahtarlar) {
        const R::KdvToplam& t = oz.value(a);
        const bool satis = a.first == u"satis";
        satirlar << Kayit{
            {"yon", satis ? QStringLiteral("Satış (hesaplanan KDV)")
                          : QStringLiteral("Alış (indirilecek KDV)")},
            {"oran", u'%' + QString::number(a.second)},
            {"matrah", qlonglong(t.matrah)},
            {"kdv", qlonglong(t.kdv)},
        };
        if (satis) {
            hesaplanan += t.kdv;
            tevkifat += t.tevkifat;
        } else {
            indirilecek += t.kdv;
        }
    }
    t_kdv->yukle(satirlar, false);
    ortak::sabit_kolonlari_daralt(t_kdv);
    const QString tev =
        tevkifat ? QStringLiteral("  −  tevkifat (eski kayıt) ") + para_tr(tevkifat) : QString();
    // The summary's result (what is left to pay) as the workbook's last row.
    altlar_[t_kdv] = Kayit{{"Fatura", QStringLiteral("TOPLAM")},
                           {"KDV", QVariant::fromValue(
                                       para::tutar(hesaplanan - tevkifat - indirilecek))}};
    ozet->setText(QStringLiteral("Hesaplanan ") + para_tr(hesaplanan) + tev +
                  QStringLiteral("  −  indirilecek ") + para_tr(indirilecek) +
                  QStringLiteral("  =  ") + para_tr(hesaplanan - tevkifat - indirilecek) +
                  QStringLiteral(" (bilgi amaçlı)"));
    aciklama->setText(QStringLiteral(
        "Dövizli faturalar fatura kuruyla TL'ye çevrilir. Beyanname için mali müşavirinizin "
        "kayıtları esastır."));
}

void RaporlarSayfasi::_cari_satis(const R::FaturaOzeti& o, const QString& bas,
                                  const QString& bit) {
    yigin->setCurrentWidget(t_cari);
    const Kayitlar satirlar = R::cari_satis(o, bas, bit);
    t_cari->yukle(satirlar, false);
    ortak::sabit_kolonlari_daralt(t_cari);
    para::Toplam toplam;
    for (const Kayit& r : satirlar) toplam += r.tam(QStringLiteral("toplam"));
    altlar_[t_cari] = Kayit{{"Cari", QStringLiteral("TOPLAM")},
                            {"KDV dahil (TL)", QVariant::fromValue(para::tutar(toplam))}};
    ozet->setText(QString::number(satirlar.size()) + QStringLiteral(" müşteri  ·  toplam ") +
                  para_tr(toplam));
    aciklama->setText(QStringLiteral("İade faturaları düşülür. Tutarlar TL karşılığıdır."));
}

void RaporlarSayfasi::_urun_satis(const R::FaturaOzeti& o, const QString& bas,
                                  const QString& bit) {
    yigin->setCurrentWidget(t_urun);
    const Kayitlar satirlar = R::urun_satis(o, bas, bit);
    t_urun->yukle(satirlar, false);
    ortak::sabit_kolonlari_daralt(t_urun);
    para::Toplam toplam;
    for (const Kayit& r : satirlar) toplam += r.tam(QStringLiteral("matrah"));
    altlar_[t_urun] = Kayit{{"Ürün / hizmet", QStringLiteral("TOPLAM")},
                            {"Matrah (TL)", QVariant::fromValue(para::tutar(toplam))}};
    ozet->setText(QString::number(satirlar.size()) + QStringLiteral(" kalem  ·  toplam matrah ") +
                  para_tr(toplam));
    aciklama->setText(QStringLiteral("Aynı ad ve birimle girilen kalemler birleştirilir."));
}

void RaporlarSayfasi::_kur_farki() {
    veri::Veri& v = ana->v();
    yigin->setCurrentWidget(t_kur);
    const QStringList paralar = R::kur_farki_paralari(v);
    QMap<QString, QVariant> kurlar;
    QStringList eksik;
    for (const QString& p : paralar) {
        std::optional<Ondalik> k;
        if (ana->kur_seridi)
            k = ana->kur_seridi->kur(p, QStringLiteral("tcmb"), QStringLiteral("alis"));
        // Only when the strip has none: the central bank asked here, on this thread.
        if (!k) {
            const auto& getir = ortak::kancalar().kur;
            if (getir) k = getir(p, veri::bugun(), QStringLiteral("alis")).kur;
        }
        if (k)
            kurlar.insert(p, QVariant::fromValue(*k));
        else
            eksik << p;
    }
    const Kayitlar satirlar = R::kur_farki(v, kurlar);
    t_kur->yukle(satirlar, false);
    ortak::sabit_kolonlari_daralt(t_kur);
    para::Toplam fark;
    bool kursuz = false;  // a listed account without a valuation: the total is not known
    for (const Kayit& r : satirlar) {
        const QVariant f = r.deger(QStringLiteral("fark"));
        if (f.isNull() || !f.isValid())
            kursuz = true;
        else
            fark += f.toLongLong();
    }
    // Without a valuation for every account the total is not known: its cell stays empty.
    altlar_[t_kur] = Kayit{{"Cari", QStringLiteral("TOPLAM")}};
    if (!kursuz) altlar_[t_kur]["Kur farkı"] = QVariant::fromValue(para::tutar(fark));
    QString m = QString::number(satirlar.size()) + QStringLiteral(" döviz cari  ·  toplam kur farkı ") +
                (kursuz ? QStringLiteral("hesaplanamadı") : para_tr(fark));
    if (!eksik.isEmpty()) m += QStringLiteral("  ·  kur alınamadı: ") + eksik.join(u", ");
    ozet->setText(m);
    aciklama->setText(QStringLiteral(
        "Döviz bakiye bugünkü TCMB döviz alış kuruyla TL'ye çevrilir ve TL defter bakiyesiyle "
        "karşılaştırılır. Fark artıysa kur farkı lehimizedir. Bilgi amaçlıdır; kur farkı "
        "faturası ve kayıt için mali müşavirinize danışın."));
}

void RaporlarSayfasi::kurlar_degisti() {
    if (!isVisible() || _secili() != u"kur_farki") return;
    _kur_farki();
}

void RaporlarSayfasi::_pdf() {
    veri::Veri& v = ana->v();
    const QString y = yon->secili().value_or(QStringLiteral("alacak"));
    const QString gun = (_bugun.isEmpty() ? veri::bugun() : _bugun).remove(u'-');
    const QString yol = ortak::cikti_klasoru(v, QStringLiteral("Raporlar")) + u'/' +
                        ortak::dosya_adi(QStringLiteral("Yaslandirma ") + y + u' ' + gun) +
                        QStringLiteral(".pdf");
    try {
        if (!ortak::yazma_isi(this, QStringLiteral("PDF hazırlanıyor…"), v,
                              [yol, y, bugun = _bugun](veri::Veri& iv) {
                                  B::yaslandirma_pdf(iv, yol, y, bugun);
                              }))
            return;
    } catch (const hata::Hata& e) {
        // The file could not be put in place: usually held open by a viewer.
        if (!e.mesaj().startsWith(u"PDF dosyası yazılamadı")) throw;
        ortak::hata(this, QStringLiteral("PDF yazılamadı; dosya açık olabilir."));
        return;
    }
    ortak::ac(yol);
}

void RaporlarSayfasi::_excel() {
    auto* t = qobject_cast<ortak::Tablo*>(yigin->currentWidget());
    if (!t) return;
    // What the figures cover: the period, or the day of an aging or a valuation.
    const QString k = _secili();
    QString donem_metni;
    if (k == u"yaslandirma" || k == u"kur_farki") {
        donem_metni = ortak::tarih_tr(_bugun.isEmpty() ? veri::bugun() : _bugun);
    } else {
        const auto [b, s] = donem->aralik();
        const bool bv = b && !b->isEmpty(), sv = s && !s->isEmpty();
        donem_metni = !bv && !sv ? QStringLiteral("Tüm zamanlar")
                                 : (bv ? ortak::tarih_tr(*b) : QStringLiteral("…")) +
                                       QStringLiteral(" - ") +
                                       (sv ? ortak::tarih_tr(*s) : QStringLiteral("…"));
    }
    ortak::excel_aktar(this, *t, baslik->text(), ana->v(), donem_metni,
                       altlar_.value(t));
}
