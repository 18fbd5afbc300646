// Cells far beyond the cell cap: read past without being held.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "cekirdek/excel.h"
#include "cekirdek/veri.h"
#include "cekirdek/xlsx.h"
#include "yardim/yardim.h"

namespace {

// Workbooks written part by part with Python's zipfile, independent of our writer:
// an account sheet whose row 2 holds one cell of `argv[3]` million characters, kept
// inline or as a shared string (`argv[2]`).
const char* BETIK = R"PY(
import sys, zipfile
yol, tur, milyon = sys.argv[1], sys.argv[2], int(sys.argv[3])
NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
def iliski(*l):
    return '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' + \
        ''.join('<Relationship Id="%s" Type="%s%s" Target="%s"/>' % (i, REL, t, h) for i, t, h in l) + '</Relationships>'
def hucre(adres, metin):
    return '<c r="%s" t="inlineStr"><is><t>%s</t></is></c>' % (adres, metin)
buyuk = 'A' * (milyon * 1000000)
satirlar = ['<row r="1">' + hucre('A1', 'Ünvan') + hucre('B1', 'Adres') + '</row>']
paylasilan = ''
if tur == 'satir_ici':
    satirlar.append('<row r="2">' + hucre('A2', 'Uzun Ltd') + hucre('B2', buyuk) + '</row>')
else:
    satirlar.append('<row r="2">' + hucre('A2', 'Uzun Ltd') + '<c r="B2" t="s"><v>0</v></c></row>')
    paylasilan = '<?xml version="1.0"?><sst %s count="1" uniqueCount="1"><si><t>%s</t></si></sst>' % (NS, buyuk)
del buyuk
# Cells at the cap and just past it, in forms whose XML is longer than their text.
satirlar.append('<row r="3">' + hucre('A3', 'Tam Sınır') + hucre('B3', 'ş' * 2000) + '</row>')
satirlar.append('<row r="4">' + hucre('A4', 'Varlık') + hucre('B4', '&amp;' * 5000) + '</row>')
satirlar.append('<row r="5">' + hucre('A5', 'Harf') + hucre('B5', 'ş' * 15000) + '</row>')
satirlar.append('<row r="6">' + hucre('A6', 'Son Ltd') + hucre('B6', 'Kısa') + '</row>')
sayfa = '<?xml version="1.0"?><worksheet %s><sheetData>%s</sheetData></worksheet>' % (NS, ''.join(satirlar))
rels = [('rId1', 'worksheet', 'worksheets/sheet1.xml')]
if paylasilan:
    rels.append(('rId2', 'sharedStrings', 'sharedStrings.xml'))
parcalar = {
    '[Content_Types].xml': '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/></Types>',
    '_rels/.rels': iliski(('rId1', 'officeDocument', 'xl/workbook.xml')),
    'xl/workbook.xml': '<?xml version="1.0"?><workbook %s><sheets><sheet name="Cariler" sheetId="1" r:id="rId1"/></sheets></workbook>' % NS,
    'xl/_rels/workbook.xml.rels': iliski(*rels),
    'xl/worksheets/sheet1.xml': sayfa,
}
if paylasilan:
    parcalar['xl/sharedStrings.xml'] = paylasilan
with zipfile.ZipFile(yol, 'w', zipfile.ZIP_DEFLATED, compresslevel=9) as z:
    for ad, ic in parcalar.items():
        z.writestr(ad, ic.encode('utf-8'))
)PY";

// The highest resident size since the last reset, in bytes (-1 when unknown).
qint64 tepe_bellek() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    // For a line such as `VmHWM:   2048 kB`, mid(6) drops the label, trimming and splitting leave
    // 2048, and the factor 1024 turns that into 2097152 bytes.
    for (const QByteArray& s : f.readAll().split('\n'))
        if (s.startsWith("VmHWM:"))
            return s.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}
// The resident size at this moment, parsed the same way. It serves as the baseline that the peak
// is compared with; -1 again means the figure was not found.
qint64 simdiki_bellek() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& s : f.readAll().split('\n'))
        if (s.startsWith("VmRSS:"))
            return s.mid(6).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}
// Writing 5 to clear_refs makes Linux lower VmHWM to the current resident size. Without this, the
// peak of the first workbook would still stand while the second one is measured.
bool tepeyi_sifirla() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

}  // namespace

// Runs the import and then the bare reader over the same workbook, once with the huge text inside
// the sheet and once in the shared strings, since the two reach the cell by different parts of the
// archive.
TEST(XlsxHucreSiniri, AHugeCellIsSkippedQuicklyInBoundedMemory) {
    yardim::GeciciKlasor tmp;
    veri::Veri v(tmp.yol("Firma 2025.kovd"));
    for (const char* tur : {"satir_ici", "paylasilan"}) {
        SCOPED_TRACE(tur);
        const QString yol = tmp.yol(QStringLiteral("%1.xlsx").arg(QLatin1String(tur)));
        int kod = -1;
        yardim::calistir("python3", {"-c", QString::fromUtf8(BETIK), yol, tur, "120"}, &kod);
        ASSERT_EQ(kod, 0);
        ASSERT_LT(QFileInfo(yol).size(), 200 * 1024);  // deflate packs the 120 MB cell small

        // The order matters: the peak is reset, then the baseline is read, then the clock starts,
        // so neither the Python run nor the file check counts towards the figures.
        const bool olcer = tepeyi_sifirla();
        const qint64 taban = simdiki_bellek();
        QElapsedTimer sure;
        sure.start();
        // With true as the last argument the accepted rows come back in the result while the table
        // `cari` stays empty, which the COUNT below confirms.
        const excel::AktarimSonucu s = excel::cari_ice_al(v, yol, true);
        const qint64 ms = sure.elapsed();
        if (olcer && taban > 0) {
            // Only growth above the baseline counts. Held as UTF-16, 120 million characters would
            // need about 240 MB, so a limit of 64 MB cannot be met by a reader that keeps the
            // whole cell.
            const qint64 tepe = tepe_bellek() - taban;
            EXPECT_LT(tepe, 64LL << 20) << "peak " << (tepe >> 20) << " MB";
            RecordProperty(std::string("tepe_kb_") + tur, int(tepe >> 10));
        } else {
            // A machine that cannot measure fails the test instead of letting the memory check
            // pass unnoticed.
            ADD_FAILURE() << "peak memory could not be measured";
        }
        EXPECT_LT(ms, 15000);
        RecordProperty(std::string("ms_") + tur, int(ms));

        QStringList unvanlar;
        for (const Kayit& k : s.satirlar) unvanlar << k.metin("unvan");
        // Row 3 has exactly 2000 characters and is accepted, so the import's limit is inclusive.
        // Row 6 shows that reading goes on after the skipped rows.
        EXPECT_EQ(unvanlar, (QStringList{"Tam Sınır", "Son Ltd"}));
        const QString uzun =
            QStringLiteral("bir hücre çok uzun (en fazla 2000 karakter), atlandı.");
        // The numbers are those of the sheet, header included, and each rejected row gives one
        // warning of its own.
        EXPECT_EQ(s.uyarilar,
                  (QStringList{"Satır 2: " + uzun, "Satır 4: " + uzun, "Satır 5: " + uzun}));
        EXPECT_EQ(v.deger("SELECT COUNT(*) FROM cari").toInt(), 0);

        // Read whole, a cell comes back cut to the reader's cap, and every cut lands
        // between characters.
        const xlsx::Sayfa sayfa = xlsx::oku(yol);
        ASSERT_EQ(sayfa.satirlar.size(), 6);
        // One character more than EN_UZUN_METIN is kept, so a text that was too long can still be
        // told from one that just fills the cap.
        EXPECT_EQ(sayfa.satirlar[1].hucre(1).metin, QString(xlsx::EN_UZUN_METIN + 1, 'A'));
        // `ş` takes two bytes in UTF-8 and `&amp;` five for one character. Getting 2000, 5000 and
        // 15000 back shows that lengths are counted in decoded text, not in bytes of XML.
        EXPECT_EQ(sayfa.satirlar[2].hucre(1).metin, QString(2000, QChar(0x015F)));
        EXPECT_EQ(sayfa.satirlar[3].hucre(1).metin, QString(5000, '&'));
        EXPECT_EQ(sayfa.satirlar[4].hucre(1).metin, QString(15000, QChar(0x015F)));
        EXPECT_EQ(sayfa.satirlar[5].hucre(1).metin, "Kısa");
        xlsx::Sinirlar dar;
        // With a cap of 2001 both long cells return exactly 2001 characters: 5000 ampersands and
        // 15000 letters are cut at the same count.
        dar.hucre = 2001;
        const xlsx::Sayfa kisa = xlsx::Okuyucu(yol, dar).sayfa(0);
        EXPECT_EQ(kisa.satirlar[3].hucre(1).metin, QString(2001, '&'));
        EXPECT_EQ(kisa.satirlar[4].hucre(1).metin, QString(2001, QChar(0x015F)));
    }
    // Closed while the temporary folder still exists, because the database file lies inside it.
    v.kapat();
}
