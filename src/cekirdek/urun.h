#pragma once
// Products and services that fill invoice lines. No stock is kept.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "cekirdek/hata.h"
#include "cekirdek/kayit.h"

namespace veri {
class Veri;
}

namespace urun {

class UrunHatasi : public hata::DegerHatasi {
  public:
    using DegerHatasi::DegerHatasi;
};

// Keys a caller may write, in this order.
extern const QStringList ALANLAR;

// Adds a product; an empty code gets "U" + the counter `urun_kod` in five digits.
qint64 ekle(veri::Veri& v, const Kayit& d);
// Writes the keys of `d` that are product fields; other columns keep their values.
void guncelle(veri::Veri& v, qint64 uid, const Kayit& d);
// "pasif" when invoice lines name the product (it is made passive), else "silindi".
QString sil(veri::Veri& v, qint64 uid);
Kayit getir(veri::Veri& v, qint64 uid);  // UrunHatasi when missing
// Active products (all with `pasif`), searched by name or code under Turkish case
// rules, ordered by name.
Kayitlar liste(veri::Veri& v, const QVariant& ara = {}, bool pasif = false);
// The active product with that whole name (Turkish case folded), if any.
std::optional<Kayit> ad_ile_bul(veri::Veri& v, const QVariant& ad);

}  // namespace urun
