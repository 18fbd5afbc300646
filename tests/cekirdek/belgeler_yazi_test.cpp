// Without the bold DejaVu file every document of the process uses the built-in faces.
// A program of its own: the font choice is made once per process.
#include <QDir>
#include <QTemporaryDir>

#include "belgeler_ortak.h"
#include "cekirdek/ic.h"
#include "cekirdek/yollar.h"

using namespace belge_test;
namespace B = belgeler;

namespace {

class YalnizNormal : public ::testing::Environment {
  public:
    void SetUp() override {
        const QString kaynak = yollar::kaynak("fontlar", "DejaVuSans.ttf");
        klasor = std::make_unique<QTemporaryDir>();
        QDir().mkpath(klasor->path() + "/fontlar");
        kopya_tamam = QFile::copy(kaynak, klasor->path() + "/fontlar/DejaVuSans.ttf");
        qputenv("TR_KAYNAK", klasor->path().toUtf8());
    }
    static inline std::unique_ptr<QTemporaryDir> klasor;
    static inline bool kopya_tamam = false;
};
const auto* uygulama = ::testing::AddGlobalTestEnvironment(new Uygulama);
const auto* yalniz = ::testing::AddGlobalTestEnvironment(new YalnizNormal);

}  // namespace

TEST_F(BelgeTest, MissingBoldFileFallsBackToBuiltInFacesAndStillWrites) {
    ASSERT_TRUE(YalnizNormal::kopya_tamam);
    EXPECT_EQ(B::_font(), std::make_pair(QString("Helvetica"), QString("Helvetica-Bold")));
    const B::Stiller st = B::_stiller();
    EXPECT_EQ(st["n"].yazi, "Helvetica");
    EXPECT_EQ(st["b"].yazi, "Helvetica-Bold");
    EXPECT_EQ(st["hbs"].yazi, "Helvetica-Bold");
    cari::duzeltme_ekle(*v, hesap("Işık Yapı"), 12345, "borc", "2025-01-02", {}, "2025-01-10");
    const QString y = pdf("yas.pdf");
    EXPECT_EQ(B::yaslandirma_pdf(*v, y, "alacak", "2025-06-30"), y);
    // The file is complete; the faces are whatever the system gives for the built-in names.
    const QString b = bilgi(y);
    EXPECT_TRUE(b.contains(QRegularExpression("Author:\\s+Tarvelo Rizu\\n"))) << b.toStdString();
    EXPECT_TRUE(metin(y).contains("YAŞLANDIRMA RAPORU")) << metin(y).toStdString();
    EXPECT_TRUE(metin(y).contains("123,45"));
    // The choice stays for the rest of the process, even once the file is back.
    QFile::copy(yollar::kaynak("fontlar", "DejaVuSans.ttf"),
                YalnizNormal::klasor->path() + "/fontlar/DejaVuSans-Bold.ttf");
    EXPECT_EQ(B::_font().first, "Helvetica");
}
