#pragma once
// A page that loads nothing: it stands in for the pages a window test does not look at.
#include "arayuz/ana/sayfa.h"

namespace yardim {

class BosSayfa : public Sayfa {
  public:
    using Sayfa::Sayfa;
    void yenile() override {}
};

}  // namespace yardim
