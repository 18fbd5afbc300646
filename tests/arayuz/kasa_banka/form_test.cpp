// The account form and the transfer, income and expense form, driven as a user would on a
// real data file.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "arayuz/kasa_banka/kasa_ortak.h"
#include "cekirdek/ic.h"
#include "cekirdek/kontrol.h"

using namespace kasa_test;

namespace {

// Drives the two dialogs directly, without the page that normally opens them. A test builds a form
// on the fixture's open data file, fills its fields, saves by clicking or by calling the save
// method, then compares the dialog result, the message boxes recorded by the fake hooks and the
// rows in the database. Answers to questions have to be queued before the save that asks them, and
// recorded boxes pile up until the test clears them. Amounts are typed the Turkish way, with dot
// for thousands and comma for decimals, and stored as whole hundredths.
class HesapFormTest : public KasaTest {};
class VirmanFormTest : public KasaTest {};

// Replaces the whole text of a field as if typed. Qt emits editingFinished on Return or loss of
// focus, so it is emitted by hand here; without it, what a form does when a field is left, such as
// regrouping an IBAN, could not be relied on before the save.
void alana_yaz(QLineEdit* e, const QString& metin) {
    e->setFocus();
    e->clear();
    yardim::yaz(e, metin);
    Q_EMIT e->editingFinished();
}

}  // namespace

// ---- Account form -------------------------------------------------------------------------

TEST_F(HesapFormTest, NewAccountWithOpeningBalanceAndRegroupedIban) {
    // Booked today, in the working year: no question.
    donem::_meta_yaz(*v, QStringLiteral("calisma_yili"), QDate::currentDate().year());
    // Guards the constant itself: were it invalid, the save would raise the IBAN question and the
    // test would fail further down for a misleading reason.
    ASSERT_TRUE(kontrol::iban_gecerli(IBAN));
    HesapForm f(*v);
    EXPECT_EQ(f.windowTitle(), "Yeni kasa / banka hesabı");
    EXPECT_EQ(f.tur->secili(), "kasa");
    EXPECT_EQ(f.para->currentText(), "TRY");
    // A new account shows the opening balance and hides the active box; a stored account does the
    // reverse, as tested further below.
    EXPECT_FALSE(f.acilis_alan->isHidden());
    EXPECT_TRUE(f.aktif->isHidden());
    QStringList turler;
    for (const auto& [k, b] : f.tur->dugmeler) turler << b->text();
    EXPECT_EQ(turler, (QStringList{"Kasa", "Banka", "POS / Kredi kartı"}));

    QTest::mouseClick(f.tur->dugmesi("banka"), Qt::LeftButton);
    // The blanks around the name are deliberate: the row must hold it trimmed.
    alana_yaz(f.ad, "  İş Bankası EUR ");
    alana_yaz(f.banka, "İş Bankası");
    alana_yaz(f.sube, "Kadıköy");
    // Lower case, odd blanks: valid all the same, and shown regrouped once left.
    alana_yaz(f.iban, "tr3300 0610 05197864578 41326");
    EXPECT_EQ(f.iban->text(), IBAN);
    f.para->setCurrentText("EUR");
    // A negative opening balance becomes an outgoing movement, not a negative incoming one:
    // -1.250,5 is 1250.50 below zero, so giris stays 0 and cikis is 125050.
    alana_yaz(f.acilis, "-1.250,5");
    QTest::mouseClick(f.kaydet_b, Qt::LeftButton);

    EXPECT_TRUE(kanca.kutular.isEmpty()) << kutu_metinleri().join("|").toStdString();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // The id is filled in by the save. It has to be asserted, since the queries below dereference
    // it.
    ASSERT_TRUE(f.hid);
    const auto r = v->q1("SELECT * FROM hesap WHERE id=?", {*f.hid});
    EXPECT_EQ(r->metin("tur"), "banka");
    EXPECT_EQ(r->metin("ad"), "İş Bankası EUR");
    EXPECT_EQ(r->metin("sube"), "Kadıköy");
    EXPECT_EQ(r->metin("iban"), IBAN);
    EXPECT_EQ(r->metin("para"), "EUR");
    EXPECT_EQ(r->tam("aktif"), 1);
    const auto h = v->q1("SELECT * FROM hesap_hareket WHERE hesap_id=?", {*f.hid});
    EXPECT_EQ(h->metin("tur"), "acilis");
    EXPECT_EQ(h->tam("giris"), 0);
    EXPECT_EQ(h->tam("cikis"), 125050);
}

TEST_F(HesapFormTest, EmptyOpeningBalanceWritesNoRow) {
    HesapForm f(*v);
    alana_yaz(f.ad, "Yedek Kasa");
    // The opening field was left alone, so the save must add the account without a zero movement
    // beside it.
    f._kaydet();
    ASSERT_TRUE(f.hid);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket WHERE hesap_id=?", {*f.hid}), 0);
    EXPECT_EQ(v->q1("SELECT iban FROM hesap WHERE id=?", {*f.hid})->metin("iban"), "");
}

TEST_F(HesapFormTest, InvalidIbanIsAQuestionNotABlock) {
    const qint64 once = say("SELECT COUNT(*) FROM hesap");
    HesapForm f(*v);
    alana_yaz(f.ad, "POS");
    // Correct check digits, but not a Turkish IBAN.
    alana_yaz(f.iban, "DE89370400440532013000");
    // Declining the question must stop the save before anything is written; the row count taken at
    // the start proves it.
    kanca.cevaplar = {"Vazgeç"};
    f._kaydet();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin, "IBAN geçersiz görünüyor. Yine de kaydedilsin mi?");
    EXPECT_EQ(kanca.kutular[0].dugmeler.size(), 2);
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap"), once);

    // The same dialog is saved again, this time confirmed. The doubtful IBAN is stored regrouped
    // too: its 22 characters make five groups of four and one of two.
    kanca.cevaplar = {"Evet"};
    f._kaydet();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(v->q1("SELECT iban FROM hesap WHERE id=?", {*f.hid})->metin("iban"),
              "DE89 3704 0044 0532 0130 00");
}

TEST_F(HesapFormTest, EmptyNameAfterTheIbanQuestionKeepsTheDialogOpen) {
    HesapForm f(*v);
    alana_yaz(f.iban, "TR12");
    kanca.cevaplar = {"Evet"};
    f._kaydet();
    // One save produces both boxes, which fixes the order: the IBAN question comes first, and the
    // name is checked only after it is confirmed. Just the question has an answer queued.
    ASSERT_EQ(kanca.kutular.size(), 2);
    EXPECT_EQ(kanca.kutular[0].metin, "IBAN geçersiz görünüyor. Yine de kaydedilsin mi?");
    EXPECT_EQ(kanca.kutular[1].metin, "Hesap adı boş olamaz.");
    EXPECT_EQ(kanca.kutular[1].ikon, QMessageBox::Critical);
    EXPECT_FALSE(f.hid);
    EXPECT_NE(f.result(), QDialog::Accepted);
    // A retry after the fix adds the account once.
    alana_yaz(f.ad, "Kasa 2");
    f._kaydet();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap WHERE ad='Kasa 2'"), 1);
}

TEST_F(HesapFormTest, StoredAccountIsShownAsStoredAndChanged) {
    // Passing an id opens the stored account for change; the later save must update that row, so
    // it is read back by the same id.
    HesapForm f(*v, banka);
    EXPECT_EQ(f.windowTitle(), "Hesap");
    EXPECT_EQ(f.tur->secili(), "banka");
    EXPECT_EQ(f.ad->text(), "Ziraat TL");
    EXPECT_EQ(f.banka->text(), "Ziraat");
    EXPECT_EQ(f.iban->text(), IBAN);
    EXPECT_TRUE(f.acilis_alan->isHidden());
    EXPECT_FALSE(f.aktif->isHidden());
    EXPECT_TRUE(f.aktif->isChecked());

    alana_yaz(f.ad, "Ziraat Vadesiz");
    f.aktif->setChecked(false);
    f._kaydet();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    const auto r = v->q1("SELECT * FROM hesap WHERE id=?", {banka});
    EXPECT_EQ(r->metin("ad"), "Ziraat Vadesiz");
    EXPECT_EQ(r->tam("aktif"), 0);
    EXPECT_EQ(r->metin("para"), "TRY");
    EXPECT_EQ(r->metin("iban"), IBAN);
    // The opening row is untouched.
    EXPECT_EQ(odeme::hesap_bakiye(*v, banka), 500000);
}

TEST_F(HesapFormTest, ChangeWithEmptyNameIsRefused) {
    HesapForm f(*v, kasa);
    // A name of blanks alone counts as empty after trimming, and the stored name must survive the
    // refused save.
    alana_yaz(f.ad, "   ");
    f._kaydet();
    EXPECT_EQ(kutu_metinleri(), QStringList{"Hesap adı boş olamaz."});
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(v->q1("SELECT ad FROM hesap WHERE id=?", {kasa})->metin("ad"), "Ana Kasa");
}

TEST_F(HesapFormTest, CurrencyIsLockedOnceTheAccountHasMovements) {
    // The fixture's opening row is already a movement, so it is enough to lock the currency.
    HesapForm dolu(*v, usd);
    EXPECT_EQ(dolu.para->currentText(), "USD");
    EXPECT_FALSE(dolu.para->isEnabled());
    EXPECT_FALSE(dolu.para->toolTip().isEmpty());

    // Without movements (and without a stored currency) the currency stays open.
    const qint64 bos =
        v->ekle("hesap", Kayit{{"tur", "kasa"}, {"ad", "Boş"}, {"para", QVariant()}});
    // This account was inserted straight into the table, which allows a null currency and leaves
    // it without an opening row. The form offers TRY for the null, and the currency picked next is
    // what gets stored.
    HesapForm f(*v, bos);
    EXPECT_TRUE(f.para->isEnabled());
    EXPECT_EQ(f.para->currentText(), "TRY");
    f.para->setCurrentText("GBP");
    f._kaydet();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(v->q1("SELECT para FROM hesap WHERE id=?", {bos})->metin("para"), "GBP");
}

TEST_F(HesapFormTest, UnknownStoredValuesAreKept) {
    const qint64 h = v->ekle("hesap", Kayit{{"tur", "cuzdan"}, {"ad", "Eski"}, {"para", "CHF"}});
    HesapForm f(*v, h);
    // A stored kind that has no button falls back to the cash choice, while the currency code is
    // shown as it stands in the row. Both are read right after loading, before any save.
    EXPECT_EQ(f.tur->secili(), "kasa");
    EXPECT_EQ(f.para->currentText(), "CHF");
}

TEST_F(HesapFormTest, ErrorOfTheCoreIsShownAndTheDialogStaysOpen) {
    HesapForm f(*v, kasa);
    // The account vanishes while its form is open, so the form cannot notice and the save has to
    // fail in the core. Movements are deleted first because they refer to the account.
    v->yaz("DELETE FROM hesap_hareket WHERE hesap_id=?", {kasa});
    v->yaz("DELETE FROM hesap WHERE id=?", {kasa});
    f._kaydet();
    EXPECT_EQ(kutu_metinleri(), QStringList{"Hesap bulunamadı."});
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.ad->text(), "Ana Kasa");
}

// ---- Transfer, income and expense form ----------------------------------------------------

TEST_F(VirmanFormTest, TitlesCaptionsAndAccountLinesInTheirOwnCurrency) {
    VirmanForm vf(*v);
    EXPECT_EQ(vf.windowTitle(), "Hesaplar arası virman");
    // Later tests rely on these positions: 0 is the cash account, 1 the dollar account, 2 the lira
    // bank. It is not the order of insertion, since the fixture adds Ziraat before Garanti.
    ASSERT_EQ(vf.kaynak->count(), 3);
    EXPECT_EQ(vf.kaynak->itemText(0), "Ana Kasa  ·  1.000,00 ₺");
    EXPECT_EQ(vf.kaynak->itemText(1), "Garanti USD  ·  200,00 $");
    EXPECT_EQ(vf.kaynak->itemText(2), "Ziraat TL  ·  5.000,00 ₺");
    EXPECT_FALSE(vf.hedef->isHidden());
    EXPECT_TRUE(vf.aciklama->placeholderText().isEmpty());
    QStringList etiketler;
    for (auto* l : vf.findChildren<QLabel*>()) etiketler << l->text();
    EXPECT_TRUE(etiketler.contains("Kaynak hesap"));
    EXPECT_TRUE(etiketler.contains("Hedef hesap"));

    // The last argument selects the mode; left out, the form is a transfer. Income and expense
    // concern one account, so the target is hidden for the expense.
    VirmanForm gider(*v, std::nullopt, nullptr, "gider");
    EXPECT_EQ(gider.windowTitle(), "Gider / masraf kaydı");
    EXPECT_TRUE(gider.hedef->isHidden());
    EXPECT_EQ(gider.aciklama->placeholderText(), "örn. Banka masrafı, kira, elektrik");
    VirmanForm gelir(*v, std::nullopt, nullptr, "gelir");
    EXPECT_EQ(gelir.windowTitle(), "Gelir kaydı");
    EXPECT_TRUE(gelir.aciklama->placeholderText().isEmpty());
}

TEST_F(VirmanFormTest, PreselectedSourceAndTarget) {
    const qint64 pasif =
        v->ekle("hesap", Kayit{{"tur", "kasa"}, {"ad", "Kapalı"}, {"para", "TRY"}, {"aktif", 0}});
    struct Durum {
        std::optional<qint64> kaynak;
        int kaynak_sira, hedef_sira;
    };
    // Each row holds the requested source, then the expected source and target positions. The
    // target is the first account that is not the source: source 1 gives target 0, source 0 gives
    // target 1. An inactive or unknown id falls back to position 0. As usd stays at 1 and banka at
    // 2, the inactive account is not listed at all.
    const Durum durumlar[] = {
        {std::nullopt, 0, 1}, {kasa, 0, 1}, {usd, 1, 0}, {banka, 2, 0}, {pasif, 0, 1}, {4242, 0, 1},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.kaynak ? *d.kaynak : -1);
        VirmanForm f(*v, d.kaynak);
        EXPECT_EQ(f.kaynak->currentIndex(), d.kaynak_sira);
        EXPECT_EQ(f.hedef->currentIndex(), d.hedef_sira);
    }
}

TEST_F(VirmanFormTest, TransferWritesBothLegs) {
    VirmanForm f(*v, banka);
    EXPECT_EQ(f.hedef->currentData().toLongLong(), kasa);
    EXPECT_TRUE(f.para_uyari->isHidden());
    alana_yaz(f.tutar, "1.500,255");
    f.tarih->setIso("2025-03-04");
    alana_yaz(f.aciklama, "  nakit ihtiyacı  ");
    QTest::mouseClick(f.kaydet_b, Qt::LeftButton);
    EXPECT_TRUE(kanca.kutular.isEmpty()) << kutu_metinleri().join("|").toStdString();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // Ordering by id puts the source leg first, so rows[0] is the money going out and rows[1] the
    // money coming in.
    const auto rows = v->q("SELECT * FROM hesap_hareket WHERE tur='virman' ORDER BY id");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].tam("hesap_id"), banka);
    EXPECT_EQ(rows[0].tam("cikis"), 150026);  // half up to whole kuruş
    // Each leg names the opposite account, with the arrow showing the direction and the trimmed
    // note in brackets.
    EXPECT_EQ(rows[0].metin("aciklama"), "Virman → Ana Kasa (nakit ihtiyacı)");
    EXPECT_EQ(rows[1].tam("hesap_id"), kasa);
    EXPECT_EQ(rows[1].tam("giris"), 150026);
    EXPECT_EQ(rows[1].metin("aciklama"), "Virman ← Ziraat TL (nakit ihtiyacı)");
    // The shared number is what marks the two rows as one transfer.
    EXPECT_EQ(rows[0].metin("virman_no"), rows[1].metin("virman_no"));
    EXPECT_EQ(rows[0].metin("tarih"), "2025-03-04");
}

TEST_F(VirmanFormTest, TransferAcrossCurrenciesIsFlaggedAndRefused) {
    // The preselected target of the cash account is the dollar account: flagged at once.
    VirmanForm f(*v, kasa);
    EXPECT_EQ(f.hedef->currentData().toLongLong(), usd);
    EXPECT_FALSE(f.para_uyari->isHidden());
    const QString mesaj = "Farklı para birimindeki hesaplar arasında virman yapılamaz (TRY → USD).";
    EXPECT_EQ(f.para_uyari->etiket->text(), mesaj);
    alana_yaz(f.tutar, "100");
    f._kaydet();
    // The save refuses with the very sentence already shown as the note, source currency first.
    EXPECT_EQ(kutu_metinleri(), QStringList{mesaj});
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket WHERE tur='virman'"), 0);

    // Back to a lira target: the note goes and the same dialog saves.
    f.hedef->setCurrentIndex(f.hedef->findData(banka));
    EXPECT_TRUE(f.para_uyari->isHidden());
    f._kaydet();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket WHERE tur='virman'"), 2);
}

TEST_F(VirmanFormTest, RefusalsKeepTheFieldsAndARetrySaves) {
    VirmanForm f(*v, kasa);
    f.hedef->setCurrentIndex(0);  // the source itself
    f._kaydet();                  // empty amount as well: the same-account test comes first
    // Position 2 is the lira bank. Position 1 would be the dollar account and bring the currency
    // refusal into play.
    f.hedef->setCurrentIndex(2);
    alana_yaz(f.tutar, "-5");
    f._kaydet();
    // Both refusals come from one dialog, in the order of the two saves.
    EXPECT_EQ(kutu_metinleri(),
              (QStringList{"Kaynak ve hedef hesap aynı.", "Tutar sıfırdan büyük olmalı."}));
    EXPECT_EQ(f.tutar->text(), "-5,00");
    alana_yaz(f.tutar, "5");
    f._kaydet();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // 5,00 arrives on top of the opening balance: 500000 + 500 = 500500.
    EXPECT_EQ(odeme::hesap_bakiye(*v, banka), 500500);
}

TEST_F(VirmanFormTest, IncomeAndExpenseRows) {
    VirmanForm gelir(*v, usd, nullptr, "gelir");
    alana_yaz(gelir.tutar, "12,5");
    gelir.tarih->setIso("2025-02-10");
    gelir._kaydet();
    ASSERT_EQ(gelir.result(), QDialog::Accepted);
    VirmanForm gider(*v, kasa, nullptr, "gider");
    alana_yaz(gider.tutar, "40");
    alana_yaz(gider.aciklama, " Kira ");
    gider._kaydet();
    ASSERT_EQ(gider.result(), QDialog::Accepted);

    auto r = *v->q1("SELECT * FROM hesap_hareket WHERE tur='gelir'");
    EXPECT_EQ(r.tam("hesap_id"), usd);
    EXPECT_EQ(r.tam("giris"), 1250);
    // No description was typed, so the row gets the default text; the expense below keeps its own,
    // trimmed.
    EXPECT_EQ(r.metin("aciklama"), "Gelir");
    EXPECT_EQ(r.metin("tarih"), "2025-02-10");
    r = *v->q1("SELECT * FROM hesap_hareket WHERE tur='gider'");
    EXPECT_EQ(r.tam("hesap_id"), kasa);
    EXPECT_EQ(r.tam("cikis"), 4000);
    EXPECT_EQ(r.metin("aciklama"), "Kira");
}

TEST_F(VirmanFormTest, OneOrNoActiveAccount) {
    v->yaz("UPDATE hesap SET aktif=0 WHERE id IN (?,?)", {banka, usd});
    VirmanForm bir(*v);
    ASSERT_EQ(bir.kaynak->count(), 1);
    // With a single account there is no other one to preselect, so source and target coincide and
    // the transfer is refused. Income needs one account only and still saves.
    EXPECT_EQ(bir.hedef->currentData(), bir.kaynak->currentData());
    alana_yaz(bir.tutar, "1");
    bir._kaydet();
    EXPECT_EQ(kutu_metinleri(), QStringList{"Kaynak ve hedef hesap aynı."});
    VirmanForm gelir(*v, std::nullopt, nullptr, "gelir");
    alana_yaz(gelir.tutar, "1");
    gelir._kaydet();
    EXPECT_EQ(gelir.result(), QDialog::Accepted);

    kanca.kutular.clear();
    v->yaz("UPDATE hesap SET aktif=0");
    // Counted after the income above was saved, so that row does not disturb the final comparison.
    const qint64 once = say("SELECT COUNT(*) FROM hesap_hareket");
    VirmanForm hic(*v);
    EXPECT_EQ(hic.kaynak->count(), 0);
    alana_yaz(hic.tutar, "1");
    hic._kaydet();
    VirmanForm gider(*v, std::nullopt, nullptr, "gider");
    alana_yaz(gider.tutar, "1");
    gider._kaydet();
    // With no active account the transfer still reports equal accounts, whereas the expense form
    // tells the user to add an account first.
    EXPECT_EQ(kutu_metinleri(), (QStringList{"Kaynak ve hedef hesap aynı.",
                                             "Önce bir kasa / banka hesabı ekleyin."}));
    EXPECT_NE(gider.result(), QDialog::Accepted);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket"), once);
}
