#pragma once
// Rate strip of the top bar: buying and selling rates of the screen currencies
// from the central bank's list (row "TCMB", official) and the market feed (row
// "Piyasa", for information only). Fetches run on the thread pool; results come
// back to the GUI thread through a queued signal.
#include <QFrame>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

#include "cekirdek/doviz.h"
#include "cekirdek/para.h"

class QLabel;
class QTimer;

// Carries one fetch result from a pool thread to the strip. The fetch keeps it
// alive until it has emitted; a strip that is gone by then gets nothing.
class KurSinyal : public QObject {
    Q_OBJECT
  Q_SIGNALS:
    // Source key, the rate list (empty QVariant on failure), the error text.
    void geldi(const QString& kaynak, const QVariant& liste, const QString& hata);
};

class KurSeridi : public QFrame {
    Q_OBJECT
  public:
    static constexpr int TCMB_ARALIK = 1800000;   // ms between two central-bank refreshes
    static constexpr int PIYASA_ARALIK = 120000;  // ms between two market refreshes
    static constexpr int ILK_GECIKME = 1500;      // ms from construction to the first fetch

    // Where the lists come from and how often; the defaults use the network.
    struct Ayar {
        std::function<doviz::KurListesi()> tcmb = &doviz::tcmb_bugun;
        std::function<doviz::KurListesi()> piyasa = &doviz::piyasa;
        int tcmb_aralik = TCMB_ARALIK;
        int piyasa_aralik = PIYASA_ARALIK;
        int ilk_gecikme = ILK_GECIKME;
    };

    explicit KurSeridi(QWidget* ust = nullptr);
    explicit KurSeridi(Ayar ayar, QWidget* ust = nullptr);

    // Value of kind `tur` ("alis"/"satis") of `para` in the last good list of
    // `kaynak` ("tcmb"/"piyasa"), unrounded; no value when there is none. From memory only.
    std::optional<Ondalik> kur(const QString& para, const QString& kaynak = QStringLiteral("tcmb"),
                               const QString& tur = QStringLiteral("satis")) const;
    // Refreshes one source, or both when `kaynak` is empty; a running source is skipped.
    void yenile(const QString& kaynak = {});

  Q_SIGNALS:
    // After each good result, once the stored lists, cells and tooltip are updated.
    void degisti();

  protected:
    void mousePressEvent(QMouseEvent* e) override;

  private:
    struct Kayitli {
        doviz::KurListesi liste;
        QString alindi;  // local time the result arrived, "HH:mm"
    };

    static void _al(const QString& k, const std::function<doviz::KurListesi()>& getir,
                    const std::shared_ptr<KurSinyal>& sinyal);
    void _geldi(const QString& k, const QVariant& liste, const QString& hata);
    void _ipucu(const QString& hata = {});

    Ayar ayar_;
    QMap<QString, std::optional<Kayitli>> son;
    QSet<QString> _calisan;
    QHash<QPair<QString, QString>, QLabel*> _h;
    std::shared_ptr<KurSinyal> _sinyal;
    QTimer* _z_tcmb = nullptr;
    QTimer* _z_piyasa = nullptr;
};
