// Balance reconciliation letter and aging report, read back from the written PDF.
#include "belgeler_ortak.h"

using namespace belge_test;
namespace B = belgeler;

namespace {

// Account entries are booked, then printed as a reconciliation letter or an aging report and read
// back from the PDF. The borc() and alacak() helpers write the entries, and the balance or the day
// counts follow from their dates. The day taken as today is passed in wherever dates are checked,
// so those results do not depend on the day the tests run. Letters are portrait and about one
// account; reports are landscape and list the accounts with open items in one direction.
const auto* uygulama = ::testing::AddGlobalTestEnvironment(new Uygulama);

// Starts with one lira account without entries; tests add their own entries and further accounts.
class MektupBelge : public BelgeTest {
  protected:
    void SetUp() override {
        BelgeTest::SetUp();
        cid = hesap("Işık Yapı Ltd.", "TRY",
                    Kayit{{"adres", "Gül Sok. 3"}, {"ilce", "Kadıköy"}, {"il", "İstanbul"}});
    }
    // Amounts are in kuruş, or the hundredth of the account's currency: 123450 is 1,234.50. The
    // due date and the rate may be left out.
    void borc(qint64 c, qint64 k, const QString& tarih, const QString& vade = {},
              const QVariant& kur = {}) {
        cari::duzeltme_ekle(*v, c, k, "borc", tarih, "Borç", vade, kur);
    }
    // Passes an empty due date to reach the rate, which comes after it in the argument list.
    void alacak(qint64 c, qint64 k, const QString& tarih, const QVariant& kur = {}) {
        cari::duzeltme_ekle(*v, c, k, "alacak", tarih, "Alacak", {}, kur);
    }
    qint64 cid = 0;
};

// The dotted blank for the other side's balance; its length must equal the one printed in the
// letter.
const QString BOS_SATIR = QString(32, '.');

}  // namespace

TEST_F(MektupBelge, LetterAsOfTodayAsksForAReplyWithinFifteenDays) {
    borc(cid, 123450, "2026-12-18");
    borc(cid, 99900, "2026-12-19");  // after the day of the letter: not counted
    const QString y = pdf("mutabakat.pdf");
    // No balance date is given, so the day of the letter serves as both. 15 days after 18 December
    // is 2 January of the next year, which also tests the change of year.
    EXPECT_EQ(B::mutabakat_pdf(*v, cid, y, {}, 15, "2026-12-18"), y);
    ortak_kontrol(y, "Mutabakat Işık Yapı Ltd.");
    const QString m = metin(y);
    ASSERT_EQ(sayfa_sayisi(y), 1);
    // The title is wider than its cell: two lines.
    SIRALI(m, "CARİ HESAP MUTABAKAT\n", "MEKTUBU\n", "Tarih 18.12.2026",
           "Mutabakat tarihi 18.12.2026");
    SIRALI(tek(m), "SAYIN", "Işık Yapı Ltd.", "Gül Sok. 3 Kadıköy / İstanbul", "Sayın yetkili,",
           "Kayıtlarımıza göre 18.12.2026 tarihi itibarıyla firmanızın cari hesabı 1.234,50 ₺ BORÇ "
           "bakiyesi "
           "(firmanızın tarafımıza borcu) vermektedir.",
           "en geç 02.01.2027 tarihine kadar", "kolaylaştıracaktır.", "Saygılarımızla,",
           "Örnek Ticaret & Oğulları Ltd. Şti.", "CEVAP (karşı firma dolduracaktır)",
           "☐ Mutabıkız.",
           "☐ Mutabık değiliz. Kayıtlarımıza göre bakiye: " + BOS_SATIR + " TL ☐ Borç ☐ Alacak",
           "Ad soyad / unvan, kaşe ve imza:", "Tarvelo Rizu Sayfa 1");
    EXPECT_EQ(m.count("Işık Yapı Ltd."), 1) << "the account is named only in its box";
}

TEST_F(MektupBelge, LetterForAPastDateCountsFromTheDayOfWriting) {
    borc(cid, 10000, "2025-12-30");
    borc(cid, 50000, "2026-01-05");
    const QString y = pdf("m.pdf");
    // Two dates are at work: the balance stops at 31 December and leaves out the January entry,
    // while the reply time of 10 days runs from the day of writing, 10 January.
    B::mutabakat_pdf(*v, cid, y, "2025-12-31", 10, "2026-01-10");
    const QString m = tek(metin(y));
    SIRALI(m, "Tarih 10.01.2026", "Mutabakat tarihi 31.12.2025",
           "Kayıtlarımıza göre 31.12.2025 tarihi", "100,00 ₺ BORÇ", "en geç 20.01.2026 tarihine");
    // An empty date counts as none.
    B::mutabakat_pdf(*v, cid, y, "", 15, "2026-01-10");
    SIRALI(tek(metin(y)), "Mutabakat tarihi 10.01.2026", "600,00 ₺ BORÇ", "en geç 25.01.2026");
}

TEST_F(MektupBelge, CreditAndZeroBalancesAndForeignCurrency) {
    const qint64 usd = hesap("Global Trade Inc.", "USD");
    alacak(usd, 50000, "2025-03-01", "32");
    const QString y = pdf("usd.pdf");
    B::mutabakat_pdf(*v, usd, y, "2025-03-31", 15, "2025-04-01");
    const QString m = tek(metin(y));
    // The direction is told by the word ALACAK and the amount prints without a minus sign. The
    // reply blank names the account's own currency.
    SIRALI(m,
           "firmanızın cari hesabı 500,00 $ ALACAK bakiyesi (tarafımızın firmanıza borcu) "
           "vermektedir.",
           "bakiye: " + BOS_SATIR + " USD ☐ Borç ☐ Alacak");
    EXPECT_FALSE(m.contains("-500"));

    const QString z = pdf("sifir.pdf");
    // This account has no entries in this test; a zero balance has its own wording, with neither a
    // direction nor an amount.
    B::mutabakat_pdf(*v, cid, z, {}, 15, "2025-04-01");
    EXPECT_TRUE(tek(metin(z)).contains("firmanızın cari hesabı sıfır bakiye vermektedir."))
        << metin(z).toStdString();

    EXPECT_THROW(B::mutabakat_pdf(*v, 999, pdf("yok.pdf")), cari::CariHatasi);
    EXPECT_FALSE(QFileInfo::exists(pdf("yok.pdf")));
}

// ---- Aging report ----------------------------------------------------------------------

TEST_F(MektupBelge, AgingReportSpreadsOpenItemsOverTheBuckets) {
    // The ages below are counted from the due date to this day, for example 21 April to 30 June is
    // 70 days, which falls in the 61–90 column.
    const QString bugun = "2025-06-30";
    borc(cid, 100000, "2025-06-01", "2025-07-15");  // not yet due
    borc(cid, 20000, "2025-06-01", "2025-06-20");   // 10 days
    borc(cid, 30000, "2025-04-01", "2025-04-21");   // 70 days
    // The line break in the name must print as two lines, and its < > and & must stay as they are.
    const qint64 b = hesap("Ahmet & <Oğlu>\nİnşaat");
    borc(b, 45050, "2025-01-01", "2025-01-10");  // 171 days
    const qint64 c = hesap("Borçlu Olduğumuz Ltd.");
    alacak(c, 99900, "2025-05-01");
    // Two accounts are expected although three have entries, because the third one is a debt of
    // the company and belongs to the other direction.
    const auto satirlar = cari::yaslandirma(*v, "alacak", bugun);
    ASSERT_EQ(satirlar.size(), 2);

    const QString y = pdf("yas.pdf");
    EXPECT_EQ(B::yaslandirma_pdf(*v, y, "alacak", bugun), y);
    ortak_kontrol(y, "Yaşlandırma", true);
    const QString m = metin(y);
    // An empty column stays blank in an account's row but prints 0,00 in the total row. The last
    // figure is the age of the oldest item, so the first account shows 70 and not 10.
    SIRALI(m, "ALACAK YAŞLANDIRMA RAPORU\n", "Örnek Ticaret & Oğulları Ltd. Şti. · 30.06.2025\n",
           "Vadesi En eski\nCari gelmemiş 1–30 gün 31–60 gün 61–90 gün 90+ gün Toplam (gün)\n",
           "Ahmet & <Oğlu>\n", "İnşaat 450,50 450,50 171\n",
           "Işık Yapı Ltd. 1.000,00 200,00 300,00 1.500,00 70\n",
           "TOPLAM 1.000,00 200,00 0,00 300,00 450,50 1.950,50\n", "Tarvelo Rizu Sayfa 1");
    EXPECT_FALSE(m.contains("Borçlu Olduğumuz"));

    const QString yb = pdf("borc.pdf");
    B::yaslandirma_pdf(*v, yb, "borc", bugun);
    const QString mb = metin(yb);
    // This entry has no due date and is aged from its own date: 1 May to 30 June is 60 days, the
    // last day of the 31–60 column.
    SIRALI(mb, "BORÇ YAŞLANDIRMA RAPORU", "Borçlu Olduğumuz Ltd. 999,00 999,00 60\n",
           "TOPLAM 0,00 0,00 999,00 0,00 0,00 999,00\n");
    EXPECT_FALSE(mb.contains("Işık Yapı"));
    // A direction that is neither of the two known words gives the debt report.
    B::yaslandirma_pdf(*v, yb, "baska", bugun);
    EXPECT_TRUE(metin(yb).contains("BORÇ YAŞLANDIRMA RAPORU"));
}

TEST_F(MektupBelge, EmptyAgingReportHasHeaderAndZeroTotals) {
    // The heading normally joins title and date with a dot, so a missing title could leave the dot
    // standing alone.
    v->yaz("UPDATE firma SET unvan=NULL");
    const QString y = pdf("bos.pdf");
    B::yaslandirma_pdf(*v, y, "alacak", "2025-06-30");
    const QString m = metin(y);
    // No company title: the date alone, no bare separator before it.
    SIRALI(m, "ALACAK YAŞLANDIRMA RAPORU\n30.06.2025\n", "Cari gelmemiş",
           "\nTOPLAM 0,00 0,00 0,00 0,00 0,00 0,00\n");
}

TEST_F(MektupBelge, LongAgingReportContinuesOnLandscapePages) {
    // Numbers are padded to three digits so that the order of the names is also the numeric order.
    // The amounts rise with the number, so a list sorted by largest amount would fail below.
    for (int i = 1; i <= 90; ++i)
        borc(hesap(QStringLiteral("Müşteri %1").arg(i, 3, 10, QChar('0'))), 1000 * i, "2025-05-01");
    const QString y = pdf("uzun.pdf");
    B::yaslandirma_pdf(*v, y, "alacak", "2025-06-30");
    const int n = sayfa_sayisi(y);
    ASSERT_GE(n, 2);
    for (int s = 1; s <= n; ++s) {
        const QString m = metin(y, s);
        EXPECT_TRUE(m.contains("Cari gelmemiş 1–30 gün")) << "header on page " << s;
        EXPECT_TRUE(m.contains("Tarvelo Rizu Sayfa " + QString::number(s))) << s;
    }
    QStringList sira;
    for (int i = 1; i <= 90; ++i) sira << QStringLiteral("Müşteri %1 ").arg(i, 3, 10, QChar('0'));
    // The total row must follow the last account, not stand at the foot of an earlier page.
    sira << "TOPLAM";
    SIRALI(metin(y), sira);
    ortak_kontrol(y, "Yaşlandırma", true);
}
