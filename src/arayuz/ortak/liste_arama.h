#pragma once
// Searching a list held in memory as the list's SQL searches it: each column's text (in
// Turkish lower case first where the SQL folds it) holding the typed text, as LIKE
// '%…%' with the typed text escaped reads it.
#include <QString>
#include <array>
#include <optional>
#include <string>
#include <utility>

#include "cekirdek/kayit.h"

namespace ortak {

// A searched column: its name, and whether the SQL folds it to Turkish lower case first.
using AranaKolon = std::pair<const char*, bool>;

template <size_t N>
using AranaMetinler = std::array<std::optional<std::u32string>, N>;

// The typed text as the pattern the columns are searched for.
std::u32string arama_deseni(const QString& ara);

// The column's text as the search compares it; none for an empty (NULL) column.
std::optional<std::u32string> aranan_metin(const Kayit& r, const AranaKolon& k);
// The same for the value `d`, folded to Turkish lower case first with `kucuk`.
std::optional<std::u32string> aranan_metin(const QVariant& d, bool kucuk);

template <size_t N>
AranaMetinler<N> aranan_metinler(const Kayit& r, const AranaKolon (&kolonlar)[N]) {
    AranaMetinler<N> a;
    for (size_t i = 0; i < N; ++i) a[i] = aranan_metin(r, kolonlar[i]);
    return a;
}

template <size_t N>
bool aranan_var(const AranaMetinler<N>& a, const std::u32string& desen) {
    for (const auto& m : a)
        if (m && m->find(desen) != std::u32string::npos) return true;
    return false;
}

}  // namespace ortak
