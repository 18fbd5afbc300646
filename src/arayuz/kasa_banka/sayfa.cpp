// The cash and bank page.
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "arayuz/ana/ana.h"
#include "arayuz/kasa_banka/kasa_banka.h"
#include "arayuz/ortak/donem_secici.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/deger.h"
#include "cekirdek/odeme.h"
#include "cekirdek/veri.h"

namespace O = odeme;

namespace {

// Turns a zero amount into an empty value, so the in and out columns show a figure only on the
// side that moved: 0 becomes blank, 1500 passes through unchanged. A null or non-numeric value
// converts to 0 and becomes blank too.
QVariant sifirsa_bos(const QVariant& k) { return k.toLongLong() == 0 ? QVariant() : k; }

// True only for VRM- followed by exactly five digits: VRM-00012 matches, VRM-123 and EVRAK-00012
// do not. The pattern is static, so it is compiled once. _sil uses the result to word its
// question.
bool virman_bacagi(const QString& no) {
    static const QRegularExpression re(QStringLiteral("^VRM-\\d{5}$"));
    return re.match(no).hasMatch();
}

}  // namespace

// Amounts of different currencies are never added together. Active accounts of 100 TRY, 50 TRY and
// 20 USD give a lira part of 150 followed by a dollar part of 20; an inactive account adds
// nothing, not even its currency.
QString hesap_toplami(const Kayitlar& hesaplar) {
    QMap<QString, para::Toplam> toplam;
    for (const Kayit& r : hesaplar) {
        if (r.tam(QStringLiteral("aktif")) == 0) continue;
        QString pb = r.metin(QStringLiteral("para"));
        // A blank currency joins the lira sum instead of forming a nameless one.
        if (pb.isEmpty()) pb = QStringLiteral("TRY");
        toplam[pb] += r.tam(QStringLiteral("bakiye"));
    }
    QStringList parcalar;
    // Lira is also shown when no account is active, so the label then reads as a zero total
    // instead of ending after its caption. If only foreign accounts are active, no lira part
    // appears.
    if (toplam.isEmpty() || toplam.contains(QStringLiteral("TRY")))
        parcalar << ortak::para_tr(toplam.value(QStringLiteral("TRY")));
    // QMap iterates in key order, which gives the other codes their fixed order; lira is skipped
    // because it was placed first above.
    for (auto i = toplam.cbegin(); i != toplam.cend(); ++i)
        if (i.key() != u"TRY") parcalar << ortak::para_tr(i.value(), i.key());
    return QStringLiteral("Toplam: ") + parcalar.join(QStringLiteral("  ·  "));
}

// Only builds and connects the widgets; the accounts are read by yenile(). From there control runs
// from the account list to the movements: a new selection or a new period calls hareket_yenile(),
// which fills the right side.
KasaBankaSayfasi::KasaBankaSayfasi(AnaPencere* ana_) : Sayfa(ana_) {
    setObjectName(QStringLiteral("sayfa"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(24, 16, 24, 16);
    l->setSpacing(12);

    auto* ust = new QHBoxLayout;
    toplam = new QLabel;
    toplam->setObjectName(QStringLiteral("bolum"));
    ust->addWidget(toplam);
    ust->addStretch();
    // Each row makes one button, and its last member is the kind handed to islem() and on to
    // VirmanForm, so the spelling must match what that form compares against.
    const struct {
        const char* metin;
        const char* ikon;
        const char* tur;
    } islemler[] = {{"Gider / masraf", "arti", "gider"},
                    {"Gelir", "arti", "gelir"},
                    {"Virman", "kopya", "virman"}};
    for (const auto& i : islemler) {
        auto* b = ortak::dugme(QString::fromUtf8(i.metin), QString::fromUtf8(i.ikon));
        // The kind is copied into the lambda as a QString, because the click comes long after the
        // loop variable is gone.
        connect(b, &QPushButton::clicked, this,
                ortak::korumali(this, [this, t = QString::fromUtf8(i.tur)] { islem(t); }));
        ust->addWidget(b);
    }
    auto* yeni_b = ortak::dugme(QStringLiteral("Yeni hesap"), QStringLiteral("arti"),
                                QStringLiteral("birincil"));
    connect(yeni_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { yeni(); }));
    ust->addWidget(yeni_b);
    l->addLayout(ust);

    bolme = new QSplitter(Qt::Horizontal);

    hesap = new ortak::Tablo(
        {
            ortak::Kolon{.baslik = QStringLiteral("Hesap"), .alan = "ad", .esnek = true},
            ortak::Kolon{.baslik = QStringLiteral("Tür"),
                         .alan =
                             [](const Kayit& r) {
                                 return O::etiket(O::HESAP_TURLERI, r.metin(QStringLiteral("tur")));
                             },
                         .genislik = 110},
            ortak::Kolon{.baslik = QStringLiteral("Bakiye"),
                         .alan = "bakiye",
                         .tip = QStringLiteral("para"),
                         .genislik = 130,
                         .para_alani = QStringLiteral("para")},
        },
        nullptr, [this](const Kayit&) {
            return ortak::MenuOgeleri{
                {QStringLiteral("Düzenle"),
                 [this](const Kayit& r) { duzenle(r.tam(QStringLiteral("id"))); },
                 QStringLiteral("duzenle")}};
        });
    hesap->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(hesap, &ortak::Tablo::secim_degisti, this,
            ortak::korumali(this, [this] { hareket_yenile(); }));
    // The handler may be called without a row, in which case nothing opens. With a row it does the
    // same as the menu entry above.
    connect(hesap, &ortak::Tablo::cift_tik, this, [this](const std::optional<Kayit>& r) {
        if (r) ortak::dene(this, [&] { duzenle(r->tam(QStringLiteral("id"))); });
    });
    bolme->addWidget(hesap);

    auto* sag = new QWidget;
    auto* sl = new QVBoxLayout(sag);
    sl->setContentsMargins(12, 0, 0, 0);
    sl->setSpacing(8);
    auto* bas = new QHBoxLayout;
    hesap_ad = new QLabel;
    hesap_ad->setObjectName(QStringLiteral("bolum"));
    // A long name with its IBAN must not squeeze the period inputs or the account list.
    hesap_ad->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bas->addWidget(hesap_ad, 1);  // takes the free width, pushing the period to the right
    donem = new ortak::DonemSecici(QStringLiteral("bu_ay"),
                                   [this] { ortak::dene(this, [this] { hareket_yenile(); }); });
    bas->addWidget(donem);
    excel_b = ortak::dugme(QString(), QStringLiteral("excel"), {}, QStringLiteral("Excel'e aktar"));
    connect(excel_b, &QPushButton::clicked, this, ortak::korumali(this, [this] {
                ortak::excel_aktar(this, *hareketler, QStringLiteral("Hesap hareketleri"),
                                   ana->v());
            }));
    bas->addWidget(excel_b);
    sl->addLayout(bas);

    // Amounts come through sifirsa_bos, and both columns set bos_hucre, so a movement in one
    // direction leaves the other cell blank.
    const ortak::Kolon::Alan giris = [](const Kayit& r) {
        return sifirsa_bos(r.deger(QStringLiteral("giris")));
    };
    const ortak::Kolon::Alan cikis = [](const Kayit& r) {
        return sifirsa_bos(r.deger(QStringLiteral("cikis")));
    };
    hareketler = new ortak::Tablo(
        {
            ortak::Kolon{.baslik = QStringLiteral("Tarih"),
                         .alan = "tarih",
                         .tip = QStringLiteral("tarih"),
                         .genislik = 100},
            ortak::Kolon{.baslik = QStringLiteral("Açıklama"), .alan = "aciklama", .esnek = true},
            ortak::Kolon{.baslik = QStringLiteral("Giriş"),
                         .alan = giris,
                         .tip = QStringLiteral("para"),
                         .genislik = 120,
                         .para_alani = QStringLiteral("para"),
                         .bos_hucre = true},
            ortak::Kolon{.baslik = QStringLiteral("Çıkış"),
                         .alan = cikis,
                         .tip = QStringLiteral("para"),
                         .genislik = 120,
                         .para_alani = QStringLiteral("para"),
                         .bos_hucre = true},
            ortak::Kolon{.baslik = QStringLiteral("Bakiye"),
                         .alan = "bakiye",
                         .tip = QStringLiteral("para"),
                         .genislik = 130,
                         .para_alani = QStringLiteral("para")},
        },
        nullptr, [this](const Kayit& r) { return _hareket_menu(r); });
    // The order of these rows has meaning: the carried-forward balance stands first and the
    // movements follow it. Sorting by a column would pull that row away from the start.
    hareketler->setSortingEnabled(false);
    sl->addWidget(hareketler, 1);

    bolme->addWidget(sag);
    // When the window grows, the extra width goes to the movements; the account list keeps its
    // size.
    bolme->setStretchFactor(0, 0);
    bolme->setStretchFactor(1, 1);
    bolme->setSizes({380, 820});
    // splitterMoved comes from dragging the handle, not from setSizes(), so the widening done in
    // _hesaplara_yer() does not set the flag and block itself.
    connect(bolme, &QSplitter::splitterMoved, this, [this] { bolme_elle_ = true; });
    l->addWidget(bolme, 1);
    // Two separate workers, so a new period or selection can replace the reading of movements
    // without disturbing a reading of the balances.
    hesap_isci = new ortak::Isci(this);
    hareket_isci = new ortak::Isci(this);
}

// Adds up the width the account list needs and moves the divider if it has less. With 380 and 820
// pixels, names of 250, a frame of 1 on each side, a scroll bar of 16 and columns of 110 and 130,
// the need is 508, so the sizes become 508 and 692. Names of 400 would need 658 and are capped at
// 600, half the page.
void KasaBankaSayfasi::_hesaplara_yer() {
    if (bolme_elle_) return;
    const QList<int> b = bolme->sizes();
    const int toplam = b.value(0) + b.value(1);
    // value() gives 0 for a missing entry, so a splitter without two sized panes, such as one not
    // laid out yet, ends here before b[0] is read.
    if (b.size() != 2 || toplam <= 0) return;
    const QHeaderView* h = hesap->horizontalHeader();
    // Starts from the heading's own width, so the heading still fits when the list is empty or its
    // names are short.
    int ad = h->sectionSizeHint(0);
    for (int r = 0; r < hesap->model()->rowCount(); ++r)
        ad = std::max(ad, hesap->sizeHintForIndex(hesap->model()->index(r, 0)).width());
    int gerek = ad + 2 * hesap->frameWidth() + hesap->verticalScrollBar()->sizeHint().width();
    // The name column stretches, so its present width says nothing about its need; it was measured
    // from its cells above. The others count at their present width, which is why they must be
    // narrowed before this method is called.
    for (int i = 1; i < h->count(); ++i)
        if (!h->isSectionHidden(i)) gerek += h->sectionSize(i);
    const int sol = std::min(gerek, toplam / 2);
    // The list is only ever widened here. A shorter list of names does not make the divider jump
    // back on a reload.
    if (sol > b[0]) bolme->setSizes({sol, toplam - sol});
}

namespace {
// Inside a transaction another connection would not see what it wrote yet.
bool iscide(veri::Veri& v) { return v.derinlik() == 0 && ortak::Isci::agir(v); }
}  // namespace

// Reloads the accounts, and through _hesaplari_goster() the movements as well. A small read, or
// one inside a transaction, runs at once on this connection; otherwise a worker reads and the same
// display method receives the result later.
void KasaBankaSayfasi::yenile() {
    veri::Veri& v = ana->v();
    // Taken before the read, so that sinir_disi_bildir has the earlier count to compare with
    // afterwards.
    const quint64 once = veri::sinir_disi_sayisi();
    if (!iscide(v)) {
        // An earlier background read is let go first; its older rows could otherwise arrive later
        // and replace the ones shown now.
        hesap_isci->birak();
        _hesaplari_goster(O::hesaplar(v, true));
        ortak::sinir_disi_bildir(this, v, once);
        return;
    }
    // The balances shown stay until the new ones arrive.
    hesap_isci->baslat(
        v, [](veri::Veri& iv) { return O::hesaplar(iv, true); },
        [this, vp = &v, once](const Kayitlar& hs) {
            if (&ana->v() != vp) return;  // the file was switched meanwhile
            ortak::dene(this, [&] { _hesaplari_goster(hs); });
            ortak::sinir_disi_bildir(this, ana->v(), once);
        },
        [this](const QString& m) {
            ortak::hata(this, QStringLiteral("Hesaplar okunamadı: ") + m);
        });
}

void KasaBankaSayfasi::_hesaplari_goster(const Kayitlar& hesaplar) {
    Kayitlar hs = hesaplar;
    // Inactive accounts stay in the list, marked with _soluk, while the total below leaves them
    // out.
    for (Kayit& r : hs) r[QStringLiteral("_soluk")] = r.tam(QStringLiteral("aktif")) == 0;
    hesap->yukle(hs);
    // The kinds and balances as wide as they are, the names the rest.
    ortak::sabit_kolonlari_daralt(hesap);
    // Must follow the narrowing above, because it adds up the widths those columns have now.
    _hesaplara_yer();
    toplam->setText(hesap_toplami(hs));
    // Without a selection the right side would stay empty, so the first account is chosen when
    // there is one.
    if (!hesap->secili() && !hs.isEmpty()) hesap->selectRow(0);
    // Called even if the selection did not change: the same account may have new movements after a
    // save. With an empty list this call clears the right side.
    hareket_yenile();
}

// Shows the selected account's heading at once, then reads its movements for the chosen period,
// directly or on the worker by the same rule as yenile(). Without a selection it clears the table
// and heading and drops a pending read, whose rows would otherwise appear under no account.
void KasaBankaSayfasi::hareket_yenile() {
    const auto h = hesap->secili();
    if (!h) {
        hareket_isci->birak();
        hareketler->yukle({}, false);
        hesap_ad->setText(QString());
        hesap_ad->setToolTip(QString());
        return;
    }
    QString ad = deger::ayrik(h->metin(QStringLiteral("ad")));
    const QString ib = h->metin(QStringLiteral("iban"));
    if (!ib.isEmpty()) ad += QStringLiteral("  ·  ") + ib;
    hesap_ad->setText(ad);
    hesap_ad->setToolTip(ortak::duz_ipucu(ad));

    QString pb = h->metin(QStringLiteral("para"));
    if (pb.isEmpty()) pb = QStringLiteral("TRY");
    const auto [bas, bit] = donem->aralik();
    // An open end of the period becomes an empty string. An empty start also tells
    // _hareketleri_goster() to leave out the carried-forward row.
    const QString b = bas.value_or(QString()), s = bit.value_or(QString());
    veri::Veri& v = ana->v();
    const qint64 hid = h->tam(QStringLiteral("id"));
    if (!iscide(v)) {
        hareket_isci->birak();
        _hareketleri_goster(O::hesap_hareketleri(v, hid, b, s), b, pb);
        return;
    }
    // Everything the callbacks need is captured by value, since they run after this method has
    // returned. The start and currency travel with the request, so the rows are labelled with the
    // values they were read for, even if the inputs changed since.
    hareket_isci->baslat(
        v, [hid, b, s](veri::Veri& iv) { return O::hesap_hareketleri(iv, hid, b, s); },
        [this, vp = &v, b, pb](const O::HesapEkstre& e) {
            // vp is only compared, never dereferenced, so the check holds even if the earlier file
            // has been closed.
            if (&ana->v() != vp) return;
            _hareketleri_goster(e, b, pb);
        },
        [this](const QString& m) {
            ortak::hata(this, QStringLiteral("Hesap hareketleri okunamadı: ") + m);
        });
}

// Builds the table from a statement. With a start date, three movements give four rows: the
// carried-forward balance dated at the start, then the movements. Without a start date there is
// nothing to carry and only the three appear.
void KasaBankaSayfasi::_hareketleri_goster(const O::HesapEkstre& e, const QString& b,
                                           const QString& pb) {
    Kayitlar satirlar;
    satirlar.reserve(e.satirlar.size() + 1);
    // The null id marks this row as no real movement, and _hareket_menu() offers no deletion for
    // it. Its zero amounts show as blank cells, leaving only the balance.
    if (!b.isEmpty())
        satirlar << Kayit{
            {"id", QVariant()}, {"tarih", b}, {"aciklama", QStringLiteral("Devreden bakiye")},
            {"giris", 0},       {"cikis", 0}, {"bakiye", e.devir},
            {"para", pb}};
    if (!e.satirlar.isEmpty()) {
        // Every row carries its account's currency, under one shared list of names.
        auto adlar = std::make_shared<QStringList>(e.satirlar.first().keys());
        adlar->append(QStringLiteral("para"));
        for (Kayit r : e.satirlar) {
            r.genislet(adlar, pb);
            satirlar << r;
        }
    }
    hareketler->yukle(satirlar, false);
    ortak::sabit_kolonlari_daralt(hareketler);  // the descriptions keep the room
    // Brings the end of the statement, with its closing balance, into view.
    hareketler->sona_kaydir();
}

// Deletion is offered only for a movement entered on its own. The carried-forward row, a row tied
// to a payment through odeme_id and one whose number starts with EVRAK- get an empty menu.
ortak::MenuOgeleri KasaBankaSayfasi::_hareket_menu(const Kayit& r) {
    if (r.bos(QStringLiteral("id")) || !r.bos(QStringLiteral("odeme_id")) ||
        r.metin(QStringLiteral("virman_no")).startsWith(QLatin1String("EVRAK-")))
        return {};
    return {{QStringLiteral("Sil"), [this](const Kayit& s) { _sil(s); }, QStringLiteral("sil")}};
}

// Asks first, and for a leg of a transfer adds that both sides will go, since the user sees only
// one of them in this account. Only the id of the clicked row is passed to the core.
void KasaBankaSayfasi::_sil(const Kayit& r) {
    QString soru = QStringLiteral("Bu hareket silinsin mi?");
    if (virman_bacagi(r.metin(QStringLiteral("virman_no"))))
        soru += QStringLiteral(" (Virmanın iki tarafı da silinir.)");
    if (!ortak::sor(this, soru, {.evet = QStringLiteral("Sil"), .tehlikeli = true})) return;
    ortak::dene(this, [&] { O::hesap_hareket_sil(ana->v(), r.tam(QStringLiteral("id"))); });
    ana->degisti();
}

// HesapForm accepts only after storing, so a cancelled window causes no reload.
void KasaBankaSayfasi::yeni() {
    HesapForm f(ana->v(), std::nullopt, this);
    if (ortak::pencere_ac(f) == QDialog::Accepted) ana->degisti();
}

// Passing the id is what puts the form into its changing mode; otherwise this works as yeni()
// does.
void KasaBankaSayfasi::duzenle(qint64 hid) {
    HesapForm f(ana->v(), hid, this);
    if (ortak::pencere_ac(f) == QDialog::Accepted) ana->degisti();
}

// Opens the entry form for the given kind with the selected account filled in. Without a selection
// kaynak stays empty and the form keeps the first account in its list.
void KasaBankaSayfasi::islem(const QString& tur) {
    const auto h = hesap->secili();
    std::optional<qint64> kaynak;
    if (h) kaynak = h->tam(QStringLiteral("id"));
    VirmanForm f(ana->v(), kaynak, this, tur);
    if (ortak::pencere_ac(f) != QDialog::Accepted) return;
    ana->degisti();
    ortak::bildir(this, QStringLiteral("Kaydedildi."));
}
