/*
 * Downloads a JSON version document, finds the entry of one product and compares its version with
 * the installed one. denetle chains the steps on the calling thread: oku fetches the bytes inside
 * a local event loop, belge_coz turns them into a value, bilgi_ile builds the result, and a
 * non-null result becomes the one son returns. arka_planda runs that chain on a thread of its own
 * and hands the outcome to a callback. A list tracks these threads until the finished handler or
 * durdur takes them out. The settings, the last result and the list each have their own mutex.
 */
#include "guncelleme.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "cekirdek/deger.h"
#include "surum.h"

namespace guncelleme {

namespace {

// Guards both _adres and _zaman_asimi, which hand out bare references and so may be used only
// while this lock is held.
QMutex& ayar_kilidi() {
    static QMutex k;
    return k;
}
QUrl& _adres() {
    static QUrl u(QString::fromLatin1(ADRES));
    return u;
}
int& _zaman_asimi() {
    static int ms = int(ZAMAN_ASIMI * 1000);
    return ms;
}

QMutex& son_kilidi() {
    static QMutex k;
    return k;
}
// Readers copy the pointer under son_kilidi; the Bilgi behind it is const, so it can then be read
// without the lock.
Sonuc& _son() {
    static Sonuc s;
    return s;
}

// A value of the document as text; empty when missing or empty.
QString alan(const QJsonObject& o, const char* anahtar) {
    QJsonValue d = o.value(QLatin1String(anahtar));
    return bos_mu(d) ? QString() : metin_degeri(d);
}

using deger::ilk_kod_noktalari;

// ASCII only: QChar::isLetterOrNumber would also accept letters such as "ş", which guvenli_eposta
// has to refuse.
bool ascii_harf_rakam(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

}  // namespace

QUrl adres() {
    QMutexLocker l(&ayar_kilidi());
    return _adres();
}
void adres_ayarla(const QUrl& url) {
    QMutexLocker l(&ayar_kilidi());
    _adres() = url;
}
int zaman_asimi_ms() {
    QMutexLocker l(&ayar_kilidi());
    return _zaman_asimi();
}
void zaman_asimi_ayarla(int ms) {
    QMutexLocker l(&ayar_kilidi());
    // Zero or a negative value restores the default of 6000 ms; passed on to Qt, a zero would
    // switch the time-out off.
    _zaman_asimi() = ms > 0 ? ms : int(ZAMAN_ASIMI * 1000);
}

QString ana_sayfa() { return QStringLiteral("https://") + QString::fromLatin1(ALAN_ADI); }

QString urun_kodu() { return QString(surum::URUN); }
QString kurulu_surum() { return QString(surum::SURUM); }

QString kullanici_ajani(const QString& urun) {
    return QStringLiteral("Tarvelo-") + (urun.isEmpty() ? QStringLiteral("program") : urun);
}

// "v2.010.3-beta4" gives {"2", "10", "3", "4"}: every character that is not a digit ends the
// current run, and empty runs are skipped.
QList<QString> surum_anahtari(const QString& s) {
    QList<QString> anahtar;
    QString run;
    auto bitir = [&] {
        if (run.isEmpty()) return;
        int i = 0;
        while (i + 1 < run.size() && run.at(i) == u'0') ++i;
        anahtar << run.mid(i);
        run.clear();
    };
    for (QChar c : s) {
        // Further runs are ignored, so "1.2.3.4.5" and "1.2.3.4.9" have the same key.
        if (anahtar.size() == 4) break;
        // Digits of other scripts are rewritten as ASCII ones, because yeni_mi compares the parts
        // as text.
        if (c.isDigit() && c.digitValue() >= 0)
            run += QChar(u'0' + c.digitValue());
        else
            bitir();
    }
    // The last run has no separator after it, so it is closed here.
    if (anahtar.size() < 4) bitir();
    if (anahtar.isEmpty()) anahtar << QStringLiteral("0");
    return anahtar;
}

// From "1.9" to "1.10" the second parts are "9" and "10"; the longer one wins, where a plain text
// comparison would put "9" last.
bool yeni_mi(const QString& mevcut, const QString& uzak) {
    const QList<QString> a = surum_anahtari(mevcut), b = surum_anahtari(uzak);
    // Parts are normalised digit texts: a longer one is the larger number.
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i].size() != b[i].size()) return b[i].size() > a[i].size();
        if (a[i] != b[i]) return b[i] > a[i];
    }
    // When all shared parts are equal, the key with more parts counts as newer: "1.2.0" is newer
    // than "1.2", while equal keys are not.
    return b.size() > a.size();
}

bool guvenli_adres(const QString& adres) {
    if (adres.isEmpty()) return false;
    // White space, control characters and backslashes are read differently by
    // browsers; such an address is never offered.
    for (QChar c : adres)
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == u'\\') return false;
    // Strict mode rejects malformed addresses; the default mode would repair them, and the text
    // tested would differ from the one offered.
    QUrl u(adres, QUrl::StrictMode);
    if (!u.isValid() || u.isRelative()) return false;
    if (u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) return false;
    if (!u.userName().isEmpty()) return false;
    // A host may be written with a trailing dot and mean the same name, so case and final dots are
    // evened out before the comparison.
    QString host = u.host(QUrl::FullyDecoded).toLower();
    while (host.endsWith(u'.')) host.chop(1);
    const QString alan = QString::fromLatin1(ALAN_ADI);
    // The dot in front of the domain matters: without it, a different domain that merely ends in
    // the same letters would pass.
    return host == alan || host.endsWith(u'.' + alan);
}

bool guvenli_eposta(const QString& adres) {
    if (adres.isEmpty() || adres.size() > 254) return false;
    const int at = adres.indexOf(u'@');
    // Exactly one "@" with text on both sides.
    if (at <= 0 || at != adres.lastIndexOf(u'@') || at == adres.size() - 1) return false;
    const QString yerel = adres.left(at), alan = adres.mid(at + 1);
    if (yerel.size() > 64 || yerel.startsWith(u'.') || yerel.endsWith(u'.') ||
        yerel.contains(QLatin1String("..")))
        return false;
    // Leaving out "?", "&" and "%" keeps the address from adding fields to a "mailto:" link.
    for (QChar c : yerel)
        if (!ascii_harf_rakam(c) && c != u'.' && c != u'_' && c != u'-' && c != u'+') return false;
    // split keeps empty parts, so "a..b" or a final dot yields an empty label, which the loop
    // refuses.
    const QStringList etiketler = alan.split(u'.');
    if (etiketler.size() < 2) return false;
    for (const QString& e : etiketler) {
        if (e.isEmpty() || e.size() > 63 || e.startsWith(u'-') || e.endsWith(u'-')) return false;
        for (QChar c : e)
            if (!ascii_harf_rakam(c) && c != u'-') return false;
    }
    return true;
}

bool bos_mu(const QJsonValue& d) { return deger::bos(d); }

QString metin_degeri(const QJsonValue& d) {
    switch (d.type()) {
        case QJsonValue::Undefined:
        case QJsonValue::Null:
            return {};
        case QJsonValue::Bool:
            return d.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QJsonValue::String:
            return d.toString();
        case QJsonValue::Double: {
            const QVariant v = d.toVariant();
            // Whole numbers take this path so that digits beyond the 53 bits of a double are kept.
            if (v.typeId() == QMetaType::LongLong) return QString::number(v.toLongLong());
            const double x = d.toDouble();
            char tampon[64];
            // to_chars gives the shortest text that reads back as the same double and ignores the
            // locale. The number 1.10 therefore reads "1.1"; a trailing zero survives only in a
            // string.
            auto [son, hata] = std::to_chars(tampon, tampon + sizeof tampon, x);
            if (hata != std::errc()) return QString::number(x, 'g', 17);
            QString s = QString::fromLatin1(tampon, int(son - tampon));
            if (std::isfinite(x) && !s.contains(u'.') && !s.contains(u'e'))
                s += QStringLiteral(".0");
            return s;
        }
        case QJsonValue::Array:
            return QString::fromUtf8(QJsonDocument(d.toArray()).toJson(QJsonDocument::Compact));
        case QJsonValue::Object:
            return QString::fromUtf8(QJsonDocument(d.toObject()).toJson(QJsonDocument::Compact));
    }
    return {};
}

namespace {

// Builds the document's value from the parser's events. A fractional-form number keeps its
// own form: Qt would store 2.0 as the whole number 2, which reads as a different version.
struct BelgeKurucu {
    using json = nlohmann::json;
    // Caps the nesting: the 1025th open container makes ac return false, which ends the parse. A
    // body of nothing but "[" could otherwise open 65536 levels.
    static constexpr int EN_DERIN = 1024;
    // One container still being filled: dizi tells whether a or o is in use, and anahtar is the
    // key the next value goes under.
    struct Kap {
        bool dizi = false;
        QJsonArray a;
        QJsonObject o;
        QString anahtar;
    };
    std::vector<Kap> yigin;
    // Set when a value arrives with no container open. Being optional, it tells a document that is
    // just null from no document.
    std::optional<QJsonValue> sonuc;

    // For {"x":[1]} the 1 is appended to the array, the closed array is stored under "x", and the
    // closed object becomes sonuc. A repeated key replaces the earlier value.
    bool koy(const QJsonValue& d) {
        if (yigin.empty()) {
            sonuc = d;
            return true;
        }
        Kap& k = yigin.back();
        if (k.dizi)
            k.a.append(d);
        else
            k.o.insert(k.anahtar, d);
        return true;
    }
    bool ac(bool dizi) {
        if (int(yigin.size()) >= EN_DERIN) return false;
        yigin.push_back(Kap{dizi, {}, {}, {}});
        return true;
    }
    bool kapa() {
        // The container is taken off the stack before koy runs, because koy writes into the top
        // entry, which must by then be the parent.
        Kap k = std::move(yigin.back());
        yigin.pop_back();
        return k.dizi ? koy(k.a) : koy(k.o);
    }
    bool null() { return koy(QJsonValue::Null); }
    bool boolean(bool b) { return koy(b); }
    bool number_integer(json::number_integer_t n) { return koy(qint64(n)); }
    // Values above the qint64 maximum become doubles and may lose their low digits.
    bool number_unsigned(json::number_unsigned_t n) {
        return n <= json::number_unsigned_t(std::numeric_limits<qint64>::max()) ? koy(qint64(n))
                                                                                : koy(double(n));
    }
    // 2.0 is stored as the text "2.0", while 2.5 stays a number. Zero stays a number too, so
    // bos_mu still sees it as empty. Below 1e15 the conversion to qint64 is exact.
    bool number_float(json::number_float_t x, const std::string&) {
        // A whole value written with a point or an exponent reads as its digits plus ".0".
        if (x != 0 && std::isfinite(x) && std::trunc(x) == x && std::fabs(x) < 1e15)
            return koy(QString::number(qint64(x)) + QStringLiteral(".0"));
        return koy(x);
    }
    bool string(std::string& t) { return koy(QString::fromStdString(t)); }
    bool binary(json::binary_t&) { return false; }
    bool start_object(std::size_t) { return ac(false); }
    bool key(std::string& t) {
        yigin.back().anahtar = QString::fromStdString(t);
        return true;
    }
    bool end_object() { return kapa(); }
    bool start_array(std::size_t) { return ac(true); }
    bool end_array() { return kapa(); }
    // Returning false makes sax_parse return false, so bad input ends in an empty result and not
    // in an exception.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }
};

}  // namespace

std::optional<QJsonValue> belge_coz(const QByteArray& govde_) {
    // A longer body is cut, and then decodes only if the part kept is a whole document by itself.
    const QByteArray govde = govde_.left(AZAMI_BOYUT);
    if (govde.startsWith("\xEF\xBB\xBF")) return std::nullopt;
    // This pass only validates the UTF-8; the parser reads the raw bytes. Stateless makes a
    // sequence cut off at the end an error at once, where the decoder would otherwise wait for
    // more input.
    QStringDecoder cozucu(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                    QStringDecoder::Flag::ConvertInitialBom);
    const QString metin = cozucu.decode(govde);
    if (cozucu.hasError()) return std::nullopt;
    Q_UNUSED(metin);
    BelgeKurucu k;
    // The final true asks for strict parsing: anything but white space after the value is a
    // failure.
    const bool iyi = nlohmann::json::sax_parse(govde.constBegin(), govde.constEnd(), &k,
                                               nlohmann::json::input_format_t::json, true);
    if (!iyi || !k.sonuc) return std::nullopt;
    return k.sonuc;
}

// Only a missing product entry or an empty version gives null. Unusable links, notes or support
// addresses are replaced or left empty, so the version news still gets through.
Sonuc bilgi_ile(const QJsonValue& veri, const QString& dil, const QString& urun,
                const QString& kurulu) {
    if (!veri.isObject()) return nullptr;
    const QJsonObject belge = veri.toObject();
    const QJsonValue giris = belge.value(urun);
    if (!giris.isObject()) return nullptr;
    const QJsonObject e = giris.toObject();
    const QString surum = alan(e, "surum");
    if (surum.isEmpty()) return nullptr;
    const bool en = dil == QLatin1String("en");

    // The order is language link, general link, home page. The address check comes after the
    // choice, so a refused language link leads to the home page and not to the general one.
    QString indir = alan(e, en ? "indir_en" : "indir_tr");
    if (indir.isEmpty()) indir = alan(e, "indir");
    if (indir.isEmpty() || !guvenli_adres(indir)) indir = ana_sayfa();

    QString notlar = alan(e, en ? "notlar_en" : "notlar_tr");
    if (notlar.isEmpty()) notlar = alan(e, "notlar");

    // The support address is read from the top level of the document, not from the product's
    // entry.
    QString destek = alan(belge, "destek");
    if (!guvenli_eposta(destek)) destek.clear();

    auto b = std::make_shared<Bilgi>();
    b->mevcut = kurulu;
    b->son = surum;
    b->yeni = yeni_mi(kurulu, surum);
    b->indir = indir;
    b->notlar = ilk_kod_noktalari(notlar, NOT_SINIRI);
    b->destek = destek;
    return b;
}

Sonuc bilgi(const QJsonValue& veri, const QString& dil) {
    return bilgi_ile(veri, dil, urun_kodu(), kurulu_surum());
}

// The manager, reply, timer and loop all live on the calling thread, so the lambdas can change the
// local variables without a lock.
std::optional<QJsonValue> oku(const std::atomic_bool* iptal) {
    if (!QCoreApplication::instance()) return std::nullopt;
    if (iptal && *iptal) return std::nullopt;
    QNetworkAccessManager ag;
    QNetworkRequest istek(adres());
    istek.setHeader(QNetworkRequest::UserAgentHeader, kullanici_ajani(urun_kodu()));
    istek.setRawHeader("Cache-Control", "no-cache");
    // Redirects are followed, never from https to plain http.
    istek.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                       QNetworkRequest::NoLessSafeRedirectPolicy);
    istek.setMaximumRedirectsAllowed(10);
    istek.setTransferTimeout(zaman_asimi_ms());

    QByteArray govde;
    bool kesildi = false, durduruldu = false;
    QEventLoop dongu;
    // Declared after ag, so the reply is destroyed first and leaves its parent before the manager
    // deletes its remaining children.
    std::unique_ptr<QNetworkReply> cevap(ag.get(istek));
    // Limits what Qt buffers ahead of the reads below, so a huge answer cannot fill the memory.
    cevap->setReadBufferSize(AZAMI_BOYUT + 1);
    QObject::connect(cevap.get(), &QNetworkReply::readyRead, &dongu, [&] {
        if (kesildi) return;
        // Reads no more than the room left: with 60000 bytes held, at most 5536 are taken.
        govde += cevap->read(AZAMI_BOYUT - govde.size());
        if (govde.size() >= AZAMI_BOYUT) {
            kesildi = true;
            cevap->abort();
        }
    });
    // abort also emits finished, so the size limit and the cancel flag leave the loop by this same
    // way.
    QObject::connect(cevap.get(), &QNetworkReply::finished, &dongu, &QEventLoop::quit);
    QTimer nobet;
    // The cancel flag is a bare atomic that sends no signal, so it is polled every 50 ms.
    nobet.setInterval(50);
    QObject::connect(&nobet, &QTimer::timeout, &dongu, [&] {
        if (iptal && *iptal) {
            durduruldu = true;
            cevap->abort();
        }
    });
    nobet.start();
    // A quit that comes before exec has no effect, so a reply that is already finished must not
    // enter the loop.
    if (!cevap->isFinished()) dongu.exec();
    nobet.stop();
    if (durduruldu) return std::nullopt;
    if (!kesildi && cevap->error() == QNetworkReply::NoError && cevap->bytesAvailable() > 0)
        govde += cevap->read(AZAMI_BOYUT - govde.size());
    // With no HTTP answer the attribute is invalid and toInt gives 0, which is refused as well.
    const int durum = cevap->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (durum != 200) return std::nullopt;
    // The abort at the size limit reports OperationCanceledError and is accepted. The same error
    // without kesildi, as after a time-out, is a failure.
    if (cevap->error() != QNetworkReply::NoError &&
        !(kesildi && cevap->error() == QNetworkReply::OperationCanceledError))
        return std::nullopt;
    return belge_coz(govde);
}

Sonuc denetle(const QString& dil, const std::atomic_bool* iptal) {
    const std::optional<QJsonValue> veri = oku(iptal);
    if (!veri) return nullptr;
    Sonuc b = bilgi(*veri, dil);
    if (b) son_ayarla(b);
    return b;
}

Sonuc son() {
    QMutexLocker l(&son_kilidi());
    return _son();
}

void son_ayarla(Sonuc b) {
    QMutexLocker l(&son_kilidi());
    _son() = std::move(b);
}

// The predicate covers spurious wake-ups and a bitir that came before the wait. Returns false when
// the time runs out first.
bool Denetim::bekle(int ms) const {
    std::unique_lock l(kilit_);
    return kosul_.wait_for(l, std::chrono::milliseconds(ms), [this] { return bitti_; });
}

bool Denetim::bitti() const {
    std::lock_guard l(kilit_);
    return bitti_;
}

// The flag changes under the lock, so a waiter cannot miss the notification between its test and
// its sleep.
void Denetim::bitir() {
    {
        std::lock_guard l(kilit_);
        bitti_ = true;
    }
    kosul_.notify_all();
}

namespace {

// Entries are found by number because the address of a deleted thread can be used again. Whoever
// takes an entry out has to delete its thread.
struct Calisan {
    quint64 no;
    QThread* is;
    std::shared_ptr<Denetim> d;
};

QMutex& calisan_kilidi() {
    static QMutex k;
    return k;
}
QList<Calisan>& calisanlar() {
    static QList<Calisan> l;
    return l;
}

// Takes the entry `no` out of the list; false when it is no longer there.
bool cikar(quint64 no, Calisan* c) {
    // Search and removal share one lock, so when the finished handler and durdur want the same
    // entry, only one gets it and deletes the thread.
    QMutexLocker l(&calisan_kilidi());
    auto& liste = calisanlar();
    for (int i = 0; i < liste.size(); ++i) {
        if (liste[i].no == no) {
            *c = liste.takeAt(i);
            return true;
        }
    }
    return false;
}

}  // namespace

std::shared_ptr<Denetim> arka_planda(const QString& dil, std::function<void(Sonuc)> geri) {
    auto d = std::make_shared<Denetim>();
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application the callback gets null on the caller's own thread, and the returned
    // handle is already finished.
    if (!app) {
        try {
            if (geri) geri(nullptr);
        } catch (...) {
        }
        d->bitir();
        return d;
    }
    static std::once_flag kapanis;
    std::call_once(kapanis, [app] {
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { durdur(); });
    });
    static std::atomic<quint64> sayac{0};
    const quint64 no = ++sayac;
    // The thread holds its own reference to the handle, so the cancel flag stays valid even if the
    // caller drops it.
    QThread* is = QThread::create([d, dil, geri = std::move(geri)] {
        Sonuc b;
        try {
            b = denetle(dil, d->iptal_bayragi());
        } catch (...) {
        }
        // A separate try block: when denetle throws, b is still null and the callback is called
        // all the same.
        try {
            if (geri) geri(b);
        } catch (...) {
            // An error of the callback ends this thread only.
        }
        // Set after the callback, because bekle promises that the callback has returned.
        d->bitir();
    });
    // Only the thread an object belongs to may move it away, so this is done here by the creator.
    if (is->thread() != app->thread()) is->moveToThread(app->thread());
    // The thread object is deleted on the GUI thread once it has ended.
    QObject::connect(is, &QThread::finished, app, [no] {
        Calisan c;
        if (!cikar(no, &c)) return;
        // finished is emitted shortly before the thread really ends, and deleting a running
        // QThread is fatal.
        c.is->wait();
        delete c.is;
    });
    {
        QMutexLocker l(&calisan_kilidi());
        // Listed before start; a very quick thread could otherwise finish before its entry exists
        // and never be deleted.
        calisanlar().append({no, is, d});
    }
    is->start();
    return d;
}

void durdur(int ms) {
    QList<Calisan> liste;
    {
        QMutexLocker l(&calisan_kilidi());
        // Works on a copy, so the lock is free while waiting. The pointers stay valid because the
        // finished handler runs on this same GUI thread and cannot delete anything meanwhile.
        liste = calisanlar();
    }
    // All flags are raised before the first wait, so the checks stop side by side.
    for (const Calisan& c : liste) c.d->iptal();
    // One deadline for all threads: three slow ones together still take at most ms.
    QDeadlineTimer sinir(ms);
    for (const Calisan& c : liste) {
        if (!c.is->wait(sinir)) continue;  // still running: never destroyed
        Calisan alinan;
        // A finished handler still queued then finds no entry and does nothing.
        if (cikar(c.no, &alinan)) delete alinan.is;
    }
}

// A thread that has ended may still be listed until its handler runs, hence the isFinished test.
int calisan_sayisi() {
    QMutexLocker l(&calisan_kilidi());
    int n = 0;
    for (const Calisan& c : calisanlar())
        if (!c.is->isFinished()) ++n;
    return n;
}

}  // namespace guncelleme
