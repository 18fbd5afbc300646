#pragma once
// Helpers shared by the files of the payments module; not for other modules.
#include <QString>
#include <QVariant>

#include "cekirdek/veri.h"

namespace odeme {

// Text of a value; an exact decimal gives its decimal text.
QString _yazi(const QVariant& x);
// Currency of a cash, bank or POS account ("TRY" when empty); the empty text when the
// account does not exist.
QString _hesap_parasi(veri::Veri& v, const QVariant& hesap_id);
// Amount a cash or bank row of a payment carries: lira kuruş on a lira account, the
// payment's own amount on an account of the payment's currency. An account of a third
// currency is refused. A missing account is left to the foreign key.
qint64 _hesap_tutari(veri::Veri& v, const QVariant& hesap_id, const QString& para, qint64 tutar,
                     qint64 tl_tutar);
// Refuses a date whose first ten characters are no calendar date "YYYY-MM-DD": the ledger's
// open items and aging read every row's date and due date.
void _tarih_dogrula(const QString& tarih, const QString& ne = QStringLiteral("Tarih"));
// The initial state of a paper of direction `yon`.
inline QString _ilk_durum(const QString& yon) {
    return yon == QLatin1String("tahsilat") ? QStringLiteral("portfoy") : QStringLiteral("verildi");
}

}  // namespace odeme
