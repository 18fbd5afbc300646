/*
 * Shows the outcome of version checks in message boxes. Both the timers of Denetleyici and
 * elle_denetle go through _calistir, which creates a Kopru and gives its sender to the background
 * check. The worker thread calls the sender, the geldi signal carries the result to the GUI
 * thread, and _al passes it to the handler and disposes of the bridge. The periodic check speaks
 * up only for a newer version, while the manual one also reports failure and an up-to-date
 * program.
 */
#include "guncelleme_qt.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QUrl>
#include <QWidget>
#include <climits>
#include <cmath>

#include "cekirdek/deger.h"
#include "destek.h"
#include "guncelleme_qt_ic.h"
#include "surum.h"

namespace guncelleme_qt {

namespace {

// These object names are the keys for findChild. Emptying the name of an object takes it out of
// the lookup without destroying it.
const char* DENETLEYICI_ADI = "_guncelleme_denetleyici";
const char* ELLE_KOPRU_ADI = "_guncelleme_elle_kopru";
const char* ELLE_KUTU_ADI = "_guncelleme_elle";

// Fills "{ad}"-style fields in one pass, so a value never fills another field.
QString bicimle(const QString& kalip, const QList<std::pair<QString, QString>>& alanlar) {
    // "({s})" with s = "2.1" gives "(2.1)". A brace that starts no known field is copied as it
    // stands.
    QString s;
    int i = 0;
    while (i < kalip.size()) {
        bool bulundu = false;
        if (kalip.at(i) == u'{') {
            for (const auto& [ad, deger] : alanlar) {
                const QString isaret = u'{' + ad + u'}';
                if (QStringView(kalip).mid(i).startsWith(isaret)) {
                    s += deger;
                    i += int(isaret.size());
                    bulundu = true;
                    break;
                }
            }
        }
        if (!bulundu) s += kalip.at(i++);
    }
    return s;
}

// A modal information box that does not block its caller.
QMessageBox* bilgi_kutusu(QWidget* ust, const QString& metin) {
    auto* kutu = new QMessageBox(QMessageBox::Information, _ad(), QString(), QMessageBox::Ok, ust);
    // Plain text is set before the message, so markup in a version string is shown and not
    // interpreted.
    kutu->setTextFormat(Qt::PlainText);
    kutu->setText(metin);
    // The box deletes itself when closed, so callers need not keep the pointer.
    kutu->setAttribute(Qt::WA_DeleteOnClose);
    kutu->setModal(true);
    kutu->show();
    return kutu;
}

}  // namespace

// ---- bridge

struct Kopru::Nobet {
    // Shared by the bridge and its senders, so it outlives the bridge; kopru is null once the
    // bridge is gone.
    QMutex kilit;
    Kopru* kopru = nullptr;
};

Kopru::Kopru(std::function<void(guncelleme::Sonuc)> geri, QObject* parent)
    : QObject(parent), nobet_(std::make_shared<Nobet>()), _geri(std::move(geri)) {
    // A queued signal can carry only registered types; the static does the registration once.
    static const int tur = qRegisterMetaType<guncelleme::Sonuc>();
    Q_UNUSED(tur);
    nobet_->kopru = this;
    connect(this, &Kopru::geldi, this, &Kopru::_al);
}

Kopru::~Kopru() {
    // Waits for a sender that is just emitting. Senders that come later find null and drop their
    // result.
    QMutexLocker l(&nobet_->kilit);
    nobet_->kopru = nullptr;
}

std::function<void(guncelleme::Sonuc)> Kopru::gonderici() const {
    // The sender holds the guard and not the bridge itself, because the window may be closed while
    // the request is still running.
    std::shared_ptr<Nobet> nobet = nobet_;
    return [nobet](guncelleme::Sonuc b) {
        QMutexLocker l(&nobet->kilit);
        // Emitted from the worker thread: queued into the bridge's (GUI) thread.
        if (nobet->kopru) Q_EMIT nobet->kopru->geldi(std::move(b));
    };
}

void Kopru::_al(guncelleme::Sonuc b) {
    destek::koru([&] {
        if (_geri) _geri(std::move(b));
    });
    // Deferred because this slot belongs to the object being deleted. A bridge serves a single
    // answer.
    deleteLater();
}

// ---- helpers

QString _ad_sec(const QString& ad) { return ad.isEmpty() ? QStringLiteral("Tarvelo") : ad; }
QString _ad() { return _ad_sec(QString(surum::AD)); }

// Finds the language by offering the two codes as if they were texts and looking at which one
// comes back. An empty yaz means Turkish.
QString _dil(const Yaz& yaz) {
    return yaz && yaz(QStringLiteral("tr"), QStringLiteral("en")) == QLatin1String("en")
               ? QStringLiteral("en")
               : QStringLiteral("tr");
}

Kopru* _calistir(const Yaz& yaz, std::function<void(guncelleme::Sonuc)> geri, QObject* parent) {
    auto* kopru = new Kopru(std::move(geri), parent);
    // The worker may answer before this assignment is done. Its result is queued, so the handler
    // runs only after control is back in the event loop and the callers have stored or named the
    // bridge.
    kopru->denetim = guncelleme::arka_planda(_dil(yaz), kopru->gonderici());
    return kopru;
}

// Needs a non-null b and a callable yaz. The box is not deleted on closing: it stays hidden until
// its caller or its parent removes it, which is why callers test isVisible.
QMessageBox* bildirim(QWidget* ust, const Yaz& yaz, const guncelleme::Sonuc& b) {
    auto* kutu = new QMessageBox(ust);
    kutu->setIcon(QMessageBox::Information);
    kutu->setWindowTitle(yaz(QStringLiteral("Yeni sürüm var"), QStringLiteral("Update available")));
    kutu->setTextFormat(Qt::PlainText);
    const QList<std::pair<QString, QString>> alanlar = {
        {QStringLiteral("ad"), _ad()},
        {QStringLiteral("son"), deger::ayrik(b->son)},
        {QStringLiteral("mevcut"), b->mevcut}};
    kutu->setText(bicimle(yaz(QStringLiteral("{ad} {son} yayımlandı (kurulu: {mevcut})."),
                              QStringLiteral("{ad} {son} is available (installed: {mevcut}).")),
                          alanlar));
    if (!b->notlar.isEmpty()) kutu->setInformativeText(b->notlar);
    destek::duz_metin(kutu);
    QPushButton* indir = kutu->addButton(yaz(QStringLiteral("İndir"), QStringLiteral("Download")),
                                         QMessageBox::AcceptRole);
    QPushButton* sonra =
        kutu->addButton(yaz(QStringLiteral("Sonra hatırlat"), QStringLiteral("Remind me later")),
                        QMessageBox::RejectRole);
    kutu->setDefaultButton(indir);
    // Esc and the window's close button then count as "later" and open nothing.
    kutu->setEscapeButton(sonra);
    // The link is checked again here: only the maker's site is ever opened.
    const QString adres = guncelleme::guvenli_adres(b->indir) ? b->indir : guncelleme::ana_sayfa();
    QObject::connect(kutu, &QMessageBox::buttonClicked, kutu, [indir, adres](QAbstractButton* d) {
        if (d == indir) destek::url_ac(QUrl(adres));
    });
    kutu->setModal(false);
    kutu->setWindowModality(Qt::NonModal);
    kutu->show();
    return kutu;
}

// ---- periodic checker

Denetleyici::Denetleyici(QWidget* ust_, Yaz yaz_, int gecikme_ms, double aralik_saat)
    : QObject(ust_), ust(ust_), yaz(std::move(yaz_)) {
    setObjectName(QLatin1String(DENETLEYICI_ADI));
    // Both timers start in the constructor, so the period is counted from there and not from the
    // first check.
    _ilk = new QTimer(this);
    _ilk->setSingleShot(true);
    _ilk->setInterval(gecikme_ms);
    connect(_ilk, &QTimer::timeout, this, &Denetleyici::denetle);
    _zaman = new QTimer(this);
    // Cut to whole milliseconds; a period that is not positive falls back to the default.
    double ms = std::trunc(aralik_saat * 3600.0 * 1000.0);
    // Written as a negation so that NaN, which fails every comparison, also gets the default.
    if (!(ms >= 1)) ms = ARALIK_SAAT * 3600.0 * 1000.0;
    // QTimer takes an int: half an hour is 1800000 ms, while 1000 hours would be 3600000000 ms and
    // is held at INT_MAX, about 24.8 days.
    _zaman->setInterval(ms >= double(INT_MAX) ? INT_MAX : int(ms));
    connect(_zaman, &QTimer::timeout, this, &Denetleyici::denetle);
    _ilk->start();
    _zaman->start();
}

void Denetleyici::denetle() {
    // The bridge is a child of this object and goes with it, so the captured this cannot be used
    // after the checker is deleted.
    _kopru = _calistir(
        yaz, [this](guncelleme::Sonuc b) { _sonuc(std::move(b)); }, this);
}

void Denetleyici::_sonuc(guncelleme::Sonuc b) {
    if (!b || !b->yeni) return;
    // A notice still on screen is kept as it is; one that was closed is only hidden and is deleted
    // before its successor appears.
    if (_acik && _acik->isVisible()) return;
    if (_acik) _acik->deleteLater();
    _acik = bildirim(ust, yaz, b);
}

Denetleyici* denetleyici(QWidget* ust) {
    return ust ? ust->findChild<Denetleyici*>(QLatin1String(DENETLEYICI_ADI),
                                              Qt::FindDirectChildrenOnly)
               : nullptr;
}

Denetleyici* baslat(QWidget* ust, Yaz yaz, int gecikme_ms, double aralik_saat) {
    // Deleted at once, not later, so that two checkers never share the name. Its timers and
    // waiting bridges are children and go too.
    if (Denetleyici* eski = denetleyici(ust)) delete eski;
    return new Denetleyici(ust, std::move(yaz), gecikme_ms, aralik_saat);
}

// ---- manual check

Kopru* elle_kopru(QWidget* ust) {
    return ust ? ust->findChild<Kopru*>(QLatin1String(ELLE_KOPRU_ADI), Qt::FindDirectChildrenOnly)
               : nullptr;
}

QMessageBox* elle_kutu(QWidget* ust) {
    return ust ? ust->findChild<QMessageBox*>(QLatin1String(ELLE_KUTU_ADI),
                                              Qt::FindDirectChildrenOnly)
               : nullptr;
}

void elle_denetle(QWidget* ust, Yaz yaz) {
    // The new bridge takes over the name, so elle_kopru finds the latest check.
    if (Kopru* eski = elle_kopru(ust)) eski->setObjectName(QString());  // still answers
    // The window can disappear before the answer comes; with a null ust the check runs but its
    // answer is dropped.
    QPointer<QWidget> ust_p(ust);
    auto sonuc = [ust_p, yaz](guncelleme::Sonuc b) {
        QWidget* u = ust_p.data();
        if (!u) return;
        if (!b) {
            bilgi_kutusu(
                u,
                yaz(QStringLiteral("Sürüm bilgisi alınamadı (internet bağlantısını denetleyin)."),
                    QStringLiteral(
                        "Could not check for updates (check the internet connection).")));
        } else if (b->yeni) {
            // The earlier notice gives up its name to the new one. If still open it is left to the
            // user, otherwise it is deleted.
            if (QMessageBox* eski = elle_kutu(u)) {
                eski->setObjectName(QString());
                if (!eski->isVisible()) eski->deleteLater();
            }
            bildirim(u, yaz, b)->setObjectName(QLatin1String(ELLE_KUTU_ADI));
        } else {
            bilgi_kutusu(u, bicimle(yaz(QStringLiteral("En son sürümü kullanıyorsunuz ({s})."),
                                        QStringLiteral("You are using the latest version ({s}).")),
                                    {{QStringLiteral("s"), b->mevcut}}));
        }
    };
    _calistir(yaz, std::move(sonuc), ust)->setObjectName(QLatin1String(ELLE_KOPRU_ADI));
}

}  // namespace guncelleme_qt
