#pragma once
// Product or service card: the fields that fill an invoice line.
#include <QDialog>
#include <optional>

#include "arayuz/ortak/degisiklik.h"
#include "cekirdek/kayit.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace veri {
class Veri;
}

namespace ortak {
class ParaGiris;
class Segment;
}  // namespace ortak

// Modal dialog over one row of `urun`: without `uid` it adds a product, with it it edits
// that one. Accepted means saved; `uid` then holds the product's id. A stored VAT rate or
// currency that the lists do not offer shows as an extra item and is kept unless another
// item is chosen.
class UrunForm : public ortak::KayitPenceresi {
    Q_OBJECT
  public:
    explicit UrunForm(veri::Veri& v, std::optional<qint64> uid = {}, QWidget* ust = nullptr);

    veri::Veri& v;
    std::optional<qint64> uid;

    ortak::Segment* tur;
    QLineEdit* ad;
    QLineEdit* kod;
    QComboBox* birim;
    ortak::ParaGiris* satis;
    ortak::ParaGiris* alis;
    QComboBox* para;
    QComboBox* kdv;
    QCheckBox* aktif;
    QPushButton* vazgec;
    QPushButton* kaydet;

    // The product as a record map for the core.
    Kayit _veri() const;
    // Writes through the core and accepts; a refusal is shown and the dialog stays open.
    void _kaydet();

  private:
    void _doldur(const Kayit& r);
    // Index of the stored value's own item in `para` and `kdv` (-1: none added).
    int para_ek_ = -1;
    int kdv_ek_ = -1;
};
