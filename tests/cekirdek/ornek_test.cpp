// The sample company on real data files: reproducible, and shaped as a half year of work.
#include "cekirdek/ic.h"
#include "cekirdek/ornek.h"

#include <QDate>
#include <memory>

#include "cekirdek/kontrol.h"
#include "cekirdek/veri.h"
#include "yardim/yardim.h"

using veri::Veri;

namespace {

// Every row of the tables the sample writes, without the creation time stamps.
QStringList dokum(Veri& v) {
    // One text per row, in the form table:name=value|name=value, so a failed comparison shows
    // which row and field differ.
    QStringList r;
    for (const char* t : {"cari", "urun", "fatura", "fatura_satir", "hareket", "odeme", "hesap",
                          "hesap_hareket"}) {
        // The id is part of the row as well, so two fills match only if they insert their rows in
        // the same order.
        for (const Kayit& k : v.q(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(t))) {
            QStringList s;
            for (const auto& [ad, d] : k)
                if (ad != u"olusturma" && ad != u"guncelleme") s << ad + u'=' + d.toString();
            r << QString::fromLatin1(t) + u':' + s.join(u'|');
        }
    }
    return r;
}

TEST(OrnekUretec, MapsTheEngineByItsOwnRules) {
    // Two generators with one seed must stay in step through all the draws, and both ends of the
    // range are allowed values.
    ornek::Uretec a(7), b(7);
    for (int i = 0; i < 1000; ++i) {
        const qint64 x = a.aralik(-5, 60);
        ASSERT_EQ(x, b.aralik(-5, 60));
        ASSERT_GE(x, -5);
        ASSERT_LE(x, 60);
    }
    // The first values of seed 7 are fixed for good: the sample must not change.
    ornek::Uretec c(7);
    // The values of a braced list are worked out from left to right, so the three draws come in a
    // fixed order.
    const qint64 ilk[] = {c.aralik(212, 488), c.aralik(212, 488), c.aralik(212, 488)};
    // The C++ standard fixes the output of mt19937 but not how its distributions map it. The
    // expected mapping is therefore spelled out: low end plus draw modulo width, with 488 - 212 +
    // 1 = 277.
    std::mt19937 m(7);
    EXPECT_EQ(ilk[0], 212 + qint64(m() % 277));
    EXPECT_EQ(ilk[1], 212 + qint64(m() % 277));
    EXPECT_EQ(ilk[2], 212 + qint64(m() % 277));
    const double k = c.kesir();
    EXPECT_GE(k, 0.0);
    EXPECT_LT(k, 1.0);
}

TEST(OrnekVkn, ValidDistinctTaxNumbers) {
    // The nine given digits stay in front and a tenth check digit is added, which vkn_gecerli then
    // confirms.
    const QString f = ornek::_vkn(QStringLiteral("990000001"));
    EXPECT_EQ(f.size(), 10);
    EXPECT_TRUE(f.startsWith("990000001"));
    EXPECT_TRUE(kontrol::vkn_gecerli(f));
}

TEST(OrnekFirma, SameDayAndSeedGiveTheSameCompany) {
    yardim::GeciciKlasor tmp;
    Veri a(tmp.yol("a.kovd")), b(tmp.yol("b.kovd"));
    ornek::doldur(a, QStringLiteral("2026-06-15"));
    ornek::doldur(b, QStringLiteral("2026-06-15"));
    const QStringList da = dokum(a);
    // Two empty dumps would be equal too, so the size is checked first.
    EXPECT_GT(da.size(), 100);
    EXPECT_EQ(da, dokum(b));
}

TEST(OrnekFirma, AHalfYearOfWorkByTheCalendar) {
    yardim::GeciciKlasor tmp;
    // Monday, Thursday and Friday give 32 sales invoices, the other days 31.
    const std::pair<const char*, int> gunler[] = {
        {"2026-06-15", 32}, {"2026-06-18", 32}, {"2026-06-19", 32}, {"2026-06-16", 31},
        {"2026-06-17", 31}, {"2026-06-20", 31}, {"2026-06-21", 31},
    };
    int n = 0;
    for (const auto& [gun, beklenen] : gunler) {
        SCOPED_TRACE(gun);
        // Each day gets a file of its own through n, so the counts never include rows of the day
        // before.
        Veri v(tmp.yol(QStringLiteral("o%1.kovd").arg(n++)));
        const QString R = QString::fromLatin1(gun);
        const auto [m, t] = ornek::doldur(v, R);
        EXPECT_EQ(m.size(), 6);
        EXPECT_EQ(t.size(), 3);
        EXPECT_EQ(v.deger("SELECT COUNT(*) FROM fatura WHERE yon='satis'").toInt(), beklenen);
        EXPECT_EQ(v.deger("SELECT COUNT(*) FROM fatura WHERE yon='alis'").toInt(), 8);
        EXPECT_EQ(v.deger("SELECT COUNT(*) FROM odeme WHERE yon='odeme'").toInt(), 8);
        EXPECT_EQ(v.deger("SELECT COUNT(*) FROM fatura WHERE yon='satis' AND no NOT LIKE 'ORN%'").toInt(), 0);
        // An invoice has to be dated before the given day, while a payment may still fall on it,
        // hence >= here and > in the next check.
        EXPECT_EQ(v.deger("SELECT COUNT(*) FROM fatura WHERE tarih>=?", {R}).toInt(), 0);
        EXPECT_EQ(v.deger("SELECT COUNT(*) FROM odeme WHERE tarih>?", {R}).toInt(), 0);
        EXPECT_EQ(v.deger("SELECT COUNT(*) FROM odeme WHERE sekil='nakit' AND tutar>=3000000").toInt(), 0);
        // No collection for the invoices of the last 25 days.
        const QString son = QDate::fromString(R, Qt::ISODate).addDays(-25).toString(Qt::ISODate);
        // The join goes by the date of the invoice, not of the payment. For 2026-06-15 the limit
        // is 2026-05-21, and an invoice of that very day must still be unpaid. ISO dates sort
        // correctly as text.
        EXPECT_EQ(v.deger("SELECT COUNT(*) FROM odeme o JOIN fatura f ON f.id=o.fatura_id "
                          "WHERE f.tarih>=?", {son}).toInt(), 0);
        for (const Kayit& c : v.q("SELECT vergi_no FROM cari"))
            EXPECT_TRUE(kontrol::vkn_gecerli(c.deger("vergi_no"))) << c.metin("vergi_no").toStdString();
        EXPECT_EQ(v.deger("SELECT COUNT(DISTINCT vergi_no) FROM cari").toInt(), 9);
        EXPECT_EQ(v.firma().metin("unvan"), "Örnek Makina Sanayi Ltd. Şti.");
    }
}

TEST(OrnekFirma, ADayThatIsNoDateIsRefused) {
    yardim::GeciciKlasor tmp;
    Veri v(tmp.yol("x.kovd"));
    // Only the ISO form year-month-day is taken; the usual Turkish order throws and is not guessed
    // at.
    EXPECT_THROW(ornek::doldur(v, QStringLiteral("15.06.2026")), hata::Hata);
}

}  // namespace
