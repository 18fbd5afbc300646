#pragma once
// Fixture of the collection screens: a real data file in a temporary folder with a few
// accounts, the widget kit's hooks answering offscreen, and helpers that write invoices
// and ledger rows directly.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <memory>
#include <ostream>

#include "arayuz/ortak/girdi.h"
#include "arayuz/tahsilat/odeme_form.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/veri.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class TahsilatOrtam : public ::testing::Test {
  protected:
    void SetUp() override {
        yardim::uygulama();
        ASSERT_TRUE(tmp.gecerli());
        yol = tmp.yol(QStringLiteral("Deneme Ltd 2025.kovd"));
        v = std::make_shared<veri::Veri>(yol);
        ana_kasa =
            v->deger(QStringLiteral("SELECT id FROM hesap WHERE ad='Ana Kasa'")).toLongLong();
        musteri = cari(QStringLiteral("Işık Yapı Ltd."));
        tedarikci = cari(QStringLiteral("Çağrı Gıda A.Ş."), QStringLiteral("TRY"),
                         QStringLiteral("tedarikci"));
        usd_cari = cari(QStringLiteral("Global Trade Inc."), QStringLiteral("USD"));
    }

    void TearDown() override {
        EXPECT_TRUE(QTest::qWaitFor([] { return OdemeForm::_suren_getirmeler() == 0; },
                                    yardim::BEKLEME_MS));
        if (v) v->kapat();
    }

    // Every rate fetch the form started has been answered and its answer handled.
    static void cevaplar_gelir() {
        BEKLE_EQ(OdemeForm::_suren_getirmeler() + ortak::KurGiris::_suren_getirmeler(), 0);
        yardim::gelenleri_isle();
    }

    qint64 cari(const QString& unvan, const QString& pb = QStringLiteral("TRY"),
                const QString& tur = QStringLiteral("musteri")) {
        return v->ekle(QStringLiteral("cari"), Kayit{{QStringLiteral("unvan"), unvan},
                                                     {QStringLiteral("para"), pb},
                                                     {QStringLiteral("tur"), tur}});
    }

    qint64 hesap(const QString& ad, const QString& tur = QStringLiteral("banka"),
                 const QString& pb = QStringLiteral("TRY")) {
        return odeme::hesap_ekle(*v, Kayit{{QStringLiteral("ad"), ad},
                                           {QStringLiteral("tur"), tur},
                                           {QStringLiteral("para"), pb}});
    }

    // A ledger row that moves the account's balance by `borc` (negative: a credit); for a
    // foreign-currency account `doviz` is the amount in its currency.
    void bakiye_yaz(qint64 cid, qint64 borc, const QString& pb = QStringLiteral("TRY"),
                    qint64 doviz = 0) {
        Kayit h{{QStringLiteral("cari_id"), cid},
                {QStringLiteral("tarih"), QStringLiteral("2025-01-01")},
                {QStringLiteral("tur"), QStringLiteral("acilis")},
                {QStringLiteral("borc"), borc > 0 ? borc : 0},
                {QStringLiteral("alacak"), borc < 0 ? -borc : 0},
                {QStringLiteral("para"), pb}};
        if (pb != u"TRY") h[QStringLiteral("doviz_tutar")] = doviz < 0 ? -doviz : doviz;
        v->ekle(QStringLiteral("hareket"), h);
    }

    // An invoice of one line priced `fiyat` lira without VAT.
    qint64 fatura(qint64 cid, const QString& fiyat, const QString& yon = QStringLiteral("satis"),
                  const QString& no = {}, const QString& tarih = QStringLiteral("2025-02-01"),
                  const QString& durum = QStringLiteral("kesildi")) {
        Kayit f{{QStringLiteral("yon"), yon},
                {QStringLiteral("cari_id"), cid},
                {QStringLiteral("tarih"), tarih},
                {QStringLiteral("para"), QStringLiteral("TRY")}};
        if (!no.isEmpty()) f[QStringLiteral("no")] = no;
        const Kayitlar satir{Kayit{{QStringLiteral("ad"), QStringLiteral("Hizmet")},
                                   {QStringLiteral("miktar"), QStringLiteral("1")},
                                   {QStringLiteral("fiyat"), fiyat},
                                   {QStringLiteral("kdv_oran"), 0}}};
        return ::fatura::kaydet(*v, f, satir, durum);
    }

    // A record saved through the core.
    qint64 kayit(Kayit d) {
        if (!d.contains(QStringLiteral("tarih")))
            d[QStringLiteral("tarih")] = QStringLiteral("2025-03-10");
        return odeme::kaydet(*v, d);
    }

    qint64 say(const QString& sql, const QVariantList& p = {}) {
        return v->deger(sql, p).toLongLong();
    }

    // Texts of a combo's entries.
    static QStringList ogeler(const QComboBox* c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i) l << c->itemText(i);
        return l;
    }

    // Texts of the message boxes shown so far.
    QStringList kutu_metinleri() const { return kanca.metinler(); }

    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar kanca;
    QString yol;
    std::shared_ptr<veri::Veri> v;
    qint64 ana_kasa = 0, musteri = 0, tedarikci = 0, usd_cari = 0;
};
