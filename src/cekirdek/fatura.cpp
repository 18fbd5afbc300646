/*
 * Computes invoices, numbers them, stores them with their lines and ledger row, and reads them
 * back for lists and copies. Amounts are whole kuruş in qint64, while quantities, prices and rates
 * are exact decimals. A save runs the lines through satir_hesapla, topla and bitir, checks the
 * limits, and then writes header, lines and ledger row in one transaction. The ledger row is built
 * from the stored header, so _hareket_yaz has to come after every write that changes the header's
 * state or amounts. Cancelling and issuing a draft take the same path, which keeps the ledger in
 * step with the invoice state.
 */
#include "cekirdek/fatura.h"

#include <sqlite3.h>

#include <QDate>
#include <QHash>
#include <QMutexLocker>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cekirdek/deger.h"
#include "cekirdek/donem.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

namespace fatura {

// ---- Vocabulary -------------------------------------------------------------

const Kayit TIPLER = {{"SATIS", QStringLiteral("Satış")},
                      {"IADE", QStringLiteral("İade")},
                      {"TEVKIFAT", QStringLiteral("Satış")}};

// kaydet accepts the first two states; the third is set by iptal. An invoice has a ledger row just
// in the state "kesildi".
const Kayit DURUMLAR = {{"taslak", QStringLiteral("Taslak")},
                        {"kesildi", QStringLiteral("Kesildi")},
                        {"iptal", QStringLiteral("İptal")}};

const QList<int> KDV_ORANLARI = {20, 10, 1, 0};

const QStringList BIRIMLER = {
    QStringLiteral("Adet"), QStringLiteral("Kg"),    QStringLiteral("Gr"),
    QStringLiteral("Ton"),  QStringLiteral("Metre"), QStringLiteral("M²"),
    QStringLiteral("M³"),   QStringLiteral("Litre"), QStringLiteral("Paket"),
    QStringLiteral("Kutu"), QStringLiteral("Saat"),  QStringLiteral("Gün"),
    QStringLiteral("Ay"),   QStringLiteral("Takım")};

// The keys are the texts of BIRIMLER, one for one. A unit added there needs its code here, spelled
// the same.
const Kayit BIRIM_KOD = {{QStringLiteral("Adet"), "C62"},  {QStringLiteral("Kg"), "KGM"},
                         {QStringLiteral("Gr"), "GRM"},    {QStringLiteral("Ton"), "TNE"},
                         {QStringLiteral("Metre"), "MTR"}, {QStringLiteral("M²"), "MTK"},
                         {QStringLiteral("M³"), "MTQ"},    {QStringLiteral("Litre"), "LTR"},
                         {QStringLiteral("Paket"), "PA"},  {QStringLiteral("Kutu"), "BX"},
                         {QStringLiteral("Saat"), "HUR"},  {QStringLiteral("Gün"), "DAY"},
                         {QStringLiteral("Ay"), "MON"},    {QStringLiteral("Takım"), "SET"}};

// The header fields kaydet takes over from the caller's record. Totals and state are not among
// them: they are computed or passed separately, so a caller's record cannot set them. The type,
// currency and rate are copied first and then replaced by their checked values.
const QStringList FATURA_ALANLAR = {
    "yon",      "tip",    "no",    "tarih",       "saat",           "vade",
    "cari_id",  "para",   "kur",   "irsaliye_no", "irsaliye_tarih", "siparis_no",
    "aciklama", "notlar", "kaynak"};

namespace {

void _hareket_yaz(veri::Veri& v, qint64 fid);

// Registered with the data store: every opening of a file whose flag `iade_goc`
// is still empty runs the correction once.
[[maybe_unused]] const bool iade_goc_kayitli = [] {
    // The registration is a side effect of initialising the constant, so it is in place before any
    // data file is opened by code that runs after static initialisation.
    veri::duzeltme_kaydet(QStringLiteral("iade_goc"),
                          [](veri::Veri& v) { iade_hareketlerini_duzelt(v); });
    return true;
}();

using deger::bos;

// Text of a value; empty values give the empty text.
QString metin(const QVariant& d) {
    if (bos(d)) return {};
    // An exact decimal is asked for its own text first, since the general conversion of QVariant
    // knows nothing of this type by itself.
    if (d.metaType() == QMetaType::fromType<Ondalik>()) return d.value<Ondalik>().metin();
    return d.toString();
}

const Ondalik BIR{1};

// Whole number of an exact decimal cut toward zero; 0 when it does not fit an int.
int tam_oran(const Ondalik& d) {
    const auto t = d.tamsayi();
    if (!t || *t > std::numeric_limits<int>::max() || *t < std::numeric_limits<int>::min())
        return 0;
    return int(*t);
}

// Strict ISO date "YYYY-MM-DD".
QDate iso_tarih(const QString& s) { return deger::iso_tarih_oku(s).value_or(QDate()); }

}  // namespace

// ---- Calculation ------------------------------------------------------------

Kayit satir_hesapla(const Kayit& s) {
    // Quantity 2 at 150.00 gives brut 30000 kuruş; 10 % discount is 3000, leaving tutar 27000; 20
    // % VAT on that is 5400; half of the VAT withheld is 2700. Each step is rounded to whole kuruş
    // before the next one uses it, so the stored figures add up exactly.
    const Ondalik miktar = para::dec(s.deger("miktar"), BIR);
    const Ondalik fiyat = para::dec(s.deger("fiyat"), para::SIFIR);
    const qint64 brut = para::kurus(miktar * fiyat);

    Ondalik oran;
    qint64 iskonto = 0;
    const Ondalik iskonto_tutar = para::dec(s.deger("iskonto_tutar"), para::SIFIR);
    // A discount given as an amount wins over a percent, and the percent is then worked out from
    // it: 50.00 off 400.00 gives 5000 / 40000 * 100 = 12.5. A gross of 0 would divide by zero, so
    // the percent is 0 there.
    if (!iskonto_tutar.sifir()) {
        iskonto = para::kurus(iskonto_tutar);
        oran = brut != 0 ? Ondalik(iskonto) / Ondalik(brut) * para::YUZ : para::SIFIR;
    } else {
        oran = para::dec(s.deger("iskonto_oran"), para::SIFIR);
        iskonto = para::kurus(para::tutar(brut) * oran / para::YUZ);
    }
    // The discount stays between 0 and the gross. On a line below zero the inner minimum is
    // negative and the outer maximum makes it 0, so such a line gets no discount at all; kaydet
    // relies on knowing this when it refuses the combination.
    iskonto = std::max<qint64>(0, std::min(iskonto, brut));
    const qint64 tutar = brut - iskonto;

    // VAT is charged on the net after discount, at a whole percent: a rate of 18.5 counts as 18,
    // and one that does not fit an int counts as 0.
    const int kdv_oran = tam_oran(para::dec(s.deger("kdv_oran"), para::SIFIR));
    const qint64 kdv = para::kurus(para::tutar(tutar) * Ondalik(kdv_oran) / para::YUZ);

    const QString tev_kod = metin(s.deger("tevkifat_kod")).trimmed();
    const QVariant tev_oran = s.deger("tevkifat_oran");
    qint64 tevkifat = 0;
    // Withholding is a share of the VAT, not of the net, and needs both a code and a rate. With
    // either one missing the withheld amount stays 0.
    if (!tev_kod.isEmpty() && !metin(tev_oran).isEmpty())
        tevkifat = para::kurus(para::tutar(kdv) * para::oran_coz(tev_oran));

    // Starting from a copy lets fields this function does not compute, such as name, unit and
    // product, reach the stored line unchanged.
    Kayit o = s;
    o["miktar"] = miktar.metin();
    o["fiyat"] = fiyat.metin();
    o["brut"] = brut;
    // Four places may be too few to give back the same discount. satirlar tests for that when it
    // reads the line again and sends the amount along where needed.
    o["iskonto_oran"] = para::yuvarla(oran, 4).metin();
    o["iskonto"] = iskonto;
    o["tutar"] = tutar;
    o["kdv_oran"] = qint64(kdv_oran);
    o["kdv"] = kdv;
    // Without a code the rate is dropped as well, so a line does not carry a rate that has no
    // code. A code without a rate keeps an empty text, not a null.
    if (tev_kod.isEmpty()) {
        o["tevkifat_kod"] = QVariant();
        o["tevkifat_oran"] = QVariant();
    } else {
        o["tevkifat_kod"] = tev_kod;
        o["tevkifat_oran"] = metin(tev_oran).isEmpty() ? QVariant(QString("")) : tev_oran;
    }
    o["tevkifat"] = tevkifat;
    return o;
}

namespace {

// Adds one computed line to the totals.
void topla(Hesap& h, const Kayit& o) {
    // The using declaration below hides this function's own name inside the body, so the calls
    // reach the adding function of para and do not recurse.
    const qint64 tutar = o.tam("tutar"), kdv = o.tam("kdv"), tev = o.tam("tevkifat");
    using para::topla;
    h.ara_toplam = topla(h.ara_toplam, o.tam("brut"));
    h.iskonto = topla(h.iskonto, o.tam("iskonto"));
    h.matrah = topla(h.matrah, tutar);
    h.kdv = topla(h.kdv, kdv);
    h.tevkifat = topla(h.tevkifat, tev);

    const int oran = int(o.tam("kdv_oran"));
    // One entry per VAT rate, in the order the rates first appear on the lines. Two lines at 20
    // and one at 10 give two entries.
    auto k = std::find_if(h.kdv_dagilim.begin(), h.kdv_dagilim.end(),
                          [&](const KdvPayi& p) { return p.oran == oran; });
    if (k == h.kdv_dagilim.end()) {
        h.kdv_dagilim.append({oran, 0, 0});
        // Appending may move the list's storage, so the iterator is taken anew and not reused.
        k = h.kdv_dagilim.end() - 1;
    }
    k->matrah = topla(k->matrah, tutar);
    k->kdv = topla(k->kdv, kdv);

    const QString kod = o.metin("tevkifat_kod");
    // Grouped by code alone: lines with the same code share one entry even if their rates differ.
    // A line with a code but nothing withheld still adds its net and VAT here.
    if (!kod.isEmpty()) {
        auto t = std::find_if(h.tevkifat_dagilim.begin(), h.tevkifat_dagilim.end(),
                              [&](const TevkifatPayi& p) { return p.kod == kod; });
        if (t == h.tevkifat_dagilim.end()) {
            h.tevkifat_dagilim.append({kod, 0, 0, 0});
            t = h.tevkifat_dagilim.end() - 1;
        }
        t->matrah = topla(t->matrah, tutar);
        t->kdv = topla(t->kdv, kdv);
        t->tevkifat = topla(t->tevkifat, tev);
    }
    h.satirlar.append(o);
}

// Closes the totals once every line is in; each figure needs the one before it. Net 27000 and VAT
// 5400 give toplam 32400, less 2700 withheld is odenecek 29700, and at a rate of 40 tl_tutar is
// 1188000. The rate is applied once to the payable amount, not line by line, so there is a single
// rounding.
void bitir(Hesap& h, const QVariant& kur) {
    h.toplam = para::topla(h.matrah, h.kdv);
    h.odenecek = para::topla(h.toplam, -h.tevkifat);
    h.tl_tutar = para::kurus(para::tutar(h.odenecek) * para::dec(kur, BIR));
}

// A line without a name counts as a blank row: it is left out of the totals, of the checks in
// kaydet and of the stored lines.
bool adsiz(const Kayit& s) { return metin(s.deger("ad")).trimmed().isEmpty(); }

// The same value to the last detail: type, nullness and content. Only plain types are
// compared; any other value never counts as the same (its line is computed again).
bool ayni_deger(const QVariant& a, const QVariant& b) {
    if (a.metaType() != b.metaType() || a.isNull() != b.isNull()) return false;
    switch (a.typeId()) {
        // Both types are equal at this point, so both values are invalid ones and have no content
        // to compare.
        case QMetaType::UnknownType:
            return true;
        case QMetaType::QString:
            return a.toString() == b.toString();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Bool:
            return a == b;
        // Doubles and exact decimals end here. The cost is a line computed again, not a wrong
        // result.
        default:
            return false;
    }
}

// Fields are compared by position, so the same fields in another order count as a different line.
bool ayni_satir(const Kayit& a, const Kayit& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.ad(i) != b.ad(i) || !ayni_deger(a.at(i), b.at(i))) return false;
    return true;
}

}  // namespace

// Lines are checked as well as totals, because large lines of opposite sign can cancel out: two
// lines of plus and minus the same amount give a net of 0 while each of them may lie outside the
// range.
bool sinirda(const Hesap& h) {
    for (const qint64 k : {h.ara_toplam, h.iskonto, h.matrah, h.kdv, h.tevkifat, h.toplam,
                           h.odenecek, h.tl_tutar})
        if (!para::sinirda(k)) return false;
    for (const Kayit& o : h.satirlar)
        for (const char* a : {"brut", "iskonto", "tutar", "kdv", "tevkifat"})
            if (!para::sinirda(o.tam(a))) return false;
    return true;
}

// Lines without a name are skipped, so h.satirlar can be shorter than the input and its positions
// need not match it.
Hesap hesapla(const Kayitlar& satirlar, const QVariant& kur) {
    Hesap h;
    for (const Kayit& s : satirlar) {
        if (adsiz(s)) continue;
        topla(h, satir_hesapla(s));
    }
    bitir(h, kur);
    return h;
}

// Gives the same result as the overload above but takes over the outcome of lines that have not
// changed since the last call with this memory. Lines are matched by position: changing one line
// computes that line again, while inserting one at the top shifts the rest and mostly computes
// them again.
Hesap hesapla(const Kayitlar& satirlar, const QVariant& kur, HesapBellegi& bellek) {
    Hesap h;
    Kayitlar girdi, cikti;
    girdi.reserve(satirlar.size());
    cikti.reserve(satirlar.size());
    for (int i = 0; i < satirlar.size(); ++i) {
        const Kayit& s = satirlar[i];
        Kayit o;
        if (i < bellek.girdi.size() && ayni_satir(bellek.girdi[i], s))
            o = bellek.cikti[i];
        else if (!adsiz(s))
            o = satir_hesapla(s);
        // Nameless lines are remembered too, with an empty outcome, so that index i means the same
        // line in both lists and in the next call's input.
        girdi.append(s);
        cikti.append(o);
        // A line with a name always computes to a record with keys.
        if (!o.isEmpty()) topla(h, o);
    }
    bitir(h, kur);
    // Replaced after all the computing is done: if a line throws, the memory still holds the
    // previous matching pair of lists.
    bellek.girdi = std::move(girdi);
    bellek.cikti = std::move(cikti);
    return h;
}

// ---- Numbering --------------------------------------------------------------

QString seri_temizle(const QString& seri) {
    // What the series field accepts as typed: ASCII letters and digits, upper case, three.
    QString s;
    // Anything else is dropped, not replaced: "şa-7b" becomes "A7B". The result can be shorter
    // than three characters or empty, which numara_oneki handles.
    for (QChar c : seri) {
        if (s.size() == 3) break;
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z'))
            s += c;
        else if (u >= u'a' && u <= u'z')
            s += QChar(char16_t(u - u'a' + u'A'));
    }
    return s;
}

// The series comes from the argument, then from the setting, then from the fixed fallback, and is
// filled up with X to three characters: "A" becomes "AXX". The fixed length matters because the
// digits of a number are later read from its eighth character.
std::pair<QString, int> numara_oneki(veri::Veri& v, const QVariant& seri, const QVariant& yil) {
    // A series from a received file is cleaned as if it had been typed.
    QString s = seri_temizle(metin(seri));
    if (s.isEmpty()) s = seri_temizle(metin(v.ayar(QStringLiteral("fatura_seri"))));
    if (s.isEmpty()) s = QStringLiteral("BXR");
    s = s.toUpper().left(3);
    while (s.size() < 3) s += QLatin1Char('X');

    int y = 0;
    // An empty year means the current one. A year that is given but unreadable is refused, since
    // falling back to today would put the number into the wrong year's sequence.
    if (bos(yil)) {
        y = QDate::currentDate().year();
    } else {
        bool tamam = false;
        y = metin(yil).trimmed().toInt(&tamam);
        if (!tamam)
            throw hata::DegerHatasi(QStringLiteral("Fatura yılı okunamadı: %1").arg(metin(yil)));
    }
    return {s, y};
}

// Gives the next sales number of a series and year. With `ayir` the counter is advanced and the
// number is taken; without it the number is just looked up for display and may go to another
// invoice meanwhile.
QString sonraki_numara(veri::Veri& v, const QVariant& seri, const QVariant& yil, bool ayir) {
    const auto [s, y] = numara_oneki(v, seri, yil);
    // The counter is kept per series and year, so each year of a series counts on its own. For BXR
    // and 2030 the prefix is "BXR2030" and number 42 reads "BXR2030000000042".
    const QString sayac = QStringLiteral("fatura:%1:%2").arg(s).arg(y);
    const QString onek = s + QString::number(y);
    // Nine digits after the prefix: the greatest such text holds the greatest number, and
    // the series' range of the number index leads to it from its end.
    const auto en_yuksek = [&] {
        // The state is not asked for, so numbers of cancelled invoices and numbered drafts count
        // as used. The length, prefix and digit tests keep out numbers typed in another form,
        // which the text range alone would let through. With no match the result is 0.
        return v
            .deger(
                "SELECT CAST(substr(no, 8) AS INTEGER) FROM fatura WHERE yon='satis' AND no "
                "BETWEEN ? AND ? AND length(no)=16 AND substr(no, 1, 7)=? AND substr(no, 8) NOT "
                "GLOB '*[^0-9]*' ORDER BY no DESC LIMIT 1",
                {onek + QStringLiteral("000000000"), onek + QStringLiteral("999999999"), onek})
            .toLongLong();
    };
    // Nine digits at most: past the last one the series is refused, never widened.
    const QString tukendi =
        QStringLiteral("%1 serisinde fatura numarası kalmadı (%2 kullanılmış). "
                       "Ayarlar → Fatura bölümünden başka bir seri öneki seçin.")
            .arg(onek, onek + QStringLiteral("999999999"));
    qint64 sira = 0;
    if (ayir) {
        sira = v.sayac_al(sayac, en_yuksek, tukendi);
    } else {
        // The look-up returns the last number used, so the next one is one higher and has to be
        // checked against the limit here; the taking branch hands the refusal text to the counter
        // instead.
        sira = v.sayac_bak(sayac, en_yuksek) + 1;
        if (sira > veri::SAYAC_EN_COK) throw FaturaHatasi(tukendi);
    }
    // Padding with zeros to nine digits keeps the total at sixteen characters and makes text order
    // equal to number order, which the query above depends on.
    return onek + QStringLiteral("%1").arg(sira, 9, 10, QLatin1Char('0'));
}

// Checks the form alone: sixteen characters, the first three letters or digits, the other thirteen
// digits. Whether the year part makes sense or the number is taken is not looked at. A null is not
// valid.
bool numara_gecerli(const QVariant& no) {
    const QString s = no.isNull() ? QString() : no.toString();
    if (s.size() != 16) return false;
    for (int i = 0; i < 16; ++i) {
        if (i < 3 ? !s[i].isLetterOrNumber() : !s[i].isDigit()) return false;
    }
    return true;
}

// ---- Saving -----------------------------------------------------------------

QString tip_belirle(const Hesap&, const QVariant& istenen) {
    // Everything but a return is stored as a sale, "TEVKIFAT" included: withholding is told by the
    // codes and amounts of the lines, not by the type.
    return istenen.toString() == QLatin1String("IADE") ? QStringLiteral("IADE")
                                                       : QStringLiteral("SATIS");
}

// For callers that pass a temporary record. The named parameter is an lvalue, so the call goes to
// the overload below and not back here; a date filled in there is lost with the temporary.
qint64 kaydet(veri::Veri& v, Kayit&& f, const Kayitlar& satirlar, const QString& durum,
              qint64 fid) {
    return kaydet(v, f, satirlar, durum, fid);
}

// Saves a new invoice when `fid` is 0, otherwise replaces the stored one, and returns its id.
// Checks that need no stored state of the invoice come before the transaction. Those inside it may
// throw after rows were written, so they count on `islem` to undo the work. The caller's record
// gets today's date if it had none.
qint64 kaydet(veri::Veri& v, Kayit& f, const Kayitlar& satirlar, const QString& durum, qint64 fid) {
    if (bos(f.deger("cari_id"))) throw FaturaHatasi(QStringLiteral("Cari seçilmedi."));
    const QString yon = f.metin("yon");
    if (yon != QLatin1String("satis") && yon != QLatin1String("alis"))
        throw FaturaHatasi(QStringLiteral("Fatura yönü belirsiz."));
    // Only drafts and issued invoices are saved; cancelling goes through `iptal`.
    if (durum != QLatin1String("taslak") && durum != QLatin1String("kesildi"))
        throw FaturaHatasi(QStringLiteral("Fatura durumu geçersiz: %1").arg(durum));
    const QString istenen_tip = metin(f.deger("tip"));
    if (!istenen_tip.isEmpty() && !TIPLER.contains(istenen_tip))
        throw FaturaHatasi(QStringLiteral("Fatura tipi geçersiz: %1").arg(istenen_tip));

    if (bos(f.deger("tarih"))) f["tarih"] = veri::bugun();

    QString para_kodu;
    if (!para::kod_temizle(metin(f.deger("para")), &para_kodu))
        throw FaturaHatasi(QStringLiteral("Para birimi geçersiz: %1").arg(para_kodu));

    // A line keeps the figures typed: a zero quantity stays with every amount 0, a discount
    // is a share of the line.
    for (int i = 0; i < satirlar.size(); ++i) {
        // The message gives the position in the list as passed, nameless lines included, so it
        // matches the row the user sees.
        const Kayit& s = satirlar[i];
        if (adsiz(s)) continue;
        const QString ad = QString::number(i + 1) + QStringLiteral(". kalem (") +
                           metin(s.deger("ad")).trimmed() + QStringLiteral("): ");
        // The percent is checked even when an amount is given too, although the amount would win
        // in satir_hesapla.
        const Ondalik oran = para::dec(s.deger("iskonto_oran"), para::SIFIR);
        if (oran < para::SIFIR || oran > para::YUZ)
            throw FaturaHatasi(ad + QStringLiteral("İskonto oranı 0 ile 100 arasında olmalı."));
        // A discount on a line below zero (a discount line itself) would be dropped: refused,
        // unless the stored invoice already holds the line so.
        const Ondalik miktar = para::dec(s.deger("miktar"), Ondalik(1));
        const Ondalik fiyat = para::dec(s.deger("fiyat"), para::SIFIR);
        if (miktar * fiyat < para::SIFIR &&
            (!oran.sifir() || !para::dec(s.deger("iskonto_tutar"), para::SIFIR).sifir())) {
            // Stored lines are compared by their values, because every save deletes and inserts
            // the lines and so leaves no lasting line id to match. This lets an invoice that
            // already holds such a line be saved again.
            bool kayitli = false;
            if (fid)
                for (const Kayit& e : v.q("SELECT miktar, fiyat, iskonto_oran FROM fatura_satir "
                                          "WHERE fatura_id=?",
                                          {fid}))
                    if (para::dec(e.deger("miktar"), Ondalik(1)) == miktar &&
                        para::dec(e.deger("fiyat"), para::SIFIR) == fiyat &&
                        para::dec(e.deger("iskonto_oran"), para::SIFIR) == oran)
                        kayitli = true;
            if (!kayitli)
                throw FaturaHatasi(ad + QStringLiteral("Tutarı eksi olan (indirim) kaleme iskonto "
                                                       "uygulanamaz; iskontoyu kaldırın."));
        }
    }

    // A foreign-currency invoice needs a readable rate above zero: booking it at
    // rate 1 would post units of the currency as lira.
    QString kur_metin = QStringLiteral("1");
    // For lira the rate stays "1" whatever the caller gave. For another currency a missing or
    // unreadable rate falls back to 0 and is refused by the same test as a rate of zero or less.
    if (para_kodu != QLatin1String("TRY")) {
        const Ondalik kur = para::dec(f.deger("kur"), para::SIFIR);
        if (kur <= para::SIFIR)
            throw FaturaHatasi(QStringLiteral("Döviz kuru sıfırdan büyük olmalı."));
        // A rate of more places is kept only as the invoice already holds it, or as the old
        // program stored it (its invoices brought over).
        if (!para::kur_basamakta(kur) && metin(f.deger("kaynak")) != QLatin1String("eski_program") &&
            !(fid && v.q1("SELECT 1 FROM fatura WHERE id=? AND para=?", {fid, para_kodu}) &&
              para::dec(v.deger("SELECT kur FROM fatura WHERE id=?", {fid}), para::SIFIR) == kur))
            throw FaturaHatasi(para::KUR_BASAMAK_FAZLA);
        kur_metin = kur.sabit();
    }

    // An account kept in a foreign currency takes invoices in that currency alone; a lira account
    // takes any currency. An account without a currency, or one not found, is treated as a lira
    // account.
    const auto kart = v.q1("SELECT para, vade_gun FROM cari WHERE id=?", {f.deger("cari_id")});
    QString cari_para = kart ? metin(kart->deger("para")) : QString();
    if (cari_para.isEmpty()) cari_para = QStringLiteral("TRY");
    if (cari_para != QLatin1String("TRY") && para_kodu != cari_para)
        throw FaturaHatasi(QStringLiteral("Bu cari %1 hesabıyla çalışıyor; faturası da %1 olmalı.")
                               .arg(cari_para));

    Hesap h;
    try {
        // Computed before the transaction begins, so figures that are too large are refused
        // without touching the file. Figures the arithmetic cannot hold and figures beyond the
        // accepted range lead to the same message.
        h = hesapla(satirlar, kur_metin);
    } catch (const AralikHatasi&) {
        throw FaturaHatasi(para::TUTAR_BUYUK);
    }
    if (!sinirda(h)) throw FaturaHatasi(para::TUTAR_BUYUK);
    // Nameless lines were skipped, so a list made up of blank rows ends here as well.
    if (h.satirlar.isEmpty())
        throw FaturaHatasi(QStringLiteral("Faturada en az bir kalem olmalı."));
    // Apart from returns, a payable of zero or less is refused; discount lines may lower the
    // payable but not bring it down to zero.
    if (h.odenecek <= 0 && istenen_tip != QLatin1String("IADE"))
        throw FaturaHatasi(QStringLiteral("Fatura tutarı sıfır olamaz."));
    const QString tip =
        tip_belirle(h, istenen_tip.isEmpty() ? QStringLiteral("SATIS") : istenen_tip);

    return v.islem([&]() -> qint64 {
        std::optional<Kayit> eski;
        // Read inside the transaction, so the comparison further down is with exactly the state
        // this save replaces.
        if (fid) eski = v.q1("SELECT * FROM fatura WHERE id=?", {fid});

        Kayit baslik;
        for (const QString& k : FATURA_ALANLAR)
            if (f.contains(k)) baslik[k] = f.deger(k);
        // A change whose map does not name the number or the due date keeps them.
        if (eski) {
            // Otherwise a missing number on an issued sale would look empty below and draw a fresh
            // one, and a missing due date would be worked out again. A field that is present but
            // empty does have that effect.
            if (!f.contains("no")) baslik["no"] = eski->deger("no");
            if (!f.contains("vade")) baslik["vade"] = eski->deger("vade");
        }
        // Set after the copying above, so the checked and computed values replace whatever the
        // caller's record held under these names.
        baslik["tip"] = tip;
        baslik["para"] = para_kodu;
        baslik["kur"] = kur_metin;
        baslik["ara_toplam"] = h.ara_toplam;
        baslik["iskonto"] = h.iskonto;
        baslik["matrah"] = h.matrah;
        baslik["kdv"] = h.kdv;
        baslik["tevkifat"] = h.tevkifat;
        baslik["toplam"] = h.toplam;
        baslik["odenecek"] = h.odenecek;
        baslik["tl_tutar"] = h.tl_tutar;
        baslik["durum"] = durum;
        baslik["guncelleme"] = veri::simdi();

        const QString tarih_metin = metin(f.deger("tarih"));
        const QDate tarih = iso_tarih(tarih_metin);
        if (!tarih.isValid())
            throw hata::DegerHatasi(
                QStringLiteral("Fatura tarihi geçerli bir tarih değil: %1").arg(tarih_metin));
        // An empty due date is the invoice date plus the account's term: with vade_gun 30 an
        // invoice is due thirty days after its date, and without an account card on the date
        // itself.
        if (bos(baslik.deger("vade"))) {
            const qint64 gun = kart ? kart->tam("vade_gun") : 0;
            baslik["vade"] = tarih.addDays(gun).toString(QStringLiteral("yyyy-MM-dd"));
        } else if (const QString vade = metin(baslik.deger("vade"));
                   !iso_tarih(vade.left(10)).isValid()) {
            // The ledger row takes this due date, and open items and aging read it.
            throw FaturaHatasi(
                QStringLiteral("Vade tarihi geçersiz: \"%1\" (YYYY-AA-GG biçiminde olmalı).")
                    .arg(deger::ayrik(vade)));
        }

        // Just an issued sale without a number draws one: a draft stays without, so deleting it
        // leaves no gap, and a purchase is not given a number of ours. The year is that of the
        // invoice date, not of today, which is why the date is checked first.
        if (durum == QLatin1String("kesildi") && yon == QLatin1String("satis") &&
            metin(baslik.deger("no")).trimmed().isEmpty())
            baslik["no"] = sonraki_numara(v, {}, tarih.year(), true);

        const QString no = metin(baslik.deger("no"));
        // Invoices without a number cannot clash, so drafts may share the empty one. Cancelled
        // invoices do not block their number, and `id<>?` keeps a changed invoice from clashing
        // with itself. The plus before cari_id stops the engine from choosing an index on that
        // column.
        if (!no.isEmpty()) {
            // Through the number index: the account's would read every invoice it has.
            const auto cakisan = v.q1(
                "SELECT id FROM fatura WHERE no=? AND yon=? AND +cari_id=? AND id<>? AND "
                "durum<>'iptal'",
                {baslik.deger("no"), f.deger("yon"), f.deger("cari_id"), fid});
            if (cakisan)
                throw FaturaHatasi(no +
                                   QStringLiteral(" numaralı fatura bu cari için zaten kayıtlı."));
        }

        if (fid) {
            if (eski && eski->metin("durum") == QLatin1String("iptal"))
                throw FaturaHatasi(QStringLiteral("İptal edilmiş fatura değiştirilemez."));
            v.guncelle("fatura", fid, baslik);
            // Lines are replaced as a whole, so their ids change with every save and should not be
            // kept elsewhere as lasting references.
            v.yaz("DELETE FROM fatura_satir WHERE fatura_id=?", {fid});
        } else {
            // Written on insert alone; a later change leaves the creation time as it is.
            baslik["olusturma"] = veri::simdi();
            if (!baslik.contains("kaynak")) baslik["kaynak"] = QStringLiteral("program");
            fid = v.ekle("fatura", baslik);
        }

        // Numbered from 1 over the lines that were counted, so blank rows in the input leave no
        // gap.
        int sira = 0;
        for (const Kayit& s : h.satirlar) {
            const QString birim = metin(s.deger("birim"));
            Kayit r;
            r["fatura_id"] = fid;
            r["sira"] = ++sira;
            // An empty product id becomes null, so a free-text line does not point to a product.
            r["urun_id"] = bos(s.deger("urun_id")) ? QVariant() : s.deger("urun_id");
            r["kod"] = s.deger("kod");
            r["ad"] = metin(s.deger("ad")).trimmed();
            r["aciklama"] = s.deger("aciklama");
            r["miktar"] = s.deger("miktar");
            r["birim"] = birim.isEmpty() ? QStringLiteral("Adet") : s.deger("birim");
            r["fiyat"] = s.deger("fiyat");
            for (const char* k : {"iskonto_oran", "iskonto", "tutar", "kdv_oran", "kdv",
                                  "tevkifat_kod", "tevkifat_oran", "tevkifat"})
                r[k] = s.deger(QString::fromLatin1(k));
            v.ekle("fatura_satir", r);
        }

        // Reads the header back from the table, so it has to follow the update or insert above.
        _hareket_yaz(v, fid);
        // An issued invoice changed below what its linked records settle is refused; one
        // saved again with the same amount keeps its links as they are.
        if (eski && durum == QLatin1String("kesildi")) {
            const auto ayni = [&](const char* a) { return eski->metin(a) == metin(baslik.deger(a)); };
            // True when anything that decides how much the invoice can settle differs: amounts,
            // currency, rate, direction or type. An invoice that was not issued before counts as
            // changed too. An empty stored currency is read as TRY, and rates are compared as
            // numbers so that their spelling does not matter.
            const bool degisti =
                !(eski->tam("odenecek") == h.odenecek && eski->tam("tl_tutar") == h.tl_tutar &&
                  (eski->metin("para").isEmpty() ? QStringLiteral("TRY") : eski->metin("para")) ==
                      para_kodu &&
                  para::dec(eski->deger("kur"), para::SIFIR) == para::dec(kur_metin, para::SIFIR) &&
                  ayni("yon") && ayni("tip") && eski->metin("durum") == QLatin1String("kesildi"));
            if (degisti) {
                // Asked after the header was written, so `k.fatura` is the new amount. If linked
                // records settle 1,000.00 and the invoice now comes to 800.00, the save is
                // refused.
                const odeme::Kapanan k = odeme::fatura_kapanan(v, fid);
                if (k.tutar > k.fatura)
                    throw FaturaHatasi(
                        QStringLiteral("Bu faturaya bağlı kayıtlar %1 kapatıyor; faturanın yeni "
                                       "tutarı (%2) bunun altında kalamaz. Bağlı kayıtlar: %3. "
                                       "Önce fazla kalan kaydın faturayla bağını kaldırın ya da "
                                       "tutarını düşürün.")
                            .arg(para::bicim_k(k.tutar, k.para), para::bicim_k(k.fatura, k.para),
                                 k.kayitlar.join(QStringLiteral(", "))));
            }
        }
        return fid;
    });
}

// ---- Date warnings ------------------------------------------------------------

QStringList uyarilar(veri::Veri& v, const Kayit& f, const Hesap&) {
    // These are hints for the user and stop nothing; kaydet does not call this function.
    QStringList l;
    QString tarih = metin(f.deger("tarih"));
    if (tarih.isEmpty()) tarih = veri::bugun();
    if (const QString u = donem::yil_disi_uyarisi(v, tarih, QStringLiteral("Fatura")); !u.isEmpty())
        l << u;
    const QDate d = iso_tarih(tarih);
    // Seven days back is still accepted, the eighth gives the warning. A future date gives a
    // negative count and no warning, and purchases are left out.
    if (d.isValid() && d.daysTo(QDate::currentDate()) > 7 &&
        f.metin("yon") == QLatin1String("satis"))
        l << QStringLiteral(
            "Fatura tarihi 7 günden eski: fatura teslimden itibaren 7 gün içinde düzenlenmelidir "
            "(VUK 231).");
    return l;
}

// ---- Queries ------------------------------------------------------------------

Kayit getir(veri::Veri& v, qint64 fid) {
    // An unknown id throws, so callers can use the record without checking for an empty one.
    auto r = v.q1("SELECT * FROM fatura WHERE id=?", {fid});
    if (!r) throw FaturaHatasi(QStringLiteral("Fatura bulunamadı."));
    return *r;
}

Kayitlar satirlar(veri::Veri& v, qint64 fid) {
    Kayitlar l = v.q("SELECT * FROM fatura_satir WHERE fatura_id=? ORDER BY sira, id", {fid});
    // A stored line keeps its discount as a percent with four places. When that
    // percent no longer gives the stored discount (an amount was entered), the
    // amount goes along so that computing the line again gives the same kuruş.
    for (Kayit& s : l) {
        const qint64 iskonto = s.tam("iskonto");
        if (iskonto == 0) continue;
        // The line is computed once from its stored percent as a test. 3.33 off 1,000,000.00 is
        // 0.000333 %, stored as 0.0003, which gives back 3.00; so the amount 3.33 is added and
        // satir_hesapla will prefer it. Lines whose percent gives the right figure go out
        // unchanged.
        if (satir_hesapla(s).tam("iskonto") != iskonto)
            s["iskonto_tutar"] = para::tutar(iskonto).metin();
    }
    return l;
}

Kayitlar liste(veri::Veri& v, const QVariant& yon, const QVariant& ara, const QVariant& bas,
               const QVariant& bit, const QVariant& durum, const QVariant& cari_id) {
    QString sql = QStringLiteral(
        "SELECT f.*, c.unvan, c.vergi_no FROM fatura f JOIN cari c ON c.id=f.cari_id WHERE 1=1");
    QVariantList p;
    // Adds a condition and its value together, or neither when the filter is empty. The values are
    // bound in the order their question marks appear, so the two must stay paired.
    auto kosul = [&](const QVariant& d, const char* ek) {
        if (bos(d)) return;
        sql += QLatin1String(ek);
        p << d;
    };
    kosul(yon, " AND f.yon=?");
    kosul(durum, " AND f.durum=?");
    kosul(cari_id, " AND f.cari_id=?");
    kosul(bas, " AND f.tarih>=?");
    kosul(bit, " AND f.tarih<=?");
    if (!bos(ara)) {
        sql += QStringLiteral(
            " AND (trl(c.unvan) LIKE ? ESCAPE '\\' OR trl(f.no) LIKE ? ESCAPE '\\' OR "
            "c.vergi_no LIKE ? ESCAPE '\\' OR trl(f.aciklama) LIKE ? ESCAPE '\\')");
        // The same pattern is bound once for each of the four columns searched, so a column added
        // to the condition needs one more here.
        const QString desen = veri::ara_deseni(metin(ara));
        p << desen << desen << desen << desen;
    }
    sql += QStringLiteral(" ORDER BY f.tarih DESC, f.id DESC");
    return v.q(sql, p);
}

// kisa_liste fills its cells by position and kisa_liste_ilk selects its columns in this order. A
// field moved or added here has to change in both.
const QStringList KISA_LISTE_ALANLARI{
    QStringLiteral("id"),       QStringLiteral("yon"),      QStringLiteral("tip"),
    QStringLiteral("no"),       QStringLiteral("tarih"),    QStringLiteral("vade"),
    QStringLiteral("cari_id"),  QStringLiteral("para"),     QStringLiteral("kdv"),
    QStringLiteral("odenecek"), QStringLiteral("tl_tutar"), QStringLiteral("aciklama"),
    QStringLiteral("durum"),    QStringLiteral("unvan"),    QStringLiteral("vergi_no")};

namespace {

// The engine's order of two texts (code points, as their UTF-8 bytes compare) from their
// UTF-16: a surrogate unit comes after every other unit.
int kod_sirasi(QStringView a, QStringView b) {
    // Units from E000 up move down by 0x800 and surrogates move up by 0x2000, which puts the
    // surrogates last. FF5E becomes F75E and the surrogate D83D becomes F83D, so a character
    // beyond FFFF sorts after FF5E, as its code point does, although plain unit order says the
    // opposite.
    const auto yer = [](char16_t u) {
        return u >= 0xE000 ? u - 0x800 : u >= 0xD800 ? u + 0x2000 : int(u);
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i]) return yer(a[i].unicode()) < yer(b[i].unicode()) ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

}  // namespace

// "2030-01-15" gives 20300115; text in any other form gives -1. Just the form is checked, not the
// calendar: month 13 passes, which does no harm to ordering, as the number still sorts like the
// text.
qint32 gun_sayisi(const QString& t) {
    if (t.size() != 10 || t[4] != u'-' || t[7] != u'-') return -1;
    qint32 n = 0;
    for (int i = 0; i < 10; ++i) {
        if (i == 4 || i == 7) continue;
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9') return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

namespace {

using veri::Adimlar;
using veri::Hucre;

// Short texts met again (dates, kinds, states, currencies) share one value; the one the
// column had in the row before is found first.
class KisaMetinler {
  public:
    QVariant deger(Hucre h, int sutun) {
        if (h.tur() != SQLITE_TEXT) return h.deger();
        const std::string_view t = h.metin();
        // Longer texts do not fit the key and are made anew each time; so are values that are not
        // text.
        if (t.size() > 16) return h.deger();
        Anahtar k;
        k.n = int(t.size());
        std::memcpy(k.b, t.data(), t.size());
        // One slot per column for the value seen last. Neighbouring rows often repeat it, and then
        // the hash is not computed at all.
        Son& son = son_[std::size_t(sutun) % son_.size()];
        if (son.d && son.k == k) return *son.d;
        auto it = m_.find(k);
        if (it == m_.end()) it = m_.emplace(k, h.deger()).first;
        // The slot keeps a pointer into the map. Growing an unordered_map does not move its
        // elements and nothing is erased, so the pointer holds as long as this object.
        son = {k, &it->second};
        return it->second;
    }

  private:
    struct Anahtar {
        char b[16] = {};
        int n = 0;
        bool operator==(const Anahtar& o) const {
            // The unused bytes are zero, so whole arrays can be compared. The length is compared
            // too, since a text may itself end in zero bytes.
            return n == o.n && std::memcmp(b, o.b, sizeof b) == 0;
        }
    };
    struct Ozet {
        std::size_t operator()(const Anahtar& k) const {
            quint64 x, y;
            std::memcpy(&x, k.b, 8);
            std::memcpy(&y, k.b + 8, 8);
            return std::size_t((x * 0x9E3779B97F4A7C15ULL) ^ (y * 0xC2B2AE3D27D4EB4FULL) ^
                               quint64(k.n));
        }
    };
    std::unordered_map<Anahtar, QVariant, Ozet> m_;  // its values stay where they are
    struct Son {
        Anahtar k;
        const QVariant* d = nullptr;
    };
    std::array<Son, 16> son_;
};

}  // namespace

// Gives the short list of a period, newest first. `bicim` may add cells to each row and fill them;
// `okuma_sirasi`, when given, tells for each returned row the position at which it was read.
Kayitlar kisa_liste(veri::Veri& v, const QVariant& bas, const QVariant& bit,
                    const veri::SatirBicimi* bicim, QList<int>* okuma_sirasi) {
    // The accounts are read once and the invoices in the table's order, then sorted here:
    // the engine would look each invoice's account up, and sort the wide rows or look
    // each one up from the date index. Both reads see one state of the file.
    constexpr int N = 15;
    const int adim = N + (bicim ? bicim->ek : 0);
    auto adlar = std::make_shared<QStringList>(KISA_LISTE_ALANLARI);
    if (bicim && bicim->adlar) *adlar = bicim->adlar(std::move(*adlar));
    const int genislik = int(adlar->size());
    // Every row takes `adim` cells in its block. More names than cells would let a record reach
    // into the next row or past the block.
    if (genislik > adim)
        throw hata::MotorHatasi(SQLITE_MISUSE,
                                QStringLiteral("Satır biçimi sütun sayısını aşıyor."));

    // ORDER BY tarih DESC, id DESC. Dates are texts (the column's affinity makes them so)
    // or, put there by another program, blobs, which the engine puts after every text.
    // When every date is written YYYY-MM-DD, its digits as a number order them as their
    // texts do. The rows are made in that order from the values read.
    struct Yer {
        qint64 gun;
        qint64 id;
        // First cell of the row inside its block. A block takes no row it has no room for, so its
        // cells stay in place and the pointer stays good while `bloklar` holds it.
        const QVariant* taban;
        int blok;
        int i;
    };
    std::vector<Yer> yer;
    bool sayisal = true;
    std::vector<std::shared_ptr<const KayitBlogu>> bloklar;
    {
        // Held for the reading alone; the sorting below works on values already copied out. The
        // order of declaration matters: the statements go first, then the read transaction ends,
        // then the lock is released.
        QMutexLocker kilit(&v.kilit);
        sqlite3* db = v.db();
        if (!db) return v.q(QStringLiteral("SELECT 1"));  // refused as every query on a closed file
        struct Okuma {
            sqlite3* db;
            bool acan;
            // Autocommit being on means no transaction is open, so one is begun here to make both
            // reads see the same state. Inside a caller's transaction that already holds, and
            // nothing is begun or ended.
            explicit Okuma(sqlite3* d) : db(d), acan(sqlite3_get_autocommit(d) != 0) {
                if (!acan) return;
                const int rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
                if (rc != SQLITE_OK) throw veri::motor_hatasi(rc, veri::Is::Kayit, db);
            }
            ~Okuma() {
                // Asked again because the engine may have ended the transaction itself after an
                // error, and a second rollback would fail.
                if (acan && !sqlite3_get_autocommit(db))
                    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);  // nothing was written
            }
        } okuma(db);

        struct Cari {
            QVariant unvan, vergi_no;
        };
        // Read with the first invoice: a period without any reads no account.
        QHash<qint64, Cari> cariler;
        bool cariler_okundu = false;
        // An account number that is no whole number is looked up as the join looks it up.
        std::optional<Adimlar> tek_cari;

        QByteArray sql =
            "SELECT id, yon, tip, no, tarih, vade, cari_id, para, kdv, odenecek, tl_tutar, "
            "aciklama, durum FROM fatura WHERE 1=1";
        if (!bos(bas)) sql += " AND tarih>=?";
        if (!bos(bit)) sql += " AND tarih<=?";
        Adimlar f(v, sql.constData());
        int p = 0;
        if (!bos(bas)) veri::deger_bagla(f.st(), ++p, bas);
        if (!bos(bit)) veri::deger_bagla(f.st(), ++p, bit);

        KisaMetinler kisa;
        std::shared_ptr<KayitBlogu> blok;
        constexpr qsizetype BLOK_SATIR = 120;  // a block stays below the allocator's mmap size
        while (f.adim()) {
            if (!cariler_okundu) {
                Adimlar c(v, "SELECT id, unvan, vergi_no FROM cari");
                while (c.adim()) cariler.insert(c[0].tam(), {c[1].deger(), c[2].deger()});
                cariler_okundu = true;
            }
            const Cari* cari = nullptr;
            std::optional<Cari> tek;
            if (const Hucre h = f[6]; h.tur() == SQLITE_INTEGER) {
                const auto it = cariler.constFind(h.tam());
                // An invoice whose account does not exist is left out, as an inner join would
                // leave it out.
                if (it == cariler.cend()) continue;
                cari = &*it;
            } else {
                // Prepared at the first such row and reset for each later one. The raw value is
                // bound with its own type, so the engine applies the same comparison rules as in a
                // join.
                if (!tek_cari) tek_cari.emplace(v, "SELECT unvan, vergi_no FROM cari WHERE id=?");
                sqlite3_stmt* t = tek_cari->st();
                sqlite3_reset(t);
                sqlite3_bind_value(t, 1, f[6].d);
                if (!tek_cari->adim()) continue;
                tek = Cari{(*tek_cari)[0].deger(), (*tek_cari)[1].deger()};
                cari = &*tek;
            }
            if (!blok || blok->kalan() < adim) {
                blok = std::make_shared<KayitBlogu>(BLOK_SATIR * adim);
                blok->adlar = adlar;
                bloklar.push_back(blok);
            }
            // Taken before the first cell is added, so it points to the start of this row.
            QVariant* d = blok->son();
            blok->ekle(qlonglong(f[0].tam()));
            // Direction, type, dates, currency and state repeat across rows and go through the
            // shared values. Numbers, descriptions and amounts differ from row to row, so looking
            // them up would gain little.
            for (int i : {1, 2}) blok->ekle(kisa.deger(f[i], i));
            blok->ekle(f[3].deger());
            for (int i : {4, 5}) blok->ekle(kisa.deger(f[i], i));
            blok->ekle(f[6].deger());
            blok->ekle(kisa.deger(f[7], 7));
            for (int i : {8, 9, 10, 11}) blok->ekle(f[i].deger());
            blok->ekle(kisa.deger(f[12], 12));
            blok->ekle(cari->unvan);
            blok->ekle(cari->vergi_no);
            // The extra cells exist before `bicim->satir` is called, so it can write into them,
            // and every row has the same width.
            for (int i = N; i < adim; ++i) blok->ekle();

            const qint32 g =
                sayisal && f[4].tur() == SQLITE_TEXT ? veri::gun_sayisi(f[4].metin()) : -1;
            // One date in another form switches the whole list to the comparing sort below, since
            // numbers and other texts cannot be ordered together. Later dates are then not parsed
            // any more.
            if (g < 0) sayisal = false;
            yer.push_back({g, d[0].toLongLong(), d, int(bloklar.size()) - 1, int(yer.size())});
            // Called in reading order with the lock still held, not in the order of the result.
            // Cell 4 should keep the date, because the comparing sort reads it afterwards.
            if (bicim && bicim->satir) bicim->satir(d);
        }
    }

    if (sayisal) {
        // Dates of eight digits and ids below 2^36 make one number that orders as both.
        const bool tek = std::all_of(yer.begin(), yer.end(),
                                     [](const Yer& y) { return y.id >= 0 && y.id < (1LL << 36); });
        if (tek) {
            // Eight date digits need 27 bits and the id 36, so both fit in 64 with the date on
            // top: comparing two keys compares dates first and ids on a tie. Sorting these small
            // pairs moves less memory than sorting the full entries.
            std::vector<std::pair<quint64, int>> anahtar;
            anahtar.reserve(yer.size());
            for (const Yer& y : yer)
                anahtar.emplace_back((quint64(y.gun) << 36) | quint64(y.id), y.i);
            std::sort(anahtar.begin(), anahtar.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first; });
            std::vector<Yer> sirali;
            sirali.reserve(yer.size());
            // The second value is the position in `yer`, which equals the reading position because
            // entries were added in that order.
            for (const auto& a : anahtar) sirali.push_back(yer[std::size_t(a.second)]);
            yer.swap(sirali);
        } else {
            std::sort(yer.begin(), yer.end(), [](const Yer& a, const Yer& b) {
                return a.gun != b.gun ? a.gun > b.gun : a.id > b.id;
            });
        }
    } else {
        // Ascending order as the engine has it: text before blob, texts by code point, blobs byte
        // by byte with the shorter first when one begins the other. The sort turns it round, so
        // blobs lead the list.
        const auto karsilastir = [](const QVariant& a, const QVariant& b) {
            const bool am = a.typeId() == QMetaType::QString, bm = b.typeId() == QMetaType::QString;
            if (am != bm) return am ? -1 : 1;
            if (am)
                return kod_sirasi(*static_cast<const QString*>(a.constData()),
                                  *static_cast<const QString*>(b.constData()));
            const QByteArray x = a.toByteArray(), y = b.toByteArray();
            const int k = std::memcmp(x.constData(), y.constData(),
                                      std::size_t(std::min(x.size(), y.size())));
            if (k) return k;
            return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
        };
        std::sort(yer.begin(), yer.end(), [&](const Yer& a, const Yer& b) {
            if (const int k = karsilastir(a.taban[4], b.taban[4])) return k > 0;
            return a.id > b.id;
        });
    }
    Kayitlar sirali;
    sirali.reserve(qsizetype(yer.size()));
    if (okuma_sirasi) {
        okuma_sirasi->clear();
        okuma_sirasi->reserve(qsizetype(yer.size()));
    }
    for (const Yer& y : yer) {
        // The record gets the shared block and a pointer to its row, so cells are not copied here.
        // Sharing ownership keeps the block alive after this function's own list of blocks is
        // gone.
        sirali.emplaceBack(bloklar[std::size_t(y.blok)], y.taban, genislik);
        // If rows read as 0, 1, 2 come out as 1, 2, 0, the list holds 1, 2, 0. A caller that
        // collected something per row in `bicim->satir` can find it again this way.
        if (okuma_sirasi) okuma_sirasi->append(y.i);
    }
    return sirali;
}

// Gives up to the first `n` matching invoices, newest first. No value is returned when more than
// `pencere` rows would have to be read to find them; the caller then needs another way to get the
// list. Fewer than `n` rows means there are no more.
std::optional<Kayitlar> kisa_liste_ilk(veri::Veri& v, const QVariant& yon, const QVariant& durum,
                                       const QVariant& bas, const QVariant& bit, int n,
                                       int pencere) {
    // Newest first along the date index (the id is its last column); the direction and the
    // state are told per row, so the engine never walks past the window for them.
    QByteArray sql =
        "SELECT f.id, f.yon, f.tip, f.no, f.tarih, f.vade, f.cari_id, f.para, f.kdv, "
        "f.odenecek, f.tl_tutar, f.aciklama, f.durum, c.unvan, c.vergi_no, "
        "(?1 IS NULL OR f.yon=?1) AND (?2 IS NULL OR f.durum=?2) "
        "FROM fatura f CROSS JOIN cari c ON c.id=f.cari_id WHERE 1=1";
    // The parameters carry numbers, so each value keeps its place even when a date condition is
    // left out. The direction and state stay unbound when empty; an unbound parameter is null,
    // which the row test takes as no filter.
    if (!bos(bas)) sql += " AND f.tarih>=?3";
    if (!bos(bit)) sql += " AND f.tarih<=?4";
    sql += " ORDER BY f.tarih DESC, f.id DESC LIMIT ?5";
    auto adlar = std::make_shared<QStringList>(KISA_LISTE_ALANLARI);
    const int N = int(adlar->size());
    Kayitlar sonuc;
    QMutexLocker kilit(&v.kilit);
    if (!v.db()) return v.q(QStringLiteral("SELECT 1"));  // refused as every query on a closed file
    Adimlar f(v, sql.constData());
    if (!bos(yon)) veri::deger_bagla(f.st(), 1, yon);
    if (!bos(durum)) veri::deger_bagla(f.st(), 2, durum);
    if (!bos(bas)) veri::deger_bagla(f.st(), 3, bas);
    if (!bos(bit)) veri::deger_bagla(f.st(), 4, bit);
    // One row more than the window is allowed, so that a window used up can be told from a table
    // that ends exactly there.
    f.bagla(5, qint64(pencere) + 1);
    int okunan = 0;
    while (f.adim()) {
        // With a window of 500, reading row 501 means that `n` matches were not found within 500
        // rows. Rows that fail the filter count as well, since it is the reading that is limited.
        if (++okunan > pencere) return std::nullopt;
        // Column N is the one after the fifteen list fields: the result of the direction and state
        // test.
        if (!f.tam(N)) continue;
        QList<QVariant> d;
        d.reserve(N);
        for (int i = 0; i < N; ++i) d.append(f.deger(i));
        sonuc.append(Kayit(adlar, std::move(d)));
        if (sonuc.size() >= n) break;
    }
    return sonuc;
}

// A sale and a purchase return bring money in, a purchase and a sales return pay it out. So the
// direction is "tahsilat" exactly when one of the two conditions holds, not both or neither.
QString odeme_yonu(const Kayit& f) {
    const bool satis = f.metin("yon") == QLatin1String("satis");
    const bool iade = f.metin("tip") == QLatin1String("IADE");
    return satis != iade ? QStringLiteral("tahsilat") : QStringLiteral("odeme");
}

// Sums in lira the valid payments linked to the invoice, 0 if there are none. The CASE in the
// query repeats the rule of odeme_yonu, so a change to one must be made in the other.
qint64 odenen(veri::Veri& v, qint64 fid) {
    // A record linked the other way round (a collection against a sales return) settles
    // nothing.
    return v
        .deger(
            "SELECT COALESCE(ksum(o.tl_tutar),0) FROM odeme o JOIN fatura f ON f.id=o.fatura_id "
            "WHERE o.fatura_id=? AND o.durum='gecerli' AND o.yon=CASE WHEN "
            "(f.yon='satis')<>(COALESCE(f.tip,'')='IADE') THEN 'tahsilat' ELSE 'odeme' END",
            {fid})
        .toLongLong();
}

// ---- Cancelling, deleting, copying, issuing drafts ---------------------------

void iptal(veri::Veri& v, qint64 fid, const QVariant& sebep) {
    v.islem([&] {
        const Kayit f = getir(v, fid);
        // Cancelling twice does nothing the second time, so the note below is not added again.
        if (f.metin("durum") == QLatin1String("iptal")) return;
        // The payments themselves stay; they just lose the link and are free for another invoice.
        // Once a valid one is found, the update clears the link of every payment on this invoice,
        // whatever its state.
        if (v.deger("SELECT COUNT(*) FROM odeme WHERE fatura_id=? AND durum='gecerli'", {fid})
                .toLongLong() > 0)
            v.yaz("UPDATE odeme SET fatura_id=NULL WHERE fatura_id=?", {fid});
        // The reason is added below the existing notes. Trimming removes the leading line break
        // when there were none.
        const QString notlar =
            (metin(f.deger("notlar")) + QStringLiteral("\nİptal: ") + veri::simdi() +
             QLatin1Char(' ') + (sebep.isNull() ? QString() : sebep.toString()))
                .trimmed();
        v.guncelle("fatura", fid,
                   Kayit{{"durum", QStringLiteral("iptal")},
                         {"notlar", notlar},
                         {"guncelleme", veri::simdi()}});
        // The state is no longer "kesildi", so this call deletes the ledger row and writes no new
        // one. It has to come after the update, because the state is read from the table.
        _hareket_yaz(v, fid);
    });
}

void sil(veri::Veri& v, qint64 fid) {
    const Kayit f = getir(v, fid);
    // Cancelled invoices are refused here too, not just issued ones. A draft has no ledger row, so
    // none has to be removed.
    if (f.metin("durum") != QLatin1String("taslak"))
        throw FaturaHatasi(QStringLiteral("Kesilmiş fatura silinmez; iptal edin."));
    v.islem([&] { v.yaz("DELETE FROM fatura WHERE id=?", {fid}); });
}

// Builds a new invoice from a stored one without saving it. The number is removed so that the copy
// gets its own, and the empty due date makes kaydet work it out from the new date and the
// account's term.
std::pair<Kayit, Kayitlar> kopyala(veri::Veri& v, qint64 fid) {
    Kayit baslik = getir(v, fid);
    for (const char* k : {"id", "no", "olusturma", "guncelleme", "notlar"})
        baslik.remove(QString::fromLatin1(k));
    baslik["tarih"] = veri::bugun();
    baslik["vade"] = QVariant();
    baslik["kaynak"] = QStringLiteral("program");
    // Read through satirlar so that a discount entered as an amount comes along as one and the
    // copy gives the same totals.
    Kayitlar l = satirlar(v, fid);
    for (Kayit& s : l) {
        s.remove(QStringLiteral("id"));
        s.remove(QStringLiteral("fatura_id"));
    }
    return {baslik, l};
}

qint64 kes(veri::Veri& v, qint64 fid) {
    Kayit f = getir(v, fid);
    // An invoice that is already issued or cancelled is returned as it is, with no error and no
    // change.
    if (f.metin("durum") != QLatin1String("taslak")) return fid;
    // The full stored record is passed on, so number and due date are kept if the draft had them;
    // a sales draft without a number draws one in kaydet.
    return kaydet(v, f, satirlar(v, fid), QStringLiteral("kesildi"), fid);
}

// ---- Ledger row ---------------------------------------------------------------

namespace {

// Replaces the invoice's ledger rows from the stored header; inside the caller's
// transaction.
void _hareket_yaz(veri::Veri& v, qint64 fid) {
    // Deleting first makes the function repeatable: however often it runs, an issued invoice ends
    // with one row, and a draft or cancelled one with none.
    v.yaz("DELETE FROM hareket WHERE fatura_id=?", {fid});
    const auto f = v.q1("SELECT * FROM fatura WHERE id=?", {fid});
    if (!f) throw FaturaHatasi(QStringLiteral("Fatura bulunamadı."));
    if (f->metin("durum") != QLatin1String("kesildi")) return;

    // The ledger is kept in lira, so the converted amount is booked. For another currency the
    // payable in that currency and its rate are written beside it.
    const qint64 tutar = f->tam("tl_tutar");
    const bool satis = f->metin("yon") == QLatin1String("satis");
    bool borc = satis;
    QString aciklama = satis ? QStringLiteral("Satış faturası") : QStringLiteral("Alış faturası");
    if (f->metin("tip") == QLatin1String("IADE")) {
        aciklama = QStringLiteral("İade faturası (") +
                   (satis ? QStringLiteral("müşteriden") : QStringLiteral("tedarikçiye")) +
                   QLatin1Char(')');
        // A return is booked on the opposite side: a sale goes to borc and its return to alacak, a
        // purchase to alacak and its return to borc.
        borc = !satis;
    }
    const bool tl = f->metin("para") == QLatin1String("TRY");
    Kayit h;
    h["cari_id"] = f->deger("cari_id");
    h["tarih"] = f->deger("tarih");
    // Without a due date the row falls due on the invoice date, so it does not lack one.
    h["vade"] = bos(f->deger("vade")) ? f->deger("tarih") : f->deger("vade");
    h["tur"] = QStringLiteral("fatura");
    h["fatura_id"] = fid;
    h["belge_no"] = f->deger("no");
    h["aciklama"] = aciklama;
    h["borc"] = borc ? tutar : 0;
    h["alacak"] = borc ? 0 : tutar;
    h["para"] = f->deger("para");
    h["doviz_tutar"] = tl ? QVariant() : QVariant(f->tam("odenecek"));
    h["kur"] = tl ? QVariant() : f->deger("kur");
    h["olusturma"] = veri::simdi();
    v.ekle("hareket", h);
}

}  // namespace

void iade_hareketlerini_duzelt(veri::Veri& v) {
    // One transaction around all the invoices, so the ledger is not left partly rewritten. Running
    // it again gives the same amounts and sides, because each row is built anew from its invoice.
    v.islem([&] {
        for (const Kayit& r : v.q("SELECT id FROM fatura WHERE tip='IADE' AND durum='kesildi'"))
            _hareket_yaz(v, r.at(0).toLongLong());
    });
}

}  // namespace fatura
