// Account pickers of one file and kind share one list, read once until the file changes;
// an entry added to one picker stays its own.
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QCompleter>
#include <memory>

#include "arayuz/ortak/ortak.h"
#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

using ortak::CariSecici;

namespace {

QStringList metinler(const CariSecici& s) {
    QStringList l;
    for (int i = 0; i < s.count(); ++i) l << s.itemText(i);
    return l;
}

TEST(SeciciPaylasim, PickersShareTheListUntilTheFileChanges) {
    yardim::uygulama();
    yardim::GeciciKlasor k;
    auto v = std::make_unique<veri::Veri>(k.yol("Paylaşım 2025.kovd"));
    const qint64 ay = cari::ekle(*v, {{"unvan", "Ay Ticaret"}, {"tur", "musteri"}});
    cari::ekle(*v, {{"unvan", "Bulut Gıda"}, {"tur", "tedarikci"}});
    const qint64 eski = cari::ekle(*v, {{"unvan", "Eski Firma"}, {"tur", "musteri"}});
    v->yaz("UPDATE cari SET aktif = 0 WHERE id = ?", {eski});

    auto a = std::make_unique<CariSecici>(*v, "musteri");
    auto b = std::make_unique<CariSecici>(*v, "musteri");
    CariSecici hepsi(*v);
    EXPECT_EQ(a->model(), b->model());
    EXPECT_NE(a->model(), hepsi.model()) << "another kind has its own list";
    EXPECT_EQ(metinler(*a), (QStringList{"", "Ay Ticaret"}));
    EXPECT_EQ(metinler(hepsi), (QStringList{"", "Ay Ticaret", "Bulut Gıda"}));
    // The completer reads the picker's own list, through its Turkish folding layer.
    const auto tamamlanan = [](CariSecici& s) -> const QAbstractItemModel* {
        auto* p = qobject_cast<QAbstractProxyModel*>(s.completer()->model());
        return p ? p->sourceModel() : s.completer()->model();
    };
    EXPECT_EQ(tamamlanan(*a), a->model());
    EXPECT_TRUE(qobject_cast<ortak::TurkceTamamlayici*>(a->completer()));
    a->setCari(ay);
    EXPECT_EQ(a->cari_id(), ay);
    EXPECT_EQ(b->cari_id(), std::nullopt) << "each picker keeps its own choice";

    // An entry of one picker's own: the other pickers' list stays as it is.
    a->ekle(QStringLiteral("Eski Firma"), eski);
    EXPECT_NE(a->model(), b->model());
    EXPECT_EQ(tamamlanan(*a), a->model()) << "the completer follows the picker's new list";
    EXPECT_TRUE(qobject_cast<ortak::TurkceTamamlayici*>(a->completer()));
    EXPECT_EQ(metinler(*a), (QStringList{"", "Ay Ticaret", "Eski Firma"}));
    EXPECT_EQ(metinler(*b), (QStringList{"", "Ay Ticaret"}));
    EXPECT_EQ(a->cari_id(), ay);
    a->setCari(eski);
    EXPECT_EQ(a->cari_id(), eski);

    // A change to the file: the next picker reads the list again, and so does a reload.
    const qint64 yeni = cari::ekle(*v, {{"unvan", "Yeni Müşteri"}, {"tur", "musteri"}});
    CariSecici c(*v, "musteri");
    EXPECT_NE(c.model(), b->model());
    EXPECT_EQ(metinler(c), (QStringList{"", "Ay Ticaret", "Yeni Müşteri"}));
    b->yenile(yeni);
    EXPECT_EQ(b->model(), c.model());
    EXPECT_EQ(b->cari_id(), yeni);
    // A picker going away leaves the shared list to the others.
    b.reset();
    a.reset();
    QApplication::processEvents();
    EXPECT_EQ(metinler(c), (QStringList{"", "Ay Ticaret", "Yeni Müşteri"}));
    v->kapat();
}

}  // namespace
