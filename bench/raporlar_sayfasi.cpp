// The reports page on a busy year: 3,000 accounts (a tenth in USD or EUR) with 100,000
// ledger rows and 20,000 invoices of 1 to 4 lines drawn from 400 products, in a real
// .kovd file. Every report is computed by the page (`yenile`: the core call, the rows
// into the table, the summary line) beside the core call it wraps alone. Nothing is
// written between rounds: the invoice reports answer from the kept summary of the
// invoices, the aging from what was last worked out (the page's kept table, the core's
// kept aging); bench_rapor times the summary read anew.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTR_BENCH=ON -DTR_TESTS=OFF
//   cmake --build build/bench --target bench_raporlar_sayfasi
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_raporlar_sayfasi
//
// TR_BENCH_DOSYA=<path.kovd> keeps the generated file there and reuses it on later runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <memory>

#include "arayuz/ana/ana.h"
#include "arayuz/ana/sayfa.h"
#include "arayuz/ana/sayfalar.h"
#include "arayuz/ortak/donem_secici.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/temel.h"
#include "arayuz/raporlar/raporlar.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/cari.h"
#include "cekirdek/doviz.h"
#include "cekirdek/ondalik.h"
#include "cekirdek/rapor.h"
#include "cekirdek/veri.h"
#include "yil_uret.h"

namespace {

// Stands in for the pages the benchmark does not look at.
class BosSayfa : public Sayfa {
  public:
    using Sayfa::Sayfa;
    // Left empty so that a refresh of these pages adds no reading to what is measured.
    void yenile() override {}
};

constexpr int CARI = 3000;
constexpr int HAREKET = 100000;
constexpr int FATURA = 20000;
constexpr int URUN = 400;
const QString REF = QStringLiteral("2024-12-20");
// The period handed to the core calls, wide enough to take in the whole generated year, as the
// page's "tum" choice is meant to do on its side.
const QString BAS = QStringLiteral("1900-01-01");
const QString BIT = QStringLiteral("2999-12-31");

using yil_uret::gun;
using yil_uret::para;

// Rows go in directly: the benchmark measures the reading, not the writing.
void uret(veri::Veri& v) {
    // The fixed seed repeats the same draws on each run. A draw added, dropped or moved shifts the
    // ones after it, and timings before and after such a change are then of different data.
    QRandomGenerator rnd(2024);
    static const char* birimler[] = {"Adet", "Kg", "Saat", "Metre"};
    v.islem([&] {
        // Ids are kept by account index, so later rows can pick an account by number and work out
        // its currency from the same number with para(i), without reading it back.
        QList<qint64> cariler;
        for (int i = 0; i < CARI; ++i)
            cariler << v.ekle("cari", Kayit{{"unvan", QStringLiteral("%1 %2 Ticaret %3")
                                                          .arg(yil_uret::ad(rnd), yil_uret::ad(rnd))
                                                          .arg(i)},
                                            {"para", para(i)},
                                            {"aktif", rnd.bounded(30) == 0 ? 0 : 1}});
        for (int n = 0; n < HAREKET; ++n) {
            const int i = rnd.bounded(CARI);
            const bool borc = rnd.bounded(100) < 55;
            // 1,000 to 2,500,999 kuruş, that is 10.00 to 25,009.99.
            const qint64 t = 1000 + rnd.bounded(2500000);
            const QString pb = para(i);
            const QString tarih = gun(rnd);
            // About two thirds of the debit rows get a due date 0 to 89 days after their own date;
            // the rest, and the credit rows, get null. For a credit row the && stops before the
            // draw. The foreign amount is a whole division by 33: 330,000 gives 10,000.
            v.ekle("hareket",
                   Kayit{{"cari_id", cariler[i]},
                         {"tarih", tarih},
                         {"vade", borc && rnd.bounded(3) ? QDate::fromString(tarih, Qt::ISODate)
                                                               .addDays(rnd.bounded(90))
                                                               .toString(Qt::ISODate)
                                                         : QVariant()},
                         {"tur", borc ? "fatura" : "duzeltme"},
                         {"borc", borc ? t : 0},
                         {"alacak", borc ? 0 : t},
                         {"para", pb},
                         {"doviz_tutar",
                          pb == QLatin1String("TRY") ? QVariant() : QVariant(t / 33)}});
        }
        for (int n = 0; n < FATURA; ++n) {
            const int i = rnd.bounded(CARI);
            const QString pb = para(i);
            // Draws of 4 and 5678 give "34.5678". The second number is not padded, so 4 and 7 give
            // "34.7".
            const QString kur =
                pb == QLatin1String("TRY")
                    ? QStringLiteral("1")
                    : QStringLiteral("3%1.%2").arg(rnd.bounded(10)).arg(rnd.bounded(10000));
            // One draw of twenty settles both type and state: 0 is a return, 1 a draft, 2 a
            // cancelled invoice. A return is therefore always an issued one, and 18 in 20 invoices
            // are issued.
            const int r = rnd.bounded(20);
            const qint64 fid = v.ekle(
                "fatura", Kayit{{"yon", rnd.bounded(3) ? "satis" : "alis"},
                                {"tip", r == 0 ? "IADE" : "SATIS"},
                                {"no", QStringLiteral("BXR2024%1").arg(n + 1, 9, 10, QChar('0'))},
                                {"tarih", gun(rnd)},
                                {"cari_id", cariler[i]},
                                {"para", pb},
                                {"kur", kur},
                                {"durum", r == 1 ? "taslak" : (r == 2 ? "iptal" : "kesildi")}});
            qint64 matrah = 0, kdv_top = 0;
            // 20 stands twice, so it is drawn for two lines in five and the other rates for one in
            // five each.
            const int oranlar[] = {20, 20, 10, 1, 0};
            // The line count is drawn once, in the loop's first part; drawing it in the condition
            // would change the limit at each step.
            for (int s = 0, k = 1 + rnd.bounded(4); s < k; ++s) {
                // The product number fixes both name and unit, so a product keeps one unit on all
                // its lines: 6 is "Ürün 6" in "Saat". With 400 products each unit gets 100.
                const int u = rnd.bounded(URUN);
                const qint64 miktar = 1 + rnd.bounded(50);
                const qint64 tutar = miktar * (100 + rnd.bounded(20000));
                const int oran = oranlar[rnd.bounded(5)];
                // Whole division drops the fraction of a kuruş: 1,050 at 1 percent gives 10.
                const qint64 kdv = tutar * oran / 100;
                matrah += tutar;
                kdv_top += kdv;
                v.ekle("fatura_satir", Kayit{{"fatura_id", fid},
                                             {"sira", s + 1},
                                             {"ad", QStringLiteral("Ürün %1").arg(u)},
                                             {"birim", birimler[u % 4]},
                                             {"miktar", QString::number(miktar)},
                                             {"tutar", tutar},
                                             {"kdv_oran", oran},
                                             {"kdv", kdv}});
            }
            const qint64 odenecek = matrah + kdv_top;
            // The lines need the invoice's id, so the invoice goes in first and its totals are
            // written once the lines have been summed.
            v.yaz("UPDATE fatura SET matrah=?, kdv=?, odenecek=?, tl_tutar=? WHERE id=?",
                  {matrah, kdv_top, odenecek, odenecek * 33, fid});
        }
    });
}

struct Ortam {
    // Members are destroyed in reverse order: the window goes first, then this hold on the file,
    // and the folder the file may lie in goes last. Keep the folder at the top.
    QTemporaryDir klasor;
    yedek::VeriP v;
    std::unique_ptr<AnaPencere> ana;
    // Points at the page got from the window; it is not owned here and is of no use once the
    // window is gone.
    RaporlarSayfasi* sayfa = nullptr;
};

// QApplication keeps references to argc and argv, so both are static and live as long as it does.
QApplication& uygulama() {
    static int argc = 1;
    static char ad[] = "bench_raporlar_sayfasi";
    static char* argv[] = {ad, nullptr};
    // A platform chosen by the caller is kept; without one the window is drawn off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never deleted: the window in the static Ortam is destroyed at exit, and widgets need the
    // application to be there still.
    static QApplication* a = [] {
        auto* u = new QApplication(argc, argv);
        tema::uygula(*u);
        return u;
    }();
    return *a;
}

Ortam& ortam() {
    // Built on the first call and shared by the benchmarks. They call it ahead of their timed
    // loop, so generating the year and opening the window are not counted, whichever benchmark a
    // filter lets run first.
    static const std::unique_ptr<Ortam> o = [] {
        // Must come before the window, as Qt allows no widget without an application.
        uygulama();
        auto p = std::make_unique<Ortam>();
        qputenv("TARVELO_CARI_AYAR", p->klasor.filePath("kullanici").toUtf8());
        // No network: the strip and the rate lookups reach nothing; the rates come from
        // the hook.
        doviz::Ayarlar d = doviz::ayarlar();
        d.tcmb_kok = d.piyasa_kok = QStringLiteral("http://127.0.0.1:9");
        d.duz_http_izni = true;
        doviz::ayarla(d);
        // The dates are ignored and any currency but USD gets the second rate. These are the rates
        // BM_cekirdek_kur_farki passes, so page and core work on the same figures.
        ortak::kancalar().kur = [](const QString& pb, const QString&, const QString&) {
            return ortak::KurCevabi{*Ondalik::oku(pb == u"USD" ? "34.5678" : "36.1234"),
                                    QStringLiteral("20.12.2024")};
        };
        QString yol = qEnvironmentVariable("TR_BENCH_DOSYA");
        if (yol.isEmpty()) yol = p->klasor.filePath(QStringLiteral("Yoğun Yıl 2024.kovd"));
        // Asked before the file is opened, because opening a new path brings the file into being.
        // A kept file is not filled again: a change in uret shows only after that file is removed.
        const bool yeni = !QFileInfo::exists(yol);
        p->v = std::make_shared<veri::Veri>(yol);
        if (yeni) yil_uret::doldur(*p->v, [&] { uret(*p->v); });
        p->ana = std::make_unique<AnaPencere>(p->v, [](const QString& k, AnaPencere* a) -> Sayfa* {
            if (k == u"raporlar") return raporlar_sayfasi(a);
            return new BosSayfa(a);
        });
        p->sayfa = dynamic_cast<RaporlarSayfasi*>(p->ana->sayfa(QStringLiteral("raporlar")));
        // The page's today is pinned to the day the core aging is given, so the result does not
        // hang on the day of the run.
        p->sayfa->_bugun = REF;
        // Looked up by its data and not by position, so reordering the list does no harm.
        p->sayfa->donem->cb->setCurrentIndex(p->sayfa->donem->cb->findData(QStringLiteral("tum")));
        return p;
    }();
    return *o;
}

// Until the page's workers have answered and their results are shown.
void gosterilene_kadar(RaporlarSayfasi* s) {
    // The workers are searched for anew at each call, so one created while events are handled is
    // waited for as well.
    auto bekleyen = [s] {
        for (auto* i : s->findChildren<ortak::Isci*>())
            if (i->bekliyor()) return true;
        return false;
    };
    // Handles what is already queued before the first look at the workers.
    QApplication::processEvents();
    while (bekleyen()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // One more turn for what the last answers have queued, such as repainting.
    QApplication::processEvents();
}

// Chooses the report and waits for it to be shown before timing starts, so the first fill is left
// out. A round then runs from the refresh until the workers' answers are on the page.
void sayfada(benchmark::State& st, const char* rapor) {
    auto& o = ortam();
    o.sayfa->filtre(QString::fromLatin1(rapor));
    gosterilene_kadar(o.sayfa);
    for (auto _ : st) {
        o.sayfa->yenile();
        // Belongs to the timed part: yenile may return before the workers have answered, and
        // without the wait rounds would run into each other.
        gosterilene_kadar(o.sayfa);
        benchmark::DoNotOptimize(o.sayfa->ozet->text().size());
    }
}

void BM_sayfa_yaslandirma(benchmark::State& st) { sayfada(st, "yaslandirma"); }
void BM_cekirdek_yaslandirma(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(cari::yaslandirma(*o.v, "alacak", REF).size());
}
void BM_sayfa_kdv(benchmark::State& st) { sayfada(st, "kdv"); }
void BM_cekirdek_kdv(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(rapor::kdv_ozeti(*o.v, BAS, BIT).size());
}
void BM_sayfa_cari_satis(benchmark::State& st) { sayfada(st, "cari_satis"); }
void BM_cekirdek_cari_satis(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(rapor::cari_satis(*o.v, BAS, BIT).size());
}
void BM_sayfa_urun_satis(benchmark::State& st) { sayfada(st, "urun_satis"); }
void BM_cekirdek_urun_satis(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) benchmark::DoNotOptimize(rapor::urun_satis(*o.v, BAS, BIT).size());
}
void BM_sayfa_kur_farki(benchmark::State& st) { sayfada(st, "kur_farki"); }
void BM_cekirdek_kur_farki(benchmark::State& st) {
    auto& o = ortam();
    // Built outside the loop, so reading the rates from text is not timed.
    const QMap<QString, QVariant> kurlar{{"USD", QVariant::fromValue(*Ondalik::oku("34.5678"))},
                                         {"EUR", QVariant::fromValue(*Ondalik::oku("36.1234"))}};
    for (auto _ : st) benchmark::DoNotOptimize(rapor::kur_farki(*o.v, kurlar).size());
}

}  // namespace

// Benchmarks run in the order they are registered, so each page figure is printed directly above
// that of its core call, and the difference is what the page adds.
BENCHMARK(BM_sayfa_yaslandirma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cekirdek_yaslandirma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sayfa_kdv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cekirdek_kdv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sayfa_cari_satis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cekirdek_cari_satis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sayfa_urun_satis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cekirdek_urun_satis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_sayfa_kur_farki)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cekirdek_kur_farki)->Unit(benchmark::kMillisecond);
