// Document frame and shared blocks.
#include <QDir>
#include <QTemporaryDir>

#include "belgeler_ortak.h"
#include "cekirdek/ic.h"
#include "cekirdek/yollar.h"

using namespace belge_test;
namespace B = belgeler;

namespace {

// The fonts come from a copy of the resource folder, so a test can take them away.
class Kaynak : public ::testing::Environment {
  public:
    // The real font folder is looked up before TR_KAYNAK is redirected, because from the qputenv
    // call on the resources are meant to come from the temporary copy. mkpath has to run before
    // the copies, since QFile::copy does not create missing folders.
    void SetUp() override {
        const QString kaynak = yollar::kaynak("fontlar");
        klasor = std::make_unique<QTemporaryDir>();
        const QString hedef = klasor->path() + "/fontlar";
        QDir().mkpath(hedef);
        // The copy stands on the left of &&, so the second file is still tried after the first has
        // failed, and one failure keeps the flag false for good.
        for (const char* f : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"})
            kopya_tamam = QFile::copy(kaynak + "/" + f, hedef + "/" + f) && kopya_tamam;
        // Environments are set up before the first test runs, so the variable is in place before a
        // test can ask for a font.
        qputenv("TR_KAYNAK", klasor->path().toUtf8());
    }
    // Static, so the test bodies can reach the folder. QTemporaryDir deletes its directory when
    // destroyed, and here that happens only at the end of the process.
    static inline std::unique_ptr<QTemporaryDir> klasor;
    static inline bool kopya_tamam = true;
};
// GoogleTest takes ownership of both objects and sets them up in the order of registration, so
// Uygulama is ready before Kaynak runs.
const auto* uygulama = ::testing::AddGlobalTestEnvironment(new Uygulama);
const auto* kaynak = ::testing::AddGlobalTestEnvironment(new Kaynak);

// Writes `hikaye` as a document with the footer `alt` and answers its text.
QString yaz_oku(const QString& yol, const pdf::Bloklar& hikaye, const QString& alt = "Alt") {
    // The title is fixed to "Deneme", which is why a later ortak_kontrol call on a file written
    // here passes that same title.
    B::_yaz(B::_doc("Deneme"), hikaye, yol, alt);
    return metin(yol);
}

// One word of a page with its left, top and right edges in points. y0 is measured from the top of
// the page, so footer words have the large values.
struct Kelime {
    QString metin;
    double x0, y0, x1;
};
// Passing the same number as first and last page limits the output to that one page, so a check on
// a repeated footer cannot be met by another page's copy.
QList<Kelime> kelimeler(const QString& yol, int sayfa) {
    const QString html = yardim::calistir("pdftotext", {"-bbox", "-f", QString::number(sayfa), "-l",
                                                        QString::number(sayfa), yol, "-"});
    // yMax is matched but not captured, so the groups are 1 to 3 for the edges and 4 for the text.
    // The text is taken as it stands in the HTML, with characters such as & still in their escaped
    // form.
    static const QRegularExpression re(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    QList<Kelime> l;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        l << Kelime{m.captured(4), m.captured(1).toDouble(), m.captured(2).toDouble(),
                    m.captured(3).toDouble()};
    }
    return l;
}

}  // namespace

// The first half fixes what prints as nothing: null, empty text, and numeric or boolean zero. The
// second half fixes the order of the replacements on real text.
TEST(BelgeCerceve, EscapingLeavesNoMarkupInDataValues) {
    EXPECT_EQ(B::_e(QVariant()), "");
    EXPECT_EQ(B::_e(QString()), "");
    EXPECT_EQ(B::_e(QString("")), "");
    EXPECT_EQ(B::_e(0), "");
    EXPECT_EQ(B::_e(qint64(0)), "");
    EXPECT_EQ(B::_e(0.0), "");
    EXPECT_EQ(B::_e(false), "");
    // Only a numeric zero is dropped. The text "0" is data and has to stay visible.
    EXPECT_EQ(B::_e("0"), "0");
    EXPECT_EQ(B::_e(12), "12");
    // The ampersand has to be replaced before the angle brackets, or &lt; would turn into
    // &amp;lt;. The <br/> has to come in after them, or it would print as text.
    EXPECT_EQ(B::_e("A & B <x>\n"), "A &amp; B &lt;x&gt;<br/>");
    // Text that is already escaped gets escaped again, so a value must pass through _e exactly
    // once.
    EXPECT_EQ(B::_e("&amp;"), "&amp;amp;");
    EXPECT_EQ(B::_e("\"q\"\r"), "\"q\"\r");
}

// A value is turned round only if it begins with a real calendar date in the padded yyyy-MM-dd
// form. Anything else comes back unchanged, so a bad date stays visible in the document instead of
// vanishing.
TEST(BelgeCerceve, DatesPrintDayMonthYearOrAsStored) {
    // The near misses matter most here: 2024-02-30 has the right shape but no such day exists,
    // 2024-3-5 lacks the zeros, and 2024-02-29 passes because 2024 is a leap year. A time after
    // the date is dropped.
    const QList<std::pair<QVariant, QString>> durumlar{
        {"2024-03-05", "05.03.2024"},
        {"2024-03-05 14:30:00", "05.03.2024"},
        {"", ""},
        {QVariant(), ""},
        {"2024-02-30", "2024-02-30"},
        {"05.03.2024", "05.03.2024"},
        {"2024-3-5", "2024-3-5"},
        {"2024-02-29", "29.02.2024"},
        {"abc", "abc"},
    };
    for (const auto& [girdi, beklenen] : durumlar)
        EXPECT_EQ(B::_tarih(girdi), beklenen) << girdi.toString().toStdString();
}

// The names are compared as an ordered list, so adding, removing or moving a style fails here
// before any value is looked at.
TEST(BelgeCerceve, StylesInOrderWithTheirFacesSizesAndColours) {
    const B::Stiller st = B::_stiller();
    EXPECT_EQ(st.anahtarlar(), (QStringList{"n", "k", "b", "baslik", "firma", "sag", "sagb", "orta",
                                            "metin", "hb", "hbs"}));
    struct Beklenen {
        const char* ad;
        const char* yazi;
        double boy, satir;
        QColor renk;
        pdf::Hiza hiza;
    };
    // Sizes and line heights are in points. Styles that share a face and size differ by alignment
    // or colour: "sag" is "n" set to the right, and "hb" is "b" in white.
    const QList<Beklenen> tablo{
        {"n", "DejaVu", 8.5, 11, Qt::black, pdf::Hiza::Sol},
        {"k", "DejaVu", 7.5, 9.5, B::GRI, pdf::Hiza::Sol},
        {"b", "DejaVu-Bold", 8.5, 11, Qt::black, pdf::Hiza::Sol},
        {"baslik", "DejaVu-Bold", 15, 18, B::VURGU, pdf::Hiza::Sol},
        {"firma", "DejaVu-Bold", 11, 14, Qt::black, pdf::Hiza::Sol},
        {"sag", "DejaVu", 8.5, 11, Qt::black, pdf::Hiza::Sag},
        {"sagb", "DejaVu-Bold", 8.5, 11, Qt::black, pdf::Hiza::Sag},
        {"orta", "DejaVu", 8.5, 11, Qt::black, pdf::Hiza::Orta},
        {"metin", "DejaVu", 10, 15, Qt::black, pdf::Hiza::Sol},
        {"hb", "DejaVu-Bold", 8.5, 11, Qt::white, pdf::Hiza::Sol},
        {"hbs", "DejaVu-Bold", 8.5, 11, Qt::white, pdf::Hiza::Sag},
    };
    for (const Beklenen& b : tablo) {
        const pdf::Stil& s = st[b.ad];
        EXPECT_EQ(s.yazi, b.yazi) << b.ad;
        EXPECT_DOUBLE_EQ(s.boy, b.boy) << b.ad;
        EXPECT_DOUBLE_EQ(s.satir, b.satir) << b.ad;
        EXPECT_EQ(s.renk, b.renk) << b.ad;
        EXPECT_EQ(s.hiza, b.hiza) << b.ad;
    }
    EXPECT_EQ(B::VURGU.name(), "#1f4e79");
    EXPECT_EQ(B::ACIK.name(), "#eef3f8");
    EXPECT_EQ(B::CIZGI.name(), "#c9d3de");
    EXPECT_EQ(B::GRI.name(), "#5b6573");
    // The text width is the A4 width less a 14 mm margin on each side: 210 - 28 = 182 upright and
    // 297 - 28 = 269 when the page is turned.
    EXPECT_NEAR(B::metin_eni(), pdf::mm(182), 1e-9);
    EXPECT_NEAR(B::metin_eni(true), pdf::mm(269), 1e-9);
}

TEST(BelgeCerceve, FontsAreReadOnceFromTheResourceFolder) {
    ASSERT_TRUE(Kaynak::kopya_tamam);
    // This call makes sure the fonts are loaded while the files still exist, so it has to stay
    // ahead of the removal below.
    EXPECT_EQ(B::_font(), std::make_pair(QString("DejaVu"), QString("DejaVu-Bold")));
    // The files go away; the fonts stay registered for the rest of the process.
    ASSERT_TRUE(QDir(Kaynak::klasor->path() + "/fontlar").removeRecursively());
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("ikinci.pdf");
    const B::Stiller st = B::_stiller();
    // The bold tag brings both faces into the document, and the Turkish letters and the lira sign
    // need glyphs from the registered fonts, so a silent change to another face is likely to show
    // in the text.
    yaz_oku(yol, {pdf::paragraf("<b>Kalın</b> çğış ₺", st["n"])});
    EXPECT_EQ(B::_font(), std::make_pair(QString("DejaVu"), QString("DejaVu-Bold")));
    ortak_kontrol(yol, "Deneme");
    EXPECT_TRUE(metin(yol).contains("Kalın çğış ₺"));
}

TEST(BelgeCerceve, FooterOnEveryPageWithPageNumbersAndAnUnbrokenLongText) {
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("uc sayfa.pdf");
    const B::Stiller st = B::_stiller();
    pdf::Bloklar h;
    // 140 lines of 15 pt make 2100 pt, which is more than two A4 pages of 842 pt can hold and fits
    // on three.
    for (int i = 0; i < 140; ++i)
        h << pdf::paragraf(QStringLiteral("Satır %1").arg(i), st["metin"]);
    // The text is lengthened word by word until it is at least 10 pt wider than the space between
    // the margins, measured at 7 pt. It therefore cannot fit on one line within them.
    QString alt = "Örnek Ticaret & Oğulları · Çok uzun alt yazı";
    while (pdf::metin_genisligi("DejaVu", 7, alt) < pdf::mm(182) + 10) alt += " uzun";
    // A last word that occurs nowhere else marks where the footer ends, so its right edge can be
    // measured.
    alt += " SON";
    B::_yaz(B::_doc("Üç sayfa"), h, yol, alt);
    ASSERT_EQ(sayfa_sayisi(yol), 3);
    ortak_kontrol(yol, "Üç sayfa", false, false);
    for (int s = 1; s <= 3; ++s) {
        const QList<Kelime> k = kelimeler(yol, s);
        // The value -1 stands for "not seen yet". A word compared with a position that was never
        // found then fails its check instead of passing by chance.
        double y_alt = -1, x_son = -1, x_sayfa = -1, y_sayfa = -1;
        int alt_kelime = 0;
        for (const Kelime& w : k) {
            // Pages are about 842 pt high, so a top edge beyond 780 lies in the bottom strip,
            // where the footer is.
            if (w.metin == "Örnek" && w.y0 > 780) {
                y_alt = w.y0;
                ++alt_kelime;
                EXPECT_NEAR(w.x0, pdf::mm(14), 0.5) << "footer starts at the left margin";
            }
            // This relies on the first footer word having been met earlier in the list, since
            // y_alt is set there. An equal top edge means that start and end share one line.
            if (w.metin == "SON") {
                x_son = w.x1;
                EXPECT_NEAR(w.y0, y_alt, 0.5) << "footer wrapped on page " << s;
            }
            if (w.metin == "Sayfa") {
                x_sayfa = w.x0;
                y_sayfa = w.y0;
            }
            // The body holds the same numbers, as in "Satır 1", so a number counts as the page
            // number only when it is level with the word "Sayfa".
            if (w.metin == QString::number(s) && std::abs(w.y0 - y_sayfa) < 0.5) {
                // 595.28 pt is the A4 width. Less 14 mm, about 39.69 pt, the right margin lies
                // near 555.59.
                EXPECT_NEAR(w.x1, 595.28 - pdf::mm(14), 1.0)
                    << "page number ends at the right margin";
            }
        }
        EXPECT_EQ(alt_kelime, 1) << s;
        EXPECT_NEAR(y_sayfa, y_alt, 0.5) << s;
        // The expected behaviour for an overlong footer is that it runs on past the page number,
        // neither cut short nor wrapped.
        EXPECT_GT(x_son, x_sayfa) << "long footer reaches past the page number on page " << s;
    }
}

TEST_F(BelgeTest, LogoFillsItsBoxKeepingItsShape) {
    // Stores the logo, builds the block and returns its measured size. A width of 0 selects the
    // call without a box, so the default one applies, and (-1, -1) stands for "no block", which no
    // real logo can measure.
    auto boyut = [&](const QByteArray& logo, double g, double y) -> QSizeF {
        v->firma_yaz(Kayit{{"logo", logo}});
        auto b = g > 0 ? B::_logo(*v, g, y) : B::_logo(*v);
        return b ? pdf::olcu(b, 500) : QSizeF(-1, -1);
    };
    auto yakin = [](QSizeF a, double g_mm, double y_mm) {
        return std::abs(a.width() - pdf::mm(g_mm)) < 1e-6 &&
               std::abs(a.height() - pdf::mm(y_mm)) < 1e-6;
    };
    // The default box comes out as 38 by 20 mm. At 400 × 100 the width is the limit, giving 38 and
    // 38 / 4 = 9.5, while a square logo is stopped by the height at 20.
    EXPECT_TRUE(yakin(boyut(png(400, 100), 0, 0), 38, 9.5)) << boyut(png(400, 100), 0, 0).width();
    EXPECT_TRUE(yakin(boyut(png(100, 100), 0, 0), 20, 20));
    EXPECT_TRUE(yakin(boyut(png(10, 10), 0, 0), 20, 20)) << "a small logo is enlarged";
    // With a box of 30 by 16 mm the width decides: 30 / 2 = 15 fits, whereas filling the height of
    // 16 would need a width of 32.
    EXPECT_TRUE(yakin(boyut(png(1000, 500), pdf::mm(30), pdf::mm(16)), 30, 15));
    // The data starts like a PNG but cannot be decoded. That gives no block rather than an error,
    // just like empty data and a NULL column, so callers have to expect a null pointer.
    EXPECT_EQ(boyut(QByteArray("\x89PNG bozuk veri"), 0, 0), QSizeF(-1, -1));
    EXPECT_EQ(boyut(QByteArray(), 0, 0), QSizeF(-1, -1));
    v->yaz("UPDATE firma SET logo=NULL");
    EXPECT_EQ(B::_logo(*v), nullptr);
}

TEST_F(BelgeTest, CompanyBlockLinesInOrder) {
    const B::Stiller st = B::_stiller();
    const pdf::Bloklar b = B::_firma_blok(*v, st);
    // The block is always a title and one details paragraph. The count stays at two even when the
    // details are empty or the company row is gone.
    ASSERT_EQ(b.size(), 2);
    const QString m = yaz_oku(pdf("firma.pdf"), b);
    // The line ends belong to the expected pieces, so they also fix where each line stops and not
    // just the order of the words.
    SIRALI(m, "Örnek Ticaret & Oğulları Ltd. Şti.", "Atatürk Cad. No: 5\n", "Kat 2\n",
           "Çankaya / Ankara\n", "V.D.: Çankaya VKN: 1234567890\n",
           "Tel: 0312 555 00 00 · bilgi@ornek.com.tr · www.ornek.com.tr\n",
           "MERSİS: 0123456789000015\n");
    EXPECT_FALSE(m.contains("TR12")) << "no IBAN in the company block";

    struct Durum {
        Kayit kart;
        QString beklenen;
        QString olmayan;
    };
    // The cases build on each other: firma_yaz changes only the fields it is given, and nothing is
    // reset in between, so reordering them changes what is tested. A tax number of 11 digits is
    // labelled TCKN and one of 10 digits VKN, and a label or separator goes when its value is
    // empty.
    const QList<Durum> durumlar{
        {{{"adres", ""}, {"ilce", ""}, {"il", "Ankara"}}, "\nAnkara\n", "/"},
        {{{"vergi_no", "12345678901"}}, "TCKN: 12345678901", "VKN"},
        {{{"vergi_no", ""}, {"vergi_dairesi", "Kadıköy"}}, "V.D.: Kadıköy\n", "VKN"},
        {{{"vergi_dairesi", ""}, {"vergi_no", "1234567890"}}, "\nVKN: 1234567890\n", "V.D."},
        {{{"tel", ""}, {"web", ""}}, "\nbilgi@ornek.com.tr\n", "Tel:"},
        {{{"unvan", "A <b>&</b> B"}}, "A <b>&</b> B", "A B\n"},
    };
    int i = 0;
    for (const Durum& d : durumlar) {
        v->firma_yaz(d.kart);
        const QString t =
            yaz_oku(pdf(QStringLiteral("firma%1.pdf").arg(++i)), B::_firma_blok(*v, st));
        EXPECT_TRUE(t.contains(d.beklenen)) << i << "\n" << t.toStdString();
        EXPECT_FALSE(t.contains(d.olmayan)) << i << "\n" << t.toStdString();
    }
    // Only a title: the details paragraph is there but empty.
    v->yaz(
        "UPDATE firma SET adres=NULL, il=NULL, ilce=NULL, vergi_dairesi=NULL, vergi_no=NULL, "
        "tel=NULL, "
        "eposta=NULL, web=NULL, mersis=NULL, unvan='Yalnız Ünvan'");
    // The footer is left empty so that the company title is the first line of the extracted text.
    const QString t = yaz_oku(pdf("yalniz.pdf"), B::_firma_blok(*v, st), "");
    EXPECT_EQ(t.trimmed().split('\n').first().trimmed(), "Yalnız Ünvan");
    EXPECT_FALSE(t.contains("V.D.") || t.contains("Tel") || t.contains("MERSİS"));
    // No company row at all: the placeholder title.
    v->yaz("DELETE FROM firma");
    const pdf::Bloklar bos = B::_firma_blok(*v, st);
    ASSERT_EQ(bos.size(), 2);
    EXPECT_TRUE(yaz_oku(pdf("bos.pdf"), bos).contains("Firma ünvanı (Ayarlar → Firma bilgileri)"));
}

TEST_F(BelgeTest, AccountBlockPutsAddressAndPlaceOnOneLine) {
    const B::Stiller st = B::_stiller();
    const qint64 tam = hesap("Işık & <Yapı> Ltd.", "TRY",
                             Kayit{{"adres", "Gül Sok. 3"},
                                   {"ilce", "Kadıköy"},
                                   {"il", "İstanbul"},
                                   {"vergi_dairesi", "Kozyatağı"},
                                   {"vergi_no", "12345678901"},
                                   {"tel", "0216 000 00 00"},
                                   {"eposta", "info@isik.com"},
                                   {"web", "www.isik.com"}});
    // The five blocks are the heading, the title, the address with its place, the tax line and the
    // contact line. The web address is on the card but is not printed.
    const pdf::Bloklar b = B::_cari_blok(cari::getir(*v, tam), st);
    EXPECT_EQ(b.size(), 5);
    const QString m = yaz_oku(pdf("cari.pdf"), b);
    SIRALI(m, "SAYIN\n", "Işık & <Yapı> Ltd.\n", "Gül Sok. 3 Kadıköy / İstanbul\n",
           "V.D.: Kozyatağı TCKN: 12345678901\n", "Tel: 0216 000 00 00 · info@isik.com\n");
    EXPECT_FALSE(m.contains("www.isik.com"));

    const qint64 yalin = hesap("Yalın Cari", "TRY", Kayit{{"eposta", "a@b.com"}});
    // The third argument replaces the default heading "SAYIN". Lines without data add no block, so
    // the count falls from five to three.
    const pdf::Bloklar y = B::_cari_blok(cari::getir(*v, yalin), st, "SATICI");
    EXPECT_EQ(y.size(), 3) << "no address, no tax line";
    const QString ym = yaz_oku(pdf("yalin.pdf"), y);
    SIRALI(ym, "SATICI\n", "Yalın Cari\n", "a@b.com\n");
    EXPECT_FALSE(ym.contains("Tel"));

    // An empty field and a missing one are different: the former is skipped, but a record without
    // the "eposta" key raises DegerHatasi. Callers should pass the complete record from
    // cari::getir.
    Kayit eksik = cari::getir(*v, yalin);
    eksik.remove("eposta");
    EXPECT_THROW(B::_cari_blok(eksik, st), hata::DegerHatasi);
}

TEST_F(BelgeTest, BoxAndLabelTableHaveTheirWidths) {
    const B::Stiller st = B::_stiller();
    auto kutu = B::_kutu({pdf::paragraf("İçerik", st["n"])}, pdf::mm(100));
    // The 500 pt offered are more than the 100 mm of the box, about 283 pt, so this shows that the
    // box keeps its own width and does not stretch.
    EXPECT_NEAR(pdf::olcu(kutu, 500).width(), pdf::mm(100), 1e-9);
    EXPECT_NEAR(pdf::olcu(kutu, 500).height(), 11 + 10, 1e-6)
        << "one line and 5 pt above and below";
    auto bt = B::_bilgi_tablo({{"Fatura No", "A & <1>"}, {"Tarih", "05.03.2025"}}, st, pdf::mm(70));
    EXPECT_NEAR(pdf::olcu(bt, 500).width(), pdf::mm(70), 1e-9);
    // Each row is one 11 pt line plus 2 pt of spacing, so two rows measure 26 pt.
    EXPECT_NEAR(pdf::olcu(bt, 500).height(), 2 * (11 + 2), 1e-6);
    const QString m = yaz_oku(pdf("bilgi.pdf"), {kutu, bt});
    SIRALI(m, "İçerik", "Fatura No A & <1>", "Tarih 05.03.2025");
}

TEST_F(BelgeTest, ItemTableInTheInvoiceCurrencyWithItsVatRow) {
    const B::Stiller st = B::_stiller();
    // Totals are whole hundredths while prices and quantities are decimal text. In the first row 2
    // × 100 is 200,00, less 10 % or 20,00 leaves 180,00, stored as 18000. The second row has zero
    // rates and a null unit to show what is left out.
    const Kayitlar kalemler{Kayit{{"ad", "Boya"},
                                  {"aciklama", "beyaz"},
                                  {"iskonto", 2000},
                                  {"iskonto_oran", "10"},
                                  {"kdv_oran", 20},
                                  {"miktar", "2"},
                                  {"birim", "Kg"},
                                  {"fiyat", "100"},
                                  {"tutar", 18000}},
                            Kayit{{"ad", "Fırça <küçük>"},
                                  {"aciklama", ""},
                                  {"iskonto", 0},
                                  {"iskonto_oran", "0"},
                                  {"kdv_oran", 0},
                                  {"miktar", "1"},
                                  {"birim", QVariant()},
                                  {"fiyat", "5.5"},
                                  {"tutar", 550}}};
    // The lines and the invoice travel inside the record as QVariant values, and the table takes
    // its currency and VAT amount from the nested invoice. 3600 is 20 % of 18000.
    Kayit r{{"kalemler", QVariant::fromValue(kalemler)},
            {"fatura", QVariant::fromValue(Kayit{{"para", "USD"}, {"kdv", 3600}})}};
    auto t = B::_kalem_tablo(r, st, pdf::mm(120));
    EXPECT_NEAR(pdf::olcu(t, 500).width(), pdf::mm(120), 1e-9);
    const QString m = yaz_oku(pdf("kalem.pdf"), {t});
    // Description, discount and VAT rate are added to the item name only when they are set, so the
    // second row shows the bare name, and its null unit leaves just the quantity.
    SIRALI(m, "Mal / hizmet Miktar Birim fiyat Tutar\n",
           "Boya — beyaz (isk. %10,00) (KDV %20) 2 Kg 100,00 $ 180,00 $\n",
           "Fırça <küçük> 1 5,50 $ 5,50 $\n", "KDV 36,00 $\n");
    // The invoice itself is gone: lira symbol, no VAT row.
    r.remove("fatura");
    const QString m2 = yaz_oku(pdf("kalem2.pdf"), {B::_kalem_tablo(r, st, pdf::mm(120))});
    SIRALI(m2, "Boya — beyaz (isk. %10,00) (KDV %20) 2 Kg 100,00 ₺ 180,00 ₺\n");
    // The search is for "KDV 36" and not "KDV" alone, because the item line still contains "KDV
    // %20".
    EXPECT_FALSE(m2.contains("KDV 36"));
}
