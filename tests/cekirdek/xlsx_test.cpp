/*
 * Exercises the xlsx writer and reader against each other and against outside programs. Workbooks
 * from the writer are opened with openpyxl, and workbooks made by openpyxl or assembled part by
 * part in Python are given to the reader, so a mistake shared by both sides cannot hide. Most
 * tests work in a temporary folder of their own and also check which files are left in it. Damaged
 * or oversized archives must end in XlsxHatasi with a Turkish message. In AddressSanitizer builds
 * allocator hooks also measure how much heap a read takes.
 */
#include "cekirdek/ic.h"
#include "cekirdek/xlsx.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <csignal>

#include "yardim/openpyxl.h"
#include "yardim/yardim.h"

#if defined(__SANITIZE_ADDRESS__)
#include <atomic>
#include <cstddef>
// The sanitizer runtime's allocator interface (its header comes with clang only).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
// The free hook receives only a pointer, so the size of the block has to be asked from the
// allocator.
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
// Defined only in AddressSanitizer builds. It switches on the heap counters below and the test
// that needs them; other builds skip that test.
#define TR_YIGIN_OLCER 1
#endif

using xlsx::Hucre;
using xlsx::Tur;

namespace {

// A file that cannot be opened gives an empty array, the same as an empty file, so comparisons
// with expected content fail in both cases.
QByteArray oku_bayt(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void. When it fails it leaves only this helper, and the
// calling test carries on with the failure recorded.
void yaz_bayt(const QString& yol, const QByteArray& b) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// Lists folders and hidden entries too, so a leftover temporary file shows up whatever its name.
// Sorting by name lets tests compare the result with a fixed list.
QStringList icerik(const QString& klasor) {
    return QDir(klasor).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

// Raw workbooks written part by part with Python's zipfile, independent of our writer.
const char* HAM = R"PY(
import struct, sys, zipfile
NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
def iliski(*l):
    return '<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' + \
        ''.join('<Relationship Id="%s" Type="%s%s" Target="%s"/>' % (i, REL, t, h) for i, t, h in l) + '</Relationships>'
def sayfa(veri, ek=''):
    return '<?xml version="1.0"?><worksheet %s>%s<sheetData>%s</sheetData></worksheet>' % (NS, ek, veri)
def temel():
    return {
        '[Content_Types].xml': '<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="xml" ContentType="application/xml"/></Types>',
        '_rels/.rels': iliski(('rId1', 'officeDocument', 'xl/workbook.xml')),
        'xl/workbook.xml': '<?xml version="1.0"?><workbook %s><sheets><sheet name="Sayfa1" sheetId="1" r:id="rId1"/></sheets></workbook>' % NS,
        'xl/_rels/workbook.xml.rels': iliski(('rId1', 'worksheet', 'worksheets/sheet1.xml')),
        'xl/worksheets/sheet1.xml': sayfa('<row r="1"><c r="A1" t="inlineStr"><is><t>tamam</t></is></c></row>'),
    }
def yaz(yol, parcalar, yontem=zipfile.ZIP_DEFLATED):
    import warnings
    warnings.simplefilter('ignore')
    with zipfile.ZipFile(yol, 'w', yontem) as z:
        for ad, ic in parcalar:
            z.writestr(zipfile.ZipInfo(ad), ic, compress_type=yontem)
def yamala(yol, ad, boy=None, bayrak=None):
    b = bytearray(open(yol, 'rb').read())
    i = 0
    while True:
        i = b.find(b'PK\x01\x02', i)
        if i < 0:
            break
        n = struct.unpack_from('<H', b, i + 28)[0]
        if bytes(b[i + 46:i + 46 + n]).decode() == ad:
            yer = struct.unpack_from('<I', b, i + 42)[0]
            if boy is not None:
                struct.pack_into('<I', b, i + 24, boy)
                struct.pack_into('<I', b, yer + 22, boy)
            if bayrak is not None:
                struct.pack_into('<H', b, i + 8, bayrak)
                struct.pack_into('<H', b, yer + 6, bayrak)
        i += 4
    open(yol, 'wb').write(b)
)PY";

// Puts a test's own Python after the shared helpers, so `govde` must start at the left margin and
// can call temel, sayfa, iliski, yaz and yamala. Of these, yamala writes a changed size or flag
// into both the central directory and the part's local header, so the two records agree on the
// false value.
QString ham_betik(const QString& govde) { return QString::fromUtf8(HAM) + govde; }

#ifdef TR_YIGIN_OLCER
// The largest heap in use while `is` runs, above what was in use before, through the
// sanitizer's allocator hooks (every thread's allocations).
std::atomic<bool> sayiyor{false};
// `kullanilan` is the net number of bytes since counting began and `tepe` the largest value it
// reached. Both are atomic because the hooks run on whichever thread allocates or frees.
std::atomic<long long> kullanilan{0}, tepe{0};
// Adds the block and raises the peak if needed. With a peak of 200 and a new total of 300, the
// exchange stores 300. If another thread has stored 350 meanwhile, the failed exchange loads 350
// into `t` and the loop ends, so the peak never goes down. The hook must not allocate, since that
// would call it again.
void ayirma_kancasi(const volatile void*, size_t n) {
    if (!sayiyor.load(std::memory_order_relaxed)) return;
    const long long k = kullanilan += (long long)n;
    long long t = tepe.load(std::memory_order_relaxed);
    while (k > t && !tepe.compare_exchange_weak(t, k)) {
    }
}
// Blocks allocated before counting began are subtracted too when they are freed, so `kullanilan`
// can drop below zero. The figure is growth relative to the start, not a total.
void birakma_kancasi(const volatile void* p) {
    if (!sayiyor.load(std::memory_order_relaxed)) return;
    kullanilan -= (long long)__sanitizer_get_allocated_size(p);
}
// Runs `is` once and returns its peak. `is` has to handle its own exceptions, because counting is
// turned off only after it returns.
long long yigin_tepesi(const std::function<void()>& is) {
    // The static variable installs the hooks once per process. They stay in place afterwards, and
    // `sayiyor` decides whether they count.
    static const bool kuruldu =
        __sanitizer_install_malloc_and_free_hooks(ayirma_kancasi, birakma_kancasi) != 0;
    EXPECT_TRUE(kuruldu);
    kullanilan = 0;
    tepe = 0;
    // Switched on only after both counters are zero, so nothing from an earlier measurement enters
    // this one.
    sayiyor = true;
    is();
    sayiyor = false;
    return tepe;
}
#endif

}  // namespace

// ---------------------------------------------------------------- helpers

TEST(XlsxYardim, SheetNamesTextsAndColumnLetters) {
    // Forbidden characters and apostrophes at the ends become underscores, while control
    // characters and tabs vanish: `a`, U+0001, `b`, tab, `c` gives `abc`. Names are cut at 31
    // characters, Excel's limit, and one of exactly 31 stays whole. An empty name falls back to
    // `Sayfa1`.
    struct {
        QString ad, beklenen;
    } adlar[] = {
        {"Cariler", "Cariler"},
        {"Ekstre A/B: Ltd [x]*?\\", "Ekstre A_B_ Ltd _x____"},
        {QString(40, 'x'), QString(31, 'x')},
        {QString(31, 'y'), QString(31, 'y')},
        {"'tırnak'", "_tırnak_"},
        {"", "Sayfa1"},
        {QString("a") + QChar(1) + "b\tc", "abc"},
    };
    for (const auto& d : adlar)
        EXPECT_EQ(xlsx::sayfa_adi_temizle(d.ad), d.beklenen) << d.ad.toStdString();

    // Of the control characters below U+0020, XML 1.0 allows only tab, line feed and carriage
    // return. One of the others, or U+FFFE, would make the sheet unreadable, so they are dropped.
    EXPECT_EQ(xlsx::metin_temizle(QString("a") + QChar(0) + QChar(8) + "\t\n\r" + QChar(0x1F) +
                                  QChar(0xFFFE) + "z"),
              "a\t\n\rz");
    // The emoji takes two UTF-16 units, making the text one unit longer than the cap. A plain cut
    // would keep half of the pair, so the whole emoji goes and the length ends one below the cap.
    const QString uzun = QString(xlsx::EN_UZUN_METIN - 1, 'a') + QString::fromUtf8("😀");
    EXPECT_EQ(xlsx::metin_temizle(uzun).size(), xlsx::EN_UZUN_METIN - 1);  // a pair is never split

    // Columns count from zero, and the letters have no zero digit, so 26 is AA. Index 16383 is the
    // 16384th column: 24*676 + 6*26 + 4, that is X, F, D, the last column of a sheet.
    EXPECT_EQ(xlsx::sutun_harfi(0), "A");
    EXPECT_EQ(xlsx::sutun_harfi(25), "Z");
    EXPECT_EQ(xlsx::sutun_harfi(26), "AA");
    EXPECT_EQ(xlsx::sutun_harfi(16383), "XFD");
}

// ondalik() rewrites the stored text as a plain decimal without passing through a floating-point
// number, so `12.50` keeps its final zero. For `1.2345678901234567E+19` the point moves 19 places
// over 16 digits, which adds three zeros. tam() has a value only when the fraction is zero and the
// number fits in 64 bits: `1234567890.0` has one, `1500.75` has not.
TEST(XlsxHucre, NumbersReadExactlyFromTheirText) {
    struct {
        QString metin, ondalik;
        std::optional<qint64> tam;
    } d[] = {
        {"30", "30", 30},
        {"-250", "-250", -250},
        {"1500.75", "1500.75", std::nullopt},
        {"12.50", "12.50", std::nullopt},
        {"1E-3", "0.001", std::nullopt},
        {"1e-07", "0.0000001", std::nullopt},
        {"1.5E3", "1500", 1500},
        {"1234567890.0", "1234567890.0", 1234567890},
        {"1.2345678901234567E+19", "12345678901234567000", std::nullopt},  // beyond 64 bits
        {"9223372036854775807", "9223372036854775807", 9223372036854775807LL},
        {"-0", "0", 0},
        {".5", "0.5", std::nullopt},
    };
    for (const auto& c : d) {
        Hucre h;
        h.tur = Tur::Sayi;
        h.metin = c.metin;
        EXPECT_EQ(h.ondalik(), c.ondalik) << c.metin.toStdString();
        EXPECT_EQ(h.tam(), c.tam) << c.metin.toStdString();
    }
    // The type decides, not the look of the text: a text cell holding `30` gives no number.
    Hucre m;
    m.tur = Tur::Metin;
    m.metin = "30";
    EXPECT_TRUE(m.ondalik().isEmpty());
    EXPECT_FALSE(m.tam().has_value());
}

// ---------------------------------------------------------------- writing, read by openpyxl

TEST(XlsxYazici, CellsFormatsWidthsAndFrozenHeaderAsOpenpyxlSeesThem) {
    OPENPYXL_GEREKLI();
    yardim::GeciciKlasor k;
    const QString yol = k.yol("liste.xlsx");
    {
        // The writer lives in its own block, so it is saved and destroyed before openpyxl opens
        // the file.
        xlsx::Yazici y(yol);
        auto& s = y.sayfa_ekle("Liste");
        const QStringList basliklar{"Ünvan", "Tutar", "Adet", "Kur", "Tarih", "Zaman", "Aktif", ""};
        // The last header is empty on purpose: its cell must still be written with the header
        // style, which H1 checks below.
        for (int i = 0; i < basliklar.size(); ++i)
            s.metin(0, i, basliklar[i], xlsx::baslik_bicimi());
        const auto para = xlsx::sayi_bicimi(xlsx::PARA_BICIMI);
        s.metin(1, 0, "=1+1");
        // Rows and columns count from zero, so (1, 1) is B2. Amounts are passed as whole
        // hundredths: 123450 must read back as 1234.5, and the -5 in C3 as -0.05.
        s.kurus(1, 1, 123450, para);
        s.tam(1, 2, 42, xlsx::sayi_bicimi(xlsx::TAM_BICIMI));
        s.ondalik(1, 3, "34.5679", xlsx::sayi_bicimi(xlsx::ONDALIK_BICIMI));
        s.tarih(1, 4, QDate(2025, 1, 5));
        s.tarih_saat(1, 5, QDateTime(QDate(2025, 1, 5), QTime(14, 3)));
        s.mantik(1, 6, true);
        s.metin(2, 0, "+90 532 000 00 00");
        // A cell without value that still carries the money format; B3 below must show the format
        // and a null value.
        s.bos(2, 1, para);
        s.kurus(2, 2, -5);
        s.metin(3, 0, "-5");
        s.kurus(3, 1, -250075, para);
        s.metin(4, 0, "@ad");
        // In xlsx text `_x0041_` is an escape for the letter A. The writer has to escape the
        // underscore itself, or readers would show `A` instead of what was given.
        s.metin(5, 0, "_x0041_ kalır");
        s.metin(6, 0, QString("kontrol") + QChar(1) + QChar(0x1B) + "siz");
        s.metin(7, 0, QString::fromUtf8("Şahin İĞÜÖÇ ığüöçş"));
        s.genislik(0, 40);
        s.genislik(1, 15);
        s.genislik(2, 10);
        s.dondur(1);
        y.kaydet();
    }
    const QJsonObject kitap = yardim::kitap_dok(yol);
    ASSERT_EQ(kitap["sayfalar"].toArray(), QJsonArray({"Liste"}));
    const QJsonObject sayfa = kitap["Liste"].toObject();
    const QJsonObject h = sayfa["hucreler"].toObject();
    // Looks up a cell by its Excel address in the dump of this sheet.
    auto c = [&](const char* a) { return h[a].toObject(); };

    // openpyxl gives colours as eight hex digits with the alpha value first, so only the last six
    // are compared.
    for (const char* a : {"A1", "B1", "H1"}) {
        EXPECT_TRUE(c(a)["kalin"].toBool()) << a;
        EXPECT_EQ(c(a)["renk"].toString().right(6), "FFFFFF") << a;
        EXPECT_EQ(c(a)["desen"].toString(), "solid") << a;
        EXPECT_EQ(c(a)["dolgu"].toString().right(6), "1F4E79") << a;
        EXPECT_EQ(c(a)["dikey"].toString(), "center") << a;
        EXPECT_TRUE(c(a)["yatay"].isNull()) << a;
    }
    EXPECT_TRUE(c("H1")["v"].isNull());  // empty header: styled, no value

    // Texts stay texts, whatever they begin with.
    for (auto [a, v] : {std::pair{"A2", "=1+1"},
                        {"A3", "+90 532 000 00 00"},
                        {"A4", "-5"},
                        {"A5", "@ad"},
                        {"A6", "_x0041_ kalır"},
                        {"A7", "kontrolsiz"}}) {
        // Type `s` is text. For `=1+1` this shows that no formula was written, and for `-5` that
        // no number was.
        EXPECT_EQ(c(a)["tur"].toString(), "s") << a;
        EXPECT_EQ(c(a)["v"].toString(), QString::fromUtf8(v)) << a;
    }
    EXPECT_EQ(c("A8")["v"].toString(), QString::fromUtf8("Şahin İĞÜÖÇ ığüöçş"));

    EXPECT_EQ(c("B2")["v"].toDouble(), 1234.5);
    EXPECT_EQ(c("B2")["bicim"].toString(), "#,##0.00");
    EXPECT_EQ(c("B4")["v"].toDouble(), -2500.75);
    EXPECT_TRUE(c("B3")["v"].isNull());
    EXPECT_EQ(c("B3")["bicim"].toString(), "#,##0.00");  // an empty cell carries the format
    EXPECT_EQ(c("C2")["v"].toInt(), 42);
    EXPECT_EQ(c("C2")["bicim"].toString(), "#,##0");
    EXPECT_EQ(c("C3")["v"].toDouble(), -0.05);
    // C3 was written without a format, so it keeps General, while the dates below get their date
    // format although none was passed.
    EXPECT_EQ(c("C3")["bicim"].toString(), "General");
    EXPECT_EQ(c("D2")["v"].toDouble(), 34.5679);
    EXPECT_EQ(c("D2")["bicim"].toString(), "#,##0.00##");
    EXPECT_EQ(c("E2")["v"].toString(), "2025-01-05T00:00:00");
    EXPECT_EQ(c("E2")["tur"].toString(), "d");
    EXPECT_EQ(c("E2")["bicim"].toString(), "DD.MM.YYYY");
    EXPECT_EQ(c("F2")["v"].toString(), "2025-01-05T14:03:00");
    EXPECT_EQ(c("F2")["bicim"].toString(), "DD.MM.YYYY HH:MM");
    // The Python type is checked as well, because a plain number 1 would also count as true.
    EXPECT_EQ(c("G2")["py"].toString(), "bool");
    EXPECT_TRUE(c("G2")["v"].toBool());

    EXPECT_EQ(sayfa["dondur"].toString(), "A2");
    const QJsonObject g = sayfa["genislik"].toObject();
    EXPECT_EQ(g["A"].toDouble(), 40);
    EXPECT_EQ(g["B"].toDouble(), 15);
    EXPECT_EQ(g["C"].toDouble(), 10);
    // Only the columns given a width may appear, so D must be absent. The sheet must not gain a
    // filter either.
    EXPECT_FALSE(g.contains("D"));
    EXPECT_TRUE(sayfa["suzgec"].isNull());
}

TEST(XlsxYazici, SheetNamesAreCleanedAndUniqueAndStreamingKeepsAllRows) {
    OPENPYXL_GEREKLI();
    yardim::GeciciKlasor k;
    const QString yol = k.yol("akis.xlsx");
    {
        xlsx::Yazici y(yol, true);
        // All four references are used after later sheets have been added, so sayfa_ekle must not
        // invalidate the ones it returned earlier.
        auto& a = y.sayfa_ekle("Cari hareketleri");
        auto& b = y.sayfa_ekle("CARI HAREKETLERI");  // names compare without case
        auto& c = y.sayfa_ekle("Cari hareketleri");
        auto& d = y.sayfa_ekle("A/B:C");
        // The second name differs from the first only in case, which Excel treats as the same
        // name, so it gets (2). The third clashes as well and takes the next number.
        EXPECT_EQ(b.ad(), "CARI HAREKETLERI (2)");
        EXPECT_EQ(c.ad(), "Cari hareketleri (3)");
        // The amount in the last row is 2999 * 101 = 302899 hundredths, read back below as
        // 3028.99.
        for (int r = 0; r < 3000; ++r) {
            a.metin(r, 0, QString("satır %1").arg(r + 1));
            a.kurus(r, 1, r * 101LL, xlsx::sayi_bicimi(xlsx::PARA_BICIMI));
        }
        b.metin(0, 0, "b");
        c.metin(0, 0, "c");
        d.metin(0, 0, "d");
        // Freezing and column widths are set after 3000 rows have gone out, so streaming mode must
        // still take them at this point.
        a.dondur(1);
        a.genislik(0, 36);
        // Streaming writes rows front to back only.
        EXPECT_THROW(a.metin(5, 0, "geri"), xlsx::XlsxHatasi);
        // Before the save only the writer's own owner-only folder of part files is there.
        EXPECT_EQ(icerik(k.yol()), QStringList{"akis.xlsx.yaziliyor.parcalar"});
        // No permission bit for group or others may be set, so other accounts cannot read the
        // unfinished parts in a shared folder.
        EXPECT_EQ(QFileInfo(xlsx::Yazici::parca_klasoru(yol)).permissions() &
                      (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions{});
        y.kaydet();
    }
    // Saving must also remove the folder of part files, leaving the workbook alone.
    EXPECT_EQ(icerik(k.yol()), QStringList{"akis.xlsx"});
    const QString betik = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
rows = list(ws.iter_rows(values_only=True))
print(json.dumps({"adlar": wb.sheetnames, "n": len(rows), "ilk": rows[0], "son": rows[-1],
  "bicim": ws["B3000"].number_format, "dondur": ws.freeze_panes, "en": ws.column_dimensions["A"].width}, ensure_ascii=False))
)PY";
    const QJsonObject o = QJsonDocument::fromJson(yardim::python(betik, {yol}).toUtf8()).object();
    EXPECT_EQ(o["adlar"].toArray(), QJsonArray({"Cari hareketleri", "CARI HAREKETLERI (2)",
                                                "Cari hareketleri (3)", "A_B_C"}));
    EXPECT_EQ(o["n"].toInt(), 3000);
    EXPECT_EQ(o["ilk"].toArray(), QJsonArray({QString::fromUtf8("satır 1"), 0}));
    EXPECT_EQ(o["son"].toArray(), QJsonArray({QString::fromUtf8("satır 3000"), 302899 / 100.0}));
    EXPECT_EQ(o["bicim"].toString(), "#,##0.00");
    EXPECT_EQ(o["dondur"].toString(), "A2");
    EXPECT_EQ(o["en"].toDouble(), 36);
}

// A written workbook is read back before it is put in place: a part cut short
// (as a sheet's temporary file is on a full disk) is found whether the part is
// small or far larger than what the check keeps of it, and a sound one passes.
TEST(XlsxYazici, ReadBackFindsPartsCutShort) {
    OPENPYXL_GEREKLI();
    yardim::GeciciKlasor k;
    const QString yol = k.yol("tam.xlsx");
    {
        // 20000 rows of long text make the first sheet's XML larger than 300000 bytes, and the
        // second sheet stays tiny, so both size ranges of the check are covered.
        xlsx::Yazici y(yol, true);
        auto& a = y.sayfa_ekle("Büyük");
        for (int r = 0; r < 20000; ++r) {
            a.metin(r, 0, QString("satır %1 — uzunca bir açıklama metni").arg(r + 1));
            a.kurus(r, 1, r * 101LL, xlsx::sayi_bicimi(xlsx::PARA_BICIMI));
        }
        y.sayfa_ekle("Küçük").metin(0, 0, "tek");
        y.kaydet();
    }
    EXPECT_NO_THROW(xlsx::_dogrula(yol));
    // Copies the workbook and drops the last `kalan` bytes of one part. zipfile writes fresh sizes
    // and checksums for the copy, so the archive itself is consistent and only the unfinished XML
    // can give the cut away. It prints the uncut length of the part.
    const QString kes = R"PY(
import sys, zipfile
kaynak, hedef, parca, kalan = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
with zipfile.ZipFile(kaynak) as z, zipfile.ZipFile(hedef, 'w', zipfile.ZIP_DEFLATED) as o:
    for ad in z.namelist():
        b = z.read(ad)
        o.writestr(ad, b[:len(b) - kalan] if ad == parca else b)
print(len(zipfile.ZipFile(kaynak).read(parca)))
)PY";
    // `kalan` is the number of bytes removed from the end and `saglam` tells whether the check
    // must accept the copy.
    struct Durum {
        const char* parca;
        int kalan;
        bool saglam;
    };
    const Durum durumlar[] = {
        {"xl/worksheets/sheet1.xml", 0, true},        // rewritten whole: still sound
        {"xl/worksheets/sheet1.xml", 1, false},       // the last byte of a large part
        {"xl/worksheets/sheet1.xml", 200000, false},  // a large part cut mid-way
        {"xl/worksheets/sheet2.xml", 14, false},      // a small part without its end tag
        {"xl/workbook.xml", 3, false},
    };
    for (const Durum& d : durumlar) {
        // Cut size and length of the part name together give each case a file of its own.
        const QString hedef = k.yol(QStringLiteral("kesik_%1_%2.xlsx").arg(d.kalan).arg(QString(d.parca).size()));
        const int boy = yardim::python(kes, {yol, hedef, d.parca, QString::number(d.kalan)}).trimmed().toInt();
        if (QString(d.parca).endsWith("sheet1.xml")) {
            // Guards the premise of the large cases: if the sheet shrank, the test would no longer
            // reach a part longer than what the check keeps.
            ASSERT_GT(boy, 300000);  // past what is kept of it
        }
        if (d.saglam)
            EXPECT_NO_THROW(xlsx::_dogrula(hedef)) << d.parca << " " << d.kalan;
        else
            EXPECT_THROW(xlsx::_dogrula(hedef), xlsx::XlsxHatasi) << d.parca << " " << d.kalan;
    }
}

// ---------------------------------------------------------------- temporary name and rename

TEST(XlsxYazici, WritesUnderTemporaryNameAndRenamesIntoPlace) {
    yardim::GeciciKlasor k;
    const QString yol = k.yol("rapor.xlsx");
    yaz_bayt(yol, "eski içerik");
    // A stale temporary file, and one that is a link to a stranger's file.
    const QString yabanci = k.yol("yabanci.txt");
    yaz_bayt(yabanci, "dokunulmaz");
    // The link sits at exactly the temporary name the writer will use. Opening it for writing
    // would follow it and overwrite the other file.
    ASSERT_TRUE(QFile::link(yabanci, yol + ".yaziliyor.xlsx"));
    {
        xlsx::Yazici y(yol);
        // The temporary file is beside the target, so the final rename stays within one file
        // system and needs no copying.
        EXPECT_EQ(y.gecici_yol(), yol + ".yaziliyor.xlsx");
        y.sayfa_ekle("S").metin(0, 0, "yeni");
        EXPECT_EQ(oku_bayt(yol), "eski içerik");  // nothing reaches the target before saving
        y.kaydet();
    }
    // Both the stale link and the temporary file are gone, and the file the link pointed to keeps
    // its content.
    EXPECT_EQ(icerik(k.yol()), (QStringList{"rapor.xlsx", "yabanci.txt"}));
    EXPECT_EQ(oku_bayt(yabanci), "dokunulmaz");
    EXPECT_EQ(xlsx::oku(yol).satirlar.value(0).hucre(0).metin, "yeni");
}

TEST(XlsxYazici, UnsavedWorkbookLeavesNothing) {
    yardim::GeciciKlasor k;
    const QString yol = k.yol("yarim.xlsx");
    yaz_bayt(yol, "eski");
    // Each writer is destroyed at the end of its round without kaydet(), so the cleanup has to
    // come from the destructor, both with and without streaming.
    for (bool akis : {false, true}) {
        xlsx::Yazici y(yol, akis);
        auto& s = y.sayfa_ekle("S");
        for (int r = 0; r < 100; ++r) s.metin(r, 0, "x");
    }
    EXPECT_EQ(icerik(k.yol()), QStringList{"yarim.xlsx"});
    EXPECT_EQ(oku_bayt(yol), "eski");
}

TEST(XlsxYazici, FailedWriteLeavesNeitherPartialTargetNorTemporaryFile) {
    yardim::GeciciKlasor k;

    // Missing folder.
    try {
        // A missing folder is reported by the constructor, before any sheet can be added.
        xlsx::Yazici y(k.yol("yok/dosya.xlsx"));
        FAIL() << "klasör yokken yazıcı açıldı";
    } catch (const xlsx::XlsxHatasi& e) {
        EXPECT_TRUE(e.mesaj().contains(QString::fromUtf8("klasör bulunamadı"))) << e.what();
    }

    // The target's name is taken by a folder: the rename fails.
    const QString klasor_hedef = k.yol("klasor.xlsx");
    // The folder is given content of its own, so a save that replaced or emptied it would be
    // noticed below.
    ASSERT_TRUE(QDir().mkpath(klasor_hedef + "/ic"));
    {
        xlsx::Yazici y(klasor_hedef);
        y.sayfa_ekle("S").metin(0, 0, "x");
        try {
            y.kaydet();
            FAIL() << "klasörün üzerine yazıldı";
        } catch (const xlsx::XlsxHatasi& e) {
            EXPECT_TRUE(e.mesaj().startsWith(QString::fromUtf8("Excel dosyası yazılamadı: ")))
                << e.what();
        }
    }
    EXPECT_TRUE(QFileInfo(klasor_hedef + "/ic").isDir());

    // The disk gives out halfway (file size limit): the old file stays whole.
    const QString yol = k.yol("dolu.xlsx");
    yaz_bayt(yol, "eski içerik");
    for (bool akis : {false, true}) {
        xlsx::Yazici y(yol, akis);
        auto& s = y.sayfa_ekle("S");
        // The fixed seed produces the same texts in each run.
        QRandomGenerator rasgele(7);
        // Random texts keep deflate from shrinking the sheet below the limit. Each row has two
        // independent 64-bit numbers, or 16 bytes of randomness, so 4000 rows need about 64000
        // bytes, well over the 16384 allowed.
        for (int r = 0; r < 4000; ++r)
            s.metin(r, 0,
                    QString::number(rasgele.generate64(), 36).repeated(2) +
                        QString::number(rasgele.generate64(), 36));
        struct rlimit eski {};
        getrlimit(RLIMIT_FSIZE, &eski);
        struct rlimit dar = eski;
        // Only the soft limit is lowered. A process may raise it again up to the hard limit,
        // whereas a lowered hard limit could not be restored without privileges.
        dar.rlim_cur = 16 * 1024;
        // By default SIGXFSZ ends the process. When it is ignored, a write beyond the limit fails
        // with an ordinary error that the writer can report.
        auto eski_sinyal = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &dar);
        // The result is kept in a flag and checked only after the limit and the signal handler are
        // back, because the limit applies to the whole process and could spoil other output.
        bool hata = false;
        try {
            y.kaydet();
        } catch (const xlsx::XlsxHatasi& e) {
            hata = e.mesaj().startsWith(QString::fromUtf8("Excel dosyası yazılamadı"));
        }
        // The limit is lifted before the handler returns, so no write can meet the default action
        // while files are still capped.
        setrlimit(RLIMIT_FSIZE, &eski);
        std::signal(SIGXFSZ, eski_sinyal);
        EXPECT_TRUE(hata) << "akis=" << akis;
    }
    EXPECT_EQ(oku_bayt(yol), "eski içerik");
    // The list covers all three failures: only the old workbook and the folder remain, with no
    // temporary name among them.
    EXPECT_EQ(icerik(k.yol()), (QStringList{"dolu.xlsx", "klasor.xlsx"}));
}

// ---------------------------------------------------------------- reading workbooks of other
// programs

TEST(XlsxOkuyucu, ReadsOpenpyxlWorkbook) {
    OPENPYXL_GEREKLI();
    yardim::GeciciKlasor k;
    const QString yol = k.yol("dis.xlsx");
    // The empty append leaves row 3 unused, and the second sheet is made the active one. The
    // archive is then rewritten to store 60 as the result of C7; the assertion on `n` stops the
    // script if that formula is not found exactly once.
    yardim::python(R"PY(
import datetime, re, sys, zipfile, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Cariler"
ws.append(["Ünvan", "Vergi No", "Vade (gün)", "Bakiye", "Tarih", "Aktif"])
ws.append(["Şahin Ltd. Şti. İĞÜÖÇ", "1234567890", 30, 1500.75, datetime.date(2025, 1, 5), True])
ws.append([])
ws.append(["  boşluklu  ", 1234567890, 12.345, -250, datetime.datetime(2025, 1, 5, 14, 3), False])
ws["A7"] = "yedinci"
ws["B7"] = datetime.date(2024, 2, 29)
ws["B7"].number_format = "DD.MM.YYYY"
ws["C7"] = "=C2*2"
ws["D7"] = 45662
ws["D7"].number_format = "mm-dd-yy"
ws["E7"] = 0.5
ws["E7"].number_format = "h:mm"
ws["F7"] = 1e-7
ws2 = wb.create_sheet("Ürünler")
ws2["A1"] = "Ad"
ws2["A2"] = "Vida"
wb.active = 1
wb.save(sys.argv[1])
# openpyxl stores no result with a formula; give it the one a spreadsheet would.
z = zipfile.ZipFile(sys.argv[1])
parcalar = [(i, z.read(i.filename)) for i in z.infolist()]
z.close()
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as y:
    for i, b in parcalar:
        if i.filename == "xl/worksheets/sheet1.xml":
            b, n = re.subn(rb"<f>C2\*2</f>\s*<v\s*(/>|></v>)", b"<f>C2*2</f><v>60</v>", b)
            assert n == 1, b
        y.writestr(i, b)
)PY",
                   {yol});
    // One open reader serves the names, the active sheet and the cells. The free functions reach
    // the same sheets by opening the path again.
    xlsx::Okuyucu o(yol);
    EXPECT_EQ(o.sayfa_adlari(), (QStringList{"Cariler", QString::fromUtf8("Ürünler")}));
    EXPECT_EQ(o.aktif_sayfa(), 1);
    EXPECT_EQ(xlsx::oku_aktif(yol).ad, QString::fromUtf8("Ürünler"));
    EXPECT_EQ(xlsx::oku(yol, QString::fromUtf8("Ürünler")).satirlar.value(1).hucre(0).metin,
              "Vida");

    const xlsx::Sayfa s = o.sayfa(0);
    // Only rows with content are kept, so positions in `satirlar` differ from sheet rows: index 2
    // is row 4 and index 3 is row 7.
    ASSERT_EQ(s.satirlar.size(), 4);
    EXPECT_EQ(s.satirlar[0].no, 1);
    EXPECT_EQ(s.satirlar[1].no, 2);
    EXPECT_EQ(s.satirlar[2].no, 4);  // the empty row 3 is not there, numbers are the sheet's
    EXPECT_EQ(s.satirlar[3].no, 7);
    EXPECT_EQ(s.satirlar[0].hucre(2).metin, QString::fromUtf8("Vade (gün)"));

    // `satir` is a position in `satirlar` and `sutun` counts from zero. The cell's number format
    // decides between number and date: 45662 with a date format becomes 2025-01-05. A date at
    // midnight is given without a time, one at 14:03 with it. `1234567890` appears once as text
    // and once as a number, and each must keep its type.
    struct Beklenen {
        int satir, sutun;
        Tur tur;
        const char* metin;
    } b[] = {
        {1, 0, Tur::Metin, "Şahin Ltd. Şti. İĞÜÖÇ"},
        {1, 1, Tur::Metin, "1234567890"},
        {1, 2, Tur::Sayi, "30"},
        {1, 3, Tur::Sayi, "1500.75"},
        {1, 4, Tur::Tarih, "2025-01-05"},
        {1, 5, Tur::Mantik, "DOĞRU"},
        {2, 0, Tur::Metin, "  boşluklu  "},
        {2, 1, Tur::Sayi, "1234567890"},
        {2, 2, Tur::Sayi, "12.345"},
        {2, 3, Tur::Sayi, "-250"},
        {2, 4, Tur::Tarih, "2025-01-05T14:03:00"},
        {2, 5, Tur::Mantik, "YANLIŞ"},
        {3, 0, Tur::Metin, "yedinci"},
        {3, 1, Tur::Tarih, "2024-02-29"},
        {3, 2, Tur::Sayi, "60"},
        {3, 3, Tur::Tarih, "2025-01-05"},
        {3, 4, Tur::Sayi, "0.5"},  // a time of day only stays a number
    };
    for (const auto& e : b) {
        const Hucre h = s.satirlar[e.satir].hucre(e.sutun);
        // Cast to int so that a failure prints readable numbers for the enum.
        EXPECT_EQ(int(h.tur), int(e.tur)) << e.metin;
        EXPECT_EQ(h.metin, QString::fromUtf8(e.metin)) << e.metin;
    }
    EXPECT_EQ(s.satirlar[1].hucre(2).tam(), 30);
    EXPECT_EQ(s.satirlar[2].hucre(1).tam(), 1234567890);
    EXPECT_EQ(s.satirlar[1].hucre(3).ondalik(), "1500.75");
    // The cell was written as 1e-7, and ondalik() must spell it out without an exponent.
    EXPECT_EQ(s.satirlar[3].hucre(5).ondalik(), "0.0000001");
    EXPECT_EQ(s.satirlar[1].hucre(4).tarih(), QDate(2025, 1, 5));
    EXPECT_TRUE(s.satirlar[1].hucre(5).mantik());
    // The row has six cells; asking for column 9 must give an empty cell instead of reading past
    // the end.
    EXPECT_TRUE(s.satirlar[1].hucre(9).bos());
}

TEST(XlsxOkuyucu, ReadsRichInlineFormulaErrorAndStyledCellsOfHandWrittenParts) {
    OPENPYXL_GEREKLI();  // Python writes the archive
    yardim::GeciciKlasor k;
    const QString yol = k.yol("ham.xlsx");
    const QString y1904 = k.yol("ham1904.xlsx");
    // The part names are unusual and one target is absolute with `%20` for a blank, so the reader
    // has to follow the relationships instead of assuming paths. The only entry of cellStyleXfs is
    // a date format: a reader that took styles from there instead of cellXfs would see dates where
    // numbers belong. The second workbook uses the 1904 date system and is stored without
    // compression.
    yardim::python(ham_betik(R"PY(
p = temel()
p['xl/workbook.xml'] = '<?xml version="1.0"?><workbook %s><bookViews><workbookView activeTab="0"/></bookViews><sheets><sheet name="Ham" sheetId="7" r:id="rIdS"/></sheets></workbook>' % NS
p['xl/_rels/workbook.xml.rels'] = iliski(('rIdS', 'worksheet', '/xl/worksheets/ozel%20ad.xml'),
    ('rIdP', 'sharedStrings', 'paylasilan.xml'), ('rIdB', 'styles', 'bicimler.xml'))
del p['xl/worksheets/sheet1.xml']
p['xl/paylasilan.xml'] = '<?xml version="1.0"?><sst %s><si><r><rPr><b/></rPr><t>Kalın</t></r><r><t xml:space="preserve"> ve </t></r><r><t>italik</t></r><rPh sb="0" eb="1"><t>ふりがな</t></rPh></si><si><t>a_x000D_b</t></si></sst>' % NS
p['xl/bicimler.xml'] = '''<?xml version="1.0"?><styleSheet %s><numFmts count="4">
<numFmt numFmtId="164" formatCode="[$-41F]dd\\.mm\\.yyyy;@"/><numFmt numFmtId="165" formatCode="h:mm:ss"/>
<numFmt numFmtId="166" formatCode="0.00&quot; days&quot;"/><numFmt numFmtId="167" formatCode="[Red]#,##0"/></numFmts>
<cellStyleXfs count="1"><xf numFmtId="14"/></cellStyleXfs>
<cellXfs count="6"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="166"/><xf numFmtId="167"/><xf numFmtId="22"/></cellXfs></styleSheet>''' % NS
p['xl/worksheets/ozel ad.xml'] = sayfa(
    '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><r><t>satır</t></r><r><t xml:space="preserve"> içi</t></r></is></c>'
    '<c r="C1" t="str"><f>A1&amp;"x"</f><v>hesap</v></c><c r="D1" t="e"><v>#DIV/0!</v></c><c r="E1" t="b"><v>1</v></c>'
    '<c r="F1" t="d"><v>2025-03-04T00:00:00</v></c><c r="G1" s="0"/></row>'
    '<row><c><v>5</v></c><c s="1"><v>45662</v></c><c s="2"><v>0.25</v></c><c s="3"><v>3</v></c><c s="4"><v>7</v></c><c s="5"><v>45662.5</v></c></row>'
    '<row r="5"><c r="A5" t="s"><v>1</v></c><c r="B5"><f>1+1</f></c><c r="C5" t="inlineStr"><is><t>_x005F_x0041_</t></is></c></row>'
    '<row r="1048576"><c r="XFD1048576" t="inlineStr"><is><t>son</t></is></c></row>')
yaz(sys.argv[1], p.items())
q = temel()
q['xl/workbook.xml'] = '<?xml version="1.0"?><workbook %s><workbookPr date1904="1"/><sheets><sheet name="Sayfa1" sheetId="1" r:id="rId1"/></sheets></workbook>' % NS
q['xl/_rels/workbook.xml.rels'] = iliski(('rId1', 'worksheet', 'worksheets/sheet1.xml'), ('rId2', 'styles', 'styles.xml'))
q['xl/styles.xml'] = '<?xml version="1.0"?><styleSheet %s><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>' % NS
q['xl/worksheets/sheet1.xml'] = sayfa('<row r="2"><c r="B2" s="1" t="n"><v>0</v></c><c r="C2" s="1"><v>1</v></c></row>')
yaz(sys.argv[2], q.items(), zipfile.ZIP_STORED)
)PY"),
                   {yol, y1904});
    const xlsx::Sayfa s = xlsx::oku(yol);
    EXPECT_EQ(s.ad, "Ham");
    // The sheet has rows 1, an unnumbered one, 5 and 1048576, the last row Excel allows. Rows in
    // between take no entries.
    ASSERT_EQ(s.satirlar.size(), 4);
    EXPECT_EQ(s.satirlar[1].no, 2);  // a row without number follows the previous one
    EXPECT_EQ(s.satirlar[3].no, 1048576);
    // Cells of the unnumbered row have no address either and take the next column in turn. Style 5
    // is the built-in format 22, a date with time, so the half day in 45662.5 becomes 12:00.
    // `_x000D_` decodes to a carriage return, while `_x005F_` decodes to an underscore, so
    // `_x005F_x0041_` yields the literal text `_x0041_` and is not decoded twice.
    struct Beklenen {
        int satir, sutun;
        Tur tur;
        const char* metin;
    } b[] = {
        {0, 0, Tur::Metin, "Kalın ve italik"},  // runs joined, phonetic text left out
        {0, 1, Tur::Metin, "satır içi"},
        {0, 2, Tur::Metin, "hesap"},
        {0, 3, Tur::Hata, "#DIV/0!"},
        {0, 4, Tur::Mantik, "DOĞRU"},
        {0, 5, Tur::Tarih, "2025-03-04"},
        {1, 0, Tur::Sayi, "5"},
        {1, 1, Tur::Tarih, "2025-01-05"},
        {1, 2, Tur::Sayi, "0.25"},
        {1, 3, Tur::Sayi, "3"},  // " days" is quoted text
        {1, 4, Tur::Sayi, "7"},  // [Red] is a colour
        {1, 5, Tur::Tarih, "2025-01-05T12:00:00"},
        {2, 0, Tur::Metin, "a\rb"},
        {2, 2, Tur::Metin, "_x0041_"},
        {3, 16383, Tur::Metin, "son"},
    };
    for (const auto& e : b) {
        const Hucre h = s.satirlar[e.satir].hucre(e.sutun);
        EXPECT_EQ(int(h.tur), int(e.tur)) << e.metin;
        EXPECT_EQ(h.metin, QString::fromUtf8(e.metin)) << e.metin;
    }
    EXPECT_TRUE(s.satirlar[0].hucre(6).bos());  // styled, no value
    EXPECT_TRUE(s.satirlar[2].hucre(1).bos());  // formula without stored result
    // G1 has a style but no value and is not stored, which leaves the cells A1 to F1.
    EXPECT_EQ(s.satirlar[0].hucreler.size(), 6);

    const xlsx::Sayfa t = xlsx::oku(y1904);
    ASSERT_EQ(t.satirlar.size(), 1);
    // In the 1904 system serial 0 is 1 January 1904, so serial 1 is the day after.
    EXPECT_EQ(t.satirlar[0].hucre(1).metin, "1904-01-01");
    EXPECT_EQ(t.satirlar[0].hucre(2).metin, "1904-01-02");
}

TEST(XlsxOkuyucu, ReadsBackOwnWorkbooksInBothModes) {
    yardim::GeciciKlasor k;
    // Both modes must give the same workbook to the reader, so one set of expectations serves for
    // both.
    for (bool akis : {false, true}) {
        const QString yol = k.yol(akis ? "akis.xlsx" : "bellek.xlsx");
        {
            xlsx::Yazici y(yol, akis);
            auto& s = y.sayfa_ekle("Veri");
            s.metin(0, 0, "=1+1", xlsx::baslik_bicimi());
            s.kurus(0, 1, 123450, xlsx::sayi_bicimi(xlsx::PARA_BICIMI));
            s.tarih(0, 2, QDate(2025, 1, 5));
            s.tarih_saat(0, 3, QDateTime(QDate(2025, 1, 5), QTime(14, 3)));
            s.mantik(0, 4, false);
            s.metin(2, 0, "_x0041_");
            // XML parsers turn a raw CR LF into a single LF, so the carriage return survives only
            // if the writer escapes it. The reader must then undo the escape.
            s.metin(2, 1, "a\r\nb");
            s.bos(3, 0, xlsx::sayi_bicimi(xlsx::PARA_BICIMI));
            y.sayfa_ekle("İkinci").metin(0, 0, "iki");
            y.kaydet();
        }
        xlsx::Okuyucu o(yol);
        EXPECT_EQ(o.sayfa_adlari(), (QStringList{"Veri", QString::fromUtf8("İkinci")}));
        const xlsx::Sayfa s = o.sayfa("Veri");
        ASSERT_EQ(s.satirlar.size(), 2) << akis;  // the empty formatted row is not a row
        const auto& r = s.satirlar[0].hucreler;
        ASSERT_EQ(r.size(), 5);
        EXPECT_EQ(r[0].tur, Tur::Metin);
        EXPECT_EQ(r[0].metin, "=1+1");
        // The money format shows two decimals, but the value itself comes back as `1234.5`,
        // without a padded zero.
        EXPECT_EQ(r[1].ondalik(), "1234.5");
        EXPECT_EQ(r[2].metin, "2025-01-05");
        EXPECT_EQ(r[3].metin, "2025-01-05T14:03:00");
        EXPECT_EQ(r[4].metin, QString::fromUtf8("YANLIŞ"));
        // Row index 1 was never written, so the second stored row is sheet row 3.
        EXPECT_EQ(s.satirlar[1].no, 3);
        EXPECT_EQ(s.satirlar[1].hucre(0).metin, "_x0041_");
        EXPECT_EQ(s.satirlar[1].hucre(1).metin, "a\r\nb");
        // An unknown sheet name is an error, not an empty sheet.
        EXPECT_THROW(o.sayfa("Yok"), xlsx::XlsxHatasi);
    }
}

// ---------------------------------------------------------------- hostile and damaged files

TEST(XlsxOkuyucu, RefusesHostileAndDamagedFilesWithTurkishMessages) {
    OPENPYXL_GEREKLI();  // Python writes the archives
    yardim::GeciciKlasor k;
    // `betik` is Python that writes the file at path Y, and `beklenen` a piece of the message it
    // must lead to. Some cases lie in the headers: one declares 0xC0000000 bytes (3 GiB) for a
    // tiny sheet, another only 20 for a longer one, and a third sets flag bit 0, which marks
    // encryption. The `crc` case changes one stored letter and leaves the checksum as it was.
    struct Durum {
        const char* ad;
        const char* betik;
        const char* beklenen;
    } durumlar[] = {
        {"ust_yol", "p = temel(); p['../disari.txt'] = 'x'; yaz(Y, p.items())",
         "geçersiz bir parça adı"},
        {"ic_ust_yol", "p = temel(); p['xl/../../disari.txt'] = 'x'; yaz(Y, p.items())",
         "geçersiz bir parça adı"},
        {"mutlak", "p = temel(); p['/etc/passwd'] = 'x'; yaz(Y, p.items())",
         "geçersiz bir parça adı"},
        {"ters_bolu", "p = temel(); p['xl\\\\..\\\\x.xml'] = 'x'; yaz(Y, p.items())",
         "geçersiz bir parça adı"},
        {"ayni_ad", "p = list(temel().items()); p.append(('XL/Workbook.xml', 'x')); yaz(Y, p)",
         "aynı adlı iki parça"},
        {"cok_parca",
         "p = list(temel().items()) + [('x/%d' % i, '') for i in range(10001)]; yaz(Y, p)",
         "çok fazla parça"},
        {"buyuk_beyan",
         "yaz(Y, temel().items()); yamala(Y, 'xl/worksheets/sheet1.xml', boy=0xC0000000)",
         "açıldığında çok büyük"},
        {"yalan_boy", "yaz(Y, temel().items()); yamala(Y, 'xl/worksheets/sheet1.xml', boy=20)",
         "Excel dosyası bozuk"},
        {"sifreli", "yaz(Y, temel().items()); yamala(Y, 'xl/worksheets/sheet1.xml', bayrak=1)",
         "Parolalı"},
        {"crc",
         "yaz(Y, temel().items(), zipfile.ZIP_STORED)\nb = bytearray(open(Y,'rb').read()); "
         "i = b.find(b'tamam'); b[i] = ord('T'); open(Y,'wb').write(b)",
         "Excel dosyası bozuk"},
        {"kesik",
         "yaz(Y, temel().items()); b = open(Y,'rb').read(); open(Y,'wb').write(b[:len(b)//2])",
         "Excel dosyası bozuk"},
        {"zip_degil", "open(Y,'w').write('Ünvan;Vergi No\\nAcar;123\\n')",
         "Excel çalışma kitabı (.xlsx) değil"},
        {"bos", "open(Y,'w').close()", "Excel çalışma kitabı (.xlsx) değil"},
        {"eski_xls", "open(Y,'wb').write(bytes.fromhex('D0CF11E0A1B11AE1') + bytes(2000))",
         "(.xls)"},
        {"docx",
         "yaz(Y, {'_rels/.rels': iliski(('rId1', 'officeDocument', 'word/document.xml')), "
         "'word/document.xml': '<w:document xmlns:w=\"urn:w\"/>'}.items())",
         "Excel çalışma kitabı (.xlsx) değil"},
        {"bozuk_xml",
         "p = temel(); p['xl/worksheets/sheet1.xml'] = sayfa('<row r=\"1\"><c "
         "r=\"A1\"><v>1</v></row>'); "
         "yaz(Y, p.items())",
         "okunamadı (satır"},
        {"dtd",
         "p = temel(); p['xl/worksheets/sheet1.xml'] = '<?xml version=\"1.0\"?><!DOCTYPE w "
         "[<!ENTITY a "
         "\"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><worksheet><sheetData><row><c "
         "t=\"inlineStr\"><is><t>&b;</t></is></c></row></sheetData></worksheet>'; yaz(Y, "
         "p.items())",
         "Excel dosyası bozuk"},
        {"sayi_degil",
         "p = temel(); p['xl/worksheets/sheet1.xml'] = sayfa('<row r=\"1\"><c "
         "r=\"B1\"><v>abc</v></c></row>'); "
         "yaz(Y, p.items())",
         "B1 hücresinin değeri okunamadı"},
        {"paylasilan_yok",
         "p = temel(); p['xl/worksheets/sheet1.xml'] = sayfa('<row r=\"1\"><c r=\"A1\" "
         "t=\"s\"><v>99</v></c></row>'); "
         "yaz(Y, p.items())",
         "A1 hücresinin değeri okunamadı"},
        {"adres_bozuk",
         "p = temel(); p['xl/worksheets/sheet1.xml'] = sayfa('<row r=\"1\"><c "
         "r=\"XFE1\"><v>1</v></c></row>'); "
         "yaz(Y, p.items())",
         "hücre adresi okunamadı"},
        {"disari_hedef",
         "p = temel(); p['xl/_rels/workbook.xml.rels'] = iliski(('rId1', 'worksheet', "
         "'../../../etc/passwd')); "
         "yaz(Y, p.items())",
         "sayfa yok"},
    };
    for (const auto& d : durumlar) {
        const QString yol = k.yol(QString::fromUtf8(d.ad) + ".xlsx");
        yardim::python(ham_betik(QStringLiteral("Y = sys.argv[1]\n") + QString::fromUtf8(d.betik)),
                       {yol});
        // Failures are recorded without leaving the loop, so one run reports on all cases. An
        // exception of another type also counts as a failure, since callers are meant to see
        // XlsxHatasi with its message.
        try {
            const xlsx::Sayfa s = xlsx::oku(yol);
            ADD_FAILURE() << d.ad << ": hata beklenirken " << s.satirlar.size() << " satır okundu";
        } catch (const xlsx::XlsxHatasi& e) {
            EXPECT_TRUE(e.mesaj().contains(QString::fromUtf8(d.beklenen)))
                << d.ad << ": " << e.what();
        } catch (const std::exception& e) {
            ADD_FAILURE() << d.ad << ": başka türde hata: " << e.what();
        }
    }
    // A missing path must be told apart from a damaged file by its own message.
    try {
        xlsx::oku(k.yol("hic_yok.xlsx"));
        ADD_FAILURE() << "olmayan dosya okundu";
    } catch (const xlsx::XlsxHatasi& e) {
        EXPECT_TRUE(e.mesaj().startsWith(QString::fromUtf8("Dosya bulunamadı: "))) << e.what();
    }
}

TEST(XlsxOkuyucu, CapsWhatAnArchiveMayUnpack) {
    OPENPYXL_GEREKLI();
    yardim::GeciciKlasor k;
    const QString yol = k.yol("sinir.xlsx");
    // A sheet of 2 MB and shared strings of 700 kB, both mostly blanks.
    yardim::python(ham_betik(R"PY(
p = temel()
p['xl/_rels/workbook.xml.rels'] = iliski(('rId1', 'worksheet', 'worksheets/sheet1.xml'), ('rId2', 'sharedStrings', 'sharedStrings.xml'))
p['xl/sharedStrings.xml'] = '<?xml version="1.0"?><sst %s><si><t>%s</t></si></sst>' % (NS, ' ' * 700000)
p['xl/worksheets/sheet1.xml'] = sayfa('<row r="1"><c r="A1" t="s"><v>0</v></c></row>' + '<!-- %s -->' % (' ' * 2000000))
yaz(sys.argv[1], p.items())
)PY"),
                   {yol});
    EXPECT_EQ(xlsx::oku(yol).satirlar.size(), 1);  // within the default caps

    // Read once and handed over as bytes, so each round opens the same archive with different
    // caps.
    const QByteArray bayt = oku_bayt(yol);
    // Each case tightens one cap and leaves the others at their defaults. The archive has six
    // parts, over the 4 allowed. The sheet of about 2 MB exceeds 1 << 20 (1048576) bytes, while
    // the strings do not. For the last case each part is below 2500000, but sheet and strings
    // together come to about 2.7 million.
    struct {
        xlsx::Sinirlar s;
        const char* beklenen;
    } durumlar[] = {
        {{.dosya = 1000}, "çok büyük (en çok"},
        {{.girdi_sayisi = 4}, "çok fazla parça"},
        {{.girdi = 1 << 20}, "açıldığında çok büyük"},
        {{.toplam = 2500000}, "açılan içerik çok büyük"},
    };
    for (const auto& d : durumlar) {
        try {
            // Opening and reading stand in the same try block, so a cap may take effect at either
            // step.
            xlsx::Okuyucu o(bayt, d.s);
            o.sayfa(0);
            ADD_FAILURE() << d.beklenen;
        } catch (const xlsx::XlsxHatasi& e) {
            EXPECT_TRUE(e.mesaj().contains(QString::fromUtf8(d.beklenen))) << e.what();
        }
    }
}

// A workbook of a few kilobytes whose sheet nests elements millions deep is refused at
// the depth cap, and reading it holds a small part of what it unpacks to.
TEST(XlsxOkuyucu, DeepNestingIsRefusedWithLittleMemory) {
#ifndef TR_YIGIN_OLCER
    GTEST_SKIP() << "the heap is measured through AddressSanitizer's allocator hooks";
#else
    OPENPYXL_GEREKLI();
    yardim::GeciciKlasor k;
    const QString yol = k.yol("derin.xlsx");
    yardim::python(ham_betik(R"PY(
p = temel()
p['xl/worksheets/sheet1.xml'] = sayfa('<row r="1"><c r="A1" t="inlineStr"><is><t>x</t></is></c></row>' + '<a>' * 3000000)
yaz(sys.argv[1], p.items())
)PY"),
                   {yol});
    const qint64 boy = QFileInfo(yol).size();
    // Three million `<a>` tags are 9000000 bytes of XML. Deflate reaches at best about 1032 to 1,
    // or some 8.7 kB here, so the archive fits under 12288 bytes.
    EXPECT_LT(boy, 12 * 1024);
    QString mesaj;
    // The exception is caught inside the measured function, so counting is switched off normally
    // and the message can be checked afterwards.
    const long long bayt = yigin_tepesi([&] {
        try {
            xlsx::oku(yol);
        } catch (const xlsx::XlsxHatasi& e) {
            mesaj = e.mesaj();
        }
    });
    EXPECT_EQ(mesaj, "Excel dosyası bozuk: \"xl/worksheets/sheet1.xml\" içinde çok derin iç "
                     "içe öğeler var (en çok 64 düzey).");
    // The limit is 67108864 bytes of heap. Keeping a record of even 24 bytes for each of the three
    // million open elements would already exceed it.
    EXPECT_LT(bayt, 64LL << 20) << bayt;
    std::printf("derin.xlsx: %lld bayt, en çok %lld bayt yığın\n", (long long)boy, bayt);

    // Nesting up to the cap is read.
    yardim::python(ham_betik(R"PY(
p = temel()
p['xl/worksheets/sheet1.xml'] = sayfa('<row r="1"><c r="A1" t="inlineStr"><is><t>x</t></is></c></row>', '<a>' * 60 + '</a>' * 60)
yaz(sys.argv[1], p.items())
)PY"),
                   {yol});
    // Sixty nested elements inside the worksheet element make a depth of 61, still within 64, so
    // the unknown elements are passed over and the row is read.
    EXPECT_EQ(xlsx::oku(yol).satirlar.size(), 1);
#endif
}
