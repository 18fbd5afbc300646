#pragma once
// A small HTTP server on 127.0.0.1 for tests of network reads. It runs on its
// own thread and answers each request with what `isleyici` returns.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <atomic>
#include <functional>
#include <thread>

class QTcpSocket;

namespace yardim {

struct DenemeIstegi {
    QByteArray yontem, yol;
    QMap<QByteArray, QByteArray> basliklar;  // names in lower case
};

struct HttpCevap {
    int durum = 200;
    QByteArray govde;
    QList<std::pair<QByteArray, QByteArray>> basliklar;
    int gecikme_ms = 0;           // wait before answering anything
    bool cevapsiz_kapat = false;  // close the connection without an answer
};

class DenemeSunucusu {
  public:
    explicit DenemeSunucusu(std::function<HttpCevap(const DenemeIstegi&)> isleyici);
    ~DenemeSunucusu();
    DenemeSunucusu(const DenemeSunucusu&) = delete;
    DenemeSunucusu& operator=(const DenemeSunucusu&) = delete;

    quint16 port() const { return port_; }
    // "http://127.0.0.1:<port>" + yol
    QByteArray adres(const QByteArray& yol = "/surum.json") const;
    QList<DenemeIstegi> istekler() const;
    void durdur();

  private:
    void calis();
    void isle(QTcpSocket& k);

    std::function<HttpCevap(const DenemeIstegi&)> isleyici_;
    std::atomic_bool dur_{false};
    std::atomic<quint16> port_{0};
    mutable QMutex kilit_;
    QList<DenemeIstegi> istekler_;
    std::thread is_;
};

}  // namespace yardim
