// The invoice list page inside the main window on a real data file, offscreen: layout,
// filters, columns, summary line, row menus, documents one by one and in bulk,
// cancelling and deleting.
#include "arayuz/faturalar/faturalar.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

#include "arayuz/ana/ana_ortak.h"
#include "arayuz/ortak/donem_secici.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/fatura.h"
#include "cekirdek/rapor.h"
#include "arayuz/faturalar/fatura_form.h"
#include "yardim/openpyxl.h"
#include "yardim/yardim.h"

using namespace ana_test;

namespace {

Sayfa* yapici(const QString& k, AnaPencere* a) {
    if (k == u"faturalar") return new FaturalarSayfasi(a);
    return deneme_sayfasi(k, a);
}

QStringList toastlar(QWidget* w) {
    QStringList l;
    for (auto* b : w->findChildren<QLabel*>())
        if (dynamic_cast<ortak::Bildirim*>(b)) l << b->text();
    return l;
}

// The menu's entries as the user sees them; "—" for a separator.
QStringList menu_metni(QMenu* m) {
    QStringList l;
    for (QAction* a : m->actions()) l << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return l;
}

QAction* menu_ogesi(QMenu* m, const QString& metin) {
    for (QAction* a : m->actions())
        if (a->text() == metin) return a;
    return nullptr;
}

class FaturalarTest : public AnaTest {
  protected:
    void SetUp() override {
        AnaTest::SetUp();
        musteri =
            v->ekle("cari", Kayit{{"unvan", "Acme / Ticaret: Ltd"}, {"vergi_no", "1234567890"}});
        tedarikci = v->ekle("cari", Kayit{{"unvan", "Ankara Tedarik"}});
        pencere(yapici);
        s = sayfa<FaturalarSayfasi>("faturalar");
        ASSERT_TRUE(s);
    }

    // An invoice of one line at 20 % VAT; `ek` adds or replaces header keys.
    qint64 fatura(const QString& yon, qint64 cari, const QString& tarih, const QString& fiyat,
                  const QString& durum = QStringLiteral("kesildi"), const Kayit& ek = {}) {
        Kayit f{{"yon", yon}, {"cari_id", cari}, {"tarih", tarih}};
        for (const auto& [k, d] : ek) f[k] = d;
        return fatura::kaydet(
            *v, f, {Kayit{{"ad", "Kalem"}, {"miktar", "1"}, {"fiyat", fiyat}, {"kdv_oran", 20}}},
            durum);
    }

    // Shows the page on all dates and reloads it.
    void goster() {
        w->git(QStringLiteral("faturalar"));
        s->donem->cb->setCurrentIndex(s->donem->cb->findData(QStringLiteral("tum")));
        s->yenile();
    }

    int satir_no(qint64 fid) const {
        const Kayitlar l = s->tablo->satirlar();
        for (int i = 0; i < l.size(); ++i)
            if (l[i].tam("id") == fid) return i;
        return -1;
    }
    Kayit satir(qint64 fid) const { return s->tablo->satirlar().value(satir_no(fid)); }
    QString hucre(qint64 fid, int kolon, int rol = Qt::DisplayRole) const {
        return s->tablo->model()
            ->data(s->tablo->model()->index(satir_no(fid), kolon), rol)
            .toString();
    }
    QColor renk(qint64 fid, int kolon) const {
        return s->tablo->model()
            ->data(s->tablo->model()->index(satir_no(fid), kolon), Qt::ForegroundRole)
            .value<QColor>();
    }
    QList<qint64> idler() const {
        QList<qint64> l;
        for (const Kayit& r : s->tablo->satirlar()) l << r.tam("id");
        return l;
    }
    void sec(const QList<qint64>& fidler) {
        s->tablo->clearSelection();
        for (qint64 f : fidler)
            s->tablo->selectionModel()->select(
                s->tablo->model()->index(satir_no(f), 0),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    // Chooses `metin` in the row menu of invoice `fid`.
    void menuden(qint64 fid, const QString& metin) {
        std::unique_ptr<QMenu> m(s->tablo->_menu_kur(satir(fid)));
        QAction* a = menu_ogesi(m.get(), metin);
        ASSERT_TRUE(a) << metin.toStdString();
        a->trigger();
    }
    QString klasor() const {
        return QFileInfo(yol).absolutePath() + QStringLiteral("/Çıktılar/Faturalar");
    }
    QStringList pdfler() const {
        return QDir(klasor()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }
    QString durum_of(qint64 fid) {
        return v->deger(QStringLiteral("SELECT durum FROM fatura WHERE id=?"), {fid}).toString();
    }
    QString no_of(qint64 fid) {
        return v->deger(QStringLiteral("SELECT no FROM fatura WHERE id=?"), {fid}).toString();
    }

    FaturalarSayfasi* s = nullptr;
    qint64 musteri = 0, tedarikci = 0;
};

}  // namespace

// ---- Frame and filters ----------------------------------------------------------------------

TEST_F(FaturalarTest, BuiltEmptyWithItsFiltersAndColumns) {
    // The constructor loads nothing.
    EXPECT_EQ(s->tablo->model()->rowCount(), 0);
    EXPECT_EQ(s->ozet->text(), QString());
    EXPECT_EQ(s->objectName(), QStringLiteral("sayfa"));
    EXPECT_EQ(s->yon->secili(), QStringLiteral("satis"));
    EXPECT_EQ(s->yon->dugmesi("satis")->text(), QStringLiteral("Satış faturaları"));
    EXPECT_EQ(s->yon->dugmesi("alis")->text(), QStringLiteral("Alış faturaları"));
    EXPECT_EQ(s->ara->placeholderText(), QStringLiteral("Cari, fatura no, vergi no…"));
    EXPECT_EQ(s->donem->cb->currentData().toString(), QStringLiteral("bu_yil"));
    QStringList durumlar, veriler;
    for (int i = 0; i < s->durum->count(); ++i) {
        durumlar << s->durum->itemText(i);
        veriler << s->durum->itemData(i).toString();
    }
    EXPECT_EQ(durumlar, (QStringList{"Tüm durumlar", "Kesilenler", "Taslaklar", "İptaller"}));
    EXPECT_EQ(veriler, (QStringList{"", "kesildi", "taslak", "iptal"}));
    EXPECT_EQ(s->durum->currentIndex(), 0);
    EXPECT_EQ(s->disa_b->text(), QStringLiteral("Dışa aktar"));
    EXPECT_EQ(menu_metni(s->disa_b->menu()),
              (QStringList{"Listeyi Excel'e aktar", "Seçilileri PDF yap"}));
    EXPECT_EQ(s->yeni_b->text(), QStringLiteral("Yeni satış faturası"));
    EXPECT_EQ(s->yeni_b->toolTip(), QStringLiteral("Yeni satış faturası  (F2)"));
    EXPECT_EQ(s->yeni_b->objectName(), QStringLiteral("birincil"));
    QStringList basliklar;
    for (int i = 0; i < s->tablo->model()->columnCount(); ++i)
        basliklar << s->tablo->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(basliklar, (QStringList{"Tarih", "Fatura no", "Cari", "Tip", "Açıklama", "Vade",
                                      "Durum", "Tutar"}));

    goster();
    EXPECT_EQ(s->ozet->text(),
              QStringLiteral("0 fatura  ·  kesilen toplam 0,00 ₺ (TL karşılığı)  ·  KDV 0,00 ₺"));
}

TEST_F(FaturalarTest, DirectionSearchPeriodAndStateFilterTheList) {
    const qint64 s1 = fatura("satis", musteri, "2025-03-10", "1000");
    const qint64 s2 = fatura("satis", tedarikci, "2025-05-02", "50", "taslak");
    const qint64 s3 = fatura("satis", musteri, "2025-06-20", "70", "kesildi",
                             {{"aciklama", "Haziran bakım hizmeti"}});
    const qint64 a1 = fatura("alis", tedarikci, "2025-04-01", "300", "kesildi", {{"no", "A-17"}});
    goster();
    // Newest first, sales only.
    EXPECT_EQ(idler(), (QList<qint64>{s3, s2, s1}));

    // Clicking the purchase option reloads with the purchases and renames the button.
    QTest::mouseClick(s->yon->dugmesi("alis"), Qt::LeftButton);
    EXPECT_EQ(idler(), (QList<qint64>{a1}));
    EXPECT_EQ(s->yeni_b->text(), QStringLiteral("Yeni alış faturası"));
    EXPECT_EQ(s->yeni_b->toolTip(), QStringLiteral("Yeni satış faturası  (F2)"));
    QTest::mouseClick(s->yon->dugmesi("satis"), Qt::LeftButton);
    EXPECT_EQ(s->yeni_b->text(), QStringLiteral("Yeni satış faturası"));

    // The search reloads once, after the box's delay; it matches title, number,
    // tax number and description.
    yardim::yaz(s->ara, QStringLiteral("bakım"));
    EXPECT_EQ(idler().size(), 3);
    EXPECT_TRUE(bekle([&] { return idler() == QList<qint64>{s3}; }, 3000));
    s->ara->clear();
    yardim::yaz(s->ara, QStringLiteral("1234567890"));
    EXPECT_TRUE(bekle([&] { return idler() == (QList<qint64>{s3, s1}); }, 3000));
    s->ara->clear();
    EXPECT_TRUE(bekle([&] { return idler().size() == 3; }, 3000));

    // State combo.
    s->durum->setCurrentIndex(s->durum->findData(QStringLiteral("taslak")));
    EXPECT_EQ(idler(), (QList<qint64>{s2}));
    s->durum->setCurrentIndex(s->durum->findData(QStringLiteral("kesildi")));
    EXPECT_EQ(idler(), (QList<qint64>{s3, s1}));
    s->durum->setCurrentIndex(0);

    // A custom range includes both ends; editing a date reloads.
    s->donem->cb->setCurrentIndex(s->donem->cb->findData(QStringLiteral("ozel")));
    s->donem->bas->setIso(QStringLiteral("2025-05-02"));
    s->donem->bit->setIso(QStringLiteral("2025-06-20"));
    EXPECT_EQ(idler(), (QList<qint64>{s3, s2}));
    s->donem->bas->setIso(QStringLiteral("2025-05-03"));
    EXPECT_EQ(idler(), (QList<qint64>{s3}));
    // "Bu yıl" is a year without these invoices.
    s->donem->cb->setCurrentIndex(s->donem->cb->findData(QStringLiteral("bu_yil")));
    EXPECT_TRUE(idler().isEmpty());
}

TEST_F(FaturalarTest, FilterPresetsTheDirectionWithoutReloading) {
    const qint64 a1 = fatura("alis", tedarikci, "2025-04-01", "300");
    const qint64 s1 = fatura("satis", musteri, "2025-04-01", "100");
    goster();
    EXPECT_EQ(idler(), (QList<qint64>{s1}));
    s->filtre(QStringLiteral("alis"));
    EXPECT_EQ(s->yon->secili(), QStringLiteral("alis"));
    EXPECT_EQ(idler(), (QList<qint64>{s1}));  // the caller reloads
    s->filtre(QStringLiteral("tum"));
    EXPECT_EQ(s->yon->secili(), QStringLiteral("alis"));
    // Through the main window the filter is followed by a reload.
    w->git(QStringLiteral("faturalar"), QStringLiteral("alis"));
    EXPECT_EQ(idler(), (QList<qint64>{a1}));
    EXPECT_EQ(s->yeni_b->text(), QStringLiteral("Yeni alış faturası"));
}

// ---- Columns and summary line ----------------------------------------------------------------

TEST_F(FaturalarTest, ColumnsShowNumbersTypesStatesAndColours) {
    const QString uzun =
        QStringLiteral("bir iki  üç\ndört beş altı yedi sekiz dokuz on on_bir on_iki on_üç");
    const qint64 taslak = fatura("satis", musteri, "2025-03-01", "10", "taslak",
                                 {{"aciklama", uzun}, {"vade", "2025-04-01"}});
    const qint64 kesik = fatura("satis", musteri, "2025-03-02", "1000");
    const qint64 iade = fatura("satis", musteri, "2025-03-03", "100", "kesildi", {{"tip", "IADE"}});
    const qint64 iptal = fatura("satis", musteri, "2025-03-04", "100");
    fatura::iptal(*v, iptal);
    const qint64 eski = fatura("satis", musteri, "2025-03-05", "100");
    const qint64 bilinmez = fatura("satis", musteri, "2025-03-06", "100");
    v->yaz(QStringLiteral("UPDATE fatura SET tip='TEVKIFAT' WHERE id=?"), {eski});
    v->yaz(QStringLiteral("UPDATE fatura SET tip='OZEL', durum='arsiv' WHERE id=?"), {bilinmez});
    goster();

    EXPECT_EQ(hucre(taslak, 0), QStringLiteral("01.03.2025"));
    EXPECT_EQ(hucre(taslak, 1), QStringLiteral("—"));
    EXPECT_EQ(hucre(kesik, 1), no_of(kesik));
    EXPECT_FALSE(no_of(kesik).isEmpty());
    EXPECT_EQ(hucre(taslak, 2), QStringLiteral("Acme / Ticaret: Ltd"));
    EXPECT_EQ(hucre(kesik, 3), QStringLiteral("Satış"));
    EXPECT_EQ(hucre(iade, 3), QStringLiteral("İade"));
    EXPECT_EQ(hucre(eski, 3), QStringLiteral("Satış"));
    EXPECT_EQ(hucre(bilinmez, 3), QStringLiteral("OZEL"));
    EXPECT_EQ(hucre(bilinmez, 6), QStringLiteral("arsiv"));
    // Twelve words, blanks and breaks folded, the whole text as the tooltip.
    EXPECT_EQ(hucre(taslak, 4),
              QStringLiteral("bir iki üç dört beş altı yedi sekiz dokuz on on_bir on_iki …"));
    EXPECT_EQ(hucre(taslak, 4, Qt::ToolTipRole), uzun);
    EXPECT_EQ(hucre(kesik, 4), QString());
    EXPECT_EQ(hucre(kesik, 4, Qt::ToolTipRole), QString());
    EXPECT_EQ(hucre(taslak, 5), QStringLiteral("01.04.2025"));
    EXPECT_EQ(hucre(taslak, 6), QStringLiteral("Taslak"));
    EXPECT_EQ(hucre(kesik, 6), QStringLiteral("Kesildi"));
    EXPECT_EQ(hucre(iptal, 6), QStringLiteral("İptal"));
    EXPECT_EQ(hucre(kesik, 7), QStringLiteral("1.200,00 ₺"));

    // State colours go before the faded grey of a cancelled row.
    EXPECT_EQ(renk(taslak, 6), QColor(tema::TURUNCU));
    EXPECT_EQ(renk(iptal, 6), QColor(tema::KIRMIZI));
    EXPECT_FALSE(renk(kesik, 6).isValid());
    EXPECT_FALSE(renk(kesik, 2).isValid());
    const QColor gri = renk(iptal, 2);
    EXPECT_TRUE(gri.isValid());
    EXPECT_EQ(renk(iptal, 7), gri);
    EXPECT_TRUE(satir(iptal).deger("_soluk").toBool());
    EXPECT_FALSE(satir(kesik).deger("_soluk").toBool());
}

TEST_F(FaturalarTest, SummaryCountsIssuedRowsReturnsNegativeAndVatInLira) {
    // The example of a sale, a return and a draft.
    fatura("satis", musteri, "2025-03-01", "1000");                               // 1.200 / 200
    fatura("satis", musteri, "2025-03-02", "100", "kesildi", {{"tip", "IADE"}});  // 120 / 20
    const qint64 taslak = fatura("satis", musteri, "2025-03-03", "500", "taslak");
    goster();
    EXPECT_EQ(s->ozet->text(), QStringLiteral("3 fatura  ·  kesilen toplam 1.080,00 ₺ (TL "
                                              "karşılığı)  ·  KDV 180,00 ₺  ·  1 taslak"));

    // A sale in euros adds its lira amount to the total and its VAT in lira to the VAT:
    // 20,00 € at 35 is 700,00 ₺.
    const qint64 euro =
        fatura("satis", musteri, "2025-03-04", "100", "kesildi", {{"para", "EUR"}, {"kur", "35"}});
    EXPECT_EQ(v->deger("SELECT tl_tutar FROM fatura WHERE id=?", {euro}).toLongLong(), 420000);
    // A cancelled one is counted and summed nowhere.
    const qint64 iptal = fatura("satis", musteri, "2025-03-05", "999");
    fatura::iptal(*v, iptal);
    s->yenile();
    EXPECT_EQ(hucre(euro, 7), QStringLiteral("120,00 €"));
    EXPECT_EQ(s->ozet->text(), QStringLiteral("5 fatura  ·  kesilen toplam 5.280,00 ₺ (TL "
                                              "karşılığı)  ·  KDV 880,00 ₺  ·  1 taslak"));

    // Drafts only: both sums zero.
    s->durum->setCurrentIndex(s->durum->findData(QStringLiteral("taslak")));
    EXPECT_EQ(s->ozet->text(), QStringLiteral("1 fatura  ·  kesilen toplam 0,00 ₺ (TL "
                                              "karşılığı)  ·  KDV 0,00 ₺  ·  1 taslak"));
    EXPECT_EQ(idler(), (QList<qint64>{taslak}));
    // Cancelled only: every row faded, no drafts piece.
    s->durum->setCurrentIndex(s->durum->findData(QStringLiteral("iptal")));
    EXPECT_EQ(s->ozet->text(),
              QStringLiteral("1 fatura  ·  kesilen toplam 0,00 ₺ (TL karşılığı)  ·  KDV 0,00 ₺"));
}

TEST(FaturaOzeti, TableOfRows) {
    yardim::GeciciKlasor k;
    veri::Veri v(k.yol("Firma 2025.kovd"));
    auto r = [](const char* durum, const char* tip, qint64 tl, qint64 kdv, const char* para) {
        return Kayit{
            {"durum", durum}, {"tip", tip}, {"tl_tutar", tl}, {"kdv", kdv}, {"para", para}};
    };
    struct Durum {
        Kayitlar satirlar;
        const char* beklenen;
    };
    const QList<Durum> durumlar{
        {{}, "0 fatura  ·  kesilen toplam 0,00 ₺ (TL karşılığı)  ·  KDV 0,00 ₺"},
        // Returns only: negative sums.
        {{r("kesildi", "IADE", 12000, 2000, "TRY"), r("kesildi", "IADE", 120000, 20000, "TRY")},
         "2 fatura  ·  kesilen toplam -1.320,00 ₺ (TL karşılığı)  ·  KDV -220,00 ₺"},
        // An old withholding invoice counts like a sale.
        {{r("kesildi", "TEVKIFAT", 50000, 5000, "TRY")},
         "1 fatura  ·  kesilen toplam 500,00 ₺ (TL karşılığı)  ·  KDV 50,00 ₺"},
        // Drafts and cancelled invoices are counted, not summed.
        {{r("kesildi", "IADE", 35000, 1000, "TRY"), r("taslak", "SATIS", 9, 9, "TRY"),
          r("taslak", "SATIS", 9, 9, "TRY"), r("iptal", "SATIS", 9, 9, "TRY")},
         "4 fatura  ·  kesilen toplam -350,00 ₺ (TL karşılığı)  ·  KDV -10,00 ₺  ·  2 taslak"},
    };
    for (const Durum& d : durumlar)
        EXPECT_EQ(faturalar::ozet_metni(v, d.satirlar), QString::fromUtf8(d.beklenen));
    v.kapat();
}

// The footer's VAT is the lira VAT of the invoices whose lira totals it adds: a euro
// invoice's converted per rate as the VAT summary converts it, a return's taken off.
TEST_F(FaturalarTest, FooterVatCountsForeignCurrencyInvoicesInLira) {
    const auto euro = [&](const QString& tarih, const QString& tip) {
        return fatura::kaydet(*v,
                              Kayit{{"yon", "satis"}, {"cari_id", musteri}, {"tarih", tarih},
                                    {"para", "EUR"}, {"kur", "35.1234"}, {"tip", tip}},
                              {Kayit{{"ad", "Boya"}, {"miktar", "1"}, {"fiyat", "100"},
                                     {"kdv_oran", 20}},
                               Kayit{{"ad", "Fırça"}, {"miktar", "1"}, {"fiyat", "50"},
                                     {"kdv_oran", 10}}},
                              QStringLiteral("kesildi"));
    };
    euro("2025-03-02", "SATIS");
    fatura("satis", musteri, "2025-03-03", "100");
    const struct {
        const char* bas;
        const char* kdv;  // by hand: 20 € → 702,47 ₺, 5 € → 175,62 ₺; 20,00 ₺ of lira
    } durumlar[] = {{"", "898,09"}, {"2025-03-03", "20,00"}};
    goster();
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.bas);
        faturalar::Ozet o;
        const QVariant b = *d.bas ? QVariant(d.bas) : QVariant();
        faturalar::suz(faturalar::tum_faturalar(*v, b), "satis", {}, b, {}, {}, &o);
        EXPECT_EQ(ortak::para_tr(o.kdv), QString::fromUtf8(d.kdv) + " ₺");
        // As the VAT summary has it for the same invoices.
        qint64 ozet = 0;
        for (const auto& [anahtar, t] :
             rapor::kdv_ozeti(*v, *d.bas ? d.bas : "2025-01-01", "2025-12-31").asKeyValueRange())
            if (anahtar.first == u"satis") ozet += t.kdv;
        EXPECT_EQ(o.kdv, ozet);
    }
    EXPECT_TRUE(s->ozet->text().endsWith("KDV 898,09 ₺")) << s->ozet->text().toStdString();
    // A euro return takes its VAT off.
    euro("2025-03-04", "IADE");
    s->yenile();
    EXPECT_TRUE(s->ozet->text().endsWith("KDV 20,00 ₺")) << s->ozet->text().toStdString();
    EXPECT_EQ(faturalar::ozet_metni(*v, s->tablo->satirlar()), s->ozet->text());
}

// ---- Row menu -----------------------------------------------------------------------------------

TEST_F(FaturalarTest, RowMenusFollowStateDirectionAndReturns) {
    const qint64 satis = fatura("satis", musteri, "2025-03-01", "100");
    const qint64 alis = fatura("alis", tedarikci, "2025-03-01", "100");
    const qint64 taslak = fatura("satis", musteri, "2025-03-02", "100", "taslak");
    const qint64 iptal = fatura("satis", musteri, "2025-03-03", "100");
    fatura::iptal(*v, iptal);
    const qint64 s_iade =
        fatura("satis", musteri, "2025-03-04", "100", "kesildi", {{"tip", "IADE"}});
    const qint64 a_iade =
        fatura("alis", tedarikci, "2025-03-04", "100", "kesildi", {{"tip", "IADE"}});
    goster();
    s->yon->sec(QStringLiteral("satis"));

    auto menu = [&](qint64 fid) {
        for (const Kayit& x : fatura::liste(*v))
            if (x.tam("id") == fid) {
                std::unique_ptr<QMenu> m(s->tablo->_menu_kur(x));
                return menu_metni(m.get());
            }
        return QStringList();
    };
    EXPECT_EQ(menu(satis), (QStringList{"Aç", "PDF", "Yazdır", "Tahsilat al", "Kopyala", "—",
                                        "Cariyi aç", "—", "İptal et"}));
    EXPECT_EQ(menu(alis), (QStringList{"Aç", "PDF", "Yazdır", "Ödeme yap", "Kopyala", "—",
                                       "Cariyi aç", "—", "İptal et"}));
    EXPECT_EQ(menu(taslak), (QStringList{"Aç", "PDF", "Yazdır", "Kopyala", "—", "Cariyi aç", "—",
                                         "Taslağı sil"}));
    EXPECT_EQ(menu(iptal), (QStringList{"Aç", "PDF", "Yazdır", "Kopyala", "—", "Cariyi aç"}));
    // A return is settled the other way round.
    EXPECT_EQ(menu(s_iade), (QStringList{"Aç", "PDF", "Yazdır", "Ödeme yap", "Kopyala", "—",
                                         "Cariyi aç", "—", "İptal et"}));
    EXPECT_EQ(menu(a_iade), (QStringList{"Aç", "PDF", "Yazdır", "Tahsilat al", "Kopyala", "—",
                                         "Cariyi aç", "—", "İptal et"}));

    struct Yon {
        const char *yon, *tip, *beklenen;
    };
    for (const Yon& y : {Yon{"satis", "SATIS", "tahsilat"}, Yon{"satis", "TEVKIFAT", "tahsilat"},
                         Yon{"alis", "SATIS", "odeme"}, Yon{"satis", "IADE", "odeme"},
                         Yon{"alis", "IADE", "tahsilat"}}) {
        EXPECT_EQ(faturalar::odeme_yonu(Kayit{{"yon", y.yon}, {"tip", y.tip}}),
                  QString::fromLatin1(y.beklenen))
            << y.yon << " " << y.tip;
    }

    // The entries carry icons; "Cariyi aç" opens the account on the accounts page.
    std::unique_ptr<QMenu> m(s->tablo->_menu_kur(satir(satis)));
    for (QAction* a : m->actions()) {
        if (a->isSeparator()) continue;
        EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
    }
    gunluk().clear();
    menu_ogesi(m.get(), QStringLiteral("Cariyi aç"))->trigger();
    EXPECT_TRUE(gunluk().contains(QStringLiteral("ac:%1").arg(musteri)))
        << gunluk().join(' ').toStdString();
    // The openers of the invoice and payment forms run without error.
    w->git(QStringLiteral("faturalar"));
    for (const char* e : {"Aç", "Tahsilat al", "Kopyala"}) menuden(satis, QString::fromUtf8(e));
    Q_EMIT s->tablo->cift_tik(satir(iptal));
    EXPECT_TRUE(kanca.kutular.isEmpty());
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());
}

// ---- Documents
// ------------------------------------------------------------------------------------

TEST_F(FaturalarTest, SinglePdfIsNamedWrittenAndOpened) {
    const qint64 taslak = fatura("satis", musteri, "2025-03-01", "100", "taslak");
    const qint64 kesik = fatura("satis", musteri, "2025-03-02", "100");
    const qint64 nosuz = fatura("alis", tedarikci, "2025-03-03", "100");
    ASSERT_TRUE(no_of(nosuz).isEmpty());
    goster();

    s->pdf(taslak);
    const QString taslak_yol = klasor() + QStringLiteral("/taslak Acme _ Ticaret_ Ltd.pdf");
    ASSERT_TRUE(QFileInfo::exists(taslak_yol)) << pdfler().join(", ").toStdString();
    ASSERT_EQ(kanca.acilanlar.size(), 1);
    EXPECT_EQ(QFileInfo(kanca.acilanlar[0].toLocalFile()), QFileInfo(taslak_yol));

    s->pdf(kesik);
    const QString kesik_yol =
        klasor() + u'/' + no_of(kesik) + QStringLiteral(" Acme _ Ticaret_ Ltd.pdf");
    ASSERT_TRUE(QFileInfo::exists(kesik_yol));
    EXPECT_TRUE(yardim::calistir("pdftotext", {kesik_yol, "-"}).contains(no_of(kesik)));

    // A purchase invoice without a number is named like a draft; the title is read
    // fresh from the account.
    v->yaz(QStringLiteral("UPDATE cari SET unvan='Yeni Ad' WHERE id=?"), {tedarikci});
    s->pdf(nosuz);
    EXPECT_TRUE(QFileInfo::exists(klasor() + QStringLiteral("/taslak Yeni Ad.pdf")));
    EXPECT_TRUE(kanca.kutular.isEmpty());
}

TEST_F(FaturalarTest, PrintGoesToThePlatformElseOpensAndAHeldFileIsReported) {
    const qint64 kesik = fatura("satis", musteri, "2025-03-02", "100");
    goster();
    const QString hedef =
        klasor() + u'/' + no_of(kesik) + QStringLiteral(" Acme _ Ticaret_ Ltd.pdf");

    kanca.yazdirma_kabul = true;
    menuden(kesik, QStringLiteral("Yazdır"));
    EXPECT_EQ(kanca.yazdirilanlar, QStringList{QDir::toNativeSeparators(hedef)});
    EXPECT_TRUE(kanca.acilanlar.isEmpty());

    // Without a print path the document is opened.
    kanca.yazdirma_kabul = false;
    menuden(kesik, QStringLiteral("Yazdır"));
    EXPECT_EQ(kanca.acilanlar.size(), 1);
    EXPECT_EQ(kanca.yazdirilanlar.size(), 1);

    // A file that cannot be replaced (here a folder in its place): the error, nothing
    // opened or printed.
    QFile::remove(hedef);
    ASSERT_TRUE(QDir().mkpath(hedef));
    kanca.yazdirma_kabul = true;
    menuden(kesik, QStringLiteral("Yazdır"));
    menuden(kesik, QStringLiteral("PDF"));
    ASSERT_EQ(kanca.kutular.size(), 2);
    for (const yardim::Kutu& k : kanca.kutular) {
        EXPECT_EQ(k.metin, QStringLiteral("PDF yazılamadı; dosya açık olabilir."));
        EXPECT_EQ(k.ikon, QMessageBox::Critical);
    }
    EXPECT_EQ(kanca.acilanlar.size(), 1);
    EXPECT_EQ(kanca.yazdirilanlar.size(), 1);
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());
}

TEST_F(FaturalarTest, BulkPdfCountsWrittenAndFailedAndKeepsNamesApart) {
    const qint64 t1 = fatura("satis", musteri, "2025-03-01", "100", "taslak");
    const qint64 t2 = fatura("satis", musteri, "2025-03-02", "200", "taslak");
    const qint64 k1 = fatura("satis", musteri, "2025-03-03", "300");
    goster();

    // Nothing selected.
    s->pdf_toplu();
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin,
              QStringLiteral("Önce listeden fatura seçin (Ctrl / Shift ile çoklu seçim)."));
    EXPECT_TRUE(pdfler().isEmpty());
    EXPECT_TRUE(kanca.acilanlar.isEmpty());

    // Two drafts of one account get two files; the toast counts what was written.
    sec({k1, t2, t1});
    menu_ogesi(s->disa_b->menu(), QStringLiteral("Seçilileri PDF yap"))->trigger();
    const QString ad = QStringLiteral("taslak Acme _ Ticaret_ Ltd");
    const QStringList beklenen{no_of(k1) + QStringLiteral(" Acme _ Ticaret_ Ltd.pdf"), ad + ".pdf",
                               QStringLiteral("%1 (%2).pdf").arg(ad).arg(t1)};
    EXPECT_EQ(pdfler().size(), 3) << pdfler().join(", ").toStdString();
    for (const QString& b : beklenen) EXPECT_TRUE(pdfler().contains(b)) << b.toStdString();
    // Each draft's file holds its own invoice (the one listed first, the newer, keeps the plain
    // name).
    EXPECT_TRUE(
        yardim::calistir("pdftotext", {klasor() + '/' + ad + ".pdf", "-"}).contains("240,00"));
    EXPECT_TRUE(yardim::calistir("pdftotext",
                                 {klasor() + QStringLiteral("/%1 (%2).pdf").arg(ad).arg(t1), "-"})
                    .contains("120,00"));
    EXPECT_EQ(toastlar(w.get()), QStringList{"3 PDF hazırlandı."});
    ASSERT_EQ(kanca.acilanlar.size(), 1);
    EXPECT_EQ(QFileInfo(kanca.acilanlar[0].toLocalFile()), QFileInfo(klasor()));
    EXPECT_EQ(kanca.kutular.size(), 1);

    // One file held: the others are written and the box says how many of each, with
    // the first reason.
    ASSERT_TRUE(QFile::remove(klasor() + '/' + ad + ".pdf"));
    ASSERT_TRUE(QDir().mkpath(klasor() + '/' + ad + ".pdf"));
    const QDateTime once = QFileInfo(klasor() + '/' + beklenen[0]).lastModified();
    // The clock past the file's time, so a rewrite shows in it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QDateTime::currentDateTime() > once; }, 5000));
    s->pdf_toplu();
    ASSERT_EQ(kanca.kutular.size(), 2);
    EXPECT_EQ(kanca.kutular[1].ikon, QMessageBox::Warning);
    EXPECT_EQ(kanca.kutular[1].metin,
              QStringLiteral("2 PDF hazırlandı, 1 fatura yazılamadı.\nİlk hata: %1.pdf: PDF "
                             "yazılamadı; dosya açık olabilir.")
                  .arg(ad));
    EXPECT_GT(QFileInfo(klasor() + '/' + beklenen[0]).lastModified(), once);
    EXPECT_EQ(kanca.acilanlar.size(), 2);

    // Nothing written: an error box and no folder.
    sec({t2});
    s->pdf_toplu();
    ASSERT_EQ(kanca.kutular.size(), 3);
    EXPECT_EQ(kanca.kutular[2].ikon, QMessageBox::Critical);
    EXPECT_TRUE(kanca.kutular[2].metin.startsWith(
        QStringLiteral("0 PDF hazırlandı, 1 fatura yazılamadı.")));
    EXPECT_EQ(kanca.acilanlar.size(), 2);

    // An invoice deleted meanwhile is a failure with the core's reason, not the end of the run.
    sec({k1, t1});
    v->yaz(QStringLiteral("DELETE FROM fatura WHERE id=?"), {t1});
    s->pdf_toplu();
    ASSERT_EQ(kanca.kutular.size(), 4);
    EXPECT_TRUE(kanca.kutular[3].metin.startsWith(
        QStringLiteral("1 PDF hazırlandı, 1 fatura yazılamadı.\nİlk hata: ")))
        << kanca.kutular[3].metin.toStdString();
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());
}

TEST(FaturaBelgeAdi, NamesOfOneRunStayApart) {
    auto r = [](qint64 id, const QVariant& no, const QString& unvan) {
        return Kayit{{"id", id}, {"no", no}, {"unvan", unvan}};
    };
    EXPECT_EQ(faturalar::belge_adi(QVariant(), "Acme"), QStringLiteral("taslak Acme.pdf"));
    EXPECT_EQ(faturalar::belge_adi("", "A/B:C"), QStringLiteral("taslak A_B_C.pdf"));
    EXPECT_EQ(faturalar::belge_adi("BXR2025000000001", ""), QStringLiteral("BXR2025000000001.pdf"));
    // A title ending in a dot: one dot before the extension.
    EXPECT_EQ(faturalar::belge_adi("SF1", QStringLiteral("Öz Çağ Ltd. Şti.")),
              QStringLiteral("SF1 Öz Çağ Ltd. Şti.pdf"));
    EXPECT_EQ(faturalar::belge_adi("SF2", "Nokta ..."), QStringLiteral("SF2 Nokta.pdf"));
    const QString uzun(100, u'x');
    EXPECT_EQ(faturalar::belge_adi("N1", uzun), QStringLiteral("N1 ") + QString(77, u'x') + ".pdf");

    const QStringList adlar = faturalar::toplu_adlar(
        {r(5, {}, "Acme"), r(3, "", "ACME"), r(9, "X1", "Beta"), r(2, {}, "Acme"), r(7, "N1", uzun),
         r(8, "N1", uzun), r(4, "taslak Acme", "(3)")});
    EXPECT_EQ(adlar,
              (QStringList{"taslak Acme.pdf", "taslak ACME (3).pdf", "X1 Beta.pdf",
                           "taslak Acme (2).pdf", "N1 " + QString(77, u'x') + ".pdf",
                           "N1 " + QString(73, u'x') + " (8).pdf", "taslak Acme (3) (4).pdf"}));
}

// ---- Cancel and delete
// ----------------------------------------------------------------------------

TEST_F(FaturalarTest, CancelAsksThenCancelsAndReloads) {
    const qint64 kesik = fatura("satis", musteri, "2025-03-02", "100");
    const qint64 nosuz = fatura("alis", tedarikci, "2025-03-03", "100");
    goster();
    const QString no = no_of(kesik);
    const qint64 hareket =
        v->deger("SELECT COUNT(*) FROM hareket WHERE fatura_id=?", {kesik}).toLongLong();
    EXPECT_EQ(hareket, 1);

    kanca.cevaplar << QStringLiteral("Vazgeç");
    gunluk().clear();
    menuden(kesik, QStringLiteral("İptal et"));
    ASSERT_EQ(kanca.kutular.size(), 1);
    const yardim::Kutu& k = kanca.kutular[0];
    EXPECT_EQ(k.metin, no + QStringLiteral(" faturası iptal edilsin mi? Cari hesaptan düşülür."));
    EXPECT_EQ(k.baslik, QStringLiteral("Tarvelo Rizu"));
    EXPECT_EQ(k.dugmeler, (QStringList{"İptal et", "Vazgeç"}));
    EXPECT_EQ(k.varsayilan, QStringLiteral("Vazgeç"));
    EXPECT_EQ(k.ikon, QMessageBox::Warning);
    EXPECT_EQ(durum_of(kesik), QStringLiteral("kesildi"));

    kanca.cevaplar << QStringLiteral("İptal et");
    menuden(kesik, QStringLiteral("İptal et"));
    EXPECT_EQ(durum_of(kesik), QStringLiteral("iptal"));
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM hareket WHERE fatura_id=?", {kesik}).toLongLong(), 0);
    // The page reloaded: the row is faded and out of the sums.
    EXPECT_TRUE(satir(kesik).deger("_soluk").toBool());
    EXPECT_TRUE(s->ozet->text().contains(QStringLiteral("kesilen toplam 0,00 ₺")));

    // A purchase without a number is asked about as "Bu".
    QTest::mouseClick(s->yon->dugmesi("alis"), Qt::LeftButton);
    kanca.cevaplar << QString();  // the default button refuses
    menuden(nosuz, QStringLiteral("İptal et"));
    EXPECT_EQ(kanca.kutular.last().metin,
              QStringLiteral("Bu faturası iptal edilsin mi? Cari hesaptan düşülür."));
    EXPECT_EQ(durum_of(nosuz), QStringLiteral("kesildi"));
}

TEST_F(FaturalarTest, DeleteAsksThenDeletesAndTheCoreRefusalIsShown) {
    const qint64 t1 = fatura("satis", musteri, "2025-03-01", "100", "taslak");
    const qint64 t2 = fatura("satis", musteri, "2025-03-02", "100", "taslak");
    goster();

    kanca.cevaplar << QStringLiteral("Vazgeç");
    menuden(t1, QStringLiteral("Taslağı sil"));
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin, QStringLiteral("Taslak silinsin mi?"));
    EXPECT_EQ(kanca.kutular[0].dugmeler, (QStringList{"Sil", "Vazgeç"}));
    EXPECT_EQ(kanca.kutular[0].varsayilan, QStringLiteral("Vazgeç"));
    EXPECT_EQ(idler().size(), 2);

    kanca.cevaplar << QStringLiteral("Sil");
    menuden(t1, QStringLiteral("Taslağı sil"));
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM fatura WHERE id=?", {t1}).toLongLong(), 0);
    EXPECT_EQ(v->deger("SELECT COUNT(*) FROM fatura_satir WHERE fatura_id=?", {t1}).toLongLong(),
              0);
    EXPECT_EQ(idler(), QList<qint64>{t2});

    // The draft was issued meanwhile: the core refuses and its text is shown unchanged.
    const Kayit eski = satir(t2);
    fatura::kes(*v, t2);
    kanca.cevaplar << QStringLiteral("Sil");
    std::unique_ptr<QMenu> m(s->tablo->_menu_kur(eski));
    menu_ogesi(m.get(), QStringLiteral("Taslağı sil"))->trigger();
    ASSERT_EQ(kanca.kutular.size(), 4);
    EXPECT_EQ(kanca.kutular[3].metin, QStringLiteral("Kesilmiş fatura silinmez; iptal edin."));
    EXPECT_EQ(durum_of(t2), QStringLiteral("kesildi"));
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());
}

TEST_F(FaturalarTest, NewInvoiceButtonAndExcelExport) {
    fatura("satis", musteri, "2025-03-01", "100");
    goster();
    // The button opens the form through the main window (no form is built yet here).
    QTest::mouseClick(s->yeni_b, Qt::LeftButton);
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());

    const QString hedef = tmp.yol(QStringLiteral("liste.xlsx"));
    kanca.kayit_cevaplari << hedef;
    menu_ogesi(s->disa_b->menu(), QStringLiteral("Listeyi Excel'e aktar"))->trigger();
    ASSERT_EQ(kanca.kayit_sorulari.size(), 1);
    EXPECT_TRUE(kanca.kayit_sorulari[0][1].endsWith(QStringLiteral("Faturalar.xlsx")));
    EXPECT_TRUE(QFileInfo::exists(hedef));
}

// A period with a euro and a lira invoice: the amount column holds plain numbers, the
// currency stands beside it and the lira in a column of its own, read back by openpyxl.
TEST_F(FaturalarTest, ExcelExportKeepsEveryColumnToOneCurrency) {
    OPENPYXL_GEREKLI();
    fatura::kaydet(*v,
                   Kayit{{"yon", "satis"}, {"cari_id", musteri}, {"tarih", "2025-03-02"},
                         {"para", "EUR"}, {"kur", "35.1234"}},
                   {Kayit{{"ad", "Boya"}, {"miktar", "3"}, {"fiyat", "3.0775"}, {"kdv_oran", 20}}},
                   QStringLiteral("kesildi"));
    fatura("satis", musteri, "2025-03-01", "100");
    goster();
    const QString hedef = tmp.yol(QStringLiteral("liste.xlsx"));
    kanca.kayit_cevaplari << hedef;
    menu_ogesi(s->disa_b->menu(), QStringLiteral("Listeyi Excel'e aktar"))->trigger();
    const QJsonObject k = yardim::kitap_dok(hedef);
    const QJsonObject h = k["Faturalar"].toObject()["hucreler"].toObject();
    // The header's columns by name, then each row's cells under them.
    QMap<QString, QString> sutun;
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString ad = h[QString(c) + "1"].toObject()["v"].toString();
        if (!ad.isEmpty()) sutun[ad] = QString(c);
    }
    ASSERT_TRUE(sutun.contains("Tutar") && sutun.contains("Para") && sutun.contains("Tutar (TL)"))
        << QStringList(sutun.keys()).join('|').toStdString();
    EXPECT_EQ(sutun["Para"][0].unicode(), sutun["Tutar"][0].unicode() + 1);
    EXPECT_EQ(sutun["Tutar (TL)"][0].unicode(), sutun["Para"][0].unicode() + 1);
    const auto hucre = [&](const QString& ad, int satir) {
        return h[sutun[ad] + QString::number(satir)].toObject();
    };
    // Newest first: the euro invoice, then the lira one.
    // 3 × 3,0775 € = 9,2325 → 9,23 €, VAT 1,85 €: 11,08 €; at 35,1234: 389,17 ₺.
    EXPECT_DOUBLE_EQ(hucre("Tutar", 2)["v"].toDouble(), 11.08);
    EXPECT_EQ(hucre("Para", 2)["v"].toString(), "EUR");
    EXPECT_DOUBLE_EQ(hucre("Tutar (TL)", 2)["v"].toDouble(), 389.17);
    EXPECT_DOUBLE_EQ(hucre("Tutar", 3)["v"].toDouble(), 120.0);
    EXPECT_EQ(hucre("Para", 3)["v"].toString(), "TRY");
    EXPECT_DOUBLE_EQ(hucre("Tutar (TL)", 3)["v"].toDouble(), 120.0);
    // Every amount a number in its currency's format; the currency's code in "Para"
    // beside it, a text without any sign.
    const struct {
        int satir;
        const char* sutun;
        const char* bicim;
    } bicimler[] = {
        {2, "Tutar", "#,##0.00 \"€\""},
        {2, "Tutar (TL)", "#,##0.00 \"₺\""},
        {3, "Tutar", "#,##0.00 \"₺\""},
        {3, "Tutar (TL)", "#,##0.00 \"₺\""},
    };
    for (const auto& b : bicimler) {
        EXPECT_EQ(hucre(b.sutun, b.satir)["tur"].toString(), "n") << b.sutun << b.satir;
        EXPECT_EQ(hucre(b.sutun, b.satir)["bicim"].toString(), b.bicim) << b.sutun << b.satir;
    }
    for (int r : {2, 3}) EXPECT_EQ(hucre("Para", r)["tur"].toString(), "s");
}

// Enter on the selected invoice opens it, as the double-click does.
TEST_F(FaturalarTest, EnterOpensTheSelectedInvoice) {
    const qint64 ilk = fatura("satis", musteri, "2025-03-01", "100");
    const qint64 son = fatura("satis", musteri, "2025-03-05", "70");
    goster();
    QList<qint64> acilan;
    kanca.pencere = [&](QDialog& d) {
        if (auto* f = dynamic_cast<FaturaForm*>(&d); f && f->fid) acilan << *f->fid;
        return int(QDialog::Rejected);
    };
    s->tablo->setFocus();
    s->tablo->selectRow(0);  // newest first
    QTest::keyClick(s->tablo, Qt::Key_Return);
    QTest::keyClick(s->tablo, Qt::Key_Down);
    QTest::keyClick(s->tablo, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(acilan, (QList<qint64>{son, ilk}));
    EXPECT_TRUE(kanca.beklenmeyenler.isEmpty());
}

// Dates go into the workbook as date cells shown day.month.year, and the list's footer is
// its last row: the screen's summary and the issued total in lira.
TEST_F(FaturalarTest, ExcelExportDatesAndFooter) {
    OPENPYXL_GEREKLI();
    fatura("satis", musteri, "2025-03-01", "100");
    fatura("satis", musteri, "2025-03-09", "50", "taslak");
    goster();
    const QString hedef = tmp.yol(QStringLiteral("liste.xlsx"));
    kanca.kayit_cevaplari << hedef;
    menu_ogesi(s->disa_b->menu(), QStringLiteral("Listeyi Excel'e aktar"))->trigger();
    const QJsonObject k = yardim::kitap_dok(hedef);
    const QJsonObject h = k["Faturalar"].toObject()["hucreler"].toObject();
    QMap<QString, QString> sutun;
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString ad = h[QString(c) + "1"].toObject()["v"].toString();
        if (!ad.isEmpty()) sutun[ad] = QString(c);
    }
    const auto hucre = [&](const QString& ad, int satir) {
        return h[sutun[ad] + QString::number(satir)].toObject();
    };
    // Newest first.
    for (const auto& [satir, gun] : {std::pair{2, "2025-03-09"}, {3, "2025-03-01"}}) {
        const QJsonObject t = hucre("Tarih", satir);
        EXPECT_EQ(t["py"].toString(), "datetime") << satir;
        EXPECT_EQ(t["tur"].toString(), "d") << satir;
        EXPECT_TRUE(t["v"].toString().startsWith(gun)) << t["v"].toString().toStdString();
        EXPECT_EQ(t["bicim"].toString(), "DD.MM.YYYY");
        EXPECT_EQ(hucre("Vade", satir)["py"].toString(), "datetime");
    }
    ASSERT_EQ(k["Faturalar"].toObject()["en_cok_satir"].toInt(), 4);
    EXPECT_EQ(hucre("Tarih", 4)["v"].toString(), "TOPLAM");
    EXPECT_EQ(hucre("Cari", 4)["v"].toString(), s->ozet->text());
    EXPECT_EQ(s->ozet->text(),
              "2 fatura  ·  kesilen toplam 120,00 ₺ (TL karşılığı)  ·  KDV 20,00 ₺  ·  1 taslak");
    EXPECT_DOUBLE_EQ(hucre("Tutar (TL)", 4)["v"].toDouble(), 120.0);
    EXPECT_EQ(hucre("Tutar (TL)", 4)["tur"].toString(), "n");
    EXPECT_EQ(hucre("Tutar (TL)", 4)["bicim"].toString(), "#,##0.00 \"₺\"");
}

TEST_F(FaturalarTest, AtTheDefaultWidthTheNameTakesWhatTheFixedColumnsLeave) {
    const qint64 uzun = v->ekle("cari", Kayit{{"unvan", "Marmara Otomotiv Yan San. Ltd."}});
    fatura("satis", uzun, "2025-03-01", "123456.78", "kesildi",
           Kayit{{"aciklama", "Ödeme 30 gün vadeli, havale ile yapılacaktır"}});
    w->resize(1280, 800);
    w->show();
    goster();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QApplication::processEvents();
    ortak::Tablo* t = s->tablo;
    QHeaderView* h = t->horizontalHeader();
    for (int i = 0; i < h->count(); ++i) {
        if (t->isColumnHidden(i)) continue;
        const QString b = t->model()->headerData(i, Qt::Horizontal).toString();
        const int gerek = std::max(static_cast<QAbstractItemView*>(t)->sizeHintForColumn(i),
                                   h->sectionSizeHint(i));
        if (b == u"Cari") {
            EXPECT_GE(t->columnWidth(i), std::min(gerek, 140));
        } else if (b != u"Açıklama") {  // dates, numbers, types, states and amounts whole
            EXPECT_GE(t->columnWidth(i), gerek) << b.toStdString();
        }
    }
    EXPECT_FALSE(t->horizontalScrollBar()->isVisible());
}

// ---- A file of many invoices ------------------------------------------------------------------

TEST_F(FaturalarTest, ManyInvoicesAreReadOnAWorkerWhileThePageAnswers) {
    const qint64 esik = FaturalarSayfasi::isci_esik;
    FaturalarSayfasi::isci_esik = 1;
    struct Geri {
        qint64 e;
        ~Geri() { FaturalarSayfasi::isci_esik = e; }
    } geri{esik};
    const qint64 s1 = fatura("satis", musteri, "2025-03-10", "1000");
    const qint64 s2 = fatura("satis", tedarikci, "2025-05-02", "50", "taslak");
    fatura("alis", tedarikci, "2025-04-01", "300");
    goster();
    // The rows come from a worker; the page says so meanwhile.
    EXPECT_TRUE(s->isci->bekliyor());
    EXPECT_EQ(s->ozet->text(), QStringLiteral("Faturalar okunuyor…"));
    ASSERT_TRUE(bekle([&] { return !s->isci->bekliyor(); }, 10000));
    EXPECT_EQ(idler(), (QList<qint64>{s2, s1}));
    EXPECT_EQ(s->ozet->text(), QStringLiteral("2 fatura  ·  kesilen toplam 1.200,00 ₺ (TL "
                                              "karşılığı)  ·  KDV 200,00 ₺  ·  1 taslak"));

    // Filters on the rows held ask the worker nothing.
    s->durum->setCurrentIndex(s->durum->findData(QStringLiteral("taslak")));
    EXPECT_FALSE(s->isci->bekliyor());
    EXPECT_EQ(idler(), (QList<qint64>{s2}));

    // A change is read again; a filter changed while it is on its way is applied when it
    // arrives, without a second read.
    const qint64 s3 = fatura("satis", musteri, "2025-06-20", "70", "taslak");
    w->degisti();
    EXPECT_TRUE(s->isci->bekliyor());
    EXPECT_EQ(idler(), (QList<qint64>{s2}));
    s->durum->setCurrentIndex(0);
    EXPECT_TRUE(s->isci->bekliyor());
    ASSERT_TRUE(bekle([&] { return !s->isci->bekliyor(); }, 10000));
    EXPECT_EQ(idler(), (QList<qint64>{s3, s2, s1}));
    EXPECT_EQ(s->ozet->text(), QStringLiteral("3 fatura  ·  kesilen toplam 1.200,00 ₺ (TL "
                                              "karşılığı)  ·  KDV 200,00 ₺  ·  2 taslak"));

    // Inside a transaction the rows are read at once, on the page's own connection.
    v->islem([&] {
        const qint64 s4 = fatura("satis", musteri, "2025-07-01", "10");
        s->yenile();
        EXPECT_FALSE(s->isci->bekliyor());
        EXPECT_EQ(idler(), (QList<qint64>{s4, s3, s2, s1}));
    });
}

// On a file read by a worker the first screenful of the list comes from the date index at
// once; the whole list, its totals, its search and its other orders once it is read.
TEST_F(FaturalarTest, FirstScreenfulAtOnceTheWholeListItsTotalsAndSearchAfter) {
    const qint64 esik = FaturalarSayfasi::isci_esik;
    FaturalarSayfasi::isci_esik = 1;
    struct Geri {
        qint64 e;
        ~Geri() { FaturalarSayfasi::isci_esik = e; }
    } geri{esik};
    // Three invoices a day (ties ordered by id), a tenth of them purchases, every amount
    // its own; the oldest sale's description found by no other.
    const char* durumlar[] = {"kesildi", "kesildi", "taslak", "iptal"};
    v->islem([&] {
        for (int n = 0; n < 400; ++n) {
            const qint64 tutar = 100000 + (n * 37 % 400) * 100;
            v->ekle("fatura",
                    Kayit{{"yon", n % 10 == 5 ? "alis" : "satis"},
                          {"no", QStringLiteral("ŞB2025%1").arg(n, 9, 10, QChar('0'))},
                          {"tarih", QDate(2025, 1, 1).addDays(n / 3).toString(Qt::ISODate)},
                          {"cari_id", n % 2 ? musteri : tedarikci},
                          {"kdv", tutar / 6},
                          {"odenecek", tutar},
                          {"tl_tutar", tutar},
                          {"aciklama", n == 0 ? QStringLiteral("Eski sipariş")
                                              : QStringLiteral("Sipariş %1").arg(n)},
                          {"durum", durumlar[n % 4]}});
        }
    });
    const Kayitlar tam = fatura::liste(*v, "satis");
    QList<qint64> tam_idler;
    for (const Kayit& r : tam) tam_idler << r.tam("id");
    w->show();
    goster();
    EXPECT_TRUE(s->isci->bekliyor());
    const qsizetype ilk = s->tablo->model()->rowCount();
    ASSERT_GE(ilk, 20);
    ASSERT_LT(ilk, tam.size());
    EXPECT_EQ(idler(), tam_idler.first(ilk));
    EXPECT_EQ(s->ozet->text(), QStringLiteral("Faturalar okunuyor…"));
    ASSERT_TRUE(bekle([&] { return !s->isci->bekliyor(); }, 15000));
    EXPECT_EQ(idler(), tam_idler);
    EXPECT_EQ(s->ozet->text(), faturalar::ozet_metni(*v, tam));

    // The search covers every invoice of the period.
    s->ara->setText(QStringLiteral("eski SİPARİŞ"));
    Q_EMIT s->ara->arandi(s->ara->text());
    ASSERT_EQ(idler(), QList<qint64>{tam_idler.last()});
    s->ara->clear();
    Q_EMIT s->ara->arandi(QString());
    EXPECT_EQ(idler(), tam_idler);

    // Another order is that of the whole list; a new invoice read again lands in it.
    const int tutar_k = 7;
    ASSERT_EQ(s->tablo->model()->headerData(tutar_k, Qt::Horizontal).toString(), u"Tutar");
    s->tablo->sortByColumn(tutar_k, Qt::DescendingOrder);
    const qint64 yeni = fatura("satis", musteri, "2025-06-01", "1500");
    w->degisti();
    ASSERT_TRUE(bekle([&] { return !s->isci->bekliyor(); }, 15000));
    QList<std::pair<qint64, qint64>> beklenen;
    for (const Kayit& r : fatura::liste(*v, "satis")) beklenen << std::pair(r.tam("odenecek"), r.tam("id"));
    std::stable_sort(beklenen.begin(), beklenen.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<qint64> sirali;
    for (const auto& b : beklenen) sirali << b.second;
    EXPECT_EQ(idler(), sirali);
    EXPECT_GE(satir_no(yeni), 0);
    // Come back to in that order, or with a search, the page shows no first screenful:
    // nothing until the whole list tells.
    const auto geri_gel = [&] {
        w->git(QStringLiteral("cariler"));
        w->git(QStringLiteral("faturalar"));
        EXPECT_TRUE(s->isci->bekliyor());
        EXPECT_EQ(s->tablo->model()->rowCount(), 0);
        ASSERT_TRUE(bekle([&] { return !s->isci->bekliyor(); }, 15000));
    };
    geri_gel();
    EXPECT_EQ(idler(), sirali);
    s->tablo->sortByColumn(-1, Qt::AscendingOrder);
    s->ara->setText(QStringLiteral("eski sipariş"));
    Q_EMIT s->ara->arandi(s->ara->text());
    geri_gel();
    EXPECT_EQ(idler(), QList<qint64>{tam_idler.last()});
    s->ara->clear();
    Q_EMIT s->ara->arandi(QString());

    // Leaving and coming back after a new invoice: it heads the first screenful.
    w->git(QStringLiteral("cariler"));
    const qint64 son = fatura("satis", tedarikci, "2025-12-31", "80");
    w->degisti();
    w->git(QStringLiteral("faturalar"));
    EXPECT_TRUE(s->isci->bekliyor());
    ASSERT_GE(s->tablo->model()->rowCount(), 20);
    ASSERT_LT(s->tablo->model()->rowCount(), tam.size());
    EXPECT_EQ(idler().first(), son);
    ASSERT_TRUE(bekle([&] { return !s->isci->bekliyor(); }, 15000));
    EXPECT_EQ(idler().size(), tam.size() + 2);
    EXPECT_EQ(s->ozet->text(), faturalar::ozet_metni(*v, fatura::liste(*v, "satis")));
}

TEST_F(FaturalarTest, LeavingThePageLetsGoOfItsRowsComingBackShowsThemAgain) {
    const qint64 s1 = fatura("satis", musteri, "2025-03-10", "1000");
    const qint64 s2 = fatura("satis", tedarikci, "2025-05-02", "50", "taslak");
    w->show();
    goster();
    ASSERT_TRUE(s->isVisible());
    EXPECT_EQ(idler(), (QList<qint64>{s2, s1}));
    const QString ozet = s->ozet->text();
    s->tablo->selectRow(1);
    ASSERT_EQ(s->tablo->secili()->tam("id"), s1);

    w->git(QStringLiteral("cariler"));
    EXPECT_EQ(s->tablo->model()->rowCount(), 0);
    EXPECT_EQ(s->ozet->text(), QString());
    // Back with the same filters, the file unchanged, the same invoice selected.
    w->git(QStringLiteral("faturalar"));
    EXPECT_EQ(idler(), (QList<qint64>{s2, s1}));
    EXPECT_EQ(s->ozet->text(), ozet);
    EXPECT_EQ(s->donem->cb->currentData().toString(), QStringLiteral("tum"));
    ASSERT_TRUE(s->tablo->secili());
    EXPECT_EQ(s->tablo->secili()->tam("id"), s1);

    // The window minimised keeps them.
    w->showMinimized();
    QApplication::processEvents();
    w->showNormal();
    QApplication::processEvents();
    EXPECT_EQ(idler(), (QList<qint64>{s2, s1}));
}

// Read on a worker, the rows of a search typed meanwhile are those of the SQL for the
// newest text (Turkish letters both ways), never those of the text the read was asked for.
TEST_F(FaturalarTest, AWorkersRowsAreThoseOfTheNewestSearch) {
    const qint64 esik = FaturalarSayfasi::isci_esik;
    FaturalarSayfasi::isci_esik = 1;
    struct Geri {
        qint64 e;
        ~Geri() { FaturalarSayfasi::isci_esik = e; }
    } geri{esik};
    const char* unvanlar[] = {"IŞIK Yapı", "ılık Su", "İnci Gıda", "ISIK Elektrik"};
    QList<qint64> cariler;
    for (const char* u : unvanlar) cariler << v->ekle("cari", Kayit{{"unvan", QString::fromUtf8(u)}});
    v->islem([&] {
        for (int n = 0; n < 80; ++n)
            v->ekle("fatura", Kayit{{"yon", n % 5 ? "satis" : "alis"},
                                    {"no", QStringLiteral("İŞ-%1").arg(n)},
                                    {"tarih", QDate(2025, 1, 1).addDays(n % 40).toString(Qt::ISODate)},
                                    {"cari_id", cariler[n % 4]},
                                    {"aciklama", n % 3 ? QStringLiteral("Kış") : QStringLiteral("ılık")},
                                    {"durum", n % 7 ? "kesildi" : "taslak"}});
    });
    const auto sql = [&](const QString& ara) {
        QList<qint64> l;
        for (const Kayit& r : fatura::liste(*v, "satis", ara)) l << r.tam("id");
        return l;
    };
    goster();
    ASSERT_TRUE(bekle([&] { return !s->isci->bekliyor(); }, 10000));
    const auto ara = [&](const char* m) {
        s->ara->setText(QString::fromUtf8(m));
        Q_EMIT s->ara->arandi(s->ara->text());
    };
    int n = 0;
    for (const char* m : {"ışık", "IŞIK", "ISIK", "isik", "İNCİ", "inci", "INCI", "iş-1", "ILIK",
                          "kış", "zzz"}) {
        SCOPED_TRACE(m);
        v->ayar_yaz(QStringLiteral("son_bakis"), QString::number(++n));  // read again
        ara(m);
        ASSERT_TRUE(s->isci->bekliyor());
        ASSERT_TRUE(bekle([&] { return !s->isci->bekliyor(); }, 10000));
        EXPECT_EQ(idler(), sql(QString::fromUtf8(m)));
        // The older text's read still on its way when a newer one is typed.
        v->ayar_yaz(QStringLiteral("son_bakis"), QString::number(++n));
        ara("ışık");
        ASSERT_TRUE(s->isci->bekliyor());
        ara(m);
        ASSERT_TRUE(bekle([&] { return !s->isci->bekliyor(); }, 10000));
        EXPECT_EQ(idler(), sql(QString::fromUtf8(m)));
        EXPECT_EQ(s->ozet->text(), faturalar::ozet_metni(*v, fatura::liste(*v, "satis",
                                                                            QString::fromUtf8(m))));
    }
    EXPECT_NE(sql(QStringLiteral("ışık")), sql(QStringLiteral("İNCİ")));
    EXPECT_TRUE(sql(QStringLiteral("INCI")).isEmpty());

    // A busy list is searched on a worker as well: the rows of the newest text, the
    // rows shown staying meanwhile.
    const qint64 suz = FaturalarSayfasi::suz_esik;
    FaturalarSayfasi::suz_esik = 1;
    struct SuzGeri {
        qint64 e;
        ~SuzGeri() { FaturalarSayfasi::suz_esik = e; }
    } suz_geri{suz};
    for (const char* m : {"IŞIK", "isik", "İNCİ", "INCI", "kış", "zzz", ""}) {
        SCOPED_TRACE(m);
        ara("ılık");
        ASSERT_TRUE(s->isci->bekliyor());
        const QList<qint64> once = idler();
        ara(m);
        ASSERT_TRUE(s->isci->bekliyor());
        EXPECT_EQ(idler(), once);
        ASSERT_TRUE(bekle([&] { return !s->isci->bekliyor(); }, 10000));
        EXPECT_EQ(idler(), sql(QString::fromUtf8(m)));
        EXPECT_EQ(s->ozet->text(), faturalar::ozet_metni(*v, fatura::liste(*v, "satis",
                                                                            QString::fromUtf8(m))));
    }
}
