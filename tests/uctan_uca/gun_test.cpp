// A day's work from an empty folder through the real windows: a new company and its
// first user, two accounts, a sales invoice with its document, a cheque collected and
// endorsed with its receipt, a foreign-currency purchase paid from the bank, the pages
// and reports checked against hand-computed figures, a backup restored from the
// settings, the year carried over and the program started again on the same file.
// Every record is dated today (the working year of a new company is this year), the
// sales invoice falls due in 30 days and the aging is read 45 days on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>

#include "arayuz/ana/ana.h"
#include "arayuz/ana/sayfa.h"
#include "arayuz/ayarlar/ayarlar.h"
#include "arayuz/baslangic/baslangic.h"
#include "arayuz/cariler/cari_form.h"
#include "arayuz/cariler/cariler.h"
#include "arayuz/faturalar/fatura_form.h"
#include "arayuz/faturalar/faturalar.h"
#include "arayuz/kasa_banka/kasa_banka.h"
#include "arayuz/ortak/girdi.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/ortak/tablo.h"
#include "arayuz/pano/pano.h"
#include "arayuz/raporlar/raporlar.h"
#include "arayuz/tahsilat/odeme_form.h"
#include "arayuz/tahsilat/tahsilat_sayfasi.h"
#include "arayuz/urunler/urun_form.h"
#include "arayuz/urunler/urunler_sayfasi.h"
#include "cekirdek/belgeler.h"
#include "cekirdek/cari.h"
#include "cekirdek/donem.h"
#include "cekirdek/doviz.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "cekirdek/ondalik.h"
#include "cekirdek/rapor.h"
#include "cekirdek/urun.h"
#include "cekirdek/veri.h"
#include "guncelleme.h"
#include "yardim/openpyxl.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The day runs on a laptop's screen: the offscreen platform gets one screen of
// 1366x768 (TR_TEST_EKRAN=WxH for another), set before the application is made.
const QSize EKRAN = [] {
    int g = 1366, y = 768;
    if (const char* e = std::getenv("TR_TEST_EKRAN")) std::sscanf(e, "%dx%d", &g, &y);
    const char* p = std::getenv("QT_QPA_PLATFORM");
    if (p && std::string(p) == "offscreen") {
        static const std::string yol = QDir::tempPath().toStdString() + "/tarvelo_gun_ekran_" +
                                       std::to_string(QCoreApplication::applicationPid()) + ".json";
        std::atexit([] { std::remove(yol.c_str()); });
        std::ofstream(yol) << "{\"screens\": [{\"name\": \"dizustu\", \"x\": 0, \"y\": 0, "
                           << "\"width\": " << g << ", \"height\": " << y
                           << ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}";
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + yol.c_str());
    }
    return QSize(g, y);
}();

// Every top-level window that is shown or changes its geometry while visible, checked
// against the available geometry of its screen, frame included.
class SigmaDenetcisi : public QObject {
  public:
    QStringList tasanlar;
    QStringList gorulenler;
    bool eventFilter(QObject* o, QEvent* e) override {
        const auto t = e->type();
        if ((t == QEvent::Show || t == QEvent::Resize || t == QEvent::Move) && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow() && w->isVisible() &&
                (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) {
                // Checked once the event has done its work.
                QPointer<QWidget> p(w);
                QTimer::singleShot(0, this, [this, p] {
                    if (p && p->isVisible()) bak(p);
                });
            }
        }
        return false;
    }
    void bak(QWidget* w) {
        const QString ad = QString::fromLatin1(w->metaObject()->className()) + u' ' + w->windowTitle();
        if (!gorulenler.contains(ad)) gorulenler << ad;
        const QRect alan = w->screen()->availableGeometry();
        if (!alan.contains(w->frameGeometry()))
            tasanlar << QStringLiteral("%1: %2,%3 %4x%5 on %6x%7")
                            .arg(ad)
                            .arg(w->frameGeometry().x())
                            .arg(w->frameGeometry().y())
                            .arg(w->frameGeometry().width())
                            .arg(w->frameGeometry().height())
                            .arg(alan.width())
                            .arg(alan.height());
    }
};

// Answers the modal dialogs the start screen runs with exec() (new company, recovery
// code): each expected one, by window title, is handed to its function once it is up.
class Modallar {
  public:
    Modallar() {
        t_.setInterval(5);
        QObject::connect(&t_, &QTimer::timeout, [this] { bak(); });
        t_.start();
    }
    void ekle(const QString& baslik, std::function<void(QDialog*)> fn) {
        sira_.append({baslik, std::move(fn)});
    }
    bool bitti() const { return sira_.isEmpty(); }

  private:
    void bak() {
        auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!m || sira_.isEmpty() || m->windowTitle() != sira_.first().first) return;
        for (const QPointer<QDialog>& p : islenen_)
            if (p == m) return;
        auto fn = sira_.takeFirst().second;
        islenen_ << m;
        QPointer<QDialog> p(m);
        QTimer::singleShot(0, m, [p, fn] {
            if (p) fn(p);
        });
    }
    QTimer t_;
    QList<std::pair<QString, std::function<void(QDialog*)>>> sira_;
    QList<QPointer<QDialog>> islenen_;
};

template <class W = QPushButton>
W* metinli(QWidget* kok, const QString& metin) {
    for (W* w : kok->findChildren<W*>())
        if (w->text() == metin) return w;
    return nullptr;
}

QString pdf_metni(const QString& yol) {
    return yardim::calistir(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), yol, "-"});
}

class Gun : public ::testing::Test {
  protected:
    void SetUp() override {
        yardim::uygulama();
        qApp->installEventFilter(&sigma);
        ASSERT_TRUE(tmp.gecerli());
        eski_veri = qgetenv("TARVELO_CARI_VERI");
        qputenv("TARVELO_CARI_VERI", tmp.yol("Veri").toUtf8());
        qputenv("TARVELO_CARI_AYAR", tmp.yol("kullanici").toUtf8());
        yardim::ag_kapali();
        // The central bank's dollar rate of the day, as the forms fetch it.
        kanca.kur = [](const QString& p, const QString&, const QString&) {
            if (p == u"USD") return ortak::KurCevabi{Ondalik(40), QStringLiteral("TCMB")};
            return ortak::KurCevabi{std::nullopt, QStringLiteral("Kur alınamadı.")};
        };
    }

    void TearDown() override {
        if (w) {
            w->close();
            w.reset();
        }
        EXPECT_TRUE(QTest::qWaitFor([] { return OdemeForm::_suren_getirmeler() == 0; },
                                    yardim::BEKLEME_MS));
        guncelleme::durdur(2000);
        QThreadPool::globalInstance()->waitForDone(3000);
        qputenv("TARVELO_CARI_VERI", eski_veri);
        qunsetenv("TARVELO_CARI_AYAR");
        QApplication::processEvents();
        qApp->removeEventFilter(&sigma);
        EXPECT_TRUE(sigma.tasanlar.isEmpty()) << sigma.tasanlar.join('\n').toStdString();
        EXPECT_TRUE(kanca.beklenmeyenler.isEmpty())
            << kanca.beklenmeyenler.join('\n').toStdString();
    }

    // The main window on the file the start screen opened, shown and on top.
    void ana_pencere(yedek::VeriP v) {
        w = std::make_unique<AnaPencere>(std::move(v));
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    veri::Veri& v() { return w->v(); }

    // A key of the main window pressed as a user would, with the window on top.
    void tus(Qt::Key k) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QWidget* hedef = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        QTest::keyClick(hedef, k);
    }

    template <class S>
    S* sayfa(const QString& k) {
        return dynamic_cast<S*>(w->sayfa(k));
    }

    // Opens a page with its side-menu button.
    void git(const QString& k) {
        QPushButton* b = w->menu_dugmeleri.value(k);
        ASSERT_NE(b, nullptr) << k.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_EQ(w->yigin->currentWidget(), w->sayfa(k));
    }

    // Runs the row menu entry `etiket` of `tablo`'s row `id`.
    static void menu_sec(ortak::Tablo* tablo, qint64 id, const QString& etiket) {
        std::optional<Kayit> satir;
        for (const Kayit& r : tablo->satirlar())
            if (r.tam(QStringLiteral("id")) == id) satir = r;
        ASSERT_TRUE(satir) << "no row " << id;
        std::unique_ptr<QMenu> m(tablo->_menu_kur(*satir));
        for (QAction* a : m->actions())
            if (a->text() == etiket) {
                a->trigger();
                return;
            }
        FAIL() << "no menu entry " << etiket.toStdString();
    }

    // A record dialog handed to the seam, shown and active as under exec(), so its
    // keyboard shortcuts reach it.
    static void etkin(QDialog& d) {
        d.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&d));
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    }

    // Keys and text into the focused editor of a form.
    static void satir_tus(Qt::Key k) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), k);
    }
    static void satir_yaz(const QString& metin) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        yardim::yaz(QApplication::focusWidget(), metin);
    }
    // One invoice line typed from its name editor, moving on with Enter; `kdv` is the
    // VAT box's text to reach. Ends in the next row's name editor.
    static void kalem(const QString& ad, const QString& miktar, const QString& fiyat,
                      const QString& isk, const QString& kdv) {
        satir_yaz(ad);
        satir_tus(Qt::Key_Return);
        satir_yaz(miktar);
        satir_tus(Qt::Key_Return);
        satir_tus(Qt::Key_Return);  // the unit stays
        satir_yaz(fiyat);
        satir_tus(Qt::Key_Return);
        if (!isk.isEmpty()) satir_yaz(isk);
        satir_tus(Qt::Key_Return);
        // The VAT box: arrow keys up to the wanted rate (a new company presets %0).
        auto* kutu = qobject_cast<QComboBox*>(QApplication::focusWidget());
        ASSERT_NE(kutu, nullptr);
        for (int i = 0; i < 4 && kutu->currentText() != kdv; ++i) satir_tus(Qt::Key_Up);
        ASSERT_EQ(kutu->currentText(), kdv);
        satir_tus(Qt::Key_Return);
    }

    // Displayed text of the cell under the header `baslik` in the row of `id`.
    static QString hucre(ortak::Tablo* t, qint64 id, const QString& baslik) {
        const Kayitlar rr = t->satirlar();
        int sutun = -1;
        for (int c = 0; c < t->model()->columnCount(); ++c)
            if (t->model()->headerData(c, Qt::Horizontal).toString().replace(u'\n', u' ') ==
                baslik)
                sutun = c;
        for (int r = 0; r < rr.size(); ++r)
            if (rr[r].tam(QStringLiteral("id")) == id || rr[r].tam(QStringLiteral("cari_id")) == id)
                return sutun < 0 ? QStringLiteral("<no column>")
                                 : t->model()->index(r, sutun).data().toString();
        return QStringLiteral("<no row>");
    }

    QStringList kutu_metinleri() const { return kanca.metinler(); }

    // Screenshot of the window with the current page when TR_EKRAN_KLASORU is set.
    void goruntu(const QString& ad, QWidget* p = nullptr) {
        const QString klasor = qEnvironmentVariable("TR_EKRAN_KLASORU");
        if (klasor.isEmpty()) return;
        QDir().mkpath(klasor);
        // Pending layout passes first, as on screen before the next paint.
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
        (p ? p : w.get())->grab().save(klasor + u'/' + ad + QStringLiteral(".png"));
    }

    SigmaDenetcisi sigma;
    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar kanca;
    QByteArray eski_veri;
    std::unique_ptr<AnaPencere> w;
};

TEST_F(Gun, ADayFromAnEmptyFolderThroughTheWindows) {
    const QDate T = QDate::currentDate();
    const QString bugun = T.toString(Qt::ISODate);
    const int Y = T.year();
    const QString klasor = tmp.yol("Veri");
    const QString yol = klasor + QStringLiteral("/Gün Ticaret %1.kovd").arg(Y);

    // ---- 1. A new company, its first user and the recovery code ---------------------
    QString kod;
    {
        Giris g;
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        EXPECT_FALSE(g._secili_firma());
        EXPECT_FALSE(g.giris_b->isEnabled());
        goruntu(QStringLiteral("0_giris"), &g);
        Modallar m;
        m.ekle(QStringLiteral("Yeni firma"), [this](QDialog* d) {
            auto* y = static_cast<YeniFirma*>(d);
            goruntu(QStringLiteral("0_yeni_firma"), y);
            yardim::yaz(y->unvan, QStringLiteral("Gün Ticaret"));
            yardim::yaz(y->vno, QStringLiteral("1234567890"));
            // Enter in a field creates the company.
            QTest::keyClick(y->vd, Qt::Key_Return);
        });
        QTest::mouseClick(g.yeni_b, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m.bitti() && g.ilk; }, 10000));
        EXPECT_EQ(g.firma->currentText(), QStringLiteral("Gün Ticaret"));
        EXPECT_TRUE(QFileInfo::exists(yol)) << yol.toStdString();

        m.ekle(QStringLiteral("Parolanız belirlendi"), [&kod](QDialog* d) {
            kod = d->findChild<QLineEdit*>(QStringLiteral("kurtarma_kodu"))->text();
            QTest::mouseClick(metinli(d, QStringLiteral("Tamam")), Qt::LeftButton);
        });
        yardim::yaz(g.ad, QStringLiteral("Ayşe Kaya"));
        yardim::yaz(g.sifre, QStringLiteral("gizli123"));
        yardim::yaz(g.sifre2, QStringLiteral("gizli123"));
        QTest::mouseClick(g.giris_b, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return g.result() == QDialog::Accepted; }, 10000))
            << g.mesaj->text().toStdString();
        EXPECT_TRUE(
            QRegularExpression("^[A-Z2-9]{4}-[A-Z2-9]{4}-[A-Z2-9]{4}$").match(kod).hasMatch())
            << kod.toStdString();
        ASSERT_NE(g.v, nullptr);
        EXPECT_EQ(g.v->yol, yol);
        ana_pencere(g.v);
    }
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tarvelo Rizu — Gün Ticaret — %1").arg(Y));
    // A laptop's screen, which the main window fits.
    EXPECT_EQ(w->screen()->geometry().size(), EKRAN);
    EXPECT_TRUE(donem::giris_dogru(v(), QStringLiteral("ayşe kaya"), QStringLiteral("gizli123")));
    goruntu(QStringLiteral("1_ana"));

    // ---- 2. A customer in lira and a supplier in dollars with an opening balance ----
    git(QStringLiteral("cariler"));
    auto* cs = sayfa<CarilerSayfasi>(QStringLiteral("cariler"));
    ASSERT_NE(cs, nullptr);
    // Fills the account card that `ac` opens and saves it with Ctrl+S; the new id.
    const auto cari_karti = [&](const std::function<void(CariForm&)>& doldur,
                                const std::function<void()>& ac) -> qint64 {
        std::optional<qint64> cid;
        kanca.pencere = [&](QDialog& d) {
            auto& f = dynamic_cast<CariForm&>(d);
            etkin(f);
            doldur(f);
            goruntu(QStringLiteral("2_cari_formu_%1").arg(f.unvan->text().left(3)), &f);
            QTest::keyClick(f.unvan, Qt::Key_S, Qt::ControlModifier);
            // The button's shortcut clicks it with a short animation.
            EXPECT_TRUE(QTest::qWaitFor([&] { return f.result() == QDialog::Accepted; }, 3000));
            cid = f.cid;
            return f.result();
        };
        ac();
        kanca.pencere = nullptr;
        EXPECT_TRUE(cid) << kutu_metinleri().join('|').toStdString();
        return cid.value_or(0);
    };
    const qint64 musteri = cari_karti(
        [](CariForm& f) {
            yardim::yaz(f.unvan, QStringLiteral("Işık Yapı Ltd."));
            yardim::yaz(f.tel, QStringLiteral("0312 555 12 34"));
        },
        [&] { tus(Qt::Key_F5); });
    ASSERT_GT(musteri, 0);
    const qint64 tedarikci = cari_karti(
        [](CariForm& f) {
            f.tur->dugmesi(QStringLiteral("tedarikci"))->click();
            yardim::yaz(f.unvan, QStringLiteral("Global Steel Inc."));
            f.para->setCurrentIndex(f.para->findData(QStringLiteral("USD")));
            f.sekmeler->setCurrentIndex(2);
            ASSERT_TRUE(QTest::qWaitFor([&] { return f.acilis_kur->dugme->isEnabled(); }, 5000));
            // The day's rate came in; the opening was booked at an older one.
            EXPECT_EQ(f.acilis_kur->giris->text(), QStringLiteral("40,0000"));
            yardim::yaz(f.acilis, QStringLiteral("200"));
            f.acilis_yon->setCurrentIndex(1);  // "Biz cariye borçluyuz"
            f.acilis_kur->giris->selectAll();
            yardim::yaz(f.acilis_kur->giris, QStringLiteral("38,5"));
        },
        [&] { QTest::mouseClick(cs->yeni_b, Qt::LeftButton); });
    ASSERT_GT(tedarikci, 0);
    EXPECT_EQ(cari::getir(v(), tedarikci).metin("para"), "USD");
    EXPECT_EQ(cari::getir(v(), tedarikci).metin("tur"), "tedarikci");
    // 200 USD at 38,5 = 7.700,00 TL owed to the supplier.
    EXPECT_EQ(cari::bakiye(v(), tedarikci), -770000);
    EXPECT_EQ(cari::doviz_bakiye(v(), tedarikci), -20000);
    EXPECT_EQ(cari::bakiye(v(), musteri), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cs->tablo->satirlar().size() == 2; }, 5000));

    // ---- 3. A sales invoice of three lines, typed, issued with its document ----------
    // The product the first line completes to, from the products page.
    git(QStringLiteral("urunler"));
    auto* us = sayfa<UrunlerSayfasi>(QStringLiteral("urunler"));
    ASSERT_NE(us, nullptr);
    kanca.pencere = [&](QDialog& d) {
        auto& u = dynamic_cast<UrunForm&>(d);
        etkin(u);
        yardim::yaz(u.ad, QStringLiteral("Çelik Vida M8"));
        u.birim->setCurrentText(QStringLiteral("Adet"));
        u.satis->selectAll();
        yardim::yaz(u.satis, QStringLiteral("12,50"));
        u.kdv->setCurrentIndex(u.kdv->findText(QStringLiteral("%20")));
        goruntu(QStringLiteral("3_urun_formu"), &u);
        QTest::mouseClick(u.kaydet, Qt::LeftButton);
        return u.result();
    };
    QTest::mouseClick(us->yeni_b, Qt::LeftButton);
    kanca.pencere = nullptr;
    const qint64 vida =
        v().deger(QStringLiteral("SELECT id FROM urun WHERE ad='Çelik Vida M8'")).toLongLong();
    ASSERT_GT(vida, 0) << kutu_metinleri().join('|').toStdString();
    EXPECT_EQ(urun::getir(v(), vida).metin("satis_fiyat"), QStringLiteral("12.50"));
    const QString vade = T.addDays(30).toString(Qt::ISODate);
    std::optional<qint64> satis_id;
    kanca.acilanlar.clear();
    kanca.pencere = [&](QDialog& d) {
        auto& f = dynamic_cast<FaturaForm&>(d);
        etkin(f);
        EXPECT_EQ(f.yon, QStringLiteral("satis"));
        f.cari->setCari(musteri);
        f.vade->setIso(vade);
        ([&] {
            // From the account field Tab runs through the header into the first line.
            f.cari->setFocus(Qt::TabFocusReason);
            QStringList yol;
            for (int i = 0; i < 20 && QApplication::focusWidget() != f._satirlar()[0].ad; ++i) {
                satir_tus(Qt::Key_Tab);
                yol << QString::fromLatin1(QApplication::focusWidget()->metaObject()->className());
            }
            ASSERT_EQ(QApplication::focusWidget(), f._satirlar()[0].ad) << yol.join(',').toStdString();
            // "vid" offers the product; Down and Enter take it with its price and VAT.
            satir_yaz(QStringLiteral("vid"));
            QCompleter* c = f._satirlar()[0].ad->completer();
            ASSERT_TRUE(QTest::qWaitFor([&] { return c->popup()->isVisible(); }, 3000));
            QTest::keyClick(c->popup(), Qt::Key_Down);
            QTest::keyClick(c->popup(), Qt::Key_Return);
            EXPECT_EQ(f._satirlar()[0].ad->text(), QStringLiteral("Çelik Vida M8"));
            EXPECT_EQ(f._satirlar()[0].fiyat->text(), QStringLiteral("12,50"));
            EXPECT_EQ(QApplication::focusWidget(), f._satirlar()[0].miktar);
            // The Tab a user presses after the pick to reach the quantity keeps it there.
            satir_tus(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), f._satirlar()[0].miktar);
            satir_yaz(QStringLiteral("10"));
            EXPECT_EQ(f._satirlar()[0].miktar->text(), QStringLiteral("10"));
            // On through unit, price, discount and VAT into the next row's name, by Tab.
            for (int i = 0; i < 5; ++i) satir_tus(Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), f._satirlar()[1].ad);
            kalem(QStringLiteral("Montaj hizmeti"), QStringLiteral("1"), QStringLiteral("1000"),
                  QStringLiteral("10"), QStringLiteral("%20"));
            kalem(QStringLiteral("Kurulum kitabı"), QStringLiteral("2"), QStringLiteral("50"), {},
                  QStringLiteral("%10"));
        })();
        EXPECT_EQ(f._satirlar()[2].tutar->text(), QStringLiteral("100,00 ₺"));
        goruntu(QStringLiteral("3_fatura_formu"), &f);
        // This machine has no PDF viewer.
        kanca.acma_kabul = false;
        QTest::mouseClick(f.pdf_b, Qt::LeftButton);
        kanca.acma_kabul = true;
        satis_id = f.fid;
        return f.result();
    };
    tus(Qt::Key_F2);
    kanca.pencere = nullptr;
    ASSERT_TRUE(satis_id) << kutu_metinleri().join('|').toStdString();
    const qint64 satis = *satis_id;
    // 125,00 + 900,00 (1.000 less 10 %) + 100,00 = 1.125,00; VAT 25 + 180 + 10 = 215,00.
    const Kayit sf = fatura::getir(v(), satis);
    EXPECT_EQ(sf.tam("matrah"), 112500);
    EXPECT_EQ(sf.tam("kdv"), 21500);
    EXPECT_EQ(sf.tam("tl_tutar"), 134000);
    EXPECT_EQ(sf.metin("durum"), "kesildi");
    EXPECT_EQ(sf.metin("vade"), vade);
    EXPECT_EQ(fatura::satirlar(v(), satis).value(0).tam("urun_id"), vida);
    const QString fno = sf.metin("no");
    EXPECT_TRUE(fatura::numara_gecerli(fno)) << fno.toStdString();
    // The toast names the number; the missing viewer was told with the file's place.
    {
        QStringList toastlar;
        for (auto* b : w->findChildren<ortak::Bildirim*>()) toastlar << b->text();
        EXPECT_TRUE(toastlar.contains(QStringLiteral("Fatura kaydedildi: ") + fno))
            << toastlar.join('|').toStdString();
        const QString yer = QDir::toNativeSeparators(klasor + QStringLiteral("/Çıktılar/Faturalar/"));
        bool dendi = false;
        for (const auto& k : kanca.kutular)
            dendi |= k.metin.contains(yer) && k.dugmeler.contains(QStringLiteral("Klasörü aç"));
        EXPECT_TRUE(dendi) << kutu_metinleri().join('|').toStdString();
    }

    ASSERT_EQ(kanca.acilanlar.size(), 1) << kutu_metinleri().join('|').toStdString();
    {
        const QString pdf = kanca.acilanlar[0].toLocalFile();
        const QString m = pdf_metni(pdf);
        EXPECT_TRUE(m.contains(fno)) << m.toStdString();
        EXPECT_TRUE(m.contains(QStringLiteral("Işık Yapı Ltd."))) << m.toStdString();
        const QString tek = m.simplified();
        for (const QString& s :
             {QStringLiteral("Çelik Vida M8 10 Adet 12,50 %20 25,00 125,00"),
              QStringLiteral("2 Montaj hizmeti 1 Adet 1.000,00 10,00 %20 180,00 900,00"),
              QStringLiteral("3 Kurulum kitabı 2 Adet 50,00 %10 10,00 100,00"),
              QStringLiteral("Mal / hizmet toplamı 1.225,00 ₺"),
              QStringLiteral("Toplam iskonto -100,00 ₺"), QStringLiteral("KDV matrahı 1.125,00 ₺"),
              QStringLiteral("KDV %20 (matrah 1.025,00) 205,00 ₺"),
              QStringLiteral("KDV %10 (matrah 100,00) 10,00 ₺"),
              QStringLiteral("GENEL TOPLAM 1.340,00 ₺"),
              QStringLiteral("Yalnız binüçyüzkırk Türk Lirası")})
            EXPECT_TRUE(tek.contains(s)) << s.toStdString() << "\n" << m.toStdString();
    }
    git(QStringLiteral("faturalar"));
    auto* fs = sayfa<FaturalarSayfasi>(QStringLiteral("faturalar"));
    ASSERT_NE(fs, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs->tablo->satirlar().size() == 1; }, 5000));
    goruntu(QStringLiteral("3_faturalar"));

    // ---- 4. A cheque against the invoice, endorsed to the supplier, its receipt --------
    // The cheque is in dollars (25 USD at 40 = 1.000,00 TL): an endorsement to a dollar
    // account takes only paper in its own currency.
    std::optional<qint64> cek;
    kanca.pencere = [&](QDialog& d) {
        auto& f = dynamic_cast<OdemeForm&>(d);
        etkin(f);
        EXPECT_EQ(f.yon->secili(), QStringLiteral("tahsilat"));
        f.cari->setCari(musteri);
        QTest::mouseClick(f.sekil->dugmesi(QStringLiteral("cek")), Qt::LeftButton);
        f.para->setCurrentIndex(f.para->findText(QStringLiteral("USD")));
        f.tutar->clear();
        yardim::yaz(f.tutar, QStringLiteral("25"));
        ([&] { ASSERT_TRUE(QTest::qWaitFor([&] { return f.kur_dugme->isEnabled(); }, 5000)); })();
        f.kur->clear();
        yardim::yaz(f.kur, QStringLiteral("40"));
        const int fi = f.fatura->findData(satis);
        EXPECT_GE(fi, 0);
        f.fatura->setCurrentIndex(fi);
        yardim::yaz(f.evrak_no, QStringLiteral("ÇK-1001"));
        yardim::yaz(f.evrak_banka, QStringLiteral("Ziraat / Kızılay"));
        f.evrak_vade->setIso(T.addDays(60).toString(Qt::ISODate));
        goruntu(QStringLiteral("4_odeme_formu"), &f);
        QTest::mouseClick(f.kaydet_b, Qt::LeftButton);
        cek = f.oid;
        return f.result();
    };
    tus(Qt::Key_F3);
    kanca.pencere = nullptr;
    ASSERT_TRUE(cek) << kutu_metinleri().join('|').toStdString()
                     << kanca.pencereler.join(',').toStdString();
    {
        const Kayit o = odeme::getir(v(), *cek);
        EXPECT_EQ(o.tam("tutar"), 2500);
        EXPECT_EQ(o.tam("tl_tutar"), 100000);
        EXPECT_EQ(o.metin("evrak_durum"), "portfoy");
        EXPECT_EQ(o.tam("fatura_id"), satis);
    }
    EXPECT_EQ(fatura::odenen(v(), satis), 100000);
    EXPECT_EQ(cari::bakiye(v(), musteri), 34000);

    git(QStringLiteral("tahsilat"));
    auto* ts = sayfa<TahsilatSayfasi>(QStringLiteral("tahsilat"));
    ASSERT_NE(ts, nullptr);
    QTest::mouseClick(ts->gor->dugmesi(QStringLiteral("evrak")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ts->evrak->satirlar().size() == 1; }, 5000));
    goruntu(QStringLiteral("4_evrak"));
    kanca.pencere = [&](QDialog& d) {
        auto& e = dynamic_cast<EvrakIslem&>(d);
        e.cari->setCari(tedarikci);
        QTest::mouseClick(e.tamam_b, Qt::LeftButton);
        return e.result();
    };
    menu_sec(ts->evrak, *cek, QStringLiteral("Ciro et (tedarikçiye ver)…"));
    kanca.pencere = nullptr;
    EXPECT_EQ(odeme::getir(v(), *cek).metin("evrak_durum"), "ciro")
        << kutu_metinleri().join('|').toStdString();
    // The supplier now owes us back 25 USD = 1.000,00 TL of the opening debt.
    EXPECT_EQ(cari::bakiye(v(), tedarikci), -770000 + 100000);
    EXPECT_EQ(cari::doviz_bakiye(v(), tedarikci), -20000 + 2500);

    QTest::mouseClick(ts->gor->dugmesi(QStringLiteral("tahsilat")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ts->tablo->satirlar().size() == 1; }, 5000));
    kanca.acilanlar.clear();
    menu_sec(ts->tablo, *cek, QStringLiteral("Makbuz PDF"));
    ASSERT_EQ(kanca.acilanlar.size(), 1) << kutu_metinleri().join('|').toStdString();
    {
        const QString pdf = kanca.acilanlar[0].toLocalFile();
        EXPECT_TRUE(pdf.contains(QStringLiteral("/Çıktılar/Makbuzlar/"))) << pdf.toStdString();
        const QString m = pdf_metni(pdf);
        for (const QString& s :
             {QStringLiteral("TAHSİLAT MAKBUZU"), QStringLiteral("TM%1-00001").arg(Y),
              QStringLiteral("Işık Yapı Ltd."), QStringLiteral("ÇK-1001"), QStringLiteral("25,00")})
            EXPECT_TRUE(m.contains(s)) << s.toStdString() << "\n" << m.toStdString();
    }

    // ---- 5. A dollar purchase invoice and its bank payment ----------------------------
    // A bank account with 50.000,00 TL in it, opened on the cash and bank page.
    git(QStringLiteral("hesaplar"));
    kanca.pencere = [&](QDialog& d) {
        auto& h = dynamic_cast<HesapForm&>(d);
        etkin(h);
        QTest::mouseClick(h.tur->dugmesi(QStringLiteral("banka")), Qt::LeftButton);
        yardim::yaz(h.ad, QStringLiteral("Ziraat Bankası"));
        yardim::yaz(h.acilis, QStringLiteral("50000"));
        QTest::mouseClick(h.kaydet_b, Qt::LeftButton);
        return h.result();
    };
    QTest::mouseClick(metinli(w->sayfa(QStringLiteral("hesaplar")), QStringLiteral("Yeni hesap")),
                      Qt::LeftButton);
    kanca.pencere = nullptr;
    const qint64 banka =
        v().deger(QStringLiteral("SELECT id FROM hesap WHERE ad='Ziraat Bankası'")).toLongLong();
    ASSERT_GT(banka, 0) << kutu_metinleri().join('|').toStdString();
    EXPECT_EQ(odeme::hesap_bakiye(v(), banka), 5000000);
    goruntu(QStringLiteral("5_hesaplar"));

    // The purchase invoice from the invoice list, in dollars at the day's rate.
    git(QStringLiteral("faturalar"));
    QTest::mouseClick(fs->yon->dugmesi(QStringLiteral("alis")), Qt::LeftButton);
    const QString alis_no = QStringLiteral("GSI%1000000077").arg(Y);
    std::optional<qint64> alis_id;
    kanca.pencere = [&](QDialog& d) {
        auto& f = dynamic_cast<FaturaForm&>(d);
        etkin(f);
        EXPECT_EQ(f.yon, QStringLiteral("alis"));
        f.cari->setCari(tedarikci);
        f.vade->setIso(bugun);
        ([&] {
            if (f.para->currentText() != u"USD") f.para->setCurrentText(QStringLiteral("USD"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return f.kur->text() == u"40,0000"; }, 5000))
                << f.kur->text().toStdString();
        })();
        f.no->selectAll();
        yardim::yaz(f.no, alis_no);
        QTest::mouseClick(f._satirlar()[0].ad, Qt::LeftButton);
        kalem(QStringLiteral("Sac levha"), QStringLiteral("100"), QStringLiteral("5"), {},
              QStringLiteral("%20"));
        goruntu(QStringLiteral("5_alis_formu"), &f);
        QTest::mouseClick(f.kes_b, Qt::LeftButton);
        alis_id = f.fid;
        return f.result();
    };
    QTest::mouseClick(fs->yeni_b, Qt::LeftButton);
    kanca.pencere = nullptr;
    ASSERT_TRUE(alis_id) << kutu_metinleri().join('|').toStdString();
    const qint64 alis = *alis_id;
    // 500 USD + 20 % = 600 USD, at 40 = 24.000,00 TL.
    {
        const Kayit af = fatura::getir(v(), alis);
        EXPECT_EQ(af.metin("no"), alis_no);
        EXPECT_EQ(af.metin("para"), "USD");
        EXPECT_EQ(af.tam("toplam"), 60000);
        EXPECT_EQ(af.tam("tl_tutar"), 2400000);
    }

    std::optional<qint64> odeme_id;
    kanca.pencere = [&](QDialog& d) {
        auto& f = dynamic_cast<OdemeForm&>(d);
        etkin(f);
        EXPECT_EQ(f.yon->secili(), QStringLiteral("odeme"));
        f.cari->setCari(tedarikci);
        QTest::mouseClick(f.sekil->dugmesi(QStringLiteral("havale")), Qt::LeftButton);
        f.hesap->setCurrentIndex(f.hesap->findData(banka));
        f.tutar->clear();
        yardim::yaz(f.tutar, QStringLiteral("20000"));
        EXPECT_FALSE(f.cari_kur_alan->isHidden());
        // The account rate's own fetch first, so its answer cannot land mid-typing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.cari_kur->dugme->isEnabled(); }, 5000));
        f.cari_kur->giris->clear();
        yardim::yaz(f.cari_kur->giris, QStringLiteral("40"));
        const int fi = f.fatura->findData(alis);
        EXPECT_GE(fi, 0);
        f.fatura->setCurrentIndex(fi);
        QTest::mouseClick(f.kaydet_b, Qt::LeftButton);
        odeme_id = f.oid;
        return f.result();
    };
    tus(Qt::Key_F4);
    kanca.pencere = nullptr;
    ASSERT_TRUE(odeme_id) << kutu_metinleri().join('|').toStdString();
    git(QStringLiteral("tahsilat"));
    QTest::mouseClick(ts->gor->dugmesi(QStringLiteral("odeme")), Qt::LeftButton);
    goruntu(QStringLiteral("5_odemeler"));
    git(QStringLiteral("urunler"));
    goruntu(QStringLiteral("5_urunler"));
    EXPECT_EQ(odeme::hesap_bakiye(v(), banka), 3000000);

    // ---- 6. Balances, open items, the dashboard, aging and VAT -----------------------
    // Customer: 1.340,00 - 1.000,00 = 340,00 TL.
    // Supplier: -7.700 + 1.000 - 24.000 + 20.000 = -10.700,00 TL;
    //           -200 + 25 - 600 + 500 = -275,00 USD.
    EXPECT_EQ(cari::bakiye(v(), musteri), 34000);
    EXPECT_EQ(cari::bakiye(v(), tedarikci), -1070000);
    EXPECT_EQ(cari::doviz_bakiye(v(), tedarikci), -27500);
    {
        const Kayitlar acik = cari::acik_kalemler(v(), musteri, bugun);
        ASSERT_EQ(acik.size(), 1);
        EXPECT_EQ(acik[0].tam("fatura_id"), satis);
        EXPECT_EQ(acik[0].tam("kalan"), 34000);
        EXPECT_EQ(acik[0].metin("vade"), vade);
        const cari::Ekstre e = cari::ekstre(v(), tedarikci);
        EXPECT_EQ(e.satirlar.size(), 4);
        EXPECT_EQ(e.pb_bakiye, -27500);
    }

    // The accounts page: the balance column and, in the detail, the ledger and open items.
    git(QStringLiteral("cariler"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return cs->tablo->satirlar().size() == 2; }, 5000));
    EXPECT_EQ(hucre(cs->tablo, musteri, QStringLiteral("Bakiye")), QStringLiteral("340,00 B"));
    EXPECT_EQ(hucre(cs->tablo, tedarikci, QStringLiteral("Bakiye")), QStringLiteral("275,00 $ A"));
    goruntu(QStringLiteral("6_cariler"));
    menu_sec(cs->tablo, tedarikci, QStringLiteral("Aç"));
    ASSERT_EQ(cs->yigin->currentWidget(), cs->detay());
    {
        CariDetay* d = cs->detay();
        // The four ledger rows (the invoice's line under its row is no ledger row).
        const auto defter = [d] {
            QStringList l;
            for (const Kayit& r : d->hareket->satirlar())
                if (!r.metin("tur").isEmpty())
                    l << r.metin("tur") + u'|' + r.metin("aciklama") + u'|' + r.metin("borc") +
                             u'|' + r.metin("alacak");
            return l;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return defter().size() == 4; }, 5000))
            << defter().join('\n').toStdString();
        EXPECT_EQ(
            defter(),
            (QStringList{QStringLiteral("acilis|Açılış bakiyesi|0|770000"),
                         QStringLiteral("odeme|Ödeme — Çek No ÇK-1001 — Ciro edilen çek|100000|0"),
                         QStringLiteral("fatura|Alış faturası|0|2400000"),
                         QStringLiteral("odeme|Ödeme — Havale / EFT (20.000,00 TL ÷ kur "
                                        "40,0000)|2000000|0")}));
        EXPECT_EQ(d->bakiye->text(), QStringLiteral("275,00 $ A"));
        EXPECT_EQ(d->bakiye_alt->text(),
                  QStringLiteral("biz cariye borçluyuz\nTL defter: 10.700,00 ₺ A"));
        EXPECT_EQ(d->unvan->text(), QStringLiteral("Global Steel Inc."));
        goruntu(QStringLiteral("6_cari_detay"));
    }
    menu_sec(cs->tablo, musteri, QStringLiteral("Aç"));
    {
        CariDetay* d = cs->detay();
        const auto defter = [d] {
            QStringList l;
            for (const Kayit& r : d->hareket->satirlar())
                if (!r.metin("tur").isEmpty())
                    l << r.metin("tur") + u'|' + r.metin("borc") + u'|' + r.metin("alacak");
            return l;
        };
        ASSERT_TRUE(QTest::qWaitFor([&] { return defter().size() == 2; }, 5000))
            << defter().join('\n').toStdString();
        EXPECT_EQ(defter(), (QStringList{QStringLiteral("fatura|134000|0"),
                                         QStringLiteral("tahsilat|0|100000")}));
        EXPECT_EQ(d->bakiye->text(), QStringLiteral("340,00 ₺ B"));
        d->sek->setCurrentWidget(d->acik);
        const Kayitlar acik = d->acik->satirlar();
        ASSERT_EQ(acik.size(), 1);
        EXPECT_EQ(acik[0].tam("fatura_id"), satis);
        EXPECT_EQ(hucre(d->acik, acik[0].tam("id"), QStringLiteral("Kalan")),
                  QStringLiteral("340,00 ₺"));
        d->sek->setCurrentIndex(0);
        goruntu(QStringLiteral("6_cari_detay_musteri"));
    }
    cs->listeye_don();

    git(QStringLiteral("pano"));
    auto* ps = sayfa<PanoSayfasi>(QStringLiteral("pano"));
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->k_alacak->deger->text(), QStringLiteral("340,00 ₺"));
    EXPECT_EQ(ps->k_borc->deger->text(), QStringLiteral("10.700,00 ₺"));
    EXPECT_EQ(ps->k_satis->deger->text(), QStringLiteral("1.340,00 ₺"));
    EXPECT_EQ(ps->k_tahsilat->deger->text(), QStringLiteral("1.000,00 ₺"));
    EXPECT_EQ(ps->k_nakit->deger->text(), QStringLiteral("30.000,00 ₺"));
    EXPECT_EQ(ps->k_gecen->deger->text(), QStringLiteral("0,00 ₺"));
    goruntu(QStringLiteral("6_pano"));

    // The reports page: aging today (nothing due yet) with its workbook, and the VAT
    // summary of this month.
    git(QStringLiteral("raporlar"));
    auto* rs = sayfa<RaporlarSayfasi>(QStringLiteral("raporlar"));
    ASSERT_NE(rs, nullptr);
    const auto rapor_sec = [&](const QString& etiket) {
        for (int i = 0; i < rs->liste->count(); ++i)
            // A list folded to its icons keeps each name in the tooltip.
            if (rs->liste->item(i)->toolTip() == etiket || rs->liste->item(i)->text() == etiket) {
                QTest::mouseClick(rs->liste->viewport(), Qt::LeftButton, {},
                                  rs->liste->visualItemRect(rs->liste->item(i)).center());
            }
        EXPECT_EQ(rs->baslik->text(), etiket);
    };
    rapor_sec(QStringLiteral("Vade yaşlandırma"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rs->t_yas->satirlar().size() == 1; }, 5000));
    EXPECT_EQ(hucre(rs->t_yas, musteri, QStringLiteral("Vadesi gelmemiş")),
              QStringLiteral("340,00 ₺"));
    EXPECT_EQ(hucre(rs->t_yas, musteri, QStringLiteral("Toplam")), QStringLiteral("340,00 ₺"));
    goruntu(QStringLiteral("6_rapor_yas"));
    if (yardim::openpyxl_var()) {
        const QString xl = tmp.yol(QStringLiteral("yaslandirma.xlsx"));
        kanca.kayit_cevaplari = {xl};
        QTest::mouseClick(rs->excel_b, Qt::LeftButton);
        ASSERT_TRUE(QFileInfo::exists(xl)) << kutu_metinleri().join('|').toStdString();
        const QJsonObject k = yardim::kitap_dok(xl);
        const QJsonObject h = k.value(k.value("sayfalar").toArray().at(0).toString())
                                  .toObject()
                                  .value("hucreler")
                                  .toObject();
        // The day the aging is made for above the table.
        EXPECT_EQ(h.value("A1").toObject().value("v").toString(),
                  QStringLiteral("Vade yaşlandırma  ·  ") + ortak::tarih_tr(veri::bugun()));
        EXPECT_EQ(h.value("A2").toObject().value("v").toString(), QStringLiteral("Cari"));
        EXPECT_EQ(h.value("A3").toObject().value("v").toString(), QStringLiteral("Işık Yapı Ltd."));
        EXPECT_EQ(h.value("B2").toObject().value("v").toString(),
                  QStringLiteral("Vadesi gelmemiş"));
        EXPECT_EQ(h.value("B3").toObject().value("v").toDouble(), 340.0);
    }
    rapor_sec(QStringLiteral("KDV özeti"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rs->t_kdv->satirlar().size() >= 3; }, 5000))
        << rs->t_kdv->satirlar().size();
    {
        QStringList satirlar;
        for (int r = 0; r < rs->t_kdv->model()->rowCount(); ++r) {
            QStringList l;
            for (int c = 0; c < rs->t_kdv->model()->columnCount(); ++c)
                l << rs->t_kdv->model()->index(r, c).data().toString();
            satirlar << l.join(u'|');
        }
        EXPECT_EQ(
            satirlar,
            (QStringList{QStringLiteral("Satış (hesaplanan KDV)|%20|1.025,00 ₺|205,00 ₺"),
                         QStringLiteral("Satış (hesaplanan KDV)|%10|100,00 ₺|10,00 ₺"),
                         QStringLiteral("Alış (indirilecek KDV)|%20|20.000,00 ₺|4.000,00 ₺")}));
    }
    goruntu(QStringLiteral("6_rapor_kdv"));

    // The aging 45 days on (15 days past the due date), through the core with the day
    // pinned, since the page always reads today.
    {
        const QString sonra = T.addDays(45).toString(Qt::ISODate);
        const auto yas = cari::yaslandirma(v(), QStringLiteral("alacak"), sonra);
        ASSERT_EQ(yas.size(), 1);
        EXPECT_EQ(yas[0].unvan, QStringLiteral("Işık Yapı Ltd."));
        EXPECT_EQ(yas[0].dilimler, (std::array<qint64, 5>{0, 34000, 0, 0, 0}));
        EXPECT_EQ(yas[0].toplam, 34000);
        EXPECT_EQ(yas[0].en_eski, 15);
        EXPECT_EQ(cari::vadesi_gecen(v(), sonra), 34000);
        const auto borc = cari::yaslandirma(v(), QStringLiteral("borc"), sonra);
        ASSERT_EQ(borc.size(), 1);
        EXPECT_EQ(borc[0].toplam, 1070000);

        const rapor::KdvOzeti k = rapor::kdv_ozeti(v(), QStringLiteral("%1-01-01").arg(Y),
                                                   QStringLiteral("%1-12-31").arg(Y));
        EXPECT_EQ(k.value({"satis", 20}), (rapor::KdvToplam{102500, 20500, 0}));
        EXPECT_EQ(k.value({"satis", 10}), (rapor::KdvToplam{10000, 1000, 0}));
        // 500 USD and 100 USD of VAT at 40.
        EXPECT_EQ(k.value({"alis", 20}), (rapor::KdvToplam{2000000, 400000, 0}));
        EXPECT_EQ(k.size(), 3);
    }

    // ---- 7. A backup from the settings, a change, the backup restored ------------------
    QString yedek_yolu;
    {
        kanca.kutular.clear();
        kanca.pencere = [&](QDialog& d) {
            auto& a = dynamic_cast<AyarlarDialog&>(d);
            for (int i = 0; i < a.sek->count(); ++i)
                if (a.sek->tabText(i) == QStringLiteral("Yedekleme")) a.sek->setCurrentIndex(i);
            goruntu(QStringLiteral("7_ayarlar_yedek"), &a);
            QTest::mouseClick(a.simdi_b, Qt::LeftButton);
            QTest::mouseClick(a.kapat_b, Qt::LeftButton);
            return a.result();
        };
        QTest::mouseClick(metinli(w.get(), QStringLiteral("  Ayarlar")), Qt::LeftButton);
        kanca.pencere = nullptr;
        ASSERT_EQ(kanca.kutular.size(), 1) << kutu_metinleri().join('|').toStdString();
        const QStringList m = kanca.kutular[0].metin.split('\n');
        ASSERT_GE(m.size(), 2);
        EXPECT_EQ(m[0], QStringLiteral("Yedek alındı:"));
        yedek_yolu = m[1];
        EXPECT_TRUE(QFileInfo::exists(yedek_yolu)) << yedek_yolu.toStdString();
    }
    // The customer's phone changes on its card...
    {
        kanca.pencere = [&](QDialog& d) {
            auto& f = dynamic_cast<CariForm&>(d);
            etkin(f);
            EXPECT_EQ(f.tel->text(), QStringLiteral("0312 555 12 34"));
            f.tel->selectAll();
            yardim::yaz(f.tel, QStringLiteral("0312 999 00 00"));
            QTest::keyClick(f.tel, Qt::Key_S, Qt::ControlModifier);
            EXPECT_TRUE(QTest::qWaitFor([&] { return f.result() == QDialog::Accepted; }, 3000));
            return f.result();
        };
        git(QStringLiteral("cariler"));
        menu_sec(cs->tablo, musteri, QStringLiteral("Kartı düzenle"));
        kanca.pencere = nullptr;
        EXPECT_EQ(cari::getir(v(), musteri).metin("tel"), QStringLiteral("0312 999 00 00"));
    }
    // ...and comes back with the backup.
    {
        kanca.kutular.clear();
        kanca.acma_cevaplari = {yedek_yolu};
        kanca.cevaplar = {QStringLiteral("Geri yükle")};
        kanca.pencere = [&](QDialog& d) {
            auto& a = dynamic_cast<AyarlarDialog&>(d);
            QTest::mouseClick(a.geri_b, Qt::LeftButton);
            return a.result();
        };
        QTest::mouseClick(metinli(w.get(), QStringLiteral("  Ayarlar")), Qt::LeftButton);
        kanca.pencere = nullptr;
        EXPECT_TRUE(kutu_metinleri().value(1).startsWith(
            QStringLiteral("Yedek geri yüklendi:\n\n") + QFileInfo(yedek_yolu).fileName() +
            u'\n' + QString::number(donem::yil(v())) + QStringLiteral(" yılı · ")))
            << kutu_metinleri().join('|').toStdString();
        ASSERT_TRUE(v().acik());
        EXPECT_EQ(v().yol, yol);
        EXPECT_EQ(cari::getir(v(), musteri).metin("tel"), QStringLiteral("0312 555 12 34"));
        EXPECT_EQ(cari::bakiye(v(), tedarikci), -1070000);
    }

    // ---- 8. The year carried over; its opening rows are the closing balances ---------
    // The start screen offers the carry-over only once the year is over, so it runs
    // through the core here; the new year is then opened on the start screen (step 9).
    const QString yeni_yol = donem::devret(v(), Y + 1).first;
    EXPECT_EQ(yeni_yol, klasor + QStringLiteral("/Gün Ticaret %1.kovd").arg(Y + 1));

    // ---- 9. The program closed and started again: the password, then the data --------
    w->close();
    w.reset();
    {
        Giris g({yol});
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        EXPECT_FALSE(g.ilk);
        EXPECT_EQ(g.ad->text(), QStringLiteral("Ayşe Kaya"));
        EXPECT_FALSE(g.a_sifre->isHidden());
        yardim::yaz(g.sifre, QStringLiteral("yanlis"));
        QTest::mouseClick(g.giris_b, Qt::LeftButton);
        EXPECT_NE(g.result(), QDialog::Accepted);
        EXPECT_EQ(g.v, nullptr);
        EXPECT_EQ(g.mesaj->text(), QStringLiteral("Kullanıcı adı ya da parola yanlış."));
        g.sifre->clear();
        yardim::yaz(g.sifre, QStringLiteral("gizli123"));
        QTest::mouseClick(g.giris_b, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return g.result() == QDialog::Accepted; }, 10000))
            << g.mesaj->text().toStdString();
        ASSERT_NE(g.v, nullptr);
        EXPECT_EQ(g.v->yol, yol);
        ana_pencere(g.v);
    }
    EXPECT_EQ(cari::bakiye(v(), musteri), 34000);
    EXPECT_EQ(cari::bakiye(v(), tedarikci), -1070000);
    EXPECT_EQ(odeme::hesap_bakiye(v(), banka), 3000000);
    EXPECT_EQ(v().deger("SELECT COUNT(*) FROM fatura").toInt(), 2);
    EXPECT_EQ(v().deger("SELECT COUNT(*) FROM odeme WHERE durum='gecerli'").toInt(), 3);
    git(QStringLiteral("pano"));
    EXPECT_EQ(sayfa<PanoSayfasi>(QStringLiteral("pano"))->k_alacak->deger->text(),
              QStringLiteral("340,00 ₺"));
    w->close();
    w.reset();

    // The new year: the same user, opening rows at the closing balances.
    {
        Giris g({yeni_yol}, yeni_yol);
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        EXPECT_FALSE(g.ilk);
        EXPECT_EQ(g.yil->currentText().left(4), QString::number(Y + 1));
        yardim::yaz(g.sifre, QStringLiteral("gizli123"));
        QTest::mouseClick(g.giris_b, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return g.result() == QDialog::Accepted; }, 10000))
            << g.mesaj->text().toStdString();
        ana_pencere(g.v);
    }
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Tarvelo Rizu — Gün Ticaret — %1").arg(Y + 1));
    {
        const auto id = [&](const QString& tablo, const QString& sutun, const QString& ad) {
            return v()
                .deger(QStringLiteral("SELECT id FROM %1 WHERE %2=?").arg(tablo, sutun), {ad})
                .toLongLong();
        };
        const qint64 m2 = id("cari", "unvan", QStringLiteral("Işık Yapı Ltd."));
        const qint64 t2 = id("cari", "unvan", QStringLiteral("Global Steel Inc."));
        const qint64 b2 = id("hesap", "ad", QStringLiteral("Ziraat Bankası"));
        EXPECT_EQ(cari::bakiye(v(), m2), 34000);
        EXPECT_EQ(cari::bakiye(v(), t2), -1070000);
        EXPECT_EQ(cari::doviz_bakiye(v(), t2), -27500);
        EXPECT_EQ(odeme::hesap_bakiye(v(), b2), 3000000);
        EXPECT_EQ(v().deger("SELECT COUNT(*) FROM hareket WHERE belge_no='DEVIR'").toInt(), 2);
        EXPECT_EQ(v().deger("SELECT MIN(tarih) FROM hareket").toString(),
                  QStringLiteral("%1-01-01").arg(Y + 1));
        EXPECT_EQ(v().deger("SELECT COUNT(*) FROM fatura").toInt(), 0);
    }
}

}  // namespace
