// Texts of a workbook from another program come in composed (NFC): a title written
// decomposed is found by its ordinary spelling and kept once.
#include <gtest/gtest.h>

#include "cekirdek/cari.h"
#include "cekirdek/excel.h"
#include "cekirdek/veri.h"
#include "yardim/openpyxl.h"
#include "yardim/yardim.h"

namespace {

TEST(ExcelNfc, DecomposedCellsAreStoredComposedAndFoundByTheSearch) {
    yardim::GeciciKlasor tmp;
    veri::Veri v(tmp.yol("Firma 2026.kovd"));
    const QString cariler = tmp.yol("cariler.xlsx"), urunler = tmp.yol("urunler.xlsx");
    // Written by openpyxl, which keeps the code points as given.
    yardim::python(QStringLiteral(
                       "import sys, openpyxl\n"
                       "wb = openpyxl.Workbook(); ws = wb.active\n"
                       "ws.append(['Ünvan', 'İl'])\n"
                       "ws.append(['I\\u0307zmir Cam', 'I\\u0307zmir'])\n"
                       "ws.append(['c\\u0327ag\\u0306ri Yapi', 'Mugla'])\n"
                       "wb.save(sys.argv[1])\n"
                       "wb = openpyxl.Workbook(); ws = wb.active\n"
                       "ws.append(['Ad', 'Birim'])\n"
                       "ws.append(['C\\u0327ivi', 'Kutu'])\n"
                       "wb.save(sys.argv[2])\n"),
                   {cariler, urunler});
    EXPECT_EQ(excel::cari_ice_al(v, cariler).eklenen, 2);
    EXPECT_EQ(excel::urun_ice_al(v, urunler).eklenen, 1);
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM cari WHERE unvan IN ('İzmir Cam', 'çağri Yapi') AND "
                      "(il='İzmir' OR il='Mugla')")
                  .toInt(),
              2);
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM urun WHERE ad='Çivi'").toInt(), 1);
    QStringList bulunan;
    for (const Kayit& r : cari::liste(v, QStringLiteral("izmir"))) bulunan << r.metin("unvan");
    EXPECT_EQ(bulunan, QStringList{"İzmir Cam"});
}

}  // namespace
