// The check at opening reads every small table, those without row ids included, and
// reports no engine error on a sound file.
#include <gtest/gtest.h>

#include <QFile>
#include <QWidget>
#include <algorithm>

#include "arayuz/baslangic/baslangic.h"
#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "yardim/arac.h"
#include "yardim/bekleme_izi.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

namespace {

QStringList uyarilar;
void yakala(QtMsgType tur, const QMessageLogContext&, const QString& m) {
    if (tur != QtDebugMsg) uyarilar << m;
}

const QString DENETLENIYOR = QStringLiteral("Veri dosyası denetleniyor…");
// The search's report waits until the window has shown it: a fast machine sees it too.
const QRegularExpression GORULECEK(QStringLiteral("^Veri dosyası denetleniyor…$"));

bool gosterildi(const yardim::BeklemeIzi& iz) {
    return std::any_of(iz.durumlar.begin(), iz.durumlar.end(),
                       [](const auto& d) { return d.baslik == DENETLENIYOR; });
}

}  // namespace

TEST(AcilisDenetimi, SoundFileOpensWithoutEngineErrors) {
    yardim::uygulama();
    yardim::SahteKancalar kanca;
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Demir 2026.kovd");
    {
        veri::Veri v(yol);
        const qint64 cid = cari::ekle(v, {{"unvan", "Ay Ticaret"}, {"tur", "musteri"}});
        cari::duzeltme_ekle(v, cid, 12345, "borc", "2026-03-01", "Açılış");
        v.kapat();
    }
    uyarilar.clear();
    const QtMessageHandler once = qInstallMessageHandler(yakala);
    QWidget ust;
    auto v = baslangic::guvenli_ac(yol, &ust);
    const bool saglam = v && baslangic::acilis_denetimi(*v);
    qInstallMessageHandler(once);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(saglam);
    EXPECT_TRUE(kanca.kutular.isEmpty());
    EXPECT_TRUE(uyarilar.filter(QStringLiteral("motor hatası")).isEmpty()) << uyarilar.join('\n').toStdString();
    // The totals table has no row ids and is small: it is among the checked ones.
    EXPECT_EQ(v->deger("SELECT wr FROM pragma_table_list WHERE name='cari_toplam'").toLongLong(), 1);
    v->kapat();
}

// A file large enough to hold a value over the engine's limit is read whole for one on a
// thread of its own, the window answering; as the program closed it, it is not.
TEST(AcilisDenetimi, ALargeFileIsSearchedForLargeValuesOffTheWindowUnlessAsTheProgramLeftIt) {
    yardim::uygulama();
    yardim::SahteKancalar kanca;
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Demir 2026.kovd");
    {
        veri::Veri v(yol);
        cari::ekle(v, {{"unvan", "Ay Ticaret"}, {"tur", "musteri"}});
        v.kapat();
    }
    yardim::arac_ile(yol, {"UPDATE firma SET logo=zeroblob(40*1024*1024)"});
    yardim::arac_ile(yol, {"UPDATE cari SET adres=zeroblob(30*1024*1024)"});
    veri::kapananlar_ayarla({});
    QWidget ust;
    {
        yardim::BeklemeIzi iz(0, GORULECEK);
        auto v = baslangic::guvenli_ac(yol, &ust);
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(gosterildi(iz)) << iz.ozet().toStdString();
        EXPECT_LT(iz.en_bosluk, 250);
        v->kapat();
    }
    veri::kapananlar_ayarla({{yol, veri::dosya_izi(yol)}});
    {
        yardim::BeklemeIzi iz(0, GORULECEK);
        auto v = baslangic::guvenli_ac(yol, &ust);
        ASSERT_NE(v, nullptr);
        EXPECT_FALSE(gosterildi(iz)) << iz.ozet().toStdString();
        v->kapat();
    }
    // Changed by another tool to hold one: searched again and refused.
    yardim::arac_ile(yol, {"UPDATE cari SET adres=zeroblob(70*1024*1024)"});
    {
        yardim::BeklemeIzi iz(0, GORULECEK);
        EXPECT_EQ(baslangic::guvenli_ac(yol, &ust), nullptr);
        EXPECT_TRUE(gosterildi(iz)) << iz.ozet().toStdString();
    }
    ASSERT_FALSE(kanca.kutular.isEmpty());
    EXPECT_TRUE(kanca.kutular[0].metin.contains(
        "okunamayacak kadar büyük (64 MB'tan büyük) bir değer var. Dosya açılmadı."))
        << kanca.kutular[0].metin.toStdString();
    veri::kapananlar_ayarla({});
}
