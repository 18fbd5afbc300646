#pragma once
// Fixture of the start screen's long-work tests: the default data folder made in a
// temporary folder (the old setting back at the end), the widget kit's hooks answering
// offscreen; no test leaves an unexpected error or a waiting window behind.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QString>

#include "arayuz/ortak/bekleme.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

class GirisOrtam : public ::testing::Test {
  protected:
    void SetUp() override {
        yardim::uygulama();
        eski_veri = qgetenv("TARVELO_CARI_VERI");
        varsayilan = tmp.yol("Veri");
        QDir().mkpath(varsayilan);
        qputenv("TARVELO_CARI_VERI", varsayilan.toUtf8());
    }
    void TearDown() override {
        qputenv("TARVELO_CARI_VERI", eski_veri);
        EXPECT_TRUE(k.beklenmeyenler.isEmpty()) << k.beklenmeyenler.join("\n").toStdString();
        EXPECT_FALSE(ortak::bekleniyor());
    }
    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar k;
    QString varsayilan;
    QByteArray eski_veri;
};
