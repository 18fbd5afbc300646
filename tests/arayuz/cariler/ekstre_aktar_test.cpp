// A long statement's Excel and PDF exports run off the window: it goes on answering while
// the wait window counts the rows and pages, the file is the one the whole statement makes,
// and "Vazgeç" leaves nothing under the target name, an older file there as it was.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

#include "arayuz/cariler/cariler_ortak.h"
#include "arayuz/cariler/ic.h"
#include "arayuz/ortak/bekleme.h"
#include "cekirdek/belgeler.h"
#include "cekirdek/excel.h"
#include "yardim/bekleme_izi.h"
#include "yardim/openpyxl.h"

using namespace cari_test;

namespace {

constexpr int N = 600;

QByteArray icerik(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList girdiler(const QString& klasor) {
    return QDir(klasor).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Presses "Vazgeç" of the wait window once its text starts with `adim`.
class Durdurucu {
  public:
    explicit Durdurucu(QString adim) : adim_(std::move(adim)) {
        t_.setInterval(5);
        QObject::connect(&t_, &QTimer::timeout, [this] {
            for (QWidget* p : QApplication::topLevelWidgets())
                if (auto* b = qobject_cast<ortak::BeklemePenceresi*>(p);
                    b && b->isVisible() && b->vazgec_b && b->vazgec_b->isEnabled() &&
                    b->yazi->text().startsWith(adim_)) {
                    b->vazgec_b->click();
                    basildi = true;
                }
        });
        t_.start();
    }
    bool basildi = false;

  private:
    QString adim_;
    QTimer t_;
};

struct Durum {
    const char* ad;
    bool kalem, donemli;
};

class EkstreAktar : public CariTest, public ::testing::WithParamInterface<Durum> {
  protected:
    // The account `bos` with N notes and an invoice with two lines, its detail shown.
    CariDetay* uzun_detay() {
        v->islem([&] {
            for (int i = 0; i < N; ++i)
                cari::duzeltme_ekle(*v, bos, 100 + i, i % 3 ? "borc" : "alacak",
                                    QDate(2025, 1, 1).addDays(i / 4).toString(Qt::ISODate),
                                    QStringLiteral("Not %1").arg(i));
        });
        fatura(bos, "2025-03-01", {satir("Vida", "2", "10", 20), satir("Somun", "3", "5", 20)});
        pencere().show();
        CarilerSayfasi* s = sayfa();
        s->ac(bos);
        CariDetay* d = s->detay();
        d->kalem->setChecked(GetParam().kalem);
        if (GetParam().donemli) {
            d->bas->setIso("2025-02-01");
            d->bit->setIso("2025-12-31");
            d->donem->setChecked(true);
        }
        QApplication::processEvents();
        BEKLE_TRUE(!d->defter->bekliyor());
        return d;
    }
    // Toasts "Excel dosyası kaydedildi." on the window.
    int kaydedildi() const {
        int n = 0;
        for (const ortak::Bildirim* b : w->findChildren<ortak::Bildirim*>())
            n += b->text() == u"Excel dosyası kaydedildi.";
        return n;
    }
    QString pdf_yolu(const CariDetay* d) const {
        return QFileInfo(yol).absolutePath() + QStringLiteral("/Çıktılar/Ekstreler/") +
               cariler::_ekstre_adi(d->unvan->text(), QDate::currentDate().toString("yyyyMMdd"),
                                    true);
    }
};

}  // namespace

TEST_P(EkstreAktar, TheWorkbookIsWrittenOffTheWindowAsTheWholeTableMakesIt) {
    OPENPYXL_GEREKLI();
    CariDetay* d = uzun_detay();
    const QString hedef = tmp.yol("ekstre.xlsx");
    kanca.kayit_cevaplari = {hedef};
    {
        yardim::BeklemeIzi iz(1);
        menu_sec(d->diger_b, "Hareketleri Excel'e aktar");
        // Ticks come only from an event loop run while the export goes on.
        EXPECT_GT(iz.tikler, 2);
        EXPECT_LT(iz.en_bosluk, 250);
        EXPECT_TRUE(iz.ilerledi("Excel'e aktar",
                                QRegularExpression(R"(^Excel dosyası yazılıyor: ([\d.]+) / [\d.]+ satır$)")))
            << iz.ozet().toStdString();
    }
    EXPECT_FALSE(ortak::bekleniyor());
    EXPECT_TRUE(kanca.kutular.isEmpty());
    EXPECT_EQ(kanca.acilanlar, QList<QUrl>{QUrl::fromLocalFile(hedef)});
    EXPECT_EQ(kaydedildi(), 1);
    // The table still holds only the parts it read.
    EXPECT_FALSE(d->defter->bitti());

    // The same workbook as the table's rows once all are read.
    d->defter->tumu();
    const ortak::ExcelSatirlari x = d->hareket->excel_satirlari();
    const QString ornek = tmp.yol("ornek.xlsx");
    excel::disa_aktar(ornek, "Ekstre " + d->unvan->text(), x.basliklar, x.satirlar,
                      x.para_sutunlari, x.fiyat_sutunlari);
    const QJsonObject yazilan = yardim::kitap_dok(hedef), beklenen = yardim::kitap_dok(ornek);
    EXPECT_EQ(yazilan, beklenen);
    const QString sayfa_adi = yazilan["sayfalar"].toArray()[0].toString();
    EXPECT_EQ(yazilan[sayfa_adi].toObject()["en_cok_satir"].toInt(), int(x.satirlar.size()) + 1);
    EXPECT_GT(x.satirlar.size(), 2 * cariler::DefterSayfasi::SAYFA);
}

TEST_P(EkstreAktar, AStoppedWorkbookLeavesTheTargetAsItWas) {
    CariDetay* d = uzun_detay();
    const QString klasor = tmp.yol("hedef");
    QDir().mkpath(klasor);
    const QString hedef = klasor + "/ekstre.xlsx";
    for (const bool eski_var : {false, true}) {
        SCOPED_TRACE(eski_var ? "an older file there" : "nothing there");
        if (eski_var) excel::disa_aktar(hedef, "Eski", {"Eski"}, {{QVariant(1)}});
        const QByteArray eski = icerik(hedef);
        kanca.kayit_cevaplari = {hedef};
        yardim::BeklemeIzi iz(1);
        Durdurucu dur(QStringLiteral("Excel dosyası yazılıyor"));
        menu_sec(d->diger_b, "Hareketleri Excel'e aktar");
        EXPECT_TRUE(dur.basildi);
        EXPECT_FALSE(ortak::bekleniyor());
        EXPECT_EQ(girdiler(klasor), eski_var ? QStringList{"ekstre.xlsx"} : QStringList{});
        EXPECT_EQ(icerik(hedef), eski);
        EXPECT_TRUE(kanca.kutular.isEmpty());
        EXPECT_TRUE(kanca.acilanlar.isEmpty());
        EXPECT_EQ(kaydedildi(), 0);
    }
}

TEST_P(EkstreAktar, TheStatementPdfIsWrittenOffTheWindowAndAStopKeepsTheOldOne) {
    CariDetay* d = uzun_detay();
    const QString hedef = pdf_yolu(d);
    {
        // Its pages are few: each is held until the window has shown it.
        yardim::BeklemeIzi iz(1, QRegularExpression("^PDF yazılıyor: "));
        menu_sec(d->diger_b, "Ekstre PDF (detaylı)");
        EXPECT_GT(iz.tikler, 2);
        EXPECT_LT(iz.en_bosluk, 250);
        EXPECT_TRUE(iz.ilerledi("PDF hazırlanıyor…",
                                QRegularExpression(R"(^Ekstre hazırlanıyor: ([\d.]+) / [\d.]+ satır$)")))
            << iz.ozet().toStdString();
        EXPECT_TRUE(iz.ilerledi("PDF hazırlanıyor…",
                                QRegularExpression(R"(^PDF yazılıyor: (\d+)\. sayfa$)")))
            << iz.ozet().toStdString();
    }
    ASSERT_TRUE(QFile::exists(hedef));
    EXPECT_EQ(kanca.acilanlar, QList<QUrl>{QUrl::fromLocalFile(hedef)});
    EXPECT_TRUE(kanca.kutular.isEmpty());
    // The text the core writes on this thread.
    const QString ornek = tmp.yol("ornek.pdf");
    const bool donemli = GetParam().donemli;
    belgeler::ekstre_pdf(*v, bos, ornek, donemli ? "2025-02-01" : "", donemli ? "2025-12-31" : "");
    const QString metin = pdf_metin(hedef);
    EXPECT_EQ(metin, pdf_metin(ornek));
    EXPECT_TRUE(metin.contains("Not 599"));

    // Stopped while its pages are drawn: the older document stays, nothing beside it.
    const QByteArray eski = icerik(hedef);
    const QStringList once = girdiler(QFileInfo(hedef).absolutePath());
    yardim::BeklemeIzi iz(1);
    Durdurucu dur(QStringLiteral("PDF yazılıyor"));
    menu_sec(d->diger_b, "Ekstre PDF (detaylı)");
    EXPECT_TRUE(dur.basildi);
    EXPECT_EQ(icerik(hedef), eski);
    EXPECT_EQ(girdiler(QFileInfo(hedef).absolutePath()), once);
    EXPECT_EQ(kanca.acilanlar.size(), 1);
    EXPECT_TRUE(kanca.kutular.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Durumlar, EkstreAktar,
                         ::testing::Values(Durum{"Duz", false, false},
                                           Durum{"KalemliDonemli", true, true}),
                         [](const auto& i) { return std::string(i.param.ad); });
