/*
 * Gives the accounts page tests a filled data file in a temporary folder and the helpers that open
 * the page on it and read it back. SetUp makes the file and doldur posts the sample data, keeping
 * the new ids in members so that tests can name rows without searching. The window is built later,
 * on the first call of sayfa() or pencere(), and shares the file through v; a test can thus add
 * records before the page loads. TearDown closes the window first and the file after it. The free
 * functions drive row menus and button menus by label, without opening them on screen.
 */
#pragma once
// Shared fixture of the accounts page tests: the main window on a real data file with
// the real accounts page (the other pages hold their places), lira, dollar, supplier
// and passive accounts with invoices, payments, a bounced cheque and a carry-over row,
// and the widget kit's hooks answering offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QThreadPool>
#include <QToolButton>
#include <memory>

#include "arayuz/ana/ana.h"
#include "arayuz/ana/sayfa.h"
#include "arayuz/cariler/cariler.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/cari.h"
#include "cekirdek/donem.h"
#include "cekirdek/doviz.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "cekirdek/veri.h"
#include "guncelleme.h"
#include "yardim/ana_pencere.h"
#include "yardim/bos_sayfa.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

// Googletest finds PrintTo by the namespace of the argument's type; QString is a global type, so
// this stays outside cari_test. With it a failed comparison shows readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace cari_test {

// An invoice line.
inline Kayit satir(const QString& ad, const QString& miktar, const QString& fiyat, int kdv,
                   Kayit ek = {}) {
    // Quantity and price go in as text with a dot for decimals, such as "2.5" and "12.5"; the rate
    // is an int.
    ek.ayarla("ad", ad);
    ek.ayarla("miktar", miktar);
    ek.ayarla("fiyat", fiyat);
    ek.ayarla("kdv_oran", kdv);
    return ek;
}

// Entries of a row menu: labels, "-" for a separator.
inline QStringList etiketler(const ortak::MenuOgeleri& m) {
    QStringList l;
    for (const auto& o : m) l << (o.ayrac() ? QStringLiteral("-") : o.etiket);
    return l;
}

// Runs the entry labelled `etiket` of a row menu for `r`.
inline void sec(const ortak::MenuOgeleri& m, const QString& etiket, const Kayit& r) {
    for (const auto& o : m)
        if (o.etiket == etiket) {
            // The first matching label wins, and the return keeps the failure below for the case
            // where nothing matched.
            ortak::dene(nullptr, [&] { o.fn(r); });
            return;
        }
    ADD_FAILURE() << "no entry " << etiket.toStdString();
}

// Chooses the entry `etiket` of a menu button.
inline void menu_sec(QPushButton* b, const QString& etiket) {
    // ASSERT leaves this helper, not the calling test, which goes on to its next statement.
    ASSERT_TRUE(b->menu());
    for (QAction* a : b->menu()->actions())
        if (a->text() == etiket) {
            // trigger() fires the action without showing the menu, so entries filled in just
            // before the menu is shown would not be found here.
            a->trigger();
            return;
        }
    ADD_FAILURE() << "no menu entry " << etiket.toStdString();
}

// The final "-" sends the text to standard output, and -layout keeps columns side by side. If
// pdftotext is missing or fails, the test gets an empty or partial string, not an error of its
// own.
inline QString pdf_metin(const QString& yol) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), yol, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class CariTest : public ::testing::Test {
  protected:
    void SetUp() override {
        yardim::uygulama();
        ASSERT_TRUE(tmp.gecerli());
        qputenv("TARVELO_CARI_AYAR", tmp.yol("kullanici").toUtf8());
        yardim::ag_kapali();
        yol = tmp.yol(QStringLiteral("veri/Deneme Ltd 2025.kovd"));
        v = std::make_shared<veri::Veri>(yol);
        yardim::firma_kur(*v);
        // veri_kur is read here, so a derived fixture has to clear it in its constructor or before
        // calling this SetUp; in a test body it is too late.
        if (veri_kur) doldur();
    }

    void TearDown() override {
        yardim::pencereyi_kapat(w);
        // v is still null when SetUp stopped at the folder check, since TearDown runs even then.
        if (v) v->kapat();
        qunsetenv("TARVELO_CARI_AYAR");
    }

    qint64 hesap(const QString& unvan, const QString& pb = "TRY", Kayit ek = {}) {
        ek.ayarla("unvan", unvan);
        ek.ayarla("para", pb);
        if (!ek.contains("tur")) ek.ayarla("tur", "musteri");
        return v->ekle("cari", ek);
    }

    qint64 fatura(qint64 c, const QString& tarih, const Kayitlar& satirlar, Kayit ek = {},
                  const QString& durum = "kesildi") {
        if (!ek.contains("yon")) ek.ayarla("yon", "satis");
        ek.ayarla("cari_id", c);
        ek.ayarla("tarih", tarih);
        return fatura::kaydet(*v, ek, satirlar, durum);
    }

    qint64 odeme(qint64 c, const QString& tarih, const QString& tutar, Kayit ek = {}) {
        if (!ek.contains("yon")) ek.ayarla("yon", "tahsilat");
        ek.ayarla("cari_id", c);
        ek.ayarla("tarih", tarih);
        ek.ayarla("tutar", tutar);
        if (!ek.contains("sekil")) ek.ayarla("sekil", "nakit");
        // Read after the default for sekil is set, so a plain payment counts as cash and goes to
        // kasa, while a cheque gets no account unless ek names one. Without doldur kasa is 0, and
        // such a test has to pass its own hesap_id.
        if (!ek.contains("hesap_id") && ek.metin("sekil") != "cek") ek.ayarla("hesap_id", kasa);
        return odeme::kaydet(*v, ek);
    }

    // The accounts of every test.
    void doldur() {
        kasa = v->deger("SELECT id FROM hesap WHERE ad='Ana Kasa'").toLongLong();
        lira = hesap("Işık Yapı & <b>Ltd</b>", "TRY",
                     Kayit{{"kod", "C-001"},
                           {"vergi_no", "1234567890"},
                           {"vergi_dairesi", "Kadıköy"},
                           {"tel", "0212 555 00 00"},
                           {"tel2", "0532 000 00 00"},
                           {"eposta", "info@isik.com.tr"},
                           {"il", "İstanbul"},
                           {"ilce", "Kadıköy"},
                           {"adres", "Gül Sok. 3"},
                           {"ulke", "Türkiye"},
                           {"vade_gun", 30},
                           {"risk_limit", 100000},
                           {"grup", "Bayi"}});
        dolar = hesap("Global Trade Inc.", "USD", Kayit{{"kod", "C-002"}, {"ulke", "Almanya"}});
        tedarikci = hesap("Çağrı Gıda A.Ş.", "TRY", Kayit{{"kod", "T-001"}, {"tur", "tedarikci"}});
        pasif = hesap("Eski Müşteri", "TRY", Kayit{{"kod", "C-009"}, {"grup", "Eski"}});
        bos = hesap("Sıfır Ticaret", "TRY", Kayit{{"kod", "C-010"}, {"tur", "ikisi"}});

        // Lira account: carry-over, a manual note, an invoice with two lines, a cash
        // collection and a bounced cheque.
        devir = v->ekle("hareket", Kayit{{"cari_id", lira},
                                         {"tarih", "2025-01-01"},
                                         {"tur", "acilis"},
                                         {"belge_no", "DEVIR"},
                                         {"aciklama", "Devir"},
                                         {"borc", 20000},
                                         {"alacak", 0},
                                         {"para", "TRY"}});
        dekont = cari::duzeltme_ekle(*v, lira, 50000, "borc", "2025-01-10", "Eski borç");
        lira_fatura =
            fatura(lira, "2025-02-03",
                   {satir("Vida", "2.5", "12.5", 20, Kayit{{"aciklama", "M8"}, {"birim", "Kg"}}),
                    satir("Fırça", "1", "50", 0, Kayit{{"iskonto_oran", "10"}})},
                   Kayit{{"vade", "2025-03-05"}});
        // The amount here is text in whole lira, "100" for 100,00, unlike the carry-over row,
        // written straight to the table in hundredths: 20000 is 200,00.
        tahsilat = odeme(lira, "2025-02-10", "100");
        cek = odeme(lira, "2025-02-15", "200",
                    Kayit{{"sekil", "cek"}, {"evrak_no", "CK-1"}, {"evrak_vade", "2025-04-30"}});
        odeme::evrak_durum(*v, cek, "karsiliksiz", {}, "2025-02-20");
        // The query has no ORDER BY, so it counts on a single EVRAK- row; a second cheque posted
        // before it could make evrak point at the wrong one.
        evrak = v->deger("SELECT id FROM hareket WHERE belge_no LIKE 'EVRAK-%'").toLongLong();

        // Dollar account: an invoice at 35 and a collection at 36.
        dolar_fatura = fatura(dolar, "2025-03-01", {satir("Danışmanlık", "1", "100", 0)},
                              Kayit{{"para", "USD"}, {"kur", "35"}});
        // 100 dollars at 35 are 3.500 lira and 40 at 36 are 1.440, so 60 dollars stay open against
        // a lira difference of 2.060, not 60 x 35 = 2.100.
        odeme(dolar, "2025-03-10", "40", Kayit{{"para", "USD"}, {"kur", "36"}});

        // Supplier: a purchase invoice of 1.000,00.
        fatura(tedarikci, "2025-02-01", {satir("Un", "10", "100", 0)},
               Kayit{{"yon", "alis"}, {"no", "A-1"}});

        // Passive account with a balance.
        cari::duzeltme_ekle(*v, pasif, 30000, "borc", "2025-01-05");
        // Made passive last, so that the balance is posted while the account is still active.
        v->guncelle("cari", pasif, Kayit{{"aktif", 0}});
    }

    // A second call builds the new window before the old one is destroyed, and pointers taken from
    // the old window go stale.
    AnaPencere& pencere() {
        w = std::make_unique<AnaPencere>(v, [](const QString& k, AnaPencere* a) -> Sayfa* {
            if (k == u"cariler") return new CarilerSayfasi(a);
            return new yardim::BosSayfa(a);
        });
        return *w;
    }

    CarilerSayfasi* sayfa() {
        if (!w) pencere();
        return dynamic_cast<CarilerSayfasi*>(w->sayfa(QStringLiteral("cariler")));
    }

    // Row of the account table with that id.
    int satir_no(CarilerSayfasi* s, qint64 cid) {
        // sec_cari uses this index as a row of the view, so satirlar() has to follow the order on
        // screen. An account missing from the table gives -1.
        const Kayitlar l = s->tablo->satirlar();
        for (int i = 0; i < l.size(); ++i)
            if (l[i].tam("id") == cid) return i;
        return -1;
    }

    void sec_cari(CarilerSayfasi* s, qint64 cid) {
        const int i = satir_no(s, cid);
        ASSERT_GE(i, 0);
        s->tablo->selectRow(i);
    }

    // The cell text of row `i`, column `k` of a table.
    static QString hucre(ortak::Tablo* t, int i, int k, int rol = Qt::DisplayRole) {
        // An invalid index reads as an empty string, so a wrong row or column looks like an empty
        // cell.
        return t->model()->index(i, k).data(rol).toString();
    }

    QStringList toastlar() {
        QStringList l;
        // Searches all labels and narrows by dynamic_cast, which also finds hidden notices not yet
        // deleted. The window must already be open.
        for (auto* b : w->findChildren<QLabel*>())
            if (dynamic_cast<ortak::Bildirim*>(b)) l << b->text();
        return l;
    }

    QStringList kutu_metinleri() const { return kanca.metinler(); }

    static QString bugun() { return QDate::currentDate().toString("yyyyMMdd"); }

    bool veri_kur = true;
    // Members are destroyed in reverse order, so the folder outlives both the data file and the
    // window declared below it.
    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar kanca;
    QString yol;
    yedek::VeriP v;
    std::unique_ptr<AnaPencere> w;
    qint64 kasa = 0, lira = 0, dolar = 0, tedarikci = 0, pasif = 0, bos = 0;
    qint64 devir = 0, dekont = 0, lira_fatura = 0, tahsilat = 0, cek = 0, evrak = 0,
           dolar_fatura = 0;
};

}  // namespace cari_test
