#pragma once
// A power cut, simulated: an SQLite VFS over the unix one, registered as the default of the
// test process, that keeps what the disk would still hold if the power went now. A file's
// writes reach the disk only at that file's sync; a folder's entries (files created,
// removed or renamed in it) only at that folder's sync: the engine's own (a journal's first
// sync, a deletion asked to sync) and the program's, which all go through `disk` (a file
// the engine wrote without syncing is on the disk at the program's sync of it).
// Files the engine does not open (workbooks, copies made with QFile) are taken as written
// by their writer, which syncs them before renaming them into place; only their folder
// entries follow the model.
#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <functional>
#include <random>

namespace kesinti {

// What the disk holds at a cut: files by path relative to the watched folder, and folders.
struct Goruntu {
    QMap<QString, QByteArray> dosyalar;
    QMap<QString, QString> baglar;  // a second name of a file: the name it is written under
    QSet<QString> klasorler;
    QByteArray ozet() const;           // equal for equal contents
    void yaz(const QString& kok) const;  // writes it out under `kok` (a new folder)
};

enum class An { SyncOncesi, Sonra, Yazma };

// Registers the VFS as the default (once per process).
void kur();

// Starts watching `kok` (absolute): what is there now counts as on the disk. `olay` is
// called at every point where the disk's state may change: just before a file's sync
// (where unsynced writes may be torn) and just after each sync, deletion, rename and
// folder sync. It must not use the engine.
// With `yazmalar`, also just after every write and truncation of a file (An::Yazma), for
// the kills sweep, where what was written stays.
void basla(const QString& kok, std::function<void(An)> olay, bool yazmalar = false);
void bitir();

// What the disk holds now: unsynced writes dropped or, with `yirtik`, each changed
// 512-byte sector kept or dropped at random; folder entries as of their folder's last sync,
// or with `sirasiz` each change made since then (a name created, removed or given another
// file; a rename as one) reached the disk or not, at random and in no order.
Goruntu goruntu(bool yirtik, std::mt19937_64* rastgele, bool sirasiz = false);
// What a killed process leaves: everything written so far, every entry as it is now.
Goruntu canli();

}  // namespace kesinti
