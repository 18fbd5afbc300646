// Main window: automatic backups on a worker thread, the manual backup and the
// update notices.
#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "arayuz/ana/ana.h"
#include "arayuz/ana/ic.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/ortak.h"
#include "guncelleme.h"
#include "guncelleme_qt.h"

namespace {

// Set by the worker as its very last step.
struct Bitis {
    std::mutex m;
    std::condition_variable cv;
    bool bitti = false;

    void bitir() {
        std::lock_guard l(m);
        bitti = true;
        cv.notify_all();
    }
    bool bekle_ms(qint64 ms) {
        std::unique_lock l(m);
        return cv.wait_for(l, std::chrono::milliseconds(qMax<qint64>(0, ms)),
                           [this] { return bitti; });
    }
    bool bitmis() {
        std::lock_guard l(m);
        return bitti;
    }
};

// Deleted on its own thread (the GUI thread), whoever lets it go last.
std::shared_ptr<_Sinyal> yeni_sinyal() {
    return std::shared_ptr<_Sinyal>(new _Sinyal, [](_Sinyal* s) { s->deleteLater(); });
}

}  // namespace

// One worker thread; joined once it has ended, left running (detached) only when a
// wait gave up and the window goes away.
struct AnaPencere::YedekIs {
    std::thread t;
    std::shared_ptr<Bitis> bitis = std::make_shared<Bitis>();

    bool calisiyor() const { return t.joinable() && !bitis->bitmis(); }
    void bekle(int sn) { bekle_ms(qint64(sn) * 1000); }
    void bekle_ms(qint64 ms) {
        if (!t.joinable()) return;
        if (bitis->bekle_ms(ms)) t.join();
    }
    ~YedekIs() {
        if (!t.joinable()) return;
        if (bitis->bitmis())
            t.join();
        else
            t.detach();
    }
};

void AnaPencere::_yedek_kur() {
    _sinyal = yeni_sinyal();
    connect(_sinyal.get(), &_Sinyal::yedek, this, [this](const QString& m) {
        if (durum_yedek) durum_yedek->setText(m);
    });
    _yedek = std::make_shared<YedekOrtak>();
    _yedek->guncel = v_.get();
    _yedek_is.reset();
    _yedek_gorulen.reset();
    _yedek_zaman = new QTimer(this);
    _yedek_zaman->setInterval(3000);
    connect(_yedek_zaman, &QTimer::timeout, this, [this] { _yedek_kontrol(); });
    _yedek_zaman->start();
}

AnaPencere::~AnaPencere() {
    // The worker keeps what it uses alive; it is only given its chance to end.
    _yedek_bekle();
    // The pages go first: their workers are told to stop and given a moment to.
    delete takeCentralWidget();
    ortak::Isci::hepsini_bekle(5000);
}

std::optional<qint64> AnaPencere::yedek_taban() const {
    std::lock_guard l(_yedek->kilit);
    return _yedek->taban;
}

void AnaPencere::_yedek_taban_yaz(std::optional<qint64> n) {
    std::lock_guard l(_yedek->kilit);
    _yedek->taban = n;
}

bool AnaPencere::_yedek_calisiyor() const { return _yedek_is && _yedek_is->calisiyor(); }

void AnaPencere::gunluk_yedek() { _yedek_baslat(QStringLiteral("acilis")); }

void AnaPencere::_yedek_kontrol() {
    if (_yedek_calisiyor()) return;
    try {
        QString kip = v().ayar(QStringLiteral("yedek_zaman")).toString();
        if (kip.isEmpty()) kip = QStringLiteral("islem");
        if (kip != u"islem") return;
        const qint64 n = yedek::degisim_sayaci(v());
        qint64 taban;
        {
            std::lock_guard l(_yedek->kilit);
            if (!_yedek->taban) _yedek->taban = n;
            taban = *_yedek->taban;
        }
        const std::optional<qint64> onceki = _yedek_gorulen;
        _yedek_gorulen = n;
        if (n != taban && onceki && *onceki == n) _yedek_baslat(QStringLiteral("islem"), n);
    } catch (...) {
    }
}

void AnaPencere::_yedek_baslat(const QString& olay, std::optional<qint64> n) {
    if (_yedek_calisiyor()) return;
    yedek::VeriP dosya = v_;
    const qint64 sayi = n ? *n : yedek::degisim_sayaci(*dosya);
    auto is = std::make_unique<YedekIs>();
    auto bitis = is->bitis;
    is->t = std::thread([dosya, olay, sayi, ortak = _yedek, sinyal = _sinyal, bitis]() mutable {
        try {
            if (yedek::otomatik(*dosya, olay)) {
                QString m = QStringLiteral("Son yedek: ") + QDateTime::currentDateTime().toString(
                                                                QStringLiteral("dd.MM.yyyy HH:mm"));
                if (!yedek::excel_hata().isEmpty()) m += QStringLiteral(" (Excel yazılamadı)");
                Q_EMIT sinyal->yedek(m);
            }
        } catch (...) {
            Q_EMIT sinyal->yedek(QStringLiteral("Otomatik yedek alınamadı!"));
        }
        {
            std::lock_guard l(ortak->kilit);
            if (ortak->guncel == dosya.get()) ortak->taban = sayi;
        }
        dosya.reset();
        ortak.reset();
        sinyal.reset();
        bitis->bitir();
    });
    // The previous worker has ended: replacing it joins it.
    _yedek_is = std::shared_ptr<YedekIs>(std::move(is));
}

void AnaPencere::_yedek_bekle(int sure) {
    if (_yedek_is) _yedek_is->bekle(sure);
}

void AnaPencere::_kapanis_yedegi() {
    // A running backup, the file's lock included, is waited for at most the limit in total.
    const QDeadlineTimer son_an(kapanis_bekleme_ms);
    if (_yedek_is) _yedek_is->bekle_ms(son_an.remainingTime());
    bool vazgecti = false;
    try {
        yedek::otomatik_sureli(v(), QStringLiteral("kapanis"), son_an, &vazgecti);
    } catch (...) {
        qWarning().noquote() << QStringLiteral("Kapanış yedeği alınamadı: ") +
                                    ortak::hata_metni(std::current_exception());
        return;
    }
    if (vazgecti)
        qWarning().noquote() << QStringLiteral(
                                    "Kapanış yedeği alınmadı: süren bir yedek %1 saniyede bitmedi.")
                                    .arg(kapanis_bekleme_ms / 1000.0);
}

void AnaPencere::yedekle() {
    _yedek_bekle();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList yazilan;
    try {
        yazilan = yedek::al_ve_son(v(), QStringLiteral("elle"));
    } catch (...) {
        ortak::hata(this, QStringLiteral("Yedek alınamadı: ") +
                              ortak::hata_metni(std::current_exception()));
        QApplication::restoreOverrideCursor();
        return;
    }
    QApplication::restoreOverrideCursor();
    _yedek_taban_yaz(yedek::degisim_sayaci(v()));
    _dosya_yazisi();
    QString t = QStringLiteral("Yedek alındı (%1 kopya).").arg(yazilan.size());
    if (!yedek::excel_hata().isEmpty())
        t += QStringLiteral(" Excel yazılamadı: dosya açık olabilir.");
    ortak::bildir(this, t);
}

// ---- Update notices ----------------------------------------------------------------------------

void AnaPencere::guncelleme_baslat() {
    guncelleme_qt::baslat(this, ana::_yaz);
    if (!_surum_zaman) {
        _surum_zaman = new QTimer(this);
        connect(_surum_zaman, &QTimer::timeout, this, [this] { _surum_dugmesi(); });
    }
    _surum_zaman->start(5000);
}

void AnaPencere::_surum_dugmesi() {
    const guncelleme::Sonuc b = guncelleme::son();
    if (!b) return;
    if (!b->destek.isEmpty()) destek_eposta = b->destek;
    if (b->yeni) {
        surum_b->setText(QStringLiteral("Yeni sürüm ") + b->son + QStringLiteral(" ›"));
        surum_b->show();
    } else {
        surum_b->hide();
    }
}

void AnaPencere::guncelleme_denetle(bool elle) {
    Q_UNUSED(elle);
    guncelleme_qt::elle_denetle(this, ana::_yaz);
}
