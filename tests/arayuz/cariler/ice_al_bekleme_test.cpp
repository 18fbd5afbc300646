// A long account import runs off the window: its event loop keeps answering while a
// small window shows the step, and the result is told once the import has ended.
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include "arayuz/cariler/cariler_ortak.h"
#include "arayuz/ortak/bekleme.h"
#include "yardim/bekleme_izi.h"
#include "yardim/openpyxl.h"

using namespace cari_test;

// Imports generated workbooks through the page's Excel menu while a timer or watcher records what
// the waiting window shows and how long the event loop pauses. The file to open and the button
// answers are queued in kanca first, because menu_sec returns only after the import has ended. The
// recorded boxes, the growth of the cari table and the texts gathered on the way are then compared
// with the row counts written into the workbook.
TEST_F(CariTest, ALongImportKeepsTheWindowAnsweringWithItsWindowShown) {
    OPENPYXL_GEREKLI();
    const QString kitap = tmp.yol("cariler.xlsx");
    // The tax numbers count up by one and their tenth digit is a check digit, so one number in
    // each block of ten is valid: 600 of the 6000.
    yardim::python(
        QStringLiteral("import sys, openpyxl\n"
                       "wb = openpyxl.Workbook(write_only=True); ws = wb.create_sheet('Cariler')\n"
                       "ws.append(['Ünvan', 'Vergi No'])\n"
                       "for i in range(6000):\n"
                       "    ws.append(['Toplu Cari %d' % i, str(1000000000 + i)])\n"
                       "wb.save(sys.argv[1])\n"),
        {kitap});
    CarilerSayfasi* s = sayfa();
    w->show();
    // The fixture's own accounts are counted first, so the check at the end compares growth and
    // not a total.
    const qint64 once = v->deger("SELECT COUNT(*) FROM cari").toLongLong();

    // Watched from the window's own event loop every 5 ms.
    ortak::BeklemePenceresi::gecikme_ms = 0;
    yardim::BoslukOlcer z;
    int tik = 0;
    QStringList yazilar;
    QTimer t;
    t.setInterval(5);
    z.tik(false);
    // The lambda holds its counters by reference. They are declared before the timer, so the timer
    // and its connection are destroyed first.
    QObject::connect(&t, &QTimer::timeout, [&] {
        ++tik;
        z.tik();
        for (QWidget* p : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<ortak::BeklemePenceresi*>(p); b && b->isVisible()) {
                const QString m = b->windowTitle() + " · " + b->yazi->text();
                // The same text is met on many ticks; storing it once keeps the failure message
                // readable.
                if (!yazilar.contains(m)) yazilar << m;
            }
    });
    t.start();
    kanca.acma_cevaplari = {kitap};
    kanca.cevaplar = {"Aktar"};
    // Ticks happen only in an event loop run while the import goes on.
    menu_sec(s->excel_b, "Excel'den cari aktar…");
    // Both figures are taken before the checks below, so the time those take is not counted in.
    const qint64 gecen = z.gecen();
    const qint64 en_bosluk = z.en_bosluk;
    t.stop();
    // The delay is a static shared by the whole process. It is set here, ahead of the first
    // ASSERT, because a failing ASSERT leaves the function and later tests would run with a delay
    // of zero.
    ortak::BeklemePenceresi::gecikme_ms = 250;

    ASSERT_EQ(kanca.kutular.size(), 2) << kanca.kutular.value(0).metin.toStdString();
    EXPECT_TRUE(kanca.kutular[0].metin.startsWith("6000 cari bulundu."));
    // Rows with an invalid tax number come in with a warning.
    EXPECT_TRUE(kanca.kutular[1].metin.startsWith(
        "600 satır aktarıldı, 5400 satır uyarıyla aktarıldı, 0 satır atlandı."))
        << kanca.kutular[1].metin.toStdString();
    // Rows with a warning are written too: 600 + 5400 = 6000.
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari").toLongLong(), once + 6000);
    EXPECT_GT(tik, 2);
    EXPECT_LT(en_bosluk, 250) << "of " << gecen << " ms";
    // Which count a tick catches depends on timing, so any number is accepted before the slash;
    // the total must read 6.000.
    EXPECT_FALSE(yazilar.filter(QRegularExpression(
                                    R"(^Excel'den cari aktar · Cariler aktarılıyor: [\d.]+ / 6\.000 satır$)"))
                     .isEmpty())
        << yazilar.join('|').toStdString();
    EXPECT_FALSE(ortak::bekleniyor());
}

// The sheet has 602 rows under its header: 600 titled ones, a blank one and one with an unreadable
// balance. The blank row is left out of the total and the bad one is kept, hence 601.
TEST_F(CariTest, ThePreviewAndTheImportCountTheirRowsOnTheBar) {
    OPENPYXL_GEREKLI();
    const QString kitap = tmp.yol("cariler.xlsx");
    yardim::python(
        QStringLiteral("import sys, openpyxl\n"
                       "wb = openpyxl.Workbook(write_only=True); ws = wb.create_sheet('Cariler')\n"
                       "ws.append(['Ünvan', 'Vergi No', 'Bakiye'])\n"
                       "for i in range(600):\n"
                       "    ws.append(['Sayılı Cari %d' % i, str(2000000000 + i), '12,50'])\n"
                       "ws.append(['', '', ''])\n"
                       "ws.append(['Bakiyesi Bozuk', '', 'on iki'])\n"
                       "wb.save(sys.argv[1])\n"),
        {kitap});
    CarilerSayfasi* s = sayfa();
    w->show();
    const qint64 once = v->deger("SELECT COUNT(*) FROM cari").toLongLong();
    const QString baslik = QStringLiteral("Excel'den cari aktar");
    {
        // Every hundredth row's report held until shown: a busy machine sees them all the same.
        yardim::BeklemeIzi iz(
            1, QRegularExpression(
                   R"(^(Satırlar denetleniyor|Cariler aktarılıyor): [1-5]00 / 601 satır$)"));
        kanca.acma_cevaplari = {kitap};
        kanca.cevaplar = {"Aktar"};
        menu_sec(s->excel_b, "Excel'den cari aktar…");
        EXPECT_GT(iz.tikler, 10);
        EXPECT_LT(iz.en_bosluk, 250);
        EXPECT_TRUE(iz.ilerledi(
            baslik, QRegularExpression(R"(^Satırlar denetleniyor: ([\d.]+) / 601 satır$)")))
            << iz.ozet().toStdString();
        EXPECT_TRUE(iz.ilerledi(
            baslik, QRegularExpression(R"(^Cariler aktarılıyor: ([\d.]+) / 601 satır$)")))
            << iz.ozet().toStdString();
    }
    // The refused row is told as before, the rest added.
    ASSERT_EQ(kanca.kutular.size(), 2) << kanca.kutular.value(0).metin.toStdString();
    EXPECT_TRUE(kanca.kutular[0].metin.startsWith("600 cari bulundu."));
    // 60 + 540 + 1 = 601, the same total as on the bar; a tenth of the 600 consecutive tax numbers
    // is valid.
    EXPECT_TRUE(kanca.kutular[1].metin.startsWith(
        "60 satır aktarıldı, 540 satır uyarıyla aktarıldı, 1 satır atlandı."))
        << kanca.kutular[1].metin.toStdString();
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari").toLongLong(), once + 600);
    EXPECT_FALSE(ortak::bekleniyor());
}
