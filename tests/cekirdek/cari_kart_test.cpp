// Account cards: cleaning, checks, codes, creation with opening rows, changes,
// deletion or deactivation, lookups.
#include "cari_ortak.h"
#include "cekirdek/ic.h"

using namespace cari_test;
using cari::CariHatasi;

namespace {

// Adds nothing to CariTest and only gives the tests that need a data file their own suite name.
// The tests of _temizle, dogrula and the constants use plain TEST and open no file.
class CariKart : public CariTest {};

}  // namespace

TEST(CariTemizle, EachKeyGetsItsStoredForm) {
    // The keys come in another order than the result, and two of them must vanish: an unknown one
    // and id, which ALANLAR does not list, so input can never choose the row id.
    const Kayit t = cari::_temizle(Kayit{{"unvan", "  Öz Ticaret Ltd.  "},
                                         {"bilinmeyen", "x"},
                                         {"id", 7},
                                         {"vergi_no", "123 456 78-90"},
                                         {"tel", " 0212 555 "},
                                         {"iban", "tr33 0006 1005 1978 6457 8413 26"},
                                         {"eposta", " a@b.com "},
                                         {"kod", QVariant()}});
    EXPECT_EQ(t.keys(),
              (QStringList{"kod", "unvan", "vergi_no", "tel", "eposta", "iban"}));  // ALANLAR order
    EXPECT_EQ(t.metin("unvan"), "Öz Ticaret Ltd.");
    // Inner spaces and the dash go too, so numbers typed in different layouts end up as the same
    // digits and can be compared.
    EXPECT_EQ(t.metin("vergi_no"), "1234567890");
    EXPECT_EQ(t.metin("tel"), " 0212 555 ");  // phone numbers are kept as typed
    // Only the letter case changes. The spaces between the groups stay in the stored IBAN.
    EXPECT_EQ(t.metin("iban"), "TR33 0006 1005 1978 6457 8413 26");
    EXPECT_EQ(t.metin("eposta"), "a@b.com");
    EXPECT_TRUE(t.bos("kod"));  // no value stays no value

    // A tax number or IBAN without content ends as an empty string, whereas the kod above keeps
    // its null.
    EXPECT_EQ(cari::_temizle(Kayit{{"vergi_no", QVariant()}})["vergi_no"], QString(""));
    EXPECT_EQ(cari::_temizle(Kayit{{"iban", ""}})["iban"], QString(""));

    struct Durum {
        const char* anahtar;
        QVariant girdi;
        QVariant beklenen;
    };
    // Day counts drop their fraction towards zero: "12,9" gives 12 and -7.5 gives -7, not -8. For
    // risk_limit a number is already in hundredths of a lira and passes unchanged, while text is
    // read as lira: "1.500,00" is 1500 lira, so 150000. A lone dot is a decimal point, so "12.345"
    // is 1234.5 hundredths and rounds up to 1235.
    const Durum durumlar[] = {
        {"vade_gun", "30", 30},
        {"vade_gun", "12,9", 12},
        {"vade_gun", "", 0},
        {"vade_gun", "abc", 0},
        {"vade_gun", QVariant(), 0},
        {"vade_gun", -7.5, -7},
        {"risk_limit", 150000, 150000},
        {"risk_limit", "1.500,00", 150000},
        {"risk_limit", QVariant(), 0},
        {"risk_limit", "", 0},
        {"risk_limit", "12.345", 1235},
        {"para", " usd", "USD"},
        {"para", "", "TRY"},
        {"para", QVariant(), "TRY"},
        {"para", "eur ", "EUR"},
        {"para", "GBP", "GBP"},
    };
    for (const Durum& d : durumlar) {
        const Kayit t2 = cari::_temizle(Kayit{{d.anahtar, d.girdi}});
        // Both sides are compared as text, so one table can hold numbers and strings. The text
        // "30" and the number 30 look the same here, which is why the stored type is checked
        // separately below.
        EXPECT_EQ(t2.deger(d.anahtar).toString(), d.beklenen.toString())
            << d.anahtar << " <- " << d.girdi.toString().toStdString();
        // Currency is the only text key in the table. The others must be stored as 64-bit integers
        // even when the input was text, null or unreadable.
        if (QString(d.anahtar) != "para") {
            EXPECT_EQ(t2.deger(d.anahtar).typeId(), QMetaType::LongLong) << d.anahtar;
        }
    }
    // An unknown code raises an error instead of falling back to TRY as an empty one does. The
    // message quotes the upper-cased form, so "usdx" is reported as USDX.
    for (const char* kotu : {"TL", "YEN", "usdx"})
        EXPECT_EQ(hata_metni([&] {
                      cari::_temizle(Kayit{{"para", kotu}});
                  }),
                  QStringLiteral("Para birimi geçersiz: ") + QString(kotu).toUpper());
}

TEST(CariDogrula, TitleBlocksAndTheOtherChecksOnlyWarn) {
    // Null, empty and whitespace-only titles are all refused, and so is a record without the key,
    // checked after the loop.
    for (const QVariant& u : {QVariant(), QVariant(""), QVariant("   \t")})
        EXPECT_EQ(hata_metni([&] {
                      cari::dogrula(Kayit{{"unvan", u}});
                  }),
                  "Ünvan / ad soyad boş olamaz.");
    EXPECT_EQ(hata_metni([&] { cari::dogrula(Kayit{}); }), "Ünvan / ad soyad boş olamaz.");

    // The number has matching check digits: (1 + 1) × 7 = 14 gives the tenth digit, 4, and the
    // first ten digits add up to 6, the eleventh.
    EXPECT_TRUE(cari::dogrula(Kayit{{"unvan", "A"},
                                    {"vergi_no", "10000000146"},
                                    {"iban", "TR330006100519786457841326"},
                                    {"eposta", "x@y.com.tr"}})
                    .isEmpty());
    // A tax number made of dashes counts as not given, like the empty IBAN and e-mail. These
    // fields warn only when something is left to check.
    EXPECT_TRUE(
        cari::dogrula(Kayit{{"unvan", "A"}, {"vergi_no", "--"}, {"iban", ""}, {"eposta", ""}})
            .isEmpty());
    // One call reports all three problems and raises nothing. The warnings come in a fixed order,
    // tax number, IBAN, e-mail, although the input names the e-mail first.
    const QStringList u = cari::dogrula(
        Kayit{{"unvan", "A"}, {"eposta", "yok"}, {"iban", "TR12"}, {"vergi_no", "123"}});
    EXPECT_EQ(u, (QStringList{"Vergi / T.C. kimlik numarası geçersiz görünüyor (hane sayısı ya da "
                              "kontrol hanesi tutmuyor).",
                              "IBAN geçersiz görünüyor.", "E-posta adresi geçersiz görünüyor."}));
}

TEST_F(CariKart, NewAccountIsStoredCleanedWithDefaults) {
    const qint64 id = cari::ekle(
        *v, Kayit{{"unvan", "  Yıldız Gıda  "}, {"grup", " Toptan "}, {"bilinmeyen", 1}});
    // Reading from the reopened file shows that ekle left the account stored, not just visible to
    // the connection that wrote it.
    yeniden_ac();
    const Kayit c = cari::getir(*v, id);
    // The 22 entries of ALANLAR plus id, olusturma and guncelleme. The unknown key added no
    // column.
    EXPECT_EQ(c.keys().size(), 25);
    EXPECT_EQ(c.metin("unvan"), "Yıldız Gıda");
    EXPECT_EQ(c.metin("grup"), "Toptan");
    EXPECT_EQ(c.metin("ulke"), "Türkiye");
    EXPECT_EQ(c.metin("tur"), "musteri");
    EXPECT_EQ(c.metin("para"), "TRY");
    EXPECT_EQ(c.tam("aktif"), 1);
    EXPECT_EQ(c.metin("kod"), "C00001");
    EXPECT_FALSE(c.metin("olusturma").isEmpty());
    // Both stamps must be the same text. Two separate clock readings could differ if a second
    // passed between them.
    EXPECT_EQ(c.metin("olusturma"), c.metin("guncelleme"));
    EXPECT_EQ(satir_sayisi(), 0);  // no opening amounts, no rows
    EXPECT_EQ(hata_metni([&] { cari::getir(*v, 999); }), "Cari bulunamadı.");
    EXPECT_EQ(hata_metni([&] {
                  cari::ekle(*v, Kayit{{"unvan", " "}});
              }),
              "Ünvan / ad soyad boş olamaz.");
    EXPECT_EQ(hata_metni([&] {
                  cari::ekle(*v, Kayit{{"unvan", "B"}, {"para", "TL"}});
              }),
              "Para birimi geçersiz: TL");
    // The two refused creations left no account behind, so only the first one is counted.
    EXPECT_EQ(satir_sayisi("cari"), 1);
}

TEST_F(CariKart, GeneratedCodesFollowTheCounterAndSkipTakenCodes) {
    // A generated code is a C and the number padded with zeros to five digits.
    EXPECT_EQ(cari::yeni_kod(*v), "C00001");
    EXPECT_EQ(sayac(), 0);  // asking writes nothing
    cari::ekle(*v, Kayit{{"unvan", "A"}});
    EXPECT_EQ(sayac(), 1);

    // The next code in line would be C00042, which the typed code takes once its blanks are
    // trimmed.
    v->sayac_ayarla("cari_kod", 41);
    cari::ekle(*v, Kayit{{"unvan", "Elle"}, {"kod", " C00042 "}});
    EXPECT_EQ(sayac(), 41);  // a typed code leaves the counter alone
    const qint64 id = cari::ekle(*v, Kayit{{"unvan", "B"}, {"kod", "   "}});  // blanks: no code
    // Counting on from 41 gives 42, which is taken, so 43 is used. The counter then jumps to 43,
    // the number really given, not to 42.
    EXPECT_EQ(cari::getir(*v, id).metin("kod"), "C00043");
    EXPECT_EQ(sayac(), 43);

    // Five digits is a minimum width, not a limit: 99999 + 1 gives a six-digit code without being
    // cut or starting over.
    v->sayac_ayarla("cari_kod", 99999);
    EXPECT_EQ(cari::getir(*v, cari::ekle(*v, Kayit{{"unvan", "C"}})).metin("kod"), "C100000");
    EXPECT_EQ(sayac(), 100000);
    // Typed codes are stored as given, duplicates included.
    const qint64 d = cari::ekle(*v, Kayit{{"unvan", "D"}, {"kod", "C00042"}});
    EXPECT_EQ(cari::getir(*v, d).metin("kod"), "C00042");
}

// A lowered or missing counter and codes typed in other forms: a generated code never
// repeats a stored one, in any form, and the counter follows the code given.
TEST_F(CariKart, GeneratedCodesNeverRepeatAStoredOne) {
    struct Durum {
        const char* ad;
        QVariant sayac;  // invalid: no counter row
        const char* elle;
        const char* sonraki;
    };
    // C00001 to C00003 exist in each case, so 4 is the lowest possible answer. With the counter at
    // 1, the codes 2 and 3 are taken and 4 follows. C4 and C0000004 both occupy number 4, which
    // moves the answer to 5. With C12 stored the answer is 13, not the free 4, so gaps are not
    // filled. C00004-A and c00004 do not hold back C00004.
    const QList<Durum> durumlar = {
        {"sayaç doğru", qlonglong(3), nullptr, "C00004"},
        {"sayaç yok", QVariant(), nullptr, "C00004"},
        {"sayaç düşürülmüş", qlonglong(1), nullptr, "C00004"},
        {"sayaç okunamaz", QStringLiteral("-7"), nullptr, "C00004"},
        {"sıfırsız elle kod", qlonglong(3), "C4", "C00005"},
        {"fazla sıfırlı elle kod", qlonglong(3), "C0000004", "C00005"},
        {"düşük sayaç, ileride elle kod", qlonglong(0), "C12", "C00013"},
        {"sayı olmayan kod", qlonglong(3), "C00004-A", "C00004"},
        {"küçük harfli kod", qlonglong(3), "c00004", "C00004"},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        v->yaz("DELETE FROM cari");
        v->yaz("DELETE FROM sayac");
        // These rows go in by plain SQL because cari::ekle would move the counter and spoil the
        // state each case sets up.
        for (const char* k : {"C00001", "C00002", "C00003"})
            v->yaz("INSERT INTO cari (unvan, kod) VALUES (?, ?)",
                   {QStringLiteral("Eski ") + k, QString::fromLatin1(k)});
        if (d.elle)
            v->yaz("INSERT INTO cari (unvan, kod) VALUES ('Elle', ?)", {QString::fromLatin1(d.elle)});
        if (d.sayac.isValid())
            v->yaz("INSERT INTO sayac (ad, deger) VALUES ('cari_kod', ?)", {d.sayac});
        // Asking and creating must agree: yeni_kod writes nothing, so the account created next
        // receives exactly the code announced here.
        EXPECT_EQ(cari::yeni_kod(*v), d.sonraki);
        const qint64 id = cari::ekle(*v, Kayit{{"unvan", "Yeni"}});
        EXPECT_EQ(cari::getir(*v, id).metin("kod"), d.sonraki);
        // Skipping the leading C leaves the number, so C00013 expects a counter of 13, whatever
        // the counter held before or if it had no row.
        EXPECT_EQ(sayac(), QString::fromLatin1(d.sonraki).mid(1).toLongLong());
    }
}

TEST_F(CariKart, OpeningBalanceRowsInLira) {
    const qint64 a = cari::ekle(*v, Kayit{{"unvan", "A"}}, 10000, 0, "2024-01-01", "99");
    // Both a debit and a credit are given, with no date and no rate.
    const qint64 b = cari::ekle(*v, Kayit{{"unvan", "B"}}, 300, 500);
    yeniden_ac();
    const Kayitlar ra = v->q("SELECT * FROM hareket WHERE cari_id=? ORDER BY id", {a});
    ASSERT_EQ(ra.size(), 1);
    EXPECT_EQ(ra[0].metin("tur"), "acilis");
    EXPECT_EQ(ra[0].metin("aciklama"), "Açılış bakiyesi");
    EXPECT_EQ(ra[0].metin("tarih"), "2024-01-01");
    EXPECT_EQ(ra[0].tam("borc"), 10000);
    EXPECT_EQ(ra[0].tam("alacak"), 0);
    EXPECT_EQ(ra[0].metin("para"), "TRY");
    EXPECT_TRUE(ra[0].bos("doviz_tutar"));
    EXPECT_TRUE(ra[0].bos("kur"));  // the rate is ignored for a lira account
    EXPECT_TRUE(ra[0].bos("belge_no"));
    const Kayitlar rb = v->q("SELECT * FROM hareket WHERE cari_id=? ORDER BY id", {b});
    ASSERT_EQ(rb.size(), 2);  // not netted, the debit first
    EXPECT_EQ(rb[0].tam("borc"), 300);
    EXPECT_EQ(rb[1].tam("alacak"), 500);
    // Without a date the opening row is dated today.
    EXPECT_EQ(rb[0].metin("tarih"), veri::bugun());
    // The balance is debit minus credit, 300 - 500 = -200, so a negative balance means the account
    // is owed money.
    EXPECT_EQ(cari::bakiye(*v, b), -200);
}

TEST_F(CariKart, OpeningBalanceOfAForeignCurrencyAccountNeedsARate) {
    // Opening amounts are in the account's own currency, here 500.00 dollars of credit, and the
    // rate turns them into lira.
    const qint64 id =
        cari::ekle(*v, Kayit{{"unvan", "Dolar"}, {"para", "usd"}}, 0, 50000, "2024-01-02", "32,5");
    const auto r = v->q1("SELECT * FROM hareket WHERE cari_id=?", {id});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->tam("alacak"), 1625000);  // 500 × 32.5 lira
    EXPECT_EQ(r->tam("borc"), 0);
    EXPECT_EQ(r->tam("doviz_tutar"), 50000);
    EXPECT_EQ(r->metin("para"), "USD");
    // The rate typed with a comma is stored with a dot.
    EXPECT_EQ(r->metin("kur"), "32.5");
    EXPECT_EQ(cari::bakiye_pb(*v, id), std::make_pair(QString("USD"), qint64(-50000)));

    // Kept from before the failing calls, so the checks after the loop show that neither the
    // counter nor the account table moved.
    const qint64 sayac_once = sayac();
    const qint64 cari_once = satir_sayisi("cari");
    // A null, empty, zero, negative or unreadable rate is refused with the same message, which
    // names the account's currency.
    for (const QVariant& kur :
         {QVariant(), QVariant(""), QVariant("0"), QVariant("-1"), QVariant("abc")})
        EXPECT_EQ(hata_metni([&] {
                      cari::ekle(*v, Kayit{{"unvan", "Avro"}, {"para", "EUR"}}, 100, 0, {}, kur);
                  }),
                  "Bu cari EUR ile çalışıyor; TL karşılığı için kur girilmeli.");
    EXPECT_EQ(sayac(), sayac_once);  // the whole creation was undone
    EXPECT_EQ(satir_sayisi("cari"), cari_once);
    EXPECT_EQ(satir_sayisi(), 1);
    // Without an opening amount no rate is needed.
    EXPECT_NO_THROW(cari::ekle(*v, Kayit{{"unvan", "Avro"}, {"para", "EUR"}}));
}

TEST_F(CariKart, UpdateWritesOnlyTheGivenKeys) {
    const qint64 id =
        hesap("Eski Ünvan", "TRY", Kayit{{"tel", "123"}, {"vergi_no", "10000000146"}});
    // The stamps count whole seconds, so an update in the same second as the creation would look
    // unchanged. An old stamp makes the new one visible.
    v->yaz("UPDATE cari SET guncelleme='2000-01-01 00:00:00' WHERE id=?", {id});
    const Kayit once = cari::getir(*v, id);

    cari::guncelle(*v, id, Kayit{});
    Kayit sonra = cari::getir(*v, id);
    EXPECT_NE(sonra.metin("guncelleme"), "2000-01-01 00:00:00");
    // With the stamp copied back, one comparison of whole records covers all the other columns.
    sonra["guncelleme"] = once["guncelleme"];
    EXPECT_EQ(sonra, once);  // nothing else moved

    cari::guncelle(*v, id, Kayit{{"tel", "555"}, {"id", 99}, {"olusturma", "x"}});
    EXPECT_EQ(cari::getir(*v, id).metin("tel"), "555");
    EXPECT_EQ(cari::getir(*v, id).metin("unvan"), "Eski Ünvan");  // kept when left out
    EXPECT_EQ(cari::getir(*v, id).metin("olusturma"), once.metin("olusturma"));
    // Leaving the title out keeps the stored one, but giving a blank one is an error.
    EXPECT_EQ(hata_metni([&] {
                  cari::guncelle(*v, id, Kayit{{"unvan", "  "}});
              }),
              "Ünvan / ad soyad boş olamaz.");
    EXPECT_EQ(hata_metni([&] {
                  cari::guncelle(*v, 999, Kayit{{"unvan", "X"}});
              }),
              "Cari bulunamadı.");
    EXPECT_EQ(hata_metni([&] {
                  cari::guncelle(*v, id, Kayit{{"para", "TL"}});
              }),
              "Para birimi geçersiz: TL");

    // Deactivating and activating again.
    cari::guncelle(*v, id, Kayit{{"aktif", 0}});
    EXPECT_EQ(cari::getir(*v, id).tam("aktif"), 0);
    cari::guncelle(*v, id, Kayit{{"aktif", 1}});
    EXPECT_EQ(cari::getir(*v, id).tam("aktif"), 1);
}

TEST_F(CariKart, CurrencyChangesOnlyWhileTheAccountHasNoLedgerRow) {
    const qint64 id = hesap("Tedarikçi A");
    // A draft invoice without a ledger row does not block the change.
    v->ekle("fatura",
            Kayit{{"yon", "alis"}, {"tarih", "2024-01-05"}, {"cari_id", id}, {"durum", "taslak"}});
    // Possible because the invoice was inserted directly and left no row in hareket; only rows
    // there lock the currency.
    cari::guncelle(*v, id, Kayit{{"para", "eur"}});
    EXPECT_EQ(cari::para(*v, id), "EUR");
    cari::guncelle(*v, id, Kayit{{"para", "TRY"}});

    // From this ledger row on, its amounts are tied to lira and the currency is locked.
    cari::duzeltme_ekle(*v, id, 100, "borc");
    EXPECT_EQ(hata_metni([&] {
                  cari::guncelle(*v, id, Kayit{{"para", "EUR"}});
              }),
              "Hareketi olan carinin para birimi değiştirilemez.");
    EXPECT_EQ(cari::para(*v, id), "TRY");
    // The value is cleaned before it is compared, so "try" equals the stored TRY and the phone
    // number sent with it is still written.
    EXPECT_NO_THROW(cari::guncelle(*v, id, Kayit{{"para", "try"}, {"tel", "1"}}));  // same currency
    EXPECT_NO_THROW(cari::guncelle(*v, id, Kayit{{"para", ""}}));  // empty is "TRY"
    EXPECT_EQ(cari::getir(*v, id).metin("tel"), "1");
}

TEST_F(CariKart, DeletionBecomesDeactivationWhenRecordsReferToTheAccount) {
    const qint64 bos = hesap("Boş");
    const qint64 odemeli = hesap("Ödemeli");
    const qint64 faturali = hesap("Faturalı");
    const qint64 hareketli = hesap("Hareketli");
    // Payment and invoice are inserted directly and write no ledger row, so each account is held
    // by one table alone. Both are cancelled: a reference blocks deletion whatever its status.
    v->ekle("odeme", Kayit{{"yon", "tahsilat"},
                           {"tarih", "2024-02-01"},
                           {"cari_id", odemeli},
                           {"tutar", 100},
                           {"tl_tutar", 100},
                           {"durum", "iptal"}});
    v->ekle(
        "fatura",
        Kayit{
            {"yon", "satis"}, {"tarih", "2024-02-01"}, {"cari_id", faturali}, {"durum", "iptal"}});
    cari::duzeltme_ekle(*v, hareketli, 100, "alacak");
    v->yaz("UPDATE cari SET guncelleme='2000-01-01 00:00:00'");

    EXPECT_EQ(cari::sil(*v, bos), "silindi");
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM cari WHERE id=?", {bos}).toInt(), 0);
    for (qint64 id : {odemeli, faturali, hareketli}) {
        const Kayit once = cari::getir(*v, id);
        EXPECT_EQ(cari::sil(*v, id), "pasif");
        Kayit sonra = cari::getir(*v, id);
        EXPECT_EQ(sonra.tam("aktif"), 0);
        EXPECT_NE(sonra.metin("guncelleme"), "2000-01-01 00:00:00");
        // After undoing the two expected changes the record must equal the earlier one, so
        // deactivation touches nothing else.
        sonra["aktif"] = once["aktif"];
        sonra["guncelleme"] = once["guncelleme"];
        EXPECT_EQ(sonra, once);
    }
    EXPECT_EQ(satir_sayisi(), 1);  // the records stay
    // An unknown id is answered like a finished deletion, whereas getir and guncelle raise an
    // error for one.
    EXPECT_EQ(cari::sil(*v, 12345), "silindi");
    yeniden_ac();
    EXPECT_EQ(cari::getir(*v, hareketli).tam("aktif"), 0);
    EXPECT_EQ(cari::bakiye(*v, hareketli), -100);
}

TEST_F(CariKart, FindByTaxNumberGroupsAndCurrency) {
    // Created first, so it has the lower id. The lookup below must therefore prefer the active
    // account over the older one.
    const qint64 pasif =
        hesap("Eski", "TRY", Kayit{{"vergi_no", "1234567890"}, {"aktif", 0}, {"grup", "bayi"}});
    const qint64 aktif =
        hesap("Yeni", "TRY", Kayit{{"vergi_no", "123-456-7890"}, {"grup", "Bayi"}});
    // Two active accounts hold this number, and the lookup must answer with none of them.
    hesap("Tüketici 1", "TRY", Kayit{{"vergi_no", "11111111111"}, {"grup", ""}});
    hesap("Tüketici 2", "TRY", Kayit{{"vergi_no", "11111111111"}, {"grup", "Şube"}});
    hesap("Grupsuz", "USD", Kayit{{"grup", QVariant()}});
    hesap("Bayi 2", "TRY", Kayit{{"grup", "Bayi"}});

    EXPECT_EQ(cari::vergi_no_ile_bul(*v, " 1234 567 890 "), aktif);  // active before the lower id
    EXPECT_EQ(cari::vergi_no_ile_bul(*v, "11111111111"), std::nullopt);
    EXPECT_EQ(cari::vergi_no_ile_bul(*v, ""), std::nullopt);
    EXPECT_EQ(cari::vergi_no_ile_bul(*v, QVariant()), std::nullopt);
    EXPECT_EQ(cari::vergi_no_ile_bul(*v, "9999999999"), std::nullopt);
    v->yaz("UPDATE cari SET aktif=0 WHERE id=?", {aktif});
    // The number may also arrive as an integer.
    EXPECT_EQ(cari::vergi_no_ile_bul(*v, 1234567890LL), pasif);  // both passive: the lower id

    // Groups differing only in case are listed separately, the repeated Bayi once, and null or
    // empty groups not at all.
    EXPECT_EQ(cari::gruplar(*v),
              (QStringList{"Bayi", "bayi", "Şube"}));  // Turkish order, passive included
    // An unknown account answers TRY instead of raising an error.
    EXPECT_EQ(cari::para(*v, 9999), "TRY");
    EXPECT_EQ(cari::para(*v, pasif), "TRY");
}

TEST(CariSabitler, KindsAndFields) {
    ASSERT_EQ(cari::TURLER.size(), 3);
    EXPECT_EQ(cari::TURLER[0], std::make_pair(QString("musteri"), QString("Müşteri")));
    EXPECT_EQ(cari::TURLER[1], std::make_pair(QString("tedarikci"), QString("Tedarikçi")));
    EXPECT_EQ(cari::TURLER[2], std::make_pair(QString("ikisi"), QString("Müşteri + Tedarikçi")));
    // Every column of the table but the three the module sets itself.
    QStringList sutun = veri::sutunlar("cari");
    for (const char* k : {"id", "olusturma", "guncelleme"}) sutun.removeAll(k);
    // Compares order as well as content, so a column added to the table fails here until ALANLAR
    // lists it in the same place.
    EXPECT_EQ(cari::ALANLAR, sutun);
    EXPECT_EQ(cari::ALANLAR.size(), 22);
}
