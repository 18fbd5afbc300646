// Start screen: the sample company and the import into a new company, driven through
// the buttons with the kit's hooks answering the dialogs.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "arayuz/baslangic/baslangic.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/donem.h"
#include "cekirdek/ornek.h"
#include "cekirdek/veri.h"
#include "yardim/eski_db.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

// Lets gtest print a QString as readable text in failure messages. It stays outside the unnamed
// namespace because gtest finds it by argument-dependent lookup, which searches the namespace of
// QString itself.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Fixture for the sample company and the import: each test starts with a data folder that does not
// exist yet, and fails at the end if the hooks met an unexpected error.
class OrnekEski : public ::testing::Test {
  protected:
    void SetUp() override {
        yardim::uygulama();
        eski_veri = qgetenv("TARVELO_CARI_VERI");
        varsayilan = tmp.yol("Veri");  // not there yet: opening the sample makes it
        qputenv("TARVELO_CARI_VERI", varsayilan.toUtf8());
    }
    // The setting is put back first; the check after it is an EXPECT and reports the collected
    // errors joined into one message.
    void TearDown() override {
        qputenv("TARVELO_CARI_VERI", eski_veri);
        EXPECT_TRUE(k.beklenmeyenler.isEmpty()) << k.beklenmeyenler.join("\n").toStdString();
    }
    QString ornek_yol() const { return QDir(varsayilan).filePath("Örnek Firma.kovd"); }
    QStringList metinler() const { return k.metinler(); }
    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar k;
    QString varsayilan;
    QByteArray eski_veri;
};

// Goes through three starts on one folder: the first makes and fills the sample, the second only
// opens it, and the third logs in by hand with a wrong password.
TEST_F(OrnekEski, TheSampleIsMadeOnceAndOpensWithoutALogin) {
    {
        Giris g;
        EXPECT_EQ(g.ornek_b->text(), "Örnek verilerle dene");
        g.ornek_b->click();
        EXPECT_EQ(g.result(), QDialog::Accepted);
        ASSERT_TRUE(g.v);
        // Both sides are in the form mutlak_yol gives, so a different spelling of the same path
        // does not fail the comparison.
        EXPECT_EQ(g.v->yol, veri::mutlak_yol(ornek_yol()));
        EXPECT_GE(g.v->deger("SELECT COUNT(*) FROM fatura").toInt(), 39);
        // The built-in user's name and password are the same constant.
        EXPECT_TRUE(donem::giris_dogru(*g.v, ornek::GIRIS, ornek::GIRIS));
        // The built-in login is told once, when it is made.
        ASSERT_EQ(k.kutular.size(), 1);
        EXPECT_TRUE(k.kutular[0].metin.contains("parolası: ornek"));
        g.v->kapat();
    }
    // Called on the spot: the connection lives only inside the lambda and is gone before the next
    // start screen opens the file.
    const qint64 faturalar = [&] {
        veri::Veri v(ornek_yol());
        return v.deger("SELECT COUNT(*) FROM fatura").toLongLong();
    }();
    {
        Giris g;
        g.ornek_b->click();
        ASSERT_TRUE(g.v);
        EXPECT_EQ(g.v->deger("SELECT COUNT(*) FROM fatura").toLongLong(),
                  faturalar);  // not filled again
        // Still the one box from the first opening, so the login was not told again.
        EXPECT_EQ(k.kutular.size(), 1);
        g.v->kapat();
    }
    // Listed like any company, with the hint of its login.
    Giris g;
    BEKLE_TRUE(g.mesaj->text().contains("<b>ornek</b>"));
    EXPECT_EQ(g.mesaj->textFormat(), Qt::RichText);
    // While the password is checked, the hint never shows as plain text with its tags.
    QStringList duz;
    // With an interval of 0 the timer fires whenever the event loop has nothing else to do, so it
    // samples the label while the click below is still waiting for the password check.
    QTimer izle;
    izle.setInterval(0);
    QObject::connect(&izle, &QTimer::timeout, [&] {
        // Tags are fine while the label is rich text; only moments in plain text are collected,
        // since there the user would see them as written.
        if (g.mesaj->textFormat() == Qt::PlainText) duz << g.mesaj->text();
    });
    izle.start();
    g.sifre->setText("yanlış");
    g.giris_b->click();
    izle.stop();
    EXPECT_FALSE(duz.isEmpty());  // looked at during the check
    for (const QString& m : duz) EXPECT_FALSE(m.contains("<b>")) << m.toStdString();
    EXPECT_EQ(g.mesaj->textFormat(), Qt::PlainText);  // a failure is plain text again
    EXPECT_EQ(g.mesaj->text(), "Kullanıcı adı ya da parola yanlış.");
}

TEST_F(OrnekEski, AChangedSampleLoginIsAskedFor) {
    {
        // The comma expression makes the folder first and then yields the path. The extra
        // parentheses keep it one constructor argument; without the folder the file could not be
        // created.
        veri::Veri v((QDir().mkpath(varsayilan), ornek_yol()));
        v.firma_yaz({{"unvan", "Örnek Makina"}});
        // A user other than the built-in one makes the sample's own login fail, so the button
        // cannot go straight in.
        donem::kullanici_olustur(v, "patron", "gizli1234");
    }
    Giris g;
    g.ornek_b->click();
    EXPECT_NE(g.result(), QDialog::Accepted);
    EXPECT_FALSE(g.v);
    EXPECT_TRUE(g.ad->text().isEmpty());
    // The sample is left chosen in the list, ready for the user to type the changed login.
    EXPECT_EQ(g._secili_yil()->yol, veri::mutlak_yol(ornek_yol()));
    veri::Veri v(ornek_yol());
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM fatura").toInt(),
              0);  // an existing file is never filled
}

TEST_F(OrnekEski, ImportIntoANewCompany) {
    const QString eski = tmp.yol("eski.db");
    yardim::eski_olustur(eski);
    {
        veri::Baglanti db(eski);
        db.yaz(
            "INSERT INTO ayarlar (id, firma_unvani, firma_vergi_no, firma_vergi_dairesi) "
            "VALUES (1, 'Eski Ticaret', '1234567890', 'Kadıköy')");
        db.yaz("INSERT INTO cariler VALUES (1,'Ali','musteri','','','','',0)");
        // A quotation has no place in the new file; this row is what the summary counts as not
        // carried over.
        db.yaz("INSERT INTO belgeler VALUES (1,'teklif','',1,'2026-01-01','T1','','','')");
    }
    QFile yabanci(tmp.yol("yabanci.db"));
    ASSERT_TRUE(yabanci.open(QIODevice::WriteOnly));
    // Begins like a SQLite file, but a space stands where the real header has its zero byte, so it
    // is not a database.
    yabanci.write("SQLite format 3 değil");
    yabanci.close();

    Giris g;
    EXPECT_EQ(g.eski_b->text(), "Eski programdan aktar");
    k.acma_cevaplari = QStringList{yabanci.fileName()};
    g.eski_b->click();
    EXPECT_EQ(metinler(), QStringList{"Bu dosya eski Morvane programının veritabanı değil."});
    EXPECT_EQ(k.acma_sorulari.last()[0], "Eski program veritabanı (veritabanlari klasöründe)");
    EXPECT_EQ(k.acma_sorulari.last()[2], "SQLite veritabanı (*.db);;Tüm dosyalar (*)");

    QString unvan, vno, vd;
    // The offered values must be read before the title is overwritten: they show that the window
    // was filled from the legacy card. The tax number and office are left as offered.
    k.pencere = [&](QDialog& d) {
        auto& y = dynamic_cast<YeniFirma&>(d);
        unvan = y.unvan->text();
        vno = y.vno->text();
        vd = y.vd->text();
        y.unvan->setText("Yeni Ad");
        y.klasor->setText(varsayilan);
        y.olustur_b->click();
        return d.result();
    };
    k.acma_cevaplari = QStringList{eski};
    g.eski_b->click();
    EXPECT_EQ(unvan, "Eski Ticaret");
    EXPECT_EQ(vno, "1234567890");
    EXPECT_EQ(vd, "Kadıköy");
    // Box 0 is the refusal of the foreign file, box 1 the summary.
    ASSERT_EQ(k.kutular.size(), 2);
    EXPECT_EQ(k.kutular[1].metin,
              "Aktarıldı: 1 cari, 0 ürün, 0 fatura, 0 hareket, 0 kasa / banka hesabı.\n\n"
              "1 teklif / sipariş / irsaliye aktarılmadı (bu sürümde yok).");
    const auto y = g._secili_yil();
    ASSERT_TRUE(y);
    // The file is named after the typed title, although the company card inside ends up with the
    // legacy one.
    EXPECT_TRUE(QFileInfo(y->yol).fileName().startsWith("Yeni Ad"));
    EXPECT_TRUE(g.ad->text().isEmpty());
    veri::Veri v(y->yol);
    EXPECT_EQ(v.firma().metin("unvan"), "Eski Ticaret");  // the legacy card is written over
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM cari").toInt(), 1);
}

TEST_F(OrnekEski, TheBottomRowIsNeverCut) {
    Giris g;
    // Widths are final only once the window is shown and its pending layout events are handled.
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    yardim::gelenleri_isle();
    // A button narrower than its size hint would have its text cut.
    for (QPushButton* b : {g.yeni_b, g.ac_b, g.eski_b, g.ornek_b})
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    EXPECT_GE(g.width(), 560);
}

}  // namespace
