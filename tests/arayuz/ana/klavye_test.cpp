// Keyboard through every record form: the first focus on the first field to type, the Tab
// chain reaching every field and choice in reading order, and Enter in the account pickers
// moving on to the next field.
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <functional>

#include "ana_ortak.h"
#include "arayuz/cariler/cari_form.h"
#include "arayuz/cariler/cariler.h"
#include "arayuz/faturalar/fatura_form.h"
#include "arayuz/kasa_banka/kasa_banka.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tahsilat/odeme_form.h"
#include "arayuz/urunler/urun_form.h"
#include "cekirdek/cari.h"
#include "cekirdek/donem.h"
#include "cekirdek/odeme.h"

namespace {

// A widget's name for the messages: its class, its caption or placeholder.
QString ad(const QWidget* w) {
    if (!w) return QStringLiteral("(yok)");
    QString s = QString::fromLatin1(w->metaObject()->className());
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return s + u':' + b->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) s += u':' + e->placeholderText();
    return s;
}

// The fields and choices a form offers the keyboard: the visible, enabled inputs (a
// combo box's own line edit counts as the box).
bool girdi_mi(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QCheckBox*>(w) || qobject_cast<const ortak::Segment*>(w) ||
           qobject_cast<const QTabBar*>(w);
}
QWidget* girdi_sahibi(QWidget* w) {
    QWidget* u = w ? w->parentWidget() : nullptr;
    if (auto* k = qobject_cast<QComboBox*>(u); k && k->lineEdit() == w) return k;
    if (qobject_cast<QAbstractSpinBox*>(u) && qobject_cast<QLineEdit*>(w)) return u;
    return w;
}
QList<QWidget*> girdiler(QWidget* pencere) {
    QList<QWidget*> l;
    for (QWidget* w : pencere->findChildren<QWidget*>()) {
        if (!girdi_mi(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        if (girdi_sahibi(w) != w) continue;
        // The buttons inside a segment group are its one stop.
        if (qobject_cast<ortak::Segment*>(w->parentWidget())) continue;
        l << w;
    }
    return l;
}

// The stops Tab visits from the focus until it comes back (a stop of a combo box's line
// edit counts as the box).
QList<QWidget*> zincir(QWidget* pencere, int en_cok = 120) {
    QList<QWidget*> l;
    QWidget* w = girdi_sahibi(QApplication::focusWidget());
    while (w && pencere->isAncestorOf(w) && l.size() < en_cok) {
        l << w;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        w = girdi_sahibi(QApplication::focusWidget());
        if (w == l.first()) break;
    }
    return l;
}

QPoint yer(const QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)); }

class Klavye : public ana_test::AnaTest {
  protected:
    void SetUp() override {
        AnaTest::SetUp();
        donem::_meta_yaz(*v, QStringLiteral("calisma_yili"), QDate::currentDate().year());
        musteri = cari::ekle(*v, Kayit{{"unvan", "Ay Ticaret"}, {"tur", "musteri"}});
        tedarikci = cari::ekle(*v, Kayit{{"unvan", "Bulut Gıda"}, {"tur", "tedarikci"}});
    }
    static void goster(QWidget& f) {
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    }
    // Walks the form's Tab chain from its first focus: every field and choice is in it,
    // and the fields follow one another in reading order (top to bottom, a row left to
    // right), the chain starting from its top left stop.
    static void tab_zinciri(QDialog& f, const QString& adi) {
        SCOPED_TRACE(adi.toStdString());
        QList<QWidget*> z = zincir(&f);
        ASSERT_FALSE(z.isEmpty());
        QStringList dokum;
        for (QWidget* w : z) dokum << ad(w);
        for (QWidget* g : girdiler(&f))
            EXPECT_TRUE(z.contains(g)) << ad(g).toStdString() << " Tab ile ulaşılamıyor:\n"
                                       << dokum.join(u'\n').toStdString();
        QList<QWidget*> alanlar;
        for (QWidget* w : z)
            if (girdi_mi(w)) alanlar << w;
        ASSERT_FALSE(alanlar.isEmpty());
        // The cycle read from its first stop in reading order.
        int bas = 0;
        for (int i = 1; i < alanlar.size(); ++i) {
            const QPoint a = yer(alanlar[i]), b = yer(alanlar[bas]);
            if (a.y() < b.y() - 8 || (std::abs(a.y() - b.y()) <= 8 && a.x() < b.x())) bas = i;
        }
        std::rotate(alanlar.begin(), alanlar.begin() + bas, alanlar.end());
        for (int i = 1; i < alanlar.size(); ++i) {
            const QPoint a = yer(alanlar[i - 1]), b = yer(alanlar[i]);
            const bool ayni_satir = std::abs(a.y() - b.y()) <= 8;
            EXPECT_TRUE(ayni_satir ? b.x() > a.x() : b.y() > a.y())
                << ad(alanlar[i - 1]).toStdString() << " -> " << ad(alanlar[i]).toStdString()
                << " okuma sırasında değil:\n"
                << dokum.join(u'\n').toStdString();
        }
    }
    qint64 musteri = 0, tedarikci = 0;
};

TEST_F(Klavye, IlkOdakVeTabZinciri) {
    kanca.kur = [](const QString&, const QString&, const QString&) {
        return ortak::KurCevabi{*Ondalik::oku(std::string_view("40")), QStringLiteral("01.07.2026")};
    };
    struct Durum {
        QString ad;
        std::function<std::unique_ptr<QDialog>()> ac;
        // The first field to type, found in the open form.
        std::function<QWidget*(QDialog&)> ilk;
    };
    const auto fatura = [](QDialog& d) { return static_cast<QWidget*>(static_cast<FaturaForm&>(d).cari); };
    const QList<Durum> durumlar{
        {"satış faturası", [&] { return std::make_unique<FaturaForm>(*v); }, fatura},
        {"alış faturası", [&] { return std::make_unique<FaturaForm>(*v, QStringLiteral("alis")); },
         fatura},
        {"dövizli fatura",
         [&] {
             auto f = std::make_unique<FaturaForm>(*v);
             f->para->setCurrentText(QStringLiteral("USD"));
             f->diger_b->click();  // the waybill fields shown
             return f;
         },
         fatura},
        {"cari kartı", [&] { return std::make_unique<CariForm>(*v); },
         [](QDialog& d) -> QWidget* { return static_cast<CariForm&>(d).unvan; }},
        {"tahsilat", [&] { return std::make_unique<OdemeForm>(*v); },
         [](QDialog& d) -> QWidget* { return static_cast<OdemeForm&>(d).cari; }},
        {"ödeme (hesabı belli)",
         [&] { return std::make_unique<OdemeForm>(*v, QStringLiteral("odeme"), tedarikci); },
         [](QDialog& d) -> QWidget* { return static_cast<OdemeForm&>(d).tutar; }},
        {"ürün", [&] { return std::make_unique<UrunForm>(*v); },
         [](QDialog& d) -> QWidget* { return static_cast<UrunForm&>(d).ad; }},
        {"kasa / banka hesabı", [&] { return std::make_unique<HesapForm>(*v); },
         [](QDialog& d) -> QWidget* { return static_cast<HesapForm&>(d).ad; }},
        {"virman", [&] { return std::make_unique<VirmanForm>(*v); },
         [](QDialog& d) -> QWidget* { return d.focusWidget(); }},
        {"düzeltme dekontu", [&] { return std::make_unique<DekontForm>(*v, musteri); },
         [](QDialog& d) -> QWidget* { return static_cast<DekontForm&>(d).tutar; }},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad.toStdString());
        std::unique_ptr<QDialog> f = d.ac();
        goster(*f);
        EXPECT_EQ(girdi_sahibi(QApplication::focusWidget()), d.ilk(*f))
            << ad(QApplication::focusWidget()).toStdString();
        // Every form opens on a field to type, never on a choice.
        EXPECT_FALSE(qobject_cast<ortak::Segment*>(QApplication::focusWidget()->parentWidget()));
        tab_zinciri(*f, d.ad);
        f->hide();
    }
}

// Enter on a picked account takes it and moves to the next field, past the "+" button.
TEST_F(Klavye, CariSecicideEnterIlerler) {
    {
        FaturaForm f(*v);
        goster(f);
        ASSERT_EQ(girdi_sahibi(QApplication::focusWidget()), f.cari);
        yardim::yaz(f.cari->lineEdit(), QStringLiteral("Ay Tic"));
        QCompleter* c = f.cari->completer();
        ASSERT_TRUE(QTest::qWaitFor([&] { return c->popup()->isVisible(); }, 3000));
        QTest::keyClick(c->popup(), Qt::Key_Return);
        EXPECT_EQ(f.cari->cari_id(), musteri);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == f.tarih; }, 3000))
            << ad(QApplication::focusWidget()).toStdString();
        // Typed whole, Enter takes it too.
        f.cari->setFocus();
        f.cari->lineEdit()->selectAll();
        f.cari->setCurrentIndex(0);
        f.cari->lineEdit()->setText(f.cari->itemText(f.cari->findData(musteri)));
        QTest::keyClick(f.cari->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(f.cari->cari_id(), musteri);
        EXPECT_EQ(QApplication::focusWidget(), f.tarih);
        // Nothing picked: nothing is taken, and the form stays.
        f.cari->setFocus();
        f.cari->setCurrentIndex(0);
        QTest::keyClick(f.cari->lineEdit(), Qt::Key_Return);
        yardim::gelenleri_isle();
        EXPECT_FALSE(f.cari->cari_id());
        EXPECT_TRUE(f.isVisible());
    }
    {
        OdemeForm o(*v);
        goster(o);
        ASSERT_EQ(girdi_sahibi(QApplication::focusWidget()), o.cari);
        o.cari->setCurrentIndex(o.cari->findData(tedarikci));
        QTest::keyClick(o.cari->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), o.tarih);
        EXPECT_TRUE(o.isVisible());
    }
}

}  // namespace
