// One window holding every widget of the kit, laid out as a screen would. Checks that
// each part gets room for its content; with TR_EKRAN_PNG set the window is also saved
// as a picture there (to look at it, e.g. under Xvfb).
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "arayuz/ortak/ortak.h"
#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

namespace T = tema;
using ortak::Kolon;

namespace {

// Builds the window top to bottom, shows it once, then measures. Every width check depends on the
// layout having run, so new widgets belong before w.show() and new checks after the exposure wait.
TEST(OrtakEkran, HerParcaBirPencerede) {
    yardim::uygulama();
    yardim::GeciciKlasor k;
    veri::Veri v(k.yol("Örnek Ticaret 2025.kovd"));
    cari::ekle(v,
               {{"unvan", "Ay Ticaret Ltd. Şti."}, {"tur", "musteri"}, {"vergi_no", "1234567890"}});
    // The id is kept because the account picker is set to it below and must still report it at the
    // end.
    const qint64 secilen = cari::ekle(v, {{"unvan", "Çınar Yapı A.Ş."}, {"tur", "ikisi"}});

    // Declared after the data file, so the window and the child widgets it owns are destroyed
    // before the file object that the account picker was given.
    QWidget w;
    w.setObjectName("sayfa");
    w.setWindowTitle("Tarvelo Rizu — ortak");
    auto* kok = new QVBoxLayout(&w);
    kok->setContentsMargins(20, 16, 20, 16);
    kok->setSpacing(12);

    auto* baslik = new QLabel("Cariler");
    baslik->setObjectName("baslik");
    auto* alt_baslik = new QLabel("Müşteri ve tedarikçi hesapları");
    alt_baslik->setObjectName("alt_baslik");
    kok->addWidget(baslik);
    kok->addWidget(alt_baslik);

    // Top row: filter segment, search box, buttons.
    auto* ust = new QHBoxLayout;
    auto* seg = new ortak::Segment({{"tum", "Tümü"},
                                    {"borclu", "Borçlular"},
                                    {"alacakli", "Alacaklılar"},
                                    {"sifir", "Sıfır"}});
    // Leaves one segment chosen, so the window is measured and drawn with a selected button rather
    // than a neutral row.
    seg->sec("borclu");
    ust->addWidget(seg);
    auto* ara = new ortak::AramaKutusu("Cari ara…");
    ust->addWidget(ara);
    ust->addStretch();
    QList<QPushButton*> dugmeler = {
        ortak::dugme("Yeni cari", "arti", "birincil", {}, "Ctrl+N"),
        ortak::dugme("Tahsilat", "tahsilat", "yesil"),
        ortak::dugme("Sil", "sil", "tehlike"),
        ortak::dugme("Ayrıntı", {}, "duz"),
        ortak::dugme("PDF", "pdf"),
        ortak::menu_dugmesi(
            "Diğer",
            {{"Excel'e aktar", [] {}, "excel"}, ortak::AYRAC, {"Yazdır", [] {}, "yazdir"}}),
    };
    for (auto* b : dugmeler) ust->addWidget(b);
    // kok is already installed on the window, so adding the row here gives its widgets their
    // parent. Until this call the window does not own them.
    kok->addLayout(ust);

    // Cards.
    auto* kartlar = new QHBoxLayout;
    kartlar->setSpacing(12);
    auto* k1 = new ortak::Kart("Toplam alacak", "cari", T::VURGU);
    k1->ayarla(ortak::para_tr(12345678), "18 cari", T::YESIL);
    auto* k2 = new ortak::Kart("Toplam borç", "fatura", T::KIRMIZI);
    k2->ayarla(ortak::para_tr(-987654), "4 cari", T::KIRMIZI);
    auto* k3 = new ortak::Kart("Bu ay satış", "rapor", {}, nullptr, "mavi");
    k3->ayarla(ortak::para_tr(45600000), "32 fatura");
    auto* k4 = new ortak::Kart("Kasa", "kasa", {}, nullptr, "yesil");
    k4->ayarla(ortak::para_tr(250075), "Nakit");
    for (auto* c : {k1, k2, k3, k4}) kartlar->addWidget(c);
    kok->addLayout(kartlar);

    // Form fields.
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    auto* secici = new ortak::CariSecici(v);
    secici->setCari(secilen);
    auto* tarih = new ortak::TarihGiris("2025-03-14");
    auto* tutar = new ortak::ParaGiris;
    // The decimal is built by division, so no binary fraction is involved: 123456 / 100 gives
    // exactly 1234.56.
    tutar->setDeger(Ondalik(123456) / Ondalik(100));
    auto* miktar = new ortak::ParaGiris(0);
    miktar->setDeger(*Ondalik::oku(std::string_view("2.5")));
    // The rate field gets a callback, not a date: each call reads whatever the date field holds
    // then. The captured pointer must stay valid as long as the rate field can call it; here both
    // end up in the same window.
    auto* kur = new ortak::KurGiris("satis", [tarih] { return tarih->iso(); });
    kur->setDeger(*Ondalik::oku(std::string_view("34.5679")));
    auto* iskonto = new ortak::ParaGiris(2, nullptr, true);
    iskonto->setPlaceholderText("");
    // The grid is four columns wide. The account field spans columns 0 and 1, which leaves 2 and 3
    // of the first row for date and amount.
    form->addWidget(ortak::alan("Cari", secici), 0, 0, 1, 2);
    form->addWidget(ortak::alan("Tarih", tarih, "Belge tarihi"), 0, 2);
    form->addWidget(ortak::alan("Tutar", tutar), 0, 3);
    form->addWidget(ortak::alan("Miktar", miktar), 1, 0);
    form->addWidget(ortak::alan("Döviz kuru", kur), 1, 1);
    form->addWidget(ortak::alan("İskonto %", iskonto), 1, 2);
    auto* rozetler = new QHBoxLayout;
    rozetler->addWidget(ortak::rozet("Taslak", T::TURUNCU, T::TURUNCU_ACIK));
    rozetler->addWidget(ortak::rozet("Kesildi", T::YESIL, T::YESIL_ACIK));
    rozetler->addWidget(ortak::rozet("İptal", T::KIRMIZI, T::KIRMIZI_ACIK));
    rozetler->addStretch();
    // alan() is given a widget in each call here, so the row of badges, being a layout, is wrapped
    // in a plain widget first.
    auto* rozet_kutu = new QWidget;
    rozet_kutu->setLayout(rozetler);
    form->addWidget(ortak::alan("Durum", rozet_kutu), 1, 3);
    kok->addLayout(form);

    auto* notlar = new QHBoxLayout;
    notlar->addWidget(ortak::bilgi_kutusu(
        "Fatura numaraları seri ve yıl ile verilir. <a href='https://example.com'>Ayrıntı</a>"));
    notlar->addWidget(ortak::bilgi_kutusu("Vergi numarası geçersiz görünüyor.", "uyari"));
    kok->addLayout(notlar);

    // Table.
    auto* tablo = new ortak::Tablo(
        {Kolon{.baslik = "Kod", .alan = "kod", .genislik = 80},
         Kolon{.baslik = "Ünvan",
               .alan = "unvan",
               .esnek = true,
               .ikon = [](const Kayit& r) { return tema::avatar(r.metin("unvan"), 20); }},
         Kolon{.baslik = "Son işlem", .alan = "tarih", .tip = "tarih", .genislik = 100},
         Kolon{.baslik = "Miktar", .alan = "miktar", .tip = "sayi", .genislik = 80},
         Kolon{.baslik = "Ciro", .alan = "ciro", .tip = "para", .genislik = 130},
         Kolon{.baslik = "Bakiye",
               .alan = "bakiye",
               .tip = "bakiye",
               .genislik = 140,
               .para_alani = "para",
               .ipucu = "B: borçlu, A: alacaklı"}},
        nullptr, [](const Kayit&) {
            return ortak::MenuOgeleri{{"Aç", [](const Kayit&) {}}};
        });
    // The rows differ on purpose-relevant points: whole and decimal quantities, zero and missing
    // values, positive, negative and zero balances, three currencies and one row carrying the
    // _soluk flag. The second row's balance is checked by position below, so keep the order.
    tablo->yukle({
        Kayit{{"id", 1},
              {"kod", "C00001"},
              {"unvan", "Ay Ticaret Ltd. Şti."},
              {"tarih", "2025-03-01"},
              {"miktar", 12},
              {"ciro", 12345678},
              {"bakiye", 150000},
              {"para", "TRY"}},
        Kayit{{"id", 2},
              {"kod", "C00002"},
              {"unvan", "Bulut Gıda"},
              {"tarih", "2025-02-11"},
              {"miktar", QVariant::fromValue(*Ondalik::oku(std::string_view("2.5")))},
              {"ciro", 0},
              {"bakiye", -250000},
              {"para", "USD"}},
        Kayit{{"id", 3},
              {"kod", "C00003"},
              {"unvan", "Çınar Yapı A.Ş."},
              {"tarih", QVariant()},
              {"miktar", QVariant()},
              {"ciro", QVariant()},
              {"bakiye", 0},
              {"para", "EUR"}},
        Kayit{{"id", 4},
              {"kod", "C00004"},
              {"unvan", "Eski Firma (pasif)"},
              {"tarih", "2024-12-31"},
              {"miktar", 1},
              {"ciro", 99000},
              {"bakiye", 1000},
              {"para", "TRY"},
              {"_soluk", 1}},
    });
    tablo->selectRow(1);
    tablo->setMinimumHeight(190);
    // The stretch of 1 gives the table the spare height; the rows above were added with none and
    // keep to what they need.
    kok->addWidget(tablo, 1);

    w.resize(1180, 860);
    w.show();
    // Sizes are not final until the window has been shown and laid out. Without this wait the
    // checks could read widths from before the layout, so a timeout ends the test.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The notice is raised ahead of the checks, so they measure the window in that state as well.
    ortak::bildir(tablo, "Excel dosyası kaydedildi.");
    yardim::gelenleri_isle();

    // Every button shows its whole label (and the segment's in its bold form).
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        // A button that is not visible may never have been given its laid-out size, so its width
        // proves nothing.
        if (!b->isVisible()) continue;
        EXPECT_GE(b->width(), b->sizeHint().width() - 1) << b->text().toStdString();
    }
    // The size hint follows the font a button has now, so the bold width is computed separately
    // from a copy of that font. 30 pixels are set aside from the button's width: a label 60 pixels
    // wide in bold needs a button of at least 90.
    for (const auto& [anahtar, b] : seg->dugmeler) {
        QFont kalin = b->font();
        kalin.setWeight(QFont::DemiBold);
        EXPECT_GE(b->width() - 30, QFontMetrics(kalin).horizontalAdvance(b->text()))
            << anahtar.toStdString();
    }
    // Both the amount and the caption of a card must fit; the caption's text names the card when
    // the amount does not.
    for (auto* c : {k1, k2, k3, k4}) {
        EXPECT_GE(c->deger->width(), c->deger->sizeHint().width()) << c->lb->text().toStdString();
        EXPECT_GE(c->lb->width(), c->lb->sizeHint().width());
    }
    EXPECT_EQ(secici->cari_id(), secilen);
    // Row 1, column 5 is the balance of the second record. Its -250000 is in hundredths and its
    // para is USD, so it reads 2.500,00 $, and the minus sign becomes the letter A.
    EXPECT_EQ(tablo->model()->data(tablo->model()->index(1, 5)).toString(), "2.500,00 $ A");

    // An unset variable reads as an empty string, so a normal run skips the picture and ends with
    // the checks above.
    const QString dosya = qEnvironmentVariable("TR_EKRAN_PNG");
    if (!dosya.isEmpty()) {
        // grab() renders the widget itself rather than copying the screen, so other windows cannot
        // cover it. The picture format follows the suffix of the given file name.
        const QPixmap resim = w.grab();
        ASSERT_FALSE(resim.isNull());
        EXPECT_TRUE(resim.save(dosya));
    }
    v.kapat();
}

}  // namespace
