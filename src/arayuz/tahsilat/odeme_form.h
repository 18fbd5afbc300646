#pragma once
// The collection and payment dialog: direction, account, date, amount, currency and
// rate, the account rate of a foreign-currency account paid in another currency, the
// payment kind with its cash / bank account or cheque details, an optional open invoice,
// a description, the balance preview and, on request, the receipt.
#include <QDialog>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include "arayuz/ortak/degisiklik.h"
#include "cekirdek/kayit.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace veri {
class Veri;
}

namespace ortak {
class CariSecici;
class Isci;
class KurGiris;
class KurKaynagi;
class ParaGiris;
class Segment;
class TarihGiris;
}  // namespace ortak

// Carries the answer of the form's rate fetch to the GUI thread: the rate (an Ondalik,
// or no value), the list date or the failure message, and the number of the request.
class OdemeKurSinyali : public QObject {
    Q_OBJECT
  Q_SIGNALS:
    void geldi(const QVariant& k, const QString& m, quint64 no);
};

class OdemeForm : public ortak::KayitPenceresi {
    Q_OBJECT
  public:
    // `yon`, `cari_id`, `fatura_id` and `tutar_k` preset a new record; with `oid` the
    // stored record is loaded instead (OdemeHatasi when it does not exist).
    explicit OdemeForm(veri::Veri& v, const QString& yon = QStringLiteral("tahsilat"),
                       std::optional<qint64> cari_id = std::nullopt,
                       std::optional<qint64> oid = std::nullopt,
                       std::optional<qint64> fatura_id = std::nullopt, QWidget* ust = nullptr,
                       std::optional<qint64> tutar_k = std::nullopt);
    ~OdemeForm() override;

    veri::Veri& v;
    std::optional<qint64> oid;

    QLabel* baslik;
    ortak::Segment* yon;
    ortak::CariSecici* cari;
    QLabel* bakiye;
    ortak::TarihGiris* tarih;
    ortak::ParaGiris* tutar;
    QComboBox* para;
    ortak::ParaGiris* kur;
    ortak::KurKaynagi* kur_kaynak;  // where the payment rate comes from (its tooltip)
    QPushButton* kur_dugme;
    QWidget* kur_alan;
    ortak::KurGiris* cari_kur;
    QWidget* cari_kur_alan;
    QLabel* karsilik;
    ortak::Segment* sekil;
    QComboBox* hesap;
    QWidget* hesap_alan;
    QFrame* evrak;
    QLineEdit* evrak_no;
    QLineEdit* evrak_banka;
    ortak::TarihGiris* evrak_vade;
    QLineEdit* evrak_borclu;
    QComboBox* fatura;
    QLabel* fatura_acik;  // what the chosen invoice has open (hidden without one)
    QLineEdit* aciklama;
    QPushButton* vazgec_b;
    QPushButton* makbuz_b;
    QPushButton* kaydet_b;

    OdemeKurSinyali* _kur_sinyal;
    bool _yukleniyor = false;
    // Invoice of the loaded record, or the one the form was opened for: stays offered
    // though nothing is left to pay on it.
    std::optional<qint64> _fid;
    // Cash / bank account and kind of the loaded record: offered for that kind even when
    // inactive or of another type, so the record can be saved as it stands.
    std::optional<qint64> _hesap_id;
    QString _sekil;
    // Every cash / bank account as offered. On a busy file their balances come from a
    // worker: until then (`_bakiyeli` false) the entries say they are being worked out.
    Kayitlar _hesaplar;
    bool _bakiyeli = false;
    ortak::Isci* _hesap_isci;

    void _yon_degisti();
    void _cari_degisti();
    void _doviz_guncelle();
    void _bakiye_yaz();
    void _para_degisti(const QString& p);
    void _kur_al();
    void _kur_geldi(const QVariant& k, const QString& m, quint64 no);
    void _sekil_degisti();
    void _hesaplari_oku();
    void _hesap_metinleri();
    void _doldur(const Kayit& o);
    void _kaydet(bool makbuz = false);
    void _acik_yaz();
    // The record map handed to the core.
    Kayit _kayit() const;

    // Rate fetches of the form still running on worker threads (for tests).
    static int _suren_getirmeler();

  private:
    struct Kanal;
    std::shared_ptr<Kanal> kanal_;
    quint64 _kur_no = 0;   // number of the rate request whose answer counts
    bool _kur_bekliyor = false;     // its answer is still to come
    QString _kur_para, _kur_tarih;  // what it asked for
    QString _onceki_para;  // currency before the latest change
    // Forgets the rate request on its way (its answer will be dropped).
    void _kur_birak();
};

namespace tahsilat {

// Writes the receipt of record `oid` into "Çıktılar/Makbuzlar" and opens it; a file that
// cannot be written (open in a viewer) is reported in an error box over `ust`.
void makbuz_yaz(QWidget* ust, veri::Veri& v, qint64 oid);

}  // namespace tahsilat
