// Main window: frame, side menu, top bar, navigation, change propagation and the
// record-dialog openers.
#include "arayuz/ana/ana.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <utility>

#include "arayuz/ana/arama.h"
#include "arayuz/ana/ic.h"
#include "arayuz/ana/sayfa.h"
#include "arayuz/ana/sayfalar.h"
#include "arayuz/ortak/kur_seridi.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/deger.h"
#include "cekirdek/donem.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "surum.h"

namespace T = tema;

namespace ana {

// Builds the main window around one table of pages, whose order sets the menu, the rows of the
// stack and the Ctrl+number shortcuts. Pages are made on first use: _yap() calls the factory,
// _kur() puts the result at its row in yigin, and git() shows it and reloads it when its key is in
// _kirli. degisti() marks every key but reloads only the page on show; the others catch up when
// git() next reaches them. The first page comes through _ilk_adim() on timer turns, with _ilk
// holding its key until git() clears it.
const QList<SayfaSatiri> SAYFALAR = {
    {QStringLiteral("cariler"), QStringLiteral("Cariler"), QStringLiteral("cari"),
     QStringLiteral("Müşteri ve tedarikçi hesapları · alt kısımda seçili carinin hareketleri")},
    {QStringLiteral("pano"), QStringLiteral("Gösterge paneli"), QStringLiteral("pano"),
     QStringLiteral("Özet: alacaklar, tahsilatlar, yaklaşan vadeler")},
    {QStringLiteral("faturalar"), QStringLiteral("Faturalar"), QStringLiteral("fatura"),
     QStringLiteral("Satış ve alış faturaları")},
    {QStringLiteral("tahsilat"), QStringLiteral("Tahsilat ve ödeme"), QStringLiteral("tahsilat"),
     QStringLiteral("Para girişleri, çıkışları, çek ve senetler")},
    {QStringLiteral("hesaplar"), QStringLiteral("Kasa ve banka"), QStringLiteral("kasa"),
     QStringLiteral("Hesap bakiyeleri ve hareketleri")},
    {QStringLiteral("urunler"), QStringLiteral("Ürün / hizmet"), QStringLiteral("urun"),
     QStringLiteral("Faturada hızlı seçim listesi")},
    {QStringLiteral("raporlar"), QStringLiteral("Raporlar"), QStringLiteral("rapor"),
     QStringLiteral("Yaşlandırma, KDV özeti, satış analizi")},
};

QString _yaz(const QString& tr, const QString&) { return tr; }

}  // namespace ana

namespace {

// The pointer goes into the constant SAYFALAR list, so it stays valid; an unknown key gives
// nullptr.
const ana::SayfaSatiri* satir(const QString& anahtar) {
    for (const auto& s : ana::SAYFALAR)
        if (s.anahtar == anahtar) return &s;
    return nullptr;
}

// The page of a key.
Sayfa* sayfa_yap(const QString& anahtar, AnaPencere* ana) {
    // Looked up by key, so the order here is free. A key without an entry yields no page, and
    // git() then returns without doing anything.
    static const QList<QPair<QString, Sayfa* (*)(AnaPencere*)>> yapicilar = {
        {QStringLiteral("pano"), pano_sayfasi},
        {QStringLiteral("cariler"), cariler_sayfasi},
        {QStringLiteral("faturalar"), faturalar_sayfasi},
        {QStringLiteral("tahsilat"), tahsilat_sayfasi},
        {QStringLiteral("hesaplar"), kasa_banka_sayfasi},
        {QStringLiteral("urunler"), urunler_sayfasi},
        {QStringLiteral("raporlar"), raporlar_sayfasi},
    };
    for (const auto& [k, yap] : yapicilar)
        if (k == anahtar) return yap(ana);
    return nullptr;  // every key of SAYFALAR has its factory above
}

}  // namespace

// ---- Construction ------------------------------------------------------------------------

AnaPencere::AnaPencere(yedek::VeriP v, SayfaYapici yapici) : QMainWindow(nullptr) {
    // Set before all else: the menu and _dosya_yazisi() below read the year and the company
    // through v().
    v_ = std::move(v);
    // The first page's list is read while the window is built.
    if (!yapici) cariler_on_oku(this);
    kullanici_ayar = ana::kullanici_ayar_oku();
    destek_eposta.reset();
    _yedek_kur();

    setWindowTitle(QString(surum::AD));
    setWindowIcon(T::uygulama_ikonu());
    resize(1360, 860);
    setMinimumSize(1024, 640);
    // Every window, this one first, is fitted to its screen as it is shown.
    ortak::ekrana_sigdir_kur();

    // The frame is made inside the window from the top down: each part styled once as it is
    // made, never again as a finished tree is put in its place.
    auto* merkez_w = new QWidget(this);
    setCentralWidget(merkez_w);
    auto* kok = new QHBoxLayout(merkez_w);
    kok->setContentsMargins(0, 0, 0, 0);
    kok->setSpacing(0);
    // This call also creates firma_lb and the menu buttons, as _ust_cubuk() does the title labels;
    // _dosya_yazisi() and _secili_yaz() write to them later in this constructor.
    kok->addWidget(_yan_menu(merkez_w));

    auto* sag = new QWidget(merkez_w);
    sag->setObjectName(QStringLiteral("merkez"));
    auto* sd = new QVBoxLayout(sag);
    sd->setContentsMargins(0, 0, 0, 0);
    sd->setSpacing(0);
    sd->addWidget(_ust_cubuk(sag));

    yigin = new QStackedWidget(sag);
    sd->addWidget(yigin, 1);
    kok->addWidget(sag, 1);

    // A page is built when it is first asked for; until then its row holds a bare stand-in.
    _yapici = yapici ? std::move(yapici) : SayfaYapici(sayfa_yap);
    // One blank widget per entry keeps the stack's row numbers equal to the indexes in SAYFALAR,
    // which _kur() relies on.
    for (int i = 0; i < ana::SAYFALAR.size(); ++i) yigin->addWidget(new QWidget);
    // Marked from the start, so the first git() to a page loads its data.
    for (const auto& s : ana::SAYFALAR) _kirli.insert(s.anahtar);

    auto* sb = new QStatusBar;
    setStatusBar(sb);
    durum_dosya = new QLabel;
    durum_yedek = new QLabel;
    sb->addWidget(durum_dosya);
    sb->addWidget(new QLabel(QStringLiteral("·")));
    sb->addWidget(durum_yedek);
    durum_ilerleme = new QProgressBar;
    durum_ilerleme->setObjectName(QStringLiteral("yedek_ilerleme"));
    durum_ilerleme->setMinimumWidth(260);
    durum_ilerleme->setMaximumWidth(380);
    durum_ilerleme->setMaximumHeight(18);
    durum_ilerleme->hide();
    sb->addWidget(durum_ilerleme);
    surum_b = new QPushButton;
    surum_b->setObjectName(QStringLiteral("duz"));
    surum_b->hide();
    connect(surum_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { guncelleme_denetle(true); }));
    sb->addPermanentWidget(surum_b);
    sb->addPermanentWidget(new QLabel(QString(surum::AD) + u' ' + QString(surum::SURUM)));

    ortak::kisayol(this, QStringLiteral("F2"), [this] { yeni_fatura(QStringLiteral("satis")); });
    ortak::kisayol(this, QStringLiteral("F3"), [this] { yeni_odeme(QStringLiteral("tahsilat")); });
    ortak::kisayol(this, QStringLiteral("F4"), [this] { yeni_odeme(QStringLiteral("odeme")); });
    ortak::kisayol(this, QStringLiteral("F5"), [this] {
        // sayfa() builds the page if needed but does not bring it to the front; if the page is not
        // a SayfaCari, the key does nothing.
        if (auto* c = sunar<SayfaCari>(sayfa(QStringLiteral("cariler")))) c->yeni();
    });
    ortak::kisayol(this, QStringLiteral("Ctrl+K"), [this] { arama(); });
    ortak::kisayol(this, QStringLiteral("Ctrl+F"), [this] { arama(); });
    for (int i = 0; i < ana::SAYFALAR.size(); ++i) {
        // The key is copied for the closure. Shortcuts count from 1: index 0, cariler, gets Ctrl+1
        // and index 6, raporlar, gets Ctrl+7.
        const QString k = ana::SAYFALAR[i].anahtar;
        ortak::kisayol(this, QStringLiteral("Ctrl+%1").arg(i + 1), [this, k] { git(k); });
    }

    // Needs the status bar labels made above as well as the side menu's.
    _dosya_yazisi();
    // The first page comes in the next turns of the event loop, built in one, put in its
    // place and loaded in the next, so that no turn holds the window for the whole; the menu
    // and the title show it from the start.
    _ilk = QStringLiteral("cariler");
    // Only marks the menu button and writes the titles; no page exists yet.
    _secili_yaz(*_ilk);
    // Tied to this window, so the call is dropped if the window is destroyed first.
    QTimer::singleShot(1, this, [this] { _ilk_adim(); });

    // The saved geometry is optional. A value that is missing, empty or not a string, bad Base64
    // or an exception leaves the default size set above. Decoding aborts on a bad character
    // instead of skipping it, so a damaged value is not applied in part.
    try {
        const QVariant p = kullanici_ayar.deger(QStringLiteral("pencere"));
        if (p.typeId() == QMetaType::QString && !p.toString().isEmpty()) {
            auto cozum = QByteArray::fromBase64Encoding(p.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
            if (cozum) restoreGeometry(*cozum);
        }
    } catch (...) {
    }
}

// Returns the finished side menu and, on the way, fills firma_lb, menu_grup and menu_dugmeleri.
// firma_lb stays empty until _dosya_yazisi() runs.
QWidget* AnaPencere::_yan_menu(QWidget* ust) {
    auto* yan = new QWidget(ust);
    yan->setObjectName(QStringLiteral("yan"));
    yan->setFixedWidth(232);
    auto* d = new QVBoxLayout(yan);
    d->setContentsMargins(14, 16, 14, 12);
    d->setSpacing(2);

    auto* marka_sira = new QHBoxLayout;
    marka_sira->setSpacing(10);  // the name clear of the mark
    auto* logo = new QLabel;
    logo->setPixmap(T::logo_pixmap(40));
    marka_sira->addWidget(logo);
    auto* blok = new QVBoxLayout;
    blok->setSpacing(0);
    auto* marka = new QLabel(QStringLiteral("Tarvelo Rizu"));
    marka->setObjectName(QStringLiteral("marka"));
    blok->addWidget(marka);
    firma_lb = new QLabel;
    firma_lb->setObjectName(QStringLiteral("marka_alt"));
    blok->addWidget(firma_lb);
    marka_sira->addLayout(blok, 1);
    d->addLayout(marka_sira);
    d->addSpacing(16);

    // A button group is exclusive by default, so checking one page's button unchecks the previous
    // one.
    menu_grup = new QButtonGroup(this);
    menu_dugmeleri.clear();
    for (int i = 0; i < ana::SAYFALAR.size(); ++i) {
        const auto& s = ana::SAYFALAR[i];
        auto* b = new QPushButton(QStringLiteral("  ") + s.baslik);
        b->setObjectName(QStringLiteral("menu"));
        b->setCheckable(true);
        b->setIcon(T::ikon(s.ikon, T::YAN_YAZI, 18));
        b->setCursor(Qt::PointingHandCursor);
        b->setToolTip(QStringLiteral("Ctrl+%1").arg(i + 1));
        const QString k = s.anahtar;
        connect(b, &QPushButton::clicked, this, ortak::korumali(this, [this, k] { git(k); }));
        menu_grup->addButton(b);
        menu_dugmeleri.insert(k, b);
        d->addWidget(b);
    }
    d->addStretch(1);

    auto* kb = new QLabel(QStringLiteral("KISAYOLLAR"));
    kb->setObjectName(QStringLiteral("kart_baslik"));
    d->addWidget(kb);
    auto* ke =
        new QLabel(QStringLiteral("F2 satış faturası · F3 tahsilat\nF4 ödeme · F5 yeni cari\n"
                                  "Ctrl+K hızlı arama"));
    ke->setObjectName(QStringLiteral("etiket"));
    d->addWidget(ke);
    d->addSpacing(8);

    auto* ayar_b = new QPushButton(QStringLiteral("  Ayarlar"));
    ayar_b->setObjectName(QStringLiteral("menu"));
    ayar_b->setIcon(T::ikon(QStringLiteral("ayar"), T::YAN_YAZI, 18));
    connect(ayar_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { ayarlar(); }));
    d->addWidget(ayar_b);

    auto* dosya_b = new QPushButton(QStringLiteral("  Dosya"));
    dosya_b->setObjectName(QStringLiteral("menu"));
    dosya_b->setStyleSheet(QStringLiteral("padding-right:22px;"));
    dosya_b->setIcon(T::ikon(QStringLiteral("menu"), T::YAN_YAZI, 18));
    auto* m = new QMenu(dosya_b);
    auto ekle = [this, m](const char* ikon, const QString& metin, std::function<void()> fn) {
        QAction* a = m->addAction(T::ikon(QString::fromLatin1(ikon), T::SOLUK, 16), metin);
        connect(a, &QAction::triggered, this, ortak::korumali(this, std::move(fn)));
    };
    ekle("yedek", QStringLiteral("Şimdi yedekle"), [this] { yedekle(); });
    ekle("yukle", QStringLiteral("Yedekten geri yükle…"),
         [this] { ayarlar(QStringLiteral("Yedekleme")); });
    m->addSeparator();
    ekle("indir", QStringLiteral("Eski programdan veri aktar…"), [this] { eski_aktar(); });
    m->addSeparator();
    ekle("takvim", QStringLiteral("Yıl / firma değiştir (giriş ekranı)…"),
         [this] { giris_ekrani(); });
    // The carry-over itself is on the login screen once the year is over; the entry says
    // from when, and opens that screen when it is offered.
    QAction* devir_a = m->addAction(T::ikon(QStringLiteral("takvim"), T::SOLUK, 16), QString());
    devir_a->setObjectName(QStringLiteral("devir"));
    // Worked out from the open file's year and today's date. For a 2025 file the entry reads 2026
    // with the date 01.01.2026 until that day comes, and without a date from then on.
    auto devir_metni = [this, devir_a] {
        const int n = donem::yil(v()) + 1;
        const QDate ilk(n, 1, 1);
        devir_a->setText(QDate::currentDate() < ilk
                             ? QStringLiteral("%1 yılına devir (%2 tarihinden itibaren)…")
                                   .arg(n)
                                   .arg(ilk.toString(QStringLiteral("dd.MM.yyyy")))
                             : QStringLiteral("%1 yılına devir…").arg(n));
    };
    // Gives the entry a text at once; the connection below refreshes it each time the menu opens,
    // since the year can turn while the window is up.
    devir_metni();
    connect(m, &QMenu::aboutToShow, this, ortak::korumali(this, devir_metni));
    connect(devir_a, &QAction::triggered, this,
            ortak::korumali(this, [this] { yeni_yila_devir(); }));
    ekle("indir", QStringLiteral("Devri yenile (önceki yıldan)…"), [this] { devri_yenile(); });
    m->addSeparator();
    ekle("yardim", QStringLiteral("Kullanım kitapçığı"),
         [this] { ayarlar(QStringLiteral("Destek")); });
    ekle("indir", QStringLiteral("Güncellemeleri denetle…"), [this] { guncelleme_denetle(true); });
    ekle("bilgi", QStringLiteral("Hakkında"), [this] { ayarlar(QStringLiteral("Hakkında")); });
    dosya_b->setMenu(m);
    d->addWidget(dosya_b);
    return yan;
}

namespace {

// A one-line label that gives way to its neighbours: a text that does not fit ends in
// "…" and is shown whole in the tooltip. The shown text is kept in "gorunen".
class KisalanEtiket : public QLabel {
  public:
    using QLabel::QLabel;
    // Caps the minimum width at 40 pixels, so a long text can't force the window wider; the height
    // stays the label's own.
    QSize minimumSizeHint() const override {
        return {qMin(QLabel::minimumSizeHint().width(), 40), QLabel::minimumSizeHint().height()};
    }

  protected:
    // Draws the shortened text itself in place of QLabel's painting. The property and tooltip are
    // set here too, because the text can change without a resize.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = contentsRect();
        const QString gorunen = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
        setProperty("gorunen", gorunen);
        // The tooltip is set only when something was cut off; a text that fits clears it.
        setToolTip(gorunen == text() ? QString() : text());
        p.setPen(palette().color(foregroundRole()));
        p.drawText(r, int(Qt::AlignLeft | Qt::AlignVCenter), gorunen);
    }
    // Repeats the shortening for the new width, so the property and tooltip are right even before
    // the next paint.
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        const QString gorunen =
            fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
        setProperty("gorunen", gorunen);
        setToolTip(gorunen == text() ? QString() : text());
    }
};

}  // namespace

namespace {

// The top bar: titles on the left, the rate strip, search and the two buttons on the right.
// When the titles would get less than a readable width, the title stays beside the rest
// as long as every page's title fits there and the subtitle takes the row below; else
// the titles take a row of their own.
class UstCubuk : public QWidget {
  public:
    using QWidget::QWidget;
    // Lower bound for baslik_genisligi(), in pixels.
    static constexpr int BASLIK_EN_AZ = 260;
    QWidget* basliklar = nullptr;
    QLabel* baslik = nullptr;
    QLabel* alt = nullptr;  // the subtitle: every page's must fit in one row beside the rest
    QList<QWidget*> sag;
    QGridLayout* izgara = nullptr;
    enum Dizilis { TEK_SATIR, BASLIKLAR_USTTE, ALT_BASLIK_ALTTA };
    // The value -1 matches no arrangement, so the first diz() is not taken for a repeat.
    int dizilis = -1;

    // Must run after basliklar, alt and sag are filled in, since diz() places what they hold at
    // that moment.
    void kur() {
        izgara = new QGridLayout(this);
        izgara->setContentsMargins(24, 12, 24, 12);
        izgara->setHorizontalSpacing(6);
        izgara->setVerticalSpacing(6);
        diz(TEK_SATIR);
    }
    // Moves the widgets of the bar into arrangement d. The early return matters because each
    // resize calls this, and most widths keep the arrangement they had.
    void diz(Dizilis d) {
        if (d == dizilis) return;
        dizilis = d;
        // The grid forgets its widgets but does not delete them; alt may be in the titles' own box
        // instead, and then its removal here does nothing.
        izgara->removeWidget(basliklar);
        izgara->removeWidget(alt);
        for (QWidget* w : sag) izgara->removeWidget(w);
        // Column 0 holds the titles and each widget of sag has one more column, hence the
        // inclusive bound.
        for (int c = 0; c <= sag.size(); ++c) izgara->setColumnStretch(c, 0);
        const int n = int(sag.size()) + 1;
        if (d == ALT_BASLIK_ALTTA) {
            izgara->setContentsMargins(24, 8, 24, 8);
            izgara->setVerticalSpacing(2);
            izgara->addWidget(basliklar, 0, 0);
            // Adding alt to the grid takes it out of the titles' box and makes it a child of the
            // bar. It spans all n columns, five when sag holds four widgets.
            izgara->addWidget(alt, 1, 0, 1, n);
        } else {
            izgara->setContentsMargins(24, 12, 24, 12);
            izgara->setVerticalSpacing(6);
            // Puts the subtitle back under the title, whichever layout held it before.
            basliklar->layout()->addWidget(alt);
            izgara->addWidget(basliklar, 0, 0, 1, d == BASLIKLAR_USTTE ? n : 1);
        }
        // With the titles in a row of their own the other widgets go down to row 1; otherwise they
        // share row 0 with the titles.
        const int sag_satir = d == BASLIKLAR_USTTE ? 1 : 0;
        for (int i = 0; i < sag.size(); ++i) izgara->addWidget(sag[i], sag_satir, i + 1);
        // Column 0 takes the spare width in each arrangement, which keeps the widgets of sag at
        // the right even when that column is empty in their row.
        izgara->setColumnStretch(0, 1);
    }
    // Least width of the right-hand widgets, each taken at the larger of its two minimums. The 6
    // added per widget is the grid's horizontal spacing, one gap before each.
    int sag_genislik() const {
        int g = 0;
        for (QWidget* w : sag) g += qMax(w->minimumSizeHint().width(), w->minimumWidth()) + 6;
        return g;
    }

  protected:
    // Width needed for the one-row arrangement: the longest subtitle of all pages plus 8, and no
    // less than BASLIK_EN_AZ. Measuring every page keeps the arrangement from changing as the user
    // moves between pages.
    int baslik_genisligi() const {
        int g = BASLIK_EN_AZ;
        if (alt)
            for (const auto& s : ana::SAYFALAR)
                g = qMax(g, alt->fontMetrics().horizontalAdvance(s.alt) + 8);
        return g;
    }
    // The widest page title alone.
    int yalniz_baslik_genisligi() const {
        // Applies the style sheet's font before measuring; otherwise the titles could be measured
        // in the default font.
        baslik->ensurePolished();
        int g = 200;
        for (const auto& s : ana::SAYFALAR)
            g = qMax(g, baslik->fontMetrics().horizontalAdvance(s.baslik) + 8);
        return g;
    }
    void resizeEvent(QResizeEvent* e) override {
        // The 48 is the left and right margin of 24 each. At width 1000 with 600 for the right
        // side, 352 is left: if the subtitles need 408 and the titles 200, the subtitle goes
        // below. None of this depends on the current arrangement's margins, as the side margins
        // are 24 in all three.
        const int bos = e->size().width() - 48 - sag_genislik();
        diz(bos >= baslik_genisligi()          ? TEK_SATIR
            : bos >= yalniz_baslik_genisligi() ? ALT_BASLIK_ALTTA
                                               : BASLIKLAR_USTTE);
        QWidget::resizeEvent(e);
    }
};

}  // namespace

QWidget* AnaPencere::_ust_cubuk(QWidget* yer) {
    auto* ust = new UstCubuk(yer);
    ust->setObjectName(QStringLiteral("ust"));
    ust->basliklar = new QWidget(ust);
    auto* blok = new QVBoxLayout(ust->basliklar);
    blok->setContentsMargins(0, 0, 0, 0);
    blok->setSpacing(0);
    baslik = new KisalanEtiket;
    baslik->setObjectName(QStringLiteral("baslik"));
    alt_baslik = new KisalanEtiket;
    alt_baslik->setObjectName(QStringLiteral("alt_baslik"));
    // With an ignored width hint, the labels take what the layout leaves and shorten their text.
    for (QLabel* e : {baslik, alt_baslik})
        e->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    blok->addWidget(baslik);
    blok->addWidget(alt_baslik);
    ust->baslik = baslik;
    ust->alt = alt_baslik;

    kur_seridi = new KurSeridi(ust);
    connect(kur_seridi, &KurSeridi::degisti, this,
            ortak::korumali(this, [this] { _kurlar_degisti(); }));
    // The order of insertion into sag is the order on screen, from left to right.
    ust->sag << kur_seridi;

    auto* ara = new QPushButton(QStringLiteral("  Ara…   Ctrl+K"));
    ara->setIcon(T::ikon(QStringLiteral("arama"), T::SOLUK, 16));
    ara->setStyleSheet(QStringLiteral("text-align:left;color:") + QString::fromLatin1(T::SOLUK) +
                       QStringLiteral(";padding:7px 12px;min-width:150px;"));
    ara->setCursor(Qt::PointingHandCursor);
    connect(ara, &QPushButton::clicked, this, ortak::korumali(this, [this] { arama(); }));
    ust->sag << ara;

    auto* tahsilat = ortak::dugme(QStringLiteral("Tahsilat"), QStringLiteral("arti"), {}, {},
                                  QStringLiteral("F3"));
    connect(tahsilat, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { yeni_odeme(QStringLiteral("tahsilat")); }));
    ust->sag << tahsilat;

    auto* satis = ortak::dugme(QStringLiteral("Satış faturası"), QStringLiteral("arti"),
                               QStringLiteral("birincil"), {}, QStringLiteral("F2"));
    connect(satis, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { yeni_fatura(QStringLiteral("satis")); }));
    ust->sag << satis;
    // Comes last, when both titles and all four right-hand widgets are known.
    ust->kur();
    return ust;
}

// Finds only pages already built and never builds one; _kur() does that.
Sayfa* AnaPencere::kurulu(const QString& anahtar) const {
    for (const auto& s : sayfalar)
        if (s.first == anahtar) return s.second;
    return nullptr;
}

// Runs twice for the first page: the first turn builds it into _onceden, the second finds it there
// and lets git() place, show and load it. If git() has shown a page in the meantime, _ilk is empty
// and nothing happens.
void AnaPencere::_ilk_adim() {
    if (!_ilk) return;
    const QString k = *_ilk;
    if (!kurulu(k) && !_onceden) {
        // Built in one turn, put in its place and loaded in the next.
        if (!_onceden.emplace(k, _yap(k)).second) {
            // The factory gave no page: both states are cleared, so no further turn is scheduled
            // and the blank widget stays.
            _onceden.reset();
            _ilk.reset();
            return;
        }
        QTimer::singleShot(1, this, [this] { _ilk_adim(); });
        return;
    }
    git(k);
}

// Brings a pending first page in at once instead of waiting for its timer. git() clears _ilk, so
// the timer that fires later finds nothing to do.
void AnaPencere::_ilk_bitir() {
    if (!_ilk) return;
    const QString k = *_ilk;
    git(k);
}

// Gives the page of a key, building it if needed, without showing it. A first page still pending
// is finished beforehand, and that one is shown.
Sayfa* AnaPencere::sayfa(const QString& anahtar) {
    _ilk_bitir();
    return _kur(anahtar);
}

// The index doubles as the page's row in yigin; -1 stands for an unknown key.
int AnaPencere::_sira(const QString& anahtar) const {
    for (int i = 0; i < ana::SAYFALAR.size(); ++i)
        if (ana::SAYFALAR[i].anahtar == anahtar) return i;
    return -1;
}

Sayfa* AnaPencere::_yap(const QString& anahtar) {
    if (_sira(anahtar) < 0 || !_yapici) return nullptr;
    // _sayfa_yeri is set only while the factory runs; the guard clears it even if the factory
    // throws.
    _sayfa_yeri = yigin;
    const auto birak = qScopeGuard([this] { _sayfa_yeri = nullptr; });
    return _yapici(anahtar, this);
}

// Returns the built page, or builds it and puts it in its row. Gives nullptr for an unknown key or
// when the factory yields nothing, and then the stack is left as it was.
Sayfa* AnaPencere::_kur(const QString& anahtar) {
    if (Sayfa* w = kurulu(anahtar)) return w;
    const int sira = _sira(anahtar);
    if (sira < 0) return nullptr;
    Sayfa* w = nullptr;
    // Takes the page built ahead and empties _onceden in the same step, so it can't be placed
    // twice.
    if (_onceden && _onceden->first == anahtar) w = std::exchange(_onceden, std::nullopt)->second;
    if (!w) w = _yap(anahtar);
    if (!w) return nullptr;
    sayfalar.append({anahtar, w});
    // The page takes its stand-in's place; the page shown stays shown.
    QWidget* gorunen = yigin->currentWidget();
    QWidget* yer = yigin->widget(sira);
    // Inserting first pushes the blank widget to sira + 1, and removing it brings the later rows
    // back. For sira 2 the page takes row 2, the blank moves to 3 and goes, and the old row 3 is
    // row 3 again.
    yigin->insertWidget(sira, w);
    yigin->removeWidget(yer);
    // Inserting and removing can change the current widget, so it is set again: the new page if
    // its blank was showing, otherwise what was there.
    yigin->setCurrentWidget(gorunen == yer ? w : gorunen);
    // removeWidget() does not delete the widget. The deletion waits until the comparison above is
    // done.
    delete yer;
    return w;
}

// ---- Navigation and change propagation ----------------------------------------------------

void AnaPencere::_secili_yaz(const QString& anahtar) {
    // setChecked() does not emit clicked, so marking the button does not call git() again.
    if (auto* b = menu_dugmeleri.value(anahtar)) b->setChecked(true);
    if (const auto* s = satir(anahtar)) {
        baslik->setText(s->baslik);
        alt_baslik->setText(s->alt);
    }
}

// Shows the page of a key and reloads it if it is marked or a filter came with the call. Without a
// page it returns before changing the menu, titles or saved page.
void AnaPencere::git(const QString& anahtar, const std::optional<QString>& filtre) {
    Sayfa* w = _kur(anahtar);
    if (!w) return;
    // The first page not shown yet gives way to the one asked for.
    _ilk.reset();
    _secili_yaz(anahtar);
    if (anahtar == u"cariler") {
        auto* l = sunar<SayfaListe>(w);
        // The accounts page has a stack of its own; asking for the page returns to its first view,
        // and the mark makes that view reload below.
        if (l && l->ic_yigin() && l->ic_yigin()->currentIndex() != 0) {
            l->ic_yigin()->setCurrentIndex(0);
            _kirli.insert(anahtar);
        }
    }
    // The filter is handed over before _yenile(), so the reload can take it into account.
    if (filtre)
        if (auto* f = sunar<SayfaFiltre>(w)) f->filtre(*filtre);
    yigin->setCurrentWidget(w);
    // Written only after the page was found and shown, so an unknown key is never remembered.
    kullanici_ayar[QStringLiteral("son_sayfa")] = anahtar;
    if (_kirli.contains(anahtar) || filtre) _yenile(anahtar);
}

// Reloads a built page and clears its mark. An exception does not leave this method; it goes to
// stderr and into a message.
void AnaPencere::_yenile(const QString& anahtar) {
    try {
        if (Sayfa* w = kurulu(anahtar)) w->yenile();
    } catch (...) {
        const QString m = ortak::hata_metni(std::current_exception());
        std::fprintf(stderr, "Sayfa yenilenemedi (%s): %s\n", qPrintable(anahtar),
                     m.toUtf8().constData());
        // The mark is cleared on failure too, before the message opens. Otherwise each visit
        // through git() would reload the page and raise the same error; the next degisti() marks
        // it again.
        _kirli.remove(anahtar);
        ortak::hata(this, QStringLiteral("Sayfa yenilenemedi: ") + m);
        return;
    }
    _kirli.remove(anahtar);
}

void AnaPencere::degisti() {
    for (const auto& s : ana::SAYFALAR) _kirli.insert(s.anahtar);
    // Finds the key of the page on show. While a blank widget is showing nothing matches, and the
    // reload waits for git().
    for (const auto& s : sayfalar)
        if (s.second == yigin->currentWidget()) {
            _yenile(s.first);
            break;
        }
    _dosya_yazisi();
}

void AnaPencere::_kurlar_degisti() {
    if (sayfalar.isEmpty()) return;
    // Goes to every built page that takes rate changes, shown or not. The marks in _kirli are left
    // alone, so this causes no full reload.
    for (const auto& s : sayfalar)
        if (auto* k = sunar<SayfaKur>(s.second)) k->kurlar_degisti();
}

// Writes the company, year, file name and last backup into the side menu, window title and status
// bar. Runs at start and from degisti(), and needs the labels of both to exist.
void AnaPencere::_dosya_yazisi() {
    const Kayit f = v().firma();
    const int yil = donem::yil(v());
    // The title never turns the program's words beside it around.
    QString unvan =
        deger::yon_isaretsiz(f.metin(QStringLiteral("unvan"))).left(donem::EN_UZUN_UNVAN);
    if (unvan.isEmpty()) unvan = QStringLiteral("Firma bilgisi girilmedi");
    // The side menu has room for a short name: one of 30 characters shows its first 22 and an
    // ellipsis, one of exactly 22 is shown whole. The tooltip keeps the longer form.
    QString kisa = unvan.left(22);
    if (unvan.size() > 22) kisa += QChar(0x2026);
    firma_lb->setText(deger::ayrik(kisa) + QStringLiteral("\nÇalışma yılı ") + QString::number(yil));
    firma_lb->setToolTip(deger::ayrik(unvan) + QStringLiteral(" — çalışma yılı ") +
                         QString::number(yil));
    setWindowTitle(QString(surum::AD) + QStringLiteral(" — ") + deger::ayrik(unvan) +
                   QStringLiteral(" — ") + QString::number(yil));
    const QString yol = v().yol;
    // Only the part after the last slash is shown; the tooltip has the whole path.
    durum_dosya->setText(QStringLiteral("Veri: ") + deger::ayrik(yol.section(u'/', -1)));
    durum_dosya->setToolTip(yol);
    // The stored time is cut by position, year first: 2025-03-01T14:30:00 is shown as 01.03.2025
    // 14:30. An empty value means no backup is recorded.
    const QString son = v().ayar(QStringLiteral("son_yedek")).toString();
    if (!son.isEmpty())
        durum_yedek->setText(QStringLiteral("Son yedek: ") + son.mid(8, 2) + u'.' + son.mid(5, 2) +
                             u'.' + son.mid(0, 4) + u' ' + son.mid(11, 5));
    else
        durum_yedek->setText(QStringLiteral("Yedek alınmadı"));
}

// ---- Record dialogs ------------------------------------------------------------------------
// The invoice, payment and settings openers live in ac_fatura.cpp, ac_odeme.cpp, ac_ayar.cpp.

void AnaPencere::cari_ac(qint64 cid) {
    // Shows the list view first, since git() resets the page's inner stack; the account is opened
    // on top of that, so the order can't be swapped.
    git(QStringLiteral("cariler"));
    if (auto* c = sunar<SayfaCari>(sayfa(QStringLiteral("cariler")))) c->ac(cid);
}

void AnaPencere::arama() {
    // The search window lives on the stack, and exec() returns only once it has been closed.
    Arama a(this);
    a.exec();
}
