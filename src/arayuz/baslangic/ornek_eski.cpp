// Start screen: the sample company and the import of the predecessor program's data
// into a new company.
#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "arayuz/baslangic/baslangic.h"
#include "arayuz/ortak/bekleme.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/aktar_eski.h"
#include "cekirdek/deger.h"
#include "cekirdek/donem.h"
#include "cekirdek/ornek.h"
#include "cekirdek/veri.h"

using baslangic::VeriP;

// Opens the sample file in the default folder, creating and filling it on first use. It ends in
// one of three ways: accepted with v set when the built-in login works, handed to _yeni_acildi
// when the file has a login of its own, or an error box with the start screen left open.
void Giris::_ornek() {
    const QString klasor = veri::varsayilan_klasor();
    const QString yol = QDir(klasor).filePath(ornek::DOSYA_ADI + veri::UZANTI);
    VeriP d;
    try {
        // Must be asked before the file is opened, because afterwards a new file could not be told
        // from an old one. Only a new file is filled, so what the user changed in the sample stays
        // on later visits.
        const bool vardi = QFileInfo::exists(yol);
        QDir().mkpath(klasor);
        d = std::make_shared<veri::Veri>(yol);
        if (!vardi) ornek::doldur(*d);
        bool yeni_kullanici = false;
        if (!donem::kullanici_var(*d)) {
            // The recovery code of the built-in login is neither shown nor kept.
            QString kod = donem::kullanici_olustur(*d, ornek::GIRIS, ornek::GIRIS);
            kod.fill(QLatin1Char(' '));
            // The box with the login appears only when that login was made just now; later
            // openings with it go straight to accept.
            yeni_kullanici = true;
        } else if (!donem::giris_dogru(*d, ornek::GIRIS, ornek::GIRIS)) {
            // The file has a user, but the built-in login no longer fits, for example after a
            // password change. The file is then not accepted as logged in here.
            _yeni_acildi(d);
            return;
        }
        if (yeni_kullanici)
            ortak::bilgi(this, QStringLiteral("Örnek firma hazır.\n\nBu dosyanın kullanıcı adı ve "
                                              "parolası: %1\nKendi parolanızı Ayarlar → Güvenlik "
                                              "bölümünden verebilirsiniz.")
                                   .arg(ornek::GIRIS));
    } catch (const std::exception& e) {
        // d is still null when opening itself failed; otherwise the file is closed here, as nobody
        // receives it.
        if (d) d->kapat();
        ortak::hata(this, QStringLiteral("Örnek dosya oluşturulamadı: ") + ortak::hata_metni(e));
        return;
    }
    v = d;
    accept();
}

// Returns the chosen path, or empty text when the user cancels, stops the reading or picks an
// unsuitable file. The messages have been shown by then, so callers only test for empty. iz may be
// null; it is written only for a recognised file whose reading was not stopped.
QString baslangic::eski_veritabani_sec(QWidget* ust, QString* iz) {
    const QString yol =
        ortak::dosya_sor(ust, QStringLiteral("Eski program veritabanı (veritabanlari klasöründe)"),
                         QString(), QStringLiteral("SQLite veritabanı (*.db);;Tüm dosyalar (*)"));
    if (yol.isEmpty()) return {};
    // A received file: read on a worker, within bounds, and the user may stop it.
    auto durum = std::make_shared<ortak::IsDurumu>();
    durum->vazgecilebilir = true;
    durum->yaz(QStringLiteral("Eski program veritabanı okunuyor…"));
    // durum is shared with the worker, so its stop flag lives as long as either side needs it. iz
    // is a bare pointer written on the worker and must stay valid until uzun_is returns.
    const aktar_eski::Tur tur = ortak::uzun_is(
        ust, QStringLiteral("Eski program veritabanı okunuyor…"),
        [yol, iz, durum] {
            const aktar_eski::Tur t = aktar_eski::tani(yol, &durum->vazgec);
            if (t == aktar_eski::Tur::Eski && iz && !durum->vazgec)
                *iz = aktar_eski::parmak_izi(yol);
            return t;
        },
        durum);
    // The stop is looked at before the kind: a stopped reading has no dependable result, and the
    // user would otherwise be told that the file is of the wrong sort.
    if (durum->vazgec) return {};
    if (tur == aktar_eski::Tur::YarimYazma) {
        ortak::hata(ust, aktar_eski::yarim_yazma_mesaji(yol));
        return {};
    }
    if (tur != aktar_eski::Tur::Eski) {
        ortak::hata(ust, QStringLiteral("Bu dosya eski Morvane programının veritabanı değil."));
        return {};
    }
    return yol;
}

// sayilar must hold %1 to %5 in the order cari, urun, fatura, hareket, hesap. Notes, skipped rows
// and balance differences follow as separate paragraphs, and an empty list leaves no gap.
QString baslangic::eski_aktarim_ozeti(const QString& sayilar, const aktar_eski::Ozet& o) {
    constexpr int GOSTERILEN = 15;
    QString m = sayilar.arg(o.cari).arg(o.urun).arg(o.fatura).arg(o.hareket).arg(o.hesap);
    if (!o.notlar.isEmpty()) m += QStringLiteral("\n\n") + o.notlar.join(u'\n');
    if (!o.atlanan.isEmpty()) m += QStringLiteral("\n\n") + o.atlanan.join(u'\n');
    if (!o.farklar.isEmpty()) {
        m += QStringLiteral("\n\nBakiyesi eski programdan farklı çıkan cariler (eski → yeni):\n");
        QStringList satirlar;
        // mid copes with a shorter list. With 18 differences 15 are listed and the last line says
        // 3 more; with exactly 15 there is no such line.
        for (const auto& [unvan, eski, yeni] : o.farklar.mid(0, GOSTERILEN))
            satirlar << QStringLiteral("• ") + deger::ayrik(unvan) + QStringLiteral(": ") +
                            ortak::para_tr(eski) + QStringLiteral(" → ") + ortak::para_tr(yeni);
        if (o.farklar.size() > GOSTERILEN)
            satirlar << QStringLiteral("• … ve %1 cari daha").arg(o.farklar.size() - GOSTERILEN);
        m += satirlar.join(u'\n');
        m += QStringLiteral(
            "\nFark, eski programın bazı kayıtları bakiyeye işlememesinden olabilir; "
            "ekstreyi kontrol edin.");
    }
    return m;
}

void baslangic::eski_ozet_goster(QWidget* ust, const QString& metin) {
    QMessageBox kutu(QMessageBox::Information, ortak::URUN_ADI, metin, QMessageBox::Ok, ust);
    // The text carries names read from the imported data; as plain text, characters that look like
    // markup are shown as they are.
    kutu.setTextFormat(Qt::PlainText);
    kutu.setDefaultButton(QMessageBox::Ok);
    // The label is found by the name Qt gives it inside the box. If the label, the grid or the
    // screen is not found, the box is shown in its ordinary form.
    auto* etiket = kutu.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* izgara = qobject_cast<QGridLayout*>(kutu.layout());
    const QScreen* ekran = ust ? ust->screen() : QGuiApplication::primaryScreen();
    if (etiket && izgara && ekran) {
        // The box keeps this width for its text itself; a text higher than the screen
        // leaves room for (title bar, buttons, margins) scrolls inside it.
        const QRect alan = ekran->availableGeometry();
        // On a free area of 1920 by 1040 this gives a text width of min(500, 960) - 100 = 400 and
        // a height limit of 820. On one 800 wide the width falls to 300.
        const int en = std::min(500, alan.width() / 2) - 100;
        const int sinir = alan.height() - 220;
        etiket->setWordWrap(true);
        // heightForWidth answers only for a wrapping label, so word wrap is turned on first.
        if (etiket->heightForWidth(en) > sinir) {
            int satir = 0, sutun = 0, satirlar = 0, sutunlar = 0;
            // The cell is read before the label leaves the grid, since indexOf finds nothing
            // afterwards; the scroll area then takes the same cell and spans.
            izgara->getItemPosition(izgara->indexOf(etiket), &satir, &sutun, &satirlar, &sutunlar);
            izgara->removeWidget(etiket);
            auto* kaydirma = new QScrollArea;
            kaydirma->setObjectName(QStringLiteral("ozet_alani"));
            kaydirma->setFrameShape(QFrame::NoFrame);
            kaydirma->setWidgetResizable(true);
            kaydirma->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            kaydirma->setWidget(etiket);
            // The scroll bar's width is added on top, so the text keeps the width its height was
            // measured for.
            kaydirma->setFixedSize(en + kaydirma->verticalScrollBar()->sizeHint().width(), sinir);
            izgara->addWidget(kaydirma, satir, sutun, satirlar, sutunlar);
            // The box measures its text unwrapped when it is shown; wrapped again after.
            QTimer::singleShot(0, etiket, [etiket] { etiket->setWordWrap(true); });
        }
    }
    for (QAbstractButton* b : kutu.buttons()) b->setIcon(QIcon());
    // When a hook is set it receives the finished box in place of exec, so no modal loop waits for
    // a click.
    if (auto& f = ortak::kancalar().kutu)
        f(kutu);
    else
        kutu.exec();
}

// Runs the import from choosing the old database to opening the new company. The company file is
// made by the YeniFirma dialog, so a cancel at any step before that leaves nothing to remove;
// after it, a stop or an error removes the file again.
void Giris::_eski() {
    const QString yol = baslangic::eski_veritabani_sec(this);
    if (yol.isEmpty()) return;
    YeniFirma d(this);
    auto oku = std::make_shared<ortak::IsDurumu>();
    oku->vazgecilebilir = true;
    const aktar_eski::Firma f = ortak::uzun_is(
        this, QStringLiteral("Eski program veritabanı okunuyor…"),
        [yol, oku] { return aktar_eski::firma(yol, &oku->vazgec); }, oku);
    if (oku->vazgec) return;
    d.unvan->setText(f.unvan);
    d.vno->setText(f.vergi_no);
    d.vd->setText(f.vergi_dairesi);
    // Only a dialog that was accepted and holds an open file goes on, since the import writes
    // through d.v.
    if (ortak::pencere_ac(d) != QDialog::Accepted || !d.v) return;
    aktar_eski::Ozet o;
    try {
        auto durum = std::make_shared<ortak::IsDurumu>();
        durum->vazgecilebilir = true;
        durum->yaz(QStringLiteral("Eski programın kayıtları aktarılıyor…"));
        // The worker holds its own reference to the open file. Writing through d.v again is left
        // until uzun_is has returned or thrown.
        o = ortak::uzun_is(
            this, QStringLiteral("Eski programdan aktarılıyor…"),
            [v = d.v, yol, durum] { return aktar_eski::aktar(*v, yol, true, &durum->vazgec); },
            durum);
    } catch (const aktar_eski::Durduruldu& e) {
        // The new company was made for the import only: nothing of it is left.
        d.v->kapat();
        // Closed before it is removed, because Windows does not delete a file that is still open.
        // The path can still be read, as d.v keeps the object alive.
        donem::yeni_firmayi_kaldir(d.v->yol);
        ortak::bilgi(this, e.mesaj());
        return;
    } catch (const std::exception& e) {
        d.v->kapat();
        donem::yeni_firmayi_kaldir(d.v->yol);
        ortak::hata(this, QStringLiteral("Aktarım yapılamadı: ") + ortak::hata_metni(e) +
                              QStringLiteral("\n\nYeni firma için açılan dosya kaldırıldı."));
        return;
    }
    baslangic::eski_ozet_goster(
        this, baslangic::eski_aktarim_ozeti(
                  QStringLiteral("Aktarıldı: %1 cari, %2 ürün, %3 fatura, %4 hareket, %5 kasa / "
                                 "banka hesabı."),
                  o));
    _yeni_acildi(d.v);
}
