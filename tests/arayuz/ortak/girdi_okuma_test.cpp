// Typed amounts, numbers and dates through the real record forms on a real data file:
// what the field shows after editing, what Save answers and what the file holds. An
// unreadable or impossible entry is marked, named, focused and writes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "arayuz/cariler/cari_form.h"
#include "arayuz/cariler/cariler.h"
#include "arayuz/faturalar/fatura_form.h"
#include "arayuz/kasa_banka/kasa_banka.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tahsilat/odeme_form.h"
#include "arayuz/urunler/urun_form.h"
#include "cekirdek/cari.h"
#include "cekirdek/odeme.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the global namespace,
// where QString lives, and not move into the unnamed one below. It makes a failed comparison show
// the string as readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using ortak::ParaGiris;
using ortak::TarihGiris;

// The message of a field for amounts. Quantity and rate fields give another example number in the
// same sentence, so they are compared with their own text.
const QString OKUNAMADI = QStringLiteral("Sayı okunamadı (ör. 1.250,50).");

// What a user types that no reading can take whole.
const QStringList BOZUK{"1,250.50", "1,000.50", "1250,-", "1.250,5O", "abc",
                        "NaN",      "1e9",      "12%5",   "5TL0",     "1.2₺50"};

// Good input: typed, shown after editing, kuruş.
struct Iyi {
    // These texts are UTF-8 bytes (the lira sign takes several), so the tests convert them with
    // QString::fromUtf8 before typing or comparing.
    const char* yazilan;
    const char* gosterilen;
    // Counted in hundredths, so 1.250,50 is 125050. The largest sample, 99999999999, does not fit
    // 32 bits.
    qint64 kurus;
    const char* fiyatta = nullptr;  // shown in a unit price field (none: the same)
};
// A dot can be either separator: in +1.250 it groups thousands and gives 125000, in 1250.5 it is
// the decimal point and gives 125050. 12,345 has one digit too many for an amount and rounds to
// 12,35, or 1235, while a unit price field goes on showing all three decimals.
const Iyi IYI[] = {
    {"1.250,50", "1.250,50", 125050},
    {"1250,5", "1.250,50", 125050},
    {"1250.5", "1.250,50", 125050},
    {"0,01", "0,01", 1},
    {"12,345", "12,35", 1235, "12,345"},
    {"+1.250", "1.250,00", 125000},
    {"₺1.250", "1.250,00", 125000},
    {"1.250 TL", "1.250,00", 125000},
    {"999.999.999,99", "999.999.999,99", 99999999999},
};

// Ends the editing without needing real focus, so it works on a field that was never shown. An
// amount field reacts to its own signal, which is emitted directly; other widgets get a focus-out
// event, delivered before sendEvent returns, so the event can live on the stack.
void bitir(QWidget* w) {
    if (auto* p = qobject_cast<ParaGiris*>(w)) {
        Q_EMIT p->editingFinished();
    } else {
        QFocusEvent cikis(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &cikis);
    }
}

// Replaces the field's text by typing, as over a selected field.
void yaz_bitir(QWidget* w, const QString& metin) {
    if (auto* p = qobject_cast<QLineEdit*>(w)) {
        p->selectAll();
        // With an empty text nothing is typed that would replace the selection, so the old content
        // has to be deleted explicitly. A date field has no such step: an empty text leaves its
        // date as it is.
        if (metin.isEmpty()) p->del();
    } else if (auto* t = qobject_cast<TarihGiris*>(w)) {
        t->selectAll();
    }
    if (!metin.isEmpty()) yardim::yaz(w, metin);
    bitir(w);
}

// Each test gets its own data file with two accounts and a cash account, plus hooks that stand in
// for message boxes and rate lookups. Tests put the form they open into pencere, click its Save
// button, then read the answer from the hooks and the result from the file.
class GirdiOkuma : public ::testing::Test {
  public:
    void SetUp() override {
        yardim::uygulama();
        ASSERT_TRUE(tmp.gecerli());
        v = std::make_unique<veri::Veri>(tmp.yol(QStringLiteral("Girdi 2026.kovd")));
        musteri = cari::ekle(*v, {{"unvan", "Ay Ticaret"}, {"tur", "musteri"}});
        // The only account kept in a foreign currency; opening an invoice or a debit note for it
        // brings the rate field into play.
        dolar = cari::ekle(*v, {{"unvan", "Dolar Ltd"}, {"tur", "musteri"}, {"para", "USD"}});
        kasa = odeme::hesap_ekle(*v, {{"tur", "kasa"}, {"ad", "Merkez kasa"}});
        // The lookup answers without a number, so no rate arrives from outside and a rate field
        // holds just what the test put there.
        kanca.kur = [](const QString&, const QString&, const QString&) {
            return ortak::KurCevabi{std::nullopt, QStringLiteral("sahte")};
        };
    }
    // The order matters: the form goes first because it works on the data file, then rate fetches
    // still under way are waited for, then events they left behind are handled. Only after that is
    // the file closed.
    void TearDown() override {
        pencere.reset();
        // Fetches are counted across all rate fields, not per form, so one left running could
        // carry over into the next test. After five seconds the wait gives up and the test fails,
        // but the clean-up still goes on.
        EXPECT_TRUE(
            QTest::qWaitFor([] { return ortak::KurGiris::_suren_getirmeler() == 0; }, 5000));
        QCoreApplication::processEvents();
        v->kapat();
    }

    // Every row of every table and the connection's change count.
    QString iz() {
        QString s;
        for (const Kayit& t :
             v->q(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"))) {
            s += t.metin("name") + u'\n';
            // The table name goes in as a quoted identifier, since SQL parameters can stand for
            // values but not for names.
            for (const Kayit& r : v->q(QStringLiteral("SELECT * FROM \"%1\"").arg(t.metin("name")))) {
                for (const auto& [k, x] : r) s += k + u'=' + x.toString() + u';';
                s += u'\n';
            }
        }
        return s + QString::number(v->degisim_sayisi());
    }

    // Members are destroyed in reverse order, so the folder is declared first and outlives the
    // data file inside it, and the form declared after the file goes before it.
    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar kanca;
    std::unique_ptr<veri::Veri> v;
    // Owns the form under test. With pencere.reset(open()) the new form is built before the old
    // one is deleted, so for a moment two forms share the data file.
    std::unique_ptr<QDialog> pencere;
    qint64 musteri = 0, dolar = 0, kasa = 0;
};

// One typed field of one form: how to open the form (other fields filled so that only
// this one decides), the field, the Save button, the caption Save names and what the
// file holds for it afterwards.
struct Alan {
    // Used only in the trace that tells which field a failure belongs to.
    const char* ad;
    // Returns a new form without showing it; the caller takes ownership by putting it into
    // pencere. Whatever else the form needs must be filled in here, or Save could refuse for a
    // different reason than the field being tested.
    std::function<QDialog*(GirdiOkuma&)> ac;
    std::function<QWidget*(QDialog&)> alan;
    std::function<QPushButton*(QDialog&)> kaydet;
    // Must match the start of the message exactly, including marks such as the star in "Tutar *",
    // because the test appends a colon and the reason to it.
    QString baslik;
    std::function<QVariant(veri::Veri&)> saklanan;  // none: not checked
    // Does not configure the field; it only picks the example number expected in the message. 4
    // stands for a rate, 0 for a quantity, and any other value, such as the -1 of the discount,
    // for the amount text.
    int basamak = 2;
};

template <class F>
F& as(QDialog& d) {
    // An unchecked cast: the form opened by an entry must really be the type that its other
    // functions name, since a mismatch is undefined behaviour and not a failed check.
    return static_cast<F&>(d);
}

}  // namespace

// ---- The widget's own reading ----------------------------------------------------------------

TEST_F(GirdiOkuma, ParaGirisBozukYaziyiSaklarVeIsaretler) {
    for (const QString& b : BOZUK) {
        ParaGiris g;
        // Set before the error so the test can tell that the field's own tooltip comes back, not
        // merely that the error text disappears.
        g.setToolTip(QStringLiteral("kendi ipucu"));
        yaz_bitir(&g, b);
        EXPECT_EQ(g.text(), b) << b.toStdString();
        EXPECT_FALSE(g.okunan()) << b.toStdString();
        EXPECT_EQ(g.sorun(), OKUNAMADI);
        EXPECT_EQ(g.objectName(), "hatali");
        EXPECT_EQ(g.toolTip(), OKUNAMADI);
        // Typing it right takes the mark off and gives the tooltip back.
        g.selectAll();
        // Editing is not finished here on purpose of the check below: the mark has to go while the
        // user is still typing.
        yardim::yaz(&g, QStringLiteral("12"));
        EXPECT_EQ(g.objectName(), "");
        EXPECT_EQ(g.toolTip(), "kendi ipucu");
    }
    for (const Iyi& i : IYI) {
        ParaGiris g;
        yaz_bitir(&g, QString::fromUtf8(i.yazilan));
        EXPECT_EQ(g.text(), QString::fromUtf8(i.gosterilen)) << i.yazilan;
        EXPECT_EQ(g.kurus(), i.kurus) << i.yazilan;
        EXPECT_EQ(g.sorun(), "");
        EXPECT_EQ(g.objectName(), "");
    }
    // The other variants name their own example; an empty optional field is none.
    ParaGiris miktar(0), kur(4), isk(2, nullptr, true);
    yaz_bitir(&miktar, "2,5x");
    EXPECT_EQ(miktar.sorun(), "Sayı okunamadı (ör. 2,5).");
    yaz_bitir(&kur, "34.5678.1");
    EXPECT_EQ(kur.sorun(), "Sayı okunamadı (ör. 34,5678).");
    // Nothing has been typed yet, so an untouched optional field must already count as fine. The
    // single space below must be treated the same way.
    EXPECT_EQ(isk.sorun(), "");
    yaz_bitir(&isk, " ");
    EXPECT_EQ(isk.sorun(), "");
    // A lower bound and an amount no kuruş count holds.
    ParaGiris risk;
    // Sets zero as the lowest allowed value. An entry of -500 is still a readable number, so it is
    // formatted as -500,00 like any other and only then marked for being too small.
    risk.setEnAz(Ondalik(0));
    yaz_bitir(&risk, "-500");
    EXPECT_EQ(risk.text(), "-500,00");
    EXPECT_EQ(risk.sorun(), "Sıfırdan küçük olamaz.");
    EXPECT_EQ(risk.objectName(), "hatali");
    // Twenty nines are about 10^20, or 10^22 in kuruş, while a signed 64-bit count ends near 9.2 *
    // 10^18. The digits are readable, so the message speaks of size and not of form.
    yaz_bitir(&risk, "99999999999999999999");
    EXPECT_EQ(risk.sorun(), "Tutar işlenemeyecek kadar büyük.");
    // A program write is always readable and unmarked.
    risk.setDeger(Ondalik(5));
    EXPECT_EQ(risk.objectName(), "");
}

TEST_F(GirdiOkuma, TarihGirisYazilaniButunOkurYaDaReddeder) {
    struct Durum {
        const char* yazilan;
        const char* iso;  // empty: refused
    };
    // 29 February passes in 2028, a leap year, and fails in 2027. Eight digits without separators
    // are taken as day, month and year, and one-digit days and months are fine, but a two-digit
    // year, the year 0 and a bare day and month are refused rather than completed.
    const Durum durumlar[] = {
        {"15.02.2027", "2027-02-15"}, {"15022027", "2027-02-15"},  {"1.2.2027", "2027-02-01"},
        {"29/02/2028", "2028-02-29"}, {"31.12.2026", "2026-12-31"}, {"31.02.2026", ""},
        {"29.02.2027", ""},           {"00.00.0000", ""},           {"01.01.0000", ""},
        {"32.01.2026", ""},           {"15.13.2026", ""},           {"15.02.27", ""},
        {"1502", ""},
    };
    for (const Durum& d : durumlar) {
        // The starting date is none of the typed ones, so a refused entry can be told from one
        // that was quietly replaced: the date must still be 19 December 2026.
        TarihGiris t(QStringLiteral("2026-12-19"));
        t.show();
        yaz_bitir(&t, QString::fromUtf8(d.yazilan));
        const QString yazilan = QString::fromUtf8(d.yazilan);
        if (*d.iso) {
            EXPECT_EQ(t.iso(), d.iso) << d.yazilan;
            EXPECT_EQ(t.date().toString(Qt::ISODate), d.iso) << d.yazilan;
            // An accepted entry is rewritten in the full form, so 1.2.2027 ends up as 01.02.2027.
            EXPECT_EQ(t.text(), t.date().toString("dd.MM.yyyy")) << d.yazilan;
            EXPECT_EQ(t.sorun(), "");
            EXPECT_EQ(t.objectName(), "");
        } else {
            // Shown as typed, marked, and no other day put in its place.
            EXPECT_EQ(t.text(), yazilan) << d.yazilan;
            EXPECT_EQ(t.sorun(), "Tarih geçersiz (ör. 15.02.2027).") << d.yazilan;
            EXPECT_EQ(t.objectName(), "hatali") << d.yazilan;
            EXPECT_EQ(t.date(), QDate(2026, 12, 19)) << d.yazilan;
        }
    }
    // In a real window, the focus leaving by Tab: the editor's own correction moves nothing.
    for (const Durum& d : {Durum{"31.02.2026", ""}, Durum{"29022027", ""}, Durum{"15.02.2027", "2027-02-15"}}) {
        QWidget w;
        // The date field is created before the line edit, which puts it first in the tab order, so
        // a single Tab should lead from one to the other.
        auto* t = new TarihGiris(QStringLiteral("2026-12-19"), &w);
        auto* sonraki = new QLineEdit(&w);
        auto* l = new QVBoxLayout(&w);
        l->addWidget(t);
        l->addWidget(sonraki);
        int degisti = 0;
        // Connected after construction, so the starting date is not counted. An accepted entry
        // must report one change in total, with none for the half-typed dates on the way, and a
        // refused one must report no change.
        QObject::connect(t, &QDateEdit::dateChanged, [&] { ++degisti; });
        w.show();
        w.activateWindow();
        // Keyboard focus exists only in an active window. Without this wait setFocus() would have
        // no visible effect and QApplication::focusWidget() could not name the field.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        t->setFocus(Qt::TabFocusReason);
        yardim::yaz(t, QString::fromUtf8(d.yazilan));
        QTest::keyClick(t, Qt::Key_Tab);
        // A date editor can use Tab to step from day to month to year. Landing on the next widget
        // shows that one press left the whole field.
        ASSERT_EQ(QApplication::focusWidget(), sonraki) << d.yazilan;
        if (*d.iso) {
            EXPECT_EQ(t->text(), "15.02.2027");
            EXPECT_EQ(t->iso(), d.iso);
            EXPECT_EQ(degisti, 1);
        } else {
            EXPECT_EQ(t->text(), QString::fromUtf8(d.yazilan)) << d.yazilan;
            EXPECT_EQ(t->date(), QDate(2026, 12, 19)) << d.yazilan;
            EXPECT_EQ(t->objectName(), "hatali");
            EXPECT_EQ(degisti, 0);
        }
    }

    // Clicked into (a section chosen by the mouse), all selected and typed over: Tab still
    // leaves the field and keeps what was typed.
    for (const Durum& d : {Durum{"31.02.2026", ""}, Durum{"15.02.2027", "2027-02-15"}}) {
        QWidget w;
        auto* t = new TarihGiris(QStringLiteral("2026-12-19"), &w);
        auto* sonraki = new QLineEdit(&w);
        auto* l = new QVBoxLayout(&w);
        l->addWidget(t);
        l->addWidget(sonraki);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto* le = t->findChild<QLineEdit*>();
        ASSERT_TRUE(le);
        // A click eight pixels from the left edge lands at the start of the text, where the day
        // stands, and makes the editor choose a section. That state differs from arriving by Tab,
        // which is why the same entries are tried again.
        QTest::mouseClick(le, Qt::LeftButton, {}, QPoint(8, le->height() / 2));
        ASSERT_TRUE(t->hasFocus());
        QTest::keyClick(t, Qt::Key_A, Qt::ControlModifier);
        yardim::yaz(t, QString::fromUtf8(d.yazilan));
        QTest::keyClick(t, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), sonraki) << d.yazilan;
        if (*d.iso) {
            EXPECT_EQ(t->iso(), d.iso);
        } else {
            EXPECT_EQ(t->text(), QString::fromUtf8(d.yazilan)) << d.yazilan;
            EXPECT_EQ(t->date(), QDate(2026, 12, 19)) << d.yazilan;
            EXPECT_EQ(t->objectName(), "hatali");
        }
    }

    // The arrow keys still step the chosen section.
    {
        QWidget w;
        auto* t = new TarihGiris(QStringLiteral("2026-12-19"), &w);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        t->setFocus(Qt::TabFocusReason);
        // Selecting the section first decides what an arrow key moves: Up on the day turns 19 into
        // 20, and Down on the month then turns December into November while the day stays 20.
        t->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClick(t, Qt::Key_Up);
        EXPECT_EQ(t->iso(), "2026-12-20");
        EXPECT_EQ(t->text(), "20.12.2026");
        t->setSelectedSection(QDateTimeEdit::MonthSection);
        QTest::keyClick(t, Qt::Key_Down);
        EXPECT_EQ(t->iso(), "2026-11-20");
    }

    // Letters are not taken; a program write puts a valid date back.
    TarihGiris t(QStringLiteral("2026-12-19"));
    t.show();
    // The letters are ignored as they are typed, so they do not replace the selected text either,
    // and the old date is still there when editing ends.
    yaz_bitir(&t, "ab");
    EXPECT_EQ(t.text(), "19.12.2026");
    t.setIso("2026-03-04");
    EXPECT_EQ(t.text(), "04.03.2026");
    EXPECT_EQ(t.sorun(), "");
}

TEST_F(GirdiOkuma, MetinAlanlariDenetimKarakteriAlmaz) {
    // Tab, line break, delete character and the two invisible direction marks are dropped, and the
    // letters close up. The literal is split after \x7F because a hex escape takes every hex digit
    // that follows and would swallow the E.
    EXPECT_EQ(ortak::suzulmus(QString::fromUtf8("A\tB\u202EC\u2066D\x7F" "E\nF")), "ABCDEF");
    // The second argument lets line breaks through for texts of several lines; the tab is removed
    // all the same.
    EXPECT_EQ(ortak::suzulmus(QStringLiteral("A\nB\tC"), true), "A\nBC");
    auto* f = new CariForm(*v);
    pencere.reset(f);
    // Pasted: the control character and the override go.
    QGuiApplication::clipboard()->setText(QString::fromUtf8("Ay\u202E Tic\x01Ltd"));
    // Goes through the real paste shortcut, because pasted text does not arrive key by key and
    // needs filtering of its own. The ordinary space stays, so the result is "Ay TicLtd".
    QTest::keyClick(f->unvan, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->unvan->text(), "Ay TicLtd");
    QGuiApplication::clipboard()->setText(QString(300, u'x'));
    QTest::keyClick(f->unvan, Qt::Key_V, Qt::ControlModifier);
    // The field held nine characters and 300 more are pasted, so without a limit it would hold
    // 309. The text is cut to the longest allowed length instead of the paste being refused.
    EXPECT_EQ(f->unvan->text().size(), ortak::BASLIK_EN_COK);
}

// ---- Through the forms ---------------------------------------------------------------------

TEST_F(GirdiOkuma, FormlarBozukSayiyiKaydetmezIyisiniTamYazar) {
    // The transfer form needs a second account to send money to; the fixture has only the cash
    // account.
    const qint64 banka = odeme::hesap_ekle(*v, {{"tur", "banka"}, {"ad", "Banka"}});
    auto son = [this](const char* sql) { return v->deger(QString::fromUtf8(sql)); };
    // Unit prices are read back as decimals and may hold more than two places, so they are turned
    // into kuruş to fit the shared table: 12,345 becomes 1235, the same as a plain amount.
    auto kurus_yazi = [](const QVariant& d) { return QVariant(para::kurus(para::dec(d))); };
    // A new account's and a new product's form, the name filled.
    auto yeni_cari = [](GirdiOkuma& t) -> QDialog* {
        auto* f = new CariForm(*t.v);
        f->unvan->setText(QStringLiteral("Yeni cari"));
        return f;
    };
    auto yeni_urun = [](GirdiOkuma& t) -> QDialog* {
        auto* f = new UrunForm(*t.v);
        f->ad->setText(QStringLiteral("Vida"));
        return f;
    };
    auto fatura = [this](qint64 cid) {
        auto* f = new FaturaForm(*v, QStringLiteral("satis"), std::nullopt, cid);
        // The row is a copy, but its members are pointers to the form's own widgets, so filling
        // them fills the form. A new invoice already has this first row.
        const FaturaForm::Satir s = f->_satirlar()[0];
        s.ad->setText(QStringLiteral("Kalem"));
        s.fiyat->setDeger(Ondalik(10));
        return f;
    };
    // One entry for each typed number. Several functions capture the helpers above by reference,
    // so the list must not outlive this test. The queries read the newest record, which is the one
    // just saved because each round opens a form for a new record.
    const QList<Alan> alanlar = {
        {"cari açılış bakiyesi", yeni_cari,
         [](QDialog& d) -> QWidget* { return as<CariForm>(d).acilis; },
         [](QDialog& d) { return as<CariForm>(d).kaydet; }, QStringLiteral("Açılış bakiyesi (TL)"),
         [&](veri::Veri&) {
             return son("SELECT borc FROM hareket WHERE tur='acilis' AND cari_id=(SELECT MAX(id) "
                        "FROM cari)");
         }},
        {"cari risk limiti", yeni_cari, [](QDialog& d) -> QWidget* { return as<CariForm>(d).risk; },
         [](QDialog& d) { return as<CariForm>(d).kaydet; }, QStringLiteral("Risk limiti (TL)"),
         [&](veri::Veri&) { return son("SELECT risk_limit FROM cari ORDER BY id DESC LIMIT 1"); }},
        {"tahsilat tutarı",
         [](GirdiOkuma& t) -> QDialog* {
             return new OdemeForm(*t.v, QStringLiteral("tahsilat"), t.musteri);
         },
         [](QDialog& d) -> QWidget* { return as<OdemeForm>(d).tutar; },
         [](QDialog& d) { return as<OdemeForm>(d).kaydet_b; }, QStringLiteral("Tutar *"),
         [&](veri::Veri&) { return son("SELECT tutar FROM odeme ORDER BY id DESC LIMIT 1"); }},
        {"dövizli tahsilatın kuru",
         [](GirdiOkuma& t) -> QDialog* {
             auto* f = new OdemeForm(*t.v, QStringLiteral("tahsilat"), t.musteri);
             // The account is not a foreign currency one, so the currency is switched by hand to
             // make the rate matter. The amount is filled in as well, so that only the rate can
             // stop the save.
             f->para->setCurrentText(QStringLiteral("USD"));
             f->tutar->setDeger(Ondalik(10));
             return f;
         },
         [](QDialog& d) -> QWidget* { return as<OdemeForm>(d).kur; },
         [](QDialog& d) { return as<OdemeForm>(d).kaydet_b; }, QStringLiteral("Kur"), nullptr, 4},
        {"fatura birim fiyatı", [&](GirdiOkuma& t) -> QDialog* { return fatura(t.musteri); },
         [](QDialog& d) -> QWidget* { return as<FaturaForm>(d)._satirlar()[0].fiyat; },
         [](QDialog& d) { return as<FaturaForm>(d).kes_b; }, QStringLiteral("1. kalem, Birim fiyat"),
         [&](veri::Veri&) {
             return kurus_yazi(son("SELECT fiyat FROM fatura_satir ORDER BY id DESC LIMIT 1"));
         }},
        {"fatura miktarı", [&](GirdiOkuma& t) -> QDialog* { return fatura(t.musteri); },
         [](QDialog& d) -> QWidget* { return as<FaturaForm>(d)._satirlar()[0].miktar; },
         [](QDialog& d) { return as<FaturaForm>(d).kes_b; }, QStringLiteral("1. kalem, Miktar"),
         nullptr, 0},
        {"fatura iskontosu", [&](GirdiOkuma& t) -> QDialog* { return fatura(t.musteri); },
         [](QDialog& d) -> QWidget* { return as<FaturaForm>(d)._satirlar()[0].isk; },
         [](QDialog& d) { return as<FaturaForm>(d).kes_b; }, QStringLiteral("1. kalem, İsk. %"),
         nullptr, -1},
        {"dövizli faturanın kuru", [&](GirdiOkuma& t) -> QDialog* { return fatura(t.dolar); },
         [](QDialog& d) -> QWidget* { return as<FaturaForm>(d).kur; },
         [](QDialog& d) { return as<FaturaForm>(d).kes_b; }, QStringLiteral("Kur (1 döviz = TL)"),
         nullptr, 4},
        {"ürün satış fiyatı", yeni_urun,
         [](QDialog& d) -> QWidget* { return as<UrunForm>(d).satis; },
         [](QDialog& d) { return as<UrunForm>(d).kaydet; },
         QStringLiteral("Satış fiyatı (KDV hariç)"),
         [&](veri::Veri&) {
             return kurus_yazi(son("SELECT satis_fiyat FROM urun ORDER BY id DESC LIMIT 1"));
         }},
        {"ürün alış fiyatı", yeni_urun, [](QDialog& d) -> QWidget* { return as<UrunForm>(d).alis; },
         [](QDialog& d) { return as<UrunForm>(d).kaydet; }, QStringLiteral("Alış fiyatı"),
         [&](veri::Veri&) {
             return kurus_yazi(son("SELECT alis_fiyat FROM urun ORDER BY id DESC LIMIT 1"));
         }},
        {"gelir tutarı",
         [](GirdiOkuma& t) -> QDialog* {
             return new VirmanForm(*t.v, t.kasa, nullptr, QStringLiteral("gelir"));
         },
         [](QDialog& d) -> QWidget* { return as<VirmanForm>(d).tutar; },
         [](QDialog& d) { return as<VirmanForm>(d).kaydet_b; }, QStringLiteral("Tutar"),
         [&](veri::Veri&) { return son("SELECT giris FROM hesap_hareket ORDER BY id DESC LIMIT 1"); }},
        {"virman tutarı",
         [banka](GirdiOkuma& t) -> QDialog* {
             auto* f = new VirmanForm(*t.v, t.kasa);
             // The target is found by the account id stored with each list entry. The check
             // afterwards reads giris from the newest movement, so it relies on the incoming side
             // of the transfer being written last.
             f->hedef->setCurrentIndex(f->hedef->findData(banka));
             return f;
         },
         [](QDialog& d) -> QWidget* { return as<VirmanForm>(d).tutar; },
         [](QDialog& d) { return as<VirmanForm>(d).kaydet_b; }, QStringLiteral("Tutar"),
         [&](veri::Veri&) { return son("SELECT giris FROM hesap_hareket ORDER BY id DESC LIMIT 1"); }},
        {"borç dekontu tutarı",
         [](GirdiOkuma& t) -> QDialog* { return new DekontForm(*t.v, t.musteri); },
         [](QDialog& d) -> QWidget* { return as<DekontForm>(d).tutar; },
         [](QDialog& d) { return as<DekontForm>(d).kaydet_b; }, QStringLiteral("Tutar (TL)"),
         [&](veri::Veri&) {
             return son("SELECT borc FROM hareket WHERE tur='duzeltme' ORDER BY id DESC LIMIT 1");
         }},
        {"dövizli dekontun kuru",
         [](GirdiOkuma& t) -> QDialog* {
             auto* f = new DekontForm(*t.v, t.dolar);
             f->tutar->setDeger(Ondalik(10));
             return f;
         },
         [](QDialog& d) -> QWidget* { return as<DekontForm>(d).kur->giris; },
         [](QDialog& d) { return as<DekontForm>(d).kaydet_b; }, QStringLiteral("Kur (1 USD = TL)"),
         nullptr, 4},
        {"kasa açılış bakiyesi",
         [](GirdiOkuma& t) -> QDialog* {
             auto* f = new HesapForm(*t.v);
             f->ad->setText(QStringLiteral("Yeni kasa"));
             return f;
         },
         [](QDialog& d) -> QWidget* { return as<HesapForm>(d).acilis; },
         [](QDialog& d) { return as<HesapForm>(d).kaydet_b; }, QStringLiteral("Açılış bakiyesi"),
         [&](veri::Veri&) {
             return son("SELECT giris FROM hesap_hareket WHERE hesap_id=(SELECT MAX(id) FROM "
                        "hesap)");
         }},
    };

    // Each field goes through all unreadable texts first and then, if its stored value can be
    // looked up, through all good ones. Every round uses a fresh form, so a mark or message from
    // one entry cannot help the next.
    for (const Alan& a : alanlar) {
        const QString ornek = a.basamak == 4   ? QStringLiteral("Sayı okunamadı (ör. 34,5678).")
                              : a.basamak == 0 ? QStringLiteral("Sayı okunamadı (ör. 2,5).")
                                               : OKUNAMADI;
        for (const QString& b : BOZUK) {
            SCOPED_TRACE(std::string(a.ad) + " <- " + b.toStdString());
            pencere.reset(a.ac(*this));
            pencere->show();
            QWidget* w = a.alan(*pencere);
            // Taken after the form is open, so anything written while opening it is not blamed on
            // Save.
            const QString once = iz();
            const int kutu = kanca.kutular.size();
            yaz_bitir(w, b);
            EXPECT_EQ(qobject_cast<QLineEdit*>(w)->text(), b);
            EXPECT_EQ(w->objectName(), "hatali");
            a.kaydet(*pencere)->click();
            // Stops here if no new box appeared, since the text read next would otherwise be left
            // over from an earlier round and could match by chance.
            ASSERT_GT(kanca.kutular.size(), kutu);
            // For the payment amount, for example, the whole text is "Tutar *: Sayı okunamadı (ör.
            // 1.250,50)."
            EXPECT_EQ(kanca.son_metin(), a.baslik + QStringLiteral(": ") + ornek);
            EXPECT_EQ(kanca.kutular.last().ikon, QMessageBox::Critical);
            EXPECT_NE(pencere->result(), QDialog::Accepted);
            EXPECT_TRUE(pencere->isVisible());
            // Asks the form and not the application, so the check does not depend on the window
            // being active on the desktop.
            EXPECT_EQ(pencere->focusWidget(), w);
            EXPECT_TRUE(w->isVisibleTo(pencere.get()));  // its tab is the current one
            EXPECT_EQ(iz(), once);
        }
        // Entries without a lookup are rates, quantities and discounts; the good samples are
        // amounts in kuruş and are not tried on them.
        if (!a.saklanan) continue;
        for (const Iyi& i : IYI) {
            SCOPED_TRACE(std::string(a.ad) + " <- " + i.yazilan);
            pencere.reset(a.ac(*this));
            pencere->show();
            QWidget* w = a.alan(*pencere);
            yaz_bitir(w, QString::fromUtf8(i.yazilan));
            const auto* p = qobject_cast<ParaGiris*>(w);
            // Price fields are recognised by the number of decimals they allow. Only there does
            // the separate expected text apply, so 12,345 stays as typed in a price and becomes
            // 12,35 elsewhere.
            const bool fiyat = p && p->enCokBasamak() == ortak::FIYAT_BASAMAK;
            EXPECT_EQ(qobject_cast<QLineEdit*>(w)->text(),
                      QString::fromUtf8(fiyat && i.fiyatta ? i.fiyatta : i.gosterilen));
            a.kaydet(*pencere)->click();
            // If the save was refused, the last message is printed, which usually names the
            // reason.
            EXPECT_EQ(pencere->result(), QDialog::Accepted) << kanca.son_metin().toStdString();
            EXPECT_EQ(a.saklanan(*v).toLongLong(), i.kurus);
        }
    }
}

// A negative limit is a readable number, so it gets past the reading and has to be stopped by the
// bound, first in the form and then in the functions below it.
TEST_F(GirdiOkuma, RiskLimitiEksiOlamaz) {
    auto* f = new CariForm(*v);
    pencere.reset(f);
    f->show();
    f->unvan->setText(QStringLiteral("Eksi"));
    const QString once = iz();
    yaz_bitir(f->risk, "-500");
    f->kaydet->click();
    EXPECT_EQ(kanca.son_metin(), "Risk limiti (TL): Sıfırdan küçük olamaz.");
    // Tabs are counted from 0, so this is the third one. The test never opens it itself: the
    // refused save has to bring up the tab that holds the field.
    EXPECT_EQ(f->sekmeler->currentIndex(), 2);
    EXPECT_EQ(iz(), once);
    // The core refuses it too, and a negative term.
    EXPECT_THROW(cari::ekle(*v, {{"unvan", "X"}, {"risk_limit", -50000}}), cari::CariHatasi);
    EXPECT_THROW(cari::ekle(*v, {{"unvan", "X"}, {"vade_gun", -3}}), cari::CariHatasi);
    // Covers the update path and a limit given as text, where the calls above add an account and
    // pass numbers.
    EXPECT_THROW(cari::guncelle(*v, musteri, {{"risk_limit", "-500"}}), cari::CariHatasi);
    // The rejected calls must leave no trace at all, not even a half-made account that was removed
    // again.
    EXPECT_EQ(iz(), once);
}

TEST_F(GirdiOkuma, FormlarImkansizTarihiKaydetmez) {
    struct TarihAlani {
        const char* ad;
        std::function<QDialog*()> ac;
        std::function<TarihGiris*(QDialog&)> alan;
        std::function<QPushButton*(QDialog&)> kaydet;
        QString baslik;
        const char* sql;  // the stored ISO date
    };
    // Same idea as the list of number fields: each entry fills everything but the date. All dates
    // are checked in the file, so every entry carries a query for the newest record of its kind.
    const QList<TarihAlani> alanlar = {
        {"cari açılış tarihi",
         [this]() -> QDialog* {
             auto* f = new CariForm(*v);
             f->unvan->setText(QStringLiteral("Yeni cari"));
             // The opening date is stored with the opening movement. The amount is filled in so
             // that such a movement is written and the query finds a row.
             f->acilis->setDeger(Ondalik(100));
             return f;
         },
         [](QDialog& d) { return as<CariForm>(d).acilis_tarih; },
         [](QDialog& d) { return as<CariForm>(d).kaydet; }, QStringLiteral("Tarihi"),
         "SELECT tarih FROM hareket WHERE tur='acilis' ORDER BY id DESC LIMIT 1"},
        {"tahsilat tarihi",
         [this]() -> QDialog* {
             auto* f = new OdemeForm(*v, QStringLiteral("tahsilat"), musteri);
             f->tutar->setDeger(Ondalik(100));
             return f;
         },
         [](QDialog& d) { return as<OdemeForm>(d).tarih; },
         [](QDialog& d) { return as<OdemeForm>(d).kaydet_b; }, QStringLiteral("Tarih"),
         "SELECT tarih FROM odeme ORDER BY id DESC LIMIT 1"},
        {"çekin vadesi",
         [this]() -> QDialog* {
             auto* f = new OdemeForm(*v, QStringLiteral("tahsilat"), musteri);
             f->tutar->setDeger(Ondalik(100));
             // The due date belongs to a cheque, so that kind of payment is chosen first, and the
             // document number is filled so that it is not what stops the save.
             f->sekil->sec(QStringLiteral("cek"), true);
             f->evrak_no->setText(QStringLiteral("123456"));
             return f;
         },
         [](QDialog& d) { return as<OdemeForm>(d).evrak_vade; },
         [](QDialog& d) { return as<OdemeForm>(d).kaydet_b; }, QStringLiteral("Vade *"),
         "SELECT evrak_vade FROM odeme ORDER BY id DESC LIMIT 1"},
        {"fatura tarihi",
         [this]() -> QDialog* {
             auto* f = new FaturaForm(*v, QStringLiteral("satis"), std::nullopt, musteri);
             const FaturaForm::Satir s = f->_satirlar()[0];
             s.ad->setText(QStringLiteral("Kalem"));
             s.fiyat->setDeger(Ondalik(10));
             return f;
         },
         [](QDialog& d) { return as<FaturaForm>(d).tarih; },
         [](QDialog& d) { return as<FaturaForm>(d).kes_b; }, QStringLiteral("Fatura tarihi"),
         "SELECT tarih FROM fatura ORDER BY id DESC LIMIT 1"},
        {"dekont tarihi",
         [this]() -> QDialog* {
             auto* f = new DekontForm(*v, musteri);
             f->tutar->setDeger(Ondalik(100));
             return f;
         },
         [](QDialog& d) { return as<DekontForm>(d).tarih; },
         [](QDialog& d) { return as<DekontForm>(d).kaydet_b; }, QStringLiteral("Tarih"),
         "SELECT tarih FROM hareket WHERE tur='duzeltme' ORDER BY id DESC LIMIT 1"},
        {"gider tarihi",
         [this]() -> QDialog* {
             auto* f = new VirmanForm(*v, kasa, nullptr, QStringLiteral("gider"));
             f->tutar->setDeger(Ondalik(100));
             return f;
         },
         [](QDialog& d) { return as<VirmanForm>(d).tarih; },
         [](QDialog& d) { return as<VirmanForm>(d).kaydet_b; }, QStringLiteral("Tarih"),
         "SELECT tarih FROM hesap_hareket ORDER BY id DESC LIMIT 1"},
    };
    for (const TarihAlani& a : alanlar) {
        // One date has valid-looking parts but names a day February does not have; the other is
        // zero in every part.
        for (const char* kotu : {"31.02.2026", "00.00.0000"}) {
            SCOPED_TRACE(std::string(a.ad) + " <- " + kotu);
            pencere.reset(a.ac());
            pencere->show();
            TarihGiris* t = a.alan(*pencere);
            // As with the numbers, the snapshot comes after opening and before the entry, so it
            // covers both the typing and the refused save.
            const QString once = iz();
            yaz_bitir(t, QString::fromUtf8(kotu));
            EXPECT_EQ(t->text(), kotu);
            a.kaydet(*pencere)->click();
            EXPECT_EQ(kanca.son_metin(),
                      a.baslik + QStringLiteral(": Tarih geçersiz (ör. 15.02.2027)."));
            EXPECT_NE(pencere->result(), QDialog::Accepted);
            EXPECT_EQ(pencere->focusWidget(), t);
            // Checked a second time after Save: moving the focus back to the field must not make
            // the editor correct the text.
            EXPECT_EQ(t->text(), kotu);
            EXPECT_EQ(iz(), once);
        }
        // Typed over the selected field, the day is the one typed.
        SCOPED_TRACE(a.ad);
        pencere.reset(a.ac());
        pencere->show();
        TarihGiris* t = a.alan(*pencere);
        yaz_bitir(t, QStringLiteral("15.02.2027"));
        EXPECT_EQ(t->text(), "15.02.2027");
        a.kaydet(*pencere)->click();
        EXPECT_EQ(pencere->result(), QDialog::Accepted) << kanca.son_metin().toStdString();
        // Typed as day, month, year but stored in ISO order, so 15.02.2027 must come back as
        // 2027-02-15 and not as today's date or the form's default.
        EXPECT_EQ(v->deger(QString::fromUtf8(a.sql)).toString(), "2027-02-15");
    }
}
