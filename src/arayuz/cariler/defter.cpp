// Ledger tables of the accounts page, balance texts, the statement and letter PDFs and
// the small texts of the cards and the import summary.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QVarLengthArray>
#include <limits>

#include "arayuz/cariler/cariler.h"
#include "arayuz/cariler/ic.h"
#include "cekirdek/belgeler.h"
#include "cekirdek/cari.h"
#include "cekirdek/deger.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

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

QList<ortak::Kolon> _hareket_kolonlari() {
    using ortak::Kolon;
    return {
        Kolon{.baslik = QStringLiteral("Tarih"),
              .alan = QStringLiteral("tarih"),
              .tip = QStringLiteral("tarih"),
              .genislik = 100},
        Kolon{.baslik = QStringLiteral("Belge no"),
              .alan = QStringLiteral("belge_no"),
              .genislik = 170},
        Kolon{.baslik = QStringLiteral("Açıklama"),
              .alan = Kolon::Fn([](const Kayit& r) {
                  return QVariant(ortak::kisalt(r.deger(QStringLiteral("aciklama")).toString()));
              }),
              .esnek = true,
              .tam = [](const Kayit& r) { return r.deger(QStringLiteral("aciklama")); }},
        Kolon{.baslik = QStringLiteral("Vade"),
              .alan = Kolon::Fn([](const Kayit& r) {
                  const QVariant vade = r.deger(QStringLiteral("vade"));
                  if (_bos(vade) || vade.toString() == r.deger(QStringLiteral("tarih")).toString())
                      return QVariant(QString());
                  return vade;
              }),
              .tip = QStringLiteral("tarih"),
              .genislik = 100},
        Kolon{.baslik = QStringLiteral("Borç"),
              .alan =
                  Kolon::Fn([](const Kayit& r) { return _sifirsiz(r, QStringLiteral("pb_borc")); }),
              .tip = QStringLiteral("para"),
              .genislik = 120,
              .para_alani = QStringLiteral("pb")},
        Kolon{.baslik = QStringLiteral("Alacak"),
              .alan = Kolon::Fn(
                  [](const Kayit& r) { return _sifirsiz(r, QStringLiteral("pb_alacak")); }),
              .tip = QStringLiteral("para"),
              .genislik = 120,
              .para_alani = QStringLiteral("pb")},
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

// Fills a ledger table with statement rows (with `kalemler` and `v`, each invoice's lines
// as grey rows under it) and shows or hides the lira and due-date columns.
void _hareket_yukle(ortak::Tablo* tablo, Kayitlar satirlar, const QString& pb, veri::Veri* v,
                    bool kalemler) {
    if (kalemler && v) satirlar = _kalemli(*v, std::move(satirlar));
    tablo->yukle(satirlar, false);
    for (int k : TL_KOLONLARI) tablo->setColumnHidden(k, pb == u"TRY");
    tablo->setColumnHidden(VADE_KOLONU, !_vadeli(satirlar));

    // The fixed columns shrink to their content, so the description keeps the room they
    // would leave empty.
    ortak::sabit_kolonlari_daralt(tablo);
}

}  // namespace

// ---- Paged ledger -------------------------------------------------------------------------

DefterSayfasi::DefterSayfasi(ortak::Tablo* tablo, std::function<veri::Veri&()> veri)
    : QObject(tablo), tablo_(tablo), veri_(std::move(veri)) {
    connect(tablo_->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { _sinirda(); });
}

DefterSayfasi::~DefterSayfasi() = default;

void DefterSayfasi::ac(qint64 cid, const QString& bas, const QString& bit, bool kalemler) {
    veri::Veri& v = veri_();
    s_ = std::make_unique<C::EkstreSayfalari>(v, cid, bas, bit);
    bas_ = bas;
    kalemler_ = kalemler;
    Kayitlar satirlar = s_->onceki(v, SAYFA);
    if (s_->bitti() && !bas.isEmpty())
        satirlar.prepend(_devir_satiri(bas, s_->bakiye(), s_->pb(), s_->pb_bakiye()));
    {
        // Scrolling while the rows change asks for nothing.
        const QSignalBlocker b(tablo_->verticalScrollBar());
        _hareket_yukle(tablo_, std::move(satirlar), s_->pb(), &v, kalemler);
        tablo_->sona_kaydir();
    }
}

void DefterSayfasi::kapat() {
    s_.reset();
    const QSignalBlocker b(tablo_->verticalScrollBar());
    tablo_->yukle({}, false);
}

bool DefterSayfasi::bitti() const { return !s_ || s_->bitti(); }

bool DefterSayfasi::daha() { return _daha(SAYFA); }

bool DefterSayfasi::_daha(int n) {
    if (bitti()) return false;
    veri::Veri& v = veri_();
    Kayitlar satirlar = s_->onceki(v, n);
    if (s_->bitti() && !bas_.isEmpty())
        satirlar.prepend(_devir_satiri(bas_, s_->bakiye(), s_->pb(), s_->pb_bakiye()));
    if (satirlar.isEmpty()) return false;
    if (kalemler_) satirlar = _kalemli(v, std::move(satirlar));
    const bool vade = _vadeli(satirlar);
    {
        const QSignalBlocker b(tablo_->verticalScrollBar());
        tablo_->basa_ekle(satirlar);
    }
    if (vade && tablo_->isColumnHidden(VADE_KOLONU)) {
        tablo_->setColumnHidden(VADE_KOLONU, false);
        ortak::sabit_kolonlari_daralt(tablo_);
    }
    return true;
}

void DefterSayfasi::tumu() { _daha(std::numeric_limits<int>::max()); }

void DefterSayfasi::_sinirda() {
    // Within a page's screenful of the first row shown, the page before it is read.
    if (bitti() || !tablo_->isVisible()) return;
    const int ilk = tablo_->rowAt(0);
    const int ekran = std::max(1, tablo_->viewport()->height() /
                                      std::max(1, tablo_->verticalHeader()->defaultSectionSize()));
    if (ilk >= 0 && ilk > ekran) return;
    ortak::dene(tablo_, [&] { daha(); });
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

// Writes through `yaz` and opens the result; a target that cannot be written is reported.
void _pdf(QWidget* ust, const QString& yol, const std::function<void()>& yaz) {
    if (!_yazilabilir(yol)) {
        ortak::hata(ust, PDF_YAZILAMADI);
        return;
    }
    try {
        yaz();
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
    _pdf(ust, yol, [&] { B::ekstre_pdf(v, cid, yol, bas, bit, detayli); });
}

void mutabakat_pdf(QWidget* ust, veri::Veri& v, qint64 cid) {
    const Kayit c = C::getir(v, cid);
    const QString klasor = ortak::cikti_klasoru(v, QStringLiteral("Mutabakat"));
    const QString yol =
        QDir(klasor).filePath(_mutabakat_adi(c.metin(QStringLiteral("unvan")), _bugun()));
    _pdf(ust, yol, [&] { B::mutabakat_pdf(v, cid, yol); });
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
