#pragma once
// The collections page: collections and payments by period, form and search text with a
// summary line; the cheque and note portfolio and its state changes; the record menu with
// receipt and cancel.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "arayuz/ana/sayfa.h"
#include "arayuz/ortak/tablo.h"
#include "cekirdek/kayit.h"
#include "cekirdek/odeme.h"
#include "cekirdek/rapor.h"

class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace veri {
class Veri;
}

namespace ortak {
class AramaKutusu;
class Isci;
class CariSecici;
class DonemSecici;
class Segment;
class TarihGiris;
}  // namespace ortak

class TahsilatSayfasi : public Sayfa, public SayfaFiltre {
    Q_OBJECT
  public:
    explicit TahsilatSayfasi(AnaPencere* ana);

    void yenile() override;
    // "tahsilat", "odeme" or "evrak" preselects that view; anything else changes nothing.
    void filtre(const QString& ad) override;

    // Row menus of the record list and of the cheque and note list.
    ortak::MenuOgeleri _menu(const Kayit& r);
    ortak::MenuOgeleri _evrak_menu(const Kayit& r);
    // Writes and opens the record's receipt.
    void makbuz(const Kayit& r);
    // Cancels the record after the question.
    void iptal(const Kayit& r);
    // Moves a cheque or note to state `yeni`, asking first where the state needs it.
    void evrak_durum_yap(const Kayit& r, const QString& yeni);

    ortak::Segment* gor;
    ortak::AramaKutusu* ara;
    ortak::DonemSecici* donem;
    QComboBox* sekil;
    QComboBox* evrak_durum;
    QPushButton* menu_b;
    QPushButton* odeme_b;
    QPushButton* tahsilat_b;
    QStackedWidget* yigin;
    ortak::Tablo* tablo;
    ortak::Tablo* evrak;
    QLabel* ozet;

  private:
    // The records of the list's other filters, read once while the file stays as it was;
    // each search key filters them here.
    struct Okunan {
        QStringList anahtar;
        std::optional<rapor::Durum> durum;
        Kayitlar satirlar;
        std::vector<odeme::AramaMetinleri> metinler;
    };
    std::optional<Okunan> okunan_;
    // A busy year's records are read on a worker; the filters and state asked for.
    ortak::Isci* isci;
    std::optional<std::pair<QStringList, rapor::Durum>> bekleyen_;
};

// The small dialog of a cheque or note move: its date and, for "tahsil" / "odendi", the
// cash or bank account (those that take the paper's currency `para`), for "ciro" the
// endorsee.
class EvrakIslem : public QDialog {
    Q_OBJECT
  public:
    EvrakIslem(veri::Veri& v, const QString& yeni, QWidget* ust = nullptr,
               const QString& para = QStringLiteral("TRY"));

    void _tamam();

    veri::Veri& v;
    ortak::TarihGiris* tarih;
    QComboBox* hesap;                   // empty unless "tahsil" / "odendi"
    ortak::CariSecici* cari = nullptr;  // only for "ciro"
    QPushButton* tamam_b;
    QPushButton* vazgec_b;
};
