/*
 * Runs socket work in forked children that drop from root to `nobody`, so a test can meet a socket
 * or a client of another user. The listener child and the test share two pipes: closing the
 * control pipe tells the child to stop, and the result pipe carries a ready byte, then the two
 * totals. baslat() returns after the ready byte or the child's early end, and bitir() collects the
 * totals and reaps the child. The one-shot sender reports through its exit status alone.
 */
#include "yardim/yabanci.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>
#endif

namespace yardim {

#ifdef Q_OS_UNIX
namespace {

struct Kimlik {
    uid_t uid = 0;
    gid_t gid = 0;
    bool var = false;
};

// Looked up before the fork, since getpwnam is not async-signal-safe. An entry with uid 0 counts
// as absent, as switching to it would drop nothing.
Kimlik hic_kimse() {
    Kimlik k;
    if (const passwd* p = ::getpwnam("nobody")) {
        k.uid = p->pw_uid;
        k.gid = p->pw_gid;
        k.var = k.uid != 0;
    }
    return k;
}

// In the child, after fork (only async-signal-safe calls from here on): becomes `k` for
// good, or ends.
void dus(const Kimlik& k) {
    // Groups and gid go first: after setuid the process no longer has the privilege to change
    // them. Called as root, setuid replaces the saved id too, so there is no way back.
    if (::setgroups(0, nullptr) != 0 || ::setgid(k.gid) != 0 || ::setuid(k.uid) != 0) ::_exit(90);
    if (::getuid() == 0 || ::geteuid() == 0) ::_exit(91);
}

bool adres_yap(const std::string& yol, sockaddr_un& a) {
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    // The path needs room for its closing NUL: where sun_path holds 108 bytes, 107 fit and 108 are
    // refused.
    if (yol.size() >= sizeof a.sun_path) return false;
    std::memcpy(a.sun_path, yol.c_str(), yol.size() + 1);
    return true;
}

// Loops because one write may take only part of the bytes.
bool tam_yaz(int fd, const void* p, size_t n) {
    const char* c = static_cast<const char*>(p);
    while (n > 0) {
        const ssize_t y = ::write(fd, c, n);
        if (y <= 0) return false;
        c += y;
        n -= size_t(y);
    }
    return true;
}

// Also false when the other end closes before `n` bytes came, which is how the parent notices a
// child that ended early.
bool tam_oku(int fd, void* p, size_t n) {
    char* c = static_cast<char*>(p);
    while (n > 0) {
        const ssize_t y = ::read(fd, c, n);
        if (y <= 0) return false;
        c += y;
        n -= size_t(y);
    }
    return true;
}

}  // namespace
#endif

QString yabanci_olamaz() {
#ifdef Q_OS_UNIX
    if (::geteuid() != 0) return QStringLiteral("needs root to act as another user (nobody)");
    if (!hic_kimse().var) return QStringLiteral("no user nobody on this machine");
    return {};
#else
    return QStringLiteral("POSIX only");
#endif
}

// Stops and reaps a child the test left running.
YabanciDinleyici::~YabanciDinleyici() {
    if (pid_ > 0) bitir();
}

bool YabanciDinleyici::baslat(const QStringList& klasorler, const QString& soket) {
#ifdef Q_OS_UNIX
    const Kimlik k = hic_kimse();
    if (!k.var || pid_ > 0) return false;
    // Paths and address are converted before the fork, because allocating memory in the child is
    // not async-signal-safe.
    std::vector<std::string> kl;
    for (const QString& d : klasorler) kl.push_back(QFile::encodeName(d).toStdString());
    const std::string s = QFile::encodeName(soket).toStdString();
    sockaddr_un adres{};
    if (!s.empty() && !adres_yap(s, adres)) return false;
    int kontrol[2], sonuc[2];
    if (::pipe(kontrol) != 0) return false;
    if (::pipe(sonuc) != 0) {
        ::close(kontrol[0]);
        ::close(kontrol[1]);
        return false;
    }
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::close(kontrol[1]);
        ::close(sonuc[0]);
        // Comes before mkdir and bind, so the folders and the socket belong to `nobody`.
        dus(k);
        for (const std::string& d : kl)
            if (::mkdir(d.c_str(), 0700) != 0) ::_exit(92);
        int lfd = -1;
        if (!s.empty()) {
            lfd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (lfd < 0 || ::bind(lfd, reinterpret_cast<sockaddr*>(&adres), sizeof adres) != 0 ||
                ::listen(lfd, 8) != 0 || ::chmod(s.c_str(), 0777) != 0)
                ::_exit(93);
        }
        // Sent once the folders exist and the socket listens, so a client started after baslat()
        // returned true finds it ready.
        if (!tam_yaz(sonuc[1], "H", 1)) ::_exit(94);
        int baglanti = 0;
        long long bayt = 0;
        // Until the test is done; then what is still waiting is taken too.
        for (bool son = false;;) {
            // poll ignores a negative descriptor, so without a socket only the control pipe is
            // watched. Once `son` is set, only the listener is polled, and 200 ms without a new
            // connection ends the loop.
            pollfd p[2] = {{lfd, POLLIN, 0}, {kontrol[0], POLLIN, 0}};
            const int n = son ? ::poll(p, 1, 200) : ::poll(p, 2, -1);
            if (n < 0) ::_exit(95);
            if (son && n == 0) break;
            // Nothing is ever written to the control pipe; closing its write end raises POLLHUP,
            // which arrives in revents unasked.
            if (!son && p[1].revents) son = true;
            if (lfd < 0 && son) break;
            if (lfd >= 0 && (p[0].revents & POLLIN)) {
                const int c = ::accept(lfd, nullptr, nullptr);
                if (c < 0) continue;
                ++baglanti;
                char tampon[4096];
                for (;;) {
                    pollfd pc{c, POLLIN, 0};
                    // Connections are served one after another, so a client silent for 2 s is
                    // given up rather than holding the child forever.
                    if (::poll(&pc, 1, 2000) <= 0) break;
                    const ssize_t n = ::read(c, tampon, sizeof tampon);
                    if (n <= 0) break;
                    bayt += n;
                }
                ::close(c);
            }
        }
        // bitir() reads the same types in the same order: the int count, then the long long bytes.
        tam_yaz(sonuc[1], &baglanti, sizeof baglanti);
        tam_yaz(sonuc[1], &bayt, sizeof bayt);
        ::_exit(0);
    }
    ::close(kontrol[0]);
    ::close(sonuc[1]);
    // Stored before the ready byte is awaited, so a child that failed its setup is still reaped by
    // bitir() or the destructor.
    pid_ = pid;
    kontrol_ = kontrol[1];
    sonuc_ = sonuc[0];
    char h = 0;
    return tam_oku(sonuc_, &h, 1) && h == 'H';
#else
    Q_UNUSED(klasorler);
    Q_UNUSED(soket);
    return false;
#endif
}

std::pair<int, qint64> YabanciDinleyici::bitir() {
    std::pair<int, qint64> r{-1, -1};
#ifdef Q_OS_UNIX
    // Without a child, as on a second call, the result is {-1, -1}; a child that ended before
    // sending its totals gives the same.
    if (pid_ <= 0) return r;
    ::close(kontrol_);
    int baglanti = 0;
    long long bayt = 0;
    if (tam_oku(sonuc_, &baglanti, sizeof baglanti) && tam_oku(sonuc_, &bayt, sizeof bayt))
        r = {baglanti, qint64(bayt)};
    ::close(sonuc_);
    int durum = 0;
    ::waitpid(pid_, &durum, 0);
    pid_ = -1;
#endif
    return r;
}

bool yabanci_gonder(const QString& soket, const QByteArray& mesaj) {
#ifdef Q_OS_UNIX
    const Kimlik k = hic_kimse();
    if (!k.var) return false;
    const std::string s = QFile::encodeName(soket).toStdString();
    sockaddr_un adres{};
    if (!adres_yap(s, adres)) return false;
    const std::string m = mesaj.toStdString();
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        dus(k);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&adres), sizeof adres) != 0)
            ::_exit(1);
        // The listener may close at once; a write into a closed socket must not kill us.
        ::signal(SIGPIPE, SIG_IGN);
        // The outcome is ignored: once connected, the child exits 0 even if the listener closed
        // before taking the whole message.
        tam_yaz(fd, m.data(), m.size());
        ::close(fd);
        ::_exit(0);
    }
    int durum = 0;
    if (::waitpid(pid, &durum, 0) != pid) return false;
    // False also for the exit codes 90 and 91 of a failed drop to `nobody`, and for a child ended
    // by a signal.
    return WIFEXITED(durum) && WEXITSTATUS(durum) == 0;
#else
    Q_UNUSED(soket);
    Q_UNUSED(mesaj);
    return false;
#endif
}

}  // namespace yardim
