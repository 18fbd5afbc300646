// New company dialog: the first year file of a new company.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "arayuz/baslangic/baslangic.h"
#include "arayuz/baslangic/ic.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/deger.h"
#include "cekirdek/donem.h"
#include "cekirdek/kontrol.h"
#include "cekirdek/veri.h"

// Building the form touches no disk; the file is made only in _olustur, which sets v just before
// accept. A caller may read v only after the dialog returns Accepted. The fields unvan, vno and vd
// can be filled from outside before the dialog is shown, as Giris::_eski does.
YeniFirma::YeniFirma(QWidget* ust) : QDialog(ust) {
    setWindowTitle(QStringLiteral("Yeni firma"));
    setMinimumWidth(520);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(22, 20, 22, 16);
    l->setSpacing(10);

    auto* baslik = new QLabel(QStringLiteral("Yeni firma"));
    baslik->setObjectName(QStringLiteral("baslik"));
    l->addWidget(baslik);
    auto* not_ = new QLabel(
        QStringLiteral("Her firma ayrı bir veri dosyasında tutulur. Diğer bilgileri sonra Ayarlar "
                       "→ Firma bilgileri'nden tamamlayabilirsiniz."));
    not_->setObjectName(QStringLiteral("etiket"));
    not_->setWordWrap(true);
    l->addWidget(not_);

    unvan = new QLineEdit;
    ortak::metin_suz(unvan);
    unvan->setPlaceholderText(QStringLiteral("örn. Dorvak Metal Makina Ltd. Şti."));
    vno = new QLineEdit;
    vno->setPlaceholderText(QStringLiteral("10 hane VKN ya da 11 hane TCKN"));
    ortak::ipucu_sigsin(vno);
    vd = new QLineEdit;
    klasor = new QLineEdit(veri::varsayilan_klasor());
    sec_b = ortak::dugme(QStringLiteral("Seç…"));
    vazgec_b = ortak::dugme(QStringLiteral("Vazgeç"));
    olustur_b = ortak::dugme(QStringLiteral("Oluştur"), QStringLiteral("tamam"),
                             QStringLiteral("birincil"));

    l->addWidget(ortak::alan(QStringLiteral("Firma ünvanı *"), unvan));
    auto* vergi = new QHBoxLayout;
    vergi->addWidget(ortak::alan(QStringLiteral("Vergi no / TCKN"), vno));
    vergi->addWidget(ortak::alan(QStringLiteral("Vergi dairesi"), vd));
    l->addLayout(vergi);
    auto* kl = new QHBoxLayout;
    kl->addWidget(ortak::alan(QStringLiteral("Veri klasörü"), klasor), 1);
    kl->addWidget(sec_b, 0, Qt::AlignBottom);
    l->addLayout(kl);
    auto* alt = new QHBoxLayout;
    alt->addStretch(1);
    alt->addWidget(vazgec_b);
    alt->addWidget(olustur_b);
    l->addLayout(alt);

    // Enter in a field creates the company, never picks the folder.
    baslangic::_varsayilansiz(this);
    // Has to follow _varsayilansiz, which takes the role from the buttons that exist by then, this
    // one included.
    olustur_b->setDefault(true);
    ortak::kaydet_kisayolu(this, olustur_b);

    connect(sec_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _sec(); }));
    connect(vazgec_b, &QPushButton::clicked, this, &QDialog::reject);
    connect(olustur_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _olustur(); }));
}

// A cancelled folder choice comes back as empty text and leaves the typed folder as it was.
void YeniFirma::_sec() {
    const QString k = ortak::klasor_sor(this, QStringLiteral("Veri klasörü"), klasor->text());
    if (!k.isEmpty()) klasor->setText(k);
}

// Every check that fails returns with the dialog still open and the fields untouched, so the user
// can correct one value and try again.
void YeniFirma::_olustur() {
    const QString un = unvan->text().trimmed();
    if (un.isEmpty()) {
        ortak::hata(this, QStringLiteral("Firma ünvanını girin."));
        return;
    }
    // The tax number is optional: an empty result skips the check, and an invalid one still passes
    // if the user says yes. The company gets this cleaned value, not the typed text.
    const QString no = kontrol::rakam(vno->text());
    if (!no.isEmpty() && !kontrol::vergi_no_gecerli(no) &&
        !ortak::sor(this, QStringLiteral("Vergi numarası geçersiz görünüyor. Devam edilsin mi?")))
        return;
    QString k = klasor->text().trimmed();
    if (k.isEmpty()) k = veri::varsayilan_klasor();
    // The year comes from the computer's clock. If dosya_adi gives "Deneme" in 2025, the name is
    // "Deneme 2025" plus UZANTI, so the same title can be used again in another year or another
    // folder.
    const QString yol =
        QDir(k).filePath(ortak::dosya_adi(un) + QLatin1Char(' ') +
                         QString::number(QDate::currentDate().year()) + veri::UZANTI);
    // Asked before yeni_firma runs, so a file that already holds a company is reported and not
    // written over.
    if (QFileInfo::exists(yol)) {
        ortak::hata(this, QStringLiteral("Bu adla bir veri dosyası zaten var:\n") +
                              deger::ayrik(yol) +
                              QStringLiteral("\n\nBaşlangıç ekranındaki 'Dosya aç' ile açabilirsiniz."));
        return;
    }

    // Built under a temporary name and put in place whole: a cut never leaves a half-made
    // file under the company's name.
    baslangic::VeriP d;
    try {
        d = donem::yeni_firma(yol, {{"unvan", un}, {"vergi_no", no}, {"vergi_dairesi", vd->text().trimmed()}});
    } catch (const std::exception& e) {
        ortak::hata(this, QStringLiteral("Dosya oluşturulamadı: ") + ortak::hata_metni(e));
        return;
    }
    // v is set only after the creation has succeeded; after an error it keeps its former value and
    // the dialog stays open.
    v = d;
    accept();
}
