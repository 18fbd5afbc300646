#pragma once
// Where the program's own files lie and where per-user settings and data files
// go by default. Paths use Qt's '/' separator, which Qt accepts on every
// platform (QDir::toNativeSeparators gives the form to show).
#include <QString>
#include <QStringList>

namespace yollar {

// Folder of the running executable, absolute; decided anew at every call.
QString program_klasoru();

// The read-only resource folder "kaynak" beside the program joined with
// `parcalar` in order. Only builds the path; whether the file exists is the
// caller's question.
QString kaynak(const QStringList& parcalar = {});
template <typename... Parcalar>
QString kaynak(const QString& ilk, const Parcalar&... sonrakiler) {
    return kaynak(QStringList{ilk, QString(sonrakiler)...});
}

// Per-user settings folder: TARVELO_CARI_AYAR when set and not empty, else
// APPDATA (or the home folder's ".config") joined with "Tarvelo Rizu". Created
// with its parents when missing; throws hata::Hata when that fails.
QString kullanici_klasoru();

// Default folder of data files: TARVELO_CARI_VERI when set and not empty, as
// given; else "Tarvelo Rizu" in the user's Documents folder, or in the home
// folder when there is no Documents folder. Creates nothing.
QString varsayilan_klasor();

}  // namespace yollar
