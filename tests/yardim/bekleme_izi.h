#pragma once
// Watches the windows of long work from the window's own event loop every 5 ms: each
// state their bars showed (title, text, position) and the longest gap between ticks
// while one was shown.
// Optionally slows each report of the work down, so that a small file's steps last
// long enough to be seen, and holds the reports of a step of few items (pages) until the
// window has shown each.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "arayuz/ortak/bekleme.h"

namespace yardim {

// Milliseconds this thread has spent ready to run but waiting for a processor (the kernel's
// schedstat; 0 where there is none). Taken off a gap between two ticks, what is left is
// the window's own doing, however busy the machine.
inline qint64 sira_bekleme_ms() {
    QFile f(QStringLiteral("/proc/thread-self/schedstat"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> p = f.readAll().split(' ');
    return p.size() >= 2 ? p[1].trimmed().toLongLong() / 1000000 : 0;
}

// The longest gap between ticks of the window's thread, less the time it waited for a
// processor meanwhile.
class BoslukOlcer {
  public:
    BoslukOlcer() { z_.start(); }
    // A tick; `say` false starts a new span without counting the gap before it.
    void tik(bool say = true) {
        const qint64 n = z_.elapsed(), s = sira_bekleme_ms();
        if (say && basladi_) en_bosluk = std::max(en_bosluk, n - son_ - (s - son_sira_));
        son_ = n;
        son_sira_ = s;
        basladi_ = true;
    }
    qint64 gecen() const { return z_.elapsed(); }
    qint64 en_bosluk = 0;

  private:
    QElapsedTimer z_;
    qint64 son_ = 0, son_sira_ = 0;
    bool basladi_ = false;
};

class BeklemeIzi {
  public:
    struct Durum {
        QString baslik, metin;
        int deger = 0, en_cok = 0;  // en_cok 0: a busy bar
        bool operator==(const Durum&) const = default;
    };

    // Reports whose text matches `gosterilecek` wait (at most 15 s, and no longer than this
    // watch lives) until a tick has seen the window show them.
    explicit BeklemeIzi(int yavas_ms = 0, QRegularExpression gosterilecek = {}) {
        ortak::BeklemePenceresi::gecikme_ms = 0;
        p_->yavas_ms = yavas_ms;
        p_->gosterilecek = std::move(gosterilecek);
        if (yavas_ms > 0 || !p_->gosterilecek.pattern().isEmpty())
            // Work may outlive the watch: the hook holds what it reads.
            ortak::IsDurumu::yazinca = [p = p_](const QString& metin) {
                const std::shared_ptr<Paylasilan> d = p;
                if (d->yavas_ms > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(d->yavas_ms));
                if (d->gosterilecek.pattern().isEmpty() || !d->gosterilecek.match(metin).hasMatch())
                    return;
                QElapsedTimer z;
                z.start();
                while (!d->goruldu(metin) && z.elapsed() < 15000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            };
        t_.setInterval(5);
        QObject::connect(&t_, &QTimer::timeout, [this] { tik(); });
        t_.start();
    }
    ~BeklemeIzi() {
        t_.stop();
        p_->bitti = true;
        ortak::BeklemePenceresi::gecikme_ms = 250;
        ortak::IsDurumu::yazinca = {};
    }
    BeklemeIzi(const BeklemeIzi&) = delete;
    BeklemeIzi& operator=(const BeklemeIzi&) = delete;

    QList<Durum> durumlar;
    qint64 en_bosluk = 0;
    int tikler = 0;

    // Whether one window's bar, under texts matching `re` (its first group the count done),
    // stood at `n` or more positions, moving forward only, the count in the text rising with it.
    bool ilerledi(const QString& baslik, const QRegularExpression& re, int n = 3) const {
        QList<std::pair<int, qint64>> l;
        for (const Durum& d : durumlar) {
            if (d.baslik != baslik || d.en_cok <= 0) continue;
            const QRegularExpressionMatch m = re.match(d.metin);
            if (!m.hasMatch()) continue;
            const qint64 sayi = QString(m.captured(1)).remove(u'.').toLongLong();
            if (!l.isEmpty() && l.last().first == d.deger) continue;
            if (!l.isEmpty() && (d.deger < l.last().first || sayi <= l.last().second)) return false;
            l.append({d.deger, sayi});
        }
        return l.size() >= n;
    }
    // Whether a state of window `baslik` showed text `metin`.
    bool gosterdi(const QString& baslik, const QString& metin) const {
        for (const Durum& d : durumlar)
            if (d.baslik == baslik && d.metin == metin) return true;
        return false;
    }
    QString ozet() const {
        QStringList s;
        for (const Durum& d : durumlar)
            s << QStringLiteral("%1 · %2 [%3/%4]").arg(d.baslik, d.metin).arg(d.deger).arg(d.en_cok);
        return s.join(QStringLiteral(" | "));
    }

  private:
    // Shared with the working thread's hook.
    struct Paylasilan {
        int yavas_ms = 0;
        QRegularExpression gosterilecek;
        std::atomic<bool> bitti{false};
        std::mutex kilit;
        QSet<QString> gorulen;  // the texts the window showed
        bool goruldu(const QString& metin) {
            std::lock_guard l(kilit);
            return bitti || gorulen.contains(metin);
        }
    };
    void tik() {
        ++tikler;
        bool gorunur = false;
        for (QWidget* p : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<ortak::BeklemePenceresi*>(p); b && b->isVisible()) {
                gorunur = true;
                const Durum d{b->windowTitle(), b->yazi->text(), b->cubuk->value(),
                              b->cubuk->maximum()};
                if (durumlar.isEmpty() || !(durumlar.last() == d)) {
                    durumlar << d;
                    std::lock_guard l(p_->kilit);
                    p_->gorulen.insert(d.metin);
                }
            }
        olcer_.tik(gorunur && onceki_gorunur_);
        en_bosluk = olcer_.en_bosluk;
        onceki_gorunur_ = gorunur;
    }
    BoslukOlcer olcer_;
    bool onceki_gorunur_ = false;
    QTimer t_;
    std::shared_ptr<Paylasilan> p_ = std::make_shared<Paylasilan>();
};

}  // namespace yardim
