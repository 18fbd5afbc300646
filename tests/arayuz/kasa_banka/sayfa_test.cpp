// The cash and bank page in the main window on a real data file: accounts and totals per
// currency, the period with its brought-forward row, the row menu and deletion, and the
// two dialogs opened from the page.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>

#include "arayuz/kasa_banka/kasa_ortak.h"
#include "arayuz/ortak/donem_secici.h"
#include "arayuz/ortak/isci.h"
#include "cekirdek/cari.h"
#include "cekirdek/ic.h"
#include "yardim/openpyxl.h"
#include "yardim/tablo.h"

using namespace kasa_test;

namespace {

// Runs the page inside the real main window. A test usually books its data first, then opens the
// page, selects an account by id, sets a period and compares the texts of the table cells. Dialogs
// opened by the page are handled by a callback on the fake hooks and message boxes by queued
// answers, so both must be in place before the click or call that triggers them. After a change
// the tests check the database and also the reloaded tables, because the page has to refresh
// itself. The page belongs to the window held by the fixture and is gone once that window is
// reset.
class KasaSayfaTest : public KasaTest {
  protected:
    // Finds the row by account id, because positions shift with the accounts a test adds.
    // Selecting the row is what makes the page show that account's movements. An id that is not
    // listed leaves the selection as it was.
    static void sec(KasaBankaSayfasi& s, qint64 hid) {
        const Kayitlar r = s.hesap->satirlar();
        for (int i = 0; i < r.size(); ++i)
            if (r[i].tam(QStringLiteral("id")) == hid) s.hesap->selectRow(i);
    }
    // Notices are labels of a special type, so the cast picks them out of the labels in the whole
    // window. The page must have been opened first, as the window does not exist before that.
    QStringList toastlar() const {
        QStringList l;
        for (auto* b : w->findChildren<QLabel*>())
            if (dynamic_cast<ortak::Bildirim*>(b)) l << b->text();
        return l;
    }
    // Builds the menu for one row without showing it, and deletes it after reading the captions,
    // as it is the caller's to free.
    static QStringList menu(ortak::Tablo* t, const Kayit& r) {
        QStringList l;
        QMenu* m = t->_menu_kur(r);
        for (QAction* a : m->actions()) l << a->text();
        delete m;
        return l;
    }
};

// Replaces the text and signals the end of editing by hand, so the field reacts as if the user had
// left it.
void alana_yaz(QLineEdit* e, const QString& metin) {
    e->clear();
    yardim::yaz(e, metin);
    Q_EMIT e->editingFinished();
}

}  // namespace

TEST_F(KasaSayfaTest, AccountsInTheirOwnCurrencyAndTotalsPerCurrency) {
    // Inserted directly with a kind that has no caption: the list must show the raw code. It has
    // no movements, hence the zero balance.
    v->ekle("hesap", Kayit{{"tur", "cuzdan"}, {"ad", "Eski cüzdan"}, {"para", "TRY"}});
    const qint64 eur = odeme::hesap_ekle(*v, {{"tur", "pos"}, {"ad", "POS EUR"}, {"para", "EUR"}},
                                         4550, "2025-01-02");
    // A passive account with a balance: listed in grey, left out of the total.
    const qint64 pasif = odeme::hesap_ekle(*v, {{"ad", "Eski Kasa"}}, 77700, "2025-01-02");
    // Deactivated only after its opening row was booked, so it keeps a balance of 777,00. Neither
    // kind nor currency was given, and the list shows it as a lira cash account.
    v->yaz("UPDATE hesap SET aktif=0 WHERE id=?", {pasif});

    KasaBankaSayfasi& s = sayfa();
    EXPECT_EQ(yardim::hucreler(s.hesap), (QList<QStringList>{
                                             {"Ana Kasa", "Kasa", "1.000,00 ₺"},
                                             {"Eski Kasa", "Kasa", "777,00 ₺"},
                                             {"Garanti USD", "Banka", "200,00 $"},
                                             {"Ziraat TL", "Banka", "5.000,00 ₺"},
                                             {"Eski cüzdan", "cuzdan", "0,00 ₺"},
                                             {"POS EUR", "POS / Kredi kartı", "45,50 €"},
                                         }));
    // Lira comes first: 1.000 + 5.000 + 0 = 6.000, without the passive 777. The other currencies
    // follow, each with its own sum and none converted.
    EXPECT_EQ(s.toplam->text(), "Toplam: 6.000,00 ₺  ·  45,50 €  ·  200,00 $");
    EXPECT_TRUE(s.hesap->model()->index(1, 0).data(Qt::ForegroundRole).isValid());
    EXPECT_FALSE(s.hesap->model()->index(0, 0).data(Qt::ForegroundRole).isValid());
    (void)eur;

    // The first account is chosen; its label is its name alone (no IBAN).
    EXPECT_EQ(s.hesap->secili()->tam("id"), kasa);
    EXPECT_EQ(s.hesap_ad->text(), "Ana Kasa");
    sec(s, banka);
    EXPECT_EQ(s.hesap_ad->text(), "Ziraat TL  ·  " + IBAN);

    // A reload keeps the chosen account.
    s.yenile();
    EXPECT_EQ(s.hesap->secili()->tam("id"), banka);
}

// On a laptop's screen and on a full HD one at 150 % the account list is as wide as its
// names, kinds and balances (up to half the page), the movements' descriptions keep the
// rest; a divider the user moved stays where it was put.
TEST_F(KasaSayfaTest, NamesKindsAndDescriptionsShowWholeOnSmallScreens) {
    // A long name and a balance of 305.624,20 ₺ force the account list to be wider than the
    // fixture's own accounts would.
    odeme::hesap_ekle(*v, {{"tur", "pos"}, {"ad", "Örnek Bankası Ticari POS"}, {"para", "TRY"}},
                      30562420, "2025-01-02");
    odeme::gelir_gider(*v, kasa, 5000, "gider", "2025-01-20", "Büro malzemesi");
    KasaBankaSayfasi& s = sayfa();
    // The movements are from 2025 and the page opens on the current month, so all time is needed
    // to have descriptions to measure.
    s.donem->cb->setCurrentIndex(s.donem->cb->findData(QStringLiteral("tum")));
    // Each cell's text as the view draws it, with the cells' padding, fits its column.
    const auto butun = [](const ortak::Tablo* t, int c) {
        QStringList kesik;
        for (int r = 0; r < t->model()->rowCount(); ++r) {
            const QString m = t->model()->index(r, c).data().toString();
            // The 16 pixels stand for the cell padding. A text wider than its column is collected,
            // so a failure names the texts that were cut.
            if (t->fontMetrics().horizontalAdvance(m) + 16 > t->columnWidth(c)) kesik << m;
        }
        return kesik;
    };
    for (const QSize boy : {QSize(1366, 768), QSize(1280, 720)}) {
        SCOPED_TRACE(boy.width());
        w->resize(boy);
        // Column widths mean something only once the window is really shown and laid out.
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        s.yenile();
        sec(s, kasa);
        // The layout settles over a few passes of the event loop.
        for (int c = 0; c < 3; ++c)
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return butun(s.hesap, c).isEmpty(); }, yardim::BEKLEME_MS))
                << c << ": " << butun(s.hesap, c).join(u", ").toStdString();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return butun(s.hareketler, 1).isEmpty(); }, yardim::BEKLEME_MS))
            << butun(s.hareketler, 1).join(u", ").toStdString();
        // The opening row and the expense booked above, which shows that the description check did
        // not pass on an empty table.
        EXPECT_EQ(s.hareketler->model()->rowCount(), 2);
        // Half of an odd width is rounded down, so one pixel of tolerance is allowed.
        EXPECT_LE(s.hesap->width(), s.bolme->width() / 2 + 1);
    }
    // The user's own division is kept across reloads.
    const int sol = s.hesap->width() - 60;
    s.bolme->setSizes({sol, s.bolme->width() - sol});
    // Setting the sizes from code does not emit this signal, while a drag does. It is emitted by
    // hand so that the page learns the user chose the division.
    Q_EMIT s.bolme->splitterMoved(sol, 1);
    s.yenile();
    QCoreApplication::processEvents();
    EXPECT_EQ(s.bolme->sizes().value(0), sol);
}

TEST_F(KasaSayfaTest, TotalsOfForeignAccountsAloneAndOfNone) {
    // The total is a free function over rows and needs no page. With nothing to add it still shows
    // a lira zero.
    EXPECT_EQ(hesap_toplami({}), "Toplam: 0,00 ₺");
    const Kayitlar yalniz_doviz{{{"para", "USD"}, {"aktif", 1}, {"bakiye", 150}},
                                {{"para", "GBP"}, {"aktif", 1}, {"bakiye", -200}},
                                {{"para", "USD"}, {"aktif", 1}, {"bakiye", 50}},
                                {{"para", "TRY"}, {"aktif", 0}, {"bakiye", 999}}};
    // The dollars add up to 150 + 50 = 200, thus 2,00 $, and the pound sum stays negative. The
    // only lira account is passive, so no lira part appears, not even a zero.
    EXPECT_EQ(hesap_toplami(yalniz_doviz), "Toplam: -2,00 £  ·  2,00 $");
    // No currency stored counts as lira.
    EXPECT_EQ(hesap_toplami({{{"para", QVariant()}, {"aktif", 1}, {"bakiye", 100}}}),
              "Toplam: 1,00 ₺");
}

TEST_F(KasaSayfaTest, PeriodWithBroughtForwardRowAndRunningBalance) {
    // These four entries drive the figures below. Before February the account holds 200,00 + 50,00
    // = 250,00; then 250,00 - 12,50 = 237,50, and 237,50 + 3,00 = 240,50. The entry of 1 March
    // adds 9,99, giving 250,49.
    odeme::gelir_gider(*v, usd, 5000, "gelir", "2025-01-20", "Faiz");
    odeme::gelir_gider(*v, usd, 1250, "gider", "2025-02-05", "Masraf");
    odeme::gelir_gider(*v, usd, 300, "gelir", "2025-02-25");
    odeme::gelir_gider(*v, usd, 999, "gelir", "2025-03-01");

    KasaBankaSayfasi& s = sayfa();
    // The page starts on the current month, which is why the test sets its own dates.
    EXPECT_EQ(s.donem->cb->currentData().toString(), "bu_ay");
    sec(s, usd);
    yardim::ozel_donem(s.donem, "2025-02-01", "2025-02-28");
    EXPECT_EQ(yardim::hucreler(s.hareketler),
              (QList<QStringList>{
                  {"01.02.2025", "Devreden bakiye", "", "", "250,00 $"},
                  {"05.02.2025", "Masraf", "", "12,50 $", "237,50 $"},
                  {"25.02.2025", "Gelir", "3,00 $", "", "240,50 $"},
              }));
    // The header does not sort the movements.
    QTest::mouseClick(s.hareketler->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(s.hareketler->horizontalHeader()->sectionPosition(3) + 5, 5));
    EXPECT_EQ(yardim::hucreler(s.hareketler)[0][1], "Devreden bakiye");

    // A period without movements shows the brought-forward row alone.
    yardim::ozel_donem(s.donem, "2025-06-01", "2025-06-30");
    EXPECT_EQ(yardim::hucreler(s.hareketler),
              (QList<QStringList>{{"01.06.2025", "Devreden bakiye", "", "", "250,49 $"}}));

    // All time: no brought-forward row; the balance starts from zero.
    s.donem->cb->setCurrentIndex(s.donem->cb->findData(QStringLiteral("tum")));
    const auto tum = yardim::hucreler(s.hareketler);
    // The opening row plus the four entries; the last balance equals the one brought forward into
    // June.
    ASSERT_EQ(tum.size(), 5);
    EXPECT_EQ(tum[0], (QStringList{"02.01.2025", "Açılış bakiyesi", "200,00 $", "", "200,00 $"}));
    EXPECT_EQ(tum[4][4], "250,49 $");
}

// A busy year's balances and movements are read on workers: the same lists arrive, and a
// period chosen meanwhile is the one shown.
TEST_F(KasaSayfaTest, ABusyYearsAccountsAndMovementsArriveFromWorkers) {
    odeme::gelir_gider(*v, usd, 5000, "gelir", "2025-01-20", "Faiz");
    odeme::gelir_gider(*v, usd, 1250, "gider", "2025-02-05", "Masraf");
    QList<QStringList> hesaplar, hareketler;
    {
        KasaBankaSayfasi& s = sayfa();
        sec(s, usd);
        yardim::ozel_donem(s.donem, "2025-02-01", "2025-02-28");
        // These lists, read with the normal threshold, are the reference for the run on workers.
        hesaplar = yardim::hucreler(s.hesap);
        hareketler = yardim::hucreler(s.hareketler);
        // Destroys the window and the page with it, so the reference s must not be used after this
        // point. The next call to sayfa() builds a fresh one.
        w.reset();
    }
    ASSERT_EQ(hareketler.size(), 2);
    // The threshold is a static shared by the whole process. Zero makes even this tiny file count
    // as busy, and the destructor restores the old value even when an ASSERT leaves the test
    // early.
    struct Esik {
        qint64 eski = ortak::Isci::esik;
        Esik() { ortak::Isci::esik = 0; }
        ~Esik() { ortak::Isci::esik = eski; }
    } esik;
    KasaBankaSayfasi& s = sayfa();
    // The accounts arrive later now, and selecting one before they are listed would do nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return yardim::hucreler(s.hesap) == hesaplar; }, 10000));
    sec(s, usd);
    // All time is requested and replaced at once by February, so its result may still be on the
    // way when the wanted one is shown.
    s.donem->cb->setCurrentIndex(s.donem->cb->findData(QStringLiteral("tum")));
    yardim::ozel_donem(s.donem, "2025-02-01", "2025-02-28");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return yardim::hucreler(s.hareketler) == hareketler; }, 10000));
    // Lets outstanding reads finish before the last comparison. Otherwise a late all-time result
    // could overwrite the list after the test had already passed.
    for (auto* i : s.findChildren<ortak::Isci*>())
        ASSERT_TRUE(QTest::qWaitFor([&] { return !i->bekliyor(); }, 10000));
    EXPECT_EQ(yardim::hucreler(s.hareketler), hareketler);
}

TEST_F(KasaSayfaTest, RowMenusOfferDeletionOnlyForRowsEnteredHere) {
    const qint64 cid = cari::ekle(*v, {{"unvan", "Işık Yapı"}, {"tur", "musteri"}});
    odeme::kaydet(*v, {{"yon", "tahsilat"},
                       {"cari_id", cid},
                       {"tarih", "2025-02-03"},
                       {"tutar", "250"},
                       {"sekil", "nakit"},
                       {"hesap_id", kasa}});
    // Inserted directly to get a collection row that carries a document number; such a row must
    // offer no deletion either.
    v->ekle("hesap_hareket", Kayit{{"hesap_id", kasa},
                                   {"tarih", "2025-02-04"},
                                   {"tur", "tahsilat"},
                                   {"virman_no", "EVRAK-7"},
                                   {"giris", 100}});
    v->ekle("hesap_hareket", Kayit{{"hesap_id", kasa},
                                   {"tarih", "2025-01-01"},
                                   {"tur", "acilis"},
                                   {"virman_no", "DEVIR"},
                                   {"giris", 100}});
    odeme::gelir_gider(*v, kasa, 500, "gider", "2025-02-06");
    odeme::virman(*v, kasa, banka, 1000, "2025-02-07");

    KasaBankaSayfasi& s = sayfa();
    yardim::ozel_donem(s.donem, "2025-01-01", "2025-12-31");
    QStringList menuler;
    // Only four characters of the number are kept, since a transfer's number is generated and just
    // its VRM- prefix can be expected. EVRAK-7 thus reads EVRA and DEVIR reads DEVI.
    for (const Kayit& r : s.hareketler->satirlar())
        menuler << r.metin("tur") + "|" + r.metin("virman_no").left(4) + "|" +
                       menu(s.hareketler, r).join(",");
    // Rows are in date order. The first is the brought-forward row, which has no kind, number or
    // menu. Openings, expenses and transfers can be deleted; the rows of collections cannot.
    EXPECT_EQ(menuler, (QStringList{"||", "acilis|DEVI|Sil", "acilis||Sil", "odeme||",
                                    "tahsilat|EVRA|", "gider||Sil", "virman|VRM-|Sil"}));
    EXPECT_EQ(menu(s.hesap, s.hesap->satirlar()[0]), QStringList{"Düzenle"});
}

TEST_F(KasaSayfaTest, TransferFromThePageAndDeletingBothLegs) {
    // Booked today, in the working year: no question.
    donem::_meta_yaz(*v, QStringLiteral("calisma_yili"), QDate::currentDate().year());
    KasaBankaSayfasi& s = sayfa();
    sec(s, banka);
    // Takes the place of the user in the opened dialog, and its return value is the result the
    // page sees. The reference cast throws if a different dialog was opened.
    kanca.pencere = [&](QDialog& d) {
        auto& f = dynamic_cast<VirmanForm&>(d);
        EXPECT_EQ(f.tur, "virman");
        EXPECT_EQ(f.kaynak->currentData().toLongLong(), banka);
        EXPECT_EQ(f.hedef->currentData().toLongLong(), kasa);
        alana_yaz(f.tutar, "750");
        f._kaydet();
        return f.result();
    };
    const auto dugmeler = s.findChildren<QPushButton*>();
    QPushButton* virman = nullptr;
    for (auto* b : dugmeler)
        if (b->text() == u"Virman") virman = b;
    ASSERT_TRUE(virman);
    QTest::mouseClick(virman, Qt::LeftButton);
    EXPECT_EQ(kanca.pencereler, QStringList{"VirmanForm"});
    EXPECT_EQ(toastlar(), QStringList{"Kaydedildi."});
    // Money moved between two lira accounts, so the total stays put: 1.750 + 4.250 = 6.000.
    EXPECT_EQ(s.toplam->text(), "Toplam: 6.000,00 ₺  ·  200,00 $");
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket WHERE tur='virman'"), 2);
    EXPECT_EQ(odeme::hesap_bakiye(*v, kasa), 175000);

    // The page reloaded through the window: the leg is in the bank's list.
    s.donem->cb->setCurrentIndex(s.donem->cb->findData(QStringLiteral("tum")));
    // The transfer is dated today and so comes after the opening row. The row is copied, which
    // keeps it usable while the page reloads its list.
    const Kayit bacak = s.hareketler->satirlar().last();
    EXPECT_EQ(bacak.metin("aciklama"), "Virman → Ana Kasa");
    kanca.cevaplar = {"Vazgeç"};
    // Declined: both legs must still be there. The same copied row is then deleted for real.
    s._sil(bacak);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket WHERE tur='virman'"), 2);
    kanca.cevaplar = {"Sil"};
    s._sil(bacak);
    ASSERT_EQ(kanca.kutular.size(), 2);
    EXPECT_EQ(kanca.kutular[1].metin, "Bu hareket silinsin mi? (Virmanın iki tarafı da silinir.)");
    // The default button is the harmless one, so a stray Enter deletes nothing.
    EXPECT_EQ(kanca.kutular[1].varsayilan, "Vazgeç");
    EXPECT_EQ(kanca.kutular[1].ikon, QMessageBox::Warning);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket WHERE tur='virman'"), 0);
    // Only the bank's opening row is left on screen, without the test asking for a reload.
    EXPECT_EQ(s.hareketler->satirlar().size(), 1);
    EXPECT_EQ(odeme::hesap_bakiye(*v, kasa), 100000);
}

TEST_F(KasaSayfaTest, IncomeAndExpenseFromThePage) {
    KasaBankaSayfasi& s = sayfa();
    sec(s, usd);
    QStringList turler;
    kanca.pencere = [&](QDialog& d) {
        auto& f = dynamic_cast<VirmanForm&>(d);
        turler << f.tur;
        EXPECT_EQ(f.kaynak->currentData().toLongLong(), usd);
        // One callback serves both dialogs and picks the amount by mode: 10 for income, 4 for
        // expense.
        alana_yaz(f.tutar, f.tur == u"gelir" ? "10" : "4");
        f.tarih->setIso("2025-02-02");
        f._kaydet();
        return f.result();
    };
    for (auto* b : s.findChildren<QPushButton*>())
        if (b->text() == u"Gelir" || b->text() == u"Gider / masraf")
            QTest::mouseClick(b, Qt::LeftButton);
    // The clicks follow the order in which the buttons are found in the page, with the expense
    // first.
    EXPECT_EQ(turler, (QStringList{"gider", "gelir"}));
    // 20000 + 1000 - 400 = 20600 hundredths of a dollar.
    EXPECT_EQ(odeme::hesap_bakiye(*v, usd), 20600);
    EXPECT_EQ(s.hesap->model()->index(1, 2).data().toString(), "206,00 $");

    // Deleting an income row asks without the transfer sentence and removes it alone.
    s.donem->cb->setCurrentIndex(s.donem->cb->findData(QStringLiteral("tum")));
    Kayit gelir;
    for (const Kayit& r : s.hareketler->satirlar())
        if (r.metin("tur") == u"gelir") gelir = r;
    kanca.cevaplar = {"Sil"};
    s._sil(gelir);
    EXPECT_EQ(kanca.kutular.last().metin, "Bu hareket silinsin mi?");
    // Only the income is taken back: 20600 - 1000 = 19600, so the expense still counts.
    EXPECT_EQ(odeme::hesap_bakiye(*v, usd), 19600);
}

TEST_F(KasaSayfaTest, RefusedDeletionIsShownAndThePageStillReloads) {
    KasaBankaSayfasi& s = sayfa();
    // Booked after the page was loaded, so the page still shows the old balance when the deletion
    // is tried.
    const qint64 cid = cari::ekle(*v, {{"unvan", "Işık Yapı"}, {"tur", "musteri"}});
    odeme::kaydet(*v, {{"yon", "tahsilat"},
                       {"cari_id", cid},
                       {"tutar", "250"},
                       {"sekil", "nakit"},
                       {"hesap_id", kasa}});
    // The row menu offers no deletion for such a row, so it is fetched from the table and handed
    // to the page directly to reach the refusal of the core.
    const Kayit r = *v->q1("SELECT * FROM hesap_hareket WHERE odeme_id IS NOT NULL");
    kanca.cevaplar = {"Sil"};
    s._sil(r);
    EXPECT_EQ(kutu_metinleri(),
              (QStringList{"Bu hareket silinsin mi?",
                           "Bu hareket bir tahsilat / ödemeye bağlı; onu kendi ekranından iptal "
                           "edin."}));
    // The collection made behind the page's back shows after the refresh.
    EXPECT_EQ(s.hesap->model()->index(0, 2).data().toString(), "1.250,00 ₺");
}

TEST_F(KasaSayfaTest, AccountDialogsFromThePage) {
    KasaBankaSayfasi& s = sayfa();
    kanca.pencere = [&](QDialog& d) {
        auto& f = dynamic_cast<HesapForm&>(d);
        // The id tells the two uses apart: it is set when an account is edited and empty for a new
        // one.
        if (f.hid) {
            EXPECT_EQ(*f.hid, kasa);
            alana_yaz(f.ad, "Merkez Kasa");
        } else {
            QTest::mouseClick(f.tur->dugmesi("banka"), Qt::LeftButton);
            alana_yaz(f.ad, "Akbank EUR");
            f.para->setCurrentText("EUR");
            alana_yaz(f.acilis, "10");
        }
        f._kaydet();
        return f.result();
    };
    for (auto* b : s.findChildren<QPushButton*>())
        if (b->text() == u"Yeni hesap") QTest::mouseClick(b, Qt::LeftButton);
    // The new account's opening 10,00 € appears in the total at once, placed before the dollars.
    EXPECT_EQ(s.toplam->text(), "Toplam: 6.000,00 ₺  ·  10,00 €  ·  200,00 $");
    // Double-click and the row menu both edit the row's account.
    s.hesap->cift_tik(s.hesap->satirlar()[0]);
    EXPECT_EQ(s.hesap->satirlar()[0].metin("ad"), "Merkez Kasa");
    // Saving an account brings no notice, unlike saving a transfer.
    EXPECT_TRUE(toastlar().isEmpty());
    EXPECT_EQ(kanca.pencereler, (QStringList{"HesapForm", "HesapForm"}));

    kanca.pencere = {};  // closed unanswered: nothing changes, nothing is announced
    // The only entry of this menu is the edit one, so index 0 is safe to trigger. The menu is
    // deleted after the dialog has returned.
    QMenu* m = s.hesap->_menu_kur(s.hesap->satirlar()[0]);
    m->actions()[0]->trigger();
    delete m;
    EXPECT_EQ(kanca.pencereler.size(), 3);
    EXPECT_EQ(s.hesap->satirlar()[0].metin("ad"), "Merkez Kasa");
}

TEST_F(KasaSayfaTest, EmptyFileAndExcelExport) {
    // Movements go before the accounts they refer to. This also removes the account a new file
    // comes with, leaving the page nothing to select.
    v->yaz("DELETE FROM hesap_hareket");
    v->yaz("DELETE FROM hesap");
    KasaBankaSayfasi& s = sayfa();
    EXPECT_EQ(s.hesap->model()->rowCount(), 0);
    EXPECT_EQ(s.toplam->text(), "Toplam: 0,00 ₺");
    EXPECT_EQ(s.hesap_ad->text(), "");
    EXPECT_EQ(s.hareketler->model()->rowCount(), 0);

    // The export proposes its name in the output folder of the open file.
    kanca.kayit_cevaplari = {""};
    // The empty file name queued above stands for a cancelled save dialog; the proposed path is
    // recorded all the same.
    QTest::mouseClick(s.excel_b, Qt::LeftButton);
    ASSERT_EQ(kanca.kayit_sorulari.size(), 1);
    EXPECT_TRUE(kanca.kayit_sorulari[0][1].endsWith("Çıktılar/Hesap hareketleri.xlsx"))
        << kanca.kayit_sorulari[0][1].toStdString();
    EXPECT_EQ(s.excel_b->toolTip(), "Excel'e aktar");
}

TEST_F(KasaSayfaTest, MovementsExportedAsShown) {
    OPENPYXL_GEREKLI();
    odeme::gelir_gider(*v, usd, 1250, "gider", "2025-02-05", "Masraf");
    KasaBankaSayfasi& s = sayfa();
    sec(s, usd);
    yardim::ozel_donem(s.donem, "2025-02-01", "2025-02-28");
    const QString yol = tmp.yol("hareketler.xlsx");
    kanca.kayit_cevaplari = {yol};
    QTest::mouseClick(s.excel_b, Qt::LeftButton);
    // The workbook is read back as nested objects: sheet name, then cell address, then value and
    // format.
    const QJsonObject h =
        yardim::kitap_dok(yol)["Hesap hareketleri"].toObject()["hucreler"].toObject();
    EXPECT_EQ(h["A1"].toObject()["v"].toString(), "Tarih");
    // Dates are exported as real dates, with the display left to the cell format. Only the
    // beginning is compared, since a time part may follow the day.
    EXPECT_TRUE(h["A2"].toObject()["v"].toString().startsWith("2025-02-01"));
    EXPECT_EQ(h["A2"].toObject()["bicim"].toString(), "DD.MM.YYYY");
    EXPECT_EQ(h["B2"].toObject()["v"].toString(), "Devreden bakiye");
    // Amounts are written as numbers in whole currency units, not hundredths: 200.0 brought
    // forward, 12.5 out in column D, and 200.0 - 12.5 = 187.5 as the balance in column E.
    EXPECT_DOUBLE_EQ(h["E2"].toObject()["v"].toDouble(), 200.0);
    EXPECT_DOUBLE_EQ(h["D3"].toObject()["v"].toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(h["E3"].toObject()["v"].toDouble(), 187.5);
    // The side that does not apply is an empty cell, as on screen.
    for (const char* c : {"C2", "D2", "C3"})
        EXPECT_TRUE(h[c].toObject()["v"].isNull() || h[c].toObject()["v"].isUndefined()) << c;
}
