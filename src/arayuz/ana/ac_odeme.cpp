// Openers of the payment form.
#include "arayuz/ana/ana.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"

std::optional<qint64> AnaPencere::_odeme_on_tutar(qint64 fatura_id) {
    const Kayit f = fatura::getir(v(), fatura_id);
    const qint64 kalan = f.tam(QStringLiteral("tl_tutar")) - fatura::odenen(v(), fatura_id);
    if (kalan > 0) return kalan;
    return std::nullopt;
}

void AnaPencere::yeni_odeme(const QString& yon, std::optional<qint64> cari_id,
                            std::optional<qint64> fatura_id) {
    std::optional<qint64> tutar_k;
    if (fatura_id) tutar_k = _odeme_on_tutar(*fatura_id);
    Q_UNUSED(yon);
    Q_UNUSED(cari_id);
    // No payment form yet.
}

void AnaPencere::odeme_ac(qint64 oid) {
    const Kayit o = odeme::getir(v(), oid);
    if (o.metin(QStringLiteral("durum")) == u"iptal") {
        ortak::bilgi(this, QStringLiteral("Bu kayıt iptal edilmiş."));
        return;
    }
    // No payment form yet.
}
