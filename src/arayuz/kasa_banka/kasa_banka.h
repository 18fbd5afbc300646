#pragma once
// Cash and bank accounts: balances, movements, transfers, other income and expense.
// Every amount is shown in its account's own currency; totals are kept per currency.
#include <QDialog>
#include <QString>
#include <optional>

#include "arayuz/ana/sayfa.h"
#include "arayuz/ortak/degisiklik.h"
#include "arayuz/ortak/tablo.h"
#include "cekirdek/odeme.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSplitter;
class QPushButton;

namespace veri {
class Veri;
}

namespace ortak {
class BilgiKutusu;
class DonemSecici;
class Isci;
class ParaGiris;
class Segment;
class TarihGiris;
}  // namespace ortak

// Adds a cash, bank or POS account (`hid` none) or changes account `hid`.
class HesapForm : public ortak::KayitPenceresi {
    Q_OBJECT
  public:
    HesapForm(veri::Veri& v, std::optional<qint64> hid = std::nullopt, QWidget* ust = nullptr);

    // Handler of "Kaydet": accepts only after the core stored the account.
    void _kaydet();

    veri::Veri& v;
    std::optional<qint64> hid;  // after a successful add: the new account's id
    ortak::Segment* tur;
    QLineEdit* ad;
    QLineEdit* banka;
    QLineEdit* sube;
    QLineEdit* iban;
    QComboBox* para;
    ortak::ParaGiris* acilis;
    QWidget* acilis_alan;
    QCheckBox* aktif;
    QPushButton* kaydet_b;
};

// One transfer ("virman"), income ("gelir") or expense ("gider") on the accounts.
class VirmanForm : public ortak::KayitPenceresi {
    Q_OBJECT
  public:
    VirmanForm(veri::Veri& v, std::optional<qint64> kaynak = std::nullopt, QWidget* ust = nullptr,
               const QString& tur = QStringLiteral("virman"));

    // Handler of "Kaydet": hands the entry to the core; accepts when it was stored.
    void _kaydet();
    // Shows the note on a transfer between accounts of two currencies.
    void _para_denetle();

    veri::Veri& v;
    QString tur;
    QComboBox* kaynak;
    QComboBox* hedef;
    ortak::ParaGiris* tutar;
    ortak::TarihGiris* tarih;
    QLineEdit* aciklama;
    ortak::BilgiKutusu* para_uyari;  // only for a transfer
    QPushButton* kaydet_b;
};

// The cash and bank page: accounts with their balances on the left, the chosen account's
// movements over a period on the right.
class KasaBankaSayfasi : public Sayfa {
    Q_OBJECT
  public:
    explicit KasaBankaSayfasi(AnaPencere* ana);

    void yenile() override;
    void hareket_yenile();
    void _hesaplari_goster(const Kayitlar& hs);
    void _hareketleri_goster(const odeme::HesapEkstre& e, const QString& bas, const QString& pb);
    ortak::MenuOgeleri _hareket_menu(const Kayit& r);
    void _sil(const Kayit& r);
    void yeni();
    void duzenle(qint64 hid);
    void islem(const QString& tur);

    QLabel* toplam;
    ortak::Tablo* hesap;
    QLabel* hesap_ad;
    ortak::DonemSecici* donem;
    ortak::Tablo* hareketler;
    QPushButton* excel_b;
    // A busy year's balances and movements are read on workers.
    ortak::Isci* hesap_isci;
    ortak::Isci* hareket_isci;
    QSplitter* bolme;

  private:
    // Widens the account list (up to half the page) until its names and kinds show whole,
    // unless the user moved the divider.
    void _hesaplara_yer();
    bool bolme_elle_ = false;
};

// "Toplam: " and the balances of the active accounts summed per currency, lira first,
// then the other codes in order.
QString hesap_toplami(const Kayitlar& hesaplar);
