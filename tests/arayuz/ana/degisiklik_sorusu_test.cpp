// Leaving a record form with the user's entries: Esc, "Vazgeç" and the close button ask,
// each answer does what it says (read back from the data file), a form the program
// filled asks nothing, and closing the main window asks for the form open over it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <sqlite3.h>

#include "arayuz/ana/ana_ortak.h"
#include "arayuz/ayarlar/ayarlar.h"
#include "arayuz/cariler/cari_form.h"
#include "arayuz/cariler/cariler.h"
#include "arayuz/faturalar/fatura_form.h"
#include "arayuz/kasa_banka/kasa_banka.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tahsilat/odeme_form.h"
#include "arayuz/urunler/urun_form.h"
#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "yardim/yardim.h"

namespace {

using Form = std::unique_ptr<QDialog>;

// A record form of the table: how it opens, the user's entry tagged `iz`, and a query of
// the data file giving 1 when that entry was saved, else 0.
struct KayitFormu {
    // Goes into the failure trace, nothing else.
    const char* ad;
    // Called anew for each case, so no case meets a form that an earlier one has already answered.
    std::function<Form()> ac;
    // The functions cast the dialog with static_cast, unchecked: `ac` and `degistir` of one row
    // have to agree on the form's class.
    std::function<void(QDialog&, const QString& iz)> degistir;
    std::function<QString(const QString& iz)> sorgu;
    QString birak = QStringLiteral("Vazgeç");  // its leaving button
};

// Types `metin` over the whole text of a field.
void yaz_uzerine(QWidget* w, const QString& metin) {
    // With the old text selected, the first typed character replaces it, so the field ends up
    // holding exactly `metin`. At most one of the two casts succeeds; another kind of widget is
    // typed into as it is.
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->selectAll();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->selectAll();
    yardim::yaz(w, metin);
}

// Finds a button by its exact text, at any depth below the dialog; nullptr when there is none,
// which the caller has to check.
QPushButton* dugmesi(QDialog& d, const QString& metin) {
    for (QPushButton* b : d.findChildren<QPushButton*>())
        if (b->text() == metin) return b;
    return nullptr;
}

// Fixture with one data file holding an account of each kind the forms need. The records are
// stored before the window is opened, and the tests read results back from disk instead of asking
// the forms.
class DegisiklikSorusu : public ana_test::AnaTest {
  protected:
    void SetUp() override {
        AnaTest::SetUp();
        donem::_meta_yaz(*v, QStringLiteral("calisma_yili"), QDate::currentDate().year());
        musteri = cari::ekle(*v, Kayit{{"unvan", "Ay Ticaret"}, {"tur", "musteri"}});
        dolar = cari::ekle(*v, Kayit{{"unvan", "Sam Trading"}, {"tur", "ikisi"}, {"para", "USD"}});
        // The cash account is not created here: the base's new data file already has one, and its
        // id is looked up.
        kasa = v->deger(QStringLiteral("SELECT id FROM hesap WHERE tur='kasa'")).toLongLong();
        banka = odeme::hesap_ekle(*v, Kayit{{"ad", "Vadesiz"}, {"tur", "banka"}});
        // Amounts are stored in hundredths, so this is 10000.00. The expenses (385, 388, 391) and
        // transfers (494, 497, 4100) that the table test saves come to 6255, which leaves the cash
        // account above zero.
        odeme::gelir_gider(*v, kasa, 1000000, QStringLiteral("gelir"),
                           QDate::currentDate().toString(Qt::ISODate), {});
        Kayit f{{"yon", "satis"}, {"cari_id", musteri}};
        kesilmis = fatura::kaydet(*v, f, {Kayit{{"ad", "Hizmet"}, {"fiyat", "100"}}});
        pencere();
        // Stopped so that its timeout cannot fire during the event loops the tests run while they
        // wait.
        w->_yedek_zaman->stop();
    }
    // Rate fetches may outlive the form that began them. Both counters are static, covering all
    // forms, and have to reach zero before the base takes the file and window away. EXPECT rather
    // than ASSERT lets the base's TearDown run even after a timeout.
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                return ortak::KurGiris::_suren_getirmeler() == 0 &&
                       FaturaForm::_suren_getirmeler() == 0;
            },
            yardim::BEKLEME_MS));
        AnaTest::TearDown();
    }

    // The first value of `sql` read through a connection of its own on the file.
    QString dosyada(const QString& sql) const {
        // The result stays "?" when the file does not open, the query does not compile or no row
        // comes, so such a failure can never pass for the "0" or "1" the tests compare with.
        sqlite3* db = nullptr;
        QString r = QStringLiteral("?");
        // A separate connection sees committed data alone; a save left in an open transaction of
        // `v` would not count here.
        if (sqlite3_open_v2(yol.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            // Finalized before the close, since sqlite3_close refuses a connection that still has
            // statements. Finalizing a null statement, as after a failed prepare, does nothing.
            sqlite3_finalize(st);
        }
        // Reached after a failed open too: SQLite usually hands out a handle even then, and it has
        // to be released.
        sqlite3_close(db);
        return r;
    }

    // Builds the table of forms. The rows capture `this` and write the ids of SetUp into their
    // queries at once, so it may be called only after SetUp and the list must not outlive the
    // fixture.
    QList<KayitFormu> formlar() {
        // Makes a query function from a template: each "IZ" becomes the tag. With tag 31 the
        // payment row types "131" and looks for tutar=13100, the same amount in hundredths. The
        // letters IZ may therefore appear nowhere else in a template.
        const auto say = [](QString sql) {
            return [sql](const QString& iz) {
                return QString(sql).replace(QStringLiteral("IZ"), iz);
            };
        };
        return {
            {"invoice, new: kept as a draft",
             [this] { return Form(new FaturaForm(*v, QStringLiteral("satis"), {}, musteri)); },
             [](QDialog& d, const QString& iz) {
                 // Relies on a new invoice form opening with at least one line. The tag goes into
                 // the line's name, and the query also demands the draft state, so an invoice
                 // saved as issued would not count.
                 const auto s = static_cast<FaturaForm&>(d)._satirlar().first();
                 yardim::yaz(s.ad, QStringLiteral("Kalem ") + iz);
                 yardim::yaz(s.fiyat, QStringLiteral("10"));
             },
             say("SELECT count(*) FROM fatura_satir s JOIN fatura f ON f.id=s.fatura_id "
                 "WHERE s.ad='Kalem IZ' AND f.durum='taslak'")},
            {"invoice, issued: stays issued",
             [this] { return Form(new FaturaForm(*v, QStringLiteral("satis"), kesilmis)); },
             [](QDialog& d, const QString& iz) {
                 // The whole text is replaced because the query compares the note for equality;
                 // typing behind an existing note would not match.
                 yaz_uzerine(static_cast<FaturaForm&>(d).aciklama, QStringLiteral("Not ") + iz);
             },
             say(QStringLiteral("SELECT count(*) FROM fatura WHERE id=%1 AND durum='kesildi' "
                                "AND aciklama='Not IZ'")
                     .arg(kesilmis))},
            {"payment",
             [this] { return Form(new OdemeForm(*v, QStringLiteral("tahsilat"), musteri)); },
             [](QDialog& d, const QString& iz) {
                 // Each amount row puts its own digit before the tag (1 here, 2 to 5 below).
                 yardim::yaz(static_cast<OdemeForm&>(d).tutar, QStringLiteral("1") + iz);
             },
             say("SELECT count(*) FROM odeme WHERE tutar=1IZ00")},
            {"account card, new", [this] { return Form(new CariForm(*v)); },
             [](QDialog& d, const QString& iz) {
                 yardim::yaz(static_cast<CariForm&>(d).unvan, QStringLiteral("Deniz ") + iz);
             },
             say("SELECT count(*) FROM cari WHERE unvan='Deniz IZ'")},
            {"account card, stored", [this] { return Form(new CariForm(*v, musteri)); },
             [](QDialog& d, const QString& iz) {
                 yaz_uzerine(static_cast<CariForm&>(d).tel, QStringLiteral("555") + iz);
             },
             say(QStringLiteral("SELECT count(*) FROM cari WHERE id=%1 AND tel='555IZ'")
                     .arg(musteri))},
            {"product", [this] { return Form(new UrunForm(*v)); },
             [](QDialog& d, const QString& iz) {
                 yardim::yaz(static_cast<UrunForm&>(d).ad, QStringLiteral("Civata ") + iz);
             },
             say("SELECT count(*) FROM urun WHERE ad='Civata IZ'")},
            {"cash / bank account", [this] { return Form(new HesapForm(*v)); },
             [](QDialog& d, const QString& iz) {
                 yardim::yaz(static_cast<HesapForm&>(d).ad, QStringLiteral("Banka ") + iz);
             },
             say("SELECT count(*) FROM hesap WHERE ad='Banka IZ'")},
            {"income",
             [this] { return Form(new VirmanForm(*v, kasa, nullptr, QStringLiteral("gelir"))); },
             [](QDialog& d, const QString& iz) {
                 yardim::yaz(static_cast<VirmanForm&>(d).tutar, QStringLiteral("2") + iz);
             },
             say("SELECT count(*) FROM hesap_hareket WHERE tur='gelir' AND giris=2IZ00")},
            {"expense",
             [this] { return Form(new VirmanForm(*v, kasa, nullptr, QStringLiteral("gider"))); },
             [](QDialog& d, const QString& iz) {
                 yardim::yaz(static_cast<VirmanForm&>(d).tutar, QStringLiteral("3") + iz);
             },
             say("SELECT count(*) FROM hesap_hareket WHERE tur='gider' AND cikis=3IZ00")},
            {"transfer", [this] { return Form(new VirmanForm(*v, kasa)); },
             [this](QDialog& d, const QString& iz) {
                 auto& f = static_cast<VirmanForm&>(d);
                 // The target is picked by account id, not by position. The query then looks at
                 // the receiving side, the bank account's `giris`.
                 f.hedef->setCurrentIndex(f.hedef->findData(banka));
                 yardim::yaz(f.tutar, QStringLiteral("4") + iz);
             },
             say(QStringLiteral("SELECT count(*) FROM hesap_hareket WHERE tur='virman' AND "
                                "hesap_id=%1 AND giris=4IZ00")
                     .arg(banka))},
            {"debit / credit note", [this] { return Form(new DekontForm(*v, musteri)); },
             [](QDialog& d, const QString& iz) {
                 yardim::yaz(static_cast<DekontForm&>(d).tutar, QStringLiteral("5") + iz);
             },
             say("SELECT count(*) FROM hareket WHERE tur='duzeltme' AND borc=5IZ00")},
            {"settings", [this] { return Form(new AyarlarDialog(w.get())); },
             [](QDialog& d, const QString& iz) {
                 // Every saving case overwrites the same company name. That does no harm, as each
                 // tag is looked up right after its own case and never later.
                 yaz_uzerine(static_cast<AyarlarDialog&>(d).f.value(QStringLiteral("unvan")),
                             QStringLiteral("Firma ") + iz);
             },
             say("SELECT count(*) FROM firma WHERE unvan='Firma IZ'"), QStringLiteral("Kapat")},
        };
    }

    // The ways out of a form.
    static QList<std::pair<const char*, std::function<void(QDialog&, const QString&)>>>
    cikislar() {
        // Each entry gets the dialog and the text of its leaving button; just the "button" entry
        // uses the text.
        return {
            {"Esc",
             [](QDialog& d, const QString&) {
                 // Pressed where the focus is, as a stray key would be.
                 d.activateWindow();
                 // Without an active window QApplication::focusWidget() gives null, and the key
                 // would go to the dialog instead of the field being edited.
                 EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
                 QWidget* o = QApplication::focusWidget();
                 // Falls back to the dialog itself when the focus is nowhere or in another window.
                 QTest::keyClick(o && d.isAncestorOf(o) ? o : &d, Qt::Key_Escape);
             }},
            {"button",
             [](QDialog& d, const QString& b) {
                 QPushButton* p = dugmesi(d, b);
                 // A failed ASSERT leaves this lambda, not the test; the caller notices through
                 // its own checks, since the form then stays open.
                 ASSERT_NE(p, nullptr);
                 p->click();
             }},
            {"close button", [](QDialog& d, const QString&) { d.close(); }},
        };
    }

    // Ids of the records made in SetUp; 0 until then.
    qint64 musteri = 0, dolar = 0, kasa = 0, banka = 0, kesilmis = 0;
};

// Runs 12 forms by 3 ways out by 3 answers, 108 cases on one data file, each told apart by its
// tag.
TEST_F(DegisiklikSorusu, EveryWayOutOfEveryFormAsksAndEachAnswerDoesWhatItSays) {
    int n = 10;
    for (const KayitFormu& form : formlar()) {
        for (const auto& [cikis_ad, cikis] : cikislar()) {
            for (const QString cevap : {"Vazgeç", "Kaydetme", "Kaydet"}) {
                // Tags run from 11 to 118 and never repeat, so a record saved by one case cannot
                // satisfy the query of another.
                const QString iz = QString::number(++n);
                SCOPED_TRACE(std::string(form.ad) + " / " + cikis_ad + " / " + cevap.toStdString());
                kanca.kutular.clear();
                Form d = form.ac();
                d->show();
                form.degistir(*d, iz);
                // Nothing may be stored by the typing itself; a "1" further down is then the work
                // of the answer.
                ASSERT_EQ(dosyada(form.sorgu(iz)), "0");
                kanca.cevaplar = QStringList{cevap};
                cikis(*d, form.birak);

                // Exactly one question: none would lose the entries silently, two would mean that
                // closing asked again after the answer.
                ASSERT_EQ(kanca.kutular.size(), 1);
                EXPECT_EQ(kanca.kutular[0].metin, "Kaydedilmemiş değişiklikler var.");
                EXPECT_EQ(kanca.kutular[0].ust, d.get());
                EXPECT_EQ(kanca.kutular[0].cevap, cevap);
                const bool kaydet = cevap == u"Kaydet";
                EXPECT_EQ(d->isVisible(), cevap == u"Vazgeç");
                // A form that stays open after "Vazgeç" also reports Rejected, because that is
                // QDialog's value before it finishes; visibility tells the two apart.
                EXPECT_EQ(d->result(), kaydet ? QDialog::Accepted : QDialog::Rejected);
                // The count has to be 1, so a record saved twice fails as well.
                EXPECT_EQ(dosyada(form.sorgu(iz)), kaydet ? "1" : "0");
            }
        }
    }
}

// The counterpart of the test above, with the same forms and ways out but no entry made.
TEST_F(DegisiklikSorusu, AFormWithoutAChangeClosesAtOnce) {
    for (const KayitFormu& form : formlar()) {
        for (const auto& [cikis_ad, cikis] : cikislar()) {
            SCOPED_TRACE(std::string(form.ad) + " / " + cikis_ad);
            Form d = form.ac();
            d->show();
            cikis(*d, form.birak);
            EXPECT_FALSE(d->isVisible());
            EXPECT_EQ(d->result(), QDialog::Rejected);
        }
    }
    // The list is not cleared within this test, so one check covers all the cases above.
    EXPECT_TRUE(kanca.kutular.isEmpty());
    // An entry typed and taken back is no change either.
    UrunForm u(*v);
    u.show();
    yardim::yaz(u.ad, QStringLiteral("x"));
    // The field is empty again, as at the opening: what counts is the content compared with the
    // start, not that a key was pressed.
    QTest::keyClick(u.ad, Qt::Key_Backspace);
    QTest::keyClick(&u, Qt::Key_Escape);
    EXPECT_FALSE(u.isVisible());
    EXPECT_TRUE(kanca.kutular.isEmpty());
}

TEST_F(DegisiklikSorusu, WhatTheProgramFilledInIsNoChange) {
    // Answers every rate request with 34.25 and passes the second argument back, so the expected
    // text below is fixed.
    kanca.kur = [](const QString&, const QString& t, const QString&) {
        return ortak::KurCevabi{Ondalik::oku(u"34.25"), t};
    };
    const struct {
        const char* ad;
        std::function<Form()> ac;
    } durumlar[] = {
        {"payment with the invoice's rest as amount",
         [this] {
             return Form(new OdemeForm(*v, QStringLiteral("tahsilat"), musteri, {}, kesilmis,
                                       nullptr, 10000));
         }},
        {"copy of an invoice",
         [this] {
             return Form(new FaturaForm(*v, QStringLiteral("satis"), {}, {}, nullptr,
                                        fatura::kopyala(*v, kesilmis)));
         }},
        {"account card preset from the invoice form",
         [this] {
             return Form(new CariForm(*v, {}, nullptr,
                                      Kayit{{"tur", "tedarikci"}, {"unvan", "Yeni Tedarikçi"}}));
         }},
        {"invoice of a dollar account, its rate fetched",
         [this] { return Form(new FaturaForm(*v, QStringLiteral("satis"), {}, dolar)); }},
        {"note on a dollar account, its rate fetched",
         [this] { return Form(new DekontForm(*v, dolar)); }},
    };
    for (const auto& c : durumlar) {
        SCOPED_TRACE(c.ad);
        Form d = c.ac();
        d->show();
        // Esc must come after the rate has arrived; pressed earlier, it would leave a form whose
        // rate was never filled in and the case would prove nothing.
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                return ortak::KurGiris::_suren_getirmeler() == 0 &&
                       FaturaForm::_suren_getirmeler() == 0;
            },
            5000));
        yardim::gelenleri_isle();  // the answers reach the form through its event queue
        // The copied invoice is a FaturaForm too, so the currency decides whether a rate is
        // expected. The check proves that the program did change the field before Esc.
        if (auto* f = dynamic_cast<FaturaForm*>(d.get()); f && f->para->currentText() == u"USD") {
            EXPECT_EQ(f->kur->text(), "34,2500");
        }
        if (auto* f = dynamic_cast<DekontForm*>(d.get())) {
            EXPECT_EQ(f->kur->giris->text(), "34,2500");
        }
        QTest::keyClick(d.get(), Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(kanca.kutular.isEmpty());
    }
}

// The accounts' balances come into the payment form's entries after it opened: no change,
// while an account the user chose before them stays one.
TEST_F(DegisiklikSorusu, TheBalancesFilledInAfterTheOpeningAreNoChange) {
    // As on a busy year: the balances on a worker.
    const qint64 esik = ortak::Isci::esik;
    // The threshold is static and shared by the whole test program, hence the guard on the next
    // line, which puts it back even when an ASSERT ends the test early.
    ortak::Isci::esik = 0;
    const auto geri = qScopeGuard([esik] { ortak::Isci::esik = esik; });
    // Gives the payment form a second entry to choose from.
    odeme::hesap_ekle(*v, Kayit{{"ad", "İkinci Kasa"}, {"tur", "kasa"}});
    for (const bool secti : {false, true}) {
        SCOPED_TRACE(secti ? "account chosen first" : "untouched");
        kanca.kutular.clear();
        kanca.cevaplar = {"Kaydetme"};
        OdemeForm d(*v, QStringLiteral("tahsilat"), musteri);
        d.show();
        // Makes sure the form was opened before its balances were ready; otherwise the late
        // filling would not be tested at all.
        ASSERT_TRUE(d.hesap->currentText().endsWith("hesaplanıyor…"))
            << d.hesap->currentText().toStdString();
        if (secti) {
            // SetUp's bank account is not among the entries: two cash accounts are listed.
            ASSERT_EQ(d.hesap->count(), 2);
            // Switches to the other of the two entries, 0 to 1 or 1 to 0.
            d.hesap->setCurrentIndex(1 - d.hesap->currentIndex());
        }
        BEKLE_TRUE(!d.hesap->currentText().endsWith("hesaplanıyor…"));
        QTest::keyClick(&d, Qt::Key_Escape);
        EXPECT_FALSE(d.isVisible());
        // The prepared "Kaydetme" is used in the second round alone; the first must close without
        // a question.
        EXPECT_EQ(kanca.kutular.size(), secti ? 1 : 0);
    }
}

// The close comes while the window's own function is still waiting for the form it opened, so the
// window can finish closing only after that function has returned.
TEST_F(DegisiklikSorusu, ClosingTheMainWindowAsksForTheOpenForm) {
    struct Durum {
        const char* ad;
        QString tutar;   // typed into the payment form; empty: nothing
        QString cevap;   // answer to the question
        bool kapanir;    // the main window closes
        int kayit;       // payments in the file afterwards
    };
    const QList<Durum> durumlar = {
        {"Vazgeç keeps both open", QStringLiteral("150"), QStringLiteral("Vazgeç"), false, 0},
        {"Kaydetme discards and closes", QStringLiteral("150"), QStringLiteral("Kaydetme"), true,
         0},
        {"Kaydet saves and closes", QStringLiteral("150"), QStringLiteral("Kaydet"), true, 1},
        {"no change closes at once", {}, {}, true, 0},
    };
    for (const Durum& c : durumlar) {
        SCOPED_TRACE(c.ad);
        // Each case on a fresh file and window.
        if (w) {
            // The window goes before the file it shows is closed. In the first round these are the
            // ones from SetUp.
            w->close();
            w.reset();
        }
        if (v) v->kapat();
        yol = tmp.yol(QStringLiteral("veri/%1.kovd").arg(QString::fromUtf8(c.ad)));
        v = dosya(yol, QStringLiteral("Deneme Ltd"), QDate::currentDate().year());
        // The ids from SetUp belong to the earlier file, so this one gets its own account.
        const qint64 cid = cari::ekle(*v, Kayit{{"unvan", "Ay Ticaret"}, {"tur", "musteri"}});
        pencere();
        w->_yedek_zaman->stop();
        w->show();
        kanca.kutular.clear();

        bool form_bitti = false, acik_kaldi = false;
        // Stands in for running the form modally: called from within yeni_odeme, it plays the user
        // and returns the form's result to the opener.
        kanca.pencere = [&](QDialog& d) {
            d.show();
            QObject::connect(&d, &QDialog::finished, [&] { form_bitti = true; });
            if (!c.tutar.isEmpty()) yardim::yaz(static_cast<OdemeForm&>(d).tutar, c.tutar);
            // The case without a change queues an empty answer that no question takes.
            kanca.cevaplar = QStringList{c.cevap};
            w->close();
            // The file stays open while the form's opener still runs.
            acik_kaldi = v->acik();
            return d.result();
        };
        w->yeni_odeme(QStringLiteral("tahsilat"), cid);
        // The hook refers to locals of this round and must not outlast them.
        kanca.pencere = nullptr;
        EXPECT_TRUE(acik_kaldi);
        EXPECT_EQ(kanca.kutular.size(), c.tutar.isEmpty() ? 0 : 1);
        EXPECT_EQ(form_bitti, c.cevap != u"Vazgeç");
        if (c.kapanir) {
            // Waited for, as the window may close only once control is back in the event loop.
            EXPECT_TRUE(bekle([&] { return !w->isVisible(); }, 3000));
            EXPECT_FALSE(v->acik());
        } else {
            QTest::qWait(200);  // the window does not close meanwhile
            EXPECT_TRUE(w->isVisible());
            EXPECT_TRUE(v->acik());
        }
        // The typed 150 is stored as 15000. `yol` was set to this round's file, so the count
        // starts from zero in each case.
        EXPECT_EQ(dosyada(QStringLiteral("SELECT count(*) FROM odeme WHERE tutar=15000")),
                  QString::number(c.kayit));
    }
}

}  // namespace
