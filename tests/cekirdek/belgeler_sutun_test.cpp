// Column titles of the invoice document on one line, rates with the places they were
// computed with, and footers without a bare separator, read back with pdftotext.
#include "belgeler_ortak.h"
#include "cekirdek/fatura.h"

using namespace belge_test;
namespace B = belgeler;
namespace F = fatura;

namespace {

const auto* uygulama = ::testing::AddGlobalTestEnvironment(new Uygulama);

class SutunBelge : public BelgeTest {
  protected:
    qint64 fatura(const Kayitlar& satirlar) {
        const qint64 c = hesap("Işık Yapı Ltd.");
        return F::kaydet(*v, Kayit{{"cari_id", c}, {"yon", "satis"}, {"tarih", "2025-03-05"}},
                         satirlar, "kesildi");
    }
    // The line of the text that holds `parca`.
    static QString satiri(const QString& m, const QString& parca) {
        for (const QString& s : m.split('\n'))
            if (s.contains(parca)) return s;
        return {};
    }
};

}  // namespace

TEST_F(SutunBelge, RateTitlesStayOnTheHeaderLine) {
    // With and without the discount column.
    for (const bool iskontolu : {true, false}) {
        Kayit ek;
        if (iskontolu) ek.ayarla("iskonto_oran", "5");
        const QString y = pdf(iskontolu ? "isk.pdf" : "duz.pdf");
        B::fatura_pdf(*v, fatura({satir("Vida", "3", "10", 20, ek)}), y);
        const QString m = metin(y);
        const QString baslik = satiri(m, "Mal / Hizmet");
        EXPECT_TRUE(baslik.contains("KDV % KDV Tutar")) << m.toStdString();
        EXPECT_EQ(baslik.contains("İsk. %"), iskontolu) << m.toStdString();
        // Nothing of a title is left for a second line.
        const QString sonraki = m.section(baslik + '\n', 1).section('\n', 0, 0);
        EXPECT_FALSE(sonraki.startsWith('%')) << m.toStdString();
    }
}

TEST_F(SutunBelge, DiscountRatePrintsWithItsOwnPlaces) {
    const struct {
        QString oran, yazi;
    } durumlar[] = {{"7.1234", "7,1234"}, {"7.5", "7,50"}, {"10", "10,00"}, {"12.125", "12,125"}};
    Kayitlar satirlar;
    for (const auto& d : durumlar)
        satirlar << satir("Kalem " + d.yazi, "1", "1000", 20, Kayit{{"iskonto_oran", d.oran}});
    const QString y = pdf("oran.pdf");
    B::fatura_pdf(*v, fatura(satirlar), y);
    const QString m = metin(y);
    for (const auto& d : durumlar) {
        const QString s = satiri(m, "Kalem " + d.yazi + " ");
        // 1.000,00 less the rate: the line is computed with the same figure it shows.
        EXPECT_TRUE(s.contains(" 1.000,00 " + d.yazi + " %20 ")) << s.toStdString() << "\n"
                                                                  << m.toStdString();
    }
    // 1.000,00 × 7,1234 % = 71,234 → 71,23 off: 928,77.
    EXPECT_TRUE(satiri(m, "Kalem 7,1234").endsWith(" 928,77")) << m.toStdString();
}

TEST_F(SutunBelge, EmptyCompanyTitleLeavesNoBareSeparator) {
    v->yaz("UPDATE firma SET unvan=NULL");
    const QString y = pdf("f.pdf");
    B::fatura_pdf(*v, fatura({satir("Vida", "1", "10", 20)}), y);
    const QString m = metin(y);
    const QString no = F::getir(*v, 1).metin("no");
    EXPECT_TRUE(m.contains("\n" + no + " · Tarvelo Rizu Sayfa 1")) << m.toStdString();
    EXPECT_FALSE(m.contains(QRegularExpression("(^|\\n)·"))) << m.toStdString();
}
