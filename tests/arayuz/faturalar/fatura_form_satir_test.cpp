// Invoice form, line grid and totals: keyboard entry through the rows, product
// completion, deleting rows, the line records, and totals that match the core's
// calculation to the kuruş.
#include <QAbstractItemView>
#include <QCompleter>
#include <QToolButton>

#include "fatura_form_ortak.h"
#include "cekirdek/ic.h"

using namespace fatura_form_test;
namespace F = fatura;

namespace {

using FaturaSatir = FaturaFormTest;

TEST_F(FaturaSatir, NewRowAndItsEditors) {
    v->ayar_yaz(QStringLiteral("varsayilan_kdv"), QStringLiteral("10,9"));
    auto f = ac();
    ASSERT_EQ(f->tablo->rowCount(), 1);
    const auto s = f->_satirlar().first();
    EXPECT_EQ(s.ad->text(), "");
    EXPECT_EQ(s.ad->placeholderText(), "Ürün / hizmet adı yazın ya da listeden seçin");
    EXPECT_EQ(s.miktar->text(), "1");
    EXPECT_EQ(s.birim->currentText(), "Adet");
    EXPECT_EQ(s.birim->count(), F::BIRIMLER.size());
    EXPECT_EQ(s.fiyat->text(), "");
    EXPECT_EQ(s.fiyat->placeholderText(), "0,00");
    EXPECT_EQ(s.isk->placeholderText(), "");
    EXPECT_EQ(s.kdv->currentText(), "%10");  // the setting's whole part
    EXPECT_EQ(s.tutar->text(), "");
    EXPECT_EQ(f->tablo->horizontalHeaderItem(K_AD)->text(), "Mal / hizmet");
    EXPECT_EQ(f->tablo->horizontalHeaderItem(K_ISK)->text(), "İsk. %");
    EXPECT_EQ(f->tablo->columnWidth(K_TUTAR), 130);
    EXPECT_EQ(f->tablo->focusPolicy(), Qt::NoFocus);

    // Settings that name no offered rate.
    for (const auto& [ayar, beklenen] :
         {std::pair{"18", "%20"}, {"abc", "%0"}, {"0", "%0"}, {"20", "%20"}, {"1", "%1"}}) {
        v->ayar_yaz(QStringLiteral("varsayilan_kdv"), QString::fromLatin1(ayar));
        const int r = f->_satir_ekle();
        EXPECT_EQ(f->_satirlar()[r].kdv->currentText(), QString::fromUtf8(beklenen)) << ayar;
    }
}

TEST_F(FaturaSatir, KeyboardMovesThroughTheGrid) {
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    // A preset account puts the focus into the first name editor.
    EXPECT_EQ(odak(), f->_satirlar()[0].ad);

    // Enter and Tab move forward through the six stops.
    yaz(QStringLiteral("Danışmanlık"));
    EXPECT_EQ(f->tablo->rowCount(), 2);  // a name in the last row adds the next one
    tus(Qt::Key_Return);
    EXPECT_EQ(odak(), f->_satirlar()[0].miktar);
    EXPECT_EQ(f->_satirlar()[0].miktar->selectedText(), "1");  // typing replaces it
    tus(Qt::Key_Tab);
    EXPECT_EQ(f->_konum(odak()), (std::pair{0, 2}));
    EXPECT_EQ(f->_konum(f->_satirlar()[0].birim->lineEdit()), (std::pair{0, 2}));
    EXPECT_TRUE(f->_satirlar()[0].birim->lineEdit()->hasSelectedText());
    // Enter in the unit's own text moves to the price.
    QTest::keyClick(f->_satirlar()[0].birim->lineEdit(), Qt::Key_Enter);
    EXPECT_EQ(odak(), f->_satirlar()[0].fiyat);
    tus(Qt::Key_Return);
    EXPECT_EQ(odak(), f->_satirlar()[0].isk);
    tus(Qt::Key_Return);
    EXPECT_EQ(odak(), f->_satirlar()[0].kdv);

    // Shift+Tab goes back, and from a row's name into the previous row's VAT box.
    tus(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(odak(), f->_satirlar()[0].isk);
    tus(Qt::Key_Backtab);
    EXPECT_EQ(odak(), f->_satirlar()[0].fiyat);
    tus(Qt::Key_Tab);
    tus(Qt::Key_Tab);
    ASSERT_EQ(odak(), f->_satirlar()[0].kdv);

    // From the VAT box of a row that is not the last: the next name, text selected.
    f->_satirlar()[1].ad->setText(QStringLiteral("Bakım"));
    ASSERT_EQ(f->tablo->rowCount(), 3);
    tus(Qt::Key_Return);
    EXPECT_EQ(odak(), f->_satirlar()[1].ad);
    EXPECT_EQ(f->_satirlar()[1].ad->selectedText(), "Bakım");
    tus(Qt::Key_Backtab);
    EXPECT_EQ(odak(), f->_satirlar()[0].kdv);

    // From the last row's VAT box: a new row, its name focused, the grid scrolled to it.
    f->tablo->removeRow(2);
    ASSERT_EQ(f->tablo->rowCount(), 2);
    f->_odakla(f->_satirlar()[1].kdv);
    tus(Qt::Key_Tab);
    ASSERT_EQ(f->tablo->rowCount(), 3);
    EXPECT_EQ(odak(), f->_satirlar()[2].ad);

    // Shift+Tab in the first name leaves the grid; Ctrl and Alt keys are not taken.
    f->_odakla(f->_satirlar()[0].ad);
    tus(Qt::Key_Backtab);
    EXPECT_EQ(f->_konum(odak()), std::nullopt);
    f->_odakla(f->_satirlar()[0].ad);
    const int satir = f->tablo->rowCount();
    tus(Qt::Key_Return, Qt::ControlModifier);  // the window's add-line shortcut
    EXPECT_EQ(f->tablo->rowCount(), satir + 1);
    EXPECT_EQ(odak(), f->_satirlar()[satir].ad);
    // From the last row's VAT box the filter would add a row; these keys do not.
    f->_odakla(f->_satirlar()[satir].kdv);
    for (auto m : {Qt::ControlModifier, Qt::AltModifier}) {
        tus(Qt::Key_Tab, m);
        f->_odakla(f->_satirlar()[satir].kdv);
        tus(Qt::Key_Return, m | Qt::ShiftModifier);
        f->_odakla(f->_satirlar()[satir].kdv);
    }
    EXPECT_EQ(f->tablo->rowCount(), satir + 1);

    // "Kalem ekle" does the same as the shortcut.
    QTest::mouseClick(f->kalem_b, Qt::LeftButton);
    EXPECT_EQ(f->tablo->rowCount(), satir + 2);
    EXPECT_EQ(odak(), f->_satirlar()[satir + 1].ad);

    // Enter in the grid never presses a button of the dialog.
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(v->deger(QStringLiteral("SELECT COUNT(*) FROM fatura")).toInt(), 0);
}

TEST_F(FaturaSatir, ProductCompletionAndPriceByDirection) {
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    // Typing part of a name offers the products containing it; Enter picks the highlighted.
    yaz(QStringLiteral("vid"));
    QCompleter* c = f->_satirlar()[0].ad->completer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->popup()->isVisible(); }, 3000));
    EXPECT_EQ(c->completionCount(), 1);
    QTest::keyClick(c->popup(), Qt::Key_Down);
    QTest::keyClick(c->popup(), Qt::Key_Return);
    auto s = f->_satirlar()[0];
    EXPECT_EQ(s.ad->text(), "Vida 4x40");
    EXPECT_EQ(s.ad->property("urun_id").toLongLong(), vida);
    EXPECT_EQ(s.birim->currentText(), "Paket");
    EXPECT_EQ(s.fiyat->text(), "12,50");  // the sales price
    EXPECT_EQ(s.kdv->currentText(), "%10");
    EXPECT_EQ(odak(), s.miktar);
    EXPECT_EQ(s.miktar->selectedText(), "1");
    EXPECT_EQ(s.tutar->text(), "12,50 ₺");

    // A product whose price for the direction is zero keeps the typed price; a rate that
    // is not offered selects the first.
    s = f->_satirlar()[1];
    s.fiyat->setText(QStringLiteral("7"));
    f->_urun_secildi(s.ad, QStringLiteral("Somun M8"));
    EXPECT_EQ(s.fiyat->text(), "7");
    EXPECT_EQ(s.kdv->currentText(), "%20");
    // An unknown name fills nothing.
    f->_urun_secildi(s.ad, QStringLiteral("Yok böyle"));
    EXPECT_EQ(s.ad->property("urun_id").toLongLong(), somun);

    // A purchase invoice takes the purchase price.
    auto a = ac(QStringLiteral("alis"), std::nullopt, tedarikci);
    const auto r = a->_satirlar()[0];
    r.ad->setText(QStringLiteral("Somun M8"));
    a->_urun_secildi(r.ad, QStringLiteral("Somun M8"));
    EXPECT_EQ(r.fiyat->text(), "3,25");
    r.ad->setText(QStringLiteral("Vida 4x40"));
    a->_urun_secildi(r.ad, QStringLiteral("Vida 4x40"));
    EXPECT_EQ(r.fiyat->text(), "8,00");
}

TEST_F(FaturaSatir, LineRecordsAndTheProductLink) {
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    auto s = f->_satirlar()[0];
    s.ad->setText(QStringLiteral("Vida 4x40"));
    f->_urun_secildi(s.ad, QStringLiteral("Vida 4x40"));
    s.miktar->setText(QStringLiteral("0"));
    s.isk->setText(QStringLiteral("12,5"));
    auto l = f->_satir_verisi();
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].tam("urun_id"), vida);
    EXPECT_EQ(l[0].metin("kod"), "VD40");
    EXPECT_EQ(l[0].metin("miktar"), "0");  // never replaced: saving refuses it
    EXPECT_EQ(l[0].metin("birim"), "Paket");
    EXPECT_EQ(l[0].metin("fiyat"), "12.5");
    EXPECT_EQ(l[0].metin("iskonto_oran"), "12.5");
    EXPECT_EQ(l[0].tam("kdv_oran"), 10);
    EXPECT_TRUE(l[0].bos("tevkifat_kod"));

    // Renamed to the exact name of another product: the link and code follow it;
    // renamed to no product's name: no link, no code.
    s.ad->setText(QStringLiteral("Somun M8"));
    l = f->_satir_verisi();
    EXPECT_EQ(l[0].tam("urun_id"), somun);
    EXPECT_EQ(l[0].metin("kod"), "SM8");
    s.ad->setText(QStringLiteral("Özel vida"));
    l = f->_satir_verisi();
    EXPECT_TRUE(l[0].bos("urun_id"));
    EXPECT_TRUE(l[0].bos("kod"));
    // Typing a product's name without choosing it links nothing.
    auto t = f->_satirlar()[1];
    t.ad->setText(QStringLiteral("Vida 4x40"));
    t.birim->setCurrentText(QStringLiteral("  "));
    l = f->_satir_verisi();
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[1].bos("urun_id"));
    EXPECT_EQ(l[1].metin("birim"), "Adet");
    EXPECT_EQ(l[1].metin("fiyat"), "0");
    EXPECT_EQ(l[1].metin("iskonto_oran"), "0");

    // Names of blanks only are no lines.
    f->_satirlar()[2].ad->setText(QStringLiteral("   "));
    EXPECT_EQ(f->_satir_verisi().size(), 2);
}

TEST_F(FaturaSatir, DeletingRows) {
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    kalem(QStringLiteral("Bir"), QStringLiteral("1"), QStringLiteral("10"));
    kalem(QStringLiteral("İki"), QStringLiteral("1"), QStringLiteral("20"));
    kalem(QStringLiteral("Üç"), QStringLiteral("1"), QStringLiteral("30"));
    ASSERT_EQ(f->tablo->rowCount(), 4);
    auto sil = [&](int r) {
        QTest::mouseClick(qobject_cast<QToolButton*>(f->tablo->cellWidget(r, K_SIL)),
                          Qt::LeftButton);
    };
    sil(0);
    ASSERT_EQ(f->tablo->rowCount(), 3);
    EXPECT_EQ(f->_satirlar()[0].ad->text(), "İki");
    // The row's own button removes exactly its row after rows above it went.
    sil(1);
    ASSERT_EQ(f->tablo->rowCount(), 2);
    EXPECT_EQ(f->_satirlar()[0].ad->text(), "İki");
    EXPECT_EQ(toplamlar(*f)["Genel toplam"], "20,00 ₺");
    sil(1);  // the empty bottom row: none left to type into until the next name
    sil(0);  // the only row: one empty row comes back, totals recomputed
    ASSERT_EQ(f->tablo->rowCount(), 1);
    EXPECT_EQ(f->_satirlar()[0].ad->text(), "");
    EXPECT_EQ(toplamlar(*f)["Genel toplam"], "0,00 ₺");
}

// Lines typed from the keyboard give, on screen and when stored, exactly the core's
// figures for the same lines.
TEST_F(FaturaSatir, TotalsMatchTheCoreToTheKurus) {
    v->ayar_yaz(QStringLiteral("varsayilan_kdv"), QStringLiteral("20"));
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    kalem(QStringLiteral("Kablo"), QStringLiteral("3,5"), QStringLiteral("1.234,57"),
          QStringLiteral("7,5"));                                                            // %20
    kalem(QStringLiteral("Boya"), QStringLiteral("0,333"), QStringLiteral("19,99"), {}, 1);  // %10
    kalem(QStringLiteral("Ekmek"), QStringLiteral("7"), QStringLiteral("0,33"),
          QStringLiteral("33,33"),
          3);  // %0
    f->_satirlar()[3].ad->setText(QStringLiteral(""));
    const Kayitlar satirlar{
        {{"ad", "Kablo"},
         {"miktar", "3.5"},
         {"fiyat", "1234.57"},
         {"iskonto_oran", "7.5"},
         {"kdv_oran", 20}},
        {{"ad", "Boya"}, {"miktar", "0.333"}, {"fiyat", "19.99"}, {"kdv_oran", 10}},
        {{"ad", "Ekmek"},
         {"miktar", "7"},
         {"fiyat", "0.33"},
         {"iskonto_oran", "33.33"},
         {"kdv_oran", 0}}};
    const F::Hesap h = F::hesapla(satirlar);
    const auto para = [](qint64 k) { return ortak::para_tr(k); };
    EXPECT_EQ(tutarlar(*f),
              (QStringList{para(h.satirlar[0].tam("tutar")), para(h.satirlar[1].tam("tutar")),
                           para(h.satirlar[2].tam("tutar")), ""}));
    const auto t = toplamlar(*f);
    EXPECT_EQ(t["Mal / hizmet toplamı"], para(h.ara_toplam));
    EXPECT_EQ(t["İskonto"], para(-h.iskonto));
    EXPECT_TRUE(t["İskonto"].startsWith(u'-'));
    EXPECT_EQ(t["KDV matrahı"], para(h.matrah));
    EXPECT_EQ(t["KDV %20"], para(h.kdv_dagilim[0].kdv));
    EXPECT_EQ(t["KDV %10"], para(h.kdv_dagilim[1].kdv));
    EXPECT_EQ(t["KDV %0"], "0,00 ₺");
    EXPECT_EQ(t["Genel toplam"], para(h.odenecek));
    EXPECT_FALSE(t.contains("TL karşılığı"));
    EXPECT_EQ(yaziyla(*f), para::yaziyla(h.odenecek, "TRY"));
    // VAT rows run from the highest rate down, the rate 0 last, before the total.
    QStringList sira;
    for (int r = 0; r < f->tl->rowCount(); ++r)
        if (auto* e = f->tl->itemAtPosition(r, 0); e && e != f->tl->itemAtPosition(r, 1))
            sira << qobject_cast<QLabel*>(e->widget())->text();
    EXPECT_EQ(sira, (QStringList{"Mal / hizmet toplamı", "İskonto", "KDV matrahı", "KDV %20",
                                 "KDV %10", "KDV %0", "Genel toplam"}));

    // Stored, the invoice carries the same totals.
    kanca.cevaplar << "";
    QTest::mouseClick(f->kes_b, Qt::LeftButton);
    ASSERT_EQ(f->result(), QDialog::Accepted)
        << (kanca.kutular.isEmpty() ? QString() : kanca.kutular.last().metin).toStdString();
    const Kayit k = F::getir(*v, *f->fid);
    EXPECT_EQ(k.tam("ara_toplam"), h.ara_toplam);
    EXPECT_EQ(k.tam("iskonto"), h.iskonto);
    EXPECT_EQ(k.tam("kdv"), h.kdv);
    EXPECT_EQ(k.tam("odenecek"), h.odenecek);
    EXPECT_EQ(k.tam("tl_tutar"), h.tl_tutar);
    const Kayitlar ss = F::satirlar(*v, *f->fid);
    ASSERT_EQ(ss.size(), 3);
    EXPECT_EQ(ss[1].metin("miktar"), "0.333");
    EXPECT_EQ(ss[2].tam("tutar"), h.satirlar[2].tam("tutar"));
}

// A stored line keeps its exact figures through the form: a price with more places than
// the input shows and a discount stored as an amount are saved unchanged; editing the
// line takes what it shows.
TEST_F(FaturaSatir, StoredLinesKeepTheirKurus) {
    Kayit f{{"yon", "satis"}, {"cari_id", musteri}, {"tarih", bugun()}};
    const qint64 fid =
        F::kaydet(*v, f,
                  {Kayit{{"ad", "Altın"}, {"miktar", "3"}, {"fiyat", "1.2345"}, {"kdv_oran", 20}},
                   // An amount its four-place percentage does not give back.
                   Kayit{{"ad", "Gümüş"},
                         {"miktar", "1"},
                         {"fiyat", "1000000"},
                         {"iskonto_tutar", "123.45"},
                         {"kdv_oran", 20}},
                   Kayit{{"ad", "Bakır"},
                         {"miktar", "2"},
                         {"fiyat", "10"},
                         {"iskonto_oran", "12.3456"},
                         {"kdv_oran", 18}}},
                  QStringLiteral("taslak"));
    const Kayit once = F::getir(*v, fid);
    const Kayitlar satir_once = F::satirlar(*v, fid);
    ASSERT_EQ(satir_once[1].metin("iskonto_tutar"), "123.45");

    auto form = ac(QStringLiteral("satis"), fid);
    auto s = form->_satirlar();
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0].fiyat->text(), "1,2345");
    EXPECT_EQ(s[2].isk->text(), "12,3456");
    EXPECT_EQ(s[2].kdv->currentText(), "%18");  // a rate no longer offered stays
    EXPECT_EQ(s[2].kdv->count(), 5);
    EXPECT_EQ(s[0].kdv->count(), 4);
    EXPECT_EQ(toplamlar(*form)["Genel toplam"], ortak::para_tr(once.tam("odenecek")));
    QTest::mouseClick(form->taslak_b, Qt::LeftButton);
    ASSERT_EQ(form->result(), QDialog::Accepted);
    const Kayit sonra = F::getir(*v, fid);
    for (const char* k : {"ara_toplam", "iskonto", "matrah", "kdv", "odenecek"})
        EXPECT_EQ(sonra.tam(k), once.tam(k)) << k;
    const Kayitlar satir_sonra = F::satirlar(*v, fid);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(satir_sonra[i].tam("tutar"), satir_once[i].tam("tutar")) << i;
        EXPECT_EQ(satir_sonra[i].tam("iskonto"), satir_once[i].tam("iskonto")) << i;
    }

    // Once edited, a line is what it shows.
    auto ikinci = ac(QStringLiteral("satis"), fid);
    s = ikinci->_satirlar();
    s[0].fiyat->setFocus();
    s[0].fiyat->selectAll();
    yaz(QStringLiteral("1,24"));
    s[1].miktar->setFocus();
    s[1].miktar->selectAll();
    EXPECT_EQ(ikinci->_satir_verisi()[1].metin("iskonto_tutar"), "123.45");
    yaz(QStringLiteral("2"));
    const auto l = ikinci->_satir_verisi();
    EXPECT_EQ(l[0].metin("fiyat"), "1.24");
    EXPECT_EQ(l[1].metin("miktar"), "2");
    EXPECT_FALSE(l[1].contains("iskonto_tutar"));
    EXPECT_EQ(ikinci->_satirlar()[1].tutar->text(),
              ortak::para_tr(F::hesapla({l[1]}).satirlar[0].tam("tutar")));
}

TEST_F(FaturaSatir, AmountsFollowTheNamedRows) {
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    auto s = f->_satirlar();
    s[0].ad->setText(QStringLiteral("Bir"));
    s[0].fiyat->setText(QStringLiteral("10"));
    f->_satir_ekle();
    s = f->_satirlar();
    s[2].ad->setText(QStringLiteral("Üç"));
    s[2].fiyat->setText(QStringLiteral("30"));
    f->_hesapla();
    // Named, empty, named: the second computed line goes to the third row.
    EXPECT_EQ(tutarlar(*f).mid(0, 3), (QStringList{"10,00 ₺", "", "30,00 ₺"}));

    // An empty invoice shows zero totals, no discount or VAT rows, zero in words.
    auto bos = ac();
    const auto t = toplamlar(*bos);
    EXPECT_EQ(t.keys(), (QStringList{"Genel toplam", "KDV matrahı", "Mal / hizmet toplamı"}));
    EXPECT_EQ(t["Genel toplam"], "0,00 ₺");
    EXPECT_EQ(yaziyla(*bos), "Yalnız sıfır Türk Lirası");
    EXPECT_TRUE(bos->uyari->isHidden());

    // A figure the core cannot compute shows as none, never as the last totals.
    s[0].fiyat->setText(QStringLiteral("99999999999999999999"));
    f->_hesapla();
    EXPECT_EQ(toplamlar(*f)["Genel toplam"], "—");
    EXPECT_EQ(tutarlar(*f)[0], "");
    EXPECT_EQ(yaziyla(*f), "Tutar işlenemeyecek kadar büyük.");
    s[0].fiyat->setText(QStringLiteral("10"));
    f->_hesapla();
    EXPECT_EQ(toplamlar(*f)["Genel toplam"], "40,00 ₺");
    EXPECT_EQ(tutarlar(*f)[0], "10,00 ₺");
}

TEST_F(FaturaSatir, Warnings) {
    // A sales invoice dated more than seven days back, and outside the working year.
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    f->_satirlar()[0].ad->setText(QStringLiteral("Hizmet"));
    EXPECT_TRUE(f->uyari->isHidden());
    f->tarih->setIso(gun(-8));
    const QString yedi = QStringLiteral(
        "Fatura tarihi 7 günden eski: fatura teslimden itibaren 7 gün içinde düzenlenmelidir (VUK "
        "231).");
    EXPECT_FALSE(f->uyari->isHidden());
    EXPECT_EQ(f->uyari->etiket->text(), yedi);
    donem::_meta_yaz(*v, QStringLiteral("calisma_yili"), 1999);
    f->_hesapla();
    EXPECT_EQ(f->uyari->etiket->text(),
              "Fatura tarihi çalışma yılı (1999) dışında. Başka yıla ait kayıt o yılın dosyasına "
              "girilmelidir.<br/>" +
                  yedi);
    // Without a line the core is not asked; a purchase reminds of the number, last.
    f->_satirlar()[0].ad->setText(QString());
    EXPECT_TRUE(f->uyari->isHidden());
    auto a = ac(QStringLiteral("alis"), std::nullopt, tedarikci);
    a->_satirlar()[0].ad->setText(QStringLiteral("Mal"));
    // In the 1999 file a new purchase is dated on that year's last day: no year warning.
    EXPECT_EQ(a->tarih->iso(), "1999-12-31");
    EXPECT_EQ(a->uyari->etiket->text(), "Tedarikçinin fatura numarasını girin.");
    a->tarih->setIso(gun(0));
    a->_hesapla();
    EXPECT_EQ(a->uyari->etiket->text().split("<br/>").last(),
              "Tedarikçinin fatura numarasını girin.");
    EXPECT_EQ(a->uyari->etiket->text().count("<br/>"), 1);
    // Typing the number alone leaves the reminder until the next recalculation.
    a->no->setText(QStringLiteral("T-1"));
    EXPECT_TRUE(a->uyari->etiket->text().endsWith("girin."));
    a->_hesapla();
    EXPECT_FALSE(a->uyari->etiket->text().contains("numarasını"));
}

}  // namespace
