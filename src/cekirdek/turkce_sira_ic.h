#pragma once
// The Turkish collation's quick path; for the data file's connections only.
#include <unicode/ucol.h>

#include <optional>

namespace veri {

// Begins making the quick path's table from the collator `TURKCE` is compared with (the
// first one made; every one is made alike), on a thread of its own: each character that
// collator weighs with one weight of its own (printable ASCII and the Turkish letters, as
// the collator tells) gets its rank. Safe to call from any thread, any number of times.
void turkce_hizli_hazirla(const UCollator* c);
// Whether the table is made (until then every text goes to the collator).
bool turkce_hizli_hazir();

// The order of two UTF-8 texts by that collator when every character of both is on the
// quick path (each text's weights are then its characters' ranks in turn); none
// otherwise, for the collator to compare them.
std::optional<int> turkce_hizli(const unsigned char* a, int na, const unsigned char* b, int nb);

}  // namespace veri
