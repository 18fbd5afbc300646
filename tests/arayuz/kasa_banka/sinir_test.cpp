// The cash screens and one bound for every amount: the transfer, income and expense form and
// the account form keep an amount at the bound and refuse one beyond it with a mark, the
// file unchanged; a file holding rows beyond the bound, written by another program, still
// opens the cash page and the forms, and they name the record.
#include <QLineEdit>
#include <QPushButton>

#include "arayuz/kasa_banka/kasa_ortak.h"
#include "arayuz/tahsilat/odeme_form.h"
#include "yardim/dosya_izi.h"

using namespace kasa_test;

namespace {

class KasaSinir : public KasaTest {
  protected:
    static void alana_yaz(QLineEdit* e, const QString& metin) {
        e->setFocus();
        e->clear();
        yardim::yaz(e, metin);
        Q_EMIT e->editingFinished();
    }
    QString iz() const { return yardim::dosya_izi(v->yol); }
};

TEST_F(KasaSinir, VirmanGelirGiderVeAcilisSinira) {
    const struct {
        const char* tutar;
        bool kabul;
    } tutarlar[] = {{"999.999.999.999,99", true},
                    {"999.999.999.999,98", true},
                    {"1.000.000.000.000", false},
                    {"92.233.720.368.547.758,07", false}};
    for (const char* tur : {"virman", "gelir", "gider", "acilis"}) {
        for (const auto& t : tutarlar) {
            SCOPED_TRACE(std::string(tur) + " " + t.tutar);
            const QString once = iz();
            const int kutu = int(kanca.kutular.size());
            std::unique_ptr<QDialog> d;
            ortak::ParaGiris* alan = nullptr;
            QPushButton* kaydet = nullptr;
            if (QLatin1String(tur) == QLatin1String("acilis")) {
                auto* f = new HesapForm(*v);
                alana_yaz(f->ad, QStringLiteral("Kasa ") + QString::fromUtf8(t.tutar));
                alan = f->acilis;
                kaydet = f->kaydet_b;
                d.reset(f);
            } else {
                auto* f = new VirmanForm(*v, banka, nullptr, QString::fromLatin1(tur));
                f->tarih->setIso(QStringLiteral("2025-03-04"));
                alan = f->tutar;
                kaydet = f->kaydet_b;
                d.reset(f);
            }
            // The account form books today: no question about the year either way.
            donem::_meta_yaz(*v, QStringLiteral("calisma_yili"),
                             QLatin1String(tur) == QLatin1String("acilis")
                                 ? QDate::currentDate().year()
                                 : 2025);
            alana_yaz(alan, QString::fromUtf8(t.tutar));
            QTest::mouseClick(kaydet, Qt::LeftButton);
            if (t.kabul) {
                EXPECT_EQ(d->result(), QDialog::Accepted) << kanca.son_metin().toStdString();
                continue;
            }
            EXPECT_EQ(alan->objectName(), "hatali");
            ASSERT_GT(kanca.kutular.size(), kutu);
            EXPECT_TRUE(kanca.son_metin().endsWith(": Tutar işlenemeyecek kadar büyük."))
                << kanca.son_metin().toStdString();
            EXPECT_NE(d->result(), QDialog::Accepted);
            EXPECT_EQ(iz(), once);
        }
    }
}

// Two rows at the largest 64-bit amount (the engine's own sum overflows on them) and a
// collection beyond the bound, written by plain SQL.
TEST_F(KasaSinir, SinirDisiSatirliDosyaAcilirVeKaydiAdlandirir) {
    const qint64 musteri = v->ekle("cari", Kayit{{"unvan", "Işık Yapı"}});
    ASSERT_TRUE(yardim::dosyaya_yaz(
        v->yol, QStringLiteral("INSERT INTO hesap_hareket (hesap_id, tarih, tur, aciklama, giris, "
                               "cikis, olusturma) VALUES (%1, '2025-03-12', 'gelir', 'Dış', "
                               "9223372036854775807, 0, '2025-03-12 10:00:00'), (%1, "
                               "'2025-03-12', 'gelir', 'Dış', 9223372036854775807, 0, "
                               "'2025-03-12 10:00:00');")
                    .arg(banka)));
    const QString ad = "Kasa / banka hareketi (Ziraat TL, 12.03.2025): Tutar işlenemeyecek kadar "
                       "büyük; toplamlara katılmadı.";
    // The cash page: its accounts and their balances, the bank's without the rows.
    KasaBankaSayfasi& s = sayfa();
    ASSERT_TRUE(QTest::qWaitFor([&] { return kutu_metinleri().contains(ad); }, 5000))
        << kutu_metinleri().join("|").toStdString();
    EXPECT_FALSE(kutu_metinleri().join("|").contains("motor kodu"));
    bool bulundu = false;
    for (const Kayit& r : s.hesap->satirlar())
        if (r.tam("id") == banka) {
            EXPECT_EQ(r.tam("bakiye"), 500000);
            bulundu = true;
        }
    EXPECT_TRUE(bulundu);
    // The transfer form and the collection form open and name it too.
    kanca.kutular.clear();
    {
        VirmanForm f(*v, banka);
        f.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return kutu_metinleri().contains(ad); }, 5000));
    }
    kanca.kutular.clear();
    {
        OdemeForm f(*v, QStringLiteral("tahsilat"), musteri, std::nullopt, std::nullopt);
        f.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return kutu_metinleri().contains(ad); }, 5000))
            << kutu_metinleri().join("|").toStdString();
    }
}

}  // namespace
