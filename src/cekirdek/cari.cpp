#include "cekirdek/cari.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <set>
#include <vector>

#include "cekirdek/deger.h"
#include "cekirdek/kontrol.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

namespace cari {

using veri::Veri;

const QStringList ALANLAR = {
    QStringLiteral("kod"),        QStringLiteral("tur"),        QStringLiteral("unvan"),
    QStringLiteral("yetkili"),    QStringLiteral("vergi_no"),   QStringLiteral("vergi_dairesi"),
    QStringLiteral("adres"),      QStringLiteral("il"),         QStringLiteral("ilce"),
    QStringLiteral("ulke"),       QStringLiteral("posta_kodu"), QStringLiteral("tel"),
    QStringLiteral("tel2"),       QStringLiteral("eposta"),     QStringLiteral("web"),
    QStringLiteral("iban"),       QStringLiteral("grup"),       QStringLiteral("vade_gun"),
    QStringLiteral("risk_limit"), QStringLiteral("notlar"),     QStringLiteral("aktif"),
    QStringLiteral("para"),
};

const QList<std::pair<QString, QString>> TURLER = {
    {QStringLiteral("musteri"), QStringLiteral("Müşteri")},
    {QStringLiteral("tedarikci"), QStringLiteral("Tedarikçi")},
    {QStringLiteral("ikisi"), QStringLiteral("Müşteri + Tedarikçi")},
};

const std::array<Dilim, 5> DILIMLER = {{
    {std::nullopt, 0, QStringLiteral("Vadesi gelmemiş")},
    {1, 30, QStringLiteral("1–30 gün")},
    {31, 60, QStringLiteral("31–60 gün")},
    {61, 90, QStringLiteral("61–90 gün")},
    {91, std::nullopt, QStringLiteral("90+ gün")},
}};

const QString DOVIZ_SQL = QStringLiteral(
    "CASE WHEN h.para=c.para THEN (CASE WHEN h.alacak>0 THEN -COALESCE(h.doviz_tutar,0) "
    "ELSE COALESCE(h.doviz_tutar,0) END) ELSE 0 END");

namespace {

const QString TRY = QStringLiteral("TRY");
const QString BORC = QStringLiteral("borc");
const QString ALACAK = QStringLiteral("alacak");

// No value or the empty text.
bool bos(const QVariant& d) { return d.isNull() || d.toString().isEmpty(); }

using deger::iso_tarih;

QDate referans(const QString& bugun_) {
    return iso_tarih(bugun_.isEmpty() ? veri::bugun() : bugun_);
}

QString iso_metin(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

// Days from a due date (its first ten characters) to the reference date.
qint64 gecikme(const QVariant& vade, const QDate& ref) {
    const QString s = vade.toString();
    return iso_tarih(QStringView(s).left(10)).daysTo(ref);
}

// Due date of a row: its `vade`, else its date.
QVariant vade_of(const QVariant& vade, const QVariant& tarih) { return bos(vade) ? tarih : vade; }

// FIFO matching: the smaller side of the rows is set against the rows of the
// larger side in their order. Calls `acik(i, tutar, kalan)` for each row left open.
template <class F>
void eslestir(const std::vector<BorcAlacak>& ba, F&& acik) {
    qint64 tb = 0, ta = 0;
    for (const BorcAlacak& x : ba) {
        tb += x.borc;
        ta += x.alacak;
    }
    if (tb == ta) return;
    const bool alacagimiz = tb > ta;
    qint64 odenen = alacagimiz ? ta : tb;
    for (int i = 0; i < int(ba.size()); ++i) {
        const qint64 t = alacagimiz ? ba[i].borc : ba[i].alacak;
        if (t <= 0) continue;
        const qint64 dus = std::min(t, odenen);
        odenen -= dus;
        const qint64 kalan = t - dus;
        if (kalan > 0) acik(i, t, kalan);
    }
}

QString kod_metni(qint64 n) {
    return QStringLiteral("C") + QString::number(n).rightJustified(5, QLatin1Char('0'));
}

qint64 yeni_kod_no(Veri& v) {
    qint64 n = v.sayac_bak(QStringLiteral("cari_kod")) + 1;
    while (v.q1(QStringLiteral("SELECT 1 FROM cari WHERE kod=?"), {kod_metni(n)})) ++n;
    return n;
}

void yon_dogrula(const QString& yon) {
    if (yon != BORC && yon != ALACAK)
        throw CariHatasi(
            QStringLiteral("İşlem yönü geçersiz: \"%1\" (\"borc\" ya da \"alacak\" olmalı).")
                .arg(yon));
}

// Dates written to the ledger must read back as dates, or the statement and
// the aging of the account would fail on them later.
void kayit_tarihi_dogrula(const QString& s) {
    try {
        iso_tarih(QStringView(s).left(10));
    } catch (const hata::DegerHatasi& e) {
        throw CariHatasi(e.mesaj());
    }
}

qint64 sayi(const QVariant& d) { return d.toLongLong(); }

}  // namespace

// ---- Account cards ------------------------------------------------------------

Kayit _temizle(const Kayit& d) {
    Kayit r;
    for (const QString& k : ALANLAR)
        if (d.contains(k)) r.ayarla(k, d.deger(k));
    for (const char* k : {"unvan", "kod", "yetkili", "vergi_dairesi", "adres", "eposta", "grup"}) {
        const QString ad = QString::fromLatin1(k);
        if (r.contains(ad) && !r.bos(ad)) r[ad] = r.metin(ad).trimmed();
    }
    if (r.contains(QStringLiteral("vergi_no"))) r["vergi_no"] = kontrol::rakam(r["vergi_no"]);
    if (r.contains(QStringLiteral("iban")) && !bos(r["iban"]))
        r["iban"] = kontrol::iban_bicim(r["iban"]);
    if (r.contains(QStringLiteral("vade_gun")))
        r["vade_gun"] = qlonglong(::para::dec(r["vade_gun"]).tamsayi().value_or(0));
    if (r.contains(QStringLiteral("risk_limit"))) {
        const QVariant x = r["risk_limit"];
        r["risk_limit"] =
            deger::tamsayi_turu(x) ? qlonglong(x.toLongLong()) : qlonglong(::para::kurus(x));
    }
    if (r.contains(QStringLiteral("para"))) {
        QString p;
        const auto kod =
            ::para::kod_temizle(r.bos(QStringLiteral("para")) ? QString() : r.metin("para"), &p);
        if (!kod) throw CariHatasi(QStringLiteral("Para birimi geçersiz: ") + p);
        r["para"] = *kod;
    }
    return r;
}

QStringList dogrula(const Kayit& d) {
    if (d.metin("unvan").trimmed().isEmpty())
        throw CariHatasi(QStringLiteral("Ünvan / ad soyad boş olamaz."));
    QStringList uyarilar;
    const QString vno = kontrol::rakam(d["vergi_no"]);
    if (!vno.isEmpty() && !kontrol::vergi_no_gecerli(vno))
        uyarilar << QStringLiteral(
            "Vergi / T.C. kimlik numarası geçersiz görünüyor (hane sayısı ya da kontrol hanesi "
            "tutmuyor).");
    if (!bos(d["iban"]) && !kontrol::iban_gecerli(d["iban"]))
        uyarilar << QStringLiteral("IBAN geçersiz görünüyor.");
    if (!bos(d["eposta"]) && !kontrol::eposta_gecerli(d["eposta"]))
        uyarilar << QStringLiteral("E-posta adresi geçersiz görünüyor.");
    return uyarilar;
}

namespace {

// A risk limit or a payment term below zero is refused; one already stored that way
// (`eski`) may stay as it is.
void eksi_olmaz(const Kayit& t, const Kayit& eski = {}) {
    for (const auto& [ad, mesaj] :
         {std::pair{QStringLiteral("risk_limit"), QStringLiteral("Risk limiti sıfırdan küçük olamaz.")},
          std::pair{QStringLiteral("vade_gun"),
                    QStringLiteral("Varsayılan vade sıfırdan küçük olamaz.")}})
        if (t.contains(ad) && t.tam(ad) < 0 && !(eski.contains(ad) && eski.tam(ad) == t.tam(ad)))
            throw CariHatasi(mesaj);
}

}  // namespace

QString yeni_kod(Veri& v) { return kod_metni(yeni_kod_no(v)); }

qint64 ekle(Veri& v, const Kayit& d, qint64 acilis_borc, qint64 acilis_alacak,
            const QString& acilis_tarih, const QVariant& acilis_kur) {
    dogrula(d);
    Kayit t = _temizle(d);
    eksi_olmaz(t);
    return v.islem([&] {
        if (t.metin("kod").isEmpty()) {
            const qint64 n = yeni_kod_no(v);
            t["kod"] = kod_metni(n);
            v.sayac_ayarla(QStringLiteral("cari_kod"), qlonglong(n));
        }
        const QString an = veri::simdi();
        t["olusturma"] = an;
        t["guncelleme"] = an;
        const qint64 id = v.ekle(QStringLiteral("cari"), t);
        const QString aciklama = QStringLiteral("Açılış bakiyesi");
        if (acilis_borc != 0)
            _el_hareketi(v, id, acilis_tarih, QStringLiteral("acilis"), aciklama, acilis_borc, BORC,
                         acilis_kur);
        if (acilis_alacak != 0)
            _el_hareketi(v, id, acilis_tarih, QStringLiteral("acilis"), aciklama, acilis_alacak,
                         ALACAK, acilis_kur);
        return id;
    });
}

void guncelle(Veri& v, qint64 cid, const Kayit& d) {
    const Kayit eski = getir(v, cid);
    Kayit birlesik = eski;
    for (const auto& [k, x] : d) birlesik[k] = x;
    dogrula(birlesik);
    Kayit t = _temizle(d);
    eksi_olmaz(t, eski);
    if (t.contains(QStringLiteral("para"))) {
        QString e = eski.metin("para");
        if (e.isEmpty()) e = TRY;
        if (t.metin("para") != e &&
            sayi(v.deger(QStringLiteral("SELECT COUNT(*) FROM hareket WHERE cari_id=?"), {cid})) >
                0)
            throw CariHatasi(QStringLiteral("Hareketi olan carinin para birimi değiştirilemez."));
    }
    t["guncelleme"] = veri::simdi();
    v.islem([&] { v.guncelle(QStringLiteral("cari"), cid, t); });
}

Kayit getir(Veri& v, qint64 cid) {
    auto r = v.q1(QStringLiteral("SELECT * FROM cari WHERE id=?"), {cid});
    if (!r) throw CariHatasi(QStringLiteral("Cari bulunamadı."));
    return *r;
}

QString sil(Veri& v, qint64 cid) {
    return v.islem([&]() -> QString {
        auto say = [&](const char* tablo) {
            return sayi(v.deger(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE cari_id=?").arg(QLatin1String(tablo)),
                {cid}));
        };
        if (say("hareket") > 0 || say("fatura") > 0 || say("odeme") > 0) {
            v.guncelle(
                QStringLiteral("cari"), cid,
                Kayit{{QStringLiteral("aktif"), 0}, {QStringLiteral("guncelleme"), veri::simdi()}});
            return QStringLiteral("pasif");
        }
        v.yaz(QStringLiteral("DELETE FROM cari WHERE id=?"), {cid});
        return QStringLiteral("silindi");
    });
}

std::optional<qint64> vergi_no_ile_bul(Veri& v, const QVariant& vno) {
    const QString r = kontrol::rakam(vno);
    if (r.isEmpty() || r == QStringLiteral("11111111111")) return std::nullopt;
    const QVariant id = v.deger(
        QStringLiteral("SELECT id FROM cari WHERE vergi_no=? ORDER BY aktif DESC, id LIMIT 1"),
        {r});
    if (id.isNull()) return std::nullopt;
    return id.toLongLong();
}

QStringList gruplar(Veri& v) {
    QStringList l;
    for (const Kayit& r : v.q(QStringLiteral(
             "SELECT DISTINCT grup FROM cari WHERE grup IS NOT NULL AND grup<>'' ORDER BY grup")))
        l << r.at(0).toString();
    return l;
}

QString para(Veri& v, qint64 cid) {
    const QString p = v.deger(QStringLiteral("SELECT para FROM cari WHERE id=?"), {cid}).toString();
    return p.isEmpty() ? TRY : p;
}

// ---- Balances and the account list ------------------------------------------

qint64 bakiye(Veri& v, qint64 cid, const QString& tarihe_kadar) {
    QString sql = QStringLiteral(
        "SELECT COALESCE(SUM(borc),0), COALESCE(SUM(alacak),0) FROM hareket WHERE cari_id=?");
    QVariantList p{cid};
    if (!tarihe_kadar.isEmpty()) {
        sql += QStringLiteral(" AND tarih<=?");
        p << tarihe_kadar;
    }
    const auto r = v.q1(sql, p);
    return r ? sayi(r->at(0)) - sayi(r->at(1)) : 0;
}

qint64 doviz_bakiye(Veri& v, qint64 cid, const QString& tarihe_kadar) {
    QString sql =
        QStringLiteral("SELECT COALESCE(SUM(") + DOVIZ_SQL +
        QStringLiteral("),0) FROM hareket h JOIN cari c ON c.id=h.cari_id WHERE h.cari_id=?");
    QVariantList p{cid};
    if (!tarihe_kadar.isEmpty()) {
        sql += QStringLiteral(" AND h.tarih<=?");
        p << tarihe_kadar;
    }
    return sayi(v.deger(sql, p));
}

std::pair<QString, qint64> bakiye_pb(Veri& v, qint64 cid, const QString& tarihe_kadar) {
    const QString p = para(v, cid);
    return {p, p == TRY ? bakiye(v, cid, tarihe_kadar) : doviz_bakiye(v, cid, tarihe_kadar)};
}

namespace {
// A ledger row's debit and credit in the account's currency `pb`, from its columns.
BorcAlacak pb_tutar(qint64 borc, qint64 alacak, const QVariant& para, const QVariant& doviz,
                    const QString& pb) {
    if (pb == TRY) return {borc, alacak};
    qint64 m = para.toString() == pb ? doviz.toLongLong() : 0;
    if (alacak > 0) m = -m;
    return m >= 0 ? BorcAlacak{m, 0} : BorcAlacak{0, -m};
}
}  // namespace

BorcAlacak pb_tutar(const Kayit& h, const QString& pb) {
    return pb_tutar(h.tam("borc"), h.tam("alacak"), h.deger("para"), h.deger("doviz_tutar"), pb);
}

Kayitlar liste(Veri& v, const QString& ara, const QString& tur, const QString& grup,
               const QString& bakiye_durum, bool pasif) {
    QString sql =
        QStringLiteral(
            "SELECT c.*, COALESCE(SUM(h.borc),0) AS t_borc, COALESCE(SUM(h.alacak),0) AS t_alacak, "
            "COALESCE(SUM(") +
        DOVIZ_SQL +
        QStringLiteral(
            "),0) AS d_bakiye, MAX(h.tarih) AS son_tarih FROM cari c "
            "LEFT JOIN hareket h ON h.cari_id=c.id WHERE 1=1");
    QVariantList p;
    if (!pasif) sql += QStringLiteral(" AND c.aktif=1");
    if (tur == QStringLiteral("musteri") || tur == QStringLiteral("tedarikci")) {
        sql += QStringLiteral(" AND (c.tur=? OR c.tur='ikisi')");
        p << tur;
    }
    if (!grup.isEmpty()) {
        sql += QStringLiteral(" AND c.grup=?");
        p << grup;
    }
    if (!ara.isEmpty()) {
        const QString desen =
            QStringLiteral("%") + veri::tr_kucuk(ara.trimmed()) + QStringLiteral("%");
        sql += QStringLiteral(
            " AND (trl(c.unvan) LIKE ? OR trl(c.kod) LIKE ? OR c.vergi_no LIKE ? OR trl(c.yetkili) "
            "LIKE ? "
            "OR c.tel LIKE ? OR trl(c.eposta) LIKE ? OR trl(c.il) LIKE ?)");
        for (int i = 0; i < 7; ++i) p << desen;
    }
    sql += QStringLiteral(" GROUP BY c.id ORDER BY c.unvan COLLATE NOCASE");

    Kayitlar sonuc;
    Kayitlar satirlar = v.q(sql, p);
    sonuc.reserve(satirlar.size());
    for (Kayit& r : satirlar) {
        const qint64 b = r.tam("t_borc") - r.tam("t_alacak");
        const QString pr = r.metin("para");
        const qint64 pbb = (pr.isEmpty() || pr == TRY) ? b : r.tam("d_bakiye");
        if (bakiye_durum == QStringLiteral("borclu") && pbb <= 0) continue;
        if (bakiye_durum == QStringLiteral("alacakli") && pbb >= 0) continue;
        if (bakiye_durum == QStringLiteral("sifir") && pbb != 0) continue;
        r.sona_ekle(QStringLiteral("bakiye"), qlonglong(b));
        r.sona_ekle(QStringLiteral("pb_bakiye"), qlonglong(pbb));
        sonuc.append(std::move(r));
    }
    return sonuc;
}

Ozet ozet(Veri& v) {
    Ozet o;
    for (const Kayit& r :
         v.q(QStringLiteral("SELECT SUM(borc)-SUM(alacak) FROM hareket GROUP BY cari_id"))) {
        const qint64 b = sayi(r.at(0));
        if (b > 0)
            o.alacak += b;
        else
            o.borc -= b;
    }
    return o;
}

// ---- Manual ledger entries ----------------------------------------------------

Kayit tl_doviz(Veri& v, qint64 cid, qint64 tutar_k, const QVariant& kur) {
    const QString p = para(v, cid);
    if (p == TRY)
        return Kayit{{QStringLiteral("tl"), qlonglong(tutar_k)},
                     {QStringLiteral("para"), TRY},
                     {QStringLiteral("doviz_tutar"), QVariant()},
                     {QStringLiteral("kur"), QVariant()}};
    const Ondalik k = ::para::dec(kur);
    if (k <= Ondalik(0))
        throw CariHatasi(QStringLiteral("Bu cari ") + p +
                         QStringLiteral(" ile çalışıyor; TL karşılığı için kur girilmeli."));
    const qint64 tl = ::para::kurus(::para::tutar(tutar_k) * k);
    return Kayit{{QStringLiteral("tl"), qlonglong(tl)},
                 {QStringLiteral("para"), p},
                 {QStringLiteral("doviz_tutar"), qlonglong(tutar_k)},
                 {QStringLiteral("kur"), k.metin()}};
}

qint64 _el_hareketi(Veri& v, qint64 cid, const QString& tarih, const QString& tur,
                    const QString& aciklama, qint64 tutar_k, const QString& yon,
                    const QVariant& kur, const QString& vade, const QString& belge_no) {
    yon_dogrula(yon);
    const QString gun = tarih.isEmpty() ? veri::bugun() : tarih;
    kayit_tarihi_dogrula(gun);
    if (!vade.isEmpty()) kayit_tarihi_dogrula(vade);
    const Kayit t = tl_doviz(v, cid, tutar_k, kur);
    const bool borc = yon == BORC;
    const Kayit h{
        {QStringLiteral("cari_id"), qlonglong(cid)},
        {QStringLiteral("tarih"), gun},
        {QStringLiteral("vade"), vade.isEmpty() ? QVariant() : QVariant(vade)},
        {QStringLiteral("tur"), tur},
        {QStringLiteral("belge_no"), belge_no.isEmpty() ? QVariant() : QVariant(belge_no)},
        {QStringLiteral("aciklama"), aciklama},
        {QStringLiteral("borc"), borc ? t["tl"] : QVariant(0)},
        {QStringLiteral("alacak"), borc ? QVariant(0) : t["tl"]},
        {QStringLiteral("para"), t["para"]},
        {QStringLiteral("doviz_tutar"), t["doviz_tutar"]},
        {QStringLiteral("kur"), t["kur"]},
        {QStringLiteral("olusturma"), veri::simdi()},
    };
    return v.ekle(QStringLiteral("hareket"), h);
}

qint64 duzeltme_ekle(Veri& v, qint64 cid, qint64 tutar_k, const QString& yon, const QString& tarih,
                     const QString& aciklama, const QString& vade, const QVariant& kur,
                     const QString& belge_no) {
    if (tutar_k <= 0) throw CariHatasi(QStringLiteral("Tutar sıfırdan büyük olmalı."));
    yon_dogrula(yon);
    // "EVRAK-…" and "DEVIR" mark the rows of cheque and note states and of the
    // carry-over, which their own subsystems find and replace by that number.
    const QString no = belge_no.trimmed();
    if (no.startsWith(QStringLiteral("EVRAK-")))
        throw CariHatasi(
            QStringLiteral("Belge numarası \"EVRAK-\" ile başlayamaz; bu numaralar çek / senet "
                           "durum kayıtlarına ayrılmıştır."));
    if (no == QStringLiteral("DEVIR"))
        throw CariHatasi(QStringLiteral(
            "Belge numarası \"DEVIR\" olamaz; bu numara devir bakiyesi kayıtlarına ayrılmıştır."));
    const QString metin = !aciklama.isEmpty() ? aciklama
                                              : (yon == BORC ? QStringLiteral("Borç dekontu")
                                                             : QStringLiteral("Alacak dekontu"));
    return v.islem([&] {
        return _el_hareketi(v, cid, tarih, QStringLiteral("duzeltme"), metin, tutar_k, yon, kur,
                            vade, no);
    });
}

void acilis_ekle(Veri& v, qint64 cid, qint64 tutar_k, const QString& yon, const QString& tarih,
                 const QString& aciklama, const QVariant& kur) {
    v.islem([&] {
        _el_hareketi(v, cid, tarih, QStringLiteral("acilis"), aciklama, tutar_k, yon, kur);
    });
}

void hareket_sil(Veri& v, qint64 hid) {
    const auto r = v.q1(QStringLiteral("SELECT tur, belge_no FROM hareket WHERE id=?"), {hid});
    if (!r) return;
    const QString tur = r->metin("tur");
    const QString no = r->metin("belge_no");
    if (no.startsWith(QStringLiteral("EVRAK-")))
        throw CariHatasi(
            QStringLiteral("Bu kayıt bir çek / senet durumuna bağlı; evrak durumunu tahsilat "
                           "ekranından değiştirin."));
    if (no == QStringLiteral("DEVIR"))
        throw CariHatasi(QStringLiteral(
            "Devir bakiyesi silinemez; önceki yılda düzeltip 'Devri yenile'yi kullanın."));
    if (tur != QStringLiteral("acilis") && tur != QStringLiteral("duzeltme"))
        throw CariHatasi(QStringLiteral(
            "Bu hareket bir fatura ya da ödemeye bağlı; onu kendi ekranından iptal edin."));
    v.islem([&] { v.yaz(QStringLiteral("DELETE FROM hareket WHERE id=?"), {hid}); });
}

// ---- Statement ------------------------------------------------------------------

namespace {

// The note of a row's invoice or payment on one line, without the tags that
// mark endorsements and carried-over cheques.
QString not_temizle(const QVariant& notu) {
    static const QRegularExpression etiket(QStringLiteral(R"(\s*\[(ciro:\d+|devir:\d{4}:\d+)\])"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    QString s = notu.toString().simplified();
    if (s.contains(u'[')) s.remove(etiket);
    return s;
}

}  // namespace

Ekstre ekstre(Veri& v, qint64 cid, const QString& bas, const QString& bit) {
    Ekstre e;
    e.pb = para(v, cid);
    if (!bas.isEmpty()) {
        const QString onceki = iso_metin(iso_tarih(bas).addDays(-1));
        e.devir = bakiye(v, cid, onceki);
        e.pb_devir = e.pb == TRY ? e.devir : doviz_bakiye(v, cid, onceki);
    }
    QString sql = QStringLiteral(
        "SELECT h.*, COALESCE(f.aciklama, o.aciklama) AS notu FROM hareket h "
        "LEFT JOIN fatura f ON f.id=h.fatura_id LEFT JOIN odeme o ON o.id=h.odeme_id WHERE "
        "h.cari_id=?");
    QVariantList p{cid};
    if (!bas.isEmpty()) {
        sql += QStringLiteral(" AND h.tarih>=?");
        p << bas;
    }
    if (!bit.isEmpty()) {
        sql += QStringLiteral(" AND h.tarih<=?");
        p << bit;
    }
    sql += QStringLiteral(" ORDER BY h.tarih, h.id");

    qint64 b = e.devir, pbb = e.pb_devir;
    // Rows are finished as they are read, in their own room: "notu" (the last
    // column) gives way to the running columns.
    int i_notu = -1, i_aciklama = -1, i_borc = -1, i_alacak = -1, i_para = -1, i_doviz = -1;
    veri::SatirBicimi bicim;
    bicim.ek = 4;
    bicim.adlar = [&](QStringList a) {
        i_notu = int(a.size()) - 1;
        a.removeLast();
        i_aciklama = int(a.indexOf(QStringLiteral("aciklama")));
        i_borc = int(a.indexOf(QStringLiteral("borc")));
        i_alacak = int(a.indexOf(QStringLiteral("alacak")));
        i_para = int(a.indexOf(QStringLiteral("para")));
        i_doviz = int(a.indexOf(QStringLiteral("doviz_tutar")));
        a << QStringLiteral("bakiye") << QStringLiteral("pb") << QStringLiteral("pb_borc")
          << QStringLiteral("pb_alacak") << QStringLiteral("pb_bakiye");
        return a;
    };
    bicim.satir = [&](QVariant* d) {
        auto tam = [d](int i) { return i < 0 ? 0 : d[i].toLongLong(); };
        const QVariant& notu = d[i_notu];
        if (!bos(notu) && i_aciklama >= 0) {
            const QString temiz = not_temizle(notu);
            if (!temiz.isEmpty()) {
                const QString kendi = d[i_aciklama].toString();
                d[i_aciklama] = kendi.isEmpty() ? temiz : kendi + QStringLiteral(" — ") + temiz;
            }
        }
        const qint64 borc = tam(i_borc), alacak = tam(i_alacak);
        b += borc - alacak;
        e.borc += borc;
        e.alacak += alacak;
        const BorcAlacak x = pb_tutar(borc, alacak, i_para < 0 ? QVariant() : d[i_para],
                                      i_doviz < 0 ? QVariant() : d[i_doviz], e.pb);
        pbb += x.borc - x.alacak;
        e.pb_borc += x.borc;
        e.pb_alacak += x.alacak;
        d[i_notu] = qlonglong(b);
        d[i_notu + 1] = e.pb;
        d[i_notu + 2] = qlonglong(x.borc);
        d[i_notu + 3] = qlonglong(x.alacak);
        d[i_notu + 4] = qlonglong(pbb);
    };
    e.satirlar = v.q(sql, p, bicim);
    e.bakiye = b;
    e.pb_bakiye = pbb;
    return e;
}

Kayitlar& kalem_ekle(Veri& v, Kayitlar& satirlar) {
    // Ids are bound a few hundred at a time, well within every SQLite build's
    // limit on parameters.
    constexpr int PARCA = 500;
    std::set<qint64> kume;
    for (const Kayit& r : satirlar)
        if (const qint64 f = r.tam("fatura_id"); f != 0) kume.insert(f);
    if (kume.empty()) return satirlar;
    const std::vector<qint64> idler(kume.begin(), kume.end());

    QHash<qint64, Kayitlar> kalemler;
    QHash<qint64, Kayit> faturalar;
    for (int bas = 0; bas < int(idler.size()); bas += PARCA) {
        const int n = std::min(PARCA, int(idler.size()) - bas);
        QVariantList p;
        p.reserve(n);
        for (int i = 0; i < n; ++i) p << qlonglong(idler[bas + i]);
        QString yer = QStringLiteral("?");
        for (int i = 1; i < n; ++i) yer += QStringLiteral(",?");
        for (Kayit& k : v.q(QStringLiteral("SELECT * FROM fatura_satir WHERE fatura_id IN (") +
                                yer + QStringLiteral(") ORDER BY fatura_id, sira, id"),
                            p))
            kalemler[k.tam("fatura_id")].append(std::move(k));
        for (Kayit& f :
             v.q(QStringLiteral("SELECT id, para, kur, kdv, iskonto, matrah, odenecek FROM fatura "
                                "WHERE id IN (") +
                     yer + QStringLiteral(")"),
                 p))
            faturalar.insert(f.tam("id"), f);
    }
    for (Kayit& r : satirlar) {
        const qint64 f = r.tam("fatura_id");
        if (f == 0) continue;
        r["kalemler"] = QVariant::fromValue(kalemler.value(f));
        const auto it = faturalar.constFind(f);
        r["fatura"] = it == faturalar.constEnd() ? QVariant() : QVariant::fromValue(*it);
    }
    return satirlar;
}

// ---- Open items and aging -------------------------------------------------------

Kayitlar acik_kalemler(Veri& v, qint64 cid, const QString& bugun_, bool pb) {
    const QDate ref = referans(bugun_);
    const QString p = pb ? para(v, cid) : TRY;
    const Kayitlar satirlar =
        v.q(QStringLiteral(
                "SELECT * FROM hareket WHERE cari_id=? ORDER BY COALESCE(vade, tarih), tarih, id"),
            {cid});
    Kayitlar sonuc;
    if (satirlar.isEmpty()) return sonuc;
    // Every open item shares one list of names; the ledger's columns are found once.
    static const auto adlar = std::make_shared<QStringList>(
        QStringList{QStringLiteral("id"), QStringLiteral("tarih"), QStringLiteral("vade"),
                    QStringLiteral("belge_no"), QStringLiteral("aciklama"), QStringLiteral("tutar"),
                    QStringLiteral("kalan"), QStringLiteral("gecikme"), QStringLiteral("fatura_id"),
                    QStringLiteral("para")});
    const QStringList sutun = satirlar.first().keys();
    auto yer = [&](const char* ad) { return int(sutun.indexOf(QLatin1String(ad))); };
    const int i_id = yer("id"), i_tarih = yer("tarih"), i_vade = yer("vade"),
              i_belge = yer("belge_no"), i_aciklama = yer("aciklama"), i_fatura = yer("fatura_id");
    auto al = [](const Kayit& r, int i) { return i < 0 ? QVariant() : r.at(i); };
    const int i_borc = yer("borc"), i_alacak = yer("alacak"), i_para = yer("para"),
              i_doviz = yer("doviz_tutar");
    std::vector<BorcAlacak> ba;
    ba.reserve(satirlar.size());
    for (const Kayit& r : satirlar)
        ba.push_back(pb_tutar(al(r, i_borc).toLongLong(), al(r, i_alacak).toLongLong(),
                              al(r, i_para), al(r, i_doviz), p));
    eslestir(ba, [&](int i, qint64 t, qint64 kalan) {
        const Kayit& r = satirlar[i];
        const QVariant vade = vade_of(al(r, i_vade), al(r, i_tarih));
        sonuc.append(Kayit(adlar, QVariantList{al(r, i_id), al(r, i_tarih), vade, al(r, i_belge),
                                               al(r, i_aciklama), qlonglong(t), qlonglong(kalan),
                                               qlonglong(gecikme(vade, ref)), al(r, i_fatura), p}));
    });
    return sonuc;
}

int dilim(qint64 gecikme) {
    for (int i = 0; i < int(DILIMLER.size()); ++i) {
        const Dilim& d = DILIMLER[i];
        if ((!d.alt || gecikme >= *d.alt) && (!d.ust || gecikme <= *d.ust)) return i;
    }
    return int(DILIMLER.size()) - 1;
}

QList<YasSatiri> yaslandirma(Veri& v, const QString& yon, const QString& bugun_) {
    const QDate ref = referans(bugun_);
    const bool alacak_yonu = yon == ALACAK;
    // One pass over the ledger gives every account's rows in matching order with
    // their due dates; each account is then matched exactly as `acik_kalemler`
    // does in lira. A plain scan and one sort read the file sequentially, which
    // is much faster than walking the account index row by row.
    const Kayitlar h = v.q(QStringLiteral(
        "SELECT cari_id, borc, alacak, COALESCE(NULLIF(vade,''), tarih) FROM hareket NOT INDEXED "
        "ORDER BY cari_id, COALESCE(vade, tarih), tarih, id"));
    QHash<qint64, YasSatiri> hesaplar;
    std::vector<BorcAlacak> ba;
    const int n = int(h.size());
    for (int i = 0; i < n;) {
        const qint64 cid = sayi(h[i].at(0));
        int j = i;
        qint64 b = 0;
        ba.clear();
        for (; j < n && sayi(h[j].at(0)) == cid; ++j) {
            const BorcAlacak x{sayi(h[j].at(1)), sayi(h[j].at(2))};
            b += x.borc - x.alacak;
            ba.push_back(x);
        }
        if (alacak_yonu ? b > 0 : b < 0) {
            YasSatiri y;
            y.cari_id = cid;
            y.toplam = b < 0 ? -b : b;
            eslestir(ba, [&](int k, qint64, qint64 kalan) {
                const Kayit& r = h[i + k];
                const qint64 g = gecikme(r.at(3), ref);
                y.dilimler[dilim(g)] += kalan;
                if (!y.en_eski || g > *y.en_eski) y.en_eski = g;
            });
            hesaplar.insert(cid, y);
        }
        i = j;
    }
    QList<YasSatiri> sonuc;
    if (hesaplar.isEmpty()) return sonuc;
    sonuc.reserve(hesaplar.size());
    for (const Kayit& c :
         v.q(QStringLiteral("SELECT id, unvan FROM cari ORDER BY unvan COLLATE NOCASE, id"))) {
        auto it = hesaplar.find(sayi(c.at(0)));
        if (it == hesaplar.end()) continue;
        it->unvan = c.at(1).toString();
        sonuc.append(*it);
    }
    return sonuc;
}

qint64 vadesi_gecen(Veri& v, const QString& bugun_) {
    qint64 t = 0;
    for (const YasSatiri& y : yaslandirma(v, ALACAK, bugun_))
        for (int i = 1; i < 5; ++i) t += y.dilimler[i];
    return t;
}

}  // namespace cari
