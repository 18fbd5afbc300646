// Fixed columns shrink to their widest text, as QTableView::sizeHintForColumn measures it
// over every row, whatever the values: amounts of each size and currency, balances, dates
// valid or not, texts, decimals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QRandomGenerator>
#include <QTest>

#include "arayuz/ortak/ortak.h"
#include "cekirdek/para.h"
#include "yardim/uygulama.h"

using ortak::Kolon;
using ortak::Tablo;

namespace {

// Fills a table with seeded random rows, has its fixed columns shrunk and compares the widths with
// what Qt itself asks for. The column descriptions look up record fields by name, so a field
// renamed in the row builder has to be renamed here too. One generator is passed through rows and
// amounts alike, and the rows must be loaded before the shrinking that measures them.
QList<Kolon> kolonlar() {
    return {
        Kolon{.baslik = "Tarih", .alan = "tarih", .tip = "tarih", .genislik = 60},
        Kolon{.baslik = "Ad", .alan = "ad", .genislik = 60},
        Kolon{.baslik = "Açıklama", .alan = "aciklama", .esnek = true},
        Kolon{.baslik = "Tutar", .alan = "tutar", .tip = "para", .genislik = 60,
              .para_alani = "pb"},
        Kolon{.baslik = "Bakiye", .alan = "bakiye", .tip = "bakiye", .genislik = 60,
              .para_alani = "pb"},
        Kolon{.baslik = "Miktar", .alan = "miktar", .tip = "sayi", .genislik = 40},
        Kolon{.baslik = "Borç",
              .alan = Kolon::Fn([](const Kayit& r) {
                  const qint64 b = r.tam("borc");
                  return b ? QVariant(qlonglong(b)) : QVariant();
              }),
              .tip = "para",
              .genislik = 60},
    };
}

// Draws 0 to 7: one chance in eight for each of the five special kinds, three in eight (5, 6 and
// 7) for the whole amounts below.
QVariant tutar(QRandomGenerator& g) {
    switch (g.bounded(8)) {
        case 0: return QVariant();
        case 1: return qlonglong(0);
        case 2: return QString("12,5");  // not whole kuruş: shown by the decimal path
        case 3: return QVariant::fromValue(*Ondalik::oku(std::string_view("-98765.4321")));
        case 4: return int(g.bounded(1000));
        default: {
            // The factors stay below 1,000,000, so the product is at most 999,999 × 999,999 =
            // 999,998,000,001, well inside qint64, while its length varies widely.
            qint64 x = qint64(g.bounded(1, 1000000)) * qint64(g.bounded(1, 1000000));
            return qlonglong(g.bounded(3) == 0 ? -x : x);
        }
    }
}

Kayitlar satirlar(quint32 tohum, int n) {
    // The seed fixes the sequence, so a failing case can be repeated from its seed and row count;
    // adding or moving a draw changes the data after it.
    QRandomGenerator g(tohum);
    static const QStringList pb{"TRY", "USD", "EUR", "GBP", "", "CHF"};
    static const QStringList tarih{"2025-03-07", "2025-13-45", "20250105", "", "yarın",
                                   "2024-02-29 10:00"};
    static const QStringList ad{"Işık", "ŞÜKRÜ ÇAĞLAR", "iğne", "WWWWWW", "iiiiiiiiiiii", ""};
    Kayitlar l;
    for (int i = 0; i < n; ++i) {
        l << Kayit{{"tarih", tarih[g.bounded(int(tarih.size()))]},
                   {"ad", ad[g.bounded(int(ad.size()))] + QString::number(g.bounded(99))},
                   {"aciklama", "x"},
                   {"tutar", tutar(g)},
                   {"bakiye", tutar(g)},
                   {"pb", pb[g.bounded(int(pb.size()))]},
                   {"miktar", QString::number(g.bounded(100000)) + ".25"},
                   {"borc", g.bounded(2) ? qlonglong(g.bounded(100000000)) : qlonglong(0)}};
    }
    return l;
}

TEST(SabitKolonlar, EachFixedColumnIsAsWideAsItsWidestText) {
    yardim::uygulama();
    for (const auto& [tohum, n, gorunur] :
         {std::tuple{1u, 40, true}, {2u, 300, true}, {3u, 1500, false}, {4u, 7, false}}) {
        SCOPED_TRACE(testing::Message() << "tohum " << tohum << ", " << n << " satır");
        Tablo t(kolonlar());
        t.resize(900, 400);
        if (gorunur) {
            t.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
        }
        t.yukle(satirlar(tohum, n));
        ortak::sabit_kolonlari_daralt(&t);
        for (int i = 0; i < t.model()->columnCount(); ++i) {
            if (i == 2) continue;  // the stretching column
            // QTableView makes this method protected and its base class has it public; the call is
            // virtual, so the cast still reaches the table's own measure. The header's hint is the
            // lower limit where the title is wider than the texts.
            const int gerek = std::max(static_cast<QAbstractItemView&>(t).sizeHintForColumn(i),
                                       t.horizontalHeader()->sectionSizeHint(i));
            EXPECT_EQ(t.columnWidth(i), gerek) << "kolon " << i;
        }
    }
}

}  // namespace
