// Workers on their own connection to the open data file.
#include "arayuz/ortak/isci.h"

#include <sqlite3.h>

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <atomic>
#include <optional>
#include <thread>

#include "arayuz/ortak/temel.h"
#include "cekirdek/veri.h"

namespace ortak {

namespace {
std::atomic<int> g_surenler{0};

// Statements of a dropped request stop at the engine's next progress check.
int durdu_mu(void* bayrak) { return static_cast<std::atomic<bool>*>(bayrak)->load() ? 1 : 0; }
}  // namespace

// The receiver, cleared under the lock when the worker's owner goes away.
struct Isci::Kanal {
    QMutex kilit;
    Isci* alici = nullptr;
};

// One request: set when it is dropped.
struct Isci::Durum {
    std::atomic<bool> birakildi{false};
};

bool Isci::agir(veri::Veri& v) {
    // Whether the row numbered `esik` exists: counting every row of a busy ledger would
    // take longer than the answer is worth.
    if (esik <= 0) return true;
    return v.deger(QStringLiteral("SELECT EXISTS (SELECT 1 FROM hareket LIMIT 1 OFFSET ?)"),
                   {esik - 1})
               .toLongLong() != 0;
}

int Isci::surenler() { return g_surenler.load(); }

bool Isci::hepsini_bekle(int ms) {
    QDeadlineTimer son(ms);
    while (g_surenler.load() > 0) {
        if (son.hasExpired()) return false;
        QThread::msleep(5);
    }
    return true;
}

Isci::Isci(QObject* ust) : QObject(ust), kanal_(std::make_shared<Kanal>()) {
    kanal_->alici = this;
}

Isci::~Isci() {
    {
        QMutexLocker l(&kanal_->kilit);
        kanal_->alici = nullptr;
    }
    birak();
}

void Isci::birak() {
    if (is_) is_->birakildi = true;
    is_.reset();
    bekliyor_ = false;
    ++no_;
}

void Isci::_baslat(veri::Veri& sahip, std::function<std::function<void()>(veri::Veri&)> is,
                   std::function<void(const QString&)> hata) {
    std::shared_ptr<veri::Yardimcilar> havuz = sahip.yardimcilar();
    birak();
    const quint64 no = ++no_;
    auto durum = std::make_shared<Durum>();
    is_ = durum;
    hata_ = std::move(hata);
    bekliyor_ = true;
    ++g_surenler;
    std::thread([kanal = kanal_, durum, havuz = std::move(havuz), is = std::move(is), no]() mutable {
        std::function<void()> bitti;
        QString mesaj;
        bool basarili = false;
        {
            std::optional<veri::Yardimci> y;
            veri::Veri* v = nullptr;
            try {
                if (durum->birakildi) throw hata::Hata(QStringLiteral("İstek bırakıldı."));
                y.emplace(havuz);
                v = &**y;
                {
                    QMutexLocker l(&v->kilit);
                    sqlite3_progress_handler(v->db(), 1000, durdu_mu, &durum->birakildi);
                }
                bitti = is(*v);
                basarili = true;
            } catch (...) {
                mesaj = hata_metni(std::current_exception());
            }
            if (v) {
                QMutexLocker l(&v->kilit);
                sqlite3_progress_handler(v->db(), 0, nullptr, nullptr);
            }
        }
        is = nullptr;
        if (!durum->birakildi) {
            QMutexLocker l(&kanal->kilit);
            if (Isci* a = kanal->alici)
                QMetaObject::invokeMethod(
                    a, [a, no, bitti, mesaj, basarili] { a->_geldi(no, bitti, mesaj, basarili); },
                    Qt::QueuedConnection);
        }
        bitti = nullptr;
        kanal.reset();
        durum.reset();
        --g_surenler;
    }).detach();
}

void Isci::_geldi(quint64 no, const std::function<void()>& bitti, const QString& mesaj,
                  bool basarili) {
    if (no != no_) return;  // a newer request, or dropped
    is_.reset();
    bekliyor_ = false;
    if (basarili) {
        bitti();
    } else if (hata_) {
        hata_(mesaj);
    }
}

}  // namespace ortak
