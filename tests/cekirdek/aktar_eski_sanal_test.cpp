// Virtual tables in place of the tables that make a legacy file are none of them, however
// their statement is written: the engine's own reading of the schema decides.
#include <sqlite3.h>

#include <QDir>
#include <QFile>

#include "cekirdek/aktar_eski.h"
#include "cekirdek/veri.h"
#include "yardim/eski_db.h"
#include "yardim/yardim.h"

using veri::Baglanti;

TEST(EskiSanal, VirtualTablesUnderTheLegacyNamesAreNotALegacyFile) {
    for (const char* bas : {"CREATE VIRTUAL TABLE", "CREATE  VIRTUAL TABLE", "create\tvirtual table",
                            "CREATE /* x */ VIRTUAL TABLE"}) {
        SCOPED_TRACE(bas);
        yardim::GeciciKlasor k;
        const QString e = k.yol("sanal.db");
        {
            // Written as another tool would write the schema's text.
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(e).constData(), &db), SQLITE_OK);
            for (const char* ad : {"cariler", "cari_hareketleri", "ayarlar"})
                ASSERT_EQ(sqlite3_exec(db,
                                       QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(unvan)")
                                           .arg(QLatin1String(ad))
                                           .toUtf8()
                                           .constData(),
                                       nullptr, nullptr, nullptr),
                          SQLITE_OK);
            sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
            ASSERT_EQ(sqlite3_exec(db,
                                   QStringLiteral("UPDATE sqlite_master SET sql=replace(sql, "
                                                  "'CREATE VIRTUAL TABLE', '%1') WHERE sql LIKE "
                                                  "'CREATE VIRTUAL%'")
                                       .arg(QLatin1String(bas))
                                       .toUtf8()
                                       .constData(),
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
        }
        EXPECT_FALSE(aktar_eski::eski_mi(e));
    }
    // The same names as stored tables are one.
    yardim::GeciciKlasor k;
    const QString e = k.yol("eski.db");
    yardim::eski_olustur(e);
    EXPECT_TRUE(aktar_eski::eski_mi(e));
}
