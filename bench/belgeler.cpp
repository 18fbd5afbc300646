// Writing documents: a statement of about twenty pages and an invoice of thirty lines.
#include "cekirdek/belgeler.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/veri.h"

namespace {

struct Ortam {
    Ortam() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char ad[] = "belgeler_bench";
        static char* argv[] = {ad, nullptr};
        app = std::make_unique<QGuiApplication>(argc, argv);
        v = std::make_unique<veri::Veri>(klasor.filePath("Bench 2025.kovd"));
        v->firma_yaz(Kayit{{"unvan", "Örnek Ticaret Ltd. Şti."},
                           {"adres", "Atatürk Cad. No: 5"},
                           {"il", "Ankara"}});
        cid = cari::ekle(
            *v, Kayit{{"unvan", "Işık Yapı Ltd."}, {"adres", "Gül Sok. 3"}, {"il", "İstanbul"}});
        // A busy year: invoices of three lines, each paid in part.
        for (int i = 0; i < 148; ++i) {
            const QString tarih = QStringLiteral("2025-%1-%2")
                                      .arg(1 + i / 13, 2, 10, QChar('0'))
                                      .arg(1 + i % 28, 2, 10, QChar('0'));
            Kayit f{{"yon", "satis"}, {"cari_id", cid}, {"tarih", tarih}};
            Kayitlar ss;
            for (int k = 0; k < 3; ++k)
                ss << Kayit{{"ad", QStringLiteral("Ürün %1-%2").arg(i).arg(k)},
                            {"miktar", QString::number(k + 1)},
                            {"fiyat", "125.50"},
                            {"kdv_oran", 20},
                            {"birim", "Adet"}};
            fatura::kaydet(*v, f, ss);
            odeme::kaydet(
                *v,
                Kayit{{"yon", "tahsilat"}, {"cari_id", cid}, {"tarih", tarih}, {"tutar", "300"}});
        }
        Kayitlar ss;
        for (int k = 0; k < 30; ++k)
            ss << Kayit{{"kod", QStringLiteral("U-%1").arg(k)},
                        {"ad", QStringLiteral("Çelik profil %1").arg(k)},
                        {"aciklama", "40x40 galvaniz"},
                        {"miktar", "2.5"},
                        {"birim", "Kg"},
                        {"fiyat", "12.5"},
                        {"kdv_oran", k % 2 ? 20 : 10},
                        {"iskonto_oran", k % 3 ? "0" : "5"}};
        Kayit f{{"yon", "satis"}, {"cari_id", cid}, {"tarih", "2025-03-05"}};
        fid = fatura::kaydet(*v, f, ss);
    }
    QTemporaryDir klasor;
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<veri::Veri> v;
    qint64 cid = 0, fid = 0;
};

// Made on first use and ended by main(): at the exit handlers Qt's font database is
// already gone and the application's end would touch it.
std::unique_ptr<Ortam> ortam_;

Ortam& ortam() {
    if (!ortam_) ortam_ = std::make_unique<Ortam>();
    return *ortam_;
}

int sayfalar(const QString& yol) {
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    static const QRegularExpression sayfa(R"(/Type\s*/Page(?!s))");
    return int(QString::fromLatin1(f.readAll()).count(sayfa));
}

void Ekstre20Sayfa(benchmark::State& durum) {
    Ortam& o = ortam();
    const QString yol = o.klasor.filePath("ekstre.pdf");
    for (auto _ : durum) belgeler::ekstre_pdf(*o.v, o.cid, yol, {}, {}, true, "2025-12-31");
    durum.counters["sayfa"] = sayfalar(yol);
}
BENCHMARK(Ekstre20Sayfa)->Unit(benchmark::kMillisecond);

// The floor of a document: the same rows read through the data file and every value drawn
// as text by a bare QPdfWriter, the same number of pages, one line per row.
void yalin_pdf(veri::Veri& v, const QString& sql, const QVariantList& p, const QString& yol,
               int sayfa) {
    const Kayitlar satirlar = v.q(sql, p);
    QPdfWriter w(yol);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setResolution(300);
    QPainter r(&w);
    r.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    const int satir_sayfa = std::max<int>(1, int((satirlar.size() + sayfa - 1) / sayfa));
    const int yukseklik = (w.height() - 200) / std::max(1, satir_sayfa);
    for (int i = 0; i < satirlar.size(); ++i) {
        if (i > 0 && i % satir_sayfa == 0) w.newPage();
        const int y = 100 + (i % satir_sayfa) * yukseklik;
        int x = 50;
        for (const auto& [ad, d] : satirlar[i]) {
            r.drawText(QPoint(x, y), d.toString());
            x += 160;
        }
    }
}

void Ekstre20Sayfa_yalin(benchmark::State& durum) {
    Ortam& o = ortam();
    const QString yol = o.klasor.filePath("ekstre_yalin.pdf");
    const int sayfa = [&] {
        belgeler::ekstre_pdf(*o.v, o.cid, o.klasor.filePath("ekstre.pdf"), {}, {}, true,
                             "2025-12-31");
        return sayfalar(o.klasor.filePath("ekstre.pdf"));
    }();
    for (auto _ : durum)
        yalin_pdf(*o.v,
                  "SELECT h.tarih, h.vade, h.belge_no, h.aciklama, h.borc, h.alacak FROM hareket h "
                  "WHERE h.cari_id=? ORDER BY h.tarih, h.id",
                  {o.cid}, yol, sayfa);
    durum.counters["sayfa"] = sayfalar(yol);
}
BENCHMARK(Ekstre20Sayfa_yalin)->Unit(benchmark::kMillisecond);

void Fatura30Satir(benchmark::State& durum) {
    Ortam& o = ortam();
    const QString yol = o.klasor.filePath("fatura.pdf");
    for (auto _ : durum) belgeler::fatura_pdf(*o.v, o.fid, yol);
    durum.counters["sayfa"] = sayfalar(yol);
}
BENCHMARK(Fatura30Satir)->Unit(benchmark::kMillisecond);

void Fatura30Satir_yalin(benchmark::State& durum) {
    Ortam& o = ortam();
    const QString yol = o.klasor.filePath("fatura_yalin.pdf");
    belgeler::fatura_pdf(*o.v, o.fid, o.klasor.filePath("fatura.pdf"));
    const int sayfa = sayfalar(o.klasor.filePath("fatura.pdf"));
    for (auto _ : durum)
        yalin_pdf(*o.v,
                  "SELECT kod, ad, aciklama, miktar, birim, fiyat, iskonto_oran, kdv_oran, tutar, "
                  "kdv FROM fatura_satir WHERE fatura_id=? ORDER BY sira, id",
                  {o.fid}, yol, sayfa);
    durum.counters["sayfa"] = sayfalar(yol);
}
BENCHMARK(Fatura30Satir_yalin)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ortam_.reset();
    return 0;
}
