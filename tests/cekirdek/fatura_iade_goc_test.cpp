// The one-time correction of return-invoice ledger rows, run by opening a real file.
#include <QRegularExpression>

#include "cekirdek/fatura.h"
#include "cekirdek/veri.h"
#include "yardim/yardim.h"

using veri::Baglanti;
using veri::Veri;

namespace {

// Checks a correction that runs while Veri opens a file and swaps the sides of return-invoice
// ledger rows written the wrong way round. The tests save invoices through Veri, close it, and
// damage the file over a plain Baglanti, which leaves the rows and the flag as they are. Opening
// Veri again should repair the rows and set the iade_goc entry in meta; while that entry exists,
// later openings leave the ledger alone. Veri is closed before each plain connection opens the
// same file.
QString bayrak(Baglanti& b) {
    return b.deger("SELECT deger FROM meta WHERE anahtar='iade_goc'").toString();
}

// Side and text of each invoice's ledger rows, by invoice id.
QStringList defter(Baglanti& b) {
    QStringList l;
    for (const Kayit& r :
         b.q("SELECT fatura_id, borc, alacak, aciklama FROM hareket ORDER BY fatura_id, id"))
        l << QStringLiteral("%1:%2/%3 %4")
                 .arg(r.tam("fatura_id"))
                 .arg(r.tam("borc"))
                 .arg(r.tam("alacak"))
                 .arg(r.metin("aciklama"));
    return l;
}

// Turns every return's row to the side earlier versions used.
void ters_cevir(Baglanti& b) {
    // SQL evaluates both right-hand sides on the old row, so this is a true swap without a
    // temporary column. A second run would undo the first.
    b.q("UPDATE hareket SET borc=alacak, alacak=borc WHERE fatura_id IN (SELECT id FROM fatura "
        "WHERE tip='IADE')");
}

}  // namespace

TEST(FaturaIadeGoc, OpeningANewFileSetsTheFlag) {
    yardim::GeciciKlasor tmp;
    { Veri v(tmp.yol("yeni.kovd")); }
    // Read-only, so the flag found here must have been written by the opening above.
    Baglanti b(tmp.yol("yeni.kovd"), Baglanti::Kip::SaltOku);
    EXPECT_TRUE(
        QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)").match(bayrak(b)).hasMatch());
}

TEST(FaturaIadeGoc, WrongSidedReturnsAreCorrectedOnceWhenTheFileIsOpened) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("eski.kovd");
    qint64 satis_iade = 0, alis_iade = 0, satis = 0;
    {
        Veri v(yol);
        const qint64 c = v.ekle("cari", Kayit{{"unvan", "Müşteri"}});
        // 100 plus 20 % VAT makes each invoice 12000 in hundredths, so the three ledger rows
        // differ only in side and text.
        const Kayitlar kalem = {Kayit{{"ad", "Mal"}, {"fiyat", "100"}, {"kdv_oran", 20}}};
        satis_iade = fatura::kaydet(
            v, Kayit{{"yon", "satis"}, {"tip", "IADE"}, {"cari_id", c}, {"tarih", "2024-05-02"}},
            kalem);
        alis_iade = fatura::kaydet(
            v, Kayit{{"yon", "alis"}, {"tip", "IADE"}, {"cari_id", c}, {"tarih", "2024-05-03"}},
            kalem);
        satis = fatura::kaydet(v, Kayit{{"yon", "satis"}, {"cari_id", c}, {"tarih", "2024-05-04"}},
                               kalem);
        v.kapat();
    }
    // In order of saving, which must match the order by invoice id in defter. A customer's return
    // goes to alacak, a return to a supplier to borc, the same side as a sale.
    const QStringList dogru = {
        QStringLiteral("%1:0/12000 İade faturası (müşteriden)").arg(satis_iade),
        QStringLiteral("%1:12000/0 İade faturası (tedarikçiye)").arg(alis_iade),
        QStringLiteral("%1:12000/0 Satış faturası").arg(satis),
    };
    {
        // The file as an earlier version left it: returns on the other side, no flag.
        Baglanti b(yol);
        ASSERT_EQ(defter(b), dogru);
        ters_cevir(b);
        b.q("DELETE FROM meta WHERE anahtar='iade_goc'");
        // Makes sure the damage took effect; otherwise the repair checked below would prove
        // nothing.
        ASSERT_NE(defter(b), dogru);
    }
    QString ilk_bayrak;
    {
        Veri v(yol);
        v.kapat();
        Baglanti b(yol, Baglanti::Kip::SaltOku);
        EXPECT_EQ(defter(b), dogru);
        ilk_bayrak = bayrak(b);
        EXPECT_FALSE(ilk_bayrak.isEmpty());
    }
    {
        // With the flag set the correction does not run again.
        Baglanti b(yol);
        // The rows are wrong again but the flag is still there, so the next opening has to leave
        // them wrong.
        ters_cevir(b);
    }
    {
        Veri v(yol);
        v.kapat();
        Baglanti b(yol, Baglanti::Kip::SaltOku);
        EXPECT_NE(defter(b), dogru);
        // The sale was not swapped, so its row must still match while the list as a whole differs.
        EXPECT_EQ(defter(b)[2], dogru[2]);
        EXPECT_EQ(bayrak(b), ilk_bayrak);
    }
}

TEST(FaturaIadeGoc, AFailedCorrectionIsRolledBackAndRunsAgainAtTheNextOpening) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("bozuk.kovd");
    qint64 iade = 0;
    {
        Veri v(yol);
        const qint64 c = v.ekle("cari", Kayit{{"unvan", "Müşteri"}});
        iade = fatura::kaydet(
            v, Kayit{{"yon", "satis"}, {"tip", "IADE"}, {"cari_id", c}, {"tarih", "2024-05-02"}},
            {Kayit{{"ad", "Mal"}, {"fiyat", "50"}, {"kdv_oran", 0}}});
        v.kapat();
    }
    {
        Baglanti b(yol);
        ters_cevir(b);
        b.q("DELETE FROM meta WHERE anahtar='iade_goc'");
        // A later return whose account is gone: its ledger row cannot be written.
        b.q("INSERT INTO fatura (yon, tip, tarih, cari_id, durum, tl_tutar) VALUES "
            "('satis','IADE','2024-06-01',999,'kesildi',1)");
    }
    // The correction's error reaches whoever opens the file, and the constructor yields no object.
    EXPECT_THROW(Veri v(yol), hata::MotorHatasi);
    {
        Baglanti b(yol);
        // The valid return still shows its swapped side, 5000/0, and the flag is missing: rows and
        // flag change together or not at all. A flag left behind here would block the retry below.
        EXPECT_EQ(defter(b), QStringList{QStringLiteral("%1:5000/0 ").arg(iade) +
                                         "İade faturası (müşteriden)"});
        EXPECT_TRUE(bayrak(b).isEmpty());
        // Removes the cause of the failure, so the next opening can correct the remaining return
        // and set the flag.
        b.q("DELETE FROM fatura WHERE cari_id=999");
    }
    Veri v(yol);
    v.kapat();
    Baglanti b(yol, Baglanti::Kip::SaltOku);
    EXPECT_EQ(defter(b),
              QStringList{QStringLiteral("%1:0/5000 ").arg(iade) + "İade faturası (müşteriden)"});
    EXPECT_FALSE(bayrak(b).isEmpty());
}
