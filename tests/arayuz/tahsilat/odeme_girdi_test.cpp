// What is typed in the payment form is what is kept: a rate typed for one account's
// currency is no rate of another's, a date outside the working year is asked about as the
// invoice warns of it, and a record linked to an invoice never settles more than is open.
// Through the real form; the file read back through a connection of its own.
#include <QDate>
#include <QMessageBox>
#include <QPushButton>

#include "arayuz/ortak/ortak.h"
#include "arayuz/tahsilat/tahsilat_ortam.h"
#include "cekirdek/donem.h"
#include "cekirdek/ic.h"
#include "yardim/dosya_izi.h"

using yardim::yaz_bitir;

namespace {

class OdemeGirdi : public TahsilatOrtam {
  protected:
    void SetUp() override {
        TahsilatOrtam::SetUp();
        donem::_meta_yaz(*v, QStringLiteral("calisma_yili"), 2026);
        eur_cari = cari(QStringLiteral("Euro Partners GmbH"), QStringLiteral("EUR"));
        kanca.kur = [](const QString&, const QString&, const QString&) {
            return ortak::KurCevabi{std::nullopt, QStringLiteral("Kur alınamadı.")};
        };
    }
    std::unique_ptr<OdemeForm> form(const QString& yon, std::optional<qint64> cid,
                                    std::optional<qint64> fid = std::nullopt) {
        auto f = std::make_unique<OdemeForm>(*v, yon, cid, std::nullopt, fid);
        f->show();
        return f;
    }
    void bekle(OdemeForm& f) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return OdemeForm::_suren_getirmeler() == 0 &&
                       ortak::KurGiris::_suren_getirmeler() == 0;
            },
            5000));
        QApplication::processEvents();
        (void)f;
    }
    QString son_kutu() const { return kanca.son_metin(); }
    QString iz() const { return yardim::dosya_izi(yol); }
    qint64 eur_cari = 0;
};

// The account's rate typed for the dollar account, then the euro account chosen.
TEST_F(OdemeGirdi, CariKuruBaskaParaninCarisineGecmez) {
    auto f = form(QStringLiteral("tahsilat"), usd_cari);
    f->tarih->setIso(QStringLiteral("2026-03-10"));
    yaz_bitir(f->tutar, QStringLiteral("3.000"));
    bekle(*f);
    ASSERT_TRUE(f->cari_kur_alan->isVisibleTo(f.get()));
    f->cari_kur->giris->setFocus();
    yardim::yaz(f->cari_kur->giris, QStringLiteral("30"));
    EXPECT_EQ(f->karsilik->text(), "= 100,00 $ düşülecek");
    f->cari->setCari(eur_cari);
    bekle(*f);
    // No rate of the euro: empty, marked, no amount previewed, refused.
    EXPECT_EQ(f->cari_kur->giris->text(), "");
    EXPECT_EQ(f->cari_kur->giris->objectName(), "hatali");
    EXPECT_EQ(f->karsilik->text(), "Kur girilmeli");
    const QString once = iz();
    f->kaydet_b->click();
    EXPECT_EQ(son_kutu(),
              ortak::kur_yok_mesaji(QStringLiteral("Cari kuru (1 EUR = TL)"), QStringLiteral("EUR"),
                                    QStringLiteral("2026-03-10")));
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(iz(), once);
    // Typed for the euro: saved at it.
    f->cari_kur->giris->setFocus();
    yardim::yaz(f->cari_kur->giris, QStringLiteral("32,5"));
    f->kaydet_b->click();
    ASSERT_EQ(f->result(), QDialog::Accepted) << son_kutu().toStdString();
    EXPECT_EQ(yardim::dosyada_satirlar(yol, "SELECT cari_id, tutar, cari_kur FROM odeme"),
              QStringList{QString::number(eur_cari) + "|300000|32.5"});
}

// A record dated outside the working year is asked about; declined, nothing is stored.
TEST_F(OdemeGirdi, CalismaYiliDisindakiTarihSorulur) {
    const struct {
        const char* tarih;
        bool soru;
    } durumlar[] = {
        {"2028-02-29", true}, {"2025-02-15", true}, {"2026-12-31", false}, {"2026-01-01", false}};
    for (const auto& d : durumlar) {
        for (const bool kabul : {false, true}) {
            SCOPED_TRACE(std::string(d.tarih) + (kabul ? " kept" : " declined"));
            auto f = form(QStringLiteral("odeme"), musteri);
            f->tarih->setIso(QString::fromLatin1(d.tarih));
            yaz_bitir(f->tutar, QStringLiteral("150"));
            const QString once = iz();
            const int kutu = int(kanca.kutular.size());
            kanca.cevaplar = {kabul ? QString() : QStringLiteral("Vazgeç")};
            f->kaydet_b->click();
            kanca.cevaplar.clear();
            if (!d.soru) {
                EXPECT_EQ(kanca.kutular.size(), kutu);
                EXPECT_EQ(f->result(), QDialog::Accepted);
                break;
            }
            ASSERT_EQ(kanca.kutular.size(), kutu + 1);
            EXPECT_EQ(kanca.kutular.last().metin,
                      "Ödeme tarihi çalışma yılı (2026) dışında. Başka yıla ait kayıt o yılın "
                      "dosyasına girilmelidir.\n\nYine de kaydedilsin mi?");
            if (!kabul) {
                EXPECT_NE(f->result(), QDialog::Accepted);
                EXPECT_EQ(f->focusWidget(), f->tarih);
                EXPECT_EQ(iz(), once);
            } else {
                EXPECT_EQ(f->result(), QDialog::Accepted);
                EXPECT_EQ(yardim::dosyada(yol, "SELECT tarih FROM odeme ORDER BY id DESC"),
                          QString::fromLatin1(d.tarih));
            }
        }
    }
    // The invoice's warning and these come from one rule.
    EXPECT_EQ(donem::yil_disi_uyarisi(*v, QStringLiteral("2025-02-15"), QStringLiteral("Fatura")),
              "Fatura tarihi çalışma yılı (2026) dışında. Başka yıla ait kayıt o yılın dosyasına "
              "girilmelidir.");
    EXPECT_EQ(donem::yil_disi_uyarisi(*v, QStringLiteral("2026-02-15"), QStringLiteral("Fatura")),
              "");
}

// A refund of 60 + 50 on a 100,00 return: the second takes the 40 still open, the other
// 10 stays on the account unlinked; a further one for the settled return is asked about.
TEST_F(OdemeGirdi, FaturayaBagliKayitAcigindanFazlasiniKapatmaz) {
    const qint64 iade = ::fatura::kaydet(
        *v, Kayit{{"yon", "satis"}, {"cari_id", musteri}, {"tarih", "2026-02-01"}, {"tip", "IADE"}},
        {Kayit{{"ad", "Hizmet"}, {"miktar", "1"}, {"fiyat", "100"}, {"kdv_oran", 0}}},
        QStringLiteral("kesildi"));
    const auto ode = [&](const QString& tutar, const QString& cevap) {
        auto f = form(QStringLiteral("odeme"), musteri, iade);
        f->tarih->setIso(QStringLiteral("2026-03-10"));
        EXPECT_EQ(f->fatura->currentData().toLongLong(), iade);
        const QString acik = f->fatura_acik->text();
        yaz_bitir(f->tutar, tutar);
        kanca.cevaplar = {cevap};
        f->kaydet_b->click();
        kanca.cevaplar.clear();
        return std::pair{acik, f->result() == QDialog::Accepted};
    };
    auto [acik, kaydedildi] = ode(QStringLiteral("60"), {});
    EXPECT_EQ(acik, "Faturanın açık kalanı: 100,00 ₺");
    EXPECT_TRUE(kaydedildi);
    EXPECT_EQ(fatura::odenen(*v, iade), 6000);

    // 50 on the 40 open: declined, nothing stored.
    const QString once = iz();
    std::tie(acik, kaydedildi) = ode(QStringLiteral("50"), QStringLiteral("Vazgeç"));
    EXPECT_EQ(acik, "Faturanın açık kalanı: 40,00 ₺");
    EXPECT_FALSE(kaydedildi);
    EXPECT_EQ(son_kutu(),
              "İlgili faturanın açık kalanı 40,00 ₺; tutar onu 10,00 ₺ aşıyor. Fatura yalnız açık "
              "kalanı kadar kapansın, fazlası faturaya bağlanmadan cari hesapta ayrı kayıt olarak "
              "kalsın mı?");
    EXPECT_EQ(iz(), once);
    // Accepted: 40 linked, 10 unlinked, both on the account.
    std::tie(acik, kaydedildi) = ode(QStringLiteral("50"), {});
    EXPECT_TRUE(kaydedildi);
    EXPECT_EQ(fatura::odenen(*v, iade), 10000);
    EXPECT_EQ(
        yardim::dosyada_satirlar(yol,
                                 "SELECT tutar, COALESCE(fatura_id,'-') FROM odeme ORDER BY id"),
        (QStringList{"6000|" + QString::number(iade), "4000|" + QString::number(iade), "1000|-"}));
    EXPECT_EQ(yardim::dosyada(yol, "SELECT SUM(borc) FROM hareket WHERE tur='odeme'"), "11000");

    // A further refund opened for the settled return: shown as having nothing open, asked.
    std::tie(acik, kaydedildi) = ode(QStringLiteral("5"), {});
    EXPECT_EQ(acik, "Faturanın açık kalanı: 0,00 ₺");
    EXPECT_TRUE(kaydedildi);
    EXPECT_EQ(fatura::odenen(*v, iade), 10000);
    EXPECT_EQ(yardim::dosyada(yol, "SELECT COALESCE(fatura_id,'-') FROM odeme ORDER BY id DESC"),
              "-");

    // The core refuses what would settle more than is open.
    EXPECT_THROW(odeme::kaydet(*v, Kayit{{"yon", "odeme"},
                                         {"cari_id", musteri},
                                         {"tarih", "2026-03-11"},
                                         {"tutar", "1"},
                                         {"fatura_id", iade}}),
                 odeme::OdemeHatasi);
}

}  // namespace
