// Ledger tables of the accounts page, balance texts, the statement and letter PDFs and
// the small texts of the cards and the import summary.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVarLengthArray>
#include <algorithm>
#include <limits>
#include <thread>

#include "arayuz/cariler/cariler.h"
#include "arayuz/cariler/ic.h"
#include "arayuz/ortak/bekleme.h"
#include "cekirdek/belgeler.h"
#include "cekirdek/cari.h"
#include "cekirdek/deger.h"
#include "cekirdek/ilerleme.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"

namespace C = cari;
namespace B = belgeler;

namespace cariler {

namespace {

bool _bos(const QVariant& d) { return !d.isValid() || d.isNull() || d.toString().isEmpty(); }

// A whole amount of a row key; none, empty or unreadable text is 0.
qint64 _tam(const QVariant& d) {
    if (deger::tamsayi_turu(d)) return d.toLongLong();
    return _bos(d) ? 0 : d.toLongLong();
}

// The amount of a key, or no value when it is zero or missing.
QVariant _sifirsiz(const Kayit& r, const QString& k) {
    const qint64 t = _tam(r.deger(k));
    return t ? QVariant(qlonglong(t)) : QVariant();
}

}  // namespace

QString _bakiye_metin(const QVariant& b, const QString& para) {
    const qint64 t = _tam(b);
    if (t == 0) return ortak::para_tr(qint64(0), para);
    const qint64 mutlak = t < 0 ? -t : t;
    return ortak::para_tr(mutlak, para) + (t > 0 ? QStringLiteral(" B") : QStringLiteral(" A"));
}

ortak::Kolon _tarih_kolonu(const QString& baslik, ortak::Kolon::Alan alan) {
    return {.baslik = baslik, .alan = std::move(alan), .tip = QStringLiteral("tarih"), .genislik = 100};
}

ortak::Kolon _para_kolonu(const QString& baslik, ortak::Kolon::Alan alan, int genislik,
                          const QString& para_alani) {
    return {.baslik = baslik,
            .alan = std::move(alan),
            .tip = QStringLiteral("para"),
            .genislik = genislik,
            .para_alani = para_alani};
}

ortak::Kolon _metin_kolonu(const QString& baslik, const QString& alan, int genislik) {
    return {.baslik = baslik, .alan = alan, .genislik = genislik, .esnek = genislik == 0};
}

ortak::Kolon _iki_etiket_kolonu(const QString& baslik, const QString& anahtar,
                                const QString& deger, const QString& evet, const QString& hayir,
                                int genislik) {
    return {.baslik = baslik,
            .alan = ortak::Kolon::Fn([=](const Kayit& r) {
                return QVariant(r.metin(anahtar) == deger ? evet : hayir);
            }),
            .genislik = genislik};
}

ortak::Kolon _etiket_kolonu(const QString& baslik, const QString& anahtar,
                            QString (*etiket)(const QString&), int genislik) {
    return {.baslik = baslik,
            .alan = ortak::Kolon::Fn(
                [=](const Kayit& r) { return QVariant(etiket(r.metin(anahtar))); }),
            .genislik = genislik};
}

QList<ortak::Kolon> _hareket_kolonlari() {
    using ortak::Kolon;
    const QString pb = QStringLiteral("pb");
    return {
        _tarih_kolonu(QStringLiteral("Tarih"), QStringLiteral("tarih")),
        _metin_kolonu(QStringLiteral("Belge no"), QStringLiteral("belge_no"), 170),
        Kolon{.baslik = QStringLiteral("Açıklama"),
              .alan = Kolon::Fn([](const Kayit& r) {
                  return QVariant(ortak::kisalt(r.deger(QStringLiteral("aciklama")).toString()));
              }),
              .esnek = true,
              .tam = [](const Kayit& r) { return r.deger(QStringLiteral("aciklama")); }},
        _tarih_kolonu(QStringLiteral("Vade"), Kolon::Fn([](const Kayit& r) {
                          const QVariant vade = r.deger(QStringLiteral("vade"));
                          if (_bos(vade) ||
                              vade.toString() == r.deger(QStringLiteral("tarih")).toString())
                              return QVariant(QString());
                          return vade;
                      })),
        _para_kolonu(QStringLiteral("Borç"),
                     Kolon::Fn([](const Kayit& r) { return _sifirsiz(r, QStringLiteral("pb_borc")); }),
                     120, pb),
        _para_kolonu(
            QStringLiteral("Alacak"),
            Kolon::Fn([](const Kayit& r) { return _sifirsiz(r, QStringLiteral("pb_alacak")); }),
            120, pb),
        Kolon{.baslik = QStringLiteral("Bakiye"),
              .alan = QStringLiteral("pb_bakiye"),
              .tip = QStringLiteral("bakiye"),
              .genislik = 140,
              .para_alani = QStringLiteral("pb")},
        Kolon{.baslik = QStringLiteral("TL karşılığı"),
              .alan = Kolon::Fn([](const Kayit& r) {
                  const QVariant b = _sifirsiz(r, QStringLiteral("borc"));
                  return b.isValid() ? b : _sifirsiz(r, QStringLiteral("alacak"));
              }),
              .tip = QStringLiteral("para"),
              .genislik = 120,
              .ipucu = QStringLiteral("İşlem günü kuruyla TL tutarı (muhasebe kaydı)")},
        Kolon{.baslik = QStringLiteral("Kur"),
              .alan = Kolon::Fn([](const Kayit& r) {
                  const QVariant k = r.deger(QStringLiteral("kur"));
                  if (_bos(k)) return QVariant(QString());
                  return QVariant(para::bicim(para::dec(k), 4));
              }),
              .genislik = 80},
    };
}

namespace {

using Metin = QVarLengthArray<char16_t, 160>;

void _ekle(Metin& s, QStringView t) {
    s.append(reinterpret_cast<const char16_t*>(t.data()), t.size());
}

// Appends the whole digits `t` grouped by dots in threes.
void _gruplu(Metin& s, QStringView t) {
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (i > 0 && (t.size() - i) % 3 == 0) s.append(u'.');
        s.append(t[i].unicode());
    }
}

// A quantity or price as the file keeps it, plain ("12", "2.5"): its whole and fraction
// digits. Any other form (signs, leading zeros, commas, exponents) is not plain.
bool _duz(const QVariant& d, QStringView& tam, QStringView& kesir) {
    if (d.typeId() != QMetaType::QString) return false;
    const QString* t = static_cast<const QString*>(d.constData());
    const qsizetype nokta = t->indexOf(u'.');
    tam = QStringView(*t).left(nokta < 0 ? t->size() : nokta);
    kesir = nokta < 0 ? QStringView() : QStringView(*t).mid(nokta + 1);
    if (tam.isEmpty() || tam.size() > 15 || (tam.size() > 1 && tam[0] == u'0')) return false;
    if (nokta >= 0 && (kesir.isEmpty() || kesir.size() > 18)) return false;
    for (QStringView p : {tam, kesir})
        for (QChar c : p)
            if (c < u'0' || c > u'9') return false;
    return true;
}

// `para::miktar_bicim(para::dec(d))`, plain texts written at once.
void _miktar(Metin& s, const QVariant& d) {
    QStringView tam, kesir;
    if (!_duz(d, tam, kesir)) {
        _ekle(s, para::miktar_bicim(para::dec(d)));
        return;
    }
    while (!kesir.isEmpty() && kesir.back() == u'0') kesir.chop(1);
    _gruplu(s, tam);
    if (!kesir.isEmpty()) {
        s.append(u',');
        _ekle(s, kesir);
    }
}

// `para::fiyat_bicim(para::dec(d))` (2 to 4 places), plain texts of at most four places
// written at once.
void _fiyat(Metin& s, const QVariant& d) {
    QStringView tam, kesir;
    const bool duz = _duz(d, tam, kesir);
    while (kesir.size() > 2 && kesir.back() == u'0') kesir.chop(1);
    if (!duz || kesir.size() > para::FIYAT_BASAMAK) {
        _ekle(s, para::fiyat_bicim(para::dec(d)));
        return;
    }
    _gruplu(s, tam);
    s.append(u',');
    _ekle(s, kesir);
    for (qsizetype i = kesir.size(); i < 2; ++i) s.append(u'0');
}

// Where the keys a line's text reads sit in its row; the lines of one query share their
// names, so they are looked up once for them.
struct KalemYeri {
    QStringList adlar;
    int ad = -1, aciklama = -1, miktar = -1, birim = -1, fiyat = -1, tutar = -1, iskonto = -1,
        iskonto_oran = -1, kdv_oran = -1;

    const KalemYeri& bul(const Kayit& k) {
        const QStringList a = k.keys();
        if (a == adlar && !a.isEmpty()) return *this;
        adlar = a;
        ad = int(a.indexOf(u"ad"));
        aciklama = int(a.indexOf(u"aciklama"));
        miktar = int(a.indexOf(u"miktar"));
        birim = int(a.indexOf(u"birim"));
        fiyat = int(a.indexOf(u"fiyat"));
        tutar = int(a.indexOf(u"tutar"));
        iskonto = int(a.indexOf(u"iskonto"));
        iskonto_oran = int(a.indexOf(u"iskonto_oran"));
        kdv_oran = int(a.indexOf(u"kdv_oran"));
        return *this;
    }
};

const QVariant& _al(const Kayit& k, int i) {
    static const QVariant yok;
    return i < 0 ? yok : k.at(i);
}

QStringView _metin(const QVariant& d, QString& tut) {
    if (d.typeId() == QMetaType::QString) return *static_cast<const QString*>(d.constData());
    tut = d.toString();
    return tut;
}

}  // namespace

QString _kalem_metni(const Kayit& k, const QString& para) {
    thread_local KalemYeri yer_;
    const KalemYeri& y = yer_.bul(k);
    QString t_ad, t_aciklama, t_birim;  // texts of values that are not texts
    Metin s;
    _ekle(s, u"   \u2022  ");
    _ekle(s, _metin(_al(k, y.ad), t_ad));
    const QStringView aciklama = _metin(_al(k, y.aciklama), t_aciklama);
    if (!aciklama.isEmpty()) {
        _ekle(s, u" \u2014 ");
        _ekle(s, aciklama);
    }
    _ekle(s, u":  ");
    _miktar(s, _al(k, y.miktar));
    const QStringView birim = _metin(_al(k, y.birim), t_birim);
    if (!birim.isEmpty() && birim != u"Adet") {
        s.append(u' ');
        _ekle(s, birim);
    }
    _ekle(s, u" \u00D7 ");
    _fiyat(s, _al(k, y.fiyat));
    _ekle(s, u" = ");
    _ekle(s, ortak::para_tr(_tam(_al(k, y.tutar)), QString(), false));
    s.append(u' ');
    _ekle(s, para::SEMBOL.value(para, para));
    const bool iskonto = _tam(_al(k, y.iskonto)) != 0;
    const qint64 kdv = _tam(_al(k, y.kdv_oran));
    if (iskonto || kdv != 0) {
        _ekle(s, u"  (");
        if (iskonto) {
            _ekle(s, u"isk. %");
            _miktar(s, _al(k, y.iskonto_oran));
        }
        if (kdv != 0) {
            if (iskonto) _ekle(s, u", ");
            _ekle(s, u"KDV %");
            _ekle(s, QString::number(kdv));
        }
        s.append(u')');
    }
    return QString(reinterpret_cast<const QChar*>(s.constData()), s.size());
}

namespace {

// The keys of an invoice-line row under its invoice, shared by every such row.
const auto KALEM_ADLARI = std::make_shared<QStringList>(
    QStringList{QStringLiteral("_kalem"), QStringLiteral("_soluk"), QStringLiteral("tarih"),
                QStringLiteral("belge_no"), QStringLiteral("vade"), QStringLiteral("aciklama"),
                QStringLiteral("pb_bakiye"), QStringLiteral("fatura_id")});

}  // namespace

Kayitlar _kalemli(veri::Veri& v, Kayitlar satirlar) {
    C::kalem_ekle(v, satirlar);
    Kayitlar yeni;
    yeni.reserve(satirlar.size());
    for (Kayit& r : satirlar) {
        const QVariant kl = r.deger(QStringLiteral("kalemler"));
        if (!kl.isValid()) {
            yeni << std::move(r);
            continue;
        }
        const Kayit f = r.deger(QStringLiteral("fatura")).value<Kayit>();
        QString fpb = f.metin(QStringLiteral("para"));
        if (fpb.isEmpty()) fpb = QStringLiteral("TRY");
        const QVariant fid = r.deger(QStringLiteral("fatura_id"));
        yeni << std::move(r);
        for (const Kayit& k : kl.value<Kayitlar>())
            yeni << Kayit(KALEM_ADLARI,
                          QList<QVariant>{true, true, QVariant(), QString(), QVariant(),
                                          _kalem_metni(k, fpb), QVariant(), fid});
    }
    return yeni;
}

namespace {

// Whether a row's due date differs from its date (the due-date column is then shown).
bool _vadeli(const Kayitlar& satirlar) {
    for (const Kayit& r : satirlar) {
        const QVariant d = r.deger(QStringLiteral("vade"));
        if (!_bos(d) && d.toString() != r.deger(QStringLiteral("tarih")).toString()) return true;
    }
    return false;
}

// The row "Devreden bakiye" at the head of a period's statement.
Kayit _devir_satiri(const QString& bas, qint64 devir, const QString& pb, qint64 pb_devir) {
    Kayit d;
    d.ayarla(QStringLiteral("id"), QVariant());
    d.ayarla(QStringLiteral("tarih"), bas);
    d.ayarla(QStringLiteral("belge_no"), QString());
    d.ayarla(QStringLiteral("aciklama"), QStringLiteral("Devreden bakiye"));
    d.ayarla(QStringLiteral("vade"), bas);
    d.ayarla(QStringLiteral("borc"), qlonglong(0));
    d.ayarla(QStringLiteral("alacak"), qlonglong(0));
    d.ayarla(QStringLiteral("bakiye"), qlonglong(devir));
    d.ayarla(QStringLiteral("tur"), QStringLiteral("devir"));
    d.ayarla(QStringLiteral("pb"), pb);
    d.ayarla(QStringLiteral("pb_borc"), qlonglong(0));
    d.ayarla(QStringLiteral("pb_alacak"), qlonglong(0));
    d.ayarla(QStringLiteral("pb_bakiye"), qlonglong(pb_devir));
    return d;
}

}  // namespace

// ---- Paged ledger -------------------------------------------------------------------------

struct DefterSayfasi::Okunan {
    C::EkstreParcalari e;
    qint64 ilk = 0, adet = 0;  // the stretch asked for
    Kayitlar satirlar;         // its rows, with their invoices' lines
    Kayitlar tablo;            // on opening, every row of the table
};

namespace {

// The row standing for a statement row not read yet: empty, so that a busy account's many
// cost next to nothing.
const Kayit BEKLEYEN;

// Inside a transaction another connection would not see what it wrote yet.
bool _iscide(veri::Veri& v) { return v.derinlik() == 0 && ortak::Isci::agir(v); }

// The statement opened, with its latest rows.
DefterSayfasi::Okunan _acilis(veri::Veri& v, qint64 cid, const QString& bas, const QString& bit,
                              bool kalemler) {
    DefterSayfasi::Okunan a;
    a.e = C::EkstreParcalari(v, cid, bas, bit);
    a.ilk = std::max<qint64>(0, a.e.n() - DefterSayfasi::SAYFA);
    a.adet = a.e.n() - a.ilk;
    a.satirlar = a.e.oku(v, a.ilk, a.adet);
    if (kalemler) a.satirlar = _kalemli(v, std::move(a.satirlar));
    // The table's rows made here too: on a busy file a worker's work.
    a.tablo.reserve((bas.isEmpty() ? 0 : 1) + a.ilk + a.satirlar.size());
    if (!bas.isEmpty()) a.tablo << _devir_satiri(bas, a.e.devir(), a.e.pb(), a.e.pb_devir());
    a.tablo.insert(a.tablo.size(), a.ilk, BEKLEYEN);
    a.tablo += a.satirlar;
    return a;
}

// The rows from `ilk` on, read on `e`.
DefterSayfasi::Okunan _parca(veri::Veri& v, C::EkstreParcalari& e, qint64 ilk, qint64 adet,
                             bool kalemler) {
    DefterSayfasi::Okunan a;
    a.ilk = ilk;
    a.adet = adet;
    a.satirlar = e.oku(v, ilk, adet);
    if (kalemler) a.satirlar = _kalemli(v, std::move(a.satirlar));
    return a;
}

const QString OKUNAMADI = QStringLiteral("Cari hareketleri okunamadı: ");

// Rows let go of on a thread of their own.
constexpr qsizetype BOSALT_ESIGI = 5000;

}  // namespace

void _bosalt(ortak::Tablo* t) {
    Kayitlar eski = t->model_->birak();
    // A busy account's many rows are let go of off the window's thread.
    if (eski.size() > BOSALT_ESIGI)
        std::thread([l = std::move(eski)]() mutable { l = Kayitlar(); }).detach();
}

DefterSayfasi::DefterSayfasi(ortak::Tablo* tablo, std::function<veri::Veri&()> veri)
    : QObject(tablo), tablo_(tablo), veri_(std::move(veri)), isci_(new ortak::Isci(this)) {
    connect(tablo_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { _planla(); });
    tablo_->installEventFilter(this);
    gorunum_ = tablo_->viewport();
    gorunum_->installEventFilter(this);
}

DefterSayfasi::~DefterSayfasi() = default;

bool DefterSayfasi::eventFilter(QObject* o, QEvent* e) {
    if (o == tablo_ && e->type() == QEvent::KeyPress) {
        // A jump to either end goes there even when the current row is already the end's.
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & Qt::ControlModifier) {
            if (k->key() == Qt::Key_Home) tablo_->scrollToTop();
            if (k->key() == Qt::Key_End) tablo_->scrollToBottom();
        }
    } else if ((o == tablo_ && e->type() == QEvent::Show) ||
               (o == gorunum_ && e->type() == QEvent::Resize)) {
        _planla();
    }
    return QObject::eventFilter(o, e);
}

bool DefterSayfasi::gosteriyor(qint64 cid, const QString& bas, const QString& bit,
                               bool kalemler) {
    if (cid_ == 0 || cid_ != cid || bas_ != bas || bit_ != bit || kalemler_ != kalemler)
        return false;
    veri::Veri& v = veri_();
    return (e_ || isci_->bekliyor()) && acilan_ == &v && degisim_ == yedek::degisim_sayaci(v);
}

void DefterSayfasi::ac(qint64 cid, const QString& bas, const QString& bit, bool kalemler) {
    kapat();
    cid_ = cid;
    bas_ = bas;
    bit_ = bit;
    kalemler_ = kalemler;
    veri::Veri& v = veri_();
    acilan_ = &v;
    degisim_ = yedek::degisim_sayaci(v);
    isci_ile_ = _iscide(v);
    if (!isci_ile_) {
        _kur(_acilis(v, cid, bas, bit, kalemler));
        return;
    }
    isci_->baslat(
        v, [cid, bas, bit, kalemler](veri::Veri& iv) { return _acilis(iv, cid, bas, bit, kalemler); },
        [this, nesil = nesil_, vp = &v](const Okunan& a) {
            if (nesil != nesil_ || &veri_() != vp) return;
            ortak::dene(tablo_, [&] { _kur(a); });
        },
        [this](const QString& m) { ortak::hata(tablo_, OKUNAMADI + m); });
}

void DefterSayfasi::_kur(const Okunan& a) {
    e_ = std::make_unique<C::EkstreParcalari>(a.e);
    const qint64 n = e_->n();
    parcalar_.clear();
    if (a.ilk > 0) parcalar_ << Parca{0, a.ilk, int(a.ilk), false};
    if (n > a.ilk) parcalar_ << Parca{a.ilk, n - a.ilk, int(a.satirlar.size()), true};
    kuruluyor_ = true;
    tablo_->yukle(a.tablo, false);
    for (int k : TL_KOLONLARI) tablo_->setColumnHidden(k, e_->pb() == u"TRY");
    tablo_->setColumnHidden(VADE_KOLONU, !_vadeli(a.satirlar));
    // The fixed columns shrink to the rows read, so the description keeps the room they would
    // leave empty.
    const int ilk = a.ilk == 0 ? 0 : _ust() + int(a.ilk);
    ortak::sabit_kolonlari_daralt(tablo_, std::pair{ilk, _ust() + int(a.ilk + a.satirlar.size())});
    tablo_->sona_kaydir();
    kuruluyor_ = false;
    _planla();
}

void DefterSayfasi::kapat() {
    isci_->birak();
    istenen_.reset();
    ++nesil_;
    e_.reset();
    parcalar_.clear();
    cid_ = 0;
    kuruluyor_ = true;
    _bosalt(tablo_);
    kuruluyor_ = false;
}

bool DefterSayfasi::bitti() const {
    if (!e_) return cid_ == 0;
    return std::all_of(parcalar_.begin(), parcalar_.end(), [](const Parca& p) { return p.okundu; });
}

bool DefterSayfasi::bekliyor() const { return isci_->bekliyor(); }

qint64 DefterSayfasi::okunan() const { return e_ ? e_->okunan() : 0; }

void DefterSayfasi::tumu() {
    if (cid_ == 0) return;
    veri::Veri& v = veri_();
    isci_->birak();
    istenen_.reset();
    ++nesil_;
    if (!e_) _kur(_acilis(v, cid_, bas_, bit_, kalemler_));
    for (int i = 0; i < parcalar_.size(); ++i)
        if (!parcalar_[i].okundu) {
            const Parca p = parcalar_[i];
            _yerlestir(_parca(v, *e_, p.ilk, p.adet, kalemler_));
        }
}

namespace {

// Every row of the statement as the table holds them once all are read: the carried
// balance row of a period, then its rows, a part at a time from the first.
Kayitlar _tum_satirlar(veri::Veri& v, qint64 cid, const QString& bas, const QString& bit,
                       bool kalemler) {
    C::EkstreParcalari e(v, cid, bas, bit);
    Kayitlar l;
    l.reserve((bas.isEmpty() ? 0 : 1) + e.n());
    if (!bas.isEmpty()) l << _devir_satiri(bas, e.devir(), e.pb(), e.pb_devir());
    constexpr qint64 PARCA = 5000;
    ilerleme::Sayac sayac(QStringLiteral("Cari hareketleri okunuyor"), e.n());
    for (qint64 ilk = 0; ilk < e.n(); ilk += PARCA) {
        ilerleme::durdur_mu();
        const qint64 adet = std::min(PARCA, e.n() - ilk);
        Kayitlar p = e.oku(v, ilk, adet);
        if (kalemler) p = _kalemli(v, std::move(p));
        l += std::move(p);
        sayac.ilerle(adet);
    }
    return l;
}

}  // namespace

void DefterSayfasi::excel_aktar(QWidget* ust, const QString& ad) {
    veri::Veri& v = veri_();
    if (cid_ == 0) return ortak::excel_aktar(ust, *tablo_, ad, v);
    std::function<Kayitlar()> oku;
    if (v.derinlik() == 0) {
        // Read on a spare connection of the file, off the window's thread.
        oku = [havuz = v.yardimcilar(), cid = cid_, bas = bas_, bit = bit_, k = kalemler_] {
            const veri::Yardimci y(havuz);
            return _tum_satirlar(*y, cid, bas, bit, k);
        };
    } else {
        // Another connection would not see what the open transaction wrote.
        oku = [l = _tum_satirlar(v, cid_, bas_, bit_, kalemler_)] { return l; };
    }
    ortak::excel_aktar(ust, ad, v, std::move(oku), tablo_->model_->kolonlar());
}

void DefterSayfasi::_yerlestir(const Okunan& a) {
    int satir = _ust();
    for (int i = 0; i < parcalar_.size(); ++i) {
        const Parca p = parcalar_[i];
        if (p.ilk + p.adet <= a.ilk) {
            satir += p.satir;
            continue;
        }
        if (p.okundu || a.ilk < p.ilk || a.ilk + a.adet > p.ilk + p.adet) return;
        const qint64 once = a.ilk - p.ilk, sonra = p.ilk + p.adet - (a.ilk + a.adet);
        parcalar_.remove(i);
        if (sonra) parcalar_.insert(i, Parca{a.ilk + a.adet, sonra, int(sonra), false});
        parcalar_.insert(i, Parca{a.ilk, a.adet, int(a.satirlar.size()), true});
        if (once) parcalar_.insert(i, Parca{p.ilk, once, int(once), false});
        kuruluyor_ = true;
        tablo_->degistir(satir + int(once), int(a.adet), a.satirlar);
        kuruluyor_ = false;
        if (tablo_->isColumnHidden(VADE_KOLONU) && _vadeli(a.satirlar)) {
            tablo_->setColumnHidden(VADE_KOLONU, false);
            ortak::sabit_kolonlari_daralt(tablo_);
        }
        return;
    }
}

std::optional<std::pair<qint64, qint64>> DefterSayfasi::_gereken() const {
    const int n_satir = tablo_->model()->rowCount();
    const int ust = tablo_->rowAt(0);
    if (!e_ || ust < 0) return std::nullopt;
    int alt = tablo_->rowAt(tablo_->viewport()->height() - 1);
    if (alt < 0) alt = n_satir - 1;
    // The rows in sight first, then a screenful on either side of them.
    const int ekran = alt - ust + 1;
    for (const auto& [x, y] : {std::pair{ust, alt},
                               std::pair{std::max(0, ust - ekran), std::min(n_satir - 1, alt + ekran)}}) {
        int satir = _ust();
        for (const Parca& p : parcalar_) {
            const int bas = satir;
            satir += p.satir;
            if (satir <= x || p.okundu) continue;
            if (bas > y) break;
            // An empty row stands for one statement row. Every part not read lies between
            // parts read (or an end): what is in sight within a page of one of them is read on
            // from it, else a page around it.
            const qint64 s = p.ilk, son = p.ilk + p.adet;
            const qint64 va = s + std::max(0, x - bas), vb = s + std::min(p.satir, y - bas + 1);
            if (va - s < SAYFA) return std::pair{s, std::min(son, s + SAYFA)};
            if (son - vb < SAYFA) return std::pair{std::max(s, son - SAYFA), son};
            const qint64 a = std::clamp<qint64>(va - (SAYFA - (vb - va)) / 2, s, son - SAYFA);
            return std::pair{a, std::min(son, a + SAYFA)};
        }
    }
    return std::nullopt;
}

void DefterSayfasi::_planla() {
    if (planli_ || kuruluyor_ || !e_) return;
    planli_ = true;
    QTimer::singleShot(0, this, [this] {
        planli_ = false;
        ortak::dene(tablo_, [&] { _sinirda(); });
    });
}

void DefterSayfasi::_sinirda() {
    if (!e_ || !tablo_->isVisible()) return;
    veri::Veri& v = veri_();
    if (!isci_ile_) {
        // At once, until what is in sight is read (each step reads a part more).
        for (int i = 0; i < 64; ++i) {
            const auto g = _gereken();
            if (!g) return;
            _yerlestir(_parca(v, *e_, g->first, g->second - g->first, kalemler_));
        }
        return;
    }
    const auto g = _gereken();
    if (!g || (istenen_ == g && isci_->bekliyor())) return;
    istenen_ = g;
    isci_->baslat(
        v,
        [e = *e_, g = *g, kalemler = kalemler_](veri::Veri& iv) mutable {
            Okunan a = _parca(iv, e, g.first, g.second - g.first, kalemler);
            a.e = std::move(e);
            return a;
        },
        [this, nesil = nesil_, vp = &v](const Okunan& a) {
            if (nesil != nesil_ || &veri_() != vp) return;
            istenen_.reset();
            *e_ = a.e;
            ortak::dene(tablo_, [&] { _yerlestir(a); });
            _planla();
        },
        [this](const QString& m) {
            istenen_.reset();
            ortak::hata(tablo_, OKUNAMADI + m);
        });
}

// ---- PDF documents ------------------------------------------------------------------------

namespace {

// The name `govde` + `son` in at most 80 characters: `govde` gives way.
QString _adi(const QString& govde, const QString& son) {
    QString g = ortak::dosya_adi(govde);
    g = g.left(qMax<qsizetype>(0, 80 - son.size())).trimmed();
    return ortak::dosya_adi(g + son);
}

QString _bugun() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

const QString PDF_YAZILAMADI = QStringLiteral("PDF yazılamadı; dosya açık olabilir.");

// False when `yol` cannot be written: its folder refuses files or an existing file at
// it cannot be opened for writing (typically held by a viewer).
bool _yazilabilir(const QString& yol) {
    const QFileInfo fi(yol);
    if (!QFileInfo(fi.absolutePath()).isWritable()) return false;
    if (!fi.exists()) return true;
    if (fi.isDir()) return false;
    QFile f(yol);
    return f.open(QIODevice::ReadWrite);  // opens without truncating
}

// Writes through `yaz` on a worker and opens the result; a target that cannot be written is
// reported, a stopped one is left as it was.
void _pdf(QWidget* ust, veri::Veri& v, const QString& yol, std::function<void(veri::Veri&)> yaz) {
    if (!_yazilabilir(yol)) {
        ortak::hata(ust, PDF_YAZILAMADI);
        return;
    }
    try {
        if (!ortak::yazma_isi(ust, QStringLiteral("PDF hazırlanıyor…"), v, std::move(yaz))) return;
    } catch (const C::CariHatasi&) {
        throw;
    } catch (const hata::DegerHatasi& e) {
        // The writer's own failure to put the file in place.
        if (!e.mesaj().startsWith(QStringLiteral("PDF dosyası yazılamadı"))) throw;
        ortak::hata(ust, PDF_YAZILAMADI);
        return;
    }
    ortak::ac(yol);
}

}  // namespace

QString _ekstre_adi(const QString& unvan, const QString& gun, bool detayli) {
    return _adi(QStringLiteral("Ekstre ") + unvan,
                u' ' + gun + (detayli ? QString() : QStringLiteral(" ozet"))) +
           QStringLiteral(".pdf");
}

QString _mutabakat_adi(const QString& unvan, const QString& gun) {
    return _adi(QStringLiteral("Mutabakat ") + unvan, u' ' + gun) + QStringLiteral(".pdf");
}

void ekstre_pdf(QWidget* ust, veri::Veri& v, qint64 cid, const QString& bas, const QString& bit,
                bool detayli) {
    const Kayit c = C::getir(v, cid);
    const QString klasor = ortak::cikti_klasoru(v, QStringLiteral("Ekstreler"));
    const QString yol =
        QDir(klasor).filePath(_ekstre_adi(c.metin(QStringLiteral("unvan")), _bugun(), detayli));
    _pdf(ust, v, yol, [=](veri::Veri& iv) { B::ekstre_pdf(iv, cid, yol, bas, bit, detayli); });
}

void mutabakat_pdf(QWidget* ust, veri::Veri& v, qint64 cid) {
    const Kayit c = C::getir(v, cid);
    const QString klasor = ortak::cikti_klasoru(v, QStringLiteral("Mutabakat"));
    const QString yol =
        QDir(klasor).filePath(_mutabakat_adi(c.metin(QStringLiteral("unvan")), _bugun()));
    _pdf(ust, v, yol, [=](veri::Veri& iv) { B::mutabakat_pdf(iv, cid, yol); });
}

// ---- Small texts ----------------------------------------------------------------------------

QString _tahsilat_alt(qint64 ay, qint64 onceki) {
    if (onceki == 0) return QStringLiteral("Bu ayın tahsilatları");
    // (ay - onceki) × 100 ÷ onceki, its magnitude rounded half to even, exactly.
    const qint64 fark = ay - onceki;
    const bool eksi = (fark < 0) != (onceki < 0) && fark != 0;
    const unsigned long long pay = (unsigned long long)(fark < 0 ? -fark : fark) * 100ULL;
    const unsigned long long payda = (unsigned long long)(onceki < 0 ? -onceki : onceki);
    unsigned long long q = pay / payda;
    const unsigned long long r = pay % payda;
    if (2 * r > payda || (2 * r == payda && (q & 1))) ++q;
    return QString(eksi ? QStringLiteral("\u25BC") : QStringLiteral("\u25B2")) +
           QStringLiteral(" %") + QString::number(q) + QStringLiteral(" geçen aya göre");
}

QString _aktarim_ozeti(int eklenen, int atlanan, const QStringList& uyarilar) {
    QString m = QString::number(eklenen) + QStringLiteral(" cari eklendi, ") +
                QString::number(atlanan) + QStringLiteral(" atlandı.");
    if (!uyarilar.isEmpty()) {
        m += QStringLiteral("\n\n") + uyarilar.mid(0, 15).join(u'\n');
        if (uyarilar.size() > 15) m += QStringLiteral("\n\u2026");
    }
    return m;
}

QString tur_etiketi(const QString& tur) {
    for (const auto& [k, e] : cari::TURLER)
        if (k == tur) return e;
    return {};
}

}  // namespace cariler
