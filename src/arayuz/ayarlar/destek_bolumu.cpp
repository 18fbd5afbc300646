// Settings dialog: the support tab (support request as an e-mail draft with an
// optional error report, the user manual, the report folder, the maker's site) and the
// about tab (version, update check, terms and privacy pages).
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>

#include "arayuz/ana/ana.h"
#include "arayuz/ayarlar/ayarlar.h"
#include "arayuz/ayarlar/ic.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tema/tema.h"
#include "destek.h"
#include "surum.h"

namespace T = tema;

namespace {

// The support address the version document named, or empty.
QString guncel_adres(const AnaPencere* ana) { return ana->destek_eposta.value_or(QString()); }

}  // namespace

// Builds the page and keeps its inputs in members, which _talep reads when the button is clicked.
// The page has no parent here; the constructor puts it in a scroll area, which takes ownership.
QWidget* AyarlarDialog::_destek() {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(4, 14, 4, 4);
    l->setSpacing(8);
    l->addWidget(ayarlar::_baslik(QStringLiteral("Destek talebi")));

    auto* g = new QGridLayout;
    g->setHorizontalSpacing(10);
    konu = new QComboBox;
    konu->addItems(ayarlar::KONULAR);
    d_eposta = new QLineEdit;
    const QVariant kayitli = ana->kullanici_ayar.deger(QStringLiteral("destek_eposta"));
    // The stored setting is used only if it really is a string. A missing value or one of another
    // type leaves the field empty, and the placeholder shows instead.
    if (kayitli.typeId() == QMetaType::QString) d_eposta->setText(kayitli.toString());
    d_eposta->setPlaceholderText(QStringLiteral("ornek@firmaniz.com.tr"));
    g->addWidget(ortak::alan(QStringLiteral("Konu"), konu), 0, 0);
    g->addWidget(ortak::alan(QStringLiteral("Dönüş e-postanız"), d_eposta), 0, 1);
    l->addLayout(g);

    d_aciklama = new QPlainTextEdit;
    d_aciklama->setTabChangesFocus(true);  // Tab moves to the next field
    d_aciklama->setPlaceholderText(QStringLiteral("Ne yapıyordunuz, ne oldu, ne bekliyordunuz?"));
    l->addWidget(ortak::alan(QStringLiteral("Açıklama"), d_aciklama), 1);

    d_rapor = new QCheckBox(QStringLiteral(
        "Hata raporu ve ekran görüntüsü hazırla (sürüm, sistem; cari / fatura verisi konmaz)"));
    // The report is on by default; with the box cleared, _talep opens the draft alone.
    d_rapor->setChecked(true);
    l->addWidget(d_rapor);

    auto* d = new QHBoxLayout;
    talep_b = ortak::dugme(QStringLiteral("E-posta taslağını aç"), {}, QStringLiteral("birincil"));
    kitapcik_b = ortak::dugme(QStringLiteral("Kullanım kitapçığı"));
    raporlar_b = ortak::dugme(QStringLiteral("Hata raporları klasörü"));
    // The caption is just the host name, while a click opens the full SITE() address including its
    // scheme.
    site_b = ortak::dugme(QUrl(ayarlar::SITE()).host());
    connect(talep_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _talep(); }));
    connect(kitapcik_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { _kitapcik(); }));
    connect(raporlar_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { _raporlar_klasoru(); }));
    connect(site_b, &QPushButton::clicked, this,
            ortak::korumali(this, [] { ortak::url_ac(QUrl(ayarlar::SITE())); }));
    for (QPushButton* b : {talep_b, kitapcik_b, raporlar_b, site_b}) d->addWidget(b);
    d->addStretch(1);
    l->addLayout(d);

    // This address is worked out once, when the page is built. _talep works it out again on each
    // click, so a change to the main window's destek_eposta in between reaches the draft but not
    // this label.
    d_not =
        ayarlar::_not(QStringLiteral("Hiçbir şey kendiliğinden gönderilmez: e-posta programınızda "
                                     "hazır bir taslak açılır. Destek adresi: ") +
                      destek::eposta_adresi(guncel_adres(ana)));
    l->addWidget(d_not);
    return w;
}

// Turns the form into an e-mail draft: it requires a description, remembers the reply address,
// builds the report if wanted, and opens the draft followed by the report folder.
void AyarlarDialog::_talep() {
    const QString aciklama = d_aciklama->toPlainText().trimmed();
    // The text was trimmed above, so a description of only spaces or line breaks counts as empty
    // too.
    if (aciklama.isEmpty()) {
        ortak::hata(this, QStringLiteral("Kısa bir açıklama yazın."));
        return;
    }
    const QString eposta = d_eposta->text().trimmed();
    // Saved before the report is attempted, so a failed report doesn't lose the address. _destek
    // fills the field from this setting the next time the dialog is built. The address may be
    // empty, since only the description is required.
    ana->kullanici_ayar_yaz(QStringLiteral("destek_eposta"), eposta);
    std::optional<destek::Rapor> rapor;
    if (d_rapor->isChecked()) {
        // The report is optional to the request: if building it throws a standard exception, the
        // draft still opens, only without a report.
        try {
            // Creates missing parent folders as well, and a folder that already exists is no
            // error. _raporlar_klasoru looks for this same folder.
            QDir().mkpath(destek::KLASOR());
            // The picture is of this dialog alone, so no account or invoice data of the
            // main window goes into the report.
            rapor = destek::rapor_olustur(QStringLiteral("Destek talebi (") + konu->currentText() +
                                              QStringLiteral("):\n") + aciklama,
                                          this);
        } catch (const std::exception&) {
            rapor.reset();
        }
    }
    // The report is passed by pointer, null when the box is cleared or the report failed. It
    // points into the local `rapor`, which outlives this call.
    ortak::url_ac(QUrl(destek::talep_baglantisi(konu->currentText(), aciklama, eposta,
                                                rapor ? &*rapor : nullptr, guncel_adres(ana))));
    // Without a report there is no folder to show, so nothing more opens after the draft.
    if (rapor) ortak::klasor_ac(rapor->klasor);
}

void AyarlarDialog::_kitapcik() {
    // An empty path means there is no manual on this computer. The button then opens the copy on
    // the web site, whose file name comes from KITAP under the same "tr" key, so both branches
    // must use one language.
    const QString yol = destek::kitapcik_yolu(QStringLiteral("tr"));
    if (!yol.isEmpty())
        ortak::ac(yol);
    else
        ortak::url_ac(QUrl(ayarlar::SITE() + QStringLiteral("/assets/dosyalar/") +
                           destek::KITAP.value(QStringLiteral("tr"))));
}

void AyarlarDialog::_raporlar_klasoru() {
    const QString k = destek::KLASOR();
    // The folder may not exist until _talep has prepared a first report. Here it is not created:
    // the user gets a message instead of an empty folder. isDir is also false if a plain file has
    // that name.
    if (!QFileInfo(k).isDir()) {
        ortak::bilgi(this, QStringLiteral("Henüz hata raporu yok."));
        return;
    }
    ortak::klasor_ac(k);
}

// ---- About ------------------------------------------------------------------------------------

QWidget* AyarlarDialog::_hakkinda() {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(4, 14, 4, 4);
    l->setSpacing(8);

    auto* bas = new QHBoxLayout;
    auto* logo = new QLabel;
    // The logo and the text beside it share one row; the text column has the stretch, so it takes
    // the extra width.
    logo->setPixmap(T::logo_tam_pixmap(260));
    bas->addWidget(logo);
    auto* yazi = new QVBoxLayout;
    surum_lb = new QLabel(QStringLiteral("Sürüm ") + QString(surum::SURUM));
    surum_lb->setObjectName(QStringLiteral("baslik"));
    yazi->addWidget(surum_lb);
    yazi->addWidget(
        ayarlar::_not(QStringLiteral("Cari, tahsilat ve fatura takibi — internetsiz "
                                     "çalışır, verileriniz bilgisayarınızda kalır.")));
    bas->addLayout(yazi, 1);
    l->addLayout(bas);

    auto* d = new QHBoxLayout;
    guncelleme_b = ortak::dugme(QStringLiteral("Güncellemeleri denetle…"));
    // The check runs through the main window, which owns the update logic; this button only starts
    // it.
    connect(guncelleme_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { ana->guncelleme_denetle(true); }));
    d->addWidget(guncelleme_b);
    kosullar_b = ortak::dugme(QStringLiteral("Kullanım koşulları"));
    gizlilik_b = ortak::dugme(QStringLiteral("Gizlilik"));
    // Both page buttons get the same wiring from their pair of button and path. The paths start
    // with a slash because SITE() ends without one.
    for (const auto& [b, yol] : {std::pair{kosullar_b, QStringLiteral("/tr/terms.html")},
                                 std::pair{gizlilik_b, QStringLiteral("/tr/privacy.html")}}) {
        const QUrl adres(ayarlar::SITE() + yol);
        // The lambda copies `adres`, since the click comes long after this loop's local is gone. A
        // reference would dangle.
        connect(b, &QPushButton::clicked, this,
                ortak::korumali(this, [adres] { ortak::url_ac(adres); }));
        d->addWidget(b);
    }
    d->addStretch(1);
    l->addLayout(d);

    l->addWidget(ayarlar::_not(QStringLiteral(
        "Ön muhasebe programıdır; resmi muhasebe kaydı ve e-belge yerine geçmez. KDV hesapları "
        "yardımcı amaçlıdır; beyan için mali müşavirinizin kayıtları esastır.")));
    // Takes up the spare height, pushing the line about the maker to the bottom of the page.
    l->addStretch(1);
    l->addWidget(
        ayarlar::_not(QStringLiteral("Tarvelo Rizu, Tarvelo Yazılım tarafından geliştirilir.")));
    return w;
}
