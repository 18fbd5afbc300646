// Invoices on a real data file: numbering, saving and issuing, the ledger row,
// date warnings, queries, cancelling, deleting, copying and issuing drafts.
#include "cekirdek/fatura.h"

#include <QDate>
#include <QRegularExpression>
#include <functional>
#include <memory>

#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "yardim/yardim.h"

using veri::Veri;

namespace {

// Turns the outcome of a call into text, so a test can compare the exact message a refusal gives.
// An invoice refusal comes back bare; another program error gets the prefix "<başka hata> ", and a
// call that succeeds gives "<hata yok>". Comparing with a bare message therefore also checks that
// the exception was a FaturaHatasi.
QString mesaj(const std::function<void()>& f) {
    try {
        f();
    } catch (const fatura::FaturaHatasi& e) {
        return e.mesaj();
    } catch (const hata::Hata& e) {
        return QStringLiteral("<başka hata> ") + e.mesaj();
    }
    return QStringLiteral("<hata yok>");
}

// Gives a list of one invoice line, by default one piece at 20 % VAT: kalem("1") is a base of 100
// kuruş and 120 to pay, kalem("100") is 12000 to pay. Since it returns a list, calls can be joined
// with + to make an invoice of several lines.
Kayitlar kalem(const QVariant& fiyat, const QVariant& kdv = 20, const QVariant& miktar = "1") {
    return {Kayit{{"ad", "Kalem"}, {"miktar", miktar}, {"fiyat", fiyat}, {"kdv_oran", kdv}}};
}

// Gives each test its own data file in its own temporary folder, with three accounts in it. The
// member order matters: v is declared after tmp, so it is destroyed first and the data file is let
// go before the folder object ends.
class FaturaDosya : public ::testing::Test {
  protected:
    void SetUp() override {
        v = std::make_unique<Veri>(tmp.yol("firma.kovd"));
        // The three accounts differ in what the tests need: this one has 30 days of credit,
        // tedarikci has no credit days, and dolar_cari is kept in USD and so refuses invoices in
        // another currency.
        musteri = v->ekle("cari", Kayit{{"unvan", "İstanbul Işık Ticaret"},
                                        {"vergi_no", "1234567890"},
                                        {"vade_gun", 30}});
        tedarikci = v->ekle("cari", Kayit{{"unvan", "Ankara Tedarik"}, {"vergi_no", "9876543210"}});
        dolar_cari = v->ekle("cari", Kayit{{"unvan", "Global Ltd"}, {"para", "USD"}});
    }

    // The smallest header that kaydet accepts for a sale in TRY. The date is fixed, so the
    // expected numbers start with BXR2025 whatever day the tests run.
    Kayit satis(qint64 cari, const QString& tarih = "2025-03-10") {
        return {{"yon", "satis"}, {"cari_id", cari}, {"tarih", tarih}};
    }
    Kayit alis(qint64 cari, const QString& tarih = "2025-03-10") {
        return {{"yon", "alis"}, {"cari_id", cari}, {"tarih", tarih}};
    }
    // Reads a single value as an integer. A null result converts to 0, so a null cannot be told
    // from a real zero here; tests that care about null call v->deger directly.
    qint64 say(const QString& sql, const QVariantList& p = {}) {
        return v->deger(sql, p).toLongLong();
    }
    // Finds ledger rows by their fatura_id only. The row of a payment, which carries odeme_id
    // instead, is not among them. The order by id keeps h[0] the same row from call to call.
    Kayitlar hareketler(qint64 fid) {
        return v->q("SELECT * FROM hareket WHERE fatura_id=? ORDER BY id", {fid});
    }
    // A collection from the customer linked to invoice `fid`, written straight to the table.
    qint64 odeme_ekle(qint64 fid, qint64 tutar, const QString& durum = "gecerli") {
        // No ledger row comes with this payment, because nothing but the odeme table is written; a
        // test that needs the row inserts it itself. The amounts are in kuruş, and tutar equals
        // tl_tutar as for a payment in TRY.
        return v->ekle("odeme", Kayit{{"yon", "tahsilat"},
                                      {"tarih", "2025-03-11"},
                                      {"cari_id", musteri},
                                      {"tutar", tutar},
                                      {"tl_tutar", tutar},
                                      {"fatura_id", fid},
                                      {"durum", durum}});
    }

    yardim::GeciciKlasor tmp;
    std::unique_ptr<Veri> v;
    qint64 musteri = 0, tedarikci = 0, dolar_cari = 0;
};

}  // namespace

// ---- Numbering ------------------------------------------------------------------

TEST_F(FaturaDosya, NumberPreviewAndReservation) {
    EXPECT_EQ(fatura::sonraki_numara(*v, {}, 2026), "BXR2026000000001");
    EXPECT_EQ(fatura::sonraki_numara(*v, {}, 2026), "BXR2026000000001");  // preview changes nothing
    // A preview must not even create the counter row, so two previews in a row show the same
    // number.
    EXPECT_EQ(say("SELECT COUNT(*) FROM sayac WHERE ad LIKE 'fatura:%'"), 0);
    // The last argument true draws the number instead of previewing it: the counter goes to 1 and
    // the next preview shows 2. The draw runs inside a transaction, as a save needs it to, so that
    // a refusal can take the counter back. The year may be given as text or as a number.
    v->islem([&] { EXPECT_EQ(fatura::sonraki_numara(*v, {}, "2026", true), "BXR2026000000001"); });
    EXPECT_EQ(v->sayac_bak("fatura:BXR:2026"), 1);
    EXPECT_EQ(fatura::sonraki_numara(*v, {}, 2026), "BXR2026000000002");
    EXPECT_EQ(fatura::sonraki_numara(*v, {}, 2027), "BXR2027000000001");  // years are independent
    // Without a series and a year, the default series and the current year are used. The first
    // seven characters are the three of the series and the four of the year.
    EXPECT_EQ(fatura::sonraki_numara(*v).left(7),
              "BXR" + QString::number(QDate::currentDate().year()));

    struct Durum {
        QVariant ayar, seri;
        const char* onek;
    };
    // A series holds what the series field accepts as typed: ASCII letters and digits.
    const QString bozuk = QString(QChar(0xFFFD)) + QChar(0xFFFD) + QChar(0) + "a-b";
    // The rule behind the table: characters other than ASCII letters and digits are dropped, the
    // rest is upper-cased, cut to three and filled up with X. " 9 z" becomes "9Z" and then "9ZX";
    // "iş" keeps only the i and gives "IXX". A given series wins over the setting, but one that
    // has nothing usable left falls back to the setting, and an unusable setting falls back to
    // BXR.
    const Durum durumlar[] = {{"ab", {}, "ABX"},      {"abcd", {}, "ABC"},
                              {"", {}, "BXR"},        {"iş", {}, "IXX"},
                              {"abc", "zy", "ZYX"},   {"abc", "bxr9", "BXR"},
                              {bozuk, {}, "ABX"},     {QString(QChar(0)), {}, "BXR"},
                              {"abc", " 9 z", "9ZX"}, {"abc", QString(QChar(0xFFFD)), "ABC"}};
    for (const Durum& d : durumlar) {
        v->ayar_yaz("fatura_seri", d.ayar);
        const auto [seri, yil] = fatura::numara_oneki(*v, d.seri, 2025);
        EXPECT_EQ(seri, d.onek) << d.ayar.toString().toStdString();
        EXPECT_EQ(yil, 2025);
    }
    v->ayar_yaz("fatura_seri", "ab");
    // Past the ninth digit the series is refused, never widened.
    v->sayac_ayarla("fatura:ABX:2025", 999999998);
    // The counter holds the last number given out, so 999999998 still leaves one number. At
    // 999999999 the next one would need ten digits, and even the preview throws.
    EXPECT_EQ(fatura::sonraki_numara(*v, {}, 2025), "ABX2025999999999");
    v->sayac_ayarla("fatura:ABX:2025", 999999999);
    EXPECT_THROW(fatura::sonraki_numara(*v, {}, 2025), fatura::FaturaHatasi);
    // A year that cannot be read as a number is a DegerHatasi, a different exception from the
    // refusal of a full series.
    EXPECT_THROW(fatura::numara_oneki(*v, {}, "yirmi"), hata::DegerHatasi);
}

// The next number never falls below the greatest one stored in its series, whatever else
// is stored beside it; the same as the greatest read over the whole table.
TEST_F(FaturaDosya, NextNumberStandsAboveTheGreatestStoredOfItsSeries) {
    // Inserts straight into the table, because kaydet would draw a number of its own for an empty
    // one and refuse repeats. The QVariant lets the test store a blob or a null as the number too.
    const auto ekle = [&](const QVariant& no, const char* yon = "satis") {
        v->yaz("INSERT INTO fatura (yon, cari_id, tarih, no, durum) VALUES (?, ?, '2025-02-01', ?, "
               "'kesildi')",
               {yon, musteri, no});
    };
    // The plain reading that the result is checked against: sales whose number has 16 characters,
    // starts with BXR2025 and has nothing but digits from the eighth character on. In SQLite a
    // blob never equals a text and a null matches no comparison, so those two rows drop out here
    // as well.
    const auto tam_okuma = [&] {
        return say("SELECT MAX(CAST(substr(no, 8) AS INTEGER)) FROM fatura WHERE yon='satis' AND "
                   "length(no)=16 AND substr(no, 1, 7)='BXR2025' AND substr(no, 8) NOT GLOB "
                   "'*[^0-9]*'");
    };
    const auto sonraki = [&] {
        // Without this the counter could hide a wrong reading of the table, since the next number
        // also has to stay above the counter.
        v->yaz("DELETE FROM sayac");  // the stored numbers alone decide
        return fatura::sonraki_numara(*v, "BXR", 2025);
    };
    EXPECT_EQ(sonraki(), "BXR2025000000001");
    struct Durum {
        QVariant no;
        const char* yon;
        const char* beklenen;
    };
    // The rows pile up from case to case, so beklenen is the answer for the table as it stands
    // after that insert. The greatest valid number stays at 7 through the rows that must be
    // ignored, and the answer stays at 8, until 41 is stored and gives 42.
    const Durum durumlar[] = {
        {"BXR2025000000007", "satis", "BXR2025000000008"},
        {"BXR2025000000003", "satis", "BXR2025000000008"},  // a lower one changes nothing
        {"BXR2025000000900", "alis", "BXR2025000000008"},   // a purchase's number is not ours
        {"BXR2026000000500", "satis", "BXR2025000000008"},  // another year
        {"BXS2025000000500", "satis", "BXR2025000000008"},  // another series
        {"BXR202500000090", "satis", "BXR2025000000008"},   // too short
        {"BXR20250000000900", "satis", "BXR2025000000008"},  // too long
        {"BXR20250000009x0", "satis", "BXR2025000000008"},  // not all digits
        {"BXR2025ABCDEFGHI", "satis", "BXR2025000000008"},
        {"bxr2025000000800", "satis", "BXR2025000000008"},  // letters as typed
        {QByteArray("BXR2025000000800"), "satis", "BXR2025000000008"},  // a blob
        {QVariant(), "satis", "BXR2025000000008"},
        {"BXR2025000000041", "satis", "BXR2025000000042"},
        {"BXR2025999999998", "satis", "BXR2025999999999"},
    };
    for (const Durum& d : durumlar) {
        ekle(d.no, d.yon);
        EXPECT_EQ(sonraki(), d.beklenen) << d.no.toString().toStdString();
        // Compares with the full reading as well as the written expectation. The format pads to
        // nine digits: a greatest of 7 gives 8, written as 000000008.
        EXPECT_EQ(sonraki(), QStringLiteral("BXR2025%1").arg(tam_okuma() + 1, 9, 10, QLatin1Char('0')))
            << d.no.toString().toStdString();
    }
    ekle("BXR2025999999999");
    // The counters were deleted just before, so this refusal comes from the stored 999999999
    // alone.
    EXPECT_THROW(sonraki(), fatura::FaturaHatasi);
}

TEST(FaturaNumara, ValidShape) {
    // The shape is three letters or digits followed by thirteen digits, 16 characters in all.
    // Letters such as Ç, Ğ and Ş pass here, although the series setting keeps only ASCII ones.
    for (const char* no : {"BXR2026000000001", "A1B2026000000001", "ÇĞŞ2026000000001"})
        EXPECT_TRUE(fatura::numara_gecerli(QString::fromUtf8(no))) << no;
    // The first two have 15 and 17 characters. The next three have the right length, so they fail
    // on the blank or the hyphen and not on the count.
    for (const char* no : {"BXR202600000001", "BXR20260000000012", "BXR2026 00000001",
                           "BXR2026-00000001", "B-R2026000000001", ""})
        EXPECT_FALSE(fatura::numara_gecerli(QString::fromUtf8(no))) << no;
    EXPECT_FALSE(fatura::numara_gecerli(QVariant()));
}

// ---- Saving and issuing ---------------------------------------------------------------

TEST_F(FaturaDosya, IssuingASalesInvoiceWritesHeaderLinesNumberAndLedgerRow) {
    Kayit f = satis(musteri, "2025-01-15");
    f["aciklama"] = "Ocak teslimatı";
    f["id"] = 99;           // not a header key
    f["durum"] = "taslak";  // the state comes from the argument
    // The lines cover the clean-up done on saving. Names are trimmed, a line with a blank name is
    // dropped even though it has a price, a comma is read as the decimal sign, a missing quantity
    // counts as 1 and an empty unit becomes "Adet".
    Kayitlar satirlar = {
        Kayit{{"ad", "  Vida M8 "},
              {"urun_id", 3},
              {"kod", "U00003"},
              {"miktar", "10"},
              {"birim", "Kutu"},
              {"fiyat", "12,50"},
              {"iskonto_oran", "10"},
              {"kdv_oran", 20}},
        Kayit{{"ad", "  "}, {"fiyat", "100"}},
        Kayit{{"ad", "Montaj"},
              {"fiyat", "250"},
              {"birim", ""},
              {"kdv_oran", 20},
              {"aciklama", "yerinde"}},
    };
    // The state and the id are left at their defaults, which means a new invoice that is issued at
    // once.
    const qint64 fid = fatura::kaydet(*v, f, satirlar);
    EXPECT_NE(fid, 99);
    const Kayit r = fatura::getir(*v, fid);
    EXPECT_EQ(r.metin("no"), "BXR2025000000001");
    EXPECT_EQ(v->sayac_bak("fatura:BXR:2025"), 1);
    EXPECT_EQ(r.metin("durum"), "kesildi");
    EXPECT_EQ(r.metin("tip"), "SATIS");
    EXPECT_EQ(r.metin("para"), "TRY");
    EXPECT_EQ(r.metin("kur"), "1");
    EXPECT_EQ(r.metin("vade"), "2025-02-14");  // 30 days of the account
    EXPECT_EQ(r.metin("kaynak"), "program");
    EXPECT_EQ(r.metin("aciklama"), "Ocak teslimatı");
    EXPECT_FALSE(r.metin("olusturma").isEmpty());
    EXPECT_FALSE(r.metin("guncelleme").isEmpty());
    // 125.00 - 12.50 = 112.50 (VAT 22.50); 250.00 (VAT 50.00)
    EXPECT_EQ(r.tam("ara_toplam"), 37500);
    // Amounts are whole kuruş: 37500 before discount less 1250 is the base of 36250, and 7250 VAT
    // on top makes 43500. The invoice is in TRY at rate 1, so tl_tutar equals odenecek.
    EXPECT_EQ(r.tam("iskonto"), 1250);
    EXPECT_EQ(r.tam("matrah"), 36250);
    EXPECT_EQ(r.tam("kdv"), 7250);
    EXPECT_EQ(r.tam("toplam"), 43500);
    EXPECT_EQ(r.tam("odenecek"), 43500);
    EXPECT_EQ(r.tam("tl_tutar"), 43500);

    const Kayitlar s = fatura::satirlar(*v, fid);
    // Two lines are left of three, and they are numbered after the blank one has gone: Montaj gets
    // position 2, not 3.
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].tam("sira"), 1);
    EXPECT_EQ(s[0].metin("ad"), "Vida M8");
    EXPECT_EQ(s[0].tam("urun_id"), 3);
    EXPECT_EQ(s[0].metin("kod"), "U00003");
    EXPECT_EQ(s[0].metin("miktar"), "10");
    // The price is stored as text with a point and keeps the digits typed, 12.50 and not 12.5. The
    // discount percent is brought to four decimal places instead.
    EXPECT_EQ(s[0].metin("fiyat"), "12.50");
    EXPECT_EQ(s[0].metin("birim"), "Kutu");
    EXPECT_EQ(s[0].metin("iskonto_oran"), "10.0000");
    EXPECT_EQ(s[0].tam("iskonto"), 1250);
    EXPECT_EQ(s[0].tam("tutar"), 11250);
    EXPECT_EQ(s[0].tam("kdv"), 2250);
    EXPECT_TRUE(s[0].deger("tevkifat_kod").isNull());
    // The key iskonto_tutar appears on a stored line only when the discount was typed as an
    // amount. This one was typed as a percent.
    EXPECT_FALSE(s[0].contains("iskonto_tutar"));
    EXPECT_EQ(s[1].tam("sira"), 2);
    EXPECT_EQ(s[1].metin("birim"), "Adet");
    EXPECT_TRUE(s[1].deger("urun_id").isNull());
    EXPECT_TRUE(s[1].deger("kod").isNull());
    EXPECT_EQ(s[1].metin("aciklama"), "yerinde");

    const Kayitlar h = hareketler(fid);
    // A sale puts the payable amount on the debit side of the account. The row also repeats the
    // number and the due date of the header, so a change to either has to reach the ledger too.
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].metin("tur"), "fatura");
    EXPECT_EQ(h[0].tam("borc"), 43500);
    EXPECT_EQ(h[0].tam("alacak"), 0);
    EXPECT_EQ(h[0].metin("aciklama"), "Satış faturası");
    EXPECT_EQ(h[0].metin("belge_no"), "BXR2025000000001");
    EXPECT_EQ(h[0].metin("vade"), "2025-02-14");

    // The next invoice of the year takes the next number; another year starts at 1.
    EXPECT_EQ(fatura::getir(*v, fatura::kaydet(*v, satis(tedarikci, "2025-12-31"), kalem("1")))
                  .metin("no"),
              "BXR2025000000002");
    EXPECT_EQ(fatura::getir(*v, fatura::kaydet(*v, satis(tedarikci, "2024-06-01"), kalem("1")))
                  .metin("no"),
              "BXR2024000000001");
    // Counters are kept per series and year. Two BXR numbers are already used in 2025, yet the
    // series ABX starts at 1 in that same year.
    v->ayar_yaz("fatura_seri", "ab");
    EXPECT_EQ(fatura::getir(*v, fatura::kaydet(*v, satis(tedarikci, "2025-06-01"), kalem("1")))
                  .metin("no"),
              "ABX2025000000001");
}

TEST_F(FaturaDosya, DraftsGetTheirNumberWhenIssued) {
    const qint64 taslak = fatura::kaydet(*v, satis(musteri, "2025-01-15"), kalem("100"), "taslak");
    Kayit r = fatura::getir(*v, taslak);
    EXPECT_TRUE(r.metin("no").isEmpty());
    EXPECT_EQ(r.metin("durum"), "taslak");
    EXPECT_EQ(r.metin("vade"), "2025-02-14");  // drafts get a due date too
    // A draft draws no number, so a draft that is later deleted leaves no gap in the series.
    EXPECT_EQ(v->sayac_bak("fatura:BXR:2025"), 0);
    EXPECT_TRUE(hareketler(taslak).isEmpty());

    // Issuing changes the draft in place and returns the same id. Only now is the number drawn and
    // the ledger row written: 100.00 plus 20 % VAT is a debit of 12000.
    EXPECT_EQ(fatura::kes(*v, taslak), taslak);
    r = fatura::getir(*v, taslak);
    EXPECT_EQ(r.metin("durum"), "kesildi");
    EXPECT_EQ(r.metin("no"), "BXR2025000000001");
    EXPECT_EQ(r.tam("tl_tutar"), 12000);
    ASSERT_EQ(hareketler(taslak).size(), 1);
    EXPECT_EQ(hareketler(taslak)[0].tam("borc"), 12000);

    // Issuing an issued invoice does nothing.
    const qint64 hareket_id = hareketler(taslak)[0].tam("id");
    EXPECT_EQ(fatura::kes(*v, taslak), taslak);
    // The same row id shows that the ledger row was not deleted and written again, which a count
    // of one row could not tell.
    EXPECT_EQ(hareketler(taslak)[0].tam("id"), hareket_id);
    EXPECT_EQ(v->sayac_bak("fatura:BXR:2025"), 1);

    // Back to a draft keeps the number and drops the row; issuing again keeps the number.
    Kayit geri = fatura::getir(*v, taslak);
    // The last argument names the invoice to change; without it a second invoice would be saved.
    // The map comes from getir and so carries the number, which the invoice keeps as a draft.
    fatura::kaydet(*v, geri, kalem("100"), "taslak", taslak);
    EXPECT_EQ(fatura::getir(*v, taslak).metin("no"), "BXR2025000000001");
    EXPECT_TRUE(hareketler(taslak).isEmpty());
    fatura::kes(*v, taslak);
    EXPECT_EQ(fatura::getir(*v, taslak).metin("no"), "BXR2025000000001");
    // The counter still stands at 1 after the second issue, because an invoice that has a number
    // draws no other.
    EXPECT_EQ(v->sayac_bak("fatura:BXR:2025"), 1);
    EXPECT_EQ(hareketler(taslak).size(), 1);
}

TEST_F(FaturaDosya, NumbersOfBlanksAndPurchaseNumbers) {
    Kayit f = satis(musteri);
    f["no"] = "   ";
    // On a sale a number made of blanks counts as empty, so one is drawn from the series.
    EXPECT_EQ(fatura::getir(*v, fatura::kaydet(*v, f, kalem("1"))).metin("no"), "BXR2025000000001");

    Kayit a = alis(tedarikci);
    a["no"] = "   ";
    // A purchase carries the supplier's number, so it is stored exactly as typed, blanks included.
    // If it is missing it stays null in the header and in the ledger row; none is ever drawn for
    // it.
    EXPECT_EQ(fatura::getir(*v, fatura::kaydet(*v, a, kalem("1"))).metin("no"), "   ");
    const qint64 numarasiz = fatura::kaydet(*v, alis(tedarikci), kalem("1"));
    EXPECT_TRUE(fatura::getir(*v, numarasiz).deger("no").isNull());
    EXPECT_TRUE(hareketler(numarasiz)[0].deger("belge_no").isNull());
    Kayit tedarikci_no = alis(tedarikci);
    tedarikci_no["no"] = "ab-17";
    EXPECT_EQ(fatura::getir(*v, fatura::kaydet(*v, tedarikci_no, kalem("1"))).metin("no"), "ab-17");
    // Three purchases were issued after the sale and the counter still stands at 1.
    EXPECT_EQ(v->sayac_bak("fatura:BXR:2025"), 1);
}

TEST_F(FaturaDosya, DuplicateNumbers) {
    Kayit f = satis(musteri);
    f["no"] = "A-1";
    const qint64 ilk = fatura::kaydet(*v, f, kalem("1"));
    // Saving it again with its own number is no duplicate.
    EXPECT_EQ(fatura::kaydet(*v, fatura::getir(*v, ilk), kalem("2"), "kesildi", ilk), ilk);

    Kayit ayni = satis(musteri);
    ayni["no"] = "A-1";
    EXPECT_EQ(mesaj([&] { fatura::kaydet(*v, ayni, kalem("1")); }),
              "A-1 numaralı fatura bu cari için zaten kayıtlı.");
    // Nor may another issued invoice of the account take that number when saved again.
    Kayit ikinci = satis(musteri);
    ikinci["no"] = "A-2";
    const qint64 iid = fatura::kaydet(*v, ikinci, kalem("1"));
    Kayit degisen = fatura::getir(*v, iid);
    degisen["no"] = "A-1";
    EXPECT_EQ(mesaj([&] { fatura::kaydet(*v, degisen, kalem("1"), "kesildi", iid); }),
              "A-1 numaralı fatura bu cari için zaten kayıtlı.");
    // The refused change left the stored invoice as it was, with its old number.
    EXPECT_EQ(fatura::getir(*v, iid).metin("no"), "A-2");
    Kayit kucuk = ayni;
    kucuk["no"] = "a-1";  // compared exactly
    EXPECT_NO_THROW(fatura::kaydet(*v, kucuk, kalem("1"), "taslak"));
    // A number must be unique within one account and one direction. A-1 is therefore free for
    // another account, and also for a purchase from the same account that already has it on a
    // sale.
    Kayit baska_cari = satis(tedarikci);
    baska_cari["no"] = "A-1";
    EXPECT_NO_THROW(fatura::kaydet(*v, baska_cari, kalem("1")));
    Kayit diger_yon = alis(musteri);
    diger_yon["no"] = "A-1";
    EXPECT_NO_THROW(fatura::kaydet(*v, diger_yon, kalem("1")));

    // A draft's number blocks; a cancelled invoice's number is free again.
    Kayit taslak = alis(tedarikci);
    taslak["no"] = "T-5";
    // Saved without an id, so each later save of the same map is a new invoice with the number
    // T-5. The first is refused while this draft exists, and the second goes through once the
    // draft is cancelled.
    const qint64 tid = fatura::kaydet(*v, taslak, kalem("1"), "taslak");
    EXPECT_EQ(mesaj([&] { fatura::kaydet(*v, taslak, kalem("1")); }),
              "T-5 numaralı fatura bu cari için zaten kayıtlı.");
    fatura::iptal(*v, tid);
    EXPECT_NO_THROW(fatura::kaydet(*v, taslak, kalem("1")));
}

TEST_F(FaturaDosya, RefusedIssueGivesItsNumberBack) {
    // A number typed on a draft counts as used: the generated ones go past it, for the
    // draft's account and every other, so neither is ever refused as a repeat.
    Kayit elle = satis(musteri);
    elle["no"] = "BXR2025000000001";
    fatura::kaydet(*v, elle, kalem("1"), "taslak");
    // The counter has not moved, since the number was typed and not drawn. The next number is 2
    // because the stored number, draft or not, is counted in.
    EXPECT_EQ(fatura::sonraki_numara(*v, {}, 2025), "BXR2025000000002");
    EXPECT_EQ(fatura::getir(*v, fatura::kaydet(*v, satis(musteri), kalem("1"))).metin("no"),
              "BXR2025000000002");
    EXPECT_EQ(fatura::getir(*v, fatura::kaydet(*v, satis(tedarikci), kalem("1"))).metin("no"),
              "BXR2025000000003");
    // A counter set below the numbers stored does not give them out again.
    v->sayac_ayarla("fatura:BXR:2025", 1);
    // The counter says 1 and the greatest number stored is 3, so the larger of the two decides and
    // the next number is 4.
    EXPECT_EQ(fatura::getir(*v, fatura::kaydet(*v, satis(musteri), kalem("1"))).metin("no"),
              "BXR2025000000004");

    // A refusal inside the transaction after the number was drawn rolls it back too.
    const qint64 iptal_edilen = fatura::kaydet(*v, satis(musteri), kalem("1"), "taslak");
    fatura::iptal(*v, iptal_edilen);
    EXPECT_EQ(
        mesaj([&] { fatura::kaydet(*v, satis(musteri), kalem("1"), "kesildi", iptal_edilen); }),
        "İptal edilmiş fatura değiştirilemez.");
    // The refused save would have used number 5. The counter is back at 4, so the next sale gets 5
    // and the series has no gap.
    EXPECT_EQ(v->sayac_bak("fatura:BXR:2025"), 4);
    EXPECT_EQ(fatura::getir(*v, iptal_edilen).metin("durum"), "iptal");
    EXPECT_TRUE(fatura::getir(*v, iptal_edilen).metin("no").isEmpty());
}

TEST_F(FaturaDosya, RefusalsHaveTheirMessagesAndWriteNothing) {
    // One refusal per row: the name shown on failure, the header, the lines, the state asked for
    // and the message expected. A message that starts with "<başka hata>" comes from an exception
    // other than FaturaHatasi.
    struct Durum {
        const char* ad;
        Kayit f;
        Kayitlar satirlar;
        QString durum;
        QString beklenen;
    };
    // Takes the record by value, so the shared headers s and usd stay as they are and a row
    // differs from them only in the keys it sets.
    auto degis = [](Kayit k, const QString& a, const QVariant& d) {
        k[a] = d;
        return k;
    };
    const Kayit s = satis(musteri);
    // This header is valid as it stands. The rows that start from it change only the rate, so the
    // rate is what they are refused for.
    const Kayit usd = degis(degis(satis(musteri), "para", "USD"), "kur", "32,5");
    // Some rows rest on details. A header without a currency counts as TRY, which is why a plain
    // sale to the USD account is refused. The negative amount is tried as a draft to show that
    // drafts must have an amount too. The impossible date comes with a valid due date, so the
    // message can only be about the invoice date. The state "iptal" is not accepted here;
    // fatura::iptal is the way to it.
    const Durum durumlar[] = {
        {"no account", degis(s, "cari_id", QVariant()), kalem("1"), "kesildi", "Cari seçilmedi."},
        {"account 0", degis(s, "cari_id", 0), kalem("1"), "kesildi", "Cari seçilmedi."},
        {"no direction", degis(s, "yon", QVariant()), kalem("1"), "kesildi",
         "Fatura yönü belirsiz."},
        {"upper-case direction", degis(s, "yon", "SATIS"), kalem("1"), "kesildi",
         "Fatura yönü belirsiz."},
        {"rate zero", degis(usd, "kur", "0"), kalem("1"), "kesildi",
         "Döviz kuru sıfırdan büyük olmalı."},
        {"rate negative", degis(usd, "kur", "-3"), kalem("1"), "kesildi",
         "Döviz kuru sıfırdan büyük olmalı."},
        {"rate missing", degis(usd, "kur", QVariant()), kalem("1"), "kesildi",
         "Döviz kuru sıfırdan büyük olmalı."},
        {"rate unreadable", degis(usd, "kur", "otuz"), kalem("1"), "kesildi",
         "Döviz kuru sıfırdan büyük olmalı."},
        {"TRY on a USD account", satis(dolar_cari), kalem("1"), "kesildi",
         "Bu cari USD hesabıyla çalışıyor; faturası da USD olmalı."},
        {"EUR on a USD account", degis(degis(satis(dolar_cari), "para", "EUR"), "kur", "35"),
         kalem("1"), "kesildi", "Bu cari USD hesabıyla çalışıyor; faturası da USD olmalı."},
        {"no line", s, {}, "kesildi", "Faturada en az bir kalem olmalı."},
        {"only blank lines",
         s,
         {Kayit{{"ad", " "}, {"fiyat", "5"}}},
         "kesildi",
         "Faturada en az bir kalem olmalı."},
        {"zero amount", s, kalem("0"), "kesildi", "Fatura tutarı sıfır olamaz."},
        {"negative amount", s, kalem("-5"), "taslak", "Fatura tutarı sıfır olamaz."},
        {"unknown currency", degis(s, "para", "JPY"), kalem("1"), "kesildi",
         "Para birimi geçersiz: JPY"},
        {"unknown type", degis(s, "tip", "iade"), kalem("1"), "kesildi",
         "Fatura tipi geçersiz: iade"},
        {"cancel through saving", s, kalem("1"), "iptal", "Fatura durumu geçersiz: iptal"},
        {"unknown state", s, kalem("1"), "bekliyor", "Fatura durumu geçersiz: bekliyor"},
        {"date that is no date", degis(s, "tarih", "15.01.2025"), kalem("1"), "kesildi",
         "<başka hata> Fatura tarihi geçerli bir tarih değil: 15.01.2025"},
        {"impossible date", degis(degis(s, "tarih", "2025-02-30"), "vade", "2025-03-30"),
         kalem("1"), "kesildi", "<başka hata> Fatura tarihi geçerli bir tarih değil: 2025-02-30"},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        // A copy is needed because kaydet writes into the map it is given, as the empty date below
        // shows, and the table is const.
        Kayit f = d.f;
        EXPECT_EQ(mesaj([&] { fatura::kaydet(*v, f, d.satirlar, d.durum); }), d.beklenen);
        // No case may write anything, so the tables are still empty when the next case starts and
        // the expected count stays 0 throughout.
        EXPECT_EQ(say("SELECT COUNT(*) FROM fatura"), 0);
        EXPECT_EQ(say("SELECT COUNT(*) FROM fatura_satir"), 0);
        EXPECT_EQ(say("SELECT COUNT(*) FROM hareket"), 0);
        EXPECT_EQ(say("SELECT COUNT(*) FROM sayac WHERE ad LIKE 'fatura:%' AND deger>0"), 0);
    }
    // An empty date is filled in on the caller's map even when the save is refused.
    Kayit bos_tarih{{"yon", "satis"}, {"cari_id", musteri}, {"tarih", ""}};
    EXPECT_EQ(mesaj([&] { fatura::kaydet(*v, bos_tarih, {}); }),
              "Faturada en az bir kalem olmalı.");
    // The date is filled in before the lines are checked: the save fails for want of a line, and
    // the map already holds today's date.
    EXPECT_EQ(bos_tarih.metin("tarih"), veri::bugun());
    // An account id that names no account fails on the foreign key; nothing is written.
    EXPECT_THROW(fatura::kaydet(*v, satis(4711), kalem("1")), hata::MotorHatasi);
    EXPECT_EQ(say("SELECT COUNT(*) FROM fatura"), 0);
    EXPECT_EQ(v->sayac_bak("fatura:BXR:2025"), 0);
}

TEST_F(FaturaDosya, CurrencyRateAndType) {
    Kayit f = satis(musteri);
    f["para"] = "USD";
    f["kur"] = "32,50";
    // With VAT at 0 the payable is exactly 1000.00 USD, so the conversion is easy to follow:
    // 100000 cents at 32.50 are 3250000 kuruş. The rate is stored as "32.50", with the digits
    // typed.
    const qint64 a = fatura::kaydet(*v, f, kalem("1000", 0));
    Kayit r = fatura::getir(*v, a);
    EXPECT_EQ(r.metin("para"), "USD");
    EXPECT_EQ(r.metin("kur"), "32.50");
    EXPECT_EQ(r.tam("odenecek"), 100000);
    EXPECT_EQ(r.tam("tl_tutar"), 3250000);
    Kayitlar h = hareketler(a);
    ASSERT_EQ(h.size(), 1);
    // The debit is in TRY even for a foreign invoice; the amount in the invoice's own currency
    // goes to doviz_tutar, next to the rate. For a TRY invoice both of those stay null, as checked
    // further down.
    EXPECT_EQ(h[0].tam("borc"), 3250000);
    EXPECT_EQ(h[0].metin("para"), "USD");
    EXPECT_EQ(h[0].tam("doviz_tutar"), 100000);
    EXPECT_EQ(h[0].metin("kur"), "32.50");

    Kayit tl = satis(musteri);
    // No currency is set, so the invoice is in TRY and the typed rate gives way to 1. The type
    // TEVKIFAT is not kept either: the line has no withholding code, and the invoice is stored as
    // SATIS.
    tl["kur"] = "35";
    tl["tip"] = "TEVKIFAT";
    const qint64 b = fatura::kaydet(*v, tl, kalem("10"));
    r = fatura::getir(*v, b);
    EXPECT_EQ(r.metin("kur"), "1");
    EXPECT_EQ(r.metin("tip"), "SATIS");
    EXPECT_EQ(r.tam("tl_tutar"), r.tam("odenecek"));
    EXPECT_TRUE(hareketler(b)[0].deger("doviz_tutar").isNull());
    EXPECT_TRUE(hareketler(b)[0].deger("kur").isNull());

    // A USD account takes USD invoices.
    Kayit d = satis(dolar_cari);
    d["para"] = "usd";
    d["kur"] = 34.1234;
    // 123.45 at 34.1234 is 4212.53373, which rounds to 421253 kuruş. The currency was typed in
    // lower case and the rate given as a floating-point number; both are accepted.
    EXPECT_EQ(fatura::getir(*v, fatura::kaydet(*v, d, kalem("123,45", 0))).tam("tl_tutar"), 421253);

    // A return may have a zero payable.
    Kayit iade = alis(tedarikci);
    // The same zero price is refused on a normal invoice. A return goes through and still gets its
    // ledger row, with 0 on both sides.
    iade["tip"] = "IADE";
    const qint64 c = fatura::kaydet(*v, iade, kalem("0"));
    EXPECT_EQ(fatura::getir(*v, c).metin("tip"), "IADE");
    ASSERT_EQ(hareketler(c).size(), 1);
    EXPECT_EQ(hareketler(c)[0].tam("borc") + hareketler(c)[0].tam("alacak"), 0);

    // With no lines to go by, only the exact text "IADE" is kept and the others tried end as
    // SATIS. This function does not refuse "iade" as kaydet does; it just settles on a type.
    EXPECT_EQ(fatura::tip_belirle({}, "IADE"), "IADE");
    for (const char* t : {"iade", "TEVKIFAT", "", "SATIS"})
        EXPECT_EQ(fatura::tip_belirle({}, t), "SATIS");
}

TEST_F(FaturaDosya, DueDateNotesAndKeysLeftOut) {
    // The due date is the invoice date plus the account's credit days: 15 January plus 30 days is
    // 14 February. The next account has no credit days, so its invoice is due on the day it is
    // dated.
    EXPECT_EQ(fatura::getir(*v, fatura::kaydet(*v, satis(musteri, "2024-01-15"), kalem("1")))
                  .metin("vade"),
              "2024-02-14");
    EXPECT_EQ(fatura::getir(*v, fatura::kaydet(*v, satis(tedarikci, "2024-01-15"), kalem("1")))
                  .metin("vade"),
              "2024-01-15");
    Kayit f = satis(musteri, "2024-01-15");
    f["vade"] = "2024-05-01";
    f["notlar"] = "iç not";
    f["irsaliye_no"] = "IRS-1";
    const qint64 fid = fatura::kaydet(*v, f, kalem("1"));
    const QString no = fatura::getir(*v, fid).metin("no");

    // A change whose map lacks notlar, no and vade keeps them.
    Kayit degisiklik{{"yon", "satis"}, {"cari_id", musteri}, {"tarih", "2024-01-16"}};
    // A missing key means "leave as it is" when an invoice is changed. The date moves to 16
    // January here, and the due date stays at 1 May because it is not derived again.
    fatura::kaydet(*v, degisiklik, kalem("2"), "kesildi", fid);
    Kayit r = fatura::getir(*v, fid);
    EXPECT_EQ(r.metin("notlar"), "iç not");
    EXPECT_EQ(r.metin("irsaliye_no"), "IRS-1");
    EXPECT_EQ(r.metin("no"), no);
    EXPECT_EQ(r.metin("vade"), "2024-05-01");
    EXPECT_EQ(r.metin("tarih"), "2024-01-16");
    EXPECT_EQ(r.tam("matrah"), 200);
    EXPECT_EQ(hareketler(fid)[0].metin("belge_no"), no);
    // Three sales dated 2024 were saved, and the change drew no number for itself.
    EXPECT_EQ(v->sayac_bak("fatura:BXR:2024"), 3);

    // Keys present with no value clear; an empty number on a sales invoice draws a new one,
    // an empty due date is derived again.
    degisiklik["notlar"] = QVariant();
    degisiklik["no"] = "";
    // A key that is present but null is not the same as a missing one. The due date is worked out
    // anew from the changed date: 16 January plus 30 days is 15 February.
    degisiklik["vade"] = QVariant();
    fatura::kaydet(*v, degisiklik, kalem("2"), "kesildi", fid);
    r = fatura::getir(*v, fid);
    EXPECT_TRUE(r.deger("notlar").isNull());
    EXPECT_EQ(r.metin("no"), "BXR2024000000004");
    EXPECT_EQ(r.metin("vade"), "2024-02-15");
    // The ledger row was replaced and not added to, although the invoice now has another number
    // and due date.
    EXPECT_EQ(hareketler(fid).size(), 1);
}

// The ledger row takes the due date, and the open items and aging of every account read it.
TEST_F(FaturaDosya, DueDateThatIsNoDateIsRefused) {
    // A good invoice to compare against: 120 kuruş to pay, dated 10 March with 30 days of credit,
    // so due on 9 April and overdue by 1 June.
    const qint64 fid = fatura::kaydet(*v, satis(musteri), kalem("1"));
    const qint64 sayac = v->sayac_bak("fatura:BXR:2025");
    // Three ways to be wrong: another notation, missing leading zeros, and the right form for a
    // day that is not in the calendar.
    for (const char* vade : {"01.04.2025", "2025-4-1", "2025-02-30"}) {
        SCOPED_TRACE(vade);
        Kayit f = satis(musteri);
        f["vade"] = vade;
        const QString m =
            QStringLiteral("Vade tarihi geçersiz: \"%1\" (YYYY-AA-GG biçiminde olmalı).")
                .arg(QString::fromUtf8(vade));
        EXPECT_EQ(mesaj([&] { fatura::kaydet(*v, f, kalem("1")); }), m);
        // The change is tried with a price of 5, so if it got through, the base checked below
        // would be 500 instead of 100.
        EXPECT_EQ(mesaj([&] { fatura::kaydet(*v, f, kalem("5"), "kesildi", fid); }), m);
    }
    EXPECT_EQ(say("SELECT COUNT(*) FROM fatura"), 1);
    EXPECT_EQ(say("SELECT matrah FROM fatura WHERE id=?", {fid}), 100);
    EXPECT_EQ(v->sayac_bak("fatura:BXR:2025"), sayac);
    // The account can still be read after the refusals, and the overdue sum is just that of the
    // first invoice, 1.00 plus 20 % VAT.
    EXPECT_EQ(cari::acik_kalemler(*v, musteri, "2025-06-01").size(), 1);
    EXPECT_EQ(cari::vadesi_gecen(*v, "2025-06-01"), 120);
}

// ---- Ledger row -----------------------------------------------------------------

TEST_F(FaturaDosya, LedgerRowOfEachDirectionAndType) {
    struct Durum {
        const char* yon;
        const char* tip;
        qint64 borc, alacak;
        QString aciklama;
    };
    // The base is 1000.00 at 18 % VAT, so the row carries 118000. A sale goes to the debit side
    // and a purchase to the credit side, and a return swaps the two. TEVKIFAT behaves like a plain
    // sale, since the line has no withholding code.
    const Durum durumlar[] = {
        {"satis", "SATIS", 118000, 0, "Satış faturası"},
        {"alis", "SATIS", 0, 118000, "Alış faturası"},
        {"satis", "IADE", 0, 118000, "İade faturası (müşteriden)"},
        {"alis", "IADE", 118000, 0, "İade faturası (tedarikçiye)"},
        {"satis", "TEVKIFAT", 118000, 0, "Satış faturası"},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(std::string(d.yon) + " " + d.tip);
        // The long description shows that the ledger text does not come from the header: it is
        // chosen from the direction and the type.
        Kayit f{{"yon", d.yon},
                {"tip", d.tip},
                {"cari_id", tedarikci},
                {"tarih", "2025-04-01"},
                {"aciklama", QString(500, QChar('x'))}};
        const qint64 fid = fatura::kaydet(*v, f, kalem("1000", 18));
        fatura::kaydet(*v, fatura::getir(*v, fid), kalem("1000", 18), "kesildi",
                       fid);  // saved twice
        const Kayitlar h = hareketler(fid);
        // Two saves, one row: saving an issued invoice again must replace its ledger row, or the
        // account would be charged twice.
        ASSERT_EQ(h.size(), 1);
        EXPECT_EQ(h[0].tam("borc"), d.borc);
        EXPECT_EQ(h[0].tam("alacak"), d.alacak);
        EXPECT_EQ(h[0].metin("aciklama"), d.aciklama);
        EXPECT_EQ(h[0].tam("cari_id"), tedarikci);
        EXPECT_EQ(h[0].metin("tarih"), "2025-04-01");
        EXPECT_EQ(h[0].metin("vade"), "2025-04-01");
        EXPECT_EQ(h[0].metin("para"), "TRY");
        EXPECT_TRUE(h[0].deger("odeme_id").isNull());
        EXPECT_FALSE(h[0].metin("olusturma").isEmpty());
        // Saved as a draft: no row; cancelled: no row.
        fatura::kaydet(*v, fatura::getir(*v, fid), kalem("1000", 18), "taslak", fid);
        EXPECT_TRUE(hareketler(fid).isEmpty());
        // Issuing again brings the row back, so that the cancellation after it has one to remove.
        // The cancellation has to come last, because a cancelled invoice can no longer be changed.
        fatura::kes(*v, fid);
        EXPECT_EQ(hareketler(fid).size(), 1);
        fatura::iptal(*v, fid);
        EXPECT_TRUE(hareketler(fid).isEmpty());
    }
}

TEST_F(FaturaDosya, CorrectionRewritesOnlyIssuedReturns) {
    Kayit si{{"yon", "satis"}, {"tip", "IADE"}, {"cari_id", musteri}, {"tarih", "2025-04-01"}};
    Kayit ai{{"yon", "alis"}, {"tip", "IADE"}, {"cari_id", tedarikci}, {"tarih", "2025-04-02"}};
    const qint64 satis_iade = fatura::kaydet(*v, si, kalem("100"));
    const qint64 alis_iade = fatura::kaydet(*v, ai, kalem("50"));
    const qint64 taslak_iade = fatura::kaydet(*v, si, kalem("10"), "taslak");
    const qint64 normal = fatura::kaydet(*v, satis(musteri), kalem("70"));
    // Earlier versions posted returns the other way round; plant such rows.
    v->yaz("UPDATE hareket SET borc=alacak, alacak=borc, aciklama='eski' WHERE fatura_id IN (?,?)",
           {satis_iade, alis_iade});
    // Saving a draft writes no ledger row, so one is planted here. It shows that the correction
    // chooses by the state of the invoice and not just by its type.
    v->yaz(
        "INSERT INTO hareket (cari_id, tarih, tur, fatura_id, borc) VALUES (?, '2025-01-01', "
        "'fatura', ?, 5)",
        {musteri, taslak_iade});
    // Remembered so the test can tell that the row of a normal sale was left alone, not deleted
    // and written again with the same values.
    const qint64 normal_id = hareketler(normal)[0].tam("id");

    fatura::iade_hareketlerini_duzelt(*v);
    // Sums up a ledger row as debit/credit/text. The list also shows how many rows there are, so a
    // row added by mistake would fail the comparison.
    auto ozet = [&](qint64 fid) {
        QStringList l;
        for (const Kayit& r : hareketler(fid))
            l << QStringLiteral("%1/%2/%3")
                     .arg(r.tam("borc"))
                     .arg(r.tam("alacak"))
                     .arg(r.metin("aciklama"));
        return l;
    };
    // The return of 100.00 plus 20 % VAT is back on the credit side, with its proper text in place
    // of the planted one.
    EXPECT_EQ(ozet(satis_iade), QStringList{"0/12000/İade faturası (müşteriden)"});
    EXPECT_EQ(ozet(alis_iade), QStringList{"6000/0/İade faturası (tedarikçiye)"});
    EXPECT_EQ(ozet(taslak_iade), QStringList{"5/0/"});  // drafts are not touched
    EXPECT_EQ(hareketler(normal)[0].tam("id"), normal_id);
    // A second run must change nothing. If it merely swapped the two sides, this run would turn
    // the rows round again.
    fatura::iade_hareketlerini_duzelt(*v);
    EXPECT_EQ(ozet(satis_iade), QStringList{"0/12000/İade faturası (müşteriden)"});
    EXPECT_EQ(ozet(alis_iade), QStringList{"6000/0/İade faturası (tedarikçiye)"});
}

// ---- Date warnings ------------------------------------------------------------------

TEST_F(FaturaDosya, DateWarnings) {
    // The expected warnings are worked out from today's date, because the seven-day rule is
    // measured against the current day.
    const QDate bugun = QDate::currentDate();
    const QString yil = QString::number(bugun.year());
    const QString YIL_DISI =
        "Fatura tarihi çalışma yılı (%1) dışında. Başka yıla ait kayıt o yılın dosyasına "
        "girilmelidir.";
    const QString ESKI =
        "Fatura tarihi 7 günden eski: fatura teslimden itibaren 7 gün içinde düzenlenmelidir (VUK "
        "231).";
    auto uyari = [&](const QString& yon, const QVariant& tarih) {
        return fatura::uyarilar(*v, Kayit{{"yon", yon}, {"tarih", tarih}});
    };
    auto iso = [](const QDate& d) { return d.toString("yyyy-MM-dd"); };
    // The working year is set to the current one, so that the age of the invoice can be tested
    // mostly without the year warning.
    v->yaz("UPDATE meta SET deger=? WHERE anahtar='calisma_yili'", {yil});

    // The two sides of the limit: exactly seven days old is still in time, eight days is late.
    const QDate yedi = bugun.addDays(-7), sekiz = bugun.addDays(-8);
    // Early in January a date a few days back lies in the previous year, and the year warning
    // comes as well. On 3 January, seven days back is 27 December. Without this the test would
    // fail in the first days of a year.
    auto yil_uyarisi = [&](const QDate& d) {
        return d.year() == bugun.year() ? QStringList{} : QStringList{YIL_DISI.arg(yil)};
    };
    EXPECT_EQ(uyari("satis", iso(yedi)), yil_uyarisi(yedi));
    EXPECT_EQ(uyari("satis", iso(sekiz)), yil_uyarisi(sekiz) + QStringList{ESKI});
    // The seven-day rule is for invoices we issue; a purchase dated 30 days back gives no such
    // warning.
    EXPECT_EQ(uyari("alis", iso(bugun.addDays(-30))), yil_uyarisi(bugun.addDays(-30)));
    // Adding 400 days always leads out of the current year, whatever day it is.
    EXPECT_EQ(uyari("satis", iso(bugun.addDays(400))),
              QStringList{YIL_DISI.arg(yil)});  // future: no 7-day
    EXPECT_TRUE(uyari("satis", QVariant()).isEmpty());
    EXPECT_TRUE(uyari("satis", "").isEmpty());
    // The year is compared even though the month and day are impossible. The age warning needs a
    // real date, so it does not appear.
    EXPECT_EQ(uyari("satis", "1999-99-99"), QStringList{YIL_DISI.arg(yil)});

    v->yaz("UPDATE meta SET deger='2025' WHERE anahtar='calisma_yili'");
    // With both warnings due, the one about the year comes first.
    EXPECT_EQ(uyari("satis", "2024-06-30"), (QStringList{YIL_DISI.arg("2025"), ESKI}));
    // A missing date is judged as if it were today. That is why it gave no warning above, where
    // the working year was the current one, and gives the year warning here unless today is in
    // 2025.
    EXPECT_EQ(uyari("satis", QVariant()),
              bugun.year() == 2025 ? QStringList{} : QStringList{YIL_DISI.arg("2025")});
    EXPECT_EQ(uyari("satis", "2025-xx"), QStringList{});  // malformed, right year: nothing
    // A data file without a working year skips the year check and keeps the check on age.
    v->yaz("DELETE FROM meta WHERE anahtar='calisma_yili'");
    EXPECT_EQ(uyari("satis", "2024-06-30"), QStringList{ESKI});
}

// ---- Queries --------------------------------------------------------------------

TEST_F(FaturaDosya, GetLinesAndPaidAmount) {
    // For an unknown id only getir throws; the lines come back empty and the paid amount as 0. A
    // caller that must know whether the invoice exists has to ask getir.
    EXPECT_EQ(mesaj([&] { fatura::getir(*v, 404); }), "Fatura bulunamadı.");
    EXPECT_TRUE(fatura::satirlar(*v, 404).isEmpty());
    EXPECT_EQ(fatura::odenen(*v, 404), 0);

    const qint64 fid = fatura::kaydet(*v, satis(musteri), kalem("1000"));
    // Two lines with the same position come in the order of their ids.
    v->ekle("fatura_satir", Kayit{{"fatura_id", fid}, {"sira", 0}, {"ad", "B"}});
    v->ekle("fatura_satir", Kayit{{"fatura_id", fid}, {"sira", 0}, {"ad", "C"}});
    QStringList adlar;
    Kayitlar s = fatura::satirlar(*v, fid);
    for (const Kayit& k : s) adlar << k.metin("ad");
    // The two planted lines have position 0 and so come before the saved line, which has position
    // 1.
    EXPECT_EQ(adlar, (QStringList{"B", "C", "Kalem"}));
    EXPECT_EQ(s[0].tam("fatura_id"), fid);
    // The list is a copy of what is stored; changing it does not reach the file.
    s[2]["ad"] = "değişti";
    EXPECT_EQ(fatura::satirlar(*v, fid)[2].metin("ad"), "Kalem");

    const std::pair<int, const char*> odemeler[] = {
        {50000, "gecerli"}, {25000, "gecerli"}, {10000, "iptal"}};
    for (const auto& [tutar, durum] : odemeler) odeme_ekle(fid, tutar, durum);
    // 50000 and 25000 count; the cancelled payment of 10000 does not, though it is still linked to
    // the invoice.
    EXPECT_EQ(fatura::odenen(*v, fid), 75000);
}

TEST_F(FaturaDosya, ListFiltersAndSearch) {
    // Shortens the saving of the sample invoices. The number key is set only when a number is
    // given, so an issued sale draws one and a draft stays without.
    auto kaydet = [&](qint64 cari, const char* yon, const char* tarih, const QString& durum,
                      const QVariant& no = {}, const QVariant& aciklama = {}) {
        Kayit f{{"yon", yon}, {"cari_id", cari}, {"tarih", tarih}, {"aciklama", aciklama}};
        if (!no.isNull()) f["no"] = no;
        return fatura::kaydet(*v, f, kalem("10"), durum);
    };
    const qint64 a = kaydet(musteri, "satis", "2025-03-01", "kesildi");
    const qint64 b = kaydet(musteri, "satis", "2025-03-05", "taslak", {}, "KIŞ kampanyası");
    const qint64 c = kaydet(tedarikci, "alis", "2025-03-05", "kesildi", "tdr-İ77");
    const qint64 d = kaydet(tedarikci, "alis", "2025-04-10", "kesildi", "X9");
    // Saving does not accept the cancelled state, so this invoice is issued first and then
    // cancelled.
    fatura::iptal(*v, d);
    // Saved without the helper, because this account takes only USD invoices and so the header
    // needs a currency and a rate.
    const qint64 e = fatura::kaydet(*v,
                                    Kayit{{"yon", "satis"},
                                          {"cari_id", dolar_cari},
                                          {"tarih", "2025-02-01"},
                                          {"para", "USD"},
                                          {"kur", "30"}},
                                    kalem("10"), "taslak");

    auto idler = [](const Kayitlar& l) {
        QList<qint64> r;
        for (const Kayit& k : l) r << k.tam("id");
        return r;
    };
    // The latest date comes first, and on the same date the higher id: b and c are both dated 5
    // March and c was saved later. Drafts and cancelled invoices are listed too unless a state is
    // asked for.
    EXPECT_EQ(idler(fatura::liste(*v)), (QList<qint64>{d, c, b, a, e}));
    const Kayitlar hepsi = fatura::liste(*v);
    // The name and tax number of the account are added after the invoice's own columns.
    EXPECT_EQ(hepsi[0].keys().mid(hepsi[0].size() - 2), (QStringList{"unvan", "vergi_no"}));
    EXPECT_EQ(hepsi[3].metin("unvan"), "İstanbul Işık Ticaret");
    EXPECT_EQ(idler(fatura::liste(*v, "satis")), (QList<qint64>{b, a, e}));
    // An empty text means "no filter", just as a null does, and so does the account id 0 two lines
    // below.
    EXPECT_EQ(idler(fatura::liste(*v, "", "", {}, {}, "kesildi")), (QList<qint64>{c, a}));
    EXPECT_EQ(idler(fatura::liste(*v, {}, {}, {}, {}, {}, tedarikci)), (QList<qint64>{d, c}));
    EXPECT_EQ(idler(fatura::liste(*v, {}, {}, {}, {}, {}, 0)).size(), 5);
    // Both ends of the date range are included, so one day can be asked for by giving it twice. A
    // range that runs backwards gives an empty list and no error.
    EXPECT_EQ(idler(fatura::liste(*v, {}, {}, "2025-03-05", "2025-03-05")), (QList<qint64>{c, b}));
    EXPECT_EQ(idler(fatura::liste(*v, {}, {}, "2025-03-01", "2025-03-31")),
              (QList<qint64>{c, b, a}));
    EXPECT_EQ(idler(fatura::liste(*v, {}, {}, "2025-03-02")), (QList<qint64>{d, c, b}));
    EXPECT_TRUE(fatura::liste(*v, {}, {}, "2025-04-01", "2025-03-01").isEmpty());

    struct Arama {
        const char* ara;
        QList<qint64> beklenen;
    };
    // The search looks for a part of the account name, the tax number, the invoice number or the
    // description, with case folded the Turkish way on both sides. "TDR-i7" finds "tdr-İ77"
    // because both İ and i fold to i. Invoice d has the number X9, so "x_" would find it if the
    // underscore worked as a wildcard.
    const Arama aramalar[] = {
        {"istanbul", {b, a}},      // İ folds to i
        {"ışık", {b, a}},          // I folds to ı
        {"isik", {}},              // ...and not to i
        {"456789", {b, a}},        // part of the tax number
        {"TDR-i7", {c}},           // number typed in another case
        {"kış", {b}},              // description
        {"  kış  ", {b}},          // trimmed
        {"   ", {d, c, b, a, e}},  // blanks match everything
        {"x_", {}},                // "_" and "%" are taken literally
        {"x9_", {}},
        {"%", {}},
    };
    for (const Arama& r : aramalar)
        EXPECT_EQ(idler(fatura::liste(*v, {}, QString::fromUtf8(r.ara))), r.beklenen) << r.ara;

    Kayitlar l = fatura::liste(*v);
    l[0]["no"] = "yok";
    EXPECT_EQ(fatura::liste(*v)[0].metin("no"), "X9");
}

// ---- Cancelling, deleting, copying --------------------------------------------------

TEST_F(FaturaDosya, CancellingAnIssuedInvoice) {
    Kayit f = satis(musteri);
    // The leading blanks are there to be trimmed when the cancellation line is added below the
    // existing notes.
    f["notlar"] = "  ilk satır";
    const qint64 fid = fatura::kaydet(*v, f, kalem("1000"));
    const Kayit once = fatura::getir(*v, fid);
    const qint64 gecerli = odeme_ekle(fid, 5000);
    const qint64 iptal_odeme = odeme_ekle(fid, 1, "iptal");
    // The ledger row of the payment names the payment and not the invoice, so removing the
    // invoice's own row must leave it in place.
    v->ekle("hareket", Kayit{{"cari_id", musteri},
                             {"tarih", "2025-03-11"},
                             {"tur", "odeme"},
                             {"odeme_id", gecerli},
                             {"alacak", 5000}});
    EXPECT_EQ(fatura::odenen(*v, fid), 5000);

    fatura::iptal(*v, fid, "müşteri vazgeçti");
    const Kayit r = fatura::getir(*v, fid);
    EXPECT_EQ(r.metin("durum"), "iptal");
    EXPECT_EQ(r.metin("no"), once.metin("no"));
    EXPECT_EQ(r.tam("tl_tutar"), once.tam("tl_tutar"));
    EXPECT_EQ(fatura::satirlar(*v, fid).size(), 1);
    EXPECT_TRUE(hareketler(fid).isEmpty());
    EXPECT_EQ(fatura::odenen(*v, fid), 0);
    // Cancelling cuts the link and leaves the payment valid. With its ledger row kept, the
    // customer still has credit for the money paid. The cancelled payment loses its link as well,
    // since there is a valid one beside it.
    EXPECT_TRUE(v->deger("SELECT fatura_id FROM odeme WHERE id=?", {gecerli}).isNull());
    EXPECT_TRUE(v->deger("SELECT fatura_id FROM odeme WHERE id=?", {iptal_odeme}).isNull());
    EXPECT_EQ(v->deger("SELECT durum FROM odeme WHERE id=?", {gecerli}).toString(), "gecerli");
    EXPECT_EQ(say("SELECT COUNT(*) FROM hareket WHERE odeme_id=?", {gecerli}), 1);
    const QString notlar = r.metin("notlar");
    EXPECT_TRUE(notlar.startsWith("ilk satır\nİptal: ")) << notlar.toStdString();
    EXPECT_TRUE(notlar.endsWith(" müşteri vazgeçti"));
    // 19 is the length of a time written as yyyy-MM-dd hh:mm:ss, and 1 is the blank between it and
    // the reason.
    EXPECT_EQ(notlar.size(),
              QString("ilk satır\nİptal: ").size() + 19 + 1 + QString("müşteri vazgeçti").size());

    // A second cancellation changes nothing.
    fatura::iptal(*v, fid, "tekrar");
    // The whole record is compared, so neither a second note nor a new change time may have been
    // written.
    EXPECT_EQ(fatura::getir(*v, fid), r);
    EXPECT_EQ(mesaj([&] { fatura::kaydet(*v, satis(musteri), kalem("1"), "kesildi", fid); }),
              "İptal edilmiş fatura değiştirilemez.");

    // The number is free again for the same account.
    Kayit yeni = satis(musteri);
    yeni["no"] = once.metin("no");
    EXPECT_NO_THROW(fatura::kaydet(*v, yeni, kalem("1")));
    EXPECT_EQ(mesaj([&] { fatura::iptal(*v, 404); }), "Fatura bulunamadı.");
}

TEST_F(FaturaDosya, CancellingWithoutNotesAndWithOnlyCancelledPayments) {
    const qint64 fid = fatura::kaydet(*v, satis(musteri), kalem("10"), "taslak");
    const qint64 odeme = odeme_ekle(fid, 1, "iptal");
    // There is no valid payment here, so cancelling leaves the link of the cancelled one alone. In
    // the test above, one valid payment was enough for both to be unlinked.
    fatura::iptal(*v, fid);
    const QString notlar = fatura::getir(*v, fid).metin("notlar");
    // The pattern covers the whole text: without earlier notes there is no line break in front,
    // and without a reason there is no blank at the end.
    EXPECT_TRUE(
        QRegularExpression(R"(^İptal: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)").match(notlar).hasMatch())
        << notlar.toStdString();
    EXPECT_EQ(v->deger("SELECT fatura_id FROM odeme WHERE id=?", {odeme}).toLongLong(), fid);
}

TEST_F(FaturaDosya, DeletingDrafts) {
    const qint64 taslak =
        fatura::kaydet(*v, satis(musteri), kalem("1") + kalem("2") + kalem("3"), "taslak");
    EXPECT_EQ(say("SELECT COUNT(*) FROM fatura_satir WHERE fatura_id=?", {taslak}), 3);
    fatura::sil(*v, taslak);
    EXPECT_EQ(say("SELECT COUNT(*) FROM fatura"), 0);
    // The lines go with their draft, so none is left behind without an invoice.
    EXPECT_EQ(say("SELECT COUNT(*) FROM fatura_satir"), 0);

    const qint64 kesilmis = fatura::kaydet(*v, satis(musteri), kalem("1"));
    EXPECT_EQ(mesaj([&] { fatura::sil(*v, kesilmis); }), "Kesilmiş fatura silinmez; iptal edin.");
    fatura::iptal(*v, kesilmis);
    // A cancelled invoice is refused just like an issued one, so its record and its number stay in
    // the file.
    EXPECT_EQ(mesaj([&] { fatura::sil(*v, kesilmis); }), "Kesilmiş fatura silinmez; iptal edin.");
    EXPECT_EQ(say("SELECT COUNT(*) FROM fatura"), 1);
    EXPECT_EQ(mesaj([&] { fatura::sil(*v, 404); }), "Fatura bulunamadı.");

    // A payment that names the draft blocks the delete.
    const qint64 bagli = fatura::kaydet(*v, satis(musteri), kalem("1") + kalem("2"), "taslak");
    odeme_ekle(bagli, 1);
    EXPECT_THROW(fatura::sil(*v, bagli), hata::MotorHatasi);
    // The failed delete is undone as a whole: the draft and both of its lines are still there. The
    // depth must be back at 0 as well, or later work would still run inside the failed
    // transaction.
    EXPECT_EQ(fatura::getir(*v, bagli).metin("durum"), "taslak");
    EXPECT_EQ(fatura::satirlar(*v, bagli).size(), 2);
    EXPECT_EQ(v->derinlik(), 0);
}

TEST_F(FaturaDosya, CopyingAnInvoice) {
    Kayit f = satis(musteri, "2025-01-15");
    f["para"] = "EUR";
    f["kur"] = "36,75";
    f["notlar"] = "not";
    f["siparis_no"] = "S-1";
    f["kaynak"] = "eski_program";
    // Two unlike lines, so the copy has something to get wrong: 10.00 at 20 % is 12.00 and two at
    // 20.00 with 10 % VAT are 44.00, together 56.00 EUR or 205800 kuruş at 36.75.
    const qint64 fid = fatura::kaydet(*v, f, kalem("10") + kalem("20", 10, "2"));
    const qint64 degisim = v->degisim_sayisi();
    const auto [baslik, satirlar] = fatura::kopyala(*v, fid);
    // Copying only reads. It prepares a header and lines for the caller to save, and no number is
    // used until then.
    EXPECT_EQ(v->degisim_sayisi(), degisim);
    EXPECT_EQ(v->sayac_bak("fatura:BXR:2025"), 1);
    for (const char* k : {"id", "no", "olusturma", "guncelleme", "notlar"})
        EXPECT_FALSE(baslik.contains(k)) << k;
    EXPECT_EQ(baslik.metin("tarih"), veri::bugun());
    // The due date is present but null, which makes saving derive it from the new date. The source
    // is set back to "program" although the original came from elsewhere.
    EXPECT_TRUE(baslik.contains("vade"));
    EXPECT_TRUE(baslik.deger("vade").isNull());
    EXPECT_EQ(baslik.metin("kaynak"), "program");
    EXPECT_EQ(baslik.tam("cari_id"), musteri);
    EXPECT_EQ(baslik.metin("para"), "EUR");
    EXPECT_EQ(baslik.metin("kur"), "36.75");
    EXPECT_EQ(baslik.metin("siparis_no"), "S-1");
    ASSERT_EQ(satirlar.size(), 2);
    // The lines lose their own id and that of the old invoice, because saving gives them new ones.
    EXPECT_FALSE(satirlar[0].contains("id"));
    EXPECT_FALSE(satirlar[0].contains("fatura_id"));
    EXPECT_EQ(satirlar[1].tam("sira"), 2);
    EXPECT_EQ(satirlar[1].metin("miktar"), "2");

    // Saving the copy makes a new invoice with a new number and the same totals.
    Kayit yeni = baslik;
    // The preview has to be taken before saving; afterwards it would already show the number after
    // the copy's.
    const QString beklenen_no = fatura::sonraki_numara(*v, {}, QDate::currentDate().year());
    const qint64 kopya = fatura::kaydet(*v, yeni, satirlar);
    const Kayit r = fatura::getir(*v, kopya);
    EXPECT_EQ(r.metin("no"), beklenen_no);
    EXPECT_EQ(r.tam("tl_tutar"), fatura::getir(*v, fid).tam("tl_tutar"));
    EXPECT_EQ(r.metin("vade"), QDate::currentDate().addDays(30).toString("yyyy-MM-dd"));
}

TEST_F(FaturaDosya, AmountDiscountGivesTheSameKurusWhenTheLinesAreComputedAgain) {
    // 123.45 off 98,765.43 is 0.12499... %: its four-place percent would give 123.46.
    const Kayitlar girdi = {
        Kayit{{"ad", "Makine"},
              {"fiyat", "98.765,43"},
              {"iskonto_tutar", "123,45"},
              {"kdv_oran", 20}},
        Kayit{{"ad", "Kurulum"}, {"fiyat", "1000"}, {"iskonto_oran", "10"}, {"kdv_oran", 20}}};
    const fatura::Hesap ilk = fatura::hesapla(girdi);
    // The amount typed is what counts: 12345 kuruş exactly. The percent beside it is rounded to
    // 0.1250, and 0.1250 % of 9876543 is 12345.68, which would round to 12346.
    EXPECT_EQ(ilk.satirlar[0].tam("iskonto"), 12345);
    EXPECT_EQ(ilk.satirlar[0].metin("iskonto_oran"), "0.1250");
    const qint64 fid = fatura::kaydet(*v, satis(musteri), girdi, "taslak");

    const Kayitlar saklanan = fatura::satirlar(*v, fid);
    // The stored line keeps the typed amount under its own key, so a later calculation can start
    // from it instead of the rounded percent.
    EXPECT_TRUE(saklanan[0].contains("iskonto_tutar"));
    EXPECT_FALSE(saklanan[1].contains("iskonto_tutar"));     // a percent needs no amount
    const fatura::Hesap tekrar = fatura::hesapla(saklanan);  // what the printed invoice computes
    // The two discounts are 12345 and 10000 kuruş, 22345 together. One kuruş more in the first
    // would show here, and could move the VAT and the payable too.
    EXPECT_EQ(tekrar.iskonto, ilk.iskonto);
    EXPECT_EQ(tekrar.kdv, ilk.kdv);
    EXPECT_EQ(tekrar.odenecek, ilk.odenecek);
    EXPECT_EQ(tekrar.satirlar[0].metin("iskonto_oran"), "0.1250");
    EXPECT_EQ(tekrar.satirlar[1].metin("iskonto_oran"), "10.0000");

    fatura::kes(*v, fid);
    const Kayit r = fatura::getir(*v, fid);
    // After issuing, the header, the ledger debit and the line must still carry the figures first
    // worked out from the typed input, or the account and the printed invoice would disagree.
    EXPECT_EQ(r.tam("iskonto"), ilk.iskonto);
    EXPECT_EQ(r.tam("odenecek"), ilk.odenecek);
    EXPECT_EQ(hareketler(fid)[0].tam("borc"), ilk.tl_tutar);
    EXPECT_EQ(fatura::satirlar(*v, fid)[0].tam("iskonto"), 12345);

    // Not const, because kaydet may fill in the header it is given. The copied lines have to bring
    // the typed discount amount along, or the copy could come out a kuruş apart from its original.
    auto [baslik, satirlar] = fatura::kopyala(*v, fid);
    const qint64 kopya = fatura::kaydet(*v, baslik, satirlar);
    EXPECT_EQ(fatura::getir(*v, kopya).tam("odenecek"), ilk.odenecek);
}
