// The account card's opening balance and its rate: an amount at the bound of an amount is
// kept and one beyond it refused with a mark; a rate of four places kept, one of five
// refused with a mark, saved by Ctrl+S in the field or by the button. The file unchanged
// by a refusal.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <memory>

#include "arayuz/cariler/cari_form.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/donem.h"
#include "cekirdek/ic.h"
#include "cekirdek/veri.h"
#include "yardim/dosya_izi.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

namespace {

class CariSinir : public ::testing::Test {
  protected:
    void SetUp() override {
        yardim::uygulama();
        ASSERT_TRUE(tmp.gecerli());
        yol = tmp.yol(QStringLiteral("Deneme 2025.kovd"));
        v = std::make_unique<veri::Veri>(yol);
        donem::_meta_yaz(*v, QStringLiteral("calisma_yili"), 2025);
        kanca.kur = [](const QString&, const QString&, const QString&) {
            return ortak::KurCevabi{std::nullopt, QStringLiteral("Kur alınamadı.")};
        };
    }
    void TearDown() override {
        form.reset();
        EXPECT_TRUE(
            QTest::qWaitFor([] { return ortak::KurGiris::_suren_getirmeler() == 0; }, 5000));
        v->kapat();
    }
    // A new account with `tutar` as its opening balance in `pb`, saved by Ctrl+S in
    // `alan` (the amount or the rate field) or by the button.
    void kaydet(const QString& tutar, const QString& pb, const QString& kur, bool kisayol,
                bool kur_alaninda) {
        form = std::make_unique<CariForm>(*v, std::nullopt, nullptr, Kayit{});
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        yardim::yaz(form->unvan, QStringLiteral("Deneme ") + QString::number(++sira));
        form->para->setCurrentIndex(form->para->findData(pb));
        form->sekmeler->setCurrentIndex(2);
        form->acilis_tarih->setDate(QDate(2025, 1, 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->acilis_kur->dugme->isEnabled(); }, 5000));
        form->acilis->setFocus();
        yardim::yaz(form->acilis, tutar);
        QWidget* odak = form->acilis;
        if (!kur.isEmpty()) {
            form->acilis_kur->giris->setFocus();
            yardim::yaz(form->acilis_kur->giris, kur);
            if (kur_alaninda) odak = form->acilis_kur->giris;
        }
        odak->setFocus();
        if (kisayol)
            QTest::keyClick(odak, Qt::Key_S, Qt::ControlModifier);
        else
            QTest::mouseClick(form->kaydet, Qt::LeftButton);
    }
    bool kabul() {
        return QTest::qWaitFor([&] { return form->result() == QDialog::Accepted; }, 3000);
    }

    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar kanca;
    QString yol;
    std::unique_ptr<veri::Veri> v;
    std::unique_ptr<CariForm> form;
    int sira = 0;
};

TEST_F(CariSinir, AcilisTutariVeKuruSinirda) {
    const struct {
        const char* tutar;
        const char* pb;
        const char* kur;
        bool kisayol;
        const char* kayit;  // borc|doviz_tutar|kur of the opening row; nullptr: refused
        const char* sorun;  // the end of the refusal
    } durumlar[] = {
        {"999.999.999.999,99", "TRY", "", true, "99999999999999|NULL|NULL", nullptr},
        {"1.000.000.000.000", "TRY", "", true, nullptr, "Tutar işlenemeyecek kadar büyük."},
        {"1.000.000.000.000", "TRY", "", false, nullptr, "Tutar işlenemeyecek kadar büyük."},
        {"1.000", "USD", "32,1235", true, "3212350|100000|32.1235", nullptr},
        {"1.000", "USD", "32,1235", false, "3212350|100000|32.1235", nullptr},
        {"1.000", "USD", "32,12345", true, nullptr, "Virgülden sonra en çok 4 basamak yazılabilir."},
        {"1.000", "USD", "32,12345", false, nullptr,
         "Virgülden sonra en çok 4 basamak yazılabilir."},
        {"1.000", "USD", "0,00001", false, nullptr, "Virgülden sonra en çok 4 basamak yazılabilir."},
        // A rate within four places whose lira are beyond the bound.
        {"999.999.999.999", "USD", "2", false, nullptr, "Tutar işlenemeyecek kadar büyük."},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(std::string(d.tutar) + " " + d.kur + (d.kisayol ? " Ctrl+S" : " button"));
        const QString once = yardim::dosya_izi(yol);
        const int kutu = int(kanca.kutular.size());
        kaydet(QString::fromUtf8(d.tutar), QString::fromLatin1(d.pb), QString::fromUtf8(d.kur),
               d.kisayol, true);
        if (!d.kayit) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return kanca.kutular.size() > kutu; }, 3000));
            EXPECT_TRUE(kanca.son_metin().endsWith(QString::fromUtf8(d.sorun)))
                << kanca.son_metin().toStdString();
            EXPECT_NE(form->result(), QDialog::Accepted);
            EXPECT_EQ(yardim::dosya_izi(yol), once);
            continue;
        }
        ASSERT_TRUE(kabul()) << kanca.son_metin().toStdString();
        EXPECT_EQ(yardim::dosyada_satirlar(yol, "SELECT borc, doviz_tutar, kur FROM hareket "
                                                "ORDER BY id DESC LIMIT 1"),
                  QStringList{QString::fromUtf8(d.kayit)});
    }
}

}  // namespace
