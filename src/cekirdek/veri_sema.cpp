// Schema of the data file, its default settings and the columns older files lack.
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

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

// A statement's text as compared: blanks run together and none beside "(", ")" or ",",
// so that a table with a column added later reads as one made with it.
QString sade(const QString& s) {
    QString r;
    r.reserve(s.size());
    bool bosluk = false;
    const auto isaret = [](QChar c) { return c == u'(' || c == u')' || c == u','; };
    for (const QChar c : s) {
        if (c.isSpace()) {
            bosluk = true;
            continue;
        }
        if (bosluk && !r.isEmpty() && !isaret(c) && !isaret(r.back())) r += u' ';
        bosluk = false;
        r += c;
    }
    return r;
}

struct Nesne {
    QString tur, tablo;
    QSet<QString> metinler;  // as `sade` gives them
    bool turev = false;      // built again by the accounts module when not as it makes it
};

// Kind, name and table of a CREATE statement; the text as the engine keeps it.
void nesne_ekle(QHash<QString, Nesne>& h, const QString& ifade, bool turev) {
    static const QRegularExpression bas(
        R"(^CREATE (TABLE|INDEX|TRIGGER|VIEW) (IF NOT EXISTS )?(\w+))");
    static const QRegularExpression tablo(R"(\sON (\w+))");
    const auto m = bas.match(ifade);
    Q_ASSERT(m.hasMatch());
    const QString tur = m.captured(1).toLower(), ad = m.captured(3);
    QString metin = ifade;
    metin.remove(m.capturedStart(2), m.capturedLength(2));
    Nesne& n = h[ad];
    n.tur = tur;
    n.tablo = tur == u"table" ? ad : tablo.match(ifade).captured(1);
    n.turev = turev;
    n.metinler.insert(sade(metin));
}

const QHash<QString, Nesne>& nesneler() {
    static const QHash<QString, Nesne> h = [] {
        QHash<QString, Nesne> s;
        for (const QString& ifade : SEMA) nesne_ekle(s, ifade, false);
        for (const QString& ifade : EK_INDEKSLER) nesne_ekle(s, ifade, false);
        for (const QString& ifade : ESKI_NESNELER) nesne_ekle(s, ifade, false);
        nesne_ekle(s, QStringLiteral("CREATE TABLE sqlite_sequence(name,seq)"), false);
        // A file made before a column was added, not yet opened by this version.
        for (const EkSutun& e : EK_SUTUNLAR) {
            Nesne& n = s[QString::fromUtf8(e.tablo)];
            const QString sutun = sade(QStringLiteral(", %1 %2").arg(QString::fromUtf8(e.sutun),
                                                                    QString::fromUtf8(e.tanim)));
            for (const QString& m : QSet<QString>(n.metinler)) n.metinler.insert(QString(m).remove(sutun));
        }
        for (const auto& t : cari_sema::TETIKLER) nesne_ekle(s, QString::fromUtf8(t[1]), true);
        for (const auto& t : cari_sema::TABLOLAR) nesne_ekle(s, QString::fromUtf8(t[1]), true);
        nesne_ekle(s, QString::fromUtf8(cari_sema::DAMGA_TABLOSU[1]), true);
        for (const auto& t : cari_sema::VADE_TABLOSU) nesne_ekle(s, QString::fromUtf8(t[1]), true);
        for (const auto& t : cari_sema::VADE_TETIKLERI) nesne_ekle(s, QString::fromUtf8(t[1]), true);
        for (const auto& t : cari_sema::DAMGA_TETIKLERI) nesne_ekle(s, QString::fromUtf8(t[2]), true);
        for (const auto& t : rapor_sema::TABLOLAR) nesne_ekle(s, QString::fromUtf8(t[1]), true);
        for (const auto& t : rapor_sema::TETIKLER) nesne_ekle(s, QString::fromUtf8(t[2]), true);
        return s;
    }();
    return h;
}

enum class Durum { Bizim, Eski, Yabanci };

Durum durum(const QString& tur, const QString& ad, const QString& tablo, const QVariant& sql) {
    const auto& h = nesneler();
    // The engine's own index of a key or unique column of one of our tables.
    if (tur == u"index" && sql.isNull() && ad.startsWith(QStringLiteral("sqlite_autoindex_") + tablo + u'_')) {
        const auto t = h.constFind(tablo);
        return t != h.constEnd() && t->tur == u"table" ? Durum::Bizim : Durum::Yabanci;
    }
    const auto it = h.constFind(ad);
    if (it == h.constEnd() || it->tur != tur || it->tablo != tablo || sql.isNull())
        return Durum::Yabanci;
    if (it->metinler.contains(sade(sql.toString()))) return Durum::Bizim;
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

QString yabanci_nesne(Baglanti& b) {
    for (const Kayit& r : b.q(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"))) {
        const QString tur = r.at(0).toString(), ad = r.at(1).toString();
        if (durum(tur, ad, r.at(2).toString(), r.at(3)) != Durum::Yabanci) continue;
        return QStringLiteral("programın yapmadığı bir %1 var: %2").arg(tur_adi(tur), gosterilen_ad(ad));
    }
    return {};
}

QList<std::pair<QString, QString>> birakilacak_yabancilar(Baglanti& b) {
    QList<std::pair<QString, QString>> l;
    for (const Kayit& r :
         b.q(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"))) {
        const QString tur = r.at(0).toString(), ad = r.at(1).toString();
        if (durum(tur, ad, r.at(2).toString(), r.at(3)) != Durum::Yabanci) continue;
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
        const Durum d = durum(tur, ad, r.at(2).toString(), r.at(3));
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
