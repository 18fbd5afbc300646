#pragma once
// Version constants of the program.
#include <QLatin1String>

namespace surum {

// Version of the running program, compared with the one the update check reads.
// It comes from the build's project version.
#ifndef TR_SURUM
#error "TR_SURUM is set by the build"
#endif
inline constexpr QLatin1String SURUM{TR_SURUM};
// The program's name as the user sees it.
inline constexpr QLatin1String AD{"Tarvelo Rizu"};
// Product key under which the version document lists this program.
inline constexpr QLatin1String URUN{"cari"};

}  // namespace surum
