#pragma once
// The dashboard: six summary cards, the six-month chart of sales and collections,
// the overdue receivables, the latest invoices and the cheques and notes falling due,
// each leading on to the page behind it.
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

#include "arayuz/ana/sayfa.h"
#include "cekirdek/kayit.h"
#include "cekirdek/rapor.h"

class QFrame;
class QLabel;
class QPushButton;

namespace ortak {
class Isci;
class Kart;
class Tablo;
}  // namespace ortak

namespace pano {

// Month abbreviations, January first.
extern const QStringList AYLAR;

// One month of the chart: key "YYYY-MM", net sales and collections in lira.
struct Nokta {
    QString ay;
    double satis = 0;
    double tahsilat = 0;
    bool dosyada = true;  // false: the month is in no file here; no bars
};

// Grouped bar chart of the months handed over, painted with QPainter over the
// background of its parent.
class Grafik : public QWidget {
    Q_OBJECT
  public:
    explicit Grafik(QWidget* ust = nullptr);
    // New points, oldest month first; schedules a repaint.
    void ayarla(const QList<Nokta>& veri);

    QList<Nokta> veri;

    // Steps between the baseline and the axis top; a grid line at each.
    static constexpr int ADIM = 4;
    // Top of the value axis for the largest value `en`: ADIM steps of 1, 2, 2.5 (from 25
    // up) or 5 times a power of ten, the smallest that reach it (never below 4).
    static double eksen_ust(double en);
    // Axis label of a value, at most two decimals: "2,5 Mn", "7,5 B", "625"; ties round
    // to the even digit.
    static QString etiket(double deger);
    // Abbreviation of the month in characters 6 and 7 of a key; empty for no month.
    static QString ay_adi(const QString& ay);

  protected:
    void paintEvent(QPaintEvent* e) override;
};

// "Satış" / "Alış" of an invoice row ("Satış iadesi" / "Alış iadesi" for a return), with
// " · taslak" or " · iptal".
QString fatura_turu(const Kayit& r);
// "Alınan çek", "Verilen senet", ... of a cheque or note row.
QString evrak_turu(const Kayit& r);
// Subtitle of the cash and bank card: up to three account names, the foreign-currency
// balances per currency (not in the lira value), and the portfolio when there is one.
QString nakit_alti(const rapor::Pano& p);
// The chart points of the dashboard's months (kuruş to lira).
QList<Nokta> grafik_noktalari(const rapor::Pano& p);
// The note under the chart on the months that are in no file here; empty when none is.
QString grafik_notu(const rapor::Pano& p);

}  // namespace pano

class PanoSayfasi : public Sayfa {
    Q_OBJECT
  public:
    explicit PanoSayfasi(AnaPencere* ana);
    void yenile() override;

    ortak::Kart* k_alacak = nullptr;
    ortak::Kart* k_gecen = nullptr;
    ortak::Kart* k_satis = nullptr;
    ortak::Kart* k_tahsilat = nullptr;
    ortak::Kart* k_nakit = nullptr;
    ortak::Kart* k_borc = nullptr;
    pano::Grafik* grafik = nullptr;
    QLabel* grafik_not = nullptr;
    ortak::Tablo* geciken = nullptr;
    ortak::Tablo* son = nullptr;
    ortak::Tablo* evrak = nullptr;
    QPushButton* tum = nullptr;

    // Works out the figures off the screen's thread on a busy file.
    ortak::Isci* isci = nullptr;

    // Reference day of the figures as ISO text; empty: today.
    QString bugun_;

  private:
    void _goster(const rapor::Pano& p);

    // The figures last worked out, with the file's state and the day they stand for: shown
    // again at once while neither moved.
    struct Son {
        rapor::Durum durum;
        QString yol, gun;
        std::shared_ptr<const rapor::Pano> pano;
    };
    std::optional<Son> son_;
};
