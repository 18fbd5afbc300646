// Settings dialog: the backup tab (when, what and where to back up, how long dated
// backups stay), the list of recent backups and the backup actions: back up now, open
// the Excel copy or the folder, restore.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "arayuz/ana/ana.h"
#include "arayuz/ayarlar/ayarlar.h"
#include "arayuz/ayarlar/ic.h"
#include "arayuz/baslangic/baslangic.h"
#include "arayuz/ortak/bekleme.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/deger.h"
#include "cekirdek/donem.h"

namespace Y = yedek;

namespace {

// Explanations for the choices of backup time, found by key and not by position. The keys must
// match those of Y::ZAMANLAR: a choice without an entry here shows an empty note.
const QList<std::pair<QString, QString>> ACIKLAMALAR = {
    {QStringLiteral("islem"),
     QStringLiteral("Her kayıttan birkaç saniye sonra arka planda 'son durum' yedeği güncellenir; "
                    "ayrıca her gün için tarihli bir kopya saklanır.")},
    {QStringLiteral("kapanis"),
     QStringLiteral(
         "Program kapatılırken 'son durum' yedeği alınır; ayrıca her gün için tarihli bir "
         "kopya saklanır.")},
    {QStringLiteral("gunluk"),
     QStringLiteral("Günün ilk açılışında (ya da kapanışında) bir kez yedek alınır.")},
    {QStringLiteral("haftalik"),
     QStringLiteral("Haftada bir kez, açılışta ya da kapanışta yedek alınır.")},
    {QStringLiteral("elle"),
     QStringLiteral("Otomatik yedek alınmaz; 'Şimdi yedekle' düğmesini kullanın. Önerilmez.")},
};

const QString AYRAC = QStringLiteral("   \u00B7   ");
const QString BOS_LISTE = QStringLiteral("Henüz yedek yok.");

// The Excel copy of a backup: the same path with ".xlsx" in place of its extension.
QString excel_yolu(const QString& yedek_yolu) {
    // completeBaseName drops the last extension only, so "Deneme Ltd. 2025_SON.kovd" gives "Deneme
    // Ltd. 2025_SON.xlsx". baseName would stop at the first dot and lose the year.
    const QFileInfo fi(yedek_yolu);
    return fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".xlsx"));
}

// The kind of a backup by its file name.
QString tur(const QString& ad) {
    // The "_SON" ending is tested first and wins. A name with neither mark, such as
    // "Deneme_20250314_091500.kovd", counts as a dated backup.
    if (ad.endsWith(QStringLiteral("_SON.kovd"))) return QStringLiteral("son durum");
    if (ad.contains(QStringLiteral("_elle"))) return QStringLiteral("elle");
    return QStringLiteral("tarihli");
}

// A backup named for the user: its file name whole, then its year (read from the file)
// and when it was taken (from its name, else the file's time).
QString yedek_tanimi(const QString& yol) {
    // For "Deneme_20250314_091500_elle.kovd" the two groups are 20250314 and 091500, shown as
    // 14.03.2025 and 09:15:00. The label after the stamp is optional in the pattern.
    const QFileInfo fi(yol);
    static const QRegularExpression damga(
        QStringLiteral(R"(_(\d{8})_(\d{6})(?:_[a-z_]+)?\.kovd$)"));
    QDateTime zaman;
    if (const auto m = damga.match(fi.fileName()); m.hasMatch())
        zaman = QDateTime::fromString(m.captured(1) + m.captured(2),
                                      QStringLiteral("yyyyMMddHHmmss"));
    // Covers two cases: a name with no stamp, such as one ending in "_SON.kovd", and a stamp whose
    // digits form no real date, such as month 13.
    if (!zaman.isValid()) zaman = fi.lastModified();
    QStringList parca;
    // The year is left out when the file gives no information or its year is not positive; the
    // rest of the description still stands.
    if (const auto b = donem::dosya_bilgi(yol); b && b->tam(QStringLiteral("yil")) > 0)
        parca << QString::number(b->tam(QStringLiteral("yil"))) + QStringLiteral(" yılı");
    parca << zaman.toString(QStringLiteral("dd.MM.yyyy"))
          << QStringLiteral("saat ") + zaman.toString(QStringLiteral("HH:mm:ss"));
    return deger::ayrik(fi.fileName()) + u'\n' + parca.join(QStringLiteral(" · "));
}

// The data file a backup was taken of, by its name: the name without the time stamp,
// label and extension ("Deneme Ltd 2025"), so that two years' backups tell apart.
QString yedek_kaynagi(const QString& ad) {
    // Both "Deneme Ltd 2025_SON.kovd" and "Deneme Ltd 2025_20250314_091500_elle.kovd" become
    // "Deneme Ltd 2025". The middle part is optional, so a plain "Deneme.kovd" loses just its
    // extension, and a name with another extension comes back unchanged.
    static const QRegularExpression ek(
        QStringLiteral(R"((_SON|_\d{8}_\d{6}(_[a-z_]+)?)?\.kovd$)"),
        QRegularExpression::CaseInsensitiveOption);
    QString t = ad;
    t.remove(ek);
    return t;
}

// Whole days kept: the stored text as a whole number, 30 when it is none.
int saklanan_gun(const QString& s) {
    // "45" stays 45, "1" is raised to 3 and "99999" is lowered to 3650, while an empty text or
    // "2.5" gives 30. The limits are applied to the 64-bit number, so the cast to int cannot
    // overflow.
    bool tamam = false;
    const qint64 n = s.trimmed().toLongLong(&tamam);
    if (!tamam) return 30;
    return int(qBound(qint64(3), n, qint64(3650)));
}

}  // namespace

// Fills the tab from the settings, says why a stored folder is not in use, and lists the recent
// backups. Changes stay in the widgets until _yedek_ayarlarini_yaz stores them; the exception is
// the approval of a folder, which its button writes at once.
QWidget* AyarlarDialog::_yedek() {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    g->setContentsMargins(4, 14, 4, 4);
    g->setHorizontalSpacing(10);
    g->setVerticalSpacing(10);

    g->addWidget(ayarlar::_baslik(QStringLiteral("Ne zaman yedek alınsın?")), 0, 0, 1, 3);
    yzaman = new ortak::Segment(Y::ZAMANLAR);
    QString zaman = v().ayar(QStringLiteral("yedek_zaman")).toString();
    // The same default is used when the settings are written, so a file without this setting
    // behaves as if "islem" had been chosen.
    if (zaman.isEmpty()) zaman = QStringLiteral("islem");
    yzaman->sec(zaman);
    g->addWidget(yzaman, 1, 0, 1, 3, Qt::AlignLeft);
    yzaman_not = ayarlar::_not(QString());
    g->addWidget(yzaman_not, 2, 0, 1, 3);
    connect(yzaman, &ortak::Segment::secildi, this, [this](const QString&) { _yzaman_aciklama(); });
    // The stored choice was selected before the signal was connected, so its explanation has to be
    // filled in once by hand.
    _yzaman_aciklama();

    g->addWidget(ayarlar::_baslik(QStringLiteral("Ne yedeklensin?")), 3, 0, 1, 3);
    ysekil = new ortak::Segment({{QStringLiteral("1"), QStringLiteral("Veri dosyası + Excel")},
                                 {QStringLiteral("0"), QStringLiteral("Sadece veri dosyası")}});
    // The segment works with the keys "1" and "0", and the same texts are written to the setting
    // later.
    ysekil->sec(Y::excel_acik(v()) ? QStringLiteral("1") : QStringLiteral("0"));
    g->addWidget(ysekil, 4, 0, 1, 3, Qt::AlignLeft);
    for (ortak::Segment* s : {yzaman, ysekil})
        for (const auto& [k, b] : s->dugmeler) {
            Q_UNUSED(k);
            // Gives a button 24 pixels more than its text asks for: one that needs 80 becomes at
            // least 104 wide.
            b->setMinimumWidth(b->sizeHint().width() + 24);
        }
    g->addWidget(ayarlar::_not(QStringLiteral(
                     "Excel kopyası program açılmasa bile okunabilir: cariler ve bakiyeler, cari "
                     "hareketleri, faturalar ve kalemleri, tahsilat / ödemeler, kasa / banka, "
                     "ürünler. Programa geri yükleme aynı adlı .kovd dosyasından yapılır.")),
                 5, 0, 1, 3);

    g->addWidget(ayarlar::_baslik(QStringLiteral("Nereye?")), 6, 0, 1, 3);
    yk = new QLineEdit(v().ayar(QStringLiteral("yedek_klasor")).toString());
    // Seen only while the field is empty, where it tells the user which folder applies without one
    // being entered. It is worked out once, when the tab is built.
    yk->setPlaceholderText(QDir::toNativeSeparators(Y::klasor(v())));
    auto* yk_alan = new QWidget;
    auto* yk_l = new QVBoxLayout(yk_alan);
    yk_l->setContentsMargins(0, 0, 0, 0);
    yk_l->addWidget(ortak::alan(QStringLiteral("Yedek klasörü"), yk));
    const QString kayitli = v().ayar(QStringLiteral("yedek_klasor")).toString();
    // A stored folder can be set and still not be used. Gecersiz and Onaysiz each get a note that
    // also names the folder used instead, and other states get none. The field goes on showing the
    // stored path in either case.
    const Y::KlasorDurumu durum = Y::klasor_durumu(v(), kayitli);
    const QString kullanilan = QDir::toNativeSeparators(Y::klasor(v()));
    yk_not = ayarlar::_not(
        durum == Y::KlasorDurumu::Gecersiz
            ? QStringLiteral("Kayıtlı klasör kullanılmıyor (tam yolu olan, var olan bir klasör "
                             "olmalı). Yedekler varsayılan klasöre alınıyor: %1")
                  .arg(deger::ayrik(kullanilan))
        : durum == Y::KlasorDurumu::Onaysiz
            ? QStringLiteral("Kayıtlı klasör veri dosyasıyla geldi; bu bilgisayarda seçilmediği "
                             "için kullanılmıyor. Onaylanana kadar yedekler varsayılan klasöre "
                             "alınıyor: %1")
                  .arg(deger::ayrik(kullanilan))
            : QString());
    // An empty note is hidden so that it leaves no gap under the field.
    yk_not->setVisible(!yk_not->text().isEmpty());
    yk_l->addWidget(yk_not);
    yk_onay_b = ortak::dugme(QStringLiteral("Bu klasörü kullan"));
    // Offered for Onaysiz alone: a folder that is invalid cannot be put right by approving it, the
    // user has to name another.
    yk_onay_b->setVisible(durum == Y::KlasorDurumu::Onaysiz);
    // The stored path is captured by value because this function has ended long before the click.
    // What gets approved is therefore the path the note was about, even if the field has been
    // edited since.
    connect(yk_onay_b, &QPushButton::clicked, this, ortak::korumali(this, [this, kayitli] {
                _klasor_onayla(kayitli);
                yk_not->setText(QString());
                yk_not->hide();
                yk_onay_b->hide();
            }));
    yk_l->addWidget(yk_onay_b, 0, Qt::AlignLeft);
    g->addWidget(yk_alan, 7, 0, 1, 2);
    yk_sec_b = ortak::dugme(QStringLiteral("Seç…"));
    connect(yk_sec_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { _klasor_sec(yk); }));
    g->addWidget(yk_sec_b, 7, 2, Qt::AlignBottom);

    yek = new QLineEdit(v().ayar(QStringLiteral("yedek_ek_klasor")).toString());
    yek->setPlaceholderText(
        QStringLiteral("örn. Google Drive / OneDrive klasörü ya da USB bellek"));
    auto* yek_alan = new QWidget;
    auto* yek_l = new QVBoxLayout(yek_alan);
    yek_l->setContentsMargins(0, 0, 0, 0);
    yek_l->addWidget(ortak::alan(QStringLiteral("İkinci kopya klasörü (isteğe bağlı)"), yek,
                                 QStringLiteral("Bilgisayar arızasına karşı: bulutla eşitlenen "
                                                "bir klasör ya da USB bellek")));
    const QString ek_kayitli = v().ayar(QStringLiteral("yedek_ek_klasor")).toString();
    // The second copy has no default folder to fall back on. As the notes say, no second copy is
    // made while its folder is invalid or not approved.
    const Y::KlasorDurumu ek_durum = Y::klasor_durumu(v(), ek_kayitli);
    yek_not = ayarlar::_not(
        ek_durum == Y::KlasorDurumu::Gecersiz
            ? QStringLiteral("Kayıtlı ikinci kopya klasörü kullanılmıyor (tam yolu olan, var olan "
                             "bir klasör olmalı); ikinci kopya alınmıyor.")
        : ek_durum == Y::KlasorDurumu::Onaysiz
            ? QStringLiteral("Kayıtlı ikinci kopya klasörü veri dosyasıyla geldi; bu bilgisayarda "
                             "seçilmediği için onaylanana kadar ikinci kopya alınmıyor.")
            : QString());
    yek_not->setVisible(!yek_not->text().isEmpty());
    yek_l->addWidget(yek_not);
    yek_onay_b = ortak::dugme(QStringLiteral("Bu klasörü kullan"));
    yek_onay_b->setVisible(ek_durum == Y::KlasorDurumu::Onaysiz);
    // Like the button of the main folder, this approves the stored path as it was when the tab was
    // built, not the current text of the field.
    connect(yek_onay_b, &QPushButton::clicked, this, ortak::korumali(this, [this, ek_kayitli] {
                _klasor_onayla(ek_kayitli);
                yek_not->setText(QString());
                yek_not->hide();
                yek_onay_b->hide();
            }));
    yek_l->addWidget(yek_onay_b, 0, Qt::AlignLeft);
    g->addWidget(yek_alan, 8, 0, 1, 2);
    yek_sec_b = ortak::dugme(QStringLiteral("Seç…"));
    connect(yek_sec_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { _klasor_sec(yek); }));
    g->addWidget(yek_sec_b, 8, 2, Qt::AlignBottom);

    sakla = new QSpinBox;
    // These limits match the ones in saklanan_gun, so change both together. The range comes before
    // the value, since a new spin box stops at 99 and would cut a stored 365.
    sakla->setRange(3, 3650);
    sakla->setValue(saklanan_gun(v().ayar(QStringLiteral("yedek_sakla")).toString()));
    sakla->setSuffix(QStringLiteral(" gün"));
    sakla->setMaximumWidth(220);
    g->addWidget(ortak::alan(QStringLiteral("Tarihli yedekleri sakla"), sakla,
                             QStringLiteral("Daha eski tarihli yedekler silinir; en yeni 5 tanesi "
                                            "her zaman kalır")),
                 9, 0);

    auto* eylem = new QHBoxLayout;
    simdi_b = ortak::dugme(QStringLiteral("Şimdi yedekle"), QStringLiteral("yedek"),
                           QStringLiteral("birincil"));
    excel_b = ortak::dugme(QStringLiteral("Excel yedeğini aç"), QStringLiteral("excel"));
    klasor_b = ortak::dugme(QStringLiteral("Yedek klasörünü aç"));
    geri_b = ortak::dugme(QStringLiteral("Yedekten geri yükle…"), QStringLiteral("yukle"));
    connect(simdi_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { _simdi_yedek(); }));
    connect(excel_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _excel_ac(); }));
    connect(klasor_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _klasor_ac(); }));
    connect(geri_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _geri_yukle(); }));
    for (QPushButton* b : {simdi_b, excel_b, klasor_b, geri_b}) eylem->addWidget(b);
    eylem->addStretch(1);
    g->addLayout(eylem, 10, 0, 1, 3);

    g->addWidget(ayarlar::_baslik(QStringLiteral("Son yedekler")), 11, 0, 1, 3);
    yliste = new QListWidget;
    yliste->setMinimumHeight(120);
    // A line wraps at the list's width, a long folder anywhere, instead of running past it.
    yliste->setWordWrap(true);
    yliste->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lays the rows out again when the list is resized, so that the wrapping follows the new
    // width.
    yliste->setResizeMode(QListView::Adjust);
    // Works from the path stored with the row and not from its text. The placeholder row of an
    // empty list carries no path, so a double click on it does nothing.
    connect(yliste, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) {
        const QString p = i ? i->data(Qt::UserRole).toString() : QString();
        if (!p.isEmpty()) ortak::dene(this, [&] { ortak::klasor_ac(p); });
    });
    g->addWidget(yliste, 12, 0, 1, 3);
    _yliste_doldur();

    // The list is in row 12 and takes the spare height, the folder fields in the first column take
    // the spare width.
    g->setRowStretch(12, 1);
    g->setColumnStretch(0, 1);
    return w;
}

void AyarlarDialog::_yzaman_aciklama() {
    // With nothing selected the key is empty, matches no entry and leads to an empty note.
    const QString k = yzaman->secili().value_or(QString());
    for (const auto& [anahtar, metin] : ACIKLAMALAR)
        if (anahtar == k) {
            yzaman_not->setText(metin);
            return;
        }
    yzaman_not->setText(QString());
}

// The dialog starts at the folder in the field or, when the field is empty, beside the data file.
// Cancelling returns an empty path and leaves the field alone.
void AyarlarDialog::_klasor_sec(QLineEdit* e) {
    const QString bas = e->text().isEmpty() ? QFileInfo(v().yol).absolutePath() : e->text();
    const QString k = ortak::klasor_sor(this, QStringLiteral("Klasör seç"), bas);
    if (k.isEmpty()) return;
    // The mark set after this matters when the user picks the very path that was stored: the text
    // is then unchanged, and the mark is what tells _yedek_ayarlarini_yaz that the folder was
    // chosen here.
    e->setText(QDir::toNativeSeparators(k));
    e->setProperty("secildi", true);  // chosen here: kept as this computer's choice when saved
}

// Y::klasor_onayla returns the list of folders to keep, and that list is written through the main
// window as a user setting. The approval is thus kept apart from the folder path, which goes into
// the data file's settings.
void AyarlarDialog::_klasor_onayla(const QString& k) {
    QVariantList l;
    for (const QString& o : Y::klasor_onayla(k)) l << o;
    ana->kullanici_ayar_yaz(ana::YEDEK_KLASORLERI, l);
}

// Stores the whole tab. The folders are examined before their settings are written, because
// telling a new path from an old one needs the old value still in place.
void AyarlarDialog::_yedek_ayarlarini_yaz() {
    v().ayar_yaz(QStringLiteral("yedek_zaman"), yzaman->secili().value_or(QStringLiteral("islem")));
    v().ayar_yaz(QStringLiteral("yedek_excel"), ysekil->secili().value_or(QStringLiteral("1")));
    // A folder the user names here is made when it can be: only existing folders are used.
    // A folder typed or chosen here is this computer's choice; one left as the file
    // brought it still waits for "Bu klasörü kullan".
    for (const auto& [e, anahtar] : {std::pair{yk, "yedek_klasor"}, std::pair{yek, "yedek_ek_klasor"}}) {
        const QString k = e->text().trimmed();
        // Relative paths are not created, since they would depend on the program's current
        // directory.
        if (!k.isEmpty() && QDir::isAbsolutePath(QDir::fromNativeSeparators(k))) QDir().mkpath(k);
        // With "D:/Yedek" stored, the same untouched text is not new and gains no approval. Typing
        // "E:/Yedek" makes it new by comparison, and picking "D:/Yedek" with the button makes it
        // new through the mark. Spaces around the text do not count as a change.
        const bool yeni = k != v().ayar(QString::fromLatin1(anahtar)).toString().trimmed() ||
                          e->property("secildi").toBool();
        // An empty field fails the absolute path test, so clearing a folder approves nothing. A
        // folder approved earlier is not approved a second time.
        if (yeni && QDir::isAbsolutePath(QDir::fromNativeSeparators(k)) && !Y::klasor_onayli(k))
            _klasor_onayla(k);
    }
    // Written after the loop on purpose: done earlier, the comparison above would find equal texts
    // and a newly typed folder would miss its approval.
    v().ayar_yaz(QStringLiteral("yedek_klasor"), yk->text().trimmed());
    v().ayar_yaz(QStringLiteral("yedek_ek_klasor"), yek->text().trimmed());
    v().ayar_yaz(QStringLiteral("yedek_sakla"), QString::number(sakla->value()));
}

// ---- The list and the actions ----------------------------------------------------------------

void AyarlarDialog::_yliste_doldur() {
    yliste->clear();
    // Takes the first 30 entries in the order Y::liste gives them. A file skipped below still uses
    // up one of the 30, so the list can be shorter.
    for (const QString& p : Y::liste(v()).mid(0, 30)) {
        const QFileInfo fi(p);
        if (!fi.exists()) continue;  // pruned by a backup meanwhile
        QString t = tur(fi.fileName());
        // Added when a file with the same name and the extension ".xlsx" lies beside the backup.
        if (QFileInfo(excel_yolu(p)).isFile()) t += QStringLiteral(" + Excel");
        // The working year as the backup itself stores it, not as its name says.
        QString kaynak = deger::ayrik(yedek_kaynagi(fi.fileName()));
        if (const auto b = donem::dosya_bilgi(p); b && b->tam(QStringLiteral("yil")) > 0)
            kaynak +=
                AYRAC + QString::number(b->tam(QStringLiteral("yil"))) + QStringLiteral(" yılı");
        // A row reads like "14.03.2025 09:15 · Deneme Ltd 2025 · 2025 yılı · elle + Excel ·
        // D:\Yedek". The time is the file's last change, not the stamp in its name. addItem below
        // hands the row to the list, which then owns it.
        auto* i = new QListWidgetItem(
            fi.lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm")) + AYRAC + kaynak +
            AYRAC + t + AYRAC + deger::ayrik(QDir::toNativeSeparators(fi.absolutePath())));
        // The full path travels with the row, because the text shows just the folder and a
        // shortened name.
        i->setData(Qt::UserRole, p);
        i->setToolTip(ortak::duz_ipucu(QDir::toNativeSeparators(p)));
        yliste->addItem(i);
    }
    // Counted after the loop, so it also covers the case where the listed files had all gone by
    // then.
    if (yliste->count() == 0) yliste->addItem(BOS_LISTE);
}

// Opens the first Excel copy found in the order of Y::liste. Backups made without one are passed
// over, so the copy may belong to an entry further down the list.
void AyarlarDialog::_excel_ac() {
    for (const QString& p : Y::liste(v())) {
        const QString x = excel_yolu(p);
        if (QFileInfo(x).isFile()) {
            ortak::ac(x);
            return;
        }
    }
    ortak::bilgi(this, QStringLiteral("Henüz Excel yedeği yok. 'Veri dosyası + Excel' seçili iken "
                                      "'Şimdi yedekle'ye basın."));
}

void AyarlarDialog::_klasor_ac() {
    const QString k = Y::klasor(v());
    // mkpath also succeeds when the folder already exists, so this throws only when there is no
    // folder to open. The exception leaves through the korumali wrapper around the button's click.
    if (!QDir().mkpath(k))
        throw hata::Hata(QStringLiteral("Yedek klasörü oluşturulamadı: ") +
                         deger::ayrik(QDir::toNativeSeparators(k)));
    ortak::klasor_ac(k);
}

void AyarlarDialog::_simdi_yedek() {
    // Comes first so that the backup follows what the tab shows now. These settings are stored
    // from here on, even if the backup fails or the dialog is cancelled afterwards.
    _yedek_ayarlarini_yaz();
    QStringList yazilan;
    try {
        // The backup works on the data object handed to the lambda, not on v(). Two calls are
        // made, a manual one and a second without a label; the paths of the first are returned, so
        // the message lists those alone.
        yazilan = ana->yedek_al(this, [](veri::Veri& k) {
            QStringList l = Y::al(k, QStringLiteral("elle"));
            Y::al(k, {}, true);
            return l;
        });
    } catch (...) {
        // Everything thrown on the way ends here as one message, and the list is left as it was.
        ortak::hata(this, QStringLiteral("Yedek alınamadı: ") +
                              ortak::hata_metni(std::current_exception()));
        return;
    }
    _yliste_doldur();
    ana->_dosya_yazisi();
    QStringList satirlar;
    for (const QString& p : yazilan) satirlar << deger::ayrik(QDir::toNativeSeparators(p));
    QString m = QStringLiteral("Yedek alındı:\n") + satirlar.join(u'\n');
    // A problem with the Excel copy does not undo the backup, so its text is added to the success
    // message instead of being shown as an error.
    const QString excel = Y::excel_hata();
    if (!excel.isEmpty()) m += QStringLiteral("\n\n") + excel;
    ortak::bilgi(this, m);
}

// Checks which period and company the backup belongs to, asks for consent, lets a worker replace
// the file, then moves the main window and this dialog to the file that is open afterwards. Until
// the questions are answered nothing has been changed.
void AyarlarDialog::_geri_yukle() {
    const QString secilen = ortak::dosya_sor(this, QStringLiteral("Yedek dosyası"), Y::klasor(v()),
                                             QStringLiteral("Tarvelo Rizu yedeği (*.kovd)"));
    if (secilen.isEmpty()) return;
    // Another year's backup is refused before any question; another company's is asked
    // about by name.
    const auto f = Y::donem_farki(v().yol, secilen);
    // Three ways on from here: no difference leads to the plain question, a different year is
    // handed over and ends this method, and any other difference leads to the question about the
    // company.
    if (f && f->baska_yil) {
        baslangic::baska_donem_yedegi(this, v().yol, secilen, *f);
        return;
    }
    // Read before the restore, since the same text serves in the question and in the closing
    // message.
    const QString tanim = yedek_tanimi(secilen);
    if (f) {
        if (!baslangic::baska_firma_onayi(
                this, *f, tanim + QStringLiteral("\n\n"),
                QStringLiteral("Öncesinde mevcut halin bir yedeği alınır; şu anki veriler")))
            return;
    } else if (!ortak::sor(this,
                           QStringLiteral("Şu anki veriler seçilen yedekle DEĞİŞTİRİLECEK:\n\n") +
                               tanim +
                               QStringLiteral("\n\n(Öncesinde mevcut halin bir yedeği alınır.) "
                                              "Devam edilsin mi?"),
                           {.evet = QStringLiteral("Geri yükle"), .tehlikeli = true})) {
        return;
    }
    // A difference that gets this far has been accepted by the user, and this flag passes that
    // answer on to Y::geri_yukle.
    const bool baska_firma = f.has_value();
    // The wait comes before the worker touches the data file and has a limit of 60000 ms, one
    // minute.
    ana->_yedek_bekle_goster(this, QDeadlineTimer(60000));
    // The file is closed and replaced on a worker; what it is left with comes back with
    // the error, if any.
    struct Sonuc {
        // The file handle as the worker leaves it, which need not be the one it was given. The
        // exception beside it is null on success; held this way, it can cross from the worker's
        // thread to this one.
        Y::VeriP d;
        std::exception_ptr hata;
    };
    auto durum = std::make_shared<ortak::IsDurumu>();
    // The worker gets copies of what it needs, including its own shared handle. The lambda is
    // mutable so that Y::geri_yukle can work on that handle directly, and durum is shared between
    // the worker and the waiting side.
    Sonuc r = ortak::uzun_is(
        this, QStringLiteral("Yedek geri yükleniyor…"),
        [d = ana->vp(), secilen, durum, baska_firma]() mutable {
            // Has to stay a named object: its lifetime is the span in which progress is passed on.
            const Y::IlerlemeKapsami k(ortak::yedek_ilerlemesi(durum));
            try {
                Y::geri_yukle(d, secilen, baska_firma);
            } catch (...) {
                // The handle is returned on failure too, because _calisan_dosya needs it to find
                // out which file, if either, is still open.
                return Sonuc{d, std::current_exception()};
            }
            return Sonuc{d, nullptr};
        },
        durum);
    Y::VeriP d = r.d;
    if (r.hata) {
        QString m = ortak::hata_metni(r.hata);
        // Must run before the check for an open file below: it may give the main window a reopened
        // file, and the program then goes on.
        const QString ek = _calisan_dosya(d);
        if (!ek.isEmpty()) m += QStringLiteral("\n\n") + ek;
        ortak::hata(this, m);
        if (!ana->v().acik()) {
            // Nothing could be opened: the window must not go on with a closed file.
            accept();
            // A zero timer runs from the event loop, so the window closes after this method has
            // returned, not underneath it. The QPointer covers a window that has been destroyed in
            // the meantime.
            QTimer::singleShot(0, ana, [a = QPointer<AnaPencere>(ana)] {
                if (a) a->close();
            });
        }
        return;
    }
    // The main window and this dialog hold separate handles, so both must be moved to the restored
    // file. The dialog then closes, because its fields were filled from the file that has just
    // been replaced.
    ana->veri_degistir(d);
    vp_ = d;
    ortak::bilgi(this, QStringLiteral("Yedek geri yüklendi:\n\n") + tanim);
    accept();
}

// Called after a failed restore to get back to an open file. It returns an empty text when nothing
// was lost, a reassuring one when the old data is open again, and a warning when no file could be
// opened. In the middle case the main window and this dialog have already been switched.
QString AyarlarDialog::_calisan_dosya(const Y::VeriP& kalan) {
    const Y::VeriP acik = ana->vp();
    if (acik->acik() && (!kalan || kalan == acik)) return {};  // the open file was never closed
    const QString once = QStringLiteral(
        "Veri dosyası geri yükleme öncesindeki haliyle yeniden açıldı; seçilen yedek yüklenmedi.");
    // The worker came back with another handle that is open, so that one is taken over by the
    // window and the dialog.
    if (kalan && kalan != acik && kalan->acik()) {
        ana->veri_degistir(kalan);
        vp_ = kalan;
        return once;
    }
    // Left with the closed file: one more attempt to open it.
    try {
        // The closed object still knows its path, which is used to open the file anew. VarOlan is
        // passed as the way of opening. A failure here is swallowed because the text returned
        // below reports it.
        auto yeni = std::make_shared<veri::Veri>(acik->yol, veri::Veri::Acilis::VarOlan);
        ana->veri_degistir(yeni);
        vp_ = yeni;
        return once;
    } catch (...) {
    }
    return QStringLiteral(
        "Veri dosyası yeniden açılamadı; program kapatılacak. Yeniden "
        "başlattığınızda giriş ekranı dosyayı en yeni sağlam yedekten kurtarmayı "
        "önerir; geri yükleme öncesi alınan yedek, yedek klasöründedir.");
}
