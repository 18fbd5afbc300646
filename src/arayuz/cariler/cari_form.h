#pragma once
// Account card: creating a customer or supplier with an opening balance, or editing the
// card of an existing account.
#include <QDialog>
#include <optional>

#include "arayuz/ortak/degisiklik.h"
#include "cekirdek/kayit.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace veri {
class Veri;
}

namespace ortak {
class KurGiris;
class ParaGiris;
class Segment;
class TarihGiris;
}  // namespace ortak

// Modal dialog over one row of `cari`. Without `cid` it creates an account (preset from
// `varsayilan`, e.g. {"tur": "tedarikci"}); with it, it edits that account. Accepted
// means saved; `cid` then holds the saved account's id.
class CariForm : public ortak::KayitPenceresi {
    Q_OBJECT
  public:
    CariForm(veri::Veri& v, std::optional<qint64> cid = {}, QWidget* ust = nullptr,
             Kayit varsayilan = {});

    veri::Veri& v;
    std::optional<qint64> cid;

    // Above the tabs.
    ortak::Segment* tur;
    QCheckBox* aktif;
    QTabWidget* sekmeler;
    // "Genel".
    QLineEdit* unvan;
    QLineEdit* kod;
    QLineEdit* vno;
    QLabel* vno_durum;
    QLineEdit* vd;
    QLineEdit* yetkili;
    QComboBox* grup;
    QComboBox* para;
    QLineEdit* tel;
    QLineEdit* tel2;
    QLineEdit* eposta;
    // "Adres".
    QPlainTextEdit* adres;
    QComboBox* il;
    QComboBox* ilce;
    QLineEdit* posta;
    QLineEdit* ulke;
    QLineEdit* web;
    // "Ödeme ve bakiye", with the opening balance of a new account.
    QSpinBox* vade;
    ortak::ParaGiris* risk;
    QLineEdit* iban;
    QWidget* acilis_kutu;
    ortak::ParaGiris* acilis;
    QWidget* acilis_lb;
    QComboBox* acilis_yon;
    ortak::TarihGiris* acilis_tarih;
    ortak::KurGiris* acilis_kur;
    QWidget* acilis_kur_alan;
    // "Notlar".
    QPlainTextEdit* notlar;

    QPushButton* vazgec;
    QPushButton* kaydet;

    // Opening-balance caption and rate row after the chosen currency.
    void _para_degisti();
    // District list of province `il`, keeping the district text.
    void _il_degisti(const QString& il);
    // Verdict on the tax or identity number under its field.
    void _vno_bak(const QString& s);
    // Fills the card's fields (not the opening balance) from a row or preset map.
    void _doldur(const Kayit& r);
    // The card as a record map for the ledger.
    Kayit _veri() const;
    // Validates, asks about warnings and a shared tax number, writes, accepts.
    void _kaydet();

  private:
    QLabel* acilis_etiket_;
    // The stored term, kept when the field was not touched and the term is out of range.
    std::optional<qint64> vade_kayitli_;
    bool vade_dokunuldu_ = false;
};
