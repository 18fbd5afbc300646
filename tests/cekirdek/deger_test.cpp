/*
 * Checks which plain values count as empty or as whole numbers, and that ISO dates are accepted in
 * one exact shape.
 */
#include "cekirdek/deger.h"

#include <gtest/gtest.h>

#include "cekirdek/hata.h"
#include "cekirdek/ondalik.h"

TEST(Deger, EmptyValues) {
    // Zero counts as empty in each numeric type listed, and so does false, but a string holding
    // one space does not.
    struct {
        QVariant d;
        bool bos;
    } tablo[] = {
        {QVariant(), true},          {QString(), true},           {QString(""), true},
        {QString(" "), false},       {0, true},                   {qlonglong(0), true},
        {7, false},                  {false, true},               {true, false},
        {0.0, true},                 {0.5, false},                {QVariant::fromValue(Ondalik::oku(u"0.00").value()), true},
        {QVariant::fromValue(Ondalik::oku(u"1.5").value()), false}, {QByteArray(), true},
    };
    for (const auto& s : tablo) EXPECT_EQ(deger::bos(s.d), s.bos) << s.d.toString().toStdString();
    EXPECT_TRUE(deger::tamsayi_turu(qlonglong(3)));
    // A bool passes as a whole number only when the second argument allows it.
    EXPECT_FALSE(deger::tamsayi_turu(true));
    EXPECT_TRUE(deger::tamsayi_turu(true, true));
    EXPECT_FALSE(deger::tamsayi_turu(QString("3")));
}

TEST(Deger, IsoDatesAreReadStrictly) {
    EXPECT_EQ(deger::iso_tarih_oku(u"2024-02-29"), QDate(2024, 2, 29));
    // The full-width digits matter: a Unicode digit test would accept them, so only ASCII digits
    // may pass.
    for (const char16_t* bozuk : {u"2023-02-29", u"2024-2-29", u"2024-02-29 10:00", u"2024/02/29", u"２０２４-02-29",
                                  u"", u"abcd-ef-gh", u"2024-13-01"})
        EXPECT_FALSE(deger::iso_tarih_oku(bozuk)) << QString::fromUtf16(bozuk).toStdString();
    try {
        deger::iso_tarih(u"2024-2-1");
        FAIL();
    } catch (const hata::DegerHatasi& e) {
        EXPECT_EQ(e.mesaj(), "Tarih geçersiz: \"2024-2-1\" (YYYY-AA-GG biçiminde olmalı).");
    }
}
