#pragma once
// Shared fixture of the main-window tests: a real data file in a temporary folder, a
// per-user folder of its own, recording pages in the seven slots, and the widget kit's
// hooks answering message boxes offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStackedWidget>
#include <QTest>
#include <QThreadPool>
#include <memory>

#include "arayuz/ana/ana.h"
#include "arayuz/ana/sayfa.h"
#include "cekirdek/donem.h"
#include "cekirdek/doviz.h"
#include "cekirdek/ic.h"
#include "cekirdek/veri.h"
#include "guncelleme.h"
#include "yardim/ana_pencere.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace ana_test {

// What the pages were asked to do, in order ("yenile:cariler", "filtre:faturalar:satis", ...).
inline QStringList& gunluk() {
    static QStringList l;
    return l;
}

class DenemeSayfa : public Sayfa {
  public:
    DenemeSayfa(AnaPencere* a, QString k) : Sayfa(a), anahtar(std::move(k)) {}
    void yenile() override {
        gunluk() << QStringLiteral("yenile:") + anahtar;
        if (!bozuk.isEmpty()) throw hata::DegerHatasi(bozuk);
    }
    QString anahtar;
    QString bozuk;  // a reload that fails with this text
};

class FiltreliSayfa : public DenemeSayfa, public SayfaFiltre {
  public:
    using DenemeSayfa::DenemeSayfa;
    void filtre(const QString& ad) override {
        gunluk() << QStringLiteral("filtre:%1:%2").arg(anahtar, ad);
    }
};

class RaporDeneme : public FiltreliSayfa, public SayfaKur {
  public:
    using FiltreliSayfa::FiltreliSayfa;
    void kurlar_degisti() override { gunluk() << QStringLiteral("kur:") + anahtar; }
};

// The accounts page's shape: filter, rates, list/detail stack, open and new.
class CariDeneme : public FiltreliSayfa, public SayfaKur, public SayfaListe, public SayfaCari {
  public:
    CariDeneme(AnaPencere* a, QString k) : FiltreliSayfa(a, std::move(k)) {
        yigin = new QStackedWidget(this);
        yigin->addWidget(new QWidget);
        yigin->addWidget(new QWidget);
    }
    void kurlar_degisti() override { gunluk() << QStringLiteral("kur:") + anahtar; }
    QStackedWidget* ic_yigin() const override { return yigin; }
    void listeye_don() override { gunluk() << QStringLiteral("listeye_don"); }
    void ac(qint64 cid) override {
        gunluk() << QStringLiteral("ac:%1").arg(cid);
        yigin->setCurrentIndex(1);
    }
    void yeni() override { gunluk() << QStringLiteral("yeni"); }
    QStackedWidget* yigin;
};

class UrunDeneme : public DenemeSayfa, public SayfaUrun {
  public:
    using DenemeSayfa::DenemeSayfa;
    void duzenle(qint64 uid) override { gunluk() << QStringLiteral("duzenle:%1").arg(uid); }
};

// The pages of the system with their optional operations.
inline Sayfa* deneme_sayfasi(const QString& k, AnaPencere* a) {
    if (k == u"cariler") return new CariDeneme(a, k);
    if (k == u"faturalar" || k == u"tahsilat") return new FiltreliSayfa(a, k);
    if (k == u"raporlar") return new RaporDeneme(a, k);
    if (k == u"urunler") return new UrunDeneme(a, k);
    return new DenemeSayfa(a, k);
}

class AnaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        yardim::uygulama();
        ASSERT_TRUE(tmp.gecerli());
        qputenv("TARVELO_CARI_AYAR", tmp.yol("kullanici").toUtf8());
        yardim::ag_kapali();
        gunluk().clear();
        yol = tmp.yol(QStringLiteral("veri/Deneme Ltd 2025.kovd"));
        v = dosya(yol, QStringLiteral("Deneme Ltd"), 2025);
    }

    void TearDown() override {
        yardim::pencereyi_kapat(w);
        if (v) v->kapat();
        qunsetenv("TARVELO_CARI_AYAR");
    }

    // A data file with a company title and a working year, backups without Excel copies.
    static yedek::VeriP dosya(const QString& p, const QString& unvan, int yil) {
        auto d = std::make_shared<veri::Veri>(p);
        yardim::firma_kur(*d, unvan, yil);
        return d;
    }

    // The window after login: its first page shown (in the turns after its frame) unless
    // `ilk_sayfa` is false.
    AnaPencere& pencere(AnaPencere::SayfaYapici y = deneme_sayfasi, bool ilk_sayfa = true) {
        w = std::make_unique<AnaPencere>(v, std::move(y));
        if (ilk_sayfa) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w->_ilk; }, yardim::BEKLEME_MS));
        }
        return *w;
    }

    template <class S = DenemeSayfa>
    S* sayfa(const QString& k) {
        return dynamic_cast<S*>(w->sayfa(k));
    }

    QString gorunen() const {
        for (const auto& s : w->sayfalar)
            if (s.second == w->yigin->currentWidget()) return s.first;
        return {};
    }

    // Waits until `kosul` holds, running events meanwhile.
    template <class F>
    static bool bekle(F kosul, int ms = 10000) {
        return QTest::qWaitFor(kosul, ms);
    }

    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar kanca;
    QString yol;
    yedek::VeriP v;
    std::unique_ptr<AnaPencere> w;
};

}  // namespace ana_test
