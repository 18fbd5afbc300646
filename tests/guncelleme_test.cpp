#include "guncelleme.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QThread>

#include "yardim/deneme_sunucusu.h"
#include "yardim/http_sunucu.h"
#include "yardim/yardim.h"

using guncelleme::bilgi_ile;
using yardim::DenemeIstegi;
using yardim::DenemeSunucusu;
using yardim::HttpCevap;

namespace {

class Ortam : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char ad[] = "guncelleme_test";
        static char* argv[] = {ad, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
};
const auto* ortam = ::testing::AddGlobalTestEnvironment(new Ortam);

QJsonValue json(const char* metin) {
    auto d = guncelleme::belge_coz(QByteArray(metin));
    EXPECT_TRUE(d.has_value()) << metin;
    return d.value_or(QJsonValue());
}

guncelleme::Sonuc tr(const char* belge, const QString& dil = "tr") {
    return bilgi_ile(json(belge), dil, "cari", "1.5");
}

QStringList anahtar(const QList<QString>& l) { return QStringList(l); }

}  // namespace

TEST(SurumAnahtari, DigitRunsAsWholeNumbers) {
    struct Durum {
        QString s;
        QStringList anahtar;
    } durumlar[] = {
        {"", {"0"}},
        {QString(), {"0"}},
        {"beta", {"0"}},
        {"v2.0-rc3", {"2", "0", "3"}},
        {"1.2.3.4.5", {"1", "2", "3", "4"}},
        {"007.010", {"7", "10"}},
        {"1.000", {"1", "0"}},
        {"123456789012345678901234567890", {"123456789012345678901234567890"}},
    };
    for (const auto& d : durumlar)
        EXPECT_EQ(anahtar(guncelleme::surum_anahtari(d.s)), d.anahtar) << d.s.toStdString();
}

TEST(SurumAnahtari, NewerComparisonTable) {
    struct Durum {
        const char* mevcut;
        const char* uzak;
        bool yeni;
    } durumlar[] = {
        {"1.5", "1.5", false},
        {"1.5", "1.6", true},
        {"1.5", "1.10", true},
        {"1.5", "1.05", false},
        {"1", "1.0", true},
        {"", "0.1", true},
        {"1.5", "beta", false},
        {"0.29", "0.30", true},
        {"0.30", "1.0", true},
        {"1.0", "1.0.1", true},
        {"0.29", "0.3", false},
        {"v1.2", "1.2", false},
        {"1.2.3.4", "1.2.3.4.9", false},
        {"1.6", "1.5", false},
        {"9", "10", true},
        {"99999999999999999999", "100000000000000000000", true},
        {"100000000000000000000", "99999999999999999999", false},
    };
    for (const auto& d : durumlar)
        EXPECT_EQ(guncelleme::yeni_mi(d.mevcut, d.uzak), d.yeni) << d.mevcut << " -> " << d.uzak;
}

TEST(GuvenliAdres, OnlyTheMakersSiteOverHttps) {
    struct Durum {
        QString adres;
        bool kabul;
    } durumlar[] = {
        {"https://tarvelo.com.tr/indir", true},
        {"https://www.tarvelo.com.tr/indir?x=1", true},
        {"https://a.b.tarvelo.com.tr", true},
        {"HTTPS://TARVELO.COM.TR/Indir", true},
        {"https://tarvelo.com.tr./indir", true},
        {"https://tarvelo.com.tr:8443/indir", true},
        {"https://:sifre@tarvelo.com.tr/", true},
        {"http://tarvelo.com.tr/indir", false},
        {"https://xtarvelo.com.tr/indir", false},
        {"https://tarvelo.com.tr.kotu.com/indir", false},
        {"https://kullanici@tarvelo.com.tr/", false},
        {"https://kullanici:sifre@tarvelo.com.tr/", false},
        {"https://tarvelo.com.tr@kotu.com/", false},
        {"https://kotu.com\\@tarvelo.com.tr/", false},
        {"https://kotu.com/tarvelo.com.tr", false},
        {"/indir", false},
        {"tarvelo.com.tr/indir", false},
        {"", false},
        {QString(), false},
        {"https://[::1/", false},
        {"javascript:alert(1)//tarvelo.com.tr", false},
        {" https://tarvelo.com.tr/", false},
        {"https://tarvelo.com.tr/ x", false},
        {"ftp://tarvelo.com.tr/", false},
    };
    for (const auto& d : durumlar)
        EXPECT_EQ(guncelleme::guvenli_adres(d.adres), d.kabul) << d.adres.toStdString();
}

TEST(GuvenliEposta, OnePlainMailboxOnly) {
    struct Durum {
        QString adres;
        bool kabul;
    } durumlar[] = {
        {"destek@tarvelo.com.tr", true},
        {"ali.veli+cari@ornek-firma.com", true},
        {"destek@tarvelo.com.tr?cc=kotu@kotu.com", false},
        {"destek@tarvelo.com.tr&body=x", false},
        {"a@b.com,c@d.com", false},
        {"a@b.com;c@d.com", false},
        {"destek @tarvelo.com.tr", false},
        {"destek@tarvelo.com.tr\n", false},
        {"destek%40kotu.com@tarvelo.com.tr", false},
        {"a@b@c.com", false},
        {"@tarvelo.com.tr", false},
        {"destek@", false},
        {"destek@localhost", false},
        {"destek@-kotu.com", false},
        {".destek@tarvelo.com.tr", false},
        {"a..b@tarvelo.com.tr", false},
        {"<destek@tarvelo.com.tr>", false},
        {"destek@tarvelo.com.tr#x", false},
        {"", false},
    };
    for (const auto& d : durumlar)
        EXPECT_EQ(guncelleme::guvenli_eposta(d.adres), d.kabul) << d.adres.toStdString();
}

TEST(BelgeCoz, StrictUtf8AndJsonOfAnyKind) {
    EXPECT_TRUE(guncelleme::belge_coz(R"({"cari":{"surum":"1.6"}})").has_value());
    EXPECT_EQ(guncelleme::belge_coz("  [1, 2] \n")->toArray().size(), 2);
    EXPECT_EQ(guncelleme::belge_coz("\"metin\"")->toString(), "metin");
    EXPECT_EQ(guncelleme::belge_coz("1.5")->toDouble(), 1.5);
    EXPECT_TRUE(guncelleme::belge_coz("null")->isNull());
    for (const QByteArray& kotu :
         {QByteArray(), QByteArray("   "), QByteArray("{"), QByteArray("{\"a\":1} x"),
          QByteArray("1,2"), QByteArray("1],[2"), QByteArray("{\"a\":\"\xff\"}"),
          QByteArray("{\"a\":\"\xc3\"}"), QByteArray("\xEF\xBB\xBF{\"cari\":{\"surum\":\"1.6\"}}"),
          QByteArray("{'a':1}"), QByteArray("{\"a\":1,}")})
        EXPECT_FALSE(guncelleme::belge_coz(kotu).has_value()) << kotu.toStdString();
}

TEST(BelgeCoz, CutAtTheSizeCap) {
    const QByteArray belge = R"({"cari":{"surum":"1.6"}})";
    QByteArray bosluklu = belge + QByteArray(guncelleme::AZAMI_BOYUT, ' ') + "garbage";
    EXPECT_TRUE(guncelleme::belge_coz(bosluklu).has_value());
    QByteArray uzun =
        R"({"cari":{"surum":"1.6","notlar":")" + QByteArray(guncelleme::AZAMI_BOYUT, 'x') + "\"}}";
    EXPECT_FALSE(guncelleme::belge_coz(uzun).has_value());
}

TEST(Bilgi, MinimalEntry) {
    auto b = tr(R"({"cari":{"surum":"1.6"}})");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->mevcut, "1.5");
    EXPECT_EQ(b->son, "1.6");
    EXPECT_TRUE(b->yeni);
    EXPECT_EQ(b->indir, "https://tarvelo.com.tr");
    EXPECT_EQ(b->notlar, "");
    EXPECT_EQ(b->destek, "");
}

TEST(Bilgi, LanguageFieldsAndFallbacks) {
    const char* belge = R"({"cari":{"surum":"1.6",
        "indir_tr":"https://tarvelo.com.tr/tr","indir_en":"https://tarvelo.com.tr/en","indir":"https://tarvelo.com.tr/x",
        "notlar_tr":"Türkçe","notlar_en":"English","notlar":"Genel"}})";
    EXPECT_EQ(tr(belge)->indir, "https://tarvelo.com.tr/tr");
    EXPECT_EQ(tr(belge)->notlar, "Türkçe");
    EXPECT_EQ(tr(belge, "en")->indir, "https://tarvelo.com.tr/en");
    EXPECT_EQ(tr(belge, "en")->notlar, "English");
    // Only exactly "en" selects English.
    for (const QString& dil : {QString("EN"), QString("en-US"), QString()})
        EXPECT_EQ(tr(belge, dil)->notlar, "Türkçe") << dil.toStdString();

    const char* genel = R"({"cari":{"surum":"1.6","indir_tr":"","indir":"https://tarvelo.com.tr/x",
        "notlar_tr":null,"notlar":"Genel"}})";
    EXPECT_EQ(tr(genel)->indir, "https://tarvelo.com.tr/x");
    EXPECT_EQ(tr(genel)->notlar, "Genel");
    EXPECT_EQ(tr(genel, "en")->indir, "https://tarvelo.com.tr/x");
}

TEST(Bilgi, UnsafeDownloadLinkGivesTheHomePage) {
    // A refused language link is not replaced by "indir".
    auto b = tr(
        R"({"cari":{"surum":"1.6","indir_tr":"http://tarvelo.com.tr/x","indir":"https://tarvelo.com.tr/y"}})");
    EXPECT_EQ(b->indir, "https://tarvelo.com.tr");
    EXPECT_EQ(tr(R"({"cari":{"surum":"1.6","indir":"https://kotu.com/kurulum.exe"}})")->indir,
              "https://tarvelo.com.tr");
}

TEST(Bilgi, NotesCutAt600CodePoints) {
    QString notlar = QString(599, u'a') + QStringLiteral("ğ𝄞b");
    QJsonObject giris{{"surum", "1.6"}, {"notlar", notlar}};
    auto b = bilgi_ile(QJsonObject{{"cari", giris}}, "tr", "cari", "1.5");
    EXPECT_EQ(b->notlar, QString(599, u'a') + QStringLiteral("ğ"));
    giris["notlar"] = QString(598, u'a') + QStringLiteral("𝄞b");
    b = bilgi_ile(QJsonObject{{"cari", giris}}, "tr", "cari", "1.5");
    EXPECT_EQ(b->notlar, QString(598, u'a') + QStringLiteral("𝄞b"));
}

TEST(Bilgi, SupportAddressOnlyWhenPlain) {
    EXPECT_EQ(tr(R"({"cari":{"surum":"1"},"destek":"yardim@tarvelo.com.tr"})")->destek,
              "yardim@tarvelo.com.tr");
    for (const char* belge :
         {R"({"cari":{"surum":"1"},"destek":null})", R"({"cari":{"surum":"1"},"destek":""})",
          R"({"cari":{"surum":"1"}})", R"({"cari":{"surum":"1"},"destek":"a@b.com?bcc=c@d.com"})",
          R"({"cari":{"surum":"1"},"destek":"a@b.com, c@d.com"})",
          R"({"cari":{"surum":"1"},"destek":42})"})
        EXPECT_EQ(tr(belge)->destek, "") << belge;
}

TEST(Bilgi, NoUsableEntry) {
    for (const char* belge :
         {"[1,2]", "\"cari\"", "3", "null", "{}", R"({"baska":{"surum":"9"}})", R"({"cari":"1.6"})",
          R"({"cari":[{"surum":"1.6"}]})", R"({"cari":{}})", R"({"cari":{"surum":""}})",
          R"({"cari":{"surum":null}})", R"({"cari":{"surum":0}})", R"({"cari":{"surum":false}})",
          R"({"cari":{"notlar":"x"}})"})
        EXPECT_FALSE(tr(belge)) << belge;
}

TEST(Bilgi, NumbersInTextFields) {
    EXPECT_EQ(tr(R"({"cari":{"surum":1.6}})")->son, "1.6");
    EXPECT_EQ(tr(R"({"cari":{"surum":1.10}})")->son, "1.1");
    EXPECT_EQ(tr(R"({"cari":{"surum":2}})")->son, "2");
    // The number's own form counts: 2.0 is the version 2.0, key (2, 0).
    EXPECT_EQ(tr(R"({"cari":{"surum":2.0}})")->son, "2.0");
    EXPECT_EQ(tr(R"({"cari":{"surum":20e-1}})")->son, "2.0");
    EXPECT_EQ(guncelleme::surum_anahtari(tr(R"({"cari":{"surum":2.0}})")->son),
              (QList<QString>{"2", "0"}));
    EXPECT_EQ(tr(R"({"cari":{"surum":-3.0}})")->son, "-3.0");
    EXPECT_FALSE(tr(R"({"cari":{"surum":0.0}})"));
    EXPECT_EQ(tr(R"({"cari":{"surum":1.6,"notlar":true}})")->notlar, "true");
    EXPECT_TRUE(tr(R"({"cari":{"surum":1.6}})")->yeni);
}

TEST(Bilgi, InstalledVersionAndProductKey) {
    auto b = guncelleme::bilgi(json(R"({"cari":{"surum":"1.5"}})"));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->mevcut, "1.5");
    EXPECT_FALSE(b->yeni);
    EXPECT_EQ(guncelleme::kullanici_ajani("cari"), "Tarvelo-cari");
    EXPECT_EQ(guncelleme::kullanici_ajani(""), "Tarvelo-program");
}

// ---- against a local server ----------------------------------------------------

class Sunucu : public ::testing::Test {
  protected:
    void SetUp() override {
        guncelleme::son_ayarla(nullptr);
        guncelleme::zaman_asimi_ayarla(1500);
    }
    void TearDown() override {
        guncelleme::durdur();
        guncelleme::adres_ayarla(QUrl(QString::fromLatin1(guncelleme::ADRES)));
        guncelleme::zaman_asimi_ayarla(0);
        guncelleme::son_ayarla(nullptr);
    }
    // Serves `c` for every request and points the check at the server.
    std::unique_ptr<DenemeSunucusu> sun(HttpCevap c) {
        auto s = std::make_unique<DenemeSunucusu>([c](const DenemeIstegi&) { return c; });
        guncelleme::adres_ayarla(QUrl(QString::fromLatin1(s->adres())));
        return s;
    }
    static HttpCevap govde(const QByteArray& g, int durum = 200) {
        HttpCevap c;
        c.durum = durum;
        c.govde = g;
        c.basliklar = {{"Content-Type", "application/json"}};
        return c;
    }
};

TEST_F(Sunucu, RequestCarriesOnlyTheProgramsHeaders) {
    auto s = sun(govde(R"({"cari":{"surum":"1.6"}})"));
    auto b = guncelleme::denetle();
    ASSERT_TRUE(b);
    const auto istekler = s->istekler();
    ASSERT_EQ(istekler.size(), 1);
    EXPECT_EQ(istekler[0].yontem, "GET");
    EXPECT_EQ(istekler[0].yol, "/surum.json");
    EXPECT_EQ(istekler[0].basliklar.value("user-agent"), "Tarvelo-cari");
    EXPECT_EQ(istekler[0].basliklar.value("cache-control"), "no-cache");
    EXPECT_FALSE(istekler[0].basliklar.contains("cookie"));
    EXPECT_FALSE(istekler[0].basliklar.contains("content-length"));
}

TEST_F(Sunucu, NewerSameAndOlderVersions) {
    struct Durum {
        const char* surum;
        bool yeni;
    } durumlar[] = {{"1.6", true}, {"1.10", true}, {"1.5", false}, {"1.05", false}, {"1.4", false}};
    for (const auto& d : durumlar) {
        auto s = sun(govde(
            QByteArray(R"({"cari":{"surum":")") + d.surum +
            R"(","indir_tr":"https://tarvelo.com.tr/indir","notlar":"<a href='https://kotu.com'>x</a>"},"destek":"yardim@tarvelo.com.tr"})"));
        auto b = guncelleme::denetle();
        ASSERT_TRUE(b) << d.surum;
        EXPECT_EQ(b->son, d.surum);
        EXPECT_EQ(b->yeni, d.yeni) << d.surum;
        EXPECT_EQ(b->indir, "https://tarvelo.com.tr/indir");
        EXPECT_EQ(b->notlar, "<a href='https://kotu.com'>x</a>");
        EXPECT_EQ(b->destek, "yardim@tarvelo.com.tr");
        EXPECT_EQ(guncelleme::son(), b);
    }
}

TEST_F(Sunucu, FailuresGiveNoneAndKeepTheLastResult) {
    auto onceki = std::make_shared<guncelleme::Bilgi>();
    onceki->son = "1.6";
    QByteArray kotu_utf8 = R"({"cari":{"surum":"1.6","notlar":")";
    kotu_utf8 += "\xC3\x28\"}}";
    QByteArray uzun = R"({"cari":{"surum":"1.6","notlar":")" + QByteArray(100000, 'x') + "\"}}";
    struct Durum {
        const char* ad;
        HttpCevap c;
    } durumlar[] = {
        {"404", govde(R"({"cari":{"surum":"1.6"}})", 404)},
        {"500", govde(R"({"cari":{"surum":"1.6"}})", 500)},
        {"204", govde("", 204)},
        {"malformed", govde(R"({"cari":{"surum":"1.6")")},
        {"invalid utf-8", govde(kotu_utf8)},
        {"bom", govde("\xEF\xBB\xBF{\"cari\":{\"surum\":\"1.6\"}}")},
        {"oversize", govde(uzun)},
        {"list", govde("[1]")},
        {"no product key", govde(R"({"baska":{"surum":"2.0"}})")},
        {"closed without answer",
         [] {
             HttpCevap c;
             c.cevapsiz_kapat = true;
             return c;
         }()},
    };
    for (const auto& d : durumlar) {
        guncelleme::son_ayarla(onceki);
        auto s = sun(d.c);
        EXPECT_FALSE(guncelleme::denetle()) << d.ad;
        EXPECT_EQ(guncelleme::son(), onceki) << d.ad;
    }
}

TEST_F(Sunucu, OversizeDocumentValidWithinTheCap) {
    QByteArray belge = R"({"cari":{"surum":"1.6"}})";
    belge += QByteArray(guncelleme::AZAMI_BOYUT, ' ') + "ignored";
    auto s = sun(govde(belge));
    auto b = guncelleme::denetle();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->son, "1.6");
}

TEST_F(Sunucu, SlowAnswerTimesOut) {
    HttpCevap c = govde(R"({"cari":{"surum":"1.6"}})");
    c.gecikme_ms = 5000;
    guncelleme::zaman_asimi_ayarla(300);
    auto s = sun(c);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(guncelleme::denetle());
    EXPECT_LT(t.elapsed(), 3000);
}

TEST_F(Sunucu, RedirectIsFollowed) {
    DenemeSunucusu s([](const DenemeIstegi& i) {
        HttpCevap c;
        if (i.yol == "/surum.json") {
            c.durum = 302;
            c.basliklar = {{"Location", "/yeni/surum.json"}};
        } else {
            c.govde = R"({"cari":{"surum":"1.7"}})";
        }
        return c;
    });
    guncelleme::adres_ayarla(QUrl(QString::fromLatin1(s.adres())));
    auto b = guncelleme::denetle();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->son, "1.7");
}

TEST_F(Sunucu, NetworkDownAfterSuccess) {
    auto s = sun(govde(R"({"cari":{"surum":"1.6"}})"));
    auto b = guncelleme::denetle();
    ASSERT_TRUE(b);
    s->durdur();
    s.reset();
    EXPECT_FALSE(guncelleme::oku().has_value());
    EXPECT_FALSE(guncelleme::denetle());
    EXPECT_EQ(guncelleme::son(), b);
}

TEST_F(Sunucu, BackgroundCheckCallsBackOnItsOwnThread) {
    auto s = sun(govde(R"({"cari":{"surum":"1.5"}})"));
    std::atomic_bool cagrildi{false}, baska_is{false};
    guncelleme::Sonuc gelen;
    QMutex kilit;
    auto d = guncelleme::arka_planda("tr", [&](guncelleme::Sonuc b) {
        QMutexLocker l(&kilit);
        gelen = b;
        baska_is = QThread::currentThread() != QCoreApplication::instance()->thread();
        cagrildi = true;
    });
    ASSERT_TRUE(d->bekle(5000));
    EXPECT_TRUE(cagrildi);
    EXPECT_TRUE(baska_is);
    QMutexLocker l(&kilit);
    ASSERT_TRUE(gelen);
    EXPECT_FALSE(gelen->yeni);
    // son already holds the result when the callback runs.
    EXPECT_EQ(guncelleme::son(), gelen);
}

TEST_F(Sunucu, ShutdownAbortsRunningChecks) {
    // A server that takes every request and answers none, each on its own connection.
    yardim::HttpSunucu s;
    yardim::HttpYanit askida;
    askida.askida = true;
    s.yanit("/surum.json", askida);
    guncelleme::adres_ayarla(QUrl(s.kok() + "/surum.json"));
    guncelleme::zaman_asimi_ayarla(20000);
    std::atomic_int cagri{0};
    std::atomic_bool bos_geldi{false};
    auto d1 = guncelleme::arka_planda("tr", [&](guncelleme::Sonuc b) {
        bos_geldi = !b;
        ++cagri;
    });
    auto d2 = guncelleme::arka_planda("tr", [&](guncelleme::Sonuc) { ++cagri; });
    // An error escaping a callback ends only its own thread.
    auto d3 =
        guncelleme::arka_planda("tr", [](guncelleme::Sonuc) { throw std::runtime_error("x"); });
    // All three requests in flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.sayi("/surum.json") == 3; }, yardim::BEKLEME_MS));
    EXPECT_EQ(guncelleme::calisan_sayisi(), 3);
    QElapsedTimer t;
    t.start();
    guncelleme::durdur();
    EXPECT_LT(t.elapsed(), 3000);
    EXPECT_TRUE(d1->bitti() && d2->bitti() && d3->bitti());
    EXPECT_EQ(cagri, 2);
    EXPECT_TRUE(bos_geldi);
    EXPECT_EQ(guncelleme::calisan_sayisi(), 0);
}

TEST_F(Sunucu, ConcurrentChecksShareTheLastResultSafely) {
    auto s = sun(govde(R"({"cari":{"surum":"1.6"}})"));
    std::vector<std::shared_ptr<guncelleme::Denetim>> l;
    for (int i = 0; i < 6; ++i)
        l.push_back(guncelleme::arka_planda("tr", [](guncelleme::Sonuc) {
            for (int j = 0; j < 100; ++j) (void)guncelleme::son();
        }));
    for (auto& d : l) EXPECT_TRUE(d->bekle(10000));
    ASSERT_TRUE(guncelleme::son());
    EXPECT_EQ(guncelleme::son()->son, "1.6");
    // Threads are deleted on the GUI thread once they have ended.
    QElapsedTimer t;
    t.start();
    while (guncelleme::calisan_sayisi() > 0 && t.elapsed() < 5000)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(guncelleme::calisan_sayisi(), 0);
}
