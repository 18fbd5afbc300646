#pragma once
// Quick search: one frameless modal box over the main window that finds accounts,
// invoices and products and runs the fixed commands. It only reads the data file.
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class AnaPencere;
class QFontMetrics;
class QLineEdit;
namespace ortak {
class Isci;
}
class QListWidget;
class QTimer;

namespace arama {

// One command: title (searched), key text (shown only), icon name, action.
struct Komut {
    QString ad, tus, ik;
    std::function<void(AnaPencere&)> fn;
};
extern const QList<Komut> KOMUTLAR;

// Row text `metin` as drawn `genislik` pixels wide in `fm`: whole when it fits, else the
// part before "    —  " (a name) cut at its end so that what follows (kind, date,
// amount) stays whole; a row without that part, or too narrow for it, as it is.
QString satir_metni(const QString& metin, const QFontMetrics& fm, int genislik);

// The invoices' searched texts held in memory, in the list's order (internal to the box).
struct FaturaDizini;

}  // namespace arama

class Arama : public QDialog {
    Q_OBJECT
  public:
    explicit Arama(AnaPencere* ana);

    void _ara();
    // At `yer` when given, else at the end.
    void _ekle(const QString& metin, const QString& alt, const QString& ikon_ad,
               std::function<void()> eylem, int yer = -1);
    void _sec();
    // Runs a search still waiting for its timer; false when it failed (reported).
    bool _bekleyeni_ara();

    AnaPencere* ana;
    QLineEdit* kutu;
    QListWidget* liste;
    QTimer* z;
    QList<std::function<void()>> _eylemler;
    // On a busy year the invoices' searched texts are read on a worker (once per state of
    // the file) and the invoices of the newest text put in when they arrive; Enter
    // meanwhile acts once they are in.
    ortak::Isci* isci;
    bool _secilecek = false;

  private:
    // Puts in the invoices of `q` from `d` at row `yer` (at the end with -1).
    void _faturalar(const arama::FaturaDizini& d, const QString& q, int yer);
    // The index for the file as it is now: at once, or null while a worker reads it.
    std::shared_ptr<const arama::FaturaDizini> _dizin();
    QString _son_q;        // the text of the rows shown
    int _fatura_yer = -1;  // where its invoices go
    qint64 _okunan = -1;   // the change count of the index on its way

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
