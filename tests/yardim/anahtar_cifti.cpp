/*
 * Makes a fresh Ed25519 pair in the constructor and keeps it until destruction, so a code from
 * imzala() verifies only against the key that acik() gives for the same object.
 */
#include "yardim/anahtar_cifti.h"

#include <openssl/evp.h>

#include "cekirdek/donem.h"
#include "cekirdek/sifre.h"

namespace yardim {

AnahtarCifti::AnahtarCifti() {
    EVP_PKEY_CTX* c = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    EVP_PKEY_keygen_init(c);
    EVP_PKEY_keygen(c, &k_);
    EVP_PKEY_CTX_free(c);
}

AnahtarCifti::~AnahtarCifti() { EVP_PKEY_free(k_); }

QString AnahtarCifti::acik() const {
    unsigned char b[32];
    size_t n = 32;
    EVP_PKEY_get_raw_public_key(k_, b, &n);
    return sifre::hex(QByteArray(reinterpret_cast<char*>(b), 32));
}

QString AnahtarCifti::imzala(const QString& talep) const {
    // The prefix is part of the signed bytes, so a verifier has to rebuild prefix plus request in
    // UTF-8.
    const QByteArray m = (donem::SIFIRLAMA_ONEK + talep).toUtf8();
    unsigned char s[64];
    size_t n = 64;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    // Ed25519 hashes internally, so no digest is named.
    EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, k_);
    EVP_DigestSign(ctx, s, &n, reinterpret_cast<const unsigned char*>(m.constData()),
                   size_t(m.size()));
    EVP_MD_CTX_free(ctx);
    return sifre::base32(QByteArray(reinterpret_cast<char*>(s), 64));
}

}  // namespace yardim
