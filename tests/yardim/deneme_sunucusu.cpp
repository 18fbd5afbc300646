/*
 * Answers HTTP requests one at a time on a single thread, so a delayed answer also holds back the
 * connections behind it. The handler runs on that thread, not on the test's. Each request is read
 * up to the end of its headers, recorded under kilit_, handed to the handler and answered on a
 * connection that then closes. Setting dur_ cuts the waits short, and durdur() joins the thread.
 */
#include "yardim/deneme_sunucusu.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>
#include <future>

namespace yardim {

DenemeSunucusu::DenemeSunucusu(std::function<HttpCevap(const DenemeIstegi&)> isleyici)
    : isleyici_(std::move(isleyici)) {
    std::promise<void> hazir;
    auto f = hazir.get_future();
    is_ = std::thread([this, &hazir] {
        QTcpServer s;
        // Port 0 lets the system pick a free port, which adres() then reports.
        s.listen(QHostAddress::LocalHost, 0);
        port_ = s.serverPort();
        hazir.set_value();
        while (!dur_) {
            if (!s.waitForNewConnection(20)) continue;
            while (QTcpSocket* k = s.nextPendingConnection()) {
                isle(*k);
                delete k;
            }
        }
    });
    // The thread holds a reference to the local promise, and port_ is unset until the signal, so
    // the constructor must not return earlier.
    f.wait();
}

DenemeSunucusu::~DenemeSunucusu() { durdur(); }

void DenemeSunucusu::durdur() {
    dur_ = true;
    // After a first join the thread is no longer joinable, so the destructor can follow an
    // explicit durdur().
    if (is_.joinable()) is_.join();
}

QByteArray DenemeSunucusu::adres(const QByteArray& yol) const {
    return "http://127.0.0.1:" + QByteArray::number(port_) + yol;
}

QList<DenemeIstegi> DenemeSunucusu::istekler() const {
    QMutexLocker l(&kilit_);
    return istekler_;
}

void DenemeSunucusu::isle(QTcpSocket& k) {
    QByteArray bas;
    while (!bas.contains("\r\n\r\n") && !dur_) {
        if (!k.waitForReadyRead(2000)) return;
        bas += k.readAll();
    }
    DenemeIstegi istek;
    const QList<QByteArray> satirlar = bas.left(bas.indexOf("\r\n\r\n")).split('\n');
    const QList<QByteArray> ilk = satirlar.value(0).trimmed().split(' ');
    istek.yontem = ilk.value(0);
    istek.yol = ilk.value(1);
    for (int i = 1; i < satirlar.size(); ++i) {
        const int iki = satirlar[i].indexOf(':');
        if (iki > 0)
            istek.basliklar[satirlar[i].left(iki).trimmed().toLower()] =
                satirlar[i].mid(iki + 1).trimmed();
    }
    {
        // Recorded before the handler runs, so istekler() also lists requests whose answer is
        // delayed or dropped.
        QMutexLocker l(&kilit_);
        istekler_ << istek;
    }
    const HttpCevap c = isleyici_(istek);
    const auto son = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.gecikme_ms);
    while (!dur_ && std::chrono::steady_clock::now() < son)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (c.cevapsiz_kapat || dur_) {
        k.abort();
        return;
    }
    QByteArray yanit = "HTTP/1.1 " + QByteArray::number(c.durum) + " X\r\n";
    yanit += "Content-Length: " + QByteArray::number(c.govde.size()) + "\r\n";
    yanit += "Connection: close\r\n";
    for (const auto& [ad, deger] : c.basliklar) yanit += ad + ": " + deger + "\r\n";
    yanit += "\r\n" + c.govde;
    k.write(yanit);
    while (k.bytesToWrite() > 0 && k.state() == QAbstractSocket::ConnectedState && !dur_)
        if (!k.waitForBytesWritten(2000)) break;
    k.disconnectFromHost();
    if (k.state() != QAbstractSocket::UnconnectedState) k.waitForDisconnected(1000);
}

}  // namespace yardim
