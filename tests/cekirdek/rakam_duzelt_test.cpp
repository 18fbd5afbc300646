// Digits of other scripts (Arabic-Indic, extended Arabic-Indic, full-width) in tax and
// identity numbers, IBANs, phones and codes are stored as 0–9, however they come in (a
// card, a workbook, the predecessor's database), so that searches and duplicate checks
// find them. The file is read back through a connection of its own.
#include <gtest/gtest.h>

#include "cekirdek/aktar_eski.h"
#include "cekirdek/cari.h"
#include "cekirdek/excel.h"
#include "cekirdek/kontrol.h"
#include "cekirdek/odeme.h"
#include "cekirdek/urun.h"
#include "cekirdek/veri.h"
#include "yardim/dosya_izi.h"
#include "yardim/eski_db.h"
#include "yardim/openpyxl.h"
#include "yardim/yardim.h"

namespace {

// "1071265294" (a valid tax number) in three other scripts.
const QString ARAPCA = QString::fromUtf8("١٠٧١٢٦٥٢٩٤");
const QString FARSCA = QString::fromUtf8("۱۰۷۱۲۶۵۲۹۴");
const QString GENIS = QString::fromUtf8("１０７１２６５２９４");
const QString VKN = QStringLiteral("1071265294");

// rakam drops what is not a digit, while rakam_duzelt changes the digits and leaves the rest in
// place: "K-١٢ç" gives "12" from the first and "K-12ç" from the second.
TEST(RakamDuzelt, KontrolTable) {
    const struct {
        QString girdi;
        QString rakam;       // kontrol::rakam
        QString duzeltilen;  // kontrol::rakam_duzelt
    } durumlar[] = {
        {ARAPCA, VKN, VKN},
        {FARSCA, VKN, VKN},
        {GENIS, VKN, VKN},
        {QString::fromUtf8("٠٥٣٢ ١٢٣ ٤٥ ٦٧"), "05321234567", "0532 123 45 67"},
        {QString::fromUtf8("K-١٢ç"), "12", QString::fromUtf8("K-12ç")},
        {"0212 444 55 66", "02124445566", "0212 444 55 66"},
        {"", "", ""},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.girdi.toStdString());
        EXPECT_EQ(kontrol::rakam(d.girdi), d.rakam);
        EXPECT_EQ(kontrol::rakam_duzelt(d.girdi).toString(), d.duzeltilen);
    }
    // A null QString equals "", so the table's empty row could not tell the two apart; null is
    // asked of the result itself, which must stay null.
    EXPECT_TRUE(kontrol::rakam_duzelt(QVariant()).isNull());
    // The validity check takes the number as typed, with no conversion by the caller first.
    EXPECT_TRUE(kontrol::vergi_no_gecerli(ARAPCA));
    // An IBAN with full-width digits is written and checked as 0–9.
    const QString iban =
        QString::fromUtf8("TR３３ ０００６ １００５ １９７８ ６４５７ ８４１３ ２６");
    EXPECT_EQ(kontrol::iban_bicim(iban), "TR33 0006 1005 1978 6457 8413 26");
    EXPECT_TRUE(kontrol::iban_gecerli(iban));
}

// The order of the members matters: yol needs tmp, v opens yol, and v is destroyed before tmp.
class RakamKayit : public ::testing::Test {
  protected:
    yardim::GeciciKlasor tmp;
    QString yol = tmp.yol("Firma 2026.kovd");
    veri::Veri v{yol};
    // Reads by path and not through v, so a write that v has not committed would not show here.
    // Results are text, so counts and ids are compared as strings.
    QString dosyada(const QString& sql) const { return yardim::dosyada(yol, sql); }
};

TEST_F(RakamKayit, KartUrunHesapVeFirmaRakamlariDuzYazilir) {
    for (const QString& vno : {ARAPCA, FARSCA, GENIS}) {
        SCOPED_TRACE(vno.toStdString());
        const qint64 cid = cari::ekle(v, Kayit{{"unvan", "Ay " + vno},
                                               {"vergi_no", vno},
                                               {"tel", QString::fromUtf8("٠٥٣٢ ١٢٣ ٤٥ ٦٧")},
                                               {"kod", QString::fromUtf8("C-١٢") + vno.left(1)}});
        EXPECT_EQ(dosyada("SELECT vergi_no FROM cari WHERE id=" + QString::number(cid)), VKN);
        EXPECT_EQ(dosyada("SELECT tel FROM cari WHERE id=" + QString::number(cid)),
                  "0532 123 45 67");
        // vno.left(1) is the digit one in that round's script, so a code mixing two scripts also
        // ends as "C-121".
        EXPECT_EQ(dosyada("SELECT kod FROM cari WHERE id=" + QString::number(cid)), "C-121");
        // Found by the plain digits; the duplicate check sees it.
        EXPECT_EQ(cari::vergi_no_ile_bul(v, VKN), cid);
        // The searched number is converted too, not just the stored one.
        EXPECT_EQ(cari::vergi_no_ile_bul(v, vno), cid);
        EXPECT_EQ(cari::liste(v, VKN).size(), 1);
        // All three spellings end as the same number and code, so the row must go before the next
        // round; otherwise the list would find more than one.
        v.yaz(QStringLiteral("DELETE FROM cari WHERE id=?"), {cid});
    }
    urun::ekle(v, Kayit{{"ad", "Vida"}, {"kod", GENIS.left(3)}, {"satis_fiyat", "1"}});
    EXPECT_EQ(dosyada("SELECT kod FROM urun WHERE ad='Vida'"), "107");
    const qint64 hid = odeme::hesap_ekle(
        v, Kayit{{"ad", "Banka"}, {"tur", "banka"}, {"iban", QString::fromUtf8("TR٣٣")}});
    EXPECT_EQ(dosyada("SELECT iban FROM hesap WHERE id=" + QString::number(hid)), "TR33");
    // The update has its own path to the column; the new digits differ from the stored "TR33", so
    // an update that wrote nothing would fail.
    odeme::hesap_guncelle(v, hid, Kayit{{"iban", QString::fromUtf8("TR٤٤")}});
    EXPECT_EQ(dosyada("SELECT iban FROM hesap WHERE id=" + QString::number(hid)), "TR44");
    v.firma_yaz(Kayit{{"vergi_no", ARAPCA}, {"tel", GENIS}});
    // In SQL, || with a NULL gives NULL, so a field left unwritten fails the comparison as well.
    EXPECT_EQ(dosyada("SELECT vergi_no || '/' || tel FROM firma WHERE id=1"), VKN + "/" + VKN);
}

TEST_F(RakamKayit, CalismaKitabiVeEskiVeriRakamlariDuzAlinir) {
    // Stored first with plain digits; its id is kept to show below that the import left this very
    // row in place.
    const qint64 var = cari::ekle(v, Kayit{{"unvan", "Mevcut"}, {"vergi_no", VKN}});
    // The predecessor's database: the same number in Arabic-Indic digits is the same account.
    const QString eski = tmp.yol("eski.db");
    yardim::eski_olustur(eski);
    {
        veri::Baglanti db(eski);
        // The placeholders fill in order: the first two belong to row 1, the third to row 2, whose
        // eleven Arabic-Indic ones must arrive as "11111111111".
        db.yaz(QStringLiteral("INSERT INTO cariler VALUES (1, 'Eski Ay', 'musteri', ?, '', '', "
                              "?, 0), (2, 'Eski Gün', 'musteri', '', '', '', ?, 0)"),
               {QString::fromUtf8("٠٢١٢ ٤٤٤"), ARAPCA, QString::fromUtf8("١١١١١١١١١١١")});
    }
    aktar_eski::aktar(v, eski);
    EXPECT_EQ(dosyada("SELECT COUNT(*) FROM cari WHERE vergi_no='" + VKN + "'"), "1");
    EXPECT_EQ(dosyada("SELECT vergi_no FROM cari WHERE unvan='Eski Gün'"), "11111111111");
    EXPECT_EQ(dosyada("SELECT id FROM cari WHERE vergi_no='" + VKN + "'"), QString::number(var));

    OPENPYXL_GEREKLI();
    const QString kitap = tmp.yol("kitap.xlsx");
    // The values go in as arguments, which Python holds as strings, so the cells are text and not
    // numbers.
    yardim::python(QStringLiteral("import sys, openpyxl\n"
                                  "wb = openpyxl.Workbook()\n"
                                  "ws = wb.active\n"
                                  "ws.append(['Vergi No', 'Ünvan', 'Tel'])\n"
                                  "ws.append([sys.argv[2], 'Kitap Ay', sys.argv[3]])\n"
                                  "ws.append([sys.argv[4], 'Kitap Gün', ''])\n"
                                  "wb.save(sys.argv[1])\n"),
                   {kitap, FARSCA, QString::fromUtf8("٠٥٣٢ ١٢٣"), QStringLiteral("12345678950")});
    // Of the two data rows only 'Kitap Gün', whose number no account has yet, is new, hence one
    // added.
    const excel::AktarimSonucu s = excel::cari_ice_al(v, kitap);
    // The Persian-digit number is the existing account's: not added again.
    EXPECT_EQ(s.eklenen, 1) << s.uyarilar.join('\n').toStdString();
    EXPECT_EQ(dosyada("SELECT COUNT(*) FROM cari WHERE vergi_no='" + VKN + "'"), "1");
    // A row stored with its digits unconverted would leave the count above at 1; looking for its
    // name rules that out.
    EXPECT_EQ(dosyada("SELECT COUNT(*) FROM cari WHERE unvan='Kitap Ay'"), "0");
}

}  // namespace
