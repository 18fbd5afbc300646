#pragma once
// Fixture of the cash and bank screens: a real data file with a lira cash account, a
// lira bank account and a dollar bank account, each with an opening balance, and the
// main window built with the real cash and bank page (placeholders elsewhere).
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QThreadPool>
#include <memory>

#include "arayuz/ana/ana.h"
#include "arayuz/ana/sayfa.h"
#include "arayuz/ana/sayfalar.h"
#include "arayuz/kasa_banka/kasa_banka.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/donem.h"
#include "cekirdek/doviz.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "cekirdek/veri.h"
#include "guncelleme.h"
#include "yardim/ana_pencere.h"
#include "yardim/bos_sayfa.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace kasa_test {

// A valid Turkish IBAN (check digits pass).
inline const QString IBAN = QStringLiteral("TR33 0006 1005 1978 6457 8413 26");

class KasaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        yardim::uygulama();
        ASSERT_TRUE(tmp.gecerli());
        qputenv("TARVELO_CARI_AYAR", tmp.yol("kullanici").toUtf8());
        yardim::ag_kapali();
        v = std::make_shared<veri::Veri>(tmp.yol(QStringLiteral("veri/Deneme Ltd 2025.kovd")));
        yardim::firma_kur(*v);
        // A new file comes with its "Ana Kasa"; it gets its opening row as an added one would.
        kasa = v->deger("SELECT id FROM hesap WHERE ad='Ana Kasa'").toLongLong();
        v->ekle("hesap_hareket", Kayit{{"hesap_id", kasa},
                                       {"tarih", "2025-01-02"},
                                       {"tur", "acilis"},
                                       {"aciklama", "Açılış bakiyesi"},
                                       {"giris", 100000}});
        banka = odeme::hesap_ekle(*v,
                                  {{"tur", "banka"},
                                   {"ad", "Ziraat TL"},
                                   {"banka", "Ziraat"},
                                   {"iban", IBAN},
                                   {"para", "TRY"}},
                                  500000, "2025-01-02");
        usd = odeme::hesap_ekle(*v, {{"tur", "banka"}, {"ad", "Garanti USD"}, {"para", "USD"}},
                                20000, "2025-01-02");
    }

    void TearDown() override {
        yardim::pencereyi_kapat(w);
        if (v) v->kapat();
        qunsetenv("TARVELO_CARI_AYAR");
    }

    // The main window on the cash and bank page, loaded.
    KasaBankaSayfasi& sayfa() {
        w = std::make_unique<AnaPencere>(v, [](const QString& k, AnaPencere* a) -> Sayfa* {
            if (k == u"hesaplar") return kasa_banka_sayfasi(a);
            return new yardim::BosSayfa(a);
        });
        w->git(QStringLiteral("hesaplar"));
        auto* s = dynamic_cast<KasaBankaSayfasi*>(w->sayfa(QStringLiteral("hesaplar")));
        s->yenile();
        return *s;
    }

    qint64 say(const QString& sql, const QVariantList& p = {}) {
        return v->deger(sql, p).toLongLong();
    }

    // Texts of the message boxes shown so far.
    QStringList kutu_metinleri() const { return kanca.metinler(); }

    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar kanca;
    yedek::VeriP v;
    std::unique_ptr<AnaPencere> w;
    qint64 kasa = 0, banka = 0, usd = 0;
};

}  // namespace kasa_test
