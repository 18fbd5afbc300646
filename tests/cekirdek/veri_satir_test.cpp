// Result rows as the data store hands them out: held in shared blocks, shaped
// while read, streamed one at a time, texts decoded exactly as Qt decodes them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include "cekirdek/hata.h"
#include "cekirdek/veri.h"

using veri::Baglanti;

namespace {

struct Dosya {
    QTemporaryDir klasor;
    Baglanti b{klasor.filePath("satir.db")};
    explicit Dosya(int n = 300) {
        b.yaz(
            "CREATE TABLE t(id INTEGER PRIMARY KEY, ad TEXT, tutar INTEGER, oran REAL, ham BLOB)");
        b.yaz("BEGIN");
        for (int i = 1; i <= n; ++i)
            b.yaz("INSERT INTO t(id, ad, tutar, oran, ham) VALUES(?,?,?,?,?)",
                  {i, QStringLiteral("Işık %1").arg(i % 7), i * 100, i / 4.0,
                   i % 5 ? QVariant() : QVariant(QByteArray("\x01\x02", 2))});
        b.yaz("COMMIT");
    }
};

}  // namespace

// Rows read from one block share it; writing to one copy never shows in another,
// and removing, adding or changing columns leaves the other rows as they were.
TEST(VeriSatir, RowsOfABlockAreValuesOfTheirOwn) {
    Dosya d;
    const Kayitlar l = d.b.q("SELECT id, ad, tutar FROM t ORDER BY id");
    ASSERT_EQ(l.size(), 300);
    Kayit a = l[10];
    const Kayit b = a;
    a["ad"] = QStringLiteral("değişti");
    a["yeni"] = 5;
    EXPECT_EQ(b.metin("ad"), "Işık 4");
    EXPECT_EQ(l[10].metin("ad"), "Işık 4");
    EXPECT_EQ(a.metin("ad"), "değişti");
    EXPECT_EQ(a.keys(), (QStringList{"id", "ad", "tutar", "yeni"}));
    EXPECT_EQ(b.keys(), (QStringList{"id", "ad", "tutar"}));

    Kayit c = l[11];
    c.sona_ekle("ek", 1);
    EXPECT_TRUE(c.remove("tutar"));  // a block column before an added one
    EXPECT_EQ(c.keys(), (QStringList{"id", "ad", "ek"}));
    EXPECT_EQ(c.values(), (QVariantList{12, "Işık 5", 1}));
    Kayit e = l[12];
    EXPECT_TRUE(e.remove("tutar"));  // the block's last column
    EXPECT_EQ(e.values(), (QVariantList{13, "Işık 6"}));
    EXPECT_EQ(l[12].values(), (QVariantList{13, "Işık 6", 1300}));
    EXPECT_EQ(l[11].keys(), (QStringList{"id", "ad", "tutar"}));

    // A row equals the record with the same names and values, however held.
    EXPECT_EQ(l[0], (Kayit{{"id", 1}, {"ad", "Işık 1"}, {"tutar", 100}}));
    EXPECT_FALSE(l[0] == l[1]);
    int n = 0;
    for (const auto& [ad, deger] : l[2]) {
        EXPECT_EQ(ad, l[2].ad(n));
        EXPECT_EQ(deger, l[2].at(n));
        ++n;
    }
    EXPECT_EQ(n, 3);
}

// The rows outlive the result list and the connection that read them.
TEST(VeriSatir, RowsOutliveTheirListAndConnection) {
    Kayit son;
    Kayitlar kopya;
    {
        Dosya d;
        Kayitlar l = d.b.q("SELECT * FROM t ORDER BY id");
        son = l.last();
        kopya = l.mid(100, 3);
    }
    EXPECT_EQ(son.tam("id"), 300);
    EXPECT_EQ(son.metin("ad"), "Işık 6");
    EXPECT_DOUBLE_EQ(son["oran"].toDouble(), 75.0);
    EXPECT_EQ(son["ham"].toByteArray(), QByteArray("\x01\x02", 2));
    EXPECT_EQ(kopya[1].tam("tutar"), 10200);
    EXPECT_TRUE(kopya[1].bos("ham"));
}

// Columns computed while the rows are read: a running total in the rows' own
// room, a column given up for it, and a changed value; more names than room is refused.
TEST(VeriSatir, RowsShapedWhileRead) {
    Dosya d(50);
    qint64 toplam = 0;
    veri::SatirBicimi b;
    b.ek = 1;
    b.adlar = [](QStringList a) {
        a.removeLast();  // "ham" gives way
        a << "toplam"
          << "kdv";
        return a;
    };
    b.satir = [&](QVariant* v) {
        toplam += v[2].toLongLong();
        v[1] = v[1].toString().toUpper();
        v[4] = qlonglong(toplam);
        v[5] = v[2].toLongLong() / 5;
    };
    const Kayitlar l = d.b.q("SELECT id, ad, tutar, oran, ham FROM t ORDER BY id", {}, b);
    ASSERT_EQ(l.size(), 50);
    EXPECT_EQ(l[0].keys(), (QStringList{"id", "ad", "tutar", "oran", "toplam", "kdv"}));
    EXPECT_EQ(l[2].metin("ad"), "IŞIK 3");
    EXPECT_EQ(l[2].tam("toplam"), 600);
    EXPECT_EQ(l[49].tam("toplam"), 127500);
    EXPECT_EQ(l[49].tam("kdv"), 1000);
    EXPECT_EQ(l[49].size(), 6);

    veri::SatirBicimi fazla;
    fazla.adlar = [](QStringList a) {
        return a << "bir"
                 << "iki";
    };
    EXPECT_THROW(d.b.q("SELECT id FROM t", {}, fazla), hata::MotorHatasi);
    // The statement stays usable after the refusal.
    EXPECT_EQ(d.b.q("SELECT id FROM t").size(), 50);
}

// Rows streamed one at a time: every row in order, and a row kept by the reader
// keeps its values while later rows are read.
TEST(VeriSatir, StreamedRowsKeptByTheReaderStayIntact) {
    Dosya d;
    QList<Kayit> tutulan;
    int n = 0;
    d.b.tara("SELECT id, ad FROM t ORDER BY id", {}, [&](const Kayit& r) {
        ++n;
        EXPECT_EQ(r.tam("id"), n);
        if (n % 50 == 0) tutulan << r;
    });
    EXPECT_EQ(n, 300);
    ASSERT_EQ(tutulan.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tutulan[i].tam("id"), 50 * (i + 1));
        EXPECT_EQ(tutulan[i].metin("ad"), QStringLiteral("Işık %1").arg((50 * (i + 1)) % 7));
    }
    // An error from the reader reaches the caller and leaves the statement usable.
    EXPECT_THROW(d.b.tara("SELECT id, ad FROM t ORDER BY id", {},
                          [](const Kayit& r) {
                              if (r.tam("id") == 3) throw hata::DegerHatasi("dur");
                          }),
                 hata::DegerHatasi);
    int m = 0;
    d.b.tara("SELECT id, ad FROM t ORDER BY id", {}, [&](const Kayit&) { ++m; });
    EXPECT_EQ(m, 300);
}

// Texts come back exactly as QString::fromUtf8 makes them from the stored
// bytes: ASCII, Turkish letters, three- and four-byte sequences, malformed ones.
TEST(VeriSatir, TextsDecodeAsQtDecodesThem) {
    QTemporaryDir k;
    Baglanti b(k.filePath("metin.db"));
    b.yaz("CREATE TABLE m(x BLOB)");
    QList<QByteArray> ornekler = {"",
                                  "a",
                                  "2025-01-05",
                                  "Tahsilat: Aydın Demir Tekstil Ltd. Şti.",
                                  "ğüşiöçĞÜŞİÖÇı",
                                  "€ 12,50",
                                  "\xF0\x9F\x98\x80 gülen",
                                  "\xC0\xAF",
                                  "\xC3",
                                  "ab\xC3",
                                  "\xE2\x82",
                                  "\xFF\xFE",
                                  "\xED\xA0\x80",
                                  "12345678\xC3\xA7"
                                  "abcdefgh",
                                  QByteArray("a\0b", 3)};
    QRandomGenerator rnd(7);
    const char parca[][5] = {
        "a", "Z", "\xC4\xB1", "\xC5\x9F", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\x80", "\xC3", " "};
    for (int i = 0; i < 400; ++i) {
        QByteArray t;
        for (int j = int(rnd.bounded(40)); j > 0; --j) t += parca[rnd.bounded(9)];
        ornekler << t;
    }
    b.yaz("BEGIN");
    for (const QByteArray& o : ornekler) b.yaz("INSERT INTO m VALUES(?)", {o});
    b.yaz("COMMIT");
    const Kayitlar l = b.q("SELECT CAST(x AS TEXT) FROM m ORDER BY rowid");
    ASSERT_EQ(l.size(), ornekler.size());
    for (int i = 0; i < l.size(); ++i) {
        const QString beklenen = QString::fromUtf8(ornekler[i].constData(), ornekler[i].size());
        EXPECT_EQ(l[i].at(0).toString(), beklenen) << i << " " << ornekler[i].toHex().constData();
        EXPECT_EQ(l[i].at(0).typeId(), QMetaType::QString);
    }
}

// A kept statement lent to a caller that steps it itself stays whole while other
// statements fill the connection's store past the point where it is emptied, and is
// ready for the next use once given back.
TEST(VeriSatir, LentStatementOutlivesAFullStore) {
    Dosya d;
    const QString sql = QStringLiteral("SELECT id, ad FROM t WHERE id>? ORDER BY id");
    sqlite3_stmt* st = d.b.odunc(sql);
    ASSERT_NE(st, nullptr);
    sqlite3_bind_int64(st, 1, 290);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(st, 0), 291);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(d.b.deger(QStringLiteral("SELECT %1 + tutar FROM t WHERE id=1").arg(i)).toInt(),
                  100 + i);
    qint64 son = 0;
    int n = 1;
    while (sqlite3_step(st) == SQLITE_ROW) {
        son = sqlite3_column_int64(st, 0);
        ++n;
    }
    EXPECT_EQ(n, 10);
    EXPECT_EQ(son, 300);
    d.b.geri_al(st);
    // Reset with its values cleared: the same text runs through the store again.
    EXPECT_EQ(d.b.q(sql, {298}).size(), 2);
    EXPECT_EQ(d.b.odunc(sql), st);
    d.b.geri_al(st);
}
