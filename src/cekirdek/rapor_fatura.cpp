// The invoice reports (VAT summary, sales by customer and by product) from one summary
// of the issued invoices held per connection: read in plain scans of the accounts'
// titles, the invoices and their lines, kept while the file's stamp of them and its data
// version stay where they were, and answered for any period from memory.
#include <sqlite3.h>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cekirdek/cari_ic.h"
#include "cekirdek/ic.h"
#include "cekirdek/hata.h"
#include "cekirdek/para.h"
#include "cekirdek/rapor.h"
#include "cekirdek/rapor_ic.h"
#include "cekirdek/veri.h"

namespace rapor {

using veri::Veri;

namespace {

using ic::Adim;
using ic::bayt;
using ic::sayi;
using ic::sutun;
using ic::tam;

// Integer nearest to `d`, a tie going to the even one.
qint64 yarim_cifte(const Ondalik& d) {
    static const Ondalik YARIM = *Ondalik::oku("0.5");
    const Ondalik tam = d.kirp();
    const Ondalik kalan = (d - tam).mutlak();
    qint64 n = tam.tamsayi().value_or(0);
    const int yon = d.negatif() ? -1 : 1;
    if (kalan > YARIM || (kalan == YARIM && n % 2 != 0)) n += yon;
    return n;
}

using ic::Lira;
using ic::liraya;

// One VAT rate of an issued invoice: its lines' sums in lira, the return's sign applied.
struct KdvGrubu {
    int oran = 0;
    qint64 tutar = 0, kdv = 0, tevkifat = 0;  // the lines' sums, as stored
    Lira matrah_tl, kdv_tl, tevkifat_tl;
};

// One line of an issued sales invoice.
struct SatisSatiri {
    int urun = 0;    // index into Ozet::urunler
    int miktar = 0;  // index into Ozet::miktarlar
    qint64 tutar = 0;
    Lira tl;  // not signed
};

// One issued invoice.
struct Fatura {
    std::string tarih;  // as stored, compared by its bytes as the engine does
    qint64 id = 0;
    qint64 cari_id = 0;
    int yon = 0;  // index into Ozet::yonler
    bool satis = false;
    bool iade = false;
    int kur = 0;        // index into Ozet::kurlar
    int unvan = -1;     // index into Ozet::unvanlar; none for an account not on file
    qint64 matrah = 0;  // signed as a return
    qint64 tl_tutar = 0;
    int kdv_bas = 0, kdv_son = 0;
    int satir_bas = 0, satir_son = 0;
};

struct Kur {
    std::string metin;  // the grouping key, by its bytes
    Ondalik deger;
    bool bir = false;
};

struct Urun {
    QString ad;
    QVariant birim;
};

// The issued invoices by date and id, with what the reports need of them.
struct Ozet {
    std::vector<Fatura> faturalar;
    std::vector<KdvGrubu> kdv;
    std::vector<SatisSatiri> satirlar;
    QStringList yonler;
    std::vector<Kur> kurlar;
    QStringList unvanlar;
    std::vector<Urun> urunler;
    std::vector<Ondalik> miktarlar;

    // Invoices dated `bas` to `bit`, both inclusive, compared as the engine compares texts.
    std::pair<size_t, size_t> aralik(const QString& bas, const QString& bit) const {
        const QByteArray b = bas.toUtf8(), s = bit.toUtf8();
        const std::string_view bv(b.constData(), size_t(b.size()));
        const std::string_view sv(s.constData(), size_t(s.size()));
        if (sv < bv) return {0, 0};
        const auto ilk = std::lower_bound(
            faturalar.begin(), faturalar.end(), bv,
            [](const Fatura& f, std::string_view x) { return std::string_view(f.tarih) < x; });
        const auto son = std::upper_bound(
            ilk, faturalar.end(), sv,
            [](std::string_view x, const Fatura& f) { return x < std::string_view(f.tarih); });
        return {size_t(ilk - faturalar.begin()), size_t(son - faturalar.begin())};
    }
};

}  // namespace

struct FaturaOzeti {
    Ozet ozet;
};

namespace {

// The key of a text column by its bytes; of a value of another kind by its text, as
// the reports compared them.
std::string anahtar(sqlite3_stmt* st, int i) {
    if (sqlite3_column_type(st, i) == SQLITE_TEXT) return std::string(bayt(st, i));
    return sutun(st, i).toString().toStdString();
}

// Index of a key met before, or of a new one `yeni` adds.
template <class F>
int dizin(std::unordered_map<std::string, int>& h, std::string&& k, F&& yeni) {
    auto it = h.find(k);
    if (it != h.end()) return it->second;
    const int n = int(h.size());
    yeni();
    h.emplace(std::move(k), n);
    return n;
}

FaturaOzetiP oku(Veri& v) {
    static const Ondalik BIR(1);
    auto kap = std::make_shared<FaturaOzeti>();
    Ozet* o = &kap->ozet;
    // Account titles, as the reports join them.
    QHash<qint64, int> unvan;
    {
        Adim a(v, "SELECT id, unvan FROM cari");
        while (a.adim()) {
            unvan.insert(sqlite3_column_int64(a.st(), 0), int(o->unvanlar.size()));
            o->unvanlar << sutun(a.st(), 1).toString();
        }
    }
    std::unordered_map<std::string, int> yonler, kurlar;
    {
        // Dates of another kind never fall between two texts.
        Adim a(v,
               "SELECT id, tarih, yon, tip, kur, cari_id, CASE WHEN tip='IADE' THEN -matrah ELSE "
               "matrah END, CASE WHEN tip='IADE' THEN -tl_tutar ELSE tl_tutar END FROM fatura "
               "WHERE durum='kesildi' AND typeof(tarih)='text'");
        sqlite3_stmt* st = a.st();
        while (a.adim()) {
            Fatura f;
            f.id = sqlite3_column_int64(st, 0);
            f.tarih.assign(bayt(st, 1));
            const bool yon_metin = sqlite3_column_type(st, 2) == SQLITE_TEXT;
            f.satis = yon_metin && bayt(st, 2) == "satis";
            f.yon = dizin(yonler, anahtar(st, 2), [&] { o->yonler << sutun(st, 2).toString(); });
            f.iade = sutun(st, 3).toString() == u"IADE";
            f.kur = dizin(kurlar, anahtar(st, 4), [&] {
                Kur yeni{anahtar(st, 4), para::dec(sutun(st, 4), BIR)};
                yeni.bir = yeni.deger == BIR;
                o->kurlar.push_back(std::move(yeni));
            });
            f.cari_id = tam(st, 5);
            if (auto u = unvan.constFind(f.cari_id); u != unvan.cend()) f.unvan = *u;
            f.matrah = tam(st, 6);
            f.tl_tutar = tam(st, 7);
            o->faturalar.push_back(std::move(f));
        }
    }
    std::sort(o->faturalar.begin(), o->faturalar.end(), [](const Fatura& a, const Fatura& b) {
        if (const int c = a.tarih.compare(b.tarih)) return c < 0;
        return a.id < b.id;
    });
    // Invoice id -> its place: a table while the ids are dense, else a hash.
    qint64 en_buyuk = 0;
    for (const Fatura& f : o->faturalar) en_buyuk = std::max(en_buyuk, f.id);
    const bool sik = !o->faturalar.empty() && en_buyuk < qint64(o->faturalar.size()) * 4 + 4096;
    std::vector<int> tablo;
    std::unordered_map<qint64, int> hash;
    if (sik) {
        tablo.assign(size_t(en_buyuk) + 1, -1);
        for (size_t i = 0; i < o->faturalar.size(); ++i)
            if (o->faturalar[i].id >= 0) tablo[size_t(o->faturalar[i].id)] = int(i);
    } else {
        for (size_t i = 0; i < o->faturalar.size(); ++i) hash.emplace(o->faturalar[i].id, int(i));
    }
    auto yeri = [&](qint64 id) -> int {
        if (sik) return id >= 0 && id <= en_buyuk ? tablo[size_t(id)] : -1;
        const auto it = hash.find(id);
        return it == hash.end() ? -1 : it->second;
    };

    // The lines of the issued invoices, then put in the invoices' order: VAT sums per rate,
    // and the sales lines in the order of their place and id.
    struct Ham {
        int fatura = 0;
        int oran = 0;
        qint64 tutar = 0, kdv = 0, tevkifat = 0;
        int sinif = 0;  // of `sira`: none, a number, anything else
        double sira = 0;
        qint64 id = 0;
        int urun = -1, miktar = -1;
    };
    std::vector<Ham> hamlar;
    std::vector<int> sayilar(o->faturalar.size() + 1, 0);
    std::unordered_map<std::string, int> urunler, miktarlar;
    {
        Adim a(v,
               "SELECT fatura_id, CAST(COALESCE(kdv_oran,0) AS INTEGER), tutar, kdv, tevkifat, ad, "
               "birim, miktar, sira, id FROM fatura_satir");
        sqlite3_stmt* st = a.st();
        while (a.adim()) {
            if (sqlite3_column_type(st, 0) == SQLITE_NULL) continue;
            const int i = yeri(tam(st, 0));
            if (i < 0) continue;
            Ham h;
            h.fatura = i;
            h.oran = int(sqlite3_column_int64(st, 1));
            h.tutar = tam(st, 2);
            h.kdv = tam(st, 3);
            h.tevkifat = tam(st, 4);
            if (o->faturalar[size_t(i)].satis) {
                std::string k = anahtar(st, 5);
                k.push_back('\0');
                if (sqlite3_column_type(st, 6) != SQLITE_NULL) k += '=' + anahtar(st, 6);
                h.urun = dizin(urunler, std::move(k), [&] {
                    o->urunler.push_back({sutun(st, 5).toString(), sutun(st, 6)});
                });
                h.miktar = dizin(miktarlar, anahtar(st, 7),
                                 [&] { o->miktarlar.push_back(para::dec(sutun(st, 7))); });
                const int t = sqlite3_column_type(st, 8);
                h.sinif = t == SQLITE_NULL ? 0 : (t == SQLITE_INTEGER || t == SQLITE_FLOAT ? 1 : 2);
                h.sira = sqlite3_column_double(st, 8);
                h.id = sqlite3_column_int64(st, 9);
            }
            ++sayilar[size_t(i) + 1];
            hamlar.push_back(h);
        }
    }
    // Grouped by invoice keeping the scan's order, then each invoice's lines in order.
    for (size_t i = 1; i < sayilar.size(); ++i) sayilar[i] += sayilar[i - 1];
    std::vector<int> sirali(hamlar.size());
    {
        std::vector<int> yer(sayilar.begin(), sayilar.end() - 1);
        for (size_t j = 0; j < hamlar.size(); ++j) sirali[size_t(yer[size_t(hamlar[j].fatura)]++)] = int(j);
    }
    o->kdv.reserve(o->faturalar.size() * 2);
    o->satirlar.reserve(hamlar.size());
    for (size_t i = 0; i < o->faturalar.size(); ++i) {
        Fatura& f = o->faturalar[i];
        const Kur& k = o->kurlar[size_t(f.kur)];
        const qint64 isaret = f.iade ? -1 : 1;
        const auto bas = sirali.begin() + sayilar[i], son = sirali.begin() + sayilar[i + 1];
        f.kdv_bas = int(o->kdv.size());
        for (auto it = bas; it != son; ++it) {
            const Ham& h = hamlar[size_t(*it)];
            auto g = std::find_if(o->kdv.begin() + f.kdv_bas, o->kdv.end(),
                                  [&](const KdvGrubu& x) { return x.oran == h.oran; });
            if (g == o->kdv.end()) {
                g = o->kdv.insert(o->kdv.end(), KdvGrubu());
                g->oran = h.oran;
            }
            g->tutar += h.tutar;
            g->kdv += h.kdv;
            g->tevkifat += h.tevkifat;
        }
        for (auto g = o->kdv.begin() + f.kdv_bas; g != o->kdv.end(); ++g) {
            auto tl = [&](qint64 x) {
                Lira l = liraya(x, k.deger, k.bir);
                l.tl *= isaret;
                return l;
            };
            g->matrah_tl = tl(g->tutar);
            g->kdv_tl = tl(g->kdv);
            g->tevkifat_tl = tl(g->tevkifat);
        }
        f.kdv_son = int(o->kdv.size());
        f.satir_bas = int(o->satirlar.size());
        if (f.satis) {
            std::stable_sort(bas, son, [&](int x, int y) {
                const Ham& a = hamlar[size_t(x)];
                const Ham& b = hamlar[size_t(y)];
                if (a.sinif != b.sinif) return a.sinif < b.sinif;
                if (a.sinif == 1 && a.sira != b.sira) return a.sira < b.sira;
                return a.id < b.id;
            });
            for (auto it = bas; it != son; ++it) {
                const Ham& h = hamlar[size_t(*it)];
                SatisSatiri s;
                s.urun = h.urun;
                s.miktar = h.miktar;
                s.tutar = h.tutar;
                s.tl = liraya(h.tutar, k.deger, k.bir);
                o->satirlar.push_back(s);
            }
        }
        f.satir_son = int(o->satirlar.size());
    }
    return kap;
}

// The summary last read, for the connection it was read on.
struct Bellek {
    FaturaDurumu durum;
    FaturaOzetiP ozet;
};
QMutex bellek_kilidi;
Bellek bellek;

// Inside one read transaction, so that the scans see one state.
FaturaOzetiP okuma_isleminde(Veri& v) {
    QMutexLocker l(&v.kilit);
    if (sqlite3_get_autocommit(v.db()) == 0) return oku(v);
    v.q(QStringLiteral("BEGIN"));
    FaturaOzetiP o;
    try {
        o = oku(v);
    } catch (...) {
        try {
            v.q(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
    v.q(QStringLiteral("COMMIT"));
    return o;
}

}  // namespace

std::optional<Durum> durum(Veri& v) {
    QMutexLocker l(&v.kilit);
    if (sqlite3_get_autocommit(v.db()) == 0) return std::nullopt;
    Durum d;
    d.kimlik = cari::toplamlar_hazir(v);
    d.surum = v.deger(QStringLiteral("PRAGMA data_version")).toLongLong();
    d.degisim = v.degisim_sayisi();
    return d;
}

std::optional<FaturaDurumu> fatura_durumu(Veri& v) {
    QMutexLocker l(&v.kilit);
    const std::optional<Durum> d = durum(v);
    if (!d) return std::nullopt;
    return FaturaDurumu{d->kimlik, d->surum, cari::fatura_damgasi(v)};
}

FaturaOzetiP kayitli_fatura_ozeti(Veri& v) {
    QMutexLocker l(&v.kilit);
    const std::optional<FaturaDurumu> d = fatura_durumu(v);
    if (!d) return {};
    QMutexLocker b(&bellek_kilidi);
    return bellek.ozet && bellek.durum == *d ? bellek.ozet : FaturaOzetiP();
}

FaturaOzetiP fatura_ozeti(Veri& v, bool sakla) {
    QMutexLocker l(&v.kilit);
    if (!sakla) return okuma_isleminde(v);
    if (FaturaOzetiP o = kayitli_fatura_ozeti(v)) return o;
    const std::optional<FaturaDurumu> d = fatura_durumu(v);
    FaturaOzetiP o = okuma_isleminde(v);
    if (d && sakla) fatura_ozeti_tut(v, *d, o);
    return o;
}

bool fatura_ozeti_tut(Veri& v, const FaturaDurumu& d, FaturaOzetiP o) {
    QMutexLocker l(&v.kilit);
    if (fatura_durumu(v) != d) return false;
    QMutexLocker b(&bellek_kilidi);
    bellek = {d, std::move(o)};
    return true;
}

void _ozet_birak() {
    QMutexLocker b(&bellek_kilidi);
    bellek = {};
}

KdvOzeti kdv_ozeti(const FaturaOzeti& ozet, const QString& bas, const QString& bit) {
    const Ozet* o = &ozet.ozet;
    // Few (direction, rate) pairs: looked up along a short list.
    struct Toplam {
        int yon, oran;
        KdvToplam t;
    };
    std::vector<Toplam> toplamlar;
    const auto [ilk, son] = o->aralik(bas, bit);
    for (size_t i = ilk; i < son; ++i) {
        const Fatura& f = o->faturalar[i];
        for (int j = f.kdv_bas; j < f.kdv_son; ++j) {
            const KdvGrubu& g = o->kdv[size_t(j)];
            auto it = std::find_if(toplamlar.begin(), toplamlar.end(), [&](const Toplam& x) {
                return x.oran == g.oran && x.yon == f.yon;
            });
            if (it == toplamlar.end()) it = toplamlar.insert(toplamlar.end(), {f.yon, g.oran, {}});
            const Kur& k = o->kurlar[size_t(f.kur)];
            // What could not be converted fails here as the conversion itself fails.
            auto tl = [&](const Lira& l, qint64 x) {
                if (l.bozuk) (void)para::kurus(para::tutar(x) * k.deger);
                return l.tl;
            };
            it->t.matrah += tl(g.matrah_tl, g.tutar);
            it->t.kdv += tl(g.kdv_tl, g.kdv);
            it->t.tevkifat += tl(g.tevkifat_tl, g.tevkifat);
        }
    }
    KdvOzeti sonuc;
    for (const Toplam& t : toplamlar) sonuc.insert({o->yonler[t.yon], t.oran}, t.t);
    return sonuc;
}

Kayitlar cari_satis(Veri& v, const QString& bas, const QString& bit) {
    return cari_satis(*fatura_ozeti(v), bas, bit);
}

Kayitlar cari_satis(const FaturaOzeti& ozet, const QString& bas, const QString& bit) {
    const Ozet* o = &ozet.ozet;
    // Per account and rate, so that every base is summed in whole kuruş before its one
    // exact conversion; the rates of an account in the order of their texts.
    struct Grup {
        int kur = 0;
        qint64 adet = 0, matrah = 0, toplam = 0;
    };
    struct Hesap {
        qint64 cari_id = 0;
        int unvan = 0;
        std::vector<Grup> gruplar;
    };
    std::unordered_map<qint64, size_t> yer;
    std::vector<Hesap> hesaplar;
    const auto [ilk, son] = o->aralik(bas, bit);
    for (size_t i = ilk; i < son; ++i) {
        const Fatura& f = o->faturalar[i];
        if (!f.satis || f.unvan < 0) continue;
        auto [it, yeni] = yer.try_emplace(f.cari_id, hesaplar.size());
        if (yeni) hesaplar.push_back({f.cari_id, f.unvan, {}});
        std::vector<Grup>& g = hesaplar[it->second].gruplar;
        auto k = std::find_if(g.begin(), g.end(), [&](const Grup& x) { return x.kur == f.kur; });
        if (k == g.end()) k = g.insert(g.end(), Grup{f.kur});
        ++k->adet;
        k->matrah += f.matrah;
        k->toplam += f.tl_tutar;
    }
    std::sort(hesaplar.begin(), hesaplar.end(),
              [](const Hesap& a, const Hesap& b) { return a.cari_id < b.cari_id; });
    struct Toplam {
        qint64 cari_id = 0;
        QString unvan;
        qint64 adet = 0;
        Ondalik matrah;
        qint64 toplam = 0;
    };
    QList<Toplam> cariler;
    cariler.reserve(qsizetype(hesaplar.size()));
    for (Hesap& h : hesaplar) {
        std::sort(h.gruplar.begin(), h.gruplar.end(), [&](const Grup& a, const Grup& b) {
            return o->kurlar[size_t(a.kur)].metin < o->kurlar[size_t(b.kur)].metin;
        });
        Toplam t;
        t.cari_id = h.cari_id;
        t.unvan = o->unvanlar[h.unvan];
        for (const Grup& g : h.gruplar) {
            const Kur& k = o->kurlar[size_t(g.kur)];
            t.adet += g.adet;
            t.matrah += k.bir ? Ondalik(g.matrah) : Ondalik(g.matrah) * k.deger;
            t.toplam += g.toplam;
        }
        cariler.append(std::move(t));
    }
    std::stable_sort(cariler.begin(), cariler.end(), [](const Toplam& a, const Toplam& b) {
        if (a.toplam != b.toplam) return a.toplam > b.toplam;
        return veri::tr_once(a.unvan, b.unvan);
    });
    qint64 genel = 0;
    for (const Toplam& t : cariler) genel += t.toplam;
    static const auto adlar = std::make_shared<QStringList>(
        QStringList{QStringLiteral("cari_id"), QStringLiteral("unvan"), QStringLiteral("adet"),
                    QStringLiteral("matrah"), QStringLiteral("toplam"), QStringLiteral("pay")});
    Kayitlar sonuc;
    sonuc.reserve(cariler.size());
    for (const Toplam& t : cariler) {
        // No share of a total of nothing.
        const QVariant pay =
            genel == 0 ? QVariant() : QVariant(double(t.toplam) * 100.0 / double(genel));
        sonuc.append(Kayit(adlar, {qlonglong(t.cari_id), t.unvan, qlonglong(t.adet),
                                   qlonglong(yarim_cifte(t.matrah)), qlonglong(t.toplam), pay}));
    }
    return sonuc;
}

Kayitlar urun_satis(Veri& v, const QString& bas, const QString& bit) {
    return urun_satis(*fatura_ozeti(v), bas, bit);
}

Kayitlar urun_satis(const FaturaOzeti& ozet, const QString& bas, const QString& bit) {
    const Ozet* o = &ozet.ozet;
    struct Toplam {
        int urun = 0;
        Ondalik miktar;
        qint64 matrah = 0;
    };
    QList<Toplam> urunler;
    // Product -> its place in `urunler`, in the order first met.
    std::vector<int> sira(o->urunler.size(), -1);
    const auto [ilk, son] = o->aralik(bas, bit);
    for (size_t i = ilk; i < son; ++i) {
        const Fatura& f = o->faturalar[i];
        if (!f.satis) continue;
        const Kur& k = o->kurlar[size_t(f.kur)];
        for (int j = f.satir_bas; j < f.satir_son; ++j) {
            const SatisSatiri& s = o->satirlar[size_t(j)];
            int& yer = sira[size_t(s.urun)];
            if (yer < 0) {
                yer = int(urunler.size());
                urunler.append(Toplam());
                urunler.last().urun = s.urun;
            }
            Toplam& t = urunler[yer];
            const Ondalik& m = o->miktarlar[size_t(s.miktar)];
            t.miktar = f.iade ? t.miktar - m : t.miktar + m;
            if (s.tl.bozuk) (void)para::kurus(para::tutar(s.tutar) * k.deger);
            t.matrah += f.iade ? -s.tl.tl : s.tl.tl;
        }
    }
    std::stable_sort(urunler.begin(), urunler.end(), [&](const Toplam& a, const Toplam& b) {
        if (a.matrah != b.matrah) return a.matrah > b.matrah;
        return veri::tr_once(o->urunler[size_t(a.urun)].ad, o->urunler[size_t(b.urun)].ad);
    });
    static const auto adlar = std::make_shared<QStringList>(
        QStringList{QStringLiteral("ad"), QStringLiteral("birim"), QStringLiteral("miktar"),
                    QStringLiteral("matrah"), QStringLiteral("ortalama")});
    Kayitlar sonuc;
    sonuc.reserve(urunler.size());
    for (const Toplam& t : urunler) {
        QVariant ort;
        if (!t.miktar.sifir()) {
            // In ten-thousandths of a lira, cut toward zero: a price's four places.
            const Ondalik n = (Ondalik(t.matrah) * Ondalik(100) / t.miktar).kirp();
            ort = QVariant::fromValue(Ondalik(n.negatif(), n.katsayi(), -para::FIYAT_BASAMAK));
        }
        const Urun& u = o->urunler[size_t(t.urun)];
        sonuc.append(
            Kayit(adlar, {u.ad, u.birim, QVariant::fromValue(t.miktar), qlonglong(t.matrah), ort}));
    }
    return sonuc;
}

QHash<qint64, qint64> kdv_tl(Veri& v, const QList<qint64>& idler) {
    QHash<qint64, qint64> sonuc;
    if (idler.isEmpty()) return sonuc;
    static const Ondalik BIR(1);
    QMutexLocker kilit(&v.kilit);
    Adim kur(v, "SELECT kur FROM fatura WHERE id=?");
    Adim satir(v,
               "SELECT CAST(COALESCE(kdv_oran,0) AS INTEGER), kdv FROM fatura_satir "
               "WHERE fatura_id=?");
    for (const qint64 id : idler) {
        sqlite3_reset(kur.st());
        sqlite3_bind_int64(kur.st(), 1, id);
        if (!kur.adim()) continue;
        const Ondalik k = para::dec(sutun(kur.st(), 0), BIR);
        const bool bir = k == BIR;
        // Per rate as the summary groups them: few rates, a short list.
        std::vector<std::pair<int, qint64>> gruplar;
        sqlite3_reset(satir.st());
        sqlite3_bind_int64(satir.st(), 1, id);
        while (satir.adim()) {
            const int oran = int(sqlite3_column_int64(satir.st(), 0));
            auto g = std::find_if(gruplar.begin(), gruplar.end(),
                                  [&](const auto& x) { return x.first == oran; });
            if (g == gruplar.end()) g = gruplar.insert(gruplar.end(), {oran, 0});
            g->second += tam(satir.st(), 1);
        }
        qint64 tl = 0;
        for (const auto& [oran, kdv] : gruplar)
            tl += bir ? kdv : para::kurus(para::tutar(kdv) * k);
        sonuc.insert(id, tl);
    }
    return sonuc;
}

}  // namespace rapor
