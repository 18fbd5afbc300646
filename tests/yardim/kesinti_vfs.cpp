/*
 * Models what a disk would hold after a power cut by standing between SQLite and its unix VFS.
 * Calls go on to the unix file; at a successful sync the model also copies the file's bytes, and
 * at a folder sync the folder's entries, into one shared state, then tells the test's callback. A
 * snapshot walks the recorded entries from the watched root and takes for each file its synced
 * bytes, a torn mix or its present bytes. kur() installs the hooks that feed the model, and
 * basla() and bitir() bound one watch.
 */
#include "yardim/kesinti_vfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "cekirdek/disk.h"
#include "cekirdek/ic.h"

namespace kesinti {

namespace {

// One file's body on the disk, whatever names it has.
struct Inod {
    int fd = -1;         // held open, so that its number is not given to another file
    bool motor = false;  // written by the engine: its disk content is `dayanikli`
    QByteArray dayanikli;
};

// A folder is entered with ino 0 and followed by its path; a file is followed by its inode number,
// so a rename keeps its body.
struct Girdi {
    ino_t ino = 0;
    bool klasor = false;
};
using Liste = std::map<QString, Girdi>;

struct Bilgi {
    QString yol;
    ino_t ino = 0;
    bool klasor_bekler = false;  // a new journal or log: its first sync syncs its folder
};

struct Durum {
    bool izle = false;
    QString kok;
    std::function<void(An)> olay;
    std::map<ino_t, Inod> inodlar;
    std::map<QString, Liste> klasorler;  // folder entries as the disk holds them
    // Kept even while nothing is watched, so that basla() finds the files opened before it.
    std::set<Bilgi*> acik;
    bool olayda = false;
    bool yazmalar = false;
};

// Recursive because the callback runs with the lock held and may ask for a snapshot, which locks
// again.
std::recursive_mutex kilit;
Durum d;
sqlite3_vfs* alt_vfs = nullptr;
sqlite3_vfs vfs;
sqlite3_io_methods yontem;

// SQLite allocates szOsFile bytes for each file: this struct comes first and the unix VFS's own
// file right behind it. `taban` must stay the first member, since SQLite sees the whole as an
// sqlite3_file.
struct Dosya {
    sqlite3_file taban;
    Bilgi* b;
};
sqlite3_file* alti(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<Dosya*>(f) + 1); }
Bilgi* bilgi(sqlite3_file* f) { return reinterpret_cast<Dosya*>(f)->b; }

bool altinda(const QString& yol) {
    // The slash keeps siblings out: with the root /t/a, /t/a/x is under it and /t/ab is not.
    return d.izle && (yol == d.kok || yol.startsWith(d.kok + u'/'));
}

// Reads the whole body through a held descriptor, so it also works after the file's name is gone.
// A failed fstat gives an empty array, and a read that stops early gives the part read.
QByteArray oku(int fd) {
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return {};
    QByteArray b(qsizetype(st.st_size), Qt::Uninitialized);
    qsizetype n = 0;
    while (n < b.size()) {
        const ssize_t r = ::pread(fd, b.data() + n, size_t(b.size() - n), off_t(n));
        if (r <= 0) break;
        n += r;
    }
    b.truncate(n);
    return b;
}

// The path matters only at the first sighting; later calls find the body by its number, whatever
// it is called by then.
Inod& inod(ino_t ino, const QString& yol) {
    Inod& i = d.inodlar[ino];
    if (i.fd < 0) i.fd = ::open(QFile::encodeName(yol).constData(), O_RDONLY | O_CLOEXEC);
    return i;
}

Liste tara(const QString& klasor) {
    Liste l;
    DIR* dir = ::opendir(QFile::encodeName(klasor).constData());
    if (!dir) return l;
    while (dirent* e = ::readdir(dir)) {
        if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
        const QString ad = QFile::decodeName(e->d_name);
        const QString yol = klasor + u'/' + ad;
        struct stat st {};
        if (::lstat(QFile::encodeName(yol).constData(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            l[ad] = {0, true};
        } else if (S_ISREG(st.st_mode)) {
            l[ad] = {st.st_ino, false};
            // Opened while the name still exists: if the file is deleted before its folder is
            // synced, a snapshot must still be able to read it.
            inod(st.st_ino, yol);
        }
    }
    ::closedir(dir);
    return l;
}

// Makes the folder's recorded entries those it has now. A subfolder only becomes known, and one
// already known keeps its list, because syncing a parent does not sync what is inside its
// children.
void esitle(const QString& klasor) {
    if (!altinda(klasor)) return;
    Liste& l = d.klasorler[klasor];
    l = tara(klasor);
    for (const auto& [ad, g] : l)
        if (g.klasor) d.klasorler.try_emplace(klasor + u'/' + ad);  // its entries come at its own sync
}

void bildir(An an) {
    // An event raised from within the callback is dropped, so the callback cannot re-enter itself.
    if (!d.izle || !d.olay || d.olayda) return;
    d.olayda = true;
    d.olay(an);
    d.olayda = false;
}

QString ust(const QString& yol) { return QFileInfo(yol).absolutePath(); }

// ---- io methods: the unix file's, with the disk model kept at each sync ----

int k_close(sqlite3_file* f) {
    // The unix file is closed first, then our record is freed. The body stays in the model, since
    // closing a file syncs nothing.
    sqlite3_file* a = alti(f);
    const int rc = a->pMethods ? a->pMethods->xClose(a) : SQLITE_OK;
    std::lock_guard l(kilit);
    d.acik.erase(bilgi(f));
    delete bilgi(f);
    reinterpret_cast<Dosya*>(f)->b = nullptr;
    return rc;
}
int k_read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return alti(f)->pMethods->xRead(alti(f), p, n, o); }
void yazildi(sqlite3_file* f) {
    std::lock_guard l(kilit);
    // A write leaves `dayanikli` as it was; only the callback hears of it, and only if the watch
    // asked for writes.
    if (d.yazmalar && altinda(bilgi(f)->yol)) bildir(An::Yazma);
}
int k_write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
    const int rc = alti(f)->pMethods->xWrite(alti(f), p, n, o);
    yazildi(f);
    return rc;
}
int k_truncate(sqlite3_file* f, sqlite3_int64 n) {
    const int rc = alti(f)->pMethods->xTruncate(alti(f), n);
    yazildi(f);
    return rc;
}
int k_sync(sqlite3_file* f, int bayrak) {
    // Held across the real sync and the copy, so no snapshot from another thread falls between the
    // two.
    std::lock_guard l(kilit);
    Bilgi* b = bilgi(f);
    const bool izlenir = altinda(b->yol);
    if (izlenir) bildir(An::SyncOncesi);
    const int rc = alti(f)->pMethods->xSync(alti(f), bayrak);
    // A file without a name, or one whose stat failed at opening, has ino 0 and stays out of the
    // model. A failed sync leaves the old durable bytes in place.
    if (izlenir && rc == SQLITE_OK && b->ino) {
        Inod& i = inod(b->ino, b->yol);
        i.motor = true;
        i.dayanikli = oku(i.fd);
        // A new journal's name becomes durable with its first sync; a new database file gets no
        // such help and waits for a sync of its folder.
        if (b->klasor_bekler) esitle(ust(b->yol));
        b->klasor_bekler = false;
        bildir(An::Sonra);
    }
    return rc;
}
int k_filesize(sqlite3_file* f, sqlite3_int64* n) { return alti(f)->pMethods->xFileSize(alti(f), n); }
int k_lock(sqlite3_file* f, int k) { return alti(f)->pMethods->xLock(alti(f), k); }
int k_unlock(sqlite3_file* f, int k) { return alti(f)->pMethods->xUnlock(alti(f), k); }
int k_reserved(sqlite3_file* f, int* r) { return alti(f)->pMethods->xCheckReservedLock(alti(f), r); }
int k_fcntl(sqlite3_file* f, int op, void* p) { return alti(f)->pMethods->xFileControl(alti(f), op, p); }
int k_sector(sqlite3_file* f) { return alti(f)->pMethods->xSectorSize(alti(f)); }
int k_device(sqlite3_file* f) { return alti(f)->pMethods->xDeviceCharacteristics(alti(f)); }
int k_shmmap(sqlite3_file* f, int i, int n, int b, void volatile** p) {
    return alti(f)->pMethods->xShmMap(alti(f), i, n, b, p);
}
int k_shmlock(sqlite3_file* f, int o, int n, int b) { return alti(f)->pMethods->xShmLock(alti(f), o, n, b); }
void k_shmbarrier(sqlite3_file* f) { alti(f)->pMethods->xShmBarrier(alti(f)); }
int k_shmunmap(sqlite3_file* f, int s) { return alti(f)->pMethods->xShmUnmap(alti(f), s); }
int k_fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return alti(f)->pMethods->xFetch(alti(f), o, n, p); }
int k_unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return alti(f)->pMethods->xUnfetch(alti(f), o, p); }

// ---- the VFS ----

int k_open(sqlite3_vfs*, sqlite3_filename ad, sqlite3_file* f, int bayrak, int* cikan) {
    auto* p = reinterpret_cast<Dosya*>(f);
    // Null until the open succeeds: SQLite calls xClose even after a failed open if pMethods is
    // set.
    p->taban.pMethods = nullptr;
    p->b = nullptr;
    // Asked before the real open, which may create the file.
    const bool vardi = ad && ::access(ad, F_OK) == 0;
    const int rc = alt_vfs->xOpen(alt_vfs, ad, alti(f), bayrak, cikan);
    if (rc != SQLITE_OK) return rc;
    std::lock_guard l(kilit);
    auto* b = new Bilgi;
    p->b = b;
    p->taban.pMethods = &yontem;
    d.acik.insert(b);
    if (ad) {
        b->yol = QFile::decodeName(ad);
        struct stat st {};
        if (::stat(ad, &st) == 0) b->ino = st.st_ino;
        b->klasor_bekler =
            !vardi && (bayrak & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL));
        if (altinda(b->yol) && b->ino) {
            Inod& i = inod(b->ino, b->yol);
            // A file opened a second time keeps its recorded bytes, because writes through the
            // first handle may still be unsynced.
            if (!i.motor) {
                // Seen first now: a new file has nothing on the disk yet; one written by
                // someone else was synced by its writer.
                i.motor = true;
                i.dayanikli = vardi ? oku(i.fd) : QByteArray();
            }
        }
    }
    return SQLITE_OK;
}

int k_delete(sqlite3_vfs*, const char* ad, int klasor_esitle) {
    const int rc = alt_vfs->xDelete(alt_vfs, ad, klasor_esitle);
    std::lock_guard l(kilit);
    const QString yol = QFile::decodeName(ad);
    if (rc == SQLITE_OK && altinda(yol)) {
        // Without this sync the recorded list keeps the name, so a snapshot brings the deleted
        // file back, as a cut could.
        if (klasor_esitle) esitle(ust(yol));
        bildir(An::Sonra);
    }
    return rc;
}
// The calls below pass alt_vfs, not the wrapper they were given, because the unix VFS must see its
// own structure and the wrapper's pAppData is null.
int k_access(sqlite3_vfs*, const char* ad, int b, int* r) { return alt_vfs->xAccess(alt_vfs, ad, b, r); }
int k_fullpath(sqlite3_vfs*, const char* ad, int n, char* c) { return alt_vfs->xFullPathname(alt_vfs, ad, n, c); }
void* k_dlopen(sqlite3_vfs*, const char* ad) { return alt_vfs->xDlOpen(alt_vfs, ad); }
void k_dlerror(sqlite3_vfs*, int n, char* c) { alt_vfs->xDlError(alt_vfs, n, c); }
void (*k_dlsym(sqlite3_vfs*, void* p, const char* s))(void) { return alt_vfs->xDlSym(alt_vfs, p, s); }
void k_dlclose(sqlite3_vfs*, void* p) { alt_vfs->xDlClose(alt_vfs, p); }
int k_random(sqlite3_vfs*, int n, char* c) { return alt_vfs->xRandomness(alt_vfs, n, c); }
int k_sleep(sqlite3_vfs*, int n) { return alt_vfs->xSleep(alt_vfs, n); }
int k_time(sqlite3_vfs*, double* t) { return alt_vfs->xCurrentTime(alt_vfs, t); }
int k_lasterror(sqlite3_vfs*, int n, char* c) { return alt_vfs->xGetLastError(alt_vfs, n, c); }
int k_time64(sqlite3_vfs*, sqlite3_int64* t) { return alt_vfs->xCurrentTimeInt64(alt_vfs, t); }
int k_setsys(sqlite3_vfs*, const char* a, sqlite3_syscall_ptr p) { return alt_vfs->xSetSystemCall(alt_vfs, a, p); }
sqlite3_syscall_ptr k_getsys(sqlite3_vfs*, const char* a) { return alt_vfs->xGetSystemCall(alt_vfs, a); }
const char* k_nextsys(sqlite3_vfs*, const char* a) { return alt_vfs->xNextSystemCall(alt_vfs, a); }

// Mixes old and new content by 512-byte sectors, each changed one kept or dropped by a coin toss.
// Take 512 old bytes and 1600 new ones with the first sector equal: the sectors at 512, 1024 and
// 1536 are tossed for. If only the last is kept, the result has 1600 bytes, with zeros from 512 to
// 1535.
QByteArray yirt(const QByteArray& eski, const QByteArray& yeni, std::mt19937_64& r) {
    constexpr qsizetype S = 512;
    QByteArray sonuc = eski;
    // A shrunken file may or may not have got its new length; this is one toss for the whole file.
    if (yeni.size() < eski.size() && (r() & 1)) sonuc.truncate(yeni.size());
    const qsizetype n = std::max(eski.size(), yeni.size());
    for (qsizetype o = 0; o < n; o += S) {
        const QByteArray a = eski.mid(o, S), b = yeni.mid(o, S);
        // Past the new end there is nothing to write; whether the old tail stays was settled by
        // the truncation above.
        if (a == b || b.isEmpty()) continue;
        if (!(r() & 1)) continue;
        if (sonuc.size() < o + b.size()) sonuc.resize(std::max(sonuc.size(), o + b.size()), '\0');
        std::memcpy(sonuc.data() + o, b.constData(), size_t(b.size()));
    }
    return sonuc;
}

// The entries of `klasor` a cut leaves: with `sirasiz`, each group of names changed since
// its last sync (names one file moved between go together) as synced or as now, at random.
Liste secilen(const QString& klasor, const Liste& eski, bool sirasiz, std::mt19937_64* r) {
    if (!sirasiz || !r) return eski;
    const Liste yeni = tara(klasor);
    // Parent links of a union-find over the changed names; two names with the same root share one
    // fate.
    std::map<QString, QString> ata;
    const std::function<QString(const QString&)> kok = [&](const QString& a) {
        // The reference stays valid while the recursion adds entries, which std::map guarantees
        // and a hash table might not.
        QString& p = ata[a];
        if (p.isEmpty() || p == a) return p = a;
        return p = kok(p);
    };
    // A name has changed if just one list has it, or if it stands for another body or kind of
    // entry.
    const auto degisti = [&](const QString& ad) {
        const auto e = eski.find(ad), y = yeni.find(ad);
        if ((e == eski.end()) != (y == yeni.end())) return true;
        return e != eski.end() && (e->second.ino != y->second.ino || e->second.klasor != y->second.klasor);
    };
    std::map<ino_t, QString> ilk;
    for (const Liste* l : {&eski, &yeni})
        for (const auto& [ad, g] : *l) {
            if (!degisti(ad)) continue;
            kok(ad);
            if (g.klasor || !g.ino) continue;
            // Links names that share a body. Say the old list has a=10 and a.tmp=11, and the new
            // one a=11 after a rename. Body 11 is met as a.tmp and then as a, so both follow one
            // toss: either a=10 with a.tmp=11, or a=11 alone.
            const auto [it, yeni_mi] = ilk.try_emplace(g.ino, ad);
            if (!yeni_mi) ata[kok(ad)] = kok(it->second);
        }
    std::map<QString, bool> secim;
    Liste sonuc;
    std::set<QString> adlar;
    for (const auto& [ad, g] : eski) adlar.insert(ad);
    for (const auto& [ad, g] : yeni) adlar.insert(ad);
    // Sorted order makes the tosses repeatable: the same lists and generator state give the same
    // choice.
    for (const QString& ad : adlar) {
        bool simdiki = false;
        if (degisti(ad)) {
            const auto [it, yeni_mi] = secim.try_emplace(kok(ad), false);
            // The first name of a group tosses the coin and the others follow it.
            if (yeni_mi) it->second = ((*r)() & 1) != 0;
            simdiki = it->second;
        }
        const Liste& l = simdiki ? yeni : eski;
        // A name missing from the chosen list is left out: a creation that was lost or a removal
        // that held.
        if (const auto it = l.find(ad); it != l.end()) sonuc[ad] = it->second;
    }
    return sonuc;
}

void yuru(const QString& klasor, const QString& goreli, Goruntu& g, bool yirtik, std::mt19937_64* r,
          bool sirasiz, std::map<ino_t, QString>& adlar) {
    // A folder without a recorded list counts as empty: its parent may bring it back, but its
    // files appear only if `sirasiz` lets them through.
    const auto it = d.klasorler.find(klasor);
    const Liste bos;
    const Liste liste = secilen(klasor, it == d.klasorler.end() ? bos : it->second, sirasiz, r);
    for (const auto& [ad, e] : liste) {
        if (ad.endsWith(QLatin1String("-shm"))) continue;  // rebuilt by its first opener
        const QString y = goreli.isEmpty() ? ad : goreli + u'/' + ad;
        if (e.klasor) {
            g.klasorler.insert(y);
            yuru(klasor + u'/' + ad, y, g, yirtik, r, sirasiz, adlar);
            continue;
        }
        // A second name of a file stays one.
        if (const auto [a, yeni] = adlar.try_emplace(e.ino, y); !yeni) {
            g.baglar[y] = a->second;
            continue;
        }
        Inod& i = d.inodlar[e.ino];
        // A file the engine never opened is taken at its present content; only its name follows
        // the folder model.
        if (!i.motor)
            g.dosyalar[y] = oku(i.fd);
        else if (yirtik && r)
            g.dosyalar[y] = yirt(i.dayanikli, oku(i.fd), *r);
        else
            g.dosyalar[y] = i.dayanikli;
    }
}

}  // namespace

QByteArray Goruntu::ozet() const {
    QCryptographicHash h(QCryptographicHash::Sha1);
    for (auto it = dosyalar.begin(); it != dosyalar.end(); ++it) {
        h.addData(it.key().toUtf8());
        // The zero byte ends the name, and the content goes in as a hash of fixed length, so names
        // and contents cannot run into each other.
        h.addData(QByteArray(1, '\0'));
        h.addData(QCryptographicHash::hash(it.value(), QCryptographicHash::Sha1));
    }
    for (auto it = baglar.begin(); it != baglar.end(); ++it)
        h.addData((it.key() + u'=' + it.value() + u'\n').toUtf8());
    QStringList k(klasorler.begin(), klasorler.end());
    // QSet has no fixed order; without sorting, equal images could give different digests. The two
    // maps are already ordered by key.
    k.sort();
    h.addData(k.join(u'\n').toUtf8());
    return h.result();
}

void Goruntu::yaz(const QString& kok) const {
    QDir().mkpath(kok);
    // Folders come first because opening a file does not create its parent, and links last because
    // the file they point to must exist.
    for (const QString& k : klasorler) QDir().mkpath(kok + u'/' + k);
    for (auto it = dosyalar.begin(); it != dosyalar.end(); ++it) {
        QFile f(kok + u'/' + it.key());
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(it.value());
    }
    for (auto it = baglar.begin(); it != baglar.end(); ++it)
        ::link(QFile::encodeName(kok + u'/' + it.value()).constData(),
               QFile::encodeName(kok + u'/' + it.key()).constData());
}

void kur() {
    static std::once_flag bir;
    std::call_once(bir, [] {
        // The model holds a descriptor for every file it has seen until bitir(), so the soft limit
        // is raised to the hard one.
        rlimit s{};
        if (::getrlimit(RLIMIT_NOFILE, &s) == 0) {
            s.rlim_cur = s.rlim_max;
            ::setrlimit(RLIMIT_NOFILE, &s);
        }
        alt_vfs = sqlite3_vfs_find("unix");
        vfs = *alt_vfs;
        vfs.iVersion = 3;
        // Room for our part and the unix file behind it, as alti() expects.
        vfs.szOsFile = int(sizeof(Dosya)) + alt_vfs->szOsFile;
        vfs.zName = "kesinti";
        vfs.pAppData = nullptr;
        vfs.pNext = nullptr;
        vfs.xOpen = k_open;
        vfs.xDelete = k_delete;
        vfs.xAccess = k_access;
        vfs.xFullPathname = k_fullpath;
        vfs.xDlOpen = k_dlopen;
        vfs.xDlError = k_dlerror;
        vfs.xDlSym = k_dlsym;
        vfs.xDlClose = k_dlclose;
        vfs.xRandomness = k_random;
        vfs.xSleep = k_sleep;
        vfs.xCurrentTime = k_time;
        vfs.xGetLastError = k_lasterror;
        vfs.xCurrentTimeInt64 = k_time64;
        vfs.xSetSystemCall = k_setsys;
        vfs.xGetSystemCall = k_getsys;
        vfs.xNextSystemCall = k_nextsys;
        // Version 3 tells SQLite that the shared-memory and memory-map methods are present too.
        yontem = sqlite3_io_methods{3,         k_close,    k_read,     k_write,     k_truncate,
                                    k_sync,    k_filesize, k_lock,     k_unlock,    k_reserved,
                                    k_fcntl,   k_sector,   k_device,   k_shmmap,    k_shmlock,
                                    k_shmbarrier, k_shmunmap, k_fetch, k_unfetch};
        // The 1 makes it the default, so a connection that names no VFS goes through it; one
        // opened earlier does not.
        sqlite3_vfs_register(&vfs, 1);
        // The program's renames and folder syncs.
        disk::_gozcu() = [](const disk::Olay& o) {
            std::lock_guard l(kilit);
            // Folder lists are keyed by absolute path.
            if (o.tur == disk::Olay::Esitleme) esitle(QFileInfo(o.hedef).absoluteFilePath());
            // A file the engine wrote without its own syncs, synced by the program.
            if (o.tur == disk::Olay::DosyaEsitleme && altinda(o.hedef)) {
                struct stat st {};
                if (::stat(QFile::encodeName(o.hedef).constData(), &st) == 0) {
                    Inod& i = inod(st.st_ino, o.hedef);
                    if (i.motor) i.dayanikli = oku(i.fd);
                }
            }
            // A rename counts if either end is inside the watch. It changes no recorded list; that
            // waits for a sync of the folder.
            if (altinda(o.hedef) || altinda(o.kaynak)) bildir(An::Sonra);
        };
    });
}

void basla(const QString& kok, std::function<void(An)> olay, bool yazmalar) {
    std::lock_guard l(kilit);
    bitir();
    // The folder must exist, since a missing path gives an empty string here. Links are resolved
    // so that paths compare by prefix.
    d.kok = QFileInfo(kok).canonicalFilePath();
    // Set before the scan, because esitle() ignores every path while nothing is watched.
    d.izle = true;
    // Everything there now is on the disk, folders and files.
    std::function<void(const QString&)> hepsi = [&](const QString& k) {
        esitle(k);
        for (const auto& [ad, g] : d.klasorler[k])
            if (g.klasor) hepsi(k + u'/' + ad);
    };
    hepsi(d.kok);
    // Files opened before the watch missed the marking in k_open, so they become engine files
    // here, with their present bytes as durable.
    for (Bilgi* b : d.acik)
        if (altinda(b->yol) && b->ino) {
            Inod& i = inod(b->ino, b->yol);
            i.motor = true;
            i.dayanikli = oku(i.fd);
        }
    d.olay = std::move(olay);
    d.yazmalar = yazmalar;
}

// Closes the held descriptors and forgets the model. `acik` stays, since its records belong to
// files SQLite still has open.
void bitir() {
    std::lock_guard l(kilit);
    for (auto& [ino, i] : d.inodlar)
        if (i.fd >= 0) ::close(i.fd);
    d.inodlar.clear();
    d.klasorler.clear();
    d.izle = false;
    d.olay = nullptr;
    d.yazmalar = false;
    d.kok.clear();
}

// With a null `rastgele`, `yirtik` and `sirasiz` have no effect and the last synced state comes
// back.
Goruntu goruntu(bool yirtik, std::mt19937_64* rastgele, bool sirasiz) {
    std::lock_guard l(kilit);
    Goruntu g;
    std::map<ino_t, QString> adlar;
    yuru(d.kok, {}, g, yirtik, rastgele, sirasiz, adlar);
    return g;
}

namespace {
// Lists the folders as they are now, not as recorded: a killed process loses no finished write,
// because the system still holds it.
void canli_yuru(const QString& klasor, const QString& goreli, Goruntu& g,
                std::map<ino_t, QString>& adlar) {
    for (const auto& [ad, e] : tara(klasor)) {
        if (ad.endsWith(QLatin1String("-shm"))) continue;
        const QString y = goreli.isEmpty() ? ad : goreli + u'/' + ad;
        if (e.klasor) {
            g.klasorler.insert(y);
            canli_yuru(klasor + u'/' + ad, y, g, adlar);
        } else if (const auto [a, yeni] = adlar.try_emplace(e.ino, y); !yeni) {
            g.baglar[y] = a->second;
        } else {
            // tara() has just opened the body, so its descriptor is there.
            g.dosyalar[y] = oku(d.inodlar[e.ino].fd);
        }
    }
}
}  // namespace

Goruntu canli() {
    std::lock_guard l(kilit);
    Goruntu g;
    std::map<ino_t, QString> adlar;
    canli_yuru(d.kok, {}, g, adlar);
    return g;
}

}  // namespace kesinti
