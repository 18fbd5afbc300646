// A data file left with a hot journal (a restored backup cut during its first opening)
// opens at start like any other, with its data; another program's file with a journal
// beside it is still refused and left as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "arayuz/baslangic/baslangic.h"
#include "cekirdek/veri.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yarida.h"
#include "yardim/yardim.h"

namespace {

QByteArray icerik(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<yok>");
}

}  // namespace

TEST(SicakGunlukAcilis, AFileOfOursWithAHotJournalOpensWithItsDataAndAForeignOneIsRefused) {
    yardim::uygulama();
    yardim::SahteKancalar kanca;
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Demir 2025.kovd");
    {
        veri::Veri v(yol);
        v.islem([&] {
            for (int i = 1; i <= 300; ++i)
                v.ekle("cari", {{"unvan", QStringLiteral("Hesap %1").arg(i)}, {"adres", QString(400, u'x')}});
        });
        v.kapat();
        veri::Baglanti b(yol);
        b.q("PRAGMA journal_mode=DELETE");  // as a restored backup is before its first opening
    }
    yardim::yarida_olsun(
        yol, {"UPDATE cari SET unvan=hex(randomblob(700)), adres=hex(randomblob(700))"});
    QWidget ust;
    auto v = baslangic::guvenli_ac(yol, &ust);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(kanca.kutular.isEmpty());  // nothing beyond an ordinary opening
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari WHERE unvan LIKE 'Hesap %'").toLongLong(), 300);
    EXPECT_EQ(v->deger("PRAGMA integrity_check").toString(), "ok");
    v->kapat();
    EXPECT_TRUE(QDir(tmp.yol()).entryList({"*.bozuk*"}).isEmpty());

    const QString yabanci = tmp.yol("Notlar 2025.kovd");
    {
        veri::Baglanti b(yabanci);
        b.q("CREATE TABLE notlar (id INTEGER PRIMARY KEY, metin TEXT)");
        for (int i = 0; i < 300; ++i) b.q("INSERT INTO notlar (metin) VALUES (hex(randomblob(500)))");
    }
    yardim::yarida_olsun(yabanci, {"UPDATE notlar SET metin=hex(randomblob(700))"});
    const QByteArray dosya = icerik(yabanci), gunluk = icerik(yabanci + "-journal");
    EXPECT_EQ(baslangic::guvenli_ac(yabanci, &ust), nullptr);
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_TRUE(kanca.kutular[0].metin.contains(veri::YABANCI_DOSYA)) << kanca.kutular[0].metin.toStdString();
    EXPECT_EQ(icerik(yabanci), dosya);
    EXPECT_EQ(icerik(yabanci + "-journal"), gunluk);
}
