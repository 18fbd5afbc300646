// The payment form driven offscreen on a real data file: modes, invoice link, currency
// and rate rules, balance preview, payment kinds, loading, saving and the receipt.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QPushButton>
#include <QSemaphore>
#include <QShortcut>
#include <atomic>

#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/donem.h"
#include "cekirdek/ic.h"
#include "cekirdek/para.h"
#include "tahsilat_ortam.h"

using ortak::KurCevabi;

namespace {

// The result of the parse is dereferenced at once, so the text must be one that oku can read; the
// tests pass a dot as decimal mark, as in 34.1234.
Ondalik D(const char* s) { return *Ondalik::oku(std::string_view(s)); }

// Position of the entry whose data is `id`, -1 when none.
int sira(qint64 id, const QComboBox* c) {
    // Entries without data, such as a placeholder, are passed over: a null QVariant converts to 0
    // and would otherwise match an id of 0.
    for (int i = 0; i < c->count(); ++i)
        if (!c->itemData(i).isNull() && c->itemData(i).toLongLong() == id) return i;
    return -1;
}

// The data file, the sample accounts and the hook object kanca come from the base fixture. The
// helpers here type and click as a user would, so the form's own signal handling runs instead of
// being bypassed by setters.
class OdemeFormTest : public TahsilatOrtam {
  protected:
    // Builds a form and shows it, so that visibility on screen counts as a user sees it.
    std::unique_ptr<OdemeForm> form(const QString& yon = QStringLiteral("tahsilat"),
                                    std::optional<qint64> cid = std::nullopt,
                                    std::optional<qint64> oid = std::nullopt,
                                    std::optional<qint64> fid = std::nullopt,
                                    std::optional<qint64> tutar_k = std::nullopt) {
        // tutar_k is in hundredths: 150050 appears in the amount field as 1.500,50. The returned
        // unique_ptr owns the form, so a test can destroy it early with reset().
        auto f = std::make_unique<OdemeForm>(*v, yon, cid, oid, fid, nullptr, tutar_k);
        f->show();
        return f;
    }

    // Empties the field first, so the typed text replaces the old amount instead of being added to
    // it. The text uses a comma for decimals, and it goes in key by key, so the form also passes
    // through the half-typed amounts.
    static void tutar_yaz(ortak::ParaGiris* g, const QString& metin) {
        g->selectAll();
        g->clear();
        QTest::keyClicks(g, metin);
    }

    // Picks a payment kind by its key (nakit, havale, kart, cek, senet) through a click on its
    // button, so the account list and the cheque frame follow as they do on screen.
    static void sekil_sec(OdemeForm& f, const QString& s) { f.sekil->dugmesi(s)->click(); }
};

// ---- Modes --------------------------------------------------------------------------------

TEST_F(OdemeFormTest, NewRecordWithoutPresetsStartsAsACashCollection) {
    auto f = form();
    EXPECT_EQ(f->baslik->text(), "Tahsilat gir");
    EXPECT_EQ(f->windowTitle(), "Tahsilat gir");
    EXPECT_EQ(f->yon->secili(), "tahsilat");
    EXPECT_EQ(f->cari->cari_id(), std::nullopt);
    EXPECT_EQ(f->tarih->date(), QDate::currentDate());
    EXPECT_EQ(f->tutar->text(), "");
    EXPECT_EQ(f->para->currentText(), "TRY");
    // The rate field is hidden for lira but still holds 1, so a lira record has a rate without
    // being asked for one.
    EXPECT_FALSE(f->kur_alan->isVisible());
    EXPECT_EQ(f->kur->text(), "1,0000");
    EXPECT_EQ(f->sekil->secili(), "nakit");
    EXPECT_TRUE(f->hesap_alan->isVisible());
    EXPECT_FALSE(f->evrak->isVisible());
    EXPECT_FALSE(f->cari_kur_alan->isVisible());
    // The dash is the "no invoice" entry. It stays first in the list, so index 0 means that
    // nothing is linked.
    EXPECT_EQ(ogeler(f->fatura), QStringList{"—"});
    EXPECT_EQ(ogeler(f->hesap), QStringList{"Ana Kasa  ·  0,00 ₺"});
    EXPECT_EQ(f->bakiye->text(), "");
    // focusWidget() gives the child that last received setFocus, even when the window is not
    // active, so this works offscreen. With no account preset, the account field is where typing
    // starts.
    EXPECT_EQ(f->focusWidget(), f->cari);
    // Ctrl+S is the form's, not the button's (a new button text would drop it).
    int kaydet_tusu = 0;
    for (const QShortcut* k : f->findChildren<QShortcut*>())
        kaydet_tusu += k->key() == QKeySequence(QStringLiteral("Ctrl+S"));
    // Exactly one is needed: Qt treats two enabled shortcuts with the same key in one window as
    // ambiguous and fires the activation of neither.
    EXPECT_EQ(kaydet_tusu, 1);
    EXPECT_EQ(f->kaydet_b->toolTip(), "Kaydet  (Ctrl+S)");
}

TEST_F(OdemeFormTest, PaymentPresetWithAccountInvoiceAndAmount) {
    // Five invoices, of which a payment to this supplier may offer one: A-7 is open, A-8 is fully
    // paid, A-9 is a draft, and the last belongs to another account.
    const qint64 acik = fatura(tedarikci, "2000", "alis", "A-7");
    const qint64 odenmis = fatura(tedarikci, "300", "alis", "A-8", "2025-02-02");
    kayit({{"yon", "odeme"}, {"cari_id", tedarikci}, {"tutar", "300"}, {"fatura_id", odenmis}});
    fatura(tedarikci, "50", "alis", "A-9", "2025-02-03", "taslak");
    fatura(musteri, "80", "satis");  // another account and direction

    auto f = form("odeme", tedarikci, std::nullopt, acik, 150050);
    EXPECT_EQ(f->baslik->text(), "Ödeme gir");
    EXPECT_EQ(f->cari->cari_id(), tedarikci);
    EXPECT_EQ(f->tutar->text(), "1.500,50");
    EXPECT_EQ(ogeler(f->fatura), (QStringList{"—", "A-7  ·  01.02.2025  ·  2.000,00 ₺"}));
    EXPECT_EQ(f->fatura->currentData().toLongLong(), acik);
    // The account is already filled in, so the focus moves on to the amount, even though that has
    // a preset too.
    EXPECT_EQ(f->focusWidget(), f->tutar);

    // A collection offers sales invoices only; an invoice of another account is no preset.
    auto g = form("tahsilat", musteri, std::nullopt, acik);
    // The dash and the 80,00 sale. The preset id belongs to the supplier, so it is not in this
    // list and the selection stays on the dash.
    EXPECT_EQ(g->fatura->count(), 2);
    EXPECT_EQ(g->fatura->currentIndex(), 0);
    // This invoice was made without a number of its own, so the check covers the tail of the text,
    // not what stands before it.
    EXPECT_TRUE(g->fatura->itemText(1).endsWith("  ·  01.02.2025  ·  80,00 ₺"))
        << g->fatura->itemText(1).toStdString();
}

TEST_F(OdemeFormTest, OnlyTheFortyNewestInvoicesAreExamined) {
    // The oldest is open, the forty newer ones fully paid.
    const qint64 eski = fatura(musteri, "10", "satis", {}, "2025-01-01");
    // Each of these is newer than the open one and paid in full, so together they fill the forty
    // places examined and leave nothing to offer.
    for (int i = 0; i < 40; ++i) {
        const qint64 id = fatura(musteri, "10", "satis", {}, "2025-02-01");
        kayit({{"yon", "tahsilat"}, {"cari_id", musteri}, {"tutar", "10"}, {"fatura_id", id}});
    }
    // The old invoice is open and even named as the preset, yet it is the forty-first by date and
    // is never reached. A preset does not widen the search.
    auto f = form("tahsilat", musteri, std::nullopt, eski);
    EXPECT_EQ(ogeler(f->fatura), QStringList{"—"});
}

TEST_F(OdemeFormTest, StoredRecordEditsWithTheDirectionStillOpen) {
    const qint64 fs = fatura(musteri, "500", "satis", {}, "2025-02-01");
    const qint64 oid =
        kayit({{"yon", "odeme"}, {"cari_id", musteri}, {"tutar", "200"}, {"aciklama", "not"}});
    // The form is asked for a collection but the stored record is a payment; the stored direction
    // wins, as the title shows.
    auto f = form("tahsilat", musteri, oid);
    EXPECT_EQ(f->baslik->text(), "Ödeme düzenle");
    EXPECT_EQ(f->tutar->text(), "200,00");
    EXPECT_EQ(f->aciklama->text(), "not");
    EXPECT_EQ(f->tarih->iso(), "2025-03-10");
    EXPECT_EQ(f->fatura->count(), 1);       // a payment: no sales invoices
    EXPECT_EQ(f->focusWidget(), f->tutar);  // the argument decides
    // Changing the direction of a stored record must redo the title and also reload the invoices,
    // so the open sale now joins the dash.
    f->yon->dugmesi("tahsilat")->click();
    EXPECT_EQ(f->baslik->text(), "Tahsilat düzenle");
    EXPECT_EQ(f->windowTitle(), "Tahsilat düzenle");
    EXPECT_EQ(f->fatura->count(), 2);
    EXPECT_EQ(f->fatura->itemData(1).toLongLong(), fs);

    // An id with no record behind it fails in the constructor, so no half-filled form comes into
    // being.
    EXPECT_THROW(OdemeForm(*v, "tahsilat", std::nullopt, 999), odeme::OdemeHatasi);
}

TEST_F(OdemeFormTest, StoredRecordOfAFullyPaidInvoiceKeepsItsInvoice) {
    const qint64 fid = fatura(musteri, "750", "satis", "S-1");
    // The payment covers the whole 750,00, so by the rule for new records this invoice would not
    // be offered. It must stay in the list for its own record, or a plain save would cut the link.
    const qint64 oid =
        kayit({{"yon", "tahsilat"}, {"cari_id", musteri}, {"tutar", "750"}, {"fatura_id", fid}});
    auto f = form("tahsilat", std::nullopt, oid);
    EXPECT_EQ(ogeler(f->fatura), (QStringList{"—", "S-1  ·  01.02.2025  ·  750,00 ₺"}));
    EXPECT_EQ(f->fatura->currentData().toLongLong(), fid);
    // No account was passed as an argument, so the focus goes to the account field although the
    // record fills it.
    EXPECT_EQ(f->focusWidget(), f->cari);
    // Saving without a change has to update the same row: there is still one record and it still
    // points to the invoice.
    f->kaydet_b->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(say("SELECT fatura_id FROM odeme WHERE id=?", {oid}), fid);
    EXPECT_EQ(say("SELECT COUNT(*) FROM odeme"), 1);
}

// ---- Balance preview ------------------------------------------------------------------------

TEST_F(OdemeFormTest, PreviewWorkedExamples) {
    // Balances are written in hundredths: 150000 is 1.500,00, and a positive balance means that
    // the account owes us.
    bakiye_yaz(musteri, 150000);
    auto f = form("tahsilat", musteri);
    EXPECT_EQ(f->bakiye->text(), "Bakiye: 1.500,00 ₺ (bize borçlu)");
    // A collection lowers what the account owes: 1.500,00 - 1.000,00 = 500,00.
    tutar_yaz(f->tutar, "1000");
    EXPECT_EQ(f->bakiye->text(),
              "Bakiye: 1.500,00 ₺ (bize borçlu)   →   kayıttan sonra: 500,00 ₺ (bize borçlu)");
    // A payment raises it: 1.500,00 + 1.000,00 = 2.500,00. The preview must follow the direction
    // without the amount being typed again.
    f->yon->dugmesi("odeme")->click();
    EXPECT_EQ(f->bakiye->text(),
              "Bakiye: 1.500,00 ₺ (bize borçlu)   →   kayıttan sonra: 2.500,00 ₺ (bize borçlu)");
    // A collection larger than the balance turns the side.
    f->yon->dugmesi("tahsilat")->click();
    tutar_yaz(f->tutar, "2000");
    EXPECT_EQ(f->bakiye->text(),
              "Bakiye: 1.500,00 ₺ (bize borçlu)   →   kayıttan sonra: 500,00 ₺ "
              "(biz borçluyuz)");
    tutar_yaz(f->tutar, "1500");
    // At exactly zero neither side owes, so the text carries no side in brackets.
    EXPECT_EQ(f->bakiye->text(), "Bakiye: 1.500,00 ₺ (bize borçlu)   →   kayıttan sonra: 0,00 ₺");

    // Lira account, 100 USD at 32,5: 3.250,00 TL.
    f->para->setCurrentText("USD");
    EXPECT_TRUE(f->kur_alan->isVisible());
    EXPECT_EQ(f->kur->text(), "");  // the lira's 1 is no rate of the dollar
    EXPECT_FALSE(f->cari_kur_alan->isVisible());
    tutar_yaz(f->tutar, "100");
    tutar_yaz(f->kur, "32,5");
    // The balance stays in lira, so the dollars are converted first: 1.500,00 - 3.250,00 =
    // -1.750,00, shown without a sign and with the side turned.
    EXPECT_EQ(f->bakiye->text(),
              "Bakiye: 1.500,00 ₺ (bize borçlu)   →   kayıttan sonra: "
              "1.750,00 ₺ (biz borçluyuz)");
    f->para->setCurrentText("TRY");
    EXPECT_FALSE(f->kur_alan->isVisible());
    EXPECT_EQ(f->kur->text(), "1,0000");

    // No account: nothing.
    f->cari->setCari(std::nullopt);
    // Clearing the account must also clear what was worked out for it, or the old balance and
    // invoices would stand beside an empty field.
    EXPECT_EQ(f->bakiye->text(), "");
    EXPECT_EQ(ogeler(f->fatura), QStringList{"—"});
}

TEST_F(OdemeFormTest, ForeignCurrencyAccountRateAndEquivalent) {
    // The account has two balances, 5.000,00 in lira and 150,00 in dollars; the preview uses the
    // one in the account's own currency.
    bakiye_yaz(usd_cari, 500000, "USD", 15000);  // owes 150,00 $
    auto f = form("tahsilat", usd_cari);
    // Preset while loading: the currency is handed over, nothing fetched.
    EXPECT_TRUE(f->cari_kur_alan->isVisible());
    EXPECT_EQ(f->cari_kur->para(), "USD");
    EXPECT_EQ(f->cari_kur_alan->findChild<QLabel*>()->text(), "Cari kuru (1 USD = TL) *");
    EXPECT_EQ(f->cari_kur->giris->text(), "");
    EXPECT_EQ(f->bakiye->text(), "Bakiye: 150,00 $ (bize borçlu)");
    tutar_yaz(f->tutar, "3250");
    // Lira paid on a dollar account cannot be turned into dollars without the account rate. The
    // form says so, and the preview stops at the present balance instead of guessing the next one.
    EXPECT_EQ(f->karsilik->text(), "Kur girilmeli");
    EXPECT_EQ(f->bakiye->text(), "Bakiye: 150,00 $ (bize borçlu)");

    // Saving without the account rate: refused naming the field, nothing written.
    f->kaydet_b->click();
    EXPECT_EQ(kutu_metinleri().last(),
              "\"Cari kuru (1 USD = TL)\" alanında " + QDate::currentDate().toString("dd.MM.yyyy") +
                  " tarihi için USD kuru yok. Kuru elle yazın ya da TCMB düğmesiyle alın.");
    EXPECT_EQ(say("SELECT COUNT(*) FROM odeme"), 0);
    // A refused save leaves the form open with its entries, so the missing rate can be typed in
    // and the save tried again.
    EXPECT_TRUE(f->isVisible());

    tutar_yaz(f->cari_kur->giris, "32,5");
    // 3.250,00 TL / 32,5 = 100,00 $, and a collection takes that off: 150,00 - 100,00 = 50,00 $.
    EXPECT_EQ(f->karsilik->text(), "= 100,00 $ düşülecek");
    EXPECT_EQ(f->bakiye->text(),
              "Bakiye: 150,00 $ (bize borçlu)   →   kayıttan sonra: 50,00 $ (bize borçlu)");
    f->yon->dugmesi("odeme")->click();
    // The equivalent is the same 100,00 $, but the wording must turn with the direction, since a
    // payment is added to what the account owes.
    EXPECT_EQ(f->karsilik->text(), "= 100,00 $ eklenecek");

    // Paid in its own currency: the amount itself, no account rate.
    f->para->setCurrentText("USD");
    EXPECT_FALSE(f->cari_kur_alan->isVisible());
    EXPECT_FALSE(f->karsilik->isVisible());
    // This is the rate of the payment currency to lira. It is still needed for the lira value of
    // the record, though the balance in dollars does not depend on it.
    tutar_yaz(f->kur, "30");
    tutar_yaz(f->tutar, "20");
    // The direction is still a payment, so the 20 $ is added without any conversion: 150,00 +
    // 20,00 = 170,00 $.
    EXPECT_EQ(f->bakiye->text(),
              "Bakiye: 150,00 $ (bize borçlu)   →   kayıttan sonra: 170,00 $ (bize borçlu)");
    f->kaydet_b->click();
    EXPECT_EQ(f->result(), QDialog::Accepted);
    const Kayit o = odeme::getir(*v, *f->oid);
    EXPECT_EQ(o.metin("para"), "USD");
    // Amounts are stored in hundredths of their own currency: 20,00 $ is 2000, and its lira value
    // is 20 x 30 = 600,00, stored as 60000.
    EXPECT_EQ(o.tam("tutar"), 2000);
    EXPECT_EQ(o.tam("tl_tutar"), 60000);
    EXPECT_TRUE(o.bos("cari_kur"));  // the hidden field is not sent
}

TEST_F(OdemeFormTest, EditedRecordPreviewCountsItsStoredRowOnlyOnItsOwnAccount) {
    bakiye_yaz(musteri, 150000);
    const qint64 oid = kayit({{"yon", "tahsilat"}, {"cari_id", musteri}, {"tutar", "1000"}});
    const qint64 diger = cari("Deniz Ltd.");
    bakiye_yaz(diger, 20000);
    auto f = form("tahsilat", std::nullopt, oid);
    // The stored 1.000,00 is left out of the balance shown and then taken off once: 1.500,00 -
    // 1.000,00 = 500,00. Counting it in both places would give 500,00 owed by us.
    EXPECT_EQ(f->bakiye->text(),
              "Bakiye: 1.500,00 ₺ (bize borçlu)   →   kayıttan sonra: 500,00 ₺ (bize borçlu)");
    // Another account: its own balance, the stored row does not belong to it.
    f->cari->setCari(diger);
    // 200,00 - 1.000,00 = -800,00. Adding the stored row back here would give this account a
    // collection it never had.
    EXPECT_EQ(f->bakiye->text(),
              "Bakiye: 200,00 ₺ (bize borçlu)   →   kayıttan sonra: 800,00 ₺ (biz borçluyuz)");
    // Coming back to the first account must bring back the correction for the stored row, so the
    // choice is made from the account now selected.
    f->cari->setCari(musteri);
    EXPECT_EQ(f->bakiye->text(),
              "Bakiye: 1.500,00 ₺ (bize borçlu)   →   kayıttan sonra: 500,00 ₺ (bize borçlu)");
}

// Where every shown widget of the dialog stands, and the dialog's own size.
QStringList yerler(QWidget* w) {
    // Pending layout requests are handled first, then the layout is forced, then the events this
    // causes are delivered. Measuring earlier could compare a layout that had not settled yet.
    QCoreApplication::processEvents();
    if (w->layout()) w->layout()->activate();
    QCoreApplication::processEvents();
    QStringList l{QStringLiteral("pencere %1x%2").arg(w->width()).arg(w->height())};
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible()) continue;
        // Positions are taken relative to the dialog, not to the parent widget, so a frame that
        // shifts with all its children is noticed as well.
        const QRect r(c->mapTo(w, QPoint()), c->size());
        // A field's mark ("hatali") comes and goes as it is typed in; its place may not.
        const QString ad = c->objectName() == u"hatali" ? QString() : c->objectName();
        l << QStringLiteral("%1 %2 %3,%4 %5x%6")
                 .arg(QString::fromLatin1(c->metaObject()->className()), ad)
                 .arg(r.x())
                 .arg(r.y())
                 .arg(r.width())
                 .arg(r.height());
    }
    return l;
}

TEST_F(OdemeFormTest, FieldsHoldStillWhileTheAmountAndTheRateAreTyped) {
    bakiye_yaz(musteri, 123456789012);
    bakiye_yaz(usd_cari, 500000, "USD", 15000);
    // The four cases cover the field combinations: lira on a lira account shows no rate, euro on
    // it shows the payment rate, lira on a dollar account shows the account rate, and dollars on
    // that account show the payment rate again.
    struct Durum {
        qint64 cid;
        const char* para;
    } durumlar[] = {{musteri, "TRY"}, {musteri, "EUR"}, {usd_cari, "TRY"}, {usd_cari, "USD"}};
    for (const Durum& d : durumlar) {
        auto f = form("tahsilat", d.cid);
        f->para->setCurrentText(d.para);
        // Taken after the currency is set, because that choice may show or hide whole fields. What
        // must hold still is everything from here on, while typing.
        const QStringList once = yerler(f.get());
        tutar_yaz(f->tutar, "1234567,89");
        EXPECT_FALSE(f->bakiye->text().isEmpty());
        EXPECT_EQ(yerler(f.get()), once) << d.cid << d.para;
        if (f->kur_alan->isVisible()) tutar_yaz(f->kur, "38,1234");
        if (f->cari_kur_alan->isVisible()) {
            tutar_yaz(f->cari_kur->giris, "32,5");
            // Makes sure the equivalent has really appeared, so the comparison below is made with
            // a filled label and not with an empty one.
            EXPECT_TRUE(f->karsilik->text().startsWith("= "));
        }
        EXPECT_EQ(yerler(f.get()), once) << d.cid << d.para;
        // The long preview still shows whole: wrapped, within the room kept for it.
        EXPECT_GE(f->bakiye->height(), f->bakiye->heightForWidth(f->bakiye->width()));
    }
}

// ---- Currency and rate --------------------------------------------------------------------

TEST_F(OdemeFormTest, SwitchingBetweenForeignCurrenciesClearsTheRate) {
    auto f = form("tahsilat", musteri);
    f->para->setCurrentText("USD");
    tutar_yaz(f->kur, "32,5");
    tutar_yaz(f->tutar, "10");
    // The 32,5 was typed for the dollar. If it stayed, 10 euros would be booked at the dollar's
    // rate without a word.
    f->para->setCurrentText("EUR");
    EXPECT_EQ(f->kur->text(), "");
    f->kaydet_b->click();
    EXPECT_EQ(kutu_metinleri().last(),
              "\"Kur\" alanında " + QDate::currentDate().toString("dd.MM.yyyy") +
                  " tarihi için EUR kuru yok. Kuru elle yazın ya da TCMB düğmesiyle alın.");
    EXPECT_EQ(say("SELECT COUNT(*) FROM odeme"), 0);
    // Through lira the rate becomes 1, and the next foreign currency has none: empty,
    // marked.
    f->para->setCurrentText("TRY");
    EXPECT_EQ(f->kur->text(), "1,0000");
    f->para->setCurrentText("GBP");
    EXPECT_EQ(f->kur->text(), "");
    // The mark of a faulty field is its object name, which is the same name yerler leaves out of
    // its comparison.
    EXPECT_EQ(f->kur->objectName(), "hatali");
}

TEST_F(OdemeFormTest, CentralBankRateFetchAppliesOrReports) {
    // The hook runs outside the form's thread, so the counter is atomic. The plain string beside
    // it is read after the button is enabled again, when the answer has come in.
    std::atomic<int> istek{0};
    QString sorulan;
    kanca.kur = [&](const QString& p, const QString& t, const QString& tur) {
        ++istek;
        sorulan = p + "|" + t + "|" + tur;
        return KurCevabi{D("34.1234"), QStringLiteral("07.03.2025")};
    };
    auto f = form("tahsilat", musteri);
    // A Sunday. The hook answers with the rate of Friday the 7th, and the tooltip must name the
    // date of that rate, not the date of the record.
    f->tarih->setIso("2025-03-09");
    f->para->setCurrentText("USD");
    EXPECT_EQ(istek.load(), 0);  // never on its own
    f->kur_dugme->click();
    // Between the click and the answer the button is off and shows dots, so a second click cannot
    // send the same question again.
    EXPECT_FALSE(f->kur_dugme->isEnabled());
    EXPECT_EQ(f->kur_dugme->text(), "…");
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->kur_dugme->isEnabled(); }, 5000));
    EXPECT_EQ(sorulan, "USD|2025-03-09|alis");
    EXPECT_EQ(f->kur_dugme->text(), "TCMB");
    EXPECT_EQ(f->kur->text(), "34,1234");
    EXPECT_EQ(f->kur->toolTip(), "TCMB döviz alış kuru (07.03.2025)");
    // A new date asks again for the fetched rate.
    f->tarih->setIso("2025-03-08");
    // The date change has to switch the button off before setIso returns. If it did not, this wait
    // would end at once and the count below would still be 1.
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->kur_dugme->isEnabled(); }, 5000));
    EXPECT_EQ(istek.load(), 2);
    EXPECT_EQ(sorulan, "USD|2025-03-08|alis");

    // The hook is replaced while no request is running. Its answer now has no rate, just the
    // reason.
    kanca.kur = [](const QString&, const QString&, const QString&) {
        return KurCevabi{std::nullopt, QStringLiteral("Kur alınamadı.")};
    };
    f->kur_dugme->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->kur_dugme->isEnabled(); }, 5000));
    EXPECT_EQ(kutu_metinleri(), QStringList{"Kur alınamadı."});
    // A failed fetch is reported but does not touch the field, so a rate that was there before is
    // not lost.
    EXPECT_EQ(f->kur->text(), "34,1234");
}

TEST_F(OdemeFormTest, ReturnInAFieldPressesNoButton) {
    std::atomic<int> istek{0};
    kanca.kur = [&](const QString&, const QString&, const QString&) {
        ++istek;
        return KurCevabi{D("34.1234"), QStringLiteral("07.03.2025")};
    };
    auto f = form("tahsilat", musteri);
    f->para->setCurrentText("USD");
    f->activateWindow();
    f->tutar->setFocus();
    tutar_yaz(f->tutar, "100");
    QTest::keyClick(f->tutar, Qt::Key_Return);
    QTest::keyClick(f->kur, Qt::Key_Enter);
    // Gives a request wrongly started by the keys time to show itself before the counter is read.
    cevaplar_gelir();
    EXPECT_EQ(istek.load(), 0);
    EXPECT_TRUE(f->kur_dugme->isEnabled());
    EXPECT_EQ(f->kur->text(), "");
    // This is the check that proves the form was not closed: result() is 0, the value of Rejected,
    // on a new dialog as well.
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_EQ(say("SELECT COUNT(*) FROM odeme"), 0);
    // QDialog passes Return on to its default button, so a single default button here would be
    // pressed from any line edit.
    for (QPushButton* b : f->findChildren<QPushButton*>()) EXPECT_FALSE(b->isDefault());
}

TEST_F(OdemeFormTest, LateRateAnswersAreDropped) {
    // bekle holds an answer back until the test lets it go, and bitti tells the test that the hook
    // has got past that point. This makes the order of events certain without relying on delays.
    QSemaphore bekle, bitti;
    kanca.kur = [&](const QString& p, const QString&, const QString&) {
        bekle.acquire();
        bitti.release();
        // The rate depends on the currency, 30 for the dollar and 40 for the rest, so the field
        // shows which of two answers was accepted.
        return KurCevabi{D(p == u"USD" ? "30" : "40"), QStringLiteral("07.03.2025")};
    };
    auto f = form("tahsilat", musteri);

    // The currency changed while the answer was on its way: the new one is asked, the
    // old answer dropped.
    f->para->setCurrentText("USD");
    f->kur_dugme->click();
    f->para->setCurrentText("EUR");
    // Still off, because the request for the euro has taken the place of the one for the dollar.
    EXPECT_FALSE(f->kur_dugme->isEnabled());
    // Two permits for two requests, the outdated one and its successor. Both are let go, so the
    // outdated answer really arrives and has to be turned away.
    bekle.release(2);
    bitti.acquire(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->kur_dugme->isEnabled(); }, 5000));
    cevaplar_gelir();
    EXPECT_EQ(f->kur->text(), "40,0000");

    // The date changed: the same.
    f->kur_dugme->click();
    f->tarih->setIso("2024-12-31");
    bekle.release(2);
    bitti.acquire(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->kur_dugme->isEnabled(); }, 5000));
    cevaplar_gelir();
    // Both answers carry the rate 40, so the text could not tell them apart. The source of the
    // rate is asked instead which currency and date it stands for.
    EXPECT_TRUE(f->kur_kaynak->gecerli("EUR", "2024-12-31"));

    // Back to lira: dropped.
    f->para->setCurrentText("USD");
    f->kur_dugme->click();
    f->para->setCurrentText("TRY");
    // Lira needs no rate, so the button is free at once although the hook is still waiting, and
    // one permit is enough below.
    EXPECT_TRUE(f->kur_dugme->isEnabled());
    bekle.release();
    bitti.acquire();
    cevaplar_gelir();
    EXPECT_EQ(f->kur->text(), "1,0000");

    // The form is gone.
    f->para->setCurrentText("USD");
    f->kur_dugme->click();
    // Destroys the form while its request is still held in the hook; the answer then arrives with
    // nobody to take it and must do no harm.
    f.reset();
    bekle.release();
    // The hook refers to both semaphores on this test's stack, so the test has to wait for it
    // before it ends.
    bitti.acquire();
    cevaplar_gelir();
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());
}

TEST_F(OdemeFormTest, AccountRateFollowsTheDateOnlyWhileShown) {
    std::atomic<int> istek{0};
    QString son;
    kanca.kur = [&](const QString& p, const QString& t, const QString& tur) {
        ++istek;
        son = p + "|" + t + "|" + tur;
        return KurCevabi{D("35.5"), QStringLiteral("07.03.2025")};
    };
    auto f = form("tahsilat", usd_cari);
    EXPECT_EQ(istek.load(), 0);
    // Unlike the payment rate, which needs a first press of its button, the account rate is
    // fetched by the date change itself when its field is in use.
    f->tarih->setIso("2025-03-07");
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->cari_kur->giris->text() == "35,5000"; }, 5000));
    // The account rate is asked as "satis", while the payment rate of a collection is asked as
    // "alis" in the test of the button.
    EXPECT_EQ(son, "USD|2025-03-07|satis");
    f->para->setCurrentText("USD");  // hidden now
    f->tarih->setIso("2025-03-06");
    cevaplar_gelir();
    // The count still stands at the one earlier request. The payment rate field, now shown and
    // empty, has not asked on its own either.
    EXPECT_EQ(istek.load(), 1);
}

// ---- Payment kinds and cash / bank accounts ----------------------------------------------------

TEST_F(OdemeFormTest, EachKindOffersItsAccounts) {
    // Created in reverse order of the alphabet, so that a list in order of creation would not pass
    // for one sorted by name.
    const qint64 ziraat = hesap("Ziraat", "banka");
    const qint64 akbank = hesap("Akbank", "banka");
    auto f = form("tahsilat", musteri);
    EXPECT_EQ(ogeler(f->hesap), QStringList{"Ana Kasa  ·  0,00 ₺"});

    // No POS account: the bank accounts by name, no placeholder.
    sekil_sec(*f, "kart");
    EXPECT_EQ(ogeler(f->hesap), (QStringList{"Akbank  ·  0,00 ₺", "Ziraat  ·  0,00 ₺"}));
    f->hesap->setCurrentIndex(1);
    sekil_sec(*f, "havale");
    // Card and transfer both offer the banks here, so the chosen account survives the change of
    // kind.
    EXPECT_EQ(f->hesap->currentData().toLongLong(), ziraat);  // kept
    sekil_sec(*f, "nakit");
    EXPECT_EQ(f->hesap->currentData().toLongLong(), ana_kasa);
    sekil_sec(*f, "havale");
    // The cash list did not contain Ziraat, so that choice was lost on the way; coming back starts
    // at the first entry instead of remembering it.
    EXPECT_EQ(f->hesap->currentData().toLongLong(), akbank);  // the cash one is gone

    sekil_sec(*f, "cek");
    EXPECT_TRUE(f->evrak->isVisible());
    EXPECT_FALSE(f->hesap_alan->isVisible());
    // A cheque or note is not booked on a cash or bank account when it is taken in, so the hidden
    // list is emptied too and cannot supply a leftover id.
    EXPECT_EQ(f->hesap->count(), 0);
    sekil_sec(*f, "senet");
    EXPECT_TRUE(f->evrak->isVisible());

    // With a POS account the banks still come first (the core's order).
    const qint64 pos = hesap("Sanal POS", "pos");
    sekil_sec(*f, "kart");
    EXPECT_EQ(ogeler(f->hesap),
              (QStringList{"Akbank  ·  0,00 ₺", "Ziraat  ·  0,00 ₺", "Sanal POS  ·  0,00 ₺"}));
    Q_UNUSED(pos);
}

TEST_F(OdemeFormTest, PlaceholdersOpenTheDefaultAccountOnSave) {
    // With the one cash account made inactive, no kind has an account left, and each shows its
    // placeholder.
    odeme::hesap_guncelle(*v, ana_kasa, Kayit{{"aktif", 0}});
    auto f = form("tahsilat", musteri);
    EXPECT_EQ(ogeler(f->hesap), QStringList{"(yeni kasa hesabı açılacak)"});
    sekil_sec(*f, "havale");
    EXPECT_EQ(ogeler(f->hesap), QStringList{"(yeni banka hesabı açılacak)"});
    sekil_sec(*f, "kart");
    EXPECT_EQ(ogeler(f->hesap), QStringList{"(yeni pos / kredi kartı hesabı açılacak)"});
    sekil_sec(*f, "nakit");
    tutar_yaz(f->tutar, "100");
    f->kaydet_b->click();
    ASSERT_EQ(f->result(), QDialog::Accepted);
    const qint64 yeni = say("SELECT hesap_id FROM odeme WHERE id=?", {*f->oid});
    // Saving opens a new account under the default name; the inactive one of the same name is
    // neither used nor woken up.
    EXPECT_NE(yeni, ana_kasa);
    EXPECT_EQ(v->deger("SELECT ad FROM hesap WHERE id=?", {yeni}).toString(), "Ana Kasa");
    EXPECT_EQ(say("SELECT giris FROM hesap_hareket WHERE odeme_id=?", {*f->oid}), 10000);
}

TEST_F(OdemeFormTest, BalancesShowInTheAccountsOwnCurrency) {
    const qint64 dolar = hesap("Dolar hesabı", "banka", "USD");
    // 12345 hundredths, shown as 123,45 $ although the form itself stands on lira.
    odeme::gelir_gider(*v, dolar, 12345, "gelir", "2025-01-05");
    auto f = form("tahsilat", musteri);
    sekil_sec(*f, "havale");
    EXPECT_EQ(ogeler(f->hesap), QStringList{"Dolar hesabı  ·  123,45 $"});
}

// On a busy file the cash / bank balances come from a worker: the accounts are offered at
// once with their balances marked as being worked out, and the answer changes only the
// texts, never what was chosen or typed meanwhile.
TEST_F(OdemeFormTest, ABusyFilesAccountBalancesArriveFromAWorker) {
    const qint64 ziraat = hesap("Ziraat", "banka");
    hesap("Akbank", "banka");
    odeme::gelir_gider(*v, ziraat, 25000, "gelir", "2025-01-05");
    // The threshold is static and shared by the whole test program. With 0 even this small file
    // counts as busy, and the destructor puts the old value back even when an ASSERT leaves the
    // test early.
    struct Esik {
        qint64 eski = ortak::Isci::esik;
        Esik() { ortak::Isci::esik = 0; }
        ~Esik() { ortak::Isci::esik = eski; }
    } esik;
    auto f = form("tahsilat", musteri);
    auto* isci = f->findChild<ortak::Isci*>();
    ASSERT_NE(isci, nullptr);
    // The answer must still be out at this point, or the texts below would already hold the
    // balances and the test would show nothing.
    ASSERT_TRUE(isci->bekliyor());
    EXPECT_EQ(ogeler(f->hesap), QStringList{"Ana Kasa  ·  hesaplanıyor…"});
    sekil_sec(*f, "havale");
    EXPECT_EQ(ogeler(f->hesap),
              (QStringList{"Akbank  ·  hesaplanıyor…", "Ziraat  ·  hesaplanıyor…"}));
    // Ziraat is chosen and 40 typed before the answer comes. A list rebuilt from scratch on
    // arrival would fall back to Akbank.
    f->hesap->setCurrentIndex(1);
    tutar_yaz(f->tutar, "40");

    BEKLE_TRUE(!isci->bekliyor());
    // The worker being done is not enough; its answer reaches the list once the waiting events are
    // handled.
    yardim::gelenleri_isle();
    EXPECT_EQ(ogeler(f->hesap), (QStringList{"Akbank  ·  0,00 ₺", "Ziraat  ·  250,00 ₺"}));
    EXPECT_EQ(f->hesap->currentData().toLongLong(), ziraat);
    EXPECT_EQ(f->tutar->text(), "40");
    f->kaydet_b->click();
    ASSERT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(say("SELECT giris FROM hesap_hareket WHERE odeme_id=?", {*f->oid}), 4000);
    EXPECT_EQ(say("SELECT hesap_id FROM hesap_hareket WHERE odeme_id=?", {*f->oid}), ziraat);
}

TEST_F(OdemeFormTest, ForeignCurrencyCashAccountTakesOnlyItsOwnCurrency) {
    const qint64 dolar = hesap("Dolar kasası", "kasa", "USD");
    auto f = form("tahsilat", musteri);
    // Looked up by id, so the test does not depend on where the dollar account stands in the list.
    f->hesap->setCurrentIndex(sira(dolar, f->hesap));
    tutar_yaz(f->tutar, "100");
    f->kaydet_b->click();
    EXPECT_EQ(kutu_metinleri().last(),
              "Seçilen kasa / banka hesabı USD cinsinden; bu hesaba yalnız USD tutarlar "
              "işlenebilir.");
    EXPECT_EQ(say("SELECT COUNT(*) FROM odeme"), 0);
    f->para->setCurrentText("USD");
    tutar_yaz(f->kur, "30");
    f->kaydet_b->click();
    ASSERT_EQ(f->result(), QDialog::Accepted);
    // The movement is in the currency of the account: 100,00 $ as 10000, not the 3.000,00 TL it is
    // worth at the rate of 30.
    EXPECT_EQ(say("SELECT giris FROM hesap_hareket WHERE odeme_id=?", {*f->oid}), 10000);
}

TEST_F(OdemeFormTest, StoredRecordKeepsItsInactiveOrOddAccount) {
    const qint64 banka = hesap("Eski Banka", "banka");
    const qint64 oid = kayit({{"yon", "tahsilat"},
                              {"cari_id", musteri},
                              {"tutar", "100"},
                              {"sekil", "havale"},
                              {"hesap_id", banka}});
    // Made inactive after the record was booked on it, while another active bank stands ready. A
    // form that dropped the inactive one would move the record to that bank on saving.
    odeme::hesap_guncelle(*v, banka, Kayit{{"aktif", 0}});
    hesap("Yeni Banka", "banka");
    auto f = form("tahsilat", std::nullopt, oid);
    EXPECT_EQ(f->hesap->currentData().toLongLong(), banka);
    // The 100,00 is the record's own movement, which is part of the account's balance.
    EXPECT_EQ(f->hesap->currentText(), "Eski Banka (pasif)  ·  100,00 ₺");
    f->kaydet_b->click();
    ASSERT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(say("SELECT hesap_id FROM odeme WHERE id=?", {oid}), banka);
    EXPECT_EQ(say("SELECT hesap_id FROM hesap_hareket WHERE odeme_id=?", {oid}), banka);

    // A cash record booked on a bank account (an old file) stays there too.
    const qint64 tuhaf = kayit({{"yon", "tahsilat"},
                                {"cari_id", musteri},
                                {"tutar", "50"},
                                {"sekil", "nakit"},
                                {"hesap_id", banka}});
    auto g = form("tahsilat", std::nullopt, tuhaf);
    EXPECT_EQ(g->hesap->currentData().toLongLong(), banka);
    // Under another kind it is not offered.
    sekil_sec(*g, "kart");
    // The exception holds for the kind the record was stored with. Under card the list follows the
    // rule for new records, which leaves out inactive accounts.
    EXPECT_EQ(sira(banka, g->hesap), -1);
}

// ---- Saving ---------------------------------------------------------------------------------

TEST_F(OdemeFormTest, SavingWithoutAnAccountOrAmount) {
    auto f = form();
    f->kaydet_b->click();
    // The account is checked before the amount, so with both missing a single box appears and the
    // focus goes to the field it names.
    EXPECT_EQ(kutu_metinleri(), QStringList{"Cari seçin."});
    EXPECT_EQ(f->focusWidget(), f->cari);
    f->cari->setCari(musteri);
    f->kaydet_b->click();
    EXPECT_EQ(kutu_metinleri().last(), "Tutar sıfırdan büyük olmalı.");
    // One box for the account and one for the amount: zero is refused before the cash limit is
    // looked at.
    EXPECT_EQ(kanca.kutular.size(), 2);  // no cash question for 0
    EXPECT_EQ(f->result(), 0);
    EXPECT_EQ(say("SELECT COUNT(*) FROM odeme"), 0);
}

TEST_F(OdemeFormTest, CashLimitQuestion) {
    // Dated today, in the file's working year: no other question.
    auto f = form("tahsilat", musteri);
    tutar_yaz(f->tutar, "30000");
    // An answer laid ready in case the question is asked. It would cancel the save, so a limit
    // that started at 30.000,00 itself would fail the checks below.
    kanca.cevaplar = {"Vazgeç"};
    f->kaydet_b->click();
    EXPECT_TRUE(kanca.kutular.isEmpty());  // at the limit: no question
    ASSERT_EQ(f->result(), QDialog::Accepted);

    auto g = form("tahsilat", musteri);
    // One hundredth above the limit, the smallest amount that must raise the question.
    tutar_yaz(g->tutar, "30000,01");
    g->kaydet_b->click();
    ASSERT_EQ(kanca.kutular.size(), 1);
    // A reference into the list of boxes, so it is used up before the next click, which adds
    // another box and may move the entries.
    const auto& k = kanca.kutular[0];
    EXPECT_EQ(k.metin,
              "30.000 TL'yi aşan tahsilat ve ödemelerin banka / PTT aracılığıyla yapılması gerekir "
              "(VUK 459 Sıra No'lu Tebliğ). Nakit kaydetmek istediğinize emin misiniz?");
    EXPECT_EQ(k.dugmeler, (QStringList{"Nakit kaydet", "Vazgeç"}));
    EXPECT_EQ(k.varsayilan, "Nakit kaydet");
    EXPECT_EQ(k.ikon, QMessageBox::Question);
    // The first form asked nothing, so "Vazgeç" was still waiting and has answered this box: the
    // form stays unsaved and the one record is the first form's.
    EXPECT_EQ(g->result(), 0);
    EXPECT_EQ(say("SELECT COUNT(*) FROM odeme"), 1);
    kanca.cevaplar = {"Nakit kaydet"};
    g->kaydet_b->click();
    EXPECT_EQ(g->result(), QDialog::Accepted);
    EXPECT_EQ(say("SELECT COUNT(*) FROM odeme"), 2);

    // A foreign amount counts in lira; a transfer never asks.
    auto h = form("odeme", musteri);
    h->para->setCurrentText("USD");
    tutar_yaz(h->kur, "31");
    tutar_yaz(h->tutar, "1000");
    h->kaydet_b->click();
    // 1.000 $ x 31 = 31.000 TL is over the limit, though the figure 1.000 is far below it. This is
    // the third box, after the two of the form before.
    EXPECT_EQ(kanca.kutular.size(), 3);
    sekil_sec(*h, "havale");
    h->kaydet_b->click();
    EXPECT_EQ(kanca.kutular.size(), 3);
    EXPECT_EQ(h->result(), QDialog::Accepted);
}

TEST_F(OdemeFormTest, ChequeFieldsAreSentOnlyForChequesAndNotes) {
    auto f = form("tahsilat", musteri);
    sekil_sec(*f, "cek");
    // The blanks around the number are typed on purpose and must be gone in the stored record.
    yardim::yaz(f->evrak_no, "  ÇK-1 ");
    yardim::yaz(f->evrak_banka, "Ziraat / Kızılay");
    f->evrak_vade->setIso("2025-06-30");
    yardim::yaz(f->aciklama, "   ");
    tutar_yaz(f->tutar, "2500");
    f->activateWindow();
    // A shortcut fires only in the active window, so the key press has to wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    // The focus is put into a text field to show that Ctrl+S works from there. The field stays
    // empty, which matters for the checks below.
    f->evrak_borclu->setFocus();
    QTest::keyClick(f->evrak_borclu, Qt::Key_S, Qt::ControlModifier);  // Ctrl+S
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->result() == QDialog::Accepted; }, 2000));
    Kayit o = odeme::getir(*v, *f->oid);
    EXPECT_EQ(o.metin("evrak_no"), "ÇK-1");
    EXPECT_EQ(o.metin("evrak_banka"), "Ziraat / Kızılay");
    EXPECT_EQ(o.metin("evrak_vade"), "2025-06-30");
    EXPECT_EQ(o.metin("evrak_borclu"), "");
    // An empty cheque field is stored as an empty text, while a note of nothing but blanks is
    // stored as null. Code that reads the record has to tell the two apart.
    EXPECT_FALSE(o.bos("evrak_borclu"));
    EXPECT_TRUE(o.bos("aciklama"));
    EXPECT_EQ(o.metin("evrak_durum"), "portfoy");
    // The cheque starts in the portfolio, with no cash or bank account until it is collected.
    EXPECT_TRUE(o.bos("hesap_id"));

    // Texts left in the hidden frame are not sent for cash.
    auto g = form("tahsilat", musteri);
    sekil_sec(*g, "senet");
    yardim::yaz(g->evrak_no, "S-9");
    sekil_sec(*g, "nakit");
    tutar_yaz(g->tutar, "10");
    g->kaydet_b->click();
    ASSERT_EQ(g->result(), QDialog::Accepted);
    o = odeme::getir(*v, *g->oid);
    EXPECT_TRUE(o.bos("evrak_no"));
    EXPECT_TRUE(o.bos("evrak_vade"));
}

TEST_F(OdemeFormTest, ChequeMovedOnCannotBeResaved) {
    const qint64 oid = kayit({{"yon", "tahsilat"},
                              {"cari_id", musteri},
                              {"tutar", "900"},
                              {"sekil", "cek"},
                              {"evrak_no", "C-1"},
                              {"evrak_vade", "2025-05-01"}});
    // The cheque is collected into the cash account, so money has moved because of it and the
    // record may no longer change beneath that.
    odeme::evrak_durum(*v, oid, "tahsil", ana_kasa, "2025-05-01");
    auto f = form("tahsilat", std::nullopt, oid);
    EXPECT_EQ(f->evrak_no->text(), "C-1");
    EXPECT_EQ(f->evrak_vade->iso(), "2025-05-01");
    tutar_yaz(f->tutar, "950");
    f->kaydet_b->click();
    EXPECT_EQ(kutu_metinleri().last(),
              "Bu çek / senet tahsil, ciro, karşılıksız ya da iade işlemi görmüş; kaydı "
              "değiştirmeden önce evrak durumunu 'Portföyde' (verilende 'Verildi') yapın.");
    // The 950 was refused as a whole: the stored amount is still 900,00.
    EXPECT_EQ(say("SELECT tutar FROM odeme WHERE id=?", {oid}), 90000);
}

TEST_F(OdemeFormTest, ReceiptIsWrittenAndOpened) {
    auto f = form("tahsilat", musteri);
    // The year of this date is part of the receipt number, which the file name below relies on.
    f->tarih->setIso("2025-03-10");
    tutar_yaz(f->tutar, "1250");
    f->makbuz_b->click();
    ASSERT_EQ(f->result(), QDialog::Accepted);
    // Receipts go to a folder beside the data file and are named by number and account name; TM
    // stands in front for a collection, OM for a payment.
    const QString pdf =
        QFileInfo(yol).absolutePath() + "/Çıktılar/Makbuzlar/TM2025-00001 Işık Yapı Ltd.pdf";
    EXPECT_TRUE(QFileInfo(pdf).isFile()) << pdf.toStdString();
    ASSERT_EQ(kanca.acilanlar.size(), 1);
    // Canonical paths are compared, because the same file can be spelled in two ways, for instance
    // through a symbolic link in the temporary folder.
    EXPECT_EQ(QFileInfo(kanca.acilanlar[0].toLocalFile()).canonicalFilePath(),
              QFileInfo(pdf).canonicalFilePath());
    // Reads the text back out of the PDF with the external program pdftotext, which must be
    // installed where the tests run.
    const QString metin = yardim::calistir("pdftotext", {pdf, "-"});
    EXPECT_TRUE(metin.contains("TAHSİLAT MAKBUZU")) << metin.toStdString();
    EXPECT_TRUE(metin.contains("TM2025-00001")) << metin.toStdString();

    // Saving without a receipt writes none.
    auto g = form("tahsilat", musteri);
    g->tarih->setIso("2025-03-10");
    tutar_yaz(g->tutar, "10");
    g->kaydet_b->click();
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(yol).absolutePath() +
                                   "/Çıktılar/Makbuzlar/TM2025-00002 Işık Yapı Ltd.pdf"));
    // Still the one opened by the first form, so a plain save opens nothing.
    EXPECT_EQ(kanca.acilanlar.size(), 1);
}

TEST_F(OdemeFormTest, ReceiptThatCannotBeWrittenStillClosesTheSavedForm) {
    // Something in the way of the file, as a viewer holding it open would be.
    const QString klasor = QFileInfo(yol).absolutePath() + "/Çıktılar/Makbuzlar";
    // A folder with the very name of the receipt is created, so a file of that name cannot be
    // opened for writing on any platform.
    ASSERT_TRUE(QDir().mkpath(klasor + "/OM2025-00001 Çağrı Gıda A.Ş.pdf"));
    // Without this a question about the year could join the boxes, and the check below expects the
    // PDF message alone.
    donem::_meta_yaz(*v, QStringLiteral("calisma_yili"), 2025);  // the record's year
    auto f = form("odeme", tedarikci);
    f->tarih->setIso("2025-03-10");
    tutar_yaz(f->tutar, "99");
    f->makbuz_b->click();
    EXPECT_EQ(kutu_metinleri(), QStringList{"PDF yazılamadı; dosya açık olabilir."});
    // The record is already saved when the receipt fails. If the form stayed open, a second press
    // could look like the way to save it.
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(say("SELECT COUNT(*) FROM odeme"), 1);
    EXPECT_TRUE(kanca.acilanlar.isEmpty());
}

}  // namespace
