// Every record into the ledger or a cash or bank account follows the invoice's rule on
// the working year: dated outside it, the form asks (after the core's own refusals);
// declined, the file is as it was; kept, the record is stored with the date typed. The
// account card's rate typed for one currency is no rate of another. Through the real
// forms; the file read back through a connection of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "arayuz/cariler/cari_form.h"
#include "arayuz/cariler/cariler.h"
#include "arayuz/kasa_banka/kasa_banka.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/cari.h"
#include "cekirdek/donem.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "cekirdek/veri.h"
#include "yardim/dosya_izi.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

namespace {

// Fixture around one data file whose working year is 2026. The forms under test write through `v`,
// while the checks read the file by its path in `yol`.
class YilDisi : public ::testing::Test {
  protected:
    void SetUp() override {
        yardim::uygulama();
        ASSERT_TRUE(tmp.gecerli());
        yol = tmp.yol(QStringLiteral("Deneme 2026.kovd"));
        v = std::make_unique<veri::Veri>(yol);
        // Fixes the year the forms compare against: 2025-02-15 and 2028-02-29 then lie outside it
        // on either side, 2026-05-05 inside.
        donem::_meta_yaz(*v, QStringLiteral("calisma_yili"), 2026);
        musteri = cari::ekle(*v, Kayit{{"unvan", "Ay Ticaret"}, {"tur", "musteri"}});
        kasa = v->deger(QStringLiteral("SELECT id FROM hesap WHERE tur='kasa'")).toLongLong();
        // Each rate lookup is answered here with no rate and a message, so a rate can only get
        // into a form by being typed and the result does not depend on a network.
        kanca.kur = [](const QString&, const QString&, const QString&) {
            return ortak::KurCevabi{std::nullopt, QStringLiteral("Kur alınamadı.")};
        };
    }
    void TearDown() override {
        // Lookups run in the background; waiting for the count to reach zero keeps one from
        // finishing after the file is closed and the fixture's members are gone.
        EXPECT_TRUE(QTest::qWaitFor([] { return ortak::KurGiris::_suren_getirmeler() == 0; },
                                    yardim::BEKLEME_MS));
        v->kapat();
    }

  public:
    // Public because the form builders reach these members through a plain `YilDisi&`. A test body
    // belongs to a derived class, which may use protected members only through its own type.
    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar kanca;
    QString yol;
    std::unique_ptr<veri::Veri> v;
    qint64 musteri = 0, kasa = 0;
};

// One row of the table below: how to open a form, what the question calls its record, and where
// the stored date is found.
struct Form {
    const char* ad;
    const char* soru_adi;  // the record named in the question
    // Builds the form filled with an amount and `tarih`; gives it and its save button.
    std::function<std::pair<QDialog*, QPushButton*>(YilDisi&, const QString& tarih)> ac;
    // Sorted by id downwards, so the first row is the record saved last and not one left by an
    // earlier round of the loop.
    const char* sql;  // the stored date of the record
};

TEST_F(YilDisi, DefterVeHesapKayitlariCalismaYiliniSorar) {
    const QList<Form> formlar = {
        {"income", "Gelir",
         [](YilDisi& t, const QString& tarih) {
             // Income and expense are the same form as the transfer; the last argument alone tells
             // them apart.
             auto* f = new VirmanForm(*t.v, t.kasa, nullptr, QStringLiteral("gelir"));
             yardim::yaz_bitir(f->tutar, QStringLiteral("250"));
             f->tarih->setIso(tarih);
             return std::pair<QDialog*, QPushButton*>{f, f->kaydet_b};
         },
         "SELECT tarih FROM hesap_hareket WHERE tur='gelir' ORDER BY id DESC"},
        {"expense", "Gider",
         [](YilDisi& t, const QString& tarih) {
             auto* f = new VirmanForm(*t.v, t.kasa, nullptr, QStringLiteral("gider"));
             yardim::yaz_bitir(f->tutar, QStringLiteral("250"));
             f->tarih->setIso(tarih);
             return std::pair<QDialog*, QPushButton*>{f, f->kaydet_b};
         },
         "SELECT tarih FROM hesap_hareket WHERE tur='gider' ORDER BY id DESC"},
        {"debit note", "Dekont",
         [](YilDisi& t, const QString& tarih) {
             // A debit note and an opening balance both land in `hareket`, so this row's query
             // leaves out `acilis` and the next one asks for nothing else.
             auto* f = new DekontForm(*t.v, t.musteri);
             yardim::yaz_bitir(f->tutar, QStringLiteral("250"));
             f->tarih->setIso(tarih);
             return std::pair<QDialog*, QPushButton*>{f, f->kaydet_b};
         },
         "SELECT tarih FROM hareket WHERE tur<>'acilis' ORDER BY id DESC"},
        {"account opening balance", "Açılış",
         [](YilDisi& t, const QString& tarih) {
             auto* f = new CariForm(*t.v);
             // The date in the name gives the accounts kept in different rounds different names,
             // such as "Yeni Cari 2025-02-15" and "Yeni Cari 2028-02-29".
             f->unvan->setText(QStringLiteral("Yeni Cari ") + tarih);
             f->sekmeler->setCurrentIndex(2);
             yardim::yaz_bitir(f->acilis, QStringLiteral("250"));
             f->acilis_tarih->setIso(tarih);
             return std::pair<QDialog*, QPushButton*>{f, f->kaydet};
         },
         "SELECT tarih FROM hareket WHERE tur='acilis' ORDER BY id DESC"},
    };
    for (const Form& form : formlar) {
        // One date before the year and one after it; the second is a leap day, which must be
        // stored unchanged too.
        for (const char* tarih : {"2025-02-15", "2028-02-29"}) {
            // Declining goes first, so its check runs before this form has stored anything for
            // that date.
            for (const bool kabul : {false, true}) {
                SCOPED_TRACE(std::string(form.ad) + " " + tarih + (kabul ? " kept" : " declined"));
                auto [d, kaydet] = form.ac(*this, QString::fromLatin1(tarih));
                // The builder makes the form without a parent, so nothing else would delete it;
                // the pointer frees it at the end of each round, also when an ASSERT leaves early.
                std::unique_ptr<QDialog> sahip(d);
                d->show();
                // Taken after the form is filled and shown, so a difference can come only from the
                // click on save.
                const QString once = yardim::dosya_izi(yol);
                // The list of boxes grows over the whole test, so each round compares with the
                // count just before its click.
                const int kutu = int(kanca.kutular.size());
                kanca.cevaplar = {kabul ? QString() : QStringLiteral("Vazgeç")};
                kaydet->click();
                kanca.cevaplar.clear();
                // Exactly one box, and an ASSERT because `last()` on an empty list is invalid.
                ASSERT_EQ(kanca.kutular.size(), kutu + 1);
                EXPECT_EQ(kanca.kutular.last().metin,
                          QString::fromUtf8(form.soru_adi) +
                              " tarihi çalışma yılı (2026) dışında. Başka yıla ait kayıt o yılın "
                              "dosyasına girilmelidir.\n\nYine de kaydedilsin mi?");
                if (!kabul) {
                    EXPECT_NE(d->result(), QDialog::Accepted);
                    EXPECT_EQ(yardim::dosya_izi(yol), once);
                } else {
                    EXPECT_EQ(d->result(), QDialog::Accepted);
                    EXPECT_EQ(yardim::dosyada(yol, QString::fromLatin1(form.sql)),
                              QString::fromLatin1(tarih));
                }
            }
        }
        // Inside the year: no question.
        auto [d, kaydet] = form.ac(*this, QStringLiteral("2026-05-05"));
        std::unique_ptr<QDialog> sahip(d);
        d->show();
        // No answer is queued for this save: the count must stay the same and the form must still
        // be accepted.
        const int kutu = int(kanca.kutular.size());
        kaydet->click();
        EXPECT_EQ(kanca.kutular.size(), kutu) << form.ad;
        EXPECT_EQ(d->result(), QDialog::Accepted) << form.ad;
    }
    // The core's refusal comes before the question: a transfer to the same account.
    VirmanForm f(*v, kasa);
    // Opened without a type, so this is a transfer, and its other side is left alone. The date is
    // outside the year as well, so both the refusal and the question have grounds to appear; a
    // single box without the words "çalışma yılı" shows which came first.
    f.show();
    yardim::yaz_bitir(f.tutar, QStringLiteral("10"));
    f.tarih->setIso(QStringLiteral("2025-02-15"));
    const int kutu = int(kanca.kutular.size());
    f.kaydet_b->click();
    ASSERT_EQ(kanca.kutular.size(), kutu + 1);
    EXPECT_FALSE(kanca.kutular.last().metin.contains(QStringLiteral("çalışma yılı")));
}

// Account card: a rate typed for the dollar is no rate of the euro.
TEST_F(YilDisi, CariKartiKuruParaDegisinceBosalir) {
    CariForm f(*v);
    f.show();
    f.unvan->setText(QStringLiteral("Döviz Cari"));
    f.para->setCurrentIndex(f.para->findData(QStringLiteral("USD")));
    f.sekmeler->setCurrentIndex(2);
    // Lets the lookups started by opening the form and choosing the dollar finish, then delivers
    // their queued events, so no late answer can touch the field after the rate is typed.
    EXPECT_TRUE(QTest::qWaitFor([] { return ortak::KurGiris::_suren_getirmeler() == 0; }, 5000));
    QApplication::processEvents();
    yardim::yaz_bitir(f.acilis, QStringLiteral("100"));
    // Inside 2026 on purpose: the box checked at the end must be about the missing rate, not about
    // the year.
    f.acilis_tarih->setIso(QStringLiteral("2026-03-10"));
    f.acilis_kur->giris->setFocus();
    yardim::yaz(f.acilis_kur->giris, QStringLiteral("30"));
    EXPECT_TRUE(f.acilis_kur->gecerli());
    // The 30 just accepted was lira per dollar. Were it kept, 100 euros would be booked at the
    // dollar's rate.
    f.para->setCurrentIndex(f.para->findData(QStringLiteral("EUR")));
    EXPECT_TRUE(QTest::qWaitFor([] { return ortak::KurGiris::_suren_getirmeler() == 0; }, 5000));
    QApplication::processEvents();
    EXPECT_EQ(f.acilis_kur->giris->text(), "");
    // The object name carries the field's error state, so the emptied field is marked at once,
    // before any attempt to save.
    EXPECT_EQ(f.acilis_kur->giris->objectName(), "hatali");
    EXPECT_FALSE(f.acilis_kur->gecerli());
    const QString once = yardim::dosya_izi(yol);
    f.kaydet->click();
    // The message names the new currency and the opening date, so the form asks for the euro's
    // rate of that day rather than falling back on the old one.
    EXPECT_EQ(kanca.kutular.last().metin,
              ortak::kur_yok_mesaji(QStringLiteral("Kur (1 döviz = TL)"), QStringLiteral("EUR"),
                                    QStringLiteral("2026-03-10")));
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(yardim::dosya_izi(yol), once);
}

}  // namespace
