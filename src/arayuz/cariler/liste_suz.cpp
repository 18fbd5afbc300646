// The accounts page's filters on the list it holds: the same rows cari::liste gives for
// them, without going back to the file.
#include "arayuz/cariler/cariler.h"
#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"

namespace cariler {

namespace {

// The columns the search compares, in cari::liste's order; true: Turkish lower case first.
constexpr std::pair<const char*, bool> ARANAN[7] = {
    {"unvan", true}, {"kod", true},     {"vergi_no", false}, {"yetkili", true},
    {"tel", false},  {"eposta", true}, {"il", true},
};

// LIKE compares ASCII letters without regard to case and every other character as it is.
std::u32string ascii_kucuk(std::u32string s) {
    for (char32_t& c : s)
        if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
    return s;
}

// `metin LIKE '%' || desen || '%' ESCAPE '\\'` with the typed text escaped: a literal part.
bool benzer(const std::u32string& metin, const std::u32string& desen) {
    return metin.find(desen) != std::u32string::npos;
}

}  // namespace

TumListe tum_liste(veri::Veri& v) {
    TumListe t;
    t.veri = &v;
    t.degisim = yedek::degisim_sayaci(v);
    t.satirlar = cari::liste(v, {}, {}, {}, {}, true);
    t.aranan.reserve(t.satirlar.size());
    for (const Kayit& r : t.satirlar) {
        std::array<std::optional<std::u32string>, 7> a;
        for (int i = 0; i < 7; ++i) {
            const QVariant d = r.deger(QString::fromLatin1(ARANAN[i].first));
            if (d.isNull() || !d.isValid()) continue;
            const QString m = d.toString();
            a[i] = ascii_kucuk((ARANAN[i].second ? veri::tr_kucuk(m) : m).toStdU32String());
        }
        t.aranan.append(std::move(a));
    }
    return t;
}

bool guncel(const TumListe& t, veri::Veri& v) {
    return t.veri == &v && t.degisim == yedek::degisim_sayaci(v);
}

Kayitlar suz(const TumListe& tum, const QString& ara, const QString& tur, const QString& grup,
             const QString& bakiye_durum, bool pasif) {
    const bool turlu = tur == u"musteri" || tur == u"tedarikci";
    const std::u32string desen = ascii_kucuk(veri::tr_kucuk(ara.trimmed()).toStdU32String());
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
        if (!ara.isEmpty()) {
            bool var = false;
            for (const auto& a : tum.aranan[s])
                if (a && benzer(*a, desen)) {
                    var = true;
                    break;
                }
            if (!var) continue;
        }
        sonuc.append(r);
    }
    return sonuc;
}

}  // namespace cariler
