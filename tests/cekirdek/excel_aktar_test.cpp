/*
 * Checks how accounts (cari) and products (urun) get from xlsx workbooks into the database file,
 * along with the account template, the title folding and the row reader that the import rests on.
 * A typical test writes a workbook with openpyxl or excel::disa_aktar, runs cari_ice_al or
 * urun_ice_al on it, and compares the returned counts, row outcomes and warnings with what the
 * tables then hold. A call with true as its last argument is a preview: it reports but writes
 * nothing, and where a test runs both, the preview goes first. Row numbers in results and warnings
 * are sheet rows, so with the titles in row 1 the first data row is 2.
 */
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
    // The body lands at the top level of the script, between the set-up and the save, so its lines
    // must start at column 0. It can use datetime, sys, openpyxl, wb and ws, and the workbook is
    // saved to the path passed as the first argument.
    yardim::python(QStringLiteral("import datetime, sys, openpyxl\n"
                                  "wb = openpyxl.Workbook()\n"
                                  "ws = wb.active\n") +
                       QString::fromUtf8(govde) + QStringLiteral("\nwb.save(sys.argv[1])\n"),
                   {yol});
}

// Replaces the whole content of the file. A failed ASSERT_TRUE leaves this function only, and the
// calling test goes on; the data is flushed when f is destroyed on return.
void bayt_yaz(const QString& yol, const QByteArray& b) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

// Builds an exact decimal cell from text, avoiding the rounding of a double literal. The result of
// oku is dereferenced unchecked, so the text must be a readable number.
QVariant dec(const char* metin) {
    return QVariant::fromValue(*Ondalik::oku(std::string_view(metin)));
}

// Gives each test its own folder, database and workbook path, so no rows carry over between tests.
// The order of the members matters: v and kitap are initialised from tmp, which must therefore be
// declared first, and is then also destroyed last, after the database object inside its folder.
class Aktarim : public ::testing::Test {
  protected:
    yardim::GeciciKlasor tmp;
    Veri v{tmp.yol("Firma 2025.kovd")};
    QString kitap = tmp.yol("kitap.xlsx");

    // Finds an account by its exact stored title; the result is empty when there is none. Tests
    // use that to prove a row stayed out, and dereference directly where the account must exist.
    std::optional<Kayit> cari(const QString& unvan) {
        return v.q1("SELECT * FROM cari WHERE unvan=?", {unvan});
    }
    // (debit, credit) of the account's opening rows.
    std::pair<qint64, qint64> acilis(qint64 cid) {
        // An aggregate without GROUP BY returns one row even when nothing matches, so the
        // dereference holds for an account without opening rows. COALESCE then turns the NULL sums
        // into 0. Amounts are whole hundredths: 1.500,75 is 150075.
        const Kayit r = *v.q1(
            "SELECT COALESCE(SUM(borc),0) b, COALESCE(SUM(alacak),0) a, COUNT(*) n FROM hareket "
            "WHERE cari_id=? AND tur='acilis'",
            {cid});
        return {r.tam("b"), r.tam("a")};
    }
    // A table name cannot be bound as a parameter, so it is joined into the SQL text; pass
    // literals only.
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
    // Looking at the raw cells needs openpyxl, so this block is passed over without it; the
    // read-back and the import below run either way.
    if (yardim::openpyxl_var()) {
        const QJsonObject k = yardim::kitap_dok(sablon);
        ASSERT_EQ(k["sayfalar"].toArray(), QJsonArray{"Cariler"});
        const QJsonObject s = k["Cariler"].toObject();
        const QJsonObject h = s["hucreler"].toObject();
        // Column index to cell name: 0 gives "A1" and 15, the last one, gives "P1".
        for (int i = 0; i < excel::CARI_SABLON.size(); ++i)
            EXPECT_EQ(h[xlsx::sutun_harfi(i) + "1"].toObject()["v"].toString(),
                      excel::CARI_SABLON[i]);
        EXPECT_EQ(excel::CARI_SABLON.size(), 16);
        EXPECT_EQ(h["A2"].toObject()["v"].toString(), "Örnek Makina Ltd. Şti.");
        EXPECT_FALSE(h.contains("B2"));
        EXPECT_EQ(h["D2"].toObject()["tur"].toString(), "s");
        // toInt gives 0 for a JSON value that is not a number, so these two checks also prove that
        // the term and the balance are numeric cells and not text.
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
    // A template title missing from CARI_SUTUN would have its column ignored on import, so a title
    // added to the template needs its folded spelling there as well.
    for (const xlsx::Hucre& h : sayfa.satirlar[0].hucreler)
        EXPECT_TRUE(excel::CARI_SUTUN.contains(excel::tr_kucuk(h.metin))) << h.metin.toStdString();

    // The example row is never an account, in the preview nor in the import.
    const excel::AktarimSonucu on = excel::cari_ice_al(v, sablon, true);
    EXPECT_EQ(on.eklenen, 0);
    EXPECT_TRUE(on.satirlar.isEmpty());
    ASSERT_EQ(on.sonuclar.size(), 1);
    EXPECT_EQ(on.sonuclar[0].durum, excel::SatirSonucu::Durum::Atlandi);
    EXPECT_EQ(on.sonuclar[0].neden, "şablonun örnek satırı.");
    const excel::AktarimSonucu r = excel::cari_ice_al(v, sablon);
    EXPECT_EQ(r.eklenen, 0);
    EXPECT_EQ(r.atlanan, 1);
    // The same reason appears in two forms: in the row outcome it ends with a full stop, in the
    // warning it follows the row number and title and ends with ", atlandı.".
    EXPECT_EQ(r.uyarilar,
              QStringList{"Satır 2: Örnek Makina Ltd. Şti. — şablonun örnek satırı, atlandı."});
    EXPECT_EQ(say("cari"), 0);
}

// The user's rows below the template's example: each one's outcome is told, an unknown kind
// is refused, and only the user's rows come in.
TEST_F(Aktarim, TemplateRowsBelowTheExampleAreToldOneByOne) {
    // Starts with one empty cell for each template column; the positions filled below follow the
    // order of CARI_SABLON. Index 14 is column O, which holds 1500 in the template's own row too.
    // The row is still recognised as the example with only these four cells filled.
    QVariantList ornek(excel::CARI_SABLON.size());
    ornek[0] = "Örnek Makina Ltd. Şti.";
    ornek[2] = "Müşteri";
    ornek[3] = "1234567890";
    ornek[14] = 1500;
    auto satir = [&](const char* unvan, const char* tur, const char* vergi, const char* eposta) {
        QVariantList r(excel::CARI_SABLON.size());
        r[0] = QString::fromUtf8(unvan);
        r[2] = QString::fromUtf8(tur);
        r[3] = QString::fromUtf8(vergi);
        r[9] = QString::fromUtf8(eposta);
        return r;
    };
    // Makes sheet rows 2 to 6: the example, a good row, an unknown kind, a doubtful e-mail address
    // and an empty title.
    excel::disa_aktar(kitap, "Cariler", excel::CARI_SABLON,
                      {ornek, satir("Ak Ltd.", "Tedarikçi", "", ""),
                       satir("Bayi A.Ş.", "Bayi", "", ""), satir("Uyarılı", "", "", "posta@"),
                       satir("", "Müşteri", "", "")});
    const excel::AktarimSonucu on = excel::cari_ice_al(v, kitap, true);
    using D = excel::SatirSonucu::Durum;
    // Asserted, not just expected, because the lines below index the list.
    ASSERT_EQ(on.sonuclar.size(), 5);
    const D beklenen[] = {D::Atlandi, D::Eklendi, D::Atlandi, D::Uyarili, D::Atlandi};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(on.sonuclar[i].no, i + 2);
        EXPECT_EQ(on.sonuclar[i].durum, beklenen[i]) << i;
    }
    EXPECT_EQ(on.sonuclar[2].neden,
              "türü tanınmadı: \"Bayi\" (Müşteri, Tedarikçi ya da İkisi olmalı).");
    EXPECT_FALSE(on.sonuclar[3].neden.isEmpty());
    // The flag picks the wording: true tells what will happen (aktarılacak, atlanacak), false what
    // has happened (aktarıldı, atlandı). The three counts in the first line add up to the five
    // rows.
    const QString ozet = excel::satir_ozeti(on, true);
    EXPECT_TRUE(ozet.startsWith("1 satır aktarılacak, 1 satır uyarıyla aktarılacak, 3 satır "
                                "atlanacak.\nSatır 2: Örnek Makina Ltd. Şti. — atlanacak: "
                                "şablonun örnek satırı.\nSatır 3: Ak Ltd. — aktarılacak\n"
                                "Satır 4: Bayi A.Ş. — atlanacak: türü tanınmadı"))
        << ozet.toStdString();
    EXPECT_EQ(say("cari"), 0);
    const excel::AktarimSonucu r = excel::cari_ice_al(v, kitap);
    // A row with a warning still counts as added: "Ak Ltd." and "Uyarılı" make 2, the other three
    // rows are skipped.
    EXPECT_EQ(r.eklenen, 2);
    EXPECT_EQ(r.atlanan, 3);
    EXPECT_TRUE(excel::satir_ozeti(r, false)
                    .startsWith("1 satır aktarıldı, 1 satır uyarıyla aktarıldı, 3 satır atlandı."));
    EXPECT_EQ(say("cari"), 2);
    EXPECT_EQ(cari("Ak Ltd.")->metin("tur"), "tedarikci");
    EXPECT_FALSE(cari("Bayi A.Ş."));
    EXPECT_FALSE(cari("Örnek Makina Ltd. Şti."));
    // Neither imported row carries a balance, and the example's 1500 must not be booked either.
    EXPECT_EQ(say("hareket"), 0);
}

// Acar is sheet row 2. The empty third row produces no outcome but keeps its number, so Beta is
// row 4 and Mü row 15. That leaves 13 rows with content, the base of the counts below.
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
    // Rows 5, 8, 11, 12 and 15 are skipped, which leaves 13 - 5 = 8 previewed rows. Beta is still
    // among them: it repeats Acar's tax number, and in a preview Acar has not been stored.
    EXPECT_EQ(on.atlanan, 5);
    EXPECT_EQ(say("cari"), 0);
    // What the rows themselves are told for, the same in the preview and the import.
    const QStringList satir_uyarilari{
        "Satır 5: ünvan boş, atlandı.",
        "Satır 6:   Gama   — E-posta adresi geçersiz görünüyor.",
        "Satır 7: Delta — Vergi / T.C. kimlik numarası geçersiz görünüyor (hane sayısı "
        "ya da kontrol hanesi tutmuyor).",
        "Satır 8: Epsilon — türü tanınmadı: \"Bayi\" (Müşteri, Tedarikçi ya da İkisi olmalı), "
        "atlandı.",
        "Satır 11: Açılış bakiyesi okunamadı: \"abc\"",
        "Satır 12: Vade (gün) okunamadı: \"otuz\"",
        "Satır 15: Açılış bakiyesi çok büyük: \"1000000000000000000000000\"",
    };
    EXPECT_EQ(on.uyarilar, satir_uyarilari);
    ASSERT_EQ(on.satirlar.size(), 8);
    QList<qint64> bakiyeler;
    for (const Kayit& s : on.satirlar) bakiyeler << s.tam("acilis");
    // Balances in hundredths, in row order. In text, a dot before exactly three digits groups
    // thousands, so "1.234" is 1234.00 and gives 123400, while "2.5" is a decimal and gives 250.
    // The numeric cell 12.345 is rounded to 12.35 and gives 1235. The zero and the blank balance
    // both give 0.
    EXPECT_EQ(bakiyeler, (QList<qint64>{150075, 1000, -25000, 123400, 250, 1235, 0, 0}));
    for (const Kayit& s : on.satirlar) EXPECT_NE(s.metin("unvan"), "Teta");
    EXPECT_EQ(on.satirlar[0].metin("tur"), "tedarikci");
    EXPECT_EQ(on.satirlar[0].metin("tel"), "5321234567");
    // The title "İlce" folds to "ilce", which brings in no field, so its column is dropped just
    // like "Bilinmeyen".
    EXPECT_FALSE(on.satirlar[0].contains("ilce"));

    const excel::AktarimSonucu r = excel::cari_ice_al(v, kitap);
    // Beta is now refused as well, because Acar is stored by the time its row is reached: 6
    // skipped and 13 - 6 = 7 added.
    EXPECT_EQ(r.eklenen, 7);
    EXPECT_EQ(r.atlanan, 6);
    // "123 456 7890" matches Acar's "1234567890", so blanks inside a tax number do not hide a
    // duplicate. The warning comes first because warnings follow the order of the rows.
    EXPECT_EQ(r.uyarilar, QStringList{"Satır 4: Beta — aynı vergi no'lu cari zaten var, atlandı."} +
                              satir_uyarilari);
    // The too large balance of row 15 costs that row only.
    EXPECT_FALSE(cari("Mü"));
    EXPECT_EQ(say("cari"), 7);

    const Kayit acar = *cari("Acar Ltd");
    EXPECT_EQ(acar.metin("tur"), "tedarikci");
    EXPECT_EQ(acar.metin("eposta"), "a@b.com.tr");
    EXPECT_EQ(acar.metin("il"), "İzmir");
    EXPECT_TRUE(acar.bos("ilce"));
    EXPECT_EQ(acar.tam("vade_gun"), 30);
    EXPECT_EQ(acar.metin("tel"), "5321234567");
    // A positive opening balance is booked as a debit. A negative one becomes a positive credit,
    // as with Gama below, where "-250" gives (0, 25000).
    EXPECT_EQ(acilis(acar.tam("id")), std::make_pair(qint64(150075), qint64(0)));
    const Kayit gama = *cari("Gama");
    EXPECT_EQ(gama.metin("tur"), "tedarikci");
    EXPECT_EQ(acilis(gama.tam("id")), std::make_pair(qint64(0), qint64(25000)));
    EXPECT_EQ(cari("Delta")->metin("tur"), "ikisi");
    EXPECT_EQ(acilis(cari("Delta")->tam("id")).first, 123400);
    EXPECT_FALSE(cari("Epsilon"));
    EXPECT_EQ(acilis(cari("Zeta")->tam("id")).first, 250);
    EXPECT_EQ(acilis(cari("Eta")->tam("id")).first, 1235);
    // A zero or blank balance adds no opening row at all, rather than a row with 0.
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM hareket h JOIN cari c ON c.id=h.cari_id "
                      "WHERE c.unvan IN ('Kappa', 'Lambda')")
                  .toLongLong(),
              0);
    // Kappa and Lambda both come in with 11111111111, so this number is not held to the duplicate
    // rule that stopped Beta. Kappa's cell was numeric and is stored as the same digits.
    EXPECT_EQ(cari("Kappa")->metin("vergi_no"), "11111111111");
    EXPECT_FALSE(cari("Teta"));
    EXPECT_FALSE(cari("İota"));
}

TEST_F(Aktarim, RefusedWorkbooksWriteNothing) {
    v.ekle("cari", {{"unvan", "Mevcut"}});
    // Taken after the existing account is added. One sum over the three tables is enough to
    // compare with at the end, since the refused calls neither add nor remove rows.
    const qint64 once = say("cari") + say("urun") + say("hareket");
    QByteArray iyi;
    {
        excel::cari_sablon(kitap);
        QFile f(kitap);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        iyi = f.readAll();
    }
    // The half file begins as a real ZIP, but a ZIP keeps its directory at the end, so the cut
    // removes it.
    const QList<std::pair<const char*, QByteArray>> durumlar = {
        {"boş dosya", QByteArray()},
        {"metin", "Ünvan;Vergi No\nAcar;1234567890\n"},
        {"yarım", iyi.left(iyi.size() / 2)},
        {"zip, kitap yok", QByteArray::fromHex("504b0506000000000000000000000000000000000000")},
    };
    for (const auto& [ad, icerik] : durumlar) {
        const QString yol = tmp.yol("bozuk.xlsx");
        bayt_yaz(yol, icerik);
        // Each content goes through the account preview, the account import and the product
        // import. All three must end in XlsxHatasi with a message to show; a call that returns
        // normally reaches ADD_FAILURE.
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
    // The sheet does hold a data row, but neither title is a known one, so there is no field to
    // put its cells into.
    excel::disa_aktar(kitap, "Cariler", {"Müşteri adı", "VN"}, {{"Acar", "1"}});
    EXPECT_TRUE(excel::cari_ice_al(v, kitap).satirlar.isEmpty());
    excel::disa_aktar(kitap, "Cariler", {}, {});
    EXPECT_TRUE(excel::cari_ice_al(v, kitap).satirlar.isEmpty());
    // Titles are looked for in row 1 only. Here that row is blank, so "Ünvan" in row 2 does not
    // start a table and "Acar" is not taken as an account.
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
    // Calls the reader directly to see the cell values before the import turns them into column
    // text. The active sheet is the second one, as openpyxl counts wb.active from 0, so "Yanlış
    // sayfa" must not show up.
    const QList<excel::OkunanSatir> s = excel::_oku(kitap, excel::CARI_SUTUN);
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[0].no, 2);
    EXPECT_EQ(s[0].d.metin("unvan"), "Sağ");  // the rightmost of two title columns
    // Values keep their type at this stage: a whole number is a qlonglong, a date a QDate and a
    // fraction an Ondalik.
    EXPECT_EQ(s[0].d.deger("kod"), QVariant(qlonglong(1001)));
    EXPECT_EQ(s[0].d.deger("grup"), QVariant(QDate(2025, 1, 5)));
    EXPECT_EQ(s[0].d.deger("adres").value<Ondalik>().sabit(), "12.5");
    // The right-hand title cell of this row is empty, and an empty cell does not overwrite the
    // value found further left.
    EXPECT_EQ(s[1].d.metin("unvan"), "Yalnız sol");
    // A formula without a stored value counts as empty.
    EXPECT_FALSE(s[1].d.contains("adres"));

    const excel::AktarimSonucu r = excel::cari_ice_al(v, kitap);
    EXPECT_EQ(r.eklenen, 2);
    const Kayit sag = *cari("Sağ");
    // On import the typed cells become text: 1001 without a decimal part, and the date in ISO
    // form.
    EXPECT_EQ(sag.metin("kod"), "1001");
    EXPECT_EQ(sag.metin("vergi_no"), "1234567890");
    EXPECT_EQ(sag.metin("adres"), "12.5");
    EXPECT_EQ(sag.metin("grup"), "2025-01-05");
}

TEST_F(Aktarim, ProductRowsFromAnotherProgram) {
    OPENPYXL_GEREKLI();
    // Stored in capitals so that "vida" in row 5 is a duplicate only if names are compared with
    // Turkish folding, İ to i.
    urun::ekle(v, {{"ad", "VİDA"}});
    const qint64 somun = urun::ekle(v, {{"ad", "somun"}});
    // An inactive product does not hold on to its name, so "Somun" in row 6 comes in as a new
    // product.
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
    // Ten rows follow the titles and one of them is empty: 6 are added and 3 skipped. "pul" in row
    // 9 is refused because of row 7 of the same file, not because of a product stored earlier.
    EXPECT_EQ(r.eklenen, 6);
    EXPECT_EQ(r.atlanan, 3);
    EXPECT_EQ(r.uyarilar, (QStringList{"Satır 4: ad boş, atlandı.",
                                       "Satır 5: vida — aynı adlı ürün zaten var, atlandı.",
                                       "Satır 9: pul — aynı ad dosyada 7. satırda da var, atlandı."}));
    // The filter on aktif leaves out the inactive "somun". The name must be spelled as stored and
    // must exist, as the result is dereferenced unchecked.
    auto bul = [&](const char* ad) {
        return *v.q1("SELECT * FROM urun WHERE ad=? AND aktif=1", {ad});
    };
    const Kayit c = bul("Cıvata");
    EXPECT_EQ(c.metin("kod"), "C1");
    EXPECT_EQ(c.metin("birim"), "Kutu");
    // A price given as text keeps its digits, so "12,50" becomes "12.50" with only the separator
    // changed. "1.250" below follows the thousands rule and becomes 1250.
    EXPECT_EQ(c.metin("satis_fiyat"), "12.50");
    EXPECT_EQ(c.metin("alis_fiyat"), "10");
    EXPECT_EQ(c.tam("kdv"), 10);
    EXPECT_EQ(c.metin("para"), "USD");
    EXPECT_EQ(c.metin("tur"), "hizmet");
    EXPECT_EQ(bul("Somun").metin("tur"), "hizmet");
    const Kayit pul = bul("Pul");
    EXPECT_EQ(pul.metin("satis_fiyat"), "1250");
    EXPECT_EQ(pul.metin("tur"), "mal");
    // Empty cells are left to the table instead of being written as empty values, so the row gets
    // the defaults for rate, unit and currency.
    EXPECT_EQ(pul.tam("kdv"), 20);  // table defaults
    EXPECT_EQ(pul.metin("birim"), "Adet");
    EXPECT_EQ(pul.metin("para"), "TRY");
    EXPECT_TRUE(pul.metin("kod").startsWith("U"));
    const Kayit d = bul("Danışmanlık");
    EXPECT_EQ(d.metin("satis_fiyat"), "1500");
    EXPECT_EQ(d.metin("alis_fiyat"), "12.75");
    // The cell holds the text "%20"; the percent sign does not stop the rate from being read.
    EXPECT_EQ(d.tam("kdv"), 20);
    EXPECT_EQ(d.metin("tur"), "hizmet");
    EXPECT_EQ(bul("Kablo").metin("tur"), "mal");
    EXPECT_EQ(bul("Bakım").metin("tur"), "hizmet");
}

// Every bad row is skipped and named with its reason, the rows around it imported; nothing is
// stored that the product form would refuse, and a preview writes nothing.
TEST_F(Aktarim, BadProductRowsAreSkippedWithTheirReasons) {
    // Gives the file something stored to collide with: "eski" repeats the name in another case and
    // "Kayıtlı kod" repeats the code K1. The clashes within the file are with its first data row,
    // by code A1 and by name.
    urun::ekle(v, {{"ad", "Eski"}, {"kod", "K1"}});
    // The reasons are kept without their ending, since the row outcome adds "." and the warning
    // adds ", atlandı.". {} stands for an empty cell. Entry i is sheet row i + 2, which the
    // reasons rely on when they name row 2, so a new entry must not go before the first.
    const struct {
        QVariantList satir;  // Ad, Kod, Satış fiyatı, Alış fiyatı, KDV, Para
        const char* neden;   // nullptr: imported
    } tablo[] = {
        {{"İyi", "A1", dec("1.50"), 0, 20, "TRY"}, nullptr},
        {{"Oran yedi", {}, 1, {}, 7, {}}, "KDV oranı \"7\" programda yok (20, 10, 1, 0 olabilir)"},
        {{"Oran yirmi beş", {}, 1, {}, 25, {}},
         "KDV oranı \"25\" programda yok (20, 10, 1, 0 olabilir)"},
        {{"Oran yarım", {}, 1, {}, "8,5", {}},
         "KDV oranı \"8,5\" programda yok (20, 10, 1, 0 olabilir)"},
        {{"Okunmayan oran", {}, 1, {}, "yirmi", {}}, "KDV oranı okunamadı: \"yirmi\""},
        {{"Eksi", {}, -5, {}, 20, {}}, "Satış fiyatı sıfırdan küçük olamaz: \"-5\""},
        {{"Eksi alış", {}, 5, dec("-0.01"), 20, {}},
         "Alış fiyatı sıfırdan küçük olamaz: \"-0.01\""},
        {{"Beş basamak", {}, dec("1.23456"), {}, 20, {}},
         "Satış fiyatı virgülden sonra en çok 4 basamak olabilir: \"1.23456\""},
        {{"Okunmayan fiyat", {}, "on iki", {}, 20, {}}, "Satış fiyatı okunamadı: \"on iki\""},
        {{"Para", {}, 1, {}, 20, "XYZ"}, "Para birimi geçersiz: XYZ"},
        {{"Kod tekrar", "A1", 1, {}, 20, {}}, "kodu (A1) dosyada 2. satırda da var"},
        {{"Kayıtlı kod", "K1", 1, {}, 20, {}}, "kodu (K1) başka bir üründe kayıtlı"},
        {{"iyi", {}, 1, {}, 20, {}}, "aynı ad dosyada 2. satırda da var"},
        {{"eski", {}, 1, {}, 20, {}}, "aynı adlı ürün zaten var"},
        {{"Sonra", "B2", 2, 1, 10, "USD"}, nullptr},
    };
    QList<QVariantList> satirlar;
    for (const auto& d : tablo) satirlar << d.satir;
    excel::disa_aktar(kitap, "Ürünler", {"Ad", "Kod", "Satış fiyatı", "Alış fiyatı", "KDV", "Para"},
                      satirlar);
    const qint64 once = say("urun");
    // The preview has to run first. After the import "İyi" and "Sonra" are stored, and a preview
    // would then report both as existing products.
    for (const bool onizleme : {true, false}) {
        SCOPED_TRACE(onizleme ? "preview" : "import");
        const excel::AktarimSonucu r = excel::urun_ice_al(v, kitap, onizleme);
        ASSERT_EQ(r.sonuclar.size(), std::size(tablo));
        QStringList uyarilar;
        for (int i = 0; i < int(std::size(tablo)); ++i) {
            const auto& d = tablo[i];
            const excel::SatirSonucu& s = r.sonuclar[i];
            EXPECT_EQ(s.no, i + 2);
            if (!d.neden) {
                EXPECT_EQ(s.durum, excel::SatirSonucu::Durum::Eklendi) << i;
                continue;
            }
            EXPECT_EQ(s.durum, excel::SatirSonucu::Durum::Atlandi) << i;
            EXPECT_EQ(s.neden, QString::fromUtf8(d.neden) + '.') << i;
            uyarilar << QStringLiteral("Satır %1: ").arg(i + 2) + d.satir[0].toString() + " — " +
                            QString::fromUtf8(d.neden) + ", atlandı.";
        }
        EXPECT_EQ(r.uyarilar, uyarilar);
        EXPECT_EQ(r.atlanan, int(std::size(tablo)) - 2);
        // eklenen counts stored rows, so it is 0 in a preview even though the two good rows have
        // the outcome Eklendi in both passes.
        EXPECT_EQ(r.eklenen, onizleme ? 0 : 2);
        EXPECT_EQ(say("urun"), once + (onizleme ? 0 : 2));
    }
    const Kayit iyi = *v.q1("SELECT * FROM urun WHERE ad='İyi'");
    // The cell was written from the decimal 1.50 as a number, which has no trailing zero to give
    // back, hence "1.5". A text cell would have kept it.
    EXPECT_EQ(iyi.metin("satis_fiyat"), "1.5");
    EXPECT_EQ(iyi.metin("kod"), "A1");
    const Kayit sonra = *v.q1("SELECT * FROM urun WHERE ad='Sonra'");
    EXPECT_EQ(sonra.tam("kdv"), 10);
    EXPECT_EQ(sonra.metin("para"), "USD");
    // Sweeps the whole table, so a bad value stored under any name is found. The prices are cast
    // because they would otherwise be compared as text.
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM urun WHERE kdv NOT IN (20, 10, 1, 0) OR "
                      "CAST(satis_fiyat AS REAL)<0 OR CAST(alis_fiyat AS REAL)<0")
                  .toLongLong(),
              0);
}

// A price the spreadsheet holds as the double 99.98999999999999 is read as it shows it.
TEST_F(Aktarim, NumbersAreReadAsTheSpreadsheetShowsThem) {
    OPENPYXL_GEREKLI();
    openpyxl_yaz(kitap, R"PY(
ws.append(["Ad", "Satış fiyatı", "Alış fiyatı"])
ws.append(["Kalem", 99.98999999999999, 0.30000000000000004])
)PY");
    // At 15 significant digits the two doubles are 99.99 and 0.3. Taken digit by digit they would
    // have far more than the 4 decimals a price may have, and the row would be refused.
    const excel::AktarimSonucu r = excel::urun_ice_al(v, kitap);
    EXPECT_EQ(r.eklenen, 1) << r.uyarilar.join('\n').toStdString();
    const Kayit k = *v.q1("SELECT * FROM urun WHERE ad='Kalem'");
    EXPECT_EQ(k.metin("satis_fiyat"), "99.99");
    EXPECT_EQ(k.metin("alis_fiyat"), "0.3");
}

// A product the file's own rules refuse costs its row only, named with the file's reason.
TEST_F(Aktarim, AProductTheFileRefusesCostsItsRowOnly) {
    excel::disa_aktar(kitap, "Ürünler", {"Ad"}, {{"Bir"}, {"İki"}, {"Üç"}});
    // The trigger makes a single insert fail inside the database, past the checks the import makes
    // itself. ABORT undoes only the failing statement, so "Bir", written before it, can stay and
    // "Üç" can follow.
    v.yaz("CREATE TRIGGER dolu BEFORE INSERT ON urun WHEN NEW.ad='İki' "
          "BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");
    const auto r = excel::urun_ice_al(v, kitap);
    EXPECT_EQ(r.eklenen, 2);
    EXPECT_EQ(r.atlanan, 1);
    ASSERT_EQ(r.uyarilar.size(), 1);
    // "İki" is the second data row, hence row 3. The warning must also carry the database's own
    // message, the only hint the user gets of the cause.
    EXPECT_TRUE(r.uyarilar[0].startsWith("Satır 3: İki — ")) << r.uyarilar[0].toStdString();
    EXPECT_TRUE(r.uyarilar[0].contains("disk dolu")) << r.uyarilar[0].toStdString();
    EXPECT_EQ(say("urun"), 2);
}

TEST_F(Aktarim, OverlongCellsCostTheirRowOnly) {
    // One character over the limit, 2001; sinirda below is exactly 2000 and must still come in.
    const QString uzun(excel::EN_UZUN_HUCRE + 1, QChar(0x015E));
    const QString sinirda(excel::EN_UZUN_HUCRE, 'a');
    excel::disa_aktar(kitap, "Cariler", {"Ünvan", "Adres"},
                      {{"Bir", "x"}, {uzun, "y"}, {"Üç", uzun}, {"Dört", sinirda}});
    // Both passes must refuse the same rows, whether the long cell is the title (row 3) or the
    // address (row 4).
    for (bool onizleme : {true, false}) {
        const auto r = excel::cari_ice_al(v, kitap, onizleme);
        EXPECT_EQ(r.atlanan, 2) << onizleme;
        EXPECT_EQ(r.uyarilar,
                  (QStringList{"Satır 3: bir hücre çok uzun (en fazla 2000 karakter), atlandı.",
                               "Satır 4: bir hücre çok uzun (en fazla 2000 karakter), atlandı."}));
    }
    EXPECT_EQ(say("cari"), 2);
    // A cell at the limit is stored whole, not shortened.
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
        // EXPLAIN QUERY PLAN does not run the query; it returns SQLite's plan, and the detail of
        // its first row tells how the table is reached. A plain scan would name no index.
        const QString plan = v.q(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {"x"})
                                 .value(0)
                                 .metin("detail");
        // SQLite says COVERING INDEX when the index alone answers the query, so both wordings
        // count.
        EXPECT_TRUE(plan.contains("USING INDEX") || plan.contains("USING COVERING INDEX"))
            << sql << ": " << plan.toStdString();
    }
}

TEST_F(Aktarim, AnAccountRefusedHalfWayLeavesNothingBehind) {
    // The opening row of one account fails after its card was written.
    v.yaz("CREATE TRIGGER dolu BEFORE INSERT ON hareket WHEN NEW.cari_id IN (SELECT id FROM cari "
          "WHERE unvan='Bozuk') BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");
    // Each account has a balance and so needs two writes, its card and its opening row. The
    // trigger finds "Bozuk" by looking in cari, so it fires only once that card has been written.
    excel::disa_aktar(kitap, "Cariler", {"Ünvan", "Bakiye"},
                      {{"Önce", "10"}, {"Bozuk", "20"}, {"Sonra", "30"}});
    const auto r = excel::cari_ice_al(v, kitap);
    EXPECT_EQ(r.eklenen, 2);
    EXPECT_EQ(r.atlanan, 1);
    ASSERT_EQ(r.uyarilar.size(), 1);
    EXPECT_TRUE(r.uyarilar[0].startsWith("Satır 3: ")) << r.uyarilar[0].toStdString();
    // The card was already inserted when its opening row failed, so its absence shows that the
    // account is undone as a unit, while "Önce" and "Sonra" on either side stay.
    EXPECT_FALSE(v.q1("SELECT 1 FROM cari WHERE unvan='Bozuk'"));
    EXPECT_EQ(say("cari"), 2);
    // One opening row for each of the two accounts that came in.
    EXPECT_EQ(v.deger("SELECT COUNT(*) FROM hareket").toInt(), 2);
}

