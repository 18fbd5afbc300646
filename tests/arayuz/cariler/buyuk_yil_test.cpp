// A busy year at the speed of a small one: the accounts page's filters on the list it
// holds, and heavy figures worked out on a worker connection whose late or superseded
// answers are dropped.
#include <QComboBox>
#include <QLabel>
#include <QThread>
#include <atomic>

#include "arayuz/cariler/cariler_ortak.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/pano/pano.h"
#include "arayuz/raporlar/raporlar.h"
#include "cekirdek/rapor.h"

namespace {

// ---- The accounts page's filters on the held list ------------------------------------------

class Suz : public cari_test::CariTest {
  protected:
    void SetUp() override {
        CariTest::SetUp();
        // Titles that Turkish case folding and LIKE's wildcards tell apart.
        hesap("İSTANBUL Irmak Ltd", "TRY", Kayit{{"kod", "K-%1"}, {"il", "İzmir"}});
        hesap("istanbul ırmak ltd", "TRY",
              Kayit{{"kod", "k_2"}, {"tel", "0532 111 22 33"}, {"eposta", "SATIS@IRMAK.COM"}});
        hesap("Şahin_Oğlu", "EUR",
              Kayit{{"tur", "ikisi"}, {"grup", "Bayi"}, {"vergi_no", "12345678AB"},
                    {"yetkili", "Ümit Işık"}});
        hesap("Yüzde %100 Gıda", "TRY", Kayit{{"tur", "tedarikci"}, {"grup", "bayi"}});
        const qint64 p = hesap("Kapalı Irmak", "TRY", Kayit{{"grup", "Bayi"}});
        cari::duzeltme_ekle(*v, p, 500, "alacak", "2025-02-01");
        v->guncelle("cari", p, Kayit{{"aktif", 0}});
    }
    static QList<qint64> idler(const Kayitlar& l) {
        QList<qint64> r;
        for (const Kayit& k : l) r << k.tam("id");
        return r;
    }
};

TEST_F(Suz, FilteringTheHeldListGivesTheFileQuerysRows) {
    const cariler::TumListe tum = cariler::tum_liste(*v);
    const QStringList aramalar = {
        "",   "  ",     "ırmak",  "IRMAK", "irmak", "İstanbul", "ISTANBUL", "ltd",   "k-",
        "k_", "_",      "%",      "%100",  "a%k",   "ş",        "ŞAHİN",    "0532",  "111 22",
        "ab", "ümit ı", "satis@", "izmir", "İZMİR", "gıda",     "yok böyle", "  Ltd ",
    };
    const QStringList turler = {"", "musteri", "tedarikci"};
    const QStringList gruplar = {"", "Bayi", "bayi"};
    const QStringList bakiyeler = {"", "borclu", "alacakli", "sifir"};
    int dolu = 0;
    for (const QString& ara : aramalar)
        for (const QString& tur : turler)
            for (const QString& grup : gruplar)
                for (const QString& bakiye : bakiyeler)
                    for (const bool pasif : {false, true}) {
                        const Kayitlar dosya = cari::liste(*v, ara, tur, grup, bakiye, pasif);
                        const Kayitlar bellek = cariler::suz(tum, ara, tur, grup, bakiye, pasif);
                        ASSERT_EQ(idler(bellek), idler(dosya))
                            << "ara='" << ara.toStdString() << "' tur=" << tur.toStdString()
                            << " grup=" << grup.toStdString() << " bakiye=" << bakiye.toStdString()
                            << " pasif=" << pasif;
                        if (!dosya.isEmpty()) ++dolu;
                        // The rows are the file's rows, every column as it reads it.
                        for (int i = 0; i < dosya.size(); ++i)
                            ASSERT_EQ(bellek[i], dosya[i]) << ara.toStdString();
                    }
    EXPECT_GT(dolu, 100);  // the cases find rows, not only empty lists
}

TEST_F(Suz, TheSearchReadsTheFileOnlyWhenItChanged) {
    CarilerSayfasi* s = sayfa();
    auto ara = [&](const QString& m) {
        {
            const QSignalBlocker b(s->ara);
            s->ara->setText(m);
        }
        Q_EMIT s->ara->arandi(m);
    };
    ara("Global");
    ASSERT_EQ(s->tablo->model()->rowCount(), 1);
    EXPECT_EQ(s->_secili_cari(), dolar);

    // Written past the page's connection: its held list does not know, and a search
    // needs no more than the list.
    {
        veri::Baglanti b(yol, veri::Baglanti::Kip::VarOlan);
        b.yaz("UPDATE cari SET unvan='Global Yeni' WHERE id=?", {dolar});
        b.yaz("UPDATE cari SET unvan='Global Ek' WHERE id=?", {tedarikci});
    }
    ara("Global");
    EXPECT_EQ(s->tablo->model()->rowCount(), 1);
    s->tur->sec("tedarikci", true);
    EXPECT_EQ(s->tablo->model()->rowCount(), 0);
    s->tur->sec("", true);

    // A change through the open file: the next filter reads the list anew.
    v->guncelle("cari", bos, Kayit{{"notlar", "x"}});
    ara("Global");
    EXPECT_EQ(s->tablo->model()->rowCount(), 2);
    EXPECT_EQ(s->ozet->text().left(6), QStringLiteral("2 cari"));
}

// ---- Heavy figures on a worker ---------------------------------------------------------------

class Isci_ : public cari_test::CariTest {
  protected:
    void SetUp() override {
        CariTest::SetUp();
        onceki_esik = ortak::Isci::esik;
    }
    void TearDown() override {
        ortak::Isci::esik = onceki_esik;
        EXPECT_TRUE(ortak::Isci::hepsini_bekle(10000));
        QApplication::processEvents();
        CariTest::TearDown();
    }
    // The window with the real accounts page, dashboard and reports page, after login (its
    // first page shown).
    AnaPencere& gercek_pencere() {
        w = std::make_unique<AnaPencere>(v, [](const QString& k, AnaPencere* a) -> Sayfa* {
            if (k == u"cariler") return new CarilerSayfasi(a);
            if (k == u"pano") return new PanoSayfasi(a);
            if (k == u"raporlar") return new RaporlarSayfasi(a);
            return new yardim::BosSayfa(a);
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->_ilk; }, yardim::BEKLEME_MS));
        return *w;
    }
    static bool bekle(const ortak::Isci* i) {
        return QTest::qWaitFor([i] { return !i->bekliyor(); }, 20000);
    }
    qint64 onceki_esik = 0;
};

// A carried-over year: few ledger rows numbered on from the year before.
TEST_F(Isci_, AFileIsBusyByItsLedgerRowsNotByItsHighestRowNumber) {
    const qint64 c = cari::ekle(*v, {{"unvan", "Devir Ltd"}});
    v->yaz("DELETE FROM hareket");
    v->islem([&] {
        for (int i = 0; i < 50; ++i)
            v->yaz("INSERT INTO hareket (id, cari_id, tarih, tur, borc) VALUES (?, ?, '2025-01-01', "
                   "'acilis', 100)",
                   {21000 + i, c});
    });
    ortak::Isci::esik = 20000;
    EXPECT_FALSE(ortak::Isci::agir(*v));
    ortak::Isci::esik = 50;
    EXPECT_TRUE(ortak::Isci::agir(*v));
}

TEST_F(Isci_, ANewerRequestDropsTheOlderAnswerAndAFailureIsReported) {
    ortak::Isci isci;
    std::atomic<bool> birinci_bekle{true};
    QStringList gelen;
    isci.baslat(
        *v,
        [&](veri::Veri& iv) {
            while (birinci_bekle) QThread::msleep(2);
            return iv.deger("SELECT COUNT(*) FROM cari").toLongLong();
        },
        [&](qint64 n) { gelen << QStringLiteral("birinci %1").arg(n); },
        [&](const QString& m) { gelen << m; });
    isci.baslat(
        *v, [](veri::Veri& iv) { return iv.deger("SELECT COUNT(*) FROM cari").toLongLong() + 1; },
        [&](qint64 n) { gelen << QStringLiteral("ikinci %1").arg(n); },
        [&](const QString& m) { gelen << m; });
    EXPECT_TRUE(isci.bekliyor());
    ASSERT_TRUE(bekle(&isci));
    const qint64 n = v->deger("SELECT COUNT(*) FROM cari").toLongLong();
    EXPECT_EQ(gelen, QStringList{QStringLiteral("ikinci %1").arg(n + 1)});
    birinci_bekle = false;
    ASSERT_TRUE(ortak::Isci::hepsini_bekle(10000));
    QApplication::processEvents();
    EXPECT_EQ(gelen.size(), 1) << "the first answer came after the second";

    // A failing query: its message, the core's text.
    gelen.clear();
    isci.baslat(
        *v, [](veri::Veri& iv) { return iv.deger("SELECT * FROM yok_boyle").toLongLong(); },
        [&](qint64) { gelen << "sonuç"; }, [&](const QString& m) { gelen << m; });
    ASSERT_TRUE(bekle(&isci));
    ASSERT_EQ(gelen.size(), 1);
    EXPECT_TRUE(gelen[0].startsWith("Veri dosyasında beklenmeyen bir hata oluştu (motor kodu 1)"))
        << gelen[0].toStdString();

    // Dropped by hand: nothing arrives.
    gelen.clear();
    isci.baslat(
        *v, [](veri::Veri& iv) { return iv.deger("SELECT 1").toLongLong(); },
        [&](qint64) { gelen << "sonuç"; }, [&](const QString& m) { gelen << m; });
    isci.birak();
    EXPECT_FALSE(isci.bekliyor());
    ASSERT_TRUE(ortak::Isci::hepsini_bekle(10000));
    QApplication::processEvents();
    EXPECT_TRUE(gelen.isEmpty());
}

TEST_F(Isci_, AnAnswerAfterThePageIsGoneIsDropped) {
    ortak::Isci::esik = 0;
    gercek_pencere();
    w->git("raporlar");
    auto* r = dynamic_cast<RaporlarSayfasi*>(w->kurulu("raporlar"));
    ASSERT_TRUE(r && r->isci->bekliyor());
    // The window and its pages go while the aging is on its way.
    w.reset();
    ASSERT_TRUE(ortak::Isci::hepsini_bekle(10000));
    QApplication::processEvents();

    // A worker that ends after its owner went: it neither calls back nor crashes.
    auto* sahip = new QWidget;
    auto* isci = new ortak::Isci(sahip);
    std::atomic<bool> bekle{true};
    isci->baslat(
        *v,
        [&](veri::Veri& iv) {
            while (bekle) QThread::msleep(2);
            return iv.deger("SELECT 1").toLongLong();
        },
        [sahip](qint64 n) { sahip->setWindowTitle(QString::number(n)); },
        [sahip](const QString& m) { sahip->setWindowTitle(m); });
    delete sahip;
    bekle = false;
    ASSERT_TRUE(ortak::Isci::hepsini_bekle(10000));
    QApplication::processEvents();
    QApplication::sendPostedEvents();
}

// The window reads the first page's list and cards on spare connections while it is built;
// the page shows what the file holds when it is loaded, a write made meanwhile included.
TEST_F(Isci_, TheFirstPageShowsTheFileAsItIsWhenLoadedWhatWasReadAheadOrNot) {
    ortak::Isci::esik = 0;  // busy: the cards are read ahead too
    const auto kartlar = [](CarilerSayfasi* c) {
        QStringList l;
        for (ortak::Kart* k : {c->k_alacak, c->k_borc, c->k_gecen, c->k_tahsilat})
            l << k->deger->text() << k->alt->text();
        return l;
    };
    const auto idler = [](const Kayitlar& l) {
        QList<qint64> r;
        for (const Kayit& k : l) r << k.tam("id");
        return r;
    };
    const auto yuklendi = [&]() -> CarilerSayfasi* {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w->_ilk; }, yardim::BEKLEME_MS));
        auto* c = dynamic_cast<CarilerSayfasi*>(w->kurulu("cariler"));
        EXPECT_TRUE(c);
        if (c) {
            EXPECT_TRUE(bekle(c->kart_isci));
        }
        return c;
    };
    // What a page reading everything itself shows.
    const auto dogrusu = [&] {
        w.reset();
        CarilerSayfasi* c = sayfa();
        EXPECT_TRUE(bekle(c->kart_isci));
        const QStringList k = kartlar(c);
        w.reset();
        return k;
    };

    for (const bool arada_yaz : {false, true}) {
        SCOPED_TRACE(arada_yaz ? "a write while the window is built" : "nothing written");
        w = std::make_unique<AnaPencere>(v);
        qint64 yeni = 0;
        if (arada_yaz) {
            // Between the reads set off and the page's load: a new account, a balance and
            // an overdue figure moved.
            yeni = hesap("Arada Açılan Ltd");
            cari::duzeltme_ekle(*v, lira, 123456, "borc", "2025-01-02", "Arada", "2025-01-03");
        }
        CarilerSayfasi* c = yuklendi();
        ASSERT_TRUE(c);
        EXPECT_EQ(idler(c->tablo->satirlar()), idler(cari::liste(*v, {}, {}, {}, {}, false)));
        if (arada_yaz) {
            EXPECT_GE(satir_no(c, yeni), 0);
        }
        const Kayitlar satirlar = c->tablo->satirlar();
        const Kayitlar dosya = cari::liste(*v, {}, {}, {}, {}, false);
        for (int i = 0; i < satirlar.size() && i < dosya.size(); ++i)
            EXPECT_EQ(satirlar[i].tam("pb_bakiye"), dosya[i].tam("pb_bakiye")) << i;
        const QStringList gorulen = kartlar(c);
        EXPECT_EQ(gorulen, dogrusu());
    }
}

TEST_F(Isci_, BusyYearFiguresAreWorkedOutOffTheScreenAndShowTheSame) {
    // Worked out at once on a small file.
    gercek_pencere();
    w->git("pano");
    auto* p = dynamic_cast<PanoSayfasi*>(w->kurulu("pano"));
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->isci->bekliyor());
    const QString gecen = p->k_gecen->deger->text(), alacak = p->k_alacak->deger->text();
    const QString gecen_alt = p->k_gecen->alt->property("tam").toString();
    auto* c = dynamic_cast<CarilerSayfasi*>(w->kurulu("cariler"));
    const QString kart_gecen = c->k_gecen->alt->text();
    w->git("raporlar");
    auto* r = dynamic_cast<RaporlarSayfasi*>(w->kurulu("raporlar"));
    const Kayitlar yas = r->t_yas->satirlar();
    const QString yas_ozet = r->ozet->text();
    ASSERT_FALSE(yas.isEmpty());

    // As a busy file: the page says it is being worked out, then shows the same figures.
    // A write that moves no figure: what was worked out before no longer stands.
    int yazilan = 0;
    auto degisti = [&] {
        w->v().ayar_yaz("son_bakis", QString::number(++yazilan));
        w->degisti();
    };
    ortak::Isci::esik = 0;
    w->git("pano");
    degisti();
    EXPECT_TRUE(p->isci->bekliyor());
    EXPECT_EQ(p->k_gecen->alt->property("tam").toString(), QStringLiteral("hesaplanıyor…"));
    ASSERT_TRUE(bekle(p->isci));
    EXPECT_EQ(p->k_gecen->deger->text(), gecen);
    EXPECT_EQ(p->k_alacak->deger->text(), alacak);
    EXPECT_EQ(p->k_gecen->alt->property("tam").toString(), gecen_alt);
    // Nothing changed since: the same figures at once, without a worker.
    w->degisti();
    EXPECT_FALSE(p->isci->bekliyor());
    EXPECT_EQ(p->k_gecen->deger->text(), gecen);
    EXPECT_EQ(p->k_gecen->alt->property("tam").toString(), gecen_alt);

    w->git("cariler");
    EXPECT_EQ(c->k_gecen->alt->text(), QStringLiteral("hesaplanıyor…"));
    ASSERT_TRUE(bekle(c->kart_isci));
    EXPECT_EQ(c->k_gecen->alt->text(), kart_gecen);

    // The aging: a newer request (the other side, then back) supersedes the older ones.
    w->git("raporlar");
    degisti();
    EXPECT_EQ(r->ozet->text(), QStringLiteral("Hesaplanıyor…"));
    EXPECT_EQ(r->t_yas->model()->rowCount(), 0);
    r->yon->sec("borc", true);
    r->yon->sec("alacak", true);
    ASSERT_TRUE(bekle(r->isci));
    EXPECT_EQ(r->ozet->text(), yas_ozet);
    EXPECT_EQ(r->t_yas->satirlar(), yas);
    // Shown again unchanged: at once.
    w->degisti();
    EXPECT_FALSE(r->isci->bekliyor());
    EXPECT_EQ(r->t_yas->satirlar(), yas);

    // Another report before the aging's answer: the answer no longer applies.
    degisti();
    ASSERT_TRUE(r->isci->bekliyor());
    r->filtre("kdv");
    // The VAT summary sums the file's invoices up anew on a request of its own.
    ASSERT_TRUE(bekle(r->isci));
    ASSERT_TRUE(ortak::Isci::hepsini_bekle(10000));
    QApplication::processEvents();
    EXPECT_EQ(r->yigin->currentWidget(), r->t_kdv);
    EXPECT_TRUE(r->ozet->text().startsWith(QStringLiteral("Hesaplanan "))) << r->ozet->text().toStdString();
}

}  // namespace
