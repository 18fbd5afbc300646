#pragma once
// What long work on this thread (an import, a carry-over, a restore) reports while it
// runs: the step's text, how far it is and how far it goes (no total: the step only).
// Nothing is reported when no report is set; a report must not throw.
#include <QString>
#include <functional>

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

}  // namespace ilerleme
