// Invoice form, account, due date, currency and rate: the account's information line,
// the currency a foreign-currency account forces, the due date from the payment term,
// and the central bank's rate fetched on a worker thread.
#include <QPointer>
#include <QSemaphore>
#include <QToolButton>

#include "arayuz/cariler/cari_form.h"
#include "arayuz/tema/tema.h"
#include "fatura_form_ortak.h"
#include "yardim/yardim.h"

using namespace fatura_form_test;
namespace F = fatura;

namespace {

using FaturaCari = FaturaFormTest;

TEST_F(FaturaCari, InformationLine) {
    const qint64 tc = cari::ekle(*v, Kayit{{"unvan", "Ali Veli"},
                                           {"tur", "musteri"},
                                           {"vergi_no", "12345678901"},
                                           {"vergi_dairesi", "<b>Merkez</b> & Co"},
                                           {"il", "<i>Ankara</i>"},
                                           {"risk_limit", 10000}});
    const qint64 yok = cari::ekle(*v, Kayit{{"unvan", "Adsız"}, {"tur", "ikisi"}});
    auto f = ac();
    f->cari->setCari(musteri);
    EXPECT_EQ(f->cari_bilgi->text(), "VKN 1234567890  ·  V.D. Kadıköy  ·  İstanbul  ·  bakiye 0");
    // Data texts are escaped; an eleven-digit number is an identity number.
    f->cari->setCari(tc);
    EXPECT_EQ(f->cari_bilgi->text(),
              "TCKN 12345678901  ·  V.D. &lt;b&gt;Merkez&lt;/b&gt; &amp; Co  ·  "
              "&lt;i&gt;Ankara&lt;/i&gt;  ·  "
              "bakiye 0");
    // A balance equal to the limit gives no warning; above it the red warning shows.
    cari::duzeltme_ekle(*v, tc, 10000, QStringLiteral("borc"), bugun());
    f->cari->setCari(musteri);
    f->cari->setCari(tc);
    EXPECT_TRUE(f->cari_bilgi->text().endsWith("bakiye 100,00 ₺ B"))
        << f->cari_bilgi->text().toStdString();
    cari::duzeltme_ekle(*v, tc, 1, QStringLiteral("borc"), bugun());
    f->cari->setCari(musteri);
    f->cari->setCari(tc);
    EXPECT_TRUE(f->cari_bilgi->text().endsWith(
        "bakiye 100,01 ₺ B  ·  <span style='color:#DC2626'>risk limiti aşıldı (100,00 ₺)</span>"));
    // No tax number: the orange note on a sales invoice only; a credit balance is "A".
    cari::duzeltme_ekle(*v, yok, 2550, QStringLiteral("alacak"), bugun());
    f->cari->setCari(yok);
    EXPECT_EQ(f->cari_bilgi->text(),
              "bakiye 25,50 ₺ A  ·  <span style='color:#C2410C'>vergi / TC no yok</span>");
    auto a = ac(QStringLiteral("alis"), std::nullopt, yok);
    EXPECT_EQ(a->cari_bilgi->text(), "bakiye 25,50 ₺ A");
    // The empty entry empties the line.
    f->cari->setCurrentIndex(0);
    EXPECT_EQ(f->cari_bilgi->text(), "");

    // A foreign-currency account shows its own balance; the limit tests the lira one.
    v->yaz(
        QStringLiteral("INSERT INTO hareket (cari_id, tarih, tur, borc, alacak, para, doviz_tutar, "
                       "kur, olusturma) VALUES (?, ?, 'duzeltme', 40000, 0, 'USD', 1000, '40', ?)"),
        {dolar, bugun(), veri::simdi()});
    v->yaz(QStringLiteral("UPDATE cari SET risk_limit=30000 WHERE id=?"), {dolar});
    f->cari->setCari(dolar);
    EXPECT_TRUE(f->cari_bilgi->text().startsWith("bakiye 10,00 $ B  ·  <span"))
        << f->cari_bilgi->text().toStdString();
    EXPECT_TRUE(f->cari_bilgi->text().contains("risk limiti aşıldı (300,00 ₺)"));
}

TEST_F(FaturaCari, ForeignCurrencyAccountForcesItsCurrency) {
    kur_ver(QStringLiteral("41.1234"));
    auto f = ac(QStringLiteral("satis"), std::nullopt, dolar);
    EXPECT_EQ(f->para->currentText(), "USD");
    EXPECT_FALSE(f->para->isEnabled());
    EXPECT_EQ(f->para->toolTip(), "Bu cari USD hesabıyla çalışıyor; faturası USD kesilir.");
    EXPECT_FALSE(f->kur_alan->isHidden());
    // Opened on a foreign-currency account, it fetches the rate of its date at once.
    ASSERT_TRUE(bekle_kur(*f));
    EXPECT_EQ(kur_sorulari_al(), (QStringList{"USD|" + bugun() + "|alis"}));
    EXPECT_EQ(f->kur->text(), "41,1234");
    EXPECT_EQ(f->kur->toolTip(), "TCMB döviz alış kuru (01.07.2026)");
    EXPECT_EQ(f->kur_dugme->text(), "TCMB");
    // Totals in dollars, with the lira equivalent at the rate.
    f->_odakla(f->_satirlar()[0].ad);
    kalem(QStringLiteral("Yazılım"), QStringLiteral("2"), QStringLiteral("100"));
    const auto t = toplamlar(*f);
    EXPECT_EQ(t["Genel toplam"], "200,00 $");
    EXPECT_EQ(t["TL karşılığı"], "8.224,68 ₺");
    EXPECT_EQ(yaziyla(*f), "Yalnız ikiyüz ABD Doları");
    EXPECT_EQ(f->_satirlar()[0].tutar->text(), "200,00 $");
    // A lira account gives the box back, keeping the currency and the rate; no account
    // leaves it as it is.
    f->cari->setCari(musteri);
    EXPECT_TRUE(f->para->isEnabled());
    EXPECT_EQ(f->para->toolTip(), "");
    EXPECT_EQ(f->para->currentText(), "USD");
    EXPECT_EQ(f->kur->text(), "41,1234");
    f->cari->setCari(dolar);
    f->cari->setCurrentIndex(0);
    EXPECT_FALSE(f->para->isEnabled());
    EXPECT_EQ(f->para->currentText(), "USD");

    // Saved in the account's currency with the rate.
    f->cari->setCari(dolar);
    QTest::mouseClick(f->kes_b, Qt::LeftButton);
    ASSERT_EQ(f->result(), QDialog::Accepted);
    const Kayit k = F::getir(*v, *f->fid);
    EXPECT_EQ(k.metin("para"), "USD");
    EXPECT_EQ(k.metin("kur"), "41.1234");
    EXPECT_EQ(k.tam("tl_tutar"), 822468);

    // A stored invoice in another currency than its account's now is switched to the
    // account's, and the old currency's rate is not kept for it.
    Kayit e{{"yon", "satis"},
            {"cari_id", musteri},
            {"tarih", bugun()},
            {"para", "EUR"},
            {"kur", "45.5"}};
    const qint64 eur =
        F::kaydet(*v, e, {Kayit{{"ad", "X"}, {"fiyat", "1"}}}, QStringLiteral("taslak"));
    v->yaz(QStringLiteral("UPDATE fatura SET cari_id=? WHERE id=?"), {dolar, eur});
    kur_sorulari.clear();
    auto g = ac(QStringLiteral("satis"), eur);
    EXPECT_EQ(g->para->currentText(), "USD");
    ASSERT_TRUE(bekle_kur(*g));
    EXPECT_EQ(kur_sorulari_al(), (QStringList{"USD|" + bugun() + "|alis"}));
    EXPECT_EQ(g->kur->text(), "41,1234");
}

TEST_F(FaturaCari, DueDateRules) {
    kur_ver(QStringLiteral("41.5"));  // the dollar account makes the invoice a USD one
    v->yaz(QStringLiteral("UPDATE cari SET vade_gun=45 WHERE id=?"), {tedarikci});
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    EXPECT_EQ(f->vade->iso(), gun(30));
    EXPECT_FALSE(f->_vade_elle);  // set while loading, not by hand
    f->tarih->setIso(gun(-10));
    EXPECT_EQ(f->vade->iso(), gun(20));
    // No account: the due date is the invoice date itself.
    f->cari->setCurrentIndex(0);
    f->tarih->setIso(gun(-5));
    EXPECT_EQ(f->vade->iso(), gun(-5));
    // A due date the user set stays through changes of date and account.
    f->cari->setCari(musteri);
    EXPECT_EQ(f->vade->iso(), gun(25));
    f->vade->setIso(gun(60));
    EXPECT_TRUE(f->_vade_elle);
    f->tarih->setIso(gun(-1));
    f->cari->setCari(dolar);
    EXPECT_EQ(f->vade->iso(), gun(60));
    f->cari->setCari(musteri);
    f->_odakla(f->_satirlar()[0].ad);
    kalem(QStringLiteral("Hizmet"), {}, QStringLiteral("10"));
    ASSERT_TRUE(bekle_kur(*f));
    QTest::mouseClick(f->kes_b, Qt::LeftButton);
    ASSERT_EQ(f->result(), QDialog::Accepted);
    const qint64 fid = *f->fid;
    EXPECT_EQ(F::getir(*v, fid).metin("vade"), gun(60));

    // A stored invoice keeps its due date through loading and later changes.
    auto g = ac(QStringLiteral("satis"), fid);
    EXPECT_EQ(g->vade->iso(), gun(60));
    EXPECT_TRUE(g->_vade_elle);
    g->tarih->setIso(gun(-2));
    EXPECT_EQ(g->vade->iso(), gun(60));
    // One stored without a due date shows today plus the term and follows changes.
    v->yaz(QStringLiteral("UPDATE fatura SET vade=NULL WHERE id=?"), {fid});
    auto h = ac(QStringLiteral("satis"), fid);
    EXPECT_FALSE(h->_vade_elle);
    EXPECT_EQ(h->vade->iso(), gun(30));
    h->tarih->setIso(gun(-3));
    EXPECT_EQ(h->vade->iso(), gun(27));
    // A copy takes the term from today.
    auto k = std::make_unique<FaturaForm>(*v, QStringLiteral("satis"), std::nullopt, std::nullopt,
                                          nullptr, F::kopyala(*v, fid));
    EXPECT_EQ(k->vade->iso(), gun(30));
    EXPECT_EQ(k->tarih->iso(), bugun());
    EXPECT_FALSE(k->_vade_elle);
}

TEST_F(FaturaCari, RateFetchRules) {
    kur_ver(QStringLiteral("35.5"));
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    EXPECT_EQ(f->kur->text(), "1,0000");
    EXPECT_TRUE(f->kur_alan->isHidden());
    // Lira to a foreign currency: the field holds 1, so it fetches.
    f->para->setCurrentText(QStringLiteral("EUR"));
    EXPECT_EQ(f->kur_dugme->text(), "…");
    EXPECT_FALSE(f->kur_dugme->isEnabled());
    ASSERT_TRUE(bekle_kur(*f));
    EXPECT_EQ(f->kur->text(), "35,5000");
    // A rate typed by the user stays for this currency...
    f->kur->setFocus();
    f->kur->selectAll();
    yaz(QStringLiteral("36,1"));
    EXPECT_EQ(f->_baslik_verisi().metin("kur"), "36.1");
    // ...but another foreign currency gets its own rate, never the old one.
    kur_ver(QStringLiteral("42.25"));
    f->para->setCurrentText(QStringLiteral("GBP"));
    EXPECT_EQ(f->kur->text(), "");
    ASSERT_TRUE(bekle_kur(*f));
    EXPECT_EQ(kur_sorulari_al(), (QStringList{"GBP|" + bugun() + "|alis"}));
    EXPECT_EQ(f->kur->text(), "42,2500");
    // Lira again: rate 1 and the row hidden; the header sends "1" whatever is typed.
    f->para->setCurrentText(QStringLiteral("TRY"));
    EXPECT_EQ(f->kur->text(), "1,0000");
    EXPECT_TRUE(f->kur_alan->isHidden());
    f->kur->setText(QStringLiteral("9"));
    EXPECT_EQ(f->_baslik_verisi().metin("kur"), "1");

    // A fetched rate is asked again when the date changes; "TCMB" fetches the rate of
    // the invoice date.
    f->para->setCurrentText(QStringLiteral("USD"));
    ASSERT_TRUE(bekle_kur(*f));
    kur_sorulari.clear();
    f->tarih->setIso(QStringLiteral("2026-03-01"));
    ASSERT_TRUE(bekle_kur(*f));
    EXPECT_EQ(kur_sorulari_al(), (QStringList{"USD|2026-03-01|alis"}));
    QTest::mouseClick(f->kur_dugme, Qt::LeftButton);
    ASSERT_TRUE(bekle_kur(*f));
    EXPECT_EQ(kur_sorulari_al(), (QStringList{"USD|2026-03-01|alis", "USD|2026-03-01|alis"}));

    // A failed fetch: the service's message, the field keeps its value.
    kanca.kur = [](const QString& p, const QString&, const QString&) {
        return ortak::KurCevabi{std::nullopt, QStringLiteral("TCMB listesinde ") + p + " yok."};
    };
    f->kur->setText(QStringLiteral("40"));
    QTest::mouseClick(f->kur_dugme, Qt::LeftButton);
    ASSERT_TRUE(bekle_kur(*f));
    ASSERT_FALSE(kanca.kutular.isEmpty());
    EXPECT_EQ(kanca.kutular.last().metin, "TCMB listesinde USD yok.\n\nKuru elle girebilirsiniz.");
    EXPECT_EQ(kanca.kutular.last().ikon, QMessageBox::Critical);
    EXPECT_EQ(f->kur->text(), "40");
    EXPECT_EQ(f->kur_dugme->text(), "TCMB");

    // Stored foreign invoices: a real stored rate stays; 0 or 1 is fetched again.
    kur_ver(QStringLiteral("30"));
    for (const auto& [kur, beklenen] : {std::pair{"38.5", "38,5000"}, {"1", "30,0000"}}) {
        Kayit e{{"yon", "satis"},
                {"cari_id", musteri},
                {"tarih", bugun()},
                {"para", "EUR"},
                {"kur", kur}};
        const qint64 fid =
            F::kaydet(*v, e, {Kayit{{"ad", "X"}, {"fiyat", "1"}}}, QStringLiteral("taslak"));
        kur_sorulari.clear();
        auto g = ac(QStringLiteral("satis"), fid);
        ASSERT_TRUE(bekle_kur(*g));
        cevaplar_gelir();
        EXPECT_EQ(g->kur->text(), QString::fromLatin1(beklenen)) << kur;
        EXPECT_EQ(kur_sorulari_al().size(), QString(kur) == "1" ? 1 : 0) << kur;
        // A copy keeps the copied rate.
        kur_sorulari.clear();
        FaturaForm k(*v, QStringLiteral("satis"), std::nullopt, std::nullopt, nullptr,
                     F::kopyala(*v, fid));
        cevaplar_gelir();
        if (QString(kur) != "1") {
            EXPECT_EQ(k.kur->text(), "38,5000");
            EXPECT_TRUE(kur_sorulari_al().isEmpty());
        }
        ASSERT_TRUE(bekle_kur(k));
    }
}

// An answer that arrives after its currency or date changed, or after the form is gone,
// is dropped.
TEST_F(FaturaCari, LateRateAnswersAreDropped) {
    QSemaphore bekle, gitti;
    kanca.kur = [&](const QString&, const QString&, const QString&) {
        gitti.release();
        bekle.acquire();
        return ortak::KurCevabi{*Ondalik::oku(std::string_view("50")),
                                QStringLiteral("01.07.2026")};
    };
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    f->para->setCurrentText(QStringLiteral("USD"));
    ASSERT_TRUE(gitti.tryAcquire(1, 5000));
    // The date changed meanwhile: the new date is asked at once, the old answer dropped.
    f->tarih->setIso(gun(-1));
    ASSERT_TRUE(gitti.tryAcquire(1, 5000));
    bekle.release(2);
    ASSERT_TRUE(bekle_kur(*f));
    cevaplar_gelir();
    EXPECT_EQ(f->kur->text(), "50,0000");
    EXPECT_TRUE(f->kur_kaynak->gecerli(QStringLiteral("USD"), gun(-1)));

    // A newer request wins over an older one still running.
    QTest::mouseClick(f->kur_dugme, Qt::LeftButton);
    ASSERT_TRUE(gitti.tryAcquire(1, 5000));
    f->para->setCurrentText(QStringLiteral("EUR"));  // clears and asks again
    ASSERT_TRUE(gitti.tryAcquire(1, 5000));
    bekle.release(2);
    ASSERT_TRUE(bekle_kur(*f));
    cevaplar_gelir();
    EXPECT_EQ(f->kur->text(), "50,0000");
    EXPECT_EQ(f->para->currentText(), "EUR");

    // The form closes while its fetch runs: nothing reaches it.
    f->kur->clear();
    QTest::mouseClick(f->kur_dugme, Qt::LeftButton);
    ASSERT_TRUE(gitti.tryAcquire(1, 5000));
    f.reset();
    bekle.release();
    ASSERT_TRUE(QTest::qWaitFor([] { return FaturaForm::_suren_getirmeler() == 0; }, 5000));
    yardim::gelenleri_isle();
    EXPECT_TRUE(kanca.kutular.isEmpty());
}

TEST_F(FaturaCari, NewAccountFromTheForm) {
    auto f = ac(QStringLiteral("satis"));
    // Cancelled: nothing changes.
    QTest::mouseClick(f->yeni_cari_b, Qt::LeftButton);
    EXPECT_EQ(kanca.pencereler.last(), "CariForm");
    EXPECT_FALSE(f->cari->cari_id());
    // Saved: the new customer is listed and chosen, with its information line.
    QString tur;
    kanca.pencere = [&](QDialog& d) {
        auto& k = dynamic_cast<CariForm&>(d);
        tur = k.tur->secili().value_or(QString());
        k.unvan->setText(QStringLiteral("Yeni Müşteri AŞ"));
        k._kaydet();
        return k.result();
    };
    QTest::mouseClick(f->yeni_cari_b, Qt::LeftButton);
    EXPECT_EQ(tur, "musteri");
    const auto cid = f->cari->cari_id();
    ASSERT_TRUE(cid);
    EXPECT_EQ(cari::getir(*v, *cid).metin("unvan"), "Yeni Müşteri AŞ");
    EXPECT_TRUE(f->cari_bilgi->text().startsWith("bakiye 0"));

    // A supplier-only account made from a sales invoice is not offered there.
    kanca.pencere = [&](QDialog& d) {
        auto& k = dynamic_cast<CariForm&>(d);
        k.tur->sec(QStringLiteral("tedarikci"), true);
        k.unvan->setText(QStringLiteral("Sadece Tedarikçi"));
        k._kaydet();
        return k.result();
    };
    QTest::mouseClick(f->yeni_cari_b, Qt::LeftButton);
    EXPECT_FALSE(f->cari->cari_id());
    EXPECT_EQ(f->cari->currentIndex(), 0);
    // A purchase invoice proposes a supplier.
    auto a = ac(QStringLiteral("alis"));
    kanca.pencere = [&](QDialog& d) {
        tur = dynamic_cast<CariForm&>(d).tur->secili().value_or(QString());
        d.reject();
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(a->yeni_cari_b, Qt::LeftButton);
    EXPECT_EQ(tur, "tedarikci");
}


// The "+" beside the account is a Tab stop with a ring of the accent colour while focused.
TEST_F(FaturaCari, NewAccountButtonShowsItsFocus) {
    auto f = ac(QStringLiteral("satis"));
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.get()));
    f->cari->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), f->yeni_cari_b);
    const auto vurgulu = [](const QImage& im) {
        int n = 0;
        const QColor vurgu(QString::fromLatin1(tema::VURGU2));
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x) n += QColor(im.pixel(x, y)) == vurgu;
        return n;
    };
    const QSize boyut = f->yeni_cari_b->size();
    const int odakli = vurgulu(f->yeni_cari_b->grab().toImage());
    QTest::keyClick(f->yeni_cari_b, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), f->yeni_cari_b);
    EXPECT_GE(odakli, boyut.width() + boyut.height()) << "a ring round the button";
    EXPECT_EQ(vurgulu(f->yeni_cari_b->grab().toImage()), 0);
    EXPECT_EQ(f->yeni_cari_b->size(), boyut) << "the ring does not move the field";
}

}  // namespace
