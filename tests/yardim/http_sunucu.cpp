/*
 * Serves canned HTTP answers from a worker thread while a test sets them and reads the request log
 * from its own. A connection gathers bytes until the header end, is logged, gets its answer by
 * path and is answered once. Sockets and timers live on the worker thread; the answers and the log
 * are shared under one mutex. The lookup returns a copy, so a later change does not touch an
 * answer already under way.
 */
#include "yardim/http_sunucu.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace yardim {

namespace {

QByteArray neden(int durum) {
    switch (durum) {
        case 200:
            return "OK";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

// Writes one byte and schedules itself with the rest; an empty rest closes the connection. For
// "abc" and 10 ms, a goes now, b at 10, c at 20 and the close comes at 30. The socket is also the
// timer's context, so its deletion cancels the pending step.
void damlat(QPointer<QTcpSocket> s, QByteArray kalan, int ms) {
    if (!s) return;
    if (kalan.isEmpty()) {
        s->disconnectFromHost();
        return;
    }
    s->write(kalan.left(1));
    QTimer::singleShot(ms, s, [s, kalan = kalan.mid(1), ms] { damlat(s, kalan, ms); });
}

void gonder(QTcpSocket* s, const HttpYanit& y);

void yanitla(HttpSunucu* sunucu, QTcpSocket* s) {
    // A request may arrive in pieces; what came so far waits in a property of the socket.
    QByteArray ham = s->property("ham").toByteArray() + s->readAll();
    int son = ham.indexOf("\r\n\r\n");
    if (son < 0) {
        s->setProperty("ham", ham);
        return;
    }
    // Bytes after the header end can trigger readyRead again; the flag keeps the request from
    // being logged and answered twice.
    if (s->property("cevaplandi").toBool()) return;
    s->setProperty("cevaplandi", true);
    ham = ham.left(son);
    const QList<QByteArray> parcalar = ham.left(ham.indexOf("\r\n")).split(' ');
    const QString yol = parcalar.size() > 1 ? QString::fromUtf8(parcalar[1]) : QString();
    sunucu->_kaydet({yol, ham});
    const HttpYanit y = sunucu->_bul(yol);
    // The request is already in the log, so a test can see it although the socket just stays open.
    if (y.askida) return;
    if (y.gecikme_ms > 0) {
        QPointer<QTcpSocket> sp(s);
        QTimer::singleShot(y.gecikme_ms, s, [sp, y] {
            if (sp) gonder(sp, y);
        });
        return;
    }
    gonder(s, y);
}

void gonder(QTcpSocket* s, const HttpYanit& y) {
    QByteArray bas = "HTTP/1.1 " + QByteArray::number(y.durum) + " " + neden(y.durum) + "\r\n";
    for (const auto& b : y.basliklar) bas += b.first + ": " + b.second + "\r\n";
    if (!y.uzunluksuz) bas += "Content-Length: " + QByteArray::number(y.govde.size()) + "\r\n";
    bas += "Connection: close\r\n\r\n";
    s->write(bas);
    if (y.damla_ms > 0) {
        damlat(QPointer<QTcpSocket>(s), y.govde, y.damla_ms);
        return;
    }
    s->write(y.govde);
    // Closes only after the pending bytes are written out.
    s->disconnectFromHost();
}

}  // namespace

HttpSunucu::HttpSunucu() {
    varsayilan_.durum = 404;
    varsayilan_.govde = "<html><body>Not Found</body></html>";
    is_ = new QThread;
    baglam_ = new QObject;
    baglam_->moveToThread(is_);
    is_->start();
    // Blocks until the server listens, so port_ is set before the constructor returns and kok()
    // can read it without the lock.
    QMetaObject::invokeMethod(
        baglam_,
        [this] {
            auto* tcp = new QTcpServer(baglam_);
            tcp->listen(QHostAddress::LocalHost, 0);
            port_ = tcp->serverPort();
            QObject::connect(tcp, &QTcpServer::newConnection, tcp, [this, tcp] {
                while (QTcpSocket* s = tcp->nextPendingConnection()) {
                    QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { yanitla(this, s); });
                    QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                }
            });
        },
        Qt::BlockingQueuedConnection);
}

HttpSunucu::~HttpSunucu() {
    QObject* b = baglam_;
    QMetaObject::invokeMethod(
        b,
        [b] {
            // Sockets are children of the server and go with it, on the thread they belong to.
            // Only then does the loop end, and the destructor waits for that before deleting the
            // rest.
            qDeleteAll(b->children());
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    is_->wait();
    delete baglam_;
    delete is_;
}

QString HttpSunucu::kok() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

void HttpSunucu::yanit(const QString& yol, const HttpYanit& y) {
    QMutexLocker k(&kilit_);
    yanitlar_.insert(yol, y);
}

void HttpSunucu::sil(const QString& yol) {
    QMutexLocker k(&kilit_);
    yanitlar_.remove(yol);
}

void HttpSunucu::varsayilan(const HttpYanit& y) {
    QMutexLocker k(&kilit_);
    varsayilan_ = y;
}

QList<HttpIstek> HttpSunucu::istekler() const {
    QMutexLocker k(&kilit_);
    return istekler_;
}

QStringList HttpSunucu::yollar() const {
    QMutexLocker k(&kilit_);
    QStringList l;
    for (const auto& i : istekler_) l << i.yol;
    return l;
}

// Takes no lock itself: yollar() does, and the mutex is not recursive.
int HttpSunucu::sayi(const QString& yol) const { return int(yollar().count(yol)); }

void HttpSunucu::istekleri_sil() {
    QMutexLocker k(&kilit_);
    istekler_.clear();
}

HttpYanit HttpSunucu::_bul(const QString& yol) const {
    QMutexLocker k(&kilit_);
    return yanitlar_.value(yol, varsayilan_);
}

void HttpSunucu::_kaydet(const HttpIstek& i) {
    QMutexLocker k(&kilit_);
    istekler_ << i;
}

}  // namespace yardim
