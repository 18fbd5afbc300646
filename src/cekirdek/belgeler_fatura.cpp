// Invoice and proforma document.
#include <algorithm>

#include "cekirdek/belgeler.h"
#include "cekirdek/deger.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

namespace F = fatura;

namespace belgeler {

namespace {

// Same colour as GRI in belgeler.h, written as text for the font tags; a change to one needs the
// other.
const QString GRI_HEX = QStringLiteral("#5B6573");

// Unit price with as many places as it has, at least 2 and at most 4.
QString fiyat_metin(const QVariant& fiyat) { return para::fiyat_bicim(fiyat); }

// Direction is tested first, so a purchase in draft is still titled "ALIŞ FATURASI" and only a
// sales draft becomes a proforma, even one of return type. The cancelled mark is added to
// whichever title was chosen.
QString baslik_metni(const Kayit& f, bool satis) {
    const QString durum = f.metin("durum");
    const bool iade = f.metin("tip") == QLatin1String("IADE");
    QString b;
    if (!satis)
        b = iade ? QStringLiteral("ALIŞ İADE FATURASI") : QStringLiteral("ALIŞ FATURASI");
    else if (durum == QLatin1String("taslak"))
        b = QStringLiteral("PROFORMA FATURA");
    else
        b = iade ? QStringLiteral("İADE FATURASI") : QStringLiteral("FATURA");
    if (durum == QLatin1String("iptal")) b += QStringLiteral(" (İPTAL)");
    return b;
}

// Builds the description cell as markup: code in grey, name, then note and withholding on small
// lines of their own. Each value is escaped on its own because the tags around it must stay.
QString aciklama_hucresi(const Kayit& s) {
    QString m;
    if (!_e(s.deger("kod")).isEmpty())
        m += QStringLiteral("<font color=\"%1\">%2</font>  ").arg(GRI_HEX, _e(s.deger("kod")));
    // Passing both values in one arg call matters: chained calls would look for markers again
    // inside text already inserted, so a code containing "%2" would be altered.
    m += _e(s.deger("ad"));
    if (!_e(s.deger("aciklama")).isEmpty())
        m += QStringLiteral("<br/><font size=\"7\" color=\"%1\">%2</font>")
                 .arg(GRI_HEX, _e(s.deger("aciklama")));
    if (s.tam("tevkifat") != 0)
        m += QStringLiteral("<br/><font size=\"7\" color=\"%1\">Tevkifat %2 (%3)</font>")
                 .arg(GRI_HEX, _e(s.deger("tevkifat_kod")), _e(s.deger("tevkifat_oran")));
    return m;
}

}  // namespace

// Prints an invoice in either direction. The record and its lines are read, the amounts are worked
// out anew by hesapla, and the file is written only in the last statement, so a missing account
// throws before anything is written.
QString fatura_pdf(veri::Veri& v, qint64 fid, const QString& yol) {
    const Stiller st = _stiller();
    const Kayit f = F::getir(v, fid);
    const Kayitlar ss = F::satirlar(v, fid);
    const auto c_ = v.q1(QStringLiteral("SELECT * FROM cari WHERE id=?"), {f.deger("cari_id")});
    if (!c_) throw hata::DegerHatasi(QStringLiteral("Cari bulunamadı."));
    // Refers into the optional c_, which lives until the function ends.
    const Kayit& c = *c_;
    // Line amounts, VAT shares and totals are printed from this result. The lira equivalent near
    // the end is the exception: it comes from the stored tl_tutar.
    const F::Hesap h = F::hesapla(ss, f.deger("kur"));
    QString pb = f.metin("para");
    if (pb.isEmpty()) pb = QStringLiteral("TRY");
    const bool satis = f.metin("yon") == QLatin1String("satis");
    const double W = metin_eni();
    const Kayit firma = v.firma();
    const QString no = f.metin("no");

    // Head: logo and issuer (or supplier) at the left, title and invoice data at the right.
    pdf::Bloklar sol;
    if (auto logo = _logo(v)) sol << logo << pdf::bosluk(pdf::mm(2));
    // The left side holds the issuer. For a sale that is our company and the customer goes into
    // the box below; for a purchase the supplier stands here and our company in the box.
    sol << (satis ? _firma_blok(v, st) : _cari_blok(c, st, QStringLiteral("SATICI")));

    QList<std::pair<QString, QString>> bilgi;
    // The pairs are gathered raw, because _bilgi_tablo does the escaping.
    bilgi << std::pair{QStringLiteral("Fatura No"), no.isEmpty() ? QStringLiteral("—") : no};
    bilgi << std::pair{QStringLiteral("Tarih"), _tarih(f.deger("tarih"))};
    // A due date equal to the invoice date says nothing new and is left out.
    if (!f.metin("vade").isEmpty() && f.metin("vade") != f.metin("tarih"))
        bilgi << std::pair{QStringLiteral("Vade"), _tarih(f.deger("vade"))};
    // A type that is not in the table is printed by its own code.
    bilgi << std::pair{QStringLiteral("Fatura tipi"),
                       F::TIPLER.deger(f.metin("tip"), f.metin("tip")).toString()};
    // Without a delivery note date the joined text would end in a space, which trimmed removes.
    if (!f.metin("irsaliye_no").isEmpty())
        bilgi << std::pair{
            QStringLiteral("İrsaliye"),
            (f.metin("irsaliye_no") + ' ' + _tarih(f.deger("irsaliye_tarih"))).trimmed()};
    if (!f.metin("siparis_no").isEmpty())
        bilgi << std::pair{QStringLiteral("Sipariş"), f.metin("siparis_no")};
    // The rate line is for foreign currency only and has four places, as in "1 USD = 34,5000 TL".
    if (pb != QLatin1String("TRY"))
        bilgi << std::pair{
            QStringLiteral("Döviz kuru"),
            QStringLiteral("1 %1 = %2 TL").arg(pb, para::bicim(para::dec(f.deger("kur")), 4))};
    pdf::Bloklar sag{pdf::paragraf(pdf::kacis(baslik_metni(f, satis)), st["baslik"]),
                     pdf::bosluk(pdf::mm(2)), _bilgi_tablo(bilgi, st, 0.38 * W)};
    auto bas = pdf::tablo({{sol, sag}}, {0.6 * W, 0.4 * W});
    bas->dikey({}, pdf::Dikey::Ust).dolgu({}, 0, 0, std::nullopt, std::nullopt);

    // The other party in a light box.
    auto kutu = _kutu(satis ? _cari_blok(c, st) : _firma_blok(v, st), 0.6 * W);

    // Lines.
    const bool isk_var = std::any_of(h.satirlar.begin(), h.satirlar.end(),
                                     [](const Kayit& s) { return s.tam("iskonto") != 0; });
    // Withholding gets no column: it shows inside the description cell and, through this flag, as
    // extra rows in the totals.
    const bool tev_var = std::any_of(h.satirlar.begin(), h.satirlar.end(),
                                     [](const Kayit& s) { return s.tam("tevkifat") != 0; });
    QStringList basliklar{"#", "Mal / Hizmet", "Miktar", "Birim Fiyat"};
    // The 0 stands for the description column, whose width is worked out once the others are
    // known. It must be 0 while the widths are added up.
    QList<double> gen{pdf::mm(8), 0, pdf::mm(20), pdf::mm(24)};
    // The rate columns are wide enough for their titles on one line and a rate of four
    // places; the description gives the room.
    if (isk_var) {
        basliklar << QStringLiteral("İsk. %");
        gen << pdf::mm(16);
    }
    basliklar << "KDV %"
              << "KDV"
              << "Tutar";
    gen << pdf::mm(17) << pdf::mm(22) << pdf::mm(26);
    double sabit = 0;
    for (double g : gen) sabit += g;
    // The description takes what is left of the 182 mm: 182 - 117 = 65 mm, or 182 - 133 = 49 mm
    // with the discount column.
    gen[1] = W - sabit;

    QList<QList<pdf::Bloklar>> satirlar;
    QList<pdf::Bloklar> ust;
    // The first two titles are left-aligned like their text; the number columns have theirs at the
    // right.
    for (int i = 0; i < basliklar.size(); ++i)
        ust << pdf::Bloklar{pdf::paragraf(basliklar[i], i < 2 ? st["hb"] : st["hbs"])};
    satirlar << ust;
    int sira = 0;
    for (const Kayit& s : h.satirlar) {
        QList<pdf::Bloklar> r;
        r << pdf::Bloklar{pdf::paragraf(QString::number(++sira), st["n"])};
        r << pdf::Bloklar{pdf::paragraf(aciklama_hucresi(s), st["n"])};
        r << pdf::Bloklar{pdf::paragraf(
            para::miktar_bicim(s.deger("miktar")) + ' ' + _e(s.deger("birim")), st["sag"])};
        r << pdf::Bloklar{pdf::paragraf(fiyat_metin(s.deger("fiyat")), st["sag"])};
        // Once the column exists each row needs a cell for it, so a line without a discount gets
        // an empty one and not "0,00".
        if (isk_var)
            r << pdf::Bloklar{pdf::paragraf(s.tam("iskonto") != 0
                                                ? _oran(s.deger("iskonto_oran"))
                                                : QString(),
                                            st["sag"])};
        r << pdf::Bloklar{
            pdf::paragraf(QStringLiteral("%") + QString::number(s.tam("kdv_oran")), st["sag"])};
        r << pdf::Bloklar{pdf::paragraf(_tutar(s.tam("kdv")), st["sag"])};
        r << pdf::Bloklar{pdf::paragraf(_tutar(s.tam("tutar")), st["sag"])};
        satirlar << r;
    }
    auto kalemler = pdf::tablo(satirlar, gen);
    kalemler->tekrar(1)
        .arka({0, 0, -1, 0}, VURGU)
        .cizgi_alt({0, 1, -1, -1}, 0.4, CIZGI)
        .dikey({}, pdf::Dikey::Ust)
        .dolgu({}, std::nullopt, std::nullopt, 3, 3);

    // Totals.
    QList<std::pair<QString, qint64>> toplamlar;
    // The rows are listed in the order of the sum, with deductions negative so that the column can
    // be followed downwards.
    toplamlar << std::pair{QStringLiteral("Mal / hizmet toplamı"), h.ara_toplam};
    if (h.iskonto != 0) toplamlar << std::pair{QStringLiteral("Toplam iskonto"), -h.iskonto};
    toplamlar << std::pair{QStringLiteral("KDV matrahı"), h.matrah};
    // Sorted on a copy, highest rate first; shares of equal rate keep the order hesapla gave them.
    QList<F::KdvPayi> kdvler = h.kdv_dagilim;
    std::stable_sort(kdvler.begin(), kdvler.end(),
                     [](const F::KdvPayi& a, const F::KdvPayi& b) { return a.oran > b.oran; });
    for (const F::KdvPayi& k : kdvler) {
        QString etiket = QStringLiteral("KDV %") + QString::number(k.oran);
        // The base is repeated beside the rate only when there are several rates, since with a
        // single one the row above already shows it.
        if (kdvler.size() > 1) etiket += QStringLiteral(" (matrah ") + _tutar(k.matrah) + ')';
        toplamlar << std::pair{etiket, k.kdv};
    }
    // With withholding, the total including tax comes first and the withheld VAT is then taken off
    // by code, which leads down to the payable amount.
    if (tev_var) {
        toplamlar << std::pair{QStringLiteral("Vergiler dahil toplam"), h.toplam};
        for (const F::TevkifatPayi& t : h.tevkifat_dagilim)
            toplamlar << std::pair{QStringLiteral("KDV tevkifatı ") + t.kod, -t.tevkifat};
    }
    QList<QList<pdf::Bloklar>> trs;
    for (const auto& [etiket, tutar] : toplamlar)
        trs << QList<pdf::Bloklar>{{pdf::paragraf(_e(etiket), st["n"])},
                                   {pdf::paragraf(_e(para::bicim_k(tutar, pb)), st["sag"])}};
    // The grand total is odenecek, the amount to be paid, and not toplam, which is printed above
    // it only when VAT is withheld.
    trs << QList<pdf::Bloklar>{{pdf::paragraf(QStringLiteral("GENEL TOPLAM"), st["b"])},
                               {pdf::paragraf(_e(para::bicim_k(h.odenecek, pb)), st["sagb"])}};
    // The row number is taken before the lira row is added. Sales in foreign currency have one
    // more row below, so the fill and rule must address this row and not the last one.
    const int genel = int(trs.size()) - 1;
    if (pb != QLatin1String("TRY"))
        trs << QList<pdf::Bloklar>{{pdf::paragraf(QStringLiteral("TL karşılığı"), st["k"])},
                                   {pdf::paragraf(para::bicim_k(f.tam("tl_tutar")), st["sag"])}};
    // 0.27 and 0.15 make the 0.42 of the right column in the table that holds it below.
    auto toplam_t = pdf::tablo(trs, {0.27 * W, 0.15 * W});
    toplam_t->dolgu({}, std::nullopt, std::nullopt, 2, 2)
        .arka({0, genel, -1, genel}, ACIK)
        .cizgi_ust({0, genel, -1, genel}, 0.8, VURGU);

    // Notes: amount in words, description, invoice note, IBAN.
    pdf::Bloklar notlar{pdf::paragraf(_e(para::yaziyla_kirilir(h.odenecek, pb)), st["b"]),
                        pdf::bosluk(pdf::mm(2))};
    if (!_e(f.deger("aciklama")).isEmpty())
        notlar << pdf::paragraf(_e(f.deger("aciklama")), st["n"]);
    // The standing invoice note and the IBAN are ours, so they are printed only on invoices we
    // issue. The bank name appears only together with an IBAN.
    if (satis) {
        const QVariant not_ = v.ayar(QStringLiteral("fatura_notu"));
        if (!_e(not_).isEmpty()) notlar << pdf::paragraf(_e(not_), st["k"]);
        if (!_e(firma.deger("iban")).isEmpty()) {
            QString iban = QStringLiteral("IBAN: ") + _e(firma.deger("iban"));
            if (!_e(firma.deger("banka")).isEmpty())
                iban += QStringLiteral(" (") + _e(firma.deger("banka")) + ')';
            notlar << pdf::bosluk(pdf::mm(2)) << pdf::paragraf(iban, st["n"]);
        }
    }
    auto alt = pdf::tablo({{notlar, {toplam_t}}}, {0.58 * W, 0.42 * W});
    alt->dikey({}, pdf::Dikey::Ust).dolgu({}, 0, 0, std::nullopt, std::nullopt);

    const pdf::Bloklar hikaye{bas,
                              pdf::bosluk(pdf::mm(4)),
                              kutu,
                              pdf::bosluk(pdf::mm(5)),
                              kalemler,
                              pdf::bosluk(pdf::mm(4)),
                              pdf::bir_arada({alt})};
    // An invoice that has no number yet is marked "Taslak" in the footer. The texts stay free of
    // markup escaping because the footer is not a paragraph.
    const QString alt_yazi =
        _noktali({deger::ayrik(firma.metin("unvan")), no.isEmpty() ? QStringLiteral("Taslak") : no, YAZAR});
    return _yaz(_doc(QStringLiteral("Fatura ") + no, false), hikaye, yol, alt_yazi);
}

}  // namespace belgeler
