// Exports of a big list from the real window, offscreen, on the file TR_BENCH_DOSYA (opened
// for writing: use a copy): the busiest account's statement to Excel and as the detailed
// PDF, from the detail's menu, and the invoices page's list of every invoice to Excel,
// until the file is written. Each row gives the time and, in
// olay_ms, the window's longest event-loop block meanwhile (less the time its thread waited
// for a processor).
//
//   TR_BENCH_DOSYA=/tmp/yil64.kovd QT_QPA_PLATFORM=offscreen build/bench/bench_disa_aktar_sayfa
//
// TR_BENCH_CIKTI=path keeps a copy of the file written.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include "../tests/yardim/bekleme_izi.h"
#include "arayuz/ana/ana.h"
#include "arayuz/cariler/cariler.h"
#include "arayuz/faturalar/faturalar.h"
#include "arayuz/ortak/donem_secici.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/temel.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/veri.h"

namespace {

// A wait that runs out leaves nothing worth measuring: the run stops there.
template <class F>
void bekle(F kosul, int ms) {
    if (QTest::qWaitFor(kosul, ms)) return;
    std::fprintf(stderr, "beklenen durum %d ms içinde gelmedi\n", ms);
    std::abort();
}

struct Ortam {
    QTemporaryDir klasor;
    std::shared_ptr<veri::Veri> v;
    Ortam() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("TARVELO_CARI_AYAR", klasor.filePath("kullanici").toUtf8());
        static int argc = 1;
        static char ad[] = "disa_aktar_bench";
        static char* argv[] = {ad, nullptr};
        auto* app = new QApplication(argc, argv);  // left to the end of the process
        tema::uygula(*app);
        v = std::make_shared<veri::Veri>(qEnvironmentVariable("TR_BENCH_DOSYA"),
                                         veri::Veri::Acilis::VarOlan);
        auto& k = ortak::kancalar();
        k.kaydet_yolu = [this](QWidget*, const QString&, const QString& oneri, const QString&) {
            return klasor.filePath(QStringLiteral("cikti/") + QFileInfo(oneri).fileName());
        };
        k.url_ac = [](const QUrl&) { return true; };
    }
};

Ortam& ortam() {
    static Ortam o;
    return o;
}

bool isciler_bitti(AnaPencere& w) {
    for (auto* i : w.findChildren<ortak::Isci*>())
        if (i->bekliyor()) return false;
    return true;
}

// The busiest account's detail shown in the window.
CariDetay* yogun_detay(AnaPencere& w, veri::Veri& v) {
    const qint64 cid = v.deger("SELECT cari_id FROM hareket GROUP BY cari_id ORDER BY COUNT(*) "
                               "DESC, cari_id LIMIT 1")
                           .toLongLong();
    w.git(QStringLiteral("cariler"));
    bekle([&] { return isciler_bitti(w); }, 120000);
    auto* s = dynamic_cast<CarilerSayfasi*>(w.sayfa(QStringLiteral("cariler")));
    s->ac(cid);
    bekle([&] { return isciler_bitti(w); }, 120000);
    QApplication::processEvents();
    return s->detay();
}

// Runs `baslat` from the event loop and waits for a file `*.uzanti` in `hedef` (emptied
// first), then for the wait window's end; the longest block meanwhile.
qint64 olc(const QString& hedef, const QString& uzanti, const std::function<void()>& baslat) {
    QDir(hedef).removeRecursively();
    QDir().mkpath(hedef);
    yardim::BoslukOlcer olcer;
    QTimer t;
    t.setInterval(5);
    QObject::connect(&t, &QTimer::timeout, [&] { olcer.tik(); });
    t.start();
    olcer.tik(false);
    QTimer::singleShot(0, baslat);
    bekle([&] { return !QDir(hedef).entryList({"*." + uzanti}, QDir::Files).isEmpty(); },
          3600 * 1000);
    olcer.tik();
    // TR_BENCH_CIKTI keeps the file written (to compare two builds' output).
    if (const QString kopya = qEnvironmentVariable("TR_BENCH_CIKTI"); !kopya.isEmpty()) {
        QFile::remove(kopya);
        QFile::copy(QDir(hedef).entryInfoList({"*." + uzanti}, QDir::Files)[0].filePath(), kopya);
    }
    // The toast and the wait window's end.
    bekle([&] { return !ortak::bekleniyor(); }, 600000);
    return olcer.en_bosluk;
}

// Chooses the detail menu's entry `etiket` and waits for the file; the time, the longest
// block in olay_ms.
void menuden(benchmark::State& st, const QString& etiket, const QString& uzanti) {
    auto& o = ortam();
    AnaPencere w(o.v);
    w.show();
    bekle([&] { return isciler_bitti(w); }, 120000);
    CariDetay* d = yogun_detay(w, *o.v);
    QAction* eylem = nullptr;
    for (QAction* a : d->diger_b->menu()->actions())
        if (a->text() == etiket) eylem = a;
    if (!eylem) {
        st.SkipWithError("menü girişi yok");
        return;
    }
    // The workbook goes where the save dialog is answered, the PDF beside the data file.
    const QString hedef = uzanti == u"pdf"
                              ? ortak::cikti_klasoru(*o.v, QStringLiteral("Ekstreler"))
                              : o.klasor.filePath(QStringLiteral("cikti"));
    qint64 en = 0;
    for (auto _ : st) en = std::max(en, olc(hedef, uzanti, [eylem] { eylem->trigger(); }));
    st.counters["olay_ms"] = double(en);
}

void BM_ekstre_excel(benchmark::State& st) {
    menuden(st, QStringLiteral("Hareketleri Excel'e aktar"), QStringLiteral("xlsx"));
}
void BM_ekstre_pdf(benchmark::State& st) {
    menuden(st, QStringLiteral("Ekstre PDF (detaylı)"), QStringLiteral("pdf"));
}

// The invoices page showing every invoice of the year, its list to Excel.
void BM_faturalar_excel(benchmark::State& st) {
    auto& o = ortam();
    AnaPencere w(o.v);
    w.show();
    bekle([&] { return isciler_bitti(w); }, 120000);
    w.git(QStringLiteral("faturalar"));
    bekle([&] { return isciler_bitti(w); }, 120000);
    auto* s = dynamic_cast<FaturalarSayfasi*>(w.sayfa(QStringLiteral("faturalar")));
    s->donem->cb->setCurrentIndex(s->donem->cb->findData(QStringLiteral("tum")));
    bekle([&] { return isciler_bitti(w); }, 120000);
    QApplication::processEvents();
    qint64 en = 0;
    for (auto _ : st)
        en = std::max(en, olc(o.klasor.filePath(QStringLiteral("cikti")), QStringLiteral("xlsx"), [&] {
                 ortak::excel_aktar(s, *s->tablo, QStringLiteral("Faturalar"), *o.v);
             }));
    st.counters["olay_ms"] = double(en);
    st.counters["satir"] = double(s->tablo->model()->rowCount());
}

}  // namespace

BENCHMARK(BM_faturalar_excel)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ekstre_excel)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ekstre_pdf)->Unit(benchmark::kMillisecond)->Iterations(1);
