#pragma once
// Exchange rates: the central bank's daily lists (with look-back over days
// without a list and a per-process cache) and the informative market feed.
// Every request is a plain HTTPS GET that sends nothing but its headers.
//
// Rates are exact decimals (Ondalik): lira for one unit of the currency.
#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "cekirdek/hata.h"
#include "cekirdek/ondalik.h"

namespace doviz {

// Currencies read from the market feed and shown in the rate strip, in order.
inline const QStringList EKRAN_PARALARI{QStringLiteral("USD"), QStringLiteral("EUR")};

inline constexpr qint64 TCMB_SINIR = 524288;     // bytes read at most per central-bank list
inline constexpr qint64 PIYASA_SINIR = 1048576;  // bytes read at most from the market feed
inline constexpr char PIYASA_YOLU[] = "/v4/today.json";

// One currency of a rate list.
struct Kur {
    Ondalik alis;                  // buying rate, always present
    std::optional<Ondalik> satis;  // selling rate, may be missing
    bool operator==(const Kur&) const = default;
};

// What one fetch of a list yields. Built once, then only read (the cache and
// every caller share copies; Qt's implicit sharing makes copies cheap).
struct KurListesi {
    QString tarih;              // `_tarih`: the list date as the source writes it
    QMap<QString, Kur> kurlar;  // currency code -> rates
    const Kur* bul(const QString& kod) const {
        auto it = kurlar.constFind(kod);
        return it == kurlar.constEnd() ? nullptr : &*it;
    }
    // Rate of kind `tur` ("alis" or "satis"); any other kind finds nothing.
    std::optional<Ondalik> deger(const QString& kod, const QString& tur) const;
    bool operator==(const KurListesi&) const = default;
};

// Answer of a lookup: a rate and the date text of the list that gave it, or no
// rate and a message for the user. Both texts are shown unchanged.
struct KurSonucu {
    std::optional<Ondalik> kur;
    QString metin;
    bool var() const { return kur.has_value(); }
};

// A download or a document failed; the text describes the cause.
class IndirmeHatasi : public hata::Hata {
  public:
    using Hata::Hata;
};

// The server answered with a status outside 200-299.
class DurumHatasi : public IndirmeHatasi {
  public:
    DurumHatasi(int durum, QString mesaj) : IndirmeHatasi(std::move(mesaj)), durum_(durum) {}
    int durum() const noexcept { return durum_; }

  private:
    int durum_;
};

// Where the lists come from and how long a request may take. The roots are
// "scheme://host[:port]"; plain http is refused unless `duz_http_izni` is set
// (only for a local test server).
struct Ayarlar {
    QString tcmb_kok = QStringLiteral("https://www.tcmb.gov.tr");
    QString piyasa_kok = QStringLiteral("https://finans.truncgil.com");
    bool duz_http_izni = false;
    int zaman_asimi_ms = 6000;   // connecting and every wait for data
    int toplam_sure_ms = 30000;  // whole request, so a trickling server cannot hold a thread
    int en_fazla_yonlendirme = 5;
};
Ayarlar ayarlar();
void ayarla(const Ayarlar& a);

// Official rate of `para` for a day (`tarih`; none: the current list) of kind
// `tur` ("alis" or "satis"). Never fails for network or data trouble; "TRY"
// gives 1. May be called on any thread; blocks for the duration of downloads.
KurSonucu kur(const QString& para, const std::optional<QDate>& tarih = std::nullopt,
              const QString& tur = QStringLiteral("alis"));
// As above with an ISO date text; a text that is no valid date raises DegerHatasi.
KurSonucu kur(const QString& para, const QString& tarih,
              const QString& tur = QStringLiteral("alis"));

// Runs `kur` on the thread pool and calls `geri` with the answer on the thread
// of `alici`; nothing is called when `alici` is gone by then.
void kur_arkaplanda(QObject* alici, const QString& para, const std::optional<QDate>& tarih,
                    const QString& tur, std::function<void(const KurSonucu&)> geri);

// Today's central-bank list, always downloaded; stored in the cache under
// today's date. Raises IndirmeHatasi (DurumHatasi for an error status).
KurListesi tcmb_bugun();

// The market feed, downloaded on every call and never cached. Raises IndirmeHatasi.
KurListesi piyasa();
// Full address of the market feed under the current settings.
QString PIYASA_ADRES();

// Aborts outstanding requests and stops the network thread, waiting briefly.
// Called when the application quits; later requests fail at once.
void kapat();

}  // namespace doviz

Q_DECLARE_METATYPE(doviz::KurListesi)
