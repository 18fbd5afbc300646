#pragma once
// Work on the open data file that takes longer than a blink on a busy year: run on a
// thread of its own, through one of the file's spare connections (kept warm from one
// request to the next), and handed back to the GUI thread. Only the newest request counts: a new one or `birak` drops the
// one on its way (its query is interrupted), and nothing arrives once the owner is gone.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

namespace veri {
class Veri;
class Yardimcilar;
}

namespace ortak {

class Isci : public QObject {
    Q_OBJECT
  public:
    // Ledger rows from which a file counts as busy and its heavy figures go to a worker;
    // below it they are worked out at once on the calling thread. Tests lower it.
    static inline qint64 esik = 20000;
    // Whether `v` is busy enough for a worker.
    static bool agir(veri::Veri& v);
    // Workers still running, in the whole program.
    static int surenler();
    // Waits at most `ms` for every worker to end; true when none runs.
    static bool hepsini_bekle(int ms);

    explicit Isci(QObject* ust = nullptr);
    ~Isci() override;

    // Runs `is(Veri&)` on a spare connection to the file of `v` on a worker thread; on the
    // GUI thread then `bitti(result)` or, when it threw, `hata(message)`. A request still
    // on its way is dropped first.
    template <class Is, class Bitti>
    void baslat(veri::Veri& v, Is is, Bitti bitti, std::function<void(const QString&)> hata) {
        _baslat(v,
                [is = std::move(is), bitti = std::move(bitti)](veri::Veri& v) mutable {
                    auto r = std::make_shared<decltype(is(v))>(is(v));
                    return std::function<void()>([bitti = std::move(bitti), r] { bitti(*r); });
                },
                std::move(hata));
    }
    // Drops the request on its way, if any.
    void birak();
    // Whether an answer is still awaited.
    bool bekliyor() const { return bekliyor_; }

    struct Kanal;
    struct Durum;

  private:
    void _baslat(veri::Veri& v, std::function<std::function<void()>(veri::Veri&)> is,
                 std::function<void(const QString&)> hata);
    void _geldi(quint64 no, const std::function<void()>& bitti, const QString& hata, bool basarili);

    std::shared_ptr<Kanal> kanal_;
    std::shared_ptr<Durum> is_;  // the request on its way
    std::function<void(const QString&)> hata_;
    quint64 no_ = 0;
    bool bekliyor_ = false;
};

}  // namespace ortak
