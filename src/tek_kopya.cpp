#include "tek_kopya.h"

#include "destek.h"
#include "tek_kopya_ic.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QWidget>
#include <optional>

#ifdef Q_OS_WIN
#include <windows.h>

#include <vector>
#else
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace tek_kopya {

std::function<void(const QString&)> hata_kaydet = [](const QString& m) {
    destek::kaydet(destek::Seviye::Hata, m);
};

namespace {

struct Dinleyici {
    QPointer<QLocalServer> sunucu;
    QPointer<QWidget> pencere;
    GeriCagir geri_cagir;
};
Dinleyici* dinleyici = nullptr;

QString kullanici() {
    for (const char* ad : {"USERNAME", "USER"}) {
        const QString d = qEnvironmentVariable(ad);
        if (!d.isEmpty()) return d;
    }
    return QStringLiteral("kullanici");
}

void json_metin(QByteArray& out, const QString& s) {
    out += '"';
    for (QChar c : s) {
        const char16_t u = c.unicode();
        switch (u) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (u >= 0x20 && u <= 0x7e) {
                    out += char(u);
                } else {
                    // UTF-16 code units, so characters above U+FFFF become surrogate pairs.
                    out += "\\u";
                    out += QByteArray::number(u, 16).rightJustified(4, '0');
                }
        }
    }
    out += '"';
}

void baglanti_kur(QLocalSocket* s) {
    auto tampon = std::make_shared<QByteArray>();
    auto* zaman = new QTimer(s);
    zaman->setSingleShot(true);
    auto bitti_mi = std::make_shared<bool>(false);
    auto birak = [s, tampon, bitti_mi] {
        if (*bitti_mi) return;
        *bitti_mi = true;
        tampon->clear();
        s->deleteLater();
    };
    auto oku = [s, tampon, birak, bitti_mi] {
        // An aborted or closed socket has nothing more to read.
        if (*bitti_mi || !s->isReadable()) return;
        tampon->append(s->readAll());
        if (tampon->size() > AZAMI_MESAJ) {
            // Too large: refused without bringing anything to the front.
            birak();
            s->abort();
        }
    };
    QObject::connect(s, &QLocalSocket::readyRead, s, oku);
    QObject::connect(zaman, &QTimer::timeout, s, [s, birak] {
        birak();
        s->abort();
    });
    QObject::connect(s, &QLocalSocket::disconnected, s, [tampon, oku, birak, bitti_mi] {
        oku();
        if (*bitti_mi) return;
        const auto kabul = _coz_kabul(*tampon);  // before the buffer is released
        birak();
        // Only a message of the accepted form brings the window to the front.
        if (!dinleyici || !kabul) return;
        const QStringList dosyalar = *kabul;
        one_getir(dinleyici->pencere);
        if (dinleyici->geri_cagir && !dosyalar.isEmpty()) {
            try {
                dinleyici->geri_cagir(dosyalar);
            } catch (...) {
                hata_kaydet(QStringLiteral("tek_kopya: dosya iletilemedi\n") +
                            destek::hata_metni(std::current_exception(), destek::yigin_izi()));
            }
        }
    });
    zaman->start(SESSIZ_ZAMAN_ASIMI_MS);
    if (s->bytesAvailable() > 0) oku();
}

// Keeps the server listening: woken when the server's socket notifier goes (a failed
// accept makes Qt close the server), and every quarter second while listening again fails.
class Bekci : public QObject {
  public:
    Bekci(QLocalServer* sunucu, QString adres) : QObject(sunucu), s_(sunucu), adres_(std::move(adres)) {
        zaman_.setInterval(250);
        QObject::connect(&zaman_, &QTimer::timeout, this, [this] { yokla(); });
        izle();
    }
    void izle() {
        if (!s_) return;
        for (QSocketNotifier* n : s_->findChildren<QSocketNotifier*>())
            QObject::connect(n, &QObject::destroyed, this, [this] { yokla(); }, Qt::QueuedConnection);
    }
    void yokla() {
        if (!s_ || s_->isListening()) {
            zaman_.stop();
            return;
        }
        QLocalServer::removeServer(adres_);
        if (s_->listen(adres_)) {
            zaman_.stop();
            izle();
            return;
        }
        if (!zaman_.isActive()) zaman_.start();
    }

  private:
    QPointer<QLocalServer> s_;
    QString adres_;
    QTimer zaman_;
};

}  // namespace

QString _ad(const QString& program) {
    const QString ham = program + QLatin1Char('_') + kullanici();
    QString temiz;
    for (uint cp : ham.toUcs4()) {
        const auto kat = QChar::category(char32_t(cp));
        const bool harf_sayi = (kat >= QChar::Letter_Uppercase && kat <= QChar::Letter_Other) ||
                               (kat >= QChar::Number_DecimalDigit && kat <= QChar::Number_Other);
        if (harf_sayi || cp == '_' || cp == '-') temiz += QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
    }
    return QStringLiteral("Tarvelo_") + temiz + QStringLiteral("_tek_kopya");
}

#ifndef Q_OS_WIN
namespace {

// Whether `yol` is a folder only this user can change: its parent is ours or root's and,
// when others may write in it, sticky (no one else can rename the folder away); the
// folder is made 0700 when missing, is a directory (not a link) of ours and is closed to
// others (closed here when it is not).
bool kendi_klasoru(const QString& yol) {
    if (yol.isEmpty() || !QFileInfo(yol).isAbsolute()) return false;
    const QString temiz = QDir::cleanPath(yol);
    const QByteArray ust = QFile::encodeName(QFileInfo(temiz).absolutePath());
    struct stat us {};
    if (::stat(ust.constData(), &us) != 0 || !S_ISDIR(us.st_mode)) return false;
    if (us.st_uid != ::geteuid() && us.st_uid != 0) return false;
    if ((us.st_mode & 022) != 0 && !(us.st_mode & S_ISVTX)) return false;
    const QByteArray y = QFile::encodeName(temiz);
    if (::mkdir(y.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(y.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 077) == 0 || ::chmod(y.constData(), 0700) == 0;
}

}  // namespace
#endif

QString _klasor() {
#ifdef Q_OS_WIN
    return {};
#else
    const QString kendi = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!kendi.isEmpty() && kendi_klasoru(kendi)) return QDir::cleanPath(kendi);
    // A well-known name in the shared temporary folder another user may have made first;
    // then a folder under the user's own home.
    const QString gecici = QDir::tempPath() + QStringLiteral("/runtime-") + QString::number(::geteuid());
    if (kendi_klasoru(gecici)) return gecici;
    const QString onbellek = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (onbellek.isEmpty() || !QFileInfo(onbellek).isAbsolute()) return {};
    const QByteArray ob = QFile::encodeName(onbellek);
    if (::mkdir(ob.constData(), 0700) != 0 && errno != EEXIST) return {};
    const QString ev = onbellek + QStringLiteral("/tarvelo-rizu-calisma");
    return kendi_klasoru(ev) ? ev : QString();
#endif
}

QString _adres(const QString& program) {
#ifdef Q_OS_WIN
    return _ad(program);
#else
    const QString klasor = _klasor();
    if (klasor.isEmpty()) return {};
    return klasor + QLatin1Char('/') + _ad(program);
#endif
}

#ifdef Q_OS_WIN
namespace {

// The user of a process's token, in `tampon`; null when it cannot be read.
PSID surec_kullanicisi(HANDLE surec, std::vector<BYTE>& tampon) {
    HANDLE belirtec = nullptr;
    if (!OpenProcessToken(surec, TOKEN_QUERY, &belirtec)) return nullptr;
    DWORD n = 0;
    GetTokenInformation(belirtec, TokenUser, nullptr, 0, &n);
    bool iyi = n > 0;
    if (iyi) {
        tampon.resize(n);
        iyi = GetTokenInformation(belirtec, TokenUser, tampon.data(), n, &n) != 0;
    }
    CloseHandle(belirtec);
    return iyi ? reinterpret_cast<TOKEN_USER*>(tampon.data())->User.Sid : nullptr;
}

}  // namespace
#endif

namespace {

// Whether the other end of a connected local socket runs as this user (Linux:
// SO_PEERCRED; Windows: the user of the pipe's other process).
bool _ayni_kullanici(qintptr tanitici, bool sunucu) {
#if defined(Q_OS_WIN)
    const HANDLE boru = reinterpret_cast<HANDLE>(tanitici);
    ULONG pid = 0;
    const BOOL tamam = sunucu ? GetNamedPipeClientProcessId(boru, &pid)
                              : GetNamedPipeServerProcessId(boru, &pid);
    if (!tamam || pid == 0) return false;
    const HANDLE surec = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!surec) return false;
    std::vector<BYTE> o, b;
    const PSID karsi = surec_kullanicisi(surec, o);
    CloseHandle(surec);
    const PSID ben = surec_kullanicisi(GetCurrentProcess(), b);
    return karsi && ben && EqualSid(karsi, ben);
#elif defined(Q_OS_LINUX)
    Q_UNUSED(sunucu);
    if (tanitici < 0) return false;
    struct ucred k {};
    socklen_t n = sizeof k;
    if (::getsockopt(int(tanitici), SOL_SOCKET, SO_PEERCRED, &k, &n) != 0 || n != sizeof k) return false;
    return k.uid == ::geteuid();
#else
    Q_UNUSED(sunucu);
    if (tanitici < 0) return false;
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(int(tanitici), &uid, &gid) != 0) return false;
    return uid == ::geteuid();
#endif
}

}  // namespace

QByteArray _mesaj(const QStringList& yollar) {
    QByteArray out = "{\"dosyalar\": [";
    for (int i = 0; i < yollar.size(); ++i) {
        if (i) out += ", ";
        json_metin(out, yollar[i]);
    }
    out += "]}\n";
    return out;
}

std::optional<QStringList> _coz_kabul(const QByteArray& tampon) {
    if (tampon.startsWith("\xEF\xBB\xBF")) return std::nullopt;
    QStringDecoder kod(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString metin = kod.decode(tampon);
    if (kod.hasError() || metin.trimmed().isEmpty()) return std::nullopt;
    QJsonParseError hata{};
    const QJsonDocument doc = QJsonDocument::fromJson(metin.toUtf8(), &hata);
    if (hata.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonValue d = doc.object().value(QStringLiteral("dosyalar"));
    if (!d.isArray()) return std::nullopt;
    QStringList sonuc;
    for (const QJsonValue& e : d.toArray()) {
        if (!e.isString()) return std::nullopt;  // only the sender's form: an array of strings
        sonuc << e.toString();
    }
    return sonuc;
}

QStringList _coz(const QByteArray& tampon) { return _coz_kabul(tampon).value_or(QStringList()); }

bool ilet(const QString& program, const QStringList& dosyalar, int bekle_ms) {
    const QString adres = _adres(program);
    if (adres.isEmpty()) return false;
    QLocalSocket s;
    s.connectToServer(adres);
    if (!s.waitForConnected(bekle_ms)) return false;
    // A listener of another user is not this user's running copy: it is told nothing.
    if (!_ayni_kullanici(s.socketDescriptor(), false)) {
        s.abort();
        return false;
    }
#ifdef Q_OS_WIN
    AllowSetForegroundWindow(ASFW_ANY);
#endif
    QStringList yollar;
    for (const QString& d : dosyalar) {
        if (d.isEmpty()) continue;
        yollar << QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(d).absoluteFilePath()));
    }
    s.write(_mesaj(yollar));
    s.flush();
    s.waitForBytesWritten(1000);
    s.disconnectFromServer();
    if (s.state() != QLocalSocket::UnconnectedState) s.waitForDisconnected(1000);
    return true;
}

QLocalServer* dinle(const QString& program, GeriCagir geri_cagir, QWidget* pencere) {
    const QString adres = _adres(program);
    if (adres.isEmpty()) return nullptr;
    QLocalServer::removeServer(adres);
    auto* sunucu = new QLocalServer(qApp);
    // The socket (on Windows the pipe) is open to this user alone.
    sunucu->setSocketOptions(QLocalServer::UserAccessOption);
    if (!sunucu->listen(adres)) {
        delete sunucu;
        return nullptr;
    }
    if (dinleyici) {
        delete dinleyici->sunucu;
        delete dinleyici;
    }
    dinleyici = new Dinleyici{sunucu, pencere, std::move(geri_cagir)};
    QObject::connect(sunucu, &QLocalServer::newConnection, sunucu, [sunucu] {
        while (QLocalSocket* s = sunucu->nextPendingConnection()) {
            // Nothing from a peer of another user is read.
            if (!_ayni_kullanici(s->socketDescriptor(), true)) {
                s->abort();
                s->deleteLater();
                continue;
            }
            baglanti_kur(s);
        }
    });
    // A failed accept (too many open files) makes Qt close the server and remove its
    // socket; it then drops its notifier. Listen again at once, and keep trying.
    new Bekci(sunucu, adres);
    return sunucu;
}

bool ilet_veya_dinle(const QString& program, const QStringList& dosyalar, GeriCagir geri_cagir) {
    // Without a folder of our own this copy runs alone, without the channel.
    if (_adres(program).isEmpty()) return false;
    QString kilit_yolu = _adres(program) + QStringLiteral(".kilit");
    if (!QFileInfo(kilit_yolu).isAbsolute())
        kilit_yolu = QDir::tempPath() + QLatin1Char('/') + _ad(program) + QStringLiteral(".kilit");
    QLockFile kilit(kilit_yolu);
    kilit.setStaleLockTime(30000);
    const bool kilitli = kilit.tryLock(5000);
    if (ilet(program, dosyalar)) return true;
    dinle(program, std::move(geri_cagir));
    if (kilitli) kilit.unlock();
    return false;
}

void pencere_bagla(QWidget* pencere) {
    if (dinleyici) dinleyici->pencere = pencere;
}

void one_getir(QWidget* pencere) {
    if (!qApp) return;
    QList<QWidget*> adaylar;
    if (pencere) adaylar << pencere;
    QWidget* modal = QApplication::activeModalWidget();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !adaylar.contains(w) && w != modal) adaylar << w;
    if (modal) adaylar << modal;
    if (pencere && !pencere->isVisible()) pencere->show();
    for (QWidget* w : adaylar) {
        if (w->windowState() & Qt::WindowMinimized)
            w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        w->raise();
        w->activateWindow();
    }
#ifdef Q_OS_WIN
    if (!adaylar.isEmpty()) SetForegroundWindow(reinterpret_cast<HWND>(adaylar.last()->winId()));
#endif
}

void dinlemeyi_birak() {
    if (!dinleyici) return;
    delete dinleyici->sunucu;
    delete dinleyici;
    dinleyici = nullptr;
}

}  // namespace tek_kopya
