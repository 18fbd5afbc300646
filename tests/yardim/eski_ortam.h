#pragma once
// Fixture of the legacy import tests: an empty legacy database and a new data file, each
// in a temporary folder.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVariantList>
#include <memory>

#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "yardim/eski_db.h"
#include "yardim/yardim.h"

namespace yardim {

class EskiOrtam : public ::testing::Test {
  protected:
    void SetUp() override {
        eski = tmp.yol("eski.db");
        eski_olustur(eski);
        yol = tmp.yol("yeni.kovd");
        v = std::make_unique<veri::Veri>(yol);
    }
    // Writes to the legacy database.
    void yaz(const QString& sql, const QVariantList& p = {}) {
        veri::Baglanti db(eski);
        db.yaz(sql, p);
    }
    qint64 say(const QString& sql, const QVariantList& p = {}) {
        return v->deger(sql, p).toLongLong();
    }
    qint64 bakiye(const QString& unvan) {
        return cari::bakiye(*v, say("SELECT id FROM cari WHERE unvan=?", {unvan}));
    }
    // The data file's bytes with every committed change in the file itself.
    QByteArray baytlar() {
        v->q("PRAGMA wal_checkpoint(TRUNCATE)");
        QFile f(yol);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    GeciciKlasor tmp;
    QString eski, yol;
    std::unique_ptr<veri::Veri> v;
};

}  // namespace yardim
