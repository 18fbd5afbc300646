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

namespace cari {

namespace {

// Rows in no currency count in the group '' and add nothing to its foreign-currency
// sum, so `para=c.para` on a group gives exactly what the ledger's own expression
// gives row by row.
#define TR_DOVIZ(R)                                                                    \
    "CASE WHEN " R ".para IS NULL THEN 0 WHEN " R ".alacak>0 THEN -COALESCE(" R        \
    ".doviz_tutar,0) ELSE COALESCE(" R ".doviz_tutar,0) END"

#define TR_EKLE(R)                                                                         \
    "INSERT INTO cari_toplam (cari_id, para, borc, alacak, eksi_borc, eksi_alacak, doviz, " \
    "n, son_tarih) VALUES (" R ".cari_id, COALESCE(" R ".para,''), COALESCE(" R            \
    ".borc,0), COALESCE(" R ".alacak,0), MIN(COALESCE(" R ".borc,0),0), MIN(COALESCE(" R  \
    ".alacak,0),0), " TR_DOVIZ(R) ", 1, " R                                               \
    ".tarih) ON CONFLICT (cari_id, para) DO UPDATE SET borc=borc+excluded.borc, "          \
    "alacak=alacak+excluded.alacak, eksi_borc=eksi_borc+excluded.eksi_borc, "              \
    "eksi_alacak=eksi_alacak+excluded.eksi_alacak, doviz=doviz+excluded.doviz, n=n+1, "    \
    "son_tarih=CASE WHEN son_tarih IS NULL OR excluded.son_tarih>son_tarih THEN "          \
    "excluded.son_tarih ELSE son_tarih END;"

// Marks an account whose rows changed, with a number that only grows.
#define TR_ISARET(R)                                                                    \
    "INSERT INTO cari_isaret (cari_id, sira) VALUES (" R ".cari_id, (SELECT "            \
    "COALESCE(MAX(sira),0)+1 FROM cari_isaret)) ON CONFLICT (cari_id) DO UPDATE SET "    \
    "sira=excluded.sira;"

// The latest date is looked up again only when the removed row held it.
#define TR_CIKAR(R)                                                                          \
    "UPDATE cari_toplam SET borc=borc-COALESCE(" R ".borc,0), alacak=alacak-COALESCE(" R    \
    ".alacak,0), eksi_borc=eksi_borc-MIN(COALESCE(" R ".borc,0),0), "                       \
    "eksi_alacak=eksi_alacak-MIN(COALESCE(" R ".alacak,0),0), doviz=doviz-(" TR_DOVIZ(R)    \
    "), n=n-1, son_tarih=CASE WHEN " R ".tarih<son_tarih THEN son_tarih ELSE (SELECT "      \
    "MAX(h.tarih) FROM hareket h WHERE h.cari_id=" R ".cari_id AND "                    \
    "COALESCE(h.para,'')=COALESCE(" R ".para,'')) END WHERE cari_id=" R                      \
    ".cari_id AND para=COALESCE(" R ".para,''); DELETE FROM cari_toplam WHERE cari_id=" R   \
    ".cari_id AND para=COALESCE(" R ".para,'') AND n<=0;"

// A row replaced by INSERT OR REPLACE (another program's, say) is deleted without the
// delete trigger: its share is taken out before the new row is counted. A plain INSERT
// that meets the same id fails, and what this did goes with the statement.
#define TR_YERINE                                                                            \
    "INSERT INTO cari_toplam (cari_id, para, borc, alacak, eksi_borc, eksi_alacak, doviz, "  \
    "n, son_tarih) SELECT o.cari_id, COALESCE(o.para,''), -COALESCE(o.borc,0), "             \
    "-COALESCE(o.alacak,0), -MIN(COALESCE(o.borc,0),0), -MIN(COALESCE(o.alacak,0),0), "      \
    "-(" TR_DOVIZ("o") "), -1, NULL FROM hareket o WHERE o.id=NEW.id ON CONFLICT (cari_id, "  \
    "para) DO UPDATE SET borc=borc+excluded.borc, alacak=alacak+excluded.alacak, "           \
    "eksi_borc=eksi_borc+excluded.eksi_borc, eksi_alacak=eksi_alacak+excluded.eksi_alacak, " \
    "doviz=doviz+excluded.doviz, n=n+excluded.n, son_tarih=(SELECT MAX(h.tarih) FROM "       \
    "hareket h WHERE h.cari_id=excluded.cari_id AND COALESCE(h.para,'')=excluded.para AND "  \
    "h.id<>NEW.id); DELETE FROM cari_toplam WHERE n<=0 AND cari_id=(SELECT cari_id FROM "    \
    "hareket WHERE id=NEW.id); INSERT INTO cari_isaret (cari_id, sira) SELECT cari_id, "     \
    "(SELECT COALESCE(MAX(sira),0)+1 FROM cari_isaret) FROM hareket WHERE id=NEW.id ON "     \
    "CONFLICT (cari_id) DO UPDATE SET sira=excluded.sira;"

// The triggers as the engine keeps their text, so that ours are told from any other.
const char* const TETIKLER[][2] = {
    {"cari_toplam_ekle",
     "CREATE TRIGGER cari_toplam_ekle AFTER INSERT ON hareket BEGIN " TR_EKLE("NEW") " " TR_ISARET(
         "NEW") " END"},
    {"cari_toplam_sil",
     "CREATE TRIGGER cari_toplam_sil AFTER DELETE ON hareket BEGIN " TR_CIKAR("OLD") " " TR_ISARET(
         "OLD") " END"},
    {"cari_toplam_degis",
     "CREATE TRIGGER cari_toplam_degis AFTER UPDATE OF cari_id, tarih, vade, borc, alacak, para, "
     "doviz_tutar ON hareket BEGIN " TR_CIKAR("OLD") " " TR_EKLE("NEW") " " TR_ISARET(
         "OLD") " " TR_ISARET("NEW") " END"},
    {"cari_toplam_yerine",
     "CREATE TRIGGER cari_toplam_yerine BEFORE INSERT ON hareket WHEN EXISTS (SELECT 1 FROM "
     "hareket WHERE id=NEW.id) BEGIN " TR_YERINE " END"},
};

const char* const TABLOLAR[][2] = {
    {"cari_toplam",
     "CREATE TABLE cari_toplam (cari_id INTEGER NOT NULL, para TEXT NOT NULL, borc INTEGER NOT "
    "NULL, alacak INTEGER NOT NULL, eksi_borc INTEGER NOT NULL, eksi_alacak INTEGER NOT NULL, "
    "doviz INTEGER NOT NULL, n INTEGER NOT NULL, son_tarih TEXT, PRIMARY KEY (cari_id, para)) "
    "WITHOUT ROWID"},
    {"cari_isaret", "CREATE TABLE cari_isaret (cari_id INTEGER PRIMARY KEY, sira INTEGER NOT NULL)"},
    {"ix_cari_isaret", "CREATE INDEX ix_cari_isaret ON cari_isaret(sira)"},
    // Each side's rows of an account in matching order, with their amounts: the aging
    // reads an account's open rows from its latest back, and no more.
    {"ix_hareket_yas_borc",
     "CREATE INDEX ix_hareket_yas_borc ON hareket(cari_id, COALESCE(vade, tarih), tarih, id, "
     "borc) WHERE borc>0"},
    {"ix_hareket_yas_alacak",
     "CREATE INDEX ix_hareket_yas_alacak ON hareket(cari_id, COALESCE(vade, tarih), tarih, id, "
     "alacak) WHERE alacak>0"},
};

// The stamp of what the invoice reports read (the invoices, their lines, the accounts'
// ids and titles): every write to it moves one counter, whose row a write makes again
// when it is missing. An account saved with its title as it was leaves it.
#define TR_DAMGA \
    "INSERT INTO fatura_damga (id, n) VALUES (1, 1) ON CONFLICT (id) DO UPDATE SET n=n+1;"

const char* const DAMGA_TABLOSU[2] = {
    "fatura_damga", "CREATE TABLE fatura_damga (id INTEGER PRIMARY KEY, n INTEGER NOT NULL)"};

// Name, table, text.
const char* const DAMGA_TETIKLERI[][3] = {
    {"fatura_damga_ekle", "fatura",
     "CREATE TRIGGER fatura_damga_ekle AFTER INSERT ON fatura BEGIN " TR_DAMGA " END"},
    {"fatura_damga_sil", "fatura",
     "CREATE TRIGGER fatura_damga_sil AFTER DELETE ON fatura BEGIN " TR_DAMGA " END"},
    {"fatura_damga_degis", "fatura",
     "CREATE TRIGGER fatura_damga_degis AFTER UPDATE ON fatura BEGIN " TR_DAMGA " END"},
    {"fatura_damga_satir_ekle", "fatura_satir",
     "CREATE TRIGGER fatura_damga_satir_ekle AFTER INSERT ON fatura_satir BEGIN " TR_DAMGA " END"},
    {"fatura_damga_satir_sil", "fatura_satir",
     "CREATE TRIGGER fatura_damga_satir_sil AFTER DELETE ON fatura_satir BEGIN " TR_DAMGA " END"},
    {"fatura_damga_satir_degis", "fatura_satir",
     "CREATE TRIGGER fatura_damga_satir_degis AFTER UPDATE ON fatura_satir BEGIN " TR_DAMGA " END"},
    {"fatura_damga_cari_ekle", "cari",
     "CREATE TRIGGER fatura_damga_cari_ekle AFTER INSERT ON cari BEGIN " TR_DAMGA " END"},
    {"fatura_damga_cari_sil", "cari",
     "CREATE TRIGGER fatura_damga_cari_sil AFTER DELETE ON cari BEGIN " TR_DAMGA " END"},
    {"fatura_damga_cari_degis", "cari",
     "CREATE TRIGGER fatura_damga_cari_degis AFTER UPDATE OF id, unvan ON cari WHEN OLD.id IS "
     "NOT NEW.id OR OLD.unvan IS NOT NEW.unvan COLLATE BINARY BEGIN " TR_DAMGA " END"},
};

// The meta key of the number of the totals' last build.
const QString KIMLIK = QStringLiteral("cari_toplam_kimlik");

#undef TR_DOVIZ
#undef TR_EKLE
#undef TR_CIKAR
#undef TR_ISARET
#undef TR_YERINE
#undef TR_DAMGA

struct Grup {
    qint64 borc = 0, alacak = 0, eksi_borc = 0, eksi_alacak = 0, doviz = 0, n = 0;
    std::string son_tarih;
};

// One plain scan of the ledger in the file's order, summed here: sorting the rows
// by account would cost several times the scan.
void doldur(veri::Veri& v) {
    sqlite3* db = v.db();
    auto firlat = [&](int rc) {
        throw veri::motor_hatasi(rc, veri::Is::Kayit, db);
    };
    // Per account its currency groups, few each: found by the account, then by a look along.
    std::unordered_map<qint64, std::vector<std::pair<std::string, Grup>>> gruplar;
    gruplar.reserve(4096);
    {
        sqlite3_stmt* st = nullptr;
        int rc = sqlite3_prepare_v2(
            db,
            "SELECT cari_id, para, borc, alacak, doviz_tutar, tarih FROM hareket NOT INDEXED",
            -1, &st, nullptr);
        if (rc != SQLITE_OK) firlat(rc);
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
}

// Whether the file's totals are ours and complete: the tables and triggers as we make
// them, and as many rows counted as the ledger holds.
bool yerinde(veri::Veri& v) {
    for (const auto& t : TABLOLAR)
        if (!v.q1(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name=? AND sql=?"),
                  {QString::fromUtf8(t[0]), QString::fromUtf8(t[1])}))
            return false;
    for (const auto& t : TETIKLER) {
        const auto r = v.q1(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='trigger' AND "
                                           "name=? AND tbl_name='hareket'"),
                            {QString::fromUtf8(t[0])});
        if (!r || r->at(0).toString() != QString::fromUtf8(t[1])) return false;
    }
    if (!v.q1(QStringLiteral("SELECT 1 FROM meta WHERE anahtar=? AND deger GLOB '[1-9]*'"),
              {KIMLIK}))
        return false;
    const KucukOnbellek k(v);
    return v.deger(QStringLiteral("SELECT COUNT(*) FROM hareket")).toLongLong() ==
           v.deger(QStringLiteral("SELECT COALESCE(ksum(n),0) FROM cari_toplam")).toLongLong();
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

void kur(veri::Veri& v) {
    QStringList adlar;
    for (const auto& t : TETIKLER) adlar << QString::fromUtf8(t[0]);
    for (int i = int(std::size(TABLOLAR)) - 1; i >= 0; --i) adlar << QString::fromUtf8(TABLOLAR[i][0]);
    birak(v, adlar);
    for (const auto& t : TABLOLAR) v.q(QString::fromUtf8(t[1]));
    doldur(v);
    for (const auto& t : TETIKLER) v.q(QString::fromUtf8(t[1]));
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
    if (disarida && yerinde(v) && damga_yerinde(v)) {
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
        } else if (!damga_yerinde(v)) {
            // Whole totals with the invoices' stamp missing (an older file) or not ours: only
            // the stamp is made again, under a new number.
            damga_kur(v);
            kimlik_yaz(v);
            isaretle(true);
        } else {
            isaretle(!onceki);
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
