// fatura::kisa_liste against the statement it stands for (the join of invoices and
// accounts in ORDER BY f.tarih DESC, f.id DESC), on a generated file whose columns hold
// what other programs may leave: dates of every shape and type, blobs, numbers in text
// columns, texts in number columns, invoices of missing accounts.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "cekirdek/fatura.h"
#include "cekirdek/veri.h"
#include "yardim/yardim.h"

namespace {

// Holds the reference query that fatura::kisa_liste and kisa_liste_ilk are measured against. Dosya
// fills a temporary file from a seeded generator, eski runs the plain SQL on it, and ayni compares
// both results cell by cell, types included. The tests vary period, direction, state, row limit
// and window, then cover large ids, an open transaction, the row callback and a closed file. The
// inner join matters to the expected rows: an invoice whose cari_id matches no account is not
// listed.
const QString SQL = QStringLiteral(
    "SELECT f.id, f.yon, f.tip, f.no, f.tarih, f.vade, f.cari_id, f.para, f.kdv, f.odenecek, "
    "f.tl_tutar, f.aciklama, f.durum, c.unvan, c.vergi_no FROM fatura f CROSS JOIN cari c ON "
    "c.id=f.cari_id WHERE 1=1");

Kayitlar eski(veri::Veri& v, const QVariant& bas, const QVariant& bit, const QVariant& yon = {},
             const QVariant& durum = {}) {
    // The WHERE 1=1 at the end of the base text lets each condition be added with AND. Values are
    // bound by position, so each one must be appended together with its condition.
    QString sql = SQL;
    QVariantList p;
    // A null argument means no filter, not a search for NULL.
    if (!yon.isNull()) {
        sql += QStringLiteral(" AND f.yon=?");
        p << yon;
    }
    if (!durum.isNull()) {
        sql += QStringLiteral(" AND f.durum=?");
        p << durum;
    }
    if (!bas.isNull()) {
        sql += QStringLiteral(" AND f.tarih>=?");
        p << bas;
    }
    if (!bit.isNull()) {
        sql += QStringLiteral(" AND f.tarih<=?");
        p << bit;
    }
    // The id breaks ties between equal dates; without it the order of such rows would be undefined
    // and the comparison unstable.
    return v.q(sql + QStringLiteral(" ORDER BY f.tarih DESC, f.id DESC"), p);
}

// Same rows, names, values and value types.
void ayni(const Kayitlar& yeni, const Kayitlar& eski) {
    // ASSERT macros need a void function and leave only this helper, not the calling test. The
    // sizes are checked first because the loop indexes both lists.
    ASSERT_EQ(yeni.size(), eski.size());
    for (int i = 0; i < yeni.size(); ++i) {
        ASSERT_EQ(yeni[i].keys(), fatura::KISA_LISTE_ALANLARI) << i;
        ASSERT_EQ(yeni[i].size(), eski[i].size());
        for (int k = 0; k < eski[i].size(); ++k) {
            const QVariant &a = yeni[i].at(k), &b = eski[i].at(k);
            // Types are compared before values because QVariant equality converts between numeric
            // types, so an integer 12 and a double 12.0 would pass as equal.
            ASSERT_EQ(a.typeId(), b.typeId())
                << "satır " << i << " " << eski[i].ad(k).toStdString();
            ASSERT_EQ(a, b) << "satır " << i << " " << eski[i].ad(k).toStdString();
        }
    }
}

// Days stop at 28, so a plain date is valid in every month. The odd kind returns a plain date in
// only 2 of 10 draws; the rest differ in storage type, length, digit padding or characters outside
// ASCII, all of which affect how SQLite orders them.
QVariant rastgele_tarih(QRandomGenerator& r, bool tuhaf) {
    // Drawn before the choice below, so each call uses the month and day draws even when the
    // result is discarded. Changing the number of draws changes every later row made from the same
    // seed.
    const QString iso = QStringLiteral("2025-%1-%2")
                            .arg(1 + r.bounded(12), 2, 10, QChar('0'))
                            .arg(1 + r.bounded(28), 2, 10, QChar('0'));
    if (!tuhaf) return iso;
    switch (r.bounded(10)) {
        case 0:
            return iso.toUtf8();  // a blob
        case 1:
            return iso + QStringLiteral(" 10:00");
        case 2:
            return QStringLiteral("2025-3-%1").arg(1 + r.bounded(9));
        case 3:
            return QString();
        case 4:
            return QStringLiteral("2025-0%1-1x").arg(1 + r.bounded(9));
        case 5:
            return QStringLiteral("2025-１２-01");
        case 6:
            return qlonglong(20250000 + r.bounded(1300));  // stored as its text
        case 7:
            return QStringLiteral("2025-03-15\U0001F600");
        default:
            return iso;
    }
}

// Half of the draws give ordinary text with Turkish letters; the others give a null, a blob, a
// number and an empty string.
QVariant rastgele_metin(QRandomGenerator& r, const QString& taban) {
    switch (r.bounded(8)) {
        case 0:
            return QVariant();
        case 1:
            return taban.toUtf8();
        case 2:
            return qlonglong(r.bounded(1000));
        case 3:
            return QString();
        default:
            return QStringLiteral("%1 ığüşöç İI %2").arg(taban).arg(r.bounded(100000));
    }
}

// Six of ten draws are whole numbers from -100000 to 9899999. The rest put a null, a fraction, a
// word or a blob into a number column, and the list must return each with its stored type.
QVariant rastgele_sayi(QRandomGenerator& r) {
    switch (r.bounded(10)) {
        case 0:
            return QVariant();
        case 1:
            return 12.5;
        case 2:
            return QStringLiteral("on iki");
        case 3:
            return QByteArray("\x01\x02", 2);
        default:
            return qlonglong(r.bounded(10000000)) - 100000;
    }
}

// A temporary file with 40 accounts and fatura_n invoices, the same for the same seed. tmp is
// declared before v so that v is destroyed first and the file is closed before its folder goes
// away.
struct Dosya {
    yardim::GeciciKlasor tmp;
    std::unique_ptr<veri::Veri> v;
    explicit Dosya(int fatura_n, bool tuhaf, quint32 tohum) {
        v = std::make_unique<veri::Veri>(tmp.yol("Kısa liste 2025.kovd"));
        QRandomGenerator r(tohum);
        v->yaz("PRAGMA foreign_keys=OFF");
        QList<qint64> cariler;
        v->islem([&] {
            for (int i = 0; i < 40; ++i) {
                // Every third account has no tax number. In the odd file every seventh one gets a
                // blob instead, which also replaces the null of accounts 0 and 21.
                QVariant vergi = i % 3 ? QVariant(QStringLiteral("1%1").arg(i)) : QVariant();
                if (tuhaf && i % 7 == 0) vergi = QByteArray("123");
                cariler << v->ekle("cari", Kayit{{"unvan", QStringLiteral("Cari %1 Şık").arg(i)},
                                                 {"vergi_no", vergi}});
            }
            if (tuhaf) v->yaz("UPDATE cari SET unvan=CAST(unvan AS BLOB) WHERE id=?", {cariler[5]});
            const char* yonler[] = {"satis", "alis", "SATIS"};
            const char* durumlar[] = {"kesildi", "taslak", "iptal", "bozuk"};
            for (int n = 0; n < fatura_n; ++n) {
                QVariant cari = cariler[r.bounded(int(cariler.size()))];
                // Four of twenty draws give a cari_id that matches no account: an unknown number,
                // digits followed by x, a fraction, or digits as a blob. About a fifth of the
                // invoices thus drop out of the join.
                if (tuhaf) switch (r.bounded(20)) {
                        case 0:
                            cari = qlonglong(9999);  // no such account
                            break;
                        case 1:
                            cari = cari.toString() + QStringLiteral("x");
                            break;
                        case 2:
                            cari = cari.toLongLong() + 0.5;
                            break;
                        case 3:
                            cari = cari.toString().toUtf8();
                            break;
                        default:
                            break;
                    }
                // The values stand in a braced list, which C++ evaluates from left to right, so
                // the random draws inside it happen in a fixed order.
                v->yaz(
                    "INSERT INTO fatura (yon, tip, no, tarih, vade, cari_id, para, kdv, odenecek, "
                    "tl_tutar, aciklama, durum) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                    {yonler[r.bounded(tuhaf ? 3 : 2)], r.bounded(5) ? "SATIS" : "IADE",
                     tuhaf ? rastgele_metin(r, QStringLiteral("ÇB"))
                           : QVariant(QStringLiteral("ABC2025%1").arg(n, 9, 10, QChar('0'))),
                     rastgele_tarih(r, tuhaf), r.bounded(3) ? rastgele_tarih(r, tuhaf) : QVariant(),
                     cari, r.bounded(6) ? "TRY" : "EUR",
                     tuhaf ? rastgele_sayi(r) : QVariant(qlonglong(r.bounded(100000))),
                     tuhaf ? rastgele_sayi(r) : QVariant(qlonglong(r.bounded(1000000))),
                     tuhaf ? rastgele_sayi(r) : QVariant(qlonglong(r.bounded(1000000))),
                     tuhaf ? rastgele_metin(r, QStringLiteral("Açıklama"))
                           : QVariant(QStringLiteral("İade %1").arg(n)),
                     durumlar[r.bounded(tuhaf ? 4 : 3)]});
            }
        });
    }
};

TEST(FaturaKisaListe, GivesTheJoinsRowsInItsOrder) {
    // Plain ISO dates, then dates of every shape; a few hundred rows past one block of rows.
    for (const bool tuhaf : {false, true}) {
        SCOPED_TRACE(tuhaf ? "tuhaf" : "duz");
        Dosya d(700, tuhaf, tuhaf ? 7 : 3);
        veri::Veri& v = *d.v;
        // The blob and the integer test bounds of another type than the usual text; in SQLite a
        // blob sorts after every text. The last period starts after its end and must give an empty
        // list.
        const std::pair<QVariant, QVariant> donemler[] = {
            {{}, {}},
            {QStringLiteral("2025-03-15"), {}},
            {{}, QStringLiteral("2025-06-30")},
            {QStringLiteral("2025-02-01"), QStringLiteral("2025-06-30")},
            {QByteArray("2025-05-01"), {}},
            {qlonglong(20250500), {}},
            {QStringLiteral("2025-13"), QStringLiteral("2025-02")},
        };
        for (const auto& [bas, bit] : donemler) {
            SCOPED_TRACE((bas.toString() + u'|' + bit.toString()).toStdString());
            const Kayitlar e = eski(v, bas, bit);
            if (bas.isNull() && bit.isNull()) {
                // Guards against a thin file: of 700 invoices about 560 survive the join in the
                // odd file, and all 700 in the plain one.
                ASSERT_GT(e.size(), 500);
            }
            ayni(fatura::kisa_liste(v, bas, bit), e);
        }
    }
}

// The first rows of a direction and state: those of the whole list, ties by id included,
// or none when the window of the newest invoices does not hold enough of them.
TEST(FaturaKisaListe, FirstRowsAreTheWholeListsFirstRows) {
    for (const bool tuhaf : {false, true}) {
        SCOPED_TRACE(tuhaf ? "tuhaf" : "duz");
        Dosya d(700, tuhaf, tuhaf ? 9 : 4);
        veri::Veri& v = *d.v;
        const std::pair<QVariant, QVariant> donemler[] = {
            {{}, {}},
            {QStringLiteral("2025-03-15"), {}},
            {QStringLiteral("2025-02-01"), QStringLiteral("2025-06-30")},
        };
        const QVariant yonler[] = {{}, QStringLiteral("satis"), QStringLiteral("alis"),
                                   QStringLiteral("SATIS")};
        // The plain file contains neither SATIS nor bozuk, so these filters match nothing there
        // and test how an empty result is told apart from an undecided one.
        const QVariant durumlar[] = {{}, QStringLiteral("taslak"), QStringLiteral("bozuk")};
        int tam = 0, yok = 0, kisa = 0;
        for (const auto& [bas, bit] : donemler) {
            const Kayitlar hepsi = eski(v, bas, bit);
            const qsizetype donemde = hepsi.size();
            for (const QVariant& yon : yonler)
                for (const QVariant& durum : durumlar) {
                    const Kayitlar e = eski(v, bas, bit, yon, durum);
                    // A limit of 1000 exceeds the 700 invoices and can only give short results.
                    // The window of 2000 covers the whole file, so it must always produce an
                    // answer, while 60 often cannot.
                    for (const int n : {1, 7, 100, 1000})
                        for (const int pencere : {60, 2000}) {
                            SCOPED_TRACE(QStringLiteral("%1|%2|%3|%4|%5|%6")
                                             .arg(bas.toString(), bit.toString(), yon.toString(),
                                                  durum.toString())
                                             .arg(n)
                                             .arg(pencere)
                                             .toStdString());
                            const auto ilk =
                                fatura::kisa_liste_ilk(v, yon, durum, bas, bit, n, pencere);
                            // Where the n-th row stands among the period's rows.
                            qsizetype son = donemde;
                            if (e.size() >= n) {
                                const qint64 id = e[n - 1].tam("id");
                                for (qsizetype i = 0; i < hepsi.size(); ++i)
                                    if (hepsi[i].tam("id") == id) son = i + 1;
                            }
                            const bool bilinir = son <= pencere || donemde <= pencere;
                            // An empty optional means the window could not decide; an empty list
                            // inside it means that no row matches.
                            ASSERT_EQ(ilk.has_value(), bilinir);
                            if (!ilk) {
                                ++yok;
                                continue;
                            }
                            ayni(*ilk, e.first(std::min<qsizetype>(n, e.size())));
                            // Counts full and short answers separately. The minimums after the
                            // loops make sure that all three outcomes really occurred in both
                            // files.
                            ++(e.size() >= n ? tam : kisa);
                        }
                }
        }
        EXPECT_GT(tam, 20);
        EXPECT_GT(yok, 5);
        EXPECT_GT(kisa, 5);
    }
}

TEST(FaturaKisaListe, LargeIdsAndRowsOfAnOpenTransaction) {
    Dosya d(300, false, 11);
    veri::Veri& v = *d.v;
    // Ids past what the packed sort key holds order as numbers.
    const qint64 cari = v.deger("SELECT MIN(id) FROM cari").toLongLong();
    // Values on both sides of 2^36 and one far above, all on the same date, so only the id decides
    // their order. The remaining columns are left out, which also sends unset cells through the
    // comparison.
    for (const qint64 id : {qint64(1) << 40, (qint64(1) << 36) - 1, qint64(1) << 36})
        v.yaz("INSERT INTO fatura (id, yon, tarih, cari_id) VALUES (?, 'satis', '2025-03-15', ?)",
              {id, cari});
    ayni(fatura::kisa_liste(v), eski(v, {}, {}));
    // Inside the caller's transaction its own writes are listed, and it stays open.
    v.islem([&] {
        // Generated dates end at 2025-12-28 at the latest, so this row must come first in the
        // list.
        v.yaz("INSERT INTO fatura (yon, tarih, cari_id) VALUES ('alis', '2025-12-31', ?)", {cari});
        const Kayitlar l = fatura::kisa_liste(v);
        ASSERT_FALSE(l.isEmpty());
        EXPECT_EQ(l.first().metin("yon"), u"alis");
        ayni(l, eski(v, {}, {}));
        // A depth of zero here would mean that the listing had ended the caller's transaction.
        EXPECT_GT(v.derinlik(), 0);
    });
    // 300 generated, three with explicit ids and one from the transaction. The plain file has no
    // invoice without an account, so none is dropped.
    EXPECT_EQ(fatura::kisa_liste(v).size(), 304);
}

TEST(FaturaKisaListe, RowFormatSeesEveryRowInReadOrder) {
    Dosya d(400, true, 5);
    veri::Veri& v = *d.v;
    veri::SatirBicimi bicim;
    // Asks for two extra cells after the 15 columns of the list, making 17 per row; adlar has to
    // add one name for each.
    bicim.ek = 2;
    bicim.adlar = [](QStringList a) {
        a << QStringLiteral("_a") << QStringLiteral("_b");
        return a;
    };
    QList<qint64> gorulen;
    // Called once per listed row in the order of reading, which need not be the order of the
    // result. Index 0 is the id and index 15 the first extra cell; index 16 is left untouched on
    // purpose and must come out null.
    bicim.satir = [&](QVariant* d) {
        gorulen << d[0].toLongLong();
        d[15] = d[0].toLongLong() * 2;
    };
    QList<int> sira;
    const Kayitlar l = fatura::kisa_liste(v, {}, {}, &bicim, &sira);
    ASSERT_EQ(l.size(), gorulen.size());
    ASSERT_EQ(sira.size(), l.size());
    const Kayitlar e = eski(v, {}, {});
    ASSERT_EQ(l.size(), e.size());
    for (int i = 0; i < l.size(); ++i) {
        EXPECT_EQ(l[i].tam("id"), e[i].tam("id"));
        // sira maps a place in the sorted list to the place at which that row was read, so data
        // gathered in the callback can be matched to the final rows.
        EXPECT_EQ(gorulen[sira[i]], l[i].tam("id"));
        EXPECT_EQ(l[i].tam("_a"), 2 * l[i].tam("id"));
        EXPECT_TRUE(l[i].deger("_b").isNull());
        EXPECT_EQ(l[i].size(), 17);
    }
    // A closed file is refused as every query on it is.
    v.kapat();
    EXPECT_THROW(fatura::kisa_liste(v), hata::MotorHatasi);
}

}  // namespace
