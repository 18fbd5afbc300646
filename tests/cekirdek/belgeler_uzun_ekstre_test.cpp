// A long detailed statement, read back with pdftotext, gives the text and word boxes the
// document gave before its paragraphs were drawn as glyph runs (tests/veri/belgeler).
#include <QCryptographicHash>

#include "belgeler_ortak.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"

using namespace belge_test;

namespace {

const auto* uygulama = ::testing::AddGlobalTestEnvironment(new Uygulama);

QString ornek(const QString& ad) {
    QString kok = qEnvironmentVariable("TR_TEST_VERI");
    if (kok.isEmpty()) kok = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../veri";
    return kok + "/belgeler/" + ad;
}

QString oku(const QString& yol) {
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// The first line where the two texts differ, with its neighbours.
QString ilk_fark(const QString& a, const QString& b) {
    const QStringList x = a.split('\n'), y = b.split('\n');
    for (int i = 0; i < std::max(x.size(), y.size()); ++i)
        if (x.value(i) != y.value(i))
            return QStringLiteral("line %1\nexpected: %2\nwritten:  %3")
                .arg(i + 1)
                .arg(x.value(i), y.value(i));
    return {};
}

// SHA-1 of the word lines of `pdftotext -bbox` (every word with its box) then.
constexpr char KUTULAR[] = "ad15863d12dfbae10d938cb5976f677341acf9a7";

QByteArray kutular(const QString& yol) {
    QByteArray satirlar;
    for (const QString& s :
         yardim::calistir("pdftotext", {"-bbox", "-enc", "UTF-8", yol, "-"}).split('\n'))
        if (s.contains(QLatin1String("<word"))) satirlar += s.toUtf8() + '\n';
    return QCryptographicHash::hash(satirlar, QCryptographicHash::Sha1).toHex();
}

class UzunEkstre : public BelgeTest {};

}  // namespace

// Wrapped item names and descriptions, marked-up and escaped texts, a line break inside a
// description, due dates, large amounts, bold inside a sentence, a carry-over and repeated
// headers over several pages.
TEST_F(UzunEkstre, TextAndPlacesOfEveryPageStayAsBefore) {
    const qint64 cid = hesap("Işık Yapı & Ltd.", "TRY",
                             Kayit{{"kod", "C-042"}, {"adres", "Gül Sok. 3"}, {"il", "İstanbul"}});
    cari::duzeltme_ekle(*v, cid, 50000, "borc", "2025-01-03", "Eski borç\nikinci satır", {}, {},
                        "D-1");
    for (int i = 0; i < 40; ++i) {
        const QString tarih = QStringLiteral("2025-%1-%2")
                                  .arg(1 + i / 4, 2, 10, QChar('0'))
                                  .arg(1 + (i * 7) % 28, 2, 10, QChar('0'));
        Kayit f{{"yon", "satis"}, {"cari_id", cid}, {"tarih", tarih}};
        if (i % 3 == 0) f.ayarla("vade", QStringLiteral("2025-12-%1").arg(1 + i % 28, 2, 10, QChar('0')));
        if (i % 5 == 0)
            f.ayarla("aciklama",
                     "Şantiye teslimi, İzmir deposundan çıkış: ğüşıöç ĞÜŞİÖÇ <b>etiket değil</b> & "
                     "işaret\nikinci satır");
        Kayitlar ss;
        for (int k = 0; k < 3; ++k)
            ss << satir(QStringLiteral("Ürün %1-%2 çok uzun bir ürün adı ile satır kırılması %3")
                            .arg(i)
                            .arg(k)
                            .arg(QString(k * 9, QChar(0x0131))),
                        QString::number(k + 1), k == 2 ? "98765.43" : "125.50", k == 1 ? 10 : 20,
                        Kayit{{"iskonto_oran", k == 2 ? "5" : "0"},
                              {"aciklama", k == 0 ? "40x40 galvaniz" : ""}});
        fatura::kaydet(*v, f, ss);
        odeme::kaydet(*v, Kayit{{"yon", "tahsilat"},
                                {"cari_id", cid},
                                {"tarih", tarih},
                                {"tutar", i % 9 ? "300" : "1234567.89"}});
    }
    const QString y = pdf("uzun.pdf");
    belgeler::ekstre_pdf(*v, cid, y, "2025-01-05", {}, true, "2025-12-31");
    EXPECT_GE(sayfa_sayisi(y), 6);
    const QString yazilan =
        yardim::calistir("pdftotext", {"-layout", "-enc", "UTF-8", y, "-"});
    const QString beklenen = oku(ornek("uzun_ekstre.txt"));
    ASSERT_FALSE(beklenen.isEmpty()) << ornek("uzun_ekstre.txt").toStdString();
    EXPECT_TRUE(yazilan == beklenen) << ilk_fark(beklenen, yazilan).toStdString();
    // Totals wider than their column are set smaller, never cut in two.
    for (const char* t : {"13.189.974,72", "4.948.771,56"})
        EXPECT_TRUE(yazilan.contains(QLatin1String(t))) << t;
    EXPECT_EQ(kutular(y), QByteArray(KUTULAR)) << "a word moved";
}
