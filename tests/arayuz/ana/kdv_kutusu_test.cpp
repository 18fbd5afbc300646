// The VAT boxes of the invoice lines, the product card and the settings: a typed rate
// that equals an item picks that item, a prefix only when none equals it.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDate>

#include "arayuz/ana/ana_ortak.h"
#include "arayuz/ayarlar/ayarlar.h"
#include "arayuz/faturalar/fatura_form.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/urunler/urun_form.h"

namespace {

class KdvKutusu : public ana_test::AnaTest {
  protected:
    // Types `metin` into `kutu` of the shown window `p` and returns the rate it holds then.
    static int yaz(QWidget& p, QComboBox* kutu, const QString& metin) {
        p.show();
        p.activateWindow();
        if (!QTest::qWaitForWindowActive(&p)) return -2;
        kutu->setFocus();
        QTest::keyClicks(kutu, metin);
        return kutu->currentData().toInt();
    }
};

struct Durum {
    const char* yazilan;
    int oran;
};
const Durum DURUMLAR[] = {{"1", 1}, {"10", 10}, {"%1", 1}, {"%10", 10}, {"20", 20},
                          {"%2", 20}, {"0", 0},  {"%0", 0}};

TEST_F(KdvKutusu, TypedRateEqualToAnItemPicksIt) {
    pencere();
    for (const Durum& d : DURUMLAR) {
        const QString m = QString::fromLatin1(d.yazilan);
        SCOPED_TRACE(d.yazilan);
        {
            QWidget p;
            auto* k = new QComboBox(&p);
            ortak::kdv_kutusu(k);
            EXPECT_EQ(yaz(p, k, m), d.oran) << "kit";
        }
        {
            UrunForm f(*v);
            EXPECT_EQ(yaz(f, f.kdv, m), d.oran) << "product";
        }
        {
            FaturaForm f(*v);
            EXPECT_EQ(yaz(f, f._satirlar().first().kdv, m), d.oran) << "invoice line";
        }
        {
            AyarlarDialog a(w.get(), QStringLiteral("Fatura"));
            EXPECT_EQ(yaz(a, a.kdv, m), d.oran) << "settings";
        }
    }
}

// In the open list the typed rate is highlighted alike, and Enter takes it.
TEST_F(KdvKutusu, OpenListTakesTheEqualRate) {
    QWidget p;
    auto* k = new QComboBox(&p);
    ortak::kdv_kutusu(k);
    p.show();
    p.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&p));
    k->setFocus();
    k->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return k->view()->isVisible(); }, 3000));
    QTest::keyClicks(k->view(), QStringLiteral("%1"));
    QTest::keyClick(k->view(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !k->view()->isVisible(); }, 3000));
    EXPECT_EQ(k->currentData().toInt(), 1);
}

}  // namespace
