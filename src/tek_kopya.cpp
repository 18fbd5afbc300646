#include "tek_kopya.h"

#include "destek.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QWidget>

#ifdef Q_OS_WIN
#include <windows.h>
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
        if (*bitti_mi) return;
        tampon->append(s->readAll());
        if (tampon->size() > AZAMI_MESAJ) {
            // Too large: refused without bringing anything to the front.
            s->abort();
            birak();
        }
    };
    QObject::connect(s, &QLocalSocket::readyRead, s, oku);
    QObject::connect(zaman, &QTimer::timeout, s, [s, birak] {
        s->abort();
        birak();
    });
    QObject::connect(s, &QLocalSocket::disconnected, s, [s, tampon, oku, birak, bitti_mi] {
        oku();
        if (*bitti_mi) return;
        const QStringList dosyalar = _coz(*tampon);  // before the buffer is released
        birak();
        if (!dinleyici) return;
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

QString _adres(const QString& program) {
#ifdef Q_OS_WIN
    return _ad(program);
#else
    QString klasor = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (klasor.isEmpty()) return _ad(program);
    QDir().mkpath(klasor);
    return klasor + QLatin1Char('/') + _ad(program);
#endif
}

QByteArray _mesaj(const QStringList& yollar) {
    QByteArray out = "{\"dosyalar\": [";
    for (int i = 0; i < yollar.size(); ++i) {
        if (i) out += ", ";
        json_metin(out, yollar[i]);
    }
    out += "]}\n";
    return out;
}

QStringList _coz(const QByteArray& tampon) {
    if (tampon.startsWith("\xEF\xBB\xBF")) return {};
    QStringDecoder kod(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString metin = kod.decode(tampon);
    if (kod.hasError()) return {};
    if (metin.trimmed().isEmpty()) metin = QStringLiteral("{}");
    QJsonParseError hata{};
    const QJsonDocument doc = QJsonDocument::fromJson(metin.toUtf8(), &hata);
    if (hata.error != QJsonParseError::NoError || !doc.isObject()) return {};
    const QJsonValue d = doc.object().value(QStringLiteral("dosyalar"));
    if (d.isUndefined()) return {};
    if (!d.isArray()) return {};
    QStringList sonuc;
    for (const QJsonValue& e : d.toArray()) {
        if (!e.isString()) return {};  // only the sender's form: an array of strings
        sonuc << e.toString();
    }
    return sonuc;
}

bool ilet(const QString& program, const QStringList& dosyalar, int bekle_ms) {
    QLocalSocket s;
    s.connectToServer(_adres(program));
    if (!s.waitForConnected(bekle_ms)) return false;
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
    QLocalServer::removeServer(adres);
    auto* sunucu = new QLocalServer(qApp);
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
        while (QLocalSocket* s = sunucu->nextPendingConnection()) baglanti_kur(s);
    });
    return sunucu;
}

bool ilet_veya_dinle(const QString& program, const QStringList& dosyalar, GeriCagir geri_cagir) {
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

void _sifirla() {
    if (!dinleyici) return;
    delete dinleyici->sunucu;
    delete dinleyici;
    dinleyici = nullptr;
}

}  // namespace tek_kopya
