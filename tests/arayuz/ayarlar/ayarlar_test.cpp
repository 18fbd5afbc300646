// The settings dialog on a real data file, offscreen: its frame and tabs, how the main
// window opens it, the company and invoice tabs and what "Kaydet" writes.
#include <QBuffer>
#include <QComboBox>
#include <QDate>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>

#include "arayuz/ayarlar/ayarlar_ortak.h"
#include "arayuz/ortak/girdi.h"
#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"
#include "cekirdek/il_ilce.h"
#include "cekirdek/kontrol.h"

using namespace ayarlar_test;

namespace {

// Works the settings dialog through its widgets and compares three things: what the widgets show,
// which boxes reached kanca, and what v holds afterwards. ac() builds a new dialog from the stored
// values and then destroys the previous one, so a reference from an earlier ac() must not be used
// after the next call. Tests open a second dialog to see what was really stored. Answers for boxes
// and file choosers are put into kanca before the click that needs them. YIL is read once at start
// and goes into the counter keys and invoice numbers, which are kept per year.
const int YIL = QDate::currentDate().year();

// A ten-digit tax number with a good check digit.
QString gecerli_vkn() {
    // The first nine digits are fixed and the ten possible last digits are tried until kontrol
    // accepts one, so the check digit is not worked out here. If none fits, the result is empty
    // and the tests using it fail.
    for (int c = 0; c < 10; ++c) {
        const QString n = QStringLiteral("123456789") + QString::number(c);
        if (kontrol::vkn_gecerli(n)) return n;
    }
    return {};
}

// Lists the entries of the drop-down, not the text in its edit field; the two differ when a stored
// value is not among the entries.
QStringList ogeler(QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
    return l;
}

}  // namespace

// ---- Frame and openers ---------------------------------------------------------------------

TEST_F(AyarlarTest, FrameHoldsSixTabsAndOpensOnTheNamedOne) {
    AyarlarDialog& a = ac();
    EXPECT_EQ(a.windowTitle(), QStringLiteral("Ayarlar"));
    // The size is taken before the dialog is shown; showing it may make it taller, as the company
    // tab's test expects.
    EXPECT_EQ(a.size(), QSize(820, 620));
    QStringList basliklar;
    for (int i = 0; i < a.sek->count(); ++i) basliklar << a.sek->tabText(i);
    EXPECT_EQ(basliklar,
              (QStringList{"Firma bilgileri", "Fatura", "Yedekleme", QStringLiteral("Güvenlik"),
                           "Destek", QStringLiteral("Hakkında")}));
    // The map from title to index must follow the order of the tab bar, or opening by title would
    // land on a different tab.
    for (int i = 0; i < basliklar.size(); ++i) EXPECT_EQ(a.sekmeler.value(basliklar[i]), i);
    EXPECT_EQ(a.kapat_b->text(), "Kapat");
    EXPECT_EQ(a.kaydet_b->text(), "Kaydet");
    EXPECT_EQ(a.kaydet_b->objectName(), "birincil");

    // The main window's opener, with and without a known title.
    QString gorulen;
    // The hook receives the dialog instead of a user: it notes the current tab and rejects, so the
    // opener returns. The cast to a reference throws if some other dialog was opened.
    kanca.pencere = [&](QDialog& p) {
        auto& ay = dynamic_cast<AyarlarDialog&>(p);
        gorulen = ay.sek->tabText(ay.sek->currentIndex());
        p.reject();
        return int(QDialog::Rejected);
    };
    const QList<std::pair<QString, QString>> durumlar = {
        {"Yedekleme", "Yedekleme"},
        {"Destek", "Destek"},
        {QStringLiteral("Hakkında"), QStringLiteral("Hakkında")},
        {"", "Firma bilgileri"},
        {"Yok böyle", "Firma bilgileri"},
    };
    for (const auto& [sekme, beklenen] : durumlar) {
        // Cleared before each opening, so a call that opens no dialog cannot pass with the title
        // left by the one before.
        gorulen.clear();
        w->ayarlar(sekme);
        EXPECT_EQ(gorulen, beklenen) << sekme.toStdString();
    }

    // The side menu's "Ayarlar" and the file menu's entries that lead here.
    QPushButton* ayar_b = nullptr;
    QPushButton* dosya_b = nullptr;
    for (auto* b : w->findChildren<QPushButton*>()) {
        // The two leading spaces belong to the button's text; the comparison is exact and finds
        // nothing without them.
        if (b->text() == "  Ayarlar") ayar_b = b;
        if (b->text() == "  Dosya") dosya_b = b;
    }
    ASSERT_TRUE(ayar_b && dosya_b && dosya_b->menu());
    gorulen.clear();
    ayar_b->click();
    EXPECT_EQ(gorulen, "Firma bilgileri");
    const QList<std::pair<QString, QString>> menu = {
        {QStringLiteral("Yedekten geri yükle…"), "Yedekleme"},
        {QStringLiteral("Kullanım kitapçığı"), "Destek"},
        {QStringLiteral("Hakkında"), QStringLiteral("Hakkında")},
    };
    for (const auto& [girdi, beklenen] : menu) {
        gorulen.clear();
        for (QAction* x : dosya_b->menu()->actions())
            if (x->text() == girdi) x->trigger();
        // If no entry carries the text, nothing is triggered, gorulen stays empty and this fails
        // with the entry's name.
        EXPECT_EQ(gorulen, beklenen) << girdi.toStdString();
    }
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());
}

// ---- Company tab -----------------------------------------------------------------------------

// Where the user looks for the carry-over, the company tab and the file menu say from
// when it is offered; before the year is over the menu entry explains instead.
// Shown, the dialog grows until the company tab needs no scrolling, the working year's
// lines included, and still fits a laptop screen with its frame.
TEST_F(AyarlarTest, CompanyTabShowsWholeWhenOpened) {
    AyarlarDialog& a = ac();
    a.show();
    // Layout and scroll ranges are settled once the window is up, so they are read after this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
    auto* k = qobject_cast<QScrollArea*>(a.sek->currentWidget());
    ASSERT_TRUE(k);
    EXPECT_FALSE(k->verticalScrollBar()->isVisible());
    // A maximum of 0 means the page is no taller than its viewport; a hidden scroll bar alone
    // would not prove that.
    EXPECT_EQ(k->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(a.height(), 620);
    // 768 is the height of a small laptop screen; what the window frame takes is subtracted first.
    EXPECT_LE(a.height(), 768 - ortak::CERCEVE_PAYI.height());
    EXPECT_EQ(a.width(), 820);
}

// The sample company's telephone, e-mail, web site, IBAN and bank show whole: below the
// logo the fields take its column too.
TEST_F(AyarlarTest, ContactAndBankFieldsHoldTypicalValuesWhole) {
    // Written before ac(), because the dialog fills its fields from the stored card while it is
    // being built.
    v->firma_yaz(Kayit{{"tel", "0232 000 00 00"},
                       {"eposta", "bilgi@ornekmakina.example"},
                       {"web", "www.ornekmakina.example"},
                       {"iban", "TR33 0006 1005 1978 6457 8413 26"},
                       {"banka", QStringLiteral("Örnek Bankası Çiğli Şb.")}});
    AyarlarDialog& a = ac();
    a.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
    for (const char* k : {"tel", "eposta", "web", "iban", "banka"}) {
        const QLineEdit* e = a.f.value(QString::fromLatin1(k));
        ASSERT_TRUE(e) << k;
        // The frame, the text margins and the theme's padding of a line edit.
        EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()) + 34, e->width())
            << k << ": " << e->text().toStdString();
    }
}

TEST_F(AyarlarTest, CarryOverSaysFromWhenItIsOffered) {
    const int y = QDate::currentDate().year();
    // With this year as the working year, 1 January of the next one lies ahead on whatever day the
    // test runs, so the carry-over is not yet on offer.
    donem::_meta_yaz(*v, QStringLiteral("calisma_yili"), y);
    // The same text is expected on the company tab and in the menu's box, so it is fetched once
    // and compared with both.
    const QString bilgi = donem::devir_bilgisi(*v);
    EXPECT_TRUE(bilgi.contains(QStringLiteral("01.01.%1 tarihinden itibaren").arg(y + 1)));
    AyarlarDialog& a = ac();
    QStringList yazilar;
    for (QLabel* l : a.sek->widget(0)->findChildren<QLabel*>()) yazilar << l->text();
    EXPECT_TRUE(yazilar.contains(QStringLiteral("Çalışma yılı: %1").arg(y)));
    EXPECT_TRUE(yazilar.contains(bilgi));

    QPushButton* dosya_b = nullptr;
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == "  Dosya") dosya_b = b;
    ASSERT_TRUE(dosya_b && dosya_b->menu());
    QAction* devir = dosya_b->menu()->findChild<QAction*>(QStringLiteral("devir"));
    ASSERT_TRUE(devir);
    // The menu is not really popped up here, so its signal is sent by hand; without it the entry
    // would not be brought up to date.
    Q_EMIT dosya_b->menu()->aboutToShow();  // the entry reads the open year as the menu opens
    EXPECT_EQ(devir->text(), QStringLiteral("%1 yılına devir (01.01.%1 tarihinden itibaren)…")
                                 .arg(y + 1));
    // Counted beforehand, so that exactly one new box is proved: the entry explains, and nothing
    // else is asked.
    const int n = int(kanca.kutular.size());
    devir->trigger();
    ASSERT_EQ(kanca.kutular.size(), n + 1);
    EXPECT_EQ(kanca.kutular.last().metin, bilgi);
}

TEST_F(AyarlarTest, EmptyCompanyCardShowsEmptyFields) {
    // A NULL title must be shown as an empty field, just like a text that was stored empty.
    v->yaz("UPDATE firma SET unvan=NULL WHERE id=1");
    AyarlarDialog& a = ac();
    // f holds the single-line fields; address, province and district are widgets of their own and
    // are checked or set apart from it.
    EXPECT_EQ(a.f.keys().size(), 11);
    for (QLineEdit* e : a.f) EXPECT_TRUE(e->text().isEmpty());
    EXPECT_EQ(a.f_il->currentText(), "");
    EXPECT_EQ(ogeler(a.f_ilce), QStringList{""});
    // Turkey has 81 provinces, so 82 leaves one further entry.
    EXPECT_EQ(a.f_il->count(), 82);
    EXPECT_EQ(a.logo_on->text(), "(logo yok)");
    EXPECT_EQ(a.vno_durum->text(), "");
}

TEST_F(AyarlarTest, LongStoredTextsShowTheirBeginning) {
    v->firma_yaz(Kayit{{"eposta", "muhasebe.birimi@cok-uzun-bir-alan-adi.example.com.tr"},
                       {"banka", QStringLiteral("Örnek Bankası Çiğli Organize Sanayi Şubesi")}});
    AyarlarDialog& a = ac();
    a.show();
    // Setting a text leaves the cursor at its end, which scrolls a long value so that its
    // beginning is cut off. Position 0 keeps the beginning in view.
    for (QLineEdit* e : a.f) EXPECT_EQ(e->cursorPosition(), 0) << e->text().toStdString();
}

TEST_F(AyarlarTest, TaxNumberIsCheckedWhileTyped) {
    AyarlarDialog& a = ac();
    const QString vkn = gecerli_vkn();
    const QString yesil = QStringLiteral("color:#059669;"),
                  kirmizi = QStringLiteral("color:#DC2626;");
    // Ten digits are judged as a VKN and eleven as a TCKN; nine and twelve fit neither. In the
    // first row the space and the hyphen are dropped before the check. The order of the rows
    // matters: one dialog goes through them all, and "abc" expects the red left by the row above
    // it.
    const QList<std::tuple<QString, QString, QString>> durumlar = {
        {vkn.left(3) + " " + vkn.mid(3, 3) + "-" + vkn.mid(6), QStringLiteral("✓ Geçerli VKN"),
         yesil},
        {"123456789", QStringLiteral("Geçersiz numara"), kirmizi},
        {"11111111111", QStringLiteral("✓ Geçerli TCKN"), yesil},
        {"123456789012", QStringLiteral("Geçersiz numara"), kirmizi},
        {"abc", "", kirmizi},  // no digits: empty, the colour stays
    };
    for (const auto& [yazi, durum, renk] : durumlar) {
        a.f["vergi_no"]->setText(yazi);
        EXPECT_EQ(a.vno_durum->text(), durum) << yazi.toStdString();
        EXPECT_EQ(a.vno_durum->styleSheet(), renk) << yazi.toStdString();
    }
}

TEST_F(AyarlarTest, CompanyCardIsSavedAndReadBack) {
    // The stamp is stored first, so that a save which rewrote the whole card from this tab's
    // fields would lose it and be caught below.
    v->firma_yaz(Kayit{{"kase", QByteArray("kase baytlari")}});
    const QString vkn = gecerli_vkn();
    AyarlarDialog& a = ac();
    a.f["unvan"]->setText("  Yeni Ünvan AŞ ");
    a.f["vergi_no"]->setText(vkn.left(4) + "." + vkn.mid(4));
    EXPECT_EQ(a.vno_durum->text(), QStringLiteral("✓ Geçerli VKN"));
    // Lower case and uneven spacing on purpose: the stored form is upper case in groups of four,
    // with the last two characters alone.
    a.f["iban"]->setText(" tr33 0006 1005 1978645784 1326 ");
    a.f["tel"]->setText("0312 000 00 00");
    a.f_adres->setPlainText("  Atatürk Cad. 1\nKat 2  ");
    // The province comes first, since choosing it refills the district list and empties the
    // district.
    a.f_il->setCurrentText(QStringLiteral("Ankara"));
    ASSERT_EQ(ogeler(a.f_ilce),
              QStringList{""} + il_ilce::ilceleri_getir(QStringLiteral("Ankara")));
    a.f_ilce->setCurrentText(QStringLiteral("Çankaya"));
    a.kaydet_b->click();

    EXPECT_TRUE(kanca.kutular.isEmpty()) << metinler().join('|').toStdString();
    EXPECT_EQ(a.result(), QDialog::Accepted);
    const Kayit k = v->firma();
    EXPECT_EQ(k.metin("unvan"), QStringLiteral("Yeni Ünvan AŞ"));
    EXPECT_EQ(k.metin("vergi_no"), vkn);
    EXPECT_EQ(k.metin("iban"), "TR33 0006 1005 1978 6457 8413 26");
    // Blanks at both ends are trimmed, but the line break within the address stays.
    EXPECT_EQ(k.metin("adres"), QStringLiteral("Atatürk Cad. 1\nKat 2"));
    EXPECT_EQ(k.metin("il"), "Ankara");
    EXPECT_EQ(k.metin("ilce"), QStringLiteral("Çankaya"));
    EXPECT_EQ(k.metin("tel"), "0312 000 00 00");
    EXPECT_EQ(k.deger("kase").toByteArray(), "kase baytlari");  // the stamp is not on this tab
    EXPECT_TRUE(k.bos("logo"));
    // The window shows the new company at once.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tarvelo Rizu — Yeni Ünvan AŞ — 2025"));

    // A new opening reads the stored card back.
    AyarlarDialog& b = ac();
    // This dialog shares nothing with the first one, so what it shows has come from the data file.
    EXPECT_EQ(b.f["unvan"]->text(), QStringLiteral("Yeni Ünvan AŞ"));
    EXPECT_EQ(b.f["vergi_no"]->text(), vkn);
    EXPECT_EQ(b.vno_durum->text(), QStringLiteral("✓ Geçerli VKN"));
    EXPECT_EQ(b.f_il->currentText(), "Ankara");
    EXPECT_EQ(b.f_ilce->currentText(), QStringLiteral("Çankaya"));
    EXPECT_EQ(b.f_adres->toPlainText(), QStringLiteral("Atatürk Cad. 1\nKat 2"));
}

TEST_F(AyarlarTest, InvalidTaxNumberAsksBeforeSaving) {
    AyarlarDialog& a = ac();
    // Without the hyphens this leaves eight digits, too few for either kind of number.
    a.f["vergi_no"]->setText("12-345-678");
    a.f["unvan"]->setText("Sorulu");
    kanca.cevaplar = {QStringLiteral("Vazgeç")};
    a.kaydet_b->click();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin,
              QStringLiteral("Firma vergi numarası geçersiz görünüyor. Yine de kaydedilsin mi?"));
    // Rejected is also the result of a dialog that has not been closed yet, so this shows that the
    // save did not accept it. The same dialog is used again below.
    EXPECT_EQ(a.result(), QDialog::Rejected);
    EXPECT_EQ(v->firma().metin("unvan"), "Deneme Ltd");

    kanca.cevaplar = {QStringLiteral("Evet")};
    a.kaydet_b->click();
    // Accepted against the warning, the number is still stored as bare digits, without the hyphens
    // typed.
    EXPECT_EQ(v->firma().metin("vergi_no"), "12345678");
    EXPECT_EQ(v->firma().metin("unvan"), "Sorulu");
    EXPECT_EQ(a.result(), QDialog::Accepted);

    // An empty tax number asks nothing and is stored empty.
    AyarlarDialog& b = ac();
    b.f["vergi_no"]->clear();
    // Emptied, so that the check after the click speaks of this save alone.
    kanca.kutular.clear();
    b.kaydet_b->click();
    EXPECT_TRUE(kanca.kutular.isEmpty());
    EXPECT_EQ(v->firma().metin("vergi_no"), "");
}

TEST_F(AyarlarTest, ProvinceDecidesTheDistricts) {
    // The list spells it "Ankara"; the lower-case form does not match, so no districts are offered
    // for it.
    v->firma_yaz(Kayit{{"il", "ankara"}, {"ilce", "Eski İlçe"}});
    AyarlarDialog& a = ac();
    // A stored province that is not in the list still shows, as does its district.
    EXPECT_EQ(a.f_il->currentText(), "ankara");
    EXPECT_EQ(a.f_ilce->currentText(), QStringLiteral("Eski İlçe"));
    // The old district stands in the edit field without being an entry of the list.
    EXPECT_EQ(ogeler(a.f_ilce), QStringList{""});
    a.f_il->setCurrentText(QStringLiteral("İzmir"));
    EXPECT_EQ(ogeler(a.f_ilce), QStringList{""} + il_ilce::ilceleri_getir(QStringLiteral("İzmir")));
    // The district of the former province is dropped with it, so the card cannot pair it with the
    // new one.
    EXPECT_EQ(a.f_ilce->currentText(), "");
    a.f_ilce->setCurrentText("Konak");
    a.f_il->setCurrentText("Izmi");  // typed half-way: no districts
    EXPECT_EQ(ogeler(a.f_ilce), QStringList{""});
}

TEST_F(AyarlarTest, ChosenLogoIsDecodedCappedAndStoredAsPng) {
    AyarlarDialog& a = ac();
    const QString genis = tmp.yol("genis.jpg"), tam = tmp.yol("tam.bmp"),
                  sahte = tmp.yol("sahte.png"), yanlis_ad = tmp.yol("aslinda_png.jpg");
    dosya_yaz(genis, resim(1000, 500, "JPG"));
    dosya_yaz(tam, resim(800, 300, "BMP"));
    dosya_yaz(sahte, "bu bir resim degil");
    dosya_yaz(yanlis_ad, resim(120, 40, "PNG"));
    // These are the eight bytes a PNG file begins with; they show that JPG and BMP input was
    // converted, not stored as it came.
    auto png_mi = [](const QByteArray& b) { return b.startsWith("\x89PNG\r\n\x1a\n"); };

    kanca.acma_cevaplari = {genis};
    a.logo_sec_b->click();
    ASSERT_EQ(kanca.acma_sorulari.size(), 1);
    EXPECT_EQ(kanca.acma_sorulari[0],
              (QStringList{"Logo", "", "Resim (*.png *.jpg *.jpeg *.bmp)"}));
    ASSERT_TRUE(png_mi(a._logo));
    // The width is capped at 800 and the height follows in proportion: 1000 × 500 is scaled by 0.8
    // to 800 × 400.
    EXPECT_EQ(QImage::fromData(a._logo).size(), QSize(800, 400));
    EXPECT_FALSE(a.logo_on->pixmap().isNull());
    EXPECT_LE(a.logo_on->pixmap().width(), 200);
    EXPECT_LE(a.logo_on->pixmap().height(), 64);

    kanca.acma_cevaplari = {tam};
    a.logo_sec_b->click();
    ASSERT_TRUE(png_mi(a._logo));
    // A width of exactly 800 is within the cap, so the size stays while the format still changes.
    EXPECT_EQ(QImage::fromData(a._logo).size(), QSize(800, 300));

    // Not an image: refused, the pending logo stays.
    const QByteArray onceki = a._logo;
    kanca.acma_cevaplari = {sahte};
    a.logo_sec_b->click();
    EXPECT_EQ(metinler(), QStringList{QStringLiteral("Resim okunamadı.")});
    // A refused file must leave the earlier choice pending, since that is what a later save would
    // write.
    EXPECT_EQ(a._logo, onceki);
    // The content decides, not the name; a cancelled chooser changes nothing.
    kanca.acma_cevaplari = {yanlis_ad};
    a.logo_sec_b->click();
    EXPECT_EQ(QImage::fromData(a._logo).size(), QSize(120, 40));
    EXPECT_TRUE(png_mi(a._logo));
    const QByteArray secilen = a._logo;
    // The single queued answer was used up by the click before, so this chooser comes back without
    // a file.
    a.logo_sec_b->click();
    EXPECT_EQ(a._logo, secilen);

    a.kaydet_b->click();
    EXPECT_EQ(v->firma().deger("logo").toByteArray(), secilen);

    // "Kaldır" shows at once and clears the stored logo only when saved.
    AyarlarDialog& b = ac();
    EXPECT_EQ(b._logo, secilen);
    EXPECT_FALSE(b.logo_on->pixmap().isNull());
    b.logo_kaldir_b->click();
    EXPECT_EQ(b.logo_on->text(), "(logo yok)");
    // Removing works on the pending bytes in the dialog; the stored logo is touched by the save.
    EXPECT_EQ(v->firma().deger("logo").toByteArray(), secilen);
    b.kaydet_b->click();
    EXPECT_TRUE(v->firma().bos("logo"));

    // Stored bytes that are no image: empty preview, kept as they are.
    v->firma_yaz(Kayit{{"logo", QByteArray("bozuk")}});
    AyarlarDialog& c = ac();
    // The text is empty and not "(logo yok)": bytes are there, though no picture can be made of
    // them. They are kept, so that opening the dialog does not cost the stored value.
    EXPECT_EQ(c.logo_on->text(), "");
    EXPECT_TRUE(c.logo_on->pixmap().isNull());
    EXPECT_EQ(c._logo, "bozuk");
}

// ---- Invoice tab -------------------------------------------------------------------------------

TEST_F(AyarlarTest, InvoiceTabShowsTheStoredSettings) {
    AyarlarDialog& a = ac();
    EXPECT_EQ(a.seri->text(), "BXR");
    EXPECT_EQ(a.sira->value(), 0);
    EXPECT_EQ(a.sira->maximum(), 999999999);
    EXPECT_EQ(a.kdv->currentText(), "%0");
    // These four entries are the rates on offer; a stored rate outside them has to be mapped to
    // one, as the pairs further down show.
    EXPECT_EQ(ogeler(a.kdv), (QStringList{"%20", "%10", "%1", "%0"}));
    EXPECT_EQ(a.tah_seri->text(), "TM");
    EXPECT_EQ(a.ode_seri->text(), "OM");
    EXPECT_EQ(a.nakit_sinir->text(), "30.000");
    EXPECT_EQ(a.fnot->toPlainText(), "");
    EXPECT_FALSE(a.fnot->placeholderText().isEmpty());
    bool yil_etiketi = false;
    for (auto* l : a.sek->widget(1)->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("Son kullanılan sıra no (%1)").arg(YIL)) yil_etiketi = true;
    EXPECT_TRUE(yil_etiketi);

    // VAT presets that are not offered, and the counter of a short series.
    const QList<std::pair<QString, QString>> kdvler = {{"18", "%20"}, {"10,5", "%10"},
                                                       {"", "%0"},    {"abc", "%0"},
                                                       {"1", "%1"},   {"4294967316", "%20"}};
    // Each result is the offered rate nearest to the stored one: 18 is 2 away from 20 and 8 from
    // 10, and 10,5 is half a point from 10. Empty and unreadable texts count as 0. The last value
    // lies far above the top rate and still ends at %20.
    for (const auto& [kayitli, gorunen] : kdvler) {
        v->ayar_yaz("varsayilan_kdv", kayitli);
        // A new dialog for each value, because the setting is read when the dialog is built.
        EXPECT_EQ(ac().kdv->currentText(), gorunen) << kayitli.toStdString();
    }
    v->ayar_yaz("fatura_seri", "AB");
    // A series shorter than three letters is filled up with X in the counter's key. The counters
    // hold 12 and 99, so the value shown tells which key was read.
    v->sayac_ayarla(QStringLiteral("fatura:ABX:%1").arg(YIL), 12);
    v->sayac_ayarla(QStringLiteral("fatura:AB:%1").arg(YIL), 99);
    EXPECT_EQ(ac().sira->value(), 12);
    v->ayar_yaz("fatura_seri", "");
    // With an empty series the counter of BXR is used, while the field itself stays empty.
    v->sayac_ayarla(QStringLiteral("fatura:BXR:%1").arg(YIL), 7);
    // Last year's counter is given a larger value, to show that the year in the key is respected.
    v->sayac_ayarla(QStringLiteral("fatura:BXR:%1").arg(YIL - 1), 70);
    AyarlarDialog& b = ac();
    EXPECT_EQ(b.seri->text(), "");
    EXPECT_EQ(b.sira->value(), 7);
    v->ayar_yaz("nakit_uyari_sinir", "bozuk");
    // Stored text that cannot be read as a number is shown as 0.
    EXPECT_EQ(ac().nakit_sinir->text(), "0");
}

TEST_F(AyarlarTest, SequenceCannotGoBelowUsedNumbers) {
    const qint64 cid = cari::ekle(*v, Kayit{{"unvan", "Alıcı"}});
    auto fatura_ = [&](const QString& yon, const QString& no) {
        Kayit f{{"yon", yon},
                {"cari_id", cid},
                {"tarih", QStringLiteral("%1-03-10").arg(YIL)},
                {"no", no}};
        fatura::kaydet(*v, f, {Kayit{{"ad", "Hizmet"}, {"fiyat", "100"}, {"kdv_oran", 0}}});
    };
    // An invoice number has 16 characters: three for the series, four for the year and nine for
    // the sequence.
    const QString on = QStringLiteral("BXR%1").arg(YIL);
    // The one invoice that counts for this series and year. The others carry larger sequences, so
    // taking one of them in by mistake would raise the limit above 57.
    fatura_("satis", on + "000000057");
    fatura_("alis", on + "000000099");                                 // purchases never count
    fatura_("satis", "BXR" + QString::number(YIL - 1) + "000000088");  // another year
    fatura_("satis", on + "0000000777");                               // 17 characters
    fatura_("satis", "ABX" + QString::number(YIL) + "000000066");      // another series
    const QString sayac = QStringLiteral("fatura:BXR:%1").arg(YIL);
    // Saving invoices with their numbers given did not move the counter, so the limit of 57 has to
    // come from the invoices themselves.
    ASSERT_EQ(v->sayac_bak(sayac), 0);

    // Unchanged: saving never complains.
    AyarlarDialog& a = ac();
    // The box still holds 0, which is below 57; it passes because it was not changed. Otherwise an
    // unrelated setting could not be saved here.
    a.kaydet_b->click();
    EXPECT_TRUE(kanca.kutular.isEmpty());
    EXPECT_EQ(a.result(), QDialog::Accepted);

    AyarlarDialog& b = ac();
    b.f["unvan"]->setText(QStringLiteral("Kaydedilmemeli"));
    // One below the highest number used, the nearest value that must be refused.
    b.sira->setValue(56);
    // Another tab is put in front, so that ending on "Fatura" shows the dialog went there by
    // itself.
    b.sek->setCurrentIndex(0);
    b.kaydet_b->click();
    EXPECT_EQ(
        metinler(),
        QStringList{QStringLiteral("Son sıra no 57'den küçük olamaz (o numaralar kullanılmış).")});
    EXPECT_EQ(b.sek->tabText(b.sek->currentIndex()), "Fatura");
    EXPECT_NE(b.result(), QDialog::Accepted);
    // The title changed above must not be stored either: the refusal comes before anything is
    // written.
    EXPECT_EQ(v->firma().metin("unvan"), "Deneme Ltd");
    EXPECT_EQ(v->sayac_bak(sayac), 0);

    // The limit itself is allowed, since the box holds the last number used; the next invoice then
    // gets 58.
    b.sira->setValue(57);
    b.kaydet_b->click();
    EXPECT_EQ(b.result(), QDialog::Accepted);
    EXPECT_EQ(v->sayac_bak(sayac), 57);
    EXPECT_EQ(fatura::sonraki_numara(*v), on + "000000058");
}

TEST_F(AyarlarTest, InvoiceSettingsAreStoredAsTheNumberingReadsThem) {
    AyarlarDialog& a = ac();
    a.seri->setText("ab");
    EXPECT_EQ(a.seri->text(), "AB");  // the mask upper-cases
    a.sira->setValue(41);
    // Index 1 is the entry "%10"; it is stored as the bare number 10.
    a.kdv->setCurrentIndex(1);
    // A blank receipt series falls back to TM on saving. The payment series below is trimmed but,
    // unlike the invoice series, keeps its lower case.
    a.tah_seri->setText("  ");
    a.ode_seri->setText(" tdy ");
    a.nakit_sinir->setText("45.000");
    a.fnot->setPlainText("  Ödeme 30 gün içinde.\nTeşekkürler.  ");
    a.kaydet_b->click();
    EXPECT_EQ(a.result(), QDialog::Accepted);
    // The setting keeps the two letters typed, while the counter and the number use the filled-up
    // ABX.
    EXPECT_EQ(v->ayar("fatura_seri").toString(), "AB");
    EXPECT_EQ(v->sayac_bak(QStringLiteral("fatura:ABX:%1").arg(YIL)), 41);
    EXPECT_EQ(fatura::sonraki_numara(*v), "ABX" + QString::number(YIL) + "000000042");
    EXPECT_EQ(v->ayar("varsayilan_kdv").toString(), "10");
    EXPECT_EQ(v->ayar("tahsilat_seri").toString(), "TM");
    EXPECT_EQ(v->ayar("odeme_seri").toString(), "tdy");
    EXPECT_EQ(v->ayar("nakit_uyari_sinir").toString(), "45000");
    EXPECT_EQ(v->ayar("fatura_notu").toString(),
              QStringLiteral("Ödeme 30 gün içinde.\nTeşekkürler."));

    AyarlarDialog& b = ac();
    b.seri->clear();
    // An emptied limit is a valid entry and is stored as 0, unlike text that cannot be read.
    b.nakit_sinir->clear();
    b.kaydet_b->click();
    EXPECT_EQ(v->ayar("fatura_seri").toString(), "BXR");
    EXPECT_EQ(v->ayar("nakit_uyari_sinir").toString(), "0");
    // The spin box (41, from series AB) is carried into the counter of the new series.
    EXPECT_EQ(v->sayac_bak(QStringLiteral("fatura:BXR:%1").arg(YIL)), 41);
}

TEST_F(AyarlarTest, EmptyTitleSavesThenInforms) {
    AyarlarDialog& a = ac();
    // Blanks alone count as an empty title. The note is changed too, to show that the rest of the
    // dialog is stored with it.
    a.f["unvan"]->setText("   ");
    a.fnot->setPlainText("not");
    a.kaydet_b->click();
    // This box comes after the save and asks nothing, whereas an invalid tax number is asked about
    // before it.
    EXPECT_EQ(metinler(),
              QStringList{QStringLiteral("Firma ünvanı boş: faturalarda görünmesi için girin.")});
    EXPECT_EQ(v->firma().metin("unvan"), "");
    EXPECT_EQ(v->ayar("fatura_notu").toString(), "not");
    EXPECT_EQ(a.result(), QDialog::Accepted);
}

TEST_F(AyarlarTest, FailingWriteLeavesEverythingAsItWas) {
    // The trigger makes the write of the invoice note fail in the middle of the save. RAISE(ABORT)
    // undoes just the failing statement, so the company, series, counter and folder stay unchanged
    // only if the save treats its writes as one unit and rolls them back.
    v->yaz(
        "CREATE TRIGGER engel BEFORE INSERT ON ayar WHEN NEW.anahtar='fatura_notu' "
        "BEGIN SELECT RAISE(ABORT, 'yazılamadı'); END");
    AyarlarDialog& a = ac();
    a.f["unvan"]->setText("Yeni");
    a.seri->setText("QQQ");
    a.sira->setValue(5);
    a.yk->setText(tmp.yol("baska"));
    // Taken before the click: the window must not show the new title when the company was not
    // stored.
    const QString baslik = w->windowTitle();
    a.kaydet_b->click();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].ikon, QMessageBox::Critical);
    // The dialog is not accepted after the failure, so the values typed are not taken as saved.
    EXPECT_NE(a.result(), QDialog::Accepted);
    EXPECT_EQ(v->firma().metin("unvan"), "Deneme Ltd");
    EXPECT_EQ(v->ayar("fatura_seri").toString(), "BXR");
    EXPECT_EQ(v->sayac_bak(QStringLiteral("fatura:QQQ:%1").arg(YIL)), 0);
    EXPECT_EQ(v->ayar("yedek_klasor").toString(), "");
    EXPECT_EQ(w->windowTitle(), baslik);
}
