// Period selector: the named periods on fixed days, and the widget driven as a user
// would, counting its callbacks.
#include "arayuz/ortak/donem_secici.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDate>
#include <QTest>

#include "arayuz/ortak/girdi.h"
#include "yardim/uygulama.h"

using ortak::DonemSecici;

namespace {

// The table and the checks pass dates as ISO text, so a failing comparison prints a readable day
// rather than a raw date object.
QDate G(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }
QString iso(const QDate& d) { return d.toString(Qt::ISODate); }

// One table row: the key, the day taken as today, and the expected first and last day, both
// inclusive.
struct Durum {
    const char* anahtar;
    const char* bugun;
    const char* ilk;  // nullptr: open end
    const char* son;
};

TEST(DonemAraligi, NamedPeriodsOnFixedDays) {
    // Month ends follow the calendar: last month seen from 2024-03-10 ends on the leap day,
    // 2024-02-29. For son_30 the start is today minus 30 days, so 2025-03-15 gives 2025-02-13.
    // Keys without fixed dates, unknown ones included, give two open ends.
    const Durum durumlar[] = {
        {"bu_yil", "2025-01-15", "2025-01-01", "2025-01-15"},
        {"bu_yil", "2025-01-01", "2025-01-01", "2025-01-01"},
        {"bu_ay", "2025-03-01", "2025-03-01", "2025-03-01"},
        {"bu_ay", "2025-03-20", "2025-03-01", "2025-03-20"},
        {"gecen_ay", "2025-01-15", "2024-12-01", "2024-12-31"},
        {"gecen_ay", "2024-03-10", "2024-02-01", "2024-02-29"},
        {"son_30", "2025-03-15", "2025-02-13", "2025-03-15"},
        {"son_30", "2025-01-01", "2024-12-02", "2025-01-01"},
        {"tum", "2025-03-15", nullptr, nullptr},
        {"ozel", "2025-03-15", nullptr, nullptr},
        {"yok_boyle", "2025-03-15", nullptr, nullptr},
        {"", "2025-03-15", nullptr, nullptr},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(std::string(d.anahtar) + " " + d.bugun);
        const auto [ilk, son] = ortak::donem_araligi(QString::fromLatin1(d.anahtar), G(d.bugun));
        // These two must be ASSERTs: the lines below dereference the optionals, which is undefined
        // when one is empty.
        ASSERT_EQ(ilk.has_value(), d.ilk != nullptr);
        ASSERT_EQ(son.has_value(), d.son != nullptr);
        if (d.ilk) {
            EXPECT_EQ(iso(*ilk), QString::fromLatin1(d.ilk));
        }
        if (d.son) {
            EXPECT_EQ(iso(*son), QString::fromLatin1(d.son));
        }
    }
}

class DonemSeciciTest : public ::testing::Test {
  protected:
    void SetUp() override { yardim::uygulama(); }
    int cagri = 0;
    // The callback captures the fixture, so a selector given it must not outlive the test body.
    std::function<void()> say() {
        return [this] { ++cagri; };
    }
};

TEST_F(DonemSeciciTest, StartsOnItsPresetWithoutCallingBack) {
    DonemSecici s({}, say());
    EXPECT_EQ(s.cb->currentData().toString(), "bu_ay");  // unknown or empty key
    EXPECT_TRUE(s.bas->isHidden());
    EXPECT_TRUE(s.bit->isHidden());

    DonemSecici vs(QStringLiteral("bu_yil"), say());
    EXPECT_EQ(vs.cb->currentText(), "Bu yıl");
    const QDate bugun = QDate::currentDate();
    EXPECT_EQ(vs.aralik().first, iso(QDate(bugun.year(), 1, 1)));
    EXPECT_EQ(vs.aralik().second, iso(bugun));

    DonemSecici oz(QStringLiteral("ozel"), say());
    EXPECT_FALSE(oz.bas->isHidden());
    EXPECT_EQ(oz.aralik().first, iso(bugun));
    EXPECT_EQ(oz.aralik().second, iso(bugun));
    // The three selectors above share one counter, so zero here covers the construction of each.
    EXPECT_EQ(cagri, 0);

    // Built without arguments, the selector starts on bu_yil, whereas an empty key passed
    // explicitly falls back to bu_ay.
    DonemSecici bos;
    EXPECT_EQ(bos.cb->currentData().toString(), "bu_yil");
    EXPECT_EQ(bos.cb->count(), 6);
    bos.cb->setCurrentIndex(4);  // no callback: only the visibility follows
    EXPECT_FALSE(bos.aralik().first);
}

TEST_F(DonemSeciciTest, EachUserChangeCallsBackOnce) {
    DonemSecici s(QStringLiteral("bu_ay"), say());
    s.bas->setIso(QStringLiteral("2020-05-05"));  // a named period: dates don't count
    EXPECT_EQ(cagri, 0);

    // Entries are looked up by key, not by position; findData gives -1 for a missing key, which
    // would clear the box.
    s.cb->setCurrentIndex(s.cb->findData(QStringLiteral("tum")));
    EXPECT_EQ(cagri, 1);
    EXPECT_FALSE(s.aralik().first);
    EXPECT_FALSE(s.aralik().second);

    s.cb->setCurrentIndex(s.cb->findData(QStringLiteral("ozel")));
    EXPECT_EQ(cagri, 2);
    EXPECT_FALSE(s.bas->isHidden());
    EXPECT_EQ(s.aralik().first, "2020-05-05");  // the dates they held before

    // Keyboard steps on the end date: one callback per step; the range is not ordered.
    s.bit->setIso(QStringLiteral("2020-01-10"));
    EXPECT_EQ(cagri, 3);
    s.bit->setFocus();
    // Key_Up steps the current section, so the day is selected first: 2020-01-10 becomes
    // 2020-01-11. That is still before the start date, and the range comes back unswapped.
    s.bit->setCurrentSection(QDateTimeEdit::DaySection);
    QTest::keyClick(s.bit, Qt::Key_Up);
    EXPECT_EQ(cagri, 4);
    EXPECT_EQ(s.aralik().first, "2020-05-05");
    EXPECT_EQ(s.aralik().second, "2020-01-11");

    s.cb->setCurrentIndex(0);
    EXPECT_EQ(cagri, 5);
    EXPECT_TRUE(s.bas->isHidden());
    EXPECT_EQ(s.bas->iso(), "2020-05-05");  // kept for a later return
}

}  // namespace
