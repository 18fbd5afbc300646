#include "cekirdek/yedek.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QDeadlineTimer>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>
#include <QTime>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>
#endif

#include <sqlite3.h>

#include <cerrno>

#include "cekirdek/deger.h"
#include "cekirdek/disk.h"
#include "cekirdek/excel_yedek.h"
#include "cekirdek/ic.h"
#include "cekirdek/ilerleme.h"

namespace yedek {

const QList<std::pair<QString, QString>> ZAMANLAR = {
    {"islem", "Her işlemden sonra"}, {"kapanis", "Program kapanırken"}, {"gunluk", "Günde bir"},
    {"haftalik", "Haftada bir"},     {"elle", "Sadece elle"},
};

namespace {

QMutex excel_hata_kilidi;
QString excel_hata_metni;

void excel_hata_yaz(const QString& m) {
    QMutexLocker l(&excel_hata_kilidi);
    excel_hata_metni = m;
}

// One backup of a file at a time, whichever thread asks.
QMutex& dosya_kilidi(const QString& yol) {
    static QMutex harita_kilidi;
    static std::map<QString, std::unique_ptr<QMutex>> kilitler;
    QMutexLocker l(&harita_kilidi);
    auto& m = kilitler[yol];
    if (!m) m = std::make_unique<QMutex>();
    return *m;
}

// This thread's progress report, when one is set.
thread_local const Ilerleme* t_ilerleme = nullptr;

void bildir(Adim a, qint64 yapilan, qint64 toplam) {
    if (t_ilerleme) (*t_ilerleme)(a, yapilan, toplam);
}

// Set while a backup with a time limit runs on this thread: the file's lock is
// waited for only until then.
thread_local const QDeadlineTimer* t_son_an = nullptr;

// The check running beside this thread's backups, when one is set.
thread_local const std::function<bool()>* t_denetim = nullptr;

// Holds the file's backup lock; gives up at `t_son_an` when one is set.
class DosyaKilidi {
  public:
    explicit DosyaKilidi(QMutex& m) : m_(m) {
        if (!t_son_an) {
            m_.lock();
            return;
        }
        if (!m_.tryLock(int(qMax<qint64>(0, t_son_an->remainingTime()))))
            throw hata::DegerHatasi(QStringLiteral("Süren bir yedek zamanında bitmedi."));
    }
    ~DosyaKilidi() { m_.unlock(); }
    DosyaKilidi(const DosyaKilidi&) = delete;
    DosyaKilidi& operator=(const DosyaKilidi&) = delete;

  private:
    QMutex& m_;
};

constexpr Qt::CaseSensitivity DOSYA_DUYARLI =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

[[noreturn]] void dosya_hatasi(const QString& ne, const QString& yol, const QString& neden) {
    throw hata::Hata(
        QStringLiteral("%1: %2 (%3)").arg(ne, deger::ayrik(QDir::toNativeSeparators(yol)), neden));
}

void sil(const QString& yol) { QFile::remove(yol); }

// Whether a backup folder is the user's own: owned by them (a link to it too) and
// writable by no one else: by no other user, and by its group only when that is the
// user's own group with no other member. Another user's folder would let them delete
// the backups or plant others.
bool kendi_klasoru(const QString& k) {
#ifndef Q_OS_WIN
    const QByteArray ad = QFile::encodeName(k);
    struct stat st {};
    if (::lstat(ad.constData(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode) && (st.st_uid != ::getuid() || ::stat(ad.constData(), &st) != 0))
        return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & S_IWOTH)) return false;
    if (!(st.st_mode & S_IWGRP)) return true;
    if (st.st_gid != ::getgid()) return false;
    std::vector<char> gb(16384), pb(16384);
    struct group gs {};
    struct passwd ps {};
    struct group* g = nullptr;
    struct passwd* p = nullptr;
    if (::getgrgid_r(st.st_gid, &gs, gb.data(), gb.size(), &g) != 0 || !g ||
        ::getpwuid_r(::getuid(), &ps, pb.data(), pb.size(), &p) != 0 || !p)
        return false;
    for (char** u = g->gr_mem; u && *u; ++u)
        if (std::strcmp(*u, p->pw_name) != 0) return false;
    return true;
#else
    Q_UNUSED(k);
    return true;
#endif
}

void klasor_olustur(const QString& k) {
    if (QFileInfo(k).isDir()) {
        if (!kendi_klasoru(k))
            throw hata::DegerHatasi(
                QStringLiteral("Yedek klasörü size ait değil ya da başka kullanıcılar da içine "
                               "yazabiliyor: %1. Yedek alınmadı. Ayarlar → Yedekleme bölümünden "
                               "yalnız sizin yazabildiğiniz bir yedek klasörü seçin.")
                    .arg(deger::ayrik(QDir::toNativeSeparators(k))));
        return;
    }
    if (!QDir().mkpath(k)) dosya_hatasi(QStringLiteral("Yedek klasörü oluşturulamadı"), k, QStringLiteral("erişim yok"));
    // A new folder is there for good once its parent's entry is.
    disk::olusturuldu(k);
}

int sakla_gun(veri::Veri& v) {
    const QString s = v.ayar("yedek_sakla").toString().trimmed();
    if (s.isEmpty()) return 30;
    static const QRegularExpression tam(R"(^[+-]?\d+$)");
    bool tamam = false;
    const int g = tam.match(s).hasMatch() ? s.toInt(&tamam) : 0;
    if (!tamam) {
        qWarning("yedek_sakla okunamadı (%s); 30 gün kullanılıyor.", qPrintable(s));
        return 30;
    }
    return g;
}

}  // namespace

IlerlemeKapsami::IlerlemeKapsami(Ilerleme f) : f_(std::move(f)), onceki_(t_ilerleme) {
    t_ilerleme = f_ ? &f_ : nullptr;
}

IlerlemeKapsami::~IlerlemeKapsami() { t_ilerleme = onceki_; }

DenetimKapsami::DenetimKapsami(std::function<bool()> gecti)
    : f_(std::move(gecti)), onceki_(t_denetim) {
    t_denetim = f_ ? &f_ : nullptr;
}

DenetimKapsami::~DenetimKapsami() { t_denetim = onceki_; }

DenetimGecmedi::DenetimGecmedi()
    : hata::DegerHatasi(QStringLiteral(
          "Veri dosyası bütünlük denetiminden geçmedi; yedek alınmadı, önceki yedekler korundu.")) {}

QString excel_hata() {
    QMutexLocker l(&excel_hata_kilidi);
    return excel_hata_metni;
}

bool klasor_kullanilir(const QString& k) {
    const QString y = QDir::fromNativeSeparators(k);
    return !y.isEmpty() && QDir::isAbsolutePath(y) && QFileInfo(y).isDir();
}

QString varsayilan_klasor(veri::Veri& v) {
    return QFileInfo(v.yol).absolutePath() + QStringLiteral("/Yedekler");
}

namespace {
QMutex onay_kilidi;
QStringList onaylilar;
}  // namespace

void onayli_klasorler_ayarla(const QStringList& klasorler) {
    QMutexLocker l(&onay_kilidi);
    onaylilar.clear();
    for (const QString& k : klasorler)
        if (!k.trimmed().isEmpty()) onaylilar << k.trimmed();
}

QStringList onayli_klasorler() {
    QMutexLocker l(&onay_kilidi);
    return onaylilar;
}

QStringList klasor_onayla(const QString& k) {
    const QString t = k.trimmed();
    QMutexLocker l(&onay_kilidi);
    if (!t.isEmpty() && std::none_of(onaylilar.cbegin(), onaylilar.cend(), [&](const QString& o) {
            return veri::ayni_yol(o, t);
        }))
        onaylilar << t;
    return onaylilar;
}

bool klasor_onayli(const QString& k) {
    const QStringList l = onayli_klasorler();
    return std::any_of(l.cbegin(), l.cend(), [&](const QString& o) { return veri::ayni_yol(o, k); });
}

KlasorDurumu klasor_durumu(veri::Veri& v, const QString& k) {
    if (k.trimmed().isEmpty()) return KlasorDurumu::Bos;
    if (!klasor_kullanilir(k)) return KlasorDurumu::Gecersiz;
    // The file's own "Yedekler" is where its backups go anyway.
    if (klasor_onayli(k) || veri::ayni_yol(k, varsayilan_klasor(v))) return KlasorDurumu::Kullaniliyor;
    return KlasorDurumu::Onaysiz;
}

QString klasor(veri::Veri& v) {
    // A folder stored in the file is used only when it is one here and this computer's
    // user chose it: a received file does not choose where the backups go.
    const QString k = v.ayar("yedek_klasor").toString();
    if (klasor_durumu(v, k) == KlasorDurumu::Kullaniliyor) return k;
    return varsayilan_klasor(v);
}

QString kullanilmayan_klasor(veri::Veri& v) {
    const QString k = v.ayar("yedek_klasor").toString();
    const KlasorDurumu d = klasor_durumu(v, k);
    return d == KlasorDurumu::Gecersiz || d == KlasorDurumu::Onaysiz ? k : QString();
}

QStringList hedefler(veri::Veri& v) {
    QStringList h{klasor(v)};
    const QString ek = v.ayar("yedek_ek_klasor").toString();
    if (klasor_durumu(v, ek) == KlasorDurumu::Kullaniliyor && !veri::ayni_yol(ek, h.first()))
        h << ek;
    return h;
}

QString taban(veri::Veri& v) { return deger::yon_isaretsiz(QFileInfo(v.yol).completeBaseName()); }

bool excel_acik(veri::Veri& v) {
    QString s = v.ayar("yedek_excel").toString();
    if (s.isEmpty()) s = QStringLiteral("1");
    return s == QLatin1String("1");
}

bool yedek_adi_mi(const QString& ad, const QString& ad_taban, bool son_dahil) {
    if (!ad.startsWith(ad_taban + QLatin1Char('_'), DOSYA_DUYARLI)) return false;
    const QString kalan = ad.mid(ad_taban.size() + 1);
    if (son_dahil && kalan.compare(QStringLiteral("SON.kovd"), DOSYA_DUYARLI) == 0) return true;
    static const QRegularExpression tarihli(R"(^\d{8}_\d{6}(_[a-z_]+)?\.kovd$)",
                                            QRegularExpression::CaseInsensitiveOption);
    if (!tarihli.match(kalan).hasMatch()) return false;
#ifndef Q_OS_WIN
    if (!kalan.endsWith(QLatin1String(".kovd"))) return false;
#endif
    return true;
}

void yerine_koy(const QString& kaynak, const QString& hedef) { disk::yerine_koy(kaynak, hedef); }

void guvenli_kopyala(const QString& kaynak, const QString& hedef) {
    const QString gecici = hedef + QStringLiteral(".yaziliyor");
    sil(gecici);
    QFile k(kaynak);
    if (!k.open(QIODevice::ReadOnly)) dosya_hatasi(QStringLiteral("Dosya okunamadı"), kaynak, k.errorString());
    {
        QFile h(gecici);
        if (!h.open(QIODevice::WriteOnly | QIODevice::Truncate))
            dosya_hatasi(QStringLiteral("Dosya yazılamadı"), gecici, h.errorString());
        // A failed write leaves no temporary; a full disk is said as such.
        const auto yazilamadi = [&] {
            const bool dolu = errno == ENOSPC;
            const QString neden = h.errorString();
            h.close();
            sil(gecici);
            if (dolu) throw hata::Hata(veri::disk_mesaji(SQLITE_FULL, veri::Is::Kopya));
            dosya_hatasi(QStringLiteral("Dosya yazılamadı"), gecici, neden);
        };
        const qint64 boyut = k.size();
        qint64 yazilan = 0;
        while (!k.atEnd()) {
            const QByteArray parca = k.read(1 << 20);
            if (parca.isEmpty() && k.error() != QFile::NoError) {
                h.close();
                sil(gecici);
                dosya_hatasi(QStringLiteral("Dosya okunamadı"), kaynak, k.errorString());
            }
            if (h.write(parca) != parca.size()) yazilamadi();
            yazilan += parca.size();
            if (t_ilerleme) bildir(Adim::Dosya, std::min(yazilan, boyut), boyut);
        }
        if (!disk::dosyayi_esitle(h)) yazilamadi();
        h.setFileTime(QFileInfo(kaynak).lastModified(), QFileDevice::FileModificationTime);
        h.close();
    }
    try {
        yerine_koy(gecici, hedef);
    } catch (...) {
        sil(gecici);
        throw;
    }
}

namespace {

void _db_kopya(veri::Veri& v, const QString& yol) {
    const QString gecici = yol + QStringLiteral(".yaziliyor");
    auto gecici_sil = [&] {
        // Opened once to be looked at, it may have had a log beside it.
        for (const char* ek : {"", "-journal", "-wal", "-shm"}) sil(gecici + QLatin1String(ek));
    };
    gecici_sil();
    try {
        // The temporary is synced below before it takes its name, and removed on failure.
        if (t_ilerleme)
            v.cevrimici_kopya(gecici, [](qint64 y, qint64 t) { bildir(Adim::Kopya, y, t); }, true);
        else
            v.cevrimici_kopya(gecici, {}, true);
        try {
            veri::Baglanti b(gecici);
            // An object another program put in the open file is not carried into a backup.
            const QString yabanci = veri::yabanci_nesne(b);
            if (!yabanci.isEmpty())
                throw hata::DegerHatasi(
                    QStringLiteral("Veri dosyasında %1. Yedek alınmadı.").arg(yabanci));
            b.q("PRAGMA journal_mode=DELETE");
        } catch (const hata::MotorHatasi& e) {
            const QString m = veri::disk_mesaji(e.kod(), veri::Is::Kopya);
            if (m.isEmpty()) throw;
            throw hata::MotorHatasi(e.kod(), m);
        }
        {
            // The copy was written without the engine's syncs: this one is all it has.
            QFile f(gecici);
            if (!f.open(QIODevice::ReadWrite) || !disk::dosyayi_esitle(f))
                throw hata::MotorHatasi(SQLITE_IOERR, veri::motor_mesaji(SQLITE_IOERR, veri::Is::Kopya));
        }
        // A file the check running beside the copy finds damaged takes no backup's name.
        if (t_denetim && !(*t_denetim)()) throw DenetimGecmedi();
        yerine_koy(gecici, yol);
    } catch (const DenetimGecmedi&) {
        gecici_sil();
        throw;
    } catch (...) {
        // A half-written copy is of no use to anyone.
        gecici_sil();
        // A copy that failed on a damaged file is told as the check's finding.
        if (t_denetim && !(*t_denetim)()) throw DenetimGecmedi();
        throw;
    }
}

void _excel_kopya(const QString& kaynak_db, const QString& yol) {
    try {
        // The writer itself goes through yol + ".yaziliyor.xlsx" and renames into place.
        if (t_ilerleme)
            excel_yedek::yaz(kaynak_db, yol, xlsx::EN_COK_SATIR,
                             [](qint64 y, qint64 t) { bildir(Adim::Excel, y, t); });
        else
            excel_yedek::yaz(kaynak_db, yol);
        excel_hata_yaz({});
    } catch (const std::exception& e) {
        excel_hata_yaz(excel_yedek::hata_metni(QFileInfo(yol).fileName(), e));
        sil(yol + QStringLiteral(".yaziliyor.xlsx"));
    }
}

}  // namespace

void temizle(const QString& k, const QString& ad_taban, int gun) {
    if (gun <= 0) return;
    QDir d(k);
    QList<QFileInfo> dosyalar;
    for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!yedek_adi_mi(fi.fileName(), ad_taban, false)) continue;
        if (fi.filePath().endsWith(QLatin1String("_SON.kovd"))) continue;
        dosyalar << fi;
    }
    std::stable_sort(dosyalar.begin(), dosyalar.end(),
                     [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    const qint64 sinir = QDateTime::currentSecsSinceEpoch() - qint64(gun) * 86400;
    for (int i = EN_AZ_TUT; i < dosyalar.size(); ++i) {
        if (dosyalar[i].lastModified().toSecsSinceEpoch() < sinir) {
            const QString p = dosyalar[i].filePath();
            sil(p);
            sil(p.left(p.size() - 5) + QStringLiteral(".xlsx"));
        }
    }
}

std::optional<GeciciAd> gecici_adi(const QString& ad) {
    const auto kalip = [](const char* k) {
        return QRegularExpression(QString::fromLatin1(k), QRegularExpression::CaseInsensitiveOption);
    };
    // In this order: a name matching several is the first's.
    static const std::pair<Gecici, QRegularExpression> LISTE[] = {
        {Gecici::Kurtarma, kalip(R"(^(.+\.kovd)\.kurtar\.yaziliyor(\.yaziliyor)?(-journal|-wal|-shm)?$)")},
        {Gecici::GeriYukleme, kalip(R"(^(.+\.kovd)\.geri\.yaziliyor(\.yaziliyor)?(-journal|-wal|-shm)?$)")},
        {Gecici::YeniFirma, kalip(R"(^(.+\.kovd)\.yeni\.yaziliyor(-journal|-wal|-shm)?$)")},
        {Gecici::TemizKopya, kalip(R"(^(.+\.kovd)\.temiz\.yaziliyor(-journal|-wal|-shm)?$)")},
        {Gecici::Saklanan,
         kalip(R"(^(.+\.kovd)\.\d{8}_\d{6}(_\d+)?\.bozuk(-journal|-wal|-shm)?\.yaziliyor$)")},
        // "<backup>.yaziliyor", "<backup>.yaziliyor.xlsx", the part-file folder and the
        // journals, where <backup> is a name `al` writes (the copy or its Excel copy).
        {Gecici::Yedek,
         kalip(R"(^(.+_(SON|\d{8}_\d{6}(_[a-z_]+)?)\.(kovd|xlsx))\.yaziliyor(\.xlsx|\.parcalar)?(-journal|-wal|-shm)?$)")},
        {Gecici::YilDosyasi, kalip(R"(^(.+ \d{4}\.kovd)\.yaziliyor(-journal|-wal|-shm)?$)")},
    };
    for (const auto& [tur, re] : LISTE) {
        const auto m = re.match(ad);
        if (m.hasMatch()) return GeciciAd{tur, m.captured(1)};
    }
    return std::nullopt;
}

namespace {

// Backups running in this process; while one does, no one else removes backup temporaries.
std::atomic<int> suren_yedek{0};

class YedekSuruyor {
  public:
    YedekSuruyor() { ++suren_yedek; }
    ~YedekSuruyor() { --suren_yedek; }
    YedekSuruyor(const YedekSuruyor&) = delete;
    YedekSuruyor& operator=(const YedekSuruyor&) = delete;
};

// Whether a file name is a temporary an interrupted backup of `ad_taban` leaves behind;
// each backup removes those in its folders, and only those.
bool _gecici_adi_mi(const QString& ad, const QString& ad_taban) {
    const auto g = gecici_adi(ad);
    if (!g || g->tur != Gecici::Yedek) return false;
    QString yedek = g->sahibi;
    if (yedek.endsWith(QLatin1String(".xlsx"), DOSYA_DUYARLI)) yedek = yedek.chopped(5) + veri::UZANTI;
    return yedek_adi_mi(yedek, ad_taban, true);
}

void gecici_sil(const QFileInfo& fi) {
    // The workbook writer's folder of part files.
    if (fi.fileName().endsWith(QLatin1String(".yaziliyor.parcalar")))
        xlsx::Yazici::parcalari_sil(fi.filePath().chopped(int(qstrlen(".yaziliyor.parcalar"))));
    else if (!fi.isDir() || fi.isSymLink())
        QFile::remove(fi.filePath());
}

QFileInfoList girdiler(const QString& k) {
    return QDir(k).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden |
                                 QDir::System);
}

}  // namespace

void _gecicileri_temizle(const QString& k, const QString& ad_taban) {
    for (const QFileInfo& fi : girdiler(k))
        if (_gecici_adi_mi(fi.fileName(), ad_taban)) gecici_sil(fi);
}

void yedek_gecicilerini_sil(const QString& k) {
    if (suren_yedek > 0 || !QFileInfo(k).isDir() || !kendi_klasoru(k)) return;
    for (const QFileInfo& fi : girdiler(k)) {
        const auto g = gecici_adi(fi.fileName());
        if (g && g->tur == Gecici::Yedek) gecici_sil(fi);
    }
}

namespace {

// A name one backup state takes: the last-state copy or a dated copy with its label.
struct Ad {
    QString etiket;
    bool son = false;
};

// One backup state under each of `adlar` into every folder: the data file copied and its
// workbook written once, into the first folder under the first name; every other copy is
// made from those files, the data file's copies on a thread of their own while the workbook
// is written. Returns the first name's paths, first folder first.
QStringList al_(veri::Veri& v, const QList<Ad>& adlar, std::optional<bool> excel);

}  // namespace

QStringList al(veri::Veri& v, const QString& etiket, bool son, std::optional<bool> excel) {
    return al_(v, {{etiket, son}}, excel);
}

QStringList al_ve_son(veri::Veri& v, const QString& etiket, std::optional<bool> excel) {
    return al_(v, {{etiket, false}, {{}, true}}, excel);
}

QStringList son_ve_al(veri::Veri& v, const QString& etiket, std::optional<bool> excel) {
    return al_(v, {{{}, true}, {etiket, false}}, excel);
}

namespace {

// Copies made from a backup's first file on a thread of their own, in order; joined before
// it goes, whichever way the caller leaves.
class YanKopyalar {
  public:
    struct Is {
        QString hedef;
        int onceki = -1;  // a copy made only once this one (of the same name) is
        bool tamam = false;
        std::exception_ptr hata;
    };

    YanKopyalar(QString kaynak, std::vector<Is> isler)
        : kaynak_(std::move(kaynak)), isler_(std::move(isler)) {
        if (isler_.empty()) return;
        try {
            t_ = std::thread([this] { calis(); });
        } catch (const std::system_error&) {
            calis();  // no thread to be had: the copies are made here
        }
    }
    ~YanKopyalar() { bekle(); }
    YanKopyalar(const YanKopyalar&) = delete;
    YanKopyalar& operator=(const YanKopyalar&) = delete;

    const std::vector<Is>& bekle() {
        if (t_.joinable()) t_.join();
        return isler_;
    }

  private:
    void calis() {
        for (Is& is : isler_) {
            if (is.onceki >= 0 && !isler_[std::size_t(is.onceki)].tamam) continue;
            try {
                guvenli_kopyala(kaynak_, is.hedef);
                is.tamam = true;
            } catch (...) {
                is.hata = std::current_exception();
            }
        }
    }

    QString kaynak_;
    std::vector<Is> isler_;
    std::thread t_;
};

QStringList al_(veri::Veri& v, const QList<Ad>& adlar, std::optional<bool> excel) {
    // A label is part of the file name: only the lower-case words the backup names allow,
    // so it never leaves the folder and the copy is found again by its name.
    static const QRegularExpression etiket_bicimi(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-z_]*")));
    for (const Ad& a : adlar)
        if (!a.son && !etiket_bicimi.match(a.etiket).hasMatch())
            throw hata::DegerHatasi(QStringLiteral("Geçersiz yedek etiketi: %1").arg(a.etiket));
    DosyaKilidi tek(dosya_kilidi(veri::yol_kimligi(v.yol)));
    const YedekSuruyor suruyor;
    const bool excel_yaz = excel.has_value() ? *excel : excel_acik(v);
    if (!excel_yaz) excel_hata_yaz({});
    const QStringList klasorler = hedefler(v);
    const QString tb = taban(v);
    QStringList adsiz;  // each name without its extension
    for (const Ad& a : adlar) {
        if (a.son) {
            adsiz << tb + QStringLiteral("_SON");
            continue;
        }
        QString ad;
        const auto adlandir = [&] {
            ad = tb + QLatin1Char('_') +
                 QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
            if (!a.etiket.isEmpty()) ad += QLatin1Char('_') + a.etiket;
        };
        adlandir();
        // A dated copy never replaces another: a second one within the same second takes the next.
        const auto alinmis = [&] {
            for (const QString& k : klasorler)
                if (QFileInfo::exists(QDir(k).filePath(ad + veri::UZANTI))) return true;
            return false;
        };
        while (alinmis()) {
            QThread::msleep(ulong(1001 - QTime::currentTime().msec()));
            adlandir();
        }
        adsiz << ad;
    }
    const auto dosya = [&](int k, int a, const QString& uzanti) {
        return QDir(klasorler[k]).filePath(adsiz[a] + uzanti);
    };
    const QString XLSX = QStringLiteral(".xlsx");
    // The folders made ready, with what an interrupted backup left behind removed (no other
    // backup of this file runs now); the second folder (often a removable drive) is best effort.
    std::vector<bool> hazir(std::size_t(klasorler.size()), false);
    for (int k = 0; k < klasorler.size(); ++k) {
        try {
            klasor_olustur(klasorler[k]);
            _gecicileri_temizle(klasorler[k], tb);
            hazir[std::size_t(k)] = true;
        } catch (const std::exception&) {
            if (k == 0) throw;
        }
    }
    const QString ilk = dosya(0, 0, veri::UZANTI);
    _db_kopya(v, ilk);
    // The other copies of the data file, name by name; a name's copy in the second folder
    // only once its first folder's copy is there (the first name's first copy is `ilk`).
    std::vector<YanKopyalar::Is> isler;
    std::vector<std::vector<int>> sira(std::size_t(adlar.size()),
                                       std::vector<int>(std::size_t(klasorler.size()), -1));
    for (int a = 0; a < adlar.size(); ++a) {
        for (int k = 0; k < klasorler.size(); ++k) {
            if ((a == 0 && k == 0) || !hazir[std::size_t(k)]) continue;
            const int once = k > 0 && a > 0 ? sira[std::size_t(a)][0] : -1;
            if (k > 0 && a > 0 && once < 0) continue;
            sira[std::size_t(a)][std::size_t(k)] = int(isler.size());
            YanKopyalar::Is is;
            is.hedef = dosya(k, a, veri::UZANTI);
            is.onceki = once;
            isler.push_back(std::move(is));
        }
    }
    YanKopyalar yan(ilk, std::move(isler));
    bool excel_tamam = false;
    if (excel_yaz) {
        _excel_kopya(ilk, dosya(0, 0, XLSX));
        excel_tamam = excel_hata().isEmpty();
    }
    const std::vector<YanKopyalar::Is>& yapilan = yan.bekle();
    const auto kaydet = [&](bool son) {
        const QString zaman = veri::simdi();
        QMutexLocker l(&v.kilit);
        const qint64 once = v.degisim_sayisi();
        v.ayar_yaz("son_yedek", zaman);
        if (!son) v.ayar_yaz("son_tarihli_yedek", zaman);
        v.yedek_kendi += v.degisim_sayisi() - once;
    };
    QStringList sonuc;
    for (int a = 0; a < adlar.size(); ++a) {
        // Only this backup's own Excel copy is copied on.
        bool excel_var = a == 0 && excel_tamam;
        for (int k = 0; k < klasorler.size(); ++k) {
            if (a > 0 || k > 0) {
                const int i = sira[std::size_t(a)][std::size_t(k)];
                if (i < 0) continue;
                const YanKopyalar::Is& is = yapilan[std::size_t(i)];
                if (!is.tamam) {
                    // A later name's copy in the first folder fails the call as its own would.
                    if (k == 0) std::rethrow_exception(is.hata);
                    continue;
                }
                if (excel_yaz && excel_tamam && (k > 0 ? excel_var : true)) {
                    const QString x = dosya(k, a, XLSX);
                    try {
                        guvenli_kopyala(dosya(0, 0, XLSX), x);
                        if (k == 0) excel_var = true;
                    } catch (const std::exception& e) {
                        if (k == 0)
                            excel_hata_yaz(
                                QStringLiteral("Excel yedeği yazılamadı (%1 açık olabilir): %2")
                                    .arg(deger::ayrik(QFileInfo(x).fileName()),
                                         QString::fromUtf8(e.what())));
                    }
                }
            }
            if (a == 0) sonuc << dosya(k, a, veri::UZANTI);
            if (!adlar[a].son) temizle(klasorler[k], tb, sakla_gun(v));
        }
        kaydet(adlar[a].son);
    }
    return sonuc;
}

bool _tarihli_gerekli(veri::Veri& v, int gun, const QString& bugun_ = {}) {
    const QString s = v.ayar("son_tarihli_yedek").toString();
    if (s.isEmpty()) return true;
    const auto d = deger::iso_tarih_oku(QStringView(s).left(10));
    if (!d) return true;
    const QDate bugun = bugun_.isEmpty() ? QDate::currentDate() : QDate::fromString(bugun_, Qt::ISODate);
    // A date in the future (the clock was set back) counts as due.
    if (*d > bugun) return true;
    return d->daysTo(bugun) >= gun;
}

}  // namespace

bool otomatik(veri::Veri& v, const QString& olay) {
    QString kip = v.ayar("yedek_zaman").toString();
    if (kip.isEmpty()) kip = QStringLiteral("islem");
    if (kip == QLatin1String("elle")) return false;
    if (kip == QLatin1String("islem") || (kip == QLatin1String("kapanis") && olay == QLatin1String("kapanis"))) {
        if (_tarihli_gerekli(v, 1))
            son_ve_al(v);
        else
            al(v, {}, true);
        return true;
    }
    if ((kip == QLatin1String("gunluk") || kip == QLatin1String("haftalik")) &&
        (olay == QLatin1String("acilis") || olay == QLatin1String("kapanis"))) {
        if (_tarihli_gerekli(v, kip == QLatin1String("gunluk") ? 1 : 7)) {
            al_ve_son(v);
            return true;
        }
        return false;
    }
    return false;
}

bool otomatik_sureli(veri::Veri& v, const QString& olay, const QDeadlineTimer& son_an,
                     bool* vazgecti) {
    if (vazgecti) *vazgecti = false;
    if (son_an.hasExpired()) {
        if (vazgecti) *vazgecti = true;
        return false;
    }
    const QDeadlineTimer* onceki = t_son_an;
    t_son_an = &son_an;
    try {
        const bool r = otomatik(v, olay);
        t_son_an = onceki;
        return r;
    } catch (const hata::DegerHatasi&) {
        t_son_an = onceki;
        if (!son_an.hasExpired()) throw;
        if (vazgecti) *vazgecti = true;
        return false;
    } catch (...) {
        t_son_an = onceki;
        throw;
    }
}

QMutex& _dosya_kilidi(const QString& yol) { return dosya_kilidi(veri::yol_kimligi(yol)); }

qint64 degisim_sayaci(veri::Veri& v) {
    QMutexLocker l(&v.kilit);
    return v.degisim_sayisi() - v.yedek_kendi;
}

QStringList liste(veri::Veri& v) {
    QList<QFileInfo> hepsi;
    for (const QString& k : hedefler(v)) {
        if (QFileInfo(k).isDir() && !kendi_klasoru(k)) continue;  // what others can plant is not offered
        QDir d(k);
        for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
            if (fi.fileName().endsWith(veri::UZANTI, DOSYA_DUYARLI)) hepsi << fi;
    }
    std::stable_sort(hepsi.begin(), hepsi.end(),
                     [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    QStringList s;
    for (const QFileInfo& fi : hepsi) s << fi.absoluteFilePath();
    return s;
}

bool dogrula(const QString& yol) {
    try {
        if (!QFileInfo(yol).isFile()) return false;
        veri::Baglanti b(yol, veri::Baglanti::Kip::SaltOkuSabit);
        b.adim_siniri(veri::EN_COK_ADIM);
        // Read from the schema alone, before the costly check.
        if (!veri::yabanci_nesne(b).isEmpty()) return false;
        if (b.deger("PRAGMA integrity_check").toString() != QLatin1String("ok")) return false;
        // What the restore needs: one of our data files, tables and columns, every value
        // within what the engine reads.
        return veri::bizim_dosya(b) && veri::okunamayan_deger(b).isEmpty();
    } catch (const std::exception&) {
        return false;
    }
}

QString son_saglam(const QString& veri_yolu) {
    const QFileInfo vf(veri::mutlak_yol(veri_yolu));
    const QString k = vf.absolutePath() + QStringLiteral("/Yedekler");
    const QString ad_taban = deger::yon_isaretsiz(vf.completeBaseName());
    if (QFileInfo(k).isDir() && !kendi_klasoru(k)) return {};
    QList<QFileInfo> aday;
    for (const QFileInfo& fi : QDir(k).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
        if (yedek_adi_mi(fi.fileName(), ad_taban, true)) aday << fi;
    std::stable_sort(aday.begin(), aday.end(),
                     [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() > b.lastModified(); });
    ilerleme::Sayac sayac(QStringLiteral("Yedekler denetleniyor"), aday.size(),
                          QStringLiteral("yedek"));
    // A backup of the file's own company and year first; another's only when there is
    // none, for the restore to refuse by name.
    QString baska;
    for (const QFileInfo& fi : aday) {
        if (dogrula(fi.filePath())) {
            const QString p = QDir(k).filePath(fi.fileName());
            if (!donem_farki(vf.absoluteFilePath(), p, true)) return p;
            if (baska.isEmpty()) baska = p;
        }
        sayac.ilerle();
    }
    return baska;
}

namespace {

const QString GECERSIZ = QStringLiteral("Seçilen dosya geçerli bir Tarvelo Rizu yedeği değil.");

// A backup of ours holding a schema object the program does not make is refused by its
// name; any other fault is the check's to tell.
void yabancisiz(const QString& yedek_yolu) {
    QString yabanci, asiri, yeni;
    try {
        veri::Baglanti b(yedek_yolu, veri::Baglanti::Kip::SaltOkuSabit);
        b.adim_siniri(veri::EN_COK_ADIM);
        if (!veri::bizim_dosya(b)) return;
        try {
            veri::dosyayi_denetle(b);
        } catch (const veri::YeniSurumHatasi& e) {
            // A newer version's mark: refused before anything is written.
            yeni = e.mesaj();
        } catch (const veri::YabanciNesneHatasi&) {
            yabanci = veri::yabanci_nesne(b);
        } catch (const hata::DegerHatasi&) {
            asiri = veri::okunamayan_deger(b);
        }
    } catch (const std::exception&) {
        return;
    }
    if (!yeni.isEmpty())
        throw hata::DegerHatasi(QString(yeni).replace(QStringLiteral("Bu veri dosyası"),
                                                      QStringLiteral("Bu yedek")) +
                                QStringLiteral(" Yedek geri yüklenmedi."));
    if (!yabanci.isEmpty())
        throw hata::DegerHatasi(
            QStringLiteral("Yedek dosyasında %1. Yedek geri yüklenmedi.").arg(yabanci));
    if (!asiri.isEmpty())
        throw hata::DegerHatasi(
            QStringLiteral("Yedek dosyasında %1 okunamayacak kadar büyük (%2 MB'tan büyük) bir "
                           "değer var. Yedek geri yüklenmedi.")
                .arg(asiri)
                .arg(veri::EN_UZUN_DEGER / (1024 * 1024)));
}

// Side files of a data file, every one the engine may read with it.
constexpr const char* YAN_DOSYALAR[] = {"-journal", "-wal", "-shm"};

// Side files of a data file; a stale log or journal replayed into a restored
// file would corrupt it, so one that cannot be removed stops the restore. Their
// removal is on the disk before anything is put in the file's place.
void yan_dosyalari_sil(const QString& yol) {
    for (const char* ek : YAN_DOSYALAR) {
        const QString p = yol + QString::fromLatin1(ek);
        if (QFileInfo::exists(p) && !QFile::remove(p))
            throw hata::DegerHatasi(QStringLiteral("Yedek geri yüklenemedi: %1 dosyası silinemedi.")
                                        .arg(deger::ayrik(QFileInfo(p).fileName())));
    }
    disk::klasoru_esitle(QFileInfo(yol).absolutePath());
}

// A backup's copy made ready to be renamed into the data file's place: switched to the
// write-ahead log there, so that its first opening in place writes no rollback journal
// beside the data file, and the switch's own journal is gone from the disk too.
void yerine_hazirla(const QString& yol) {
    try {
        veri::Baglanti b(yol, veri::Baglanti::Kip::VarOlan);
        b.q("PRAGMA journal_mode=WAL");
    } catch (const hata::MotorHatasi& e) {
        const QString m = veri::disk_mesaji(e.kod(), veri::Is::Kopya);
        if (m.isEmpty()) throw;
        throw hata::MotorHatasi(e.kod(), m);
    }
    disk::klasoru_esitle(QFileInfo(yol).absolutePath());
}

// The text of a caught error.
QString neden(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const hata::Hata& h) {
        return h.mesaj();
    } catch (const std::exception& h) {
        return QString::fromUtf8(h.what());
    } catch (...) {
        return QStringLiteral("bilinmeyen hata");
    }
}

}  // namespace

std::function<void()>& _geri_koyma_kancasi() {
    static std::function<void()> k;
    return k;
}

namespace {

// The copy a repair of `yol` restores into place.
QString kurtarma_yolu(const QString& yol) { return yol + QStringLiteral(".kurtar.yaziliyor"); }

// Whether `gecici` is a restored copy made ready whole: one of our files that checks whole,
// with no journal or log left beside it by an interrupted step.
bool hazir_kopya(const QString& gecici) {
    if (!QFileInfo(gecici).isFile()) return false;
    for (const char* ek : {"-wal", "-journal"})
        if (QFileInfo(gecici + QLatin1String(ek)).size() > 0) return false;
    return dogrula(gecici);
}

}  // namespace

bool kurtarilani_yerine_koy(const QString& veri_yolu) {
    const QString yol = veri::mutlak_yol(veri_yolu);
    const QString gecici = kurtarma_yolu(yol);
    if (!hazir_kopya(gecici)) return false;
    // The copy was begun only once the damaged file and its side files were kept: what is
    // at the name and beside it goes, the kept copy has it all.
    try {
        yan_dosyalari_sil(yol);
        yerine_koy(gecici, yol);
    } catch (const std::exception&) {
        return false;
    }
    for (const char* ek : YAN_DOSYALAR) sil(gecici + QLatin1String(ek));
    return true;
}

void geri_gecicilerini_sil(const QString& veri_yolu, bool acik) {
    const QString yol = veri::mutlak_yol(veri_yolu);
    const QString kurtar = kurtarma_yolu(yol);
    if (!acik) kurtarilani_yerine_koy(yol);
    const bool birak = acik && hazir_kopya(kurtar);
    // Copies of a backup that is still in its folder, with whatever the engine left beside them.
    for (const QString& ad : {yol + QStringLiteral(".geri.yaziliyor"), kurtar})
        for (const char* ek : {"", ".yaziliyor", "-journal", "-wal", "-shm"}) {
            if (birak && ad == kurtar && (!*ek || ek[0] == '-')) continue;
            sil(ad + QLatin1String(ek));
        }
    // Kept copies of a damaged file cut before they took their names.
    const QFileInfo fi(yol);
    for (const QFileInfo& k : QDir(fi.absolutePath()).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const auto g = gecici_adi(k.fileName());
        if (g && g->tur == Gecici::Saklanan && g->sahibi == fi.fileName()) sil(k.filePath());
    }
}

void geri_yukle(VeriP& v, const QString& yedek_yolu, bool baska_firma) {
    ilerleme::bildir(QStringLiteral("Yedek denetleniyor…"));
    yabancisiz(yedek_yolu);
    if (!dogrula(yedek_yolu)) throw hata::DegerHatasi(GECERSIZ);
    // Another year's backup never takes the open file's place; another company's only once
    // the user confirmed it.
    if (const auto f = donem_farki(v->yol, yedek_yolu); f && (f->baska_yil || !baska_firma))
        throw hata::DegerHatasi(f->mesaj);
    geri_gecicilerini_sil(v->yol, true);
    if (veri::ayni_yol(yedek_yolu, v->yol)) throw hata::DegerHatasi(QStringLiteral("Açık olan veri dosyası seçildi."));
    const QString yol = v->yol;
    // The chosen backup is copied beside the data file first: the safety
    // backup's pruning may delete it.
    const QString gecici = yol + QStringLiteral(".geri.yaziliyor");
    guvenli_kopyala(yedek_yolu, gecici);
    QStringList emniyet;
    QVariant son_yedek, son_tarihli;
    try {
        yerine_hazirla(gecici);
        emniyet = al(*v, QStringLiteral("geri_yukleme_oncesi"));
        son_yedek = v->ayar(QStringLiteral("son_yedek"));
        son_tarihli = v->ayar(QStringLiteral("son_tarihli_yedek"));
    } catch (...) {
        sil(gecici);
        throw;
    }
    v->kapat();
    try {
        yan_dosyalari_sil(yol);
        yerine_koy(gecici, yol);
    } catch (...) {
        sil(gecici);
        const QString ilk = neden(std::current_exception());
        try {
            v = std::make_shared<veri::Veri>(yol, veri::Veri::Acilis::VarOlan);  // the original, untouched
        } catch (...) {
            v.reset();
            throw hata::DegerHatasi(QStringLiteral("Yedek geri yüklenemedi: %1\nVeri dosyası yeniden açılamadı: %2")
                                        .arg(ilk, neden(std::current_exception())));
        }
        throw;
    }
    try {
        v = std::make_shared<veri::Veri>(yol, veri::Veri::Acilis::VarOlan);
        // The latest backup is the safety copy just taken, not the one the restored file
        // remembers; best effort, the restore itself is done.
        try {
            QMutexLocker l(&v->kilit);
            const qint64 once = v->degisim_sayisi();
            v->ayar_yaz(QStringLiteral("son_yedek"), son_yedek);
            v->ayar_yaz(QStringLiteral("son_tarihli_yedek"), son_tarihli);
            v->yedek_kendi += v->degisim_sayisi() - once;
        } catch (const std::exception&) {
        }
    } catch (...) {
        // The backup does not open (a newer format, say): put the safety copy back.
        const QString ilk = neden(std::current_exception());
        try {
            if (_geri_koyma_kancasi()) _geri_koyma_kancasi()();
            yan_dosyalari_sil(yol);
            guvenli_kopyala(emniyet.first(), gecici);
            yerine_hazirla(gecici);
            yerine_koy(gecici, yol);
            v = std::make_shared<veri::Veri>(yol, veri::Veri::Acilis::VarOlan);
        } catch (...) {
            // No handle rather than a closed one; both causes and the safety copy are named.
            v.reset();
            throw hata::DegerHatasi(
                QStringLiteral("Yedek geri yüklenemedi: %1\nÖnceki hali de geri konulamadı: %2\n"
                               "Önceki hali şu güvenlik yedeğinde duruyor: %3")
                    .arg(ilk, neden(std::current_exception()),
                         deger::ayrik(QDir::toNativeSeparators(emniyet.first()))));
        }
        throw;
    }
}

VeriP dosyadan_geri_yukle(const QString& veri_yolu, const QString& yedek_yolu, bool baska_firma) {
    ilerleme::bildir(QStringLiteral("Yedek denetleniyor…"));
    yabancisiz(yedek_yolu);
    if (!dogrula(yedek_yolu)) throw hata::DegerHatasi(GECERSIZ);
    // Nor of a damaged file whose company and year can still be read.
    if (const auto f = donem_farki(veri_yolu, yedek_yolu, true); f && (f->baska_yil || !baska_firma))
        throw hata::DegerHatasi(f->mesaj);
    const QString yol = veri::mutlak_yol(veri_yolu);
    const QString klasor = QFileInfo(yol).absolutePath();
    const QString gecici = kurtarma_yolu(yol);
    // A restored copy left by an earlier attempt is replaced by this one: gone from the disk
    // before anything of this repair is written, as a whole one would be finished at the
    // next start.
    geri_gecicilerini_sil(yol, true);
    for (const char* ek : {"", "-journal", "-wal", "-shm"}) sil(gecici + QLatin1String(ek));
    disk::klasoru_esitle(klasor);
    // The damaged file and every side file are kept, each copied into a file of its own under
    // the names the engine looks for beside the kept copy, so that it opens as it was (its
    // journal rolled back, its log read) and nothing written to either ever reaches the
    // other; a name already taken by an earlier kept copy is never reused.
    const QString damga = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString bozuk;
    for (int n = 1;; ++n) {
        bozuk = yol + QLatin1Char('.') + damga +
                (n > 1 ? QLatin1Char('_') + QString::number(n) : QString()) +
                QStringLiteral(".bozuk");
        bool alinmis = QFileInfo::exists(bozuk);
        for (const char* ek : YAN_DOSYALAR)
            alinmis = alinmis || QFileInfo::exists(bozuk + QLatin1String(ek));
        if (!alinmis) break;
    }
    const auto vazgec = [&](const QString& ad) {
        sil(bozuk);
        for (const char* ek : YAN_DOSYALAR) sil(bozuk + QLatin1String(ek));
        throw hata::DegerHatasi(
            QStringLiteral("Yedek geri yüklenemedi: %1 dosyası saklanamadı.").arg(deger::ayrik(ad)));
    };
    // Side files first and the file last: a kept file under its name has all of them.
    for (const char* ek : YAN_DOSYALAR) {
        const QString p = yol + QLatin1String(ek);
        if (!QFileInfo::exists(p)) continue;
        try {
            guvenli_kopyala(p, bozuk + QLatin1String(ek));
        } catch (const std::exception&) {
            vazgec(QFileInfo(p).fileName());
        }
    }
    if (QFileInfo::exists(yol)) {
        try {
            guvenli_kopyala(yol, bozuk);
        } catch (const std::exception&) {
            vazgec(QFileInfo(yol).fileName());
        }
    }
    // Only now the restored copy: once it is whole the repair is finished, at the next start
    // if a cut comes first (`kurtarilani_yerine_koy`).
    guvenli_kopyala(yedek_yolu, gecici);
    try {
        yerine_hazirla(gecici);
    } catch (...) {
        sil(gecici);
        throw;
    }
    // What stays beside the data path belongs to the kept copy, and goes from the disk before
    // the restored file takes the name: none may meet it.
    try {
        yan_dosyalari_sil(yol);
        yerine_koy(gecici, yol);
    } catch (...) {
        sil(gecici);
        throw;
    }
    return std::make_shared<veri::Veri>(yol, veri::Veri::Acilis::VarOlan);
}

}  // namespace yedek
