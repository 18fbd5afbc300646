/*
 * Turns rows of variants into a one-sheet workbook, choosing the type of a cell by the type its
 * value holds. disa_aktar lays out the optional top line, the header and the rows. Money and
 * unit-price cells go through _paraya to a double with a number format, and the other filled cells
 * go through _yaz. The small type tests look at the stored type, not at what a value could be
 * converted to. A second pass measures text lengths with _uzunluk to set the column widths. Saving
 * is the last statement, so an exception on the way leaves before kaydet is reached.
 */
#include "cekirdek/excel.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "cekirdek/deger.h"
#include "cekirdek/ilerleme.h"
#include "cekirdek/ondalik.h"
#include "cekirdek/para.h"
#include "cekirdek/xlsx.h"

namespace excel {

namespace {

// Bounds the measuring pass: with 20000 rows only the first 500 are turned into text a second
// time.
constexpr int GENISLIK_SATIR = 500;

// An empty QString is a value here, not a missing one, so callers that want empty text left out
// test for it separately.
bool _yok(const QVariant& v) {
    return !v.isValid() || v.isNull() || v.typeId() == QMetaType::Nullptr;
}

bool _metin_mi(const QVariant& v) { return v.typeId() == QMetaType::QString; }

bool _tam_mi(const QVariant& v) {
    const int t = v.typeId();
    return deger::tamsayi_turu(v) || t == QMetaType::Char || t == QMetaType::SChar ||
           t == QMetaType::UChar;
}

bool _kayan_mi(const QVariant& v) {
    return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// Plain notation of an exact decimal, with the places it holds; none for other values.
std::optional<QString> _ondalik(const QVariant& v) {
    // Ondalik has no constant type id of its own, so the meta types are compared instead of
    // typeId().
    if (v.metaType() == QMetaType::fromType<Ondalik>()) return v.value<Ondalik>().sabit();
    return std::nullopt;
}

std::optional<DovizTutar> _doviz(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<DovizTutar>()) return v.value<DovizTutar>();
    return std::nullopt;
}

// Shortest text that reads back as the same double.
QString _kayan_metin(double d) {
    // The shortest form of a double needs at most 24 characters, so the buffer has room to spare.
    // 0.1 becomes "0.1", not a long row of digits that would widen the column.
    char b[64];
    auto [son, hata] = std::to_chars(b, b + sizeof b, d);
    return hata == std::errc() ? QString::fromLatin1(b, son - b) : QString::number(d);
}

// Length of the value's text form; none for no value.
std::optional<qsizetype> _uzunluk(const QVariant& v) {
    if (_yok(v)) return std::nullopt;
    if (_metin_mi(v)) return xlsx::karakter_sayisi(v.toString());
    if (const auto o = _ondalik(v)) return o->size();
    // The places the amount holds count too: 1234.50 gives 7 characters, plus 2 for the space and
    // the sign, so 9.
    if (const auto t = _doviz(v)) return t->tutar.sabit().size() + 2;  // " €"
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 4 : 5;  // True / False
    if (_tam_mi(v)) return v.toString().size();
    if (_kayan_mi(v)) return _kayan_metin(v.toDouble()).size();
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate).size();
    if (v.typeId() == QMetaType::QDateTime) return 19;  // YYYY-MM-DD HH:MM:SS
    return xlsx::karakter_sayisi(v.toString());
}

// Value of a money cell as a double.
double _paraya(const QVariant& v, int satir, int sutun, const QStringList& basliklar) {
    // Stays empty when the value cannot be read as a number. Exact decimals go through their plain
    // text, and types without a branch of their own, text among them, through toString().
    std::optional<double> d;
    if (const auto t = _doviz(v))
        d = xlsx::duz_sayi(t->tutar.sabit());
    else if (const auto o = _ondalik(v))
        d = xlsx::duz_sayi(*o);
    else if (v.typeId() == QMetaType::Bool)
        d = v.toBool() ? 1 : 0;
    else if (_tam_mi(v))
        d = v.typeId() == QMetaType::ULongLong ? double(v.toULongLong()) : double(v.toLongLong());
    else if (_kayan_mi(v))
        d = v.toDouble();
    else
        d = xlsx::duz_sayi(v.toString());
    // Infinity and NaN are refused like unreadable text, since a number cell can hold neither.
    if (!d || !std::isfinite(*d)) {
        // satir and sutun are 0-based sheet positions. With a top line the first data row has
        // satir 2 and is reported as row 3, the number the spreadsheet shows. A column without a
        // header text is named by its letter.
        const QString sutun_adi =
            sutun < basliklar.size() && !basliklar[sutun].isEmpty()
                ? QStringLiteral("\"") + basliklar[sutun] + QStringLiteral("\"")
                : xlsx::sutun_harfi(sutun);
        throw xlsx::XlsxHatasi(QStringLiteral("Satır ") + QString::number(satir + 1) +
                               QStringLiteral(", ") + sutun_adi +
                               QStringLiteral(" sütunu: tutar sayı değil (\"") +
                               deger::ayrik(v.toString()) + QStringLiteral("\")."));
    }
    // Negative zero compares equal to 0, so this also turns -0.0 into plain 0.0.
    return *d == 0 ? 0.0 : *d;
}

void _yaz(xlsx::SayfaYazici& s, int satir, int sutun, const QVariant& v) {
    if (_metin_mi(v)) return s.metin(satir, sutun, v.toString());
    if (const auto o = _ondalik(v)) return s.ondalik(satir, sutun, *o);
    if (v.typeId() == QMetaType::Bool) return s.mantik(satir, sutun, v.toBool());
    if (_tam_mi(v)) {
        // Values above the signed 64-bit maximum would turn negative in toLongLong(), so unsigned
        // ones are written as doubles, which are exact up to 2^53.
        if (v.typeId() == QMetaType::ULongLong)
            return s.sayi(satir, sutun, double(v.toULongLong()));
        return s.tam(satir, sutun, v.toLongLong());
    }
    if (_kayan_mi(v)) return s.sayi(satir, sutun, v.toDouble());
    if (v.typeId() == QMetaType::QDate) return s.tarih(satir, sutun, v.toDate());
    if (v.typeId() == QMetaType::QDateTime) return s.tarih_saat(satir, sutun, v.toDateTime());
    s.metin(satir, sutun, v.toString());
}

}  // namespace

QString para_bicimi(const QString& pb, bool fiyat) {
    const QString sayi = QString::fromLatin1(fiyat ? xlsx::ONDALIK_BICIMI : xlsx::PARA_BICIMI);
    if (pb.isEmpty()) return sayi;
    // A currency without an entry in SEMBOL is shown by its code.
    QString isaret = para::SEMBOL.value(pb, pb);
    // The sign stands between quotes in the format, so a quote inside it would end the literal
    // early and spoil the format.
    isaret.replace(u'"', QString());
    return sayi + QStringLiteral(" \"") + isaret + u'"';
}

void disa_aktar(const QString& yol, const QString& sayfa_adi, const QStringList& basliklar,
                const QList<QVariantList>& satirlar, const QList<int>& para_sutunlari,
                const QList<int>& fiyat_sutunlari, const QString& ust_bilgi) {
    xlsx::Yazici kitap(yol);
    xlsx::SayfaYazici& sayfa = kitap.sayfa_ekle(sayfa_adi);

    // The header row, below the report's line when there is one.
    const int ust = ust_bilgi.isEmpty() ? 0 : 1;
    if (ust) {
        xlsx::Bicim kalin;
        kalin.kalin = true;
        sayfa.metin(0, 0, ust_bilgi, kalin);
    }
    const xlsx::Bicim baslik = xlsx::baslik_bicimi(BASLIK_DOLGU);
    for (int i = 0; i < basliklar.size(); ++i) sayfa.metin(ust, i, basliklar[i], baslik);

    // Sets drop repeated columns, and negative indexes are left out. A column named in both lists
    // counts as money, because the price set skips what is already in this one.
    QSet<int> para;
    for (int i : para_sutunlari)
        if (i >= 0) para.insert(i);
    const xlsx::Bicim para_bicimi = xlsx::sayi_bicimi(xlsx::PARA_BICIMI);
    QSet<int> fiyat;
    for (int i : fiyat_sutunlari)
        if (i >= 0 && !para.contains(i)) fiyat.insert(i);
    const xlsx::Bicim fiyat_bicimi = xlsx::sayi_bicimi(xlsx::ONDALIK_BICIMI);
    QHash<QString, xlsx::Bicim> doviz_bicimleri;
    // Builds each currency's format once. The price variant has its own key, "EUR#" beside "EUR".
    // The reference points into the hash and may dangle after the next insert, so use it at once,
    // as the calls below do.
    auto doviz_bicimi = [&](const QString& pb, bool f = false) -> const xlsx::Bicim& {
        const QString anahtar = f ? pb + u'#' : pb;
        auto it = doviz_bicimleri.find(anahtar);
        if (it == doviz_bicimleri.end()) {
            xlsx::Bicim b = para_bicimi;
            b.sayi = excel::para_bicimi(pb, f);
            it = doviz_bicimleri.insert(anahtar, b);
        }
        return *it;
    };

    ilerleme::Sayac sayac(QStringLiteral("Excel dosyası yazılıyor"), satirlar.size());
    for (int r = 0; r < satirlar.size(); ++r) {
        if (r % 256 == 0) ilerleme::durdur_mu();
        const QVariantList& satir = satirlar[r];
        // Data row 0 goes to sheet row 1, or to row 2 when the top line has pushed the header
        // down.
        const int sr = r + 1 + ust;
        for (int i = 0; i < satir.size(); ++i) {
            const QVariant& v = satir[i];
            // Empty text must be dropped before the money branch, where _paraya would refuse it
            // and end the export.
            if (_yok(v) || (_metin_mi(v) && v.toString().isEmpty())) continue;
            // Text in a money column must read as a number, or the export stops. In a unit-price
            // column text is let through to _yaz and stays text.
            if (para.contains(i))
                sayfa.sayi(sr, i, _paraya(v, sr, i, basliklar),
                           _doviz(v) ? doviz_bicimi(_doviz(v)->para) : para_bicimi);
            else if (fiyat.contains(i) && !_metin_mi(v))
                sayfa.sayi(sr, i, _paraya(v, sr, i, basliklar),
                           _doviz(v) ? doviz_bicimi(_doviz(v)->para, true) : fiyat_bicimi);
            else
                _yaz(sayfa, sr, i, v);
        }
        // Empty money cells carry the format too.
        for (int i : para) {
            // A row shorter than the column index counts as empty there. Unit-price columns get no
            // such format.
            const bool bos = i >= satir.size() || _yok(satir[i]) ||
                             (_metin_mi(satir[i]) && satir[i].toString().isEmpty());
            if (bos) sayfa.bos(sr, i, para_bicimi);
        }
        sayac.ilerle();
    }

    const int olcu = std::min<int>(GENISLIK_SATIR, int(satirlar.size()));
    for (int i = 0; i < basliklar.size(); ++i) {
        qsizetype uz = xlsx::karakter_sayisi(basliklar[i]);
        for (int r = 0; r < olcu; ++r) {
            const QVariantList& satir = satirlar[r];
            if (i >= satir.size()) continue;
            if (const auto n = _uzunluk(satir[i])) uz = std::max(uz, *n);
        }
        // Two characters of margin, kept between 10 and 60: a longest text of 5 gives 10, one of
        // 20 gives 22, one of 80 gives 60.
        sayfa.genislik(i, double(std::min<qsizetype>(60, std::max<qsizetype>(10, uz + 2))));
    }

    sayfa.dondur(1 + ust, 0);
    // Last point at which a stop can still be noticed before the file is saved.
    ilerleme::durdur_mu();
    if (ilerleme::var()) ilerleme::bildir(QStringLiteral("Excel dosyası kaydediliyor…"));
    kitap.kaydet();
}

}  // namespace excel
