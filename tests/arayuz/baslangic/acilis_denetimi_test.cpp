// The check at opening reads every small table, those without row ids included, and
// reports no engine error on a sound file.
#include <gtest/gtest.h>

#include <QWidget>

#include "arayuz/baslangic/baslangic.h"
#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

namespace {

QStringList uyarilar;
void yakala(QtMsgType tur, const QMessageLogContext&, const QString& m) {
    if (tur != QtDebugMsg) uyarilar << m;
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
