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
    QString gecici;
    const QString* m = &gecici;
    if (d.typeId() == QMetaType::QString)
        m = static_cast<const QString*>(d.constData());
    else
        gecici = d.toString();
    // A text of ASCII alone (most numbers, codes and many titles) folded in one pass: the
    // same as below, where the Turkish lower case of I is ı.
    const char16_t* p = reinterpret_cast<const char16_t*>(m->utf16());
    std::u32string s(size_t(m->size()), U'\0');
    bool ascii = true;
    for (qsizetype i = 0; i < m->size() && ascii; ++i) {
        const char16_t c = p[i];
        if (c >= 0x80)
            ascii = false;
        else if (c >= u'A' && c <= u'Z')
            s[size_t(i)] = kucuk && c == u'I' ? U'\u0131' : char32_t(c + (u'a' - u'A'));
        else
            s[size_t(i)] = c;
    }
    if (ascii) return s;
    return ascii_kucuk((kucuk ? veri::tr_kucuk(*m) : *m).toStdU32String());
}

}  // namespace ortak
