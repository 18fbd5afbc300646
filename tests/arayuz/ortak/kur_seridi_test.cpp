/*
 * Tests the KurSeridi strip, which shows buying and selling rates from two sources, by feeding it
 * scripted answers and reading back its labels, tooltip, `kur` lookups and `degisti` signals. The
 * fixture owns one scripted source per row and hands the strip callables that pull from them.
 * Fetches run on pool threads while the labels are read on the test's thread, so a test must wait
 * for the call, the pool and the posted result, in that order, before it checks anything. The last
 * test leaves the callables unset and goes through the real download code against a local server.
 */
#include "arayuz/ortak/kur_seridi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QThreadPool>
#include <QTimer>
#include <atomic>
#include <deque>
#include <variant>

#include "arayuz/tema/tema.h"
#include "cekirdek/ic.h"
#include "yardim/doviz_ortam.h"
#include "yardim/http_sunucu.h"
#include "yardim/yardim.h"

namespace {

// Registered while statics are initialised, before the tests run. GoogleTest takes ownership of
// the environment, so nothing here deletes it.
[[maybe_unused]] auto* const g_ortam =
    ::testing::AddGlobalTestEnvironment(new doviz_test::Ortam<QApplication>("kur_seridi_test"));

// The three styles tell the state of a cell: this one for a current rate or the first placeholder,
// KALIN_SOLUK for headings and for rates kept after a failed refresh, SOLUK for a failure with no
// rate to fall back on.
const QString KALIN_YAZI = "color:#1E2433;font-weight:600;";
const QString KALIN_SOLUK = "color:#6B7488;font-weight:600;";
const QString SOLUK = "color:#6B7488;";

// A source whose answers the test lines up; optionally held until let go.
struct Sahte {
    // Guards `sonuclar`, which the test's thread fills while a pool thread may be taking from it.
    QMutex kilit;
    std::deque<std::variant<doviz::KurListesi, QString>> sonuclar;
    std::atomic<int> cagri{0};
    // While set, a call stops at `kapi` until the test releases it; one release lets one call
    // through.
    std::atomic<bool> tut{false};
    QSemaphore kapi;

    void ekle(const doviz::KurListesi& l) {
        QMutexLocker k(&kilit);
        sonuclar.push_back(l);
    }
    void hata(const QString& h) {
        QMutexLocker k(&kilit);
        sonuclar.push_back(h);
    }
    // Runs on the fetching thread. Answers are handed out in the order they were added, one per
    // call, and a call that finds none left fails with "sonuç yok". The counter goes up before the
    // gate, so a test can see that a fetch has begun while it is still held.
    doviz::KurListesi operator()() {
        ++cagri;
        // Waits without holding `kilit`; otherwise `ekle` would block the test's thread for as
        // long as a call is held, and the answer could not be added before the release.
        if (tut) kapi.acquire();
        std::variant<doviz::KurListesi, QString> s = QStringLiteral("sonuç yok");
        {
            QMutexLocker k(&kilit);
            if (!sonuclar.empty()) {
                s = sonuclar.front();
                sonuclar.pop_front();
            }
        }
        // The text alternative stands for a failed download and is thrown, as the strip expects of
        // a real source.
        if (auto* h = std::get_if<QString>(&s)) throw doviz::IndirmeHatasi(*h);
        return std::get<doviz::KurListesi>(s);
    }
};

doviz::KurListesi liste(const QString& tarih,
                        const QMap<QString, std::pair<QString, QString>>& kurlar) {
    // Each pair is buying, then selling. The figures go in as text and become decimals directly,
    // so a value such as 34.56785 is exact and the rounding test does not depend on binary
    // fractions.
    doviz::KurListesi l;
    l.tarih = tarih;
    for (auto it = kurlar.begin(); it != kurlar.end(); ++it)
        l.kurlar.insert(it.key(), {D(qPrintable(it->first)), D(qPrintable(it->second))});
    return l;
}

doviz::KurListesi tcmb_listesi() {
    return liste("13.12.2024", {{"USD", {"34.9507", "35.0137"}},
                                {"EUR", {"36.5067", "36.5725"}},
                                {"GBP", {"44.1652", "44.3955"}}});
}
doviz::KurListesi piyasa_listesi() {
    return liste("2024-12-13 17:45:03",
                 {{"USD", {"34.9412", "34.9712"}}, {"EUR", {"36.5003", "36.5612"}}});
}

QString duz_ipucu(const QWidget& w) {
    // The tooltip is rich text. Reading it through a document gives what the user sees: tags are
    // gone, escaped characters are back, and line breaks are plain '\n' for comparing.
    QTextDocument d;
    d.setHtml(w.toolTip());
    return d.toPlainText().replace(QChar::LineSeparator, '\n');
}

class Serit : public ::testing::Test {
  protected:
    // Shared, because the callables given to the strip hold their own reference: a fetch still
    // running after the strip is destroyed keeps a live source.
    std::shared_ptr<Sahte> tcmb = std::make_shared<Sahte>();
    std::shared_ptr<Sahte> piyasa = std::make_shared<Sahte>();

    // A strip whose timers do not fire during the test unless asked.
    std::unique_ptr<KurSeridi> kur(int ilk = 3600000, int t_aralik = 3600000,
                                   int p_aralik = 3600000) {
        // The default delays are an hour in milliseconds, far beyond any test's length, so fetches
        // come from `yenile` or clicks alone.
        KurSeridi::Ayar a;
        a.tcmb = [s = tcmb] { return (*s)(); };
        a.piyasa = [s = piyasa] { return (*s)(); };
        a.ilk_gecikme = ilk;
        a.tcmb_aralik = t_aralik;
        a.piyasa_aralik = p_aralik;
        return std::make_unique<KurSeridi>(a);
    }
    static QLabel* hucre(KurSeridi& s, int satir, int sutun) {
        // Row 0 holds the currency headings, row 1 TCMB, row 2 the market; column 0 holds the
        // source names, 1 USD, 2 EUR. An empty position or a widget that is no label gives null.
        auto* g = qobject_cast<QGridLayout*>(s.layout());
        auto* oge = g ? g->itemAtPosition(satir, sutun) : nullptr;
        return oge ? qobject_cast<QLabel*>(oge->widget()) : nullptr;
    }
    // Refreshes `kaynak` and waits for its result to be shown.
    static void tazele(KurSeridi& s, Sahte& kaynak, const QString& ad) {
        int once = kaynak.cagri;
        QSignalSpy spy(&s, &KurSeridi::degisti);
        s.yenile(ad);
        // A higher count proves the request was not skipped and has reached the source. The pool
        // is then drained so the answer exists, and pending events are handled so the strip has
        // shown it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return kaynak.cagri > once; }, 3000));
        QThreadPool::globalInstance()->waitForDone(3000);
        yardim::gelenleri_isle();
    }
};

}  // namespace

TEST_F(Serit, JustBuilt) {
    auto s = kur();
    EXPECT_EQ(s->objectName(), "kur_seridi");
    EXPECT_EQ(s->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(
        s->styleSheet(),
        "QFrame#kur_seridi { background:#FFFFFF; border:1px solid #E3E8F0; border-radius:8px; }"
        "QFrame#kur_seridi QLabel { background:transparent; font-size:8.5pt; }");
    auto* g = qobject_cast<QGridLayout*>(s->layout());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->contentsMargins(), QMargins(10, 4, 10, 4));
    EXPECT_EQ(g->horizontalSpacing(), 12);
    EXPECT_EQ(g->verticalSpacing(), 1);
    EXPECT_EQ(g->itemAtPosition(0, 0), nullptr);
    EXPECT_EQ(hucre(*s, 0, 1)->text(), "USD  alış / satış");
    EXPECT_EQ(hucre(*s, 0, 2)->text(), "EUR  alış / satış");
    EXPECT_EQ(hucre(*s, 0, 1)->styleSheet(), KALIN_SOLUK);
    // Tested as a bit, since the alignment may carry a vertical flag as well.
    EXPECT_TRUE(g->itemAtPosition(0, 1)->alignment() & Qt::AlignRight);
    EXPECT_EQ(hucre(*s, 1, 0)->text(), "TCMB");
    EXPECT_EQ(hucre(*s, 2, 0)->text(), "Piyasa");
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) {
            EXPECT_EQ(hucre(*s, i, j)->text(), QString(QChar(0x2026)));
            EXPECT_EQ(hucre(*s, i, j)->styleSheet(), KALIN_YAZI);
            EXPECT_TRUE(g->itemAtPosition(i, j)->alignment() & Qt::AlignRight);
        }
    EXPECT_EQ(duz_ipucu(*s),
              "TCMB: resmi kur (faturada ve tahsilatta kullanılır), günde bir yayımlanır.\n"
              "Piyasa: anlık kur, yalnız bilgi amaçlı (kayıtlarda kullanılmaz).\n"
              "Yenilemek için tıklayın.");
    for (const QString& p : {QString("USD"), QString("EUR")}) {
        // Before the first answer a lookup is empty rather than zero, so a caller can tell "no
        // rate yet" from a figure.
        EXPECT_FALSE(s->kur(p));
        EXPECT_FALSE(s->kur(p, "piyasa", "alis"));
    }
    EXPECT_EQ(tcmb->cagri, 0);  // nothing fetched on the calling thread
}

TEST_F(Serit, FailureThenSuccessThenFailure) {
    auto s = kur();
    QSignalSpy degisti(s.get(), &KurSeridi::degisti);

    tcmb->hata("Kur sunucusu yanıt vermedi.");
    tazele(*s, *tcmb, "tcmb");
    for (int j = 1; j <= 2; ++j) {
        EXPECT_EQ(hucre(*s, 1, j)->text(), "alınamadı");
        EXPECT_EQ(hucre(*s, 1, j)->styleSheet(), SOLUK);
        EXPECT_EQ(hucre(*s, 2, j)->text(), QString(QChar(0x2026)));  // the other row is untouched
    }
    EXPECT_TRUE(duz_ipucu(*s).endsWith("\nSon deneme başarısız: Kur sunucusu yanıt vermedi."));
    // The signal means new rates: a failure changes the cells and the tooltip but does not emit
    // it.
    EXPECT_EQ(degisti.count(), 0);

    tcmb->ekle(tcmb_listesi());
    tazele(*s, *tcmb, "tcmb");
    EXPECT_EQ(hucre(*s, 1, 1)->text(), "34,9507 / 35,0137");
    EXPECT_EQ(hucre(*s, 1, 2)->text(), "36,5067 / 36,5725");
    EXPECT_EQ(hucre(*s, 1, 1)->styleSheet(), KALIN_YAZI);
    EXPECT_EQ(degisti.count(), 1);
    const QString ipucu = duz_ipucu(*s);
    EXPECT_FALSE(ipucu.contains("Son deneme"));
    // The time of receipt comes from the clock, so the pattern checks its form and not its value.
    EXPECT_TRUE(
        ipucu.contains(QRegularExpression("^TCMB: resmi kur \\(faturada ve tahsilatta "
                                          "kullanılır\\), günde bir yayımlanır\\. Liste tarihi "
                                          "13\\.12\\.2024, alındı \\d\\d:\\d\\d\\.\n")))
        << ipucu.toStdString();
    // With no further arguments the lookup takes the TCMB selling rate: 35.0137, not the buying
    // 34.9507.
    EXPECT_EQ(s->kur("USD"), D("35.0137"));
    EXPECT_EQ(s->kur("USD", "tcmb", "alis"), D("34.9507"));
    EXPECT_EQ(s->kur("GBP", "tcmb", "alis"), D("44.1652"));  // any code of the stored list
    // An unknown kind of rate, a source with no answer yet and an unknown source all give an empty
    // result.
    EXPECT_FALSE(s->kur("USD", "tcmb", "orta"));
    EXPECT_FALSE(s->kur("USD", "piyasa"));
    EXPECT_FALSE(s->kur("USD", "baska"));

    tcmb->hata("Bağlantı reddedildi.");
    tazele(*s, *tcmb, "tcmb");
    // A failure after a success keeps the old figures on show, greyed, and `kur` still returns
    // them; the tooltip carries both the old list's date and the new error.
    EXPECT_EQ(hucre(*s, 1, 1)->text(), "34,9507 / 35,0137");
    EXPECT_EQ(hucre(*s, 1, 1)->styleSheet(), KALIN_SOLUK);
    EXPECT_EQ(s->kur("USD"), D("35.0137"));
    EXPECT_EQ(degisti.count(), 1);
    EXPECT_TRUE(duz_ipucu(*s).contains("Liste tarihi 13.12.2024, alındı "));
    EXPECT_TRUE(duz_ipucu(*s).endsWith("\nSon deneme başarısız: Bağlantı reddedildi."));
}

TEST_F(Serit, ErrorLineBelongsToTheLatestResultOfEitherSource) {
    auto s = kur();
    piyasa->hata("Piyasa verisi okunamadı: geçersiz JSON.");
    tazele(*s, *piyasa, "piyasa");
    EXPECT_TRUE(duz_ipucu(*s).contains("Son deneme başarısız: Piyasa verisi"));
    EXPECT_EQ(hucre(*s, 2, 1)->text(), "alınamadı");
    tcmb->ekle(tcmb_listesi());
    tazele(*s, *tcmb, "tcmb");
    // The tooltip has one error line for both sources, so the TCMB success removes the market's
    // error although the market cells still say the fetch failed.
    EXPECT_FALSE(duz_ipucu(*s).contains("Son deneme"));
    EXPECT_EQ(hucre(*s, 2, 1)->text(), "alınamadı");
}

TEST_F(Serit, MarketLineAndMissingCurrency) {
    auto s = kur();
    piyasa->ekle(piyasa_listesi());
    tazele(*s, *piyasa, "piyasa");
    EXPECT_EQ(hucre(*s, 2, 1)->text(), "34,9412 / 34,9712");
    // The list's stamp 2024-12-13 17:45:03 is shown as 17:45, without its date and seconds.
    EXPECT_TRUE(duz_ipucu(*s).contains(
        QRegularExpression("\nPiyasa: anlık kur, yalnız bilgi amaçlı \\(kayıtlarda "
                           "kullanılmaz\\)\\. Güncelleme 17:45, "
                           "alındı \\d\\d:\\d\\d\\.\n")))
        << duz_ipucu(*s).toStdString();

    // The next answer lacks EUR and has no time: EUR keeps its text and colour exactly, and is
    // gone from `kur`.
    const QString eur_yazi = hucre(*s, 2, 2)->styleSheet();
    piyasa->ekle(liste("", {{"USD", {"35", "35.5"}}}));
    tazele(*s, *piyasa, "piyasa");
    EXPECT_EQ(hucre(*s, 2, 1)->text(), "35,0000 / 35,5000");
    EXPECT_EQ(hucre(*s, 2, 1)->styleSheet(), KALIN_YAZI);
    EXPECT_EQ(hucre(*s, 2, 2)->text(), "36,5003 / 36,5612");
    EXPECT_EQ(hucre(*s, 2, 2)->styleSheet(), eur_yazi);
    EXPECT_EQ(eur_yazi, KALIN_YAZI);
    // The cell and the lookup part ways here: the text on show stays from the earlier list, while
    // `kur` reads just the latest one, which has no EUR.
    EXPECT_FALSE(s->kur("EUR", "piyasa"));
    EXPECT_TRUE(duz_ipucu(*s).contains(
        "\nPiyasa: anlık kur, yalnız bilgi amaçlı (kayıtlarda kullanılmaz).\n"));

    // A currency never answered keeps its first text.
    auto s2 = kur();
    const QString ilk = hucre(*s2, 2, 2)->text(), ilk_yazi = hucre(*s2, 2, 2)->styleSheet();
    piyasa->ekle(liste("", {{"USD", {"35", "35.5"}}}));
    tazele(*s2, *piyasa, "piyasa");
    EXPECT_EQ(hucre(*s2, 2, 2)->text(), ilk);
    EXPECT_EQ(hucre(*s2, 2, 2)->styleSheet(), ilk_yazi);

    // A list holding only its date is an answer: the cells stay, `kur` has no rates.
    QSignalSpy degisti(s2.get(), &KurSeridi::degisti);
    piyasa->ekle(liste("2024-12-13 18:00:00", {}));
    tazele(*s2, *piyasa, "piyasa");
    EXPECT_EQ(degisti.count(), 1);
    EXPECT_EQ(hucre(*s2, 2, 1)->text(), "35,0000 / 35,5000");
    EXPECT_FALSE(s2->kur("USD", "piyasa"));
    EXPECT_FALSE(duz_ipucu(*s2).contains("Son deneme başarısız: "));
    EXPECT_TRUE(duz_ipucu(*s2).contains("Güncelleme 18:00"));

    // A list with neither date nor rates counts as a failure.
    piyasa->ekle(liste("", {}));
    tazele(*s2, *piyasa, "piyasa");
    EXPECT_EQ(degisti.count(), 1);
    EXPECT_TRUE(duz_ipucu(*s2).contains("Son deneme başarısız: "));
}

TEST_F(Serit, DisplayRoundsHalfUpToFourPlaces) {
    auto s = kur();
    // Halves at the fifth place go up and may carry through: 34.56785 shows as 34,5679, 0.99995 as
    // 1,0000 and 9999.99995 as 10.000,0000. The stored rate stays unrounded.
    tcmb->ekle(
        liste("13.12.2024", {{"USD", {"34.56785", "1234.5"}}, {"EUR", {"0.99995", "9999.99995"}}}));
    tazele(*s, *tcmb, "tcmb");
    EXPECT_EQ(hucre(*s, 1, 1)->text(), "34,5679 / 1.234,5000");
    EXPECT_EQ(hucre(*s, 1, 2)->text(), "1,0000 / 10.000,0000");
    EXPECT_EQ(s->kur("USD", "tcmb", "alis"), D("34.56785"));
}

TEST_F(Serit, ClickRefreshesOnlyIdleSources) {
    auto s = kur();
    tcmb->tut = true;
    s->yenile("tcmb");
    ASSERT_TRUE(QTest::qWaitFor([&] { return tcmb->cagri == 1; }, 3000));
    // One answer is enough: later market calls fail for want of another, but this test counts
    // calls and not their results.
    piyasa->ekle(piyasa_listesi());
    QTest::mouseClick(s.get(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return piyasa->cagri == 1; }, 3000));
    // Right and middle buttons refresh too, each once the previous market fetch is back.
    int beklenen = 1;
    for (Qt::MouseButton d : {Qt::RightButton, Qt::MiddleButton}) {
        ++beklenen;
        // A click while the last fetch is still on its way is skipped: clicked again until
        // one starts a fetch.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Checked before clicking. A fetch is counted before its result can come back, so
                // the click that started it is seen here and no further click starts a second one.
                if (piyasa->cagri == beklenen) return true;
                QTest::mouseClick(s.get(), d);
                return false;
            },
            yardim::BEKLEME_MS));
        EXPECT_EQ(piyasa->cagri, beklenen);
    }
    EXPECT_EQ(tcmb->cagri, 1);

    // The answer must be queued before the gate opens, or the held call would find nothing and
    // fail. Clearing `tut` keeps the next call from stopping; the release frees the one already
    // waiting.
    tcmb->ekle(tcmb_listesi());
    tcmb->tut = false;
    tcmb->kapi.release();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return hucre(*s, 1, 1)->text() == "34,9507 / 35,0137"; }, 3000));
    QTest::mouseClick(s.get(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tcmb->cagri == 2; }, 3000));
    QThreadPool::globalInstance()->waitForDone(3000);
}

TEST_F(Serit, TimersFetchEachSourceAtItsOwnPace) {
    // Enough answers for the whole run; a source that ran dry would fail and grey the cells, and
    // the style check near the end would not hold.
    for (int i = 0; i < 50; ++i) {
        tcmb->ekle(tcmb_listesi());
        piyasa->ekle(piyasa_listesi());
    }
    auto s = kur(300, 600, 150);
    auto zamanlayicilar = s->findChildren<QTimer*>();
    int tekrarlayan = 0;
    for (QTimer* z : zamanlayicilar)
        if (!z->isSingleShot() && z->isActive()) ++tekrarlayan;
    EXPECT_EQ(tekrarlayan, 2);
    // 100 ms is shorter than each of the three delays given, 300, 600 and 150, so no timer is due
    // yet.
    QTest::qWait(100);
    EXPECT_EQ(tcmb->cagri + piyasa->cagri, 0);  // nothing before the first delay
    ASSERT_TRUE(QTest::qWaitFor([&] { return tcmb->cagri >= 1 && piyasa->cagri >= 1; }, 3000));
    BEKLE_TRUE(piyasa->cagri >= 5 && tcmb->cagri >= 2);
    EXPECT_LT(tcmb->cagri, piyasa->cagri);
    EXPECT_EQ(hucre(*s, 1, 1)->styleSheet(), KALIN_YAZI);
    // The strip goes first, and its timers with it, so no new fetch can start while the pool is
    // drained.
    s.reset();
    QThreadPool::globalInstance()->waitForDone(3000);
}

TEST_F(Serit, ResultAfterTheStripIsGoneIsDropped) {
    auto s = kur();
    QPointer<KurSeridi> izle(s.get());
    tcmb->tut = true;
    tcmb->ekle(tcmb_listesi());
    s->yenile("tcmb");
    ASSERT_TRUE(QTest::qWaitFor([&] { return tcmb->cagri == 1; }, 3000));
    // Destroyed with its fetch still held. The destructor must not wait for that fetch: the gate
    // opens further down, so waiting would hang the test.
    s.reset();
    EXPECT_FALSE(izle);
    tcmb->kapi.release();
    QThreadPool::globalInstance()->waitForDone(3000);
    // Delivers whatever the late answer posted. The test passes by getting through this without
    // the destroyed strip being touched.
    yardim::gelenleri_isle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Serit, NetworkTextIsShownAsPlainText) {
    auto s = kur();
    tcmb->ekle(liste("<b>13.12.2024</b>", {{"USD", {"1", "2"}}}));
    tazele(*s, *tcmb, "tcmb");
    piyasa->hata("<img src=\"http://x/y.png\">\nikinci satır");
    tazele(*s, *piyasa, "piyasa");
    // The raw tooltip must not contain the tags, while its rendered text must show them literally:
    // markup from a source is escaped, not dropped. The line break in the error becomes a space,
    // keeping it on one line.
    EXPECT_FALSE(s->toolTip().contains("<b>"));
    EXPECT_FALSE(s->toolTip().contains("<img"));
    const QString d = duz_ipucu(*s);
    EXPECT_TRUE(d.contains("Liste tarihi <b>13.12.2024</b>, alındı ")) << d.toStdString();
    EXPECT_TRUE(d.endsWith("Son deneme başarısız: <img src=\"http://x/y.png\"> ikinci satır"))
        << d.toStdString();
    EXPECT_EQ(hucre(*s, 1, 1)->textFormat(), Qt::PlainText);
}

// The default sources read the real documents from a local server.
TEST_F(Serit, DefaultSourcesReadTheNetwork) {
    yardim::HttpSunucu sunucu;
    QFile x(doviz_test::ornek("tcmb_13122024.xml"));
    QFile j(doviz_test::ornek("piyasa_today.json"));
    ASSERT_TRUE(x.open(QIODevice::ReadOnly) && j.open(QIODevice::ReadOnly));
    yardim::HttpYanit y;
    y.govde = x.readAll();
    sunucu.yanit("/kurlar/today.xml", y);
    y.govde = j.readAll();
    sunucu.yanit("/v4/today.json", y);
    doviz::Ayarlar a;
    a.tcmb_kok = a.piyasa_kok = sunucu.kok();
    a.duz_http_izni = true;
    a.zaman_asimi_ms = 2000;
    doviz::ayarla(a);
    // The pinned day decides the key the list is cached under, which the check for 2024-12-18
    // below relies on.
    doviz::_bugun_sabitle(QDate(2024, 12, 18));

    KurSeridi::Ayar ayar;
    ayar.ilk_gecikme = 10;
    KurSeridi s(ayar);
    QSignalSpy degisti(&s, &KurSeridi::degisti);
    // One signal per source; since a failure emits none, two mean that both documents were read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return degisti.count() == 2; }, 5000));
    EXPECT_EQ(hucre(s, 1, 1)->text(), "34,9507 / 35,0137");
    EXPECT_EQ(hucre(s, 2, 2)->text(), "36,5003 / 36,5612");
    EXPECT_EQ(s.kur("JPY", "tcmb", "alis"), D("0.21534"));
    EXPECT_TRUE(doviz::_onbellekte("2024-12-18").has_value());
    // Settings and the pinned day are shared by the whole process, so they are put back for the
    // tests that follow.
    doviz::ayarla(doviz::Ayarlar{});
    doviz::_bugun_sabitle(std::nullopt);
}
