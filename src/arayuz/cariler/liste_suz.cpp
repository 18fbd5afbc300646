// The accounts page's filters on the list it holds: the same rows cari::liste gives for
// them, without going back to the file.
#include "arayuz/cariler/cariler.h"
#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"

namespace cariler {

namespace {

// The columns the search compares, in cari::liste's order; true: Turkish lower case first.
constexpr ortak::AranaKolon ARANAN[7] = {
    {"unvan", true}, {"kod", true},     {"vergi_no", false}, {"yetkili", true},
    {"tel", false},  {"eposta", true}, {"il", true},
};

}  // namespace

TumListe tum_liste(veri::Veri& v) {
    TumListe t;
    t.veri = &v;
    t.degisim = yedek::degisim_sayaci(v);
    t.satirlar = cari::liste(v, {}, {}, {}, {}, true);
    return t;
}

bool guncel(const TumListe& t, veri::Veri& v) {
    return t.veri == &v && t.degisim == yedek::degisim_sayaci(v);
}

Kayitlar suz(const TumListe& tum, const QString& ara, const QString& tur, const QString& grup,
             const QString& bakiye_durum, bool pasif) {
    const bool turlu = tur == u"musteri" || tur == u"tedarikci";
    const std::u32string desen = ortak::arama_deseni(ara);
    if (!ara.isEmpty() && tum.aranan.size() != tum.satirlar.size()) {
        tum.aranan.clear();
        tum.aranan.reserve(tum.satirlar.size());
        for (const Kayit& r : tum.satirlar) tum.aranan.append(ortak::aranan_metinler(r, ARANAN));
    }
    Kayitlar sonuc;
    for (int s = 0; s < tum.satirlar.size(); ++s) {
        const Kayit& r = tum.satirlar[s];
        if (!pasif && r.tam(QStringLiteral("aktif")) != 1) continue;
        if (turlu) {
            const QString t = r.metin(QStringLiteral("tur"));
            if (t != tur && t != u"ikisi") continue;
        }
        if (!grup.isEmpty() && r.metin(QStringLiteral("grup")) != grup) continue;
        const qint64 b = r.tam(QStringLiteral("pb_bakiye"));
        if (bakiye_durum == u"borclu" && b <= 0) continue;
        if (bakiye_durum == u"alacakli" && b >= 0) continue;
        if (bakiye_durum == u"sifir" && b != 0) continue;
        if (!ara.isEmpty() && !ortak::aranan_var(tum.aranan[s], desen)) continue;
        sonuc.append(r);
    }
    return sonuc;
}

}  // namespace cariler
