#pragma once
// Writes to a data file as another tool would.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QString>
#include <QStringList>

namespace yardim {

// Runs `ifadeler` on the file through a plain connection, without the program's guards (its
// schema writable, the engine's own limits), in a rollback journal that leaves no log behind.
inline void arac_ile(const QString& yol, const QStringList& ifadeler) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(yol).constData(), &db), SQLITE_OK);
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
    for (const QString& s : ifadeler) {
        char* hata = nullptr;
        EXPECT_EQ(sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, &hata), SQLITE_OK)
            << s.toStdString() << ": " << (hata ? hata : "");
        sqlite3_free(hata);
    }
    sqlite3_close(db);
}

}  // namespace yardim
