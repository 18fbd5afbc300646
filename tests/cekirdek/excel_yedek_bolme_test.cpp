// The backup's workbook past a sheet's row limit or over many accounts, and the text of a
// failed copy.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cekirdek/excel_yedek.h"
#include "cekirdek/veri.h"
#include "cekirdek/xlsx.h"
#include "yardim/openpyxl.h"
#include "yardim/yardim.h"

using veri::Veri;

namespace {

// Names of the workbook's sheets and, per sheet, its rows as openpyxl reads them
// (header included), each as the texts of its cells joined by "|".
QJsonObject sayfalar(const QString& yol) {
    const QString j = yardim::python(QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], read_only=True)
print(json.dumps({"adlar": wb.sheetnames, "satirlar": {ws.title: ["|".join("" if c is None else str(c) for c in r) for r in ws.iter_rows(values_only=True)] for ws in wb.worksheets}}))
)"),
                                     {yol});
    return QJsonDocument::fromJson(j.toUtf8()).object();
}

QStringList metinler(const QJsonValue& d) {
    QStringList l;
    for (const QJsonValue& x : d.toArray()) l << x.toString();
    return l;
}

}  // namespace

// Eleven ledger rows with room for four per sheet (the header and three rows):
// "Cari hareketleri", then " (2)", " (3)", " (4)", each with its header, the rows
// in order and none lost or repeated; short lists keep their one sheet.
TEST(ExcelYedekBolme, ALongListGoesOnInNextSheetsOfTheSameName) {
    OPENPYXL_GEREKLI();
    yardim::GeciciKlasor tmp;
    const QString db = tmp.yol("Firma 2025.kovd");
    {
        Veri v(db);
        const qint64 c = v.ekle("cari", {{"kod", "C1"}, {"unvan", "Acar"}});
        for (int i = 1; i <= 11; ++i)
            v.ekle("hareket", {{"cari_id", c},
                               {"tarih", QStringLiteral("2025-01-%1").arg(i, 2, 10, QChar('0'))},
                               {"tur", "duzeltme"},
                               {"belge_no", QStringLiteral("B%1").arg(i)},
                               {"borc", 100 * i}});
        v.kapat();
    }
    const QString x = tmp.yol("kopya.xlsx");
    excel_yedek::yaz(db, x, 4);
    const QJsonObject k = sayfalar(x);
    const QStringList adlar = metinler(k["adlar"]);
    EXPECT_EQ(adlar, (QStringList{"Bilgi", "Bilgi (2)", "Bilgi (3)", "Cariler", "Cari hareketleri", "Cari hareketleri (2)",
                                  "Cari hareketleri (3)", "Cari hareketleri (4)", "Faturalar",
                                  "Fatura kalemleri", "Tahsilat ve ödemeler", "Kasa ve banka",
                                  "Ürünler"}));
    const QJsonObject s = k["satirlar"].toObject();
    QStringList belgeler;
    QString baslik;
    for (const QString& ad : adlar) {
        if (!ad.startsWith("Cari hareketleri")) continue;
        const QStringList r = metinler(s[ad]);
        ASSERT_FALSE(r.isEmpty()) << ad.toStdString();
        EXPECT_LE(r.size(), 4) << ad.toStdString();
        if (baslik.isEmpty()) baslik = r[0];
        EXPECT_EQ(r[0], baslik) << ad.toStdString();  // every part has the same header
        for (int i = 1; i < r.size(); ++i) {
            const QStringList h = r[i].split('|');
            for (const QString& hucre : h)
                if (hucre.startsWith('B')) belgeler << hucre;
        }
    }
    QStringList beklenen;
    for (int i = 1; i <= 11; ++i) beklenen << QStringLiteral("B%1").arg(i);
    EXPECT_EQ(belgeler, beklenen);
    EXPECT_EQ(metinler(s["Cariler"]).size(), 2);
    // Eight rows of company data: three, three and two below their headers.
    EXPECT_EQ(metinler(s["Bilgi"]).size(), 4);
    EXPECT_EQ(metinler(s["Bilgi (3)"]).size(), 3);
    EXPECT_EQ(metinler(s["Ürünler"]).size(), 1);
}

// Enough accounts for their totals to be summed in parts: every account once, in Turkish
// name order with ties by id, with the totals of its own rows, and every ledger row once,
// in the order one query over the whole year gives.
TEST(ExcelYedekBolme, ManyAccountsKeepTheOrderAndTotalsOfOneQuery) {
    OPENPYXL_GEREKLI();
    yardim::GeciciKlasor tmp;
    const QString db = tmp.yol("Firma 2025.kovd");
    QStringList kodlar, belgeler;
    QList<qint64> bakiyeler;
    {
        Veri v(db);
        // Names that differ only in case or dotted and dotless i tie; ids against name order.
        const QStringList adlar = {"Zeki", "çınar", "Çınar", "İnci", "inci", "ılgın", "Ilgın",
                                   "Öz", "oz", "Şen", "Ulu", "Ümit", "Acar"};
        v.islem([&] {
            for (int i = 0; i < 1600; ++i) {
                const qint64 c =
                    v.ekle("cari", {{"kod", QStringLiteral("C%1").arg(i)},
                                    {"unvan", adlar[(i * 7) % adlar.size()] +
                                                  (i % 3 ? QString() : QStringLiteral(" %1").arg(i % 40))}});
                for (int j = 0; j < i % 4; ++j)
                    v.ekle("hareket",
                           {{"cari_id", c},
                            {"tarih", QStringLiteral("2025-%1-01").arg(12 - (i + j) % 12, 2, 10, QChar('0'))},
                            {"tur", "duzeltme"},
                            {"belge_no", QStringLiteral("B%1_%2").arg(i).arg(j)},
                            {j % 2 ? "alacak" : "borc", 100 * (i + j + 1)}});
            }
        });
        for (const Kayit& r :
             v.q("SELECT c.kod, COALESCE(SUM(h.borc),0) - COALESCE(SUM(h.alacak),0) FROM cari c "
                 "LEFT JOIN hareket h ON h.cari_id=c.id GROUP BY c.id "
                 "ORDER BY c.unvan COLLATE TURKCE, c.id")) {
            kodlar << r.at(0).toString();
            bakiyeler << r.at(1).toLongLong();
        }
        for (const Kayit& r : v.q("SELECT h.belge_no FROM hareket h JOIN cari c ON c.id=h.cari_id "
                                  "ORDER BY c.unvan COLLATE TURKCE, h.cari_id, h.tarih, h.id"))
            belgeler << r.at(0).toString();
        v.kapat();
    }
    ASSERT_GT(belgeler.size(), 2000);
    const QString x = tmp.yol("kopya.xlsx");
    excel_yedek::yaz(db, x);
    const QJsonObject s = sayfalar(x)["satirlar"].toObject();

    const QStringList cariler = metinler(s["Cariler"]);
    ASSERT_EQ(cariler.size(), kodlar.size() + 1);
    for (int i = 0; i < kodlar.size(); ++i) {
        const QStringList h = cariler[i + 1].split('|');
        ASSERT_EQ(h[0], kodlar[i]) << "satır " << i + 2;
        EXPECT_DOUBLE_EQ(h[13].toDouble(), double(bakiyeler[i]) / 100.0) << kodlar[i].toStdString();
    }
    const QStringList hareketler = metinler(s["Cari hareketleri"]);
    QStringList yazilan;
    for (int i = 1; i < hareketler.size(); ++i) yazilan << hareketler[i].split('|')[3];
    EXPECT_EQ(yazilan, belgeler);
}

// A refused file may be open in another program; any other cause is named alone.
TEST(ExcelYedekBolme, FailureTextNamesOnlyItsCause) {
    EXPECT_EQ(excel_yedek::hata_metni("Firma_SON.xlsx",
                                      xlsx::XlsxHatasi("Excel dosyası yazılamadı: x (izin yok).", true)),
              "Excel yedeği yazılamadı (Firma_SON.xlsx açık olabilir): Excel dosyası yazılamadı: x "
              "(izin yok).");
    EXPECT_EQ(excel_yedek::hata_metni("Firma_SON.xlsx", xlsx::XlsxHatasi("Disk dolu.")),
              "Excel yedeği yazılamadı (Firma_SON.xlsx): Disk dolu.");
    EXPECT_EQ(excel_yedek::hata_metni("Firma_SON.xlsx", hata::MotorHatasi(11, "bozuk")),
              "Excel yedeği yazılamadı (Firma_SON.xlsx): bozuk");
}
