/*
 * Wraps OpenSSL's key derivation, random bytes, comparison and Ed25519 verification in Qt types,
 * and turns bytes into hexadecimal or Base32 text and back. The functions keep no changing state
 * between calls. A failure in key derivation or in the random source throws `hata::Hata`, while
 * malformed encoded text gives nullopt and a signature that cannot be verified gives false.
 */
#include "cekirdek/sifre.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "cekirdek/hata.h"

namespace sifre {

QByteArray pbkdf2_sha256(const QByteArray& parola, const QByteArray& tuz, int tekrar, int uzunluk) {
    QByteArray cikti(uzunluk, '\0');
    if (PKCS5_PBKDF2_HMAC(parola.constData(), int(parola.size()),
                          reinterpret_cast<const unsigned char*>(tuz.constData()), int(tuz.size()), tekrar,
                          EVP_sha256(), uzunluk, reinterpret_cast<unsigned char*>(cikti.data())) != 1)
        throw hata::Hata(QStringLiteral("Parola özeti hesaplanamadı."));
    return cikti;
}

QByteArray rastgele(int n) {
    QByteArray b(n, '\0');
    // Without the check for 1, a failed call would hand back the zero-filled buffer as if it were
    // random. A count of zero skips the call and gives an empty array.
    if (n > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(b.data()), n) != 1)
        throw hata::Hata(QStringLiteral("Güvenli rastgele sayı üretilemedi."));
    return b;
}

// `n` must be at least 1, as the remainder divides by it. `sinir` is a multiple of `n`: for 10 it
// is 4294967290, so higher draws and that one are repeated, and each index 0 to 9 keeps equally
// many draws.
int rastgele_sira(int n) {
    // Rejection sampling keeps the choice uniform.
    const quint32 sinir = quint32(0xFFFFFFFFu - (0xFFFFFFFFu % quint32(n)));
    while (true) {
        const QByteArray b = rastgele(4);
        quint32 x;
        memcpy(&x, b.constData(), 4);
        if (x < sinir) return int(x % quint32(n));
    }
}

bool esit(const QByteArray& a, const QByteArray& b) {
    // CRYPTO_memcmp reads one length from both buffers, so unequal sizes must end here.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

bool ed25519_dogrula(const QByteArray& acik, const QByteArray& mesaj, const QByteArray& imza) {
    if (acik.size() != 32 || imza.size() != 64) return false;
    EVP_PKEY* k = EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                              reinterpret_cast<const unsigned char*>(acik.constData()), 32);
    if (!k) return false;
    // Ed25519 does its own hashing, so the digest stays null and the message goes in whole. A null
    // context leaves `tamam` false and still reaches both frees.
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool tamam = false;
    if (ctx && EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, k) == 1)
        tamam = EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(imza.constData()), 64,
                                 reinterpret_cast<const unsigned char*>(mesaj.constData()), size_t(mesaj.size())) == 1;
    EVP_MD_CTX_free(ctx);
    EVP_PKEY_free(k);
    return tamam;
}

std::optional<QByteArray> hex_coz(const QString& s) {
    // The loop reads digits in pairs, so an odd length would run past the end. Empty text gives an
    // empty array, not nullopt.
    if (s.size() % 2) return std::nullopt;
    QByteArray out;
    out.reserve(s.size() / 2);
    auto deger = [](QChar c) -> int {
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9') return u - '0';
        if (u >= 'a' && u <= 'f') return u - 'a' + 10;
        if (u >= 'A' && u <= 'F') return u - 'A' + 10;
        return -1;
    };
    for (int i = 0; i < s.size(); i += 2) {
        const int a = deger(s[i]), b = deger(s[i + 1]);
        if (a < 0 || b < 0) return std::nullopt;
        out += char(a * 16 + b);
    }
    return out;
}

QString hex(const QByteArray& b) { return QString::fromLatin1(b.toHex()); }

namespace {
constexpr char ABC[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
}

QString base32(const QByteArray& b) {
    QString out;
    int i = 0;
    while (i < b.size()) {
        unsigned char blok[5] = {0, 0, 0, 0, 0};
        const int n = int(std::min<qsizetype>(5, b.size() - i));
        for (int j = 0; j < n; ++j) blok[j] = static_cast<unsigned char>(b[i + j]);
        const quint64 x = (quint64(blok[0]) << 32) | (quint64(blok[1]) << 24) | (quint64(blok[2]) << 16) |
                          (quint64(blok[3]) << 8) | quint64(blok[4]);
        // Digits that carry data for 0 to 5 input bytes; the rest become "=". The single byte 0x66
        // gives 12 and 24, so "MY======".
        static const int anlamli[] = {0, 2, 4, 5, 7, 8};
        for (int j = 0; j < 8; ++j) out += j < anlamli[n] ? QChar(ABC[(x >> (35 - 5 * j)) & 31]) : QChar('=');
        i += n;
    }
    return out;
}

std::optional<QByteArray> base32_coz(const QString& s) {
    if (s.size() % 8) return std::nullopt;
    QByteArray out;
    for (int i = 0; i < s.size(); i += 8) {
        quint64 x = 0;
        int anlamli = 0;
        bool dolgu = false;
        for (int j = 0; j < 8; ++j) {
            const QChar c = s[i + j];
            int d;
            if (c == '=') {
                dolgu = true;
                d = 0;
            } else {
                if (dolgu) return std::nullopt;
                const char16_t u = c.unicode();
                if (u >= 'A' && u <= 'Z')
                    d = u - 'A';
                else if (u >= '2' && u <= '7')
                    d = u - '2' + 26;
                else
                    return std::nullopt;
                ++anlamli;
            }
            // Padding shifts in zeros, so the block is 40 bits wide whatever its digit count.
            x = (x << 5) | quint64(d);
        }
        // Padding may only end the last block.
        if (dolgu && i + 8 != s.size()) return std::nullopt;
        int bayt;
        // Two digits hold 10 bits, so 1 byte; seven hold 35, so 4. Counts of 0, 1, 3 and 6 fit no
        // block `base32` writes.
        switch (anlamli) {
            case 8: bayt = 5; break;
            case 7: bayt = 4; break;
            case 5: bayt = 3; break;
            case 4: bayt = 2; break;
            case 2: bayt = 1; break;
            default: return std::nullopt;
        }
        for (int j = 0; j < bayt; ++j) out += char((x >> (32 - 8 * j)) & 0xFF);
    }
    return out;
}

}  // namespace sifre
