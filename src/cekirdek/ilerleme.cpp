/*
 * Keeps a report and a stop flag per thread; scope objects install them and put the previous ones
 * back, so nested work reaches both without passing them along.
 */
#include "cekirdek/ilerleme.h"

#include <QLocale>
#include <algorithm>
#include <utility>

namespace ilerleme {

namespace {
thread_local const Bildirim* t_bildirim = nullptr;
thread_local const std::atomic<bool>* t_vazgec = nullptr;
}  // namespace

Kapsam::Kapsam(Bildirim f) : f_(std::move(f)), onceki_(t_bildirim) {
    // An empty `f` silences an outer report until this scope ends.
    t_bildirim = f_ ? &f_ : nullptr;
}

Kapsam::~Kapsam() { t_bildirim = onceki_; }

bool var() { return t_bildirim != nullptr; }

void bildir(const QString& metin, qint64 yapilan, qint64 toplam) {
    if (t_bildirim) (*t_bildirim)(metin, yapilan, toplam);
}

VazgecKapsami::VazgecKapsami(const std::atomic<bool>* vazgec) : onceki_(t_vazgec) {
    t_vazgec = vazgec;
}

VazgecKapsami::~VazgecKapsami() { t_vazgec = onceki_; }

void durdur_mu() {
    if (t_vazgec && t_vazgec->load(std::memory_order_relaxed)) throw Durduruldu();
}

// `adim_` comes from the clamped `toplam_`: 25000 items give a step of 25, fewer than 2000 a step
// of 1.
Sayac::Sayac(QString ad, qint64 toplam, QString birim)
    : ad_(std::move(ad)),
      birim_(std::move(birim)),
      toplam_(std::max<qint64>(toplam, 0)),
      adim_(std::max<qint64>(toplam_ / 1000, 1)),
      acik_(var()) {
    soyle();
}

void Sayac::ilerle(qint64 n) {
    yapilan_ += n;
    // At or past the total the step no longer matters, so the last item is reported.
    if (acik_ && (yapilan_ - son_ >= adim_ || yapilan_ >= toplam_)) soyle();
}

void Sayac::soyle() {
    if (!acik_) return;
    son_ = yapilan_;
    // An overshoot shows as the total.
    const qint64 y = std::min(yapilan_, toplam_);
    const QLocale tr(QLocale::Turkish);
    bildir(QStringLiteral("%1: %2 / %3 %4").arg(ad_, tr.toString(y), tr.toString(toplam_), birim_),
           y, toplam_);
}

}  // namespace ilerleme
