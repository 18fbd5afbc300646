// Returns settled by the record that refunds them, through the real invoice list, its row
// menu, the invoice form and the payment form: a sales return is paid back to the
// customer, a purchase return collected from the supplier; partial refunds add up, a
// settled return offers no further refund, and cancelling a refund reopens it.
#include <QComboBox>
#include <QMenu>
#include <QPushButton>

#include "arayuz/ana/ana_ortak.h"
#include "arayuz/faturalar/fatura_form.h"
#include "arayuz/faturalar/faturalar.h"
#include "arayuz/ortak/donem_secici.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tahsilat/odeme_form.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"

using namespace ana_test;

namespace {

Sayfa* yapici(const QString& k, AnaPencere* a) {
    if (k == u"faturalar") return new FaturalarSayfasi(a);
    return deneme_sayfasi(k, a);
}

QStringList metinler(QMenu* m) {
    QStringList l;
    for (QAction* a : m->actions()) l << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return l;
}

QList<qint64> sunulanlar(const QComboBox* c) {
    QList<qint64> l;
    for (int i = 0; i < c->count(); ++i)
        if (!c->itemData(i).isNull()) l << c->itemData(i).toLongLong();
    return l;
}

// What the payment form showed when it opened.
struct Gorulen {
    QString yon, tutar;
    qint64 bagli = 0;
    QList<qint64> sunulan;
};

class IadeOdeme : public AnaTest {
  protected:
    void SetUp() override {
        AnaTest::SetUp();
        musteri = v->ekle("cari", Kayit{{"unvan", "Işık Yapı"}, {"tur", "musteri"}});
        tedarikci = v->ekle("cari", Kayit{{"unvan", "Çağrı Gıda"}, {"tur", "tedarikci"}});
        pencere(yapici);
        s = sayfa<FaturalarSayfasi>("faturalar");
        ASSERT_TRUE(s);
    }

    // An issued invoice of one line without VAT.
    qint64 fatura(const char* yon, qint64 cari, const char* tip, const char* fiyat) {
        return fatura::kaydet(*v,
                              Kayit{{"yon", yon},
                                    {"cari_id", cari},
                                    {"tarih", "2025-03-01"},
                                    {"tip", tip},
                                    {"no", QStringLiteral("N%1%2").arg(yon, tip)}},
                              {Kayit{{"ad", "Kalem"}, {"fiyat", fiyat}, {"kdv_oran", 0}}},
                              QStringLiteral("kesildi"));
    }
    void goster(const QString& yon) {
        w->git(QStringLiteral("faturalar"));
        s->yon->sec(yon);
        s->donem->cb->setCurrentIndex(s->donem->cb->findData(QStringLiteral("tum")));
        s->yenile();
    }
    Kayit satir(qint64 fid) const {
        for (const Kayit& r : s->tablo->satirlar())
            if (r.tam("id") == fid) return r;
        return {};
    }
    QStringList menu(qint64 fid) {
        std::unique_ptr<QMenu> m(s->tablo->_menu_kur(satir(fid)));
        return metinler(m.get());
    }
    // The payment form that opens next: records what it shows, then saves it with
    // `tutar` (empty: the preset amount).
    void odemeyi_kaydet(Gorulen& g, const QString& tutar) {
        kanca.pencere = [&g, tutar](QDialog& d) {
            auto& o = dynamic_cast<OdemeForm&>(d);
            g.yon = o.yon->secili().value_or(QString());
            g.tutar = o.tutar->text();
            g.bagli = o.fatura->currentData().toLongLong();
            g.sunulan = sunulanlar(o.fatura);
            if (!tutar.isEmpty()) o.tutar->setText(tutar);
            o._kaydet();
            return o.result();
        };
    }
    // Chooses `giris` in the list's row menu of `fid` and saves the payment form.
    Gorulen listeden(qint64 fid, const QString& giris, const QString& tutar = {}) {
        Gorulen g;
        odemeyi_kaydet(g, tutar);
        std::unique_ptr<QMenu> m(s->tablo->_menu_kur(satir(fid)));
        QAction* a = nullptr;
        for (QAction* x : m->actions())
            if (x->text() == giris) a = x;
        EXPECT_TRUE(a) << giris.toStdString();
        if (a) a->trigger();
        kanca.pencere = nullptr;
        return g;
    }
    qint64 bagli_kayit(qint64 fid, const char* yon) {
        return v
            ->deger("SELECT COUNT(*) FROM odeme WHERE fatura_id=? AND yon=? AND durum='gecerli'",
                    {fid, yon})
            .toLongLong();
    }

    qint64 musteri = 0, tedarikci = 0;
    FaturalarSayfasi* s = nullptr;
};

const QStringList KAPALI_MENU{"Aç", "PDF", "Yazdır", "Kopyala", "—", "Cariyi aç", "—", "İptal et"};

TEST_F(IadeOdeme, SalesReturnIsRefundedInPartsUntilPaid) {
    const qint64 satis = fatura("satis", musteri, "SATIS", "500");
    const qint64 iade = fatura("satis", musteri, "IADE", "100");
    goster(QStringLiteral("satis"));
    EXPECT_TRUE(menu(iade).contains("Ödeme yap"));

    // 60 of 100: the payment offers the return (never the sale) and is linked to it.
    Gorulen g = listeden(iade, QStringLiteral("Ödeme yap"), QStringLiteral("60"));
    EXPECT_EQ(g.yon, "odeme");
    EXPECT_EQ(g.tutar, "100,00");
    EXPECT_EQ(g.bagli, iade);
    EXPECT_EQ(g.sunulan, QList<qint64>{iade});
    EXPECT_EQ(fatura::odenen(*v, iade), 6000);
    // The rest is preset next time; with it the return is paid.
    g = listeden(iade, QStringLiteral("Ödeme yap"));
    EXPECT_EQ(g.tutar, "40,00");
    EXPECT_EQ(g.bagli, iade);
    EXPECT_EQ(fatura::odenen(*v, iade), 10000);
    EXPECT_EQ(bagli_kayit(iade, "odeme"), 2);
    EXPECT_EQ(menu(iade), KAPALI_MENU);

    // The invoice form of the settled return offers no refund either.
    {
        FaturaForm f(*v, QStringLiteral("satis"), iade, std::nullopt, w.get());
        EXPECT_EQ(metinler(f.islem->menu()),
                  (QStringList{"PDF", "Kopyala (yeni fatura)", "—", "Faturayı iptal et"}));
    }

    // A collection from the customer lists the sale, never the return; a new payment
    // to the customer no longer lists the settled return.
    {
        OdemeForm t(*v, QStringLiteral("tahsilat"), musteri);
        EXPECT_EQ(sunulanlar(t.fatura), QList<qint64>{satis});
        OdemeForm o(*v, QStringLiteral("odeme"), musteri);
        EXPECT_TRUE(sunulanlar(o.fatura).isEmpty());
    }
    // A collection linked to the return by an older version settles nothing.
    v->ekle("odeme", Kayit{{"yon", "tahsilat"},
                           {"tarih", "2025-03-02"},
                           {"cari_id", musteri},
                           {"tutar", 5000},
                           {"tl_tutar", 5000},
                           {"fatura_id", iade}});
    EXPECT_EQ(fatura::odenen(*v, iade), 10000);

    // Cancelling the first refund reopens the return with 60 to pay.
    const qint64 ilk =
        v->deger("SELECT MIN(id) FROM odeme WHERE fatura_id=? AND yon='odeme'", {iade})
            .toLongLong();
    odeme::iptal(*v, ilk);
    w->degisti();
    EXPECT_EQ(fatura::odenen(*v, iade), 4000);
    EXPECT_TRUE(menu(iade).contains("Ödeme yap"));
    g = listeden(iade, QStringLiteral("Ödeme yap"));
    EXPECT_EQ(g.tutar, "60,00");
    EXPECT_EQ(fatura::odenen(*v, iade), 10000);
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());
}

TEST_F(IadeOdeme, PurchaseReturnIsCollectedFromTheSupplier) {
    const qint64 alis = fatura("alis", tedarikci, "SATIS", "300");
    const qint64 iade = fatura("alis", tedarikci, "IADE", "100");
    goster(QStringLiteral("alis"));
    Gorulen g = listeden(iade, QStringLiteral("Tahsilat al"), QStringLiteral("60"));
    EXPECT_EQ(g.yon, "tahsilat");
    EXPECT_EQ(g.tutar, "100,00");
    EXPECT_EQ(g.bagli, iade);
    EXPECT_EQ(g.sunulan, QList<qint64>{iade});
    g = listeden(iade, QStringLiteral("Tahsilat al"));
    EXPECT_EQ(g.tutar, "40,00");
    EXPECT_EQ(fatura::odenen(*v, iade), 10000);
    EXPECT_EQ(bagli_kayit(iade, "tahsilat"), 2);
    EXPECT_EQ(menu(iade), KAPALI_MENU);
    // A payment to the supplier lists the purchase, never the return.
    OdemeForm o(*v, QStringLiteral("odeme"), tedarikci);
    EXPECT_EQ(sunulanlar(o.fatura), QList<qint64>{alis});
}

TEST_F(IadeOdeme, TheInvoiceFormRefundsItsReturn) {
    const qint64 iade = fatura("satis", musteri, "IADE", "100");
    odeme::kaydet(
        *v, Kayit{{"yon", "odeme"}, {"cari_id", musteri}, {"tutar", "30"}, {"fatura_id", iade}});
    FaturaForm f(*v, QStringLiteral("satis"), iade, std::nullopt, w.get());
    Gorulen g;
    odemeyi_kaydet(g, {});
    QAction* a = nullptr;
    for (QAction* x : f.islem->menu()->actions())
        if (x->text() == u"Ödeme yap") a = x;
    ASSERT_TRUE(a);
    a->trigger();
    EXPECT_EQ(g.yon, "odeme");
    EXPECT_EQ(g.tutar, "70,00");
    EXPECT_EQ(g.bagli, iade);
    EXPECT_EQ(fatura::odenen(*v, iade), 10000);
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());
}

}  // namespace
