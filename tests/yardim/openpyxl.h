#pragma once
// Workbooks seen by an independent reader: Debian's python3 with openpyxl.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace yardim {

// /usr/bin/python3 can import openpyxl (under ./test.sh, when not, the current test fails).
bool openpyxl_var();

// Runs `betik` with /usr/bin/python3 and the arguments; returns its standard
// output. A non-zero exit fails the current test with the script's errors.
QString python(const QString& betik, const QStringList& argumanlar = {});

// The workbook at `yol` as openpyxl reads it: {"sayfalar": [names], "aktif": i,
// "<name>": {"hucreler": {"A1": {"v", "tur", "py", "bicim", "kalin", "renk",
// "dolgu", "desen", "dikey", "yatay"}}, "dondur", "genislik": {"A": w},
// "en_cok_satir", "en_cok_sutun", "suzgec", "birlesik"}}. Cells without value
// and without style are left out.
QJsonObject kitap_dok(const QString& yol);

}  // namespace yardim

#define OPENPYXL_GEREKLI()                                                                     \
    do {                                                                                       \
        if (!yardim::openpyxl_var())                                                           \
            GTEST_SKIP() << "python3-openpyxl yok (/usr/bin/python3); okuma denetimi atlandı"; \
    } while (0)
