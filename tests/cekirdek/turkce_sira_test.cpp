// Names in Turkish alphabetical order in every core list; search text taken literally.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QStringList>
#include <algorithm>
#include <memory>

#include "cekirdek/cari.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/rapor.h"
#include "cekirdek/urun.h"
#include "cekirdek/veri.h"
#include "yardim/yardim.h"

namespace {

// The names as typed, and the same names in Turkish alphabetical order.
const QStringList ADLAR = {"Çağlar", "Cem", "İnci",   "Irmak",  "Şimşek",      "Sena",
                           "Öztürk", "Oya", "Zeynep", "çiçek",  "ışık",        "ahmet",
                           "Ümit",   "Gül", "Ğıda",   "Tezgâh", "Çelik Profil"};
const QStringList SIRALI = {"ahmet", "Cem",    "Çağlar", "Çelik Profil", "çiçek", "Gül",
                            "Ğıda",  "Irmak",  "ışık",   "İnci",         "Oya",   "Öztürk",
                            "Sena",  "Şimşek", "Tezgâh", "Ümit",         "Zeynep"};

QStringList sutun(const Kayitlar& l, const char* ad) {
    QStringList r;
    for (const Kayit& k : l) r << k.metin(QString::fromLatin1(ad));
    return r;
}

class TurkceSira : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.gecerli());
        yol = tmp.yol("sira.kovd");
        v = std::make_unique<veri::Veri>(yol);
    }
    void TearDown() override {
        if (v) v->kapat();
    }
    void yeniden_ac() {
        v->kapat();
        v = std::make_unique<veri::Veri>(yol);
    }
    yardim::GeciciKlasor tmp;
    QString yol;
    std::unique_ptr<veri::Veri> v;
};

}  // namespace

TEST(TurkceKarsilastirma, AlphabetCaseAndDottedI) {
    QStringList l = ADLAR;
    std::stable_sort(l.begin(), l.end(), veri::tr_once);
    EXPECT_EQ(l, SIRALI);

    struct Durum {
        const char* a;
        const char* b;
        int isaret;
    };
    const Durum durumlar[] = {
        {"c", "ç", -1},        {"ç", "d", -1},      {"g", "ğ", -1},        {"ğ", "h", -1},
        {"h", "ı", -1},        {"ı", "i", -1},      {"i", "j", -1},        {"o", "ö", -1},
        {"ö", "p", -1},        {"s", "ş", -1},      {"ş", "t", -1},        {"u", "ü", -1},
        {"ü", "v", -1},        {"y", "z", -1},      {"z", "Ç", 1},         {"Ali", "ali", 0},
        {"ÇİÇEK", "çiçek", 0}, {"IŞIK", "ışık", 0}, {"I", "i", -1},        {"İ", "ı", 1},
        {"Irmak", "İnci", -1}, {"", "a", -1},       {"Cem", "Çağlar", -1},
    };
    for (const Durum& d : durumlar) {
        const int r = veri::tr_karsilastir(QString::fromUtf8(d.a), QString::fromUtf8(d.b));
        EXPECT_EQ((r > 0) - (r < 0), d.isaret) << d.a << " / " << d.b;
    }
}

TEST(TurkceKarsilastirma, LikePatternEscapesItsSpecialCharacters) {
    EXPECT_EQ(veri::like_kacir("a%b_c\\d"), "a\\%b\\_c\\\\d");
    EXPECT_EQ(veri::ara_deseni("  İNCİ_1 "), "%inci\\_1%");
    EXPECT_EQ(veri::ara_deseni("   "), "%%");
}

TEST_F(TurkceSira, CoreListsOrderNamesTheTurkishWay) {
    // Each account owes 100 TL from an opening row and buys one product named like it.
    for (const QString& ad : ADLAR) {
        cari::ekle(*v, Kayit{{"unvan", ad}, {"grup", ad}}, 10000, 0, "2024-01-01");
        urun::ekle(*v, Kayit{{"ad", ad}});
        odeme::hesap_ekle(*v, Kayit{{"ad", ad}, {"tur", "banka"}});
    }
    yeniden_ac();  // a fresh connection carries the collation too

    EXPECT_EQ(sutun(cari::liste(*v), "unvan"), SIRALI);
    EXPECT_EQ(sutun(urun::liste(*v), "ad"), SIRALI);
    EXPECT_EQ(cari::gruplar(*v), SIRALI);
    QStringList yas;
    for (const cari::YasSatiri& y : cari::yaslandirma(*v, "alacak", "2024-06-01")) yas << y.unvan;
    EXPECT_EQ(yas, SIRALI);
    QStringList bankalar;
    for (const Kayit& h : odeme::hesaplar(*v))
        if (h.metin("tur") == "banka") bankalar << h.metin("ad");
    EXPECT_EQ(bankalar, SIRALI);

    // The engine's collation and the C++ comparison agree.
    QStringList sql;
    for (const Kayit& r : v->q("SELECT unvan FROM cari ORDER BY unvan COLLATE TURKCE, id"))
        sql << r.at(0).toString();
    EXPECT_EQ(sql, SIRALI);
}

TEST_F(TurkceSira, SalesReportsBreakTiesByName) {
    QList<qint64> idler;
    for (const QString& ad : ADLAR)
        idler << cari::ekle(*v, Kayit{{"unvan", ad}, {"tur", "musteri"}});
    for (int i = 0; i < ADLAR.size(); ++i)
        fatura::kaydet(
            *v, Kayit{{"yon", "satis"}, {"cari_id", idler[i]}, {"tarih", "2024-03-01"}},
            {Kayit{{"ad", ADLAR[i]}, {"miktar", "1"}, {"fiyat", "50"}, {"kdv_oran", 20}}},
            "kesildi");
    EXPECT_EQ(sutun(rapor::cari_satis(*v, "2024-01-01", "2024-12-31"), "unvan"), SIRALI);
    EXPECT_EQ(sutun(rapor::urun_satis(*v, "2024-01-01", "2024-12-31"), "ad"), SIRALI);
}

TEST_F(TurkceSira, SearchTextIsTakenLiterally) {
    const qint64 yuzde = cari::ekle(*v, Kayit{{"unvan", "Yüzde %50 İndirim"}, {"tur", "musteri"}});
    const qint64 alt = cari::ekle(*v, Kayit{{"unvan", "Alt_Çizgi Ltd"}, {"tur", "musteri"}});
    const qint64 ters = cari::ekle(*v, Kayit{{"unvan", "Ters\\Bölü AŞ"}, {"tur", "musteri"}});
    const qint64 duz = cari::ekle(*v, Kayit{{"unvan", "AB1 Ticaret"}, {"tur", "musteri"}});
    urun::ekle(*v, Kayit{{"ad", "Yüzde %50 İndirim"}});
    urun::ekle(*v, Kayit{{"ad", "Alt_Çizgi Ltd"}});
    urun::ekle(*v, Kayit{{"ad", "Ters\\Bölü AŞ"}});
    urun::ekle(*v, Kayit{{"ad", "AB1 Ticaret"}});
    QHash<qint64, QString> adi{{yuzde, "Yüzde %50 İndirim"},
                               {alt, "Alt_Çizgi Ltd"},
                               {ters, "Ters\\Bölü AŞ"},
                               {duz, "AB1 Ticaret"}};
    for (auto it = adi.begin(); it != adi.end(); ++it) {
        fatura::kaydet(*v, Kayit{{"yon", "satis"}, {"cari_id", it.key()}, {"tarih", "2024-03-01"}},
                       {Kayit{{"ad", "Kalem"}, {"miktar", "1"}, {"fiyat", "10"}, {"kdv_oran", 20}}},
                       "kesildi");
        odeme::kaydet(*v, Kayit{{"yon", "tahsilat"},
                                {"tarih", "2024-03-02"},
                                {"cari_id", it.key()},
                                {"tutar", "5"}});
    }

    struct Arama {
        const char* ara;
        QStringList beklenen;
    };
    const Arama aramalar[] = {
        {"%", {"Yüzde %50 İndirim"}},
        {"%50", {"Yüzde %50 İndirim"}},
        {"_", {"Alt_Çizgi Ltd"}},
        {"t_ç", {"Alt_Çizgi Ltd"}},
        {"\\", {"Ters\\Bölü AŞ"}},
        {"s\\b", {"Ters\\Bölü AŞ"}},
        {"A_1", {}},  // not "AB1"
        {"%%", {}},
        {"ab1", {"AB1 Ticaret"}},
    };
    for (const Arama& a : aramalar) {
        const QString ara = QString::fromUtf8(a.ara);
        SCOPED_TRACE(a.ara);
        EXPECT_EQ(sutun(cari::liste(*v, ara), "unvan"), a.beklenen);
        EXPECT_EQ(sutun(urun::liste(*v, ara), "ad"), a.beklenen);
        EXPECT_EQ(sutun(fatura::liste(*v, {}, ara), "unvan"), a.beklenen);
        EXPECT_EQ(sutun(odeme::liste(*v, {}, ara), "unvan"), a.beklenen);
    }
}

TEST_F(TurkceSira, TheFileDoesNotDependOnTheCollation) {
    cari::ekle(*v, Kayit{{"unvan", "Şimşek"}});
    urun::ekle(*v, Kayit{{"ad", "Çekiç"}});
    cari::liste(*v);
    v->kapat();
    v.reset();

    // A connection without the collation (an older build) reads and writes every table.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(yol.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    auto tek = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK) << sql;
        QString r;
        if (sqlite3_step(st) == SQLITE_ROW)
            r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        return r;
    };
    EXPECT_EQ(tek("SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE '%TURKCE%'"), "0");
    EXPECT_EQ(tek("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(tek("SELECT unvan FROM cari WHERE unvan='Şimşek'"), "Şimşek");
    EXPECT_EQ(tek("UPDATE urun SET ad='Keser' RETURNING ad"), "Keser");
    sqlite3_close(db);
}
