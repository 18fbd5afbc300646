#pragma once
// Version check: reads the version document "surum.json" from the maker's web
// site and compares the published version with the installed one. A failed
// check is silent: no result, no error, no log record. No widgets here.
#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace guncelleme {

// The maker's domain: host of the version document and of the home page, and
// the only domain (with its sub-domains) a download link may point to.
inline constexpr const char* ALAN_ADI = "tarvelo.com.tr";
// Default address of the version document.
inline constexpr const char* ADRES = "https://tarvelo.com.tr/surum.json";
// Time-out of the request in seconds (connecting and every wait for data).
inline constexpr double ZAMAN_ASIMI = 6.0;
// At most this many bytes of the answer are read.
inline constexpr int AZAMI_BOYUT = 65536;
// Release notes are cut to this many code points.
inline constexpr int NOT_SINIRI = 600;

// Current address of the version document (ADRES unless changed).
QUrl adres();
// Changes the address of the version document (settings, tests).
void adres_ayarla(const QUrl& url);
// Current time-out in milliseconds (ZAMAN_ASIMI unless changed).
int zaman_asimi_ms();
void zaman_asimi_ayarla(int ms);

// Home page of the maker's web site: "https://" + ALAN_ADI.
QString ana_sayfa();

// Result of a check. Never changes once built; shared by reference.
struct Bilgi {
    QString mevcut;  // installed version
    QString son;     // published version
    bool yeni = false;
    QString indir;   // checked download address, or the home page
    QString notlar;  // at most NOT_SINIRI code points, may be empty
    QString destek;  // support address of the document; empty when none or not plain
};
using Sonuc = std::shared_ptr<const Bilgi>;  // null: no usable answer

QString urun_kodu();
QString kurulu_surum();
// "Tarvelo-" + product key, or "Tarvelo-program" when the key is empty.
QString kullanici_ajani(const QString& urun);

// Version key: the first four runs of decimal digits as whole numbers, each
// written without leading zeros (so numbers of any length compare by value);
// {"0"} when there is no digit.
QList<QString> surum_anahtari(const QString& s);
bool yeni_mi(const QString& mevcut, const QString& uzak);
// Whether a download address may be offered: https, no user name, the maker's
// domain or one of its sub-domains.
bool guvenli_adres(const QString& adres);
// Whether a support address is one plain mailbox (no query characters,
// separators or white space), safe to put into a "mailto:" link.
bool guvenli_eposta(const QString& adres);

// Text form of a document value: text as is, a number as its shortest text,
// other values as compact JSON; empty for missing or empty values.
QString metin_degeri(const QJsonValue& d);
// Missing or empty: undefined, null, "", 0, false, [] or {}.
bool bos_mu(const QJsonValue& d);

// Decodes an answer body: at most AZAMI_BOYUT bytes, strict UTF-8, a leading
// byte-order mark refused, then JSON of any kind. None on any failure.
std::optional<QJsonValue> belge_coz(const QByteArray& govde);

// State of the product in a document already read; null when the document has
// no usable entry. `dil` "en" selects English, anything else Turkish.
Sonuc bilgi(const QJsonValue& veri, const QString& dil = QStringLiteral("tr"));
// Same with the product key and installed version given (tests, fuzzing).
Sonuc bilgi_ile(const QJsonValue& veri, const QString& dil, const QString& urun,
                const QString& kurulu);

// Reads the version document (blocking). None on any failure. `iptal`, when
// given, aborts the request as soon as it becomes true.
std::optional<QJsonValue> oku(const std::atomic_bool* iptal = nullptr);

// Blocking check: oku + bilgi; a non-null result replaces son(). Never on the GUI thread.
Sonuc denetle(const QString& dil = QStringLiteral("tr"), const std::atomic_bool* iptal = nullptr);

// The last non-null result of a check, null until the first one. Thread-safe.
Sonuc son();
// Replaces son() (tests).
void son_ayarla(Sonuc b);

// Handle of one background check.
class Denetim {
  public:
    // Waits at most `ms` milliseconds until the callback has returned.
    bool bekle(int ms) const;
    bool bitti() const;
    // Asks the running request to stop; the callback still gets null.
    void iptal() { iptal_ = true; }
    const std::atomic_bool* iptal_bayragi() const { return &iptal_; }
    void bitir();

  private:
    std::atomic_bool iptal_{false};
    mutable std::mutex kilit_;
    mutable std::condition_variable kosul_;
    bool bitti_ = false;
};

// Runs denetle(dil) on a new thread, then calls `geri` once on that thread with
// its result (null included). Returns at once. Needs a QCoreApplication; the
// thread is tracked and ended by durdur() and when the application quits.
std::shared_ptr<Denetim> arka_planda(const QString& dil, std::function<void(Sonuc)> geri);

// Aborts every running check and waits (at most `ms`) for their threads to end.
// Called on the GUI thread at shutdown.
void durdur(int ms = 10000);
// Number of checks whose threads have not ended yet.
int calisan_sayisi();

}  // namespace guncelleme

Q_DECLARE_METATYPE(guncelleme::Sonuc)
