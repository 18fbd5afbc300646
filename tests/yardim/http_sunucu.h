#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests of network fetches. It runs on
// its own thread, so the test thread may block in a request to it.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

class QThread;
class QObject;

namespace yardim {

struct HttpYanit {
    int durum = 200;
    QByteArray govde;
    QList<QPair<QByteArray, QByteArray>> basliklar;
    bool askida = false;      // accept the request and never answer
    bool uzunluksuz = false;  // no Content-Length: the body ends when the connection closes
    int damla_ms = 0;         // send the body one byte at a time, this many ms apart
    int gecikme_ms = 0;       // wait this long before answering at all
};

struct HttpIstek {
    QString yol;
    QByteArray ham;  // request line and headers as received
};

class HttpSunucu {
  public:
    HttpSunucu();
    ~HttpSunucu();
    HttpSunucu(const HttpSunucu&) = delete;
    HttpSunucu& operator=(const HttpSunucu&) = delete;

    QString kok() const;  // "http://127.0.0.1:<port>"
    void yanit(const QString& yol, const HttpYanit& y);
    void sil(const QString& yol);
    // Answer for paths without an answer of their own (404 by default).
    void varsayilan(const HttpYanit& y);

    QList<HttpIstek> istekler() const;
    QStringList yollar() const;
    int sayi(const QString& yol) const;
    void istekleri_sil();

    // Used by the server thread.
    HttpYanit _bul(const QString& yol) const;
    void _kaydet(const HttpIstek& i);

  private:
    mutable QMutex kilit_;
    QHash<QString, HttpYanit> yanitlar_;
    HttpYanit varsayilan_;
    QList<HttpIstek> istekler_;
    QThread* is_ = nullptr;
    QObject* baglam_ = nullptr;
    quint16 port_ = 0;
};

}  // namespace yardim
