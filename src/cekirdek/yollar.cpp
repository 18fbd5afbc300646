/*
 * Works out the paths of the program folder, its resources, the settings folder and the data
 * folder from environment variables, Qt and the running executable. No function here keeps a
 * result between calls, so a changed environment variable counts from the next call on. Only
 * kullanici_klasoru creates anything on disk; the others just answer with a path.
 */
#include "cekirdek/yollar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>
#include <filesystem>
#include <system_error>

#include "cekirdek/deger.h"
#include "cekirdek/hata.h"

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <iterator>
#endif

namespace yollar {

namespace {

constexpr QLatin1String KLASOR_ADI{"Tarvelo Rizu"};

// Path of the running executable when there is no application object.
QString _calisan_dosya() {
#ifdef Q_OS_WIN
    wchar_t yol[32768];
    const DWORD n = GetModuleFileNameW(nullptr, yol, DWORD(std::size(yol)));
    // GetModuleFileNameW returns the buffer size when the path was cut, so n must be smaller than
    // 32768 for the text to be whole.
    if (n > 0 && n < std::size(yol))
        return QDir::fromNativeSeparators(QString::fromWCharArray(yol, n));
#else
    std::error_code hata_kodu;
    const auto yol = std::filesystem::read_symlink("/proc/self/exe", hata_kodu);
    if (!hata_kodu) return QFile::decodeName(QByteArray::fromStdString(yol.string()));
#endif
    return {};
}

}  // namespace

QString program_klasoru() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    const QString dosya = _calisan_dosya();
    if (dosya.isEmpty()) return QDir::currentPath();
    return QFileInfo(dosya).absolutePath();
}

QString kaynak(const QStringList& parcalar) {
    // Test executables live in a sub-folder of the build tree; CTest points
    // TR_KAYNAK at the build's own "kaynak" folder for them.
    QString yol = qEnvironmentVariable("TR_KAYNAK");
    if (yol.isEmpty()) yol = program_klasoru() + QStringLiteral("/kaynak");
    for (const QString& p : parcalar) yol += QLatin1Char('/') + p;
    return yol;
}

QString kullanici_klasoru() {
    QString k = qEnvironmentVariable("TARVELO_CARI_AYAR");
    if (k.isEmpty()) {
        QString taban = qEnvironmentVariable("APPDATA");
        if (taban.isEmpty()) taban = QDir::homePath() + QStringLiteral("/.config");
        k = taban + QLatin1Char('/') + KLASOR_ADI;
    }
    std::error_code hata_kodu;
#ifdef Q_OS_WIN
    const std::filesystem::path yol(k.toStdWString());
#else
    const std::filesystem::path yol(QFile::encodeName(k).toStdString());
#endif
    std::filesystem::create_directories(yol, hata_kodu);
    // create_directories reports no error when the folder already exists, and the error_code
    // overload reports failures through hata_kodu instead of a filesystem exception. The isDir
    // check then confirms that k really is a folder.
    if (hata_kodu || !QFileInfo(k).isDir()) {
        const QString neden = hata_kodu ? QString::fromLocal8Bit(hata_kodu.message().c_str())
                                        : QStringLiteral("bir klasör değil");
        throw hata::Hata(QStringLiteral("Kullanıcı ayar klasörü oluşturulamadı: %1 (%2)")
                             .arg(deger::ayrik(QDir::toNativeSeparators(k)), neden));
    }
    return k;
}

QString varsayilan_klasor() {
    const QString ortam = qEnvironmentVariable("TARVELO_CARI_VERI");
    if (!ortam.isEmpty()) return ortam;
    QString klasor = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation can name a Documents folder that does not exist, hence the isDir check
    // before it is used.
    if (klasor.isEmpty() || !QFileInfo(klasor).isDir()) klasor = QDir::homePath();
    return klasor + QLatin1Char('/') + KLASOR_ADI;
}

}  // namespace yollar
