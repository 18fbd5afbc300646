// Invoice and proforma document, read back from the written PDF.
#include "belgeler_ortak.h"
#include "cekirdek/fatura.h"
#include "cekirdek/para.h"

using namespace belge_test;
namespace B = belgeler;
namespace F = fatura;

namespace {

// Invoices are saved to a fresh data file, printed to PDF, and checked through the text, images
// and metadata that poppler's tools read back. A test stores its invoice with fatura(), which
// fills in missing fields, then prints it with yaz() and compares the text from metin() or tek()
// with literal expectations. Order matters as much as presence, so most text checks go through
// SIRALI. States that are awkward to reach by saving are set afterwards with direct SQL on the
// same open data file. The environment registered here must exist before the tests run, because
// PDF output needs the application object; gtest owns and deletes it.
const auto* uygulama = ::testing::AddGlobalTestEnvironment(new Uygulama);

// Adds one customer and one supplier to the base fixture. gtest builds a new fixture for each
// test, so invoice numbers, settings and accounts do not carry over from one test to the next.
class FaturaBelge : public BelgeTest {
  protected:
    // The base SetUp has to run first, since it opens the data file that hesap() writes to. The
    // customer's name holds < > and &, which must print literally instead of being read as markup.
    // Its tax number has 11 digits and is printed as TCKN; the supplier's has 10 and is printed as
    // VKN.
    void SetUp() override {
        BelgeTest::SetUp();
        musteri = hesap("Işık <Yapı> & Ltd.", "TRY",
                        Kayit{{"adres", "Gül Sok. 3"},
                              {"ilce", "Kadıköy"},
                              {"il", "İstanbul"},
                              {"vergi_no", "12345678901"},
                              {"tel", "0216 000 00 00"}});
        tedarikci = hesap("Çağrı Gıda A.Ş.", "TRY",
                          Kayit{{"vergi_dairesi", "Konak"}, {"vergi_no", "9876543210"}});
    }
    // Defaults go in only where the caller left a key out, so a test names just the fields it is
    // about. A purchase must bring its own cari_id, otherwise the customer is used. The default
    // date, 2025-03-05, is what the date expectations below rely on.
    qint64 fatura(Kayit f, const Kayitlar& satirlar, const QString& durum = "kesildi") {
        if (!f.contains("cari_id")) f.ayarla("cari_id", musteri);
        if (!f.contains("yon")) f.ayarla("yon", "satis");
        if (!f.contains("tarih")) f.ayarla("tarih", "2025-03-05");
        return F::kaydet(*v, f, satirlar, durum);
    }
    // The check is EXPECT and not ASSERT because gtest's fatal assertions can only be used in
    // functions returning void. A second call with the same name writes to the same path.
    QString yaz(qint64 fid, const QString& ad = "fatura.pdf") {
        const QString y = pdf(ad);
        EXPECT_EQ(B::fatura_pdf(*v, fid, y), y);
        return y;
    }
    qint64 musteri = 0, tedarikci = 0;
};

}  // namespace

TEST_F(FaturaBelge, IssuedSalesInvoiceWithEveryPart) {
    v->ayar_yaz("fatura_notu", "Ödeme 30 gün içinde yapılır.");
    // The first line has a discount and the second has none, so the discount column must appear
    // for both. Worked out: 2.50 × 12.50 = 31.25, 10 % off is 3.125, rounded to 3.13, leaving
    // 28.12 with VAT of 5.62. With the second line's 1,000.00 and 100.00 the total is 1,028.12 +
    // 105.62 = 1,133.74.
    const qint64 fid = fatura(Kayit{{"vade", "2025-04-04"},
                                    {"irsaliye_no", "IRS-7"},
                                    {"irsaliye_tarih", "2025-03-04"},
                                    {"siparis_no", "SP-99"},
                                    {"aciklama", "Mart teslimatı <acil>"}},
                              {satir("Çelik profil", "2.50", "12.5", 20,
                                     Kayit{{"kod", "U-001"},
                                           {"aciklama", "40x40 galvaniz"},
                                           {"birim", "Kg"},
                                           {"iskonto_oran", "10"}}),
                               satir("Montaj hizmeti", "1", "1000", 10, Kayit{{"birim", "Saat"}})});
    // The number is given on saving, so it is read back from the record and not written as a
    // literal.
    const QString no = F::getir(*v, fid).metin("no");
    ASSERT_FALSE(no.isEmpty());
    const QString y = yaz(fid);
    ortak_kontrol(y, "Fatura " + no);
    const QString m = metin(y);
    // Head: title and invoice data, in their order.
    SIRALI(m, "FATURA\n", "Fatura No " + no, "Tarih 05.03.2025", "Vade 04.04.2025",
           "Fatura tipi Satış", "İrsaliye IRS-7 04.03.2025", "Sipariş SP-99");
    SIRALI(m, "Örnek Ticaret & Oğulları Ltd. Şti.", "Çankaya / Ankara", "SAYIN",
           "Işık <Yapı> & Ltd.", "Gül Sok. 3 Kadıköy / İstanbul", "TCKN: 12345678901");
    // A lira invoice has no rate row and no lira equivalent, and an issued one is not titled as a
    // proforma.
    EXPECT_FALSE(m.contains("Döviz kuru"));
    EXPECT_FALSE(m.contains("TL karşılığı"));
    EXPECT_FALSE(m.contains("PROFORMA"));
    // Lines: discount column present, code before the name, note under it.
    SIRALI(m, "# Mal / Hizmet Miktar Birim Fiyat İsk. % KDV % KDV Tutar\n",
           "1 U-001 Çelik profil 2,5 Kg 12,50 10,00 %20 5,62 28,12\n", "40x40 galvaniz\n",
           "2 Montaj hizmeti 1 Saat 1.000,00 %10 100,00 1.000,00\n");
    // Totals: the highest VAT rate first, each with its base when there are several.
    SIRALI(m, "Mal / hizmet toplamı 1.031,25 ₺", "Toplam iskonto -3,13 ₺", "KDV matrahı 1.028,12 ₺",
           "KDV %20 (matrah 28,12) 5,62 ₺", "KDV %10 (matrah 1.000,00) 100,00 ₺",
           "GENEL TOPLAM 1.133,74 ₺");
    // Notes: amount in words, description, invoice note, IBAN.
    SIRALI(m, "Yalnız binyüzotuzüç Türk Lirası yetmişdört Kuruş", "Mart teslimatı <acil>",
           "Ödeme 30 gün içinde yapılır.", "IBAN: TR12 0006 4000 0011 2345 6789 01 (İş Bankası)");
    EXPECT_TRUE(
        m.contains("Örnek Ticaret & Oğulları Ltd. Şti. · " + no + " · Tarvelo Rizu Sayfa 1"))
        << m.toStdString();
    // These two rows belong to invoices with withholding; without it the totals go straight from
    // VAT to the grand total.
    EXPECT_FALSE(m.contains("Vergiler dahil toplam"));
    EXPECT_FALSE(m.contains("Tevkifat"));
    // The logo, 400 × 100 pixels in its 38 × 20 mm box.
    const QStringList resim =
        yardim::calistir("pdfimages", {"-list", y}).split('\n', Qt::SkipEmptyParts);
    // pdfimages prints two heading lines and then one row per image, so three lines mean exactly
    // one image. Its row gives the pixel size, which shows that the logo was embedded without
    // being resampled.
    ASSERT_EQ(resim.size(), 3);
    EXPECT_TRUE(resim[2].contains(QRegularExpression("\\s400\\s+100\\s")))
        << resim[2].toStdString();
}

TEST_F(FaturaBelge, TitlesByDirectionTypeAndState) {
    struct Durum {
        QString yon, tip, durum, baslik;
    };
    // Columns are direction, type, state and expected title. A sales draft is a proforma whatever
    // its type, while a purchase draft keeps its ordinary title. The last row has a type outside
    // the usual two and falls back to the plain title.
    const QList<Durum> durumlar{
        {"satis", "SATIS", "taslak", "PROFORMA FATURA"},
        {"satis", "IADE", "taslak", "PROFORMA FATURA"},
        {"satis", "IADE", "kesildi", "İADE FATURASI"},
        {"satis", "SATIS", "kesildi", "FATURA"},
        {"satis", "IADE", "iptal", "İADE FATURASI (İPTAL)"},
        {"satis", "SATIS", "iptal", "FATURA (İPTAL)"},
        {"alis", "IADE", "taslak", "ALIŞ İADE FATURASI"},
        {"alis", "SATIS", "taslak", "ALIŞ FATURASI"},
        {"alis", "SATIS", "kesildi", "ALIŞ FATURASI"},
        {"alis", "IADE", "iptal", "ALIŞ İADE FATURASI (İPTAL)"},
        {"alis", "SATIS", "iptal", "ALIŞ FATURASI (İPTAL)"},
        {"satis", "ESKI", "kesildi", "FATURA"},
    };
    // Goes up only for purchases, giving AF1 to AF5. It also names the PDF, so consecutive sales
    // rows overwrite one file; this is harmless because the text is read before the next round.
    int i = 0;
    for (const Durum& d : durumlar) {
        Kayit f{{"yon", d.yon}, {"cari_id", d.yon == "satis" ? musteri : tedarikci}};
        // Purchases carry the supplier's own number, so the test provides a distinct one for each.
        if (d.yon == "alis") f.ayarla("no", QStringLiteral("AF%1").arg(++i));
        const qint64 fid =
            fatura(f, {satir("Kalem", "1", "100", 20)}, d.durum == "taslak" ? "taslak" : "kesildi");
        // The type and the state come from older files as well: written as stored.
        v->yaz("UPDATE fatura SET tip=? WHERE id=?", {d.tip, fid});
        // Cancelled rows were saved as issued just above and are switched here, after saving.
        if (d.durum == "iptal") v->yaz("UPDATE fatura SET durum='iptal' WHERE id=?", {fid});
        const QString m = metin(yaz(fid, QStringLiteral("t%1.pdf").arg(i)));
        // The title heads the right column (a long one in two lines), the data follow.
        const QString t = tek(m);
        // The second condition is needed because "FATURA " is also the start of "FATURA (İPTAL)".
        // Without it, a cancelled title printed for an issued invoice would pass.
        EXPECT_TRUE(t.startsWith(d.baslik + " ") && !t.startsWith(d.baslik + " (İPTAL)"))
            << d.yon.toStdString() << " " << d.tip.toStdString() << " " << d.durum.toStdString()
            << ": " << m.toStdString();
        // The key is passed as its own fallback, so the expectation for a type without a label is
        // the raw key, here ESKI.
        EXPECT_TRUE(m.contains("Fatura tipi " + F::TIPLER.deger(d.tip, d.tip).toString()))
            << m.toStdString();
    }
}

TEST_F(FaturaBelge, DraftProformaHasNoNumber) {
    const qint64 fid = fatura({}, {satir("Danışmanlık", "3", "250", 20)}, "taslak");
    ASSERT_TRUE(F::getir(*v, fid).metin("no").isEmpty());
    const QString y = yaz(fid);
    // With no number the title ends in a blank; ortak_kontrol trims it and allows trailing blanks
    // in the pdfinfo output.
    ortak_kontrol(y, "Fatura ");
    const QString m = metin(y);
    SIRALI(m, "PROFORMA FATURA", "Fatura No —", "Tarih 05.03.2025", "Fatura tipi Satış");
    EXPECT_FALSE(m.contains("Vade "));
    EXPECT_TRUE(m.contains("Örnek Ticaret & Oğulları Ltd. Şti. · Taslak · Tarvelo Rizu"))
        << m.toStdString();
    // 3 × 250 = 750 plus 20 % VAT of 150 gives 900.
    SIRALI(m, "KDV %20 150,00 ₺", "GENEL TOPLAM 900,00 ₺");
    EXPECT_FALSE(m.contains("(matrah")) << "a single VAT rate prints no base";
    EXPECT_FALSE(m.contains("İsk. %"));
    // The words stand to the left of the totals, so pdftotext puts both on one line. A whole
    // amount has no Kuruş part, which is why the next text follows "Lirası" directly.
    EXPECT_TRUE(m.contains("Yalnız dokuzyüz Türk Lirası Mal / hizmet toplamı")) << m.toStdString();
}

TEST_F(FaturaBelge, PurchaseInvoiceShowsTheSupplierAndNoSalesNotes) {
    // The invoice note is set on purpose, so that its absence below shows it is held back on
    // purchases and not merely empty.
    v->ayar_yaz("fatura_notu", "Satış notu");
    const qint64 fid = fatura(
        Kayit{{"yon", "alis"}, {"cari_id", tedarikci}, {"no", "ALS2025-1"}, {"vade", "2025-03-05"}},
        {satir("Un", "10", "45", 1, Kayit{{"birim", "Kg"}})});
    const QString m = metin(yaz(fid));
    // The parties swap places compared with a sales invoice: the supplier comes first as SATICI
    // and the own company follows. The line is 10 × 45 = 450.00 with 1 % VAT of 4.50.
    SIRALI(m, "SATICI", "Çağrı Gıda A.Ş.", "V.D.: Konak VKN: 9876543210",
           "Örnek Ticaret & Oğulları Ltd. Şti.", "Un 10 Kg 45,00 %1 4,50 450,00");
    EXPECT_TRUE(m.contains("ALIŞ FATURASI"));
    EXPECT_FALSE(m.contains("SAYIN"));
    EXPECT_FALSE(m.contains("Satış notu"));
    EXPECT_FALSE(m.contains("IBAN"));
    EXPECT_FALSE(m.contains("Vade ")) << "due date equal to the invoice date";
}

TEST_F(FaturaBelge, ForeignCurrencyInvoiceShowsRateAndLiraEquivalent) {
    const qint64 fid = fatura(Kayit{{"para", "USD"}, {"kur", "32.5"}, {"irsaliye_no", "W-1"}},
                              {satir("Yazılım lisansı", "1", "1000.50", 20)});
    const Kayit f = F::getir(*v, fid);
    const QString m = metin(yaz(fid));
    // The delivery note was saved without a date, so the line must end right after its number. The
    // rate is padded to four decimals.
    SIRALI(m, "İrsaliye W-1\n", "Döviz kuru 1 USD = 32,5000 TL");
    SIRALI(m, "Mal / hizmet toplamı 1.000,50 $", "KDV matrahı 1.000,50 $", "KDV %20 200,10 $",
           "GENEL TOPLAM 1.200,60 $", "TL karşılığı " + para::bicim_k(f.tam("tl_tutar")));
    // The line above takes its expected text from the stored value, so this pins that value
    // itself: 1,200.60 × 32.5 = 39,019.50.
    EXPECT_EQ(para::bicim_k(f.tam("tl_tutar")), "39.019,50 ₺");
    EXPECT_TRUE(m.contains("Yalnız binikiyüz ABD Doları altmış Sent")) << m.toStdString();
}

TEST_F(FaturaBelge, UnitPriceAndQuantityFormats) {
    const qint64 fid = fatura(
        {}, {satir("A", "1", "12", 20), satir("B", "1", "12.5", 20), satir("C", "1", "1.125", 20),
             satir("D", "1", "0.12345", 20), satir("E", "1250", "1000", 20),
             satir("F", "2.50", "3", 0, Kayit{{"birim", "Kg"}})});
    const QString m = metin(yaz(fid));
    // Prices show at least two and at most four decimals: 12 becomes 12,00, 1.125 stays as it is
    // and 0.12345 is rounded to 0,1235. Quantities drop trailing zeros, so 2.50 prints as 2,5. In
    // line E the unit wraps below the quantity, hence the "Adet" on a line of its own.
    SIRALI(m, "1 A 1 Adet 12,00 %20", "2 B 1 Adet 12,50 %20", "3 C 1 Adet 1,125 %20",
           "4 D 1 Adet 0,1235 %20", "5 E 1.250 1.000,00 %20 250.000,00 1.250.000,00\nAdet\n",
           "6 F 2,5 Kg 3,00 %0 0,00 7,50");
    // A zero rate still counts as a second rate, so both VAT rows name their base.
    SIRALI(m, "KDV %20 (matrah", "KDV %0 (matrah 7,50) 0,00 ₺");
}

TEST_F(FaturaBelge, LegacyWithholdingLineAddsItsTotals) {
    // Only the first line is given withholding below. VAT is 200 + 100 = 300, the total with VAT
    // 1,800, and 7/10 of the first line's 200 is 140, leaving 1,660 to pay.
    const qint64 fid =
        fatura({}, {satir("Temizlik hizmeti", "1", "1000", 20), satir("Malzeme", "1", "500", 20)});
    // Files of older versions carry withholding on lines.
    v->yaz(
        "UPDATE fatura_satir SET tevkifat_kod='601', tevkifat_oran='7/10' WHERE fatura_id=? AND "
        "ad=?",
        {fid, "Temizlik hizmeti"});
    const QString m = metin(yaz(fid));
    SIRALI(m, "Temizlik hizmeti", "Tevkifat 601 (7/10)", "Malzeme");
    SIRALI(m, "KDV %20 300,00 ₺", "Vergiler dahil toplam 1.800,00 ₺", "KDV tevkifatı 601 -140,00 ₺",
           "GENEL TOPLAM 1.660,00 ₺");
    EXPECT_TRUE(m.contains("Yalnız binaltıyüzaltmış Türk Lirası")) << m.toStdString();
}

TEST_F(FaturaBelge, NoNamedLinesGivesZeroTotals) {
    const qint64 fid = fatura({}, {satir("Kalem", "1", "100", 20)}, "taslak");
    // Lines with a blank name are left out of the document. The totals must come from the printed
    // lines, because the stored invoice was saved with an amount of 100 plus VAT.
    v->yaz("UPDATE fatura_satir SET ad='   ' WHERE fatura_id=?", {fid});
    const QString m = metin(yaz(fid));
    SIRALI(m, "# Mal / Hizmet Miktar Birim Fiyat KDV % KDV Tutar\n", "Mal / hizmet toplamı 0,00 ₺",
           "KDV matrahı 0,00 ₺", "GENEL TOPLAM 0,00 ₺");
    EXPECT_FALSE(m.contains("KDV %20"));
    EXPECT_TRUE(m.contains("Yalnız sıfır Türk Lirası")) << m.toStdString();
}

TEST_F(FaturaBelge, LongInvoiceRepeatsTheHeaderAndKeepsTheBottomBlockWhole) {
    Kayitlar ss;
    for (int i = 1; i <= 60; ++i)
        ss << satir(QStringLiteral("Ürün çeşidi %1").arg(i), "1", "10", 20,
                    Kayit{{"aciklama", QStringLiteral("Açıklama satırı %1").arg(i)}});
    // 60 lines of 10.00 make 600, and with 120 VAT the total is 720. The note under every line
    // doubles the height, which pushes the table past one page.
    const QString y = yaz(fatura({}, ss));
    const int n = sayfa_sayisi(y);
    ASSERT_GE(n, 2);
    for (int s = 1; s <= n; ++s) {
        const QString m = metin(y, s);
        EXPECT_TRUE(m.contains("Sayfa " + QString::number(s))) << s;
        EXPECT_TRUE(m.contains("· Tarvelo Rizu")) << s;
    }
    EXPECT_TRUE(metin(y, 2).contains("# Mal / Hizmet Miktar Birim Fiyat KDV % KDV Tutar\n"))
        << metin(y, 2).toStdString();
    // The words and the grand total stand on one page, after the last line.
    const QString son = metin(y, n);
    SIRALI(son, "Ürün çeşidi 60", "Yalnız yediyüzyirmi Türk Lirası");
    EXPECT_TRUE(son.contains("GENEL TOPLAM 720,00 ₺"));
    const QString hepsi = metin(y);
    QStringList sira;
    for (int i = 1; i <= 60; ++i) sira << QStringLiteral("%1 Ürün çeşidi %1 ").arg(i);
    SIRALI(hepsi, sira);
}

TEST_F(FaturaBelge, BottomBlockMovesWholeToTheNextPage) {
    // Enough lines that the last page has room for lines but not for the totals.
    for (int n = 20; n <= 40; ++n) {
        Kayitlar ss;
        for (int i = 1; i <= n; ++i) ss << satir(QStringLiteral("Kalem %1").arg(i), "1", "10", 20);
        const QString y = yaz(fatura({}, ss), QStringLiteral("b%1.pdf").arg(n));
        const int sayfa = sayfa_sayisi(y);
        const QString son = metin(y, sayfa);
        // Checked for every count tried, not just the one where the block moves: the first total,
        // the grand total and the words must share the last page.
        EXPECT_TRUE(son.contains("Mal / hizmet toplamı") && son.contains("GENEL TOPLAM") &&
                    son.contains("Yalnız"))
            << n;
        // The last page holds the totals but not the last line, so the block has moved as a whole
        // and the search can stop.
        if (sayfa > 1 && !son.contains(QStringLiteral("Kalem %1 ").arg(n)))
            return;  // moved whole: seen
    }
    ADD_FAILURE() << "no case where the bottom block moved to a page of its own";
}

TEST_F(FaturaBelge, MissingInvoiceOrAccountWritesNothing) {
    const QString y = pdf("yok.pdf");
    try {
        B::fatura_pdf(*v, 999, y);
        ADD_FAILURE() << "no error";
    } catch (const F::FaturaHatasi& e) {
        EXPECT_EQ(e.mesaj(), "Fatura bulunamadı.");
    }
    EXPECT_FALSE(QFileInfo::exists(y));
    // A file in the way is left as it was.
    const qint64 fid = fatura({}, {satir("Kalem", "1", "1", 20)});
    // Lets the next statement store an account id that has no row.
    v->yaz("PRAGMA foreign_keys=OFF");
    v->yaz("UPDATE fatura SET cari_id=424242 WHERE id=?", {fid});
    QFile eski(y);
    ASSERT_TRUE(eski.open(QIODevice::WriteOnly));
    eski.write("eski");
    eski.close();
    // The account has to be looked up before the target is opened for writing; opening it first
    // would empty the file that is checked below.
    EXPECT_THROW(B::fatura_pdf(*v, fid, y), hata::DegerHatasi);
    QFile g(y);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    EXPECT_EQ(g.readAll(), "eski");
}

TEST_F(FaturaBelge, UnwritableTargetIsAnError) {
    const qint64 fid = fatura({}, {satir("Kalem", "1", "1", 20)});
    // The folder does not exist, and the writer must report an error without creating it.
    EXPECT_THROW(B::fatura_pdf(*v, fid, pdf("olmayan klasör/f.pdf")), hata::DegerHatasi);
    EXPECT_FALSE(QFileInfo::exists(pdf("olmayan klasör")));
}

TEST_F(FaturaBelge, AmountAtTheBoundBreaksBetweenWordsAndKeepsItsSign) {
    // VAT is 0 so that the amount to pay is exactly the largest one allowed; a higher rate would
    // take it over the bound.
    const qint64 fid = fatura({}, {satir("Kalem", "1", "999999999999.99", 0)});
    ASSERT_EQ(F::getir(*v, fid).tam("odenecek"), para::AZAMI_KURUS);
    const QString y = yaz(fid);
    // Read without -layout and without metin(), because the real line breaks are what this test
    // examines.
    const QString ham = yardim::calistir("pdftotext", {"-enc", "UTF-8", y, "-"});
    // A zero-width space can mark a break point, but it must not end up in text copied or searched
    // from the PDF.
    EXPECT_FALSE(ham.contains(QChar(0x200B)));
    const QStringList satirlar = ham.split('\n');
    // A line holding only the currency sign would mean that it was torn from its amount.
    for (const QString& s : satirlar)
        EXPECT_NE(s.trimmed(), QStringLiteral("₺")) << ham.toStdString();
    EXPECT_TRUE(ham.contains(QStringLiteral("999.999.999.999,99 ₺"))) << ham.toStdString();
    // The amount in words, read line by line, breaks only between its joined words.
    const QStringList kelimeler{"Yalnız", "dokuzyüzdoksandokuzmilyar", "dokuzyüzdoksandokuzmilyon",
                                "dokuzyüzdoksandokuzbin", "dokuzyüzdoksandokuz", "Türk", "Lirası",
                                "doksandokuz", "Kuruş"};
    // QStringList::indexOf with an expression needs the whole line to match, hence the ".*" at the
    // end.
    const qsizetype bas = satirlar.indexOf(QRegularExpression("^Yalnız.*"));
    ASSERT_GE(bas, 0) << ham.toStdString();
    // Runs on across lines and is never reset, so the words must come complete and in order.
    qsizetype k = 0;
    for (qsizetype i = bas; i < satirlar.size() && k < kelimeler.size(); ++i)
        for (const QString& parca : satirlar[i].split(' ', Qt::SkipEmptyParts)) {
            QString birlesik;
            // Joins expected words until they are as long as the printed piece. A piece made of
            // the milyar and milyon words takes two of them. A break inside a word makes the
            // joined text longer than the piece, and the comparison fails.
            while (k < kelimeler.size() && birlesik.size() < parca.size())
                birlesik += kelimeler[k++];
            ASSERT_EQ(birlesik, parca) << ham.toStdString();
        }
    // Catches a text that stops early, which the comparisons above would not notice.
    EXPECT_EQ(k, kelimeler.size()) << ham.toStdString();
}
