// An account workbook of more rows than an account list has is confirmed first.
#include "arayuz/cariler/cariler_ortak.h"
#include "yardim/openpyxl.h"

using namespace cari_test;

namespace {

// Builds workbooks of a chosen number of titled rows and imports them on both sides of the ten
// thousand limit. The test declines at different questions and uses the number of boxes shown so
// far to tell which questions were asked, while the account count proves that nothing was written.
class BuyukIceAl : public CariTest {
  protected:
    QString kitap(int n) {
        // The row count is part of the file name, so the workbooks of 10001 and 10000 rows lie
        // side by side.
        const QString yol = tmp.yol(QStringLiteral("cariler_%1.xlsx").arg(n));
        yardim::python(
            QStringLiteral(
                "import sys, openpyxl\n"
                "wb = openpyxl.Workbook(write_only=True); ws = wb.create_sheet('Cariler')\n"
                "ws.append(['Ünvan'])\n"
                "for i in range(int(sys.argv[2])):\n"
                "    ws.append(['Toplu Cari %d' % i])\n"
                "wb.save(sys.argv[1])\n"),
            {yol, QString::number(n)});
        return yol;
    }
    qint64 cari_sayisi() { return v->deger("SELECT COUNT(*) FROM cari").toLongLong(); }
};

}  // namespace

TEST_F(BuyukIceAl, MoreThanTenThousandRowsAskFirstNamingTheCount) {
    OPENPYXL_GEREKLI();
    CarilerSayfasi* s = sayfa();
    const qint64 once = cari_sayisi();

    // Declined at the first question: nothing else is asked, nothing written.
    const QString buyuk = kitap(10001);
    kanca.acma_cevaplari = {buyuk};
    kanca.cevaplar = {"Vazgeç"};
    menu_sec(s->excel_b, "Excel'den cari aktar…");
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin,
              QStringLiteral("Dosyada 10.001 cari satırı var; bu, bir cari listesi için çok "
                             "fazla. Gerçekten bu kadar cari aktarılsın mı?"));
    EXPECT_EQ(kanca.kutular[0].dugmeler, (QStringList{"Devam et", "Vazgeç"}));
    EXPECT_EQ(cari_sayisi(), once);

    // Going on leads to the usual question.
    kanca.acma_cevaplari = {buyuk};
    // Answers are used in the order of the questions: the first accepts the size, the second
    // declines the preview.
    kanca.cevaplar = {"Devam et", "Vazgeç"};
    menu_sec(s->excel_b, "Excel'den cari aktar…");
    // One box from the declined run and two from this one.
    ASSERT_EQ(kanca.kutular.size(), 3);
    EXPECT_TRUE(kanca.kutular[2].metin.startsWith(
        QStringLiteral("10001 cari bulundu. Aktarılsın mı?\n(Aynı vergi numaralı cariler atlanır.)\n\n"
                       "10001 satır aktarılacak, 0 satır uyarıyla aktarılacak, 0 satır atlanacak.")))
        << kanca.kutular[2].metin.toStdString();
    EXPECT_EQ(cari_sayisi(), once);

    // Ten thousand is still an ordinary list.
    kanca.acma_cevaplari = {kitap(10000)};
    kanca.cevaplar = {"Vazgeç"};
    menu_sec(s->excel_b, "Excel'den cari aktar…");
    // Three boxes so far and a single new one: at exactly 10000 rows the size question is skipped.
    ASSERT_EQ(kanca.kutular.size(), 4);
    EXPECT_TRUE(kanca.kutular[3].metin.startsWith(QStringLiteral("10000 cari bulundu.")));
}
