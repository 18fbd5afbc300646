// The dashboard of a year made by carry-over, in the main window on real files: the
// months of the year before are that year's file's, worked out off the screen's thread,
// or shown as not in the file (no bars, a note) once that file is gone; the carried
// rows count as no month's work.
#include <QLabel>

#include "arayuz/ana/ana_ortak.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/pano/pano.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/rapor.h"

using namespace ana_test;

namespace {

Sayfa* yapici(const QString& k, AnaPencere* a) {
    if (k == u"pano") return new PanoSayfasi(a);
    return deneme_sayfasi(k, a);
}

void satis(veri::Veri& v, qint64 c, const QString& tarih, const QString& fiyat) {
    fatura::kaydet(v, Kayit{{"yon", "satis"}, {"cari_id", c}, {"tarih", tarih}},
                   {Kayit{{"ad", "Mal"}, {"miktar", "1"}, {"fiyat", fiyat}, {"kdv_oran", 0}}},
                   QStringLiteral("kesildi"));
}

void tahsilat(veri::Veri& v, qint64 c, const QString& tarih, const QString& tutar, Kayit ek = {}) {
    ek.ayarla("yon", "tahsilat");
    ek.ayarla("cari_id", c);
    ek.ayarla("tarih", tarih);
    ek.ayarla("tutar", tutar);
    odeme::kaydet(v, ek);
}

class PanoDevir : public AnaTest {
  protected:
    void SetUp() override {
        AnaTest::SetUp();
        // 2025's last months, then its carry-over to 2026 and January's own work there.
        const qint64 c = v->ekle("cari", Kayit{{"unvan", "Akın Yapı"}});
        satis(*v, c, "2025-11-03", "3400");
        tahsilat(*v, c, "2025-11-25", "1000");
        satis(*v, c, "2025-12-20", "5000");
        tahsilat(*v, c, "2025-12-10", "3400");
        tahsilat(*v, c, "2025-12-05", "2500",
                 {{"sekil", "cek"}, {"evrak_no", "Ç-1"}, {"evrak_vade", "2026-02-28"}});
        const auto [yeni, ozet] = donem::devret(*v, 2026, false);
        v->kapat();
        eski = yol;
        yol = yeni;
        v = std::make_shared<veri::Veri>(yol);
        const qint64 y = v->deger("SELECT id FROM cari WHERE unvan='Akın Yapı'").toLongLong();
        satis(*v, y, "2026-01-08", "1200");
        tahsilat(*v, y, "2026-01-09", "700");
        pencere(yapici);
        s = sayfa<PanoSayfasi>("pano");
        ASSERT_TRUE(s);
        s->bugun_ = QStringLiteral("2026-01-15");
    }

    // Shows the dashboard and waits for its figures, worked out off the window's thread
    // though the file is small: another file is read.
    void goster() {
        w->git(QStringLiteral("pano"));
        EXPECT_TRUE(s->isci->bekliyor());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !s->isci->bekliyor(); }, 20000));
    }

    QString eski;
    PanoSayfasi* s = nullptr;
};

}  // namespace

TEST_F(PanoDevir, LastYearsMonthsComeFromItsFileOrAreMarkedAbsent) {
    goster();
    struct Ay {
        const char* ay;
        double satis, tahsilat;
    };
    const Ay beklenen[] = {{"2025-08", 0, 0},       {"2025-09", 0, 0},
                           {"2025-10", 0, 0},       {"2025-11", 3400, 1000},
                           {"2025-12", 5000, 5900}, {"2026-01", 1200, 700}};
    ASSERT_EQ(s->grafik->veri.size(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(beklenen[i].ay);
        EXPECT_EQ(s->grafik->veri[i].ay, QString::fromLatin1(beklenen[i].ay));
        EXPECT_DOUBLE_EQ(s->grafik->veri[i].satis, beklenen[i].satis);
        EXPECT_DOUBLE_EQ(s->grafik->veri[i].tahsilat, beklenen[i].tahsilat);
        EXPECT_TRUE(s->grafik->veri[i].dosyada);
    }
    EXPECT_TRUE(s->grafik_not->isHidden());
    // January's cards hold January's work alone: neither the opening row nor the cheque.
    EXPECT_EQ(s->k_satis->deger->text(), QStringLiteral("1.200,00 ₺"));
    EXPECT_EQ(s->k_tahsilat->deger->text(), QStringLiteral("700,00 ₺"));

    // The 2025 file moved away: its months have no bars and a note says why; January stays.
    ASSERT_TRUE(QFile::rename(eski, eski + ".tasindi"));
    w->v().ayar_yaz("son_bakis", QStringLiteral("1"));
    w->degisti();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s->isci->bekliyor(); }, 20000));
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(s->grafik->veri[i].dosyada) << i;
        EXPECT_DOUBLE_EQ(s->grafik->veri[i].satis, 0) << i;
    }
    EXPECT_TRUE(s->grafik->veri[5].dosyada);
    EXPECT_DOUBLE_EQ(s->grafik->veri[5].satis, 1200);
    EXPECT_FALSE(s->grafik_not->isHidden());
    EXPECT_EQ(s->grafik_not->text(),
              QStringLiteral("2025 yılının ayları bu dosyada değil; 2025 yılının dosyası bu "
                             "klasörde bulunamadı."));
    EXPECT_EQ(s->k_tahsilat->deger->text(), QStringLiteral("700,00 ₺"));
}
