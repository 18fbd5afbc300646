// The security tab on two year files of one company, offscreen: its three states, the
// password set, changed and removed in both files, the recovery code shown once, a year
// file that cannot be written named to the user, and no password left in a field.
#include <sqlite3.h>

#include <QLineEdit>
#include <QRegularExpression>

#include <QAbstractButton>
#include <QLabel>

#include "arayuz/ayarlar/ayarlar_ortak.h"
#include "arayuz/baslangic/baslangic.h"
#include "cekirdek/donem.h"
#include "cekirdek/ic.h"

using namespace ayarlar_test;

namespace {

// Checks the login settings against two year files of one company: v, which the dialog works on,
// and a second file the fixture prepares and closes. A test creates or removes the login through
// donem, opens a dialog, fills the fields and clicks, then compares three things: the page and
// messages shown, the settings in v, and those in the second file, read through a separate
// connection. Windows that block a click are answered by handlers, which must be registered before
// that click. The stored password has three meanings here: empty for no user, "YOK" for switched
// off, otherwise a digest.
class Guvenlik : public AyarlarTest {
  protected:
    void SetUp() override {
        AyarlarTest::SetUp();
        diger = tmp.yol("veri/Deneme Ltd 2026.kovd");
        veri::Veri d(diger);
        // Both files get the same company code; it marks the second as another year of the same
        // company, so a login change made in one is expected in the other.
        donem::_meta_yaz(d, "firma_kod", donem::firma_kod(*v));
        donem::_meta_yaz(d, "calisma_yili", 2026);
        // Closed here so that the fixture holds no connection that could get in the way when the
        // dialog writes to this file.
        d.kapat();
    }
    // A setting of the other year file, read without the data store.
    QString diger_ayar(const char* k) const {
        // Opened read-only, so looking at a setting cannot change the file under test.
        veri::Baglanti b(diger, veri::Baglanti::Kip::SaltOku);
        return b.deger("SELECT deger FROM ayar WHERE anahtar=?", {QString::fromLatin1(k)})
            .toString();
    }
    bool digerde_giris(const QString& ad, const QString& sifre) const {
        veri::Veri d(diger);
        // The result is kept in a variable because the file has to be closed before returning; a
        // connection left open could disturb the next write.
        const bool r = donem::giris_dogru(d, ad, sifre);
        d.kapat();
        return r;
    }
    // Answers the recovery-code window with "Tamam" and keeps the code shown.
    void kodu_bekle(QString* kod) {
        // Call this before the click that opens the window: the click does not return until the
        // window is answered. The pointer must stay valid until then.
        modal_gelince(QStringLiteral("Parolanız belirlendi"), [kod](QDialog* m) {
            // If the field is missing, the code stays empty and the caller's match against KOD
            // fails, so no check is needed here.
            if (auto* e = m->findChild<QLineEdit*>("kurtarma_kodu")) *kod = e->text();
            m->accept();
        });
    }
    QString diger;
};

// Three groups of four joined by hyphens, 14 characters in all, with both ends anchored. The
// digits 0 and 1 are outside the set.
const QRegularExpression KOD(QStringLiteral("^[A-Z2-9]{4}-[A-Z2-9]{4}-[A-Z2-9]{4}$"));

}  // namespace

TEST_F(Guvenlik, ThreeStatesOfTheLogin) {
    // A name without a password record, then a record without a name: no user.
    v->ayar_yaz("kullanici_adi", "ali");
    v->ayar_yaz("kullanici_sifre", "");
    // Two passes for two half-filled records. The first sees a name with an empty password; its
    // last lines then store a password without a name, which the second pass sees.
    for (int i = 0; i < 2; ++i) {
        AyarlarDialog& a = ac(QStringLiteral("Güvenlik"));
        EXPECT_TRUE(a.g_acik->isHidden());
        EXPECT_TRUE(a.g_kapali->isHidden());
        EXPECT_EQ(a.g_durum->text(),
                  QStringLiteral("Henüz kullanıcı yok: program açılırken giriş ekranında ilk "
                                 "kullanıcı ve parola oluşturulur."));
        v->ayar_yaz("kullanici_adi", "");
        v->ayar_yaz("kullanici_sifre", donem::_ozet("1234"));
    }
    donem::kullanici_olustur(*v, "Ali Veli", "1234");
    AyarlarDialog& a = ac();
    // isHidden is asked instead of isVisible because it tells whether the page itself was hidden;
    // a page on a tab that is not in front would count as not visible either way.
    EXPECT_FALSE(a.g_acik->isHidden());
    EXPECT_TRUE(a.g_kapali->isHidden());
    EXPECT_EQ(a.k_ad->text(), "Ali Veli");
    EXPECT_EQ(a.g_durum->text(),
              QStringLiteral("Parola AÇIK: program açılırken 'Ali Veli' kullanıcısının parolası "
                             "sorulur. Parola sorulmasın istiyorsanız mevcut parolayı yazıp "
                             "'Parolayı kaldır'a basın."));
    EXPECT_EQ(a.s_eski->echoMode(), QLineEdit::Password);
    EXPECT_EQ(a.s1->placeholderText(), QStringLiteral("değişmeyecekse boş bırakın"));
    EXPECT_EQ(a.kaldir_b->objectName(), "tehlike");
    donem::parola_kaldir(*v, "1234");
    // A new dialog is opened because the login was changed through donem, behind the back of the
    // one already open.
    AyarlarDialog& b = ac();
    EXPECT_TRUE(b.g_acik->isHidden());
    EXPECT_FALSE(b.g_kapali->isHidden());
    EXPECT_TRUE(b.g_durum->text().startsWith(QStringLiteral("Parola KAPALI: ")));
}

// One dialog goes through the whole cycle of change, removal and setting anew, so the later steps
// also show that its page follows the state without being reopened.
TEST_F(Guvenlik, PasswordIsChangedRemovedAndSetInEveryYearFile) {
    donem::kullanici_olustur(*v, "ali", "1234");
    // The login was created through v alone. That it already works in the other file is the
    // starting point; without it the later checks would prove little.
    ASSERT_TRUE(digerde_giris("ali", "1234"));
    const QString eski_kurtarma = diger_ayar("kurtarma_ozet");
    AyarlarDialog& a = ac(QStringLiteral("Güvenlik"));

    // Name and password through "Kaydet"; the recovery code stays.
    a.k_ad->setText("  Ayşe Kaya ");
    a.s_eski->setText("1234");
    a.s1->setText("yeni parola");
    a.s2->setText("yeni parola");
    a.kullanici_b->click();
    EXPECT_TRUE(kanca.kutular.isEmpty()) << metinler().join('|').toStdString();
    EXPECT_EQ(toastlar(), QStringList{QStringLiteral("Kullanıcı bilgisi kaydedildi.")});
    EXPECT_TRUE(donem::giris_dogru(*v, QStringLiteral("Ayşe Kaya"), "yeni parola"));
    EXPECT_TRUE(digerde_giris(QStringLiteral("Ayşe Kaya"), "yeni parola"));
    // The stored digest is compared as text: an equal value means the recovery code was left alone
    // while name and password changed.
    EXPECT_EQ(diger_ayar("kurtarma_ozet"), eski_kurtarma);
    EXPECT_EQ(a.k_ad->text(), QStringLiteral("Ayşe Kaya"));
    EXPECT_TRUE(a.g_durum->text().contains(QStringLiteral("'Ayşe Kaya'")));
    for (QLineEdit* e : {a.s_eski, a.s1, a.s2}) EXPECT_TRUE(e->text().isEmpty());

    // Removed: asked first, then "YOK" in both files and no recovery code.
    a.s_eski->setText("yeni parola");
    // The answer names the button to press. It has to be given, since the default of this question
    // is "Vazgeç" and would cancel the removal.
    kanca.cevaplar = {QStringLiteral("Parolayı kaldır")};
    a.kaldir_b->click();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].ikon, QMessageBox::Warning);
    EXPECT_EQ(kanca.kutular[0].varsayilan, QStringLiteral("Vazgeç"));
    EXPECT_TRUE(kanca.kutular[0].metin.startsWith(QStringLiteral("Parola kaldırılsın mı?\n\n")));
    // "YOK" differs from an empty value: the user's name remains and the login is only switched
    // off, so the page for setting a password appears, not the "no user" text.
    EXPECT_EQ(v->ayar("kullanici_sifre").toString(), "YOK");
    EXPECT_EQ(diger_ayar("kullanici_sifre"), "YOK");
    EXPECT_EQ(diger_ayar("kurtarma_ozet"), "");
    EXPECT_TRUE(a.g_acik->isHidden());
    EXPECT_FALSE(a.g_kapali->isHidden());
    EXPECT_TRUE(
        toastlar().contains(QStringLiteral("Parola kaldırıldı. Açılışta parola sorulmayacak.")));

    // Set again: the page turns before the code window shows; the code is shown once.
    QString kod;
    // Recorded inside the window's handler, because after the click returns the page has turned in
    // either order and the difference could no longer be seen.
    bool acik_gorundu = false;
    modal_gelince(QStringLiteral("Parolanız belirlendi"), [&](QDialog* m) {
        acik_gorundu = !a.g_acik->isHidden();
        if (auto* e = m->findChild<QLineEdit*>("kurtarma_kodu")) kod = e->text();
        m->accept();
    });
    a.p1->setText("ucuncu");
    a.p2->setText("ucuncu");
    a.belirle_b->click();
    EXPECT_TRUE(acik_gorundu);
    EXPECT_TRUE(KOD.match(kod).hasMatch()) << kod.toStdString();
    EXPECT_TRUE(a.p1->text().isEmpty() && a.p2->text().isEmpty());
    EXPECT_TRUE(digerde_giris(QStringLiteral("Ayşe Kaya"), "ucuncu"));
    EXPECT_TRUE(donem::giris_dogru(*v, QStringLiteral("Ayşe Kaya"), "ucuncu"));
    // The digest is made from the code without its hyphens, 12 characters. remove changes the
    // string in place, hence the copy.
    EXPECT_TRUE(donem::_ozet_dogru(QString(kod).remove('-'), diger_ayar("kurtarma_ozet")));
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());
}

// Every caption a message of the login or of this tab quotes is the caption of a button
// that is there: on the start screen or in this tab.
TEST_F(Guvenlik, MessagesQuoteOnlyButtonsThatExist) {
    // A user is needed first: the recovery button used below asks for the current password.
    donem::kullanici_olustur(*v, "ali", "1234");
    AyarlarDialog& a = ac();
    Giris g;
    // Captions are collected from both windows, trimmed, and buttons without text are left out.
    // The start screen is only constructed, which is enough for findChildren.
    QSet<QString> dugmeler;
    for (QWidget* w : {static_cast<QWidget*>(&a), static_cast<QWidget*>(&g)})
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (!b->text().trimmed().isEmpty()) dugmeler << b->text().trimmed();
    static const QRegularExpression TIRNAK(QStringLiteral("'([^']+)'"));
    // Returns how many quoted captions it found. The callers check that number, since a text
    // without quotes would otherwise pass with nothing examined.
    const auto denetle = [&](const QString& metin) {
        int n = 0;
        for (const auto& m : TIRNAK.globalMatch(metin)) {
            ++n;
            EXPECT_TRUE(dugmeler.contains(m.captured(1)))
                << "'" << m.captured(1).toStdString() << "' adlı düğme yok: " << metin.toStdString();
        }
        return n;
    };
    QStringList yazilar;
    // The texts are gathered while the window is open; after accept its labels may no longer be
    // there to read.
    modal_gelince(QStringLiteral("Parolanız belirlendi"), [&](QDialog* m) {
        for (QLabel* l : m->findChildren<QLabel*>()) yazilar << l->text();
        m->accept();
    });
    a.s_eski->setText("1234");
    a.kurtarma_b->click();
    ASSERT_FALSE(yazilar.isEmpty());
    int n = 0;
    for (const QString& y : yazilar) n += denetle(y);
    EXPECT_GE(n, 2);  // 'Parolayı kaldır' and 'Giriş'
    EXPECT_FALSE(yazilar.join(u' ').contains("Parola belirle"));
    // The tab's own state line (the user's name quoted in it is no caption).
    EXPECT_GE(denetle(QString(a.g_durum->text()).replace(QStringLiteral("'ali'"), QStringLiteral("ali"))), 1);
}

TEST_F(Guvenlik, NewRecoveryCodeIsShownOnceAndReplacesTheOld) {
    // The first code is returned in clear only here; the files hold its digest, so it is kept to
    // show later that it has stopped matching.
    const QString ilk = donem::kullanici_olustur(*v, "ali", "1234");
    AyarlarDialog& a = ac();
    // No handler is registered yet, so this click must end in the message and never reach the code
    // window.
    a.s_eski->setText("yanlis");
    a.kurtarma_b->click();
    EXPECT_EQ(metinler(),
              QStringList{QStringLiteral("Yeni kurtarma kodu için 'Mevcut parola' alanına "
                                         "parolanızı yazın.")});
    EXPECT_EQ(a.s_eski->text(), "yanlis");

    QString kod;
    kodu_bekle(&kod);
    a.s_eski->setText("1234");
    // Text in a field this action does not use; it has to survive the click that clears the
    // current password.
    a.s1->setText("kalir");
    a.kurtarma_b->click();
    ASSERT_TRUE(KOD.match(kod).hasMatch()) << kod.toStdString();
    EXPECT_NE(kod, ilk);
    EXPECT_TRUE(a.s_eski->text().isEmpty());
    EXPECT_EQ(a.s1->text(), "kalir");  // only the current password is cleared
    // The old code must fail as well as the new one match: a new digest that still accepted the
    // old code would not replace it.
    EXPECT_FALSE(donem::_ozet_dogru(QString(ilk).remove('-'), diger_ayar("kurtarma_ozet")));
    EXPECT_TRUE(donem::_ozet_dogru(QString(kod).remove('-'), diger_ayar("kurtarma_ozet")));
    EXPECT_TRUE(donem::_ozet_dogru(QString(kod).remove('-'), v->ayar("kurtarma_ozet")));
}

TEST_F(Guvenlik, RefusalsShowTheirTextAndWriteNothing) {
    donem::kullanici_olustur(*v, "ali", "1234");
    // The stored record itself is kept, so that even a rewrite with the same password would
    // probably show as a difference.
    const QString kayit = v->ayar("kullanici_sifre").toString();
    AyarlarDialog& a = ac();
    struct Durum {
        QString ad, eski, s1, s2, mesaj;
    };
    // Each row has a single fault, so the message tells which check refused it. " a " is one
    // character once trimmed, below the minimum of 2; "abc" twice is equal but has 3 characters,
    // below 4.
    const QList<Durum> durumlar = {
        {"ali", "", "", "", QStringLiteral("Mevcut parola yanlış.")},
        {"ali", "1234", "abcd", "", QStringLiteral("Yeni parolalar aynı değil.")},
        {" a ", "1234", "", "", QStringLiteral("Kullanıcı adı en az 2 karakter olmalı.")},
        {"veli", "1234", "abc", "abc", QStringLiteral("Parola en az 4 karakter olmalı.")},
        {"veli", "yanlis", "abcd", "abcd", QStringLiteral("Mevcut parola yanlış.")},
    };
    for (const Durum& d_ : durumlar) {
        // Emptied on each pass so that metinler holds the message of this row alone.
        kanca.kutular.clear();
        a.k_ad->setText(d_.ad);
        a.s_eski->setText(d_.eski);
        a.s1->setText(d_.s1);
        a.s2->setText(d_.s2);
        a.kullanici_b->click();
        EXPECT_EQ(metinler(), QStringList{d_.mesaj}) << d_.mesaj.toStdString();
        EXPECT_EQ(a.s_eski->text(), d_.eski);  // the fields keep what was typed
    }
    // The refused rows also carried the new name "veli", so the name is checked along with the
    // password: neither may be saved without the other.
    EXPECT_EQ(v->ayar("kullanici_adi").toString(), "ali");
    EXPECT_EQ(v->ayar("kullanici_sifre").toString(), kayit);

    // Removing: an empty password asks nothing; a wrong one asks, then refuses; a
    // cancelled question keeps everything.
    kanca.kutular.clear();
    a.s_eski->clear();
    a.kaldir_b->click();
    EXPECT_EQ(metinler(),
              QStringList{QStringLiteral(
                  "Parolayı kaldırmak için 'Mevcut parola' alanına parolanızı yazın.")});
    kanca.kutular.clear();
    a.s_eski->setText("yanlis");
    kanca.cevaplar = {QStringLiteral("Parolayı kaldır")};
    a.kaldir_b->click();
    // The question comes first and the password is checked after it is confirmed, so the refusal
    // is the second box.
    ASSERT_EQ(kanca.kutular.size(), 2);
    EXPECT_EQ(kanca.kutular[1].metin, QStringLiteral("Mevcut parola yanlış."));
    kanca.kutular.clear();
    a.s_eski->setText("1234");
    a.kaldir_b->click();  // default answer: "Vazgeç"
    EXPECT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(a.s_eski->text(), "1234");
    EXPECT_EQ(v->ayar("kullanici_sifre").toString(), kayit);

    // Setting while switched off: mismatch and a short password.
    donem::parola_kaldir(*v, "1234");
    AyarlarDialog& b = ac();
    // Two empty fields are equal, so they get past the comparison and are refused for their
    // length. "ab " is 3 characters even with its space counted.
    const QList<std::tuple<QString, QString, QString>> belirle = {
        {"abcd", "abce", QStringLiteral("Parolalar aynı değil.")},
        {"", "", QStringLiteral("Parola en az 4 karakter olmalı.")},
        {"ab ", "ab ", QStringLiteral("Parola en az 4 karakter olmalı.")},
    };
    for (const auto& [p1, p2, mesaj] : belirle) {
        kanca.kutular.clear();
        b.p1->setText(p1);
        b.p2->setText(p2);
        b.belirle_b->click();
        EXPECT_EQ(metinler(), QStringList{mesaj});
        EXPECT_EQ(b.p1->text(), p1);
    }
    EXPECT_EQ(v->ayar("kullanici_sifre").toString(), "YOK");
}

TEST_F(Guvenlik, YearFileThatCannotBeWrittenIsNamed) {
    donem::kullanici_olustur(*v, "ali", "1234");
    // A second connection holds the other year file locked during the save. The login is created
    // before this, so both files start out with "1234".
    veri::Baglanti kilit(diger);
    // With no waiting time, taking the lock fails at once if something else still holds the file.
    sqlite3_busy_timeout(kilit.db(), 0);
    kilit.q("BEGIN EXCLUSIVE");
    AyarlarDialog& a = ac();
    a.s_eski->setText("1234");
    a.s1->setText("degisen");
    a.s2->setText("degisen");
    a.kullanici_b->click();  // waits for the locked file, then goes on without it
    // Released before the checks, because digerde_giris opens the same file below.
    kilit.q("ROLLBACK");
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].ikon, QMessageBox::Warning);
    EXPECT_TRUE(kanca.kutular[0].metin.contains(QStringLiteral("\n• Deneme Ltd 2026.kovd")))
        << kanca.kutular[0].metin.toStdString();
    // The file that was written must not be listed, or the user would look for a fault in the
    // wrong year.
    EXPECT_FALSE(kanca.kutular[0].metin.contains(QStringLiteral("Deneme Ltd 2025.kovd")));
    EXPECT_TRUE(toastlar().isEmpty());  // never plain success
    EXPECT_TRUE(donem::giris_dogru(*v, "ali", "degisen"));
    EXPECT_TRUE(digerde_giris("ali", "1234"));                // that file keeps its former login
    EXPECT_FALSE(metinler().join(u' ').contains("degisen"));  // no password in a message
}

// The first pass closes with kapat_b and the second with kaydet_b, each on a new dialog, since
// clearing must not depend on which way it is left.
TEST_F(Guvenlik, NoPasswordStaysInAFieldOnceTheDialogCloses) {
    donem::kullanici_olustur(*v, "ali", "1234");
    for (int kapanis = 0; kapanis < 2; ++kapanis) {
        AyarlarDialog& a = ac();
        // p1 and p2 are on the page hidden while a password is set; they are filled too, because
        // hidden fields must be emptied as well.
        for (QLineEdit* e : {a.s_eski, a.s1, a.s2, a.p1, a.p2}) e->setText("gizli parola");
        if (kapanis == 0)
            a.kapat_b->click();
        else
            a.kaydet_b->click();
        for (QLineEdit* e : {a.s_eski, a.s1, a.s2, a.p1, a.p2})
            EXPECT_TRUE(e->text().isEmpty()) << kapanis;
        // The name is no secret and stays, which shows that only the password fields are cleared.
        EXPECT_EQ(a.k_ad->text(), "ali");
    }
}
