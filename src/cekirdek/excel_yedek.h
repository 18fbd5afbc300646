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
    // Unit-price columns: numbers shown with 2 to 4 places.
    void fiyat(const QSet<int>& sutunlar);

  private:
    void yeni_sayfa();
    void satir_yaz(const QVariant* satir, int n);
    xlsx::Yazici& wb_;
    QString ad_;
    QStringList basliklar_;
    QHash<int, double> genislik_;
    int en_cok_;
    xlsx::SayfaYazici* s_ = nullptr;
    xlsx::Bicim para_b_, tarih_b_, fiyat_b_, yalin_;
    std::vector<char> tur_;  // per column: 1 money, 2 date, 3 price, 0 none of them
    int r_ = 1;
};

}  // namespace excel_yedek
