#pragma once
// Shared set-up of the exchange-rate tests: readable values in failure messages, the
// sample documents and the application object of the test program.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QString>
#include <QThreadPool>
#include <ostream>
#include <string>
#include <string_view>

#include "cekirdek/doviz.h"
#include "cekirdek/ondalik.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const Ondalik& d, std::ostream* os) { *os << d.metin_std(); }
inline Ondalik D(const char* t) { return *Ondalik::oku(std::string_view(t)); }

namespace doviz_test {

// Sample documents of tests/veri/doviz.
inline QString ornek(const QString& ad) {
    QString kok = qEnvironmentVariable("TR_TEST_VERI");
    if (kok.isEmpty()) kok = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../veri";
    return kok + "/doviz/" + ad;
}

// The application object (`Uygulama`: QCoreApplication or QApplication) for the whole
// program. On the way out background lookups are waited for and the network thread stops.
template <class Uygulama>
class Ortam : public ::testing::Environment {
  public:
    explicit Ortam(const char* ad) : ad_(ad) {}
    void SetUp() override {
        argv_[0] = ad_.data();
        app_ = new Uygulama(argc_, argv_);
    }
    void TearDown() override {
        QThreadPool::globalInstance()->waitForDone();
        doviz::kapat();
        delete app_;
    }

  private:
    std::string ad_;
    int argc_ = 1;
    char* argv_[2] = {nullptr, nullptr};
    Uygulama* app_ = nullptr;
};

}  // namespace doviz_test
