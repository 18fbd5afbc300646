// What the import targets share: one data file on a memory file system, and each
// input's import undone again, so that every run starts from the same file.
#pragma once
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>

#include "cekirdek/cari.h"
#include "cekirdek/veri.h"

namespace fuzz_ic {

inline QString klasor() {
    static const QString k = [] {
        const QString taban =
            QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        const QString d = taban + QStringLiteral("/tr_fuzz_") + QString::number(getpid());
        QDir().mkpath(d);
        static const QString* silinecek = new QString(d);  // outlives the statics at exit
        std::atexit([] { QDir(*silinecek).removeRecursively(); });
        return d;
    }();
    return k;
}

// A year with a few accounts (two with tax numbers), a product and a counter.
inline veri::Veri& veri_dosyasi() {
    static veri::Veri* v = [] {
        // The engine's refusals are logged as warnings: thousands of runs would only print them.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        auto* d = new veri::Veri(klasor() + QStringLiteral("/Deneme 2025.kovd"));
        d->q(QStringLiteral("PRAGMA synchronous = OFF"));
        cari::ekle(*d, Kayit{{"unvan", "Acar Ltd"}, {"vergi_no", "1234567890"}});
        cari::ekle(*d, Kayit{{"unvan", "Bora Tic"}, {"vergi_no", "12345678901"}}, 150000);
        cari::ekle(*d, Kayit{{"unvan", "Işık"}, {"kod", "C00007"}});
        cari::toplamlari_hazirla(*d);  // as an opened file has them, outside the undone runs
        return d;
    }();
    return *v;
}

inline qint64 say(veri::Veri& v, const char* tablo) {
    return v.deger(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tablo)).toLongLong();
}

inline void yaz(const QString& yol, const QByteArray& b) {
    QFile f(yol);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(b) != b.size()) std::abort();
}

struct Geri {};

// Runs `f` in a transaction that is always undone.
template <class F>
void geri_alarak(veri::Veri& v, F&& f) {
    try {
        v.islem([&] {
            f();
            throw Geri{};
        });
    } catch (const Geri&) {
    }
}

// Bytes read off the front of the input; zero once it is used up.
struct Okur {
    const uint8_t* p;
    size_t n;
    uint8_t bayt() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    bool bitti() const { return n == 0; }
};

}  // namespace fuzz_ic
