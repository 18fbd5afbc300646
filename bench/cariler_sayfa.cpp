// The accounts page on a busy year: 3,000 accounts and 100,000 ledger rows (a tenth in
// USD or EUR; 2,000 of them invoices of three lines, 500 collections), written through
// the core into a real .kovd file. Each load of the page is measured beside the core
// calls it makes, so the figures show what the screen adds on top of the core:
//
//   liste: the page's reload (groups, list, totals line, cards, preview of the selected
//          account with invoice lines), with the window shown and its events processed;
//   detay: the detail view of the busiest account (ledger with invoice lines, open items,
//          invoices, payments, card). Each "oran" runs the pair in turns and gives the
//          median ratio of the rounds.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTR_BENCH=ON -DTR_TESTS=OFF
//   cmake --build build/bench --target bench_cariler_sayfa
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_cariler_sayfa
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QDate>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "arayuz/ana/ana.h"
#include "arayuz/ana/sayfa.h"
#include "arayuz/cariler/cariler.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/cari.h"
#include "cekirdek/doviz.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/rapor.h"
#include "cekirdek/veri.h"
#include "yil_uret.h"

namespace {

// Stands in for the pages the benchmark does not look at.
class BosSayfa : public Sayfa {
  public:
    using Sayfa::Sayfa;
    void yenile() override {}
};

constexpr int HESAP = 3000;
constexpr int HAREKET = 100000;
constexpr int FATURA = 2000;
constexpr int TAHSILAT = 500;

QString gun(QRandomGenerator& rnd) {
    return QDate(2025, 1, 1).addDays(rnd.bounded(365)).toString(Qt::ISODate);
}

void uret(veri::Veri& v) {
    static const char* is[] = {"Gıda",     "Tekstil", "İnşaat",    "Otomotiv",
                               "Elektrik", "Mobilya", "Kırtasiye", "Lojistik"};
    static const char* il[] = {"İstanbul", "Ankara", "İzmir", "Bursa", "Konya", "Muğla"};
    QRandomGenerator rnd(2025);
    const qint64 kasa = v.deger("SELECT id FROM hesap WHERE ad='Ana Kasa'").toLongLong();
    v.islem([&] {
        QList<qint64> idler;
        QList<int> kum;  // cumulative weights: a few busy accounts, many quiet ones
        int s = 0;
        for (int i = 0; i < HESAP; ++i) {
            idler << v.ekle("cari",
                            Kayit{{"kod", QString("C%1").arg(i + 1, 5, 10, QChar('0'))},
                                  {"unvan", QStringLiteral("%1 %2 %3")
                                                .arg(yil_uret::ad(rnd), yil_uret::ad(rnd),
                                                     QString::fromUtf8(is[rnd.bounded(8)]))},
                                  {"tur", rnd.bounded(5) == 0 ? "tedarikci" : "musteri"},
                                  {"para", yil_uret::para(i)},
                                  {"il", QString::fromUtf8(il[rnd.bounded(6)])},
                                  {"tel", QString("05%1").arg(rnd.bounded(100000000, 999999999))},
                                  {"grup", rnd.bounded(3) == 0 ? "Bayi" : ""},
                                  {"aktif", rnd.bounded(30) == 0 ? 0 : 1}});
            kum << (s += 1 + int(2000.0 / (1 + i % 997)));
        }
        auto sec = [&] {
            const int x = rnd.bounded(s);
            return int(std::upper_bound(kum.begin(), kum.end(), x) - kum.begin());
        };
        for (int n = 0; n < FATURA; ++n) {
            const int i = sec() / 10 * 10 + 1;  // lira accounts
            Kayitlar ss;
            for (int k = 0; k < 3; ++k)
                ss << Kayit{{"ad", QStringLiteral("Ürün %1").arg(rnd.bounded(400))},
                            {"miktar", QString::number(1 + rnd.bounded(20))},
                            {"fiyat", QString::number(10 + rnd.bounded(990))},
                            {"kdv_oran", 20},
                            {"iskonto_oran", k == 1 ? "5" : "0"}};
            Kayit f{{"yon", "satis"}, {"cari_id", idler[i]}, {"tarih", gun(rnd)}};
            fatura::kaydet(v, f, ss);
        }
        for (int n = 0; n < TAHSILAT; ++n) {
            const int i = sec() / 10 * 10 + 1;
            odeme::kaydet(v, Kayit{{"yon", "tahsilat"},
                                   {"cari_id", idler[i]},
                                   {"tarih", gun(rnd)},
                                   {"tutar", QString::number(100 + rnd.bounded(5000))},
                                   {"sekil", "nakit"},
                                   {"hesap_id", kasa}});
        }
        for (int n = 0; n < HAREKET - FATURA - TAHSILAT; ++n) {
            const int i = sec();
            const bool borc = rnd.bounded(100) < 55;
            const QDate t = QDate(2025, 1, 1).addDays(rnd.bounded(365));
            const QString vade = borc && rnd.bounded(3)
                                     ? t.addDays(rnd.bounded(90)).toString(Qt::ISODate)
                                     : QString();
            const QString kur = i % 10 == 0
                                    ? QString("3%1.%2").arg(rnd.bounded(10)).arg(rnd.bounded(100))
                                    : QString();
            cari::duzeltme_ekle(v, idler[i], 1000 + rnd.bounded(2500000), borc ? "borc" : "alacak",
                                t.toString(Qt::ISODate), borc ? "Satış" : "Tahsilat", vade, kur,
                                QString("BLG-%1").arg(n + 1, 6, 10, QChar('0')));
        }
    });
}

struct Ortam {
    QTemporaryDir klasor;
    std::unique_ptr<QApplication> app;
    std::shared_ptr<veri::Veri> v;
    std::unique_ptr<AnaPencere> w;
    CarilerSayfasi* s = nullptr;
    qint64 en_buyuk = 0;

    Ortam() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("TARVELO_CARI_AYAR", klasor.filePath("kullanici").toUtf8());
        static int argc = 1;
        static char ad[] = "cariler_sayfa_bench";
        static char* argv[] = {ad, nullptr};
        app = std::make_unique<QApplication>(argc, argv);
        tema::uygula(*app);
        // Rates reach a closed port only.
        doviz::Ayarlar d = doviz::ayarlar();
        d.tcmb_kok = d.piyasa_kok = QStringLiteral("http://127.0.0.1:9");
        d.duz_http_izni = true;
        d.zaman_asimi_ms = 200;
        doviz::ayarla(d);

        bool yeni = false;
        std::unique_ptr<veri::Veri> acik = yil_uret::ac(klasor, "Yoğun Sayfa 2025.kovd", yeni);
        v = std::shared_ptr<veri::Veri>(acik.release());
        v->ayar_yaz("yedek_zaman", "elle");
        if (yeni)
            yil_uret::doldur(*v, [&] { uret(*v); },
                             {{"cari", "cari"}, {"hareket", "hareket"}, {"fatura", "fatura"}});
        en_buyuk =
            v->deger(
                 "SELECT h.cari_id FROM hareket h JOIN cari c ON c.id=h.cari_id WHERE c.para='TRY' "
                 "AND h.fatura_id IS NOT NULL GROUP BY h.cari_id ORDER BY COUNT(*) DESC LIMIT 1")
                .toLongLong();
        std::fprintf(
            stderr, "detay hesabı: %lld (%lld hareket, %lld fatura)\n", en_buyuk,
            v->deger("SELECT COUNT(*) FROM hareket WHERE cari_id=?", {en_buyuk}).toLongLong(),
            v->deger("SELECT COUNT(*) FROM fatura WHERE cari_id=?", {en_buyuk}).toLongLong());
        w = std::make_unique<AnaPencere>(v, [](const QString& k, AnaPencere* a) -> Sayfa* {
            if (k == u"cariler") return new CarilerSayfasi(a);
            return new BosSayfa(a);
        });
        s = dynamic_cast<CarilerSayfasi*>(w->sayfa("cariler"));
        w->show();
        QApplication::processEvents();
    }
};

Ortam& ortam() {
    static Ortam o;
    return o;
}

// The cards of a busy year are worked out on a worker after the list is shown: it ends
// before the next measurement, which it would slow.
void karti_bekle() {
    ortak::Isci::hepsini_bekle(10000);
    QApplication::processEvents();
}

// The page's reload of its list side, drawn.
void BM_liste_sayfa(benchmark::State& st) {
    auto& o = ortam();
    o.s->yigin->setCurrentIndex(0);
    for (auto _ : st) {
        o.s->yenile();
        QApplication::processEvents();
        st.PauseTiming();
        karti_bekle();
        st.ResumeTiming();
    }
    st.counters["satir"] = double(o.s->tablo->model()->rowCount());
}

// The same reload's core calls: groups, list, cards, the preview's balances and the first
// page of its statement with the lines.
void liste_cekirdegi(veri::Veri& v) {
    benchmark::DoNotOptimize(cari::gruplar(v).size());
    const Kayitlar l = cari::liste(v);
    benchmark::DoNotOptimize(rapor::cari_kartlari(v).alacak);
    const qint64 c = l.value(0).tam("id");
    benchmark::DoNotOptimize(cari::bakiye_pb(v, c).second + cari::bakiye(v, c));
    cari::EkstreSayfalari s(v, c);
    Kayitlar sayfa = s.onceki(v, cariler::DefterSayfasi::SAYFA);
    benchmark::DoNotOptimize(cari::kalem_ekle(v, sayfa).size());
}

void BM_liste_cekirdek(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) liste_cekirdegi(*o.v);
}

double orta(std::vector<double> x) {
    std::nth_element(x.begin(), x.begin() + x.size() / 2, x.end());
    return x[x.size() / 2];
}

// The two above one after the other in each round, as BM_detay_oran below; the one that
// comes second finds the memory the first let go and is slowed by it, so they take turns
// at going first.
void BM_liste_oran(benchmark::State& st) {
    auto& o = ortam();
    o.s->yigin->setCurrentIndex(0);
    std::vector<double> sayfa, cekirdek, oran;
    auto sayfa_yenile = [&] {
        QElapsedTimer z;
        z.start();
        o.s->yenile();
        QApplication::processEvents();
        sayfa.push_back(double(z.nsecsElapsed()) / 1e6);
        karti_bekle();
    };
    auto cekirdek_cagir = [&] {
        QElapsedTimer z;
        z.start();
        liste_cekirdegi(*o.v);
        cekirdek.push_back(double(z.nsecsElapsed()) / 1e6);
    };
    for (auto _ : st) {
        if (sayfa.size() % 2) {
            cekirdek_cagir();
            sayfa_yenile();
        } else {
            sayfa_yenile();
            cekirdek_cagir();
        }
        oran.push_back(sayfa.back() / cekirdek.back());
    }
    st.counters["sayfa_ms"] = orta(sayfa);
    st.counters["cekirdek_ms"] = orta(cekirdek);
    st.counters["oran"] = orta(oran);
}

// The detail view of the busiest account, drawn.
void BM_detay_sayfa(benchmark::State& st) {
    auto& o = ortam();
    o.s->ac(o.en_buyuk);
    for (auto _ : st) {
        o.s->detay()->goster(o.en_buyuk);
        QApplication::processEvents();
    }
    st.counters["satir"] = double(o.s->detay()->hareket->model()->rowCount());
    o.s->yigin->setCurrentIndex(0);
}

// The core calls of one detail reload.
void detay_cekirdegi(veri::Veri& v, qint64 c) {
    benchmark::DoNotOptimize(cari::getir(v, c).size());
    benchmark::DoNotOptimize(cari::bakiye_pb(v, c).second);
    benchmark::DoNotOptimize(cari::bakiye(v, c));
    benchmark::DoNotOptimize(cari::acik_ozet(v, c, {}, true).n);
    cari::EkstreSayfalari s(v, c);
    Kayitlar sayfa = s.onceki(v, cariler::DefterSayfasi::SAYFA);
    benchmark::DoNotOptimize(cari::kalem_ekle(v, sayfa).size());
    benchmark::DoNotOptimize(fatura::liste(v, {}, {}, {}, {}, {}, qlonglong(c)).size());
    benchmark::DoNotOptimize(odeme::liste(v, {}, {}, {}, {}, c, {}, true).size());
}

void BM_detay_cekirdek(benchmark::State& st) {
    auto& o = ortam();
    for (auto _ : st) detay_cekirdegi(*o.v, o.en_buyuk);
}

// The two above one after the other in each round, so that a busy machine slows both
// alike: the medians of each and of their ratio per round.
void BM_detay_oran(benchmark::State& st) {
    auto& o = ortam();
    o.s->ac(o.en_buyuk);
    std::vector<double> sayfa, cekirdek, oran;
    for (auto _ : st) {
        QElapsedTimer z;
        z.start();
        o.s->detay()->goster(o.en_buyuk);
        QApplication::processEvents();
        sayfa.push_back(double(z.nsecsElapsed()) / 1e6);
        z.restart();
        detay_cekirdegi(*o.v, o.en_buyuk);
        cekirdek.push_back(double(z.nsecsElapsed()) / 1e6);
        oran.push_back(sayfa.back() / cekirdek.back());
    }
    st.counters["sayfa_ms"] = orta(sayfa);
    st.counters["cekirdek_ms"] = orta(cekirdek);
    st.counters["oran"] = orta(oran);
    o.s->yigin->setCurrentIndex(0);
}


}  // namespace

BENCHMARK(BM_liste_sayfa)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_liste_cekirdek)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_liste_oran)->Unit(benchmark::kMillisecond)->MinTime(4.0);
BENCHMARK(BM_detay_sayfa)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_detay_cekirdek)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_detay_oran)->Unit(benchmark::kMillisecond)->MinTime(4.0);
