/*
 * Keeps the product and service records of the `urun` table: adding, changing, removing, fetching
 * and searching them. Field values from callers pass through `_temizle`, which drops unknown keys
 * and normalises the rest, before `ekle` or `guncelle` stores them. Writes run inside `v.islem`,
 * and input that breaks a rule throws `UrunHatasi`.
 */
#include "cekirdek/urun.h"

#include "cekirdek/fatura.h"
#include "cekirdek/kontrol.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

namespace urun {

// The columns a caller may set; `_temizle` copies these keys and no others.
const QStringList ALANLAR = {"kod",        "ad",   "tur", "birim",    "satis_fiyat",
                             "alis_fiyat", "para", "kdv", "aciklama", "aktif"};

namespace {

// Does not trim, so a text of blanks counts as filled unless the caller trimmed it first.
bool bos_metin(const QVariant& d) { return d.isNull() || d.toString().isEmpty(); }

// A product needs a name that is more than blanks.
void ad_dogrula(const QVariant& ad) {
    if (ad.toString().trimmed().isEmpty())
        throw UrunHatasi(QStringLiteral("Ürün / hizmet adı boş olamaz."));
}

// The product fields of `d`, cleaned.
Kayit _temizle(const Kayit& d) {
    // Only keys present in `d` are carried over, so a partial update leaves the other columns
    // alone.
    Kayit t;
    for (const QString& k : ALANLAR)
        if (d.contains(k)) t[k] = d.deger(k);

    for (const char* k : {"satis_fiyat", "alis_fiyat"}) {
        const QString ad = QString::fromLatin1(k);
        if (t.contains(ad)) t[ad] = para::dec(t.deger(ad)).metin();
    }
    if (t.contains("kdv")) {
        // Any whole rate is kept (carried-over products may hold old rates); only a figure
        // too large for the column is refused.
        const Ondalik tam = para::dec(t.deger("kdv")).kirp();
        const auto oran = tam.tamsayi();
        if (!oran) throw UrunHatasi(QStringLiteral("KDV oranı geçersiz: %1").arg(tam.metin()));
        t["kdv"] = *oran;
    }
    for (const char* k : {"ad", "kod"}) {
        const QString ad = QString::fromLatin1(k);
        // A null stays null here instead of turning into an empty text.
        if (t.contains(ad) && !t.deger(ad).isNull()) t[ad] = t.deger(ad).toString().trimmed();
    }
    if (t.contains("kod")) t["kod"] = kontrol::rakam_duzelt(t["kod"]);
    // A currency outside the known list is never stored; an empty one is lira.
    if (t.contains("para")) {
        // Receives the text `kod_temizle` worked on, for the error message.
        QString temiz;
        const auto kod = para::kod_temizle(
            bos_metin(t.deger("para")) ? QString() : t.deger("para").toString(), &temiz);
        if (!kod) throw UrunHatasi(QStringLiteral("Para birimi geçersiz: %1").arg(temiz));
        t["para"] = *kod;
    }
    return t;
}

}  // namespace

qint64 ekle(veri::Veri& v, const Kayit& d) {
    ad_dogrula(d.deger("ad"));
    Kayit t = _temizle(d);
    return v.islem([&] {
        // An unusable counter goes on from the highest code stored.
        const auto en_yuksek = [&] {
            // Counts only codes made of "U" and digits alone: "U00012" gives 12, while "U12A" is
            // passed over. With no such code MAX is NULL, which reads as 0.
            return v
                .deger(
                    "SELECT MAX(CAST(substr(kod, 2) AS INTEGER)) FROM urun WHERE kod GLOB "
                    "'U[0-9]*' AND substr(kod, 2) NOT GLOB '*[^0-9]*' AND "
                    "CAST(substr(kod, 2) AS INTEGER) <= 999999999")
                .toLongLong();
        };
        // The code is already trimmed, so one of blanks also gets a number. Numbers are padded to
        // five digits and grow beyond that: 12 gives "U00012", 123456 gives "U123456".
        if (bos_metin(t.deger("kod")))
            t["kod"] = QStringLiteral("U%1").arg(
                v.sayac_al(QStringLiteral("urun_kod"), en_yuksek,
                           QStringLiteral("Otomatik ürün kodu kalmadı (U999999999 kullanılmış); "
                                          "ürün kodunu elle yazın.")),
                5, 10, QLatin1Char('0'));
        // Set after cleaning because `olusturma` is not in `ALANLAR`; a caller's own value is
        // dropped, and `guncelle` cannot change it.
        t["olusturma"] = veri::simdi();
        return v.ekle("urun", t);
    });
}

void guncelle(veri::Veri& v, qint64 uid, const Kayit& d) {
    // The name is checked only when it is being changed.
    if (d.contains("ad")) ad_dogrula(d.deger("ad"));
    v.islem([&] { v.guncelle("urun", uid, _temizle(d)); });
}

QString sil(veri::Veri& v, qint64 uid) {
    return v.islem([&] {
        // A product that invoice lines refer to is made inactive instead of deleted, so those
        // lines keep their product. The returned word tells the caller which of the two happened.
        if (v.deger("SELECT COUNT(*) FROM fatura_satir WHERE urun_id=?", {uid}).toLongLong() > 0) {
            v.guncelle("urun", uid, Kayit{{"aktif", 0}});
            return QStringLiteral("pasif");
        }
        v.yaz("DELETE FROM urun WHERE id=?", {uid});
        return QStringLiteral("silindi");
    });
}

// Finds inactive products too, and throws for an unknown id instead of returning an empty record.
Kayit getir(veri::Veri& v, qint64 uid) {
    auto r = v.q1("SELECT * FROM urun WHERE id=?", {uid});
    if (!r) throw UrunHatasi(QStringLiteral("Ürün bulunamadı."));
    return *r;
}

Kayitlar liste(veri::Veri& v, const QVariant& ara, bool pasif) {
    // The always-true condition lets each filter below be appended with AND.
    QString sql = QStringLiteral("SELECT * FROM urun WHERE 1=1");
    QVariantList p;
    if (!pasif) sql += QStringLiteral(" AND aktif=1");
    if (!bos_metin(ara)) {
        const QString desen = veri::ara_deseni(ara.toString());
        sql += QStringLiteral(" AND (trl(ad) LIKE ? ESCAPE '\\' OR trl(kod) LIKE ? ESCAPE '\\')");
        // One value for each of the two placeholders, name and code.
        p << desen << desen;
    }
    // The id settles the order of products whose names compare equal.
    sql += QStringLiteral(" ORDER BY ad COLLATE TURKCE, id");
    return v.q(sql, p);
}

std::optional<Kayit> ad_ile_bul(veri::Veri& v, const QVariant& ad) {
    // Trimmed as `_temizle` trims stored names, so surrounding blanks do not prevent a match.
    const QString a = bos_metin(ad) ? QString("") : ad.toString().trimmed();
    return v.q1("SELECT * FROM urun WHERE trl(ad)=trl(?) AND aktif=1 LIMIT 1", {a});
}

}  // namespace urun
