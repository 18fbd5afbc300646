#pragma once
// The sample company: a fictitious, reproducible half year of work written into an
// empty data file through the ordinary core services.
#include <QList>
#include <QString>
#include <cstdint>
#include <random>
#include <utility>

namespace veri {
class Veri;
}

namespace ornek {

// User name and password of the sample file's built-in login (one word for both).
inline const QString GIRIS = QStringLiteral("ornek");
// File name of the sample company in the default data folder (with ".kovd").
inline const QString DOSYA_ADI = QStringLiteral("Örnek Firma");

// Draws of the sample generator, mapped from std::mt19937 by our own rules so that the
// same seed gives the same sample with every standard library.
class Uretec {
  public:
    explicit Uretec(std::uint32_t tohum) : g_(tohum) {}
    // A whole number in [a, b].
    qint64 aralik(qint64 a, qint64 b);
    // An index below n.
    int indeks(int n) { return int(aralik(0, n - 1)); }
    // A real number in [0, 1).
    double kesir() { return double(g_()) / 4294967296.0; }

  private:
    std::mt19937 g_;
};

// Fills `v` (an empty, new data file) with the sample company; `bugun` is the reference
// day as ISO text (empty: today). Returns the ids of the customers and the suppliers.
std::pair<QList<qint64>, QList<qint64>> doldur(veri::Veri& v, const QString& bugun = {},
                                               std::uint32_t tohum = 7);

}  // namespace ornek
