// Foreign-currency records through the real forms, with the central bank's lists served
// by a local server that answers late: a record is saved only with a rate fetched for
// its date or typed, a fetched rate follows the date and the currency, the rate field's
// tooltip says where its value comes from, and the cheque collection dialog offers only
// the accounts the core takes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "arayuz/cariler/cari_form.h"
#include "arayuz/cariler/cariler.h"
#include "arayuz/faturalar/fatura_form.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tahsilat/odeme_form.h"
#include "arayuz/tahsilat/tahsilat_sayfasi.h"
#include "cekirdek/doviz.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"
#include "yardim/http_sunucu.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The rate service's network thread stops when the program ends.
struct AgOrtami : ::testing::Environment {
    void TearDown() override { doviz::kapat(); }
};
[[maybe_unused]] auto* const g_ag = ::testing::AddGlobalTestEnvironment(new AgOrtami);

const QDate BUGUN(2025, 6, 2);  // the rate service's today: the days below are archive lists
const QString G1 = QStringLiteral("2025-03-03");  // its list comes late
const QString G2 = QStringLiteral("2025-03-04");
const int GEC_MS = 700;

const QString YOK = QStringLiteral("Kur yok: elle yazın ya da TCMB düğmesiyle alın");

QByteArray liste(const char* tarih, const char* usd_alis, const char* usd_satis,
                 const char* eur_alis, const char* eur_satis) {
    auto para = [](const char* kod, const char* a, const char* s) {
        return QByteArray("<Currency CurrencyCode=\"") + kod + "\"><Unit>1</Unit><ForexBuying>" +
               a + "</ForexBuying><ForexSelling>" + s + "</ForexSelling></Currency>";
    };
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Tarih_Date Tarih=\"") + tarih +
           "\">" + para("USD", usd_alis, usd_satis) + para("EUR", eur_alis, eur_satis) +
           "</Tarih_Date>";
}

QString mesaj(const char* alan, const char* tarih, const char* pb) {
    return u'"' + QString::fromUtf8(alan) + QStringLiteral("\" alanında ") +
           QString::fromLatin1(tarih) + QStringLiteral(" tarihi için ") + QString::fromLatin1(pb) +
           QStringLiteral(" kuru yok. Kuru elle yazın ya da TCMB düğmesiyle alın.");
}

class KurFormlari : public ::testing::Test {
  protected:
    void SetUp() override {
        yardim::uygulama();
        sunucu = std::make_unique<yardim::HttpSunucu>();  // needs the application
        ASSERT_TRUE(tmp.gecerli());
        v = std::make_unique<veri::Veri>(tmp.yol(QStringLiteral("Kur Ltd 2025.kovd")));
        doviz::_onbellek_temizle();
        doviz::_bugun_sabitle(BUGUN);
        doviz::Ayarlar a;
        a.tcmb_kok = sunucu->kok();
        a.duz_http_izni = true;
        doviz::ayarla(a);
        yanit(QDate::fromString(G1, Qt::ISODate),
              liste("03.03.2025", "36.10", "36.20", "38.10", "38.20"), GEC_MS);
        yanit(QDate::fromString(G2, Qt::ISODate),
              liste("04.03.2025", "36.50", "36.60", "38.50", "38.60"));
        // The forms' own date is the real today: the service's "today" list, late too.
        yanit(std::nullopt, liste("02.06.2025", "39.00", "39.10", "41.00", "41.10"), GEC_MS);
        // The real service behind the kit's hook.
        kanca.kur = [](const QString& p, const QString& t, const QString& tur) {
            const doviz::KurSonucu r = doviz::kur(p, t, tur);
            return ortak::KurCevabi{r.kur, r.metin};
        };
        musteri = cari(QStringLiteral("Işık Yapı"), QStringLiteral("TRY"));
        dolar = cari(QStringLiteral("Global Trade"), QStringLiteral("USD"));
        euro = cari(QStringLiteral("Euro GmbH"), QStringLiteral("EUR"));
    }
    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                return ortak::KurGiris::_suren_getirmeler() == 0 &&
                       OdemeForm::_suren_getirmeler() == 0 && FaturaForm::_suren_getirmeler() == 0;
            },
            10000));
        QCoreApplication::processEvents();
        doviz::_bugun_sabitle(std::nullopt);
        doviz::ayarla(doviz::Ayarlar{});
        doviz::_onbellek_temizle();
        v->kapat();
    }

    void yanit(const std::optional<QDate>& gun, const QByteArray& govde, int gecikme = 0) {
        yardim::HttpYanit y;
        y.govde = govde;
        y.basliklar = {{"Content-Type", "text/xml; charset=UTF-8"}};
        y.gecikme_ms = gecikme;
        sunucu->yanit(yol(gun), y);
    }
    QString yol(const std::optional<QDate>& gun) const {
        return doviz::_adres(gun).mid(sunucu->kok().size());
    }
    int istek(const QString& gun) const {
        return sunucu->sayi(yol(QDate::fromString(gun, Qt::ISODate)));
    }
    qint64 cari(const QString& unvan, const QString& pb) {
        return v->ekle(QStringLiteral("cari"), Kayit{{"unvan", unvan}, {"para", pb}});
    }
    qint64 say(const char* tablo) {
        return v->deger(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tablo))
            .toLongLong();
    }
    static bool bosta(QPushButton* b) {
        return QTest::qWaitFor([b] { return b->isEnabled(); }, yardim::BEKLEME_MS);
    }
    // Every fetch a form started has been answered and its answer handled.
    static void cevaplar_gelir() {
        BEKLE_EQ(ortak::KurGiris::_suren_getirmeler() + OdemeForm::_suren_getirmeler() +
                     FaturaForm::_suren_getirmeler(),
                 0);
        yardim::gelenleri_isle();
    }
    static void yaz(ortak::ParaGiris* g, const QString& metin) {
        g->selectAll();
        g->clear();
        QTest::keyClicks(g, metin);
    }

    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar kanca;
    std::unique_ptr<yardim::HttpSunucu> sunucu;
    std::unique_ptr<veri::Veri> v;
    qint64 musteri = 0, dolar = 0, euro = 0;
};

// ---- Payment form ------------------------------------------------------------------------

TEST_F(KurFormlari, PaymentFromLiraToDollarIsSavedOnlyWithTheRateOfItsDate) {
    OdemeForm f(*v, QStringLiteral("odeme"), musteri);
    f.show();
    f.tarih->setIso(G2);
    f.para->setCurrentText(QStringLiteral("USD"));
    yaz(f.tutar, QStringLiteral("1000"));
    // The lira's 1 is no rate: the field is emptied and marked; refused, naming the field,
    // focus there, nothing stored.
    EXPECT_EQ(f.kur->text(), "");
    EXPECT_EQ(f.kur->objectName(), "hatali");
    EXPECT_EQ(f.kur->toolTip(), YOK);
    f.kaydet_b->click();
    ASSERT_FALSE(kanca.kutular.isEmpty());
    EXPECT_EQ(kanca.kutular.last().metin, mesaj("Kur", "04.03.2025", "USD"));
    EXPECT_EQ(f.focusWidget(), f.kur);
    EXPECT_EQ(say("odeme"), 0);

    // Fetched for its date.
    f.kur_dugme->click();
    ASSERT_TRUE(bosta(f.kur_dugme));
    EXPECT_EQ(f.kur->text(), "36,5000");
    EXPECT_EQ(f.kur->toolTip(), "TCMB döviz alış kuru (04.03.2025)");
    // The date moves: the new date's list (late) is asked at once; until it lands the
    // shown rate is the old date's and saving is refused.
    f.tarih->setIso(G1);
    EXPECT_FALSE(f.kur_dugme->isEnabled());
    f.kaydet_b->click();
    EXPECT_EQ(kanca.kutular.last().metin, mesaj("Kur", "03.03.2025", "USD"));
    EXPECT_EQ(say("odeme"), 0);
    ASSERT_TRUE(bosta(f.kur_dugme));
    EXPECT_EQ(f.kur->text(), "36,1000");
    EXPECT_EQ(f.kur->toolTip(), "TCMB döviz alış kuru (03.03.2025)");
    EXPECT_EQ(istek(G1), 1);
    f.kaydet_b->click();
    ASSERT_EQ(f.result(), QDialog::Accepted);
    const Kayit o = odeme::getir(*v, *f.oid);
    EXPECT_EQ(para::dec(o.deger("kur")), para::dec("36.1"));
    EXPECT_EQ(o.tam("tl_tutar"), 3610000);
}

TEST_F(KurFormlari, PaymentAccountRateFollowsTheDateButATypedOneStays) {
    OdemeForm f(*v, QStringLiteral("tahsilat"), dolar);
    f.show();
    yaz(f.tutar, QStringLiteral("3620"));
    // Preset account: nothing fetched, and nothing saved without the account rate.
    EXPECT_EQ(f.cari_kur->giris->toolTip(), YOK);
    f.kaydet_b->click();
    EXPECT_EQ(kanca.kutular.last().metin,
              mesaj("Cari kuru (1 USD = TL)",
                    qPrintable(QDate::currentDate().toString("dd.MM.yyyy")), "USD"));
    EXPECT_EQ(f.focusWidget(), f.cari_kur->giris);
    // A date change fetches it; the late answer of the first date is dropped for the
    // second, which is asked at once.
    f.tarih->setIso(G1);
    f.tarih->setIso(G2);
    ASSERT_TRUE(bosta(f.cari_kur->dugme));
    cevaplar_gelir();
    EXPECT_EQ(f.cari_kur->giris->text(), "36,6000");
    EXPECT_EQ(f.cari_kur->giris->toolTip(), "TCMB döviz satış kuru (04.03.2025)");
    // A rate typed while another is on its way stays, and is never replaced by a fetch.
    f.tarih->setIso(G1);
    EXPECT_FALSE(f.cari_kur->dugme->isEnabled());
    yaz(f.cari_kur->giris, QStringLiteral("36,2"));
    EXPECT_TRUE(f.cari_kur->dugme->isEnabled());
    EXPECT_EQ(f.cari_kur->giris->toolTip(), "Elle girilen kur");
    cevaplar_gelir();
    f.tarih->setIso(G2);
    cevaplar_gelir();
    EXPECT_EQ(f.cari_kur->giris->text(), "36,2");
    f.kaydet_b->click();
    ASSERT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(odeme::getir(*v, *f.oid).metin("cari_kur"), "36.2");
}

// ---- Invoice form ------------------------------------------------------------------------

TEST_F(KurFormlari, InvoiceWithADollarAccountTakesTheRateOfTheDateShown) {
    FaturaForm f(*v, QStringLiteral("satis"), std::nullopt, dolar);
    f.show();
    // The preset account's currency fetches the (late) rate of today at once...
    EXPECT_EQ(f.para->currentText(), "USD");
    EXPECT_FALSE(f.kur_dugme->isEnabled());
    EXPECT_EQ(f.kur_kaynak->tur(), ortak::KurKaynagi::Tur::Yok);
    // ...the date changes at once: its own rate is asked and stands.
    f.tarih->setIso(G2);
    ASSERT_TRUE(bosta(f.kur_dugme));
    cevaplar_gelir();  // the first answer has come and gone
    EXPECT_EQ(f.kur->text(), "36,5000");
    EXPECT_EQ(f.kur->toolTip(), "TCMB döviz alış kuru (04.03.2025)");
    EXPECT_EQ(istek(G2), 1);
    EXPECT_EQ(sunucu->sayi(yol(std::nullopt)), 1);

    auto s = f._satirlar();
    s[0].ad->setText(QStringLiteral("Danışmanlık"));
    s[0].fiyat->setText(QStringLiteral("100"));
    f.kes_b->click();
    ASSERT_EQ(f.result(), QDialog::Accepted);
    const Kayit k = fatura::getir(*v, *f.fid);
    EXPECT_EQ(para::dec(k.deger("kur")), para::dec("36.5"));
    EXPECT_EQ(k.tam("tl_tutar"), para::kurus(para::tutar(k.tam("odenecek")) * para::dec("36.5")));
}

TEST_F(KurFormlari, InvoiceKeepsATypedRateAndRefusesTheLiraDefault) {
    kanca.kur = [](const QString&, const QString&, const QString&) {
        return ortak::KurCevabi{std::nullopt, QStringLiteral("Kur alınamadı.")};
    };
    FaturaForm f(*v, QStringLiteral("satis"), std::nullopt, musteri);
    f.show();
    f.tarih->setIso(G2);
    f.para->setCurrentText(QStringLiteral("EUR"));  // the service fails: no figure shown
    ASSERT_TRUE(bosta(f.kur_dugme));
    EXPECT_EQ(f.kur->text(), "");
    EXPECT_EQ(f.kur->objectName(), "hatali");
    EXPECT_EQ(f.kur->toolTip(), YOK);
    auto s = f._satirlar();
    s[0].ad->setText(QStringLiteral("Danışmanlık"));
    s[0].fiyat->setText(QStringLiteral("100"));
    for (QPushButton* b : {f.taslak_b, f.kes_b}) {
        b->click();
        EXPECT_EQ(kanca.kutular.last().metin, mesaj("Kur (1 döviz = TL)", "04.03.2025", "EUR"));
        EXPECT_EQ(f.focusWidget(), f.kur);
    }
    EXPECT_EQ(say("fatura"), 0);

    // With the real service again: a rate typed while the fetch runs stays.
    kanca.kur = [](const QString& p, const QString& t, const QString& tur) {
        const doviz::KurSonucu r = doviz::kur(p, t, tur);
        return ortak::KurCevabi{r.kur, r.metin};
    };
    f.tarih->setIso(G1);
    f.kur_dugme->click();
    yaz(f.kur, QStringLiteral("38,75"));
    EXPECT_TRUE(f.kur_dugme->isEnabled());
    EXPECT_EQ(f.kur->toolTip(), "Elle girilen kur");
    cevaplar_gelir();
    f.tarih->setIso(G2);  // a typed rate is not asked again
    cevaplar_gelir();
    EXPECT_EQ(f.kur->text(), "38,75");
    f.kes_b->click();
    ASSERT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(fatura::getir(*v, *f.fid).metin("kur"), "38.75");
}

// ---- Account card and debit / credit note --------------------------------------------------

TEST_F(KurFormlari, OpeningBalanceRateFollowsItsDate) {
    CariForm f(*v);
    f.show();
    f.unvan->setText(QStringLiteral("Yeni Dolar Ltd"));
    f.acilis_tarih->setIso(G2);
    f.para->setCurrentIndex(f.para->findData(QStringLiteral("USD")));
    ASSERT_TRUE(bosta(f.acilis_kur->dugme));
    EXPECT_EQ(f.acilis_kur->giris->text(), "36,6000");
    f.acilis->setText(QStringLiteral("100"));
    // The date changes afterwards: the rate of the new date (late) is asked; meanwhile
    // saving is refused.
    f.acilis_tarih->setIso(G1);
    EXPECT_FALSE(f.acilis_kur->dugme->isEnabled());
    f.kaydet->click();
    EXPECT_EQ(kanca.kutular.last().metin, mesaj("Kur (1 döviz = TL)", "03.03.2025", "USD"));
    EXPECT_EQ(f.focusWidget(), f.acilis_kur->giris);
    EXPECT_EQ(say("cari"), 3);
    ASSERT_TRUE(bosta(f.acilis_kur->dugme));
    EXPECT_EQ(f.acilis_kur->giris->text(), "36,2000");
    EXPECT_EQ(f.acilis_kur->giris->toolTip(), "TCMB döviz satış kuru (03.03.2025)");
    f.kaydet->click();
    ASSERT_EQ(f.result(), QDialog::Accepted);
    const auto h = v->q1(QStringLiteral("SELECT * FROM hareket WHERE cari_id=?"), {*f.cid});
    ASSERT_TRUE(h);
    EXPECT_EQ(para::dec(h->deger("kur")), para::dec("36.2"));
    EXPECT_EQ(h->tam("borc"), 362000);
}

TEST_F(KurFormlari, DebitNoteRateFollowsItsDate) {
    DekontForm d(*v, euro);
    d.show();
    // Today's rate is on its way when the date changes: the new date's stands.
    EXPECT_FALSE(d.kur->dugme->isEnabled());
    d.tarih->setIso(G1);
    yaz(d.tutar, QStringLiteral("10"));
    d.kaydet_b->click();
    EXPECT_EQ(kanca.kutular.last().metin, mesaj("Kur (1 EUR = TL)", "03.03.2025", "EUR"));
    ASSERT_TRUE(bosta(d.kur->dugme));
    BEKLE_EQ(d.kur->giris->text(), "38,2000");
    d.kaydet_b->click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    const auto h = v->q1(QStringLiteral("SELECT * FROM hareket WHERE cari_id=?"), {euro});
    ASSERT_TRUE(h);
    EXPECT_EQ(para::dec(h->deger("kur")), para::dec("38.2"));
    EXPECT_EQ(h->tam("borc"), 38200);
    EXPECT_EQ(h->metin("tarih"), G1);
}

// Nothing anywhere was stored at rate 1 for a foreign currency.
TEST_F(KurFormlari, NoForeignRecordCarriesTheLiraDefault) {
    OdemeForm o(*v, QStringLiteral("tahsilat"), musteri);
    o.para->setCurrentText(QStringLiteral("EUR"));
    yaz(o.tutar, QStringLiteral("5"));
    o.kaydet_b->click();
    FaturaForm f(*v, QStringLiteral("alis"), std::nullopt, dolar);
    f.kur->setText(QStringLiteral("1"));
    f.kes_b->click();
    EXPECT_EQ(
        v->deger("SELECT COUNT(*) FROM odeme WHERE para<>'TRY' AND CAST(kur AS REAL)=1").toInt() +
            v->deger("SELECT COUNT(*) FROM fatura WHERE para<>'TRY' AND CAST(kur AS REAL)=1")
                .toInt(),
        0);
}

// ---- Cheque and note collection ------------------------------------------------------------

TEST_F(KurFormlari, CollectionDialogOffersOnlyAccountsTheCoreTakes) {
    const qint64 usd_banka =
        odeme::hesap_ekle(*v, Kayit{{"ad", "Dolar Hesabı"}, {"tur", "banka"}, {"para", "USD"}});
    odeme::hesap_ekle(*v, Kayit{{"ad", "Euro Hesabı"}, {"tur", "banka"}, {"para", "EUR"}});
    odeme::hesap_ekle(*v, Kayit{{"ad", "TL Banka"}, {"tur", "banka"}, {"para", "TRY"}});
    auto cek = [&](const char* pb) {
        return odeme::kaydet(*v, Kayit{{"yon", "tahsilat"},
                                       {"cari_id", musteri},
                                       {"tutar", "100"},
                                       {"para", pb},
                                       {"kur", "36"},
                                       {"sekil", "cek"},
                                       {"evrak_no", "C1"},
                                       {"evrak_vade", "2025-07-01"}});
    };
    const struct {
        const char* pb;
        QStringList beklenen;
    } durumlar[] = {
        {"TRY", {"Ana Kasa  ·  Kasa", "TL Banka  ·  Banka"}},
        {"USD", {"Ana Kasa  ·  Kasa", "Dolar Hesabı  ·  Banka", "TL Banka  ·  Banka"}},
    };
    for (const auto& d : durumlar) {
        const qint64 oid = cek(d.pb);
        EvrakIslem e(*v, QStringLiteral("tahsil"), nullptr, QString::fromLatin1(d.pb));
        QStringList gorulen;
        for (int i = 0; i < e.hesap->count(); ++i) gorulen << e.hesap->itemText(i);
        EXPECT_EQ(gorulen, d.beklenen) << d.pb;
        // Every account offered is one the core books the paper on.
        for (int i = 0; i < e.hesap->count(); ++i) {
            EXPECT_NO_THROW(
                odeme::evrak_durum(*v, oid, QStringLiteral("tahsil"), e.hesap->itemData(i)))
                << d.pb << " " << gorulen[i].toStdString();
            odeme::evrak_durum(*v, oid, QStringLiteral("portfoy"));
        }
    }
    // A lira paper on the dollar account is what the core refuses.
    EXPECT_THROW(odeme::evrak_durum(*v, cek("TRY"), QStringLiteral("tahsil"), usd_banka),
                 odeme::OdemeHatasi);
}

}  // namespace
