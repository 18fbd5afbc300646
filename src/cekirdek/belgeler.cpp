// Document frame (fonts, styles, escaping, dates, page template and footer) and the
// blocks the document heads are built from.
#include "cekirdek/belgeler.h"

#include <algorithm>

#include <QDate>
#include <QImage>
#include <QMutex>
#include <optional>

#include "cekirdek/deger.h"
#include "cekirdek/hata.h"
#include "cekirdek/ic.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"
#include "cekirdek/yollar.h"

namespace belgeler {

namespace {

// The mutex is a function-local static, so it is built on the first call, and C++ guarantees that
// this happens once even when several threads arrive together.
QMutex& font_kilidi() {
    static QMutex m;
    return m;
}
// Regular and bold face names, empty until the first _font call fills it. It is read and written
// only under font_kilidi, and once set it is not changed again.
std::optional<std::pair<QString, QString>> secilen_yazi;

// Puts the arguments in the member order of pdf::Stil; colour and alignment default to black and
// left, so _stiller names them only where they differ.
pdf::Stil stil(const QString& ad, const QString& yazi, double boy, double satir,
               const QColor& renk = Qt::black, pdf::Hiza hiza = pdf::Hiza::Sol) {
    return pdf::Stil{ad, yazi, boy, satir, renk, hiza};
}

// Tests the text as it would be printed, after _e, so a value that _e turns into nothing counts as
// empty and its label is not printed either.
bool dolu(const QVariant& d) { return !_e(d).isEmpty(); }

}  // namespace

// ---- Fonts and styles ---------------------------------------------------------------

std::pair<QString, QString> _font() {
    QMutexLocker l(&font_kilidi());
    if (secilen_yazi) return *secilen_yazi;
    // Both faces must register for DejaVu to be chosen. The && stops at the first failure, so the
    // bold file is not tried when the regular one fails, and the pair is not mixed with Helvetica.
    const bool tamam = pdf::yazi_kaydet(QStringLiteral("DejaVu"),
                                        yollar::kaynak("fontlar", "DejaVuSans.ttf"), false) &&
                       pdf::yazi_kaydet(QStringLiteral("DejaVu-Bold"),
                                        yollar::kaynak("fontlar", "DejaVuSans-Bold.ttf"), true);
    if (tamam) {
        pdf::kalin_yuz(QStringLiteral("DejaVu"), QStringLiteral("DejaVu-Bold"));
        secilen_yazi = {QStringLiteral("DejaVu"), QStringLiteral("DejaVu-Bold")};
    } else {
        pdf::yazi_esle(QStringLiteral("Helvetica"), QStringLiteral("Helvetica"), false);
        pdf::yazi_esle(QStringLiteral("Helvetica-Bold"), QStringLiteral("Helvetica"), true);
        pdf::kalin_yuz(QStringLiteral("Helvetica"), QStringLiteral("Helvetica-Bold"));
        secilen_yazi = {QStringLiteral("Helvetica"), QStringLiteral("Helvetica-Bold")};
    }
    return *secilen_yazi;
}

// Looks the key up from the front, so the first of two styles with the same key wins. An unknown
// key throws instead of falling back to some style. The reference points into the list: it must
// not be kept beyond the Stiller object or across a call of ekle.
const pdf::Stil& Stiller::operator[](const QString& ad) const {
    for (const pdf::Stil& s : liste_)
        if (s.ad == ad) return s;
    throw hata::Hata(QStringLiteral("Belge stili bulunamadı: %1").arg(ad));
}

QStringList Stiller::anahtarlar() const {
    QStringList l;
    for (const pdf::Stil& s : liste_) l << s.ad;
    return l;
}

// Builds a new set on each call with the faces _font settled on. A document function keeps the set
// in a local variable, because the lookups return references into it.
Stiller _stiller() {
    const auto [r, b] = _font();
    Stiller st;
    st.ekle(stil("n", r, 8.5, 11));
    st.ekle(stil("k", r, 7.5, 9.5, GRI));
    st.ekle(stil("b", b, 8.5, 11));
    st.ekle(stil("baslik", b, 15, 18, VURGU));
    st.ekle(stil("firma", b, 11, 14));
    st.ekle(stil("sag", r, 8.5, 11, Qt::black, pdf::Hiza::Sag));
    st.ekle(stil("sagb", b, 8.5, 11, Qt::black, pdf::Hiza::Sag));
    st.ekle(stil("orta", r, 8.5, 11, Qt::black, pdf::Hiza::Orta));
    st.ekle(stil("metin", r, 10, 15));
    st.ekle(stil("hb", b, 8.5, 11, Qt::white));
    st.ekle(stil("hbs", b, 8.5, 11, Qt::white, pdf::Hiza::Sag));
    return st;
}

// ---- Values -----------------------------------------------------------------------

QString _e(const QVariant& s) {
    return deger::bos(s) ? QString() : pdf::kacis(deger::ayrik(s.toString()));
}

// Only the first ten characters are read as a date, so a time part does no harm: "2024-03-05
// 14:30" gives "05.03.2024". Text that is not an ISO date comes back unchanged, and null or empty
// gives an empty text.
QString _tarih(const QVariant& t) {
    if (!t.isValid() || t.isNull()) return {};
    const QString s = t.toString();
    if (s.isEmpty()) return {};
    if (const auto d = deger::iso_tarih_oku(QStringView(s).left(10)))
        return d->toString(QStringLiteral("dd.MM.yyyy"));
    return s;
}

// Takes an amount in kuruş: 123456 is printed as "1.234,56".
QString _tutar(qint64 k) { return para::bicim(para::tutar(k)); }

// Empty parts are dropped before joining, so no separator stands at an end or twice in a row.
QString _noktali(const QStringList& parcalar) {
    QStringList l;
    for (const QString& p : parcalar)
        if (!p.isEmpty()) l << p;
    return l.join(QStringLiteral("  ·  "));
}

// Prints a rate with as many places as it needs, held between 2 and 4: 12.5 needs one and gets
// two, "12,50", while 3.125 keeps its three.
QString _oran(const QVariant& d) {
    const Ondalik o = para::dec(d);
    return para::bicim(o, std::clamp(o.sadelestir().basamak(), 2, 4));
}

QString _bugun(const QString& bugun_) { return bugun_.isEmpty() ? veri::bugun() : bugun_; }

// Text width inside the page margins: 210 - 28 = 182 mm upright, 297 - 28 = 269 mm landscape. The
// 28 is the left and right margin of 14 mm set in _doc, so the two must change together, or tables
// sized from this width no longer match the frame.
double metin_eni(bool yatay) { return pdf::mm(yatay ? 297 - 28 : 210 - 28); }

// ---- Template and footer -------------------------------------------------------------

pdf::Belge _doc(const QString& baslik, bool yatay) {
    pdf::Belge b;
    b.boyut = QPageSize(QPageSize::A4);
    b.yatay = yatay;
    b.sol = pdf::mm(14);
    b.sag = pdf::mm(14);
    b.ust = pdf::mm(12);
    // The bottom margin has to stay larger than the 13 mm at which _ust_alt draws its rule, or the
    // text would run into the footer.
    b.alt = pdf::mm(17);
    b.ic_bosluk = 6;
    b.baslik = baslik;
    b.yazar = YAZAR;
    return b;
}

namespace {

using Suslu = std::function<void(QPainter&, const pdf::SayfaBilgi&)>;
// Footer of every page: `baslik_alt` at the left, "Sayfa " and the number at the right,
// a thin rule above them.
Suslu _ust_alt(const QString& baslik_alt) {
    const QString yazi = _font().first;
    return [baslik_alt, yazi](QPainter& p, const pdf::SayfaBilgi& s) {
        // The pen set below is undone by restore, so it does not carry over into what is drawn
        // after the footer.
        p.save();
        const double taban = s.boyut.height() - pdf::mm(10);
        pdf::metin_ciz(p, yazi, 7, GRI, baslik_alt, s.sol, taban);
        pdf::metin_ciz(p, yazi, 7, GRI, QStringLiteral("Sayfa %1").arg(s.no),
                       s.boyut.width() - s.sag, taban, pdf::Hiza::Sag);
        QPen kalem(CIZGI, 1);
        p.setPen(kalem);
        const double y = s.boyut.height() - pdf::mm(13);
        p.drawLine(QPointF(s.sol, y), QPointF(s.boyut.width() - s.sag, y));
        p.restore();
    };
}

}  // namespace

QString _yaz(pdf::Belge belge, const pdf::Bloklar& hikaye, const QString& yol,
             const QString& baslik_alt) {
    // The document was passed by value, so the footer is set on this function's own copy, and it
    // has to be set before pdf::yaz runs.
    belge.suslu = _ust_alt(baslik_alt);
    pdf::yaz(belge, hikaye, yol);
    return yol;
}

// ---- Shared blocks -------------------------------------------------------------------

namespace {

// Tax line ("V.D.: …  VKN: …") and place ("ilçe / il") of a card.
QString _yer(const Kayit& k) {
    QStringList p;
    for (const char* a : {"ilce", "il"})
        if (dolu(k.deger(a))) p << k.metin(a);
    return p.join(QStringLiteral(" / "));
}

// Unlike _yer, this returns text that is already escaped, so callers pass it on as it is.
QString _vergi_satiri(const Kayit& k) {
    QStringList p;
    if (dolu(k.deger("vergi_dairesi")))
        p << QStringLiteral("V.D.: ") + _e(k.deger("vergi_dairesi"));
    if (dolu(k.deger("vergi_no"))) {
        const QString no = k.metin("vergi_no");
        // The length alone picks the label: 11 characters is a personal identity number (TCKN),
        // anything else is printed as a tax number (VKN).
        p << (no.size() == 11 ? QStringLiteral("TCKN: ") : QStringLiteral("VKN: ")) + _e(no);
    }
    return p.join(QStringLiteral("  "));
}

}  // namespace

// Returns null when there is no logo or it cannot be decoded, and callers then leave out the logo
// and the gap below it.
pdf::BlokP _logo(veri::Veri& v, double gen, double yuk) {
    const QByteArray bayt = v.firma().deger("logo").toByteArray();
    if (bayt.isEmpty()) return nullptr;
    QImage img;
    // The size check also keeps the divisions below from dividing by zero.
    if (!img.loadFromData(bayt) || img.isNull() || img.width() <= 0 || img.height() <= 0)
        return nullptr;
    // The smaller ratio makes the image fit the box in both directions with its proportions kept.
    // A 400 x 100 image in a 100 x 50 box has ratios 0.25 and 0.5 and is drawn 100 x 25. A small
    // image is enlarged the same way.
    const double oran = std::min(gen / img.width(), yuk / img.height());
    return pdf::resim(bayt, img.width() * oran, img.height() * oran);
}

// Own company block: the name, then one small paragraph whose lines are joined with a line break
// tag. Since that tag is markup, each value is escaped before the join and not after it.
pdf::Bloklar _firma_blok(veri::Veri& v, const Stiller& st) {
    const Kayit f = v.firma();
    QStringList satirlar;
    if (dolu(f.deger("adres"))) satirlar << _e(f.deger("adres"));
    if (const QString yer = _yer(f); !yer.isEmpty()) satirlar << _e(yer);
    if (const QString vergi = _vergi_satiri(f); !vergi.isEmpty()) satirlar << vergi;
    QStringList iletisim;
    if (dolu(f.deger("tel"))) iletisim << QStringLiteral("Tel: ") + _e(f.deger("tel"));
    if (dolu(f.deger("eposta"))) iletisim << _e(f.deger("eposta"));
    if (dolu(f.deger("web"))) iletisim << _e(f.deger("web"));
    if (!iletisim.isEmpty()) satirlar << iletisim.join(QStringLiteral("  ·  "));
    if (dolu(f.deger("mersis"))) satirlar << QStringLiteral("MERSİS: ") + _e(f.deger("mersis"));
    QString unvan = _e(f.deger("unvan"));
    // With no company name entered, the document prints a hint where to enter it instead of an
    // empty line.
    if (unvan.isEmpty()) unvan = QStringLiteral("Firma ünvanı (Ayarlar → Firma bilgileri)");
    return {pdf::paragraf(unvan, st["firma"]),
            pdf::paragraf(satirlar.join(QStringLiteral("<br/>")), st["k"])};
}

// Block for an account card. The heading goes into its paragraph unescaped, so it has to be valid
// markup.
pdf::Bloklar _cari_blok(const Kayit& c, const Stiller& st, const QString& baslik) {
    for (const char* a :
         {"unvan", "adres", "ilce", "il", "vergi_dairesi", "vergi_no", "tel", "eposta"})
        if (!c.contains(a))
            throw hata::DegerHatasi(QStringLiteral("Cari kaydında \"%1\" alanı yok.").arg(a));
    pdf::Bloklar b{pdf::paragraf(baslik, st["k"]), pdf::paragraf(_e(c.deger("unvan")), st["b"])};
    QStringList adres;
    if (dolu(c.deger("adres"))) adres << c.metin("adres");
    if (const QString yer = _yer(c); !yer.isEmpty()) adres << yer;
    // Address and place are collected raw and escaped once after joining.
    if (!adres.isEmpty()) b << pdf::paragraf(_e(adres.join(' ')), st["n"]);
    if (const QString vergi = _vergi_satiri(c); !vergi.isEmpty())
        b << pdf::paragraf(vergi, st["n"]);
    QStringList iletisim;
    if (dolu(c.deger("tel"))) iletisim << QStringLiteral("Tel: ") + _e(c.deger("tel"));
    if (dolu(c.deger("eposta"))) iletisim << _e(c.deger("eposta"));
    if (!iletisim.isEmpty()) b << pdf::paragraf(iletisim.join(QStringLiteral("  ·  ")), st["k"]);
    return b;
}

// A table of one cell holding all the blocks, which gives them a common fill, border and padding.
pdf::TabloP _kutu(const pdf::Bloklar& ic, double gen, const QColor& arka) {
    auto t = pdf::tablo({{ic}}, {gen});
    t->arka({}, arka).kutu({}, 0.5, CIZGI).dolgu({}, 6, 6, 5, 5).dikey({}, pdf::Dikey::Ust);
    return t;
}

// Label and value pairs in two columns sharing the width 38 to 62. Both texts are escaped here, so
// callers must pass them raw; text already escaped would show its entities.
pdf::TabloP _bilgi_tablo(const QList<std::pair<QString, QString>>& satirlar, const Stiller& st,
                         double gen) {
    QList<QList<pdf::Bloklar>> h;
    for (const auto& [etiket, deger] : satirlar)
        h << QList<pdf::Bloklar>{{pdf::paragraf(_e(etiket), st["k"])},
                                 {pdf::paragraf(_e(deger), st["b"])}};
    auto t = pdf::tablo(h, {0.38 * gen, 0.62 * gen});
    t->dolgu({}, 0, 0, 1, 1).dikey({}, pdf::Dikey::Ust);
    return t;
}

}  // namespace belgeler
