// The invoice page's filters on the list it holds: the same rows fatura::liste gives for
// them, without going back to the file.
#include "arayuz/faturalar/faturalar.h"
#include "cekirdek/fatura.h"
#include "cekirdek/rapor.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"

#include <QHash>
#include <vector>

namespace faturalar {

namespace {

// Places in fatura::kisa_liste's columns, and the added `_soluk`.
enum Sutun {
    // Rows are read by position, both in the raw value array of the row callback and through `at`,
    // so these numbers must change together with the column order of the short list. Place 9 is
    // left out because nothing here reads it.
    ID = 0,
    YON = 1,
    TIP = 2,
    NO = 3,
    TARIH = 4,
    VADE = 5,
    CARI = 6,
    PARA = 7,
    KDV = 8,
    TL_TUTAR = 10,
    ACIKLAMA = 11,
    DURUM = 12,
    UNVAN = 13,
    VERGI_NO = 14,
    SOLUK = 15
};

// Code 0 also stands for an empty text, so `suz` tests for an empty filter first and compares by
// text when a filled one has no code.
qint8 yon_kodu(const QString& y) { return y == u"satis" ? 1 : y == u"alis" ? 2 : 0; }
qint8 durum_kodu(const QString& d) {
    return d == u"kesildi" ? 1 : d == u"taslak" ? 2 : d == u"iptal" ? 3 : 0;
}
// Null, invalid and empty text all mean the same: no limit on that side.
bool bos(const QVariant& d) { return d.isNull() || !d.isValid() || d.toString().isEmpty(); }

}  // namespace

TumFaturalar tum_faturalar(veri::Veri& v, const QVariant& bas, const QVariant& bit) {
    TumFaturalar t;
    t.veri = &v;
    // Taken before the rows are read: a write landing in between leaves the older count with them,
    // so `guncel` asks for a new read instead of accepting stale rows.
    t.degisim = yedek::degisim_sayaci(v);
    t.bas = bos(bas) ? QString() : bas.toString();
    t.bit = bos(bit) ? QString() : bit.toString();
    // What the filters and the summary read of each row is made as it is read.
    QList<TumFaturalar::Oz> ozler;
    veri::SatirBicimi bicim;
    // One extra value per row: `adlar` names it and `satir` fills it at place SOLUK.
    bicim.ek = 1;
    bicim.adlar = [](QStringList a) {
        a.append(QStringLiteral("_soluk"));
        return a;
    };
    // A text value read in place, any other as its text.
    QString gecici;
    // For a value that is not text the reference points at `gecici`, which the next such call
    // overwrites; each result has to be used up before `metin` is called again.
    const auto metin = [&gecici](const QVariant& d) -> const QString& {
        if (d.typeId() == QMetaType::QString) return *static_cast<const QString*>(d.constData());
        gecici = d.toString();
        return gecici;
    };
    // Runs once per row as it is read, so `ozler` grows in reading order, which need not be the
    // order of the finished list.
    bicim.satir = [&](QVariant* d) {
        TumFaturalar::Oz oz;
        oz.durum = durum_kodu(metin(d[DURUM]));
        d[SOLUK] = oz.durum == 3;
        oz.tl_tutar = d[TL_TUTAR].toLongLong();
        oz.kdv = d[KDV].toLongLong();
        oz.gun = d[TARIH].typeId() == QMetaType::QString ? fatura::gun_sayisi(metin(d[TARIH])) : -1;
        oz.yon = yon_kodu(metin(d[YON]));
        oz.iade = metin(d[TIP]) == u"IADE";
        const QString& pb = metin(d[PARA]);
        oz.lira = pb.isEmpty() || pb == u"TRY";
        ozler.append(oz);
    };
    QList<int> sira;
    t.satirlar = fatura::kisa_liste(v, t.bas.isEmpty() ? QVariant() : QVariant(t.bas),
                                    t.bit.isEmpty() ? QVariant() : QVariant(t.bit), &bicim, &sira);
    t.ozler.reserve(sira.size());
    // `sira` names, for each row of the finished list, its place in reading order: with 2, 0, 1
    // the third summary read comes first. Afterwards `ozler[i]` belongs to `satirlar[i]`, which
    // everything below and `suz` rely on.
    for (const int i : sira) t.ozler.append(ozler[i]);
    // The VAT of an issued foreign-currency invoice in lira, as the VAT summary counts it.
    QList<qint64> doviz;
    for (qsizetype i = 0; i < t.ozler.size(); ++i)
        if (t.ozler[i].durum == 1 && !t.ozler[i].lira) doviz << t.satirlar[i].at(ID).toLongLong();
    if (!doviz.isEmpty()) {
        // One call covers all the collected ids; an invoice absent from the result gets a VAT of
        // 0. Drafts and cancelled invoices keep the unconverted amount, which `suz` does not sum.
        const QHash<qint64, qint64> tl = rapor::kdv_tl(v, doviz);
        for (qsizetype i = 0; i < t.ozler.size(); ++i)
            if (t.ozler[i].durum == 1 && !t.ozler[i].lira)
                t.ozler[i].kdv = tl.value(t.satirlar[i].at(ID).toLongLong());
    }
    return t;
}

std::optional<Kayitlar> ilk_faturalar(veri::Veri& v, const QString& yon, const QString& durum,
                                      const QVariant& bas, const QVariant& bit, int n) {
    const auto bos_degil = [](const QString& m) { return m.isEmpty() ? QVariant() : QVariant(m); };
    std::optional<Kayitlar> ilk = fatura::kisa_liste_ilk(v, bos_degil(yon), bos_degil(durum),
                                                         bos(bas) ? QVariant() : bas,
                                                         bos(bit) ? QVariant() : bit, n);
    if (!ilk) return ilk;
    // One name list is shared by all the rows instead of being built for each.
    auto adlar = std::make_shared<QStringList>(fatura::KISA_LISTE_ALANLARI);
    adlar->append(QStringLiteral("_soluk"));
    for (Kayit& r : *ilk) {
        QList<QVariant> d;
        d.reserve(SOLUK + 1);
        // Copies places 0 to 14, so that the flag appended next lands at place 15, as in the rows
        // of `tum_faturalar`.
        for (int i = 0; i < SOLUK; ++i) d.append(r.at(i));
        d.append(durum_kodu(r.at(DURUM).toString()) == 3);
        r = Kayit(adlar, std::move(d));
    }
    return ilk;
}

bool arama_hazirla(const TumFaturalar& t, int en_cok) {
    // An account's texts (the SQL folds its title, not its tax number) are made once for
    // all its rows.
    if (!t.arama) t.arama = std::make_shared<TumFaturalar::Arama>();
    // Copies of `t` taken after this point share the same object. A copy handed to another thread
    // therefore needs the texts finished first, or both sides could append to the same lists.
    TumFaturalar::Arama& a = *t.arama;
    const qsizetype n = t.satirlar.size();
    // The number of texts already made is the progress mark. With 45000 rows and 2000 a call, the
    // 23rd call stops at 45000 and returns true; 0 makes nothing and only tells whether all are
    // made.
    const qsizetype son = en_cok < 0 ? n : std::min(n, a.aranan.size() + en_cok);
    if (a.aranan.isEmpty()) a.aranan.reserve(n);
    for (qsizetype i = a.aranan.size(); i < son; ++i) {
        const Kayit& r = t.satirlar[i];
        TumFaturalar::Aranan s;
        s.metin = {ortak::aranan_metin(r.at(NO), true), ortak::aranan_metin(r.at(ACIKLAMA), true)};
        const qint64 cid = r.at(CARI).toLongLong();
        auto it = a.cari_yer.constFind(cid);
        if (it == a.cari_yer.cend()) {
            // The size before the append is the place the new account's texts take, so the insert
            // has to come first.
            it = a.cari_yer.insert(cid, int(a.cari_aranan.size()));
            a.cari_aranan.append({ortak::aranan_metin(r.at(UNVAN), true),
                                  ortak::aranan_metin(r.at(VERGI_NO), false)});
        }
        s.cari = *it;
        a.aranan.append(std::move(s));
    }
    return a.aranan.size() == n;
}

bool guncel(const TumFaturalar& t, veri::Veri& v, const QVariant& bas, const QVariant& bit) {
    const QString b = bos(bas) ? QString() : bas.toString();
    const QString s = bos(bit) ? QString() : bit.toString();
    // Dates compare as text, which follows the calendar for YYYY-MM-DD. Rows held from 2024-01-01
    // to 2024-12-31 cover a request for March 2024, but not one without a start, since an open
    // side is covered only by an open side.
    const bool kapsar = (t.bas.isEmpty() || (!b.isEmpty() && t.bas <= b)) &&
                        (t.bit.isEmpty() || (!s.isEmpty() && s <= t.bit));
    return kapsar && t.veri == &v && t.degisim == yedek::degisim_sayaci(v);
}

Kayitlar suz(const TumFaturalar& tum, const QString& yon, const QString& ara, const QVariant& bas,
             const QVariant& bit, const QString& durum, Ozet* ozet) {
    const std::u32string desen = ortak::arama_deseni(ara);
    const QString b = bos(bas) ? QString() : bas.toString();
    const QString s = bos(bit) ? QString() : bit.toString();
    // Directions, states and dates as the rows' codes; a text without one is compared as
    // it is.
    const qint8 yk = yon_kodu(yon), dk = durum_kodu(durum);
    // A missing limit becomes 0 so that it passes the `>= 0` test below; a negative day number
    // sends the comparison to text.
    const qint32 bg = b.isEmpty() ? 0 : fatura::gun_sayisi(b), sg = s.isEmpty() ? 0 : fatura::gun_sayisi(s);
    // Each account's texts are looked at once, not once per invoice of it.
    std::vector<char> cari_tutar;
    if (!ara.isEmpty()) {
        // Finishes whatever texts are still to be made, as the loop below indexes `aranan` for any
        // row.
        arama_hazirla(tum);
        cari_tutar.reserve(size_t(tum.arama->cari_aranan.size()));
        for (const auto& c : tum.arama->cari_aranan) cari_tutar.push_back(ortak::aranan_var(c, desen));
    }
    const auto tutulur = [&](int i) {
        const TumFaturalar::Oz& oz = tum.ozler[i];
        const Kayit& r = tum.satirlar[i];
        if (!yon.isEmpty() && (yk ? oz.yon != yk : r.at(YON).toString() != yon)) return false;
        if (!durum.isEmpty() && (dk ? oz.durum != dk : r.at(DURUM).toString() != durum))
            return false;
        if (!b.isEmpty() || !s.isEmpty()) {
            // Day numbers are used only when the row and both limits have one; otherwise the row's
            // date is compared as text. Both limits are inclusive.
            if (oz.gun >= 0 && bg >= 0 && sg >= 0) {
                if (!b.isEmpty() && oz.gun < bg) return false;
                if (!s.isEmpty() && oz.gun > sg) return false;
            } else {
                const QString t = r.at(TARIH).toString();
                if (!b.isEmpty() && t < b) return false;
                if (!s.isEmpty() && t > s) return false;
            }
        }
        if (!ara.isEmpty()) {
            const TumFaturalar::Aranan& a = tum.arama->aranan[i];
            // A row stays when either its account or its own number or description matches.
            if (!cari_tutar[size_t(a.cari)] && !ortak::aranan_var(a.metin, desen)) return false;
        }
        return true;
    };
    Ozet o;
    // The rows are copied out only from the first one left out: while every row is kept,
    // the held list itself is the answer.
    Kayitlar sonuc;
    bool hepsi = true;
    const int n = int(tum.satirlar.size());
    for (int i = 0; i < n; ++i) {
        if (!tutulur(i)) {
            // At the first row left out, the rows before it are copied at once: if row 2 of 5
            // fails, rows 0 and 1 go in here and later matches are appended singly.
            if (hepsi) sonuc = tum.satirlar.first(i);
            hepsi = false;
            continue;
        }
        if (!hepsi) sonuc.append(tum.satirlar[i]);
        const TumFaturalar::Oz& oz = tum.ozler[i];
        // Cancelled invoices count in the number of rows but in neither total.
        ++o.n;
        if (oz.durum == 2) ++o.taslak;
        if (oz.durum == 1) {
            // A return lowers both totals: a sale of 300 and a return of 100 give 200.
            const qint64 isaret = oz.iade ? -1 : 1;
            o.toplam += isaret * oz.tl_tutar;
            o.kdv += isaret * oz.kdv;
        }
    }
    if (ozet) *ozet = o;
    return hepsi ? tum.satirlar : sonuc;
}

}  // namespace faturalar
