// Main window: automatic backups on a worker thread, the manual backup and the
// update notices.
#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <future>
#include <mutex>
#include <thread>

#include "arayuz/ana/ana.h"
#include "arayuz/ana/ic.h"
#include "arayuz/ana/sayfalar.h"
#include "arayuz/baslangic/baslangic.h"
#include "arayuz/ortak/bekleme.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/deger.h"
#include "guncelleme.h"
#include "guncelleme_qt.h"

namespace {

// Set by the worker as its very last step, with what it left for the window.
struct Bitis {
    std::mutex m;
    std::condition_variable cv;
    bool bitti = false;
    std::exception_ptr hata;
    bool yedeklendi = false;  // a backup was taken (not only checked or found not due)
    QString bozuk;            // the full check's finding, when it failed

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
std::shared_ptr<YedekSinyali> yeni_sinyal() {
    return std::shared_ptr<YedekSinyali>(new YedekSinyali, [](YedekSinyali* s) { s->deleteLater(); });
}

const QString YEDEK_ALINIYOR = QStringLiteral("Yedek alınıyor…");

}  // namespace

// One worker thread; joined once it has ended, left running (detached) only when a
// wait gave up and the window goes away.
struct AnaPencere::YedekIs {
    std::thread t;
    std::shared_ptr<Bitis> bitis = std::make_shared<Bitis>();
    std::shared_ptr<ortak::IsDurumu> durum = std::make_shared<ortak::IsDurumu>();
    qint64 sayi = -1;  // the file's change count when it started
    bool bildirildi = false;
    QString hata_yazisi;  // the status text when it failed before its own work began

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
    connect(_sinyal.get(), &YedekSinyali::yedek, this, [this](const QString& m) {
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
    _ilerleme_zaman = new QTimer(this);
    _ilerleme_zaman->setInterval(100);
    connect(_ilerleme_zaman, &QTimer::timeout, this, [this] { _ilerleme_goster(); });
}

AnaPencere::~AnaPencere() {
    // The worker keeps what it uses alive; it is only given its chance to end.
    _yedek_bekle();
    // The pages go first: their workers are told to stop and given a moment to.
    delete takeCentralWidget();
    cariler_on_birak(this);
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
    // Long work on the file is being waited for: the window keeps off its connection.
    if (_yedek_calisiyor() || _bozuk || ortak::bekleniyor()) return;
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

void AnaPencere::_yedek_isi(std::function<bool(veri::Veri&)> govde, std::optional<qint64> sayi,
                            bool denetle) {
    yedek::VeriP dosya = v_;
    auto is = std::make_unique<YedekIs>();
    is->sayi = yedek::degisim_sayaci(*dosya);
    auto bitis = is->bitis;
    auto durum = is->durum;
    is->t = std::thread(
        [dosya, govde = std::move(govde), sayi, denetle, ortak = _yedek, bitis, durum]() mutable {
            try {
                // A connection of its own: the window's stays free while the copy and the
                // workbook are written.
                veri::Veri kendi(dosya->yol, veri::Veri::Acilis::Hazir);
                const auto denetim = [](veri::Veri& d) {
                    try {
                        return d.deger(QStringLiteral("PRAGMA quick_check")).toString();
                    } catch (const std::exception& e) {
                        return ortak::hata_metni(e);  // a page the engine cannot read at all
                    }
                };
                const auto bozuk_yaz = [&](const QString& r) {
                    if (r == QLatin1String("ok")) return;
                    std::lock_guard l(bitis->m);
                    bitis->bozuk = r;
                };
                const QString DENETLENIYOR = QStringLiteral("Veri dosyası denetleniyor…");
                if (!govde) {
                    if (denetle) {
                        durum->yaz(DENETLENIYOR);
                        bozuk_yaz(denetim(kendi));
                    }
                } else if (denetle) {
                    // The check runs on a connection of its own while the backup is copied;
                    // the copy takes a backup's name only once the check has passed.
                    veri::Veri ikinci(dosya->yol, veri::Veri::Acilis::Hazir);
                    std::promise<QString> soz;
                    std::shared_future<QString> bulgu = soz.get_future().share();
                    std::thread t([&] { soz.set_value(denetim(ikinci)); });
                    struct Katil {
                        std::thread& t;
                        ~Katil() { t.join(); }
                    } katil{t};
                    bool alindi = false;
                    std::exception_ptr hata;
                    {
                        const yedek::IlerlemeKapsami kapsam(ortak::yedek_ilerlemesi(durum));
                        const yedek::DenetimKapsami dk([&] {
                            if (bulgu.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                                durum->yaz(DENETLENIYOR);
                            return bulgu.get() == QLatin1String("ok");
                        });
                        try {
                            alindi = govde(kendi);
                        } catch (...) {
                            hata = std::current_exception();
                        }
                    }
                    if (bulgu.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                        durum->yaz(DENETLENIYOR);
                    bozuk_yaz(bulgu.get());
                    if (hata) std::rethrow_exception(hata);
                    std::lock_guard l(bitis->m);
                    bitis->yedeklendi = alindi && bulgu.get() == QLatin1String("ok");
                } else {
                    const yedek::IlerlemeKapsami kapsam(ortak::yedek_ilerlemesi(durum));
                    const bool alindi = govde(kendi);
                    std::lock_guard l(bitis->m);
                    bitis->yedeklendi = alindi;
                }
            } catch (...) {
                std::lock_guard l(bitis->m);
                bitis->hata = std::current_exception();
            }
            if (sayi) {
                std::lock_guard l(ortak->kilit);
                if (ortak->guncel == dosya.get()) ortak->taban = *sayi;
            }
            govde = nullptr;
            dosya.reset();
            ortak.reset();
            bitis->bitir();
        });
    // The previous worker has ended: replacing it joins it.
    _yedek_is = std::shared_ptr<YedekIs>(std::move(is));
    _ilerleme_zaman->start();
}

void AnaPencere::_yedek_baslat(const QString& olay, std::optional<qint64> n) {
    if (_yedek_calisiyor() || _bozuk) return;
    const qint64 sayi = n ? *n : yedek::degisim_sayaci(v());
    const bool acilis = olay == u"acilis";
    _yedek_isi(
        [olay, sinyal = _sinyal](veri::Veri& k) mutable {
            bool alindi = false;
            try {
                if ((alindi = yedek::otomatik(k, olay))) {
                    QString m =
                        QStringLiteral("Son yedek: ") +
                        QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
                    if (!yedek::excel_hata().isEmpty()) m += QStringLiteral(" (Excel yazılamadı)");
                    Q_EMIT sinyal->yedek(m);
                }
            } catch (const yedek::DenetimGecmedi&) {
                // The file is damaged: the check's finding is told instead.
            } catch (...) {
                Q_EMIT sinyal->yedek(QStringLiteral("Otomatik yedek alınamadı!"));
            }
            sinyal.reset();
            return alindi;
        },
        sayi, acilis);
    // Its own connection could not be opened: said as any failure of it is.
    _yedek_is->hata_yazisi = QStringLiteral("Otomatik yedek alınamadı!");
}

void AnaPencere::_denetim_baslat() {
    if (_yedek_calisiyor()) _yedek_bekle_goster();
    _yedek_isi({}, std::nullopt, true);
}

void AnaPencere::_ilerleme_goster() {
    if (!_yedek_is || !_yedek_is->calisiyor()) {
        _ilerleme_zaman->stop();
        if (durum_ilerleme) durum_ilerleme->hide();
        if (_yedek_is && !_yedek_is->bildirildi) {
            QString bozuk;
            {
                std::lock_guard l(_yedek_is->bitis->m);
                bozuk = _yedek_is->bitis->bozuk;
            }
            // Told once no wait holds the user's input back.
            if (!bozuk.isEmpty() && ortak::bekleniyor()) {
                _ilerleme_zaman->start();
                return;
            }
            _yedek_is->bildirildi = true;
            bool hata = false;
            {
                std::lock_guard l(_yedek_is->bitis->m);
                hata = bool(_yedek_is->bitis->hata);
            }
            if (hata && !_yedek_is->hata_yazisi.isEmpty() && durum_yedek)
                durum_yedek->setText(_yedek_is->hata_yazisi);
            if (!bozuk.isEmpty() && !_bozuk) _bozuk_bulundu(bozuk);
        }
        return;
    }
    const ortak::IsDurumu::Anlik a = _yedek_is->durum->oku();
    if (!durum_ilerleme || a.metin.isEmpty()) return;
    if (a.toplam > 0) {
        durum_ilerleme->setRange(0, 1000);
        durum_ilerleme->setValue(int(std::clamp<qint64>(a.yapilan * 1000 / a.toplam, 0, 1000)));
    } else {
        durum_ilerleme->setRange(0, 0);
    }
    durum_ilerleme->setFormat(a.metin);
    durum_ilerleme->setToolTip(a.metin);
    durum_ilerleme->show();
}

void AnaPencere::_bozuk_bulundu(const QString& neden) {
    _bozuk = true;
    qWarning().noquote() << QStringLiteral("Veri dosyası denetimi geçmedi: ") + neden;
    const QString yol = v().yol;
    const QString bas = QStringLiteral("Açık veri dosyasında bozulma bulundu:\n") +
                        deger::ayrik(yol) +
                        QStringLiteral(
                            "\n\nVeri dosyası bozuk (bütünlük denetimi geçmedi). "
                            "Otomatik yedekler durduruldu.");
    yedek::VeriP yeni = baslangic::yedekten_kurtar(yol, this, bas, [this] {
        // The damaged file is let go before anything on disk moves.
        _yedek_bekle_goster();
        v_->kapat();
    });
    if (yeni) {
        _bozuk = false;
        veri_degistir(yeni);
        ortak::bilgi(this, QStringLiteral("Yedek geri yüklendi."));
        return;
    }
    if (!v_->acik()) {
        // The restore failed after the file was let go: the same file once more.
        try {
            auto ayni = std::make_shared<veri::Veri>(yol, veri::Veri::Acilis::VarOlan);
            veri_degistir(ayni);
            _bozuk = true;
        } catch (...) {
            close();
            return;
        }
    }
    if (durum_yedek)
        durum_yedek->setText(QStringLiteral("Veri dosyası bozuk: otomatik yedek alınmıyor"));
}

void AnaPencere::_yedek_bekle(int sure) {
    if (_yedek_is) _yedek_is->bekle(sure);
}

bool AnaPencere::_yedek_bekle_goster(QWidget* ust, QDeadlineTimer son_an) {
    if (!_yedek_calisiyor()) {
        if (_yedek_is) _yedek_is->bekle_ms(0);
        return true;
    }
    std::shared_ptr<YedekIs> is = _yedek_is;
    {
        ortak::BeklemePenceresi p(ust ? ust : this, YEDEK_ALINIYOR, is->durum);
        p.bekle([&] { return !is->calisiyor(); }, son_an);
    }
    if (is->calisiyor()) return false;
    is->bekle_ms(0);
    _ilerleme_goster();
    return true;
}

QStringList AnaPencere::yedek_al(QWidget* ust, std::function<QStringList(veri::Veri&)> govde) {
    // A backup still running is waited for, then this one is taken.
    _yedek_bekle_goster(ust);
    auto yazilan = std::make_shared<QStringList>();
    _yedek_isi(
        [govde = std::move(govde), yazilan](veri::Veri& k) {
            *yazilan = govde(k);
            return true;
        },
        std::nullopt);
    std::shared_ptr<YedekIs> is = _yedek_is;
    _yedek_bekle_goster(ust);
    std::exception_ptr hata;
    {
        std::lock_guard l(is->bitis->m);
        hata = is->bitis->hata;
    }
    if (hata) std::rethrow_exception(hata);
    return *yazilan;
}

void AnaPencere::_kapanis_yedegi() {
    // A running backup, the file's lock included, is waited for at most the limit in total.
    const QDeadlineTimer son_an(kapanis_bekleme_ms);
    if (_yedek_calisiyor()) {
        std::shared_ptr<YedekIs> is = _yedek_is;
        const bool bitti = _yedek_bekle_goster(this, son_an);
        bool yedeklendi = false;
        {
            std::lock_guard l(is->bitis->m);
            yedeklendi = is->bitis->yedeklendi && !is->bitis->hata;
        }
        // A backup of the state the file still has stands for the closing one.
        try {
            if (bitti && yedeklendi && is->sayi == yedek::degisim_sayaci(v())) return;
        } catch (...) {
        }
        if (!bitti) {
            qWarning().noquote()
                << QStringLiteral("Kapanış yedeği alınmadı: süren bir yedek %1 saniyede bitmedi.")
                       .arg(kapanis_bekleme_ms / 1000.0);
            return;
        }
    }
    if (_bozuk) return;  // a damaged file is not copied over the healthy backups
    auto vazgecti = std::make_shared<bool>(false);
    try {
        yedek_al(this, [son_an, vazgecti](veri::Veri& k) {
            bool vz = false;
            yedek::otomatik_sureli(k, QStringLiteral("kapanis"), son_an, &vz);
            *vazgecti = vz;
            return QStringList();
        });
    } catch (...) {
        qWarning().noquote() << QStringLiteral("Kapanış yedeği alınamadı: ") +
                                    ortak::hata_metni(std::current_exception());
        return;
    }
    if (*vazgecti)
        qWarning().noquote() << QStringLiteral(
                                    "Kapanış yedeği alınmadı: süren bir yedek %1 saniyede bitmedi.")
                                    .arg(kapanis_bekleme_ms / 1000.0);
}

void AnaPencere::yedekle() {
    const qint64 n = yedek::degisim_sayaci(v());
    QStringList yazilan;
    try {
        yazilan = yedek_al(
            this, [](veri::Veri& k) { return yedek::al_ve_son(k, QStringLiteral("elle")); });
    } catch (...) {
        ortak::hata(this, QStringLiteral("Yedek alınamadı: ") +
                              ortak::hata_metni(std::current_exception()));
        return;
    }
    _yedek_taban_yaz(n);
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
        surum_b->setText(QStringLiteral("Yeni sürüm ") + deger::ayrik(b->son) +
                         QStringLiteral(" ›"));
        surum_b->show();
    } else {
        surum_b->hide();
    }
}

void AnaPencere::guncelleme_denetle(bool elle) {
    Q_UNUSED(elle);
    guncelleme_qt::elle_denetle(this, ana::_yaz);
}
