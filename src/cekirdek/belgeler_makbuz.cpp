// Collection and payment receipt.
#include "cekirdek/belgeler.h"
#include "cekirdek/cari.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

namespace C = cari;
namespace O = odeme;

namespace belgeler {

// Builds the PDF receipt for one stored payment, worded for money collected or money paid out. The
// payment row is loaded first because its cari_id selects the account card and its yon decides the
// title, the closing sentence and the ledger side named. An account that does not exist makes
// C::getir throw before anything is laid out. Header, detail rows, sentence and signature table
// are built apart, then joined in hikaye in page order and written to yol.
QString makbuz_pdf(veri::Veri& v, qint64 oid, const QString& yol) {
    const Stiller st = _stiller();
    const Kayit o = O::getir(v, oid);
    const Kayit c = C::getir(v, o.tam("cari_id"));
    // Any other value of yon, an empty one included, gives the wording of a payment out.
    const bool tah = o.metin("yon") == QLatin1String("tahsilat");
    QString pb = o.metin("para");
    // A row without a currency counts as lira, so the comparison with TRY below also leaves out
    // its lira equivalent.
    if (pb.isEmpty()) pb = QStringLiteral("TRY");
    const double W = metin_eni();

    pdf::Bloklar hikaye;
    // A cancelled payment can still be printed; this banner goes into hikaye first so that it
    // stands above the header.
    if (o.metin("durum") == QLatin1String("iptal"))
        hikaye << pdf::paragraf(
            QStringLiteral("<font color=\"#B00020\"><b>İPTAL EDİLMİŞTİR</b></font>"), st["b"]);

    // Head.
    pdf::Bloklar sol;
    if (auto logo = _logo(v, pdf::mm(30), pdf::mm(16))) sol << logo << pdf::bosluk(pdf::mm(2));
    sol << _firma_blok(v, st);
    const pdf::Bloklar sag{
        pdf::paragraf(tah ? QStringLiteral("TAHSİLAT MAKBUZU") : QStringLiteral("TEDİYE MAKBUZU"),
                      st["baslik"]),
        pdf::bosluk(pdf::mm(2)),
        _bilgi_tablo({{QStringLiteral("Makbuz No"), o.metin("no")},
                      {QStringLiteral("Tarih"), _tarih(o.deger("tarih"))}},
                     st, 0.4 * W)};
    auto bas = pdf::tablo({{sol, sag}}, {0.58 * W, 0.42 * W});
    bas->dikey({}, pdf::Dikey::Ust).dolgu({}, 0, std::nullopt, std::nullopt, std::nullopt);

    // Details.
    const QString cp = O::cari_kur_gerekli(v, o.deger("cari_id"), pb);
    // Label and value pairs in print order; optional rows are appended under their own conditions,
    // so a row that does not apply leaves no gap.
    QList<std::pair<QString, QString>> d;
    d << std::pair{QStringLiteral("Cari"), c.metin("unvan")};
    d << std::pair{QStringLiteral("Tutar"), para::bicim_k(o.tam("tutar"), pb)};
    d << std::pair{QStringLiteral("Yazıyla"), para::yaziyla(o.tam("tutar"), pb)};
    d << std::pair{QStringLiteral("Ödeme şekli"), O::etiket(O::SEKILLER, o.metin("sekil"))};
    if (pb != QLatin1String("TRY"))
        d << std::pair{QStringLiteral("TL karşılığı"),
                       para::bicim_k(o.tam("tl_tutar")) + QStringLiteral(" (kur ") +
                           para::bicim(para::dec(o.deger("kur")), 4) + ')'};
    // Only a stored account rate above zero can convert; anything else leaves the row out.
    const Ondalik cari_kur = para::dec(o.deger("cari_kur"));
    // The blank check looks at the stored text, while the comparison looks at the parsed number.
    // The lira amount, not the original one, is converted at the account's rate, and a collection
    // is named as a credit, a payment out as a debit.
    if (!cp.isEmpty() && !o.metin("cari_kur").trimmed().isEmpty() && cari_kur > para::SIFIR)
        d << std::pair{QStringLiteral("Cari hesaba"),
                       para::bicim_k(O::doviz_karsilik(o.tam("tl_tutar"), cari_kur.metin()), cp) +
                           ' ' + (tah ? QStringLiteral("alacak") : QStringLiteral("borç")) +
                           QStringLiteral(" kaydedildi (kur ") + para::bicim(cari_kur, 4) + ')'};
    // Document number, bank and due date are printed for cheques and notes; a missing number shows
    // as a dash.
    if (o.metin("sekil") == QLatin1String("cek") || o.metin("sekil") == QLatin1String("senet")) {
        const QString no =
            o.metin("evrak_no").isEmpty() ? QStringLiteral("-") : o.metin("evrak_no");
        d << std::pair{QStringLiteral("Evrak"),
                       QStringLiteral("No ") + no + QStringLiteral("  ·  ") +
                           o.metin("evrak_banka") + QStringLiteral("  ·  Vade ") +
                           _tarih(o.deger("evrak_vade"))};
    }
    if (!o.metin("aciklama").isEmpty())
        d << std::pair{QStringLiteral("Açıklama"), o.metin("aciklama")};
    QList<QList<pdf::Bloklar>> dh;
    // Labels and values pass through _e because paragraf reads markup, such as the bold tags of
    // the banner above.
    for (const auto& [etiket, deger] : d)
        dh << QList<pdf::Bloklar>{{pdf::paragraf(_e(etiket), st["k"])},
                                  {pdf::paragraf(_e(deger), st["b"])}};
    auto detay = pdf::tablo(dh, {0.22 * W, 0.78 * W});
    detay->cizgi_alt({}, 0.3, CIZGI).dolgu({}, std::nullopt, std::nullopt, 5, 5);

    // The %1 is filled with the account title when the sentence is added to hikaye.
    const QString cumle =
        tah ? QStringLiteral(
                  "Yukarıda belirtilen tutar %1 tarafından tarafımıza ödenmiş ve cari "
                  "hesabına alacak kaydedilmiştir.")
            : QStringLiteral(
                  "Yukarıda belirtilen tutar %1 adına ödenmiş ve cari hesabına borç "
                  "kaydedilmiştir.");

    // Signatures.
    auto imza = pdf::tablo({{{pdf::paragraf(QStringLiteral("Teslim eden"), st["orta"])},
                             {pdf::paragraf(QStringLiteral("Teslim alan"), st["orta"])}},
                            {{pdf::paragraf(QStringLiteral("İmza"), st["k"])},
                             {pdf::paragraf(QStringLiteral("İmza"), st["k"])}}},
                           {W / 2, W / 2});
    // Rows count from zero, so this is the second row, made 18 mm high to leave room for signing.
    imza->satir_yuksekligi(1, pdf::mm(18)).dikey({}, pdf::Dikey::Ust);

    hikaye << bas << pdf::bosluk(pdf::mm(4)) << detay << pdf::bosluk(pdf::mm(6))
           << pdf::paragraf(cumle.arg(_e(c.deger("unvan"))), st["n"]) << pdf::bosluk(pdf::mm(16))
           << imza;
    return _yaz(_doc(QStringLiteral("Makbuz ") + o.metin("no")), hikaye, yol, YAZAR);
}

}  // namespace belgeler
