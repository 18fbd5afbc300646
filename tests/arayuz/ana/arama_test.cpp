// The quick search over the real main window and a real data file: commands, accounts,
// invoices and products with Turkish case folding, the keys and the chosen actions.
#include "arayuz/ana/arama.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "arayuz/ana/ana_ortak.h"
#include "arayuz/faturalar/fatura_form.h"
#include "arayuz/ortak/isci.h"

using namespace ana_test;

namespace {

const QStringList KOMUT_SATIRLARI = {
    QStringLiteral("Yeni satış faturası    —  F2"),
    QStringLiteral("Yeni alış faturası"),
    QStringLiteral("Tahsilat al    —  F3"),
    QStringLiteral("Ödeme yap    —  F4"),
    QStringLiteral("Yeni cari    —  F5"),
    QStringLiteral("Vade yaşlandırma raporu"),
    QStringLiteral("Çek / senet listesi"),
    QStringLiteral("Ayarlar"),
    QStringLiteral("Şimdi yedekle"),
};

class AramaTest : public AnaTest {
  protected:
    void SetUp() override {
        AnaTest::SetUp();
        pencere();
    }

    qint64 cari(const QString& unvan, Kayit ek = {}) {
        ek.ayarla(QStringLiteral("unvan"), unvan);
        return v->ekle(QStringLiteral("cari"), ek);
    }
    void hareket(qint64 cid, qint64 borc, qint64 alacak) {
        v->ekle(QStringLiteral("hareket"), Kayit{{"cari_id", cid},
                                                 {"tarih", "2025-02-01"},
                                                 {"tur", "duzeltme"},
                                                 {"borc", borc},
                                                 {"alacak", alacak}});
    }
    qint64 fatura(qint64 cid, const QVariant& no, const QString& tarih, qint64 odenecek,
                  const QString& para = QStringLiteral("TRY"),
                  const QString& yon = QStringLiteral("satis")) {
        return v->ekle(QStringLiteral("fatura"),
                       Kayit{{"yon", yon},
                             {"no", no},
                             {"tarih", tarih},
                             {"cari_id", cid},
                             {"para", para},
                             {"odenecek", odenecek},
                             {"durum", no.isNull() ? "taslak" : "kesildi"}});
    }
    qint64 urun(const QString& ad, const QString& kod = {}, int aktif = 1) {
        return v->ekle(QStringLiteral("urun"), Kayit{{"ad", ad}, {"kod", kod}, {"aktif", aktif}});
    }

    // Rows after searching `metin` (run at once, as the timer would).
    QStringList ara(Arama& a, const QString& metin) {
        a.kutu->setText(metin);
        a._ara();
        return satirlar(a);
    }
    static QStringList satirlar(const Arama& a) {
        QStringList l;
        for (int i = 0; i < a.liste->count(); ++i) l << a.liste->item(i)->text();
        return l;
    }
    static QStringList kayitlar(const QStringList& l) {
        QStringList r;
        for (const QString& s : l)
            if (!KOMUT_SATIRLARI.contains(s)) r << s;
        return r;
    }
};

}  // namespace

TEST_F(AramaTest, OpensWithTheNineCommandsCentredOverTheWindow) {
    w->move(40, 30);
    Arama a(w.get());
    EXPECT_EQ(satirlar(a), KOMUT_SATIRLARI);
    EXPECT_EQ(a.liste->currentRow(), 0);
    EXPECT_EQ(a._eylemler.size(), 9);
    EXPECT_TRUE(a.isModal());
    EXPECT_TRUE(a.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(a.width(), 620);
    EXPECT_EQ(a.kutu->placeholderText(), QStringLiteral("Cari, fatura no, ürün ya da komut ara…"));
    const QRect g = w->geometry();
    EXPECT_EQ(a.pos(), QPoint(g.x() + (g.width() - 620) / 2, g.y() + 90));
    EXPECT_EQ(a.z->interval(), 120);
    EXPECT_TRUE(a.z->isSingleShot());
    EXPECT_EQ(ara(a, "   "), KOMUT_SATIRLARI);  // blanks only: commands, no record search

    a.show();
    a.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a));
    EXPECT_EQ(QApplication::focusWidget(), a.kutu);
}

TEST_F(AramaTest, CommandsMatchByTitleUnderTurkishCase) {
    Arama a(w.get());
    const qint64 cid = cari("Fatura Kağıtçısı");
    urun("Fatura kağıdı");
    fatura(cid, "BXR2025000000001", "2025-03-01", 1000);
    const QStringList f = ara(a, "fatura");
    ASSERT_GE(f.size(), 4);
    EXPECT_EQ(f[0], KOMUT_SATIRLARI[0]);
    EXPECT_EQ(f[1], KOMUT_SATIRLARI[1]);
    EXPECT_EQ(kayitlar(f).size(), f.size() - 2);  // then the account, its invoice and the product

    for (const char* q : {"ödeme", "ÖDEME", "Ödeme"})
        EXPECT_EQ(ara(a, QString::fromUtf8(q)), QStringList{KOMUT_SATIRLARI[3]}) << q;
    EXPECT_EQ(ara(a, "ŞİMDİ"), QStringList{KOMUT_SATIRLARI[8]});
    EXPECT_TRUE(ara(a, "ŞIMDI").isEmpty());  // a capital I is a dotless ı
    EXPECT_TRUE(ara(a, "F2").isEmpty());     // key texts are not searched
    // "%" and "_" are taken literally: no title holds them, so nothing is listed.
    for (const char* q : {"%", "_"}) EXPECT_TRUE(ara(a, q).isEmpty()) << q;
}

TEST_F(AramaTest, AccountsWithTheirBalances) {
    Arama a(w.get());
    const qint64 borclu = cari("Işık Elektrik", {{"kod", "C00001"}});
    hareket(borclu, 150050, 0);
    const qint64 alacakli = cari("ışıklı Tabela", {{"kod", "C00002"}});
    hareket(alacakli, 1000, 251000);
    cari("Işıkçı Pasif", {{"kod", "C00003"}, {"aktif", 0}});
    cari("Aydınlatma Işık", {{"vergi_no", "1234567890"}, {"tel", "0212 555 12 34"}});
    cari("İnci Ltd");

    const QStringList l = ara(a, QStringLiteral("IŞIK"));
    EXPECT_EQ(l, (QStringList{
                     QStringLiteral("Aydınlatma Işık    —  cari ·  · bakiye 0,00 ₺ "),
                     QStringLiteral("Işık Elektrik    —  cari · C00001 · bakiye 1.500,50 ₺ B"),
                     QStringLiteral("ışıklı Tabela    —  cari · C00002 · bakiye 2.500,00 ₺ A"),
                     QStringLiteral("Işıkçı Pasif    —  cari · C00003 · bakiye 0,00 ₺ "),
                 }));
    EXPECT_EQ(ara(a, QStringLiteral("ışık")), l);
    EXPECT_EQ(ara(a, QStringLiteral("c00002")).size(), 1);  // code, folded

    // Dotted and dotless I stay two letters.
    EXPECT_TRUE(ara(a, QStringLiteral("INCI")).isEmpty());
    EXPECT_EQ(ara(a, QStringLiteral("İNCİ")).size(), 1);
    EXPECT_EQ(ara(a, QStringLiteral("inci")).size(), 1);

    // Tax number and phone as stored: a run with its blanks, not the digits run together.
    EXPECT_EQ(kayitlar(ara(a, "4567")).size(), 1);
    EXPECT_EQ(kayitlar(ara(a, "555 12")).size(), 1);
    EXPECT_TRUE(kayitlar(ara(a, "55512")).isEmpty());
    // LIKE wildcards are taken literally.
    EXPECT_TRUE(kayitlar(ara(a, QStringLiteral("ı_ık"))).isEmpty());

    // Choosing an account opens its detail on the accounts page.
    ara(a, QStringLiteral("Elektrik"));
    gunluk().clear();
    a.kutu->setFocus();
    QTest::keyClick(a.kutu, Qt::Key_Return);
    EXPECT_EQ(a.result(), QDialog::Accepted);
    EXPECT_EQ(gunluk(), QStringList{QStringLiteral("ac:%1").arg(borclu)});
}

TEST_F(AramaTest, TwelveAccountsTenLatestInvoicesSixProducts) {
    Arama a(w.get());
    for (int i = 0; i < 15; ++i) cari(QStringLiteral("Zeta %1").arg(i, 2, 10, QChar('0')));
    const qint64 cid = cari("Tek Müşteri");
    for (int i = 1; i <= 12; ++i)
        fatura(cid, QStringLiteral("ZZZ20250000000%1").arg(i, 2, 10, QChar('0')),
               QStringLiteral("2025-01-%1").arg(i, 2, 10, QChar('0')), 100 * i);
    for (int i = 0; i < 8; ++i) urun(QStringLiteral("Zımba %1").arg(i), {}, i % 2);

    const QStringList c = ara(a, "zeta");
    ASSERT_EQ(c.size(), 12);
    EXPECT_TRUE(c.first().startsWith("Zeta 00"));
    EXPECT_TRUE(c.last().startsWith("Zeta 11"));

    const QStringList f = ara(a, "zzz");
    ASSERT_EQ(f.size(), 10);
    EXPECT_EQ(f.first(),
              QStringLiteral(
                  "ZZZ2025000000012 · Tek Müşteri    —  satış faturası · 12.01.2025 · 12,00 ₺"));
    EXPECT_TRUE(f.last().startsWith("ZZZ2025000000003"));

    const QStringList u = ara(a, QStringLiteral("ZIMBA"));
    ASSERT_EQ(u.size(), 6);  // inactive products are listed like the others
    EXPECT_EQ(u.first(), QStringLiteral("Zımba 0    —  ürün / hizmet · "));
}

TEST_F(AramaTest, InvoiceRows) {
    Arama a(w.get());
    const qint64 tl = cari("Kuzey Gıda");
    const qint64 usd = cari("Kuzey Export", {{"para", "USD"}});
    fatura(tl, {}, "2025-04-02", 11800);
    const qint64 iptal = fatura(tl, "BXR2025000000002", "2025-04-01", 5000, "TRY", "alis");
    v->q("UPDATE fatura SET durum='iptal' WHERE id=?", {iptal});
    fatura(usd, "BXR2025000000003", "2025-03-15", 123456, "USD");
    hareket(usd, 4000000, 0);
    EXPECT_EQ(
        kayitlar(ara(a, "kuzey")),
        (QStringList{
            QStringLiteral("Kuzey Export    —  cari ·  · bakiye 40.000,00 ₺ B"),
            QStringLiteral("Kuzey Gıda    —  cari ·  · bakiye 0,00 ₺ "),
            QStringLiteral("Taslak · Kuzey Gıda    —  satış faturası · 02.04.2025 · 118,00 ₺"),
            QStringLiteral(
                "BXR2025000000002 · Kuzey Gıda    —  alış faturası · 01.04.2025 · 50,00 ₺"),
            QStringLiteral(
                "BXR2025000000003 · Kuzey Export    —  satış faturası · 15.03.2025 · 1.234,56 $"),
        }));
    EXPECT_EQ(ara(a, "bxr2025000000003").size(), 1);  // number, folded

    // A return says so, sales or purchase.
    const qint64 iade = fatura(tl, "BXR2025000000004", "2025-04-03", 2000);
    const qint64 alis_iade = fatura(tl, "BXR2025000000005", "2025-04-04", 3000, "TRY", "alis");
    v->q("UPDATE fatura SET tip='IADE' WHERE id IN (?, ?)", {iade, alis_iade});
    EXPECT_EQ(kayitlar(ara(a, "bxr202500000000")).mid(0, 2),
              (QStringList{
                  QStringLiteral("BXR2025000000005 · Kuzey Gıda    —  alış iade faturası · "
                                 "04.04.2025 · 30,00 ₺"),
                  QStringLiteral("BXR2025000000004 · Kuzey Gıda    —  satış iade faturası · "
                                 "03.04.2025 · 20,00 ₺"),
              }));
}

TEST_F(AramaTest, ALongRowIsShortenedToTheListNotScrolledSideways) {
    const qint64 cid = cari(QStringLiteral("Çelik Profil Metal Sanayi ve Ticaret Limited Şirketi"));
    fatura(cid, "TDR2026000147681", "2026-09-18", 1199900, "TRY", "alis");
    Arama a(w.get());
    a.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a));
    const QStringList l = ara(a, QStringLiteral("çelik"));
    ASSERT_EQ(l.size(), 2);
    QApplication::processEvents();
    const int genislik = a.liste->viewport()->width();
    ASSERT_GT(a.liste->fontMetrics().horizontalAdvance(l[1]), genislik);  // the row is too long
    EXPECT_EQ(a.liste->horizontalScrollBar()->maximum(), 0);
    for (int i = 0; i < a.liste->count(); ++i) {
        QListWidgetItem* o = a.liste->item(i);
        const QRect r = a.liste->visualItemRect(o);
        EXPECT_EQ(r.left(), 0) << i;
        EXPECT_EQ(r.width(), genislik) << i;  // the whole list wide, no wider
        EXPECT_GT(r.height(), a.liste->fontMetrics().height()) << i;
        EXPECT_EQ(o->toolTip(), l[i]);  // the whole text on hover
    }
    EXPECT_EQ(a.liste->textElideMode(), Qt::ElideMiddle);  // the amount at the end stays
    // Drawn, the name gives way: the purchase invoice's kind, date and amount stay whole.
    const QFontMetrics fm = a.liste->fontMetrics();
    const int oda = genislik - 60;
    const QString gorunen = arama::satir_metni(l[1], fm, oda);
    EXPECT_LE(fm.horizontalAdvance(gorunen), oda);
    EXPECT_TRUE(gorunen.startsWith(QStringLiteral("TDR2026000147681 · Çelik Profil")))
        << gorunen.toStdString();
    EXPECT_TRUE(gorunen.endsWith(QStringLiteral("…    —  alış faturası · 18.09.2026 · 11.999,00 ₺")))
        << gorunen.toStdString();
    // A row that fits, or one without a name part, is drawn as it is.
    EXPECT_EQ(arama::satir_metni(l[0], fm, 10000), l[0]);
    EXPECT_EQ(arama::satir_metni(QStringLiteral("Yeni satış faturası"), fm, 20),
              QStringLiteral("Yeni satış faturası"));
    EXPECT_FALSE(a.liste->viewport()->grab().isNull());  // painted through the row drawer
}

TEST_F(AramaTest, KeysMoveTheSelectionAndEnterRunsTheCurrentRow) {
    Arama a(w.get());
    a.show();
    a.kutu->setFocus();
    QTest::keyClick(a.kutu, Qt::Key_Up);  // first row: stays
    EXPECT_EQ(a.liste->currentRow(), 0);
    for (int i = 0; i < 12; ++i) QTest::keyClick(a.kutu, Qt::Key_Down);
    EXPECT_EQ(a.liste->currentRow(), 8);  // last row: stays
    for (int i = 0; i < 3; ++i) QTest::keyClick(a.kutu, Qt::Key_Up);
    EXPECT_EQ(a.liste->currentRow(), 5);
    EXPECT_EQ(a.kutu->cursorPosition(), 0);
    a.liste->setCurrentRow(-1);
    QTest::keyClick(a.kutu, Qt::Key_Up);
    EXPECT_EQ(a.liste->currentRow(), 0);
    for (int i = 0; i < 5; ++i) QTest::keyClick(a.kutu, Qt::Key_Down);

    gunluk().clear();
    QTest::keyClick(a.kutu, Qt::Key_Enter);
    EXPECT_FALSE(a.isVisible());
    EXPECT_EQ(a.result(), QDialog::Accepted);
    EXPECT_EQ(gunluk(), (QStringList{"filtre:raporlar:yaslandirma", "yenile:raporlar"}));
    EXPECT_EQ(gorunen(), "raporlar");
    EXPECT_TRUE(w->menu_dugmeleri.value("raporlar")->isChecked());
}

TEST_F(AramaTest, NothingFoundLeavesTheBoxOpen) {
    Arama a(w.get());
    a.show();
    EXPECT_TRUE(ara(a, QStringLiteral("qqqqq")).isEmpty());
    a.kutu->setFocus();
    QTest::keyClick(a.kutu, Qt::Key_Down);
    QTest::keyClick(a.kutu, Qt::Key_Return);
    EXPECT_TRUE(a.isVisible());
    EXPECT_EQ(a.liste->currentRow(), -1);
    QTest::keyClick(&a, Qt::Key_Escape);
    EXPECT_FALSE(a.isVisible());
    EXPECT_EQ(a.result(), QDialog::Rejected);
}

TEST_F(AramaTest, EnterRightAfterTypingActsOnTheRowsOfTheTextTyped) {
    {
        // "Vade" typed and Enter at once: the ageing report, not the first command.
        Arama a(w.get());
        a.show();
        a.kutu->setFocus();
        gunluk().clear();
        yardim::yaz(a.kutu, QStringLiteral("Vade"));
        EXPECT_TRUE(a.z->isActive());
        EXPECT_EQ(satirlar(a), KOMUT_SATIRLARI);  // not searched yet
        EXPECT_EQ(a.liste->currentRow(), 0);
        QTest::keyClick(a.kutu, Qt::Key_Return);
        EXPECT_FALSE(a.z->isActive());
        EXPECT_EQ(satirlar(a), QStringList{KOMUT_SATIRLARI[5]});
        EXPECT_EQ(a.result(), QDialog::Accepted);
        EXPECT_EQ(gunluk(), (QStringList{"filtre:raporlar:yaslandirma", "yenile:raporlar"}));
    }
    {
        // A text with no rows leaves the box open, whatever the old list had chosen.
        Arama a(w.get());
        a.show();
        a.kutu->setFocus();
        gunluk().clear();
        yardim::yaz(a.kutu, QStringLiteral("xyz"));
        QTest::keyClick(a.kutu, Qt::Key_Return);
        EXPECT_TRUE(a.isVisible());
        EXPECT_TRUE(satirlar(a).isEmpty());
        EXPECT_TRUE(gunluk().isEmpty());
    }
    {
        // An arrow key right after typing moves in the new rows.
        Arama a(w.get());
        const qint64 cid = cari(QStringLiteral("Çekirdek Gıda"));
        a.show();
        a.kutu->setFocus();
        yardim::yaz(a.kutu, QStringLiteral("çek"));
        QTest::keyClick(a.kutu, Qt::Key_Down);
        ASSERT_EQ(satirlar(a).size(), 2);
        EXPECT_EQ(satirlar(a)[0], KOMUT_SATIRLARI[6]);
        EXPECT_EQ(a.liste->currentRow(), 1);
        gunluk().clear();
        QTest::keyClick(a.kutu, Qt::Key_Return);
        EXPECT_EQ(a.result(), QDialog::Accepted);
        EXPECT_TRUE(gunluk().contains(QStringLiteral("ac:%1").arg(cid)))
            << gunluk().join(u',').toStdString();
    }
}

// On a busy year the invoices' index is read on a worker after each change of the file and
// the invoices put in after the accounts: the same rows as read at once; Enter typed
// before they arrive acts once they are in.
TEST_F(AramaTest, ABusyYearsInvoicesArriveFromAWorker) {
    const qint64 tl = cari("Kuzey Gıda");
    fatura(tl, "BXR2025000000007", "2025-04-02", 11800);
    urun(QStringLiteral("Kuzey Çayı"));
    QStringList hemen;
    {
        Arama a(w.get());
        hemen = ara(a, "kuzey");
    }
    ASSERT_EQ(hemen.size(), 3);
    struct Esik {
        qint64 eski = ortak::Isci::esik;
        Esik() { ortak::Isci::esik = 0; }
        ~Esik() { ortak::Isci::esik = eski; }
    } esik;
    v->ayar_yaz(QStringLiteral("son_bakis"), QStringLiteral("1"));  // the index read is old
    Arama a(w.get());
    a.show();
    a.kutu->setFocus();
    ara(a, "kuzey");
    EXPECT_TRUE(a.isci->bekliyor());
    ASSERT_TRUE(QTest::qWaitFor([&] { return satirlar(a) == hemen; }, 10000))
        << satirlar(a).join(u'|').toStdString();
    EXPECT_EQ(a.liste->currentRow(), 0);

    a.kutu->clear();
    v->ayar_yaz(QStringLiteral("son_bakis"), QStringLiteral("2"));
    yardim::yaz(a.kutu, QStringLiteral("bxr2025000000007"));
    ASSERT_TRUE(a.z->isActive());  // not searched yet
    bool acildi = false;
    struct Kanca {
        std::function<int(QDialog&)> eski = ortak::kancalar().pencere;
        ~Kanca() { ortak::kancalar().pencere = eski; }
    } kanca;
    ortak::kancalar().pencere = [&](QDialog& d) {
        acildi = qobject_cast<FaturaForm*>(&d) != nullptr;
        return int(QDialog::Rejected);
    };
    QTest::keyClick(a.kutu, Qt::Key_Return);
    EXPECT_TRUE(a.isci->bekliyor());
    EXPECT_TRUE(a.isVisible());  // nothing chosen before the invoice is in
    ASSERT_TRUE(QTest::qWaitFor([&] { return acildi; }, 10000));
    EXPECT_EQ(a.result(), QDialog::Accepted);
}

TEST_F(AramaTest, ChoosingAProductOpensItOnTheProductsPage) {
    Arama a(w.get());
    const qint64 uid = urun("Kalem Kutusu", "U00007");
    ara(a, "u00007");
    ASSERT_EQ(a.liste->count(), 1);
    EXPECT_EQ(a.liste->item(0)->text(),
              QStringLiteral("Kalem Kutusu    —  ürün / hizmet · U00007"));
    gunluk().clear();
    Q_EMIT a.liste->itemActivated(a.liste->item(0));
    EXPECT_EQ(gunluk(), (QStringList{"yenile:urunler", QStringLiteral("duzenle:%1").arg(uid)}));
    EXPECT_EQ(gorunen(), "urunler");
}

TEST_F(AramaTest, AnActionThatFailsIsReportedAfterTheBoxClosed) {
    Arama a(w.get());
    const qint64 cid = cari("Silinecek");
    const qint64 fid = fatura(cid, "BXR2025000000009", "2025-05-05", 100);
    ara(a, "silinecek");
    ASSERT_EQ(a.liste->count(), 2);
    v->q("DELETE FROM fatura WHERE id=?", {fid});
    a.liste->setCurrentRow(1);
    a._sec();
    EXPECT_EQ(a.result(), QDialog::Accepted);
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin, QStringLiteral("Fatura bulunamadı."));
}

namespace {

// A file whose invoices' numbers and account titles hold Turkish letters both ways, dates
// shared by several invoices (ties by id), drafts without a number, and an invoice of an
// account removed underneath.
class AramaDiziniTest : public AramaTest {
  protected:
    void SetUp() override {
        AramaTest::SetUp();
        const char* unvanlar[] = {"IŞIK Yapı", "ılık Su Ltd", "İnci Gıda", "istanbul Tekstil",
                                  "Çağrı ŞAHİN", "ISIK Elektrik", "Mavi_Deniz %5"};
        QList<qint64> cariler;
        for (const char* u : unvanlar) cariler << cari(QString::fromUtf8(u));
        const char* onekler[] = {"ŞB", "IŞ", "İN", "bxr", "FIS"};
        v->islem([&] {
            for (int n = 0; n < 90; ++n)
                fatura(cariler[n % 7],
                       n % 11 == 4 ? QVariant()
                                   : QVariant(QString::fromUtf8(onekler[n % 5]) +
                                              QStringLiteral("-%1").arg(n, 3, 10, QChar('0'))),
                       QStringLiteral("2025-%1-%2")
                           .arg(1 + n % 6, 2, 10, QChar('0'))
                           .arg(1 + n % 3, 2, 10, QChar('0')),
                       100 * (n + 1), QStringLiteral("TRY"), n % 4 ? "satis" : "alis");
        });
        v->yaz("PRAGMA foreign_keys=OFF");
        const qint64 giden = cari(QStringLiteral("Işık Silinen"));
        fatura(giden, "IŞ-999", "2025-06-30", 100);
        v->yaz("DELETE FROM cari WHERE id=?", {giden});
        v->yaz("PRAGMA foreign_keys=ON");
    }

    // The invoice rows the box showed before it held an index: the engine's scan of every
    // invoice, as "number · title".
    QStringList sqlden(const QString& metin) {
        const QString q = veri::tr_kucuk(metin.trimmed());
        if (q.isEmpty()) return {};
        const QString p = u'%' + veri::like_kacir(q) + u'%';
        QStringList l;
        for (const Kayit& f : v->q(QStringLiteral(
                                       "SELECT f.no, c.unvan FROM fatura f NOT INDEXED JOIN cari c "
                                       "ON c.id = f.cari_id WHERE f.cari_id IN (SELECT id FROM "
                                       "cari WHERE trl(unvan) LIKE ? ESCAPE '\\') OR trl(f.no) "
                                       "LIKE ? ESCAPE '\\' ORDER BY f.tarih DESC, f.id DESC "
                                       "LIMIT 10"),
                                   {p, p}))
            l << (f.metin("no").isEmpty() ? QStringLiteral("Taslak") : f.metin("no")) +
                     QStringLiteral(" · ") + f.metin("unvan");
        return l;
    }
    // The invoice rows of the box's list, as "number · title".
    static QStringList fatura_satirlari(const Arama& a) {
        QStringList l;
        for (const QString& s : satirlar(a))
            if (s.contains(QStringLiteral(" faturası · ")))
                l << s.left(s.indexOf(QStringLiteral("    —  ")));
        return l;
    }
};

const char* const ARAMALAR[] = {"ı",     "i",     "I",   "İ",     "ışık", "IŞIK", "ISIK",
                                "isik",  "inci",  "İNCİ", "INCI", "ŞB-0", "şb",   "bxr-01",
                                "BXR",   "-00",   "ğıda", "%",     "_",    "5",    "zzz",
                                "q",     "  ılık ", "IŞ-999"};

}  // namespace

// The index gives the rows the engine's scan gave, matching or not, read at once or on a
// worker; a write is seen by the next search.
TEST_F(AramaDiziniTest, InvoicesAreThoseOfTheScanAtOnceAndFromAWorker) {
    int eslesen = 0;
    {
        Arama a(w.get());
        for (const char* m : ARAMALAR) {
            const QString metin = QString::fromUtf8(m);
            ara(a, metin);
            EXPECT_EQ(fatura_satirlari(a), sqlden(metin)) << m;
            if (!sqlden(metin).isEmpty()) ++eslesen;
        }
    }
    EXPECT_GE(eslesen, 15);
    EXPECT_TRUE(sqlden(QStringLiteral("IŞ-999")).isEmpty());  // its account is gone

    struct Esik {
        qint64 eski = ortak::Isci::esik;
        Esik() { ortak::Isci::esik = 0; }
        ~Esik() { ortak::Isci::esik = eski; }
    } esik;
    for (const char* m : ARAMALAR) {
        const QString metin = QString::fromUtf8(m);
        v->ayar_yaz(QStringLiteral("son_bakis"), metin);  // the index read is old
        Arama a(w.get());
        ara(a, metin);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !a.isci->bekliyor(); }, 10000)) << m;
        EXPECT_EQ(fatura_satirlari(a), sqlden(metin)) << m;
        // Searched again on the index held: the same rows, nothing asked of a worker.
        a.kutu->clear();
        a._ara();
        ara(a, metin);
        EXPECT_FALSE(a.isci->bekliyor());
        EXPECT_EQ(fatura_satirlari(a), sqlden(metin)) << m;
    }

    // A new invoice and a renamed account are found by the next search.
    const qint64 cid = cari(QStringLiteral("Yeni İŞ Ortağı"));
    fatura(cid, "ZQ-1", "2025-12-31", 500);
    v->yaz("UPDATE cari SET unvan='Işıkçı' WHERE unvan='İnci Gıda'");
    Arama a(w.get());
    for (const char* m : {"zq", "iş", "ışıkçı", "inci"}) {
        const QString metin = QString::fromUtf8(m);
        ara(a, metin);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !a.isci->bekliyor(); }, 10000)) << m;
        EXPECT_EQ(fatura_satirlari(a), sqlden(metin)) << m;
    }
}

// While the index is on its way the text changes: what arrives shows the newest text's
// invoices, in their place after its accounts, never those of the text it was asked for.
TEST_F(AramaDiziniTest, TheNewestTextsInvoicesArriveNeverAnOlderOnes) {
    QStringList inci;
    {
        Arama a(w.get());
        inci = ara(a, QStringLiteral("İNCİ"));
    }
    ASSERT_FALSE(sqlden(QStringLiteral("İNCİ")).isEmpty());
    const QStringList isik = sqlden(QStringLiteral("ışık"));
    ASSERT_FALSE(isik.isEmpty());
    for (const QString& f : isik) ASSERT_FALSE(sqlden(QStringLiteral("İNCİ")).contains(f));
    struct Esik {
        qint64 eski = ortak::Isci::esik;
        Esik() { ortak::Isci::esik = 0; }
        ~Esik() { ortak::Isci::esik = eski; }
    } esik;
    for (const bool yazarak : {false, true}) {
        SCOPED_TRACE(yazarak);
        v->ayar_yaz(QStringLiteral("son_bakis"), QStringLiteral("a%1").arg(yazarak));
        Arama a(w.get());
        ara(a, QStringLiteral("ışık"));
        ASSERT_TRUE(a.isci->bekliyor());
        // With a write between, the first text's request is dropped and read anew.
        if (yazarak) v->ayar_yaz(QStringLiteral("son_bakis"), QStringLiteral("b"));
        ara(a, QStringLiteral("İNCİ"));
        ASSERT_TRUE(a.isci->bekliyor());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !a.isci->bekliyor(); }, 10000));
        EXPECT_EQ(satirlar(a), inci);
        EXPECT_EQ(a.liste->currentRow(), 0);
    }
}
