#pragma once
// The data file read through a connection of its own: one value of a statement, and every
// table's rows as one text (a refused save must leave it the same).
#include <sqlite3.h>

#include <QString>
#include <QStringList>

namespace yardim {

// Rows of `sql` on the file at `yol`, each row's columns joined by "|"; "?" when the file
// or the statement cannot be read.
inline QStringList dosyada_satirlar(const QString& yol, const QString& sql) {
    QStringList l;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(yol.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("?")};
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        l << QStringLiteral("?");
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList r;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                r << (t ? QString::fromUtf8(t) : QStringLiteral("NULL"));
            }
            l << r.join(u'|');
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return l;
}

// The first column of the first row of `sql`; "?" when there is none.
inline QString dosyada(const QString& yol, const QString& sql) {
    const QStringList l = dosyada_satirlar(yol, sql);
    return l.isEmpty() ? QStringLiteral("?") : l.first().section(u'|', 0, 0);
}

// Runs `sql` on the file at `yol` through a plain connection of its own, as another
// program writes it; whether it ran.
inline bool dosyaya_yaz(const QString& yol, const QString& sql) {
    sqlite3* db = nullptr;
    bool tamam = sqlite3_open_v2(yol.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
                 SQLITE_OK;
    if (tamam) {
        sqlite3_busy_timeout(db, 5000);
        tamam = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3_close(db);
    return tamam;
}

// Every table of the file with its rows, in name and row order.
inline QString dosya_izi(const QString& yol) {
    QString s;
    for (const QString& t : dosyada_satirlar(
             yol,
             QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"))) {
        s += t + u'\n';
        for (const QString& r :
             dosyada_satirlar(yol, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t)))
            s += r + u'\n';
    }
    return s;
}

}  // namespace yardim
