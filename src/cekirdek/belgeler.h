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

// The paragraph styles by key: n, k, b, baslik, firma, sag, sagb, orta, metin, hb, hbs.
class Stiller {
  public:
    const pdf::Stil& operator[](const QString& ad) const;
    QStringList anahtarlar() const;
    void ekle(const pdf::Stil& s) { liste_.append(s); }

  private:
    QList<pdf::Stil> liste_;
};

}  // namespace belgeler
