// Products and services on a real data file.
#include "cekirdek/urun.h"

#include <functional>
#include <memory>

#include "cekirdek/veri.h"
#include "yardim/yardim.h"

using veri::Veri;

namespace {

// Turns the outcome of a call into text, so one comparison checks both the kind of error and its
// wording. A hata::Hata that lands in the second clause gets a prefix and can't equal the plain
// message of a product error; a call that raises nothing gives a marker, not empty text. Any other
// exception passes through and fails the test.
QString mesaj(const std::function<void()>& f) {
    try {
        f();
    } catch (const urun::UrunHatasi& e) {
        return e.mesaj();
    } catch (const hata::Hata& e) {
        return QStringLiteral("<başka hata> ") + e.mesaj();
    }
    return QStringLiteral("<hata yok>");
}

// Each test opens its own data file in its own temporary folder, so codes and counters start
// afresh. The exact codes expected below, such as U00001 for the first product, rest on that.
class UrunDosya : public ::testing::Test {
  protected:
    void SetUp() override { v = std::make_unique<Veri>(tmp.yol("urun.kovd")); }
    qint64 say(const QString& sql, const QVariantList& p = {}) {
        return v->deger(sql, p).toLongLong();
    }
    // Keeps the order of the list it is given, so it can also be used to check sorting.
    QStringList adlar(const Kayitlar& l) {
        QStringList r;
        for (const Kayit& k : l) r << k.metin("ad");
        return r;
    }

    // Declared before v on purpose: members are destroyed in reverse order, so the data file
    // object goes before the folder that holds its file.
    yardim::GeciciKlasor tmp;
    std::unique_ptr<Veri> v;
};

}  // namespace

TEST_F(UrunDosya, AddingCleansTheRecordAndGeneratesCodes) {
    // Three of these keys must have no effect: id, olusturma and tevkifat_kod. The name loses its
    // outer blanks only; the two blanks inside "Vida  M8" stay.
    const qint64 a = urun::ekle(*v, Kayit{{"ad", "  Vida  M8 "},
                                          {"id", 500},
                                          {"olusturma", "dün"},
                                          {"tevkifat_kod", "601"},
                                          {"satis_fiyat", "12,50"}});
    const Kayit r = urun::getir(*v, a);
    EXPECT_NE(a, 500);
    // QStringList compares in order, so a column added to the record or moved within it fails
    // here.
    EXPECT_EQ(r.keys(),
              (QStringList{"id", "kod", "ad", "tur", "birim", "satis_fiyat", "alis_fiyat", "para",
                           "kdv", "tevkifat_kod", "aciklama", "aktif", "olusturma"}));
    EXPECT_EQ(r.metin("ad"), "Vida  M8");
    EXPECT_EQ(r.metin("kod"), "U00001");
    EXPECT_EQ(r.metin("tur"), "mal");
    EXPECT_EQ(r.metin("birim"), "Adet");
    EXPECT_EQ(r.metin("para"), "TRY");
    EXPECT_EQ(r.tam("kdv"), 20);
    // The price is kept as decimal text, with its last zero: "12,50" becomes "12.50", not "12.5".
    EXPECT_EQ(r.metin("satis_fiyat"), "12.50");
    EXPECT_EQ(r.metin("alis_fiyat"), "0");
    EXPECT_TRUE(r.deger("tevkifat_kod").isNull());
    EXPECT_EQ(r.tam("aktif"), 1);
    EXPECT_NE(r.metin("olusturma"), "dün");

    // Codes: blanks and none are generated, a typed one is trimmed and moves no counter;
    // a deleted product's code is not given back, a generated one goes past a typed one,
    // and a typed code may repeat.
    EXPECT_EQ(urun::getir(*v, urun::ekle(*v, Kayit{{"ad", "B"}, {"kod", "   "}})).metin("kod"),
              "U00002");
    // No invoice line uses this product, so its row really goes. The counter stays at 2, and the
    // next code is U00003 although U00001 is free again.
    urun::sil(*v, a);
    EXPECT_EQ(urun::getir(*v, urun::ekle(*v, Kayit{{"ad", "C"}, {"kod", QVariant()}})).metin("kod"),
              "U00003");
    EXPECT_EQ(urun::getir(*v, urun::ekle(*v, Kayit{{"ad", "D"}, {"kod", " U00004 "}})).metin("kod"),
              "U00004");
    EXPECT_EQ(v->sayac_bak("urun_kod", {}), 3);
    // The counter stands at 3, so the next number would be 4; D already holds U00004, and the code
    // moves on to U00005.
    EXPECT_EQ(urun::getir(*v, urun::ekle(*v, Kayit{{"ad", "E"}})).metin("kod"), "U00005");
    // The counter holds the last number used, so 99999 leads to 100000. Five digits are a least
    // width, not a limit.
    v->sayac_ayarla("urun_kod", 99999);
    EXPECT_EQ(urun::getir(*v, urun::ekle(*v, Kayit{{"ad", "F"}})).metin("kod"), "U100000");
}

TEST_F(UrunDosya, PricesVatAndCurrency) {
    struct Fiyat {
        QVariant girdi;
        const char* saklanan;
    };
    // A comma makes the dots thousands marks: "1.234,56" is 1234.56. Without a comma the dot is
    // the decimal point, so "1.234" stays 1.234. Currency marks are dropped, text with no number
    // gives "0", and a negative price is kept.
    const Fiyat fiyatlar[] = {{"12,50", "12.50"}, {"1.234,56", "1234.56"},
                              {"1.234", "1.234"}, {"100 TL", "100"},
                              {"₺ 7,5", "7.5"},   {"", "0"},
                              {QVariant(), "0"},  {"abc", "0"},
                              {"-3", "-3"},       {2.5, "2.5"},
                              {40, "40"}};
    for (const Fiyat& f : fiyatlar) {
        const qint64 id =
            urun::ekle(*v, Kayit{{"ad", "P"}, {"satis_fiyat", f.girdi}, {"alis_fiyat", f.girdi}});
        const Kayit r = urun::getir(*v, id);
        EXPECT_EQ(r.metin("satis_fiyat"), f.saklanan) << f.girdi.toString().toStdString();
        EXPECT_EQ(r.metin("alis_fiyat"), f.saklanan);
    }

    struct Kdv {
        QVariant girdi;
        qint64 saklanan;
    };
    // Any whole rate passes, as carried-over products hold old rates such as 18 and 8.
    for (const Kdv& k : {Kdv{20, 20}, Kdv{"10", 10}, Kdv{"1,9", 1}, Kdv{"%10", 10}, Kdv{"", 0},
                         Kdv{QVariant(), 0}, Kdv{"yok", 0}, Kdv{0, 0}, Kdv{"18", 18},
                         Kdv{"18,9", 18}, Kdv{"%8", 8}, Kdv{-20, -20}, Kdv{"250", 250}}) {
        // Fractions are cut, not rounded: "1,9" gives 1 and "18,9" gives 18. A kdv key with an
        // empty value gives 0, whereas a product added without the key gets 20.
        const qint64 id = urun::ekle(*v, Kayit{{"ad", "K"}, {"kdv", k.girdi}});
        EXPECT_EQ(urun::getir(*v, id).tam("kdv"), k.saklanan) << k.girdi.toString().toStdString();
    }
    {
        const qint64 id = urun::ekle(*v, Kayit{{"ad", "Eski"}, {"kdv", 18}});
        urun::guncelle(*v, id, Kayit{{"ad", "Eski"}, {"kdv", 18}});
        EXPECT_EQ(urun::getir(*v, id).tam("kdv"), 18);
    }
    // Unknown currencies and rates too large to store are refused before anything is written.
    const qint64 once = say("SELECT COUNT(*) FROM urun");
    // Read together with the row count, so that a refused product is shown to use up no code
    // either.
    const qint64 sayac = v->sayac_bak("urun_kod");
    // Twenty digits go beyond a 64-bit integer, whose largest value is about 9.2 * 10^18. The
    // message repeats the text as typed.
    EXPECT_EQ(mesaj([&] {
                  urun::ekle(*v, Kayit{{"ad", "X"}, {"kdv", "99999999999999999999"}});
              }),
              "KDV oranı geçersiz: 99999999999999999999");
    EXPECT_EQ(mesaj([&] {
                  urun::ekle(*v, Kayit{{"ad", "X"}, {"para", "JPY"}});
              }),
              "Para birimi geçersiz: JPY");
    // "TL" is accepted as a mark within a price, as in "100 TL", but not as a currency code; the
    // code is TRY.
    EXPECT_EQ(mesaj([&] {
                  urun::ekle(*v, Kayit{{"ad", "X"}, {"para", "TL"}});
              }),
              "Para birimi geçersiz: TL");
    EXPECT_EQ(say("SELECT COUNT(*) FROM urun"), once);
    EXPECT_EQ(v->sayac_bak("urun_kod"), sayac);

    EXPECT_EQ(urun::getir(*v, urun::ekle(*v, Kayit{{"ad", "Y"}, {"para", " eur "}})).metin("para"),
              "EUR");
    EXPECT_EQ(urun::getir(*v, urun::ekle(*v, Kayit{{"ad", "Y"}, {"para", ""}})).metin("para"),
              "TRY");
    // Unit present with no value is stored as none; a missing one takes the column default.
    EXPECT_TRUE(urun::getir(*v, urun::ekle(*v, Kayit{{"ad", "Y"}, {"birim", QVariant()}}))
                    .deger("birim")
                    .isNull());
    EXPECT_EQ(
        urun::getir(*v, urun::ekle(*v, Kayit{{"ad", "Y"}, {"birim", "Koli"}, {"tur", "hizmet"}}))
            .metin("birim"),
        "Koli");
}

TEST_F(UrunDosya, NamesAreRequired) {
    for (const QVariant& ad : {QVariant(), QVariant(""), QVariant("   ")}) {
        EXPECT_EQ(mesaj([&] {
                      urun::ekle(*v, Kayit{{"ad", ad}});
                  }),
                  "Ürün / hizmet adı boş olamaz.");
    }
    EXPECT_EQ(mesaj([&] {
                  urun::ekle(*v, Kayit{{"kod", "K1"}});
              }),
              "Ürün / hizmet adı boş olamaz.");
    EXPECT_EQ(say("SELECT COUNT(*) FROM urun"), 0);
    EXPECT_EQ(v->sayac_bak("urun_kod"), 0);

    const qint64 id = urun::ekle(*v, Kayit{{"ad", "Ad"}});
    // The bad name refuses the whole change: the rate sent with it is not written and stays 20.
    EXPECT_EQ(mesaj([&] {
                  urun::guncelle(*v, id, Kayit{{"ad", " "}, {"kdv", 10}});
              }),
              "Ürün / hizmet adı boş olamaz.");
    EXPECT_EQ(urun::getir(*v, id).tam("kdv"), 20);
    urun::guncelle(*v, id, Kayit{{"kdv", 10}});  // no name key: the name is not checked
    EXPECT_EQ(urun::getir(*v, id).tam("kdv"), 10);
    // Reading an unknown id is an error, unlike changing or removing one, which pass quietly.
    EXPECT_EQ(mesaj([&] { urun::getir(*v, 404); }), "Ürün bulunamadı.");

    // A not-null column given no value: the database refuses and the counter rolls back.
    EXPECT_THROW(urun::ekle(*v, Kayit{{"ad", "Z"}, {"tur", QVariant()}}), hata::MotorHatasi);
    // The 1 comes from the product "Ad" above, the only one added with success in this test.
    EXPECT_EQ(v->sayac_bak("urun_kod"), 1);
}

TEST_F(UrunDosya, Changing) {
    const qint64 id = urun::ekle(
        *v, Kayit{{"ad", "Kalem"}, {"kod", "K-1"}, {"satis_fiyat", "5"}, {"aciklama", "mavi"}});
    const QString olusturma = urun::getir(*v, id).metin("olusturma");
    // Only known keys that are present are written, so aciklama, which is not given, keeps "mavi".
    // The keys id, olusturma, tevkifat_kod and yok are ignored; were id written, the record would
    // move to 77.
    urun::guncelle(*v, id,
                   Kayit{{"ad", " Kurşun kalem "},
                         {"kod", "   "},
                         {"satis_fiyat", "7,25"},
                         {"id", 77},
                         {"olusturma", "x"},
                         {"tevkifat_kod", "601"},
                         {"yok", 1}});
    Kayit r = urun::getir(*v, id);
    EXPECT_EQ(r.metin("ad"), "Kurşun kalem");
    EXPECT_EQ(r.metin("kod"), "");  // blanks become the empty text, no code is generated
    EXPECT_FALSE(r.deger("kod").isNull());
    EXPECT_EQ(r.metin("satis_fiyat"), "7.25");
    EXPECT_EQ(r.metin("aciklama"), "mavi");
    EXPECT_EQ(r.metin("olusturma"), olusturma);
    EXPECT_TRUE(r.deger("tevkifat_kod").isNull());
    EXPECT_EQ(v->sayac_bak("urun_kod"), 0);
    EXPECT_EQ(say("SELECT COUNT(*) FROM urun WHERE id=77"), 0);

    // No value and blanks differ for the code: a null is stored as null, while blanks were stored
    // as empty text above.
    urun::guncelle(*v, id, Kayit{{"kod", QVariant()}, {"aktif", 0}});
    r = urun::getir(*v, id);
    EXPECT_TRUE(r.deger("kod").isNull());
    EXPECT_EQ(r.tam("aktif"), 0);
    urun::guncelle(*v, id, Kayit{{"yok", 1}});  // nothing to write
    EXPECT_EQ(urun::getir(*v, id), r);
    // A change to an id that does not exist neither fails nor adds a row; the count below stays 1.
    EXPECT_NO_THROW(urun::guncelle(*v, 404, Kayit{{"ad", "Hayalet"}}));
    EXPECT_EQ(say("SELECT COUNT(*) FROM urun"), 1);
    urun::guncelle(*v, id, Kayit{{"kdv", 18}});
    EXPECT_EQ(urun::getir(*v, id).tam("kdv"), 18);
}

TEST_F(UrunDosya, RemovingMakesUsedProductsPassive) {
    const qint64 kullanilan = urun::ekle(*v, Kayit{{"ad", "Kullanılan"}});
    const qint64 serbest = urun::ekle(*v, Kayit{{"ad", "Serbest"}});
    const qint64 cari = v->ekle("cari", Kayit{{"unvan", "Müşteri"}});
    // The invoice is cancelled, yet its line still counts as use and keeps the product from being
    // deleted.
    const qint64 fid = v->ekle(
        "fatura",
        Kayit{{"yon", "satis"}, {"tarih", "2025-01-01"}, {"cari_id", cari}, {"durum", "iptal"}});
    v->ekle("fatura_satir",
            Kayit{{"fatura_id", fid}, {"ad", "Kullanılan"}, {"urun_id", kullanilan}});

    EXPECT_EQ(urun::sil(*v, kullanilan), "pasif");
    // Repeating the call gives the same answer, for a passive product as for one already gone.
    EXPECT_EQ(urun::sil(*v, kullanilan), "pasif");
    EXPECT_EQ(urun::getir(*v, kullanilan).tam("aktif"), 0);
    EXPECT_EQ(urun::sil(*v, serbest), "silindi");
    EXPECT_EQ(urun::sil(*v, serbest), "silindi");
    EXPECT_EQ(say("SELECT COUNT(*) FROM urun WHERE id=?", {serbest}), 0);
    EXPECT_EQ(say("SELECT COUNT(*) FROM fatura_satir"), 1);

    EXPECT_TRUE(adlar(urun::liste(*v)).isEmpty());
    // The third argument brings passive products into the list.
    EXPECT_EQ(adlar(urun::liste(*v, {}, true)), QStringList{"Kullanılan"});
    EXPECT_FALSE(urun::ad_ile_bul(*v, "Kullanılan").has_value());
    urun::guncelle(*v, kullanilan, Kayit{{"aktif", 1}});
    EXPECT_EQ(adlar(urun::liste(*v)), QStringList{"Kullanılan"});
}

TEST_F(UrunDosya, SearchingAndOrderUnderTurkishRules) {
    // The order matters: codes follow it, so IŞIK gets U00001 and Ütü, the tenth, gets U00010, and
    // the code searches below rely on both.
    for (const char* ad :
         {"IŞIK", "VİDA", "Vida", "VIDA", "Zımba", "Çekiç", "armut", "Balta", "çivi", "Ütü"})
        urun::ekle(*v, Kayit{{"ad", QString::fromUtf8(ad)}});
    urun::ekle(*v, Kayit{{"ad", "Kodlu"}, {"kod", "ÖZEL-1"}});
    urun::ekle(*v, Kayit{{"ad", "Pasif Vida"}, {"aktif", 0}});

    // Sorts the names by plain character order, so these checks depend on which products are found
    // and not on the order of the list.
    auto ara = [&](const char* a, bool pasif = false) {
        QStringList l = adlar(urun::liste(*v, QString::fromUtf8(a), pasif));
        l.sort();
        return l;
    };
    EXPECT_EQ(ara("ışık"), QStringList{"IŞIK"});
    EXPECT_TRUE(ara("isik").isEmpty());
    EXPECT_EQ(ara("vida"), (QStringList{"Vida", "VİDA"}));
    EXPECT_EQ(ara(" vida ", true), (QStringList{"Pasif Vida", "Vida", "VİDA"}));
    EXPECT_EQ(ara("ıda"), QStringList{"VIDA"});
    EXPECT_EQ(ara("özel"), QStringList{"Kodlu"});
    EXPECT_EQ(ara("u00001"), QStringList{"IŞIK"});  // by generated code
    // The text may stand anywhere in the code. The passive product's U00011 would match too, but
    // passive ones are left out here.
    EXPECT_EQ(ara("u0001"), QStringList{"Ütü"});    // U00010
    EXPECT_EQ(ara("_").size(), 0);                  // taken literally
    EXPECT_EQ(ara("%").size(), 0);
    // Blank text filters nothing: the ten names and Kodlu make 11, without the passive one.
    EXPECT_EQ(ara("   ").size(), 11);
    EXPECT_EQ(ara("").size(), 11);

    // Turkish alphabetical order, letter case ignored.
    const QStringList sira = adlar(urun::liste(*v));
    // Plain character order would put "Balta" before "armut", as capitals come first there.
    EXPECT_EQ(sira.mid(0, 2), (QStringList{"armut", "Balta"}));
    EXPECT_LT(sira.indexOf("Çekiç"), sira.indexOf("çivi"));
    EXPECT_LT(sira.indexOf("çivi"), sira.indexOf("Ütü"));
    EXPECT_LT(sira.indexOf("Ütü"), sira.indexOf("Zımba"));

    // Whole names only, folded on both sides; inner blanks must match; passive never found.
    const qint64 m8 = urun::ekle(*v, Kayit{{"ad", "VİDA M8"}});
    urun::ekle(*v, Kayit{{"ad", "Vida  M8"}});
    auto bulunan = urun::ad_ile_bul(*v, " vida m8 ");
    ASSERT_TRUE(bulunan.has_value());
    EXPECT_EQ(bulunan->tam("id"), m8);
    // The same 13 columns as urun::getir returns, so the caller gets the whole record.
    EXPECT_EQ(bulunan->keys().size(), 13);
    EXPECT_EQ(urun::ad_ile_bul(*v, "vida")->metin("ad"), "VİDA");  // the lowest id of VİDA and Vida
    EXPECT_FALSE(urun::ad_ile_bul(*v, "pasif vida").has_value());
    EXPECT_FALSE(urun::ad_ile_bul(*v, QVariant()).has_value());
}

TEST(UrunProgram, AProgramUsingProductsRegistersTheReturnCorrection) {
    // This program uses no invoice operation; linking the product module is enough.
    yardim::GeciciKlasor tmp;
    Veri v(tmp.yol("p.kovd"));
    // Read straight after opening a new file, with no product call before it: the entry must
    // already be there.
    EXPECT_FALSE(v.deger("SELECT deger FROM meta WHERE anahtar='iade_goc'").toString().isEmpty());
}
