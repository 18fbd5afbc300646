// Money, exchange-rate and date inputs and the search box.
#include "arayuz/ortak/girdi.h"

#include <QAction>
#include <QDate>
#include <QHBoxLayout>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <thread>

#include "arayuz/ortak/degisiklik.h"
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

// ---- KurKaynagi ----------------------------------------------------------------------------

KurKaynagi::KurKaynagi(ParaGiris* alan, const QString& tur)
    : QObject(alan),
      alan_(alan),
      tur_adi_(tur == u"satis" ? QStringLiteral("satış") : QStringLiteral("alış")) {
    connect(alan_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t.trimmed().isEmpty())
            yok();
        else if (tur_ != Tur::Elle) {
            tur_ = Tur::Elle;
            _ipucu(QStringLiteral("Elle girilen kur"));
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
    _ipucu(QStringLiteral("Kur yok: elle yazın ya da TCMB düğmesiyle alın"));
}

void KurKaynagi::kayitli() {
    tur_ = Tur::Kayitli;
    _ipucu(QStringLiteral("Kayıtlı kur"));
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
            return true;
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
    const QString ad = tur_ == u"satis" ? QStringLiteral("satış") : QStringLiteral("alış");
    giris = new ParaGiris(4, this, false);
    dugme =
        ortak::dugme(QStringLiteral("TCMB"), {}, {},
                     QStringLiteral("Seçili tarihin TCMB döviz ") + ad + QStringLiteral(" kuru"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addWidget(giris, 1);
    l->addWidget(dugme);
    kaynak_ = new KurKaynagi(giris, tur_);
    // A rate typed while one was on its way stays: the answer is dropped.
    kaynak_->yazildi = [this] { _bekleme_birak(); };
    connect(giris, &ParaGiris::degisti, this, &KurGiris::degisti);
    connect(dugme, &QPushButton::clicked, this, [this] { al(); });
}

KurGiris::~KurGiris() {
    QMutexLocker kilit(&kanal_->kilit);
    kanal_->alici = nullptr;
}

void KurGiris::set_para(const QString& p) {
    const bool degisik = p != para_;
    para_ = p;
    if (!degisik || p == u"TRY") return;
    if (kaynak_->tur() == KurKaynagi::Tur::Liste) {
        // The fetched rate belongs to the other currency.
        giris->clear();
        kaynak_->yok();
        al();
    } else if (bekliyor_ || para::dec_tr(giris->text()) <= Ondalik(0)) {
        al();
    }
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

void KurGiris::setDeger(const QVariant& d) {
    giris->setDeger(d);
    _kayitli();
}

void KurGiris::setDeger(const Ondalik& d) {
    giris->setDeger(d);
    _kayitli();
}

void KurGiris::_kayitli() {
    if (giris->deger() > Ondalik(0))
        kaynak_->kayitli();
    else
        kaynak_->yok();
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
        hata(this, c.metin + QStringLiteral("\n\nKuru elle girebilirsiniz."));
        return;
    }
    const auto doldur = [&] {
        giris->setDeger(*c.kur);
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

TarihGiris::TarihGiris(const QString& iso, QWidget* ust) : QDateEdit(ust) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    if (iso.isEmpty())
        setDate(QDate::currentDate());
    else
        setIso(iso);
    setMinimumWidth(110);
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
