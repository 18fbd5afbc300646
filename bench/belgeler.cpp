// Writing documents: a statement of about twenty pages and an invoice of thirty lines.
#include "cekirdek/belgeler.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGlyphRun>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <functional>
#include <memory>
#include <vector>

#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/pdf_duzen.h"
#include "cekirdek/veri.h"

namespace {

// The shared setting of all benchmarks here: a temporary folder, the Qt application and a file
// holding one customer's year (cid) and one long invoice (fid).
struct Ortam {
    Ortam() {
        // Has to come before the application is made, which picks its platform then. A value set
        // by the caller is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so both
        // are static.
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
            // i / 13 runs from 0 to 11 and the day stays within 1 to 28, so every date is valid:
            // the last, i = 147, is 2025-12-08. All fall before the statement's closing day,
            // 2025-12-31.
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
            // The lines come to 125.50 x (1 + 2 + 3) = 753, any VAT aside, so a payment of 300
            // leaves every invoice partly open. The statement gets an invoice and a payment from
            // each of the 148 turns.
            odeme::kaydet(
                *v,
                Kayit{{"yon", "tahsilat"}, {"cari_id", cid}, {"tarih", tarih}, {"tutar", "300"}});
        }
        Kayitlar ss;
        // Rates alternate by k % 2 and discounts by k % 3, so the lines k = 0 to 3 already hold
        // all four pairings of 10 or 20 % VAT with and without a discount.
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
    // The order of the members matters: they are destroyed from the last to the first, so the file
    // closes before the application ends, and the folder is removed after both.
    QTemporaryDir klasor;
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<veri::Veri> v;
    qint64 cid = 0, fid = 0;
};

// Made on first use and ended by main(): at the exit handlers Qt's font database is
// already gone and the application's end would touch it.
std::unique_ptr<Ortam> ortam_;

// The benchmarks call this before their timed loops, so filling the file is never part of a
// figure.
Ortam& ortam() {
    if (!ortam_) ortam_ = std::make_unique<Ortam>();
    return *ortam_;
}

// Counts the page objects in the written PDF. The lookahead leaves out the page tree's "/Type
// /Pages". Latin-1 turns each byte into one character, so binary streams do no harm to the search.
// A file that cannot be opened counts as 0 pages.
int sayfalar(const QString& yol) {
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    static const QRegularExpression sayfa(R"(/Type\s*/Page(?!s))");
    return int(QString::fromLatin1(f.readAll()).count(sayfa));
}

void Ekstre20Sayfa(benchmark::State& durum) {
    Ortam& o = ortam();
    const QString yol = o.klasor.filePath("ekstre.pdf");
    // Each round writes over the same path, so replacing an existing file is part of the time from
    // the second round on.
    for (auto _ : durum) belgeler::ekstre_pdf(*o.v, o.cid, yol, {}, {}, true, "2025-12-31");
    durum.counters["sayfa"] = sayfalar(yol);
}
BENCHMARK(Ekstre20Sayfa)->Unit(benchmark::kMillisecond);

// The floor of a document: what the document draws (boxes, lines, fills and glyphs of the
// same fonts, on the same pages) recorded once through a small paint engine (the paragraphs'
// glyph runs handed over as they are drawn, other texts shaped once), then replayed by a bare
// QPdfWriter and QPainter at those positions, the file kept as a document's is.
struct Islem {
    // Tells which of the fields below are filled; the transform, pen and brush are set for every
    // kind.
    enum Tur { Metin, Dikdortgen, Cizgi, Yol, Resim } tur = Metin;
    QTransform donusum;
    QPen kalem;
    QBrush firca;
    // Where a text's glyphs are drawn. For a text item it is first the baseline point, then moved
    // up by sekillendir(); for a run from gliflar() it stays at the origin.
    QPointF nokta;
    QString metin;
    QFont font;
    QList<QGlyphRun> gliflar;
    QList<QRectF> dikdortgenler;
    QList<QLineF> cizgiler;
    QPainterPath yol;
    QImage resim;
    QRectF hedef, kaynak;
};
using Sayfa = QList<Islem>;

class Kaydedici : public QPaintEngine {
public:
    // Claiming every feature keeps QPainter from emulating some of them, so the drawing arrives
    // much as the document asked for it.
    Kaydedici() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    // The painter reports only what has changed, so the last pen, brush and transform are kept
    // here and ekle() stamps them on each operation.
    void updateState(const QPaintEngineState& s) override {
        if (s.state() & DirtyPen) kalem_ = s.pen();
        if (s.state() & DirtyBrush) firca_ = s.brush();
        if (s.state() & DirtyTransform) donusum_ = s.transform();
    }
    void drawRects(const QRectF* r, int n) override {
        Islem& i = ekle(Islem::Dikdortgen);
        for (int k = 0; k < n; ++k) i.dikdortgenler << r[k];
    }
    void drawLines(const QLineF* l, int n) override {
        Islem& i = ekle(Islem::Cizgi);
        for (int k = 0; k < n; ++k) i.cizgiler << l[k];
    }
    void drawPath(const QPainterPath& y) override { ekle(Islem::Yol).yol = y; }
    // Kept as a path, so that ciz() needs no case for polygons.
    void drawPolygon(const QPointF* n, int s, PolygonDrawMode) override {
        QPainterPath y;
        y.addPolygon(QPolygonF(QList<QPointF>(n, n + s)));
        drawPath(y);
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }
    void drawImage(const QRectF& r, const QImage& img, const QRectF& sr,
                   Qt::ImageConversionFlags) override {
        Islem& i = ekle(Islem::Resim);
        i.resim = img;
        i.hedef = r;
        i.kaynak = sr;
    }
    void drawTextItem(const QPointF& n, const QTextItem& ti) override {
        if (ti.text().isEmpty()) return;  // a glyph run, recorded by gliflar()
        Islem& i = ekle(Islem::Metin);
        i.nokta = n;
        i.metin = ti.text();
        i.font = ti.font();
    }
    // A paragraph's glyph run, shaped already.
    void gliflar(const QTransform& t, const QPen& k, const QGlyphRun& g) {
        // The run is handed over beside the painter, so the state ekle() stamped may not be the
        // one it is drawn with; the given transform and pen replace it.
        Islem& i = ekle(Islem::Metin);
        i.donusum = t;
        i.kalem = k;
        i.gliflar = {g};
    }
    // Starts with one empty page: a page break only appends another, and ekle() always finds a
    // last page.
    QList<Sayfa> sayfalar{Sayfa{}};

private:
    // The reference points into the page's list and holds only until the next operation is added;
    // callers fill it at once.
    Islem& ekle(Islem::Tur t) {
        Islem& i = sayfalar.last().emplace_back();
        i.tur = t;
        i.donusum = donusum_;
        i.kalem = kalem_;
        i.firca = firca_;
        return i;
    }
    QTransform donusum_;
    QPen kalem_;
    QBrush firca_;
};

constexpr int COZUNURLUK = 1200;  // as the documents' PDF device

class KayitAygiti : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &motor; }
    // The size of an A4 page in dots, so the document lays itself out as on its PDF device: 595 x
    // 842 points at 1200 dpi become 9917 x 14033.
    int metric(PaintDeviceMetric m) const override {
        const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Point);
        switch (m) {
            case PdmWidth: return qRound(a4.width() * COZUNURLUK / 72);
            case PdmHeight: return qRound(a4.height() * COZUNURLUK / 72);
            case PdmWidthMM: return 210;
            case PdmHeightMM: return 297;
            case PdmNumColors: return INT_MAX;
            case PdmDepth: return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return COZUNURLUK;
            case PdmDevicePixelRatio: return 1;
            default: return QPaintDevice::metric(m);
        }
    }
    // Mutable because paintEngine() is const but has to return an engine that records.
    mutable Kaydedici motor;
};

// The glyphs of a recorded text as the documents shape it: design metrics on a 72-dpi device.
QList<QGlyphRun> sekillendir(const QString& metin, const QFont& f, QPointF& taban) {
    // 72 dots per inch is 72 / 0.0254 = 2835 dots per metre once rounded. The image is never drawn
    // on; it only gives the layout its resolution.
    static QImage olcu = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(72.0 / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    QTextLayout l(metin, f, &olcu);
    QTextOption o;
    o.setUseDesignMetrics(true);
    o.setWrapMode(QTextOption::NoWrap);
    l.setTextOption(o);
    l.beginLayout();
    // Only one line is made, so the text must not break: wrapping is off and the width far exceeds
    // any text here.
    QTextLine s = l.createLine();
    s.setLineWidth(1e6);
    s.setPosition(QPointF(0, 0));
    l.endLayout();
    // A text item is placed by its baseline, a layout's glyphs from the top of their line. With a
    // baseline at 100 and an ascent of 9 the origin becomes 91, and the glyphs land on 100 again.
    taban.ry() -= s.ascent();
    return l.glyphRuns();
}

// Records what `belge` draws, page by page, and shapes its texts.
QList<Sayfa> kaydet(const std::function<void()>& belge) {
    KayitAygiti a;
    // The first callback starts a new recorded page, the second takes the runs of paragraphs.
    pdf::Aygit hedef{&a, [&] { a.motor.sayfalar.append(Sayfa{}); },
                     [&](const QTransform& t, const QPen& k, const QGlyphRun& g) {
                         a.motor.gliflar(t, k, g);
                     }};
    pdf::aygita_ciz(&hedef);
    belge();
    // The target lives on this function's stack, so it must be unset before returning; later
    // documents then go to their own files again.
    pdf::aygita_ciz(nullptr);
    // Shaped here, outside the timed replay, so the floor holds drawing and writing but no text
    // layout. Runs that came through gliflar() have their glyphs already.
    for (Sayfa& s : a.motor.sayfalar)
        for (Islem& i : s)
            if (i.tur == Islem::Metin && i.gliflar.isEmpty())
                i.gliflar = sekillendir(i.metin, i.font, i.nokta);
    return a.motor.sayfalar;
}

// Replays the recorded pages in order; a new QPdfWriter already stands on its first page, so a
// page is added only before the later ones.
void ciz(QPainter& p, QPdfWriter& w, const QList<Sayfa>& sayfalar) {
    for (int k = 0; k < sayfalar.size(); ++k) {
        if (k > 0) w.newPage();
        for (const Islem& i : sayfalar[k]) {
            // The recorded transform is the whole one, so it replaces the painter's and is not
            // combined with it.
            if (p.transform() != i.donusum) p.setTransform(i.donusum);
            p.setPen(i.kalem);
            p.setBrush(i.firca);
            switch (i.tur) {
                case Islem::Metin:
                    for (const QGlyphRun& g : i.gliflar) p.drawGlyphRun(i.nokta, g);
                    break;
                case Islem::Dikdortgen: p.drawRects(i.dikdortgenler); break;
                case Islem::Cizgi: p.drawLines(i.cizgiler); break;
                case Islem::Yol: p.drawPath(i.yol); break;
                case Islem::Resim: p.drawImage(i.hedef, i.resim, i.kaynak); break;
            }
        }
    }
}

// Written as a document is kept: into a new file beside `yol` that is synced and renamed
// over it, then the folder synced.
void yalin_pdf(const QList<Sayfa>& sayfalar, const QString& yol) {
    QSaveFile f(yol);
    // A floor that could not be written would give a meaningless ratio, so the program stops.
    if (!f.open(QIODevice::WriteOnly)) std::abort();
    {
        QPdfWriter w(&f);
        // The same resolution as the recording and no margins, so the recorded dots fall on the
        // same places. Set before the painter begins on the first page.
        w.setResolution(COZUNURLUK);
        w.setPageSize(QPageSize(QPageSize::A4));
        w.setPageMargins(QMarginsF(0, 0, 0, 0));
        w.setTitle(QStringLiteral("Belge"));
        w.setCreator(QStringLiteral("Tarvelo Rizu"));
        QPainter p(&w);
        ciz(p, w, sayfalar);
    }
    // The block above has ended the painter and the writer, which completes the PDF in f.
    // Committing earlier would keep an unfinished file.
    if (!f.commit()) std::abort();
    // The rename is an entry in the folder, which syncing the file does not cover.
    const int k = ::open(QFile::encodeName(QFileInfo(yol).absolutePath()).constData(), O_RDONLY);
    if (k < 0 || ::fsync(k) != 0) std::abort();
    ::close(k);
}

void Ekstre20Sayfa_yalin(benchmark::State& durum) {
    Ortam& o = ortam();
    const QString yol = o.klasor.filePath("ekstre_yalin.pdf");
    // Recorded once before the loop, with the same arguments as Ekstre20Sayfa, or the two times
    // could not be compared. The "sayfa" counters of both show whether the page counts agree.
    const QList<Sayfa> cizim = kaydet([&] {
        belgeler::ekstre_pdf(*o.v, o.cid, o.klasor.filePath("ekstre.pdf"), {}, {}, true,
                             "2025-12-31");
    });
    for (auto _ : durum) yalin_pdf(cizim, yol);
    durum.counters["sayfa"] = sayfalar(yol);
}
BENCHMARK(Ekstre20Sayfa_yalin)->Unit(benchmark::kMillisecond);

// The two above one after the other in each round, so that a busy machine slows both
// alike: the medians of each and of their ratio per round.
void Ekstre20Sayfa_oran(benchmark::State& durum) {
    Ortam& o = ortam();
    const QString yol = o.klasor.filePath("ekstre.pdf");
    const QString yalin = o.klasor.filePath("ekstre_yalin.pdf");
    const QList<Sayfa> cizim = kaydet([&] {
        belgeler::ekstre_pdf(*o.v, o.cid, yol, {}, {}, true, "2025-12-31");
    });
    // The library's own time for a round covers both writings; these lists keep them apart, in
    // milliseconds.
    std::vector<double> belge, taban, oran;
    for (auto _ : durum) {
        QElapsedTimer z;
        z.start();
        belgeler::ekstre_pdf(*o.v, o.cid, yol, {}, {}, true, "2025-12-31");
        belge.push_back(double(z.nsecsElapsed()) / 1e6);
        z.restart();
        yalin_pdf(cizim, yalin);
        taban.push_back(double(z.nsecsElapsed()) / 1e6);
        oran.push_back(belge.back() / taban.back());
    }
    // The list is taken by value because nth_element reorders it. With an even count this is the
    // upper of the two middle values: the third smallest of four.
    auto orta = [](std::vector<double> x) {
        std::nth_element(x.begin(), x.begin() + x.size() / 2, x.end());
        return x[x.size() / 2];
    };
    durum.counters["belge_ms"] = orta(belge);
    durum.counters["taban_ms"] = orta(taban);
    // The median of the ratios of single rounds, not the ratio of the two medians, so a slow spell
    // that hits both halves of a round cancels out.
    durum.counters["oran"] = orta(oran);
}
// At least four seconds of rounds, so that the medians rest on more values.
BENCHMARK(Ekstre20Sayfa_oran)->Unit(benchmark::kMillisecond)->MinTime(4.0);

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
    // The floor of the invoice, recorded and replayed in the same way as the statement's.
    const QList<Sayfa> cizim =
        kaydet([&] { belgeler::fatura_pdf(*o.v, o.fid, o.klasor.filePath("fatura.pdf")); });
    for (auto _ : durum) yalin_pdf(cizim, yol);
    durum.counters["sayfa"] = sayfalar(yol);
}
BENCHMARK(Fatura30Satir_yalin)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize() has taken its own flags out of argv; anything left is an unknown argument and
    // ends the run before the shared file is made.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Does nothing when the chosen benchmarks never asked for it.
    ortam_.reset();
    return 0;
}
