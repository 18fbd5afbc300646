// Message boxes, slot guard, display texts, output folder, opening and printing,
// buttons, small builders and toasts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QFontMetrics>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMap>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>
#include <stdexcept>

#include "arayuz/ortak/ortak.h"
#include "cekirdek/veri.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

namespace T = tema;

namespace {

// Checks the shared interface helpers by what they leave behind: returned texts, pixels, sizes,
// focus and the boxes they put up. Tests that declare a SahteKancalar get boxes, opened paths and
// print calls recorded and questions answered from queues, with nothing blocking. Tests of the
// real boxes leave it out and arm modal_gelince first, whose timer acts from inside the box's own
// event loop. The text functions need no widgets and run as plain tests without this fixture,
// whose SetUp calls yardim::uygulama() before any widget is made.
class OrtakTemel : public ::testing::Test {
  protected:
    void SetUp() override { yardim::uygulama(); }
};

// The most opaque pixel of an icon drawn at 16 px, as #rrggbb.
QString ikon_rengi(const QIcon& ic) {
    // Drawn at ratio 2, so 16 logical pixels give up to 32 real ones and thin strokes still hold
    // fully covered pixels. ARGB32 keeps the colour apart from the alpha, so the channels read
    // below are not darkened by transparency.
    const QImage im =
        ic.pixmap(QSize(16, 16), 2.0).toImage().convertToFormat(QImage::Format_ARGB32);
    // Starts fully transparent and gives way only to a strictly higher alpha: among equals the
    // first pixel in row order wins, and an empty drawing comes out as #000000.
    QRgb en = 0;
    for (int y = 0; y < im.height(); ++y)
        for (int x = 0; x < im.width(); ++x)
            if (qAlpha(im.pixel(x, y)) > qAlpha(en)) en = im.pixel(x, y);
    return QColor(qRed(en), qGreen(en), qBlue(en)).name();
}

// Runs `iste` on the next modal box once it is up.
void modal_gelince(std::function<void(QWidget*)> iste) {
    // A modal box blocks the code that opens it, so the action has to come from a timer that ticks
    // in the box's event loop. Arm it just before the call that opens the box: it waits for
    // whichever modal widget comes next.
    auto* zamanlayici = new QTimer;
    zamanlayici->setInterval(10);
    QObject::connect(zamanlayici, &QTimer::timeout, [zamanlayici, iste] {
        if (QWidget* m = QApplication::activeModalWidget()) {
            // Stopped before the action, which may process events, so a second tick cannot act on
            // the same box. The timer is deleted later because its own signal is still running and
            // the lambda holding `iste` belongs to it.
            zamanlayici->stop();
            zamanlayici->deleteLater();
            iste(m);
        }
    });
    zamanlayici->start();
}

// ---- Message boxes ----------------------------------------------------------------------

TEST_F(OrtakTemel, SorunKutusuSozcuklerVeVarsayilanDugme) {
    yardim::SahteKancalar s;
    QWidget ust;
    EXPECT_TRUE(ortak::sor(&ust, "Devam edilsin mi?"));
    // No answer is queued yet, so the default button counts as pressed. In the call above that is
    // "Evet", hence true; here tehlikeli moves the default to "Vazgeç", hence false.
    EXPECT_FALSE(ortak::sor(nullptr, "Silinsin mi?", {.evet = "Sil", .tehlikeli = true}));
    // Queued answers are button texts used in order: "Sil" is the yes button of the next box,
    // "Hayır, kalsın" the no button of the one after it.
    s.cevaplar = {"Sil", "Hayır, kalsın"};
    EXPECT_TRUE(ortak::sor(nullptr, "Silinsin mi?", {.evet = "Sil", .tehlikeli = true}));
    EXPECT_FALSE(ortak::sor(nullptr, "<b>Öz & Co</b>",
                            {.baslik = "Başka", .evet = "Tamam, sil", .hayir = "Hayır, kalsın"}));
    ASSERT_EQ(s.kutular.size(), 4);
    const auto& a = s.kutular[0];
    EXPECT_EQ(a.ikon, QMessageBox::Question);
    EXPECT_EQ(a.baslik, "Tarvelo Rizu");
    EXPECT_EQ(a.metin, "Devam edilsin mi?");
    // Plain text, not Qt's automatic detection, so a name such as "<b>Öz & Co</b>" in the fourth
    // box is shown with its tags rather than in bold.
    EXPECT_EQ(a.bicim, Qt::PlainText);
    EXPECT_EQ(a.dugmeler.size(), 2);
    EXPECT_TRUE(a.dugmeler.contains("Evet"));
    EXPECT_TRUE(a.dugmeler.contains("Vazgeç"));
    EXPECT_EQ(a.varsayilan, "Evet");
    EXPECT_EQ(a.ust, &ust);
    const auto& b = s.kutular[1];
    EXPECT_EQ(b.ikon, QMessageBox::Warning);
    EXPECT_EQ(b.varsayilan, "Vazgeç");
    EXPECT_EQ(b.cevap, "Vazgeç");
    const auto& d = s.kutular[3];
    EXPECT_EQ(d.baslik, "Başka");
    EXPECT_EQ(d.metin, "<b>Öz & Co</b>");
    EXPECT_TRUE(d.dugmeler.contains("Tamam, sil"));
    EXPECT_TRUE(d.dugmeler.contains("Hayır, kalsın"));
    EXPECT_FALSE(d.dugmeler.contains("Evet"));
}

// The real modal box, answered with keys and the close button.
TEST_F(OrtakTemel, SorunGercekKutusuTuslarla) {
    struct Durum {
        ortak::Soru soru;
        std::function<void(QWidget*)> yap;
        bool beklenen;
    };
    const auto enter = [](QWidget* m) { QTest::keyClick(m, Qt::Key_Return); };
    const auto escape = [](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); };
    const auto kapat = [](QWidget* m) { m->close(); };
    // Enter presses the default button, so its result turns with tehlikeli: true for an ordinary
    // question, false for a dangerous one. Escape and the close button count as a refusal and
    // never as a yes.
    const QList<Durum> durumlar = {
        {{}, enter, true},  {{.tehlikeli = true}, enter, false}, {{}, escape, false},
        {{}, kapat, false}, {{.tehlikeli = true}, kapat, false},
    };
    for (int i = 0; i < durumlar.size(); ++i) {
        QString baslik;
        // Armed before sor, which returns only once the box is answered. That also keeps baslik,
        // captured by reference, alive while the lambda runs, and the title is read before the
        // action closes the box.
        modal_gelince([&, yap = durumlar[i].yap](QWidget* m) {
            baslik = m->windowTitle();
            yap(m);
        });
        EXPECT_EQ(ortak::sor(nullptr, "Soru", durumlar[i].soru), durumlar[i].beklenen) << i;
        EXPECT_EQ(baslik, "Tarvelo Rizu");
    }
}

// Every box, the kit's and a plain one shown in the program, carries the program's drawn
// icon for its kind, drawn at the screen's ratio rather than scaled from another; at 150 %
// too (the test below runs this one so).
TEST_F(OrtakTemel, KutularCizilmisSimgeyleEkranOraninda) {
    ortak::ekrana_sigdir_kur();
    // The variable is set only in the child process of the test below. Without this check a scale
    // factor that did not take effect would let the 150 % run pass as a repeat of the ordinary
    // one.
    if (qEnvironmentVariableIsSet("TR_OLCEK_ALTI")) {
        ASSERT_EQ(qApp->devicePixelRatio(), 1.5);
    }
    struct Durum {
        const char* ad;
        std::function<void()> ac;
        const char* simge;
        const char* renk;
        const char* zemin;
    };
    const QList<Durum> durumlar = {
        {"bilgi", [] { ortak::bilgi(nullptr, "Bilgi"); }, "bilgi", T::VURGU, T::VURGU_ACIK},
        {"uyar", [] { ortak::uyar(nullptr, "Uyarı"); }, "uyari", T::TURUNCU, T::TURUNCU_ACIK},
        {"hata", [] { ortak::hata(nullptr, "Hata"); }, "hata", T::KIRMIZI, T::KIRMIZI_ACIK},
        {"sor", [] { ortak::sor(nullptr, "Soru"); }, "yardim", T::VURGU, T::VURGU_ACIK},
        {"tehlikeli", [] { ortak::sor(nullptr, "Silinsin mi?", {.tehlikeli = true}); }, "uyari",
         T::TURUNCU, T::TURUNCU_ACIK},
        {"düz kutu",
         [] {
             QMessageBox k(QMessageBox::Critical, "Başlık", "Metin", QMessageBox::Ok);
             k.exec();
         },
         "hata", T::KIRMIZI, T::KIRMIZI_ACIK},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        QImage resim;
        // These stay zero when no message box was caught, and the ASSERT_GT on boyut then stops
        // the row instead of comparing empty values.
        qreal resim_orani = 0, kutu_orani = 0;
        int boyut = 0;
        modal_gelince([&](QWidget* m) {
            if (auto* k = qobject_cast<QMessageBox*>(m)) {
                // This is the object name Qt itself gives the icon label inside a QMessageBox.
                // Should it not be found, resim stays null and the size check fails.
                if (auto* l = k->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))) {
                    // Copied while the box is up, since the label is gone by the time d.ac()
                    // returns.
                    resim = l->pixmap().toImage();
                    resim_orani = l->pixmap().devicePixelRatio();
                }
                kutu_orani = k->devicePixelRatio();
                boyut = k->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, k);
            }
            // Outside the cast, so any modal widget gets closed; left open, it would keep d.ac()
            // from ever returning.
            m->close();
        });
        d.ac();
        ASSERT_GT(boyut, 0);
        EXPECT_EQ(resim_orani, kutu_orani);
        // The image is measured in real pixels: an icon size of 32 at ratio 1.5 must be 48 pixels
        // wide, and 35 gives 52.5, rounded up to 53.
        EXPECT_EQ(resim.size(), QSize(qCeil(boyut * kutu_orani), qCeil(boyut * kutu_orani)));
        // Compared pixel by pixel with a fresh drawing at the same size, ratio and colours; an
        // icon enlarged from ratio 1 would have the right size but blurred edges.
        EXPECT_TRUE(resim == T::ikon_resmi(QString::fromLatin1(d.simge),
                                           QString::fromLatin1(d.renk), boyut, kutu_orani,
                                           QString::fromLatin1(d.zemin))
                                 .toImage())
            << "not the drawn icon";
    }
}

// Qt reads QT_SCALE_FACTOR when the application object is made, so the ratio cannot be changed in
// this process. The test starts its own executable again with the factor set and a filter for the
// one test above, then judges the child by its exit code and output.
TEST(OrtakOlcek, KutuSimgeleriYuzdeYuzElliOlcekte) {
    // The variable marks the child process; a child must not start a further one when it is run
    // with a wider filter.
    if (qEnvironmentVariableIsSet("TR_OLCEK_ALTI")) GTEST_SKIP();
    yardim::uygulama();
    QProcessEnvironment ortam = QProcessEnvironment::systemEnvironment();
    ortam.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
    ortam.insert(QStringLiteral("TR_OLCEK_ALTI"), QStringLiteral("1"));
    QProcess alt;
    alt.setProcessEnvironment(ortam);
    // Both output streams come back in one text, so a failure message here shows all that the
    // child printed.
    alt.setProcessChannelMode(QProcess::MergedChannels);
    alt.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=OrtakTemel.KutularCizilmisSimgeyleEkranOraninda")});
    // Waits up to two minutes. The result is also false when the program could not be started at
    // all, which the ASSERT below reports together with whatever was read.
    const bool bitti = alt.waitForFinished(120000);
    const QByteArray cikti = alt.readAll();
    // Ended before the ASSERT returns, so a hanging child does not outlive the test.
    if (!bitti) alt.kill();
    ASSERT_TRUE(bitti) << cikti.toStdString();
    EXPECT_EQ(alt.exitCode(), 0) << cikti.toStdString();
    // The exit code alone is not enough: a filter that matches nothing, say after the test was
    // renamed, can also end with 0, and a skipped test is not counted as passed.
    EXPECT_TRUE(cikti.contains("[  PASSED  ] 1 test")) << cikti.toStdString();
}

TEST_F(OrtakTemel, DuzKutular) {
    yardim::SahteKancalar s;
    ortak::bilgi(nullptr, "Kaydedildi.");
    ortak::uyar(nullptr, "Dikkat", "Uyarı başlığı");
    ortak::hata(nullptr, "<i>düz</i>");
    // hata takes more than texts. From a core error or a std::exception it shows the message, and
    // a bare number appears as its digits, 42 or 2.5, so no call ends in an empty box.
    ortak::hata(nullptr, hata::DegerHatasi("Ünvan boş olamaz."));
    ortak::hata(nullptr, std::runtime_error("disk dolu"));
    ortak::hata(nullptr, 42);
    ortak::hata(nullptr, 2.5);
    ASSERT_EQ(s.kutular.size(), 7);
    EXPECT_EQ(s.kutular[0].ikon, QMessageBox::Information);
    EXPECT_EQ(s.kutular[0].baslik, "Tarvelo Rizu");
    EXPECT_EQ(s.kutular[0].dugmeler.size(), 1);
    EXPECT_EQ(s.kutular[1].ikon, QMessageBox::Warning);
    EXPECT_EQ(s.kutular[1].baslik, "Uyarı başlığı");
    EXPECT_EQ(s.kutular[2].ikon, QMessageBox::Critical);
    EXPECT_EQ(s.kutular[2].bicim, Qt::PlainText);
    EXPECT_EQ(s.kutular[2].metin, "<i>düz</i>");
    EXPECT_EQ(s.kutular[3].metin, "Ünvan boş olamaz.");
    EXPECT_EQ(s.kutular[4].metin, "disk dolu");
    EXPECT_EQ(s.kutular[5].metin, "42");
    EXPECT_EQ(s.kutular[6].metin, "2.5");
    for (const auto& k : s.kutular) EXPECT_EQ(k.bicim, Qt::PlainText);
}

// A box is wide enough for its title as a title bar draws it (bolder and larger, beside
// the frame's buttons), however short its text.
TEST_F(OrtakTemel, KutuBasligiSigar) {
    yardim::SahteKancalar s;
    QMap<QString, int> genislik;
    // Takes over the box hook while s is in place, so the boxes are measured and not recorded.
    // Widths are kept by window title, which is how the loop below finds them again.
    ortak::kancalar().kutu = [&](QMessageBox& k) {
        // The layout's minimum is taken, not the present width: it is known before the box is
        // shown, and the box cannot be made narrower than that.
        genislik[k.windowTitle()] = k.layout()->totalMinimumSize().width();
    };
    ortak::hata(nullptr, "Yok.");
    ortak::uyar(nullptr, "A", "Kaydedilmemiş değişiklikler var");
    ortak::sor(nullptr, "Silinsin mi?", ortak::Soru{.baslik = "Tarvelo Rizu"});
    QFont f = QApplication::font();
    f.setBold(true);
    for (const char* b : {"Tarvelo Rizu", "Kaydedilmemiş değişiklikler var"}) {
        ASSERT_TRUE(genislik.contains(b)) << b;
        EXPECT_GE(genislik[b], QFontMetrics(f).horizontalAdvance(b) + 150) << b;
    }
}

// ---- Slot guard -------------------------------------------------------------------------

TEST_F(OrtakTemel, DeneCekirdekHatasiniGosterirGerisiniKancayaVerir) {
    yardim::SahteKancalar s;
    QWidget ust;
    int bitti = 0;
    EXPECT_TRUE(ortak::dene(&ust, [&] { ++bitti; }));
    EXPECT_FALSE(ortak::dene(&ust, [] { throw hata::DegerHatasi("Tutar sıfır olamaz."); }));
    // Only core errors are meant for the user. Other exceptions go to the hook for unexpected ones
    // and open no box, which is why one box is counted after three throws. A thrown int carries no
    // message and is recorded as "?".
    EXPECT_FALSE(ortak::dene(&ust, [] { throw std::logic_error("iç hata"); }));
    EXPECT_FALSE(ortak::dene(&ust, [] { throw 7; }));
    EXPECT_EQ(bitti, 1);
    ASSERT_EQ(s.kutular.size(), 1);
    EXPECT_EQ(s.kutular[0].metin, "Tutar sıfır olamaz.");
    EXPECT_EQ(s.kutular[0].ikon, QMessageBox::Critical);
    EXPECT_EQ(s.kutular[0].ust, &ust);
    EXPECT_EQ(s.beklenmeyenler, (QStringList{"iç hata", "?"}));

    // Through a signal: the exception never reaches Qt's dispatch.
    QPushButton b;
    // Where dene runs its function at once, korumali returns a guarded callable for a later
    // signal. Qt does not support exceptions that pass through its event dispatch, so slots that
    // may throw have to be wrapped like this.
    QObject::connect(&b, &QPushButton::clicked, &ust,
                     ortak::korumali(&ust, [] { throw hata::Hata("Kayıt yok."); }));
    b.click();
    ASSERT_EQ(s.kutular.size(), 2);
    EXPECT_EQ(s.kutular[1].metin, "Kayıt yok.");
}

// ---- Display texts ----------------------------------------------------------------------

TEST(OrtakBicim, ParaTr) {
    // Amounts are whole hundredths: 123456 is 1.234,56 and 5 is 0,05. The sign must survive when
    // the whole part is zero, as in -5 giving -0,05. A null or empty value gives an empty text,
    // not 0,00, and a currency without a symbol here, such as CHF, is written as its code.
    const struct {
        QVariant k;
        QString para;
        bool sembol;
        QString beklenen;
    } durumlar[] = {
        {qlonglong(123456), "TRY", true, "1.234,56 ₺"},
        {qlonglong(-123456), "TRY", true, "-1.234,56 ₺"},
        {0, "TRY", true, "0,00 ₺"},
        {5, "TRY", true, "0,05 ₺"},
        {-5, "TRY", true, "-0,05 ₺"},
        {-1, "TRY", true, "-0,01 ₺"},
        {qlonglong(100000000), "TRY", true, "1.000.000,00 ₺"},
        {qlonglong(99999999999), "TRY", true, "999.999.999,99 ₺"},
        {250, "USD", true, "2,50 $"},
        {250, "EUR", true, "2,50 €"},
        {250, "GBP", true, "2,50 £"},
        {250, "CHF", true, "2,50 CHF"},
        {qlonglong(123456), "TRY", false, "1.234,56"},
        {QString("123456"), "TRY", true, "1.234,56 ₺"},
        {QVariant(), "TRY", true, ""},
        {QString(), "TRY", true, ""},
        {QString(""), "USD", true, ""},
    };
    for (const auto& d : durumlar)
        EXPECT_EQ(ortak::para_tr(d.k, d.para, d.sembol), d.beklenen)
            << d.k.toString().toStdString();
    EXPECT_EQ(ortak::para_tr(qint64(-150000), "USD"), "-1.500,00 $");
    // Text is accepted only as a whole number of hundredths. "12,5" throws instead of being cut to
    // 12 or read as an amount with decimals.
    EXPECT_THROW(ortak::para_tr(QVariant("12,5")), hata::DegerHatasi);
}

TEST(OrtakBicim, TarihTr) {
    // Whatever is a real date is rewritten and loses its time part. Anything else comes back
    // untouched, time included: 2024 has a 29 February but no 30th, so "2024-02-30" stays. A date
    // already in display form also passes unchanged, so converting twice does no harm.
    const QList<std::pair<QVariant, QString>> durumlar = {
        {"2024-01-05", "05.01.2024"},
        {"2024-01-05 14:30:00", "05.01.2024"},
        {"2024-01-05T14:30:00", "05.01.2024"},
        {"20240105", "05.01.2024"},
        {"2024-02-29", "29.02.2024"},
        {"2024-02-30", "2024-02-30"},
        {"2024-13-01 10:00", "2024-13-01 10:00"},
        {"05.01.2024", "05.01.2024"},
        {"abc", "abc"},
        {QDate(2025, 3, 1), "01.03.2025"},
        {QVariant(), ""},
        {QString(""), ""},
    };
    for (const auto& [t, b] : durumlar)
        EXPECT_EQ(ortak::tarih_tr(t), b) << t.toString().toStdString();
}

TEST(OrtakBicim, Kisalt) {
    // The limit counts words, not characters, and the ellipsis appears only when something was
    // left out: three words at limit 2 are cut, at limit 3 they are not.
    EXPECT_EQ(ortak::kisalt("Bir iki üç", 2), "Bir iki …");
    EXPECT_EQ(ortak::kisalt("Bir iki üç", 3), "Bir iki üç");
    EXPECT_EQ(ortak::kisalt("  bir  \n\t iki  "), "bir iki");
    EXPECT_EQ(ortak::kisalt(QString()), "");
    // One word more than the default limit of 30. The joined list is cut to thirty words and an
    // ellipsis, while exactly thirty stay whole; the triple spaces in the last check are squeezed
    // and do not count as words.
    QStringList otuz_bir;
    for (int i = 1; i <= 31; ++i) otuz_bir << QString::number(i);
    EXPECT_EQ(ortak::kisalt(otuz_bir.join(' ')), otuz_bir.mid(0, 30).join(' ') + " …");
    EXPECT_EQ(ortak::kisalt(otuz_bir.mid(0, 30).join("   ")), otuz_bir.mid(0, 30).join(' '));
}

TEST(OrtakBicim, DosyaAdi) {
    const QList<std::pair<QString, QString>> durumlar = {
        {"Fatura: 12/2024", "Fatura_ 12_2024"},
        {"a<b>c", "a_b_c"},
        {"  x  ", "x"},
        {"abc\n", "abc_"},
        {"???", "___"},
        {"a\"b|c*d\\e\rf\tg", "a_b_c_d_e_f_g"},
        {"", "belge"},
        {"   ", "belge"},
        {"Öz Çağ Ltd. Şti.", "Öz Çağ Ltd. Şti."},
        {"Ekstre Öz/Can Ltd.", "Ekstre Öz_Can Ltd."},
        // Never a way out of the folder, never a device name of Windows.
        {"..", "__"},
        {".", "_"},
        {"../../etc/passwd", "___.._etc_passwd"},
        {".gizli", "_gizli"},
        {"CON", "_CON"},
        {"nul.pdf", "_nul.pdf"},
        {"Com1 .txt", "_Com1 .txt"},
        {"LPT9", "_LPT9"},
        {"CONSOL", "CONSOL"},
        {QString("a") + QChar(0) + "b" + QChar(0x1B), "a_b_"},
    };
    for (const auto& [s, b] : durumlar) EXPECT_EQ(ortak::dosya_adi(s), b) << s.toStdString();

    const QString yuz(100, 'a');
    EXPECT_EQ(ortak::dosya_adi(yuz), QString(80, 'a'));
    // The cut to 80 comes after the trimming: 79 letters and the space make 80, so that space
    // stays at the end.
    const QString doksan = QString(79, 'b') + " " + QString(10, 'c');
    EXPECT_EQ(ortak::dosya_adi(doksan), QString(79, 'b') + " ");
    // 80 characters, not UTF-16 units: a character outside the BMP counts once; four
    // bytes each, they are cut sooner by the byte limit.
    const QString emoji = QString::fromUtf8("😀");
    QString uzun;
    for (int i = 0; i < 90; ++i) uzun += emoji;
    // Each of these characters takes four bytes in UTF-8 and two QChars, so the byte limit divided
    // by four gives how many fit, and twice that is the size. The cut falls between characters and
    // never splits a surrogate pair.
    EXPECT_EQ(ortak::dosya_adi(uzun).size(), 2 * (ortak::DOSYA_ADI_BAYT / 4));
    QString bmp_disi_az;
    for (int i = 0; i < 50; ++i) bmp_disi_az += emoji;
    // Here the character limit acts first: 40 letters leave room for 40 of the 50 emoji. That is
    // 120 QChars and 200 bytes.
    EXPECT_EQ(ortak::dosya_adi(QString(40, 'a') + bmp_disi_az).size(), 40 + 2 * 40);
}

TEST(OrtakBicim, DosyaAdiDropsEveryDirectionMark) {
    // Each mark before, inside and after a name; "\u202Efdp.exe" would show as "exe.pdf".
    // The line and paragraph separators go too: they would break the name across lines.
    const char16_t isaretler[] = {0x200E, 0x200F, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E,
                                  0x2066, 0x2067, 0x2068, 0x2069, 0x061C, 0x2028, 0x2029};
    for (char16_t u : isaretler) {
        const QString i(QChar{u});
        // Marks are removed, not turned into underscores, and before the other rules look at the
        // name. Otherwise a mark in front would hide the dot of ".gizli" or the device name CON,
        // one at the end would shield the space of "Fatura ", and a name made only of marks would
        // not fall back to "belge".
        const struct {
            QString girdi, beklenen;
        } durumlar[] = {
            {i + "fdp.exe", "fdp.exe"},
            {"Öz" + i + "Ticaret", "ÖzTicaret"},
            {"Fatura " + i, "Fatura"},
            {i + ".gizli", "_gizli"},
            {i + "CON", "_CON"},
            {i + i + i, "belge"},
        };
        for (const auto& d : durumlar)
            EXPECT_EQ(ortak::dosya_adi(d.girdi), d.beklenen) << std::hex << int(u);
    }
    // Neighbours of the marks are letters of a name and stay.
    const QString komsular = QString(QChar(0x200D)) + QChar(0x2027) + QChar(0x2065) + QChar(0x206A);
    // These four code points lie directly beside the removed ranges: 200D before 200E, 2027 before
    // 2028, 2065 before 2066 and 206A after 2069. A range one too wide fails here.
    EXPECT_EQ(ortak::dosya_adi("a" + komsular), "a" + komsular);
}

// ---- Output folder, opening and printing ------------------------------------------------------

TEST_F(OrtakTemel, CiktiKlasoru) {
    yardim::GeciciKlasor k;
    veri::Veri v(k.yol("Öz Ticaret 2025.kovd"));
    const QString alt = ortak::cikti_klasoru(v, "Faturalar");
    // The folder is made beside the database file, and the path comes back with the platform's
    // separators, so it is normalised before the comparison.
    EXPECT_EQ(QDir::fromNativeSeparators(alt), k.yol("Çıktılar/Faturalar"));
    EXPECT_TRUE(QFileInfo(alt).isDir());
    // The folder exists by now; a repeated call must return the same path and not fail on creating
    // it.
    EXPECT_EQ(ortak::cikti_klasoru(v, "Faturalar"), alt);
    EXPECT_EQ(QDir::fromNativeSeparators(ortak::cikti_klasoru(v)), k.yol("Çıktılar"));
    v.kapat();

    // A file in the folder's place.
    yardim::GeciciKlasor k2;
    veri::Veri v2(k2.yol("b.kovd"));
    // A plain file with the folder's name makes creation impossible. The call has to throw, with
    // or without a subfolder, instead of returning a path nothing can be written to.
    QFile f(k2.yol("Çıktılar"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_THROW(ortak::cikti_klasoru(v2, "Raporlar"), hata::Hata);
    EXPECT_THROW(ortak::cikti_klasoru(v2), hata::Hata);
    v2.kapat();
}

TEST_F(OrtakTemel, AcKlasorAcYazdir) {
    yardim::SahteKancalar s;
    yardim::GeciciKlasor k;
    QFile f(k.yol("a.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    ortak::ac(k.yol("a.pdf"));
    // For a file the folder around it is opened, for a folder the folder itself. A path that does
    // not exist is passed on as it is, without climbing to a parent that does.
    ortak::klasor_ac(k.yol("a.pdf"));
    ortak::klasor_ac(k.yol());
    ortak::klasor_ac(k.yol("yok/olmayan"));
    ASSERT_EQ(s.acilanlar.size(), 4);
    EXPECT_EQ(s.acilanlar[0], QUrl::fromLocalFile(k.yol("a.pdf")));
    EXPECT_EQ(s.acilanlar[1], QUrl::fromLocalFile(k.yol()));
    EXPECT_EQ(s.acilanlar[2], QUrl::fromLocalFile(k.yol()));
    EXPECT_EQ(s.acilanlar[3], QUrl::fromLocalFile(k.yol("yok/olmayan")));

    // Printing refused (or no platform path): the file is opened instead.
    s.acilanlar.clear();
    ortak::yazdir_pdf(nullptr, k.yol("a.pdf"));
    EXPECT_TRUE(s.yazdirilanlar.isEmpty());
    EXPECT_EQ(s.acilanlar, QList<QUrl>{QUrl::fromLocalFile(k.yol("a.pdf"))});
    s.acilanlar.clear();
    s.yazdirma_kabul = true;
    ortak::yazdir_pdf(nullptr, k.yol("a.pdf"));
    EXPECT_EQ(s.yazdirilanlar, QStringList{k.yol("a.pdf")});
    EXPECT_TRUE(s.acilanlar.isEmpty());

    // Dialogs answer through the hooks; no extension is added.
    s.kayit_cevaplari = {k.yol("liste"), ""};
    EXPECT_EQ(ortak::kaydet_sor(nullptr, "Excel'e aktar", k.yol("x.xlsx"), "Excel (*.xlsx)"),
              k.yol("liste"));
    EXPECT_EQ(ortak::kaydet_sor(nullptr, "Excel'e aktar", k.yol("x.xlsx"), "Excel (*.xlsx)"), "");
    EXPECT_EQ(s.kayit_sorulari[0],
              (QStringList{"Excel'e aktar", k.yol("x.xlsx"), "Excel (*.xlsx)"}));
    s.acma_cevaplari = {k.yol("a.pdf")};
    EXPECT_EQ(ortak::dosya_sor(nullptr, "Aç", k.yol(), "PDF (*.pdf)"), k.yol("a.pdf"));
    // The only queued answer is used up, and an empty queue acts like a cancel: callers have to
    // treat an empty path as "do nothing".
    EXPECT_EQ(ortak::dosya_sor(nullptr, "Aç", k.yol(), "PDF (*.pdf)"), "");
    EXPECT_EQ(ortak::klasor_sor(nullptr, "Klasör", k.yol()), "");
}

// Without the stand-in the platform print path is tried; off Windows it is the viewer.
TEST_F(OrtakTemel, VarsayilanYazdirmaYoluPencereDisindaAcar) {
#ifndef Q_OS_WIN
    // Puts the built-in hooks back, since it is the built-in kabuk_yazdir that is tested. Its
    // false is the refusal on which yazdir_pdf opens the file instead.
    ortak::kancalari_sifirla();
    EXPECT_FALSE(ortak::kancalar().kabuk_yazdir("/yok.pdf"));
#endif
}

// ---- Buttons ------------------------------------------------------------------------------

TEST_F(OrtakTemel, Dugme) {
    std::unique_ptr<QPushButton> b(ortak::dugme("Kaydet", {}, {}, {}, "Ctrl+S"));
    EXPECT_EQ(b->text(), "Kaydet");
    // The key is added to the tooltip after two spaces. With no tooltip of its own the button's
    // text goes before it; with neither a tooltip nor a key, as for "Sil" below, the tooltip stays
    // empty.
    EXPECT_EQ(b->toolTip(), "Kaydet  (Ctrl+S)");
    EXPECT_EQ(b->objectName(), "");
    EXPECT_TRUE(b->icon().isNull());
    EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
    // Made without a parent, so the caller owns the button until a layout or parent takes it;
    // hence the unique_ptr.
    EXPECT_EQ(b->parent(), nullptr);

    b.reset(ortak::dugme("Kaydet", {}, "birincil", "Kaydı yaz", "Ctrl+S"));
    EXPECT_EQ(b->toolTip(), "Kaydı yaz  (Ctrl+S)");
    EXPECT_EQ(b->objectName(), "birincil");
    EXPECT_TRUE(b->icon().isNull());
    b.reset(ortak::dugme("Sil", {}, {}, "Kaydı sil"));
    EXPECT_EQ(b->toolTip(), "Kaydı sil");
    b.reset(ortak::dugme("Sil"));
    EXPECT_EQ(b->toolTip(), "");

    // The kind sets the icon's colour and becomes the object name. An unknown kind keeps its name
    // but falls back to the ordinary text colour, just like an empty one.
    const QList<std::pair<QString, QString>> renkler = {{"birincil", "#ffffff"},
                                                        {"yesil", "#ffffff"},
                                                        {"tehlike", QColor(T::KIRMIZI).name()},
                                                        {"duz", QColor(T::YAZI).name()},
                                                        {"", QColor(T::YAZI).name()},
                                                        {"bilinmeyen", QColor(T::YAZI).name()}};
    for (const auto& [tur, renk] : renkler) {
        b.reset(ortak::dugme("X", "arti", tur));
        EXPECT_EQ(b->objectName(), tur);
        ASSERT_FALSE(b->icon().isNull());
        EXPECT_EQ(ikon_rengi(b->icon()), renk) << tur.toStdString();
    }
}

TEST_F(OrtakTemel, MenuDugmesi) {
    yardim::SahteKancalar s;
    QStringList cagrilar;
    // AYRAC takes a place of its own among the actions, so "İki" is at index 2. An entry with an
    // empty icon name, like "Üç", is treated as one without an icon.
    std::unique_ptr<QPushButton> b(
        ortak::menu_dugmesi("İşlemler", {{"Bir", [&] { cagrilar << "bir"; }},
                                         ortak::AYRAC,
                                         {"İki", [&] { cagrilar << "iki"; }, "pdf"},
                                         {"Üç", [&] { cagrilar << "uc"; }, ""},
                                         {"Bozuk", [] { throw hata::Hata("Olmadı."); }}}));
    EXPECT_EQ(b->styleSheet(), "padding-right:22px;");
    EXPECT_FALSE(b->icon().isNull());
    EXPECT_EQ(b->objectName(), "");
    EXPECT_EQ(b->toolTip(), "");
    EXPECT_EQ(b->cursor().shape(), Qt::ArrowCursor);
    QMenu* m = b->menu();
    ASSERT_NE(m, nullptr);
    const auto eylemler = m->actions();
    ASSERT_EQ(eylemler.size(), 5);
    EXPECT_EQ(eylemler[0]->text(), "Bir");
    EXPECT_TRUE(eylemler[0]->icon().isNull());
    EXPECT_TRUE(eylemler[1]->isSeparator());
    EXPECT_FALSE(eylemler[2]->icon().isNull());
    EXPECT_EQ(ikon_rengi(eylemler[2]->icon()), QColor(T::SOLUK).name());
    EXPECT_TRUE(eylemler[3]->icon().isNull());
    // Triggered out of order, so the recorded list shows that each action runs its own function.
    // The last one throws, and the guard turns that into a box before it can pass through the
    // signal.
    eylemler[2]->trigger();
    eylemler[0]->trigger();
    eylemler[3]->trigger();
    eylemler[4]->trigger();
    EXPECT_EQ(cagrilar, (QStringList{"iki", "bir", "uc"}));
    ASSERT_EQ(s.kutular.size(), 1);
    EXPECT_EQ(s.kutular[0].metin, "Olmadı.");

    // The button above got an icon without asking for one; an explicitly empty icon name leaves it
    // out. An empty list still yields a menu, only without actions.
    std::unique_ptr<QPushButton> bos(ortak::menu_dugmesi("Boş", {}, {}));
    EXPECT_TRUE(bos->icon().isNull());
    EXPECT_TRUE(bos->menu()->actions().isEmpty());
}

// ---- Small builders ----------------------------------------------------------------------------

// Pixels of `img` that differ from its top-left corner (the background).
static int murekkep(const QImage& img) {
    // The corner pixel stands for the background, so the text must not reach it and the image must
    // not be empty. Only grey differences above 40 count, which leaves out the faintest edge
    // smoothing: on a ground of 255 a pixel of 214 counts, one of 215 does not.
    const QRgb zemin = img.pixel(0, 0);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qAbs(qGray(img.pixel(x, y)) - qGray(zemin)) > 40) ++n;
    return n;
}

// The dots of Turkish capitals stand above the font's ascent in some fonts: a caption
// "Ö" must keep them and not draw as "O".
TEST_F(OrtakTemel, AlanBasligiNoktalariKirpmaz) {
    for (const auto& [noktali, duz] : {std::pair{"Ö", "O"}, {"Ü", "U"}, {"İ", "I"}}) {
        SCOPED_TRACE(noktali);
        std::unique_ptr<QWidget> a(ortak::alan(QString::fromUtf8(noktali), new QLineEdit));
        std::unique_ptr<QWidget> b(ortak::alan(QString::fromUtf8(duz), new QLineEdit));
        a->show();
        b->show();
        auto* ea = qobject_cast<QLabel*>(a->layout()->itemAt(0)->widget());
        auto* eb = qobject_cast<QLabel*>(b->layout()->itemAt(0)->widget());
        ASSERT_TRUE(ea && eb);
        // Both letters share the same body, so the difference in ink is what is visible of the
        // dots. It has to be taken before the labels are made taller below.
        const int gorunen = murekkep(ea->grab().toImage()) - murekkep(eb->grab().toImage());
        // The same two captions with room to spare: what the dots weigh.
        for (QLabel* e : {ea, eb}) e->setFixedHeight(e->height() + 20);
        const int noktalar = murekkep(ea->grab().toImage()) - murekkep(eb->grab().toImage());
        // If the font drew no measurable dots, the comparison below would pass as 0 against 0.
        ASSERT_GT(noktalar, 0);
        // A quarter may be lost to rounding and smoothing: of 12 dot pixels at least 9 must show.
        EXPECT_GE(gorunen, noktalar * 3 / 4);
    }
}

TEST_F(OrtakTemel, AlanBilgiKutusuRozet) {
    // The field passes into the widget that alan returns and is deleted with it, so only that
    // widget needs an owner.
    auto* g = new QLineEdit;
    std::unique_ptr<QWidget> a(ortak::alan("Ünvan", g));
    auto* l = qobject_cast<QVBoxLayout*>(a->layout());
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->spacing(), 3);
    EXPECT_EQ(l->contentsMargins(), QMargins(0, 0, 0, 0));
    auto* e = qobject_cast<QLabel*>(l->itemAt(0)->widget());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->text(), "Ünvan");
    EXPECT_EQ(e->objectName(), "etiket");
    EXPECT_EQ(l->itemAt(1)->widget(), g);
    EXPECT_EQ(e->toolTip(), "");
    EXPECT_EQ(g->toolTip(), "");
    auto* g2 = new QLineEdit;
    std::unique_ptr<QWidget> a2(ortak::alan("Vergi no", g2, "10 ya da 11 hane"));
    // The hint goes to the caption and the field alike, so it shows wherever the pointer rests.
    EXPECT_EQ(g2->toolTip(), "10 ya da 11 hane");
    EXPECT_EQ(qobject_cast<QLabel*>(a2->layout()->itemAt(0)->widget())->toolTip(),
              "10 ya da 11 hane");

    std::unique_ptr<ortak::BilgiKutusu> bk(
        ortak::bilgi_kutusu("Bkz. <a href='https://x'>yardım</a>"));
    EXPECT_EQ(bk->objectName(), "bilgi");
    // Unlike the message boxes and badges, this box reads markup and opens links, so any text put
    // into it is taken as HTML.
    EXPECT_EQ(bk->etiket->textFormat(), Qt::RichText);
    EXPECT_TRUE(bk->etiket->openExternalLinks());
    EXPECT_TRUE(bk->etiket->wordWrap());
    EXPECT_EQ(bk->layout()->contentsMargins(), QMargins(10, 8, 10, 8));
    auto* ikon = qobject_cast<QLabel*>(bk->layout()->itemAt(0)->widget());
    ASSERT_NE(ikon, nullptr);
    EXPECT_EQ(ikon->alignment() & Qt::AlignTop, Qt::AlignTop);
    EXPECT_EQ(ikon_rengi(QIcon(ikon->pixmap())), QColor(T::VURGU).name());
    std::unique_ptr<ortak::BilgiKutusu> uy(ortak::bilgi_kutusu("", "uyari"));
    EXPECT_EQ(uy->objectName(), "uyari");
    EXPECT_EQ(uy->etiket->text(), "");
    // The label is public so that the text can be filled in or changed after the box was built;
    // the icon's colour comes from the kind alone.
    uy->etiket->setText("Sonradan");
    EXPECT_EQ(ikon_rengi(QIcon(qobject_cast<QLabel*>(uy->layout()->itemAt(0)->widget())->pixmap())),
              QColor(T::TURUNCU).name());

    std::unique_ptr<QLabel> r(ortak::rozet("Taslak", "#C2410C", "#FFEDD5"));
    EXPECT_EQ(r->objectName(), "rozet");
    EXPECT_EQ(r->styleSheet(), "color:#C2410C;background:#FFEDD5;");
    EXPECT_EQ(r->text(), "Taslak");
    EXPECT_EQ(r->textFormat(), Qt::PlainText);
}

TEST_F(OrtakTemel, Kisayol) {
    yardim::SahteKancalar s;
    QWidget pencere;
    auto* l = new QHBoxLayout(&pencere);
    auto* sol = new QWidget;
    auto* sol_giris = new QLineEdit(sol);
    auto* sag_giris = new QLineEdit;
    l->addWidget(sol);
    l->addWidget(sag_giris);
    int pencere_sayisi = 0, yerel_sayisi = 0;
    QShortcut* k = ortak::kisayol(sol, "F5", [&] { ++pencere_sayisi; });
    EXPECT_EQ(k->parent(), sol);
    EXPECT_EQ(k->context(), Qt::WindowShortcut);
    // The last argument set to false narrows the shortcut to its parent and the parent's children.
    // By default it works anywhere in the window.
    QShortcut* y = ortak::kisayol(
        sol, "Ctrl+K", [&] { ++yerel_sayisi; }, false);
    EXPECT_EQ(y->context(), Qt::WidgetWithChildrenShortcut);
    ortak::kisayol(&pencere, "Ctrl+Return", [] { throw hata::Hata("Kaydedilemedi."); });
    pencere.show();
    pencere.activateWindow();
    // Shortcuts are delivered only in an active window, so the key presses below would do nothing
    // before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pencere));

    sag_giris->setFocus();
    // The focus is outside `sol`, where both shortcuts live. F5 still counts because it belongs to
    // the window, while Ctrl+K must stay silent until sol_giris has the focus.
    QTest::keyClick(sag_giris, Qt::Key_F5);
    QTest::keyClick(sag_giris, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(pencere_sayisi, 1);
    EXPECT_EQ(yerel_sayisi, 0);
    sol_giris->setFocus();
    QTest::keyClick(sol_giris, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(yerel_sayisi, 1);
    QTest::keyClick(sol_giris, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(s.kutular.size(), 1);
    EXPECT_EQ(s.kutular[0].metin, "Kaydedilemedi.");
}

// Ctrl+S presses the save button whatever it says, after the field being edited handed
// in its text, and gives the focus back to that field when the window stays; a disabled
// or hidden button is not pressed.
TEST_F(OrtakTemel, KaydetKisayolu) {
    QWidget pencere;
    auto* l = new QVBoxLayout(&pencere);
    auto* alan = new QLineEdit;
    auto* b = ortak::dugme("Faturayı kes");
    l->addWidget(alan);
    l->addWidget(b);
    // Both signals write to one list, so the order shows as well: a save that ran before the field
    // had finished would put "kaydet:" first and could store the old value.
    QStringList olan;
    QObject::connect(alan, &QLineEdit::editingFinished, [&] { olan << "bitti:" + alan->text(); });
    QObject::connect(b, &QPushButton::clicked, [&] { olan << "kaydet:" + alan->text(); });
    QShortcut* k = ortak::kaydet_kisayolu(&pencere, b);
    EXPECT_EQ(k->key(), QKeySequence("Ctrl+S"));
    pencere.show();
    pencere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pencere));
    alan->setFocus();
    QTest::keyClicks(alan, "12,5");
    QTest::keyClick(alan, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(olan, (QStringList{"bitti:12,5", "kaydet:12,5"}));
    EXPECT_EQ(QApplication::focusWidget(), alan);
    // A new text (with its own mnemonic) leaves the key as it was.
    b->setText("&Kaydet");
    olan.clear();
    QTest::keyClick(alan, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(olan.filter("kaydet:").size(), 1);
    olan.clear();
    b->setEnabled(false);
    QTest::keyClick(alan, Qt::Key_S, Qt::ControlModifier);
    // Enabled again before it is hidden, so the second press tests hiding alone. The list is
    // checked once for both presses.
    b->setEnabled(true);
    b->hide();
    QTest::keyClick(alan, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(olan.filter("kaydet:").isEmpty());
}

// ---- Toast ----------------------------------------------------------------------------------

TEST_F(OrtakTemel, BildirimYeriVeRengi) {
    QWidget pencere;
    pencere.resize(400, 300);
    // The toast shows and places itself in its constructor and belongs to the window, so nothing
    // here deletes it.
    auto* b = new ortak::Bildirim(&pencere, "Excel dosyası kaydedildi.");
    const QSize s = b->size();
    EXPECT_EQ(b->parent(), &pencere);
    // Centred, with 48 pixels left below it. A toast 181 wide in a window of 400 starts at 109.5,
    // rounded down to 109.
    EXPECT_EQ(b->pos(), QPoint(int(std::floor((400 - s.width()) / 2.0)), 300 - s.height() - 48));
    EXPECT_TRUE(b->styleSheet().startsWith("background:#1E2329;color:white;border-radius:8px;"));
    EXPECT_EQ(b->styleSheet(),
              "background:#1E2329;color:white;border-radius:8px;padding:9px 16px;font-weight:500;");
    // isHidden is asked because the window itself is never shown, so isVisible would be false for
    // any child.
    EXPECT_FALSE(b->isHidden());
    EXPECT_EQ(b->textFormat(), Qt::PlainText);
    // Resizing the window does not move it.
    pencere.resize(800, 600);
    EXPECT_EQ(b->size(), s);
    EXPECT_EQ(b->pos().y(), 300 - s.height() - 48);

    // Wider than its window: x rounded toward minus infinity.
    QWidget dar;
    // Three pixels narrower than the toast: -3 / 2 is -1.5, which rounds down to -2, whereas
    // integer division would give -1.
    dar.resize(s.width() - 3, 100);
    auto* d = new ortak::Bildirim(&dar, "Excel dosyası kaydedildi.", 2600, "uyari");
    EXPECT_EQ(d->pos().x(), -2);
    EXPECT_TRUE(d->styleSheet().startsWith("background:#1E2329;"));

    auto* y = new ortak::Bildirim(&pencere, "Tamam", 100, "basari");
    EXPECT_TRUE(y->styleSheet().startsWith(QString("background:") + T::YESIL + ";"));
    auto* h = new ortak::Bildirim(&pencere, "", 100, "hata");
    EXPECT_TRUE(h->styleSheet().startsWith(QString("background:") + T::KIRMIZI + ";"));
    EXPECT_GT(h->width(), 30);  // an empty text still shows its padded box
}

TEST_F(OrtakTemel, BildirimOmru) {
    QWidget pencere;
    pencere.resize(400, 300);
    // A QPointer turns null when its object is deleted, so the toast's end can be watched without
    // touching freed memory.
    QPointer<QLabel> kisa = new ortak::Bildirim(&pencere, "Kısa", 150);
    QTest::qWait(50);  // not gone before its time
    EXPECT_FALSE(kisa.isNull());
    BEKLE_TRUE(kisa.isNull());

    // Through bildir: green, on the window of the widget, 2600 ms.
    QDialog dlg(&pencere);
    auto* ic = new QPushButton("x", &dlg);
    ortak::bildir(ic, "Kaydedildi.");
    // Without a widget there is no window to show on; the call does nothing and must not fail.
    ortak::bildir(nullptr, "Hiçbir yerde");
    const auto bul = [&] { return dlg.findChild<ortak::Bildirim*>(); };
    QPointer<QLabel> t = bul();
    ASSERT_FALSE(t.isNull());
    EXPECT_EQ(t->parent(), &dlg);
    // Limited to direct children, because a full search would go down into the dialog and find its
    // toast there.
    EXPECT_EQ(pencere.findChildren<ortak::Bildirim*>(Qt::FindDirectChildrenOnly).size(), 0);
    EXPECT_TRUE(t->styleSheet().startsWith(QString("background:") + T::YESIL + ";"));
    QTest::qWait(2400);  // not gone before its time
    EXPECT_FALSE(t.isNull());
    BEKLE_TRUE(t.isNull());
}

TEST_F(OrtakTemel, BildirimOncekininYerineGecer) {
    // Saves in quick succession: each toast replaces the window's previous one, so no two
    // lie on the same spot; another window's toast stays.
    QWidget pencere, baska;
    pencere.resize(400, 300);
    auto* ic = new QPushButton("x", &pencere);
    // A toast is a QLabel too; replacing by that type alone would delete this label as well.
    QPointer<QLabel> etiket = new QLabel("Kalır", &pencere);
    ortak::bildir(&baska, "Başka pencere");
    ortak::bildir(ic, "Birinci kayıt");
    QPointer<QLabel> ilk;
    for (QObject* c : pencere.children())
        if (auto* b = dynamic_cast<ortak::Bildirim*>(c)) ilk = b;
    ortak::bildir(ic, "İkinci kayıt", "hata");
    QList<ortak::Bildirim*> kalan;
    for (QObject* c : pencere.children())
        if (auto* b = dynamic_cast<ortak::Bildirim*>(c)) kalan << b;
    // No events are processed between the second bildir and these checks, so the old toast must be
    // deleted within the call. With deleteLater it would still be among the children.
    ASSERT_EQ(kalan.size(), 1);
    EXPECT_EQ(kalan[0]->text(), "İkinci kayıt");
    EXPECT_TRUE(ilk.isNull());
    EXPECT_FALSE(etiket.isNull());  // other labels of the window stay
    EXPECT_EQ(baska.findChildren<QLabel*>().size(), 1);
    // The replaced toast's time comes first and finds nothing to touch; the new one goes at its
    // own.
    QPointer<QLabel> yeni = kalan[0];
    BEKLE_TRUE(yeni.isNull());
}

TEST_F(OrtakTemel, BildirimPencereyleGider) {
    QPointer<QLabel> t;
    {
        // The window ends well before the 100 ms are over and takes the toast with it as its
        // child; the wait after the block outlasts that time.
        QWidget pencere;
        t = new ortak::Bildirim(&pencere, "Gidiyor", 100);
    }
    EXPECT_TRUE(t.isNull());
    QTest::qWait(200);  // the pending deletion finds nothing to touch
}

}  // namespace
