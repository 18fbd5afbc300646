#include "cekirdek/turkce_sira_ic.h"

#include <unicode/ucoleitr.h>
#include <unicode/uset.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

namespace veri {

namespace {

// The table's code points: ASCII, Latin-1 and Latin Extended-A.
constexpr char32_t SON = 0x180;
constexpr UChar TURKCE_HARFLER[] = {0xC7, 0xE7, 0x11E, 0x11F, 0x130, 0x131,
                                    0xD6, 0xF6, 0x15E, 0x15F, 0xDC, 0xFC};

std::array<std::uint16_t, SON> siralar{};  // 0: off the quick path
std::once_flag basladi;
std::atomic<bool> kuruldu{false};  // the ranks are in `siralar`

// The first collation element of `u` alone, or none.
std::optional<std::int32_t> ilk_oge(const UCollator* c, UChar u) {
    UErrorCode d = U_ZERO_ERROR;
    UCollationElements* e = ucol_openElements(c, &u, 1, &d);
    if (U_FAILURE(d)) return std::nullopt;
    const std::int32_t ce = ucol_next(e, &d);
    ucol_closeElements(e);
    if (U_FAILURE(d) || ce == UCOL_NULLORDER) return std::nullopt;
    return ce;
}

// Whether `u` alone gives one collation element: a primary weight (a long one may go on
// in a continuation) and the common secondary weight `ortak`.
bool tek_agirlik(const UCollator* c, UChar u, std::int32_t ortak) {
    UErrorCode d = U_ZERO_ERROR;
    UCollationElements* e = ucol_openElements(c, &u, 1, &d);
    if (U_FAILURE(d)) return false;
    int n = 0;
    bool iyi = true;
    for (std::int32_t ce; (ce = ucol_next(e, &d)) != UCOL_NULLORDER && U_SUCCESS(d);) {
        if (n > 0 && (ce & 0xC0) == 0xC0) continue;  // the rest of a long primary weight
        ++n;
        if (ucol_primaryOrder(ce) == 0 || ucol_secondaryOrder(ce) != ortak) iyi = false;
    }
    ucol_closeElements(e);
    return U_SUCCESS(d) && iyi && n == 1;
}

void kur(const UCollator* c) {
    UErrorCode d = U_ZERO_ERROR;
    // The ranks hold for these settings only: secondary strength, spaces and punctuation
    // weighed, no case level, digits one by one.
    const bool ayar = ucol_getAttribute(c, UCOL_STRENGTH, &d) == UCOL_SECONDARY &&
                      ucol_getAttribute(c, UCOL_ALTERNATE_HANDLING, &d) == UCOL_NON_IGNORABLE &&
                      ucol_getAttribute(c, UCOL_CASE_LEVEL, &d) == UCOL_OFF &&
                      ucol_getAttribute(c, UCOL_NUMERIC_COLLATION, &d) == UCOL_OFF;
    if (!ayar || U_FAILURE(d)) return;
    const auto a = ilk_oge(c, u'a');
    if (!a) return;
    const std::int32_t ortak = ucol_secondaryOrder(*a);
    std::vector<UChar> adaylar;
    for (UChar u = 0x20; u < 0x7F; ++u) adaylar.push_back(u);
    for (const UChar u : TURKCE_HARFLER) adaylar.push_back(u);
    const auto aday = [&](UChar32 u) {
        return std::find(adaylar.begin(), adaylar.end(), u) != adaylar.end();
    };
    // A contraction or a context whose first two characters are candidates weighs them
    // otherwise than one by one: they leave the quick path. (One that goes on with another
    // character, as a letter with a combining mark, is left to the collator by the
    // comparison, which looks at the character after the one that decides.)
    USet* k = uset_openEmpty();
    ucol_getContractionsAndExpansions(c, k, nullptr, true, &d);
    if (U_FAILURE(d)) {
        uset_close(k);
        return;
    }
    std::vector<UChar> cikan;
    for (std::int32_t i = 0, n = uset_getItemCount(k); i < n; ++i) {
        UChar32 bas = 0, bit = 0;
        std::array<UChar, 64> s{};
        UErrorCode e = U_ZERO_ERROR;
        const std::int32_t uzun = uset_getItem(k, i, &bas, &bit, s.data(), s.size(), &e);
        if (U_FAILURE(e)) {  // too long to look at: nothing goes the quick path
            uset_close(k);
            return;
        }
        if (uzun == 0) {
            for (UChar32 u = bas; u <= bit; ++u)
                if (aday(u)) cikan.push_back(UChar(u));
        } else if (uzun >= 2 && aday(s[0]) && aday(s[1])) {
            std::copy_if(s.begin(), s.begin() + uzun, std::back_inserter(cikan), aday);
        }
    }
    uset_close(k);
    std::erase_if(adaylar, [&](UChar u) {
        return std::find(cikan.begin(), cikan.end(), u) != cikan.end() ||
               !tek_agirlik(c, u, ortak);
    });
    // Ranks in the collator's own order, equal for characters it weighs alike.
    const auto karsilastir = [&](UChar x, UChar y) { return ucol_strcoll(c, &x, 1, &y, 1); };
    std::stable_sort(adaylar.begin(), adaylar.end(),
                     [&](UChar x, UChar y) { return karsilastir(x, y) == UCOL_LESS; });
    std::uint16_t sira = 0;
    for (std::size_t i = 0; i < adaylar.size(); ++i) {
        if (i == 0 || karsilastir(adaylar[i - 1], adaylar[i]) != UCOL_EQUAL) ++sira;
        siralar[adaylar[i]] = sira;
    }
}

// The rank of the character at `p`, moving `p` past it; 0 for one off the quick path
// (invalid UTF-8 included).
inline std::uint16_t sonraki(const unsigned char*& p, const unsigned char* son) {
    const unsigned char b = *p;
    if (b < 0x80) {
        ++p;
        return siralar[b];
    }
    if ((b & 0xE0) == 0xC0 && son - p >= 2 && (p[1] & 0xC0) == 0x80) {
        const char32_t u = (char32_t(b & 0x1F) << 6) | char32_t(p[1] & 0x3F);
        p += 2;
        return u >= 0x80 && u < SON ? siralar[u] : 0;
    }
    return 0;
}

}  // namespace

void turkce_hizli_hazirla(const UCollator* c) {
    std::call_once(basladi, [c] {
        // Asking the collator for its contractions takes some milliseconds: on a thread of
        // its own, the collator comparing every text meanwhile.
        UErrorCode d = U_ZERO_ERROR;
        UCollator* kopya = ucol_clone(c, &d);
        if (U_FAILURE(d)) {
            if (kopya) ucol_close(kopya);
            return;
        }
        std::thread([kopya] {
            kur(kopya);
            ucol_close(kopya);
            kuruldu.store(true, std::memory_order_release);
        }).detach();
    });
}

bool turkce_hizli_hazir() { return kuruldu.load(std::memory_order_acquire); }

std::optional<int> turkce_hizli(const unsigned char* a, int na, const unsigned char* b, int nb) {
    if (!kuruldu.load(std::memory_order_acquire)) return std::nullopt;
    // The bytes both begin with weigh alike in both, eight at a time; from the character
    // they part in on, as far as the character before it can join it (a contraction's
    // start) unless that one is on the quick path.
    const int n = std::min(na, nb);
    int i = 0;
    for (std::uint64_t x, y; i + 8 <= n; i += 8) {
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) break;
    }
    while (i < n && a[i] == b[i]) ++i;
    while (i > 0 && ((i < na && (a[i] & 0xC0) == 0x80) || (i < nb && (b[i] & 0xC0) == 0x80))) --i;
    if (i > 0) {
        const unsigned char* o = a + i - 1;
        if (*o >= 0x80) {
            if (i < 2) return std::nullopt;
            --o;
        }
        if (!sonraki(o, a + i)) return std::nullopt;
    }
    const unsigned char *p = a + i, *q = b + i;
    const unsigned char *ps = a + na, *qs = b + nb;
    int sonuc = 0;
    while (p < ps && q < qs) {
        const std::uint16_t x = sonraki(p, ps), y = sonraki(q, qs);
        if (!x || !y) return std::nullopt;
        if (x != y) {
            sonuc = x < y ? -1 : 1;
            break;
        }
    }
    if (sonuc == 0) sonuc = p < ps ? 1 : (q < qs ? -1 : 0);
    // The character after the one that decides may change how that one is weighed (a
    // combining mark, the rest of a contraction): it must be on the quick path too. None
    // after it can (the quick path's characters combine with none before them).
    if (p < ps && !sonraki(p, ps)) return std::nullopt;
    if (q < qs && !sonraki(q, qs)) return std::nullopt;
    return sonuc;
}

}  // namespace veri
