// Collections and payments: vocabulary, receipt numbers, saving, ledger rows, cancelling,
// lists and the cash-limit question.
#include "cekirdek/odeme.h"

#include "cekirdek/deger.h"
#include "cekirdek/ic.h"

#include <QDate>
#include <algorithm>

#include "cekirdek/odeme_ic.h"
#include "cekirdek/para.h"

namespace odeme {

using veri::Veri;

// The keys are what records store in `sekil`, and kaydet_ refuses a key that is not listed. The
// labels go into the ledger text, so changing one affects only rows written afterwards.
const Sozluk SEKILLER{
    {"nakit", "Nakit"},
    {"havale", "Havale / EFT"},
    {"kart", QStringLiteral("Kredi kartı")},
    {"cek", QStringLiteral("Çek")},
    {"senet", "Senet"},
};

// The states decide what may still be done to a paper: kaydet_ edits it only in portfoy or
// verildi, and iptal refuses it in tahsil, ciro or odendi.
const Sozluk EVRAK_DURUM{
    {"portfoy", QStringLiteral("Portföyde")},
    {"tahsil", "Tahsil edildi"},
    {"ciro", "Ciro edildi"},
    {"karsiliksiz", QStringLiteral("Karşılıksız / Protesto")},
    {"iade", QStringLiteral("İade edildi")},
    {"verildi", QStringLiteral("Verildi (ödenmedi)")},
    {"odendi", QStringLiteral("Ödendi")},
};

const Sozluk HESAP_TURLERI{
    {"kasa", "Kasa"},
    {"banka", "Banka"},
    {"pos", QStringLiteral("POS / Kredi kartı")},
};

const QString DEVIR_UYARI = QStringLiteral(
    "Bu çek / senet önceki yıldan devreden evraktır; kaydı burada değiştirilemez ya da iptal "
    "edilemez. Durumunu (tahsil, ciro, karşılıksız…) değiştirebilirsiniz; kayıt hatalıysa önceki "
    "yılda düzeltip 'Devri yenile'yi kullanın.");

namespace {

const QString TRY = QStringLiteral("TRY");
const QString TAHSILAT = QStringLiteral("tahsilat");

// Markers the system writes into descriptions itself.
const QString DEVIR_ISARETI = QStringLiteral("[devir:");
// isaretli looks for both markers, while _devir_mi looks for the carry-over one alone.
const QString CIRO_ISARETI = QStringLiteral("[ciro:");

// Throws and never returns, which is why callers dereference an optional right after `if (!x)
// red(...)`.
[[noreturn]] void red(const QString& mesaj) { throw OdemeHatasi(mesaj); }

// A missing currency counts as lira, so the currency comparisons below never meet an empty code.
QString pb_ya_da_try(const QVariant& x) {
    QString s = _yazi(x);
    return s.isEmpty() ? TRY : s;
}

QString cari_parasi(Veri& v, const QVariant& cari_id) {
    return pb_ya_da_try(v.deger("SELECT para FROM cari WHERE id=?", {cari_id}));
}

QString kur_mesaji(const QString& cp) {
    return QStringLiteral("Bu cari %1 hesabıyla çalışıyor: düşülecek %1 tutarı için kur girilmeli.")
        .arg(cp);
}

bool evrak_mi(const QString& sekil) { return sekil == "cek" || sekil == "senet"; }

bool isaretli(const QString& s) { return s.contains(DEVIR_ISARETI) || s.contains(CIRO_ISARETI); }

// Whole lira of a kuruş amount, ties to the even lira.
qint64 lira_cift(qint64 k) {
    const bool eksi = k < 0;
    // Negating the smallest qint64 would overflow, so one is added before the negation and again
    // afterwards as unsigned. Ties go to the even lira: 150 gives 2 (1 is odd), 250 also gives 2.
    quint64 m = eksi ? quint64(-(k + 1)) + 1 : quint64(k);
    quint64 q = m / 100, r = m % 100;
    if (r > 50 || (r == 50 && (q % 2) == 1)) ++q;
    return eksi ? -qint64(q) : qint64(q);
}

}  // namespace

// ---- Shared helpers -----------------------------------------------------------------------

QString _yazi(const QVariant& x) {
    if (!x.isValid() || x.isNull()) return {};
    // A decimal held in a QVariant is a custom type that toString() cannot be relied on to
    // convert, so its own text is taken.
    if (x.typeId() == qMetaTypeId<Ondalik>()) return x.value<Ondalik>().metin();
    return x.toString();
}

// Only the first ten characters are judged, so a time after the date does not make it invalid.
// `ne` names the field at the start of the message.
void _tarih_dogrula(const QString& tarih, const QString& ne) {
    const QString on = tarih.left(10);
    if (!deger::iso_tarih_oku(on))
        red(ne + QStringLiteral(" geçersiz: \"%1\" (YYYY-AA-GG biçiminde olmalı).")
                     .arg(deger::ayrik(tarih)));
}

// An unknown key comes back as its own label, so a text built from it still shows what is stored.
QString etiket(const Sozluk& s, const QString& anahtar) {
    for (const auto& [k, e] : s)
        if (k == anahtar) return e;
    return anahtar;
}

bool anahtar_mi(const Sozluk& s, const QString& anahtar) {
    for (const auto& c : s)
        if (c.first == anahtar) return true;
    return false;
}

// Ties the extra ledger rows of a paper to its record: record 42 gives EVRAK-42, which iptal looks
// up in `virman_no` and `belge_no` to remove them.
QString evrak_isareti(qint64 oid) { return QStringLiteral("EVRAK-") + QString::number(oid); }

// The description alone tells a carried-over paper, so whatever rewrites that text must keep the
// marker.
bool _devir_mi(const QVariant& aciklama) { return _yazi(aciklama).contains(DEVIR_ISARETI); }

// ---- Receipt numbers and currency rules ----------------------------------------------------

QString numara(Veri& v, const QString& yon, const QString& tarih, bool ayir) {
    // Builds series, year, dash and sequence, such as TM2025-00017. With `ayir` the number is
    // taken from the counter; without it the next number is only looked up. The series comes from
    // the settings, with TM or OM when none is set.
    const bool tahsilat = yon == TAHSILAT;
    QString seri = v.ayar(tahsilat ? "tahsilat_seri" : "odeme_seri").toString();
    if (seri.isEmpty()) seri = tahsilat ? "TM" : "OM";
    // The year is the first four characters and must be ASCII digits, because it becomes part of
    // both the counter's name and the prefix. The rest of the date is not looked at here.
    const QString bas = tarih.left(4);
    bool tamam = bas.size() == 4;
    for (QChar c : bas) tamam = tamam && c >= '0' && c <= '9';
    if (!tamam) throw hata::DegerHatasi(QStringLiteral("Geçersiz tarih: %1").arg(tarih));
    const int yil = bas.toInt();
    // The counter belongs to a direction and a year, while the prefix also contains the series.
    // That is why both lookups below search by prefix: after a change of series they see only the
    // numbers of the new one.
    const QString sayac = yon + ":" + QString::number(yil);
    const QString onek = seri + QString::number(yil) + "-";
    // Highest sequence stored under this prefix, 0 when there is none. The two GLOB tests together
    // demand a non-empty tail of digits alone, so TM2025-00017 counts as 17 and TM2025-17A is
    // passed over. Numbers can be typed by hand, and the upper bound keeps a very long one from
    // pushing the sequence out of range.
    const auto en_yuksek = [&] {
        return v
            .deger(
                "SELECT MAX(CAST(substr(no, length(?) + 1) AS INTEGER)) FROM odeme "
                "WHERE yon=? AND substr(no, 1, length(?))=? AND "
                "substr(no, length(?) + 1) GLOB '[0-9]*' AND "
                "substr(no, length(?) + 1) NOT GLOB '*[^0-9]*' AND "
                "CAST(substr(no, length(?) + 1) AS INTEGER) <= 999999999",
                {onek, yon, onek, onek, onek, onek, onek})
            .toLongLong();
    };
    const QString tukendi =
        QStringLiteral("%1 makbuz numarası kalmadı (%2 kullanılmış). Ayarlar → Fatura "
                       "bölümünden başka bir %3 makbuzu öneki seçin.")
            .arg(onek, onek + QStringLiteral("999999999"),
                 tahsilat ? QStringLiteral("tahsilat") : QStringLiteral("tediye"));
    // Whether a number is stored, as issued or with other leading zeros, through the
    // number index.
    const auto alinmis = [&](qint64 n) {
        // Each spelling is listed in full, from no padding up to twelve digits: 17 is tried as 17,
        // 017, 0017 and so on, eleven texts in all. Plain equality lets the index serve the query,
        // which a cast on the column would prevent.
        const QString rakam = QString::number(n);
        QVariantList p{yon};
        QString yer;
        for (qsizetype k = rakam.size(); k <= 12; ++k) {
            p << onek + rakam.rightJustified(k, QLatin1Char('0'));
            yer += yer.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        }
        return v.q1(QStringLiteral("SELECT 1 FROM odeme WHERE yon=? AND "
                                   "no IN (%1) LIMIT 1")
                        .arg(yer),
                    p)
            .has_value();
    };
    qint64 sira = 0;
    if (ayir) {
        sira = v.sayac_al(sayac, alinmis, en_yuksek, tukendi);
    } else {
        // The lookup gives the last number in use, so the next is one higher. Exhaustion is tested
        // here by hand, whereas sayac_al is handed the message.
        sira = v.sayac_bak(sayac, alinmis, en_yuksek) + 1;
        if (sira > veri::SAYAC_EN_COK) throw OdemeHatasi(tukendi);
    }
    // Five digits is a minimum width, not a limit: 17 becomes 00017, and 123456 stays as it is.
    return onek + QStringLiteral("%1").arg(sira, 5, 10, QChar('0'));
}

// Returns the account's currency when a second rate is needed to credit it, else the empty text.
// For a USD account, a payment in TRY or EUR gives USD and a payment in USD gives nothing; a TRY
// account never needs one.
QString cari_kur_gerekli(Veri& v, const QVariant& cari_id, const QString& pb) {
    const QString cp = cari_parasi(v, cari_id);
    const QString odenen = pb.isEmpty() ? TRY : pb;
    return (cp != TRY && cp != odenen) ? cp : QString();
}

// Takes kuruş and returns minor units of the account's currency: 350000 kuruş at 35 is 3500 / 35 =
// 100.00, so 10000. The rate must be above zero, which both callers test first.
qint64 doviz_karsilik(qint64 tl_k, const QVariant& cari_kur) {
    return para::kurus(para::tutar(tl_k) / para::dec(cari_kur));
}

// ---- Ledger rows ---------------------------------------------------------------------------

std::pair<Kayit, QString> _doviz_alanlari(Veri& v, const Kayit& o) {
    // Gives the currency fields of the ledger row and a note for its text. When the account keeps
    // another foreign currency than the payment, the row is booked in the account's currency,
    // worked out from the lira. Otherwise it keeps the payment's own currency, and a lira payment
    // leaves the foreign amount and rate null.
    const QString cp = cari_parasi(v, o["cari_id"]);
    const QString op = pb_ya_da_try(o["para"]);
    if (cp != TRY && op != cp) {
        const Ondalik ck = para::dec(o["cari_kur"]);
        if (ck <= para::SIFIR) red(kur_mesaji(cp));
        const qint64 tl = o.tam("tl_tutar");
        const QString not_ =
            " (" + para::bicim(para::tutar(tl), 2) + " TL ÷ kur " + para::bicim(ck, 4) + ")";
        return {Kayit{{"para", cp},
                      {"doviz_tutar", doviz_karsilik(tl, ck.metin())},
                      {"kur", _yazi(o["cari_kur"])}},
                not_};
    }
    const bool doviz = op != TRY;
    return {Kayit{{"para", op},
                  {"doviz_tutar", doviz ? o["tutar"] : QVariant()},
                  {"kur", doviz ? o["kur"] : QVariant()}},
            QString()};
}

// Rebuilds the ledger rows of a record from what is stored, so it must run after the record itself
// has been written. Deleting first makes it repeatable: a second call leaves the same set of rows,
// not a double one. kaydet_ and iptal both call it inside v.islem, together with their own write.
void _hareketleri_yaz(Veri& v, qint64 oid) {
    v.yaz("DELETE FROM hareket WHERE odeme_id=?", {oid});
    v.yaz("DELETE FROM hesap_hareket WHERE odeme_id=?", {oid});
    const auto kayit = v.q1("SELECT * FROM odeme WHERE id=?", {oid});
    if (!kayit) red(QStringLiteral("Kayıt bulunamadı."));
    const Kayit& o = *kayit;
    // A cancelled or carried-over record ends here with its rows deleted and none written. iptal
    // relies on this to clear the ledger.
    if (o.metin("durum") != "gecerli" || _devir_mi(o["aciklama"])) return;

    const bool tahsilat = o.metin("yon") == TAHSILAT;
    const auto [dv, kur_notu] = _doviz_alanlari(v, o);
    QString metin = (tahsilat ? QStringLiteral("Tahsilat") : QStringLiteral("Ödeme")) + " — " +
                    etiket(SEKILLER, o.metin("sekil")) + kur_notu;
    const QString evrak_no = o.metin("evrak_no");
    if (!evrak_no.isEmpty()) metin += " No " + evrak_no;
    const QString vade = o.metin("evrak_vade");
    const qint64 tl = o.tam("tl_tutar");

    // A collection credits the account (`alacak`) and a payment debits it (`borc`), always in
    // lira. Without a paper's due date, the row falls due on the day of the record.
    Kayit h{{"cari_id", o["cari_id"]},
            {"tarih", o["tarih"]},
            {"vade", vade.isEmpty() ? o["tarih"] : QVariant(vade)},
            {"tur", o["yon"]},
            {"odeme_id", oid},
            {"belge_no", o["no"]},
            {"aciklama", metin},
            {"borc", tahsilat ? 0 : tl},
            {"alacak", tahsilat ? tl : 0}};
    for (const auto& [k, d] : dv) h[k] = d;
    h["olusturma"] = veri::simdi();
    v.ekle("hareket", h);

    // Papers are saved without an account, so they get no cash or bank row at this point, only the
    // ledger row above.
    if (!o.bos("hesap_id")) {
        const QString unvan =
            v.deger("SELECT unvan FROM cari WHERE id=?", {o["cari_id"]}).toString();
        // The account may be kept in lira or in the payment's currency, so both amounts are handed
        // over and the helper picks by the account.
        const qint64 tutar =
            _hesap_tutari(v, o["hesap_id"], pb_ya_da_try(o["para"]), o.tam("tutar"), tl);
        v.ekle(
            "hesap_hareket",
            Kayit{{"hesap_id", o["hesap_id"]},
                  {"tarih", o["tarih"]},
                  {"tur", "odeme"},
                  {"odeme_id", oid},
                  {"aciklama", (tahsilat ? QStringLiteral("Tahsilat") : QStringLiteral("Ödeme")) +
                                   ": " + unvan},
                  {"giris", tahsilat ? tutar : 0},
                  {"cikis", tahsilat ? 0 : tutar},
                  {"olusturma", veri::simdi()}});
    }
}

// ---- Saving --------------------------------------------------------------------------------

namespace {
// The direction of the records that settle invoice `f` (its yon and tip).
QString kapatan_yon(const Kayit& f) {
    // A return reverses the direction: a sale is settled by a collection and its return by a
    // payment; a purchase by a payment and its return by a collection.
    return (f.metin("yon") == "satis") != (f.metin("tip") == "IADE") ? TAHSILAT
                                                                     : QStringLiteral("odeme");
}
}  // namespace

namespace {

// An invoice as the records that settle it measure it: in its own currency.
struct Olcu {
    QString para;
    Ondalik kur;   // lira for one unit of `para`
    qint64 tutar;  // the amount to settle, in `para`
    QString yon;   // the direction of the records that settle it
};

// A lira invoice is measured by `tl_tutar` with rate 1, a foreign one by `odenecek` in its own
// currency with its own rate. No such invoice gives nullopt, which callers must test before using
// it.
std::optional<Olcu> olcu(Veri& v, const QVariant& fid) {
    const auto f =
        v.q1("SELECT tl_tutar, odenecek, para, kur, yon, tip FROM fatura WHERE id=?", {fid});
    if (!f) return std::nullopt;
    const QString pb = pb_ya_da_try(f->deger("para"));
    if (pb == TRY) return Olcu{pb, Ondalik(1), f->tam("tl_tutar"), kapatan_yon(*f)};
    return Olcu{pb, para::dec(f->deger("kur")), f->tam("odenecek"), kapatan_yon(*f)};
}

// The account's rate of a record (`cari_kur`), none when it has none.
std::optional<Ondalik> hesap_kuru(const QVariant& cari_kur) {
    // A rate that is empty, unreadable, zero or negative counts as none, so olculen never divides
    // by it and goes on to the invoice's rate.
    if (deger::bos(cari_kur)) return std::nullopt;
    const Ondalik k = para::dec(cari_kur, para::SIFIR);
    if (k <= para::SIFIR) return std::nullopt;
    return k;
}

// What a record of `tutar` in `pb` (lira `tl`) settles of invoice `o`, in its currency: its
// own amount when in that currency; else what it credits the account in that currency (its
// lira at the account's rate `cari_kur`, as its ledger row and the open items count it);
// else its lira at the invoice's rate.
qint64 olculen(const Olcu& o, const QString& pb, qint64 tutar, qint64 tl,
               const QVariant& cari_kur = {}) {
    // The order of the tests matters. For a USD invoice at rate 30, a record of 3500 TL with the
    // account rate 35 settles 3500 / 35 = 100.00 USD; without an account rate it settles 3500 / 30
    // = 116.67 USD. A record already in USD counts as it stands, whatever the rates.
    if (pb == o.para) return tutar;
    if (o.para == TRY) return tl;
    if (const auto ck = hesap_kuru(cari_kur)) return para::kurus(para::tutar(tl) / *ck);
    if (o.kur <= para::SIFIR) return tl;
    return para::kurus(para::tutar(tl) / o.kur);
}

// What is still open on the invoice, in its currency. `haric` leaves one record out, so that a
// record being saved again does not count against itself; 0 suits a new record.
qint64 acigi(Veri& v, const QVariant& fid, const Olcu& o, qint64 haric) {
    // Row by row, in 128 bits: a row out of range written elsewhere fails no sum.
    __int128 odenen = 0;
    for (const Kayit& r : v.q("SELECT tutar, para, tl_tutar, cari_kur FROM odeme WHERE "
                              "fatura_id=? AND durum='gecerli' AND yon=? AND id<>?",
                              {fid, o.yon, haric})) {
        try {
            odenen += olculen(o, pb_ya_da_try(r.at(1)), r.tam("tutar"), r.tam("tl_tutar"),
                              r.deger("cari_kur"));
        } catch (const AralikHatasi&) {
            // A row that cannot be measured makes the invoice count as fully settled, so no
            // further amount can be linked to it.
            return 0;
        }
    }
    const __int128 acik = __int128(o.tutar) - odenen;
    // The result stays within 0 and the invoice's amount: 120.00 settled of 100.00 gives 0, and a
    // negative sum of records cannot open more than the invoice itself.
    return acik <= 0 ? 0 : qint64(std::min<__int128>(acik, o.tutar));
}

// Lira of `tutar` (minor units of `pb`) at rate `kur`.
qint64 lirasi(const QString& pb, const Ondalik& kur, qint64 tutar) {
    // 10000 US cents at 35 give 350000 kuruş. An amount in lira is returned untouched, without
    // passing through a rounding.
    return pb == TRY ? tutar : para::kurus(para::tutar(tutar) * kur);
}

// For lira, whatever rate came with the record is ignored and 1 is used.
Ondalik kur_degeri(const QString& pb, const QVariant& kur) {
    return pb == TRY ? Ondalik(1) : para::dec(kur);
}

// Declared ahead because kaydet_artan_ayri needs it to save the second part with a fixed lira
// amount.
qint64 kaydet_(Veri& v, const Kayit& d, qint64 oid, std::optional<qint64> tl_verilen);

}  // namespace

// An invoice that does not exist has nothing open.
qint64 fatura_acigi(Veri& v, qint64 fid, qint64 haric) {
    const auto o = olcu(v, fid);
    return o ? acigi(v, fid, *o, haric) : 0;
}

// Goes over the same kind of rows as acigi and measures them the same way, but also lists each one
// for display. The total is not cut at the invoice's amount, so `tutar` may exceed `fatura`.
Kapanan fatura_kapanan(Veri& v, qint64 fid) {
    Kapanan k;
    const auto o = olcu(v, fid);
    if (!o) return k;
    k.para = o->para;
    k.fatura = o->tutar;
    __int128 t = 0;
    for (const Kayit& r : v.q("SELECT yon, no, tutar, para, tl_tutar, cari_kur FROM odeme WHERE "
                              "fatura_id=? AND durum='gecerli' AND yon=? ORDER BY tarih, id",
                              {fid, o->yon})) {
        const qint64 pay = olculen(*o, pb_ya_da_try(r.deger("para")), r.tam("tutar"),
                                   r.tam("tl_tutar"), r.deger("cari_kur"));
        t += pay;
        k.kayitlar << (r.metin("yon") == TAHSILAT ? QStringLiteral("Tahsilat ")
                                                  : QStringLiteral("Ödeme ")) +
                          deger::ayrik(r.metin("no")) + QStringLiteral(" (") +
                          para::bicim_k(pay, o->para) + u')';
    }
    // The sum is kept in 128 bits and brought back into the range of qint64 only here, so adding
    // up large rows cannot wrap around.
    k.tutar = qint64(std::clamp<__int128>(t, 0, std::numeric_limits<qint64>::max()));
    return k;
}

QString fatura_parasi(Veri& v, qint64 fid) {
    const auto o = olcu(v, fid);
    return o ? o->para : TRY;
}

// Compares what the entered record would settle with what is open, both in the invoice's currency.
// It judges nothing itself: kaydet_ refuses an excess and kaydet_artan_ayri splits it. nullopt
// means there is no linked invoice to measure against.
std::optional<FaturaPayi> fatura_payi(Veri& v, const Kayit& d, qint64 oid) {
    if (deger::bos(d["fatura_id"])) return std::nullopt;
    // Only an issued invoice has an amount to settle.
    const auto f = v.q1("SELECT durum FROM fatura WHERE id=?", {d["fatura_id"]});
    if (!f || f->metin("durum") != "kesildi") return std::nullopt;
    const auto o = olcu(v, d["fatura_id"]);
    // A record in the other direction, such as a payment linked to a sales invoice, settles
    // nothing and so is not limited by the open amount.
    if (!o || o->yon != _yazi(d["yon"])) return std::nullopt;
    const QString pb = pb_ya_da_try(d["para"]);
    const qint64 tutar = para::kurus(para::dec(d["tutar"]));
    const qint64 kayit =
        olculen(*o, pb, tutar, lirasi(pb, kur_degeri(pb, d["kur"]), tutar), d["cari_kur"]);
    // Leaving out `oid` lets a record be saved again: if it alone closed the invoice, its own
    // amount is open once more for this comparison.
    return FaturaPayi{kayit, acigi(v, d["fatura_id"], *o, oid), o->para};
}

// Saves the record, in two parts if it exceeds the invoice: with 100 open, a collection of 150
// becomes 100 linked and 50 unlinked. Returns the ids of both, the second being 0 when nothing was
// split. With `oid` the first part rewrites that record and the rest becomes a new one.
std::pair<qint64, qint64> kaydet_artan_ayri(Veri& v, const Kayit& d, qint64 oid) {
    return v.islem([&]() -> std::pair<qint64, qint64> {
        const auto pay = fatura_payi(v, d, oid);
        if (!pay || pay->kayit <= pay->acik) return {kaydet(v, d, oid), 0};
        QString sekil = _yazi(d["sekil"]);
        if (evrak_mi(sekil))
            red(QStringLiteral("Çek / senet bölünemez: tutarı faturanın açık kalanını (%1) "
                               "aşıyor. Faturaya bağlamadan kaydedin.")
                    .arg(para::bicim_k(pay->acik, pay->para)));
        const qint64 tutar = para::kurus(para::dec(d["tutar"]));
        const QString pb = pb_ya_da_try(d["para"]);
        const Ondalik kur = kur_degeri(pb, d["kur"]);
        const auto o = olcu(v, d["fatura_id"]);
        // What is open, in the record's currency, cut so that what it settles stays within it.
        const auto olculen_ = [&](qint64 t) {
            return olculen(*o, pb, t, lirasi(pb, kur, t), d["cari_kur"]);
        };
        qint64 bagli = 0;
        if (pb == o->para) {
            bagli = pay->acik;
        } else if (kur > para::SIFIR) {
            // Estimates the linked part by turning the open amount into lira and then into the
            // record's currency, cut downwards. With 100.00 USD open, an account rate of 35 and a
            // record in EUR at 40, it is 10000 * 35 / 40 = 8750, so 87.50 EUR. The choice of rate
            // must mirror olculen, or the estimate would be measured by another yardstick.
            const auto ck = o->para == TRY ? std::nullopt : hesap_kuru(d["cari_kur"]);
            const Ondalik f_kur = o->para == TRY ? Ondalik(1) : ck ? *ck : o->kur;
            bagli = (Ondalik(pay->acik) * f_kur / kur).kirp().tamsayi().value_or(0);
        }
        // The linked part can never be larger than the record itself.
        bagli = std::clamp<qint64>(bagli, 0, tutar);
        // Rounded twice (to lira, then to the invoice's currency at a rate below 1), the
        // estimate may settle a little more than is open, and one unit less may not be enough:
        // the largest part within it is searched for (what a part settles grows with it).
        if (bagli > 0 && olculen_(bagli) > pay->acik) {
            // Halves the range until the two ends are neighbours. Zero settles nothing and so fits
            // at the start, while `ust` is known to settle too much; `alt` therefore ends as the
            // largest part that fits.
            qint64 alt = 0, ust = bagli;  // olculen_(alt) <= acik < olculen_(ust)
            while (ust - alt > 1) {
                const qint64 orta = alt + (ust - alt) / 2;
                (olculen_(orta) <= pay->acik ? alt : ust) = orta;
            }
            bagli = alt;
        }
        Kayit ilk = d;
        // Not even one minor unit fits, for instance because the invoice is already closed. The
        // whole amount is then saved as a single record without a link.
        if (bagli == 0) {
            ilk["fatura_id"] = QVariant();
            return {kaydet(v, ilk, oid), 0};
        }
        // kaydet_ reads `tutar` as a decimal amount, not as minor units, so the part is converted
        // back before it is handed over.
        ilk["tutar"] = QVariant::fromValue(para::tutar(bagli));
        Kayit kalan = d;
        // This is above zero: the whole amount settles more than is open, so the linked part is
        // smaller than the whole.
        kalan["tutar"] = QVariant::fromValue(para::tutar(tutar - bagli));
        kalan["fatura_id"] = QVariant();
        // The rest is a record of its own and gets its own receipt number; keeping the one entered
        // would store it twice.
        kalan["no"] = QVariant();
        // The parts' lira add up to the whole's: the rounding remainder goes to the rest.
        const qint64 butun_tl = lirasi(pb, kur, tutar);
        const qint64 a = kaydet(v, ilk, oid);
        // The lira is read back because kaydet settles the figure. At rate 1.23, an amount of 2.04
        // is 2.51 TL; the first 1.02 takes 1.25 and the rest gets 1.26, although computed alone it
        // would also be 1.25.
        const qint64 ilk_tl = v.deger("SELECT tl_tutar FROM odeme WHERE id=?", {a}).toLongLong();
        return {a, kaydet_(v, kalan, 0, butun_tl - ilk_tl)};
    });
}

// Without a given lira amount, the lira is worked out from the amount and the rate.
qint64 kaydet(Veri& v, const Kayit& d, qint64 oid) { return kaydet_(v, d, oid, std::nullopt); }

namespace {

// Whether record `oid` holds the rate `k` in column `sutun` (a stored rate of more places,
// saved again unchanged).
bool kayitli_kur(Veri& v, qint64 oid, const char* sutun, const Ondalik& k) {
    // A new record has no stored rate to match. The column name goes straight into the SQL, so it
    // must be a fixed name from the code; the rates are compared as decimals, not as text.
    if (!oid) return false;
    const auto r = v.q1(QStringLiteral("SELECT %1 FROM odeme WHERE id=?").arg(QLatin1String(sutun)),
                        {oid});
    return r && !r->at(0).isNull() && para::dec(r->at(0), para::SIFIR) == k;
}

// `kaydet`, with the lira amount `tl_verilen` when given (a part of a split record).
qint64 kaydet_(Veri& v, const Kayit& d, qint64 oid, std::optional<qint64> tl_verilen) {
    // Checks and normalises the input, then writes the record and rebuilds its ledger rows in one
    // v.islem. `oid` 0 inserts, any other value rewrites that record. A failed check throws
    // through red before the record is written.
    const QString yon = _yazi(d["yon"]);
    if (yon != TAHSILAT && yon != "odeme") red(QStringLiteral("Tahsilat mı ödeme mi belirsiz."));
    const QVariant cari_id = d["cari_id"];
    if (deger::bos(cari_id)) red(QStringLiteral("Cari seçilmedi."));
    const qint64 tutar = para::kurus(para::dec(d["tutar"]));
    // Tested after rounding to minor units, so an amount such as 0.004 that rounds to nothing is
    // refused too.
    if (tutar <= 0) red(QStringLiteral("Tutar sıfırdan büyük olmalı."));
    if (!para::sinirda(tutar)) red(para::TUTAR_BUYUK);
    QString sekil = _yazi(d["sekil"]);
    if (sekil.isEmpty()) sekil = "nakit";
    if (!anahtar_mi(SEKILLER, sekil)) red(QStringLiteral("Ödeme şekli geçersiz."));

    QString pb = _yazi(d["para"]);
    if (pb.isEmpty()) pb = TRY;
    QString kur = "1";
    if (pb != TRY) {
        // An empty or unreadable rate is refused rather than booked at 1.
        const Ondalik k = para::dec(d["kur"]);
        if (k <= para::SIFIR) red(QStringLiteral("Döviz kuru sıfırdan büyük olmalı."));
        // A rate with too many decimal places is refused when typed, but accepted if the record
        // already holds it; otherwise such a record could not be saved again. The rest of a split
        // skips the test, its first part having passed it.
        if (!tl_verilen && !para::kur_basamakta(k) && !kayitli_kur(v, oid, "kur", k))
            red(para::KUR_BASAMAK_FAZLA);
        kur = k.metin();
    }
    qint64 tl_tutar = tl_verilen ? *tl_verilen : para::kurus(para::tutar(tutar) * para::dec(kur));
    if (!tl_verilen && oid) {
        // A rewrite of the same figures keeps the lira stored (a part of a split record).
        const auto eski = v.q1("SELECT tutar, para, kur, tl_tutar FROM odeme WHERE id=?", {oid});
        // The split example shows the need: 1.02 at 1.23 is stored as 1.26 TL but computes to
        // 1.25. With amount, currency and rate unchanged and at most one kuruş between them, the
        // stored figure stays, so the two parts still add up to the whole.
        if (eski && eski->tam("tutar") == tutar && pb_ya_da_try(eski->deger("para")) == pb &&
            (pb == TRY || para::dec(eski->deger("kur")) == para::dec(kur)) &&
            std::abs(eski->tam("tl_tutar") - tl_tutar) <= 1)
            tl_tutar = eski->tam("tl_tutar");
    }
    if (!para::sinirda(tl_tutar)) red(para::TUTAR_BUYUK);

    QVariant cari_kur;
    const QString cp = cari_kur_gerekli(v, cari_id, pb);
    // When no second rate is needed, `cari_kur` is stored as null, even if the input carried one.
    if (!cp.isEmpty()) {
        const Ondalik ck = para::dec(d["cari_kur"]);
        if (ck <= para::SIFIR) red(kur_mesaji(cp));
        if (!tl_verilen && !para::kur_basamakta(ck) && !kayitli_kur(v, oid, "cari_kur", ck))
            red(para::KUR_BASAMAK_FAZLA);
        cari_kur = ck.metin();
        // A small rate can blow up the converted amount: at 0.01 it is a hundred times the lira.
        // So the result needs its own range test.
        if (!para::sinirda(doviz_karsilik(tl_tutar, cari_kur))) red(para::TUTAR_BUYUK);
    }

    QString tarih = _yazi(d["tarih"]);
    if (tarih.isEmpty()) tarih = veri::bugun();
    _tarih_dogrula(tarih);

    // The system's own markers cannot come from typed text; a rewrite that keeps the
    // stored description is judged by the checks on the stored record below.
    const QVariant aciklama = d["aciklama"];
    // A typed carry-over marker would make _hareketleri_yaz skip the record, leaving it without
    // ledger rows, and would block later edits. The comparison with the stored text is exact, so
    // only an untouched description passes.
    if (isaretli(_yazi(aciklama))) {
        const bool ayni = oid != 0 && v.q1("SELECT 1 FROM odeme WHERE id=? AND aciklama=?",
                                           {oid, _yazi(aciklama)});
        if (!ayni)
            red(QStringLiteral(
                "Açıklamada \"[devir:\" ya da \"[ciro:\" yazılamaz; bunlar programın kendi "
                "işaretleridir."));
    }

    const bool evrak = evrak_mi(sekil);
    QVariant hesap_id;
    if (evrak) {
        if (deger::bos(d["evrak_vade"])) red(QStringLiteral("Çek / senet vadesi girilmeli."));
        _tarih_dogrula(_yazi(d["evrak_vade"]), QStringLiteral("Çek / senet vadesi"));
    } else {
        // Without a chosen account, cash goes to the default kasa, card to pos and a transfer to
        // banka. For papers `hesap_id` stays null, which keeps them out of the account rows.
        hesap_id = d["hesap_id"];
        if (deger::bos(hesap_id))
            hesap_id = varsayilan_hesap(v, sekil == "nakit"  ? "kasa"
                                           : sekil == "kart" ? "pos"
                                                             : "banka");
        _hesap_tutari(v, hesap_id, pb, tutar, tl_tutar);  // refuses a third currency
    }
    // Null is written for anything but a paper, so changing a cheque into cash clears its number,
    // bank, due date and debtor.
    const auto evrak_alani = [&](const char* ad) { return evrak ? d[ad] : QVariant(); };

    // The open amount is measured inside the same v.islem as the write that uses it up.
    return v.islem([&]() -> qint64 {
        // Nothing is counted as paid twice.
        if (const auto pay = fatura_payi(v, d, oid); pay && pay->kayit > pay->acik)
            red(QStringLiteral("İlgili faturanın açık kalanı %1; bu kayıt (%2) fazlasını "
                               "kapatamaz. Fazlası faturaya bağlanmadan ayrı kaydedilmeli.")
                    .arg(para::bicim_k(pay->acik, pay->para), para::bicim_k(pay->kayit, pay->para)));
        // `no` and `olusturma` are left out here and added only on insertion, so an edit keeps the
        // receipt number and the creation time.
        Kayit k{{"yon", yon},
                {"tarih", tarih},
                {"cari_id", cari_id},
                {"tutar", tutar},
                {"para", pb},
                {"kur", kur},
                {"tl_tutar", tl_tutar},
                {"sekil", sekil},
                {"hesap_id", hesap_id},
                {"evrak_no", evrak_alani("evrak_no")},
                {"evrak_banka", evrak_alani("evrak_banka")},
                {"evrak_vade", evrak_alani("evrak_vade")},
                {"evrak_borclu", evrak_alani("evrak_borclu")},
                {"fatura_id", deger::bos(d["fatura_id"]) ? QVariant() : d["fatura_id"]},
                {"aciklama", aciklama},
                {"cari_kur", cari_kur}};
        // A paper that may be edited is in the initial state of a direction; it takes the
        // initial state of its (possibly new) direction. Any other state is refused below.
        if (evrak) k["evrak_durum"] = _ilk_durum(yon);

        qint64 id = oid;
        if (oid) {
            const auto eski =
                v.q1("SELECT durum, aciklama, evrak_durum FROM odeme WHERE id=?", {oid});
            if (!eski) red(QStringLiteral("Kayıt bulunamadı."));
            if (eski->metin("durum") == "iptal")
                red(QStringLiteral("İptal edilmiş kayıt değiştirilemez."));
            if (_devir_mi(eski->deger("aciklama"))) red(DEVIR_UYARI);
            const QString ed = eski->metin("evrak_durum");
            // An empty state belongs to a record that is not a paper and passes. For papers that
            // have moved on, the state must be taken back first, since this write would reset it
            // to the initial one.
            if (!ed.isEmpty() && ed != "portfoy" && ed != "verildi")
                red(QStringLiteral(
                    "Bu çek / senet tahsil, ciro, karşılıksız ya da iade işlemi görmüş; kaydı "
                    "değiştirmeden önce evrak durumunu 'Portföyde' (verilende 'Verildi') yapın."));
            v.guncelle("odeme", oid, k);
        } else {
            // A number given by the caller is used as it is. Otherwise numara is asked only now,
            // after the checks above have passed.
            const QString no = _yazi(d["no"]);
            k["no"] = no.isEmpty() ? numara(v, yon, tarih) : no;
            k["olusturma"] = veri::simdi();
            id = v.ekle("odeme", k);
        }
        _hareketleri_yaz(v, id);
        return id;
    });
}

}  // namespace

// ---- Cancelling ----------------------------------------------------------------------------

void iptal(Veri& v, qint64 oid, const QString& sebep) {
    // Keeps the record, marks it cancelled and removes its ledger rows.
    v.islem([&] {
        const auto o = v.q1("SELECT * FROM odeme WHERE id=?", {oid});
        if (!o) red(QStringLiteral("Kayıt bulunamadı."));
        // Cancelling twice does nothing the second time, so the note is not added to the
        // description again.
        if (o->metin("durum") == "iptal") return;
        if (_devir_mi(o->deger("aciklama"))) red(DEVIR_UYARI);
        const QString ed = o->metin("evrak_durum");
        if (evrak_mi(o->metin("sekil")) && (ed == "tahsil" || ed == "ciro" || ed == "odendi"))
            red(QStringLiteral(
                "Tahsil edilmiş / ciro edilmiş evrakın kaydı iptal edilemez; önce evrak durumunu "
                "geri alın."));
        const QString not_ = sebep.isEmpty() ? QStringLiteral(" [İptal]")
                                             : QStringLiteral(" [İptal: ") + sebep + "]";
        v.guncelle(
            "odeme", oid,
            Kayit{{"durum", "iptal"}, {"aciklama", (o->metin("aciklama") + not_).trimmed()}});
        // Must follow the update: the function reads the stored state, finds the record no longer
        // valid and only deletes.
        _hareketleri_yaz(v, oid);
        const QString isaret = evrak_isareti(oid);
        // These rows carry the EVRAK mark of the record and are looked up by it, separately from
        // the rows deleted through `odeme_id` above.
        v.yaz("DELETE FROM hesap_hareket WHERE virman_no=?", {isaret});
        v.yaz("DELETE FROM hareket WHERE tur='duzeltme' AND belge_no=?", {isaret});
    });
}

// ---- Lists ---------------------------------------------------------------------------------

Kayit getir(Veri& v, qint64 oid) {
    // Unlike a lookup that may come back empty, this throws when there is no such record.
    auto o = v.q1("SELECT * FROM odeme WHERE id=?", {oid});
    if (!o) red(QStringLiteral("Kayıt bulunamadı."));
    return *o;
}

Kayitlar liste(Veri& v, const QString& yon, const QString& ara, const QString& bas,
               const QString& bit, qint64 cari_id, const QString& sekil, bool iptaller) {
    // The account is joined with LEFT JOIN because papers have none and would otherwise drop out
    // of the list.
    QString sql = QStringLiteral(
        "SELECT o.*, c.unvan, h.ad AS hesap_ad FROM odeme o JOIN cari c ON c.id=o.cari_id "
        "LEFT JOIN hesap h ON h.id=o.hesap_id WHERE 1=1");
    QVariantList p;
    if (!iptaller) sql += " AND o.durum='gecerli'";
    // The comma keeps both steps under the one condition: each added placeholder brings its value
    // along, in the same order. An empty text or a `cari_id` of 0 means no filter, and both date
    // bounds are inclusive.
    if (!yon.isEmpty()) sql += " AND o.yon=?", p << yon;
    if (cari_id) sql += " AND o.cari_id=?", p << cari_id;
    if (!sekil.isEmpty()) sql += " AND o.sekil=?", p << sekil;
    if (!bas.isEmpty()) sql += " AND o.tarih>=?", p << bas;
    if (!bit.isEmpty()) sql += " AND o.tarih<=?", p << bit;
    if (!ara.isEmpty()) {
        const QString desen = veri::ara_deseni(ara);
        sql +=
            " AND (trl(c.unvan) LIKE ? ESCAPE '\\' OR trl(o.no) LIKE ? ESCAPE '\\' OR "
            "trl(o.aciklama) LIKE ? ESCAPE '\\' OR trl(o.evrak_no) LIKE ? ESCAPE '\\')";
        // One pattern serves four columns, so it is bound four times.
        p << desen << desen << desen << desen;
    }
    // Newest first; the id settles the order of records on the same day.
    sql += " ORDER BY o.tarih DESC, o.id DESC";
    return v.q(sql, p);
}

// Prepares the same four columns that the search in liste looks at, for searching rows already
// loaded. A missing or null column gives nullopt and so matches nothing.
AramaMetinleri arama_metinleri(const Kayit& r) {
    // As the engine's trl() gives them: whole numbers and fractions as their text.
    const auto metin = [](const QVariant* d) -> std::optional<QString> {
        if (!d || d->isNull() || !d->isValid()) return std::nullopt;
        switch (d->typeId()) {
            case QMetaType::LongLong:
            case QMetaType::Int:
                return veri::tr_kucuk(QString::number(d->toLongLong()));
            case QMetaType::Double:
                // Seventeen significant digits are enough to tell any two doubles apart.
                return veri::tr_kucuk(QString::number(d->toDouble(), 'g', 17));
            case QMetaType::QByteArray:
                return veri::tr_kucuk(QString::fromUtf8(d->toByteArray()));
            default:
                return veri::tr_kucuk(d->toString());
        }
    };
    return {metin(r.bul(QStringLiteral("unvan"))), metin(r.bul(QStringLiteral("no"))),
            metin(r.bul(QStringLiteral("aciklama"))), metin(r.bul(QStringLiteral("evrak_no")))};
}

// Fold the search text once with this and pass the result to aranan, which compares it as it is.
QString arama_katla(const QString& ara) { return veri::tr_kucuk(ara.trimmed()); }

// One matching column is enough. An empty search text matches a row as soon as one of its columns
// is not null.
bool aranan(const AramaMetinleri& m, const QString& katli) {
    for (const std::optional<QString>& t : m)
        if (t && t->contains(katli)) return true;
    return false;
}

// ---- Cash limit ----------------------------------------------------------------------------

QString nakit_uyarisi(Veri& v, const Kayit& d) {
    // Returns a question for the user, or the empty text when there is nothing to ask; it does not
    // stop the saving.
    if (_yazi(d["sekil"]) != "nakit") return {};
    const qint64 sinir = para::kurus(para::dec(v.ayar("nakit_uyari_sinir"), Ondalik(30000)));
    const QVariant kur = d["kur"];
    // The comparison is in lira: 1000 USD in cash at 35 is 35000 and exceeds a limit of 30000. A
    // missing or unreadable rate counts as 1.
    const Ondalik oran = deger::bos(kur) ? Ondalik(1) : para::dec(kur, Ondalik(1));
    const qint64 tutar = para::kurus(para::dec(d["tutar"]) * oran);
    // A limit of 0 switches the question off, and an amount exactly at the limit does not trigger
    // it.
    if (sinir == 0 || tutar <= sinir) return {};
    // Only the displayed limit is rounded to whole lira: 30000.50 is shown as 30000, while the
    // comparison above used the exact kuruş.
    return para::bicim(Ondalik(lira_cift(sinir)), 0) +
           QStringLiteral(
               " TL'yi aşan tahsilat ve ödemelerin banka / PTT aracılığıyla yapılması gerekir "
               "(VUK 459 Sıra No'lu Tebliğ). Nakit kaydetmek istediğinize emin misiniz?");
}

}  // namespace odeme
