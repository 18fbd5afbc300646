#pragma once
// A small flowing page layout for PDF documents: styled paragraphs, spacers,
// images, keep-together groups and tables that break only between rows and
// repeat their header rows. All lengths are in points (1/72 inch).
#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include "cekirdek/hata.h"

class QGlyphRun;
class QPainter;
class QPaintDevice;
class QPen;
class QTransform;
class QTextLayout;

namespace pdf {

inline constexpr double MM = 72.0 / 25.4;  // points in one millimetre
inline double mm(double x) { return x * MM; }

enum class Hiza { Sol, Orta, Sag };
enum class Dikey { Ust, Orta, Alt };

// A font face registered under a name ("DejaVu", "DejaVu-Bold", ...).
struct YaziYuzu {
    QString aile;  // Qt font family
    bool kalin = false;
};
// Registers `ad` for a TrueType file; false when the file is missing or not a font.
bool yazi_kaydet(const QString& ad, const QString& dosya, bool kalin);
// Registers `ad` for a family Qt already knows (built-in fallback faces).
void yazi_esle(const QString& ad, const QString& aile, bool kalin);
// Declares the bold face used by <b> inside a paragraph set in `normal`.
void kalin_yuz(const QString& normal, const QString& kalin);

struct Stil {
    QString ad;
    QString yazi;      // registered face name
    double boy = 10;   // font size
    double satir = 12; // leading
    QColor renk = Qt::black;
    Hiza hiza = Hiza::Sol;
};

struct SayfaBilgi {
    int no = 1;            // page number from 1
    QSizeF boyut;          // page size
    double sol = 0, sag = 0, ust = 0, alt = 0;  // margins
};

class Baglam;

class Blok {
public:
    virtual ~Blok() = default;
    // Height when laid out `gen` wide.
    virtual double yukseklik(Baglam& b, double gen) = 0;
    // Width the block takes (paragraphs fill `gen`; tables and images their own).
    virtual double genislik(Baglam&, double gen) { return gen; }
    virtual void ciz(Baglam& b, QPainter& p, double x, double y, double gen) = 0;
    // Splits into a part that fits `kalan` and the rest; nullopt when it cannot split there.
    virtual std::optional<std::pair<std::shared_ptr<Blok>, std::shared_ptr<Blok>>> bol(
        Baglam&, double /*gen*/, double /*kalan*/) {
        return std::nullopt;
    }
    virtual bool bosluk_mu() const { return false; }
};
using BlokP = std::shared_ptr<Blok>;
using Bloklar = QList<BlokP>;

// Paragraph in a small markup: <b>…</b>, <font color="#RRGGBB" size="7">…</font>,
// <br/>, and the entities &amp; &lt; &gt;. Data values go through `kacis` first.
BlokP paragraf(const QString& isaretli, const Stil& stil);
// Text made safe for the markup (line feeds become line breaks).
QString kacis(const QString& s);
BlokP bosluk(double yukseklik);
// Image drawn `gen` × `yuk` from encoded bytes; nullptr when the bytes are no image.
BlokP resim(const QByteArray& veri, double gen, double yuk);
BlokP bir_arada(const Bloklar& bloklar);
// Width and height `b` takes when laid out `gen` wide in the page frame.
QSizeF olcu(const BlokP& b, double gen);

// ---- Tables ----------------------------------------------------------------

struct HucreAraligi {  // columns c0..c1 and rows r0..r1, negative counts from the end
    int c0 = 0, r0 = 0, c1 = -1, r1 = -1;
};

class Tablo : public Blok {
public:
    // Rows of cells; each cell is a list of blocks (possibly empty).
    Tablo(QList<QList<Bloklar>> hucreler, QList<double> sutunlar);

    Tablo& tekrar(int satir_sayisi) { tekrar_ = satir_sayisi; return *this; }
    Tablo& satir_yuksekligi(int satir, double yuk);
    Tablo& arka(HucreAraligi a, const QColor& renk);
    Tablo& dolgu(HucreAraligi a, std::optional<double> sol, std::optional<double> sag,
                 std::optional<double> ust, std::optional<double> alt);
    Tablo& dikey(HucreAraligi a, Dikey d);
    Tablo& cizgi_alt(HucreAraligi a, double kalinlik, const QColor& renk);
    Tablo& cizgi_ust(HucreAraligi a, double kalinlik, const QColor& renk);
    Tablo& kutu(HucreAraligi a, double kalinlik, const QColor& renk);
    Tablo& birlestir(HucreAraligi a);  // span: the top-left cell covers the range
    // In a cell a table stands at the left; in the page frame it is centred.
    Tablo& sola(bool s = true) { sola_ = s; return *this; }

    double yukseklik(Baglam& b, double gen) override;
    double genislik(Baglam&, double) override { return toplam_genislik(); }
    void ciz(Baglam& b, QPainter& p, double x, double y, double gen) override;
    std::optional<std::pair<BlokP, BlokP>> bol(Baglam& b, double gen, double kalan) override;

    double toplam_genislik() const;
    int satir_sayisi() const;
    bool sola_mi() const { return sola_; }

private:
    struct HucreStil {
        double sol = 6, sag = 6, ust = 3, alt = 3;
        Dikey dikey = Dikey::Alt;
        std::optional<QColor> arka;
    };
    struct Cizgi {
        enum Tur { Alt, Ust, Kutu } tur;
        int c0, r0, c1, r1;
        double kalinlik;
        QColor renk;
    };
    struct Kapsam {
        int c0, r0, c1, r1;
    };
    void normalle(HucreAraligi& a) const;
    // Calls `f` with the style of every cell of `a`.
    void stil_uygula(HucreAraligi a, const std::function<void(HucreStil&)>& f);
    Tablo& cizgi_ekle(Cizgi::Tur tur, HucreAraligi a, double kalinlik, const QColor& renk);
    const Kapsam* kapsam(int c, int r) const;
    QList<double> satir_boylari(Baglam& b);
    double hucre_genisligi(int c, int r) const;
    std::shared_ptr<Tablo> parca(int bas, int bit) const;  // header rows + rows [bas, bit)
    // The first row after the header rows that this table still holds (see `bol`).
    int ilk() const { return std::max(tekrar_, ilk_); }
    // Lines and spans by their first row, found once for a table and the rests split from it.
    struct Dizin;
    const Dizin& dizin() const;

    QList<QList<Bloklar>> hucreler_;
    QList<double> sutunlar_;
    QList<QList<HucreStil>> stil_;
    QList<Cizgi> cizgiler_;
    QList<Kapsam> kapsamlar_;
    QMap<int, double> sabit_;
    int tekrar_ = 0;
    bool sola_ = false;
    QList<double> olcu_;  // cached row heights
    mutable QList<int> kapsam_dizini_;  // span of each cell (row-major), -1 for none
    // The rest of a table split over pages shares the whole table's rows and holds the
    // header rows and those from `ilk_` on, so a long table is not copied once a page.
    int ilk_ = 0;
    mutable std::shared_ptr<const Dizin> dizin_;
};
using TabloP = std::shared_ptr<Tablo>;
TabloP tablo(QList<QList<Bloklar>> hucreler, QList<double> sutunlar);

// ---- Document -------------------------------------------------------------

struct Belge {
    QPageSize boyut = QPageSize(QPageSize::A4);
    bool yatay = false;
    double sol = mm(14), sag = mm(14), ust = mm(12), alt = mm(17);
    double ic_bosluk = 6;  // frame padding on each side
    QString baslik;
    QString yazar;
    // Drawn on every page (footer, page number).
    std::function<void(QPainter&, const SayfaBilgi&)> suslu;
};

// The file system refused the document's file (read-only folder, file held open).
class DosyaYazilamadi : public hata::DegerHatasi {
  public:
    using DegerHatasi::DegerHatasi;
};

// Lays `hikaye` out over pages and writes the PDF to `yol` through a temporary
// file in the same folder. Throws DosyaYazilamadi when the file cannot be written,
// hata::DegerHatasi when the document cannot be drawn. Returns the number of pages.
// Reports its pages (ilerleme); stopped (ilerleme::Durduruldu) it leaves nothing.
int yaz(const Belge& belge, const Bloklar& hikaye, const QString& yol);

// Where `yaz` draws instead of a PDF file while one is set on this thread (a benchmark
// records a document's drawing once): the painter is begun on `aygit`, `yeni_sayfa` is
// called between pages and no file is written.
struct Aygit {
    QPaintDevice* aygit = nullptr;
    std::function<void()> yeni_sayfa;
    // Paragraphs draw glyph runs, which reach a paint engine without their text: each run
    // is also handed here, with the painter's transform and pen, before it is drawn.
    std::function<void(const QTransform&, const QPen&, const QGlyphRun&)> gliflar;
};
void aygita_ciz(Aygit* a);

// Draws one line of text at a baseline (page decorations).
// `x` is where the line starts (Sol) or ends (Sag); `taban` its baseline.
void metin_ciz(QPainter& p, const QString& yazi, double boy, const QColor& renk, const QString& metin,
               double x, double taban, Hiza hiza = Hiza::Sol);
// Width of one line of text in a registered face.
double metin_genisligi(const QString& yazi, double boy, const QString& metin);

}  // namespace pdf
