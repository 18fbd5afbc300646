// The accounts page's list brought up to date after ledger writes: the marked accounts'
// rows read again from the kept totals give what reading the whole list gives; a card
// added, edited or removed asks for the whole list.
#include <gtest/gtest.h>

#include "arayuz/cariler/cariler.h"
#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "yardim/yardim.h"

namespace {

// Every column of every row, in order.
void ayni(const cariler::TumListe& t, veri::Veri& v) {
    const cariler::TumListe tam = cariler::tum_liste(v);
    ASSERT_EQ(t.satirlar.size(), tam.satirlar.size());
    for (int i = 0; i < tam.satirlar.size(); ++i) {
        ASSERT_EQ(t.satirlar[i].keys(), tam.satirlar[i].keys()) << i;
        for (int c = 0; c < tam.satirlar[i].size(); ++c)
            EXPECT_EQ(t.satirlar[i].at(c), tam.satirlar[i].at(c))
                << i << " " << tam.satirlar[i].ad(c).toStdString();
    }
    EXPECT_TRUE(cariler::guncel(t, v));
    EXPECT_EQ(cariler::suz(t, "ş", "", "", "borclu", true).size(),
              cariler::suz(tam, "ş", "", "", "borclu", true).size());
}

TEST(CariListeYenile, LedgerWritesUpdateTheMarkedRowsCardChangesReadItAll) {
    yardim::GeciciKlasor tmp;
    ASSERT_TRUE(tmp.gecerli());
    veri::Veri v(tmp.yol("Yenile 2025.kovd"));
    QList<qint64> c;
    const char* unvanlar[] = {"Şahin Ltd", "ılık Su", "Çınar Yapı", "Öz Gıda", "İnci Tekstil"};
    for (int i = 0; i < 5; ++i)
        c << v.ekle("cari", Kayit{{"unvan", QString::fromUtf8(unvanlar[i])},
                                  {"para", i == 3 ? "EUR" : "TRY"}});
    cari::duzeltme_ekle(v, c[0], 50000, "borc");
    cariler::TumListe t = cariler::tum_liste(v);
    EXPECT_TRUE(cariler::guncel(t, v));

    // Nothing written: nothing to read again.
    ASSERT_TRUE(cariler::degisenleri_yenile(t, v));
    ayni(t, v);

    // Rows added and removed on some accounts, one in euros with its rate.
    cari::duzeltme_ekle(v, c[1], 12345, "alacak");
    const qint64 h = cari::duzeltme_ekle(v, c[2], 999, "borc", "2025-02-01");
    cari::duzeltme_ekle(v, c[3], 10000, "borc", {}, {}, {}, "35");
    EXPECT_FALSE(cariler::guncel(t, v));
    ASSERT_TRUE(cariler::degisenleri_yenile(t, v));
    ayni(t, v);
    cari::hareket_sil(v, h);
    ASSERT_TRUE(cariler::degisenleri_yenile(t, v));
    ayni(t, v);
    EXPECT_EQ(cariler::suz(t, "", "", "", "sifir", true).size(), 2);

    // A card changed, added or removed: the whole list, and the list held stays as it was.
    const auto reddedilir = [&](const std::function<void()>& yaz) {
        cariler::TumListe once = cariler::tum_liste(v);
        yaz();
        cariler::TumListe k = once;
        EXPECT_FALSE(cariler::degisenleri_yenile(k, v));
        EXPECT_EQ(k.degisim, once.degisim);
        EXPECT_EQ(k.isaret, once.isaret);
    };
    reddedilir([&] { v.yaz("UPDATE cari SET unvan='Ahmet' WHERE id=?", {c[4]}); });
    reddedilir([&] { v.yaz("UPDATE cari SET aktif=0 WHERE id=?", {c[1]}); });
    reddedilir([&] { v.ekle("cari", Kayit{{"unvan", "Yeni"}}); });
    reddedilir([&] { v.yaz("DELETE FROM cari WHERE id=?", {c[4]}); });
    // An empty field where there was none, a number, a card changed with a ledger row of
    // its own.
    reddedilir([&] { v.yaz("UPDATE cari SET yetkili='' WHERE id=?", {c[0]}); });
    reddedilir([&] { v.yaz("UPDATE cari SET risk_limit=1 WHERE id=?", {c[2]}); });
    reddedilir([&] {
        v.yaz("UPDATE cari SET tel='0212' WHERE id=?", {c[1]});
        cari::duzeltme_ekle(v, c[1], 500, "borc");
    });

    // Another file's list never passes for this one's.
    veri::Veri w(tmp.yol("Başka 2025.kovd"));
    cariler::TumListe t2 = cariler::tum_liste(v);
    EXPECT_FALSE(cariler::degisenleri_yenile(t2, w));
}

}  // namespace
