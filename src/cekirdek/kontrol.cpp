#include "cekirdek/kontrol.h"

#include <QChar>
#include <QList>

#include "cekirdek/deger.h"

namespace kontrol {

namespace {

// Text of an argument by the shared input convention.
QString _metin(const QVariant& d) {
    if (!d.isValid() || d.isNull()) return {};
    if (deger::tamsayi_turu(d)) return d.toULongLong() == 0 ? QString() : d.toString();
    switch (d.typeId()) {
        case QMetaType::Bool:
            if (!d.toBool()) return {};
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            if (d.toDouble() == 0.0) return {};
            break;
        default:
            break;
    }
    return d.toString();
}

// Unicode whitespace, as the blank, tab, line breaks and the no-break space.
bool _bosluk(char32_t c) { return QChar::isSpace(c) || (c >= 0x1C && c <= 0x1F); }

// Digit values of the decimal digits of `d`.
QList<int> _rakam_degerleri(const QVariant& d) {
    QList<int> r;
    for (char32_t c : _metin(d).toUcs4())
        if (QChar::isDigit(c)) r.append(QChar::digitValue(c));
    return r;
}

bool _vkn(const QList<int>& v) {
    if (v.size() != 10) return false;
    int toplam = 0;
    for (int i = 0; i < 9; ++i) {
        int t1 = (v[i] + 9 - i) % 10;
        int t2 = (t1 * (1 << (9 - i))) % 9;
        if (t1 != 0 && t2 == 0) t2 = 9;
        toplam += t2;
    }
    return (10 - toplam % 10) % 10 == v[9];
}

bool _tckn(const QList<int>& t) {
    if (t.size() != 11 || t[0] == 0) return false;
    int a = t[0] + t[2] + t[4] + t[6] + t[8];
    int b = t[1] + t[3] + t[5] + t[7];
    // 7A - B may be negative; the remainder is taken in 0..9.
    if (((7 * a - b) % 10 + 10) % 10 != t[9]) return false;
    int toplam = 0;
    for (int i = 0; i < 10; ++i) toplam += t[i];
    return toplam % 10 == t[10];
}

// A decimal digit of any script as 0–9; anything else as it is.
char32_t _ascii_rakam(char32_t c) {
    return c >= 0x80 && QChar::isDigit(c) ? char32_t(U'0' + QChar::digitValue(c)) : c;
}

// Code points of the IBAN text: whitespace removed anywhere, digits written 0–9, then
// upper-cased.
QList<uint> _iban_sade(const QVariant& iban) {
    QString s;
    for (char32_t c : _metin(iban).toUcs4()) {
        c = _ascii_rakam(c);
        if (!_bosluk(c)) s.append(QString::fromUcs4(&c, 1));
    }
    return s.toUpper().toUcs4();
}

}  // namespace

QString rakam(const QVariant& s) {
    QString r;
    for (char32_t c : _metin(s).toUcs4())
        if (QChar::isDigit(c)) r.append(QChar(u'0' + QChar::digitValue(c)));
    return r;
}

QVariant rakam_duzelt(const QVariant& s) {
    if (!s.isValid() || s.isNull() || s.typeId() != QMetaType::QString) return s;
    const QString t = s.toString();
    bool baska = false;
    for (QChar c : t)
        if (c.unicode() >= 0x80) baska = true;
    if (!baska) return s;
    QString r;
    r.reserve(t.size());
    for (char32_t c : t.toUcs4()) {
        c = _ascii_rakam(c);
        r.append(QString::fromUcs4(&c, 1));
    }
    return r;
}

bool vkn_gecerli(const QVariant& vkn) { return _vkn(_rakam_degerleri(vkn)); }

bool tckn_gecerli(const QVariant& tckn) { return _tckn(_rakam_degerleri(tckn)); }

bool vergi_no_gecerli(const QVariant& no) {
    // The number used for final consumers fails the identity check and is
    // accepted by this rule alone.
    if (rakam(no) == QLatin1String("11111111111")) return true;
    const QList<int> r = _rakam_degerleri(no);
    if (r.size() == 10) return _vkn(r);
    if (r.size() == 11) return _tckn(r);
    return false;
}

QString vergi_no_turu(const QVariant& no) {
    switch (_rakam_degerleri(no).size()) {
        case 10:
            return QStringLiteral("VKN");
        case 11:
            return QStringLiteral("TCKN");
        default:
            return {};
    }
}

bool iban_gecerli(const QVariant& iban) {
    const QList<uint> s = _iban_sade(iban);
    if (s.size() != 26 || s[0] != 'T' || s[1] != 'R') return false;
    for (int i = 2; i < 26; ++i)
        if (!QChar::isDigit(char32_t(s[i]))) return false;
    // MOD 97-10: the first four characters move to the end, letters count as
    // 10..35, and the remainder is taken digit by digit.
    int kalan = 0;
    for (int i = 0; i < 26; ++i) {
        const char32_t c = s[(i + 4) % 26];
        if (QChar::isDigit(c))
            kalan = (kalan * 10 + QChar::digitValue(c)) % 97;
        else
            kalan = (kalan * 100 + int(c - U'A') + 10) % 97;
    }
    return kalan == 1;
}

QString iban_bicim(const QVariant& iban) {
    const QList<uint> s = _iban_sade(iban);
    QString sonuc;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (i > 0 && i % 4 == 0) sonuc.append(QLatin1Char(' '));
        const char32_t c = s[i];
        sonuc.append(QString::fromUcs4(&c, 1));
    }
    return sonuc;
}

bool eposta_gecerli(const QVariant& e) {
    QList<uint> s = _metin(e).toUcs4();
    qsizetype bas = 0, son = s.size();
    while (bas < son && _bosluk(s[bas])) ++bas;
    while (son > bas && _bosluk(s[son - 1])) --son;
    qsizetype at = -1;
    for (qsizetype i = bas; i < son; ++i) {
        if (_bosluk(s[i])) return false;
        if (s[i] == '@') {
            if (at >= 0) return false;
            at = i;
        }
    }
    if (at <= bas) return false;  // no at sign, or nothing before it
    // A dot in the domain part with at least one character on either side.
    for (qsizetype i = at + 2; i < son - 1; ++i)
        if (s[i] == '.') return true;
    return false;
}

}  // namespace kontrol
