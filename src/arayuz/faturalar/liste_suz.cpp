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
constexpr std::pair<const char*, bool> ARANAN[4] = {
    {"unvan", true}, {"no", true}, {"vergi_no", false}, {"aciklama", true}};

// LIKE compares ASCII letters without regard to case and every other character as it is.
std::u32string ascii_kucuk(std::u32string s) {
    for (char32_t& c : s)
        if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
    return s;
}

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
    for (const Kayit& r : t.satirlar) {
        std::array<std::optional<std::u32string>, 4> a;
        for (int i = 0; i < 4; ++i) {
            const QVariant d = r.deger(QString::fromLatin1(ARANAN[i].first));
            if (d.isNull() || !d.isValid()) continue;
            const QString m = d.toString();
            a[i] = ascii_kucuk((ARANAN[i].second ? veri::tr_kucuk(m) : m).toStdU32String());
        }
        t.aranan.append(std::move(a));
    }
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
    const std::u32string desen = ascii_kucuk(veri::tr_kucuk(ara.trimmed()).toStdU32String());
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
        if (!ara.isEmpty()) {
            bool var = false;
            for (const auto& a : tum.aranan[i])
                if (a && a->find(desen) != std::u32string::npos) {
                    var = true;
                    break;
                }
            if (!var) continue;
        }
        sonuc.append(r);
    }
    return sonuc;
}

}  // namespace faturalar
