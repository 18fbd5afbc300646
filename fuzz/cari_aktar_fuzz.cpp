// The account workbook import on arbitrary input: bytes that begin as an archive go in
// as the workbook itself; any other input is read as a sheet of cells under chosen
// headers and written as a small workbook. The import either adds what it says and
// skips the rest or refuses in Turkish, adding nothing; the preview writes nothing.
#include <minizip/zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "cekirdek/excel.h"
#include "ic.h"

using fuzz_ic::Okur;

namespace {

// Turns each input into a workbook on disk, runs the account import on it as a preview and then
// for real, and aborts when the results disagree with the table counts. Input bytes are drawn
// through Okur, which sayfa uses to choose cells, mixing these ready-made fragments with generated
// text and numbers; kitap_yaz then zips the sheet into a package. Both import passes run inside
// one geri_alarak call, after which the account count has to be what it was.
const char* const PARCALAR[] = {
    "Müşteri", "Tedarikçi", "ikisi", "1234567890", "12345678901", "0", "-1500", "1.500,75",
    "1,5", "abc", "30", "-5", "TR330006100519786457841326", "İzmir", "Işıklar", "a@b.c",
    "C00001", "C00007", "9999999999999999999999", "1e400", " ", "İ", "ı", "Acar Ltd", "2,5.3",
    "99999999999999999,99", "&amp;", "_x000D_", "\xF0\x9F\x98\x80",
};

// Escapes element text only; quotes stay as they are, so the result must not go into an attribute.
// The fragment "&amp;" becomes "&amp;amp;" and reads back as the same five characters.
QString xml_kacir(const QString& s) {
    QString t;
    for (QChar c : s) {
        if (c == u'<') t += QStringLiteral("&lt;");
        else if (c == u'&') t += QStringLiteral("&amp;");
        else if (c == u'>') t += QStringLiteral("&gt;");
        else if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n') t += c;
    }
    return t;
}

// One letter only, so i has to stay within 0 to 25; sayfa goes no further than 7, which is H.
QString sutun_adi(int i) { return QString(QChar(u'A' + i)); }

QByteArray sayfa(Okur& o) {
    QString x = QStringLiteral(
        "<?xml version=\"1.0\"?><worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
    // Headers: a choice of the template's columns, in an order of the input's.
    int sutun = 0;
    // One to eight columns: a byte of 10 gives 1 + 10 % 8 = 3.
    const int n_baslik = 1 + o.bayt() % 8;
    x += QStringLiteral("<row r=\"1\">");
    for (int i = 0; i < n_baslik; ++i) {
        const QString b = excel::CARI_SABLON.value(o.bayt() % excel::CARI_SABLON.size());
        x += QStringLiteral("<c r=\"%11\" t=\"inlineStr\"><is><t>%2</t></is></c>")
                 .arg(sutun_adi(sutun++), xml_kacir(b));
    }
    x += QStringLiteral("</row>");
    // Row 1 holds the headers. The cap leaves at most 198 data rows, however long the input is.
    for (int r = 2; !o.bitti() && r < 200; ++r) {
        x += QStringLiteral("<row r=\"%1\">").arg(r);
        for (int c = 0; c < sutun; ++c) {
            // 0 leaves a gap, 1 joins ready fragments, 2 makes characters from 0x20 to 0x7F, 3 an
            // integer, 4 a decimal with an exponent, 5 a boolean.
            const uint8_t tur = o.bayt() % 6;
            const QString adres = sutun_adi(c) + QString::number(r);
            if (tur == 0) continue;
            if (tur == 1 || tur == 2) {
                QString s;
                const int parca = 1 + o.bayt() % 3;
                for (int k = 0; k < parca; ++k)
                    s += tur == 1 ? QString::fromUtf8(PARCALAR[o.bayt() % std::size(PARCALAR)])
                                  : QString(QChar(0x20 + o.bayt() % 0x60));
                // Both values go in through one arg call, so a "%1" inside the generated text is
                // not taken for a placeholder. The space attribute preserves leading and trailing
                // blanks.
                x += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">%2"
                                    "</t></is></c>")
                         .arg(adres, xml_kacir(s));
            } else if (tur == 3) {
                // A signed byte times two factors of 1 to 256, so n runs from -8,388,608 to
                // 8,323,072.
                const qint64 n = qint64(int8_t(o.bayt())) * (1 + o.bayt()) * (1 + o.bayt());
                x += QStringLiteral("<c r=\"%1\"><v>%2</v></c>").arg(adres).arg(n);
            } else if (tur == 4) {
                // Draws of 3, 75 and 25 give 3.75E5; the exponent runs from -20 to 19.
                x += QStringLiteral("<c r=\"%1\"><v>%2.%3E%4</v></c>")
                         .arg(adres)
                         .arg(int8_t(o.bayt()))
                         .arg(o.bayt())
                         .arg(int(o.bayt() % 40) - 20);
            } else {
                x += QStringLiteral("<c r=\"%1\" t=\"b\"><v>%2</v></c>").arg(adres).arg(o.bayt() & 1);
            }
        }
        x += QStringLiteral("</row>");
    }
    x += QStringLiteral("</sheetData></worksheet>");
    return x.toUtf8();
}

void kitap_yaz(const QString& yol, const QByteArray& sayfa_xml) {
    // Not a printf format: the stretch from the first %s to the second is replaced as a whole
    // below, giving each relationship its type and target.
    const char* rels =
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
        "Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "%s\" Target=\"%s\"/></Relationships>";
    const QByteArray kok = QByteArray(rels).replace("%s\" Target=\"%s", "officeDocument\" Target=\"xl/workbook.xml");
    // This target is relative to xl/, where the workbook part lies, while the one above is
    // relative to the package root.
    const QByteArray kitap_rels =
        QByteArray(rels).replace("%s\" Target=\"%s", "worksheet\" Target=\"worksheets/sheet1.xml");
    const std::pair<const char*, QByteArray> parcalar[] = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default "
         "Extension=\"xml\" ContentType=\"application/xml\"/></Types>"},
        {"_rels/.rels", kok},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Cariler\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels", kitap_rels},
        {"xl/worksheets/sheet1.xml", sayfa_xml},
    };
    zipFile z = zipOpen64(yol.toUtf8().constData(), APPEND_STATUS_CREATE);
    if (!z) std::abort();
    for (const auto& [ad, icerik] : parcalar) {
        // Parts are stored without compression. A failure here concerns the harness, not the
        // import, and aborts as well.
        if (zipOpenNewFileInZip64(z, ad, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0) != ZIP_OK ||
            zipWriteInFileInZip(z, icerik.constData(), unsigned(icerik.size())) != ZIP_OK ||
            zipCloseFileInZip(z) != ZIP_OK)
            std::abort();
    }
    if (zipClose(z, nullptr) != ZIP_OK) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boy) {
    veri::Veri& v = fuzz_ic::veri_dosyasi();
    const QString yol = fuzz_ic::klasor() + QStringLiteral("/cariler.xlsx");
    // The length is tested first, so inputs of 0 or 1 byte take the generated path.
    if (boy >= 2 && veri[0] == 'P' && veri[1] == 'K') {
        fuzz_ic::yaz(yol, QByteArray(reinterpret_cast<const char*>(veri), qsizetype(boy)));
    } else {
        Okur o{veri, boy};
        QFile::remove(yol);
        kitap_yaz(yol, sayfa(o));
    }
    const qint64 once = fuzz_ic::say(v, "cari"), hareket = fuzz_ic::say(v, "hareket");
    fuzz_ic::geri_alarak(v, [&] {
        // Stays -1 if the preview throws. Even an import adding 0 rows then exceeds it, so
        // accepting a workbook the preview refused aborts.
        qint64 onizlenen = -1;
        // The preview has to run first, since its row count bounds the real import.
        for (const bool onizleme : {true, false}) {
            try {
                const excel::AktarimSonucu s = excel::cari_ice_al(v, yol, onizleme);
                if (onizleme) {
                    onizlenen = s.satirlar.size();
                    if (s.eklenen != 0 || fuzz_ic::say(v, "cari") != once) std::abort();
                } else {
                    if (fuzz_ic::say(v, "cari") != once + s.eklenen) std::abort();
                    // The import may add fewer rows than previewed, but reports one line for each
                    // added: after a preview of 5, adding 3 with 3 lines passes and adding 6
                    // aborts.
                    if (s.eklenen > onizlenen || s.satirlar.size() != s.eklenen) std::abort();
                }
            } catch (const hata::Hata& e) {
                // Only this error type counts as a refusal, and it has to carry a message; an
                // exception of another type is not caught here.
                if (e.mesaj().isEmpty()) std::abort();
                // All or nothing: a refused import leaves the accounts as they were.
                if (fuzz_ic::say(v, "cari") != once || fuzz_ic::say(v, "hareket") != hareket)
                    std::abort();
            }
        }
    });
    // Rows left behind would change the starting state of the next input, as the database is
    // shared between runs.
    if (fuzz_ic::say(v, "cari") != once) std::abort();
    return 0;
}
