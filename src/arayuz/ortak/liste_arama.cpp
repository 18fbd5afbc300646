// Searching a list held in memory as its SQL does.
#include "arayuz/ortak/liste_arama.h"

#include "cekirdek/veri.h"

namespace ortak {

namespace {

// LIKE compares ASCII letters without regard to case and every other character as it is.
std::u32string ascii_kucuk(std::u32string s) {
    for (char32_t& c : s)
        if (c >= U'A' && c <= U'Z') c += U'a' - U'A';
    return s;
}

}  // namespace

std::u32string arama_deseni(const QString& ara) {
    return ascii_kucuk(veri::tr_kucuk(ara.trimmed()).toStdU32String());
}

std::optional<std::u32string> aranan_metin(const Kayit& r, const AranaKolon& k) {
    return aranan_metin(r.deger(QString::fromLatin1(k.first)), k.second);
}

std::optional<std::u32string> aranan_metin(const QVariant& d, bool kucuk) {
    if (d.isNull() || !d.isValid()) return std::nullopt;
    const QString m = d.toString();
    return ascii_kucuk((kucuk ? veri::tr_kucuk(m) : m).toStdU32String());
}

}  // namespace ortak
