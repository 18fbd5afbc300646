// The window on a growing year: the same 3,000 accounts with k × 100,000 ledger rows,
// k × 2,000 sales invoices and k × 500 collections, written through the core. Each
// operation runs in a process of its own (one process per operation and size, as
// bench/buyume_sayfa.sh and bench/buyume.sh run them), on the file of TR_BENCH_DOSYA; a
// missing file is made first with TR_BUYUME_KAT or TR_BENCH_KAT (1, 16, 64; default 1) as k.
//
//   giris:         the first login after the program starts, once per process: the start
//                  screen shown first (as the program shows it) with the file chosen, then
//                  from the opening the login makes (its check and totals included; the
//                  password check, slow on purpose, left out) until the main window is
//                  shown with its first page's figures (the accounts page's list and
//                  cards) in; between the two the start screen's turns while the password
//                  is checked. "acilis" is the opening, "pencere" the window built and
//                  shown, "kartlar" from then until the figures are in, "kart_oku" the
//                  cards' own read on its worker; "olay" the longest block meanwhile;
//   ilk_acilis:    the first opening of the year as a file of the version before the kept
//                  totals (a copy without them and their indexes): the login's opening,
//                  the totals built under its waiting window, the start screen shown;
//   pano:          the dashboard reloaded (nothing written since) until its figures are shown;
//   pano_degisince: the same after a write that moves none of them;
//   cariler:       the accounts page reloaded after a change until its list is shown;
//   cariler_arama: a search typed on the accounts page, from the search to the list shown;
//   yedek_elle:    "Şimdi yedekle" (dated and last-state copies, the Excel copy) until told;
//   yedek_acilis:  the opening backup (its whole-file check first) from its start to its end;
//   yedek_islem:   the backup after a change, from the tick that starts it to its end;
//   kapanis:       closing the window after a change (default backup mode) until closed.
//   cari_detay:    the busiest account's detail opened from the accounts page (its row
//                  selected) until its statement is shown; cari_detay_yenile: that detail
//                  reloaded after a write on its account; cari_detay_don: from it back to the list and the
//                  account's preview; cari_detay_basa: Ctrl+Home in its statement, opened at
//                  the latest rows, until the first row is shown ("tus": the keys it took);
//   faturalar_ilk, faturalar: the invoices page's first visit in a settled window until its
//                  first rows are drawn ("tam_ms" until the whole list and its summary are
//                  in), and its reload after a change; both on the year's invoices (the
//                  file's year as a custom period when the clock is past it);
//   fatura_arama, fatura_donem: a search on it, and its period switched (this year / all);
//   fatura_tum:    its first read of the whole year, "all time" chosen in a fresh window, the
//                  same way;
//   fatura_tum_oku/0, /1: that read alone (the rows, their filter codes) on a worker's fresh
//                  connection, and again on a connection that read them before;
//   fatura_arama_ilk: the texts the search compares, made at the first key for the year;
//   fatura_formu, odeme_formu: a new invoice and a collection form opened until drawn;
//   odeme_formu_cari: the collection form opened for the account with the most invoices;
//   sayfa_ilk/<x>: the payments page and the cash and bank page visited for the first time;
//   rapor/<x>:     each report of the reports page chosen until it is shown;
//   rapor_degisince/<x>: the same after a write that moves none of its figures;
//   kaydet_yenile: a debit note saved and the accounts page's refresh after it;
//   kaydet/<x>:    a collection and a sales invoice saved through the core on the account
//                  with the most invoices (no window);
//   bellek:        memory after every page (the invoices of all time) and the busiest detail
//                  were visited ("mib").
//   tus/<x>:       one key typed into an empty search box (the first letter: the widest
//                  result) until the list shows the result: the accounts, invoices, products
//                  and payments pages, the cheques view, quick search (Ctrl+K), the account
//                  pickers of the invoice and payment forms and the product picker of an
//                  invoice line. The boxes' own pause after a key (250 ms on the pages,
//                  120 ms in quick search) is left out: the search follows the key at once.
//                  "eslesmeyen" is a key no row holds ("q"): every row looked at, none shown.
//   The backups' "olay" is the longest the window's event loop was blocked while they ran.
//
// "olay" is the longest the window left an event waiting meanwhile (a 5 ms timer's
// longest lateness, the synchronous call included).
//
//   TR_BENCH_DOSYA=/tmp/yil16.kovd TR_BUYUME_KAT=16 QT_QPA_PLATFORM=offscreen
//     ./build/bench/bench_buyume_sayfa --benchmark_filter='^BM_giris/'
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QListWidget>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QHeaderView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "arayuz/ana/ana.h"
#include "arayuz/ana/arama.h"
#include "arayuz/ana/sayfa.h"
#include "arayuz/baslangic/baslangic.h"
#include "arayuz/cariler/cariler.h"
#include "arayuz/faturalar/fatura_form.h"
#include "arayuz/faturalar/faturalar.h"
#include "arayuz/ortak/donem_secici.h"
#include "arayuz/ortak/ekran.h"
#include "arayuz/ortak/girdi.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/pano/pano.h"
#include "arayuz/raporlar/raporlar.h"
#include "arayuz/tahsilat/odeme_form.h"
#include "arayuz/tahsilat/tahsilat_sayfasi.h"
#include "arayuz/tema/tema.h"
#include "arayuz/urunler/urunler_sayfasi.h"
#include "cekirdek/cari.h"
#include "cekirdek/cari_sema.h"
#include "cekirdek/doviz.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/rapor.h"
#include "cekirdek/urun.h"
#include "cekirdek/veri.h"
#include "yil_uret.h"

namespace {

constexpr int HESAP = 3000;

QString gun(QRandomGenerator& rnd) {
    return QDate(2025, 1, 1).addDays(rnd.bounded(365)).toString(Qt::ISODate);
}

// The year of k times the base size; a few busy accounts, many quiet ones.
void uret(veri::Veri& v, int kat) {
    static const char* is[] = {"Gıda",     "Tekstil", "İnşaat",    "Otomotiv",
                               "Elektrik", "Mobilya", "Kırtasiye", "Lojistik"};
    static const char* il[] = {"İstanbul", "Ankara", "İzmir", "Bursa", "Konya", "Muğla"};
    QRandomGenerator rnd(2025);
    const qint64 kasa = v.deger("SELECT id FROM hesap WHERE ad='Ana Kasa'").toLongLong();
    const int fatura_n = 2000 * kat, tahsilat_n = 500 * kat, hareket_n = 100000 * kat;
    QList<qint64> idler;
    QList<int> kum;
    int s = 0;
    v.islem([&] {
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
    });
    auto sec = [&] {
        const int x = rnd.bounded(s);
        return int(std::upper_bound(kum.begin(), kum.end(), x) - kum.begin());
    };
    // In slices, so that one transaction never holds the whole year.
    for (int dilim = 0; dilim < kat; ++dilim) {
        v.islem([&] {
            for (int n = 0; n < fatura_n / kat; ++n) {
                const int i = sec() / 10 * 10 + 1;
                Kayitlar ss;
                for (int k = 0; k < 3; ++k)
                    ss << Kayit{{"ad", QStringLiteral("Ürün %1").arg(rnd.bounded(400))},
                                {"miktar", QString::number(1 + rnd.bounded(20))},
                                {"fiyat", QString::number(10 + rnd.bounded(990))},
                                {"kdv_oran", 20},
                                {"iskonto_oran", k == 1 ? "5" : "0"}};
                fatura::kaydet(v, Kayit{{"yon", "satis"}, {"cari_id", idler[i]}, {"tarih", gun(rnd)}},
                               ss);
            }
            for (int n = 0; n < tahsilat_n / kat; ++n) {
                const int i = sec() / 10 * 10 + 1;
                odeme::kaydet(v, Kayit{{"yon", "tahsilat"},
                                       {"cari_id", idler[i]},
                                       {"tarih", gun(rnd)},
                                       {"tutar", QString::number(100 + rnd.bounded(5000))},
                                       {"sekil", "nakit"},
                                       {"hesap_id", kasa}});
            }
            const int elle = (hareket_n - fatura_n - tahsilat_n) / kat;
            for (int n = 0; n < elle; ++n) {
                const int i = sec();
                const bool borc = rnd.bounded(100) < 55;
                const QDate t = QDate(2025, 1, 1).addDays(rnd.bounded(365));
                const QString vade = borc && rnd.bounded(3)
                                         ? t.addDays(rnd.bounded(90)).toString(Qt::ISODate)
                                         : QString();
                const QString kur =
                    i % 10 == 0 ? QString("3%1.%2").arg(rnd.bounded(10)).arg(rnd.bounded(100))
                                : QString();
                cari::duzeltme_ekle(v, idler[i], 1000 + rnd.bounded(2500000),
                                    borc ? "borc" : "alacak", t.toString(Qt::ISODate),
                                    borc ? "Satış" : "Tahsilat", vade, kur,
                                    QString("BLG-%1-%2").arg(dilim).arg(n + 1, 7, 10, QChar('0')));
            }
        });
    }
}

// TR_IZ=1: every event the window took over 1 ms to handle, and the login's steps, on
// stderr with the time since the first of them.
bool iz_acik() {
    static const bool acik = qEnvironmentVariableIsSet("TR_IZ");
    return acik;
}
double iz_ms() {
    static QElapsedTimer z;
    if (!z.isValid()) z.start();
    return double(z.nsecsElapsed()) / 1e6;
}
void iz(const char* adim) {
    if (iz_acik()) std::fprintf(stderr, "IZ @%.1f %s\n", iz_ms(), adim);
}
struct IzliUygulama : QApplication {
    using QApplication::QApplication;
    bool notify(QObject* o, QEvent* e) override {
        if (!iz_acik() || derin) return QApplication::notify(o, e);
        ++derin;
        QElapsedTimer z;
        z.start();
        const int tip = e->type();
        // Named first: the event may delete its receiver.
        const QByteArray ad =
            QByteArray(o->metaObject()->className()) + ' ' + o->objectName().toUtf8();
        const bool r = QApplication::notify(o, e);
        --derin;
        const double ms = double(z.nsecsElapsed()) / 1e6;
        if (ms > 1.0)
            std::fprintf(stderr, "IZ @%.1f %6.1f ms olay %d %s\n", iz_ms(), ms, tip,
                         ad.constData());
        return r;
    }
    int derin = 0;
};

struct Ortam {
    QTemporaryDir klasor;
    QApplication* app = nullptr;  // left to the end of the process, like Qt's own statics
    std::shared_ptr<veri::Veri> v;
    qint64 acma_ms = 0;

    // `dosya` false: the program alone, the file not opened yet (a first login); a missing
    // file is made all the same.
    explicit Ortam(bool dosya = true) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // The user's settings stay beside the year from run to run, as a user's do.
        const QString dosya_ = qEnvironmentVariable("TR_BENCH_DOSYA");
        qputenv("TARVELO_CARI_AYAR",
                (dosya_.isEmpty() ? klasor.filePath("kullanici") : dosya_ + ".kullanici").toUtf8());
        static int argc = 1;
        static char ad[] = "buyume_sayfa_bench";
        static char* argv[] = {ad, nullptr};
        app = new IzliUygulama(argc, argv);
        tema::uygula(*app);
        doviz::Ayarlar d = doviz::ayarlar();
        d.tcmb_kok = d.piyasa_kok = QStringLiteral("http://127.0.0.1:9");
        d.duz_http_izni = true;
        d.zaman_asimi_ms = 200;
        doviz::ayarla(d);

        int kat = qEnvironmentVariableIntValue("TR_BUYUME_KAT");
        if (kat <= 0) kat = qEnvironmentVariableIntValue("TR_BENCH_KAT");
        kat = qMax(1, kat);
        if (!dosya && QFileInfo::exists(qEnvironmentVariable("TR_BENCH_DOSYA"))) return;
        QElapsedTimer z;
        z.start();
        bool yeni = false;
        std::unique_ptr<veri::Veri> acik = yil_uret::ac(klasor, "Büyüme 2025.kovd", yeni);
        acma_ms = z.elapsed();
        v = std::shared_ptr<veri::Veri>(acik.release());
        v->ayar_yaz("yedek_zaman", "elle");
        if (yeni) {
            yil_uret::doldur(*v, [&] { uret(*v, kat); },
                             {{"cari", "cari"}, {"hareket", "hareket"}, {"fatura", "fatura"}});
            const QString yol = v->yol;
            v->kapat();
            v.reset();
            z.restart();
            v = std::make_shared<veri::Veri>(yol);
            acma_ms = z.elapsed();
        }
    }
    // Closed as the program's window closes its file: known to the next start as it left it.
    ~Ortam() {
        if (!v || !v->acik()) return;
        try {
            const QString yol = v->yol;
            v->kapat();
            Kayit ayar = ana::kullanici_ayar_oku();
            ana::kapanani_yaz(ayar, yol);
            ana::kullanici_ayar_kaydet(ayar);
        } catch (...) {
        }
    }
    Ortam(const Ortam&) = delete;
    Ortam& operator=(const Ortam&) = delete;
};

std::unique_ptr<Ortam>& ortam_yeri() {
    static std::unique_ptr<Ortam> o;
    return o;
}

Ortam& ortam() {
    auto& o = ortam_yeri();
    if (!o) o = std::make_unique<Ortam>();
    return *o;
}

// Runs the event loop until `bitti` answers, as the program's own loop runs: it waits for
// the next event and wakes at once for it (a 1 ms timer keeps it looking), where
// QTest::qWaitFor would sleep 10 ms between turns and add that to what is timed.
template <class F>
bool dongu_bekle(F&& bitti, int sure_ms = 120000) {
    QElapsedTimer z;
    z.start();
    QTimer uyan;
    uyan.start(1);
    while (!bitti()) {
        if (z.elapsed() > sure_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// The window shown on the screen, waited for in the same way.
bool acik_bekle(QWidget* w) {
    return dongu_bekle([w] { return w->windowHandle() && w->windowHandle()->isExposed(); }, 5000);
}

// The longest lateness of a 5 ms timer while it runs.
struct OlayOlcer {
    QTimer t;
    QElapsedTimer z;
    qint64 son = 0, en = 0;
    OlayOlcer() {
        t.setInterval(5);
        QObject::connect(&t, &QTimer::timeout, [this] {
            const qint64 n = z.elapsed();
            en = std::max(en, n - son - 5);
            son = n;
        });
        z.start();
        t.start();
    }
    // Counts a synchronous call's time as one waiting event.
    void cagri(qint64 ms) { en = std::max(en, ms); }
};

// Waits until the first page is shown and no worker of the window awaits an answer.
bool isciler_bitti(AnaPencere& w) {
    if (w._ilk) return false;
    for (auto* i : w.findChildren<ortak::Isci*>())
        if (i->bekliyor()) return false;
    return true;
}

// The window on the file, shown, every answer in.
std::unique_ptr<AnaPencere> hazir_pencere(Ortam& o) {
    auto w = std::make_unique<AnaPencere>(o.v);
    w->show();
    QApplication::processEvents();
    dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
    return w;
}

void BM_giris(benchmark::State& st) {
    auto& yer = ortam_yeri();
    if (!yer) yer = std::make_unique<Ortam>(false);
    Ortam& o = *yer;
    const QString yol = o.v ? o.v->yol : veri::mutlak_yol(qEnvironmentVariable("TR_BENCH_DOSYA"));
    // The program's start-up reads the user's settings first, among them the files as it
    // closed them last.
    Kayit ayar = ana::kullanici_ayar_oku();
    if (o.v) {
        o.v->kapat();  // a file just made: this login is not the first, its figures only told
        o.v.reset();
        ana::kapanani_yaz(ayar, yol);  // as the window's closing
        ana::kullanici_ayar_kaydet(ayar);
    }
    // The start screen as the program shows it, the file chosen; its lists read the
    // file's header as they do at start.
    auto g = std::make_unique<Giris>(QStringList{yol}, yol);
    g->show();
    acik_bekle(g.get());
    QApplication::processEvents();
    // A click on "Giriş" comes after what the start screen prepares on its worker.
    veri::sema_hazirla();
    for (auto _ : st) {
        OlayOlcer olay;
        QElapsedTimer z;
        z.start();
        // What "Giriş" runs before the password check: the opening with its check and totals.
        iz("basla");
        yedek::VeriP d = baslangic::guvenli_ac(yol, g.get());
        iz("acildi");
        const double acilis = double(z.nsecsElapsed()) / 1e6;
        if (!d) {
            st.SkipWithError("dosya açılamadı");
            break;
        }
        // The password check (left out) runs on a thread of its own with the start screen
        // answering: the opening and the window's build are apart by its turns.
        QApplication::processEvents();
        // The login accepted, the start screen gone; then the program's start-up.
        g->v = d;
        g->accept();
        QElapsedTimer zp;
        zp.start();
        auto w = std::make_unique<AnaPencere>(d);
        iz("kuruldu");
        w->son_dosya_kaydet(true);  // as the program's start-up: on a worker
        iz("son_dosya");
        ortak::pencere_goster(w.get());
        iz("gosterildi");
        acik_bekle(w.get());
        iz("acik");
        QApplication::processEvents();
        const double pencere = double(zp.nsecsElapsed()) / 1e6;
        QElapsedTimer zk;
        zk.start();
        dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
        iz("bitti");
        QApplication::processEvents();
        st.PauseTiming();
        st.counters["acilis_ms"] = acilis;
        st.counters["pencere_ms"] = pencere;
        st.counters["kartlar_ms"] = double(zk.nsecsElapsed()) / 1e6;
        st.counters["olay_ms"] = double(olay.en);
        // The cards' read alone, as their worker makes it, on a connection of its own.
        {
            veri::Veri k(yol, veri::Veri::Acilis::Hazir);
            QElapsedTimer zo;
            zo.start();
            benchmark::DoNotOptimize(rapor::cari_kartlari(k));
            st.counters["kart_oku_ms"] = double(zo.nsecsElapsed()) / 1e6;
            k.kapat();
        }
        w.reset();
        d->kapat();
        ayar = ana::kullanici_ayar_oku();
        ana::kapanani_yaz(ayar, yol);
        ana::kullanici_ayar_kaydet(ayar);
        st.ResumeTiming();
    }
}

// A copy of the year as a file of the version before the kept totals (none of them, nor
// the indexes built with them) opened by the login, the start screen shown, until open.
void BM_ilk_acilis(benchmark::State& st) {
    auto& yer = ortam_yeri();
    if (!yer) yer = std::make_unique<Ortam>(false);
    Ortam& o = *yer;
    const QString kaynak =
        o.v ? o.v->yol : veri::mutlak_yol(qEnvironmentVariable("TR_BENCH_DOSYA"));
    if (o.v) {
        o.v->kapat();
        o.v.reset();
    }
    const QString yol = o.klasor.filePath(QStringLiteral("İlk açılış 2025.kovd"));
    Giris g(QStringList{yol}, yol);
    g.show();
    for (auto _ : st) {
        st.PauseTiming();
        for (const char* ek : {"", "-wal", "-shm"}) QFile::remove(yol + QLatin1String(ek));
        // The year itself is only read (it may be read-only): the copy is the user's own.
        if (!QFile::copy(kaynak, yol) ||
            !QFile::setPermissions(yol, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
            st.SkipWithError("kopyalanamadı");
            break;
        }
        {
            veri::Baglanti b(yol);
            QStringList adlar;
            for (const auto& t : cari_sema::TETIKLER) adlar << QString::fromUtf8(t[0]);
            for (const auto& t : cari_sema::DAMGA_TETIKLERI) adlar << QString::fromUtf8(t[0]);
            for (const auto& t : cari_sema::TABLOLAR) adlar << QString::fromUtf8(t[0]);
            for (const auto& t : cari_sema::VADE_TETIKLERI) adlar << QString::fromUtf8(t[0]);
            for (const auto& t : cari_sema::VADE_TABLOSU) adlar << QString::fromUtf8(t[0]);
            adlar << QString::fromUtf8(cari_sema::DAMGA_TABLOSU[0]);
            b.q(QStringLiteral("BEGIN"));
            for (const QString& ad : adlar)
                for (const Kayit& r : b.q(QStringLiteral("SELECT type FROM sqlite_master WHERE name=?"), {ad}))
                    b.q(QStringLiteral("DROP %1 IF EXISTS %2").arg(r.at(0).toString().toUpper(), ad));
            b.q(QStringLiteral("DELETE FROM meta WHERE anahtar='cari_toplam_kimlik'"));
            b.q(QStringLiteral("COMMIT"));
            b.q(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        acik_bekle(&g);
        QApplication::processEvents();
        OlayOlcer olay;
        st.ResumeTiming();
        yedek::VeriP d = baslangic::guvenli_ac(yol, &g);
        st.PauseTiming();
        if (!d) {
            st.SkipWithError("dosya açılamadı");
            break;
        }
        st.counters["olay_ms"] = double(olay.en);
        d->kapat();
        st.ResumeTiming();
    }
    for (const char* ek : {"", "-wal", "-shm"}) QFile::remove(yol + QLatin1String(ek));
}

void BM_pano(benchmark::State& st) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    w->git(QStringLiteral("pano"));
    dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
    qint64 olay_en = 0;
    for (auto _ : st) {
        OlayOlcer olay;
        QElapsedTimer z;
        z.start();
        w->degisti();
        olay.cagri(z.elapsed());
        QApplication::processEvents();
        dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
        QApplication::processEvents();
        olay_en = std::max(olay_en, olay.en);
    }
    st.counters["olay_ms"] = double(olay_en);
}

void BM_cariler(benchmark::State& st) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    qint64 olay_en = 0;
    double kart = 0;
    for (auto _ : st) {
        OlayOlcer olay;
        QElapsedTimer z;
        z.start();
        w->degisti();
        QApplication::processEvents();
        st.PauseTiming();
        olay.cagri(z.elapsed());
        dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
        kart = std::max(kart, double(z.nsecsElapsed()) / 1e6);
        olay_en = std::max(olay_en, olay.en);
        st.ResumeTiming();
    }
    st.counters["kartlar_ms"] = kart;
    st.counters["olay_ms"] = double(olay_en);
}

void BM_cariler_arama(benchmark::State& st) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    auto* s = dynamic_cast<CarilerSayfasi*>(w->sayfa(QStringLiteral("cariler")));
    {
        const QSignalBlocker b(s->ara);
        s->ara->setText(QStringLiteral("yıldız"));
    }
    for (auto _ : st) {
        Q_EMIT s->ara->arandi(s->ara->text());
        QApplication::processEvents();
    }
    st.counters["satir"] = double(s->tablo->model()->rowCount());
}

// ---- Backups: until done, and the window's longest block meanwhile ----------------------

// The backups of the file, removed after each round: the bench's year stays its only copy.
void yedekleri_sil(Ortam& o) {
    QDir(QFileInfo(o.v->yol).absolutePath() + QStringLiteral("/Yedekler")).removeRecursively();
}

// Runs `basla` on a shown window in backup mode `kip` and waits until no backup runs.
template <class F>
void yedek_olc(benchmark::State& st, const char* kip, F basla) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    w->_yedek_zaman->stop();
    o.v->ayar_yaz("yedek_zaman", QString::fromLatin1(kip));
    qint64 olay_en = 0;
    double cagri = 0;
    for (auto _ : st) {
        OlayOlcer olay;
        QElapsedTimer z;
        z.start();
        basla(*w);
        cagri = std::max(cagri, double(z.nsecsElapsed()) / 1e6);
        dongu_bekle([&] { return !w->_yedek_calisiyor(); }, 600000);
        QApplication::processEvents();
        olay_en = std::max(olay_en, olay.en);
        st.PauseTiming();
        yedekleri_sil(o);
        o.v->ayar_yaz("son_tarihli_yedek", QString());
        st.ResumeTiming();
    }
    o.v->ayar_yaz("yedek_zaman", "elle");
    st.counters["olay_ms"] = double(olay_en);
    st.counters["cagri_ms"] = cagri;
}

void BM_yedek_elle(benchmark::State& st) {
    yedek_olc(st, "elle", [](AnaPencere& w) { w.yedekle(); });
}

void BM_yedek_acilis(benchmark::State& st) {
    yedek_olc(st, "gunluk", [](AnaPencere& w) { w.gunluk_yedek(); });
}

void BM_yedek_islem(benchmark::State& st) {
    auto& o = ortam();
    yedek_olc(st, "islem", [&](AnaPencere& w) {
        w._yedek_kontrol();  // the base, when there is none yet
        o.v->ekle("cari", Kayit{{"unvan", QStringLiteral("Yedek sınaması")}});
        w._yedek_kontrol();  // the change seen
        w._yedek_kontrol();  // settled: the backup starts
    });
}

void BM_kapanis(benchmark::State& st) {
    auto& o = ortam();
    o.v->ayar_yaz("yedek_zaman", "islem");
    qint64 olay_en = 0;
    for (auto _ : st) {
        st.PauseTiming();
        auto d = std::make_shared<veri::Veri>(o.v->yol);
        auto w = std::make_unique<AnaPencere>(d);
        w->_yedek_zaman->stop();
        w->show();
        QApplication::processEvents();
        dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
        d->ekle("cari", Kayit{{"unvan", QStringLiteral("Kapanış sınaması")}});
        st.ResumeTiming();
        OlayOlcer olay;
        w->close();
        olay_en = std::max(olay_en, olay.en);
        st.PauseTiming();
        w.reset();
        yedekleri_sil(o);
        o.v->ayar_yaz("son_tarihli_yedek", QString());
        st.ResumeTiming();
    }
    o.v->ayar_yaz("yedek_zaman", "elle");
    st.counters["olay_ms"] = double(olay_en);
}

// The account with the most ledger rows.
qint64 en_yogun(veri::Veri& v) {
    return v.deger("SELECT cari_id FROM hareket GROUP BY cari_id ORDER BY COUNT(*) DESC, cari_id "
                   "LIMIT 1")
        .toLongLong();
}

// Runs `f` and waits for every answer; the longest event-loop block meanwhile.
template <class F>
double olcerek(AnaPencere& w, F&& f) {
    OlayOlcer olay;
    QElapsedTimer z;
    z.start();
    f();
    olay.cagri(z.elapsed());
    QApplication::processEvents();
    dongu_bekle([&] { return isciler_bitti(w); }, 120000);
    QApplication::processEvents();
    return double(olay.en);
}

// ---- The busiest account's detail ---------------------------------------------------------

// The accounts page shown with the busiest account's row selected, as a double-click on it
// leaves it: the way back then shows its preview again.
CarilerSayfasi* yogun_secili(AnaPencere& w, qint64 cid) {
    w.git(QStringLiteral("cariler"));
    QApplication::processEvents();
    dongu_bekle([&] { return isciler_bitti(w); }, 120000);
    auto* s = dynamic_cast<CarilerSayfasi*>(w.sayfa(QStringLiteral("cariler")));
    for (int i = 0; i < s->tablo->model()->rowCount(); ++i)
        if (const auto r = s->tablo->_satir(s->tablo->model()->index(i, 0));
            r && r->tam(QStringLiteral("id")) == cid) {
            s->tablo->selectRow(i);
            break;
        }
    QApplication::processEvents();
    dongu_bekle([&] { return isciler_bitti(w); }, 120000);
    return s;
}

// The detail opened from the page until its statement is shown.
void detay_ac(AnaPencere& w, CarilerSayfasi* s, qint64 cid) {
    s->ac(cid);
    QApplication::processEvents();
    dongu_bekle([&] { return isciler_bitti(w); }, 120000);
    QApplication::processEvents();
}

// The busiest account's detail opened from the accounts page until its statement is shown.
void BM_cari_detay(benchmark::State& st) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    const qint64 cid = en_yogun(*o.v);
    CarilerSayfasi* s = yogun_secili(*w, cid);
    double olay_en = 0;
    for (auto _ : st) {
        olay_en = std::max(olay_en, olcerek(*w, [&] { s->ac(cid); }));
        st.PauseTiming();
        s->listeye_don();
        QApplication::processEvents();
        dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
        st.ResumeTiming();
    }
    st.counters["olay_ms"] = olay_en;
}

// The same detail reloaded after a write on its account (the page's reload with the detail
// shown); the rows written are taken off again at the end.
void BM_cari_detay_yenile(benchmark::State& st) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    const qint64 cid = en_yogun(*o.v);
    CarilerSayfasi* s = yogun_secili(*w, cid);
    detay_ac(*w, s, cid);
    double olay_en = 0;
    QList<qint64> yazilan;
    for (auto _ : st) {
        st.PauseTiming();
        yazilan << cari::duzeltme_ekle(*o.v, cid, 100, "borc", "2025-12-31", "Ölçüm");
        st.ResumeTiming();
        olay_en = std::max(olay_en, olcerek(*w, [&] { w->degisti(); }));
    }
    w.reset();
    for (const qint64 h : yazilan) cari::hareket_sil(*o.v, h);
    st.counters["olay_ms"] = olay_en;
}

// From that detail back to the list (Esc) until the list and the account's preview are shown.
void BM_cari_detay_don(benchmark::State& st) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    const qint64 cid = en_yogun(*o.v);
    CarilerSayfasi* s = yogun_secili(*w, cid);
    double olay_en = 0;
    for (auto _ : st) {
        st.PauseTiming();
        detay_ac(*w, s, cid);
        st.ResumeTiming();
        olay_en = std::max(olay_en, olcerek(*w, [&] { s->listeye_don(); }));
    }
    st.counters["olay_ms"] = olay_en;
}

// In that detail's statement, opened at its latest rows with the last one current, Ctrl+Home
// until its first row (the oldest movement) is shown; where one jump does not reach it, the
// keys go on.
void BM_cari_detay_basa(benchmark::State& st) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    const qint64 cid = en_yogun(*o.v);
    const qint64 ilk_id =
        o.v->deger("SELECT id FROM hareket WHERE cari_id=? ORDER BY tarih, id LIMIT 1", {cid})
            .toLongLong();
    CarilerSayfasi* s = yogun_secili(*w, cid);
    double olay_en = 0, tus = 0;
    for (auto _ : st) {
        st.PauseTiming();
        detay_ac(*w, s, cid);
        ortak::Tablo* t = s->detay()->hareket;
        t->setFocus();
        // As a click on the last row leaves it.
        t->setCurrentIndex(t->model()->index(t->model()->rowCount() - 1, 0));
        QApplication::processEvents();
        st.ResumeTiming();
        const auto basta = [&] {
            const auto r = t->_satir(t->model()->index(0, 0));
            return r && r->tam(QStringLiteral("id")) == ilk_id && t->rowAt(0) == 0;
        };
        int n = 0;
        olay_en = std::max(olay_en, olcerek(*w, [&] {
                               QElapsedTimer z;
                               z.start();
                               while (!basta() && z.elapsed() < 600000) {
                                   QTest::keyClick(t, Qt::Key_Home, Qt::ControlModifier);
                                   ++n;
                                   QApplication::processEvents();
                                   dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
                               }
                           }));
        tus = std::max(tus, double(n));
        st.PauseTiming();
        s->listeye_don();
        QApplication::processEvents();
        dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
        st.ResumeTiming();
    }
    st.counters["olay_ms"] = olay_en;
    st.counters["tus"] = tus;
}

// The dashboard reloaded after a write that moves none of its figures, until shown: what
// it last worked out no longer stands.
void BM_pano_degisince(benchmark::State& st) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    w->git(QStringLiteral("pano"));
    dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
    double olay_en = 0;
    int n = 0;
    for (auto _ : st) {
        olay_en = std::max(olay_en, olcerek(*w, [&] {
                               o.v->ayar_yaz(QStringLiteral("son_bakis"), QString::number(++n));
                               w->degisti();
                           }));
    }
    st.counters["olay_ms"] = olay_en;
}

// The invoices page after `f`: until its table shows rows anew and they are drawn
// (`goster`), and until every worker is done, the whole list and its summary in (`tam`), in
// ms; the longest event-loop block over both.
struct Gorunme {
    double goster = 0, tam = 0, olay = 0;
};
template <class F>
Gorunme fatura_gorunene_kadar(AnaPencere& w, F&& f) {
    Gorunme g;
    int sifirlama = 0;
    QMetaObject::Connection bag;
    const auto bagla = [&](Sayfa* p) {
        if (auto* s = dynamic_cast<FaturalarSayfasi*>(p))
            bag = QObject::connect(s->tablo->model(), &QAbstractItemModel::modelReset,
                                   [&] { ++sifirlama; });
    };
    const bool vardi = w.kurulu(QStringLiteral("faturalar")) != nullptr;
    if (vardi) bagla(w.kurulu(QStringLiteral("faturalar")));
    OlayOlcer olay;
    QElapsedTimer z;
    z.start();
    f();
    olay.cagri(z.elapsed());
    auto* s = dynamic_cast<FaturalarSayfasi*>(w.kurulu(QStringLiteral("faturalar")));
    if (!vardi) {
        if (s && s->tablo->model()->rowCount() > 0) ++sifirlama;
        bagla(s);
    }
    const auto gosterdi = [&] { return sifirlama > 0 && s && s->tablo->model()->rowCount() > 0; };
    // An empty list is shown once the workers are done.
    while (!gosterdi() && !(sifirlama > 0 && isciler_bitti(w)) && z.elapsed() < 120000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();  // drawn
    g.goster = double(z.nsecsElapsed()) / 1e6;
    dongu_bekle([&] { return isciler_bitti(w); }, 120000);
    QApplication::processEvents();
    g.tam = double(z.nsecsElapsed()) / 1e6;
    g.olay = double(olay.en);
    QObject::disconnect(bag);
    return g;
}

// The window once it has settled: what it puts off after it is built (the accounts page
// makes its detail view 400 ms later) is done before the invoices page is timed.
std::unique_ptr<AnaPencere> yerlesik_pencere(Ortam& o) {
    auto w = hazir_pencere(o);
    QTest::qWait(600);
    dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
    return w;
}

// The invoices page built (it reads nothing) with the year's invoices in its period: when
// the clock is past the file's year, "this year" holds none of them, so the period is set
// to that year by hand.
FaturalarSayfasi* yil_donemli_sayfa(AnaPencere& w, veri::Veri& v) {
    auto* s = dynamic_cast<FaturalarSayfasi*>(w.sayfa(QStringLiteral("faturalar")));
    const QString son = v.deger(QStringLiteral("SELECT MAX(tarih) FROM fatura")).toString();
    if (son.size() < 4 || son.left(4).toInt() == QDate::currentDate().year()) return s;
    const QSignalBlocker b1(s->donem->cb), b2(s->donem->bas), b3(s->donem->bit);
    s->donem->cb->setCurrentIndex(s->donem->cb->findData(QStringLiteral("ozel")));
    s->donem->bas->setIso(son.left(4) + QStringLiteral("-01-01"));
    s->donem->bit->setIso(son.left(4) + QStringLiteral("-12-31"));
    s->donem->_degisti(false);
    return s;
}

// The invoices page visited for the first time in a fresh window until its first rows are
// drawn; "tam_ms" until the whole list and its summary are in.
void BM_faturalar_ilk(benchmark::State& st) {
    auto& o = ortam();
    double olay_en = 0, tam = 0;
    for (auto _ : st) {
        auto w = yerlesik_pencere(o);
        yil_donemli_sayfa(*w, *o.v);
        const Gorunme g =
            fatura_gorunene_kadar(*w, [&] { w->git(QStringLiteral("faturalar")); });
        st.SetIterationTime(g.goster / 1e3);
        olay_en = std::max(olay_en, g.olay);
        tam = std::max(tam, g.tam);
        w.reset();
    }
    st.counters["olay_ms"] = olay_en;
    st.counters["tam_ms"] = tam;
}

// The invoices page reloaded after a change elsewhere until it is drawn (the rows shown
// stay until the new ones are in).
void BM_faturalar(benchmark::State& st) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    yil_donemli_sayfa(*w, *o.v);
    w->git(QStringLiteral("faturalar"));
    QApplication::processEvents();
    dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
    double olay_en = 0;
    for (auto _ : st) olay_en = std::max(olay_en, olcerek(*w, [&] { w->degisti(); }));
    st.counters["olay_ms"] = olay_en;
}

FaturalarSayfasi* fatura_sayfasi(AnaPencere& w) {
    w.git(QStringLiteral("faturalar"));
    QApplication::processEvents();
    auto* s = dynamic_cast<FaturalarSayfasi*>(w.sayfa(QStringLiteral("faturalar")));
    s->donem->cb->setCurrentIndex(s->donem->cb->findData(QStringLiteral("tum")));
    QApplication::processEvents();
    return s;
}

// The invoices page's first read of the whole year: a fresh window's page switched to
// "all time" until its first rows are drawn; "tam_ms" until the whole list is in.
void BM_fatura_tum(benchmark::State& st) {
    auto& o = ortam();
    double olay_en = 0, tam = 0;
    for (auto _ : st) {
        auto w = yerlesik_pencere(o);
        w->git(QStringLiteral("faturalar"));
        QApplication::processEvents();
        dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
        auto* s = dynamic_cast<FaturalarSayfasi*>(w->sayfa(QStringLiteral("faturalar")));
        const int tum = s->donem->cb->findData(QStringLiteral("tum"));
        const Gorunme g =
            fatura_gorunene_kadar(*w, [&] { s->donem->cb->setCurrentIndex(tum); });
        st.SetIterationTime(g.goster / 1e3);
        olay_en = std::max(olay_en, g.olay);
        tam = std::max(tam, g.tam);
        st.counters["satir"] = double(s->tablo->model()->rowCount());
        w.reset();
    }
    st.counters["olay_ms"] = olay_en;
    st.counters["tam_ms"] = tam;
}

// The invoices page's read of the whole year alone, as its worker runs it: on a connection
// of its own opened for it (arg 0; the opening is not timed), or on one that read it before.
void BM_fatura_tum_oku(benchmark::State& st) {
    auto& o = ortam();
    std::optional<veri::Veri> iv;
    if (st.range(0)) iv.emplace(o.v->yol, veri::Veri::Acilis::Hazir);
    qsizetype n = 0;
    for (auto _ : st) {
        if (!st.range(0)) {
            st.PauseTiming();
            iv.reset();
            iv.emplace(o.v->yol, veri::Veri::Acilis::Hazir);
            st.ResumeTiming();
        }
        n = faturalar::tum_faturalar(*iv).satirlar.size();
    }
    st.counters["satir"] = double(n);
}

// The first search key on the year's invoices: their searched texts made, then filtered.
void BM_fatura_arama_ilk(benchmark::State& st) {
    auto& o = ortam();
    const faturalar::TumFaturalar tum = faturalar::tum_faturalar(*o.v);
    qsizetype n = 0;
    for (auto _ : st) {
        tum.arama.reset();
        n = faturalar::suz(tum, QStringLiteral("satis"), QStringLiteral("a"), {}, {}, {}).size();
    }
    st.counters["satir"] = double(n);
}

// A search typed on the invoices page, all time, until the list is drawn.
void BM_fatura_arama(benchmark::State& st) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    auto* s = fatura_sayfasi(*w);
    {
        const QSignalBlocker b(s->ara);
        s->ara->setText(QStringLiteral("yıldız"));
    }
    double olay_en = 0;
    for (auto _ : st)
        olay_en = std::max(olay_en, olcerek(*w, [&] { Q_EMIT s->ara->arandi(s->ara->text()); }));
    st.counters["olay_ms"] = olay_en;
    st.counters["satir"] = double(s->tablo->model()->rowCount());
}

// The invoices page's period switched between "this year" and "all time".
void BM_fatura_donem(benchmark::State& st) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    auto* s = fatura_sayfasi(*w);
    const int tum = s->donem->cb->findData(QStringLiteral("tum"));
    const int yil = s->donem->cb->findData(QStringLiteral("bu_yil"));
    double olay_en = 0;
    bool t = false;
    for (auto _ : st) {
        t = !t;
        olay_en = std::max(olay_en,
                           olcerek(*w, [&] { s->donem->cb->setCurrentIndex(t ? yil : tum); }));
    }
    st.counters["olay_ms"] = olay_en;
}

// A form opened over the window until it is drawn.
template <class Form>
void form_ac(benchmark::State& st, std::function<Form*(AnaPencere&)> yap) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    double olay_en = 0;
    for (auto _ : st) {
        Form* f = nullptr;
        olay_en = std::max(olay_en, olcerek(*w, [&] {
                               f = yap(*w);
                               f->show();
                           }));
        st.PauseTiming();
        delete f;
        QApplication::processEvents();
        st.ResumeTiming();
    }
    st.counters["olay_ms"] = olay_en;
}

void BM_fatura_formu(benchmark::State& st) {
    form_ac<FaturaForm>(st, [](AnaPencere& w) {
        return new FaturaForm(w.v(), QStringLiteral("satis"), std::nullopt, std::nullopt, &w);
    });
}

void BM_odeme_formu(benchmark::State& st) {
    form_ac<OdemeForm>(st, [](AnaPencere& w) {
        return new OdemeForm(w.v(), QStringLiteral("tahsilat"), std::nullopt, std::nullopt,
                             std::nullopt, &w);
    });
}

// The same for the account with the most invoices: its invoices to settle listed.
void BM_odeme_formu_cari(benchmark::State& st) {
    const qint64 cid =
        ortam()
            .v->deger("SELECT cari_id FROM fatura GROUP BY cari_id ORDER BY COUNT(*) DESC LIMIT 1")
            .toLongLong();
    form_ac<OdemeForm>(st, [cid](AnaPencere& w) {
        return new OdemeForm(w.v(), QStringLiteral("tahsilat"), cid, std::nullopt, std::nullopt,
                             &w);
    });
}

// A page visited for the first time in a fresh window until it is drawn.
void BM_sayfa_ilk(benchmark::State& st, const char* sayfa) {
    auto& o = ortam();
    double olay_en = 0;
    for (auto _ : st) {
        st.PauseTiming();
        auto w = hazir_pencere(o);
        st.ResumeTiming();
        olay_en = std::max(olay_en,
                           olcerek(*w, [&] { w->git(QString::fromLatin1(sayfa)); }));
        st.PauseTiming();
        w.reset();
        st.ResumeTiming();
    }
    st.counters["olay_ms"] = olay_en;
}
BENCHMARK_CAPTURE(BM_sayfa_ilk, tahsilat, "tahsilat")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_sayfa_ilk, hesaplar, "hesaplar")->Unit(benchmark::kMillisecond);

// Each report of the reports page, all time, from its choice until it is shown; with
// `yazarak` after a write that moves none of its figures.
void rapor_olc(benchmark::State& st, const char* rapor, bool yazarak) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    w->git(QStringLiteral("raporlar"));
    QApplication::processEvents();
    dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
    auto* s = dynamic_cast<RaporlarSayfasi*>(w->sayfa(QStringLiteral("raporlar")));
    s->donem->cb->setCurrentIndex(s->donem->cb->findData(QStringLiteral("tum")));
    dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
    double olay_en = 0;
    int n = 0;
    for (auto _ : st) {
        st.PauseTiming();
        // Another report first, so that each round chooses this one anew.
        s->filtre(QString::fromLatin1(std::strcmp(rapor, "kdv") ? "kdv" : "kur_farki"));
        QApplication::processEvents();
        dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
        if (yazarak) o.v->ayar_yaz(QStringLiteral("son_bakis"), QString::number(++n));
        st.ResumeTiming();
        olay_en = std::max(olay_en, olcerek(*w, [&] { s->filtre(QString::fromLatin1(rapor)); }));
    }
    st.counters["olay_ms"] = olay_en;
}
void BM_rapor(benchmark::State& st, const char* rapor) { rapor_olc(st, rapor, false); }
BENCHMARK_CAPTURE(BM_rapor, yaslandirma, "yaslandirma")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_rapor, kdv, "kdv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_rapor, cari_satis, "cari_satis")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_rapor, urun_satis, "urun_satis")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_rapor, kur_farki, "kur_farki")->Unit(benchmark::kMillisecond);

// The same after a write that moves none of the report's figures.
void BM_rapor_degisince(benchmark::State& st, const char* rapor) { rapor_olc(st, rapor, true); }
BENCHMARK_CAPTURE(BM_rapor_degisince, yaslandirma, "yaslandirma")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_rapor_degisince, kdv, "kdv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_rapor_degisince, cari_satis, "cari_satis")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_rapor_degisince, urun_satis, "urun_satis")->Unit(benchmark::kMillisecond);

// A debit note saved on a quiet account and the accounts page's refresh after it, until
// shown; the note is taken off again between rounds.
void BM_kaydet_yenile(benchmark::State& st) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    const qint64 cid =
        o.v->deger("SELECT id FROM cari WHERE aktif=1 ORDER BY id DESC LIMIT 1").toLongLong();
    double olay_en = 0;
    for (auto _ : st) {
        qint64 hid = 0;
        olay_en = std::max(olay_en, olcerek(*w, [&] {
                               hid = cari::duzeltme_ekle(*o.v, cid, 1234, "borc");
                               w->degisti();
                           }));
        st.PauseTiming();
        cari::hareket_sil(*o.v, hid);
        w->degisti();
        QApplication::processEvents();
        dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
        st.ResumeTiming();
    }
    st.counters["olay_ms"] = olay_en;
}

// A collection and a sales invoice of three lines saved on the account with the most
// invoices, through the core, as the forms save them: what one save costs as the year
// grows. Each is cancelled again between rounds.
void BM_kaydet(benchmark::State& st, const char* ne) {
    auto& o = ortam();
    const qint64 cid =
        o.v->deger("SELECT cari_id FROM fatura GROUP BY cari_id ORDER BY COUNT(*) DESC LIMIT 1")
            .toLongLong();
    const qint64 kasa = o.v->deger("SELECT id FROM hesap WHERE ad='Ana Kasa'").toLongLong();
    const bool tahsilat = std::strcmp(ne, "tahsilat") == 0;
    Kayitlar ss;
    for (int k = 0; k < 3; ++k)
        ss << Kayit{{"ad", QStringLiteral("Ürün %1").arg(k)}, {"miktar", "2"}, {"fiyat", "150"},
                    {"kdv_oran", 20}, {"iskonto_oran", "0"}};
    for (auto _ : st) {
        const qint64 id =
            tahsilat ? odeme::kaydet(*o.v, Kayit{{"yon", "tahsilat"},
                                                 {"cari_id", cid},
                                                 {"tarih", "2025-06-15"},
                                                 {"tutar", "250"},
                                                 {"sekil", "nakit"},
                                                 {"hesap_id", kasa}})
                     : fatura::kaydet(*o.v,
                                      Kayit{{"yon", "satis"}, {"cari_id", cid}, {"tarih", "2025-06-15"}},
                                      ss);
        st.PauseTiming();
        if (tahsilat)
            odeme::iptal(*o.v, id);
        else
            fatura::iptal(*o.v, id);
        st.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_kaydet, tahsilat, "tahsilat")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_kaydet, fatura, "fatura")->Unit(benchmark::kMillisecond);

// The process's resident memory in MiB.
double rss_mib() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

// What the process holds in MiB: the heap's blocks in use (the engine's page caches
// included) and the engine's own part of them.
double yigin_mib() { return double(mallinfo2().uordblks) / (1024 * 1024); }
double motor_mib() { return double(sqlite3_memory_used()) / (1024 * 1024); }

// Every page visited, then the busiest account's detail opened and left: the memory then;
// after each page also the resident memory ("<page>_mib") and the heap in use
// ("<page>_yigin_mib"), to tell which page holds what.
void BM_bellek(benchmark::State& st) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    st.counters["giris_yigin_mib"] = yigin_mib();
    for (auto _ : st) {
        for (const ana::SayfaSatiri& s : ana::SAYFALAR) {
            w->git(s.anahtar);
            QApplication::processEvents();
            dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
            // The invoices of the whole year, whatever year the clock is in.
            if (auto* f = dynamic_cast<FaturalarSayfasi*>(w->sayfa(s.anahtar))) {
                f->donem->cb->setCurrentIndex(f->donem->cb->findData(QStringLiteral("tum")));
                QApplication::processEvents();
                dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
            }
            st.counters[(s.anahtar + QStringLiteral("_mib")).toStdString()] = rss_mib();
            st.counters[(s.anahtar + QStringLiteral("_yigin_mib")).toStdString()] = yigin_mib();
        }
        w->git(QStringLiteral("cariler"));
        auto* s = dynamic_cast<CarilerSayfasi*>(w->sayfa(QStringLiteral("cariler")));
        s->ac(en_yogun(*o.v));
        QApplication::processEvents();
        st.counters["detayda_mib"] = rss_mib();
        st.counters["detayda_yigin_mib"] = yigin_mib();
        s->listeye_don();
        QApplication::processEvents();
        dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
    }
    st.counters["bellek_mib"] = rss_mib();
    st.counters["yigin_mib"] = yigin_mib();
    st.counters["motor_mib"] = motor_mib();
}

// ---- One key in each search box until the list shows its result ----------------------

// Runs the event loop until `bitti` answers, busily (no sleep between the turns).
template <class F>
void bekle(F&& bitti) {
    QElapsedTimer z;
    z.start();
    while (!bitti() && z.elapsed() < 120000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();
}

// One key typed into `kutu`, emptied between rounds, until `bitti` says the result is shown
// (`bos` when the empty box's list is); the longest event-loop block meanwhile and the
// rows shown (`satir`).
template <class Bitti, class Satir>
void tus_olc(benchmark::State& st, QLineEdit* kutu, Bitti bitti, Satir satir,
             Qt::Key tus = Qt::Key_A, std::function<bool()> bos = [] { return true; }) {
    kutu->setFocus();
    double olay_en = 0;
    for (auto _ : st) {
        st.PauseTiming();
        kutu->clear();
        bekle([&] { return bitti() && bos(); });
        st.ResumeTiming();
        OlayOlcer olay;
        QElapsedTimer z;
        z.start();
        QTest::keyClick(kutu, tus);
        olay.cagri(z.elapsed());
        bekle(bitti);
        olay_en = std::max(olay_en, double(olay.en));
    }
    st.counters["olay_ms"] = olay_en;
    st.counters["satir"] = double(satir());
    // A key nothing holds ("q"): every row is looked at, none shown. The median of five.
    QList<double> sureler;
    double hic_olay = 0;
    for (int i = 0; i < 5; ++i) {
        kutu->clear();
        bekle([&] { return bitti() && bos(); });
        OlayOlcer olay;
        QElapsedTimer z;
        z.start();
        QTest::keyClick(kutu, Qt::Key_Q);
        olay.cagri(z.elapsed());
        bekle(bitti);
        sureler << double(z.nsecsElapsed()) / 1e6;
        hic_olay = std::max(hic_olay, double(olay.en));
    }
    std::sort(sureler.begin(), sureler.end());
    st.counters["eslesmeyen_ms"] = sureler[2];
    st.counters["eslesmeyen_olay_ms"] = hic_olay;
}

// A page's search box: the search follows the key at once.
template <class S>
void sayfa_tus(benchmark::State& st, const char* anahtar, std::function<void(S&)> hazirla = {},
               Qt::Key tus = Qt::Key_A) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    w->git(QString::fromLatin1(anahtar));
    QApplication::processEvents();
    dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
    auto* s = dynamic_cast<S*>(w->sayfa(QString::fromLatin1(anahtar)));
    if (hazirla) hazirla(*s);
    dongu_bekle([&] { return isciler_bitti(*w); }, 120000);
    s->ara->_z->setInterval(0);
    tus_olc(
        st, s->ara, [&] { return !s->ara->_z->isActive() && isciler_bitti(*w); },
        [&] { return s->tablo->model()->rowCount(); }, tus);
}

void BM_tus_cariler(benchmark::State& st) { sayfa_tus<CarilerSayfasi>(st, "cariler"); }

void BM_tus_faturalar(benchmark::State& st) {
    sayfa_tus<FaturalarSayfasi>(st, "faturalar", [](FaturalarSayfasi& s) {
        s.donem->cb->setCurrentIndex(s.donem->cb->findData(QStringLiteral("tum")));
    });
}

// The year's invoices name 400 products the product list does not hold: they are put in
// for the product rows while they run, and taken out again.
struct Urunler {
    veri::Veri& v;
    QList<qint64> idler;
    explicit Urunler(veri::Veri& v_) : v(v_) {
        if (v.deger("SELECT COUNT(*) FROM urun").toLongLong() > 0) return;
        v.islem([&] {
            for (int i = 0; i < 400; ++i)
                idler << urun::ekle(v, Kayit{{"ad", QStringLiteral("Ürün %1").arg(i)},
                                             {"birim", "Adet"},
                                             {"satis_fiyat", QString::number(10 + i)},
                                             {"kdv", 20}});
        });
    }
    ~Urunler() {
        v.islem([&] {
            for (qint64 id : idler) v.yaz("DELETE FROM urun WHERE id=?", {id});
        });
    }
};

void BM_tus_urunler(benchmark::State& st) {
    Urunler u(*ortam().v);
    sayfa_tus<UrunlerSayfasi>(st, "urunler", {}, Qt::Key_R);  // "Ürün …"
}

void BM_tus_tahsilat(benchmark::State& st) {
    sayfa_tus<TahsilatSayfasi>(st, "tahsilat", [](TahsilatSayfasi& s) {
        s.donem->cb->setCurrentIndex(s.donem->cb->findData(QStringLiteral("tum")));
    });
}

void BM_tus_evrak(benchmark::State& st) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    w->git(QStringLiteral("tahsilat"));
    QApplication::processEvents();
    auto* s = dynamic_cast<TahsilatSayfasi*>(w->sayfa(QStringLiteral("tahsilat")));
    s->filtre(QStringLiteral("evrak"));
    s->evrak_durum->setCurrentIndex(s->evrak_durum->findText(QStringLiteral("Tümü")));
    s->yenile();
    s->ara->_z->setInterval(0);
    tus_olc(
        st, s->ara, [&] { return !s->ara->_z->isActive() && isciler_bitti(*w); },
        [&] { return s->evrak->model()->rowCount(); });
}

// Quick search (Ctrl+K) over the window.
void BM_tus_hizli(benchmark::State& st) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    Arama a(w.get());
    a.show();
    QApplication::processEvents();
    a.z->setInterval(0);
    tus_olc(
        st, a.kutu, [&] { return !a.z->isActive() && !a.isci->bekliyor(); },
        [&] { return a.liste->count(); });
}

// A picker typed into until its drop-down shows the matching entries.
void secici_tus(benchmark::State& st, QLineEdit* kutu, Qt::Key tus) {
    QCompleter* c = kutu->completer();
    tus_olc(
        st, kutu,
        [&] {
            return kutu->text().isEmpty() || c->completionCount() == 0 ||
                   (c->popup() && c->popup()->isVisible());
        },
        [&] { return c->completionCount(); }, tus);
    if (c->popup()) c->popup()->hide();
}

template <class Form>
void form_tus(benchmark::State& st, std::function<Form*(AnaPencere&)> yap,
              std::function<QLineEdit*(Form&)> kutu, Qt::Key tus = Qt::Key_A) {
    auto& o = ortam();
    auto w = hazir_pencere(o);
    std::unique_ptr<Form> f(yap(*w));
    f->show();
    QApplication::processEvents();
    secici_tus(st, kutu(*f), tus);
}

void BM_tus_fatura_cari(benchmark::State& st) {
    form_tus<FaturaForm>(
        st,
        [](AnaPencere& w) {
            return new FaturaForm(w.v(), QStringLiteral("satis"), std::nullopt, std::nullopt, &w);
        },
        [](FaturaForm& f) { return f.cari->lineEdit(); });
}

void BM_tus_fatura_urun(benchmark::State& st) {
    Urunler u(*ortam().v);
    form_tus<FaturaForm>(
        st,
        [](AnaPencere& w) {
            return new FaturaForm(w.v(), QStringLiteral("satis"), std::nullopt, std::nullopt, &w);
        },
        [](FaturaForm& f) {
            for (QLineEdit* l : f.findChildren<QLineEdit*>())
                if (l->placeholderText().startsWith(QStringLiteral("Ürün / hizmet")) && l->completer())
                    return l;
            return static_cast<QLineEdit*>(nullptr);
        },
        Qt::Key_R);
}

void BM_tus_odeme_cari(benchmark::State& st) {
    form_tus<OdemeForm>(
        st,
        [](AnaPencere& w) {
            return new OdemeForm(w.v(), QStringLiteral("tahsilat"), std::nullopt, std::nullopt,
                                 std::nullopt, &w);
        },
        [](OdemeForm& f) { return f.cari->lineEdit(); });
}

}  // namespace

BENCHMARK(BM_kaydet_yenile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bellek)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_fatura_formu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_odeme_formu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_odeme_formu_cari)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_faturalar_ilk)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_faturalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fatura_arama)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fatura_donem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fatura_tum)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fatura_tum_oku)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_fatura_arama_ilk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cari_detay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cari_detay_yenile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cari_detay_don)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cari_detay_basa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_giris)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ilk_acilis)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_pano)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pano_degisince)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cariler)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cariler_arama)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_yedek_elle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_yedek_acilis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_yedek_islem)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_kapanis)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tus_cariler)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tus_faturalar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tus_urunler)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tus_tahsilat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tus_evrak)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tus_hizli)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tus_fatura_cari)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tus_fatura_urun)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tus_odeme_cari)->Unit(benchmark::kMillisecond);
