#pragma once
// Long work (a backup, an import, a restore) on a thread of its own while the window
// goes on answering: a small window shows the step and a progress bar, and the user's
// input to the program's other windows is held back until the work has ended.
#include <QDeadlineTimer>
#include <QDialog>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

#include "cekirdek/ilerleme.h"
#include "cekirdek/yedek.h"

namespace veri {
class Veri;
}

class QLabel;
class QProgressBar;
class QPushButton;

namespace ortak {

// What the work reports and the window reads: the step's text, how far it is and how
// far it goes (no total: a busy bar).
class IsDurumu {
  public:
    struct Anlik {
        QString metin;
        qint64 yapilan = 0, toplam = 0;
    };
    void yaz(const QString& metin, qint64 yapilan = 0, qint64 toplam = 0);
    Anlik oku() const;
    // Called on the working thread after each report, with its text (tests slow the work
    // down with it).
    static inline std::function<void(const QString& metin)> yazinca;
    // With `vazgecilebilir` (set before the work starts) the window offers "Vazgeç", which
    // sets `vazgec`; the work reads it and stops as soon as it can.
    bool vazgecilebilir = false;
    std::atomic<bool> vazgec{false};

  private:
    mutable std::mutex m_;
    Anlik a_;
};

// The window that waits: title `baslik`, the state's text and bar, refreshed as it goes.
class BeklemePenceresi : public QDialog {
    Q_OBJECT
  public:
    // Shown only once the work has taken longer than this.
    static inline int gecikme_ms = 250;

    BeklemePenceresi(QWidget* ust, const QString& baslik, std::shared_ptr<IsDurumu> durum);
    ~BeklemePenceresi() override;

    // Runs the event loop until `bitti` answers true (asked every 20 ms) or `son_an` has
    // passed; true when it ended by `bitti`.
    bool bekle(const std::function<bool()>& bitti,
               QDeadlineTimer son_an = QDeadlineTimer(QDeadlineTimer::Forever));

    QLabel* yazi = nullptr;
    QProgressBar* cubuk = nullptr;
    QPushButton* vazgec_b = nullptr;  // only for work that can be stopped

  protected:
    void reject() override {}  // Escape and the close button do not end the wait
    void closeEvent(QCloseEvent* e) override;

  private:
    void tazele();
    std::shared_ptr<IsDurumu> durum_;
};

// Whether a BeklemePenceresi is waiting now (in the whole program).
bool bekleniyor();

// The text of a backup's step ("Excel kopyası yazılıyor: 1.234 / 5.678 satır").
QString yedek_adimi(yedek::Adim a, qint64 yapilan, qint64 toplam);
// A backup's report that writes its steps into `durum`.
yedek::Ilerleme yedek_ilerlemesi(std::shared_ptr<IsDurumu> durum);
// The other long work's report (an import, a carry-over) that writes into `durum`.
ilerleme::Bildirim is_ilerlemesi(std::shared_ptr<IsDurumu> durum);

namespace ic {
// Gives the memory the work let go of back to the system on its own thread: else the thread's
// end does it while the window waits to join it (a big export's rows: tens of ms).
void bellegi_birak();
template <class R>
struct UzunSonuc {
    std::optional<R> r;
};
template <>
struct UzunSonuc<void> {};
}  // namespace ic

// Runs `is()` on a thread of its own while a BeklemePenceresi titled `baslik` waits over
// `ust` (its state `durum`, which the work may write and which the work's reports on
// that thread write); returns its result, or throws its error here.
template <class F>
auto uzun_is(QWidget* ust, const QString& baslik, F is, std::shared_ptr<IsDurumu> durum = {}) {
    using R = std::invoke_result_t<F&>;
    if (!durum) durum = std::make_shared<IsDurumu>();
    struct Ortak {
        ic::UzunSonuc<R> sonuc;
        std::exception_ptr hata;
        std::mutex m;
        bool bitti = false;
    };
    auto o = std::make_shared<Ortak>();
    std::thread t([o, durum, is = std::move(is)]() mutable {
        const yedek::IlerlemeKapsami y(yedek_ilerlemesi(durum));
        const ilerleme::Kapsam k(is_ilerlemesi(durum));
        try {
            if constexpr (std::is_void_v<R>)
                is();
            else
                o->sonuc.r.emplace(is());
        } catch (...) {
            o->hata = std::current_exception();
        }
        ic::bellegi_birak();
        std::lock_guard l(o->m);
        o->bitti = true;
    });
    {
        BeklemePenceresi p(ust, baslik, durum);
        p.bekle([&] {
            std::lock_guard l(o->m);
            return o->bitti;
        });
    }
    t.join();
    if (o->hata) std::rethrow_exception(o->hata);
    if constexpr (!std::is_void_v<R>) return std::move(*o->sonuc.r);
}

// Writes a document or workbook from the open file `v` through `is` on a thread of its
// own, on a spare connection of the file (inside an open transaction, which another
// connection would not see, on `v` here at once), while a BeklemePenceresi titled `baslik`
// shows the work's reports and offers "Vazgeç". True when it ran to its end, false when
// stopped at one of its checkpoints (ilerleme::Durduruldu); other errors reach the caller.
bool yazma_isi(QWidget* ust, const QString& baslik, veri::Veri& v,
               std::function<void(veri::Veri&)> is);

}  // namespace ortak
