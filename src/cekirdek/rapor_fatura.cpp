// The invoice reports (VAT summary, sales by customer and by product) from one summary
// of the issued invoices held per connection: read in two plain scans, kept while the
// connection's change count and the file's data version stay where they were, and
// answered for any period from memory.
#include <sqlite3.h>

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cekirdek/cari_ic.h"
#include "cekirdek/hata.h"
#include "cekirdek/para.h"
#include "cekirdek/rapor.h"
#include "cekirdek/veri.h"

namespace rapor {

using veri::Veri;

namespace {

qint64 sayi(const QVariant& d) { return d.isNull() ? 0 : d.toLongLong(); }

// A column as the connection's queries hand it over.
QVariant sutun(sqlite3_stmt* st, int i) {
    switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            return qlonglong(sqlite3_column_int64(st, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(st, i);
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                     sqlite3_column_bytes(st, i));
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)),
                              sqlite3_column_bytes(st, i));
        default:
            return {};
    }
}

// A whole-number column as `sayi` reads it; the common case without a QVariant.
qint64 tam(sqlite3_stmt* st, int i) {
    const int t = sqlite3_column_type(st, i);
    if (t == SQLITE_INTEGER) return sqlite3_column_int64(st, i);
    if (t == SQLITE_NULL) return 0;
    return sayi(sutun(st, i));
}

std::string_view bayt(sqlite3_stmt* st, int i) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return t ? std::string_view(t, size_t(sqlite3_column_bytes(st, i))) : std::string_view();
}

// Steps one statement of the connection.
class Adim {
  public:
    Adim(Veri& v, const char* sql) : db_(v.db()) {
        if (const int rc = sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr); rc != SQLITE_OK)
            throw veri::motor_hatasi(rc, veri::Is::Kayit, db_);
    }
    ~Adim() { sqlite3_finalize(st_); }
    Adim(const Adim&) = delete;
    Adim& operator=(const Adim&) = delete;
    bool adim() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) throw veri::motor_hatasi(rc, veri::Is::Kayit, db_);
        return false;
    }
    sqlite3_stmt* st() const { return st_; }

  private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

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

// Lira of an amount in an invoice's currency at its rate, rounded once; what cannot be
// converted is remembered and raised again when a report comes to it.
struct Lira {
    qint64 tl = 0;
    bool bozuk = false;
};
Lira liraya(qint64 k, const Ondalik& kur, bool bir) {
    if (bir) return {k, false};
    try {
        return {para::kurus(para::tutar(k) * kur), false};
    } catch (const hata::Hata&) {
        return {0, true};
    }
}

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
    QVariant ham;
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
        const auto ilk = std::lower_bound(
            faturalar.begin(), faturalar.end(), bv,
            [](const Fatura& f, std::string_view x) { return std::string_view(f.tarih) < x; });
        const auto son = std::upper_bound(
            ilk, faturalar.end(), sv,
            [](std::string_view x, const Fatura& f) { return x < std::string_view(f.tarih); });
        if (sv < bv) return {0, 0};
        return {size_t(ilk - faturalar.begin()), size_t(son - faturalar.begin())};
    }
};

int dizin(QStringList& l, QHash<QString, int>& h, const QString& s) {
    auto it = h.constFind(s);
    if (it == h.cend()) {
        it = h.insert(s, int(l.size()));
        l << s;
    }
    return *it;
}

std::shared_ptr<const Ozet> oku(Veri& v) {
    static const Ondalik BIR(1);
    auto o = std::make_shared<Ozet>();
    // Account titles, as the reports join them.
    QHash<qint64, int> unvan;
    {
        Adim a(v, "SELECT id, unvan FROM cari");
        while (a.adim()) {
            unvan.insert(sqlite3_column_int64(a.st(), 0), int(o->unvanlar.size()));
            o->unvanlar << sutun(a.st(), 1).toString();
        }
    }
    QHash<QString, int> yonler;
    std::unordered_map<std::string, int> kurlar;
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
            const QVariant yon = sutun(st, 2);
            f.yon = dizin(o->yonler, yonler, yon.toString());
            f.satis = yon.typeId() == QMetaType::QString && yon.toString() == u"satis";
            f.iade = sutun(st, 3).toString() == u"IADE";
            const QVariant kur = sutun(st, 4);
            const QString kur_metni = kur.toString();
            const std::string anahtar = kur.typeId() == QMetaType::QString
                                            ? std::string(bayt(st, 4))
                                            : kur_metni.toStdString();
            auto k = kurlar.find(anahtar);
            if (k == kurlar.end()) {
                k = kurlar.emplace(anahtar, int(o->kurlar.size())).first;
                Kur yeni{anahtar, kur, para::dec(kur, BIR)};
                yeni.bir = yeni.deger == BIR;
                o->kurlar.push_back(std::move(yeni));
            }
            f.kur = k->second;
            if (auto u = unvan.constFind(tam(st, 5)); u != unvan.cend()) f.unvan = *u;
            f.cari_id = tam(st, 5);
            f.matrah = tam(st, 6);
            f.tl_tutar = tam(st, 7);
            o->faturalar.push_back(std::move(f));
        }
    }
    std::sort(o->faturalar.begin(), o->faturalar.end(), [](const Fatura& a, const Fatura& b) {
        if (const int c = a.tarih.compare(b.tarih)) return c < 0;
        return a.id < b.id;
    });
    std::unordered_map<qint64, size_t> yer;
    yer.reserve(o->faturalar.size());
    for (size_t i = 0; i < o->faturalar.size(); ++i) yer.emplace(o->faturalar[i].id, i);

    // The lines, gathered per invoice: VAT sums per rate, and the sales lines in the
    // order of their place and id.
    struct Ham {
        int sinif = 0;  // of `sira`: none, a number, anything else
        double sira = 0;
        qint64 id = 0;
        SatisSatiri s;
    };
    std::vector<std::vector<KdvGrubu>> kdv(o->faturalar.size());
    std::vector<std::vector<Ham>> satir(o->faturalar.size());
    QHash<std::pair<QString, QString>, int> urunler;
    QHash<QString, int> miktarlar;
    {
        Adim a(v,
               "SELECT fatura_id, CAST(COALESCE(kdv_oran,0) AS INTEGER), tutar, kdv, tevkifat, ad, "
               "birim, miktar, sira, id FROM fatura_satir");
        sqlite3_stmt* st = a.st();
        while (a.adim()) {
            const auto f = yer.find(tam(st, 0));
            if (f == yer.end() || sqlite3_column_type(st, 0) == SQLITE_NULL) continue;
            const size_t i = f->second;
            const int oran = int(sqlite3_column_int64(st, 1));
            const qint64 tutar = tam(st, 2);
            std::vector<KdvGrubu>& g = kdv[i];
            auto k = std::find_if(g.begin(), g.end(), [&](const KdvGrubu& x) { return x.oran == oran; });
            if (k == g.end()) {
                k = g.insert(g.end(), KdvGrubu());
                k->oran = oran;
            }
            k->tutar += tutar;
            k->kdv += tam(st, 3);
            k->tevkifat += tam(st, 4);
            if (!o->faturalar[i].satis) continue;
            Ham h;
            const QString ad = sutun(st, 5).toString();
            const QVariant birim = sutun(st, 6);
            const std::pair<QString, QString> anahtar{
                ad, birim.isNull() ? QString() : QStringLiteral("=") + birim.toString()};
            auto u = urunler.constFind(anahtar);
            if (u == urunler.cend()) {
                u = urunler.insert(anahtar, int(o->urunler.size()));
                o->urunler.push_back({ad, birim});
            }
            h.s.urun = *u;
            const QVariant miktar = sutun(st, 7);
            const QString mt = miktar.toString();
            auto m = miktarlar.constFind(mt);
            if (m == miktarlar.cend()) {
                m = miktarlar.insert(mt, int(o->miktarlar.size()));
                o->miktarlar.push_back(para::dec(miktar));
            }
            h.s.miktar = *m;
            h.s.tutar = tutar;
            const int st8 = sqlite3_column_type(st, 8);
            h.sinif = st8 == SQLITE_NULL ? 0 : (st8 == SQLITE_INTEGER || st8 == SQLITE_FLOAT ? 1 : 2);
            h.sira = sqlite3_column_double(st, 8);
            h.id = sqlite3_column_int64(st, 9);
            satir[i].push_back(std::move(h));
        }
    }
    for (size_t i = 0; i < o->faturalar.size(); ++i) {
        Fatura& f = o->faturalar[i];
        const Kur& k = o->kurlar[size_t(f.kur)];
        const qint64 isaret = f.iade ? -1 : 1;
        f.kdv_bas = int(o->kdv.size());
        for (KdvGrubu& g : kdv[i]) {
            auto tl = [&](qint64 x) {
                Lira l = liraya(x, k.deger, k.bir);
                l.tl *= isaret;
                return l;
            };
            g.matrah_tl = tl(g.tutar);
            g.kdv_tl = tl(g.kdv);
            g.tevkifat_tl = tl(g.tevkifat);
            o->kdv.push_back(g);
        }
        f.kdv_son = int(o->kdv.size());
        std::vector<Ham>& s = satir[i];
        std::sort(s.begin(), s.end(), [](const Ham& a, const Ham& b) {
            if (a.sinif != b.sinif) return a.sinif < b.sinif;
            if (a.sinif == 1 && a.sira != b.sira) return a.sira < b.sira;
            return a.id < b.id;
        });
        f.satir_bas = int(o->satirlar.size());
        for (Ham& h : s) {
            h.s.tl = liraya(h.s.tutar, k.deger, k.bir);
            o->satirlar.push_back(h.s);
        }
        f.satir_son = int(o->satirlar.size());
    }
    return o;
}

// The summary last read, for the connection it was read on.
struct Bellek {
    Durum durum;
    std::shared_ptr<const Ozet> ozet;
};
QMutex bellek_kilidi;
Bellek bellek;

// The summary of the connection's file as it stands: the one kept when nothing changed
// since, else read anew (inside one read transaction, so that both scans see one state)
// and kept unless a transaction of the connection is open.
std::shared_ptr<const Ozet> ozet(Veri& v) {
    QMutexLocker l(&v.kilit);
    const std::optional<Durum> d = durum(v);
    if (!d) return oku(v);
    {
        QMutexLocker b(&bellek_kilidi);
        if (bellek.ozet && bellek.durum == *d) return bellek.ozet;
    }
    v.q(QStringLiteral("BEGIN"));
    std::shared_ptr<const Ozet> o;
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
    QMutexLocker b(&bellek_kilidi);
    bellek = {*d, o};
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

void _ozet_birak() {
    QMutexLocker b(&bellek_kilidi);
    bellek = {};
}

KdvOzeti kdv_ozeti(Veri& v, const QString& bas, const QString& bit) {
    const std::shared_ptr<const Ozet> o = ozet(v);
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
    const std::shared_ptr<const Ozet> o = ozet(v);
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
    const std::shared_ptr<const Ozet> o = ozet(v);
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
        if (!t.miktar.sifir())
            ort = qlonglong((Ondalik(t.matrah) / t.miktar).kirp().tamsayi().value_or(0));
        const Urun& u = o->urunler[size_t(t.urun)];
        sonuc.append(
            Kayit(adlar, {u.ad, u.birim, QVariant::fromValue(t.miktar), qlonglong(t.matrah), ort}));
    }
    return sonuc;
}

}  // namespace rapor
