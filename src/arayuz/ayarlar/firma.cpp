// Settings dialog: the company tab (company card, tax-number check, province and
// district, logo).
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "arayuz/ayarlar/ayarlar.h"
#include "arayuz/ayarlar/ic.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/donem.h"
#include "cekirdek/il_ilce.h"
#include "cekirdek/kontrol.h"
#include "cekirdek/logo.h"

namespace T = tema;
namespace K = kontrol;

namespace {

// A null value gives an empty text, so the result can go straight into a field or a combo box.
QString metin(const Kayit& k, const char* ad) {
    const QVariant d = k.deger(QString::fromLatin1(ad));
    return d.isNull() ? QString() : d.toString();
}

}  // namespace

// Fills the tab from one copy of the company card read at the start. Plain text fields are
// registered in f under their card key, while the address, province, district and logo have
// members of their own. Signals are connected after the stored values are in place, so loading
// does not count as an edit.
QWidget* AyarlarDialog::_firma() {
    const Kayit kart = v().firma();
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    g->setContentsMargins(4, 14, 4, 4);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(9);
    // Entries from an earlier build would point at that build's line edits, so the map starts
    // empty.
    f.clear();

    // One key serves both for reading the card and for finding the field in f later, so a misspelt
    // key gives a field that is out of step with the card. The line edit is returned for the
    // callers that attach something more to it. The last argument is the number of grid columns
    // taken.
    auto satir = [&](const char* anahtar, const QString& baslik, int r, int c, int cs = 1) {
        auto* e = new QLineEdit(metin(kart, anahtar));
        e->setCursorPosition(0);  // a long stored text shows its beginning
        f.insert(QString::fromLatin1(anahtar), e);
        g->addWidget(ortak::alan(baslik, e), r, c, 1, cs);
        return e;
    };

    ortak::metin_suz(satir("unvan", QStringLiteral("Ünvan *"), 0, 0, 3));
    QLineEdit* vno = satir("vergi_no", QStringLiteral("Vergi no / TCKN *"), 1, 0);
    vno_durum = new QLabel;
    vno_durum->setObjectName(QStringLiteral("etiket"));
    // The stored number is already in the field by now and sends no signal, which is why the end
    // of this method calls _vno_bak once by hand.
    connect(vno, &QLineEdit::textChanged, this, [this](const QString& s) { _vno_bak(s); });
    satir("vergi_dairesi", QStringLiteral("Vergi dairesi"), 1, 1);
    g->addWidget(vno_durum, 2, 0);

    f_adres = new QPlainTextEdit(metin(kart, "adres"));
    f_adres->setTabChangesFocus(true);  // Tab moves to the next field
    f_adres->setFixedHeight(56);
    g->addWidget(ortak::alan(QStringLiteral("Adres"), f_adres), 3, 0, 1, 3);

    f_il = new QComboBox;
    f_il->setEditable(true);
    f_il->addItem(QString());
    f_il->addItems(il_ilce::ILLER());
    // On an editable box this sets the text even when no entry matches, so a stored name missing
    // from the list still shows.
    f_il->setCurrentText(metin(kart, "il"));
    f_ilce = new QComboBox;
    f_ilce->setEditable(true);
    f_ilce->addItem(QString());
    f_ilce->addItems(il_ilce::ilceleri_getir(metin(kart, "il")));
    f_ilce->setCurrentText(metin(kart, "ilce"));
    // Connected after both boxes are filled. Earlier, setting the stored province would run
    // _il_degisti, which empties the district list.
    connect(f_il, &QComboBox::currentTextChanged, this,
            [this](const QString& il) { _il_degisti(il); });
    g->addWidget(ortak::alan(QStringLiteral("İl"), f_il), 4, 0);
    g->addWidget(ortak::alan(QStringLiteral("İlçe"), f_ilce), 4, 1);

    satir("posta_kodu", QStringLiteral("Posta kodu"), 4, 2);
    // Below the logo the rows take its column too: an address, a site or a branch name
    // shows whole.
    satir("tel", QStringLiteral("Telefon"), 5, 0);
    satir("eposta", QStringLiteral("E-posta"), 5, 1, 2);
    satir("web", QStringLiteral("Web sitesi"), 5, 3);
    satir("iban", QStringLiteral("IBAN (faturada görünür)"), 6, 0, 2);
    satir("banka", QStringLiteral("Banka"), 6, 2, 2);
    satir("mersis", QStringLiteral("MERSİS no"), 7, 0);
    satir("ticaret_sicil", QStringLiteral("Ticaret sicil no"), 7, 1);

    auto* logo_kart = new QFrame;
    logo_kart->setObjectName(QStringLiteral("kart"));
    auto* lk = new QVBoxLayout(logo_kart);
    lk->setContentsMargins(10, 8, 10, 8);
    lk->addWidget(ayarlar::_baslik(QStringLiteral("Logo")));
    logo_on = new QLabel;
    logo_on->setFixedHeight(70);
    logo_on->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lk->addWidget(logo_on);
    auto* ld = new QHBoxLayout;
    logo_sec_b = ortak::dugme(QStringLiteral("Logo seç…"));
    connect(logo_sec_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { _logo_sec(); }));
    logo_kaldir_b = ortak::dugme(QStringLiteral("Kaldır"), {}, QStringLiteral("duz"));
    connect(logo_kaldir_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { _logo_ayarla({}); }));
    ld->addWidget(logo_sec_b);
    ld->addWidget(logo_kaldir_b);
    ld->addStretch(1);
    lk->addLayout(ld);
    // The logo card takes rows 0 to 3 of the fourth column, so the fields in those rows must stay
    // within the first three.
    g->addWidget(logo_kart, 0, 3, 4, 1);

    const QVariant logo = kart.deger(QStringLiteral("logo"));
    _logo = logo.isNull() ? QByteArray() : logo.toByteArray();
    // The argument is the member itself, so the assignment inside is a self-assignment, which
    // QByteArray handles. The call is here to draw the preview and needs logo_on to exist.
    _logo_ayarla(_logo);

    g->addWidget(ayarlar::_not(QStringLiteral("Bu bilgiler fatura, ekstre, makbuz ve mutabakat "
                                              "çıktılarının üstünde yer alır.")),
                 8, 0, 1, 4);

    // The working year and when its carry-over is offered.
    g->addWidget(
        ayarlar::_baslik(QStringLiteral("Çalışma yılı: ") + QString::number(donem::yil(v()))), 9,
        0, 1, 4);
    QLabel* devir = ayarlar::_not(donem::devir_bilgisi(v()));
    g->addWidget(devir, 10, 0, 1, 4);
    g->setRowStretch(11, 1);
    g->setColumnStretch(3, 1);
    _vno_bak(vno->text());
    return w;
}

// Runs on each change of the tax number and judges what K::rakam makes of the text, not the raw
// text. The verdict is information for the user: nothing here stops a number from being typed or
// kept.
void AyarlarDialog::_vno_bak(const QString& s) {
    const QString r = K::rakam(s);
    if (r.isEmpty()) {
        // An empty number is not an error, so the verdict disappears. The colour of the last
        // verdict stays on the label but has no text to show on.
        vno_durum->setText(QString());
        return;
    }
    if (K::vergi_no_gecerli(r)) {
        vno_durum->setText(QStringLiteral("✓ Geçerli ") + K::vergi_no_turu(r));
        vno_durum->setStyleSheet(QStringLiteral("color:") + QLatin1String(T::YESIL) + u';');
    } else {
        vno_durum->setText(QStringLiteral("Geçersiz numara"));
        vno_durum->setStyleSheet(QStringLiteral("color:") + QLatin1String(T::KIRMIZI) + u';');
    }
}

// The province box is editable, so this also runs for half-typed names, once per change of the
// text. The blank entry goes in first and becomes the current one, so the old province's district
// does not stay selected under the new one.
void AyarlarDialog::_il_degisti(const QString& il) {
    f_ilce->clear();
    f_ilce->addItem(QString());
    f_ilce->addItems(il_ilce::ilceleri_getir(il));
}

// Each early return leaves the current logo as it was. The chosen image goes no further than _logo
// and the preview.
void AyarlarDialog::_logo_sec() {
    const QString yol = ortak::dosya_sor(this, QStringLiteral("Logo"), {},
                                         QStringLiteral("Resim (*.png *.jpg *.jpeg *.bmp)"));
    if (yol.isEmpty()) return;
    // Decoded by its content, whatever its name says; only the re-encoded image is kept,
    // within 800 × 800 pixels.
    const logo::Logo l = logo::dosyadan(yol);
    // Tested before the general failure, so that the user hears the limits instead of "could not
    // be read".
    if (l.durum == logo::Durum::Buyuk) {
        ortak::hata(this, QStringLiteral("Resim çok büyük: en çok 8 MB ve 20000 piksel olabilir."));
        return;
    }
    if (l.durum != logo::Durum::Tamam) {
        ortak::hata(this, QStringLiteral("Resim okunamadı."));
        return;
    }
    _logo_ayarla(l.png);
}

// Sets the logo bytes and the preview together; loading, choosing and removing a logo all come
// through here. The member is assigned before the empty check, so that removing a logo is recorded
// too.
void AyarlarDialog::_logo_ayarla(const QByteArray& veri) {
    _logo = veri;
    if (veri.isEmpty()) {
        // A QLabel shows either a picture or a text, and setting one drops the other. The text
        // therefore has to come second.
        logo_on->setPixmap(QPixmap());
        logo_on->setText(QStringLiteral("(logo yok)"));
        return;
    }
    QPixmap p;
    logo_on->setText(QString());
    // The picture is fitted into 200 × 64 with its proportions kept: 800 × 400 is scaled by 0.16
    // to 128 × 64, inside the label's fixed height of 70. Bytes that do not decode give an empty
    // preview, while _logo still holds them.
    if (p.loadFromData(veri))
        logo_on->setPixmap(p.scaled(200, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        logo_on->setPixmap(QPixmap());
}
