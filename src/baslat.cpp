#include "baslat.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <QLibraryInfo>
#include <QTranslator>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QWidget>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "arayuz/ortak/ortak.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/donem.h"
#include "cekirdek/veri.h"
#include "destek.h"
#include "baslat_ic.h"
#include "tek_kopya.h"

namespace baslat {

namespace {

bool dosya_var(const QString& yol) { return !yol.isEmpty() && QFileInfo(yol).isFile(); }

void sonlandirici() {
    // An error that escaped everything (a thread, a destructor): logged before the end.
    if (auto e = std::current_exception())
        destek::beklenmeyen(e);
    else
        destek::beklenmeyen(QStringLiteral("Program beklenmedik biçimde sonlandı.\n") + destek::yigin_izi(1));
    std::abort();
}

}  // namespace

QStringList _mevcut_dosyalar(const QStringList& argumanlar) {
    QStringList l;
    for (const QString& a : argumanlar)
        if (dosya_var(a)) l << a;
    return l;
}

QString _veri_dosyasi(const QStringList& argumanlar) {
    for (const QString& a : argumanlar)
        if (a.endsWith(veri::UZANTI, Qt::CaseInsensitive) && dosya_var(a)) return a;
    return {};
}

QStringList _son_dosyalar(const QString& komut_dosyasi, const QVariant& kayitli) {
    QStringList l;
    if (!komut_dosyasi.isEmpty()) l << QFileInfo(komut_dosyasi).absoluteFilePath();
    for (const QVariant& d : kayitli.toList()) {
        const QString y = d.toString();
        if (dosya_var(y)) l << y;
    }
    return l;
}

QString _acilacak(const QStringList& dosyalar, const QString& acik_yol) {
    for (const QString& d : dosyalar) {
        if (!d.endsWith(veri::UZANTI, Qt::CaseInsensitive) || !dosya_var(d)) continue;
        if (donem::ayni_yol(d, acik_yol)) return {};
        return d;
    }
    return {};
}

namespace {

void _hata_kancasi(std::exception_ptr hata) { destek::beklenmeyen(hata); }

}  // namespace

QString _devir_mesaji(bool dosya_var) {
    return QStringLiteral("Tarvelo Rizu bu kullanıcı için zaten açık; açık olan pencere öne "
                          "getirildi") +
           (dosya_var ? QStringLiteral(" ve dosya ona iletildi.") : QStringLiteral(".")) +
           QStringLiteral("\n\nPencereyi göremiyorsanız program başka bir ekranda ya da oturumda "
                          "açıktır: oradan kullanın ya da kapatıp yeniden başlatın.");
}

void _calisma_klasoru() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    // What Qt would fall back to, made here with the rights it asks for.
    const QByteArray yol = QFile::encodeName(QDir::tempPath()) + "/runtime-" +
                           QByteArray::number(qulonglong(::getuid()));
    if (::mkdir(yol.constData(), 0700) != 0 && errno != EEXIST) return;
    struct stat st {};
    if (::lstat(yol.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return;
    if ((st.st_mode & 0777) != 0700 && ::chmod(yol.constData(), 0700) != 0) return;
    qputenv("XDG_RUNTIME_DIR", yol);
#endif
}

bool turkce_ceviri(QCoreApplication& app) {
    // Qt's own texts (standard buttons, file dialogs) in Turkish.
    auto* c = new QTranslator(&app);
    if (!c->load(QStringLiteral("qtbase_tr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete c;
        return false;
    }
    return QCoreApplication::installTranslator(c);
}

#ifdef Q_OS_UNIX
namespace {
int g_sinyal_boru[2] = {-1, -1};
void sinyal_geldi(int) {
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(g_sinyal_boru[1], &c, 1);
}
}  // namespace
#endif

namespace {

// On POSIX systems, ending signals (TERM, INT, HUP) close the windows and end the event
// loop, so everything the program cleans up on a normal end is cleaned up.
void _sinyalle_kapan(QCoreApplication& app) {
#ifdef Q_OS_UNIX
    // Ended by the session (logout, kill): close the windows as the user would, so the
    // closing backup runs and this run's temporary folder goes with the application.
    if (g_sinyal_boru[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_sinyal_boru) != 0)
        return;
    auto* n = new QSocketNotifier(g_sinyal_boru[0], QSocketNotifier::Read, &app);
    QObject::connect(n, &QSocketNotifier::activated, &app, [] {
        char c;
        [[maybe_unused]] const auto r = ::read(g_sinyal_boru[0], &c, 1);
        ortak::sonlan();
    });
    struct sigaction sa {};
    sa.sa_handler = sinyal_geldi;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &sa, nullptr);
#else
    Q_UNUSED(app);
#endif
}

// On POSIX systems, makes whatever the program creates owner-only (folders 700, files 600).
void _yalniz_sahibi() {
#ifdef Q_OS_UNIX
    // Data, backups, workbooks, settings and the log are the user's alone:
    // folders 700, files 600.
    ::umask(077);
#endif
}

}  // namespace

int calistir(int argc, char** argv, const Ekranlar& ekranlar) {
    _calisma_klasoru();
    _yalniz_sahibi();
    // The error log first; without it the program does not start.
    {
        QFile f(destek::HATA_KAYDI());
        if (!f.open(QIODevice::Append)) return 1;
    }
    destek::kayit_ac();
    std::set_terminate(sonlandirici);
    ortak::kancalar().beklenmeyen = _hata_kancasi;
    try {
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        destek::Uygulama app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Tarvelo Rizu"));
        QApplication::setOrganizationName(QStringLiteral("Tarvelo"));
        turkce_ceviri(app);
        _sinyalle_kapan(app);
        QStringList argumanlar = QApplication::arguments();
        if (!argumanlar.isEmpty()) argumanlar.removeFirst();

        // The window holder: empty until the main window is built.
        QPointer<QWidget> pencere;
        // A running copy takes the files over and this one ends; otherwise this
        // copy listens from now on, so later starts are heard at the start screen too.
        const QStringList iletilen = _mevcut_dosyalar(argumanlar);
        if (tek_kopya::ilet_veya_dinle(PROGRAM, iletilen, [&](const QStringList& d) {
                if (ekranlar.dosya_geldi) ekranlar.dosya_geldi(pencere, d);
            })) {
            // Never silently: the running copy may be on another display.
            const QString m = _devir_mesaji(!iletilen.isEmpty());
            fprintf(stderr, "%s\n", m.toLocal8Bit().constData());
            if (ekranlar.devredildi) ekranlar.devredildi(m);
            return 0;
        }
        struct Dinleme {
            ~Dinleme() { tek_kopya::dinlemeyi_birak(); }
        } dinleme;
        tema::uygula(app);
        QApplication::setWindowIcon(tema::uygulama_ikonu());

        const QString komut = _veri_dosyasi(argumanlar);
        const QVariantMap ayar = ekranlar.ayar_oku ? ekranlar.ayar_oku() : QVariantMap();
        const QStringList son = _son_dosyalar(komut, ayar.value(QStringLiteral("son_dosyalar")));
        const QString secili = !komut.isEmpty() ? QFileInfo(komut).absoluteFilePath()
                                                : ayar.value(QStringLiteral("son_dosya")).toString();

        VeriP v = ekranlar.giris ? ekranlar.giris(son, secili, nullptr) : nullptr;
        if (!v) return 0;
        pencere = ekranlar.ana_pencere(v);
        tek_kopya::pencere_bagla(pencere);
        if (ekranlar.kuruldu) ekranlar.kuruldu(pencere);
        ortak::pencere_goster(pencere);
        if (ekranlar.basladi) ekranlar.basladi(pencere);
        const int kod = app.exec();
        delete pencere.data();
        return kod;
    } catch (...) {
        _hata_kancasi(std::current_exception());
        return 1;
    }
}

}  // namespace baslat
