// The settings dialog's typed number: an unreadable cash-warning limit is named and
// focused, on its tab, and nothing is stored; a good one is stored exactly.
#include <QLineEdit>
#include <QTabWidget>

#include "arayuz/ayarlar/ayarlar_ortak.h"
#include "arayuz/ortak/girdi.h"

namespace {

using ayarlar_test::AyarlarTest;

// Types unreadable limits and then a good one into the cash-warning field, and after each save
// compares the box shown, the focus and the stored values. Each round builds a new dialog with
// ac(), so no text is left from the round before.
TEST_F(AyarlarTest, NakitSiniriOkunamayincaKaydetmez) {
    v->ayar_yaz(QStringLiteral("nakit_uyari_sinir"), QStringLiteral("30000"));
    for (const QString kotu : {"1,000.50", "1e9", "30.000,-", "abc"}) {
        SCOPED_TRACE(kotu.toStdString());
        AyarlarDialog& a = ac();
        a.show();
        const int kutu = kanca.kutular.size();
        // A second field is changed too: a save that stored the company before refusing the limit
        // would show up here.
        a.f["unvan"]->setText(QStringLiteral("Başka ünvan"));
        a.nakit_sinir->setText(kotu);
        // setText does not emit editingFinished, so leaving the field is played by hand; the
        // unreadable text must survive it.
        Q_EMIT a.nakit_sinir->editingFinished();
        EXPECT_EQ(a.nakit_sinir->text(), kotu);
        a.kaydet_b->click();
        ASSERT_GT(kanca.kutular.size(), kutu);
        EXPECT_EQ(kanca.kutular.last().metin,
                  "Nakit uyarı sınırı (TL): Sayı okunamadı (ör. 2,5).");
        EXPECT_NE(a.result(), QDialog::Accepted);
        EXPECT_EQ(a.focusWidget(), a.nakit_sinir);
        // A widget on a hidden tab is not visible to the dialog, so this holds once its tab is in
        // front.
        EXPECT_TRUE(a.nakit_sinir->isVisibleTo(&a));
        EXPECT_EQ(v->ayar("nakit_uyari_sinir").toString(), "30000");
        EXPECT_NE(v->firma().metin("unvan"), "Başka ünvan");
    }
    AyarlarDialog& a = ac();
    // The dot groups thousands and the comma marks decimals, hence 1250.5 in the store.
    a.nakit_sinir->setText(QStringLiteral("1.250,5"));
    a.kaydet_b->click();
    EXPECT_EQ(a.result(), QDialog::Accepted);
    EXPECT_EQ(v->ayar("nakit_uyari_sinir").toString(), "1250.5");
}

}  // namespace
