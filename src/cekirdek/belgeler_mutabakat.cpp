// Balance reconciliation letter and aging report.
#include <QDate>

#include "cekirdek/belgeler.h"
#include "cekirdek/cari.h"
#include "cekirdek/deger.h"
#include "cekirdek/ic.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

namespace C = cari;

namespace belgeler {

// Produces two PDFs from the account ledger: a letter asking one account to confirm its balance,
// and a report that spreads the open amounts of all accounts on one side over overdue ranges. Both
// get their figures from the cari functions and only add up, format and lay out here. Each
// collects its blocks in a list that is written to yol last. The reference day comes from bugun_
// through _bugun, and the letter may state its balance as of another day.
QString mutabakat_pdf(veri::Veri& v, qint64 cid, const QString& yol, const QString& tarih_,
                      int son_cevap_gun, const QString& bugun_) {
    const Stiller st = _stiller();
    const QString bugun = _bugun(bugun_);
    const QString tarih = tarih_.isEmpty() ? bugun : tarih_;
    const Kayit c = C::getir(v, cid);
    // The balance includes ledger rows dated on tarih itself and is in the account's own currency
    // pb; above zero means the account owes us.
    const auto [pb, b] = C::bakiye_pb(v, cid, tarih);
    const Kayit firma = v.firma();
    const std::optional<QDate> gun = deger::iso_tarih_oku(bugun);
    // The reply deadline runs from the reference day, not from the balance date: 2025-03-10 with 7
    // days gives 17.03.2025. If bugun cannot be read as a date, its text is printed unchanged.
    const QString son =
        gun ? gun->addDays(son_cevap_gun).toString(QStringLiteral("dd.MM.yyyy")) : bugun;
    const double W = metin_eni();

    pdf::Bloklar sol;
    if (auto logo = _logo(v)) sol << logo << pdf::bosluk(pdf::mm(2));
    sol << _firma_blok(v, st);
    // A copy, so the smaller size for this long title leaves the shared heading style as it was.
    pdf::Stil m = st["baslik"];
    m.ad = QStringLiteral("m");
    m.boy = 12;
    const pdf::Bloklar sag{pdf::paragraf(QStringLiteral("CARİ HESAP MUTABAKAT MEKTUBU"), m),
                           pdf::bosluk(pdf::mm(2)),
                           _bilgi_tablo({{QStringLiteral("Tarih"), _tarih(bugun)},
                                         {QStringLiteral("Mutabakat tarihi"), _tarih(tarih)}},
                                        st, 0.42 * W)};
    auto bas = pdf::tablo({{sol, sag}}, {0.56 * W, 0.44 * W});
    bas->dikey({}, pdf::Dikey::Ust).dolgu({}, 0, std::nullopt, std::nullopt, std::nullopt);

    QString ifade;
    // The side is told in words, so a negative balance is negated before formatting: -12500 prints
    // as an amount of 12500 minor units marked ALACAK.
    if (b > 0)
        ifade = QStringLiteral("<b>") + _e(para::bicim_k(b, pb)) +
                QStringLiteral(" BORÇ</b> bakiyesi (firmanızın tarafımıza borcu)");
    else if (b < 0)
        ifade = QStringLiteral("<b>") + _e(para::bicim_k(-b, pb)) +
                QStringLiteral(" ALACAK</b> bakiyesi (tarafımızın firmanıza borcu)");
    else
        ifade = QStringLiteral("<b>sıfır</b> bakiye");
    const QStringList govde{QStringLiteral("Sayın yetkili,"),
                            QStringLiteral("Kayıtlarımıza göre ") + _e(_tarih(tarih)) +
                                QStringLiteral(" tarihi itibarıyla firmanızın cari hesabı ") +
                                ifade + QStringLiteral(" vermektedir."),
                            QStringLiteral("Kayıtlarınızla mutabık olup olmadığınızı en geç ") +
                                _e(son) +
                                QStringLiteral(" tarihine kadar aşağıdaki bölümü doldurup "
                                               "imzalayarak tarafımıza iletmenizi rica ederiz. "
                                               "Mutabık değilseniz, hesap ekstrenizi göndermeniz "
                                               "farkın bulunmasını kolaylaştıracaktır."),
                            QStringLiteral("Saygılarımızla,")};

    // The blank for the other party's figure names the same currency as the balance above, with
    // lira written as TL.
    const QString birim = pb == QLatin1String("TRY") ? QStringLiteral("TL") : _e(pb);
    // A single column of five rows; the last is empty space of 16 mm for stamp and signature.
    auto cevap = pdf::tablo(
        {{{pdf::paragraf(QStringLiteral("<b>CEVAP</b>  (karşı firma dolduracaktır)"), st["n"])}},
         {{pdf::paragraf(QStringLiteral("☐  Mutabıkız."), st["metin"])}},
         {{pdf::paragraf(QStringLiteral("☐  Mutabık değiliz. Kayıtlarımıza göre bakiye: ") +
                             QString(32, '.') + ' ' + birim + QStringLiteral("  ☐ Borç  ☐ Alacak"),
                         st["metin"])}},
         {{pdf::paragraf(QStringLiteral("Ad soyad / unvan, kaşe ve imza:"), st["n"])}},
         {{pdf::bosluk(pdf::mm(16))}}},
        {W});
    cevap->kutu({}, 0.6, VURGU)
        .arka({0, 0, -1, 0}, ACIK)
        .dolgu({}, 8, std::nullopt, 5, std::nullopt);

    const pdf::Bloklar hikaye{bas,
                              pdf::bosluk(pdf::mm(5)),
                              _kutu(_cari_blok(c, st), W),
                              pdf::bosluk(pdf::mm(6)),
                              pdf::paragraf(govde.join(QStringLiteral("<br/><br/>")), st["metin"]),
                              pdf::bosluk(pdf::mm(4)),
                              pdf::paragraf(_e(firma.deger("unvan")), st["b"]),
                              pdf::bosluk(pdf::mm(14)),
                              cevap};
    return _yaz(_doc(QStringLiteral("Mutabakat ") + c.metin("unvan")), hikaye, yol, YAZAR);
}

// Each account becomes one table row, in the title order that C::yaslandirma returns. A side
// without open accounts still gives a report, with the header and a total row of zeros.
QString yaslandirma_pdf(veri::Veri& v, const QString& yol, const QString& yon,
                        const QString& bugun_) {
    const Stiller st = _stiller();
    const QString bugun = _bugun(bugun_);
    const QList<C::YasSatiri> rapor = C::yaslandirma(v, yon, bugun);
    const double W = metin_eni(true);
    const int nd = int(C::DILIMLER.size());
    // Title, one column per range, total and oldest age: with the five ranges of DILIMLER this is
    // 8. Header, account and total rows must all have this many cells.
    const int n = 1 + nd + 2;

    auto p = [&](const QString& m, const char* s) { return pdf::Bloklar{pdf::paragraf(m, st[s])}; };

    QList<QList<pdf::Bloklar>> h;
    QList<pdf::Bloklar> ust{p(QStringLiteral("Cari"), "b")};
    for (const C::Dilim& d : C::DILIMLER) ust << p(d.etiket, "sagb");
    ust << p(QStringLiteral("Toplam"), "sagb") << p(QStringLiteral("En eski (gün)"), "sagb");
    h << ust;
    // Indexed like DILIMLER and r.dilimler, so position i means the same range in all three.
    QList<qint64> toplamlar(nd, 0);
    for (const C::YasSatiri& r : rapor) {
        QList<pdf::Bloklar> s{p(_e(r.unvan), "n")};
        for (int i = 0; i < nd; ++i) {
            const qint64 k = r.dilimler[i];
            toplamlar[i] += k;
            // A zero amount still takes an empty cell; skipping it would shift the later amounts
            // under the wrong heading.
            s << (k == 0 ? pdf::Bloklar{} : p(_tutar(k), "sag"));
        }
        s << p(_tutar(r.toplam), "sagb");
        // The oldest age can be absent, or zero or less when nothing is overdue yet; both leave
        // the cell blank.
        s << (r.en_eski && *r.en_eski > 0 ? p(QString::number(*r.en_eski), "sag") : pdf::Bloklar{});
        h << s;
    }
    QList<pdf::Bloklar> alt{p(QStringLiteral("TOPLAM"), "b")};
    // The grand total adds up the range totals, and the empty cell after it stands under the
    // oldest age, which has no sum.
    qint64 genel = 0;
    for (qint64 t : toplamlar) {
        genel += t;
        alt << p(_tutar(t), "sagb");
    }
    alt << p(_tutar(genel), "sagb") << pdf::Bloklar{};
    h << alt;

    QList<double> gen{0.28 * W};
    // The other columns share the remaining 72 percent equally: with n = 8, each of the 7 gets
    // about 10.3 percent of W.
    for (int i = 1; i < n; ++i) gen << 0.72 * W / (n - 1);
    auto t = pdf::tablo(h, gen);
    // Negative positions count from the end: the thin lines run from the first account row to the
    // one before the total, which has its own heavier line above.
    t->tekrar(1)
        .arka({0, 0, -1, 0}, ACIK)
        .cizgi_alt({0, 0, -1, 0}, 0.8, VURGU)
        .cizgi_alt({0, 1, -1, -2}, 0.3, CIZGI)
        .cizgi_ust({0, -1, -1, -1}, 0.8, VURGU);

    // The same test as in C::yaslandirma, where any yon other than "alacak" selects the debt side,
    // so title and figures agree.
    const QString baslik =
        (yon == QLatin1String("alacak") ? QStringLiteral("ALACAK") : QStringLiteral("BORÇ")) +
        QStringLiteral(" YAŞLANDIRMA RAPORU");
    const pdf::Bloklar hikaye{
        pdf::paragraf(baslik, st["baslik"]),
        pdf::paragraf(_noktali({_e(v.firma().deger("unvan")), _tarih(bugun)}), st["k"]),
        pdf::bosluk(pdf::mm(4)), t};
    // The true here goes with the one given to metin_eni; the column widths were computed for that
    // page width, so change both together.
    return _yaz(_doc(QStringLiteral("Yaşlandırma"), true), hikaye, yol, YAZAR);
}

}  // namespace belgeler
