#pragma once
// A writer killed half way through its transaction (POSIX: a forked child).
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace yardim {

// Runs `sql` on `yol` through a plain connection in a child that dies without a commit,
// a rollback or a close. With `wal` every statement is committed into the log beside the
// file and stays only there; else they run in one transaction whose changed pages are
// already in the file: the journal beside it is hot.
inline void yarida_olsun(const QString& yol, const QStringList& sql, bool wal = false) {
    const QByteArray ad = QFile::encodeName(yol);
    const pid_t p = fork();
    ASSERT_GE(p, 0);
    if (p == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open(ad.constData(), &db) != SQLITE_OK) _exit(2);
        sqlite3_exec(db, wal ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE", nullptr,
                     nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "PRAGMA cache_size=2", nullptr, nullptr, nullptr);
        if (!wal && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(3);
        for (const QString& s : sql)
            if (sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                _exit(4);
        _exit(0);
    }
    int durum = 0;
    waitpid(p, &durum, 0);
    ASSERT_TRUE(WIFEXITED(durum) && WEXITSTATUS(durum) == 0) << durum;
    ASSERT_GT(QFileInfo(yol + (wal ? "-wal" : "-journal")).size(), 0);
}

}  // namespace yardim
