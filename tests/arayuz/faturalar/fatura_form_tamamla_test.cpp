// Invoice lines by keyboard: the product name completer matches Turkish letters as the
// search boxes do, and the VAT box takes a rate by its typed digits.
#include <QAbstractItemView>
#include <QCompleter>

#include "fatura_form_ortak.h"

using namespace fatura_form_test;

namespace {

using FaturaKlavye = FaturaFormTest;

}  // namespace

TEST_F(FaturaKlavye, ProductNamesCompleteByTurkishLetters) {
    const QStringList adlar{"Irmak Taşı", "Işıklı Pano", "İĞNE", "ıhlamur", "ılık Su", "iğne"};
    for (const QString& ad : adlar) urun::ekle(*v, Kayit{{"ad", ad}, {"birim", "Adet"}});
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    QLineEdit* ad = f->_satirlar()[0].ad;
    QCompleter* c = ad->completer();
    const struct {
        const char* yazilan;
        QStringList beklenen;
    } durumlar[] = {
        {"i", {"İĞNE", "iğne", "Vida 4x40"}},
        {"İ", {"İĞNE", "iğne", "Vida 4x40"}},
        {"I", {"Irmak Taşı", "Işıklı Pano", "ıhlamur", "ılık Su"}},
        {"ı", {"Irmak Taşı", "Işıklı Pano", "ıhlamur", "ılık Su"}},
        {"IŞI", {"Işıklı Pano"}},
        {"ĞN", {"İĞNE", "iğne"}},
        {"vİd", {"Vida 4x40"}},
    };
    for (const auto& d : durumlar) {
        ad->setFocus();
        ad->selectAll();
        ad->del();
        yardim::yaz(ad, QString::fromUtf8(d.yazilan));
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->popup()->isVisible(); }, 3000)) << d.yazilan;
        QStringList bulunan;
        for (int i = 0; i < c->completionModel()->rowCount(); ++i)
            bulunan << c->completionModel()->index(i, 0).data().toString();
        QStringList beklenen = d.beklenen;
        bulunan.sort();
        beklenen.sort();
        EXPECT_EQ(bulunan.join(u','), beklenen.join(u',')) << d.yazilan;
        c->popup()->hide();
    }
    // Picked from the list: the product's own name and its card.
    ad->selectAll();
    ad->del();
    yardim::yaz(ad, QStringLiteral("iğN"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return c->popup()->isVisible(); }, 3000));
    QTest::keyClick(c->popup(), Qt::Key_Down);
    QTest::keyClick(c->popup(), Qt::Key_Return);
    EXPECT_TRUE(ad->text() == u"İĞNE" || ad->text() == u"iğne") << ad->text().toStdString();
    EXPECT_GT(ad->property("urun_id").toLongLong(), 0);
}

TEST_F(FaturaKlavye, VatBoxTakesTheRateByItsDigits) {
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    QComboBox* kdv = f->_satirlar()[0].kdv;
    kdv->setFocus();
    ASSERT_EQ(odak(), kdv);
    const struct {
        const char* yazilan;
        const char* oran;
    } durumlar[] = {
        {"20", "%20"}, {"10", "%10"}, {"1", "%1"}, {"0", "%0"}, {"2", "%20"}, {"5", "%20"},
    };
    for (const auto& d : durumlar) {
        kdv->setCurrentIndex(kdv->findText("%0") == 0 ? 1 : 0);
        QTest::qWait(QApplication::keyboardInputInterval() + 50);  // a new entry
        const int once = kdv->currentIndex();
        QTest::keyClicks(kdv, d.yazilan);
        if (QByteArray(d.yazilan) == "5")  // no rate starts with it: the box keeps its rate
            EXPECT_EQ(kdv->currentIndex(), once);
        else
            EXPECT_EQ(kdv->currentText(), QString::fromUtf8(d.oran)) << d.yazilan;
    }
    // The line's amount follows the chosen rate, and Enter still moves on.
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(kdv, "10");
    EXPECT_EQ(f->_satirlar()[0].kdv->currentData().toInt(), 10);
    QTest::keyClick(kdv, Qt::Key_Return);
    EXPECT_NE(odak(), kdv);
}
