// Account import from a workbook and the blank template, on a real data file: the
// preview question, the summary with its warnings, refusals of unusable files.
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include "arayuz/cariler/cariler_ortak.h"
#include "yardim/openpyxl.h"

using namespace cari_test;

namespace {

// Writes small account workbooks with Python and sends them through the page's Excel menu. Each
// test queues the dialog answers in kanca, runs the menu entry and reads back the boxes that were
// shown, so the box count grows over a test and the indexes depend on the runs before. The account
// count taken before an import is the measure of what was written. The blank template is checked
// in the same way, by reading the saved workbook.
class IceAl : public CariTest {
  protected:
    // A workbook with the header row and `satirlar` (Ünvan, Vergi No, Açılış bakiyesi).
    QString kitap(const QList<QStringList>& satirlar, const QString& ad = "cariler.xlsx") {
        const QString yol = tmp.yol(ad);
        QStringList py;
        for (const QStringList& s : satirlar) {
            QStringList h;
            // Each cell becomes a Python literal in single quotes, so an apostrophe inside it has
            // to be escaped: O'Neil is written as 'O\'Neil'.
            for (const QString& x : s) h << "'" + QString(x).replace("'", "\\'") + "'";
            py << "[" + h.join(",") + "]";
        }
        // An empty string is turned into None, which leaves the cell blank. The header takes sheet
        // row 1, so satirlar[0] lands on row 2, the number the messages use.
        yardim::python(
            QStringLiteral("import sys, openpyxl\n"
                           "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Cariler'\n"
                           "ws.append(['Ünvan', 'Vergi No', 'Açılış bakiyesi'])\n"
                           "for r in [%1]:\n"
                           "    ws.append([None if x == '' else x for x in r])\n"
                           "wb.save(sys.argv[1])\n")
                .arg(py.join(",")),
            {yol});
        return yol;
    }
    qint64 cari_sayisi() { return v->deger("SELECT COUNT(*) FROM cari").toLongLong(); }
};

}  // namespace

TEST_F(IceAl, TemplateIsSavedWhereTheUserChoosesAndOpened) {
    OPENPYXL_GEREKLI();
    CarilerSayfasi* s = sayfa();
    // The output folder is derived from the data file's path; it stands beside that file.
    const QString cikti = QFileInfo(yol).absolutePath() + QStringLiteral("/Çıktılar");
    // Cancelled: nothing written, the output folder is there.
    menu_sec(s->excel_b, "Boş Excel şablonu");
    ASSERT_EQ(kanca.kayit_sorulari.size(), 1);
    EXPECT_EQ(kanca.kayit_sorulari[0],
              (QStringList{"Excel şablonu", cikti + "/cari_sablonu.xlsx", "Excel (*.xlsx)"}));
    EXPECT_TRUE(QDir(cikti).exists());
    EXPECT_TRUE(kanca.acilanlar.isEmpty());
    // The target lies outside the suggested folder, which shows that the user's choice is
    // followed.
    const QString hedef = tmp.yol("sablon.xlsx");
    kanca.kayit_cevaplari = {hedef};
    menu_sec(s->excel_b, "Boş Excel şablonu");
    ASSERT_EQ(kanca.acilanlar.size(), 1);
    EXPECT_EQ(kanca.acilanlar[0].toLocalFile(), hedef);
    EXPECT_TRUE(kanca.kutular.isEmpty());
    const QJsonObject k = yardim::kitap_dok(hedef);
    EXPECT_EQ(k["sayfalar"].toArray()[0].toString(), "Cariler");
    const QJsonObject h = k["Cariler"].toObject()["hucreler"].toObject();
    EXPECT_EQ(h["A1"].toObject()["v"].toString(), QStringLiteral("Ünvan"));
    // P is the sixteenth column; checking the first and this one covers both ends of the header
    // row.
    EXPECT_EQ(h["P1"].toObject()["v"].toString(), QStringLiteral("Notlar"));
}

TEST_F(IceAl, PreviewQuestionThenImportWithSummary) {
    OPENPYXL_GEREKLI();
    // Two accounts on file are given tax numbers that the workbook repeats, so their rows become
    // duplicates.
    v->guncelle("cari", dolar, Kayit{{"vergi_no", "9876543210"}});
    v->guncelle("cari", tedarikci, Kayit{{"vergi_no", "1111111110"}});
    QList<QStringList> satirlar;
    // These seven rows share an empty tax number and are still imported: an empty number does not
    // make a duplicate.
    for (int i = 1; i <= 7; ++i)
        satirlar << QStringList{QStringLiteral("Yeni Cari %1").arg(i), "", ""};
    satirlar[0][2] = "150,75";
    satirlar << QStringList{"Işık kopya", "1234567890", ""}
             << QStringList{"Global kopya", "9876543210", ""}
             << QStringList{"Çağrı kopya", "1111111110", ""};
    const QString dosya = kitap(satirlar);
    CarilerSayfasi* s = sayfa();

    // "Vazgeç": nothing written.
    kanca.acma_cevaplari = {dosya};
    kanca.cevaplar = {"Vazgeç"};
    // Counted after the fixture's accounts were changed and before the first run; both runs are
    // measured against it.
    const qint64 once = cari_sayisi();
    menu_sec(s->excel_b, "Excel'den cari aktar…");
    ASSERT_EQ(kanca.acma_sorulari.size(), 1);
    EXPECT_EQ(kanca.acma_sorulari[0], (QStringList{"Excel'den cari aktar", "", "Excel (*.xlsx)"}));
    ASSERT_EQ(kanca.kutular.size(), 1);
    // The question tells each row's outcome, the rows already on file among them.
    const QStringList soru = kanca.kutular[0].metin.split('\n');
    // Four lines come first (question, note, a blank line, counts), then one line for each of the
    // ten rows.
    ASSERT_EQ(soru.size(), 4 + 10) << kanca.kutular[0].metin.toStdString();
    EXPECT_EQ(soru[0], "7 cari bulundu. Aktarılsın mı?");
    EXPECT_EQ(soru[1], "(Aynı vergi numaralı cariler atlanır.)");
    EXPECT_EQ(soru[3], "7 satır aktarılacak, 0 satır uyarıyla aktarılacak, 3 satır atlanacak.");
    EXPECT_EQ(soru[4], "Satır 2: Yeni Cari 1 — aktarılacak");
    EXPECT_EQ(soru[11], "Satır 9: Işık kopya — atlanacak: aynı vergi no'lu cari zaten var.");
    EXPECT_EQ(kanca.kutular[0].dugmeler, (QStringList{"Aktar", "Vazgeç"}));
    EXPECT_EQ(kanca.kutular[0].varsayilan, "Aktar");
    EXPECT_EQ(cari_sayisi(), once);

    kanca.acma_cevaplari = {dosya};
    // The first answer is for the question, the empty one for the summary box.
    kanca.cevaplar = {"Aktar", ""};
    menu_sec(s->excel_b, "Excel'den cari aktar…");
    // One box from the declined run, then the question and the summary.
    ASSERT_EQ(kanca.kutular.size(), 3);
    const QString ozet = kanca.kutular[2].metin;
    EXPECT_EQ(kanca.kutular[2].ikon, QMessageBox::Information);
    EXPECT_TRUE(ozet.startsWith(QStringLiteral("7 satır aktarıldı, 0 satır uyarıyla aktarıldı, 3 "
                                               "satır atlandı.\nSatır 2: Yeni Cari 1 — aktarıldı\n")))
        << ozet.toStdString();
    // The line of counts and ten row lines make eleven lines, joined by ten line breaks.
    EXPECT_EQ(ozet.count('\n'), 10);
    EXPECT_TRUE(ozet.endsWith(QStringLiteral(" — atlandı: aynı vergi no'lu cari zaten var.")));
    EXPECT_EQ(cari_sayisi(), once + 7);
    // The list reloaded with the new accounts and their opening balance.
    s->ara->setText("Yeni Cari 1");
    // The search box passes its text on after a delay, so the row count is waited for.
    ASSERT_BEKLE_EQ(s->tablo->model()->rowCount(), 1);
    // The opening balance 150,75 from the workbook was booked as a debit, shown by the letter B.
    EXPECT_EQ(hucre(s->tablo, 0, 7), "150,75 B");
}

TEST_F(IceAl, EveryRowIsToldInTheSummary) {
    OPENPYXL_GEREKLI();
    QList<QStringList> satirlar;
    satirlar << QStringList{"Tek Cari", "", ""};
    // A balance without a title keeps these rows from being blank, so they are reported as
    // skipped.
    for (int i = 0; i < 16; ++i) satirlar << QStringList{"", "", "5"};
    const QString dosya = kitap(satirlar);
    CarilerSayfasi* s = sayfa();
    kanca.acma_cevaplari = {dosya};
    kanca.cevaplar = {"Aktar", ""};
    menu_sec(s->excel_b, "Excel'den cari aktar…");
    ASSERT_EQ(kanca.kutular.size(), 2);
    EXPECT_EQ(kanca.kutular[0].metin.left(14), QStringLiteral("1 cari bulundu"));
    const QStringList satir = kanca.kutular[1].metin.split('\n');
    // The counts line is followed by 17 rows: one imported and 16 refused.
    ASSERT_EQ(satir.size(), 1 + 17);
    EXPECT_EQ(satir[0], QStringLiteral("1 satır aktarıldı, 0 satır uyarıyla aktarıldı, 16 satır "
                                       "atlandı."));
    EXPECT_EQ(satir[1], QStringLiteral("Satır 2: Tek Cari — aktarıldı"));
    EXPECT_EQ(satir[2], QStringLiteral("Satır 3: atlandı: ünvan boş."));
    // Line n tells of sheet row n + 1, so the last line, number 17, names row 18. Without a title
    // the line goes straight to the outcome.
    EXPECT_EQ(satir.last(), QStringLiteral("Satır 18: atlandı: ünvan boş."));
}

TEST_F(IceAl, UnusableFilesAreRefusedBeforeAnyQuestion) {
    OPENPYXL_GEREKLI();
    CarilerSayfasi* s = sayfa();
    const qint64 once = cari_sayisi();
    // No titled row.
    kanca.acma_cevaplari = {kitap({{"", "123", ""}, {"", "", "4"}})};
    menu_sec(s->excel_b, "Excel'den cari aktar…");
    ASSERT_EQ(kanca.kutular.size(), 1);
    // Both rows hold data but no title, so there is nothing to import and the error replaces the
    // preview question.
    EXPECT_EQ(kanca.kutular[0].metin,
              QStringLiteral("Dosyada cari bulunamadı. İlk satır başlık olmalı (Ünvan, "
                             "Vergi No, ...). Şablonu kullanın."));
    EXPECT_EQ(kanca.kutular[0].ikon, QMessageBox::Critical);
    // Not a workbook.
    const QString bozuk = tmp.yol("bozuk.xlsx");
    QFile f(bozuk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("bu bir kitap değil");
    // Closing writes the buffered text to disk before the import opens the file.
    f.close();
    kanca.acma_cevaplari = {bozuk};
    menu_sec(s->excel_b, "Excel'den cari aktar…");
    ASSERT_EQ(kanca.kutular.size(), 2);
    EXPECT_TRUE(kanca.kutular[1].metin.startsWith(QStringLiteral("Dosya okunamadı: ")));
    // The prefix alone would not help the user; some reason has to follow it.
    EXPECT_GT(kanca.kutular[1].metin.size(), QStringLiteral("Dosya okunamadı: ").size());
    // Cancelled open dialog.
    menu_sec(s->excel_b, "Excel'den cari aktar…");
    // No file was queued for the dialog, which counts as a cancel, so the two earlier boxes remain
    // the last.
    EXPECT_EQ(kanca.kutular.size(), 2);
    EXPECT_EQ(cari_sayisi(), once);
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());
}
