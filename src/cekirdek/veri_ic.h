#pragma once
// The data store's internal helpers shared by its own files.
#include <functional>

#include "cekirdek/veri.h"

namespace veri {

// Runs `f` in one write transaction (BEGIN IMMEDIATE) on `b`: committed when it
// returns, rolled back when it throws, the failure going on up.
void _tek_islem(Baglanti& b, const std::function<void()>& f);

}  // namespace veri
