// Start screen: the sample company and the import of the predecessor program's data
// into a new company.
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include "arayuz/baslangic/baslangic.h"
#include "arayuz/ortak/bekleme.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/aktar_eski.h"
#include "cekirdek/donem.h"
#include "cekirdek/ornek.h"
#include "cekirdek/veri.h"

using baslangic::VeriP;

void Giris::_ornek() {
    const QString klasor = veri::varsayilan_klasor();
    const QString yol = QDir(klasor).filePath(ornek::DOSYA_ADI + veri::UZANTI);
    VeriP d;
    try {
        const bool vardi = QFileInfo::exists(yol);
        QDir().mkpath(klasor);
        d = std::make_shared<veri::Veri>(yol);
        if (!vardi) ornek::doldur(*d);
        bool yeni_kullanici = false;
        if (!donem::kullanici_var(*d)) {
            // The recovery code of the built-in login is neither shown nor kept.
            QString kod = donem::kullanici_olustur(*d, ornek::GIRIS, ornek::GIRIS);
            kod.fill(QLatin1Char(' '));
            yeni_kullanici = true;
        } else if (!donem::giris_dogru(*d, ornek::GIRIS, ornek::GIRIS)) {
            _yeni_acildi(d);
            return;
        }
        if (yeni_kullanici)
            ortak::bilgi(this, QStringLiteral("Örnek firma hazır.\n\nBu dosyanın kullanıcı adı ve "
                                              "parolası: %1\nKendi parolanızı Ayarlar → Güvenlik "
                                              "bölümünden verebilirsiniz.")
                                   .arg(ornek::GIRIS));
    } catch (const std::exception& e) {
        if (d) d->kapat();
        ortak::hata(this, QStringLiteral("Örnek dosya oluşturulamadı: ") + ortak::hata_metni(e));
        return;
    }
    v = d;
    accept();
}

QString baslangic::eski_veritabani_sec(QWidget* ust) {
    const QString yol =
        ortak::dosya_sor(ust, QStringLiteral("Eski program veritabanı (veritabanlari klasöründe)"),
                         QString(), QStringLiteral("SQLite veritabanı (*.db);;Tüm dosyalar (*)"));
    if (yol.isEmpty()) return {};
    if (!aktar_eski::eski_mi(yol)) {
        ortak::hata(ust, QStringLiteral("Bu dosya eski Morvane programının veritabanı değil."));
        return {};
    }
    return yol;
}

QString baslangic::eski_aktarim_ozeti(const QString& sayilar, const aktar_eski::Ozet& o) {
    constexpr int GOSTERILEN = 15;
    QString m = sayilar;
    if (!o.notlar.isEmpty()) m += QStringLiteral("\n\n") + o.notlar.join(u'\n');
    if (!o.atlanan.isEmpty()) m += QStringLiteral("\n\n") + o.atlanan.join(u'\n');
    if (!o.farklar.isEmpty()) {
        m += QStringLiteral("\n\nBakiyesi eski programdan farklı çıkan cariler (eski → yeni):\n");
        QStringList satirlar;
        for (const auto& [unvan, eski, yeni] : o.farklar.mid(0, GOSTERILEN))
            satirlar << QStringLiteral("• ") + unvan + QStringLiteral(": ") + ortak::para_tr(eski) +
                            QStringLiteral(" → ") + ortak::para_tr(yeni);
        if (o.farklar.size() > GOSTERILEN)
            satirlar << QStringLiteral("• … ve %1 cari daha").arg(o.farklar.size() - GOSTERILEN);
        m += satirlar.join(u'\n');
        m += QStringLiteral(
            "\nFark, eski programın bazı kayıtları bakiyeye işlememesinden olabilir; "
            "ekstreyi kontrol edin.");
    }
    return m;
}

void Giris::_eski() {
    const QString yol = baslangic::eski_veritabani_sec(this);
    if (yol.isEmpty()) return;
    YeniFirma d(this);
    const aktar_eski::Firma f = aktar_eski::firma(yol);
    d.unvan->setText(f.unvan);
    d.vno->setText(f.vergi_no);
    d.vd->setText(f.vergi_dairesi);
    if (ortak::pencere_ac(d) != QDialog::Accepted || !d.v) return;
    aktar_eski::Ozet o;
    try {
        auto durum = std::make_shared<ortak::IsDurumu>();
        durum->yaz(QStringLiteral("Eski programın kayıtları aktarılıyor…"));
        o = ortak::uzun_is(
            this, QStringLiteral("Eski programdan aktarılıyor…"),
            [v = d.v, yol] { return aktar_eski::aktar(*v, yol); }, durum);
    } catch (const std::exception& e) {
        d.v->kapat();
        // The import is one transaction: the new file keeps only what its dialog wrote.
        ortak::hata(this, QStringLiteral("Aktarım yapılamadı: ") + ortak::hata_metni(e) +
                              QStringLiteral("\n\nYeni dosyaya eski programdan hiçbir kayıt "
                                             "yazılmadı."));
        return;
    }
    ortak::bilgi(this, baslangic::eski_aktarim_ozeti(
                           QStringLiteral("Aktarıldı: %1 cari, %2 ürün, %3 fatura, %4 hareket.")
                               .arg(o.cari)
                               .arg(o.urun)
                               .arg(o.fatura)
                               .arg(o.hareket),
                           o));
    _yeni_acildi(d.v);
}
