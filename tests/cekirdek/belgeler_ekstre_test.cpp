// Account statement document, read back from the written PDF.
#include "belgeler_ortak.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"

using namespace belge_test;
namespace B = belgeler;

namespace {

// GoogleTest takes ownership of the environment, so it must not be deleted here. The variable
// exists to make the call run during start-up, before the tests do.
const auto* uygulama = ::testing::AddGlobalTestEnvironment(new Uygulama);
// A fixed day in place of the clock. It is the issue date, the end of a period given without one,
// and the day from which overdue days are counted.
const QString BUGUN = "2025-06-30";

// The helpers fill in the fields that make a record a sale or a collection and save it through the
// same modules the program uses, so the statements are drawn from real ledger entries.
class EkstreBelge : public BelgeTest {
  protected:
    void SetUp() override {
        BelgeTest::SetUp();
        // The name holds an ampersand and Turkish letters, so a statement that loses or escapes
        // them wrongly fails its text checks.
        cid = hesap("Işık Yapı & Ltd.", "TRY",
                    Kayit{{"kod", "C-042"}, {"adres", "Gül Sok. 3"}, {"il", "İstanbul"}});
    }
    // `ek` is a copy, so the caller's record is not touched. The fields set here are written after
    // the caller's own.
    qint64 fatura(qint64 c, const QString& tarih, const Kayitlar& satirlar, Kayit ek = {}) {
        ek.ayarla("yon", "satis");
        ek.ayarla("cari_id", c);
        ek.ayarla("tarih", tarih);
        return fatura::kaydet(*v, ek, satirlar);
    }
    // The amount is text in whole units, "100" being 100,00, while cari::duzeltme_ekle takes
    // hundredths, 10000 for the same sum. Mixing the two is wrong by a factor of a hundred.
    qint64 tahsilat(qint64 c, const QString& tarih, const QString& tutar, Kayit ek = {}) {
        ek.ayarla("yon", "tahsilat");
        ek.ayarla("cari_id", c);
        ek.ayarla("tarih", tarih);
        ek.ayarla("tutar", tutar);
        return odeme::kaydet(*v, ek);
    }
    // Two statements kept in one test need different file names, or the second takes the place of
    // the first.
    QString yaz(qint64 c, const QString& bas = {}, const QString& bit = {}, bool detayli = true,
                const QString& ad = "ekstre.pdf") {
        const QString y = pdf(ad);
        EXPECT_EQ(B::ekstre_pdf(*v, c, y, bas, bit, detayli, BUGUN), y);
        return y;
    }
    qint64 cid = 0;
};

}  // namespace

TEST_F(EkstreBelge, PeriodStatementWithCarryOverItemsAndTotals) {
    // Dated before the period, so its 500,00 appears as the opening balance and its own row does
    // not.
    cari::duzeltme_ekle(*v, cid, 50000, "borc", "2025-01-10", "Eski borç", {}, {}, "D-1");
    const qint64 fid =
        fatura(cid, "2025-02-03",
               {satir("Boya", "2", "100", 20, Kayit{{"iskonto_oran", "10"}, {"aciklama", "beyaz"}}),
                satir("Fırça", "1", "50", 0)},
               Kayit{{"vade", "2025-03-05"}, {"aciklama", "Şubat"}});
    // The number is given on saving, so it is read back for the expected text.
    const QString no = fatura::getir(*v, fid).metin("no");
    tahsilat(cid, "2025-02-10", "100");
    // 500,00 + 266,00 − 100,00 leaves 666,00 owed by the customer. Taking off 10.000,00 turns that
    // into 9.334,00 owed to them, so the mark changes from (B) to (A). The text also carries <x>
    // and &, which must be printed as they are and not taken for markup.
    cari::duzeltme_ekle(*v, cid, 1000000, "alacak", "2025-02-20", "İade <x> & fark", {}, {}, "A-9");
    const QString y = yaz(cid, "2025-02-01", "2025-02-28");
    ortak_kontrol(y, "Ekstre Işık Yapı & Ltd.");
    const QString m = metin(y);
    SIRALI(m, "CARİ HESAP EKSTRESİ", "Dönem 01.02.2025 – 28.02.2025", "Düzenleme 30.06.2025",
           "Cari kodu C-042");
    SIRALI(m, "SAYIN", "Işık Yapı & Ltd.", "Gül Sok. 3 İstanbul");
    // 2 × 100 less 10 % plus 20 % VAT, and 50 without VAT: 266,00.
    SIRALI(m, "Tarih Belge No Açıklama Vade Borç Alacak Bakiye\n",
           "01.02.2025 Devreden bakiye 500,00 (B)\n", "03.02.2025 " + no,
           "05.03.2025 266,00 766,00 (B)\n", "Mal / hizmet Miktar Birim fiyat Tutar\n",
           "Boya — beyaz (isk. %10,00) (KDV %20) 2 Adet 100,00 ₺ 180,00 ₺\n",
           "Fırça 1 Adet 50,00 ₺ 50,00 ₺\n", "KDV 36,00 ₺\n", "10.02.2025", "100,00 666,00 (B)\n",
           "20.02.2025 A-9 İade <x> & fark 10.000,00 9.334,00 (A)\n",
           "Dönem toplamı 266,00 10.100,00 9.334,00 (A)\n");
    EXPECT_FALSE(m.contains("Eski borç")) << "rows before the period only make the carry-over";
    SIRALI(
        m, "Bakiye: 9.334,00 ₺ — Tarafımız size borçludur.",
        "(B) Borç bakiyesi: cari tarafımıza borçlu · (A) Alacak bakiyesi: tarafımız cariye borçlu");
    EXPECT_FALSE(m.contains("Vadesi geçmiş")) << "no overdue line on a credit balance";
    // This is part of the note on accounts kept in another currency, which a lira account must not
    // show.
    EXPECT_FALSE(m.contains("olarak tutulur"));
    EXPECT_TRUE(
        m.contains("Örnek Ticaret & Oğulları Ltd. Şti. · Cari ekstre: Işık Yapı & Ltd. Sayfa 1"))
        << m.toStdString();

    // The summary form has no item tables.
    const QString ozet = metin(yaz(cid, "2025-02-01", "2025-02-28", false, "ozet.pdf"));
    EXPECT_FALSE(ozet.contains("Mal / hizmet"));
    EXPECT_FALSE(ozet.contains("Boya"));
    // Leaving out the item tables must not change the totals.
    EXPECT_TRUE(ozet.contains("Dönem toplamı 266,00 10.100,00 9.334,00 (A)"));
}

TEST_F(EkstreBelge, EmptyStatementHasHeaderAndTotalsOnly) {
    // With no dates given, the period starts at the word "Başlangıç" and ends on BUGUN.
    const QString m = metin(yaz(cid));
    SIRALI(m, "Dönem Başlangıç – 30.06.2025", "Tarih Belge No Açıklama Borç Alacak Bakiye\n",
           "Dönem toplamı 0,00 0,00 0,00\n", "Bakiye: 0,00 ₺ — Hesap kapalıdır (bakiye sıfır).");
    EXPECT_FALSE(m.contains("Vade"));
    EXPECT_FALSE(m.contains("Devreden"));
    // The line end keeps this to balances, since the legend's "(B)" is followed by words.
    EXPECT_FALSE(m.contains("(B)\n"));
    EXPECT_FALSE(m.contains("Vadesi geçmiş"));
}

TEST_F(EkstreBelge, DueDateColumnOnlyWhenARowHasADifferentDueDate) {
    // The due date equals the entry's date, which does not count as different, so no column
    // appears.
    cari::duzeltme_ekle(*v, cid, 10000, "borc", "2025-03-01", "Aynı gün", "2025-03-01");
    const QString m = metin(yaz(cid, {}, {}, true, "a.pdf"));
    EXPECT_TRUE(m.contains("Tarih Belge No Açıklama Borç Alacak Bakiye\n")) << m.toStdString();
    EXPECT_TRUE(m.contains("01.03.2025 Aynı gün 100,00 100,00 (B)\n")) << m.toStdString();
    // One row with a later due date brings the column in for the whole table. The first row then
    // leaves its cell empty, and its text runs straight on to the amounts.
    cari::duzeltme_ekle(*v, cid, 5000, "borc", "2025-03-02", "Vadeli", "2025-04-01");
    const QString m2 = metin(yaz(cid, {}, {}, true, "b.pdf"));
    SIRALI(m2, "Tarih Belge No Açıklama Vade Borç Alacak Bakiye\n",
           "01.03.2025 Aynı gün 100,00 100,00 (B)\n",
           "02.03.2025 Vadeli 01.04.2025 50,00 150,00 (B)\n");
    SIRALI(m2, "Bakiye: 150,00 ₺ — Cari hesabınız bize borçludur.");
}

TEST_F(EkstreBelge, OverdueLineOnADebitBalance) {
    cari::duzeltme_ekle(*v, cid, 5000, "borc", "2025-05-01", "Eski",
                        "2025-05-21");  // 40 days overdue
    cari::duzeltme_ekle(*v, cid, 10000, "borc", "2025-06-01", "Yeni",
                        "2025-06-18");  // 12 days overdue
    // Due after BUGUN, so it counts in the balance, 50 + 100 + 70 = 220, but not in the overdue
    // 150. The oldest overdue entry gives the 40 days: 10 left in May and 30 in June.
    cari::duzeltme_ekle(*v, cid, 7000, "borc", "2025-06-20", "Gelecek", "2025-07-20");
    const QString m = metin(yaz(cid));
    SIRALI(m, "Bakiye: 220,00 ₺ — Cari hesabınız bize borçludur.",
           "Vadesi geçmiş tutar: 150,00 ₺ (en eski 40 gün)", "(B) Borç bakiyesi");
}

TEST_F(EkstreBelge, ForeignCurrencyAccountInItsOwnCurrency) {
    const qint64 usd = hesap("Global Trade Inc.", "USD");
    // At a rate of 32 this is 32.000 lira, the figure that the last check makes sure is not
    // printed.
    fatura(usd, "2025-03-01", {satir("Danışmanlık", "1", "1000", 0)},
           Kayit{{"para", "USD"}, {"kur", "32"}});
    tahsilat(usd, "2025-03-15", "3300", Kayit{{"cari_kur", "33"}});  // 3.300 TL at 33: 100 $
    const QString y = yaz(usd);
    ortak_kontrol(y, "Ekstre Global Trade Inc.");
    const QString m = metin(y);
    SIRALI(m, "Tarih Belge No Açıklama Borç ($) Alacak ($) Bakiye ($)\n", "1.000,00 1.000,00 (B)\n",
           "15.03.2025", "100,00 900,00 (B)\n", "Dönem toplamı 1.000,00 100,00 900,00 (B)\n");
    SIRALI(tek(m), "Bakiye: 900,00 $ — Cari hesabınız bize borçludur.",
           "Hesap USD olarak tutulur. TL ödemeler ödeme günü kuruyla USD'ye çevrilip bakiyeden "
           "düşülmüştür "
           "(açıklamada TL tutarı ve kur yazar).");
    EXPECT_FALSE(m.contains("32.000")) << "lira amounts are not the ledger's figures here";
}

// Unit prices keep up to four places, as the invoice prints them: the lines multiply out.
TEST_F(EkstreBelge, UnitPricesWithTheirPlaces) {
    const qint64 eur = hesap("Euro Boya GmbH", "EUR");
    // Prices show at least two places and at most four, while line totals are rounded to two: 4 ×
    // 150,0025 = 600,01, 2 × 12,3456 = 24,6912 gives 24,69, and 12,5 is printed as 12,50.
    fatura(cid, "2025-03-01",
           {satir("Vida", "1000", "0.075", 0), satir("Astar", "4", "150.0025", 0),
            satir("Macun", "2", "12.3456", 0), satir("Fırça", "3", "12.5", 0)});
    fatura(eur, "2025-03-02", {satir("Boya", "3", "3.0775", 0)},
           Kayit{{"para", "EUR"}, {"kur", "35"}});
    const struct {
        qint64 cari;
        const char* satir;
    } durumlar[] = {
        {cid, "Vida 1.000 Adet 0,075 ₺ 75,00 ₺\n"},
        {cid, "Astar 4 Adet 150,0025 ₺ 600,01 ₺\n"},
        {cid, "Macun 2 Adet 12,3456 ₺ 24,69 ₺\n"},
        {cid, "Fırça 3 Adet 12,50 ₺ 37,50 ₺\n"},
        {eur, "Boya 3 Adet 3,0775 € 9,23 €\n"},
    };
    // The file is named after the account, so the cases of one account write the same statement
    // again over the last.
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.satir);
        const QString m = metin(yaz(d.cari, {}, {}, true, QString::number(d.cari) + ".pdf"));
        EXPECT_TRUE(m.contains(QString::fromUtf8(d.satir))) << m.toStdString();
    }
}

TEST_F(EkstreBelge, LongStatementRepeatsItsHeaderAndFooterOnEveryPage) {
    // Every third entry is a credit. Days run from 1 to 28, so each date is valid in every month,
    // and no two entries share one: i = 27 gives 28 January, i = 28 gives 1 February and i = 150
    // gives 11 June, still before BUGUN. The order of the rows is thus settled by date alone.
    for (int i = 1; i <= 150; ++i)
        cari::duzeltme_ekle(*v, cid, 1000 * i, i % 3 ? "borc" : "alacak",
                            QStringLiteral("2025-%1-%2")
                                .arg(1 + i / 28, 2, 10, QChar('0'))
                                .arg(1 + i % 28, 2, 10, QChar('0')),
                            QStringLiteral("Hareket %1 çğıöşü").arg(i), {}, {},
                            QStringLiteral("B-%1").arg(i));
    const QString y = yaz(cid);
    const int n = sayfa_sayisi(y);
    // Three pages at least, so that one of them is neither the first nor the last.
    ASSERT_GE(n, 3);
    for (int s = 1; s <= n; ++s) {
        const QString m = metin(y, s);
        EXPECT_TRUE(m.contains("Tarih Belge No Açıklama Borç Alacak Bakiye\n"))
            << "header on page " << s;
        EXPECT_TRUE(
            m.contains("Örnek Ticaret & Oğulları Ltd. Şti. · Cari ekstre: Işık Yapı & Ltd. Sayfa " +
                       QString::number(s)))
            << "footer on page " << s << "\n"
            << m.toStdString();
    }
    QStringList sira;
    for (int i = 1; i <= 150; ++i) sira << QStringLiteral("B-%1 Hareket %1 çğıöşü").arg(i);
    // The whole document is read here, so an entry lost where one page ends and the next begins
    // would be noticed.
    SIRALI(metin(y), sira);
}

TEST_F(EkstreBelge, MissingAccountOrBadStartDateWritesNothing) {
    const QString y = pdf("yok.pdf");
    try {
        B::ekstre_pdf(*v, 999, y);
        ADD_FAILURE() << "no error";
    } catch (const cari::CariHatasi& e) {
        EXPECT_EQ(e.mesaj(), "Cari bulunamadı.");
    }
    // The date is in the printed form and not the year-first form used elsewhere, and must be
    // refused rather than read as some other day.
    EXPECT_THROW(B::ekstre_pdf(*v, cid, y, "01.02.2025"), hata::Hata);
    // Both failed calls were given this same path, so one look covers the two.
    EXPECT_FALSE(QFileInfo::exists(y));
}
