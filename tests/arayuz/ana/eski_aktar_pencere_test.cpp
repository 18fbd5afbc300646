// The main window's legacy import of a file that takes long to read: the window answers,
// the waiting window stops it and nothing is written; a long summary fits the screen.
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "arayuz/ana/ana_ortak.h"
#include "yardim/bekleme_izi.h"
#include "yardim/eski_db.h"

using namespace ana_test;

namespace {

// eski_aktar() does not return until the import has ended, so the press has to come from a timer
// that fires while the import keeps the event loop running.
TEST_F(AnaTest, ALegacyReadWithoutEndIsStoppedFromTheWaitingWindowAndWritesNothing) {
    AnaPencere& a = pencere();
    a.show();
    const QString eski = tmp.yol("eski.db");
    yardim::eski_olustur(eski);
    {
        // Movements enough that reading them lasts far longer than the test waits.
        veri::Baglanti db(eski);
        db.yaz("INSERT INTO cariler VALUES (1, 'Ali', 'musteri', '', '', '', '', 0)");
        // One million rows, each with a text of 40 letters "a". The enclosing block closes this
        // connection before the import opens the file.
        db.yaz("INSERT INTO cari_hareketleri WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT "
               "n + 1 FROM s WHERE n < 1000000) SELECT n, 1, '2025-03-01', '', 'borc', 1, "
               "printf('%.40c', 'a'), '' FROM s");
    }
    const QString baslik = QStringLiteral("Eski programdan aktarılıyor…");
    yardim::BeklemeIzi iz;
    // While the import reads the movements (past the backup and the accounts), "Vazgeç" is
    // pressed.
    bool basildi = false;
    // Both clocks are invalid until started: `okuma` runs from the first sight of the reading
    // stage, `sure` from the press.
    QElapsedTimer sure, okuma;
    QTimer bak;
    bak.setInterval(10);
    QObject::connect(&bak, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* p = qobject_cast<ortak::BeklemePenceresi*>(w);
            // Passes over other windows and hidden ones, and presses just once.
            if (basildi || !p || !p->isVisible() || p->windowTitle() != baslik) continue;
            if (p->yazi->text() == "Eski programın kayıtları aktarılıyor…" && !okuma.isValid())
                okuma.start();
            // Waits 300 ms into the stage so that the press falls amid the reading, not at its
            // start.
            if (!okuma.isValid() || okuma.elapsed() < 300) continue;
            // A failure here leaves the lambda alone; `basildi` then stays false and the test
            // fails after the import.
            ASSERT_TRUE(p->vazgec_b);
            EXPECT_EQ(p->vazgec_b->text(), "Vazgeç");
            QTest::mouseClick(p->vazgec_b, Qt::LeftButton);
            // The click must show its effect at once, before the import has actually stopped.
            EXPECT_EQ(p->yazi->text(), "Durduruluyor…");
            basildi = true;
            sure.start();
        }
    });
    bak.start();
    // Both answers are laid ready beforehand, since the import asks for the file and the
    // confirmation from inside the call.
    kanca.acma_cevaplari = QStringList{eski};
    kanca.cevaplar = QStringList{"Aktar"};
    a.eski_aktar();
    bak.stop();
    ASSERT_TRUE(basildi);
    EXPECT_LT(sure.elapsed(), 5000);  // stopped within the read, not after it
    // The longest gap `iz` noted across the whole import, backup and stop included: the window has
    // to keep answering throughout.
    EXPECT_LT(iz.en_bosluk, 250);
    EXPECT_EQ(kanca.kutular.last().metin,
              "Aktarım durduruldu; veri dosyasında hiçbir değişiklik yapılmadı. Aktarım öncesi "
              "yedek saklandı.");
    EXPECT_EQ(kanca.kutular.last().ikon, QMessageBox::Information);
    for (const char* t : {"cari", "hareket", "fatura", "urun"})
        EXPECT_EQ(v->deger(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t)).toInt(), 0) << t;
    EXPECT_FALSE(ortak::bekleniyor());
}

// Eighty products with a currency the import rejects give eighty messages, enough to make the
// summary taller than a screen.
TEST_F(AnaTest, ALongLegacySummaryScrollsInsideABoxThatFitsTheScreen) {
    AnaPencere& a = pencere();
    a.show();
    const QString eski = tmp.yol("eski.db");
    yardim::eski_olustur(eski);
    {
        veri::Baglanti db(eski);
        for (int i = 1; i <= 80; ++i)
            db.yaz("INSERT INTO urunler VALUES (?, ?, '', 'Adet', 1, 1, 20, 'DM')",
                   {i, QStringLiteral("Eski Ürün %1").arg(i)});
    }
    const QRect ekran = a.screen()->availableGeometry();
    QString metin;
    bool sigdi = false, kaydi = false;
    const auto onceki = ortak::kancalar().kutu;
    ortak::kancalar().kutu = [&](QMessageBox& m) {
        // Other boxes, such as the confirmation answered "Aktar", go on to the fixture's hook.
        if (!m.text().startsWith("Aktarılan:")) return onceki(m);
        metin = m.text();
        // Sizes and positions are settled only once the box is on the screen.
        m.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m));
        QPushButton* tamam = qobject_cast<QPushButton*>(m.button(QMessageBox::Ok));
        EXPECT_TRUE(tamam);
        // `sigdi` and `kaydi` stay false, so the test fails at its end as well.
        if (!tamam) return;
        QTRY_VERIFY_WITH_TIMEOUT(m.height() > 0 && tamam->isVisible(), 5000);
        const QRect dugme(tamam->mapToGlobal(QPoint(0, 0)), tamam->size());
        // The frame's height includes the title bar. The button is checked apart from it, in
        // screen coordinates, since a box of fitting height could still be placed with its button
        // off the screen.
        sigdi = m.frameGeometry().height() <= ekran.height() && dugme.bottom() <= ekran.bottom() &&
                dugme.top() >= ekran.top();
        auto* alan = m.findChild<QScrollArea*>("ozet_alani");
        auto* etiket = alan ? qobject_cast<QLabel*>(alan->widget()) : nullptr;
        // A scroll bar maximum above 0 means the text is taller than its area; the label must
        // still hold the full text, not a shortened one.
        kaydi = etiket && etiket->text() == m.text() && alan->verticalScrollBar()->maximum() > 0;
        tamam->click();
    };
    kanca.acma_cevaplari = QStringList{eski};
    kanca.cevaplar = QStringList{"Aktar"};
    a.eski_aktar();
    // Put back before the locals the hook refers to are gone.
    ortak::kancalar().kutu = onceki;
    EXPECT_TRUE(metin.startsWith("Aktarılan: 0 cari, 0 ürün, 0 fatura, 0 cari hareketi, 0 kasa / "
                                 "banka hesabı."));
    // One message for each rejected product: nothing is merged or cut off.
    EXPECT_EQ(metin.count("Para birimi geçersiz: DM"), 80);
    EXPECT_TRUE(metin.contains("Ürün Eski Ürün 80 (eski kayıt 80): Para birimi geçersiz: DM "
                               "Aktarılmadı."));
    EXPECT_TRUE(sigdi) << ekran.height();
    EXPECT_TRUE(kaydi);
}

}  // namespace
