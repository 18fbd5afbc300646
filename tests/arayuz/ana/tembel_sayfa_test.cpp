// Pages of the main window are built when first shown, each once, in its row's place.
#include "arayuz/ana/ana_ortak.h"

namespace {

// ---- Pages built when first shown -------------------------------------------------------

class Tembel : public ana_test::AnaTest {
  protected:
    // The deneme pages, counting how often each key was built.
    AnaPencere& sayan_pencere() {
        return pencere([this](const QString& k, AnaPencere* a) {
            ++kurulan[k];
            return ana_test::deneme_sayfasi(k, a);
        });
    }
    QStringList kurulu() const {
        QStringList l;
        for (const auto& s : w->sayfalar) l << s.first;
        return l;
    }
    QMap<QString, int> kurulan;
};

TEST_F(Tembel, APageIsBuiltWhenFirstShownAndOnlyOnce) {
    AnaPencere& a = sayan_pencere();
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
