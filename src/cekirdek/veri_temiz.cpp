// A cleaned copy of a data file refused for objects the program does not make.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <atomic>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include <sqlite3.h>

#include "cekirdek/disk.h"
#include "cekirdek/ic.h"
#include "cekirdek/ilerleme.h"
#include "cekirdek/veri.h"
#include "cekirdek/veri_ic.h"

namespace veri {

namespace {

const QString ONEK = QStringLiteral("Temizlenmiş kopya oluşturulamadı: ");
const QStringList YAN_DOSYALAR = {QStringLiteral("-journal"), QStringLiteral("-wal"),
                                  QStringLiteral("-shm")};
constexpr qint64 PARCA = 4 * 1024 * 1024;
constexpr qint64 MB = 1024 * 1024;

[[noreturn]] void olmadi(const QString& neden) { throw hata::DegerHatasi(ONEK + neden); }

void durdur_mu(const std::atomic<bool>* vazgec) {
    if (vazgec && vazgec->load())
        throw hata::DegerHatasi(QStringLiteral(
            "Temizlenmiş kopya oluşturulmadı: durduruldu. Asıl dosya değiştirilmedi."));
}

bool diske_yaz(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadWrite) && disk::dosyayi_esitle(f);
}

// Copies `kaynak` into the open `hedef` part by part, telling how far it is.
void kopyala(const QString& kaynak, QFile& hedef, bool ana, const std::atomic<bool>* vazgec) {
    QFile k(kaynak);
    if (!k.open(QIODevice::ReadOnly))
        olmadi(QStringLiteral("dosya okunamadı: %1").arg(QDir::toNativeSeparators(kaynak)));
    const qint64 toplam = k.size();
    QByteArray tampon;
    for (qint64 yapilan = 0;;) {
        durdur_mu(vazgec);
        tampon = k.read(PARCA);
        if (tampon.isEmpty()) {
            if (k.error() != QFileDevice::NoError)
                olmadi(QStringLiteral("dosya okunamadı: %1").arg(QDir::toNativeSeparators(kaynak)));
            break;
        }
        if (hedef.write(tampon) != tampon.size())
            throw hata::MotorHatasi(SQLITE_FULL, disk_mesaji(SQLITE_FULL, Is::Kopya));
        yapilan += tampon.size();
        if (ana)
            ilerleme::bildir(QStringLiteral("Dosya kopyalanıyor: %1 / %2 MB")
                                 .arg((yapilan + MB - 1) / MB)
                                 .arg((toplam + MB - 1) / MB),
                             yapilan / MB, (toplam + MB - 1) / MB);
    }
    if (!hedef.flush()) throw hata::MotorHatasi(SQLITE_FULL, disk_mesaji(SQLITE_FULL, Is::Kopya));
}

// `ad` with `ek` behind it, cut on a character so that the name and its side files'
// names fit a file system's 255 bytes.
QString sigdir(QString ad, const QString& ek) {
    while (!ad.isEmpty() && (ad + ek + QStringLiteral("-journal")).toUtf8().size() > 255) {
        ad.chop(ad.size() >= 2 && ad.back().isLowSurrogate() ? 2 : 1);
        while (!ad.isEmpty() && ad.back().isSpace()) ad.chop(1);
    }
    return ad + ek;
}

bool ad_bos(const QString& yol) {
    if (QFileInfo::exists(yol) || QFileInfo(yol).isSymLink()) return false;
    for (const QString& ek : YAN_DOSYALAR)
        if (QFileInfo::exists(yol + ek) || QFileInfo(yol + ek).isSymLink()) return false;
    return true;
}

QString tirnakla(const QString& ad) {
    return u'"' + QString(ad).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Drops the foreign objects of the copy on `b`. Each drop reads the whole schema: a file
// holding thousands of them takes seconds, told as it goes.
void temizle(Baglanti& b, const std::atomic<bool>* vazgec) {
    const QList<std::pair<QString, QString>> yabancilar = birakilacak_yabancilar(b);
    if (yabancilar.isEmpty()) return;
    ilerleme::Sayac sayac(QStringLiteral("Programın yapmadığı nesneler siliniyor"),
                          yabancilar.size(), QStringLiteral("nesne"));
    _tek_islem(b, [&] {
        // What names a table goes before it.
        for (const char* tur : {"trigger", "view", "index", "table"})
            for (const auto& [t, ad] : yabancilar)
                if (t == QLatin1String(tur)) {
                    durdur_mu(vazgec);
                    b.q(QStringLiteral("DROP %1 IF EXISTS %2").arg(t.toUpper(), tirnakla(ad)));
                    sayac.ilerle();
                }
    });
}

}  // namespace

QString temiz_kopya(const QString& yol_, const QString& ad, const std::atomic<bool>* vazgec) {
    const QString yol = mutlak_yol(yol_);
    if (ad.isEmpty() || ad.contains(u'/') || ad.contains(u'\\') || ad.startsWith(u'.'))
        olmadi(QStringLiteral("kopyanın adı geçersiz."));
    if (!QFileInfo(yol).isFile()) throw hata::DegerHatasi(bulunamadi(yol));
    const QString klasor = QFileInfo(yol).absolutePath();

    // Built under a hidden name of its own, so that no name of ours ever holds half a copy.
    QTemporaryFile gecici(
        QDir(klasor).filePath(QStringLiteral(".temizleniyor-XXXXXX") + UZANTI + TEMIZ_GECICI_EK));
    gecici.setAutoRemove(false);
    if (!gecici.open())
        throw hata::MotorHatasi(SQLITE_CANTOPEN, motor_mesaji(SQLITE_CANTOPEN, Is::Kopya));
    const QString g = gecici.fileName();
    const auto sil = [&] {
        gecici.close();
        QFile::remove(g);
        for (const QString& ek : YAN_DOSYALAR) QFile::remove(g + ek);
    };
    try {
        ilerleme::bildir(QStringLiteral("Dosya kopyalanıyor…"));
        kopyala(yol, gecici, true, vazgec);
        gecici.close();
        // The journal or log of an interrupted write goes with it, and is replayed in the copy.
        for (const QString& ek : {QStringLiteral("-journal"), QStringLiteral("-wal")}) {
            if (!QFileInfo(yol + ek).isFile()) continue;
            QFile yan(g + ek);
            if (!yan.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                throw hata::MotorHatasi(SQLITE_CANTOPEN, motor_mesaji(SQLITE_CANTOPEN, Is::Kopya));
            kopyala(yol + ek, yan, false, vazgec);
        }

        {
            Baglanti b(g, Baglanti::Kip::VarOlan);
            // Nothing of the file runs on this connection.
            sqlite3_db_config(b.db(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
            sqlite3_db_config(b.db(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
            b.q(QStringLiteral("PRAGMA foreign_keys = OFF"));
            // A newer version's objects are its own, another program's file is not ours to clean.
            const bool meta =
                b.q1(QStringLiteral(
                         "SELECT 1 FROM sqlite_master WHERE type='table' AND name='meta'"))
                    .has_value();
            if (meta && b.deger(QStringLiteral("SELECT deger FROM meta WHERE anahtar='sema_surum'"))
                                .toString()
                                .trimmed()
                                .toLongLong() > SEMA_SURUM)
                olmadi(
                    QStringLiteral("bu veri dosyası programın daha yeni bir sürümüyle "
                                   "oluşturulmuş. Programı güncelleyin."));
            if (!bizim_dosya(b))
                olmadi(YABANCI_DOSYA + QStringLiteral(" Asıl dosya değiştirilmedi."));
            temizle(b, vazgec);
            const QString kalan = yabanci_nesne(b);
            if (!kalan.isEmpty())
                olmadi(QStringLiteral("temizlendikten sonra da kopyada %1. Kopya silindi; asıl "
                                      "dosya değiştirilmedi.")
                           .arg(kalan));
            if (b.deger(QStringLiteral("PRAGMA journal_mode")).toString() == u"wal")
                b.q(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            b.kapat();
        }
        // Everything is in the file itself once its connection closed.
        if (QFileInfo(g + QStringLiteral("-wal")).size() > 0 ||
            QFileInfo(g + QStringLiteral("-journal")).size() > 0)
            throw hata::MotorHatasi(SQLITE_IOERR, motor_mesaji(SQLITE_IOERR, Is::Kopya));
        for (const QString& ek : YAN_DOSYALAR) QFile::remove(g + ek);
        if (!diske_yaz(g))
            throw hata::MotorHatasi(SQLITE_IOERR, motor_mesaji(SQLITE_IOERR, Is::Kopya));

        for (int n = 1; n <= 1000; ++n) {
            const QString ek = n == 1 ? QStringLiteral(" (temizlenmiş)")
                                      : QStringLiteral(" (temizlenmiş %1)").arg(n);
            const QString hedef = QDir(klasor).filePath(sigdir(ad, ek + UZANTI));
            if (!ad_bos(hedef)) continue;
            // A second name never replaces a file; where links cannot be made, a rename
            // that refuses a taken name.
            if (disk::ikinci_ad(g, hedef)) {
                QFile::remove(g);
                disk::klasoru_esitle(klasor);
                return hedef;
            }
            if (!QFileInfo::exists(hedef) && QFile::rename(g, hedef)) {
                disk::klasoru_esitle(klasor);
                return hedef;
            }
            if (!QFileInfo::exists(hedef))
                throw hata::MotorHatasi(SQLITE_CANTOPEN, motor_mesaji(SQLITE_CANTOPEN, Is::Kopya));
        }
        olmadi(QStringLiteral("klasörde bu adla çok fazla kopya var."));
    } catch (...) {
        sil();
        throw;
    }
}

}  // namespace veri
