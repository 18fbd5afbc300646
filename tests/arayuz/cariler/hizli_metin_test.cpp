// The texts a ledger writes at once for speed (kuruş amounts, ISO dates, invoice-line
// texts, balance cells) against the decimal path they stand in for, case by case.
#include <gtest/gtest.h>

#include <QStringList>
#include <limits>

#include "arayuz/cariler/cariler.h"
#include "arayuz/cariler/ic.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/para.h"

namespace {

// The invoice-line text as the decimal path writes it.
QString kalem_beklenen(const Kayit& k, const QString& pb) {
    // Missing, null and empty values count as 0, so a record without these keys, even an empty
    // one, still gets a text.
    auto tam = [](const QVariant& d) {
        return !d.isValid() || d.isNull() || d.toString().isEmpty() ? 0 : d.toLongLong();
    };
    QStringList ekler;
    // The amount `iskonto` decides whether the discount is written, while the figure shown comes
    // from `iskonto_oran`; a rate beside a zero amount leaves no trace.
    if (tam(k.deger("iskonto")) != 0)
        ekler << "isk. %" + para::miktar_bicim(para::dec(k.deger("iskonto_oran")));
    if (const qint64 kdv = tam(k.deger("kdv_oran"))) ekler << "KDV %" + QString::number(kdv);
    QString birim = k.metin("birim");
    // An empty unit becomes "Adet", and "Adet" is not written after the quantity, so the two give
    // the same text.
    if (birim.isEmpty()) birim = "Adet";
    QString s = QStringLiteral("   \u2022  ") + k.metin("ad");
    if (!k.metin("aciklama").isEmpty()) s += QStringLiteral(" \u2014 ") + k.metin("aciklama");
    s += ":  " + para::miktar_bicim(para::dec(k.deger("miktar")));
    if (birim != "Adet") s += ' ' + birim;
    s += QStringLiteral(" \u00D7 ") + para::fiyat_bicim(para::dec(k.deger("fiyat")));
    // The total is read from `tutar` in kuruş, not multiplied out, so test rows may carry a total
    // that does not fit their quantity and price.
    s += " = " + para::bicim(para::tutar(tam(k.deger("tutar"))));
    s += ' ' + para::SEMBOL.value(pb, pb);
    if (!ekler.isEmpty()) s += "  (" + ekler.join(", ") + ')';
    return s;
}

// Amounts in kuruş, picked where the text changes shape: 9 and 10 for the padding zero, 99 and 100
// for the first whole unit, 99999 and 100000 for the thousands point. The smallest qint64 has no
// positive counterpart, so a path that just negates it overflows; the one after it is the lowest
// that can be negated.
const QList<qint64> TUTARLAR = {0,
                                1,
                                9,
                                10,
                                99,
                                100,
                                999,
                                1000,
                                99999,
                                100000,
                                123456,
                                12345678,
                                -1,
                                -99,
                                -100,
                                -123456,
                                std::numeric_limits<qint64>::max(),
                                std::numeric_limits<qint64>::min(),
                                std::numeric_limits<qint64>::min() + 1};

}  // namespace

TEST(HizliMetin, KurusAmountsMatchTheDecimalPath) {
    for (const qint64 k : TUTARLAR)
        for (const QString pb : {"TRY", "USD", "XYZ", ""})
            for (const bool sembol : {true, false}) {
                // The symbol falls back to the currency code itself where the table has no entry
                // for it.
                QString beklenen = para::bicim(para::tutar(Ondalik(k)));
                if (sembol) beklenen += ' ' + para::SEMBOL.value(pb, pb);
                EXPECT_EQ(ortak::para_tr(QVariant(qlonglong(k)), pb, sembol), beklenen) << k;
                EXPECT_EQ(ortak::para_tr(k, pb, sembol), beklenen) << k;
                // Other whole-number types and the same amount as a decimal value.
                if (k >= std::numeric_limits<int>::min() && k <= std::numeric_limits<int>::max()) {
                    // The range check keeps the cast from changing the amount: the qint64 limits
                    // do not fit an int and skip this case.
                    EXPECT_EQ(ortak::para_tr(QVariant(int(k)), pb, sembol), beklenen) << k;
                }
                if (k >= 0 && k <= std::numeric_limits<uint>::max()) {
                    // Negative amounts are left out, as the cast would wrap them round to large
                    // positive ones.
                    EXPECT_EQ(ortak::para_tr(QVariant(uint(k)), pb, sembol), beklenen) << k;
                }
                EXPECT_EQ(ortak::para_tr(QVariant::fromValue(Ondalik(k)), pb, sembol), beklenen)
                    << k;
            }
    // Two currencies in turn keep their own symbols.
    EXPECT_EQ(ortak::para_tr(qint64(150), "USD"), QStringLiteral("1,50 $"));
    EXPECT_EQ(ortak::para_tr(qint64(150), "EUR"), QStringLiteral("1,50 €"));
    EXPECT_EQ(ortak::para_tr(qint64(150), "USD"), QStringLiteral("1,50 $"));
    EXPECT_EQ(ortak::para_tr(qint64(150)), QStringLiteral("1,50 ₺"));
}

TEST(HizliMetin, BalanceCellsOfWholeKurusMatchTheDecimalPath) {
    ortak::TabloModel m(
        {ortak::Kolon{.baslik = "Bakiye", .alan = "b", .tip = "bakiye", .para_alani = "pb"}});
    for (const QString pb : {"TRY", "USD", ""}) {
        Kayitlar l;
        for (const qint64 k : TUTARLAR) {
            // Each amount goes in twice, as a whole number on an even row and as a decimal on the
            // odd row after it. The loop below steps by two and relies on this pairing.
            l << Kayit{{"b", qlonglong(k)}, {"pb", pb}};
            l << Kayit{{"b", QVariant::fromValue(Ondalik(k))}, {"pb", pb}};
        }
        m.yukle(l);
        for (int i = 0; i < l.size(); i += 2) {
            const QString tam = m.index(i, 0).data().toString();
            EXPECT_EQ(tam, m.index(i + 1, 0).data().toString()) << l[i].tam("b");
            EXPECT_EQ(tam, m.metin(i, 0));
        }
    }
    m.yukle({Kayit{{"b", qlonglong(-123456)}, {"pb", "USD"}}, Kayit{{"b", 0}, {"pb", "TRY"}}});
    // A negative balance shows no minus sign: the letter after the symbol tells the side. A zero
    // balance, in the next row, has neither symbol nor letter.
    EXPECT_EQ(m.metin(0, 0), QStringLiteral("1.234,56 $ A"));
    EXPECT_EQ(m.metin(1, 0), QStringLiteral("0,00"));
}

TEST(HizliMetin, InvoiceLineTextsMatchTheDecimalPath) {
    // Includes forms that are not plain numbers, such as a comma, an exponent, a leading space or
    // nothing. Their expected text is whatever the decimal path makes of them, so the test demands
    // agreement, not a certain reading.
    const QList<QVariant> miktarlar = {"1",   "2.5",      "2.50",  "1000",  "1234567.125",
                                       "0.5", "0",        "0.000", "007",   "12,5",
                                       "1e3", "-2",       " 3",    "3.",    ".5",
                                       "",    QVariant(), 4,       "1.5e2", "9999999999999999"};
    // "12.34565" and "0.00005" end in a 5 at the fifth place, exactly half a step of the fourth,
    // so both paths must round ties alike.
    const QList<QVariant> fiyatlar = {"10",   "12.5",     "999.99",  "1234.5", "12.345",
                                      "0.05", "0",        "007.5",   "12,50",  "-3",
                                      "",     QVariant(), "1000000", 7,
                                      // Prices keep up to four places.
                                      "0.075", "150.0025", "12.3456", "12.34565", "1.5000",
                                      "0.1230", "3.0775000", "0.00005"};
    int n = 0;
    for (const QVariant& miktar : miktarlar)
        for (const QVariant& fiyat : fiyatlar) {
            // The counter varies the other fields. Row 1 has a description, "Adet", a discount,
            // 20% KDV and TRY; row 12 has no description, "Kg", no discount, no KDV and USD, so no
            // brackets. With 22 prices, an even count, a price meets the same parity at every
            // quantity; adding a single price would change that.
            const bool tek = ++n % 2;
            // The quantity doubles as the discount rate, which sends the same odd forms through
            // the rate's text on rows with a discount.
            Kayit k{{"id", n},
                    {"fatura_id", 3},
                    {"ad", "Vida"},
                    {"aciklama", tek ? "M8" : ""},
                    {"miktar", miktar},
                    {"birim", n % 3 == 0 ? "Kg" : (n % 3 == 1 ? "Adet" : "")},
                    {"fiyat", fiyat},
                    {"iskonto_oran", miktar},
                    {"iskonto", tek ? 125 : 0},
                    {"tutar", qlonglong(n * 1234)},
                    {"kdv_oran", n % 4 == 0 ? 0 : 20}};
            const QString pb = tek ? "TRY" : "USD";
            EXPECT_EQ(cariler::_kalem_metni(k, pb), kalem_beklenen(k, pb))
                << miktar.toString().toStdString() << " / " << fiyat.toString().toStdString();
        }
    // Lines of other queries, with their keys in another order or missing.
    const Kayit baska{{"tutar", 5000}, {"fiyat", "50"}, {"ad", "Fırça"}, {"miktar", "1"}};
    EXPECT_EQ(cariler::_kalem_metni(baska, "TRY"), kalem_beklenen(baska, "TRY"));
    EXPECT_EQ(cariler::_kalem_metni(Kayit{}, "EUR"), kalem_beklenen(Kayit{}, "EUR"));
    // A fixed text, since a comparison alone would pass if both paths went wrong in the same way.
    EXPECT_EQ(cariler::_kalem_metni(baska, "TRY"),
              QStringLiteral("   \u2022  Fırça:  1 \u00D7 50,00 = 50,00 ₺"));
    // The price multiplies out: 100 × 0,075 is 7,50.
    EXPECT_EQ(cariler::_kalem_metni(
                  Kayit{{"ad", "Vida"}, {"miktar", "100"}, {"fiyat", "0.075"}, {"tutar", 750}},
                  "TRY"),
              QStringLiteral("   \u2022  Vida:  100 \u00D7 0,075 = 7,50 ₺"));
}

TEST(HizliMetin, IsoDatesTurnAroundAndOthersKeepTheirWay) {
    // Days 29 to 31 make some dates that do not exist: of these years only 2024 has a 29 February,
    // and 1900 is no leap year.
    for (int y : {1, 999, 1900, 2024, 9999})
        for (int a : {1, 2, 12})
            for (int g : {1, 28, 29, 30, 31}) {
                const QString iso = QStringLiteral("%1-%2-%3")
                                        .arg(y, 4, 10, QChar('0'))
                                        .arg(a, 2, 10, QChar('0'))
                                        .arg(g, 2, 10, QChar('0'));
                const QDate d(y, a, g);
                // A real date is turned around, 2024-02-29 to 29.02.2024, while 1900-02-29 is
                // expected back as it came.
                const QString beklenen = d.isValid() ? QStringLiteral("%1.%2.%3")
                                                           .arg(g, 2, 10, QChar('0'))
                                                           .arg(a, 2, 10, QChar('0'))
                                                           .arg(y, 4, 10, QChar('0'))
                                                     : iso;
                EXPECT_EQ(ortak::tarih_tr(iso), beklenen) << iso.toStdString();
                // A time after a real date is dropped; after an impossible one the whole text
                // stays, time included.
                EXPECT_EQ(ortak::tarih_tr(iso + " 10:00"), d.isValid() ? beklenen : iso + " 10:00");
            }
    // QDate has no year 0, so this well-formed text is not a date.
    EXPECT_EQ(ortak::tarih_tr("0000-01-01"), "0000-01-01");
    // Ten characters long like a real date, but with the second hyphen out of place; the next has
    // its hyphens right and a letter among the digits.
    EXPECT_EQ(ortak::tarih_tr("2024-1-01x"), "2024-1-01x");
    EXPECT_EQ(ortak::tarih_tr("2024-01-0a"), "2024-01-0a");
}
