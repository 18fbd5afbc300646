// Pages of the main window are built when first shown, each once, in its row's place.
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include "arayuz/ana/ana_ortak.h"

namespace {

// ---- Pages built when first shown -------------------------------------------------------

class Tembel : public ana_test::AnaTest {
  protected:
    // The deneme pages, counting how often each key was built.
    AnaPencere& sayan_pencere(bool ilk_sayfa = false) {
        return pencere(
            [this](const QString& k, AnaPencere* a) {
                ++kurulan[k];
                return ana_test::deneme_sayfasi(k, a);
            },
            ilk_sayfa);
    }
    QStringList kurulu() const {
        QStringList l;
        for (const auto& s : w->sayfalar) l << s.first;
        return l;
    }
    QMap<QString, int> kurulan;
};

// The window's frame comes first, alone in its turn of the event loop; the accounts page
// is built in a later turn, put in its place and loaded in the one after, its row in the
// menu and its title shown from the start.
TEST_F(Tembel, TheFirstPageComesInTheTurnsAfterTheFrame) {
    AnaPencere& a = sayan_pencere();
    EXPECT_TRUE(kurulu().isEmpty());
    EXPECT_EQ(a.baslik->text(), "Cariler");
    EXPECT_TRUE(a.menu_dugmeleri.value("cariler")->isChecked());
    EXPECT_EQ(kurulan.value("cariler"), 0) << "built with the frame";
    QElapsedTimer z;
    z.start();
    while (!kurulan.value("cariler") && z.elapsed() < 15000) QCoreApplication::processEvents();
    EXPECT_EQ(kurulan.value("cariler"), 1);
    EXPECT_TRUE(ana_test::gunluk().isEmpty()) << "built and loaded in one turn";
    BEKLE_EQ(ana_test::gunluk(), QStringList{"yenile:cariler"});
    EXPECT_EQ(kurulu(), QStringList{"cariler"});
    EXPECT_EQ(a.yigin->currentWidget(), a.kurulu("cariler"));
    EXPECT_FALSE(a._ilk);
}

// Whatever asks for a page before then has the first page built and shown at once, as
// when it was built with the window; a page chosen first (a key, the menu) takes its place.
TEST_F(Tembel, APageAskedForBeforeTheFirstIsShown) {
    {
        AnaPencere& a = sayan_pencere();
        Sayfa* urun = a.sayfa("urunler");
        EXPECT_EQ(kurulu(), (QStringList{"cariler", "urunler"}));
        EXPECT_EQ(a.yigin->widget(5), urun);
        EXPECT_EQ(a.yigin->currentWidget(), a.kurulu("cariler"));
        EXPECT_EQ(ana_test::gunluk(), QStringList{"yenile:cariler"});
    }
    {
        // Built ahead but not yet in its place when another page is chosen: put in its place
        // when chosen later, never built twice.
        ana_test::gunluk().clear();
        kurulan.clear();
        AnaPencere& a = sayan_pencere();
        QElapsedTimer z;
        z.start();
        while (kurulan.value("cariler") == 0 && z.elapsed() < 15000)
            QCoreApplication::processEvents();
        EXPECT_TRUE(kurulu().isEmpty());
        a.git("faturalar");
        QTest::qWait(100);  // nor does it come over the page chosen
        EXPECT_EQ(kurulu(), QStringList{"faturalar"});
        EXPECT_EQ(a.yigin->currentWidget(), a.kurulu("faturalar"));
        a.git("cariler");
        EXPECT_EQ(kurulan.value("cariler"), 1);
        EXPECT_EQ(a.yigin->widget(0), a.kurulu("cariler"));
        EXPECT_EQ(a.yigin->currentWidget(), a.kurulu("cariler"));
        EXPECT_EQ(ana_test::gunluk(), (QStringList{"yenile:faturalar", "yenile:cariler"}));
    }
    for (const bool menu : {false, true}) {
        ana_test::gunluk().clear();
        kurulan.clear();
        AnaPencere& a = sayan_pencere();
        // On screen and on top within this turn, before any later one comes.
        a.show();
        QApplication::setActiveWindow(&a);
        EXPECT_TRUE(kurulu().isEmpty()) << menu;
        if (menu)
            a.menu_dugmeleri.value("faturalar")->click();
        else
            QTest::keyClick(&a, Qt::Key_3, Qt::ControlModifier);
        EXPECT_EQ(kurulu(), QStringList{"faturalar"}) << menu;
        QTest::qWait(100);  // the first page does not come over it
        EXPECT_EQ(kurulu(), QStringList{"faturalar"}) << menu;
        EXPECT_EQ(a.yigin->currentWidget(), a.kurulu("faturalar")) << menu;
        EXPECT_EQ(a.baslik->text(), "Faturalar") << menu;
        EXPECT_TRUE(a.menu_dugmeleri.value("faturalar")->isChecked()) << menu;
        EXPECT_FALSE(a.menu_dugmeleri.value("cariler")->isChecked()) << menu;
        EXPECT_EQ(ana_test::gunluk(), QStringList{"yenile:faturalar"}) << menu;
        EXPECT_EQ(kurulan.value("cariler"), 0) << menu;
        // Chosen later, it is built and loaded then.
        QTest::keyClick(&a, Qt::Key_1, Qt::ControlModifier);
        EXPECT_EQ(a.yigin->currentWidget(), a.kurulu("cariler")) << menu;
        EXPECT_EQ(ana_test::gunluk().last(), "yenile:cariler") << menu;
    }
}

TEST_F(Tembel, APageIsBuiltWhenFirstShownAndOnlyOnce) {
    AnaPencere& a = sayan_pencere(true);
    // Only the accounts page exists after login; the stack keeps a place for every row.
    EXPECT_EQ(kurulu(), QStringList{"cariler"});
    EXPECT_EQ(kurulan.value("cariler"), 1);
    ASSERT_EQ(a.yigin->count(), 7);
    EXPECT_EQ(a.yigin->widget(0), a.kurulu("cariler"));
    EXPECT_EQ(a.yigin->currentWidget(), a.kurulu("cariler"));
    for (const QString k : {"pano", "faturalar", "tahsilat", "hesaplar", "urunler", "raporlar"})
        EXPECT_EQ(a.kurulu(k), nullptr) << k.toStdString();
    EXPECT_EQ(ana_test::gunluk(), QStringList{"yenile:cariler"});

    // Shown: built in its row's place, reloaded, shown.
    a.git("raporlar");
    EXPECT_EQ(kurulu(), (QStringList{"cariler", "raporlar"}));
    ASSERT_EQ(a.yigin->count(), 7);
    EXPECT_EQ(a.yigin->widget(6), a.kurulu("raporlar"));
    EXPECT_EQ(a.yigin->currentWidget(), a.kurulu("raporlar"));
    EXPECT_EQ(ana_test::gunluk().last(), "yenile:raporlar");
    EXPECT_EQ(a.baslik->text(), "Raporlar");

    // Asked for without being shown (the quick search's product editor): built, left
    // stale, the page on screen stays.
    Sayfa* urun = a.sayfa("urunler");
    ASSERT_TRUE(urun);
    EXPECT_EQ(a.yigin->widget(5), urun);
    EXPECT_EQ(a.yigin->currentWidget(), a.kurulu("raporlar"));
    EXPECT_TRUE(a._kirli.contains("urunler"));

    // A change marks the pages not built yet too; each is built once whatever happens.
    a.degisti();
    EXPECT_TRUE(a._kirli.contains("pano"));
    for (int i = 0; i < 2; ++i)
        for (const auto& s : ana::SAYFALAR) a.git(s.anahtar);
    for (const auto& s : ana::SAYFALAR) {
        EXPECT_EQ(kurulan.value(s.anahtar), 1) << s.anahtar.toStdString();
        EXPECT_EQ(a.yigin->widget(int(&s - &ana::SAYFALAR[0])), a.kurulu(s.anahtar));
    }
    EXPECT_EQ(a.yigin->count(), 7);
    EXPECT_EQ(a.sayfa("yok"), nullptr);
}

}  // namespace
