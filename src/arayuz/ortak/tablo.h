#pragma once
// Widget kit, table part: column descriptors, the model over record maps, the
// sortable read-only view with its row menu, and the Excel export of a list.
#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <concepts>
#include <functional>
#include <optional>
#include <utility>

#include "cekirdek/kayit.h"

namespace veri {
class Veri;
}

namespace ortak {

// One column of a table. Callers fill it by name:
// `Kolon{.baslik = "Bakiye", .alan = "bakiye", .tip = "bakiye", .para_alani = "para"}`.
struct Kolon {
    using Fn = std::function<QVariant(const Kayit&)>;

    // Where the raw value comes from: a key of the record map, or a function of it.
    struct Alan {
        QString anahtar;
        Fn fn;
        Alan() = default;
        Alan(const char* a) : anahtar(QString::fromUtf8(a)) {}  // NOLINT: implicit
        Alan(const QString& a) : anahtar(a) {}                  // NOLINT: implicit
        template <class F>
        requires(std::invocable<const F&, const Kayit&> && !std::convertible_to<F, QString> &&
                 !std::same_as<std::decay_t<F>, Fn>) Alan(F f)  // NOLINT: implicit
            : fn([f = std::move(f)](const Kayit& r) { return QVariant(f(r)); }) {}
        Alan(Fn f) : fn(std::move(f)) {}  // NOLINT: implicit
    };

    QString baslik{};
    Alan alan{};
    // "para" (kuruş), "bakiye" (signed kuruş, B/A), "tarih" (ISO), "sayi" (quantity),
    // "fiyat" (a unit price, decimal, 2 to 4 places), "metin"; anything else shows as
    // "metin".
    QString tip = QStringLiteral("metin");
    int genislik = 0;      // initial width in pixels; 0: none
    bool esnek = false;    // takes the free width (then `genislik` is not used)
    QString para_alani{};  // key of the row's currency code, for "para" and "bakiye"
    // Key of the row's amount in lira: an export writes it in a column of its own beside
    // the amount and its currency.
    QString tl_alani{};
    Fn renk{};             // text colour of the cell, or an empty value
    QString ipucu{};       // tooltip of the header
    Fn tam{};              // full value for the tooltip of a shortened cell
    std::function<QIcon(const Kayit&)> ikon{};  // icon at the left of the cell
    bool kalin = false;                         // semi-bold
    // A "para" or "bakiye" cell without value stays empty in an export (else 0,00), where
    // 0 would read as a real amount.
    bool bos_hucre = false;

    // Raw value of the column for row `r` (no value for a missing key).
    QVariant ham(const Kayit& r) const;
};

// Read-only item model over record maps; `Qt::UserRole` is the sort value. The row key
// `_soluk` draws a row grey. Rows change only through `yukle` (one model reset).
class TabloModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit TabloModel(QList<Kolon> kolonlar, QObject* ust = nullptr);

    void yukle(const Kayitlar& satirlar);
    // Puts `satirlar` before the rows it holds.
    void basa_ekle(const Kayitlar& satirlar);
    // Puts `yeni` in place of the `adet` rows from `bas`.
    void degistir(int bas, int adet, const Kayitlar& yeni);
    // Hands its rows over, holding none.
    Kayitlar birak();
    const QList<Kolon>& kolonlar() const { return kolonlar_; }
    const Kayitlar& satirlar() const { return satirlar_; }

    int rowCount(const QModelIndex& ust = {}) const override;
    int columnCount(const QModelIndex& ust = {}) const override;
    QVariant headerData(int b, Qt::Orientation yon, int rol = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;

    // Display text of raw value `v` of column `k` in row `r`.
    static QString gosterim(const Kolon& k, const QVariant& v, const Kayit& r);
    // Display text of a cell (what `data` gives for `Qt::DisplayRole`), empty when the
    // page's function fails.
    QString metin(int satir, int kolon) const;
    // Shows column `kolon`'s header as `kisa` (its tooltip then holds it whole); none
    // shows it as it is again.
    void baslik_goster(int kolon, const std::optional<QString>& kisa);

  private:
    QList<Kolon> kolonlar_;
    Kayitlar satirlar_;
    QHash<int, QString> kisa_basliklar_;
};

// Sorter of the view: numbers numerically (an empty side counts as 0), dates by their ISO
// text, everything else in Turkish alphabetical order. Filters nothing.
class Siralayici : public QSortFilterProxyModel {
    Q_OBJECT
  public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

  protected:
    bool lessThan(const QModelIndex& a, const QModelIndex& b) const override;
};

// Entry of a row menu: label, action with the row, optional theme icon. A default-made
// entry (`{}` or `AYRAC_SATIR`) is a separator.
struct MenuOgesi {
    MenuOgesi() = default;
    MenuOgesi(QString etiket_, std::function<void(const Kayit&)> fn_, QString ikon_ = {})
        : etiket(std::move(etiket_)), fn(std::move(fn_)), ikon(std::move(ikon_)) {}
    bool ayrac() const { return etiket.isEmpty() && !fn; }
    QString etiket;
    std::function<void(const Kayit&)> fn;
    QString ikon;
};
inline const MenuOgesi AYRAC_SATIR{};
using MenuOgeleri = QList<MenuOgesi>;
// Builds a row's menu afresh for every request.
using MenuFn = std::function<MenuOgeleri(const Kayit&)>;

// Headers, rows of cell values and positions of the money and price columns of an
// export. Dates are date cells. Amounts and prices are `excel::DovizTutar` in the row's
// currency (lira where it has none), so that each shows its currency's sign; the
// currency's code follows them in a column "Para" (one for amounts of the same currency
// side by side; none when the table has a column of that code), then the lira of those
// with `tl_alani`: no column holds two currencies.
struct ExcelSatirlari {
    QStringList basliklar;
    QList<QVariantList> satirlar;
    QList<int> para_sutunlari;
    QList<int> fiyat_sutunlari;
};

// Sortable, read-only table of record maps with row selection, double-click (or the
// platform's activate key, Enter among them) and an optional row menu. The row key "id" keeps the selected record across reloads.
class Tablo : public QTableView {
    Q_OBJECT
  public:
    explicit Tablo(QList<Kolon> kolonlar, QWidget* ust = nullptr, MenuFn menu = {});

    // Shows `satirlar` in place of the previous rows; with `koru` the record with the
    // same "id" as the selected one is selected again.
    void yukle(const Kayitlar& satirlar, bool koru = true);
    // Scrolls to the last row, now and again once the view has its final height (a view
    // about to be shown does not have it yet).
    void sona_kaydir();
    // Puts `satirlar` before the rows shown; what is on screen stays where it is.
    void basa_ekle(const Kayitlar& satirlar);
    // Puts `yeni` in place of the `adet` rows from `bas` (rows of the model, unsorted); what
    // is on screen stays where it is.
    void degistir(int bas, int adet, const Kayitlar& yeni);
    // First selected row, else the current row, else none.
    std::optional<Kayit> secili() const;
    // Every selected row, in the selection model's order.
    Kayitlar secililer() const;
    // Every row in the displayed order.
    Kayitlar satirlar() const;
    // Export triple of every column (hidden ones too) and every row as displayed.
    ExcelSatirlari excel_satirlari() const;

    // The record behind an index of `proxy`.
    std::optional<Kayit> _satir(const QModelIndex& proxy_index) const;
    // Opens the row menu at `nokta` (viewport coordinates).
    void _menu_ac(const QPoint& nokta);
    // The menu `_menu_ac` would show for `r` (for tests and the real menu alike).
    QMenu* _menu_kur(const Kayit& r);

    TabloModel* model_;
    Siralayici* proxy;

  Q_SIGNALS:
    // A row opened: double-clicked, or activated from the keyboard.
    void cift_tik(const std::optional<Kayit>& satir);
    void secim_degisti();

  protected:
    void keyPressEvent(QKeyEvent* e) override;

  private:
    MenuFn _menu;
    bool _klavyeden = false;  // inside a key press: an activation is the keyboard's
    bool _acildi = false;     // the key press being handled opened a row
};

// Asks for a file name in "Çıktılar" beside the data file, writes the table's rows as a
// workbook (sheet `ad`), confirms with a toast and opens the file. Cancelling does
// nothing; a file that cannot be written (open in Excel) is reported in an error box.
// With `donem` (a report's period, "01.03.2025 - 31.03.2025") the file is named
// "<ad> <donem>" and the sheet's first row reads "<ad> · <donem>". A table with a footer
// gives its totals in `alt` (header of the export's column -> value; amounts as lira
// Ondalik): they are the sheet's last row.
void excel_aktar(QWidget* ust, const Tablo& tablo, const QString& ad, const veri::Veri& v,
                 const QString& donem = {}, const Kayit& alt = {});
// The same for rows `oku` reads (on a thread of its own, while the wait window counts the
// rows made and written and offers "Vazgeç") and shows in `kolonlar`.
void excel_aktar(QWidget* ust, const QString& ad, const veri::Veri& v,
                 std::function<Kayitlar()> oku, const QList<Kolon>& kolonlar,
                 const QString& donem = {});
// The export triple of `satirlar` in `kolonlar` (see Tablo::excel_satirlari); any thread.
ExcelSatirlari excel_satirlari(const QList<Kolon>& kolonlar, const Kayitlar& satirlar);

// Sets each visible fixed-width column to the width its header and loaded rows need, so
// the stretching column gets the room they would leave empty. With `aralik` only the rows
// from its first up to its second are looked at.
void sabit_kolonlari_daralt(Tablo* tablo, std::optional<std::pair<int, int>> aralik = {});
// Column `veren` gives way, down to its header, while the stretching column is narrower
// than the names in view need; never wider than it is now. Columns named in more calls
// give way in the order named. Kept up as the table resizes.
void ada_yer_ver(Tablo* tablo, int veren);
// Rows of `tablo` at least `yukseklik` high, stretched so that its view holds a whole number
// of them, scrolled a row at a time: no row shows cut at either edge. Kept up as it resizes;
// a later call sets the height.
void tam_satirlar(QTableView* tablo, int yukseklik);

}  // namespace ortak
