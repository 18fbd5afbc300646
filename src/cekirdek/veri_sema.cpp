// Schema of the data file, its default settings and the columns older files lack.
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include "cekirdek/cari_sema.h"
#include "cekirdek/ic.h"
#include "cekirdek/rapor_sema.h"
#include "cekirdek/veri.h"
#include "cekirdek/veri_ic.h"

namespace veri {

const QStringList SEMA = {
    R"(CREATE TABLE IF NOT EXISTS meta (
        anahtar TEXT PRIMARY KEY,
        deger TEXT))",
    R"(CREATE TABLE IF NOT EXISTS ayar (
        anahtar TEXT PRIMARY KEY,
        deger TEXT))",
    R"(CREATE TABLE IF NOT EXISTS firma (
        id INTEGER PRIMARY KEY CHECK (id = 1),
        unvan TEXT,
        vergi_no TEXT,
        vergi_dairesi TEXT,
        adres TEXT,
        il TEXT,
        ilce TEXT,
        posta_kodu TEXT,
        tel TEXT,
        eposta TEXT,
        web TEXT,
        iban TEXT,
        banka TEXT,
        mersis TEXT,
        ticaret_sicil TEXT,
        logo BLOB,
        kase BLOB))",
    R"(CREATE TABLE IF NOT EXISTS cari (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        kod TEXT,
        tur TEXT NOT NULL DEFAULT 'musteri',
        unvan TEXT NOT NULL,
        yetkili TEXT,
        vergi_no TEXT,
        vergi_dairesi TEXT,
        adres TEXT,
        il TEXT,
        ilce TEXT,
        ulke TEXT DEFAULT 'Türkiye',
        posta_kodu TEXT,
        tel TEXT,
        tel2 TEXT,
        eposta TEXT,
        web TEXT,
        iban TEXT,
        grup TEXT,
        vade_gun INTEGER DEFAULT 0,
        risk_limit INTEGER DEFAULT 0,
        notlar TEXT,
        aktif INTEGER NOT NULL DEFAULT 1,
        olusturma TEXT,
        guncelleme TEXT,
        para TEXT NOT NULL DEFAULT 'TRY'))",
    "CREATE INDEX IF NOT EXISTS ix_cari_unvan ON cari(unvan)",
    "CREATE INDEX IF NOT EXISTS ix_cari_vno ON cari(vergi_no)",
    R"(CREATE TABLE IF NOT EXISTS urun (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        kod TEXT,
        ad TEXT NOT NULL,
        tur TEXT NOT NULL DEFAULT 'mal',
        birim TEXT DEFAULT 'Adet',
        satis_fiyat TEXT DEFAULT '0',
        alis_fiyat TEXT DEFAULT '0',
        para TEXT DEFAULT 'TRY',
        kdv INTEGER DEFAULT 20,
        tevkifat_kod TEXT,
        aciklama TEXT,
        aktif INTEGER NOT NULL DEFAULT 1,
        olusturma TEXT))",
    R"(CREATE TABLE IF NOT EXISTS hesap (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        tur TEXT NOT NULL DEFAULT 'kasa',
        ad TEXT NOT NULL,
        banka TEXT,
        sube TEXT,
        iban TEXT,
        para TEXT DEFAULT 'TRY',
        aktif INTEGER NOT NULL DEFAULT 1,
        olusturma TEXT))",
    R"(CREATE TABLE IF NOT EXISTS fatura (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        yon TEXT NOT NULL,
        tip TEXT NOT NULL DEFAULT 'SATIS',
        no TEXT,
        tarih TEXT NOT NULL,
        saat TEXT,
        vade TEXT,
        cari_id INTEGER NOT NULL REFERENCES cari(id),
        para TEXT NOT NULL DEFAULT 'TRY',
        kur TEXT NOT NULL DEFAULT '1',
        ara_toplam INTEGER DEFAULT 0,
        iskonto INTEGER DEFAULT 0,
        matrah INTEGER DEFAULT 0,
        kdv INTEGER DEFAULT 0,
        tevkifat INTEGER DEFAULT 0,
        toplam INTEGER DEFAULT 0,
        odenecek INTEGER DEFAULT 0,
        tl_tutar INTEGER DEFAULT 0,
        irsaliye_no TEXT,
        irsaliye_tarih TEXT,
        siparis_no TEXT,
        aciklama TEXT,
        notlar TEXT,
        durum TEXT NOT NULL DEFAULT 'kesildi',
        kaynak TEXT DEFAULT 'program',
        olusturma TEXT,
        guncelleme TEXT))",
    "CREATE INDEX IF NOT EXISTS ix_fatura_cari ON fatura(cari_id)",
    "CREATE INDEX IF NOT EXISTS ix_fatura_tarih ON fatura(tarih)",
    R"(CREATE TABLE IF NOT EXISTS fatura_satir (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        fatura_id INTEGER NOT NULL REFERENCES fatura(id) ON DELETE CASCADE,
        sira INTEGER,
        urun_id INTEGER,
        kod TEXT,
        ad TEXT NOT NULL,
        aciklama TEXT,
        miktar TEXT NOT NULL DEFAULT '1',
        birim TEXT DEFAULT 'Adet',
        fiyat TEXT NOT NULL DEFAULT '0',
        iskonto_oran TEXT DEFAULT '0',
        iskonto INTEGER DEFAULT 0,
        tutar INTEGER DEFAULT 0,
        kdv_oran INTEGER DEFAULT 20,
        kdv INTEGER DEFAULT 0,
        tevkifat_kod TEXT,
        tevkifat_oran TEXT,
        tevkifat INTEGER DEFAULT 0))",
    R"(CREATE TABLE IF NOT EXISTS odeme (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        yon TEXT NOT NULL,
        no TEXT,
        tarih TEXT NOT NULL,
        cari_id INTEGER NOT NULL REFERENCES cari(id),
        tutar INTEGER NOT NULL,
        para TEXT DEFAULT 'TRY',
        kur TEXT DEFAULT '1',
        tl_tutar INTEGER NOT NULL,
        sekil TEXT NOT NULL DEFAULT 'nakit',
        hesap_id INTEGER REFERENCES hesap(id),
        evrak_no TEXT,
        evrak_banka TEXT,
        evrak_vade TEXT,
        evrak_durum TEXT,
        evrak_borclu TEXT,
        fatura_id INTEGER REFERENCES fatura(id),
        aciklama TEXT,
        durum TEXT NOT NULL DEFAULT 'gecerli',
        olusturma TEXT,
        cari_kur TEXT))",
    "CREATE INDEX IF NOT EXISTS ix_odeme_cari ON odeme(cari_id)",
    R"(CREATE TABLE IF NOT EXISTS hareket (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        cari_id INTEGER NOT NULL REFERENCES cari(id),
        tarih TEXT NOT NULL,
        vade TEXT,
        tur TEXT NOT NULL,
        fatura_id INTEGER REFERENCES fatura(id) ON DELETE CASCADE,
        odeme_id INTEGER REFERENCES odeme(id) ON DELETE CASCADE,
        belge_no TEXT,
        aciklama TEXT,
        borc INTEGER NOT NULL DEFAULT 0,
        alacak INTEGER NOT NULL DEFAULT 0,
        para TEXT DEFAULT 'TRY',
        doviz_tutar INTEGER,
        kur TEXT,
        olusturma TEXT))",
    "CREATE INDEX IF NOT EXISTS ix_hareket_cari ON hareket(cari_id, tarih)",
    R"(CREATE TABLE IF NOT EXISTS hesap_hareket (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        hesap_id INTEGER NOT NULL REFERENCES hesap(id),
        tarih TEXT NOT NULL,
        tur TEXT NOT NULL,
        odeme_id INTEGER REFERENCES odeme(id) ON DELETE CASCADE,
        virman_no TEXT,
        aciklama TEXT,
        giris INTEGER NOT NULL DEFAULT 0,
        cikis INTEGER NOT NULL DEFAULT 0,
        olusturma TEXT))",
    "CREATE INDEX IF NOT EXISTS ix_hh_hesap ON hesap_hareket(hesap_id, tarih)",
    R"(CREATE TABLE IF NOT EXISTS sayac (
        ad TEXT PRIMARY KEY,
        deger INTEGER NOT NULL DEFAULT 0))",
};

// Lookups by invoice and payment id: rewriting an invoice's or a payment's rows,
// cascading deletes and paid amounts would otherwise scan whole tables.
const QStringList EK_INDEKSLER = {
    "CREATE INDEX IF NOT EXISTS ix_fs_fatura ON fatura_satir(fatura_id)",
    "CREATE INDEX IF NOT EXISTS ix_hareket_fatura ON hareket(fatura_id)",
    "CREATE INDEX IF NOT EXISTS ix_hareket_odeme ON hareket(odeme_id)",
    "CREATE INDEX IF NOT EXISTS ix_odeme_fatura ON odeme(fatura_id)",
    "CREATE INDEX IF NOT EXISTS ix_hh_odeme ON hesap_hareket(odeme_id)",
    // Rows a cheque or note state posted ("EVRAK-" + id) and both rows of a transfer.
    "CREATE INDEX IF NOT EXISTS ix_hareket_belge ON hareket(belge_no)",
    "CREATE INDEX IF NOT EXISTS ix_hh_virman ON hesap_hareket(virman_no)",
    // The code lookup of every new account (an import adds thousands).
    "CREATE INDEX IF NOT EXISTS ix_cari_kod ON cari(kod)",
    // The latest number of an invoice series, for the next one. By the number alone: with
    // the direction first the engine would take it for every sum of one direction by date.
    "CREATE INDEX IF NOT EXISTS ix_fatura_numara ON fatura(no)",
    // Whether a receipt number is taken, asked on every save.
    "CREATE INDEX IF NOT EXISTS ix_odeme_no ON odeme(no)",
    // An account's latest invoices (the payment form's list) without reading all of them.
    "CREATE INDEX IF NOT EXISTS ix_fatura_cari_tarih ON fatura(cari_id, tarih)",
    // The cash and bank balances summed from the index alone (the forms list them all).
    "CREATE INDEX IF NOT EXISTS ix_hh_hesap_tutar ON hesap_hareket(hesap_id, giris, cikis)",
};

// Objects an older version made that this one keeps as they are.
const QStringList ESKI_NESNELER = {
    // The invoice number index before it held the number alone.
    "CREATE INDEX ix_fatura_no ON fatura(yon, no)",
};

const QList<EkSutun> EK_SUTUNLAR = {
    {"cari", "para", "TEXT NOT NULL DEFAULT 'TRY'"},
    {"odeme", "cari_kur", "TEXT"},
};

const QList<std::pair<QString, QString>> VARSAYILAN_AYAR = {
    {"fatura_seri", "BXR"},
    {"tahsilat_seri", "TM"},
    {"odeme_seri", "OM"},
    {"varsayilan_kdv", "0"},
    {"varsayilan_vade_gun", "0"},
    {"nakit_uyari_sinir", "30000"},
    {"fatura_notu", ""},
    {"yedek_klasor", ""},
    {"yedek_ek_klasor", ""},
    {"yedek_sakla", "30"},
    {"yedek_zaman", "islem"},
    {"yedek_excel", "1"},
};

QVariant varsayilan_ayar(const QString& anahtar) {
    for (const auto& [k, d] : VARSAYILAN_AYAR)
        if (k == anahtar) return d;
    return {};
}

namespace {

struct SemaTablolari {
    QStringList adlar;
    QHash<QString, QStringList> sutunlar;
};

// Table and column names read from the schema text itself, so the list of
// names that `ekle`/`guncelle` accept cannot drift from the schema.
const SemaTablolari& sema_tablolari() {
    static const SemaTablolari t = [] {
        SemaTablolari s;
        static const QRegularExpression bas(R"(^CREATE TABLE IF NOT EXISTS (\w+) \()");
        static const QRegularExpression sutun(R"(^\s*(\w+)\s+(TEXT|INTEGER|BLOB))");
        for (const QString& ifade : SEMA) {
            auto m = bas.match(ifade);
            if (!m.hasMatch()) continue;
            const QString ad = m.captured(1);
            s.adlar << ad;
            QStringList sl;
            const QStringList satirlar = ifade.split('\n');
            for (int i = 1; i < satirlar.size(); ++i) {
                auto ms = sutun.match(satirlar[i]);
                if (ms.hasMatch()) sl << ms.captured(1);
            }
            s.sutunlar.insert(ad, sl);
        }
        return s;
    }();
    return t;
}

}  // namespace

const QStringList& tablolar() { return sema_tablolari().adlar; }

const QStringList& sutunlar(const QString& tablo) {
    static const QStringList bos;
    auto it = sema_tablolari().sutunlar.constFind(tablo);
    return it == sema_tablolari().sutunlar.constEnd() ? bos : *it;
}

// ---- The program's own schema objects ---------------------------------------------

namespace {

// The tokens of a statement as the engine splits it: only its whitespace (tab, line
// feed, form feed, carriage return, space) and its comments fall away; any other
// character, U+00A0 and the other Unicode spaces among them, belongs to a name. With
// `katla` the words outside quotes are in capitals (keywords and names are read so).
QString sozcukler(const QString& s, bool katla) {
    QStringList t;
    const auto bosluk = [](char16_t c) {
        return c == 9 || c == 10 || c == 12 || c == 13 || c == 32;
    };
    const auto harf = [](char16_t c) {
        return c >= 0x80 || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
               (c >= u'0' && c <= u'9') || c == u'_' || c == u'$';
    };
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = s[i].unicode();
        const char16_t d = i + 1 < n ? s[i + 1].unicode() : 0;
        if (bosluk(c)) {
            ++i;
        } else if (c == u'-' && d == u'-') {
            while (i < n && s[i] != u'\n') ++i;
        } else if (c == u'/' && d == u'*') {
            const qsizetype son = s.indexOf(QStringLiteral("*/"), i + 2);
            i = son < 0 ? n : son + 2;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[' ||
                   ((c == u'x' || c == u'X') && d == u'\'')) {
            const qsizetype bas = i;
            if (c != u'\'' && c != u'"' && c != u'`' && c != u'[') ++i;
            const QChar kapa = s[i] == u'[' ? QChar(u']') : s[i];
            for (++i; i < n; ++i) {
                if (s[i] != kapa) continue;
                if (kapa != u']' && i + 1 < n && s[i + 1] == kapa) {
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
            t << s.mid(bas, i - bas);
        } else if (harf(c)) {
            const qsizetype bas = i;
            while (i < n && harf(s[i].unicode())) ++i;
            QString w = s.mid(bas, i - bas);
            if (katla)
                for (QChar& h : w)
                    if (h >= u'a' && h <= u'z') h = QChar(h.unicode() - 32);
            t << w;
        } else {
            t << QString(s[i]);
            ++i;
        }
    }
    return t.join(u' ');
}

// The clauses of a table's text that the engine's lists do not report: its checks,
// conflict and deferral clauses and what follows the column list (WITHOUT ROWID, STRICT).
QString tablo_kurallari(const QString& sql) {
    const QStringList t = sozcukler(sql, true).split(u' ');
    QStringList r;
    int derinlik = 0;
    bool govde = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QString& w = t[i];
        if (govde && derinlik == 0) {
            r << w;  // after the column list
            continue;
        }
        if (w == u"(") {
            ++derinlik;
        } else if (w == u")") {
            if (--derinlik == 0) {
                govde = true;
                r << QStringLiteral("|");
            }
        } else if (w == u"CHECK" && i + 1 < t.size() && t[i + 1] == u"(") {
            int d = 0;
            qsizetype j = i + 1;
            for (; j < t.size(); ++j) {
                if (t[j] == u"(") ++d;
                if (t[j] == u")" && --d == 0) break;
            }
            r << t.mid(i, j - i + 1);
            i = j;
        } else if (w == u"CONFLICT" || w == u"DEFERRABLE" || w == u"INITIALLY" ||
                   w == u"GENERATED" || w == u"AS") {
            r << t.mid(i, 2);
        }
    }
    return r.join(u' ');
}

QString metin(sqlite3_stmt* st, int i) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? QString::fromUtf8(p) : QStringLiteral("<null>");
}

// The rows of a pragma on `db` as text, one line each; none when it fails.
QStringList satirlar(sqlite3* db, const char* sql, const QString& ad, const QString& ad2 = {}) {
    QStringList r;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return {QStringLiteral("<hata>")};
    }
    const QByteArray a = ad.toUtf8(), a2 = ad2.toUtf8();
    sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
    if (sqlite3_bind_parameter_count(st) > 1)
        sqlite3_bind_text(st, 2, a2.constData(), int(a2.size()), SQLITE_TRANSIENT);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList l;
        for (int i = 0; i < sqlite3_column_count(st); ++i) l << metin(st, i);
        r << l.join(u'|');
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) r << QStringLiteral("<hata>");
    return r;
}

// What the engine reports of a table: its columns one line each (name, type, not null,
// default, key, hidden, collation, autoincrement), then its foreign keys, the indexes of
// its keys and unique columns, and the clauses of its text the lists leave out.
struct TabloImzasi {
    QStringList sutunlar;
    QString geri;
};

TabloImzasi tablo_imzasi(sqlite3* db, const QString& ad, const QString& sql) {
    TabloImzasi t;
    const QByteArray a = ad.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name, type, \"notnull\", dflt_value, pk, hidden FROM "
                               "pragma_table_xinfo(?)",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString sutun = metin(st, 0);
            const QByteArray s = sutun.toUtf8();
            const char* tur = nullptr;
            const char* sira = nullptr;
            int bos_degil = 0, anahtar = 0, artan = 0;
            sqlite3_table_column_metadata(db, "main", a.constData(), s.constData(), &tur, &sira,
                                          &bos_degil, &anahtar, &artan);
            t.sutunlar << QStringList{sutun,
                                      sozcukler(metin(st, 1), true),
                                      metin(st, 2),
                                      sqlite3_column_type(st, 3) == SQLITE_NULL
                                          ? QStringLiteral("<null>")
                                          : sozcukler(metin(st, 3), true),
                                      metin(st, 4),
                                      metin(st, 5),
                                      QString::fromUtf8(sira ? sira : "").toUpper(),
                                      QString::number(artan)}
                              .join(u'|');
        }
    }
    sqlite3_finalize(st);
    QStringList fk;
    {
        QHash<QString, QStringList> gruplar;
        for (const QString& r : satirlar(db,
                                         "SELECT id, seq, lower(\"table\"), \"from\", \"to\", "
                                         "on_update, on_delete, \"match\" FROM "
                                         "pragma_foreign_key_list(?) ORDER BY id, seq",
                                         ad))
            gruplar[r.section(u'|', 0, 0)] << r.section(u'|', 1);
        for (const QStringList& g : std::as_const(gruplar)) fk << g.join(u';');
        fk.sort();
    }
    QStringList ix;
    for (const QString& r : satirlar(db,
                                     "SELECT l.\"unique\", l.origin, l.partial, x.seqno, x.cid, "
                                     "x.name, x.\"desc\", upper(x.coll), x.\"key\" FROM "
                                     "pragma_index_list(?) l, pragma_index_xinfo(l.name) x WHERE "
                                     "l.origin<>'c' ORDER BY l.name, x.seqno",
                                     ad))
        ix << r;
    ix.sort();
    t.geri = QStringList{fk.join(u','), ix.join(u','), tablo_kurallari(sql)}.join(u'#');
    return t;
}

// What the engine reports of an index: its table, unique and partial marks and columns,
// and for an index of expressions or a partial one its text as tokens.
QString dizin_imzasi(sqlite3* db, const QString& ad, const QString& tablo, const QString& sql) {
    const QStringList l = satirlar(
        db,
        "SELECT \"unique\", origin, partial FROM pragma_index_list(?) WHERE name=?",
        tablo, ad);
    const QStringList x = satirlar(
        db, "SELECT seqno, cid, name, \"desc\", upper(coll), \"key\" FROM pragma_index_xinfo(?)",
        ad);
    QString r = l.join(u',') + u'#' + x.join(u',');
    if (l.value(0).endsWith(QStringLiteral("|1")) || r.contains(QStringLiteral("|-2|")))
        r += u'#' + sozcukler(sql, true);
    return r;
}

// The form by which an object of the database on `db` is compared with ours: tables and
// indexes by what the engine reports, triggers and views by their tokens.
QStringList imzalar(sqlite3* db, const QString& tur, const QString& ad, const QString& tablo,
                    const QString& sql) {
    if (tur == u"table") {
        const TabloImzasi t = tablo_imzasi(db, ad, sql);
        return {t.sutunlar.join(u',') + u'#' + t.geri};
    }
    if (tur == u"index") return {dizin_imzasi(db, ad, tablo, sql)};
    return {sozcukler(sql, false)};
}

struct Nesne {
    QString tur, tablo;
    QSet<QString> imzalar;  // as `imzalar` gives them
    bool turev = false;     // built again by the accounts module when not as it makes it
};

// The program's objects as the engine reports them, read from a database in memory
// that their statements built; with the tables also as files made before a column
// was added hold them.
QHash<QString, Nesne> kendi_nesnelerimiz() {
    QStringList ifadeler, turevler;
    ifadeler << SEMA << EK_INDEKSLER << ESKI_NESNELER;
    for (const auto& t : cari_sema::TABLOLAR) turevler << QString::fromUtf8(t[1]);
    turevler << QString::fromUtf8(cari_sema::DAMGA_TABLOSU[1]);
    for (const auto& t : cari_sema::VADE_TABLOSU) turevler << QString::fromUtf8(t[1]);
    for (const auto& t : rapor_sema::TABLOLAR) turevler << QString::fromUtf8(t[1]);
    for (const auto& t : cari_sema::TETIKLER) turevler << QString::fromUtf8(t[1]);
    for (const auto& t : cari_sema::VADE_TETIKLERI) turevler << QString::fromUtf8(t[1]);
    for (const auto& t : cari_sema::DAMGA_TETIKLERI) turevler << QString::fromUtf8(t[2]);
    for (const auto& t : rapor_sema::TETIKLER) turevler << QString::fromUtf8(t[2]);
    QSet<QString> turev_adlari;
    Baglanti b(QStringLiteral(":memory:"));
    static const QRegularExpression ad_re(
        R"(^CREATE (?:TABLE|INDEX|TRIGGER|VIEW) (?:IF NOT EXISTS )?(\w+))");
    for (const QString& i : std::as_const(ifadeler)) b.q(i);
    for (const QString& i : std::as_const(turevler)) {
        b.q(i);
        turev_adlari.insert(ad_re.match(i).captured(1));
    }
    QHash<QString, Nesne> h;
    for (const Kayit& r : b.q(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master "
                                             "WHERE sql IS NOT NULL"))) {
        const QString tur = r.at(0).toString(), ad = r.at(1).toString(),
                      tablo = r.at(2).toString(), sql = r.at(3).toString();
        Nesne& n = h[ad];
        n.tur = tur;
        n.tablo = tablo;
        n.turev = turev_adlari.contains(ad);
        if (tur != u"table") {
            for (const QString& i : imzalar(b.db(), tur, ad, tablo, sql)) n.imzalar.insert(i);
            continue;
        }
        const TabloImzasi t = tablo_imzasi(b.db(), ad, sql);
        n.imzalar.insert(t.sutunlar.join(u',') + u'#' + t.geri);
        // A file made before a column was added, not yet opened by this version.
        QStringList eski = t.sutunlar;
        for (const EkSutun& e : EK_SUTUNLAR) {
            if (ad != QLatin1String(e.tablo)) continue;
            eski.removeIf([&](const QString& s) {
                return s.section(u'|', 0, 0) == QLatin1String(e.sutun);
            });
            n.imzalar.insert(eski.join(u',') + u'#' + t.geri);
        }
    }
    return h;
}

const QHash<QString, Nesne>& nesneler() {
    static const QHash<QString, Nesne> h = kendi_nesnelerimiz();
    return h;
}

enum class Durum { Bizim, Eski, Yabanci };

// The engine's statistics tables, made by ANALYZE: tolerated (and never kept).
bool istatistik(const QString& tur, const QString& ad) {
    return tur == u"table" && ad.startsWith(QLatin1String("sqlite_stat")) && ad.size() == 12 &&
           ad.back() >= u'1' && ad.back() <= u'4';
}

Durum durum(Baglanti& b, const QString& tur, const QString& ad, const QString& tablo,
            const QVariant& sql) {
    const auto& h = nesneler();
    // The engine's own index of a key or unique column of one of our tables (compared
    // with the table).
    if (tur == u"index" && sql.isNull() && ad.startsWith(QStringLiteral("sqlite_autoindex_") + tablo + u'_')) {
        const auto t = h.constFind(tablo);
        return t != h.constEnd() && t->tur == u"table" ? Durum::Bizim : Durum::Yabanci;
    }
    if (istatistik(tur, ad)) return Durum::Bizim;
    const auto it = h.constFind(ad);
    if (it == h.constEnd() || it->tur != tur || it->tablo != tablo || sql.isNull())
        return Durum::Yabanci;
    for (const QString& i : imzalar(b.db(), tur, ad, tablo, sql.toString()))
        if (it->imzalar.contains(i)) return Durum::Bizim;
    return it->turev ? Durum::Eski : Durum::Yabanci;
}

QString tur_adi(const QString& tur) {
    if (tur == u"table") return QStringLiteral("tablo");
    if (tur == u"index") return QStringLiteral("dizin");
    if (tur == u"trigger") return QStringLiteral("tetikleyici");
    if (tur == u"view") return QStringLiteral("görünüm");
    return QStringLiteral("nesne");
}

// A name from the file as it is shown: without control characters, at most 60
// characters, isolated from the words around it.
QString gosterilen_ad(const QString& ad) {
    QString r;
    for (const QChar c : ad) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029) continue;
        r += c;
    }
    if (r.size() > 60) r = r.left(59) + QChar(0x2026);
    return QChar(0x2068) + r + QChar(0x2069);
}

}  // namespace

void sema_hazirla() { nesneler(); }

QString yabanci_nesne(Baglanti& b) {
    for (const Kayit& r : b.q(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"))) {
        const QString tur = r.at(0).toString(), ad = r.at(1).toString();
        if (durum(b, tur, ad, r.at(2).toString(), r.at(3)) != Durum::Yabanci) continue;
        return QStringLiteral("programın yapmadığı bir %1 var: %2").arg(tur_adi(tur), gosterilen_ad(ad));
    }
    return {};
}

QList<std::pair<QString, QString>> birakilacak_yabancilar(Baglanti& b) {
    QList<std::pair<QString, QString>> l;
    for (const Kayit& r :
         b.q(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"))) {
        const QString tur = r.at(0).toString(), ad = r.at(1).toString();
        if (durum(b, tur, ad, r.at(2).toString(), r.at(3)) != Durum::Yabanci) continue;
        if (tur == u"table" && nesneler().contains(ad)) continue;
        if (tur == u"index" && r.at(3).isNull()) continue;
        l.append({tur, ad});
    }
    return l;
}

void eski_turevleri_birak(Baglanti& b) {
    // One of them not as this version makes it: all of them go, so that none is left
    // pointing at one that went.
    QList<std::pair<QString, QString>> eski;
    bool biri_eski = false;
    for (const Kayit& r : b.q(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"))) {
        const QString tur = r.at(0).toString(), ad = r.at(1).toString();
        const auto it = nesneler().constFind(ad);
        if (it == nesneler().constEnd() || !it->turev) continue;
        const Durum d = durum(b, tur, ad, r.at(2).toString(), r.at(3));
        biri_eski = biri_eski || d == Durum::Eski;
        // An index of the ledger as ours points at nothing that goes, and is current by
        // the engine's own doing: kept (building one again reads the whole year).
        if (tur == u"index" && d == Durum::Bizim) continue;
        eski.append({tur, ad});
    }
    if (!biri_eski) return;
    _tek_islem(b, [&] {
        for (const auto& [tur, ad] : eski)
            b.q(QStringLiteral("DROP %1 IF EXISTS \"%2\"").arg(tur.toUpper(), ad));
    });
}

void _tek_islem(Baglanti& b, const std::function<void()>& f) {
    b.q(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        f();
        b.q(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            b.q(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
}

}  // namespace veri
