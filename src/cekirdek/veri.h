#pragma once
// The open data file: one SQLite database holding one company for one year.
#include <QHash>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "cekirdek/hata.h"
#include "cekirdek/kayit.h"

struct sqlite3;
struct sqlite3_stmt;
class QTemporaryDir;

namespace veri {

// ---- Schema -------------------------------------------------------------

inline constexpr int SEMA_SURUM = 2;
inline constexpr qint64 SAYAC_EN_COK = 999'999'999;  // largest usable counter value
extern const QStringList SEMA;          // 19 statements, in order
extern const QStringList EK_INDEKSLER;  // indexes added after the schema

struct EkSutun {
    const char* tablo;
    const char* sutun;
    const char* tanim;
};
extern const QList<EkSutun> EK_SUTUNLAR;

inline const QString UZANTI = QStringLiteral(".kovd");

// The twelve default settings, in order.
extern const QList<std::pair<QString, QString>> VARSAYILAN_AYAR;
// Default of a setting, or no value when the key has none.
QVariant varsayilan_ayar(const QString& anahtar);

// Tables of the schema and their columns, in file order.
const QStringList& tablolar();
const QStringList& sutunlar(const QString& tablo);

class Baglanti;
// Whether the database on `b` is one of our data files (of this or an older schema):
// it has the account and invoice tables, and every table of ours it has holds our
// columns. An SQLite file of another program is not, even with a table named "fatura".
bool bizim_dosya(Baglanti& b);
inline const QString YABANCI_DOSYA =
    QStringLiteral("Seçilen dosya bir Tarvelo Rizu veri dosyası değil.");
// "Veri dosyası bulunamadı: <path>", the refusal of an opening whose file is not there.
QString bulunamadi(const QString& yol);
class Baglanti;
// Checks the file on `b` as every opening and every reading of a file from elsewhere
// does, reading only, and throws the opening's refusal: a mark of a newer version
// (YeniSurumHatasi), a schema version that is no number, not one of our files, an object the
// program does not make (YabanciNesneHatasi), a value of ours over the engine's limit
// (named by table and column).
// `degerler` false leaves out the search for values over the limit (a whole read of a
// large file), for a file as the program itself last closed it.
void dosyayi_denetle(Baglanti& b, bool degerler = true);
// The refusal of a file marked as made by a newer version of the program.
class YeniSurumHatasi : public hata::Hata {
  public:
    using Hata::Hata;
};
// The first column of our tables on `b` holding a value over the engine's limit (one no
// query can read), as "firma tablosunun logo sütununda"; empty when none.
QString okunamayan_deger(Baglanti& b);

// What stands of the data file `yol` on disk: its size with its modification and change
// times; empty when it is not a file, or a log or journal with content lies beside it.
QString dosya_izi(const QString& yol);
// The data files this user's program closed last, each as its absolute path and its
// dosya_izi then. The program writes no value over the limit: the opening of one still so
// leaves out the search for such values, which reads the whole of a large year.
void kapananlar_ayarla(const QList<std::pair<QString, QString>>& kapananlar);
// Whether the opening of `yol` searches it for values over the limit: a file that can hold
// one (file and log over EN_UZUN_DEGER) and not as the program last closed it. Seconds on
// a large year, so the caller runs such an opening off the window's thread.
bool degerler_aranacak(const QString& yol);
// The engine's steps one statement on a file from elsewhere may take.
inline constexpr qint64 EN_COK_ADIM = 500'000'000;
inline const QString BOS_DOSYA =
    QStringLiteral("Seçilen dosya boş (0 bayt); bir Tarvelo Rizu veri dosyası değil.");

// The first schema object (table, index, trigger or view) of the database on `b` that
// this version does not make, read from the schema alone, as "programın yapmadığı bir
// tetikleyici var: ad"; empty when there is none. The program's own objects count by
// name and by what the engine reports of them (a table's columns, types, defaults, keys,
// collations, foreign keys, unique indexes and checks; an index's columns), triggers and
// views by their text as the engine splits it into tokens, also as older versions made
// them; the engine's statistics tables count as its own. The objects the accounts module
// builds again count by name, kind and table (their text is its to check). A file, a
// backup or a restored copy holding any other is refused: what a received file brings
// never runs on the user's work.
QString yabanci_nesne(Baglanti& b);
// Builds once in the process what yabanci_nesne compares with (milliseconds, from the
// program's statements in a database in memory); safe on any thread. The start screen has
// it built on a worker before the first opening.
void sema_hazirla();
// The same as an opening's refusal: "Veri dosyasında programın yapmadığı … Dosya açılmadı.".
inline QString yabanci_nesne_mesaji(const QString& nesne) {
    return QStringLiteral("Veri dosyasında %1. Dosya açılmadı.").arg(nesne);
}
// The opening's refusal of such a file, with that message.
class YabanciNesneHatasi : public hata::DegerHatasi {
  public:
    using DegerHatasi::DegerHatasi;
};
// A copy of the data file `yol` that opening refuses for objects the program does not
// make, without them: "<ad> (temizlenmiş).kovd" in the same folder (" (temizlenmiş 2)" …
// when the name is taken; nothing is overwritten), `ad` being the file's name without its
// extension as the caller cleaned it for a file name. `yol` and its side files are only
// read; an interrupted write's journal or log is replayed in the copy. Nothing of the
// file runs in the copy: triggers and views are off while the foreign ones are dropped.
// A table by one of the program's names is never dropped: a copy still refused is deleted
// and the reason raised as DegerHatasi. The copy's path, synced with its folder. Stops
// soon after `vazgec` (when given) is set, leaving nothing behind.
QString temiz_kopya(const QString& yol, const QString& ad,
                    const std::atomic<bool>* vazgec = nullptr);
// The ending of the name a cleaned copy is built under; one left by a cut is removed
// with the other temporaries of a folder.
inline const QString TEMIZ_GECICI_EK = QStringLiteral(".temiz.yaziliyor");

// Drops the objects holding a name of the accounts module's whose text is not as this
// version makes it (an older version's, or not ours), before anything is written: the
// module builds them again.
void eski_turevleri_birak(Baglanti& b);

// Limits of every connection, sized for the program's own data: the longest text or
// value (a logo is a few megabytes), the longest statement and the deepest expression.
inline constexpr int EN_UZUN_DEGER = 64 * 1024 * 1024;
inline constexpr int EN_UZUN_IFADE = 4 * 1024 * 1024;
inline constexpr int EN_DERIN_IFADE = 100;

// What the user is told for the engine's disk-full and I/O errors, by what failed: a
// save (`Is::Kayit`) or a copy of the file (`Is::Kopya`); empty for any other error.
enum class Is { Kayit, Kopya };
QString disk_mesaji(int kod, Is is);
// What the user is told for any engine error `kod`: what happened and what to do.
QString motor_mesaji(int kod, Is is = Is::Kayit);
// The error to raise for the engine's `kod`, with motor_mesaji's text; the code, the
// engine's name for it and `db`'s own message (when given) go to the error log. An I/O
// error of `db` whose system error is a full disk is raised as SQLITE_FULL.
hata::MotorHatasi motor_hatasi(int kod, Is is = Is::Kayit, sqlite3* db = nullptr);

// ---- Plain connection ---------------------------------------------------

// One SQLite connection without set-up or locking. `Veri` is built on it; it
// also serves files that are not open as the data file (read-only checks).
// How the rows of a query are shaped while they are read: each row gets room
// for `ek` more values after the query's, `adlar` makes the rows' names from the
// query's (their count is the rows' width, at most the query's plus `ek`), and
// `satir` sets a row's values in place, rows in result order, before any is
// given out. Lists that add or change columns use it instead of copying rows.
struct SatirBicimi {
    int ek = 0;
    std::function<QStringList(QStringList)> adlar;
    std::function<void(QVariant* degerler)> satir;
};

class Baglanti {
  public:
    // SaltOkuSabit: a received file no connection is writing, read-only: as immutable, or
    // with any side file on a private copy of it and its log, so nothing beside it is made
    // or changed. SaltOku reads a file with a journal, or a log without its index, on such
    // a copy, and a log with its index (a file in use) in place.
    // VarOlan: read-write for a file that must already exist; a missing file is never created.
    // Yerinde: read-only as the file lies on the disk, whatever stands beside it: its side
    // files are neither read nor touched (a damaged file's log stays as it is).
    enum class Kip { YazOku, SaltOku, SaltOkuSabit, VarOlan, Yerinde };

    Baglanti() = default;
    // Opens `yol` (created when missing in YazOku mode). SaltOku opens the
    // read-only URI of the path, so the file is never created or changed.
    explicit Baglanti(const QString& yol, Kip kip = Kip::YazOku);
    ~Baglanti();
    Baglanti(const Baglanti&) = delete;
    Baglanti& operator=(const Baglanti&) = delete;
    Baglanti(Baglanti&& o) noexcept;
    Baglanti& operator=(Baglanti&& o) noexcept;

    bool acik() const { return db_ != nullptr; }
    sqlite3* db() const { return db_; }

    Kayitlar q(const QString& sql, const QVariantList& p = {});
    Kayitlar q(const QString& sql, const QVariantList& p, const SatirBicimi& bicim);
    // Hands the rows to `her` one at a time, in order, without keeping them; a
    // row `her` keeps a copy of stays valid. `her` must not run `sql` itself.
    void tara(const QString& sql, const QVariantList& p,
              const std::function<void(const Kayit&)>& her);
    std::optional<Kayit> q1(const QString& sql, const QVariantList& p = {});
    QVariant deger(const QString& sql, const QVariantList& p = {});
    qint64 yaz(const QString& sql, const QVariantList& p = {});

    // Rows changed since the connection was opened.
    qint64 degisim_sayisi() const;
    // Online copy of the whole database into `hedef` (a new or replaced file). With
    // `ilerleme` the pages go over in parts, each reported (pages done, pages in all),
    // inside one read transaction: the copy stays one state of the file. `gecici`: `hedef`
    // is a temporary that the caller syncs itself before it is used and removes when the
    // copy fails, so it is written without a journal or syncs of the engine's own.
    void kopyala(const QString& hedef,
                 const std::function<void(qint64 yapilan, qint64 toplam)>& ilerleme = {},
                 bool gecici = false);
    // Closes without a checkpoint; closing twice is harmless.
    void kapat();
    // Every later statement is stopped (SQLITE_INTERRUPT) after about `adim` of the
    // engine's steps: a file from elsewhere cannot hold a thread for good.
    void adim_siniri(qint64 adim);

    // The kept prepared statement of `sql` (prepared on first use) lent to a caller that
    // steps it itself; no kept statement is dropped while one is lent. `geri_al` resets it
    // and takes it back.
    sqlite3_stmt* odunc(const QString& sql);
    void geri_al(sqlite3_stmt* st);

  private:
    // Runs one statement; `satir_sinir` 1 stops after the first row.
    Kayitlar calistir(const QString& sql, const QVariantList& p, int satir_sinir,
                      const SatirBicimi* bicim = nullptr,
                      const std::function<void(const Kayit&)>* her = nullptr);
    [[noreturn]] void motor_hatasi(int kod) const;
    // The kept statement of `sql`, prepared and kept on first use; null for an empty text.
    sqlite3_stmt* hazir(const QString& sql);
    void hazirlari_birak();
    sqlite3* db_ = nullptr;
    std::shared_ptr<QTemporaryDir> kopya_;  // the private copy read instead of the file
    struct Adim {
        qint64 sayi = 0, sinir = 0;
    };
    std::unique_ptr<Adim> adim_;
    // Prepared statements by their text, reused (reset after every use).
    QHash<QString, sqlite3_stmt*> hazir_;
    int odunc_ = 0;  // kept statements lent out
};

// The file `yol` opened in `kip` with a bound of EN_COK_ADIM steps on every statement, and
// checked as dosyayi_denetle checks it (its refusal thrown).
Baglanti alinan_dosya(const QString& yol, Baglanti::Kip kip = Baglanti::Kip::SaltOkuSabit);

// ---- One-time corrections ----------------------------------------------

// Modules above the data store register their one-time data corrections
// under a `meta` flag key. A correction that is not registered does not run
// and its flag is not written, so it still runs once it is registered.
using Duzeltme = std::function<void(class Veri&)>;
void duzeltme_kaydet(const QString& meta_anahtar, Duzeltme f);
// Keys of the one-time corrections, in the order they run.
extern const QStringList DUZELTME_ANAHTARLARI;

// ---- Data file ------------------------------------------------------------

class Yardimcilar;

class Veri {
  public:
    // `Kur` makes a missing file (and its folder) a new data file. `VarOlan` opens a data
    // file that must be there as `Kur` does: a missing one is refused with `bulunamadi`
    // and nothing is made. `Hazir`: one more connection to a file that is open and set up
    // as the data file elsewhere (a worker's): it must exist; nothing is checked, set up
    // or migrated.
    enum class Acilis { Kur, Hazir, VarOlan };
    explicit Veri(const QString& yol, Acilis acilis = Acilis::Kur);
    ~Veri();
    Veri(const Veri&) = delete;
    Veri& operator=(const Veri&) = delete;

    QString yol;                         // absolute path of the file
    QRecursiveMutex kilit;               // the only lock around the file
    std::atomic<qint64> yedek_kendi{0};  // row changes made by the backups' own bookkeeping

    // Transaction scope: runs `govde` (taking nothing or Veri&) in one
    // transaction; only the outermost scope begins and ends it.
    template <class F>
    auto islem(F&& govde) {
        auto cagir = [&]() -> decltype(auto) {
            if constexpr (std::is_invocable_v<F, Veri&>)
                return govde(*this);
            else
                return govde();
        };
        using R = std::decay_t<decltype(cagir())>;
        _gir();
        if constexpr (std::is_void_v<R>) {
            try {
                cagir();
            } catch (...) {
                _cik(true);
                throw;
            }
            _cik(false);
        } else {
            std::optional<R> r;
            try {
                r.emplace(cagir());
            } catch (...) {
                _cik(true);
                throw;
            }
            _cik(false);
            return std::move(*r);
        }
    }

    Kayitlar q(const QString& sql, const QVariantList& p = {});
    Kayitlar q(const QString& sql, const QVariantList& p, const SatirBicimi& bicim);
    std::optional<Kayit> q1(const QString& sql, const QVariantList& p = {});
    QVariant deger(const QString& sql, const QVariantList& p = {});
    qint64 yaz(const QString& sql, const QVariantList& p = {});
    qint64 ekle(const QString& tablo, const Kayit& alanlar);
    void guncelle(const QString& tablo, const QVariant& id_, const Kayit& alanlar);
    void kapat();
    bool acik() const;

    // Settings, company card, counters.
    QVariant ayar(const QString& anahtar, const QVariant& varsayilan = {});
    void ayar_yaz(const QString& anahtar, const QVariant& deger);
    Kayit firma();
    void firma_yaz(const Kayit& alanlar);
    // The last number used is the larger of the stored counter (when it is a whole number
    // from 0 to SAYAC_EN_COK; a missing row counts as 0) and `en_yuksek` (the highest number
    // stored, which the caller reads; 0 without one). `sayac_bak` gives it; `sayac_al` writes
    // and gives the next, or refuses with `tukendi` once SAYAC_EN_COK is used.
    qint64 sayac_al(const QString& ad, const std::function<qint64()>& en_yuksek = {},
                    const QString& tukendi = {});
    qint64 sayac_bak(const QString& ad, const std::function<qint64()>& en_yuksek = {});
    // The same where every save numbers: the highest number stored is read only when the
    // counter is unusable or `alinmis` (an index lookup) says its next number is taken.
    qint64 sayac_al(const QString& ad, const std::function<bool(qint64)>& alinmis,
                    const std::function<qint64()>& en_yuksek, const QString& tukendi);
    qint64 sayac_bak(const QString& ad, const std::function<bool(qint64)>& alinmis,
                     const std::function<qint64()>& en_yuksek);
    void sayac_ayarla(const QString& ad, const QVariant& deger);

    // Direct engine facilities, each under `kilit`.
    qint64 degisim_sayisi();
    void cevrimici_kopya(const QString& hedef,
                         const std::function<void(qint64 yapilan, qint64 toplam)>& ilerleme = {},
                         bool gecici = false);
    sqlite3* db();  // raw connection; the caller holds `kilit` while using it
    // Baglanti::odunc / geri_al of the connection; the caller holds `kilit`.
    sqlite3_stmt* odunc(const QString& sql);
    void geri_al(sqlite3_stmt* st);

    int derinlik() const { return _derinlik; }

    // Spare connections to this file for work on other threads (see `Yardimci`); they
    // close with this one.
    std::shared_ptr<Yardimcilar> yardimcilar();

    void gocler();

  private:
    void _gir();
    void _cik(bool hata_ile);
    void _kur();
    void _goc();
    void alanlari_dogrula(const QString& tablo, const Kayit& alanlar) const;

    Baglanti b_;
    int _derinlik = 0;
    std::shared_ptr<Yardimcilar> yardimcilar_;
};

// A connection of one's own to an open data file, for one thread at a time: taken from
// its spares, or opened when none is free, and given back when this goes, so that what
// it read and worked out (its caches, its checked totals) is there for the next one. One
// left in a transaction, or whose file was closed meanwhile, is closed instead.
class Yardimci {
  public:
    explicit Yardimci(std::shared_ptr<Yardimcilar> havuz);
    ~Yardimci();
    Yardimci(const Yardimci&) = delete;
    Yardimci& operator=(const Yardimci&) = delete;
    Veri& operator*() const { return *v_; }
    Veri* operator->() const { return v_.get(); }

  private:
    std::shared_ptr<Yardimcilar> havuz_;
    std::unique_ptr<Veri> v_;
};

// ---- Free helpers -----------------------------------------------------------

// Turkish lower case of the text in normal form C (İ→i, I→ı, then Unicode lower case), so
// a search finds a decomposed spelling by its ordinary one; no value stays none.
QVariant tr_kucuk(const QVariant& s);
QString tr_kucuk(const QString& s);
// Turkish alphabetical order of names (a b c ç d … ı i … ö … ş … ü … z), letter case
// ignored, I/ı and İ/i apart. Registered on every connection as the collation
// `TURKCE`; no index or schema uses it, so files stay readable without it.
inline constexpr const char* TURKCE = "TURKCE";
// Less than 0, 0 or greater than 0 as `a` sorts before, with or after `b`.
int tr_karsilastir(QStringView a, QStringView b);
inline bool tr_once(QStringView a, QStringView b) { return tr_karsilastir(a, b) < 0; }
// `s` with "\", "%" and "_" escaped for "LIKE ? ESCAPE '\'".
QString like_kacir(const QString& s);
// Search pattern of typed text: trimmed, Turkish-folded, escaped, wrapped in "%";
// compared with "trl(column) LIKE ? ESCAPE '\'" it finds the text literally.
QString ara_deseni(const QString& ara);
// Local time stamp "%Y-%m-%d %H:%M:%S" and today's date "YYYY-MM-DD".
QString simdi();
QString bugun();
// Sums of amounts go through `ksum(x)`, registered on every connection: whole numbers
// added in 128 bits, a value beyond the bound of an amount (para::AZAMI_KURUS, written by
// another program) left out and counted by `sinir_disi_sayisi` (all connections), so no
// sum fails and no screen stops opening.
quint64 sinir_disi_sayisi();
// The first stored record holding an amount beyond the bound, named for the user
// ("Tahsilat TM2026-00001: Tutar işlenemeyecek kadar büyük; toplamlara katılmadı."); empty
// when there is none. Reads the tables whole: for when `sinir_disi_sayisi` has moved.
QString sinir_disi_kayit(Veri& v);
// Read-only file URI ("?mode=ro") of a data file; every special byte encoded.
QString salt_okunur_uri(const QString& yol);
// Working year guessed from the newest dates of invoices, payments and ledger
// rows (the current year when there are none); `q1` runs one statement on the file.
int tahmini_yil(const std::function<std::optional<Kayit>(const QString&)>& q1);
// Default folder of data files.
QString varsayilan_klasor();
// Absolute, cleaned form of a path.
QString mutlak_yol(const QString& yol);
// A path as the platform compares paths (letter case ignored on Windows).
QString yol_kimligi(const QString& yol);
inline bool ayni_yol(const QString& a, const QString& b) {
    return yol_kimligi(a) == yol_kimligi(b);
}

}  // namespace veri
