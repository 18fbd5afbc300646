// What the invoice form stores is what it showed: amounts up to the one bound of an amount
// and none beyond it (the card then shows no figure of an earlier state), a rate of at most
// four places however the form is saved, and a line of quantity 0 kept with every amount 0.
// Through the real form; the file read back through a connection of its own, the PDF
// through pdftotext.
#include <QPlainTextEdit>

#include "arayuz/faturalar/fatura_form_ortak.h"
#include "cekirdek/belgeler.h"
#include "yardim/dosya_izi.h"
#include "yardim/yardim.h"

namespace {

using namespace fatura_form_test;

class FaturaSinir : public FaturaFormTest {
  protected:
    QString dosyada(const QString& sql) const { return yardim::dosyada(yol, sql); }
};

// A unit price at, just under and beyond the bound, and a line whose price is within it but
// whose amount is not: kept, or refused with the file unchanged and no stale figure shown.
TEST_F(FaturaSinir, TutarSiniriKartVeKayitta) {
    const struct {
        const char* miktar;
        const char* fiyat;
        const char* isaret;  // the price field's mark
        const char* sorun;   // the refusal, nullptr when saved
        const char* genel;   // the card's "Genel toplam"
    } durumlar[] = {
        {"1", "999.999.999.999,99", "", nullptr, "999.999.999.999,99 ₺"},
        {"1", "999.999.999.999,98", "", nullptr, "999.999.999.999,98 ₺"},
        {"1", "1.000.000.000.000", "Tutar işlenemeyecek kadar büyük.",
         "1. kalem, Birim fiyat: Tutar işlenemeyecek kadar büyük.", "—"},
        {"1", "1.000.000.000.000.000", "Tutar işlenemeyecek kadar büyük.",
         "1. kalem, Birim fiyat: Tutar işlenemeyecek kadar büyük.", "—"},
        {"2", "600.000.000.000", "", "Tutar işlenemeyecek kadar büyük.", "—"},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.fiyat);
        auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
        const auto s = f->_satirlar()[0];
        yardim::yaz(s.ad, QStringLiteral("Kalem"));
        s.kdv->setCurrentIndex(s.kdv->findData(0));
        // A figure of an earlier state on the card first.
        yardim::yaz_bitir(s.miktar, QStringLiteral("1"));
        yardim::yaz_bitir(s.fiyat, QStringLiteral("5"));
        ASSERT_EQ(toplamlar(*f).value(QStringLiteral("Genel toplam")), "5,00 ₺");
        yardim::yaz_bitir(s.miktar, QString::fromUtf8(d.miktar));
        yardim::yaz_bitir(s.fiyat, QString::fromUtf8(d.fiyat));
        EXPECT_EQ(s.fiyat->sorun(), QString::fromUtf8(d.isaret));
        EXPECT_EQ(toplamlar(*f).value(QStringLiteral("Genel toplam")), QString::fromUtf8(d.genel));
        if (d.sorun) {
            EXPECT_EQ(s.tutar->text(), "");
            EXPECT_EQ(yaziyla(*f), "Tutar işlenemeyecek kadar büyük.");
        }
        const QString once = yardim::dosya_izi(yol);
        const int kutu = int(kanca.kutular.size());
        f->taslak_b->click();
        if (d.sorun) {
            ASSERT_GT(kanca.kutular.size(), kutu);
            EXPECT_EQ(kanca.son_metin(), QString::fromUtf8(d.sorun));
            EXPECT_NE(f->result(), QDialog::Accepted);
            EXPECT_EQ(yardim::dosya_izi(yol), once);
            // Back within the bound: the card shows the figures of now.
            yardim::yaz_bitir(s.miktar, QStringLiteral("1"));
            yardim::yaz_bitir(s.fiyat, QStringLiteral("600.000.000.000"));
            EXPECT_EQ(toplamlar(*f).value(QStringLiteral("Genel toplam")), "600.000.000.000,00 ₺");
            EXPECT_NE(yaziyla(*f), "Tutar işlenemeyecek kadar büyük.");
            continue;
        }
        ASSERT_EQ(f->result(), QDialog::Accepted) << kanca.son_metin().toStdString();
        EXPECT_EQ(dosyada("SELECT odenecek FROM fatura WHERE id=" + QString::number(*f->fid)),
                  QString::number(para::kurus(para::dec_tr(QString::fromUtf8(d.fiyat)))));
    }
}

// A rate of four places is kept, one of five refused with a mark, saved by Ctrl+S while in
// the field or by the button; the stored lira is the one the card showed.
TEST_F(FaturaSinir, KurDortBasamakHerKayitYolunda) {
    kanca.kur = [](const QString&, const QString&, const QString&) {
        return ortak::KurCevabi{std::nullopt, QStringLiteral("Kur alınamadı.")};
    };
    const struct {
        const char* kur;
        bool kisayol;       // Ctrl+S in the field, else the button
        const char* kayit;  // stored kur|tl_tutar, nullptr when refused
    } durumlar[] = {
        {"32,1235", true, "32.1235|3212350"},   {"32,1235", false, "32.1235|3212350"},
        {"32,12345", true, nullptr},            {"32,12345", false, nullptr},
        {"0,00001", false, nullptr},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(std::string(d.kur) + (d.kisayol ? " Ctrl+S" : " button"));
        auto f = ac(QStringLiteral("satis"), std::nullopt, dolar);
        ASSERT_EQ(f->para->currentText(), "USD");
        ASSERT_TRUE(bekle_kur(*f));
        const auto s = f->_satirlar()[0];
        yardim::yaz(s.ad, QStringLiteral("Kalem"));
        s.kdv->setCurrentIndex(s.kdv->findData(0));
        yardim::yaz_bitir(s.fiyat, QStringLiteral("1000"));
        f->kur->setFocus();
        yardim::yaz(f->kur, QString::fromUtf8(d.kur));
        const QString once = yardim::dosya_izi(yol);
        const int kutu = int(kanca.kutular.size());
        if (d.kisayol)
            QTest::keyClick(f->kur, Qt::Key_S, Qt::ControlModifier);
        else
            f->kes_b->click();
        // The shortcut clicks the button after its short press animation.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return f->result() == QDialog::Accepted || kanca.kutular.size() > kutu; }, 3000));
        if (!d.kayit) {
            ASSERT_GT(kanca.kutular.size(), kutu);
            EXPECT_TRUE(kanca.son_metin().endsWith("Virgülden sonra en çok 4 basamak yazılabilir."))
                << kanca.son_metin().toStdString();
            EXPECT_NE(f->result(), QDialog::Accepted);
            EXPECT_EQ(f->kur->text(), QString::fromUtf8(d.kur));
            EXPECT_EQ(f->kur->objectName(), "hatali");
            EXPECT_EQ(yardim::dosya_izi(yol), once);
            continue;
        }
        ASSERT_EQ(f->result(), QDialog::Accepted) << kanca.son_metin().toStdString();
        EXPECT_EQ(yardim::dosyada_satirlar(
                      yol, "SELECT kur, tl_tutar FROM fatura WHERE id=" + QString::number(*f->fid)),
                  QStringList{QString::fromUtf8(d.kayit)});
        // Opened again the rate reads as stored, and a save moves no lira.
        auto g = ac(QStringLiteral("satis"), *f->fid);
        EXPECT_EQ(g->kur->text(), QString::fromUtf8(d.kur));
        EXPECT_EQ(toplamlar(*g).value(QStringLiteral("TL karşılığı")), "32.123,50 ₺");
    }
}

// Lines of quantity 0 stay with every amount 0 (a text line, and one whose price is not 0)
// on the form, the card, the file and the PDF; the invoice is saved again and copied.
TEST_F(FaturaSinir, SifirMiktarliKalemKalir) {
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    f->_satirlar()[0].ad->setFocus();
    kalem(QStringLiteral("Teslimat notu"), QStringLiteral("0"), {});
    kalem(QStringLiteral("Danışmanlık"), QStringLiteral("0"), QStringLiteral("250"));
    kalem(QStringLiteral("Vida kutusu"), QStringLiteral("2"), QStringLiteral("10"));
    for (const auto& s : f->_satirlar()) s.kdv->setCurrentIndex(s.kdv->findData(20));
    QStringList ilk = tutarlar(*f).mid(0, 3);
    EXPECT_EQ(ilk, (QStringList{"0,00 ₺", "0,00 ₺", "20,00 ₺"}));
    EXPECT_EQ(f->_satirlar()[0].miktar->objectName(), "");
    EXPECT_EQ(toplamlar(*f).value(QStringLiteral("Genel toplam")), "24,00 ₺");
    f->kes_b->click();
    ASSERT_EQ(f->result(), QDialog::Accepted) << kanca.son_metin().toStdString();
    const qint64 fid = *f->fid;
    const QString sql = "SELECT ad, miktar, fiyat, tutar, kdv FROM fatura_satir WHERE fatura_id=" +
                        QString::number(fid) + " ORDER BY sira";
    const QStringList satirlar{"Teslimat notu|0|0|0|0", "Danışmanlık|0|250.00|0|0",
                               "Vida kutusu|2|10.00|2000|400"};
    EXPECT_EQ(yardim::dosyada_satirlar(yol, sql), satirlar);
    EXPECT_EQ(dosyada("SELECT odenecek FROM fatura WHERE id=" + QString::number(fid)), "2400");

    const QString pdf = tmp.yol(QStringLiteral("sifir.pdf"));
    belgeler::fatura_pdf(*v, fid, pdf);
    const QString metin = yardim::calistir(QStringLiteral("pdftotext"),
                                           {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* p : {"Teslimat notu", "Danışmanlık", "Vida kutusu", "24,00"})
        EXPECT_TRUE(metin.contains(QString::fromUtf8(p))) << p << "\n" << metin.toStdString();

    // Opened again and saved: the same lines.
    auto g = ac(QStringLiteral("satis"), fid);
    EXPECT_EQ(tutarlar(*g).mid(0, 3), ilk);
    EXPECT_EQ(toplamlar(*g).value(QStringLiteral("Genel toplam")), "24,00 ₺");
    g->aciklama->setPlainText(QStringLiteral("Yeniden kaydedildi"));
    g->kes_b->click();
    ASSERT_EQ(g->result(), QDialog::Accepted) << kanca.son_metin().toStdString();
    EXPECT_EQ(yardim::dosyada_satirlar(yol, sql), satirlar);
    // Copied.
    auto [baslik, kalemler] = fatura::kopyala(*v, fid);
    const qint64 kopya = fatura::kaydet(*v, baslik, kalemler, QStringLiteral("taslak"));
    EXPECT_EQ(yardim::dosyada_satirlar(yol, "SELECT ad, miktar, tutar FROM fatura_satir WHERE "
                                            "fatura_id=" +
                                                QString::number(kopya) + " ORDER BY sira"),
              (QStringList{"Teslimat notu|0|0", "Danışmanlık|0|0", "Vida kutusu|2|2000"}));
}

// An older invoice's withholding line with VAT: the card's "Genel toplam" is the amount the
// words give, both what is to be paid.
TEST_F(FaturaSinir, TevkifatliEskiKalemdeGenelToplamYaziylaAyni) {
    const qint64 fid = fatura::kaydet(
        *v, Kayit{{"yon", "satis"}, {"cari_id", musteri}, {"tarih", bugun()}},
        {Kayit{{"ad", "Temizlik hizmeti"},
               {"miktar", "1"},
               {"fiyat", "1000"},
               {"kdv_oran", 20},
               {"tevkifat_kod", "622"},
               {"tevkifat_oran", "9/10"}}},
        QStringLiteral("kesildi"));
    ASSERT_EQ(dosyada("SELECT odenecek FROM fatura WHERE id=" + QString::number(fid)), "102000");
    auto g = ac(QStringLiteral("satis"), fid);
    const QString genel = toplamlar(*g).value(QStringLiteral("Genel toplam"));
    EXPECT_EQ(genel, "1.020,00 ₺");
    EXPECT_EQ(yaziyla(*g), para::yaziyla(para::kurus(para::dec_tr(genel)), QStringLiteral("TRY")));
    EXPECT_EQ(toplamlar(*g).value(QStringLiteral("KDV %20")), "200,00 ₺");
}

}  // namespace
