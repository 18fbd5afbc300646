// Invoice form: a product priced in another currency than the invoice's goes into the
// line converted (at the invoice's rate, or at the day's rate of the product's currency
// on a lira invoice), marked and explained; without a rate its price stays empty with a
// note, and the stored line holds the converted price.
#include <QAction>

#include "fatura_form_ortak.h"
#include "cekirdek/hata.h"

using namespace fatura_form_test;
namespace F = fatura;

namespace {

class FaturaDovizFiyat : public FaturaFormTest {
  protected:
    void SetUp() override {
        FaturaFormTest::SetUp();
        lira = urun::ekle(*v, Kayit{{"ad", "Pompa"},
                                    {"satis_fiyat", "1234.5678"},
                                    {"alis_fiyat", "1000"},
                                    {"para", "TRY"},
                                    {"kdv", 20}});
        avro = urun::ekle(*v, Kayit{{"ad", "Valf"},
                                    {"satis_fiyat", "120"},
                                    {"alis_fiyat", "99.99"},
                                    {"para", "EUR"},
                                    {"kdv", 20}});
    }

    // Picks product `ad` on the first row.
    static FaturaForm::Satir sec(FaturaForm& f, const QString& ad, int r = 0) {
        auto s = f._satirlar()[r];
        s.ad->setText(ad);
        f._urun_secildi(s.ad, ad);
        return s;
    }
    static bool isaretli(const FaturaForm::Satir& s) {
        for (QAction* a : s.fiyat->actions())
            if (a->isVisible()) return true;
        return false;
    }
    // The stored line's price, read through a connection of its own.
    QString kayitli_fiyat(qint64 fid) const {
        veri::Veri b(yol);
        const QString f = b.deger(QStringLiteral("SELECT fiyat FROM fatura_satir WHERE fatura_id=?"),
                                  {fid})
                              .toString();
        b.kapat();
        return f;
    }

    qint64 lira = 0, avro = 0;
};

TEST_F(FaturaDovizFiyat, LiraProductOnADollarInvoiceAtItsRate) {
    kur_ver(QStringLiteral("43.1234"));
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    f->para->setCurrentText(QStringLiteral("USD"));
    ASSERT_TRUE(bekle_kur(*f));
    ASSERT_EQ(f->kur->text(), "43,1234");
    const auto s = sec(*f, QStringLiteral("Pompa"));
    // 1234,5678 / 43,1234, to the price's four places.
    EXPECT_EQ(s.fiyat->text(), "28,6287");
    EXPECT_TRUE(isaretli(s));
    EXPECT_EQ(s.fiyat->toolTip(),
              "Ürünün fiyatı 1.234,5678 TRY; fatura kuru 43,1234 ile çevrildi.");
    EXPECT_TRUE(f->uyari->etiket->text().contains(
        "1. kalem: Ürünün fiyatı 1.234,5678 TRY; fatura kuru 43,1234 ile çevrildi."));
    EXPECT_EQ(s.tutar->text(), "28,63 $");

    // Another rate converts the product's price again while the price is the program's.
    f->kur->setText(QStringLiteral("40"));
    Q_EMIT f->kur->degisti();
    EXPECT_EQ(s.fiyat->text(), "30,8642");
    // Back in lira the product's own price returns, unmarked.
    f->para->setCurrentText(QStringLiteral("TRY"));
    EXPECT_EQ(s.fiyat->text(), "1.234,5678");
    EXPECT_FALSE(isaretli(s));
    EXPECT_EQ(s.fiyat->toolTip(), "");
    f->para->setCurrentText(QStringLiteral("USD"));
    ASSERT_TRUE(bekle_kur(*f));
    EXPECT_EQ(s.fiyat->text(), "28,6287");

    // A price the user types is the user's: no rate changes it.
    s.fiyat->setFocus();
    s.fiyat->selectAll();
    yardim::yaz(s.fiyat, QStringLiteral("30"));
    f->kur->setText(QStringLiteral("50"));
    Q_EMIT f->kur->degisti();
    EXPECT_EQ(s.fiyat->deger(), Ondalik(30));
    EXPECT_FALSE(isaretli(s));
    EXPECT_EQ(s.fiyat->toolTip(), "");
    EXPECT_FALSE(f->uyari->etiket->text().contains("çevrildi"));
    f->kur->setText(QStringLiteral("43,1234"));
    Q_EMIT f->kur->degisti();

    // Stored as converted, read back through its own connection.
    sec(*f, QStringLiteral("Pompa"));
    f->_kaydet(QStringLiteral("taslak"));
    ASSERT_TRUE(f->fid) << kanca.metinler().join(u'\n').toStdString();
    EXPECT_EQ(para::dec(kayitli_fiyat(*f->fid)), para::dec("28.6287"));
}

TEST_F(FaturaDovizFiyat, WithoutTheInvoicesRateThePriceWaits) {
    kanca.kur = [](const QString&, const QString&, const QString&) -> ortak::KurCevabi {
        throw hata::Hata(QStringLiteral("Kur servisine ulaşılamadı."));
    };
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    f->para->setCurrentText(QStringLiteral("USD"));
    ASSERT_TRUE(bekle_kur(*f));
    ASSERT_EQ(f->kur->text(), "");
    const auto s = sec(*f, QStringLiteral("Pompa"));
    // Never the lira figure as dollars.
    EXPECT_EQ(s.fiyat->text(), "");
    EXPECT_TRUE(isaretli(s));
    EXPECT_EQ(s.fiyat->placeholderText(), "Kur girin");
    EXPECT_EQ(s.fiyat->toolTip(),
              "Ürünün fiyatı 1.234,5678 TRY; çevirmek için faturanın kurunu girin.");
    EXPECT_TRUE(f->uyari->etiket->text().contains("1. kalem: Ürünün fiyatı 1.234,5678 TRY; "
                                                  "çevirmek için faturanın kurunu girin."));
    // The rate typed, the price comes.
    f->kur->setFocus();
    yardim::yaz(f->kur, QStringLiteral("43,1234"));
    EXPECT_EQ(s.fiyat->text(), "28,6287");
    EXPECT_EQ(s.fiyat->placeholderText(), "0,00");  // its own again
    f->_kaydet(QStringLiteral("taslak"));
    ASSERT_TRUE(f->fid);
    EXPECT_EQ(para::dec(kayitli_fiyat(*f->fid)), para::dec("28.6287"));
}

TEST_F(FaturaDovizFiyat, EuroProductOnALiraPurchaseAtTheDaysRate) {
    kur_ver(QStringLiteral("35.5"), QStringLiteral("29.12.2026"));
    auto f = ac(QStringLiteral("alis"), std::nullopt, tedarikci);
    f->no->setText(QStringLiteral("T-1"));
    const auto s = sec(*f, QStringLiteral("Valf"));
    // The day's rate is on its way: nothing in the price meanwhile.
    cevaplar_gelir();
    EXPECT_EQ(kur_sorulari_al(), (QStringList{"EUR|" + bugun() + "|alis"}));
    // 99,99 € (the purchase price) × 35,5.
    EXPECT_EQ(s.fiyat->text(), "3.549,645");
    EXPECT_TRUE(isaretli(s));
    const QString gun = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(s.fiyat->toolTip(),
              "Ürünün fiyatı 99,99 EUR; " + gun + " EUR kuru 35,5000 ile çevrildi.");
    f->_kaydet(QStringLiteral("taslak"));
    ASSERT_TRUE(f->fid);
    EXPECT_EQ(para::dec(kayitli_fiyat(*f->fid)), para::dec("3549.645"));
    // The product of the invoice's own currency goes in as it is.
    const auto l = sec(*f, QStringLiteral("Pompa"), 1);
    EXPECT_EQ(l.fiyat->text(), "1.000,00");
    EXPECT_FALSE(isaretli(l));
}

TEST_F(FaturaDovizFiyat, NoDaysRateLeavesThePriceEmpty) {
    kanca.kur = [](const QString&, const QString&, const QString&) -> ortak::KurCevabi {
        return {std::nullopt, QStringLiteral("TCMB listesi alınamadı")};
    };
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    const auto s = sec(*f, QStringLiteral("Valf"));
    cevaplar_gelir();
    EXPECT_EQ(s.fiyat->text(), "");
    const QString gun = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(s.fiyat->toolTip(), "Ürünün fiyatı 120,00 EUR; " + gun +
                                      " EUR kuru alınamadı (TCMB listesi alınamadı). Birim "
                                      "fiyatı TRY olarak girin.");
    EXPECT_TRUE(isaretli(s));
}

}  // namespace
