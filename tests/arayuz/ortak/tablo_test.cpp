// Column descriptors, table model, sorting, the view's selection and reloads, the row
// menu and the Excel export read back by openpyxl.
#include <gtest/gtest.h>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include "arayuz/ortak/ortak.h"
#include "cekirdek/excel.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"
#include "yardim/openpyxl.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

namespace T = tema;
using ortak::Kolon;
using ortak::Tablo;
using ortak::TabloModel;

namespace {

// Holds no shared data: each test builds its own model or table. SetUp only sees to the
// application object, which widgets, fonts and icons need before a test can create them.
class OrtakTablo : public ::testing::Test {
  protected:
    void SetUp() override { yardim::uygulama(); }
};

// The parse result is dereferenced without a check, so pass only literals that Ondalik::oku
// accepts.
Ondalik D(const char* s) { return *Ondalik::oku(std::string_view(s)); }

// Goes through m.index(), so row and column must lie inside the loaded data; outside it the index
// is invalid and the answer is an empty variant, which could pass for an empty cell. Other roles
// reach the colour, font, tooltip, icon and sort value of the same cell.
QVariant hucre(const TabloModel& m, int r, int c, int rol = Qt::DisplayRole) {
    return m.data(m.index(r, c), rol);
}

// ---- Model ------------------------------------------------------------------------------

TEST_F(OrtakTablo, BaslikVeBosModel) {
    // One column of each kind, in an order the checks below rely on: text 0, para 1, bakiye 2,
    // sayi 3, tarih 4. Positional entries fill heading, field and kind in that order.
    TabloModel m({Kolon{.baslik = "Ünvan", .alan = "unvan", .ipucu = "Cari ünvanı"},
                  Kolon{"Tutar", "tutar", "para"}, Kolon{"Bakiye", "b", "bakiye"},
                  Kolon{"Miktar", "m", "sayi"}, Kolon{"Tarih", "t", "tarih"}});
    EXPECT_EQ(m.rowCount(), 0);
    EXPECT_EQ(m.columnCount(), 5);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "Ünvan");
    EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::ToolTipRole).toString(), "Cari ünvanı");
    // A column without a tooltip answers with an invalid variant, not with an empty string.
    EXPECT_FALSE(m.headerData(1, Qt::Horizontal, Qt::ToolTipRole).isValid());
    const auto hiza = [&](int c) {
        return m.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    EXPECT_EQ(hiza(0), Qt::AlignLeft | Qt::AlignVCenter);
    // The three number kinds are right-aligned in the heading; text and dates stay left.
    for (int c : {1, 2, 3}) EXPECT_EQ(hiza(c), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(hiza(4), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_FALSE(m.headerData(0, Qt::Vertical).isValid());
    EXPECT_FALSE(m.headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());

    m.yukle({Kayit{{"unvan", "A"}}});
    EXPECT_EQ(m.rowCount(), 1);
    // A flat table has no child rows, so under a valid parent the row count must be 0. The column
    // count does not depend on the parent and stays 5.
    EXPECT_EQ(m.rowCount(m.index(0, 0)), 0);
    EXPECT_EQ(m.columnCount(m.index(0, 0)), 5);
    EXPECT_FALSE(m.data(QModelIndex()).isValid());
}

// Amounts are whole numbers in hundredths: 123456 shows as 1.234,56. A balance drops its minus
// sign and takes a letter instead, A below zero and B above it, while zero takes none: -150000 in
// USD gives "1.500,00 $ A". A currency with no symbol of its own here, CHF, shows its code.
TEST_F(OrtakTablo, HucreMetinleri) {
    struct Durum {
        QString tip;
        QVariant deger;
        QVariant para;  // row currency, when the column names one
        QString beklenen;
    };
    const QList<Durum> durumlar = {
        {"para", 0, {}, "0,00 ₺"},
        {"para", QVariant(), {}, ""},
        {"para", QString(""), {}, ""},
        {"para", qlonglong(123456), {}, "1.234,56 ₺"},
        {"para", 250, "USD", "2,50 $"},
        {"para", 250, QVariant(), "2,50 ₺"},
        {"bakiye", -150000, "USD", "1.500,00 $ A"},
        {"bakiye", 150000, "TRY", "1.500,00 B"},
        {"bakiye", 0, "EUR", "0,00 €"},
        {"bakiye", 250, QVariant(), "2,50 B"},
        {"bakiye", QString(""), "USD", ""},
        {"bakiye", QVariant(), "USD", ""},
        {"bakiye", -5, "CHF", "0,05 CHF A"},
        {"tarih", "2024-03-01", {}, "01.03.2024"},
        {"tarih", QVariant(), {}, ""},
        {"tarih", "sonra", {}, "sonra"},
        {"sayi", QVariant::fromValue(D("2.500")), {}, "2,5"},
        {"sayi", qlonglong(1000), {}, "1.000"},
        {"sayi", QVariant(), {}, ""},
        {"sayi", QString(""), {}, ""},
        {"metin", QVariant(), {}, ""},
        {"metin", 5, {}, "5"},
        {"metin", QVariant::fromValue(D("12.50")), {}, "12.50"},
        {"metin", 2.5, {}, "2.5"},
        {"rozet", "Taslak", {}, "Taslak"},
        // A value that does not fit its column shows as it is.
        {"para", "yok", {}, "yok"},
        {"bakiye", "yok", {}, "yok"},
    };
    for (const auto& d : durumlar) {
        // A fresh model for each case, since the column itself changes. With no valid currency the
        // column gets an empty para_alani and the record no "pb" key; a para column then falls
        // back to ₺, while a bakiye column shows the amount and letter alone.
        TabloModel m({Kolon{.baslik = "X",
                            .alan = "x",
                            .tip = d.tip,
                            .para_alani = d.para.isValid() ? QString("pb") : QString()}});
        Kayit r{{"x", d.deger}};
        if (d.para.isValid()) r["pb"] = d.para;
        m.yukle({r});
        EXPECT_EQ(hucre(m, 0, 0).toString(), d.beklenen)
            << d.tip.toStdString() << " " << d.deger.toString().toStdString();
    }
    // Balance columns without a currency key never show the lira's symbol.
    TabloModel m({Kolon{"B", "b", "bakiye"}});
    // The record does carry a "para" key, but the column does not name it, so the USD is ignored
    // and no symbol appears.
    m.yukle({Kayit{{"b", -150000}, {"para", "USD"}}});
    EXPECT_EQ(hucre(m, 0, 0).toString(), "1.500,00 A");
}

TEST_F(OrtakTablo, RenkYaziTipiIpucuSiralamaDegeri) {
    // Yields "#123456" for the first row and an empty string for the second; the last two rows
    // have no such key.
    const auto renk = [](const Kayit& r) { return r["renk"]; };
    TabloModel m({
        Kolon{.baslik = "Bakiye", .alan = "b", .tip = "bakiye"},
        Kolon{.baslik = "Ad", .alan = "ad", .renk = renk},
        Kolon{.baslik = "Bakiye2", .alan = "b", .tip = "bakiye", .renk = renk},
        Kolon{.baslik = "Açıklama",
              .alan = [](const Kayit& r) { return ortak::kisalt(r.metin("ac"), 2); },
              .tam = [](const Kayit& r) { return r["ac"]; }},
        Kolon{.baslik = "Not", .alan = "not", .kalin = true},
        Kolon{
            .baslik = "Simge",
            .alan = "ad",
            .ikon =
                [](const Kayit& r) { return r.metin("ad") == "a" ? tema::ikon("pdf") : QIcon(); }},
    });
    // The rows cover the combinations the checks need: a positive balance with its own colour, a
    // negative one that is faded with an empty colour, a zero that is faded, and a missing balance
    // whose fade flag is 0. The texts in "not" are 41 and 40 characters long, one on each side of
    // the tooltip limit.
    m.yukle({
        Kayit{{"b", 100},
              {"ad", "a"},
              {"renk", "#123456"},
              {"ac", "bir iki üç"},
              {"not", QString(41, 'x')}},
        Kayit{{"b", -100},
              {"ad", "b"},
              {"renk", ""},
              {"_soluk", 1},
              {"ac", "kısa"},
              {"not", QString(40, 'x')}},
        Kayit{{"b", 0},
              {"ad", "c"},
              {"_soluk", true},
              {"ac", QString(20, 'a') + " " + QString(25, 'b')}},
        Kayit{{"b", QVariant()}, {"ad", "d"}, {"_soluk", 0}, {"ac", ""}},
    });
    // Turns "no colour" into an empty string, so that a missing colour and a wrong one both show
    // up readably in a failed comparison.
    const auto renk_of = [&](int r, int c) {
        const QVariant v = hucre(m, r, c, Qt::ForegroundRole);
        return v.isValid() ? v.value<QColor>().name() : QString();
    };
    const QString yesil = QColor(T::YESIL).name(), kirmizi = QColor(T::KIRMIZI).name();
    const QString gri = "#9aa1aa";
    // Sign colour, faded rows keep it; zero and no value take none (faded grey still applies).
    EXPECT_EQ(renk_of(0, 0), yesil);
    // This row is both negative and faded: the sign colour comes before the grey.
    EXPECT_EQ(renk_of(1, 0), kirmizi);
    EXPECT_EQ(renk_of(2, 0), gri);
    // No balance, so no sign colour, and a fade flag of 0 counts as not faded.
    EXPECT_EQ(renk_of(3, 0), "");
    // The column's own colour wins; an empty one does not stop the others.
    EXPECT_EQ(renk_of(0, 1), "#123456");
    // The empty colour falls through. A text column has no sign colour, so the grey of the faded
    // row is what remains.
    EXPECT_EQ(renk_of(1, 1), gri);
    EXPECT_EQ(renk_of(0, 2), "#123456");
    // Same empty colour, but on a balance column: the next in line is the red of -100, ahead of
    // the grey.
    EXPECT_EQ(renk_of(1, 2), kirmizi);
    EXPECT_EQ(renk_of(3, 1), "");

    // Balance cells are semi-bold by their kind, whatever the value: the zero and the missing
    // balance are included.
    for (int r = 0; r < 4; ++r) {
        const QVariant f = hucre(m, r, 0, Qt::FontRole);
        ASSERT_TRUE(f.isValid()) << r;
        EXPECT_EQ(f.value<QFont>().weight(), QFont::DemiBold);
    }
    // A text column gets the same weight through kalin; without it the font role stays unset and
    // the view's own font applies.
    EXPECT_EQ(hucre(m, 0, 4, Qt::FontRole).value<QFont>().weight(), QFont::DemiBold);
    EXPECT_FALSE(hucre(m, 0, 1, Qt::FontRole).isValid());

    // Tooltips: a shortened text gives its full form; equal only when longer than 40.
    EXPECT_EQ(hucre(m, 0, 3, Qt::ToolTipRole).toString(), "bir iki üç");
    // The full text has fewer words than the limit, so the cell already shows all of it, and at 4
    // characters it is far below 40.
    EXPECT_FALSE(hucre(m, 1, 3, Qt::ToolTipRole).isValid());
    // Equal to the shown value but longer than 40 characters.
    EXPECT_EQ(hucre(m, 2, 3, Qt::ToolTipRole).toString().size(), 46);
    EXPECT_FALSE(hucre(m, 3, 3, Qt::ToolTipRole).isValid());
    // No tam function here: the shown value itself becomes the tooltip once it passes 40
    // characters. 41 gives one, 40 in the next row does not.
    EXPECT_EQ(hucre(m, 0, 4, Qt::ToolTipRole).toString(), QString(41, 'x'));
    EXPECT_FALSE(hucre(m, 1, 4, Qt::ToolTipRole).isValid());

    EXPECT_FALSE(hucre(m, 0, 5, Qt::DecorationRole).value<QIcon>().isNull());
    // The function returns a null icon for this row. The model must pass that on as no decoration
    // at all, the same answer as for a column without an icon function.
    EXPECT_FALSE(hucre(m, 1, 5, Qt::DecorationRole).isValid());
    EXPECT_FALSE(hucre(m, 0, 1, Qt::DecorationRole).isValid());

    // Sort values.
    TabloModel s({Kolon{"S", "s", "sayi"}});
    s.yukle({Kayit{{"s", QVariant::fromValue(D("12.50"))}}, Kayit{{"s", QVariant()}},
             Kayit{{"s", qlonglong(7)}}});
    // An exact decimal is handed to the sorter as a double, so that it compares by value and not
    // by its text.
    EXPECT_EQ(hucre(s, 0, 0, Qt::UserRole).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(hucre(s, 0, 0, Qt::UserRole).toDouble(), 12.5);
    // A missing value becomes an empty string, which the sorter treats as 0 when the other side is
    // a number.
    EXPECT_EQ(hucre(s, 1, 0, Qt::UserRole), QVariant(QString()));
    // Whole numbers are not turned into doubles, so large ones lose no digits when compared.
    EXPECT_EQ(hucre(s, 2, 0, Qt::UserRole), QVariant(qlonglong(7)));
}

// What a tooltip shows: Qt reads it as markup when its guess says so.
QString gorunen(const QVariant& ipucu) {
    const QString t = ipucu.toString();
    QTextDocument d;
    // Mirrors the choice a tooltip makes. Escaped text goes through setHtml and comes back as the
    // original characters; data left unescaped would be read as markup and lose its tags here,
    // which is what the comparisons catch.
    if (Qt::mightBeRichText(t))
        d.setHtml(t);
    else
        d.setPlainText(t);
    return d.toPlainText();
}

// Record text may contain anything a user typed. The tooltip has to show those characters
// literally, both when it comes from the shown value (first column) and when it comes from tam
// (second column).
TEST_F(OrtakTablo, IpucuVeriMetniniOlduguGibiGosterir) {
    TabloModel m({Kolon{.baslik = "Not", .alan = "not"},
                  Kolon{.baslik = "Açıklama",
                        .alan = [](const Kayit& r) { return ortak::kisalt(r.metin("ac"), 1); },
                        .tam = [](const Kayit& r) { return r["ac"]; }}});
    const QString isaretli =
        "<b>Kalın</b> <img src=\"/etc/x.png\"> & <a href=\"https://x\">bağlantı</a> uzun bir not";
    // The line break matters as much as the tags: in HTML a bare newline collapses to a space, so
    // escaping alone would join the two lines.
    const QString iki_satir = "<i>ilk</i> satır\nikinci <b>satır</b>";
    // Long enough for a tooltip and full of special characters, yet not markup by Qt's guess.
    // Escaping it would make the entities themselves visible, so it must pass through untouched.
    const QString duz = QString(41, 'x') + " & < >";
    m.yukle({Kayit{{"not", isaretli}, {"ac", isaretli}}, Kayit{{"not", duz}, {"ac", iki_satir}}});
    EXPECT_EQ(gorunen(hucre(m, 0, 0, Qt::ToolTipRole)).toStdString(), isaretli.toStdString());
    EXPECT_EQ(gorunen(hucre(m, 0, 1, Qt::ToolTipRole)).toStdString(), isaretli.toStdString());
    EXPECT_EQ(gorunen(hucre(m, 1, 1, Qt::ToolTipRole)).toStdString(), iki_satir.toStdString());
    // Text that is not taken for markup stays as it is.
    EXPECT_EQ(hucre(m, 1, 0, Qt::ToolTipRole).toString(), duz);
}

// Views call data() while painting, and an exception must not travel through Qt's event handling.
// The model therefore has to stop it and answer with an empty cell.
TEST_F(OrtakTablo, SayfaninFonksiyonuHataVerirseHucreBosKalir) {
    TabloModel m({Kolon{.baslik = "X", .alan = [](const Kayit&) -> QVariant {
                            throw std::runtime_error("bozuk");
                        }}});
    m.yukle({Kayit{{"a", 1}}});
    EXPECT_FALSE(hucre(m, 0, 0).isValid());
}

// ---- Sorting ----------------------------------------------------------------------------

// Rows in the displayed order, by key.
QStringList gorunen(const Tablo& t, const QString& anahtar = "id") {
    // Table rows are compared by one field as text, so numeric ids appear as "1", "2". The records
    // come from satirlar(), which follows the current sort and not the loaded order.
    QStringList l;
    for (const Kayit& r : t.satirlar()) l << r.metin(anahtar);
    return l;
}

void baslik_tikla(Tablo& t, int sutun) {
    // Clicks the middle of the heading, well away from the edges, where a press would start
    // resizing the column. Going through a real click also exercises the header's own toggle: a
    // second click on the same column reverses the order. The table must be shown and laid out
    // first, or the section has no usable position.
    QHeaderView* h = t.horizontalHeader();
    const int x = h->sectionViewportPosition(sutun) + h->sectionSize(sutun) / 2;
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
}

TEST_F(OrtakTablo, SiralamaSayilarMetinlerTarihler) {
    Tablo t({Kolon{"Ad", "ad"}, Kolon{"Tutar", "tutar", "para"}, Kolon{"Kod", "k"},
             Kolon{"Tarih", "t", "tarih"}, Kolon{"Ondalık", "o", "sayi"}});
    // Wide enough that the headings are inside the viewport for the clicks below.
    t.resize(800, 400);
    t.show();
    t.yukle({
        Kayit{{"id", "1"},
              {"ad", "Zeytin"},
              {"tutar", 500},
              {"k", 5},
              {"t", "2024-03-01"},
              {"o", QVariant::fromValue(D("2.5"))}},
        Kayit{{"id", "2"},
              {"ad", "Çiçek"},
              {"tutar", QVariant()},
              {"k", "abc"},
              {"t", "2023-12-31"},
              {"o", QVariant::fromValue(D("10"))}},
        Kayit{{"id", "3"},
              {"ad", "İnci"},
              {"tutar", -300},
              {"k", 40},
              {"t", "2024-01-15"},
              {"o", QVariant()}},
        Kayit{{"id", "4"},
              {"ad", "Irmak"},
              {"tutar", 100},
              {"k", "Abd"},
              {"t", QVariant()},
              {"o", QVariant::fromValue(D("-1.25"))}},
        Kayit{{"id", "5"},
              {"ad", "ayna"},
              {"tutar", QString("")},
              {"k", 100},
              {"t", "2024-01-02"},
              {"o", qlonglong(3)}},
    });
    // Loaded order, no column sorted.
    EXPECT_EQ(gorunen(t), (QStringList{"1", "2", "3", "4", "5"}));
    // Sorting is enabled, but -1 means no column is active, so the loaded order stands until a
    // heading is clicked.
    EXPECT_EQ(t.horizontalHeader()->sortIndicatorSection(), -1);

    // Turkish alphabetical order: a < ç < ı < i < z.
    baslik_tikla(t, 0);
    EXPECT_EQ(t.horizontalHeader()->sortIndicatorSection(), 0);
    // By plain character codes "Çiçek" and "İnci" would land after "Zeytin", and the lower-case
    // "ayna" after "Irmak". The expected order needs Turkish rules and no regard to letter case.
    EXPECT_EQ(gorunen(t, "ad"), (QStringList{"ayna", "Çiçek", "Irmak", "İnci", "Zeytin"}));
    baslik_tikla(t, 0);
    EXPECT_EQ(t.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(gorunen(t, "ad"), (QStringList{"Zeytin", "İnci", "Irmak", "Çiçek", "ayna"}));

    // Money: empty cells sort as 0 among the numbers.
    t.sortByColumn(1, Qt::AscendingOrder);
    // Row 3 has -300 and comes first; rows 2 (no value) and 5 (empty string) both count as 0 and
    // keep their order; then 100 and 500.
    EXPECT_EQ(gorunen(t), (QStringList{"3", "2", "5", "4", "1"}));

    // Dates: chronological through the ISO text; no value first.
    t.sortByColumn(3, Qt::AscendingOrder);
    // Sorting the displayed form would go wrong: 31.12.2023 would come after 02.01.2024. The ISO
    // text puts the year first, so text order is date order.
    EXPECT_EQ(gorunen(t), (QStringList{"4", "2", "5", "3", "1"}));

    // Exact decimals compare as numbers; no value as 0.
    t.sortByColumn(4, Qt::AscendingOrder);
    // The values are -1.25, none, 2.5, 3 and 10. As text "10" would come before "2.5"; the row
    // without a value sits between -1.25 and 2.5.
    EXPECT_EQ(gorunen(t), (QStringList{"4", "3", "1", "5", "2"}));
}

TEST_F(OrtakTablo, SiralayiciKarsilastirmasi) {
    // Direct comparisons of the sorter over a two-row model.
    struct Durum {
        QVariant a, b;
        // True when a must end up above b. Since a is loaded first, a tie would also leave it on
        // top, so the false cases are the ones that prove a real comparison took place.
        bool once;
    };
    // Numbers compare as numbers, and an empty string counts as 0 against a number: it goes before
    // 5 but after -5. The pair around 9007199254740992 is 2^53 and the next integer, which are
    // equal as doubles; only an exact integer comparison puts the smaller one first. When one side
    // is a text that is not empty, both compare as text.
    const QList<Durum> durumlar = {
        {5, 40, true},
        {40, 5, false},
        {QString(""), 5, true},
        {QString(""), -5, false},
        {2.5, 3, true},
        {qlonglong(9007199254740993LL), qlonglong(9007199254740992LL), false},
        {40, "abc", true},  // "40" < "abc" as text
        {"Zeta", "Çay", false},
        {"Irmak", "İnci", true},
        {"", "a", true},
        {"abc", "ABD", true},
    };
    for (const auto& d : durumlar) {
        Tablo t({Kolon{"X", "x"}});
        t.yukle({Kayit{{"x", d.a}}, Kayit{{"x", d.b}}});
        t.sortByColumn(0, Qt::AscendingOrder);
        const bool a_once = t.satirlar().first()["x"] == d.a;
        EXPECT_EQ(a_once, d.once) << d.a.toString().toStdString() << " / "
                                  << d.b.toString().toStdString();
    }
}

// ---- View ---------------------------------------------------------------------------------

Kayitlar ornek(const QList<int>& idler) {
    Kayitlar l;
    // "n" falls as the id rises (id 4 gives 6, id 1 gives 9), so sorting by it reverses the loaded
    // order and shows whether a row is looked up by id or by position.
    for (int id : idler) l << Kayit{{"id", id}, {"ad", QString("K%1").arg(id)}, {"n", 10 - id}};
    return l;
}

TEST_F(OrtakTablo, YapiVeSutunBoyutlari) {
    Tablo t({Kolon{.baslik = "A", .alan = "a", .genislik = 150},
             Kolon{.baslik = "B", .alan = "b", .genislik = 90, .esnek = true}, Kolon{"C", "c"}});
    QHeaderView* h = t.horizontalHeader();
    EXPECT_EQ(h->sectionResizeMode(0), QHeaderView::Interactive);
    // A given width applies at once and the user can still drag the column.
    EXPECT_EQ(t.columnWidth(0), 150);
    // esnek wins over genislik: the column fills the remaining space in spite of its 90.
    EXPECT_EQ(h->sectionResizeMode(1), QHeaderView::Stretch);
    EXPECT_EQ(h->sectionResizeMode(2), h->sectionResizeMode(2));
    EXPECT_TRUE(t.isSortingEnabled());
    EXPECT_TRUE(t.alternatingRowColors());
    EXPECT_EQ(t.selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(t.selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(t.editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(t.showGrid());
    EXPECT_FALSE(t.wordWrap());
    EXPECT_TRUE(t.verticalHeader()->isHidden());
    EXPECT_EQ(t.verticalHeader()->defaultSectionSize(), 32);
    EXPECT_FALSE(h->highlightSections());
    EXPECT_EQ(h->defaultAlignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_TRUE(h->isSortIndicatorShown());
    // The view works on the proxy, so row numbers taken from the view are sorted positions, not
    // positions in the loaded list.
    EXPECT_EQ(t.model(), t.proxy);
    EXPECT_EQ(t.proxy->sourceModel(), t.model_);
    // No menu function was passed to the constructor, so the table leaves context menus alone; the
    // menu test below expects the custom policy when there is one.
    EXPECT_EQ(t.contextMenuPolicy(), Qt::DefaultContextMenu);
    EXPECT_FALSE(t.secili());
    EXPECT_TRUE(t.secililer().isEmpty());
}

TEST_F(OrtakTablo, SecimVeCiftTik) {
    Tablo t({Kolon{"Ad", "ad"}, Kolon{"N", "n", "sayi"}});
    t.resize(400, 300);
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    t.yukle(ornek({1, 2, 3, 4}));
    int sinyal = 0;
    QObject::connect(&t, &Tablo::secim_degisti, [&] { ++sinyal; });
    std::optional<Kayit> cift;
    int cift_sayisi = 0;
    QObject::connect(&t, &Tablo::cift_tik, [&](const std::optional<Kayit>& r) {
        cift = r;
        ++cift_sayisi;
    });
    // Gives the centre of a displayed row in viewport coordinates, which is where mouse events
    // have to be sent; the window must be exposed for the rectangle to be real.
    const auto satir_noktasi = [&](int r) { return t.visualRect(t.proxy->index(r, 0)).center(); };

    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, satir_noktasi(2));
    EXPECT_EQ(t.secili()->tam("id"), 3);
    // One signal for the whole click, although a row selection covers both of its cells.
    EXPECT_EQ(sinyal, 1);
    QTest::mouseClick(t.viewport(), Qt::LeftButton, Qt::ControlModifier, satir_noktasi(0));
    EXPECT_EQ(t.secililer().size(), 2);
    EXPECT_EQ(t.secili()->tam("id"), 3);  // the first as the selection model lists them
    EXPECT_EQ(sinyal, 2);

    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, satir_noktasi(1));
    QTest::mouseDClick(t.viewport(), Qt::LeftButton, {}, satir_noktasi(1));
    // What counts here is the record that arrives; that a double-click reports exactly once is
    // checked in the Enter test.
    EXPECT_GE(cift_sayisi, 1);
    ASSERT_TRUE(cift.has_value());
    EXPECT_EQ(cift->tam("id"), 2);

    // With nothing selected, the current row stands in.
    t.clearSelection();
    // NoUpdate moves the current row without selecting it, the state in which secili() and
    // secililer() differ: the first falls back to the current row, the second lists only what is
    // selected.
    t.selectionModel()->setCurrentIndex(t.proxy->index(3, 0), QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(t.secili());
    EXPECT_EQ(t.secili()->tam("id"), 4);
    EXPECT_TRUE(t.secililer().isEmpty());
    EXPECT_FALSE(t._satir(QModelIndex()));
}

// Enter, Return and the platform's activate key open the current row once, as a
// double-click does; the key goes no further (a dialog's default button stays unpressed).
TEST_F(OrtakTablo, EnterSatiriAcar) {
    QDialog d;
    auto* varsayilan = new QPushButton(QStringLiteral("Tamam"), &d);
    // A dialog presses its default button when Enter or Return reaches it unhandled. The counter
    // below therefore shows whether the table let the key through.
    varsayilan->setDefault(true);
    int basildi = 0;
    QObject::connect(varsayilan, &QPushButton::clicked, [&] { ++basildi; });
    auto* t = new Tablo({Kolon{"Ad", "ad"}, Kolon{"N", "n", "sayi"}}, &d);
    auto* l = new QVBoxLayout(&d);
    l->addWidget(t);
    l->addWidget(varsayilan);
    d.resize(400, 300);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    t->yukle(ornek({1, 2, 3, 4}));
    QList<qint64> acilan;
    QObject::connect(t, &Tablo::cift_tik, [&](const std::optional<Kayit>& r) {
        // The signal may carry no record; -1 makes such a call visible in the list instead of
        // dereferencing an empty optional.
        acilan << (r ? r->tam("id") : -1);
    });
    t->setFocus();
    t->selectRow(2);
    QTest::keyClick(t, Qt::Key_Return);
    QTest::keyClick(t, Qt::Key_Down);
    // The numeric pad sends Key_Enter with the keypad modifier, a different key from Return, so
    // both need checking.
    QTest::keyClick(t, Qt::Key_Enter, Qt::KeypadModifier);
    // Row 2 holds id 3; the Down key moves to id 4 before the second key press.
    EXPECT_EQ(acilan, (QList<qint64>{3, 4}));
    EXPECT_EQ(basildi, 0);

    // A double-click opens the row once, not once more for its activation.
    acilan.clear();
    const QPoint p = t->visualRect(t->proxy->index(0, 0)).center();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, p);
    // The view can report a double-click both as such and as an activation. Handling the two
    // separately would give 1 twice.
    EXPECT_EQ(acilan, (QList<qint64>{1}));

    // Other keys open nothing.
    acilan.clear();
    QTest::keyClick(t, Qt::Key_Up);
    QTest::keyClick(t, Qt::Key_A);
    EXPECT_TRUE(acilan.isEmpty());
}

TEST_F(OrtakTablo, Yeniden_YuklemeSecimiKorur) {
    Tablo t({Kolon{"Ad", "ad"}, Kolon{"N", "n", "sayi"}});
    t.yukle(ornek({1, 2, 3, 4}));
    t.sortByColumn(1, Qt::AscendingOrder);  // 10 - id: 4, 3, 2, 1
    EXPECT_EQ(gorunen(t), (QStringList{"4", "3", "2", "1"}));
    // Displayed row 2 is id 2 under the current sort.
    t.selectRow(2);
    ASSERT_EQ(t.secili()->tam("id"), 2);
    int sinyal = 0;
    QObject::connect(&t, &Tablo::secim_degisti, [&] { ++sinyal; });

    // The kept record is found wherever the sort puts it now; one signal.
    Kayitlar yeni = ornek({5, 2, 1});
    // Changes id 2 from 8 to 100, so the sort by "n" gives 5 (5), 1 (9), 2 (100). The record moves
    // from the middle of the loaded list to the last row, and the selection has to follow it
    // there.
    yeni[1]["n"] = 100;
    t.yukle(yeni);
    EXPECT_EQ(gorunen(t), (QStringList{"5", "1", "2"}));
    EXPECT_EQ(t.horizontalHeader()->sortIndicatorSection(), 1);
    ASSERT_TRUE(t.secili());
    EXPECT_EQ(t.secili()->tam("id"), 2);
    EXPECT_EQ(t.selectionModel()->selectedRows().first().row(), 2);
    // The reload clears the selection and sets it again, yet listeners must hear of it once only;
    // a detail pane fed by this signal would otherwise load twice.
    EXPECT_EQ(sinyal, 1);

    // The kept record is gone: nothing selected, no signal.
    t.yukle(ornek({7, 8}));
    EXPECT_FALSE(t.secili());
    EXPECT_EQ(sinyal, 1);

    // Without koru nothing is selected.
    t.yukle(ornek({7, 8}));
    t.selectRow(0);
    sinyal = 0;
    // The second argument turns off keeping the selection, even though id 7 is still in the new
    // rows.
    t.yukle(ornek({7, 8}), false);
    EXPECT_FALSE(t.secili());
    EXPECT_EQ(sinyal, 0);

    // A selected record without "id" keeps nothing.
    t.yukle({Kayit{{"ad", "x"}}, Kayit{{"ad", "y"}}});
    t.selectRow(1);
    sinyal = 0;
    t.yukle({Kayit{{"ad", "x"}}, Kayit{{"ad", "y"}}});
    // Neither the old nor the new records have an id. Treating two missing ids as equal would
    // select the first row, a different record from the one chosen.
    EXPECT_FALSE(t.secili());
    EXPECT_EQ(sinyal, 0);
}

// ---- Row menu -----------------------------------------------------------------------------

// Runs `iste` on the context menu once it pops up.
void menu_gelince(std::function<void(QMenu*)> iste) {
    // An open context menu blocks its caller in an event loop of its own, so the test can act on
    // it only from a timer. It polls every 10 ms until a menu is the active popup. The lambda
    // copies its captures because this function has returned long before it fires.
    auto* z = new QTimer;
    z->setInterval(10);
    QObject::connect(z, &QTimer::timeout, [z, iste] {
        if (auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // Stopped before `iste` runs, as that may process events and let the timer fire again
            // on the same menu. The timer is inside its own signal here, hence deleteLater and not
            // delete.
            z->stop();
            z->deleteLater();
            iste(m);
        }
    });
    z->start();
}

TEST_F(OrtakTablo, SagTikMenusuSatiraBagli) {
    yardim::SahteKancalar s;
    QStringList cagrilar;
    int menu_istegi = 0;
    Tablo* tp = nullptr;
    // The third argument builds the entries for one record each time a menu is asked for; the
    // counter shows how often that happens.
    Tablo t({Kolon{"Ad", "ad"}}, nullptr, [&](const Kayit& r) {
        ++menu_istegi;
        // Covers each form of entry: a separator, one without an icon, one with an empty icon
        // name, one with an icon and a text taken from the record, and one whose action throws.
        return ortak::MenuOgeleri{
            ortak::AYRAC_SATIR,
            {"Aç", [&](const Kayit& x) { cagrilar << "ac:" + x.metin("ad"); }},
            {"Kopyala", [&](const Kayit& x) { cagrilar << "kopya:" + x.metin("ad"); }, ""},
            {"PDF " + r.metin("ad"), [&](const Kayit& x) { cagrilar << "pdf:" + x.metin("ad"); },
             "pdf"},
            {"Bozuk", [](const Kayit&) { throw hata::DegerHatasi("İptal edilemez."); }},
        };
    });
    tp = &t;
    // Passing a menu function switches the table to the custom policy, so that requests arrive at
    // _menu_ac.
    EXPECT_EQ(t.contextMenuPolicy(), Qt::CustomContextMenu);
    t.resize(400, 300);
    t.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));
    t.yukle(ornek({1, 2, 3}));

    // Nothing selected and no current row: no menu.
    t._menu_ac(QPoint(5, 5));
    // The builder needs a record, so without a row it must not even be called.
    EXPECT_EQ(menu_istegi, 0);

    // A right click on a row selects it and opens its menu.
    QStringList gorulen;
    bool ikonlu = false, ikonsuz = true;
    // Has to be set up before the click: the click does not return until the menu is closed.
    menu_gelince([&](QMenu* m) {
        const auto a = m->actions();
        for (QAction* x : a) gorulen << (x->isSeparator() ? QString("---") : x->text());
        // Indexes count the separator at 0, so 3 is the PDF entry, while 1 and 2 are the ones
        // without an icon.
        ikonlu = !a[3]->icon().isNull();
        ikonsuz = a[1]->icon().isNull() && a[2]->icon().isNull();
        // Reloaded while the menu is open: the entry still gets the row it was opened for.
        tp->yukle(ornek({7, 8, 9}));
        // By now the table holds ids 7 to 9. The action must still receive K2, so the entry has to
        // keep its own copy of the record and not look the row up again.
        a[3]->trigger();
        m->close();
    });
    const QPoint p = t.visualRect(t.proxy->index(1, 0)).center();
    QTest::mouseClick(t.viewport(), Qt::RightButton, {}, p);
    // Some platforms deliver the menu request only as a context-menu event.
    if (menu_istegi == 0) {
        QContextMenuEvent e(QContextMenuEvent::Mouse, p, t.viewport()->mapToGlobal(p));
        QApplication::sendEvent(t.viewport(), &e);
    }
    // Exactly one, so a platform that opens the menu from the mouse press does not get a second
    // one from the event sent above.
    EXPECT_EQ(menu_istegi, 1);
    EXPECT_EQ(gorulen, (QStringList{"---", "Aç", "Kopyala", "PDF K2", "Bozuk"}));
    EXPECT_TRUE(ikonlu);
    EXPECT_TRUE(ikonsuz);
    EXPECT_EQ(cagrilar, QStringList{"pdf:K2"});

    // Entries bound to the row; a refused action shows its message.
    t.yukle(ornek({1, 2, 3}));
    t.selectRow(0);
    // Builds the menu without opening it, so nothing blocks and the actions can be triggered
    // directly. The caller owns the menu and deletes it below.
    QMenu* m = t._menu_kur(*t.secili());
    m->actions()[2]->trigger();
    m->actions()[1]->trigger();
    // The action throws hata::DegerHatasi. It has to be caught around the action and turned into a
    // message box, which the fake hooks record in kutular.
    m->actions()[4]->trigger();
    delete m;
    EXPECT_EQ(cagrilar, (QStringList{"pdf:K2", "kopya:K1", "ac:K1"}));
    ASSERT_EQ(s.kutular.size(), 1);
    EXPECT_EQ(s.kutular[0].metin, "İptal edilemez.");
}

// ---- Excel export -----------------------------------------------------------------------------

QList<Kolon> disa_kolonlar() {
    // Only the balance names a currency field and a lira field, which makes the export spread it
    // over three columns. "Gizli" is column 5, the one the tests hide, and "Hesap" is worked out
    // by a function instead of read from a key.
    return {Kolon{"Ünvan", "unvan"},
            Kolon{.baslik = "Bakiye",
                  .alan = "bakiye",
                  .tip = "bakiye",
                  .para_alani = "para",
                  .tl_alani = "tl"},
            Kolon{"Tutar", "tutar", "para"},
            Kolon{"Tarih", "tarih", "tarih"},
            Kolon{"Miktar", "miktar", "sayi"},
            Kolon{"Gizli", "gizli"},
            Kolon{"Hesap", [](const Kayit& r) { return r.metin("unvan").left(2); }}};
}

Kayitlar disa_satirlar() {
    // The first row is a dollar balance with its lira value and no amount in "tutar"; the second
    // is in lira and has no date. "Öz/Can" comes first, so that sorting by title changes the
    // order, and its slash tests the cleaning of file and sheet names.
    return {
        Kayit{{"id", 1},
              {"unvan", "Öz/Can Ltd."},
              {"bakiye", -150000},
              {"para", "USD"},
              {"tl", -5250075},
              {"tutar", QVariant()},
              {"tarih", "2024-03-01"},
              {"miktar", QVariant::fromValue(D("2.500"))},
              {"gizli", "g1"}},
        Kayit{{"id", 2},
              {"unvan", "Ay Ticaret"},
              {"bakiye", 250},
              {"para", "TRY"},
              {"tl", 250},
              {"tutar", 123456},
              {"tarih", QVariant()},
              {"miktar", 3},
              {"gizli", "g2"}},
    };
}

TEST_F(OrtakTablo, ExcelSatirlari) {
    Tablo t(disa_kolonlar());
    t.setColumnHidden(5, true);
    t.yukle(disa_satirlar());
    t.sortByColumn(0, Qt::AscendingOrder);
    const auto x = t.excel_satirlari();
    // The balance in the row's currency, its code and its lira each in a column of its own.
    EXPECT_EQ(x.basliklar, (QStringList{"Ünvan", "Bakiye", "Para", "Bakiye (TL)", "Tutar", "Tarih",
                                        "Miktar", "Gizli", "Hesap"}));
    // Positions in the exported row, not in the table: the two added columns push "Tutar" from 2
    // to 4. The currency code at 2 is text and is left out.
    EXPECT_EQ(x.para_sutunlari, (QList<int>{1, 3, 4}));
    ASSERT_EQ(x.satirlar.size(), 2);
    // Displayed order: "ay ticaret" before "öz/can".
    const QVariantList& a = x.satirlar[0];
    const QVariantList& o = x.satirlar[1];
    EXPECT_EQ(a[0].toString(), "Ay Ticaret");
    EXPECT_EQ(o[0].toString(), "Öz/Can Ltd.");
    // Every amount an exact decimal with its currency: the dollar balance with "USD"
    // beside it and its lira after that, the lira row with "TRY".
    const auto tutar = [](const QVariant& h, const char* d, const char* pb) {
        // The type is checked first, because value() on any other type would quietly give a
        // default-made amount instead of failing.
        if (h.metaType() != QMetaType::fromType<excel::DovizTutar>()) return false;
        const auto t = h.value<excel::DovizTutar>();
        return t.tutar.ayni(D(d)) && t.para == QLatin1String(pb);
    };
    EXPECT_TRUE(tutar(o[1], "-1500.00", "USD"));
    EXPECT_EQ(o[2].toString(), "USD");
    EXPECT_TRUE(tutar(o[3], "-52500.75", "TRY"));
    EXPECT_TRUE(tutar(a[1], "2.50", "TRY"));
    EXPECT_EQ(a[2].toString(), "TRY");
    EXPECT_TRUE(tutar(a[3], "2.50", "TRY"));
    // A missing amount in a money column goes out as zero lira, unlike a missing date, which stays
    // empty.
    EXPECT_TRUE(tutar(o[4], "0.00", "TRY"));
    EXPECT_TRUE(tutar(a[4], "1234.56", "TRY"));
    // A date is a date cell's value; none stays empty.
    EXPECT_EQ(o[5].typeId(), QMetaType::QDate);
    EXPECT_EQ(o[5].toDate(), QDate(2024, 3, 1));
    EXPECT_FALSE(a[5].isValid());
    EXPECT_TRUE(o[6].value<Ondalik>().ayni(D("2.500")));  // raw, not formatted
    // Hiding is a matter of the screen only; the export takes the full set of columns.
    EXPECT_EQ(o[7].toString(), "g1");                     // hidden column exported
    EXPECT_EQ(o[8].toString(), "Öz");
}

TEST_F(OrtakTablo, ExcelAktarVazgecilince) {
    yardim::SahteKancalar s;
    yardim::GeciciKlasor k;
    veri::Veri v(k.yol("Firma 2025.kovd"));
    QWidget pencere;
    Tablo t(disa_kolonlar(), &pencere);
    t.yukle(disa_satirlar());
    // No answer has been queued for the save dialog, so the fake gives an empty path, which means
    // cancelled.
    ortak::excel_aktar(&t, t, "Ekstre Öz/Can Ltd.", v);
    ASSERT_EQ(s.kayit_sorulari.size(), 1);
    EXPECT_EQ(s.kayit_sorulari[0][0], "Excel'e aktar");
    // The suggestion is the "Çıktılar" folder beside the data file, with the title as file name.
    // The slash becomes "_"; the title's own full stop stays, hence the two dots before xlsx.
    EXPECT_EQ(QDir::fromNativeSeparators(s.kayit_sorulari[0][1]),
              k.yol("Çıktılar/Ekstre Öz_Can Ltd..xlsx"));
    EXPECT_EQ(s.kayit_sorulari[0][2], "Excel (*.xlsx)");
    // The folder is created before the question is asked, so it is there after a cancel too, but
    // with no file in it.
    EXPECT_TRUE(QFileInfo(k.yol("Çıktılar")).isDir());
    EXPECT_EQ(QDir(k.yol("Çıktılar")).entryList(QDir::Files).size(), 0);
    EXPECT_TRUE(s.kutular.isEmpty());
    EXPECT_TRUE(s.acilanlar.isEmpty());
    EXPECT_EQ(pencere.findChildren<ortak::Bildirim*>().size(), 0);
    v.kapat();
}

TEST_F(OrtakTablo, ExcelAktarYazarBildirirAcar) {
    OPENPYXL_GEREKLI();
    yardim::SahteKancalar s;
    yardim::GeciciKlasor k;
    veri::Veri v(k.yol("Firma 2025.kovd"));
    QWidget pencere;
    pencere.resize(600, 400);
    Tablo t(disa_kolonlar(), &pencere);
    t.setColumnHidden(5, true);
    t.yukle(disa_satirlar());
    const QString hedef = k.yol("Çıktılar/ekstre.xlsx");
    // Two answers for the first two exports; the list is then used up, and the next call counts as
    // cancelled.
    s.kayit_cevaplari = {hedef, hedef};
    ortak::excel_aktar(&t, t, "Ekstre Öz/Can Ltd.", v);
    ASSERT_TRUE(QFileInfo(hedef).isFile());
    EXPECT_TRUE(s.kutular.isEmpty());
    EXPECT_EQ(s.acilanlar, QList<QUrl>{QUrl::fromLocalFile(hedef)});
    const auto toastlar = pencere.findChildren<ortak::Bildirim*>();
    ASSERT_EQ(toastlar.size(), 1);
    EXPECT_EQ(toastlar[0]->text(), "Excel dosyası kaydedildi.");
    EXPECT_TRUE(toastlar[0]->styleSheet().contains(T::YESIL));

    const QJsonObject kitap = yardim::kitap_dok(hedef);
    // Excel allows no slash in a sheet name, so the title is cleaned here as it is for the file
    // name.
    EXPECT_EQ(kitap["sayfalar"].toArray(), QJsonArray{"Ekstre Öz_Can Ltd."});
    const QJsonObject sayfa = kitap["Ekstre Öz_Can Ltd."].toObject();
    // Freezing at A2 keeps the heading row in view while scrolling.
    EXPECT_EQ(sayfa["dondur"].toString(), "A2");
    EXPECT_EQ(sayfa["en_cok_satir"].toInt(), 3);
    const QJsonObject h = sayfa["hucreler"].toObject();
    // A cell that was not written gives an undefined value here, so a missing cell fails the
    // comparison instead of stopping the test.
    const auto deger = [&](const char* c) { return h[c].toObject().value("v"); };
    const auto bicim = [&](const char* c) { return h[c].toObject().value("bicim").toString(); };
    // Letters follow the exported layout: B to D are the balance, its currency and its lira, E the
    // amount, F the date, G the quantity, H the hidden column. No sort is active, so row 2 is the
    // dollar record and row 3 the lira one.
    EXPECT_EQ(deger("A1").toString(), "Ünvan");
    EXPECT_TRUE(h["A1"].toObject()["kalin"].toBool());
    EXPECT_EQ(deger("C1").toString(), "Para");
    EXPECT_EQ(deger("D1").toString(), "Bakiye (TL)");
    EXPECT_EQ(deger("H1").toString(), "Gizli");
    EXPECT_EQ(deger("A2").toString(), "Öz/Can Ltd.");
    // No money column holds two currencies: the amount, its currency, its lira.
    EXPECT_TRUE(deger("B2").isDouble());
    EXPECT_DOUBLE_EQ(deger("B2").toDouble(), -1500.0);
    // Each amount in its currency's format; the "Para" column stays as it is.
    EXPECT_EQ(bicim("B2"), "#,##0.00 \"$\"");
    EXPECT_EQ(bicim("B3"), "#,##0.00 \"₺\"");
    EXPECT_EQ(deger("C2").toString(), "USD");
    EXPECT_EQ(deger("C3").toString(), "TRY");
    EXPECT_DOUBLE_EQ(deger("D2").toDouble(), -52500.75);
    EXPECT_EQ(bicim("D2"), "#,##0.00 \"₺\"");
    EXPECT_DOUBLE_EQ(deger("E2").toDouble(), 0.0);
    EXPECT_EQ(bicim("E2"), "#,##0.00 \"₺\"");
    // A date cell shown day.month.year: it sorts and filters as a date.
    EXPECT_TRUE(deger("F2").toString().startsWith("2024-03-01"));
    // "d" is openpyxl's type for a date; a date written as text would read "s".
    EXPECT_EQ(h["F2"].toObject()["tur"].toString(), "d");
    EXPECT_EQ(bicim("F2"), "DD.MM.YYYY");
    EXPECT_DOUBLE_EQ(deger("G2").toDouble(), 2.5);
    EXPECT_EQ(deger("H2").toString(), "g1");
    EXPECT_DOUBLE_EQ(deger("E3").toDouble(), 1234.56);
    EXPECT_DOUBLE_EQ(deger("B3").toDouble(), 2.5);
    // The second record has no date, so its cell is left out of the sheet entirely.
    EXPECT_FALSE(h.contains("F3"));

    // A second export to the same path replaces the first.
    t.yukle({disa_satirlar()[1]});
    ortak::excel_aktar(&t, t, "Ekstre Öz/Can Ltd.", v);
    // Heading plus one record. A row left over from the first export would make it 3.
    EXPECT_EQ(yardim::kitap_dok(hedef)["Ekstre Öz_Can Ltd."].toObject()["en_cok_satir"].toInt(), 2);

    // No rows: the header row only.
    t.yukle({});
    ortak::excel_aktar(&t, t, "Boş", v);  // answered "": cancelled
    s.kayit_cevaplari = {hedef};
    ortak::excel_aktar(&t, t, "Boş", v);
    const QJsonObject bos = yardim::kitap_dok(hedef)["Boş"].toObject();
    // An empty table still gives a valid workbook, under the new title as sheet name.
    EXPECT_EQ(bos["en_cok_satir"].toInt(), 1);
    EXPECT_EQ(bos["hucreler"].toObject()["A1"].toObject()["v"].toString(), "Ünvan");
    v.kapat();
}

TEST_F(OrtakTablo, ExcelAktarYazilamayincaHataKutusu) {
    yardim::SahteKancalar s;
    yardim::GeciciKlasor k;
    veri::Veri v(k.yol("Firma 2025.kovd"));
    // A folder this process may not write to.
    QString hedef;
#ifdef Q_OS_UNIX
    // Decides how a refused write is provoked, since the superuser can write in spite of the
    // permission bits.
    const bool yonetici = ::geteuid() == 0;
#else
    const bool yonetici = false;
#endif
    if (yonetici) {
        // Permissions do not hold back the superuser; sysfs refuses new files.
        hedef = "/sys/ortak_disa_aktar.xlsx";
    } else {
        QDir().mkpath(k.yol("kilitli"));
        // Read and execute without write: the folder can be entered, but no file can be created in
        // it.
        QFile::setPermissions(k.yol("kilitli"), QFile::ReadOwner | QFile::ExeOwner);
        hedef = k.yol("kilitli/liste.xlsx");
    }
    {
        QFile dene(hedef);
        // Tries the write before relying on its refusal. Where the system lets it through, the
        // probe file is removed and the test is skipped, because the export would succeed and
        // prove nothing.
        if (dene.open(QIODevice::WriteOnly)) {
            dene.close();
            dene.remove();
            GTEST_SKIP() << "yazılamayan bir klasör bulunamadı";
        }
    }
    QWidget pencere;
    Tablo t(disa_kolonlar(), &pencere);
    t.yukle(disa_satirlar());
    s.kayit_cevaplari = {hedef};
    ortak::excel_aktar(&t, t, "Cariler", v);
    // One error box and nothing else: a failed write must not open a file or show the success
    // message.
    ASSERT_EQ(s.kutular.size(), 1);
    EXPECT_EQ(s.kutular[0].ikon, QMessageBox::Critical);
    EXPECT_EQ(s.kutular[0].metin, "Dosya yazılamadı. Excel'de açıksa kapatıp tekrar deneyin.");
    EXPECT_TRUE(s.acilanlar.isEmpty());
    EXPECT_EQ(pencere.findChildren<ortak::Bildirim*>().size(), 0);
    QFile::setPermissions(k.yol("kilitli"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    v.kapat();
}

}  // namespace
