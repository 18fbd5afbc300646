#pragma once
// Readable Excel copy of a backup: every record of a data file in eight sheets,
// amounts in currency units, dates as date cells. For reading only; restores
// always use the .kovd copy.
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <initializer_list>
#include <vector>

#include "cekirdek/xlsx.h"

namespace excel_yedek {

// Sheet names, in workbook order.
extern const QStringList SAYFALAR;

// Writes the workbook of the data file `kaynak_db` (opened read-only, never
// changed) to `yol`. The workbook is written under `yol` + ".yaziliyor.xlsx" in
// the same folder and renamed into place once complete; nothing appears under
// `yol` before that. A sheet holds at most `en_cok_satir` rows, its header row
// included; a list that has more continues on sheets of the same name with " (2)",
// " (3)" … Any error passes to the caller unchanged. `ilerleme`, when given, hears
// now and then the rows written so far and the rows to write (it must not throw).
void yaz(const QString& kaynak_db, const QString& yol, int en_cok_satir = xlsx::EN_COK_SATIR,
         const std::function<void(qint64 yapilan, qint64 toplam)>& ilerleme = {});

// The text of `yedek.EXCEL_HATA` for the workbook named `dosya_adi` that could not
// be written because of `e`: the file counts as possibly open in another program
// only when access to it was refused.
QString hata_metni(const QString& dosya_adi, const std::exception& e);

// An amount in minor units as currency units (k / 100, two places); none for
// no value. hata::DegerHatasi for a value that is no whole number.
QVariant _tl(const QVariant& k);
// A stored date (its first ten characters read as YYYY-MM-DD) as a QDate; a
// value that does not read so comes back unchanged; none for no value or "".
QVariant _tarih(const QVariant& t);

// One sheet written row by row as the rows come: the styled header row frozen
// at A2, then each row given to `satir`. `para`, `tarih` and `genislik` as for `_sayfa`;
// past `en_cok_satir` rows (header included) the list goes on in a next sheet.
class SayfaAkisi {
  public:
    SayfaAkisi(xlsx::Yazici& wb, const QString& ad, const QStringList& basliklar,
               const QSet<int>& para = {}, const QSet<int>& tarih = {},
               const QHash<int, double>& genislik = {}, int en_cok_satir = xlsx::EN_COK_SATIR);
    void satir(const QVariantList& satir);
    void satir(std::initializer_list<QVariant> satir);

  private:
    void yeni_sayfa();
    void satir_yaz(const QVariant* satir, int n);
    xlsx::Yazici& wb_;
    QString ad_;
    QStringList basliklar_;
    QHash<int, double> genislik_;
    int en_cok_;
    xlsx::SayfaYazici* s_ = nullptr;
    xlsx::Bicim para_b_, tarih_b_, yalin_;
    std::vector<char> tur_;  // per column: 1 money, 2 date, 0 neither
    int r_ = 1;
};

// Appends one complete sheet: the styled header row frozen at A2, then the
// rows. `para`: 0-based columns with the money format (also on empty cells);
// `tarih`: columns whose date values get the date format; `genislik`: column
// widths by 0-based index, the others max(12, header length + 4).
void _sayfa(xlsx::Yazici& wb, const QString& ad, const QStringList& basliklar,
            const QList<QVariantList>& satirlar, const QSet<int>& para = {},
            const QSet<int>& tarih = {}, const QHash<int, double>& genislik = {},
            int en_cok_satir = xlsx::EN_COK_SATIR);

}  // namespace excel_yedek
