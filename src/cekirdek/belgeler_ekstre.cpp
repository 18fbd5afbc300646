// Account statement document.
#include "cekirdek/belgeler.h"
#include "cekirdek/deger.h"
#include "cekirdek/cari.h"
#include "cekirdek/ic.h"
#include "cekirdek/ilerleme.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

namespace C = cari;

namespace belgeler {

namespace {

// A currency with no entry in the symbol table is printed by its code.
QString sembol(const QString& pb) { return para::SEMBOL.value(pb, pb); }

// |b| with its side marker: "1.234,56 (B)", "1.234,56 (A)", "0,00 ".
QString ba(qint64 b) {
    return _tutar(b < 0 ? -b : b) + ' ' +
           (b > 0   ? QStringLiteral("(B)")
            : b < 0 ? QStringLiteral("(A)")
                    : QString());
}

}  // namespace

// Item table placed under an invoice row of the statement. It reads the nested records "fatura"
// and "kalemler" of the row, and ekstre_pdf calls it only for rows whose item list is not empty.
// An invoice without a currency counts as TRY.
pdf::TabloP _kalem_tablo(const Kayit& r, const Stiller& st, double gen) {
    const Kayit fat = r.deger("fatura").value<Kayit>();
    QString pb = fat.metin("para");
    if (pb.isEmpty()) pb = QStringLiteral("TRY");
    const QString sem = _e(sembol(pb));
    // A copy of the small style, aligned right for the number columns. It gets a key of its own so
    // that two different styles do not share the name "k".
    pdf::Stil ks = st["k"];
    ks.ad = QStringLiteral("ks");
    ks.hiza = pdf::Hiza::Sag;

    QList<QList<pdf::Bloklar>> h;
    h << QList<pdf::Bloklar>{{pdf::paragraf(QStringLiteral("Mal / hizmet"), st["k"])},
                             {pdf::paragraf(QStringLiteral("Miktar"), ks)},
                             {pdf::paragraf(QStringLiteral("Birim fiyat"), ks)},
                             {pdf::paragraf(QStringLiteral("Tutar"), ks)}};
    for (const Kayit& s : r.deger("kalemler").value<Kayitlar>()) {
        QString m = _e(s.deger("ad"));
        if (!_e(s.deger("aciklama")).isEmpty())
            m += QStringLiteral(" — ") + _e(s.deger("aciklama"));
        // The discount amount decides whether the note appears, but the rate is what it prints.
        // Rates pass through _oran, so 12.5 reads "(isk. %12,50)".
        if (s.tam("iskonto") != 0)
            m += QStringLiteral(" (isk. %") + _oran(s.deger("iskonto_oran")) +
                 ')';
        if (s.tam("kdv_oran") != 0)
            m += QStringLiteral(" (KDV %") + QString::number(s.tam("kdv_oran")) + ')';
        h << QList<pdf::Bloklar>{
            {pdf::paragraf(m, st["k"])},
            {pdf::paragraf(para::miktar_bicim(s.deger("miktar")) + ' ' + _e(s.deger("birim")), ks)},
            {pdf::paragraf(para::fiyat_bicim(s.deger("fiyat")) + ' ' + sem, ks)},
            {pdf::paragraf(_tutar(s.tam("tutar")) + ' ' + sem, ks)}};
    }
    // VAT is given as one sum for the whole invoice, since the item rows carry only their rate.
    // The two empty cells keep the row at four columns.
    if (fat.tam("kdv") != 0)
        h << QList<pdf::Bloklar>{{pdf::paragraf(QStringLiteral("KDV"), st["k"])},
                                 {},
                                 {},
                                 {pdf::paragraf(_tutar(fat.tam("kdv")) + ' ' + sem, ks)}};
    // The shares add up to 1, so the table fills exactly the width it is given.
    auto t = pdf::tablo(h, {0.55 * gen, 0.13 * gen, 0.16 * gen, 0.16 * gen});
    t->cizgi_alt({0, 0, -1, 0}, 0.3, CIZGI).dolgu({}, 2, 2, 0.5, 0.5);
    return t;
}

// Reads the account, its movements and, when detailed, the invoice items, then lays out head,
// ledger and closing lines. The file is written only by _yaz in the last statement, so an
// exception before that leaves nothing at yol.
QString ekstre_pdf(veri::Veri& v, qint64 cid, const QString& yol, const QString& bas,
                   const QString& bit, bool detayli, const QString& bugun_) {
    const Stiller st = _stiller();
    const QString bugun = _bugun(bugun_);
    const Kayit c = C::getir(v, cid);
    ilerleme::bildir(QStringLiteral("Cari hareketleri okunuyor…"));
    C::Ekstre e = C::ekstre(v, cid, bas, bit);
    // A stop request is looked for between the reads, before the next one starts.
    ilerleme::durdur_mu();
    if (detayli) C::kalem_ekle(v, e.satirlar);
    ilerleme::durdur_mu();
    const QString pb = e.pb;
    const double W = metin_eni();

    // Head.
    pdf::Bloklar sol;
    if (auto logo = _logo(v)) sol << logo << pdf::bosluk(pdf::mm(2));
    sol << _firma_blok(v, st);
    // An open start is printed as "Başlangıç" and an open end as the issue date, so with neither
    // given the period reads for example "Başlangıç – 05.03.2024".
    const QString donem = (bas.isEmpty() ? QStringLiteral("Başlangıç") : _tarih(bas)) +
                          QStringLiteral(" – ") + (bit.isEmpty() ? _tarih(bugun) : _tarih(bit));
    const pdf::Bloklar sag{pdf::paragraf(QStringLiteral("CARİ HESAP EKSTRESİ"), st["baslik"]),
                           pdf::bosluk(pdf::mm(2)),
                           _bilgi_tablo({{QStringLiteral("Dönem"), donem},
                                         {QStringLiteral("Düzenleme"), _tarih(bugun)},
                                         {QStringLiteral("Cari kodu"), c.metin("kod")}},
                                        st, 0.4 * W)};
    auto bas_t = pdf::tablo({{sol, sag}}, {0.58 * W, 0.42 * W});
    bas_t->dikey({}, pdf::Dikey::Ust).dolgu({}, 0, std::nullopt, std::nullopt, std::nullopt);

    // Ledger table.
    bool vade_var = false;
    for (const Kayit& r : e.satirlar)
        if (!r.metin("vade").isEmpty() && r.metin("vade") != r.metin("tarih")) vade_var = true;
    // Puts one value per column in order and drops the due date when that column is off. Widths,
    // title cells and body cells all pass through it, so they cannot get out of step. All seven
    // arguments must have one type, which is the element type of the list returned.
    auto sat = [&](auto tarih, auto belge, auto aciklama, auto vade, auto borc, auto alacak,
                   auto bakiye) {
        QList<std::decay_t<decltype(tarih)>> l{tarih, belge, aciklama};
        if (vade_var) l << vade;
        l << borc << alacak << bakiye;
        return l;
    };
    const QString ek =
        pb == QLatin1String("TRY") ? QString() : QStringLiteral(" (") + _e(sembol(pb)) + ')';
    // Both layouts add up to the 182 mm of metin_eni: 22+35+33+20+22+22+28 with the due date,
    // 22+35+53+22+22+28 without. A column made wider has to take its room from another.
    const QList<double> gen = sat(pdf::mm(22), pdf::mm(35), pdf::mm(vade_var ? 33 : 53),
                                  pdf::mm(20), pdf::mm(22), pdf::mm(22), pdf::mm(28));
    // Width for the nested item table: the columns between date and balance, 132 mm in either
    // layout, less 4 units so that it stays narrower than the merged cell.
    const double kalem_gen = [&] {
        double t = 0;
        for (int i = 1; i + 1 < gen.size(); ++i) t += gen[i];
        return t - 4;
    }();
    // The text is taken as markup, so record texts such as belge_no are escaped by the caller.
    auto p = [&](const QString& m, const char* s) { return pdf::Bloklar{pdf::paragraf(m, st[s])}; };
    // A zero amount gives an empty cell, so a row shows a figure only on the side it was booked.
    auto tutar_hucre = [&](qint64 k) { return k == 0 ? pdf::Bloklar{} : p(_tutar(k), "sag"); };

    QList<QList<pdf::Bloklar>> satirlar;
    satirlar << sat(p("Tarih", "b"), p("Belge No", "b"), p("Açıklama", "b"), p("Vade", "b"),
                    p(QStringLiteral("Borç") + ek, "sagb"),
                    p(QStringLiteral("Alacak") + ek, "sagb"),
                    p(QStringLiteral("Bakiye") + ek, "sagb"));
    const pdf::Bloklar bos;
    // The balance brought forward exists only when a start date was given. It is then row 1, right
    // below the titles, which the rule drawn for that row further down relies on.
    if (!bas.isEmpty())
        satirlar << sat(p(_tarih(bas), "n"), bos, p(QStringLiteral("Devreden bakiye"), "b"), bos,
                        bos, bos, p(ba(e.pb_devir), "sagb"));
    // Parallel lists with one entry for each movement: the table row of its item table, or -1, and
    // the last table row it takes. With no opening row, a first movement with items takes rows 1
    // and 2 and gives 2 and 2; a plain one after it gives -1 and 3.
    QList<int> kalem_satirlari, son_satirlar;
    ilerleme::Sayac sayac(QStringLiteral("Ekstre hazırlanıyor"), e.satirlar.size());
    for (const Kayit& r : e.satirlar) {
        // The size of this list is the number of movements done so far, so a stop is looked for at
        // 0, 256, 512 and so on.
        if (son_satirlar.size() % 256 == 0) ilerleme::durdur_mu();
        const QString vade = (!r.metin("vade").isEmpty() && r.metin("vade") != r.metin("tarih"))
                                 ? _tarih(r.deger("vade"))
                                 : QString();
        satirlar << sat(p(_tarih(r.deger("tarih")), "n"), p(_e(r.deger("belge_no")), "n"),
                        p(_e(r.deger("aciklama")), "n"), p(vade, "n"),
                        tutar_hucre(r.tam("pb_borc")), tutar_hucre(r.tam("pb_alacak")),
                        p(ba(r.tam("pb_bakiye")), "sag"));
        if (!r.deger("kalemler").value<Kayitlar>().isEmpty()) {
            // The item table gets a row of its own with all other cells empty. It sits in column
            // 1, the first of the columns merged for it below.
            QList<pdf::Bloklar> k(gen.size());
            k[1] = pdf::Bloklar{_kalem_tablo(r, st, kalem_gen)};
            satirlar << k;
            kalem_satirlari << int(satirlar.size()) - 1;
        } else {
            kalem_satirlari << -1;
        }
        son_satirlar << int(satirlar.size()) - 1;
        sayac.ilerle();
    }
    satirlar << sat(bos, bos, p(QStringLiteral("Dönem toplamı"), "b"), bos,
                    p(_tutar(e.pb_borc), "sagb"), p(_tutar(e.pb_alacak), "sagb"),
                    p(ba(e.pb_bakiye), "sagb"));

    const int son_sutun = int(gen.size()) - 1;
    auto t = pdf::tablo(satirlar, gen);
    t->tekrar(1)
        .arka({0, 0, -1, 0}, ACIK)
        .cizgi_alt({0, 0, -1, 0}, 0.8, VURGU)
        .cizgi_ust({0, -1, -1, -1}, 0.8, VURGU)
        .dikey({}, pdf::Dikey::Ust)
        .dolgu({}, 3, 3, 2.5, 2.5);
    // Styling waits until the table exists and uses the row numbers noted above. Ranges are
    // column, row, column, row, and -1 means the last one.
    for (int i = 0; i < son_satirlar.size(); ++i) {
        if (const int k = kalem_satirlari[i]; k >= 0) {
            // Merges everything between the date and the balance column: with seven columns, 1 to
            // 5. This span must match the columns summed in kalem_gen.
            t->birlestir({1, k, son_sutun - 1, k});
            t->dolgu({0, k, -1, k}, std::nullopt, std::nullopt, 0, 4);
        }
        // The rule goes under the last row of a movement, so an invoice and its items are not
        // parted by a line.
        t->cizgi_alt({0, son_satirlar[i], -1, son_satirlar[i]}, 0.3, CIZGI);
    }
    if (!bas.isEmpty()) t->cizgi_alt({0, 1, -1, 1}, 0.3, CIZGI);

    // Closing lines.
    const qint64 son = e.pb_bakiye;
    // The sentence tells which side owes, so the amount printed beside it is given without a sign.
    const QString cumle = son > 0   ? QStringLiteral("Cari hesabınız bize borçludur.")
                          : son < 0 ? QStringLiteral("Tarafımız size borçludur.")
                                    : QStringLiteral("Hesap kapalıdır (bakiye sıfır).");
    pdf::Bloklar hikaye{
        bas_t,
        pdf::bosluk(pdf::mm(4)),
        _kutu(_cari_blok(c, st), W),
        pdf::bosluk(pdf::mm(5)),
        t,
        pdf::bosluk(pdf::mm(5)),
        pdf::paragraf(QStringLiteral("<b>Bakiye: ") + _e(para::bicim_k(son < 0 ? -son : son, pb)) +
                          QStringLiteral("</b> — ") + cumle,
                      st["metin"])};
    // The single arg call fills both places, because QString::arg replaces every occurrence of the
    // lowest numbered marker.
    if (pb != QLatin1String("TRY"))
        hikaye << pdf::paragraf(
            QStringLiteral("Hesap %1 olarak tutulur. TL ödemeler ödeme günü kuruyla %1'ye "
                           "çevrilip bakiyeden düşülmüştür (açıklamada TL tutarı ve kur yazar).")
                .arg(_e(pb)),
            st["n"]);
    qint64 geciken = 0, en_eski = 0;
    bool var = false;
    // Open items are asked for as of today and not as of the end of the period, so the overdue
    // amount can differ from what the ledger above suggests.
    for (const Kayit& a : C::acik_kalemler(v, cid, bugun, true))
        if (a.tam("gecikme") > 0) {
            var = true;
            geciken += a.tam("kalan");
            // Amounts are added up while for the delay only the longest counts: 100,00 late by 5
            // days and 25,00 late by 40 give 125,00 and 40 days.
            en_eski = std::max(en_eski, a.tam("gecikme"));
        }
    // Overdue items are mentioned only if the account owes us on balance; a closed or credit
    // balance gets no such line.
    if (var && son > 0)
        hikaye << pdf::paragraf(QStringLiteral("Vadesi geçmiş tutar: ") +
                                    _e(para::bicim_k(geciken, pb)) + QStringLiteral(" (en eski ") +
                                    QString::number(en_eski) + QStringLiteral(" gün)"),
                                st["n"]);
    hikaye << pdf::bosluk(pdf::mm(3))
           << pdf::paragraf(
                  QStringLiteral(
                      "(B) Borç bakiyesi: cari tarafımıza borçlu  ·  (A) Alacak bakiyesi: "
                      "tarafımız cariye borçlu"),
                  st["k"]);

    // The footer is drawn with metin_ciz and not as a paragraph, so its texts go through
    // deger::ayrik without the markup escaping of _e.
    const QString alt =
        _noktali({deger::ayrik(v.firma().metin("unvan")),
                  QStringLiteral("Cari ekstre: ") + deger::ayrik(c.metin("unvan"))});
    return _yaz(_doc(QStringLiteral("Ekstre ") + c.metin("unvan")), hikaye, yol, alt);
}

}  // namespace belgeler
