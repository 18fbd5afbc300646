// The start screen's long work watched through its waiting window: the import into a new
// company, the carry-over and the restore offered for a damaged file show their counts on
// the bar while the screen answers, and their results are told as before.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "arayuz/baslangic/baslangic.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/cari.h"
#include "cekirdek/donem.h"
#include "cekirdek/ic.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"
#include "giris_ortam.h"
#include "yardim/bekleme_izi.h"
#include "yardim/eski_db.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

// Runs an import, a year carry-over and a restore on real files in a temporary folder and checks
// both what the waiting window showed and what was left behind. Each test prepares its file,
// closes it and queues the answers the dialogs will need, because the work starts and ends inside
// one click or call. That call is made while a BeklemeIzi is alive, and its records are checked
// before it goes out of scope. After that the message boxes are checked and, for the carry-over
// and the restore, the data in the resulting file.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class UzunIs : public GirisOrtam {};

TEST_F(UzunIs, TheImportIntoANewCompanyCountsTheLegacyRecords) {
    const QString eski = tmp.yol("eski.db");
    yardim::eski_olustur(eski);
    {
        veri::Baglanti db(eski);
        // One transaction around the 501 inserts (1 + 300 + 200); without it SQLite would commit
        // every row on its own and the preparation would be slow.
        db.q("BEGIN");
        db.yaz("INSERT INTO ayarlar (id, firma_unvani) VALUES (1, 'Eski Ticaret')");
        for (int i = 1; i <= 300; ++i)
            db.yaz("INSERT INTO cariler VALUES (?, ?, 'musteri', '', '', '', '', 0)",
                   {i, QStringLiteral("Cari %1").arg(i)});
        for (int i = 1; i <= 200; ++i)
            db.yaz("INSERT INTO urunler VALUES (?, ?, '', 'Adet', '10', '8', '20', 'TRY')",
                   {i, QStringLiteral("Ürün %1").arg(i)});
        db.q("COMMIT");
    }
    Giris g;
    g.show();
    // Plays the user in the new company dialog: sets the folder, presses create and hands back the
    // result the click left. The cast to a reference throws std::bad_cast if a different dialog
    // turns up.
    k.pencere = [&](QDialog& d) {
        auto& y = dynamic_cast<YeniFirma&>(d);
        y.klasor->setText(varsayilan);
        y.olustur_b->click();
        return d.result();
    };
    k.acma_cevaplari = QStringList{eski};
    const QString baslik = QStringLiteral("Eski programdan aktarılıyor…");
    {
        yardim::BeklemeIzi iz(2);
        g.eski_b->click();
        EXPECT_LT(iz.en_bosluk, 250);
        // The group takes the running count, with dots let through as thousands separators. The
        // total is fixed at 300, so a bar counting towards another number does not match.
        EXPECT_TRUE(iz.ilerledi(baslik,
                                QRegularExpression(R"(^Cariler aktarılıyor: ([\d.]+) / 300 cari$)")))
            << iz.ozet().toStdString();
        EXPECT_TRUE(iz.ilerledi(baslik,
                                QRegularExpression(R"(^Ürünler aktarılıyor: ([\d.]+) / 200 ürün$)")))
            << iz.ozet().toStdString();
    }
    ASSERT_FALSE(k.kutular.isEmpty());
    EXPECT_TRUE(k.kutular.last().metin.startsWith(
                    "Aktarıldı: 300 cari, 200 ürün, 0 fatura, 0 hareket, 0 kasa / banka hesabı."))
        << k.kutular.last().metin.toStdString();
}

TEST_F(UzunIs, TheCarryOverCountsTheAccountsItCarries) {
    // Last year is the year carried from, so the year being opened is the current one whenever the
    // test runs.
    const int Y = QDate::currentDate().year() - 1;
    const QString kaynak = QDir(varsayilan).filePath(QStringLiteral("Demir %1.kovd").arg(Y));
    {
        veri::Veri v(kaynak);
        v.firma_yaz({{"unvan", "Demir"}});
        donem::_meta_yaz(v, "firma_kod", QString(32, 'a'));
        donem::_meta_yaz(v, "calisma_yili", Y);
        v.ayar_yaz("yedek_excel", "0");
        donem::kullanici_olustur(v, "ali", "parola1");
        v.islem([&] {
            // The balances run from 1000 to 1299, one different for each account, so the sum
            // checked at the end shows an account lost or carried twice.
            for (int i = 0; i < 300; ++i)
                cari::ekle(v, Kayit{{"unvan", QStringLiteral("Müşteri %1").arg(i)}}, 1000 + i, 0,
                           QStringLiteral("%1-03-01").arg(Y));
        });
        v.kapat();
    }
    Giris g;
    g.show();
    g.firma->setCurrentIndex(0);
    g.ad->setText("ali");
    g.sifre->setText("parola1");
    // The answer is the caption of the button to press, so it has to carry the new year: for Y =
    // 2024 it reads "2025 yılına devret".
    k.cevaplar = {QStringLiteral("%1 yılına devret").arg(Y + 1)};
    const QString baslik = QStringLiteral("Yıl devrediliyor…");
    {
        yardim::BeklemeIzi iz(2);
        g.devir_b->click();
        EXPECT_LT(iz.en_bosluk, 250);
        EXPECT_TRUE(iz.ilerledi(
            baslik, QRegularExpression(R"(^Cari devir bakiyeleri yazılıyor: ([\d.]+) / 300 cari$)")))
            << iz.ozet().toStdString();
    }
    // Two boxes, the question answered above and then the result; the count is asserted first
    // because the next check reads index 1.
    ASSERT_EQ(k.kutular.size(), 2) << k.kutular.last().metin.toStdString();
    EXPECT_TRUE(k.kutular[1].metin.startsWith(
        QStringLiteral("%1 yılı açıldı.\n300 cari bakiyesi, ").arg(Y + 1)))
        << k.kutular[1].metin.toStdString();
    ASSERT_NE(g.v, nullptr);
    // 300 × 1000 plus 0 + 1 + … + 299 = 44850, together 344850.
    EXPECT_EQ(g.v->deger("SELECT SUM(borc) FROM hareket").toLongLong(), 300 * 1000 + 299 * 300 / 2);
    g.v->kapat();
}

TEST_F(UzunIs, TheRestoreOfADamagedFileShowsItsSearchAndItsCopy) {
    const QString yol = QDir(varsayilan).filePath("Demir 2025.kovd");
    QString yedek_yolu;
    qint64 sayfa = 0, boyut = 0;
    {
        veri::Veri v(yol);
        v.firma_yaz({{"unvan", "Demir"}});
        v.ayar_yaz("yedek_excel", "0");
        // Some megabytes, so that the copy is told in several parts.
        v.q("UPDATE firma SET kase=randomblob(6000000) WHERE id=1");
        v.ekle("cari", {{"unvan", "Yedekteki Cari"}});
        // Taken once the account is in and before the damage, so the copy is sound and holds the
        // account. An empty result gives an empty path, which is caught below.
        yedek_yolu = yedek::al(v).value(0);
        // An index that opening never reads, broken below.
        for (int i = 0; i < 50; ++i)
            v.yaz("INSERT INTO hesap_hareket (hesap_id, tarih, tur, virman_no) VALUES (1, "
                  "'2025-01-01', 'virman', ?)",
                  {QString("satır %1").arg(i)});
        // The index's root page and the page size are read while the file is still sound; they
        // locate the bytes to overwrite once it is closed.
        sayfa = v.deger("SELECT rootpage FROM sqlite_master WHERE name='ix_hh_virman'").toLongLong();
        boyut = v.deger("PRAGMA page_size").toLongLong();
        v.kapat();
    }
    ASSERT_FALSE(yedek_yolu.isEmpty());
    {
        QFile f(yol);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // SQLite numbers pages from 1, so page 12 of 4096 bytes starts at 11 × 4096 = 45056. The
        // extra 8 steps over a leaf page's header, and the write lands on the cell pointers behind
        // it.
        f.seek((sayfa - 1) * boyut + 8);
        f.write(QByteArray(64, '\x5a'));
    }
    QWidget ust;
    ust.show();
    k.cevaplar = {QStringLiteral("Yedeği geri yükle")};
    baslangic::VeriP d;
    {
        yardim::BeklemeIzi iz(50);
        d = baslangic::guvenli_ac(yol, &ust);
        EXPECT_LT(iz.en_bosluk, 250);
        EXPECT_TRUE(iz.gosterdi(QStringLiteral("Sağlam yedek aranıyor…"),
                                QStringLiteral("Yedekler denetleniyor: 0 / 1 yedek")))
            << iz.ozet().toStdString();
        // Two copies, each told rising to its end: the damaged file kept, then the backup.
        int bitti = 0, onceki = -1;
        bool yukseldi = true;
        static const QRegularExpression kopya(R"(^Kopya yazılıyor… %(\d+)$)");
        for (const auto& d : iz.durumlar) {
            const auto m = kopya.match(d.metin);
            // Lines of other windows and texts without a percentage are passed over, so they do
            // not disturb the comparison with the previous percentage.
            if (d.baslik != QStringLiteral("Yedek geri yükleniyor…") || !m.hasMatch()) continue;
            const int yuzde = m.captured(1).toInt();
            // A fall is accepted only straight after 100, where the next copy begins: 40, 100, 0,
            // 100 counts as rising with two ends, while 40, 20 fails. A repeated 100 is counted
            // once.
            if (yuzde < onceki && onceki != 100) yukseldi = false;
            if (yuzde == 100 && onceki != 100) ++bitti;
            onceki = yuzde;
        }
        EXPECT_TRUE(yukseldi) << iz.ozet().toStdString();
        EXPECT_EQ(bitti, 2) << iz.ozet().toStdString();
    }
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->deger("SELECT group_concat(unvan) FROM cari WHERE unvan <> 'Ana Kasa'").toString(),
              "Yedekteki Cari");
    // The damaged file is not thrown away: exactly one renamed copy of it must stand beside the
    // restored one.
    EXPECT_EQ(QDir(varsayilan).entryList({"Demir 2025.kovd.*.bozuk"}).size(), 1);
    d->kapat();
}

}  // namespace
