#include "arayuz/ana/arama.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyle>
#include <QStringMatcher>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdlib>
#include <utility>
#include <vector>

#include "arayuz/ana/ana.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/ana/sayfa.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/cari.h"
#include "cekirdek/deger.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"

namespace T = tema;

namespace arama {

const QList<Komut> KOMUTLAR = {
    {QStringLiteral("Yeni satış faturası"), QStringLiteral("F2"), QStringLiteral("fatura"),
     [](AnaPencere& a) { a.yeni_fatura(QStringLiteral("satis")); }},
    {QStringLiteral("Yeni alış faturası"),
     {},
     QStringLiteral("fatura"),
     [](AnaPencere& a) { a.yeni_fatura(QStringLiteral("alis")); }},
    {QStringLiteral("Tahsilat al"), QStringLiteral("F3"), QStringLiteral("tahsilat"),
     [](AnaPencere& a) { a.yeni_odeme(QStringLiteral("tahsilat")); }},
    {QStringLiteral("Ödeme yap"), QStringLiteral("F4"), QStringLiteral("tahsilat"),
     [](AnaPencere& a) { a.yeni_odeme(QStringLiteral("odeme")); }},
    {QStringLiteral("Yeni cari"), QStringLiteral("F5"), QStringLiteral("cari"),
     [](AnaPencere& a) {
         if (auto* c = sunar<SayfaCari>(a.sayfa(QStringLiteral("cariler")))) c->yeni();
     }},
    {QStringLiteral("Vade yaşlandırma raporu"),
     {},
     QStringLiteral("rapor"),
     [](AnaPencere& a) { a.git(QStringLiteral("raporlar"), QStringLiteral("yaslandirma")); }},
    {QStringLiteral("Çek / senet listesi"),
     {},
     QStringLiteral("evrak"),
     [](AnaPencere& a) { a.git(QStringLiteral("tahsilat"), QStringLiteral("evrak")); }},
    {QStringLiteral("Ayarlar"), {}, QStringLiteral("ayar"), [](AnaPencere& a) { a.ayarlar(); }},
    {QStringLiteral("Şimdi yedekle"),
     {},
     QStringLiteral("yedek"),
     [](AnaPencere& a) { a.yedekle(); }},
};

// Per invoice, in the list's order (date, then id, latest first): its id, its folded
// number (a run of `nolar`) and its account's place; per account, its folded title (a
// run of `unvanlar`). Made for the file's change count `degisim`.
struct FaturaDizini {
    qint64 degisim = -1;
    QList<qint64> id;
    QList<int> cari, no_bas, unvan_bas;
    QString nolar, unvanlar;
};

namespace {

// The index last read, for the file it was read from, kept from one box to the next.
struct DizinYeri {
    std::weak_ptr<veri::Veri> veri;
    std::shared_ptr<const FaturaDizini> dizin;
};
DizinYeri& dizin_yeri() {
    static DizinYeri y;
    return y;
}

FaturaDizini dizin_oku(veri::Veri& v, qint64 degisim);
// The ids of the first `en_cok` invoices whose number or account title holds `q` (folded).
QList<qint64> eslesen(const FaturaDizini& d, const QString& q, int en_cok);

const QString AYRAC = QStringLiteral("    —  ");

// Draws a row with its name shortened rather than its middle: a purchase invoice's kind
// was cut to "…ış faturası".
class SatirCizici : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& secenek,
               const QModelIndex& i) const override {
        QStyleOptionViewItem o = secenek;
        initStyleOption(&o, i);
        const QWidget* w = o.widget;
        QStyle* st = w ? w->style() : QApplication::style();
        const QRect alan = st->subElementRect(QStyle::SE_ItemViewItemText, &o, w);
        // The style's own text margins on both sides.
        const int pay = 2 * (st->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1);
        o.text = satir_metni(o.text, QFontMetrics(o.font), alan.width() - pay);
        st->drawControl(QStyle::CE_ItemViewItem, &o, p, w);
    }
};

FaturaDizini dizin_oku(veri::Veri& v, qint64 degisim) {
    FaturaDizini d;
    d.degisim = degisim;
    QHash<qint64, int> cari_yeri;
    d.unvan_bas << 0;
    for (const Kayit& r : v.q(QStringLiteral("SELECT id, trl(unvan) FROM cari"))) {
        cari_yeri.insert(r.at(0).toLongLong(), int(d.unvan_bas.size() - 1));
        d.unvanlar += r.at(1).toString();
        d.unvan_bas << int(d.unvanlar.size());
    }
    // In the order the box lists them; an invoice without its account is never listed.
    const Kayitlar fs =
        v.q(QStringLiteral("SELECT f.id, trl(f.no), f.cari_id FROM fatura f NOT INDEXED "
                           "JOIN cari c ON c.id = f.cari_id ORDER BY f.tarih DESC, f.id DESC"));
    d.id.reserve(fs.size());
    d.cari.reserve(fs.size());
    d.no_bas.reserve(fs.size() + 1);
    d.no_bas << 0;
    for (const Kayit& r : fs) {
        d.id << r.at(0).toLongLong();
        d.nolar += r.at(1).toString();
        d.no_bas << int(d.nolar.size());
        d.cari << cari_yeri.value(r.at(2).toLongLong());
    }
    d.nolar.squeeze();
    d.unvanlar.squeeze();
    return d;
}

QList<qint64> eslesen(const FaturaDizini& d, const QString& q, int en_cok) {
    QList<qint64> sonuc;
    if (q.isEmpty()) return sonuc;
    const QStringMatcher m(q);
    const QStringView unvanlar(d.unvanlar), nolar(d.nolar);
    const qsizetype hesap = d.unvan_bas.size() - 1;
    std::vector<char> unvani_tutar(size_t(hesap), 0);
    for (qsizetype i = 0; i < hesap; ++i)
        unvani_tutar[size_t(i)] =
            m.indexIn(unvanlar.mid(d.unvan_bas[i], d.unvan_bas[i + 1] - d.unvan_bas[i])) >= 0;
    for (qsizetype i = 0; i < d.id.size() && sonuc.size() < en_cok; ++i)
        if (unvani_tutar[size_t(d.cari[i])] ||
            m.indexIn(nolar.mid(d.no_bas[i], d.no_bas[i + 1] - d.no_bas[i])) >= 0)
            sonuc << d.id[i];
    return sonuc;
}

}  // namespace

QString satir_metni(const QString& metin, const QFontMetrics& fm, int genislik) {
    if (fm.horizontalAdvance(metin) <= genislik) return metin;
    const qsizetype ayrac = metin.indexOf(AYRAC);
    if (ayrac <= 0) return metin;
    const QString arka = metin.mid(ayrac);
    const int kalan = genislik - fm.horizontalAdvance(arka);
    if (kalan < fm.horizontalAdvance(QStringLiteral("MMMM"))) return metin;
    return fm.elidedText(metin.left(ayrac), Qt::ElideRight, kalan) + arka;
}

}  // namespace arama

Arama::Arama(AnaPencere* ana_) : QDialog(ana_, Qt::FramelessWindowHint | Qt::Dialog), ana(ana_) {
    setModal(true);
    setFixedWidth(620);
    setStyleSheet(QStringLiteral("QDialog{background:white;border:1px solid ") +
                  QString::fromLatin1(T::CIZGI) + QStringLiteral(";border-radius:12px;}"));
    auto* d = new QVBoxLayout(this);
    d->setContentsMargins(12, 12, 12, 12);
    d->setSpacing(8);

    kutu = new QLineEdit;
    kutu->setPlaceholderText(QStringLiteral("Cari, fatura no, ürün ya da komut ara…"));
    kutu->setStyleSheet(QStringLiteral("font-size:12pt;padding:9px 10px;"));
    kutu->addAction(T::ikon(QStringLiteral("arama"), T::SOLUK, 18), QLineEdit::LeadingPosition);
    d->addWidget(kutu);

    liste = new QListWidget;
    liste->setStyleSheet(
        QStringLiteral("QListWidget{border:none;} QListWidget::item{padding:7px 8px;border-radius:"
                       "6px;}QListWidget::item:selected{background:") +
        QString::fromLatin1(T::VURGU_ACIK) + QStringLiteral(";color:") +
        QString::fromLatin1(T::YAZI) + QStringLiteral(";}"));
    liste->setMinimumHeight(360);
    // A long row is shortened in its middle (the amount at its end stays), not scrolled sideways.
    liste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    liste->setTextElideMode(Qt::ElideMiddle);
    liste->setItemDelegate(new arama::SatirCizici(liste));
    d->addWidget(liste);

    auto* ipucu = new QLabel(QStringLiteral("↑↓ seç · Enter aç · Esc kapat"));
    ipucu->setObjectName(QStringLiteral("etiket"));
    d->addWidget(ipucu);

    z = new QTimer(this);
    z->setSingleShot(true);
    z->setInterval(120);
    connect(z, &QTimer::timeout, this, ortak::korumali(this, [this] { _ara(); }));

    connect(kutu, &QLineEdit::textChanged, this, [this] { z->start(); });
    connect(kutu, &QLineEdit::returnPressed, this, [this] { _sec(); });
    connect(liste, &QListWidget::itemActivated, this, [this] { _sec(); });
    kutu->installEventFilter(this);
    isci = new ortak::Isci(this);

    _ara();
    // A busy year's index is read while the first key is typed.
    if (ana->v().derinlik() == 0 && ortak::Isci::agir(ana->v())) _dizin();

    const QRect g = ana->geometry();
    move(g.x() + (g.width() - 620) / 2, g.y() + 90);
}

void Arama::_ekle(const QString& metin, const QString& alt, const QString& ikon_ad,
                  std::function<void()> eylem, int yer) {
    auto* o = new QListWidgetItem(T::ikon(ikon_ad, T::SOLUK, 18),
                                  alt.isEmpty() ? metin : metin + QStringLiteral("    —  ") + alt);
    o->setData(Qt::UserRole, int(_eylemler.size()));
    o->setToolTip(o->text());
    _eylemler.append(std::move(eylem));
    if (yer >= 0)
        liste->insertItem(yer, o);
    else
        liste->addItem(o);
    // No width of its own: the row is as wide as the list and its text is shortened to fit.
    o->setSizeHint(QSize(0, liste->sizeHintForRow(liste->row(o))));
}

void Arama::_ara() {
    z->stop();  // this search is for the text as it is now
    _secilecek = false;
    liste->clear();
    _eylemler.clear();
    const QString q = veri::tr_kucuk(kutu->text().trimmed());
    veri::Veri& v = ana->v();
    AnaPencere* a = ana;

    for (const auto& k : arama::KOMUTLAR)
        if (q.isEmpty() || veri::tr_kucuk(k.ad).contains(q))
            _ekle(k.ad, k.tus, k.ik, [a, fn = k.fn] { fn(*a); });

    if (!q.isEmpty()) {
        const QString p = u'%' + veri::like_kacir(q) + u'%';
        // The balances of the accounts shown only, from the kept totals: summing the
        // ledger of every matching account took seconds on a busy year.
        const Kayitlar cariler =
            v.q(QStringLiteral("SELECT c.id, c.unvan, c.kod FROM cari c "
                               "WHERE trl(c.unvan) LIKE ? ESCAPE '\\' OR trl(c.kod) LIKE ? ESCAPE "
                               "'\\' OR c.vergi_no LIKE ? ESCAPE '\\' OR c.tel LIKE ? ESCAPE '\\' "
                               "ORDER BY c.aktif DESC, c.unvan COLLATE TURKCE, c.id LIMIT 12"),
                {p, p, p, p});
        for (const Kayit& c : cariler) {
            const qint64 b = cari::bakiye(v, c.tam(QStringLiteral("id")));
            const QString harf = b > 0   ? QStringLiteral("B")
                                 : b < 0 ? QStringLiteral("A")
                                         : QString();
            const qint64 cid = c.tam(QStringLiteral("id"));
            _ekle(deger::ayrik(c.metin(QStringLiteral("unvan"))),
                  QStringLiteral("cari · ") + deger::ayrik(c.metin(QStringLiteral("kod"))) +
                      QStringLiteral(" · bakiye ") + ortak::para_tr(qint64(std::llabs(b))) + u' ' +
                      harf,
                  QStringLiteral("cari"), [a, cid] { a->cari_ac(cid); });
        }

        // The invoices from the index held in memory: the ten latest that match, then read
        // by their ids. A busy year's index is read on a worker; the rows found so far are
        // there to choose meanwhile, the invoices take their place after the accounts.
        _fatura_yer = liste->count();
        if (const auto d = _dizin()) _faturalar(*d, q, -1);
        const Kayitlar urunler =
            v.q(QStringLiteral(
                    "SELECT id, ad, kod FROM urun WHERE trl(ad) LIKE ? ESCAPE '\\' OR trl(kod) "
                    "LIKE ? ESCAPE '\\' ORDER BY ad COLLATE TURKCE, id LIMIT 6"),
                {p, p});
        for (const Kayit& u : urunler) {
            const qint64 uid = u.tam(QStringLiteral("id"));
            _ekle(deger::ayrik(u.metin(QStringLiteral("ad"))),
                  QStringLiteral("ürün / hizmet · ") + deger::ayrik(u.metin(QStringLiteral("kod"))),
                  QStringLiteral("urun"), [a, uid] {
                      a->git(QStringLiteral("urunler"));
                      if (auto* s = sunar<SayfaUrun>(a->sayfa(QStringLiteral("urunler"))))
                          s->duzenle(uid);
                  });
        }
    }
    _son_q = q;
    if (liste->count() > 0) liste->setCurrentRow(0);
}

std::shared_ptr<const arama::FaturaDizini> Arama::_dizin() {
    veri::Veri& v = ana->v();
    const qint64 degisim = yedek::degisim_sayaci(v);
    arama::DizinYeri& y = arama::dizin_yeri();
    if (y.dizin && y.dizin->degisim == degisim && y.veri.lock() == ana->vp()) return y.dizin;
    if (v.derinlik() > 0) {
        // What a transaction wrote may yet be undone: read for this search only.
        return std::make_shared<const arama::FaturaDizini>(arama::dizin_oku(v, degisim));
    }
    if (!ortak::Isci::agir(v)) {
        y = {ana->vp(), std::make_shared<const arama::FaturaDizini>(arama::dizin_oku(v, degisim))};
        return y.dizin;
    }
    // Already on its way for this state of the file: its answer serves the newest text.
    if (isci->bekliyor() && _okunan == degisim) return nullptr;
    _okunan = degisim;
    isci->baslat(
        v, [degisim](veri::Veri& iv) { return arama::dizin_oku(iv, degisim); },
        [this, vp = std::weak_ptr<veri::Veri>(ana->vp())](const arama::FaturaDizini& d) {
            auto p = std::make_shared<const arama::FaturaDizini>(d);
            arama::dizin_yeri() = {vp, p};
            if (_son_q.isEmpty()) return;
            const bool basta = liste->currentRow() <= 0;
            _faturalar(*p, _son_q, _fatura_yer);
            if (basta && liste->count() > 0) liste->setCurrentRow(0);
            if (std::exchange(_secilecek, false)) _sec();
        },
        [this](const QString& m) {
            _secilecek = false;
            ortak::hata(this, m);
        });
    return nullptr;
}

void Arama::_faturalar(const arama::FaturaDizini& d, const QString& q, int yer) {
    const QList<qint64> idler = arama::eslesen(d, q, 10);
    if (idler.isEmpty()) return;
    QStringList yerler;
    QVariantList degerler;
    for (const qint64 id : idler) {
        yerler << QStringLiteral("?");
        degerler << id;
    }
    const Kayitlar okunan = ana->v().q(
        QStringLiteral("SELECT f.id, f.no, f.tarih, f.odenecek, f.para, f.yon, f.tip, c.unvan "
                       "FROM fatura f JOIN cari c ON c.id = f.cari_id WHERE f.id IN (") +
            yerler.join(u',') + u')',
        degerler);
    QHash<qint64, const Kayit*> sirasi;
    for (const Kayit& f : okunan) sirasi.insert(f.tam(QStringLiteral("id")), &f);
    AnaPencere* a = ana;
    for (const qint64 fid : idler) {
        const Kayit* fp = sirasi.value(fid);
        if (!fp) continue;  // gone since the index was read
        const Kayit& f = *fp;
        QString no = f.metin(QStringLiteral("no"));
        if (no.isEmpty()) no = QStringLiteral("Taslak");
        const QString yon =
            f.metin(QStringLiteral("yon")) == u"satis" ? QStringLiteral("satış") : QStringLiteral("alış");
        const bool iade = f.metin(QStringLiteral("tip")) == u"IADE";
        const QString baslik =
            deger::ayrik(no) + QStringLiteral(" · ") + deger::ayrik(f.metin(QStringLiteral("unvan")));
        _ekle(baslik,
              yon + (iade ? QStringLiteral(" iade faturası · ") : QStringLiteral(" faturası · ")) +
                  ortak::tarih_tr(f.deger(QStringLiteral("tarih"))) + QStringLiteral(" · ") +
                  ortak::para_tr(f.tam(QStringLiteral("odenecek")), f.metin(QStringLiteral("para"))),
              QStringLiteral("fatura"), [a, fid] { a->fatura_ac(fid); }, yer < 0 ? -1 : yer++);
    }
}

bool Arama::_bekleyeni_ara() {
    if (!z->isActive()) return true;
    z->stop();
    return ortak::dene(this, [this] { _ara(); });
}

void Arama::_sec() {
    // Enter right after typing acts on the rows of the text as typed.
    if (!_bekleyeni_ara()) return;
    if (isci->bekliyor()) {
        _secilecek = true;
        return;
    }
    QListWidgetItem* o = liste->currentItem();
    if (!o) return;
    const int i = o->data(Qt::UserRole).toInt();
    std::function<void()> eylem = i >= 0 && i < _eylemler.size() ? _eylemler[i] : nullptr;
    accept();
    // The box is closed by now; an error of the action is reported over the window.
    if (eylem) ortak::dene(ana, eylem);
}

bool Arama::eventFilter(QObject* o, QEvent* e) {
    if (o == kutu && e->type() == QEvent::KeyPress) {
        const int tus = static_cast<QKeyEvent*>(e)->key();
        if (tus == Qt::Key_Down || tus == Qt::Key_Up) {
            _bekleyeni_ara();
            const int n = liste->count();
            if (n > 0) {
                const int simdi = liste->currentRow();
                int yeni = simdi < 0 ? 0 : simdi + (tus == Qt::Key_Down ? 1 : -1);
                liste->setCurrentRow(std::clamp(yeni, 0, n - 1));
            }
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
