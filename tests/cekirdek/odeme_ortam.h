#pragma once
// Fixture of the payment tests: a real data file in a temporary folder, with a few
// account holders and helpers that read the ledgers back.
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>
#include <ostream>

#include "cekirdek/cari.h"
#include "cekirdek/odeme.h"
#include "cekirdek/veri.h"
#include "yardim/yardim.h"

// Readable QString values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class OdemeOrtam : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.gecerli());
        yol = tmp.yol("firma.kovd");
        v = std::make_unique<veri::Veri>(yol);
        ana_kasa = v->deger("SELECT id FROM hesap WHERE ad='Ana Kasa'").toLongLong();
        musteri = cari("Işık Yapı Ltd.");
        tedarikci = cari("Çağrı Gıda A.Ş.");
        usd_cari = cari("Global Trade Inc.", "USD");
    }

    // Closes the file and opens it again, so that what follows reads it from disk.
    void yeniden_ac() {
        v->kapat();
        v = std::make_unique<veri::Veri>(yol);
    }

    qint64 cari(const QString& unvan, const QString& pb = "TRY") {
        return v->ekle("cari", Kayit{{"unvan", unvan}, {"para", pb}});
    }

    qint64 hesap(const QString& ad, const QString& tur = "banka", const QString& pb = "TRY") {
        return odeme::hesap_ekle(*v, Kayit{{"ad", ad}, {"tur", tur}, {"para", pb}});
    }

    qint64 say(const QString& sql, const QVariantList& p = {}) {
        return v->deger(sql, p).toLongLong();
    }

    // Balances of an account holder as the ledger module reads them: lira, and the
    // account's own currency.
    qint64 cari_bakiye(qint64 cid) { return ::cari::bakiye(*v, cid); }
    qint64 cari_doviz_bakiye(qint64 cid) { return ::cari::doviz_bakiye(*v, cid); }

    // Ledger rows of a payment by its `odeme_id`.
    Kayitlar hareketler(qint64 oid) {
        return v->q("SELECT * FROM hareket WHERE odeme_id=? ORDER BY id", {oid});
    }
    Kayitlar kasa_satirlari(qint64 oid) {
        return v->q("SELECT * FROM hesap_hareket WHERE odeme_id=? ORDER BY id", {oid});
    }

    // Whole content of the ledgers, the payments and the counters, to prove that a refused
    // call left nothing behind.
    QString anlik() {
        QString s;
        for (const char* t : {"odeme", "hareket", "hesap_hareket", "hesap", "sayac"})
            for (const Kayit& r : v->q(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(t))) {
                s += QString::fromLatin1(t) + ":";
                for (int i = 0; i < r.size(); ++i) s += r.at(i).toString() + "|";
                s += "\n";
            }
        return s;
    }

    // Runs `f`, expects OdemeHatasi with exactly `mesaj`, and that nothing changed.
    void reddedilir(const std::function<void()>& f, const QString& mesaj) {
        const QString once = anlik();
        try {
            f();
            ADD_FAILURE() << "no refusal, expected: " << mesaj.toStdString();
        } catch (const odeme::OdemeHatasi& e) {
            EXPECT_EQ(e.mesaj(), mesaj);
        }
        EXPECT_EQ(anlik(), once) << mesaj.toStdString();
    }

    // A valid map of a cash collection of 100 TL from the customer.
    Kayit nakit(const QString& tutar = "100") {
        return Kayit{
            {"yon", "tahsilat"}, {"tarih", "2025-03-10"}, {"cari_id", musteri}, {"tutar", tutar}};
    }
    // A received cheque.
    Kayit cek(const QString& yon = "tahsilat", qint64 cid = 0, const QString& tutar = "1000") {
        return Kayit{{"yon", yon},
                     {"tarih", "2025-03-10"},
                     {"cari_id", cid ? cid : musteri},
                     {"tutar", tutar},
                     {"sekil", "cek"},
                     {"evrak_no", "CK-123"},
                     {"evrak_banka", "Ziraat / Kızılay"},
                     {"evrak_vade", "2025-05-30"}};
    }

    yardim::GeciciKlasor tmp;
    QString yol;
    std::unique_ptr<veri::Veri> v;
    qint64 ana_kasa = 0, musteri = 0, tedarikci = 0, usd_cari = 0;
};
