/*
 * Exports small lists with excel::disa_aktar into a temporary folder and checks the workbook that
 * comes out. Where layout matters, yardim::kitap_dok reads the file back as JSON: each sheet holds
 * its cells by address under "hucreler", its column widths under "genislik" and sheet-wide
 * settings beside them. Tests that take this path begin with OPENPYXL_GEREKLI. The failure tests
 * do without it: they compare raw bytes and folder listings, and look at the XlsxHatasi that was
 * thrown. Column numbers passed to the export count from 0, while list row i lands in sheet row i
 * + 2, below the header.
 */
#include "cekirdek/excel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "cekirdek/ondalik.h"
#include "cekirdek/xlsx.h"
#include "yardim/openpyxl.h"
#include "yardim/yardim.h"

namespace {

// An exact decimal as the list tables hand it over.
QVariant dec(const char* metin) {
    // The parse result is dereferenced without a check, so the argument has to be a well-formed
    // decimal.
    return QVariant::fromValue(*Ondalik::oku(std::string_view(metin)));
}

// A file that cannot be opened also reads as empty, so a caller must assert that its first reading
// is not empty before comparing a later one with it.
QByteArray oku_bayt(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden entries are listed too, so a working file left behind by an export shows up; sorting by
// name keeps comparisons stable.
QStringList icerik(const QString& klasor) {
    return QDir(klasor).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

}  // namespace

TEST(ExcelDisaAktar, ListBecomesOneStyledSheetWithMoneyColumns) {
    OPENPYXL_GEREKLI();
    yardim::GeciciKlasor k;
    const QString yol = k.yol("Cariler.xlsx");
    const QStringList basliklar{"Kod", "Ünvan", "Tutar", "Bakiye", "Adet", "Oran", "Not"};
    const QList<QVariantList> satirlar{
        {"C00001", "=1+2", dec("1234.50"), dec("-25.00"), 42, 1.5, ""},
        {"C00002", QString::fromUtf8("Şahin İĞÜ"), QVariant(), "12.5", qint64(-7), dec("34.5679"),
         "not"},
        {"C00003", "kısa"},
        {"C00004", "uzun", "", "", 1, 2, "x", "fazla1", "fazla2"},
        {"C00005", "+90 532", 0, 1500, QVariant(), QVariant(),
         QString("kon") + QChar(1) + QChar(0x1F) + "trol"},
    };
    // Money columns are 3 and 2, that is D and C; they need not be given in ascending order.
    excel::disa_aktar(yol, "Cariler", basliklar, satirlar, {3, 2});
    EXPECT_EQ(icerik(k.yol()), QStringList{"Cariler.xlsx"});

    const QJsonObject kitap = yardim::kitap_dok(yol);
    ASSERT_EQ(kitap["sayfalar"].toArray(), QJsonArray({"Cariler"}));
    const QJsonObject sayfa = kitap["Cariler"].toObject();
    const QJsonObject h = sayfa["hucreler"].toObject();
    // A missing cell gives an empty object, whose text reads as "" and whose number reads as 0. A
    // check against 0 or empty therefore needs a second one, on type or format, to prove that the
    // cell exists.
    auto c = [&](const QString& a) { return h[a].toObject(); };

    for (int i = 0; i < basliklar.size(); ++i) {
        const QString a = xlsx::sutun_harfi(i) + "1";
        EXPECT_EQ(c(a)["v"].toString(), basliklar[i]);
        EXPECT_EQ(c(a)["tur"].toString(), "s");
        EXPECT_TRUE(c(a)["kalin"].toBool()) << a.toStdString();
        // Only the last six digits, the RGB part, are compared; whatever precedes them in the
        // colour is ignored.
        EXPECT_EQ(c(a)["renk"].toString().right(6), "FFFFFF");
        EXPECT_EQ(c(a)["desen"].toString(), "solid");
        EXPECT_EQ(c(a)["dolgu"].toString().right(6), "1F4E79");
        EXPECT_EQ(c(a)["dikey"].toString(), "center");
        EXPECT_TRUE(c(a)["yatay"].isNull());
    }
    // The fourth row runs on to column I, but the header row still ends at G.
    EXPECT_FALSE(h.contains("H1"));

    // Texts stay texts; numbers are numbers; money columns are numbers with the format.
    EXPECT_EQ(c("B2")["v"].toString(), "=1+2");
    // Type "s" is what shows that "=1+2" was stored as text and not as a formula.
    EXPECT_EQ(c("B2")["tur"].toString(), "s");
    EXPECT_EQ(c("B6")["v"].toString(), "+90 532");
    EXPECT_EQ(c("C2")["v"].toDouble(), 1234.5);
    EXPECT_EQ(c("D2")["v"].toDouble(), -25.0);
    EXPECT_EQ(c("D3")["v"].toDouble(), 12.5);  // a text in plain notation
    // A zero is an amount, not an empty cell; the type check on C6 below tells it from a missing
    // one.
    EXPECT_EQ(c("C6")["v"].toDouble(), 0.0);
    EXPECT_EQ(c("D6")["v"].toDouble(), 1500.0);
    for (const char* a : {"C2", "D2", "D3", "C6", "D6"}) {
        EXPECT_EQ(c(a)["tur"].toString(), "n") << a;
        EXPECT_EQ(c(a)["bicim"].toString(), "#,##0.00") << a;
    }
    // Empty money cells carry the format: no value, empty text, a row too short.
    for (const char* a : {"C3", "C4", "D4", "C5", "D5"}) {
        EXPECT_TRUE(c(a)["v"].isNull()) << a;
        EXPECT_EQ(c(a)["bicim"].toString(), "#,##0.00") << a;
    }
    EXPECT_EQ(c("E2")["v"].toInt(), 42);
    EXPECT_EQ(c("E3")["v"].toInt(), -7);
    EXPECT_EQ(c("F2")["v"].toDouble(), 1.5);
    EXPECT_EQ(c("F3")["v"].toDouble(), 34.5679);  // an exact decimal outside money columns
    EXPECT_EQ(c("F3")["tur"].toString(), "n");
    EXPECT_FALSE(h.contains("G2"));  // the empty text leaves no cell
    EXPECT_FALSE(h.contains("E4"));  // a short row ends early
    EXPECT_EQ(c("H5")["v"].toString(), "fazla1");
    EXPECT_EQ(c("I5")["v"].toString(), "fazla2");
    EXPECT_EQ(c("G6")["v"].toString(), "kontrol");  // control characters never fail the export
    // Cells outside the header and the two money columns keep the General format, F3 with its
    // exact decimal included. The size test limits the header skip to addresses such as A1, so
    // that A11 would still be checked.
    for (auto it = h.begin(); it != h.end(); ++it) {
        const QString a = it.key();
        if (a.endsWith("1") && a.size() == 2) continue;
        if (a.startsWith("C") || a.startsWith("D")) continue;
        EXPECT_EQ(it.value().toObject()["bicim"].toString(), "General") << a.toStdString();
    }
    // One header row and five list rows.
    EXPECT_EQ(sayfa["en_cok_satir"].toInt(), 6);
    EXPECT_EQ(sayfa["dondur"].toString(), "A2");
    EXPECT_TRUE(sayfa["suzgec"].isNull());
    const QJsonObject g = sayfa["genislik"].toObject();
    EXPECT_EQ(g.keys(),
              (QStringList{"A", "B", "C", "D", "E", "F", "G"}));  // none beyond the headers
    EXPECT_EQ(g["B"].toDouble(), 11);                             // "Şahin İĞÜ": 9 + 2
}

// A money or price cell with its currency shows the currency's sign; a price keeps 2 to 4
// places.
TEST(ExcelDisaAktar, AmountsWithTheirCurrencyCarryItsFormat) {
    OPENPYXL_GEREKLI();
    yardim::GeciciKlasor k;
    const QString yol = k.yol("para.xlsx");
    const auto d = [](const char* s) { return *Ondalik::oku(QString::fromLatin1(s)); };
    // TRY, USD and EUR show a sign, while CHF shows its code in quotes. In the price format the
    // two # places appear only when needed: 3.0775 shows in full, 1.0000 as 1.00.
    const struct {
        const char* para;
        const char* tutar;
        const char* fiyat;
        const char* tutar_bicimi;
        const char* fiyat_bicimi;
    } durumlar[] = {
        {"TRY", "1234.50", "3.0775", "#,##0.00 \"₺\"", "#,##0.00## \"₺\""},
        {"USD", "-25.00", "0.6666", "#,##0.00 \"$\"", "#,##0.00## \"$\""},
        {"EUR", "0.00", "12.50", "#,##0.00 \"€\"", "#,##0.00## \"€\""},
        {"CHF", "7.10", "1.0000", "#,##0.00 \"CHF\"", "#,##0.00## \"CHF\""},
    };
    QList<QVariantList> satirlar;
    for (const auto& c : durumlar)
        satirlar << QVariantList{QString::fromLatin1(c.para),
                                 QVariant::fromValue(excel::DovizTutar{d(c.tutar), c.para}),
                                 QVariant::fromValue(excel::DovizTutar{d(c.fiyat), c.para})};
    // Column 1 gets the amount format and column 2 the price format, each with the currency its
    // own cell carries.
    excel::disa_aktar(yol, "Para", {"Para", "Tutar", "Fiyat"}, satirlar, {1}, {2});
    const QJsonObject h = yardim::kitap_dok(yol)["Para"].toObject()["hucreler"].toObject();
    for (int i = 0; i < int(std::size(durumlar)); ++i) {
        const auto& c = durumlar[i];
        const QString n = QString::number(i + 2);
        SCOPED_TRACE(c.para);
        EXPECT_EQ(h["A" + n].toObject()["v"].toString(), c.para);  // the code as it is
        EXPECT_EQ(h["B" + n].toObject()["tur"].toString(), "n");
        EXPECT_DOUBLE_EQ(h["B" + n].toObject()["v"].toDouble(), QString(c.tutar).toDouble());
        EXPECT_EQ(h["B" + n].toObject()["bicim"].toString(), QString::fromUtf8(c.tutar_bicimi));
        EXPECT_DOUBLE_EQ(h["C" + n].toObject()["v"].toDouble(), QString(c.fiyat).toDouble());
        EXPECT_EQ(h["C" + n].toObject()["bicim"].toString(), QString::fromUtf8(c.fiyat_bicimi));
    }
}

TEST(ExcelDisaAktar, WidthsFollowHeadersAndTheFirst500Rows) {
    OPENPYXL_GEREKLI();
    yardim::GeciciKlasor k;
    const QString yol = k.yol("genislik.xlsx");
    const QString yetmis(70, QChar(0x15F));  // "ş": counted as characters, not bytes
    const QStringList basliklar{"Tutar", "On iki harf.", "Uzun", "Uzun501", "Açılış bakiyesi",
                                "X",     "Kısa",         "T"};
    QList<QVariantList> satirlar;
    for (int r = 0; r < 600; ++r) {
        QVariantList s{r % 2 ? dec("1234.50") : dec("-25.00"), "ab", "c", "d", "1", 1234.5678};
        if (r == 10) s[2] = yetmis;
        if (r == 500) s[3] = yetmis;  // the 501st row does not count
        // The row has six values so far, so this one falls in the seventh column, G. Row 550 is
        // past the measured 500, and G stays at its minimum.
        if (r == 550) s << QString(40, 'g');
        if (r == 7) s << QVariant() << dec("12345678.50");  // all the places it holds: 11
        satirlar << s;
    }
    excel::disa_aktar(yol, "Liste", basliklar, satirlar, {0});
    const QJsonObject g = yardim::kitap_dok(yol)["Liste"].toObject()["genislik"].toObject();
    // Width is the longest measured text plus 2, held between 10 and 60. A: "1234.50" gives 9,
    // raised to 10. B: the 12-letter header gives 14. C: 70 + 2 is cut to 60. E: the 15-letter
    // header gives 17. F: "1234.5678" gives 11. H: 11 + 2 gives 13.
    const struct {
        const char* sutun;
        double en;
    } beklenen[] = {{"A", 10}, {"B", 14}, {"C", 60}, {"D", 10},
                    {"E", 17}, {"F", 11}, {"G", 10}, {"H", 13}};
    for (const auto& b : beklenen) EXPECT_EQ(g[b.sutun].toDouble(), b.en) << b.sutun;
}

TEST(ExcelDisaAktar, SheetTitleIsCutAndCleanedAndAnEmptyListKeepsItsHeader) {
    OPENPYXL_GEREKLI();
    yardim::GeciciKlasor k;
    // Titles hold at most 31 characters. The first is cut right after "Malzemeleri ", so its
    // trailing space stays; the second fits exactly; in the third each of / : [ ] * ? becomes an
    // underscore.
    const struct {
        QString ad, baslik;
    } durumlar[] = {
        {QString::fromUtf8("Ekstre Çağlar Yapı Malzemeleri Ticaret A.Ş."),
         QString::fromUtf8("Ekstre Çağlar Yapı Malzemeleri ")},
        {QString(31, 'y'), QString(31, 'y')},
        {"Ekstre Acar/Ltd: [A]*?", "Ekstre Acar_Ltd_ _A___"},
    };
    for (const auto& d : durumlar) {
        // The path is the same in each pass, so from the second on the export also replaces an
        // existing workbook.
        const QString yol = k.yol("bos.xlsx");
        excel::disa_aktar(yol, d.ad, {"Tarih", "Tutar", ""}, {}, {1});
        const QJsonObject kitap = yardim::kitap_dok(yol);
        ASSERT_EQ(kitap["sayfalar"].toArray(), QJsonArray({d.baslik})) << d.ad.toStdString();
        const QJsonObject sayfa = kitap[d.baslik].toObject();
        const QJsonObject h = sayfa["hucreler"].toObject();
        // C1 exists although its header text is empty, unlike an empty text in a list row, which
        // leaves no cell.
        EXPECT_EQ(h.keys(), (QStringList{"A1", "B1", "C1"}));  // no number formats below the header
        EXPECT_TRUE(h["C1"].toObject()["kalin"].toBool());
        EXPECT_EQ(sayfa["en_cok_satir"].toInt(), 1);
        EXPECT_EQ(sayfa["dondur"].toString(), "A2");
        const QJsonObject g = sayfa["genislik"].toObject();
        for (const char* s : {"A", "B", "C"}) EXPECT_EQ(g[s].toDouble(), 10) << s;
    }
}

// The first export sets the baseline. The two failing ones must leave its bytes and the folder
// listing unchanged, and the last one must replace it.
TEST(ExcelDisaAktar, FailedExportLeavesTheExistingFileAsItWas) {
    yardim::GeciciKlasor k;
    const QString yol = k.yol("Faturalar.xlsx");
    excel::disa_aktar(yol, "Faturalar", {"No", "Tutar"}, {{"F1", dec("10.00")}}, {1});
    const QByteArray ilk = oku_bayt(yol);
    ASSERT_FALSE(ilk.isEmpty());

    // A money cell that is no number.
    try {
        // "10.00" is accepted as plain notation, "12,50" is refused for its comma. The bad cell is
        // in the second list row, so the message says row 3, counting the header, and the failure
        // comes after a good row.
        excel::disa_aktar(yol, "Faturalar", {"No", "Tutar"}, {{"F1", "10.00"}, {"F2", "12,50"}},
                          {1});
        FAIL() << "sayı olmayan tutar yazıldı";
    } catch (const xlsx::XlsxHatasi& e) {
        EXPECT_EQ(e.mesaj(),
                  QString::fromUtf8("Satır 3, \"Tutar\" sütunu: tutar sayı değil (\"12,50\")."));
    }
    EXPECT_EQ(oku_bayt(yol), ilk);
    EXPECT_EQ(icerik(k.yol()), QStringList{"Faturalar.xlsx"});

    // A target that cannot be replaced.
    const QString klasor = k.yol("Klasor.xlsx");
    // The inner folder keeps Klasor.xlsx from being empty, so it cannot simply be removed or
    // renamed over to make room for a file.
    ASSERT_TRUE(QDir().mkpath(klasor + "/ic"));
    try {
        excel::disa_aktar(klasor, "L", {"A"}, {{"x"}});
        FAIL() << "klasörün üzerine yazıldı";
    } catch (const xlsx::XlsxHatasi& e) {
        // A target that is a folder is not reported as a permission problem; the /sys test below
        // covers the opposite case.
        EXPECT_FALSE(e.izin_yok()) << e.what();
    }
    EXPECT_TRUE(QFileInfo(klasor + "/ic").isDir());
    EXPECT_EQ(icerik(k.yol()), (QStringList{"Faturalar.xlsx", "Klasor.xlsx"}));

    // A new export replaces the old file whole.
    excel::disa_aktar(yol, "Faturalar", {"No"}, {{"F9"}});
    const xlsx::Sayfa s = xlsx::oku(yol);
    // Header and one row; the assertion also guards the index 1 used below.
    ASSERT_EQ(s.satirlar.size(), 2);
    EXPECT_EQ(s.satirlar[1].hucre(0).metin, "F9");
    // The earlier file had 10.00 in this column, so an empty cell shows that nothing of it was
    // carried over.
    EXPECT_TRUE(s.satirlar[1].hucre(1).bos());
}

TEST(ExcelDisaAktar, AFolderWithoutWritePermissionIsReportedAsSuch) {
    // sysfs refuses new files even to the superuser.
    if (!QFileInfo(QStringLiteral("/sys/kernel")).isDir()) GTEST_SKIP() << "/sys yok";
    try {
        excel::disa_aktar(QStringLiteral("/sys/Cariler.xlsx"), "Cariler", {"Kod"}, {{"C1"}});
        FAIL() << "/sys içine yazıldı";
    } catch (const xlsx::XlsxHatasi& e) {
        EXPECT_TRUE(e.izin_yok()) << e.what();
        // Only the start of the message is compared, as the rest may depend on the system.
        EXPECT_TRUE(e.mesaj().startsWith(QString::fromUtf8("Excel dosyası yazılamadı: ")))
            << e.what();
    }
    // The name checked is the full target path with ".yaziliyor.xlsx" added; no such file may
    // remain after the refusal.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/sys/Cariler.xlsx.yaziliyor.xlsx")));
}
