#pragma once
// The company a test's data file stands for.
#include <QString>

#include "cekirdek/ic.h"
#include "cekirdek/veri.h"

namespace yardim {

// A company title and a working year on `v`, backups without Excel copies.
inline void firma_kur(veri::Veri& v, const QString& unvan = QStringLiteral("Deneme Ltd"),
                      int yil = 2025) {
    v.firma_yaz(Kayit{{"unvan", unvan}});
    donem::_meta_yaz(v, QStringLiteral("calisma_yili"), yil);
    v.ayar_yaz(QStringLiteral("yedek_excel"), QStringLiteral("0"));
}

}  // namespace yardim
