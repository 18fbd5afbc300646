#pragma once
// What long work on this thread (an import, a carry-over, a restore) reports while it
// runs: the step's text, how far it is and how far it goes (no total: the step only).
// Nothing is reported when no report is set; a report must not throw.
// Work that can be stopped also reads this thread's stop flag at its checkpoints.
#include <QString>
#include <atomic>
#include <functional>

#include "cekirdek/hata.h"

namespace ilerleme {

using Bildirim = std::function<void(const QString& metin, qint64 yapilan, qint64 toplam)>;

// Sets this thread's report for as long as it lives.
class Kapsam {
  public:
    explicit Kapsam(Bildirim f);
    ~Kapsam();
    Kapsam(const Kapsam&) = delete;
    Kapsam& operator=(const Kapsam&) = delete;

  private:
    Bildirim f_;
    const Bildirim* onceki_;
};

// Whether this thread has a report.
bool var();
void bildir(const QString& metin, qint64 yapilan = 0, qint64 toplam = 0);

// A step that goes through `toplam` items: reported at once as "ad: 0 / toplam birim",
// then as it goes, about every thousandth and at the last one.
class Sayac {
  public:
    Sayac(QString ad, qint64 toplam, QString birim = QStringLiteral("satır"));
    // One more item (or `n`) done.
    void ilerle(qint64 n = 1);

  private:
    void soyle();
    QString ad_, birim_;
    qint64 toplam_, yapilan_ = 0, son_ = 0, adim_;
    bool acik_;
};

// Work stopped at a checkpoint by its user ("Vazgeç"); what it wrote is left out.
class Durduruldu : public hata::Hata {
  public:
    Durduruldu() : hata::Hata(QStringLiteral("İşlem durduruldu.")) {}
};

// Sets this thread's stop flag (none: the work cannot be stopped) for as long as it lives.
class VazgecKapsami {
  public:
    explicit VazgecKapsami(const std::atomic<bool>* vazgec);
    ~VazgecKapsami();
    VazgecKapsami(const VazgecKapsami&) = delete;
    VazgecKapsami& operator=(const VazgecKapsami&) = delete;

  private:
    const std::atomic<bool>* onceki_;
};

// A checkpoint: throws Durduruldu once this thread's stop flag is set.
void durdur_mu();

}  // namespace ilerleme
