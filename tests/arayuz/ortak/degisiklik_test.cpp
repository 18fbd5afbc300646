// Record dialogs: what counts as the user's change, the question before leaving with
// one, the program's own filling, and ending the dialogs the kit runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <optional>
#include <ostream>

#include "arayuz/ortak/ortak.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A record dialog with one input of each kind, a read-only field, a panel left out of the
// comparison and a save that writes into `kayitlar` or refuses with `ret`.
class Deneme : public ortak::KayitPenceresi {
  public:
    Deneme() {
        auto* l = new QVBoxLayout(this);
        // The members are created and assigned inside the list itself; since the layout is already
        // installed on the dialog, adding a widget to it also makes the dialog its parent and
        // owner.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 ad = new QLineEdit, not_ = new QPlainTextEdit, secim = new QComboBox,
                 serbest = new QComboBox, sayi = new QSpinBox, tarih = new ortak::TarihGiris,
                 aktif = new QCheckBox(QStringLiteral("Aktif")),
                 yon = new ortak::Segment({{QStringLiteral("a"), QStringLiteral("A")},
                                           {QStringLiteral("b"), QStringLiteral("B")}}),
                 kur = new ortak::KurGiris, salt = new QLineEdit, disari = new QWidget,
                 vazgec = ortak::dugme(QStringLiteral("Vazgeç"))})
            l->addWidget(w);
        // Filling an empty combo box selects its first entry, so the starting state is "bir" here
        // and the text "Adet" in the editable one; the tests return to these values to take a
        // change back.
        secim->addItems({QStringLiteral("bir"), QStringLiteral("iki")});
        serbest->setEditable(true);
        serbest->addItems({QStringLiteral("Adet"), QStringLiteral("Kg")});
        salt->setReadOnly(true);
        // A child of the panel, so leaving the panel out of the comparison has to cover what lies
        // inside it as well.
        disari_giris = new QLineEdit(disari);
        connect(vazgec, &QPushButton::clicked, this, &QDialog::reject);
    }

    // Kept apart from the constructor so that a test can fill the dialog, or start a rate fetch,
    // before the watching begins. The callback reads `ret` when the save runs, so a test may still
    // set it afterwards.
    void izle() {
        degisiklik_izle(
            [this] {
                // Refusing comes before the entry is added and before accept(), so a refused save
                // leaves `kayitlar` empty and the dialog open.
                if (!ret.isEmpty()) throw hata::Hata(ret);
                kayitlar << ad->text();
                accept();
            },
            {disari});
    }

    QLineEdit* ad;
    QPlainTextEdit* not_;
    QComboBox* secim;
    QComboBox* serbest;
    QSpinBox* sayi;
    ortak::TarihGiris* tarih;
    QCheckBox* aktif;
    ortak::Segment* yon;
    ortak::KurGiris* kur;
    QLineEdit* salt;
    QWidget* disari;
    QLineEdit* disari_giris;
    QPushButton* vazgec;
    // Gains one entry for each save that went through, so its size is the number of saves.
    QStringList kayitlar;
    QString ret;
};

class Degisiklik : public ::testing::Test {
  protected:
    void SetUp() override { yardim::uygulama(); }

    // The dialog ended (its `finished` came), however it ended.
    static bool bitti(QDialog& d, const std::function<void()>& eylem) {
        // Records the signal rather than reading result(): a dialog that has not ended also has
        // the result Rejected, which is QDialog's starting value.
        bool b = false;
        const auto c = QObject::connect(&d, &QDialog::finished, [&] { b = true; });
        eylem();
        // The lambda refers to a local variable, so the connection must be gone before the return;
        // a later `finished` would otherwise write to a variable that no longer exists.
        QObject::disconnect(c);
        return b;
    }

    yardim::SahteKancalar kanca;
};

TEST_F(Degisiklik, EveryKindOfInputCountsAndTakingItBackCountsNoMore) {
    struct Durum {
        const char* ad;
        std::function<void(Deneme&)> degistir, geri_al;
    };
    // Each pair ends on the value the constructor left, such as 0, 5, 0 for the spin box. The
    // dialog must therefore compare values; a mere note that something was touched would fail the
    // second check.
    const QList<Durum> durumlar = {
        {"line edit", [](Deneme& d) { QTest::keyClicks(d.ad, "x"); },
         [](Deneme& d) { QTest::keyClick(d.ad, Qt::Key_Backspace); }},
        {"plain text", [](Deneme& d) { QTest::keyClicks(d.not_->viewport(), "y"); },
         [](Deneme& d) { d.not_->clear(); }},
        {"combo", [](Deneme& d) { d.secim->setCurrentIndex(1); },
         [](Deneme& d) { d.secim->setCurrentIndex(0); }},
        {"editable combo", [](Deneme& d) { d.serbest->setEditText(QStringLiteral("Koli")); },
         [](Deneme& d) { d.serbest->setEditText(QStringLiteral("Adet")); }},
        {"spin box", [](Deneme& d) { d.sayi->setValue(5); }, [](Deneme& d) { d.sayi->setValue(0); }},
        {"date", [](Deneme& d) { d.tarih->setDate(d.tarih->date().addDays(1)); },
         [](Deneme& d) { d.tarih->setDate(d.tarih->date().addDays(-1)); }},
        {"check box", [](Deneme& d) { d.aktif->click(); }, [](Deneme& d) { d.aktif->click(); }},
        {"segment",
         [](Deneme& d) { d.yon->dugmesi(QStringLiteral("b"))->click(); },
         [](Deneme& d) { d.yon->dugmesi(QStringLiteral("a"))->click(); }},
        {"rate", [](Deneme& d) { QTest::keyClicks(d.kur->giris, "3"); },
         [](Deneme& d) { d.kur->giris->clear(); }},
    };
    for (const Durum& c : durumlar) {
        SCOPED_TRACE(c.ad);
        Deneme d;
        d.izle();
        EXPECT_FALSE(d.degisiklik_var());
        c.degistir(d);
        EXPECT_TRUE(d.degisiklik_var());
        c.geri_al(d);
        EXPECT_FALSE(d.degisiklik_var());
    }

    // What the user cannot change, what is left out and another window over the dialog
    // are no changes of it.
    Deneme d;
    d.izle();
    d.salt->setText(QStringLiteral("program"));
    QTest::keyClicks(d.disari_giris, "z");
    // By parentage the line edit below is a descendant of the record dialog, yet it sits in a
    // window of its own. Looking through the children alone would count it.
    QDialog ust_pencere(&d);
    auto* baska = new QLineEdit(&ust_pencere);
    QTest::keyClicks(baska, "w");
    EXPECT_FALSE(d.degisiklik_var());
    // Nothing is watched before the start.
    Deneme bos;
    QTest::keyClicks(bos.ad, "x");
    EXPECT_FALSE(bos.degisiklik_var());
    EXPECT_TRUE(bitti(bos, [&] { bos.vazgec->click(); }));
    EXPECT_TRUE(kanca.kutular.isEmpty());
}

TEST_F(Degisiklik, WithoutAChangeEveryWayOutClosesAtOnce) {
    const QList<std::pair<const char*, std::function<void(Deneme&)>>> yollar = {
        {"Esc", [](Deneme& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Vazgeç", [](Deneme& d) { d.vazgec->click(); }},
        {"close", [](Deneme& d) { d.close(); }},
    };
    for (const auto& [ad, yol] : yollar) {
        SCOPED_TRACE(ad);
        Deneme d;
        d.izle();
        // QDialog turns a close into a reject only while it is visible, so without this the
        // "close" case would not deliver `finished`.
        d.show();
        EXPECT_TRUE(bitti(d, [&] { yol(d); }));
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_FALSE(d.isVisible());
    }
    EXPECT_TRUE(kanca.kutular.isEmpty());
}

TEST_F(Degisiklik, TheQuestionAndWhatEachAnswerDoes) {
    struct Durum {
        const char* cevap;  // the button clicked; "x": the box closed without one
        QString ret;        // the save refuses with this text
        bool kapanir;
        QDialog::DialogCode sonuc;
        int kayit;
    };
    // Two rows press "Kaydet": with no refusal text the dialog ends with one save, with "Ad boş
    // olamaz." it stays open with none. Staying open and leaving without saving share the result
    // Rejected, so the separate `kapanir` column tells them apart.
    const QList<Durum> durumlar = {
        {"Kaydet", {}, true, QDialog::Accepted, 1},
        {"Kaydetme", {}, true, QDialog::Rejected, 0},
        {"Vazgeç", {}, false, QDialog::Rejected, 0},
        {"x", {}, false, QDialog::Rejected, 0},
        {"", {}, true, QDialog::Accepted, 1},  // Enter: the default button
        {"Kaydet", QStringLiteral("Ad boş olamaz."), false, QDialog::Rejected, 0},
    };
    for (const Durum& c : durumlar) {
        SCOPED_TRACE(c.cevap);
        kanca.kutular.clear();
        Deneme d;
        d.izle();
        d.ret = c.ret;
        d.show();
        QTest::keyClicks(d.ad, "Yeni");
        kanca.cevaplar = QStringList{QString::fromUtf8(c.cevap)};
        EXPECT_EQ(bitti(d, [&] { QTest::keyClick(&d, Qt::Key_Escape); }), c.kapanir);
        EXPECT_EQ(d.isVisible(), !c.kapanir);
        EXPECT_EQ(d.result(), c.sonuc);
        EXPECT_EQ(d.kayitlar.size(), c.kayit);
        // One box is the question; a refused save adds a second with the reason. It is an ASSERT
        // because the entries are indexed below.
        ASSERT_EQ(kanca.kutular.size(), c.ret.isEmpty() ? 1 : 2);
        const yardim::Kutu& k = kanca.kutular[0];
        EXPECT_EQ(k.metin, "Kaydedilmemiş değişiklikler var.");
        EXPECT_EQ(k.baslik, "Tarvelo Rizu");
        EXPECT_EQ(k.bicim, Qt::PlainText);
        EXPECT_EQ(k.ust, &d);
        QStringList dugmeler = k.dugmeler;
        // Sorted so that the check holds whatever order the buttons are listed in.
        dugmeler.sort();
        EXPECT_EQ(dugmeler, (QStringList{"Kaydet", "Kaydetme", "Vazgeç"}));
        EXPECT_EQ(k.varsayilan, "Kaydet");
        // A refused save says why and leaves the entries as they were.
        if (!c.ret.isEmpty()) {
            EXPECT_EQ(kanca.kutular[1].metin, c.ret);
            EXPECT_EQ(kanca.kutular[1].ikon, QMessageBox::Critical);
            EXPECT_EQ(d.ad->text(), "Yeni");
            EXPECT_TRUE(d.degisiklik_var());
        }
    }
}

// The box itself rather than the hook: Esc on it, as its close button, answers "Vazgeç",
// and the form stays open with what was typed, nothing saved.
TEST_F(Degisiklik, EscOnTheRealQuestionKeepsTheFormAndItsWork) {
    ortak::kancalar().kutu = nullptr;  // the fixture's stand-ins put the hook back
    const QList<std::pair<const char*, std::function<void(QMessageBox&)>>> yollar = {
        {"Esc", [](QMessageBox& k) { QTest::keyClick(&k, Qt::Key_Escape); }},
        {"close button", [](QMessageBox& k) { k.close(); }},
    };
    for (const auto& [ad, yol] : yollar) {
        SCOPED_TRACE(ad);
        Deneme d;
        d.izle();
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        QTest::keyClicks(d.ad, "Yeni");
        // Answers the box once it is up; one that stays up is ended so that the test fails
        // rather than hangs.
        QString metin;
        QStringList dugmeler;
        bool kaldi = false;
        QElapsedTimer cevaplanan;
        QTimer t;
        t.setInterval(20);
        // The real box runs its own event loop inside the key click further down, which does not
        // return until the box is gone. A timer started beforehand still fires in that loop and
        // can answer from within.
        QObject::connect(&t, &QTimer::timeout, [&] {
            auto* k = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!k || !k->isVisible()) return;
            // The clock doubles as a flag: not yet started means not yet answered. Text and
            // buttons are read before the answer, as the box may be gone after it, and later ticks
            // only watch for a box that outlives it by 5 seconds.
            if (!cevaplanan.isValid()) {
                metin = k->text();
                for (QAbstractButton* b : k->buttons()) dugmeler << b->text();
                cevaplanan.start();
                yol(*k);
            } else if (cevaplanan.elapsed() > 5000) {
                kaldi = true;
                k->done(0);
            }
        });
        t.start();
        const bool kapandi = bitti(d, [&] { QTest::keyClick(&d, Qt::Key_Escape); });
        t.stop();
        EXPECT_EQ(metin, "Kaydedilmemiş değişiklikler var.");
        dugmeler.sort();
        EXPECT_EQ(dugmeler, (QStringList{"Kaydet", "Kaydetme", "Vazgeç"}));
        EXPECT_FALSE(kaldi) << "the box stayed up";
        EXPECT_FALSE(kapandi);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.ad->text(), "Yeni");
        EXPECT_TRUE(d.degisiklik_var());
        EXPECT_TRUE(d.kayitlar.isEmpty());
        EXPECT_TRUE(kanca.kutular.isEmpty());  // the hook took no part
    }
}

TEST_F(Degisiklik, WhatTheProgramFillsInIsNoChangeWhatTheUserAsksForIs) {
    int n = 0;
    kanca.kur = [&](const QString&, const QString& t, const QString&) {
        ++n;
        // The first fetch brings 32.5 and later ones 33, so the rate shown tells the program's
        // fetch from the user's.
        return ortak::KurCevabi{Ondalik::oku(n == 1 ? u"32.5" : u"33"), t};
    };
    const auto bekle = [] {
        return QTest::qWaitFor([] { return ortak::KurGiris::_suren_getirmeler() == 0; }, 5000);
    };
    // Asked for while the dialog is filled, the rate arrives after the start: no change.
    Deneme d;
    d.kur->set_para(QStringLiteral("USD"));
    d.izle();
    ASSERT_TRUE(bekle());
    // No fetch under way is not taken to mean that the field is filled, so the text gets a wait of
    // its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !d.kur->giris->text().isEmpty(); }, 5000));
    EXPECT_TRUE(d.kur->deger() == *Ondalik::oku(u"32.5"));
    EXPECT_FALSE(d.degisiklik_var());
    // The user's own fetch is the user's change.
    d.kur->dugme->click();
    ASSERT_TRUE(bekle());
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.kur->deger() == *Ondalik::oku(u"33"); }, 5000));
    EXPECT_TRUE(d.degisiklik_var());

    // A filling joins the unchanged state for what it changed alone.
    Deneme e;
    e.izle();
    QTest::keyClicks(e.ad, "elle");
    // The filling changes the note, but sets the name to the "elle" it already holds. The note
    // joins the unchanged state; the name stays the user's change, and clearing it returns the
    // dialog to unchanged even though the note still reads "program".
    e.programdan([&] {
        e.not_->setPlainText(QStringLiteral("program"));
        e.ad->setText(QStringLiteral("elle"));
    });
    EXPECT_TRUE(e.degisiklik_var());
    e.ad->clear();
    EXPECT_FALSE(e.degisiklik_var());
    ortak::programdan(e.not_, [&] { e.not_->setPlainText(QStringLiteral("yine")); });
    EXPECT_FALSE(e.degisiklik_var());
    // Outside a record dialog the filling just runs.
    QLineEdit serbest;
    ortak::programdan(&serbest, [&] { serbest.setText(QStringLiteral("a")); });
    EXPECT_EQ(serbest.text(), "a");
}

TEST_F(Degisiklik, OpenDialogsEndFromTheLatestAndAVazgecStopsThere) {
    struct Durum {
        QStringList cevaplar;
        bool sonuc;
        bool ic_bitti, dis_bitti;
        int soru;
    };
    // Traced for the second row: the plain dialog ends without a question, the inner one is left
    // by "Kaydetme", and the outer one's "Vazgeç" stops the closing, giving false after two
    // questions.
    const QList<Durum> durumlar = {
        {{"Vazgeç"}, false, false, false, 1},
        {{"Kaydetme", "Vazgeç"}, false, true, false, 2},
        {{"Kaydetme", "Kaydet"}, true, true, true, 2},
    };
    for (const Durum& c : durumlar) {
        SCOPED_TRACE(c.cevaplar.join(u',').toStdString());
        kanca.kutular.clear();
        Deneme dis, ic;
        QDialog duz;
        dis.izle();
        ic.izle();
        QTest::keyClicks(dis.ad, "dis");
        QTest::keyClicks(ic.ad, "ic");
        bool dis_bitti = false, ic_bitti = false, duz_bitti = false;
        QObject::connect(&dis, &QDialog::finished, [&] { dis_bitti = true; });
        QObject::connect(&ic, &QDialog::finished, [&] { ic_bitti = true; });
        QObject::connect(&duz, &QDialog::finished, [&] { duz_bitti = true; });
        // Empty until the closing has run, so a closing that was not reached is not mistaken for
        // one that returned false.
        std::optional<bool> sonuc;
        int sayi = -1;
        // The plain dialog runs innermost, over the two record dialogs.
        kanca.pencere = [&](QDialog& p) {
            // Opening a dialog calls this hook in place of a modal loop, so opening the next one
            // from here nests them: outer, inner, plain. The closing is then asked for from the
            // innermost, with three dialogs open.
            if (&p == &dis) ortak::pencere_ac(ic);
            if (&p == &ic) ortak::pencere_ac(duz);
            if (&p == &duz) {
                sayi = ortak::acik_pencere_sayisi();
                kanca.cevaplar = c.cevaplar;
                sonuc = ortak::pencereleri_kapat();
            }
            return p.result();
        };
        ortak::pencere_ac(dis);
        EXPECT_EQ(sayi, 3);
        // The count falls as the nested calls return, so it is zero here even for dialogs that
        // "Vazgeç" kept from ending.
        EXPECT_EQ(ortak::acik_pencere_sayisi(), 0);
        ASSERT_TRUE(sonuc.has_value());
        EXPECT_EQ(*sonuc, c.sonuc);
        EXPECT_TRUE(duz_bitti);
        EXPECT_EQ(ic_bitti, c.ic_bitti);
        EXPECT_EQ(dis_bitti, c.dis_bitti);
        ASSERT_EQ(kanca.kutular.size(), c.soru);
        EXPECT_EQ(kanca.kutular[0].ust, &ic);
        if (c.soru > 1) {
            EXPECT_EQ(kanca.kutular[1].ust, &dis);
        }
        // The outer dialog ends in the last row alone, where it is answered with "Kaydet", so
        // having ended also means having saved its typed "dis". The inner one is not saved in any
        // row.
        EXPECT_EQ(dis.kayitlar, c.dis_bitti ? QStringList{"dis"} : QStringList{});
        EXPECT_TRUE(ic.kayitlar.isEmpty());
    }
}

}  // namespace
