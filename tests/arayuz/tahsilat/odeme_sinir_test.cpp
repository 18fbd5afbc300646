// What the payment form stores is what it showed: an amount up to the one bound of an amount,
// a rate of at most four places however the form is saved, and an invoice's open amount in
// the invoice's own currency, the record being edited left out of it. Through the real
// form; the file read back through a connection of its own.
#include <QPushButton>

#include "arayuz/ortak/ortak.h"
#include "arayuz/tahsilat/tahsilat_ortam.h"
#include "cekirdek/donem.h"
#include "cekirdek/ic.h"
#include "cekirdek/para.h"
#include "yardim/dosya_izi.h"

using yardim::yaz_bitir;

namespace {

// Fixture for tests that fill in a collection form, press save, and compare the result with what
// the file then holds. SetUp fixes the working year and makes rate fetching fail. form() opens an
// active form, and bekle() lets fetches settle before a rate is typed. A refused save is checked
// from both sides: the form is not accepted, and iz() is the same as before the click.
class OdemeSinir : public TahsilatOrtam {
  protected:
    void SetUp() override {
        TahsilatOrtam::SetUp();
        // The tests date their forms and invoices in February and March 2026. A date outside the
        // working year would raise a question of its own and upset the counts of message boxes.
        donem::_meta_yaz(*v, QStringLiteral("calisma_yili"), 2026);
        kanca.kur = [](const QString&, const QString&, const QString&) {
            // The fetch answers with no rate, so the rate in a form is the one a test types or the
            // one its record holds, and the tests need no network.
            return ortak::KurCevabi{std::nullopt, QStringLiteral("Kur alınamadı.")};
        };
    }
    // With `oid` an existing record is opened for editing and its stored date is left alone;
    // otherwise the date is set to a fixed day within the working year. `fid` opens a new record
    // already linked to that invoice.
    std::unique_ptr<OdemeForm> form(std::optional<qint64> cid, std::optional<qint64> fid = {},
                                    std::optional<qint64> oid = {}) {
        auto f = std::make_unique<OdemeForm>(*v, QStringLiteral("tahsilat"), cid, oid, fid);
        f->show();
        f->activateWindow();
        // Qt gives keyboard focus only within an active window, and the tests below rely on
        // setFocus() and a keyboard shortcut.
        EXPECT_TRUE(QTest::qWaitForWindowActive(f.get()));
        if (!oid) f->tarih->setIso(QStringLiteral("2026-03-10"));
        return f;
    }
    // Both counters are static, so this waits for the fetches of all forms, not of one. It has to
    // run after a currency change and before a rate is typed, so that a late answer cannot touch
    // the typed rate.
    void bekle() {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return OdemeForm::_suren_getirmeler() == 0 &&
                       ortak::KurGiris::_suren_getirmeler() == 0;
            },
            5000));
        QApplication::processEvents();
    }
    QString son_kutu() const { return kanca.son_metin(); }
    QString iz() const { return yardim::dosya_izi(yol); }
    // An issued dollar invoice of `fiyat` at rate 34, dated in the working year.
    qint64 dolar_faturasi(const QString& fiyat) {
        // One unit with no KDV makes the invoice total equal to `fiyat`, so the open amounts
        // expected by a test follow directly from it. The price is given with a decimal point,
        // unlike text typed in the form.
        return ::fatura::kaydet(
            *v,
            Kayit{{"yon", "satis"}, {"cari_id", usd_cari}, {"tarih", "2026-02-01"},
                  {"para", "USD"},  {"kur", "34"}},
            {Kayit{{"ad", "Hizmet"}, {"miktar", "1"}, {"fiyat", fiyat}, {"kdv_oran", 0}}},
            QStringLiteral("kesildi"));
    }
};

TEST_F(OdemeSinir, TutarSinirdaKalirOtesiReddedilir) {
    const struct {
        const char* tutar;
        qint64 saklanan;  // 0: refused
    } durumlar[] = {
        {"999.999.999.999,99", 99999999999999},
        {"999.999.999.999,98", 99999999999998},
        {"1.000.000.000.000", 0},
        {"92.233.720.368.547.758,07", 0},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.tutar);
        auto f = form(musteri);
        f->sekil->sec(QStringLiteral("havale"));
        yaz_bitir(f->tutar, QString::fromUtf8(d.tutar));
        const QString once = iz();
        // The list of boxes grows across the loop, so a box must be added after this count.
        // Otherwise the text left by an earlier case could pass for this one's.
        const int kutu = int(kanca.kutular.size());
        f->kaydet_b->click();
        if (!d.saklanan) {
            EXPECT_EQ(f->tutar->objectName(), "hatali");
            ASSERT_GT(kanca.kutular.size(), kutu);
            EXPECT_TRUE(son_kutu().endsWith(": Tutar işlenemeyecek kadar büyük."))
                << son_kutu().toStdString();
            EXPECT_NE(f->result(), QDialog::Accepted);
            EXPECT_EQ(iz(), once);
            continue;
        }
        ASSERT_EQ(f->result(), QDialog::Accepted) << son_kutu().toStdString();
        EXPECT_EQ(yardim::dosyada(yol, "SELECT tutar FROM odeme ORDER BY id DESC"),
                  QString::number(d.saklanan));
    }
}

// Each rate is saved once by Ctrl+S and once by the button, since both ways must apply the same
// limit. For the accepted rate, 1000 $ at 32,1235 is 32.123,50 ₺, stored as 3212350.
TEST_F(OdemeSinir, KurDortBasamakHerKayitYolunda) {
    const struct {
        const char* kur;
        bool kisayol;
        const char* kayit;  // kur|tl_tutar, nullptr: refused
    } durumlar[] = {
        {"32,1235", true, "32.1235|3212350"},
        {"32,1235", false, "32.1235|3212350"},
        {"32,12345", true, nullptr},
        {"32,12345", false, nullptr},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(std::string(d.kur) + (d.kisayol ? " Ctrl+S" : " button"));
        auto f = form(musteri);
        f->sekil->sec(QStringLiteral("havale"));
        f->para->setCurrentText(QStringLiteral("USD"));
        bekle();
        yaz_bitir(f->tutar, QStringLiteral("1000"));
        f->kur->setFocus();
        yardim::yaz(f->kur, QString::fromUtf8(d.kur));
        const QString once = iz();
        const int kutu = int(kanca.kutular.size());
        // In both branches the rate field still has the focus when the save starts, as click()
        // does not move it. The check therefore cannot depend on the user having left the field.
        if (d.kisayol)
            QTest::keyClick(f->kur, Qt::Key_S, Qt::ControlModifier);
        else
            f->kaydet_b->click();
        // The shortcut clicks the button after its short press animation.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return f->result() == QDialog::Accepted || kanca.kutular.size() > kutu; }, 3000));
        if (!d.kayit) {
            ASSERT_GT(kanca.kutular.size(), kutu);
            EXPECT_TRUE(son_kutu().endsWith(": Virgülden sonra en çok 4 basamak yazılabilir."))
                << son_kutu().toStdString();
            EXPECT_NE(f->result(), QDialog::Accepted);
            // The refused rate stays exactly as typed, neither cut nor rounded to four places, so
            // the user can correct it.
            EXPECT_EQ(f->kur->text(), QString::fromUtf8(d.kur));
            EXPECT_EQ(f->kur->objectName(), "hatali");
            EXPECT_EQ(iz(), once);
            continue;
        }
        ASSERT_EQ(f->result(), QDialog::Accepted) << son_kutu().toStdString();
        EXPECT_EQ(yardim::dosyada_satirlar(yol, "SELECT kur, tl_tutar FROM odeme ORDER BY id DESC "
                                                "LIMIT 1"),
                  QStringList{QString::fromUtf8(d.kayit)});
    }
}

// 360,44 $ at 34 with 100 $ paid: the 260,44 $ left paid at 36 settle it with no question,
// shown and measured in dollars.
TEST_F(OdemeSinir, DolarFaturasiKurYukselinceTamKapanir) {
    // In lira the rest would be 260,44 × 34 = 8.854,96, while the payment is worth 260,44 × 36 =
    // 9.375,84. Measured in lira it would seem 520,88 too much and raise the question about an
    // excess.
    const qint64 fid = dolar_faturasi(QStringLiteral("360.44"));
    odeme::kaydet(*v, Kayit{{"yon", "tahsilat"}, {"tarih", "2026-02-10"}, {"cari_id", usd_cari},
                            {"tutar", "100"},    {"para", "USD"},         {"kur", "34"},
                            {"fatura_id", fid}});
    auto f = form(usd_cari, fid);
    ASSERT_EQ(f->fatura->currentData().toLongLong(), fid);
    EXPECT_EQ(f->fatura_acik->text(), "Faturanın açık kalanı: 260,44 $");
    f->sekil->sec(QStringLiteral("havale"));
    f->para->setCurrentText(QStringLiteral("USD"));
    bekle();
    f->kur->setFocus();
    yardim::yaz(f->kur, QStringLiteral("36"));
    yaz_bitir(f->tutar, QStringLiteral("260,44"));
    const int kutu = int(kanca.kutular.size());
    f->kaydet_b->click();
    ASSERT_EQ(f->result(), QDialog::Accepted) << son_kutu().toStdString();
    // An unchanged count shows that the save went through without asking anything, which
    // acceptance alone would not prove.
    EXPECT_EQ(kanca.kutular.size(), kutu) << son_kutu().toStdString();
    EXPECT_EQ(yardim::dosyada_satirlar(
                  yol, "SELECT tutar, tl_tutar, fatura_id FROM odeme ORDER BY id DESC LIMIT 1"),
              QStringList{"26044|937584|" + QString::number(fid)});
    EXPECT_EQ(odeme::fatura_acigi(*v, fid), 0);
}

// 100,01 on an invoice with 100,00 open is asked about (declined: nothing stored); 100,00 is
// linked whole. Opened again, the record's own amount is left out of what is open.
TEST_F(OdemeSinir, AcigindanBirKurusFazlasiSorulurDuzenlemedeKendisiHaric) {
    const qint64 fid = fatura(musteri, QStringLiteral("100"), QStringLiteral("satis"), {},
                              QStringLiteral("2026-02-01"));
    auto f = form(musteri, fid);
    EXPECT_EQ(f->fatura_acik->text(), "Faturanın açık kalanı: 100,00 ₺");
    yaz_bitir(f->tutar, QStringLiteral("100,01"));
    const QString once = iz();
    // The answer is set before the click because the question is raised and answered during it. It
    // is cleared afterwards so that it cannot decline a later box.
    kanca.cevaplar = {QStringLiteral("Vazgeç")};
    f->kaydet_b->click();
    kanca.cevaplar.clear();
    EXPECT_EQ(son_kutu(),
              "İlgili faturanın açık kalanı 100,00 ₺; tutar onu 0,01 ₺ aşıyor. Fatura yalnız açık "
              "kalanı kadar kapansın, fazlası faturaya bağlanmadan cari hesapta ayrı kayıt olarak "
              "kalsın mı?");
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(iz(), once);
    // Counted after the declined question, so the check below covers only the second save, made
    // from the same form.
    const int kutu = int(kanca.kutular.size());
    yaz_bitir(f->tutar, QStringLiteral("100"));
    f->kaydet_b->click();
    ASSERT_EQ(f->result(), QDialog::Accepted) << son_kutu().toStdString();
    EXPECT_EQ(kanca.kutular.size(), kutu);
    // The saved form holds the id of its new record, which is dereferenced below to open that
    // record again.
    ASSERT_TRUE(f->oid);
    EXPECT_EQ(odeme::fatura_acigi(*v, fid), 0);

    // Only the record's id is passed, so the account and the invoice must come from the record.
    // The invoice now has 0 open, yet the form shows 100,00 because this record's own 100,00 is
    // not counted as paid; otherwise saving a changed description would look like an overpayment.
    auto g = form(std::nullopt, std::nullopt, *f->oid);
    ASSERT_EQ(g->fatura->currentData().toLongLong(), fid);
    EXPECT_EQ(g->fatura_acik->text(), "Faturanın açık kalanı: 100,00 ₺");
    g->aciklama->setText(QStringLiteral("Düzeltildi"));
    g->kaydet_b->click();
    ASSERT_EQ(g->result(), QDialog::Accepted) << son_kutu().toStdString();
    EXPECT_EQ(yardim::dosyada(yol, "SELECT fatura_id FROM odeme WHERE id=" +
                                       QString::number(*f->oid)),
              QString::number(fid));
}

// A stored record with a rate of six places (an older file's) opens with it whole and saves
// unchanged; only a rate typed is held to four places.
TEST_F(OdemeSinir, KayitliAltiBasamakliKurDegismedenKaydedilir) {
    const qint64 oid = odeme::kaydet(*v, Kayit{{"yon", "tahsilat"},
                                               {"tarih", "2026-03-10"},
                                               {"cari_id", musteri},
                                               {"tutar", "100"},
                                               {"para", "USD"},
                                               {"kur", "34.5678"},
                                               {"sekil", "havale"}});
    // The six-place rate is written straight into the table, past odeme::kaydet, to stand for a
    // record that already holds one.
    v->yaz(QStringLiteral("UPDATE odeme SET kur='34.567891' WHERE id=?"), {oid});
    auto f = form(musteri, {}, oid);
    EXPECT_EQ(f->kur->text(), "34,567891");
    const int kutu = int(kanca.kutular.size());
    f->kaydet_b->click();
    // The wait ends on a message box as well as on success, so a refusal fails at once in the next
    // check, with the text of the box.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return f->result() == QDialog::Accepted || kanca.kutular.size() > kutu; }, 3000));
    ASSERT_EQ(f->result(), QDialog::Accepted) << son_kutu().toStdString();
    EXPECT_EQ(yardim::dosyada(yol, QStringLiteral("SELECT kur FROM odeme WHERE id=%1").arg(oid)),
              "34.567891");
}

}  // namespace
