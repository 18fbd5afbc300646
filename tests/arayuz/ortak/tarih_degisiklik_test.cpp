// A date typed in a record form counts as a change as soon as its text differs from what
// the form showed, whether taken yet or not and whether a date or not: Esc, "Vazgeç" and
// the close button ask before the typing is thrown away.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <memory>

#include "arayuz/cariler/cari_form.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tahsilat/odeme_form.h"
#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

namespace {

class TarihDegisiklik : public ::testing::Test {
  protected:
    void SetUp() override {
        yardim::uygulama();
        ASSERT_TRUE(tmp.gecerli());
        v = std::make_unique<veri::Veri>(tmp.yol(QStringLiteral("Deneme 2026.kovd")));
        musteri = cari::ekle(*v, Kayit{{"unvan", "Ay Ticaret"}, {"tur", "musteri"}});
    }
    void TearDown() override {
        // Waits until both counters of running fetches are zero, so that none is still under way
        // when the database closes. EXPECT rather than ASSERT, so a timeout is reported and v is
        // still closed.
        EXPECT_TRUE(QTest::qWaitFor(
            [] {
                return OdemeForm::_suren_getirmeler() == 0 &&
                       ortak::KurGiris::_suren_getirmeler() == 0;
            },
            yardim::BEKLEME_MS));
        v->kapat();
    }
    // Members are destroyed in reverse order, so the database object goes before the folder its
    // file lies in.
    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar kanca;
    std::unique_ptr<veri::Veri> v;
    qint64 musteri = 0;
};

struct Durum {
    const char* ad;
    const char* yazilan;
    bool bitir;  // editing finished (the focus left) before leaving
};

TEST_F(TarihDegisiklik, YazilanTarihSorulmadanAtilmaz) {
    const Durum durumlar[] = {
        {"impossible date, taken", "31.04.2026", true},
        {"impossible date, focus in the field", "31.04.2026", false},
        {"valid date, focus in the field", "01.02.2026", false},
        {"half a date", "01.02", false},
    };
    const QList<std::pair<const char*, std::function<void(QDialog&)>>> cikislar = {
        {"Esc", [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Vazgeç",
         [](QDialog& d) {
             // The first button with this text ends the lambda; the failure below is reached only
             // when none matches.
             for (QPushButton* b : d.findChildren<QPushButton*>())
                 if (b->text() == u"Vazgeç") return b->click();
             ADD_FAILURE() << "no Vazgeç";
         }},
        {"close", [](QDialog& d) { d.close(); }},
    };
    // The account card's opening date and the payment date.
    const QList<std::pair<const char*, std::function<std::pair<QDialog*, ortak::TarihGiris*>()>>>
        formlar = {
            {"account card",
             [this] {
                 auto* f = new CariForm(*v);
                 // The date field sits on this tab, which must be in front for the field to be
                 // visible and take the focus.
                 f->sekmeler->setCurrentIndex(2);
                 return std::pair<QDialog*, ortak::TarihGiris*>{f, f->acilis_tarih};
             }},
            {"payment",
             [this] {
                 auto* f = new OdemeForm(*v, QStringLiteral("tahsilat"), musteri);
                 return std::pair<QDialog*, ortak::TarihGiris*>{f, f->tarih};
             }},
        };
    for (const auto& [form_adi, ac] : formlar) {
        for (const Durum& d : durumlar) {
            for (const auto& [cikis_adi, cik] : cikislar) {
                SCOPED_TRACE(std::string(form_adi) + ", " + d.ad + ", " + cikis_adi);
                auto [f, tarih] = ac();
                // Takes ownership before the first ASSERT, whose early return would otherwise leak
                // the form.
                std::unique_ptr<QDialog> sahip(f);
                f->show();
                f->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(f));
                tarih->setFocus();
                // With everything selected, the typing replaces the date shown instead of being
                // mixed into it.
                tarih->selectAll();
                yardim::yaz(tarih, QString::fromLatin1(d.yazilan));
                if (d.bitir) {
                    // Sent straight to the field, the event runs its leaving code without moving
                    // the focus to another widget.
                    QFocusEvent cikis(QEvent::FocusOut, Qt::TabFocusReason);
                    QApplication::sendEvent(tarih, &cikis);
                }
                // Even 31.04.2026 must stand as typed, neither corrected nor emptied, or the exit
                // below would test some other text.
                ASSERT_EQ(tarih->text(), QString::fromLatin1(d.yazilan));
                // kanca collects boxes over all the cases, so only the growth by one is checked,
                // not the total.
                const int kutu = int(kanca.kutular.size());
                // Asked; "Vazgeç" on the question keeps the form open with the typing.
                kanca.cevaplar = {QStringLiteral("Vazgeç")};
                cik(*f);
                // An answer no box asked for must not be left to the next case.
                kanca.cevaplar.clear();
                ASSERT_EQ(kanca.kutular.size(), kutu + 1);
                EXPECT_EQ(kanca.kutular.last().metin, ortak::DEGISIKLIK_SORUSU);
                EXPECT_TRUE(f->isVisible());
                EXPECT_EQ(tarih->text(), QString::fromLatin1(d.yazilan));
            }
        }
    }
}

}  // namespace
