// Money, exchange-rate and date inputs and the search box.
#include "arayuz/ortak/girdi.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDate>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <thread>

#include "arayuz/ortak/degisiklik.h"
#include "arayuz/ortak/ic.h"
#include "cekirdek/donem.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

namespace T = tema;

namespace ortak {

// ---- ParaGiris ---------------------------------------------------------------------------

ParaGiris::ParaGiris(int basamak, QWidget* ust, bool bos_olabilir)
    : QLineEdit(ust), basamak_(basamak), bos_olabilir_(bos_olabilir) {
    // A rate keeps at most its four places: a fifth is refused, never rounded away.
    if (basamak_ == 4) en_cok_basamak_ = 4;
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setPlaceholderText(basamak_ == 2 ? QStringLiteral("0,00") : QStringLiteral("0"));
    connect(this, &QLineEdit::editingFinished, this, &ParaGiris::_bicimle);
    connect(this, &QLineEdit::textEdited, this, [this] {
        // A mark goes as soon as the text is right; a new one waits for editing to end.
        if (objectName() == u"hatali" && isaret().isEmpty()) isaretle(this, {});
        Q_EMIT degisti();
    });
}

Ondalik ParaGiris::deger() const { return para::dec_tr(text()); }

std::optional<Ondalik> ParaGiris::okunan() const {
    if (text().trimmed().isEmpty()) return Ondalik(0);
    return para::tr_oku(text());
}

namespace {
// Decimal places `d` needs (trailing zeros dropped).
int ondalik_hane(const Ondalik& d) {
    const std::int64_t us = d.sadelestir().us();
    return us < 0 ? int(std::min<std::int64_t>(-us, 1000)) : 0;
}
}  // namespace

QString ParaGiris::sorun() const {
    if (bos_olabilir_ && text().trimmed().isEmpty()) return {};
    const std::optional<Ondalik> d = okunan();
    if (!d)
        return QStringLiteral("Sayı okunamadı (ör. ") +
               (basamak_ == 4   ? QStringLiteral("34,5678")
                : basamak_ == 0 ? QStringLiteral("2,5")
                                : QStringLiteral("1.250,50")) +
               QStringLiteral(").");
    if (!sifir_sorunu_.isEmpty() && d->sifir()) return sifir_sorunu_;
    // The program's own stored figure, unchanged, saves as it is.
    const bool kayitli = kayitli_ && *kayitli_ == *d;
    if (en_az_ && *d < *en_az_ && !kayitli)
        return en_az_->sifir() ? QStringLiteral("Sıfırdan küçük olamaz.")
                               : QStringLiteral("En az ") + para::miktar_bicim(*en_az_) +
                                     QStringLiteral(" olabilir.");
    if (en_cok_ && *d > *en_cok_)
        return QStringLiteral("En çok ") + para::miktar_bicim(*en_cok_) +
               QStringLiteral(" olabilir.");
    if (en_cok_basamak_ >= 0 && ondalik_hane(*d) > en_cok_basamak_ && !kayitli)
        return QStringLiteral("Virgülden sonra en çok ") + QString::number(en_cok_basamak_) +
               QStringLiteral(" basamak yazılabilir.");
    // An amount (or a price) within the one bound of an amount the core holds too.
    if (basamak_ == 2) {
        try {
            (void)para::sinirli_kurus(*d);
        } catch (const ::AralikHatasi&) {
            return para::TUTAR_BUYUK;
        }
    }
    return {};
}

void ParaGiris::setEnAzMetin(const QString& metin) {
    en_az_metin_ = metin;
    updateGeometry();
}

QSize ParaGiris::minimumSizeHint() const {
    QSize s = QLineEdit::minimumSizeHint();
    if (en_az_metin_.isEmpty()) return s;
    // As the line edit measures its own hint: the text, its margins, the cursor, the frame.
    QStyleOptionFrame o;
    initStyleOption(&o);
    const QMargins m = textMargins();
    const int w = fontMetrics().horizontalAdvance(en_az_metin_) + 2 * 2 + m.left() + m.right() + 2;
    const QSize c = style()->sizeFromContents(QStyle::CT_LineEdit, &o, QSize(w, s.height()), this);
    s.setWidth(std::max(s.width(), c.width()));
    return s;
}

QString ParaGiris::isaret() const {
    if (!bos_isareti_.isEmpty() && text().trimmed().isEmpty()) return bos_isareti_;
    return sorun();
}

qint64 ParaGiris::kurus() const { return para::kurus(deger()); }

void ParaGiris::_yaz(const Ondalik& d) {
    // A stored rate of more places is shown whole, never rounded, and saves unchanged.
    if (basamak_ == 4 && ondalik_hane(d) > 4) {
        setText(para::bicim(d, std::min(ondalik_hane(d), 18)));
        return;
    }
    if (en_cok_basamak_ > basamak_ && basamak_ > 0) {
        setText(para::bicim(d, std::clamp(ondalik_hane(d), basamak_, en_cok_basamak_)));
        return;
    }
    setText(basamak_ > 0 ? para::bicim(d, basamak_) : para::miktar_bicim(d));
}

void ParaGiris::setDeger(const QVariant& d) {
    isaretle(this, {});
    kayitli_.reset();
    if (bos_olabilir_ && _yok_ya_da_bos(d)) {
        setText(QString());
        return;
    }
    // Stored decimal text that is no typed notation ("1E+3") is read as the system writes it.
    if (d.typeId() == QMetaType::QString)
        if (std::optional<Ondalik> t = para::tr_oku(d.toString()); !t) {
            kayitli_ = para::dec(d);
            _yaz(*kayitli_);
            return;
        }
    kayitli_ = para::dec_tr(d);
    _yaz(*kayitli_);
}

void ParaGiris::setDeger(const Ondalik& d) {
    isaretle(this, {});
    kayitli_ = d;
    _yaz(d);
}

void ParaGiris::_bicimle() {
    if (text().trimmed().isEmpty()) {
        isaretle(this, isaret());
        return;
    }
    // Unreadable text, or more places than the field keeps, stays as typed, marked: it is
    // never turned into another number.
    if (const std::optional<Ondalik> d = okunan();
        d && (en_cok_basamak_ < 0 || ondalik_hane(*d) <= en_cok_basamak_))
        _yaz(*d);
    isaretle(this, isaret());
    Q_EMIT degisti();
}

// ---- KurKaynagi ----------------------------------------------------------------------------

namespace {
// The kind of the list's rate, as named to the user.
QString kur_turu_adi(const QString& tur) {
    return tur == u"satis" ? QStringLiteral("satış") : QStringLiteral("alış");
}
}  // namespace

const QString KUR_YOK_IPUCU = QStringLiteral("Kur yok: elle yazın ya da TCMB düğmesiyle alın");

KurKaynagi::KurKaynagi(ParaGiris* alan, const QString& tur)
    : QObject(alan), alan_(alan), tur_adi_(kur_turu_adi(tur)) {
    alan_->setBosIsareti(KUR_YOK_IPUCU);
    connect(alan_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.trimmed().isEmpty()) {
            yok();
        } else {
            // Typed for the currency the form has now.
            if (para_fn) para_ = para_fn();
            if (tur_ != Tur::Elle) {
                tur_ = Tur::Elle;
                _ipucu(QStringLiteral("Elle girilen kur"));
            }
        }
        if (yazildi) yazildi();
    });
    // An emptied field holds no rate, however it was emptied.
    connect(alan_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.trimmed().isEmpty() && tur_ != Tur::Yok) yok();
    });
    yok();
}

void KurKaynagi::_ipucu(const QString& metin) { alan_->setToolTip(duz_ipucu(metin)); }

void KurKaynagi::yok() {
    tur_ = Tur::Yok;
    _ipucu(KUR_YOK_IPUCU);
}

void KurKaynagi::kayitli() {
    tur_ = Tur::Kayitli;
    if (para_fn) para_ = para_fn();
    _ipucu(QStringLiteral("Kayıtlı kur"));
}

bool KurKaynagi::para_degisti(const QString& para) {
    if (para == u"TRY") return false;
    const bool bosalt = tur_ == Tur::Yok ? !alan_->text().trimmed().isEmpty() : para != para_;
    if (bosalt) {
        alan_->clear();
        yok();
    }
    if (alan_->text().trimmed().isEmpty()) isaretle(alan_, KUR_YOK_IPUCU);
    return bosalt;
}

void KurKaynagi::liste(const QString& para, const QString& tarih, const QString& liste_tarihi) {
    tur_ = Tur::Liste;
    para_ = para;
    tarih_ = tarih;
    _ipucu(QStringLiteral("TCMB döviz ") + tur_adi_ + QStringLiteral(" kuru (") + liste_tarihi +
           u')');
}

bool KurKaynagi::gecerli(const QString& para, const QString& tarih) const {
    if (alan_->deger() <= Ondalik(0)) return false;
    switch (tur_) {
        case Tur::Elle:
        case Tur::Kayitli:
            return !para_fn || para == para_;
        case Tur::Liste:
            return para == para_ && tarih == tarih_;
        case Tur::Yok:
            break;
    }
    return false;
}

QString kur_yok_mesaji(const QString& alan, const QString& para, const QString& tarih) {
    const QDate g = QDate::fromString(tarih, QStringLiteral("yyyy-MM-dd"));
    return u'"' + alan + QStringLiteral("\" alanında ") +
           (g.isValid() ? g.toString(QStringLiteral("dd.MM.yyyy")) : tarih) +
           QStringLiteral(" tarihi için ") + para +
           QStringLiteral(" kuru yok. Kuru elle yazın ya da TCMB düğmesiyle alın.");
}

// ---- KurGiris ------------------------------------------------------------------------------

namespace {
std::atomic<int> _surenler{0};
}

// Link between a widget and its worker threads; the widget clears `alici` as it dies,
// under the lock a worker holds while it posts its answer.
struct KurGiris::Kanal {
    QMutex kilit;
    KurGiris* alici = nullptr;
};

int KurGiris::_suren_getirmeler() { return _surenler.load(); }

KurGiris::KurGiris(const QString& tur, std::function<QString()> tarih_fn, QWidget* ust)
    : QWidget(ust), tur_(tur), tarih_fn_(std::move(tarih_fn)), kanal_(std::make_shared<Kanal>()) {
    kanal_->alici = this;
    giris = new ParaGiris(4, this, false);
    dugme = ortak::dugme(QStringLiteral("TCMB"), {}, {},
                         QStringLiteral("Seçili tarihin TCMB döviz ") + kur_turu_adi(tur_) +
                             QStringLiteral(" kuru"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    dugme->setMinimumWidth(dugme->sizeHint().width());
    uyari = new QLabel;
    uyari->setObjectName(QStringLiteral("etiket"));
    uyari->setTextFormat(Qt::PlainText);
    uyari->setStyleSheet(QStringLiteral("color:") + QLatin1String(T::KIRMIZI) + u';');
    uyari->hide();
    l->addWidget(giris, 1);
    l->addWidget(dugme);
    l->addWidget(uyari);
    kaynak_ = new KurKaynagi(giris, tur_);
    kaynak_->para_fn = [this] { return para_; };
    // Room for a whole rate while the note stands beside the field.
    giris->setEnAzMetin(QStringLiteral("34,5678"));
    // A rate typed while one was on its way stays: the answer is dropped.
    kaynak_->yazildi = [this] { _bekleme_birak(); };
    connect(giris, &ParaGiris::degisti, this, &KurGiris::degisti);
    connect(giris, &QLineEdit::textEdited, uyari, &QWidget::hide);
    connect(dugme, &QPushButton::clicked, this, [this] {
        elle_istek_ = son_istek_ + 1;
        al();
    });
}

KurGiris::~KurGiris() {
    QMutexLocker kilit(&kanal_->kilit);
    kanal_->alici = nullptr;
}

void KurGiris::set_para(const QString& p) {
    const bool degisik = p != para_;
    para_ = p;
    if (!degisik || p == u"TRY") return;
    // A rate held for another currency is emptied; with no rate held, or one on its way
    // for the old currency, the new one is fetched.
    const bool bosaldi = kaynak_->para_degisti(p);
    if (bosaldi || bekliyor_ || giris->deger() <= Ondalik(0)) al();
}

void KurGiris::tarih_degisti() {
    if (para_ != u"TRY" && (bekliyor_ || kaynak_->tur() == KurKaynagi::Tur::Liste)) al();
}

bool KurGiris::gecerli() const { return kaynak_->gecerli(para_, _tarih()); }

QString KurGiris::_tarih() const {
    return tarih_fn_ ? tarih_fn_() : QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

void KurGiris::_bekleme_birak() {
    if (!bekliyor_) return;
    ++son_istek_;
    bekliyor_ = false;
    dugme->setEnabled(true);
    dugme->setText(QStringLiteral("TCMB"));
}

Ondalik KurGiris::deger() const { return giris->deger(); }

QString KurGiris::sorun() const { return giris->sorun(); }

void KurGiris::setDeger(const QVariant& d) {
    giris->setDeger(d);
    _kayitli();
}

void KurGiris::setDeger(const Ondalik& d) {
    giris->setDeger(d);
    _kayitli();
}

void KurGiris::_kayitli() {
    if (giris->deger() > Ondalik(0)) {
        kaynak_->kayitli();
    } else {
        // No rate is shown as no figure.
        giris->clear();
        kaynak_->yok();
    }
}

KurCevabi kur_sor(
    const std::function<KurCevabi(const QString&, const QString&, const QString&)>& bul,
    const QString& para, const QString& tarih, const QString& tur) {
    try {
        if (!bul) throw hata::Hata(QStringLiteral("Kur servisi yok."));
        return bul(para, tarih, tur);
    } catch (const hata::Hata& e) {
        return {std::nullopt, e.mesaj()};
    } catch (const std::exception& e) {
        return {std::nullopt, QStringLiteral("Kur alınamadı (internet bağlantısı?): ") +
                                  QString::fromUtf8(e.what())};
    } catch (...) {
        return {std::nullopt, QStringLiteral("Kur alınamadı.")};
    }
}

void KurGiris::al() {
    if (para_ == u"TRY") return;
    const QString pb = para_;
    const QString tarih = _tarih();
    const QString tur = tur_;
    const quint64 no = ++son_istek_;
    bekliyor_ = true;
    if (!izleniyor(this)) acilis_istegi_ = no;
    dugme->setEnabled(false);
    dugme->setText(QStringLiteral("…"));

    // The hook is copied here, on the GUI thread; the worker owns its copy.
    auto bul = kancalar().kur;
    ++_surenler;
    std::thread([kanal = kanal_, bul = std::move(bul), pb, tarih, tur, no]() mutable {
        const KurCevabi c = kur_sor(bul, pb, tarih, tur);
        {
            QMutexLocker kilit(&kanal->kilit);
            if (KurGiris* g = kanal->alici)
                QMetaObject::invokeMethod(
                    g, [g, no, pb, tarih, c] { g->_kur_geldi(no, pb, tarih, c); },
                    Qt::QueuedConnection);
        }
        kanal.reset();
        bul = nullptr;
        --_surenler;
    }).detach();
}

void KurGiris::_kur_geldi(quint64 no, const QString& pb, const QString& gun, const KurCevabi& c) {
    // A newer request is on its way, or the user typed a rate: this answer is stale.
    if (no != son_istek_) return;
    bekliyor_ = false;
    dugme->setEnabled(true);
    dugme->setText(QStringLiteral("TCMB"));
    // The currency changed while the rate was on its way.
    if (pb != para_) return;
    // The date changed: the shown date's rate is asked for instead.
    if (gun != _tarih()) {
        al();
        return;
    }
    if (!c.kur) {
        // Asked for with the button: a box; fetched on its own: a note beside the field,
        // so that nothing the user types next is taken by a box.
        if (no == elle_istek_) {
            uyari->hide();
            hata(this, c.metin + QStringLiteral("\n\nKuru elle girebilirsiniz."));
        } else {
            uyari->setText(QStringLiteral("Kur alınamadı; elle girin."));
            uyari->setToolTip(duz_ipucu(c.metin));
            uyari->show();
        }
        kaynak_->para_degisti(para_);
        return;
    }
    uyari->hide();
    const auto doldur = [&] {
        giris->setDeger(para::yuvarla(*c.kur, 4));
        kaynak_->liste(pb, gun, c.metin);
        Q_EMIT degisti();
    };
    // A rate asked for while the dialog was being filled is no entry of the user.
    if (no == acilis_istegi_)
        programdan(this, doldur);
    else
        doldur();
}

// ---- TarihGiris ------------------------------------------------------------------------------

namespace {

const QString TARIH_BICIMI = QStringLiteral("dd.MM.yyyy");

bool tarih_isareti(QChar c) { return (c >= u'0' && c <= u'9') || c == u'.' || c == u'/' || c == u'-'; }

// d.M.yyyy with ".", "/" or "-" between the parts, or ddMMyyyy; years from 1900 on.
std::optional<QDate> tarih_oku(const QString& ham) {
    const QString t = ham.trimmed();
    int g = 0, a = 0, y = 0;
    static const QRegularExpression parcali(
        QStringLiteral("^(\\d{1,2})[./-](\\d{1,2})[./-](\\d{4})$"));
    static const QRegularExpression bitisik(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    QRegularExpressionMatch m = parcali.match(t);
    if (!m.hasMatch()) m = bitisik.match(t);
    if (!m.hasMatch()) return std::nullopt;
    g = m.captured(1).toInt();
    a = m.captured(2).toInt();
    y = m.captured(3).toInt();
    const QDate d(y, a, g);
    if (!d.isValid() || y < 1900) return std::nullopt;
    return d;
}

// The calendar of a date field: the day moved to with the keys shows in the field at
// once; Esc closes it with the date it opened with. Hooked to the popup once the field is
// first pressed (by the mouse or a key), when the popup exists.
class TakvimIptali : public QObject {
  public:
    explicit TakvimIptali(QDateEdit* t) : QObject(t), t_(t) { t->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type tur = e->type();
        if (o == t_) {
            if (!gorunum_ && (tur == QEvent::MouseButtonPress || tur == QEvent::KeyPress))
                _bagla();
        } else if (tur == QEvent::Show && o == popup_) {
            acilan_ = t_->date();
        } else if (tur == QEvent::KeyPress && o == gorunum_ &&
                   static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            if (acilan_.isValid() && t_->date() != acilan_) t_->setDate(acilan_);
        }
        return false;
    }

  private:
    void _bagla() {
        QCalendarWidget* c = t_->calendarWidget();
        if (!c) return;
        gorunum_ = c->findChild<QTableView*>();
        popup_ = c->window();
        if (gorunum_) gorunum_->installEventFilter(this);
        if (popup_ && popup_ != t_->window()) popup_->installEventFilter(this);
    }

    QDateEdit* t_;
    QObject* gorunum_ = nullptr;
    QObject* popup_ = nullptr;
    QDate acilan_;
};

}  // namespace

TarihGiris::TarihGiris(const QString& iso, QWidget* ust) : QDateEdit(ust) {
    setCalendarPopup(true);
    new TakvimIptali(this);
    setDisplayFormat(TARIH_BICIMI);
    if (iso.isEmpty())
        setDate(QDate::currentDate());
    else
        setIso(iso);
    // The whole date beside the drop-down arrow.
    setMinimumWidth(qMax(110, fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 44));
    // Typed text becomes the date only as a whole, when editing finishes.
    setKeyboardTracking(false);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (objectName() == u"hatali" && okunan()) isaretle(this, {});
    });
}

std::optional<QDate> TarihGiris::okunan() const { return tarih_oku(lineEdit()->text()); }

QString TarihGiris::sorun() const {
    return okunan() ? QString() : QStringLiteral("Tarih geçersiz (ör. 15.02.2027).");
}

QString TarihGiris::iso() const {
    return okunan().value_or(date()).toString(QStringLiteral("yyyy-MM-dd"));
}

void TarihGiris::setIso(const QString& iso) {
    if (iso.isEmpty()) return;
    const QDate d = QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid()) setDate(d);
}

QValidator::State TarihGiris::validate(QString& girdi, int&) const {
    // Read whole, never by the editor's sections, which pad, move or clamp what was typed
    // and fill a section from the date before.
    return tarih_oku(girdi) ? QValidator::Acceptable : QValidator::Intermediate;
}

QDateTime TarihGiris::dateTimeFromText(const QString& metin) const {
    QDateTime d = dateTime();
    if (const std::optional<QDate> g = tarih_oku(metin)) d.setDate(*g);
    return d;
}

void TarihGiris::fixup(QString&) const {
    // Nothing is moved to a nearby day: an impossible date stays as typed, marked.
}

void TarihGiris::_yazi(const QString& metin, int imlec) {
    // Unseen by the editor's own section handling, which would read half-typed text.
    QLineEdit* le = lineEdit();
    {
        const QSignalBlocker sessiz(le);
        le->setText(metin.left(10));
        le->setCursorPosition(std::min<int>(imlec, int(le->text().size())));
    }
    if (objectName() == u"hatali" && okunan()) isaretle(this, {});
}

void TarihGiris::_isle() {
    if (const std::optional<QDate> d = okunan()) {
        if (*d != date()) setDate(*d);
        const QString bicimli = date().toString(TARIH_BICIMI);
        if (lineEdit()->text() != bicimli) lineEdit()->setText(bicimli);
    }
    isaretle(this, sorun());
}

void TarihGiris::_geri_koy(const QString& yazilan) {
    if (!tarih_oku(yazilan) && lineEdit()->text() != yazilan) {
        _yazi(yazilan, int(yazilan.size()));
        isaretle(this, sorun());
    }
}

void TarihGiris::keyPressEvent(QKeyEvent* e) {
    QLineEdit* le = lineEdit();
    const bool duz = !(e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier));
    const QString t = e->text();
    const int bas = le->hasSelectedText() ? int(le->selectionStart()) : int(le->cursorPosition());
    const int uzun = le->hasSelectedText() ? int(le->selectedText().size()) : 0;
    QString metin = le->text();
    if (duz && (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)) {
        if (uzun) {
            _yazi(metin.remove(bas, uzun), bas);
        } else if (e->key() == Qt::Key_Backspace && bas > 0) {
            _yazi(metin.remove(bas - 1, 1), bas - 1);
        } else if (e->key() == Qt::Key_Delete && bas < metin.size()) {
            _yazi(metin.remove(bas, 1), bas);
        }
        e->accept();
        return;
    }
    if (duz && t.size() == 1 && t.at(0).isPrint()) {
        // Only what a date is written with; the text is read when editing finishes.
        if (tarih_isareti(t.at(0)) && metin.size() - uzun < 10)
            _yazi(metin.replace(bas, uzun, t), bas + 1);
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        QString ek;
        for (QChar c : QGuiApplication::clipboard()->text().trimmed())
            if (tarih_isareti(c)) ek += c;
        _yazi(metin.replace(bas, uzun, ek), bas + int(ek.size()));
        e->accept();
        return;
    }
    const QString yazilan = le->text();
    _isle();
    QDateEdit::keyPressEvent(e);
    _geri_koy(yazilan);
}

void TarihGiris::focusInEvent(QFocusEvent* e) {
    QDateEdit::focusInEvent(e);
    // Typing replaces the whole date.
    if (e->reason() != Qt::MouseFocusReason) lineEdit()->selectAll();
}

void TarihGiris::showEvent(QShowEvent* e) {
    // Shown again (its tab chosen) the editor rewrites the last valid date.
    const QString yazilan = lineEdit()->text();
    QDateEdit::showEvent(e);
    _geri_koy(yazilan);
}

void TarihGiris::focusOutEvent(QFocusEvent* e) {
    const QString yazilan = lineEdit()->text();
    _isle();
    QDateEdit::focusOutEvent(e);
    _geri_koy(yazilan);
}

bool TarihGiris::focusNextPrevChild(bool sonraki) {
    // The editor's own Tab moves to the next section and rewrites typed text from the
    // last valid date first.
    return QWidget::focusNextPrevChild(sonraki);
}

// ---- Checks before a save ------------------------------------------------------------------

bool yil_disi_onay(QWidget* ust, veri::Veri& v, const QString& tarih, const QString& ad,
                   QWidget* odak) {
    const QString u = donem::yil_disi_uyarisi(v, tarih, ad);
    if (u.isEmpty() || sor(ust, u + QStringLiteral("\n\nYine de kaydedilsin mi?"),
                           {.evet = QStringLiteral("Kaydet")}))
        return true;
    if (odak) odak->setFocus(Qt::OtherFocusReason);
    return false;
}

bool yil_disi_kaydet(QWidget* ust, veri::Veri& v, const QString& tarih, const QString& ad,
                     QWidget* odak, const std::function<void()>& kaydet) {
    if (!donem::yil_disi_uyarisi(v, tarih, ad).isEmpty()) {
        struct Deneme {};
        try {
            v.islem([&] {
                kaydet();
                throw Deneme{};
            });
        } catch (const Deneme&) {
        }
        if (!yil_disi_onay(ust, v, tarih, ad, odak)) return false;
    }
    kaydet();
    return true;
}

void isaretle(QWidget* alan, const QString& sorun) {
    if (!alan) return;
    const bool hatali = alan->objectName() == u"hatali";
    if (sorun.isEmpty()) {
        if (!hatali) return;
        alan->setObjectName(QString());
        alan->setToolTip(alan->property("_kendi_ipucu").toString());
    } else {
        if (!hatali) alan->setProperty("_kendi_ipucu", alan->toolTip());
        alan->setObjectName(QStringLiteral("hatali"));
        alan->setToolTip(duz_ipucu(sorun));
    }
    alan->style()->unpolish(alan);
    alan->style()->polish(alan);
}

QString girdi_sorunu(const QWidget* alan) {
    if (const auto* p = qobject_cast<const ParaGiris*>(alan)) return p->sorun();
    if (const auto* k = qobject_cast<const KurGiris*>(alan)) return k->sorun();
    if (const auto* t = qobject_cast<const TarihGiris*>(alan)) return t->sorun();
    return {};
}

namespace {

// The caption that `alan()` put above the field (or above the widget holding it).
QString alan_basligi(const QWidget* w) {
    for (int i = 0; w && i < 3; ++i, w = w->parentWidget()) {
        const QWidget* ust = w->parentWidget();
        if (!ust) break;
        for (QObject* c : ust->children())
            if (auto* lb = qobject_cast<QLabel*>(c); lb && lb->objectName() == u"etiket")
                return lb->text();
    }
    return QStringLiteral("Alan");
}

// Hidden by the form itself (a page of a stack that is not on top still counts).
bool gizli(const QWidget* w, const QWidget* ust) {
    for (; w && w != ust; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget())) return true;
    return false;
}

// Brings `w` into view: the tab holding it, the table cell holding it.
void goster(QWidget* w) {
    for (QWidget* c = w; c && c->parentWidget(); c = c->parentWidget()) {
        QWidget* u = c->parentWidget();
        if (auto* yigin = qobject_cast<QStackedWidget*>(u)) {
            if (auto* tw = qobject_cast<QTabWidget*>(yigin->parentWidget()))
                tw->setCurrentWidget(c);
            else
                yigin->setCurrentWidget(c);
        }
        if (auto* gorunum = qobject_cast<QAbstractItemView*>(u ? u->parentWidget() : nullptr);
            gorunum && u == gorunum->viewport()) {
            const QModelIndex i = gorunum->indexAt(c->geometry().center());
            if (i.isValid()) gorunum->scrollTo(i);
        }
    }
}

}  // namespace

bool girdiler_gecerli(QWidget* ust, const QList<Girdi>& alanlar) {
    for (const Girdi& g : alanlar) {
        QWidget* w = g.alan;
        if (!w || !w->isEnabled() || gizli(w, ust)) continue;
        const QString sorun = girdi_sorunu(w);
        if (sorun.isEmpty()) continue;
        QWidget* isaretli = w;
        if (auto* k = qobject_cast<KurGiris*>(w)) isaretli = k->giris;
        isaretle(isaretli, sorun);
        goster(w);
        hata(ust, (g.ad.isEmpty() ? alan_basligi(w) : g.ad) + QStringLiteral(": ") + sorun);
        isaretli->setFocus(Qt::OtherFocusReason);
        if (auto* le = qobject_cast<QLineEdit*>(isaretli)) le->selectAll();
        if (auto* t = qobject_cast<TarihGiris*>(isaretli)) t->selectAll();
        return false;
    }
    return true;
}

// ---- Text fields ----------------------------------------------------------------------------

QString suzulmus(const QString& metin, bool satirlar) {
    QString s;
    s.reserve(metin.size());
    for (QChar c : metin) {
        const char16_t u = c.unicode();
        if (u < 0x20 && !(satirlar && u == u'\n')) continue;
        if (u == 0x7F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)) continue;
        s += c;
    }
    return s;
}

void metin_suz(QLineEdit* alan, int en_cok) {
    // Capped as typed, not with a maximum length: that would cut a longer stored text as
    // it is shown.
    QObject::connect(alan, &QLineEdit::textEdited, alan, [alan, en_cok](const QString& t) {
        QString s = suzulmus(t);
        if (s.size() > en_cok) s.truncate(en_cok);
        if (s == t) return;
        const int imlec = int(alan->cursorPosition()) - int(t.size() - s.size());
        alan->setText(s);
        alan->setCursorPosition(std::max(0, imlec));
    });
}

// ---- AramaKutusu ------------------------------------------------------------------------------

AramaKutusu::AramaKutusu(const QString& ipucu, QWidget* ust) : QLineEdit(ust) {
    setPlaceholderText(ipucu);
    setClearButtonEnabled(true);
    addAction(tema::ikon(QStringLiteral("arama"), T::SOLUK, 16), QLineEdit::LeadingPosition);
    _z = new QTimer(this);
    _z->setSingleShot(true);
    _z->setInterval(250);
    connect(_z, &QTimer::timeout, this, [this] { Q_EMIT arandi(text()); });
    connect(this, &QLineEdit::textChanged, _z, qOverload<>(&QTimer::start));
    setMinimumWidth(240);
}

}  // namespace ortak
