#pragma once
// Shared fixture of the invoice-form tests: the main-window fixture's real data file and
// hooks, a few accounts and products, and helpers that drive the form from the keyboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QThread>
#include <memory>
#include <mutex>

#include "arayuz/ana/ana_ortak.h"
#include "arayuz/faturalar/fatura_form.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"
#include "cekirdek/para.h"
#include "cekirdek/urun.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

namespace fatura_form_test {

inline QString bugun() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
inline QString gun(int fark) {
    return QDate::currentDate().addDays(fark).toString(QStringLiteral("yyyy-MM-dd"));
}

class FaturaFormTest : public ana_test::AnaTest {
  protected:
    void SetUp() override {
        AnaTest::SetUp();
        // Invoices dated today are inside the working year.
        donem::_meta_yaz(*v, QStringLiteral("calisma_yili"), QDate::currentDate().year());
        musteri = cari::ekle(*v, Kayit{{"unvan", "Ay Ticaret"},
                                       {"tur", "musteri"},
                                       {"vergi_no", "1234567890"},
                                       {"vergi_dairesi", "Kadıköy"},
                                       {"il", "İstanbul"},
                                       {"vade_gun", 30}});
        tedarikci = cari::ekle(*v, Kayit{{"unvan", "Bulut Gıda"}, {"tur", "tedarikci"}});
        dolar = cari::ekle(*v, Kayit{{"unvan", "Sam Trading"}, {"tur", "ikisi"}, {"para", "USD"}});
        vida = urun::ekle(*v, Kayit{{"ad", "Vida 4x40"},
                                    {"kod", "VD40"},
                                    {"birim", "Paket"},
                                    {"satis_fiyat", "12.5"},
                                    {"alis_fiyat", "8"},
                                    {"kdv", 10}});
        somun = urun::ekle(*v, Kayit{{"ad", "Somun M8"},
                                     {"kod", "SM8"},
                                     {"birim", "Adet"},
                                     {"satis_fiyat", "0"},
                                     {"alis_fiyat", "3.25"},
                                     {"kdv", 20}});
        // A rate the program no longer offers, as an older file holds it.
        v->yaz(QStringLiteral("UPDATE urun SET kdv=18 WHERE id=?"), {somun});
    }

    void TearDown() override {
        // Rate lookups call through the hooks of this fixture.
        for (int i = 0; i < 2000 && FaturaForm::_suren_getirmeler() > 0; ++i) QThread::msleep(5);
        AnaTest::TearDown();
    }

    // A form shown and active, so focus and keys behave as on screen.
    template <class... A>
    std::unique_ptr<FaturaForm> ac(A&&... a) {
        auto f = std::make_unique<FaturaForm>(*v, std::forward<A>(a)...);
        goster(*f);
        return f;
    }
    static void goster(QWidget& f) {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }

    static QWidget* odak() { return QApplication::focusWidget(); }
    static void tus(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        ASSERT_NE(odak(), nullptr);
        QTest::keyClick(odak(), k, m);
    }
    // Types into the focused editor, replacing its selected text.
    static void yaz(const QString& metin) {
        ASSERT_NE(odak(), nullptr);
        yardim::yaz(odak(), metin);
    }
    // One line typed from its name editor, moving on with Enter; `kdv_asagi` steps the
    // VAT box down from its preset. Ends in the next row's name editor.
    static void kalem(const QString& ad, const QString& miktar, const QString& fiyat,
                      const QString& isk = {}, int kdv_asagi = 0) {
        yaz(ad);
        tus(Qt::Key_Return);
        if (!miktar.isEmpty()) yaz(miktar);
        tus(Qt::Key_Return);
        tus(Qt::Key_Return);  // unit stays
        if (!fiyat.isEmpty()) yaz(fiyat);
        tus(Qt::Key_Return);
        if (!isk.isEmpty()) yaz(isk);
        tus(Qt::Key_Return);
        for (int i = 0; i < kdv_asagi; ++i) tus(Qt::Key_Down);
        tus(Qt::Key_Return);
    }

    // The totals card as label -> value text.
    static QMap<QString, QString> toplamlar(const FaturaForm& f) {
        QMap<QString, QString> m;
        for (int r = 0; r < f.tl->rowCount(); ++r) {
            auto* e = f.tl->itemAtPosition(r, 0);
            auto* d = f.tl->itemAtPosition(r, 1);
            if (!e || !d || e == d) continue;
            m[qobject_cast<QLabel*>(e->widget())->text()] =
                qobject_cast<QLabel*>(d->widget())->text();
        }
        return m;
    }
    // The text of the amount in words (the label spanning both columns).
    static QString yaziyla(const FaturaForm& f) {
        for (int r = 0; r < f.tl->rowCount(); ++r) {
            auto* e = f.tl->itemAtPosition(r, 0);
            if (e && e == f.tl->itemAtPosition(r, 1))
                return qobject_cast<QLabel*>(e->widget())->text();
        }
        return {};
    }
    static QStringList tutarlar(const FaturaForm& f) {
        QStringList l;
        for (const auto& s : f._satirlar()) l << s.tutar->text();
        return l;
    }

    // Answers the rate lookups with `kur` for every currency, recording them anew.
    void kur_ver(const QString& kur, const QString& tarih = QStringLiteral("01.07.2026")) {
        {
            std::lock_guard k(kur_kilit);
            kur_sorulari.clear();
        }
        kanca.kur = [this, kur, tarih](const QString& p, const QString& t, const QString& tur) {
            {
                std::lock_guard k(kur_kilit);
                kur_sorulari << p + u'|' + t + u'|' + tur;
            }
            return ortak::KurCevabi{*Ondalik::oku(kur), tarih};
        };
    }
    QStringList kur_sorulari_al() {
        std::lock_guard k(kur_kilit);
        return kur_sorulari;
    }
    static bool bekle_kur(FaturaForm& f) {
        return QTest::qWaitFor([&] { return f.kur_dugme->isEnabled(); }, 5000);
    }
    // Every rate fetch a form started has been answered and its answer handled.
    static void cevaplar_gelir() {
        BEKLE_EQ(FaturaForm::_suren_getirmeler(), 0);
        yardim::gelenleri_isle();
    }

    qint64 musteri = 0, tedarikci = 0, dolar = 0, vida = 0, somun = 0;
    std::mutex kur_kilit;
    QStringList kur_sorulari;
};

}  // namespace fatura_form_test
