// Money, exchange-rate and date inputs, search box, segmented choice and card, driven
// with typed keys and clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QDate>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>
#include <mutex>

#include "arayuz/ortak/ortak.h"
#include "cekirdek/para.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

namespace T = tema;
using ortak::KurGiris;
using ortak::ParaGiris;

namespace {

class OrtakGirdi : public ::testing::Test {
  protected:
    void SetUp() override { yardim::uygulama(); }
};

Ondalik D(const char* s) { return *Ondalik::oku(std::string_view(s)); }

// ---- Money input ------------------------------------------------------------------------

struct ParaDurumu {
    const char* yazilan;
    const char* deger;
    const char* iki;
    const char* dort;
    const char* sifir;
};

const ParaDurumu PARA_DURUMLARI[] = {
    {"1.234,50", "1234.50", "1.234,50", "1.234,5000", "1.234,5"},
    {"1234.5", "1234.5", "1.234,50", "1.234,5000", "1.234,5"},
    {"1234,5", "1234.5", "1.234,50", "1.234,5000", "1.234,5"},
    {"1 234,50", "1234.50", "1.234,50", "1.234,5000", "1.234,5"},
    {"-1.234,50", "-1234.50", "-1.234,50", "-1.234,5000", "-1.234,5"},
    {"1.234", "1234", "1.234,00", "1.234,0000", "1.234"},
    {"1.500", "1500", "1.500,00", "1.500,0000", "1.500"},
    {"1.5", "1.5", "1,50", "1,5000", "1,5"},
    {"1234.500", "1234500", "1.234.500,00", "1.234.500,0000", "1.234.500"},
    {"1.234.567", "1234567", "1.234.567,00", "1.234.567,0000", "1.234.567"},
    {"-1.234", "-1234", "-1.234,00", "-1.234,0000", "-1.234"},
    {".500", "0.500", "0,50", "0,5000", "0,5"},
    {",5", "0.5", "0,50", "0,5000", "0,5"},
    {"12,345", "12.345", "12,35", "12,3450", "12,345"},
    // A rate keeps at most four places: a fifth stays as typed (marked), never rounded.
    {"32,12345", "32.12345", "32,12", "32,12345", "32,12345"},
    {"-0,004", "-0.004", "0,00", "-0,0040", "-0,004"},
    {"-0,5", "-0.5", "-0,50", "-0,5000", "-0,5"},
    {"₺100", "100", "100,00", "100,0000", "100"},
    {"100 TL", "100", "100,00", "100,0000", "100"},
    {"%18", "18", "18,00", "18,0000", "18"},
    {"- 5", "-5", "-5,00", "-5,0000", "-5"},
    {"+5", "5", "5,00", "5,0000", "5"},
    // Unreadable: reads 0 and stays as typed (marked) instead of becoming a zero.
    {"1e3", "0", "1e3", "1e3", "1e3"},
    {"abc", "0", "abc", "abc", "abc"},
    {"1,2,3", "0", "1,2,3", "1,2,3", "1,2,3"},
    {"1.2.3", "0", "1.2.3", "1.2.3", "1.2.3"},
    {"nan", "0", "nan", "nan", "nan"},
};

TEST_F(OrtakGirdi, ParaGirisYazilaniOkurVeBicimler) {
    for (int basamak : {2, 4, 0}) {
        for (const auto& d : PARA_DURUMLARI) {
            ParaGiris g(basamak);
            int sinyal = 0;
            QObject::connect(&g, &ParaGiris::degisti, [&] { ++sinyal; });
            const QString yazilan = QString::fromUtf8(d.yazilan);
            yardim::yaz(&g, yazilan);
            ASSERT_EQ(g.text(), yazilan);
            EXPECT_EQ(sinyal, yazilan.size()) << d.yazilan;
            EXPECT_EQ(g.deger(), D(d.deger)) << d.yazilan << " → " << g.deger().metin_std();
            QTest::keyClick(&g, Qt::Key_Return);
            const char* beklenen = basamak == 2 ? d.iki : basamak == 4 ? d.dort : d.sifir;
            EXPECT_EQ(g.text(), QString::fromUtf8(beklenen)) << d.yazilan << " basamak " << basamak;
            EXPECT_EQ(sinyal, yazilan.size() + 1);
        }
    }
}

TEST_F(OrtakGirdi, ParaGirisKurusBosAlanVeProgramYazimi) {
    ParaGiris g;
    EXPECT_EQ(g.placeholderText(), "0,00");
    EXPECT_EQ(g.alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(ParaGiris(4).placeholderText(), "0");
    EXPECT_EQ(ParaGiris(0).placeholderText(), "0");
    EXPECT_EQ(g.validator(), nullptr);

    int sinyal = 0;
    QObject::connect(&g, &ParaGiris::degisti, [&] { ++sinyal; });
    // An empty or blank field reads 0 and stays as it is.
    EXPECT_EQ(g.deger(), Ondalik(0));
    QTest::keyClick(&g, Qt::Key_Return);
    EXPECT_EQ(g.text(), "");
    QTest::keyClicks(&g, "  ");
    sinyal = 0;
    QTest::keyClick(&g, Qt::Key_Return);
    EXPECT_EQ(g.text(), "  ");
    EXPECT_EQ(sinyal, 0);

    // Kuruş, before and after formatting.
    g.clear();
    QTest::keyClicks(&g, "12,345");
    EXPECT_EQ(g.kurus(), 1235);
    QTest::keyClick(&g, Qt::Key_Return);
    EXPECT_EQ(g.text(), "12,35");
    EXPECT_EQ(g.kurus(), 1235);
    // Return on a formatted field signals again and changes nothing.
    sinyal = 0;
    QTest::keyClick(&g, Qt::Key_Return);
    EXPECT_EQ(g.text(), "12,35");
    EXPECT_EQ(sinyal, 1);
    g.clear();
    QTest::keyClicks(&g, "-0,005");
    EXPECT_EQ(g.kurus(), -1);

    // Programmatic writes are silent.
    sinyal = 0;
    g.setDeger(QVariant());
    EXPECT_EQ(g.text(), "0,00");
    g.setDeger(QString());
    EXPECT_EQ(g.text(), "0,00");
    g.setDeger(D("1234.5"));
    EXPECT_EQ(g.text(), "1.234,50");
    g.setDeger(2.5);
    EXPECT_EQ(g.text(), "2,50");
    g.setDeger(qint64(-7));
    EXPECT_EQ(g.text(), "-7,00");
    g.setDeger(QString("1.234"));
    EXPECT_EQ(g.text(), "1.234,00");
    EXPECT_EQ(sinyal, 0);

    ParaGiris bos(2, nullptr, true);
    bos.setDeger(QVariant());
    EXPECT_EQ(bos.text(), "");
    bos.setDeger(D("3"));
    bos.setDeger(QString(""));
    EXPECT_EQ(bos.text(), "");
    bos.setDeger(0);
    EXPECT_EQ(bos.text(), "0,00");
    ParaGiris miktar(0);
    miktar.setDeger(D("1000.125"));
    EXPECT_EQ(miktar.text(), "1.000,125");
}

TEST_F(OrtakGirdi, ParaGirisOdakCikincaBicimler) {
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    auto* g = new ParaGiris;
    auto* diger = new QLineEdit;
    l->addWidget(g);
    l->addWidget(diger);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    g->setFocus();
    QTest::keyClicks(g, "7,5");
    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_TRUE(diger->hasFocus());
    EXPECT_EQ(g->text(), "7,50");
}

// ---- Exchange-rate input ------------------------------------------------------------------

// Waits until every fetch has ended and its answer has been handled.
void getirmeler_biter() {
    BEKLE_EQ(KurGiris::_suren_getirmeler(), 0);
    yardim::gelenleri_isle();
}

TEST_F(OrtakGirdi, KurGirisDoldururVeIpucuYazar) {
    yardim::SahteKancalar s;
    std::mutex m;
    QStringList istekler;
    s.kur = [&](const QString& p, const QString& t, const QString& tur) {
        std::lock_guard l(m);
        istekler << p + "|" + t + "|" + tur;
        return ortak::KurCevabi{D("34.56785"), "05.01.2024"};
    };
    KurGiris k("satis", [] { return QString("2024-01-06"); });
    EXPECT_EQ(k.dugme->text(), "TCMB");
    EXPECT_EQ(k.dugme->toolTip(), "Seçili tarihin TCMB döviz satış kuru");
    EXPECT_EQ(k.giris->placeholderText(), "0");
    EXPECT_EQ(k.giris->basamak(), 4);
    EXPECT_EQ(k.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(k.layout()->spacing(), 4);
    int sinyal = 0;
    QObject::connect(&k, &KurGiris::degisti, [&] { ++sinyal; });

    // Lira: a click does nothing.
    QTest::mouseClick(k.dugme, Qt::LeftButton);
    getirmeler_biter();
    EXPECT_TRUE(istekler.isEmpty());
    k.set_para("TRY");
    EXPECT_TRUE(istekler.isEmpty());

    // Into a foreign currency with an empty field: fetched once.
    k.set_para("USD");
    EXPECT_FALSE(k.dugme->isEnabled());
    EXPECT_EQ(k.dugme->text(), "…");
    getirmeler_biter();
    EXPECT_EQ(istekler, QStringList{"USD|2024-01-06|satis"});
    EXPECT_EQ(k.giris->text(), "34,5679");
    EXPECT_EQ(k.deger(), D("34.5679"));
    EXPECT_EQ(k.giris->toolTip(), "TCMB döviz satış kuru (05.01.2024)");
    EXPECT_TRUE(k.dugme->isEnabled());
    EXPECT_EQ(k.dugme->text(), "TCMB");
    EXPECT_EQ(sinyal, 1);

    // The same currency again: no fetch. Another one: the fetched rate belonged to the
    // old currency and is asked again.
    k.set_para("USD");
    getirmeler_biter();
    EXPECT_EQ(istekler.size(), 1);
    k.set_para("EUR");
    getirmeler_biter();
    EXPECT_EQ(istekler.size(), 2);
    EXPECT_EQ(istekler[1], "EUR|2024-01-06|satis");
    EXPECT_EQ(sinyal, 2);

    // The user's typing signals; setDeger does not.
    k.giris->clear();
    QTest::keyClicks(k.giris, "35,1");
    EXPECT_EQ(sinyal, 6);
    EXPECT_EQ(k.giris->toolTip(), "Elle girilen kur");
    QTest::keyClick(k.giris, Qt::Key_Return);
    EXPECT_EQ(k.giris->text(), "35,1000");
    EXPECT_EQ(sinyal, 7);
    // A stored rate of more places is shown whole, never rounded into another, and saves
    // as it is; changed to another of more places, it is refused.
    k.setDeger(D("36.123456"));
    EXPECT_EQ(k.giris->text(), "36,123456");
    EXPECT_EQ(k.sorun(), "");
    k.giris->setText("36,123457");
    EXPECT_EQ(k.sorun(), "Virgülden sonra en çok 4 basamak yazılabilir.");
    k.giris->setText("36,123456");
    EXPECT_EQ(k.sorun(), "");
    k.setDeger(D("36.1235"));
    EXPECT_EQ(k.giris->text(), "36,1235");
    EXPECT_EQ(sinyal, 7);
    EXPECT_EQ(k.giris->toolTip(), "Kayıtlı kur");

    // A click fetches even with a rate held, and replaces it.
    QTest::mouseClick(k.dugme, Qt::LeftButton);
    getirmeler_biter();
    EXPECT_EQ(istekler.size(), 3);
    EXPECT_EQ(istekler[2], "EUR|2024-01-06|satis");
    EXPECT_EQ(k.giris->text(), "34,5679");
    EXPECT_EQ(sinyal, 8);
}

// What a tooltip shows: Qt reads it as markup when its guess says so.
QString gorunen(const QString& ipucu) {
    QTextDocument d;
    if (Qt::mightBeRichText(ipucu))
        d.setHtml(ipucu);
    else
        d.setPlainText(ipucu);
    return d.toPlainText();
}

TEST_F(OrtakGirdi, KurGirisIpucuListeTarihiniDuzMetinGosterir) {
    yardim::SahteKancalar s;
    // The list date comes from the network: markup in it is shown as it stands.
    const QString tarih = "<b>05.01.2024</b> <img src=\"/x.png\"> & <a href=\"https://x\">y</a>";
    s.kur = [&](const QString&, const QString&, const QString&) {
        return ortak::KurCevabi{D("34.5"), tarih};
    };
    KurGiris k("alis", [] { return QString("2024-01-06"); });
    k.set_para("USD");
    getirmeler_biter();
    EXPECT_EQ(k.giris->text(), "34,5000");
    EXPECT_EQ(gorunen(k.giris->toolTip()).toStdString(),
              ("TCMB döviz alış kuru (" + tarih + ")").toStdString());
}

TEST_F(OrtakGirdi, KurGirisHangiDurumdaGetirir) {
    yardim::SahteKancalar s;
    std::atomic<int> sayi{0};
    s.kur = [&](const QString&, const QString&, const QString&) {
        ++sayi;
        return ortak::KurCevabi{D("34.567"), "05.01.2024"};
    };
    // A figure the program left without a source is no rate of the new currency either.
    const QList<std::pair<QString, bool>> durumlar = {
        {"", true}, {"0", true}, {"-3", true}, {"abc", true}, {"0,0001", true}, {"32,5", true}};
    for (const auto& [metin, getirir] : durumlar) {
        KurGiris k("alis");
        k.giris->setText(metin);
        sayi = 0;
        k.set_para("GBP");
        getirmeler_biter();
        EXPECT_EQ(sayi.load(), getirir ? 1 : 0) << metin.toStdString();
        if (getirir) {
            EXPECT_EQ(k.giris->text(), "34,5670");
            EXPECT_EQ(k.giris->toolTip(), "TCMB döviz alış kuru (05.01.2024)");
        }
    }
    // Without a date function, today's date is asked for.
    QString tarih;
    s.kur = [&](const QString&, const QString& t, const QString&) {
        tarih = t;
        return ortak::KurCevabi{D("1.5"), "x"};
    };
    KurGiris k;
    k.set_para("USD");
    getirmeler_biter();
    EXPECT_EQ(tarih, QDate::currentDate().toString("yyyy-MM-dd"));
}

TEST_F(OrtakGirdi, KurGirisAlinamayincaMesaj) {
    yardim::SahteKancalar s;
    s.kur = [](const QString& p, const QString&, const QString&) {
        return ortak::KurCevabi{std::nullopt, "TCMB listesinde " + p + " yok."};
    };
    QWidget ust;
    auto* k = new KurGiris("satis", {}, &ust);
    k->giris->setText("abc");
    int sinyal = 0;
    QObject::connect(k, &KurGiris::degisti, [&] { ++sinyal; });
    // Fetched on its own (a currency chosen): a note beside the field, no box.
    k->set_para("EUR");
    getirmeler_biter();
    EXPECT_TRUE(s.kutular.isEmpty());
    EXPECT_FALSE(k->uyari->isHidden());
    EXPECT_EQ(k->uyari->text(), "Kur alınamadı; elle girin.");
    EXPECT_EQ(k->uyari->toolTip(), "TCMB listesinde EUR yok.");
    // No figure is shown for the missing rate: the field is empty and marked.
    EXPECT_EQ(k->giris->text(), "");
    EXPECT_EQ(k->giris->objectName(), "hatali");
    EXPECT_EQ(k->giris->toolTip(), "Kur yok: elle yazın ya da TCMB düğmesiyle alın");
    EXPECT_EQ(sinyal, 0);
    EXPECT_TRUE(k->dugme->isEnabled());
    EXPECT_EQ(k->dugme->text(), "TCMB");

    // Asked for with the button: the error box.
    k->dugme->click();
    getirmeler_biter();
    ASSERT_EQ(s.kutular.size(), 1);
    EXPECT_EQ(s.kutular[0].metin, "TCMB listesinde EUR yok.\n\nKuru elle girebilirsiniz.");
    EXPECT_EQ(s.kutular[0].ikon, QMessageBox::Critical);
    EXPECT_EQ(s.kutular[0].baslik, "Tarvelo Rizu");
    EXPECT_EQ(s.kutular[0].ust, k);
    EXPECT_TRUE(k->uyari->isHidden());

    // A lookup that throws is a failed fetch as well.
    s.kur = [](const QString&, const QString&, const QString&) -> ortak::KurCevabi {
        throw std::runtime_error("zaman aşımı");
    };
    k->dugme->click();
    getirmeler_biter();
    ASSERT_EQ(s.kutular.size(), 2);
    EXPECT_EQ(s.kutular[1].metin,
              "Kur alınamadı (internet bağlantısı?): zaman aşımı\n\nKuru elle girebilirsiniz.");
    // Typing a rate takes the note away.
    k->al();
    getirmeler_biter();
    EXPECT_FALSE(k->uyari->isHidden());
    k->giris->setFocus();
    QTest::keyClick(k->giris, Qt::Key_4);
    EXPECT_TRUE(k->uyari->isHidden());
}

// A lookup that waits until the test lets each currency's answer go.
struct Bekleyen {
    std::mutex m;
    QMap<QString, QSemaphore*> kapilar;
    QSemaphore& kapi(const QString& p) {
        std::lock_guard l(m);
        if (!kapilar.contains(p)) kapilar[p] = new QSemaphore(0);
        return *kapilar[p];
    }
    ~Bekleyen() { qDeleteAll(kapilar); }
};

TEST_F(OrtakGirdi, KurGirisGecKalanCevabiAtar) {
    yardim::SahteKancalar s;
    Bekleyen b;
    std::atomic<int> baslayan{0};
    s.kur = [&](const QString& p, const QString&, const QString&) {
        ++baslayan;
        b.kapi(p).acquire();
        return ortak::KurCevabi{p == "USD" ? D("30") : D("33"), p};
    };

    // USD asked, then EUR while USD is still on its way: the later answer wins,
    // whichever arrives first.
    for (bool usd_once : {false, true}) {
        KurGiris k;
        baslayan = 0;
        k.set_para("USD");
        k.set_para("EUR");
        BEKLE_EQ(baslayan.load(), 2);
        if (usd_once) {
            b.kapi("USD").release();
            BEKLE_EQ(KurGiris::_suren_getirmeler(), 1);  // USD answered
            yardim::gelenleri_isle();
            EXPECT_EQ(k.giris->text(), "");  // stale: dropped
            EXPECT_FALSE(k.dugme->isEnabled());
            b.kapi("EUR").release();
        } else {
            b.kapi("EUR").release();
            BEKLE_EQ(k.giris->text(), QString("33,0000"));
            EXPECT_TRUE(k.dugme->isEnabled());
            b.kapi("USD").release();
        }
        getirmeler_biter();
        EXPECT_EQ(k.giris->text(), "33,0000");
        EXPECT_EQ(k.giris->toolTip(), "TCMB döviz satış kuru (EUR)");
        EXPECT_TRUE(k.dugme->isEnabled());
        EXPECT_EQ(k.dugme->text(), "TCMB");
    }

    // Back to lira while the rate is on its way: not written.
    {
        KurGiris k;
        k.set_para("USD");
        k.set_para("TRY");
        b.kapi("USD").release();
        getirmeler_biter();
        EXPECT_EQ(k.giris->text(), "");
        EXPECT_TRUE(k.dugme->isEnabled());
    }

    // The widget is gone before its answer: nothing is touched.
    {
        auto* k = new KurGiris;
        QPointer<KurGiris> izle(k);
        k->set_para("USD");
        BEKLE_EQ(KurGiris::_suren_getirmeler(), 1);
        delete k;
        b.kapi("USD").release();
        getirmeler_biter();
        EXPECT_TRUE(izle.isNull());
        EXPECT_TRUE(s.kutular.isEmpty());
    }
}

// ---- Date input and search box ------------------------------------------------------------

TEST_F(OrtakGirdi, TarihGiris) {
    ortak::TarihGiris bugun;
    EXPECT_EQ(bugun.date(), QDate::currentDate());
    EXPECT_EQ(ortak::TarihGiris("").date(), QDate::currentDate());
    EXPECT_TRUE(bugun.calendarPopup());
    EXPECT_EQ(bugun.displayFormat(), "dd.MM.yyyy");
    // At least 110 pixels, and the whole date beside the arrow.
    EXPECT_GE(bugun.minimumWidth(), 110);
    EXPECT_GT(bugun.minimumWidth(), bugun.fontMetrics().horizontalAdvance("00.00.0000") + 30);

    ortak::TarihGiris t("2024-03-05");
    EXPECT_EQ(t.text(), "05.03.2024");
    EXPECT_EQ(t.iso(), "2024-03-05");
    for (const QString s : {"2024-03-07 14:30:00", "2024-03-07T14:30:00"}) {
        t.setIso("2024-01-01");
        t.setIso(s);
        EXPECT_EQ(t.text(), "07.03.2024") << s.toStdString();
        EXPECT_EQ(t.iso(), "2024-03-07");
    }
    for (const QString s : {"05.03.2024", "abc", "2024-02-30", ""}) {
        t.setIso(s);
        EXPECT_EQ(t.iso(), "2024-03-07") << s.toStdString();
    }
    EXPECT_EQ(ortak::TarihGiris("abc").iso(), "2000-01-01");

    // Typed by the user, read back as ISO.
    t.show();
    t.setFocus();
    t.setSelectedSection(QDateTimeEdit::DaySection);
    QTest::keyClicks(&t, "15");
    t.setSelectedSection(QDateTimeEdit::MonthSection);
    QTest::keyClicks(&t, "11");
    t.setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(&t, "2025");
    EXPECT_EQ(t.iso(), "2025-11-15");
    EXPECT_EQ(t.text(), "15.11.2025");
}

TEST_F(OrtakGirdi, AramaKutusuDuraklamadaArar) {
    ortak::AramaKutusu a;
    EXPECT_EQ(a.placeholderText(), "Ara…");
    EXPECT_TRUE(a.isClearButtonEnabled());
    EXPECT_EQ(a.minimumWidth(), 240);
    EXPECT_EQ(a._z->interval(), 250);
    EXPECT_TRUE(a._z->isSingleShot());
    EXPECT_EQ(ortak::AramaKutusu("Cari ara…").placeholderText(), "Cari ara…");
    QSignalSpy arandi(&a, &ortak::AramaKutusu::arandi);
    a.show();

    // Three letters in quick succession: one search, 250 ms after the last.
    QElapsedTimer sure;
    QTest::keyClick(&a, 'a');
    QTest::qWait(100);
    QTest::keyClick(&a, 'b');
    QTest::qWait(100);
    QTest::keyClick(&a, 'c');
    sure.start();
    QTest::qWait(150);
    EXPECT_EQ(arandi.count(), 0);
    BEKLE_EQ(arandi.count(), 1);
    EXPECT_GE(sure.elapsed(), 230);  // a coarse timer may fire up to 5 % early
    EXPECT_EQ(arandi.takeFirst().at(0).toString(), "abc");
    QTest::qWait(300);  // and no second search follows
    EXPECT_EQ(arandi.count(), 0);

    // A letter typed and deleted within the pause: one search with the same text.
    QTest::keyClick(&a, 'd');
    QTest::keyClick(&a, Qt::Key_Backspace);
    BEKLE_EQ(arandi.count(), 1);
    EXPECT_EQ(arandi.takeFirst().at(0).toString(), "abc");

    // The clear button, and the page's own setText and clear.
    QToolButton* temizle = nullptr;
    for (auto* b : a.findChildren<QToolButton*>())
        if (b->isVisible() && b->defaultAction() &&
            b->defaultAction()->objectName() == "_q_qlineeditclearaction")
            temizle = b;
    ASSERT_NE(temizle, nullptr);
    QTest::mouseClick(temizle, Qt::LeftButton);
    EXPECT_EQ(a.text(), "");
    BEKLE_EQ(arandi.count(), 1);
    EXPECT_EQ(arandi.takeFirst().at(0).toString(), "");
    a.setText("Öz");
    BEKLE_EQ(arandi.count(), 1);
    EXPECT_EQ(arandi.takeFirst().at(0).toString(), "Öz");
    a.clear();
    BEKLE_EQ(arandi.count(), 1);
    EXPECT_EQ(arandi.takeFirst().at(0).toString(), "");
    // Return does not search at once.
    QTest::keyClick(&a, 'x');
    QTest::keyClick(&a, Qt::Key_Return);
    EXPECT_EQ(arandi.count(), 0);
}

// ---- Segmented choice ------------------------------------------------------------------------

TEST_F(OrtakGirdi, Segment) {
    ortak::Segment s({{"tum", "Tümü"}, {"borclu", "Borçlular"}, {"alacakli", "Alacaklılar"}});
    ASSERT_EQ(s.dugmeler.size(), 3);
    EXPECT_EQ(s.secili(), QString("tum"));
    EXPECT_TRUE(s.grup->exclusive());
    QStringList secilen;
    QObject::connect(&s, &ortak::Segment::secildi, [&](const QString& k) { secilen << k; });

    const QStringList stiller = {
        "border-top-left-radius:6px;border-bottom-left-radius:6px;"
        "border-top-right-radius:0;border-bottom-right-radius:0;",
        "border-top-left-radius:0;border-bottom-left-radius:0;"
        "border-top-right-radius:0;border-bottom-right-radius:0;border-left:none;",
        "border-top-left-radius:0;border-bottom-left-radius:0;"
        "border-top-right-radius:6px;border-bottom-right-radius:6px;border-left:none;"};
    for (int i = 0; i < 3; ++i) {
        QPushButton* b = s.dugmeler[i].second;
        EXPECT_EQ(b->styleSheet(), stiller[i]);
        EXPECT_EQ(b->objectName(), "segment");
        EXPECT_TRUE(b->isCheckable());
        EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
        // The label's width in the button's own font, plus 44 pixels.
        EXPECT_EQ(b->minimumWidth(), QFontMetrics(b->font()).horizontalAdvance(b->text()) + 44);
    }
    s.show();
    QTest::mouseClick(s.dugmeler[1].second, Qt::LeftButton);
    EXPECT_EQ(s.secili(), QString("borclu"));
    QTest::mouseClick(s.dugmeler[1].second, Qt::LeftButton);
    EXPECT_EQ(s.secili(), QString("borclu"));
    EXPECT_EQ(secilen, (QStringList{"borclu", "borclu"}));
    // Once the style sheet draws it semi-bold, the chosen label still fits.
    QPushButton* b = s.dugmeler[1].second;
    QFont kalin = b->font();
    kalin.setWeight(QFont::DemiBold);
    EXPECT_GE(b->width() - 30, QFontMetrics(kalin).horizontalAdvance(b->text()));

    s.sec("yok", true);
    s.sec("alacakli");
    EXPECT_EQ(s.secili(), QString("alacakli"));
    EXPECT_EQ(secilen.size(), 2);
    s.sec("alacakli", true);
    EXPECT_EQ(secilen.size(), 3);
    EXPECT_EQ(secilen.last(), "alacakli");
    EXPECT_FALSE(s.dugmesi("tum")->isChecked());
    EXPECT_EQ(s.dugmesi("yok"), nullptr);

    ortak::Segment tek(QList<std::pair<QString, QString>>{{"a", "Tek"}});
    EXPECT_EQ(tek.dugmeler[0].second->styleSheet(),
              "border-top-left-radius:6px;border-bottom-left-radius:6px;"
              "border-top-right-radius:6px;border-bottom-right-radius:6px;");
    ortak::Segment bos(QList<std::pair<QString, QString>>{});
    EXPECT_TRUE(bos.dugmeler.isEmpty());
    EXPECT_FALSE(bos.secili());

    // A longer label gets a wider button.
    ortak::Segment iki({{"a", "Kısa"}, {"b", "Çok daha uzun bir seçenek"}});
    EXPECT_GT(iki.dugmeler[1].second->minimumWidth(), iki.dugmeler[0].second->minimumWidth());
}

// One Tab stop between its neighbours; the arrows move the choice (and announce it), Space
// changes nothing, a ring shows the focus.
TEST_F(OrtakGirdi, SegmentIsOneTabStopMovedByArrows) {
    QWidget w;
    auto* l = new QHBoxLayout(&w);
    auto* once = new QLineEdit;
    auto* s = new ortak::Segment(
        {{"musteri", "Müşteri"}, {"tedarikci", "Tedarikçi"}, {"kapali", "Kapalı"}, {"ikisi", "İkisi de"}});
    auto* sonra = new QLineEdit;
    for (QWidget* x : {static_cast<QWidget*>(once), static_cast<QWidget*>(s),
                       static_cast<QWidget*>(sonra)})
        l->addWidget(x);
    s->dugmesi("kapali")->setEnabled(false);
    QStringList secilen;
    QObject::connect(s, &ortak::Segment::secildi, [&](const QString& k) { secilen << k; });
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    once->setFocus();
    QTest::keyClick(once, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), s);
    EXPECT_TRUE(s->odak_cercevesi->isVisible());
    QTest::keyClick(s, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), sonra);
    EXPECT_FALSE(s->odak_cercevesi->isVisible());
    QTest::keyClick(sonra, Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), s);

    const struct {
        Qt::Key tus;
        const char* secili;
    } adimlar[] = {
        {Qt::Key_Right, "tedarikci"}, {Qt::Key_Space, "tedarikci"}, {Qt::Key_Right, "ikisi"},
        {Qt::Key_Right, "ikisi"},     {Qt::Key_Left, "tedarikci"},  {Qt::Key_Up, "musteri"},
        {Qt::Key_Left, "musteri"},    {Qt::Key_End, "ikisi"},       {Qt::Key_Home, "musteri"},
        {Qt::Key_Down, "tedarikci"},
    };
    for (const auto& a : adimlar) {
        QTest::keyClick(s, a.tus);
        EXPECT_EQ(s->secili(), QString(a.secili)) << a.tus;
    }
    EXPECT_EQ(secilen, (QStringList{"tedarikci", "ikisi", "tedarikci", "musteri", "ikisi",
                                    "musteri", "tedarikci"}));
    EXPECT_EQ(QApplication::focusWidget(), s);
    for (const auto& [k, b] : s->dugmeler) EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << k.toStdString();

    // The ring is drawn over the buttons' edge in the focus colour.
    const QImage im = s->grab().toImage();
    const QColor c = im.pixelColor(1, im.height() / 2);
    const QColor vurgu(tema::VURGU2);
    EXPECT_LT(std::abs(c.red() - vurgu.red()) + std::abs(c.green() - vurgu.green()) +
                  std::abs(c.blue() - vurgu.blue()),
              90)
        << c.name().toStdString();

    // A click chooses and takes the focus, so the arrows go on from there.
    sonra->setFocus();
    QTest::mouseClick(s->dugmesi("musteri"), Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), s);
    QTest::keyClick(s, Qt::Key_Right);
    EXPECT_EQ(s->secili(), QString("tedarikci"));
}

// ---- Summary card ------------------------------------------------------------------------------

TEST_F(OrtakGirdi, Kart) {
    ortak::Kart beyaz("Toplam alacak", "cari", "#123456");
    EXPECT_EQ(beyaz.objectName(), "kart");
    EXPECT_EQ(beyaz.styleSheet(), "");
    EXPECT_EQ(beyaz.lb->text(), "TOPLAM ALACAK");
    EXPECT_EQ(beyaz.lb->objectName(), "kart_baslik");
    EXPECT_EQ(beyaz.deger->text(), "—");
    EXPECT_EQ(beyaz.deger->objectName(), "kart_deger");
    EXPECT_EQ(beyaz.alt->text(), "");
    EXPECT_EQ(beyaz.alt->objectName(), "kart_alt");
    ASSERT_NE(beyaz.ikon, nullptr);
    EXPECT_EQ(beyaz.ikon->size(), QSize(18, 18));
    EXPECT_EQ(beyaz.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(beyaz.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(beyaz.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(beyaz.layout()->contentsMargins(), QMargins(16, 14, 16, 14));
    EXPECT_EQ(beyaz.layout()->spacing(), 4);

    beyaz.ayarla("1.234,56 ₺", "12 cari", T::KIRMIZI);
    EXPECT_EQ(beyaz.deger->text(), "1.234,56 ₺");
    EXPECT_EQ(beyaz.alt->text(), "12 cari");
    EXPECT_EQ(beyaz.deger->styleSheet(), QString("color:") + T::KIRMIZI + ";");
    beyaz.ayarla("0,00 ₺");
    EXPECT_EQ(beyaz.alt->text(), "");
    EXPECT_EQ(beyaz.deger->styleSheet(), "");
    beyaz.ayarla("<b>x</b>");
    EXPECT_EQ(beyaz.deger->textFormat(), Qt::PlainText);

    ortak::Kart renkli("Bu ay satış", "fatura", "#123456", nullptr, "yesil");
    EXPECT_EQ(renkli.objectName(), "kart_renkli");
    EXPECT_EQ(renkli.styleSheet(), tema::kart_qss("yesil"));
    EXPECT_EQ(renkli.lb->text(), "Bu ay satış");
    EXPECT_EQ(renkli.dolgu, "yesil");
    renkli.ayarla("5", "", T::KIRMIZI);
    EXPECT_EQ(renkli.deger->styleSheet(), "");
    // The icon is white whatever colour was asked for.
    const QImage im = renkli.ikon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QRgb en = 0;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            if (qAlpha(im.pixel(x, y)) > qAlpha(en)) en = im.pixel(x, y);
    EXPECT_EQ(QColor(en).name(), "#ffffff");

    ortak::Kart bilinmeyen("X", {}, T::VURGU, nullptr, "pembe");
    EXPECT_EQ(bilinmeyen.objectName(), "kart_renkli");
    EXPECT_EQ(bilinmeyen.styleSheet(), tema::kart_qss("mavi"));
    EXPECT_EQ(bilinmeyen.ikon, nullptr);
    auto* ust_satir = bilinmeyen.layout()->itemAt(0)->layout();
    ASSERT_NE(ust_satir, nullptr);
    EXPECT_EQ(ust_satir->count(), 2);

    // A left press signals at once; other buttons do nothing.
    int tik = 0;
    QObject::connect(&beyaz, &ortak::Kart::tiklandi, [&] { ++tik; });
    beyaz.show();
    QTest::mousePress(&beyaz, Qt::LeftButton);
    EXPECT_EQ(tik, 1);
    QTest::mouseRelease(&beyaz, Qt::LeftButton);
    QTest::mouseClick(&beyaz, Qt::RightButton);
    QTest::mouseClick(&beyaz, Qt::MiddleButton);
    EXPECT_EQ(tik, 1);
}

}  // namespace
