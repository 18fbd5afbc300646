// What long work reports on its own thread: counted steps told often enough for a bar
// and not once per item, nothing without a report set, an inner report giving the outer back.
#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>
#include <thread>

#include "cekirdek/ilerleme.h"

namespace {

struct An {
    QString metin;
    qint64 y, t;
};

TEST(Ilerleme, ACountedStepIsToldFromItsFirstToItsLastItemAboutEveryThousandth) {
    for (const qint64 n : {qint64(0), qint64(1), qint64(7), qint64(5000), qint64(123457)}) {
        QList<An> l;
        {
            const ilerleme::Kapsam k([&](const QString& m, qint64 y, qint64 t) { l.append({m, y, t}); });
            ilerleme::Sayac s(QStringLiteral("Cariler aktarılıyor"), n, QStringLiteral("cari"));
            for (qint64 i = 0; i < n; ++i) s.ilerle();
        }
        ASSERT_FALSE(l.isEmpty());
        const QLocale tr(QLocale::Turkish);
        EXPECT_EQ(l.first().metin, QStringLiteral("Cariler aktarılıyor: 0 / %1 cari").arg(tr.toString(n)));
        EXPECT_EQ(l.last().metin,
                  QStringLiteral("Cariler aktarılıyor: %1 / %1 cari").arg(tr.toString(n)));
        EXPECT_EQ(l.last().y, n);
        EXPECT_LE(l.size(), 1010) << n;
        EXPECT_GE(l.size(), std::min<qint64>(n, 1000)) << n;
        for (qsizetype i = 1; i < l.size(); ++i) {
            EXPECT_GT(l[i].y, l[i - 1].y);
            EXPECT_EQ(l[i].t, n);
        }
    }
}

TEST(Ilerleme, NothingIsToldWithoutAReportAndAnInnerOneGivesTheOuterBack) {
    ilerleme::bildir(QStringLiteral("kimseye"));  // no report: nothing happens
    EXPECT_FALSE(ilerleme::var());
    QStringList dis, ic, baska;
    {
        const ilerleme::Kapsam a([&](const QString& m, qint64, qint64) { dis << m; });
        ilerleme::bildir(QStringLiteral("bir"));
        {
            const ilerleme::Kapsam b([&](const QString& m, qint64, qint64) { ic << m; });
            ilerleme::bildir(QStringLiteral("iki"));
        }
        ilerleme::bildir(QStringLiteral("üç"));
        // Another thread has none of its own.
        std::thread([&] {
            baska << (ilerleme::var() ? QStringLiteral("var") : QStringLiteral("yok"));
            ilerleme::bildir(QStringLiteral("dört"));
        }).join();
    }
    EXPECT_FALSE(ilerleme::var());
    EXPECT_EQ(dis, (QStringList{"bir", "üç"}));
    EXPECT_EQ(ic, QStringList{"iki"});
    EXPECT_EQ(baska, QStringList{"yok"});
}

}  // namespace
