// Main window: per-user settings it writes, switching the data file, the carry-over
// refresh and the shut-down order.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QStackedWidget>
#include <QTimer>
#include <atomic>
#include <mutex>

#include "arayuz/ana/ana.h"
#include "arayuz/ana/ic.h"
#include "arayuz/ana/sayfa.h"
#include "arayuz/baslangic/baslangic.h"
#include "arayuz/ortak/bekleme.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/aktar_eski.h"
#include "cekirdek/deger.h"
#include "cekirdek/donem.h"
#include "cekirdek/yedek.h"
#include "guncelleme.h"

// ---- Per-user settings ------------------------------------------------------------------

void AnaPencere::kullanici_ayar_yaz(const QString& k, const QVariant& deger) {
    kullanici_ayar[k] = deger;
    ana::kullanici_ayar_kaydet(kullanici_ayar);
}

void AnaPencere::son_dosya_kaydet(bool arkada) {
    const QString p = v().yol;
    QVariantList liste{p};
    const QVariant eski = kullanici_ayar.deger(QStringLiteral("son_dosyalar"));
    if (eski.typeId() == QMetaType::QVariantList)
        for (const QVariant& e : eski.toList())
            if (!(e.typeId() == QMetaType::QString && e.toString() == p)) liste << e;
    // The open file comes first and only once, with at most 8 entries in all: with [A, C, B]
    // stored, opening C gives [C, A, B].
    kullanici_ayar[QStringLiteral("son_dosyalar")] = liste.mid(0, 8);
    kullanici_ayar[QStringLiteral("son_dosya")] = p;
    if (arkada)
        ana::kullanici_ayar_arkada_kaydet(kullanici_ayar);
    else
        ana::kullanici_ayar_kaydet(kullanici_ayar);
}

// ---- Switching the data file ----------------------------------------------------------------

void AnaPencere::veri_degistir(yedek::VeriP yeni) {
    // Waits at most a minute, and the switch goes on even if the backup still runs: its worker
    // holds its own reference to the old file object and a connection of its own.
    _yedek_bekle_goster(this, QDeadlineTimer(60000));
    // A new object for the same path, as after a restore, isn't closed or recorded here. For
    // another file the close comes before kapanani_yaz(), so `iz` is taken from the closed file;
    // if closing throws, no entry is made and the switch goes on.
    if (yeni.get() != v_.get() && v_->yol != yeni->yol) {
        try {
            v_->kapat();
            ana::kapanani_yaz(kullanici_ayar, v_->yol);
        } catch (...) {
        }
    }
    _yedek_bekle_goster(this, QDeadlineTimer(60000));
    {
        // A worker that ends late writes its change count to `taban` only while `guncel` is its
        // own file. Swapping the file, the pointer and the base under one lock keeps the old
        // file's count from becoming the new file's base.
        std::lock_guard l(_yedek->kilit);
        v_ = std::move(yeni);
        _yedek->guncel = v_.get();
        // With no base, _yedek_kontrol() takes the first count it sees as the base, so a file just
        // opened doesn't count as changed.
        _yedek->taban.reset();
        _yedek_gorulen.reset();
    }
    son_dosya_kaydet();
    // A detail view left open would belong to a record of the previous file, so pages with an
    // inner stack go back to their list before degisti() runs.
    for (const auto& s : sayfalar)
        if (auto* l = sunar<SayfaListe>(s.second))
            if (l->ic_yigin()) l->ic_yigin()->setCurrentIndex(0);
    degisti();
    // The other file's pages may ask for more room: the window is fitted to its screen as
    // when it was first shown.
    if (layout()) layout()->activate();
    ortak::ekrana_sigdir(this);
    // Opening checked the small tables only: the whole file is checked now, off the window.
    _bozuk = false;
    // Without a backup body the worker only checks. Its finding comes later through
    // _ilerleme_goster(), which sets `_bozuk` again by way of _bozuk_bulundu().
    _denetim_baslat();
}

void AnaPencere::giris_ekrani() {
    // Runs before the choice is made, so also when the user then cancels; in that case the same
    // file stays open.
    _kapanis_yedegi();
    Giris g(ana::son_dosyalar(kullanici_ayar), v().yol, this, v().yol);
    if (g.exec() == QDialog::Accepted && g.v) veri_degistir(g.v);
}

void AnaPencere::yeni_yila_devir() {
    const int y = donem::yil(v());
    // For a 2024 file the start screen opens from 1 January 2025 on, as long as devredilmis_mi()
    // gives nothing; before that day, or once carried over, only the information is shown.
    if (donem::devredilmis_mi(v()).isEmpty() && QDate::currentDate() >= QDate(y + 1, 1, 1)) {
        giris_ekrani();
        return;
    }
    ortak::bilgi(this, donem::devir_bilgisi(v()));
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
                         deger::ayrik(QFileInfo(oy).fileName()) +
                         QStringLiteral(
                             ") yeniden hesaplansın mı?\n\nCari devir bakiyeleri, kasa / banka "
                             "açılışları, portföydeki ve ödenmemiş verilen çek / senetler "
                             "güncellenir. Bu yılın "
                             "kendi kayıtlarına dokunulmaz. Önce yedek alınır.");
    if (!ortak::sor(this, soru, {.evet = QStringLiteral("Devri yenile")})) return;
    donem::DevirOzet o;
    try {
        auto durum = std::make_shared<ortak::IsDurumu>();
        durum->yaz(QStringLiteral("Devir yenileniyor…"));
        o = ortak::uzun_is(
            this, QStringLiteral("Devir yenileniyor…"),
            [v = vp(), durum] {
                const yedek::IlerlemeKapsami k(ortak::yedek_ilerlemesi(durum));
                return donem::devri_yenile(*v);
            },
            durum);
    } catch (...) {
        // The refresh runs in one transaction: nothing changed, so nothing is reloaded.
        ortak::hata(this, QStringLiteral("Devir yenilenemedi: ") +
                              ortak::hata_metni(std::current_exception()));
        return;
    }
    degisti();
    ortak::bilgi(this, QStringLiteral("Devir yenilendi: %1 cari, %2 kasa / banka, %3 çek / senet.")
                           .arg(o.cari)
                           .arg(o.hesap)
                           .arg(o.evrak));
}

void AnaPencere::eski_aktar() {
    QString iz;
    const QString yol = baslangic::eski_veritabani_sec(this, &iz);
    if (yol.isEmpty()) return;
    // A second import of the same file would add its movements once more.
    if (aktar_eski::daha_once_aktarildi(v(), iz) &&
        !ortak::sor(this,
                    QStringLiteral("Bu eski program veritabanı bu dosyaya daha önce aktarıldı. "
                                   "Yeniden aktarmak hareketleri ve vergi numarası olmayan "
                                   "carileri ikinci kez ekler. Yine de aktarılsın mı?"),
                    {.evet = QStringLiteral("Yine de aktar"), .tehlikeli = true}))
        return;
    if (!ortak::sor(
            this,
            QStringLiteral("Eski programdaki cariler, ürünler, faturalar ve cari hareketleri "
                           "BU dosyaya eklenecek. Önce yedek alınır. Devam edilsin mi?"),
            {.evet = QStringLiteral("Aktar")}))
        return;
    aktar_eski::Ozet o;
    // Tells both error paths below whether there is a backup to mention. It is set only after
    // yedek::al() has returned, so a failed backup leaves it false. Shared and atomic, because the
    // work sets it and this function reads it.
    auto yedeklendi = std::make_shared<std::atomic<bool>>(false);
    try {
        auto durum = std::make_shared<ortak::IsDurumu>();
        durum->vazgecilebilir = true;
        o = ortak::uzun_is(
            this, QStringLiteral("Eski programdan aktarılıyor…"),
            [v = vp(), yol, durum, yedeklendi] {
                {
                    // The inner scope ends the backup's progress reports before the import writes
                    // its own text to `durum`. If the backup throws, aktar() isn't reached, so
                    // nothing is imported without a backup before it.
                    const yedek::IlerlemeKapsami k(ortak::yedek_ilerlemesi(durum));
                    yedek::al(*v, QStringLiteral("aktarim_oncesi"));
                }
                *yedeklendi = true;
                durum->yaz(QStringLiteral("Eski programın kayıtları aktarılıyor…"));
                return aktar_eski::aktar(*v, yol, true, &durum->vazgec);
            },
            durum);
    } catch (const aktar_eski::Durduruldu& e) {
        ortak::bilgi(this, e.mesaj() + (*yedeklendi ? QStringLiteral(" Aktarım öncesi yedek "
                                                                     "saklandı.")
                                                    : QString()));
        return;
    } catch (...) {
        // The import is one transaction: a failure leaves the file as it was. An error of
        // the legacy file says so itself.
        QString m =
            QStringLiteral("Aktarım yapılamadı: ") + ortak::hata_metni(std::current_exception());
        // The bare throw below raises the current exception again only to learn its type; it works
        // because this still runs inside the handler.
        bool eskinin = false;
        try {
            throw;
        } catch (const aktar_eski::EskiDosyaHatasi&) {
            eskinin = true;
        } catch (...) {
        }
        if (*yedeklendi)
            m += eskinin ? QStringLiteral("\n\nAktarım öncesi yedek saklandı.")
                         : QStringLiteral(
                               "\n\nVeri dosyasında hiçbir değişiklik yapılmadı; aktarım öncesi "
                               "yedek saklandı.");
        ortak::hata(this, m);
        return;
    }
    baslangic::eski_ozet_goster(
        this, baslangic::eski_aktarim_ozeti(
                  QStringLiteral("Aktarılan: %1 cari, %2 ürün, %3 fatura, %4 cari hareketi, %5 "
                                 "kasa / banka hesabı."),
                  o));
    degisti();
}

bool AnaPencere::modal_acik() {
    QWidget* m = QApplication::activeModalWidget();
    if (!m && ortak::bekleniyor()) {
        // Long work is being waited for: its window stands for a modal one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && qobject_cast<ortak::BeklemePenceresi*>(w)) m = w;
        raise();
        activateWindow();
        if (m) m->raise();
        // True even when no wait window was found: the wait alone counts as something modal.
        return true;
    }
    if (!m) return false;
    // The main window is raised first and the dialog after it; the other way round the dialog
    // could end up behind.
    raise();
    activateWindow();
    m->raise();
    m->activateWindow();
    return true;
}

// ---- Closing ----------------------------------------------------------------------------------

void AnaPencere::closeEvent(QCloseEvent* e) {
    // Open dialogs end first; one holding the user's entries asks, and its "Vazgeç"
    // keeps the window open.
    if (!ortak::pencereleri_kapat()) {
        e->ignore();
        return;
    }
    // Their openers still run on the open file, or long work is being waited for: the
    // window closes once they returned.
    if (ortak::acik_pencere_sayisi() > 0 || ortak::bekleniyor()) {
        e->ignore();
        // The retry goes through the whole of closeEvent() again, so it repeats every 50 ms until
        // the nested calls have returned. With `this` as context, the timer dies with the window.
        QTimer::singleShot(50, this, [this] { close(); });
        return;
    }
    try {
        // Saved ahead of the backup and the close, so a failure there doesn't cost the window's
        // place. JSON has no binary type, hence Base64.
        kullanici_ayar[QStringLiteral("pencere")] = QString::fromLatin1(saveGeometry().toBase64());
        ana::kullanici_ayar_kaydet(kullanici_ayar);
    } catch (...) {
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Stopped first, so that no tick starts an automatic backup beside the closing one or
        // after it. `_surum_zaman` exists only once guncelleme_baslat() has run.
        _yedek_zaman->stop();
        if (_surum_zaman) _surum_zaman->stop();
        _kapanis_yedegi();
    } catch (...) {
    }
    QApplication::restoreOverrideCursor();
    guncelleme::durdur();
    try {
        // Comes after the closing backup, which still reads from the open file. The path is read
        // again after kapat(), and the second save carries the entry made for it.
        v().kapat();
        ana::kapanani_yaz(kullanici_ayar, v().yol);
        ana::kullanici_ayar_kaydet(kullanici_ayar);
    } catch (...) {
    }
    QMainWindow::closeEvent(e);
}
