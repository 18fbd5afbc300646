/*
 * Reads two stored settings over a read-only connection and compares them with the sample login,
 * cheapest test first, so the slow password check runs only once file kind, user name and a set
 * password all match.
 */
#include "cekirdek/ornek_giris.h"

#include <QFileInfo>

#include "cekirdek/donem.h"
#include "cekirdek/ic.h"
#include "cekirdek/ornek.h"
#include "cekirdek/veri.h"

namespace ornek {

bool giris_ornek_mi(const QString& yol) {
    try {
        if (!QFileInfo(yol).isFile()) return false;
        veri::Baglanti b(veri::mutlak_yol(yol), veri::Baglanti::Kip::SaltOkuSabit);
        if (!veri::bizim_dosya(b)) return false;
        // Bounded: a stored record is far shorter; a hostile file costs no more than this.
        const auto oku = [&](const char* anahtar) {
            const auto r = b.q1(QStringLiteral("SELECT substr(deger, 1, 256) FROM ayar WHERE anahtar=?"),
                                {QString::fromLatin1(anahtar)});
            return r ? r->at(0) : QVariant();
        };
        const QVariant ad = oku("kullanici_adi");
        // Both names pass through the same normalisation, so differences it removes do not matter.
        if (ad.isNull() || donem::_ad_norm(ad.toString()) != donem::_ad_norm(GIRIS)) return false;
        const QVariant ozet = oku("kullanici_sifre");
        if (ozet.isNull() || ozet.toString() == donem::PAROLASIZ) return false;
        return donem::_ozet_dogru(GIRIS, ozet);
    } catch (const std::exception&) {
        // A failure while opening or querying counts as "not the sample", so callers get a plain
        // answer.
        return false;
    }
}

}  // namespace ornek
