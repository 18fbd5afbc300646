#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "cekirdek/cari.h"
#include "cekirdek/excel.h"
#include "cekirdek/ic.h"
#include "cekirdek/ondalik.h"
#include "cekirdek/urun.h"
#include "cekirdek/veri.h"
#include "cekirdek/xlsx.h"
#include "yardim/openpyxl.h"
#include "yardim/yardim.h"

using veri::Veri;

namespace {

// A workbook written by openpyxl: `govde` fills the active sheet `ws` of `wb`.
void openpyxl_yaz(const QString& yol, const char* govde) {
    yardim::python(QStringLiteral("import datetime, sys, openpyxl\n"
                                  "wb = openpyxl.Workbook()\n"
                                  "ws = wb.active\n") +
                       QString::fromUtf8(govde) + QStringLiteral("\nwb.save(sys.argv[1])\n"),
                   {yol});
}

void bayt_yaz(const QString& yol, const QByteArray& b) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

QVariant dec(const char* metin) {
    return QVariant::fromValue(*Ondalik::oku(std::string_view(metin)));
}

class Aktarim : public ::testing::Test {
  protected:
    yardim::GeciciKlasor tmp;
    Veri v{tmp.yol("Firma 2025.kovd")};
    QString kitap = tmp.yol("kitap.xlsx");

    std::optional<Kayit> cari(const QString& unvan) {
        return v.q1("SELECT * FROM cari WHERE unvan=?", {unvan});
    }
    // (debit, credit) of the account's opening rows.
    std::pair<qint64, qint64> acilis(qint64 cid) {
        const Kayit r = *v.q1(
            "SELECT COALESCE(SUM(borc),0) b, COALESCE(SUM(alacak),0) a, COUNT(*) n FROM hareket "
            "WHERE cari_id=? AND tur='acilis'",
            {cid});
        return {r.tam("b"), r.tam("a")};
    }
    qint64 say(const char* tablo) {
        return v.deger(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tablo)).toLongLong();
    }
};

}  // namespace

TEST(ExcelTrKucuk, FoldsHeadersTheTurkishWay) {
    const struct {
        QVariant girdi;
        const char* beklenen;
    } tablo[] = {
        {QString("VERGİ NO"), "vergi no"},
        {QString("  Vergi No \t"), "vergi no"},
        {QString("AÇILIŞ BAKİYESİ"), "açılış bakiyesi"},
        {QString("IBAN"), "ıban"},
        {QString("İlce"), "ilce"},
        {QString("ŞEHİR"), "şehir"},
        {QVariant(), ""},
        {QVariant(qlonglong(12)), "12"},
    };
    for (const auto& s : tablo)
        EXPECT_EQ(excel::tr_kucuk(s.girdi), QString::fromUtf8(s.beklenen)) << s.beklenen;
}

TEST_F(Aktarim, TemplateReadsBackAndImportsItsSampleRowOnce) {
    const QString sablon = tmp.yol("cari_sablonu.xlsx");
    excel::cari_sablon(sablon);
    if (yardim::openpyxl_var()) {
        const QJsonObject k = yardim::kitap_dok(sablon);
        ASSERT_EQ(k["sayfalar"].toArray(), QJsonArray{"Cariler"});
        const QJsonObject s = k["Cariler"].toObject();
        const QJsonObject h = s["hucreler"].toObject();
        for (int i = 0; i < excel::CARI_SABLON.size(); ++i)
            EXPECT_EQ(h[xlsx::sutun_harfi(i) + "1"].toObject()["v"].toString(),
                      excel::CARI_SABLON[i]);
        EXPECT_EQ(excel::CARI_SABLON.size(), 16);
        EXPECT_EQ(h["A2"].toObject()["v"].toString(), "Örnek Makina Ltd. Şti.");
        EXPECT_FALSE(h.contains("B2"));
        EXPECT_EQ(h["D2"].toObject()["tur"].toString(), "s");
        EXPECT_EQ(h["M2"].toObject()["v"].toInt(), 30);
        EXPECT_EQ(h["O2"].toObject()["v"].toInt(), 1500);
        EXPECT_EQ(h["O2"].toObject()["bicim"].toString(), "General");
        EXPECT_EQ(s["dondur"].toString(), "A2");
        const QJsonObject g = s["genislik"].toObject();
        const std::pair<const char*, double> genislik[] = {
            {"A", 24}, {"B", 10}, {"C", 10}, {"D", 12}, {"E", 15}, {"F", 24}, {"G", 10},
            {"H", 10}, {"I", 16}, {"L", 10}, {"M", 12}, {"N", 10}, {"O", 17}, {"P", 34}};
        for (const auto& [sutun, en] : genislik) EXPECT_EQ(g[sutun].toDouble(), en) << sutun;
    }

    // Every header maps to a field.
    const xlsx::Sayfa sayfa = xlsx::oku(sablon);
    for (const xlsx::Hucre& h : sayfa.satirlar[0].hucreler)
        EXPECT_TRUE(excel::CARI_SUTUN.contains(excel::tr_kucuk(h.metin))) << h.metin.toStdString();

    const excel::AktarimSonucu on = excel::cari_ice_al(v, sablon, true);
    EXPECT_EQ(on.eklenen, 0);
    ASSERT_EQ(on.satirlar.size(), 1);
    EXPECT_EQ(on.satirlar[0].tam("acilis"), 150000);
    EXPECT_EQ(say("cari"), 0);

    const excel::AktarimSonucu r = excel::cari_ice_al(v, sablon);
    EXPECT_EQ(r.eklenen, 1);
    EXPECT_EQ(r.atlanan, 0);
    EXPECT_TRUE(r.uyarilar.isEmpty()) << r.uyarilar.join("\n").toStdString();
    const auto c = cari("Örnek Makina Ltd. Şti.");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->metin("tur"), "musteri");
    EXPECT_EQ(c->metin("vergi_no"), "1234567890");
    EXPECT_EQ(c->tam("vade_gun"), 30);
    EXPECT_EQ(c->metin("il"), "İzmir");
    EXPECT_EQ(c->metin("tel"), "0232 000 00 00");
    EXPECT_EQ(c->metin("notlar"), "Pozitif bakiye: cari bize borçlu");
    EXPECT_EQ(acilis(c->tam("id")), std::make_pair(qint64(150000), qint64(0)));

    const excel::AktarimSonucu iki = excel::cari_ice_al(v, sablon);
    EXPECT_EQ(iki.eklenen, 0);
    EXPECT_EQ(iki.atlanan, 1);
    EXPECT_EQ(iki.uyarilar, QStringList{"Satır 2: Örnek Makina Ltd. Şti. — aynı vergi no'lu cari "
                                        "zaten var, atlandı."});
    EXPECT_EQ(say("cari"), 1);
}

TEST_F(Aktarim, AccountRowsFromAnotherProgram) {
    OPENPYXL_GEREKLI();
    openpyxl_yaz(kitap, R"PY(
ws.append(["  VERGİ NO ", "Ünvan", "Tür", "Bakiye", "E-Posta", "Şehir", "İlce", "Vade Gün", "Tel", "Bilinmeyen"])
ws.append(["1234567890", "Acar Ltd", "Tedarikçi", "1.500,75", "a@b.com.tr", "İzmir", "Konak", 30, 5321234567, "x"])
ws.append([])
ws.append(["123 456 7890", "Beta", None, "10"])
ws.append(["55", "   ", "Müşteri", "10"])
ws.append([None, "  Gama  ", "TEDARİKÇİ", "-250", "gama@"])
ws.append(["1234567891", "Delta", "Müşteri + Tedarikçi", "1.234"])
ws.append([None, "Epsilon", "Bayi", 1.234])
ws.append([None, "Zeta", None, "2.5"])
ws.append([None, "Eta", "tedarikci", 12.345])
ws.append([None, "Teta", None, "abc"])
ws.append(["11111111111", "İota", None, None, None, None, None, "otuz"])
ws.append([11111111111, "Kappa", None, 0])
ws.append(["11111111111", "Lambda", None, "   "])
ws.append([None, "Mü", None, "1" + "0" * 24])
)PY");
    // The preview checks each row as the import does: unreadable balances and terms are
    // reported, never shown as 0; nothing is written.
    const excel::AktarimSonucu on = excel::cari_ice_al(v, kitap, true);
    EXPECT_EQ(on.eklenen, 0);
    EXPECT_EQ(on.atlanan, 4);
    EXPECT_EQ(say("cari"), 0);
    // What the rows themselves are told for, the same in the preview and the import.
    const QStringList satir_uyarilari{
        "Satır 5: ünvan boş, atlandı.",
        "Satır 6:   Gama   — E-posta adresi geçersiz görünüyor.",
        "Satır 7: Delta — Vergi / T.C. kimlik numarası geçersiz görünüyor (hane sayısı "
        "ya da kontrol hanesi tutmuyor).",
        "Satır 11: Açılış bakiyesi okunamadı: \"abc\"",
        "Satır 12: Vade (gün) okunamadı: \"otuz\"",
        "Satır 15: Açılış bakiyesi çok büyük: \"1000000000000000000000000\"",
    };
    EXPECT_EQ(on.uyarilar, satir_uyarilari);
    ASSERT_EQ(on.satirlar.size(), 9);
    QList<qint64> bakiyeler;
    for (const Kayit& s : on.satirlar) bakiyeler << s.tam("acilis");
    EXPECT_EQ(bakiyeler, (QList<qint64>{150075, 1000, -25000, 123400, 123, 250, 1235, 0, 0}));
    for (const Kayit& s : on.satirlar) EXPECT_NE(s.metin("unvan"), "Teta");
    EXPECT_EQ(on.satirlar[0].metin("tur"), "tedarikci");
    EXPECT_EQ(on.satirlar[0].metin("tel"), "5321234567");
    EXPECT_FALSE(on.satirlar[0].contains("ilce"));

    const excel::AktarimSonucu r = excel::cari_ice_al(v, kitap);
    EXPECT_EQ(r.eklenen, 8);
    EXPECT_EQ(r.atlanan, 5);
    EXPECT_EQ(r.uyarilar, QStringList{"Satır 4: Beta — aynı vergi no'lu cari zaten var, atlandı."} +
                              satir_uyarilari);
    // The too large balance of row 15 costs that row only.
    EXPECT_FALSE(cari("Mü"));
    EXPECT_EQ(say("cari"), 8);

    const Kayit acar = *cari("Acar Ltd");
    EXPECT_EQ(acar.metin("tur"), "tedarikci");
    EXPECT_EQ(acar.metin("eposta"), "a@b.com.tr");
    EXPECT_EQ(acar.metin("il"), "İzmir");
    EXPECT_TRUE(acar.bos("ilce"));
    EXPECT_EQ(acar.tam("vade_gun"), 30);
    EXPECT_EQ(acar.metin("tel"), "5321234567");
    EXPECT_EQ(acilis(acar.tam("id")), std::make_pair(qint64(150075), qint64(0)));
    const Kayit gama = *cari("Gama");
    EXPECT_EQ(gama.metin("tur"), "tedarikci");
    EXPECT_EQ(acilis(gama.tam("id")), std::make_pair(qint64(0), qint64(25000)));
    EXPECT_EQ(cari("Delta")->metin("tur"), "ikisi");
    EXPECT_EQ(acilis(cari("Delta")->tam("id")).first, 123400);
    EXPECT_EQ(cari("Epsilon")->metin("tur"), "musteri");
    EXPECT_EQ(acilis(cari("Epsilon")->tam("id")).first, 123);
    EXPECT_EQ(acilis(cari("Zeta")->tam("id")).first, 250);
    EXPECT_EQ(acilis(cari("Eta")->tam("id")).first, 1235);
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM hareket h JOIN cari c ON c.id=h.cari_id "
                      "WHERE c.unvan IN ('Kappa', 'Lambda')")
                  .toLongLong(),
              0);
    EXPECT_EQ(cari("Kappa")->metin("vergi_no"), "11111111111");
    EXPECT_FALSE(cari("Teta"));
    EXPECT_FALSE(cari("İota"));
}

TEST_F(Aktarim, RefusedWorkbooksWriteNothing) {
    v.ekle("cari", {{"unvan", "Mevcut"}});
    const qint64 once = say("cari") + say("urun") + say("hareket");
    QByteArray iyi;
    {
        excel::cari_sablon(kitap);
        QFile f(kitap);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        iyi = f.readAll();
    }
    const QList<std::pair<const char*, QByteArray>> durumlar = {
        {"boş dosya", QByteArray()},
        {"metin", "Ünvan;Vergi No\nAcar;1234567890\n"},
        {"yarım", iyi.left(iyi.size() / 2)},
        {"zip, kitap yok", QByteArray::fromHex("504b0506000000000000000000000000000000000000")},
    };
    for (const auto& [ad, icerik] : durumlar) {
        const QString yol = tmp.yol("bozuk.xlsx");
        bayt_yaz(yol, icerik);
        for (int tur = 0; tur < 3; ++tur) {
            try {
                if (tur == 0) excel::cari_ice_al(v, yol, true);
                if (tur == 1) excel::cari_ice_al(v, yol);
                if (tur == 2) excel::urun_ice_al(v, yol);
                ADD_FAILURE() << ad << " okundu";
            } catch (const xlsx::XlsxHatasi& e) {
                EXPECT_FALSE(e.mesaj().isEmpty()) << ad;
            }
        }
    }
    EXPECT_THROW(excel::cari_ice_al(v, tmp.yol("yok.xlsx")), xlsx::XlsxHatasi);
    EXPECT_EQ(say("cari") + say("urun") + say("hareket"), once);
}

TEST_F(Aktarim, SheetsWithoutDataGiveNoRows) {
    // Only a header row, no known header, an empty sheet, a header not in row 1.
    excel::disa_aktar(kitap, "Cariler", {"Ünvan", "Vergi No"}, {});
    EXPECT_TRUE(excel::cari_ice_al(v, kitap, true).satirlar.isEmpty());
    excel::disa_aktar(kitap, "Cariler", {"Müşteri adı", "VN"}, {{"Acar", "1"}});
    EXPECT_TRUE(excel::cari_ice_al(v, kitap).satirlar.isEmpty());
    excel::disa_aktar(kitap, "Cariler", {}, {});
    EXPECT_TRUE(excel::cari_ice_al(v, kitap).satirlar.isEmpty());
    excel::disa_aktar(kitap, "Cariler", {""}, {{"Ünvan"}, {"Acar"}});
    EXPECT_TRUE(excel::cari_ice_al(v, kitap).satirlar.isEmpty());
    EXPECT_EQ(say("cari"), 0);
}

TEST_F(Aktarim, ReaderTakesTheActiveSheetAndStoredValues) {
    OPENPYXL_GEREKLI();
    openpyxl_yaz(kitap, R"PY(
ws.title = "Notlar"
ws.append(["Ünvan"])
ws.append(["Yanlış sayfa"])
ws2 = wb.create_sheet("Cariler")
ws2.append(["Ünvan", "Kod", "Vergi No", "Grup", "Ünvan", "Adres"])
ws2.append(["Sol", 1001, 1234567890, datetime.date(2025, 1, 5), "Sağ", 12.5])
ws2.append(["Yalnız sol", None, None, True, None, "=1+2"])
wb.active = 1
)PY");
    const QList<excel::OkunanSatir> s = excel::_oku(kitap, excel::CARI_SUTUN);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].no, 2);
    EXPECT_EQ(s[0].d.metin("unvan"), "Sağ");  // the rightmost of two title columns
    EXPECT_EQ(s[0].d.deger("kod"), QVariant(qlonglong(1001)));
    EXPECT_EQ(s[0].d.deger("grup"), QVariant(QDate(2025, 1, 5)));
    EXPECT_EQ(s[0].d.deger("adres").value<Ondalik>().sabit(), "12.5");
    EXPECT_EQ(s[1].d.metin("unvan"), "Yalnız sol");
    // A formula without a stored value counts as empty.
    EXPECT_FALSE(s[1].d.contains("adres"));

    const excel::AktarimSonucu r = excel::cari_ice_al(v, kitap);
    EXPECT_EQ(r.eklenen, 2);
    const Kayit sag = *cari("Sağ");
    EXPECT_EQ(sag.metin("kod"), "1001");
    EXPECT_EQ(sag.metin("vergi_no"), "1234567890");
    EXPECT_EQ(sag.metin("adres"), "12.5");
    EXPECT_EQ(sag.metin("grup"), "2025-01-05");
}

TEST_F(Aktarim, ProductRowsFromAnotherProgram) {
    OPENPYXL_GEREKLI();
    urun::ekle(v, {{"ad", "VİDA"}});
    const qint64 somun = urun::ekle(v, {{"ad", "somun"}});
    v.guncelle("urun", somun, {{"aktif", 0}});
    openpyxl_yaz(kitap, R"PY(
ws.append(["ÜRÜN ADI", "Kod", "Birim", "Fiyat", "Alış fiyatı", "KDV %", "Para", "Tür"])
ws.append(["Cıvata", "C1", "Kutu", "12,50", 10, 10, " usd", "Hizmet"])
ws.append([])
ws.append(["   ", "X"])
ws.append(["vida"])
ws.append(["Somun", None, None, None, None, None, None, "HIZMET"])
ws.append(["Pul", None, None, "1.250", None, None, None, "HİZMET"])
ws.append(["Danışmanlık", None, None, 1500, 12.75, "%20", None, "hizmet bedeli"])
ws.append(["pul"])
ws.append(["Kablo", None, None, None, None, None, None, " hizmet"])
ws.append(["Bakım", None, None, None, None, None, None, "Hizmetler"])
)PY");
    const excel::AktarimSonucu r = excel::urun_ice_al(v, kitap);
    EXPECT_EQ(r.eklenen, 6);
    EXPECT_EQ(r.atlanan, 3);
    EXPECT_EQ(r.uyarilar, (QStringList{"Satır 5: vida zaten var.", "Satır 9: pul zaten var."}));
    auto bul = [&](const char* ad) {
        return *v.q1("SELECT * FROM urun WHERE ad=? AND aktif=1", {ad});
    };
    const Kayit c = bul("Cıvata");
    EXPECT_EQ(c.metin("kod"), "C1");
    EXPECT_EQ(c.metin("birim"), "Kutu");
    EXPECT_EQ(c.metin("satis_fiyat"), "12.50");
    EXPECT_EQ(c.metin("alis_fiyat"), "10");
    EXPECT_EQ(c.tam("kdv"), 10);
    EXPECT_EQ(c.metin("para"), "USD");
    EXPECT_EQ(c.metin("tur"), "hizmet");
    EXPECT_EQ(bul("Somun").metin("tur"), "hizmet");
    const Kayit pul = bul("Pul");
    EXPECT_EQ(pul.metin("satis_fiyat"), "1250");
    EXPECT_EQ(pul.metin("tur"), "mal");
    EXPECT_EQ(pul.tam("kdv"), 20);  // table defaults
    EXPECT_EQ(pul.metin("birim"), "Adet");
    EXPECT_EQ(pul.metin("para"), "TRY");
    EXPECT_TRUE(pul.metin("kod").startsWith("U"));
    const Kayit d = bul("Danışmanlık");
    EXPECT_EQ(d.metin("satis_fiyat"), "1500");
    EXPECT_EQ(d.metin("alis_fiyat"), "12.75");
    EXPECT_EQ(d.tam("kdv"), 20);
    EXPECT_EQ(d.metin("tur"), "hizmet");
    EXPECT_EQ(bul("Kablo").metin("tur"), "mal");
    EXPECT_EQ(bul("Bakım").metin("tur"), "hizmet");
}

TEST_F(Aktarim, FirstBadProductRowStopsTheImportAndSaysWhatWasAdded) {
    const struct {
        const char* ad;
        QVariantList satir;
        const char* neden;
    } tablo[] = {
        {"okunmayan oran", {"Bozuk", "12", "yirmi", "TRY"}, "KDV oranı okunamadı: \"yirmi\"."},
        {"fiyat", {"Bozuk", "on iki", 20, "TRY"}, "Satış fiyatı okunamadı: \"on iki\"."},
        {"para", {"Bozuk", "12", 20, "XYZ"}, "Para birimi geçersiz: XYZ."},
    };
    int tur = 0;
    for (const auto& d : tablo) {
        const QString on = QStringLiteral("T%1 ").arg(tur++);
        QList<QVariantList> satirlar;
        for (int i = 0; i < 4; ++i)
            satirlar << QVariantList{on + QString::number(i), dec("1.50"), 20, "TRY"};
        QVariantList bozuk = d.satir;
        bozuk[0] = on + "Bozuk";
        satirlar << bozuk << QVariantList{on + "Sonra", "1", 20, "TRY"};
        excel::disa_aktar(kitap, "Ürünler", {"Ad", "Satış fiyatı", "KDV", "Para"}, satirlar);
        const qint64 once = say("urun");
        try {
            excel::urun_ice_al(v, kitap);
            ADD_FAILURE() << d.ad;
        } catch (const excel::AktarimHatasi& e) {
            EXPECT_EQ(e.mesaj(),
                      QStringLiteral("Satır 6: ") + QString::fromUtf8(d.neden) +
                          " Aktarım bu satırda durdu; önceki satırlardan 4 kayıt eklendi.")
                << d.ad;
            EXPECT_EQ(e.eklenen(), 4);
        }
        EXPECT_EQ(say("urun"), once + 4) << d.ad;
        EXPECT_EQ(v.q1("SELECT satis_fiyat FROM urun WHERE ad=?", {on + "0"})->metin("satis_fiyat"),
                  "1.5");
        EXPECT_FALSE(v.q1("SELECT 1 FROM urun WHERE ad=?", {on + "Sonra"}));
    }

    // A failure of the data store on the fifth data row.
    v.yaz(
        "CREATE TRIGGER dolu BEFORE INSERT ON urun WHEN NEW.ad='Beşinci' "
        "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");
    excel::disa_aktar(kitap, "Ürünler", {"Ad"},
                      {{"Bir"}, {"İki"}, {"Üç"}, {"Dört"}, {"Beşinci"}, {"Altı"}});
    const qint64 once = say("urun");
    try {
        excel::urun_ice_al(v, kitap);
        ADD_FAILURE();
    } catch (const excel::AktarimHatasi& e) {
        EXPECT_TRUE(e.mesaj().startsWith("Satır 6: ")) << e.what();
        EXPECT_TRUE(e.mesaj().contains("disk dolu")) << e.what();
        EXPECT_TRUE(
            e.mesaj().endsWith(" Aktarım bu satırda durdu; önceki satırlardan 4 kayıt eklendi."))
            << e.what();
    }
    EXPECT_EQ(say("urun"), once + 4);

    // The first row failing adds nothing.
    excel::disa_aktar(kitap, "Ürünler", {"Ad", "Para"}, {{"Yeni", "XYZ"}});
    try {
        excel::urun_ice_al(v, kitap);
        ADD_FAILURE();
    } catch (const excel::AktarimHatasi& e) {
        EXPECT_EQ(e.mesaj(),
                  "Satır 2: Para birimi geçersiz: XYZ. Aktarım bu satırda durdu; hiçbir kayıt "
                  "eklenmedi.");
    }
}

TEST_F(Aktarim, OverlongCellsCostTheirRowOnly) {
    const QString uzun(excel::EN_UZUN_HUCRE + 1, QChar(0x015E));
    const QString sinirda(excel::EN_UZUN_HUCRE, 'a');
    excel::disa_aktar(kitap, "Cariler", {"Ünvan", "Adres"},
                      {{"Bir", "x"}, {uzun, "y"}, {"Üç", uzun}, {"Dört", sinirda}});
    for (bool onizleme : {true, false}) {
        const auto r = excel::cari_ice_al(v, kitap, onizleme);
        EXPECT_EQ(r.atlanan, 2) << onizleme;
        EXPECT_EQ(r.uyarilar,
                  (QStringList{"Satır 3: bir hücre çok uzun (en fazla 2000 karakter), atlandı.",
                               "Satır 4: bir hücre çok uzun (en fazla 2000 karakter), atlandı."}));
    }
    EXPECT_EQ(say("cari"), 2);
    EXPECT_EQ(v.q1("SELECT adres FROM cari WHERE unvan='Dört'")->metin("adres"), sinirda);

    excel::disa_aktar(kitap, "Ürünler", {"Ad", "Birim"},
                      {{uzun, ""}, {"Kısa", uzun}, {"İyi", "z"}});
    const auto u = excel::urun_ice_al(v, kitap);
    EXPECT_EQ(u.eklenen, 1);
    EXPECT_EQ(u.atlanan, 2);
    EXPECT_EQ(u.uyarilar.size(), 2);
    EXPECT_EQ(say("urun"), 1);
    EXPECT_LE(v.deger("SELECT MAX(length(unvan)) FROM cari").toInt(), excel::EN_UZUN_HUCRE);
}

TEST_F(Aktarim, AccountCodesAndTaxNumbersAreLookedUpThroughAnIndex) {
    // The lookups every imported row makes use an index, so the import stays linear.
    for (const char* sql : {"SELECT 1 FROM cari WHERE kod=?", "SELECT id FROM cari WHERE "
                                                               "vergi_no=? ORDER BY aktif DESC, id "
                                                               "LIMIT 1"}) {
        const QString plan = v.q(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {"x"})
                                 .value(0)
                                 .metin("detail");
        EXPECT_TRUE(plan.contains("USING INDEX") || plan.contains("USING COVERING INDEX"))
            << sql << ": " << plan.toStdString();
    }
}

TEST_F(Aktarim, AnAccountRefusedHalfWayLeavesNothingBehind) {
    // The opening row of one account fails after its card was written.
    v.yaz("CREATE TRIGGER dolu BEFORE INSERT ON hareket WHEN NEW.cari_id IN (SELECT id FROM cari "
          "WHERE unvan='Bozuk') BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");
    excel::disa_aktar(kitap, "Cariler", {"Ünvan", "Bakiye"},
                      {{"Önce", "10"}, {"Bozuk", "20"}, {"Sonra", "30"}});
    const auto r = excel::cari_ice_al(v, kitap);
    EXPECT_EQ(r.eklenen, 2);
    EXPECT_EQ(r.atlanan, 1);
    ASSERT_EQ(r.uyarilar.size(), 1);
    EXPECT_TRUE(r.uyarilar[0].startsWith("Satır 3: ")) << r.uyarilar[0].toStdString();
    EXPECT_FALSE(v.q1("SELECT 1 FROM cari WHERE unvan='Bozuk'"));
    EXPECT_EQ(say("cari"), 2);
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM hareket").toInt(), 2);
}

TEST_F(Aktarim, ProductsKeepTheirOwnVatRate) {
    excel::disa_aktar(kitap, "Ürünler", {"Ad", "KDV"},
                      {{"Eski", 18}, {"Yarım", "8,5"}, {"Yeni", 20}});
    excel::urun_ice_al(v, kitap);
    EXPECT_EQ(v.q1("SELECT kdv FROM urun WHERE ad='Eski'")->tam("kdv"), 18);
    EXPECT_EQ(v.q1("SELECT kdv FROM urun WHERE ad='Yarım'")->tam("kdv"), 8);
    EXPECT_EQ(v.q1("SELECT kdv FROM urun WHERE ad='Yeni'")->tam("kdv"), 20);
}
