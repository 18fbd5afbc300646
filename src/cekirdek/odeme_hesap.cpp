// Cash, bank and POS accounts: records, balances, statements, transfers, other income and
// expense, and the deletion of rows entered by hand.
#include <QDate>
#include <memory>

#include "cekirdek/deger.h"
#include "cekirdek/kontrol.h"
#include "cekirdek/odeme.h"
#include "cekirdek/odeme_ic.h"
#include "cekirdek/para.h"

namespace odeme {

using veri::Veri;

namespace {

// [[noreturn]] matters here: _hesap_tutari ends in a call to this with no return after it, and
// other callers read an optional right after the check that calls it.
[[noreturn]] void red(const QString& mesaj) { throw OdemeHatasi(mesaj); }

const QString TUTAR_MESAJI = QStringLiteral("Tutar sıfırdan büyük olmalı.");

// Five is the least width, not a limit: 42 becomes "00042", while 123456 stays "123456".
QString bes_hane(qint64 n) { return QStringLiteral("%1").arg(n, 5, 10, QChar('0')); }

}  // namespace

// An empty result means there is no such account; an account stored without a currency gives
// "TRY". Callers can therefore tell a missing account from a lira one.
QString _hesap_parasi(Veri& v, const QVariant& hesap_id) {
    const auto r = v.q1("SELECT para FROM hesap WHERE id=?", {hesap_id});
    if (!r) return {};
    const QString p = r->metin("para");
    return p.isEmpty() ? QStringLiteral("TRY") : p;
}

// The rule is one-sided: a lira account accepts USD, but a USD account refuses lira, and an empty
// `para` counts as lira there.
bool hesaba_islenir(const QString& hesap_para, const QString& para) {
    if (hesap_para.isEmpty() || hesap_para == QLatin1String("TRY")) return true;
    return hesap_para == (para.isEmpty() ? QStringLiteral("TRY") : para);
}

qint64 _hesap_tutari(Veri& v, const QVariant& hesap_id, const QString& pb, qint64 tutar,
                     qint64 tl_tutar) {
    const QString hp = _hesap_parasi(v, hesap_id);
    // Lira has to be tested first. hesaba_islenir is also true for a lira account, so with the
    // tests swapped a 100,00 USD payment would enter it as 100,00 lira instead of its lira value.
    if (hp.isEmpty() || hp == QLatin1String("TRY")) return tl_tutar;
    if (hesaba_islenir(hp, pb)) return tutar;
    red(QStringLiteral(
            "Seçilen kasa / banka hesabı %1 cinsinden; bu hesaba yalnız %1 tutarlar işlenebilir.")
            .arg(hp));
}

// ---- Accounts ------------------------------------------------------------------------------

Kayitlar hesaplar(Veri& v, bool pasif) {
    // The left join keeps accounts that have no rows yet, and COALESCE turns their missing sums
    // into a balance of 0.
    QString sql = QStringLiteral(
        "SELECT h.*, COALESCE(ksum(x.giris),0)-COALESCE(ksum(x.cikis),0) AS bakiye FROM hesap h "
        "LEFT JOIN hesap_hareket x ON x.hesap_id=h.id");
    if (!pasif) sql += " WHERE h.aktif=1";
    sql +=
        " GROUP BY h.id ORDER BY CASE h.tur WHEN 'kasa' THEN 0 WHEN 'banka' THEN 1 ELSE 2 END, "
        "h.ad COLLATE TURKCE, h.id";
    return v.q(sql);
}

qint64 hesap_bakiye(Veri& v, qint64 hid, const QString& tarihe_kadar) {
    QString sql = QStringLiteral(
        "SELECT COALESCE(ksum(giris),0)-COALESCE(ksum(cikis),0) FROM hesap_hareket WHERE hesap_id=?");
    QVariantList p{hid};
    // Dates are compared as yyyy-MM-dd text, whose order is the calendar order. The comma keeps
    // the condition and its value under the one `if`; splitting them would leave a value without a
    // placeholder.
    if (!tarihe_kadar.isEmpty()) sql += " AND tarih<=?", p << tarihe_kadar;
    return v.deger(sql, p).toLongLong();
}

qint64 varsayilan_hesap(Veri& v, const QString& tur) {
    const auto r = v.q1("SELECT id FROM hesap WHERE tur=? AND aktif=1 ORDER BY id LIMIT 1", {tur});
    if (r) return r->tam("id");
    // A kind missing from HESAP_TURLERI is stored as "kasa" and named "Ana Kasa", so the new
    // account has a kind the screens can label.
    const bool bilinen = anahtar_mi(HESAP_TURLERI, tur);
    const QString ad = tur == "banka" ? QStringLiteral("Banka hesabı")
                       : tur == "pos" ? QStringLiteral("POS (kredi kartı)")
                                      : QStringLiteral("Ana Kasa");
    return v.ekle("hesap", Kayit{{"tur", bilinen ? tur : QStringLiteral("kasa")},
                                 {"ad", ad},
                                 {"para", "TRY"},
                                 {"olusturma", veri::simdi()}});
}

qint64 hesap_ekle(Veri& v, const Kayit& d, qint64 acilis_k, const QString& tarih) {
    const QString ad = _yazi(d["ad"]).trimmed();
    if (ad.isEmpty()) red(QStringLiteral("Hesap adı boş olamaz."));
    // The currency as invoices take it: trimmed, upper case, lira when empty.
    QString temiz;
    // kod_temizle gives no value for a currency it does not accept; `temiz` then holds the text
    // for the refusal.
    const auto pb = para::kod_temizle(_yazi(d["para"]), &temiz);
    if (!pb) red(QStringLiteral("Para birimi geçersiz: %1").arg(temiz));
    if (!para::sinirda(acilis_k)) red(para::TUTAR_BUYUK);
    // The account and its opening row are written in one transaction, so an account cannot remain
    // without the opening balance it was entered with.
    return v.islem([&]() -> qint64 {
        const QString tur = _yazi(d["tur"]);
        const qint64 id =
            v.ekle("hesap", Kayit{{"tur", tur.isEmpty() ? QStringLiteral("kasa") : tur},
                                  {"ad", ad},
                                  {"banka", d["banka"]},
                                  {"sube", d["sube"]},
                                  {"iban", kontrol::rakam_duzelt(d["iban"])},
                                  {"para", *pb},
                                  {"olusturma", veri::simdi()}});
        // The sign of the opening balance picks the column: -25000 gives giris 0 and cikis 25000,
        // so both columns stay free of negative amounts. Zero writes no row.
        if (acilis_k != 0)
            v.ekle("hesap_hareket", Kayit{{"hesap_id", id},
                                          {"tarih", tarih.isEmpty() ? veri::bugun() : tarih},
                                          {"tur", "acilis"},
                                          {"aciklama", QStringLiteral("Açılış bakiyesi")},
                                          {"giris", std::max<qint64>(acilis_k, 0)},
                                          {"cikis", std::max<qint64>(-acilis_k, 0)},
                                          {"olusturma", veri::simdi()}});
        return id;
    });
}

void hesap_guncelle(Veri& v, qint64 hid, const Kayit& d) {
    static const QStringList izinli{"ad", "tur", "banka", "sube", "iban", "para", "aktif"};
    Kayit k;
    // Keys outside the list are dropped without an error, so a caller may hand over a whole
    // account record, `id` and `bakiye` included.
    for (const auto& [ad, deger] : d)
        if (izinli.contains(ad)) k[ad] = ad == u"iban" ? kontrol::rakam_duzelt(deger) : deger;
    // With nothing left to write the function ends before the account is looked up, so here an
    // unknown `hid` raises no error.
    if (k.isEmpty()) return;
    v.islem([&] {
        // A change reported as done must have been made.
        const auto eski = v.q1("SELECT para FROM hesap WHERE id=?", {hid});
        if (!eski) red(QStringLiteral("Hesap bulunamadı."));
        // Movements are kept in the account's own currency: changing it would re-denominate them.
        if (k.contains("para")) {
            // An empty currency and "TRY" are the same thing, so filling in "TRY" on an old lira
            // account is no change and passes even when it has movements.
            QString e = eski->metin("para"), y = _yazi(k["para"]);
            if (e.isEmpty()) e = QStringLiteral("TRY");
            if (y.isEmpty()) y = QStringLiteral("TRY");
            if (y != e && v.q1("SELECT 1 FROM hesap_hareket WHERE hesap_id=? LIMIT 1", {hid}))
                red(QStringLiteral("Hareketi olan hesabın para birimi değiştirilemez."));
        }
        v.guncelle("hesap", hid, k);
    });
}

// ---- Statement -----------------------------------------------------------------------------

HesapEkstre hesap_hareketleri(Veri& v, qint64 hid, const QString& bas, const QString& bit) {
    HesapEkstre e;
    QString sql = QStringLiteral("SELECT * FROM hesap_hareket WHERE hesap_id=?");
    QVariantList p{hid};
    if (!bas.isEmpty()) {
        const auto g = deger::iso_tarih_oku(bas);
        if (!g) throw hata::DegerHatasi(QStringLiteral("Geçersiz tarih: %1").arg(bas));
        // hesap_bakiye includes its end date, so the carried balance is asked for the day before:
        // for 2025-03-01 it runs up to 2025-02-28. Rows of `bas` itself then count once, in the
        // period.
        e.devir = hesap_bakiye(v, hid, g->addDays(-1).toString(QStringLiteral("yyyy-MM-dd")));
        sql += " AND tarih>=?", p << bas;
    }
    if (!bit.isEmpty()) sql += " AND tarih<=?", p << bit;
    // The id settles the order within a day; without it the running balances of same-day rows
    // could differ from one call to the next.
    sql += " ORDER BY tarih, id";
    qint64 b = e.devir;
    // The running balance is set as the rows are read, in the rows' own room.
    int gi = -1, ci = -1, bi = -1;
    // The query is given two callbacks: `adlar` sees the column names and notes their positions,
    // `satir` then fills in every row. `ek` reserves the one extra cell per row that `satir`
    // writes to, so it must match the single name appended.
    veri::SatirBicimi bicim;
    bicim.ek = 1;
    bicim.adlar = [&](QStringList a) {
        gi = int(a.indexOf(QStringLiteral("giris")));
        ci = int(a.indexOf(QStringLiteral("cikis")));
        // Taken before the append, the size is the index of the new last column.
        bi = int(a.size());
        a.append(QStringLiteral("bakiye"));
        return a;
    };
    // The sum carries over from row to row and so relies on the ORDER BY above. With a `devir` of
    // 1000, a row with giris 500 shows 1500 and the next with cikis 200 shows 1300.
    bicim.satir = [&](QVariant* d) {
        // As the sums count: an amount beyond the bound (written elsewhere) is left out.
        const auto k = [&](int i) {
            const qint64 x = i < 0 ? 0 : d[i].toLongLong();
            return para::sinirda(x) ? x : 0;
        };
        b += k(gi) - k(ci);
        d[bi] = qlonglong(b);
    };
    e.satirlar = v.q(sql, p, bicim);
    // `b` reaches its final value while the query runs, so it is read afterwards. A period without
    // rows closes at `devir`.
    e.bakiye = b;
    return e;
}

// ---- Transfers, income and expense -------------------------------------------------------

QString virman(Veri& v, qint64 kaynak, qint64 hedef, qint64 tutar_k, const QString& tarih,
               const QString& aciklama) {
    // The checks come before the transaction, so a refused transfer uses up no number.
    if (kaynak == hedef) red(QStringLiteral("Kaynak ve hedef hesap aynı."));
    if (tutar_k <= 0) red(TUTAR_MESAJI);
    if (!para::sinirda(tutar_k)) red(para::TUTAR_BUYUK);
    // Both rows carry one number, so both accounts must count in the same currency.
    const QString kp = _hesap_parasi(v, kaynak), hp = _hesap_parasi(v, hedef);
    if (!kp.isEmpty() && !hp.isEmpty() && kp != hp)
        red(QStringLiteral("Farklı para birimindeki hesaplar arasında virman yapılamaz (%1 → %2).")
                .arg(kp, hp));
    const QString gun = tarih.isEmpty() ? veri::bugun() : tarih;
    const QString ek = aciklama.isEmpty() ? QString() : " (" + aciklama + ")";
    return v.islem([&]() -> QString {
        // An unusable counter goes on from the highest transfer number stored.
        const auto en_yuksek = [&] {
            // substr from 5 skips "VRM-". The first GLOB wants a digit after the dash and the
            // second rules out any other character, so "VRM-00042" counts as 42 and "VRM-12A" is
            // ignored. With no match MAX is null, which reads as 0.
            return v
                .deger(
                    "SELECT MAX(CAST(substr(virman_no, 5) AS INTEGER)) FROM hesap_hareket "
                    "WHERE virman_no GLOB 'VRM-[0-9]*' AND substr(virman_no, 5) NOT GLOB "
                    "'*[^0-9]*' AND CAST(substr(virman_no, 5) AS INTEGER) <= 999999999")
                .toLongLong();
        };
        const QString no =
            "VRM-" + bes_hane(v.sayac_al("virman", en_yuksek,
                                         QStringLiteral("Virman numarası kalmadı (VRM-999999999 "
                                                        "kullanılmış); bu dosyaya yeni virman "
                                                        "kaydedilemez.")));
        // Each row's description names the opposite account. The names are copied as text, so
        // renaming an account later leaves old descriptions as they were.
        const QString kad = v.deger("SELECT ad FROM hesap WHERE id=?", {kaynak}).toString();
        const QString had = v.deger("SELECT ad FROM hesap WHERE id=?", {hedef}).toString();
        v.ekle("hesap_hareket", Kayit{{"hesap_id", kaynak},
                                      {"tarih", gun},
                                      {"tur", "virman"},
                                      {"virman_no", no},
                                      {"aciklama", QStringLiteral("Virman → ") + had + ek},
                                      {"giris", 0},
                                      {"cikis", tutar_k},
                                      {"olusturma", veri::simdi()}});
        // The same amount leaves one account and enters the other, so their total does not change.
        // The shared number is the link between the rows, and hesap_hareket_sil uses it to remove
        // both.
        v.ekle("hesap_hareket", Kayit{{"hesap_id", hedef},
                                      {"tarih", gun},
                                      {"tur", "virman"},
                                      {"virman_no", no},
                                      {"aciklama", QStringLiteral("Virman ← ") + kad + ek},
                                      {"giris", tutar_k},
                                      {"cikis", 0},
                                      {"olusturma", veri::simdi()}});
        return no;
    });
}

qint64 gelir_gider(Veri& v, qint64 hid, qint64 tutar_k, const QString& tur, const QString& tarih,
                   const QString& aciklama) {
    // The amount has to be positive because `tur` alone decides the side: "gelir" fills giris,
    // "gider" fills cikis.
    if (tutar_k <= 0) red(TUTAR_MESAJI);
    if (!para::sinirda(tutar_k)) red(para::TUTAR_BUYUK);
    const bool gelir = tur == "gelir";
    if (!gelir && tur != "gider") red(QStringLiteral("Gelir / gider türü geçersiz."));
    return v.islem([&]() -> qint64 {
        return v.ekle("hesap_hareket", Kayit{{"hesap_id", hid},
                                             {"tarih", tarih.isEmpty() ? veri::bugun() : tarih},
                                             {"tur", tur},
                                             {"aciklama", !aciklama.isEmpty() ? aciklama
                                                          : gelir ? QStringLiteral("Gelir")
                                                                  : QStringLiteral("Gider")},
                                             {"giris", gelir ? tutar_k : 0},
                                             {"cikis", gelir ? 0 : tutar_k},
                                             {"olusturma", veri::simdi()}});
    });
}

void hesap_hareket_sil(Veri& v, qint64 hhid) {
    const auto r = v.q1("SELECT * FROM hesap_hareket WHERE id=?", {hhid});
    if (!r) red(QStringLiteral("Hesap hareketi bulunamadı."));
    const QString no = r->metin("virman_no");
    // Two tests are needed: rows of payments are known by `odeme_id`, while rows a cheque state
    // posted have none and are known by their marker. Deleting either here would leave the record
    // claiming a posting that is gone.
    if (!r->bos("odeme_id") || no.startsWith(QLatin1String("EVRAK-")))
        red(QStringLiteral(
            "Bu hareket bir tahsilat / ödemeye bağlı; onu kendi ekranından iptal edin."));
    v.islem([&] {
        // Either row of a transfer leads to both being deleted, since one alone would make money
        // appear or vanish. Other rows, an opening balance included, go by their own id.
        if (no.startsWith(QLatin1String("VRM-")))
            v.yaz("DELETE FROM hesap_hareket WHERE virman_no=?", {no});
        else
            v.yaz("DELETE FROM hesap_hareket WHERE id=?", {hhid});
    });
}

}  // namespace odeme
