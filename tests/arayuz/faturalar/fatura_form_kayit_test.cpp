// Invoice form, loading, saving and the actions on the stored invoice: headings and
// buttons by state, the form's own checks and questions, drafts and issuing, the
// purchase number, cancelling, deleting, copying, the PDF and the main window's openers.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include "arayuz/tahsilat/odeme_form.h"
#include "cekirdek/belgeler.h"
#include "cekirdek/odeme.h"
#include "fatura_form_ortak.h"

using namespace fatura_form_test;
namespace F = fatura;

namespace {

class FaturaKayit : public FaturaFormTest {
  protected:
    // A stored invoice of one line (100 ₺ at 0 % VAT unless said otherwise).
    qint64 fatura(const QString& durum, const QString& yon = QStringLiteral("satis"), Kayit ek = {},
                  const QString& fiyat = QStringLiteral("100")) {
        Kayit f{
            {"yon", yon}, {"cari_id", yon == u"satis" ? musteri : tedarikci}, {"tarih", bugun()}};
        for (const auto& [k, d] : ek) f[k] = d;
        return F::kaydet(*v, f, {Kayit{{"ad", "Hizmet"}, {"fiyat", fiyat}, {"kdv_oran", 0}}},
                         durum);
    }
    static QStringList eylemler(const FaturaForm& f) {
        QStringList l;
        if (!f.islem->menu()) return l;
        for (QAction* a : f.islem->menu()->actions()) l << (a->isSeparator() ? "—" : a->text());
        return l;
    }
    static void sec(FaturaForm& f, const QString& metin) {
        for (QAction* a : f.islem->menu()->actions())
            if (a->text() == metin) return a->trigger();
        FAIL() << "no entry " << metin.toStdString();
    }
    // Types a priced line into the focused name editor.
    void fiyatli_kalem(FaturaForm& f, const QString& fiyat = QStringLiteral("100")) {
        f._odakla(f._satirlar().last().ad);
        kalem(QStringLiteral("Hizmet"), {}, fiyat);
    }
};

TEST_F(FaturaKayit, NewInvoiceAsItOpens) {
    auto f = ac();
    EXPECT_EQ(f->windowTitle(), "Yeni satış faturası");
    EXPECT_EQ(f->baslik->text(), "Yeni satış faturası");
    EXPECT_TRUE(f->durum->isHidden());
    EXPECT_TRUE(f->islem->isHidden());
    EXPECT_FALSE(f->taslak_b->isHidden());
    EXPECT_EQ(f->kes_b->text(), "Faturayı kes");
    EXPECT_EQ(f->tip->currentText(), "Satış");
    EXPECT_EQ(f->para->currentText(), "TRY");
    EXPECT_TRUE(f->kur_alan->isHidden());
    EXPECT_TRUE(f->diger->isHidden());
    EXPECT_EQ(f->tarih->iso(), bugun());
    EXPECT_EQ(f->vade->iso(), bugun());
    EXPECT_EQ(f->tablo->rowCount(), 1);
    EXPECT_EQ(odak(), f->cari);
    EXPECT_EQ(f->no_etiket->text(), "Fatura no");
    const QString yil = QString::number(QDate::currentDate().year());
    EXPECT_EQ(f->no->placeholderText(), "otomatik: " + F::sonraki_numara(*v, {}, yil));
    EXPECT_EQ(f->width(), 1180);
    // Ctrl+S presses the issue button (the button's own animated click).
    tus(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return kanca.son_metin() == "Cari seçin."; }, 3000));

    // The preview follows the year of the date.
    f->tarih->setIso(QStringLiteral("2031-02-03"));
    EXPECT_EQ(f->no->placeholderText(), "otomatik: " + F::sonraki_numara(*v, {}, "2031"));

    // Two clicks on the waybill button show and hide its row.
    QTest::mouseClick(f->diger_b, Qt::LeftButton);
    EXPECT_FALSE(f->diger->isHidden());
    QTest::mouseClick(f->diger_b, Qt::LeftButton);
    EXPECT_TRUE(f->diger->isHidden());

    auto a = ac(QStringLiteral("alis"), std::nullopt, std::nullopt, nullptr, std::nullopt,
                QStringLiteral("IADE"));
    EXPECT_EQ(a->baslik->text(), "Yeni alış faturası");
    EXPECT_EQ(a->no_etiket->text(), "Fatura no *");
    EXPECT_EQ(a->no->toolTip(), "Tedarikçinin fatura numarası");
    EXPECT_EQ(a->no->placeholderText(), "örn. ABC2026000000123");
    EXPECT_EQ(a->tip->currentText(), "İade");
    EXPECT_EQ(a->cari->count(), 3);  // empty entry, the supplier, the account of both kinds
    // The purchase reminder shows whatever the state.
    EXPECT_FALSE(a->uyari->isHidden());
    EXPECT_EQ(a->uyari->etiket->text(), "Tedarikçinin fatura numarasını girin.");
}

TEST_F(FaturaKayit, TheFormsOwnChecksAndQuestions) {
    auto f = ac();
    // No account: every save button says so and puts the focus on the picker.
    for (QPushButton* b : {f->taslak_b, f->pdf_b, f->kes_b}) {
        f->_odakla(f->_satirlar()[0].ad);
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(kanca.son_metin(), "Cari seçin.");
        EXPECT_EQ(kanca.kutular.last().ikon, QMessageBox::Critical);
        EXPECT_EQ(kanca.kutular.last().baslik, "Tarvelo Rizu");
        EXPECT_EQ(odak(), f->cari);
    }
    // Typed text that names no account is no account either.
    f->cari->setEditText(QStringLiteral("Ay Tic"));
    QTest::mouseClick(f->kes_b, Qt::LeftButton);
    EXPECT_EQ(kanca.son_metin(), "Cari seçin.");

    f->cari->setCari(musteri);
    f->_satirlar()[0].ad->setText(QStringLiteral("   "));
    QTest::mouseClick(f->kes_b, Qt::LeftButton);
    EXPECT_EQ(kanca.son_metin(), "En az bir kalem girin.");

    // Two lines without price: one question; "Vazgeç" leaves everything as it was.
    auto s = f->_satirlar();
    s[0].ad->setText(QStringLiteral("Bir"));
    f->_satirlar()[1].ad->setText(QStringLiteral("İki"));
    const int kutu = kanca.kutular.size();
    kanca.cevaplar << "Vazgeç";
    QTest::mouseClick(f->kes_b, Qt::LeftButton);
    ASSERT_EQ(kanca.kutular.size(), kutu + 1);
    const auto soru = kanca.kutular.last();
    EXPECT_EQ(soru.metin, "Fiyatı sıfır olan kalem var. Yine de kaydedilsin mi?");
    EXPECT_EQ(soru.dugmeler, (QStringList{"Kaydet", "Vazgeç"}));
    EXPECT_EQ(soru.varsayilan, "Kaydet");
    EXPECT_EQ(soru.ikon, QMessageBox::Question);
    EXPECT_TRUE(f->isVisible());
    // "Kaydet": a sales invoice of zero is refused by the core, the form stays open.
    kanca.cevaplar << "Kaydet";
    QTest::mouseClick(f->kes_b, Qt::LeftButton);
    EXPECT_EQ(kanca.son_metin(), "Fatura tutarı sıfır olamaz.");
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->fid);
    // The same lines on a return are saved.
    f->tip->setCurrentIndex(1);
    kanca.cevaplar << "Kaydet";
    QTest::mouseClick(f->kes_b, Qt::LeftButton);
    ASSERT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(F::getir(*v, *f->fid).metin("tip"), "IADE");

    // A foreign-currency invoice with an empty rate is refused by the form, which names
    // the rate field and puts the focus there.
    auto d = ac(QStringLiteral("satis"), std::nullopt, musteri);
    d->para->setCurrentText(QStringLiteral("EUR"));
    ASSERT_TRUE(bekle_kur(*d));  // the fake service has no rate
    d->kur->clear();
    fiyatli_kalem(*d);
    QTest::mouseClick(d->kes_b, Qt::LeftButton);
    EXPECT_EQ(kanca.son_metin(),
              "\"Kur (1 döviz = TL)\" alanında " + QDate::currentDate().toString("dd.MM.yyyy") +
                  " tarihi için EUR kuru yok. Kuru elle yazın ya da TCMB düğmesiyle "
                  "alın.");
    EXPECT_EQ(QApplication::focusWidget(), d->kur);
    EXPECT_EQ(v->deger(QStringLiteral("SELECT COUNT(*) FROM fatura")).toInt(), 1);
}

TEST_F(FaturaKayit, DraftThenIssuedWithItsNumber) {
    pencere();  // the payment goes through the main window
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    fiyatli_kalem(*f, QStringLiteral("250"));
    f->aciklama->setPlainText(QStringLiteral("  Mart işleri  "));
    QTest::mouseClick(f->taslak_b, Qt::LeftButton);
    ASSERT_EQ(f->result(), QDialog::Accepted);
    const qint64 fid = *f->fid;
    Kayit k = F::getir(*v, fid);
    EXPECT_EQ(k.metin("durum"), "taslak");
    EXPECT_TRUE(k.metin("no").isEmpty());
    EXPECT_EQ(k.metin("aciklama"), "Mart işleri");
    EXPECT_EQ(k.metin("vade"), gun(30));
    EXPECT_EQ(v->deger(QStringLiteral("SELECT COUNT(*) FROM hareket")).toInt(), 0);

    auto t = ac(QStringLiteral("alis"), fid);  // a stored invoice has its own direction
    EXPECT_EQ(t->yon, "satis");
    EXPECT_EQ(t->baslik->text(), "Satış faturası ");
    EXPECT_EQ(t->durum->text(), "Taslak");
    EXPECT_EQ(t->durum->objectName(), "rozet");
    EXPECT_EQ(t->durum->styleSheet(), "color:#C2410C;background:#FFEDD5;");
    EXPECT_FALSE(t->taslak_b->isHidden());
    EXPECT_EQ(t->kes_b->text(), "Faturayı kes");
    EXPECT_FALSE(t->islem->isHidden());
    EXPECT_EQ(eylemler(*t), (QStringList{"PDF", "Kopyala (yeni fatura)", "—", "Taslağı sil"}));
    EXPECT_EQ(t->cari->cari_id(), musteri);
    EXPECT_EQ(t->_satirlar()[0].fiyat->text(), "250,00");
    EXPECT_EQ(t->tablo->rowCount(), 2);
    EXPECT_NE(odak(), t->cari->lineEdit());  // a stored invoice sets no focus

    // Issued with Ctrl+S: numbered with the preview, posted to the account.
    const QString beklenen = t->no->placeholderText().mid(QStringLiteral("otomatik: ").size());
    t->_odakla(t->_satirlar()[0].ad);
    tus(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return t->result() == QDialog::Accepted; }, 3000));
    EXPECT_EQ(t->fid, fid);
    k = F::getir(*v, fid);
    EXPECT_EQ(k.metin("durum"), "kesildi");
    EXPECT_EQ(k.metin("no"), beklenen);
    EXPECT_EQ(cari::bakiye(*v, musteri), 25000);

    // Issued stays issued, whichever button saves it.
    auto i = ac(QStringLiteral("satis"), fid);
    EXPECT_EQ(i->baslik->text(), "Satış faturası " + beklenen);
    EXPECT_EQ(i->durum->text(), "Kesildi");
    EXPECT_TRUE(i->taslak_b->isHidden());
    EXPECT_EQ(i->kes_b->text(), "Kaydet");
    EXPECT_EQ(eylemler(*i), (QStringList{"PDF", "Tahsilat al", "Kopyala (yeni fatura)", "—",
                                         "Faturayı iptal et"}));
    i->_kaydet(QStringLiteral("taslak"));
    EXPECT_EQ(F::getir(*v, fid).metin("durum"), "kesildi");
    EXPECT_EQ(cari::bakiye(*v, musteri), 25000);

    // A typed number is stored trimmed; a number another open invoice of the account
    // has is refused with the form open.
    auto y = ac(QStringLiteral("satis"), std::nullopt, musteri);
    fiyatli_kalem(*y);
    y->no->setText("  " + beklenen + " ");
    QTest::mouseClick(y->kes_b, Qt::LeftButton);
    EXPECT_EQ(kanca.son_metin(), beklenen + " numaralı fatura bu cari için zaten kayıtlı.");
    EXPECT_TRUE(y->isVisible());
    EXPECT_FALSE(y->fid);
    y->no->setText(QStringLiteral(" ABC2026000000777 "));
    QTest::mouseClick(y->kes_b, Qt::LeftButton);
    ASSERT_EQ(y->result(), QDialog::Accepted);
    EXPECT_EQ(F::getir(*v, *y->fid).metin("no"), "ABC2026000000777");
}

TEST_F(FaturaKayit, PurchaseWithoutNumber) {
    auto f = ac(QStringLiteral("alis"), std::nullopt, tedarikci);
    fiyatli_kalem(*f);
    f->no->setText(QStringLiteral("   "));
    // Issuing asks; "Vazgeç" puts the focus into the number field.
    kanca.cevaplar << "Vazgeç";
    QTest::mouseClick(f->pdf_b, Qt::LeftButton);
    ASSERT_FALSE(kanca.kutular.isEmpty());
    EXPECT_EQ(kanca.son_metin(),
              "Tedarikçinin fatura numarası girilmedi. Numarasız kaydedilsin mi?");
    EXPECT_EQ(kanca.kutular.last().dugmeler, (QStringList{"Kaydet", "Vazgeç"}));
    EXPECT_EQ(odak(), f->no);
    EXPECT_FALSE(f->fid);
    kanca.cevaplar << "Kaydet";
    QTest::mouseClick(f->kes_b, Qt::LeftButton);
    ASSERT_EQ(f->result(), QDialog::Accepted);
    const Kayit k = F::getir(*v, *f->fid);
    EXPECT_EQ(k.metin("durum"), "kesildi");
    EXPECT_TRUE(k.bos("no"));

    // The draft button never asks.
    auto t = ac(QStringLiteral("alis"), std::nullopt, tedarikci);
    fiyatli_kalem(*t);
    const int n = kanca.kutular.size();
    QTest::mouseClick(t->taslak_b, Qt::LeftButton);
    EXPECT_EQ(kanca.kutular.size(), n);
    EXPECT_EQ(t->result(), QDialog::Accepted);
}

TEST_F(FaturaKayit, CancellingAndACancelledInvoice) {
    const qint64 fid = fatura(QStringLiteral("kesildi"));
    const qint64 oid = odeme::kaydet(
        *v, Kayit{{"yon", "tahsilat"}, {"cari_id", musteri}, {"tutar", "40"}, {"fatura_id", fid}});
    auto f = ac(QStringLiteral("satis"), fid);
    // Enter on the question chooses "Vazgeç".
    kanca.cevaplar << "";
    sec(*f, QStringLiteral("Faturayı iptal et"));
    const auto soru = kanca.kutular.last();
    EXPECT_EQ(soru.metin, "Fatura iptal edilsin mi? Cari hesaptan düşülür.");
    EXPECT_EQ(soru.dugmeler, (QStringList{"İptal et", "Vazgeç"}));
    EXPECT_EQ(soru.varsayilan, "Vazgeç");
    EXPECT_EQ(soru.ikon, QMessageBox::Warning);
    EXPECT_EQ(F::getir(*v, fid).metin("durum"), "kesildi");
    EXPECT_TRUE(f->isVisible());
    kanca.cevaplar << "İptal et";
    sec(*f, QStringLiteral("Faturayı iptal et"));
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(F::getir(*v, fid).metin("durum"), "iptal");
    EXPECT_EQ(cari::bakiye(*v, musteri), -4000);  // only the payment is left
    EXPECT_TRUE(odeme::getir(*v, oid).bos("fatura_id"));

    // Looked at, printed and copied, never saved.
    auto i = ac(QStringLiteral("satis"), fid);
    EXPECT_EQ(i->durum->text(), "İptal");
    EXPECT_EQ(i->durum->styleSheet(), "color:#DC2626;background:#FEE2E2;");
    for (QPushButton* b : {i->taslak_b, i->pdf_b, i->kes_b}) EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(i->taslak_b->isHidden());
    EXPECT_EQ(i->kes_b->text(), "Kaydet");
    EXPECT_EQ(eylemler(*i), (QStringList{"PDF", "Kopyala (yeni fatura)", "—"}));
    i->_odakla(i->_satirlar()[0].ad);
    const int kutu = kanca.kutular.size();
    tus(Qt::Key_S, Qt::ControlModifier);  // the shortcut of a disabled button does nothing
    QTest::qWait(300);
    EXPECT_TRUE(i->isVisible());
    EXPECT_EQ(kanca.kutular.size(), kutu);
    // Saving it by other means is the core's refusal.
    i->_kaydet(QStringLiteral("kesildi"));
    EXPECT_EQ(kanca.son_metin(), "İptal edilmiş fatura değiştirilemez.");
}

TEST_F(FaturaKayit, DeletingADraftAndRefusalsOfTheCore) {
    const qint64 fid = fatura(QStringLiteral("taslak"));
    auto f = ac(QStringLiteral("satis"), fid);
    kanca.cevaplar << "";
    sec(*f, QStringLiteral("Taslağı sil"));
    EXPECT_EQ(kanca.kutular.last().metin, "Taslak silinsin mi?");
    EXPECT_EQ(kanca.kutular.last().varsayilan, "Vazgeç");
    EXPECT_TRUE(f->isVisible());
    kanca.cevaplar << "Sil";
    sec(*f, QStringLiteral("Taslağı sil"));
    EXPECT_EQ(f->result(), QDialog::Accepted);
    EXPECT_EQ(v->deger(QStringLiteral("SELECT COUNT(*) FROM fatura")).toInt(), 0);
    EXPECT_EQ(v->deger(QStringLiteral("SELECT COUNT(*) FROM fatura_satir")).toInt(), 0);

    // The draft was issued elsewhere meanwhile: the refusal is an error box, the form
    // stays open; so for a cancel of an invoice gone meanwhile.
    const qint64 taslak = fatura(QStringLiteral("taslak"));
    auto g = ac(QStringLiteral("satis"), taslak);
    F::kes(*v, taslak);
    kanca.cevaplar << "Sil";
    sec(*g, QStringLiteral("Taslağı sil"));
    EXPECT_EQ(kanca.son_metin(), "Kesilmiş fatura silinmez; iptal edin.");
    EXPECT_EQ(kanca.kutular.last().ikon, QMessageBox::Critical);
    EXPECT_TRUE(g->isVisible());
    const qint64 kesik = fatura(QStringLiteral("kesildi"));
    auto h = ac(QStringLiteral("satis"), kesik);
    v->yaz(QStringLiteral("DELETE FROM fatura WHERE id=?"), {kesik});
    kanca.cevaplar << "İptal et";
    sec(*h, QStringLiteral("Faturayı iptal et"));
    EXPECT_EQ(kanca.son_metin(), "Fatura bulunamadı.");
    EXPECT_TRUE(h->isVisible());
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());
}

TEST_F(FaturaKayit, CopyFromTheFormAndTheMainWindowsOpeners) {
    AnaPencere& a = pencere();
    const qint64 fid = fatura(QStringLiteral("kesildi"), QStringLiteral("satis"),
                              Kayit{{"para", "TRY"},
                                    {"tip", "IADE"},
                                    {"irsaliye_no", "İRS-1"},
                                    {"irsaliye_tarih", "2020-01-02"},
                                    {"siparis_no", "SP-9"},
                                    {"aciklama", "Not"},
                                    {"vade", gun(3)},
                                    {"tarih", gun(-3)}});
    auto f = ac(QStringLiteral("satis"), fid, std::nullopt, &a);
    // The copy opens like a new invoice with the copied fields; saving it is announced.
    QStringList gorulen;
    kanca.pencere = [&](QDialog& d) {
        auto& k = dynamic_cast<FaturaForm&>(d);
        gorulen << (f->isVisible() ? "ilk açık" : "ilk kapalı") << k.baslik->text() << k.no->text()
                << k.tarih->iso() << k.vade->iso() << k.tip->currentData().toString()
                << k.irsaliye->text() << k.siparis->text() << k.aciklama->toPlainText()
                << QString::number(k.tablo->rowCount())
                << (k.islem->isHidden() ? "menüsüz" : "menülü")
                << (k.durum->isHidden() ? "rozetsiz" : "rozetli");
        EXPECT_EQ(k.cari->cari_id(), musteri);
        k.kes_b->click();
        return k.result();
    };
    ana_test::gunluk().clear();
    sec(*f, QStringLiteral("Kopyala (yeni fatura)"));
    EXPECT_EQ(f->result(), QDialog::Rejected);
    EXPECT_EQ(gorulen, (QStringList{"ilk kapalı", "Yeni satış faturası", "", bugun(), gun(30),
                                    "IADE", "İRS-1", "SP-9", "Not", "2", "menüsüz", "rozetsiz"}));
    EXPECT_EQ(v->deger(QStringLiteral("SELECT COUNT(*) FROM fatura")).toInt(), 2);
    EXPECT_TRUE(ana_test::gunluk().contains("yenile:cariler"));  // degisti ran

    // The main window's openers: a new invoice toasts, a rejected form announces nothing.
    kanca.pencere = [](QDialog& d) {
        auto& k = dynamic_cast<FaturaForm&>(d);
        k.cari->setCurrentIndex(1);
        k._satirlar()[0].ad->setText(QStringLiteral("Kalem"));
        k._satirlar()[0].fiyat->setText(QStringLiteral("5"));
        k.kes_b->click();
        return k.result();
    };
    ana_test::gunluk().clear();
    a.yeni_fatura(QStringLiteral("alis"));
    EXPECT_EQ(kanca.pencereler.last(), "FaturaForm");
    EXPECT_TRUE(ana_test::gunluk().contains("yenile:cariler"));
    EXPECT_FALSE(a.findChildren<ortak::Bildirim*>().isEmpty());
    EXPECT_EQ(v->deger(QStringLiteral("SELECT yon FROM fatura ORDER BY id DESC")).toString(),
              "alis");
    kanca.pencere = [](QDialog& d) {
        d.reject();
        return int(QDialog::Rejected);
    };
    ana_test::gunluk().clear();
    a.fatura_ac(fid);
    a.fatura_kopyala(fid);
    a.yeni_fatura();
    EXPECT_TRUE(ana_test::gunluk().isEmpty());
    kanca.pencere = [&](QDialog& d) {
        auto& k = dynamic_cast<FaturaForm&>(d);
        gorulen = {k.baslik->text(), k.yon};
        return int(QDialog::Accepted);
    };
    a.fatura_kopyala(v->deger(QStringLiteral("SELECT MAX(id) FROM fatura")).toLongLong());
    EXPECT_EQ(gorulen, (QStringList{"Yeni alış faturası", "alis"}));
    EXPECT_TRUE(ana_test::gunluk().contains("yenile:cariler"));
}

TEST_F(FaturaKayit, PdfOfTheInvoice) {
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    fiyatli_kalem(*f);
    QTest::mouseClick(f->pdf_b, Qt::LeftButton);
    ASSERT_EQ(f->result(), QDialog::Accepted);
    const Kayit k = F::getir(*v, *f->fid);
    const QString klasor =
        QFileInfo(v->yol).absolutePath() + QStringLiteral("/Çıktılar/Faturalar/");
    const QString yol = klasor + k.metin("no") + QStringLiteral(" Ay Ticaret.pdf");
    ASSERT_TRUE(QFile::exists(yol));
    ASSERT_EQ(kanca.acilanlar.size(), 1);
    EXPECT_EQ(kanca.acilanlar[0].toLocalFile(), QDir::toNativeSeparators(yol));
    const QString metin = yardim::calistir(QStringLiteral("pdftotext"), {yol, QStringLiteral("-")});
    EXPECT_TRUE(metin.contains(QStringLiteral("FATURA"))) << metin.toStdString();
    EXPECT_TRUE(metin.contains(k.metin("no")));

    // A draft is named "taslak"; the menu writes it too.
    const qint64 taslak = fatura(QStringLiteral("taslak"));
    auto t = ac(QStringLiteral("satis"), taslak);
    sec(*t, QStringLiteral("PDF"));
    const QString taslak_yol = klasor + QStringLiteral("taslak Ay Ticaret.pdf");
    EXPECT_TRUE(QFile::exists(taslak_yol));
    EXPECT_TRUE(yardim::calistir(QStringLiteral("pdftotext"), {taslak_yol, QStringLiteral("-")})
                    .contains(QStringLiteral("PROFORMA")));
    EXPECT_TRUE(t->isVisible());

    // A file that cannot be written: the message, the invoice saved, the form closed.
    QFile::remove(taslak_yol);
    ASSERT_TRUE(QDir().mkpath(taslak_yol));
    auto d = ac(QStringLiteral("satis"), taslak);
    const int acilan = kanca.acilanlar.size();
    d->tip->setCurrentIndex(1);
    QTest::mouseClick(d->taslak_b, Qt::LeftButton);  // the draft button writes no PDF
    ASSERT_EQ(d->result(), QDialog::Accepted);
    auto e = ac(QStringLiteral("satis"), taslak);
    e->_satirlar()[0].fiyat->setText(QStringLiteral("120"));
    e->_kaydet(QStringLiteral("taslak"), true);
    EXPECT_EQ(kanca.son_metin(), "PDF yazılamadı; aynı dosya başka bir programda açık olabilir.");
    EXPECT_EQ(e->result(), QDialog::Accepted);
    EXPECT_EQ(F::getir(*v, taslak).tam("odenecek"), 12000);
    EXPECT_EQ(kanca.acilanlar.size(), acilan);
}

TEST_F(FaturaKayit, LoadingStoredFields) {
    // Waybill box: shown for a number; a date alone is kept and shown too.
    const qint64 a = fatura(QStringLiteral("taslak"), QStringLiteral("satis"),
                            Kayit{{"irsaliye_no", "İ-7"}, {"irsaliye_tarih", "2026-01-05"}});
    const qint64 b = fatura(QStringLiteral("taslak"), QStringLiteral("satis"),
                            Kayit{{"irsaliye_tarih", "2026-01-06"}});
    auto f = ac(QStringLiteral("satis"), a);
    EXPECT_FALSE(f->diger->isHidden());
    EXPECT_EQ(f->irsaliye_tarih->iso(), "2026-01-05");
    auto g = ac(QStringLiteral("satis"), b);
    EXPECT_FALSE(g->diger->isHidden());
    QTest::mouseClick(g->taslak_b, Qt::LeftButton);
    EXPECT_EQ(F::getir(*v, b).metin("irsaliye_tarih"), "2026-01-06");
    // A waybill date typed without a number is kept; an untouched one is not stored.
    auto h = ac(QStringLiteral("satis"), std::nullopt, musteri);
    fiyatli_kalem(*h);
    EXPECT_TRUE(h->_baslik_verisi().bos("irsaliye_tarih"));
    h->irsaliye_tarih->setIso(QStringLiteral("2026-02-01"));
    EXPECT_EQ(h->_baslik_verisi().metin("irsaliye_tarih"), "2026-02-01");
    h->irsaliye->setText(QStringLiteral("  "));
    EXPECT_TRUE(h->_baslik_verisi().bos("irsaliye_no"));

    // An old withholding type loads as "Satış"; an unreadable rate loads as 1.
    const qint64 c = fatura(QStringLiteral("taslak"));
    v->yaz(QStringLiteral("UPDATE fatura SET tip='TEVKIFAT', kur='x', para='' WHERE id=?"), {c});
    v->yaz(QStringLiteral("UPDATE fatura_satir SET tevkifat_kod='601', tevkifat_oran='9/10', "
                          "aciklama='Not' WHERE fatura_id=?"),
           {c});
    auto t = ac(QStringLiteral("satis"), c);
    EXPECT_EQ(t->tip->currentText(), "Satış");
    EXPECT_EQ(t->para->currentText(), "TRY");
    EXPECT_EQ(t->kur->deger(), Ondalik(1));
    EXPECT_EQ(t->_satirlar()[0].ad->toolTip(), "Not\nEski kayıt: tevkifat 601 (9/10) korunuyor");
    const Kayit l = t->_satir_verisi()[0];
    EXPECT_EQ(l.metin("tevkifat_kod"), "601");
    EXPECT_EQ(l.metin("aciklama"), "Not");
    QTest::mouseClick(t->taslak_b, Qt::LeftButton);
    EXPECT_EQ(F::getir(*v, c).metin("tip"), "SATIS");
    EXPECT_EQ(F::satirlar(*v, c)[0].metin("tevkifat_oran"), "9/10");

    // The invoice's own account stays in the picker after it was deactivated.
    const qint64 d = fatura(QStringLiteral("kesildi"));
    v->yaz(QStringLiteral("UPDATE cari SET aktif=0 WHERE id=?"), {musteri});
    auto p = ac(QStringLiteral("satis"), d);
    EXPECT_EQ(p->cari->cari_id(), musteri);
    EXPECT_TRUE(p->cari_bilgi->text().startsWith("VKN 1234567890"));
    p->_satirlar()[0].fiyat->setText(QStringLiteral("150"));
    QTest::mouseClick(p->kes_b, Qt::LeftButton);
    ASSERT_EQ(p->result(), QDialog::Accepted);
    EXPECT_EQ(F::getir(*v, d).tam("odenecek"), 15000);
    // A new invoice does not offer it.
    auto n = ac();
    EXPECT_EQ(n->cari->findData(QVariant(qlonglong(musteri))), -1);
}

TEST_F(FaturaKayit, PaymentEntryFollowsTheSettlingDirection) {
    AnaPencere& a = pencere();
    const struct {
        const char* yon;
        const char* tip;
        const char* giris;
    } durumlar[] = {{"satis", "SATIS", "Tahsilat al"},
                    {"satis", "IADE", "Ödeme yap"},
                    {"alis", "SATIS", "Ödeme yap"},
                    {"alis", "IADE", "Tahsilat al"}};
    for (const auto& d : durumlar) {
        const qint64 fid = fatura(QStringLiteral("kesildi"), QString::fromLatin1(d.yon),
                                  Kayit{{"tip", d.tip}, {"no", QStringLiteral("N%1").arg(d.tip)}});
        auto f = ac(QStringLiteral("satis"), fid, std::nullopt, &a);
        EXPECT_EQ(eylemler(*f)[1], QString::fromUtf8(d.giris)) << d.yon << d.tip;
    }

    // The payment of an issued sales invoice: a collection for its account with the
    // unpaid rest; once saved, the pages and the account line are renewed.
    const qint64 fid =
        fatura(QStringLiteral("kesildi"), QStringLiteral("satis"), {}, QStringLiteral("300"));
    odeme::kaydet(
        *v, Kayit{{"yon", "tahsilat"}, {"cari_id", musteri}, {"tutar", "100"}, {"fatura_id", fid}});
    auto f = ac(QStringLiteral("satis"), fid, std::nullopt, &a);
    EXPECT_TRUE(f->cari_bilgi->text().contains("bakiye 200,00 ₺ B"))
        << f->cari_bilgi->text().toStdString();
    QStringList gorulen;
    kanca.pencere = [&](QDialog& d) {
        auto& o = dynamic_cast<OdemeForm&>(d);
        EXPECT_EQ(o.parentWidget(), f.get());  // over the invoice form, not behind it
        gorulen << o.yon->secili().value_or(QString())
                << QString::number(o.cari->cari_id().value_or(0)) << o.tutar->text()
                << QString::number(o.fatura->currentData().toLongLong());
        o._kaydet();
        return o.result();
    };
    ana_test::gunluk().clear();
    sec(*f, QStringLiteral("Tahsilat al"));
    EXPECT_EQ(gorulen,
              (QStringList{"tahsilat", QString::number(musteri), "200,00", QString::number(fid)}));
    EXPECT_EQ(F::odenen(*v, fid), 30000);
    EXPECT_TRUE(ana_test::gunluk().contains("yenile:cariler"));
    EXPECT_TRUE(f->cari_bilgi->text().contains("bakiye 0")) << f->cari_bilgi->text().toStdString();
    EXPECT_FALSE(f->findChildren<ortak::Bildirim*>().isEmpty());
    EXPECT_TRUE(a.findChildren<ortak::Bildirim*>(Qt::FindDirectChildrenOnly).isEmpty());
    EXPECT_TRUE(f->isVisible());  // the invoice form stays open
    // Paid in full: no amount is preset; a cancelled dialog renews nothing.
    kanca.pencere = [&](QDialog& d) {
        gorulen = {dynamic_cast<OdemeForm&>(d).tutar->text()};
        d.reject();
        return int(QDialog::Rejected);
    };
    ana_test::gunluk().clear();
    sec(*f, QStringLiteral("Tahsilat al"));
    EXPECT_EQ(gorulen, (QStringList{""}));
    EXPECT_TRUE(ana_test::gunluk().isEmpty());
}

}  // namespace

namespace {

// An invoice dated in the next year asks first, as the other forms do; "Vazgeç" saves nothing,
// no number is taken, and "Kaydet" saves it.
TEST_F(FaturaKayit, AnInvoiceOutsideTheWorkingYearAsksFirst) {
    const int yil = QDate::currentDate().year();
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    fiyatli_kalem(*f);
    f->tarih->setIso(QStringLiteral("%1-01-05").arg(yil + 1));
    const int kutu = kanca.kutular.size();
    kanca.cevaplar << "Vazgeç";
    QTest::mouseClick(f->kes_b, Qt::LeftButton);
    ASSERT_EQ(kanca.kutular.size(), kutu + 1);
    EXPECT_EQ(kanca.kutular.last().metin,
              QStringLiteral("Fatura tarihi çalışma yılı (%1) dışında. Başka yıla ait kayıt o "
                             "yılın dosyasına girilmelidir.\n\nYine de kaydedilsin mi?")
                  .arg(yil));
    EXPECT_EQ(kanca.kutular.last().dugmeler, (QStringList{"Kaydet", "Vazgeç"}));
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->fid);
    EXPECT_EQ(v->deger(QStringLiteral("SELECT COUNT(*) FROM fatura")).toInt(), 0);
    EXPECT_EQ(v->deger(QStringLiteral("SELECT COUNT(*) FROM hareket")).toInt(), 0);
    EXPECT_EQ(odak(), f->tarih);
    kanca.cevaplar << "Kaydet";
    QTest::mouseClick(f->kes_b, Qt::LeftButton);
    ASSERT_EQ(f->result(), QDialog::Accepted);
    ASSERT_TRUE(f->fid);
    const Kayit k = F::getir(*v, *f->fid);
    EXPECT_EQ(k.metin("tarih"), QStringLiteral("%1-01-05").arg(yil + 1));
    EXPECT_EQ(k.metin("no").mid(3, 4), QString::number(yil + 1));
    EXPECT_EQ(k.metin("no").right(9), "000000001");
}

// In a past year's file a new invoice is dated on that year's last day.
TEST_F(FaturaKayit, APastYearsFileDatesNewInvoicesOnItsLastDay) {
    const int yil = QDate::currentDate().year() - 1;
    donem::_meta_yaz(*v, QStringLiteral("calisma_yili"), yil);
    auto f = ac(QStringLiteral("satis"), std::nullopt, musteri);
    EXPECT_EQ(f->tarih->iso(), QStringLiteral("%1-12-31").arg(yil));
    EXPECT_TRUE(f->no->placeholderText().contains(QString::number(yil) + "000000001"))
        << f->no->placeholderText().toStdString();
    fiyatli_kalem(*f);
    const int kutu = kanca.kutular.size();
    QTest::mouseClick(f->kes_b, Qt::LeftButton);
    ASSERT_EQ(f->result(), QDialog::Accepted) << kanca.son_metin().toStdString();
    EXPECT_EQ(kanca.kutular.size(), kutu);  // nothing to ask
}

// An issued invoice with a linked collection, its price lowered below it: the core's refusal
// is shown, naming the collection, and the invoice stays as it was.
TEST_F(FaturaKayit, AnInvoiceEditedBelowItsCollectionIsRefused) {
    const qint64 fid = fatura(QStringLiteral("kesildi"));
    const qint64 oid = odeme::kaydet(*v, Kayit{{"yon", "tahsilat"},
                                               {"tarih", bugun()},
                                               {"cari_id", musteri},
                                               {"tutar", "100"},
                                               {"fatura_id", fid}});
    const QString no = odeme::getir(*v, oid).metin("no");
    auto f = ac(QStringLiteral("satis"), fid);
    yardim::yaz_bitir(f->_satirlar()[0].fiyat, QStringLiteral("10"));
    QTest::mouseClick(f->kes_b, Qt::LeftButton);
    EXPECT_EQ(kanca.son_metin(),
              "Bu faturaya bağlı kayıtlar 100,00 ₺ kapatıyor; faturanın yeni tutarı (10,00 ₺) "
              "bunun altında kalamaz. Bağlı kayıtlar: Tahsilat " +
                  no +
                  " (100,00 ₺). Önce fazla kalan kaydın faturayla bağını kaldırın ya da "
                  "tutarını düşürün.");
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(F::getir(*v, fid).tam("odenecek"), 10000);
    EXPECT_EQ(odeme::fatura_acigi(*v, fid), 0);
}

}  // namespace
