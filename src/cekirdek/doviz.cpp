/*
 * Fetches exchange rates from two sources, a central-bank XML list and a JSON market feed, and
 * turns both into a KurListesi. A request goes from the calling thread to one network thread
 * through a shared Istek, and the caller sleeps on its condition until the reply, an error or a
 * time limit ends it. Central-bank lists looked up by kur() are cached by day, and kur() steps
 * back over days without a usable rate; the market feed is downloaded anew on each call. Settings,
 * the cache, the fixed day and the network thread are globals, each guarded by a mutex. kapat()
 * ends the open requests and stops the thread, after which getir() refuses new ones until
 * _ag_sifirla() is called.
 */
#include "cekirdek/doviz.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QStringDecoder>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QWaitCondition>
#include <QXmlStreamReader>
#include <memory>

#include "cekirdek/deger.h"
#include "cekirdek/ic.h"

namespace doviz {

namespace {

constexpr int EN_UZUN_SAYI = 60;   // longer number texts are not rates
constexpr int EN_UZUN_TARIH = 40;  // list date texts are cut to this
constexpr int EN_UZUN_HATA = 240;  // error texts from the network are cut to this

QMutex g_ayar_kilit;
Ayarlar g_ayar;

QMutex g_bugun_kilit;
std::optional<QDate> g_bugun;

// The rate cache: held only while it is read or written, never during a download.
QMutex g_onbellek_kilit;
// Keys are ISO days, plus the word "bugun" for lookups made without a date.
QHash<QString, KurListesi> g_onbellek;

// The fixed day, when set, stands in for the system date everywhere in this code, so addresses,
// cache keys and the archive test agree on what today is.
QDate bugun() {
    QMutexLocker k(&g_bugun_kilit);
    return g_bugun ? *g_bugun : QDate::currentDate();
}

// Network text as plain, single-line text of sane length.
QString duz_metin(const QString& s, int en_fazla) {
    // Copies at most one character more than allowed, which is enough to know that the text was
    // too long without walking all of a huge input. With a limit of 5, "abcdefgh" is read as
    // "abcdef" and comes out as "abcd" plus the ellipsis, 5 characters in all.
    QString o;
    o.reserve(qMin(s.size(), en_fazla + 1));
    for (QChar c : s) {
        if (o.size() > en_fazla) break;
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format ||
            c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
        o += c;
    }
    // Runs of blanks, including those made from control characters above, shrink to one space
    // before the length is judged, so padding alone does not cause a cut.
    o = o.simplified();
    if (o.size() > en_fazla) o = o.left(en_fazla - 1) + QChar(0x2026);
    return o;
}

// Hands out a copy, so the caller can go on using the list after the lock is released, even if the
// cache is cleared meanwhile. No value means the day was not cached; a cached list may still lack
// a given currency.
std::optional<KurListesi> onbellek_al(const QString& anahtar) {
    QMutexLocker k(&g_onbellek_kilit);
    auto it = g_onbellek.constFind(anahtar);
    if (it == g_onbellek.constEnd()) return std::nullopt;
    return *it;
}

void onbellek_koy(const QString& anahtar, const KurListesi& l) {
    QMutexLocker k(&g_onbellek_kilit);
    g_onbellek.insert(anahtar, l);
}

// Past days whose archive list answered 404: they have no list, and are not asked again.
QSet<QString> g_listesiz;

bool listesiz(const QString& anahtar) {
    QMutexLocker k(&g_onbellek_kilit);
    return g_listesiz.contains(anahtar);
}

// Uses the cache's own lock, which lets _onbellek_temizle() empty both tables in one step.
void listesiz_koy(const QString& anahtar) {
    QMutexLocker k(&g_onbellek_kilit);
    g_listesiz.insert(anahtar);
}

// A rate text: a positive decimal, else missing (zero, negative and unreadable alike).
std::optional<Ondalik> oran(QStringView metin) {
    auto d = _ondalik(metin);
    if (!d || d->isaret() <= 0) return std::nullopt;
    return d;
}

// A rate text that must be a number: zero and negative are missing, anything else that is
// not a decimal makes the whole document unreadable (reported through `bozuk`).
std::optional<Ondalik> sayi_oran(QStringView metin, bool& bozuk) {
    // `bozuk` is set here but not cleared, so one flag can collect the outcome of several calls.
    // "0" and "-2" give no value and leave it alone; "abc" or "1,5" sets it.
    if (!_ondalik(metin)) {
        bozuk = true;
        return std::nullopt;
    }
    return oran(metin);
}

// ---- network ---------------------------------------------------------------

struct Istek {
    // The request's terms, filled in by getir() before the object is handed over: the body limit
    // in bytes, the longest silence and the longest total time in milliseconds, and the number of
    // redirects allowed. They are not changed afterwards, so the network thread reads them without
    // the lock.
    QUrl adres;
    qint64 sinir = 0;
    int zaman_asimi = 0;
    int toplam = 0;
    int yonlendirme = 0;
    // Written by the network thread until `bitti`; read by the caller afterwards.
    QByteArray govde;
    // Stays 0 unless the server answered with a status outside 200 to 299. Success is 0 together
    // with an empty `hata`.
    int durum = 0;
    QString hata;
    QMutex kilit;
    QWaitCondition kosul;
    bool bitti = false;
};
using IstekP = std::shared_ptr<Istek>;

// Publishes the result and sets `bitti` under the lock the waiter holds while testing it, so the
// wake-up cannot fall between its test and its wait. The body must be complete before this call,
// because the caller may read it as soon as the lock is free.
void tamamla(const IstekP& i, int durum, const QString& hata) {
    QMutexLocker k(&i->kilit);
    i->durum = durum;
    i->hata = hata;
    i->bitti = true;
    i->kosul.wakeAll();
}

// bitti() deals with HTTP statuses before it asks for this text, so Qt's codes for answers such as
// "not found" need no case here.
QString ag_hatasi(QNetworkReply* r) {
    switch (r->error()) {
        case QNetworkReply::ConnectionRefusedError:
            return QStringLiteral("Bağlantı reddedildi.");
        case QNetworkReply::RemoteHostClosedError:
            return QStringLiteral("Sunucu bağlantıyı kapattı.");
        case QNetworkReply::HostNotFoundError:
            return QStringLiteral("Sunucu bulunamadı.");
        case QNetworkReply::TimeoutError:
            return QStringLiteral("Zaman aşımı.");
        case QNetworkReply::SslHandshakeFailedError:
            return QStringLiteral("Güvenli bağlantı kurulamadı (sertifika doğrulanamadı).");
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
            return QStringLiteral("Ağ bağlantısı yok.");
        case QNetworkReply::TooManyRedirectsError:
            return QStringLiteral("Çok fazla yönlendirme.");
        case QNetworkReply::InsecureRedirectError:
            return QStringLiteral("Güvensiz yönlendirme reddedildi.");
        case QNetworkReply::ProtocolUnknownError:
            return QStringLiteral("Desteklenmeyen adres.");
        case QNetworkReply::OperationCanceledError:
            return QStringLiteral("İstek yarıda kesildi.");
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
        case QNetworkReply::ProxyAuthenticationRequiredError:
            return QStringLiteral("Vekil sunucuya (proxy) bağlanılamadı.");
        case QNetworkReply::ProtocolFailure:
        case QNetworkReply::ProtocolInvalidOperationError:
        case QNetworkReply::UnknownContentError:
            // Also an answer that cannot be unpacked (a compressed body far too large).
            return QStringLiteral("Sunucunun yanıtı okunamadı (bozuk ya da açılamayan içerik).");
        default:
            // Qt's own texts are English: the code alone says what happened.
            return QStringLiteral("Ağ hatası (kod %1).").arg(int(r->error()));
    }
}

// Lives on the network thread; everything in it is touched only there.
class AgBaglam : public QObject {
  public:
    QNetworkAccessManager* nam = nullptr;
    // Requests still waiting for an outcome. Whoever ends one removes it from here first; signals
    // that arrive later for that reply find no entry and do nothing, so each request is completed
    // once.
    QHash<QNetworkReply*, IstekP> acik;

    // Runs on the network thread through a queued call. The manager is created here and not in a
    // constructor, because it must belong to the thread that uses it.
    void baslat(const IstekP& ist) {
        if (!nam) nam = new QNetworkAccessManager(this);
        QNetworkRequest rq(ist->adres);
        rq.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Tarvelo-Rizu"));
        // Qt's default: redirects followed, never from https to http.
        rq.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                        QNetworkRequest::NoLessSafeRedirectPolicy);
        rq.setMaximumRedirectsAllowed(ist->yonlendirme);
        // Cookies and Qt's own cache are switched off, so each request stands alone; reuse of
        // lists is left to g_onbellek.
        rq.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        rq.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        rq.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        rq.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        // A compressed answer that inflates past the bound fails in the engine of Qt itself.
        rq.setDecompressedSafetyCheckThreshold(ist->sinir);
        QNetworkReply* r = nam->get(rq);
        // Keeps Qt from piling up unread body data; oku() drains the buffer at each readyRead and
        // does the counting.
        r->setReadBufferSize(64 * 1024);
        acik.insert(r, ist);

        // Two clocks run per request. `bekleme` measures silence and is restarted by every sign of
        // life; `toplam` is not restarted, so a server that sends a few bytes now and then still
        // runs into the total limit. Both are children of the reply and go away with it.
        auto* bekleme = new QTimer(r);
        bekleme->setSingleShot(true);
        auto* toplam = new QTimer(r);
        toplam->setSingleShot(true);
        const QString asim = QStringLiteral("Zaman aşımı: sunucu %1 saniye içinde yanıt vermedi.")
                                 .arg(QString::number(ist->zaman_asimi / 1000.0, 'f', 1));
        QObject::connect(bekleme, &QTimer::timeout, r, [this, r, asim] { sonlandir(r, 0, asim); });
        QObject::connect(toplam, &QTimer::timeout, r, [this, r] {
            sonlandir(r, 0, QStringLiteral("Zaman aşımı: yanıt çok uzun sürdü."));
        });
        auto canli = [bekleme, ms = ist->zaman_asimi] { bekleme->start(ms); };
        QObject::connect(r, &QNetworkReply::metaDataChanged, r, [this, r, canli] {
            canli();
            bool ok = false;
            // A declared length above the limit ends the request before the body is read. The
            // header may be absent or untrue, so oku() counts the real bytes as well. A length
            // equal to the limit is accepted.
            qint64 n = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
            auto it = acik.constFind(r);
            if (ok && it != acik.constEnd() && n > (*it)->sinir) sinir_asildi(r);
            // Qt stalls inflating into a bounded read buffer: a compressed answer is read
            // without one, its inflated size bounded by the safety check above.
            if (!r->rawHeader("Content-Encoding").isEmpty()) r->setReadBufferSize(0);
        });
        QObject::connect(r, &QNetworkReply::downloadProgress, r, canli);
        QObject::connect(r, &QNetworkReply::redirected, r, canli);
        QObject::connect(r, &QNetworkReply::readyRead, r, [this, r, canli] {
            canli();
            oku(r);
        });
        QObject::connect(r, &QNetworkReply::finished, r, [this, r] { bitti(r); });
        bekleme->start(ist->zaman_asimi);
        toplam->start(ist->toplam);
    }

    // Ends every open request with an error (the program is closing).
    void hepsini_iptal() {
        // Works on a copy because abort() emits `finished` at once. With the table already empty,
        // bitti() returns straight away, and the loop does not walk a container that is being
        // changed.
        const auto kopya = acik;
        acik.clear();
        for (auto it = kopya.begin(); it != kopya.end(); ++it) {
            tamamla(it.value(), 0, QStringLiteral("İstek iptal edildi: program kapanıyor."));
            it.key()->abort();
        }
    }

  private:
    void sinir_asildi(QNetworkReply* r) {
        auto it = acik.constFind(r);
        if (it == acik.constEnd()) return;
        sonlandir(r, 0,
                  QStringLiteral("Yanıt okunamadı: belge %1 bayttan uzun.").arg((*it)->sinir));
    }

    // The size is tested before the piece is appended, so the body never grows past the limit:
    // with a limit of 100 and 90 bytes held, a piece of 10 is taken and a piece of 11 ends the
    // request.
    void oku(QNetworkReply* r) {
        auto it = acik.constFind(r);
        if (it == acik.constEnd()) return;
        const IstekP& ist = *it;
        QByteArray parca = r->readAll();
        if (ist->govde.size() + parca.size() > ist->sinir) {
            sinir_asildi(r);
            return;
        }
        ist->govde += parca;
    }

    // The common end of a request, success included. The entry is copied out and erased before
    // abort(), since abort() can emit `finished` and re-enter bitti() for the same reply. The copy
    // also keeps the Istek alive once the table no longer holds it.
    void sonlandir(QNetworkReply* r, int durum, const QString& hata) {
        auto it = acik.find(r);
        if (it == acik.end()) return;
        IstekP ist = *it;
        acik.erase(it);
        tamamla(ist, durum, hata);
        r->abort();
        r->deleteLater();
    }

    void bitti(QNetworkReply* r) {
        // Reached again when sonlandir() or hepsini_iptal() aborts a running reply; by then the
        // entry is gone.
        if (!acik.contains(r)) return;
        // Collects bytes that came with the end of the reply. This read can itself cross the limit
        // and end the request, hence the second look at the table.
        oku(r);
        if (!acik.contains(r)) return;
        const QVariant st = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const auto hata = r->error();
        // Redirect failures are tested before the status, because such a reply can carry a 3xx
        // status and would otherwise be reported as a plain HTTP answer.
        if (hata == QNetworkReply::TooManyRedirectsError ||
            hata == QNetworkReply::InsecureRedirectError) {
            sonlandir(r, 0, ag_hatasi(r));
        } else if (st.isValid() && (st.toInt() < 200 || st.toInt() > 299)) {
            // The status is passed on as a number, which getir() raises as DurumHatasi; kur()
            // needs it to tell a day without a list from a failed connection.
            sonlandir(r, st.toInt(), QStringLiteral("Sunucu yanıtı: HTTP %1").arg(st.toInt()));
        } else if (hata == QNetworkReply::UnknownContentError &&
                   !r->rawHeader("Content-Encoding").isEmpty() &&
                   r->errorString().trimmed().endsWith(u':')) {
            // Qt's safety check gives no cause of its own, a damaged body gives zlib's.
            auto it = acik.constFind(r);
            sonlandir(r, 0,
                      QStringLiteral("Yanıt okunamadı: yanıt çok büyük (sıkıştırılmış belge "
                                     "açıldığında %1 bayttan uzun).")
                          .arg((*it)->sinir));
        } else if (hata != QNetworkReply::NoError) {
            sonlandir(r, 0, ag_hatasi(r));
        } else {
            sonlandir(r, 0, QString());
        }
    }
};

QMutex g_ag_kilit;
QThread* g_ag_is = nullptr;
AgBaglam* g_ag = nullptr;
bool g_kapandi = false;
bool g_kapanis_bagli = false;

// Starts the network thread when needed. Called with g_ag_kilit held.
void ag_hazirla() {
    if (g_ag_is) return;
    g_ag_is = new QThread;
    g_ag_is->setObjectName(QStringLiteral("doviz-ag"));
    g_ag = new AgBaglam;
    g_ag->moveToThread(g_ag_is);
    g_ag_is->start();
    // The hooks are installed once per process, even if the thread is started again after
    // _ag_sifirla(). The post routine covers a program whose application object is destroyed
    // without aboutToQuit having been sent; running kapat() twice is harmless, as the second call
    // finds no thread.
    if (!g_kapanis_bagli) {
        g_kapanis_bagli = true;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &kapat);
        qAddPostRoutine(&kapat);
    }
}

// One GET; the calling thread waits. Returns the body or raises.
QByteArray getir(const QString& adres, qint64 sinir) {
    // Settings are copied once, so a change made by another thread during the request does not mix
    // old and new limits.
    const Ayarlar a = ayarlar();
    const QUrl url(adres);
    const QString sema = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        !(sema == QLatin1String("https") || (sema == QLatin1String("http") && a.duz_http_izni)))
        throw IndirmeHatasi(
            QStringLiteral("Güvensiz ya da geçersiz adres reddedildi (yalnız https)."));
    auto ist = std::make_shared<Istek>();
    ist->adres = url;
    ist->sinir = sinir;
    // Unusable settings are raised to the nearest workable value: the silence limit is at least 1
    // ms, the total is not below it (10000 and 4000 give 10000 for both), and a negative redirect
    // count becomes 0.
    ist->zaman_asimi = qMax(1, a.zaman_asimi_ms);
    ist->toplam = qMax(ist->zaman_asimi, a.toplam_sure_ms);
    ist->yonlendirme = qMax(0, a.en_fazla_yonlendirme);
    {
        // The lock spans both the closing test and the posting of the request. A request is
        // therefore either refused here or queued ahead of the closing call that kapat() posts to
        // the same object, and hepsini_iptal() then finds it and wakes its caller.
        QMutexLocker k(&g_ag_kilit);
        if (g_kapandi) throw IndirmeHatasi(QStringLiteral("Program kapanıyor; istek yapılmadı."));
        if (!QCoreApplication::instance())
            throw IndirmeHatasi(QStringLiteral("Ağ kullanılamıyor (uygulama nesnesi yok)."));
        ag_hazirla();
        AgBaglam* b = g_ag;
        QMetaObject::invokeMethod(
            b, [b, ist] { b->baslat(ist); }, Qt::QueuedConnection);
    }
    QMutexLocker k(&ist->kilit);
    // A last resort for a network thread that does not answer. It must be longer than the timers
    // in baslat(), so that their more exact message normally wins: limits of 10000 and 30000 ms
    // give 45000 ms here.
    QDeadlineTimer son(qint64(ist->toplam) + ist->zaman_asimi + 5000);
    // A wait may return without a wake-up, so the flag decides, not the return. If the deadline
    // passes, the caller leaves while the network thread may still be writing; shared ownership
    // keeps the Istek valid for it.
    while (!ist->bitti)
        if (!ist->kosul.wait(&ist->kilit, son)) break;
    if (!ist->bitti) throw IndirmeHatasi(QStringLiteral("Zaman aşımı: yanıt çok uzun sürdü."));
    // The status comes first, because a request that failed by status has an error text too and
    // would otherwise lose its number.
    if (ist->durum) throw DurumHatasi(ist->durum, ist->hata);
    if (!ist->hata.isEmpty()) throw IndirmeHatasi(ist->hata);
    return ist->govde;
}

// Removes all trailing slashes, so "a/b//" becomes "a/b" and the path added by the caller does not
// start with a doubled slash.
QString kok(QString k) {
    while (k.endsWith(QLatin1Char('/'))) k.chop(1);
    return k;
}

}  // namespace

// ---- decimals --------------------------------------------------------------

std::optional<Ondalik> _ondalik(QStringView metin) {
    // Checks the form by hand before Ondalik reads it: an optional sign, ASCII digits and at most
    // one point. "+1.5", ".5" and "5." pass; "1,5", "1e5", "1.2.3", a lone "." and an empty text
    // do not.
    QStringView s = metin.trimmed();
    if (s.isEmpty() || s.size() > EN_UZUN_SAYI) return std::nullopt;
    int i = (s.front() == QLatin1Char('+') || s.front() == QLatin1Char('-')) ? 1 : 0;
    bool nokta = false, rakam = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('.') && !nokta)
            nokta = true;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            rakam = true;
        else
            return std::nullopt;
    }
    if (!rakam) return std::nullopt;
    return Ondalik::oku(s);
}

// No value covers three cases: the currency is not in the list, it has no rate of this kind, or
// `tur` is neither "alis" nor "satis". kur() tells the first two apart with bul().
std::optional<Ondalik> KurListesi::deger(const QString& kod, const QString& tur) const {
    const Kur* k = bul(kod);
    if (!k) return std::nullopt;
    if (tur == QLatin1String("alis")) return k->alis;
    if (tur == QLatin1String("satis")) return k->satis;
    return std::nullopt;
}

// ---- settings --------------------------------------------------------------

Ayarlar ayarlar() {
    // Returns a copy, so no caller holds the lock while it works. A change through ayarla()
    // reaches requests that start later.
    QMutexLocker k(&g_ayar_kilit);
    return g_ayar;
}

void ayarla(const Ayarlar& a) {
    QMutexLocker k(&g_ayar_kilit);
    g_ayar = a;
}

QString PIYASA_ADRES() { return kok(ayarlar().piyasa_kok) + QLatin1String(PIYASA_YOLU); }

// ---- central-bank list -------------------------------------------------------

QString _adres(const std::optional<QDate>& tarih) {
    const QString k = kok(ayarlar().tcmb_kok);
    // Today and later days share the current list's address; earlier days have a file of their
    // own. The folder is year and month, the file name day, month and year with leading zeros, so
    // day 5 of month 3 gives a name that begins with 0503.
    if (!tarih || *tarih >= bugun()) return k + QStringLiteral("/kurlar/today.xml");
    const QDate& g = *tarih;
    return k +
           QStringLiteral("/kurlar/%1/%2.xml")
               .arg(g.toString(QStringLiteral("yyyyMM")), g.toString(QStringLiteral("ddMMyyyy")));
}

// Reads the list in one pass. The first element is taken as the root whatever its name, and its
// Currency children become entries. One malformed unit or rate rejects the whole document, while a
// currency without a usable buying rate is just left out.
KurListesi _tcmb_coz(const QByteArray& govde) {
    QXmlStreamReader r(govde);
    KurListesi l;
    auto okunamadi = [](const QString& neden) {
        return IndirmeHatasi(QStringLiteral("TCMB listesi okunamadı: ") +
                             duz_metin(neden, EN_UZUN_HATA));
    };
    // Text of a child element; its own child elements are skipped.
    auto metin = [&r] { return r.readElementText(QXmlStreamReader::SkipChildElements).trimmed(); };

    bool kok_okundu = false;
    while (!r.atEnd()) {
        auto t = r.readNext();
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
            throw okunamadi(QStringLiteral("belge tanımı (DTD) kabul edilmez."));
        if (t != QXmlStreamReader::StartElement) continue;
        if (kok_okundu) break;  // the reader reports the extra element as an error below
        kok_okundu = true;
        l.tarih = duz_metin(r.attributes().value(QLatin1String("Tarih")).toString(), EN_UZUN_TARIH);
        while (r.readNextStartElement()) {
            if (r.name() != QLatin1String("Currency")) {
                r.skipCurrentElement();
                continue;
            }
            const QString kod = r.attributes().value(QLatin1String("CurrencyCode")).toString();
            std::optional<QString> birim, alis, satis;
            while (r.readNextStartElement()) {
                const auto ad = r.name();
                // The first element of each name counts; a repeated one falls through to the skip
                // below.
                if (ad == QLatin1String("Unit") && !birim)
                    birim = metin();
                else if (ad == QLatin1String("ForexBuying") && !alis)
                    alis = metin();
                else if (ad == QLatin1String("ForexSelling") && !satis)
                    satis = metin();
                else
                    r.skipCurrentElement();
            }
            // After an XML error the values of this currency may be half read. Leaving here lets
            // the error itself be reported below instead of a misleading complaint about a rate.
            if (r.hasError()) break;
            if (kod.isEmpty()) continue;
            // Rates are quoted for `birim` units of the currency, and a missing or empty unit
            // counts as 1. The stored rate is for one unit: a buying rate of 25 for 100 units is
            // kept as 0.25. oran() accepts positive units only, so the division below cannot be by
            // zero.
            Ondalik b(1);
            if (birim && !birim->isEmpty()) {
                auto d = oran(*birim);
                if (!d) throw okunamadi(QStringLiteral("geçersiz birim (%1).").arg(kod));
                b = *d;
            }
            if (!alis || alis->isEmpty()) continue;
            bool bozuk = false;
            auto a = sayi_oran(*alis, bozuk);
            std::optional<Ondalik> st;
            // The selling rate is optional: when missing, zero or negative, the currency is kept
            // with its buying rate alone. A malformed one still rejects the document, even if the
            // buying rate turns out to be zero.
            if (satis && !satis->isEmpty()) st = sayi_oran(*satis, bozuk);
            if (bozuk)
                throw okunamadi(
                    QStringLiteral("geçersiz kur (%1).").arg(duz_metin(kod, EN_UZUN_TARIH)));
            if (!a) continue;  // zero or negative: the currency is missing
            Kur k;
            k.alis = *a / b;
            if (st) k.satis = *st / b;
            // If a code occurs twice, the later entry replaces the earlier one.
            l.kurlar.insert(kod, k);
        }
    }
    if (!r.hasError() && !kok_okundu) throw okunamadi(QStringLiteral("belge boş."));
    // Read on to the end so a truncated or trailing-garbage document fails.
    while (!r.atEnd() && !r.hasError()) {
        auto t = r.readNext();
        if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
            throw okunamadi(QStringLiteral("belge tanımı (DTD) kabul edilmez."));
    }
    if (r.hasError())
        throw okunamadi(QStringLiteral("XML hatası (satır %1, sütun %2).")
                            .arg(r.lineNumber())
                            .arg(r.columnNumber()));
    return l;
}

namespace {

KurListesi _indir(const std::optional<QDate>& tarih) {
    return _tcmb_coz(getir(_adres(tarih), TCMB_SINIR));
}

}  // namespace

KurListesi tcmb_bugun() {
    // Downloads without looking in the cache, and raises where kur() would return a message. The
    // list is stored only after it proved non-empty, under today's date, where a later kur() for
    // that date finds it.
    KurListesi l = _indir(std::nullopt);
    if (l.kurlar.isEmpty())
        throw IndirmeHatasi(QStringLiteral("TCMB listesinde kullanılabilir kur yok."));
    onbellek_koy(bugun().toString(Qt::ISODate), l);
    return l;
}

// Tries the asked day and up to five days before it, and returns the first rate found with the
// date text of the list it came from, which may be older than the day asked for. An invalid date
// raises; failed downloads and missing rates come back as a message.
KurSonucu kur(const QString& para, const std::optional<QDate>& tarih, const QString& tur) {
    if (para == QLatin1String("TRY")) return {Ondalik(1), QString()};
    if (tarih && !tarih->isValid()) throw hata::DegerHatasi(QStringLiteral("Geçersiz tarih."));
    const QDate bu_gun = bugun();
    QString son;
    bool tur_eksik = false;  // a list held the currency but not the asked rate
    for (int n = 0; n <= 5; ++n) {
        std::optional<QDate> gun;
        // Later days are clamped to today's key. For a date three days ahead, the first four
        // rounds look at today's list and the last two at yesterday's and the day before.
        if (tarih) gun = tarih->addDays(-n);
        // A later day has no list yet: the current list is today's.
        QString anahtar =
            !gun ? QStringLiteral("bugun") : (*gun > bu_gun ? bu_gun : *gun).toString(Qt::ISODate);
        const bool arsiv = gun && *gun < bu_gun;
        std::optional<KurListesi> l = onbellek_al(anahtar);
        if (!l && arsiv && listesiz(anahtar)) {
            son = QStringLiteral("TCMB: 404");
            continue;
        }
        if (!l) {
            try {
                l = _indir(gun);
            } catch (const DurumHatasi& e) {
                // An HTTP status moves the search one day back, so a weekend without lists ends at
                // the Friday before. Only a 404 for a past day is remembered: today's list may
                // still appear, and other statuses may pass.
                son = QStringLiteral("TCMB: %1").arg(e.durum());
                if (arsiv && e.durum() == 404) listesiz_koy(anahtar);
                if (!gun) break;
                continue;
            } catch (const hata::Hata& e) {
                // Any other failure, an unreadable document included, ends the search at once
                // instead of trying older days.
                return {std::nullopt,
                        QStringLiteral("Kur alınamadı (internet bağlantısı?): ") + e.mesaj()};
            }
            onbellek_koy(anahtar, *l);
        }
        if (auto d = l->deger(para, tur)) return {*d, l->tarih};
        // The currency was listed but without a selling rate. The search goes on, and if no older
        // list has one either, this more exact message replaces the last one in `son`.
        if (l->bul(para) && tur == QLatin1String("satis")) tur_eksik = true;
        son = QStringLiteral("TCMB listesinde ") + duz_metin(para, EN_UZUN_TARIH) +
              QStringLiteral(" yok.");
    }
    if (tur_eksik)
        return {std::nullopt, QStringLiteral("TCMB listesinde ") + duz_metin(para, EN_UZUN_TARIH) +
                                  QStringLiteral(" için satış kuru yok.")};
    return {std::nullopt, son};
}

KurSonucu kur(const QString& para, const QString& tarih, const QString& tur) {
    // Tested before the date is read, so for TRY even an unreadable date text gives 1 and no
    // error.
    if (para == QLatin1String("TRY")) return {Ondalik(1), QString()};
    const std::optional<QDate> g = deger::iso_tarih_oku(QStringView(tarih).trimmed());
    if (!g)
        throw hata::DegerHatasi(QStringLiteral("Geçersiz tarih: \"%1\"").arg(duz_metin(tarih, 40)));
    return kur(para, g, tur);
}

void kur_arkaplanda(QObject* alici, const QString& para, const std::optional<QDate>& tarih,
                    const QString& tur, std::function<void(const KurSonucu&)> geri) {
    // Without a receiver nothing is started and `geri` is not called.
    if (!alici) return;
    // The messenger lives on the receiver's thread; the task keeps it alive until
    // its answer is posted, and the answer is dropped once the receiver is gone.
    std::shared_ptr<QObject> ulak(new QObject, [](QObject* o) { o->deleteLater(); });
    // Queued calls run on the thread of the object they are posted to, so this move is what makes
    // `geri` run on the receiver's thread. That thread needs a running event loop for the answer
    // to arrive.
    ulak->moveToThread(alici->thread());
    QPointer<QObject> hedef(alici);
    QThreadPool::globalInstance()->start(
        [ulak, hedef, geri = std::move(geri), para, tarih, tur]() mutable {
            KurSonucu s;
            // Errors raised by kur() are turned into a result with a message, so the receiver is
            // answered through `geri` in that case too and no exception escapes into the thread
            // pool.
            try {
                s = kur(para, tarih, tur);
            } catch (const hata::Hata& e) {
                s = {std::nullopt, e.mesaj()};
            } catch (const std::exception&) {
                s = {std::nullopt, QStringLiteral("Kur alınamadı.")};
            }
            // The plain pointer is taken first because the call below moves `ulak` into the posted
            // function, which leaves the shared pointer here empty.
            QObject* u = ulak.get();
            QMetaObject::invokeMethod(
                u,
                [ulak = std::move(ulak), hedef, geri = std::move(geri), s] {
                    if (hedef) geri(s);
                },
                Qt::QueuedConnection);
        });
}

// ---- market feed ---------------------------------------------------------------

namespace {

// Empty as the feed means it: missing, null, false, zero, "", [] or {}.
using deger::bos;

// A value as text: a text unchanged, a whole number exactly, a fraction by its
// shortest round-trip digits.
QString json_metin(const QJsonValue& v) {
    // Other kinds, such as true or a filled array, give an empty text, which sayi_oran() then
    // reports as not a number.
    if (v.isString()) return v.toString();
    if (v.isDouble()) {
        const QVariant d = v.toVariant();
        if (d.typeId() == QMetaType::LongLong) return QString::number(d.toLongLong());
        // Fixed notation is needed because _ondalik() refuses exponents: 0.00001 must arrive as
        // "0.00001", not as "1e-05".
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    }
    return QString();
}

}  // namespace

KurListesi _piyasa_coz(const QByteArray& govde) {
    auto okunamadi = [](const QString& neden) {
        return IndirmeHatasi(QStringLiteral("Piyasa verisi okunamadı: ") + neden);
    };
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString metin = utf8.decode(govde);
    // Checked ahead of the JSON, so damaged bytes are reported as an encoding error and not as a
    // JSON position.
    if (utf8.hasError()) throw okunamadi(QStringLiteral("geçersiz UTF-8."));
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(govde, &pe);
    if (pe.error != QJsonParseError::NoError)
        throw okunamadi(QStringLiteral("geçersiz JSON (konum %1).").arg(pe.offset));
    if (!doc.isObject()) throw okunamadi(QStringLiteral("en üst düzey bir nesne değil."));
    const QJsonObject o = doc.object();
    KurListesi l;
    const QJsonValue t = o.value(QLatin1String("Update_Date"));
    if (!bos(t)) l.tarih = duz_metin(json_metin(t), EN_UZUN_TARIH);
    // Only the currencies in EKRAN_PARALARI are read; other members of the feed are ignored, even
    // malformed ones.
    for (const QString& kod : EKRAN_PARALARI) {
        const QJsonValue v = o.value(kod);
        if (bos(v)) continue;
        if (!v.isObject()) throw okunamadi(kod + QStringLiteral(" bir nesne değil."));
        const QJsonObject p = v.toObject();
        const QJsonValue b = p.value(QLatin1String("Buying")),
                         s = p.value(QLatin1String("Selling"));
        // Unlike the central-bank list, an entry here needs both rates: with one missing, the
        // currency is left out. Rates are stored as given, with no division by a unit.
        if (bos(b) || bos(s)) continue;
        bool bozuk = false;
        auto a = sayi_oran(json_metin(b), bozuk), st = sayi_oran(json_metin(s), bozuk);
        if (bozuk) throw okunamadi(kod + QStringLiteral(" kuru bir sayı değil."));
        if (!a || !st) continue;  // zero or negative: the currency is missing
        l.kurlar.insert(kod, Kur{*a, *st});
    }
    // Values whose time is unknown are not shown as today's.
    if (l.tarih.trimmed().isEmpty()) throw okunamadi(QStringLiteral("verinin tarihi yok."));
    // With neither currency complete the list holds the date alone.
    return l;
}

KurListesi piyasa() { return _piyasa_coz(getir(PIYASA_ADRES(), PIYASA_SINIR)); }

// ---- lifecycle and test hooks --------------------------------------------------

void kapat() {
    QThread* is = nullptr;
    AgBaglam* b = nullptr;
    {
        // The globals are emptied under the lock and the waiting is done outside it, so a thread
        // calling getir() meanwhile gets the closing error at once instead of being held up.
        QMutexLocker k(&g_ag_kilit);
        g_kapandi = true;
        is = g_ag_is;
        b = g_ag;
        g_ag_is = nullptr;
        g_ag = nullptr;
    }
    if (!is) return;
    // Runs on the network thread after the requests already queued. The waiting callers are
    // released first, and the manager is deleted on the thread it belongs to, before the event
    // loop stops.
    QMetaObject::invokeMethod(
        b,
        [b] {
            b->hepsini_iptal();
            delete b->nam;
            b->nam = nullptr;
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // A thread that does not stop in time is left alone, never destroyed running.
    if (is->wait(2000)) {
        // Deleted after the thread has ended, when nothing can run in this object any more.
        delete b;
        delete is;
    }
}

// Lifts the refusal set by kapat(); the next getir() then starts a new network thread.
void _ag_sifirla() {
    QMutexLocker k(&g_ag_kilit);
    g_kapandi = false;
}

std::optional<KurListesi> _onbellekte(const QString& anahtar) { return onbellek_al(anahtar); }

void _onbellek_temizle() {
    QMutexLocker k(&g_onbellek_kilit);
    g_onbellek.clear();
    g_listesiz.clear();
}

// An empty value returns to the system date. Lists already cached stay as they are;
// _onbellek_temizle() removes them.
void _bugun_sabitle(std::optional<QDate> gun) {
    QMutexLocker k(&g_bugun_kilit);
    g_bugun = gun;
}

}  // namespace doviz
