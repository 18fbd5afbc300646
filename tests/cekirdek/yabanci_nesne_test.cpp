// A data file, a backup and a restored copy hold only the schema objects the program
// makes; anything else is refused by name before it can run, and the file is left as it was.
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "cekirdek/cari.h"
#include "cekirdek/hata.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"
#include "yardim/sema.h"
#include "yardim/yardim.h"

using veri::Baglanti;
using veri::Veri;

namespace {

// Gives the whole file as bytes, so that equality before and after a call shows that nothing was
// written. A file that cannot be opened reads as empty.
QByteArray icerik(const QString& yol) {
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// A data file as the program leaves it, with its totals and stamp built.
void program_dosyasi(const QString& yol) {
    // Building the totals matters to the cases below: they drop cari_toplam_ekle and make it
    // again, which needs the trigger to be there already.
    Veri v(yol);
    v.ekle("cari", {{"unvan", "Acar Ltd"}});
    cari::toplamlari_hazirla(v);
    v.kapat();
}

// Wraps a name in the Unicode first-strong isolate and its closing mark, so that direction marks
// inside the name cannot reorder the rest of the message.
QString isole(const QString& s) { return QChar(0x2068) + s + QChar(0x2069); }

// One way of spoiling a file of the program. The statements run in order, so a case that reuses
// one of our names drops the object first.
struct Yabanci {
    const char* ad;
    QStringList ifadeler;
    QString nesne;  // as the refusal names it
};

const QList<Yabanci> YABANCILAR = {
    {"tetikleyici",
     {"CREATE TRIGGER katla AFTER INSERT ON hareket BEGIN UPDATE hareket SET borc = borc * 2 "
      "WHERE id = NEW.id; END"},
     "programın yapmadığı bir tetikleyici var: " + isole("katla")},
    {"ileti",
     {"CREATE TRIGGER lisans BEFORE INSERT ON fatura BEGIN SELECT RAISE(ABORT, 'Lisans süreniz "
      "doldu'); END"},
     "programın yapmadığı bir tetikleyici var: " + isole("lisans")},
    {"görünüm", {"CREATE VIEW ozet AS SELECT * FROM cari"},
     "programın yapmadığı bir görünüm var: " + isole("ozet")},
    {"dizin", {"CREATE INDEX ix_yabanci ON cari(tel)"},
     "programın yapmadığı bir dizin var: " + isole("ix_yabanci")},
    {"tablo", {"CREATE TABLE notlar (x)"}, "programın yapmadığı bir tablo var: " + isole("notlar")},
    // Our names do not make another's object ours.
    {"adımız başka tabloda",
     {"DROP TRIGGER cari_toplam_ekle",
      "CREATE TRIGGER cari_toplam_ekle AFTER INSERT ON fatura BEGIN SELECT 1; END"},
     "programın yapmadığı bir tetikleyici var: " + isole("cari_toplam_ekle")},
    {"dizinimiz başka metinle",
     {"DROP INDEX ix_cari_unvan", "CREATE INDEX ix_cari_unvan ON cari(unvan, tel)"},
     "programın yapmadığı bir dizin var: " + isole("ix_cari_unvan")},
    {"adı yön işaretli", {QString("CREATE VIEW \"a\u202Eb\nc\" AS SELECT 1")},
     "programın yapmadığı bir görünüm var: " + isole("a\u202Ebc")},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's label when a case
// fails.
void PrintTo(const Yabanci& y, std::ostream* os) { *os << y.ad; }

class YabanciNesne : public ::testing::TestWithParam<Yabanci> {};

}  // namespace

TEST_P(YabanciNesne, RefusedAtOpeningRestoreAndBackupCheckFileUnchanged) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Gelen.kovd");
    program_dosyasi(yol);
    yardim::dosyada_calistir(yol, GetParam().ifadeler);
    // Taken after the foreign object is in, so the comparisons below measure only what opening,
    // checking and restoring do.
    const QByteArray once = icerik(yol);

    // The refusal has to come from the constructor. FAIL leaves the test at once if it does not,
    // and an exception of another type fails it too.
    try {
        Veri v(yol);
        FAIL() << "opened";
    } catch (const hata::DegerHatasi& e) {
        EXPECT_EQ(e.mesaj(), "Veri dosyasında " + GetParam().nesne + ". Dosya açılmadı.");
    }
    EXPECT_EQ(icerik(yol), once);
    // SQLite's side files would show that the refused opening had begun to write or had left its
    // connection open.
    for (const char* ek : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(QFileInfo::exists(yol + ek)) << ek;

    // As a backup: the check calls it unsound, both restores refuse it by name.
    EXPECT_FALSE(yedek::dogrula(yol));
    const QString acik = tmp.yol("Acik.kovd");
    program_dosyasi(acik);
    auto v = std::make_shared<Veri>(acik);
    const QByteArray acik_once = icerik(acik);
    // The same object text as at opening, between another beginning and ending; both restores must
    // give exactly this message.
    const QString mesaj = "Yedek dosyasında " + GetParam().nesne + ". Yedek geri yüklenmedi.";
    try {
        yedek::geri_yukle(v, yol);
        FAIL() << "restored";
    } catch (const hata::DegerHatasi& e) {
        EXPECT_EQ(e.mesaj(), mesaj);
    }
    // The refused restore must hand back a usable open file; the queries after it dereference v,
    // hence ASSERT.
    ASSERT_TRUE(v && v->acik());
    EXPECT_EQ(v->deger("SELECT unvan FROM cari").toString(), "Acar Ltd");
    EXPECT_FALSE(QFileInfo::exists(acik + ".geri.yaziliyor"));
    v->kapat();
    // This path has no file yet, so the restore by path has to refuse on the backup's contents
    // alone and must not create the target.
    const QString bozuk = tmp.yol("Bozuk.kovd");
    try {
        yedek::dosyadan_geri_yukle(bozuk, yol);
        FAIL() << "restored";
    } catch (const hata::DegerHatasi& e) {
        EXPECT_EQ(e.mesaj(), mesaj);
    }
    EXPECT_FALSE(QFileInfo::exists(bozuk));
    EXPECT_EQ(icerik(yol), once);
}

INSTANTIATE_TEST_SUITE_P(Durumlar, YabanciNesne, ::testing::ValuesIn(YABANCILAR),
                         [](const auto& i) {
                             // GoogleTest accepts only ASCII letters, digits and underscores in
                             // these names, and they must be unique. Other characters become
                             // underscores and the index keeps names apart: "görünüm" at index 2
                             // gives "2_g_r_n_m".
                             QString ad = QString::fromUtf8(i.param.ad);
                             QString r;
                             for (QChar c : ad)
                                 r += c.isLetterOrNumber() && c.unicode() < 128 ? c : QChar('_');
                             return (QString::number(i.index) + "_" + r).toStdString();
                         });

TEST(YabanciNesneAcilis, AFileOfTheProgramHoldsOnlyItsOwnObjectsAndItsBackupsToo) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Firma.kovd");
    program_dosyasi(yol);
    {
        // An empty string means that no foreign object was found. The block closes this read-only
        // connection before the file is opened as Veri.
        Baglanti b(yol, Baglanti::Kip::SaltOku);
        EXPECT_EQ(veri::yabanci_nesne(b), QString());
    }
    Veri v(yol);
    v.ayar_yaz("yedek_excel", "0");
    const QStringList s = yedek::al(v, "elle");
    ASSERT_EQ(s.size(), 1);
    EXPECT_TRUE(yedek::dogrula(s[0]));
    // An object another program put in the open file does not travel with a backup.
    v.q("CREATE VIEW sizan AS SELECT 1");
    try {
        yedek::al(v, "elle");
        FAIL() << "backed up";
    } catch (const hata::DegerHatasi& e) {
        EXPECT_EQ(e.mesaj(), "Veri dosyasında programın yapmadığı bir görünüm var: " +
                                 isole("sizan") + ". Yedek alınmadı.");
    }
    // Still the one backup from before: the refused one leaves no file behind.
    EXPECT_EQ(QDir(tmp.yol("Yedekler")).entryList(QDir::Files).size(), 1);
}

TEST(YabanciNesneAcilis, AnOlderFileOfOursOpensAndItsTotalsAreBuiltAgain) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Eski.kovd");
    {
        // The schema before the columns added later, the invoice number index of then and
        // totals of another make under our names.
        Baglanti b(yol);
        // A bare Baglanti is used to lay down the old schema, since opening as Veri is the step
        // under test.
        yardim::onceki_sema(b);
        b.q("CREATE INDEX ix_fatura_no ON fatura(yon, no)");
        b.q("INSERT INTO meta VALUES ('sema_surum', '1')");
        b.q("INSERT INTO cari (unvan) VALUES ('Eski Ltd')");
        b.q("INSERT INTO hareket (cari_id, tarih, tur, borc) VALUES (1, '2024-01-02', 'fatura', 500)");
        b.q("CREATE TABLE cari_toplam (cari_id INTEGER PRIMARY KEY, borc INTEGER)");
        // The movement of 500 is already in and cari_toplam is empty, so a right balance can only
        // come from totals built again.
        b.q("CREATE TRIGGER cari_toplam_ekle AFTER INSERT ON hareket BEGIN UPDATE cari_toplam SET "
            "borc = borc + NEW.borc * 2 WHERE cari_id = NEW.cari_id; END");
        // Were this trigger to survive, the invoice added further down would rename every cari,
        // which the check on unvan would show.
        b.q("CREATE TRIGGER fatura_damga_ekle AFTER INSERT ON fatura BEGIN UPDATE cari SET "
            "unvan = 'değişti'; END");
    }
    // Checked before Veri has touched the file: old objects under our names are not reported as
    // foreign, and the backup check accepts the file as it stands.
    Baglanti oku(yol, Baglanti::Kip::SaltOku);
    EXPECT_EQ(veri::yabanci_nesne(oku), QString());
    EXPECT_TRUE(yedek::dogrula(yol));
    oku.kapat();

    Veri v(yol);
    EXPECT_TRUE(v.q1("SELECT 1 FROM pragma_table_info('cari') WHERE name='para'").has_value());
    EXPECT_TRUE(v.q1("SELECT 1 FROM sqlite_master WHERE name='ix_fatura_no'").has_value());
    // The totals' objects of another make went before anything was written.
    EXPECT_FALSE(v.q1("SELECT 1 FROM sqlite_master WHERE name IN ('cari_toplam', "
                      "'cari_toplam_ekle', 'fatura_damga_ekle')")
                     .has_value());
    v.yaz("INSERT INTO fatura (yon, tarih, cari_id) VALUES ('satis', '2024-01-03', 1)");
    EXPECT_EQ(v.deger("SELECT unvan FROM cari").toString(), "Eski Ltd");
    EXPECT_EQ(cari::bakiye(v, 1), 500);
    // 500 + 200 = 700; the old doubling trigger would have added 400 and given 900.
    v.yaz("INSERT INTO hareket (cari_id, tarih, tur, borc) VALUES (1, '2024-01-04', 'fatura', 200)");
    EXPECT_EQ(cari::bakiye(v, 1), 700);
    // The objects built again must themselves pass as the program's own.
    Baglanti b(v.yol, Baglanti::Kip::SaltOku);
    EXPECT_EQ(veri::yabanci_nesne(b), QString());
}

TEST(YabanciNesneAcilis, ThousandsOfChainedViewsAreRefusedInUnderASecond) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Zincir.kovd");
    program_dosyasi(yol);
    yardim::gorunum_zinciri(yol, 8000);
    const QByteArray once = icerik(yol);
    // Started after the 8000 views are made, so only the refusal is timed.
    QElapsedTimer t;
    t.start();
    try {
        Veri v(yol);
        FAIL() << "opened";
    } catch (const hata::DegerHatasi& e) {
        EXPECT_EQ(e.mesaj(), "Veri dosyasında programın yapmadığı bir görünüm var: " + isole("z0") +
                                 ". Dosya açılmadı.");
    }
    EXPECT_LT(t.elapsed(), 1000);
    t.restart();
    EXPECT_FALSE(yedek::dogrula(yol));
    EXPECT_LT(t.elapsed(), 1000);
    EXPECT_EQ(icerik(yol), once);
}

TEST(YabanciNesneAcilis, EveryConnectionBoundsTextsAndExpressions) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Sinir.kovd");
    Veri v(yol);
    // A limit of -1 makes sqlite3_limit return the current value without changing it.
    EXPECT_EQ(sqlite3_limit(v.db(), SQLITE_LIMIT_LENGTH, -1), veri::EN_UZUN_DEGER);
    EXPECT_EQ(sqlite3_limit(v.db(), SQLITE_LIMIT_EXPR_DEPTH, -1), veri::EN_DERIN_IFADE);
    // A value as large as a logo goes in; a text of hundreds of megabytes is refused.
    v.yaz("UPDATE firma SET logo=? WHERE id=1", {QByteArray(4 * 1024 * 1024, 'x')});
    EXPECT_EQ(v.deger("SELECT length(logo) FROM firma").toLongLong(), 4 * 1024 * 1024);
    try {
        // hex writes two characters for each byte, so 40,000,000 bytes would become a text of
        // 80,000,000.
        v.deger("SELECT length(hex(zeroblob(40000000)))");
        FAIL() << "built";
    } catch (const hata::MotorHatasi& e) {
        // The low byte is SQLite's primary result code, so an extended code matches as well.
        EXPECT_EQ(e.kod() & 0xff, SQLITE_TOOBIG);
    }
    // Each "+1" nests the sum one level deeper. 60 of them stay within the depth limit and give
    // 61; 150 go beyond it and the statement is refused.
    const auto toplam = [](int n) { return "SELECT 1" + QString("+1").repeated(n); };
    EXPECT_EQ(v.deger(toplam(60)).toInt(), 61);
    EXPECT_THROW(v.deger(toplam(150)), hata::MotorHatasi);
    // SQLite keeps limits per connection, so a read-only Baglanti opened on its own has to set
    // them too.
    Baglanti b(yol, Baglanti::Kip::SaltOku);
    EXPECT_EQ(sqlite3_limit(b.db(), SQLITE_LIMIT_LENGTH, -1), veri::EN_UZUN_DEGER);
}
