#pragma once
// Stand-ins for the widget kit's hooks, so screens run offscreen without a modal
// dialog: message boxes are recorded and answered, file dialogs answered from a list,
// opened addresses and print requests recorded, rate lookups answered by a function.
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

#include "arayuz/ortak/temel.h"

namespace yardim {

// A message box as it was shown.
struct Kutu {
    QMessageBox::Icon ikon;
    QString baslik;
    QString metin;
    Qt::TextFormat bicim;
    QStringList dugmeler;  // texts of its buttons, in the box's order
    QString varsayilan;    // text of the default button (empty: none)
    QPointer<QWidget> ust;
    QString cevap;  // text of the button that answered it
};

// Installs the stand-ins for its lifetime and puts the defaults back at its end.
class SahteKancalar {
  public:
    SahteKancalar();
    ~SahteKancalar();
    SahteKancalar(const SahteKancalar&) = delete;
    SahteKancalar& operator=(const SahteKancalar&) = delete;

    // Message boxes: each box clicks the button named by the next entry of `cevaplar`
    // ("" or no entry left: the default button, else the escape button).
    QList<Kutu> kutular;
    QStringList cevaplar;
    // The texts of the boxes, in order, and of the last one (empty when none was shown).
    QStringList metinler() const {
        QStringList l;
        for (const Kutu& k : kutular) l << k.metin;
        return l;
    }
    QString son_metin() const { return kutular.isEmpty() ? QString() : kutular.last().metin; }

    // Record dialogs: each is handed to `pencere` (the test fills and saves it there and
    // returns its result); without one it is closed unanswered. Class names are recorded.
    std::function<int(QDialog& d)> pencere;
    QStringList pencereler;

    // Save and open dialogs: each answers with the next entry ("" or none left: cancel).
    QStringList kayit_cevaplari;
    QList<QStringList> kayit_sorulari;  // (title, proposed path, filter) per call
    QStringList acma_cevaplari;
    QList<QStringList> acma_sorulari;  // (title, folder, filter)
    QStringList klasor_cevaplari;

    // Addresses handed to the desktop and files sent to the printer.
    QList<QUrl> acilanlar;
    bool acma_kabul = true;  // whether the desktop has a program for them
    QStringList yazdirilanlar;
    bool yazdirma_kabul = false;  // whether the platform print path takes the request

    // Rate lookup; runs on the worker thread. Default: no rate, "sahte".
    std::function<ortak::KurCevabi(const QString&, const QString&, const QString&)> kur;

    // Errors that reached the unexpected-error hook (their messages).
    QStringList beklenmeyenler;
};

}  // namespace yardim
