// Account card form over a real data file: new accounts with opening balances in lira
// and in a foreign currency, the warnings and duplicate questions, the live field
// reactions, the currency lock, editing and the rate fetch's lifetime.
#include "arayuz/cariler/cari_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <atomic>
#include <memory>

#include "arayuz/ortak/ortak.h"
#include "cekirdek/cari.h"
#include "cekirdek/donem.h"
#include "cekirdek/ic.h"
#include "cekirdek/kontrol.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

// Drives the account card form through its widgets and then reads the data file to see what was
// really stored. The fixture gives each test a fresh file, scripted hooks for message boxes and
// rate fetches, and one form at a time, which ac() opens and replaces. A test sets its hooks
// first, fills the fields, saves by click or Ctrl+S, and checks the dialog result, the recorded
// boxes and the rows. Rate fetches run on other threads and can outlast a form, so tests and
// TearDown wait until none is running before what the hooks use goes away.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A 10-digit tax number with prefix `bas` (9 digits) that passes, or fails, the check.
QString vkn(const QString& bas, bool gecerli = true) {
    // Tries the last digits 0 to 9 and returns the first number whose verdict equals gecerli.
    // Asked for a failing number it gives the one ending in 0, or the one ending in 1 if 0 happens
    // to pass. The result is empty when no digit fits.
    for (int i = 0; i < 10; ++i) {
        const QString n = bas + QString::number(i);
        if (kontrol::vergi_no_gecerli(n) == gecerli) return n;
    }
    return {};
}

class CariFormTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The application object has to exist before the first widget is built, so this comes
        // ahead of everything else.
        yardim::uygulama();
        ASSERT_TRUE(tmp.gecerli());
        v = std::make_unique<veri::Veri>(tmp.yol(QStringLiteral("Deneme 2025.kovd")));
    }
    void TearDown() override {
        // The form holds a reference to the open file, so it goes first and the file is closed
        // last, after the wait for fetches and the delivery of what they queued.
        form.reset();
        // Fetches still on their way call through the hooks.
        EXPECT_TRUE(
            QTest::qWaitFor([] { return ortak::KurGiris::_suren_getirmeler() == 0; }, 5000));
        QCoreApplication::processEvents();
        v->kapat();
    }

    // Builds the new form before the old one is destroyed, so a reference from an earlier call
    // dangles once this returns. If the constructor throws, the assignment is not reached and the
    // previous form stays.
    CariForm& ac(std::optional<qint64> cid = {}, Kayit varsayilan = {}) {
        form = std::make_unique<CariForm>(*v, cid, nullptr, std::move(varsayilan));
        return *form;
    }
    // Shows the form and makes it the active window, so its shortcut and focus work.
    void goster() {
        form->show();
        form->activateWindow();
        // An ASSERT here leaves this helper and not the test that called it; the failure is
        // recorded and the test runs on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    qint64 say(const char* tablo) {
        // A table name cannot be bound as a parameter, so it is pasted into the statement; callers
        // pass fixed literals.
        return v->deger(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tablo)))
            .toLongLong();
    }
    // A missing row is recorded as a failure and answered with an empty record, so the checks that
    // follow run on it instead of reading an empty optional.
    Kayit satir(const QString& sql, const QVariantList& p = {}) {
        auto r = v->q1(sql, p);
        EXPECT_TRUE(r.has_value()) << sql.toStdString();
        return r.value_or(Kayit{});
    }
    QStringList ogeler(QComboBox* c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
        return l;
    }
    // The button's shortcut clicks it after its short press animation.
    bool kabul_edildi() {
        // Polls for up to 3 seconds, because the result is not yet set when the key event returns.
        return QTest::qWaitFor([&] { return form->result() == QDialog::Accepted; }, 3000);
    }
    // Chooses by the item's data and not by its caption. A code that is not in the list gives
    // index -1, which leaves the box with no selection.
    void para_sec(const QString& kod) { form->para->setCurrentIndex(form->para->findData(kod)); }

    // Members are destroyed in reverse order, so the form goes before the file it refers to, and
    // the file before the folder it lies in. Keep this order when adding members.
    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar kanca;
    std::unique_ptr<veri::Veri> v;
    std::unique_ptr<CariForm> form;
};

// ---- Construction ---------------------------------------------------------------------

TEST_F(CariFormTest, YeniFormunBaslangici) {
    // Two accounts share a group and the groups are entered out of order, so the list checked
    // below shows that names appear once, sorted, after a blank entry.
    cari::ekle(*v, {{"unvan", "A"}, {"grup", "Perakende"}});
    cari::ekle(*v, {{"unvan", "B"}, {"grup", "Bayi"}});
    cari::ekle(*v, {{"unvan", "C"}, {"grup", "Bayi"}});
    auto& f = ac();
    EXPECT_EQ(f.windowTitle(), "Yeni cari");
    EXPECT_EQ(f.findChild<QLabel*>()->text(), "Yeni cari");
    EXPECT_EQ(f.tur->secili(), "musteri");
    EXPECT_EQ(f.tur->dugmesi("ikisi")->text(), "İkisi de");
    EXPECT_TRUE(f.aktif->isChecked());
    EXPECT_EQ(f.para->currentText(), "TRY");
    EXPECT_EQ(ogeler(f.para), (QStringList{"TRY", "USD", "EUR", "GBP"}));
    EXPECT_TRUE(f.para->isEnabled());
    EXPECT_EQ(f.ulke->text(), "Türkiye");
    EXPECT_EQ(f.vade->value(), 0);
    EXPECT_EQ(f.vade->suffix(), " gün");
    EXPECT_EQ(f.vade->maximum(), 365);
    EXPECT_EQ(f.vade->minimum(), 0);
    EXPECT_EQ(f.vno->maxLength(), 14);
    EXPECT_EQ(f.risk->text(), "");
    // isHidden() is asked because the form is not shown yet: isVisible() would be false for every
    // child, while isHidden() tells whether the widget itself is hidden.
    EXPECT_FALSE(f.acilis_kutu->isHidden());
    EXPECT_EQ(f.acilis_lb->findChild<QLabel*>()->text(), "Açılış bakiyesi (TL)");
    EXPECT_EQ(f.acilis_yon->currentText(), "Cari bize borçlu (alacağımız)");
    EXPECT_EQ(f.acilis_tarih->date(), QDate::currentDate());
    EXPECT_TRUE(f.acilis_kur_alan->isHidden());
    EXPECT_EQ(f.sekmeler->currentIndex(), 0);
    EXPECT_EQ(f.sekmeler->tabText(2), "Ödeme ve bakiye");
    EXPECT_EQ(ogeler(f.grup), (QStringList{"", "Bayi", "Perakende"}));
    // The 81 provinces and a blank entry in front, so that no province is chosen by default.
    EXPECT_EQ(f.il->count(), 82);
    EXPECT_EQ(f.il->itemText(0), "");
    EXPECT_EQ(f.ilce->count(), 0);
    EXPECT_EQ(f.kaydet->toolTip(), "Kaydet  (Ctrl+S)");
    EXPECT_EQ(f.kaydet->objectName(), "birincil");
    EXPECT_EQ(f.vazgec->text(), "Vazgeç");
    goster();
    EXPECT_EQ(QApplication::focusWidget(), f.unvan);
    // Escape rejects and writes nothing.
    QTest::keyClick(f.unvan, Qt::Key_Escape);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_EQ(say("cari"), 3);
}

// The account kind is reached by Tab and Shift+Tab, the arrows change it, and a Space there
// leaves it as chosen: a supplier is saved as a supplier.
TEST_F(CariFormTest, CariTuruSekmeyleVeOklarla) {
    auto& f = ac();
    goster();
    // The active box follows the account kind in the tab order, so one step back from it must land
    // on the kind and one step forward must return.
    f.aktif->setFocus();
    QTest::keyClick(f.aktif, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), f.tur);
    EXPECT_TRUE(f.tur->odak_cercevesi->isVisible());
    QTest::keyClick(f.tur, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.aktif);
    QTest::keyClick(f.aktif, Qt::Key_Backtab);
    // A new form starts at "musteri"; one step to the right reaches "tedarikci", and the Space
    // after it must not move the choice again.
    QTest::keyClick(f.tur, Qt::Key_Right);
    QTest::keyClick(f.tur, Qt::Key_Space);
    EXPECT_EQ(f.tur->secili(), "tedarikci");
    f.unvan->setText(QStringLiteral("Yılmaz Tedarik"));
    f.unvan->setFocus();
    QTest::keyClick(f.unvan, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(kabul_edildi());
    EXPECT_EQ(satir(QStringLiteral("SELECT tur FROM cari WHERE unvan=?"), {"Yılmaz Tedarik"})
                  .metin(QStringLiteral("tur")),
              "tedarikci");
}

// Presets fill the fields they name in a new form, and the other fields keep their defaults. For a
// stored account they do not count: the card's own kind and title win over both preset values.
TEST_F(CariFormTest, OnAyarVeDuzenlemeKipi) {
    auto& t = ac({}, Kayit{{"tur", "tedarikci"}});
    EXPECT_EQ(t.tur->secili(), "tedarikci");
    EXPECT_EQ(t.unvan->text(), "");
    EXPECT_EQ(t.ulke->text(), "Türkiye");
    EXPECT_EQ(t.risk->deger(), Ondalik(0));
    EXPECT_TRUE(t.aktif->isChecked());
    EXPECT_EQ(t.para->currentText(), "TRY");
    EXPECT_FALSE(t.acilis_kutu->isHidden());

    const qint64 id = cari::ekle(*v, {{"unvan", "Kayıtlı"}, {"tur", "ikisi"}, {"para", "EUR"}});
    auto& d = ac(id, Kayit{{"tur", "tedarikci"}, {"unvan", "Yok sayılır"}});
    EXPECT_EQ(d.windowTitle(), "Cari kartı");
    EXPECT_EQ(d.findChild<QLabel*>()->text(), "Cari kartını düzenle");
    EXPECT_EQ(d.tur->secili(), "ikisi");
    EXPECT_EQ(d.unvan->text(), "Kayıtlı");
    EXPECT_EQ(d.para->currentText(), "EUR");
    EXPECT_TRUE(d.para->isEnabled());  // no ledger rows yet
    EXPECT_TRUE(d.acilis_kutu->isHidden());
    // A foreign-currency account being edited starts no rate fetch.
    EXPECT_TRUE(d.acilis_kur->dugme->isEnabled());
    EXPECT_EQ(d.acilis_kur->para(), "TRY");

    // An unknown id is refused by the constructor itself, so no form for a missing account ever
    // comes up.
    EXPECT_THROW(ac(9999), cari::CariHatasi);
}

// ---- Saving new accounts ---------------------------------------------------------------

TEST_F(CariFormTest, YeniTLCariAcilisBakiyesiyleCtrlSIle) {
    // Covers the two directions of an opening balance. "1.250,50" is kept as 125050 hundredths, in
    // borc for index 0 and in alacak for index 1, with 0 on the other side.
    struct Durum {
        int yon;
        qint64 borc, alacak;
    };
    // Dated in the file's working year: no question.
    donem::_meta_yaz(*v, QStringLiteral("calisma_yili"), 2025);
    for (const Durum d : {Durum{0, 125050, 0}, Durum{1, 0, 125050}}) {
        auto& f = ac();
        goster();
        // The blanks around the title are typed on purpose: the stored title must come back
        // without them.
        yardim::yaz(f.unvan, QStringLiteral("  Çağrı Ömür Ltd  "));
        f.sekmeler->setCurrentIndex(2);
        yardim::yaz(f.acilis, QStringLiteral("1.250,50"));
        f.acilis_yon->setCurrentIndex(d.yon);
        f.acilis_tarih->setDate(QDate(2025, 1, 2));
        f.acilis_kur->setDeger(Ondalik(40));  // ignored for lira
        QTest::keyClick(f.acilis, Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(kabul_edildi()) << d.yon;
        ASSERT_TRUE(f.cid);
        const Kayit c = cari::getir(*v, *f.cid);
        EXPECT_EQ(c.metin("unvan"), "Çağrı Ömür Ltd");
        // Both passes write to the same file, so the automatic code moves on from C00001 to
        // C00002.
        EXPECT_EQ(c.metin("kod"), d.yon == 0 ? "C00001" : "C00002");
        EXPECT_EQ(c.metin("para"), "TRY");
        EXPECT_EQ(c.metin("ulke"), "Türkiye");
        EXPECT_EQ(c.tam("aktif"), 1);
        const Kayit h = satir("SELECT * FROM hareket WHERE cari_id=?", {*f.cid});
        EXPECT_EQ(h.metin("tur"), "acilis");
        EXPECT_EQ(h.metin("aciklama"), "Açılış bakiyesi");
        EXPECT_EQ(h.metin("tarih"), "2025-01-02");
        EXPECT_EQ(h.tam("borc"), d.borc);
        EXPECT_EQ(h.tam("alacak"), d.alacak);
        EXPECT_EQ(h.metin("para"), "TRY");
        // A lira row leaves rate and foreign amount null, even though a rate of 40 was put into
        // the hidden rate field above.
        EXPECT_TRUE(h.bos("kur"));
        EXPECT_TRUE(h.bos("doviz_tutar"));
    }
    EXPECT_EQ(say("hareket"), 2);
    EXPECT_TRUE(kanca.kutular.isEmpty());
}

TEST_F(CariFormTest, CtrlSHerSekmedeKaydeder) {
    for (int s = 0; s < 4; ++s) {
        auto& f = ac();
        goster();
        f.unvan->setText(QStringLiteral("Sekme %1").arg(s));
        f.sekmeler->setCurrentIndex(s);
        // One field from each tab, in tab order, because the tab number is also the index here.
        // The shortcut is sent to the focused field, so it must work wherever the user is typing.
        QWidget* hedef[] = {f.eposta, f.web, f.iban, f.notlar};
        hedef[s]->setFocus();
        QTest::keyClick(hedef[s], Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(kabul_edildi()) << s;
    }
    EXPECT_EQ(say("cari"), 4);
}

TEST_F(CariFormTest, DovizCariAcilisKurlaVeKursuz) {
    // Knows a single rate, USD on 3 March 2025. Every other request, the EUR one further down
    // included, gets an error text in place of a rate.
    kanca.kur = [&](const QString& p, const QString& t, const QString& tur) {
        EXPECT_EQ(tur, "satis");
        if (p == u"USD" && t == u"2025-03-03") return ortak::KurCevabi{Ondalik::oku(u"32.5"), t};
        return ortak::KurCevabi{std::nullopt, QStringLiteral("Kur bulunamadı.")};
    };

    // Without a rate: refused, nothing at all stored.
    {
        auto& f = ac();
        // The date is set before the currency, since choosing the currency starts the fetch; for 4
        // March the hook has no rate.
        f.acilis_tarih->setDate(QDate(2025, 3, 4));
        f.unvan->setText(QStringLiteral("Dolar Ltd"));
        para_sec(QStringLiteral("USD"));
        EXPECT_EQ(f.acilis_lb->findChild<QLabel*>()->text(), "Açılış bakiyesi (USD)");
        EXPECT_FALSE(f.acilis_kur_alan->isHidden());
        // The fetch button is off while a fetch runs, so its coming back on marks the answer as
        // arrived.
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.acilis_kur->dugme->isEnabled(); }, 5000));
        // Nothing needs the rate yet: a note beside it, no box.
        EXPECT_TRUE(kanca.kutular.isEmpty());
        EXPECT_FALSE(f.acilis_kur->uyari->isHidden());
        EXPECT_EQ(f.acilis_kur->uyari->toolTip(), "Kur bulunamadı.");
        f.acilis->setText(QStringLiteral("100"));
        f.kaydet->click();
        EXPECT_NE(f.result(), QDialog::Accepted);
        ASSERT_EQ(kanca.kutular.size(), 1);
        EXPECT_EQ(kanca.kutular[0].metin,
                  "\"Kur (1 döviz = TL)\" alanında 04.03.2025 tarihi için USD kuru yok. Kuru "
                  "elle yazın ya da TCMB düğmesiyle alın.");
        // The form's own focusWidget() is asked because the window is not shown: the application
        // has no focused widget in it, but the form remembers which child would get the focus.
        EXPECT_EQ(f.focusWidget(), f.acilis_kur->giris);
        EXPECT_FALSE(f.cid);
        // Neither table may gain a row. An account saved without its opening balance would be a
        // half-done entry that a second try would duplicate.
        EXPECT_EQ(say("cari"), 0);
        EXPECT_EQ(say("hareket"), 0);

        // Back to lira: caption and rate row follow.
        para_sec(QStringLiteral("TRY"));
        EXPECT_EQ(f.acilis_lb->findChild<QLabel*>()->text(), "Açılış bakiyesi (TL)");
        EXPECT_TRUE(f.acilis_kur_alan->isHidden());
    }
    // With the fetched rate of the opening date.
    {
        auto& f = ac();
        f.acilis_tarih->setDate(QDate(2025, 3, 3));
        f.unvan->setText(QStringLiteral("Dolar Ltd"));
        para_sec(QStringLiteral("USD"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.acilis_kur->dugme->isEnabled(); }, 5000));
        // The fetched rate is shown with a decimal comma and four places.
        EXPECT_EQ(f.acilis_kur->giris->text(), "32,5000");
        f.acilis->setText(QStringLiteral("100,25"));
        f.acilis_yon->setCurrentIndex(1);
        f.kaydet->click();
        ASSERT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(cari::getir(*v, *f.cid).metin("para"), "USD");
        const Kayit h = satir("SELECT * FROM hareket WHERE cari_id=?", {*f.cid});
        EXPECT_EQ(h.tam("alacak"), 325813);  // 100.25 × 32.5 = 3258.125 → 3258.13
        EXPECT_EQ(h.tam("borc"), 0);
        EXPECT_EQ(h.metin("para"), "USD");
        // The foreign amount is kept in hundredths too: 100.25 USD becomes 10025, next to its lira
        // value and the rate used.
        EXPECT_EQ(h.tam("doviz_tutar"), 10025);
        EXPECT_EQ(::para::dec(h["kur"]), *Ondalik::oku(u"32.5"));
    }
    // Without an opening amount no rate is needed.
    {
        // The hook has no EUR rate, so this save succeeds only because an empty opening amount
        // asks for none. No ledger row is written.
        auto& f = ac();
        f.unvan->setText(QStringLiteral("Euro Ltd"));
        para_sec(QStringLiteral("EUR"));
        f.kaydet->click();
        ASSERT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(cari::getir(*v, *f.cid).metin("para"), "EUR");
        EXPECT_EQ(v->deger("SELECT COUNT(*) FROM hareket WHERE cari_id=?", {*f.cid}).toInt(), 0);
    }
}

TEST_F(CariFormTest, EksiAcilisVeBosUnvanReddedilir) {
    auto& f = ac();
    // A title of blanks counts as empty.
    f.unvan->setText(QStringLiteral("   "));
    f.kaydet->click();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin, "Ünvan / ad soyad boş olamaz.");
    EXPECT_EQ(kanca.kutular[0].ikon, QMessageBox::Critical);

    f.unvan->setText(QStringLiteral("Eksi"));
    f.acilis->setText(QStringLiteral("-100"));
    f.vno->setText(QStringLiteral("123"));  // would ask; the refusal comes first
    f.kaydet->click();
    ASSERT_EQ(kanca.kutular.size(), 2);
    EXPECT_EQ(kanca.kutular[1].metin, "Tutar sıfırdan büyük olmalı.");
    // The form opens on the first tab; the refusal has moved it to the tab that holds the faulty
    // amount.
    EXPECT_EQ(f.sekmeler->currentIndex(), 2);
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(say("cari"), 0);
    EXPECT_EQ(say("hareket"), 0);

    // Zero is no opening balance at all.
    f.vno->clear();
    // The same form is used again after two refusals, so a refusal must leave it fit to save. The
    // doubtful tax number is cleared first, or its question would come up.
    f.acilis->setText(QStringLiteral("0"));
    f.kaydet->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(say("hareket"), 0);
}

TEST_F(CariFormTest, UyariSorusuVeCevaplari) {
    const QString gecersiz = vkn(QStringLiteral("123456789"), false);
    // The refusing answer goes first because its branch expects an empty table; the accepting pass
    // stores a row in the same file.
    for (const QString& cevap : {QStringLiteral("Vazgeç"), QStringLiteral("Kaydet")}) {
        kanca.kutular.clear();
        auto& f = ac();
        f.unvan->setText(QStringLiteral("Uyarılı"));
        f.vno->setText(gecersiz);
        f.iban->setText(QStringLiteral("TR00 1234"));
        f.eposta->setText(QStringLiteral("ali@yok"));
        kanca.cevaplar = {cevap};
        f.kaydet->click();
        ASSERT_EQ(kanca.kutular.size(), 1);
        const auto& k = kanca.kutular[0];
        // All three doubts are put in one box, a line for each, in the order tax number, IBAN,
        // e-mail. The user answers once.
        EXPECT_EQ(k.metin,
                  "Vergi / T.C. kimlik numarası geçersiz görünüyor (hane sayısı ya da kontrol "
                  "hanesi tutmuyor).\nIBAN geçersiz görünüyor.\nE-posta adresi geçersiz "
                  "görünüyor.\n\nYine de kaydedilsin mi?");
        EXPECT_EQ(k.dugmeler.size(), 2);
        EXPECT_TRUE(k.dugmeler.contains("Vazgeç"));
        EXPECT_EQ(k.varsayilan, "Kaydet");
        EXPECT_EQ(k.baslik, "Tarvelo Rizu");
        if (cevap == u"Vazgeç") {
            EXPECT_NE(f.result(), QDialog::Accepted);
            EXPECT_EQ(f.unvan->text(), "Uyarılı");
            EXPECT_EQ(say("cari"), 0);
        } else {
            EXPECT_EQ(f.result(), QDialog::Accepted);
            const Kayit c = cari::getir(*v, *f.cid);
            // After the user insists, the doubtful values are stored as they were typed, with no
            // correction.
            EXPECT_EQ(c.metin("vergi_no"), gecersiz);
            EXPECT_EQ(c.metin("iban"), "TR00 1234");
            EXPECT_EQ(c.metin("eposta"), "ali@yok");
        }
    }
    // Only the e-mail: one line.
    kanca.kutular.clear();
    // Tax number and IBAN are empty in this form and add no line, so a blank optional field is not
    // taken for a wrong one.
    auto& f = ac();
    f.unvan->setText(QStringLiteral("E"));
    f.eposta->setText(QStringLiteral("a b@c.d"));
    kanca.cevaplar = {QStringLiteral("Vazgeç")};
    f.kaydet->click();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin,
              "E-posta adresi geçersiz görünüyor.\n\nYine de kaydedilsin mi?");
}

TEST_F(CariFormTest, AyniVergiNumarasiSorusu) {
    const QString no = vkn(QStringLiteral("987654321"));
    ASSERT_FALSE(no.isEmpty());
    // The earlier account is inactive, yet the search for duplicates must find it. Its title
    // carries markup to show how the question displays such text.
    const qint64 eski =
        cari::ekle(*v, {{"unvan", "<b>Eski</b> & Ortak"}, {"vergi_no", no}, {"aktif", 0}});

    auto& f = ac();
    f.unvan->setText(QStringLiteral("Yeni"));
    // Splits the number as 987 654-321 plus the last digit. The duplicate is still found and the
    // stored value has bare digits, so separators count neither in the comparison nor in the file.
    f.vno->setText(no.left(3) + u' ' + no.mid(3, 3) + u'-' + no.mid(6));
    EXPECT_EQ(f.vno_durum->text(), "✓ Geçerli VKN");
    kanca.cevaplar = {QStringLiteral("Vazgeç")};
    f.kaydet->click();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin,
              "Bu vergi numarası '<b>Eski</b> & Ortak' carisinde de kayıtlı. Yine de kaydedilsin "
              "mi?");
    // Plain text keeps the title's tags visible as characters; as rich text, the box would show
    // the name in bold and drop the tags.
    EXPECT_EQ(kanca.kutular[0].bicim, Qt::PlainText);
    EXPECT_EQ(say("cari"), 1);
    kanca.cevaplar = {QStringLiteral("Kaydet")};
    f.kaydet->click();
    ASSERT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(cari::getir(*v, *f.cid).metin("vergi_no"), no);

    // Editing does not find the account itself; the other one is still found.
    kanca.kutular.clear();
    // Two accounts now share the number. Opening the older one must name 'Yeni' and not the
    // account itself.
    auto& d = ac(eski);
    d.kaydet->click();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin,
              "Bu vergi numarası 'Yeni' carisinde de kayıtlı. Yine de kaydedilsin mi?");

    // The final-consumer number is shared freely.
    const qint64 tuketici = cari::ekle(*v, {{"unvan", "Nihai 1"}, {"vergi_no", "11111111111"}});
    kanca.kutular.clear();
    auto& n = ac();
    n.unvan->setText(QStringLiteral("Nihai 2"));
    n.vno->setText(QStringLiteral("11111111111"));
    n.kaydet->click();
    EXPECT_EQ(n.result(), QDialog::Accepted);
    EXPECT_TRUE(kanca.kutular.isEmpty());
    auto& n1 = ac(tuketici);
    n1.kaydet->click();
    EXPECT_EQ(n1.result(), QDialog::Accepted);
    EXPECT_TRUE(kanca.kutular.isEmpty());
}

// ---- Field reactions -----------------------------------------------------------------

TEST_F(CariFormTest, VergiNumarasiDurumu) {
    const QString gecerli = vkn(QStringLiteral("123456789"));
    const QString gecersiz = vkn(QStringLiteral("123456789"), false);
    // What is typed, the verdict expected beside the field, and the object name expected on the
    // field, which is "hatali" when the field is marked as wrong.
    struct Durum {
        QString yazilan, durum, ad;
    };
    const QString kotu = QStringLiteral("Geçersiz numara (hane sayısı / kontrol hanesi)");
    // The verdict and the mark differ on purpose in one case: nine digits already read as invalid
    // but leave the field unmarked, while a failing ten-digit number or one of 12 to 14 digits
    // marks it. Text without digits gets neither.
    const Durum durumlar[] = {
        {gecerli, "✓ Geçerli VKN", ""},
        {gecerli.left(3) + " " + gecerli.mid(3, 4) + "-" + gecerli.mid(7), "✓ Geçerli VKN", ""},
        {gecersiz, kotu, "hatali"},
        {"123456789", kotu, ""},
        {"123456789012", kotu, "hatali"},
        {"12345678901234", kotu, "hatali"},
        {"11111111111", "✓ Geçerli TCKN", ""},
        {"abc", "", ""},
        {"", "", ""},
    };
    auto& f = ac();
    for (const auto& d : durumlar) {
        // Cleared before each case, so that no text, verdict or mark of the previous one carries
        // over.
        f.vno->clear();
        yardim::yaz(f.vno, d.yazilan);
        EXPECT_EQ(f.vno_durum->text(), d.durum) << d.yazilan.toStdString();
        EXPECT_EQ(f.vno->objectName(), d.ad) << d.yazilan.toStdString();
        if (d.durum.startsWith(u'✓')) {
            EXPECT_EQ(f.vno_durum->styleSheet(), "color:#059669;");
        } else if (!d.durum.isEmpty()) {
            EXPECT_EQ(f.vno_durum->styleSheet(), "color:#DC2626;");
        }
    }
    // Fifteen digits are typed and the last is not taken, as the field stops at 14 characters.
    yardim::yaz(f.vno, QStringLiteral("123456789012345"));
    EXPECT_EQ(f.vno->text().size(), 14);
    // A stored number shows its verdict at once.
    const qint64 id = cari::ekle(*v, {{"unvan", "X"}, {"vergi_no", gecersiz}});
    // This call replaces the form, so f is no longer valid and the next line goes through the
    // fixture's pointer.
    EXPECT_EQ(ac(id).vno_durum->text(), kotu);
    EXPECT_EQ(form->vno->objectName(), "hatali");
}

TEST_F(CariFormTest, IbanAlandanCikincaGruplanir) {
    auto& f = ac();
    goster();
    // The IBAN field lies on the third tab, and a widget on a hidden page cannot receive the
    // focus.
    f.sekmeler->setCurrentIndex(2);
    f.iban->setFocus();
    yardim::yaz(f.iban, QStringLiteral("tr33 0006 1005197865 45 8413  26"));
    f.unvan->setFocus();  // leaving the field
    EXPECT_EQ(f.iban->text(), "TR33 0006 1005 1978 6545 8413 26");
    f.iban->setFocus();
    // Tabs and line breaks, as pasted text may bring them, are dropped like blanks. Return
    // regroups the number just as leaving the field does.
    f.iban->setText(QStringLiteral(" tr330006\t1005197865458413\n26 "));
    QTest::keyClick(f.iban, Qt::Key_Return);
    EXPECT_EQ(f.iban->text(), "TR33 0006 1005 1978 6545 8413 26");
    f.iban->setFocus();
    // Text that is no IBAN goes through the same steps and loses nothing: eight characters,
    // upper-cased and split into two groups of four, punctuation kept.
    f.iban->setText(QStringLiteral("ab-c.d/e"));
    QTest::keyClick(f.iban, Qt::Key_Return);
    EXPECT_EQ(f.iban->text(), "AB-C .D/E");
    f.iban->clear();
    QTest::keyClick(f.iban, Qt::Key_Return);
    EXPECT_EQ(f.iban->text(), "");
}

TEST_F(CariFormTest, IlIlceListesi) {
    auto& f = ac();
    // Choosing a province refills the district list, with a blank entry in front. Çankaya belongs
    // to Ankara and Karşıyaka to İzmir, so the two tell the lists apart.
    f.il->setCurrentIndex(f.il->findText(QStringLiteral("Ankara")));
    EXPECT_EQ(f.ilce->itemText(0), "");
    EXPECT_TRUE(ogeler(f.ilce).contains("Çankaya"));
    EXPECT_FALSE(ogeler(f.ilce).contains("Karşıyaka"));
    f.ilce->setCurrentIndex(f.ilce->findText(QStringLiteral("Çankaya")));
    // The district text stays when the province changes.
    f.il->setCurrentIndex(f.il->findText(QStringLiteral("İzmir")));
    EXPECT_TRUE(ogeler(f.ilce).contains("Karşıyaka"));
    EXPECT_EQ(f.ilce->currentText(), "Çankaya");
    // A half-typed or unknown name gives no districts.
    f.il->setEditText(QStringLiteral("İzm"));
    EXPECT_EQ(ogeler(f.ilce), QStringList{""});
    EXPECT_EQ(f.ilce->currentText(), "Çankaya");
    // Enter in the combo does not add the typed text to the province list.
    f.il->setFocus();
    QTest::keyClick(f.il, Qt::Key_Return);
    EXPECT_EQ(f.il->count(), 82);

    // A stored province outside the list and its district stay as text.
    const qint64 id = cari::ekle(*v, {{"unvan", "X"}, {"il", "Atlantis"}, {"ilce", "Merkez"}});
    auto& d = ac(id);
    EXPECT_EQ(d.il->currentText(), "Atlantis");
    EXPECT_EQ(ogeler(d.ilce), QStringList{""});
    EXPECT_EQ(d.ilce->currentText(), "Merkez");
    const qint64 id2 = cari::ekle(*v, {{"unvan", "Y"}, {"il", "Bursa"}, {"ilce", "Nilüfer"}});
    auto& b = ac(id2);
    // A district known for its province is selected as an entry of the list, and saving the form
    // untouched writes the same name back.
    EXPECT_EQ(b.ilce->currentIndex(), b.ilce->findText(QStringLiteral("Nilüfer")));
    b.kaydet->click();
    EXPECT_EQ(cari::getir(*v, id2).metin("ilce"), "Nilüfer");
}

// ---- Editing -------------------------------------------------------------------------

TEST_F(CariFormTest, HareketliCariParaBirimiKilitli) {
    // The tooltip is copied out of a new form, because that form is gone as soon as the next one
    // opens.
    const QString ipucu = ac().para->toolTip();
    // An opening balance of 100.00 USD at a rate of 30 gives the account a ledger row, and it is
    // this row that locks the currency.
    const qint64 hareketli = cari::ekle(*v, {{"unvan", "Dolar"}, {"para", "USD"}}, 10000, 0,
                                        QStringLiteral("2025-01-01"), QStringLiteral("30"));
    auto& f = ac(hareketli);
    EXPECT_FALSE(f.para->isEnabled());
    EXPECT_EQ(f.para->currentText(), "USD");
    EXPECT_TRUE(f.para->toolTip().startsWith("Döviz cari: hesap bu dövizle tutulur"));
    EXPECT_EQ(f.para->toolTip(), ipucu);
    auto& k = ac(hareketli);
    k.tel->setText(QStringLiteral("0212"));
    k.kaydet->click();
    ASSERT_EQ(k.result(), QDialog::Accepted);
    EXPECT_EQ(cari::getir(*v, hareketli).metin("para"), "USD");
    EXPECT_EQ(cari::getir(*v, hareketli).metin("tel"), "0212");

    // A locked currency the list does not know is kept, not turned into lira.
    v->yaz("UPDATE cari SET para='CHF' WHERE id=?", {hareketli});
    auto& c = ac(hareketli);
    EXPECT_FALSE(c.para->isEnabled());
    EXPECT_EQ(c.para->currentText(), "TRY");
    c.kaydet->click();
    ASSERT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(cari::getir(*v, hareketli).metin("para"), "CHF");

    // Without ledger rows the currency can change.
    const qint64 bos = cari::ekle(*v, {{"unvan", "Boş"}});
    auto& b = ac(bos);
    EXPECT_TRUE(b.para->isEnabled());
    para_sec(QStringLiteral("GBP"));
    EXPECT_TRUE(b.acilis_kur->dugme->isEnabled());  // no fetch while editing
    b.kaydet->click();
    ASSERT_EQ(b.result(), QDialog::Accepted);
    EXPECT_EQ(cari::getir(*v, bos).metin("para"), "GBP");
}

TEST_F(CariFormTest, DuzenlemeDokunulmayanAlanlariKorur) {
    // Most values differ from what an empty form holds (inactive, EUR, 45 days, a credit limit),
    // so a field that the form fails to load or write back shows up in the comparison.
    const Kayit kart{{"kod", "K-7"},
                     {"tur", "tedarikci"},
                     {"unvan", "Tam Kart A.Ş."},
                     {"yetkili", "Ayşe"},
                     {"vergi_no", "11111111111"},
                     {"vergi_dairesi", "Kadıköy"},
                     {"adres", "Bağdat Cd. 1\nKat 2"},
                     {"il", "İstanbul"},
                     {"ilce", "Kadıköy"},
                     {"ulke", "Türkiye"},
                     {"posta_kodu", "34710"},
                     {"tel", "0216 000 00 00"},
                     {"tel2", "0555"},
                     {"eposta", "a@b.co"},
                     {"web", "ornek.com"},
                     {"iban", "TR33 0006 1005 1978 6545 8413 26"},
                     {"grup", "Bayi"},
                     {"vade_gun", 45},
                     {"risk_limit", 1234567},
                     {"notlar", "not"},
                     {"aktif", 0},
                     {"para", "EUR"}};
    const qint64 id = cari::ekle(*v, kart);
    // Reads the whole row without the update time, which a save may move, and without the phone,
    // which the test changes. Whatever is left must come back equal.
    const auto sutunlar = [&](qint64 cid) {
        Kayit r = cari::getir(*v, cid);
        r.remove("guncelleme");
        r.remove("tel");
        return r;
    };
    const Kayit once = sutunlar(id);
    auto& f = ac(id);
    EXPECT_FALSE(f.aktif->isChecked());
    // The limit is stored in hundredths: 1234567 is shown as 12.345,67.
    EXPECT_EQ(f.risk->text(), "12.345,67");
    EXPECT_EQ(f.vade->value(), 45);
    EXPECT_EQ(f.grup->currentText(), "Bayi");
    f.tel->setText(QStringLiteral("0216 111 11 11"));
    f.kaydet->click();
    ASSERT_EQ(f.result(), QDialog::Accepted);
    // The same id proves that the save updated the account and did not add a second one.
    EXPECT_EQ(f.cid, id);
    EXPECT_EQ(sutunlar(id), once);
    EXPECT_EQ(cari::getir(*v, id).metin("tel"), "0216 111 11 11");

    // An emptied code stays empty; an emptied country is stored empty and shows again.
    auto& k = ac(id);
    k.kod->setText(QStringLiteral("  "));
    k.ulke->clear();
    k.kaydet->click();
    ASSERT_EQ(k.result(), QDialog::Accepted);
    // A code of blanks is stored as null, and editing does not hand out a new automatic code the
    // way a new account does.
    EXPECT_TRUE(cari::getir(*v, id).bos("kod"));
    EXPECT_EQ(cari::getir(*v, id).metin("ulke"), "");
    EXPECT_EQ(ac(id).ulke->text(), "Türkiye");
}

TEST_F(CariFormTest, AralikDisiVadeKorunur) {
    // Both terms lie outside the box's range of 0 to 365, so it shows 365 for 400 and 0 for -5.
    // Saving another change must write back the stored term and not the clipped one on display.
    for (const qint64 gun : {400, -5}) {
        const qint64 id = cari::ekle(*v, {{"unvan", QStringLiteral("Vade %1").arg(gun)}});
        // The stored term is set by SQL, past the form, whose box could not produce it.
        v->yaz("UPDATE cari SET vade_gun=? WHERE id=?", {gun, id});
        auto& f = ac(id);
        EXPECT_EQ(f.vade->value(), gun > 0 ? 365 : 0);
        f.notlar->setPlainText(QStringLiteral("başka bir değişiklik"));
        f.kaydet->click();
        ASSERT_EQ(f.result(), QDialog::Accepted);
        EXPECT_EQ(cari::getir(*v, id).tam("vade_gun"), gun);
        // A term the user sets is written.
        auto& d = ac(id);
        d.vade->setValue(30);
        d.kaydet->click();
        ASSERT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(cari::getir(*v, id).tam("vade_gun"), 30);
    }
}

// ---- Rate fetch lifetime -------------------------------------------------------------

TEST_F(CariFormTest, KurCevabiFormdanSonraGelirseBirakilir) {
    // basladi reports that the hook is running on its thread, and bekle holds it there until the
    // test lets go. Both are locals that the hook uses, so the test must see the fetch end before
    // it returns.
    QSemaphore bekle, basladi;
    kanca.kur = [&](const QString&, const QString& t, const QString&) {
        basladi.release();
        bekle.acquire();
        return ortak::KurCevabi{Ondalik::oku(u"35"), t};
    };
    auto& f = ac();
    f.unvan->setText(QStringLiteral("Geç"));
    para_sec(QStringLiteral("USD"));
    ASSERT_TRUE(basladi.tryAcquire(1, 5000));
    // The form is destroyed while its fetch is held, and only then is the answer released; it must
    // find no form to write to.
    form.reset();
    bekle.release();
    ASSERT_TRUE(QTest::qWaitFor([] { return ortak::KurGiris::_suren_getirmeler() == 0; }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(kanca.kutular.isEmpty());
    EXPECT_EQ(say("cari"), 0);
}

// Here the form object outlives the answer but has been closed, and the answer is a failure, which
// must not raise a message over a dialog the user has left.
TEST_F(CariFormTest, KapananFormaGelenKurBirakilir) {
    QSemaphore bekle, basladi;
    kanca.kur = [&](const QString&, const QString&, const QString&) {
        basladi.release();
        bekle.acquire();
        return ortak::KurCevabi{std::nullopt, QStringLiteral("Kur alınamadı.")};
    };
    auto& f = ac();
    para_sec(QStringLiteral("USD"));
    ASSERT_TRUE(basladi.tryAcquire(1, 5000));
    // The chosen currency is an entry: leaving asks, and "Kaydetme" closes the form.
    kanca.cevaplar << QStringLiteral("Kaydetme");
    f.vazgec->click();
    bekle.release();
    ASSERT_TRUE(QTest::qWaitFor([] { return ortak::KurGiris::_suren_getirmeler() == 0; }, 5000));
    yardim::gelenleri_isle();
    // The single box is the question about unsaved entries; the late failure adds none.
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin, ortak::DEGISIKLIK_SORUSU);
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST_F(CariFormTest, TarihDegisinceEskiKurBirakilir) {
    QSemaphore bekle, basladi;
    kanca.kur = [&](const QString&, const QString& t, const QString&) {
        basladi.release();
        bekle.acquire();
        // The rate depends on the date, 30 for 1 May and 31 for 2 May, so the number in the field
        // tells which answer was taken.
        return ortak::KurCevabi{Ondalik::oku(t == u"2025-05-01" ? u"30" : u"31"), t};
    };
    auto& f = ac();
    f.acilis_tarih->setDate(QDate(2025, 5, 1));
    para_sec(QStringLiteral("EUR"));
    // Waits until the first fetch is really under way. If the date changed earlier, there might be
    // no older answer left to drop.
    ASSERT_TRUE(basladi.tryAcquire(1, 5000));
    f.acilis_tarih->setDate(QDate(2025, 5, 2));
    ASSERT_TRUE(basladi.tryAcquire(1, 5000));
    // Two permits let both held fetches finish, in whichever order the threads run. The result
    // must not depend on that order.
    bekle.release(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.acilis_kur->dugme->isEnabled(); }, 5000));
    BEKLE_EQ(ortak::KurGiris::_suren_getirmeler(), 0);  // the stale answer too
    yardim::gelenleri_isle();
    EXPECT_EQ(f.acilis_kur->giris->text(), "31,0000");
    // The currency changing while a rate is on its way drops it too.
    f.acilis_kur->giris->clear();
    f.acilis_tarih->setDate(QDate(2025, 5, 1));
    para_sec(QStringLiteral("USD"));
    ASSERT_TRUE(basladi.tryAcquire(1, 5000));
    // Going back to lira while the hook still waits leaves the pending rate without a use, so the
    // field cleared above must stay empty after the answer is released.
    para_sec(QStringLiteral("TRY"));
    bekle.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.acilis_kur->dugme->isEnabled(); }, 5000));
    EXPECT_EQ(f.acilis_kur->giris->text(), "");
}

}  // namespace
