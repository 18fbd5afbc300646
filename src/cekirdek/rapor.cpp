#include "cekirdek/rapor.h"

#include <QDate>
#include <QMutexLocker>
#include <algorithm>
#include <memory>

#include "cekirdek/cari.h"
#include "cekirdek/cari_ic.h"
#include "cekirdek/deger.h"
#include "cekirdek/donem.h"
#include "cekirdek/hata.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "cekirdek/para.h"
#include "cekirdek/rapor_ic.h"
#include "cekirdek/veri.h"

namespace rapor {

using veri::Veri;

namespace {

using deger::iso_tarih;

QDate referans(const QString& bugun_) {
    return iso_tarih(bugun_.isEmpty() ? veri::bugun() : bugun_);
}

QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

// A foreign-currency account (no currency reads as lira), with no function called per account.
const QString DOVIZ_CARI = QStringLiteral("c.para NOT IN ('', 'TRY')");

QDate ay_basi(const QDate& d) { return QDate(d.year(), d.month(), 1); }

qint64 sayi(const QVariant& d) { return d.isNull() ? 0 : d.toLongLong(); }

// Texts starting with a month "YYYY-MM": at least the month itself and below the
// month with its last character raised by one. Same rows as a prefix test, but the
// date index can serve it.
QString ay_sonrasi(const QString& ay) {
    QString s = ay;
    s[s.size() - 1] = QChar(s.back().unicode() + 1);
    return s;
}

// The dashboard figures' kinds: issued invoices in lira (returns negative) and valid
// payments ('o'), of one direction.
enum Tur : char { FATURA = 'f', ODEME = 'o' };

// The sum of a kind over the dates from `alt` up to `ust` read whole (from another file).
qint64 dogrudan_toplam(veri::Baglanti& b, char tur, const QString& yon, const QString& alt,
                       const QString& ust, bool ust_dahil) {
    const bool f = tur == FATURA;
    return sayi(b.deger(
        QStringLiteral("SELECT COALESCE(ksum(%1),0) FROM %2 WHERE yon=? AND %3 AND tarih>=? AND "
                       "tarih%4")
            .arg(f ? QString::fromLatin1(ic::FATURA_TUTARI) : QStringLiteral("tl_tutar"),
                 f ? QStringLiteral("fatura") : QStringLiteral("odeme"),
                 QString::fromLatin1(f ? ic::FATURA_SAYILAN : ic::ODEME_SAYILAN),
                 ust_dahil ? QStringLiteral("<=?") : QStringLiteral("<?")),
        {yon, alt, ust}));
}

// The working year of a file made by carry-over, which holds nothing of the years before
// it but the carried rows; 0 for any other file.
int devir_yili(Veri& v) {
    const Kayitlar m = v.q(QStringLiteral(
        "SELECT anahtar, deger FROM meta WHERE anahtar IN ('calisma_yili','devir_tarihi')"));
    int yil = 0;
    bool devir = false;
    for (const Kayit& r : m) {
        if (r.at(0).toString() == QLatin1String("devir_tarihi"))
            devir = !r.at(1).toString().isEmpty();
        else
            yil = r.at(1).toString().toInt();
    }
    return devir && yil > 0 ? yil : 0;
}

// Where the month figures of a year lie: in a year made by carry-over, the previous
// year's file in the folder for the year before (opened read-only when first needed) and
// no file for earlier ones; this file for everything else.
class Kaynaklar {
  public:
    explicit Kaynaklar(Veri& v) : v_(v), yil_(devir_yili(v)) {}

    // Sum of a kind over a stretch of days in `yil` (from `alt` up to `ust`, `ust` itself
    // too with `ust_dahil`); none when no file here holds it. This file's from its kept
    // day summary.
    std::optional<qint64> toplam(int yil, char tur, const QString& yon, const QString& alt,
                                 const QString& ust, bool ust_dahil) {
        if (yil_ <= 0 || yil >= yil_) {
            if (!hazir_) hazir_ = ic::gunluk_hazir(v_);
            return ic::gun_toplami(v_, *hazir_, tur, yon, alt, ust, ust_dahil);
        }
        veri::Baglanti* b = yil == yil_ - 1 ? onceki() : nullptr;
        if (!b) return std::nullopt;
        try {
            return dogrudan_toplam(*b, tur, yon, alt, ust, ust_dahil);
        } catch (const hata::MotorHatasi&) {
            return std::nullopt;  // a file of another shape or a damaged one holds no figure
        }
    }

  private:
    veri::Baglanti* onceki() {
        if (arandi_) return onceki_.get();
        arandi_ = true;
        try {
            const QString yol = donem::onceki_yil_yolu(v_);
            const auto b = yol.isEmpty() ? std::nullopt : donem::dosya_bilgi(yol);
            if (!b || b->tam(QStringLiteral("yil")) != yil_ - 1) return nullptr;
            // Checked and bounded as the open file: a file that fails is no figure.
            onceki_ = std::make_unique<veri::Baglanti>(veri::alinan_dosya(yol));
        } catch (const hata::Hata&) {
        }
        return onceki_.get();
    }

    Veri& v_;
    const int yil_;
    std::optional<bool> hazir_;  // whether this file's kept day summary answers
    bool arandi_ = false;
    std::unique_ptr<veri::Baglanti> onceki_;
};

// The year of an ISO date or month.
int yili(const QString& tarih) { return tarih.left(4).toInt(); }

// Sum of the overdue buckets of an aging row.
qint64 gecen(const cari::YasSatiri& y) {
    qint64 t = 0;
    for (size_t i = 1; i < y.dilimler.size(); ++i) t += y.dilimler[i];
    return t;
}

}  // namespace

// ---- Dashboard ------------------------------------------------------------------

QString _ay_bas(const QString& tarih) { return iso(ay_basi(referans(tarih))); }

bool onceki_yila_uzanir(Veri& v, int ay_sayisi, const QString& bugun_) {
    const int y = devir_yili(v);
    if (y <= 0 || ay_sayisi <= 0) return false;
    return ay_basi(referans(bugun_)).addMonths(-(ay_sayisi - 1)).year() < y;
}

QList<Ay> aylik_satis(Veri& v, int ay_sayisi, const QString& bugun_) {
    QDate m = ay_basi(referans(bugun_));
    QStringList aylar;
    for (int i = 0; i < ay_sayisi; ++i) {
        aylar.prepend(iso(m).left(7));
        m = ay_basi(m.addDays(-1));
    }
    QList<Ay> sonuc;
    sonuc.reserve(aylar.size());
    Kaynaklar k(v);
    for (const QString& ay : aylar) {
        const QString son = ay_sonrasi(ay);
        Ay a;
        a.ay = ay;
        const auto satis = k.toplam(yili(ay), FATURA, QStringLiteral("satis"), ay, son, false);
        const auto tahsilat = k.toplam(yili(ay), ODEME, QStringLiteral("tahsilat"), ay, son, false);
        a.dosyada = satis && tahsilat;
        if (a.dosyada) {
            a.satis = *satis;
            a.tahsilat = *tahsilat;
        }
        sonuc.append(a);
    }
    return sonuc;
}

Pano pano(Veri& v, const QString& bugun_) {
    const QDate gun = referans(bugun_);
    const QString d = iso(gun);
    const QString a = iso(ay_basi(gun));
    Pano p;

    const cari::Ozet o = cari::ozet(v);
    p.alacak = o.alacak;
    p.borc = o.borc;

    const QList<cari::YasSatiri> yas = cari::yaslandirma(v, QStringLiteral("alacak"), d);
    for (const cari::YasSatiri& y : yas) p.vadesi_gecen += gecen(y);

    {
        Kaynaklar k(v);
        const std::pair<qint64*, std::pair<char, const char*>> aylar[] = {
            {&p.satis_ay, {FATURA, "satis"}},
            {&p.alis_ay, {FATURA, "alis"}},
            {&p.tahsilat_ay, {ODEME, "tahsilat"}},
            {&p.odeme_ay, {ODEME, "odeme"}}};
        for (const auto& [hedef, sorgu] : aylar) {
            const auto t =
                k.toplam(gun.year(), sorgu.first, QString::fromLatin1(sorgu.second), a, d, true);
            p.ay_dosyada = p.ay_dosyada && t;
            *hedef = t.value_or(0);
        }
    }

    p.hesaplar = odeme::hesaplar(v);
    // A lira figure: accounts kept in another currency are listed, not added in.
    for (const Kayit& h : p.hesaplar) {
        const QString pb = h.metin(QStringLiteral("para"));
        if (pb.isEmpty() || pb == QLatin1String("TRY")) p.nakit += h.tam(QStringLiteral("bakiye"));
    }

    const Kayitlar portfoy =
        odeme::evraklar(v, QStringLiteral("portfoy"), QStringLiteral("tahsilat"));
    const Kayitlar verilen = odeme::evraklar(v, QStringLiteral("verildi"), QStringLiteral("odeme"));
    const QString ufuk = iso(gun.addDays(7));
    for (const Kayit& e : portfoy) p.portfoy_toplam += e.tam(QStringLiteral("tl_tutar"));
    for (const Kayitlar* l : {&portfoy, &verilen})
        for (const Kayit& e : *l)
            if (e.metin(QStringLiteral("evrak_vade")) <= ufuk) p.evrak_yaklasan.append(e);

    struct Geciken {
        const cari::YasSatiri* y;
        qint64 tutar;
    };
    QList<Geciken> g;
    for (const cari::YasSatiri& y : yas)
        if (const qint64 t = gecen(y); t > 0) g.append({&y, t});
    p.n_geciken = g.size();
    std::stable_sort(g.begin(), g.end(),
                     [](const Geciken& x, const Geciken& y) { return x.tutar > y.tutar; });
    for (int i = 0; i < std::min<qsizetype>(8, g.size()); ++i) {
        const cari::YasSatiri& y = *g[i].y;
        p.geciken.append(Kayit{{QStringLiteral("cari_id"), qlonglong(y.cari_id)},
                               {QStringLiteral("unvan"), y.unvan},
                               {QStringLiteral("tutar"), qlonglong(g[i].tutar)},
                               {QStringLiteral("gun"), qlonglong(y.en_eski.value_or(0))}});
    }

    p.son_faturalar = v.q(QStringLiteral(
        "SELECT f.id, f.no, f.tarih, f.yon, f.tip, f.durum, f.odenecek, f.para, f.tl_tutar, "
        "c.unvan FROM fatura f JOIN cari c ON c.id=f.cari_id "
        "ORDER BY f.tarih DESC, f.id DESC LIMIT 8"));

    p.aylik = aylik_satis(v, 6, d);
    return p;
}

// ---- Account summary cards --------------------------------------------------------

QList<DovizToplam> doviz_toplamlari(Veri& v) {
    QList<DovizToplam> sonuc;
    QMutexLocker l(&v.kilit);
    cari::toplamlar_hazir(v);
    const Kayitlar satirlar =
        v.q(QStringLiteral("SELECT c.para, COALESCE(ktop(") + cari::TOPLAM_DOVIZ_SQL +
            QStringLiteral("),0) FROM cari c LEFT JOIN cari_toplam h ON h.cari_id=c.id "
                           "WHERE c.aktif=1 AND ") +
            DOVIZ_CARI + QStringLiteral(" GROUP BY c.id ORDER BY c.id"));
    for (const Kayit& r : satirlar) {
        const QString pb = r.at(0).toString();
        const qint64 b = sayi(r.at(1));
        auto it = std::find_if(sonuc.begin(), sonuc.end(),
                               [&](const DovizToplam& t) { return t.para == pb; });
        if (it == sonuc.end()) it = sonuc.insert(sonuc.end(), DovizToplam{pb, 0, 0});
        if (b > 0)
            it->alacak += b;
        else
            it->borc -= b;
    }
    sonuc.removeIf([](const DovizToplam& t) { return t.alacak == 0 && t.borc == 0; });
    return sonuc;
}

CariKartlari cari_kartlari(Veri& v, const QString& bugun_) {
    const QDate gun = referans(bugun_);
    CariKartlari k;
    QMutexLocker l(&v.kilit);
    cari::toplamlar_hazir(v);
    {
        veri::Adimlar bakiyeler(v, "SELECT COALESCE(ktop(borc),0)-COALESCE(ktop(alacak),0) FROM "
                                   "cari_toplam GROUP BY cari_id");
        while (bakiyeler.adim()) {
            const qint64 b = bakiyeler.tam(0);
            if (b > 0) {
                k.alacak += b;
                ++k.n_borclu;
            } else if (b < 0) {
                k.borc -= b;
                ++k.n_alacakli;
            }
        }
    }
    const cari::Gecenler g = cari::vadesi_gecenler(v, iso(gun));
    k.vadesi_gecen = g.toplam;
    k.n_gecen = g.n;

    const QDate bas = ay_basi(gun);
    const QDate onceki_bas = ay_basi(bas.addDays(-1));
    const QDate onceki_bit = std::min(onceki_bas.addDays(bas.daysTo(gun)), bas.addDays(-1));
    Kaynaklar kaynak(v);
    const auto ay =
        kaynak.toplam(bas.year(), ODEME, QStringLiteral("tahsilat"), iso(bas), iso(gun), true);
    const auto onceki = kaynak.toplam(onceki_bas.year(), ODEME, QStringLiteral("tahsilat"),
                                      iso(onceki_bas), iso(onceki_bit), true);
    k.tahsilat_ay = ay.value_or(0);
    k.tahsilat_onceki = onceki.value_or(0);
    k.ay_dosyada = ay.has_value();
    k.onceki_dosyada = onceki.has_value();
    k.doviz = doviz_toplamlari(v);
    return k;
}

// ---- Exchange difference and VAT ----------------------------------------------------

QStringList kur_farki_paralari(Veri& v) {
    QStringList l;
    for (const Kayit& r : v.q(QStringLiteral("SELECT DISTINCT c.para FROM cari c WHERE ") +
                              DOVIZ_CARI + QStringLiteral(" ORDER BY c.para")))
        l << r.at(0).toString();
    return l;
}

Kayitlar kur_farki(Veri& v, const QMap<QString, QVariant>& kurlar) {
    static const auto adlar = std::make_shared<QStringList>(
        QStringList{QStringLiteral("cari_id"), QStringLiteral("unvan"), QStringLiteral("para"),
                    QStringLiteral("doviz_bakiye"), QStringLiteral("tl_defter"),
                    QStringLiteral("kur"), QStringLiteral("tl_deger"), QStringLiteral("fark")});
    // The kept per-account totals by ledger currency, not the ledger's rows.
    Kayitlar hesaplar;
    {
        QMutexLocker l(&v.kilit);
        cari::toplamlar_hazir(v);
        hesaplar = v.q(
            QStringLiteral("SELECT c.id, c.unvan, c.para, COALESCE(ktop(") +
            cari::TOPLAM_DOVIZ_SQL +
            QStringLiteral("),0), COALESCE(ktop(h.borc),0)-COALESCE(ktop(h.alacak),0) "
                           "FROM cari c LEFT JOIN cari_toplam h ON h.cari_id=c.id WHERE ") +
            DOVIZ_CARI + QStringLiteral(" GROUP BY c.id ORDER BY c.unvan COLLATE TURKCE, c.id"));
    }
    Kayitlar sonuc;
    for (const Kayit& r : hesaplar) {
        const qint64 doviz = sayi(r.at(3));
        const qint64 defter = sayi(r.at(4));
        if (doviz == 0 && defter == 0) continue;
        const QString pb = r.at(2).toString();
        const QVariant kur = kurlar.value(pb);
        // A rate that cannot be read, or is not above zero, values nothing.
        const Ondalik k = para::dec(kur);
        QVariant deger, fark;
        if (k > para::SIFIR) {
            const qint64 tl = para::kurus(para::tutar(doviz) * k);
            deger = qlonglong(tl);
            fark = qlonglong(tl - defter);
        }
        sonuc.append(Kayit(
            adlar, {r.at(0), r.at(1), pb, qlonglong(doviz), qlonglong(defter), kur, deger, fark}));
    }
    return sonuc;
}

}  // namespace rapor
