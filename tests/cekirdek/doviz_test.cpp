/*
 * Checks exchange-rate lookups against a small local HTTP server in place of the public services.
 * Document tests hand text straight to the parsers _tcmb_coz and _piyasa_coz. Fixture tests give
 * the server an answer per path and then check the rate, the message and the requests that
 * arrived; request counts are how they tell a cached answer from a download. Network state, cache,
 * the fixed "today" and the settings are process-wide, so SetUp must set them afresh before each
 * fixture test.
 */
#include "cekirdek/doviz.h"
#include "cekirdek/ic.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "yardim/doviz_ortam.h"
#include "yardim/http_sunucu.h"
#include "yardim/openpyxl.h"

using yardim::HttpSunucu;
using yardim::HttpYanit;

namespace {

// Runs during static initialisation, before the tests start. GoogleTest takes ownership of the
// environment and deletes it, so nothing here may; the variable exists only to trigger the
// registration.
[[maybe_unused]] auto* const g_ortam =
    ::testing::AddGlobalTestEnvironment(new doviz_test::Ortam<QCoreApplication>("doviz_test"));

QByteArray ornek_liste() {
    QFile f(doviz_test::ornek("tcmb_13122024.xml"));
    // EXPECT instead of ASSERT, because ASSERT cannot be used in a function that returns a value.
    // After a failed open the caller gets empty bytes.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return f.readAll();
}

// The sample list with another date and, optionally, one currency removed.
QByteArray liste(const QString& tarih, const QString& cikar = {}) {
    QByteArray b = ornek_liste();
    // Depends on the sample carrying exactly this attribute text; without a match replace changes
    // nothing and the old date stays.
    b.replace("Tarih=\"13.12.2024\"", "Tarih=\"" + tarih.toUtf8() + "\"");
    if (!cikar.isEmpty()) {
        const QByteArray ac = "<Currency CrossOrder";
        // Finds the code, goes back to the start of its element and on past its end tag, then
        // removes that range. cikar must be a code of the sample, since both other positions start
        // from where it is found.
        int i = b.indexOf("CurrencyCode=\"" + cikar.toUtf8() + "\"");
        int bas = b.lastIndexOf(ac, i);
        int son = b.indexOf("</Currency>", i) + int(strlen("</Currency>"));
        b.remove(bas, son - bas);
    }
    return b;
}

QByteArray kucuk_liste(const QByteArray& icerik, const QByteArray& tarih = "13.12.2024") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Tarih_Date Tarih=\"" + tarih + "\">" +
           icerik + "</Tarih_Date>";
}

// The values go in as plain text without escaping or checks, so tests can pass blanks, "abc" or
// "21,6".
QByteArray para_xml(const QByteArray& kod, const QByteArray& birim, const QByteArray& alis,
                    const QByteArray& satis) {
    return "<Currency CurrencyCode=\"" + kod + "\"><Unit>" + birim + "</Unit><ForexBuying>" + alis +
           "</ForexBuying><ForexSelling>" + satis + "</ForexSelling></Currency>";
}

HttpYanit xml(const QByteArray& govde) {
    HttpYanit y;
    y.govde = govde;
    y.basliklar = {{"Content-Type", "text/xml; charset=UTF-8"}};
    return y;
}

HttpYanit durum(int d) {
    HttpYanit y;
    y.durum = d;
    // An HTML body comes with the status, so code that parsed it anyway would report an unreadable
    // list and not the status.
    y.govde = "<html><body>hata</body></html>";
    return y;
}

// For example, 13 December 2024 gives /kurlar/202412/13122024.xml, the same form that _adres has
// to build.
QString arsiv(const QDate& g) {
    return "/kurlar/" + g.toString("yyyyMM") + "/" + g.toString("ddMMyyyy") + ".xml";
}
const QString BUGUN_YOLU = "/kurlar/today.xml";

// Fixed "today": Wednesday 18 December 2024.
const QDate BUGUN(2024, 12, 18);

class Doviz : public ::testing::Test {
  protected:
    void SetUp() override {
        // Also brings the network back after a test that called kapat. The cache outlives a test
        // in the same way and is emptied next.
        doviz::_ag_sifirla();
        doviz::_onbellek_temizle();
        doviz::_bugun_sabitle(BUGUN);
        doviz::Ayarlar a;
        a.tcmb_kok = sunucu.kok();
        // One root ends in a slash and the other does not; the addresses built from them must
        // still have single slashes.
        a.piyasa_kok = sunucu.kok() + "/";
        // The local server speaks plain HTTP, which is refused without this permission.
        a.duz_http_izni = true;
        a.zaman_asimi_ms = 2500;  // generous: tests run in parallel under the sanitizers
        a.toplam_sure_ms = 15000;
        doviz::ayarla(a);
    }
    // Unpins the date and restores the default settings, so tests outside the fixture do not run
    // with this server's address.
    void TearDown() override {
        doviz::_bugun_sabitle(std::nullopt);
        doviz::ayarla(doviz::Ayarlar{});
    }
    // A member, so it exists before SetUp asks for its address, and each test begins with a new
    // server and an empty request log.
    HttpSunucu sunucu;
};

}  // namespace

// ---- decimals ----------------------------------------------------------------

TEST(DovizOndalik, ReadsOnlyPlainDecimalText) {
    // nullptr marks text that must be refused. A sign, leading zeros and a missing digit on one
    // side of the point are fine; commas, exponents, inner blanks, digits of other scripts, a
    // second sign and 61 digits are not.
    const std::vector<std::pair<QString, const char*>> durumlar = {
        {" 34.9507 ", "34.9507"},
        {"+1.50", "1.5"},
        {"-0", "0"},
        {".5", "0.5"},
        {"5.", "5"},
        {"00012.3400", "12.34"},
        {"-2.50", "-2.5"},
        {"1,5", nullptr},
        {"1.234,56", nullptr},
        {"1e5", nullptr},
        {"", nullptr},
        {"  ", nullptr},
        {"-", nullptr},
        {".", nullptr},
        {"1.2.3", nullptr},
        {"₺12", nullptr},
        {"1 2", nullptr},
        {QString::fromUtf8("١٢"), nullptr},
        {"nan", nullptr},
        {"+-1", nullptr},
        {QString(61, '1'), nullptr},
    };
    for (const auto& [girdi, beklenen] : durumlar) {
        // The optional is compared directly with the expected value, so an unexpected refusal
        // fails the check without being dereferenced.
        const auto d = doviz::_ondalik(girdi);
        if (beklenen)
            EXPECT_EQ(d, D(beklenen)) << girdi.toStdString();
        else
            EXPECT_FALSE(d.has_value()) << girdi.toStdString();
    }
}

TEST(DovizTcmbBelge, DividesByTheUnitExactlyOrTo28Digits) {
    const auto l = doviz::_tcmb_coz(kucuk_liste(para_xml("AAA", "3", "1", "2") +
                                                para_xml("BBB", "100", "21.5340", "0.08271") +
                                                para_xml("CCC", "0.01", "12345", "1")));
    // 1/3 and 2/3 never end, so they are rounded to 28 significant digits, the last 6 of 2/3 going
    // up to 7. They are compared as text to see each digit.
    EXPECT_EQ(l.bul("AAA")->alis.metin(), "0.3333333333333333333333333333");
    EXPECT_EQ(l.bul("AAA")->satis->metin(), "0.6666666666666666666666666667");
    // 21.5340 for 100 units is 0.21534 for one. A unit below one works the other way: 12345 / 0.01
    // = 1234500.
    EXPECT_EQ(l.bul("BBB")->alis, D("0.21534"));
    EXPECT_EQ(l.bul("BBB")->satis, D("0.0008271"));
    EXPECT_EQ(l.bul("CCC")->alis, D("1234500"));
    EXPECT_EQ(l.bul("CCC")->satis, D("100"));
}

// ---- central-bank document ---------------------------------------------------

TEST(DovizTcmbBelge, ReadsTheSampleListInTheBanksLayout) {
    const doviz::KurListesi l = doviz::_tcmb_coz(ornek_liste());
    EXPECT_EQ(l.tarih, "13.12.2024");
    EXPECT_EQ(l.kurlar.size(), 23);
    // ASSERT, because the next lines dereference the pointer.
    ASSERT_TRUE(l.bul("USD"));
    EXPECT_EQ(l.bul("USD")->alis, D("34.9507"));
    EXPECT_EQ(l.bul("USD")->satis, D("35.0137"));
    EXPECT_EQ(l.deger("EUR", "satis"), D("36.5725"));
    // Quoted for 100 units: one unit is a hundredth.
    EXPECT_EQ(l.bul("JPY")->alis, D("0.21534"));
    EXPECT_EQ(l.bul("JPY")->satis, D("0.216766"));
    EXPECT_EQ(l.bul("IRR")->alis, D("0.0008271"));
    // The SDR has no selling rate.
    EXPECT_EQ(l.bul("XDR")->alis, D("46.0513"));
    EXPECT_FALSE(l.bul("XDR")->satis.has_value());
    // A rate that is not quoted and a kind that does not exist both come back as no value, never
    // as zero and never as the other rate.
    EXPECT_FALSE(l.deger("XDR", "satis").has_value());
    EXPECT_FALSE(l.deger("USD", "orta").has_value());
    EXPECT_EQ(l.bul("usd"), nullptr);  // codes match exactly
}

TEST(DovizTcmbBelge, EntryRules) {
    const doviz::KurListesi l = doviz::_tcmb_coz(
        kucuk_liste(para_xml("AAA", "", "2.5", "2.6") +      // empty unit counts as 1
                    para_xml("BBB", "1", "", "3") +          // no buying rate: left out
                    para_xml("CCC", "1", "0", "3") +         // zero: missing
                    para_xml("DDD", "1", "-4", "3") +        // negative: missing
                    para_xml("FFF", " 10 ", " 5.5 ", "0") +  // zero selling: no selling rate
                    para_xml("GGG", "1", "1.1", " ") +       // blank selling: no selling rate
                    para_xml("AAA", "1", "9", "9.5") +  // a repeated code replaces the earlier one
                    para_xml("HHH", "1", "", "1") +     // (an empty repeat would not)
                    "<Currency><Unit>1</Unit><ForexBuying>1</ForexBuying></Currency>" +  // no code
                    "<Currency CurrencyCode=\"III\"><ForexBuying>7</ForexBuying></Currency>" +
                    "<Wrapper><Currency "
                    "CurrencyCode=\"JJJ\"><ForexBuying>1</ForexBuying></Currency></Wrapper>"));
    // JJJ is missing because only direct children of the root count, and the entry without a code
    // is dropped without failing the list.
    EXPECT_EQ(l.kurlar.keys(), (QStringList{"AAA", "FFF", "GGG", "III"}));
    EXPECT_EQ(l.bul("AAA")->alis, D("9"));
    EXPECT_EQ(l.bul("AAA")->satis, D("9.5"));
    // Blanks around both numbers are trimmed: 5.5 / 10 = 0.55.
    EXPECT_EQ(l.bul("FFF")->alis, D("0.55"));
    EXPECT_FALSE(l.bul("FFF")->satis.has_value());
    EXPECT_FALSE(l.bul("GGG")->satis.has_value());
    // A missing Unit element counts as 1, just like an empty one.
    EXPECT_EQ(l.bul("III")->alis, D("7"));
    EXPECT_FALSE(l.bul("III")->satis.has_value());

    EXPECT_EQ(
        doviz::_tcmb_coz("<Tarih_Date><Currency CurrencyCode=\"X\"><ForexBuying>1</ForexBuying>"
                         "</Currency></Tarih_Date>")
            .tarih,
        "");
    // Network text in the date is flattened and cut.
    const auto uzun = doviz::_tcmb_coz(kucuk_liste("", "13.12.2024\n" + QByteArray(200, 'x')));
    EXPECT_FALSE(uzun.tarih.contains('\n'));
    EXPECT_LE(uzun.tarih.size(), 40);
}

TEST(DovizTcmbBelge, EncodingComesFromTheDeclaration) {
    // The bytes DE and FE are Ş and ş in windows-1254 but broken UTF-8. The same bytes under a
    // UTF-8 declaration must fail, as the next test shows.
    QByteArray b =
        "<?xml version=\"1.0\" encoding=\"windows-1254\"?><Tarih_Date Tarih=\"13.12.2024\">"
        "<Currency CurrencyCode=\"USD\"><Isim>ABD DOLARI \xDE\xFE</Isim><Unit>1</Unit>"
        "<ForexBuying>34.95</ForexBuying></Currency></Tarih_Date>";
    EXPECT_EQ(doviz::_tcmb_coz(b).bul("USD")->alis, D("34.95"));
}

TEST(DovizTcmbBelge, BadDocumentsFailWhole) {
    // A good entry that stands in many of the documents below, to show that one bad entry discards
    // the good one too.
    const QByteArray iyi = para_xml("USD", "1", "34.95", "35.01");
    // The nested entities expand to only 10 × 10 × 10 = 1000 characters, so the refusal must not
    // depend on a huge expansion. The external entity must fail the document as well, and not turn
    // into file content.
    const std::vector<std::pair<const char*, QByteArray>> durumlar = {
        {"bos", ""},
        {"duz metin", "TCMB bakımda"},
        {"yarim", kucuk_liste(iyi).left(120)},
        {"kapanmamis", "<Tarih_Date Tarih=\"1\">" + iyi},
        {"fazla icerik", kucuk_liste(iyi) + "<x/>"},
        {"sifir birim", kucuk_liste(iyi + para_xml("JPY", "0", "21.5", "21.6"))},
        {"okunamaz birim", kucuk_liste(iyi + para_xml("JPY", "yuz", "21.5", "21.6"))},
        {"eksi birim", kucuk_liste(iyi + para_xml("JPY", "-100", "21.5", "21.6"))},
        {"okunamaz alis", kucuk_liste(iyi + para_xml("JPY", "100", "abc", "21.6"))},
        {"virgullu satis", kucuk_liste(iyi + para_xml("JPY", "100", "21.5", "21,6"))},
        {"yanlis kodlama",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Tarih_Date Tarih=\"13.12.2024\"><Currency "
         "CurrencyCode=\"USD\"><Isim>ABD DOLARI \xDE\xFE</Isim><Unit>1</Unit><ForexBuying>34.95"
         "</ForexBuying></Currency></Tarih_Date>"},
        {"bilinmeyen kodlama", "<?xml version=\"1.0\" encoding=\"x-bilinmez\"?><Tarih_Date/>"},
        {"varlik bombasi",
         "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b "
         "\"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>"
         "<Tarih_Date Tarih=\"&c;\">" +
             iyi + "</Tarih_Date>"},
        {"dis varlik",
         "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
         "<Tarih_Date Tarih=\"1\"><Currency CurrencyCode=\"USD\"><ForexBuying>&x;</ForexBuying>"
         "</Currency></Tarih_Date>"},
        {"tanimsiz varlik", "<Tarih_Date Tarih=\"&yok;\">" + iyi + "</Tarih_Date>"},
    };
    for (const auto& [ad, govde] : durumlar) {
        try {
            // Reaching the line after this call means that a bad document was accepted.
            doviz::_tcmb_coz(govde);
            ADD_FAILURE() << ad << ": hata beklenirdi";
        } catch (const doviz::IndirmeHatasi& e) {
            // Each refusal has this one type and this opening text; kur later puts its own words
            // in front of it.
            EXPECT_TRUE(e.mesaj().startsWith("TCMB listesi okunamadı: ")) << ad << ": " << e.what();
        }
    }
}

// ---- addresses ---------------------------------------------------------------

TEST_F(Doviz, AddressRule) {
    const QString k = sunucu.kok();
    // No date, today and any later day share the current list. Only past days go to the archive,
    // in a folder named by year and month.
    EXPECT_EQ(doviz::_adres(std::nullopt), k + "/kurlar/today.xml");
    EXPECT_EQ(doviz::_adres(BUGUN), k + "/kurlar/today.xml");
    EXPECT_EQ(doviz::_adres(BUGUN.addDays(3)), k + "/kurlar/today.xml");
    EXPECT_EQ(doviz::_adres(QDate(2024, 12, 13)), k + "/kurlar/202412/13122024.xml");
    EXPECT_EQ(doviz::_adres(QDate(2024, 1, 5)), k + "/kurlar/202401/05012024.xml");
    // The market root was set with a trailing slash, which must not be doubled here.
    EXPECT_EQ(doviz::PIYASA_ADRES(), k + "/v4/today.json");
    // The defaults lead to the public addresses; nothing is requested from them, only the text is
    // compared.
    doviz::ayarla(doviz::Ayarlar{});
    EXPECT_EQ(doviz::_adres(QDate(2024, 12, 13)),
              "https://www.tcmb.gov.tr/kurlar/202412/13122024.xml");
    EXPECT_TRUE(doviz::PIYASA_ADRES().startsWith("https://"));
}

// ---- lookups -----------------------------------------------------------------

TEST_F(Doviz, LiraAnswersOneWithoutAsking) {
    // The answer does not depend on the kind, so even the unknown "x" gives 1.
    for (const char* tur : {"alis", "satis", "x"}) {
        auto s = doviz::kur("TRY", QDate(2020, 1, 1), tur);
        EXPECT_EQ(s.kur, D("1"));
        EXPECT_EQ(s.metin, "");
    }
    // The currency is looked at before the date is parsed, so this text does not throw as it does
    // for USD in the next test.
    EXPECT_EQ(doviz::kur("TRY", QString("tarih değil")).kur, D("1"));
    EXPECT_EQ(doviz::kur("TRY").kur, D("1"));
    EXPECT_TRUE(sunucu.istekler().isEmpty());
    EXPECT_FALSE(doviz::_onbellekte("bugun"));
}

TEST_F(Doviz, InvalidDateTextIsAnError) {
    for (const char* t : {"", "2024-02-30", "18.12.2024", "dün"})
        EXPECT_THROW(doviz::kur("USD", t), hata::DegerHatasi) << t;
    // An optional that holds an invalid QDate is an error, unlike an empty optional, which asks
    // for the current list.
    EXPECT_THROW(doviz::kur("USD", std::optional<QDate>(QDate())), hata::DegerHatasi);
    EXPECT_TRUE(sunucu.istekler().isEmpty());
}

TEST_F(Doviz, SaturdayTakesFridaysListAndCachesOnlyFriday) {
    const QDate cuma(2024, 12, 13), cumartesi(2024, 12, 14);
    // Only Friday has an answer; the server gives 404 for Saturday, which makes the lookup step
    // back one day.
    sunucu.yanit(arsiv(cuma), xml(ornek_liste()));
    auto s = doviz::kur("USD", QString("2024-12-14"));
    EXPECT_EQ(s.kur, D("34.9507"));
    EXPECT_EQ(s.metin, "13.12.2024");
    EXPECT_EQ(sunucu.yollar(), (QStringList{arsiv(cumartesi), arsiv(cuma)}));
    // The list is stored under the day it was found for, not under the day that was asked.
    EXPECT_TRUE(doviz::_onbellekte("2024-12-13"));
    EXPECT_FALSE(doviz::_onbellekte("2024-12-14"));

    // Again: the Saturday's 404 is remembered, Friday comes from memory: no request at all.
    s = doviz::kur("USD", cumartesi, "satis");
    EXPECT_EQ(s.kur, D("35.0137"));
    EXPECT_EQ(doviz::kur("JPY", cuma).kur, D("0.21534"));
    EXPECT_EQ(sunucu.istekler().size(), 2);
}

TEST_F(Doviz, SixDaysWithoutAListGiveTheStatus) {
    // No archive day has an answer. The lookup tries the day asked and the five before it, 10 down
    // to 5 December, and reports the last status.
    auto s = doviz::kur("USD", QDate(2024, 12, 10));
    EXPECT_FALSE(s.var());
    EXPECT_EQ(s.metin, "TCMB: 404");
    QStringList beklenen;
    for (int n = 0; n <= 5; ++n) beklenen << arsiv(QDate(2024, 12, 10).addDays(-n));
    EXPECT_EQ(sunucu.yollar(), beklenen);
    // The same holiday asked again sends nothing.
    EXPECT_EQ(doviz::kur("USD", QDate(2024, 12, 10)).metin, "TCMB: 404");
    EXPECT_EQ(sunucu.yollar(), beklenen);
    // Today's list is not an archive list: its failure is asked again.
    sunucu.yanit(BUGUN_YOLU, durum(404));
    doviz::kur("USD", BUGUN);
    doviz::kur("USD", BUGUN);
    EXPECT_EQ(sunucu.sayi(BUGUN_YOLU), 2);
}

TEST_F(Doviz, MissingCurrencyStepsBackAndNamesTheCode) {
    const QDate g(2024, 12, 10);
    // Six valid lists, one for each day the lookup may try, and none of them has ZZZ.
    for (int n = 0; n <= 5; ++n)
        sunucu.yanit(arsiv(g.addDays(-n)), xml(liste(g.addDays(-n).toString("dd.MM.yyyy"))));
    auto s = doviz::kur("ZZZ", g);
    EXPECT_FALSE(s.var());
    // The last day tried did have a list, so the message names the code and not a status.
    EXPECT_EQ(s.metin, "TCMB listesinde ZZZ yok.");
    EXPECT_EQ(sunucu.istekler().size(), 6);
    for (int n = 0; n <= 5; ++n)
        EXPECT_TRUE(doviz::_onbellekte(g.addDays(-n).toString(Qt::ISODate)));
    // Every list is in memory now.
    EXPECT_EQ(doviz::kur("ZZZ", g).metin, "TCMB listesinde ZZZ yok.");
    EXPECT_EQ(sunucu.istekler().size(), 6);

    // When the oldest day has no list, its status is the message.
    doviz::_onbellek_temizle();
    sunucu.sil(arsiv(g.addDays(-5)));
    EXPECT_EQ(doviz::kur("ZZZ", g).metin, "TCMB: 404");
}

TEST_F(Doviz, SellingRateIsNeverTakenFromBuying) {
    const QDate g(2024, 12, 10);
    // Only the list two days earlier sells XDR.
    for (int n = 0; n <= 5; ++n) {
        QByteArray b = liste(g.addDays(-n).toString("dd.MM.yyyy"));
        if (n == 2)
            b.replace("<ForexSelling/>\r\n\t\t\t<BanknoteBuying/>",
                      "<ForexSelling>46.2</ForexSelling><BanknoteBuying/>");
        sunucu.yanit(arsiv(g.addDays(-n)), xml(b));
    }
    auto s = doviz::kur("XDR", g, "satis");
    EXPECT_EQ(s.kur, D("46.2"));
    // The lists of 10 and 9 December know XDR but only its buying rate. They are passed over, and
    // 8 December answers.
    EXPECT_EQ(s.metin, "08.12.2024");
    // Buying is quoted on the day asked, so this lookup does not step back.
    EXPECT_EQ(doviz::kur("XDR", g, "alis").kur, D("46.0513"));
    EXPECT_EQ(doviz::kur("XDR", g, "orta").metin, "TCMB listesinde XDR yok.");

    // No list sells it, and the oldest day has none: the message names the missing rate.
    doviz::_onbellek_temizle();
    // With 8 and 5 December gone, four lists still have XDR without a selling rate. That finding
    // outranks the 404 of the oldest day, unlike for ZZZ above, which no list knew at all.
    sunucu.sil(arsiv(g.addDays(-2)));
    sunucu.sil(arsiv(g.addDays(-5)));
    s = doviz::kur("XDR", g, "satis");
    EXPECT_FALSE(s.var());
    EXPECT_EQ(s.metin, "TCMB listesinde XDR için satış kuru yok.");
}

TEST_F(Doviz, ConnectionTroubleAnswersAtOnceAndIsTriedAgain) {
    doviz::Ayarlar kisa = doviz::ayarlar();
    // A short wait, so that one time-out fits well inside the limit checked below.
    kisa.zaman_asimi_ms = 400;
    doviz::ayarla(kisa);
    HttpYanit asili;
    // The server accepts the request and never answers.
    asili.askida = true;
    sunucu.varsayilan(asili);
    QElapsedTimer t;
    t.start();
    auto s = doviz::kur("USD", QDate(2024, 12, 10));
    EXPECT_LT(t.elapsed(), 2500);
    EXPECT_FALSE(s.var());
    EXPECT_TRUE(s.metin.startsWith("Kur alınamadı (internet bağlantısı?): Zaman aşımı"))
        << s.metin.toStdString();
    // One request shows that connection trouble ends the search at once; only a missing list or a
    // missing rate leads to an earlier day.
    EXPECT_EQ(sunucu.istekler().size(), 1);
    doviz::kur("USD", QDate(2024, 12, 10));
    // A time-out is not remembered the way an archive 404 is, so the same lookup asks again.
    EXPECT_EQ(sunucu.istekler().size(), 2);

    // A refused connection: nothing listens on the port any more.
    doviz::Ayarlar a = doviz::ayarlar();
    {
        // Lends its port only for this block; once it is destroyed, connecting to its address is
        // refused.
        HttpSunucu gecici;
        a.tcmb_kok = gecici.kok();
    }
    doviz::ayarla(a);
    s = doviz::kur("USD", QDate(2024, 12, 10));
    EXPECT_EQ(s.metin, "Kur alınamadı (internet bağlantısı?): Bağlantı reddedildi.");
}

TEST_F(Doviz, UnreadableListIsAFailureAndNothingIsCached) {
    // Cutting the sample at 3000 bytes leaves elements open. This is a failure of the download and
    // not a day without a list, so the search stops here.
    sunucu.yanit(arsiv(QDate(2024, 12, 13)), xml(ornek_liste().left(3000)));
    auto s = doviz::kur("USD", QDate(2024, 12, 13));
    EXPECT_FALSE(s.var());
    EXPECT_TRUE(
        s.metin.startsWith("Kur alınamadı (internet bağlantısı?): TCMB listesi okunamadı: "))
        << s.metin.toStdString();
    EXPECT_FALSE(doviz::_onbellekte("2024-12-13"));
    EXPECT_EQ(sunucu.istekler().size(), 1);  // no earlier day tried
}

TEST_F(Doviz, LaterDaysReadTheCurrentListButAreNotCachedAsKnown) {
    // CHF is taken out of the two newer lists, so only the one of 16 December can answer for it.
    sunucu.yanit(BUGUN_YOLU, xml(liste("18.12.2024", "CHF")));
    sunucu.yanit(arsiv(BUGUN.addDays(-1)), xml(liste("17.12.2024", "CHF")));
    sunucu.yanit(arsiv(BUGUN.addDays(-2)), xml(liste("16.12.2024")));
    const QDate ileri = BUGUN.addDays(3);
    auto s = doviz::kur("USD", ileri);
    EXPECT_EQ(s.kur, D("34.9507"));
    EXPECT_EQ(s.metin, "18.12.2024");
    for (int n = 0; n <= 3; ++n)
        EXPECT_FALSE(doviz::_onbellekte(BUGUN.addDays(n + 1).toString(Qt::ISODate)));
    EXPECT_TRUE(doviz::_onbellekte(BUGUN.toString(Qt::ISODate)));

    // The current list lacks CHF: one download of it, then yesterday and the day before.
    doviz::_onbellek_temizle();
    sunucu.istekleri_sil();
    // From 21 December the six days end at 16 December. The days 21 to 18 all mean the current
    // list, which is downloaded just once.
    s = doviz::kur("CHF", ileri);
    EXPECT_EQ(s.kur, D("39.1187"));
    EXPECT_EQ(s.metin, "16.12.2024");
    EXPECT_EQ(sunucu.yollar(),
              (QStringList{BUGUN_YOLU, arsiv(BUGUN.addDays(-1)), arsiv(BUGUN.addDays(-2))}));
}

TEST_F(Doviz, WithoutADateOneDownloadAtMost) {
    // Without a date there is no stepping back, so the first status is the answer.
    sunucu.yanit(BUGUN_YOLU, durum(500));
    auto s = doviz::kur("USD");
    EXPECT_EQ(s.metin, "TCMB: 500");
    EXPECT_EQ(sunucu.istekler().size(), 1);
    EXPECT_FALSE(doviz::_onbellekte("bugun"));

    sunucu.yanit(BUGUN_YOLU, xml(ornek_liste()));
    // The list is good and only lacks the code, so it is kept and the EUR lookup below needs no
    // request.
    s = doviz::kur("ZZZ");
    EXPECT_EQ(s.metin, "TCMB listesinde ZZZ yok.");
    EXPECT_EQ(sunucu.istekler().size(), 2);
    s = doviz::kur("EUR", std::nullopt, "satis");
    EXPECT_EQ(s.kur, D("36.5725"));
    EXPECT_EQ(s.metin, "13.12.2024");
    EXPECT_EQ(sunucu.istekler().size(), 2);
    // The list asked for without a date has its own key, apart from the entry under today's date.
    EXPECT_TRUE(doviz::_onbellekte("bugun"));
    EXPECT_FALSE(doviz::_onbellekte(BUGUN.toString(Qt::ISODate)));
}

TEST_F(Doviz, TodaysListIsAlwaysFetchedAndRenewsTodaysLookups) {
    // A list still dated the day before is accepted for today and stored under today's date.
    sunucu.yanit(BUGUN_YOLU, xml(liste("17.12.2024")));
    EXPECT_EQ(doviz::kur("USD", BUGUN).metin, "17.12.2024");
    EXPECT_EQ(sunucu.istekler().size(), 1);

    sunucu.yanit(BUGUN_YOLU, xml(liste("18.12.2024")));
    // tcmb_bugun passes the cache by but writes its result there. One lookup and two such calls
    // make three requests, and the following lookup sees the new date without a fourth.
    doviz::KurListesi l = doviz::tcmb_bugun();
    EXPECT_EQ(l.tarih, "18.12.2024");
    EXPECT_EQ(doviz::tcmb_bugun().tarih, "18.12.2024");
    EXPECT_EQ(sunucu.istekler().size(), 3);
    EXPECT_EQ(doviz::kur("USD", BUGUN).metin, "18.12.2024");
    EXPECT_EQ(sunucu.istekler().size(), 3);
    EXPECT_FALSE(doviz::_onbellekte("bugun"));

    // A failure raises and leaves the stored list alone.
    sunucu.yanit(BUGUN_YOLU, durum(503));
    try {
        doviz::tcmb_bugun();
        ADD_FAILURE();
    } catch (const doviz::DurumHatasi& e) {
        EXPECT_EQ(e.durum(), 503);
        EXPECT_TRUE(e.mesaj().contains("503"));
    }
    // A list without any usable rate is a failure too.
    sunucu.yanit(BUGUN_YOLU, xml(kucuk_liste(para_xml("USD", "1", "0", "0"), "19.12.2024")));
    EXPECT_THROW(doviz::tcmb_bugun(), doviz::IndirmeHatasi);
    EXPECT_EQ(doviz::_onbellekte(BUGUN.toString(Qt::ISODate))->tarih, "18.12.2024");
}

// ---- the web client ----------------------------------------------------------

TEST_F(Doviz, RequestCarriesOnlyItsHeaders) {
    HttpYanit y = xml(ornek_liste());
    // The answer sets a cookie; the second request shows that it is not sent back.
    y.basliklar << qMakePair(QByteArray("Set-Cookie"), QByteArray("oturum=abc; Path=/"));
    sunucu.yanit(BUGUN_YOLU, y);
    doviz::tcmb_bugun();
    doviz::tcmb_bugun();
    const auto ist = sunucu.istekler();
    ASSERT_EQ(ist.size(), 2);
    for (const auto& i : ist) {
        // ham holds the request as it arrived, so header names and values are checked in their raw
        // form.
        EXPECT_TRUE(i.ham.startsWith("GET /kurlar/today.xml HTTP/1.1\r\n")) << i.ham.constData();
        EXPECT_TRUE(i.ham.contains("\r\nUser-Agent: Tarvelo-Rizu\r\n")) << i.ham.constData();
        EXPECT_FALSE(i.ham.toLower().contains("cookie")) << i.ham.constData();
    }
}

TEST_F(Doviz, PlainHttpOnlyWhenAllowed) {
    sunucu.yanit(BUGUN_YOLU, xml(ornek_liste()));
    doviz::Ayarlar a = doviz::ayarlar();
    // The server would answer, so the empty request log at the end proves that the refusal comes
    // before any connection.
    a.duz_http_izni = false;
    doviz::ayarla(a);
    EXPECT_THROW(doviz::tcmb_bugun(), doviz::IndirmeHatasi);
    EXPECT_THROW(doviz::piyasa(), doviz::IndirmeHatasi);
    // With plain HTTP allowed again, another scheme must still be refused.
    a.tcmb_kok = "ftp://127.0.0.1";
    a.duz_http_izni = true;
    doviz::ayarla(a);
    EXPECT_THROW(doviz::tcmb_bugun(), doviz::IndirmeHatasi);
    EXPECT_TRUE(sunucu.istekler().isEmpty());
}

TEST_F(Doviz, TransportFailures) {
    struct Durum {
        const char* ad;
        HttpYanit yanit;
        QString metin;
    };
    // One byte above the cap.
    HttpYanit buyuk = xml(QByteArray(doviz::TCMB_SINIR + 1, ' '));
    HttpYanit buyuk_uzunluksuz = buyuk;
    // Without a stated length the size can be noticed only while the body is being read.
    buyuk_uzunluksuz.uzunluksuz = true;
    HttpYanit asili;
    asili.askida = true;
    HttpYanit damla = xml(ornek_liste());
    // Each piece arrives well within the 2500 ms wait, so only the limit on the whole time, 1000
    // ms here, can end this download.
    damla.damla_ms = 100;  // always within the wait, never within the whole time
    HttpYanit dongu;
    dongu.durum = 302;
    // Points back to the same path, so the chain never ends by itself.
    dongu.basliklar = {{"Location", BUGUN_YOLU.toUtf8()}};
    const std::vector<Durum> durumlar = {
        {"buyuk", buyuk, "524288"},
        {"buyuk uzunluksuz", buyuk_uzunluksuz, "524288"},
        {"asili", asili, "Zaman aşımı"},
        {"damla", damla, "Zaman aşımı"},
        {"yonlendirme dongusu", dongu, "Çok fazla yönlendirme."},
        {"durum", durum(404), "HTTP 404"},
    };
    doviz::Ayarlar a = doviz::ayarlar();
    a.toplam_sure_ms = 1000;
    doviz::ayarla(a);
    for (const auto& d : durumlar) {
        sunucu.yanit(BUGUN_YOLU, d.yanit);
        QElapsedTimer t;
        t.start();
        try {
            doviz::tcmb_bugun();
            ADD_FAILURE() << d.ad;
        } catch (const doviz::IndirmeHatasi& e) {
            EXPECT_TRUE(e.mesaj().contains(d.metin)) << d.ad << ": " << e.what();
        }
        EXPECT_LT(t.elapsed(), 3000) << d.ad;
        EXPECT_FALSE(doviz::_onbellekte(BUGUN.toString(Qt::ISODate))) << d.ad;
    }
}

TEST_F(Doviz, FollowsRedirectsWithinTheCapAndReadsUpToTheSizeCap) {
    HttpYanit y;
    // Two steps, from the list to /ara1 and on to /ara2, both given as paths without a host.
    y.durum = 301;
    y.basliklar = {{"Location", "/ara1"}};
    sunucu.yanit(BUGUN_YOLU, y);
    y.basliklar = {{"Location", "/ara2"}};
    sunucu.yanit("/ara1", y);
    // Exactly at the cap: padded with blanks after the root.
    QByteArray b = ornek_liste();
    // White space after the root element is legal in XML, so the padded document is still valid at
    // exactly the size cap.
    b += QByteArray(doviz::TCMB_SINIR - b.size(), ' ');
    sunucu.yanit("/ara2", xml(b));
    EXPECT_EQ(doviz::tcmb_bugun().bul("USD")->alis, D("34.9507"));
    // Qt may send a request again on a fresh connection when the old one closes
    // under it; the chain itself is what counts.
    QStringList zincir = sunucu.yollar();
    // unique drops only neighbouring repeats, so a repeated request disappears while a step back
    // to an earlier path would still show.
    zincir.erase(std::unique(zincir.begin(), zincir.end()), zincir.end());
    EXPECT_EQ(zincir, (QStringList{BUGUN_YOLU, "/ara1", "/ara2"}));
}

// ---- market feed ---------------------------------------------------------------

namespace {
HttpYanit json(const QByteArray& govde) {
    HttpYanit y;
    y.govde = govde;
    y.basliklar = {{"Content-Type", "application/json"}};
    return y;
}
}  // namespace

TEST_F(Doviz, MarketFeedIsRead) {
    QFile f(doviz_test::ornek("piyasa_today.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    sunucu.yanit("/v4/today.json", json(f.readAll()));
    const doviz::KurListesi l = doviz::piyasa();
    EXPECT_EQ(l.tarih, "2024-12-13 17:45:03");
    // Only these two currencies are taken from the feed.
    EXPECT_EQ(l.kurlar.keys(), (QStringList{"EUR", "USD"}));
    EXPECT_EQ(l.bul("USD")->alis, D("34.9412"));
    EXPECT_EQ(l.bul("USD")->satis, D("34.9712"));
    EXPECT_EQ(l.bul("EUR")->satis, D("36.5612"));
    // Nothing is cached: a second call asks again.
    doviz::piyasa();
    EXPECT_EQ(sunucu.sayi("/v4/today.json"), 2);
}

TEST(DovizPiyasaBelge, Members) {
    struct Durum {
        const char* ad;
        QByteArray govde;
        QString tarih;
        QStringList kodlar;
    };
    // USD and EUR need both rates above zero, otherwise the currency is left out without an error.
    // Other currencies and extra members are ignored, and a feed with a date but no usable rate
    // gives an empty list.
    const std::vector<Durum> durumlar = {
        {"metin ve sayi ayni",
         R"({"Update_Date":"2024-12-13 17:45:03","USD":{"Buying":34.95,"Selling":"34.95"},"EUR":{"Buying":36,"Selling":36.5}})",
         "2024-12-13 17:45:03",
         {"EUR", "USD"}},
        {"satis yok",
         R"({"Update_Date":"2024-12-13 17:45:03","USD":{"Buying":"1.5"},"EUR":{"Buying":"2","Selling":"2.1"}})",
         "2024-12-13 17:45:03",
         {"EUR"}},
        {"bos uye",
         R"({"Update_Date":"2024-12-13 17:45:03","USD":{},"EUR":{"Buying":"2","Selling":"2.1"}})",
         "2024-12-13 17:45:03",
         {"EUR"}},
        {"null uye",
         R"({"Update_Date":"2024-12-13 17:45:03","USD":null,"EUR":{"Buying":"2","Selling":"2.1"}})",
         "2024-12-13 17:45:03",
         {"EUR"}},
        {"hic kur yok", R"({"Update_Date":"2024-12-13 17:45:03"})", "2024-12-13 17:45:03", {}},
        {"tamamlanmamis",
         R"({"Update_Date":"2024-12-13 17:45:03","USD":{"Buying":"1.5"},"EUR":{"Selling":"2"}})",
         "2024-12-13 17:45:03",
         {}},
        {"sifir",
         R"({"Update_Date":"2024-12-13 17:45:03","USD":{"Buying":0,"Selling":"1"},"EUR":{"Buying":"2","Selling":"2.1"}})",
         "2024-12-13 17:45:03",
         {"EUR"}},
        {"eksi",
         R"({"Update_Date":"2024-12-13 17:45:03","USD":{"Buying":"-1","Selling":"1"},"EUR":{"Buying":"2","Selling":"2.1"}})",
         "2024-12-13 17:45:03",
         {"EUR"}},
        {"diger uyeler",
         R"({"Update_Date":"2024-12-13 17:45:03","GBP":{"Buying":"4","Selling":"5"},"x":[1,2],"EUR":{"Buying":"2","Selling":"2.1","Name":"Euro"}})",
         "2024-12-13 17:45:03",
         {"EUR"}},
    };
    for (const auto& d : durumlar) {
        try {
            const auto l = doviz::_piyasa_coz(d.govde);
            EXPECT_EQ(l.tarih, d.tarih) << d.ad;
            EXPECT_EQ(l.kurlar.keys(), d.kodlar) << d.ad;
        } catch (const doviz::IndirmeHatasi& e) {
            ADD_FAILURE() << d.ad << ": " << e.what();
        }
    }
    const auto l = doviz::_piyasa_coz(durumlar[0].govde);
    // 34.95 comes once as a JSON number and once as text; both must read as exactly the same
    // decimal.
    EXPECT_EQ(l.bul("USD")->alis, l.bul("USD")->satis);
    EXPECT_EQ(l.bul("EUR")->alis, D("36"));
    EXPECT_EQ(l.bul("EUR")->satis, D("36.5"));
}

TEST(DovizPiyasaBelge, BadFeedsFailWhole) {
    // Unlike zero or negative rates, a rate that is no plain decimal fails the whole feed, even
    // beside a good EUR. A member that is not an object and a blank date do the same, and 5000
    // nested arrays must end in an error.
    const std::vector<std::pair<const char*, QByteArray>> durumlar = {
        {"bos", ""},
        {"json degil", "<html>503</html>"},
        {"yarim", R"({"USD":{"Buying":"1.5","Selling":"1.6"})"},
        {"dizi", R"([{"USD":{"Buying":"1.5","Selling":"1.6"}}])"},
        {"metin", R"("USD")"},
        {"nesne olmayan uye", R"({"USD":"34.95","EUR":{"Buying":"2","Selling":"2.1"}})"},
        {"gecersiz utf8",
         "{\"Update_Date\":\"\xff\xfe\",\"USD\":{\"Buying\":\"1.5\",\"Selling\":\"1.6\"}}"},
        {"hepsi virgullu", R"({"USD":{"Buying":"34,95","Selling":"35,01"}})"},
        {"virgul",
         R"({"USD":{"Buying":"34,95","Selling":"35,01"},"EUR":{"Buying":"2","Selling":"2.1"}})"},
        {"binlik", R"({"EUR":{"Buying":"2","Selling":"1,234.5"}})"},
        {"derin", QByteArray(5000, '[') + QByteArray(5000, ']')},
        {"tarih yok", R"({"USD":{"Buying":"1.5","Selling":"1.6"}})"},
        {"bos tarih", R"({"Update_Date":"","USD":{"Buying":"1.5","Selling":"1.6"}})"},
        {"bosluk tarih", R"({"Update_Date":"  ","USD":{"Buying":"1.5","Selling":"1.6"}})"},
    };
    for (const auto& [ad, govde] : durumlar)
        EXPECT_THROW(doviz::_piyasa_coz(govde), doviz::IndirmeHatasi) << ad;
}

TEST_F(Doviz, MarketFeedTransportFailures) {
    sunucu.yanit("/v4/today.json", durum(503));
    try {
        doviz::piyasa();
        ADD_FAILURE();
    } catch (const doviz::DurumHatasi& e) {
        EXPECT_EQ(e.durum(), 503);
    }
    QByteArray b =
        R"({"Update_Date":"2024-12-13 17:45:03","USD":{"Buying":"1.5","Selling":"1.6"},"x":")";
    // The 2 stands for the closing quote and brace added here, so the total is exactly
    // PIYASA_SINIR bytes.
    b += QByteArray(doviz::PIYASA_SINIR - b.size() - 2, 'a') + "\"}";
    sunucu.yanit("/v4/today.json", json(b));  // exactly at the cap
    EXPECT_EQ(doviz::piyasa().bul("USD")->alis, D("1.5"));
    // Goes in before the closing quote and brace, so the JSON stays valid and only the one extra
    // byte can be the reason for the refusal.
    b.insert(b.size() - 2, "a");
    sunucu.yanit("/v4/today.json", json(b));
    EXPECT_THROW(doviz::piyasa(), doviz::IndirmeHatasi);
}

// ---- threads and shutdown ------------------------------------------------------

TEST_F(Doviz, ConcurrentLookupsShareTheCache) {
    sunucu.yanit(arsiv(QDate(2024, 12, 13)), xml(ornek_liste()));
    sunucu.yanit(BUGUN_YOLU, xml(liste("18.12.2024")));
    // The threads only count right answers; the check comes after all of them are joined.
    std::atomic<int> dogru{0};
    std::vector<std::thread> isler;
    for (int i = 0; i < 8; ++i)
        isler.emplace_back([&, i] {
            for (int j = 0; j < 5; ++j) {
                // Threads 0 and 4 download the current list ten times in all. The other six do 30
                // lookups for a Sunday, which must end at Friday's list.
                if (i % 4 == 0) {
                    if (doviz::tcmb_bugun().tarih == "18.12.2024") ++dogru;
                } else {
                    auto s = doviz::kur("USD", QDate(2024, 12, 15));
                    if (s.kur == D("34.9507") && s.metin == "13.12.2024") ++dogru;
                }
            }
        });
    for (auto& t : isler) t.join();
    // 8 threads × 5 calls.
    EXPECT_EQ(dogru.load(), 40);
}

TEST_F(Doviz, ShutdownAbortsOutstandingRequests) {
    HttpYanit asili;
    asili.askida = true;
    sunucu.yanit(BUGUN_YOLU, asili);
    doviz::Ayarlar a = doviz::ayarlar();
    // Far above the two seconds allowed below, so only kapat can end the wait in time.
    a.zaman_asimi_ms = 20000;
    a.toplam_sure_ms = 20000;
    doviz::ayarla(a);
    // Written by the thread and read only after join, so it needs no lock.
    QString hata;
    std::thread is([&] {
        try {
            doviz::tcmb_bugun();
        } catch (const doviz::IndirmeHatasi& e) {
            hata = e.mesaj();
        }
    });
    while (sunucu.istekler().isEmpty()) QThread::msleep(10);
    // The server has received the request by now, so kapat meets a download that is really under
    // way.
    QElapsedTimer t;
    t.start();
    doviz::kapat();
    is.join();
    EXPECT_LT(t.elapsed(), 2000);
    EXPECT_TRUE(hata.contains("iptal")) << hata.toStdString();
    // After shutdown nothing more is asked.
    auto s = doviz::kur("USD", QDate(2024, 12, 13));
    // After kapat a lookup answers with a message and does not throw, and the unchanged request
    // count shows that it never reached the server.
    EXPECT_FALSE(s.var());
    EXPECT_TRUE(s.metin.contains("kapanıyor"));
    EXPECT_EQ(sunucu.istekler().size(), 1);

    // Undoes the shutdown, after which lookups work again in the same process.
    doviz::_ag_sifirla();
    sunucu.yanit(arsiv(QDate(2024, 12, 13)), xml(ornek_liste()));
    EXPECT_EQ(doviz::kur("USD", QDate(2024, 12, 13)).kur, D("34.9507"));
}

TEST_F(Doviz, BackgroundLookupReportsToALivingReceiverOnly) {
    sunucu.yanit(arsiv(QDate(2024, 12, 13)), xml(ornek_liste()));
    QObject alici;
    std::optional<doviz::KurSonucu> gelen;
    // Records where the callback ran: it must be the receiver's thread and not a worker.
    QThread* gelen_is = nullptr;
    doviz::kur_arkaplanda(&alici, "EUR", QDate(2024, 12, 13), "satis",
                          [&](const doviz::KurSonucu& s) {
                              gelen = s;
                              gelen_is = QThread::currentThread();
                          });
    QElapsedTimer t;
    // The answer is delivered through this thread's event loop, so the loop below has to process
    // events; it gives up after three seconds.
    t.start();
    while (!gelen && t.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(gelen);
    EXPECT_EQ(gelen->kur, D("36.5725"));
    EXPECT_EQ(gelen_is, QThread::currentThread());

    // The receiver is gone before the answer: nothing is called.
    HttpYanit yavas = xml(ornek_liste());
    yavas.damla_ms = 0;
    sunucu.yanit(arsiv(QDate(2024, 12, 12)), yavas);
    bool cagrildi = false;
    {
        // Destroyed at the end of this block, right after the lookup has been started.
        QObject gecici;
        doviz::kur_arkaplanda(&gecici, "USD", QDate(2024, 12, 12), "alis",
                              [&](const doviz::KurSonucu&) { cagrildi = true; });
    }
    // Lets the worker finish and then runs the pending events, so that a wrong call would have had
    // its chance before the check.
    QThreadPool::globalInstance()->waitForDone(3000);
    QCoreApplication::processEvents();
    // processEvents does not carry out deferred deletions by itself, so they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(cagrildi);
}

TEST_F(Doviz, ACompressedAnswerThatInflatesTooFarIsToldAsTooLarge) {
    const QString yol = QDir::temp().filePath("doviz_bomba_test.gz");
    // A list sent compressed is read as it is.
    yardim::python("import gzip, sys\n"
                   "open(sys.argv[1], 'wb').write(gzip.compress(open(sys.argv[2], 'rb').read()))\n",
                   {yol, doviz_test::ornek("tcmb_13122024.xml")});
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The body is the gzip data itself; the header added below tells the client to unpack it.
    HttpYanit liste_y = xml(f.readAll());
    f.close();
    liste_y.basliklar.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
    sunucu.yanit(BUGUN_YOLU, liste_y);
    EXPECT_EQ(doviz::tcmb_bugun().bul("USD")->alis, D("34.9507"));
    doviz::_onbellek_temizle();

    // 400 MB of blanks, sent gzip-compressed in well under a megabyte.
    yardim::python("import gzip, sys\n"
                   "open(sys.argv[1], 'wb').write(gzip.compress(b' ' * 400_000_000, 6))\n",
                   {yol});
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The answer is held in memory from here on, so the file can be removed before the download.
    HttpYanit y = xml(f.readAll());
    f.close();
    QFile::remove(yol);
    y.basliklar.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
    sunucu.yanit(BUGUN_YOLU, y);
    QElapsedTimer t;
    t.start();
    try {
        doviz::tcmb_bugun();
        FAIL() << "read";
    } catch (const doviz::IndirmeHatasi& e) {
        // The refusal has to come from the size of the unpacked data. A time-out would mean that
        // the client went on unpacking.
        EXPECT_FALSE(e.mesaj().contains("Zaman aşımı")) << e.mesaj().toStdString();
        EXPECT_TRUE(e.mesaj().contains("çok büyük")) << e.mesaj().toStdString();
    }
    // Also below the 2500 ms wait of the fixture.
    EXPECT_LT(t.elapsed(), 2500);
}
