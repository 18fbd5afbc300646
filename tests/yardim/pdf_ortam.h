#pragma once
// The environment of the page layout tests: a GUI application for the whole run and the
// resource folder's DejaVu faces registered, the bold one as the regular's bold.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "cekirdek/pdf_duzen.h"
#include "cekirdek/yollar.h"

namespace yardim {

class PdfOrtam : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char ad[] = "test";
        static char* argv[] = {ad, nullptr};
        app = new QGuiApplication(argc, argv);
        const bool duz =
            pdf::yazi_kaydet("DejaVu", yollar::kaynak("fontlar", "DejaVuSans.ttf"), false);
        const bool kalin =
            pdf::yazi_kaydet("DejaVu-Bold", yollar::kaynak("fontlar", "DejaVuSans-Bold.ttf"), true);
        fontlar_tamam = duz && kalin;
        pdf::kalin_yuz("DejaVu", "DejaVu-Bold");
    }
    void TearDown() override { delete app; }
    QGuiApplication* app = nullptr;
    static inline bool fontlar_tamam = false;  // both faces registered
};

}  // namespace yardim
