// Feeds arbitrary bytes to the version-document parser and checks what the
// program may rely on: a download link is on the maker's site, a support
// address is one plain mailbox, notes stay within their limit.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "guncelleme.h"

namespace {

void sina(const guncelleme::Sonuc& b) {
    if (!b) return;
    if (b->indir != guncelleme::ana_sayfa() && !guncelleme::guvenli_adres(b->indir)) std::abort();
    if (!b->destek.isEmpty() && !guncelleme::guvenli_eposta(b->destek)) std::abort();
    if (b->notlar.toUcs4().size() > guncelleme::NOT_SINIRI) std::abort();
    if (b->son.isEmpty() || b->mevcut != QLatin1String("1.5")) std::abort();
    if (b->yeni != guncelleme::yeni_mi(b->mevcut, b->son)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    const QByteArray govde(reinterpret_cast<const char*>(veri), qsizetype(boyut));
    if (const auto belge = guncelleme::belge_coz(govde)) {
        sina(guncelleme::bilgi_ile(*belge, QStringLiteral("tr"), QStringLiteral("cari"),
                                   QStringLiteral("1.5")));
        sina(guncelleme::bilgi_ile(*belge, QStringLiteral("en"), QStringLiteral("cari"),
                                   QStringLiteral("1.5")));
    }
    const QString metin = QString::fromUtf8(govde.left(4096));
    const QList<QString> anahtar = guncelleme::surum_anahtari(metin);
    if (anahtar.isEmpty() || anahtar.size() > 4) std::abort();
    if (guncelleme::yeni_mi(metin, metin)) std::abort();
    (void)guncelleme::guvenli_adres(metin);
    (void)guncelleme::guvenli_eposta(metin);
    return 0;
}
