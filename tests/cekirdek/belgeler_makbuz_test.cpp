// Collection and payment receipt, read back from the written PDF.
#include "belgeler_ortak.h"
#include "cekirdek/odeme.h"

using namespace belge_test;
namespace B = belgeler;
namespace O = odeme;

namespace {

// Collections and payments are saved, printed as receipts and checked in the text read back from
// the PDF. A test saves a record with kayit(), prints it with yaz(), then checks the wording with
// SIRALI and the set of table rows with etiketler(). The rows depend on the currencies of the
// record and the account, on the form of payment and on the description, so the tests vary these
// one by one. Damaged or unusual records are made by saving a valid one first and changing it with
// SQL.
const auto* uygulama = ::testing::AddGlobalTestEnvironment(new Uygulama);

// Holds one account in each of lira, euro and dollar, so that a record can match its account's
// currency, differ from it, or involve no lira at all.
class MakbuzBelge : public BelgeTest {
  protected:
    void SetUp() override {
        BelgeTest::SetUp();
        musteri = hesap("Işık <Yapı> & Ltd.");
        euro = hesap("Avrupa GmbH", "EUR");
        dolar = hesap("Global Trade Inc.", "USD");
    }
    // Without a cari_id the lira account is used. Currency and form are not filled in here; a
    // record saved without them prints as lira and Nakit.
    qint64 kayit(Kayit d) {
        if (!d.contains("tarih")) d.ayarla("tarih", "2025-03-10");
        if (!d.contains("cari_id")) d.ayarla("cari_id", musteri);
        return O::kaydet(*v, d);
    }
    QString yaz(qint64 oid, const QString& ad = "makbuz.pdf") {
        const QString y = pdf(ad);
        EXPECT_EQ(B::makbuz_pdf(*v, oid, y), y);
        return y;
    }
    // Labels of the details table, in order: the rows between the head and the sentence.
    static QStringList etiketler(const QString& m) {
        // "Cari hesaba" must stand before "Cari", because a line starting with the longer label
        // also starts with the shorter one and the first match wins.
        const QStringList hepsi{"Cari hesaba", "Cari",         "Tutar", "Yazıyla",
                                "Ödeme şekli", "TL karşılığı", "Evrak", "Açıklama"};
        QStringList l;
        // The search starts at a line beginning with "Cari " and stops before the closing
        // sentence, which keeps the head and the signature part out.
        const qsizetype bas = m.indexOf("\nCari "), son = m.indexOf("Yukarıda belirtilen");
        // Lines that start with none of the labels, such as the rest of a wrapped value, are
        // skipped.
        for (const QString& s : m.mid(bas + 1, son - bas - 1).split('\n'))
            for (const QString& e : hepsi)
                if (s.startsWith(e + ' ')) {
                    l << e;
                    break;
                }
        return l;
    }
    qint64 musteri = 0, euro = 0, dolar = 0;
};

}  // namespace

TEST_F(MakbuzBelge, LiraCashCollectionHasFourRows) {
    const qint64 oid = kayit(Kayit{{"yon", "tahsilat"}, {"tutar", "1234.50"}});
    const QString no = O::getir(*v, oid).metin("no");
    const QString y = yaz(oid);
    ortak_kontrol(y, "Makbuz " + no);
    const QString m = metin(y);
    SIRALI(m, "TAHSİLAT MAKBUZU", "Makbuz No " + no, "Tarih 10.03.2025");
    // The closing sentence wraps on the page, so it is compared in the one-line text. A collection
    // is booked as alacak; the payment in the next test as borç.
    SIRALI(tek(m), "Örnek Ticaret & Oğulları Ltd. Şti.", "Cari Işık <Yapı> & Ltd.",
           "Tutar 1.234,50 ₺", "Yazıyla Yalnız binikiyüzotuzdört Türk Lirası elli Kuruş",
           "Ödeme şekli Nakit",
           "Yukarıda belirtilen tutar Işık <Yapı> & Ltd. tarafından tarafımıza ödenmiş ve cari "
           "hesabına alacak "
           "kaydedilmiştir.",
           "Teslim eden Teslim alan", "İmza İmza", "Tarvelo Rizu Sayfa 1");
    // Comparing the whole list also proves that no conversion, document or description row was
    // printed.
    EXPECT_EQ(etiketler(m), (QStringList{"Cari", "Tutar", "Yazıyla", "Ödeme şekli"}))
        << m.toStdString();
    EXPECT_FALSE(m.contains("İPTAL"));
}

TEST_F(MakbuzBelge, ForeignCurrencyPaymentToALiraAccount) {
    const qint64 oid = kayit(Kayit{{"yon", "odeme"},
                                   {"tutar", "250"},
                                   {"para", "USD"},
                                   {"kur", "32.15"},
                                   {"sekil", "havale"}});
    const QString m = metin(yaz(oid));
    // 250 × 32.15 = 8,037.50. The account is in lira, so the lira row already gives the booked
    // amount and no account row follows.
    SIRALI(tek(m), "TEDİYE MAKBUZU", "Tutar 250,00 $", "Yazıyla Yalnız ikiyüzelli ABD Doları",
           "Ödeme şekli Havale / EFT", "TL karşılığı 8.037,50 ₺ (kur 32,1500)",
           "Yukarıda belirtilen tutar Işık <Yapı> & Ltd. adına ödenmiş ve cari hesabına borç "
           "kaydedilmiştir.",
           "Teslim eden Teslim alan");
    EXPECT_EQ(etiketler(m),
              (QStringList{"Cari", "Tutar", "Yazıyla", "Ödeme şekli", "TL karşılığı"}));
}

TEST_F(MakbuzBelge, LiraPaymentToAEuroAccountShowsTheAmountBookedInEuro) {
    const qint64 oid =
        kayit(Kayit{{"yon", "odeme"}, {"cari_id", euro}, {"tutar", "3500"}, {"cari_kur", "35"}});
    const QString m = metin(yaz(oid));
    // 3,500 / 35 = 100.00 euro. The payment itself is in lira, so there is no lira equivalent row.
    SIRALI(m, "Tutar 3.500,00 ₺", "Cari hesaba 100,00 € borç kaydedildi (kur 35,0000)");
    EXPECT_EQ(etiketler(m),
              (QStringList{"Cari", "Tutar", "Yazıyla", "Ödeme şekli", "Cari hesaba"}));
}

TEST_F(MakbuzBelge, EuroCollectionFromADollarAccountShowsBothRows) {
    const qint64 oid = kayit(Kayit{{"yon", "tahsilat"},
                                   {"cari_id", dolar},
                                   {"tutar", "100"},
                                   {"para", "EUR"},
                                   {"kur", "35"},
                                   {"cari_kur", "32"}});
    const QString m = metin(yaz(oid));
    // The conversion goes through lira: 100 × 35 = 3,500, and 3,500 / 32 = 109.375, rounded to
    // 109.38.
    SIRALI(m, "Tutar 100,00 €", "Yazıyla Yalnız yüz Avro", "TL karşılığı 3.500,00 ₺ (kur 35,0000)",
           "Cari hesaba 109,38 $ alacak kaydedildi (kur 32,0000)");
}

TEST_F(MakbuzBelge, NoAccountRowWithoutAUsableStoredRate) {
    // Same currency as the account: no conversion at all.
    EXPECT_EQ(etiketler(metin(yaz(kayit(Kayit{{"yon", "tahsilat"},
                                              {"cari_id", dolar},
                                              {"tutar", "10"},
                                              {"para", "USD"},
                                              {"kur", "32"}}),
                                  "a.pdf"))),
              (QStringList{"Cari", "Tutar", "Yazıyla", "Ödeme şekli", "TL karşılığı"}));
    // Older files may hold an empty, zero or unreadable account rate: the row is left out.
    const qint64 oid =
        kayit(Kayit{{"yon", "odeme"}, {"cari_id", euro}, {"tutar", "70"}, {"cari_kur", "35"}});
    int i = 0;
    // Covers null, empty text, zero as text and as a number, a negative rate and plain words. With
    // the saved rate of 35 the row would be printed, so its absence comes from the value written
    // here.
    for (const QVariant& kur : {QVariant(), QVariant(""), QVariant("0"), QVariant("0,000"),
                                QVariant("-3"), QVariant("kur yok"), QVariant(0)}) {
        v->yaz("UPDATE odeme SET cari_kur=? WHERE id=?", {kur, oid});
        const QString m = metin(yaz(oid, QStringLiteral("k%1.pdf").arg(++i)));
        EXPECT_EQ(etiketler(m), (QStringList{"Cari", "Tutar", "Yazıyla", "Ödeme şekli"}))
            << kur.toString().toStdString();
    }
}

TEST_F(MakbuzBelge, ChequeAndNoteData) {
    const qint64 cek = kayit(Kayit{{"yon", "tahsilat"},
                                   {"tutar", "5000"},
                                   {"sekil", "cek"},
                                   {"evrak_no", "4411087"},
                                   {"evrak_banka", "Ziraat / Kızılay"},
                                   {"evrak_vade", "2025-04-15"},
                                   {"aciklama", "Mart ödemesi\nikinci satır"}});
    const QString m = metin(yaz(cek));
    // The description keeps its line break. Its label is read beside the second line, so "Mart
    // ödemesi" comes before "Açıklama" in the text.
    SIRALI(m, "Ödeme şekli Çek", "Evrak No 4411087 · Ziraat / Kızılay · Vade 15.04.2025",
           "Mart ödemesi\n", "Açıklama ikinci satır\n");
    EXPECT_EQ(etiketler(m),
              (QStringList{"Cari", "Tutar", "Yazıyla", "Ödeme şekli", "Evrak", "Açıklama"}));

    const qint64 senet = kayit(
        Kayit{{"yon", "odeme"}, {"tutar", "10"}, {"sekil", "senet"}, {"evrak_vade", "2025-05-01"}});
    const QString s = metin(yaz(senet, "senet.pdf"));
    // A missing number prints as a dash and a missing bank as nothing, with both separators kept.
    SIRALI(s, "Ödeme şekli Senet", "Evrak No - · · Vade 01.05.2025");
    // A form the program does not know prints as its key.
    v->yaz("UPDATE odeme SET sekil='takas', para='XAU', kur='2500' WHERE id=?", {senet});
    const QString t = metin(yaz(senet, "takas.pdf"));
    // An unknown currency prints its code in place of a sign. The due date is still stored, but
    // the document row goes away because the form is no longer a cheque or note.
    SIRALI(t, "Tutar 10,00 XAU", "Ödeme şekli takas", "TL karşılığı");
    EXPECT_FALSE(t.contains("Evrak"));
}

TEST_F(MakbuzBelge, CancelledRecordIsMarkedAboveEverything) {
    const qint64 oid = kayit(Kayit{{"yon", "tahsilat"}, {"tutar", "75"}, {"aciklama", "Peşin"}});
    // Cancelling keeps the record, so it can still be printed; the reason is added to the
    // description in brackets.
    O::iptal(*v, oid, "Yanlış cari");
    const QString m = metin(yaz(oid));
    EXPECT_TRUE(m.startsWith("İPTAL EDİLMİŞTİR\n")) << m.toStdString();
    SIRALI(m, "TAHSİLAT MAKBUZU", "Tutar 75,00 ₺", "Açıklama Peşin [İptal: Yanlış cari]");
}

TEST_F(MakbuzBelge, MissingRecordOrAccountWritesNothing) {
    const QString y = pdf("yok.pdf");
    // The message is compared as well as the type, so an error from some other step does not pass.
    try {
        B::makbuz_pdf(*v, 999, y);
        ADD_FAILURE();
    } catch (const O::OdemeHatasi& e) {
        EXPECT_EQ(e.mesaj(), "Kayıt bulunamadı.");
    }
    const qint64 oid = kayit(Kayit{{"yon", "tahsilat"}, {"tutar", "75"}});
    // Needed so that the receipt can point to an account that does not exist.
    v->yaz("PRAGMA foreign_keys=OFF");
    v->yaz("UPDATE odeme SET cari_id=777 WHERE id=?", {oid});
    try {
        B::makbuz_pdf(*v, oid, y);
        ADD_FAILURE();
    } catch (const cari::CariHatasi& e) {
        EXPECT_EQ(e.mesaj(), "Cari bulunamadı.");
    }
    // One check covers both failures, since they were given the same path.
    EXPECT_FALSE(QFileInfo::exists(y));
}

TEST_F(MakbuzBelge, DamagedLogoIsLeftOutAndTheReceiptWritten) {
    // The bytes begin like a PNG but hold no picture, so a test of the first bytes alone would
    // accept them.
    v->firma_yaz(Kayit{{"logo", QByteArray("\x89PNG\r\n\x1a\n bozuk")}});
    const QString y = yaz(kayit(Kayit{{"yon", "tahsilat"}, {"tutar", "5"}}));
    // The data file is new for this test, so the record gets the first number.
    ortak_kontrol(y, "Makbuz TM2025-00001");
    EXPECT_TRUE(metin(y).contains("Tutar 5,00 ₺"));
    const QString resimler = yardim::calistir("pdfimages", {"-list", y});
    EXPECT_EQ(resimler.split('\n', Qt::SkipEmptyParts).size(), 2) << "header lines only:\n"
                                                                  << resimler.toStdString();
}
