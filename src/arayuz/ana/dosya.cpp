// Main window: per-user settings it writes, switching the data file, the carry-over
// refresh and the shut-down order.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTimer>
#include <mutex>

#include "arayuz/ana/ana.h"
#include "arayuz/ana/ic.h"
#include "arayuz/ana/sayfa.h"
#include "arayuz/baslangic/baslangic.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/donem.h"
#include "guncelleme.h"

// ---- Per-user settings ------------------------------------------------------------------

void AnaPencere::kullanici_ayar_yaz(const QString& k, const QVariant& deger) {
    kullanici_ayar[k] = deger;
    ana::kullanici_ayar_kaydet(kullanici_ayar);
}

void AnaPencere::son_dosya_kaydet() {
    const QString p = v().yol;
    QVariantList liste{p};
    const QVariant eski = kullanici_ayar.deger(QStringLiteral("son_dosyalar"));
    if (eski.typeId() == QMetaType::QVariantList)
        for (const QVariant& e : eski.toList())
            if (!(e.typeId() == QMetaType::QString && e.toString() == p)) liste << e;
    kullanici_ayar[QStringLiteral("son_dosyalar")] = liste.mid(0, 8);
    kullanici_ayar[QStringLiteral("son_dosya")] = p;
    ana::kullanici_ayar_kaydet(kullanici_ayar);
}

// ---- Switching the data file ----------------------------------------------------------------

void AnaPencere::veri_degistir(yedek::VeriP yeni) {
    _yedek_bekle();
    if (yeni.get() != v_.get() && v_->yol != yeni->yol) {
        try {
            v_->kapat();
        } catch (...) {
        }
    }
    _yedek_bekle();
    {
        std::lock_guard l(_yedek->kilit);
        v_ = std::move(yeni);
        _yedek->guncel = v_.get();
        _yedek->taban.reset();
        _yedek_gorulen.reset();
    }
    son_dosya_kaydet();
    for (const auto& s : sayfalar)
        if (auto* l = sunar<SayfaListe>(s.second))
            if (l->ic_yigin()) l->ic_yigin()->setCurrentIndex(0);
    degisti();
}

void AnaPencere::giris_ekrani() {
    _kapanis_yedegi();
    Giris g(ana::son_dosyalar(kullanici_ayar), v().yol, this, v().yol);
    if (g.exec() == QDialog::Accepted && g.v) veri_degistir(g.v);
}

void AnaPencere::devri_yenile() {
    const QString oy = donem::onceki_yil_yolu(v());
    if (oy.isEmpty()) {
        ortak::bilgi(
            this, QString::number(donem::yil(v())) +
                      QStringLiteral(" yılı için önceki yıl dosyası bulunamadı. Devri yenile, yeni "
                                     "yıla devredilmiş bir dosyada (önceki yılın dosyası aynı "
                                     "klasördeyken) kullanılır."));
        return;
    }
    const QString soru = QStringLiteral("Devir satırları önceki yıldan (") +
                         QFileInfo(oy).fileName() +
                         QStringLiteral(
                             ") yeniden hesaplansın mı?\n\nCari devir bakiyeleri, kasa / banka "
                             "açılışları ve portföydeki çek / senetler güncellenir. Bu yılın "
                             "kendi kayıtlarına dokunulmaz. Önce yedek alınır.");
    if (!ortak::sor(this, soru, {.evet = QStringLiteral("Devri yenile")})) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    donem::DevirOzet o;
    try {
        o = donem::devri_yenile(v());
    } catch (...) {
        // The refresh runs in one transaction: nothing changed, so nothing is reloaded.
        QApplication::restoreOverrideCursor();
        ortak::hata(this, QStringLiteral("Devir yenilenemedi: ") +
                              ortak::hata_metni(std::current_exception()));
        return;
    }
    QApplication::restoreOverrideCursor();
    degisti();
    ortak::bilgi(this, QStringLiteral("Devir yenilendi: %1 cari, %2 kasa / banka, %3 çek / senet.")
                           .arg(o.cari)
                           .arg(o.hesap)
                           .arg(o.evrak));
}

void AnaPencere::eski_aktar() {
    // The legacy import into the open file comes with the import module.
}

bool AnaPencere::modal_acik() {
    QWidget* m = QApplication::activeModalWidget();
    if (!m) return false;
    raise();
    activateWindow();
    m->raise();
    m->activateWindow();
    return true;
}

// ---- Closing ----------------------------------------------------------------------------------

void AnaPencere::closeEvent(QCloseEvent* e) {
    try {
        kullanici_ayar[QStringLiteral("pencere")] = QString::fromLatin1(saveGeometry().toBase64());
        ana::kullanici_ayar_kaydet(kullanici_ayar);
    } catch (...) {
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        _yedek_zaman->stop();
        if (_surum_zaman) _surum_zaman->stop();
        _kapanis_yedegi();
    } catch (...) {
    }
    QApplication::restoreOverrideCursor();
    guncelleme::durdur();
    try {
        v().kapat();
    } catch (...) {
    }
    QMainWindow::closeEvent(e);
}
