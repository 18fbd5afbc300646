#pragma once
// Ed25519 key pair of the support side, made for one test: the public key to
// install in place of the built-in one and the reset codes it signs.
#include <openssl/types.h>

#include <QString>

namespace yardim {

class AnahtarCifti {
  public:
    AnahtarCifti();
    ~AnahtarCifti();
    AnahtarCifti(const AnahtarCifti&) = delete;
    AnahtarCifti& operator=(const AnahtarCifti&) = delete;

    // The public key, 64 hex digits.
    QString acik() const;
    // The reset code for a request code: the signature over the reset prefix and
    // the request, in Base32.
    QString imzala(const QString& talep) const;

  private:
    EVP_PKEY* k_ = nullptr;
};

}  // namespace yardim
