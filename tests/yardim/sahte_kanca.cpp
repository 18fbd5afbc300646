/*
 * Installs lambdas in the kit's global hook table that capture one SahteKancalar object. A test
 * fills that object's answer lists and flags first, runs the screen code, then reads what the
 * hooks recorded in the same object. Because the lambdas keep `this`, the object must outlive
 * every call through a hook; its destructor therefore waits for running rate lookups before
 * putting the defaults back.
 */
#include "yardim/sahte_kanca.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QThread>

#include "arayuz/ortak/girdi.h"

namespace yardim {

namespace {

// Uses up the front entry, so answers go out in list order, once each; an empty list gives the
// same empty text as an "" entry.
QString _al(QStringList& l) { return l.isEmpty() ? QString() : l.takeFirst(); }

}  // namespace

SahteKancalar::SahteKancalar() {
    auto& k = ortak::kancalar();
    k.kutu = [this](QMessageBox& m) {
        Kutu x{m.icon(), m.windowTitle(), m.text(), m.textFormat(), {}, {}, m.parentWidget(), {}};
        for (QAbstractButton* b : m.buttons()) x.dugmeler << b->text();
        if (m.defaultButton()) x.varsayilan = m.defaultButton()->text();
        // Taken even when no button bears this text; then nothing is clicked and `cevap` stays
        // empty, as the fallback below serves only an empty answer.
        const QString istenen = _al(cevaplar);
        QAbstractButton* tik = nullptr;
        for (QAbstractButton* b : m.buttons())
            if (!istenen.isEmpty() && b->text() == istenen) tik = b;
        if (!tik && istenen.isEmpty())
            tik = m.defaultButton() ? m.defaultButton() : m.escapeButton();
        if (tik) {
            x.cevap = tik->text();
            tik->click();
        }
        // Appended after the click, so a box opened by the click's own handlers is listed before
        // this one.
        kutular << x;
    };
    k.pencere = [this](QDialog& d) {
        pencereler << QString::fromLatin1(d.metaObject()->className());
        if (pencere) return pencere(d);
        d.reject();
        return int(QDialog::Rejected);
    };
    k.kaydet_yolu = [this](QWidget*, const QString& b, const QString& v, const QString& f) {
        kayit_sorulari << QStringList{b, v, f};
        return _al(kayit_cevaplari);
    };
    k.acilacak_yol = [this](QWidget*, const QString& b, const QString& d, const QString& f) {
        acma_sorulari << QStringList{b, d, f};
        return _al(acma_cevaplari);
    };
    k.klasor_yolu = [this](QWidget*, const QString&, const QString&) {
        return _al(klasor_cevaplari);
    };
    k.url_ac = [this](const QUrl& u) {
        acilanlar << u;
        return acma_kabul;
    };
    k.kabuk_yazdir = [this](const QString& yol) {
        // A refused request leaves no entry in `yazdirilanlar`.
        if (!yazdirma_kabul) return false;
        yazdirilanlar << yol;
        return true;
    };
    kur = [](const QString&, const QString&, const QString&) {
        return ortak::KurCevabi{std::nullopt, QStringLiteral("sahte")};
    };
    // The worker calls through this object, which outlives the fetches of a test.
    k.kur = [this](const QString& p, const QString& t, const QString& tur) {
        return kur(p, t, tur);
    };
    k.beklenmeyen = [this](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& s) {
            beklenmeyenler << QString::fromUtf8(s.what());
        } catch (...) {
            beklenmeyenler << QStringLiteral("?");
        }
    };
}

// Polls in 5 ms steps, 1000 at most (about 5 s of sleep), then resets the hooks even if lookups
// are still counted.
SahteKancalar::~SahteKancalar() {
    // Rate lookups still running call through this object.
    for (int i = 0; i < 1000 && ortak::KurGiris::_suren_getirmeler() > 0; ++i) QThread::msleep(5);
    ortak::kancalari_sifirla();
}

}  // namespace yardim
