// Start dialog: company and year list, login layouts, login step, opening a file by
// hand and the carry-over offer.
#include "arayuz/baslangic/baslangic.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QMutex>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThreadPool>
#include <QVBoxLayout>
#include <thread>

#include "arayuz/ortak/bekleme.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/deger.h"
#include "cekirdek/hata.h"
#include "cekirdek/ornek.h"
#include "cekirdek/ornek_giris.h"
#include "cekirdek/veri.h"

namespace T = tema;
using baslangic::VeriP;

namespace {

// Login field: Enter runs the login through returnPressed only; the key does not
// travel on to the dialog's default button as well.
class GirisAlani : public QLineEdit {
  public:
    using QLineEdit::QLineEdit;

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        QLineEdit::keyPressEvent(e);
        // QLineEdit leaves Enter ignored after emitting returnPressed, and an ignored key moves on
        // to the parent, where QDialog clicks its default button. Accepting it here keeps one key
        // press from running _giris() twice.
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) e->accept();
    }
};

// Application-wide wait cursor for one block; restored on every way out.
class BekleImleci {
  public:
    BekleImleci() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BekleImleci() { bitir(); }
    BekleImleci(const BekleImleci&) = delete;
    BekleImleci& operator=(const BekleImleci&) = delete;
    // Can be called early, before a message box, and again by the destructor. Override cursors
    // form a stack, so the flag makes sure that a second call does not take off a cursor set by
    // someone else.
    void bitir() {
        if (acik_) QApplication::restoreOverrideCursor();
        acik_ = false;
    }

  private:
    bool acik_ = true;
};

// The constructor measures this text for the company box's least width, and _yukle() shows it as
// the only entry when no company is found.
const QString YOK_METNI =
    QStringLiteral("Henüz firma yok — 'Yeni firma' ya da 'Örnek verilerle dene'");

}  // namespace

// The order matters: the widgets exist before the signals are connected, and the signals are
// connected before _yukle() fills the lists. That last call brings the form into the state of the
// selected year.
Giris::Giris(const QStringList& son_dosyalar_, const QString& secili_yol, QWidget* ust,
             const QString& acik_yol_)
    : QDialog(ust), acik_yol(acik_yol_) {
    // Empty paths are left out because _yukle() takes the first entry as the file to select when
    // it is given none.
    for (const QString& p : son_dosyalar_)
        if (!p.isEmpty()) son_dosyalar << p;
    // What the opening compares a file with is made while the user types.
    QThreadPool::globalInstance()->start([] { veri::sema_hazirla(); });

    setWindowTitle(QStringLiteral("Tarvelo Rizu — Giriş"));
    setWindowIcon(T::uygulama_ikonu());
    setMinimumWidth(560);
    // Every window, this one first, is fitted to its screen as it is shown.
    ortak::ekrana_sigdir_kur();

    auto* kok = new QVBoxLayout(this);
    kok->setContentsMargins(36, 26, 36, 20);
    kok->setSpacing(10);

    auto* logo = new QLabel;
    logo->setPixmap(T::logo_tam_pixmap(330));
    logo->setAlignment(Qt::AlignCenter);
    kok->addWidget(logo);
    auto* alt_baslik = new QLabel(QStringLiteral("Cari, tahsilat ve fatura takibi"));
    alt_baslik->setObjectName(QStringLiteral("alt_baslik"));
    alt_baslik->setAlignment(Qt::AlignCenter);
    kok->addWidget(alt_baslik);
    kok->addSpacing(6);

    auto* kart = new QFrame;
    kart->setObjectName(QStringLiteral("kart"));
    auto* g = new QGridLayout(kart);
    g->setContentsMargins(20, 18, 20, 18);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(10);

    firma = new QComboBox;
    // A long title never widens the dialog: the box shows its start, elided.
    firma->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    firma->setMinimumContentsLength(24);
    // The note of an empty list shows whole.
    firma->setMinimumWidth(firma->fontMetrics().horizontalAdvance(YOK_METNI) + 48);
    yil = new QComboBox;
    g->addWidget(ortak::alan(QStringLiteral("Firma"), firma), 0, 0);
    g->addWidget(ortak::alan(QStringLiteral("Çalışma yılı"), yil), 0, 1);

    devir_kutu = new QFrame;
    devir_kutu->setObjectName(QStringLiteral("bilgi"));
    auto* dk = new QHBoxLayout(devir_kutu);
    dk->setContentsMargins(12, 8, 8, 8);
    devir_yazi = new QLabel;
    devir_yazi->setTextFormat(Qt::RichText);
    devir_yazi->setWordWrap(true);
    devir_yazi->setStyleSheet(QStringLiteral("background:transparent;"));
    dk->addWidget(devir_yazi, 1);
    devir_b =
        ortak::dugme(QStringLiteral("Devret"), QStringLiteral("indir"), QStringLiteral("birincil"));
    dk->addWidget(devir_b);
    g->addWidget(devir_kutu, 1, 0, 1, 2);

    baslik = new QLabel;
    baslik->setObjectName(QStringLiteral("bolum"));
    g->addWidget(baslik, 2, 0, 1, 2);

    ad = new GirisAlani;
    sifre = new GirisAlani;
    sifre->setEchoMode(QLineEdit::Password);
    eski = new GirisAlani;
    eski->setEchoMode(QLineEdit::Password);
    sifre2 = new GirisAlani;
    sifre2->setEchoMode(QLineEdit::Password);
    a_ad = ortak::alan(QStringLiteral("Kullanıcı adı"), ad);
    a_sifre = ortak::alan(QStringLiteral("Parola"), sifre);
    a_eski = ortak::alan(QStringLiteral("Önceki sürümün açılış şifresi"), eski,
                         QStringLiteral("Bu dosyada eski açılış şifresi tanımlı"));
    a_sifre2 = ortak::alan(QStringLiteral("Parola (tekrar)"), sifre2);
    // Each field keeps its own cell, and _yil_degisti() shows only what the selected year needs.
    // An ordinary login uses row 3 alone, a first user also gets the repeated password in row 4,
    // and a file without a password shows neither row.
    g->addWidget(a_ad, 3, 0);
    g->addWidget(a_sifre, 3, 1);
    g->addWidget(a_eski, 4, 0);
    g->addWidget(a_sifre2, 4, 1);

    mesaj = new QLabel;
    _mesaj_duz();
    g->addWidget(mesaj, 5, 0, 1, 2);

    giris_b =
        ortak::dugme(QStringLiteral("Giriş"), QStringLiteral("tamam"), QStringLiteral("birincil"));
    giris_b->setMinimumHeight(40);
    g->addWidget(giris_b, 6, 0, 1, 2);
    unuttum = ortak::dugme(QStringLiteral("Parolamı unuttum"), {}, QStringLiteral("duz"));
    g->addWidget(unuttum, 7, 0, 1, 2, Qt::AlignRight);
    kok->addWidget(kart);

    auto* alt = new QHBoxLayout;
    alt->setSpacing(4);
    yeni_b =
        ortak::dugme(QStringLiteral("Yeni firma"), QStringLiteral("arti"), QStringLiteral("duz"));
    ac_b = ortak::dugme(QStringLiteral("Dosya aç"), QStringLiteral("yukle"), QStringLiteral("duz"));
    eski_b = ortak::dugme(QStringLiteral("Eski programdan aktar"), QStringLiteral("indir"),
                          QStringLiteral("duz"));
    ornek_b = ortak::dugme(QStringLiteral("Örnek verilerle dene"), QStringLiteral("pano"),
                           QStringLiteral("duz"));
    alt->addWidget(yeni_b);
    alt->addWidget(ac_b);
    alt->addWidget(eski_b);
    alt->addWidget(ornek_b);
    alt->addStretch(1);
    kok->addLayout(alt);

    // The login button is the dialog's default (a focused button takes that role only
    // while it has the focus).
    giris_b->setDefault(true);

    // Must be connected before _yukle() runs: with no company found, it counts on this signal to
    // empty the year list and the message line.
    connect(firma, &QComboBox::currentIndexChanged, this,
            ortak::korumali(this, [this] { _firma_degisti(); }));
    connect(yil, &QComboBox::currentIndexChanged, this,
            ortak::korumali(this, [this] { _yil_degisti(); }));
    connect(devir_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _devret(); }));
    connect(giris_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _giris(); }));
    connect(unuttum, &QPushButton::clicked, this, ortak::korumali(this, [this] { _unuttum(); }));
    connect(yeni_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _yeni(); }));
    connect(ac_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _ac(); }));
    connect(eski_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _eski(); }));
    connect(ornek_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _ornek(); }));
    for (QLineEdit* e : {ad, sifre, sifre2, eski})
        connect(e, &QLineEdit::returnPressed, this, ortak::korumali(this, [this] { _giris(); }));

    _yukle(secili_yol);
}

// The item data holds the company's index in firmalar. The note of an empty list carries no data,
// so it gives -1 and no company. The result is a copy and stays valid when _yukle() replaces the
// list.
std::optional<donem::Firma> Giris::_secili_firma() const {
    bool tamam = false;
    const QVariant d = firma->currentData();
    const int i = d.isValid() ? d.toInt(&tamam) : -1;
    if (!tamam || i < 0 || i >= firmalar.size()) return std::nullopt;
    return firmalar.at(i);
}

// The row in the year box is the index in yillar, which holds because _firma_degisti() adds the
// years in that same order.
std::optional<donem::YilGirdisi> Giris::_secili_yil() const {
    const auto f = _secili_firma();
    const int j = yil->currentIndex();
    if (!f || j < 0 || j >= f->yillar.size()) return std::nullopt;
    return f->yillar.at(j);
}

// Reads the folders again and rebuilds both boxes. Only folders of son_dosyalar and the default
// one are searched, so callers put a new file at the front of son_dosyalar before they call this.
void Giris::_yukle(const QString& secili_yol) {
    QStringList klasorler{QDir::cleanPath(veri::varsayilan_klasor())};
    for (const QString& p : son_dosyalar) klasorler << QFileInfo(p).absolutePath();
    klasorler.removeDuplicates();
    klasorler.sort(Qt::CaseSensitive);
    // What a cut left there: a new company's temporary, a repair's last rename.
    donem::yarim_kalanlari_temizle(klasorler);
    // The asked-for file is a candidate by its own path even when its folder is not searched; it
    // is not added to the recent files here.
    QStringList ek = son_dosyalar;
    if (!secili_yol.isEmpty()) ek << secili_yol;
    firmalar = donem::firmalar(donem::aday_dosyalar(klasorler, ek));

    // With no path given, the most recent file is selected. When that is missing too, or nothing
    // in the list matches, fi and yi stay 0: the first company and its first year.
    const QString hedef = !secili_yol.isEmpty() ? secili_yol : son_dosyalar.value(0);
    int fi = 0, yi = 0;
    {
        // Without the block, clear() and the first addItem() would already run _firma_degisti() on
        // a half-filled box. The block ends with this scope, since the empty case below needs the
        // signal.
        const QSignalBlocker kilit(firma);
        firma->clear();
        for (int i = 0; i < firmalar.size(); ++i) {
            firma->addItem(firmalar[i].unvan, i);
            for (int j = 0; j < firmalar[i].yillar.size(); ++j)
                if (!hedef.isEmpty() && donem::ayni_yol(firmalar[i].yillar[j].yol, hedef)) {
                    fi = i;
                    yi = j;
                }
        }
        if (!firmalar.isEmpty()) firma->setCurrentIndex(fi);
    }

    const bool var = !firmalar.isEmpty();
    // Only what needs a company is switched off; the buttons for a new company, opening a file,
    // importing and the sample stay usable, as they are the way out of an empty list.
    for (QWidget* w : std::initializer_list<QWidget*>{firma, yil, ad, sifre, giris_b, unuttum})
        w->setEnabled(var);
    if (!var) {
        firma->addItem(YOK_METNI);  // its change signal empties the year list and the message line
        yil->clear();
        devir_kutu->hide();
        baslik->clear();
        a_eski->hide();
        a_sifre2->hide();
        _boyutla();
        return;
    }
    // Called by hand because the selection above was made with signals blocked, and because the
    // signal could not pass on the year that was found.
    _firma_degisti(yi);
}

// Fills the years of the selected company. The signals are blocked so that _yil_degisti() runs
// exactly once, at the end, even when the row number comes out the same as before.
void Giris::_firma_degisti(int yil_i) {
    const auto f = _secili_firma();
    {
        const QSignalBlocker kilit(yil);
        yil->clear();
        if (f) {
            // Row 0 is taken as the latest year here and in the carry-over offer: years 2025 and
            // 2024 show as "2025  (son yıl)" and "2024".
            for (int j = 0; j < f->yillar.size(); ++j)
                yil->addItem(QString::number(f->yillar[j].yil) +
                             (j == 0 ? QStringLiteral("  (son yıl)") : QString()));
            // An index outside the list falls back to row 0.
            yil->setCurrentIndex(yil_i >= 0 && yil_i < f->yillar.size() ? yil_i : 0);
        }
    }
    _yil_degisti();
}

// Sets the form to one of three states: creating the first user, a login without a password, or an
// ordinary login. The flags ilk and parolasiz set here also steer the later steps, so they must
// belong to the year that is being opened.
void Giris::_yil_degisti() {
    const auto f = _secili_firma();
    const auto y = _secili_yil();
    _mesaj_duz();
    mesaj->clear();
    ++ipucu_no_;  // an answer for the year selected before is dropped
    ipucu_bekliyor_ = false;
    if (!f || !y) return;

    const donem::YilGirdisi& son = f->yillar.first();
    // Offered only on the latest year, and only while it lies before the current one. The step is
    // one year at a time: in 2025 a latest year of 2023 offers 2024, and after that carry-over
    // 2024 offers 2025.
    if (yil->currentIndex() == 0 && son.yil < QDate::currentDate().year()) {
        devir_yazi->setText(
            QStringLiteral("<b>%1 yılı henüz açılmadı.</b> Devir: cari bakiyeleri, kasa / banka, "
                           "portföydeki ve ödenmemiş verilen çek / senetler yeni yıla geçer. (%2 "
                           "yılı açık kalır.)")
                .arg(son.yil + 1)
                .arg(son.yil));
        devir_b->setText(QStringLiteral("%1 yılına devret").arg(son.yil + 1));
        devir_kutu->show();
    } else {
        devir_kutu->hide();
    }

    ilk = y->kullanici.isEmpty();
    // A file without a user needs the creation form even if it is marked as having no password.
    parolasiz = y->parolasiz && !ilk;
    baslik->setText(ilk ? QStringLiteral("İlk kullanıcıyı oluşturun") : QString());
    baslik->setVisible(ilk);
    a_sifre2->setVisible(ilk);
    a_eski->setVisible(ilk && y->eski_sifre);
    unuttum->setVisible(!ilk && !parolasiz);
    a_ad->setVisible(!parolasiz);
    a_sifre->setVisible(!parolasiz);
    if (parolasiz) {
        baslik->setText(QStringLiteral("Parola kapalı — 'Giriş'e basmanız yeterli"));
        baslik->show();
        giris_b->setFocus();
    }
    giris_b->setText(ilk ? QStringLiteral("Kullanıcıyı oluştur ve gir") : QStringLiteral("Giriş"));
    // A name already typed is kept when the user moves between years; only an empty field is
    // filled from the file.
    if (!ilk && ad->text().isEmpty()) ad->setText(y->kullanici);
    // The sample's login is shown while it still opens the file, whatever the file's name.
    if (!parolasiz && !ilk && veri::tr_kucuk(y->kullanici.trimmed()) == ornek::GIRIS)
        _ipucu_sor(*y);
    if (!parolasiz) (ad->text().isEmpty() ? ad : sifre)->setFocus();
    _boyutla();
}

// Shared by the dialog and the threads that check the sample login. Each thread holds its own
// reference, so the lock and the pointer outlive the dialog if a check ends after it.
struct Giris::IpucuKanali {
    QMutex kilit;
    Giris* alici = nullptr;  // cleared by the dialog's end
};

Giris::~Giris() {
    if (!ipucu_kanal_) return;
    // Waits for a thread that is just posting its answer, so the dialog is not destroyed between
    // that thread's look at alici and its use. Threads that finish later find null and post
    // nothing.
    QMutexLocker l(&ipucu_kanal_->kilit);
    ipucu_kanal_->alici = nullptr;
}

void Giris::_ipucu_sor(const donem::YilGirdisi& y) {
    // Made at the first question and reused for later ones; the destructor therefore has to allow
    // for it being absent.
    if (!ipucu_kanal_) {
        ipucu_kanal_ = std::make_shared<IpucuKanali>();
        ipucu_kanal_->alici = this;
    }
    // The number and the path are copied for the thread, which must not read the dialog's members
    // while the user goes on selecting.
    const quint64 no = ipucu_no_;
    ipucu_bekliyor_ = true;
    const QString yol = y.yol;
    // A password check takes a deliberately slow key derivation: never on this thread.
    std::thread([kanal = ipucu_kanal_, no, yol] {
        // Done before the lock is taken, so closing the dialog never waits for the slow check.
        const bool ornek = ornek::giris_ornek_mi(yol);
        // Held until the answer is posted. The queued call then runs on the dialog's own thread,
        // where widgets may be touched, and Qt drops it if the dialog is gone by then.
        QMutexLocker l(&kanal->kilit);
        if (Giris* g = kanal->alici)
            QMetaObject::invokeMethod(
                g, [g, no, yol, ornek] { g->_ipucu_geldi(no, yol, ornek); }, Qt::QueuedConnection);
    }).detach();
}

void Giris::_ipucu_geldi(quint64 no, const QString& yol, bool ornek) {
    // If the question was asked as number 3 and another selection has raised the counter to 4,
    // answer 3 ends here. The waiting flag is left alone, as it may belong to the newer question.
    if (no != ipucu_no_) return;  // another year was selected since
    ipucu_bekliyor_ = false;
    const auto y = _secili_yil();
    // The hint never replaces a text already in the message line, such as a refused login that
    // came while the check was running.
    if (!ornek || !y || y->yol != yol || parolasiz || ilk || !mesaj->text().isEmpty()) return;
    mesaj->setTextFormat(Qt::RichText);
    mesaj->setStyleSheet(QStringLiteral("color:") + QLatin1String(T::SOLUK) +
                         QStringLiteral(";background:transparent;"));
    mesaj->setText(QStringLiteral("Örnek firma — kullanıcı adı: <b>%1</b>, parola: <b>%1</b>")
                       .arg(ornek::GIRIS.toHtmlEscaped()));
    _boyutla();
}

void Giris::_boyutla() {
    // A shown dialog follows its layout, so rows that appear are not cut off and rows
    // that go leave no gaps.
    if (!isVisible()) return;
    // Drops the height set by an earlier run, so that a shorter offer text can shrink the box
    // again.
    devir_yazi->setMinimumHeight(0);
    // A minimum width of its own turns off the layout's: never narrower than the rows.
    layout()->activate();
    // Rows that need 610 pixels give a minimum of 610; narrower ones leave it at 560.
    setMinimumWidth(std::max(560, layout()->minimumSize().width()));
    layout()->activate();
    adjustSize();
    // The grid sizes the spanning offer box by its hint, not by the height its wrapped
    // text needs at the width it got.
    if (!devir_kutu->isHidden()) {
        // Measured only now, after adjustSize() has given the label its real width, because the
        // wrapped height depends on it.
        const int h = devir_yazi->heightForWidth(devir_yazi->width());
        if (h > devir_yazi->height()) {
            devir_yazi->setMinimumHeight(h);
            // Each parent between the box and the dialog is told as well, so no layout on the way
            // keeps the old height.
            for (QWidget* w = devir_kutu; w && w != this; w = w->parentWidget())
                w->updateGeometry();
            layout()->activate();
            adjustSize();
        }
    }
}

// The constructor's own call of _boyutla() returned early because the dialog was still hidden;
// this is the first one that takes effect.
void Giris::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    _boyutla();
}

// Puts the message line back to red plain text. A plain message stays, so callers that want the
// line empty clear it themselves.
void Giris::_mesaj_duz() {
    // A hint written as rich text goes, rather than show its tags as plain text.
    if (mesaj->textFormat() == Qt::RichText) mesaj->clear();
    mesaj->setTextFormat(Qt::PlainText);
    mesaj->setStyleSheet(QStringLiteral("color:") + QLatin1String(T::KIRMIZI) +
                         QStringLiteral(";background:transparent;"));
}

void Giris::_giris() {
    const auto y = _secili_yil();
    if (!y) return;
    _mesaj_duz();
    VeriP d;
    {
        // The inner block takes the wait cursor down before the list is reloaded or the dialog
        // closes.
        BekleImleci bekle;
        d = _ac_ve_dogrula(*y);
    }
    if (!d) {
        _gideni_birak(y->yol);
        return;
    }
    // Set only after a successful login and just before accept(). The file is handed over still
    // open.
    v = d;
    accept();
}

// Opens the file and checks the login, or creates the first user. The result is an open file or
// null; a refusal or an exception after the opening closes the file first. When the opening itself
// gives null, guvenli_ac() has dealt with the user already.
VeriP Giris::_ac_ve_dogrula(const donem::YilGirdisi& y) {
    VeriP d = baslangic::guvenli_ac(y.yol, this, acik_yol);
    if (!d) return {};
    // A cleaned copy opened instead: the list shows it chosen, also when the login fails.
    if (!donem::ayni_yol(d->yol, y.yol)) {
        // The reload also sets ilk and parolasiz again through _yil_degisti(), so the checks below
        // follow the selected copy. The parameter y stays valid, since callers pass their own copy
        // and not an entry of firmalar.
        son_dosyalar.prepend(d->yol);
        _yukle(d->yol);
    }
    const auto reddet = [&](const QString& neden) {
        d->kapat();
        mesaj->setText(neden);
        return VeriP{};
    };
    // A password is checked and made slowly on purpose: on a thread of its own, the
    // window answering meanwhile.
    const QString ad_ = ad->text(), sifre_ = sifre->text();
    try {
        // The list may be older than the file: a user that exists by now is logged
        // into, never overwritten.
        if (ilk && !donem::kullanici_var(*d)) {
            // Read here because the job runs on another thread, and widgets belong to this one.
            const QString eski_ = eski->text();
            if (!ortak::uzun_is(this, QStringLiteral("Şifre denetleniyor…"),
                                [&] { return donem::eski_sifre_dogru(*d, eski_); }))
                return reddet(QStringLiteral("Önceki sürümün açılış şifresi yanlış."));
            if (sifre_ != sifre2->text()) return reddet(QStringLiteral("Parolalar aynı değil."));
            QString kod;
            try {
                kod = ortak::uzun_is(this, QStringLiteral("Kullanıcı oluşturuluyor…"), [&] {
                    return donem::kullanici_olustur(*d, ad_, sifre_);
                });
            } catch (const hata::DegerHatasi& e) {
                // A value the user can correct is told in the message line. Other exceptions go to
                // the outer handler, which closes the file and passes them on.
                return reddet(e.mesaj());
            }
            // Shown before returning, because _giris() closes the dialog as soon as it gets the
            // file.
            baslangic::kurtarma_kodu_goster(this, kod);
            kod.fill(QLatin1Char(' '));
            return d;
        }
        if (!ortak::uzun_is(this, QStringLiteral("Giriş yapılıyor…"),
                            [&] { return donem::giris_dogru(*d, ad_, sifre_); })) {
            reddet(QStringLiteral("Kullanıcı adı ya da parola yanlış."));
            // The refused password is selected, so typing replaces it at once.
            sifre->selectAll();
            sifre->setFocus();
            return {};
        }
        return d;
    } catch (...) {
        d->kapat();
        throw;
    }
}

// Only lists and selects the chosen file; it is opened for work later, by the login. A file that
// gives no information is refused before it can enter the recent files.
void Giris::_ac() {
    const QString yol =
        ortak::dosya_sor(this, QStringLiteral("Veri dosyası aç"), veri::varsayilan_klasor(),
                         QStringLiteral("Tarvelo Rizu (*.kovd)"));
    if (yol.isEmpty()) return;
    if (!donem::dosya_bilgi(yol)) {
        ortak::hata(this, QStringLiteral("Bu dosya Tarvelo Rizu veri dosyası değil ya da bozuk."));
        return;
    }
    son_dosyalar.prepend(veri::mutlak_yol(yol));
    _yukle(yol);
}

// Carries the latest year into the next one after the same opening and login as an ordinary entry,
// then logs into the new file.
void Giris::_devret() {
    const auto f = _secili_firma();
    if (!f) return;
    _mesaj_duz();
    const donem::YilGirdisi kaynak = f->yillar.first();
    const int Y = kaynak.yil;
    // Without a user there is no login to check before the carry-over.
    if (kaynak.kullanici.isEmpty()) {
        mesaj->setText(QStringLiteral(
            "Önce bu yıl için kullanıcı oluşturup giriş yapın; sonra devredebilirsiniz."));
        return;
    }
    if (!kaynak.parolasiz && sifre->text().isEmpty()) {
        mesaj->setText(QStringLiteral("Devir için kullanıcı adı ve parolanızı yazın."));
        sifre->setFocus();
        return;
    }
    const int N = Y + 1;
    const QString soru = QStringLiteral(
                             "%1 yılı %2 yılına devredilsin mi?\n\n• Carilerin açık kalemleri, "
                             "kendi vadeleriyle\n• Kasa / banka "
                             "açılış bakiyeleri\n• Portföydeki ve ödenmemiş verilen çek / "
                             "senetler\n• Cariler, ürünler, "
                             "ayarlar\n\nÖnce yedek "
                             "alınır. %1 yılının dosyası değişmez ve açılabilir kalır.")
                             .arg(Y)
                             .arg(N);
    if (!ortak::sor(this, soru, {.evet = QStringLiteral("%1 yılına devret").arg(N)})) return;
    // _ac_ve_dogrula() reads ilk and parolasiz, which describe the selected row, so the source
    // year has to be the selected one.
    yil->setCurrentIndex(0);

    QString yeni_yol;
    donem::DevirOzet ozet;
    {
        BekleImleci bekle;
        try {
            VeriP d = _ac_ve_dogrula(kaynak);
            if (!d) {
                // The cursor is restored before the list may be reloaded, and in the handler below
                // before the error box appears.
                bekle.bitir();
                _gideni_birak(kaynak.yol);
                return;
            }
            try {
                auto durum = std::make_shared<ortak::IsDurumu>();
                durum->yaz(QStringLiteral("%1 yılına devrediliyor…").arg(N));
                std::tie(yeni_yol, ozet) = ortak::uzun_is(
                    this, QStringLiteral("Yıl devrediliyor…"),
                    [d, N, durum] {
                        // Created inside the job so that it lasts exactly as long as the
                        // carry-over.
                        const yedek::IlerlemeKapsami k(ortak::yedek_ilerlemesi(durum));
                        return donem::devret(*d, N);
                    },
                    durum);
            } catch (...) {
                // Closes the source file on failure and leaves the message to the outer handler. A
                // failure inside _ac_ve_dogrula() needs no such step, as that method closes its
                // own file.
                d->kapat();
                throw;
            }
            d->kapat();
        } catch (const std::exception& e) {
            bekle.bitir();
            ortak::hata(this, QStringLiteral("Devir yapılamadı: ") + ortak::hata_metni(e));
            return;
        }
    }
    son_dosyalar.prepend(yeni_yol);
    ortak::bilgi(this,
                 QStringLiteral(
                     "%1 yılı açıldı.\n%2 cari bakiyesi, %3 kasa / banka bakiyesi, %4 çek / senet "
                     "devredildi.\n\n%5")
                     .arg(N)
                     .arg(ozet.cari)
                     .arg(ozet.hesap)
                     .arg(ozet.evrak)
                     .arg(deger::ayrik(QFileInfo(yeni_yol).fileName())));
    // The new year is entered with the same credentials: the name field keeps its text, the
    // password is put back after the reload, and _giris() runs as if pressed. If it is refused,
    // the dialog stays open on the new year.
    const QString parola = sifre->text();
    _yukle(yeni_yol);
    sifre->setText(parola);
    _giris();
}

void Giris::_yeni() {
    YeniFirma d(this);
    if (d.exec() == QDialog::Accepted && d.v) _yeni_acildi(d.v);
}

void Giris::_unuttum() {
    const auto y = _secili_yil();
    if (!y) return;
    ParolaSifirla d(y->yol, this, acik_yol);
    if (d.exec() != QDialog::Accepted) {
        _gideni_birak(y->yol);
        return;
    }
    // The new password is typed next, under the name the reset set; the refusal of the
    // old one no longer holds.
    _mesaj_duz();
    // Needed besides _mesaj_duz(), which empties the line only when it held rich text.
    mesaj->clear();
    ad->setText(d.kullanici);
    sifre->clear();
    sifre->setFocus(Qt::OtherFocusReason);
}

// While the file exists, the form, the typed fields and the message stay as they are. The list is
// read again only when the file has gone, so that its entry disappears.
void Giris::_gideni_birak(const QString& yol) {
    if (!QFileInfo(yol).isFile()) _yukle();
}

// The new file arrives open and is closed here; the user then enters it through the ordinary
// login.
void Giris::_yeni_acildi(VeriP yeni) {
    const QString yol = yeni->yol;
    yeni->kapat();
    son_dosyalar.prepend(yol);
    _yukle(yol);
    // _yil_degisti() does not overwrite a name that is already there, so one typed for the company
    // before would otherwise remain.
    ad->clear();
    ad->setFocus();
}

// accept() and reject() both end here, so one place covers every result. setText() also drops the
// undo history of a field, which clear() would keep.
void Giris::done(int r) {
    // Passwords do not outlive the dialog's run.
    for (QLineEdit* e : {sifre, sifre2, eski}) e->setText(QString());
    QDialog::done(r);
}
