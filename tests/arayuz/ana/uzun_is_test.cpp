// The window's long work besides the backups, watched through its waiting window: the
// legacy import and the carry-over refresh count their records on the bar while the
// window answers, and their results are told as before.
#include "arayuz/ana/ana_ortak.h"
#include "cekirdek/cari.h"
#include "yardim/bekleme_izi.h"
#include "yardim/eski_db.h"

using namespace ana_test;

namespace {

// Two pieces of long work are started from a shown window, and their counters are read back from
// what BeklemeIzi gathered meanwhile. The order matters: the data is laid down first, then iz is
// created and the answers are put into kanca, and only then is the work called, since the results
// are checked as soon as the call returns. The tick count and the longest gap show that the event
// loop kept turning. The last box and the sums in the data file show that the work itself was
// done.
TEST_F(AnaTest, TheLegacyImportCountsItsAccountsAndMovementsOnTheBar) {
    AnaPencere& a = pencere();
    a.show();
    const QString eski = tmp.yol("eski.db");
    yardim::eski_olustur(eski);
    {
        veri::Baglanti db(eski);
        // One transaction holds the 900 inserts; outside it SQLite would commit after each of
        // them.
        db.q("BEGIN");
        for (int i = 1; i <= 300; ++i)
            db.yaz("INSERT INTO cariler VALUES (?, ?, 'musteri', '', '', '', '', ?)",
                   {i, QStringLiteral("Cari %1").arg(i), 20});
        // The remainder spreads 600 movements over 300 accounts, two apiece: movements 1 and 301
        // both give 1 + 0 = account 1, and 600 gives 1 + 299 = account 300.
        for (int i = 1; i <= 600; ++i)
            db.yaz("INSERT INTO cari_hareketleri VALUES (?, ?, '2025-03-01', ?, 'borc', 10, '', '')",
                   {i, 1 + (i - 1) % 300, QStringLiteral("B%1").arg(i)});
        db.q("COMMIT");
    }
    const QString baslik = QStringLiteral("Eski programdan aktarılıyor…");
    yardim::BeklemeIzi iz(2);
    kanca.acma_cevaplari = QStringList{eski};
    kanca.cevaplar = QStringList{"Aktar"};
    a.eski_aktar();
    EXPECT_GT(iz.tikler, 10);
    EXPECT_LT(iz.en_bosluk, 250);
    // The bracketed group is the running count and allows dots, since counts are written with
    // grouped thousands.
    EXPECT_TRUE(iz.ilerledi(baslik, QRegularExpression(R"(^Cariler aktarılıyor: ([\d.]+) / 300 cari$)")))
        << iz.ozet().toStdString();
    EXPECT_TRUE(iz.ilerledi(baslik, QRegularExpression(
                                        R"(^Cari hareketleri aktarılıyor: ([\d.]+) / 600 hareket$)")))
        << iz.ozet().toStdString();
    EXPECT_TRUE(kanca.kutular.last().metin.startsWith(
        "Aktarılan: 300 cari, 0 ürün, 0 fatura, 600 cari hareketi, 0 kasa / banka hesabı."))
        << kanca.kutular.last().metin.toStdString();
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM hareket").toInt(), 600);
    EXPECT_FALSE(ortak::bekleniyor());
}

TEST_F(AnaTest, TheCarryOverRefreshCountsItsAccountsOnTheBar) {
    const QString eski_yol = tmp.yol("veri/Deneme Ltd 2024.kovd");
    auto eski = dosya(eski_yol, QStringLiteral("Deneme Ltd"), 2024);
    donem::_meta_yaz(*eski, QStringLiteral("firma_kod"), donem::firma_kod(*v));
    eski->islem([&] {
        for (int i = 0; i < 300; ++i)
            cari::ekle(*eski, Kayit{{"unvan", QStringLiteral("Devir Cari %1").arg(i)}}, 100 + i, 0,
                       "2024-01-01");
    });
    v->kapat();
    // The file is closed before it is removed; v and yol then move on to the year carried over
    // from eski.
    QFile::remove(yol);
    v = std::make_shared<veri::Veri>(donem::devret(*eski, 2025, false).first);
    v->ayar_yaz("yedek_excel", "0");
    yol = v->yol;
    AnaPencere& a = pencere();
    a.show();
    // Last year's balances change; the refresh brings them over.
    eski->islem([&] {
        for (const Kayit& r : eski->q("SELECT id FROM cari WHERE unvan LIKE 'Devir Cari %'"))
            cari::duzeltme_ekle(*eski, r.tam("id"), 1000, QStringLiteral("borc"),
                                QStringLiteral("2024-12-31"));
    });
    const QString baslik = QStringLiteral("Devir yenileniyor…");
    yardim::BeklemeIzi iz(2);
    kanca.cevaplar = QStringList{"Devri yenile"};
    a.devri_yenile();
    EXPECT_GT(iz.tikler, 10);
    EXPECT_LT(iz.en_bosluk, 250);
    EXPECT_TRUE(iz.ilerledi(
        baslik, QRegularExpression(R"(^Cari devir bakiyeleri yazılıyor: ([\d.]+) / 300 cari$)")))
        << iz.ozet().toStdString();
    EXPECT_TRUE(kanca.kutular.last().metin.startsWith("Devir yenilendi: 300 cari, "))
        << kanca.kutular.last().metin.toStdString();
    // Opening balances 100 to 399 add up to 30000 + 44850 = 74850, and the corrections add 300000,
    // so 374850 is expected. A refresh that added to the earlier carry-over would give 449700.
    EXPECT_EQ(v->deger("SELECT SUM(borc) - SUM(alacak) FROM hareket").toLongLong(),
              300 * 1000 + 300 * 100 + 299 * 300 / 2);
    EXPECT_FALSE(ortak::bekleniyor());
    eski->kapat();
}

}  // namespace
