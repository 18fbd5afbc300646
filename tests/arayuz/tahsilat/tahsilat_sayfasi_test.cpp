// The collections page inside the main window on a real data file: views, filters,
// search, summary, colours, the record menu with receipt and cancel, cheque and note
// moves with their ledger and bank rows, the openers and the export.
#include "arayuz/tahsilat/tahsilat_sayfasi.h"

#include <QDate>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QThreadPool>

#include "arayuz/ana/ana.h"
#include "arayuz/ortak/donem_secici.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/donem.h"
#include "cekirdek/doviz.h"
#include "cekirdek/ic.h"
#include "guncelleme.h"
#include "tahsilat_ortam.h"
#include "yardim/ana_pencere.h"
#include "yardim/openpyxl.h"
#include "yardim/uygulama.h"

namespace T = tema;

namespace {

// Runs the page inside a real main window against the data file of the base fixture. A test
// usually writes its records first and then calls sayfa(), which builds the window and loads the
// page; records written after that show once the page reloads. The window and the test share the
// same Veri through v, so a test can drive a widget and then check the resulting rows with SQL.
class SayfaTest : public TahsilatOrtam {
  protected:
    // The base set-up has to run first: tmp is checked there and v is created there, and firma_kur
    // dereferences v.
    void SetUp() override {
        TahsilatOrtam::SetUp();
        // Set before a window is built, and pointing into the temporary folder. The variable
        // belongs to the whole process, so TearDown removes it again for the tests that follow.
        qputenv("TARVELO_CARI_AYAR", tmp.yol(QStringLiteral("kullanici")).toUtf8());
        yardim::ag_kapali();
        yardim::firma_kur(*v);
    }

    // The window goes first because it shares the data file: the base TearDown waits for running
    // rate fetches and then closes that file. Reversing the order would leave a live page on a
    // closed file.
    void TearDown() override {
        yardim::pencereyi_kapat(w);
        qunsetenv("TARVELO_CARI_AYAR");
        TahsilatOrtam::TearDown();
    }

    // The window on the collections page, with the period "Tüm zamanlar" unless `donem`.
    TahsilatSayfasi& sayfa(const QString& donem = QStringLiteral("tum")) {
        // Assigning to w destroys a window made by an earlier call, so a reference returned by
        // that call must not be used afterwards.
        w = std::make_unique<AnaPencere>(v);
        auto* s = dynamic_cast<TahsilatSayfasi*>(w->sayfa(QStringLiteral("tahsilat")));
        // ASSERT_ macros return void and cannot be used in a function that returns a reference,
        // hence EXPECT_ here.
        EXPECT_NE(s, nullptr);
        // The period is picked before git shows the page, so the first load already uses it. The
        // tests' fixed 2025 dates would drop out of the default period, this year up to today, as
        // the calendar moves on.
        s->donem->cb->setCurrentIndex(s->donem->cb->findData(donem));
        w->git(QStringLiteral("tahsilat"));
        return *s;
    }

    // Clicks the real view button, so the page's own handling switches the list and reloads it.
    // `g` is the button's key: "" for all records, "tahsilat", "odeme" or "evrak".
    static void gorunum(TahsilatSayfasi& s, const QString& g) { s.gor->dugmesi(g)->click(); }

    // A column's shown texts, top to bottom.
    static QStringList sutun(const ortak::Tablo* t, int k) {
        // Reads the display role through the model, so the result holds the formatted texts in the
        // order shown, such as "250,00 ₺" and not the stored 25000.
        QStringList l;
        for (int i = 0; i < t->model()->rowCount(); ++i)
            l << t->model()->index(i, k).data().toString();
        return l;
    }

    // A separator becomes "—", so one list comparison checks labels, order and grouping together.
    static QStringList menu_metinleri(const ortak::MenuOgeleri& m) {
        QStringList l;
        for (const auto& o : m) l << (o.ayrac() ? QStringLiteral("—") : o.etiket);
        return l;
    }

    // Calls the entry's function directly with the row, without opening a popup. The first entry
    // with that label wins, and a label that is not there fails the test instead of passing
    // silently.
    static void sec(const ortak::MenuOgeleri& m, const QString& etiket, const Kayit& r) {
        for (const auto& o : m)
            if (o.etiket == etiket) return o.fn(r);
        ADD_FAILURE() << "no entry " << etiket.toStdString();
    }

    // Looks among the rows the table has loaded, so it also proves that the record is shown under
    // the current filters. The result is a copy: it survives a reload but keeps the old state, so
    // tests fetch the row again after a move. A missing id records a failure and gives an empty
    // Kayit.
    static Kayit satir(const ortak::Tablo* t, qint64 id) {
        for (const Kayit& r : t->satirlar())
            if (r.tam("id") == id) return r;
        ADD_FAILURE() << "no row " << id;
        return {};
    }

    // Saves a cheque through the core, dated 2025-03-10 by kayit(). The direction decides its
    // first state: "tahsilat" gives a received cheque in the portfolio, "odeme" a given one not
    // yet paid. Bank and drawer are the same for each call, and the search test relies on both.
    qint64 cek(const QString& yon, qint64 cid, const QString& tutar, const QString& vade,
               const QString& no = QStringLiteral("C-1")) {
        return kayit({{"yon", yon},
                      {"cari_id", cid},
                      {"tutar", tutar},
                      {"sekil", "cek"},
                      {"evrak_no", no},
                      {"evrak_banka", "Ziraat / Kızılay"},
                      {"evrak_borclu", "Ahmet Yılmaz"},
                      {"evrak_vade", vade}});
    }

    // Stays null in a test that does not call sayfa() or build a window itself; TearDown then
    // hands the null pointer to pencereyi_kapat.
    std::unique_ptr<AnaPencere> w;
};

// ---- Views, filters and summary ------------------------------------------------------------

TEST_F(SayfaTest, RecordListViewsAndSummary) {
    // No form and no date given: it is saved as cash in "Ana Kasa", dated 2025-03-10, as the
    // columns checked below show.
    const qint64 t1 = kayit({{"yon", "tahsilat"}, {"cari_id", musteri}, {"tutar", "1000"}});
    const qint64 o1 = kayit({{"yon", "odeme"},
                             {"cari_id", tedarikci},
                             {"tutar", "250"},
                             {"sekil", "havale"},
                             {"tarih", "2025-03-11"}});
    // 100 USD at 30 counts as 3.000 lira in the summary, while its amount column keeps showing
    // 100,00 $.
    const qint64 usd = kayit({{"yon", "tahsilat"},
                              {"cari_id", musteri},
                              {"tutar", "100"},
                              {"para", "USD"},
                              {"kur", "30"},
                              {"sekil", "havale"},
                              {"tarih", "2025-03-09"}});
    // Cancelled before the page opens: its 5 lira must appear neither in the rows nor in the
    // totals.
    const qint64 iptal = kayit({{"yon", "tahsilat"}, {"cari_id", musteri}, {"tutar", "5"}});
    odeme::iptal(*v, iptal);
    // The empty cheque number is deliberate input for the "No -" text in the account column.
    const qint64 c = cek("tahsilat", musteri, "400", "2025-04-01", "");

    TahsilatSayfasi& s = sayfa();
    EXPECT_EQ(s.yigin->currentWidget(), s.tablo);
    // isVisibleTo asks whether the widget would show if the page did. The window is not shown in
    // this test, so isVisible() would be false for these widgets whatever the view.
    EXPECT_TRUE(s.sekil->isVisibleTo(&s));
    EXPECT_TRUE(s.donem->isVisibleTo(&s));
    EXPECT_FALSE(s.evrak_durum->isVisibleTo(&s));
    QStringList idler;
    for (const Kayit& r : s.tablo->satirlar()) idler << r.metin("id");
    // Newest date first, and the higher id first within a day: o1 is from the 11th, c and t1 are
    // both from the 10th with c saved later, usd is from the 9th.
    EXPECT_EQ(idler, (QStringList{QString::number(o1), QString::number(c), QString::number(t1),
                                  QString::number(usd)}));
    // Collections are 1.000 + 400 + 3.000 = 4.400 lira, and the net is 4.400 - 250 = 4.150.
    EXPECT_EQ(s.ozet->text(),
              "4 kayıt  ·  tahsilat 4.400,00 ₺  ·  ödeme 250,00 ₺  ·  net 4.150,00 ₺");
    EXPECT_EQ(sutun(s.tablo, 2), (QStringList{"Ödeme", "Tahsilat", "Tahsilat", "Tahsilat"}));
    EXPECT_EQ(s.tablo->model()->index(0, 2).data(Qt::ForegroundRole).value<QColor>(),
              QColor(T::TURUNCU));
    EXPECT_EQ(s.tablo->model()->index(1, 2).data(Qt::ForegroundRole).value<QColor>(),
              QColor(T::YESIL));
    EXPECT_EQ(sutun(s.tablo, 4), (QStringList{"Havale / EFT", "Çek", "Nakit", "Havale / EFT"}));
    EXPECT_EQ(sutun(s.tablo, 5),
              (QStringList{"Banka hesabı", "No - · Portföyde", "Ana Kasa", "Banka hesabı"}));
    EXPECT_EQ(sutun(s.tablo, 7), (QStringList{"250,00 ₺", "400,00 ₺", "1.000,00 ₺", "100,00 $"}));

    gorunum(s, "tahsilat");
    EXPECT_EQ(s.tablo->satirlar().size(), 3);
    gorunum(s, "odeme");
    // With the payments alone in view the net turns negative: 0 - 250.
    EXPECT_EQ(s.ozet->text(), "1 kayıt  ·  tahsilat 0,00 ₺  ·  ödeme 250,00 ₺  ·  net -250,00 ₺");
    gorunum(s, "");
    s.sekil->setCurrentIndex(s.sekil->findData("havale"));
    // The two transfers are o1 and usd; a form filter cuts across both directions.
    EXPECT_EQ(s.tablo->satirlar().size(), 2);
    // Back to the first entry, "Tüm şekiller", so that the period checks below are not narrowed by
    // the form as well.
    s.sekil->setCurrentIndex(0);

    // An empty period.
    s.donem->cb->setCurrentIndex(s.donem->cb->findData("ozel"));
    s.donem->bas->setIso("2024-01-01");
    s.donem->bit->setIso("2024-12-31");
    EXPECT_EQ(s.ozet->text(), "0 kayıt  ·  tahsilat 0,00 ₺  ·  ödeme 0,00 ₺  ·  net 0,00 ₺");
    // The start stays 2024-01-01. The two records of 10 March now fall on the last day and usd on
    // the day before it, which makes three; o1 of 11 March is still outside.
    s.donem->bit->setIso("2025-03-10");
    EXPECT_EQ(s.tablo->satirlar().size(), 3);  // both ends inclusive
}

// At 1366 px the fixed columns take what their texts need and a long description no more
// than its width: an account's name shows whole in both lists.
TEST_F(SayfaTest, AccountNamesGetTheRoomTheFixedColumnsLeave) {
    // Long enough to be cut if the fixed columns took more than their share of the width.
    const QString ad = QStringLiteral("Tezgâh Takım Kesici Takım San. A.Ş.");
    const qint64 c = cari(ad);
    kayit({{"yon", "tahsilat"},
           {"cari_id", c},
           {"tutar", "100"},
           {"aciklama", "Ödeme 30 gün vadeli, havale ile yapılacaktır; fatura ekte gönderildi"}});
    cek("tahsilat", c, "50", "2025-06-01");
    TahsilatSayfasi& s = sayfa();
    w->resize(1366, 750);
    w->show();
    // The empty key is the record list. Both lists are checked because their columns, and so the
    // room left for the name, differ.
    for (const QString& g : {QString(), QStringLiteral("evrak")}) {
        gorunum(s, g);
        // Lets pending layout and resize events run; the column widths read below would otherwise
        // be those from before the switch.
        QCoreApplication::processEvents();
        ortak::Tablo* t = g.isEmpty() ? s.tablo : s.evrak;
        const QList<ortak::Kolon>& k = t->model_->kolonlar();
        // Found by heading, since the account column sits at a different place in the two lists.
        // -1 marks it as not found.
        int kolon = -1;
        for (int i = 0; i < k.size(); ++i) {
            if (k[i].baslik == u"Cari") kolon = i;
            if (k[i].baslik == u"Açıklama") {
                // The declared width is an upper limit for the description: a long text must not
                // push the column past it.
                EXPECT_LE(t->columnWidth(i), k[i].genislik);
            }
        }
        ASSERT_GE(kolon, 0);
        // Guards against an empty pass: without it, a list that did not show the account at all
        // would satisfy the loop.
        bool bulundu = false;
        for (int r = 0; r < t->model()->rowCount(); ++r) {
            const QModelIndex i = t->model()->index(r, kolon);
            if (i.data().toString() != ad) continue;
            bulundu = true;
            // sizeHintForIndex is the width the view itself needs to paint the cell, margins
            // included, so a column at least that wide does not elide the name.
            EXPECT_GE(t->columnWidth(kolon), t->sizeHintForIndex(i).width()) << g.toStdString();
        }
        EXPECT_TRUE(bulundu) << g.toStdString();
    }
}

TEST_F(SayfaTest, AtTheSmallScreenTheAccountColumnKeepsItsWidth) {
    // A seven-digit number makes the text in the account column longer than the usual "C-1" does.
    cek("tahsilat", musteri, "400", "2026-04-01", "7311045");
    TahsilatSayfasi& s = sayfa();
    w->resize(1354, 728);  // a 1366 x 768 screen less the frame
    w->show();
    // The widths are meaningful once the window system has really shown the window and the layout
    // has settled, so both are waited for.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    QApplication::processEvents();
    const ortak::Tablo* t = s.tablo;
    ASSERT_EQ(t->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Cari"));
    EXPECT_GE(t->columnWidth(3), 200);
    const QString evrak = t->model()->index(0, 5).data().toString();
    ASSERT_TRUE(evrak.startsWith(QStringLiteral("No 7311045 · "))) << evrak.toStdString();
    // The text's width in the table's own font plus 16 px of room has to fit the column; a
    // narrower one would cut the state at the end of the text.
    EXPECT_LE(t->fontMetrics().horizontalAdvance(evrak) + 16, t->columnWidth(5));
}

TEST_F(SayfaTest, KeysOutsideTheVocabularyShowAsStored) {
    const qint64 a = kayit({{"yon", "tahsilat"}, {"cari_id", musteri}, {"tutar", "10"}});
    // Written straight into the table, past odeme::kaydet, to get a key that the page has no label
    // for. With no account either, its account column is expected to be blank.
    v->yaz("UPDATE odeme SET sekil='takas', hesap_id=NULL WHERE id=?", {a});
    const qint64 c = cek("tahsilat", musteri, "20", "2025-05-01");
    v->yaz("UPDATE odeme SET evrak_durum='bilinmez' WHERE id=?", {c});
    TahsilatSayfasi& s = sayfa();
    // Both records carry the same date, so the cheque with the higher id comes first. The unknown
    // form is shown by its raw key.
    EXPECT_EQ(sutun(s.tablo, 4), (QStringList{"Çek", "takas"}));
    // The record list leaves the state after "·" empty when it has no label for the key; the
    // cheque list further down shows the key itself.
    EXPECT_EQ(sutun(s.tablo, 5), (QStringList{"No C-1 · ", ""}));
    gorunum(s, "evrak");
    // The default filter lists open papers, and "bilinmez" is not one of those states.
    s.evrak_durum->setCurrentIndex(s.evrak_durum->findText("Tümü"));
    EXPECT_EQ(sutun(s.evrak, 6), QStringList{"bilinmez"});
}

TEST_F(SayfaTest, DefaultPeriodIsThisYearUpToToday) {
    const QDate bugun = QDate::currentDate();
    const auto iso = [](const QDate& d) { return d.toString("yyyy-MM-dd"); };
    // The three records sit on the edges of the default period: today is inside, tomorrow is past
    // its end, and 31 December of last year is the day before its start. Their amounts 1, 2 and 3
    // tell them apart in the column checked below.
    kayit({{"yon", "tahsilat"}, {"cari_id", musteri}, {"tutar", "1"}, {"tarih", iso(bugun)}});
    kayit({{"yon", "tahsilat"},
           {"cari_id", musteri},
           {"tutar", "2"},
           {"tarih", iso(bugun.addDays(1))}});
    kayit({{"yon", "tahsilat"},
           {"cari_id", musteri},
           {"tutar", "3"},
           {"tarih", iso(QDate(bugun.year() - 1, 12, 31))}});
    // Builds the window directly because sayfa() would replace the default period, which is what
    // this test is about.
    w = std::make_unique<AnaPencere>(v);
    auto* s = dynamic_cast<TahsilatSayfasi*>(w->sayfa("tahsilat"));
    EXPECT_EQ(s->ozet->text(), "");  // nothing loaded before it is shown
    w->git("tahsilat");
    EXPECT_EQ(s->donem->cb->currentData().toString(), "bu_yil");
    EXPECT_EQ(s->gor->secili(), "");
    EXPECT_EQ(s->sekil->currentText(), "Tüm şekiller");
    EXPECT_EQ(s->evrak_durum->currentText(), "Portföydekiler / ödenmeyenler");
    EXPECT_EQ(sutun(s->tablo, 7), QStringList{"1,00 ₺"});
    s->donem->cb->setCurrentIndex(s->donem->cb->findData("tum"));
    // The period "tum" has no upper end at today: the record dated tomorrow appears too.
    EXPECT_EQ(s->tablo->satirlar().size(), 3);
}

TEST_F(SayfaTest, SearchFoldsTurkishCaseInBothViews) {
    const qint64 ist = cari("İSTANBUL TEKSTİL");
    kayit({{"yon", "tahsilat"}, {"cari_id", ist}, {"tutar", "10"}});
    kayit({{"yon", "tahsilat"}, {"cari_id", musteri}, {"tutar", "20"}, {"aciklama", "Kasım"}});
    cek("tahsilat", ist, "30", "2025-05-01", "ÇK-77");
    const qint64 diger = cek("tahsilat", musteri, "40", "2025-05-02", "X-1");
    // Adds a drawer and a description that contains the other account's city. The record list
    // searches descriptions but not drawers, the cheque list the reverse, so this one row tells
    // the two searches apart.
    v->guncelle("odeme", diger, Kayit{{"evrak_borclu", "Irmak Işık"}, {"aciklama", "istanbul"}});

    TahsilatSayfasi& s = sayfa();
    s.ara->setText("istanbul");
    // Three rows: the cash record and the cheque of "İSTANBUL TEKSTİL", plus the X-1 cheque
    // through its description. The result is waited for, not read right after setText.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.tablo->satirlar().size() == 3; }, 3000))
        << s.ozet->text().toStdString();
    // The description matches in the record list, the receipt number too.
    s.ara->setText("kasım");
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.tablo->satirlar().size() == 1; }, 3000));
    s.ara->setText("tm2025-00001");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return sutun(s.tablo, 1) == QStringList{"TM2025-00001"}; }, 3000));
    // The drawer does not match there.
    s.ara->setText("ırmak");
    // Waits on the summary text, which shows that rows and totals were both brought down to the
    // empty result.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.ozet->text().startsWith("0 kayıt"); }, 3000));

    gorunum(s, "evrak");
    // The search text stays in the box when the view changes, so "ırmak" now finds X-1 through its
    // drawer, with its 40 lira.
    EXPECT_EQ(s.ozet->text(), "1 evrak  ·  alınan 40,00 ₺  ·  verilen 0,00 ₺");  // the drawer
    s.ara->setText("istanbul");  // the title, not the description
    ASSERT_TRUE(QTest::qWaitFor([&] { return sutun(s.evrak, 2) == QStringList{"ÇK-77"}; }, 3000));
    s.ara->setText("kızılay");
    // Both cheques carry the same bank text from cek(), so both match.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.ozet->text().startsWith("2 evrak"); }, 3000));
    // A capital dotless I folds to ı: "Irmak" but never the dotted "İSTANBUL".
    s.ara->setText("IRMAK");
    // Under Turkish rules "IRMAK" folds to "ırmak", which matches the drawer. The next search,
    // "ISTANBUL", folds to "ıstanbul" and so misses "istanbul".
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.ozet->text().startsWith("1 evrak"); }, 3000));
    s.ara->setText("ISTANBUL");
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.ozet->text().startsWith("0 evrak"); }, 3000));
}

// A busy year's records are read on a worker: the rows shown stay until the new ones
// arrive, then the same rows and summary as read at once, searched in memory.
TEST_F(SayfaTest, ABusyYearsRecordsArriveFromAWorker) {
    kayit({{"yon", "tahsilat"}, {"cari_id", musteri}, {"tutar", "1000"}});
    kayit({{"yon", "odeme"}, {"cari_id", tedarikci}, {"tutar", "250"}, {"sekil", "havale"}});
    // Sets the worker's threshold to 0, so that even two records are read on the worker. The
    // threshold is shared by the whole process; the destructor puts it back even when a failing
    // ASSERT leaves the test early.
    struct Esik {
        // Initialised before the constructor body runs, so it holds the value from before the
        // change.
        qint64 eski = ortak::Isci::esik;
        Esik() { ortak::Isci::esik = 0; }
        ~Esik() { ortak::Isci::esik = eski; }
    } esik;
    TahsilatSayfasi& s = sayfa();
    auto* isci = s.findChild<ortak::Isci*>();
    ASSERT_NE(isci, nullptr);
    const QString ozet =
        QStringLiteral("2 kayıt  ·  tahsilat 1.000,00 ₺  ·  ödeme 250,00 ₺  ·  net 750,00 ₺");
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.ozet->text() == ozet; }, 10000))
        << s.ozet->text().toStdString();
    EXPECT_EQ(sutun(s.tablo, 2), (QStringList{"Ödeme", "Tahsilat"}));

    // A write: the rows shown stay while the new read runs.
    kayit({{"yon", "tahsilat"}, {"cari_id", tedarikci}, {"tutar", "5"}});
    w->degisti();
    // Checked straight after degisti(): the third record is already in the data file, yet the two
    // old rows are still shown and the list has not been emptied.
    EXPECT_EQ(s.tablo->satirlar().size(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.tablo->satirlar().size() == 3; }, 10000));
    // The worker has to be idle before the search starts; otherwise the last check could not tell
    // a read started by the search from one left over from the write.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !isci->bekliyor(); }, 10000));
    s.ara->setText(QStringLiteral("IŞIK"));
    // "IŞIK" folds to "ışık" and matches the customer's one record; the other two belong to the
    // supplier.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return s.ozet->text().startsWith(QStringLiteral("1 kayıt")); }, 3000))
        << s.ozet->text().toStdString();
    EXPECT_FALSE(isci->bekliyor());  // searched in memory
}

TEST_F(SayfaTest, ChequeListStatesAndOverdueColour) {
    // Due dates are set relative to today, because overdue is judged against the current date and
    // fixed dates would change their colour over time.
    const QDate bugun = QDate::currentDate();
    const auto iso = [](const QDate& d) { return d.toString("yyyy-MM-dd"); };
    const qint64 dun = cek("tahsilat", musteri, "100", iso(bugun.addDays(-1)), "D-1");
    const qint64 bugunku = cek("tahsilat", musteri, "200", iso(bugun), "B-1");
    const qint64 tahsil = cek("tahsilat", musteri, "300", iso(bugun.addDays(-5)), "T-1");
    // Collected, so it is missing from the open list although its due date has passed.
    odeme::evrak_durum(*v, tahsil, "tahsil", ana_kasa);
    const qint64 verilen = cek("odeme", tedarikci, "50", iso(bugun.addDays(-2)), "V-1");
    // An old record without a due date.
    const qint64 vadesiz = cek("tahsilat", musteri, "10", iso(bugun), "N-1");
    // The due date is cleared directly in the table, after the cheque was saved with one.
    v->yaz("UPDATE odeme SET evrak_vade=NULL WHERE id=?", {vadesiz});
    kayit({{"yon", "tahsilat"}, {"cari_id", musteri}, {"tutar", "999"}});  // not paper

    TahsilatSayfasi& s = sayfa();
    gorunum(s, "evrak");
    EXPECT_EQ(s.yigin->currentWidget(), s.evrak);
    EXPECT_FALSE(s.sekil->isVisibleTo(&s));
    EXPECT_FALSE(s.donem->isVisibleTo(&s));
    EXPECT_TRUE(s.evrak_durum->isVisibleTo(&s));
    QList<qint64> sira;
    for (const Kayit& r : s.evrak->satirlar()) sira << r.tam("id");
    // Earliest due date first, with the missing date ahead of the others: none, two days ago,
    // yesterday, today.
    EXPECT_EQ(sira, (QList<qint64>{vadesiz, verilen, dun, bugunku}));
    // Received: 100 + 200 + 10 = 310 lira; given: 50. The collected 300 and the cash record of 999
    // are not counted.
    EXPECT_EQ(s.ozet->text(), "4 evrak  ·  alınan 310,00 ₺  ·  verilen 50,00 ₺");
    EXPECT_EQ(sutun(s.evrak, 1),
              (QStringList{"Alınan çek", "Verilen çek", "Alınan çek", "Alınan çek"}));
    EXPECT_EQ(sutun(s.evrak, 6),
              (QStringList{"Portföyde", "Verildi (ödenmedi)", "Portföyde", "Portföyde"}));
    // Reads the text colour of the first column, the due date.
    const auto renk = [&](int i) {
        return s.evrak->model()->index(i, 0).data(Qt::ForegroundRole).value<QColor>();
    };
    // A paper without a due date counts as overdue. One that falls due today does not: the red
    // starts the day after.
    EXPECT_EQ(renk(0), QColor(T::KIRMIZI));
    EXPECT_EQ(renk(1), QColor(T::KIRMIZI));
    EXPECT_EQ(renk(2), QColor(T::KIRMIZI));
    EXPECT_NE(renk(3), QColor(T::KIRMIZI));

    s.evrak_durum->setCurrentIndex(s.evrak_durum->findText("Tümü"));
    // The four open papers plus the collected T-1. The cash record stays out even here.
    EXPECT_EQ(s.evrak->satirlar().size(), 5);
    const Kayit r = satir(s.evrak, tahsil);
    Q_UNUSED(r);
    // satir() gives the record but not its place in the view, so the row number is looked up by
    // cheque number. The lambda is called at once, which lets i be const; -1 means not found.
    const int i = [&] {
        for (int k = 0; k < s.evrak->model()->rowCount(); ++k)
            if (s.evrak->model()->index(k, 2).data().toString() == "T-1") return k;
        return -1;
    }();
    ASSERT_GE(i, 0);
    EXPECT_NE(renk(i), QColor(T::KIRMIZI));  // collected: no longer overdue
    s.evrak_durum->setCurrentIndex(s.evrak_durum->findData("tahsil"));
    EXPECT_EQ(sutun(s.evrak, 2), QStringList{"T-1"});

    // The period and the form filter of the record list have no effect here.
    s.sekil->setCurrentIndex(s.sekil->findData("nakit"));
    s.donem->cb->setCurrentIndex(s.donem->cb->findData("ozel"));
    s.donem->bas->setIso("2000-01-01");
    s.donem->bit->setIso("2000-01-02");
    s.evrak_durum->setCurrentIndex(0);
    EXPECT_EQ(s.evrak->satirlar().size(), 4);
}

TEST_F(SayfaTest, FilterPicksAViewWithoutReloading) {
    TahsilatSayfasi& s = sayfa();
    // filtre moves the selected button and nothing else. The list shown changes when git shows the
    // page, which keeps the two steps from loading the data twice.
    s.filtre("evrak");
    EXPECT_EQ(s.gor->secili(), "evrak");
    EXPECT_EQ(s.yigin->currentWidget(), s.tablo);  // git reloads, not filtre
    // An empty key and an unknown one are both ignored: "evrak" stays selected.
    s.filtre("");
    s.filtre("fatura");
    EXPECT_EQ(s.gor->secili(), "evrak");
    // git with a filter does both steps: the button is selected and the matching list is loaded.
    w->git("tahsilat", QStringLiteral("odeme"));
    EXPECT_EQ(s.gor->secili(), "odeme");
    EXPECT_EQ(s.yigin->currentWidget(), s.tablo);
    w->git("tahsilat", QStringLiteral("evrak"));
    EXPECT_EQ(s.yigin->currentWidget(), s.evrak);
}

// ---- Record menu, receipt and cancel -----------------------------------------------------------

TEST_F(SayfaTest, RecordMenuReceiptAndCancel) {
    const qint64 oid = kayit({{"yon", "tahsilat"}, {"cari_id", musteri}, {"tutar", "1000"}});
    TahsilatSayfasi& s = sayfa();
    // The same snapshot of the row serves for the whole menu sequence; the functions get the
    // record as it was when the menu was built.
    const Kayit r = satir(s.tablo, oid);
    const auto m = s._menu(r);
    EXPECT_EQ(menu_metinleri(m),
              (QStringList{"Aç / düzenle", "Makbuz PDF", "Cariyi aç", "—", "İptal et"}));

    sec(m, "Makbuz PDF", r);
    // The file is named after the receipt number and the account. The dot that ends "Işık Yapı
    // Ltd." is not doubled before the extension.
    const QString pdf =
        QFileInfo(yol).absolutePath() + "/Çıktılar/Makbuzlar/TM2025-00001 Işık Yapı Ltd.pdf";
    EXPECT_TRUE(QFileInfo(pdf).isFile());
    ASSERT_EQ(kanca.acilanlar.size(), 1);
    // The second export writes to a path that already exists; it must succeed and open the file
    // again.
    sec(m, "Makbuz PDF", r);  // again, over the same name
    EXPECT_EQ(kanca.acilanlar.size(), 2);

    // Queues the button that the next message box will be answered with.
    kanca.cevaplar = {"Vazgeç"};
    sec(m, "İptal et", r);
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].metin,
              "TM2025-00001 kaydı iptal edilsin mi? Cari ve kasa / banka hareketi geri alınır.");
    EXPECT_EQ(kanca.kutular[0].dugmeler, (QStringList{"İptal et", "Vazgeç"}));
    EXPECT_EQ(kanca.kutular[0].varsayilan, "Vazgeç");
    EXPECT_EQ(kanca.kutular[0].ikon, QMessageBox::Warning);
    // After "Vazgeç" the ledger row is still there.
    EXPECT_EQ(say("SELECT COUNT(*) FROM hareket WHERE odeme_id=?", {oid}), 1);

    kanca.cevaplar = {"İptal et"};
    sec(m, "İptal et", r);
    EXPECT_EQ(odeme::getir(*v, oid).metin("durum"), "iptal");
    // Cancelling keeps the payment with the state "iptal" but deletes its rows from the account
    // ledger and from the cash ledger, so both balances go back.
    EXPECT_EQ(say("SELECT COUNT(*) FROM hareket WHERE odeme_id=?", {oid}), 0);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket WHERE odeme_id=?", {oid}), 0);
    EXPECT_TRUE(s.tablo->satirlar().isEmpty());  // reloaded through degisti

    // The page with the earlier file open in a viewer.
    const qint64 b = kayit({{"yon", "odeme"}, {"cari_id", tedarikci}, {"tutar", "5"}});
    // A folder with the PDF's own name makes the write fail, with the same result as a file that
    // is locked by a viewer.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(yol).absolutePath() +
                              "/Çıktılar/Makbuzlar/OM2025-00001 Çağrı Gıda A.Ş.pdf"));
    // The payment was written after the page had loaded, so the list needs a reload before satir()
    // can find it.
    s.yenile();
    s.makbuz(satir(s.tablo, b));
    EXPECT_EQ(kutu_metinleri().last(), "PDF yazılamadı; dosya açık olabilir.");
    // Still the two openings from before: a receipt that could not be written is not opened.
    EXPECT_EQ(kanca.acilanlar.size(), 2);
}

TEST_F(SayfaTest, CancelRefusalsAndBouncedCheques) {
    const qint64 c = cek("tahsilat", musteri, "700", "2025-04-01");
    odeme::evrak_durum(*v, c, "tahsil", ana_kasa, "2025-04-01");
    const qint64 k = cek("tahsilat", musteri, "80", "2025-04-02", "K-1");
    // No account is passed: a bounced cheque moves the customer's balance, not a bank account.
    odeme::evrak_durum(*v, k, "karsiliksiz", {}, "2025-04-03");
    TahsilatSayfasi& s = sayfa();
    kanca.cevaplar = {"İptal et"};
    s.iptal(satir(s.tablo, c));
    // The question was answered with "İptal et" and the record is still kept: the refusal comes
    // after the confirmation.
    EXPECT_EQ(kutu_metinleri().last(),
              "Tahsil edilmiş / ciro edilmiş evrakın kaydı iptal edilemez; önce evrak durumunu "
              "geri alın.");
    EXPECT_EQ(odeme::getir(*v, c).metin("durum"), "gecerli");
    // The bank row of a collected paper carries "EVRAK-" and the payment's id as its mark. It must
    // still be there after the refusal.
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket WHERE virman_no=?",
                  {"EVRAK-" + QString::number(c)}),
              1);

    kanca.cevaplar = {"İptal et"};
    s.iptal(satir(s.tablo, k));
    EXPECT_EQ(odeme::getir(*v, k).metin("durum"), "iptal");
    // A bounced cheque can be cancelled, and the correction row it wrote to the ledger under the
    // same mark goes with it. Leaving that row would keep the customer charged for a cancelled
    // record.
    EXPECT_EQ(say("SELECT COUNT(*) FROM hareket WHERE belge_no=?", {"EVRAK-" + QString::number(k)}),
              0);
}

// ---- Cheque and note moves -------------------------------------------------------------------

TEST_F(SayfaTest, ReceivedChequeCollectedAndBackToPortfolio) {
    const qint64 banka = hesap("Ziraat", "banka");
    const qint64 c = cek("tahsilat", musteri, "1500", "2025-06-01");
    TahsilatSayfasi& s = sayfa();
    gorunum(s, "evrak");
    const Kayit r = satir(s.evrak, c);
    const auto m = s._evrak_menu(r);
    EXPECT_EQ(menu_metinleri(m),
              (QStringList{"Tahsil edildi", "Ciro et (tedarikçiye ver)…", "Karşılıksız / protesto",
                           "Müşteriye iade", "—", "Kaydı aç", "Cariyi aç"}));

    // The dialog: date and the accounts, cash first.
    kanca.pencere = [&](QDialog& d) {
        auto& e = dynamic_cast<EvrakIslem&>(d);
        EXPECT_EQ(e.windowTitle(), "Tahsil edildi");
        // Collecting asks for a cash or bank account, so the picker for an endorsee is not
        // created.
        EXPECT_EQ(e.cari, nullptr);
        EXPECT_EQ(ogeler(e.hesap), (QStringList{"Ana Kasa  ·  Kasa", "Ziraat  ·  Banka"}));
        EXPECT_EQ(e.hesap->currentIndex(), 0);
        EXPECT_EQ(e.findChild<QLabel*>("etiket", Qt::FindChildrenRecursively) != nullptr, true);
        // Picks the bank instead of the preselected cash account, so the row checked below proves
        // that the choice was used.
        e.hesap->setCurrentIndex(1);
        e.tarih->setIso("2025-06-02");
        e.tamam_b->click();
        return e.result();
    };
    sec(m, "Tahsil edildi", r);
    EXPECT_EQ(kanca.pencereler, QStringList{"EvrakIslem"});
    const QString isaret = "EVRAK-" + QString::number(c);
    auto hh = v->q1("SELECT * FROM hesap_hareket WHERE virman_no=?", {isaret});
    ASSERT_TRUE(hh);
    EXPECT_EQ(hh->tam("hesap_id"), banka);
    // Amounts are stored as whole kuruş: 1.500 lira is 150000.
    EXPECT_EQ(hh->tam("giris"), 150000);
    // The date from the dialog, not the cheque's due date of 1 June.
    EXPECT_EQ(hh->metin("tarih"), "2025-06-02");
    EXPECT_EQ(hh->metin("aciklama"), "Çek tahsili No C-1");
    EXPECT_EQ(odeme::getir(*v, c).metin("evrak_durum"), "tahsil");
    // Reloaded: the collected cheque leaves the open list.
    EXPECT_TRUE(s.evrak->satirlar().isEmpty());

    s.evrak_durum->setCurrentIndex(s.evrak_durum->findText("Tümü"));
    // Fetched again because the menu depends on the state, and r still holds the one from before
    // the collection.
    const Kayit r2 = satir(s.evrak, c);
    const auto m2 = s._evrak_menu(r2);
    EXPECT_EQ(menu_metinleri(m2), (QStringList{"Portföye geri al", "—", "Kaydı aç", "Cariyi aç"}));
    // Counted beforehand to show that taking a cheque back opens no message box.
    const int kutu = kanca.kutular.size();
    sec(m2, "Portföye geri al", r2);
    EXPECT_EQ(kanca.kutular.size(), kutu);  // nothing asked
    // Taking the cheque back deletes its bank row instead of writing an opposite one.
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket WHERE virman_no=?", {isaret}), 0);
    EXPECT_EQ(odeme::getir(*v, c).metin("evrak_durum"), "portfoy");

    // Cancelled dialog: nothing happens.
    kanca.pencere = [](QDialog& d) {
        d.reject();
        return int(QDialog::Rejected);
    };
    s.evrak_durum_yap(satir(s.evrak, c), "tahsil");
    EXPECT_EQ(odeme::getir(*v, c).metin("evrak_durum"), "portfoy");
}

TEST_F(SayfaTest, EndorsementAndItsUndo) {
    const qint64 c = cek("tahsilat", musteri, "2000", "2025-06-01");
    TahsilatSayfasi& s = sayfa();
    gorunum(s, "evrak");
    // Filled inside the hook, right after the first click, so it counts just the boxes caused by
    // the missing endorsee.
    int cari_uyarisi = 0;
    kanca.pencere = [&](QDialog& d) {
        auto& e = dynamic_cast<EvrakIslem&>(d);
        EXPECT_EQ(e.windowTitle(), "Ciro edildi");
        EXPECT_NE(e.cari, nullptr);
        EXPECT_TRUE(e.hesap->isHidden());
        e.tamam_b->click();  // no endorsee yet
        cari_uyarisi = kanca.kutular.size();
        // 0 is the result of a dialog that has not been accepted: the refusal leaves it open for a
        // second try.
        EXPECT_EQ(e.result(), 0);
        e.cari->setCari(tedarikci);
        e.tarih->setIso("2025-04-10");
        e.tamam_b->click();
        return e.result();
    };
    s.evrak_durum_yap(satir(s.evrak, c), "ciro");
    ASSERT_EQ(cari_uyarisi, 1);
    EXPECT_EQ(kanca.kutular[0].metin, "Cari seçin.");
    // The endorsement is a payment record of its own, recognised by the "[ciro:" mark in its
    // description.
    const auto ciro = v->q1("SELECT * FROM odeme WHERE aciklama LIKE '%[ciro:%'");
    ASSERT_TRUE(ciro);
    EXPECT_EQ(ciro->metin("no"), "OM2025-00001");
    EXPECT_EQ(ciro->tam("cari_id"), tedarikci);
    // Already settled from the start: the supplier's debt falls by the cheque, and no account is
    // going to pay it.
    EXPECT_EQ(ciro->metin("evrak_durum"), "odendi");
    // 2.000 lira as 200000 kuruş on the debit side of the supplier's ledger.
    EXPECT_EQ(say("SELECT borc FROM hareket WHERE odeme_id=?", {ciro->tam("id")}), 200000);

    // The endorsement payment shows among the given papers with no move of its own.
    s.evrak_durum->setCurrentIndex(s.evrak_durum->findText("Tümü"));
    EXPECT_EQ(menu_metinleri(s._evrak_menu(satir(s.evrak, ciro->tam("id")))),
              (QStringList{"—", "Kaydı aç", "Cariyi aç"}));
    // Undone from the received cheque.
    s.evrak_durum_yap(satir(s.evrak, c), "portfoy");
    EXPECT_EQ(odeme::getir(*v, ciro->tam("id")).metin("durum"), "iptal");
    EXPECT_EQ(say("SELECT COUNT(*) FROM hareket WHERE odeme_id=?", {ciro->tam("id")}), 0);
    EXPECT_EQ(odeme::getir(*v, c).metin("evrak_durum"), "portfoy");

    // An endorsee in a currency the cheque has no rate for.
    const qint64 euro = cari("Euro GmbH", "EUR", "tedarikci");
    kanca.pencere = [&](QDialog& d) {
        auto& e = dynamic_cast<EvrakIslem&>(d);
        e.cari->setCari(euro);
        e.tamam_b->click();
        return e.result();
    };
    s.evrak_durum_yap(satir(s.evrak, c), "ciro");
    EXPECT_EQ(kutu_metinleri().last(),
              "Ciro edilecek cari EUR hesabıyla çalışıyor; bu evrak için EUR kuru yok. Evrakı "
              "tahsil edip ödemeyi ayrıca girin.");
    // The refusal leaves the cheque in the portfolio: no half-done endorsement.
    EXPECT_EQ(odeme::getir(*v, c).metin("evrak_durum"), "portfoy");
}

TEST_F(SayfaTest, BouncedReturnedAndGivenPapers) {
    const qint64 c = cek("tahsilat", musteri, "600", "2025-06-01");
    const qint64 g = cek("odeme", tedarikci, "300", "2025-06-05", "G-1");
    TahsilatSayfasi& s = sayfa();
    gorunum(s, "evrak");

    kanca.cevaplar = {"Vazgeç"};
    s.evrak_durum_yap(satir(s.evrak, c), "karsiliksiz");
    EXPECT_EQ(kanca.kutular.last().metin,
              "Evrak tutarı cari hesaba geri yansıtılacak. Devam edilsin mi?");
    EXPECT_EQ(kanca.kutular.last().dugmeler, (QStringList{"Devam", "Vazgeç"}));
    EXPECT_EQ(kanca.kutular.last().varsayilan, "Devam");
    // Declining the question leaves the state as it was.
    EXPECT_EQ(odeme::getir(*v, c).metin("evrak_durum"), "portfoy");
    kanca.cevaplar = {"Devam"};
    s.evrak_durum_yap(satir(s.evrak, c), "karsiliksiz");
    const QString ic = "EVRAK-" + QString::number(c);
    auto h = v->q1("SELECT * FROM hareket WHERE belge_no=? AND tur='duzeltme'", {ic});
    ASSERT_TRUE(h);
    // The 600 lira that the cheque had paid off are owed again: 60000 kuruş back on the customer's
    // debit side. No dialog asks for a date in this move, so the row gets today's.
    EXPECT_EQ(h->tam("borc"), 60000);
    EXPECT_EQ(h->metin("tarih"), veri::bugun());
    EXPECT_EQ(h->metin("aciklama"), "Çek No C-1 karşılıksız / protesto");

    // Given cheque: menu, paid from an account, back to given, returned.
    const Kayit gr = satir(s.evrak, g);
    EXPECT_EQ(
        menu_metinleri(s._evrak_menu(gr)),
        (QStringList{"Ödendi (hesaptan çıktı)", "İade alındı", "—", "Kaydı aç", "Cariyi aç"}));
    // Picks no account, so the first one in the combo is used, which the check on ana_kasa below
    // confirms.
    kanca.pencere = [&](QDialog& d) {
        auto& e = dynamic_cast<EvrakIslem&>(d);
        EXPECT_EQ(e.windowTitle(), "Ödendi");
        e.tamam_b->click();
        return e.result();
    };
    s.evrak_durum_yap(gr, "odendi");
    const QString ig = "EVRAK-" + QString::number(g);
    // A given cheque leaves the account: 300 lira as 30000 kuruş under cikis, where a collected
    // one is entered under giris.
    EXPECT_EQ(say("SELECT cikis FROM hesap_hareket WHERE virman_no=?", {ig}), 30000);
    EXPECT_EQ(say("SELECT hesap_id FROM hesap_hareket WHERE virman_no=?", {ig}), ana_kasa);
    s.evrak_durum->setCurrentIndex(s.evrak_durum->findText("Tümü"));
    const Kayit gr2 = satir(s.evrak, g);
    EXPECT_EQ(menu_metinleri(s._evrak_menu(gr2)),
              (QStringList{"Ödenmedi olarak geri al", "—", "Kaydı aç", "Cariyi aç"}));
    s.evrak_durum_yap(gr2, "verildi");
    // Marking the cheque as unpaid again deletes the account row, as taking back a collected one
    // does.
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket WHERE virman_no=?", {ig}), 0);
    kanca.cevaplar = {"Devam"};
    s.evrak_durum_yap(satir(s.evrak, g), "iade");
    // The mirror image of a bounced cheque: the supplier is owed the 300 lira again, so the
    // correction goes on the credit side.
    EXPECT_EQ(say("SELECT alacak FROM hareket WHERE belge_no=? AND tur='duzeltme'", {ig}), 30000);
    EXPECT_EQ(odeme::getir(*v, g).metin("evrak_durum"), "iade");
    // The same state again writes nothing and still reloads.
    s.evrak_durum_yap(satir(s.evrak, g), "iade");
    // One correction row and no more: repeating the state must not credit the supplier twice.
    EXPECT_EQ(say("SELECT COUNT(*) FROM hareket WHERE belge_no=?", {ig}), 1);
}

TEST_F(SayfaTest, CollectingWithNoAccountsUsesANewBankAccount) {
    // Takes the sole account out of use, which leaves the dialog's combo empty.
    odeme::hesap_guncelle(*v, ana_kasa, Kayit{{"aktif", 0}});
    const qint64 c = cek("tahsilat", musteri, "100", "2025-06-01");
    TahsilatSayfasi& s = sayfa();
    gorunum(s, "evrak");
    kanca.pencere = [&](QDialog& d) {
        auto& e = dynamic_cast<EvrakIslem&>(d);
        EXPECT_EQ(e.hesap->count(), 0);
        // Confirmed without an account to choose; the move goes through and does not stop with a
        // message.
        e.tamam_b->click();
        return e.result();
    };
    s.evrak_durum_yap(satir(s.evrak, c), "tahsil");
    const qint64 hid = say("SELECT hesap_id FROM hesap_hareket WHERE virman_no=?",
                           {"EVRAK-" + QString::number(c)});
    // The money goes to an account named "Banka hesabı", the name that transfers saved without an
    // account show as well.
    EXPECT_EQ(v->deger("SELECT ad FROM hesap WHERE id=?", {hid}).toString(), "Banka hesabı");
}

// ---- Openers and export ------------------------------------------------------------------------

TEST_F(SayfaTest, ButtonsAndDoubleClickOpenThePaymentForm) {
    const qint64 oid = kayit({{"yon", "tahsilat"}, {"cari_id", musteri}, {"tutar", "10"}});
    TahsilatSayfasi& s = sayfa();
    EXPECT_EQ(s.tahsilat_b->toolTip(), "Tahsilat al  (F3)");
    EXPECT_EQ(s.odeme_b->toolTip(), "Ödeme yap  (F4)");
    QString baslik;
    // One hook serves the three openings. A form without oid is a new record: its title is noted
    // and it is rejected, so nothing is saved. One with oid is the stored record, whose amount is
    // changed to 25 and saved.
    kanca.pencere = [&](QDialog& d) {
        auto& f = dynamic_cast<OdemeForm&>(d);
        baslik = f.baslik->text();
        if (f.oid) {
            f.tutar->setText("25");
            f.kaydet_b->click();
            return f.result();
        }
        f.reject();
        return int(QDialog::Rejected);
    };
    s.odeme_b->click();
    EXPECT_EQ(baslik, "Ödeme gir");
    s.tahsilat_b->click();
    EXPECT_EQ(baslik, "Tahsilat gir");

    // A double-click opens the stored record; its save reloads the page.
    const QModelIndex i = s.tablo->model()->index(0, 3);
    // The view's signal is emitted directly, so no mouse position or visible window is needed.
    Q_EMIT s.tablo->doubleClicked(i);
    EXPECT_EQ(baslik, "Tahsilat düzenle");
    EXPECT_EQ(sutun(s.tablo, 7), QStringList{"25,00 ₺"});

    // A cancelled record is not opened.
    odeme::iptal(*v, oid);
    const int n = kanca.pencereler.size();
    w->odeme_ac(oid);
    EXPECT_EQ(kanca.pencereler.size(), n);
    EXPECT_EQ(kutu_metinleri().last(), "Bu kayıt iptal edilmiş.");
}

TEST_F(SayfaTest, NewPaymentFromAnInvoicePresetsItsRest) {
    // An invoice of 1.000 lira with 400 already collected: the form is expected to offer the
    // remaining 600.
    const qint64 fid = fatura(musteri, "1000", "satis");
    kayit({{"yon", "tahsilat"}, {"cari_id", musteri}, {"tutar", "400"}, {"fatura_id", fid}});
    TahsilatSayfasi& s = sayfa();
    kanca.pencere = [&](QDialog& d) {
        auto& f = dynamic_cast<OdemeForm&>(d);
        EXPECT_EQ(f.tutar->text(), "600,00");
        EXPECT_EQ(f.fatura->currentData().toLongLong(), fid);
        f.tarih->setIso("2025-03-12");
        f.kaydet_b->click();
        return f.result();
    };
    w->yeni_odeme("tahsilat", musteri, fid);
    // 400 + 600 = 1.000 lira, stored as 100000 kuruş: the new collection is linked to the invoice
    // and closes it.
    EXPECT_EQ(fatura::odenen(*v, fid), 100000);
    EXPECT_EQ(s.tablo->satirlar().size(), 2);
    QStringList toastlar;
    // The toast is a kind of label, so it is picked out by its dynamic type among the labels of
    // the window.
    for (QLabel* b : w->findChildren<QLabel*>())
        if (dynamic_cast<ortak::Bildirim*>(b)) toastlar << b->text();
    // The toast names the number the collection got.
    const QString no =
        v->deger("SELECT no FROM odeme WHERE fatura_id=? ORDER BY id DESC LIMIT 1", {fid}).toString();
    ASSERT_FALSE(no.isEmpty());
    EXPECT_EQ(toastlar, QStringList{"Kaydedildi: " + no});
}

TEST_F(SayfaTest, ExportWritesTheShownList) {
    OPENPYXL_GEREKLI();
    // The amount is entered with a decimal comma, so the cell checked below shows it was read as
    // 123.45.
    cek("tahsilat", musteri, "123,45", "2025-06-01", "E-1");
    TahsilatSayfasi& s = sayfa();
    gorunum(s, "evrak");
    const QString xlsx = tmp.yol("evrak.xlsx");
    // Queues the path that the save dialog will be answered with.
    kanca.kayit_cevaplari = {xlsx};
    auto* menu = s.menu_b->menu();
    ASSERT_NE(menu, nullptr);
    menu->actions().first()->trigger();
    ASSERT_EQ(kanca.kayit_sorulari.size(), 1);
    // The second part of the recorded question is the suggested file name.
    EXPECT_TRUE(kanca.kayit_sorulari[0][1].endsWith("Tahsilat ve ödemeler.xlsx"));
    const QJsonObject k = yardim::kitap_dok(xlsx);
    EXPECT_EQ(k["sayfalar"].toArray().first().toString(), "Tahsilat ve ödemeler");
    const QJsonObject h = k["Tahsilat ve ödemeler"].toObject()["hucreler"].toObject();
    EXPECT_EQ(h["A1"].toObject()["v"].toString(), "Vade");
    EXPECT_EQ(h["H1"].toObject()["v"].toString(), "Tutar");
    EXPECT_EQ(h["I1"].toObject()["v"].toString(), "Para");
    EXPECT_EQ(h["J1"].toObject()["v"].toString(), "Tutar (TL)");
    EXPECT_FALSE(h.contains("K1"));
    EXPECT_EQ(h["C2"].toObject()["v"].toString(), "E-1");
    // The cell holds a number and its currency sign comes from the cell format, so the sheet can
    // calculate with it.
    EXPECT_DOUBLE_EQ(h["H2"].toObject()["v"].toDouble(), 123.45);
    EXPECT_EQ(h["H2"].toObject()["bicim"].toString(), "#,##0.00 \"₺\"");
    EXPECT_EQ(h["I2"].toObject()["v"].toString(), "TRY");
    // The footer as the last row.
    EXPECT_EQ(k["Tahsilat ve ödemeler"].toObject()["en_cok_satir"].toInt(), 3);
    EXPECT_EQ(h["A3"].toObject()["v"].toString(), "TOPLAM");
    EXPECT_EQ(h["E1"].toObject()["v"].toString(), "Cari");
    EXPECT_EQ(h["E3"].toObject()["v"].toString(), s.ozet->text());

    // The records: their footer's net as a lira amount under "Tutar (TL)".
    kayit({{"yon", "odeme"}, {"cari_id", musteri}, {"tutar", "20"}});
    gorunum(s, "");
    const QString xlsx2 = tmp.yol("kayit.xlsx");
    kanca.kayit_cevaplari = {xlsx2};
    menu->actions().first()->trigger();
    const QJsonObject k2 = yardim::kitap_dok(xlsx2);
    const QJsonObject s2 = k2["Tahsilat ve ödemeler"].toObject();
    const QJsonObject h2 = s2["hucreler"].toObject();
    // Maps a heading to its column letter, because the record list has its columns in another
    // order than the cheque list. In this test it hides the helper of the same name.
    QHash<QString, QString> sutun;
    for (char c = 'A'; c <= 'Z'; ++c)
        if (h2.contains(QString(c) + "1")) sutun[h2[QString(c) + "1"].toObject()["v"].toString()] = QString(c);
    ASSERT_TRUE(sutun.contains("Tutar (TL)") && sutun.contains("Cari"));
    // The footer is the last used row, so its number is taken from the sheet.
    const QString son = QString::number(s2["en_cok_satir"].toInt());
    EXPECT_EQ(h2["A" + son].toObject()["v"].toString(), "TOPLAM");
    EXPECT_EQ(h2[sutun["Cari"] + son].toObject()["v"].toString(), s.ozet->text());
    const QJsonObject net = h2[sutun["Tutar (TL)"] + son].toObject();
    EXPECT_EQ(net["bicim"].toString(), "#,##0.00 \"₺\"");
    // The net is 123,45 - 20 = 103,45 lira. The cell's 103.45 times 100 may come out a hair below
    // 10345 as a double; rounding, where truncation would lose a kuruş, gives 10345, and para_tr
    // turns that into the text the summary ends with.
    EXPECT_TRUE(s.ozet->text().endsWith(
        "net " + ortak::para_tr(qint64(std::llround(net["v"].toDouble() * 100)))))
        << s.ozet->text().toStdString();
}

// Return in the state dialog confirms it, as its "Tamam" does; it never cancels the move.
TEST_F(SayfaTest, ReturnInTheStateDialogConfirms) {
    // The first two ask for an account, the third for an endorsee, so both forms of the dialog are
    // covered.
    for (const char* yeni : {"tahsil", "odendi", "ciro"}) {
        SCOPED_TRACE(yeni);
        // The hooks live as long as the test, so the box from one round must not count in the
        // next.
        kanca.kutular.clear();
        EvrakIslem d(*v, QString::fromUtf8(yeni));
        d.show();
        d.activateWindow();
        // The key is sent from the date field, where a user would press it, and has to reach the
        // dialog's confirm button from there.
        d.tarih->setFocus();
        QTest::keyClick(d.tarih, Qt::Key_Return);
        if (QString::fromUtf8(yeni) == u"ciro") {
            // No endorsee yet: the refusal, and the dialog stays open.
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(kutu_metinleri(), QStringList{"Cari seçin."});
        } else {
            EXPECT_FALSE(d.isVisible());
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_TRUE(kanca.kutular.isEmpty());
        }
    }
}

}  // namespace
