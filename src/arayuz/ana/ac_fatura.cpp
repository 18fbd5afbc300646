// Openers of the invoice form.
#include <QDialog>

#include "arayuz/ana/ana.h"
#include "arayuz/faturalar/fatura_form.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/deger.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"

// Each opener runs an invoice form on the open data file and calls degisti() only when it was
// accepted, so a cancelled form reloads nothing.
void AnaPencere::yeni_fatura(const QString& yon, std::optional<qint64> cari_id) {
    FaturaForm f(v(), yon, std::nullopt, cari_id, this);
    if (ortak::pencere_ac(f) != QDialog::Accepted) return;
    // Pages are refreshed before the message, so the new invoice is already listed when it
    // appears.
    degisti();
    // The number the invoice got (a draft has none yet).
    const QString no = f.fid ? fatura::getir(v(), *f.fid).metin(QStringLiteral("no")) : QString();
    ortak::bildir(this, no.isEmpty() ? QStringLiteral("Fatura kaydedildi.")
                                     : QStringLiteral("Fatura kaydedildi: ") + deger::ayrik(no));
}

void AnaPencere::fatura_ac(qint64 fid) {
    FaturaForm f(v(), QStringLiteral("satis"), fid, std::nullopt, this);
    if (ortak::pencere_ac(f) == QDialog::Accepted) degisti();
}

void AnaPencere::fatura_kopyala(qint64 fid) {
    auto kopya = fatura::kopyala(v(), fid);
    // The direction is read out first, because kopya is moved into the form on the next line.
    const QString yon = kopya.first.metin(QStringLiteral("yon"));
    FaturaForm f(v(), yon, std::nullopt, std::nullopt, this, std::move(kopya));
    if (ortak::pencere_ac(f) == QDialog::Accepted) degisti();
}
