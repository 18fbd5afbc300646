// Manual ledger entries (debit and credit notes, openings, deletion) and the
// account statement with its carried balance and invoice lines.
#include "cari_ortak.h"
#include "cekirdek/ondalik.h"

using namespace cari_test;

namespace {

// Adds nothing to CariTest; it only gives these tests a suite name of their own while they share
// its helpers.
class CariDefter : public CariTest {};

// Reads the row straight from the table, so the checks don't depend on the cari functions under
// test. An id that is not found gives an empty record instead of a dereferenced empty result.
Kayit hareket_oku(veri::Veri& v, qint64 id) {
    auto r = v.q1("SELECT * FROM hareket WHERE id=?", {id});
    return r ? *r : Kayit();
}

}  // namespace

// Writes one note in each direction for the same amount, the first with the defaults and the
// second with its optional values given, then reads both back from the table.
TEST_F(CariDefter, DebitAndCreditNotesInLira) {
    const qint64 c = hesap("Lira Müşteri");
    // Amounts are whole hundredths: 15000 is 150.00 lira.
    const qint64 b = cari::duzeltme_ekle(*v, c, 15000, "borc");
    const qint64 a =
        cari::duzeltme_ekle(*v, c, 15000, "alacak", "2024-03-05", {}, "2024-04-05", "30");
    // The rows are read after a reopening, so they have to be in the file and not just visible to
    // the connection that wrote them.
    yeniden_ac();
    const Kayit rb = hareket_oku(*v, b);
    EXPECT_EQ(rb.metin("tur"), "duzeltme");
    // The direction picks the column: the amount stays positive on its own side and the other side
    // holds 0, not null.
    EXPECT_EQ(rb.tam("borc"), 15000);
    EXPECT_EQ(rb.tam("alacak"), 0);
    EXPECT_EQ(rb.metin("para"), "TRY");
    EXPECT_TRUE(rb.bos("doviz_tutar"));
    EXPECT_TRUE(rb.bos("kur"));
    // No description was given, so the text follows the direction: this one for "borc", "Alacak
    // dekontu" for "alacak".
    EXPECT_EQ(rb.metin("aciklama"), "Borç dekontu");
    EXPECT_EQ(rb.metin("tarih"), veri::bugun());
    EXPECT_TRUE(rb.bos("vade"));
    EXPECT_TRUE(rb.bos("belge_no"));
    EXPECT_TRUE(rb.bos("fatura_id"));
    EXPECT_TRUE(rb.bos("odeme_id"));
    EXPECT_FALSE(rb.metin("olusturma").isEmpty());
    const Kayit ra = hareket_oku(*v, a);
    EXPECT_EQ(ra.tam("borc"), 0);
    EXPECT_EQ(ra.tam("alacak"), 15000);
    EXPECT_EQ(ra.metin("aciklama"), "Alacak dekontu");
    EXPECT_EQ(ra.metin("tarih"), "2024-03-05");
    EXPECT_EQ(ra.metin("vade"), "2024-04-05");
    EXPECT_TRUE(ra.bos("kur"));  // a rate for a lira account is ignored
    // 15000 debit less 15000 credit leaves nothing owed, although the two notes carry different
    // dates.
    EXPECT_EQ(cari::bakiye(*v, c), 0);

    // A passive account takes notes like any other; a given text is kept as is.
    cari::guncelle(*v, c, Kayit{{"aktif", 0}});
    const qint64 n =
        cari::duzeltme_ekle(*v, c, 1, "borc", {}, "  Kur farkı  ", {}, {}, " FT-2024/7 ");
    EXPECT_EQ(hareket_oku(*v, n).metin("aciklama"), "  Kur farkı  ");
    // Unlike the description, the document number loses its surrounding blanks before it is
    // stored.
    EXPECT_EQ(hareket_oku(*v, n).metin("belge_no"), "FT-2024/7");
}

// Runs a table of refused calls, compares each full message, and only then counts rows, so a call
// that wrote something before failing would show up in the totals.
TEST_F(CariDefter, NotesAreRefusedWithAClearMessageAndWriteNothing) {
    const qint64 c = hesap("Müşteri");
    const qint64 usd = hesap("Dolar", "USD");
    struct Durum {
        // Held as a function so that the call runs inside hata_metni and not while the table is
        // being built. The lambdas capture by reference; the accounts they use outlive the table.
        std::function<void()> f;
        QString mesaj;
    };
    // The rejected direction is quoted back as given. "Borc" is refused too, so the comparison is
    // case-sensitive, and an empty direction does not fall back to the default.
    const QString yon_mesaj = "İşlem yönü geçersiz: \"%1\" (\"borc\" ya da \"alacak\" olmalı).";
    // A missing, zero, negative or unreadable rate gives this one message: an account in another
    // currency needs a rate above zero.
    const QString kur_mesaj = "Bu cari USD ile çalışıyor; TL karşılığı için kur girilmeli.";
    const Durum durumlar[] = {
        {[&] { cari::duzeltme_ekle(*v, c, 0, "borc"); }, "Tutar sıfırdan büyük olmalı."},
        {[&] { cari::duzeltme_ekle(*v, c, -5, "alacak"); }, "Tutar sıfırdan büyük olmalı."},
        // The amount is checked first, before the account or anything else.
        {[&] { cari::duzeltme_ekle(*v, 999, 0, "xyz", "bozuk"); }, "Tutar sıfırdan büyük olmalı."},
        {[&] { cari::duzeltme_ekle(*v, c, 10, "xyz"); }, yon_mesaj.arg("xyz")},
        {[&] { cari::duzeltme_ekle(*v, c, 10, ""); }, yon_mesaj.arg("")},
        {[&] { cari::duzeltme_ekle(*v, c, 10, "Borc"); }, yon_mesaj.arg("Borc")},
        {[&] { cari::acilis_ekle(*v, c, 10, "alacakli"); }, yon_mesaj.arg("alacakli")},
        {[&] { cari::duzeltme_ekle(*v, usd, 10, "borc"); }, kur_mesaj},
        {[&] { cari::duzeltme_ekle(*v, usd, 10, "borc", {}, {}, {}, "0"); }, kur_mesaj},
        {[&] { cari::duzeltme_ekle(*v, usd, 10, "borc", {}, {}, {}, "abc"); }, kur_mesaj},
        {[&] { cari::duzeltme_ekle(*v, usd, 10, "alacak", {}, {}, {}, "-32"); }, kur_mesaj},
        {[&] { cari::acilis_ekle(*v, usd, 10, "borc"); }, kur_mesaj},
        {[&] { cari::duzeltme_ekle(*v, c, 10, "borc", {}, {}, {}, {}, "EVRAK-12"); },
         "Belge numarası \"EVRAK-\" ile başlayamaz; bu numaralar çek / senet durum kayıtlarına "
         "ayrılmıştır."},
        {[&] { cari::duzeltme_ekle(*v, c, 10, "borc", {}, {}, {}, {}, "  EVRAK-"); },
         "Belge numarası \"EVRAK-\" ile başlayamaz; bu numaralar çek / senet durum kayıtlarına "
         "ayrılmıştır."},
        {[&] { cari::duzeltme_ekle(*v, c, 10, "alacak", {}, {}, {}, {}, "DEVIR "); },
         "Belge numarası \"DEVIR\" olamaz; bu numara devir bakiyesi kayıtlarına ayrılmıştır."},
        {[&] { cari::duzeltme_ekle(*v, c, 10, "borc", "15.03.2024"); },
         "Tarih geçersiz: \"15.03.2024\" (YYYY-AA-GG biçiminde olmalı)."},
        {[&] { cari::duzeltme_ekle(*v, c, 10, "borc", "2024-02-30"); },
         "Tarih geçersiz: \"2024-02-30\" (YYYY-AA-GG biçiminde olmalı)."},
        {[&] { cari::duzeltme_ekle(*v, c, 10, "borc", "2024-02-01", {}, "yarın"); },
         "Tarih geçersiz: \"yarın\" (YYYY-AA-GG biçiminde olmalı)."},
        {[&] {
             // Opens an account together with its opening amount. The bad date must stop both,
             // which the account count after the loop confirms.
             cari::ekle(*v, Kayit{{"unvan", "Yeni"}}, 100, 0, "2024/01/01");
         },
         "Tarih geçersiz: \"2024/01/01\" (YYYY-AA-GG biçiminde olmalı)."},
    };
    // Taken after the two accounts above exist, so a difference later can only come from the
    // refused calls.
    const qint64 cari_sayisi = satir_sayisi("cari");
    for (const Durum& d : durumlar) EXPECT_EQ(hata_metni(d.f), d.mesaj);
    // Without an argument the helper counts ledger rows; none had been written before the table
    // ran.
    EXPECT_EQ(satir_sayisi(), 0);
    EXPECT_EQ(satir_sayisi("cari"), cari_sayisi);

    // Numbers that only resemble the markers are ordinary document numbers.
    EXPECT_NO_THROW(cari::duzeltme_ekle(*v, c, 10, "borc", {}, {}, {}, {}, "DEVIR-2023"));
    // The reserved prefix is matched by case, so the lower-case form passes. "DEVIR" is reserved
    // only as a whole number, which is why "DEVIR-2023" above passes as well.
    EXPECT_NO_THROW(cari::duzeltme_ekle(*v, c, 10, "borc", {}, {}, {}, {}, "evrak-1"));
    // An account that does not exist: the amount is taken as lira and the
    // file's foreign key refuses the row.
    EXPECT_THROW(cari::duzeltme_ekle(*v, 999, 10, "borc"), hata::MotorHatasi);
    // Just the two accepted notes are there; the row for the unknown account left nothing behind.
    EXPECT_EQ(satir_sayisi(), 2);
}

// Checks the conversion first through a stored note and then through tl_doviz alone, where the
// rounding can be tried on either sign.
TEST_F(CariDefter, ForeignCurrencyNoteConvertsAtTheGivenRate) {
    const qint64 usd = hesap("Dolar", "USD");
    // The rate is typed with a decimal comma; it is stored with a point, as the check on "kur"
    // below shows.
    const qint64 id = cari::duzeltme_ekle(*v, usd, 10, "alacak", "2024-03-01", {}, {}, "32,15");
    const Kayit r = hareket_oku(*v, id);
    EXPECT_EQ(r.tam("alacak"), 322);  // 0.10 × 32.15 = 3.215 lira, rounded half up
    EXPECT_EQ(r.tam("borc"), 0);
    // The amount in the account's own currency is kept beside the converted one, here 10 cents.
    EXPECT_EQ(r.tam("doviz_tutar"), 10);
    EXPECT_EQ(r.metin("para"), "USD");
    EXPECT_EQ(r.metin("kur"), "32.15");

    const Kayit t = cari::tl_doviz(*v, usd, 12345, "32,50");
    // List equality also compares order, so the keys have to come in this sequence.
    EXPECT_EQ(t.keys(), (QStringList{"tl", "para", "doviz_tutar", "kur"}));
    EXPECT_EQ(t.tam("tl"), 401213);  // 123.45 × 32.50 = 4012.125
    // The rate keeps the digits it was given: the trailing zero stays.
    EXPECT_EQ(t.metin("kur"), "32.50");
    // The exact product is -401212.5; rounding half up would give -401212 instead.
    EXPECT_EQ(cari::tl_doviz(*v, usd, -12345, "32.5").tam("tl"), -401213);  // half away from zero
    EXPECT_EQ(
        cari::tl_doviz(*v, usd, 100, QVariant::fromValue(Ondalik::oku(QStringView(u"1.5")).value()))
            .tam("tl"),
        150);
    // For a lira account the amount passes through unchanged and the rate of 40 is ignored,
    // leaving the foreign fields empty.
    const Kayit tl = cari::tl_doviz(*v, hesap("Lira"), 777, "40");
    EXPECT_EQ(tl.tam("tl"), 777);
    EXPECT_EQ(tl.metin("para"), "TRY");
    EXPECT_TRUE(tl.bos("doviz_tutar"));
    EXPECT_TRUE(tl.bos("kur"));
}

// An omitted description and an empty one are different: the first gets the default text, the
// second is stored as the empty string.
TEST_F(CariDefter, OpeningEntryKeepsAnEmptyDescription) {
    const qint64 c = hesap("A");
    // With no direction given the opening goes to the debit side.
    cari::acilis_ekle(*v, c, 500);
    cari::acilis_ekle(*v, c, 300, "alacak", "2024-01-01", "");
    const Kayitlar r = v->q("SELECT tur, aciklama, borc, alacak FROM hareket ORDER BY id");
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].metin("tur"), "acilis");
    EXPECT_EQ(r[0].metin("aciklama"), "Açılış bakiyesi");
    EXPECT_EQ(r[0].tam("borc"), 500);
    EXPECT_EQ(r[1].metin("aciklama"), "");
    EXPECT_EQ(r[1].tam("alacak"), 300);
}

// Deletion depends on both the row type and the document number. The rows pair deletable types
// with reserved numbers, and the other way round, to tell the two rules apart.
TEST_F(CariDefter, OnlyOpeningAndCorrectionRowsCanBeDeleted) {
    const qint64 c = hesap("A");
    // Inserted directly, because duzeltme_ekle refuses this number. Its type alone would allow
    // deletion; the number is what blocks it.
    const qint64 evrak =
        satir(c, {.tarih = "2024-01-01", .borc = 1, .tur = "duzeltme", .belge_no = "EVRAK-4"});
    const qint64 devir =
        satir(c, {.tarih = "2024-01-01", .borc = 1, .tur = "acilis", .belge_no = "DEVIR"});
    const qint64 fatura =
        satir(c, {.tarih = "2024-01-01", .borc = 1, .tur = "fatura", .belge_no = "BXR2024000001"});
    const qint64 tahsilat = satir(c, {.tarih = "2024-01-01", .alacak = 1, .tur = "tahsilat"});
    // Begins like the reserved number but is not equal to it, so this row must be deletable.
    const qint64 uzun =
        satir(c, {.tarih = "2024-01-01", .borc = 1, .tur = "acilis", .belge_no = "DEVIR2"});
    // The trailing underscore is needed: `not` is an operator keyword in C++.
    const qint64 not_ = cari::duzeltme_ekle(*v, c, 100, "borc");
    const qint64 acilis = satir(c, {.tarih = "2024-01-01", .borc = 1, .tur = "acilis"});

    EXPECT_EQ(
        hata_metni([&] { cari::hareket_sil(*v, evrak); }),
        "Bu kayıt bir çek / senet durumuna bağlı; evrak durumunu tahsilat ekranından değiştirin.");
    EXPECT_EQ(hata_metni([&] { cari::hareket_sil(*v, devir); }),
              "Devir bakiyesi silinemez; önceki yılda düzeltip 'Devri yenile'yi kullanın.");
    for (qint64 id : {fatura, tahsilat})
        EXPECT_EQ(hata_metni([&] { cari::hareket_sil(*v, id); }),
                  "Bu hareket bir fatura ya da ödemeye bağlı; onu kendi ekranından iptal edin.");
    // Seven rows were written, and the four refusals removed none of them.
    EXPECT_EQ(satir_sayisi(), 7);
    for (qint64 id : {uzun, not_, acilis}) cari::hareket_sil(*v, id);
    // Deleting an id that does not exist does nothing and raises no error.
    EXPECT_NO_THROW(cari::hareket_sil(*v, 424242));
    yeniden_ac();
    Kayitlar kalan = v->q("SELECT id FROM hareket ORDER BY id");
    // Seven rows less the three deleted. The survivors were inserted first, so by id they run from
    // the cheque row to the collection.
    ASSERT_EQ(kalan.size(), 4);
    EXPECT_EQ(kalan[0].tam("id"), evrak);
    EXPECT_EQ(kalan[3].tam("id"), tahsilat);
}

// ---- Statement ------------------------------------------------------------------

TEST_F(CariDefter, StatementOfAPeriodCarriesTheEarlierBalance) {
    const qint64 c = hesap("Müşteri");
    satir(c, {.tarih = "2024-01-15", .borc = 100000});
    satir(c, {.tarih = "2024-02-29", .alacak = 30000});  // the day before across the leap day
    const qint64 r1 = satir(c, {.tarih = "2024-03-01", .borc = 5000});
    // Written before the row of 1 March that follows, so insertion order differs from date order
    // and the statement has to sort by date first.
    const qint64 r3 = satir(c, {.tarih = "2024-03-31", .alacak = 2000});
    const qint64 r2 = satir(c, {.tarih = "2024-03-01", .alacak = 1000});  // same day: by id
    satir(c, {.tarih = "2024-04-01", .borc = 9});
    // Lies inside the period but belongs to another account; it must not reach the figures below.
    satir(hesap("Başka"), {.tarih = "2024-03-10", .borc = 77});

    // With no dates nothing is carried, and the running balance ends at the account's balance:
    // 72009 over the six rows.
    const cari::Ekstre tum = cari::ekstre(*v, c);
    EXPECT_EQ(tum.devir, 0);
    EXPECT_EQ(tum.pb_devir, 0);
    EXPECT_EQ(tum.satirlar.size(), 6);
    EXPECT_EQ(tum.bakiye, cari::bakiye(*v, c));
    EXPECT_EQ(tum.satirlar.last().tam("bakiye"), tum.bakiye);

    const cari::Ekstre e = cari::ekstre(*v, c, "2024-03-01", "2024-03-31");
    // 100000 debit less 30000 credit, both dated before 1 March.
    EXPECT_EQ(e.devir, 70000);
    ASSERT_EQ(e.satirlar.size(), 3);
    EXPECT_EQ(e.satirlar[0].tam("id"), r1);
    EXPECT_EQ(e.satirlar[1].tam("id"), r2);
    EXPECT_EQ(e.satirlar[2].tam("id"), r3);
    // The running balance starts from the carried one: 70000 + 5000 = 75000, then less 1000 and
    // less 2000.
    EXPECT_EQ(e.satirlar[0].tam("bakiye"), 75000);
    EXPECT_EQ(e.satirlar[1].tam("bakiye"), 74000);
    EXPECT_EQ(e.satirlar[2].tam("bakiye"), 72000);
    // The totals cover the period alone: 5000 debit, and 1000 + 2000 credit. The carried 70000 is
    // in neither, only in the closing balance.
    EXPECT_EQ(e.borc, 5000);
    EXPECT_EQ(e.alacak, 3000);
    EXPECT_EQ(e.bakiye, 72000);
    // On a lira account every own-currency figure repeats the lira one.
    EXPECT_EQ(e.pb, "TRY");
    EXPECT_EQ(e.pb_devir, e.devir);
    EXPECT_EQ(e.pb_borc, e.borc);
    EXPECT_EQ(e.pb_alacak, e.alacak);
    EXPECT_EQ(e.pb_bakiye, e.bakiye);
    for (const Kayit& r : e.satirlar) {
        EXPECT_EQ(r.tam("pb_borc"), r.tam("borc"));
        EXPECT_EQ(r.tam("pb_alacak"), r.tam("alacak"));
        EXPECT_EQ(r.tam("pb_bakiye"), r.tam("bakiye"));
        EXPECT_EQ(r.metin("pb"), "TRY");
    }
    // The expected keys are built from the table's own columns, so a new ledger column does not
    // break this check; the computed fields come after them in this order.
    QStringList anahtar = veri::sutunlar("hareket");
    anahtar << "bakiye"
            << "pb"
            << "pb_borc"
            << "pb_alacak"
            << "pb_bakiye";
    EXPECT_EQ(e.satirlar[0].keys(), anahtar);

    // An end before the start gives no rows, yet the balance is still carried to the start date:
    // 70000 + 5000 - 3000 = 72000, without the row of 1 April itself.
    const cari::Ekstre ters = cari::ekstre(*v, c, "2024-04-01", "2024-03-01");
    EXPECT_TRUE(ters.satirlar.isEmpty());
    EXPECT_EQ(ters.bakiye, ters.devir);
    EXPECT_EQ(ters.devir, 72000);

    // An unknown account gives an empty lira statement, not an error.
    const cari::Ekstre yok = cari::ekstre(*v, 999, "2024-01-01");
    EXPECT_EQ(yok.pb, "TRY");
    EXPECT_TRUE(yok.satirlar.isEmpty());
    EXPECT_EQ(yok.bakiye, 0);

    // The start must be a real date in full ISO form; a month or day without its leading zero is
    // refused too.
    for (const char* kotu : {"2024-02-30", "01.03.2024", "2024-3-1", "dün"})
        EXPECT_THROW(cari::ekstre(*v, c, kotu), hata::DegerHatasi) << kotu;
    // As text "bozuk" sorts after a date that begins with a digit, so no row is cut off.
    EXPECT_EQ(cari::ekstre(*v, c, {}, "bozuk").satirlar.size(),
              6);  // `bit` is only compared as text
}

// Each row moves two running balances, and the lira row at the end moves only one of them, so the
// balances cannot be derived from each other by a rate.
TEST_F(CariDefter, StatementOfADollarAccountRunsInBothCurrencies) {
    const qint64 d = hesap("Dolar Müşteri", "USD");
    satir(d, {.tarih = "2024-01-10", .borc = 300000, .para = "USD", .doviz_tutar = 10000});
    satir(d, {.tarih = "2024-02-10", .borc = 320000, .para = "USD", .doviz_tutar = 10000});
    satir(d, {.tarih = "2024-02-15", .alacak = 160000, .para = "USD", .doviz_tutar = 5000});
    satir(d, {.tarih = "2024-02-20", .borc = 4000});  // a lira row: lira side only
    const cari::Ekstre e = cari::ekstre(*v, d, "2024-02-01");
    EXPECT_EQ(e.pb, "USD");
    EXPECT_EQ(e.devir, 300000);
    EXPECT_EQ(e.pb_devir, 10000);
    ASSERT_EQ(e.satirlar.size(), 3);
    EXPECT_EQ(e.satirlar[0].tam("pb_borc"), 10000);
    EXPECT_EQ(e.satirlar[0].tam("pb_bakiye"), 20000);
    // The lira side runs on its own: 300000 carried + 320000 = 620000, while the dollar side goes
    // from 10000 to 20000.
    EXPECT_EQ(e.satirlar[0].tam("bakiye"), 620000);
    EXPECT_EQ(e.satirlar[1].tam("pb_alacak"), 5000);
    EXPECT_EQ(e.satirlar[1].tam("pb_borc"), 0);
    EXPECT_EQ(e.satirlar[1].tam("pb_bakiye"), 15000);
    EXPECT_EQ(e.satirlar[2].tam("pb_borc"), 0);
    EXPECT_EQ(e.satirlar[2].tam("pb_alacak"), 0);
    // The lira row leaves the dollar balance where it was and adds only to the lira one: 620000 -
    // 160000 + 4000 = 464000.
    EXPECT_EQ(e.satirlar[2].tam("pb_bakiye"), 15000);
    EXPECT_EQ(e.satirlar[2].tam("bakiye"), 464000);
    EXPECT_EQ(e.satirlar[2].metin("pb"), "USD");
    EXPECT_EQ(e.pb_borc, 10000);
    EXPECT_EQ(e.pb_alacak, 5000);
    EXPECT_EQ(e.pb_bakiye, 15000);
    // The statement has to close at the figure the separate balance function gives.
    EXPECT_EQ(e.pb_bakiye, cari::doviz_bakiye(*v, d));
    EXPECT_EQ(e.bakiye, 464000);
}

// The shown text is the row's own description, a dash, then the payment's note without its
// internal marker. A note that is blank after cleaning adds no dash.
TEST_F(CariDefter, StatementShowsTheCleanedNoteOfThePayment) {
    const qint64 c = hesap("A");
    struct Durum {
        // A variant, so that a null can be stored as well as an empty-looking text.
        QVariant odeme_notu;
        QVariant aciklama;
        QString beklenen;
    };
    // Only well-formed markers are cut out; "[ciro:abc]" and "[devir:23:4]" stay as ordinary text.
    // Line breaks, tabs and repeated blanks shrink to one space.
    const Durum durumlar[] = {
        {"Ciro edilen çek [ciro:12]", "Tahsilat", "Tahsilat — Ciro edilen çek"},
        {"[ciro:12]", "Tahsilat", "Tahsilat"},
        {" [devir:2023:45] ", "Tahsilat", "Tahsilat"},
        {"Devreden çek [devir:2023:45]", "Çek", "Çek — Devreden çek"},
        {"İlk satır\n\nikinci   satır\t", "Ödeme", "Ödeme — İlk satır ikinci satır"},
        {"Çek [ciro:abc]", "Tahsilat", "Tahsilat — Çek [ciro:abc]"},
        {"Çek [devir:23:4]", "Tahsilat", "Tahsilat — Çek [devir:23:4]"},
        {QVariant(), "Tahsilat", "Tahsilat"},
        {"   ", "Tahsilat", "Tahsilat"},
        {"Havale", QVariant(), "Havale"},  // no text of its own: the note alone
    };
    // All cases share one date, so the statement orders them by id and row i belongs to case i.
    QString tarih = "2024-01-01";
    for (const Durum& d : durumlar) {
        const qint64 o = v->ekle("odeme", Kayit{{"yon", "tahsilat"},
                                                {"tarih", tarih},
                                                {"cari_id", c},
                                                {"tutar", 100},
                                                {"tl_tutar", 100},
                                                {"aciklama", d.odeme_notu}});
        const qint64 h =
            satir(c, {.tarih = tarih, .alacak = 100, .tur = "tahsilat", .aciklama = d.aciklama});
        // The ledger row is written first and then linked to its payment; the link is what lets
        // the statement find the note.
        v->yaz("UPDATE hareket SET odeme_id=? WHERE id=?", {o, h});
    }
    // An invoice's note comes before the payment's.
    const qint64 f = v->ekle("fatura", Kayit{{"yon", "satis"},
                                             {"tarih", "2024-02-01"},
                                             {"cari_id", c},
                                             {"aciklama", "Fatura notu [ciro:1]"}});
    const qint64 h = satir(c, {.tarih = "2024-02-01", .borc = 100, .aciklama = "Satış faturası"});
    v->yaz("UPDATE hareket SET fatura_id=? WHERE id=?", {f, h});

    const cari::Ekstre e = cari::ekstre(*v, c);
    // One row per case, and the invoice row, whose later date puts it last.
    ASSERT_EQ(e.satirlar.size(), std::size(durumlar) + 1);
    for (size_t i = 0; i < std::size(durumlar); ++i)
        EXPECT_EQ(e.satirlar[int(i)].metin("aciklama"), durumlar[i].beklenen) << i;
    EXPECT_EQ(e.satirlar.last().metin("aciklama"), "Satış faturası — Fatura notu");
    // The joined note is folded into the description and must not stay behind as a field of its
    // own.
    EXPECT_FALSE(e.satirlar[0].contains("notu"));
}

// Line counts cycle through 0, 1 and 2 and the amounts grow with the index, so lines or totals
// attached to the wrong invoice, also across a batch boundary, would be noticed.
TEST_F(CariDefter, InvoiceLinesAreAddedToInvoiceRowsInBatches) {
    const qint64 c = hesap("Çok Faturalı");
    // More invoices than one batch of bound ids holds.
    constexpr int N = 1203;
    v->islem([&] {
        for (int i = 0; i < N; ++i) {
            const qint64 f = v->ekle("fatura", Kayit{{"yon", "satis"},
                                                     {"tarih", "2024-01-01"},
                                                     {"cari_id", c},
                                                     {"para", "TRY"},
                                                     {"kur", "1"},
                                                     {"kdv", i},
                                                     {"iskonto", 0},
                                                     {"matrah", 10 * i},
                                                     {"odenecek", 11 * i}});
            // Lines written out of order; invoice 0 gets none.
            for (int s = i % 3; s >= 1; --s)
                v->ekle("fatura_satir",
                        Kayit{{"fatura_id", f}, {"sira", s}, {"ad", QString("Kalem %1").arg(s)}});
            // The shared date keeps the statement in id order, so row i carries invoice i.
            const qint64 h = satir(c, {.tarih = "2024-01-01", .borc = 10 * i});
            v->yaz("UPDATE hareket SET fatura_id=? WHERE id=?", {f, h});
        }
    });
    // Dated a day later to come last; it has no invoice and must be left as it is.
    satir(c, {.tarih = "2024-01-02", .alacak = 5, .tur = "tahsilat"});
    cari::Ekstre e = cari::ekstre(*v, c);
    Kayitlar& s = cari::kalem_ekle(*v, e.satirlar);
    // The list is extended in place and returned by reference, not copied.
    EXPECT_EQ(&s, &e.satirlar);
    ASSERT_EQ(s.size(), N + 1);
    for (int i = 0; i < N; ++i) {
        const Kayit& r = s[i];
        ASSERT_TRUE(r.contains("kalemler")) << i;
        const Kayitlar k = r["kalemler"].value<Kayitlar>();
        // For an index divisible by three the key is present with an empty list, so an invoice
        // without lines still differs from a row without an invoice.
        ASSERT_EQ(k.size(), i % 3) << i;
        for (int j = 0; j < k.size(); ++j) {
            // Lines written as 2, 1 have to come back as 1, 2.
            EXPECT_EQ(k[j].tam("sira"), j + 1);
            EXPECT_EQ(k[j].tam("fatura_id"), r.tam("fatura_id"));
            EXPECT_EQ(k[j].keys(), veri::sutunlar("fatura_satir"));
        }
        // The invoice is attached as a short record of these seven fields, not as the whole table
        // row.
        const Kayit f = r["fatura"].value<Kayit>();
        EXPECT_EQ(f.keys(),
                  (QStringList{"id", "para", "kur", "kdv", "iskonto", "matrah", "odenecek"}));
        EXPECT_EQ(f.tam("id"), r.tam("fatura_id"));
        EXPECT_EQ(f.tam("odenecek"), 11 * i);
    }
    EXPECT_FALSE(s.last().contains("kalemler"));
    EXPECT_FALSE(s.last().contains("fatura"));

    // A row naming an invoice that does not exist, rows without invoices.
    Kayitlar elle{Kayit{{"fatura_id", 999999}}, Kayit{{"fatura_id", 0}},
                  Kayit{{"fatura_id", QVariant()}}, Kayit{}};
    cari::kalem_ekle(*v, elle);
    EXPECT_TRUE(elle[0]["kalemler"].value<Kayitlar>().isEmpty());
    EXPECT_TRUE(elle[0].contains("fatura"));
    // A dangling invoice id still gets both keys, but the invoice is an invalid variant; code
    // reading it must check that before using the fields.
    EXPECT_FALSE(elle[0]["fatura"].isValid());
    // An id of 0 or null counts as no invoice: those rows keep their single field, and the empty
    // record stays empty.
    for (int i = 1; i < 4; ++i) EXPECT_EQ(elle[i].size(), i < 3 ? 1 : 0);
    Kayitlar bos;
    // An empty list is accepted and comes back empty.
    EXPECT_TRUE(cari::kalem_ekle(*v, bos).isEmpty());
}
