// Per-user settings file "ayar.json", read strictly and written with the members of
// every object in their order.
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <cmath>
#include <future>
#include <limits>
#include <mutex>
#include <nlohmann/json.hpp>

#include "arayuz/ana/ana.h"
#include "arayuz/ana/ic.h"
#include "cekirdek/disk.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"
#include "cekirdek/yollar.h"

namespace ana {

namespace {

using Json = nlohmann::ordered_json;

// Bounds the recursion of degere() and jsona() over a file's contents. The outermost object counts
// as level 1, so 256 open containers pass and a 257th ends the parse, which makes the whole text
// read as no object.
constexpr int AZAMI_DERINLIK = 256;
constexpr qint64 AZAMI_BOYUT = 16 * 1024 * 1024;

const QString DOSYA = QStringLiteral("ayar.json");

int kayit_turu() { return QMetaType::fromType<Kayit>().id(); }

// The library's own document builder, refusing nesting deeper than we keep.
struct SinirliOkuyucu : nlohmann::detail::json_sax_dom_parser<Json> {
    using Taban = nlohmann::detail::json_sax_dom_parser<Json>;
    explicit SinirliOkuyucu(Json& j) : Taban(j, false) {}
    int derinlik = 0;
    // The parser is a template over this type, so these members hide the base's without being
    // virtual. Returning false stops the parse, so the count needs no setting back after a
    // refusal.
    bool start_object(std::size_t n) {
        return ++derinlik <= AZAMI_DERINLIK && Taban::start_object(n);
    }
    bool end_object() {
        --derinlik;
        return Taban::end_object();
    }
    bool start_array(std::size_t n) {
        return ++derinlik <= AZAMI_DERINLIK && Taban::start_array(n);
    }
    bool end_array() {
        --derinlik;
        return Taban::end_array();
    }
};

struct Bozuk {};

QVariant degere(const Json& j) {
    switch (j.type()) {
        case Json::value_t::object: {
            Kayit k;
            for (const auto& [ad, d] : j.items()) k[QString::fromStdString(ad)] = degere(d);
            return QVariant::fromValue(k);
        }
        case Json::value_t::array: {
            QVariantList l;
            l.reserve(qsizetype(j.size()));
            for (const Json& d : j) l << degere(d);
            return l;
        }
        case Json::value_t::string:
            return QString::fromStdString(j.get_ref<const std::string&>());
        case Json::value_t::boolean:
            return j.get<bool>();
        case Json::value_t::number_integer:
            return qint64(j.get<std::int64_t>());
        // The library keeps whole numbers without a minus sign as unsigned. 5 comes out as qint64
        // 5; 9223372036854775808, one above the qint64 maximum, comes out as a double, and bigger
        // ones may lose their last digits that way.
        case Json::value_t::number_unsigned: {
            const auto n = j.get<std::uint64_t>();
            if (n <= std::uint64_t(std::numeric_limits<qint64>::max())) return qint64(n);
            return double(n);
        }
        case Json::value_t::number_float: {
            const double d = j.get<double>();
            if (!std::isfinite(d)) throw Bozuk{};  // out of range: not a number we can keep
            return d;
        }
        case Json::value_t::null:
        default:
            return json_null();
    }
}

// A text as UTF-8; a lone half of a surrogate pair has no UTF-8 form and becomes U+FFFD.
std::string utf8(const QString& s) {
    QString t;
    t.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // A pair is copied whole and the inner ++i steps over its second half. "a", a lone 0xD83D
        // and "b" come out as "a", U+FFFD and "b".
        if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            t += c;
            t += s[++i];
        } else if (c.isSurrogate()) {
            t += QChar(0xFFFD);
        } else {
            t += c;
        }
    }
    return t.toStdString();
}

// The counterpart of degere(). It also takes types a file doesn't yield but code may put into the
// settings, such as int or QStringList; a type without a case is written as its text form.
Json jsona(const QVariant& d) {
    const int tur = d.typeId();
    if (tur == kayit_turu()) {
        Json o = Json::object();
        for (const auto& [ad, deger] : d.value<Kayit>()) o[utf8(ad)] = jsona(deger);
        return o;
    }
    switch (tur) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return nullptr;
        case QMetaType::Bool:
            return d.toBool();
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return std::int64_t(d.toLongLong());
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            return std::uint64_t(d.toULongLong());
        case QMetaType::Float:
        case QMetaType::Double: {
            const double x = d.toDouble();
            // JSON has no form for infinity or NaN; such a value is written as null and reads back
            // as json_null().
            if (!std::isfinite(x)) return nullptr;
            return x;
        }
        case QMetaType::QVariantMap: {
            Kayit k;
            const QVariantMap m = d.toMap();
            for (auto it = m.begin(); it != m.end(); ++it) k[it.key()] = it.value();
            return jsona(QVariant::fromValue(k));
        }
        case QMetaType::QStringList:
        case QMetaType::QVariantList: {
            Json a = Json::array();
            for (const QVariant& e : d.toList()) a.push_back(jsona(e));
            return a;
        }
        default:
            return utf8(d.toString());
    }
}

}  // namespace

QVariant json_null() { return QVariant::fromValue(nullptr); }

// The library's parser would skip a leading byte-order mark on its own, hence the separate test
// ahead of it.
std::optional<Kayit> _json_nesne(const QByteArray& metin) {
    // Strict: a byte-order mark, invalid UTF-8 or anything but one object reads as nothing.
    if (metin.startsWith("\xEF\xBB\xBF")) return std::nullopt;
    QStringDecoder cozucu(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    cozucu.decode(metin);
    if (cozucu.hasError()) return std::nullopt;
    try {
        Json j;
        SinirliOkuyucu okuyucu(j);
        // The last argument asks for the end of input after the value: {"a":1} followed by x
        // fails, while trailing blanks pass. [1] parses but is no object, so it gives nothing as
        // well.
        if (!Json::sax_parse(metin.constBegin(), metin.constEnd(), &okuyucu,
                             nlohmann::detail::input_format_t::json, true) ||
            okuyucu.is_errored() || !j.is_object())
            return std::nullopt;
        const QVariant d = degere(j);
        return d.value<Kayit>();
    } catch (const Bozuk&) {
        return std::nullopt;
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

QByteArray _json_yaz(const Kayit& d) {
    // One space per level, texts in UTF-8 as themselves.
    return QByteArray::fromStdString(jsona(QVariant::fromValue(d)).dump(1, ' ', false));
}

namespace {
// The backup folders this user chose or confirmed go to the backups as they are read.
Kayit onaylari_bildir(Kayit d) {
    // Both lists are rebuilt from `d` and handed over in full, empty when the member is absent or
    // isn't a QVariantList. Entries of a wrong type are passed over without costing the others.
    // `d` comes back unchanged, which lets the reader wrap its return values in this call.
    QStringList l;
    const QVariant k = d.deger(YEDEK_KLASORLERI);
    if (k.typeId() == QMetaType::QVariantList)
        for (const QVariant& e : k.toList())
            if (e.typeId() == QMetaType::QString) l << e.toString();
    yedek::onayli_klasorler_ayarla(l);
    QList<std::pair<QString, QString>> kapanan;
    const QVariant kd = d.deger(KAPANAN_DOSYALAR);
    if (kd.typeId() == QMetaType::QVariantList)
        for (const QVariant& e : kd.toList()) {
            if (e.typeId() != kayit_turu()) continue;
            const Kayit k = e.value<Kayit>();
            const QVariant yol = k.deger(QStringLiteral("yol")), iz = k.deger(QStringLiteral("iz"));
            if (yol.typeId() == QMetaType::QString && iz.typeId() == QMetaType::QString)
                kapanan.append({yol.toString(), iz.toString()});
        }
    veri::kapananlar_ayarla(kapanan);
    return d;
}

// QSaveFile writes beside the target and replaces it on commit(), so a failed write leaves the
// earlier settings as they were. Failures are swallowed: the callers aren't told, and get() on the
// worker's future has nothing to rethrow.
void yaz(const QString& yol, const Kayit& d) {
    try {
        QSaveFile f(yol);
        if (!f.open(QIODevice::WriteOnly)) return;
        f.write(_json_yaz(d));
        if (f.commit()) disk::olusturuldu(yol);
    } catch (...) {
    }
}

// The write handed to a worker last; every later read or write of the file waits for it, so
// that they keep their order.
std::mutex arka_kilidi;
// Read and assigned under `arka_kilidi`. A future from std::async waits in its destructor, so a
// write still running at program end is finished too.
std::future<void> arkadaki;
void arkadakini_bekle() {
    std::lock_guard l(arka_kilidi);
    if (arkadaki.valid()) arkadaki.get();
}
}  // namespace

Kayit kullanici_ayar_oku() {
    arkadakini_bekle();
    try {
        QFile f(yollar::kullanici_klasoru() + u'/' + DOSYA);
        if (!f.open(QIODevice::ReadOnly) || f.size() > AZAMI_BOYUT) return onaylari_bildir({});
        // Asks for one byte over the limit: a file that grew after the size test then yields
        // 16777217 bytes and is refused instead of being parsed cut off.
        const QByteArray b = f.read(AZAMI_BOYUT + 1);
        if (f.error() != QFileDevice::NoError || b.size() > AZAMI_BOYUT)
            return onaylari_bildir({});
        // An absent, oversized or unreadable file gives empty settings and goes through
        // onaylari_bildir() too, which then hands over empty lists.
        return onaylari_bildir(_json_nesne(b).value_or(Kayit{}));
    } catch (...) {
        return onaylari_bildir({});
    }
}

void kullanici_ayar_kaydet(const Kayit& d) {
    // The pending write has to end first; otherwise it could finish after this one and put older
    // settings back.
    arkadakini_bekle();
    onaylari_bildir(d);
    yaz(yollar::kullanici_klasoru() + u'/' + DOSYA, d);
}

void kullanici_ayar_arkada_kaydet(const Kayit& d) {
    arkadakini_bekle();
    onaylari_bildir(d);
    std::lock_guard l(arka_kilidi);
    // std::async copies the path and the settings, so the caller may change its Kayit while the
    // worker writes.
    arkadaki = std::async(std::launch::async, yaz, yollar::kullanici_klasoru() + u'/' + DOSYA, d);
}

// Changes `d` only; the caller saves it. The newest entry goes first and replaces an older one of
// the same path: closing B with [A, B] stored gives [B, A]. When `iz` comes back empty, the old
// entry of that path is dropped all the same.
void kapanani_yaz(Kayit& d, const QString& yol_) {
    const QString yol = veri::mutlak_yol(yol_);
    QVariantList l;
    const QString iz = veri::dosya_izi(yol);
    if (!iz.isEmpty()) l << QVariant::fromValue(Kayit{{QStringLiteral("yol"), yol}, {QStringLiteral("iz"), iz}});
    const QVariant eski = d.deger(KAPANAN_DOSYALAR);
    if (eski.typeId() == QMetaType::QVariantList)
        for (const QVariant& e : eski.toList()) {
            if (l.size() >= EN_COK_KAPANAN) break;
            if (e.typeId() == kayit_turu() &&
                e.value<Kayit>().deger(QStringLiteral("yol")) == QVariant(yol))
                continue;
            l << e;
        }
    d[KAPANAN_DOSYALAR] = l;
}

QStringList son_dosyalar(const Kayit& d) {
    QStringList r;
    const QVariant l = d.deger(QStringLiteral("son_dosyalar"));
    if (l.typeId() != QMetaType::QVariantList) return r;
    for (const QVariant& e : l.toList()) {
        if (e.typeId() != QMetaType::QString) continue;
        const QString p = e.toString();
        // Files gone from the disk are left out of the result only; `d` keeps them, so they show
        // again once they are back. Each non-empty path costs a look at the disk.
        if (!p.isEmpty() && QFileInfo(p).isFile()) r << p;
    }
    return r;
}

// Tells whether a settings value counts as set: null, false, zero and empty texts, lists or
// objects don't. The text "0" does, as does a type without a case here.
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
