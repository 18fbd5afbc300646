/*
 * Answers small questions about single values and outside text: is it empty, where may it be cut,
 * how is it shown, which date is it. Every function works on its arguments alone and keeps no
 * state, so the calls need no order. The emptiness test of a QVariant leans on the whole-number
 * test, the isolating of right-to-left text on the stripping of marks, and the throwing date
 * reader on the one that returns nothing.
 */
#include "cekirdek/deger.h"

#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>

#include "cekirdek/hata.h"
#include "cekirdek/ondalik.h"

namespace deger {

// Goes by the stored type, not by what could be converted: the text "5" gives false.
bool tamsayi_turu(const QVariant& d, bool mantik) {
    switch (d.typeId()) {
        case QMetaType::Bool:
            return mantik;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

bool bos(const QVariant& d) {
    if (!d.isValid() || d.isNull()) return true;
    // Passing true brings Bool in here, so false counts as empty like the number 0.
    if (tamsayi_turu(d, true)) return d.toLongLong() == 0;
    switch (d.typeId()) {
        case QMetaType::QString:
            // Only the length counts: "0" and a single blank are not empty.
            return d.toString().isEmpty();
        case QMetaType::Double:
        case QMetaType::Float:
            return d.toDouble() == 0.0;
        default:
            if (d.metaType() == QMetaType::fromType<Ondalik>()) return d.value<Ondalik>().sifir();
            // A type that QVariant cannot turn into text gives an empty string here and so counts
            // as empty.
            return d.toString().isEmpty();
    }
}

bool bos(const QJsonValue& d) {
    switch (d.type()) {
        case QJsonValue::Bool:
            return !d.toBool();
        case QJsonValue::Double:
            return d.toDouble() == 0.0;
        case QJsonValue::String:
            return d.toString().isEmpty();
        case QJsonValue::Array:
            return d.toArray().isEmpty();
        case QJsonValue::Object:
            return d.toObject().isEmpty();
        default:
            return true;  // null or missing
    }
}

QString ilk_kod_noktalari(const QString& s, int n) {
    qsizetype i = 0;
    // `sayac` counts characters while `i` counts UTF-16 units. For a letter, a surrogate pair and
    // a letter with n = 2, `i` goes 0, 1, 3 and the pair stays whole. A lone surrogate counts as
    // one.
    for (int sayac = 0; i < s.size() && sayac < n; ++sayac)
        i += (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return s.left(i);
}

QString nfc(const QString& s) {
    // Below U+0300 every character is its own normal form and none combines with another.
    if (std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x300; })) return s;
    return s.normalized(QString::NormalizationForm_C);
}

QString yon_isaretsiz(const QString& s) {
    QString r;
    r.reserve(s.size());
    for (QChar c : s) {
        const char16_t u = c.unicode();
        if (u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) ||
            (u >= 0x2066 && u <= 0x2069))
            continue;
        r += c;
    }
    return r;
}

QString ayrik(const QString& s) {
    // Stripped first, so the isolating pair added below is the only one in the result and a second
    // call changes nothing.
    QString r = yon_isaretsiz(s);
    for (qsizetype i = 0; i < r.size(); ++i) {
        const char32_t u = QChar::isHighSurrogate(r.at(i).unicode()) && i + 1 < r.size()
                               ? QChar::surrogateToUcs4(r.at(i), r.at(i + 1))
                               : r.at(i).unicode();
        const QChar::Direction d = QChar::direction(u);
        if (d == QChar::DirR || d == QChar::DirAL) return QChar(0x2068) + r + QChar(0x2069);
    }
    return r;
}

std::optional<QDate> iso_tarih_oku(QStringView s) {
    // The length is tested first, which keeps every fixed index below in range.
    if (s.size() != 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-')) return std::nullopt;
    int n[10] = {};
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9')) return std::nullopt;
        n[i] = s[i].unicode() - '0';
    }
    // Digits alone do not make a date: "2024-02-30" gets this far, and QDate finds it invalid.
    const QDate d(n[0] * 1000 + n[1] * 100 + n[2] * 10 + n[3], n[5] * 10 + n[6], n[8] * 10 + n[9]);
    if (!d.isValid()) return std::nullopt;
    return d;
}

QDate iso_tarih(QStringView s) {
    if (auto d = iso_tarih_oku(s)) return *d;
    throw hata::DegerHatasi(QStringLiteral("Tarih geçersiz: \"%1\" (YYYY-AA-GG biçiminde olmalı).")
                                .arg(ayrik(s.toString())));
}

}  // namespace deger
