#pragma once
// Quick search: one frameless modal box over the main window that finds accounts,
// invoices and products and runs the fixed commands. It only reads the data file.
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

class AnaPencere;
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
    // On a busy year the invoices are read on a worker and put in when they arrive;
    // Enter meanwhile acts once they are in.
    ortak::Isci* isci;
    bool _secilecek = false;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
