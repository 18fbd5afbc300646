#pragma once
// Renames and new files that must survive a power cut: a rename or a creation is on the
// disk only once its folder is, so every one of ours ends with the folder written out.
#include <QFile>
#include <QString>
#include <functional>

namespace disk {

// Renames `kaynak` over `hedef` (replacing it) and writes the folders of both out;
// throws hata::Hata naming `hedef` when the rename fails.
void yerine_koy(const QString& kaynak, const QString& hedef);
// The same without throwing: false with the system's error number in `hata_kodu`.
bool yerine_koy(const QString& kaynak, const QString& hedef, int* hata_kodu);

// Gives the file `kaynak` the second name `hedef` (a hard link) and writes the folder
// out; false where that cannot be done (a file system without links, `hedef` taken).
bool ikinci_ad(const QString& kaynak, const QString& hedef);

// Writes out the folder entry of a file just created or renamed there by someone else
// (QSaveFile, a new data file); a file that is not there is passed over.
void olusturuldu(const QString& dosya);

// Writes the open file's contents to the disk; false when the system refuses.
bool dosyayi_esitle(QFile& f);

// Writes the folder's entries to the disk (on Windows the system needs nothing here:
// renames are written through).
void klasoru_esitle(const QString& klasor);

// What the functions above do, in order, for tests that follow the folders.
struct Olay {
    enum Tur { Tasima, Esitleme, DosyaEsitleme } tur;
    QString kaynak, hedef;  // Esitleme: `hedef` is the folder; DosyaEsitleme: the file
};

}  // namespace disk
