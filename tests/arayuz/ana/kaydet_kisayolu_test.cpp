// Ctrl+S in every form that saves: each form is filled from the keyboard, Ctrl+S pressed
// while the focus is still in the last field typed, and the record read back from the
// file through a connection of its own.
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

#include "arayuz/ana/ana_ortak.h"
#include "arayuz/ayarlar/ayarlar.h"
#include "arayuz/cariler/cari_form.h"
#include "arayuz/cariler/cariler.h"
#include "arayuz/faturalar/fatura_form.h"
#include "arayuz/kasa_banka/kasa_banka.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tahsilat/odeme_form.h"
#include "arayuz/urunler/urun_form.h"
#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "yardim/dosya_izi.h"

namespace {

// Today in the yyyy-MM-dd form that the records built here use for their dates.
QString bugun() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }

// Gives the tests one account, a cash account and a bank account, and a common round in kaydet():
// show the form, type, press Ctrl+S, wait for acceptance. The tests then read the row with
// dosyada(), so a form that closes without writing its values still fails.
class KaydetKisayolu : public ana_test::AnaTest {
  protected:
    void SetUp() override {
        // The base has to run first, because the lines below already write through v.
        AnaTest::SetUp();
        // Records dated today are inside the working year: no question.
        donem::_meta_yaz(*v, QStringLiteral("calisma_yili"), QDate::currentDate().year());
        // The type "ikisi" lets this one account serve the sales invoices, the collections and the
        // payment alike.
        musteri = cari::ekle(*v, Kayit{{"unvan", "Ay Ticaret"}, {"tur", "ikisi"}});
        kasa = v->deger("SELECT id FROM hesap WHERE ad='Ana Kasa'").toLongLong();
        // A second account in the same currency gives the transfer test a target other than the
        // cash account.
        banka = odeme::hesap_ekle(*v, {{"tur", "banka"}, {"ad", "Ziraat TL"}, {"para", "TRY"}},
                                  0, bugun());
    }

    // Stores an invoice with a single line priced 100 at 0% VAT, in the state given by durum
    // ("taslak" or "kesildi"). The tests type another price over the 100, so reading the new one
    // back proves the save.
    qint64 fatura(const QString& durum) {
        return fatura::kaydet(
            *v, Kayit{{"yon", "satis"}, {"cari_id", musteri}, {"tarih", bugun()}},
            {Kayit{{"ad", "Hizmet"}, {"fiyat", "100"}, {"kdv_oran", 0}}}, durum);
    }

    // Shows `d`, lets `doldur` type into it, presses Ctrl+S in the focused field and waits
    // for the form to close saved.
    void kaydet(QDialog& d, const std::function<void()>& doldur) {
        d.show();
        d.activateWindow();
        // Typing has to wait for this: a field in an inactive window does not become the
        // application's focus widget. A failed ASSERT leaves this helper only, and the calling
        // test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        doldur();
        QWidget* odak = QApplication::focusWidget();
        ASSERT_NE(odak, nullptr);
        // Guards against the key going to another window, where it would say nothing about this
        // form.
        ASSERT_EQ(odak->window(), &d);
        // The key goes to the field itself, not to the form, so the shortcut must work while an
        // edit is still in progress there.
        QTest::keyClick(odak, Qt::Key_S, Qt::ControlModifier);
        // The texts of the boxes shown so far go into the failure message, where a refusal to save
        // can be read.
        QStringList kutular;
        for (const auto& k : kanca.kutular) kutular << k.metin;
        // The save may finish after the key press returns, hence the wait of up to 5 seconds. A
        // dialog's result starts as Rejected, so an untouched form cannot pass.
        EXPECT_TRUE(QTest::qWaitFor([&] { return d.result() == QDialog::Accepted; }, 5000))
            << d.metaObject()->className() << ": " << kutular.join('|').toStdString();
    }
    // Focuses `e` and types `metin` over its text.
    static void yaz(QWidget* e, const QString& metin) {
        e->setFocus();
        // Without the selection the typed text would mix with the old value; a widget that is not
        // a line edit is typed into as it stands.
        if (auto* l = qobject_cast<QLineEdit*>(e)) l->selectAll();
        yardim::yaz(e, metin);
    }
    // Each row comes back as one string with its columns joined by "|", as in
    // "kesildi|Boya|150.0025".
    QStringList dosyada(const QString& sql) const { return yardim::dosyada_satirlar(yol, sql); }

    // An invoice form with one priced line typed, the focus left in its price.
    static void kalem(FaturaForm& f, const QString& fiyat) {
        // Relies on the form already offering a line, since first() needs a list that is not
        // empty.
        const auto s = f._satirlar().first();
        yaz(s.ad, QStringLiteral("Boya"));
        yaz(s.fiyat, fiyat);
    }

    qint64 musteri = 0, kasa = 0, banka = 0;
};

TEST_F(KaydetKisayolu, NewDraftAndIssuedInvoices) {
    {  // a new invoice is issued
        FaturaForm f(*v);
        EXPECT_EQ(f.kes_b->text(), "Faturayı kes");
        kaydet(f, [&] {
            f.cari->setCari(musteri);
            // Four decimals are typed on purpose: the unit price must reach the file as 150.0025,
            // not rounded to hundredths, with the decimal comma turned into a point.
            kalem(f, QStringLiteral("150,0025"));
        });
        // The form was opened without an id, so the save must have set it; the query below
        // dereferences it.
        ASSERT_TRUE(f.fid);
        // The join gives one row per invoice line, so a single expected string also shows that no
        // empty line was stored.
        EXPECT_EQ(dosyada(QStringLiteral("SELECT f.durum, s.ad, s.fiyat FROM fatura f JOIN "
                                         "fatura_satir s ON s.fatura_id=f.id WHERE f.id=%1")
                              .arg(*f.fid)),
                  QStringList{"kesildi|Boya|150.0025"});
    }
    {  // a draft opened again is issued by its "Faturayı kes"
        const qint64 id = fatura(QStringLiteral("taslak"));
        FaturaForm f(*v, QStringLiteral("satis"), id);
        EXPECT_EQ(f.kes_b->text(), "Faturayı kes");
        // Just the price is typed; the account and the rest of the line come from the stored
        // draft.
        kaydet(f, [&] { yaz(f._satirlar().first().fiyat, QStringLiteral("12,3456")); });
        EXPECT_EQ(dosyada(QStringLiteral("SELECT f.durum, s.fiyat FROM fatura f JOIN "
                                         "fatura_satir s ON s.fatura_id=f.id WHERE f.id=%1")
                              .arg(id)),
                  QStringList{"kesildi|12.3456"});
    }
    {  // an issued invoice saves by "Kaydet", which took the button's place
        const qint64 id = fatura(QStringLiteral("kesildi"));
        FaturaForm f(*v, QStringLiteral("satis"), id);
        EXPECT_EQ(f.kes_b->text(), "Kaydet");
        EXPECT_EQ(f.kes_b->toolTip(), "Kaydet  (Ctrl+S)");
        kaydet(f, [&] { yaz(f._satirlar().first().fiyat, QStringLiteral("0,075")); });
        // The state must still be "kesildi" and the row must keep its id: saving changes the
        // issued invoice in place.
        EXPECT_EQ(dosyada(QStringLiteral("SELECT f.durum, s.fiyat FROM fatura f JOIN "
                                         "fatura_satir s ON s.fatura_id=f.id WHERE f.id=%1")
                              .arg(id)),
                  QStringList{"kesildi|0.075"});
    }
}

TEST_F(KaydetKisayolu, AccountProductAndCashAccountForms) {
    {
        CariForm f(*v);
        kaydet(f, [&] { yaz(f.unvan, QStringLiteral("Işık Boya")); });
        ASSERT_TRUE(f.cid);
        EXPECT_EQ(dosyada(QStringLiteral("SELECT unvan FROM cari WHERE id=%1").arg(*f.cid)),
                  QStringList{"Işık Boya"});
    }
    {  // an account edited
        CariForm f(*v, musteri);
        // The old name is replaced as a whole, and the row is looked up by the id from SetUp, so a
        // save that added a new account instead would fail.
        kaydet(f, [&] { yaz(f.unvan, QStringLiteral("Ay Ticaret Ltd")); });
        EXPECT_EQ(dosyada(QStringLiteral("SELECT unvan FROM cari WHERE id=%1").arg(musteri)),
                  QStringList{"Ay Ticaret Ltd"});
    }
    {
        UrunForm f(*v);
        kaydet(f, [&] {
            // The same comma is plain text in the name and a decimal sign in the price, which the
            // expected "Astar 2,5 L|12.3456" tells apart.
            yaz(f.ad, QStringLiteral("Astar 2,5 L"));
            yaz(f.satis, QStringLiteral("12,3456"));
        });
        ASSERT_TRUE(f.uid);
        EXPECT_EQ(dosyada(QStringLiteral("SELECT ad, satis_fiyat FROM urun WHERE id=%1")
                              .arg(*f.uid)),
                  QStringList{"Astar 2,5 L|12.3456"});
    }
    {
        HesapForm f(*v);
        // The type is left alone, so the expected "kasa" is what the form starts with.
        kaydet(f, [&] { yaz(f.ad, QStringLiteral("Dükkan Kasası")); });
        ASSERT_TRUE(f.hid);
        EXPECT_EQ(dosyada(QStringLiteral("SELECT tur, ad FROM hesap WHERE id=%1").arg(*f.hid)),
                  QStringList{"kasa|Dükkan Kasası"});
    }
}

TEST_F(KaydetKisayolu, CollectionPaymentChequeTransferAndNote) {
    // One case: what is chosen and typed, and the row expected in the file, with the amount in
    // hundredths.
    struct Durum {
        const char* yon;
        const char* sekil;
        const char* tutar;
        const char* beklenen;  // yon|sekil|tutar|evrak_no
    };
    // A comma is read as the decimal sign and a point as the thousands separator: "40,5" is stored
    // as 4050 and "1.000" as 100000.
    for (const Durum& d : {Durum{"tahsilat", "nakit", "250", "tahsilat|nakit|25000|"},
                           Durum{"odeme", "nakit", "40,5", "odeme|nakit|4050|"},
                           Durum{"tahsilat", "cek", "1.000", "tahsilat|cek|100000|CK-7"}}) {
        SCOPED_TRACE(std::string(d.yon) + " " + d.sekil);
        OdemeForm f(*v, QString::fromLatin1(d.yon), musteri);
        kaydet(f, [&] {
            // The kind is chosen first and the amount typed last, so that Ctrl+S meets the focus
            // in the amount field.
            f.sekil->dugmesi(QString::fromLatin1(d.sekil))->click();
            // The view compares the characters; == on two const char pointers would compare
            // addresses.
            if (QByteArrayView(d.sekil) == "cek") {
                yaz(f.evrak_no, QStringLiteral("CK-7"));
                f.evrak_vade->setIso(QDate::currentDate().addDays(30).toString(Qt::ISODate));
            }
            yaz(f.tutar, QString::fromLatin1(d.tutar));
        });
        ASSERT_TRUE(f.oid);
        // COALESCE turns a missing document number into empty text, which is why the cash cases
        // end in a bare "|".
        EXPECT_EQ(dosyada(QStringLiteral("SELECT yon, sekil, tutar, COALESCE(evrak_no, '') FROM odeme "
                                         "WHERE id=%1")
                              .arg(*f.oid)),
                  QStringList{QString::fromUtf8(d.beklenen)});
    }
    {
        VirmanForm f(*v, kasa);
        kaydet(f, [&] {
            // Matched by its beginning, so the item may show more than the account's name.
            f.hedef->setCurrentIndex(f.hedef->findText(QStringLiteral("Ziraat TL"),
                                                       Qt::MatchStartsWith));
            yaz(f.tutar, QStringLiteral("75"));
        });
        // Read on the receiving side: 75 arrives as 7500 in and 0 out. The virman_no condition
        // leaves out entries that belong to no transfer.
        EXPECT_EQ(dosyada(QStringLiteral("SELECT tur, giris, cikis FROM hesap_hareket WHERE "
                                         "hesap_id=%1 AND virman_no IS NOT NULL")
                              .arg(banka)),
                  QStringList{"virman|7500|0"});
    }
    {
        DekontForm f(*v, musteri);
        kaydet(f, [&] {
            yaz(f.tutar, QStringLiteral("12,5"));
            // Typed last, so here the shortcut is pressed from the description and not from the
            // amount.
            yaz(f.aciklama, QStringLiteral("Nakliye farkı"));
        });
        // The sum of the two columns gives the amount without depending on the side the form posts
        // it to.
        EXPECT_EQ(dosyada(QStringLiteral("SELECT tur, borc + alacak FROM hareket WHERE "
                                         "cari_id=%1 AND aciklama='Nakliye farkı'")
                              .arg(musteri)),
                  QStringList{"duzeltme|1250"});
    }
}

TEST_F(KaydetKisayolu, SettingsSaveTheCompanyCard) {
    // Called for its effect: the dialog below takes w as its parent.
    pencere();
    AyarlarDialog d(w.get());
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    yaz(d.f.value(QStringLiteral("unvan")), QStringLiteral("Deneme Boya Ltd"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    // Success is judged by the file and not by the dialog's result, so kaydet() is not used; the
    // query is repeated until the name appears or 5 seconds pass.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return yardim::dosyada(yol, QStringLiteral("SELECT unvan FROM firma")) ==
                   "Deneme Boya Ltd";
        },
        5000));
}

// A disabled save button (a cancelled invoice) is not pressed by Ctrl+S.
TEST_F(KaydetKisayolu, CancelledInvoiceIgnoresIt) {
    // Issued first and then cancelled, so the form opens on a stored invoice whose save button is
    // disabled.
    const qint64 id = fatura(QStringLiteral("kesildi"));
    fatura::iptal(*v, id);
    FaturaForm f(*v, QStringLiteral("satis"), id);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_FALSE(f.kes_b->isEnabled());
    // Sent to the form itself, as nothing is typed first; kaydet() would not do here because it
    // expects the form to be accepted.
    QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier);
    QTest::qWait(200);  // no save may start meanwhile
    EXPECT_TRUE(f.isVisible());
    // The key must pass in silence, without even a warning box.
    EXPECT_TRUE(kanca.kutular.isEmpty());
}

}  // namespace
