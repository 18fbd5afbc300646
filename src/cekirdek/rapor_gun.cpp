// The reports' kept day summary: per invoice and payment date the dashboard's sums and
// the VAT summary's per rate, in the data file beside the invoices, so that a period is
// read from a few rows per day instead of every invoice and line in it. The file's
// triggers mark the date of every changed invoice, line or payment as stale; a stale
// date is read from its own rows (through the date indexes) until the summary is brought
// up to date when the file is opened. The invoices and payments stay the one truth: a
// summary missing (an older file) or not ours is built again from them.
#include <QMutexLocker>
#include <QRandomGenerator>
#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "cekirdek/cari_ic.h"
#include "cekirdek/ilerleme.h"
#include "cekirdek/rapor.h"
#include "cekirdek/rapor_ic.h"
#include "cekirdek/rapor_sema.h"

namespace rapor {

using veri::Veri;

namespace {

using ic::Adim;
using ic::bayt;
using ic::sutun;
using ic::tam;

// The meta key of the summary's last build.
const QString KIMLIK = QStringLiteral("rapor_ozet_kimlik");

// Every object of the summary where it should be, as we make it, and a finished build.
bool yerinde(Veri& v) {
    return v.deger(ic::yerinde_sorgusu(), ic::yerinde_degerleri()).toLongLong() == 1;
}

// The VAT sums of one date, direction and rate.
struct KdvSatiri {
    qint64 matrah = 0, kdv = 0, tevkifat = 0;
};
using KdvGunleri = std::map<std::pair<std::string, std::pair<QString, int>>, KdvSatiri>;

// The VAT per date, direction and rate of the issued invoices with a text date that
// `kosul` (SQL on `fatura`, after AND; empty for all) admits, as the VAT summary counts
// them: each invoice's line sums per rate converted once at its rate, a return's negative.
// A date with an amount that cannot be converted goes into `bozuk` (none given: raised).
KdvGunleri kdv_hesapla(Veri& v, const QString& kosul, const QVariantList& p,
                       std::set<std::string>* bozuk) {
    static const Ondalik BIR(1);
    struct Fatura {
        std::string tarih;
        QString yon;
        bool iade = false;
        int kur = 0;
    };
    struct Kur {
        Ondalik deger;
        bool bir = false;
    };
    std::unordered_map<qint64, Fatura> faturalar;
    std::vector<Kur> kurlar;
    std::unordered_map<std::string, int> kur_yeri;
    const QString fatura_kosulu = QStringLiteral("durum='kesildi' AND typeof(tarih)='text'") +
                                  (kosul.isEmpty() ? QString() : QStringLiteral(" AND ") + kosul);
    const auto bagla = [&](Adim& a) {
        for (int i = 0; i < p.size(); ++i) {
            const QByteArray m = p[i].toString().toUtf8();
            sqlite3_bind_text(a.st(), i + 1, m.constData(), int(m.size()), SQLITE_TRANSIENT);
        }
    };
    {
        const QByteArray sql =
            (QStringLiteral("SELECT id, tarih, yon, tip, kur FROM fatura WHERE ") + fatura_kosulu)
                .toUtf8();
        Adim a(v, sql.constData());
        bagla(a);
        sqlite3_stmt* st = a.st();
        while (a.adim()) {
            Fatura f;
            f.tarih.assign(bayt(st, 1));
            f.yon = sutun(st, 2).toString();
            f.iade = sutun(st, 3).toString() == u"IADE";
            const std::string k = sqlite3_column_type(st, 4) == SQLITE_TEXT
                                      ? std::string(bayt(st, 4))
                                      : sutun(st, 4).toString().toStdString();
            auto it = kur_yeri.find(k);
            if (it == kur_yeri.end()) {
                Kur yeni{para::dec(sutun(st, 4), BIR)};
                yeni.bir = yeni.deger == BIR;
                kurlar.push_back(std::move(yeni));
                it = kur_yeri.emplace(k, int(kurlar.size()) - 1).first;
            }
            f.kur = it->second;
            faturalar.emplace(sqlite3_column_int64(st, 0), std::move(f));
        }
    }
    // Per invoice and rate the lines' sums as stored.
    struct Grup {
        qint64 tutar = 0, kdv = 0, tevkifat = 0;
    };
    std::unordered_map<qint64, std::vector<std::pair<int, Grup>>> gruplar;
    gruplar.reserve(faturalar.size());
    {
        const QByteArray sql =
            (QStringLiteral("SELECT fatura_id, CAST(COALESCE(kdv_oran,0) AS INTEGER), tutar, kdv, "
                            "tevkifat FROM fatura_satir") +
             (kosul.isEmpty()
                  ? QString()
                  : QStringLiteral(" WHERE fatura_id IN (SELECT id FROM fatura WHERE ") +
                        fatura_kosulu + u')'))
                .toUtf8();
        Adim a(v, sql.constData());
        bagla(a);
        sqlite3_stmt* st = a.st();
        while (a.adim()) {
            if (sqlite3_column_type(st, 0) == SQLITE_NULL) continue;
            const qint64 fid = tam(st, 0);
            if (!faturalar.count(fid)) continue;
            const int oran = int(sqlite3_column_int64(st, 1));
            auto& l = gruplar[fid];
            auto g =
                std::find_if(l.begin(), l.end(), [&](const auto& x) { return x.first == oran; });
            if (g == l.end()) g = l.insert(l.end(), {oran, Grup{}});
            g->second.tutar += tam(st, 2);
            g->second.kdv += tam(st, 3);
            g->second.tevkifat += tam(st, 4);
        }
    }
    KdvGunleri sonuc;
    for (const auto& [fid, l] : gruplar) {
        const Fatura& f = faturalar.at(fid);
        const Kur& k = kurlar[size_t(f.kur)];
        const qint64 isaret = f.iade ? -1 : 1;
        for (const auto& [oran, g] : l) {
            KdvSatiri& s = sonuc[{f.tarih, {f.yon, oran}}];
            bool kirik = false;
            for (auto [hedef, x] : {std::pair{&s.matrah, g.tutar}, std::pair{&s.kdv, g.kdv},
                                    std::pair{&s.tevkifat, g.tevkifat}}) {
                const ic::Lira l = ic::liraya(x, k.deger, k.bir);
                if (l.bozuk && !bozuk) (void)para::kurus(para::tutar(x) * k.deger);
                kirik = kirik || l.bozuk;
                *hedef += l.tl * isaret;
            }
            if (kirik) bozuk->insert(f.tarih);
        }
    }
    return sonuc;
}

// The dashboard sums of `tablo` per date and direction into `rapor_gun`, and the dates
// whose sum the kept figure could not give as the full read gives it (an amount not a
// whole number within the bound of an amount) into `tuhaf`.
void gun_doldur(Veri& v, const char* tablo, char tur, const QString& kosul,
                std::set<std::string>& tuhaf) {
    const QString t = QString::fromLatin1(tablo);
    const QString sayilan =
        QString::fromLatin1(tur == 'f' ? ic::FATURA_SAYILAN : ic::ODEME_SAYILAN);
    const QString tutar =
        tur == 'f' ? QString::fromLatin1(ic::FATURA_TUTARI) : QStringLiteral("tl_tutar");
    const QString nerede =
        QStringLiteral(" FROM %1 WHERE %2 AND typeof(tarih)='text'%3")
            .arg(t, sayilan, kosul.isEmpty() ? QString() : QStringLiteral(" AND ") + kosul);
    v.q(QStringLiteral("INSERT INTO rapor_gun (gun, tur, tutar) SELECT tarih, '%1:'||yon, "
                       "COALESCE(ksum(%2),0)")
            .arg(QChar::fromLatin1(tur), tutar) +
        nerede + QStringLiteral(" GROUP BY tarih, yon"));
    for (const Kayit& r :
         v.q(QStringLiteral("SELECT DISTINCT tarih") + nerede +
                 QStringLiteral(" AND (typeof(tl_tutar) NOT IN ('integer','null') OR tl_tutar NOT "
                                "BETWEEN ? AND ?)"),
             {-para::AZAMI_KURUS, para::AZAMI_KURUS}))
        tuhaf.insert(r.at(0).toString().toStdString());
}

// The stale dates of a kind, as SQL on a table with `tarih`.
QString bayat_kosulu(char tur) {
    return QStringLiteral("tarih IN (SELECT gun FROM rapor_bayat WHERE tur='%1')")
        .arg(QChar::fromLatin1(tur));
}

// Brings the stale dates up to date (every date with `hepsi`, on empty tables): their
// figures read again from their rows; a date the summary cannot hold stays stale.
void tazele(Veri& v, bool hepsi) {
    if (!hepsi) {
        v.q(
            QStringLiteral("DELETE FROM rapor_gun WHERE tur GLOB 'f:*' AND gun IN (SELECT gun "
                           "FROM rapor_bayat WHERE tur='f')"));
        v.q(
            QStringLiteral("DELETE FROM rapor_gun WHERE tur GLOB 'o:*' AND gun IN (SELECT gun "
                           "FROM rapor_bayat WHERE tur='o')"));
        v.q(QStringLiteral(
            "DELETE FROM rapor_kdv WHERE gun IN (SELECT gun FROM rapor_bayat WHERE tur='f')"));
    }
    const QString kosul_f = hepsi ? QString() : bayat_kosulu('f');
    std::set<std::string> kalan_f, kalan_o;
    gun_doldur(v, "fatura", 'f', kosul_f, kalan_f);
    gun_doldur(v, "odeme", 'o', hepsi ? QString() : bayat_kosulu('o'), kalan_o);
    const KdvGunleri kdv = kdv_hesapla(v, kosul_f, {}, &kalan_f);
    const QString ekle = QStringLiteral(
        "INSERT INTO rapor_kdv (gun, yon, oran, matrah, kdv, tevkifat) VALUES (?, ?, ?, ?, ?, ?)");
    for (const auto& [k, s] : kdv)
        if (!kalan_f.count(k.first))
            v.q(ekle, {QString::fromStdString(k.first), k.second.first, k.second.second, s.matrah,
                       s.kdv, s.tevkifat});
    v.q(QStringLiteral("DELETE FROM rapor_bayat"));
    for (const auto& [tur, kalan] : {std::pair{'f', &kalan_f}, std::pair{'o', &kalan_o}})
        for (const std::string& g : *kalan) {
            const QString gun = QString::fromStdString(g), t = QString(QChar::fromLatin1(tur));
            v.q(QStringLiteral("DELETE FROM rapor_gun WHERE tur GLOB ? AND gun=?"),
                {t + QStringLiteral(":*"), gun});
            v.q(QStringLiteral("INSERT INTO rapor_bayat (tur, gun) VALUES (?, ?) ON CONFLICT "
                               "(tur, gun) DO NOTHING"),
                {t, gun});
        }
}

void kur(Veri& v) {
    ilerleme::bildir(QStringLiteral("Rapor özeti hazırlanıyor…"));
    for (const auto& t : rapor_sema::TETIKLER)
        v.q(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(QString::fromUtf8(t[0])));
    for (const auto& t : rapor_sema::TABLOLAR) {
        const QString ad = QString::fromUtf8(t[0]);
        for (const Kayit& r :
             v.q(QStringLiteral("SELECT DISTINCT type FROM sqlite_master WHERE name=?"), {ad})) {
            const QString tur = r.at(0).toString();
            if (tur == u"table" || tur == u"index" || tur == u"view" || tur == u"trigger")
                v.q(QStringLiteral("DROP %1 IF EXISTS \"%2\"").arg(tur.toUpper(), ad));
        }
    }
    for (const auto& t : rapor_sema::TABLOLAR) v.q(QString::fromUtf8(t[1]));
    {
        // Every invoice, line and payment read once: they would only fill the cache.
        const cari::KucukOnbellek k(v);
        tazele(v, true);
    }
    for (const auto& t : rapor_sema::TETIKLER) v.q(QString::fromUtf8(t[2]));
    v.q(QStringLiteral("INSERT OR REPLACE INTO meta (anahtar, deger) VALUES (?, ?)"),
        {KIMLIK, QString::number(qint64(QRandomGenerator::global()->generate64() >> 2) + 1)});
}

// Builds or brings up to date in a write transaction of its own (a savepoint inside one),
// looking again first: another connection may have done it meanwhile.
void yaz(Veri& v, bool yalniz_eksikse) {
    const qint64 once = v.degisim_sayisi();
    struct Say {
        Veri& v;
        qint64 once;
        ~Say() { v.yedek_kendi += v.degisim_sayisi() - once; }
    } say{v, once};
    const bool disarida = sqlite3_get_autocommit(v.db()) != 0;
    v.q(disarida ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT rapor_gun"));
    try {
        if (!yerinde(v))
            kur(v);
        else if (!yalniz_eksikse && v.q1(QStringLiteral("SELECT 1 FROM rapor_bayat LIMIT 1")))
            tazele(v, false);
        v.q(disarida ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE rapor_gun"));
    } catch (...) {
        try {
            if (disarida) {
                v.q(QStringLiteral("ROLLBACK"));
            } else {
                v.q(QStringLiteral("ROLLBACK TO rapor_gun"));
                v.q(QStringLiteral("RELEASE rapor_gun"));
            }
        } catch (...) {
        }
        throw;
    }
}

QString ust_kosulu(bool ust_dahil) {
    return ust_dahil ? QStringLiteral("<=?") : QStringLiteral("<?");
}

}  // namespace

void gunluk_hazirla(Veri& v) {
    QMutexLocker l(&v.kilit);
    yaz(v, false);
}

bool gunluk_kurulacak(Veri& v) {
    QMutexLocker l(&v.kilit);
    return !yerinde(v);
}

namespace ic {

const QString& yerinde_sorgusu() {
    static const QString sorgu = [] {
        QStringList d;
        const size_t n = std::size(rapor_sema::TABLOLAR) + std::size(rapor_sema::TETIKLER);
        for (size_t i = 0; i < n; ++i) d << QStringLiteral("(?,?,?)");
        return QStringLiteral(
                   "SELECT (SELECT count(*) FROM sqlite_master WHERE (name, tbl_name, "
                   "sql) IN (VALUES %1))=%2 AND EXISTS (SELECT 1 FROM meta WHERE "
                   "anahtar=?)")
            .arg(d.join(u','))
            .arg(d.size());
    }();
    return sorgu;
}

const QVariantList& yerinde_degerleri() {
    static const QVariantList p = [] {
        QVariantList l;
        for (const auto& t : rapor_sema::TABLOLAR) {
            const QString ad = QString::fromUtf8(t[0]), metin = QString::fromUtf8(t[1]);
            // An index's table is the one after ON.
            const qsizetype on = metin.indexOf(QStringLiteral(" ON "));
            const QString tablo = metin.startsWith(QStringLiteral("CREATE INDEX"))
                                      ? metin.mid(on + 4, metin.indexOf(u'(', on) - on - 4)
                                      : ad;
            l << ad << tablo << metin;
        }
        for (const auto& t : rapor_sema::TETIKLER)
            l << QString::fromUtf8(t[0]) << QString::fromUtf8(t[1]) << QString::fromUtf8(t[2]);
        l << KIMLIK;
        return l;
    }();
    return p;
}

bool gunluk_hazir(Veri& v) {
    QMutexLocker l(&v.kilit);
    if (yerinde(v)) return true;
    try {
        yaz(v, true);
    } catch (const hata::Hata&) {
        return false;  // a read-only or full file: read whole
    }
    return yerinde(v);
}

qint64 gun_toplami(Veri& v, bool hazir, char tur, const QString& yon, const QString& alt,
                   const QString& ust, bool ust_dahil) {
    const QString tablo = tur == 'f' ? QStringLiteral("fatura") : QStringLiteral("odeme");
    const QString tutar =
        tur == 'f' ? QString::fromLatin1(FATURA_TUTARI) : QStringLiteral("tl_tutar");
    const QString sayilan = QString::fromLatin1(tur == 'f' ? FATURA_SAYILAN : ODEME_SAYILAN);
    const QString ust_k = ust_kosulu(ust_dahil);
    QMutexLocker l(&v.kilit);
    if (!hazir)
        return sayi(v.deger(QStringLiteral("SELECT COALESCE(ksum(%1),0) FROM %2 WHERE yon=? AND "
                                           "%3 AND tarih>=? AND tarih%4")
                                .arg(tutar, tablo, sayilan, ust_k),
                            {yon, alt, ust}));
    __int128 t = 0;
    const QString t_ = QString(QChar::fromLatin1(tur));
    for (const Kayit& r : v.q(QStringLiteral("SELECT tutar FROM rapor_gun WHERE tur=? AND gun>=? "
                                             "AND gun%1 AND gun NOT IN (SELECT gun FROM "
                                             "rapor_bayat WHERE tur=?)")
                                  .arg(ust_k),
                              {t_ + u':' + yon, alt, ust, t_}))
        t += r.at(0).toLongLong();
    // The stale dates from their own rows; the direction kept off the index choice.
    t += sayi(v.deger(QStringLiteral("SELECT COALESCE(ksum(%1),0) FROM %2 WHERE +yon=? AND %3 AND "
                                     "tarih IN (SELECT gun FROM rapor_bayat WHERE tur=? AND gun>=? "
                                     "AND gun%4)")
                          .arg(tutar, tablo, sayilan, ust_k),
                      {yon, t_, alt, ust}));
    constexpr __int128 en = std::numeric_limits<qint64>::max();
    return qint64(std::clamp<__int128>(t, -en, en));
}

}  // namespace ic

std::optional<KdvOzeti> kdv_ozeti_hazirsa(Veri& v, const QString& bas, const QString& bit) {
    QMutexLocker l(&v.kilit);
    if (!yerinde(v) || v.q1(QStringLiteral("SELECT 1 FROM rapor_bayat WHERE tur='f' AND gun "
                                           "BETWEEN ? AND ? LIMIT 1"),
                            {bas, bit}))
        return std::nullopt;
    return kdv_ozeti(v, bas, bit);
}

KdvOzeti kdv_ozeti(Veri& v, const QString& bas, const QString& bit) {
    QMutexLocker l(&v.kilit);
    if (!ic::gunluk_hazir(v)) return kdv_ozeti(*fatura_ozeti(v), bas, bit);
    // Inside one read transaction, so that the kept rows and the stale dates agree.
    const bool disarida = sqlite3_get_autocommit(v.db()) != 0;
    if (disarida) v.q(QStringLiteral("BEGIN"));
    KdvOzeti sonuc;
    try {
        // Few (direction, rate) pairs: looked up along a short list by their bytes.
        struct Toplam {
            std::string yon;
            int oran;
            KdvToplam t;
        };
        std::vector<Toplam> toplamlar;
        {
            const QByteArray b = bas.toUtf8(), s = bit.toUtf8();
            Adim a(v,
                   "SELECT yon, oran, matrah, kdv, tevkifat FROM rapor_kdv WHERE gun BETWEEN ? AND "
                   "? AND gun NOT IN (SELECT gun FROM rapor_bayat WHERE tur='f')");
            a.bagla({b, s});
            sqlite3_stmt* st = a.st();
            while (a.adim()) {
                const std::string_view yon = bayt(st, 0);
                const int oran = int(sqlite3_column_int64(st, 1));
                auto it = std::find_if(toplamlar.begin(), toplamlar.end(), [&](const Toplam& x) {
                    return x.oran == oran && x.yon == yon;
                });
                if (it == toplamlar.end())
                    it = toplamlar.insert(toplamlar.end(), {std::string(yon), oran, {}});
                it->t.matrah += sqlite3_column_int64(st, 2);
                it->t.kdv += sqlite3_column_int64(st, 3);
                it->t.tevkifat += sqlite3_column_int64(st, 4);
            }
        }
        for (const Toplam& t : toplamlar)
            sonuc.insert({QString::fromStdString(t.yon), t.oran}, t.t);
        if (v.q1(QStringLiteral("SELECT 1 FROM rapor_bayat WHERE tur='f' AND gun BETWEEN ? AND ? "
                                "LIMIT 1"),
                 {bas, bit})) {
            const KdvGunleri bayat = kdv_hesapla(
                v,
                QStringLiteral("tarih IN (SELECT gun FROM rapor_bayat WHERE tur='f' AND gun "
                               "BETWEEN ? AND ?)"),
                {bas, bit}, nullptr);
            for (const auto& [k, s] : bayat) {
                KdvToplam& t = sonuc[k.second];
                t.matrah += s.matrah;
                t.kdv += s.kdv;
                t.tevkifat += s.tevkifat;
            }
        }
        if (disarida) v.q(QStringLiteral("COMMIT"));
    } catch (...) {
        if (disarida) {
            try {
                v.q(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
        }
        throw;
    }
    return sonuc;
}

}  // namespace rapor
