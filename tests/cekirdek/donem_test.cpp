/*
 * Exercises the year-file listing and the login rules of donem on real SQLite files in a temporary
 * folder. yil_dosyasi builds the small year files through Veri and closes them, so the listing
 * calls read what is on disk. The login tests share a fixture with two year files of one company:
 * calls go through the open 2026 file, and their effect is read back from the 2025 file over a
 * separate connection. The support-reset test swaps a process-wide public key and must put it
 * back.
 */
#include "cekirdek/donem.h"
#include "cekirdek/ic.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include "cekirdek/sifre.h"
#include "yardim/anahtar_cifti.h"
#include "yardim/yardim.h"

using veri::Veri;

namespace {

// ASSERT_TRUE leaves only this helper, so after a failed open the test is marked failed but its
// caller still goes on. The file is flushed and closed when f goes out of scope.
void dosya_yaz(const QString& yol, const QByteArray& b) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

// Makes a year file of a company: title, code and year.
void yil_dosyasi(const QString& yol, const QString& unvan, const QString& kod, int yil) {
    Veri v(yol);
    v.firma_yaz({{"unvan", unvan}});
    // An empty kod skips the write and leaves the file with whatever Veri itself stored.
    if (!kod.isEmpty()) donem::_meta_yaz(v, "firma_kod", kod);
    donem::_meta_yaz(v, "calisma_yili", yil);
    // Closed here so that the caller finds a finished file; one test counts the folder's entries
    // right after two such calls and expects exactly two.
    v.kapat();
}

}  // namespace

// Six year files, one text file and one unrelated database go in, and three companies must come
// out. The _SON copy and the YEDEKLER file are already refused by aday_dosyalar; the two files
// that are no year files are gone by the time firmalar answers.
TEST(DonemYillar, CompaniesAreGroupedByCodeNewestYearFirst) {
    yardim::GeciciKlasor tmp;
    const QString A = QString(32, 'a'), B = QString(32, 'b');
    yil_dosyasi(tmp.yol("Örnek 2025.kovd"), "Örnek Ticaret", A, 2025);
    // Same code as the 2025 file but a longer title: the two must form one group, and the group
    // takes the title of its newest year.
    yil_dosyasi(tmp.yol("Örnek 2026.kovd"), "Örnek Ticaret A.Ş.", A, 2026);
    yil_dosyasi(tmp.yol("beta.kovd"), "Beta", B, 2026);
    // The lower-case title checks that sorting ignores case, since by plain character codes "alfa"
    // would come after "Beta".
    yil_dosyasi(tmp.yol("alfa.kovd"), "alfa", QString(32, 'c'), 2024);
    yil_dosyasi(tmp.yol("Örnek 2026_SON.kovd"), "Örnek", A, 2026);  // a backup copy
    QDir().mkpath(tmp.yol("YEDEKLER"));
    yil_dosyasi(tmp.yol("YEDEKLER/x.kovd"), "Yedek", QString(32, 'd'), 2026);
    dosya_yaz(tmp.yol("bozuk.kovd"), "değil");
    { veri::Baglanti b(tmp.yol("baska.kovd")); b.q("CREATE TABLE fatura (x)"); }

    // The second list names single files in addition to the folders. beta.kovd is found both ways
    // and must appear once, while x.kovd is refused for its folder even though it is named
    // directly. The folder "yok" does not exist and must do no harm.
    const QStringList aday = donem::aday_dosyalar({tmp.yol(), tmp.yol("YEDEKLER"), tmp.yol("yok")},
                                                  {tmp.yol("beta.kovd"), tmp.yol("YEDEKLER/x.kovd")});
    // Directly named files lead the list; by name alone alfa.kovd would come first.
    EXPECT_EQ(aday.first(), tmp.yol("beta.kovd"));
    EXPECT_EQ(aday.count(tmp.yol("beta.kovd")), 1);
    for (const QString& a : aday) {
        EXPECT_FALSE(a.endsWith("_SON.kovd"));
        EXPECT_FALSE(a.contains("YEDEKLER"));
    }
    const QList<donem::Firma> f = donem::firmalar(aday);
    ASSERT_EQ(f.size(), 3);
    EXPECT_EQ(f[0].unvan, "alfa");
    EXPECT_EQ(f[1].unvan, "Beta");
    EXPECT_EQ(f[2].unvan, "Örnek Ticaret A.Ş.");
    ASSERT_EQ(f[2].yillar.size(), 2);
    EXPECT_EQ(f[2].yillar[0].yil, 2026);
    EXPECT_EQ(f[2].yillar[1].yil, 2025);

    Veri v(tmp.yol("Örnek 2025.kovd"));
    const auto yillar = donem::yil_dosyalari(v);
    ASSERT_EQ(yillar.size(), 3);  // the backup copy with the same code counts here
    // Here 2025 leads, whereas in f[2].yillar above 2026 does. The file that was passed in is
    // itself part of the list.
    EXPECT_EQ(yillar[0].first, 2025);
    EXPECT_EQ(yillar[0].second, v.yol);
}

// Opening a SQLite file in write-ahead mode can leave -wal and -shm files beside it, so the folder
// is listed before and after the read and must hold the same two names.
TEST(DonemYillar, ListingYearFilesLeavesNoSideFilesBesideThem) {
    yardim::GeciciKlasor tmp;
    yil_dosyasi(tmp.yol("A 2025.kovd"), "A", QString(32, 'a'), 2025);
    yil_dosyasi(tmp.yol("A 2026.kovd"), "A", QString(32, 'a'), 2026);
    ASSERT_EQ(QDir(tmp.yol()).entryList(QDir::Files).size(), 2);
    EXPECT_EQ(donem::firmalar(donem::aday_dosyalar({tmp.yol()})).first().yillar.size(), 2);
    EXPECT_EQ(QDir(tmp.yol()).entryList(QDir::Files), (QStringList{"A 2025.kovd", "A 2026.kovd"}));
    // A file that is open (with its write-ahead log) is still read, through the log.
    Veri v(tmp.yol("A 2026.kovd"));
    // v stays open, so the new title may still be only in the log; reading the main file alone
    // would answer "A".
    v.firma_yaz({{"unvan", "Yeni Ünvan"}});
    const auto b = donem::dosya_bilgi(tmp.yol("A 2026.kovd"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->metin("unvan"), "Yeni Ünvan");
}

// With code, year and title missing, dosya_bilgi has to derive all three. Both the file name and
// the latest record say 2026, so this test does not tell which of them gave the year.
TEST(DonemYillar, SummaryWithoutCodeOrTitleAndWithoutChangingTheFile) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Örnek Ticaret 2026.kovd");
    {
        Veri v(yol);
        v.yaz("DELETE FROM meta WHERE anahtar IN ('firma_kod','calisma_yili')");
        v.ekle("cari", {{"unvan", "x"}});
        v.ekle("fatura", {{"yon", "satis"}, {"tarih", "2025-12-30"}, {"cari_id", 1}});
        v.ekle("hareket", {{"cari_id", 1}, {"tarih", "2026-01-03"}, {"tur", "acilis"}});
        // A non-empty value is enough to set eski_sifre; this text would not pass as a password
        // record in _ozet_dogru.
        v.ayar_yaz("acilis_sifre", "pbkdf2$00$00");
        v.ayar_yaz("kullanici_adi", "ali");
        // "YOK" is the stored mark of a password that was switched off, the same value that
        // parola_kaldir leaves behind.
        v.ayar_yaz("kullanici_sifre", "YOK");
        v.kapat();
    }
    // Taken after v is closed, so that only dosya_bilgi can account for a difference from the
    // second copy.
    const QByteArray once = [&] { QFile f(yol); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    const auto b = donem::dosya_bilgi(yol);
    ASSERT_TRUE(b);
    // The lower-cased path replaces the missing code, so files without a code in different places
    // do not share one.
    EXPECT_EQ(b->metin("kod"), "dosya:" + yol.toLower());
    EXPECT_EQ(b->tam("yil"), 2026);
    // The file name without its year and extension: "Örnek Ticaret 2026.kovd" gives "Örnek
    // Ticaret".
    EXPECT_EQ(b->metin("unvan"), "Örnek Ticaret");
    EXPECT_EQ(b->metin("kullanici"), "ali");
    EXPECT_TRUE(b->deger("eski_sifre").toBool());
    EXPECT_TRUE(b->deger("parolasiz").toBool());
    const QByteArray sonra = [&] { QFile f(yol); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_EQ(once, sonra);
    // A missing file gives no summary, and asking must not create it, which SQLite's default way
    // of opening would do.
    EXPECT_FALSE(donem::dosya_bilgi(tmp.yol("yok.kovd")));
    EXPECT_FALSE(QFileInfo::exists(tmp.yol("yok.kovd")));
}

TEST(DonemYillar, AHugeTitleIsReadOnlyInPart) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Dev 2025.kovd");
    {
        Veri v(yol);
        // Ten million characters, the first of them Turkish letters cut in the middle.
        v.yaz("UPDATE firma SET unvan=? WHERE id=1",
              {QStringLiteral("Çağ ") + QString(10'000'000, QChar(0x015E))});
        // The code and the user name are far too long as well; both must come back cut to
        // EN_UZUN_KOD.
        v.yaz("UPDATE meta SET deger=? WHERE anahtar='firma_kod'", {QString(5'000'000, 'k')});
        v.ayar_yaz("kullanici_adi", QString(3'000'000, 'a'));
        v.kapat();
    }
    QElapsedTimer sure;
    sure.start();
    const auto b = donem::dosya_bilgi(yol);
    const auto firmalar = donem::firmalar({yol});
    // One limit covers both calls, the single summary and the company list.
    EXPECT_LT(sure.elapsed(), 1000);
    ASSERT_TRUE(b);
    // The length counts characters, not bytes. Ş takes two bytes in UTF-8, so a cut at a byte
    // position could split one and leave the replacement character that is checked for below.
    EXPECT_EQ(b->metin("unvan").size(), donem::EN_UZUN_UNVAN);
    EXPECT_TRUE(b->metin("unvan").startsWith(QStringLiteral("Çağ ŞŞ")));
    EXPECT_FALSE(b->metin("unvan").contains(QChar::ReplacementCharacter));
    EXPECT_EQ(b->metin("kod").size(), donem::EN_UZUN_KOD);
    EXPECT_EQ(b->metin("kullanici").size(), donem::EN_UZUN_KOD);
    ASSERT_EQ(firmalar.size(), 1);
    EXPECT_EQ(firmalar[0].unvan.size(), donem::EN_UZUN_UNVAN);

    // Numbers and empty values read as before.
    {
        Veri v(yol);
        // Without a title the file name steps in again, so "Dev 2025.kovd" gives "Dev".
        v.yaz("UPDATE firma SET unvan=NULL WHERE id=1");
        // The stored year must win over the 2025 in the file name.
        v.yaz("UPDATE meta SET deger=2031 WHERE anahtar='calisma_yili'");
        v.kapat();
    }
    const auto c = donem::dosya_bilgi(yol);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->metin("unvan"), "Dev");
    EXPECT_EQ(c->tam("yil"), 2031);
}

TEST(DonemYillar, IdentityIsStoredOnceAndThePreviousYearMustBeABareSibling) {
    yardim::GeciciKlasor tmp;
    Veri v(tmp.yol("a 2026.kovd"));
    // Removes any stored code, so that the next call has to make one and store it.
    v.yaz("DELETE FROM meta WHERE anahtar='firma_kod'");
    const QString kod = donem::firma_kod(v);
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}$").match(kod).hasMatch());
    // An unchanged counter shows that the second call only reads the stored code.
    const qint64 degisim = v.degisim_sayisi();
    EXPECT_EQ(donem::firma_kod(v), kod);
    EXPECT_EQ(v.degisim_sayisi(), degisim);

    // Carries the same code as v, which makes it the one acceptable previous year; the next file
    // exists too but belongs to another code.
    yil_dosyasi(tmp.yol("a 2025.kovd"), "A", kod, 2025);
    yil_dosyasi(tmp.yol("baska 2025.kovd"), "B", QString(32, 'e'), 2025);
    // No file of the year before, so only the stored name can give one.
    donem::_meta_yaz(v, "calisma_yili", 2030);
    // A stored name counts only if it is a bare file name beside v, exists, carries the same code
    // and is not v itself. The absolute path points to the very file that the first row accepts
    // and is still refused, because it is not bare.
    struct {
        QString deger;
        bool kabul;
    } tablo[] = {
        {"a 2025.kovd", true},       {"baska 2025.kovd", false}, {"../a 2025.kovd", false},
        {tmp.yol("a 2025.kovd"), false}, {"yok 2025.kovd", false},   {"a 2026.kovd", false},
    };
    for (const auto& s : tablo) {
        donem::_meta_yaz(v, "onceki_yil_dosya", s.deger);
        // An empty path is how onceki_yil_yolu says that there is no previous year.
        EXPECT_EQ(!donem::onceki_yil_yolu(v).isEmpty(), s.kabul) << s.deger.toStdString();
    }
}

TEST(DonemYillar, BackupCopiesBesideTheYearFilesAreNeverThePreviousYear) {
    yardim::GeciciKlasor tmp;
    // All four files share this code, so only their names tell backups from year files.
    const QString kod(32, '7');
    // Backups kept in the data folder itself, and the real previous year under another name.
    yil_dosyasi(tmp.yol("A 2025_20251231_235959_elle.kovd"), "A", kod, 2025);
    yil_dosyasi(tmp.yol("A 2025_SON.kovd"), "A", kod, 2025);
    // Sorts after both backup names, so taking the first 2025 file by name would pick a copy.
    yil_dosyasi(tmp.yol("Z eski 2025.kovd"), "A", kod, 2025);
    yil_dosyasi(tmp.yol("A 2026.kovd"), "A", kod, 2026);
    Veri v(tmp.yol("A 2026.kovd"));
    EXPECT_EQ(donem::onceki_yil_yolu(v), tmp.yol("Z eski 2025.kovd"));
}

// ---- Login ---------------------------------------------------------------------------

class DonemGiris : public ::testing::Test {
protected:
    // Declared before v and therefore destroyed after it, so the database is closed before the
    // folder object goes.
    yardim::GeciciKlasor tmp;
    std::unique_ptr<Veri> v;
    void SetUp() override {
        // Both files get the same code, which is how calls on v find the 2025 file.
        yil_dosyasi(tmp.yol("F 2025.kovd"), "F", QString(32, 'f'), 2025);
        yil_dosyasi(tmp.yol("F 2026.kovd"), "F", QString(32, 'f'), 2026);
        v = std::make_unique<Veri>(tmp.yol("F 2026.kovd"));
    }
    // Reads a setting of the 2025 file over its own read-only connection, so it shows what was
    // really stored there and not what v holds.
    QString diger_ayar(const char* k) {
        veri::Baglanti b(tmp.yol("F 2025.kovd"), veri::Baglanti::Kip::SaltOku);
        return b.deger("SELECT deger FROM ayar WHERE anahtar=?", {QString::fromLatin1(k)}).toString();
    }
    // Returns the message of a DegerHatasi, or an empty string when f does not throw, so comparing
    // with "" means that the call went through. Other exception types pass on and fail the test.
    static QString mesaj(const std::function<void()>& f) {
        try {
            f();
        } catch (const hata::DegerHatasi& e) {
            return e.mesaj();
        }
        return {};
    }
};

TEST_F(DonemGiris, RecordsAreSaltedAndMalformedOnesNeverMatch) {
    const QString a = donem::_ozet("gizli"), b = donem::_ozet("gizli");
    // Each record gets its own salt, so equal passwords give different records.
    EXPECT_NE(a, b);
    // 7 characters for "pbkdf2$", 32 for the salt, 1 for "$" and 64 for the hash make 104.
    EXPECT_EQ(a.size(), 104);
    EXPECT_TRUE(QRegularExpression("^pbkdf2\\$[0-9a-f]{32}\\$[0-9a-f]{64}$").match(a).hasMatch());
    EXPECT_TRUE(donem::_ozet_dogru("gizli", a));
    EXPECT_FALSE(donem::_ozet_dogru("Gizli", a));
    const QStringList al = a.split('$');
    // Variants of a right record: another scheme name, an upper-case hash, an empty salt, a salt
    // that is not hex, a trailing "$", no text, and a letter outside ASCII. They must give false
    // and not throw.
    for (const QString& bozuk : {QString("sha1$" + al[1] + "$" + al[2]), QString("pbkdf2$" + al[1] + "$" + al[2].toUpper()),
                                 QString("pbkdf2$$" + al[2]), QString("pbkdf2$zz$" + al[2]), QString(a + "$"), QString(),
                                 QString("pbkdf2$" + al[1] + "ş$" + al[2])})
        EXPECT_FALSE(donem::_ozet_dogru("gizli", bozuk)) << bozuk.toStdString();
    // Known vector: PBKDF2-HMAC-SHA256("password", "salt", 1 iteration) from RFC 7914's test set family.
    EXPECT_EQ(sifre::hex(sifre::pbkdf2_sha256("password", "salt", 1, 32)),
              "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
}

TEST_F(DonemGiris, FirstUserIsWrittenToEveryYearFileAndLoginFoldsTheName) {
    EXPECT_FALSE(donem::giris_dogru(*v, "", ""));
    v->ayar_yaz("acilis_sifre", donem::_ozet("eski"));
    EXPECT_FALSE(donem::eski_sifre_dogru(*v, "yanlış"));
    EXPECT_TRUE(donem::eski_sifre_dogru(*v, "eski"));
    QStringList atlanan;
    // The name is trimmed but the password is not: the trailing blank of "ş ğ " belongs to it, and
    // the login without that blank fails below.
    const QString kod = donem::kullanici_olustur(*v, "  İlker  ", "ş ğ ", &atlanan);
    EXPECT_TRUE(atlanan.isEmpty());
    // Three groups of four characters; the set leaves out I, O, Q, W, X, 0 and 1.
    EXPECT_TRUE(QRegularExpression("^[A-HJ-NPR-VYZ2-9]{4}-[A-HJ-NPR-VYZ2-9]{4}-[A-HJ-NPR-VYZ2-9]{4}$").match(kod).hasMatch());
    EXPECT_EQ(donem::kullanici(*v), "İlker");
    EXPECT_EQ(diger_ayar("kullanici_adi"), "İlker");
    EXPECT_EQ(diger_ayar("kullanici_sifre").size(), 104);
    EXPECT_EQ(diger_ayar("acilis_sifre"), "");
    // Creating the user cleared the old password, and with none stored this text passes as well.
    EXPECT_TRUE(donem::eski_sifre_dogru(*v, "herhangi"));
    EXPECT_TRUE(donem::giris_dogru(*v, "ilker", "ş ğ "));
    // Blanks around the name are ignored and İ folds to i, as in Turkish.
    EXPECT_TRUE(donem::giris_dogru(*v, " İLKER ", "ş ğ "));
    EXPECT_FALSE(donem::giris_dogru(*v, "ILKER", "ş ğ "));  // I folds to ı
    EXPECT_FALSE(donem::giris_dogru(*v, "ilker", "ş ğ"));
    EXPECT_EQ(mesaj([&] { donem::kullanici_olustur(*v, " a ", "1234"); }), "Kullanıcı adı en az 2 karakter olmalı.");
    // Three characters but six bytes in UTF-8, which shows that the minimum counts characters.
    EXPECT_EQ(mesaj([&] { donem::kullanici_olustur(*v, "ab", "şşş"); }), "Parola en az 4 karakter olmalı.");
    // Four blanks are an acceptable password, because passwords are never trimmed.
    EXPECT_EQ(mesaj([&] { donem::kullanici_olustur(*v, "ab", "    "); }), "");
}

TEST_F(DonemGiris, ChangingSwitchingOffAndOnKeepsTheRulesOfTheRecoveryCode) {
    const QString kod = donem::kullanici_olustur(*v, "ali", "1234");
    const QString kurtarma = diger_ayar("kurtarma_ozet");
    EXPECT_EQ(mesaj([&] { donem::kullanici_degistir(*v, "yanlış", "veli"); }), "Mevcut parola yanlış.");
    donem::kullanici_degistir(*v, "1234", "veli", "abcd");
    EXPECT_TRUE(donem::giris_dogru(*v, "veli", "abcd"));
    EXPECT_EQ(diger_ayar("kurtarma_ozet"), kurtarma);  // the code stays valid
    // Switching off needs the current password; it stores the "YOK" mark in the other year's file
    // too and drops the recovery record.
    donem::parola_kaldir(*v, "abcd");
    EXPECT_TRUE(donem::parolasiz(*v));
    EXPECT_TRUE(donem::giris_dogru(*v, "", ""));
    EXPECT_EQ(diger_ayar("kullanici_sifre"), "YOK");
    EXPECT_EQ(diger_ayar("kurtarma_ozet"), "");
    // The code was valid a moment ago, but its record went together with the password.
    EXPECT_EQ(mesaj([&] { donem::kurtarma_ile_sifirla(*v, kod, "ali", "1234"); }), "Kurtarma kodu yanlış.");
    EXPECT_EQ(mesaj([&] { donem::kurtarma_yenile(*v, "abcd"); }), "Parola yanlış.");
    // Even the last right password is refused now, as there is no record to match. The way back is
    // parola_belirle, which keeps the name "veli" and returns a new recovery code.
    EXPECT_EQ(mesaj([&] { donem::kullanici_degistir(*v, "abcd", "x1"); }), "Mevcut parola yanlış.");
    donem::parola_kaldir(*v, "ne olursa");  // already off: nothing happens
    const QString yeni = donem::parola_belirle(*v, "yeni1");
    EXPECT_TRUE(donem::giris_dogru(*v, "veli", "yeni1"));
    EXPECT_EQ(mesaj([&] { donem::parola_belirle(*v, "başka"); }),
              "Parola zaten tanımlı; değiştirmek için mevcut parolayı kullanın.");
    EXPECT_FALSE(yeni.isEmpty());
}

TEST_F(DonemGiris, RecoveryCodeWorksOnceInAnySpellingOfItsGroups) {
    const QString kod = donem::kullanici_olustur(*v, "ali", "1234");
    QString yazilis = kod.toLower();
    // Lower case and blanks instead of dashes are accepted; the dots tried further down are not.
    yazilis.replace('-', ' ');
    // The code itself is right here. A refused password must not use it up, since the same code
    // has to work in the later call.
    EXPECT_EQ(mesaj([&] { donem::kurtarma_ile_sifirla(*v, yazilis, "ali", "123"); }), "Parola en az 4 karakter olmalı.");
    EXPECT_TRUE(donem::giris_dogru(*v, "ali", "1234"));  // nothing changed
    QString noktali = kod;
    noktali.replace('-', '.');
    EXPECT_EQ(mesaj([&] { donem::kurtarma_ile_sifirla(*v, noktali, "ali", "yeni"); }), "Kurtarma kodu yanlış.");
    // Uses up the old code and returns the next one, so kod fails right after this.
    const QString yeni_kod = donem::kurtarma_ile_sifirla(*v, yazilis, "Ayşe", "yeni");
    EXPECT_TRUE(donem::giris_dogru(*v, "ayşe", "yeni"));
    EXPECT_EQ(mesaj([&] { donem::kurtarma_ile_sifirla(*v, kod, "ali", "1234"); }), "Kurtarma kodu yanlış.");
    const QString yenilenen = donem::kurtarma_yenile(*v, "yeni");
    EXPECT_EQ(mesaj([&] { donem::kurtarma_ile_sifirla(*v, yeni_kod, "ali", "1234"); }), "Kurtarma kodu yanlış.");
    EXPECT_NO_THROW(donem::kurtarma_ile_sifirla(*v, yenilenen, "ali", "1234"));
}

TEST_F(DonemGiris, YearFileThatCannotBeWrittenIsReportedNotSilentlySkipped) {
    dosya_yaz(tmp.yol("F 2027.kovd"), "");  // not a data file of this company: never listed
    veri::Baglanti kilitleyen(tmp.yol("F 2025.kovd"));
    // Concerns only this blocking connection; the writer under test has its own.
    sqlite3_busy_timeout(kilitleyen.db(), 0);
    // Keeps other connections from writing to the 2025 file until the ROLLBACK.
    kilitleyen.q("BEGIN EXCLUSIVE");
    QStringList atlanan;
    // Waits up to the busy time-out for the locked file, then goes on without it.
    donem::kullanici_olustur(*v, "ali", "1234", &atlanan);
    EXPECT_EQ(atlanan, QStringList{"F 2025.kovd"});
    EXPECT_TRUE(donem::giris_dogru(*v, "ali", "1234"));
    kilitleyen.q("ROLLBACK");
}

TEST_F(DonemGiris, AYearFileThatVanishedIsNeverCreated) {
    // The connection the login writer opens for the other year files.
    const QString yok = tmp.yol("F 2031.kovd");
    // This mode opens existing files only. The default mode creates a missing file, and an empty
    // database would then stand under a year file's name.
    EXPECT_THROW(veri::Baglanti(yok, veri::Baglanti::Kip::VarOlan), hata::MotorHatasi);
    EXPECT_FALSE(QFileInfo::exists(yok));
    veri::Baglanti b(tmp.yol("F 2025.kovd"), veri::Baglanti::Kip::VarOlan);
    EXPECT_GT(b.deger("SELECT COUNT(*) FROM ayar").toInt(), 0);
}

// ---- Support reset ---------------------------------------------------------------------

TEST_F(DonemGiris, SupportResetAcceptsOnlyASignatureOverThePendingRequest) {
    yardim::AnahtarCifti anahtar;
    // sifirlama_acik() hands out a reference to a process-wide key, so the old value is kept and
    // restored in the last line. ASSERT macros do not belong in this test: they return early and
    // would skip the restore.
    const QString eski_anahtar = donem::sifirlama_acik();
    donem::sifirlama_acik() = anahtar.acik();
    donem::kullanici_olustur(*v, "ali", "1234");
    EXPECT_EQ(mesaj([&] { donem::destek_ile_sifirla(*v, "AAAA", "veli", "abcd"); }), "Önce talep kodu alın.");
    const QString talep = donem::talep_kodu(*v);
    EXPECT_TRUE(QRegularExpression("^[A-Z2-7]{5}-[A-Z2-7]{5}-[A-Z2-7]{5}$").match(talep).hasMatch());
    // A pending request is returned again. Only the call with true replaces it, and from then on
    // signatures over the old one are refused.
    EXPECT_EQ(donem::talep_kodu(*v), talep);
    EXPECT_EQ(donem::talep_kodu(*v, true).left(6), talep.left(6));  // company bits
    const QString gecerli_talep = donem::talep_kodu(*v);
    const QString imza = anahtar.imzala(gecerli_talep);
    EXPECT_EQ(imza.size(), 104);
    // Tampered, truncated, for the replaced request, junk: all refused as invalid.
    QString bozuk = imza;
    // Swaps one letter for another of the base32 alphabet, so the text still decodes and the
    // signature check has to refuse it.
    bozuk[10] = bozuk[10] == 'A' ? 'B' : 'A';
    const QString gecersiz = "Sıfırlama kodu geçersiz (bu talep koduna ait değil ya da eksik yazıldı).";
    for (const QString& k : {bozuk, imza.left(100), anahtar.imzala(talep), QString("ZZZZ-0189"), QString()})
        EXPECT_EQ(mesaj([&] { donem::destek_ile_sifirla(*v, k, "veli", "abcd"); }), gecersiz);
    // Pasted with spaces, dashes, lower case and without "=": accepted; a short password first refused.
    QString yapistirilan = imza.toLower();
    yapistirilan.remove('=');
    yapistirilan.insert(20, "\n- ");
    // The signature is good here, so the password rule refuses the call. The request must survive
    // this, as the next line uses the same code.
    EXPECT_EQ(mesaj([&] { donem::destek_ile_sifirla(*v, yapistirilan, "veli", "abc"); }), "Parola en az 4 karakter olmalı.");
    const QString kod = donem::destek_ile_sifirla(*v, yapistirilan, "veli", "abcd");
    EXPECT_EQ(kod.size(), 14);
    EXPECT_TRUE(donem::giris_dogru(*v, "veli", "abcd"));
    EXPECT_EQ(diger_ayar("kullanici_adi"), "veli");
    // Success clears the pending request, which is why the same signature cannot be used a second
    // time.
    EXPECT_EQ(v->ayar("sifirlama_talep").toString(), "");
    EXPECT_EQ(mesaj([&] { donem::destek_ile_sifirla(*v, imza, "x1", "abcd"); }), "Önce talep kodu alın.");

    // Expiry: 7 × 24 hours refused, a time in the future valid.
    const QString yeni_talep = donem::talep_kodu(*v);
    // Rewrites the stored request as code, "|" and local time, so its age can be set freely.
    auto damga = [&](const QDateTime& t) {
        v->ayar_yaz("sifirlama_talep", yeni_talep + "|" + t.toString("yyyy-MM-ddTHH:mm:ss"));
    };
    // 7 × 86400 = 604800 seconds: an age of exactly seven days is already too old. The signature
    // used below is valid, so only the age can refuse it.
    damga(QDateTime::currentDateTime().addSecs(-7 * 86400));
    EXPECT_EQ(mesaj([&] { donem::destek_ile_sifirla(*v, anahtar.imzala(yeni_talep), "x1", "abcd"); }),
              "Talep kodunun süresi doldu; yeni talep kodu alıp desteğe iletin.");
    EXPECT_NE(donem::talep_kodu(*v), yeni_talep);
    damga(QDateTime::currentDateTime().addDays(3));
    EXPECT_EQ(donem::talep_kodu(*v), yeni_talep);

    donem::sifirlama_acik() = "";
    EXPECT_FALSE(donem::destek_sifirlama_acik());
    EXPECT_EQ(mesaj([&] { donem::destek_ile_sifirla(*v, imza, "x1", "abcd"); }),
              "Destek ile sıfırlama bu sürümde etkin değil.");
    donem::sifirlama_acik() = eski_anahtar;
}

TEST(DonemSifre, Base32RoundTripsAndRefusesBadText) {
    // Base32 turns 5 bytes into 8 characters; lengths 0 to 69 cover each remainder of that
    // division.
    for (int n = 0; n < 70; ++n) {
        const QByteArray b = sifre::rastgele(n);
        const QString s = sifre::base32(b);
        EXPECT_EQ(s.size() % 8, 0);
        EXPECT_EQ(sifre::base32_coz(s).value_or("x"), b);
    }
    // 6 bytes are 48 bits, which need 10 characters; six "=" fill up to 16.
    EXPECT_EQ(sifre::base32("foobar"), "MZXW6YTBOI======");
    // Refused in turn for a length that is no multiple of 8, for the digit 1, for "=" in the
    // middle, and for groups of 1, 3 and 6 characters, which no whole number of bytes produces.
    for (const char* bozuk : {"MZXW6YT", "MZXW6Y1BOI======", "MZ=W6YTB", "M=======", "MZX=====", "MZXW6Y=="})
        EXPECT_FALSE(sifre::base32_coz(bozuk)) << bozuk;
    EXPECT_FALSE(sifre::hex_coz("abc"));
    EXPECT_FALSE(sifre::hex_coz("0g"));
    // Both letter cases are read, and the length is given explicitly for the raw bytes.
    EXPECT_EQ(sifre::hex_coz("0aFF").value(), QByteArray("\x0a\xff", 2));
}
