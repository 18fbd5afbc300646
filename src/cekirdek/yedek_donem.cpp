// Backups of another company or another working year: refused by the restores, and put
// beside the data file as the file of their own year when there is none.
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "cekirdek/deger.h"
#include "cekirdek/donem.h"
#include "cekirdek/hata.h"
#include "cekirdek/ilerleme.h"
#include "cekirdek/yedek.h"

namespace yedek {

namespace {

std::optional<Kimlik> kimlik(const QString& yol, bool bozuk = false) {
    // A damaged file is read without its side files: the engine may otherwise drop its log.
    const auto b = donem::dosya_bilgi(
        yol, bozuk ? veri::Baglanti::Kip::Yerinde : veri::Baglanti::Kip::SaltOkuSabit);
    if (!b) return std::nullopt;
    Kimlik k;
    k.kod = b->metin(QStringLiteral("kod"));
    // A file without a code of its own is keyed by its path: no company to compare.
    if (k.kod.startsWith(QLatin1String("dosya:"))) k.kod.clear();
    k.unvan = b->metin(QStringLiteral("unvan"));
    k.yil = int(b->tam(QStringLiteral("yil")));
    return k;
}

}  // namespace

std::optional<DonemFarki> donem_farki(const QString& veri_yolu, const QString& yedek_yolu,
                                      bool bozuk) {
    const auto acik = kimlik(veri_yolu, bozuk);
    const auto yedek = acik ? kimlik(yedek_yolu) : std::nullopt;
    if (!acik || !yedek) return std::nullopt;
    DonemFarki f;
    f.yil = yedek->yil;
    f.acik = *acik;
    f.yedek = *yedek;
    f.baska_firma = !acik->kod.isEmpty() && !yedek->kod.isEmpty() && acik->kod != yedek->kod;
    f.baska_yil = acik->yil != yedek->yil;
    if (f.baska_firma)
        f.mesaj = QStringLiteral("Bu yedek başka bir firmaya ait (%1); açık dosya %2. Geri yüklenmedi.")
                      .arg(deger::ayrik(yedek->unvan), deger::ayrik(acik->unvan));
    else if (f.baska_yil)
        f.mesaj = QStringLiteral("Bu yedek %1 yılına ait; açık dosya %2 yılı. Geri yüklenmedi.")
                      .arg(yedek->yil)
                      .arg(acik->yil);
    else
        return std::nullopt;
    return f;
}

YilDosyasi yil_dosyasi(const QString& veri_yolu, const QString& yedek_yolu) {
    const auto yedek = kimlik(yedek_yolu);
    if (!yedek)
        throw hata::DegerHatasi(
            QStringLiteral("Seçilen dosya geçerli bir Tarvelo Rizu yedeği değil."));
    const QString klasor = QFileInfo(veri::mutlak_yol(veri_yolu)).absolutePath();
    // Copies of backups that lie in the folder are never a year's file.
    static const QRegularExpression yedek_adi(R"((_SON|_\d{8}_\d{6}(_[a-z_]+)?)\.kovd$)",
                                              QRegularExpression::CaseInsensitiveOption);
    if (!yedek->kod.isEmpty())
        for (const QString& y : donem::aday_dosyalar({klasor})) {
            // The data file itself is of another year, and may be a damaged one.
            if (yedek_adi.match(QFileInfo(y).fileName()).hasMatch() || veri::ayni_yol(y, veri_yolu))
                continue;
            const auto k = kimlik(y);
            if (k && k->kod == yedek->kod && k->yil == yedek->yil) return {y, true};
        }
    const QString hedef = donem::yil_yolu(veri_yolu, yedek->yil);
    const QFileInfo fi(hedef);
    return {hedef, fi.exists() || fi.isSymLink()};
}

QString yil_dosyasi_olarak_geri_yukle(const QString& veri_yolu, const QString& yedek_yolu,
                                      bool bozuk) {
    ilerleme::bildir(QStringLiteral("Yedek denetleniyor…"));
    if (!dogrula(yedek_yolu))
        throw hata::DegerHatasi(
            QStringLiteral("Seçilen dosya geçerli bir Tarvelo Rizu yedeği değil."));
    const auto f = donem_farki(veri_yolu, yedek_yolu, bozuk);
    if (f && f->baska_firma) throw hata::DegerHatasi(f->mesaj);
    if (!f)
        throw hata::DegerHatasi(
            QStringLiteral("Bu yedek açık dosyayla aynı yıla ait; kendi yılının dosyası olarak "
                           "geri yüklenmez."));
    if (f->yil < 1000 || f->yil > 9999)
        throw hata::DegerHatasi(QStringLiteral("Yedeğin çalışma yılı okunamadı: %1").arg(f->yil));
    const YilDosyasi y = yil_dosyasi(veri_yolu, yedek_yolu);
    if (y.var)
        throw hata::DegerHatasi(
            QStringLiteral("%1 yılının dosyası bu klasörde zaten var: %2\nYedek "
                           "geri yüklenmedi.")
                .arg(f->yil)
                .arg(deger::ayrik(QDir::toNativeSeparators(y.yol))));
    ilerleme::bildir(QStringLiteral("Yedek geri yükleniyor…"));
    guvenli_kopyala(yedek_yolu, y.yol);
    return y.yol;
}

}  // namespace yedek
