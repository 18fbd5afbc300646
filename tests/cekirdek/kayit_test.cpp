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
