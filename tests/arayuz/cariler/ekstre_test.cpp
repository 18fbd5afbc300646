// A busy account's statement in the detail view on a real data file, read at once on a quiet
// file and on workers on a busy one: a jump to its top (Ctrl+Home, the scroll bar dragged
// there) shows its first rows read from the start without the pages between, a drag to its
// middle the rows there, each row with the balance the whole statement gives it; the
// detail's reload and the way back to the list keep the account and its selection and show
// the whole statement's rows; the tabs' lists and the card follow when shown.
#include <QScrollBar>

#include "arayuz/cariler/cariler_ortak.h"
#include "arayuz/cariler/ic.h"
#include "arayuz/ortak/isci.h"
#include "cekirdek/rapor.h"

using namespace cari_test;

namespace {

constexpr int N = 5000;
constexpr int SAYFA = cariler::DefterSayfasi::SAYFA;

class Ekstre : public CariTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        CariTest::SetUp();
        // A dollar account: the balances in its own currency and in lira both run.
        yogun = hesap("Yoğun Toptan", "USD");
        v->islem([&] {
            for (int i = 0; i < N; ++i)
                cari::duzeltme_ekle(*v, yogun, 100 + (i * 37) % 5000, i % 3 ? "borc" : "alacak",
                                    QDate(2025, 1, 1).addDays(i / 20).toString(Qt::ISODate), {},
                                    {}, QStringLiteral("3%1.25").arg(i % 10));
        });
        tum = cari::ekstre(*v, yogun);
        esik = ortak::Isci::esik;
        if (GetParam()) ortak::Isci::esik = 1;
        pencere().resize(1280, 800);
        w->show();
        s = sayfa();
    }
    void TearDown() override {
        ortak::Isci::esik = esik;
        CariTest::TearDown();
    }

    // The detail of the busy account with its statement's latest rows in.
    CariDetay* ac() {
        s->ac(yogun);
        CariDetay* d = s->detay();
        [&] { ASSERT_BEKLE_TRUE(!d->defter->bekliyor() && d->hareket->model()->rowCount() == N); }();
        // The view settles at the end (once more after its layout) before the user acts.
        QApplication::processEvents();
        return d;
    }

    // The statement row in row `i` of `t`, once read.
    static std::optional<Kayit> okunmus(ortak::Tablo* t, int i) {
        auto r = t->_satir(t->model()->index(i, 0));
        if (!r || !r->contains("id")) return std::nullopt;
        return r;
    }

    // Every row in sight is read and is the statement's row with its balances.
    void gorunenler_dogru(ortak::Tablo* t) {
        const int ust = t->rowAt(0);
        int alt = t->rowAt(t->viewport()->height() - 1);
        if (alt < 0) alt = t->model()->rowCount() - 1;
        ASSERT_GE(ust, 0);
        for (int i = ust; i <= alt; ++i) {
            const auto r = okunmus(t, i);
            ASSERT_TRUE(r) << i;
            const Kayit& x = tum.satirlar[i];
            EXPECT_EQ(r->tam("id"), x.tam("id")) << i;
            EXPECT_EQ(r->tam("bakiye"), x.tam("bakiye")) << i;
            EXPECT_EQ(r->tam("pb_bakiye"), x.tam("pb_bakiye")) << i;
        }
    }

    // Every row of `t`, all read, is the statement's row with its balances.
    void hepsi_dogru(ortak::Tablo* t, cariler::DefterSayfasi* d) {
        d->tumu();
        ASSERT_TRUE(d->bitti());
        const Kayitlar l = t->satirlar();
        ASSERT_EQ(l.size(), tum.satirlar.size());
        for (int i = 0; i < l.size(); ++i) {
            ASSERT_EQ(l[i].tam("id"), tum.satirlar[i].tam("id")) << i;
            ASSERT_EQ(l[i].tam("bakiye"), tum.satirlar[i].tam("bakiye")) << i;
            ASSERT_EQ(l[i].tam("pb_bakiye"), tum.satirlar[i].tam("pb_bakiye")) << i;
        }
    }

    // The cards' figures as the core works them out now.
    void kartlar_dogru() {
        const rapor::CariKartlari k = rapor::cari_kartlari(*v);
        EXPECT_EQ(s->k_alacak->deger->text(), ortak::para_tr(k.alacak));
        EXPECT_EQ(s->k_borc->deger->text(), ortak::para_tr(k.borc));
    }

    // Whether every row in sight is read.
    static bool gorunenler_okundu(ortak::Tablo* t) {
        const int ust = t->rowAt(0);
        int alt = t->rowAt(t->viewport()->height() - 1);
        if (alt < 0) alt = t->model()->rowCount() - 1;
        if (ust < 0) return false;
        for (int i = ust; i <= alt; ++i)
            if (!okunmus(t, i)) return false;
        return true;
    }

    qint64 yogun = 0;
    cari::Ekstre tum;
    qint64 esik = 0;
    CarilerSayfasi* s = nullptr;
};

TEST_P(Ekstre, JumpsToTheTopShowTheFirstRowsReadFromTheStart) {
    struct Durum {
        const char* ad;
        std::function<void(ortak::Tablo*)> atla;
    };
    const Durum durumlar[] = {
        // The current row already the first (as the table's focus leaves it): Ctrl+Home
        // still goes to the top.
        {"ctrl_home",
         [](ortak::Tablo* t) {
             t->setFocus();
             t->setCurrentIndex(t->model()->index(0, 0));
             QTest::keyClick(t, Qt::Key_Home, Qt::ControlModifier);
         }},
        {"kaydirma_cubugu",
         [](ortak::Tablo* t) {
             QScrollBar* sb = t->verticalScrollBar();
             sb->setSliderDown(true);
             sb->setSliderPosition(sb->maximum() / 3);
             sb->setSliderPosition(sb->minimum());
             sb->setSliderDown(false);
         }},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        CariDetay* c = ac();
        ortak::Tablo* t = c->hareket;
        ASSERT_EQ(c->defter->okunan(), SAYFA);
        // The latest rows, their balances worked back from the kept totals.
        gorunenler_dogru(t);
        d.atla(t);
        ASSERT_BEKLE_TRUE(!c->defter->bekliyor() && okunmus(t, 0));
        EXPECT_EQ(t->rowAt(0), 0);
        // The oldest movement with the balance it carries from the start.
        EXPECT_EQ(okunmus(t, 0)->tam("id"), tum.satirlar[0].tam("id"));
        EXPECT_EQ(hucre(t, 0, 0), QStringLiteral("01.01.2025"));
        EXPECT_TRUE(hucre(t, 0, 6).endsWith(QStringLiteral(" $ A")) ||
                    hucre(t, 0, 6).endsWith(QStringLiteral(" $ B")))
            << hucre(t, 0, 6).toStdString();
        gorunenler_dogru(t);
        // The latest page, the first one and the next one at most: not the pages between.
        EXPECT_LE(c->defter->okunan(), 3 * SAYFA);
        EXPECT_FALSE(c->defter->bitti());
        s->listeye_don();
    }
}

TEST_P(Ekstre, RowsScrolledToAnywhereAreReadWithTheirBalances) {
    CariDetay* c = ac();
    ortak::Tablo* t = c->hareket;
    QScrollBar* sb = t->verticalScrollBar();
    // Dragged to the middle: the rows there, read from the nearer end.
    sb->setSliderDown(true);
    sb->setSliderPosition(sb->maximum() / 2);
    sb->setSliderDown(false);
    ASSERT_BEKLE_TRUE(!c->defter->bekliyor() && gorunenler_okundu(t));
    EXPECT_NEAR(t->rowAt(0), N / 2, 40);
    gorunenler_dogru(t);
    EXPECT_LE(c->defter->okunan(), 3 * SAYFA);
    // Page Up held from there: each step reads on from the rows read below it.
    for (int i = 0; i < 30; ++i) {
        QTest::keyClick(t, Qt::Key_PageUp);
        ASSERT_BEKLE_TRUE(!c->defter->bekliyor() && gorunenler_okundu(t));
        gorunenler_dogru(t);
    }
    // Ctrl+End and a row at a time up from the end: the rows read back from the end meet
    // those read before and agree with them.
    QTest::keyClick(t, Qt::Key_End, Qt::ControlModifier);
    ASSERT_BEKLE_TRUE(!c->defter->bekliyor() && gorunenler_okundu(t));
    gorunenler_dogru(t);
    EXPECT_EQ(okunmus(t, N - 1)->tam("pb_bakiye"), tum.pb_bakiye);
    EXPECT_EQ(okunmus(t, N - 1)->tam("bakiye"), tum.bakiye);
    // The export reads the rest: every row as the whole statement gives it.
    c->defter->tumu();
    EXPECT_TRUE(c->defter->bitti());
    const Kayitlar l = t->satirlar();
    ASSERT_EQ(l.size(), N);
    for (int i = 0; i < N; ++i) {
        ASSERT_EQ(l[i].tam("id"), tum.satirlar[i].tam("id")) << i;
        ASSERT_EQ(l[i].tam("pb_bakiye"), tum.satirlar[i].tam("pb_bakiye")) << i;
        ASSERT_EQ(l[i].tam("bakiye"), tum.satirlar[i].tam("bakiye")) << i;
    }
}

TEST_P(Ekstre, ReloadAndTheWayBackKeepTheAccountAndTheListsSelection) {
    sec_cari(s, yogun);
    CariDetay* c = ac();
    // A row written and the window told: the detail shows the same account, its new row last.
    cari::duzeltme_ekle(*v, yogun, 12345, "borc", "2025-12-31", "Son", {}, "35");
    tum = cari::ekstre(*v, yogun);
    w->degisti();
    ASSERT_BEKLE_TRUE(!c->defter->bekliyor() && c->hareket->model()->rowCount() == N + 1);
    EXPECT_EQ(s->yigin->currentWidget(), c);
    EXPECT_EQ(c->cid, yogun);
    BEKLE_TRUE(gorunenler_okundu(c->hareket));
    EXPECT_EQ(okunmus(c->hareket, N)->tam("pb_bakiye"), tum.pb_bakiye);
    BEKLE_TRUE(!c->liste_isci->bekliyor() && !c->ozet_isci->bekliyor());
    // Back to the list: the account still selected, its preview at its latest rows.
    s->listeye_don();
    EXPECT_EQ(s->yigin->currentIndex(), 0);
    EXPECT_EQ(s->_secili_cari(), yogun);
    ASSERT_BEKLE_TRUE(!s->alt_defter->bekliyor() && s->alt_hareket->model()->rowCount() == N + 1);
    EXPECT_EQ(s->alt_hareket->satirlar().last().tam("pb_bakiye"), tum.pb_bakiye);
    EXPECT_EQ(s->alt_defter->okunan(), SAYFA);
}

TEST_P(Ekstre, TheLatestRowsFirstThenReloadAndTheWayBackShowTheWholeStatement) {
    sec_cari(s, yogun);
    ASSERT_BEKLE_TRUE(!s->kart_isci->bekliyor());
    CariDetay* c = ac();
    ortak::Tablo* t = c->hareket;
    // The latest rows are shown while the others are not read yet.
    gorunenler_dogru(t);
    EXPECT_EQ(c->defter->okunan(), SAYFA);
    EXPECT_FALSE(c->defter->bitti());
    const QString bakiye = c->bakiye->text();
    // Reloaded with nothing written, and after a write on another account: the same rows.
    for (const bool yaz : {false, true}) {
        SCOPED_TRACE(yaz);
        if (yaz) cari::duzeltme_ekle(*v, bos, 100, "borc", "2025-03-01");
        w->degisti();
        ASSERT_BEKLE_TRUE(!c->defter->bekliyor() && t->model()->rowCount() == N &&
                          gorunenler_okundu(t));
        gorunenler_dogru(t);
        EXPECT_EQ(c->bakiye->text(), bakiye);
    }
    hepsi_dogru(t, c->defter);

    // Back to the list: its preview at the latest rows, then every row as the core gives it.
    s->listeye_don();
    cariler::DefterSayfasi* o = s->alt_defter;
    ASSERT_BEKLE_TRUE(!o->bekliyor() && s->alt_hareket->model()->rowCount() == N &&
                      gorunenler_okundu(s->alt_hareket));
    gorunenler_dogru(s->alt_hareket);
    hepsi_dogru(s->alt_hareket, o);
    ASSERT_BEKLE_TRUE(!s->kart_isci->bekliyor());
    kartlar_dogru();

    // There and back with nothing written: the preview's statement and the cards stand.
    c = ac();
    s->listeye_don();
    EXPECT_TRUE(o->bitti());
    EXPECT_EQ(o->okunan(), N);
    EXPECT_FALSE(s->kart_isci->bekliyor());
    hepsi_dogru(s->alt_hareket, o);

    // A row written on the account while its detail is shown: on the way back the preview
    // and the cards are those of the file as it is now.
    const QString kartlar = s->k_alacak->deger->text() + s->k_borc->deger->text();
    c = ac();
    cari::duzeltme_ekle(*v, yogun, 90000000, "alacak", "2025-12-31", "Son", {}, "35");
    tum = cari::ekstre(*v, yogun);
    w->degisti();
    ASSERT_BEKLE_TRUE(!c->defter->bekliyor() && t->model()->rowCount() == N + 1 &&
                      gorunenler_okundu(t));
    gorunenler_dogru(t);
    s->listeye_don();
    ASSERT_BEKLE_TRUE(!o->bekliyor() && s->alt_hareket->model()->rowCount() == N + 1 &&
                      gorunenler_okundu(s->alt_hareket));
    gorunenler_dogru(s->alt_hareket);
    ASSERT_BEKLE_TRUE(!s->kart_isci->bekliyor());
    kartlar_dogru();
    EXPECT_NE(s->k_alacak->deger->text() + s->k_borc->deger->text(), kartlar);
    hepsi_dogru(s->alt_hareket, o);

    // Written with the list in front: the preview reads the statement anew.
    cari::duzeltme_ekle(*v, yogun, 500, "borc", "2025-12-31", "Liste", {}, "35");
    tum = cari::ekstre(*v, yogun);
    w->degisti();
    ASSERT_BEKLE_TRUE(!o->bekliyor() && s->alt_hareket->model()->rowCount() == N + 2 &&
                      gorunenler_okundu(s->alt_hareket));
    gorunenler_dogru(s->alt_hareket);
}

TEST_P(Ekstre, TheTabsListsAndTheCardFollowWhenShown) {
    s->ac(lira);
    CariDetay* c = s->detay();
    const Kayitlar f = fatura::liste(*v, {}, {}, {}, {}, {}, qlonglong(lira));
    const Kayitlar o = odeme::liste(*v, {}, {}, {}, {}, lira, {}, true);
    ASSERT_FALSE(f.isEmpty());
    ASSERT_FALSE(o.isEmpty());
    const auto idler = [](const Kayitlar& l) {
        QList<qint64> r;
        for (const Kayit& k : l) r << k.tam("id");
        return r;
    };
    for (int tur = 0; tur < 2; ++tur) {
        SCOPED_TRACE(tur);
        if (tur == 1) w->degisti();  // a reload shows them again the same way
        if (GetParam()) {
            // A busy file: read when their tab is shown, the card laid out when its tab is.
            BEKLE_TRUE(!c->ozet_isci->bekliyor() && !c->defter->bekliyor());
            EXPECT_FALSE(c->liste_isci->bekliyor());
            if (tur == 0) {
                EXPECT_EQ(c->faturalar->model()->rowCount(), 0);
                EXPECT_TRUE(c->kart->text().isEmpty());
            }
            c->sek->setCurrentWidget(c->odemeler);
        }
        ASSERT_BEKLE_TRUE(!c->liste_isci->bekliyor() &&
                          c->faturalar->model()->rowCount() == f.size() &&
                          c->odemeler->model()->rowCount() == o.size());
        EXPECT_EQ(idler(c->faturalar->satirlar()), idler(f));
        EXPECT_EQ(idler(c->odemeler->satirlar()), idler(o));
        c->sek->setCurrentWidget(c->kart);
        EXPECT_TRUE(c->kart->text().contains(QStringLiteral("Işık Yapı &amp; &lt;b&gt;Ltd&lt;/b&gt;")))
            << c->kart->text().toStdString();
        c->sek->setCurrentWidget(c->hareket);
    }
}

INSTANTIATE_TEST_SUITE_P(Ekstre, Ekstre, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "isci" : "aninda"; });

}  // namespace
