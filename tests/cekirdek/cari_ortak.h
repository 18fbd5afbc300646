/*
 * Accounts are created through cari::ekle and so pass its cleaning and code generation, while
 * ledger rows go straight into the table and skip the module's rules. Both use the data file held
 * by the base fixture, and the counting helpers read the same file back. Error messages are turned
 * into plain strings so that tests can compare them.
 */
#pragma once
// Shared fixture of the account tests: a fresh data file in a temporary folder
// and a writer of raw ledger rows (as invoices and payments will write them).
#include <gtest/gtest.h>

#include <QString>
#include <QVariant>
#include <memory>

#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "yardim/veri_dosyasi.h"
#include "yardim/yardim.h"

namespace cari_test {

// The defaults describe a lira invoice row without a due date. Tests fill it with designated
// initialisers, which C++ accepts only in declaration order, so moving a field can break them.
struct Satir {
    QString tarih;
    qint64 borc = 0;
    qint64 alacak = 0;
    QVariant vade = {};
    QString para = QStringLiteral("TRY");
    QVariant doviz_tutar = {};
    QString tur = QStringLiteral("fatura");
    QVariant belge_no = {};
    QVariant aciklama = {};
};

class CariTest : public yardim::VeriDosyasi {
  protected:
    CariTest() : VeriDosyasi(QStringLiteral("Deneme Ticaret 2024.kovd")) {}

    // The title and currency arguments win over the same keys in ek, which is a copy.
    qint64 hesap(const QString& unvan, const QString& para = QStringLiteral("TRY"), Kayit ek = {}) {
        ek.ayarla(QStringLiteral("unvan"), unvan);
        ek.ayarla(QStringLiteral("para"), para);
        return cari::ekle(*v, ek);
    }

    qint64 satir(qint64 cid, const Satir& s) {
        return v->ekle(QStringLiteral("hareket"), Kayit{{"cari_id", cid},
                                                        {"tarih", s.tarih},
                                                        {"vade", s.vade},
                                                        {"tur", s.tur},
                                                        {"belge_no", s.belge_no},
                                                        {"aciklama", s.aciklama},
                                                        {"borc", s.borc},
                                                        {"alacak", s.alacak},
                                                        {"para", s.para},
                                                        {"doviz_tutar", s.doviz_tutar},
                                                        {"olusturma", veri::simdi()}});
    }

    qint64 sayac() { return v->sayac_bak(QStringLiteral("cari_kod")); }
    qint64 satir_sayisi(const QString& tablo = QStringLiteral("hareket")) {
        return v->deger(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tablo)).toLongLong();
    }
};

// Runs `f` and answers the message of the CariHatasi it raises ("" when none).
template <class F>
QString hata_metni(F&& f) {
    // Only CariHatasi is caught. Another exception passes through and fails the test.
    try {
        f();
    } catch (const cari::CariHatasi& e) {
        return e.mesaj();
    }
    return {};
}

}  // namespace cari_test
