// A backup of another company or another working year chosen for a restore: why it is
// not restored, and the year's own file made from it when the folder holds none.
#include <QDir>
#include <QFileInfo>

#include "arayuz/baslangic/baslangic.h"
#include "arayuz/ortak/bekleme.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/deger.h"

namespace baslangic {

namespace {

// Builds the company description that both lines of the restore question share, so the two can be
// compared. Title X, code 12 and year 2024 give "X (firma kodu 12, 2024 yılı)"; an empty code
// reads "yok" rather than leaving a gap.
QString firma_tanimi(const yedek::Kimlik& k) {
    return deger::ayrik(k.unvan) + QStringLiteral(" (firma kodu ") +
           (k.kod.isEmpty() ? QStringLiteral("yok") : deger::ayrik(k.kod)) +
           QStringLiteral(", %1 yılı)").arg(k.yil);
}

}  // namespace

// Only asks; the restore itself is left to the caller, to be done on true.
bool baska_firma_onayi(QWidget* ust, const yedek::DonemFarki& f, const QString& bas,
                       const QString& ne) {
    const QString soru = bas + QStringLiteral("Bu yedek başka bir firmaya ait.\n\nYedek: ") +
                         firma_tanimi(f.yedek) + QStringLiteral("\nAçık dosya: ") +
                         firma_tanimi(f.acik) + QStringLiteral("\n\n") + ne +
                         QStringLiteral(" bu yedekteki firmanın verileriyle DEĞİŞTİRİLECEK. Devam "
                                        "edilsin mi?");
    return ortak::sor(ust, soru, {.evet = QStringLiteral("Yine de geri yükle"), .tehlikeli = true});
}

QString baska_donem_yedegi(QWidget* ust, const QString& veri_yolu, const QString& yedek_yolu,
                           const yedek::DonemFarki& f, const QString& bas, bool bozuk) {
    // Carried by each refusal and by the question below, so the reason always comes first.
    const QString red = bas + f.mesaj;
    // Another company ends here, even when the year differs too: the offer to put the backup
    // beside is for the same company only.
    if (f.baska_firma) {
        ortak::hata(ust, red);
        return {};
    }
    yedek::YilDosyasi y;
    try {
        y = ortak::uzun_is(ust, QStringLiteral("Yıl dosyaları aranıyor…"), [veri_yolu, yedek_yolu] {
            return yedek::yil_dosyasi(veri_yolu, yedek_yolu);
        });
    } catch (const std::exception& e) {
        ortak::hata(ust, red + QStringLiteral("\n\n") + ortak::hata_metni(e));
        return {};
    }
    // An existing file of that year is never replaced from here; the user is pointed to it
    // instead.
    if (y.var) {
        ortak::hata(ust, red + QStringLiteral("\n\n%1 yılının dosyası bu klasörde zaten var (%2); "
                                              "o yıla giriş ekranından geçebilirsiniz.")
                                   .arg(f.yil)
                                   .arg(deger::ayrik(QFileInfo(y.yol).fileName())));
        return {};
    }
    // `arg` binds before `+`, so a percent sign in `red` is left alone. Both names go in through
    // one two-argument call: with chained calls, a backup file name containing "%3" would itself
    // be filled in.
    const QString soru =
        red + QStringLiteral(
                  "\n\nBu klasörde %1 yılının dosyası yok. Yedek, %1 yılının dosyası "
                  "olarak (%2) ayrıca geri yüklensin mi? %3 dosyası değişmez.")
                  .arg(f.yil)
                  .arg(deger::ayrik(QFileInfo(y.yol).fileName()),
                       deger::ayrik(QFileInfo(veri_yolu).fileName()));
    if (!ortak::sor(ust, soru,
                    {.evet = QStringLiteral("%1 yılının dosyası olarak geri yükle").arg(f.yil)}))
        return {};
    QString yeni;
    try {
        // The worker gets the two source paths, not `y.yol`, and the path it returns is the one
        // reported.
        yeni = ortak::uzun_is(
            ust, QStringLiteral("Yedek geri yükleniyor…"), [veri_yolu, yedek_yolu, bozuk] {
                return yedek::yil_dosyasi_olarak_geri_yukle(veri_yolu, yedek_yolu, bozuk);
            });
    } catch (const std::exception& e) {
        // The error text may already open with this prefix; the check keeps it from appearing
        // twice.
        const QString onek = QStringLiteral("Yedek geri yüklenemedi: ");
        const QString m = ortak::hata_metni(e);
        ortak::hata(ust, m.startsWith(onek) ? m : onek + m);
        return {};
    }
    ortak::bilgi(ust,
                 QStringLiteral("Yedek, %1 yılının dosyası olarak geri yüklendi:\n%2\n\nO yıla "
                                "giriş ekranından (Dosya › Yıl / firma değiştir) geçebilirsiniz.")
                     .arg(f.yil)
                     .arg(deger::ayrik(QDir::toNativeSeparators(yeni))));
    // The only non-empty return, so a caller can take an empty path as "no file made". The new
    // file is not opened here.
    return yeni;
}

}  // namespace baslangic
