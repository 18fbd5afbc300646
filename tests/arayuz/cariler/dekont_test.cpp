// The debit and credit note dialog on a real data file, offscreen: layout by currency,
// the core's refusals, the rate fetch of a foreign-currency account, and the road from
// the detail view's menu to the reloaded ledger.
#include <QGridLayout>
#include <QLineEdit>
#include <QMutex>
#include <QWaitCondition>

#include "arayuz/cariler/cariler_ortak.h"
#include "yardim/yardim.h"

using namespace cari_test;

namespace {

// The fixture adds two readers of the ledger table. Refused saves are proved by the row count
// staying the same, accepted ones by reading back the row just written.
class Dekont : public CariTest {
  protected:
    // Newest by id, not by date: a note may carry an old date, such as 2025-06-10 in the first
    // test, so sorting by date could pick another row.
    Kayit son_satir(qint64 cid) {
        return v->q("SELECT * FROM hareket WHERE cari_id=? ORDER BY id DESC LIMIT 1", {cid})
            .value(0);
    }
    // Counts the rows of every account, so a row written to the wrong account would show too.
    qint64 sayi() { return v->deger("SELECT COUNT(*) FROM hareket").toLongLong(); }
};

// The parse result is dereferenced at once, so the text must be a readable number.
Ondalik D(const char* t) { return *Ondalik::oku(std::string_view(t)); }

// A gate the rate hook waits at on the worker until the test opens it.
class Kapi {
  public:
    // wait() lets go of the mutex while it sleeps, which is what lets ac() take it. The loop
    // covers spurious wake-ups, and a worker that comes after the gate was opened passes straight
    // through.
    void bekle() {
        QMutexLocker l(&m_);
        while (!acik_) c_.wait(&m_);
    }
    // The flag changes under the mutex, so a waiter cannot test it and then miss the wake-up.
    // Nothing sets it back: once open, the gate stays open.
    void ac() {
        QMutexLocker l(&m_);
        acik_ = true;
        c_.wakeAll();
    }

  private:
    QMutex m_;
    QWaitCondition c_;
    bool acik_ = false;
};

}  // namespace

TEST_F(Dekont, LiraNoteWithoutRateAndTheCoresRefusal) {
    DekontForm d(*v, lira);
    EXPECT_EQ(d.windowTitle(), "Borç / alacak dekontu");
    EXPECT_EQ(d.minimumWidth(), 460);
    EXPECT_EQ(d.pb, "TRY");
    // A lira account has no rate input at all, so kur must be tested before it is used.
    EXPECT_EQ(d.kur, nullptr);
    EXPECT_EQ(d.tutar_lb->text(), "Tutar (TL)");
    EXPECT_EQ(d.yon->secili(), "borc");
    EXPECT_EQ(d.yon->dugmeler[0].second->text(), "Cariyi borçlandır");
    EXPECT_EQ(d.yon->dugmeler[1].second->text(), "Cariyi alacaklandır");
    EXPECT_EQ(d.aciklama->placeholderText(), "örn. Vade farkı, kur farkı, masraf yansıtma");
    EXPECT_EQ(d.kaydet_b->text(), "Kaydet");
    EXPECT_EQ(d.vazgec_b->text(), "Vazgeç");
    EXPECT_EQ(d.tarih->iso(), QDate::currentDate().toString(Qt::ISODate));

    // Empty amount: refused, the dialog stays open, nothing written.
    const qint64 once = sayi();
    d.show();
    d.kaydet_b->click();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin, "Tutar sıfırdan büyük olmalı.");
    EXPECT_EQ(kanca.kutular[0].ikon, QMessageBox::Critical);
    EXPECT_EQ(d.result(), 0);
    EXPECT_EQ(sayi(), once);

    // Amount typed in Turkish, blanks-only description, a due date before the date.
    d.tutar->setText("1.250,5");
    // Blanks count as no description, so the note gets the default text of its direction: "Borç
    // dekontu" here.
    d.aciklama->setText("   ");
    d.tarih->setIso("2025-06-10");
    d.vade->setIso("2025-06-01");
    d.kaydet_b->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const Kayit r = son_satir(lira);
    EXPECT_EQ(r.metin("tur"), "duzeltme");
    EXPECT_EQ(r.tam("borc"), 125050);
    EXPECT_EQ(r.tam("alacak"), 0);
    EXPECT_EQ(r.metin("aciklama"), "Borç dekontu");
    EXPECT_EQ(r.metin("tarih"), "2025-06-10");
    EXPECT_EQ(r.metin("vade"), "2025-06-01");
    EXPECT_TRUE(r.bos("kur"));
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());

    // Credit direction.
    DekontForm a(*v, lira);
    // The direction picks the column: 10 lira goes to alacak as 1000, and the untouched
    // description becomes "Alacak dekontu".
    a.yon->sec("alacak");
    a.tutar->setText("10");
    a.kaydet_b->click();
    EXPECT_EQ(son_satir(lira).tam("alacak"), 1000);
    EXPECT_EQ(son_satir(lira).metin("aciklama"), "Alacak dekontu");
}

TEST_F(Dekont, ForeignNoteFetchesTheRateOfItsDate) {
    QStringList istekler;
    QMutex m;
    // The hook runs on the worker thread while the test reads istekler on its own, hence the mutex
    // on both sides.
    kanca.kur = [&](const QString& pb, const QString& tarih, const QString& tur) {
        QMutexLocker l(&m);
        istekler << pb + " " + tarih + " " + tur;
        return ortak::KurCevabi{D("35.1234"), "19.12.2025"};
    };
    DekontForm d(*v, dolar);
    ASSERT_TRUE(d.kur);
    EXPECT_EQ(d.tutar_lb->text(), "Tutar (USD)");
    QStringList etiketler;
    for (auto* l : d.findChildren<QLabel*>()) etiketler << l->text();
    EXPECT_TRUE(etiketler.contains("Kur (1 USD = TL)"));
    EXPECT_EQ(d.kur->toolTip(), "TL karşılığı (muhasebe kaydı) için");
    // Opening the dialog is enough to start the fetch. The answer comes in through the event loop,
    // so the test has to keep it running while it waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.kur->deger().sifir(); }, 5000));
    EXPECT_EQ(d.kur->deger(), D("35.1234"));
    {
        QMutexLocker l(&m);
        // One request exactly: the account's currency, the date field's default of today, and the
        // selling rate.
        EXPECT_EQ(istekler,
                  QStringList{"USD " + QDate::currentDate().toString(Qt::ISODate) + " satis"});
    }
    d.tutar->setText("100");
    d.aciklama->setText("Kur farkı");
    d.kaydet_b->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const Kayit r = son_satir(dolar);
    // The amount is kept in both currencies: 100 USD as 10000 cents, and 100 × 35.1234 = 3512.34
    // lira as 351234 kuruş in borc.
    EXPECT_EQ(r.tam("doviz_tutar"), 10000);
    EXPECT_EQ(r.tam("borc"), 351234);
    EXPECT_EQ(r.metin("para"), "USD");
    EXPECT_EQ(r.metin("aciklama"), "Kur farkı");
}

TEST_F(Dekont, ForeignNoteWithoutARateIsRefused) {
    // The lookup fails: the rate input says so; saving names the account's currency.
    kanca.kur = [](const QString&, const QString&, const QString&) {
        return ortak::KurCevabi{std::nullopt, "Kur alınamadı."};
    };
    const qint64 eur = hesap("Euro GmbH", "EUR");
    DekontForm d(*v, eur);
    EXPECT_EQ(d.tutar_lb->text(), "Tutar (EUR)");
    // Both conditions are needed: the counter says the fetch is over, the warning that its answer
    // reached the input. isHidden() is asked because the dialog is never shown, and isVisible()
    // would be false for its children whatever their own state.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ortak::KurGiris::_suren_getirmeler() == 0 && !d.kur->uyari->isHidden(); },
        5000));
    // Said beside the rate: no box yet.
    EXPECT_TRUE(kanca.kutular.isEmpty());
    EXPECT_EQ(d.kur->uyari->toolTip(), "Kur alınamadı.");
    d.tutar->setText("5");
    const qint64 once = sayi();
    d.kaydet_b->click();
    EXPECT_EQ(kanca.kutular.last().metin,
              "\"Kur (1 EUR = TL)\" alanında " + QDate::currentDate().toString("dd.MM.yyyy") +
                  " tarihi için EUR kuru yok. Kuru elle yazın ya da TCMB düğmesiyle alın.");
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(sayi(), once);
    // Typed by hand it goes through.
    QTest::keyClicks(d.kur->giris, "40");
    d.kaydet_b->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(son_satir(eur).tam("borc"), 20000);
}

TEST_F(Dekont, ARateArrivingAfterTheDialogIsGoneIsDropped) {
    Kapi kapi;
    // The worker uses the gate by reference, so the test must not end before the running fetches
    // are back to zero.
    kanca.kur = [&](const QString&, const QString&, const QString&) {
        kapi.bekle();
        return ortak::KurCevabi{D("35"), "19.12.2025"};
    };
    {
        auto* d = new DekontForm(*v, dolar);
        // Deleting before the fetch is under way would prove nothing, so the test first sees it
        // counted and then held at the gate.
        ASSERT_TRUE(
            QTest::qWaitFor([] { return ortak::KurGiris::_suren_getirmeler() == 1; }, 3000));
        delete d;
    }
    // Opened only after the delete, so the answer is sure to find no dialog.
    kapi.ac();
    ASSERT_TRUE(QTest::qWaitFor([] { return ortak::KurGiris::_suren_getirmeler() == 0; }, 5000));
    // Delivers what the worker may still have queued; without it a late message box would go
    // unnoticed.
    yardim::gelenleri_isle();
    EXPECT_TRUE(kanca.kutular.isEmpty());
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());
}

TEST_F(Dekont, AFailedFetchAfterTheDialogClosedShowsNothing) {
    Kapi kapi;
    kanca.kur = [&](const QString&, const QString&, const QString&) {
        kapi.bekle();
        return ortak::KurCevabi{std::nullopt, QStringLiteral("Kur alınamadı.")};
    };
    DekontForm d(*v, dolar);
    ASSERT_TRUE(QTest::qWaitFor([] { return ortak::KurGiris::_suren_getirmeler() == 1; }, 3000));
    // Unlike the test above, the dialog is only closed and its object lives on, so a failure could
    // still reach it.
    d.vazgec_b->click();
    kapi.ac();
    ASSERT_TRUE(QTest::qWaitFor([] { return ortak::KurGiris::_suren_getirmeler() == 0; }, 5000));
    yardim::gelenleri_isle();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_TRUE(kanca.kutular.isEmpty());
}

TEST_F(Dekont, FromTheDetailMenuToTheReloadedLedger) {
    CarilerSayfasi* s = sayfa();
    s->ac(lira);
    const int n = int(s->detay()->hareket->satirlar().size());
    // Cancelled: nothing written, nothing reloaded.
    kanca.pencere = [](QDialog&) { return int(QDialog::Rejected); };
    menu_sec(s->detay()->diger_b, "Borç / alacak dekontu");
    EXPECT_EQ(kanca.pencereler, QStringList{"DekontForm"});
    EXPECT_EQ(s->detay()->hareket->satirlar().size(), n);
    // Saved.
    kanca.pencere = [&](QDialog& d) {
        // A cast to a reference throws if the menu opened some other dialog, so the lines below
        // can rely on the type.
        auto& f = dynamic_cast<DekontForm&>(d);
        EXPECT_EQ(f.parentWidget(), s->detay());
        EXPECT_EQ(f.cid, lira);
        f.yon->sec("alacak");
        f.tutar->setText("82,50");
        f.aciklama->setText("Fiyat farkı");
        f.kaydet_b->click();
        return f.result();
    };
    menu_sec(s->detay()->diger_b, "Borç / alacak dekontu");
    EXPECT_EQ(s->detay()->hareket->satirlar().size(), n + 1);
    EXPECT_EQ(s->detay()->hareket->satirlar().last().metin("aciklama"), "Fiyat farkı");
    // The fixture's balance of 682,50 less the credit of 82,50 leaves 600,00. The list's summary
    // line must follow as well, not just the open detail.
    EXPECT_EQ(s->detay()->bakiye->text(), QStringLiteral("600,00 ₺ B"));
    EXPECT_TRUE(s->ozet->text().contains(QStringLiteral("alacağımız 600,00 ₺")));
    EXPECT_TRUE(toastlar().isEmpty()) << "no toast after a note";
}
