#pragma once
// Cryptographic primitives (OpenSSL libcrypto) and the text encodings they need.
#include <QByteArray>
#include <QString>
#include <optional>

namespace sifre {

// PBKDF2-HMAC-SHA-256.
QByteArray pbkdf2_sha256(const QByteArray& parola, const QByteArray& tuz, int tekrar, int uzunluk);
// Bytes from the system's secure random source.
QByteArray rastgele(int n);
// Uniform secure choice of an index in [0, n).
int rastgele_sira(int n);
// Comparison whose duration does not depend on where the texts differ.
bool esit(const QByteArray& a, const QByteArray& b);
// Ed25519 verification; false (never an error) for a malformed key or signature.
bool ed25519_dogrula(const QByteArray& acik_anahtar, const QByteArray& mesaj, const QByteArray& imza);

// Strict hexadecimal: an even number of 0-9, a-f, A-F digits; nothing else.
std::optional<QByteArray> hex_coz(const QString& s);
QString hex(const QByteArray& b);

// Base32 (RFC 4648, standard alphabet, "=" padding).
QString base32(const QByteArray& b);
// Decodes padded Base32; nullopt for a length or character that is not valid.
std::optional<QByteArray> base32_coz(const QString& s);

}  // namespace sifre
