// The invoice page's filters on the list it holds: the same rows fatura::liste gives for
// them, without going back to the file.
#include "arayuz/faturalar/faturalar.h"
#include "cekirdek/fatura.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"

#include <memory>

namespace faturalar {

namespace {

// The columns the search compares, in fatura::liste's order; true: Turkish lower case first.
constexpr ortak::AranaKolon ARANAN[4] = {
    {"unvan", true}, {"no", true}, {"vergi_no", false}, {"aciklama", true}};

bool bos(const QVariant& d) { return d.isNull() || !d.isValid() || d.toString().isEmpty(); }

}  // namespace

TumFaturalar tum_faturalar(veri::Veri& v, const QVariant& bas, const QVariant& bit) {
    TumFaturalar t;
    t.veri = &v;
    t.degisim = yedek::degisim_sayaci(v);
    t.bas = bos(bas) ? QString() : bas.toString();
    t.bit = bos(bit) ? QString() : bit.toString();
    t.satirlar = fatura::liste(v, {}, {}, t.bas.isEmpty() ? QVariant() : QVariant(t.bas),
                               t.bit.isEmpty() ? QVariant() : QVariant(t.bit));
    if (!t.satirlar.isEmpty()) {
        // Every row of one result shares its column names; so does the added key.
        auto adlar = std::make_shared<QStringList>(t.satirlar.first().keys());
        adlar->append(QStringLiteral("_soluk"));
        for (Kayit& r : t.satirlar)
            r.genislet(adlar, r.metin(QStringLiteral("durum")) == u"iptal");
    }
    t.aranan.reserve(t.satirlar.size());
    for (const Kayit& r : t.satirlar) t.aranan.append(ortak::aranan_metinler(r, ARANAN));
    return t;
}

bool guncel(const TumFaturalar& t, veri::Veri& v, const QVariant& bas, const QVariant& bit) {
    const QString b = bos(bas) ? QString() : bas.toString();
    const QString s = bos(bit) ? QString() : bit.toString();
    const bool kapsar = (t.bas.isEmpty() || (!b.isEmpty() && t.bas <= b)) &&
                        (t.bit.isEmpty() || (!s.isEmpty() && s <= t.bit));
    return kapsar && t.veri == &v && t.degisim == yedek::degisim_sayaci(v);
}

Kayitlar suz(const TumFaturalar& tum, const QString& yon, const QString& ara, const QVariant& bas,
             const QVariant& bit, const QString& durum) {
    const std::u32string desen = ortak::arama_deseni(ara);
    const QString b = bos(bas) ? QString() : bas.toString();
    const QString s = bos(bit) ? QString() : bit.toString();
    Kayitlar sonuc;
    for (int i = 0; i < tum.satirlar.size(); ++i) {
        const Kayit& r = tum.satirlar[i];
        if (!yon.isEmpty() && r.metin(QStringLiteral("yon")) != yon) continue;
        if (!durum.isEmpty() && r.metin(QStringLiteral("durum")) != durum) continue;
        if (!b.isEmpty() || !s.isEmpty()) {
            const QString t = r.metin(QStringLiteral("tarih"));
            if (!b.isEmpty() && t < b) continue;
            if (!s.isEmpty() && t > s) continue;
        }
        if (!ara.isEmpty() && !ortak::aranan_var(tum.aranan[i], desen)) continue;
        sonuc.append(r);
    }
    return sonuc;
}

}  // namespace faturalar
