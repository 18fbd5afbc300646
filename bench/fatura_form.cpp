// The invoice form typed from the keyboard: a 50-line sales invoice entered key by key
// into the real widgets (the same key events a user sends: every key recalculates the
// whole invoice through the core), then issued with "Faturayı kes". The data file holds
// 2,000 products for the name completion and 300 accounts for the picker.
//
//   cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTR_BENCH=ON -DTR_TESTS=OFF
//   cmake --build build/bench --target bench_fatura_form
//   QT_QPA_PLATFORM=offscreen ./build/bench/bench_fatura_form
//
// Reported: the time of one key press in a 50-line invoice (mean, and the slowest of the
// run as `en_yavas_ms`), the same for a whole invoice typed from an empty form, one bare
// recalculation, and the save; for a stored 200-line invoice the opening (the rows in
// view get their editors), one step of scrolling through it (the rows coming into view
// get theirs) and one key press in its last line with every row built.
#include "arayuz/faturalar/fatura_form.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

#include "arayuz/ortak/ortak.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/urun.h"
#include "cekirdek/veri.h"

namespace {

constexpr int KALEM = 50;
constexpr int URUN = 2000;
constexpr int HESAP = 300;

struct Ortam {
    QTemporaryDir klasor;
    std::unique_ptr<veri::Veri> v;
    qint64 cari = 0;
};

QApplication& uygulama() {
    static int argc = 1;
    static char ad[] = "bench";
    static char* argv[] = {ad, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* a = [] {
        auto* u = new QApplication(argc, argv);
        tema::uygula(*u);
        return u;
    }();
    return *a;
}

Ortam& ortam() {
    static Ortam o = [] {
        Ortam x;
        x.v = std::make_unique<veri::Veri>(x.klasor.filePath(QStringLiteral("Bench 2026.kovd")));
        veri::Veri& v = *x.v;
        static const char* mal[] = {"Vida",    "Somun",   "Kablo", "Boya",
                                    "Çimento", "Kereste", "Şerit", "Pano"};
        QRandomGenerator rnd(2026);
        v.islem([&] {
            for (int i = 0; i < HESAP; ++i)
                cari::ekle(v, Kayit{{"unvan", QStringLiteral("Firma %1").arg(i)},
                                    {"tur", "musteri"},
                                    {"vergi_no", QString::number(1000000000 + i)},
                                    {"vade_gun", 30}});
            for (int i = 0; i < URUN; ++i)
                urun::ekle(
                    v,
                    Kayit{{"ad", QStringLiteral("%1 %2").arg(QString::fromUtf8(mal[i % 8])).arg(i)},
                          {"birim", "Adet"},
                          {"satis_fiyat",
                           QStringLiteral("%1.%2").arg(1 + rnd.bounded(900)).arg(rnd.bounded(100))},
                          {"kdv", 20}});
        });
        x.cari = v.deger(QStringLiteral("SELECT MIN(id) FROM cari")).toLongLong();
        return x;
    }();
    return o;
}

// The form, shown and active like on screen, for the benchmark's account.
std::unique_ptr<FaturaForm> form() {
    uygulama();
    auto f = std::make_unique<FaturaForm>(*ortam().v, QStringLiteral("satis"), std::nullopt,
                                          ortam().cari);
    f->show();
    f->activateWindow();
    if (!QTest::qWaitForWindowActive(f.get())) qWarning("form not active");
    return f;
}

QWidget* odak() { return QApplication::focusWidget(); }

// Sends one key to the focused editor and returns how long its handling took, in ms.
double tus(Qt::Key k, const QString& metin = {}) {
    QWidget* w = odak();
    QElapsedTimer z;
    z.start();
    if (metin.isEmpty())
        QTest::keyClick(w, k);
    else
        QTest::sendKeyEvent(QTest::Click, w, k, metin, Qt::NoModifier);
    return double(z.nsecsElapsed()) / 1e6;
}

struct Olcum {
    double toplam = 0, en_yavas = 0;
    int sayi = 0;
    void ekle(double ms) {
        toplam += ms;
        en_yavas = std::max(en_yavas, ms);
        ++sayi;
    }
};

void yaz(Olcum& o, const QString& metin) {
    for (QChar c : metin) {
        const char a = c.toLatin1();
        Qt::Key k = Qt::Key_unknown;
        if (a >= '0' && a <= '9')
            k = Qt::Key(Qt::Key_0 + (a - '0'));
        else if (a >= 'a' && a <= 'z')
            k = Qt::Key(Qt::Key_A + (a - 'a'));
        else if (a == ',')
            k = Qt::Key_Comma;
        else if (a == ' ')
            k = Qt::Key_Space;
        o.ekle(tus(k, QString(c)));
    }
}

// One line from its name editor: a product picked from the completion list on even
// lines, a free-text service on odd ones; quantity, price, discount, Enter between.
void kalem(Olcum& o, int i, Olcum* ad_olcum = nullptr) {
    Olcum& a = ad_olcum ? *ad_olcum : o;
    if (i % 2 == 0) {
        yaz(a, QStringLiteral("vida %1").arg(8 * (i + 1)));
        auto* ad = qobject_cast<QLineEdit*>(odak());
        QAbstractItemView* liste = ad && ad->completer() ? ad->completer()->popup() : nullptr;
        if (liste && liste->isVisible()) {
            QTest::keyClick(liste, Qt::Key_Down);
            QElapsedTimer z;
            z.start();
            QTest::keyClick(liste, Qt::Key_Return);
            a.ekle(double(z.nsecsElapsed()) / 1e6);
        } else {
            a.ekle(tus(Qt::Key_Return));
        }
    } else {
        yaz(a, QStringLiteral("montaj hizmeti %1").arg(i));
        a.ekle(tus(Qt::Key_Return));
    }
    yaz(o, QStringLiteral("%1,5").arg(1 + i % 7));  // quantity (its text selected)
    o.ekle(tus(Qt::Key_Return));
    o.ekle(tus(Qt::Key_Return));  // unit
    if (i % 2 == 1) yaz(o, QStringLiteral("1234,%1").arg(10 + i));
    o.ekle(tus(Qt::Key_Return));
    if (i % 5 == 0) yaz(o, QStringLiteral("7,5"));
    o.ekle(tus(Qt::Key_Return));
    o.ekle(tus(Qt::Key_Return));  // VAT, on to the next row
}

void rapor(benchmark::State& st, const Olcum& o, const QString& on = {}) {
    const std::string b = on.toStdString();
    st.counters[b + "tus_sayisi"] = o.sayi;
    st.counters[b + "ort_ms"] = o.sayi ? o.toplam / o.sayi : 0;
    st.counters[b + "en_yavas_ms"] = o.en_yavas;
}

// A whole 50-line invoice typed into an empty form, key by key. Keys in the name editor
// (which also filter the 2,000 product names and show the completion list) are
// counted apart (`ad_`) from the keys of the figures and the Enter moves.
void BM_50_kalem_yaz(benchmark::State& st) {
    Olcum o, ad;
    for (auto _ : st) {
        st.PauseTiming();
        auto f = form();
        f->_odakla(f->_satirlar()[0].ad);
        st.ResumeTiming();
        for (int i = 0; i < KALEM; ++i) kalem(o, i, &ad);
        st.PauseTiming();
        if (f->_satir_verisi().size() != KALEM) st.SkipWithError("satır sayısı tutmadı");
        f.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        st.ResumeTiming();
    }
    rapor(st, o);
    rapor(st, ad, QStringLiteral("ad_"));
}
BENCHMARK(BM_50_kalem_yaz)->Unit(benchmark::kMillisecond)->Iterations(3);

// A digit typed and taken back in turn in the focused field, each press timed.
void tus_sirasi(benchmark::State& st) {
    Olcum o;
    bool geri = false;
    for (auto _ : st) {
        o.ekle(geri ? tus(Qt::Key_Backspace) : tus(Qt::Key_5, QStringLiteral("5")));
        geri = !geri;
        if (o.sayi % 64 == 0) {
            st.PauseTiming();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            st.ResumeTiming();
        }
    }
    rapor(st, o);
}

// One key press in the quantity of the last line of a 50-line invoice: a digit typed and
// taken back in turn. Every press recalculates all 50 lines and redraws the totals.
void BM_tus_50_kalemde(benchmark::State& st) {
    auto f = form();
    f->_odakla(f->_satirlar()[0].ad);
    Olcum kur;
    for (int i = 0; i < KALEM; ++i) kalem(kur, i);
    f->_odakla(f->_satirlar()[KALEM - 1].miktar);
    QTest::keyClick(odak(), Qt::Key_End);
    tus_sirasi(st);
}
BENCHMARK(BM_tus_50_kalemde)->Unit(benchmark::kMillisecond);

// The bare recalculation of a 50-line invoice (no key event around it).
void BM_hesapla_50_kalem(benchmark::State& st) {
    auto f = form();
    f->_odakla(f->_satirlar()[0].ad);
    Olcum kur;
    for (int i = 0; i < KALEM; ++i) kalem(kur, i);
    int n = 0;
    for (auto _ : st) {
        f->_hesapla();
        if (++n % 64 == 0) {
            st.PauseTiming();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            st.ResumeTiming();
        }
    }
}
BENCHMARK(BM_hesapla_50_kalem)->Unit(benchmark::kMillisecond);

// "Faturayı kes" on a typed 50-line invoice: numbered, 50 lines and the ledger row
// written in one transaction, the form closed.
void BM_kaydet_50_kalem(benchmark::State& st) {
    for (auto _ : st) {
        st.PauseTiming();
        auto f = form();
        f->_odakla(f->_satirlar()[0].ad);
        Olcum kur;
        for (int i = 0; i < KALEM; ++i) kalem(kur, i);
        st.ResumeTiming();
        QTest::mouseClick(f->kes_b, Qt::LeftButton);
        st.PauseTiming();
        if (f->result() != QDialog::Accepted) st.SkipWithError("kaydedilmedi");
        f.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        st.ResumeTiming();
    }
}
BENCHMARK(BM_kaydet_50_kalem)->Unit(benchmark::kMillisecond)->Iterations(5);

// A 200-line invoice saved as a draft, for opening and typing into.
qint64 taslak_200() {
    static const qint64 fid = [] {
        Kayitlar ss;
        for (int i = 0; i < 200; ++i)
            ss << Kayit{{"ad", QStringLiteral("Kalem %1").arg(i)},
                        {"miktar", QString::number(1 + i % 9)},
                        {"fiyat", QStringLiteral("%1,25").arg(10 + i)},
                        {"kdv_oran", 20},
                        {"iskonto_oran", i % 5 == 0 ? "5" : "0"}};
        return fatura::kaydet(*ortam().v,
                              Kayit{{"yon", "satis"}, {"cari_id", ortam().cari},
                                    {"tarih", "2026-03-01"}},
                              ss, QStringLiteral("taslak"));
    }();
    return fid;
}

// Opening a 200-line draft: the form built, filled and shown.
void BM_ac_200_kalem(benchmark::State& st) {
    uygulama();
    const qint64 fid = taslak_200();
    for (auto _ : st) {
        auto f = std::make_unique<FaturaForm>(*ortam().v, QStringLiteral("satis"), fid);
        f->show();
        QApplication::processEvents();
        st.PauseTiming();
        if (f->_satir_verisi().size() != 200) st.SkipWithError("satır sayısı tutmadı");
        f.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        st.ResumeTiming();
    }
}
BENCHMARK(BM_ac_200_kalem)->Unit(benchmark::kMillisecond)->Iterations(5);

// The opened 200-line draft scrolled from top to bottom a wheel step (three rows) at a
// time, each step timed with the paint it causes.
void BM_kaydir_200_kalem(benchmark::State& st) {
    uygulama();
    Olcum o;
    for (auto _ : st) {
        st.PauseTiming();
        auto f = std::make_unique<FaturaForm>(*ortam().v, QStringLiteral("satis"), taslak_200());
        f->show();
        QApplication::processEvents();
        QScrollBar* k = f->tablo->verticalScrollBar();
        st.ResumeTiming();
        while (k->value() < k->maximum()) {
            QElapsedTimer z;
            z.start();
            k->setValue(k->value() + 3 * k->singleStep());
            f->tablo->viewport()->repaint();
            QApplication::processEvents();
            o.ekle(double(z.nsecsElapsed()) / 1e6);
        }
        st.PauseTiming();
        if (f->tablo->cellWidget(199, K_AD) == nullptr) st.SkipWithError("son satır kurulmadı");
        f.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        st.ResumeTiming();
    }
    rapor(st, o);
}
BENCHMARK(BM_kaydir_200_kalem)->Unit(benchmark::kMillisecond)->Iterations(3);

// One key press in the quantity of the last line of the opened 200-line draft (every row
// built: `_satirlar` builds the rows not built yet).
void BM_tus_200_kalemde(benchmark::State& st) {
    uygulama();
    auto f = std::make_unique<FaturaForm>(*ortam().v, QStringLiteral("satis"), taslak_200());
    f->show();
    f->activateWindow();
    if (!QTest::qWaitForWindowActive(f.get())) qWarning("form not active");
    f->_odakla(f->_satirlar()[199].miktar);
    QTest::keyClick(odak(), Qt::Key_End);
    tus_sirasi(st);
}
BENCHMARK(BM_tus_200_kalemde)->Unit(benchmark::kMillisecond);

}  // namespace
