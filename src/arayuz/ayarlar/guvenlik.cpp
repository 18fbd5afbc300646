// Settings dialog: the security tab (the login user, its password and recovery code).
// Every action writes at once, to every year file of the company in the folder.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "arayuz/ayarlar/ayarlar.h"
#include "arayuz/ayarlar/ic.h"
#include "arayuz/baslangic/baslangic.h"
#include "arayuz/ortak/bekleme.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/deger.h"
#include "cekirdek/donem.h"

namespace D = donem;

namespace {

// Makes a field that masks what is typed, with an optional hint. It has no parent until the caller
// puts it into a layout.
QLineEdit* parola_alani(const QString& ipucu = {}) {
    auto* e = new QLineEdit;
    e->setEchoMode(QLineEdit::Password);
    if (!ipucu.isEmpty()) e->setPlaceholderText(ipucu);
    return e;
}

// Shows the recovery code once and wipes the text that held it.
void kodu_goster(QWidget* ust, QString& kod) {
    baslangic::kurtarma_kodu_goster(ust, kod);
    // The caller's own string is wiped, which is why it comes in by reference. clear() alone would
    // let the buffer go with the code still in it, so the characters are overwritten first.
    // Another QString sharing the same buffer would keep its text, because fill() detaches before
    // it writes.
    kod.fill(QLatin1Char(' '));
    kod.clear();
}

// The warning after a login change that some year files did not take: names them, so
// the user knows where the old login still holds.
QString atlanan_uyarisi(const QString& ne, const QStringList& atlanan) {
    // The first argument must be a complete sentence saying what did succeed, because the text
    // added here starts with a space and a new sentence.
    QString m = ne + QStringLiteral(
                         " Ancak şu yıl dosyalarına yazılamadı; onlarda eski giriş "
                         "bilgileri geçerli kalır:");
    for (const QString& a : atlanan) m += QStringLiteral("\n• ") + deger::ayrik(a);
    m += QStringLiteral(
        "\n\nDosyalar başka bir programda açık ya da salt okunur olabilir. Giriş bilgisini o "
        "yıllarda da değiştirmek için engeli kaldırıp işlemi yineleyin.");
    return m;
}

// After a login change: `tamam` when every year file took it, else `kismen` and the
// files that did not.
void sonucu_bildir(QWidget* ust, const QStringList& atlanan, const QString& tamam,
                   const QString& kismen) {
    if (atlanan.isEmpty())
        ortak::bildir(ust, tamam);
    else
        ortak::uyar(ust, atlanan_uyarisi(kismen, atlanan));
}

}  // namespace

// Builds two panels, one for changing or removing an existing password and one for setting a new
// password, and leaves it to _guvenlik_durum to choose which is seen. The actions follow one
// pattern: check the fields, do the work through ortak::uzun_is, clear the password fields, then
// report the year files that were skipped.
QWidget* AyarlarDialog::_guvenlik() {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(4, 14, 4, 4);
    l->setSpacing(10);
    l->addWidget(ayarlar::_baslik(QStringLiteral("Giriş kullanıcısı")));
    g_durum = ayarlar::_not(QString());
    l->addWidget(g_durum);

    g_acik = new QWidget;
    auto* al = new QVBoxLayout(g_acik);
    al->setContentsMargins(0, 0, 0, 0);
    auto* ag = new QGridLayout;
    ag->setHorizontalSpacing(10);
    k_ad = new QLineEdit;
    // Three actions read this one field: saving the user, renewing the recovery code and removing
    // the password.
    s_eski = parola_alani();
    s1 = parola_alani(QStringLiteral("değişmeyecekse boş bırakın"));
    s2 = parola_alani();
    ag->addWidget(ortak::alan(QStringLiteral("Kullanıcı adı"), k_ad), 0, 0);
    ag->addWidget(ortak::alan(QStringLiteral("Mevcut parola *"), s_eski), 0, 1);
    ag->addWidget(ortak::alan(QStringLiteral("Yeni parola"), s1), 1, 0);
    ag->addWidget(ortak::alan(QStringLiteral("Yeni parola (tekrar)"), s2), 1, 1);
    al->addLayout(ag);
    auto* ad = new QHBoxLayout;
    kullanici_b =
        ortak::dugme(QStringLiteral("Kaydet"), QStringLiteral("tamam"), QStringLiteral("birincil"));
    kurtarma_b = ortak::dugme(QStringLiteral("Yeni kurtarma kodu al…"));
    kaldir_b = ortak::dugme(QStringLiteral("Parolayı kaldır"), QStringLiteral("kapat"),
                            QStringLiteral("tehlike"));
    connect(kullanici_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { _kullanici_kaydet(); }));
    connect(kurtarma_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { _kurtarma_yenile(); }));
    connect(kaldir_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { _parola_kaldir(); }));
    ad->addWidget(kullanici_b);
    ad->addWidget(kurtarma_b);
    ad->addStretch(1);
    ad->addWidget(kaldir_b);
    al->addLayout(ad);
    l->addWidget(g_acik);

    g_kapali = new QWidget;
    auto* kl = new QVBoxLayout(g_kapali);
    kl->setContentsMargins(0, 0, 0, 0);
    auto* kg = new QGridLayout;
    kg->setHorizontalSpacing(10);
    p1 = parola_alani();
    p2 = parola_alani();
    kg->addWidget(ortak::alan(QStringLiteral("Yeni parola"), p1), 0, 0);
    kg->addWidget(ortak::alan(QStringLiteral("Yeni parola (tekrar)"), p2), 0, 1);
    kl->addLayout(kg);
    auto* kd = new QHBoxLayout;
    belirle_b = ortak::dugme(QStringLiteral("Parola belirle"), QStringLiteral("tamam"),
                             QStringLiteral("birincil"));
    connect(belirle_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { _parola_belirle(); }));
    kd->addWidget(belirle_b);
    kd->addStretch(1);
    kl->addLayout(kd);
    l->addWidget(g_kapali);

    l->addWidget(ayarlar::_not(QStringLiteral(
        "Parola dosyaya özeti (geri çözülemez) olarak yazılır. Parolayı unutursanız giriş "
        "ekranındaki 'Parolamı unuttum' ile kurtarma kodunu kullanın. Not: parola dosyayı "
        "şifrelemez, programdan açılmasını engeller — dosyanın kendisini korumak için Windows "
        "hesabınıza şifre koyun ve yedekleri güvenli yerde tutun. Değişiklikler firmanın tüm yıl "
        "dosyalarına uygulanır.")));
    l->addStretch(1);
    // Comes last because it writes to the name field, the status note and both panels, which must
    // exist by then.
    _guvenlik_durum();
    return w;
}

// Brings the tab in line with the data file, in one of three states: no user yet, password off,
// password on. It runs after the tab is built and after a change of user or password succeeds.
void AyarlarDialog::_guvenlik_durum() {
    const bool kapali = D::parolasiz(v());
    // Puts the stored name back into the field, so an edit that was not saved is lost at this
    // point.
    k_ad->setText(D::kullanici(v()));
    g_acik->setVisible(!kapali);
    g_kapali->setVisible(kapali);
    // With no user there is nothing to change or switch on, so this overrides the choice made just
    // above and hides both panels.
    if (!D::kullanici_var(v())) {
        g_acik->setVisible(false);
        g_kapali->setVisible(false);
        g_durum->setText(
            QStringLiteral("Henüz kullanıcı yok: program açılırken giriş ekranında ilk "
                           "kullanıcı ve parola oluşturulur."));
        return;
    }
    if (kapali)
        g_durum->setText(QStringLiteral(
            "Parola KAPALI: program açılırken parola sorulmaz, giriş ekranında 'Giriş'e basmak "
            "yeterli. Parolayı yeniden açmak için aşağıdan yeni parola belirleyin."));
    else
        g_durum->setText(QStringLiteral("Parola AÇIK: program açılırken '") +
                         deger::ayrik(D::kullanici(v())) +
                         QStringLiteral("' kullanıcısının parolası sorulur. Parola sorulmasın "
                                        "istiyorsanız mevcut parolayı yazıp 'Parolayı kaldır'a "
                                        "basın."));
}

void AyarlarDialog::_kullanici_kaydet() {
    // Two empty fields count as equal and pass, which is how a change of the name alone gets
    // through. The empty new password is then handed on as it is.
    if (s1->text() != s2->text()) {
        ortak::hata(this, QStringLiteral("Yeni parolalar aynı değil."));
        return;
    }
    QStringList atlanan;
    try {
        // Passwords are checked and made slowly on purpose: on a thread of their own.
        const QString eski = s_eski->text(), ad = k_ad->text(), yeni = s1->text();
        // The texts were copied out of the widgets first, because widgets may be used on the GUI
        // thread only. The lambda borrows them and the list of skipped files by reference, so it
        // relies on uzun_is returning after the work has ended.
        ortak::uzun_is(this, QStringLiteral("Kullanıcı bilgisi kaydediliyor…"),
                       [&] { D::kullanici_degistir(v(), eski, ad, yeni, &atlanan); });
    } catch (const hata::DegerHatasi& e) {
        // The fields keep their content, so the user can correct the entry and try again.
        // Exceptions of another type are not caught here and go on to the korumali wrapper around
        // the click.
        ortak::hata(this, e.mesaj());
        return;
    }
    // Reached on success only. The typed passwords are taken out of the dialog before the status
    // is refreshed and the message appears.
    for (QLineEdit* e : {s_eski, s1, s2}) e->clear();
    _guvenlik_durum();
    sonucu_bildir(this, atlanan, QStringLiteral("Kullanıcı bilgisi kaydedildi."),
                  QStringLiteral("Kullanıcı bilgisi bu dosyaya kaydedildi."));
}

void AyarlarDialog::_kurtarma_yenile() {
    QStringList atlanan;
    QString kod;
    try {
        const QString eski = s_eski->text();
        // The new code comes back as the result of the work and is held in a local string until
        // kodu_goster has shown and wiped it.
        kod = ortak::uzun_is(this, QStringLiteral("Kurtarma kodu yenileniyor…"),
                             [&] { return D::kurtarma_yenile(v(), eski, &atlanan); });
    } catch (const hata::DegerHatasi&) {
        // Any DegerHatasi is answered with this one request for the current password; the error's
        // own text is not shown.
        ortak::hata(this, QStringLiteral("Yeni kurtarma kodu için 'Mevcut parola' alanına "
                                         "parolanızı yazın."));
        return;
    }
    // Just the current password is cleared. A new name or password being typed in the same panel
    // is not part of this action and stays.
    s_eski->clear();
    kodu_goster(this, kod);
    // The code window has already told the user that the action worked, so a further message
    // appears only when some year file was skipped.
    if (!atlanan.isEmpty())
        ortak::uyar(
            this,
            atlanan_uyarisi(QStringLiteral("Yeni kurtarma kodu bu dosyaya kaydedildi."), atlanan));
}

void AyarlarDialog::_parola_kaldir() {
    // Asked before the confirmation, so that nobody confirms a removal that lacks its password.
    if (s_eski->text().isEmpty()) {
        ortak::hata(this, QStringLiteral("Parolayı kaldırmak için 'Mevcut parola' alanına "
                                         "parolanızı yazın."));
        return;
    }
    if (!ortak::sor(this,
                    QStringLiteral("Parola kaldırılsın mı?\n\nProgram açılırken parola sorulmaz; "
                                   "bilgisayarı kullanan herkes programı açabilir. Parolayı sonra "
                                   "yine buradan belirleyebilirsiniz."),
                    {.evet = QStringLiteral("Parolayı kaldır"), .tehlikeli = true}))
        return;
    QStringList atlanan;
    try {
        // Read after the question has been answered and copied here, since the worker must not
        // touch the field.
        const QString eski = s_eski->text();
        ortak::uzun_is(this, QStringLiteral("Parola kaldırılıyor…"),
                       [&] { D::parola_kaldir(v(), eski, &atlanan); });
    } catch (const hata::DegerHatasi& e) {
        ortak::hata(this, e.mesaj());
        return;
    }
    // The new password fields are emptied as well, so that nothing typed there waits in the panel
    // if it is shown again later.
    for (QLineEdit* e : {s_eski, s1, s2}) e->clear();
    _guvenlik_durum();
    sonucu_bildir(this, atlanan, QStringLiteral("Parola kaldırıldı. Açılışta parola sorulmayacak."),
                  QStringLiteral("Parola bu dosyada kaldırıldı."));
}

// Used while the password is off, so no current password is asked for. Setting one also produces a
// recovery code, which has to be shown here because the local copy is wiped straight afterwards.
void AyarlarDialog::_parola_belirle() {
    // Equality is the one check made here, and two empty fields pass it. Whether a password is
    // acceptable is decided by D::parola_belirle, whose message is shown below.
    if (p1->text() != p2->text()) {
        ortak::hata(this, QStringLiteral("Parolalar aynı değil."));
        return;
    }
    QStringList atlanan;
    QString kod;
    try {
        const QString yeni = p1->text();
        kod = ortak::uzun_is(this, QStringLiteral("Parola belirleniyor…"),
                             [&] { return D::parola_belirle(v(), yeni, {}, &atlanan); });
    } catch (const hata::DegerHatasi& e) {
        ortak::hata(this, e.mesaj());
        return;
    }
    p1->clear();
    p2->clear();
    // Refreshed before the code window opens, so the tab behind it already shows the new state.
    _guvenlik_durum();
    kodu_goster(this, kod);
    if (!atlanan.isEmpty())
        ortak::uyar(
            this, atlanan_uyarisi(QStringLiteral("Parola ve kurtarma kodu bu dosyaya kaydedildi."),
                                  atlanan));
}
