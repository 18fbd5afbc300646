// Product form over a real data file: presets of a new product, saving new and edited
// products, stored values the lists do not offer, and refusals.
#include "arayuz/urunler/urun_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "arayuz/ortak/ortak.h"
#include "cekirdek/para.h"
#include "cekirdek/urun.h"
#include "cekirdek/veri.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

// Drives the product dialog against a data file in a temporary folder and checks what reaches the
// table. A test builds the dialog through the fixture, sets its widgets, clicks save, then reads
// the row back from the store instead of trusting the widgets. Message boxes raised on the way are
// recorded by the fixture's hook object, and queued answers stand in for the user. PrintTo makes
// failed QString comparisons readable; it sits in QString's own global namespace so that
// argument-dependent lookup finds it from inside GoogleTest.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// One temporary folder, one data file and at most one dialog per test; GoogleTest builds a new
// fixture object for each test, so rows and recorded boxes do not carry over.
class UrunFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Qt needs an application object before the first widget is constructed, so this comes
        // ahead of everything else.
        yardim::uygulama();
        ASSERT_TRUE(tmp.gecerli());
        v = std::make_unique<veri::Veri>(tmp.yol(QStringLiteral("Deneme 2025.kovd")));
    }
    // The dialog was given a reference to *v, so it is destroyed before the data file is closed.
    void TearDown() override {
        form.reset();
        v->kapat();
    }
    // Replaces the dialog held by the fixture, so a reference from an earlier call dangles
    // afterwards. The new dialog is constructed before the old one is released; when its
    // constructor throws, the assignment is not reached and the old one stays.
    UrunForm& ac(std::optional<qint64> uid = {}) {
        form = std::make_unique<UrunForm>(*v, uid);
        return *form;
    }
    // A stored row written as it stands, past the core's cleaning.
    qint64 kayitli(const Kayit& r) { return v->ekle(QStringLiteral("urun"), r); }
    // Reads the row again from the data file, so a check on it proves the save and not just the
    // widget state.
    Kayit oku(qint64 uid) { return urun::getir(*v, uid); }
    // Item texts in list order, so comparisons also pin the order in which choices are offered.
    QStringList ogeler(QComboBox* c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
        return l;
    }

    // Members are destroyed in reverse order: the folder is declared first and so outlives the
    // data file inside it.
    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar kanca;
    std::unique_ptr<veri::Veri> v;
    std::unique_ptr<UrunForm> form;
};

TEST_F(UrunFormTest, YeniUrunBaslangiciVeKdvOnAyari) {
    auto& f = ac();
    EXPECT_EQ(f.windowTitle(), "Yeni ürün / hizmet");
    EXPECT_EQ(f.tur->secili(), "mal");
    EXPECT_EQ(f.kod->placeholderText(), "otomatik");
    EXPECT_EQ(f.birim->currentText(), "Adet");
    EXPECT_TRUE(f.birim->isEditable());
    EXPECT_EQ(ogeler(f.para), (QStringList{"TRY", "USD", "EUR", "GBP"}));
    EXPECT_EQ(ogeler(f.kdv), (QStringList{"%20", "%10", "%1", "%0"}));
    EXPECT_EQ(f.kdv->currentText(), "%0");  // the setting's default "0"
    // isHidden() and not isVisible(): the dialog itself is not shown here, so isVisible() would be
    // false for every child.
    EXPECT_TRUE(f.aktif->isHidden());
    EXPECT_EQ(f.satis->text(), "");

    // Pairs of stored setting and expected choice. A setting outside the list still ends on an
    // offered rate: 18 gives %20, 10,5 gives %10, and text that is no number gives %0. A product's
    // own stored 18 is treated differently and keeps its rate.
    const struct {
        const char* ayar;
        const char* beklenen;
    } durumlar[] = {{"0", "%0"},     {"10", "%10"}, {"18", "%20"},
                    {"10,5", "%10"}, {"abc", "%0"}, {"1", "%1"}};
    for (const auto& d : durumlar) {
        // The setting has to be written before ac(), because the preset is checked on a newly
        // built dialog.
        v->ayar_yaz(QStringLiteral("varsayilan_kdv"), QString::fromUtf8(d.ayar));
        EXPECT_EQ(ac().kdv->currentText(), d.beklenen) << d.ayar;
        EXPECT_EQ(form->kdv->count(), 4);  // a preset adds no item
    }
}

TEST_F(UrunFormTest, YeniUrunKaydedilir) {
    auto& f = ac();
    f.tur->sec(QStringLiteral("hizmet"));
    f.ad->setText(QStringLiteral("  Montaj işçiliği  "));
    f.birim->setEditText(QStringLiteral(" Koli "));
    // Turkish notation: the dot groups thousands and the comma starts the decimals, so 1.234,5
    // must be stored as 1234.5.
    yardim::yaz(f.satis, QStringLiteral("1.234,5"));
    f.para->setCurrentIndex(f.para->findText(QStringLiteral("USD")));
    f.kdv->setCurrentIndex(f.kdv->findText(QStringLiteral("%10")));
    f.kaydet->click();
    ASSERT_EQ(f.result(), QDialog::Accepted);
    // Saving a new product fills uid; the lines below dereference it, hence ASSERT.
    ASSERT_TRUE(f.uid);
    const Kayit r = oku(*f.uid);
    EXPECT_EQ(r.metin("ad"), "Montaj işçiliği");
    // The code field was left empty, so the number comes from the automatic sequence.
    EXPECT_EQ(r.metin("kod"), "U00001");
    EXPECT_EQ(r.metin("tur"), "hizmet");
    EXPECT_EQ(r.metin("birim"), "Koli");
    // Compared as decimals, so 1234.5 and 1234.50 would count as equal whatever text is stored.
    EXPECT_EQ(::para::dec(r["satis_fiyat"]), ::para::dec("1234.5"));
    EXPECT_EQ(::para::dec(r["alis_fiyat"]), Ondalik(0));
    EXPECT_EQ(r.metin("para"), "USD");
    EXPECT_EQ(r.tam("kdv"), 10);
    EXPECT_EQ(r.tam("aktif"), 1);

    // An emptied unit is "Adet"; the next code follows.
    auto& g = ac();
    g.ad->setText(QStringLiteral("İkinci"));
    g.birim->setEditText(QString());
    g.kaydet->click();
    ASSERT_EQ(g.result(), QDialog::Accepted);
    EXPECT_EQ(oku(*g.uid).metin("birim"), "Adet");
    EXPECT_EQ(oku(*g.uid).metin("kod"), "U00002");
}

TEST_F(UrunFormTest, BosAdReddedilirGirdilerKalir) {
    auto& f = ac();
    // Spaces alone count as an empty name, as names are trimmed on saving.
    f.ad->setText(QStringLiteral("   "));
    f.satis->setText(QStringLiteral("5"));
    f.kaydet->click();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin, "Ürün / hizmet adı boş olamaz.");
    EXPECT_NE(f.result(), QDialog::Accepted);
    // uid stays empty after a refusal, so the dialog still stands for a new product.
    EXPECT_FALSE(f.uid);
    EXPECT_EQ(f.satis->text(), "5");
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM urun").toInt(), 0);
    // "Vazgeç" over the entries, answered "Kaydetme", writes nothing.
    f.ad->setText(QStringLiteral("Yazılmaz"));
    // The answer is queued before the click, since the question comes up while the click is being
    // handled.
    kanca.cevaplar << QStringLiteral("Kaydetme");
    f.vazgec->click();
    ASSERT_EQ(kanca.kutular.size(), 2);
    EXPECT_EQ(kanca.kutular[1].metin, ortak::DEGISIKLIK_SORUSU);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM urun").toInt(), 0);

    // An id without a row makes the constructor throw, so no dialog for a missing product comes
    // into being.
    EXPECT_THROW(ac(999), urun::UrunHatasi);
}

TEST_F(UrunFormTest, EnterKaydederYazilaniAtmaz) {
    auto& f = ac();
    f.show();
    // Key events and focus depend on an active window, so the dialog is shown and activated before
    // typing.
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.ad->setFocus();
    QTest::keyClicks(f.ad, QStringLiteral("Vida"));
    QTest::keyClick(f.ad, Qt::Key_Return);
    // Accepted shows that Enter reached the save path; a rejected dialog would have lost the typed
    // name.
    EXPECT_EQ(f.result(), QDialog::Accepted);
    ASSERT_TRUE(f.uid);
    EXPECT_EQ(oku(*f.uid).metin("ad"), "Vida");

    // A blank name: Enter shows the refusal and the dialog stays open.
    auto& g = ac();
    g.show();
    QApplication::setActiveWindow(&g);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    g.satis->setFocus();
    QTest::keyClicks(g.satis, QStringLiteral("5"));
    QTest::keyClick(g.satis, Qt::Key_Return);
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin, "Ürün / hizmet adı boş olamaz.");
    EXPECT_TRUE(g.isVisible());
    // Only the start is compared, so a field that reformats 5 as 5,00 on Enter passes too.
    EXPECT_TRUE(g.satis->text().startsWith(u'5')) << g.satis->text().toStdString();
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM urun").toInt(), 1);
}

TEST_F(UrunFormTest, DuzenlemeKayitliDegerleriGosterirVeKorur) {
    // Holds a type the form does not know, a unit of its own, and two columns this test leaves
    // alone in the form, aciklama and tevkifat_kod. No aktif is given, yet the product must show
    // as active.
    const qint64 id = kayitli({{"kod", "K1"},
                               {"ad", "Kablo"},
                               {"tur", "garip"},
                               {"birim", "Makara"},
                               {"satis_fiyat", "12.345"},
                               {"alis_fiyat", "7"},
                               {"para", "EUR"},
                               {"kdv", 1},
                               {"aciklama", "özel açıklama"},
                               {"tevkifat_kod", "601"}});
    auto& f = ac(id);
    EXPECT_EQ(f.windowTitle(), "Ürün / hizmet");
    EXPECT_FALSE(f.aktif->isHidden());
    EXPECT_TRUE(f.aktif->isChecked());
    EXPECT_EQ(f.tur->secili(), "mal");
    EXPECT_EQ(f.ad->text(), "Kablo");
    EXPECT_EQ(f.kod->text(), "K1");
    EXPECT_EQ(f.birim->currentText(), "Makara");
    EXPECT_EQ(f.satis->text(), "12,345");  // a price keeps its places, up to four
    EXPECT_EQ(f.alis->text(), "7,00");
    EXPECT_EQ(f.para->currentText(), "EUR");
    EXPECT_EQ(f.kdv->currentText(), "%1");
    // Clearing the code of an existing product stores it empty; the automatic number seen with new
    // products is not given here.
    f.kod->setText(QStringLiteral("  "));
    f.aktif->setChecked(false);
    f.kaydet->click();
    ASSERT_EQ(f.result(), QDialog::Accepted);
    const Kayit r = oku(id);
    // The unknown type was shown as "mal", and saving writes that shown value over the stored one.
    EXPECT_EQ(r.metin("tur"), "mal");
    EXPECT_TRUE(r.bos("kod"));
    EXPECT_EQ(r.metin("birim"), "Makara");
    // The price went out as 12,345 and must come back as 12.345, not as twelve thousand.
    EXPECT_EQ(::para::dec(r["satis_fiyat"]), ::para::dec("12.345"));
    EXPECT_EQ(r.metin("para"), "EUR");
    EXPECT_EQ(r.tam("kdv"), 1);
    EXPECT_EQ(r.tam("aktif"), 0);
    // Saving must leave columns the user did not edit as they were.
    EXPECT_EQ(r.metin("aciklama"), "özel açıklama");
    EXPECT_EQ(r.metin("tevkifat_kod"), "601");

    // Empty unit and no VAT rate.
    const qint64 bos = kayitli({{"ad", "Boş"}, {"birim", ""}, {"kdv", QVariant()}});
    auto& b = ac(bos);
    EXPECT_EQ(b.birim->currentText(), "Adet");
    EXPECT_EQ(b.kdv->currentText(), "%0");
    // A missing rate falls on the offered %0 and, unlike a stored 18, adds no fifth item.
    EXPECT_EQ(b.kdv->count(), 4);
}

TEST_F(UrunFormTest, SunulmayanKdvVeParaBirimiKorunur) {
    const qint64 id = kayitli({{"ad", "Eski oranlı"}, {"kdv", 18}, {"para", "CHF"}});
    {
        auto& f = ac(id);
        // The stored rate is appended after the four offered ones, so their positions do not
        // shift. Without that extra item, editing just the name would silently change the tax
        // rate.
        EXPECT_EQ(ogeler(f.kdv), (QStringList{"%20", "%10", "%1", "%0", "%18"}));
        EXPECT_EQ(f.kdv->currentText(), "%18");
        EXPECT_EQ(ogeler(f.para), (QStringList{"TRY", "USD", "EUR", "GBP", "CHF"}));
        EXPECT_EQ(f.para->currentText(), "CHF");
        f.ad->setText(QStringLiteral("Eski oranlı ürün"));
        f.kaydet->click();
        // value(0) yields a default entry when no box was raised, so the failure message can be
        // built either way.
        ASSERT_EQ(f.result(), QDialog::Accepted) << kanca.kutular.value(0).metin.toStdString();
        const Kayit r = oku(id);
        EXPECT_EQ(r.metin("ad"), "Eski oranlı ürün");
        EXPECT_EQ(r.tam("kdv"), 18);
        EXPECT_EQ(r.metin("para"), "CHF");
    }
    {
        // Another choice is written.
        auto& f = ac(id);
        f.kdv->setCurrentIndex(f.kdv->findText(QStringLiteral("%10")));
        f.para->setCurrentIndex(f.para->findText(QStringLiteral("USD")));
        f.kaydet->click();
        ASSERT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(oku(id).tam("kdv"), 10);
        EXPECT_EQ(oku(id).metin("para"), "USD");
        // Now offered: no extra item.
        EXPECT_EQ(ac(id).kdv->count(), 4);
        // form is the dialog that ac(id) built one line earlier; the CHF item is gone as well once
        // USD is stored.
        EXPECT_EQ(form->para->count(), 4);
    }
    // A lower-case known code is that currency; no currency is lira.
    const qint64 kucuk = kayitli({{"ad", "Küçük"}, {"para", "usd"}});
    EXPECT_EQ(ac(kucuk).para->currentText(), "USD");
    EXPECT_EQ(form->para->count(), 4);
    const qint64 yok = kayitli({{"ad", "Parasız"}, {"para", QVariant()}});
    EXPECT_EQ(ac(yok).para->currentText(), "TRY");
    EXPECT_EQ(form->para->count(), 4);
}

}  // namespace
