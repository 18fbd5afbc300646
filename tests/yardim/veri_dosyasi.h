#pragma once
// Fixture of the core tests on one real data file: made fresh in a temporary folder for
// each test, closed at its end, opened again on request.
#include <gtest/gtest.h>

#include <QString>
#include <memory>
#include <utility>

#include "cekirdek/veri.h"
#include "yardim/yardim.h"

namespace yardim {

class VeriDosyasi : public ::testing::Test {
  protected:
    explicit VeriDosyasi(QString ad) : ad_(std::move(ad)) {}
    void SetUp() override {
        ASSERT_TRUE(tmp.gecerli());
        yol = tmp.yol(ad_);
        v = std::make_unique<veri::Veri>(yol);
    }
    void TearDown() override {
        if (v) v->kapat();
    }
    // Closes the file and opens it again, so that what follows reads it from disk.
    void yeniden_ac() {
        v->kapat();
        v = std::make_unique<veri::Veri>(yol);
    }

    GeciciKlasor tmp;
    QString yol;
    std::unique_ptr<veri::Veri> v;

  private:
    QString ad_;
};

}  // namespace yardim
