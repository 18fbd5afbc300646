/*
 * Runs the support code through its functions and checks what reaches the disk, the opened links
 * and the error window. Tests on the Destek fixture get a temporary home folder, where the log and
 * the report folders land, and a URL opener that only records links. Log tests open the log, write
 * records and read the file back; report tests compare the files on disk with the returned Rapor;
 * draft tests take the link apart again with ayir. Window tests rely on the application object
 * that Ortam creates before the first test, and they click the buttons from timers whenever a
 * modal loop holds the test.
 */
#include "destek.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <thread>

#include "cekirdek/hata.h"
#include "destek_ic.h"
#include "yardim/yardim.h"

namespace {

class Ortam : public ::testing::Environment {
  public:
    // Qt keeps references to argc and argv for the whole life of the application, so both are
    // static here instead of locals that end with SetUp. Only one application object may exist per
    // process, hence the check for an instance that is already there.
    void SetUp() override {
        static int argc = 1;
        static char ad[] = "destek_test";
        static char* argv[] = {ad, nullptr};
        if (!QCoreApplication::instance()) new destek::Uygulama(argc, argv);
    }
};
// The registration runs during static initialisation, before any test starts. GoogleTest takes
// ownership of the pointer and deletes the environment itself.
const auto* ortam = ::testing::AddGlobalTestEnvironment(new Ortam);

// A file that cannot be opened gives the same empty array as an empty file, so a missing file
// shows up as a failed content check in the calling test.
QByteArray oku(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Existing content is replaced. The function returns void because ASSERT_TRUE needs that; a failed
// open leaves only this function, and the calling test goes on. The file is closed, and so
// flushed, when f goes out of scope.
void yaz(const QString& yol, const QByteArray& veri) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(veri);
}

// Percent codes stand for UTF-8 bytes, so they are decoded to bytes first and read as UTF-8
// afterwards: "%C3%B6" becomes the two bytes C3 B6 and then "ö". A plus sign stays a plus sign.
QString coz(const QString& s) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(s.toLatin1()));
}

// Splits a "mailto:" link into recipient, subject and body (decoded).
struct Baglanti {
    QString alici, konu, govde;
};
// The link is split while still encoded, so an encoded "%26" in the subject cannot be taken for
// the "&" before the body. The body runs to the end of the link. A link of another shape records a
// failure and yields three empty strings; EXPECT is used because ASSERT cannot leave a function
// that returns a value.
Baglanti ayir(const QString& link) {
    Baglanti b;
    const QRegularExpression re(QStringLiteral("^mailto:([^?]*)\\?subject=([^&]*)&body=(.*)$"));
    const auto m = re.match(link);
    EXPECT_TRUE(m.hasMatch()) << link.toStdString();
    b.alici = coz(m.captured(1));
    b.konu = coz(m.captured(2));
    b.govde = coz(m.captured(3));
    return b;
}

// A home folder and user name of the test's own; links are captured, never opened.
class Destek : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(ev_.gecerli());
        // The old values are read before they are overwritten below, since TearDown puts them back
        // for whatever runs next in this process.
        eski_ev_ = qgetenv("HOME");
        eski_kullanici_ = qgetenv("USER");
        QDir().mkpath(ev_.yol("denemeci"));
        // The home is a subfolder of the temporary folder, which leaves room beside it for files
        // that must lie outside the home, such as kayit.log and the manual folders.
        qputenv("HOME", ev_.yol("denemeci").toUtf8());
        qputenv("USER", "denemeci");
        // Returning true reports the link as opened. The lambda holds this, so it must be replaced
        // before the fixture object is destroyed.
        destek::url_acici_ayarla([this](const QUrl& u) {
            acilanlar_ << u;
            return true;
        });
    }
    // Runs while ev_ still exists, because members are destroyed only after TearDown. The opener
    // goes first since it points into this object, and the log is closed before its folder
    // disappears.
    void TearDown() override {
        destek::url_acici_ayarla({});
        destek::kayit_kapat();
        qputenv("HOME", eski_ev_);
        qputenv("USER", eski_kullanici_);
    }
    QString ev() const { return ev_.yol("denemeci"); }
    // Sorted by name, so tests can compare the list directly. Plain files are left out, and a
    // missing report folder gives an empty list.
    QStringList rapor_klasorleri() const {
        return QDir(destek::KLASOR()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Only one final newline is dropped, so blank lines at the end of a file still count: "a\n"
    // gives one entry and "a\n\n" gives two. An empty file gives a single empty entry, not an
    // empty list.
    QStringList satirlar(const QString& yol) const {
        QString s = QString::fromUtf8(oku(yol));
        if (s.endsWith(u'\n')) s.chop(1);
        return s.split(u'\n');
    }

    yardim::GeciciKlasor ev_;
    QByteArray eski_ev_, eski_kullanici_;
    // Links in the order in which they were opened. Tests clear the list between clicks to see
    // what each button opens.
    QList<QUrl> acilanlar_;
};

}  // namespace

// ---- error log -------------------------------------------------------------------

TEST_F(Destek, LogPlaces) {
    // The expected paths are built from the home that SetUp has just set, so the functions have to
    // follow the current environment. With no log opened in this test, kayit_yolu must name the
    // default place.
    EXPECT_EQ(destek::HATA_KAYDI(), ev() + "/.tarvelo_cari_hata.log");
    EXPECT_EQ(destek::KLASOR(), ev() + "/Tarvelo_Cari_hata_raporlari");
    EXPECT_EQ(destek::kayit_yolu(), destek::HATA_KAYDI());
}

TEST_F(Destek, LogRecordFormat) {
    // The 7 milliseconds test the padding: they must appear as "007" after the comma.
    const QDateTime z(QDate(2024, 5, 1), QTime(13, 45, 6, 7));
    EXPECT_EQ(destek::kayit_satiri(z, destek::Seviye::Uyari, "kur alınamadı"),
              "2024-05-01 13:45:06,007 WARNING kur alınamadı\n");
    // A carriage return with line feed counts as one line break and a lone carriage return as
    // another, so the text becomes three lines. Only the first carries the time and level.
    EXPECT_EQ(destek::kayit_satiri(z, destek::Seviye::Hata, "a\r\nb\rc"),
              "2024-05-01 13:45:06,007 ERROR a\nb\nc\n");
    EXPECT_EQ(destek::kayit_satiri(z, destek::Seviye::Kritik, "x"),
              "2024-05-01 13:45:06,007 CRITICAL x\n");
}

TEST_F(Destek, LogHasASizeCapWithOneOlderFile) {
    destek::kayit_ac();
    // A record of 102,400 characters plus its prefix, written 130 times, makes more than 13
    // million bytes, which has to push the log past its cap.
    const QString kayit = QString(100 * 1024, 'x');
    for (int i = 0; i < 130; ++i) destek::kaydet(destek::Seviye::Hata, kayit);
    const QFileInfo son(destek::HATA_KAYDI()), eski(destek::HATA_KAYDI() + ".1");
    EXPECT_LE(son.size(), destek::HATA_KAYDI_SINIR);
    EXPECT_TRUE(eski.exists());
    EXPECT_LE(eski.size(), destek::HATA_KAYDI_SINIR);
    // The older file must be nearly full when it is set aside. Records are a little over 100 KiB,
    // so a turn made only when the next record no longer fits leaves less than 200 KiB unused.
    EXPECT_GT(eski.size(), destek::HATA_KAYDI_SINIR - 200 * 1024);
    EXPECT_FALSE(QFileInfo::exists(destek::HATA_KAYDI() + ".2"));
    // Records stay whole across the turn.
    EXPECT_TRUE(oku(destek::HATA_KAYDI()).endsWith("x\n"));
    // The current file must begin with a date. Had a record been cut in two by the turn, it would
    // begin with the letter x instead.
    EXPECT_TRUE(QRegularExpression("^\\d{4}-")
                    .match(QString::fromUtf8(oku(destek::HATA_KAYDI()).left(10)))
                    .hasMatch());
}

TEST_F(Destek, QtWarningsAndAboveAreAppendedWithoutCap) {
    // An existing log below the cap is only ever appended to.
    const QByteArray eski = QByteArray(3 * 1024 * 1024, 'e') + "\n";
    yaz(destek::HATA_KAYDI(), eski);
    destek::kayit_ac();
    // Debug and info messages must leave no trace in the file; the count of four lines below
    // depends on it.
    qDebug("hata ayıklama");
    qInfo("bilgi");
    qWarning("uyarı: %s", "kur alınamadı");
    // Qt's critical level is expected as ERROR in the log, not as CRITICAL.
    qCritical("ciddi");
    destek::kaydet(destek::Seviye::Hata, "çok\nsatırlı");
    const QByteArray veri = oku(destek::HATA_KAYDI());
    ASSERT_TRUE(veri.startsWith(eski));
    // Only the part after the old content is examined. Skipping empty parts removes the piece
    // behind the last newline, leaving one line for the warning, one for the critical message and
    // two for the two-line record.
    const QStringList yeni =
        QString::fromUtf8(veri.mid(eski.size())).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(yeni.size(), 4) << yeni.join("|").toStdString();
    const QString zaman = QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{3} ");
    EXPECT_TRUE(
        QRegularExpression(zaman + "WARNING uyarı: kur alınamadı$").match(yeni[0]).hasMatch())
        << yeni[0].toStdString();
    EXPECT_TRUE(QRegularExpression(zaman + "ERROR ciddi$").match(yeni[1]).hasMatch());
    EXPECT_TRUE(QRegularExpression(zaman + "ERROR çok$").match(yeni[2]).hasMatch());
    EXPECT_EQ(yeni[3], "satırlı");
}

TEST_F(Destek, RecordsFromManyThreadsStayWhole) {
    // Passing a path sends the log there instead of to the default place in the home folder.
    destek::kayit_ac(ev_.yol("kayit.log"));
    std::vector<std::thread> isler;
    for (int t = 0; t < 4; ++t)
        isler.emplace_back([t] {
            // The messages go through Qt's message handler from four threads at once. Every
            // message is a single line, so 4 times 50 calls must give exactly 200 lines.
            for (int i = 0; i < 50; ++i) qWarning("is %d kayit %d", t, i);
        });
    // All writers must have finished before the file is read, or the count would depend on timing.
    for (auto& i : isler) i.join();
    const QStringList l = satirlar(ev_.yol("kayit.log"));
    ASSERT_EQ(l.size(), 200);
    // The count alone would miss two records mixed within their lines. The pattern is anchored at
    // both ends and allows just date, time, level and one message.
    for (const QString& s : l)
        EXPECT_TRUE(QRegularExpression("^\\S+ \\S+ WARNING is \\d kayit \\d+$").match(s).hasMatch())
            << s.toStdString();
}

TEST_F(Destek, ErrorTextCarriesTypeMessageAndTrace) {
    std::exception_ptr e;
    try {
        throw hata::DegerHatasi("Geçersiz tutar.");
    } catch (...) {
        e = std::current_exception();
    }
    // The exception pointer keeps the exception alive after the catch block. The trace is taken
    // here, not where the exception was thrown, so the innermost frame belongs to this call.
    const QString m = destek::hata_metni(e, destek::yigin_izi());
    ASSERT_TRUE(m.endsWith(u'\n'));
    const QStringList l = m.chopped(1).split(u'\n');
    ASSERT_GE(l.size(), 3);
    EXPECT_EQ(l.first(), "Yığın izi (en dıştaki çağrı en üstte):");
    // The last line joins the full type name, namespace included, with the message. Reports later
    // take their summary from the last line that is not blank.
    EXPECT_EQ(l.last(), "hata::DegerHatasi: Geçersiz tutar.");
#if __has_include(<execinfo.h>)
    // Outermost first: the frames count down to #0, the call that took the trace.
    EXPECT_TRUE(l[l.size() - 2].startsWith("  #0 ")) << m.toStdString();
    EXPECT_TRUE(l[1].startsWith("  #")) << m.toStdString();
    // The first frame listed must not be #0, which also requires a trace of at least two frames.
    EXPECT_FALSE(l[1].startsWith("  #0 ")) << m.toStdString();
#endif
    // A thrown int has no message to read and the trace is empty, so a fixed text takes the place
    // of type and message.
    EXPECT_TRUE(destek::hata_metni(std::make_exception_ptr(42), {}).endsWith("bilinmeyen hata\n"));
}

// ---- reports ---------------------------------------------------------------------

TEST_F(Destek, ReportFolderAndTextLayout) {
    // Ten lines more than a report keeps. Each contains the home path, so masking is tested on the
    // log part as well as on the error text.
    QStringList kayit;
    for (int i = 1; i <= 130; ++i)
        kayit << QStringLiteral("2024-05-01 10:00:00,000 WARNING satır %1 %2").arg(i).arg(ev());
    yaz(destek::HATA_KAYDI(), (kayit.join("\n") + "\n").toUtf8());
    const QDateTime z(QDate(2024, 5, 1), QTime(9, 8, 7));
    // The text starts with spaces and ends in blank lines to show the trimming: outer white space
    // goes, while the indentation of the File line inside the text stays.
    const QString metin =
        QStringLiteral("  Traceback:\n  File \"%1/a.cpp\"\nDegerHatasi: kötü\n\n  ").arg(ev());
    const destek::Rapor r = destek::rapor_olustur(metin, nullptr, z);

    EXPECT_EQ(r.klasor, destek::KLASOR() + "/rapor_20240501_090807");
    EXPECT_EQ(r.metin_yolu, r.klasor + "/hata_raporu.txt");
    EXPECT_TRUE(r.resim_yolu.isEmpty());
    EXPECT_FALSE(QFile::exists(r.klasor + "/ekran.png"));
    EXPECT_EQ(r.ozet, "DegerHatasi: kötü");

    const QByteArray bayt = oku(r.metin_yolu);
    // The file is UTF-8 without a byte order mark.
    EXPECT_FALSE(bayt.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bayt.endsWith("\n"));
    const QStringList l = satirlar(r.metin_yolu);
    // Six lines up to the error heading, three lines of error text, a blank line, the log heading
    // and the last 120 log lines make 131.
    ASSERT_EQ(l.size(), 8 + 3 + 120);
    EXPECT_EQ(l[0], "Tarvelo Rizu 1.5 — hata raporu");
    EXPECT_EQ(l[1], "Zaman: 2024-05-01 09:08:07");
    EXPECT_TRUE(QRegularExpression("^Sistem: \\S+ \\S+ \\(.*\\) \\S+$").match(l[2]).hasMatch())
        << l[2].toStdString();
    EXPECT_TRUE(l[3].endsWith("  ·  paketli: True  ·  dil: tr")) << l[3].toStdString();
    EXPECT_EQ(l[4], "");
    EXPECT_EQ(l[5], "== Hata ==");
    EXPECT_EQ(l[6], "Traceback:");
    EXPECT_EQ(l[7], "  File \"~/a.cpp\"");
    EXPECT_EQ(l[8], "DegerHatasi: kötü");
    EXPECT_EQ(l[9], "");
    EXPECT_EQ(l[10], "== Son kayıtlar ==");
    EXPECT_EQ(l[11], "2024-05-01 10:00:00,000 WARNING satır 11 ~");
    EXPECT_EQ(l.last(), "2024-05-01 10:00:00,000 WARNING satır 130 ~");
    EXPECT_FALSE(QString::fromUtf8(bayt).contains(ev()));
}

TEST_F(Destek, MissingLogEmptyTextAndBadBytes) {
    destek::Rapor r = destek::rapor_olustur(QString());
    QStringList l = satirlar(r.metin_yolu);
    // The layout stays the same when there is nothing to show: an empty error text and a missing
    // log each take one blank line, so 6 + 1 + 2 + 1 gives ten.
    ASSERT_EQ(l.size(), 10);
    EXPECT_EQ(l[6], "");
    EXPECT_EQ(l[9], "");
    EXPECT_EQ(r.ozet, "hata");

    // The bytes FF and FE never occur in valid UTF-8. Each must turn into one replacement
    // character without losing the text around it.
    yaz(destek::HATA_KAYDI(), "önce \xff\xfe sonra\n");
    // A text of white space only is treated like an empty one, so the summary falls back to "hata"
    // and the log still starts at index 9.
    r = destek::rapor_olustur("   \n\t\n");
    l = satirlar(r.metin_yolu);
    EXPECT_EQ(l[9], QStringLiteral("önce \uFFFD\uFFFD sonra"));
    EXPECT_EQ(r.ozet, "hata");
}

TEST_F(Destek, Summary) {
    // The summary is the last line that is not blank. Its trailing spaces are removed but its
    // indentation is kept.
    EXPECT_EQ(destek::_ozet("ilk\n  son satır  \n \n"), "  son satır");
    EXPECT_EQ(destek::_ozet("a\n   girintili"), "   girintili");
    // The limit of 160 counts characters and not bytes: "ş" takes two bytes in UTF-8, yet 160 of
    // them remain.
    EXPECT_EQ(destek::_ozet(QString(200, u'ş')), QString(160, u'ş'));
    EXPECT_EQ(destek::_ozet(""), "hata");
    // The summary is masked.
    EXPECT_EQ(destek::rapor_olustur("Dosya: " + ev() + "/x.kovd").ozet, "Dosya: ~/x.kovd");
}

TEST_F(Destek, ScreenshotOfTheWindow) {
    QWidget w;
    w.resize(320, 200);
    QLabel etiket("Cariler", &w);
    w.show();
    // The widget passed in is a child label, not the window itself; the caller may hand over any
    // widget it has.
    const destek::Rapor r = destek::rapor_olustur("hata", &etiket);
    ASSERT_FALSE(r.resim_yolu.isEmpty());
    EXPECT_EQ(r.resim_yolu, r.klasor + "/ekran.png");
    // These are the first bytes of the PNG signature. The next check then has Qt decode the whole
    // image.
    EXPECT_TRUE(oku(r.resim_yolu).startsWith("\x89PNG"));
    EXPECT_FALSE(QImage(r.resim_yolu).isNull());
}

TEST_F(Destek, SameSecondNeverOverwrites) {
    QWidget w;
    w.resize(100, 100);
    w.show();
    // A fixed time makes all three reports ask for the same folder name. The first gets it plain,
    // the later ones get _2 and _3.
    const QDateTime z(QDate(2024, 5, 1), QTime(9, 8, 7));
    // Only this report is given a window, so an image in the second folder could come from nowhere
    // but the first report.
    const destek::Rapor a = destek::rapor_olustur("birinci", &w, z);
    const destek::Rapor b = destek::rapor_olustur("ikinci", nullptr, z);
    const destek::Rapor c = destek::rapor_olustur("üçüncü", nullptr, z);
    EXPECT_EQ(rapor_klasorleri(), (QStringList{"rapor_20240501_090807", "rapor_20240501_090807_2",
                                               "rapor_20240501_090807_3"}));
    EXPECT_NE(a.klasor, b.klasor);
    EXPECT_TRUE(QString::fromUtf8(oku(a.metin_yolu)).contains("birinci"));
    EXPECT_TRUE(QFile::exists(a.resim_yolu));
    // The later report has no screenshot beside it: none from the earlier one.
    EXPECT_FALSE(QFile::exists(b.klasor + "/ekran.png"));
    EXPECT_TRUE(QString::fromUtf8(oku(c.metin_yolu)).contains("üçüncü"));
}

TEST_F(Destek, FolderThatCannotBeCreatedRaises) {
    // A plain file occupies the path of the report folder, so no folder can be created in it. The
    // caller has to be ready for hata::Hata.
    yaz(destek::KLASOR(), "dosya");
    EXPECT_THROW(destek::rapor_olustur("x"), hata::Hata);
}

TEST(Gizle, HomeFolderAndUserName) {
    const auto CS = Qt::CaseSensitive, CI = Qt::CaseInsensitive;
    // Home, user name and case rule are passed in, so Windows paths can be tested on any system.
    // Homes of up to three characters are not masked, and both slash directions match. The home
    // goes before the user name: "/home/ali/x" becomes "~/x" and not "/home/<kullanıcı>/x". User
    // names match as whole words only, and the underscore counts as part of a word, so "ali_2"
    // stays.
    struct Durum {
        QString metin, ev, kullanici;
        Qt::CaseSensitivity harf;
        QString beklenen;
    } durumlar[] = {
        {"C:\\x.txt", "C:\\", "", CS, "C:\\x.txt"},  // three characters: left alone
        {"/ab/x", "/ab", "", CS, "/ab/x"},
        {"C:\\Users\\Ayse\\x ve C:/Users/Ayse/y", "C:\\Users\\Ayse", "", CS, "~\\x ve ~/y"},
        {"c:\\users\\ayse\\x", "C:\\Users\\Ayse", "", CS, "c:\\users\\ayse\\x"},
        {"c:\\users\\ayse\\x ve C:/USERS/AYSE/y", "C:\\Users\\Ayse", "", CI, "~\\x ve ~/y"},
        {"/home/ali/x", "/home/ali", "ali", CS, "~/x"},
        {"D:\\ali\\x, kullanıcı ali; alim, vali, ali_2", "/home/ali", "ali", CS,
         "D:\\<kullanıcı>\\x, kullanıcı <kullanıcı>; alim, vali, ali_2"},
        {"E:\\ALI\\x", "C:\\Users\\Ali", "Ali", CI, "E:\\<kullanıcı>\\x"},
        {"E:\\ALI\\x", "C:\\Users\\Ali", "Ali", CS, "E:\\ALI\\x"},
        {"a b", "", "a", CS, "a b"},  // one-letter user names are not masked
    };
    for (const auto& d : durumlar)
        EXPECT_EQ(destek::_gizle_ile(d.metin, d.ev, d.kullanici, d.harf), d.beklenen)
            << d.metin.toStdString();
}

// ---- e-mail drafts -----------------------------------------------------------------

TEST(Kodlama, PercentEncoding) {
    // Spaces must become %20 because mail programs may show a plus sign literally. Characters
    // outside ASCII are encoded byte by byte in UTF-8, so "İş" gives four codes. Tilde, slash,
    // underscore, dot and hyphen stay readable for paths.
    struct Durum {
        QString girdi, cikti;
    } durumlar[] = {
        {"a b", "a%20b"},
        {"a\nb", "a%0Ab"},
        {"1+1", "1%2B1"},
        {"C:\\x", "C%3A%5Cx"},
        {"ö", "%C3%B6"},
        {"~/a_b.c-d", "~/a_b.c-d"},
        {"?&=#%", "%3F%26%3D%23%25"},
        {"İş", "%C4%B0%C5%9F"},
        {"\"<>'", "%22%3C%3E%27"},
    };
    for (const auto& d : durumlar)
        EXPECT_EQ(destek::yuzde_kodla(d.girdi), d.cikti) << d.girdi.toStdString();
}

TEST_F(Destek, ErrorReportDraft) {
    destek::Rapor r;
    // The Rapor is filled in by hand and nothing is written to disk, since the draft is built from
    // its fields. The space in the folder name tests the encoding of the path.
    r.klasor = ev() + "/Tarvelo_Cari_hata_raporlari/rapor_1 x";
    r.ozet = QString(160, u'ç');
    const QString link = destek::eposta_baglantisi(r);
    EXPECT_TRUE(link.startsWith(
        "mailto:destek@tarvelo.com.tr?subject=Tarvelo%20Rizu%201.5%20hata%20raporu%3A%20"));
    EXPECT_FALSE(link.contains(u'+'));
    EXPECT_TRUE(link.contains("~/Tarvelo_Cari_hata_raporlari/rapor_1%20x"));
    const Baglanti b = ayir(link);
    EXPECT_EQ(b.alici, "destek@tarvelo.com.tr");
    // The summary is cut a second time for the subject: of its 160 characters 80 remain, which
    // keeps the link short.
    EXPECT_EQ(b.konu, "Tarvelo Rizu 1.5 hata raporu: " + QString(80, u'ç'));
    EXPECT_EQ(
        b.govde,
        "Merhaba,\n\nTarvelo Rizu'de bir hata oldu. Hata raporu ve ekran görüntüsü ektedir.\n\n"
        "Ne yapıyordum (kısaca):\n\n\nRapor klasörü: ~/Tarvelo_Cari_hata_raporlari/rapor_1 x\n"
        "(hata_raporu.txt ve ekran.png dosyalarını bu e-postaya ekleyin)\n");
    // The link survives as a URL unchanged.
    EXPECT_EQ(QUrl(link, QUrl::StrictMode).toString(QUrl::FullyEncoded), link);
}

TEST_F(Destek, SupportRequestDraft) {
    destek::Rapor r;
    // This folder is not below the test's home, so it must appear unmasked, with colon and
    // backslashes encoded.
    r.klasor = "C:\\Users\\x\\rapor";
    // The message is trimmed at both ends only; its line break and its "&" and "?" must come back
    // unchanged after decoding.
    const QString ile = destek::talep_baglantisi("Soru", "  satır 1\nsatır 2 & ?x=1  ",
                                                 "ben@ornek.com", &r, "yardim@tarvelo.com.tr");
    EXPECT_TRUE(ile.contains("C%3A%5CUsers%5Cx%5Crapor"));
    Baglanti b = ayir(ile);
    EXPECT_EQ(b.alici, "yardim@tarvelo.com.tr");
    EXPECT_EQ(b.konu, "Tarvelo Rizu 1.5 — Soru");
    EXPECT_EQ(b.govde,
              "Konu: Soru\nDönüş e-postası: ben@ornek.com\nProgram: Tarvelo Rizu 1.5\n\nsatır "
              "1\nsatır 2 & ?x=1\n\n"
              "Rapor klasörü: C:\\Users\\x\\rapor\n(hata_raporu.txt ve ekran.png dosyalarını bu "
              "e-postaya ekleyin)");

    // An address with extra link fields is not accepted and the default recipient takes its place.
    // An empty reply address becomes "-", and a null report leaves out the folder section.
    b = ayir(destek::talep_baglantisi("Öneri", "", "", nullptr, "kotu@x.com?bcc=y@z.com"));
    EXPECT_EQ(b.alici, "destek@tarvelo.com.tr");
    EXPECT_EQ(b.govde, "Konu: Öneri\nDönüş e-postası: -\nProgram: Tarvelo Rizu 1.5\n\n\n");
    // A hostile subject cannot add fields to the link.
    const QString link = destek::talep_baglantisi("x&cc=kotu@kotu.com", "", "");
    // The one raw "&" stands between subject and body, and the one raw "?" starts the fields.
    // Those of the user's text must be encoded.
    EXPECT_EQ(link.count(u'&'), 1);
    EXPECT_EQ(link.count(u'?'), 1);
}

TEST_F(Destek, Recipient) {
    EXPECT_EQ(destek::eposta_adresi(), "destek@tarvelo.com.tr");
    EXPECT_EQ(destek::eposta_adresi(""), "destek@tarvelo.com.tr");
    EXPECT_EQ(destek::eposta_adresi("yardim@tarvelo.com.tr"), "yardim@tarvelo.com.tr");
    // An override must be one plain address. Each of these fails for its own reason, namely a
    // query, a list, a space, an extra field or no "@", and gives the default.
    for (const char* kotu :
         {"a@b.com?subject=x", "a@b.com,c@d.com", "a b@c.com", "a@b.com&body=x", "yok"})
        EXPECT_EQ(destek::eposta_adresi(kotu), "destek@tarvelo.com.tr") << kotu;
    destek::destek_eposta_ayarla("baska@tarvelo.com.tr");
    EXPECT_EQ(destek::eposta_adresi(), "baska@tarvelo.com.tr");
    EXPECT_TRUE(destek::eposta_baglantisi({}).startsWith("mailto:baska@tarvelo.com.tr?"));
    // The setting is shared by the whole process. An empty value brings the default back, which
    // the other draft tests expect.
    destek::destek_eposta_ayarla({});
    EXPECT_EQ(destek::destek_eposta(), "destek@tarvelo.com.tr");
}

TEST_F(Destek, UserManual) {
    const QString a = ev_.yol("a"), b = ev_.yol("b"), c = ev_.yol("c");
    const QString ad = "Tarvelo_Cari_Kullanim_Kitapcigi.pdf";
    for (const QString& y :
         {b + "/kitapcik", b + "/Kitapcik", c + "/Kitapcik", a + "/Kitapcik/" + ad})
        QDir().mkpath(y);  // a folder with the manual's name is not the manual
    // At first the only PDF lies in the folder with the lower-case name, so that spelling must be
    // found as well.
    yaz(b + "/kitapcik/" + ad, "%PDF");
    EXPECT_EQ(destek::kitapcik_yolu("tr", {a, b, c}), b + "/kitapcik/" + ad);
    yaz(b + "/Kitapcik/" + ad, "%PDF");
    yaz(c + "/Kitapcik/" + ad, "%PDF");
    // Within one base folder the capitalised name wins over the lower-case one, and the order of
    // the bases decides before c is looked at.
    EXPECT_EQ(destek::kitapcik_yolu("tr", {a, b, c}), b + "/Kitapcik/" + ad);
    // The same file serves both languages. With c listed before b, its copy is taken.
    EXPECT_EQ(destek::kitapcik_yolu("en", {a, c, b}), c + "/Kitapcik/" + ad);
    // In this base a directory bears the name of the PDF, so the result is empty.
    EXPECT_EQ(destek::kitapcik_yolu("tr", {a}), "");
    EXPECT_EQ(destek::kitapcik_web_adresi("en"),
              "https://tarvelo.com.tr/assets/dosyalar/Tarvelo_Cari_Kullanim_Kitapcigi.pdf");
    // The program's own folder is searched before its parent.
    const QStringList tabanlar = destek::kitapcik_tabanlari();
    ASSERT_EQ(tabanlar.size(), 2);
    EXPECT_EQ(tabanlar[0], QCoreApplication::applicationDirPath());
    EXPECT_EQ(tabanlar[1],
              QFileInfo(QCoreApplication::applicationDirPath() + "/..").absoluteFilePath());
}

// ---- opening through the desktop ------------------------------------------------------

class Yakalayici : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> gelen;
  public Q_SLOTS:
    // Qt calls this by name through the meta-object, so it has to be a slot. That also requires
    // Q_OBJECT and, for a class defined in a .cpp file, the .moc include at the end.
    void ac(const QUrl& u) { gelen << u; }
};

// Uses no fixture, so no recording opener is set and url_ac takes its default path.
TEST(UrlAc, DefaultGoesThroughTheDesktop) {
    Yakalayici y;
    QDesktopServices::setUrlHandler("mailto", &y, "ac");
    const QString link = destek::eposta_baglantisi({});
    EXPECT_TRUE(destek::url_ac(QUrl(link, QUrl::StrictMode)));
    // The handler points at the local object y, so it is removed before y goes out of scope.
    QDesktopServices::unsetUrlHandler("mailto");
    ASSERT_EQ(y.gelen.size(), 1);
    EXPECT_EQ(y.gelen[0].toString(QUrl::FullyEncoded), link);
}

// ---- error window ------------------------------------------------------------------

TEST_F(Destek, ErrorWindowWithReport) {
    QWidget ana;
    ana.resize(300, 200);
    QLabel ic("<b>iç</b>", &ana);
    ana.show();
    // The text has 1646 characters: 600, a link of 36, 1000, a newline and 9 more. The details
    // pane shows the last 1500, so its first 146 are cut there, while the report file must still
    // hold the beginning.
    const QString metin = QString(600, u'x') + "<a href='https://kotu.com'>tıkla</a>" +
                          QString(1000, u'y') + "\nson satır";
    destek::HataPenceresi p(&ic, metin);
    // The flag is already set by constructing the window; it is never shown or executed in this
    // test.
    EXPECT_TRUE(destek::HataPenceresi::acik());
    ASSERT_TRUE(p.rapor());
    EXPECT_EQ(p.parentWidget(), &ic);
    EXPECT_FALSE(p.rapor()->resim_yolu.isEmpty());  // the top-level window was grabbed
    EXPECT_EQ(p.icon(), QMessageBox::Critical);
    EXPECT_EQ(p.windowTitle(), "Tarvelo Rizu — hata");
    EXPECT_EQ(p.text(), "Beklenmeyen bir hata oldu. Çalışmanızı kaydetmeniz önerilir.");
    EXPECT_EQ(p.informativeText(),
              "Hata raporu ve ekran görüntüsü hazırlandı. \"Destek'e gönder\" e-posta taslağı "
              "açar; rapor "
              "dosyalarını e-postaya ekleyip gönderin.\n\nRapor: ~/Tarvelo_Cari_hata_raporlari/" +
                  QFileInfo(p.rapor()->klasor).fileName());
    EXPECT_EQ(p.detailedText(), metin.right(1500));
    EXPECT_TRUE(QString::fromUtf8(oku(p.rapor()->metin_yolu)).contains(metin.left(600)));
    // Both labels are found by the object names Qt gives them inside a message box. As plain text,
    // markup in an error message is displayed and not interpreted.
    for (QLabel* l : p.findChildren<QLabel*>())
        if (l->objectName() == "qt_msgbox_label" ||
            l->objectName() == "qt_msgbox_informativelabel") {
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
            EXPECT_FALSE(l->openExternalLinks());
        }
    // Our three buttons; besides them only the details toggle.
    const QList<QAbstractButton*> d = p.buttons();
    // Qt adds the details button by itself once a detailed text is set, so the total is an upper
    // limit.
    EXPECT_LE(d.size(), 4);
    for (QAbstractButton* b :
         {(QAbstractButton*)p.gonder_dugmesi(), (QAbstractButton*)p.klasor_dugmesi(),
          (QAbstractButton*)p.kapat_dugmesi()})
        EXPECT_TRUE(d.contains(b));
    EXPECT_EQ(p.buttonRole(p.gonder_dugmesi()), QMessageBox::AcceptRole);
    EXPECT_EQ(p.gonder_dugmesi()->text(), "Destek'e gönder");
    EXPECT_EQ(p.buttonRole(p.klasor_dugmesi()), QMessageBox::ActionRole);
    EXPECT_EQ(p.klasor_dugmesi()->text(), "Klasörü aç");
    EXPECT_EQ(p.buttonRole(p.kapat_dugmesi()), QMessageBox::RejectRole);
    EXPECT_EQ(p.kapat_dugmesi()->text(), "Kapat");

    p.gonder_dugmesi()->click();
    // One click opens the mail draft first and the report folder second, so that the files to
    // attach are at hand.
    ASSERT_EQ(acilanlar_.size(), 2);
    EXPECT_EQ(acilanlar_[0].toString(QUrl::FullyEncoded), destek::eposta_baglantisi(*p.rapor()));
    EXPECT_EQ(acilanlar_[1], QUrl::fromLocalFile(p.rapor()->klasor));
    acilanlar_.clear();
    p.klasor_dugmesi()->click();
    ASSERT_EQ(acilanlar_.size(), 1);
    EXPECT_EQ(acilanlar_[0], QUrl::fromLocalFile(p.rapor()->klasor));
    acilanlar_.clear();
    p.kapat_dugmesi()->click();
    EXPECT_TRUE(acilanlar_.isEmpty());
}

TEST_F(Destek, ErrorWindowWithoutParentOrReport) {
    {
        // The inner block destroys this window at its end, which is what clears the flag checked
        // next. Without a parent there is nothing to grab, but the report is still written.
        destek::HataPenceresi p(nullptr, "kısa");
        ASSERT_TRUE(p.rapor());
        EXPECT_EQ(p.parentWidget(), nullptr);
        EXPECT_TRUE(p.rapor()->resim_yolu.isEmpty());
    }
    EXPECT_FALSE(destek::HataPenceresi::acik());
    ASSERT_TRUE(QDir(destek::KLASOR()).removeRecursively());
    // The folder from the first window was removed above, so that this file can take its place and
    // make the report fail.
    yaz(destek::KLASOR(), "dosya");  // the report cannot be written
    destek::HataPenceresi p(nullptr, "ayrıntı");
    // A failed report must not stop the window from appearing. It then has no report, no hint text
    // and only the close button; the other two pointers are null, so callers must test them.
    EXPECT_FALSE(p.rapor());
    EXPECT_EQ(p.informativeText(), "");
    EXPECT_EQ(p.detailedText(), "ayrıntı");
    EXPECT_EQ(p.gonder_dugmesi(), nullptr);
    EXPECT_EQ(p.klasor_dugmesi(), nullptr);
    EXPECT_LE(p.buttons().size(), 2);  // "Kapat" and the details toggle
    EXPECT_TRUE(p.buttons().contains(p.kapat_dugmesi()));
    p.kapat_dugmesi()->click();
    EXPECT_TRUE(acilanlar_.isEmpty());
}

TEST_F(Destek, UnexpectedErrorIsLoggedAndShownOnce) {
    destek::kayit_ac();
    // An object whose event handling fails: the application's notify catches it.
    class Bozuk : public QObject {
      public:
        bool event(QEvent* e) override {
            if (e->type() == QEvent::User) throw hata::DegerHatasi("Cari bulunamadı.");
            return QObject::event(e);
        }
    } bozuk;
    // The starting values cannot pass the checks below, so a timer that never ran is noticed.
    int ic_klasor = -1;
    bool ic_acik = false;
    // Must be set before the event is sent: sendEvent does not return until the window closes, and
    // only the window's own event loop can run this timer meanwhile.
    QTimer::singleShot(100, [&] {
        auto* p = qobject_cast<destek::HataPenceresi*>(QApplication::activeModalWidget());
        ic_acik = p != nullptr;
        // A second error while the window is open is only logged.
        destek::beklenmeyen(QStringLiteral("ikinci hata"));
        // Counted while the window is still open, to show that the second error created no report
        // folder of its own.
        ic_klasor = int(rapor_klasorleri().size());
        if (p) p->kapat_dugmesi()->click();
    });
    QTimer::singleShot(5000, [] {  // never hang the test
        if (auto* w = QApplication::activeModalWidget()) w->close();
    });
    QEvent olay(QEvent::User);
    // The exception leaves event(), is caught in the application's notify and leads to the window.
    // Control comes back here after the timer has clicked the close button.
    QCoreApplication::sendEvent(&bozuk, &olay);
    EXPECT_TRUE(ic_acik);
    EXPECT_EQ(ic_klasor, 1);
    EXPECT_EQ(rapor_klasorleri().size(), 1);
    EXPECT_FALSE(destek::HataPenceresi::acik());

    const QString kayit = QString::fromUtf8(oku(destek::HATA_KAYDI()));
    const QStringList l = kayit.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GE(l.size(), 3);
    // The record is the text itself, then an empty line.
    EXPECT_TRUE(l[0].endsWith(" ERROR Yığın izi (en dıştaki çağrı en üstte):"))
        << l[0].toStdString();
    EXPECT_TRUE(l[1].startsWith("  #"));
    // Checked on the raw text, because the split above has dropped the empty lines.
    EXPECT_TRUE(kayit.contains("\nhata::DegerHatasi: Cari bulunamadı.\n\n"));
    EXPECT_TRUE(kayit.endsWith(" ERROR ikinci hata\n\n"));
    // The report holds the error's own log record.
    const QString rapor =
        QString::fromUtf8(oku(destek::KLASOR() + "/" + rapor_klasorleri()[0] + "/hata_raporu.txt"));
    // This requires the error to be logged before the report is made, as the report copies the end
    // of the log.
    EXPECT_TRUE(rapor.contains("ERROR Yığın izi"));
}

TEST_F(Destek, ErrorsFromOtherThreadsAreQueuedToTheGuiThread) {
    destek::kayit_ac();
    bool acik = false;
    // The worker only queues the window and returns. If it waited for the window, join below would
    // never end, since the GUI thread is blocked there and handles no events.
    std::thread t([] { destek::beklenmeyen(QStringLiteral("iş parçacığı hatası")); });
    t.join();
    // Looks for the window from inside its own event loop and closes it. The call from the worker
    // was already queued when this timer started.
    QTimer::singleShot(0, [&] {
        auto* p = qobject_cast<destek::HataPenceresi*>(QApplication::activeModalWidget());
        acik = p != nullptr;
        if (p) p->kapat_dugmesi()->click();
    });
    QTimer::singleShot(5000, [] {
        if (auto* w = QApplication::activeModalWidget()) w->close();
    });
    // No event loop runs in the test itself, so events are handled by hand for 300 ms, enough for
    // the queued call and the timer.
    QElapsedTimer z;
    z.start();
    while (z.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(acik);
    EXPECT_TRUE(QString::fromUtf8(oku(destek::HATA_KAYDI())).contains("iş parçacığı hatası"));
}

#include "destek_test.moc"
