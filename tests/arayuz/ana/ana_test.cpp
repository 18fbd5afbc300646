// The main window on a real data file, offscreen: frame, menus, shortcuts, navigation and
// change propagation, backups, update notices, per-user settings, switching and closing.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTextLayout>
#include <QTimer>

#include "arayuz/ana/ana_ortak.h"
#include "arayuz/ana/arama.h"
#include "arayuz/ana/ic.h"
#include "arayuz/baslangic/baslangic.h"
#include "arayuz/cariler/cariler.h"
#include "arayuz/faturalar/faturalar.h"
#include "arayuz/kasa_banka/kasa_banka.h"
#include "arayuz/ortak/kur_seridi.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/pano/pano.h"
#include "arayuz/raporlar/raporlar.h"
#include "arayuz/tahsilat/tahsilat_sayfasi.h"
#include "arayuz/urunler/urunler_sayfasi.h"
#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "cekirdek/yedek.h"
#include "guncelleme_qt.h"
#include "surum.h"
#include "yardim/yardim.h"

using namespace ana_test;

namespace {

// Fetches the QLabel descendants of w and keeps those that dynamic_cast to ortak::Bildirim. Toasts
// from an earlier step that are still alive are returned too, so a later check in the same test
// uses contains or compares counts instead of expecting one entry.
QStringList toastlar(QWidget* w) {
    QStringList l;
    for (auto* b : w->findChildren<QLabel*>())
        if (dynamic_cast<ortak::Bildirim*>(b)) l << b->text();
    return l;
}

// Lists the *.kovd file names of a folder, sorted by name. A folder that does not exist, or a
// plain file in its place, gives an empty list, so the tests can use isEmpty() for "no backup was
// written" without creating the folder first.
QStringList yedekler(const QString& klasor) {
    return QDir(klasor).entryList({QStringLiteral("*.kovd")}, QDir::Files, QDir::Name);
}

// An unreadable file gives the same empty array as an empty one. Callers that hand the bytes to
// _json_nesne notice it, because empty input is no valid object.
QByteArray oku(const QString& p) {
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders and replaces the whole content of the file. The ASSERT leaves this
// helper only: the calling test runs on, although it is marked as failed.
void yaz(const QString& p, const QByteArray& b) {
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}

// Runs `iste` on the next modal window once it is up.
void modal_gelince(std::function<void(QWidget*)> iste) {
    // Polls every 10 ms. The call that opens a modal window blocks in that window's own event
    // loop, so this has to be armed before that call; the timer then fires inside the nested loop
    // and acts on the window from there.
    auto* z = new QTimer;
    z->setInterval(10);
    QObject::connect(z, &QTimer::timeout, [z, iste] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            // Stopped before iste runs, since iste may process events and a second tick would run
            // it again on the same window. deleteLater is used because the timer is in the middle
            // of emitting its signal.
            z->stop();
            z->deleteLater();
            iste(m);
        }
    });
    z->start();
}

}  // namespace

// ---- Frame ------------------------------------------------------------------------------------

namespace {
// Whether the characters of `parca` in the label's text stand left to right on the screen.
bool soldan_saga(const QLabel* l, const QString& parca) {
    QString metin = l->text();
    metin.replace(u'\n', QChar::LineSeparator);  // as the label lays it out
    // The replacement above swaps one character for one, so positions in metin match those in the
    // label's text. Text that is not found counts as a failure, not as being in order.
    const qsizetype bas = metin.indexOf(parca);
    if (bas < 0) return false;
    QTextLayout d(metin, l->font());
    QTextOption o;
    // Fixes the base direction of the paragraph, so that it is not derived from the letters the
    // company title happens to start with.
    o.setTextDirection(Qt::LeftToRight);
    d.setTextOption(o);
    d.beginLayout();
    // The loop body is empty because createLine() does the work: it adds lines until the text is
    // used up. No width is set, so the text is not wrapped as a narrow label would wrap it.
    while (d.createLine().isValid()) {
    }
    d.endLayout();
    // Compares each character with its right neighbour inside parca: the 17 characters of "Çalışma
    // yılı 2025" give 16 comparisons. The bound i + 1 stops before the first character after
    // parca.
    for (qsizetype i = bas; i + 1 < bas + parca.size(); ++i) {
        const QTextLine a = d.lineForTextPosition(int(i)), b = d.lineForTextPosition(int(i + 1));
        // Neighbours on different lines fail, and so do two with the same x, because the position
        // has to grow strictly from one character to the next.
        if (a.lineNumber() != b.lineNumber() || a.cursorToX(int(i)) >= b.cursorToX(int(i + 1)))
            return false;
    }
    return true;
}
}  // namespace

// A direction override in the company title (no closing mark) turns none of the program's
// words around: not in the side panel, the window title or the status bar.
TEST_F(AnaTest, DirectionMarksInTheTitleTurnNoneOfTheProgramsWordsAround) {
    // Pairs of stored title and shown title. In the first two rows the direction marks simply
    // vanish, leaving "Acar Yapı" and "Acarx". In the third the override goes as well, but the
    // right-to-left letters are put between U+2068 and U+2069, so they cannot affect the text
    // around them.
    const struct {
        QString unvan, gorunen;
    } durumlar[] = {
        {QString::fromUtf8("Acar \u202EYap\u0131"), QString::fromUtf8("Acar Yap\u0131")},
        {QString::fromUtf8("\u2067Acar\u2069\u2069\u202Bx\u061C"), "Acarx"},
        // Right-to-left letters are shown isolated.
        {QString::fromUtf8("\u0634\u0631\u0643\u0629 \u202E"),
         QChar(0x2068) + QString::fromUtf8("\u0634\u0631\u0643\u0629 ") + QChar(0x2069)},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.unvan.toStdString());
        // Written before the window is built, so the window's first texts already come from this
        // title.
        v->firma_yaz(Kayit{{"unvan", d.unvan}});
        AnaPencere& a = pencere();
        EXPECT_EQ(a.firma_lb->text(), d.gorunen + QStringLiteral("\nÇalışma yılı 2025"));
        // A line separator does not end a bidirectional paragraph, so an unclosed override in the
        // first line would run on into the year line. This looks at the drawn order of the
        // characters, not only at the stored text.
        EXPECT_TRUE(soldan_saga(a.firma_lb, QStringLiteral("Çalışma yılı 2025")));
        EXPECT_EQ(a.windowTitle(), QStringLiteral("Tarvelo Rizu — ") + d.gorunen +
                                       QStringLiteral(" — 2025"));
        EXPECT_EQ(a.firma_lb->toolTip(), d.gorunen + QStringLiteral(" — çalışma yılı 2025"));
        // Drops this round's window, so the next round builds a new one from the next title.
        w.reset();
    }
}

TEST_F(AnaTest, BuiltOnTheFileOpensOnTheAccountsPage) {
    AnaPencere& a = pencere();
    EXPECT_FALSE(a.isVisible());
    EXPECT_EQ(a.size(), QSize(1360, 860));
    EXPECT_EQ(a.minimumSize(), QSize(1024, 640));
    EXPECT_EQ(a.windowTitle(), QStringLiteral("Tarvelo Rizu — Deneme Ltd — 2025"));
    EXPECT_EQ(&a.v(), v.get());

    // Only the page shown is built; the stack keeps every row's place in the table's order.
    QStringList kurulus;
    // Has to be read before the loop below: sayfa() builds a page on demand, and after that loop
    // the list would no longer hold the accounts page alone.
    for (const auto& s : a.sayfalar) kurulus << s.first;
    EXPECT_EQ(kurulus, QStringList{"cariler"});
    ASSERT_EQ(a.yigin->count(), 7);
    for (int i = 0; i < 7; ++i) {
        Sayfa* s = a.sayfa(ana::SAYFALAR[i].anahtar);
        EXPECT_EQ(a.yigin->widget(i), s);
    }

    // Only the accounts page was loaded; the six others wait.
    EXPECT_EQ(gunluk(), QStringList{"yenile:cariler"});
    EXPECT_EQ(a._kirli,
              (QSet<QString>{"pano", "faturalar", "tahsilat", "hesaplar", "urunler", "raporlar"}));
    EXPECT_EQ(gorunen(), "cariler");
    EXPECT_EQ(a.baslik->text(), "Cariler");
    EXPECT_EQ(
        a.alt_baslik->text(),
        QStringLiteral("Müşteri ve tedarikçi hesapları · alt kısımda seçili carinin hareketleri"));
    // Opening counts as showing a page, so the key is stored without any click.
    EXPECT_EQ(a.kullanici_ayar.metin("son_sayfa"), "cariler");

    // Side menu: seven checkable buttons, accounts checked.
    ASSERT_EQ(a.menu_dugmeleri.size(), 7);
    EXPECT_EQ(a.menu_grup->buttons().size(), 7);
    EXPECT_TRUE(a.menu_grup->exclusive());
    for (int i = 0; i < 7; ++i) {
        // value() gives null for a missing key, which the ASSERT catches before the button is
        // used. The index gives the shortcut: i = 0 is "Ctrl+1" on the accounts button.
        QPushButton* b = a.menu_dugmeleri.value(ana::SAYFALAR[i].anahtar);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->text(), "  " + ana::SAYFALAR[i].baslik);
        EXPECT_EQ(b->toolTip(), QStringLiteral("Ctrl+%1").arg(i + 1));
        EXPECT_EQ(b->objectName(), "menu");
        EXPECT_EQ(b->isChecked(), i == 0);
    }
    EXPECT_EQ(a.firma_lb->text(), QStringLiteral("Deneme Ltd\nÇalışma yılı 2025"));

    // File menu entries in order.
    QPushButton* dosya_b = nullptr;
    // The button is found by its text, including the two leading spaces that the side panel puts
    // before its captions.
    for (auto* b : a.findChildren<QPushButton*>())
        if (b->text() == "  Dosya") dosya_b = b;
    ASSERT_TRUE(dosya_b && dosya_b->menu());
    QStringList girdiler;
    // Separators become "-", so one list comparison checks the grouping as well as the order of
    // the entries.
    for (QAction* x : dosya_b->menu()->actions()) girdiler << (x->isSeparator() ? "-" : x->text());
    // The carry-over entry depends on today's date: for this 2025 file it names 01.01.2026 as long
    // as that day lies ahead, and is shortened from that day on. The expectation therefore follows
    // the clock of the machine running the test.
    EXPECT_EQ(girdiler,
              (QStringList{QStringLiteral("Şimdi yedekle"), QStringLiteral("Yedekten geri yükle…"),
                           "-", QStringLiteral("Eski programdan veri aktar…"), "-",
                           QStringLiteral("Yıl / firma değiştir (giriş ekranı)…"),
                           QDate::currentDate() < QDate(2026, 1, 1)
                               ? QStringLiteral(
                                     "2026 yılına devir (01.01.2026 tarihinden itibaren)…")
                               : QStringLiteral("2026 yılına devir…"),
                           QStringLiteral("Devri yenile (önceki yıldan)…"), "-",
                           QStringLiteral("Kullanım kitapçığı"),
                           QStringLiteral("Güncellemeleri denetle…"), QStringLiteral("Hakkında")}));

    // Top bar buttons and the status bar.
    QStringList ipuclari;
    for (auto* b : a.findChildren<QPushButton*>()) ipuclari << b->toolTip();
    EXPECT_TRUE(ipuclari.contains("Tahsilat  (F3)"));
    EXPECT_TRUE(ipuclari.contains(QStringLiteral("Satış faturası  (F2)")));
    EXPECT_EQ(a.durum_dosya->text(), QStringLiteral("Veri: Deneme Ltd 2025.kovd"));
    EXPECT_EQ(a.durum_dosya->toolTip(), v->yol);
    EXPECT_EQ(a.durum_yedek->text(), QStringLiteral("Yedek alınmadı"));
    // isHidden() rather than isVisible(): the window itself has not been shown, so isVisible()
    // would be false for its buttons whatever their own state.
    EXPECT_TRUE(a.surum_b->isHidden());
    EXPECT_EQ(a.surum_b->objectName(), "duz");
    EXPECT_FALSE(a.destek_eposta);
    EXPECT_TRUE(a._yedek_zaman->isActive());
    EXPECT_EQ(a._yedek_zaman->interval(), 3000);
    // Both change counts start without a value, which is not the same as zero: it means that no
    // tick has looked at the file yet.
    EXPECT_FALSE(a.yedek_taban());
    EXPECT_FALSE(a._yedek_gorulen);
}

TEST_F(AnaTest, EveryKeyGetsItsOwnPageWithTheOperationsTheWindowCalls) {
    AnaPencere& a = pencere({});
    EXPECT_TRUE(dynamic_cast<CarilerSayfasi*>(a.sayfa("cariler")));
    EXPECT_TRUE(dynamic_cast<PanoSayfasi*>(a.sayfa("pano")));
    EXPECT_TRUE(dynamic_cast<FaturalarSayfasi*>(a.sayfa("faturalar")));
    EXPECT_TRUE(dynamic_cast<TahsilatSayfasi*>(a.sayfa("tahsilat")));
    EXPECT_TRUE(dynamic_cast<KasaBankaSayfasi*>(a.sayfa("hesaplar")));
    EXPECT_TRUE(dynamic_cast<UrunlerSayfasi*>(a.sayfa("urunler")));
    EXPECT_TRUE(dynamic_cast<RaporlarSayfasi*>(a.sayfa("raporlar")));
    // These interfaces decide what git() and cari_ac() can do with a page. One that lacks
    // SayfaFiltre is still shown, just without the filter, as the next test checks.
    EXPECT_TRUE(sunar<SayfaCari>(a.sayfa("cariler")));
    EXPECT_TRUE(sunar<SayfaListe>(a.sayfa("cariler")));
    EXPECT_TRUE(sunar<SayfaFiltre>(a.sayfa("faturalar")));
    EXPECT_TRUE(sunar<SayfaUrun>(a.sayfa("urunler")));
}

TEST_F(AnaTest, APageWithoutAFilterOrDetailIsShownAllTheSame) {
    // The factory returns a plain DenemeSayfa for every key, the accounts page included, so
    // neither a filter nor an account detail is on offer anywhere.
    AnaPencere& a =
        pencere([](const QString& k, AnaPencere* an) -> Sayfa* { return new DenemeSayfa(an, k); });
    EXPECT_FALSE(sunar<SayfaFiltre>(a.sayfa("faturalar")));
    a.git("faturalar",
          QStringLiteral("satis"));  // no filter offered: shown and reloaded all the same
    EXPECT_EQ(gorunen(), "faturalar");
    a.cari_ac(7);  // no detail to show
    EXPECT_EQ(gorunen(), "cariler");
}

TEST_F(AnaTest, CompanyBlockTitleAndBackupTexts) {
    AnaPencere& a = pencere();
    struct Durum {
        QString unvan, blok, tam;
    };
    const QString y22 = QStringLiteral("Ağaç İşleri Ticaret AŞ");  // 22 characters
    ASSERT_EQ(y22.size(), 22);
    // The side panel holds 22 characters: y22 stays whole, and with one more letter it becomes its
    // first 22 characters and an ellipsis. The 23-character placeholder is cut by the same rule.
    // Tooltip and window title carry the full text.
    const Durum durumlar[] = {
        {y22, y22, y22},
        {y22 + "X", y22 + QChar(0x2026), y22 + "X"},
        {"", QStringLiteral("Firma bilgisi girilmed…"), QStringLiteral("Firma bilgisi girilmedi")},
    };
    for (const Durum& d : durumlar) {
        v->firma_yaz(Kayit{{"unvan", d.unvan}});
        // The window's texts are renewed by this call, which reads the company title from the file
        // again.
        a._dosya_yazisi();
        EXPECT_EQ(a.firma_lb->text(), d.blok + QStringLiteral("\nÇalışma yılı 2025"));
        EXPECT_EQ(a.firma_lb->toolTip(), d.tam + QStringLiteral(" — çalışma yılı 2025"));
        EXPECT_EQ(a.windowTitle(),
                  QStringLiteral("Tarvelo Rizu — ") + d.tam + QStringLiteral(" — 2025"));
    }
    // Stored as year-month-day with seconds, shown as day.month.year without them: 2026-03-05
    // 14:07:09 becomes 05.03.2026 14:07.
    v->ayar_yaz("son_yedek", "2026-03-05 14:07:09");
    a._dosya_yazisi();
    EXPECT_EQ(a.durum_yedek->text(), QStringLiteral("Son yedek: 05.03.2026 14:07"));
    v->ayar_yaz("son_yedek", "");
    a._dosya_yazisi();
    EXPECT_EQ(a.durum_yedek->text(), QStringLiteral("Yedek alınmadı"));
}

// The side panel's name stands clear of the logo mark beside it.
TEST_F(AnaTest, TheSidePanelsNameStandsClearOfTheMark) {
    AnaPencere& a = pencere();
    // The geometry compared below means something only after the layout has run, hence the wait
    // for the exposed window.
    a.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
    auto* marka = a.findChild<QLabel*>(QStringLiteral("marka"));
    ASSERT_TRUE(marka);
    // The mark: the picture on the name's line.
    const QLabel* logo = nullptr;
    // The logo is recognised by position, not by name: a label with a picture whose vertical span
    // overlaps that of the name label.
    for (const QLabel* l : marka->parentWidget()->findChildren<QLabel*>())
        if (!l->pixmap().isNull() && l->geometry().top() <= marka->geometry().bottom() &&
            l->geometry().bottom() >= marka->geometry().top())
            logo = l;
    ASSERT_TRUE(logo);
    // The layout may still settle after the window is exposed, so the gap is awaited.
    // QRect::right() is the last pixel inside the rectangle: a logo ending at 40 and a name
    // starting at 49 differ by 9 and leave the 8 pixels 41 to 48 free.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return marka->geometry().left() - logo->geometry().right() > 8; },
                        yardim::BEKLEME_MS))
        << marka->geometry().left() - logo->geometry().right();
}

TEST_F(AnaTest, BrokenOrForeignGeometryLeavesTheDefaultSize) {
    QDir().mkpath(tmp.yol("kullanici"));
    for (const QByteArray& p : {QByteArray("\"bm90IGEgZ2VvbWV0cnk=\""), QByteArray("\"%%%\""),
                                QByteArray("42"), QByteArray("\"\"")}) {
        // Each value goes in as raw JSON, quotes included, so 42 is a number where the others are
        // strings. The file has to exist before the window is constructed, because the geometry is
        // read at that point.
        yaz(tmp.yol("kullanici/ayar.json"), "{\"pencere\": " + p + "}");
        w = std::make_unique<AnaPencere>(v, deneme_sayfasi);
        EXPECT_EQ(w->size(), QSize(1360, 860)) << p.toStdString();
        w.reset();
    }
}

// ---- Shortcuts ---------------------------------------------------------------------------------

TEST_F(AnaTest, ShortcutsSwitchPagesAndOpenTheSearch) {
    AnaPencere& a = pencere();
    // Shortcuts work in the active window only, so the window is shown and activated before any
    // key is sent.
    a.show();
    a.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a));

    const QStringList sira = {"cariler",  "pano",    "faturalar", "tahsilat",
                              "hesaplar", "urunler", "raporlar"};
    // The order starts away from the accounts page already shown, so each key has to cause a real
    // change of page. It ends on 6, "urunler", and the checks further down rely on that page
    // staying in view.
    for (int i : {2, 3, 7, 1, 5, 4, 6}) {
        // The digit key codes are consecutive, so i = 2 gives Key_2, which belongs to index 1 of
        // both tables, "pano".
        QTest::keyClick(&a, Qt::Key(Qt::Key_0 + i), Qt::ControlModifier);
        EXPECT_EQ(gorunen(), sira[i - 1]) << i;
        EXPECT_TRUE(a.menu_dugmeleri.value(sira[i - 1])->isChecked());
        EXPECT_EQ(a.baslik->text(), ana::SAYFALAR[i - 1].baslik);
    }

    // F5: the accounts page's new-account form, the page shown stays.
    gunluk().clear();
    QTest::keyClick(&a, Qt::Key_F5);
    EXPECT_EQ(gunluk(), QStringList{"yeni"});
    EXPECT_EQ(gorunen(), "urunler");

    // F2, F3 and F4 open their forms (none built yet): nothing else moves.
    for (auto k : {Qt::Key_F2, Qt::Key_F3, Qt::Key_F4}) QTest::keyClick(&a, k);
    // The log still holds just the F5 entry, so none of these three keys reloaded a page or
    // reached the new-account form.
    EXPECT_EQ(gunluk(), QStringList{"yeni"});
    EXPECT_TRUE(kanca.kutular.isEmpty());

    // Ctrl+K and Ctrl+F open the same quick search; keys do not reach the window meanwhile.
    for (auto k : {Qt::Key_K, Qt::Key_F}) {
        // A modal box took the activation in the previous round. Without getting it back, the next
        // shortcut would not reach the window.
        a.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&a));
        QString acilan;
        int sayfa_degisti = 0;
        // The lambda may capture locals by reference: the key click below returns only after the
        // search box is closed, and the lambda runs before that.
        modal_gelince([&](QWidget* m) {
            acilan = m->metaObject()->className();
            QTest::keyClick(m, Qt::Key_1,
                            Qt::ControlModifier);  // a window shortcut: not under a modal box
            sayfa_degisti = gorunen() != "urunler";
            // Closes the search box and so ends its event loop, which lets the blocked key click
            // below return.
            QTest::keyClick(m, Qt::Key_Escape);
        });
        QTest::keyClick(&a, k, Qt::ControlModifier);
        EXPECT_EQ(acilan, "Arama");
        EXPECT_EQ(sayfa_degisti, 0);
        EXPECT_FALSE(QApplication::activeModalWidget());
    }
}

TEST_F(AnaTest, SideMenuButtonsNavigate) {
    AnaPencere& a = pencere();
    a.menu_dugmeleri.value("hesaplar")->click();
    EXPECT_EQ(gorunen(), "hesaplar");
    EXPECT_EQ(a.alt_baslik->text(), "Hesap bakiyeleri ve hareketleri");
    // Clears the load caused by the first click, so the second click has to leave the log empty.
    gunluk().clear();
    a.menu_dugmeleri.value("hesaplar")->click();  // again: still checked, not stale, no reload
    EXPECT_TRUE(a.menu_dugmeleri.value("hesaplar")->isChecked());
    EXPECT_TRUE(gunluk().isEmpty());
}

// ---- Navigation and change propagation
// -----------------------------------------------------------

TEST_F(AnaTest, GitShowsPagesByKeyAndReloadsStaleOrFilteredOnes) {
    AnaPencere& a = pencere();
    // Opening has already logged the load of the accounts page; the log is emptied so the lists
    // below hold only what git() causes.
    gunluk().clear();

    a.git("yok");  // unknown key: nothing changes
    EXPECT_EQ(gorunen(), "cariler");
    // An unknown key must not be stored either, as it would name a page that does not exist.
    EXPECT_EQ(a.kullanici_ayar.metin("son_sayfa"), "cariler");
    EXPECT_TRUE(gunluk().isEmpty());

    a.git("faturalar");  // stale: reloaded once
    a.git("faturalar");  // fresh: only shown
    EXPECT_EQ(gunluk(), QStringList{"yenile:faturalar"});
    EXPECT_EQ(a.kullanici_ayar.metin("son_sayfa"), "faturalar");

    gunluk().clear();
    a.git("faturalar", QStringLiteral("satis"));  // a filter always reloads, after being applied
    EXPECT_EQ(gunluk(), (QStringList{"filtre:faturalar:satis", "yenile:faturalar"}));

    gunluk().clear();
    a.git("hesaplar", QStringLiteral("bir_sey"));  // no filter offered: reloaded anyway
    // An explicit nullopt means no filter, the same as leaving the argument out. The page is fresh
    // from the call before, so this one adds no second reload.
    a.git("hesaplar", std::nullopt);
    EXPECT_EQ(gunluk(), QStringList{"yenile:hesaplar"});

    // The accounts page showing an account goes back to its list and reloads once.
    auto* c = sayfa<CariDeneme>("cariler");
    // Index 0 of the accounts page's inner stack is the list and 1 the detail. Setting it directly
    // puts the page in its detail state without adding an entry to the log.
    c->yigin->setCurrentIndex(1);
    gunluk().clear();
    a.git("cariler");
    EXPECT_EQ(c->yigin->currentIndex(), 0);
    EXPECT_EQ(gunluk(), QStringList{"yenile:cariler"});
    a.git("cariler");
    EXPECT_EQ(gunluk(), QStringList{"yenile:cariler"});

    // cari_ac: list first (reloaded when it showed another account), then the detail.
    gunluk().clear();
    a.cari_ac(5);
    a.cari_ac(9);
    // For 5 the list is already in front and fresh, so only "ac:5" is logged. That leaves the
    // detail in front, so opening 9 first returns to the list, which reloads it, and then opens
    // the new detail.
    EXPECT_EQ(gunluk(), (QStringList{"ac:5", "yenile:cariler", "ac:9"}));
    EXPECT_EQ(c->yigin->currentIndex(), 1);
}

TEST_F(AnaTest, DegistiReloadsTheVisiblePageAndMarksTheOthersStale) {
    AnaPencere& a = pencere();
    // Visiting the invoices page first makes it built and fresh, so its reload further down can
    // come only from degisti() having marked it stale.
    a.git("faturalar");
    a.git("cariler");
    gunluk().clear();
    v->firma_yaz(Kayit{{"unvan", "Yeni Unvan"}});
    a.degisti();
    EXPECT_EQ(gunluk(), QStringList{"yenile:cariler"});
    // Six of the seven pages: the visible one has just been reloaded and is therefore left out.
    EXPECT_EQ(a._kirli.size(), 6);
    EXPECT_EQ(a.windowTitle(), QStringLiteral("Tarvelo Rizu — Yeni Unvan — 2025"));
    // The first visit reloads the stale invoices page and clears its mark; going back and
    // returning adds nothing, which is why the log below has one entry for it.
    a.git("faturalar");
    a.git("cariler");
    a.git("faturalar");
    EXPECT_EQ(gunluk(), (QStringList{"yenile:cariler", "yenile:faturalar"}));

    // A failing reload: one error box, the page counts as fresh, texts still renewed.
    sayfa("faturalar")->bozuk = QStringLiteral("disk okunamadı");
    v->firma_yaz(Kayit{{"unvan", "Son Unvan"}});
    // The invoices page is the one in view, so degisti() reloads it at once and meets its error
    // here.
    a.degisti();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin, QStringLiteral("Sayfa yenilenemedi: disk okunamadı"));
    EXPECT_EQ(kanca.kutular[0].ikon, QMessageBox::Critical);
    // The mark is cleared although the reload failed. Otherwise each later visit would try again
    // and raise the same error box.
    EXPECT_FALSE(a._kirli.contains("faturalar"));
    EXPECT_EQ(a.windowTitle(), QStringLiteral("Tarvelo Rizu — Son Unvan — 2025"));
    a.git("faturalar");  // not retried on showing
    EXPECT_EQ(kanca.kutular.size(), 1);
}

TEST_F(AnaTest, NewRatesReachThePagesThatTakeThem) {
    AnaPencere& a = pencere();
    // Loading this page takes it off the stale set and leaves five, the number checked at the end.
    // It is built too, but appears in no rate entry below.
    a.git("pano");
    gunluk().clear();
    Q_EMIT a.kur_seridi->degisti();
    // A page not built yet has nothing to re-value: it loads afresh when first shown.
    EXPECT_EQ(gunluk(), (QStringList{"kur:cariler"}));
    // Builds the reports page without loading it. From then on it receives new rates although it
    // is still marked stale, so being built is what counts, not being fresh.
    a.sayfa("raporlar");
    gunluk().clear();
    Q_EMIT a.kur_seridi->degisti();
    EXPECT_EQ(gunluk(), (QStringList{"kur:cariler", "kur:raporlar"}));
    EXPECT_EQ(a._kirli.size(), 5);  // the stale set is not touched
}

// ---- Record dialogs ----------------------------------------------------------------------------

TEST_F(AnaTest, RecordOpenersReadTheirRecords) {
    AnaPencere& a = pencere();
    const qint64 cid = cari::ekle(*v, Kayit{{"unvan", "Alıcı AŞ"}});
    Kayit f{{"yon", "satis"}, {"cari_id", cid}, {"tarih", "2025-03-10"}};
    const qint64 fid =
        fatura::kaydet(*v, f, {Kayit{{"ad", "Hizmet"}, {"fiyat", "1000"}, {"kdv_oran", 0}}});
    // The price is given as text in whole lira and kept as an integer in hundredths: "1000" with a
    // tax rate of 0 becomes 100000.
    EXPECT_EQ(fatura::getir(*v, fid).tam("tl_tutar"), 100000);

    // The unpaid rest is preset; nothing or less is no preset.
    EXPECT_EQ(a._odeme_on_tutar(fid), 100000);
    // Part payment of 400, that is 40000 hundredths, against the invoice of 100000, so the preset
    // offered next is 60000.
    const Kayit o{{"yon", "tahsilat"},
                  {"tarih", "2025-03-11"},
                  {"cari_id", cid},
                  {"tutar", "400"},
                  {"fatura_id", fid}};
    const qint64 oid = odeme::kaydet(*v, o);
    EXPECT_EQ(a._odeme_on_tutar(fid), 60000);
    Kayit o2 = o;
    o2["tutar"] = "600";  // settles the rest; more is refused
    odeme::kaydet(*v, o2);
    // A settled invoice gives no value rather than 0, so the payment form gets no preset amount.
    EXPECT_EQ(a._odeme_on_tutar(fid), std::nullopt);

    // Missing records are the core's refusals.
    EXPECT_THROW(a.fatura_ac(fid + 100), fatura::FaturaHatasi);
    EXPECT_THROW(a.fatura_kopyala(fid + 100), fatura::FaturaHatasi);
    EXPECT_THROW(a.yeni_odeme("tahsilat", cid, fid + 100), fatura::FaturaHatasi);
    EXPECT_THROW(a.odeme_ac(oid + 100), odeme::OdemeHatasi);
    EXPECT_NO_THROW(a.fatura_ac(fid));
    EXPECT_NO_THROW(a.fatura_kopyala(fid));

    // A cancelled record only tells so.
    a.odeme_ac(oid);
    EXPECT_TRUE(kanca.kutular.isEmpty());
    odeme::iptal(*v, oid);
    gunluk().clear();
    a.odeme_ac(oid);
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin, QStringLiteral("Bu kayıt iptal edilmiş."));
    EXPECT_EQ(kanca.kutular[0].ikon, QMessageBox::Information);
    // Telling the user that a record is cancelled changes no data, so no page is reloaded.
    EXPECT_TRUE(gunluk().isEmpty());

    // The settings opener renews the texts when it is done.
    v->firma_yaz(Kayit{{"unvan", "Ayarlı"}});
    a.ayarlar(QStringLiteral("Yedekleme"));
    EXPECT_EQ(a.windowTitle(), QStringLiteral("Tarvelo Rizu — Ayarlı — 2025"));
}

// ---- Backups -----------------------------------------------------------------------------------

class AnaYedek : public AnaTest {
  protected:
    // Gives each backup test a built window in w. The base SetUp has to run first, because it
    // provides the data file that pencere() and the folder path depend on.
    void SetUp() override {
        AnaTest::SetUp();
        pencere();
        w->_yedek_zaman->stop();  // the test drives the ticks itself
        klasor = QFileInfo(yol).absolutePath() + "/Yedekler";
    }
    // Adds a new account, which raises the file's change count. The running number keeps the
    // titles distinct when a test calls this several times.
    void degistir() { cari::ekle(*v, Kayit{{"unvan", QStringLiteral("Cari %1").arg(++sayi)}}); }
    // Waits for a backup worker and then runs the queued events, so what the worker sent to the
    // window's thread can arrive before the test looks at the result.
    void bitir() {
        w->_yedek_bekle(20);
        QCoreApplication::processEvents();
    }
    QString klasor;
    int sayi = 0;
};

TEST_F(AnaYedek, ChangesAreBackedUpOnceTheySettle) {
    const qint64 n0 = yedek::degisim_sayaci(*v);
    w->_yedek_kontrol();  // the first tick records the count
    EXPECT_EQ(w->yedek_taban(), n0);
    EXPECT_EQ(w->_yedek_gorulen, n0);
    // The second tick finds the count equal to the recorded base, so there is nothing to back up.
    w->_yedek_kontrol();
    EXPECT_FALSE(w->_yedek_calisiyor());

    degistir();
    const qint64 n1 = yedek::degisim_sayaci(*v);
    // Guards the rest of the test: if an added account did not raise the count, the ticks below
    // would rightly do nothing.
    ASSERT_GT(n1, n0);
    w->_yedek_kontrol();  // moved since the previous tick: not yet
    EXPECT_FALSE(w->_yedek_calisiyor());
    EXPECT_TRUE(yedekler(klasor).isEmpty());
    w->_yedek_kontrol();  // still: the backup starts
    bitir();
    EXPECT_EQ(w->yedek_taban(), n1);
    const QStringList ilk = yedekler(klasor);
    EXPECT_TRUE(ilk.contains(QStringLiteral("Deneme Ltd 2025_SON.kovd")))
        << ilk.join(',').toStdString();
    EXPECT_EQ(ilk.size(), 2);  // the last state and today's dated copy
    // The status text is awaited, as it may reach the window later than the new base does.
    ASSERT_TRUE(
        bekle([&] { return w->durum_yedek->text().startsWith(QStringLiteral("Son yedek: ")); }));
    EXPECT_EQ(
        w->durum_yedek->text(),
        QStringLiteral("Son yedek: ") + QDateTime::currentDateTime().toString("dd.MM.yyyy HH:mm"));
    EXPECT_EQ(yedek::degisim_sayaci(*v), n1);  // the backup's own writes are not changes

    // Quiet afterwards: nothing more.
    const QString son = v->ayar("son_yedek").toString();
    w->_yedek_kontrol();
    w->_yedek_kontrol();
    EXPECT_FALSE(w->_yedek_calisiyor());
    EXPECT_EQ(v->ayar("son_yedek").toString(), son);

    // A change at every tick postpones the backup.
    for (int i = 0; i < 3; ++i) {
        degistir();
        w->_yedek_kontrol();
        EXPECT_FALSE(w->_yedek_calisiyor());
    }
    w->_yedek_kontrol();
    // The backup has just been started on a worker and may already be done, so both states are
    // accepted: still running, or finished with the base moved up to the current count.
    EXPECT_TRUE(w->_yedek_calisiyor() || w->yedek_taban() == yedek::degisim_sayaci(*v));
    bitir();
    EXPECT_EQ(w->yedek_taban(), yedek::degisim_sayaci(*v));
}

TEST_F(AnaYedek, OtherModesNeverBackUpOnChanges) {
    // In these modes a tick returns without recording either count. Each mode gets one change and
    // then three ticks, which would be enough for the change to settle and be backed up in the
    // change-driven mode.
    for (const char* kip : {"kapanis", "gunluk", "haftalik", "elle"}) {
        v->ayar_yaz("yedek_zaman", kip);
        for (int i = 0; i < 3; ++i) {
            if (i == 0) degistir();
            w->_yedek_kontrol();
        }
        EXPECT_FALSE(w->_yedek_calisiyor()) << kip;
        EXPECT_FALSE(w->yedek_taban()) << kip;
        EXPECT_FALSE(w->_yedek_gorulen) << kip;
    }
    EXPECT_TRUE(yedekler(klasor).isEmpty());

    // Empty counts as "islem": the base set by an earlier start is passed at the second tick.
    v->ayar_yaz("yedek_zaman", "");
    w->gunluk_yedek();  // opening backup under "islem" ... sets the base to the count at start
    bitir();
    const qint64 taban = *w->yedek_taban();
    degistir();
    w->_yedek_kontrol();
    w->_yedek_kontrol();
    bitir();
    EXPECT_GT(*w->yedek_taban(), taban);
}

TEST_F(AnaYedek, OpeningBackupThatIsNotDueSetsTheBaseOnly) {
    v->ayar_yaz("yedek_zaman", "elle");
    // A marker text: if the opening backup wrote any status, the comparison at the end would show
    // it.
    w->durum_yedek->setText("önce");
    const qint64 n = yedek::degisim_sayaci(*v);
    w->gunluk_yedek();
    bitir();
    // The base is set although nothing was copied, so later changes are measured from the state at
    // opening.
    EXPECT_EQ(w->yedek_taban(), n);
    EXPECT_TRUE(yedekler(klasor).isEmpty());
    // Delivers whatever is still queued first, so a late status update could not slip in after the
    // check.
    yardim::gelenleri_isle();
    EXPECT_EQ(w->durum_yedek->text(), "önce");
}

TEST_F(AnaYedek, AFailedAutomaticBackupIsShownAndNotRetried) {
    // A stored folder under a file is not used; "Yedekler" in its place is a plain file.
    yaz(tmp.yol("dosya"), "x");
    // Its parent is a plain file, so this folder can never be created and the window falls back to
    // "Yedekler" beside the data file.
    v->ayar_yaz("yedek_klasor", tmp.yol("dosya/alt"));
    QDir(klasor).removeRecursively();
    yaz(klasor, "x");
    degistir();
    // The first of these ticks takes the current count as the base and so absorbs the change
    // above. The change made below is the one whose backup starts and fails.
    w->_yedek_kontrol();
    w->_yedek_kontrol();
    degistir();
    const qint64 n = yedek::degisim_sayaci(*v);
    w->_yedek_kontrol();
    w->_yedek_kontrol();
    bitir();
    ASSERT_TRUE(bekle(
        [&] { return w->durum_yedek->text() == QStringLiteral("Otomatik yedek alınamadı!"); }));
    // The base moves to n in spite of the failure. The same change is thus not tried again on the
    // following ticks, and the next attempt needs a new change.
    EXPECT_EQ(w->yedek_taban(), n);
    for (int i = 0; i < 3; ++i) w->_yedek_kontrol();
    EXPECT_FALSE(w->_yedek_calisiyor());
    // A failed automatic backup speaks through the status bar alone; no box interrupts the user.
    EXPECT_TRUE(kanca.kutular.isEmpty());
}

TEST_F(AnaYedek, ManualBackup) {
    degistir();
    w->yedekle();
    // The folder gains two files, the _SON state and one dated _elle copy, yet the toast says one
    // copy: the _SON file is not counted.
    EXPECT_EQ(toastlar(w.get()), QStringList{QStringLiteral("Yedek alındı (1 kopya).")});
    EXPECT_EQ(w->yedek_taban(), yedek::degisim_sayaci(*v));
    EXPECT_TRUE(w->durum_yedek->text().startsWith(QStringLiteral("Son yedek: ")));
    const QStringList l = yedekler(klasor);
    EXPECT_TRUE(l.contains(QStringLiteral("Deneme Ltd 2025_SON.kovd")));
    EXPECT_EQ(l.filter(QStringLiteral("_elle.kovd")).size(), 1);

    // With a second folder chosen here that can be written: two dated copies.
    yedek::klasor_onayla(tmp.yol("ikinci"));
    v->ayar_yaz("yedek_ek_klasor", tmp.yol("ikinci"));
    QDir().mkpath(tmp.yol("ikinci"));
    w->yedekle();
    EXPECT_TRUE(toastlar(w.get()).contains(QStringLiteral("Yedek alındı (2 kopya).")));

    // A main folder that cannot be written: the error box, no toast, the base unchanged.
    yaz(tmp.yol("dosya"), "x");
    v->ayar_yaz("yedek_klasor", tmp.yol("dosya/alt"));
    QDir(klasor).removeRecursively();
    yaz(klasor, "x");
    // Makes the current count differ from the base, so a base that stays the same after the
    // failure really means it was not moved.
    degistir();
    const auto taban = w->yedek_taban();
    // Earlier toasts may still be alive, so the number before the call is kept and compared
    // instead of expecting none.
    const int once = toastlar(w.get()).size();
    w->yedekle();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_TRUE(kanca.kutular[0].metin.startsWith(QStringLiteral("Yedek alınamadı: ")))
        << kanca.kutular[0].metin.toStdString();
    EXPECT_EQ(toastlar(w.get()).size(), once);
    EXPECT_EQ(w->yedek_taban(), taban);
    // The wait cursor has to be taken back on the failure path as well, or it would stay on for
    // the whole application.
    EXPECT_FALSE(QApplication::overrideCursor());
}

TEST_F(AnaYedek, WaitingForNoWorkerReturnsAtOnce) {
    QElapsedTimer t;
    t.start();
    // Called with no worker running, and once more below after one has finished. The time limit is
    // wide and is there to catch a wait that hangs, not to measure speed.
    w->_yedek_bekle();
    w->gunluk_yedek();
    bitir();
    w->_yedek_bekle();
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_FALSE(w->_yedek_calisiyor());
}

TEST_F(AnaYedek, ClosingTakesTheClosingBackupAndClosesTheFile) {
    v->ayar_yaz("yedek_zaman", "kapanis");
    degistir();
    w->gunluk_yedek();  // "acilis" under "kapanis": nothing due
    // Closing has a fixed order: the ticks stop, the closing backup is taken while the file is
    // still open, and then the file is closed.
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->_yedek_zaman->isActive());
    EXPECT_FALSE(v->acik());
    EXPECT_TRUE(yedekler(klasor).contains(QStringLiteral("Deneme Ltd 2025_SON.kovd")));
    EXPECT_FALSE(QApplication::overrideCursor());
    const auto ayar = ana::_json_nesne(oku(tmp.yol("kullanici/ayar.json")));
    // An unreadable or invalid settings file gives no value here, so the test stops before using
    // it.
    ASSERT_TRUE(ayar);
    EXPECT_FALSE(ayar->metin("pencere").isEmpty());
    // The file as it was left, which the next start hands to the opening.
    const QVariantList kapanan = ayar->deger(ana::KAPANAN_DOSYALAR).toList();
    ASSERT_EQ(kapanan.size(), 1);
    const Kayit k = kapanan[0].value<Kayit>();
    EXPECT_EQ(k.metin("yol"), veri::mutlak_yol(v->yol));
    // The mark is computed again from the closed file. It matches only if the stored one was taken
    // after the last write to the data file, closing included.
    EXPECT_EQ(k.metin("iz"), veri::dosya_izi(v->yol));
    EXPECT_FALSE(k.metin("iz").isEmpty());
}

TEST_F(AnaYedek, ClosingWithAPerUserFolderThatCannotBeWrittenStillClosesInOrder) {
    yaz(tmp.yol("engel"), "x");
    // Set after SetUp has built the window, so the window opened with a usable folder and just the
    // writes made at closing meet the one that cannot be created.
    qputenv("TARVELO_CARI_AYAR", tmp.yol("engel/kullanici").toUtf8());
    v->ayar_yaz("yedek_zaman", "kapanis");
    w->close();
    EXPECT_FALSE(v->acik());
    EXPECT_TRUE(yedekler(klasor).contains(QStringLiteral("Deneme Ltd 2025_SON.kovd")));
}

TEST_F(AnaYedek, ClosingWaitsForARunningBackupOnlyUpToItsLimit) {
    v->ayar_yaz("yedek_zaman", "kapanis");
    // Shortens the window's limit for this test; without it, closing would wait as long as the
    // built-in value allows.
    w->kapanis_bekleme_ms = 300;
    // Another backup of the file holds its lock throughout.
    QMutex& kilit = yedek::_dosya_kilidi(v->yol);
    // Held by the test's own thread from before close() until after it, so the closing backup
    // cannot get past the lock in the meantime.
    kilit.lock();
    QElapsedTimer sure;
    sure.start();
    w->close();
    // Taken before the unlock, so it covers the close alone. The bound below leaves plenty of room
    // above 300 ms for a slow machine.
    const qint64 gecen = sure.elapsed();
    kilit.unlock();
    EXPECT_LT(gecen, 5000);
    EXPECT_FALSE(v->acik());
    // When the limit runs out the backup is given up, but the file is closed all the same: the
    // wait may cost a copy, never the orderly closing.
    EXPECT_FALSE(yedekler(klasor).contains(QStringLiteral("Deneme Ltd 2025_SON.kovd")));
}

TEST_F(AnaTest, TopBarNeverOverlapsAndTheSubtitleIsElidedNotCut) {
    AnaPencere& a = pencere();
    // The widgets of the top bar: titles, rate strip, search, the two buttons.
    QWidget* ust = a.kur_seridi->parentWidget();
    // A wide window, a narrow one, and the smallest the window itself allows.
    for (const QSize boyut : {QSize(1360, 860), QSize(1024, 700), a.minimumSize()}) {
        a.resize(boyut);
        a.show();
        QApplication::processEvents();
        // A size below the minimum is raised to the minimum, hence the larger of the two as the
        // bound.
        EXPECT_LE(a.width(), qMax(boyut.width(), a.minimumWidth())) << boyut.width();
        QList<QWidget*> parcalar;
        // Direct children only, because geometry() is relative to the parent and these rectangles
        // share one coordinate system. This w hides the fixture's window pointer of the same name.
        for (QWidget* w : ust->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible()) parcalar << w;
        for (QWidget* w : parcalar) {
            EXPECT_TRUE(ust->rect().contains(w->geometry()))
                << boyut.width() << " " << w->metaObject()->className();
            if (auto* b = qobject_cast<QPushButton*>(w)) {
                // A button narrower than its minimum hint would have its caption cut off.
                EXPECT_GE(b->width(), b->minimumSizeHint().width()) << b->text().toStdString();
            }
            // The two titles are left out of the pairwise comparison; the subtitle is compared
            // with the rate strip separately, in mapped coordinates.
            for (QWidget* o : parcalar)
                if (o != w && o != a.baslik && o != a.alt_baslik && w != a.baslik &&
                    w != a.alt_baslik) {
                    EXPECT_FALSE(w->geometry().intersects(o->geometry()))
                        << boyut.width() << " " << w->metaObject()->className() << " / "
                        << o->metaObject()->className();
                }
        }
        // The titles end before the rate strip; a subtitle that does not fit is elided.
        const QRect alt(a.alt_baslik->mapTo(ust, QPoint(0, 0)), a.alt_baslik->size());
        EXPECT_FALSE(alt.intersects(a.kur_seridi->geometry())) << boyut.width();
        EXPECT_GE(a.baslik->width(), 200) << boyut.width();
        // text() keeps the whole subtitle, while this property holds what is drawn after eliding.
        // Comparing the two tells whether it was shortened.
        const QString gorunen = a.alt_baslik->property("gorunen").toString();
        EXPECT_LE(a.alt_baslik->fontMetrics().horizontalAdvance(gorunen),
                  a.alt_baslik->contentsRect().width())
            << boyut.width();
        if (gorunen != a.alt_baslik->text()) {
            EXPECT_TRUE(gorunen.endsWith(QChar(0x2026))) << gorunen.toStdString();
            EXPECT_EQ(a.alt_baslik->toolTip(), a.alt_baslik->text());
        }
    }
    EXPECT_LE(a.minimumWidth(), 1024);
    EXPECT_LE(a.minimumHeight(), 700);
}

// On a laptop screen the title stays beside the rate strip and the subtitle takes the line
// below it, whole: the bar is no taller than the strip and one line of text.
TEST_F(AnaTest, TopBarOnALaptopKeepsTheTitleBesideTheStrip) {
    AnaPencere& a = pencere();
    a.resize(1366, 750);
    a.show();
    QApplication::processEvents();
    QWidget* ust = a.kur_seridi->parentWidget();
    const QRect seridi = a.kur_seridi->geometry();
    const QRect baslik(a.baslik->mapTo(ust, QPoint(0, 0)), a.baslik->size());
    const QRect alt(a.alt_baslik->mapTo(ust, QPoint(0, 0)), a.alt_baslik->size());
    // "Beside" means that the title's vertical centre lies within the height of the strip and, in
    // the next check, that its right edge comes before the strip begins.
    EXPECT_TRUE(baslik.center().y() >= seridi.top() && baslik.center().y() <= seridi.bottom());
    EXPECT_LT(baslik.right(), seridi.left());
    EXPECT_GE(alt.top(), seridi.bottom());
    EXPECT_EQ(a.alt_baslik->property("gorunen").toString(), a.alt_baslik->text());
    // Strip, one subtitle line and 24 pixels for spacing. A bar that stacked the title above the
    // strip as well would have to fit in that too.
    EXPECT_LE(ust->height(), seridi.height() + a.alt_baslik->height() + 24);
    // Every page's title fits where this one stands.
    for (const auto& s : ana::SAYFALAR)
        EXPECT_LE(a.baslik->fontMetrics().horizontalAdvance(s.baslik), a.baslik->width())
            << s.baslik.toStdString();
}

TEST_F(AnaTest, StatusBarShowsTheBuildsOwnVersion) {
    AnaPencere& a = pencere();
    QStringList metinler;
    for (QLabel* l : a.statusBar()->findChildren<QLabel*>()) metinler << l->text();
    EXPECT_TRUE(metinler.contains(QStringLiteral("Tarvelo Rizu ") + TR_PROJE_SURUM))
        << metinler.join(" | ").toStdString();
    // The version compiled into the program and the one handed in by the build are two separate
    // values; this keeps them from drifting apart.
    EXPECT_EQ(QString(surum::SURUM), TR_PROJE_SURUM);
}

// ---- Update notices
// ------------------------------------------------------------------------------

TEST_F(AnaTest, NewVersionButtonFollowsTheLastResult) {
    AnaPencere& a = pencere();
    a._surum_dugmesi();  // no result yet
    EXPECT_TRUE(a.surum_b->isHidden());
    EXPECT_FALSE(a.destek_eposta);

    // Builds a check result with a fixed current version of 1.5. Whether it is newer is passed in
    // as a flag, not worked out from the version texts.
    auto sonuc = [](bool yeni, const QString& son, const QString& destek) {
        auto b = std::make_shared<guncelleme::Bilgi>();
        b->mevcut = "1.5";
        b->son = son;
        b->yeni = yeni;
        b->destek = destek;
        return guncelleme::Sonuc(b);
    };
    // Stores the last result only. The button does not change until _surum_dugmesi() is called and
    // reads it.
    guncelleme::son_ayarla(sonuc(true, "1.6 beta", "destek@tarvelo.com.tr"));
    a._surum_dugmesi();
    EXPECT_FALSE(a.surum_b->isHidden());
    EXPECT_EQ(a.surum_b->text(), QStringLiteral("Yeni sürüm 1.6 beta ›"));
    EXPECT_EQ(a.destek_eposta, QStringLiteral("destek@tarvelo.com.tr"));

    guncelleme::son_ayarla(sonuc(false, "1.5", ""));  // no longer newer; no address
    a._surum_dugmesi();
    EXPECT_TRUE(a.surum_b->isHidden());
    // A result without a support address does not erase the one learned earlier; it stays
    // available even though the button is hidden again.
    EXPECT_EQ(a.destek_eposta, QStringLiteral("destek@tarvelo.com.tr"));

    a.guncelleme_baslat();
    // The timer exists only after guncelleme_baslat(), so the pointer is checked before it is
    // used.
    ASSERT_TRUE(a._surum_zaman);
    EXPECT_TRUE(a._surum_zaman->isActive());
    EXPECT_EQ(a._surum_zaman->interval(), 5000);
    EXPECT_TRUE(guncelleme_qt::denetleyici(&a));
    EXPECT_EQ(ana::_yaz("tr", "en"), "tr");
}

// ---- Per-user settings
// ---------------------------------------------------------------------------

TEST(AnaAyar, JsonKeepsOrderAndLayout) {
    // "z" stands before "a" on purpose: a writer that sorted its keys would fail the comparison
    // below.
    Kayit ic{{"z", 1}, {"a", ana::json_null()}};
    Kayit d{{"son_dosyalar", QVariantList{QStringLiteral("C:\\Veri\\Şirket 2025.kovd"), "/b"}},
            {"bos_dizi", QVariantList{}},
            {"bos_nesne", QVariant::fromValue(Kayit{})},
            {"ic", QVariant::fromValue(ic)},
            {"ekstre_kalem", false},
            {"oran", 1.5},
            {"tam", 1.0},
            {"metin", QStringLiteral("tırnak \" ters \\ satır\n\x01")}};
    const QByteArray beklenen =
        "{\n"
        " \"son_dosyalar\": [\n"
        "  \"C:\\\\Veri\\\\\xC5\x9E"
        "irket 2025.kovd\",\n"
        "  \"/b\"\n"
        " ],\n"
        " \"bos_dizi\": [],\n"
        " \"bos_nesne\": {},\n"
        " \"ic\": {\n"
        "  \"z\": 1,\n"
        "  \"a\": null\n"
        " },\n"
        " \"ekstre_kalem\": false,\n"
        " \"oran\": 1.5,\n"
        " \"tam\": 1.0,\n"
        " \"metin\": \"t\xC4\xB1rnak \\\" ters \\\\ sat\xC4\xB1r\\n\\u0001\"\n"
        "}";
    EXPECT_EQ(ana::_json_yaz(d), beklenen);
    EXPECT_EQ(ana::_json_yaz(Kayit{}), "{}");
    const auto geri = ana::_json_nesne(beklenen);
    ASSERT_TRUE(geri);
    EXPECT_EQ(geri->keys(), d.keys());
    // Writing what was read gives the same bytes again, so repeated saving does not alter the
    // file.
    EXPECT_EQ(ana::_json_yaz(*geri), beklenen);
    EXPECT_EQ(geri->deger("ic").value<Kayit>().keys(), (QStringList{"z", "a"}));
    // Stored as an int, read back as a 64-bit integer: whole numbers all come out of the reader in
    // that one type.
    EXPECT_EQ(geri->deger("ic").value<Kayit>().deger("z").typeId(), QMetaType::LongLong);
}

TEST(AnaAyar, ReaderTakesOnlyOneValidObject) {
    // Beyond wrong top-level types and cut-off text, the list has cases a lenient reader might let
    // through: a trailing comma, a leading zero, text after the object, a raw control character, a
    // byte order mark, and 1e999, which no double can hold. In \xC3\x28 the first byte needs a
    // continuation byte and 0x28 is none.
    const QByteArray gecersiz[] = {
        "",
        "[]",
        "null",
        "\"metin\"",
        "42",
        "{",
        "{\"a\":1",
        "{\"a\":1,}",
        "{'a':1}",
        "{\"a\":NaN}",
        "{\"a\":01}",
        "{\"a\":1} x",
        "{\"a\":\"\x01\"}",
        "\xEF\xBB\xBF{}",
        "{\"a\":\"\xC3\x28\"}",
        "{\"a\":\"\\x\"}",
        "{\"a\":1e999}",
        QByteArray(300, '[') + QByteArray(300, ']'),
    };
    for (const QByteArray& b : gecersiz)
        EXPECT_FALSE(ana::_json_nesne(b)) << b.left(40).toStdString();
    const auto d = ana::_json_nesne(
        " {\"a\": 1, \"b\": [true, -2.5e3, \"\\u0130\\ud83d\\ude00\"], \"a\": 2}\r\n");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->keys(),
              (QStringList{"a", "b"}));  // a repeated key keeps its place, takes the last value
    EXPECT_EQ(d->deger("a").toLongLong(), 2);
    const QVariantList l = d->deger("b").toList();
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[0], true);
    EXPECT_EQ(l[1].toDouble(), -2500.0);
    EXPECT_EQ(l[2].toString(), QStringLiteral("İ😀"));
    // A lone half of a surrogate pair has no UTF-8 form: it becomes U+FFFD, so the file stays
    // UTF-8 and reads back.
    const Kayit tek{{"x", QString(QChar(0xD800))}};
    EXPECT_EQ(ana::_json_yaz(tek), "{\n \"x\": \"\xEF\xBF\xBD\"\n}");
    EXPECT_EQ(ana::_json_nesne(ana::_json_yaz(tek))->metin("x"), QString(QChar(0xFFFD)));
}

TEST(AnaAyar, TruthOfValues) {
    for (const QVariant& d :
         {QVariant(false), ana::json_null(), QVariant(), QVariant(qint64(0)), QVariant(0.0),
          QVariant(QString()), QVariant(QVariantList{}), QVariant::fromValue(Kayit{})})
        EXPECT_FALSE(ana::json_dogru(d)) << d.typeName();
    // Containers are judged by whether they hold anything, not by what they hold: a list with a
    // single false and an object with a single 0 both count as true. So does the text "0", as it
    // is not empty.
    for (const QVariant& d :
         {QVariant(true), QVariant(qint64(2)), QVariant(0.5), QVariant(QStringLiteral("0")),
          QVariant(QVariantList{false}), QVariant::fromValue(Kayit{{"a", 0}})})
        EXPECT_TRUE(ana::json_dogru(d)) << d.typeName();
}

TEST_F(AnaTest, SettingsFileIsReadWrittenWholeAndSurvivesARestart) {
    const QString ayar_yolu = tmp.yol("kullanici/ayar.json");
    // Missing, then broken files read as empty maps.
    EXPECT_TRUE(ana::kullanici_ayar_oku().isEmpty());
    for (const QByteArray& b :
         {QByteArray("[]"), QByteArray("null"), QByteArray("{\"a\": 1"), QByteArray()}) {
        yaz(ayar_yolu, b);
        EXPECT_TRUE(ana::kullanici_ayar_oku().isEmpty()) << b.toStdString();
    }

    // Unknown keys stay in their place; the recent list keeps its rules.
    const QString tr_yol = tmp.yol(QStringLiteral("veri/Çağ Işık 2024.kovd"));
    // Written before the window is built, which reads the map once at start. The list holds the
    // open file's path in capitals and as it is, a missing file twice, and a number.
    yaz(ayar_yolu, QByteArray("{\"bilinmeyen\": {\"x\": [1, 2]}, \"son_dosyalar\": [\"") +
                       yol.toUpper().toUtf8() + "\", \"" + yol.toUtf8() +
                       "\", \"/yok/1.kovd\", \"/yok/1.kovd\", 7], \"son\": \"z\"}");
    AnaPencere& a = pencere();
    a.son_dosya_kaydet();
    // The open path moves to the front and its exact duplicate goes. The capital spelling, the
    // repeated missing file and the number 7 are kept, so saving cleans out nothing but the entry
    // it moves.
    QVariantList beklenen{yol, yol.toUpper(), "/yok/1.kovd", "/yok/1.kovd", qint64(7)};
    EXPECT_EQ(a.kullanici_ayar.deger("son_dosyalar").toList(), beklenen);
    // Keys already in the file keep their order. The two that the window adds come at the end, in
    // the order they were first written: the page at opening, the file at this save.
    EXPECT_EQ(a.kullanici_ayar.keys(),
              (QStringList{"bilinmeyen", "son_dosyalar", "son", "son_sayfa", "son_dosya"}));
    auto okunan = ana::kullanici_ayar_oku();
    EXPECT_EQ(okunan.keys(), a.kullanici_ayar.keys());
    EXPECT_EQ(okunan.metin("son_dosya"), yol);
    EXPECT_EQ(ana::son_dosyalar(okunan), QStringList{yol});  // existing files only, in order

    // Written on a worker (as at start-up): a read, and a write made at once after it, wait for
    // it and keep their order.
    a.kullanici_ayar[QStringLiteral("son")] = QStringLiteral("arkada");
    a.son_dosya_kaydet(true);
    EXPECT_EQ(ana::kullanici_ayar_oku().metin("son"), "arkada");
    a.kullanici_ayar[QStringLiteral("son")] = QStringLiteral("ilk");
    a.son_dosya_kaydet(true);
    a.kullanici_ayar_yaz("son", QStringLiteral("sonra"));
    EXPECT_EQ(ana::kullanici_ayar_oku().metin("son"), "sonra");
    // Reads the file directly instead of through kullanici_ayar_oku(), so the order of the writes
    // is proved on disk too.
    EXPECT_EQ(ana::_json_nesne(oku(ayar_yolu)).value_or(Kayit{}).metin("son"), "sonra");

    // Nine distinct files: the oldest falls off, the open one comes first.
    for (int i = 0; i < 9; ++i) {
        // Each round puts one more path in front of the five entries already there, so after nine
        // rounds the list has 14 entries with /d/8.kovd at the head.
        a.kullanici_ayar[QStringLiteral("son_dosyalar")] = [&] {
            QVariantList l = a.kullanici_ayar.deger("son_dosyalar").toList();
            l.prepend(QStringLiteral("/d/%1.kovd").arg(i));
            return l;
        }();
    }
    // Puts the open file first again and cuts the 14 entries down to eight, leaving /d/8.kovd in
    // second place.
    a.son_dosya_kaydet();
    const QVariantList l = a.kullanici_ayar.deger("son_dosyalar").toList();
    ASSERT_EQ(l.size(), 8);
    EXPECT_EQ(l[0], yol);
    EXPECT_EQ(l[1], "/d/8.kovd");

    // Page, splitter and a saved key; the geometry at closing.
    a.git("raporlar");
    // Set in the map only. The next kullanici_ayar_yaz() saves the whole map, so this value
    // reaches the file together with "ekstre_kalem".
    a.kullanici_ayar[QStringLiteral("cari_bolme")] = QVariantList{qint64(400), qint64(300)};
    a.kullanici_ayar_yaz("ekstre_kalem", false);
    EXPECT_EQ(ana::kullanici_ayar_oku().metin("son_sayfa"), "raporlar");
    a.show();
    a.resize(1200, 720);
    a.close();
    // The first window has to be gone, with its settings written by close(), before the next one
    // reads the file.
    w.reset();

    // The next start reads the same map and the same geometry; it still opens on the accounts page.
    v = dosya(tr_yol, QStringLiteral("Çağ Işık"), 2024);
    AnaPencere& b = pencere();
    EXPECT_EQ(b.size(), QSize(1200, 720));
    EXPECT_EQ(gorunen(), "cariler");
    EXPECT_EQ(b.kullanici_ayar.deger("cari_bolme").toList(),
              (QVariantList{qint64(400), qint64(300)}));
    EXPECT_EQ(b.kullanici_ayar.deger("ekstre_kalem"), false);
    EXPECT_EQ(b.kullanici_ayar.keys().first(), "bilinmeyen");
    b.son_dosya_kaydet();
    const auto son = ana::kullanici_ayar_oku();
    EXPECT_EQ(son.metin("son_dosya"), tr_yol);  // Turkish letters as they are
    EXPECT_TRUE(oku(ayar_yolu).contains(tr_yol.toUtf8()));
    EXPECT_EQ(son.deger("bilinmeyen").value<Kayit>().deger("x").toList(),
              (QVariantList{qint64(1), qint64(2)}));
}

// ---- Switching the data file
// -----------------------------------------------------------------------

TEST_F(AnaTest, SwitchingToAnotherFile) {
    AnaPencere& a = pencere();
    a.son_dosya_kaydet();
    a.git("faturalar");
    auto* c = sayfa<CariDeneme>("cariler");
    // Puts the accounts page in its detail state; the account shown there belongs to the old file
    // and must not remain after the switch.
    c->yigin->setCurrentIndex(1);
    cari::ekle(*v, Kayit{{"unvan", "X"}});
    // A first tick, so that the window holds a base count from the old file that the switch then
    // has to clear.
    a._yedek_kontrol();
    ASSERT_TRUE(a.yedek_taban());

    const QString yol2 = tmp.yol("veri/Diger AŞ 2025.kovd");
    auto v2 = dosya(yol2, QStringLiteral("Diğer AŞ"), 2025);
    gunluk().clear();
    a.veri_degistir(v2);
    EXPECT_FALSE(v->acik());
    EXPECT_EQ(&a.v(), v2.get());
    // The counts belong to one file. Keeping the old base would compare the new file's changes
    // with a foreign number.
    EXPECT_FALSE(a.yedek_taban());
    EXPECT_FALSE(a._yedek_gorulen);
    EXPECT_EQ(c->yigin->currentIndex(), 0);
    EXPECT_EQ(gunluk(), QStringList{"yenile:faturalar"});  // listeye_don itself is not called
    // Every page but the visible one is stale, the accounts page included, since all their
    // contents came from the old file.
    EXPECT_EQ(a._kirli.size(), 6);
    EXPECT_EQ(a.windowTitle(), QStringLiteral("Tarvelo Rizu — Diğer AŞ — 2025"));
    EXPECT_EQ(a.durum_dosya->text(), QStringLiteral("Veri: Diger AŞ 2025.kovd"));
    EXPECT_EQ(ana::kullanici_ayar_oku().deger("son_dosyalar").toList(), (QVariantList{yol2, yol}));

    // A new handle on the same path: the old one is released, not closed.
    auto v3 = std::make_shared<veri::Veri>(yol2);
    a.veri_degistir(v3);
    EXPECT_TRUE(v2->acik());
    EXPECT_EQ(&a.v(), v3.get());
    // The same path again moves nothing and adds no second entry.
    EXPECT_EQ(ana::kullanici_ayar_oku().deger("son_dosyalar").toList(), (QVariantList{yol2, yol}));

    // After a restore (same path, old handle closed by the backup service): closes nothing.
    a.yedekle();
    const QString kopya = yedek::liste(a.v()).first();
    yedek::VeriP geri = a.vp();
    // Takes geri by reference and replaces it: afterwards it is a newly opened handle on the
    // restored file, while the one the window still holds has been closed.
    yedek::geri_yukle(geri, kopya);
    EXPECT_FALSE(v3->acik());
    a.veri_degistir(geri);
    EXPECT_TRUE(geri->acik());
    EXPECT_EQ(a.windowTitle(), QStringLiteral("Tarvelo Rizu — Diğer AŞ — 2025"));
    // The fixture's own handle was closed by the first switch, so it is pointed at the file now in
    // use.
    v = geri;
}

TEST_F(AnaTest, BackToTheStartScreen) {
    AnaPencere& a = pencere();
    a.son_dosya_kaydet();
    // The closing mode makes leaving for the start screen take the same backup as closing the
    // window would.
    v->ayar_yaz("yedek_zaman", "kapanis");
    const QString klasor = QFileInfo(yol).absolutePath() + "/Yedekler";

    // Left without a file: the window goes on with the same file; the closing backup stays.
    QStringList son;
    modal_gelince([&](QWidget* m) {
        auto* g = dynamic_cast<Giris*>(m);
        ASSERT_TRUE(g);
        // Copied out while the dialog is up, because it may no longer exist once giris_ekrani()
        // returns.
        son = g->son_dosyalar;
        g->reject();
    });
    a.giris_ekrani();
    EXPECT_EQ(son, QStringList{yol});
    EXPECT_EQ(&a.v(), v.get());
    EXPECT_TRUE(v->acik());
    EXPECT_TRUE(yedekler(klasor).contains(QStringLiteral("Deneme Ltd 2025_SON.kovd")));

    // The open file chosen again: a new handle, the old one not closed.
    auto ayni = std::make_shared<veri::Veri>(yol);
    modal_gelince([&](QWidget* m) {
        auto* g = dynamic_cast<Giris*>(m);
        ASSERT_TRUE(g);
        // Acts as if the user had picked a file: the dialog hands over its choice in v, and
        // accept() makes it count.
        g->v = ayni;
        g->accept();
    });
    gunluk().clear();
    a.giris_ekrani();
    EXPECT_EQ(&a.v(), ayni.get());
    // Both handles have the same path, so the window lets go of the old one without closing it.
    EXPECT_TRUE(v->acik());
    // The same file chosen again still counts as a switch, so the visible page is loaded anew from
    // the new handle.
    EXPECT_EQ(gunluk(), QStringList{"yenile:cariler"});

    // Another file: adopted, the old one closed.
    const QString yol2 = tmp.yol("veri/Ikinci 2025.kovd");
    auto v2 = dosya(yol2, QStringLiteral("İkinci"), 2025);
    modal_gelince([&](QWidget* m) {
        auto* g = dynamic_cast<Giris*>(m);
        ASSERT_TRUE(g);
        g->v = v2;
        g->accept();
    });
    a.giris_ekrani();
    EXPECT_EQ(&a.v(), v2.get());
    // Here the paths differ, so the handle adopted in the step before is closed.
    EXPECT_FALSE(ayni->acik());
    EXPECT_EQ(a.windowTitle(), QStringLiteral("Tarvelo Rizu — İkinci — 2025"));
    EXPECT_EQ(ana::kullanici_ayar_oku().deger("son_dosyalar").toList(), (QVariantList{yol2, yol}));
}

TEST_F(AnaTest, ModalDialogOpenOnlyRaisesTheWindows) {
    AnaPencere& a = pencere();
    a.show();
    EXPECT_FALSE(a.modal_acik());
    bool modal = false;
    // Has to be asked from inside the modal loop: arama() blocks until the box is closed, and by
    // then the answer would be false again.
    modal_gelince([&](QWidget* m) {
        modal = a.modal_acik();
        QTest::keyClick(m, Qt::Key_Escape);
    });
    a.arama();
    EXPECT_TRUE(modal);
}

// ---- Carry-over refresh
// ----------------------------------------------------------------------------

TEST_F(AnaTest, CarryOverRefreshNeedsThePreviousYearBesideTheFile) {
    AnaPencere& a = pencere();
    a.devri_yenile();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(
        kanca.kutular[0].metin,
        QStringLiteral(
            "2025 yılı için önceki yıl dosyası bulunamadı. Devri yenile, yeni yıla devredilmiş bir "
            "dosyada (önceki yılın dosyası aynı klasördeyken) kullanılır."));
    // The search for last year's file comes before the backup, so a refused refresh leaves no copy
    // behind.
    EXPECT_TRUE(yedekler(QFileInfo(yol).absolutePath() + "/Yedekler").isEmpty());
}

TEST_F(AnaTest, CarryOverRefreshAsksThenRewritesAndReloads) {
    // Last year's file with one account balance, carried over into this year.
    const QString eski_yol = tmp.yol("veri/Deneme Ltd 2024.kovd");
    auto eski = dosya(eski_yol, QStringLiteral("Deneme Ltd"), 2024);
    // Both files get the same company code, which lets last year's file be recognised as belonging
    // to this company.
    donem::_meta_yaz(*eski, QStringLiteral("firma_kod"), donem::firma_kod(*v));
    const qint64 cid = cari::ekle(*eski, Kayit{{"unvan", "Devir Cari"}}, 50000, 0, "2024-01-01");
    // The fixture's file for this year is closed and removed, because devret() creates the 2025
    // file itself and the old one would be in its way.
    v->kapat();
    QFile::remove(yol);
    const auto [yeni_yol, ozet] = donem::devret(*eski, 2025, false);
    Q_UNUSED(ozet);
    v = std::make_shared<veri::Veri>(yeni_yol);
    v->ayar_yaz("yedek_excel", "0");
    yol = yeni_yol;
    AnaPencere& a = pencere();
    // Checks the starting point: without a previous year found, the calls below would end in the
    // "not found" box instead of the question.
    ASSERT_FALSE(donem::onceki_yil_yolu(*v).isEmpty());

    // Declined: no backup, nothing changes.
    kanca.cevaplar = QStringList{QStringLiteral("Vazgeç")};
    // The hook answers the question from cevaplar, so no box really opens and the call returns at
    // once.
    a.devri_yenile();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin,
              QStringLiteral(
                  "Devir satırları önceki yıldan (Deneme Ltd 2024.kovd) yeniden hesaplansın mı?\n\n"
                  "Cari devir bakiyeleri, kasa / banka açılışları, portföydeki ve ödenmemiş "
                  "verilen çek / senetler güncellenir. Bu yılın kendi kayıtlarına dokunulmaz. Önce "
                  "yedek alınır."));
    EXPECT_EQ(kanca.kutular[0].dugmeler, (QStringList{"Devri yenile", QStringLiteral("Vazgeç")}));
    // The answer is asked for before the backup is taken, so declining leaves the folder empty.
    EXPECT_TRUE(yedekler(QFileInfo(yol).absolutePath() + "/Yedekler").isEmpty());

    // Last year's balance changes; the refresh brings it over.
    cari::duzeltme_ekle(*eski, cid, 25000, QStringLiteral("borc"), QStringLiteral("2024-12-31"));
    gunluk().clear();
    kanca.cevaplar = QStringList{"Devri yenile"};
    a.devri_yenile();
    // Counted from the start of the test: the declined question, the question answered with yes,
    // and the result.
    ASSERT_EQ(kanca.kutular.size(), 3);
    EXPECT_TRUE(kanca.kutular[2].metin.startsWith(QStringLiteral("Devir yenilendi: 1 cari, ")))
        << kanca.kutular[2].metin.toStdString();
    EXPECT_TRUE(kanca.kutular[2].metin.endsWith(QStringLiteral(" kasa / banka, 0 çek / senet.")));
    EXPECT_EQ(gunluk(), QStringList{"yenile:cariler"});
    EXPECT_FALSE(QApplication::overrideCursor());
    const auto satir = v->q1("SELECT SUM(borc) - SUM(alacak) AS b FROM hareket");
    // The opening balance of 50000 plus the debit of 25000 added in last year's file. Had the old
    // carried row stayed beside the new one, the sum would be 125000.
    EXPECT_EQ(satir->tam("b"), 75000);
    EXPECT_FALSE(yedekler(QFileInfo(yol).absolutePath() + "/Yedekler").isEmpty());

    // A failed refresh shows its error and reloads nothing (the failure is the connection's
    // own: a file's trigger would be refused by the backup before it).
    v->yaz(
        "CREATE TEMP TRIGGER dolu BEFORE INSERT ON main.hareket BEGIN SELECT RAISE(ABORT, "
        "'disk dolu'); END");
    gunluk().clear();
    kanca.kutular.clear();
    kanca.cevaplar = QStringList{"Devri yenile"};
    // Kept for comparison, since after a failure neither the pages nor the window's texts may
    // change.
    const QString baslik = a.windowTitle();
    a.devri_yenile();
    ASSERT_EQ(kanca.kutular.size(), 2);
    EXPECT_TRUE(kanca.kutular[1].metin.startsWith(QStringLiteral("Devir yenilenemedi: ")))
        << kanca.kutular[1].metin.toStdString();
    EXPECT_TRUE(kanca.kutular[1].metin.contains("disk dolu"));
    EXPECT_TRUE(gunluk().isEmpty()) << gunluk().join(",").toStdString();
    EXPECT_EQ(a.windowTitle(), baslik);
    EXPECT_FALSE(QApplication::overrideCursor());
    // The balance is still the one from the successful refresh, so the failed rewrite was undone
    // as a whole and did not lose the rows it was replacing.
    EXPECT_EQ(v->q1("SELECT SUM(borc) - SUM(alacak) AS b FROM hareket")->tam("b"), 75000);
    eski->kapat();
}
