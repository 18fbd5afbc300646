// Invoice list page: invoice documents one by one or in bulk, cancelling and deleting.
#include <QDir>

#include "arayuz/ana/ana.h"
#include "arayuz/faturalar/faturalar.h"
#include "arayuz/ortak/bekleme.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/belgeler.h"
#include "cekirdek/deger.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ilerleme.h"
#include "cekirdek/pdf_duzen.h"
#include "cekirdek/veri.h"

namespace B = belgeler;
namespace F = fatura;

namespace {

const QString YAZILAMADI = QStringLiteral("PDF yazılamadı; dosya açık olabilir.");

QString _klasor(const veri::Veri& v) {
    return ortak::cikti_klasoru(v, QStringLiteral("Faturalar"));
}

}  // namespace

// Writes the document first and opens or prints it afterwards, so a failed write returns before an
// older file at the same path could be shown as the new one.
void FaturalarSayfasi::pdf(qint64 fid, bool yazdir) {
    veri::Veri& v = ana->v();
    const Kayit f = F::getir(v, fid);
    const QVariant unvan =
        v.deger(QStringLiteral("SELECT unvan FROM cari WHERE id=?"), {f.deger("cari_id")});
    const QString yol = _klasor(v) + QDir::separator() + faturalar::belge_adi(f.deger("no"), unvan);
    try {
        // Only the unwritable-file error is turned into a message here; other exceptions leave the
        // method.
        B::fatura_pdf(v, fid, yol);
    } catch (const pdf::DosyaYazilamadi&) {
        ortak::hata(this, YAZILAMADI);
        return;
    }
    if (yazdir)
        ortak::yazdir_pdf(this, yol);
    else
        ortak::ac(yol);
}

void FaturalarSayfasi::pdf_toplu() {
    const Kayitlar secili = tablo->secililer();
    if (secili.isEmpty()) {
        ortak::hata(this,
                    QStringLiteral("Önce listeden fatura seçin (Ctrl / Shift ile çoklu seçim)."));
        return;
    }
    veri::Veri& v = ana->v();
    const QString klasor = _klasor(v);
    // Names are made for the whole selection in one call and then used by index: adlar[i] must
    // belong to secili[i].
    const QStringList adlar = faturalar::toplu_adlar(secili);
    int yazilan = 0, kalan = 0;
    QString ilk_hata;
    // On a worker, counted by invoice; "Vazgeç" keeps the documents already written.
    ortak::yazma_isi(this, QStringLiteral("PDF hazırlanıyor…"), v, [&](veri::Veri& iv) {
        ilerleme::Sayac sayac(QStringLiteral("PDF hazırlanıyor"), secili.size(),
                              QStringLiteral("fatura"));
        for (int i = 0; i < secili.size(); ++i) {
            // One invoice that cannot be written (held open, deleted meanwhile) does not
            // stop the others; the first reason is reported at the end.
            QString neden;
            try {
                // Looks for a stop request before each invoice. Durduruldu ends the loop through
                // its own catch, so the invoice at hand is counted neither as written nor as
                // failed.
                ilerleme::durdur_mu();
                const ilerleme::Kapsam sessiz({});  // its pages are not told
                B::fatura_pdf(iv, secili[i].tam(QStringLiteral("id")),
                              klasor + QDir::separator() + adlar[i]);
                ++yazilan;
                // The continue skips the failure bookkeeping below; either way a finished invoice
                // advances the counter once.
                sayac.ilerle();
                continue;
            } catch (const ilerleme::Durduruldu&) {
                return;
            } catch (const pdf::DosyaYazilamadi&) {
                neden = YAZILAMADI;
            } catch (const hata::Hata& e) {
                neden = e.mesaj();
            }
            // With five invoices selected and the third and fourth failing, yazilan ends at 3,
            // kalan at 2, and ilk_hata names the third.
            ++kalan;
            sayac.ilerle();
            if (ilk_hata.isEmpty())
                ilk_hata = deger::ayrik(adlar[i]) + QStringLiteral(": ") + neden;
        }
    });
    // The totals are filled by the job through references, so they are read after yazma_isi has
    // returned. A run stopped after two invoices without a failure lands here too and reports 2.
    if (kalan == 0) {
        ortak::bildir(this, QStringLiteral("%1 PDF hazırlandı.").arg(yazilan));
    } else {
        const QString m = QStringLiteral("%1 PDF hazırlandı, %2 fatura yazılamadı.\nİlk hata: %3")
                              .arg(yazilan)
                              .arg(kalan)
                              .arg(ilk_hata);
        // A partial result is a warning; an error box is kept for the case where nothing was
        // written.
        if (yazilan > 0)
            ortak::uyar(this, m);
        else
            ortak::hata(this, m);
    }
    // With nothing written there is no new document to show, so the folder stays closed.
    if (yazilan > 0) ortak::klasor_ac(klasor);
}

void FaturalarSayfasi::iptal(const Kayit& r) {
    const QString no = r.metin(QStringLiteral("no"));
    if (!ortak::sor(this,
                    (no.isEmpty() ? QStringLiteral("Bu") : deger::ayrik(no)) +
                        QStringLiteral(" faturası iptal edilsin mi? Cari hesaptan düşülür."),
                    {.evet = QStringLiteral("İptal et"), .tehlikeli = true}))
        return;
    // The core gets only the id. If it throws, degisti() is not reached and the pages are not told
    // of a change that did not happen.
    F::iptal(ana->v(), r.tam(QStringLiteral("id")));
    ana->degisti();
}

void FaturalarSayfasi::sil(const Kayit& r) {
    if (!ortak::sor(this, QStringLiteral("Taslak silinsin mi?"),
                    {.evet = QStringLiteral("Sil"), .tehlikeli = true}))
        return;
    F::sil(ana->v(), r.tam(QStringLiteral("id")));
    ana->degisti();
}
