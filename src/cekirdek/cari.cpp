#include "cekirdek/cari.h"

#include <QDate>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <sqlite3.h>

#include "cekirdek/cari_ic.h"
#include "cekirdek/deger.h"
#include "cekirdek/ic.h"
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

qint64 _el_hareketi(Veri& v, qint64 cid, const QString& tarih, const QString& tur,
                    const QString& aciklama, qint64 tutar_k, const QString& yon,
                    const QVariant& kur = {}, const QString& vade = {},
                    const QString& belge_no = {});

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


using veri::Adimlar;
using veri::gun_sayisi;

std::string gun_metni(qint32 n) {
    char b[40];  // room for any number; the date is the first ten characters
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", n / 10000, n / 100 % 100, n % 100);
    return std::string(b, 10);
}

// A row of the open side of an account: its place in matching order
// (COALESCE(vade, tarih), tarih, id) and its amount on that side. Dates are kept
// as numbers; a text that is no plain date is kept as it is.
struct Aday {
    qint32 sira = -1, tarih = -1;
    qint64 id = 0;
    qint64 t = 0;
    std::unique_ptr<std::pair<std::string, std::string>> metin;  // only for other texts
    qint32 ek = -1;  // where the caller keeps the row's other columns

    Aday(std::string_view sira_, std::string_view tarih_, qint64 id_, qint64 t_)
        : sira(gun_sayisi(sira_)), tarih(gun_sayisi(tarih_)), id(id_), t(t_) {
        if (sira < 0 || tarih < 0)
            metin = std::make_unique<std::pair<std::string, std::string>>(sira_, tarih_);
    }
    std::string sira_metni() const { return metin ? metin->first : gun_metni(sira); }
    std::string tarih_metni() const { return metin ? metin->second : gun_metni(tarih); }
};

// Plain dates are the common case, compared inline; other texts as texts.
bool metin_once(const Aday& a, const Aday& b);
inline bool once(const Aday& a, const Aday& b) {
    if (!a.metin && !b.metin) [[likely]]
        return std::tie(a.sira, a.tarih, a.id) < std::tie(b.sira, b.tarih, b.id);
    return metin_once(a, b);
}
bool metin_once(const Aday& a, const Aday& b) {
    const std::string as = a.sira_metni(), bs = b.sira_metni();
    if (as != bs) return as < bs;
    const std::string at = a.tarih_metni(), bt = b.tarih_metni();
    if (at != bt) return at < bt;
    return a.id < b.id;
}
struct Sonra {
    bool operator()(const Aday& a, const Aday& b) const { return once(b, a); }
};
struct Once {
    bool operator()(const Aday& a, const Aday& b) const { return once(a, b); }
};

// The rows of the open side of one account, given in any order, of which only the
// latest in matching order are kept whose amounts reach `acik`, the account's open
// total (what the FIFO matching leaves of that side): every earlier row would be
// covered in full. So an account's open items need memory for themselves only.
class Kuyruk {
  public:
    explicit Kuyruk(qint64 acik) : acik_(acik) {}
    // `birak` is told of each row no longer kept.
    template <class F>
    void ekle(Aday a, F&& birak) {
        toplam_ += a.t;
        // Rows given from the latest back (as the side's index gives them) stay in that
        // order, the earliest last; any other order makes them a heap, the earliest first.
        if (sirali_ && !yigin_.empty() && !once(a, yigin_.back())) {
            sirali_ = false;
            std::make_heap(yigin_.begin(), yigin_.end(), Sonra{});
        }
        yigin_.push_back(std::move(a));
        if (sirali_) {
            while (!yigin_.empty() && toplam_ - yigin_.back().t >= acik_) {
                toplam_ -= yigin_.back().t;
                birak(yigin_.back());
                yigin_.pop_back();
            }
            return;
        }
        std::push_heap(yigin_.begin(), yigin_.end(), Sonra{});
        while (!yigin_.empty() && toplam_ - yigin_.front().t >= acik_) {
            toplam_ -= yigin_.front().t;
            std::pop_heap(yigin_.begin(), yigin_.end(), Sonra{});
            birak(yigin_.back());
            yigin_.pop_back();
        }
    }
    void ekle(Aday a) {
        ekle(std::move(a), [](const Aday&) {});
    }
    // Whether the kept rows reach the open total: a row earlier than all of them
    // would not be kept.
    bool dolu() const { return toplam_ >= acik_; }
    std::size_t boyut() const { return yigin_.size(); }
    // The kept rows in matching order, each with what stays open of it: the FIFO
    // matching (the smaller side set against the larger side's rows in their order)
    // with the rows it covers in full already taken off.
    template <class F>
    void acik_kalanlar(F&& f) {
        if (sirali_)
            std::reverse(yigin_.begin(), yigin_.end());
        else
            std::sort(yigin_.begin(), yigin_.end(), Once{});
        qint64 odenen = toplam_ - acik_;
        for (const Aday& a : yigin_) {
            const qint64 dus = std::min(a.t, odenen);
            odenen -= dus;
            if (a.t - dus > 0) f(a, a.t - dus);
        }
    }

  private:
    qint64 acik_;
    qint64 toplam_ = 0;
    bool sirali_ = true;
    std::vector<Aday> yigin_;
};

// After "SELECT … FROM hareket ": an account's rows of one side (`borc` or `alacak`
// above zero) through that side's index, from the latest in matching order back.
const char* yan_sondan(bool borc_yani) {
    return borc_yani ? "INDEXED BY ix_hareket_yas_borc WHERE cari_id=? AND borc>0 ORDER BY "
                       "COALESCE(vade, tarih) DESC, tarih DESC, id DESC"
                     : "INDEXED BY ix_hareket_yas_alacak WHERE cari_id=? AND alacak>0 ORDER BY "
                       "COALESCE(vade, tarih) DESC, tarih DESC, id DESC";
}

// Lira totals of an account from the connection's totals.
struct Toplam {
    qint64 borc = 0, alacak = 0, eksi_borc = 0, eksi_alacak = 0;
    qint64 b() const { return borc - alacak; }
    // What stays open on the larger side: the sum of its positive rows less all of
    // the other side (0 when the sides are equal).
    qint64 acik() const {
        if (borc == alacak) return 0;
        return borc > alacak ? borc - eksi_borc - alacak : alacak - eksi_alacak - borc;
    }
};

QString kod_metni(qint64 n) {
    return QStringLiteral("C") + QString::number(n).rightJustified(5, QLatin1Char('0'));
}

qint64 yeni_kod_no(Veri& v) {
    // An unusable counter goes on from the highest code stored.
    const auto en_yuksek = [&] {
        return v
            .deger(
                "SELECT MAX(CAST(substr(kod, 2) AS INTEGER)) FROM cari WHERE kod GLOB "
                "'C[0-9]*' AND substr(kod, 2) NOT GLOB '*[^0-9]*' AND "
                "CAST(substr(kod, 2) AS INTEGER) <= 999999999")
            .toLongLong();
    };
    // Whether a code is stored, as made here or with other leading zeros, through the code
    // index.
    const auto alinmis = [&](qint64 n) {
        const QString rakam = QString::number(n);
        QVariantList p;
        QString yer;
        for (qsizetype k = rakam.size(); k <= 12; ++k) {
            p << QStringLiteral("C") + rakam.rightJustified(k, QLatin1Char('0'));
            yer += yer.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        }
        return v.q1(QStringLiteral("SELECT 1 FROM cari WHERE kod IN (%1) LIMIT 1").arg(yer), p)
            .has_value();
    };
    qint64 n = v.sayac_bak(QStringLiteral("cari_kod"), alinmis, en_yuksek) + 1;
    while (n <= veri::SAYAC_EN_COK && alinmis(n)) ++n;
    if (n > veri::SAYAC_EN_COK)
        throw CariHatasi(QStringLiteral(
            "Otomatik cari kodu kalmadı (C999999999 kullanılmış); cari kodunu elle yazın."));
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
    // Digits of other scripts are stored as 0–9, so searches and duplicate checks find them.
    for (const char* k : {"kod", "tel", "tel2"}) {
        const QString ad = QString::fromLatin1(k);
        if (r.contains(ad)) r[ad] = kontrol::rakam_duzelt(r[ad]);
    }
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
    for (const Kayit& r :
         v.q(QStringLiteral("SELECT DISTINCT grup FROM cari WHERE grup IS NOT "
                            "NULL AND grup<>'' ORDER BY grup COLLATE TURKCE, grup")))
        l << r.at(0).toString();
    return l;
}

QString para(Veri& v, qint64 cid) {
    const QString p = v.deger(QStringLiteral("SELECT para FROM cari WHERE id=?"), {cid}).toString();
    return p.isEmpty() ? TRY : p;
}

// ---- Balances and the account list ------------------------------------------

qint64 bakiye(Veri& v, qint64 cid, const QString& tarihe_kadar) {
    QMutexLocker l(&v.kilit);
    QString sql;
    QVariantList p{cid};
    if (tarihe_kadar.isEmpty()) {
        toplamlar_hazir(v);
        sql = QStringLiteral(
            "SELECT COALESCE(ktop(borc),0), COALESCE(ktop(alacak),0) FROM cari_toplam WHERE "
            "cari_id=?");
    } else {
        sql = QStringLiteral(
            "SELECT COALESCE(ksum(borc),0), COALESCE(ksum(alacak),0) FROM hareket WHERE cari_id=? "
            "AND tarih<=?");
        p << tarihe_kadar;
    }
    const auto r = v.q1(sql, p);
    return r ? sayi(r->at(0)) - sayi(r->at(1)) : 0;
}

qint64 doviz_bakiye(Veri& v, qint64 cid, const QString& tarihe_kadar) {
    QMutexLocker l(&v.kilit);
    if (tarihe_kadar.isEmpty()) {
        toplamlar_hazir(v);
        return sayi(v.deger(QStringLiteral("SELECT COALESCE(ktop(") + TOPLAM_DOVIZ_SQL +
                                QStringLiteral("),0) FROM cari_toplam h JOIN cari c ON "
                                               "c.id=h.cari_id WHERE h.cari_id=?"),
                            {cid}));
    }
    QString sql =
        QStringLiteral("SELECT COALESCE(ksum(") + DOVIZ_SQL +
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
// A ledger row's debit and credit in a foreign currency from its `alacak` and its amount
// in that currency (0 when the row is in another).
BorcAlacak doviz_ba(qint64 alacak, qint64 doviz) {
    const qint64 m = alacak > 0 ? -doviz : doviz;
    return m >= 0 ? BorcAlacak{m, 0} : BorcAlacak{0, -m};
}

// A ledger row's debit and credit in the account's currency `pb`, from its columns.
BorcAlacak pb_tutar(qint64 borc, qint64 alacak, const QVariant& para, const QVariant& doviz,
                    const QString& pb) {
    if (pb == TRY) return {borc, alacak};
    return doviz_ba(alacak, para.toString() == pb ? doviz.toLongLong() : 0);
}
}  // namespace

namespace {
// Adds a list row's balances: the names of the row with them are made once and shared by
// every row of the result, as its own names are.
class Bakiyeler {
  public:
    void ekle(Kayit& r, qint64 b, qint64 pbb) {
        if (!bir_) {
            QStringList a = r.keys();
            a << QStringLiteral("bakiye");
            bir_ = std::make_shared<QStringList>(a);
            a << QStringLiteral("pb_bakiye");
            iki_ = std::make_shared<QStringList>(std::move(a));
        }
        r.genislet(bir_, qlonglong(b));
        r.genislet(iki_, qlonglong(pbb));
    }

  private:
    std::shared_ptr<QStringList> bir_, iki_;
};
}  // namespace

BorcAlacak pb_tutar(const Kayit& h, const QString& pb) {
    return pb_tutar(h.tam("borc"), h.tam("alacak"), h.deger("para"), h.deger("doviz_tutar"), pb);
}

Kayitlar liste(Veri& v, const QString& ara, const QString& tur, const QString& grup,
               const QString& bakiye_durum, bool pasif) {
    // The sums come from the connection's per-account totals, grouped by currency:
    // the same figures as summing the ledger rows, at the cost of the accounts.
    QString sql = QStringLiteral(
                      "SELECT c.*, COALESCE(ktop(h.borc),0) AS t_borc, COALESCE(ktop(h.alacak),0) "
                      "AS t_alacak, COALESCE(ktop(") +
                  TOPLAM_DOVIZ_SQL +
                  QStringLiteral("),0) AS d_bakiye, MAX(h.son_tarih) AS son_tarih FROM cari c "
                                 "LEFT JOIN cari_toplam h ON h.cari_id=c.id WHERE 1=1");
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
        const QString desen = veri::ara_deseni(ara);
        sql += QStringLiteral(
            " AND (trl(c.unvan) LIKE ? ESCAPE '\\' OR trl(c.kod) LIKE ? ESCAPE '\\' OR "
            "c.vergi_no LIKE ? ESCAPE '\\' OR trl(c.yetkili) LIKE ? ESCAPE '\\' OR "
            "c.tel LIKE ? ESCAPE '\\' OR trl(c.eposta) LIKE ? ESCAPE '\\' OR "
            "trl(c.il) LIKE ? ESCAPE '\\')");
        for (int i = 0; i < 7; ++i) p << desen;
    }
    sql += QStringLiteral(" GROUP BY c.id ORDER BY c.unvan COLLATE TURKCE, c.id");

    Kayitlar sonuc;
    Kayitlar satirlar;
    {
        QMutexLocker l(&v.kilit);
        toplamlar_hazir(v);
        satirlar = v.q(sql, p);
    }
    sonuc.reserve(satirlar.size());
    Bakiyeler ek;
    for (Kayit& r : satirlar) {
        const qint64 b = r.tam("t_borc") - r.tam("t_alacak");
        const QString pr = r.metin("para");
        const qint64 pbb = (pr.isEmpty() || pr == TRY) ? b : r.tam("d_bakiye");
        if (bakiye_durum == QStringLiteral("borclu") && pbb <= 0) continue;
        if (bakiye_durum == QStringLiteral("alacakli") && pbb >= 0) continue;
        if (bakiye_durum == QStringLiteral("sifir") && pbb != 0) continue;
        ek.ekle(r, b, pbb);
        sonuc.append(std::move(r));
    }
    return sonuc;
}

Degisenler degisenler(Veri& v, qint64 sonra) {
    Degisenler d;
    QMutexLocker l(&v.kilit);
    d.kimlik = toplamlar_hazir(v);
    d.isaret = sayi(v.deger(QStringLiteral("SELECT COALESCE(MAX(sira),0) FROM cari_isaret")));
    if (sonra >= 0)
        for (const Kayit& r :
             v.q(QStringLiteral("SELECT cari_id FROM cari_isaret WHERE sira>? ORDER BY cari_id"),
                 {sonra}))
            d.idler << sayi(r.at(0));
    return d;
}

Kayitlar liste_satirlari(Veri& v, const QList<qint64>& idler) {
    // The columns and sums of `liste`, for the accounts asked, a slice of them at a time
    // (the engine takes a limited number of values per statement).
    constexpr qsizetype DILIM = 500;
    Kayitlar satirlar;
    QMutexLocker l(&v.kilit);
    toplamlar_hazir(v);
    for (qsizetype i = 0; i < idler.size(); i += DILIM) {
        const QList<qint64> dilim = idler.mid(i, DILIM);
        QStringList yer;
        QVariantList p;
        for (const qint64 id : dilim) {
            yer << QStringLiteral("?");
            p << id;
        }
        satirlar += v.q(
            QStringLiteral("SELECT c.*, COALESCE(ktop(h.borc),0) AS t_borc, "
                           "COALESCE(ktop(h.alacak),0) AS t_alacak, COALESCE(ktop(") +
                TOPLAM_DOVIZ_SQL +
                QStringLiteral("),0) AS d_bakiye, MAX(h.son_tarih) AS son_tarih FROM cari c "
                               "LEFT JOIN cari_toplam h ON h.cari_id=c.id WHERE c.id IN (") +
                yer.join(u',') + QStringLiteral(") GROUP BY c.id ORDER BY c.id"),
            p);
    }
    Bakiyeler ek;
    for (Kayit& r : satirlar) {
        const qint64 b = r.tam("t_borc") - r.tam("t_alacak");
        const QString pr = r.metin("para");
        ek.ekle(r, b, (pr.isEmpty() || pr == TRY) ? b : r.tam("d_bakiye"));
    }
    return satirlar;
}

Ozet ozet(Veri& v) {
    Ozet o;
    QMutexLocker l(&v.kilit);
    toplamlar_hazir(v);
    for (const Kayit& r :
         v.q(QStringLiteral("SELECT ktop(borc)-ktop(alacak) FROM cari_toplam GROUP BY cari_id"))) {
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
    if (!::para::kur_basamakta(k)) throw CariHatasi(::para::KUR_BASAMAK_FAZLA);
    const qint64 tl = ::para::kurus(::para::tutar(tutar_k) * k);
    return Kayit{{QStringLiteral("tl"), qlonglong(tl)},
                 {QStringLiteral("para"), p},
                 {QStringLiteral("doviz_tutar"), qlonglong(tutar_k)},
                 {QStringLiteral("kur"), k.metin()}};
}

namespace {

// Writes one opening ("acilis") or correction ("duzeltme") row; no transaction of
// its own. `yon` is "borc" or "alacak". Returns the row id.
qint64 _el_hareketi(Veri& v, qint64 cid, const QString& tarih, const QString& tur,
                    const QString& aciklama, qint64 tutar_k, const QString& yon,
                    const QVariant& kur, const QString& vade, const QString& belge_no) {
    yon_dogrula(yon);
    const QString gun = tarih.isEmpty() ? veri::bugun() : tarih;
    kayit_tarihi_dogrula(gun);
    if (!vade.isEmpty()) kayit_tarihi_dogrula(vade);
    const Kayit t = tl_doviz(v, cid, tutar_k, kur);
    if (!::para::sinirda(tutar_k) || !::para::sinirda(t.tam("tl")))
        throw CariHatasi(::para::TUTAR_BUYUK);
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

}  // namespace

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

// Finishes statement rows as they are read, in their own room: "notu" (the last column)
// goes into the description and gives way to the running columns. Forward, `b` and `pbb`
// are the balances before the next row; backward (rows latest first), after it.
struct EkstreBicimi {
    QString pb;
    bool geri = false;
    qint64 b = 0, pbb = 0;
    qint64 borc = 0, alacak = 0, pb_borc = 0, pb_alacak = 0;
    // The key of the last row read.
    QString son_tarih;
    qint64 son_id = 0;
    int n = 0;

    veri::SatirBicimi bicim() {
        veri::SatirBicimi x;
        x.ek = 4;
        x.adlar = [this](QStringList a) {
            i_notu = int(a.size()) - 1;
            a.removeLast();
            i_id = int(a.indexOf(QStringLiteral("id")));
            i_tarih = int(a.indexOf(QStringLiteral("tarih")));
            i_aciklama = int(a.indexOf(QStringLiteral("aciklama")));
            i_borc = int(a.indexOf(QStringLiteral("borc")));
            i_alacak = int(a.indexOf(QStringLiteral("alacak")));
            i_para = int(a.indexOf(QStringLiteral("para")));
            i_doviz = int(a.indexOf(QStringLiteral("doviz_tutar")));
            a << QStringLiteral("bakiye") << QStringLiteral("pb") << QStringLiteral("pb_borc")
              << QStringLiteral("pb_alacak") << QStringLiteral("pb_bakiye");
            return a;
        };
        x.satir = [this](QVariant* d) { satir(d); };
        return x;
    }

  private:
    int i_notu = -1, i_id = -1, i_tarih = -1, i_aciklama = -1, i_borc = -1, i_alacak = -1,
        i_para = -1, i_doviz = -1;

    void satir(QVariant* d) {
        auto tam = [d](int i) { return i < 0 ? 0 : d[i].toLongLong(); };
        const QVariant& notu = d[i_notu];
        if (!bos(notu) && i_aciklama >= 0) {
            const QString temiz = not_temizle(notu);
            if (!temiz.isEmpty()) {
                const QString kendi = d[i_aciklama].toString();
                d[i_aciklama] = kendi.isEmpty() ? temiz : kendi + QStringLiteral(" — ") + temiz;
            }
        }
        const qint64 r_borc = tam(i_borc), r_alacak = tam(i_alacak);
        const BorcAlacak x = pb_tutar(r_borc, r_alacak, i_para < 0 ? QVariant() : d[i_para],
                                      i_doviz < 0 ? QVariant() : d[i_doviz], pb);
        if (!geri) {
            b += r_borc - r_alacak;
            pbb += x.borc - x.alacak;
        }
        borc += r_borc;
        alacak += r_alacak;
        pb_borc += x.borc;
        pb_alacak += x.alacak;
        d[i_notu] = qlonglong(b);
        d[i_notu + 1] = pb;
        d[i_notu + 2] = qlonglong(x.borc);
        d[i_notu + 3] = qlonglong(x.alacak);
        d[i_notu + 4] = qlonglong(pbb);
        if (geri) {
            b -= r_borc - r_alacak;
            pbb -= x.borc - x.alacak;
        }
        son_id = tam(i_id);
        if (i_tarih >= 0) son_tarih = d[i_tarih].toString();
        ++n;
    }
};

const QString EKSTRE_SQL = QStringLiteral(
    "SELECT h.*, COALESCE(f.aciklama, o.aciklama) AS notu FROM hareket h "
    "LEFT JOIN fatura f ON f.id=h.fatura_id LEFT JOIN odeme o ON o.id=h.odeme_id WHERE "
    "h.cari_id=?");

// The lira and own-currency sums of the account's rows dated after `gun`.
std::pair<qint64, qint64> sonraki_toplam(Veri& v, qint64 cid, const QString& pb, const QString& gun) {
    const auto r = v.q1(QStringLiteral("SELECT COALESCE(ksum(h.borc),0)-COALESCE(ksum(h.alacak),0), "
                                       "COALESCE(ksum(CASE WHEN h.para=? THEN (CASE WHEN "
                                       "h.alacak>0 THEN -COALESCE(h.doviz_tutar,0) ELSE "
                                       "COALESCE(h.doviz_tutar,0) END) ELSE 0 END),0) FROM "
                                       "hareket h WHERE h.cari_id=? AND h.tarih>?"),
                        {pb, cid, gun});
    if (!r) return {0, 0};
    return {sayi(r->at(0)), sayi(r->at(1))};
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
    QString sql = EKSTRE_SQL;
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

    EkstreBicimi x;
    x.pb = e.pb;
    x.b = e.devir;
    x.pbb = e.pb_devir;
    e.satirlar = v.q(sql, p, x.bicim());
    e.borc = x.borc;
    e.alacak = x.alacak;
    e.pb_borc = x.pb_borc;
    e.pb_alacak = x.pb_alacak;
    e.bakiye = x.b;
    e.pb_bakiye = x.pbb;
    return e;
}

EkstreSayfalari::EkstreSayfalari(Veri& v, qint64 cid, const QString& bas, const QString& bit)
    : cid_(cid), bas_(bas), bit_(bit) {
    pb_ = para(v, cid);
    // The balances after the last row: the kept totals, less the rows after the period.
    bakiye_ = cari::bakiye(v, cid);
    pb_bakiye_ = pb_ == TRY ? bakiye_ : cari::doviz_bakiye(v, cid);
    // A period that ends before it starts holds no row: its end is its carried balance.
    QString son = bit;
    if (!bas.isEmpty() && !bit.isEmpty() && bit < bas)
        son = iso_metin(iso_tarih(bas).addDays(-1));
    if (!son.isEmpty()) {
        const auto [tl, d] = sonraki_toplam(v, cid, pb_, son);
        bakiye_ -= tl;
        pb_bakiye_ -= pb_ == TRY ? tl : d;
    }
}

Kayitlar EkstreSayfalari::onceki(Veri& v, int n) {
    if (bitti_ || n <= 0) return {};
    QString sql = EKSTRE_SQL;
    QVariantList p{cid_};
    if (!bas_.isEmpty()) {
        sql += QStringLiteral(" AND h.tarih>=?");
        p << bas_;
    }
    if (!bit_.isEmpty()) {
        sql += QStringLiteral(" AND h.tarih<=?");
        p << bit_;
    }
    if (okunan_ > 0) {
        sql += QStringLiteral(" AND (h.tarih, h.id)<(?, ?)");
        p << son_tarih_ << qlonglong(son_id_);
    }
    sql += QStringLiteral(" ORDER BY h.tarih DESC, h.id DESC LIMIT ?");
    p << n;

    EkstreBicimi x;
    x.pb = pb_;
    x.geri = true;
    x.b = bakiye_;
    x.pbb = pb_bakiye_;
    Kayitlar satirlar = v.q(sql, p, x.bicim());
    std::reverse(satirlar.begin(), satirlar.end());
    if (x.n > 0) {
        son_tarih_ = x.son_tarih;
        son_id_ = x.son_id;
    }
    okunan_ += x.n;
    bakiye_ = x.b;
    pb_bakiye_ = x.pbb;
    if (x.n < n) bitti_ = true;
    return satirlar;
}

namespace {

// A row's own-currency amount, debit less credit, as pb_tutar gives it for the currency bound
// to its `?`.
const QString PB_NET_SQL = QStringLiteral(
    "CASE WHEN h.para=? THEN (CASE WHEN h.alacak>0 THEN -COALESCE(h.doviz_tutar,0) ELSE "
    "COALESCE(h.doviz_tutar,0) END) ELSE 0 END");

}  // namespace

EkstreParcalari::EkstreParcalari(Veri& v, qint64 cid, const QString& bas, const QString& bit)
    : cid_(cid), bas_(bas), bit_(bit) {
    pb_ = para(v, cid);
    // After the last row: the kept totals, less the rows after the period. A statement
    // without rows (as a period that ends before it starts) has one cut, its carried
    // balance, set last.
    qint64 son = cari::bakiye(v, cid);
    qint64 pb_son = pb_ == TRY ? son : cari::doviz_bakiye(v, cid);
    if (!bit.isEmpty()) {
        const auto [tl, d] = sonraki_toplam(v, cid, pb_, bit);
        son -= tl;
        pb_son -= pb_ == TRY ? tl : d;
    }
    if (!bas.isEmpty()) {
        const QString onceki = iso_metin(iso_tarih(bas).addDays(-1));
        devir_ = cari::bakiye(v, cid, onceki);
        pb_devir_ = pb_ == TRY ? devir_ : cari::doviz_bakiye(v, cid, onceki);
    }
    if (bas.isEmpty() && bit.isEmpty()) {
        QMutexLocker l(&v.kilit);
        toplamlar_hazir(v);
        n_ = sayi(v.deger(
            QStringLiteral("SELECT COALESCE(SUM(n),0) FROM cari_toplam WHERE cari_id=?"), {cid}));
    } else {
        QVariantList p{cid};
        const QString k = _kosul(p);
        n_ = sayi(v.deger(QStringLiteral("SELECT COUNT(*) FROM hareket h WHERE h.cari_id=?") + k, p));
    }
    kesitler_[n_] = Kesit{son, pb_son, {}, {}};
    kesitler_[0] = Kesit{devir_, pb_devir_, {}, {}};
}

QString EkstreParcalari::_kosul(QVariantList& p) const {
    QString s;
    if (!bas_.isEmpty()) {
        s += QStringLiteral(" AND h.tarih>=?");
        p << bas_;
    }
    if (!bit_.isEmpty()) {
        s += QStringLiteral(" AND h.tarih<=?");
        p << bit_;
    }
    return s;
}

void EkstreParcalari::_kesit(qint64 i, qint64 b, qint64 pbb, const std::optional<Anahtar>& once,
                             const std::optional<Anahtar>& sonra) {
    auto [it, yeni] = kesitler_.try_emplace(i, Kesit{b, pbb, once, sonra});
    if (yeni) return;
    if (!it->second.once) it->second.once = once;
    if (!it->second.sonra) it->second.sonra = sonra;
}

Kayitlar EkstreParcalari::oku(Veri& v, qint64 ilk, qint64 adet) {
    const qint64 son = std::min(n_, ilk + std::max<qint64>(0, adet));
    ilk = std::max<qint64>(0, ilk);
    if (son <= ilk) return {};
    // The nearest cut at or before the part that reads on forward (the first row's, or one
    // with the key before it), and at or after it that reads back: the one with fewer rows
    // to pass over.
    auto f = kesitler_.upper_bound(ilk);
    do --f;
    while (f->first > 0 && !f->second.once);
    auto g = kesitler_.lower_bound(son);
    while (g->first < n_ && !g->second.sonra) ++g;
    const bool ileri = ilk - f->first <= g->first - son;
    const qint64 atla = ileri ? ilk - f->first : g->first - son;
    const Kesit& k = ileri ? f->second : g->second;
    qint64 b = k.b, pbb = k.pbb;
    std::optional<Anahtar> anahtar = ileri ? k.once : k.sonra;
    const QString sira =
        ileri ? QStringLiteral(" ORDER BY h.tarih, h.id") : QStringLiteral(" ORDER BY h.tarih DESC, h.id DESC");
    const auto kosullu = [&](QVariantList& p) {
        QString s = _kosul(p);
        if (anahtar) {
            s += ileri ? QStringLiteral(" AND (h.tarih, h.id)>(?, ?)")
                       : QStringLiteral(" AND (h.tarih, h.id)<(?, ?)");
            p << anahtar->tarih << qlonglong(anahtar->id);
        }
        return s;
    };
    if (atla > 0) {
        // The key of the last row passed over, then what the rows passed over move.
        QVariantList p{cid_};
        QString sql = QStringLiteral("SELECT h.tarih, h.id FROM hareket h WHERE h.cari_id=?") +
                      kosullu(p) + sira + QStringLiteral(" LIMIT 1 OFFSET ?");
        p << atla - 1;
        const auto r = v.q1(sql, p);
        if (!r) return {};  // fewer rows than counted: the statement changed since
        const Anahtar yeni{r->at(0).toString(), sayi(r->at(1))};
        QVariantList q{pb_, cid_};
        sql = QStringLiteral("SELECT COALESCE(ksum(h.borc),0)-COALESCE(ksum(h.alacak),0), COALESCE(ksum(") +
              PB_NET_SQL + QStringLiteral("),0) FROM hareket h WHERE h.cari_id=?") + kosullu(q) +
              (ileri ? QStringLiteral(" AND (h.tarih, h.id)<=(?, ?)")
                     : QStringLiteral(" AND (h.tarih, h.id)>=(?, ?)"));
        q << yeni.tarih << qlonglong(yeni.id);
        const auto t = v.q1(sql, q);
        const qint64 tl = t ? sayi(t->at(0)) : 0;
        const qint64 d = pb_ == TRY ? tl : t ? sayi(t->at(1)) : 0;
        b += ileri ? tl : -tl;
        pbb += ileri ? d : -d;
        anahtar = yeni;
    }
    QVariantList p{cid_};
    const QString sql = EKSTRE_SQL + kosullu(p) + sira + QStringLiteral(" LIMIT ?");
    p << son - ilk;
    EkstreBicimi x;
    x.pb = pb_;
    x.geri = !ileri;
    x.b = b;
    x.pbb = pbb;
    Kayitlar satirlar = v.q(sql, p, x.bicim());
    if (!ileri) std::reverse(satirlar.begin(), satirlar.end());
    okunan_ += x.n;
    if (satirlar.isEmpty()) return satirlar;
    // Where the part begins and ends, with the balances and keys there.
    const auto anahtari = [](const Kayit& r) {
        return Anahtar{r.deger(QStringLiteral("tarih")).toString(), r.tam("id")};
    };
    const qint64 a = ileri ? ilk : son - qint64(satirlar.size());
    const qint64 z = ileri ? ilk + qint64(satirlar.size()) : son;
    if (ileri) {
        _kesit(a, b, pbb, anahtar, anahtari(satirlar.first()));
        _kesit(z, x.b, x.pbb, anahtari(satirlar.last()), std::nullopt);
    } else {
        _kesit(z, b, pbb, anahtari(satirlar.last()), anahtar);
        _kesit(a, x.b, x.pbb, std::nullopt, anahtari(satirlar.first()));
    }
    return satirlar;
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

namespace {

// How much of the account's larger side stays open (in lira, or in its own currency
// `p`) and which side that is, from the kept totals. The caller holds `v.kilit`.
qint64 acik_toplam(Veri& v, qint64 cid, const QString& p, bool& alacagimiz) {
    toplamlar_hazir(v);
    const bool tl = p == TRY;
    qint64 acik = 0;
    alacagimiz = false;
    if (tl) {
        // Through the connection's kept statement: asked for every account's items.
        Toplam t;
        if (const auto r = v.q1(QStringLiteral("SELECT COALESCE(ktop(borc),0), "
                                               "COALESCE(ktop(alacak),0), "
                                               "COALESCE(ktop(eksi_borc),0), "
                                               "COALESCE(ktop(eksi_alacak),0) FROM cari_toplam "
                                               "WHERE cari_id=?"),
                                {cid}))
            t = {r->at(0).toLongLong(), r->at(1).toLongLong(), r->at(2).toLongLong(),
                 r->at(3).toLongLong()};
        alacagimiz = t.borc > t.alacak;
        acik = t.acik();
    } else {
        const qint64 d = sayi(v.deger(
            QStringLiteral("SELECT doviz FROM cari_toplam WHERE cari_id=? AND para=?"),
            {cid, p}));
        alacagimiz = d > 0;
        acik = d < 0 ? -d : d;
    }
    return acik;
}

}  // namespace

Kayitlar acik_kalemler(Veri& v, qint64 cid, const QString& bugun_, bool pb) {
    const QDate ref = referans(bugun_);
    const QString p = pb ? para(v, cid) : TRY;
    const bool tl = p == TRY;
    Kayitlar sonuc;
    // Every open item shares one list of names.
    static const auto adlar = std::make_shared<QStringList>(
        QStringList{QStringLiteral("id"), QStringLiteral("tarih"), QStringLiteral("vade"),
                    QStringLiteral("belge_no"), QStringLiteral("aciklama"), QStringLiteral("tutar"),
                    QStringLiteral("kalan"), QStringLiteral("gecikme"), QStringLiteral("fatura_id"),
                    QStringLiteral("para")});
    QMutexLocker l(&v.kilit);
    bool alacagimiz = false;
    const qint64 acik = acik_toplam(v, cid, p, alacagimiz);
    if (acik == 0) return sonuc;
    // What an open item shows of its row goes into the row's place in a block of values
    // as the row is read (the rows it keeps are not read again); its amounts, what stays
    // open and the days overdue are filled in once known. A row no longer kept gives its
    // place to the next.
    constexpr int GENISLIK = 10;
    struct Yer {
        qint32 blok;  // in `bloklar`
        QVariant* d;
    };
    std::vector<std::shared_ptr<KayitBlogu>> bloklar;
    std::vector<Yer> yerler;
    std::vector<qint32> bos_yerler;
    qsizetype blok_satir = 32;
    // A place for the row just read: a free one (its values to be set), else the next of
    // the last block (its values to be made there, in order).
    const auto yer_al = [&]() -> std::pair<qint32, bool> {
        if (!bos_yerler.empty()) {
            const qint32 y = bos_yerler.back();
            bos_yerler.pop_back();
            return {y, false};
        }
        if (bloklar.empty() || bloklar.back()->kalan() < GENISLIK) {
            auto b = std::make_shared<KayitBlogu>(blok_satir * GENISLIK);
            b->adlar = adlar;
            blok_satir = std::min<qsizetype>(blok_satir * 2, 1024);
            bloklar.push_back(std::move(b));
        }
        yerler.push_back({qint32(bloklar.size() - 1), bloklar.back()->son()});
        return {qint32(yerler.size() - 1), true};
    };
    // Rows share few dates and descriptions: each met again is the text made before.
    struct Gun {
        qint32 g = -1;
        QString metin;
    };
    std::array<Gun, 512> gunler;
    // `g`: the value's text as a plain date's number, as the row's place was read (-1 for
    // any other text).
    const auto tarih_degeri = [&](const veri::Hucre& h, qint32 g) -> QVariant {
        if (g < 0 || h.tur() != SQLITE_TEXT) return h.deger();
        Gun& y = gunler[std::size_t(g) % gunler.size()];
        if (y.g != g) {
            const std::string_view t = h.metin();
            y = {g, QString::fromLatin1(t.data(), qsizetype(t.size()))};
        }
        return y.metin;
    };
    std::array<std::pair<std::string, QString>, 4> aciklamalar;
    unsigned yeni_aciklama = 0;
    const auto aciklama_degeri = [&](const veri::Hucre& h) -> QVariant {
        if (h.tur() != SQLITE_TEXT) return h.deger();
        const std::string_view t = h.metin();
        for (const auto& [bayt, metin] : aciklamalar)
            if (!metin.isNull() && bayt == t) return metin;
        auto& y = aciklamalar[yeni_aciklama++ % aciklamalar.size()];
        y = {std::string(t), QString::fromUtf8(t.data(), qsizetype(t.size()))};
        return y.second;
    };
    const QVariant para_degeri(p);
    const auto birak = [&](const Aday& d) {
        QVariant* r = yerler[std::size_t(d.ek)].d;
        for (int i = 0; i < GENISLIK; ++i) r[i] = QVariant();
        bos_yerler.push_back(d.ek);
    };
    // The rows are then read in any order and only the latest of that side are kept.
    Kuyruk k(acik);
    {
        // In lira the side's rows come through its index from the latest back, and
        // only until what they hold reaches the open total: every earlier row is covered.
        // The row's currency columns count only for the account's own currency.
        static const QString sqller[3] = {
            QStringLiteral("SELECT id, borc, alacak, NULL, NULL, vade, tarih, belge_no, "
                           "aciklama, fatura_id FROM hareket ") +
                QString::fromLatin1(yan_sondan(false)),
            QStringLiteral("SELECT id, borc, alacak, NULL, NULL, vade, tarih, belge_no, "
                           "aciklama, fatura_id FROM hareket ") +
                QString::fromLatin1(yan_sondan(true)),
            QStringLiteral("SELECT id, borc, alacak, para, doviz_tutar, vade, tarih, belge_no, "
                           "aciklama, fatura_id FROM hareket WHERE cari_id=?")};
        Adimlar a(v, sqller[tl ? int(alacagimiz) : 2], Adimlar::Kalici{});
        a.bagla(1, cid);
        const QByteArray pb8 = p.toUtf8();
        while (a.adim()) {
            BorcAlacak x{a.tam(1), a.tam(2)};
            if (!tl)
                x = doviz_ba(x.alacak,
                             a.metin(3) == std::string_view(pb8.constData(), size_t(pb8.size()))
                                 ? a.tam(4)
                                 : 0);
            const qint64 t = alacagimiz ? x.borc : x.alacak;
            if (t <= 0) continue;
            const bool vade_bos = a.bos(5);
            Aday d(vade_bos ? a.metin(6) : a.metin(5), a.metin(6), a.tam(0), t);
            const auto alinan = yer_al();
            const auto y = std::get<0>(alinan);
            const bool yeni = std::get<1>(alinan);
            d.ek = y;
            KayitBlogu& blok = *bloklar[std::size_t(yerler[std::size_t(y)].blok)];
            QVariant* const yd = yerler[std::size_t(y)].d;
            int i = 0;
            const auto koy = [&](QVariant&& x) {
                if (yeni)
                    blok.ekle(std::move(x));
                else
                    yd[i] = std::move(x);
                ++i;
            };
            koy(a.deger(0));
            koy(tarih_degeri(a[6], d.tarih));
            koy(vade_bos ? QVariant() : tarih_degeri(a[5], d.sira));
            koy(a.deger(7));
            koy(aciklama_degeri(a[8]));
            koy({});
            koy({});
            koy({});
            koy(a.deger(9));
            koy(QVariant(para_degeri));
            k.ekle(std::move(d), birak);
            if (tl && k.dolu()) break;
        }
    }
    sonuc.reserve(qsizetype(k.boyut()));
    k.acik_kalanlar([&](const Aday& d, qint64 kalan) {
        const Yer& y = yerler[std::size_t(d.ek)];
        QVariant* r = y.d;
        if (bos(r[2])) r[2] = r[1];  // the due date, else the date
        // A plain due date is counted from the number it was read into.
        qint64 g;
        const QDate gun(d.sira / 10000, d.sira / 100 % 100, d.sira % 100);
        if (!d.metin && gun.isValid())
            g = gun.daysTo(ref);
        else
            g = gecikme(r[2], ref);
        r[5] = qlonglong(d.t);
        r[6] = qlonglong(kalan);
        r[7] = qlonglong(g);
        sonuc.append(Kayit(bloklar[std::size_t(y.blok)], r, GENISLIK));
    });
    return sonuc;
}

AcikOzet acik_ozet(Veri& v, qint64 cid, const QString& bugun_, bool pb) {
    const QDate ref = referans(bugun_);
    const QString p = pb ? para(v, cid) : TRY;
    AcikOzet o;
    if (p != TRY) {
        // An own-currency row's side is told by columns no index holds.
        for (const Kayit& k : acik_kalemler(v, cid, bugun_, pb)) {
            ++o.n;
            if (k.tam(QStringLiteral("gecikme")) > 0) o.geciken += k.tam(QStringLiteral("kalan"));
        }
        return o;
    }
    QMutexLocker l(&v.kilit);
    bool alacagimiz = false;
    const qint64 acik = acik_toplam(v, cid, p, alacagimiz);
    if (acik == 0) return o;
    // As acik_kalemler in lira, from the side's index alone.
    Kuyruk k(acik);
    const std::string sql = std::string("SELECT id, ") + (alacagimiz ? "borc" : "alacak") +
                            ", COALESCE(vade, tarih), tarih FROM hareket " +
                            yan_sondan(alacagimiz);
    Adimlar a(v, sql.c_str());
    a.bagla(1, cid);
    while (a.adim()) {
        const qint64 t = a.tam(1);
        if (t <= 0) continue;
        k.ekle(Aday(a.metin(2), a.metin(3), a.tam(0), t));
        if (k.dolu()) break;
    }
    k.acik_kalanlar([&](const Aday& d, qint64 kalan) {
        ++o.n;
        // A plain due date is counted from its number, as in acik_kalemler.
        if (!d.metin) {
            const QDate gun(d.sira / 10000, d.sira / 100 % 100, d.sira % 100);
            if (gun.isValid() && ref.isValid()) {
                if (gun < ref) o.geciken += kalan;
                return;
            }
        }
        // An empty due date counts as the row's date, as in acik_kalemler.
        std::string vade = d.sira_metni();
        if (vade.empty()) vade = d.tarih_metni();
        if (gecikme(QString::fromStdString(vade), ref) > 0) o.geciken += kalan;
    });
    return o;
}

int dilim(qint64 gecikme) {
    for (int i = 0; i < int(DILIMLER.size()); ++i) {
        const Dilim& d = DILIMLER[i];
        if ((!d.alt || gecikme >= *d.alt) && (!d.ust || gecikme <= *d.ust)) return i;
    }
    return int(DILIMLER.size()) - 1;
}

namespace {

// One account's aging row (without its title) and what stays open of its side.
struct Yaslanan {
    YasSatiri y;
    qint64 acik = 0;  // what the matching leaves open: the side's positive rows less the other side
    void gecikmeli(qint64 k, qint64 g) {
        if (k <= 0) return;
        y.dilimler[dilim(g)] += k;
        if (!y.en_eski || g > *y.en_eski) y.en_eski = g;
    }
};

// Accounts on the asked side with their balances, from the connection's totals.
std::unordered_map<qint64, Yaslanan> yan_hesaplari(Veri& v, bool alacak_yonu,
                                                   std::optional<qint64> tek = {}) {
    std::unordered_map<qint64, Yaslanan> l;
    Adimlar x(v, tek ? "SELECT cari_id, ktop(borc), ktop(alacak), ktop(eksi_borc), "
                       "ktop(eksi_alacak) FROM cari_toplam WHERE cari_id=? GROUP BY cari_id"
                     : "SELECT cari_id, ktop(borc), ktop(alacak), ktop(eksi_borc), "
                       "ktop(eksi_alacak) FROM cari_toplam GROUP BY cari_id");
    if (tek) x.bagla(1, *tek);
    while (x.adim()) {
        const qint64 tb = x.tam(1), ta = x.tam(2), b = tb - ta;
        if (alacak_yonu ? b <= 0 : b >= 0) continue;
        Yaslanan h;
        h.y.cari_id = x.tam(0);
        h.y.toplam = b < 0 ? -b : b;
        h.acik = b > 0 ? tb - x.tam(3) - ta : ta - x.tam(4) - tb;
        l.emplace(h.y.cari_id, std::move(h));
    }
    return l;
}

// An account's rows of the side from the latest in matching order back, through the
// side's index (kept with the totals): only as many as stay open are read. What the
// FIFO matching leaves open is the tail of that order which reaches `acik`; a row
// across the boundary stays open in part, and what the rows do not reach (the other
// side's total below zero) stays open on the earliest row, as matching forward gives.
class SondanYasla {
  public:
    SondanYasla(Veri& v, bool alacak_yonu)
        : a_(v, (std::string(alacak_yonu ? "SELECT borc" : "SELECT alacak") +
                 ", COALESCE(vade, tarih), tarih FROM hareket " + yan_sondan(alacak_yonu))
                    .c_str()) {}

    void yasla(Yaslanan& h, const QDate& ref) {
        if (h.acik <= 0) return;
        a_.sifirla();
        a_.bagla(1, h.y.cari_id);
        qint64 kalan = h.acik;
        std::optional<std::pair<qint64, qint64>> son;  // the last row read: open amount, days
        while (kalan > 0 && a_.adim()) {
            if (son) h.gecikmeli(son->first, son->second);
            const qint64 t = std::min(a_.tam(0), kalan);
            kalan -= t;
            son = {{t, gun(ref)}};
        }
        if (son) h.gecikmeli(son->first + kalan, son->second);
    }

  private:
    // Days overdue: from the due date, or the date when the due date is empty.
    qint64 gun(const QDate& ref) const {
        std::string_view vade = a_.metin(1);
        if (vade.empty()) vade = a_.metin(2);
        if (const qint32 n = gun_sayisi(vade); n >= 0)
            if (const QDate g(n / 10000, n / 100 % 100, n % 100); g.isValid()) return g.daysTo(ref);
        return gecikme(QString::fromUtf8(vade.data(), qsizetype(vade.size())), ref);
    }
    Adimlar a_;
};

// Every account of the side, each through the side's index.
void hepsini_yasla(Veri& v, bool alacak_yonu, const QDate& ref,
                   std::unordered_map<qint64, Yaslanan>& hesaplar) {
    if (hesaplar.empty()) return;
    const KucukOnbellek k(v);
    SondanYasla y(v, alacak_yonu);
    for (auto& [cid, h] : hesaplar) y.yasla(h, ref);
}

// One account anew; none when it is not on the side.
std::optional<YasSatiri> hesabi_yasla(Veri& v, qint64 cid, bool alacak_yonu, const QDate& ref) {
    auto l = yan_hesaplari(v, alacak_yonu, cid);
    if (l.empty()) return std::nullopt;
    Yaslanan& h = l.begin()->second;
    SondanYasla(v, alacak_yonu).yasla(h, ref);
    return h.y;
}

// The aging last worked out per side and connection (the window's and its workers'
// spares), for the dashboard and the accounts page asking again: valid for the same
// connection, build of the totals and reference day; the accounts whose rows changed
// since (marked by the file's triggers, whoever wrote) are worked out anew. The
// connection used last stands first.
// The accounts are shared with the answers made from them, never copied whole.
using YasHesaplari = std::unordered_map<qint64, YasSatiri>;
struct YasBellegi {
    sqlite3* db = nullptr;
    qint64 kimlik = 0, isaret = -1;
    QDate ref;
    std::shared_ptr<const YasHesaplari> hesaplar;
};
constexpr size_t YAS_BAGLANTI = 3;
QMutex yas_kilidi;
std::vector<YasBellegi> yas_bellegi[2];

// The kept aging of a side for `db`, brought to the front; none when not kept.
YasBellegi* yas_bul(bool alacak_yonu, sqlite3* db) {
    std::vector<YasBellegi>& l = yas_bellegi[alacak_yonu ? 0 : 1];
    auto it = std::find_if(l.begin(), l.end(), [&](const YasBellegi& m) { return m.db == db; });
    if (it == l.end()) return nullptr;
    std::rotate(l.begin(), it, it + 1);
    return &l.front();
}

void yas_tut(bool alacak_yonu, YasBellegi m) {
    std::vector<YasBellegi>& l = yas_bellegi[alacak_yonu ? 0 : 1];
    if (YasBellegi* eski = yas_bul(alacak_yonu, m.db)) {
        *eski = std::move(m);
        return;
    }
    l.insert(l.begin(), std::move(m));
    if (l.size() > YAS_BAGLANTI) l.pop_back();
}

// While it lives, the connection's reads share one read transaction (none is begun
// inside one already open), instead of each account's statement beginning its own.
class OkumaIslemi {
  public:
    explicit OkumaIslemi(Veri& v) : db_(v.db()), acan_(sqlite3_get_autocommit(db_) != 0) {
        if (!acan_) return;
        if (const int rc = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr); rc != SQLITE_OK)
            throw veri::motor_hatasi(rc, veri::Is::Kayit, db_);
    }
    ~OkumaIslemi() {
        if (acan_ && !sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);  // nothing was written
    }
    OkumaIslemi(const OkumaIslemi&) = delete;
    OkumaIslemi& operator=(const OkumaIslemi&) = delete;

  private:
    sqlite3* db_;
    bool acan_;
};

}  // namespace

QList<YasSatiri> yaslandirma(Veri& v, const QString& yon, const QString& bugun_) {
    const QDate ref = referans(bugun_);
    const bool alacak_yonu = yon == ALACAK;
    QMutexLocker l(&v.kilit);
    const qint64 kimlik = toplamlar_hazir(v);
    // Inside a transaction what is read may still be rolled back: it is not kept.
    const bool kalici = sqlite3_get_autocommit(v.db()) != 0;
    const OkumaIslemi okuma(v);
    const qint64 isaret =
        sayi(v.deger(QStringLiteral("SELECT COALESCE(MAX(sira),0) FROM cari_isaret")));
    std::shared_ptr<const YasHesaplari> hesaplar;
    bool degisti = true;  // not as kept: kept anew
    {
        QMutexLocker b(&yas_kilidi);
        const YasBellegi* m = yas_bul(alacak_yonu, v.db());
        if (m && m->kimlik == kimlik && m->ref == ref && m->isaret <= isaret) {
            hesaplar = m->hesaplar;
            degisti = m->isaret < isaret;
        }
        if (hesaplar && degisti) {
            auto yeni = std::make_shared<YasHesaplari>(*hesaplar);
            for (const Kayit& r : v.q(QStringLiteral("SELECT cari_id FROM cari_isaret "
                                                     "WHERE sira>?"),
                                      {m->isaret})) {
                const qint64 cid = sayi(r.at(0));
                yeni->erase(cid);
                if (auto y = hesabi_yasla(v, cid, alacak_yonu, ref)) yeni->emplace(cid, *y);
            }
            hesaplar = std::move(yeni);
        }
    }
    if (!hesaplar) {
        auto yeni = yan_hesaplari(v, alacak_yonu);
        hepsini_yasla(v, alacak_yonu, ref, yeni);
        auto h = std::make_shared<YasHesaplari>();
        for (auto& [cid, x] : yeni) h->emplace(cid, std::move(x.y));
        hesaplar = std::move(h);
    }
    if (kalici && degisti) {
        QMutexLocker b(&yas_kilidi);
        yas_tut(alacak_yonu, {v.db(), kimlik, isaret, ref, hesaplar});
    }
    QList<YasSatiri> sonuc;
    sonuc.reserve(qsizetype(hesaplar->size()));
    Adimlar c(v, "SELECT id, unvan FROM cari ORDER BY unvan COLLATE TURKCE, id");
    while (c.adim()) {
        auto it = hesaplar->find(c.tam(0));
        if (it == hesaplar->end()) continue;
        sonuc.append(it->second);
        sonuc.last().unvan = c.deger(1).toString();
    }
    return sonuc;
}

namespace {

// The overdue figures last worked out per connection, as the aging keeps its own: valid
// for the same connection, build of the totals, reference day and change mark.
struct GecenBellegi {
    sqlite3* db = nullptr;
    qint64 kimlik = 0, isaret = -1;
    QDate ref;
    Gecenler g;
};
QMutex gecen_kilidi;
std::vector<GecenBellegi> gecen_bellegi;

}  // namespace

Gecenler vadesi_gecenler(Veri& v, const QString& bugun_) {
    const QDate ref = referans(bugun_);
    const QByteArray gun = iso_metin(ref).toLatin1(), ay = gun.left(7),
                     ay_sonu = iso_metin(QDate(ref.year(), ref.month(), 1).addMonths(1)).toLatin1();
    const auto metin = [](Adimlar& a, int i, const QByteArray& t) {
        sqlite3_bind_text(a.st(), i, t.constData(), int(t.size()), SQLITE_STATIC);
    };
    Gecenler g;
    QMutexLocker l(&v.kilit);
    const qint64 kimlik = toplamlar_hazir(v);
    // Inside a transaction what is read may still be rolled back: it is not kept.
    const bool kalici = sqlite3_get_autocommit(v.db()) != 0;
    const OkumaIslemi okuma(v);
    qint64 isaret = 0;
    {
        Adimlar m(v, "SELECT COALESCE(MAX(sira),0) FROM cari_isaret");
        if (m.adim()) isaret = m.tam(0);
    }
    {
        QMutexLocker b(&gecen_kilidi);
        for (const GecenBellegi& k : gecen_bellegi)
            if (k.db == v.db() && k.kimlik == kimlik && k.isaret == isaret && k.ref == ref)
                return k.g;
    }
    auto hesaplar = yan_hesaplari(v, true);
    std::unordered_set<qint64> kayitli, duzensiz;
    {
        Adimlar c(v, "SELECT id FROM cari");
        while (c.adim()) kayitli.insert(c.tam(0));
        Adimlar d(v,
                  "SELECT DISTINCT cari_id FROM cari_vade INDEXED BY ix_cari_vade_duzensiz WHERE "
                  "ay=0 AND gun NOT GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'");
        while (d.adim()) duzensiz.insert(d.tam(0));
    }
    // With plain due dates every row due from the reference day on comes after the overdue
    // ones in matching order: what those rows hold stays open first, the rest of what is
    // open is overdue (on the earliest row too, when the rows do not reach it). What is
    // due from the day on: the rest of its month by day, the months after it by month.
    Adimlar sonra(v,
                  "SELECT (SELECT COALESCE(ktop(tutar),0) FROM cari_vade WHERE cari_id=?1 AND "
                  "ay=0 AND gun>=?2 AND gun<?3)+(SELECT COALESCE(ktop(tutar),0) FROM cari_vade "
                  "WHERE cari_id=?1 AND ay=1 AND gun>?4), EXISTS (SELECT 1 FROM cari_vade WHERE "
                  "cari_id=?1 AND ay=0 AND gun<?2)");
    metin(sonra, 2, gun);
    metin(sonra, 3, ay_sonu);
    metin(sonra, 4, ay);
    std::optional<SondanYasla> tek_tek;
    for (auto& [cid, h] : hesaplar) {
        if (!kayitli.contains(cid) || h.acik <= 0) continue;
        qint64 t = 0;
        if (duzensiz.contains(cid)) {
            if (!tek_tek) tek_tek.emplace(v, true);
            tek_tek->yasla(h, ref);
            for (size_t i = 1; i < h.y.dilimler.size(); ++i) t += h.y.dilimler[i];
        } else {
            sonra.sifirla();
            sonra.bagla(1, cid);
            if (sonra.adim() && sonra.tam(1) && h.acik > sonra.tam(0)) t = h.acik - sonra.tam(0);
        }
        if (t > 0) {
            g.toplam += t;
            ++g.n;
        }
    }
    if (kalici) {
        QMutexLocker b(&gecen_kilidi);
        auto it = std::find_if(gecen_bellegi.begin(), gecen_bellegi.end(),
                               [&](const GecenBellegi& k) { return k.db == v.db(); });
        if (it != gecen_bellegi.end()) gecen_bellegi.erase(it);
        gecen_bellegi.insert(gecen_bellegi.begin(), {v.db(), kimlik, isaret, ref, g});
        if (gecen_bellegi.size() > YAS_BAGLANTI) gecen_bellegi.pop_back();
    }
    return g;
}

qint64 vadesi_gecen(Veri& v, const QString& bugun_) {
    qint64 t = 0;
    for (const YasSatiri& y : yaslandirma(v, ALACAK, bugun_))
        for (int i = 1; i < 5; ++i) t += y.dilimler[i];
    return t;
}

}  // namespace cari
