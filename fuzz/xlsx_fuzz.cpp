// Arbitrary bytes as a workbook: the reader either gives its sheets or raises
// its Turkish error, nothing else.
#include <cstddef>
#include <cstdint>

#include "cekirdek/xlsx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boy) {
    const QByteArray b(reinterpret_cast<const char*>(veri), qsizetype(boy));
    xlsx::Sinirlar s;
    s.girdi = 8 << 20;  // small caps keep each run fast
    s.toplam = 16 << 20;
    try {
        xlsx::Okuyucu o(b, s);
        const QStringList adlar = o.sayfa_adlari();
        for (int i = 0; i < adlar.size(); ++i) {
            const xlsx::Sayfa sf = o.sayfa(i);
            for (const auto& satir : sf.satirlar) (void)satir;
        }
        (void)o.aktif_sayfa();
    } catch (const hata::Hata&) {
    }
    return 0;
}
