#pragma once
// Shared parts of the document tests: the application object, a data file with a
// company card, and readers of the written PDF (poppler's tools).
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <memory>

#include "cekirdek/belgeler.h"
#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "yardim/yardim.h"

namespace belge_test {

// PDF needs a GUI application; created once for the test program.
class Uygulama : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char ad[] = "belgeler_test";
        static char* argv[] = {ad, nullptr};
        app = new QGuiApplication(argc, argv);
    }
    void TearDown() override { delete app; }
    QGuiApplication* app = nullptr;
};

inline QByteArray png(int w, int h, QColor renk = QColor("#1F4E79")) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(renk);
    QByteArray b;
    QBuffer buf(&b);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return b;
}

// Text of the PDF (or of one page) with runs of blanks made single.
inline QString metin(const QString& yol, int sayfa = 0) {
    QStringList a{"-layout", "-enc", "UTF-8"};
    if (sayfa > 0) a << "-f" << QString::number(sayfa) << "-l" << QString::number(sayfa);
    a << yol << "-";
    QString m = yardim::calistir("pdftotext", a);
    static const QRegularExpression bosluk("[ \\t]+"), bas("(?m)^ ");
    m.replace(bosluk, " ");
    m.replace(bas, "");
    return m;
}
// The text as one line: wrapped sentences read whole.
inline QString tek(QString m) {
    m.replace('\n', ' ');
    static const QRegularExpression bosluk("[ \\t]+");
    m.replace(bosluk, " ");
    return m;
}
inline QString bilgi(const QString& yol) { return yardim::calistir("pdfinfo", {yol}); }
inline int sayfa_sayisi(const QString& yol) {
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(bilgi(yol));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Each text is found after the one before it; answers the first that is not.
inline QString sira_hatasi(const QString& m, const QStringList& parcalar) {
    qsizetype k = 0;
    for (const QString& p : parcalar) {
        const qsizetype i = m.indexOf(p, k);
        if (i < 0) return "missing or out of order: \"" + p + "\"";
        k = i + p.size();
    }
    return {};
}
#define SIRALI(m, ...)                                                                          \
    do {                                                                                        \
        const QString h_ = belge_test::sira_hatasi(m, QStringList{__VA_ARGS__});                \
        EXPECT_TRUE(h_.isEmpty()) << h_.toStdString() << "\n---\n" << QString(m).toStdString(); \
    } while (0)

// A4 (portrait or landscape), author, title and the embedded DejaVu faces.
inline void ortak_kontrol(const QString& yol, const QString& baslik, bool yatay = false,
                          bool kalin = true) {
    ASSERT_TRUE(QFileInfo(yol).isFile()) << yol.toStdString();
    const QString b = bilgi(yol);
    EXPECT_TRUE(b.contains(QRegularExpression("Author:\\s+Tarvelo Rizu\\n"))) << b.toStdString();
    EXPECT_TRUE(b.contains(QRegularExpression(
        "Title:\\s+" + QRegularExpression::escape(baslik.trimmed()) + "\\s*\\n")))
        << baslik.toStdString() << "\n"
        << b.toStdString();
    const QString boyut = yatay ? R"(Page size:\s+84\d(\.\d+)? x 59\d(\.\d+)? pts \(A4\))"
                                : R"(Page size:\s+59\d(\.\d+)? x 84\d(\.\d+)? pts \(A4\))";
    EXPECT_TRUE(b.contains(QRegularExpression(boyut))) << b.toStdString();
    const QString f = yardim::calistir("pdffonts", {yol});
    EXPECT_TRUE(f.contains(QRegularExpression("DejaVuSans\\s"))) << f.toStdString();
    if (kalin) {
        EXPECT_TRUE(f.contains("DejaVuSans-Bold")) << f.toStdString();
    }
    for (const QString& satir : f.split('\n').mid(2)) {
        if (!satir.trimmed().isEmpty()) {
            EXPECT_TRUE(satir.contains(" yes ")) << "not embedded: " << satir.toStdString();
        }
    }
}

// An invoice line: name, quantity, price and VAT rate, "Adet" unless `ek` gives a unit.
inline Kayit satir(const QString& ad, const QString& miktar, const QString& fiyat, int kdv,
                   Kayit ek = {}) {
    ek.ayarla("ad", ad);
    ek.ayarla("miktar", miktar);
    ek.ayarla("fiyat", fiyat);
    ek.ayarla("kdv_oran", kdv);
    if (!ek.contains("birim")) ek.ayarla("birim", "Adet");
    return ek;
}

// A data file with a filled company card and logo.
class BelgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.gecerli());
        yol = tmp.yol("Örnek Ticaret 2025.kovd");
        v = std::make_unique<veri::Veri>(yol);
        v->firma_yaz(Kayit{{"unvan", "Örnek Ticaret & Oğulları Ltd. Şti."},
                           {"adres", "Atatürk Cad. No: 5\nKat 2"},
                           {"ilce", "Çankaya"},
                           {"il", "Ankara"},
                           {"vergi_dairesi", "Çankaya"},
                           {"vergi_no", "1234567890"},
                           {"tel", "0312 555 00 00"},
                           {"eposta", "bilgi@ornek.com.tr"},
                           {"web", "www.ornek.com.tr"},
                           {"mersis", "0123456789000015"},
                           {"iban", "TR12 0006 4000 0011 2345 6789 01"},
                           {"banka", "İş Bankası"},
                           {"logo", png(400, 100)}});
    }
    void TearDown() override {
        if (v) v->kapat();
    }

    qint64 hesap(const QString& unvan, const QString& pb = "TRY", Kayit ek = {}) {
        ek.ayarla("unvan", unvan);
        ek.ayarla("para", pb);
        return cari::ekle(*v, ek);
    }
    QString pdf(const QString& ad) const { return tmp.yol(ad); }

    yardim::GeciciKlasor tmp;
    QString yol;
    std::unique_ptr<veri::Veri> v;
};

}  // namespace belge_test
