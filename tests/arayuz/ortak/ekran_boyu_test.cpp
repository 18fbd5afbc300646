// Every form, dialog and popup whole under a real window manager (Xvfb and openbox) on a
// 1280x720 and a 1366x768 screen at 100 % and on a 1920x1080 one at 150 %: inside the
// available area with its buttons in view, no label or header cut where it has room, the
// calendar of a date field readable and usable by keyboard, and a form keeping its size
// and place while a choice in it changes. With TR_EKRAN_GORUNTUSU set to a folder, a
// picture of the screen is saved there for each.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "arayuz/ana/ana.h"
#include "arayuz/ana/arama.h"
#include "arayuz/ayarlar/ayarlar.h"
#include "arayuz/baslangic/baslangic.h"
#include "arayuz/cariler/cari_form.h"
#include "arayuz/cariler/cariler.h"
#include "arayuz/faturalar/fatura_form.h"
#include "arayuz/kasa_banka/kasa_banka.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/pano/pano.h"
#include "arayuz/raporlar/raporlar.h"
#include "arayuz/tahsilat/odeme_form.h"
#include "arayuz/tahsilat/tahsilat_sayfasi.h"
#include "arayuz/urunler/urun_form.h"
#include "cekirdek/donem.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"
#include "yardim/ana_pencere.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

namespace {

// Environment variable that tells the child run from the parent run. The test at the end sets it
// to the screen's size in pixels, such as 1280x720, and starts this same program again; the
// fixture's tests skip when it is empty, and the parent test skips when it is set, so a child
// never starts children of its own. Its value also begins the name of each saved picture.
constexpr const char* ALT_SUREC = "TR_EKRAN_BOYU_ALTI";

// Writes a rectangle as width, height and position, for example 640x480+10+20. The frame
// comparisons use this text too, so a failure shows both rectangles.
QString kutu(const QRect& r) {
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// Uses the native window's geometry, which includes the window manager's frame. windowHandle() is
// null until the native window exists, so call this after the widget has been shown.
QRect cerceve(const QWidget& w) { return w.windowHandle()->frameGeometry(); }

// `r` inside `alan`, up to the logical pixel a scaled frame rounds to.
bool icinde(const QRect& alan, const QRect& r) {
    // At a scale of 1.5 a physical edge at 101 falls on 67.33 logical pixels and has to be
    // rounded, so one pixel of slack is given on each side. Unscaled screens get none.
    const int pay = qApp->devicePixelRatio() > 1 ? 1 : 0;
    return alan.adjusted(-pay, -pay, pay, pay).contains(r);
}

// Waits until `w` is shown, framed by the window manager and its frame kept its place and
// size for 300 ms.
::testing::AssertionResult yerlesti(QWidget& w) {
    if (!QTest::qWaitForWindowExposed(&w, 5000))
        return ::testing::AssertionFailure() << "not shown";
    // A frameless box (the quick search) gets no frame to wait for.
    if (!(w.windowFlags() & Qt::FramelessWindowHint) &&
        !QTest::qWaitFor([&] { return !w.windowHandle()->frameMargins().isNull(); }, 5000))
        return ::testing::AssertionFailure() << "not framed";
    // The last frame seen and the time since it changed. A change restarts the clock: a window
    // that moves at 120 ms is accepted at about 420 ms at the earliest. BEKLEME_MS limits the
    // whole wait, so a window that keeps moving fails instead of hanging the test.
    QRect son = cerceve(w);
    QElapsedTimer sabit;
    sabit.start();
    if (!QTest::qWaitFor(
            [&] {
                if (const QRect r = cerceve(w); r != son) {
                    son = r;
                    sabit.restart();
                }
                return sabit.elapsed() >= 300;
            },
            yardim::BEKLEME_MS))
        return ::testing::AssertionFailure() << "never settled: " << kutu(son).toStdString();
    return ::testing::AssertionSuccess();
}

// Grabs the whole screen, not one widget, so the frame and any open popup are in the picture.
// Files are named like 1280x720_arama.png, which keeps the runs on different screens apart. The
// folder must exist beforehand, because saving does not create it.
void resim(const QString& ad) {
    const QString klasor = qEnvironmentVariable("TR_EKRAN_GORUNTUSU");
    if (klasor.isEmpty()) return;
    const QString boy = qEnvironmentVariable(ALT_SUREC);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(klasor).filePath(boy + u'_' + ad + QStringLiteral(".png")));
}

// Tells whether a widget sits in something that scrolls, where being partly out of view is normal.
// The walk stops at the window, which is not tested itself. Two casts are needed because item
// views are not QScrollArea subclasses.
bool kaydirilan_icinde(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QScrollArea*>(p) || qobject_cast<const QAbstractItemView*>(p))
            return true;
    return false;
}

// The header texts of `t` whole wherever the table has room for them.
void basliklar_tam(const QTableView* t, const QString& ad) {
    const QHeaderView* h = t->horizontalHeader();
    if (!t->isVisible() || !h->isVisible()) return;
    int toplam = 0;
    for (int i = 0; i < h->count(); ++i)
        if (!h->isSectionHidden(i)) toplam += h->sectionSize(i);
    // With sections adding up to 640 in a viewport of 600 nothing is checked; at exactly 600 the
    // check still runs.
    if (toplam > t->viewport()->width()) return;  // scrolls sideways: no room to give
    // Text is measured in bold, so a header drawn in bold is covered as well.
    QFont kalin = h->font();
    kalin.setBold(true);
    const QFontMetrics fm(kalin);
    for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i) || h->sectionSize(i) == 0) continue;
        const QString b = t->model()->headerData(i, Qt::Horizontal).toString();
        int gerek = 0;
        // A header may have several lines, and the widest one decides. If that line is 50 pixels
        // wide, the section needs at least 58.
        for (const QString& s : b.split(u'\n')) gerek = std::max(gerek, fm.horizontalAdvance(s));
        EXPECT_GE(h->sectionSize(i), gerek + 8)
            << ad.toStdString() << ": header \"" << b.toStdString() << "\" cut";
    }
}

// Every row of `t` in view whole: none cut at the top or the bottom, past the few pixels
// a view's height leaves over its whole rows.
void satirlar_tam(const QTableView* t, const QString& ad) {
    const QRect ic = t->viewport()->rect();
    int gorunen = 0;
    for (int r = 0; r < t->model()->rowCount(); ++r) {
        const QRect g = t->visualRect(t->model()->index(r, 0));
        // A row showing 4 pixels or less counts as out of view, and so does one scrolled away,
        // whose intersection is empty. A 30 pixel row with 10 pixels showing is counted and then
        // fails, since one of its edges lies outside the viewport.
        if (!g.isValid() || g.intersected(ic).height() <= 4) continue;
        ++gorunen;
        EXPECT_TRUE(g.top() >= ic.top() && g.bottom() <= ic.bottom())
            << ad.toStdString() << ": row " << r << " cut, " << g.top() << ".." << g.bottom()
            << " in a view of " << ic.height();
    }
    // Without this, an empty table or one squeezed to nothing would pass, as the loop would have
    // checked no row.
    EXPECT_GT(gorunen, 0) << ad.toStdString() << ": no row in view";
}

// `w` lies inside the available area, its buttons whole in view, its labels and headers
// uncut; a picture is taken.
void denetle(QWidget& w, const QString& ad) {
    SCOPED_TRACE(ad.toStdString());
    const QRect alan = ortak::ekran_alani(&w);
    // Geometry is read after the window has settled, or a passing position would be judged. A
    // failed ASSERT leaves this helper alone; the calling test goes on with its next step.
    ASSERT_TRUE(yerlesti(w));
    EXPECT_TRUE(icinde(alan, cerceve(w)))
        << "frame " << kutu(cerceve(w)).toStdString() << " outside " << kutu(alan).toStdString();
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        // Hidden buttons belong to other tabs or states and are checked when those are shown. Tool
        // buttons and check boxes are skipped as well, because the cast accepts push buttons
        // alone.
        if (!b->isVisible() || kaydirilan_icinde(b) || !qobject_cast<QPushButton*>(b)) continue;
        const QRect g(b->mapToGlobal(QPoint(0, 0)), b->size());
        EXPECT_TRUE(icinde(alan, g))
            << "button \"" << b->text().toStdString() << "\" at " << kutu(g).toStdString();
        // Being on the screen is not enough: visibleRegion() is also clipped by parent widgets and
        // by siblings lying on top, so a button pushed past its container's edge is caught here.
        EXPECT_EQ(b->visibleRegion().boundingRect(), b->rect())
            << "button \"" << b->text().toStdString() << "\" partly hidden";
    }
    for (QLabel* l : w.findChildren<QLabel*>()) {
        // A wrapped label can take more lines instead of more width, and a picture has no text to
        // cut, so neither is measured.
        if (!l->isVisible() || l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull())
            continue;
        if (l->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) continue;  // cut by design
        if (l->textFormat() != Qt::PlainText && Qt::mightBeRichText(l->text())) continue;
        EXPECT_GE(l->width(), l->minimumSizeHint().width())
            << "label \"" << l->text().toStdString() << "\" cut";
    }
    // The calendar's inner grid is a QTableView too, but its class is private to Qt and can be
    // matched by name alone. The calendar helper below measures its cells instead.
    for (QTableView* t : w.findChildren<QTableView*>())
        if (!t->inherits("QCalendarView")) basliklar_tam(t, ad);
    resim(ad);
}

// Opens the calendar of `t` and checks it whole and usable by keyboard.
void takvim(ortak::TarihGiris* t, const QString& ad) {
    SCOPED_TRACE((ad + QStringLiteral(" calendar")).toStdString());
    t->setFocus();
    // A fixed day in mid-month makes the key steps below predictable: from 14 March, Right gives
    // the 15th, Down the 22nd, and Page Down 22 April 2025.
    t->setDate(QDate(2025, 3, 14));
    const QDate once = t->date();
    // The arrow at the field's right end opens it.
    const QPoint ok(t->width() - 10, t->height() / 2);
    QTest::mouseClick(t, Qt::LeftButton, {}, ok);
    QCalendarWidget* c = t->calendarWidget();
    ASSERT_TRUE(c);
    // The calendar sits in a popup window of its own. That window is what opens and closes, so the
    // waits below watch it and not the calendar.
    QWidget* p = c->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->isVisible(); }, 5000)) << "no popup";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(p));
    const QRect alan = ortak::ekran_alani(t);
    EXPECT_TRUE(icinde(alan, p->frameGeometry())) << kutu(p->frameGeometry()).toStdString();
    auto* g = c->findChild<QTableView*>();
    ASSERT_TRUE(g);
    QFont kalin = g->font();
    kalin.setBold(true);
    const QFontMetrics fm(kalin);
    const QRect ic = g->viewport()->rect();
    QAbstractItemModel* m = g->model();
    // Goes over the whole model, so any heading cells that hold text are measured like the days.
    // Cells without text are passed over.
    for (int r = 0; r < m->rowCount(); ++r)
        for (int k = 0; k < m->columnCount(); ++k) {
            const QModelIndex i = m->index(r, k);
            const QString yazi = m->data(i).toString();
            if (yazi.isEmpty()) continue;
            const QRect h = g->visualRect(i);
            // visualRect() is in viewport coordinates, hence the comparison with the viewport's
            // own rectangle. A cell partly scrolled out or clipped fails here even if its text
            // would fit.
            EXPECT_TRUE(ic.contains(h)) << "cell \"" << yazi.toStdString() << "\" outside";
            EXPECT_GE(h.width(), fm.horizontalAdvance(yazi) + 2)
                << "cell \"" << yazi.toStdString() << "\" cut";
            EXPECT_GE(h.height(), fm.height()) << "cell \"" << yazi.toStdString() << "\" cut";
        }
    // These are the object names Qt gives the buttons in the calendar's navigation bar. They are
    // reached by name because QCalendarWidget has no accessor for them.
    for (const char* n : {"qt_calendar_monthbutton", "qt_calendar_yearbutton",
                          "qt_calendar_prevmonth", "qt_calendar_nextmonth"}) {
        auto* b = c->findChild<QAbstractButton*>(QString::fromLatin1(n));
        ASSERT_TRUE(b) << n;
        EXPECT_TRUE(b->isVisible()) << n;
        EXPECT_GE(b->width(), b->minimumSizeHint().width()) << n;
        // The button may be nested deeper than one level, so its corner is mapped to the calendar
        // before the two are compared.
        EXPECT_TRUE(c->rect().contains(QRect(b->mapTo(c, QPoint(0, 0)), b->size()))) << n;
    }
    // Taken while the popup is still open; the keys below close it.
    resim(ad + QStringLiteral("_takvim"));
    // Arrows move the day, Page Down the month, Enter takes it; Esc leaves the date.
    QTest::keyClick(g, Qt::Key_Right);
    EXPECT_EQ(c->selectedDate(), once.addDays(1));
    QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(c->selectedDate(), once.addDays(8));
    QTest::keyClick(g, Qt::Key_PageDown);
    // Days are added before the month, in the order the keys were pressed. Near a month's end the
    // other order could give a different day.
    EXPECT_EQ(c->selectedDate(), once.addDays(8).addMonths(1));
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p->isVisible(); }, 5000)) << "Enter kept it open";
    EXPECT_EQ(t->date(), once.addDays(8).addMonths(1));
    // The second opening starts from 22 April. Left moves the calendar's selection to the 21st,
    // and Esc has to drop that, so the field must still show the 22nd.
    const QDate secilen = t->date();
    QTest::mouseClick(t, Qt::LeftButton, {}, ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return p->isVisible(); }, 5000));
    QTest::keyClick(g, Qt::Key_Left);
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !p->isVisible(); }, 5000)) << "Esc kept it open";
    EXPECT_EQ(t->date(), secilen);
}

// Each option of `s` clicked in turn, then `sonra`: `w`'s frame never moves nor resizes.
void sabit_kalir(QWidget& w, ortak::Segment* s, const QString& ad,
                 const std::function<void()>& sonra = {}) {
    // Taken once, before the first click, and compared after each one, so a slow drift adds up and
    // shows. The window must have settled already, which is why callers run the full check first.
    const QRect once = cerceve(w);
    for (const auto& [anahtar, b] : s->dugmeler) {
        // A hidden or disabled option can't be clicked by a user either. The loop leaves the last
        // option it clicked selected, and the extra step below runs in that state.
        if (!b->isVisible() || !b->isEnabled()) continue;
        QTest::mouseClick(b, Qt::LeftButton);
        yardim::gelenleri_isle();
        // Pending events are handled before this, since a layout change can resize the window some
        // time after the click itself.
        EXPECT_EQ(kutu(cerceve(w)).toStdString(), kutu(once).toStdString())
            << ad.toStdString() << ": after \"" << anahtar.toStdString() << "\"";
    }
    if (sonra) {
        sonra();
        yardim::gelenleri_isle();
        EXPECT_EQ(kutu(cerceve(w)).toStdString(), kutu(once).toStdString())
            << ad.toStdString() << ": after the currency";
    }
}

// Gives each test a fresh data file with parties in both directions, two bank accounts and one
// issued invoice, so that forms and lists have something to show. SetUp also runs in the parent
// process, because the tests skip in their bodies and not before.
class EkranBoyu : public ::testing::Test {
  protected:
    void SetUp() override {
        yardim::uygulama();
        ortak::ekrana_sigdir_kur();
        ASSERT_TRUE(tmp.gecerli());
        // Settings and the home folder are pointed into the temporary folder before any data file
        // or window is made, so paths derived from them stay inside it.
        qputenv("TARVELO_CARI_AYAR", tmp.yol(QStringLiteral("kullanici")).toUtf8());
        qputenv("HOME", tmp.yol(QStringLiteral("ev")).toUtf8());
        QDir().mkpath(tmp.yol(QStringLiteral("ev")));
        yardim::ag_kapali();
        v = dosya(QStringLiteral("Deneme Ltd 2025.kovd"));
        // The long titles with Turkish letters are there for the width checks: short names would
        // fit in columns and labels that are too narrow.
        musteri = cari(QStringLiteral("Nihai Tüketici (Perakende Satışlar) Ltd. Şti."),
                       QStringLiteral("musteri"));
        tedarikci = cari(QStringLiteral("Baku Azerbaycan Dış Ticaret ve Sanayi A.Ş."),
                         QStringLiteral("tedarikci"));
        doviz_cari = cari(QStringLiteral("Demir Global Trading GmbH"), QStringLiteral("tedarikci"),
                          QStringLiteral("EUR"));
        // The id is kept because the account form is later opened on this account and the transfer
        // form starts from it.
        banka = odeme::hesap_ekle(*v, Kayit{{QStringLiteral("ad"), QStringLiteral("Ziraat Ticari")},
                                            {QStringLiteral("tur"), QStringLiteral("banka")},
                                            {QStringLiteral("para"), QStringLiteral("TRY")}});
        ::fatura::kaydet(
            *v,
            Kayit{{QStringLiteral("yon"), QStringLiteral("satis")},
                  {QStringLiteral("cari_id"), musteri},
                  {QStringLiteral("tarih"), QDate::currentDate().toString(Qt::ISODate)},
                  {QStringLiteral("para"), QStringLiteral("TRY")},
                  {QStringLiteral("aciklama"),
                   QStringLiteral("Şubat ayı bakım, onarım ve yerinde destek hizmetleri bedeli")}},
            Kayitlar{Kayit{{QStringLiteral("ad"), QStringLiteral("Hizmet")},
                           {QStringLiteral("miktar"), QStringLiteral("1")},
                           {QStringLiteral("fiyat"), QStringLiteral("100")},
                           {QStringLiteral("kdv_oran"), 0}}},
            QStringLiteral("kesildi"));
        odeme::hesap_ekle(*v, Kayit{{QStringLiteral("ad"), QStringLiteral("Garanti Dolar")},
                                    {QStringLiteral("tur"), QStringLiteral("banka")},
                                    {QStringLiteral("para"), QStringLiteral("USD")}});
    }
    // The window goes first, as it works on the data files; they are closed after it. The loop
    // also reaches files a test opened through the helper or added to the list itself.
    void TearDown() override {
        yardim::pencereyi_kapat(w);
        for (auto& d : dosyalar) d->kapat();
        qunsetenv("TARVELO_CARI_AYAR");
    }

    // Creates a company file in the temporary folder and records it for closing in TearDown. The
    // year comes from today's date and not from the file name, so a file named 2026 gets the
    // current year as well.
    yedek::VeriP dosya(const QString& ad) {
        auto d = std::make_shared<veri::Veri>(tmp.yol(ad));
        // This year's, so that the lists' "Bu yıl" shows its records.
        yardim::firma_kur(*d, QStringLiteral("Deneme Ticaret Ltd. Şti."),
                          QDate::currentDate().year());
        dosyalar.push_back(d);
        return d;
    }
    // Adds an account straight to the data file and returns its id. Pages already open are not
    // told, so a test that adds accounts later has to refresh them.
    qint64 cari(const QString& unvan, const QString& tur,
                const QString& pb = QStringLiteral("TRY")) {
        return v->ekle(QStringLiteral("cari"), Kayit{{QStringLiteral("unvan"), unvan},
                                                     {QStringLiteral("para"), pb},
                                                     {QStringLiteral("tur"), tur}});
    }

    // Members are destroyed in reverse order, so the temporary folder, declared first, goes last,
    // after the window and the data files that live in it.
    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar kanca;
    std::vector<yedek::VeriP> dosyalar;
    yedek::VeriP v;
    std::unique_ptr<AnaPencere> w;
    qint64 musteri = 0, tedarikci = 0, doviz_cari = 0, banka = 0;
};

}  // namespace

// Runs in the child process on the virtual display.
TEST_F(EkranBoyu, EveryFormAndPopupIsWhole) {
    if (qEnvironmentVariableIsEmpty(ALT_SUREC)) GTEST_SKIP() << "runs under the test below";
    const QScreen* ekran = QGuiApplication::primaryScreen();
    // Makes sure that the child runs on the intended display and scale. Qt reports logical sizes:
    // on the scaled screen 1280 times 1.5 gives 1920, which must match the part before the first x
    // in 1920x1080.
    ASSERT_EQ(qRound(ekran->geometry().width() * ekran->devicePixelRatio()),
              qEnvironmentVariable(ALT_SUREC).section(u'x', 0, 0).toInt());

    // The payment form in each direction, for a supplier, each kind of payment and a
    // foreign currency: whole, and never moving.
    for (const char* yon : {"tahsilat", "odeme"}) {
        const QString ad = QStringLiteral("odeme_form_") + QLatin1String(yon);
        OdemeForm f(*v, QLatin1String(yon), tedarikci);
        f.show();
        denetle(f, ad);
        // The lambda refers to the form on the stack, which is fine because the helper calls it
        // before returning.
        sabit_kalir(f, f.sekil, ad, [&] { f.para->setCurrentText(QStringLiteral("USD")); });
        // The cheque choice is set after the stability check, which left another option selected,
        // and the form is then checked again in full in that state.
        f.sekil->sec(QStringLiteral("cek"), true);
        yardim::gelenleri_isle();
        denetle(f, ad + QStringLiteral("_cek"));
        sabit_kalir(f, f.yon, ad + QStringLiteral(" direction"));
        if (QLatin1String(yon) == u"odeme") takvim(f.tarih, ad);
        // Hidden at the end of the round so that it can't cover the next form or appear in its
        // picture.
        f.hide();
    }
    for (const char* yon : {"satis", "alis"}) {
        const QString ad = QStringLiteral("fatura_form_") + QLatin1String(yon);
        // The party follows the direction: the customer for a sale, the supplier for a purchase.
        FaturaForm f(*v, QLatin1String(yon), std::nullopt,
                     QLatin1String(yon) == u"satis" ? musteri : tedarikci);
        f.show();
        denetle(f, ad);
        // Four lines, the last one in view: the lines shown are whole.
        while (f.tablo->rowCount() < 4) f._satir_ekle({}, true);
        yardim::gelenleri_isle();
        // Index 3 is the fourth line. Events are handled before scrolling, so the new rows have
        // their places, and again after it, before the rows are measured.
        f.tablo->scrollTo(f.tablo->model()->index(3, 0));
        yardim::gelenleri_isle();
        satirlar_tam(f.tablo, ad);
        resim(ad + QStringLiteral("_4_kalem"));
        if (QLatin1String(yon) == u"satis")
            if (auto* t = f.findChild<ortak::TarihGiris*>()) takvim(t, ad);
        f.hide();
    }
    {
        CariForm f(*v);
        f.show();
        denetle(f, QStringLiteral("cari_form_yeni"));
        if (auto* s = f.findChild<ortak::Segment*>())
            sabit_kalir(f, s, QStringLiteral("cari_form"));
    }
    {
        CariForm f(*v, musteri);
        f.show();
        denetle(f, QStringLiteral("cari_form_duzenle"));
    }
    {
        UrunForm f(*v);
        f.show();
        denetle(f, QStringLiteral("urun_form"));
        if (auto* s = f.findChild<ortak::Segment*>())
            sabit_kalir(f, s, QStringLiteral("urun_form"));
    }
    {
        HesapForm f(*v);
        f.show();
        denetle(f, QStringLiteral("hesap_form"));
    }
    {
        HesapForm f(*v, banka);
        f.show();
        denetle(f, QStringLiteral("hesap_form_duzenle"));
    }
    {
        VirmanForm f(*v, banka);
        f.show();
        denetle(f, QStringLiteral("virman_form"));
    }
    {
        DekontForm f(*v, musteri);
        f.show();
        denetle(f, QStringLiteral("dekont_form"));
        if (auto* t = f.findChild<ortak::TarihGiris*>()) takvim(t, QStringLiteral("dekont_form"));
    }
    // The cheque / note move in each state that asks something.
    for (const char* yeni : {"tahsil", "odendi", "ciro"}) {
        EvrakIslem d(*v, QLatin1String(yeni));
        d.show();
        denetle(d, QStringLiteral("evrak_islem_") + QLatin1String(yeni));
        d.hide();
    }

    // The main window, its settings in each tab and the report list.
    w = std::make_unique<AnaPencere>(v);
    // The window is held by the fixture and not by this test body, so TearDown closes it even if
    // an ASSERT below ends the test early.
    ortak::pencere_goster(w.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->_ilk; }, yardim::BEKLEME_MS));
    denetle(*w, QStringLiteral("ana_pencere"));
    {
        // The quick search, as it opens and with rows found.
        Arama a(w.get());
        a.show();
        denetle(a, QStringLiteral("arama"));
        QTest::keyClicks(a.kutu, QStringLiteral("de"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !a.z->isActive() && a.liste->count() > 1; },
                                    yardim::BEKLEME_MS))
            << "nothing found";
        yardim::gelenleri_isle();
        denetle(a, QStringLiteral("arama_bulunan"));
        a.hide();
    }
    {
        // Accounts enough to fill the list: its rows in view whole.
        for (int i = 0; i < 12; ++i)
            cari(QStringLiteral("Deneme Cari %1").arg(i, 2, 10, QChar(u'0')),
                 QStringLiteral("musteri"));
        // The cast gives null if the page is missing or of another type, and the ASSERT stops the
        // test before it is used.
        auto* c = dynamic_cast<CarilerSayfasi*>(w->sayfa(QStringLiteral("cariler")));
        ASSERT_TRUE(c);
        w->git(QStringLiteral("cariler"));
        c->yenile();
        // Twelve accounts were just added to the three from SetUp, which makes 15. Waiting for
        // that number means the refreshed list is measured and not the earlier one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->tablo->model()->rowCount() >= 15; },
                                    yardim::BEKLEME_MS));
        yardim::gelenleri_isle();
        satirlar_tam(c->tablo, QStringLiteral("cariler"));
        c->tablo->scrollToBottom();
        yardim::gelenleri_isle();
        // Checked at both ends, because a view whose height is not a multiple of the row height
        // can look right at the top and cut a row at the bottom.
        satirlar_tam(c->tablo, QStringLiteral("cariler, at the end"));
        resim(QStringLiteral("cariler"));
    }
    // The dashboard's recent invoices: the customer's name whole unless the kind and the
    // number are down to their headers.
    {
        auto* p = dynamic_cast<PanoSayfasi*>(w->sayfa(QStringLiteral("pano")));
        ASSERT_TRUE(p);
        w->git(QStringLiteral("pano"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return p->isVisible(); }, yardim::BEKLEME_MS));
        ortak::Tablo* t = p->son;
        ASSERT_TRUE(QTest::qWaitFor([&] { return t->model()->rowCount() > 0; }, yardim::BEKLEME_MS))
            << "no recent invoices";
        const QModelIndex i = t->model()->index(0, 2);
        const int gerek = t->sizeHintForIndex(i).width();
        QFont kalin = t->horizontalHeader()->font();
        kalin.setBold(true);
        const QFontMetrics fm(kalin);
        // True when a column is no wider than its bold header text plus 22 pixels: with a text of
        // 40 that is 62 or less, and the column counts as having nothing left to give.
        auto en_dar = [&](int k) {
            return t->columnWidth(k) <=
                   fm.horizontalAdvance(t->model()->headerData(k, Qt::Horizontal).toString()) + 22;
        };
        // Column 2 holds the name, with the number in 1 and the kind in 3. A shortened name is
        // accepted when both neighbours are at their narrowest; if just one of them still has
        // spare width, the check fails.
        EXPECT_TRUE(t->columnWidth(2) >= gerek || (en_dar(1) && en_dar(3)))
            << "dashboard: \"" << i.data().toString().toStdString() << "\" in "
            << t->columnWidth(2) << " of " << gerek << " while the number has "
            << t->columnWidth(1) << " and the kind " << t->columnWidth(3);
        yardim::gelenleri_isle();
        resim(QStringLiteral("pano"));
    }
    {
        // A backup in a deep folder: its line in the list stays inside the dialog.
        const QString derin = tmp.yol(QStringLiteral(
            "Belgeler/Muhasebe Yedekleri/Deneme Ticaret Limited Şirketi/Çalışma Yılı 2025/Günlük "
            "Otomatik Yedekler"));
        QDir().mkpath(derin);
        // The folder is approved and stored in the settings before the dialog is built, so the
        // dialog starts with it.
        yedek::klasor_onayla(derin);
        v->ayar_yaz(QStringLiteral("yedek_klasor"), derin);
        QFile yf(derin + QStringLiteral("/Deneme Ltd 2025_SON.kovd"));
        ASSERT_TRUE(yf.open(QIODevice::WriteOnly));
        // One byte will do: the checks below look at where the line is drawn, not at what the
        // backup holds.
        yf.write("x");
        yf.close();
        AyarlarDialog d(w.get());
        d.show();
        auto* sekmeler = d.findChild<QTabWidget*>();
        ASSERT_TRUE(sekmeler);
        // Widgets on a tab that is not current are hidden and would be skipped, so the full check
        // is repeated with each tab in front.
        for (int i = 0; i < sekmeler->count(); ++i) {
            sekmeler->setCurrentIndex(i);
            yardim::gelenleri_isle();
            denetle(d, QStringLiteral("ayarlar_%1").arg(i));
            if (!d.yliste->isVisible()) continue;
            const QRect ic = d.yliste->viewport()->rect();
            for (int j = 0; j < d.yliste->count(); ++j) {
                const QRect r = d.yliste->visualItemRect(d.yliste->item(j));
                // An item's rectangle grows with its text when the line is neither wrapped nor
                // shortened, so a long path would reach past the viewport's right edge.
                EXPECT_LE(r.right(), ic.right())
                    << "backup line \"" << d.yliste->item(j)->text().toStdString()
                    << "\" past the right edge: " << kutu(r).toStdString() << " in "
                    << kutu(ic).toStdString();
            }
            EXPECT_FALSE(d.yliste->horizontalScrollBar()->isVisible());
        }
    }
    w->git(QStringLiteral("raporlar"));
    auto* r = dynamic_cast<RaporlarSayfasi*>(w->sayfa(QStringLiteral("raporlar")));
    ASSERT_TRUE(r);
    ASSERT_TRUE(QTest::qWaitFor([&] { return r->isVisible(); }, yardim::BEKLEME_MS));
    yardim::gelenleri_isle();
    for (int i = 0; i < r->liste->count(); ++i) {
        const QListWidgetItem* o = r->liste->item(i);
        // A row must be wider than its name by at least 26 pixels: a text of 120 needs 146.
        EXPECT_GE(r->liste->visualItemRect(o).width(),
                  r->liste->fontMetrics().horizontalAdvance(o->text()) + 18 + 8)
            << "report \"" << o->text().toStdString() << "\" without its name";
        // The two differ when a row or column has been given a delegate of its own, so this
        // requires the rows to share the list's delegate.
        EXPECT_TRUE(r->liste->itemDelegate() ==
                    r->liste->itemDelegateForIndex(r->liste->model()->index(i, 0)));
    }
    EXPECT_GE(r->liste->width(), 200) << "the report list shows its icons only";
    resim(QStringLiteral("raporlar"));

    // A save's toast on the invoice list leaves the list's last lines (its totals) in view.
    w->git(QStringLiteral("faturalar"));
    QWidget* liste = w->sayfa(QStringLiteral("faturalar"));
    ASSERT_TRUE(liste);
    ASSERT_TRUE(QTest::qWaitFor([&] { return liste->isVisible(); }, yardim::BEKLEME_MS));
    yardim::gelenleri_isle();
    // The customer's name whole: the description gives it the room.
    auto* ft = liste->findChild<ortak::Tablo*>();
    ASSERT_TRUE(ft);
    int cari_k = -1;
    // The column is found by its title, so moving it doesn't break the test. With no match the
    // index stays -1, and the ASSERT below stops before it is used.
    for (int i = 0; i < ft->model()->columnCount(); ++i)
        if (ft->model()->headerData(i, Qt::Horizontal).toString() == u"Cari") cari_k = i;
    ASSERT_GE(cari_k, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ft->model()->rowCount() > 0; }, yardim::BEKLEME_MS))
        << "the invoice list stays empty";
    const QString unvan = ft->model()->index(0, cari_k).data().toString();
    const int gerek = ft->sizeHintForIndex(ft->model()->index(0, cari_k)).width();
    // The column may get its width after the rows have arrived, so the test allows it 3 seconds
    // instead of measuring once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ft->columnWidth(cari_k) >= gerek; }, 3000))
        << "invoice list: \"" << unvan.toStdString() << "\" in " << ft->columnWidth(cari_k)
        << " of " << gerek;
    basliklar_tam(ft, QStringLiteral("faturalar"));
    ortak::bildir(liste, QStringLiteral("Fatura kaydedildi."));
    auto* toast = w->findChild<ortak::Bildirim*>();
    ASSERT_TRUE(toast);
    // The toast is looked up from the main window, while the labels belong to the page. Both are
    // mapped to the main window's coordinates, as rectangles from different parents can't be
    // compared.
    const QRect t(toast->mapTo(w.get(), QPoint(0, 0)), toast->size());
    for (QLabel* l : liste->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty()) continue;
        const QRect r(l->mapTo(w.get(), QPoint(0, 0)), l->size());
        EXPECT_FALSE(t.intersects(r)) << "the toast covers "
                                         " << l->text().toStdString() << "
                                         "";
    }
    yardim::gelenleri_isle();
    resim(QStringLiteral("bildirim"));

    // A switch to another year's file: the window is fitted as at start-up.
    w->veri_degistir(dosya(QStringLiteral("Deneme Ltd 2026.kovd")));
    yardim::gelenleri_isle();
    denetle(*w, QStringLiteral("ana_pencere_degisti"));
    EXPECT_TRUE(w->statusBar()->isVisible());
    // The status bar is at the bottom of the window, so it is the first part lost when the window
    // is too tall. It is compared in global coordinates, like the available area.
    const QRect alt(w->statusBar()->mapToGlobal(QPoint(0, 0)), w->statusBar()->size());
    EXPECT_TRUE(icinde(ortak::ekran_alani(w.get()), alt)) << kutu(alt).toStdString();
}

// Runs in the child process on the virtual display.
TEST_F(EkranBoyu, EveryStartScreenDialogIsWhole) {
    if (qEnvironmentVariableIsEmpty(ALT_SUREC)) GTEST_SKIP() << "runs under the test below";
    // The order of the blocks matters. While the file has no user the login dialog shows the
    // second password field; once the user is created further down, the same call shows the plain
    // login and the reset dialogs have an account to work on.
    const QString yol = v->yol;
    {
        // No user yet: the first user's fields.
        Giris g({yol}, yol, nullptr, yol);
        g.show();
        denetle(g, QStringLiteral("giris_ilk"));
        EXPECT_TRUE(g.a_sifre2->isVisible());
    }
    {
        // Last year's file of another company: the carry-over offer above the fields.
        auto d = std::make_shared<veri::Veri>(tmp.yol(QStringLiteral("Geçen Yıl 2025.kovd")));
        yardim::firma_kur(*d, QStringLiteral("Karadeniz Yapı Malzemeleri San. ve Tic. Ltd. Şti."),
                          QDate::currentDate().year() - 1);
        // Added to the fixture's list by hand, because this file was not made by the helper that
        // does so; otherwise TearDown would not close it.
        dosyalar.push_back(d);
        Giris g({d->yol}, d->yol, nullptr, d->yol);
        g.show();
        denetle(g, QStringLiteral("giris_devir"));
        EXPECT_TRUE(g.devir_kutu->isVisible());
    }
    {
        YeniFirma d;
        d.show();
        denetle(d, QStringLiteral("yeni_firma"));
    }
    // Creating the user returns the code that the recovery window below displays.
    const QString kod =
        donem::kullanici_olustur(*v, QStringLiteral("Yönetici"), QStringLiteral("Gizli.2025"));
    {
        std::unique_ptr<QDialog> d = baslangic::kurtarma_penceresi(nullptr, kod);
        d->show();
        denetle(*d, QStringLiteral("kurtarma_kodu"));
    }
    {
        // A user with a password: the login fields.
        Giris g({yol}, yol, nullptr, yol);
        g.show();
        denetle(g, QStringLiteral("giris"));
        EXPECT_FALSE(g.a_sifre2->isVisible());
    }
    {
        ParolaSifirla d(yol, nullptr, yol);
        d.show();
        denetle(d, QStringLiteral("parola_sifirla"));
    }
    {
        DestekSifirla d(yol, nullptr, yol);
        // Checked before show(), so the request code has to be there as soon as the dialog is
        // constructed.
        EXPECT_FALSE(d.talep.isEmpty()) << "no request code";
        d.show();
        denetle(d, QStringLiteral("destek_sifirla"));
    }
}

// Runs the fixture's tests once per screen set-up, each in a child process with its own X server
// and window manager. The start order is fixed: the server gives the display number, the window
// manager needs that number, and the child needs the window manager to be ready so that its
// windows get frames.
TEST(EkranBoyuUst, EveryFormAndPopupIsWholeAtEachScreenSize) {
    if (!qEnvironmentVariableIsEmpty(ALT_SUREC)) GTEST_SKIP();
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    // A missing tool fails the test and does not skip it, so a machine without them can't report
    // success.
    ASSERT_FALSE(xvfb.isEmpty() || openbox.isEmpty())
        << "this test needs Xvfb and openbox (apt-get install xvfb openbox)";
    yardim::uygulama();

    // Each row has the screen as width, height and colour depth, then the scale factor, where
    // empty means none is set. The last row, 1920x1080 at 1.5, leaves 1280x720 logical pixels.
    const struct {
        const char* ekran;
        const char* olcek;
    } kurulumlar[] = {{"1280x720x24", ""}, {"1366x768x24", ""}, {"1920x1080x24", "1.5"}};
    for (const auto& k : kurulumlar) {
        SCOPED_TRACE(k.ekran);
        QProcess x;
        // With -displayfd 1 the server picks a free display itself and writes its number to
        // standard output, so parallel runs don't collide over a fixed one.
        x.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QString::fromLatin1(k.ekran),
                       QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        ASSERT_TRUE(x.waitForStarted(5000));
        QByteArray no;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The number may arrive in pieces, so output is collected until the newline that
                // ends it. Stopping sooner could turn display 12 into 1.
                no += x.readAllStandardOutput();
                return no.contains('\n');
            },
            10000));
        QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
        ortam.insert(QStringLiteral("DISPLAY"), u':' + QString::fromLatin1(no.trimmed()));
        yardim::GeciciKlasor hazir;
        // Marker file for readiness. openbox runs its startup command once it is up, so the file's
        // appearance shows that windows will now be managed; a started process alone would not.
        // The path is quoted for the shell.
        const QString isaret = hazir.yol(QStringLiteral("hazir"));
        QProcess wm;
        wm.setProcessEnvironment(ortam);
        wm.start(openbox,
                 {QStringLiteral("--startup"), QStringLiteral("touch '") + isaret + u'\''});
        ASSERT_TRUE(wm.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(isaret); }, yardim::BEKLEME_MS));

        // The window manager already has its copy of the environment, so what is inserted from
        // here on reaches the child alone. The child must use xcb, whatever platform the parent
        // runs on.
        ortam.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        ortam.insert(QStringLiteral("XDG_RUNTIME_DIR"), hazir.yol(QString()));
        // Takes the first two fields, so 1280x720x24 becomes 1280x720. A value that is not empty
        // is also what makes the fixture's tests run instead of skipping.
        ortam.insert(QString::fromLatin1(ALT_SUREC),
                     QString::fromLatin1(k.ekran).section(u'x', 0, 1));
        if (*k.olcek) ortam.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(k.olcek));
        QProcess alt;
        alt.setProcessEnvironment(ortam);
        alt.setProcessChannelMode(QProcess::MergedChannels);
        // Starts this same executable. The dot in the filter keeps the parent test out, since its
        // suite name goes on after EkranBoyu.
        alt.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=EkranBoyu.*")});
        // Output is read and the helper processes are stopped before anything is asserted, because
        // a failing ASSERT returns at once and would pass over the shutdown. The window manager is
        // ended before the server it is connected to.
        const bool bitti = alt.waitForFinished(200000);
        const QByteArray cikti = alt.readAll();
        if (!bitti) alt.kill();
        wm.terminate();
        wm.waitForFinished(5000);
        x.terminate();
        x.waitForFinished(5000);
        ASSERT_TRUE(bitti) << cikti.toStdString();
        // Checked apart from the exit code, which means nothing after a crash.
        EXPECT_EQ(alt.exitStatus(), QProcess::NormalExit) << cikti.toStdString();
        EXPECT_EQ(alt.exitCode(), 0) << cikti.toStdString();
        // An exit code of 0 is not enough: a run in which both tests were skipped, or the filter
        // matched nothing, also ends with 0. Skipped tests are not counted as passed, so this line
        // proves that both ran. The number has to change when a test is added to the fixture.
        EXPECT_TRUE(cikti.contains("[  PASSED  ] 2 tests")) << cikti.toStdString();
    }
}
