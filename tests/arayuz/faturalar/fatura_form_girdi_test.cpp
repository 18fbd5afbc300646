// What is typed in an invoice line is what is kept: a unit price keeps its places (up to
// four), a discount outside 0..100 is refused with a mark and names the line, and a
// refused save leaves the file as it was. Through the real form; the file
// read back through a connection of its own, the PDF through pdftotext.
#include <QFile>
#include <QStyle>
#include <QStyleOptionFrame>

#include "arayuz/faturalar/fatura_form_ortak.h"
#include "cekirdek/belgeler.h"
#include "yardim/dosya_izi.h"
#include "yardim/yardim.h"

namespace {

using namespace fatura_form_test;

class FaturaGirdi : public FaturaFormTest {
  protected:
    // A sales invoice of one line named "Kalem" with the given figures, VAT 20 %.
    std::unique_ptr<FaturaForm> tek_kalem(const QString& miktar, const QString& fiyat,
                                          const QString& isk = {}) {
        auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
        const auto s = f->_satirlar()[0];
        yardim::yaz(s.ad, QStringLiteral("Kalem"));
        yardim::yaz_bitir(s.miktar, miktar);
        yardim::yaz_bitir(s.fiyat, fiyat);
        if (!isk.isEmpty()) yardim::yaz_bitir(s.isk, isk);
        s.kdv->setCurrentIndex(s.kdv->findData(20));
        return f;
    }
    QString dosyada(const QString& sql) const { return yardim::dosyada(yol, sql); }
};

// One field of the line typed: what it shows, its mark, what Save answers and stores.
struct Durum {
    char alan;  // the field under test: 'm' quantity, 'f' price, 'i' discount
    const char* ad;
    const char* miktar;
    const char* fiyat;
    const char* isk;
    const char* gosterilen;  // the typed field after editing
    const char* sorun;       // the refusal, or nullptr when saved
    const char* saklanan;    // miktar|fiyat|iskonto_oran|tutar|kdv of the stored line
};

TEST_F(FaturaGirdi, KalemAlanlariYazildigiGibiKalirYaIsaretlenir) {
    const Durum durumlar[] = {
        // Unit price: the places typed, two to four.
        {'f', "price 0,075", "1.000", "0,075", "", "0,075", nullptr, "1000|0.075|0.0000|7500|1500"},
        {'f', "price 3,335", "3", "3,335", "", "3,335", nullptr, "3|3.335|0.0000|1001|200"},
        {'f', "price 12,5", "2", "12,5", "", "12,50", nullptr, "2|12.50|0.0000|2500|500"},
        {'f', "price 1,2345", "1", "1,2345", "", "1,2345", nullptr, "1|1.2345|0.0000|123|25"},
        {'f', "price 1.250", "1", "1.250", "", "1.250,00", nullptr,
         "1|1250.00|0.0000|125000|25000"},
        {'f', "price +1.250", "1", "+1.250", "", "1.250,00", nullptr,
         "1|1250.00|0.0000|125000|25000"},
        {'f', "price five places", "1", "1,23456", "", "1,23456",
         "1. kalem, Birim fiyat: Virgülden sonra en çok 4 basamak yazılabilir.", nullptr},
        {'f', "price 12%5", "1", "12%5", "", "12%5",
         "1. kalem, Birim fiyat: Sayı okunamadı (ör. 1.250,50).", nullptr},
        // Quantity: never replaced (a zero one: fatura_form_sinir_test).
        {'m', "quantity 2,5", "2,5", "100", "", "2,5", nullptr, "2.5|100.00|0.0000|25000|5000"},
        // Discount: a share of the line, 0 to 100.
        {'i', "discount -10", "1", "100", "-10", "-10,00",
         "1. kalem, İsk. %: Sıfırdan küçük olamaz.", nullptr},
        {'i', "discount 150", "1", "100", "150", "150,00", "1. kalem, İsk. %: En çok 100 olabilir.",
         nullptr},
        {'i', "discount 100,5", "1", "100", "100,5", "100,50",
         "1. kalem, İsk. %: En çok 100 olabilir.", nullptr},
        {'i', "discount %18", "1", "100", "%18", "18,00", nullptr, "1|100.00|18.0000|8200|1640"},
        {'i', "discount 99", "1", "100", "99", "99,00", nullptr, "1|100.00|99.0000|100|20"},
        {'i', "discount 12,3456", "1", "100", "12,3456", "12,3456", nullptr,
         "1|100.00|12.3456|8765|1753"},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        const QString once = yardim::dosya_izi(yol);
        const int kutu = int(kanca.kutular.size());
        auto f = tek_kalem(QString::fromUtf8(d.miktar), QString::fromUtf8(d.fiyat),
                           QString::fromUtf8(d.isk));
        const auto s = f->_satirlar()[0];
        ortak::ParaGiris* alan = d.alan == 'm' ? s.miktar : d.alan == 'i' ? s.isk : s.fiyat;
        EXPECT_EQ(alan->text(), QString::fromUtf8(d.gosterilen));
        EXPECT_EQ(alan->objectName() == u"hatali", d.sorun != nullptr);
        f->taslak_b->click();
        if (d.sorun) {
            ASSERT_GT(kanca.kutular.size(), kutu);
            EXPECT_EQ(kanca.son_metin(), QString::fromUtf8(d.sorun));
            EXPECT_NE(f->result(), QDialog::Accepted);
            EXPECT_EQ(f->focusWidget(), alan);
            EXPECT_EQ(yardim::dosya_izi(yol), once);
            continue;
        }
        ASSERT_EQ(f->result(), QDialog::Accepted) << kanca.son_metin().toStdString();
        const QString fid = QString::number(*f->fid);
        EXPECT_EQ(yardim::dosyada_satirlar(
                      yol,
                      "SELECT miktar, fiyat, iskonto_oran, tutar, kdv FROM fatura_satir "
                      "WHERE fatura_id=" +
                          fid),
                  QStringList{QString::fromUtf8(d.saklanan)});
    }
}

// The core refuses what the form refuses.
TEST_F(FaturaGirdi, CekirdekAralikDisiIskontoyuReddeder) {
    const QString once = yardim::dosya_izi(yol);
    Kayit f{{"yon", "satis"}, {"cari_id", musteri}, {"tarih", bugun()}};
    const struct {
        Kayit satir;
        const char* mesaj;
    } durumlar[] = {
        {Kayit{{"ad", "Vida"}, {"miktar", "1"}, {"fiyat", "10"}, {"iskonto_oran", "-10"}},
         "1. kalem (Vida): İskonto oranı 0 ile 100 arasında olmalı."},
        {Kayit{{"ad", "Vida"}, {"miktar", "1"}, {"fiyat", "10"}, {"iskonto_oran", "100.01"}},
         "1. kalem (Vida): İskonto oranı 0 ile 100 arasında olmalı."},
    };
    for (const auto& d : durumlar) {
        try {
            fatura::kaydet(*v, f, {d.satir}, QStringLiteral("taslak"));
            ADD_FAILURE() << d.mesaj;
        } catch (const fatura::FaturaHatasi& e) {
            EXPECT_EQ(e.mesaj(), QString::fromUtf8(d.mesaj));
        }
    }
    EXPECT_EQ(yardim::dosya_izi(yol), once);
}

// The two worked invoices: stored, shown on the totals card and printed alike.
TEST_F(FaturaGirdi, KesirliFiyatKayittaKarttaVePdfteAyni) {
    const struct {
        const char* miktar;
        const char* fiyat;
        const char* isk;
        const char* satir;   // miktar|fiyat|brüt yok: iskonto|tutar|kdv
        QStringList kartta;  // ara toplam, genel toplam
        QStringList pdfte;
    } durumlar[] = {
        {"1.000",
         "0,075",
         "",
         "1000|0.075|0|7500|1500",
         {"75,00 ₺", "90,00 ₺"},
         {"0,075", "75,00", "15,00", "90,00"}},
        {"3",
         "3,335",
         "18",
         "3|3.335|180|821|164",
         {"10,01 ₺", "9,85 ₺"},
         {"3,335", "10,01", "1,80", "8,21", "1,64", "9,85"}},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.fiyat);
        auto f = tek_kalem(QString::fromUtf8(d.miktar), QString::fromUtf8(d.fiyat),
                           QString::fromUtf8(d.isk));
        const auto kart = toplamlar(*f);
        EXPECT_EQ(kart.value(QStringLiteral("Mal / hizmet toplamı")), d.kartta[0])
            << kart.keys().join(",").toStdString();
        EXPECT_EQ(kart.value(QStringLiteral("Genel toplam")), d.kartta[1]);
        f->kes_b->click();
        ASSERT_EQ(f->result(), QDialog::Accepted) << kanca.son_metin().toStdString();
        const QString fid = QString::number(*f->fid);
        EXPECT_EQ(yardim::dosyada_satirlar(yol,
                                           "SELECT miktar, fiyat, iskonto, tutar, kdv FROM "
                                           "fatura_satir WHERE fatura_id=" +
                                               fid),
                  QStringList{QString::fromUtf8(d.satir)});
        // Opened again: the line shows what was typed.
        auto g = ac(QStringLiteral("satis"), *f->fid);
        EXPECT_EQ(g->_satirlar()[0].fiyat->text(), QString::fromUtf8(d.fiyat));
        EXPECT_EQ(toplamlar(*g), kart);
        const QString pdf = tmp.yol(QStringLiteral("fatura_") + fid + QStringLiteral(".pdf"));
        belgeler::fatura_pdf(*v, *f->fid, pdf);
        const QString metin = yardim::calistir(
            QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        for (const QString& p : d.pdfte) EXPECT_TRUE(metin.contains(p)) << p.toStdString();
        // The price as typed, never rounded to kuruş.
        EXPECT_FALSE(metin.contains(QStringLiteral(" 0,08 "))) << metin.toStdString();
        EXPECT_FALSE(metin.contains(QStringLiteral(" 3,34 "))) << metin.toStdString();
    }
}

// A rate belongs to the currency it was given for; no rate is an empty, marked field, and
// the purchase invoice's header stays where it was while the note comes and goes.
TEST_F(FaturaGirdi, KurBaskaParayaGecmezVeNotBasligiKaydirmaz) {
    kanca.kur = [](const QString&, const QString&, const QString&) {
        return ortak::KurCevabi{std::nullopt, QStringLiteral("Kur alınamadı.")};
    };
    auto f = ac(QStringLiteral("alis"), std::nullopt, tedarikci);
    f->resize(1366, 740);
    f->para->setCurrentText(QStringLiteral("USD"));
    ASSERT_TRUE(bekle_kur(*f));
    QApplication::processEvents();
    ASSERT_TRUE(f->kur_notu->isVisible());
    EXPECT_EQ(f->kur->text(), "");
    EXPECT_EQ(f->kur->placeholderText(), "0");
    EXPECT_EQ(f->kur->objectName(), "hatali");
    // Room for a whole rate beside the note.
    EXPECT_GE(f->kur->width(), f->kur->fontMetrics().horizontalAdvance(QStringLiteral("34,5678")));
    const auto yerler = [&] {
        QList<QRect> l;
        for (QWidget* w : std::initializer_list<QWidget*>{f->cari, f->tarih, f->vade, f->no, f->tip,
                                                          f->para, f->kur, f->kur_dugme, f->tablo})
            l << QRect(w->mapTo(f.get(), QPoint(0, 0)), w->size());
        return l;
    };
    const QList<QRect> notlu = yerler();
    // Typed: the note goes, nothing moves.
    f->kur->setFocus();
    yardim::yaz(f->kur, QStringLiteral("30"));
    QApplication::processEvents();
    ASSERT_FALSE(f->kur_notu->isVisible());
    EXPECT_EQ(f->kur->objectName(), "");
    EXPECT_EQ(yerler(), notlu);

    // The rate typed for the dollar is no rate of the euro: emptied, marked, refused.
    f->para->setCurrentText(QStringLiteral("EUR"));
    ASSERT_TRUE(bekle_kur(*f));
    QApplication::processEvents();
    EXPECT_EQ(f->kur->text(), "");
    EXPECT_EQ(f->kur->objectName(), "hatali");
    EXPECT_EQ(yerler(), notlu);
    auto s = f->_satirlar()[0];
    yardim::yaz(s.ad, QStringLiteral("Kalem"));
    yardim::yaz_bitir(s.fiyat, QStringLiteral("10"));
    f->no->setText(QStringLiteral("A-1"));
    const QString once = yardim::dosya_izi(yol);
    f->kes_b->click();
    EXPECT_EQ(kanca.son_metin(), ortak::kur_yok_mesaji(QStringLiteral("Kur (1 döviz = TL)"),
                                                       QStringLiteral("EUR"), f->tarih->iso()));
    EXPECT_NE(f->result(), QDialog::Accepted);
    EXPECT_EQ(yardim::dosya_izi(yol), once);
    // Back to the dollar: the rate typed for it is gone too, never brought back.
    f->para->setCurrentText(QStringLiteral("USD"));
    ASSERT_TRUE(bekle_kur(*f));
    EXPECT_EQ(f->kur->text(), "");
    // Through lira: no "1,0000" for the next currency.
    f->para->setCurrentText(QStringLiteral("TRY"));
    f->para->setCurrentText(QStringLiteral("GBP"));
    ASSERT_TRUE(bekle_kur(*f));
    EXPECT_EQ(f->kur->text(), "");
    EXPECT_EQ(f->kur->objectName(), "hatali");
}

}  // namespace

namespace {

// The room a line edit has for its text: its contents less the padding and its margins.
int yazi_alani(const QLineEdit* e) {
    QStyleOptionFrame o;
    o.initFrom(e);
    o.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &o, e) : 0;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &o, e);
    return r.marginsRemoved(e->textMargins()).width() - 4;  // the edit's own side margins
}

}  // namespace

// A field shows its whole value or its beginning: the discount's longest value fits its
// box, and a long name shows its beginning once left.
TEST_F(FaturaGirdi, AlanlarDegeriTamYaDaBasindanGosterir) {
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    const auto s = f->_satirlar()[0];
    for (const char* isk : {"12,345", "99,9999", "100"}) {
        yardim::yaz_bitir(s.isk, QString::fromLatin1(isk));
        const auto sigar = [&] {
            return s.isk->fontMetrics().horizontalAdvance(s.isk->text()) <= yazi_alani(s.isk);
        };
        // The grid lays its editors out when the events run.
        EXPECT_TRUE(QTest::qWaitFor(sigar, 3000))
            << s.isk->text().toStdString() << " in " << s.isk->width() << " of "
            << f->tablo->columnWidth(K_ISK);
    }
    QString uzun = QStringLiteral("Su bazlı iç cephe boyası, ipek mat, 15 litre, beyaz");
    while (s.ad->fontMetrics().horizontalAdvance(uzun) < 2 * yazi_alani(s.ad))
        uzun += QStringLiteral(", küf önleyici");
    s.ad->setFocus();
    yardim::yaz(s.ad, uzun);
    ASSERT_GT(s.ad->fontMetrics().horizontalAdvance(uzun), yazi_alani(s.ad));
    EXPECT_EQ(s.ad->cursorPosition(), uzun.size());  // while typing: the end
    s.miktar->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !s.ad->hasFocus(); }, 3000));
    EXPECT_EQ(s.ad->cursorPosition(), 0);  // left: the beginning
    EXPECT_EQ(s.ad->text(), uzun);
}
