#pragma once
// PDF documents: invoice or proforma, account statement, collection or payment
// receipt, balance reconciliation letter and aging report, all on one page frame.
//
// Every document function reads the open data file (it writes nothing there), lays
// the whole document out in memory and writes the file at `yol` in one step; the
// path is returned. Any error (a missing record, a file that cannot be written)
// reaches the caller. Dates are ISO texts; an empty `bugun_` means today.
#include <QColor>
#include <QList>
#include <QPainter>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

#include "cekirdek/kayit.h"
#include "cekirdek/pdf_duzen.h"

namespace veri {
class Veri;
}

namespace belgeler {

// ---- Documents ------------------------------------------------------------------

QString fatura_pdf(veri::Veri& v, qint64 fid, const QString& yol);
QString ekstre_pdf(veri::Veri& v, qint64 cid, const QString& yol, const QString& bas = {},
                   const QString& bit = {}, bool detayli = true, const QString& bugun_ = {});
QString makbuz_pdf(veri::Veri& v, qint64 oid, const QString& yol);
QString mutabakat_pdf(veri::Veri& v, qint64 cid, const QString& yol, const QString& tarih = {},
                      int son_cevap_gun = 15, const QString& bugun_ = {});
QString yaslandirma_pdf(veri::Veri& v, const QString& yol,
                        const QString& yon = QStringLiteral("alacak"), const QString& bugun_ = {});

// ---- Frame ----------------------------------------------------------------------

inline const QColor VURGU{0x1F, 0x4E, 0x79};  // accent
inline const QColor ACIK{0xEE, 0xF3, 0xF8};   // light fill
inline const QColor CIZGI{0xC9, 0xD3, 0xDE};  // rules and borders
inline const QColor GRI{0x5B, 0x65, 0x73};    // small text, footer

inline const QString YAZAR = QStringLiteral("Tarvelo Rizu");

// (regular, bold): "DejaVu" and "DejaVu-Bold" from the resource folder, registered on
// first use; "Helvetica" and "Helvetica-Bold" for the rest of the process when either
// file is missing or unusable.
std::pair<QString, QString> _font();

// The paragraph styles by key: n, k, b, baslik, firma, sag, sagb, orta, metin, hb, hbs.
class Stiller {
  public:
    const pdf::Stil& operator[](const QString& ad) const;
    QStringList anahtarlar() const;
    void ekle(const pdf::Stil& s) { liste_.append(s); }

  private:
    QList<pdf::Stil> liste_;
};
Stiller _stiller();

// A data value as paragraph text: no value, empty text and the number zero give the
// empty text; & < > become entities and line feeds line breaks.
QString _e(const QVariant& s);
// 2024-03-05 (also with a time after it) -> 05.03.2024; empty -> empty; anything
// else unchanged.
QString _tarih(const QVariant& t);
// An amount in kuruş without a currency sign: 123456 -> 1.234,56.
QString _tutar(qint64 k);
// A rate with the places it was computed with, at least 2 and at most 4:
// 10 -> 10,00, 7,5 -> 7,50, 7,1234 -> 7,1234.
QString _oran(const QVariant& d);
// The non-empty parts joined by "  ·  ": an empty company title leaves no bare dot.
QString _noktali(const QStringList& parcalar);
// Today's ISO date unless `bugun_` gives one.
QString _bugun(const QString& bugun_);
// Text width: page width less both side margins (182 mm, landscape 269 mm).
double _W(bool yatay = false);

// Page template: A4 (landscape when `yatay`), margins 14/14/12/17 mm, title and author.
pdf::Belge _doc(const QString& baslik = {}, bool yatay = false);
using Suslu = std::function<void(QPainter&, const pdf::SayfaBilgi&)>;
// Footer of every page: `baslik_alt` at the left, "Sayfa " and the number at the right,
// a thin rule above them.
Suslu _ust_alt(const QString& baslik_alt = {});
// Lays `hikaye` out on `belge` with the footer `baslik_alt` and writes `yol`.
QString _yaz(pdf::Belge belge, const pdf::Bloklar& hikaye, const QString& yol,
             const QString& baslik_alt);

// ---- Shared blocks ----------------------------------------------------------------

// The company logo fitted into `gen` × `yuk`; nullptr when there is no readable logo.
pdf::BlokP _logo(veri::Veri& v, double gen = pdf::mm(38), double yuk = pdf::mm(20));
// Company title and details (two paragraphs).
pdf::Bloklar _firma_blok(veri::Veri& v, const Stiller& st);
// Heading, title, address, tax and contact paragraphs of an account row.
pdf::Bloklar _cari_blok(const Kayit& c, const Stiller& st,
                        const QString& baslik = QStringLiteral("SAYIN"));
// A framed one-cell table `gen` wide on `arka`.
pdf::TabloP _kutu(const pdf::Bloklar& ic, double gen, const QColor& arka = ACIK);
// Label/value rows, `gen` wide.
pdf::TabloP _bilgi_tablo(const QList<std::pair<QString, QString>>& satirlar, const Stiller& st,
                         double gen);
// Small grey table of the lines of one invoice row of a statement.
pdf::TabloP _kalem_tablo(const Kayit& r, const Stiller& st, double gen);

// Tax line ("V.D.: …  VKN: …") and place ("ilçe / il") of a card.
QString _vergi_satiri(const Kayit& k);
QString _yer(const Kayit& k);

}  // namespace belgeler
