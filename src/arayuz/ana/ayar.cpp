// Per-user settings file "ayar.json": a strict JSON reader and a writer that keep
// the members of every object in their order.
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <cmath>

#include "arayuz/ana/ana.h"
#include "cekirdek/yollar.h"

namespace ana {

namespace {

constexpr int AZAMI_DERINLIK = 256;
constexpr qint64 AZAMI_BOYUT = 16 * 1024 * 1024;

const QString DOSYA = QStringLiteral("ayar.json");

// The one-letter escapes of JSON text and the characters they stand for.
constexpr QStringView KACIS_HARFI = u"\"\\/bfnrt";
constexpr QStringView KACIS_ANLAMI = u"\"\\/\b\f\n\r\t";

int kayit_turu() { return QMetaType::fromType<Kayit>().id(); }

// Recursive descent over the decoded text; any fault throws Bozuk.
struct Bozuk {};

class Okuyucu {
  public:
    explicit Okuyucu(const QString& s) : s_(s) {}

    QVariant belge() {
        QVariant d = deger(0);
        bosluk();
        if (i_ != s_.size()) throw Bozuk{};
        return d;
    }

  private:
    void bosluk() {
        while (i_ < s_.size()) {
            const char16_t c = s_[i_].unicode();
            if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') break;
            ++i_;
        }
    }
    char16_t bak() const { return i_ < s_.size() ? s_[i_].unicode() : char16_t(0); }
    void bekle(char16_t c) {
        if (bak() != c || i_ >= s_.size()) throw Bozuk{};
        ++i_;
    }
    void kelime(QLatin1StringView k) {
        if (QStringView(s_).mid(i_, k.size()) != k) throw Bozuk{};
        i_ += k.size();
    }

    QVariant deger(int derinlik) {
        if (derinlik > AZAMI_DERINLIK) throw Bozuk{};
        bosluk();
        if (i_ >= s_.size()) throw Bozuk{};
        switch (bak()) {
            case u'{':
                return nesne(derinlik);
            case u'[':
                return dizi(derinlik);
            case u'"':
                return metin();
            case u't':
                kelime(QLatin1StringView("true"));
                return true;
            case u'f':
                kelime(QLatin1StringView("false"));
                return false;
            case u'n':
                kelime(QLatin1StringView("null"));
                return json_null();
            default:
                return sayi();
        }
    }

    QVariant nesne(int derinlik) {
        bekle(u'{');
        Kayit k;
        bosluk();
        if (bak() == u'}' && i_ < s_.size()) {
            ++i_;
            return QVariant::fromValue(k);
        }
        for (;;) {
            bosluk();
            if (bak() != u'"') throw Bozuk{};
            const QString ad = metin();
            bosluk();
            bekle(u':');
            k[ad] = deger(derinlik + 1);  // a repeated key keeps its first place, last value
            bosluk();
            if (bak() == u',' && i_ < s_.size()) {
                ++i_;
                continue;
            }
            bekle(u'}');
            return QVariant::fromValue(k);
        }
    }

    QVariant dizi(int derinlik) {
        bekle(u'[');
        QVariantList l;
        bosluk();
        if (bak() == u']' && i_ < s_.size()) {
            ++i_;
            return l;
        }
        for (;;) {
            l << deger(derinlik + 1);
            bosluk();
            if (bak() == u',' && i_ < s_.size()) {
                ++i_;
                continue;
            }
            bekle(u']');
            return l;
        }
    }

    int hex4() {
        if (i_ + 4 > s_.size()) throw Bozuk{};
        int n = 0;
        for (int j = 0; j < 4; ++j) {
            const char16_t c = s_[i_++].unicode();
            n <<= 4;
            if (c >= u'0' && c <= u'9')
                n |= c - u'0';
            else if (c >= u'a' && c <= u'f')
                n |= c - u'a' + 10;
            else if (c >= u'A' && c <= u'F')
                n |= c - u'A' + 10;
            else
                throw Bozuk{};
        }
        return n;
    }

    QString metin() {
        bekle(u'"');
        QString o;
        for (;;) {
            if (i_ >= s_.size()) throw Bozuk{};
            const char16_t c = s_[i_++].unicode();
            if (c == u'"') return o;
            if (c < 0x20) throw Bozuk{};
            if (c != u'\\') {
                o += QChar(c);
                continue;
            }
            if (i_ >= s_.size()) throw Bozuk{};
            const char16_t e = s_[i_++].unicode();
            if (e == u'u') {
                o += QChar(char16_t(hex4()));
                continue;
            }
            const qsizetype k = KACIS_HARFI.indexOf(QChar(e));
            if (k < 0) throw Bozuk{};
            o += KACIS_ANLAMI[k];
        }
    }

    QVariant sayi() {
        const qsizetype bas = i_;
        bool tam = true;
        if (bak() == u'-') ++i_;
        auto rakam = [this] { return i_ < s_.size() && bak() >= u'0' && bak() <= u'9'; };
        if (!rakam()) throw Bozuk{};
        if (bak() == u'0')
            ++i_;
        else
            while (rakam()) ++i_;
        if (i_ < s_.size() && bak() == u'.') {
            tam = false;
            ++i_;
            if (!rakam()) throw Bozuk{};
            while (rakam()) ++i_;
        }
        if (i_ < s_.size() && (bak() == u'e' || bak() == u'E')) {
            tam = false;
            ++i_;
            if (i_ < s_.size() && (bak() == u'+' || bak() == u'-')) ++i_;
            if (!rakam()) throw Bozuk{};
            while (rakam()) ++i_;
        }
        const QString t = s_.mid(bas, i_ - bas);
        bool ok = false;
        if (tam) {
            const qint64 n = t.toLongLong(&ok);
            if (ok) return n;
        }
        const double d = t.toDouble(&ok);
        if (!std::isfinite(d)) throw Bozuk{};  // out of range: not a number we can keep
        return d;
    }

    const QString& s_;
    qsizetype i_ = 0;
};

void girinti(QByteArray& o, int derinlik) {
    o += '\n';
    o += QByteArray(derinlik, ' ');
}

void metin_yaz(QByteArray& o, const QString& s) {
    QString t;
    t.reserve(s.size() + 2);
    t += u'"';
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        // Every one-letter escape but the slash, which stays as it is.
        if (const qsizetype k = c == u'/' ? -1 : KACIS_ANLAMI.indexOf(QChar(c)); k >= 0) {
            t += u'\\';
            t += KACIS_HARFI[k];
            continue;
        }
        bool kacis = c < 0x20;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 < s.size() && QChar::isLowSurrogate(s[i + 1].unicode())) {
                t += QChar(c);
                t += s[++i];
                continue;
            }
            kacis = true;  // a lone half of a pair has no UTF-8 form
        } else if (QChar::isLowSurrogate(c)) {
            kacis = true;
        }
        if (kacis)
            t += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
        else
            t += QChar(c);
    }
    t += u'"';
    o += t.toUtf8();
}

void deger_yaz(QByteArray& o, const QVariant& d, int derinlik) {
    const int tur = d.typeId();
    if (tur == kayit_turu()) {
        const Kayit k = d.value<Kayit>();
        if (k.isEmpty()) {
            o += "{}";
            return;
        }
        o += '{';
        bool ilk = true;
        for (const auto& [ad, deger] : k) {
            if (!ilk) o += ',';
            ilk = false;
            girinti(o, derinlik + 1);
            metin_yaz(o, ad);
            o += ": ";
            deger_yaz(o, deger, derinlik + 1);
        }
        girinti(o, derinlik);
        o += '}';
        return;
    }
    switch (tur) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            o += "null";
            return;
        case QMetaType::Bool:
            o += d.toBool() ? "true" : "false";
            return;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            o += QByteArray::number(d.toLongLong());
            return;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            o += QByteArray::number(d.toULongLong());
            return;
        case QMetaType::Float:
        case QMetaType::Double: {
            const double x = d.toDouble();
            if (!std::isfinite(x)) {
                o += "null";
                return;
            }
            QByteArray t = QByteArray::number(x, 'g', QLocale::FloatingPointShortest);
            if (!t.contains('.') && !t.contains('e') && !t.contains("inf") && !t.contains("nan"))
                t += ".0";
            o += t;
            return;
        }
        case QMetaType::QVariantMap: {
            Kayit k;
            const QVariantMap m = d.toMap();
            for (auto it = m.begin(); it != m.end(); ++it) k[it.key()] = it.value();
            deger_yaz(o, QVariant::fromValue(k), derinlik);
            return;
        }
        case QMetaType::QStringList:
        case QMetaType::QVariantList: {
            const QVariantList l = d.toList();
            if (l.isEmpty()) {
                o += "[]";
                return;
            }
            o += '[';
            for (qsizetype i = 0; i < l.size(); ++i) {
                if (i) o += ',';
                girinti(o, derinlik + 1);
                deger_yaz(o, l[i], derinlik + 1);
            }
            girinti(o, derinlik);
            o += ']';
            return;
        }
        default:
            metin_yaz(o, d.toString());
            return;
    }
}

}  // namespace

QVariant json_null() { return QVariant::fromValue(nullptr); }

std::optional<Kayit> _json_nesne(const QByteArray& metin) {
    if (metin.startsWith("\xEF\xBB\xBF")) return std::nullopt;
    QStringDecoder cozucu(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = cozucu.decode(metin);
    if (cozucu.hasError()) return std::nullopt;
    try {
        const QVariant d = Okuyucu(s).belge();
        if (d.typeId() != kayit_turu()) return std::nullopt;
        return d.value<Kayit>();
    } catch (const Bozuk&) {
        return std::nullopt;
    }
}

QByteArray _json_yaz(const Kayit& d) {
    QByteArray o;
    deger_yaz(o, QVariant::fromValue(d), 0);
    return o;
}

Kayit kullanici_ayar_oku() {
    try {
        QFile f(yollar::kullanici_klasoru() + u'/' + DOSYA);
        if (!f.open(QIODevice::ReadOnly) || f.size() > AZAMI_BOYUT) return {};
        const QByteArray b = f.read(AZAMI_BOYUT + 1);
        if (f.error() != QFileDevice::NoError || b.size() > AZAMI_BOYUT) return {};
        return _json_nesne(b).value_or(Kayit{});
    } catch (...) {
        return {};
    }
}

void kullanici_ayar_kaydet(const Kayit& d) {
    try {
        QSaveFile f(yollar::kullanici_klasoru() + u'/' + DOSYA);
        if (!f.open(QIODevice::WriteOnly)) return;
        f.write(_json_yaz(d));
        f.commit();
    } catch (...) {
    }
}

QStringList son_dosyalar(const Kayit& d) {
    QStringList r;
    const QVariant l = d.deger(QStringLiteral("son_dosyalar"));
    if (l.typeId() != QMetaType::QVariantList) return r;
    for (const QVariant& e : l.toList()) {
        if (e.typeId() != QMetaType::QString) continue;
        const QString p = e.toString();
        if (!p.isEmpty() && QFileInfo(p).isFile()) r << p;
    }
    return r;
}

bool json_dogru(const QVariant& d) {
    if (d.typeId() == kayit_turu()) return !d.value<Kayit>().isEmpty();
    switch (d.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return false;
        case QMetaType::Bool:
            return d.toBool();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return d.toLongLong() != 0 || d.toULongLong() != 0;
        case QMetaType::Float:
        case QMetaType::Double:
            return d.toDouble() != 0.0;
        case QMetaType::QString:
            return !d.toString().isEmpty();
        case QMetaType::QStringList:
        case QMetaType::QVariantList:
            return !d.toList().isEmpty();
        case QMetaType::QVariantMap:
            return !d.toMap().isEmpty();
        default:
            return true;
    }
}

}  // namespace ana
