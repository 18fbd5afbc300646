#pragma once
// The reports page: aging, VAT summary, sales by customer and by product, and the exchange
// differences of the foreign-currency accounts; each as a table with its summary and
// note, exported to Excel, the aging also as PDF.
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "arayuz/ana/sayfa.h"
#include "arayuz/ortak/tablo.h"
#include "cekirdek/rapor.h"

class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;

namespace ortak {
class DonemSecici;
class Isci;
class Segment;
}  // namespace ortak

namespace raporlar {

struct Rapor {
    QString anahtar, etiket, ikon;
};
// The reports in list order.
extern const QList<Rapor> RAPORLAR;

struct YasTablosu;

}  // namespace raporlar

class RaporlarSayfasi : public Sayfa, public SayfaFiltre, public SayfaKur {
    Q_OBJECT
  public:
    explicit RaporlarSayfasi(AnaPencere* ana);

    // Computes the current report.
    void yenile() override;
    // Makes the report `ad` current; an unknown key changes nothing.
    void filtre(const QString& ad) override;
    // Recomputes the exchange differences when they are on screen.
    void kurlar_degisti() override;

    // Key of the current report ("yaslandirma" without one).
    QString _secili() const;
    void _kur_farki();
    // Writes the aging of the chosen side as PDF into "Çıktılar/Raporlar" and opens it.
    void _pdf();
    // Exports the table on screen under the report's title.
    void _excel();

    // Reference day of the aging and of the PDF's name; empty: today.
    QString _bugun;

    QListWidget* liste;
    QLabel* baslik;
    ortak::Segment* yon;
    ortak::DonemSecici* donem;
    QPushButton* pdf_b;
    QPushButton* excel_b;
    QLabel* aciklama;
    QStackedWidget* yigin;
    ortak::Tablo* t_yas;
    ortak::Tablo* t_kdv;
    ortak::Tablo* t_cari;
    ortak::Tablo* t_urun;
    ortak::Tablo* t_kur;
    QLabel* ozet;
    // Works out the aging off the screen's thread on a busy file.
    ortak::Isci* isci = nullptr;

  protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    // Narrows the list of reports to its icons where its labels would leave the widest
    // report's names too little room, and widens it again.
    void _liste_bicimi();
    int liste_tam_ = 0;  // the list's width with its labels
    bool liste_dar_ = false;

    void _yaslandirma();
    // The invoice report `k` from `o`.
    void _fatura_raporu(const QString& k, const rapor::FaturaOzeti& o, const QString& bas,
                        const QString& bit);
    void _kdv(const QString& bas, const QString& bit);
    void _kdv_goster(const rapor::KdvOzeti& oz);
    void _cari_satis(const rapor::FaturaOzeti& o, const QString& bas, const QString& bit);
    void _urun_satis(const rapor::FaturaOzeti& o, const QString& bas, const QString& bit);

    // The aging last worked out, with the file's state, the side and the day it stands for:
    // shown again at once while none of them moved.
    struct SonYas {
        rapor::Durum durum;
        QString yol, yon, gun;
        std::shared_ptr<const raporlar::YasTablosu> tablo;
    };
    std::optional<SonYas> son_yas_;
    // Each report's footer as shown: its totals by the export's column headers, by table.
    QHash<const QObject*, Kayit> altlar_;
    // The VAT summary last read on a worker, with the state of the invoices and the period
    // it stands for.
    struct SonKdv {
        rapor::FaturaDurumu durum;
        QString yol, bas, bit;
        rapor::KdvOzeti oz;
    };
    std::optional<SonKdv> son_kdv_;
};
