// Openers of the invoice form.
#include "arayuz/ana/ana.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"

void AnaPencere::yeni_fatura(const QString& yon, std::optional<qint64> cari_id) {
    Q_UNUSED(yon);
    Q_UNUSED(cari_id);
    // No invoice form yet.
}

void AnaPencere::fatura_ac(qint64 fid) {
    const QString yon = fatura::getir(v(), fid).metin(QStringLiteral("yon"));
    Q_UNUSED(yon);
    // No invoice form yet.
}

void AnaPencere::fatura_kopyala(qint64 fid) {
    const auto kopya = fatura::kopyala(v(), fid);
    Q_UNUSED(kopya);
    // No invoice form yet.
}
