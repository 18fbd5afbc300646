// Per-account ledger totals kept in the data file beside the ledger by triggers, so
// that the account list, the balance totals and the aging read them instead of
// summing the whole ledger each time, on every connection; with them two indexes of
// each side's rows in matching order, for the aging. The ledger stays the one
// truth: totals that are missing (an older file), incomplete or not ours are built
// again from it.
#include <QMutexLocker>
#include <QRandomGenerator>
#include <algorithm>
#include <optional>
#include <unordered_map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sqlite3.h>

#include "cekirdek/cari.h"
#include "cekirdek/cari_ic.h"
#include "cekirdek/cari_sema.h"
#include "cekirdek/ic.h"
#include "cekirdek/ilerleme.h"

namespace cari {

namespace {

using cari_sema::DAMGA_TABLOSU;
using cari_sema::KENDI_TABLOLARI;
using cari_sema::DAMGA_TETIKLERI;
using cari_sema::VADE_TABLOSU;
using cari_sema::VADE_TETIKLERI;
using cari_sema::TABLOLAR;
using cari_sema::TETIKLER;

// The meta key of the number of the totals' last build.
const QString KIMLIK = QStringLiteral("cari_toplam_kimlik");

struct Grup {
    qint64 borc = 0, alacak = 0, eksi_borc = 0, eksi_alacak = 0, doviz = 0, n = 0;
    std::string son_tarih;
};

// The ledger's largest row id: how far a scan in the file's order goes.
qint64 son_satir(veri::Veri& v) {
    return v.deger(QStringLiteral("SELECT COALESCE(MAX(id),0) FROM hareket")).toLongLong();
}

// One plain scan of the ledger in the file's order, summed here: sorting the rows
// by account would cost several times the scan. Counted by row id as it goes; the
// number of rows read is written beside the totals.
void doldur(veri::Veri& v) {
    sqlite3* db = v.db();
    auto firlat = [&](int rc) {
        throw veri::motor_hatasi(rc, veri::Is::Kayit, db);
    };
    // Per account its currency groups, few each: found by the account, then by a look along.
    std::unordered_map<qint64, std::vector<std::pair<std::string, Grup>>> gruplar;
    gruplar.reserve(4096);
    qint64 satir = 0;
    {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(
            db,
            "SELECT cari_id, para, borc, alacak, doviz_tutar, tarih, id FROM hareket NOT INDEXED",
            -1, &st, nullptr);
        if (rc != SQLITE_OK) firlat(rc);
        ilerleme::Sayac sayac(QStringLiteral("Cari toplamları hesaplanıyor"), son_satir(v));
        qint64 son_id = 0;
        qint64 son_cid = 0;
        std::vector<std::pair<std::string, Grup>>* hesap = nullptr;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const bool para_yok = sqlite3_column_type(st, 1) == SQLITE_NULL;
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            const std::string_view pv =
                p ? std::string_view(p, size_t(sqlite3_column_bytes(st, 1))) : std::string_view();
            const qint64 cid = sqlite3_column_int64(st, 0);
            if (!hesap || son_cid != cid) {
                son_cid = cid;
                hesap = &gruplar[cid];
            }
            Grup* g = nullptr;
            for (auto& [p_, g_] : *hesap)
                if (p_ == pv) {
                    g = &g_;
                    break;
                }
            if (!g) g = &hesap->emplace_back(std::string(pv), Grup{}).second;
            const qint64 borc = sqlite3_column_int64(st, 2), alacak = sqlite3_column_int64(st, 3);
            g->borc += borc;
            g->alacak += alacak;
            g->eksi_borc += std::min<qint64>(borc, 0);
            g->eksi_alacak += std::min<qint64>(alacak, 0);
            if (!para_yok) {
                const qint64 d = sqlite3_column_int64(st, 4);
                g->doviz += alacak > 0 ? -d : d;
            }
            ++g->n;
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 5));
            const std::string_view tv =
                t ? std::string_view(t, size_t(sqlite3_column_bytes(st, 5))) : std::string_view();
            if (g->n == 1 || tv > g->son_tarih) g->son_tarih.assign(tv);
            ++satir;
            const qint64 id = sqlite3_column_int64(st, 6);
            if (id > son_id) {
                sayac.ilerle(id - son_id);
                son_id = id;
            }
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) firlat(rc);
    }
    const QString ekle = QStringLiteral(
        "INSERT INTO cari_toplam (cari_id, para, borc, alacak, eksi_borc, eksi_alacak, "
        "doviz, n, son_tarih) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const auto& [cid, hesap] : gruplar)
        for (const auto& [p, g] : hesap)
            v.q(ekle, {cid, QString::fromStdString(p), g.borc, g.alacak, g.eksi_borc,
                       g.eksi_alacak, g.doviz, g.n, QString::fromStdString(g.son_tarih)});
    v.q(QStringLiteral("INSERT INTO hareket_sayisi (id, n) VALUES (1, ?)"), {satir});
}

// What one of TABLOLAR is as ours: in the file under its name with its text.
bool yerinde(veri::Veri& v, const char* const (&t)[2]) {
    return v.q1(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name=? AND sql=?"),
                {QString::fromUtf8(t[0]), QString::fromUtf8(t[1])})
        .has_value();
}

// Builds an index of the ledger, its progress told by the engine's steps: about ten per
// row read and sorted (told up to the last row, never past it).
void dizin_kur(veri::Veri& v, const char* const (&t)[2], const QString& ad, qint64 toplam) {
    struct Izleyen {
        ilerleme::Sayac sayac;
        qint64 yapilan = 0, toplam = 0;
    } iz{ilerleme::Sayac(ad, toplam), 0, toplam};
    constexpr int ADIM = 1000, ADIM_SATIR = ADIM / 10;
    sqlite3* db = v.db();
    // Only where a report listens: a worker's own handler (its interruption) stays.
    const bool izle = ilerleme::var();
    if (izle)
        sqlite3_progress_handler(
            db, ADIM,
            [](void* p) {
                auto* i = static_cast<Izleyen*>(p);
                if (i->yapilan + ADIM_SATIR < i->toplam) {
                    i->yapilan += ADIM_SATIR;
                    i->sayac.ilerle(ADIM_SATIR);
                }
                return 0;
            },
            &iz);
    // The sort the index needs on a few threads of the engine's own: about half the time.
    const qint64 is_parcacigi = v.deger(QStringLiteral("PRAGMA threads")).toLongLong();
    v.q(QStringLiteral("PRAGMA threads=4"));
    const auto geri = [&] {
        if (izle) sqlite3_progress_handler(db, 0, nullptr, nullptr);
        v.q(QStringLiteral("PRAGMA threads=%1").arg(is_parcacigi));
    };
    try {
        v.q(QString::fromUtf8(t[1]));
    } catch (...) {
        geri();
        throw;
    }
    geri();
    iz.sayac.ilerle(toplam - iz.yapilan);
}

// Whether the file's totals are ours and complete: the tables and triggers as we make
// them, and as many rows counted as the ledger holds.
bool yerinde(veri::Veri& v) {
    for (const auto& t : TABLOLAR)
        if (!yerinde(v, t)) return false;
    for (const auto& t : TETIKLER) {
        const auto r = v.q1(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='trigger' AND "
                                           "name=? AND tbl_name='hareket'"),
                            {QString::fromUtf8(t[0])});
        if (!r || r->at(0).toString() != QString::fromUtf8(t[1])) return false;
    }
    if (!v.q1(QStringLiteral("SELECT 1 FROM meta WHERE anahtar=? AND deger GLOB '[1-9]*'"),
              {KIMLIK}))
        return false;
    const auto r = v.q1(QStringLiteral("SELECT (SELECT n FROM hareket_sayisi WHERE id=1), "
                                       "(SELECT COALESCE(ktop(n),0) FROM cari_toplam)"));
    return !r->at(0).isNull() && r->at(0).toLongLong() == r->at(1).toLongLong();
}

// Whether the invoices' stamp is ours: its table and every trigger on its table as we make them.
bool damga_yerinde(veri::Veri& v) {
    if (!v.q1(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=? AND sql=?"),
              {QString::fromUtf8(DAMGA_TABLOSU[0]), QString::fromUtf8(DAMGA_TABLOSU[1])}))
        return false;
    for (const auto& t : DAMGA_TETIKLERI)
        if (!v.q1(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='trigger' AND name=? "
                                 "AND tbl_name=? AND sql=?"),
                  {QString::fromUtf8(t[0]), QString::fromUtf8(t[1]), QString::fromUtf8(t[2])}))
            return false;
    return true;
}

// Whatever holds our names goes first, of whichever kind it is.
void birak(veri::Veri& v, const QStringList& adlar) {
    for (const QString& ad : adlar)
        for (const Kayit& r :
             v.q(QStringLiteral("SELECT DISTINCT type FROM sqlite_master WHERE name=?"), {ad})) {
            const QString tur = r.at(0).toString();
            if (tur == u"table" || tur == u"index" || tur == u"view" || tur == u"trigger")
                v.q(QStringLiteral("DROP %1 IF EXISTS \"%2\"").arg(tur.toUpper(), ad));
        }
}

void damga_kur(veri::Veri& v) {
    QStringList adlar;
    for (const auto& t : DAMGA_TETIKLERI) adlar << QString::fromUtf8(t[0]);
    adlar << QString::fromUtf8(DAMGA_TABLOSU[0]);
    birak(v, adlar);
    v.q(QString::fromUtf8(DAMGA_TABLOSU[1]));
    for (const auto& t : DAMGA_TETIKLERI) v.q(QString::fromUtf8(t[2]));
}

// A new number for the build in the file.
void kimlik_yaz(veri::Veri& v) {
    const qint64 kimlik = qint64(QRandomGenerator::global()->generate64() >> 2) + 1;
    v.q(QStringLiteral("INSERT OR REPLACE INTO meta (anahtar, deger) VALUES (?, ?)"),
        {KIMLIK, QString::number(kimlik)});
}

// Whether the due-date summary is ours: its table, index and triggers as we make them.
bool vade_yerinde(veri::Veri& v) {
    for (const auto& t : VADE_TABLOSU)
        if (!yerinde(v, t)) return false;
    for (const auto& t : VADE_TETIKLERI)
        if (!v.q1(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='trigger' AND name=? AND "
                                 "tbl_name='hareket' AND sql=?"),
                  {QString::fromUtf8(t[0]), QString::fromUtf8(t[1])}))
            return false;
    return true;
}

// The first `n` characters of a UTF-8 text, as the engine's substr counts them.
std::string_view ilk_karakterler(std::string_view t, int n) {
    size_t i = 0;
    for (int k = 0; i < t.size(); ++i)
        if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80 && k++ == n) break;
    return t.substr(0, i);
}

// The summary from the debit side's index, read in its order: each day and month of an
// account comes in one run. Counted by the ledger's rows.
void vade_doldur(veri::Veri& v, qint64 toplam) {
    struct Birikim {
        qint64 cid = 0, tutar = 0, n = 0;
        std::string gun;
        bool dolu = false;
    } birikim[2];
    veri::Adimlar yaz(v,
                      "INSERT INTO cari_vade (cari_id, ay, gun, tutar, n) VALUES (?, ?, ?, ?, ?) "
                      "ON CONFLICT (cari_id, ay, gun) DO UPDATE SET tutar=tutar+excluded.tutar, "
                      "n=n+excluded.n");
    const auto bosalt = [&](int ay) {
        Birikim& b = birikim[ay];
        if (!b.dolu) return;
        yaz.sifirla();
        yaz.bagla(1, b.cid);
        yaz.bagla(2, ay);
        sqlite3_bind_text(yaz.st(), 3, b.gun.data(), int(b.gun.size()), SQLITE_STATIC);
        yaz.bagla(4, b.tutar);
        yaz.bagla(5, b.n);
        yaz.adim();
        b.dolu = false;
    };
    ilerleme::Sayac sayac(QStringLiteral("Vade özeti hazırlanıyor"), toplam);
    qint64 okunan = 0;
    veri::Adimlar a(v,
                    "SELECT cari_id, COALESCE(vade, tarih), borc FROM hareket INDEXED BY "
                    "ix_hareket_yas_borc WHERE borc>0 ORDER BY cari_id, COALESCE(vade, tarih)");
    while (a.adim()) {
        const qint64 cid = a.tam(0), borc = a.tam(2);
        const std::string_view anahtar = a.bos(1) ? std::string_view() : a.metin(1);
        for (int ay = 0; ay < 2; ++ay) {
            const std::string_view gun = ilk_karakterler(anahtar, ay == 0 ? 10 : 7);
            Birikim& b = birikim[ay];
            if (!b.dolu || b.cid != cid || b.gun != gun) {
                bosalt(ay);
                b = {cid, 0, 0, std::string(gun), true};
            }
            b.tutar += borc;
            ++b.n;
        }
        if (++okunan < toplam) sayac.ilerle();
    }
    bosalt(0);
    bosalt(1);
    sayac.ilerle(std::max<qint64>(toplam - okunan, 0));
}

// The due-date summary made again from the ledger (its debit side's index in place).
void vade_kur(veri::Veri& v) {
    QStringList adlar;
    for (const auto& t : VADE_TETIKLERI) adlar << QString::fromUtf8(t[0]);
    for (const auto& t : VADE_TABLOSU) adlar << QString::fromUtf8(t[0]);
    birak(v, adlar);
    v.q(QString::fromUtf8(VADE_TABLOSU[0][1]));
    const QVariant n = v.deger(QStringLiteral("SELECT n FROM hareket_sayisi WHERE id=1"));
    vade_doldur(v, n.isNull() ? son_satir(v) : n.toLongLong());
    for (size_t i = 1; i < std::size(VADE_TABLOSU); ++i) v.q(QString::fromUtf8(VADE_TABLOSU[i][1]));
    for (const auto& t : VADE_TETIKLERI) v.q(QString::fromUtf8(t[1]));
}

void kur(veri::Veri& v) {
    QStringList adlar;
    for (const auto& t : TETIKLER) adlar << QString::fromUtf8(t[0]);
    for (int i = int(std::size(TABLOLAR)) - 1; i >= 0; --i)
        if (i < KENDI_TABLOLARI || !yerinde(v, TABLOLAR[i])) adlar << QString::fromUtf8(TABLOLAR[i][0]);
    birak(v, adlar);
    for (int i = 0; i < KENDI_TABLOLARI; ++i) v.q(QString::fromUtf8(TABLOLAR[i][1]));
    doldur(v);
    const qint64 satir = son_satir(v);
    const QString dizin_adi[] = {QStringLiteral("Borç yaşlandırma dizini hazırlanıyor"),
                                 QStringLiteral("Alacak yaşlandırma dizini hazırlanıyor")};
    for (int i = KENDI_TABLOLARI; i < int(std::size(TABLOLAR)); ++i)
        if (!yerinde(v, TABLOLAR[i]))
            dizin_kur(v, TABLOLAR[i], dizin_adi[std::min(i - KENDI_TABLOLARI, 1)], satir);
    for (const auto& t : TETIKLER) v.q(QString::fromUtf8(t[1]));
    vade_kur(v);
    damga_kur(v);
    kimlik_yaz(v);
}

}  // namespace

qint64 fatura_damgasi(veri::Veri& v) {
    return v.deger(QStringLiteral("SELECT COALESCE((SELECT n FROM fatura_damga WHERE id=1),0)"))
        .toLongLong();
}

KucukOnbellek::KucukOnbellek(veri::Veri& v)
    : v_(v), eski_(v.deger(QStringLiteral("PRAGMA cache_size")).toLongLong()) {
    v_.q(QStringLiteral("PRAGMA cache_size=-2048"));
}

KucukOnbellek::~KucukOnbellek() {
    try {
        v_.q(QStringLiteral("PRAGMA cache_size=%1").arg(eski_));
    } catch (...) {
    }
}

void toplamlari_hazirla(veri::Veri& v) { toplamlar_hazir(v); }

bool toplamlar_kurulacak(veri::Veri& v) {
    QMutexLocker l(&v.kilit);
    return !yerinde(v) || !damga_yerinde(v) || !vade_yerinde(v);
}

qint64 toplamlar_hazir(veri::Veri& v) {
    QMutexLocker l(&v.kilit);
    // The build's number stored in the file (copied into its backups too) with one drawn
    // for this connection: what was worked out from the totals of another connection or
    // of a file restored under the same name never passes for this one's.
    const auto numara = [&]() -> std::optional<qint64> {
        if (!v.q1(QStringLiteral("SELECT 1 FROM sqlite_temp_master WHERE type='table' AND "
                                 "name='cari_toplam_bakildi'")))
            return std::nullopt;
        const auto r = v.q1(
            QStringLiteral("SELECT (SELECT deger FROM meta WHERE anahtar=?), (SELECT x FROM "
                           "temp.cari_toplam_bakildi)"),
            {KIMLIK});
        const quint64 dosya = quint64(r->at(0).toString().toLongLong());
        return qint64(((dosya * 0x9E3779B97F4A7C15ull) ^ quint64(r->at(1).toLongLong())) >> 1);
    };
    // Looked at once per connection; afterwards the triggers keep them current for every
    // writer of the file that has them. When another connection wrote (another program
    // may have rebuilt the ledger without them), the cheap check runs again.
    const qint64 surum = v.deger(QStringLiteral("PRAGMA data_version")).toLongLong();
    const auto onceki = numara();
    if (onceki && v.deger(QStringLiteral("SELECT surum FROM temp.cari_toplam_bakildi"))
                          .toLongLong() == surum)
        return *onceki;
    // Building is the program's own bookkeeping, no change that calls for a backup.
    const qint64 once = v.degisim_sayisi();
    struct Say {
        veri::Veri& v;
        qint64 once;
        ~Say() { v.yedek_kendi += v.degisim_sayisi() - once; }
    } say{v, once};
    // A new number for totals built (or first looked at) here; totals found whole again
    // keep theirs.
    const auto isaretle = [&](bool yeni) {
        if (!yeni) {
            v.q(QStringLiteral("UPDATE temp.cari_toplam_bakildi SET surum=?"), {surum});
            return;
        }
        v.q(QStringLiteral(
            "CREATE TEMP TABLE IF NOT EXISTS cari_toplam_bakildi (x INTEGER, surum INTEGER)"));
        v.q(QStringLiteral("DELETE FROM temp.cari_toplam_bakildi"));
        v.q(QStringLiteral("INSERT INTO temp.cari_toplam_bakildi (x, surum) VALUES (?, ?)"),
            {qint64(QRandomGenerator::global()->generate64() >> 1), surum});
    };
    const bool disarida = sqlite3_get_autocommit(v.db()) != 0;
    if (disarida && yerinde(v) && damga_yerinde(v) && vade_yerinde(v)) {
        isaretle(!onceki);
        return *numara();
    }
    // Outside a transaction the build is a write transaction of its own that looks
    // again first, so that another connection building at the same time is waited for.
    v.q(disarida ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT cari_toplam"));
    try {
        if (!yerinde(v)) {
            kur(v);
            isaretle(true);
        } else {
            // Whole totals with the invoices' stamp missing (an older file) or not ours: only
            // the stamp is made again, under a new number. The due-date summary, missing or
            // not ours, is made again alone: it changes no total.
            const bool damga = !damga_yerinde(v);
            if (damga) {
                damga_kur(v);
                kimlik_yaz(v);
            }
            if (!vade_yerinde(v)) vade_kur(v);
            isaretle(damga || !onceki);
        }
        v.q(disarida ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE cari_toplam"));
    } catch (...) {
        try {
            if (disarida) {
                v.q(QStringLiteral("ROLLBACK"));
            } else {
                v.q(QStringLiteral("ROLLBACK TO cari_toplam"));
                v.q(QStringLiteral("RELEASE cari_toplam"));
            }
        } catch (...) {
        }
        throw;
    }
    return *numara();
}

}  // namespace cari
