// Openers of the payment form.
#include "arayuz/ana/ana.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tahsilat/odeme_form.h"
#include "cekirdek/deger.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"

// Runs the payment form and calls degisti() only after it was accepted. For a payment against an
// invoice, this helper first works out the unpaid rest: 150000 less 100000 paid gives 50000, while
// a settled or overpaid invoice gives no amount.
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
    OdemeForm d(v(), yon, cari_id, std::nullopt, fatura_id, this, tutar_k);
    if (ortak::pencere_ac(d) != QDialog::Accepted) return;
    degisti();
    // oid is dereferenced only when set; without a number the shorter message is shown.
    const QString no = d.oid ? odeme::getir(v(), *d.oid).metin(QStringLiteral("no")) : QString();
    ortak::bildir(this, no.isEmpty() ? QStringLiteral("Kaydedildi.")
                                     : QStringLiteral("Kaydedildi: ") + deger::ayrik(no));
}

void AnaPencere::odeme_ac(qint64 oid) {
    const Kayit o = odeme::getir(v(), oid);
    // A cancelled record is turned away before a form is built, so it can't be edited from here.
    if (o.metin(QStringLiteral("durum")) == u"iptal") {
        ortak::bilgi(this, QStringLiteral("Bu kayıt iptal edilmiş."));
        return;
    }
    OdemeForm d(v(), QStringLiteral("tahsilat"), std::nullopt, oid, std::nullopt, this);
    if (ortak::pencere_ac(d) == QDialog::Accepted) degisti();
}
