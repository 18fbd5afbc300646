/*
 * Carries a company's year file over into the next year, refreshes it, and reads both files back
 * to compare opening rows, cheques, ids, names and backups. A fixture builds the 2026 file; its
 * tests call devret, open the returned path as a second Veri and look rows up by account. The
 * refresh tests change one or both years before calling devri_yenile. One test starts this same
 * program as a child, kills it at work and checks what is left in the folder. Expected ids and
 * counts follow from the fixture's insertion order, so a row added there shifts them.
 */
#include <sqlite3.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <memory>

#include "cekirdek/cari.h"
#include "cekirdek/donem.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "yardim/yardim.h"

using veri::Veri;

// GoogleTest finds this through the namespace of QString, the global one, so it has to stay
// outside the anonymous namespace below. It makes a failed comparison print readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A temporary trigger on every connection opened while it is set (no part of any file: a
// file's own would be refused) that stops the writing of carried cheques.
int engel_kur(sqlite3* db, const char**, const struct sqlite3_api_routines*) {
    // The result is ignored on purpose, because a database without the odeme table cannot take the
    // trigger. RAISE(ABORT) makes the insert fail with the text 'engellendi', which the failure
    // test looks for in the message. The square bracket has no special meaning in LIKE.
    sqlite3_exec(db,
                 "CREATE TEMP TRIGGER IF NOT EXISTS engel BEFORE INSERT ON main.odeme WHEN "
                 "NEW.aciklama LIKE '%[devir:%' BEGIN SELECT RAISE(ABORT, 'engellendi'); END",
                 nullptr, nullptr, nullptr);
    // A file without the table (a new one) still opens: the failure above is not left
    // as the connection's last error, which the engine would take for the opening's.
    sqlite3_exec(db, "SELECT 1", nullptr, nullptr, nullptr);
    // Any other result would make SQLite fail the opening of the connection itself, and the test
    // would then see an opening error instead of a failed insert.
    return SQLITE_OK;
}
using Giris = void (*)();
// sqlite3_auto_extension takes a pointer to a function without parameters but calls it with the
// three that engel_kur has, hence the cast. The same pointer value is needed again to cancel the
// registration.
const Giris ENGEL = reinterpret_cast<Giris>(&engel_kur);

// The name ends in the working year that SetUp stores, so the carry-over turns it into "Yıldız
// Gıda 2027.kovd".
const QString ADI = QStringLiteral("Yıldız Gıda 2026.kovd");

// Returns the id of the new row, by which the tests look up its carried balance.
qint64 cari_ekle(Veri& v, const QString& unvan, const QString& para = "TRY", int aktif = 1) {
    return v.ekle("cari", {{"unvan", unvan}, {"para", para}, {"aktif", aktif}});
}

// Amounts are in hundredths: 200000 appears in the carried text as 2.000,00 ₺. No vade is stored,
// yet the carry-over test expects 2026-06-01 as the due date, which is this row's tarih. An empty
// belge becomes NULL, and the refresh test relies on that to count the new year's own entry with
// "belge_no IS NULL".
void hareket(Veri& v, qint64 cid, qint64 borc, qint64 alacak, const QString& para = "TRY",
             const QVariant& doviz = {}, const QString& tur = "fatura", const QString& belge = {}) {
    v.ekle("hareket", {{"cari_id", cid},
                       {"tarih", "2026-06-01"},
                       {"tur", tur},
                       {"belge_no", belge.isEmpty() ? QVariant() : QVariant(belge)},
                       {"borc", borc},
                       {"alacak", alacak},
                       {"para", para},
                       {"doviz_tutar", doviz}});
}

// The balance of such an account is giris minus cikis; the carry-over is expected to put a
// positive balance in giris and a negative one in cikis.
void kasa_hareket(Veri& v, qint64 hid, qint64 giris, qint64 cikis) {
    v.ekle("hesap_hareket", {{"hesap_id", hid},
                             {"tarih", "2026-03-01"},
                             {"tur", "tahsilat"},
                             {"giris", giris},
                             {"cikis", cikis}});
}

// Adds one payment whose kind and state decide whether it is carried. With no id given the table
// numbers it: after the fixture's forced 17 the next ones are 18, 19 and 20. The tags expected
// later, such as [devir:2026:18], contain these numbers, so the order of the calls matters.
qint64 evrak(Veri& v, qint64 cid, const QString& sekil, const QVariant& evrak_durum,
             const QString& aciklama, const QString& durum = "gecerli", const QVariant& id = {},
             const QString& yon = "tahsilat") {
    Kayit k;
    // The column is left out altogether when no id is wanted, so that the database assigns one.
    if (!id.isNull()) k["id"] = id;
    k["yon"] = yon;
    // Counted from the rows, not from the id, so the cheque with id 17 is still TM-1.
    k["no"] = "TM-" + QString::number(v.deger("SELECT COUNT(*) FROM odeme").toLongLong() + 1);
    k["tarih"] = "2026-05-05";
    k["cari_id"] = cid;
    k["tutar"] = 50000;
    k["tl_tutar"] = 50000;
    k["sekil"] = sekil;
    k["hesap_id"] = 1;
    k["evrak_no"] = "123456";
    k["evrak_banka"] = "Ziraat";
    k["evrak_vade"] = "2027-02-01";
    k["evrak_durum"] = evrak_durum;
    k["aciklama"] = aciklama;
    k["durum"] = durum;
    return v.ekle("odeme", k);
}

// Returns the message of the error that f throws, or an empty string when it returns normally, so
// comparing with an expected text also fails if nothing was refused. Exceptions of types outside
// hata::Hata pass through and fail the test.
QString mesaj(const std::function<void()>& f) {
    try {
        f();
    } catch (const hata::Hata& e) {
        return e.mesaj();
    }
    return {};
}

// The label is matched right up to the extension, so "devir_oncesi" does not also count the
// "devir_yenileme_oncesi" backups. A missing Yedekler folder gives an empty list.
QStringList yedekler(const QString& klasor, const QString& etiket) {
    return QDir(QDir(klasor).filePath("Yedekler"))
        .entryList({"*_" + etiket + ".kovd"}, QDir::Files);
}

// Files of a folder, without the side files of the open old year.
QStringList klasor_dosyalari(const QString& k) {
    // Subfolders such as Yedekler are not listed. Side files of any database other than the old
    // year stay in the list, so a -wal left beside the new year fails the comparison.
    QStringList l = QDir(k).entryList(QDir::Files, QDir::Name);
    l.removeAll(ADI + "-wal");
    l.removeAll(ADI + "-shm");
    return l;
}

// Takes the side files along, so that a database made later under the same name does not meet a
// log from the removed one. A file that is not there is no error here.
void sil(const QString& yol) {
    for (const char* ek : {"", "-wal", "-shm"}) QFile::remove(yol + ek);
}

// NULL is spelled out because toString gives an empty string for it; a column that changed from
// NULL to "" would otherwise go unnoticed.
QString satir_metni(const Kayit& r) {
    QStringList l;
    for (const QVariant& d : r.values()) l << (d.isNull() ? QStringLiteral("NULL") : d.toString());
    return l.join('|');
}

// Carried rows without ids and times, to compare two states of one file.
QStringList devir_durumu(Veri& v) {
    // The queries have no filter, so the new year's own entries are listed with the carried ones
    // and a refresh that altered them would show. The rows' own ids are left out because a refresh
    // may write the same row again under another id.
    QStringList l;
    for (const Kayit& r :
         v.q("SELECT cari_id, tarih, vade, tur, belge_no, aciklama, borc, alacak, para, "
             "doviz_tutar, kur FROM hareket ORDER BY cari_id, tur, belge_no"))
        l << satir_metni(r);
    for (const Kayit& r :
         v.q("SELECT hesap_id, tarih, tur, virman_no, aciklama, giris, cikis FROM hesap_hareket "
             "ORDER BY hesap_id, tur"))
        l << satir_metni(r);
    for (const Kayit& r : v.q("SELECT cari_id, no, tutar, evrak_durum, aciklama, hesap_id FROM "
                              "odeme ORDER BY aciklama"))
        l << satir_metni(r);
    return l;
}

// The 2026 year of a company with balances of every kind and cheques in every state.
class Devir : public ::testing::Test {
  protected:
    // Declared before v, so it is destroyed after it: the database is closed before the folder
    // object goes.
    yardim::GeciciKlasor tmp;
    std::unique_ptr<Veri> v;
    // Ids filled in by SetUp. pasif is added last and therefore holds the highest account id,
    // which the tests compare with devir_max_cari and count on from.
    qint64 a = 0, b = 0, usd = 0, eur = 0, sifir_kur = 0, yalniz_tl = 0, sifir = 0, pasif = 0;
    // Account 1 is not inserted by SetUp, which expects a new file to have it already; evrak
    // refers to the same id.
    qint64 kasa = 1, banka = 0, bos_kasa = 0, pasif_kasa = 0;
    qint64 fatura = 0;

    // Builds the old year so that each rule of the carry-over has a row that meets it and one that
    // does not. The ten movements leave seven of the eight accounts with something to carry, and
    // three of the four cash and bank accounts have a balance.
    void SetUp() override {
        v = std::make_unique<Veri>(tmp.yol(ADI));
        v->ayar_yaz("yedek_excel", "0");
        donem::_meta_yaz(*v, "calisma_yili", 2026);
        v->islem([&] {
            a = cari_ekle(*v, "Alıcı A");
            b = cari_ekle(*v, "Satıcı B");
            usd = cari_ekle(*v, "Dolar Ltd", "USD");
            eur = cari_ekle(*v, "Avro AŞ", "EUR");
            sifir_kur = cari_ekle(*v, "Yalnız Döviz", "USD");
            yalniz_tl = cari_ekle(*v, "Yalnız Lira", "USD");
            sifir = cari_ekle(*v, "Kapanmış");
            pasif = cari_ekle(*v, "Pasif Cari", "TRY", 0);
            fatura = v->ekle("fatura", {{"yon", "satis"}, {"tarih", "2026-06-01"}, {"cari_id", a}});
            // A second invoice lifts the highest id above that of the first, so a sequence that
            // started again at 1 in the new year would be noticed.
            v->ekle("fatura", {{"yon", "satis"}, {"tarih", "2026-07-01"}, {"cari_id", a}});
            v->ekle("fatura_satir", {{"fatura_id", fatura}, {"ad", "Mal"}});
            // These two rows leave 150000 open of an item of 200000. The carried row must hold the
            // first number as its amount and mention the second in its text.
            hareket(*v, a, 200000, 0);
            hareket(*v, a, 0, 50000);
            hareket(*v, b, 0, 20000);
            hareket(*v, usd, 0, 345678, "USD", 10000);
            // 246913 over 20000 is 12.34565, exactly half-way between two rates of four places, so
            // this account also tests the rounding.
            hareket(*v, eur, 246913, 0, "EUR", 20000);
            // Nothing in lira but 5000 in foreign currency: an account that a test on the lira
            // balance alone would skip. The next line is the reverse, a USD account with a lira
            // amount only.
            hareket(*v, sifir_kur, 0, 0, "USD", 5000);
            hareket(*v, yalniz_tl, 1000, 0);
            // Debit and credit cancel out, so this account must get no opening row; bos_kasa does
            // the same for cash.
            hareket(*v, sifir, 5000, 0);
            hareket(*v, sifir, 0, 5000);
            hareket(*v, pasif, 7000, 0);
            banka = v->ekle("hesap", {{"tur", "banka"}, {"ad", "Ziraat TL"}});
            bos_kasa = v->ekle("hesap", {{"tur", "kasa"}, {"ad", "Boş Kasa"}});
            pasif_kasa = v->ekle("hesap", {{"tur", "kasa"}, {"ad", "Eski Kasa"}, {"aktif", 0}});
            kasa_hareket(*v, kasa, 1200000, 0);
            kasa_hareket(*v, banka, 0, 30000);
            kasa_hareket(*v, bos_kasa, 100, 100);
            kasa_hareket(*v, pasif_kasa, 2500, 0);
            v->ekle("urun", {{"ad", "Un 50 kg"}});
            // Carried: in the portfolio, given and unpaid, one carried before.
            evrak(*v, a, "cek", "portfoy", QStringLiteral("Müşteri çeki"), "gecerli", 17);
            evrak(*v, a, "senet", "portfoy", "");
            // The spaces around the text are there to be trimmed before the tag is appended.
            evrak(*v, a, "cek", "verildi", QStringLiteral("  Verilen çek  "), "gecerli", {},
                  "odeme");
            // Already tagged with 2025 and the id 5, so it must keep that tag and not receive one
            // with its id in this file.
            evrak(*v, a, "cek", "portfoy", QStringLiteral("Eski çek [devir:2025:5]"));
            // Never carried.
            for (const char* d : {"tahsil", "ciro", "karsiliksiz", "iade", "odendi"})
                evrak(*v, a, "cek", d, d);
            evrak(*v, a, "cek", "portfoy", QStringLiteral("iptal çek"), "iptal");
            evrak(*v, a, "nakit", {}, "nakit");
            evrak(*v, a, "havale", {}, "havale");
            // In the portfolio by its state but a card payment by its kind, so the state alone
            // must not be enough to carry it.
            evrak(*v, a, "kart", "portfoy", "kart");
            v->ekle("odeme", {{"yon", "tahsilat"},
                              {"tarih", "2026-08-01"},
                              {"cari_id", a},
                              {"tutar", 1},
                              {"tl_tutar", 1},
                              {"sekil", "nakit"},
                              {"fatura_id", fatura}});
        });
    }

    qint64 devir_sayisi(Veri& n, const QString& tablo) {
        return n.deger("SELECT COUNT(*) FROM " + tablo).toLongLong();
    }
};

}  // namespace

// ---- Names and refusals -------------------------------------------------------------

TEST(DevirAdi, NewFileIsNamedAfterTheOldFileAndTheYearFromItsMeta) {
    // A four-digit year is cut only from the end of the name: "Depo 12026" keeps its 1, and "2026
    // kopya" stays whole and gets the new year behind it. In "X 2025" the year in the name differs
    // from the stored one and is replaced all the same. When nothing is left of the name, "Firma"
    // takes its place.
    yardim::GeciciKlasor tmp;
    const struct {
        const char* ad;
        int yil;
        const char* yeni;
    } tablo[] = {
        {"Yıldız Gıda 2026.kovd", 2026, "Yıldız Gıda 2027.kovd"},
        {"Yıldız Gıda2026.kovd", 2026, "Yıldız Gıda 2027.kovd"},
        {"2026.kovd", 2026, "Firma 2027.kovd"},
        {"Depo 12026.kovd", 2026, "Depo 1 2027.kovd"},
        {"Yıldız Gıda 2026 kopya.kovd", 2026, "Yıldız Gıda 2026 kopya 2027.kovd"},
        {"X 2025.kovd", 2026, "X 2027.kovd"},
        {"  2026.kovd", 2026, "Firma 2027.kovd"},
    };
    for (const auto& s : tablo) {
        Veri v(tmp.yol(QString::fromUtf8(s.ad)));
        donem::_meta_yaz(v, "calisma_yili", s.yil);
        EXPECT_EQ(donem::devir_yolu(v, donem::yil(v) + 1), tmp.yol(QString::fromUtf8(s.yeni)))
            << s.ad;
        // Asking for the path must not create the file, since an existing file there would make
        // the carry-over refuse.
        EXPECT_FALSE(QFileInfo::exists(tmp.yol(QString::fromUtf8(s.yeni)))) << s.ad;
        v.kapat();
    }
}

// A tie goes to the even last digit: 12.34565 becomes 12.3456 and 12.34575 becomes 12.3458. Two
// negative amounts give a positive rate, and a tiny negative quotient must print as 0.0000 without
// a sign. The last row needs 17 correct digits.
TEST(DevirAdi, RateIsFourPlacesWithTiesToEven) {
    const struct {
        qint64 tl, dv;
        const char* kur;
    } tablo[] = {
        {-345678, -10000, "34.5678"},
        {246913, 20000, "12.3456"},
        {246915, 20000, "12.3458"},
        {350000, 10000, "35.0000"},
        {100, 300, "0.3333"},
        {-1, 30000, "0.0000"},
        {123456789012345, 100, "1234567890123.4500"},
    };
    for (const auto& s : tablo)
        EXPECT_EQ(donem::_devir_kur(s.tl, s.dv), QString::fromLatin1(s.kur)) << s.tl;
}

TEST_F(Devir, RefusalsTakeNoBackupAndMakeNoFile) {
    const QString hedef = tmp.yol("Yıldız Gıda 2027.kovd");
    // Only the year directly after the file's own is accepted: 2028 skips one, 2026 is the year
    // itself and 2025 lies before it.
    for (int y : {2028, 2026, 2025})
        EXPECT_EQ(mesaj([&] { donem::devret(*v, y); }),
                  "2026 yılı yalnız 2027 yılına devredilebilir.")
            << y;

    // A file of the same company for 2027 under another name.
    {
        // The copy takes the old file's meta with it, so it belongs to the same company, and only
        // its year is changed. Its name holds no year, which shows that the search goes by what
        // the file contains.
        v->cevrimici_kopya(tmp.yol("kopya.kovd"));
        Veri k(tmp.yol("kopya.kovd"));
        donem::_meta_yaz(k, "calisma_yili", 2027);
        k.kapat();
    }
    EXPECT_EQ(donem::devredilmis_mi(*v), tmp.yol("kopya.kovd"));
    // Asked for its own year, the function finds the open file itself.
    EXPECT_EQ(donem::devredilmis_mi(*v, 2026), tmp.yol(ADI));
    EXPECT_EQ(mesaj([&] { donem::devret(*v); }),
              "2027 yılı dosyası zaten var. Gerekirse o yılda 'Devri yenile'yi kullanın.");
    // The file has to go before the next refusal can be reached, because a found year gives a
    // different message from an occupied path.
    sil(tmp.yol("kopya.kovd"));
    EXPECT_TRUE(donem::devredilmis_mi(*v).isEmpty());

    // Another company's file, or a folder, at the new path.
    { Veri baska(hedef); }
    EXPECT_EQ(mesaj([&] { donem::devret(*v); }),
              "Hedef dosya zaten var:\n" + QDir::toNativeSeparators(hedef));
    sil(hedef);
    ASSERT_TRUE(QDir().mkdir(hedef));
    EXPECT_EQ(mesaj([&] { donem::devret(*v); }),
              "Hedef dosya zaten var:\n" + QDir::toNativeSeparators(hedef));
    ASSERT_TRUE(QDir().rmdir(hedef));

    // The checks have to come before the backup: after all the refusals above, not even the backup
    // folder may exist.
    EXPECT_FALSE(QFileInfo::exists(tmp.yol("Yedekler")));
    EXPECT_EQ(klasor_dosyalari(tmp.yol()), QStringList{ADI});
}

// ---- Carrying a year over ----------------------------------------------------------

TEST_F(Devir, CarryOverWritesOpeningRowsAndCarriesOpenChequesOnly) {
    // Read before the carry-over, so that the later comparisons are with the state the old file
    // had then.
    const qint64 eski_cari_sayisi = v->deger("SELECT COUNT(*) FROM cari").toLongLong();
    const QString eski_kod = donem::firma_kod(*v);
    const qint64 eski_max_fatura = v->deger("SELECT MAX(id) FROM fatura").toLongLong();
    v->ayar_yaz("kullanici_adi", "ayse");
    const auto [yol, ozet] = donem::devret(*v);
    EXPECT_EQ(yol, tmp.yol("Yıldız Gıda 2027.kovd"));
    EXPECT_EQ(ozet.cari, 7);   // every account but the one with no balance
    EXPECT_EQ(ozet.hesap, 3);  // kasa, banka, pasif_kasa
    EXPECT_EQ(ozet.evrak, 4);
    EXPECT_EQ(yedekler(tmp.yol(), "devir_oncesi").size(), 1);
    // Nothing beside the new file: no temporary copy, no side files.
    EXPECT_EQ(klasor_dosyalari(tmp.yol()), (QStringList{ADI, "Yıldız Gıda 2027.kovd"}));
    // The old year is untouched.
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM hareket").toLongLong(), 10);
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari").toLongLong(), eski_cari_sayisi);

    Veri n(yol);
    EXPECT_EQ(donem::_meta(n, "calisma_yili"), "2027");
    EXPECT_EQ(donem::_meta(n, "firma_kod"), eski_kod);
    EXPECT_EQ(donem::_meta(n, "onceki_yil_dosya"), ADI);
    EXPECT_TRUE(donem::_meta(n, "devir_tarihi")
                    ->contains(QRegularExpression(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$)")));
    // The highest ids at the moment of the copy. A refresh uses them to tell whether an id means
    // the same account in both files.
    EXPECT_EQ(donem::_meta(n, "devir_max_cari"), QString::number(pasif));
    EXPECT_EQ(donem::_meta(n, "devir_max_hesap"), QString::number(pasif_kasa));
    EXPECT_EQ(donem::_meta(n, "devir_max_urun"), "1");
    // The backup times belong to the old file and are blanked, while an ordinary setting such as
    // the user name is kept.
    EXPECT_EQ(n.ayar("son_yedek").toString(), "");
    EXPECT_EQ(n.ayar("son_tarihli_yedek").toString(), "");
    EXPECT_EQ(n.ayar("kullanici_adi").toString(), "ayse");
    EXPECT_EQ(n.deger("SELECT COUNT(*) FROM fatura").toLongLong(), 0);
    EXPECT_EQ(n.deger("SELECT COUNT(*) FROM fatura_satir").toLongLong(), 0);
    EXPECT_EQ(n.deger("SELECT COUNT(*) FROM cari").toLongLong(), eski_cari_sayisi);
    EXPECT_EQ(n.deger("SELECT COUNT(*) FROM hareket WHERE tur<>'acilis' OR belge_no<>'DEVIR'")
                  .toLongLong(),
              0);
    EXPECT_EQ(
        n.deger("SELECT COUNT(*) FROM hesap_hareket WHERE tur<>'acilis' OR virman_no<>'DEVIR'")
            .toLongLong(),
        0);
    EXPECT_EQ(n.deger("PRAGMA integrity_check").toString(), "ok");

    // Gives the account's row, or nothing when none was carried. It is enough here because each
    // account has at most one open item; the refresh test, where one has two, uses a list.
    auto satir = [&](qint64 cid) { return n.q1("SELECT * FROM hareket WHERE cari_id=?", {cid}); };
    auto r = satir(a);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->metin("tarih"), "2027-01-01");
    EXPECT_EQ(r->metin("vade"), "2026-06-01");  // the open item's own due date
    EXPECT_EQ(r->metin("tur"), "acilis");
    EXPECT_EQ(r->metin("belge_no"), "DEVIR");
    // The row carries what stays open; the item's own amount is in its text.
    EXPECT_EQ(
        r->metin("aciklama"),
        "2026 yılından devir bakiyesi: açık tutar (vade 01.06.2026, belge tutarı 2.000,00 ₺)");
    EXPECT_EQ(r->tam("borc"), 150000);
    EXPECT_EQ(r->tam("alacak"), 0);
    EXPECT_EQ(r->metin("para"), "TRY");
    EXPECT_TRUE(r->bos("doviz_tutar"));
    EXPECT_TRUE(r->bos("kur"));
    EXPECT_TRUE(r->bos("fatura_id"));
    EXPECT_FALSE(r->metin("olusturma").isEmpty());

    r = satir(b);
    EXPECT_EQ(r->tam("borc"), 0);
    EXPECT_EQ(r->tam("alacak"), 20000);

    r = satir(usd);
    EXPECT_EQ(r->tam("alacak"), 345678);
    EXPECT_EQ(r->metin("para"), "USD");
    EXPECT_EQ(r->tam("doviz_tutar"), 10000);
    EXPECT_EQ(r->metin("kur"), "34.5678");
    // The credit side is negative: 10000 in alacak reads back as -10000, the same as in the old
    // year.
    EXPECT_EQ(cari::doviz_bakiye(n, usd), -10000);
    EXPECT_EQ(cari::doviz_bakiye(n, usd), cari::doviz_bakiye(*v, usd));

    r = satir(eur);
    EXPECT_EQ(r->metin("kur"), "12.3456");
    EXPECT_EQ(cari::doviz_bakiye(n, eur), 20000);

    // The row is written for its currency amount although both lira columns are 0. The rate stays
    // NULL, as no rate can be had from a lira amount of 0.
    r = satir(sifir_kur);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->tam("borc"), 0);
    EXPECT_EQ(r->tam("alacak"), 0);
    EXPECT_EQ(r->tam("doviz_tutar"), 5000);
    EXPECT_TRUE(r->bos("kur"));

    // The currency amount is a stored 0 and not NULL, and the rate is NULL since there is nothing
    // to divide by.
    r = satir(yalniz_tl);
    EXPECT_EQ(r->tam("borc"), 1000);
    EXPECT_EQ(r->metin("para"), "USD");
    EXPECT_EQ(r->tam("doviz_tutar"), 0);
    EXPECT_FALSE(r->bos("doviz_tutar"));
    EXPECT_TRUE(r->bos("kur"));

    EXPECT_FALSE(satir(sifir));
    EXPECT_EQ(satir(pasif)->tam("borc"), 7000);
    // One row for each of the seven accounts, so none was written twice.
    EXPECT_EQ(n.deger("SELECT COUNT(*) FROM hareket").toLongLong(), 7);

    auto kasa_satir = [&](qint64 hid) {
        return n.q1("SELECT * FROM hesap_hareket WHERE hesap_id=?", {hid});
    };
    r = kasa_satir(kasa);
    EXPECT_EQ(r->tam("giris"), 1200000);
    EXPECT_EQ(r->tam("cikis"), 0);
    EXPECT_EQ(r->metin("aciklama"), "2026 yılından devir");
    EXPECT_EQ(r->metin("tarih"), "2027-01-01");
    EXPECT_TRUE(r->bos("odeme_id"));
    // This account is overdrawn, 0 in and 30000 out, so the amount stands on the outgoing side.
    EXPECT_EQ(kasa_satir(banka)->tam("cikis"), 30000);
    EXPECT_FALSE(kasa_satir(bos_kasa));
    EXPECT_EQ(kasa_satir(pasif_kasa)->tam("giris"), 2500);

    const Kayitlar cekler = n.q("SELECT * FROM odeme ORDER BY id");
    ASSERT_EQ(cekler.size(), 4);
    QStringList aciklamalar;
    for (const Kayit& c : cekler) {
        aciklamalar << c.metin("aciklama");
        // The carried cheque lets go of its cash account and its invoice; the money moved and the
        // invoices issued belong to the old year.
        EXPECT_TRUE(c.bos("hesap_id"));
        EXPECT_TRUE(c.bos("fatura_id"));
        // New ids go on behind the old ones, so none can be mistaken for an old cheque. The id it
        // had in the old year is found in its tag.
        EXPECT_GT(c.tam("id"), 17);
    }
    // The four tags follow from the ids 17 to 20. An empty description leaves the tag alone,
    // without a space before it, and the fourth keeps 2025:5 where a new tag would have read
    // 2026:20.
    EXPECT_EQ(aciklamalar, (QStringList{"Müşteri çeki [devir:2026:17]", "[devir:2026:18]",
                                        "Verilen çek [devir:2026:19]", "Eski çek [devir:2025:5]"}));
    const Kayit& c17 = cekler[0];
    const auto eski17 = v->q1("SELECT * FROM odeme WHERE id=17");
    for (const char* s : {"yon", "no", "tarih", "cari_id", "tutar", "para", "kur", "tl_tutar",
                          "sekil", "evrak_no", "evrak_banka", "evrak_vade", "evrak_durum",
                          "evrak_borclu", "durum", "olusturma", "cari_kur"})
        EXPECT_EQ(c17.deger(s), eski17->deger(s)) << s;
    EXPECT_EQ(cekler[2].metin("evrak_durum"), "verildi");

    // Sequences go on from the old year.
    const qint64 yeni_fatura =
        n.ekle("fatura", {{"yon", "satis"}, {"tarih", "2027-01-05"}, {"cari_id", a}});
    // The invoice table is empty here, so only a sequence kept from the old year can give an id
    // above the old maximum.
    EXPECT_GT(yeni_fatura, eski_max_fatura);
    n.yaz("DELETE FROM fatura WHERE id=?", {yeni_fatura});

    const auto yillar = donem::yil_dosyalari(n);
    ASSERT_EQ(yillar.size(), 2);
    // Ordered by year, and found from the new file just as from the old one.
    EXPECT_EQ(yillar[0], (std::pair<int, QString>{2026, tmp.yol(ADI)}));
    EXPECT_EQ(yillar[1], (std::pair<int, QString>{2027, yol}));
    EXPECT_EQ(donem::onceki_yil_yolu(n), tmp.yol(ADI));

    // Carried again, a cheque keeps the tag of the year it was first recorded in.
    const auto [yol28, ozet28] = donem::devret(n, 2028, false);
    EXPECT_EQ(ozet28.evrak, 4);
    Veri n28(yol28);
    QStringList a28;
    for (const Kayit& c : n28.q("SELECT aciklama FROM odeme ORDER BY id"))
        a28 << c.metin("aciklama");
    EXPECT_EQ(a28, aciklamalar);
    // The opening row of 2027 holds 150000, but the text written for 2028 still names the
    // document's 2.000,00 ₺, so the original amount survives a second carry-over.
    EXPECT_EQ(n28.deger("SELECT borc FROM hareket WHERE cari_id=?", {a}).toLongLong(), 150000);
    EXPECT_EQ(
        n28.deger("SELECT aciklama FROM hareket WHERE cari_id=?", {a}).toString(),
        "2027 yılından devir bakiyesi: açık tutar (vade 01.06.2026, belge tutarı 2.000,00 ₺)");
    EXPECT_EQ(cari::doviz_bakiye(n28, usd), -10000);
    EXPECT_EQ(yedekler(tmp.yol(), "devir_oncesi").size(), 1);  // none for 2028
}

TEST_F(Devir, EmptyTablesGiveZeroAndAFailureLeavesNoYearBehind) {
    // With no products left there is no highest id, and the mark must then be written as 0, as
    // checked at the end.
    v->yaz("DELETE FROM urun");
    // The writing of carried cheques into the new year's file fails.
    sqlite3_auto_extension(ENGEL);
    const QString hedef = tmp.yol("Yıldız Gıda 2027.kovd");
    EXPECT_TRUE(mesaj([&] { donem::devret(*v); }).contains("engellendi"));
    // The registration holds for the whole process and affects each connection opened after it. It
    // must be gone before the second attempt below; mesaj catches the refusal, so this line is
    // reached.
    sqlite3_cancel_auto_extension(ENGEL);
    EXPECT_EQ(klasor_dosyalari(tmp.yol()), QStringList{ADI});
    // The backup is taken before the writing starts and stays even though the carry-over failed.
    EXPECT_EQ(yedekler(tmp.yol(), "devir_oncesi").size(), 1);
    EXPECT_EQ(donem::aday_dosyalar({tmp.yol()}), QStringList{tmp.yol(ADI)});
    EXPECT_EQ(donem::yil_dosyalari(*v).size(), 1);
    EXPECT_TRUE(donem::devredilmis_mi(*v).isEmpty());

    // A stale temporary copy with a hot journal from an earlier attempt is cleared first.
    for (const char* ek : {".yaziliyor", ".yaziliyor-journal", ".yaziliyor-wal"}) {
        // Bytes that form no database, under the names a broken attempt would leave. If they were
        // opened or kept, the carry-over would fail or the folder listing below would show them.
        QFile f(hedef + ek);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    const auto [yol, ozet] = donem::devret(*v, 2027, false);
    EXPECT_EQ(ozet.evrak, 4);
    EXPECT_EQ(klasor_dosyalari(tmp.yol()), (QStringList{ADI, "Yıldız Gıda 2027.kovd"}));
    Veri n(yol);
    EXPECT_EQ(donem::_meta(n, "devir_max_urun"), "0");
    EXPECT_EQ(n.deger("PRAGMA integrity_check").toString(), "ok");
}

// ---- Refreshing --------------------------------------------------------------------

TEST_F(Devir, RefreshRewritesFromThePreviousYearAndKeepsWhatTheNewYearDid) {
    const auto [yol, ilk] = donem::devret(*v, {}, false);
    Veri n(yol);
    n.ayar_yaz("yedek_excel", "0");
    const qint64 son_eski = pasif;
    // A carried cheque has another id in each file, so it is looked up by its text, tag included.
    auto odeme_id = [&](Veri& x, const QString& aciklama) {
        return x.deger("SELECT id FROM odeme WHERE aciklama=?", {aciklama}).toLongLong();
    };

    // The new year: an invoice, a manual opening, a paid given cheque, a collected
    // received cheque, two new accounts, one carried account deleted.
    hareket(n, a, 33300, 0);
    // An opening row like the carried ones except for its document number. A refresh that deleted
    // by tur alone would lose it.
    hareket(n, a, 100, 0, "TRY", {}, "acilis", "ELLE");
    n.yaz("UPDATE odeme SET evrak_durum='odendi' WHERE id=?",
          {odeme_id(n, "Verilen çek [devir:2026:19]")});
    n.yaz("UPDATE odeme SET evrak_durum='tahsil' WHERE id=?", {odeme_id(n, "[devir:2026:18]")});
    // From here the two years use the same new ids for different accounts: the first one is Başka
    // Firma here and IŞIK LTD in the old year, the second is ışık ltd here and Yeni Müşteri there.
    // Matching by id alone would put balances on the wrong account.
    const qint64 baska = cari_ekle(n, "Başka Firma");
    const qint64 isik_yeni = cari_ekle(n, "ışık ltd");
    EXPECT_EQ(baska, son_eski + 1);
    n.yaz("DELETE FROM hareket WHERE cari_id=?", {b});
    n.yaz("DELETE FROM cari WHERE id=?", {b});

    // The old year after the carry-over.
    hareket(*v, a, 10000, 0);
    kasa_hareket(*v, kasa, 5000, 0);
    // Collected in the old year, so the carried copy of cheque 17 must leave the new one.
    v->yaz("UPDATE odeme SET evrak_durum='tahsil' WHERE id=17");
    evrak(*v, eur, "cek", "portfoy", "Yeni çek");
    const qint64 isik_eski = cari_ekle(*v, "IŞIK LTD");
    const qint64 yeni_musteri = cari_ekle(*v, "Yeni Müşteri");
    EXPECT_EQ(isik_eski, baska);
    EXPECT_EQ(yeni_musteri, isik_yeni);
    hareket(*v, isik_eski, 3000, 0);
    hareket(*v, yeni_musteri, 4000, 0);
    const qint64 yeni_cek = v->deger("SELECT MAX(id) FROM odeme").toLongLong();

    const auto ozet = donem::devri_yenile(n);
    EXPECT_EQ(yedekler(tmp.yol(), "devir_yenileme_oncesi").size(), 1);
    // The seven accounts of the first carry-over and the two added to the old year since.
    EXPECT_EQ(ozet.cari, 9);
    EXPECT_EQ(ozet.hesap, 3);
    EXPECT_EQ(ozet.evrak,
              2);  // "Eski çek" and the new one; 17 is collected, 18 and 19 stay as they are

    auto devir = [&](qint64 cid) {
        return n.q("SELECT borc, alacak FROM hareket WHERE cari_id=? AND belge_no='DEVIR'", {cid});
    };
    // One row per open item: what stays of the first invoice and the old year's new one.
    ASSERT_EQ(devir(a).size(), 2);
    EXPECT_EQ(devir(a)[0].tam("borc"), 150000);
    EXPECT_EQ(devir(a)[1].tam("borc"), 10000);
    EXPECT_EQ(n.deger("SELECT COUNT(*) FROM hareket WHERE cari_id=? AND belge_no IS NULL", {a})
                  .toLongLong(),
              1);
    EXPECT_EQ(n.deger("SELECT COUNT(*) FROM hareket WHERE cari_id=? AND belge_no='ELLE'", {a})
                  .toLongLong(),
              1);
    EXPECT_EQ(devir(isik_yeni)[0].tam("borc"), 3000);  // by folded name
    // It has the id of IŞIK LTD in the old year but another name, so it must not receive that
    // balance.
    EXPECT_TRUE(devir(baska).isEmpty());
    // Neither account could be found here, by id or by name, so both are added again under fresh
    // ids: Satıcı B was deleted in the new year, and the old id of Yeni Müşteri is taken by
    // another account.
    const qint64 kopya = n.deger("SELECT id FROM cari WHERE unvan='Yeni Müşteri'").toLongLong();
    const qint64 b_yeni = n.deger("SELECT id FROM cari WHERE unvan='Satıcı B'").toLongLong();
    EXPECT_GT(b_yeni, isik_yeni);
    EXPECT_GT(kopya, b_yeni);
    EXPECT_EQ(devir(kopya)[0].tam("borc"), 4000);
    EXPECT_EQ(devir(b_yeni)[0].tam("alacak"), 20000);
    // 1200000 from the first carry-over and the 5000 received since.
    EXPECT_EQ(n.deger("SELECT giris FROM hesap_hareket WHERE hesap_id=?", {kasa}).toLongLong(),
              1205000);

    QStringList cekler;
    for (const Kayit& c : n.q("SELECT aciklama, evrak_durum FROM odeme ORDER BY aciklama"))
        cekler << c.metin("aciklama") + "|" + c.metin("evrak_durum");
    // The copy of 17 is gone, while 18 and 19 keep the states the new year gave them although the
    // old year still has them open. The bracket sorts behind the capital letters, hence the order.
    EXPECT_EQ(cekler, (QStringList{"Eski çek [devir:2025:5]|portfoy",
                                   QStringLiteral("Verilen çek [devir:2026:19]|odendi"),
                                   QString("Yeni çek [devir:2026:%1]|portfoy").arg(yeni_cek),
                                   "[devir:2026:18]|tahsil"}));
    EXPECT_EQ(n.deger("SELECT cari_id FROM odeme WHERE aciklama LIKE 'Yeni çek%'").toLongLong(),
              eur);

    // Twice in a row: the same rows and counts.
    const QStringList once = devir_durumu(n);
    // The account added by the first refresh is now found by its name, so it is neither added
    // again nor counted differently.
    const auto ikinci = donem::devri_yenile(n, false);
    EXPECT_EQ(ikinci.cari, ozet.cari);
    EXPECT_EQ(ikinci.hesap, ozet.hesap);
    EXPECT_EQ(ikinci.evrak, ozet.evrak);
    EXPECT_EQ(devir_durumu(n), once);
    EXPECT_EQ(n.deger("SELECT COUNT(*) FROM cari WHERE unvan='Yeni Müşteri'").toLongLong(), 1);

    // A failure while writing keeps the earlier carried rows exactly.
    n.yaz(
        "CREATE TRIGGER engel BEFORE INSERT ON hesap_hareket BEGIN SELECT RAISE(ABORT, "
        "'engellendi'); END");
    // Changes the old year, so that a refresh which went through would give other rows than those
    // in once. Whatever was deleted or written before the failing insert has to be undone.
    hareket(*v, a, 1, 0);
    EXPECT_TRUE(mesaj([&] { donem::devri_yenile(n, false); }).contains("engellendi"));
    EXPECT_EQ(devir_durumu(n), once);
}

TEST_F(Devir, RefreshFindsThePreviousYearOnlyInTheSameFolder) {
    const auto [yol, ilk] = donem::devret(*v, {}, false);
    // Closed before the renames below, so that no open connection or side file stays behind under
    // the old name.
    v->kapat();
    Veri n(yol);
    n.ayar_yaz("yedek_excel", "0");
    const QString yok = QStringLiteral("Önceki yılın dosyası bulunamadı (aynı klasörde olmalı).");

    // Renamed, the company's file of the year before is still found by its year.
    ASSERT_TRUE(QFile::rename(tmp.yol(ADI), tmp.yol("Eski Ad.kovd")));
    EXPECT_EQ(donem::onceki_yil_yolu(n), tmp.yol("Eski Ad.kovd"));
    EXPECT_EQ(donem::devri_yenile(n, false).cari, ilk.cari);

    // Under another name that is no year file, named at the carry-over.
    ASSERT_TRUE(QFile::rename(tmp.yol("Eski Ad.kovd"), tmp.yol("eski yil.dat")));
    EXPECT_EQ(mesaj([&] { donem::devri_yenile(n); }), yok);
    // A file without the usual extension is not found by its year, so the stored name is the only
    // way to it.
    donem::_meta_yaz(n, "onceki_yil_dosya", "eski yil.dat");
    EXPECT_EQ(donem::onceki_yil_yolu(n), tmp.yol("eski yil.dat"));
    EXPECT_EQ(donem::devri_yenile(n).cari, ilk.cari);

    // Moved to another folder: not found, whatever the stored name says.
    ASSERT_TRUE(QDir().mkdir(tmp.yol("arsiv")));
    ASSERT_TRUE(QFile::rename(tmp.yol("eski yil.dat"), tmp.yol("arsiv/" + ADI)));
    // A bare file name is the only accepted form. The first two point at a file that exists, so it
    // is the path in the name that must be refused and not a missing file.
    for (const QString& ad :
         {QString("arsiv/" + ADI), tmp.yol("arsiv/" + ADI), QString("../" + ADI)}) {
        donem::_meta_yaz(n, "onceki_yil_dosya", ad);
        EXPECT_EQ(mesaj([&] { donem::devri_yenile(n); }), yok) << ad.toStdString();
    }
    // One backup, from the one successful refresh that asked for it. The refused calls asked too
    // and must not have made any.
    EXPECT_EQ(yedekler(tmp.yol(), "devir_yenileme_oncesi").size(), 1);
}

TEST_F(Devir, RefreshKeepsTheNewYearsOwnChequesWhateverTheirText) {
    const auto [yol, ilk] = donem::devret(*v, {}, false);
    Veri n(yol);
    n.ayar_yaz("yedek_excel", "0");
    // A cheque of the new year whose typed text resembles the carry-over tag in capitals.
    const qint64 cek = odeme::kaydet(n, {{"yon", "tahsilat"},
                                         {"tarih", "2027-03-02"},
                                         {"cari_id", a},
                                         {"tutar", "500"},
                                         {"sekil", "cek"},
                                         {"evrak_vade", "2027-05-01"},
                                         {"aciklama", "[DEVIR: eski bayi] çeki"}});
    // LIKE ignores the case of ASCII letters in SQLite, so a pattern of '%[devir:%' would match
    // this typed text as well. The cheque must survive a refresh that clears carried ones, and the
    // balance is kept to show that its account entry does too.
    const qint64 bakiye = cari::bakiye(n, a);
    const QStringList once = devir_durumu(n);

    const auto ozet = donem::devri_yenile(n, false);
    EXPECT_EQ(ozet.evrak, ilk.evrak);
    ASSERT_TRUE(n.q1("SELECT 1 FROM odeme WHERE id=?", {cek}));
    EXPECT_EQ(n.deger("SELECT COUNT(*) FROM hareket WHERE odeme_id=?", {cek}).toLongLong(), 1);
    EXPECT_EQ(cari::bakiye(n, a), bakiye);
    EXPECT_EQ(devir_durumu(n), once);
    n.kapat();
}

TEST(DevirEslesme, WithoutCopyMarksEqualIdsMatchOnlyByName) {
    // Without the stored mark, an equal id proves nothing. Bora has id 2 in the old file, but id 2
    // is Ceren in the new one, so the match must be " BORA " with id 3, found after trimming and
    // folding.
    yardim::GeciciKlasor tmp;
    Veri eski(tmp.yol("a 2026.kovd"));
    Veri yeni(tmp.yol("a 2027.kovd"));
    for (const char* ad : {"Aydın", "Bora"}) eski.ekle("cari", {{"unvan", ad}});
    for (const char* ad : {"aydın", "Ceren", " BORA "}) yeni.ekle("cari", {{"unvan", ad}});
    const auto es = yeni.islem([&] { return donem::_eslesme(eski, yeni, "cari", "unvan"); });
    EXPECT_EQ(es.value(1), 1);  // same id, same folded name
    EXPECT_EQ(es.value(2), 3);  // id 2 is another account: by name
    donem::_meta_yaz(yeni, "devir_max_cari", 2);
    eski.ekle("cari", {{"unvan", "Deniz"}});
    const auto es2 = yeni.islem([&] { return donem::_eslesme(eski, yeni, "cari", "unvan"); });
    // With the mark at 2, ids 1 and 2 are taken as copied and match whatever the name, so an
    // account renamed in the new year keeps its balance. Deniz has id 3, above the mark, and is
    // looked up by name.
    EXPECT_EQ(es2.value(2), 2);  // present at the copy: by id
    // No such name was there, so the call itself added the account; id 3 was taken by " BORA ".
    EXPECT_EQ(yeni.deger("SELECT unvan FROM cari WHERE id=?", {es2.value(3)}).toString(), "Deniz");
    EXPECT_GT(es2.value(3), 3);
    EXPECT_TRUE(mesaj([&] {
                    // The table name becomes part of the SQL text, so an unknown one must be
                    // refused before it is used.
                    donem::_eslesme(eski, yeni, "cari; DROP TABLE cari", "unvan");
                }).contains("Bilinmeyen"));
}

// ---- A carry-over killed half-way --------------------------------------------------

TEST(DevirGuvenilirlik, CocukDevir) {
    // The parent passes the file through this variable. In an ordinary run it is unset and the
    // test is skipped, as the loop below has no end of its own.
    const QString yol = qEnvironmentVariable("TR_COCUK_DEVIR");
    if (yol.isEmpty()) GTEST_SKIP() << "only run as the child of KilledCarryOver";
    Veri v(yol);
    for (;;) {
        printf("basla\n");
        // Output to a pipe is buffered in blocks; without the flush the parent would wait in vain
        // for "basla".
        fflush(stdout);
        const auto [hedef, ozet] = donem::devret(v, {}, false);
        printf("tamam %d\n", ozet.cari);
        fflush(stdout);
        // The next round would otherwise be refused because the 2027 file already exists.
        QFile::remove(hedef);
    }
}

#ifndef Q_OS_WIN
// Left out on Windows, as it needs SIGKILL and the link /proc/self/exe to start the running
// program again.
TEST(DevirGuvenilirlik, KilledCarryOverLeavesNoHalfMadeYear) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol(ADI);
    constexpr int CARI = 1500;
    {
        Veri v(yol);
        donem::_meta_yaz(v, "calisma_yili", 2026);
        v.islem([&] {
            for (int i = 0; i < CARI; ++i) {
                const qint64 c = cari_ekle(v, QString("Cari %1").arg(i));
                // The credits of an account add up to 6, less than its smallest invoice of 1000,
                // so all four invoices stay open. The net is 4 × (1000 + i), and over 1500
                // accounts the balance is 10497000.
                for (int j = 0; j < 4; ++j) hareket(v, c, 1000 + i + j, j);
                evrak(v, c, "cek", "portfoy", QString("Çek %1").arg(i));
            }
        });
        v.kapat();
    }
    const qint64 bakiye = [&] {
        Veri v(yol);
        return v.deger("SELECT SUM(borc)-SUM(alacak) FROM hareket").toLongLong();
    }();
    auto* rng = QRandomGenerator::global();
    int tamamlanan = 0;
    for (int tur = 0; tur < 6; ++tur) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("TR_COCUK_DEVIR", yol);
        p.setProcessEnvironment(env);
        // The filter makes the child run the endless test alone and not the whole suite.
        p.start(QFileInfo("/proc/self/exe").symLinkTarget(),
                {"--gtest_filter=DevirGuvenilirlik.CocukDevir"});
        ASSERT_TRUE(p.waitForStarted(10000));
        // Killed at a random moment once its first carry-over has begun, so a slow start on a
        // busy machine still kills a carry-over at work.
        QByteArray cikti;
        QElapsedTimer bekle;
        bekle.start();
        // Ends on the first "basla", after 60 seconds or when the child has stopped; the assertion
        // below tells the first case from the others.
        while (!cikti.contains("basla\n") && bekle.elapsed() < 60000 &&
               p.state() == QProcess::Running) {
            p.waitForReadyRead(100);
            cikti += p.readAllStandardOutput();
        }
        ASSERT_TRUE(cikti.contains("basla\n"))
            << "the child began nothing: " << cikti.toStdString();
        // Up to 1199 ms, so over six rounds the kill can fall into the copy, the writing, the last
        // steps or a later carry-over. SIGKILL cannot be caught, so the child gets no chance to
        // tidy up.
        QThread::msleep(rng->bounded(1200));
        ::kill(pid_t(p.processId()), SIGKILL);
        // The child must be gone before its files are opened here, and its last output can then be
        // read in full.
        p.waitForFinished(10000);
        cikti += p.readAllStandardOutput();
        tamamlanan += int(cikti.count("tamam"));

        // Opened as the program opens it: a finished year left under its temporary name
        // is put in place, anything else of the carry-over removed.
        Veri v(yol);
        donem::kalan_gecicileri_sil(v);
        EXPECT_EQ(v.deger("PRAGMA integrity_check").toString(), "ok");
        const QStringList aday = donem::aday_dosyalar({tmp.yol()});
        for (const auto& [y, dosya] : donem::yil_dosyalari(v)) {
            EXPECT_TRUE(aday.contains(dosya));
            if (dosya == yol) continue;
            // Only a finished year may be there.
            Veri n(dosya);
            EXPECT_EQ(y, 2027);
            EXPECT_EQ(n.deger("PRAGMA integrity_check").toString(), "ok");
            // One opening row per open invoice: four an account.
            EXPECT_EQ(n.deger("SELECT COUNT(*) FROM hareket WHERE belge_no='DEVIR'").toLongLong(),
                      4 * CARI);
            // The same total as in the old year; together with the row count this shows that no
            // account was left half written.
            EXPECT_EQ(n.deger("SELECT SUM(borc)-SUM(alacak) FROM hareket").toLongLong(), bakiye);
            EXPECT_EQ(n.deger("SELECT COUNT(*) FROM odeme").toLongLong(), CARI);
            n.kapat();
            // Removed so that the child of the next round can begin a new carry-over instead of
            // being refused.
            QFile::remove(dosya);
        }
        EXPECT_LE(aday.size(), 2);
        v.kapat();
    }
    std::printf("carry-overs finished by the children: %d\n", tamamlanan);
    Veri v(yol);
    const auto [hedef, ozet] = donem::devret(v, {}, false);
    // Counts accounts, not opening rows, of which there are four for each. After all the kills an
    // ordinary carry-over must still succeed and leave only the two year files.
    EXPECT_EQ(ozet.cari, CARI);
    EXPECT_EQ(klasor_dosyalari(tmp.yol()), (QStringList{ADI, QFileInfo(hedef).fileName()}));
}
#endif

TEST_F(Devir, InformationSaysFromWhenTheCarryOverIsOffered) {
    // The day is passed in rather than read from the clock. The last day of the year still
    // announces the date, and the first day of the next already offers the carry-over.
    EXPECT_EQ(donem::devir_bilgisi(*v, QDate(2026, 12, 31)),
              "2026 yılının 2027 yılına devri yıl bitince sunulur: 01.01.2027 tarihinden "
              "itibaren giriş ekranında (Dosya › Yıl / firma değiştir) \"2027 yılına devret\" "
              "düğmesiyle.");
    for (const QDate& d : {QDate(2027, 1, 1), QDate(2028, 6, 1)})
        EXPECT_EQ(donem::devir_bilgisi(*v, d),
                  "2026 yılı bitti: 2027 yılına devir yapılabilir. Giriş ekranında (Dosya › "
                  "Yıl / firma değiştir) \"2027 yılına devret\" düğmesine basın.");
    donem::devret(*v, 2027, false);
    // Once the new file exists, its name and the way to refresh it replace the offer, even though
    // the year has ended.
    EXPECT_EQ(donem::devir_bilgisi(*v, QDate(2027, 1, 2)),
              "2027 yılı açıldı (Yıldız Gıda 2027.kovd). 2026 yılında sonradan yapılan "
              "değişiklikler için 2027 yılının dosyasında Dosya › Devri yenile'yi kullanın.");
}
