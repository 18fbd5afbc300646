/*
 * Tests the update notices on a small parent window: the checker's timers, the boxes of automatic
 * and manual checks, and the way a result gets back to the GUI thread. Some tests hand over a
 * result built by sonuc, others use sun to point the checker at a test server with a fixed reply.
 * Checks finish later, so tests handle events with bekle until a condition holds or time runs out.
 * Address, time limit and link opener are shared by the process, and the fixture resets them after
 * each test.
 */
#include "guncelleme_qt.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QWidget>

#include "destek.h"
#include "guncelleme_qt_ic.h"
#include "yardim/deneme_sunucusu.h"
#include "yardim/uygulama.h"

using guncelleme::Bilgi;
using guncelleme::Sonuc;
using yardim::DenemeSunucusu;
using yardim::HttpCevap;
using yardim::DenemeIstegi;

namespace {

// A Yaz receives the Turkish and the English text and returns the one to show. These two always
// pick the same side.
const guncelleme_qt::Yaz TR = [](const QString& tr, const QString&) { return tr; };
const guncelleme_qt::Yaz EN = [](const QString&, const QString& en) { return en; };

// Builds the result a finished check would deliver, without any network. The installed version is
// always 1.5. A null Sonuc stands for a check that got no usable answer.
Sonuc sonuc(const QString& son, bool yeni, const QString& notlar = {},
            const QString& indir = "https://tarvelo.com.tr/indir") {
    auto b = std::make_shared<Bilgi>();
    b->mevcut = "1.5";
    b->son = son;
    b->yeni = yeni;
    b->indir = indir;
    b->notlar = notlar;
    return b;
}

// Handles events until kosul holds and returns false after ms milliseconds. The condition is
// tested first, so one that already holds returns true without handling any event.
template <typename F>
bool bekle(F kosul, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!kosul()) {
        if (t.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // deleteLater outside a running event loop needs this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A short pause keeps the loop from using a full processor core while it waits.
        QThread::msleep(5);
    }
    return true;
}

// Counts visible boxes only, because a closed box remains a child of the window until its delayed
// deletion runs.
QList<QMessageBox*> kutular(QWidget* ust) {
    QList<QMessageBox*> l;
    for (QMessageBox* k : ust->findChildren<QMessageBox*>(Qt::FindDirectChildrenOnly))
        if (k->isVisible()) l << k;
    return l;
}

// The text must match exactly, so looking up a button also checks its label and language. Returns
// null when there is none.
QPushButton* dugme(QMessageBox* k, const QString& metin) {
    for (QAbstractButton* b : k->buttons())
        if (b->text() == metin) return qobject_cast<QPushButton*>(b);
    return nullptr;
}

class Bildirim : public ::testing::Test {
  protected:
    void SetUp() override {
        // The application object has to exist before the first widget is created.
        yardim::uygulama();
        destek::url_acici_ayarla([this](const QUrl& u) {
            acilanlar << u;
            return true;
        });
        guncelleme::zaman_asimi_ayarla(2000);
        ust = std::make_unique<QWidget>();
        ust->show();
    }
    void TearDown() override {
        // The window goes first and takes its child boxes and checker with it, so nothing is left
        // to receive a result when the running checks are stopped. The default address returns
        // only after that.
        ust.reset();
        guncelleme::durdur();
        QCoreApplication::processEvents();
        destek::url_acici_ayarla({});
        guncelleme::adres_ayarla(QUrl(QString::fromLatin1(guncelleme::ADRES)));
        guncelleme::zaman_asimi_ayarla(0);
    }
    // The caller must keep the returned server for as long as a check may ask it, even where the
    // variable is not used again.
    std::unique_ptr<DenemeSunucusu> sun(const QByteArray& govde, int durum = 200, int gecikme = 0) {
        HttpCevap c;
        c.durum = durum;
        c.govde = govde;
        c.gecikme_ms = gecikme;
        // The reply is captured by value because c ends with this function, while the handler
        // answers later.
        auto s = std::make_unique<DenemeSunucusu>([c](const DenemeIstegi&) { return c; });
        guncelleme::adres_ayarla(QUrl(QString::fromLatin1(s->adres())));
        return s;
    }

    std::unique_ptr<QWidget> ust;
    QList<QUrl> acilanlar;
};

}  // namespace

TEST(Yardimcilar, LanguageAndName) {
    EXPECT_EQ(guncelleme_qt::_dil(TR), "tr");
    EXPECT_EQ(guncelleme_qt::_dil(EN), "en");
    // Only the exact answer "en" means English. Other case or a trailing space falls back to
    // Turkish.
    EXPECT_EQ(guncelleme_qt::_dil([](const QString&, const QString&) { return QString("EN"); }),
              "tr");
    EXPECT_EQ(guncelleme_qt::_dil([](const QString&, const QString&) { return QString("en "); }),
              "tr");
    EXPECT_EQ(guncelleme_qt::_ad(), "Tarvelo Rizu");
    EXPECT_EQ(guncelleme_qt::_ad_sec(""), "Tarvelo");
    EXPECT_EQ(guncelleme_qt::_ad_sec("X"), "X");
}

TEST_F(Bildirim, TimersOfThePeriodicChecker) {
    guncelleme_qt::Denetleyici* d = guncelleme_qt::baslat(ust.get(), TR);
    EXPECT_EQ(guncelleme_qt::denetleyici(ust.get()), d);
    EXPECT_EQ(d->parent(), ust.get());
    EXPECT_TRUE(d->_ilk->isActive());
    EXPECT_TRUE(d->_ilk->isSingleShot());
    // The first check comes after 15 seconds; the repeating interval of 21,600,000 ms below is six
    // hours.
    EXPECT_EQ(d->_ilk->interval(), 15000);
    // The repeating timer counts from the start, not from the first check.
    EXPECT_TRUE(d->_zaman->isActive());
    EXPECT_FALSE(d->_zaman->isSingleShot());
    EXPECT_EQ(d->_zaman->interval(), 21600000);
    // The last argument is in hours, so 0.5 gives 1,800,000 ms. A second start leaves a single
    // checker on the window, so d is not used after this line.
    guncelleme_qt::Denetleyici* d2 = guncelleme_qt::baslat(ust.get(), TR, 100, 0.5);
    EXPECT_EQ(d2->_zaman->interval(), 1800000);
    EXPECT_EQ(d2->_ilk->interval(), 100);
    EXPECT_EQ(ust->findChildren<guncelleme_qt::Denetleyici*>().size(), 1);
    // Zero hours cannot be an interval and gives the default of six hours.
    EXPECT_EQ(guncelleme_qt::baslat(ust.get(), TR, 0, 0)->_zaman->interval(), 21600000);
    // A billion hours exceeds what a timer's int can hold, so the interval stops at INT_MAX.
    EXPECT_EQ(guncelleme_qt::baslat(ust.get(), TR, 0, 1e9)->_zaman->interval(), INT_MAX);
    // One and a half milliseconds, written in hours, is cut to 1 and must not end up as zero.
    EXPECT_EQ(guncelleme_qt::baslat(ust.get(), TR, 0, 1.0 / 3600000.0 * 1.5)->_zaman->interval(),
              1);
}

TEST_F(Bildirim, NewVersionBox) {
    QMessageBox* k = guncelleme_qt::bildirim(
        ust.get(), TR, sonuc("1.6", true, "<a href='https://kotu.com'>Yenilikler</a>"));
    EXPECT_EQ(k->parent(), ust.get());
    EXPECT_TRUE(k->isVisible());
    // The automatic notice appears unasked, so it must not block the main window.
    EXPECT_FALSE(k->isModal());
    EXPECT_EQ(k->windowModality(), Qt::NonModal);
    EXPECT_EQ(k->icon(), QMessageBox::Information);
    EXPECT_EQ(k->windowTitle(), "Yeni sürüm var");
    EXPECT_EQ(k->text(), "Tarvelo Rizu 1.6 yayımlandı (kurulu: 1.5).");
    EXPECT_EQ(k->informativeText(), "<a href='https://kotu.com'>Yenilikler</a>");
    // The release notes come from outside the program, so a link in them must appear as plain
    // characters that cannot be clicked.
    for (QLabel* l : k->findChildren<QLabel*>()) {
        EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->objectName().toStdString();
        EXPECT_FALSE(l->openExternalLinks());
    }
    QPushButton* indir = dugme(k, "İndir");
    QPushButton* sonra = dugme(k, "Sonra hatırlat");
    ASSERT_TRUE(indir && sonra);
    EXPECT_EQ(k->buttons().size(), 2);
    EXPECT_EQ(k->buttonRole(indir), QMessageBox::AcceptRole);
    EXPECT_EQ(k->buttonRole(sonra), QMessageBox::RejectRole);
    EXPECT_EQ(k->defaultButton(), indir);
    // Escape means the same as postponing and opens no link.
    EXPECT_EQ(k->escapeButton(), sonra);
    indir->click();
    EXPECT_FALSE(k->isVisible());
    ASSERT_EQ(acilanlar.size(), 1);
    EXPECT_EQ(acilanlar[0], QUrl("https://tarvelo.com.tr/indir"));

    k = guncelleme_qt::bildirim(ust.get(), TR, sonuc("1.6", true));
    EXPECT_EQ(k->informativeText(), "");
    dugme(k, "Sonra hatırlat")->click();
    EXPECT_FALSE(k->isVisible());
    EXPECT_EQ(acilanlar.size(), 1);

    // A link that is not on the maker's site is never opened.
    k = guncelleme_qt::bildirim(ust.get(), EN,
                                sonuc("2.0 {mevcut}", true, "", "https://kotu.com/x.exe"));
    EXPECT_EQ(k->windowTitle(), "Update available");
    // The version text itself contains a placeholder. It must stay as it is, so inserted values
    // are not searched for placeholders again.
    EXPECT_EQ(k->text(), "Tarvelo Rizu 2.0 {mevcut} is available (installed: 1.5).");
    ASSERT_TRUE(dugme(k, "Remind me later"));
    dugme(k, "Download")->click();
    ASSERT_EQ(acilanlar.size(), 2);
    // The button still does something useful here: the home page is opened in place of the foreign
    // link.
    EXPECT_EQ(acilanlar[1], QUrl("https://tarvelo.com.tr"));
}

TEST_F(Bildirim, AutomaticResultHandling) {
    guncelleme_qt::Denetleyici* d = guncelleme_qt::baslat(ust.get(), TR);
    // Neither a failed check nor an unchanged version may disturb the user during automatic
    // checks.
    d->_sonuc(nullptr);
    d->_sonuc(sonuc("1.5", false));
    EXPECT_TRUE(kutular(ust.get()).isEmpty());
    d->_sonuc(sonuc("1.6", true));
    ASSERT_EQ(kutular(ust.get()).size(), 1);
    // A QPointer becomes null when its box is deleted, which the last check of this test waits
    // for.
    QPointer<QMessageBox> ilk = d->_acik;
    // While the box is open a newer result changes nothing.
    d->_sonuc(sonuc("1.7", true));
    ASSERT_EQ(kutular(ust.get()).size(), 1);
    EXPECT_EQ(d->_acik, ilk);
    EXPECT_EQ(ilk->text(), "Tarvelo Rizu 1.6 yayımlandı (kurulu: 1.5).");
    // Once closed, the next newer result shows a new box.
    dugme(ilk, "Sonra hatırlat")->click();
    d->_sonuc(sonuc("1.7", true));
    ASSERT_EQ(kutular(ust.get()).size(), 1);
    EXPECT_NE(d->_acik, ilk);
    EXPECT_EQ(d->_acik->text(), "Tarvelo Rizu 1.7 yayımlandı (kurulu: 1.5).");
    EXPECT_TRUE(bekle([&] { return ilk.isNull(); }));
}

TEST_F(Bildirim, AutomaticCheckAgainstTheServer) {
    // The server address must be set before the checker starts, because its first check follows
    // after 10 ms.
    auto s = sun(R"({"cari":{"surum":"1.6","notlar_tr":"Yeni raporlar"}})");
    guncelleme_qt::Denetleyici* d = guncelleme_qt::baslat(ust.get(), TR, 10);
    ASSERT_TRUE(bekle([&] { return !d->_acik.isNull(); }));
    EXPECT_EQ(d->_acik->informativeText(), "Yeni raporlar");
    EXPECT_EQ(kutular(ust.get()).size(), 1);
}

TEST_F(Bildirim, AutomaticCheckIsSilentWithoutNewerVersion) {
    auto s = sun("{}", 500);
    guncelleme_qt::Denetleyici* d = guncelleme_qt::baslat(ust.get(), TR, 10);
    // Waits until the request has arrived and the bridge is gone. Without that, finding no box
    // would only show that the check had not finished.
    ASSERT_TRUE(bekle([&] { return s->istekler().size() == 1 && !d->_kopru; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(kutular(ust.get()).isEmpty());
}

TEST_F(Bildirim, ManualCheckAlwaysAnswers) {
    // A server error and a reply without the "cari" entry give the same message. An older
    // published version, 1.4 against 1.5, counts as up to date.
    struct Durum {
        QByteArray govde;
        int durum;
        QString metin;
    } durumlar[] = {
        {"{}", 500, "Sürüm bilgisi alınamadı (internet bağlantısını denetleyin)."},
        {R"({"baska":{"surum":"9"}})", 200,
         "Sürüm bilgisi alınamadı (internet bağlantısını denetleyin)."},
        {R"({"cari":{"surum":"1.5"}})", 200, "En son sürümü kullanıyorsunuz (1.5)."},
        {R"({"cari":{"surum":"1.4"}})", 200, "En son sürümü kullanıyorsunuz (1.5)."},
    };
    for (const auto& d : durumlar) {
        auto s = sun(d.govde, d.durum);
        guncelleme_qt::elle_denetle(ust.get(), TR);
        // The bridge exists as soon as the call returns, while the answer is still on its way.
        EXPECT_TRUE(guncelleme_qt::elle_kopru(ust.get()));
        ASSERT_TRUE(bekle([&] { return kutular(ust.get()).size() == 1; })) << d.metin.toStdString();
        QMessageBox* k = kutular(ust.get())[0];
        EXPECT_EQ(k->text(), d.metin);
        EXPECT_EQ(k->windowTitle(), "Tarvelo Rizu");
        // The user asked for this answer, so unlike the automatic notice it is modal.
        EXPECT_TRUE(k->isModal());
        EXPECT_EQ(k->textFormat(), Qt::PlainText);
        // Watches for the deletion of the box, so the next round starts with none left over.
        QPointer<QMessageBox> p(k);
        k->buttons()[0]->click();
        EXPECT_TRUE(bekle([&] { return p.isNull(); }));  // deleted on close
    }
}

TEST_F(Bildirim, ManualCheckWithNewerVersionBesideTheAutomaticBox) {
    guncelleme_qt::Denetleyici* d = guncelleme_qt::baslat(ust.get(), EN);
    // Puts an automatic box on screen first; the manual check must neither reuse nor replace it.
    d->_sonuc(sonuc("1.6", true));
    QPointer<QMessageBox> otomatik = d->_acik;
    auto s = sun(R"({"cari":{"surum":"1.7","notlar_en":"Notes","notlar_tr":"Notlar"}})");
    guncelleme_qt::elle_denetle(ust.get(), EN);
    ASSERT_TRUE(bekle([&] { return guncelleme_qt::elle_kutu(ust.get()) != nullptr; }));
    QMessageBox* elle = guncelleme_qt::elle_kutu(ust.get());
    EXPECT_NE(elle, otomatik.data());
    EXPECT_EQ(d->_acik, otomatik);
    EXPECT_EQ(elle->text(), "Tarvelo Rizu 1.7 is available (installed: 1.5).");
    EXPECT_EQ(elle->informativeText(), "Notes");
    EXPECT_EQ(kutular(ust.get()).size(), 2);
}

TEST_F(Bildirim, ResultIsDeliveredOnTheGuiThread) {
    auto s = sun(R"({"cari":{"surum":"1.6"}})");
    bool geldi = false, gui = false;
    Sonuc gelen;
    // The callback writes to locals by reference, so the test waits for the delivery before it
    // ends. The bridge deletes itself, hence the QPointer.
    QPointer<guncelleme_qt::Kopru> k = guncelleme_qt::_calistir(TR, [&](Sonuc b) {
        geldi = true;
        gui = QThread::currentThread() == qApp->thread();
        gelen = b;
    });
    ASSERT_TRUE(bekle([&] { return geldi; }));
    EXPECT_TRUE(gui);
    ASSERT_TRUE(gelen);
    EXPECT_TRUE(gelen->yeni);
    EXPECT_TRUE(bekle([&] { return k.isNull(); }));  // the bridge goes once it has delivered
}

TEST_F(Bildirim, ResultNeverReachesAGoneReceiver) {
    // The delay of 300 ms keeps the check running while its receiver is deleted below.
    auto s = sun(R"({"cari":{"surum":"1.6"}})", 200, 300);
    bool geldi = false;
    guncelleme_qt::Kopru* k = guncelleme_qt::_calistir(TR, [&](Sonuc) { geldi = true; });
    // Taken before the bridge is deleted, so the test can still wait for the check to finish.
    auto denetim = k->denetim;
    delete k;
    ASSERT_TRUE(denetim->bekle(5000));
    // A result queued during the check would be delivered in these rounds, so geldi is tested only
    // after them.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(geldi);

    // The main window goes while a manual check and its checker wait.
    guncelleme_qt::baslat(ust.get(), TR, 0);
    guncelleme_qt::elle_denetle(ust.get(), TR);
    // The bridge may go with the window, so the handle to the running check is fetched first.
    auto elle = guncelleme_qt::elle_kopru(ust.get())->denetim;
    QCoreApplication::processEvents();
    ust.reset();
    ASSERT_TRUE(elle->bekle(5000));
    // There is no value to compare here: the result has to be dropped quietly although window and
    // checker are gone.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}
