// Invoice line and total calculation: pure functions over record maps.
#include <gtest/gtest.h>

#include "cekirdek/fatura.h"
#include "cekirdek/para.h"

using fatura::hesapla;
using fatura::satir_hesapla;

namespace {

// Checks line and invoice arithmetic by handing record maps with loosely typed cells to
// satir_hesapla and hesapla and comparing the computed cells and totals. Money results are whole
// hundredths, so 371 stands for 3.71, while quantity, price and discount percent come back as
// decimal text. satir gives a line a non-blank name, without which hesapla would skip it, and then
// writes the given pairs over that. The cases go from single lines to sums per VAT rate and per
// withholding code, then to conversion by exchange rate and to nameless lines. The tests share no
// state.
Kayit satir(std::initializer_list<Kayit::Cift> l) {
    Kayit k{{"ad", "Kalem"}};
    for (const auto& c : l) k[c.first] = c.second;
    return k;
}

}  // namespace

TEST(FaturaHesap, WorkedInvoiceWithAPercentAnAmountABlankLineAndARate) {
    // Each priced line is chosen to hit a rounding step. 3 x 1.235 = 3.705 becomes 371, its 10 %
    // discount of 37.1 becomes 37, and 20 % VAT on 334 is 66.8, so 67. The third record has a
    // quantity and a price, but its name is only spaces, so it must leave no trace in lines or
    // totals.
    const Kayitlar girdi = {
        satir({{"miktar", "3"}, {"fiyat", "1,235"}, {"iskonto_oran", "10"}, {"kdv_oran", 20}}),
        satir({{"miktar", "1"}, {"fiyat", "2"}, {"iskonto_tutar", "0,15"}, {"kdv_oran", "10"}}),
        Kayit{{"ad", "   "}, {"miktar", "5"}, {"fiyat", "1"}},
        satir({{"miktar", "2,5"}, {"fiyat", "0.79"}, {"kdv_oran", "20"}}),
    };
    const fatura::Hesap h = hesapla(girdi, "0,5");
    ASSERT_EQ(h.satirlar.size(), 3);
    struct Beklenen {
        const char* miktar;
        const char* fiyat;
        qint64 brut;
        const char* oran;
        qint64 iskonto, tutar, kdv_oran, kdv;
    };
    // Expected values of the three lines that remain, so the last row belongs to the fourth input.
    // In the second row the discount was given as an amount, and the percent is derived from it:
    // 15 / 200 = 7.5000.
    const Beklenen b[] = {{"3", "1.235", 371, "10.0000", 37, 334, 20, 67},
                          {"1", "2", 200, "7.5000", 15, 185, 10, 19},
                          {"2.5", "0.79", 198, "0.0000", 0, 198, 20, 40}};
    for (int i = 0; i < 3; ++i) {
        const Kayit& s = h.satirlar[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(s.metin("miktar"), b[i].miktar);
        EXPECT_EQ(s.metin("fiyat"), b[i].fiyat);
        EXPECT_EQ(s.tam("brut"), b[i].brut);
        EXPECT_EQ(s.metin("iskonto_oran"), b[i].oran);
        EXPECT_EQ(s.tam("iskonto"), b[i].iskonto);
        EXPECT_EQ(s.tam("tutar"), b[i].tutar);
        EXPECT_EQ(s.tam("kdv_oran"), b[i].kdv_oran);
        EXPECT_EQ(s.tam("kdv"), b[i].kdv);
        // Without a withholding code the amount is a plain 0, while the code cell exists only as a
        // null value.
        EXPECT_EQ(s.tam("tevkifat"), 0);
        EXPECT_TRUE(s.deger("tevkifat_kod").isNull());
    }
    EXPECT_EQ(h.satirlar[1].metin("iskonto_tutar"), "0,15");  // input keys pass through
    EXPECT_EQ(h.ara_toplam, 769);
    EXPECT_EQ(h.iskonto, 52);
    EXPECT_EQ(h.matrah, 717);
    // Sum of the rounded line VATs, 67 + 19 + 40.
    EXPECT_EQ(h.kdv, 126);
    ASSERT_EQ(h.kdv_dagilim.size(), 2);
    // The first and last lines share the 20 % rate: base 334 + 198 = 532 and VAT 67 + 40 = 107.
    // Taking 20 % of 532 would give 106.4 and lose a hundredth against the lines.
    EXPECT_EQ(h.kdv_dagilim[0].oran, 20);
    EXPECT_EQ(h.kdv_dagilim[0].matrah, 532);
    EXPECT_EQ(h.kdv_dagilim[0].kdv, 107);
    EXPECT_EQ(h.kdv_dagilim[1].oran, 10);
    EXPECT_EQ(h.kdv_dagilim[1].matrah, 185);
    EXPECT_EQ(h.kdv_dagilim[1].kdv, 19);
    EXPECT_EQ(h.tevkifat, 0);
    EXPECT_TRUE(h.tevkifat_dagilim.isEmpty());
    EXPECT_EQ(h.toplam, 843);
    EXPECT_EQ(h.odenecek, 843);
    // 843 x 0.5 = 421.5, a tie that goes up to 422. The call below omits the rate, which then
    // counts as 1.
    EXPECT_EQ(h.tl_tutar, 422);
    EXPECT_EQ(hesapla(girdi).tl_tutar, 843);
}

// Runs satir_hesapla alone, one input quirk per row. The expected columns follow the order of the
// calculation: quantity, price, gross, discount percent, discount, net, VAT rate, VAT.
TEST(FaturaHesap, LineCases) {
    struct Durum {
        const char* ad;
        Kayit girdi;
        const char* miktar;
        const char* fiyat;
        qint64 brut;
        const char* oran;
        qint64 iskonto, tutar, kdv_oran, kdv;
    };
    // A missing or unreadable quantity counts as 1, but a missing or unreadable price counts as 0;
    // a quantity that reads as zero stays zero. The discount is held between 0 and the gross while
    // the percent cell keeps the unclamped figure: an amount of 1.20 on a gross of 1.00 reports
    // 120.0000 but takes off 100. Normalised texts keep their trailing zeros, so "2,50" becomes
    // "2.50" and not "2.5".
    const Durum durumlar[] = {
        {"nothing given", satir({}), "1", "0", 0, "0.0000", 0, 0, 0, 0},
        {"unreadable quantity", satir({{"miktar", "abc"}, {"fiyat", "2"}}), "1", "2", 200, "0.0000",
         0, 200, 0, 0},
        {"zero quantity", satir({{"miktar", "0"}, {"fiyat", "5"}, {"kdv_oran", 20}}), "0", "5", 0,
         "0.0000", 0, 0, 20, 0},
        {"dot alone is the decimal point", satir({{"miktar", "1.500"}, {"fiyat", "2"}}), "1.500",
         "2", 300, "0.0000", 0, 300, 0, 0},
        {"decimal comma", satir({{"miktar", "2,50"}, {"fiyat", "1"}}), "2.50", "1", 250, "0.0000",
         0, 250, 0, 0},
        {"VAT tie rounds up", satir({{"fiyat", "1,25"}, {"kdv_oran", 10}}), "1", "1.25", 125,
         "0.0000", 0, 125, 10, 13},
        {"negative VAT tie rounds away from zero",
         satir({{"miktar", "-1"}, {"fiyat", "1,25"}, {"kdv_oran", 10}}), "-1", "1.25", -125,
         "0.0000", 0, -125, 10, -13},
        {"percent above 100", satir({{"fiyat", "0,50"}, {"iskonto_oran", "150"}, {"kdv_oran", 20}}),
         "1", "0.50", 50, "150.0000", 50, 0, 20, 0},
        {"amount above the gross", satir({{"fiyat", "1"}, {"iskonto_tutar", "1,20"}}), "1", "1",
         100, "120.0000", 100, 0, 0, 0},
        {"negative amount", satir({{"fiyat", "1"}, {"iskonto_tutar", "-0,05"}}), "1", "1", 100,
         "-5.0000", 0, 100, 0, 0},
        {"zero amount falls back to the percent",
         satir({{"fiyat", "1"}, {"iskonto_tutar", "0"}, {"iskonto_oran", "10"}}), "1", "1", 100,
         "10.0000", 10, 90, 0, 0},
        {"unreadable amount falls back to the percent",
         satir({{"fiyat", "1"}, {"iskonto_tutar", "x"}, {"iskonto_oran", "10"}}), "1", "1", 100,
         "10.0000", 10, 90, 0, 0},
        {"amount on a zero gross", satir({{"fiyat", "0"}, {"iskonto_tutar", "5"}}), "1", "0", 0,
         "0.0000", 0, 0, 0, 0},
        {"percent with five places", satir({{"fiyat", "9,99"}, {"iskonto_oran", "12,34567"}}), "1",
         "9.99", 999, "12.3457", 123, 876, 0, 0},
        {"negative gross takes no discount",
         satir({{"miktar", "-2"}, {"fiyat", "1"}, {"iskonto_oran", "10"}, {"kdv_oran", 20}}), "-2",
         "1", -200, "10.0000", 0, -200, 20, -40},
        {"VAT cut toward zero", satir({{"fiyat", "1"}, {"kdv_oran", "18,9"}}), "1", "1", 100,
         "0.0000", 0, 100, 18, 18},
        {"VAT with a percent sign", satir({{"fiyat", "1"}, {"kdv_oran", "%8"}}), "1", "1", 100,
         "0.0000", 0, 100, 8, 8},
        {"negative VAT", satir({{"fiyat", "1"}, {"kdv_oran", "-5"}}), "1", "1", 100, "0.0000", 0,
         100, -5, -5},
        {"non-finite texts are unreadable", satir({{"miktar", "NaN"}, {"fiyat", "inf"}}), "1", "0",
         0, "0.0000", 0, 0, 0, 0},
        {"numbers instead of texts",
         satir({{"miktar", 3}, {"fiyat", 2.5}, {"iskonto_tutar", 0.75}, {"kdv_oran", 20.0}}), "3",
         "2.5", 750, "10.0000", 75, 675, 20, 135},
        {"exact decimal inputs",
         satir({{"miktar", QVariant::fromValue(para::dec("1.10"))}, {"fiyat", "10"}}), "1.10", "10",
         1100, "0.0000", 0, 1100, 0, 0},
    };
    // The case name goes into the trace, since the failing expectation line is the same for every
    // row.
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        const Kayit s = satir_hesapla(d.girdi);
        EXPECT_EQ(s.metin("miktar"), d.miktar);
        EXPECT_EQ(s.metin("fiyat"), d.fiyat);
        EXPECT_EQ(s.tam("brut"), d.brut);
        EXPECT_EQ(s.metin("iskonto_oran"), d.oran);
        EXPECT_EQ(s.tam("iskonto"), d.iskonto);
        EXPECT_EQ(s.tam("tutar"), d.tutar);
        // The rate is read back as a whole number with its fraction cut, not rounded: "18,9" gives
        // 18, and the VAT on 100 is then 18 rather than 19.
        EXPECT_EQ(s.tam("kdv_oran"), d.kdv_oran);
        EXPECT_EQ(s.tam("kdv"), d.kdv);
    }
}

TEST(FaturaHesap, EveryVatRateSumsLineVatsNotTheVatOfTheSummedBase) {
    // Two spellings of one rate, 20 and "20,0", must fall into one group. The three lines of 0.05
    // at 10 % each carry 0.5 hundredths of VAT, which rounds up to 1 per line.
    const Kayitlar girdi = {
        satir({{"miktar", "2"}, {"fiyat", "100"}, {"kdv_oran", 20}}),
        satir({{"miktar", "3"}, {"fiyat", "33,33"}, {"kdv_oran", 10}}),
        satir({{"fiyat", "45,55"}, {"kdv_oran", 1}}),
        satir({{"fiyat", "10"}, {"kdv_oran", 0}}),
        satir({{"fiyat", "7,77"}, {"kdv_oran", "20,0"}}),
        satir({{"fiyat", "0,05"}, {"kdv_oran", "10"}}),
        satir({{"fiyat", "0,05"}, {"kdv_oran", "10"}}),
        satir({{"fiyat", "0,05"}, {"kdv_oran", "10"}}),
    };
    const fatura::Hesap h = hesapla(girdi);
    EXPECT_EQ(h.ara_toplam, 36346);
    EXPECT_EQ(h.matrah, 36346);
    // 40.00 + 10.00 + 0.46 + 0 + 1.55 + three times 0.01 (0.005 each, rounded per line)
    EXPECT_EQ(h.kdv, 5204);
    // The zero rate keeps an entry of its own with base 1000 and no VAT, so the bases of the
    // breakdown still add up to matrah.
    ASSERT_EQ(h.kdv_dagilim.size(), 4);
    const int oranlar[] = {20, 10, 1, 0};
    const qint64 matrahlar[] = {20777, 10014, 4555, 1000};
    // At 10 % the lines give 1000 + 1 + 1 + 1 = 1003, whereas 10 % of the summed base 10014 would
    // round to 1001.
    const qint64 kdvler[] = {4155, 1003, 46, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(h.kdv_dagilim[i].oran, oranlar[i]);
        EXPECT_EQ(h.kdv_dagilim[i].matrah, matrahlar[i]);
        EXPECT_EQ(h.kdv_dagilim[i].kdv, kdvler[i]);
    }
    EXPECT_EQ(h.toplam, 41550);
    EXPECT_EQ(h.odenecek, 41550);
    EXPECT_EQ(h.tl_tutar, 41550);
}

TEST(FaturaHesap, WithholdingOfOlderLines) {
    struct Durum {
        QVariant kod, oran;
        qint64 tevkifat;
    };
    // The rate may be a fraction or a decimal with a comma. A zero denominator, an empty text and
    // a null all withhold nothing, and a rate without a code is ignored however valid it is.
    const Durum durumlar[] = {
        {"601", "7/10", 70}, {"602", "5/10", 50},     {"603", " 9/10 ", 90}, {"604", "2/10", 20},
        {"605", "0,5", 50},  {"606", "7/0", 0},       {"607", "", 0},        {"608", QVariant(), 0},
        {"   ", "7/10", 0},  {QVariant(), "7/10", 0},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.kod.toString().toStdString() + " " + d.oran.toString().toStdString());
        // Price 5 at 20 % gives a VAT of exactly 100, so the expected withholding reads directly
        // as a percentage of the VAT.
        const Kayit s = satir_hesapla(satir({{"fiyat", "5"},
                                             {"kdv_oran", 20},
                                             {"tevkifat_kod", d.kod},
                                             {"tevkifat_oran", d.oran}}));
        EXPECT_EQ(s.tam("kdv"), 100);
        EXPECT_EQ(s.tam("tevkifat"), d.tevkifat);
        if (d.kod.toString().trimmed().isEmpty()) {
            EXPECT_TRUE(s.deger("tevkifat_kod").isNull());
            EXPECT_TRUE(s.deger("tevkifat_oran").isNull());
        } else {
            // The code is stored trimmed, but the rate text is kept as given: " 9/10 " retains its
            // spaces. A null rate beside a code turns into an empty, non-null text.
            EXPECT_EQ(s.metin("tevkifat_kod"), d.kod.toString().trimmed());
            EXPECT_FALSE(s.deger("tevkifat_oran").isNull());
            EXPECT_EQ(s.metin("tevkifat_oran"), d.oran.toString());
        }
    }

    // Old 18 % line with 9/10 withheld, beside a line without withholding.
    const fatura::Hesap h = hesapla({
        satir({{"fiyat", "5"},
               {"kdv_oran", 20},
               {"tevkifat_kod", " 601 "},
               {"tevkifat_oran", "7/10"}}),
        satir({{"fiyat", "1000"},
               {"kdv_oran", 18},
               {"tevkifat_kod", "612"},
               {"tevkifat_oran", "9/10"}}),
        satir({{"fiyat", "10"}, {"kdv_oran", 20}, {"tevkifat_kod", "601"}, {"tevkifat_oran", ""}}),
        satir({{"fiyat", "1"}, {"kdv_oran", 20}}),
    });
    EXPECT_EQ(h.kdv, 100 + 18000 + 200 + 20);
    EXPECT_EQ(h.tevkifat, 70 + 16200);
    EXPECT_EQ(h.toplam, 500 + 100000 + 1000 + 100 + h.kdv);
    EXPECT_EQ(h.odenecek, h.toplam - 16270);
    // Grouping goes by the trimmed code, so " 601 " and "601" form one entry. The line with code
    // 601 and an empty rate withholds nothing, yet its base of 1000 and VAT of 200 still count in
    // that entry; the line without a code adds to none.
    ASSERT_EQ(h.tevkifat_dagilim.size(), 2);
    EXPECT_EQ(h.tevkifat_dagilim[0].kod, "601");
    EXPECT_EQ(h.tevkifat_dagilim[0].matrah, 1500);
    EXPECT_EQ(h.tevkifat_dagilim[0].kdv, 300);
    EXPECT_EQ(h.tevkifat_dagilim[0].tevkifat, 70);
    EXPECT_EQ(h.tevkifat_dagilim[1].kod, "612");
    EXPECT_EQ(h.tevkifat_dagilim[1].tevkifat, 16200);

    const fatura::Hesap tek = hesapla({satir(
        {{"fiyat", "5"}, {"kdv_oran", 20}, {"tevkifat_kod", "601"}, {"tevkifat_oran", "7/10"}})});
    EXPECT_EQ(tek.toplam, 600);
    // Withholding lowers only the amount payable: 500 + 100 = 600 stays the total and 600 - 70 =
    // 530 is due.
    EXPECT_EQ(tek.odenecek, 530);
}

TEST(FaturaHesap, RateOfTheInvoiceCurrency) {
    const Kayitlar bin_dolar = {satir({{"fiyat", "1000"}, {"kdv_oran", 20}})};
    struct Durum {
        QVariant kur;
        qint64 tl;
    };
    // Null, empty and unreadable rates count as 1, so the payable amount passes through unchanged.
    // Zero and negative numbers are readable and are applied as they stand: "0" gives 0 and "-1"
    // gives -120000.
    const Durum durumlar[] = {
        {"32,5", 3900000},    {"32.50", 3900000}, {34.1234, 4094808}, {"34,1234", 4094808},
        {QVariant(), 120000}, {"", 120000},       {"kur", 120000},    {"0", 0},
        {"-1", -120000}};
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.kur.toString().toStdString());
        const fatura::Hesap h = hesapla(bin_dolar, d.kur);
        // The exchange rate touches tl_tutar alone; the payable amount stays in the invoice
        // currency.
        EXPECT_EQ(h.odenecek, 120000);
        EXPECT_EQ(h.tl_tutar, d.tl);
    }
    // 123.45 x 34.1234 = 4212.53373
    EXPECT_EQ(hesapla({satir({{"fiyat", "123,45"}})}, "34,1234").tl_tutar, 421253);
}

TEST(FaturaHesap, NoLinesGivesZeroesAndInputsStayUnchanged) {
    // No lines at all, then lines whose name is absent, the number 0 or null. Each of them counts
    // as nameless although it has a price.
    for (const Kayitlar& l :
         {Kayitlar{}, Kayitlar{Kayit{{"fiyat", "5"}}, Kayit{{"ad", 0}, {"fiyat", "5"}},
                               Kayit{{"ad", QVariant()}, {"fiyat", "5"}}}}) {
        const fatura::Hesap h = hesapla(l, "30");
        EXPECT_TRUE(h.satirlar.isEmpty());
        EXPECT_EQ(h.ara_toplam + h.iskonto + h.matrah + h.kdv + h.tevkifat + h.toplam + h.odenecek +
                      h.tl_tutar,
                  0);
        EXPECT_TRUE(h.kdv_dagilim.isEmpty());
        EXPECT_TRUE(h.tevkifat_dagilim.isEmpty());
    }
    // The name keeps its outer spaces in the result: trimming decides only whether a line is
    // blank. Keys the calculation does not use, such as urun_id, have to survive as well.
    const Kayit girdi{{"ad", "  Vida  "}, {"urun_id", 7}, {"birim", "Kutu"},
                      {"miktar", "2,50"}, {"fiyat", "4"}, {"iskonto_tutar", "1"},
                      {"kdv_oran", "20"}};
    const Kayit kopya = girdi;
    const fatura::Hesap h = hesapla({girdi});
    EXPECT_EQ(girdi, kopya);
    ASSERT_EQ(h.satirlar.size(), 1);
    const Kayit& s = h.satirlar[0];
    EXPECT_EQ(s.metin("ad"), "  Vida  ");
    EXPECT_EQ(s.tam("urun_id"), 7);
    EXPECT_EQ(s.metin("birim"), "Kutu");
    EXPECT_EQ(s.metin("iskonto_tutar"), "1");
    // The input has seven keys. Recomputed ones such as miktar keep their place among them instead
    // of moving to the end.
    EXPECT_EQ(s.keys().mid(0, 7), girdi.keys());  // input order first, computed keys after
}
