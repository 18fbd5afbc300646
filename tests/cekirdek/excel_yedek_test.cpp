/*
 * Checks the workbook written beside a backup, from a filled database file through the writer to
 * the cells read back. The fixture opens a new file in a temporary folder, doldur fills it, and
 * the tests reach the writer through yedek::al or by calling excel_yedek::yaz on a closed file.
 * Amounts go in as whole kuruş and are expected as lira, so 12000 becomes 120.00. Failure tests
 * compare folder listings and SHA-256 digests, because a failed copy must add no file and must
 * leave an older workbook as it was.
 */
#include "cekirdek/excel_yedek.h"
#include "cekirdek/ic.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

#include "cekirdek/veri.h"
#include "cekirdek/xlsx.h"
#include "cekirdek/yedek.h"
#include "yardim/openpyxl.h"
#include "yardim/yardim.h"

using veri::Veri;

namespace {

// A file that cannot be opened gives an empty array, so two unreadable files would compare equal.
// A digest used as a reference is worth checking for emptiness first, as the second folder test
// does with ilk.
QByteArray ozet(const QString& yol) {
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Hidden files are listed too, so a temporary file left behind under a dot name also breaks an
// exact comparison. Subfolders are not listed, and the name order makes the result comparable with
// a fixed list.
QStringList icerik(const QString& k) {
    return QDir(k).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A small year with one of everything the workbook shows.
void doldur(Veri& v) {
    // The tax office is null while the tax number is set. Both share one row on the Bilgi sheet,
    // so this shows that the number then stands alone, without a separator.
    v.firma_yaz({{"unvan", "Acar Ticaret"},
                 {"vergi_dairesi", QVariant()},
                 {"vergi_no", "1234567890"},
                 {"adres", "Alsancak"},
                 {"tel", "0232"},
                 {"eposta", "a@b.co"},
                 {"iban", "TR00"}});
    // These two titles differ only in letter case. Sorting without case makes them neighbours, and
    // anything that grouped rows by title would merge their balances, which the tests below would
    // notice.
    const qint64 a1 = v.ekle("cari", {{"kod", "C1"}, {"unvan", "Aynı Ad"}, {"tur", "musteri"}});
    const qint64 a2 = v.ekle("cari", {{"kod", "C2"}, {"unvan", "aynı ad"}, {"tur", "ikisi"}});
    // The type "garip" has no label in the workbook, so it checks that an unknown code is passed
    // through as stored instead of being dropped.
    const qint64 usd =
        v.ekle("cari", {{"kod", "C3"}, {"unvan", "Dolar Ltd"}, {"tur", "garip"}, {"para", "USD"}});
    v.ekle("cari", {{"kod", "C4"}, {"unvan", "Boş Cari"}, {"tur", "tedarikci"}, {"aktif", 0}});
    // A foreign currency account with no movements: its currency balance must be 0.00, while a
    // lira account leaves that cell empty.
    v.ekle("cari", {{"kod", "C5"}, {"unvan", "Euro Ltd"}, {"para", "EUR"}});

    // Several fields are deliberately awkward. The due date is not in ISO form and must stay text,
    // the empty rate must read as 1, and the note has a double space and a line break that one
    // sheet keeps and another collapses. No withheld amount is given, so that column must be
    // blank.
    const qint64 f = v.ekle("fatura", {{"no", "SF-1"},
                                       {"yon", "satis"},
                                       {"tip", "TEVKIFAT"},
                                       {"tarih", "2025-01-05"},
                                       {"vade", "05.01.2025"},
                                       {"cari_id", a1},
                                       {"kur", ""},
                                       {"matrah", 10000},
                                       {"kdv", 2000},
                                       {"odenecek", 12000},
                                       {"tl_tutar", 12000},
                                       {"durum", "taslak"},
                                       {"aciklama", "iki  kelime\n"}});
    v.ekle("fatura", {{"no", "AF-1"},
                      {"yon", "alis"},
                      {"tip", "IADE"},
                      {"tarih", "2025-02-01"},
                      {"cari_id", usd},
                      {"para", "USD"},
                      {"kur", "34.5678"},
                      {"durum", "bilinmez"}});
    v.ekle("fatura_satir", {{"fatura_id", f},
                            {"sira", 1},
                            {"kod", "U1"},
                            {"ad", "Vida"},
                            {"miktar", "2.5"},
                            {"fiyat", "40.00"},
                            {"iskonto_oran", "0"},
                            {"tutar", 10000},
                            {"kdv_oran", 20},
                            {"kdv", 2000}});

    // This movement has no description of its own but points to the invoice, so the text shown for
    // it has to come from the invoice's note.
    v.ekle("hareket", {{"cari_id", a1},
                       {"tarih", "2025-01-05"},
                       {"tur", "fatura"},
                       {"fatura_id", f},
                       {"belge_no", "SF-1"},
                       {"borc", 12000}});
    v.ekle("hareket", {{"cari_id", a1},
                       {"tarih", "2025-01-06"},
                       {"vade", ""},
                       {"tur", "tahsilat"},
                       {"aciklama", "Nakit"},
                       {"alacak", 2500}});
    // Dated before both movements of the first account, yet expected below them in row 4: the
    // sheet groups rows by account before date.
    v.ekle("hareket", {{"cari_id", a2}, {"tarih", "2025-01-02"}, {"tur", "acilis"}, {"borc", 700}});
    // The figures agree with each other: 100.00 USD at 34.5678 is 3456.78 lira, stored as 345678.
    // The payment below is 25.00 USD at 34.568, which is 864.20 lira, stored as 86420.
    v.ekle("hareket", {{"cari_id", usd},
                       {"tarih", "2025-02-01"},
                       {"tur", "acilis"},
                       {"borc", 345678},
                       {"para", "USD"},
                       {"doviz_tutar", 10000},
                       {"kur", "34.5678"}});
    v.ekle("hareket", {{"cari_id", usd},
                       {"tarih", "2025-02-02"},
                       {"tur", "odeme"},
                       {"alacak", 86420},
                       {"para", "USD"},
                       {"doviz_tutar", 2500},
                       {"kur", "34.568"}});

    const qint64 banka = v.ekle("hesap", {{"tur", "banka"}, {"ad", "Banka A"}});
    v.ekle("odeme", {{"yon", "tahsilat"},
                     {"no", "T-1"},
                     {"tarih", "2025-01-06"},
                     {"cari_id", a1},
                     {"tutar", 2500},
                     {"tl_tutar", 2500},
                     {"sekil", "havale"},
                     {"hesap_id", banka},
                     {"durum", "iptal"},
                     {"evrak_vade", "2025-03-01"}});
    // Neither a number nor an account is given here, and "takas" is a payment form without a
    // label, so it is expected unchanged in the sheet.
    v.ekle("odeme", {{"yon", "odeme"},
                     {"tarih", "2025-01-07"},
                     {"cari_id", a2},
                     {"tutar", 100},
                     {"tl_tutar", 100},
                     {"sekil", "takas"},
                     {"durum", "gecerli"}});
    v.ekle("hesap_hareket", {{"hesap_id", banka},
                             {"tarih", "2025-01-06"},
                             {"tur", "giris"},
                             {"aciklama", "Tahsilat"},
                             {"giris", 10000}});
    v.ekle("hesap_hareket",
           {{"hesap_id", banka}, {"tarih", "2025-01-07"}, {"tur", "cikis"}, {"cikis", 3000}});
    // Account 1 is not inserted here; a new file already holds it under the name "Ana Kasa". Its
    // row is added after the bank's rows but must come first in the sheet, which is ordered by
    // account name.
    v.ekle("hesap_hareket",
           {{"hesap_id", 1}, {"tarih", "2025-01-01"}, {"tur", "giris"}, {"giris", 50}});

    v.ekle("urun", {{"kod", "U1"},
                    {"ad", "vida"},
                    {"tur", "hizmet"},
                    {"satis_fiyat", "12.50"},
                    {"alis_fiyat", ""},
                    {"kdv", 10},
                    {"aktif", 0}});
    // Only code and name are given, so the type and price shown for this product come from
    // defaults: "Mal" and 0.00.
    v.ekle("urun", {{"kod", "U2"}, {"ad", "Arı"}});
}

// The member order matters. The folder must exist before the path is built from it, and the path
// before Veri opens it. Destruction runs in reverse, so the database is released before the folder
// object goes away. The name "Firma 2025" is also the stem of the backup names the tests expect.
class ExcelYedek : public ::testing::Test {
  protected:
    yardim::GeciciKlasor tmp;
    QString yol = tmp.yol("Firma 2025.kovd");
    std::unique_ptr<Veri> v = std::make_unique<Veri>(yol);
};

}  // namespace

TEST_F(ExcelYedek, BackupWorkbookReadsBackWithEverySheet) {
    OPENPYXL_GEREKLI();
    doldur(*v);
    // This setting turns the Excel copy on. A failed copy is reported through excel_hata and not
    // by an exception from al, so the tests have to look at it after the call.
    v->ayar_yaz("yedek_excel", "1");
    const QStringList yollar = yedek::al(*v, {}, true);
    ASSERT_TRUE(yedek::excel_hata().isEmpty()) << yedek::excel_hata().toStdString();
    const QString xlsx_yolu = QDir(tmp.yol("Yedekler")).filePath("Firma 2025_SON.xlsx");
    EXPECT_EQ(icerik(tmp.yol("Yedekler")),
              (QStringList{"Firma 2025_SON.kovd", "Firma 2025_SON.xlsx"}));

    // The dump is one JSON object: "sayfalar" lists the sheet names in order, and each name is
    // also a key whose object holds the cells by address, the column widths and the frozen pane.
    const QJsonObject k = yardim::kitap_dok(xlsx_yolu);
    ASSERT_EQ(k["sayfalar"].toArray(),
              QJsonArray({"Bilgi", "Cariler", "Cari hareketleri", "Faturalar", "Fatura kalemleri",
                          "Tahsilat ve ödemeler", "Kasa ve banka", "Ürünler"}));
    // A sheet or cell that is not there yields an empty object, not an error. That lets the checks
    // below test for absence with contains("v"), and makes a wrong address fail an expectation
    // instead of crashing.
    auto hucre = [&](const char* sayfa, const char* a) {
        return k[QString::fromUtf8(sayfa)].toObject()["hucreler"].toObject()[a].toObject();
    };
    auto deger = [&](const char* sayfa, const char* a) { return hucre(sayfa, a).value("v"); };
    auto basliklar = [&](const char* sayfa) {
        QStringList l;
        const QJsonObject h = k[QString::fromUtf8(sayfa)].toObject()["hucreler"].toObject();
        // Walks A1, B1, C1 and onward until the first address without a cell. A surplus header
        // right after the expected ones therefore fails the comparison as well.
        for (int i = 0;; ++i) {
            const QString a = xlsx::sutun_harfi(i) + "1";
            if (!h.contains(a)) break;
            l << h[a].toObject()["v"].toString();
        }
        return l;
    };
    auto para = [&](const char* sayfa, const char* a, double d) {
        const QJsonObject c = hucre(sayfa, a);
        EXPECT_EQ(c["tur"].toString(), "n") << sayfa << " " << a;
        EXPECT_DOUBLE_EQ(c["v"].toDouble(), d) << sayfa << " " << a;
        EXPECT_EQ(c["bicim"].toString(), "#,##0.00") << sayfa << " " << a;
    };
    // A unit price shows its places, two to four.
    auto fiyat = [&](const char* sayfa, const char* a, double d) {
        const QJsonObject c = hucre(sayfa, a);
        EXPECT_EQ(c["tur"].toString(), "n") << sayfa << " " << a;
        EXPECT_DOUBLE_EQ(c["v"].toDouble(), d) << sayfa << " " << a;
        EXPECT_EQ(c["bicim"].toString(), "#,##0.00##") << sayfa << " " << a;
    };
    // An empty money cell still carries the money format; an empty plain cell is absent.
    auto bos_para = [&](const char* sayfa, const char* a) {
        const QJsonObject c = hucre(sayfa, a);
        // An undefined JSON value does not count as null, so this passes only if the cell is
        // present with an explicit null. A cell left out altogether fails here.
        EXPECT_TRUE(c["v"].isNull()) << sayfa << " " << a;
        EXPECT_EQ(c["bicim"].toString(), "#,##0.00") << sayfa << " " << a;
    };
    // The cell must hold a real date at midnight, not text that looks like one. The format is
    // raised to upper case first because date codes mean the same in either case.
    auto tarih = [&](const char* sayfa, const char* a, const char* iso) {
        const QJsonObject c = hucre(sayfa, a);
        EXPECT_EQ(c["py"].toString(), "datetime") << sayfa << " " << a;
        EXPECT_EQ(c["v"].toString(), QString::fromLatin1(iso) + "T00:00:00") << sayfa << " " << a;
        EXPECT_EQ(c["bicim"].toString().toUpper(), "DD.MM.YYYY") << sayfa << " " << a;
    };

    for (const QString& s : k["sayfalar"].toVariant().toStringList()) {
        const QJsonObject sy = k[s].toObject();
        // Freezing at A2 keeps row 1, the header, in view while the rows below scroll.
        EXPECT_EQ(sy["dondur"].toString(), "A2") << s.toStdString();
        const QJsonObject a1 = sy["hucreler"].toObject()["A1"].toObject();
        EXPECT_TRUE(a1["kalin"].toBool());
        // Only the last six digits are compared, since a workbook colour can carry a leading alpha
        // pair before its RGB part.
        EXPECT_EQ(a1["renk"].toString().right(6), "FFFFFF");
        EXPECT_EQ(a1["desen"].toString(), "solid");
        EXPECT_EQ(a1["dolgu"].toString().right(6), "1F4E79");
        EXPECT_EQ(a1["dikey"].toString(), "center");
    }

    // Bilgi
    EXPECT_EQ(basliklar("Bilgi"), (QStringList{"Alan", "Değer"}));
    EXPECT_EQ(deger("Bilgi", "B2").toString(), "Acar Ticaret");
    EXPECT_EQ(deger("Bilgi", "A3").toString(), "Vergi dairesi / no");
    EXPECT_EQ(deger("Bilgi", "B3").toString(), "1234567890");
    EXPECT_EQ(deger("Bilgi", "B7").toString(), "TR00");
    const QDateTime zaman =
        QDateTime::fromString(deger("Bilgi", "B8").toString(), QStringLiteral("dd.MM.yyyy HH:mm"));
    EXPECT_TRUE(zaman.isValid()) << deger("Bilgi", "B8").toString().toStdString();
    // The cell holds minutes but no seconds, so a correct time can already lie up to 59 seconds
    // back. The 120 second limit leaves room for that and for the run itself.
    EXPECT_LE(std::abs(zaman.secsTo(QDateTime::currentDateTime())), 120);
    EXPECT_TRUE(
        deger("Bilgi", "B9").toString().startsWith("Tarvelo Rizu yedeğinin Excel kopyasıdır"));
    EXPECT_EQ(k["Bilgi"].toObject()["genislik"].toObject()["A"].toDouble(), 22);
    EXPECT_EQ(k["Bilgi"].toObject()["genislik"].toObject()["B"].toDouble(), 90);

    // Cariler: ordered by title without case; two accounts of one title stay apart.
    EXPECT_EQ(basliklar("Cariler"),
              (QStringList{"Kod", "Ünvan", "Tür", "Vergi no", "Vergi dairesi", "Telefon", "E-posta",
                           "İl", "İlçe", "Adres", "Grup", "Toplam borç", "Toplam alacak",
                           "Bakiye (TL)", "Durum", "Aktif", "Hesap para birimi", "Döviz bakiye"}));
    QStringList kodlar;
    for (const char* a : {"A2", "A3", "A4", "A5", "A6"}) kodlar << deger("Cariler", a).toString();
    // C4 comes before C3 because the order follows the titles: "Boş Cari" sorts before "Dolar
    // Ltd". C1 and C2 tie without case and are expected in the order they were inserted.
    EXPECT_EQ(kodlar, (QStringList{"C1", "C2", "C4", "C3", "C5"}));
    EXPECT_EQ(deger("Cariler", "C2").toString(), "Müşteri");
    EXPECT_EQ(deger("Cariler", "C3").toString(), "Müşteri + tedarikçi");
    EXPECT_EQ(deger("Cariler", "C4").toString(), "Tedarikçi");
    EXPECT_EQ(deger("Cariler", "C5").toString(), "garip");  // not in the map: as stored
    para("Cariler", "L2", 120.0);
    para("Cariler", "M2", 25.0);
    // Debit minus credit: 12000 - 2500 = 9500 kuruş, or 95.00. A positive result means the account
    // owes us, which the label in column O spells out.
    para("Cariler", "N2", 95.0);
    EXPECT_EQ(deger("Cariler", "O2").toString(), "Borçlu (bize borçlu)");
    EXPECT_EQ(deger("Cariler", "P2").toString(), "Evet");
    EXPECT_EQ(deger("Cariler", "Q2").toString(), "TRY");
    bos_para("Cariler", "R2");
    // An account without rows.
    para("Cariler", "L4", 0.0);
    para("Cariler", "N4", 0.0);
    EXPECT_EQ(deger("Cariler", "O4").toString(), "Kapalı");
    EXPECT_EQ(deger("Cariler", "P4").toString(), "Hayır");
    // Foreign currency: own balance in its currency.
    para("Cariler", "N5", 2592.58);
    EXPECT_EQ(deger("Cariler", "Q5").toString(), "USD");
    para("Cariler", "R5", 75.0);
    para("Cariler", "R6", 0.0);  // no foreign rows
    EXPECT_EQ(k["Cariler"].toObject()["genislik"].toObject()["B"].toDouble(), 40);
    EXPECT_EQ(k["Cariler"].toObject()["genislik"].toObject()["A"].toDouble(), 12);
    // The width follows the header's length plus 4: "Hesap para birimi" has 17 characters, giving
    // 21. The short "Kod" gets 12 and not 7, and the title column has its own width of 40.
    EXPECT_EQ(k["Cariler"].toObject()["genislik"].toObject()["Q"].toDouble(), 21);

    // Cari hareketleri: running balance per account, description with the document's note.
    EXPECT_EQ(basliklar("Cari hareketleri"),
              (QStringList{"Cari", "Tarih", "Vade", "Belge no", "Açıklama", "Borç", "Alacak",
                           "Bakiye", "Döviz", "Döviz tutar", "Kur"}));
    tarih("Cari hareketleri", "B2", "2025-01-05");
    EXPECT_FALSE(hucre("Cari hareketleri", "C2").contains("v"));  // no due date
    // The movement's own description is empty, so the text starts with the separator, followed by
    // the invoice's note with its whitespace collapsed: "iki  kelime\n" becomes "iki kelime". The
    // invoice sheet shows the same note unchanged.
    EXPECT_EQ(deger("Cari hareketleri", "E2").toString(), " — iki kelime");
    para("Cari hareketleri", "F2", 120.0);
    bos_para("Cari hareketleri", "G2");
    para("Cari hareketleri", "H2", 120.0);
    EXPECT_EQ(deger("Cari hareketleri", "E3").toString(), "Nakit");
    bos_para("Cari hareketleri", "F3");
    para("Cari hareketleri", "H3", 95.0);
    EXPECT_EQ(deger("Cari hareketleri", "A4").toString(), "aynı ad");
    // The running balance belongs to one account. Carried over from the row above, it would be
    // 95.00 + 7.00 = 102.00.
    para("Cari hareketleri", "H4", 7.0);  // starts again from 0
    EXPECT_FALSE(hucre("Cari hareketleri", "I2").contains("v"));
    EXPECT_EQ(deger("Cari hareketleri", "I5").toString(), "USD");
    para("Cari hareketleri", "J5", 100.0);
    EXPECT_DOUBLE_EQ(deger("Cari hareketleri", "K5").toDouble(), 34.5678);
    // The running balance is kept in lira for a foreign currency account too, so its last row
    // equals the lira balance on the Cariler sheet.
    para("Cari hareketleri", "H6", 2592.58);

    // Faturalar
    EXPECT_EQ(basliklar("Faturalar"),
              (QStringList{"Fatura no", "Tarih", "Vade", "Yön", "Tip", "Cari", "Para", "Kur",
                           "Matrah", "KDV", "Tevkifat (eski kayıt)", "Genel toplam", "TL tutar",
                           "Durum", "Açıklama"}));
    EXPECT_EQ(deger("Faturalar", "A2").toString(), "SF-1");
    tarih("Faturalar", "B2", "2025-01-05");
    // A date that cannot be read as ISO is kept as typed, with the General format. Guessing day
    // and month, or leaving the cell empty, would lose what the user entered.
    EXPECT_EQ(deger("Faturalar", "C2").toString(), "05.01.2025");  // not ISO: text
    EXPECT_EQ(hucre("Faturalar", "C2")["tur"].toString(), "s");
    EXPECT_EQ(hucre("Faturalar", "C2")["bicim"].toString(), "General");
    EXPECT_EQ(deger("Faturalar", "D2").toString(), "Satış");
    // The stored type TEVKIFAT is shown as "Normal", unlike unknown codes such as "bilinmez"
    // below, which pass through unchanged.
    EXPECT_EQ(deger("Faturalar", "E2").toString(), "Normal");
    // An empty stored rate counts as 1, the rate of a lira invoice.
    EXPECT_DOUBLE_EQ(deger("Faturalar", "H2").toDouble(), 1.0);
    para("Faturalar", "I2", 100.0);
    bos_para("Faturalar", "K2");
    para("Faturalar", "L2", 120.0);
    EXPECT_EQ(deger("Faturalar", "N2").toString(), "Taslak");
    EXPECT_EQ(deger("Faturalar", "O2").toString(), "iki  kelime\n");
    EXPECT_EQ(deger("Faturalar", "D3").toString(), "Alış");
    EXPECT_EQ(deger("Faturalar", "E3").toString(), "İade");
    EXPECT_DOUBLE_EQ(deger("Faturalar", "H3").toDouble(), 34.5678);
    EXPECT_EQ(deger("Faturalar", "N3").toString(), "bilinmez");
    EXPECT_EQ(k["Faturalar"].toObject()["genislik"].toObject()["K"].toDouble(), 25);

    // Fatura kalemleri
    EXPECT_EQ(basliklar("Fatura kalemleri"),
              (QStringList{"Fatura no", "Tarih", "Cari", "Kod", "Mal / hizmet", "Miktar", "Birim",
                           "Birim fiyat", "İsk. %", "Tutar (KDV hariç)", "KDV %", "KDV",
                           "Fatura durumu"}));
    EXPECT_DOUBLE_EQ(deger("Fatura kalemleri", "F2").toDouble(), 2.5);
    fiyat("Fatura kalemleri", "H2", 40.0);
    // A discount rate of 0 is left out of the sheet, not written as a zero.
    EXPECT_FALSE(hucre("Fatura kalemleri", "I2").contains("v"));
    para("Fatura kalemleri", "J2", 100.0);
    EXPECT_EQ(deger("Fatura kalemleri", "K2").toInt(), 20);
    EXPECT_EQ(deger("Fatura kalemleri", "M2").toString(), "Taslak");

    // Tahsilat ve ödemeler
    EXPECT_EQ(
        basliklar("Tahsilat ve ödemeler"),
        (QStringList{"No", "Tarih", "Tür", "Cari", "Şekil", "Kasa / banka", "Tutar", "Para",
                     "TL tutar", "Evrak no", "Evrak vadesi", "Evrak durumu", "Durum", "Açıklama"}));
    EXPECT_EQ(deger("Tahsilat ve ödemeler", "C2").toString(), "Tahsilat");
    EXPECT_EQ(deger("Tahsilat ve ödemeler", "E2").toString(), "Havale / EFT");
    EXPECT_EQ(deger("Tahsilat ve ödemeler", "F2").toString(), "Banka A");
    para("Tahsilat ve ödemeler", "G2", 25.0);
    tarih("Tahsilat ve ödemeler", "K2", "2025-03-01");
    EXPECT_EQ(deger("Tahsilat ve ödemeler", "M2").toString(), "İptal");
    EXPECT_EQ(deger("Tahsilat ve ödemeler", "C3").toString(), "Ödeme");
    EXPECT_EQ(deger("Tahsilat ve ödemeler", "E3").toString(), "takas");
    EXPECT_EQ(deger("Tahsilat ve ödemeler", "M3").toString(), "Geçerli");

    // Kasa ve banka: by account name as stored, balance per account.
    EXPECT_EQ(basliklar("Kasa ve banka"),
              (QStringList{"Hesap", "Tür", "Tarih", "Açıklama", "Giriş", "Çıkış", "Bakiye"}));
    EXPECT_EQ(deger("Kasa ve banka", "A2").toString(), "Ana Kasa");
    EXPECT_EQ(deger("Kasa ve banka", "B2").toString(), "Kasa");
    // 50 kuruş is 0.50. The bank's rows below start from zero again: 10000 gives 100.00, then
    // 10000 - 3000 = 7000 gives 70.00.
    para("Kasa ve banka", "G2", 0.5);
    EXPECT_EQ(deger("Kasa ve banka", "B3").toString(), "Banka");
    bos_para("Kasa ve banka", "F3");
    para("Kasa ve banka", "G3", 100.0);
    bos_para("Kasa ve banka", "E4");
    para("Kasa ve banka", "G4", 70.0);

    // Ürünler
    EXPECT_EQ(basliklar("Ürünler"), (QStringList{"Kod", "Ad", "Tür", "Birim", "Satış fiyatı",
                                                 "Alış fiyatı", "Para", "KDV %", "Aktif"}));
    EXPECT_EQ(deger("Ürünler", "B2").toString(), "Arı");
    EXPECT_EQ(deger("Ürünler", "C2").toString(), "Mal");
    fiyat("Ürünler", "E2", 0.0);
    EXPECT_EQ(deger("Ürünler", "C3").toString(), "Hizmet");
    fiyat("Ürünler", "E3", 12.5);
    // An empty price text is written as the number 0, unlike an empty amount, which leaves a
    // formatted but blank cell.
    fiyat("Ürünler", "F3", 0.0);
    EXPECT_EQ(deger("Ürünler", "H3").toInt(), 10);
    EXPECT_EQ(deger("Ürünler", "I3").toString(), "Hayır");
}

TEST_F(ExcelYedek, EmptyFileGivesEightHeaderOnlySheetsAndTheSourceStaysUnchanged) {
    // The fixture's connection must be closed before the file is changed through another one and
    // hashed.
    v->kapat();
    v.reset();
    {
        veri::Baglanti b(yol);
        // Even the company row goes, so the Bilgi sheet has to cope with finding none.
        b.yaz("DELETE FROM firma");
        // In WAL mode SQLite may keep recent changes in a side file. Switching to DELETE brings
        // everything into the one file, which the digest and the copy then both see in full.
        b.q("PRAGMA journal_mode=DELETE");
    }
    const QByteArray once = ozet(yol);
    const QString x = tmp.yol("bos.xlsx");
    excel_yedek::yaz(yol, x);
    EXPECT_EQ(ozet(yol), once);
    xlsx::Okuyucu o(x);
    EXPECT_EQ(o.sayfa_adlari(), excel_yedek::SAYFALAR);
    const xlsx::Sayfa bilgi = o.sayfa(0);
    // One header and eight fixed rows. The labels are written even when there is no company to
    // describe; only the values beside them are empty. Row and column indexes start at 0 here, so
    // satirlar[1].hucre(1) is cell B2.
    ASSERT_EQ(bilgi.satirlar.size(), 9);
    EXPECT_TRUE(bilgi.satirlar[1].hucre(1).bos());  // no company row
    EXPECT_TRUE(bilgi.satirlar[2].hucre(1).bos());
    EXPECT_EQ(bilgi.satirlar[7].hucre(0).metin, "Yedek zamanı");
    // Sheet 0 is Bilgi, checked above. The cash sheet is header only as well, although the file
    // has its default account, because its rows come from movements and not from accounts.
    for (int i = 1; i < 8; ++i) {
        const xlsx::Sayfa s = o.sayfa(i);
        EXPECT_EQ(s.satirlar.size(), 1) << s.ad.toStdString();  // the header row only
    }
}

TEST_F(ExcelYedek, FailuresLeaveNothingAtTheTarget) {
    // A decimal written with a comma cannot be read.
    v->ekle("urun", {{"ad", "Vida"}, {"satis_fiyat", "12,5"}});
    v->kapat();
    v.reset();
    {
        veri::Baglanti b(yol);  // a standalone file, as a backup copy is
        b.q("PRAGMA journal_mode=DELETE");
    }
    const QString x = tmp.yol("k.xlsx");
    try {
        excel_yedek::yaz(yol, x);
        FAIL();
    } catch (const hata::DegerHatasi& e) {
        EXPECT_EQ(e.mesaj(), "Excel kopyası: sayı okunamadı (\"12,5\").");
    }
    // Neither the source itself nor a missing one leaves anything behind.
    EXPECT_THROW(excel_yedek::yaz(tmp.yol("yok.kovd"), x), hata::Hata);
    // SQLite normally creates a file that does not exist when it opens it, so a mistyped source
    // could turn into an empty database. This checks that the writer does not let that happen.
    EXPECT_FALSE(QFile::exists(tmp.yol("yok.kovd")));
    EXPECT_EQ(icerik(tmp.yol()), QStringList{"Firma 2025.kovd"});
    // An amount that is no whole number.
    {
        veri::Baglanti b(yol);
        // The price is made readable again so that "on" is the only bad value left and the message
        // must come from the amount. SQLite stores such text even in an integer column when it
        // cannot convert it.
        b.yaz("UPDATE urun SET satis_fiyat='1'");
        b.yaz(
            "INSERT INTO hesap_hareket (hesap_id, tarih, tur, giris) VALUES (1, '2025-01-01', 'g', "
            "'on')");
    }
    try {
        excel_yedek::yaz(yol, x);
        FAIL();
    } catch (const hata::DegerHatasi& e) {
        EXPECT_EQ(e.mesaj(), "Excel kopyası: tutar tam sayı değil (\"on\").");
    }
    EXPECT_EQ(icerik(tmp.yol()), QStringList{"Firma 2025.kovd"});
}

TEST(ExcelYedekDonusum, CellConversions) {
    EXPECT_EQ(excel_yedek::_tl(QVariant(qlonglong(123456))), QVariant(1234.56));
    EXPECT_EQ(excel_yedek::_tl(QVariant(qlonglong(-5))), QVariant(-0.05));
    // Text is accepted if it holds a whole number once trimmed: 250 kuruş is 2.5. "1.5" below is
    // refused, since kuruş have no fraction and rounding would hide damaged data.
    EXPECT_EQ(excel_yedek::_tl(QString(" 250 ")), QVariant(2.5));
    EXPECT_TRUE(excel_yedek::_tl(QVariant()).isNull());
    EXPECT_THROW(excel_yedek::_tl(QString("1.5")), hata::DegerHatasi);
    EXPECT_EQ(excel_yedek::_tarih(QString("2025-01-05")), QVariant(QDate(2025, 1, 5)));
    // Only the day is kept; the time after it is dropped.
    EXPECT_EQ(excel_yedek::_tarih(QString("2025-01-05 14:03:00")), QVariant(QDate(2025, 1, 5)));
    EXPECT_EQ(excel_yedek::_tarih(QString("05.01.2025")), QVariant(QString("05.01.2025")));
    // The pattern fits, but February has no 30th day, so the text is returned unchanged and not as
    // an invalid date.
    EXPECT_EQ(excel_yedek::_tarih(QString("2025-02-30")), QVariant(QString("2025-02-30")));
    EXPECT_TRUE(excel_yedek::_tarih(QString()).isNull());
    EXPECT_TRUE(excel_yedek::_tarih(QVariant()).isNull());
}

TEST(ExcelYedekSayfa, LongSheetNameIsCutAndWidthsFollowTheRule) {
    OPENPYXL_GEREKLI();
    yardim::GeciciKlasor tmp;
    const QString x = tmp.yol("s.xlsx");
    {
        xlsx::Yazici wb(x, true);
        // Excel allows 31 characters in a sheet name, so 40 must be cut to 31. Column 1 is a money
        // column and keeps its format in B2 even for a null, while the plain null in A2 writes no
        // cell. Column 0 has the fixed width 30; the other follows its header, 21 + 4 = 25.
        excel_yedek::_sayfa(wb, QString(40, QChar('a')), {"Kısa", "Uzun bir başlık metni"},
                            {{QVariant(), QVariant()}}, {1}, {}, {{0, 30}});
        wb.kaydet();
    }
    const QJsonObject k = yardim::kitap_dok(x);
    ASSERT_EQ(k["sayfalar"].toArray(), QJsonArray({QString(31, QChar('a'))}));
    const QJsonObject s = k[QString(31, QChar('a'))].toObject();
    EXPECT_EQ(s["genislik"].toObject()["A"].toDouble(), 30);
    EXPECT_EQ(s["genislik"].toObject()["B"].toDouble(), 25);
    EXPECT_EQ(s["hucreler"].toObject()["B2"].toObject()["bicim"].toString(), "#,##0.00");
    EXPECT_FALSE(s["hucreler"].toObject().contains("A2"));
}

// The backup's Excel copy, end to end: the second folder gets only this call's own
// successful copy, and a failed copy leaves the older workbook and no temporary file.
TEST_F(ExcelYedek, SecondFolderGetsOnlyThisCallsOwnSuccessfulCopy) {
    v->ayar_yaz("yedek_excel", "1");
    v->ekle("cari", {{"unvan", "Bir"}});
    const QString yk = tmp.yol("Yedekler");
    const QString usb = tmp.yol("usb");
    // No second folder is set yet, so this run leaves a good workbook in the first folder only.
    // The later failure must neither damage it nor pass it on.
    yedek::al(*v, {}, true);  // first folder only
    ASSERT_TRUE(yedek::excel_hata().isEmpty()) << yedek::excel_hata().toStdString();
    const QByteArray ilk = ozet(QDir(yk).filePath("Firma 2025_SON.xlsx"));
    ASSERT_FALSE(ilk.isEmpty());

    // The workbook of the next backup cannot be written.
    yedek::klasor_onayla(usb);  // chosen on this computer
    v->ayar_yaz("yedek_ek_klasor", usb);
    QDir().mkpath(usb);
    v->ekle("urun", {{"ad", "Vida"}, {"satis_fiyat", "12,5"}});
    const QStringList s = yedek::al(*v, {}, true);
    // Two database copies are returned although the workbook failed: a bad price must not cost the
    // user the backup itself.
    ASSERT_EQ(s.size(), 2);
    EXPECT_TRUE(
        yedek::excel_hata().startsWith(
            "Excel yedeği yazılamadı (Firma 2025_SON.xlsx): Excel kopyası: sayı okunamadı"))
        << yedek::excel_hata().toStdString();
    EXPECT_EQ(ozet(QDir(yk).filePath("Firma 2025_SON.xlsx")), ilk);
    EXPECT_EQ(icerik(yk), (QStringList{"Firma 2025_SON.kovd", "Firma 2025_SON.xlsx"}));
    // The older workbook in the first folder is not copied here, because next to the new database
    // copy it would show out of date figures.
    EXPECT_EQ(icerik(usb), QStringList{"Firma 2025_SON.kovd"});

    // Once it can, both folders get the same new workbook.
    v->yaz("UPDATE urun SET satis_fiyat='12.5'");
    yedek::al(*v, {}, true);
    EXPECT_TRUE(yedek::excel_hata().isEmpty()) << yedek::excel_hata().toStdString();
    EXPECT_EQ(icerik(usb), (QStringList{"Firma 2025_SON.kovd", "Firma 2025_SON.xlsx"}));
    const QByteArray yeni = ozet(QDir(yk).filePath("Firma 2025_SON.xlsx"));
    EXPECT_NE(yeni, ilk);
    EXPECT_EQ(ozet(QDir(usb).filePath("Firma 2025_SON.xlsx")), yeni);
    const xlsx::Sayfa urunler = xlsx::oku(QDir(usb).filePath("Firma 2025_SON.xlsx"), "Ürünler");
    ASSERT_EQ(urunler.satirlar.size(), 2);
    EXPECT_EQ(urunler.satirlar[1].hucre(1).metin, "Vida");
    // Column 4 is the sale price. Reading it from the second folder shows that the copy there is a
    // usable workbook holding the corrected value.
    EXPECT_EQ(urunler.satirlar[1].hucre(4).ondalik(), "12.5");

    // A dated backup with Excel copies forced off writes none anywhere.
    yedek::al(*v, "elle", false, false);
    EXPECT_EQ(QDir(yk).entryList({"*.xlsx"}).size(), 1);
    EXPECT_EQ(QDir(usb).entryList({"*.xlsx"}).size(), 1);
}
