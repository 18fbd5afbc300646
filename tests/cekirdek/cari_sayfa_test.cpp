// The statement read a page at a time from its latest rows back, and a part at a time
// anywhere in it, against the whole statement; the open items' count and overdue sum against the items themselves.
#include <QDate>
#include <QRandomGenerator>

#include "cari_ortak.h"

using namespace cari_test;

namespace {

// The periods a whole statement is read over.
struct Donem {
    const char* bas;
    const char* bit;
};
const Donem DONEMLER[] = {{"", ""},
                          {"2024-01-15", ""},
                          {"", "2024-01-20"},
                          {"2024-01-10", "2024-01-25"},
                          {"2024-01-30", "2024-01-05"},  // start after end: nothing
                          {"2024-03-01", ""}};

class CariSayfa : public CariTest {
  protected:
    // A lira account and a dollar one with many rows, and one without any, in the file
    // opened again.
    QList<qint64> uc_hesap() {
        const qint64 lira = hesap("Lira Ltd");
        const qint64 dolar = hesap("Dolar Inc", "USD");
        const qint64 bos = hesap("Boş");
        doldur(lira, "TRY", 230, 7);
        doldur(dolar, "USD", 170, 11);
        yeniden_ac();
        return {lira, dolar, bos};
    }

    // Rows on few days (so many share a date), in lira and, on a foreign account, in its
    // currency, another one and lira only; some amounts negative, some due dates empty.
    void doldur(qint64 cid, const QString& pb, int n, quint32 tohum) {
        QRandomGenerator r(tohum);
        for (int i = 0; i < n; ++i) {
            Satir s;
            s.tarih = QDate(2024, 1, 1).addDays(r.bounded(40)).toString(Qt::ISODate);
            const qint64 t = 1 + r.bounded(90000);
            const bool borc = r.bounded(100) < 55;
            (borc ? s.borc : s.alacak) = r.bounded(25) == 0 ? -t : t;
            const int v = r.bounded(4);
            s.vade = v == 0   ? QVariant()
                     : v == 1 ? QVariant(QString())
                              : QVariant(QDate(2024, 1, 1).addDays(r.bounded(60)).toString(
                                    Qt::ISODate));
            s.belge_no = QStringLiteral("B%1").arg(i);
            if (pb != u"TRY") {
                const int k = r.bounded(10);
                s.para = k < 7 ? pb : k < 8 ? QStringLiteral("EUR") : QStringLiteral("TRY");
                s.doviz_tutar = s.para == u"TRY" ? QVariant() : QVariant(qlonglong(t / 30 + k));
                if (k == 9) s.doviz_tutar = QVariant();
            }
            satir(cid, s);
        }
    }

    // Every page of `n` rows before the last, latest page first, put back in order.
    static Kayitlar sayfalarla(veri::Veri& v, qint64 cid, const QString& bas, const QString& bit,
                               int n, cari::EkstreSayfalari* son = nullptr) {
        cari::EkstreSayfalari s(v, cid, bas, bit);
        Kayitlar hepsi;
        int sayfa = 0;
        while (!s.bitti()) {
            const Kayitlar p = s.onceki(v, n);
            EXPECT_LE(p.size(), n);
            hepsi = p + hepsi;
            if (++sayfa > 10000) break;
        }
        EXPECT_TRUE(s.onceki(v, n).isEmpty());
        if (son) *son = s;
        return hepsi;
    }
};

TEST_F(CariSayfa, PagesFromTheEndGiveTheWholeStatementRowForRow) {
    for (const qint64 cid : uc_hesap())
        for (const Donem& d : DONEMLER)
            for (const int n : {1, 7, 50, 1000}) {
                const QString bas = QString::fromLatin1(d.bas), bit = QString::fromLatin1(d.bit);
                SCOPED_TRACE(QStringLiteral("cari %1 %2..%3 sayfa %4")
                                 .arg(cid)
                                 .arg(bas, bit)
                                 .arg(n)
                                 .toStdString());
                const cari::Ekstre e = cari::ekstre(*v, cid, bas, bit);
                cari::EkstreSayfalari son(*v, cid, bas, bit);
                const Kayitlar p = sayfalarla(*v, cid, bas, bit, n, &son);
                ASSERT_EQ(p.size(), e.satirlar.size());
                for (qsizetype i = 0; i < p.size(); ++i) {
                    ASSERT_EQ(p[i].keys(), e.satirlar[i].keys()) << i;
                    for (const QString& k : p[i].keys())
                        ASSERT_EQ(p[i].deger(k), e.satirlar[i].deger(k)) << i << ' ' << k.toStdString();
                }
                EXPECT_EQ(son.pb(), e.pb);
                EXPECT_EQ(son.okunan(), e.satirlar.size());
                // What is left once every row is given is the carried balance.
                EXPECT_EQ(son.bakiye(), e.devir);
                EXPECT_EQ(son.pb_bakiye(), e.pb_devir);
            }
}

TEST_F(CariSayfa, PartsReadAnywhereInAnyOrderGiveTheStatementsRowsAndBalances) {
    // Parts as a view asks for them: the latest first, then a jump to the start, the middle,
    // steps down from the start and up from the end, each time with what was read before.
    for (const qint64 cid : uc_hesap())
        for (const Donem& d : DONEMLER)
            for (const int adet : {1, 7, 40}) {
                const QString bas = QString::fromLatin1(d.bas), bit = QString::fromLatin1(d.bit);
                SCOPED_TRACE(QStringLiteral("cari %1 %2..%3 parça %4")
                                 .arg(cid)
                                 .arg(bas, bit)
                                 .arg(adet)
                                 .toStdString());
                const cari::Ekstre e = cari::ekstre(*v, cid, bas, bit);
                cari::EkstreParcalari s(*v, cid, bas, bit);
                const qint64 n = s.n();
                ASSERT_EQ(n, e.satirlar.size());
                EXPECT_EQ(s.pb(), e.pb);
                EXPECT_EQ(s.devir(), e.devir);
                EXPECT_EQ(s.pb_devir(), e.pb_devir);
                QList<qint64> ilkler{n - adet, 0, n / 2, adet, n - 2 * adet, n / 3, n / 2 + adet};
                QRandomGenerator r(uint(cid * 100 + adet));
                for (int i = 0; i < 12; ++i) ilkler << qint64(r.bounded(int(n) + adet)) - adet / 2;
                QList<bool> okundu(n, false);
                for (const qint64 ilk : ilkler) {
                    const Kayitlar p = s.oku(*v, ilk, adet);
                    const qint64 a = std::max<qint64>(0, ilk);
                    ASSERT_EQ(p.size(), std::max<qint64>(0, std::min(n, ilk + adet) - a)) << ilk;
                    for (qsizetype i = 0; i < p.size(); ++i) {
                        const Kayit& x = e.satirlar[a + i];
                        okundu[a + i] = true;
                        ASSERT_EQ(p[i].keys(), x.keys()) << ilk << '+' << i;
                        for (const QString& k : x.keys())
                            ASSERT_EQ(p[i].deger(k), x.deger(k))
                                << ilk << '+' << i << ' ' << k.toStdString();
                    }
                }
                // Rows not read yet, each alone from the nearest part read.
                for (qint64 i = 0; i < n; ++i)
                    if (!okundu[i]) {
                        const Kayitlar p = s.oku(*v, i, 1);
                        ASSERT_EQ(p.size(), 1);
                        EXPECT_EQ(p[0].deger("pb_bakiye"), e.satirlar[i].deger("pb_bakiye")) << i;
                        EXPECT_EQ(p[0].deger("bakiye"), e.satirlar[i].deger("bakiye")) << i;
                    }
                EXPECT_TRUE(s.oku(*v, n, adet).isEmpty());
            }
}

TEST_F(CariSayfa, FirstPageIsTheLatestRowsWithTheirBalances) {
    const qint64 c = hesap("Son Satırlar");
    for (int i = 0; i < 5; ++i) satir(c, {.tarih = "2024-02-01", .borc = 100});
    satir(c, {.tarih = "2024-01-01", .alacak = 30});  // an earlier date written last
    cari::EkstreSayfalari s(*v, c);
    const Kayitlar p = s.onceki(*v, 2);
    ASSERT_EQ(p.size(), 2);
    EXPECT_FALSE(s.bitti());
    EXPECT_EQ(p[1].tam("bakiye"), 470);
    EXPECT_EQ(p[0].tam("bakiye"), 370);
    EXPECT_LT(p[0].tam("id"), p[1].tam("id"));
    const Kayitlar q = s.onceki(*v, 10);
    ASSERT_EQ(q.size(), 4);
    EXPECT_TRUE(s.bitti());
    EXPECT_EQ(q[0].tam("alacak"), 30);
    EXPECT_EQ(q[0].tam("bakiye"), -30);
    EXPECT_EQ(s.bakiye(), 0);
}

// A period that ends before it starts holds no row and ends where it starts: at the balance
// carried in, not at the balance of its end date nor of its first day.
TEST_F(CariSayfa, APeriodEndingBeforeItStartsClosesAtItsCarriedBalance) {
    const qint64 c = hesap("Ters Dönem");
    satir(c, {.tarih = "2024-01-03", .borc = 100});
    satir(c, {.tarih = "2024-01-10", .borc = 40});
    satir(c, {.tarih = "2024-01-20", .alacak = 15});  // on its first day
    satir(c, {.tarih = "2024-01-25", .borc = 7});
    const QString bas = "2024-01-20", bit = "2024-01-05";
    const cari::Ekstre e = cari::ekstre(*v, c, bas, bit);
    EXPECT_TRUE(e.satirlar.isEmpty());
    EXPECT_EQ(e.devir, 140);
    EXPECT_EQ(e.bakiye, 140);
    cari::EkstreSayfalari s(*v, c, bas, bit);
    EXPECT_EQ(s.bakiye(), 140);
    EXPECT_TRUE(s.onceki(*v, 10).isEmpty());
    EXPECT_TRUE(s.bitti());
    EXPECT_EQ(s.bakiye(), 140);
    cari::EkstreParcalari p(*v, c, bas, bit);
    EXPECT_EQ(p.n(), 0);
    EXPECT_EQ(p.devir(), 140);
    EXPECT_TRUE(p.oku(*v, 0, 10).isEmpty());
}

TEST_F(CariSayfa, OpenItemSummaryMatchesTheItems) {
    const QString bugun = QStringLiteral("2024-02-10");
    const qint64 lira = hesap("Lira");
    const qint64 alacakli = hesap("Alacaklı");
    const qint64 dolar = hesap("Dolar", "USD");
    const qint64 kapali = hesap("Kapalı");
    doldur(lira, "TRY", 300, 3);
    doldur(dolar, "USD", 200, 5);
    for (int i = 0; i < 40; ++i)
        satir(alacakli, {.tarih = QDate(2024, 1, 1).addDays(i).toString(Qt::ISODate),
                         .alacak = 1000 + i,
                         .vade = i % 3 == 0 ? QVariant(QString()) : QVariant()});
    satir(alacakli, {.tarih = "2024-01-02", .borc = 15500});
    satir(kapali, {.tarih = "2024-01-02", .borc = 500});
    satir(kapali, {.tarih = "2024-01-03", .alacak = 500});
    yeniden_ac();
    for (const qint64 cid : {lira, alacakli, dolar, kapali})
        for (const bool pb : {false, true}) {
            SCOPED_TRACE(QStringLiteral("cari %1 pb %2").arg(cid).arg(pb).toStdString());
            const Kayitlar k = cari::acik_kalemler(*v, cid, bugun, pb);
            qint64 geciken = 0;
            for (const Kayit& r : k)
                if (r.tam("gecikme") > 0) geciken += r.tam("kalan");
            const cari::AcikOzet o = cari::acik_ozet(*v, cid, bugun, pb);
            EXPECT_EQ(o.n, k.size());
            EXPECT_EQ(o.geciken, geciken);
            if (cid == alacakli) {
                EXPECT_GT(o.geciken, 0);
            }
            if (cid == kapali) {
                EXPECT_EQ(o.n, 0);
            }
        }
}

}  // namespace
