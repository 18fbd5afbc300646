// Opening a data file removes what a killed restore or carry-over of it left beside it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "arayuz/baslangic/baslangic.h"
#include "cekirdek/donem.h"
#include "cekirdek/ic.h"
#include "cekirdek/veri.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

TEST(AcilisTemizligi, TemporariesOfAKilledRestoreAndCarryOverAreGoneAfterOpening) {
    yardim::uygulama();
    yardim::SahteKancalar kanca;
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Demir 2025.kovd");
    {
        veri::Veri v(yol);
        donem::_meta_yaz(v, "calisma_yili", 2025);
        v.kapat();
    }
    const QStringList kalintilar = {yol + ".geri.yaziliyor", yol + ".kurtar.yaziliyor",
                                    tmp.yol("Demir 2026.kovd.yaziliyor"),
                                    tmp.yol("Demir 2026.kovd.yaziliyor-journal")};
    const QString baska = tmp.yol("Kaya 2026.kovd.yaziliyor");
    for (const QString& p : kalintilar + QStringList{baska}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(64 * 1024, 'x'));  // a full-size copy, as a killed restore leaves
    }
    QWidget ust;
    auto v = baslangic::guvenli_ac(yol, &ust);
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(kanca.kutular.isEmpty());
    for (const QString& p : kalintilar) EXPECT_FALSE(QFileInfo::exists(p)) << p.toStdString();
    EXPECT_TRUE(QFileInfo::exists(baska));  // another company's file is not ours to touch
    v->kapat();
}
