#pragma once
// Update notices: runs version checks in the background and announces a newer
// version in a non-modal box; a manual check always answers.
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "guncelleme.h"

class QWidget;

namespace guncelleme_qt {

inline constexpr int GECIKME_MS = 15000;  // first automatic check after this
inline constexpr double ARALIK_SAAT = 6;  // hours between automatic checks

// Language function: takes the Turkish and the English text, returns the one to show.
using Yaz = std::function<QString(const QString& tr, const QString& en)>;

// Carries the result of one background check to the GUI thread. Created on the
// GUI thread; the worker hands its result over through gonderici(), which does
// nothing once the bridge is gone. The bridge deletes itself after delivering.
class Kopru : public QObject {
    Q_OBJECT
  public:
    explicit Kopru(std::function<void(guncelleme::Sonuc)> geri, QObject* parent = nullptr);
    ~Kopru() override;

    // Callback for the worker thread: emits geldi(b) while the bridge exists.
    std::function<void(guncelleme::Sonuc)> gonderici() const;
    std::shared_ptr<guncelleme::Denetim> denetim;

  Q_SIGNALS:
    void geldi(guncelleme::Sonuc b);

  private Q_SLOTS:
    void _al(guncelleme::Sonuc b);

  private:
    struct Nobet;
    std::shared_ptr<Nobet> nobet_;
    std::function<void(guncelleme::Sonuc)> _geri;
};

// Periodic checker of the main window (its Qt child): first check after
// `gecikme_ms`, then every `aralik_saat` hours counted from construction.
class Denetleyici : public QObject {
    Q_OBJECT
  public:
    Denetleyici(QWidget* ust, Yaz yaz, int gecikme_ms = GECIKME_MS,
                double aralik_saat = ARALIK_SAAT);

    void denetle();
    // Result of an automatic check: a box only for a newer version, and only
    // when the previous box is no longer visible.
    void _sonuc(guncelleme::Sonuc b);

    QWidget* ust;
    Yaz yaz;
    QPointer<QMessageBox> _acik;
    QPointer<Kopru> _kopru;
    QTimer* _ilk;    // one-off timer of the first check
    QTimer* _zaman;  // repeating timer
};

// Creates the checker for the main window `ust` (replacing an earlier one).
Denetleyici* baslat(QWidget* ust, Yaz yaz, int gecikme_ms = GECIKME_MS,
                    double aralik_saat = ARALIK_SAAT);
// The checker of `ust`, or null.
Denetleyici* denetleyici(QWidget* ust);
// Starts one manual check; its answer is shown when it arrives.
void elle_denetle(QWidget* ust, Yaz yaz);
// Bridge of the latest manual check of `ust`, or null once it has delivered.
Kopru* elle_kopru(QWidget* ust);
// New-version box of the latest manual check of `ust`, or null.
QMessageBox* elle_kutu(QWidget* ust);
// Shows the non-modal new-version box for `b` and returns it at once.
QMessageBox* bildirim(QWidget* ust, const Yaz& yaz, const guncelleme::Sonuc& b);

}  // namespace guncelleme_qt
