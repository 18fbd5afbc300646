// Invoice calculation that keeps the last run's lines: over a run of edits (a line
// changed, added, removed, blanked, a rate, a currency, values of other types) every
// result equals the full calculation to the type of each value.
#include <gtest/gtest.h>

#include <functional>

#include "cekirdek/fatura.h"
#include "cekirdek/para.h"

namespace F = fatura;

namespace {

// Values equal in type, nullness and content.
::testing::AssertionResult ayni(const QVariant& a, const QVariant& b) {
    // QVariant's own comparison converts between number types, so an int 20 equals a qint64 20.
    // Comparing the types first catches a remembered line that returns a value in the type of an
    // earlier run.
    if (a.metaType() != b.metaType() || a.isNull() != b.isNull() || a != b)
        return ::testing::AssertionFailure()
               << a.typeName() << " " << a.toString().toStdString() << " / " << b.typeName()
               << " " << b.toString().toStdString();
    return ::testing::AssertionSuccess();
}

void esit(const F::Hesap& a, const F::Hesap& b) {
    // The fatal checks on sizes and keys guard the indexing that follows. They leave only this
    // function, so the calling test goes on to its next step.
    ASSERT_EQ(a.satirlar.size(), b.satirlar.size());
    for (int i = 0; i < a.satirlar.size(); ++i) {
        const Kayit &x = a.satirlar[i], &y = b.satirlar[i];
        // Key order is compared too, so that position j below means the same field in both
        // records.
        ASSERT_EQ(x.keys(), y.keys()) << "satır " << i;
        for (int j = 0; j < x.size(); ++j)
            EXPECT_TRUE(ayni(x.at(j), y.at(j))) << "satır " << i << " " << x.ad(j).toStdString();
    }
    EXPECT_EQ(a.ara_toplam, b.ara_toplam);
    EXPECT_EQ(a.iskonto, b.iskonto);
    EXPECT_EQ(a.matrah, b.matrah);
    EXPECT_EQ(a.kdv, b.kdv);
    EXPECT_EQ(a.tevkifat, b.tevkifat);
    EXPECT_EQ(a.toplam, b.toplam);
    EXPECT_EQ(a.odenecek, b.odenecek);
    EXPECT_EQ(a.tl_tutar, b.tl_tutar);
    ASSERT_EQ(a.kdv_dagilim.size(), b.kdv_dagilim.size());
    for (int i = 0; i < a.kdv_dagilim.size(); ++i) {
        EXPECT_EQ(a.kdv_dagilim[i].oran, b.kdv_dagilim[i].oran);
        EXPECT_EQ(a.kdv_dagilim[i].matrah, b.kdv_dagilim[i].matrah);
        EXPECT_EQ(a.kdv_dagilim[i].kdv, b.kdv_dagilim[i].kdv);
    }
    ASSERT_EQ(a.tevkifat_dagilim.size(), b.tevkifat_dagilim.size());
    for (int i = 0; i < a.tevkifat_dagilim.size(); ++i) {
        EXPECT_EQ(a.tevkifat_dagilim[i].kod, b.tevkifat_dagilim[i].kod);
        EXPECT_EQ(a.tevkifat_dagilim[i].matrah, b.tevkifat_dagilim[i].matrah);
        EXPECT_EQ(a.tevkifat_dagilim[i].kdv, b.tevkifat_dagilim[i].kdv);
        EXPECT_EQ(a.tevkifat_dagilim[i].tevkifat, b.tevkifat_dagilim[i].tevkifat);
    }
}

Kayit satir(const QString& ad, std::initializer_list<Kayit::Cift> l) {
    Kayit k{{"ad", ad}};
    for (const auto& c : l) k[c.first] = c.second;
    return k;
}

// Lines as the invoice form gives them, and as older files and imports hold them.
Kayitlar fatura_satirlari() {
    // The steps of the test address these lines by position, so their order matters. Several land
    // on half a kuruş: 3 x 1.235 = 3.705, 2.5 x 0.79 = 1.975 and 0.5 x 0.01 = 0.005. Others mix
    // decimal commas with points, give numbers instead of text, leave out quantity or rate, have a
    // blank name, or carry a discount larger than the price.
    return {
        satir("Vida", {{"miktar", "3"}, {"fiyat", "1.235"}, {"iskonto_oran", "10"},
                       {"kdv_oran", qint64(20)}}),
        satir("Somun", {{"miktar", "1"}, {"fiyat", "2"}, {"iskonto_oran", "0"},
                        {"iskonto_tutar", "0,15"}, {"kdv_oran", qint64(10)}}),
        Kayit{{"ad", "   "}, {"miktar", "5"}, {"fiyat", "1"}},
        satir("Kablo", {{"miktar", "2.5"}, {"fiyat", "0.79"}, {"kdv_oran", qint64(1)}}),
        satir("Eski", {{"miktar", "1"}, {"fiyat", "0.005"}, {"kdv_oran", qint64(18)}}),
        satir("Tevkifatlı", {{"miktar", "1"}, {"fiyat", "1000"}, {"kdv_oran", qint64(20)},
                             {"tevkifat_kod", "601"}, {"tevkifat_oran", "7/10"}}),
        satir("Sayılar", {{"miktar", 3}, {"fiyat", 2.5}, {"iskonto_tutar", 0.75},
                          {"kdv_oran", 20.0}, {"tevkifat_kod", "602"}, {"tevkifat_oran", 0.5}}),
        satir("Yarım", {{"miktar", "0.5"}, {"fiyat", "0.01"}, {"kdv_oran", qint64(0)}}),
        satir("Fazla iskonto", {{"fiyat", "1"}, {"iskonto_tutar", "1,20"}}),
        satir("Bağlı", {{"urun_id", qint64(7)}, {"kod", "VD40"}, {"aciklama", QVariant()},
                        {"miktar", "12"}, {"fiyat", "12.5"}, {"iskonto_oran", "7.5"},
                        {"kdv_oran", qint64(10)}, {"tevkifat_kod", QVariant()}}),
    };
}

}  // namespace

TEST(FaturaHesapBellegi, EveryRunOfAnEditingSequenceEqualsTheFullCalculation) {
    struct Adim {
        const char* ne;
        std::function<void(Kayitlar&)> degis;
        // A step that names no rate goes back to 1, so the list also covers a return from a
        // foreign rate.
        QVariant kur = QStringLiteral("1");
    };
    // Each step edits what the previous one left, so the order cannot be changed freely. Index 4
    // is "Eski" at first; after "Somun" is removed it is "Tevkifatlı", which is the line the
    // withholding steps mean. Once the list is cleared, only a step that refills it can follow.
    const Adim adimlar[] = {
        {"first run", [](Kayitlar&) {}},
        {"same lines again", [](Kayitlar&) {}},
        {"a quantity typed", [](Kayitlar& l) { l[0]["miktar"] = "31"; }},
        {"the quantity taken back", [](Kayitlar& l) { l[0]["miktar"] = "3"; }},
        {"a price with more places", [](Kayitlar& l) { l[3]["fiyat"] = "0.7949"; }},
        {"a discount rate", [](Kayitlar& l) { l[7]["iskonto_oran"] = "33.3333"; }},
        {"a VAT rate", [](Kayitlar& l) { l[4]["kdv_oran"] = qint64(20); }},
        {"the same rate as another type", [](Kayitlar& l) { l[4]["kdv_oran"] = 20; }},
        {"the same rate as text", [](Kayitlar& l) { l[4]["kdv_oran"] = "20"; }},
        {"an empty text and no value", [](Kayitlar& l) { l[9]["aciklama"] = QString(""); }},
        {"back to no value", [](Kayitlar& l) { l[9]["aciklama"] = QVariant(); }},
        {"a null text", [](Kayitlar& l) { l[9]["aciklama"] = QString(); }},
        {"a discount amount dropped",
         [](Kayitlar& l) { l[1].remove(QStringLiteral("iskonto_tutar")); }},
        {"a name blanked", [](Kayitlar& l) { l[0]["ad"] = " "; }},
        {"the name back", [](Kayitlar& l) { l[0]["ad"] = "Vida"; }},
        {"a blank line named", [](Kayitlar& l) { l[2]["ad"] = "Yeni"; }},
        {"a line added",
         [](Kayitlar& l) { l << satir("Son", {{"fiyat", "99.99"}, {"kdv_oran", qint64(10)}}); }},
        {"a line removed above", [](Kayitlar& l) { l.removeAt(1); }},
        {"lines swapped", [](Kayitlar& l) { l.swapItemsAt(0, 3); }},
        {"a foreign currency's rate", [](Kayitlar&) {}, QStringLiteral("34.5678")},
        {"another rate", [](Kayitlar& l) { l[0]["miktar"] = "2"; }, QStringLiteral("0,5")},
        {"a withholding ratio", [](Kayitlar& l) { l[4]["tevkifat_oran"] = "9/10"; }},
        {"a withholding code removed", [](Kayitlar& l) { l[4]["tevkifat_kod"] = ""; }},
        {"every line removed", [](Kayitlar& l) { l.clear(); }},
        {"lines again", [](Kayitlar& l) { l = fatura_satirlari(); }},
    };
    Kayitlar l = fatura_satirlari();
    // One memory serves the whole sequence. A new one for each step would have nothing to reuse,
    // and the comparison would prove nothing.
    F::HesapBellegi bellek;
    for (const Adim& a : adimlar) {
        SCOPED_TRACE(a.ne);
        a.degis(l);
        // The reference is worked out from the same edited lines without any memory, so no
        // expected figures have to be written by hand.
        const F::Hesap tam = F::hesapla(l, a.kur);
        const F::Hesap h = F::hesapla(l, a.kur, bellek);
        esit(h, tam);
        // The memory keeps one input for each line, blank ones included, and shrinks with the
        // list: after the clearing step it must be empty.
        EXPECT_EQ(bellek.girdi.size(), l.size());
    }
}

TEST(FaturaHesapBellegi, ManyLinesRoundingCasesAndARefusal) {
    // Lines whose figures round at every half kuruş, at every rate, with both discounts.
    Kayitlar l;
    const qint64 oranlar[] = {20, 10, 1, 0, 18, 8};
    for (int i = 0; i < 200; ++i) {
        Kayit s = satir(QStringLiteral("Kalem %1").arg(i),
                        {{"miktar", QStringLiteral("%1.5").arg(i % 9)},
                         {"fiyat", QStringLiteral("%1.%2").arg(10 + i).arg(i % 1000, 3, 10, QChar('0'))},
                         {"kdv_oran", oranlar[i % 6]}});
        if (i % 5 == 0) s["iskonto_oran"] = QStringLiteral("%1.25").arg(i % 50);
        if (i % 7 == 0) s["iskonto_tutar"] = QStringLiteral("%1,005").arg(i % 3);
        l << s;
    }
    F::HesapBellegi bellek;
    esit(F::hesapla(l, "1", bellek), F::hesapla(l, "1"));
    // The first line, the last and two between are changed one at a time. The first pass also
    // moves the rate from 1 to 1.0001; later passes change a single price under an unchanged rate.
    for (int i : {0, 199, 57, 100}) {
        SCOPED_TRACE(i);
        l[i]["fiyat"] = QStringLiteral("%1,995").arg(i);
        esit(F::hesapla(l, "1.0001", bellek), F::hesapla(l, "1.0001"));
    }

    // A line beyond the range of kuruş refuses as the full calculation does, and the
    // memory stays that of the last run that succeeded.
    Kayitlar hatali = l;
    // Far above what a 64-bit integer can hold. At position 10 it has good lines before it, so a
    // memory updated line by line would be left half changed.
    hatali[10]["fiyat"] = "99999999999999999999999";
    std::string beklenen;
    try {
        F::hesapla(hatali, "1");
    } catch (const std::exception& e) {
        beklenen = e.what();
    }
    // Makes sure the full calculation did refuse; otherwise there would be no message to compare
    // with.
    ASSERT_FALSE(beklenen.empty());
    try {
        F::hesapla(hatali, "1", bellek);
        ADD_FAILURE() << "no refusal";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), beklenen);
    }
    // The memory must still hold the lines of the last successful run, not those of the refused
    // one. The next call then returns to rate 1 and must again match the full calculation.
    EXPECT_EQ(bellek.girdi, l);
    esit(F::hesapla(l, "1", bellek), F::hesapla(l, "1"));
}
