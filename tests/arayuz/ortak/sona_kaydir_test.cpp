// A table loaded on a page about to be shown opens at its last row once the page shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStackedWidget>
#include <QTest>

#include "arayuz/ortak/ortak.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

using ortak::Kolon;
using ortak::Tablo;

namespace {

Kayitlar satirlar(int n) {
    Kayitlar l;
    for (int i = 0; i < n; ++i) l << Kayit{{"id", i + 1}, {"ad", QString("Satır %1").arg(i + 1)}};
    return l;
}

bool son_satir_gorunur(Tablo& t) {
    const QModelIndex son = t.model()->index(t.model()->rowCount() - 1, 0);
    return t.viewport()->rect().contains(t.visualRect(son));
}

TEST(SonaKaydir, APageAboutToBeShownOpensAtItsLastRow) {
    yardim::uygulama();
    QStackedWidget yigin;
    yigin.resize(500, 400);
    auto* liste = new QWidget;
    auto* t = new Tablo({Kolon{.baslik = "Ad", .alan = "ad", .esnek = true}});
    yigin.addWidget(liste);
    yigin.addWidget(t);
    yigin.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&yigin));

    // Loaded and scrolled while hidden, then shown: as the detail view opens.
    t->yukle(satirlar(300), false);
    t->sona_kaydir();
    yigin.setCurrentWidget(t);
    BEKLE_TRUE(son_satir_gorunur(*t));

    // Loaded again while shown, after scrolling up.
    t->scrollToTop();
    t->yukle(satirlar(400), false);
    t->sona_kaydir();
    BEKLE_TRUE(son_satir_gorunur(*t));
}

}  // namespace
