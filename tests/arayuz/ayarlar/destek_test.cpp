// The support and about tabs, offscreen: the support draft's "mailto:" text, the report
// folder with its screenshot of the dialog, the recipient, the manual and the site, the
// version and the update check through a local server.
#include "destek.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>

#include "arayuz/ayarlar/ayarlar_ortak.h"
#include "guncelleme.h"
#include "yardim/deneme_sunucusu.h"

using namespace ayarlar_test;

namespace {

// Drives the support and about tabs of the settings dialog by filling fields and clicking buttons,
// then reads what the hooks in kanca recorded: addresses handed out for opening and message boxes.
// The mail draft is such an address, so coz takes it apart into this struct and the tests compare
// recipient, subject and body as plain text. Files on disk are the second witness: the report root
// under the test's home folder and the raw bytes of the per-user settings. The hook lists grow
// with each click, so a test clears them or reads the last entry. The update check runs against a
// local server whose reply the test changes between clicks.
struct Taslak {
    QString adres, konu, govde;
};

// Works on the encoded form, so the text is cut at "?" and "&" before any value is decoded:
// "subject=A%26B" stays one part and yields "A&B". The recipient starts at index 7, right after
// "mailto:".
Taslak coz(const QUrl& u) {
    const QString s = QString::fromLatin1(u.toEncoded());
    Taslak t;
    const int soru = s.indexOf(u'?');
    t.adres = s.mid(7, soru - 7);
    for (const QString& p : s.mid(soru + 1).split(u'&')) {
        // section from field 1 keeps everything behind the first "=", so a value that holds
        // another "=" is not cut short.
        const QString deger = QUrl::fromPercentEncoding(p.section(u'=', 1).toLatin1());
        if (p.startsWith("subject=")) t.konu = deger;
        if (p.startsWith("body=")) t.govde = deger;
    }
    return t;
}

class Destek : public AyarlarTest {
  protected:
    // Nothing here creates this folder, so its mere existence tells a test that a report was
    // attempted.
    QString rapor_koku() const { return tmp.yol("ev/Tarvelo_Cari_hata_raporlari"); }
    // Gives bare folder names, without the path; the list is empty while the root does not exist.
    QStringList raporlar() const {
        return QDir(rapor_koku()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }
    // A file that cannot be opened gives empty bytes, so comparing before and after also works
    // when no settings file has been written yet.
    QByteArray ayar_json() const {
        QFile f(tmp.yol("kullanici/ayar.json"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

}  // namespace

// Spaces and line breaks alone count as no description. An address is typed as well, because a
// click that got past the check would save it and change the settings file.
TEST_F(Destek, EmptyDescriptionStopsBeforeAnything) {
    AyarlarDialog& a = ac(QStringLiteral("Destek"));
    EXPECT_EQ(a.konu->count(), 3);
    EXPECT_TRUE(a.d_rapor->isChecked());
    a.d_eposta->setText("ben@ornek.com");
    a.d_aciklama->setPlainText("   \n ");
    // Taken after the fields are filled and before the click, so a difference can only come from
    // the click.
    const QByteArray once = ayar_json();
    a.talep_b->click();
    EXPECT_EQ(metinler(), QStringList{QStringLiteral("Kısa bir açıklama yazın.")});
    EXPECT_TRUE(kanca.acilanlar.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(rapor_koku()));
    EXPECT_EQ(ayar_json(), once);
}

TEST_F(Destek, DraftWithAReportOfTheDialogItself) {
    AyarlarDialog& a = ac(QStringLiteral("Destek"));
    a.konu->setCurrentIndex(1);
    a.d_eposta->setText("  ben@ornek.com ");
    a.d_aciklama->setPlainText("  Fatura kaydederken hata verdi.\nİkinci satır.  ");
    a.talep_b->click();
    EXPECT_TRUE(kanca.kutular.isEmpty()) << metinler().join('|').toStdString();
    // The address was typed with spaces around it; it must be stored trimmed, both in the window's
    // settings in memory and in the file.
    EXPECT_EQ(w->kullanici_ayar.metin("destek_eposta"), "ben@ornek.com");
    EXPECT_TRUE(ayar_json().contains("\"destek_eposta\": \"ben@ornek.com\""));

    ASSERT_EQ(raporlar().size(), 1);
    const QString klasor = rapor_koku() + "/" + raporlar()[0];
    // The order counts: the draft is opened first and the report folder second, and the checks
    // below index the list that way.
    ASSERT_EQ(kanca.acilanlar.size(), 2);
    EXPECT_EQ(kanca.acilanlar[0].scheme(), "mailto");
    const Taslak t = coz(kanca.acilanlar[0]);
    EXPECT_EQ(t.adres, destek::destek_eposta());
    EXPECT_EQ(t.konu, QStringLiteral("Tarvelo Rizu 1.5 — Hata / sorun"));
    // Outer spaces of the description are gone while its inner line break stays. The folder is
    // written with "~" for the home folder, so the mail does not carry the full path.
    EXPECT_EQ(
        t.govde,
        QStringLiteral(
            "Konu: Hata / sorun\nDönüş e-postası: ben@ornek.com\nProgram: Tarvelo Rizu 1.5\n\n"
            "Fatura kaydederken hata verdi.\nİkinci satır.\n\nRapor klasörü: "
            "~/Tarvelo_Cari_hata_raporlari/") +
            raporlar()[0] +
            QStringLiteral("\n(hata_raporu.txt ve ekran.png dosyalarını bu e-postaya ekleyin)"));
    EXPECT_EQ(kanca.acilanlar[1].toLocalFile(), klasor);

    QFile metin(klasor + "/hata_raporu.txt");
    ASSERT_TRUE(metin.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(metin.readAll())
                    .contains(QStringLiteral(
                        "Destek talebi (Hata / sorun):\nFatura kaydederken hata verdi.")));
    // The picture is of the settings dialog, not of the main window behind it.
    const QImage ekran(klasor + "/ekran.png");
    ASSERT_FALSE(ekran.isNull());
    EXPECT_EQ(ekran.size(), a.size());
    // Without this, a picture of the main window could pass the size check above when both windows
    // happen to be equally large.
    EXPECT_NE(ekran.size(), w->size());
    // The dialog stays as it was for another try.
    EXPECT_NE(a.result(), QDialog::Accepted);
    EXPECT_FALSE(a.d_aciklama->toPlainText().isEmpty());
}

// First the box is unticked, then it is ticked while the folder cannot be made. Both end in a
// draft without the folder line; an empty reply address appears in it as "-".
TEST_F(Destek, DraftWithoutReportAndWithAReportThatCannotBeWritten) {
    AyarlarDialog& a = ac();
    a.d_aciklama->setPlainText("Soru");
    a.d_rapor->setChecked(false);
    a.talep_b->click();
    ASSERT_EQ(kanca.acilanlar.size(), 1);
    const Taslak t = coz(kanca.acilanlar[0]);
    EXPECT_TRUE(t.govde.contains(QStringLiteral("Dönüş e-postası: -\n")));
    EXPECT_FALSE(t.govde.contains(QStringLiteral("Rapor klasörü")));
    EXPECT_FALSE(QFileInfo::exists(rapor_koku()));
    EXPECT_EQ(w->kullanici_ayar.metin("destek_eposta"), "");

    // A home folder where no report folder can be made: the draft opens all the same.
    dosya_yaz(rapor_koku(), "engel");
    // A plain file now occupies the path of the report root, so no folder can be created there.
    a.d_rapor->setChecked(true);
    kanca.acilanlar.clear();
    a.talep_b->click();
    EXPECT_TRUE(kanca.kutular.isEmpty());
    // Only the draft is opened; with no report there is no folder to show, and the failure raises
    // no message box.
    ASSERT_EQ(kanca.acilanlar.size(), 1);
    EXPECT_FALSE(coz(kanca.acilanlar[0]).govde.contains(QStringLiteral("Rapor klasörü")));
}

// The window's destek_eposta is changed between clicks to show when it is read: the note takes it
// while the dialog is built, the draft on each click.
TEST_F(Destek, RecipientFromTheVersionDocumentOnlyWhenPlain) {
    w->kullanici_ayar[QStringLiteral("destek_eposta")] = QStringLiteral("kayitli@ornek.com");
    w->destek_eposta = QStringLiteral("yardim@tarvelo.com.tr");
    AyarlarDialog& a = ac();
    EXPECT_EQ(a.d_eposta->text(), "kayitli@ornek.com");
    EXPECT_TRUE(a.d_not->text().endsWith(QStringLiteral("Destek adresi: yardim@tarvelo.com.tr")));
    a.d_rapor->setChecked(false);
    a.d_aciklama->setPlainText("x");
    a.talep_b->click();
    EXPECT_EQ(coz(kanca.acilanlar.last()).adres, "yardim@tarvelo.com.tr");
    // Arriving while the dialog is open: the draft follows, the note does not.
    w->destek_eposta = QStringLiteral("yeni@tarvelo.com.tr");
    a.talep_b->click();
    EXPECT_EQ(coz(kanca.acilanlar.last()).adres, "yeni@tarvelo.com.tr");
    EXPECT_TRUE(a.d_not->text().endsWith(QStringLiteral("yardim@tarvelo.com.tr")));
    // An address that is not one plain mailbox never becomes the recipient.
    w->destek_eposta = QStringLiteral("a@b.com?cc=c@d.com");
    a.talep_b->click();
    EXPECT_EQ(coz(kanca.acilanlar.last()).adres, destek::destek_eposta());
    w->destek_eposta.reset();
    EXPECT_TRUE(ac().d_not->text().endsWith(destek::destek_eposta()));
}

TEST_F(Destek, ManualReportFolderAndSite) {
    AyarlarDialog& a = ac();
    a.kitapcik_b->click();
    ASSERT_EQ(kanca.acilanlar.size(), 1);
    // Whether a manual lies on disk depends on the machine running the test, so both outcomes are
    // accepted: the local file if there is one, else the web address.
    if (destek::kitapcik_yolu("tr").isEmpty())
        EXPECT_EQ(
            kanca.acilanlar[0].toString(),
            QStringLiteral(
                "https://tarvelo.com.tr/assets/dosyalar/Tarvelo_Cari_Kullanim_Kitapcigi.pdf"));
    else
        EXPECT_EQ(kanca.acilanlar[0].toLocalFile(), destek::kitapcik_yolu("tr"));

    kanca.acilanlar.clear();
    a.raporlar_b->click();  // no report yet
    EXPECT_TRUE(kanca.acilanlar.isEmpty());
    EXPECT_EQ(metinler(), QStringList{QStringLiteral("Henüz hata raporu yok.")});
    EXPECT_FALSE(QFileInfo::exists(rapor_koku()));
    QDir().mkpath(rapor_koku());
    // The folder is still empty: that it exists is enough for the button to open it.
    a.raporlar_b->click();
    ASSERT_EQ(kanca.acilanlar.size(), 1);
    EXPECT_EQ(kanca.acilanlar[0].toLocalFile(), rapor_koku());

    EXPECT_EQ(a.site_b->text(), "tarvelo.com.tr");
    a.site_b->click();
    EXPECT_EQ(kanca.acilanlar.last().toString(), "https://tarvelo.com.tr");
}

TEST_F(Destek, AboutShowsTheVersionAndItsLinks) {
    AyarlarDialog& a = ac(QStringLiteral("Hakkında"));
    EXPECT_EQ(a.surum_lb->text(), QStringLiteral("Sürüm 1.5"));
    EXPECT_EQ(a.surum_lb->objectName(), "baslik");
    a.gizlilik_b->click();
    a.kosullar_b->click();
    a.gizlilik_b->click();
    // The privacy button is pressed twice, so three entries show that a repeated click opens its
    // page again.
    ASSERT_EQ(kanca.acilanlar.size(), 3);
    EXPECT_EQ(kanca.acilanlar[0].toString(), "https://tarvelo.com.tr/tr/privacy.html");
    EXPECT_EQ(kanca.acilanlar[1].toString(), "https://tarvelo.com.tr/tr/terms.html");
    EXPECT_EQ(kanca.acilanlar[2].toString(), "https://tarvelo.com.tr/tr/privacy.html");
}

TEST_F(Destek, UpdateCheckAlwaysAnswers) {
    // The server's handler captures this by reference and builds its reply anew for each request,
    // so assigning a new value changes the next answer without restarting the server.
    QByteArray surum = "1.5";
    yardim::DenemeSunucusu s([&](const yardim::DenemeIstegi&) {
        yardim::HttpCevap c;
        c.govde = R"({"cari":{"surum":")" + surum + R"("}})";
        c.basliklar = {{"Content-Type", "application/json"}};
        return c;
    });
    guncelleme::adres_ayarla(QUrl(QString::fromLatin1(s.adres())));
    guncelleme::zaman_asimi_ayarla(3000);
    AyarlarDialog& a = ac(QStringLiteral("Hakkında"));
    // Looks for a visible box among the window's children, since a closed one may remain there
    // hidden. It returns null until the answer has arrived, which is what bekle waits for.
    auto kutu = [&]() -> QMessageBox* {
        for (auto* k : w->findChildren<QMessageBox*>())
            if (k->isVisible()) return k;
        return nullptr;
    };
    a.guncelleme_b->click();
    // The check must be an ASSERT: the next lines dereference the box, and going on after a
    // timeout would use a null pointer.
    ASSERT_TRUE(bekle([&] { return kutu() != nullptr; }));
    EXPECT_EQ(kutu()->text(), QStringLiteral("En son sürümü kullanıyorsunuz (1.5)."));
    kutu()->close();
    QCoreApplication::processEvents();

    surum = "9.0";
    a.guncelleme_b->click();
    ASSERT_TRUE(bekle([&] { return kutu() != nullptr; }));
    EXPECT_TRUE(kutu()->text().contains("9.0")) << kutu()->text().toStdString();
    kutu()->close();

    s.durdur();
    // The server is stopped and the address points to a local port where nothing is expected to
    // answer, so the failure path runs without the internet.
    guncelleme::adres_ayarla(QUrl(QStringLiteral("http://127.0.0.1:9/surum.json")));
    a.guncelleme_b->click();
    ASSERT_TRUE(bekle([&] { return kutu() != nullptr; }));
    EXPECT_EQ(kutu()->text(),
              QStringLiteral("Sürüm bilgisi alınamadı (internet bağlantısını denetleyin)."));
    kutu()->close();
    guncelleme::zaman_asimi_ayarla(0);
}
