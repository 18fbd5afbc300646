// The accounts page's filters on the list it holds: the same rows cari::liste gives for
// them, without going back to the file.
#include <sqlite3.h>

#include <QDate>
#include <QHash>
#include <QMutexLocker>
#include <utility>

#include "arayuz/cariler/cariler.h"
#include "cekirdek/cari.h"
#include "cekirdek/rapor.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"

namespace cariler {

namespace {

// The columns the search compares, in cari::liste's order; true: Turkish lower case first.
constexpr ortak::AranaKolon ARANAN[7] = {
    {"unvan", true}, {"kod", true},     {"vergi_no", false}, {"yetkili", true},
    {"tel", false},  {"eposta", true}, {"il", true},
};

// Every account card, in id order, as the engine holds its values (each with its type):
// equal prints, equal cards. Read straight from the engine, a small part of what the cards
// as rows cost. Empty when it could not be read: then it matches nothing.
QByteArray kart_izi(veri::Veri& v) {
    QMutexLocker l(&v.kilit);
    sqlite3* db = v.db();
    sqlite3_stmt* st = nullptr;
    QByteArray iz;
    if (sqlite3_prepare_v2(db, "SELECT * FROM cari ORDER BY id", -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return iz;
    }
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c) {
        iz += sqlite3_column_name(st, c);
        iz += '\0';
    }
    const auto uzunluk = [&](qint64 x) { iz.append(reinterpret_cast<const char*>(&x), sizeof x); };
    int kod;
    while ((kod = sqlite3_step(st)) == SQLITE_ROW) {
        for (int c = 0; c < n; ++c) {
            const int tur = sqlite3_column_type(st, c);
            iz += char(tur);
            if (tur == SQLITE_INTEGER) {
                uzunluk(sqlite3_column_int64(st, c));
            } else if (tur == SQLITE_FLOAT) {
                const double d = sqlite3_column_double(st, c);
                iz.append(reinterpret_cast<const char*>(&d), sizeof d);
            } else if (tur != SQLITE_NULL) {
                const void* p = tur == SQLITE_TEXT
                                    ? static_cast<const void*>(sqlite3_column_text(st, c))
                                    : sqlite3_column_blob(st, c);
                const int b = sqlite3_column_bytes(st, c);
                uzunluk(b);
                iz.append(static_cast<const char*>(p), b);
            }
        }
    }
    sqlite3_finalize(st);
    if (kod != SQLITE_DONE) iz.clear();
    return iz;
}

}  // namespace

TumListe tum_liste(veri::Veri& v) {
    TumListe t;
    t.veri = &v;
    t.degisim = yedek::degisim_sayaci(v);
    // The mark before the rows: an account changed meanwhile is read again next time.
    const cari::Degisenler d = cari::degisenler(v);
    t.kimlik = d.kimlik;
    t.isaret = d.isaret;
    t.kartlar = kart_izi(v);
    t.satirlar = cari::liste(v, {}, {}, {}, {}, true);
    return t;
}

std::future<TumListe> tum_liste_arkada(const std::shared_ptr<veri::Veri>& vp) {
    // What tells this list from a later state of the file comes from the file's connection.
    const qint64 degisim = yedek::degisim_sayaci(*vp);
    const cari::Degisenler d = cari::degisenler(*vp);
    return std::async(std::launch::async, [vp, havuz = vp->yardimcilar(), degisim, d] {
        veri::Yardimci y(havuz);
        TumListe t;
        t.kartlar = kart_izi(*y);
        t.satirlar = cari::liste(*y, {}, {}, {}, {}, true);
        t.veri = vp.get();
        t.degisim = degisim;
        t.kimlik = d.kimlik;
        t.isaret = d.isaret;
        return t;
    });
}

namespace {
struct OnOkuma {
    const veri::Veri* veri = nullptr;
    OnOkunan okunan;
};
std::optional<OnOkuma>& on_okuma() {
    static std::optional<OnOkuma> o;
    return o;
}
}  // namespace

void liste_on_oku(const std::shared_ptr<veri::Veri>& vp) {
    on_okuma().reset();
    OnOkuma o{vp.get(), {}};
    // The cards of a busy year take a while of their own: read beside the list.
    if (ortak::Isci::agir(*vp)) {
        o.okunan.kart_degisim = yedek::degisim_sayaci(*vp);
        o.okunan.kart_gun = QDate::currentDate().toJulianDay();
        o.okunan.kartlar = std::async(std::launch::async, [vp, havuz = vp->yardimcilar()] {
                               veri::Yardimci y(havuz);
                               return rapor::cari_kartlari(*y);
                           }).share();
    }
    o.okunan.liste = tum_liste_arkada(vp);
    on_okuma() = std::move(o);
}

std::optional<OnOkunan> on_okunan(const veri::Veri& v) {
    std::optional<OnOkuma> o = std::exchange(on_okuma(), std::nullopt);
    if (!o || o->veri != &v) return std::nullopt;
    return std::move(o->okunan);
}

bool degisenleri_yenile(TumListe& t, veri::Veri& v) {
    if (t.veri != &v || t.isaret < 0) return false;
    const qint64 degisim = yedek::degisim_sayaci(v);
    const cari::Degisenler d = cari::degisenler(v, t.isaret);
    if (d.kimlik != t.kimlik || d.isaret < t.isaret) return false;
    // The cards as they are now against those when the rows were read.
    if (t.kartlar.isEmpty() || kart_izi(v) != t.kartlar) return false;
    QHash<qint64, int> yer;
    yer.reserve(t.satirlar.size());
    for (int i = 0; i < t.satirlar.size(); ++i) yer.insert(t.satirlar[i].tam("id"), i);
    const Kayitlar yeni = cari::liste_satirlari(v, d.idler);
    if (yeni.size() != d.idler.size()) return false;
    for (const Kayit& r : yeni)
        if (!yer.contains(r.tam("id"))) return false;
    for (const Kayit& r : yeni) t.satirlar[yer.value(r.tam("id"))] = r;
    t.degisim = degisim;
    t.isaret = d.isaret;
    return true;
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
