// Balances in lira and in an account's own currency, the account list with its
// filters and search, and the totals of receivables and payables.
#include "cari_ortak.h"

using namespace cari_test;

namespace {

class CariBakiye : public CariTest {};

// Keeps the order of the list, so each comparison below checks the sorting as well as the
// filtering.
QStringList unvanlar(const Kayitlar& l) {
    QStringList s;
    for (const Kayit& r : l) s << r.metin("unvan");
    return s;
}

}  // namespace

// Pins the text itself, since it is SQL to be placed in queries that must use the alias h for the
// movement and c for the account. Credits count as negative, an empty currency amount counts as 0,
// and so does a row in another currency than the account's.
TEST(CariDovizSql, IsTheOneSharedExpression) {
    EXPECT_EQ(
        cari::DOVIZ_SQL,
        "CASE WHEN h.para=c.para THEN (CASE WHEN h.alacak>0 THEN -COALESCE(h.doviz_tutar,0) ELSE "
        "COALESCE(h.doviz_tutar,0) END) ELSE 0 END");
}

// For TRY the lira columns are returned whatever the row's currency. For another currency the
// amount counts only if the row is in that same currency, and it goes to the side on which the row
// has its lira amount.
TEST(CariPbTutar, RowAmountInAGivenCurrency) {
    const Kayit alacak{{"borc", 0}, {"alacak", 160000}, {"para", "USD"}, {"doviz_tutar", 5000}};
    const Kayit borc{{"borc", 160000}, {"alacak", 0}, {"para", "USD"}, {"doviz_tutar", 5000}};
    // The row is in dollars but has no dollar amount: asked for USD it gives zero on both sides,
    // while its 700 in lira still counts.
    const Kayit bos{{"borc", 700}, {"alacak", 0}, {"para", "USD"}, {"doviz_tutar", QVariant()}};
    const Kayit tl{{"borc", 700}, {"alacak", 0}, {"para", "TRY"}, {"doviz_tutar", QVariant()}};
    using BA = cari::BorcAlacak;
    EXPECT_EQ(cari::pb_tutar(alacak, "USD"), (BA{0, 5000}));
    EXPECT_EQ(cari::pb_tutar(alacak, "EUR"), (BA{0, 0}));
    EXPECT_EQ(cari::pb_tutar(alacak, "TRY"), (BA{0, 160000}));
    EXPECT_EQ(cari::pb_tutar(borc, "USD"), (BA{5000, 0}));
    EXPECT_EQ(cari::pb_tutar(bos, "USD"), (BA{0, 0}));
    EXPECT_EQ(cari::pb_tutar(bos, "TRY"), (BA{700, 0}));
    EXPECT_EQ(cari::pb_tutar(tl, "USD"), (BA{0, 0}));
    // A negative currency amount on a debit row lands on the credit side.
    EXPECT_EQ(cari::pb_tutar(
                  Kayit{{"borc", 1}, {"alacak", 0}, {"para", "EUR"}, {"doviz_tutar", -30}}, "EUR"),
              (BA{0, 30}));
}

// The balance is debit less credit: 100000 - 30000 + 5000 = 75000. An empty date means no bound,
// and a given date includes that whole day.
TEST_F(CariBakiye, LiraBalanceWithAndWithoutADateBound) {
    const qint64 c = hesap("Müşteri");
    satir(c, {.tarih = "2024-01-10", .borc = 100000});
    satir(c, {.tarih = "2024-02-01", .alacak = 30000});
    satir(c, {.tarih = "2024-02-02", .borc = 5000});
    EXPECT_EQ(cari::bakiye(*v, c), 75000);
    EXPECT_EQ(cari::bakiye(*v, c, ""), 75000);
    EXPECT_EQ(cari::bakiye(*v, c, "2024-02-01"), 70000);  // the day itself counts
    EXPECT_EQ(cari::bakiye(*v, c, "2024-01-31"), 100000);
    EXPECT_EQ(cari::bakiye(*v, c, "2023-12-31"), 0);
    EXPECT_EQ(cari::bakiye_pb(*v, c), std::make_pair(QString("TRY"), qint64(75000)));
    EXPECT_EQ(cari::doviz_bakiye(*v, c), 0);
    // An unknown account is not an error. It gives a zero balance, and TRY as its currency.
    EXPECT_EQ(cari::bakiye(*v, 999), 0);
    EXPECT_EQ(cari::doviz_bakiye(*v, 999), 0);
    EXPECT_EQ(cari::bakiye_pb(*v, 999), std::make_pair(QString("TRY"), qint64(0)));
}

TEST_F(CariBakiye, ForeignCurrencyBalanceCountsOnlyRowsInTheAccountCurrency) {
    const qint64 usd = hesap("Dolar Hesap", "USD");
    const qint64 tl = hesap("Lira Hesap");
    // Each row carries a lira amount beside its currency amount, and the two balances are summed
    // separately. The rows after the first two each break one condition for counting in dollars.
    satir(usd, {.tarih = "2024-01-05", .borc = 325000, .para = "USD", .doviz_tutar = 10000});
    satir(usd, {.tarih = "2024-01-20", .alacak = 170000, .para = "USD", .doviz_tutar = 5000});
    satir(usd, {.tarih = "2024-01-25", .borc = 9999});  // lira row
    satir(usd, {.tarih = "2024-01-26",
                .alacak = 1,
                .para = "EUR",
                .doviz_tutar = 3000});  // other currency
    satir(usd, {.tarih = "2024-01-27",
                .borc = 1,
                .para = "USD",
                .doviz_tutar = QVariant()});  // empty amount
    satir(tl, {.tarih = "2024-01-05", .borc = 32000, .para = "USD", .doviz_tutar = 1000});

    // Every row counts in lira, whatever its currency: 325000 - 170000 + 9999 - 1 + 1 = 164999.
    EXPECT_EQ(cari::bakiye(*v, usd), 325000 - 170000 + 9999 - 1 + 1);
    // Only the two complete dollar rows count: 10000 - 5000 = 5000. The lira row, the euro row and
    // the row without an amount add nothing.
    EXPECT_EQ(cari::doviz_bakiye(*v, usd), 5000);
    EXPECT_EQ(cari::doviz_bakiye(*v, usd, "2024-01-05"), 10000);
    EXPECT_EQ(cari::bakiye_pb(*v, usd), std::make_pair(QString("USD"), qint64(5000)));
    // The bound falls one day before the credit of 20 January, so only the 10000 debit is
    // included.
    EXPECT_EQ(cari::bakiye_pb(*v, usd, "2024-01-19"),
              std::make_pair(QString("USD"), qint64(10000)));
    // A dollar row on a lira account moves its lira balance only.
    EXPECT_EQ(cari::bakiye(*v, tl), 32000);
    EXPECT_EQ(cari::doviz_bakiye(*v, tl), 0);
    EXPECT_EQ(cari::bakiye_pb(*v, tl), std::make_pair(QString("TRY"), qint64(32000)));

    const Kayitlar l = cari::liste(*v);
    ASSERT_EQ(l.size(), 2);
    const Kayit& d = l[0];
    EXPECT_EQ(d.metin("unvan"), "Dolar Hesap");
    // t_borc and t_alacak are lira sums over rows of all currencies, while d_bakiye holds the
    // account's own currency.
    EXPECT_EQ(d.tam("t_borc"), 325000 + 9999 + 1);
    EXPECT_EQ(d.tam("t_alacak"), 170000 + 1);
    EXPECT_EQ(d.tam("d_bakiye"), 5000);
    EXPECT_EQ(d.tam("bakiye"), cari::bakiye(*v, usd));
    // pb_bakiye follows the currency of the account: it equals d_bakiye here and the lira balance
    // for the second account, whose d_bakiye stays 0.
    EXPECT_EQ(d.tam("pb_bakiye"), 5000);
    // The last date comes from the latest row of all, even though that row has no dollar amount
    // and does not move the dollar balance.
    EXPECT_EQ(d.metin("son_tarih"), "2024-01-27");
    EXPECT_EQ(l[1].tam("d_bakiye"), 0);
    EXPECT_EQ(l[1].tam("pb_bakiye"), 32000);
}

// An account without movements still has to appear in the list, with zero sums and not nulls.
TEST_F(CariBakiye, ListRecordHoldsTheCardAndItsSums) {
    const qint64 c = hesap("Boş Hesap");
    const Kayitlar l = cari::liste(*v);
    ASSERT_EQ(l.size(), 1);
    // The expected keys start from the table's own columns, so a new card column needs no change
    // here. The six computed fields follow in a fixed order.
    QStringList beklenen = veri::sutunlar("cari");
    beklenen << "t_borc"
             << "t_alacak"
             << "d_bakiye"
             << "son_tarih"
             << "bakiye"
             << "pb_bakiye";
    EXPECT_EQ(l[0].keys(), beklenen);
    EXPECT_EQ(l[0].tam("id"), c);
    for (const char* k : {"t_borc", "t_alacak", "d_bakiye", "bakiye", "pb_bakiye"}) {
        // tam could give 0 for a null as well, so the type is checked separately to prove that the
        // sum is a real integer.
        EXPECT_EQ(l[0].deger(k).typeId(), QMetaType::LongLong) << k;
        EXPECT_EQ(l[0].tam(k), 0) << k;
    }
    EXPECT_TRUE(l[0].bos("son_tarih"));
    EXPECT_EQ(cari::liste(*v, {}, {}, {}, "sifir").size(), 1);
    EXPECT_EQ(cari::liste(*v, {}, {}, {}, "borclu").size(), 0);
}

TEST_F(CariBakiye, ListFiltersByKindGroupBalanceStateAndActivity) {
    const qint64 m = hesap("Müşteri Borçlu", "TRY", Kayit{{"tur", "musteri"}, {"grup", "Bayi"}});
    const qint64 t = hesap("Tedarikçi Alacaklı", "TRY", Kayit{{"tur", "tedarikci"}});
    const qint64 i = hesap("İkisi Sıfır", "TRY", Kayit{{"tur", "ikisi"}, {"grup", "Bayi"}});
    const qint64 p = hesap("Pasif Borçlu", "TRY", Kayit{{"tur", "musteri"}, {"aktif", 0}});
    // Positive in lira but negative in its own currency: a creditor account.
    const qint64 d = hesap("Dolar Alacaklı", "USD", Kayit{{"tur", "musteri"}});
    satir(m, {.tarih = "2024-01-01", .borc = 500});
    satir(t, {.tarih = "2024-01-01", .alacak = 700});
    satir(i, {.tarih = "2024-01-01", .borc = 100});
    satir(i, {.tarih = "2024-01-02", .alacak = 100});
    satir(p, {.tarih = "2024-01-01", .borc = 50});
    // In lira this account stands at 900000 - 1 = 899999, but in dollars at -100. The state filter
    // goes by the dollar figure and lists it under "alacakli".
    satir(d, {.tarih = "2024-01-01", .borc = 900000});
    satir(d, {.tarih = "2024-01-02", .alacak = 1, .para = "USD", .doviz_tutar = 100});

    // Passes its arguments on in the order search text, kind, group, balance state, include
    // inactive. Those left out keep the defaults of cari::liste.
    auto ad = [&](auto&&... a) { return unvanlar(cari::liste(*v, a...)); };
    EXPECT_EQ(ad(), (QStringList{"Dolar Alacaklı", "İkisi Sıfır", "Müşteri Borçlu",
                                 "Tedarikçi Alacaklı"}));
    // An account of kind "ikisi" is both customer and supplier, so it appears under either filter.
    EXPECT_EQ(ad("", "musteri"), (QStringList{"Dolar Alacaklı", "İkisi Sıfır", "Müşteri Borçlu"}));
    EXPECT_EQ(ad("", "tedarikci"), (QStringList{"İkisi Sıfır", "Tedarikçi Alacaklı"}));
    // Asking for "ikisi" does not narrow the list to such accounts. Like an empty or unknown kind,
    // it applies no filter.
    for (const char* hepsi : {"ikisi", "", "baska"}) EXPECT_EQ(ad("", hepsi).size(), 4) << hepsi;
    EXPECT_EQ(ad("", "", "Bayi"), (QStringList{"İkisi Sıfır", "Müşteri Borçlu"}));
    EXPECT_EQ(ad("", "", "bayi"), QStringList{});  // exact group
    EXPECT_EQ(ad("", "", "", "borclu"), (QStringList{"Müşteri Borçlu"}));
    EXPECT_EQ(ad("", "", "", "alacakli"), (QStringList{"Dolar Alacaklı", "Tedarikçi Alacaklı"}));
    EXPECT_EQ(ad("", "", "", "sifir"), (QStringList{"İkisi Sıfır"}));
    EXPECT_EQ(ad("", "", "", "baska").size(), 4);
    // The last argument adds inactive accounts to the active ones and does not replace them. The
    // other filters still apply.
    EXPECT_EQ(ad("", "", "", "borclu", true), (QStringList{"Müşteri Borçlu", "Pasif Borçlu"}));
    EXPECT_EQ(ad("", "musteri", "", "", true).size(), 4);
}

// Each account has different fields filled in, so a single hit shows which field was searched:
// title, code, city, contact person, phone, tax number or e-mail.
TEST_F(CariBakiye, SearchFoldsTurkishLettersOnBothSides) {
    hesap("IŞIK Elektrik", "TRY", Kayit{{"il", "İSTANBUL"}, {"kod", "K-01"}});
    hesap("Şahin Çiçekçilik", "TRY", Kayit{{"yetkili", "Ömer Güneş"}, {"tel", "0532 111 22 33"}});
    hesap("Demir Yapı", "TRY", Kayit{{"vergi_no", "9876543210"}, {"eposta", "BILGI@DEMIR.COM"}});
    hesap("Zeytin 100% Doğal", "TRY");

    auto ara = [&](const QString& s) { return unvanlar(cari::liste(*v, s)); };
    EXPECT_EQ(ara("ışık"), (QStringList{"IŞIK Elektrik"}));  // "I" folds to "ı"
    EXPECT_EQ(ara("IŞIK"), (QStringList{"IŞIK Elektrik"}));
    EXPECT_EQ(ara("isik"), QStringList{});                       // "i" is not "ı"
    EXPECT_EQ(ara("istanbul"), (QStringList{"IŞIK Elektrik"}));  // "İ" folds to "i"
    EXPECT_EQ(ara("  k-01 "), (QStringList{"IŞIK Elektrik"}));   // trimmed, code folded
    EXPECT_EQ(ara("ÇİÇEK"), (QStringList{"Şahin Çiçekçilik"}));
    EXPECT_EQ(ara("ömer"), (QStringList{"Şahin Çiçekçilik"}));
    EXPECT_EQ(ara("111 22"), (QStringList{"Şahin Çiçekçilik"}));  // phone as stored
    EXPECT_EQ(ara("6543"), (QStringList{"Demir Yapı"}));          // tax number
    EXPECT_EQ(ara("bılgı@demır"), (QStringList{"Demir Yapı"}));   // e-mail folded the Turkish way
    EXPECT_EQ(ara("   ").size(), 4);                              // blanks only: every account
    // As a LIKE wildcard "y_p" would match the "yap" in "Demir Yapı", so an empty result shows
    // that the character is not treated as one.
    EXPECT_EQ(ara("y_p").size(), 0);                              // "_" is taken literally
    EXPECT_EQ(ara("yok böyle").size(), 0);
    EXPECT_EQ(ara("'; DROP TABLE cari; --").size(), 0);
    // The quote and semicolon in the search above were handled as plain text: the table is still
    // there with its four accounts.
    EXPECT_EQ(satir_sayisi("cari"), 4);
}

TEST_F(CariBakiye, ListOrderIsTurkishAlphabetical) {
    // "Ali" is added before "ali", and the expected list relies on that. Ç, Ş and Ü must sort
    // beside C, S and U, where a plain comparison of character codes would put them after Z.
    for (const char* u : {"Çınar", "zeytin", "Ali", "Ünlü", "ali", "Bora", "Şimşek", "Zafer"})
        hesap(u);
    // Case ignored; titles that compare equal keep the order they were added in.
    EXPECT_EQ(unvanlar(cari::liste(*v)),
              (QStringList{"Ali", "ali", "Bora", "Çınar", "Şimşek", "Ünlü", "Zafer", "zeytin"}));
}

TEST_F(CariBakiye, SummaryTotalsEachAccountOnItsOwnSide) {
    // With no accounts at all the totals are zero.
    EXPECT_EQ(cari::ozet(*v).alacak, 0);
    EXPECT_EQ(cari::ozet(*v).borc, 0);
    const qint64 a = hesap("A"), b = hesap("B"), c = hesap("C"), d = hesap("D", "USD");
    const qint64 p = hesap("Pasif", "TRY", Kayit{{"aktif", 0}});
    satir(a, {.tarih = "2024-01-01", .borc = 1000});
    satir(b, {.tarih = "2024-01-01", .alacak = 400});
    satir(c, {.tarih = "2024-01-01", .borc = 250});
    satir(c, {.tarih = "2024-01-02", .alacak = 250});  // cancels out
    // The summary adds up lira, so this row counts as 3000 and not as 100 dollars.
    satir(d, {.tarih = "2024-01-01", .alacak = 3000, .para = "USD", .doviz_tutar = 100});
    satir(p, {.tarih = "2024-01-01", .borc = 7});
    const cari::Ozet o = cari::ozet(*v);
    // Each account is first reduced to its own balance and then added to one side. Debit balances
    // make up the receivables: 1000 from A and 7 from the inactive account, which is included here
    // although the list hides it by default.
    EXPECT_EQ(o.alacak, 1007);
    // Credit balances give the payables: 400 from B and 3000 from D. C cancels out and adds to
    // neither side, where summing the rows directly would have put 250 on both.
    EXPECT_EQ(o.borc, 3400);
}
