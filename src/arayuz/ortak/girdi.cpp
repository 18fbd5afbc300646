// Money, exchange-rate and date inputs and the search box.
#include "arayuz/ortak/girdi.h"

#include <QAction>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <thread>

#include "cekirdek/para.h"

namespace T = tema;

namespace ortak {

// ---- ParaGiris ---------------------------------------------------------------------------

ParaGiris::ParaGiris(int basamak, QWidget* ust, bool bos_olabilir)
    : QLineEdit(ust), basamak_(basamak), bos_olabilir_(bos_olabilir) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setPlaceholderText(basamak_ == 2 ? QStringLiteral("0,00") : QStringLiteral("0"));
    connect(this, &QLineEdit::editingFinished, this, &ParaGiris::_bicimle);
    connect(this, &QLineEdit::textEdited, this, [this] { Q_EMIT degisti(); });
}

Ondalik ParaGiris::deger() const { return para::dec_tr(text()); }

qint64 ParaGiris::kurus() const { return para::kurus(deger()); }

void ParaGiris::_yaz(const Ondalik& d) {
    setText(basamak_ > 0 ? para::bicim(d, basamak_) : para::miktar_bicim(d));
}

void ParaGiris::setDeger(const QVariant& d) {
    if (bos_olabilir_ && _yok_ya_da_bos(d)) {
        setText(QString());
        return;
    }
    _yaz(para::dec_tr(d));
}

void ParaGiris::setDeger(const Ondalik& d) { _yaz(d); }

void ParaGiris::_bicimle() {
    if (text().trimmed().isEmpty()) return;
    _yaz(deger());
    Q_EMIT degisti();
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
    const QString ad = tur_ == u"satis" ? QStringLiteral("satış") : QStringLiteral("alış");
    giris = new ParaGiris(4, this, false);
    dugme =
        ortak::dugme(QStringLiteral("TCMB"), {}, {},
                     QStringLiteral("Seçili tarihin TCMB döviz ") + ad + QStringLiteral(" kuru"));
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
    if (degisik && p != u"TRY" && para::dec_tr(giris->text()) <= Ondalik(0)) al();
}

Ondalik KurGiris::deger() const { return giris->deger(); }

void KurGiris::setDeger(const QVariant& d) { giris->setDeger(d); }

void KurGiris::setDeger(const Ondalik& d) { giris->setDeger(d); }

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
    const QString tarih =
        tarih_fn_ ? tarih_fn_() : QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString tur = tur_;
    const quint64 no = ++son_istek_;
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
                    g, [g, no, pb, c] { g->_kur_geldi(no, pb, c); }, Qt::QueuedConnection);
        }
        kanal.reset();
        bul = nullptr;
        --_surenler;
    }).detach();
}

void KurGiris::_kur_geldi(quint64 no, const QString& pb, const KurCevabi& c) {
    // A newer request is on its way: this answer is stale.
    if (no != son_istek_) return;
    dugme->setEnabled(true);
    dugme->setText(QStringLiteral("TCMB"));
    // The currency changed while the rate was on its way.
    if (pb != para_) return;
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
        return;
    }
    uyari->hide();
    giris->setDeger(*c.kur);
    const QString ad = tur_ == u"satis" ? QStringLiteral("satış") : QStringLiteral("alış");
    giris->setToolTip(
        duz_ipucu(QStringLiteral("TCMB döviz ") + ad + QStringLiteral(" kuru (") + c.metin + u')'));
    Q_EMIT degisti();
}

// ---- TarihGiris ------------------------------------------------------------------------------

TarihGiris::TarihGiris(const QString& iso, QWidget* ust) : QDateEdit(ust) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    if (iso.isEmpty())
        setDate(QDate::currentDate());
    else
        setIso(iso);
    // The whole date beside the drop-down arrow.
    setMinimumWidth(qMax(110, fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 44));
}

QString TarihGiris::iso() const { return date().toString(QStringLiteral("yyyy-MM-dd")); }

void TarihGiris::setIso(const QString& iso) {
    if (iso.isEmpty()) return;
    const QDate d = QDate::fromString(iso.left(10), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid()) setDate(d);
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
