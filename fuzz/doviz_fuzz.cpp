// Arbitrary bytes into the central-bank list and market feed readers: each
// either gives a rate list or raises the module's error, nothing else.
#include <cstddef>
#include <cstdint>

#include "cekirdek/doviz.h"
#include "cekirdek/ic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boy) {
    const QByteArray b(reinterpret_cast<const char*>(veri), qsizetype(boy));
    try {
        doviz::_tcmb_coz(b);
    } catch (const hata::Hata&) {
    }
    try {
        doviz::_piyasa_coz(b);
    } catch (const hata::Hata&) {
    }
    return 0;
}
