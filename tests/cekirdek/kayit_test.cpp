#include "cekirdek/kayit.h"

#include <gtest/gtest.h>

TEST(Kayit, KeepsInsertionOrderAndAnswersByNameAndPosition) {
    Kayit k{{"unvan", "Acar Ltd"}, {"kod", "C001"}};
    k["aktif"] = 1;
    k["kod"] = "C002";
    EXPECT_EQ(k.keys(), (QStringList{"unvan", "kod", "aktif"}));
    EXPECT_EQ(k.at(1).toString(), "C002");
    EXPECT_EQ(k.metin("unvan"), "Acar Ltd");
    EXPECT_TRUE(k.bos("yok"));
    EXPECT_TRUE(k.remove("unvan"));
    EXPECT_EQ(k.keys(), (QStringList{"kod", "aktif"}));
}

// Names given as literals (plain or with Turkish letters) find the same values as names
// given as strings, on result rows and on records alike.
TEST(Kayit, LiteralNamesAnswerAsStringNamesDo) {
    auto adlar = std::make_shared<QStringList>(QStringList{"id", "ünvan", "tutar", "id"});
    const Kayit r(adlar, {1, QString("Işık"), QVariant(), 2});
    EXPECT_EQ(r["id"], QVariant(1));  // the first of a repeated name
    EXPECT_EQ(r["ünvan"], QVariant(QString("Işık")));
    EXPECT_EQ(r.metin("ünvan"), "Işık");
    EXPECT_TRUE(r.bos("tutar"));
    EXPECT_EQ(r.tam("id"), 1);
    EXPECT_FALSE(r["i"].isValid());
    EXPECT_FALSE(r["idx"].isValid());
    EXPECT_EQ(r.deger("yok", 7), QVariant(7));
    EXPECT_EQ(Kayit().deger("id", 3), QVariant(3));
}
