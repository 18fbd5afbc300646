#include "cekirdek/excel_yedek.h"

#include "cekirdek/hata.h"

namespace excel_yedek {

void yaz(const QString&, const QString&) {
    throw hata::Hata(QStringLiteral("Excel kopyası bu sürümde yazılamıyor."));
}

}  // namespace excel_yedek
