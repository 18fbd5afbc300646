#pragma once
// What the main window asks of a page. Every page reloads itself (`yenile`); the
// optional operations are small interfaces a page also derives from, and the
// window asks for them with `sunar<...>(sayfa)` before it uses them.
#include <QString>
#include <QWidget>

class AnaPencere;
class QStackedWidget;

// A page of the window's page stack, built with the window and no parent.
class Sayfa : public QWidget {
    Q_OBJECT
  public:
    explicit Sayfa(AnaPencere* ana);
    // Reloads everything the page shows from the open data file. Errors propagate.
    virtual void yenile() = 0;

  protected:
    AnaPencere* ana;
};

// Preselects a view of the page by key; an unknown key is ignored.
class SayfaFiltre {
  public:
    virtual ~SayfaFiltre() = default;
    virtual void filtre(const QString& ad) = 0;
};

// Re-values what the page shows with the rate strip's newest rates, if worth it.
class SayfaKur {
  public:
    virtual ~SayfaKur() = default;
    virtual void kurlar_degisti() = 0;
};

// The page has an inner list/detail stack whose index 0 is its list.
class SayfaListe {
  public:
    virtual ~SayfaListe() = default;
    virtual QStackedWidget* ic_yigin() const = 0;
    virtual void listeye_don() = 0;
};

// Operations of the accounts page that the window and the quick search call.
class SayfaCari {
  public:
    virtual ~SayfaCari() = default;
    virtual void ac(qint64 cid) = 0;  // shows the account's detail
    virtual void yeni() = 0;          // new-account form
};

// Operation of the products page that the quick search calls.
class SayfaUrun {
  public:
    virtual ~SayfaUrun() = default;
    virtual void duzenle(qint64 uid) = 0;
};

// The interface `I` of a page, or null when the page does not offer it.
template <class I>
I* sunar(QWidget* sayfa) {
    return dynamic_cast<I*>(sayfa);
}
