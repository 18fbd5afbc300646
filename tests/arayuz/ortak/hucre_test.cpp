// The kit's cell painter against the style's own: every pixel of a themed table the same,
// with kept texts and without, in the states a table is drawn in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>
#include <QTest>

#include "arayuz/ortak/hucre.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tema/tema.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

using ortak::Kolon;
using ortak::Tablo;

namespace {

QList<Kolon> kolonlar() {
    return {
        Kolon{.baslik = "Tarih", .alan = "tarih", .tip = "tarih", .genislik = 100},
        Kolon{.baslik = "Ünvan",
              .alan = "unvan",
              .genislik = 150,
              .ikon = [](const Kayit& r) {
                  return r.tam("simge") ? tema::ikon("cari", tema::SOLUK, 16) : QIcon();
              }},
        Kolon{.baslik = "Açıklama", .alan = "aciklama", .esnek = true},
        Kolon{.baslik = "Tutar", .alan = "tutar", .tip = "para", .genislik = 120},
        Kolon{.baslik = "Bakiye", .alan = "bakiye", .tip = "bakiye", .genislik = 130},
        Kolon{.baslik = "Not", .alan = "not", .genislik = 90, .kalin = true},
    };
}

Kayitlar satirlar() {
    Kayitlar l;
    const QStringList unvan{"Işık Gıda", "Çağlar İnşaat Taahhüt Ticaret Limited Şirketi",
                            "", "Öz Ürün", "ŞİŞLİ ĞÜÇ"};
    for (int i = 0; i < 14; ++i) {
        Kayit r{{"id", i + 1},
                {"tarih", QString("2025-0%1-1%2").arg(1 + i % 9).arg(i % 10)},
                {"unvan", unvan[i % unvan.size()]},
                {"simge", i % 3 == 0},
                {"aciklama", i % 4 == 1 ? QString("Satır %1\nikinci satır").arg(i)
                                        : QString("Tahsilat — makbuz %1 ").repeated(1 + i % 5)},
                {"tutar", qlonglong(i % 5 == 2 ? 0 : 12345678 * (i + 1))},
                {"bakiye", qlonglong((i % 2 ? -1 : 1) * 98765 * i)},
                {"not", i % 2 ? QString("kısa") : QString("çok uzun bir not metni burada")}};
        if (i % 5 == 4) r.ayarla("_soluk", true);
        l << r;
    }
    return l;
}

QImage resim(Tablo& t) { return t.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The table drawn by the kit's painter, twice (the second from kept texts), then by
// the style's own delegate.
void ayni_ciz(Tablo& t, const char* durum) {
    SCOPED_TRACE(durum);
    ASSERT_NE(qobject_cast<ortak::HucreBoyaci*>(t.itemDelegate()), nullptr);
    // Layout first (a scroll bar coming or going), so the three pictures are of one layout.
    yardim::gelenleri_isle();
    const QImage ilk = resim(t);
    const QImage tekrar = resim(t);
    auto* eski = t.itemDelegate();
    QStyledItemDelegate duz;
    t.setItemDelegate(&duz);
    const QImage stil = resim(t);
    t.setItemDelegate(eski);
    ASSERT_EQ(ilk.size(), stil.size());
    EXPECT_TRUE(ilk == stil);
    EXPECT_TRUE(tekrar == stil);
    // Sizes too, asked twice (the second from kept ones).
    QStyleOptionViewItem o;
    o.initFrom(&t);
    o.widget = &t;
    for (int r = 0; r < t.model()->rowCount(); ++r)
        for (int c = 0; c < t.model()->columnCount(); ++c) {
            const QModelIndex i = t.model()->index(r, c);
            QStyleOptionViewItem oi = o;
            if (t.selectionModel()->isSelected(i)) oi.state |= QStyle::State_Selected;
            const QSize beklenen = duz.sizeHint(oi, i);
            EXPECT_EQ(eski->sizeHint(oi, i), beklenen) << r << "," << c;
            EXPECT_EQ(eski->sizeHint(oi, i), beklenen) << r << "," << c;
        }
}

// A shown window holding the table, filled.
class HucreBoyaci_ : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { yardim::uygulama(); }
    void SetUp() override {
        ASSERT_TRUE(tema::uygulandi());  // plain cells are drawn by the painter itself
        pencere.resize(760, 520);
        t.setGeometry(10, 10, 740, 500);
        t.yukle(satirlar());
        pencere.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pencere));
    }
    QWidget pencere;
    Tablo t{kolonlar(), &pencere};
};

TEST_F(HucreBoyaci_, DrawsEveryPixelAsTheStyleDoes) {
    ayni_ciz(t, "plain");

    t.selectRow(3);
    t.setFocus();
    QApplication::setActiveWindow(&pencere);
    yardim::gelenleri_isle();
    ayni_ciz(t, "selected row, focus on its cell");

    t.selectionModel()->select(t.model()->index(5, 0),
                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ayni_ciz(t, "two rows selected");

    // Narrow columns shorten their texts; the style does that itself.
    t.setColumnWidth(1, 60);
    t.setColumnWidth(3, 50);
    ayni_ciz(t, "shortened texts");

    QApplication::setActiveWindow(nullptr);
    yardim::gelenleri_isle();
    ayni_ciz(t, "inactive window");

    t.setEnabled(false);
    ayni_ciz(t, "disabled table");
    t.setEnabled(true);

    // A sorted table and a taller row.
    t.sortByColumn(4, Qt::DescendingOrder);
    t.verticalHeader()->setDefaultSectionSize(44);
    ayni_ciz(t, "sorted, taller rows");

    // Rows too low for their text are left to the style.
    t.verticalHeader()->setDefaultSectionSize(12);
    ayni_ciz(t, "rows lower than the text");
}

TEST_F(HucreBoyaci_, KeptTextsFollowTheCellsContent) {    const QImage once = resim(t);
    // New texts, a changed font and widths: the picture follows, as the style draws it.
    Kayitlar l = satirlar();
    for (Kayit& r : l) r["unvan"] = r.metin("unvan") + " Yeni";
    t.yukle(l);
    ayni_ciz(t, "new texts");
    EXPECT_FALSE(resim(t) == once);
    QFont f = t.font();
    f.setPointSizeF(f.pointSizeF() + 2);
    t.setFont(f);
    ayni_ciz(t, "larger font");
    t.setColumnWidth(0, 140);
    ayni_ciz(t, "wider column");
}

}  // namespace
