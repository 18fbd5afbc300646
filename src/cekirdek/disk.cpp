/*
 * Makes renames, hard links and file contents last on the disk, and reports completed steps to a
 * watcher. Renames and links change the names first and then sync the folders that hold them. File
 * contents have a call of their own, which no rename here makes, so a caller that needs the data
 * on the disk first must sync the file before renaming it. The watcher function is the state
 * shared by all of this.
 */
#include "cekirdek/disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "cekirdek/deger.h"
#include "cekirdek/hata.h"
#include "cekirdek/ic.h"

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#endif

#include <mutex>

namespace disk {

namespace {

void bildir(Olay::Tur tur, const QString& kaynak, const QString& hedef) {
    // One at a time: copies of a backup are put in place from more than one thread.
    static std::mutex kilit;
    // Held while the watcher runs and not recursive, so a watcher must not rename or sync through
    // these functions itself.
    std::lock_guard l(kilit);
    if (const auto& g = _gozcu()) g({tur, kaynak, hedef});
}

QString klasoru(const QString& dosya) { return QFileInfo(dosya).absolutePath(); }

}  // namespace

// Returned by reference, so assigning to the result installs a watcher. It starts empty, and then
// nothing is reported.
std::function<void(const Olay&)>& _gozcu() {
    static std::function<void(const Olay&)> g;
    return g;
}

namespace {

bool esitle(const QString& klasor, int* hata_kodu) {
    const QString k = QFileInfo(klasor).absoluteFilePath();
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(k).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;  // no folder, nothing of ours in it to keep
    // A file system that cannot sync folders (EINVAL) keeps its entries its own way.
    const bool hata = ::fsync(fd) != 0 && errno == EIO;
    ::close(fd);
    if (hata) {
        if (hata_kodu) *hata_kodu = EIO;
        return false;
    }
#else
    Q_UNUSED(hata_kodu);
#endif
    bildir(Olay::Esitleme, {}, k);
    return true;
}

}  // namespace

bool dosyayi_esitle(QFile& f) {
    // Qt's own buffer has to reach the system first, because the sync below covers only what the
    // system already holds.
    if (!f.flush()) return false;
#ifdef Q_OS_WIN
    if (_commit(f.handle()) != 0) return false;
#else
    if (::fsync(f.handle()) != 0) return false;
#endif
    bildir(Olay::DosyaEsitleme, {}, QFileInfo(f.fileName()).absoluteFilePath());
    return true;
}

void klasoru_esitle(const QString& klasor) {
    // No error number is asked for: the one failure `esitle` returns is a disk error, which the
    // message already names.
    if (!esitle(klasor, nullptr))
        throw hata::Hata(
            QStringLiteral("Klasör diske yazılamadı (disk hatası): %1")
                .arg(deger::ayrik(QDir::toNativeSeparators(QFileInfo(klasor).absoluteFilePath()))));
}

bool yerine_koy(const QString& kaynak, const QString& hedef, int* hata_kodu) {
#ifdef Q_OS_WIN
    const bool tamam =
        MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(kaynak).utf16()),
                    reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(hedef).utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!tamam) {
        if (hata_kodu) *hata_kodu = int(GetLastError());
        return false;
    }
#else
    if (::rename(QFile::encodeName(kaynak).constData(), QFile::encodeName(hedef).constData()) != 0) {
        if (hata_kodu) *hata_kodu = errno;
        return false;
    }
#endif
    bildir(Olay::Tasima, QFileInfo(kaynak).absoluteFilePath(), QFileInfo(hedef).absoluteFilePath());
    // The rename has already happened here and is not undone: false from this point on means the
    // file bears its new name but a folder could not be synced.
    if (!esitle(klasoru(hedef), hata_kodu)) return false;
    // A move within one folder needs one sync. Between two folders the source is synced as well,
    // or the old name could come back after a power cut.
    return klasoru(kaynak) == klasoru(hedef) || esitle(klasoru(kaynak), hata_kodu);
}

void yerine_koy(const QString& kaynak, const QString& hedef) {
    int kod = 0;
    if (yerine_koy(kaynak, hedef, &kod)) return;
#ifdef Q_OS_WIN
    const QString neden = QStringLiteral("sistem hatası %1").arg(kod);
#else
    const QString neden = QString::fromLocal8Bit(std::strerror(kod));
#endif
    throw hata::Hata(QStringLiteral("Dosya yerine konamadı: %1 (%2)")
                         .arg(deger::ayrik(QDir::toNativeSeparators(hedef)), neden));
}

bool ikinci_ad(const QString& kaynak, const QString& hedef) {
#ifdef Q_OS_WIN
    if (!CreateHardLinkW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(hedef).utf16()),
                         reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(kaynak).utf16()),
                         nullptr))
        return false;
#else
    if (::link(QFile::encodeName(kaynak).constData(), QFile::encodeName(hedef).constData()) != 0)
        return false;
#endif
    // A link whose folder could not be synced is taken back, so false is not meant to leave a
    // second name behind.
    if (esitle(klasoru(hedef), nullptr)) return true;
    QFile::remove(hedef);
    return false;
}

void olusturuldu(const QString& dosya) {
    if (!QFileInfo::exists(dosya)) return;
    klasoru_esitle(klasoru(dosya));
}

}  // namespace disk
