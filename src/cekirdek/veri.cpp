#include "cekirdek/veri.h"

#include <sqlite3.h>
#include <unicode/ucol.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "cekirdek/deger.h"
#include "cekirdek/disk.h"
#include "cekirdek/ic.h"
#include "cekirdek/turkce_sira_ic.h"
#include "cekirdek/veri_ic.h"
#include "cekirdek/kontrol.h"
#include "cekirdek/para.h"
#include "cekirdek/yollar.h"

namespace veri {

namespace {

constexpr int MESGUL_BEKLEME_MS = 5000;

const QString KAPALI_MESAJ = QStringLiteral("Veri dosyası kapatılmış; üzerinde işlem yapılamaz.");

void trl_islevi(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s;
    switch (sqlite3_value_type(argv[0])) {
        case SQLITE_INTEGER:
            s = QString::number(sqlite3_value_int64(argv[0]));
            break;
        case SQLITE_FLOAT:
            s = QString::number(sqlite3_value_double(argv[0]), 'g', 17);
            break;
        default: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
            s = QString::fromUtf8(t ? t : "", sqlite3_value_bytes(argv[0]));
        }
    }
    const QByteArray sonuc = tr_kucuk(s).toUtf8();
    sqlite3_result_text(ctx, sonuc.constData(), int(sonuc.size()), SQLITE_TRANSIENT);
}

// One Turkish collator; case is a tertiary difference, so secondary strength ignores it.
std::atomic<quint64> sinir_disi_{0};

// ksum(x): the sum of amounts, whole numbers added in 128 bits; a value beyond the bound of
// an amount (only another program writes one) is left out and counted, so no sum fails.
struct KsumDurum {
    unsigned char toplam[sizeof(__int128)];  // the engine's room is only 8-byte aligned
    bool var;
    __int128 oku() const {
        __int128 t;
        std::memcpy(&t, toplam, sizeof t);
        return t;
    }
    void ekle(__int128 k) {
        const __int128 t = oku() + k;
        std::memcpy(toplam, &t, sizeof t);
    }
};

// One step of ksum (`kayit`: values are single records, held to their bound) or of ktop(x),
// the exact sum of sums (the per-account totals), which may lawfully pass the bound of one
// record: every value is added in 128 bits, none left out.
template <bool kayit>
void toplam_adim(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* d = static_cast<KsumDurum*>(sqlite3_aggregate_context(ctx, sizeof(KsumDurum)));
    if (!d) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    sqlite3_value* x = argv[0];
    switch (sqlite3_value_numeric_type(x)) {
        case SQLITE_NULL:
            return;
        case SQLITE_INTEGER: {
            const sqlite3_int64 k = sqlite3_value_int64(x);
            d->var = true;
            if (kayit && !para::sinirda(k)) {
                ++sinir_disi_;
                return;
            }
            d->ekle(k);
            return;
        }
        case SQLITE_FLOAT: {
            // For a total, one the engine carried past 64 bits in a trigger's addition.
            const double k = sqlite3_value_double(x);
            d->var = true;
            const bool icinde = kayit ? k >= double(-para::AZAMI_KURUS) && k <= double(para::AZAMI_KURUS)
                                      : std::fabs(k) < 1e36;
            if (!icinde) {
                ++sinir_disi_;
                return;
            }
            d->ekle(__int128(k));
            return;
        }
        default:
            d->var = true;  // text or bytes count 0, as SUM counts them
            return;
    }
}

void ksum_son(sqlite3_context* ctx) {
    auto* d = static_cast<KsumDurum*>(sqlite3_aggregate_context(ctx, 0));
    if (!d || !d->var) {
        sqlite3_result_null(ctx);
        return;
    }
    constexpr __int128 ust = std::numeric_limits<sqlite3_int64>::max();
    sqlite3_result_int64(ctx, sqlite3_int64(std::clamp<__int128>(d->oku(), -ust, ust)));
}

UCollator* turkce_sirala_ac() {
    UErrorCode d = U_ZERO_ERROR;
    UCollator* c = ucol_open("tr", &d);
    if (U_FAILURE(d)) {
        if (c) ucol_close(c);
        throw hata::MotorHatasi(SQLITE_ERROR, QStringLiteral("Türkçe sıralama hazırlanamadı."));
    }
    ucol_setStrength(c, UCOL_SECONDARY);
    turkce_hizli_hazirla(c);
    return c;
}

int turkce_sirala(void* c, int na, const void* a, int nb, const void* b) {
    if (const auto r = turkce_hizli(static_cast<const unsigned char*>(a), na,
                                    static_cast<const unsigned char*>(b), nb))
        return *r;
    UErrorCode d = U_ZERO_ERROR;
    const UCollationResult r =
        ucol_strcollUTF8(static_cast<UCollator*>(c), static_cast<const char*>(a), na,
                         static_cast<const char*>(b), nb, &d);
    if (U_FAILURE(d)) {
        const int n = std::min(na, nb);
        const int k = n ? std::memcmp(a, b, size_t(n)) : 0;
        return k ? k : na - nb;
    }
    return int(r);
}

void turkce_sirala_kapat(void* c) { ucol_close(static_cast<UCollator*>(c)); }

// Whether the rest of a statement text holds anything but blanks, ";" and comments.
bool baska_ifade_var(const char* p) {
    while (*p) {
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == ';' || *p == '\f' ||
            *p == '\v') {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n') ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            p += 2;
            while (*p && !(p[0] == '*' && p[1] == '/')) ++p;
            if (*p) p += 2;
        } else {
            return true;
        }
    }
    return false;
}

void bagla(sqlite3_stmt* st, int i, const QVariant& d) {
    if (!d.isValid() || d.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (d.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            sqlite3_bind_int64(st, i, d.toLongLong());
            return;
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            sqlite3_bind_int64(st, i, qint64(d.toULongLong()));
            return;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(st, i, d.toDouble());
            return;
        case QMetaType::QByteArray: {
            const QByteArray b = d.toByteArray();
            sqlite3_bind_blob64(st, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
            return;
        }
        default: {
            const QByteArray t = d.toString().toUtf8();
            sqlite3_bind_text64(st, i, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                                SQLITE_UTF8);
        }
    }
}

// UTF-8 to a string exactly as QString::fromUtf8 gives it. Texts of ASCII and
// two-byte sequences (every Turkish letter) are decoded here in one pass; any
// other text is left to Qt.
QString utf8_metin(const char* t, int uzun) {
    if (uzun == 0) return QString::fromUtf8(t, uzun);
    QString s(uzun, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(s.data());
    char16_t* const bas = o;
    const auto* p = reinterpret_cast<const unsigned char*>(t);
    const auto* const son = p + uzun;
    while (p < son) {
        if (son - p >= 8) {  // eight ASCII bytes at a time
            quint64 w;
            std::memcpy(&w, p, 8);
            if ((w & 0x8080808080808080ULL) == 0) {
                for (int k = 0; k < 8; ++k) o[k] = char16_t(p[k]);
                o += 8;
                p += 8;
                continue;
            }
        }
        const unsigned c = *p;
        if (c < 0x80) {
            *o++ = char16_t(c);
            ++p;
        } else if (c >= 0xC2 && c <= 0xDF && son - p >= 2 && (p[1] & 0xC0) == 0x80) {
            *o++ = char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else {
            return QString::fromUtf8(t, uzun);
        }
    }
    s.truncate(o - bas);
    return s;
}

// Short texts of a result met again in the same column (dates, kinds, states, currency
// codes) share one string instead of each taking its own. A column whose texts are
// seldom met again (numbers, names) stops being remembered.
class MetinOnbellegi {
  public:
    static constexpr int YER = 4;      // remembered texts per column
    static constexpr int KISA = 24;    // longest text remembered, in bytes
    static constexpr int DENEME = 64;  // texts looked up before a column is judged
    void hazirla(int sutun) {
        yerler_.assign(std::size_t(sutun) * YER, {});
        sayac_.assign(std::size_t(sutun), {});
    }
    QString metin(int sutun, const char* t, int uzun) {
        if (uzun == 0 || uzun > KISA) return utf8_metin(t, uzun);
        Sayac& say = sayac_[std::size_t(sutun)];
        if (say.kapali) return utf8_metin(t, uzun);
        if (++say.deneme == DENEME) say.kapali = say.isabet < DENEME / 4;
        Yer* y = &yerler_[std::size_t(sutun) * YER];
        for (int k = 0; k < YER; ++k)
            if (y[k].uzun == uzun && std::memcmp(y[k].bayt, t, std::size_t(uzun)) == 0) {
                ++say.isabet;
                return y[k].metin;
            }
        Yer& yeni = y[say.sira++ % YER];
        yeni.uzun = uzun;
        std::memcpy(yeni.bayt, t, std::size_t(uzun));
        yeni.metin = utf8_metin(t, uzun);
        return yeni.metin;
    }

  private:
    struct Yer {
        int uzun = -1;
        char bayt[KISA];
        QString metin;
    };
    struct Sayac {
        int deneme = 0, isabet = 0;
        unsigned sira = 0;
        bool kapali = false;
    };
    std::vector<Yer> yerler_;
    std::vector<Sayac> sayac_;
};

// One column of the current row, read once through its value (the connection is
// used by one thread at a time, so the unprotected value is safe to read).
void sutun_degeri(sqlite3_stmt* st, int i, MetinOnbellegi& metinler, KayitBlogu& blok) {
    sqlite3_value* d = sqlite3_column_value(st, i);
    switch (sqlite3_value_type(d)) {
        case SQLITE_INTEGER:
            return blok.ekle(qlonglong(sqlite3_value_int64(d)));
        case SQLITE_FLOAT:
            return blok.ekle(sqlite3_value_double(d));
        case SQLITE_TEXT: {
            const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(d));
            return blok.ekle(metinler.metin(i, t, sqlite3_value_bytes(d)));
        }
        case SQLITE_BLOB: {
            const auto* b = static_cast<const char*>(sqlite3_value_blob(d));
            return blok.ekle(QByteArray(b, sqlite3_value_bytes(d)));
        }
        default:
            return blok.ekle();
    }
}

QMutex& duzeltme_kilidi() {
    static QMutex m;
    return m;
}
std::map<QString, Duzeltme>& duzeltmeler() {
    static std::map<QString, Duzeltme> m;
    return m;
}

}  // namespace

// ---- Baglanti ---------------------------------------------------------------

Baglanti::Baglanti(const QString& yol, Kip kip) {
    // The engine keeps no count of its memory (nothing reads one): connections on other
    // threads then never wait for one another at each allocation. Set before the first
    // connection of the process; later it is refused and changes nothing.
    static std::once_flag ayar;
    std::call_once(ayar, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
    // Every use of a connection is serialised by its owner (Veri's lock, or one
    // thread for a plain connection), so the engine's own mutex is not needed.
    int bayrak = SQLITE_OPEN_NOMUTEX;
    QByteArray ad;
    // A log without its index (left by a cut) or a journal to replay: read as a copy of
    // them, where the engine may make and replay what it needs. A log with its index is a
    // file in use, read in place with them. A received file (SaltOkuSabit) with any side
    // file is always read as a copy: nothing beside it is made or changed.
    const bool wal = QFileInfo::exists(yol + QStringLiteral("-wal"));
    const bool shm = QFileInfo::exists(yol + QStringLiteral("-shm"));
    const bool gunluk = QFileInfo::exists(yol + QStringLiteral("-journal"));
    const bool yan_var = kip == Kip::SaltOkuSabit ? wal || shm || gunluk : (wal && !shm) || gunluk;
    if ((kip == Kip::SaltOku || kip == Kip::SaltOkuSabit) && yan_var) {
        auto k = std::make_shared<QTemporaryDir>();
        const QString kopya = k->filePath(QStringLiteral("oku") + UZANTI);
        const auto yazilabilir = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        bool tamam = k->isValid() && QFile::copy(yol, kopya) && QFile::setPermissions(kopya, yazilabilir);
        for (const char* ek : {"-wal", "-journal"}) {
            const QString yan = yol + QLatin1String(ek);
            if (tamam && QFileInfo::exists(yan))
                tamam = QFile::copy(yan, kopya + QLatin1String(ek)) &&
                        QFile::setPermissions(kopya + QLatin1String(ek), yazilabilir);
        }
        if (!tamam)
            throw hata::MotorHatasi(SQLITE_CANTOPEN, motor_mesaji(SQLITE_CANTOPEN, Is::Kayit));
        Baglanti b(kopya, Kip::VarOlan);
        b.q(QStringLiteral("PRAGMA query_only=1"));
        b.kopya_ = std::move(k);
        *this = std::move(b);
        return;
    }
    if (kip == Kip::SaltOku || kip == Kip::SaltOkuSabit || kip == Kip::Yerinde) {
        bayrak |= SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        ad = salt_okunur_uri(yol).toUtf8();
        if (kip != Kip::SaltOku) ad += "&immutable=1";
    } else {
        bayrak |= SQLITE_OPEN_READWRITE;
        if (kip != Kip::VarOlan) bayrak |= SQLITE_OPEN_CREATE;
        ad = QDir::toNativeSeparators(yol).toUtf8();
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(ad.constData(), &db, bayrak, nullptr);
    if (rc != SQLITE_OK) {
        hata::MotorHatasi h = veri::motor_hatasi(rc, Is::Kayit, db);
        sqlite3_close_v2(db);
        throw h;
    }
    db_ = db;
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, MESGUL_BEKLEME_MS);
    // Nothing a file holds or a statement builds grows past what the program's own data needs.
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, EN_UZUN_DEGER);
    sqlite3_limit(db_, SQLITE_LIMIT_SQL_LENGTH, EN_UZUN_IFADE);
    sqlite3_limit(db_, SQLITE_LIMIT_EXPR_DEPTH, EN_DERIN_IFADE);
    // Files may come from elsewhere: no schema tricks, no writable sqlite_master.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_create_function_v2(db_, "trl", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, trl_islevi, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "ksum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, nullptr, toplam_adim<true>, ksum_son, nullptr);
    sqlite3_create_function_v2(db_, "ktop", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, nullptr, toplam_adim<false>, ksum_son, nullptr);
    UCollator* c = nullptr;
    try {
        c = turkce_sirala_ac();
    } catch (...) {
        kapat();
        throw;
    }
    // The collator is closed with the connection (or here when registering fails).
    rc = sqlite3_create_collation_v2(db_, TURKCE, SQLITE_UTF8, c, turkce_sirala,
                                     turkce_sirala_kapat);
    if (rc != SQLITE_OK) {
        ucol_close(c);
        hata::MotorHatasi h = veri::motor_hatasi(rc, Is::Kayit, db_);
        kapat();
        throw h;
    }
}

Baglanti::~Baglanti() { kapat(); }

Baglanti::Baglanti(Baglanti&& o) noexcept
    : db_(std::exchange(o.db_, nullptr)),
      kopya_(std::move(o.kopya_)),
      adim_(std::move(o.adim_)),
      hazir_(std::exchange(o.hazir_, {})),
      odunc_(std::exchange(o.odunc_, 0)) {}

Baglanti& Baglanti::operator=(Baglanti&& o) noexcept {
    if (this != &o) {
        kapat();
        db_ = std::exchange(o.db_, nullptr);
        kopya_ = std::move(o.kopya_);
        adim_ = std::move(o.adim_);
        hazir_ = std::exchange(o.hazir_, {});
        odunc_ = std::exchange(o.odunc_, 0);
    }
    return *this;
}

void Baglanti::hazirlari_birak() {
    for (sqlite3_stmt* st : std::as_const(hazir_)) sqlite3_finalize(st);
    hazir_.clear();
}

void Baglanti::kapat() {
    hazirlari_birak();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    kopya_.reset();
}

void Baglanti::adim_siniri(qint64 adim) {
    if (!db_) return;
    constexpr int ARALIK = 1000;
    adim_ = std::make_unique<Adim>(Adim{0, adim / ARALIK + 1});
    sqlite3_progress_handler(
        db_, ARALIK,
        [](void* p) {
            auto* a = static_cast<Adim*>(p);
            return ++a->sayi > a->sinir ? 1 : 0;
        },
        adim_.get());
}

QString disk_mesaji(int kod, Is is) {
    const bool kayit = is == Is::Kayit;
    switch (kod & 0xff) {
        case SQLITE_FULL:
            return kayit ? QStringLiteral(
                               "Diskte yer kalmadı; kayıt yapılmadı. Yer açıp yeniden deneyin.")
                         : QStringLiteral(
                               "Diskte yer kalmadı; kopya alınamadı. Yer açıp yeniden deneyin.");
        case SQLITE_IOERR:
            return kayit ? QStringLiteral(
                               "Veri dosyası diskte okunamadı ya da yazılamadı (disk hatası); "
                               "işlem yapılmadı. Diski denetleyip yeniden deneyin.")
                         : QStringLiteral(
                               "Kopya diske yazılamadı (disk hatası); kopya alınamadı. "
                               "Diski denetleyip yeniden deneyin.");
        default:
            return {};
    }
}

QString motor_mesaji(int kod, Is is) {
    const QString disk = disk_mesaji(kod, is);
    if (!disk.isEmpty()) return disk;
    const bool kayit = is == Is::Kayit;
    const QString sonuc =
        kayit ? QStringLiteral("işlem yapılmadı") : QStringLiteral("kopya alınamadı");
    switch (kod & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_PROTOCOL:
            return QStringLiteral("Veri dosyası şu an başka bir program ya da kullanıcı tarafından "
                                  "kullanılıyor; %1. Biraz bekleyip yeniden deneyin.")
                .arg(sonuc);
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return (kayit ? QStringLiteral("Veri dosyası bozuk ya da bir veri dosyası değil; %1. ")
                          : QStringLiteral("Kopyalanan dosya bozuk ya da bir veri dosyası değil; "
                                           "%1. "))
                       .arg(sonuc) +
                   QStringLiteral("Son sağlam yedeği geri yükleyin.");
        case SQLITE_CANTOPEN:
            return kayit ? QStringLiteral("Veri dosyası açılamadı: dosya ya da klasörü yok, ya da "
                                          "erişim izni yok. Dosyanın yerini ve izinlerini "
                                          "denetleyin.")
                         : QStringLiteral("Kopya dosyası oluşturulamadı: klasörü yok, ya da yazma "
                                          "izni yok. Yedek klasörünü denetleyin (Ayarlar → "
                                          "Yedekleme).");
        case SQLITE_READONLY:
            return kayit ? QStringLiteral("Veri dosyasına yazılamıyor (dosya ya da klasörü salt "
                                          "okunur); kayıt yapılmadı. Dosyaya yazma izni verin ya "
                                          "da dosyayı yazılabilir bir klasöre kopyalayıp oradan "
                                          "açın.")
                         : QStringLiteral("Kopya dosyasına yazılamıyor (klasörü salt okunur); "
                                          "kopya alınamadı. Yedek klasörünü denetleyin (Ayarlar → "
                                          "Yedekleme).");
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return QStringLiteral("Dosyaya erişim izni yok; %1. Dosyanın ve klasörünün izinlerini "
                                  "denetleyin.")
                .arg(sonuc);
        case SQLITE_NOMEM:
            return QStringLiteral("Bellek yetersiz; %1. Başka programları kapatıp yeniden deneyin.")
                .arg(sonuc);
        case SQLITE_TOOBIG:
            return QStringLiteral("Değer veri dosyası için çok büyük; %1.").arg(sonuc);
        case SQLITE_CONSTRAINT:
            return QStringLiteral("Kayıt veri dosyasının kurallarına uymuyor (eksik, yinelenen ya "
                                  "da bağlantısı kalmamış bir değer); %1. Ayrıntısı hata kaydına "
                                  "yazıldı.")
                .arg(sonuc);
        case SQLITE_INTERRUPT:
            return QStringLiteral("İşlem yarıda kesildi; %1. Yeniden deneyin.").arg(sonuc);
        default:
            return QStringLiteral("Veri dosyasında beklenmeyen bir hata oluştu (motor kodu %1); "
                                  "%2. Ayrıntısı hata kaydına yazıldı; sürerse destek isteyin.")
                .arg(kod)
                .arg(sonuc);
    }
}

namespace {
bool disk_dolu(int sistem_kodu) {
#ifdef Q_OS_WIN
    return sistem_kodu == 112 || sistem_kodu == 39;  // ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL
#else
    return sistem_kodu == ENOSPC;
#endif
}
}  // namespace

hata::MotorHatasi motor_hatasi(int kod, Is is, sqlite3* db) {
    const char* ad = sqlite3_errstr(kod);
    const char* metin = db ? sqlite3_errmsg(db) : nullptr;
    qWarning("Veri dosyası motor hatası %d (%s): %s", kod, ad ? ad : "?",
             metin ? metin : (ad ? ad : "?"));
    // Some failures of a full disk come as I/O errors (growing the log's index, say): the
    // system's error number behind them tells them.
    if ((kod & 0xff) == SQLITE_IOERR && db && disk_dolu(sqlite3_system_errno(db)))
        return hata::MotorHatasi(SQLITE_FULL, motor_mesaji(SQLITE_FULL, is));
    // A counter of the engine's at its end fails as a full database, with room on the disk.
    if ((kod & 0xff) == SQLITE_FULL && db && is == Is::Kayit) {
        sqlite3_stmt* st = nullptr;
        QString tablo;
        if (sqlite3_prepare_v2(db,
                               "SELECT name FROM sqlite_sequence WHERE seq>=9223372036854775807 "
                               "LIMIT 1",
                               -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            tablo = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        if (!tablo.isEmpty())
            return hata::MotorHatasi(
                kod, QStringLiteral("Veri dosyasında %1 tablosunun sıra sayacı sonuna ulaşmış; "
                                    "kayıt yapılmadı. Dosyayı kapatıp yeniden açın: sayaç "
                                    "kayıtlara göre düzeltilir.")
                         .arg(deger::ayrik(tablo)));
    }
    // A trigger's refusal carries the text its schema gave it, not the engine's.
    if (kod == SQLITE_CONSTRAINT_TRIGGER && metin) return hata::MotorHatasi(kod, QString::fromUtf8(metin));
    return hata::MotorHatasi(kod, motor_mesaji(kod, is));
}

void Baglanti::motor_hatasi(int kod) const { throw veri::motor_hatasi(kod, Is::Kayit, db_); }

sqlite3_stmt* Baglanti::hazir(const QString& sql) {
    if (!db_) throw hata::MotorHatasi(SQLITE_MISUSE, KAPALI_MESAJ);
    if (adim_) adim_->sayi = 0;  // each statement has its own bound
    sqlite3_stmt* st = hazir_.value(sql, nullptr);
    if (st) return st;
    const QByteArray metin = sql.toUtf8();
    const char* kalan = nullptr;
    int rc = sqlite3_prepare_v3(db_, metin.constData(), int(metin.size()),
                                SQLITE_PREPARE_PERSISTENT, &st, &kalan);
    if (rc != SQLITE_OK) motor_hatasi(rc);
    if (kalan && baska_ifade_var(kalan)) {
        sqlite3_finalize(st);
        throw hata::MotorHatasi(
            SQLITE_MISUSE, QStringLiteral("Bir çağrıda yalnızca bir SQL ifadesi çalıştırılabilir."));
    }
    if (!st) return nullptr;  // empty statement text
    if (hazir_.size() >= 256 && odunc_ == 0) hazirlari_birak();
    hazir_.insert(sql, st);
    return st;
}

sqlite3_stmt* Baglanti::odunc(const QString& sql) {
    sqlite3_stmt* st = hazir(sql);
    if (!st) throw hata::MotorHatasi(SQLITE_MISUSE, QStringLiteral("Boş SQL ifadesi."));
    ++odunc_;
    return st;
}

void Baglanti::geri_al(sqlite3_stmt* st) {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    --odunc_;
}

Kayitlar Baglanti::calistir(const QString& sql, const QVariantList& p, int satir_sinir,
                            const SatirBicimi* bicim,
                            const std::function<void(const Kayit&)>* her) {
    sqlite3_stmt* st = hazir(sql);
    if (!st) return {};  // empty statement text
    // Ready for the next use whatever happens here.
    struct Sifirla {
        sqlite3_stmt* st;
        ~Sifirla() {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        }
    } sifirla{st};
    const int beklenen = sqlite3_bind_parameter_count(st);
    if (beklenen != p.size())
        throw hata::MotorHatasi(
            SQLITE_RANGE,
            QStringLiteral("İfade %1 değer bekliyor, %2 verildi.").arg(beklenen).arg(p.size()));
    for (int i = 0; i < p.size(); ++i) bagla(st, i + 1, p[i]);

    Kayitlar satirlar;
    int n = 0, adim = 0, genislik = 0;  // the query's values, the room per row, the row's width
    std::shared_ptr<QStringList> adlar;
    MetinOnbellegi metinler;
    // Rows are held in blocks of growing size, so that a result costs a few
    // allocations rather than one per row.
    std::shared_ptr<KayitBlogu> blok;
    qsizetype blok_satir = satir_sinir == 1 || her ? 1 : 8;
    while (true) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW && !adlar) {
            // Read after the first step: a reused statement is prepared again there
            // when the schema changed, and its columns may have changed with it.
            n = sqlite3_column_count(st);
            adlar = std::make_shared<QStringList>();
            adlar->reserve(n);
            for (int i = 0; i < n; ++i) *adlar << QString::fromUtf8(sqlite3_column_name(st, i));
            metinler.hazirla(n);
            adim = n + (bicim ? bicim->ek : 0);
            if (bicim && bicim->adlar) *adlar = bicim->adlar(std::move(*adlar));
            genislik = int(adlar->size());
            if (genislik > adim)
                throw hata::MotorHatasi(SQLITE_MISUSE,
                                        QStringLiteral("Satır biçimi sütun sayısını aşıyor."));
        }
        if (rc == SQLITE_ROW) {
            if (her && blok && blok.use_count() == 1) {
                blok->bosalt();  // the previous row was not kept: its room is used again
            } else if (!blok || blok->kalan() < adim) {
                blok = std::make_shared<KayitBlogu>(std::max<qsizetype>(blok_satir * adim, 1));
                blok->adlar = adlar;
                if (!her && 2 * blok_satir * adim <= 1984) blok_satir *= 2;
            }
            QVariant* taban = blok->son();
            for (int i = 0; i < n; ++i) sutun_degeri(st, i, metinler, *blok);
            for (int i = n; i < adim; ++i) blok->ekle();
            if (bicim && bicim->satir) bicim->satir(taban);
            if (her) {
                (*her)(Kayit(blok, taban, genislik));
                continue;
            }
            satirlar.emplaceBack(blok, taban, genislik);
            if (satir_sinir > 0 && satirlar.size() >= satir_sinir) break;
        } else if (rc == SQLITE_DONE) {
            break;
        } else {
            motor_hatasi(rc);
        }
    }
    return satirlar;
}

Kayitlar Baglanti::q(const QString& sql, const QVariantList& p) { return calistir(sql, p, 0); }
Kayitlar Baglanti::q(const QString& sql, const QVariantList& p, const SatirBicimi& bicim) {
    return calistir(sql, p, 0, &bicim);
}
void Baglanti::tara(const QString& sql, const QVariantList& p,
                    const std::function<void(const Kayit&)>& her) {
    calistir(sql, p, 0, nullptr, &her);
}

std::optional<Kayit> Baglanti::q1(const QString& sql, const QVariantList& p) {
    Kayitlar r = calistir(sql, p, 1);
    if (r.isEmpty()) return std::nullopt;
    return r.first();
}

QVariant Baglanti::deger(const QString& sql, const QVariantList& p) {
    auto r = q1(sql, p);
    if (!r || r->isEmpty()) return {};
    return r->at(0);
}

qint64 Baglanti::yaz(const QString& sql, const QVariantList& p) {
    calistir(sql, p, 0);
    return sqlite3_last_insert_rowid(db_);
}

qint64 Baglanti::degisim_sayisi() const {
    if (!db_) throw hata::MotorHatasi(SQLITE_MISUSE, KAPALI_MESAJ);
    return sqlite3_total_changes64(db_);
}

void Baglanti::kopyala(const QString& hedef, const std::function<void(qint64, qint64)>& ilerleme,
                       bool gecici) {
    if (!db_) throw hata::MotorHatasi(SQLITE_MISUSE, KAPALI_MESAJ);
    sqlite3* h = nullptr;
    const QByteArray ad = QDir::toNativeSeparators(hedef).toUtf8();
    int rc =
        sqlite3_open_v2(ad.constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        hata::MotorHatasi e = veri::motor_hatasi(rc, Is::Kopya, h);
        sqlite3_close_v2(h);
        throw e;
    }
    if (gecici) sqlite3_exec(h, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    sqlite3_backup* bk = sqlite3_backup_init(h, "main", db_, "main");
    if (!bk) {
        hata::MotorHatasi e = veri::motor_hatasi(sqlite3_extended_errcode(h), Is::Kopya, h);
        sqlite3_close_v2(h);
        throw e;
    }
    if (!ilerleme) {
        rc = sqlite3_backup_step(bk, -1);
    } else {
        // The source's own read transaction keeps one state across the parts; a copy
        // begun inside the caller's transaction uses that one.
        const bool okuma = sqlite3_get_autocommit(db_) != 0;
        if (okuma) {
            rc = sqlite3_exec(db_, "BEGIN; SELECT COUNT(*) FROM sqlite_master;", nullptr, nullptr,
                              nullptr);
        }
        if (rc == SQLITE_OK) {
            do {
                rc = sqlite3_backup_step(bk, 2048);
                const qint64 toplam = sqlite3_backup_pagecount(bk);
                ilerleme(toplam - sqlite3_backup_remaining(bk), toplam);
            } while (rc == SQLITE_OK);
        }
        if (okuma && !sqlite3_get_autocommit(db_))
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_backup_finish(bk);
    if (rc != SQLITE_DONE) {
        // The copy's own code tells a full disk from the step's plain failure.
        const int hk = sqlite3_extended_errcode(h);
        const int kod = disk_mesaji(rc, Is::Kopya).isEmpty() && !disk_mesaji(hk, Is::Kopya).isEmpty()
                            ? hk
                            : rc;
        hata::MotorHatasi e = veri::motor_hatasi(kod, Is::Kopya, kod == hk ? h : db_);
        sqlite3_close_v2(h);
        throw e;
    }
    rc = sqlite3_close(h);
    if (rc != SQLITE_OK) {
        hata::MotorHatasi e = veri::motor_hatasi(rc, Is::Kopya, h);
        sqlite3_close_v2(h);
        throw e;
    }
}

// ---- One-time corrections ----------------------------------------------------

const QStringList DUZELTME_ANAHTARLARI = {QStringLiteral("iade_goc")};

void duzeltme_kaydet(const QString& meta_anahtar, Duzeltme f) {
    QMutexLocker l(&duzeltme_kilidi());
    duzeltmeler()[meta_anahtar] = std::move(f);
}

// ---- Veri -----------------------------------------------------------------------

bool bizim_dosya(Baglanti& b) {
    QSet<QString> var;
    for (const Kayit& r : b.q("SELECT name FROM sqlite_master WHERE type='table'"))
        var.insert(r.at(0).toString());
    if (!var.contains(QStringLiteral("cari")) || !var.contains(QStringLiteral("fatura")))
        return false;
    for (const QString& t : tablolar()) {
        if (!var.contains(t)) continue;
        QSet<QString> sutun;
        for (const Kayit& r : b.q(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {t}))
            sutun.insert(r.at(0).toString());
        for (const QString& s : sutunlar(t)) {
            if (sutun.contains(s)) continue;
            const bool sonradan =
                std::any_of(EK_SUTUNLAR.begin(), EK_SUTUNLAR.end(), [&](const EkSutun& e) {
                    return t == QLatin1String(e.tablo) && s == QLatin1String(e.sutun);
                });
            if (!sonradan) return false;
        }
    }
    return true;
}

namespace {

const QString YENI_SURUM = QStringLiteral(
    "Bu veri dosyası programın daha yeni bir sürümüyle oluşturulmuş. Programı güncelleyin.");

QString tirnakli(const QString& ad) { return u'"' + QString(ad).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

}  // namespace

namespace {
// Only a file larger than the limit can hold such a value.
bool sinir_asilabilir(const QString& yol) {
    return QFileInfo(yol).size() + QFileInfo(yol + QStringLiteral("-wal")).size() > EN_UZUN_DEGER;
}

struct Kapananlar {
    QMutex kilit;
    QHash<QString, QString> iz;
};
Kapananlar& kapananlar() {
    static Kapananlar k;
    return k;
}
}  // namespace

QString dosya_izi(const QString& yol) {
    const QFileInfo fi(yol);
    if (!fi.isFile()) return {};
    for (const char* ek : {"-wal", "-journal"})
        if (QFileInfo(yol + QLatin1String(ek)).size() > 0) return {};
#ifdef Q_OS_WIN
    return QStringLiteral("%1:%2:%3")
        .arg(fi.size())
        .arg(fi.lastModified().toMSecsSinceEpoch())
        .arg(fi.birthTime().toMSecsSinceEpoch());
#else
    // The change time follows every write and no tool sets it back; the node tells a file
    // put in the name's place.
    struct stat st {};
    if (::stat(QFile::encodeName(yol).constData(), &st) != 0) return {};
    return QStringLiteral("%1:%2:%3:%4.%5:%6.%7")
        .arg(qint64(st.st_dev))
        .arg(qint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec))
        .arg(qint64(st.st_ctim.tv_sec))
        .arg(qint64(st.st_ctim.tv_nsec));
#endif
}

void kapananlar_ayarla(const QList<std::pair<QString, QString>>& l) {
    QHash<QString, QString> h;
    for (const auto& [yol, iz] : l)
        if (!yol.isEmpty() && !iz.isEmpty()) h.insert(mutlak_yol(yol), iz);
    Kapananlar& k = kapananlar();
    QMutexLocker kl(&k.kilit);
    k.iz.swap(h);
}

bool degerler_aranacak(const QString& yol_) {
    const QString yol = mutlak_yol(yol_);
    if (!sinir_asilabilir(yol)) return false;
    QString iz;
    {
        Kapananlar& k = kapananlar();
        QMutexLocker kl(&k.kilit);
        iz = k.iz.value(yol);
    }
    return iz.isEmpty() || iz != dosya_izi(yol);
}

QString okunamayan_deger(Baglanti& b) {
    const char* ad = sqlite3_db_filename(b.db(), "main");
    const QString yol = ad ? QString::fromUtf8(ad) : QString();
    if (!yol.isEmpty() && !sinir_asilabilir(yol)) return {};
    QSet<QString> var;
    for (const Kayit& r : b.q(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'")))
        var.insert(r.at(0).toString());
    // Whether a row of `tablo` holds a value of `kosul`'s columns over the limit.
    const auto asan = [&](const QString& tablo, const QStringList& sutun) {
        QStringList kosul;
        for (const QString& s : sutun) kosul << QStringLiteral("length(%1)>%2").arg(tirnakli(s)).arg(EN_UZUN_DEGER);
        try {
            return b.q1(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                            .arg(tirnakli(tablo), kosul.join(QStringLiteral(" OR "))))
                .has_value();
        } catch (const hata::MotorHatasi& e) {
            if ((e.kod() & 0xff) == SQLITE_TOOBIG) return true;
            throw;
        }
    };
    for (const QString& t : tablolar()) {
        if (!var.contains(t)) continue;
        QStringList sutun;
        for (const Kayit& r : b.q(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {t}))
            sutun << r.at(0).toString();
        if (sutun.isEmpty() || !asan(t, sutun)) continue;
        for (const QString& s : std::as_const(sutun))
            if (asan(t, {s}))
                return QStringLiteral("%1 tablosunun %2 sütununda").arg(deger::ayrik(t), deger::ayrik(s));
    }
    return {};
}

void dosyayi_denetle(Baglanti& b, bool degerler) {
    const bool meta = b.q1(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND "
                                          "name='meta'"))
                          .has_value();
    // A newer version may hold other tables and values: its own message comes first.
    if (meta) {
        QVariant s;
        try {
            s = b.deger(QStringLiteral("SELECT deger FROM meta WHERE anahtar='sema_surum'"));
        } catch (const hata::MotorHatasi& e) {
            if ((e.kod() & 0xff) != SQLITE_TOOBIG) throw;
            throw hata::DegerHatasi(
                QStringLiteral("Veri dosyasının şema sürümü okunamadı: değeri çok büyük. Dosya "
                               "açılmadı."));
        }
        const QString metin = s.isNull() ? QString() : s.toString().trimmed();
        bool tamam = true;
        const qint64 surum = metin.isEmpty() ? 0 : metin.toLongLong(&tamam);
        if (!tamam)
            throw hata::DegerHatasi(QStringLiteral("Veri dosyasının şema sürümü okunamadı: %1")
                                        .arg(deger::ayrik(metin.left(40))));
        if (surum > SEMA_SURUM) throw YeniSurumHatasi(YENI_SURUM);
    }
    if (!bizim_dosya(b)) throw hata::DegerHatasi(YABANCI_DOSYA);
    const QString yabanci = yabanci_nesne(b);
    if (!yabanci.isEmpty()) throw YabanciNesneHatasi(yabanci_nesne_mesaji(yabanci));
    const QString asiri = degerler ? okunamayan_deger(b) : QString();
    if (!asiri.isEmpty())
        throw hata::DegerHatasi(
            QStringLiteral("Veri dosyasında %1 okunamayacak kadar büyük (%2 MB'tan büyük) bir "
                           "değer var. Dosya açılmadı.")
                .arg(asiri)
                .arg(EN_UZUN_DEGER / (1024 * 1024)));
}

Baglanti alinan_dosya(const QString& yol, Baglanti::Kip kip) {
    Baglanti b(yol, kip);
    b.adim_siniri(EN_COK_ADIM);
    dosyayi_denetle(b);
    return b;
}

namespace {
// A list of many rows frees a few megabytes that the next list needs again; the
// allocator keeps them instead of handing them back to the system after every
// query and taking them anew, page by page.
void bellek_ayarla() {
#ifdef __GLIBC__
    static std::once_flag bir;
    std::call_once(bir, [] {
        mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });
#endif
}
}  // namespace

QString bulunamadi(const QString& yol) {
    return QStringLiteral("Veri dosyası bulunamadı: %1")
        .arg(deger::ayrik(QDir::toNativeSeparators(yol)));
}

namespace {
// The engine's statistics, which another tool's ANALYZE left, go: the program's queries are
// planned without them. A counter of the engine's beyond its table's rows by more than any
// number of records the program makes is set back to the rows: it would otherwise end
// every new record of the table.
void sayaclari_duzelt(Baglanti& b) {
    QStringList istatistik;
    for (const Kayit& r : b.q(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' "
                                             "AND name GLOB 'sqlite_stat[1-4]'")))
        istatistik << r.at(0).toString();
    QList<std::pair<QString, qint64>> sayac;
    if (b.q1(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name='sqlite_sequence'")))
        for (const Kayit& r : b.q(QStringLiteral("SELECT name, seq FROM sqlite_sequence"))) {
            const QString t = r.at(0).toString();
            if (!tablolar().contains(t)) continue;
            const qint64 en = b.deger(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM %1")
                                          .arg(tirnakli(t)))
                                  .toLongLong();
            if (r.at(1).toLongLong() - en > SAYAC_EN_COK) sayac.append({t, en});
        }
    if (istatistik.isEmpty() && sayac.isEmpty()) return;
    _tek_islem(b, [&] {
        for (const QString& t : std::as_const(istatistik))
            b.q(QStringLiteral("DROP TABLE IF EXISTS %1").arg(t));
        for (const auto& [t, en] : std::as_const(sayac))
            b.yaz(QStringLiteral("UPDATE sqlite_sequence SET seq=? WHERE name=?"), {en, t});
    });
}
}  // namespace

Veri::Veri(const QString& yol_, Acilis acilis) {
    bellek_ayarla();
    yol = mutlak_yol(yol_);
    if (acilis == Acilis::Hazir) {
        b_ = Baglanti(yol, Baglanti::Kip::VarOlan);
        b_.q("PRAGMA foreign_keys = ON");
        return;
    }
    const bool var_olan = acilis == Acilis::VarOlan;
    // A data file that went missing (a drive unplugged) is told, never made again empty.
    if (var_olan && !QFileInfo(yol).isFile()) throw hata::DegerHatasi(bulunamadi(yol));
    const QString klasor = QFileInfo(yol).absolutePath();
    if (!var_olan && !QDir().mkpath(klasor))
        throw hata::MotorHatasi(
            SQLITE_CANTOPEN, QStringLiteral("Klasör oluşturulamadı: %1").arg(deger::ayrik(klasor)));
    // An existing file is looked at read-only first: an empty file or another program's
    // database is refused before anything is written to it or beside it (not even its
    // journal mode or side files). A database without tables becomes a new data file.
    const QFileInfo fi(yol);
    const bool yeni = !fi.exists();
    if (!yeni) {
        // Taken before anything opens the file.
        const bool degerler = degerler_aranacak(yol);
        if (fi.isFile() && fi.size() == 0) throw hata::DegerHatasi(BOS_DOSYA);
        // A journal left by an interrupted write cannot be rolled back read-only: the file
        // is looked at as a copy of the two rolled back, and only one of ours is then
        // opened in place, where the engine rolls it back the same way.
        std::optional<QTemporaryDir> kopya_klasoru;
        QString bakilan = yol;
        const QString gunluk = yol + QStringLiteral("-journal");
        if (QFileInfo(gunluk).isFile() && QFileInfo(gunluk).size() > 0) {
            kopya_klasoru.emplace();
            bakilan = kopya_klasoru->filePath(QStringLiteral("bak") + UZANTI);
            const auto yazilabilir = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
            if (!kopya_klasoru->isValid() || !QFile::copy(yol, bakilan) ||
                !QFile::copy(gunluk, bakilan + QStringLiteral("-journal")) ||
                !QFile::setPermissions(bakilan, yazilabilir) ||
                !QFile::setPermissions(bakilan + QStringLiteral("-journal"), yazilabilir))
                throw hata::MotorHatasi(
                    SQLITE_CANTOPEN,
                    QStringLiteral("Veri dosyası açılamadı: yarım kalmış yazmanın günlüğü "
                                   "denetim için kopyalanamadı."));
        }
        // The file about to be opened in place is read in place beside its log.
        const Baglanti::Kip bak_kipi = kopya_klasoru ? Baglanti::Kip::VarOlan
                                       : QFileInfo::exists(yol + QStringLiteral("-wal"))
                                           ? Baglanti::Kip::SaltOku
                                           : Baglanti::Kip::SaltOkuSabit;
        Baglanti bak(bakilan, bak_kipi);
        bak.adim_siniri(EN_COK_ADIM);
        const bool bos = bak.deger("SELECT COUNT(*) FROM sqlite_master").toLongLong() == 0;
        if (!bos) dosyayi_denetle(bak, degerler);
    }
    // The log and its index that this opening makes are removed again when it fails and
    // the log holds nothing (a log with frames may be all that keeps the file whole).
    const QString wal = yol + QStringLiteral("-wal"), shm = yol + QStringLiteral("-shm");
    const bool wal_vardi = QFileInfo::exists(wal), shm_vardi = QFileInfo::exists(shm);
    try {
        try {
            b_ = Baglanti(yol, var_olan ? Baglanti::Kip::VarOlan : Baglanti::Kip::YazOku);
        } catch (const hata::MotorHatasi&) {
            if (var_olan && !QFileInfo(yol).isFile()) throw hata::DegerHatasi(bulunamadi(yol));
            throw;
        }
        b_.q("PRAGMA foreign_keys = ON");
        b_.q("PRAGMA journal_mode = WAL");
        b_.q("PRAGMA cache_size = -16384");  // 16 MiB: a year's ledger fits in memory
        eski_turevleri_birak(b_);
        sayaclari_duzelt(b_);
        _kur();
        gocler();
        // A new company's file is there for good once its folder entry is.
        if (yeni) disk::olusturuldu(yol);
    } catch (...) {
        b_.kapat();
        if (!wal_vardi && !shm_vardi && QFileInfo(wal).size() == 0) {
            QFile::remove(wal);
            QFile::remove(shm);
        }
        throw;
    }
}

// ---- Spare connections ------------------------------------------------------

// The spares of one file. Two cover the pages' workers running at once; more would only
// hold memory.
class Yardimcilar {
  public:
    static constexpr size_t EN_COK = 2;
    explicit Yardimcilar(QString yol) : yol(std::move(yol)) {}
    const QString yol;
    QMutex kilit;
    bool kapali = false;
    std::vector<std::unique_ptr<Veri>> bos;
};

std::shared_ptr<Yardimcilar> Veri::yardimcilar() {
    QMutexLocker l(&kilit);
    if (!yardimcilar_) yardimcilar_ = std::make_shared<Yardimcilar>(yol);
    return yardimcilar_;
}

namespace {
// Closes the spares; those still taken close when given back.
void yardimcilari_kapat(const std::shared_ptr<Yardimcilar>& h) {
    if (!h) return;
    std::vector<std::unique_ptr<Veri>> giden;
    {
        QMutexLocker l(&h->kilit);
        h->kapali = true;
        giden.swap(h->bos);
    }
}

// Whether a connection can serve the next one as it is: outside any transaction, with no
// statement half stepped.
bool temiz(Veri& v) {
    QMutexLocker l(&v.kilit);
    if (!v.acik() || v.derinlik() != 0 || sqlite3_get_autocommit(v.db()) == 0) return false;
    for (sqlite3_stmt* st = sqlite3_next_stmt(v.db(), nullptr); st; st = sqlite3_next_stmt(v.db(), st))
        if (sqlite3_stmt_busy(st)) return false;
    return true;
}
}  // namespace

Yardimci::Yardimci(std::shared_ptr<Yardimcilar> havuz) : havuz_(std::move(havuz)) {
    {
        QMutexLocker l(&havuz_->kilit);
        if (!havuz_->kapali && !havuz_->bos.empty()) {
            v_ = std::move(havuz_->bos.back());
            havuz_->bos.pop_back();
            return;
        }
    }
    v_ = std::make_unique<Veri>(havuz_->yol, Veri::Acilis::Hazir);
}

Yardimci::~Yardimci() {
    if (!v_ || !temiz(*v_)) return;
    QMutexLocker l(&havuz_->kilit);
    if (!havuz_->kapali && havuz_->bos.size() < Yardimcilar::EN_COK)
        havuz_->bos.push_back(std::move(v_));
    // else it closes once the lock is let go
}

Veri::~Veri() { yardimcilari_kapat(yardimcilar_); }

bool Veri::acik() const { return b_.acik(); }

void Veri::_gir() {
    kilit.lock();
    if (_derinlik == 0) {
        try {
            b_.q("BEGIN IMMEDIATE");
        } catch (...) {
            kilit.unlock();
            throw;
        }
    }
    ++_derinlik;
}

void Veri::_cik(bool hata_ile) {
    --_derinlik;
    if (_derinlik == 0) {
        try {
            if (hata_ile) {
                // The engine may have undone the whole transaction itself (a full disk).
                if (b_.acik() && !sqlite3_get_autocommit(b_.db())) b_.q("ROLLBACK");
            } else {
                try {
                    b_.q("COMMIT");
                } catch (...) {
                    // Never leave a transaction open behind a failed commit.
                    if (b_.acik() && !sqlite3_get_autocommit(b_.db())) {
                        try {
                            b_.q("ROLLBACK");
                        } catch (...) {
                        }
                    }
                    throw;
                }
            }
        } catch (...) {
            kilit.unlock();
            throw;
        }
    }
    kilit.unlock();
}

Kayitlar Veri::q(const QString& sql, const QVariantList& p) {
    QMutexLocker l(&kilit);
    return b_.q(sql, p);
}
Kayitlar Veri::q(const QString& sql, const QVariantList& p, const SatirBicimi& bicim) {
    QMutexLocker l(&kilit);
    return b_.q(sql, p, bicim);
}

std::optional<Kayit> Veri::q1(const QString& sql, const QVariantList& p) {
    QMutexLocker l(&kilit);
    return b_.q1(sql, p);
}

QVariant Veri::deger(const QString& sql, const QVariantList& p) {
    QMutexLocker l(&kilit);
    return b_.deger(sql, p);
}

qint64 Veri::yaz(const QString& sql, const QVariantList& p) {
    QMutexLocker l(&kilit);
    return b_.yaz(sql, p);
}

void Veri::alanlari_dogrula(const QString& tablo, const Kayit& alanlar) const {
    if (!tablolar().contains(tablo))
        throw hata::DegerHatasi(QStringLiteral("Bilinmeyen tablo: %1").arg(tablo));
    const QStringList& s = sutunlar(tablo);
    for (const auto& [ad, d] : alanlar) {
        Q_UNUSED(d);
        if (!s.contains(ad))
            throw hata::DegerHatasi(QStringLiteral("Bilinmeyen alan: %1.%2").arg(tablo, ad));
    }
}

namespace {

// A ledger row holds amounts within the bound, whichever path writes it: every sum and
// balance of the account reads it whole.
void hareket_sinirda(const QString& tablo, const Kayit& alanlar) {
    if (tablo != u"hareket") return;
    for (const char* ad : {"borc", "alacak", "doviz_tutar"}) {
        const QVariant* d = alanlar.bul(QString::fromLatin1(ad));
        if (!d || d->isNull()) continue;
        bool tamam = false;
        const qint64 k = d->toLongLong(&tamam);
        if (!tamam || !para::sinirda(k)) throw hata::DegerHatasi(para::TUTAR_BUYUK);
    }
}

}  // namespace

qint64 Veri::ekle(const QString& tablo, const Kayit& alanlar) {
    alanlari_dogrula(tablo, alanlar);
    hareket_sinirda(tablo, alanlar);
    QStringList isaret;
    for (int i = 0; i < alanlar.size(); ++i) isaret << QStringLiteral("?");
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(tablo, alanlar.keys().join(','), isaret.join(','));
    return yaz(sql, alanlar.values());
}

void Veri::guncelle(const QString& tablo, const QVariant& id_, const Kayit& alanlar) {
    if (alanlar.isEmpty()) return;
    alanlari_dogrula(tablo, alanlar);
    hareket_sinirda(tablo, alanlar);
    QStringList parca;
    for (const QString& k : alanlar.keys()) parca << k + QStringLiteral("=?");
    QVariantList p = alanlar.values();
    p << id_;
    yaz(QStringLiteral("UPDATE %1 SET %2 WHERE id=?").arg(tablo, parca.join(',')), p);
}

void Veri::kapat() {
    QMutexLocker l(&kilit);
    // The spares first: the last connection to go takes the log's side files with it.
    yardimcilari_kapat(yardimcilar_);
    if (!b_.acik()) return;
    try {
        b_.q("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const hata::MotorHatasi&) {
    }
    b_.kapat();
}

qint64 Veri::degisim_sayisi() {
    QMutexLocker l(&kilit);
    return b_.degisim_sayisi();
}

void Veri::cevrimici_kopya(const QString& hedef,
                           const std::function<void(qint64, qint64)>& ilerleme, bool gecici) {
    QMutexLocker l(&kilit);
    b_.kopyala(hedef, ilerleme, gecici);
}

sqlite3* Veri::db() { return b_.db(); }
sqlite3_stmt* Veri::odunc(const QString& sql) { return b_.odunc(sql); }
void Veri::geri_al(sqlite3_stmt* st) { b_.geri_al(st); }

// ---- Opening set-up ---------------------------------------------------------------

namespace {
bool bos_deger(const QVariant& d) { return d.isNull() || d.toString().isEmpty(); }
}  // namespace

void Veri::_kur() {
    islem([&] {
        for (const QString& ifade : SEMA) b_.q(ifade);
        _goc();
        for (const QString& ifade : EK_INDEKSLER) b_.q(ifade);
        if (deger("SELECT COUNT(*) FROM firma").toLongLong() == 0)
            yaz("INSERT INTO firma (id, unvan) VALUES (1, '')");
        for (const auto& [k, d] : VARSAYILAN_AYAR)
            yaz("INSERT OR IGNORE INTO ayar (anahtar, deger) VALUES (?, ?)", {k, d});
        auto meta = [&](const char* k) {
            return deger("SELECT deger FROM meta WHERE anahtar=?", {QString::fromUtf8(k)});
        };
        // An existing key with an empty value counts as missing and is replaced.
        const QString yaz_meta =
            QStringLiteral("INSERT OR REPLACE INTO meta (anahtar, deger) VALUES (?, ?)");
        if (bos_deger(meta("kdv0_goc"))) {
            yaz("UPDATE ayar SET deger='0' WHERE anahtar='varsayilan_kdv' AND deger='20'");
            yaz(yaz_meta, {QStringLiteral("kdv0_goc"), simdi()});
        }
        if (deger("SELECT COUNT(*) FROM hesap").toLongLong() == 0)
            yaz("INSERT INTO hesap (tur, ad, para, olusturma) VALUES ('kasa', 'Ana Kasa', 'TRY', "
                "?)",
                {simdi()});
        // Written only when it differs: opening a current file, also a second connection
        // to it, commits no change.
        if (meta("sema_surum").toString() != QString::number(SEMA_SURUM))
            yaz(yaz_meta, {QStringLiteral("sema_surum"), QString::number(SEMA_SURUM)});
        if (bos_deger(meta("olusturma"))) yaz(yaz_meta, {QStringLiteral("olusturma"), simdi()});
        if (bos_deger(meta("firma_kod")))
            yaz(yaz_meta, {QStringLiteral("firma_kod"),
                           QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128))});
        if (bos_deger(meta("calisma_yili")))
            yaz(yaz_meta,
                {QStringLiteral("calisma_yili"),
                 QString::number(tahmini_yil([&](const QString& sql) { return q1(sql); }))});
    });
}

void Veri::_goc() {
    const QVariant s = deger("SELECT deger FROM meta WHERE anahtar='sema_surum'");
    long long surum = 0;
    if (!bos_deger(s)) {
        bool tamam = false;
        surum = s.toString().trimmed().toLongLong(&tamam);
        if (!tamam)
            throw hata::DegerHatasi(
                QStringLiteral("Veri dosyasının şema sürümü okunamadı: %1").arg(s.toString()));
    }
    if (surum > SEMA_SURUM)
        throw hata::Hata(
            QStringLiteral("Bu veri dosyası programın daha yeni bir sürümüyle oluşturulmuş. "
                           "Programı güncelleyin."));
    for (const EkSutun& e : EK_SUTUNLAR) {
        const QString tablo = QString::fromUtf8(e.tablo);
        bool var = false;
        for (const Kayit& r : b_.q(QStringLiteral("PRAGMA table_info(%1)").arg(tablo)))
            if (r.at(1).toString() == QString::fromUtf8(e.sutun)) var = true;
        if (!var)
            b_.q(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                     .arg(tablo, QString::fromUtf8(e.sutun), QString::fromUtf8(e.tanim)));
    }
}

void Veri::gocler() {
    for (const QString& anahtar : DUZELTME_ANAHTARLARI) {
        if (!bos_deger(deger("SELECT deger FROM meta WHERE anahtar=?", {anahtar}))) continue;
        Duzeltme f;
        {
            QMutexLocker l(&duzeltme_kilidi());
            auto it = duzeltmeler().find(anahtar);
            if (it != duzeltmeler().end()) f = it->second;
        }
        if (!f) continue;
        f(*this);
        yaz("INSERT OR REPLACE INTO meta (anahtar, deger) VALUES (?, ?)", {anahtar, simdi()});
    }
}

// ---- Settings, company card, counters ------------------------------------------

QVariant Veri::ayar(const QString& anahtar, const QVariant& varsayilan) {
    const QVariant d = deger("SELECT deger FROM ayar WHERE anahtar=?", {anahtar});
    if (!d.isNull()) return d.toString();
    const QVariant v = varsayilan_ayar(anahtar);
    return v.isNull() ? varsayilan : v;
}

void Veri::ayar_yaz(const QString& anahtar, const QVariant& deger_) {
    const QString metin = deger_.isNull() ? QString("") : deger_.toString();
    yaz("INSERT OR REPLACE INTO ayar (anahtar, deger) VALUES (?, ?)", {anahtar, metin});
}

Kayit Veri::firma() {
    auto r = q1("SELECT * FROM firma WHERE id=1");
    return r ? *r : Kayit();
}

void Veri::firma_yaz(const Kayit& alanlar) {
    static const QStringList yazilir = {"unvan",  "vergi_no",      "vergi_dairesi", "adres",
                                        "il",     "ilce",          "posta_kodu",    "tel",
                                        "eposta", "web",           "iban",          "banka",
                                        "mersis", "ticaret_sicil", "logo",          "kase"};
    // Number fields keep their digits as 0–9.
    static const QStringList rakamli = {"vergi_no", "posta_kodu", "tel",
                                        "iban",     "mersis",     "ticaret_sicil"};
    Kayit k;
    for (const auto& [ad, d] : alanlar)
        if (yazilir.contains(ad)) k.ayarla(ad, rakamli.contains(ad) ? kontrol::rakam_duzelt(d) : d);
    guncelle("firma", 1, k);
}

namespace {
// The stored counter: 0 when it has no row, no value when what is stored cannot be used.
std::optional<qint64> sayac_degeri(Veri& v, const QString& ad) {
    const auto r = v.q1("SELECT typeof(deger), deger FROM sayac WHERE ad=?", {ad});
    if (!r) return 0;
    if (r->at(0).toString() != QLatin1String("integer")) return std::nullopt;
    const qint64 n = r->at(1).toLongLong();
    if (n < 0 || n > SAYAC_EN_COK) return std::nullopt;
    return n;
}

// The last number used: the stored counter, but never below the highest number stored,
// so a missing, lowered or unreadable counter cannot hand out a number again.
qint64 son_sayi(Veri& v, const QString& ad, const std::function<qint64()>& en_yuksek) {
    const qint64 sayac = sayac_degeri(v, ad).value_or(0);
    const qint64 kayitli = en_yuksek ? std::clamp<qint64>(en_yuksek(), 0, SAYAC_EN_COK) : 0;
    return std::max(sayac, kayitli);
}

// The stored counter while its next number is free; else as above.
qint64 son_sayi(Veri& v, const QString& ad, const std::function<bool(qint64)>& alinmis,
                const std::function<qint64()>& en_yuksek) {
    const auto sayac = sayac_degeri(v, ad);
    if (sayac && *sayac < SAYAC_EN_COK && !alinmis(*sayac + 1)) return *sayac;
    return son_sayi(v, ad, en_yuksek);
}
}  // namespace

qint64 Veri::sayac_al(const QString& ad, const std::function<qint64()>& en_yuksek,
                      const QString& tukendi) {
    return sayac_al(ad, [](qint64) { return true; }, en_yuksek, tukendi);
}

qint64 Veri::sayac_bak(const QString& ad, const std::function<bool(qint64)>& alinmis,
                       const std::function<qint64()>& en_yuksek) {
    QMutexLocker l(&kilit);
    return son_sayi(*this, ad, alinmis, en_yuksek);
}

qint64 Veri::sayac_al(const QString& ad, const std::function<bool(qint64)>& alinmis,
                      const std::function<qint64()>& en_yuksek, const QString& tukendi) {
    QMutexLocker l(&kilit);
    const qint64 son = son_sayi(*this, ad, alinmis, en_yuksek);
    if (son >= SAYAC_EN_COK)
        throw hata::DegerHatasi(
            tukendi.isEmpty()
                ? QStringLiteral("Sıra numarası kalmadı: en büyük numara (999.999.999) kullanılmış.")
                : tukendi);
    const qint64 n = son + 1;
    yaz("INSERT OR REPLACE INTO sayac (ad, deger) VALUES (?, ?)", {ad, n});
    return n;
}

qint64 Veri::sayac_bak(const QString& ad, const std::function<qint64()>& en_yuksek) {
    return son_sayi(*this, ad, en_yuksek);
}

void Veri::sayac_ayarla(const QString& ad, const QVariant& deger_) {
    bool tamam = false;
    qint64 n = 0;
    if (deger::tamsayi_turu(deger_))
        n = deger_.toLongLong(&tamam);
    else
        n = deger_.toString().trimmed().toLongLong(&tamam);
    if (!tamam)
        throw hata::DegerHatasi(
            QStringLiteral("Sayaç değeri tam sayı olmalı: %1").arg(deger_.toString()));
    yaz("INSERT OR REPLACE INTO sayac (ad, deger) VALUES (?, ?)", {ad, n});
}

// ---- Free helpers ---------------------------------------------------------------------

int tahmini_yil(const std::function<std::optional<Kayit>(const QString&)>& q1) {
    std::optional<int> yil;
    for (const char* t : {"fatura", "odeme", "hareket"}) {
        const auto r = q1(QStringLiteral("SELECT MAX(tarih) FROM %1").arg(QString::fromLatin1(t)));
        if (!r || r->isEmpty()) continue;
        const QString m = r->at(0).toString().left(4);
        bool rakam = m.size() == 4;
        for (QChar c : m) rakam = rakam && c >= '0' && c <= '9';
        if (rakam) yil = std::max(yil.value_or(0), m.toInt());
    }
    return yil.value_or(QDate::currentDate().year());
}

void deger_bagla(sqlite3_stmt* st, int i, const QVariant& d) { bagla(st, i, d); }

QString tr_kucuk(const QString& s) {
    QString r = deger::nfc(s);
    r.replace(QChar(0x0130), QChar('i'));
    r.replace(QChar('I'), QChar(0x0131));
    return r.toLower();
}

QVariant tr_kucuk(const QVariant& s) {
    if (!s.isValid() || s.isNull()) return {};
    return tr_kucuk(s.toString());
}

int tr_karsilastir(QStringView a, QStringView b) {
    struct Sirala {
        UCollator* c = turkce_sirala_ac();
        ~Sirala() { ucol_close(c); }
    };
    thread_local const Sirala s;
    const UCollationResult r =
        ucol_strcoll(s.c, reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                     reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size()));
    return int(r);
}

QString like_kacir(const QString& s) {
    QString r;
    r.reserve(s.size());
    for (const QChar c : s) {
        if (c == u'\\' || c == u'%' || c == u'_') r += u'\\';
        r += c;
    }
    return r;
}

QString ara_deseni(const QString& ara) { return u'%' + like_kacir(tr_kucuk(ara.trimmed())) + u'%'; }

QString simdi() {
    // Local time costs a look at the time-zone file; within one second the text is the same.
    thread_local qint64 son_saniye = -1;
    thread_local QString son_metin;
    const qint64 saniye = QDateTime::currentMSecsSinceEpoch() / 1000;
    if (saniye != son_saniye) {
        son_metin =
            QDateTime::fromSecsSinceEpoch(saniye).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        son_saniye = saniye;
    }
    return son_metin;
}

QString bugun() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

QString mutlak_yol(const QString& yol) {
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(yol)).absoluteFilePath());
}

QString yol_kimligi(const QString& yol) {
#ifdef Q_OS_WIN
    return mutlak_yol(yol).toLower();
#else
    return mutlak_yol(yol);
#endif
}

QString salt_okunur_uri(const QString& yol) {
    const QString tam = mutlak_yol(yol);
    QString surucu, kalan = tam;
    bool ag = false;
    if (tam.size() >= 2 && tam[1] == ':' && tam[0].isLetter() && tam[0].unicode() < 128) {
        surucu = tam.left(2);
        kalan = tam.mid(2);
    } else if (tam.startsWith(QStringLiteral("//"))) {
        ag = true;
    }
    QByteArray kod;
    for (unsigned char c : kalan.toUtf8()) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '_' || c == '.' || c == '-' || c == '~' || c == '/') {
            kod += char(c);
        } else {
            kod += '%';
            kod += "0123456789ABCDEF"[c >> 4];
            kod += "0123456789ABCDEF"[c & 15];
        }
    }
    QString uri;
    if (ag)
        uri = QStringLiteral("file://") +
              QString::fromLatin1(kod);  // empty authority: file:////server/share
    else if (!surucu.isEmpty())
        uri = QStringLiteral("file:///") + surucu + QString::fromLatin1(kod);
    else
        uri = QStringLiteral("file://") + QString::fromLatin1(kod);
    return uri + QStringLiteral("?mode=ro");
}

QString varsayilan_klasor() { return yollar::varsayilan_klasor(); }

quint64 sinir_disi_sayisi() { return sinir_disi_.load(); }

QString sinir_disi_kayit(Veri& v) {
    const QString b = QString::number(para::AZAMI_KURUS);
    const auto disi = [&](const char* a) {
        return QStringLiteral("(%1>%2 OR %1<-%2)").arg(QLatin1String(a), b);
    };
    const auto gun = [](const QVariant& t) {
        const QDate d = QDate::fromString(t.toString().left(10), QStringLiteral("yyyy-MM-dd"));
        return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : t.toString();
    };
    QString ad;
    if (const auto r = v.q1(QStringLiteral("SELECT yon, no FROM odeme WHERE %1 OR %2 LIMIT 1")
                                .arg(disi("tutar"), disi("tl_tutar")))) {
        ad = (r->metin("yon") == u"tahsilat" ? QStringLiteral("Tahsilat ")
                                             : QStringLiteral("Ödeme ")) +
             deger::ayrik(r->metin("no"));
    } else if (const auto r = v.q1(QStringLiteral("SELECT yon, no, tarih FROM fatura WHERE %1 OR "
                                                  "%2 OR %3 LIMIT 1")
                                       .arg(disi("odenecek"), disi("tl_tutar"), disi("toplam")))) {
        const QString no = r->metin("no");
        ad = (r->metin("yon") == u"satis" ? QStringLiteral("Satış faturası ")
                                          : QStringLiteral("Alış faturası ")) +
             (no.isEmpty() ? gun(r->deger("tarih")) : deger::ayrik(no));
    } else if (const auto r = v.q1(
                   QStringLiteral("SELECT h.ad, x.tarih FROM hesap_hareket x JOIN hesap h ON "
                                  "h.id=x.hesap_id WHERE %1 OR %2 LIMIT 1")
                       .arg(disi("x.giris"), disi("x.cikis")))) {
        ad = QStringLiteral("Kasa / banka hareketi (") + deger::ayrik(r->metin("ad")) +
             QStringLiteral(", ") + gun(r->deger("tarih")) + u')';
    } else if (const auto r = v.q1(
                   QStringLiteral("SELECT c.unvan, x.tarih FROM hareket x JOIN cari c ON "
                                  "c.id=x.cari_id WHERE %1 OR %2 OR %3 LIMIT 1")
                       .arg(disi("x.borc"), disi("x.alacak"), disi("x.doviz_tutar")))) {
        ad = QStringLiteral("Cari hareketi (") + deger::ayrik(r->metin("unvan")) +
             QStringLiteral(", ") + gun(r->deger("tarih")) + u')';
    }
    if (ad.isEmpty()) return {};
    return ad + QStringLiteral(": ") + para::TUTAR_BUYUK.chopped(1) +
           QStringLiteral("; toplamlara katılmadı.");
}

}  // namespace veri
