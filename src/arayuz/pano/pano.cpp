// Dashboard page: cards, chart box, the three short lists and their figures.
#include "arayuz/pano/pano.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <functional>

#include "arayuz/ana/ana.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/deger.h"
#include "cekirdek/para.h"
#include "cekirdek/rapor.h"
#include "cekirdek/veri.h"

namespace R = rapor;

namespace pano {

namespace {

// Stands between the parts of a line of text; the menu separator `ortak::AYRAC` is something else.
const QString AYRAC = QStringLiteral("  ·  ");

}  // namespace

// Widens column `kolon` so the widest of `ornekler` fits in the table's font.
static void _sigdir(ortak::Tablo* t, int kolon, const QStringList& ornekler) {
    // Starting from the present width means a column is only ever widened. The 24 pixels leave
    // room around the text.
    int gen = t->columnWidth(kolon);
    for (const QString& o : ornekler) gen = qMax(gen, t->fontMetrics().horizontalAdvance(o) + 24);
    t->setColumnWidth(kolon, gen);
}

namespace {

// A white titled panel around `ic`, with `sag` at the right end of its title row.
QFrame* _kutu(const QString& baslik, QWidget* ic, QWidget* sag = nullptr) {
    // The frame has no parent yet: the caller has to add it to a layout. `ic` and `sag` become its
    // children through the layouts here, and `ic` takes the height left over.
    auto* f = new QFrame;
    f->setObjectName(QStringLiteral("kart"));
    auto* l = new QVBoxLayout(f);
    l->setContentsMargins(16, 12, 16, 12);
    l->setSpacing(8);
    auto* satir = new QHBoxLayout;
    auto* lb = new QLabel(baslik);
    lb->setObjectName(QStringLiteral("bolum"));
    lb->setTextFormat(Qt::PlainText);
    satir->addWidget(lb);
    satir->addStretch();
    if (sag) satir->addWidget(sag);
    l->addLayout(satir);
    l->addWidget(ic, 1);
    return f;
}

}  // namespace

// Kind of an invoice as the list shows it: a sales return in draft reads "Satış iadesi · taslak".
// A `yon` other than "satis" counts as a purchase, and a `durum` other than the two below adds
// nothing.
QString fatura_turu(const Kayit& r) {
    const bool satis = r.metin(QStringLiteral("yon")) == u"satis";
    QString t = r.metin(QStringLiteral("tip")) == u"IADE"
                    ? (satis ? QStringLiteral("Satış iadesi") : QStringLiteral("Alış iadesi"))
                    : (satis ? QStringLiteral("Satış") : QStringLiteral("Alış"));
    const QString d = r.metin(QStringLiteral("durum"));
    if (d == u"taslak") t += QStringLiteral(" · taslak");
    if (d == u"iptal") t += QStringLiteral(" · iptal");
    return t;
}

// Two independent choices give four texts, such as "Alınan çek". Values other than "tahsilat" and
// "cek" fall to "Verilen" and "senet".
QString evrak_turu(const Kayit& r) {
    return (r.metin(QStringLiteral("yon")) == u"tahsilat" ? QStringLiteral("Alınan ")
                                                          : QStringLiteral("Verilen ")) +
           (r.metin(QStringLiteral("sekil")) == u"cek" ? QStringLiteral("çek")
                                                       : QStringLiteral("senet"));
}

// Sub-text of the cash card: up to three account names, then the balance of each foreign currency,
// then the cheques and notes in the portfolio.
QString nakit_alti(const R::Pano& p) {
    QStringList adlar;
    QMap<QString, qint64> doviz;
    for (const Kayit& h : p.hesaplar) {
        // Only the names stop at three; the loop goes on, because the currency sums below need
        // every account. `ayrik` isolates a name so that its writing direction does not disturb
        // the rest of the line.
        if (adlar.size() < 3) adlar << deger::ayrik(h.metin(QStringLiteral("ad")));
        const QString pb = h.metin(QStringLiteral("para"));
        // Accounts in the same currency are added together. Lira accounts, and those without a
        // currency, stay out of this map.
        if (!pb.isEmpty() && pb != u"TRY") doviz[pb] += h.tam(QStringLiteral("bakiye"));
    }
    QString m = adlar.join(AYRAC);
    // Foreign-currency balances are not in the lira value: each currency on its own.
    QStringList sira = para::PARA_BIRIMLERI;
    // Currencies missing from the known list follow it in the map's key order, so no balance is
    // lost for having an unlisted code.
    for (const QString& pb : doviz.keys())
        if (!sira.contains(pb)) sira << pb;
    // `value` gives 0 for a currency no account has, so those are skipped. So is one whose
    // accounts cancel out, such as 500 and -500.
    for (const QString& pb : sira)
        if (doviz.value(pb) != 0) m += AYRAC + ortak::para_tr(doviz.value(pb), pb);
    if (p.portfoy_toplam != 0)
        m += AYRAC + QStringLiteral("portföyde çek/senet ") + ortak::para_tr(p.portfoy_toplam);
    return m;
}

// Kuruş become lira for the chart: 123456 is drawn as 1234.56. The doubles serve the drawing only;
// the cards format the whole kuruş amounts.
QList<Nokta> grafik_noktalari(const R::Pano& p) {
    QList<Nokta> l;
    for (const R::Ay& a : p.aylik) l.append({a.ay, a.satis / 100.0, a.tahsilat / 100.0, a.dosyada});
    return l;
}

// Names each year with missing months once: "2024-11" and "2024-12" together give "2024". The
// empty text means no month is missing, and `_goster` then hides the note.
QString grafik_notu(const R::Pano& p) {
    QStringList yillar;
    for (const R::Ay& a : p.aylik)
        if (!a.dosyada && !yillar.contains(a.ay.left(4))) yillar << a.ay.left(4);
    if (yillar.isEmpty()) return {};
    const QString y = yillar.join(QStringLiteral(", "));
    // One `arg` call fills both places, since it replaces every occurrence of `%1`.
    return QStringLiteral(
               "%1 yılının ayları bu dosyada değil; %1 yılının dosyası bu klasörde bulunamadı.")
        .arg(y);
}

}  // namespace pano

// Builds the page once, without figures. `yenile` obtains them later and `_goster` writes them
// into the widgets made here, so each member that `_goster` uses must be set by the end of this
// constructor.
PanoSayfasi::PanoSayfasi(AnaPencere* ana_) : Sayfa(ana_) {
    setObjectName(QStringLiteral("sayfa"));
    auto* kok = new QVBoxLayout(this);
    kok->setContentsMargins(0, 0, 0, 0);
    auto* kaydir = new QScrollArea;
    // The content follows the width of the window, and scrolling starts when it no longer fits.
    kaydir->setWidgetResizable(true);
    kaydir->setFrameShape(QFrame::NoFrame);
    auto* ic = new QWidget;
    ic->setObjectName(QStringLiteral("sayfa"));
    kaydir->setWidget(ic);
    kok->addWidget(kaydir);

    auto* d = new QVBoxLayout(ic);
    d->setContentsMargins(24, 20, 24, 24);
    d->setSpacing(16);

    // Cards, each a door to the page behind its figure.
    auto* kartlar = new QGridLayout;
    kartlar->setSpacing(14);
    // One row per card. `kart` points to the member that receives the new card, so the table both
    // describes the cards and fills the `k_` members.
    struct KartTanim {
        ortak::Kart** kart;
        const char* baslik;
        const char* ikon;
        const char* renk;
        const char* sayfa;
        const char* filtre;
    };
    // The order here is the order on screen, three to a row. A null filter means the page is
    // opened without one.
    const KartTanim tanimlar[] = {
        {&k_alacak, "Toplam alacak", "cari", "mavi", "cariler", "borclu"},
        {&k_gecen, "Vadesi geçen", "uyari", "kirmizi", "raporlar", "yaslandirma"},
        {&k_satis, "Bu ay satış", "fatura", "mor", "faturalar", "satis"},
        {&k_tahsilat, "Bu ay tahsilat", "tahsilat", "yesil", "tahsilat", "tahsilat"},
        {&k_nakit, "Kasa + banka", "kasa", "camgobegi", "hesaplar", nullptr},
        {&k_borc, "Toplam borcumuz", "cari", "sari", "cariler", "alacakli"},
    };
    int i = 0;
    for (const KartTanim& t : tanimlar) {
        auto* k =
            new ortak::Kart(QString::fromUtf8(t.baslik), QString::fromLatin1(t.ikon),
                            QString::fromLatin1(tema::VURGU), nullptr, QString::fromLatin1(t.renk));
        *t.kart = k;
        // Row and column follow from the running number: the fifth card has `i` = 4 and lands in
        // row 1, column 1, counted from zero.
        kartlar->addWidget(k, i / 3, i % 3);
        ++i;
    }
    for (int c = 0; c < 3; ++c) kartlar->setColumnStretch(c, 1);
    // Needs the members filled by the loop above, since it connects through `*t.kart`.
    for (const KartTanim& t : tanimlar) {
        const QString sayfa = QString::fromLatin1(t.sayfa);
        // A null pointer must become `nullopt` and not an empty text, so that `git` can tell "no
        // filter" from a filter. Page and filter are captured as copies because `tanimlar` is gone
        // when a card is clicked.
        const std::optional<QString> filtre =
            t.filtre ? std::optional<QString>(QString::fromLatin1(t.filtre)) : std::nullopt;
        connect(*t.kart, &ortak::Kart::tiklandi, this,
                ortak::korumali(this, [this, sayfa, filtre] { ana->git(sayfa, filtre); }));
    }
    d->addLayout(kartlar);

    using ortak::Kolon;
    auto orta = new QHBoxLayout;
    orta->setSpacing(14);
    grafik = new pano::Grafik;
    // Overdue receivables per customer. The name column is the flexible one; the other two have
    // fixed widths, of which the amount's is checked again at the end of the constructor.
    geciken = new ortak::Tablo(
        {Kolon{.baslik = QStringLiteral("Cari"), .alan = QStringLiteral("unvan"), .esnek = true},
         Kolon{.baslik = QStringLiteral("Gecikmiş"),
               .alan = QStringLiteral("tutar"),
               .tip = QStringLiteral("para"),
               .genislik = 110},
         Kolon{.baslik = QStringLiteral("Gün"),
               .alan = QStringLiteral("gun"),
               .tip = QStringLiteral("sayi"),
               .genislik = 50}});
    geciken->setMinimumHeight(220);
    // Uses `dene` inside the slot because `korumali` drops the signal's arguments, and the record
    // is needed here. Without a record the double click does nothing.
    connect(geciken, &ortak::Tablo::cift_tik, this, [this](const std::optional<Kayit>& r) {
        if (r) ortak::dene(this, [&] { ana->cari_ac(r->tam(QStringLiteral("cari_id"))); });
    });
    // Months that no file here holds get a note under the chart instead of bars.
    auto* grafik_alan = new QWidget;
    auto* ga = new QVBoxLayout(grafik_alan);
    ga->setContentsMargins(0, 0, 0, 0);
    ga->addWidget(grafik, 1);
    grafik_not = new QLabel;
    grafik_not->setObjectName(QStringLiteral("alt_baslik"));
    grafik_not->setTextFormat(Qt::PlainText);
    grafik_not->setWordWrap(true);
    // Hidden until `_goster` has a text for it, so an empty label takes no room under the chart.
    grafik_not->hide();
    ga->addWidget(grafik_not);
    // The stretches 3 and 2 share the row's width between chart and list; the lower row uses the
    // same ratio, so the panels line up.
    orta->addWidget(pano::_kutu(QStringLiteral("Son 6 ay"), grafik_alan), 3);
    orta->addWidget(pano::_kutu(QStringLiteral("Vadesi geçen alacaklar"), geciken), 2);
    d->addLayout(orta);

    auto alt = new QHBoxLayout;
    alt->setSpacing(14);
    // Latest invoices. The kind is not a field of the record: `fatura_turu` puts it together for
    // each row from direction, type and state.
    son = new ortak::Tablo(
        {Kolon{.baslik = QStringLiteral("Tarih"),
               .alan = QStringLiteral("tarih"),
               .tip = QStringLiteral("tarih"),
               .genislik = 90},
         Kolon{.baslik = QStringLiteral("No"), .alan = QStringLiteral("no"), .genislik = 150},
         Kolon{.baslik = QStringLiteral("Cari"), .alan = QStringLiteral("unvan"), .esnek = true},
         Kolon{.baslik = QStringLiteral("Tür"),
               .alan = [](const Kayit& r) { return pano::fatura_turu(r); },
               .genislik = 100},
         Kolon{.baslik = QStringLiteral("Tutar"),
               .alan = QStringLiteral("odenecek"),
               .tip = QStringLiteral("para"),
               .genislik = 120,
               .para_alani = QStringLiteral("para")}});
    son->setMinimumHeight(260);
    // Opens the invoice itself by its `id`, whereas the list of overdue customers goes by
    // `cari_id`.
    connect(son, &ortak::Tablo::cift_tik, this, [this](const std::optional<Kayit>& r) {
        if (r) ortak::dene(this, [&] { ana->fatura_ac(r->tam(QStringLiteral("id"))); });
    });
    tum = ortak::dugme(QStringLiteral("Tümü"), {}, QStringLiteral("duz"));
    // Leads to the same page and filter as the card of this month's sales.
    connect(tum, &QPushButton::clicked, this, ortak::korumali(this, [this] {
                ana->git(QStringLiteral("faturalar"), QStringLiteral("satis"));
            }));
    // Cheques and notes falling due soon, with the kind worked out per row by `evrak_turu`.
    evrak = new ortak::Tablo(
        {Kolon{.baslik = QStringLiteral("Vade"),
               .alan = QStringLiteral("evrak_vade"),
               .tip = QStringLiteral("tarih"),
               .genislik = 90},
         Kolon{.baslik = QStringLiteral("Tür"),
               .alan = [](const Kayit& r) { return pano::evrak_turu(r); },
               .genislik = 100},
         Kolon{.baslik = QStringLiteral("Cari"), .alan = QStringLiteral("unvan"), .esnek = true},
         Kolon{.baslik = QStringLiteral("Tutar"),
               .alan = QStringLiteral("tutar"),
               .tip = QStringLiteral("para"),
               .genislik = 110,
               .para_alani = QStringLiteral("para")}});
    evrak->setMinimumHeight(260);
    // The record only shows that a row was hit; its contents are not used, as the click leads to
    // the list of cheques and notes and not to a single one.
    connect(evrak, &ortak::Tablo::cift_tik, this, [this](const std::optional<Kayit>& r) {
        if (r)
            ortak::dene(this,
                        [&] { ana->git(QStringLiteral("tahsilat"), QStringLiteral("evrak")); });
    });
    alt->addWidget(pano::_kutu(QStringLiteral("Son faturalar"), son, tum), 3);
    alt->addWidget(pano::_kutu(QStringLiteral("Vadesi yaklaşan çek / senet (7 gün)"), evrak), 2);
    d->addLayout(alt);
    d->addStretch();
    // The page's one worker, a child of the page, used by `yenile` for the slow calculation.
    isci = new ortak::Isci(this);

    // Fixed columns at least as wide as what they show in the table's font.
    const QString tarih = QStringLiteral("00.00.0000");
    const QString tutar = QStringLiteral("9.999.999,99 ₺");
    // The second argument is the column's position in the definitions above, counted from zero.
    // Moving a column means changing it here and in the `ada_yer_ver` calls of `_goster`.
    pano::_sigdir(geciken, 1, {tutar});
    pano::_sigdir(son, 0, {tarih});
    pano::_sigdir(son, 1, {QStringLiteral("BXR2025000000000")});
    // Which sample is widest depends on the font, so both are measured and the wider one counts.
    pano::_sigdir(son, 3,
                  {QStringLiteral("Satış iadesi · taslak"), QStringLiteral("Alış · iptal")});
    pano::_sigdir(son, 4, {tutar});
    pano::_sigdir(evrak, 0, {tarih});
    pano::_sigdir(evrak, 1, {QStringLiteral("Verilen senet"), QStringLiteral("Alınan senet")});
}

// Brings the figures up to date in one of three ways: the kept ones when nothing has changed, a
// calculation on the spot for a light file, or one in the worker for a heavy one. All three end in
// `_goster`.
void PanoSayfasi::yenile() {
    veri::Veri& v = ana->v();
    // A day set in `bugun_` takes the place of today's date, for the query as well as for the
    // comparison with the kept figures.
    const QString gun = bugun_.isEmpty() ? veri::bugun() : bugun_;
    const std::optional<R::Durum> durum = R::durum(v);
    // State, file and day must all agree. The day counts because overdue amounts change at
    // midnight even when the file does not. Without a state nothing can be compared, and the
    // figures are worked out again.
    if (durum && son_ && son_->durum == *durum && son_->yol == v.yol && son_->gun == gun) {
        isci->birak();
        _goster(*son_->pano);
        return;
    }
    // Holds the state, day and path read before the calculation. If the file changes while it
    // runs, the result is kept under the old state, so the next call does not match and calculates
    // again.
    auto sakla = [this, durum, gun, yol = v.yol](std::shared_ptr<const R::Pano> p) {
        if (durum) son_ = Son{*durum, yol, gun, std::move(p)};
    };
    // The months of a carried-over year's previous year come from that year's file.
    if (!ortak::Isci::agir(v) && !R::onceki_yila_uzanir(v, 6, gun)) {
        isci->birak();
        // Every figure first, so a failing query leaves the page as it was.
        const quint64 once = veri::sinir_disi_sayisi();
        // Held by a shared pointer to const, so the kept figures and the shown ones are the same
        // object and nobody can alter it afterwards.
        auto p = std::make_shared<const R::Pano>(R::pano(v, gun));
        _goster(*p);
        // Comes after `_goster` because the move empties `p`.
        sakla(std::move(p));
        ortak::sinir_disi_bildir(this, v, once);
        return;
    }
    // A busy year: the figures are worked out on a connection of their own; the cards say
    // so meanwhile, and a failure leaves them as they were. They stand for the state the
    // file was in when asked for: kept only under that state.
    const QList<ortak::Kart*> kartlar{k_alacak, k_gecen, k_satis, k_tahsilat, k_nakit, k_borc};
    // The present sub-texts in the order of `kartlar`; the failure callback puts them back by the
    // same index.
    QStringList altlar;
    for (ortak::Kart* k : kartlar) {
        altlar << k->alt_metni();
        k->alt_yaz(QStringLiteral("hesaplanıyor…"));
    }
    // The first callable does the work and uses only `iv` and its own copy of `gun`: it must not
    // touch the page, its widgets or `ana->v()`. The other two write to widgets and so belong to
    // the GUI thread.
    isci->baslat(
        v, [gun](veri::Veri& iv) { return std::make_shared<const R::Pano>(R::pano(iv, gun)); },
        [this, yol = v.yol, sakla, once = veri::sinir_disi_sayisi()](
            const std::shared_ptr<const R::Pano>& p) {
            // The path captured at the start is compared with that of the file open now; otherwise
            // figures of the former file would appear on the page of the new one and be kept.
            if (ana->v().yol != yol) return;  // the file was switched meanwhile
            _goster(*p);
            sakla(p);
            ortak::sinir_disi_bildir(this, ana->v(), once);
        },
        [this, kartlar, altlar](const QString& m) {
            // Only the sub-texts were replaced while waiting, so putting them back is enough; the
            // amounts on the cards were not touched.
            for (int i = 0; i < kartlar.size(); ++i) kartlar[i]->alt_yaz(altlar[i]);
            ortak::hata(this, QStringLiteral("Sayfa yenilenemedi: ") + m);
        });
}

// Writes one complete set of figures into the cards, the chart and the lists. It runs no query of
// its own, so kept figures can be shown again as they are.
void PanoSayfasi::_goster(const R::Pano& p) {
    k_alacak->ayarla(ortak::para_tr(p.alacak), QStringLiteral("müşterilerin bize borcu"));
    k_gecen->ayarla(ortak::para_tr(p.vadesi_gecen), p.n_geciken > 0
                                                        ? QStringLiteral("%1 cari").arg(p.n_geciken)
                                                        : QStringLiteral("gecikme yok"));
    // A month outside this file gets a dash, because a zero would read as a month without sales or
    // collections.
    if (p.ay_dosyada) {
        k_satis->ayarla(ortak::para_tr(p.satis_ay),
                        QStringLiteral("alış ") + ortak::para_tr(p.alis_ay));
        k_tahsilat->ayarla(ortak::para_tr(p.tahsilat_ay),
                           QStringLiteral("ödeme ") + ortak::para_tr(p.odeme_ay));
    } else {
        for (ortak::Kart* k : {k_satis, k_tahsilat})
            k->ayarla(QStringLiteral("—"), QStringLiteral("bu ay bu dosyada değil"));
    }
    // The main figure is the lira value; balances in other currencies appear only in the sub-text
    // from `nakit_alti`.
    k_nakit->ayarla(ortak::para_tr(p.nakit), pano::nakit_alti(p));
    k_borc->ayarla(ortak::para_tr(p.borc), QStringLiteral("tedarikçilere borcumuz"));
    grafik->ayarla(pano::grafik_noktalari(p));
    grafik_not->setText(pano::grafik_notu(p));
    // Decided anew on each call, so the note disappears again once all months are there.
    grafik_not->setVisible(!grafik_not->text().isEmpty());
    geciken->yukle(p.geciken, false);
    son->yukle(p.son_faturalar, false);
    evrak->yukle(p.evrak_yaklasan, false);
    // The name columns take what the amounts and dates leave.
    for (ortak::Tablo* t : {geciken, son, evrak}) ortak::sabit_kolonlari_daralt(t);
    // The customer's name before the kind, then the number.
    ortak::ada_yer_ver(son, 3);
    // Kind and number are columns 3 and 1 of `son`. Both calls come after loading and narrowing,
    // so they work with the rows and widths now in the table.
    ortak::ada_yer_ver(son, 1);
}
