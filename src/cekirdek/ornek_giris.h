#pragma once
// Whether a data file still logs in with the sample company's built-in name and password.
#include <QString>

namespace ornek {

// The file at `yol` asks for a password and its login user and password are still those
// of the sample (GIRIS); false for any other file and for one that cannot be read. Slow on
// purpose as every password check is (a key derivation).
bool giris_ornek_mi(const QString& yol);

}  // namespace ornek
