// The account detail view on a real data file, offscreen: header and balance, the period
// with its carried-over row, the tabs, the ledger menu with the core's refusals, the card,
// statements and letters, navigation back to the list.
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>

#include "arayuz/cariler/cariler_ortak.h"
#include "arayuz/cariler/ic.h"
#include "arayuz/ortak/kur_seridi.h"
#include "yardim/openpyxl.h"

using namespace cari_test;

namespace {

// Adds a shortcut to CariTest: the tests reach the detail view through the page, as a user does,
// so the page's stack and the view's account are set together.
class Detay : public CariTest {
  protected:
    CariDetay* ac(qint64 cid) {
        CarilerSayfasi* s = sayfa();
        s->ac(cid);
        return s->detay();
    }
};

}  // namespace

TEST_F(Detay, HeaderShowsTheAccountAsPlainText) {
    CariDetay* d = ac(lira);
    EXPECT_EQ(sayfa()->yigin->currentWidget(), d);
    // The title holds markup and an ampersand on purpose: it must show letter by letter, which the
    // plain text format of each header label guarantees.
    EXPECT_EQ(d->unvan->text(), "Işık Yapı & <b>Ltd</b>");
    for (QLabel* l : {d->unvan, d->tur, d->bilgi, d->bakiye, d->bakiye_alt})
        EXPECT_EQ(l->textFormat(), Qt::PlainText);
    EXPECT_EQ(d->tur->text(), "Müşteri");
    EXPECT_EQ(d->tur->objectName(), "rozet");
    // The badge's colours go with the kind of account: this pair for a customer, others below for
    // a supplier and for an account that is both.
    EXPECT_EQ(d->tur->styleSheet(), QStringLiteral("color:#3B48C9;background:#EEF2FF;"));
    EXPECT_EQ(d->bilgi->text(),
              QStringLiteral("C-001  ·  VKN 1234567890 (Kadıköy)  ·  0212 555 00 00  ·  "
                             "info@isik.com.tr  ·  İstanbul  ·  vade 30 gün"));
    EXPECT_EQ(d->bakiye->text(), QStringLiteral("682,50 ₺ B"));
    EXPECT_TRUE(d->bakiye->styleSheet().contains("color:#059669;"));
    EXPECT_EQ(d->bakiye_alt->text(), QStringLiteral("cari bize borçlu  ·  vadesi geçen 682,50 ₺"));
    // Over the risk limit.
    v->guncelle("cari", lira,
                Kayit{{"risk_limit", 50000}, {"vergi_no", "12345678901"}, {"vergi_dairesi", ""}});
    // The change went straight to the data file, so the open view shows it only after a reload.
    d->yenile();
    EXPECT_EQ(d->bakiye_alt->text(),
              QStringLiteral(
                  "cari bize borçlu  ·  vadesi geçen 682,50 ₺  ·  risk limiti (500,00 ₺) aşıldı"));
    EXPECT_TRUE(d->bilgi->text().contains(QStringLiteral("  ·  TCKN 12345678901  ·  ")));
    // Equal to the limit: not reported.
    v->guncelle("cari", lira, Kayit{{"risk_limit", 68250}});
    d->yenile();
    EXPECT_FALSE(d->bakiye_alt->text().contains("risk"));

    // Supplier, passive and both kinds.
    d = ac(tedarikci);
    EXPECT_EQ(d->tur->styleSheet(), QStringLiteral("color:#C2410C;background:#FFEDD5;"));
    EXPECT_EQ(d->bakiye->text(), QStringLiteral("1.000,00 ₺ A"));
    EXPECT_TRUE(d->bakiye->styleSheet().contains("color:#DC2626;"));
    EXPECT_EQ(d->bakiye_alt->text(),
              QStringLiteral("biz cariye borçluyuz  ·  vadesi geçen 1.000,00 ₺"));
    // The due date stands on the invoice and on its ledger row. Both are moved to a far date so
    // that they agree and nothing is overdue on any day the test runs.
    v->guncelle("fatura",
                v->deger("SELECT id FROM fatura WHERE cari_id=?", {tedarikci}).toLongLong(),
                Kayit{{"vade", "2099-01-01"}});
    v->q("UPDATE hareket SET vade='2099-01-01' WHERE cari_id=?", {tedarikci});
    d->yenile();
    EXPECT_EQ(d->bakiye_alt->text(), QStringLiteral("biz cariye borçluyuz"))
        << "nothing overdue yet";
    d = ac(pasif);
    EXPECT_EQ(d->tur->text(), QStringLiteral("Müşteri · pasif"));
    d = ac(bos);
    EXPECT_EQ(d->tur->text(), QStringLiteral("Müşteri + Tedarikçi"));
    EXPECT_EQ(d->tur->styleSheet(), QStringLiteral("color:#059669;background:#D1FAE5;"));
    EXPECT_EQ(d->bakiye->text(), QStringLiteral("0,00 ₺"));
    EXPECT_TRUE(d->bakiye->styleSheet().contains("color:#1E2433;"));
    EXPECT_EQ(d->bakiye_alt->text(), QStringLiteral("hesap kapalı"));
    // Empty fields leave no separator behind: with nothing but a code, the line is the code alone.
    EXPECT_EQ(d->bilgi->text(), "C-010");
    // With no open items the tab title carries no count, not "(0)".
    EXPECT_EQ(d->sek->tabText(1), "Açık kalemler");
}

TEST_F(Detay, ForeignAccountIsValuedAtTheStripsRateOnceItArrives) {
    CariDetay* d = ac(dolar);
    EXPECT_EQ(d->bakiye->text(), QStringLiteral("60,00 $ B"));
    // Without a rate the second line holds the ledger's lira balance only; the valuation is added
    // once a rate is there.
    EXPECT_EQ(d->bakiye_alt->text(),
              QStringLiteral("cari bize borçlu  ·  vadesi geçen 60,00 $\nTL defter: 2.060,00 ₺ B"));
    EXPECT_TRUE(d->bilgi->text().endsWith(QStringLiteral("hesap USD")));

    // A strip that holds a rate; the page re-values only while the detail is shown.
    KurSeridi::Ayar ayar;
    // The strip's sources are replaced by functions with fixed answers, so the expected lira
    // figure does not depend on the day's rates.
    ayar.tcmb = [] {
        doviz::KurListesi l;
        l.tarih = "19.12.2025";
        // The two rates differ so that the test can tell which one is used: the valuation below
        // works with the second, 34.5678.
        l.kurlar["USD"] = doviz::Kur{*Ondalik::oku(std::string_view("34.5")),
                                     *Ondalik::oku(std::string_view("34.5678"))};
        return l;
    };
    ayar.piyasa = [] { return doviz::KurListesi{}; };
    ayar.ilk_gecikme = 3600000;
    auto* serit = new KurSeridi(ayar);
    // The window's own strip is kept aside and put back before the test's strip is deleted, so the
    // window is not left with a pointer to a dead object.
    KurSeridi* eski = w->kur_seridi;
    w->kur_seridi = serit;
    serit->yenile("tcmb");
    // The rate arrives later through the event loop; revaluing before that would find none.
    ASSERT_TRUE(QTest::qWaitFor([&] { return serit->kur("USD").has_value(); }, 10000));
    w->show();
    sayfa()->kurlar_degisti();
    // 60 × 34,5678 = 2.074,068 → 2.074,07
    EXPECT_EQ(d->bakiye_alt->text(),
              QStringLiteral("cari bize borçlu  ·  vadesi geçen 60,00 $\nTL defter: "
                             "2.060,00 ₺ B  ·  bugünkü kurla (34,5678): 2.074,07 ₺ B"));
    // On the list side nothing reloads.
    sayfa()->yigin->setCurrentIndex(0);
    // The new name is a marker: had the rate change reloaded the hidden detail, the title would
    // read "Yeni ad".
    v->guncelle("cari", dolar, Kayit{{"unvan", "Yeni ad"}});
    sayfa()->kurlar_degisti();
    EXPECT_EQ(d->unvan->text(), "Global Trade Inc.");
    w->kur_seridi = eski;
    delete serit;
}

TEST_F(Detay, PeriodAddsTheCarriedRowAndBoundsInvoicesAndPayments) {
    CariDetay* d = ac(lira);
    // The full ledger's size is the reference for showing that dates alone filter nothing.
    const int tum = int(d->hareket->satirlar().size());
    EXPECT_EQ(d->faturalar->model()->rowCount(), 1);
    EXPECT_EQ(d->odemeler->model()->rowCount(), 2);
    // Dates change nothing while the period is off.
    d->bas->setIso("2025-02-01");
    d->bit->setIso("2025-02-12");
    EXPECT_EQ(d->hareket->satirlar().size(), tum);
    d->donem->setChecked(true);
    const Kayitlar l = d->hareket->satirlar();
    ASSERT_FALSE(l.isEmpty());
    // The carried row has exactly these keys, with no fatura_id or odeme_id. Code that reads
    // ledger rows must cope with their absence; here that means an empty menu and a double click
    // that does nothing.
    EXPECT_EQ(l[0].keys(),
              (QStringList{"id", "tarih", "belge_no", "aciklama", "vade", "borc", "alacak",
                           "bakiye", "tur", "pb", "pb_borc", "pb_alacak", "pb_bakiye"}));
    EXPECT_EQ(l[0].metin("aciklama"), "Devreden bakiye");
    // The row is dated on the first day of the period and holds the balance from before it, 700,00
    // B. Only the balance cell carries the amount; cells 3 and 4 stay blank.
    EXPECT_EQ(hucre(d->hareket, 0, 0), "01.02.2025");
    EXPECT_EQ(hucre(d->hareket, 0, 6), "700,00 B");
    EXPECT_EQ(hucre(d->hareket, 0, 4), "");
    EXPECT_EQ(hucre(d->hareket, 0, 3), "");
    EXPECT_TRUE(d->_hareket_menu(l[0]).isEmpty());
    d->_hareket_ac(l[0]);
    EXPECT_TRUE(kanca.kutular.isEmpty());
    EXPECT_EQ(d->faturalar->model()->rowCount(), 1);
    // One of the two payments falls after 12 February, so it drops out here and comes back when
    // the end moves to the 28th.
    EXPECT_EQ(d->odemeler->model()->rowCount(), 1);
    // Open items are read when their tab is shown, so the tab has to be current before its rows
    // are counted.
    d->sek->setCurrentWidget(d->acik);
    EXPECT_EQ(d->acik->model()->rowCount(), 3) << "open items ignore the period";
    // A date change while on reloads at once.
    d->bit->setIso("2025-02-28");
    EXPECT_EQ(d->odemeler->model()->rowCount(), 2);
    // A zero carry-over still gets its row.
    d->bas->setIso("2024-01-01");
    EXPECT_EQ(d->hareket->satirlar()[0].metin("aciklama"), "Devreden bakiye");
    EXPECT_EQ(hucre(d->hareket, 0, 6), "0,00");
    // Start after end: the opening row only.
    d->bas->setIso("2025-12-01");
    d->bit->setIso("2025-01-01");
    EXPECT_EQ(d->hareket->satirlar().size(), 1);
    EXPECT_EQ(d->faturalar->model()->rowCount(), 0);
    EXPECT_EQ(d->acik->model()->rowCount(), 3);
    // The period and the tab stay for the next account.
    d->sek->setCurrentIndex(3);
    d = ac(dolar);
    EXPECT_TRUE(d->donem->isChecked());
    EXPECT_EQ(d->sek->currentIndex(), 3);
    d->donem->setChecked(false);
    // With the period off, the ledger begins with a real entry again instead of the carried row.
    EXPECT_EQ(d->hareket->satirlar()[0].metin("tur"), "fatura");
}

TEST_F(Detay, TabsShowOpenItemsInvoicesAndPayments) {
    // The due dates are counted from today because the status texts are too; fixed dates would
    // change the expected texts from day to day.
    const QString bugun = QDate::currentDate().toString(Qt::ISODate);
    cari::duzeltme_ekle(*v, bos, 1000, "borc", bugun, "bugün", bugun);
    cari::duzeltme_ekle(*v, bos, 1000, "borc", bugun, "beş gün",
                        QDate::currentDate().addDays(5).toString(Qt::ISODate));
    cari::duzeltme_ekle(*v, bos, 1000, "borc", bugun, "geçmiş",
                        QDate::currentDate().addDays(-3).toString(Qt::ISODate));
    const qint64 taslak =
        fatura(bos, "2025-04-01", {satir("Kalem", "1", "10", 0)}, Kayit{{"tip", "IADE"}}, "taslak");
    // A cancelled payment stays in the list in grey, so it is still counted among the rows below.
    const qint64 iptal_o = odeme(bos, "2025-04-02", "5");
    odeme::iptal(*v, iptal_o);
    // The cheque is given no number, which shows as a dash in "No - · vade 30.06.2025".
    odeme(bos, "2025-04-03", "7", Kayit{{"sekil", "cek"}, {"evrak_vade", "2025-06-30"}});
    CariDetay* d = ac(bos);
    // The count in the title is known before the items are read, so it can be right while the
    // table is still empty.
    EXPECT_EQ(d->sek->tabText(1), "Açık kalemler (3)");
    EXPECT_EQ(d->acik->model()->rowCount(), 0) << "the items are read when their tab is shown";
    d->sek->setCurrentWidget(d->acik);
    EXPECT_EQ(d->acik->model()->rowCount(), 3);
    // The texts are collected first and looked up after, so the test does not depend on the order
    // of the rows.
    QStringList durum;
    for (int i = 0; i < 3; ++i) durum << hucre(d->acik, i, 6);
    EXPECT_TRUE(durum.contains("3 gün gecikti"));
    EXPECT_TRUE(durum.contains("bugün"));
    EXPECT_TRUE(durum.contains("5 gün var"));
    for (int i = 0; i < 3; ++i) {
        const QColor c = d->acik->model()->index(i, 6).data(Qt::ForegroundRole).value<QColor>();
        // Checks both ways: the overdue row is red, and the ones due today or later are not.
        EXPECT_EQ(c == QColor(tema::KIRMIZI), hucre(d->acik, i, 6) == "3 gün gecikti");
    }
    // A double click on an item without an invoice does nothing.
    Q_EMIT d->acik->doubleClicked(d->acik->model()->index(0, 0));
    EXPECT_TRUE(kanca.kutular.isEmpty());

    // Drafts are listed too, under their own state.
    ASSERT_EQ(d->faturalar->model()->rowCount(), 1);
    EXPECT_EQ(hucre(d->faturalar, 0, 2), "Satış");
    EXPECT_EQ(hucre(d->faturalar, 0, 3), "İade");
    EXPECT_EQ(hucre(d->faturalar, 0, 4), "Taslak");
    EXPECT_EQ(d->faturalar->satirlar()[0].tam("id"), taslak);
    // A type the view has no name for is shown as its raw code, not as a blank.
    v->q("UPDATE fatura SET tip='YENI' WHERE id=?", {taslak});
    d->yenile();
    EXPECT_EQ(hucre(d->faturalar, 0, 3), "YENI");

    ASSERT_EQ(d->odemeler->model()->rowCount(), 2);
    // The later payment comes first: the cheque of 3 April is row 0 and the cancelled one of 2
    // April is row 1.
    EXPECT_EQ(hucre(d->odemeler, 0, 4), QStringLiteral("No - · vade 30.06.2025"));
    EXPECT_EQ(hucre(d->odemeler, 0, 3), QStringLiteral("Çek"));
    EXPECT_EQ(hucre(d->odemeler, 1, 4), "Ana Kasa");
    EXPECT_EQ(hucre(d->odemeler, 1, 2), "Tahsilat");
    EXPECT_EQ(d->odemeler->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(),
              QColor("#9AA1AA"));
    // A live row sets no colour at all, so the table's normal text colour applies.
    EXPECT_FALSE(d->odemeler->model()->index(0, 0).data(Qt::ForegroundRole).isValid());
    // Opening a cancelled record only tells so.
    Q_EMIT d->odemeler->doubleClicked(d->odemeler->model()->index(1, 0));
    EXPECT_EQ(kutu_metinleri(), QStringList{"Bu kayıt iptal edilmiş."});
    // The other tables sort; the ledger does not.
    EXPECT_FALSE(d->hareket->isSortingEnabled());
    EXPECT_TRUE(d->acik->isSortingEnabled());
}

TEST_F(Detay, LedgerMenuByRowKindAndTheCoresRefusals) {
    CariDetay* d = ac(lira);
    // A copy, so the rows found here stay usable after the deletions below reload the table.
    const Kayitlar l = d->hareket->satirlar();
    // Finds the first matching row. With no match it records a failure and returns an empty
    // record, so the test runs on and reports the rest.
    auto bul = [&](const std::function<bool(const Kayit&)>& k) {
        for (const Kayit& r : l)
            if (k(r)) return r;
        ADD_FAILURE() << "no such row";
        return Kayit{};
    };
    const Kayit r_devir = bul([&](const Kayit& r) { return r.tam("id") == devir; });
    const Kayit r_dekont = bul([&](const Kayit& r) { return r.tam("id") == dekont; });
    const Kayit r_evrak = bul([&](const Kayit& r) { return r.tam("id") == evrak; });
    // An invoice's own row and its item lines both carry fatura_id; only the lines have "_kalem",
    // so the invoice row is the one without it.
    const Kayit r_fatura =
        bul([&](const Kayit& r) { return r.tam("fatura_id") && !r.contains("_kalem"); });
    const Kayit r_kalem = bul([&](const Kayit& r) { return r.contains("_kalem"); });
    const Kayit r_odeme = bul([&](const Kayit& r) { return r.tam("odeme_id") == tahsilat; });
    // The link decides the menu: a row tied to an invoice or a payment leads to that record, and
    // one tied to neither offers deletion. The carry-over and cheque rows below offer it too, and
    // there the core refuses.
    EXPECT_EQ(etiketler(d->_hareket_menu(r_dekont)), QStringList{"Dekontu sil"});
    EXPECT_EQ(etiketler(d->_hareket_menu(r_fatura)), QStringList{"Faturayı aç"});
    EXPECT_EQ(etiketler(d->_hareket_menu(r_kalem)), QStringList{"Faturayı aç"});
    EXPECT_EQ(etiketler(d->_hareket_menu(r_odeme)), QStringList{"Kaydı aç"});

    // Refused: carry-over and cheque state rows; the page reloads anyway.
    kanca.cevaplar = {"Sil"};
    sec(d->_hareket_menu(r_devir), "Dekontu sil", r_devir);
    ASSERT_EQ(kanca.kutular.size(), 2);
    EXPECT_EQ(kanca.kutular[0].metin, "Bu dekont silinsin mi?");
    EXPECT_EQ(kanca.kutular[0].dugmeler, (QStringList{"Sil", "Vazgeç"}));
    // Cancel is the default button, so a stray Enter deletes nothing.
    EXPECT_EQ(kanca.kutular[0].varsayilan, "Vazgeç");
    EXPECT_EQ(kanca.kutular[1].metin,
              QStringLiteral(
                  "Devir bakiyesi silinemez; önceki yılda düzeltip 'Devri yenile'yi kullanın."));
    EXPECT_EQ(kanca.kutular[1].ikon, QMessageBox::Critical);
    kanca.cevaplar = {"Sil"};
    sec(d->_hareket_menu(r_evrak), "Dekontu sil", r_evrak);
    EXPECT_EQ(kanca.kutular.last().metin,
              QStringLiteral("Bu kayıt bir çek / senet durumuna bağlı; evrak "
                             "durumunu tahsilat ekranından değiştirin."));
    // No: nothing.
    kanca.cevaplar = {"Vazgeç"};
    sec(d->_hareket_menu(r_dekont), "Dekontu sil", r_dekont);
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM hareket WHERE id=?", {dekont}).toInt(), 1);
    // Yes: deleted and shown.
    kanca.cevaplar = {"Sil"};
    sec(d->_hareket_menu(r_dekont), "Dekontu sil", r_dekont);
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM hareket WHERE id=?", {dekont}).toInt(), 0);
    EXPECT_EQ(d->hareket->satirlar().size(), l.size() - 1);
    // The deleted note was a debit of 500,00: 682,50 − 500,00 = 182,50.
    EXPECT_EQ(d->bakiye->text(), QStringLiteral("182,50 ₺ B"));
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());

    // Double click on a payment row reaches the main window's opener.
    odeme::iptal(*v, tahsilat);
    const int n = int(kanca.kutular.size());
    d->_hareket_ac(r_odeme);
    EXPECT_EQ(kanca.kutular.size(), n + 1);
    EXPECT_EQ(kanca.kutular.last().metin, "Bu kayıt iptal edilmiş.");
}

TEST_F(Detay, CardTabEscapesEveryValue) {
    // The note holds every character that matters in HTML: angle brackets, an ampersand and
    // quotes. The card is rich text, so an unescaped value would be taken as markup.
    v->guncelle("cari", lira, Kayit{{"notlar", "<script>x</script> & \"y\""}});
    CariDetay* d = ac(lira);
    const QString h = d->kart->text();
    EXPECT_EQ(d->kart->textFormat(), Qt::RichText);
    EXPECT_TRUE(h.startsWith(
        "<table cellspacing='6'><tr><td style='color:#6B7488;padding-right:18px'>Ünvan</td>"
        "<td>Işık Yapı &amp; &lt;b&gt;Ltd&lt;/b&gt;</td></tr>"))
        << h.toStdString();
    // The label cell carries a style attribute, so the bare tag must not occur; the next check
    // matches from the end of the tag and also shows both phone numbers joined by a slash.
    EXPECT_TRUE(h.contains("<td>Telefon</td>") == false);
    EXPECT_TRUE(h.contains(">Telefon</td><td>0212 555 00 00 / 0532 000 00 00</td>"));
    EXPECT_TRUE(h.contains(">Adres</td><td>Gül Sok. 3 Kadıköy İstanbul</td>"))
        << "Türkiye is left out";
    EXPECT_TRUE(h.contains(">Vade</td><td>30 gün</td>"));
    EXPECT_TRUE(h.contains(">Risk limiti</td><td>1.000,00 ₺</td>"));
    EXPECT_TRUE(h.contains(">Hesap para birimi</td><td>TRY</td>"));
    EXPECT_TRUE(h.contains("&lt;script&gt;x&lt;/script&gt; &amp; &quot;y&quot;"));
    EXPECT_FALSE(h.contains("<script>"));
    d = ac(dolar);
    // A country other than Türkiye is named, and here it is the whole address.
    EXPECT_TRUE(d->kart->text().contains(">Adres</td><td>Almanya</td>"));
    // Values that are not set show as a dash, so the card keeps the same rows for every account.
    EXPECT_TRUE(d->kart->text().contains(">Vade</td><td>—</td>"));
    EXPECT_TRUE(d->kart->text().contains(">Risk limiti</td><td>—</td>"));
    EXPECT_TRUE(d->kart->text().contains(">Yetkili</td><td>—</td>"));
}

TEST_F(Detay, StatementsAndLetterFromTheDetail) {
    CariDetay* d = ac(lira);
    // Set while the period is off, so the first statement must ignore them; the second one, with
    // the period on, must use them.
    d->bas->setIso("2025-02-01");
    d->bit->setIso("2025-02-28");
    menu_sec(d->diger_b, "Ekstre PDF (özet)");
    const QString cikti = QFileInfo(yol).absolutePath() + QStringLiteral("/Çıktılar/");
    // Characters not fit for a file name become underscores one by one: "<b>Ltd</b>" turns into
    // "_b_Ltd__b_", while the ampersand stays.
    const QString tum = cikti + "Ekstreler/Ekstre Işık Yapı & _b_Ltd__b_ " + bugun() + " ozet.pdf";
    ASSERT_TRUE(QFile::exists(tum));
    EXPECT_TRUE(pdf_metin(tum).contains(QStringLiteral("Eski borç")))
        << "without the period: the whole ledger";
    // The second statement gets the same name; with the first one removed, finding the file proves
    // that it was written anew.
    QFile::remove(tum);
    d->donem->setChecked(true);
    menu_sec(d->diger_b, "Ekstre PDF (özet)");
    ASSERT_TRUE(QFile::exists(tum));
    const QString donemli = pdf_metin(tum);
    // "Eski borç" lies before February, so in the period's statement it is no longer a row of its
    // own but part of the carried balance.
    EXPECT_TRUE(donemli.contains(QStringLiteral("Devreden bakiye"))) << donemli.toStdString();
    EXPECT_FALSE(donemli.contains(QStringLiteral("Eski borç")));
    menu_sec(d->diger_b, "Mutabakat mektubu PDF");
    const QString m = cikti + "Mutabakat/Mutabakat Işık Yapı & _b_Ltd__b_ " + bugun() + ".pdf";
    ASSERT_TRUE(QFile::exists(m));
    EXPECT_TRUE(pdf_metin(m).contains("682,50"));
    // Each document is opened once written: two statements and then the letter, which is why the
    // letter is at index 2.
    ASSERT_EQ(kanca.acilanlar.size(), 3);
    EXPECT_EQ(kanca.acilanlar[2].toLocalFile(), m);
    // A long title keeps the date in the name.
    v->guncelle("cari", lira, Kayit{{"unvan", QString(100, QChar(u'Ş'))}});
    d->yenile();
    menu_sec(d->diger_b, "Ekstre PDF (detaylı)");
    // The title is what gets cut, not the date: "Ekstre " takes 7 characters, and 80 − 7 − 9
    // leaves 64 of the 100 letters.
    const QString uzun = cikti + "Ekstreler/" + "Ekstre " + QString(80 - 7 - 9, QChar(u'Ş')) + " " +
                         bugun() + ".pdf";
    EXPECT_TRUE(QFile::exists(uzun)) << uzun.toStdString();
}

TEST_F(Detay, LedgerExportProposesTheTitle) {
    OPENPYXL_GEREKLI();
    CariDetay* d = ac(dolar);
    const QString hedef = tmp.yol("ekstre.xlsx");
    // The answer to the save question is given in advance and differs from the proposed path, so
    // the proposal and the written file are checked apart.
    kanca.kayit_cevaplari = {hedef};
    menu_sec(d->diger_b, "Hareketleri Excel'e aktar");
    ASSERT_EQ(kanca.kayit_sorulari.size(), 1);
    // The account's title ends in a full stop of its own, hence the two dots before the extension.
    EXPECT_TRUE(kanca.kayit_sorulari[0][1].endsWith("Çıktılar/Ekstre Global Trade Inc..xlsx"))
        << kanca.kayit_sorulari[0][1].toStdString();
    const QJsonObject k = yardim::kitap_dok(hedef);
    const QString ad = k["sayfalar"].toArray()[0].toString();
    const QJsonObject h = k[ad].toObject()["hucreler"].toObject();
    // The debit, credit and balance in the account's currency, which stands after them.
    EXPECT_EQ(h["H1"].toObject()["v"].toString(), "Para");
    EXPECT_EQ(h["H2"].toObject()["v"].toString(), "USD");
    EXPECT_EQ(h["J1"].toObject()["v"].toString(), "Kur");
    // Row 1 holds the headings, so a last row of 4 means three ledger entries.
    EXPECT_EQ(k[ad].toObject()["en_cok_satir"].toInt(), 4);
}

TEST_F(Detay, EscAndAMissingAccountReturnToTheList) {
    CarilerSayfasi* s = sayfa();
    w->show();
    // Esc works as a button's shortcut, and shortcuts reach only an active window; without this
    // wait the key could be lost.
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    s->ac(dolar);
    EXPECT_EQ(s->yigin->currentIndex(), 1);
    QTest::keyClick(w.get(), Qt::Key_Escape);
    // The button's shortcut animates a click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->yigin->currentIndex() == 0; }, 3000));
    // The back button.
    s->ac(dolar);
    s->detay()->geri->click();
    EXPECT_EQ(s->yigin->currentIndex(), 0);
    // A vanished account: back to the list without a message, the widgets kept.
    s->ac(bos);
    // The account is deleted underneath the open view, so the reload finds nothing to show.
    v->q("DELETE FROM cari WHERE id=?", {bos});
    s->detay()->yenile();
    EXPECT_EQ(s->yigin->currentIndex(), 0);
    // The labels keep the old account's text; the view is left as it was, not cleared or rebuilt.
    EXPECT_EQ(s->detay()->unvan->text(), "Sıfır Ticaret");
    EXPECT_TRUE(kanca.kutular.isEmpty());
    // Entering the page through the window while the detail shows returns to the list.
    s->ac(lira);
    // The page has to be left first, so that coming back counts as entering it.
    w->git("raporlar");
    w->git("cariler");
    EXPECT_EQ(s->yigin->currentIndex(), 0);
    // A data change reloads the shown detail.
    s->ac(lira);
    // The note is written straight to the file, and only degisti() tells the window. The credit of
    // 1000 kuruş takes 10,00 off 682,50.
    cari::duzeltme_ekle(*v, lira, 1000, "alacak", "2025-05-01");
    w->degisti();
    EXPECT_EQ(s->detay()->bakiye->text(), QStringLiteral("672,50 ₺ B"));
}

TEST_F(Detay, OpeningAVanishedAccountStaysOnTheList) {
    CarilerSayfasi* s = sayfa();
    // Another account is opened and left first, so the detail view already exists and could
    // wrongly keep that account.
    s->ac(lira);
    s->listeye_don();
    v->q("DELETE FROM cari WHERE id=?", {bos});
    // The window's opener (quick search) may still name it.
    w->cari_ac(bos);
    EXPECT_EQ(s->yigin->currentIndex(), 0);
    // No account is held after the failed opening, which is what lets the reload below leave the
    // list in place.
    EXPECT_FALSE(s->detay()->cid.has_value());
    EXPECT_TRUE(kanca.kutular.isEmpty());
    // A reload then leaves the list as it is.
    s->yenile();
    EXPECT_EQ(s->yigin->currentIndex(), 0);
}

TEST_F(Detay, LedgerDescriptionGetsTheRoomTheFixedColumnsDoNotNeed) {
    // A dollar account at the default window size: the fixed columns are as wide as their
    // content and no wider, and the description takes all the rest.
    odeme(dolar, "2025-03-12", "10",
          Kayit{{"para", "USD"}, {"kur", "36"}, {"aciklama", "Ödeme — Havale ile mart taksidi"}});
    CariDetay* d = ac(dolar);
    w->resize(1280, 800);
    w->show();
    ortak::Tablo* t = d->hareket;
    // Column widths are settled only once the window is laid out on screen, so they are read after
    // it is exposed and the pending events are handled.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QApplication::processEvents();
    QHeaderView* h = t->horizontalHeader();
    const auto gerek = [&](int i) {
        // QTableView makes sizeHintForColumn protected, while it is public in QAbstractItemView;
        // the cast gives access, and the virtual call still runs the table's own version. The
        // wider of content and heading is what a column needs.
        return std::max(static_cast<QAbstractItemView*>(t)->sizeHintForColumn(i),
                        h->sectionSizeHint(i));
    };
    const int aciklama = 2;
    // Ties the fixed index to its heading, so a change in the column order stops the test here
    // instead of measuring the wrong column.
    ASSERT_EQ(t->model()->headerData(aciklama, Qt::Horizontal).toString(), "Açıklama");
    int diger = 0;
    for (int i = 0; i < h->count(); ++i) {
        // Hidden columns take no room, and the description is judged by itself below.
        if (t->isColumnHidden(i) || i == aciklama) continue;
        diger += t->columnWidth(i);
        EXPECT_EQ(t->columnWidth(i), gerek(i))
            << t->model()->headerData(i, Qt::Horizontal).toString().toStdString();
    }
    // The description gets its full need or, if that is more than the view can give, all that the
    // other columns leave.
    EXPECT_GE(t->columnWidth(aciklama), std::min(gerek(aciklama), t->viewport()->width() - diger));
    EXPECT_GE(t->columnWidth(aciklama), 300);
    EXPECT_FALSE(t->horizontalScrollBar()->isVisible());
}

TEST_F(Detay, LongLedgerOpensAtItsLatestRowsAndReadsOlderOnesOnScrolling) {
    // 450 rows and an invoice with its lines among the earliest.
    fatura(bos, "2024-12-01", {satir("Çivi", "3", "2", 0), satir("Tel", "1", "5", 0)});
    // Four notes a day, from i / 4, and every third one a credit. The amounts 100 + i all differ,
    // so rows in the wrong order would give other running balances.
    for (int i = 0; i < 450; ++i)
        cari::duzeltme_ekle(*v, bos, 100 + i, i % 3 ? "borc" : "alacak",
                            QDate(2025, 1, 1).addDays(i / 4).toString(Qt::ISODate));
    pencere().show();
    CariDetay* d = ac(bos);
    d->kalem->setChecked(true);
    QApplication::processEvents();
    const int n_sayfa = cariler::DefterSayfasi::SAYFA;
    // A row for each statement row; only the latest page read.
    ASSERT_EQ(d->hareket->model()->rowCount(), 451);
    EXPECT_EQ(d->defter->okunan(), n_sayfa);
    // The table stands at its last row, the account's balance.
    QScrollBar* sb = d->hareket->verticalScrollBar();
    EXPECT_EQ(sb->value(), sb->maximum());
    // The same statement taken directly from the core, as the reference for the balance here and
    // for every row at the end.
    const cari::Ekstre e = cari::ekstre(*v, bos);
    EXPECT_EQ(d->hareket->satirlar().last().tam("bakiye"), e.bakiye);

    // Scrolled up a row at a time, the rows above are read on from those read, a page at a
    // time, and the rows on screen stay where they were as the invoice's lines come in. (At
    // the end the last row is whole and the first one cut.)
    sb->setValue(sb->maximum() - 1);
    QApplication::processEvents();
    int adim = 0;
    while (!d->defter->bitti()) {
        const int ilk = d->hareket->rowAt(0);
        // A row above the top one is needed for the next step up; at row 0 with pages still
        // unread, the loop would have no way on.
        ASSERT_GT(ilk, 0);
        const qint64 id = d->hareket->satirlar()[ilk].tam("id");
        sb->setValue(sb->value() - 1);
        QApplication::processEvents();
        // One step up puts the former top row second, even when rows were inserted above it. The
        // row is known by its id because its index shifts with such an insertion.
        EXPECT_EQ(d->hareket->satirlar()[d->hareket->rowAt(0) + 1].tam("id"), id) << ilk;
        // A bound on the steps, so a reading that stalls fails the test instead of hanging it.
        ASSERT_LT(++adim, 1000);
    }
    // Counts statement rows only; the invoice's lines are in the table but not in this number.
    EXPECT_EQ(d->defter->okunan(), 451);
    // Everything read: the rows and balances of the whole statement, lines under their invoice.
    Kayitlar tum = e.satirlar;
    tum = cariler::_kalemli(*v, tum);
    const Kayitlar l = d->hareket->satirlar();
    ASSERT_EQ(l.size(), tum.size());
    for (qsizetype i = 0; i < l.size(); ++i) {
        EXPECT_EQ(l[i].deger("id"), tum[i].deger("id")) << i;
        EXPECT_EQ(l[i].deger("pb_bakiye"), tum[i].deger("pb_bakiye")) << i;
        EXPECT_EQ(l[i].deger("aciklama"), tum[i].deger("aciklama")) << i;
    }
    EXPECT_TRUE(l[1].contains("_kalem"));

    // Leaving the detail lets go of its rows; opening it again starts at the end.
    sayfa()->listeye_don();
    // The rows are let go some time after the return to the list, so the check waits for it.
    BEKLE_EQ(d->hareket->model()->rowCount(), 0);
    d = ac(bos);
    EXPECT_EQ(d->defter->okunan(), n_sayfa);
    // An export takes the whole statement.
    d->defter->tumu();
    EXPECT_EQ(d->hareket->satirlar().size(), tum.size());
    EXPECT_TRUE(d->defter->bitti());
}
