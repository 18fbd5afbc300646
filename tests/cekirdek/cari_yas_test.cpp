// Open items matched first in first out, aging buckets and overdue receivables,
// all against a fixed reference date.
#include <QRandomGenerator>

#include "cari_ortak.h"

using namespace cari_test;

namespace {

class CariYas : public CariTest {};

// Expected day counts below are worked out from this day. 2024 is a leap year, so a span that
// crosses the end of February counts the 29th.
const QString REF = QStringLiteral("2024-03-15");

}  // namespace

TEST(CariDilim, BucketBordersAndLabels) {
    // Pairs of days overdue and expected bucket index. Both ends of each inner bucket are tried,
    // so a border moved by one day fails. Zero days, due on the reference day itself, still
    // belongs with the items not yet due.
    const std::pair<int, int> durumlar[] = {{-3, 0}, {0, 0},  {1, 1},  {30, 1}, {31, 2},
                                            {60, 2}, {61, 3}, {90, 3}, {91, 4}, {400, 4}};
    for (auto [g, d] : durumlar) EXPECT_EQ(cari::dilim(g), d) << g;
    QStringList etiket;
    for (const cari::Dilim& d : cari::DILIMLER) etiket << d.etiket;
    EXPECT_EQ(etiket, (QStringList{"Vadesi gelmemiş", "1\u201330 gün", "31\u201360 gün",
                                   "61\u201390 gün", "90+ gün"}));
    // The outer buckets are open on one side, which is why -3 and 400 above still find a place.
    EXPECT_FALSE(cari::DILIMLER[0].alt);
    EXPECT_EQ(cari::DILIMLER[0].ust, 0);
    EXPECT_EQ(cari::DILIMLER[4].alt, 91);
    EXPECT_FALSE(cari::DILIMLER[4].ust);
}

TEST_F(CariYas, CustomerDebitsAreCoveredByDueDate) {
    const qint64 c = hesap("Müşteri");
    const qint64 r1 = satir(c, {.tarih = "2024-01-10",
                                .borc = 100000,
                                .vade = "2024-02-09",
                                .belge_no = "F1",
                                .aciklama = "Satış"});
    // With no due date given, this row is matched by its own date, 2024-01-20, which puts it ahead
    // of F1, due 2024-02-09, although F1 carries the earlier row date.
    satir(c, {.tarih = "2024-01-20", .borc = 50000});
    // The 120000 first covers the 50000 row in full, then 70000 of F1. Only F1 stays open, with
    // 100000 - 70000 = 30000.
    satir(c, {.tarih = "2024-02-01", .alacak = 120000, .tur = "tahsilat"});

    const Kayitlar a = cari::acik_kalemler(*v, c, REF);
    // ASSERT rather than EXPECT: with a wrong size the test must stop here, since the lines below
    // index into the list.
    ASSERT_EQ(a.size(), 1);
    // The lists are compared in order, so this pins the sequence of the fields as well as their
    // names.
    EXPECT_EQ(a[0].keys(), (QStringList{"id", "tarih", "vade", "belge_no", "aciklama", "tutar",
                                        "kalan", "gecikme", "fatura_id", "para"}));
    EXPECT_EQ(a[0].tam("id"), r1);
    EXPECT_EQ(a[0].metin("tarih"), "2024-01-10");
    EXPECT_EQ(a[0].metin("vade"), "2024-02-09");
    EXPECT_EQ(a[0].metin("belge_no"), "F1");
    EXPECT_EQ(a[0].metin("aciklama"), "Satış");
    EXPECT_EQ(a[0].tam("tutar"), 100000);
    EXPECT_EQ(a[0].tam("kalan"), 30000);
    // 20 days from 9 February to the 29th, plus 15 in March.
    EXPECT_EQ(a[0].tam("gecikme"), 35);
    EXPECT_TRUE(a[0].bos("fatura_id"));
    EXPECT_EQ(a[0].metin("para"), "TRY");
    EXPECT_EQ(cari::dilim(a[0].tam("gecikme")), 2);

    // Before the due date the item is still listed, with a negative count: 1 February is 8 days
    // ahead of the 9th.
    const Kayitlar erken = cari::acik_kalemler(*v, c, "2024-02-01");
    ASSERT_EQ(erken.size(), 1);
    EXPECT_EQ(erken[0].tam("gecikme"), -8);

    const QList<cari::YasSatiri> y = cari::yaslandirma(*v, "alacak", REF);
    ASSERT_EQ(y.size(), 1);
    EXPECT_EQ(y[0].cari_id, c);
    EXPECT_EQ(y[0].unvan, "Müşteri");
    EXPECT_EQ(y[0].dilimler, (std::array<qint64, 5>{0, 0, 30000, 0, 0}));
    EXPECT_EQ(y[0].toplam, 30000);
    EXPECT_EQ(y[0].en_eski, 35);
    // The one open item is 35 days late, so its whole remainder counts. The full amount of 100000
    // plays no part.
    EXPECT_EQ(cari::vadesi_gecen(*v, REF), 30000);
    EXPECT_EQ(cari::vadesi_gecen(*v, "2024-02-01"), 0);  // nothing due yet
    // An account is aged on one side only, the one its balance falls on.
    EXPECT_TRUE(cari::yaslandirma(*v, "borc", REF).isEmpty());
}

TEST_F(CariYas, SupplierCreditsAndAdvancesAreAgedAsPayables) {
    const qint64 t = hesap("Tedarikçi", "TRY", Kayit{{"tur", "tedarikci"}});
    const qint64 r5 = satir(t, {.tarih = "2024-02-15", .alacak = 80000, .vade = "2024-03-01"});
    // The payment leaves 80000 - 30000 = 50000 of the credit open, 14 days after its due date of 1
    // March.
    satir(t, {.tarih = "2024-02-20", .borc = 30000, .tur = "odeme"});
    // A customer who paid in advance: the payment is open, aged from its own date.
    const qint64 m = hesap("Avans Veren", "TRY", Kayit{{"tur", "musteri"}});
    // The balance decides the side, not the kind of account: this customer has 50000 in credits
    // against 30000 in debits, so the remaining 20000 is listed among the payables.
    const qint64 avans = satir(m, {.tarih = "2023-12-01", .alacak = 50000, .tur = "tahsilat"});
    satir(m, {.tarih = "2024-01-05", .borc = 30000, .vade = "2024-01-05"});

    const Kayitlar a = cari::acik_kalemler(*v, t, REF);
    ASSERT_EQ(a.size(), 1);
    EXPECT_EQ(a[0].tam("id"), r5);
    EXPECT_EQ(a[0].tam("kalan"), 50000);
    EXPECT_EQ(a[0].tam("gecikme"), 14);
    const Kayitlar b = cari::acik_kalemler(*v, m, REF);
    ASSERT_EQ(b.size(), 1);
    EXPECT_EQ(b[0].tam("id"), avans);
    EXPECT_EQ(b[0].tam("tutar"), 50000);
    EXPECT_EQ(b[0].tam("kalan"), 20000);
    // 30 days left in December, then 31, 29 and 15.
    EXPECT_EQ(b[0].tam("gecikme"), 105);
    EXPECT_EQ(b[0].metin("vade"), "2023-12-01");

    const QList<cari::YasSatiri> y = cari::yaslandirma(*v, "borc", REF);
    // Rows come in title order, so the account created second is first here.
    ASSERT_EQ(y.size(), 2);
    EXPECT_EQ(y[0].unvan, "Avans Veren");
    EXPECT_EQ(y[0].dilimler, (std::array<qint64, 5>{0, 0, 0, 0, 20000}));
    EXPECT_EQ(y[0].en_eski, 105);
    EXPECT_EQ(y[1].unvan, "Tedarikçi");
    EXPECT_EQ(y[1].dilimler, (std::array<qint64, 5>{0, 50000, 0, 0, 0}));
    EXPECT_EQ(y[1].toplam, 50000);
    EXPECT_EQ(y[1].en_eski, 14);
    EXPECT_TRUE(cari::yaslandirma(*v, "alacak", REF).isEmpty());
    // Any side word but "alacak" means payables.
    EXPECT_EQ(cari::yaslandirma(*v, "baska", REF).size(), 2);
    // Both payables are past due, yet the overdue figure counts receivables alone.
    EXPECT_EQ(cari::vadesi_gecen(*v, REF), 0);
}

TEST_F(CariYas, SettledAccountsAndMatchingOrderDetails) {
    const qint64 esit = hesap("Eşit");
    satir(esit, {.tarih = "2024-01-01", .borc = 500});
    satir(esit, {.tarih = "2024-01-02", .alacak = 500});
    const qint64 bos = hesap("Boş");
    EXPECT_TRUE(cari::acik_kalemler(*v, esit, REF).isEmpty());
    EXPECT_TRUE(cari::acik_kalemler(*v, bos, REF).isEmpty());
    // An id that belongs to no account gives an empty list, not an error.
    EXPECT_TRUE(cari::acik_kalemler(*v, 999, REF).isEmpty());
    EXPECT_TRUE(cari::yaslandirma(*v, "alacak", REF).isEmpty());
    EXPECT_TRUE(cari::yaslandirma(*v, "borc", REF).isEmpty());

    // Same due day: by date, then by id. The credit covers the first two in full.
    const qint64 c = hesap("Sıralı");
    const qint64 gec = satir(c, {.tarih = "2024-01-20", .borc = 100, .vade = "2024-02-01"});
    satir(c, {.tarih = "2024-01-10", .borc = 100, .vade = "2024-02-01"});
    const qint64 ikinci = satir(c, {.tarih = "2024-01-20", .borc = 100, .vade = "2024-02-01"});
    // The matching order is the row of 10 January, then gec, then ikinci, the last two told apart
    // by id alone. The 150 pays the first in full and half of the second, leaving 50 on gec and
    // 100 on ikinci.
    satir(c, {.tarih = "2024-03-01", .alacak = 150});
    Kayitlar a = cari::acik_kalemler(*v, c, REF);
    ASSERT_EQ(a.size(), 2);
    EXPECT_EQ(a[0].tam("id"), gec);
    EXPECT_EQ(a[0].tam("kalan"), 50);
    EXPECT_EQ(a[1].tam("id"), ikinci);
    EXPECT_EQ(a[1].tam("kalan"), 100);

    // A due date with a time of day: days counted from its date, the text kept.
    const qint64 s = hesap("Saatli");
    satir(s, {.tarih = "2024-03-01", .borc = 10, .vade = "2024-03-10 17:45:00"});
    // An empty due date means the row's date.
    satir(s, {.tarih = "2024-03-12", .borc = 20, .vade = ""});
    a = cari::acik_kalemler(*v, s, REF);
    ASSERT_EQ(a.size(), 2);
    // The timed item comes second although it is due two days earlier. An empty due date is not
    // null, so it sorts as empty text, ahead of every date, and the row's own date replaces it
    // only for the day count and the value shown.
    EXPECT_EQ(a[1].metin("vade"), "2024-03-10 17:45:00");
    EXPECT_EQ(a[1].tam("gecikme"), 5);
    EXPECT_EQ(a[0].metin("vade"), "2024-03-12");
    EXPECT_EQ(a[0].tam("gecikme"), 3);

    // Today is the default reference date.
    const qint64 g = hesap("Bugün");
    satir(g, {.tarih = veri::bugun(), .borc = 1});
    EXPECT_EQ(cari::acik_kalemler(*v, g).value(0).tam("gecikme"), 0);
    EXPECT_EQ(cari::acik_kalemler(*v, g, "").value(0).tam("gecikme"), 0);
}

TEST_F(CariYas, ForeignCurrencyItemsInEitherCurrency) {
    const qint64 d = hesap("Dolar", "USD");
    // Debit of 100 USD at 30, credit of 100 USD at 32: settled in dollars,
    // a payable of 2000 lira in lira.
    satir(d, {.tarih = "2024-01-10", .borc = 300000, .para = "USD", .doviz_tutar = 10000});
    const qint64 odeme =
        satir(d, {.tarih = "2024-02-10", .alacak = 320000, .para = "USD", .doviz_tutar = 10000});
    // In lira this row tips the balance: debits of 350000 against credits of 320000. The credit
    // covers the first 300000 and 20000 of this row, so 30000 of it stays open.
    const qint64 euro =
        satir(d, {.tarih = "2024-02-11", .borc = 50000, .para = "EUR", .doviz_tutar = 1500});
    EXPECT_TRUE(
        cari::acik_kalemler(*v, d, REF, true).isEmpty());  // the euro row counts on neither side
    Kayitlar tl = cari::acik_kalemler(*v, d, REF);
    ASSERT_EQ(tl.size(), 1);
    EXPECT_EQ(tl[0].tam("id"), euro);
    EXPECT_EQ(tl[0].tam("kalan"), 30000);
    EXPECT_EQ(tl[0].metin("para"), "TRY");

    // In dollars the credit of 10000 is used up by the first debit, so this row is open in full.
    // In lira it joins the euro row, still open with 30000.
    satir(d, {.tarih = "2024-03-01", .borc = 96000, .para = "USD", .doviz_tutar = 3000});
    const Kayitlar pb = cari::acik_kalemler(*v, d, REF, true);
    ASSERT_EQ(pb.size(), 1);
    EXPECT_EQ(pb[0].tam("tutar"), 3000);
    EXPECT_EQ(pb[0].tam("kalan"), 3000);
    EXPECT_EQ(pb[0].metin("para"), "USD");
    tl = cari::acik_kalemler(*v, d, REF);
    ASSERT_EQ(tl.size(), 2);  // lira: debits 446000 over credits 320000
    // The payment is on the covering side and can't be an open item while debits are larger.
    EXPECT_NE(tl[0].tam("id"), odeme);
    // A lira account gives the same list in both modes.
    const qint64 l = hesap("Lira");
    satir(l, {.tarih = "2024-01-01", .borc = 10});
    EXPECT_EQ(cari::acik_kalemler(*v, l, REF, true), cari::acik_kalemler(*v, l, REF, false));

    // Aging is in lira: the dollar account is a receivable of 126000 there.
    const QList<cari::YasSatiri> y = cari::yaslandirma(*v, "alacak", REF);
    ASSERT_EQ(y.size(), 2);
    EXPECT_EQ(y[0].unvan, "Dolar");
    EXPECT_EQ(y[0].toplam, 126000);
    // The buckets must share out the whole total: 96000 is 14 days old and 30000 is 33 days old,
    // so they fall in different buckets.
    qint64 top = 0;
    for (qint64 x : y[0].dilimler) top += x;
    EXPECT_EQ(top, 126000);
}

TEST_F(CariYas, DeactivatedAccountsAreAgedInTitleOrder) {
    const qint64 z = hesap("Zeytin");
    const qint64 c = hesap("Çınar", "TRY", Kayit{{"aktif", 0}});
    const qint64 a = hesap("ali");
    const qint64 s = hesap("Sıfır");
    satir(z, {.tarih = "2024-03-15", .borc = 1});
    satir(c, {.tarih = "2023-01-01", .borc = 2});
    satir(a, {.tarih = "2024-02-14", .borc = 3});
    satir(s, {.tarih = "2024-01-01", .borc = 4});
    satir(s, {.tarih = "2024-01-02", .alacak = 4});
    // Plain byte order would give Zeytin, ali, Çınar, so the expected order needs both case and
    // the Turkish letter handled. The settled account is left out, the deactivated one is not.
    const QList<cari::YasSatiri> y = cari::yaslandirma(*v, "alacak", REF);
    ASSERT_EQ(y.size(), 3);
    EXPECT_EQ(y[0].unvan, "ali");
    EXPECT_EQ(y[1].unvan, "Çınar");
    EXPECT_EQ(y[2].unvan, "Zeytin");
    EXPECT_EQ(y[0].dilimler, (std::array<qint64, 5>{0, 3, 0, 0, 0}));  // 30 days overdue
    EXPECT_EQ(y[2].dilimler[0], 1);
    EXPECT_EQ(y[2].en_eski, 0);
    EXPECT_EQ(y[1].dilimler[4], 2);
    // 2 from the deactivated account and 3 from ali. The 1 dated on the reference day is not
    // overdue yet.
    EXPECT_EQ(cari::vadesi_gecen(*v, REF), 5);
}

TEST_F(CariYas, MalformedDatesAreRefusedCleanly) {
    const qint64 c = hesap("A");
    satir(c, {.tarih = "2024-01-01", .borc = 100});
    // Wrong order, a day and a month that don't exist, a month without its leading zero, trailing
    // text and a plain word. Each of the three readers must refuse them all.
    for (const char* kotu :
         {"15.03.2024", "2024-02-30", "2024-13-01", "2024-3-15", "2024-03-15x", "bugün"}) {
        EXPECT_THROW(cari::acik_kalemler(*v, c, kotu), hata::DegerHatasi) << kotu;
        EXPECT_THROW(cari::yaslandirma(*v, "alacak", kotu), hata::DegerHatasi) << kotu;
        EXPECT_THROW(cari::vadesi_gecen(*v, kotu), hata::DegerHatasi) << kotu;
    }
    try {
        cari::acik_kalemler(*v, c, "2024-02-30");
        FAIL();
    } catch (const hata::DegerHatasi& e) {
        EXPECT_EQ(e.mesaj(), "Tarih geçersiz: \"2024-02-30\" (YYYY-AA-GG biçiminde olmalı).");
    }
    // A stored due date that is no date fails the call once the item is open.
    const qint64 b = hesap("Bozuk");
    satir(b, {.tarih = "2024-01-01", .borc = 100, .vade = "31/01/2024"});
    EXPECT_THROW(cari::acik_kalemler(*v, b, REF), hata::DegerHatasi);
    // One unreadable open item fails the aging of all accounts, even though the other account is
    // sound.
    EXPECT_THROW(cari::yaslandirma(*v, "alacak", REF), hata::DegerHatasi);
    satir(b, {.tarih = "2024-01-02", .alacak = 100});  // covered now: no longer read
    EXPECT_TRUE(cari::acik_kalemler(*v, b, REF).isEmpty());
    EXPECT_EQ(cari::yaslandirma(*v, "alacak", REF).size(), 1);
    // Just the three rows added above: the refused calls left the ledger as it was.
    EXPECT_EQ(satir_sayisi(), 3);
}

// The aging reads the whole ledger in one pass; it must age every account
// exactly as its own open items say.
TEST_F(CariYas, AgingAgreesWithEachAccountsOpenItems) {
    // A fixed seed, so that a failing ledger can be produced again.
    QRandomGenerator rnd(20240315);
    QList<qint64> idler;
    v->islem([&] {
        for (int i = 0; i < 60; ++i) {
            const qint64 c =
                hesap(QString("Hesap %1").arg(rnd.bounded(1000)), i % 7 == 0 ? "USD" : "TRY");
            idler << c;
            // From 0 to 11 rows, so accounts with no rows at all can occur too.
            const int n = rnd.bounded(12);
            for (int k = 0; k < n; ++k) {
                // Dates run to 17 April 2024, past the reference day, so some items are not yet
                // due.
                const QDate t = QDate(2023, 10, 1).addDays(rnd.bounded(200));
                Satir s{.tarih = t.toString("yyyy-MM-dd")};
                // Usually 1 to 100000. About one row in forty has 50000 taken off, which can make
                // it zero or negative: a draw of 20000 gives 20001 - 50000 = -29999. One row in
                // three goes to the credit side.
                const qint64 tutar = 1 + rnd.bounded(100000) - (rnd.bounded(40) == 0 ? 50000 : 0);
                (rnd.bounded(3) == 0 ? s.alacak : s.borc) = tutar;
                // Four shapes of due date: later than the row's date or equal to it, empty, with a
                // time of day, and not set.
                switch (rnd.bounded(4)) {
                    case 0:
                        s.vade = t.addDays(rnd.bounded(90)).toString("yyyy-MM-dd");
                        break;
                    case 1:
                        s.vade = "";
                        break;
                    case 2:
                        s.vade = t.addDays(30).toString("yyyy-MM-dd") + " 10:00";
                        break;
                    default:
                        break;
                }
                satir(c, s);
            }
        }
    });
    for (const QString& yon : {QString("alacak"), QString("borc")}) {
        const QList<cari::YasSatiri> y = cari::yaslandirma(*v, yon, REF);
        QSet<qint64> gorulen;
        for (const cari::YasSatiri& r : y) {
            gorulen << r.cari_id;
            std::array<qint64, 5> d{};
            std::optional<qint64> en;
            for (const Kayit& k : cari::acik_kalemler(*v, r.cari_id, REF)) {
                d[cari::dilim(k.tam("gecikme"))] += k.tam("kalan");
                // Starts without a value rather than at 0: for an account whose items are all
                // still to come, say -20 and -5, the answer is -5.
                if (!en || k.tam("gecikme") > *en) en = k.tam("gecikme");
            }
            EXPECT_EQ(r.dilimler, d) << r.cari_id;
            EXPECT_EQ(r.en_eski, en) << r.cari_id;
            // Payables have a negative balance but a positive total.
            EXPECT_EQ(r.toplam, std::abs(cari::bakiye(*v, r.cari_id)));
            EXPECT_EQ(r.unvan, cari::getir(*v, r.cari_id).metin("unvan"));
        }
        // The loop above checks only accounts that were listed. This one also catches an account
        // that was left out or put on the wrong side. A zero balance belongs to neither.
        for (qint64 c : idler) {
            const qint64 b = cari::bakiye(*v, c);
            EXPECT_EQ(gorulen.contains(c), yon == "alacak" ? b > 0 : b < 0) << c;
        }
        // Neighbours may be equal, since random titles can repeat.
        for (int i = 1; i < y.size(); ++i)
            EXPECT_LE(y[i - 1].unvan.compare(y[i].unvan, Qt::CaseInsensitive),
                      0);  // ASCII titles here
    }
}
