// Products page in the main window over a real data file: list, search, passive filter,
// the product dialog from the page and the quick search, delete, export and import.
#include "arayuz/urunler/urunler_sayfasi.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include "arayuz/ana/ana_ortak.h"
#include "arayuz/ana/arama.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/urunler/urun_form.h"
#include "cekirdek/excel.h"
#include "cekirdek/urun.h"
#include "yardim/openpyxl.h"

namespace {

using ana_test::AnaTest;

// Runs the products page inside the main window and compares what the table shows with what the
// data file holds. Tests usually insert rows straight into the store and then reload the page,
// because such inserts bypass it. Dialogs, message boxes and file choosers go through the
// inherited hook object: answers are queued or a callback is installed first, the action is
// triggered, and the recorded calls are checked afterwards. Those records grow through a test, so
// an index or size counts from its start. This constant is the tail of the summary line, which the
// tests prefix with the number of rows.
const QString OZET_SONU =
    QStringLiteral(" kayıt  ·  Faturada adını yazınca fiyat, birim ve KDV otomatik gelir.");

// Adds the real products page to the inherited main window fixture, along with helpers that read
// the table and create rows.
class UrunlerTest : public AnaTest {
  protected:
    void SetUp() override {
        AnaTest::SetUp();
        // The factory returns the real page for this one key and a trial page for others, which
        // keeps the rest of the program's pages out of these tests.
        pencere([](const QString& k, AnaPencere* a) -> Sayfa* {
            if (k == u"urunler") return new UrunlerSayfasi(a);
            return ana_test::deneme_sayfasi(k, a);
        });
        // The window is moved to the page first, then the page object is looked up; the tests
        // below rely on s being that same instance.
        w->git(QStringLiteral("urunler"));
        s = sayfa<UrunlerSayfasi>(QStringLiteral("urunler"));
        ASSERT_NE(s, nullptr);
    }

    // Writes past the form and the page, so the table does not show the row until yenile() or
    // another reload. Columns left out take whatever the store gives them.
    qint64 urun(const Kayit& r) { return v->ekle(QStringLiteral("urun"), r); }
    // An invoice line that names product `uid`.
    void kullan(qint64 uid) {
        // Customer, invoice and line are created in that order because each later row carries the
        // id of an earlier one. The line's urun_id is what makes the product count as used.
        const qint64 cid = v->ekle(QStringLiteral("cari"), Kayit{{"unvan", "Alıcı"}});
        const qint64 fid =
            v->ekle(QStringLiteral("fatura"),
                    Kayit{{"yon", "satis"}, {"tarih", "2025-02-01"}, {"cari_id", cid}});
        v->ekle(QStringLiteral("fatura_satir"),
                Kayit{{"fatura_id", fid}, {"urun_id", uid}, {"ad", "satır"}});
    }
    // Taken from the records behind the table, in shown order, so it checks filtering and sorting
    // but not cell formatting.
    QStringList adlar() {
        QStringList l;
        for (const Kayit& r : s->tablo->satirlar()) l << r.metin("ad");
        return l;
    }
    // The shown texts of row `i`.
    QStringList hucreler(int i) {
        // Reads the model's display text, formatted as the user sees it; adlar() reads the raw
        // records instead.
        QStringList l;
        for (int c = 0; c < s->tablo->model()->columnCount(); ++c)
            l << s->tablo->model()->index(i, c).data().toString();
        return l;
    }
    // Counts passive products too, so it tells a real deletion from a product that merely left the
    // list.
    qint64 say() { return v->deger(QStringLiteral("SELECT COUNT(*) FROM urun")).toLongLong(); }

    UrunlerSayfasi* s = nullptr;
};

TEST_F(UrunlerTest, BosListeVeSutunlar) {
    EXPECT_EQ(s->objectName(), "sayfa");
    EXPECT_EQ(s->tablo->model()->rowCount(), 0);
    EXPECT_EQ(s->ozet->text(), "0" + OZET_SONU);
    EXPECT_EQ(s->ara->placeholderText(), "Ürün / hizmet adı ya da kod…");
    EXPECT_EQ(s->pasif->text(), "Pasifler");
    EXPECT_FALSE(s->pasif->isChecked());
    EXPECT_EQ(s->yeni_b->text(), "Yeni ürün / hizmet");
    QStringList basliklar;
    for (int c = 0; c < s->tablo->model()->columnCount(); ++c)
        basliklar << s->tablo->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(basliklar,
              (QStringList{"Kod", "Ad", "Tür", "Birim", "Satış fiyatı", "Alış fiyatı", "KDV"}));
    QStringList menu;
    // The order matters beyond this test: export is later triggered as action 0 and import as
    // action 1.
    for (QAction* a : s->excel->menu()->actions()) menu << a->text();
    EXPECT_EQ(menu, (QStringList{"Listeyi Excel'e aktar", "Excel'den ürün aktar…"}));

    urun({{"kod", "H1"},
          {"ad", "Danışmanlık"},
          {"tur", "hizmet"},
          {"birim", "Saat"},
          {"satis_fiyat", "12.345"},
          {"alis_fiyat", "1234.5"},
          {"para", "USD"},
          {"kdv", 20}});
    // Leaves out code, type, unit and purchase price and sets the currency to null, to show how
    // gaps appear in the list.
    urun({{"ad", "Parasız"}, {"satis_fiyat", "3"}, {"para", QVariant()}, {"kdv", 18}});
    s->yenile();
    // A price shows the places it has, two to four.
    EXPECT_EQ(hucreler(0), (QStringList{"H1", "Danışmanlık", "Hizmet", "Saat", "12,345 USD",
                                        "1.234,50 USD", "%20"}));
    // With no currency the amount keeps its separating space, hence "3,00 " with a trailing blank.
    // The missing purchase price shows as zero, and the missing type and unit show as Mal and
    // Adet.
    EXPECT_EQ(hucreler(1), (QStringList{"", "Parasız", "Mal", "Adet", "3,00 ", "0,00 ", "%18"}));
    EXPECT_EQ(s->ozet->text(), "2" + OZET_SONU);
}

TEST_F(UrunlerTest, AramaVePasifler) {
    // The names and codes mix dotted and dotless i, the letters where Turkish case rules part from
    // the usual ones.
    urun({{"ad", "İplik"}, {"kod", "A1"}});
    urun({{"ad", "ıspanak"}, {"kod", "B2"}});
    urun({{"ad", "Kalem"}, {"kod", "KX-İ9"}});
    const qint64 eski = urun({{"ad", "Eski kalem"}, {"aktif", 0}});
    s->yenile();
    // By name as the data store orders it (Turkish alphabetical order: ı before i).
    EXPECT_EQ(adlar(), (QStringList{"ıspanak", "İplik", "Kalem"}));

    // Upper case must follow Turkish rules: İPLİK finds İplik and ISPANAK finds ıspanak. "kx-i"
    // matches by code, since Kalem is stored as KX-İ9, and a blank search lists all active
    // products.
    const struct {
        const char* metin;
        QStringList beklenen;
    } aramalar[] = {
        {"iplik", {"İplik"}}, {"İPLİK", {"İplik"}}, {"ISPANAK", {"ıspanak"}},
        {"kx-i", {"Kalem"}},  {"b2", {"ıspanak"}},  {"   ", {"ıspanak", "İplik", "Kalem"}},
        {"yok", {}},
    };
    for (const auto& a : aramalar) {
        s->ara->setText(QString::fromUtf8(a.metin));
        // Typing is not expected to filter at once, so the list is polled for up to three seconds.
        // The passive box below needs no such wait.
        ASSERT_TRUE(bekle([&] { return adlar() == a.beklenen; }, 3000))
            << a.metin << " → " << adlar().join(u',').toStdString();
    }
    s->ara->setText(QStringLiteral("kalem"));
    ASSERT_TRUE(bekle([&] { return adlar() == QStringList{"Kalem"}; }, 3000));
    s->pasif->setChecked(true);  // reloads at once
    // Both names contain "kalem"; the filter widens the current search result and does not replace
    // it.
    EXPECT_EQ(adlar(), (QStringList{"Eski kalem", "Kalem"}));
    // _soluk is the mark a row carries when its product is passive; the colour check below shows
    // that it reaches the name cell as grey text.
    EXPECT_TRUE(s->tablo->satirlar()[0]["_soluk"].toBool());
    EXPECT_FALSE(s->tablo->satirlar()[1]["_soluk"].toBool());
    EXPECT_EQ(s->tablo->model()->index(0, 1).data(Qt::ForegroundRole).value<QColor>(),
              QColor("#9AA1AA"));
    // The main window's reloads keep the search and the filter.
    w->degisti();
    // degisti() reloads the page, and a reload that reset the box or the search text would change
    // this list.
    EXPECT_EQ(adlar(), (QStringList{"Eski kalem", "Kalem"}));
    Q_UNUSED(eski);
}

TEST_F(UrunlerTest, YeniVeDuzenleFormuAcar) {
    const qint64 a = urun({{"ad", "Ayna"}});
    urun({{"ad", "Zımba"}});
    s->yenile();
    // Cancelled: nothing changes.
    s->yeni_b->click();
    // With no callback installed the hook records the dialog's class name and the dialog counts as
    // cancelled.
    EXPECT_EQ(kanca.pencereler, QStringList{"UrunForm"});
    EXPECT_EQ(say(), 2);

    // The callback plays the user while the dialog is open: it fills in the name, clicks save and
    // hands back the dialog's own result, which tells the page whether something was saved.
    kanca.pencere = [](QDialog& d) {
        auto* f = dynamic_cast<UrunForm*>(&d);
        EXPECT_FALSE(f->uid);
        f->ad->setText(QStringLiteral("Masa"));
        f->kaydet->click();
        return d.result();
    };
    s->yeni_b->click();
    // No yenile() here: the page has to reload itself after a successful save, and Masa takes its
    // alphabetical place.
    EXPECT_EQ(adlar(), (QStringList{"Ayna", "Masa", "Zımba"}));
    EXPECT_EQ(s->ozet->text(), "3" + OZET_SONU);

    // The selected product stays selected after the reload that follows an edit.
    w->show();
    // Mouse events need real cell positions, so the window must be on screen before visualRect()
    // is used.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    kanca.pencere = [&](QDialog& d) {
        auto* f = dynamic_cast<UrunForm*>(&d);
        // Proves that the double-click passed the id of the clicked row and not, say, its
        // position.
        EXPECT_EQ(f->uid, a);
        EXPECT_EQ(f->parentWidget(), s);
        f->ad->setText(QStringLiteral("Ayna büyük"));
        f->kaydet->click();
        return d.result();
    };
    const QModelIndex ilk = s->tablo->model()->index(0, 1);
    const QPoint nokta = s->tablo->visualRect(ilk).center();
    // The plain click selects the row first, so the check after the edit can tell that the
    // selection survived the reload.
    QTest::mouseClick(s->tablo->viewport(), Qt::LeftButton, {}, nokta);
    QTest::mouseDClick(s->tablo->viewport(), Qt::LeftButton, {}, nokta);
    EXPECT_EQ(urun::getir(*v, a).metin("ad"), "Ayna büyük");
    EXPECT_EQ(adlar(), (QStringList{"Ayna büyük", "Masa", "Zımba"}));
    // The rename went through a full reload, so the selection must have been restored on the new
    // rows.
    EXPECT_EQ(s->tablo->secili()->metin("ad"), "Ayna büyük");

    // Enter on the selected row opens it as the double-click does.
    int enter = 0;
    // Rejects the dialog, so the name and the list stay as the steps below expect them; the
    // counter shows that Enter opens it exactly once.
    kanca.pencere = [&](QDialog& d) {
        ++enter;
        EXPECT_EQ(dynamic_cast<UrunForm*>(&d)->ad->text(), "Ayna büyük");
        d.reject();
        return int(QDialog::Rejected);
    };
    s->tablo->setFocus();
    QTest::keyClick(s->tablo, Qt::Key_Return);
    EXPECT_EQ(enter, 1);

    // The context menu's "Düzenle" opens the same dialog.
    int acilan = 0;
    kanca.pencere = [&](QDialog& d) {
        ++acilan;
        EXPECT_EQ(dynamic_cast<UrunForm*>(&d)->ad->text(), "Zımba");
        d.reject();
        return int(QDialog::Rejected);
    };
    // The menu is built directly for the third row, Zımba, without being popped up, which would
    // wait for the user. The test owns it and deletes it at the end.
    QMenu* m = s->tablo->_menu_kur(s->tablo->satirlar()[2]);
    QStringList girdiler;
    for (QAction* x : m->actions()) girdiler << x->text();
    EXPECT_EQ(girdiler, (QStringList{"Düzenle", "Sil / pasife al"}));
    // Works on the row the menu was built for, although another row, Ayna büyük, is the selected
    // one.
    m->actions()[0]->trigger();
    EXPECT_EQ(acilan, 1);
    delete m;
}

TEST_F(UrunlerTest, HizliAramaUrunuSayfadaAcar) {
    const qint64 vida = urun({{"ad", "Vida M6"}, {"kod", "V6"}});
    // Moves to another page first; otherwise the later check that the products page is showing
    // would prove nothing.
    w->git(QStringLiteral("pano"));
    std::optional<qint64> acilan;
    kanca.pencere = [&](QDialog& d) {
        acilan = dynamic_cast<UrunForm*>(&d)->uid;
        d.reject();
        return int(QDialog::Rejected);
    };
    Arama a(w.get());
    a.kutu->setText(QStringLiteral("vida"));
    // Runs the search directly, so the results can be read without waiting after the text is set.
    a._ara();
    int satir = -1;
    // Found by the start of its text, because the list may hold other entries and the item text
    // may go on after the name. satir stays -1 when nothing matches, which the ASSERT catches
    // before a row is chosen.
    for (int i = 0; i < a.liste->count(); ++i)
        if (a.liste->item(i)->text().startsWith(u"Vida M6")) satir = i;
    ASSERT_GE(satir, 0);
    a.liste->setCurrentRow(satir);
    a._sec();
    EXPECT_EQ(gorunen(), "urunler");
    // Choosing a result must both switch the page and open the dialog of that very product.
    EXPECT_EQ(acilan, vida);
}

TEST_F(UrunlerTest, SilVePasifeAl) {
    const qint64 bos = urun({{"ad", "Kullanılmamış"}});
    const qint64 kullanilan = urun({{"ad", "Kullanılmış"}});
    kullan(kullanilan);
    s->yenile();
    // Returns a copy of the listed record, so it stays usable while sil() reloads the table. An id
    // that is not listed gives an empty record, so the row must be showing when this is called.
    auto satiri = [&](qint64 id) {
        for (const Kayit& r : s->tablo->satirlar())
            if (r.tam("id") == id) return r;
        return Kayit{};
    };

    kanca.cevaplar = {QStringLiteral("Vazgeç")};
    s->sil(satiri(bos));
    ASSERT_EQ(kanca.kutular.size(), 1);
    const auto& k = kanca.kutular[0];
    EXPECT_EQ(k.metin, "'Kullanılmamış' silinsin mi? Faturalarda kullanıldıysa pasife alınır.");
    EXPECT_EQ(k.ikon, QMessageBox::Warning);
    // The default button is the one that keeps the product, so a hasty Enter deletes nothing.
    EXPECT_EQ(k.varsayilan, "Vazgeç");
    EXPECT_TRUE(k.dugmeler.contains("Sil"));
    EXPECT_EQ(say(), 2);

    // One answer for each of the two confirmations that follow, used up in order.
    kanca.cevaplar = {QStringLiteral("Sil"), QStringLiteral("Sil")};
    s->sil(satiri(bos));
    // The unused product is really gone: the count drops from 2 to 1.
    EXPECT_EQ(say(), 1);
    s->sil(satiri(kullanilan));
    // The used product keeps its row, so the invoice line still points at something; only aktif
    // turns to 0.
    EXPECT_EQ(urun::getir(*v, kullanilan).tam("aktif"), 0);
    // One cancelled question plus two confirmed ones make three boxes.
    EXPECT_EQ(kanca.kutular.size(), 3);  // no message after either
    EXPECT_TRUE(adlar().isEmpty());
    s->pasif->setChecked(true);
    EXPECT_EQ(adlar(), QStringList{"Kullanılmış"});
    EXPECT_TRUE(s->tablo->satirlar()[0]["_soluk"].toBool());
}

TEST_F(UrunlerTest, DisaAktarVeGeriAl) {
    OPENPYXL_GEREKLI();
    urun({{"kod", "U7"},
          {"ad", "Bal"},
          {"birim", "Kg"},
          {"satis_fiyat", "150.5"},
          {"alis_fiyat", "100"},
          {"para", "TRY"},
          {"kdv", 10}});
    urun({{"kod", "H2"},
          {"ad", "Kurulum"},
          {"tur", "hizmet"},
          {"birim", "Saat"},
          {"satis_fiyat", "75"},
          {"para", "EUR"},
          {"kdv", 20}});
    s->yenile();
    const QString yol = tmp.yol(QStringLiteral("urunler.xlsx"));
    // The path chosen in the save dialog is queued before the export is triggered, as the dialog
    // is answered during that call.
    kanca.kayit_cevaplari = {yol};
    s->excel->menu()->actions()[0]->trigger();
    ASSERT_EQ(kanca.kayit_sorulari.size(), 1);
    // Checks the suggested file only; the test answers with a path of its own in the temporary
    // folder.
    EXPECT_TRUE(kanca.kayit_sorulari[0][1].endsWith("Çıktılar/Ürünler.xlsx"));
    const QJsonObject k = yardim::kitap_dok(yol);
    // The dump is nested by sheet name, then hucreler, then cell address, with the cell's value
    // under v.
    const QJsonObject h = k["Ürünler"].toObject()["hucreler"].toObject();
    EXPECT_EQ(h["A1"].toObject()["v"].toString(), "Kod");
    // Row 1 holds the headings, so E2 is the sale price of the first product. Amount and currency
    // share one text cell, which the import has to take apart again.
    EXPECT_EQ(h["E2"].toObject()["v"].toString(), "150,50 TRY");
    EXPECT_EQ(h["G2"].toObject()["v"].toString(), "%10");
    EXPECT_EQ(h["C3"].toObject()["v"].toString(), "Hizmet");

    // The exported workbook reads back into an emptied list.
    v->yaz(QStringLiteral("DELETE FROM urun"));
    s->yenile();
    kanca.acma_cevaplari = {yol};
    // Two boxes come up, the preview and then the summary, so two answers are queued.
    kanca.cevaplar = {"Aktar", ""};
    s->excel->menu()->actions()[1]->trigger();
    ASSERT_EQ(kanca.acma_sorulari.size(), 1);
    EXPECT_EQ(kanca.acma_sorulari[0][0], "Excel'den ürün aktar");
    EXPECT_EQ(kanca.acma_sorulari[0][2], "Excel (*.xlsx)");
    // A preview of every row first, then the summary.
    ASSERT_EQ(kanca.kutular.size(), 2);
    // Row numbers are those of the sheet: the heading is row 1, so the first product is row 2.
    EXPECT_EQ(kanca.kutular[0].metin,
              "2 satır aktarılacak, 0 satır uyarıyla aktarılacak, 0 satır atlanacak.\nSatır 2: Bal "
              "— aktarılacak\nSatır 3: Kurulum — aktarılacak\n\nAktarılsın mı?");
    EXPECT_EQ(kanca.kutular[0].dugmeler, (QStringList{"Aktar", "Vazgeç"}));
    EXPECT_EQ(kanca.kutular[1].metin,
              "2 satır aktarıldı, 0 satır uyarıyla aktarıldı, 0 satır atlandı.\nSatır 2: Bal — "
              "aktarıldı\nSatır 3: Kurulum — aktarıldı\n\n(Başlıklar: Ad, Kod, Birim, Satış "
              "fiyatı, Alış fiyatı, Para, KDV, Tür)");
    EXPECT_EQ(kanca.kutular[1].ikon, QMessageBox::Information);
    EXPECT_EQ(adlar(), (QStringList{"Bal", "Kurulum"}));
    // Same texts as the exported rows, so price, currency, rate and type all survive the way out
    // and back.
    EXPECT_EQ(hucreler(0),
              (QStringList{"U7", "Bal", "Mal", "Kg", "150,50 TRY", "100,00 TRY", "%10"}));
    EXPECT_EQ(hucreler(1),
              (QStringList{"H2", "Kurulum", "Hizmet", "Saat", "75,00 EUR", "0,00 EUR", "%20"}));

    // Again into the same list: every name is already there.
    kanca.acma_cevaplari = {yol};
    // No answer to a second box is needed: with nothing left to import there is one box and no
    // summary, which takes the total from 2 to 3.
    s->excel->menu()->actions()[1]->trigger();
    ASSERT_EQ(kanca.kutular.size(), 3);
    EXPECT_TRUE(kanca.kutular[2].metin.startsWith(
        "0 satır aktarılacak, 0 satır uyarıyla aktarılacak, 2 satır atlanacak.\nSatır 2: Bal — "
        "atlanacak: aynı adlı ürün zaten var.\n"))
        << kanca.kutular[2].metin.toStdString();
    EXPECT_EQ(say(), 2);
}

TEST_F(UrunlerTest, IceAlmaHatalari) {
    // Cancelled file dialog: nothing.
    s->excel->menu()->actions()[1]->trigger();
    EXPECT_TRUE(kanca.kutular.isEmpty());

    // A bad price on the third row costs that row only, told in the preview and the summary.
    const QString kotu = tmp.yol(QStringLiteral("kotu.xlsx"));
    // The bad price stands in the second record, which is row 3 of the sheet because of the
    // heading row.
    excel::disa_aktar(kotu, QStringLiteral("Ürünler"), {"Ad", "Satış fiyatı", "KDV"},
                      {{"Birinci", "10", "20"}, {"İkinci", "on lira", "20"}, {"Üçüncü", "5", "0"}});
    kanca.acma_cevaplari = {kotu};
    kanca.cevaplar = {"Aktar", ""};
    s->excel->menu()->actions()[1]->trigger();
    ASSERT_EQ(kanca.kutular.size(), 2);
    EXPECT_TRUE(kanca.kutular[0].metin.contains(
        "\nSatır 3: İkinci — atlanacak: Satış fiyatı okunamadı: \"on lira\".\n"))
        << kanca.kutular[0].metin.toStdString();
    // Two of three rows go in: the bad one holds back neither the row before it nor the row after
    // it.
    EXPECT_TRUE(kanca.kutular[1].metin.startsWith(
        "2 satır aktarıldı, 0 satır uyarıyla aktarıldı, 1 satır atlandı."))
        << kanca.kutular[1].metin.toStdString();
    EXPECT_EQ(adlar(), (QStringList{"Birinci", "Üçüncü"}));

    // Not a workbook.
    const QString metin = tmp.yol(QStringLiteral("metin.xlsx"));
    {
        // The inner scope closes the file, so its bytes are written out before the import opens
        // it.
        QFile f(metin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("düz metin");
    }
    kanca.acma_cevaplari = {metin};
    s->excel->menu()->actions()[1]->trigger();
    ASSERT_EQ(kanca.kutular.size(), 3);
    // Just the fixed beginning is compared; what follows is the reader's own error text.
    EXPECT_TRUE(kanca.kutular[2].metin.startsWith("Dosya okunamadı: "));
    // The two products imported earlier are still there, so a failed read changes nothing.
    EXPECT_EQ(say(), 2);

    // No name header: every row with a known value is skipped.
    const QString adsiz = tmp.yol(QStringLiteral("adsiz.xlsx"));
    // "Ürün kodu" and "Fiyat" hold values the import can use, but neither heading supplies a name,
    // so both rows are refused.
    excel::disa_aktar(adsiz, QStringLiteral("Ürünler"), {"Ürün kodu", "Fiyat"},
                      {{"X1", "10"}, {"X2", "20"}});
    kanca.acma_cevaplari = {adsiz};
    s->excel->menu()->actions()[1]->trigger();
    ASSERT_EQ(kanca.kutular.size(), 4);
    EXPECT_TRUE(kanca.kutular[3].metin.startsWith(
        "0 satır aktarılacak, 0 satır uyarıyla aktarılacak, 2 satır atlanacak.\nSatır 2: "
        "atlanacak: ad boş."))
        << kanca.kutular[3].metin.toStdString();
    EXPECT_EQ(say(), 2);
}

}  // namespace

TEST_F(UrunlerTest, AStoredOverrideTurnsNoProductNameInTheList) {
    // U+202E, the right-to-left override: it makes the text after it display in reverse, so a
    // stored name could read as something else in the list.
    const QChar rlo(0x202E);
    urun({{"kod", QString("K") + rlo + "1-Z"}, {"ad", QString("Çimento ") + rlo + "LT 000.052"}});
    s->yenile();
    ASSERT_EQ(s->tablo->model()->rowCount(), 1);
    const QStringList h = hucreler(0);
    // The cell drops the control character and keeps the remaining letters in their stored order.
    EXPECT_EQ(h.at(0), "K1-Z");
    EXPECT_EQ(h.at(1), "Çimento LT 000.052");
    // What is stored stays as it was.
    EXPECT_EQ(v->deger("SELECT ad FROM urun").toString(), QString("Çimento ") + rlo + "LT 000.052");
}
