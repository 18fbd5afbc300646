#pragma once
// The products page: the product and service list that invoice lines are filled from,
// with search, passive filter, Excel export and import, and the product dialog.
#include "arayuz/ana/sayfa.h"
#include "cekirdek/kayit.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace ortak {
class AramaKutusu;
class Tablo;
}  // namespace ortak

class UrunlerSayfasi : public Sayfa, public SayfaUrun {
    Q_OBJECT
  public:
    explicit UrunlerSayfasi(AnaPencere* ana);

    // Reloads the list with the search text and the passive filter as they stand.
    void yenile() override;
    // Product dialog for a new product / for product `uid`; reloads when saved.
    void yeni();
    void duzenle(qint64 uid) override;
    // Asks, then deletes the product of row `r` or makes it passive, and reloads.
    void sil(const Kayit& r);
    // Imports products from a workbook the user chooses and reports the counts.
    void _ice_al();

    ortak::AramaKutusu* ara;
    QCheckBox* pasif;
    QPushButton* excel;
    QPushButton* yeni_b;
    ortak::Tablo* tablo;
    QLabel* ozet;

  private:
    // After a change of products: every page is stale, this one reloads.
    void _degisti();
};
