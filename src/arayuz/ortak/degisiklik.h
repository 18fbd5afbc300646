#pragma once
// Widget kit, record dialogs: the base of a dialog that asks before Esc, "Vazgeç" or the
// close button throw away what the user entered, and the dialogs the kit runs, which the
// main window closes before itself. GUI thread only.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace ortak {

inline const QString DEGISIKLIK_SORUSU = QStringLiteral("Kaydedilmemiş değişiklikler var.");

// A record dialog. Once `degisiklik_izle` has run, leaving it with entries that differ from
// what it opened with asks "Kaydet" (the form's own save; the dialog closes only when that
// succeeded; the default button), "Kaydetme" (closes rejected) or "Vazgeç" (stays open;
// also Esc on the question). Without a change it closes at once.
class KayitPenceresi : public QDialog {
    Q_OBJECT
  public:
    explicit KayitPenceresi(QWidget* ust = nullptr);

    // Takes the values the inputs hold now, after the program filled them, as the unchanged
    // state. `kaydet` is the form's own save, which accepts the dialog when it succeeds.
    // Inputs inside `haric` do not count; `ek` adds state no input shows (a picture).
    void degisiklik_izle(std::function<void()> kaydet, QList<QWidget*> haric = {},
                         std::function<QVariant()> ek = {});
    bool izleniyor() const { return izleniyor_; }
    bool degisiklik_var() const;
    // Runs `doldur`, the program filling inputs after the start (a rate that arrived): what
    // it changes joins the unchanged state, what the user changed before stays a change.
    void programdan(const std::function<void()>& doldur);

    // Esc, "Vazgeç" and the close button end here.
    void reject() override;

  private:
    QHash<const QWidget*, QVariant> _oku() const;

    bool izleniyor_ = false;
    bool soruyor_ = false;
    std::function<void()> kaydet_;
    QList<QWidget*> haric_;
    std::function<QVariant()> ek_;
    QHash<const QWidget*, QVariant> taban_;
};

// Whether the record dialog holding `w` watches its inputs yet: what `w` fills in for a
// request made before that (a rate fetched while the form opens) is the program's.
bool izleniyor(const QWidget* w);
// `doldur` as the program's filling of the record dialog holding `w`; without one, run as is.
void programdan(QWidget* w, const std::function<void()>& doldur);

// Ends the dialogs `pencere_ac` is running, the latest first, each as its close button
// does (a record dialog with changes asks); false when one stays open.
bool pencereleri_kapat();
// How many calls of `pencere_ac` have not returned yet.
int acik_pencere_sayisi();
// Ends the program as closing its window does, asking nothing (the session is ending):
// every dialog and message box goes as rejected, a record dialog's entries unkept, the
// latest first, also those their openers show next; once none is left and no long work is
// waited for, the windows close (the main window with its closing backup) and the event
// loop ends. A second call ends the event loop at once.
void sonlan();

}  // namespace ortak
