// Start screen against real folders of year files: company and year list, login
// layouts, login and first user, safe opening with restore, carry-over, new company,
// password resets and the recovery-code window. With TR_EKRAN_KLASORU set to a folder
// the dialogs are also saved there as pictures (to look at them, e.g. under Xvfb).
#include "arayuz/baslangic/baslangic.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>

#include "arayuz/ortak/ortak.h"
#include "cekirdek/ic.h"
#include "cekirdek/veri.h"
#include "destek.h"
#include "yardim/anahtar_cifti.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

using veri::Veri;

namespace {

const int BU_YIL = QDate::currentDate().year();

// Year file of a company: title, company code, working year; `ek` runs on the open file.
void yil_dosyasi(const QString& yol, const QString& unvan, const QString& kod, int yil,
                 const std::function<void(Veri&)>& ek = {}) {
    Veri v(yol);
    v.firma_yaz({{"unvan", unvan}});
    donem::_meta_yaz(v, "firma_kod", kod);
    donem::_meta_yaz(v, "calisma_yili", yil);
    if (ek) ek(v);
    v.kapat();
}

void dosya_yaz(const QString& yol, const QByteArray& b) {
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(b);
}

QByteArray oku(const QString& yol) {
    QFile f(yol);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString kullanici_adi(const QString& yol) { return donem::dosya_bilgi(yol)->metin("kullanici"); }

// No other connection is open: only then can the journal mode leave WAL.
bool kapali(const QString& yol) {
    veri::Baglanti b(yol);
    const bool tek = b.deger("PRAGMA journal_mode=DELETE").toString() == "delete";
    b.q("PRAGMA journal_mode=WAL");
    return tek;
}

// The file still fails the quick check (read without changing it).
bool bozuk_mu(const QString& yol) {
    try {
        veri::Baglanti b(yol, veri::Baglanti::Kip::SaltOku);
        return b.deger("PRAGMA quick_check").toString() != "ok";
    } catch (const std::exception&) {
        return true;
    }
}

// Breaks the root page of an index that opening never reads, so the file opens but
// fails the quick check.
void indeksi_boz(const QString& yol, const QString& indeks = QStringLiteral("ix_hh_virman")) {
    qint64 sayfa = 0, boyut = 0;
    {
        veri::Baglanti b(yol);
        for (int i = 0; i < 50; ++i)
            b.yaz("INSERT INTO hesap_hareket (hesap_id, tarih, tur, virman_no) VALUES (1, "
                  "'2025-01-01', 'virman', ?)",
                  {QString("satır %1").arg(i)});
        for (int i = 0; i < 3; ++i)
            b.yaz("INSERT INTO cari (kod, unvan) VALUES (?, ?)",
                  {QString("K%1").arg(i), QString("Cari %1").arg(i)});
        b.q("PRAGMA wal_checkpoint(TRUNCATE)");
        sayfa = b.deger("SELECT rootpage FROM sqlite_master WHERE name=?", {indeks}).toLongLong();
        boyut = b.deger("PRAGMA page_size").toLongLong();
    }
    QFile f(yol);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek((sayfa - 1) * boyut + 8);
    f.write(QByteArray(64, '\x5a'));
}

using yardim::AnahtarCifti;

// Drives the program's own modal dialogs: each expected dialog (by window title) is
// handed to its function once it is up, from a fresh event so further dialogs can open.
// A modal that nobody expects is closed after a few seconds and fails the test.
class Modallar {
  public:
    Modallar() {
        t_.setInterval(5);
        QObject::connect(&t_, &QTimer::timeout, [this] { bak(); });
        t_.start();
    }
    void ekle(const QString& baslik, std::function<void(QDialog*)> fn) {
        sira_.append({baslik, std::move(fn)});
    }
    bool bitti() const { return sira_.isEmpty(); }
    QStringList gorulen;

  private:
    void bak() {
        auto* m = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!m) return;
        for (const QPointer<QDialog>& p : islenen)
            if (p == m) return;
        if (!sira_.isEmpty() && m->windowTitle() == sira_.first().first) {
            auto [b, fn] = sira_.takeFirst();
            gorulen << b;
            islenen << m;
            QPointer<QDialog> p(m);
            QTimer::singleShot(0, m, [p, fn] {
                if (p) fn(p);
            });
            bekleme_ = 0;
            return;
        }
        if (++bekleme_ > 800) {
            ADD_FAILURE() << "unexpected modal: " << m->windowTitle().toStdString();
            bekleme_ = 0;
            m->reject();
        }
    }
    QTimer t_;
    QList<std::pair<QString, std::function<void(QDialog*)>>> sira_;
    QList<QPointer<QDialog>> islenen;
    int bekleme_ = 0;
};

template <class W>
W* bul(QDialog* d, const QString& metin) {
    for (W* w : d->findChildren<W*>())
        if constexpr (std::is_same_v<W, QLabel> || std::is_same_v<W, QPushButton>) {
            if (w->text() == metin) return w;
        }
    return nullptr;
}

// The recovery-code window: records the code and closes it with "Tamam".
std::function<void(QDialog*)> kodu_al(QString* kod) {
    return [kod](QDialog* d) {
        auto* alan = d->findChild<QLineEdit*>("kurtarma_kodu");
        if (!alan) {
            ADD_FAILURE() << "no code field";
            d->reject();
            return;
        }
        *kod = alan->text();
        // Shown with the ordinary pointer, not under the login's wait cursor.
        EXPECT_TRUE(!QApplication::overrideCursor() ||
                    QApplication::overrideCursor()->shape() == Qt::ArrowCursor);
        bul<QPushButton>(d, "Tamam")->click();
    };
}

class Baslangic : public ::testing::Test {
  protected:
    void SetUp() override {
        yardim::uygulama();
        eski_veri = qgetenv("TARVELO_CARI_VERI");
        varsayilan = tmp.yol("Veri");
        qputenv("TARVELO_CARI_VERI", varsayilan.toUtf8());
        eski_anahtar = donem::sifirlama_acik();
    }
    void TearDown() override {
        qputenv("TARVELO_CARI_VERI", eski_veri);
        donem::sifirlama_acik() = eski_anahtar;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        EXPECT_TRUE(k.beklenmeyenler.isEmpty()) << k.beklenmeyenler.join("\n").toStdString();
    }
    // Folder `ad` inside the test folder, created.
    QString klasor(const QString& ad) {
        QDir().mkpath(tmp.yol(ad));
        return tmp.yol(ad);
    }
    // A year file of its own in the default folder whose user is `ad` / "parola1".
    QString kullanicili_yil(const QString& ad = QStringLiteral("İsmail")) {
        klasor("Veri");
        const QString yol = tmp.yol("Veri/Demir 2025.kovd");
        yil_dosyasi(yol, "Demir", QString(32, 'a'), 2025,
                    [&](Veri& v) { donem::kullanici_olustur(v, ad, "parola1"); });
        return yol;
    }
    QStringList metinler() const { return k.metinler(); }
    // Types a name and a password into the start dialog and presses its login button.
    static void giris_yap(Giris& g, const QString& ad, const QString& sifre) {
        g.ad->setText(ad);
        g.sifre->setText(sifre);
        g.giris_b->click();
    }

    yardim::GeciciKlasor tmp;
    yardim::SahteKancalar k;
    QString varsayilan;
    QByteArray eski_veri;
    QString eski_anahtar;
};

QStringList yillar(const Giris& g) {
    QStringList l;
    for (int i = 0; i < g.yil->count(); ++i) l << g.yil->itemText(i);
    return l;
}

QStringList firma_adlari(const Giris& g) {
    QStringList l;
    for (int i = 0; i < g.firma->count(); ++i) l << g.firma->itemText(i);
    return l;
}

// The sample's login hint shows while the file's user and password are the sample's,
// whatever the file is called, and goes once either was changed. The password check runs
// on a worker: the dialog is built at once and the hint comes once its answer does.
TEST_F(Baslangic, SampleLoginHintOnlyWhileItIsTrue) {
    klasor("Veri");
    const QString ipucu = "Örnek firma — kullanıcı adı: <b>ornek</b>, parola: <b>ornek</b>";
    const QString ornek_yol = tmp.yol("Veri/Örnek Firma 2025.kovd");
    yil_dosyasi(ornek_yol, "Örnek Firma", QString(32, 'b'), 2025,
                [](Veri& v) { donem::kullanici_olustur(v, "ornek", "ornek"); });
    {
        Giris g({ornek_yol}, ornek_yol);
        EXPECT_TRUE(g.ipucu_bekleniyor());  // not checked on this thread
        EXPECT_EQ(g.mesaj->text(), "");
        BEKLE_EQ(g.mesaj->text(), ipucu);
        EXPECT_FALSE(g.ipucu_bekleniyor());
    }
    // Another name with the sample's login: the hint is true there.
    const QString diger = tmp.yol("Veri/Demir 2025.kovd");
    yil_dosyasi(diger, "Demir", QString(32, 'c'), 2025,
                [](Veri& v) { donem::kullanici_olustur(v, "ornek", "ornek"); });
    {
        Giris g({diger}, diger);
        BEKLE_EQ(g.mesaj->text(), ipucu);
    }
    // Another company selected before the answer came: its answer is dropped, the other
    // one's hint shows.
    {
        Giris g({ornek_yol, diger}, ornek_yol);
        ASSERT_TRUE(g.ipucu_bekleniyor());
        const int d = g.firma->findText("Demir");
        ASSERT_GE(d, 0);
        g.firma->setCurrentIndex(d);
        BEKLE_TRUE(!g.ipucu_bekleniyor());
        EXPECT_EQ(g.mesaj->text(), ipucu);
        EXPECT_EQ(g._secili_yil()->yol, veri::mutlak_yol(diger));
    }
    // The password changed: no hint, though the file keeps its name.
    {
        Veri v(ornek_yol);
        donem::kullanici_degistir(v, "ornek", "ornek", "baska1");
        v.kapat();
    }
    {
        Giris g({ornek_yol}, ornek_yol);
        BEKLE_TRUE(!g.ipucu_bekleniyor());
        EXPECT_EQ(g.mesaj->text(), "");
    }
    // Selected away from the sample's file while it was checked, to one whose password
    // was changed: the sample's answer never shows over it.
    {
        Giris g({diger, ornek_yol}, diger);
        ASSERT_TRUE(g.ipucu_bekleniyor());
        const int o = g.firma->findText("Örnek Firma");
        ASSERT_GE(o, 0);
        g.firma->setCurrentIndex(o);
        ASSERT_TRUE(g.ipucu_bekleniyor());  // its own check
        BEKLE_TRUE(!g.ipucu_bekleniyor());
        EXPECT_EQ(g.mesaj->text(), "");
    }
}

// ---- Company and year list ------------------------------------------------------------

TEST_F(Baslangic, EmptyStateWithoutDataFiles) {
    Giris g;
    EXPECT_EQ(g.windowTitle(), "Tarvelo Rizu — Giriş");
    ASSERT_EQ(g.firma->count(), 1);
    EXPECT_EQ(g.firma->itemText(0), "Henüz firma yok — 'Yeni firma' ya da 'Örnek verilerle dene'");
    EXPECT_FALSE(g.firma->itemData(0).isValid());
    EXPECT_FALSE(g._secili_firma());
    EXPECT_FALSE(g._secili_yil());
    EXPECT_EQ(g.yil->count(), 0);
    for (QWidget* w :
         std::initializer_list<QWidget*>{g.firma, g.yil, g.ad, g.sifre, g.giris_b, g.unuttum})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(g.yeni_b->isEnabled());
    EXPECT_TRUE(g.ac_b->isEnabled());
    EXPECT_TRUE(g.devir_kutu->isHidden());
    EXPECT_TRUE(g.a_eski->isHidden());
    EXPECT_TRUE(g.a_sifre2->isHidden());
    EXPECT_EQ(g.baslik->text(), "");
    EXPECT_EQ(g.mesaj->text(), "");
    // Enter with nothing selected does nothing.
    g.show();
    QTest::keyClick(g.firma, Qt::Key_Return);
    EXPECT_FALSE(g.isHidden());
    EXPECT_EQ(g.result(), 0);
    EXPECT_TRUE(k.kutular.isEmpty());

    // Files found by a later run enable the controls and replace the placeholder.
    klasor("Veri");
    yil_dosyasi(tmp.yol("Veri/Alfa 2025.kovd"), "Alfa", QString(32, 'a'), 2025);
    g._yukle();
    EXPECT_EQ(firma_adlari(g), QStringList{"Alfa"});
    for (QWidget* w :
         std::initializer_list<QWidget*>{g.firma, g.yil, g.ad, g.sifre, g.giris_b, g.unuttum})
        EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(g.a_sifre2->isHidden());  // first-user layout
}

TEST_F(Baslangic, CompaniesFromDefaultFolderRecentFilesAndThePreselectedFile) {
    const QString A = QString(32, 'a'), B = QString(32, 'b'), C = QString(32, 'c'),
                  D = QString(32, 'd');
    klasor("Veri");
    klasor("Baska");
    klasor("Uzak");
    klasor("Veri/Yedekler");
    yil_dosyasi(tmp.yol("Veri/Demir 2025.kovd"), "Demir Ticaret", A, 2025);
    yil_dosyasi(tmp.yol("Veri/Demir 2024.kovd"), "Demir Tic.", A, 2024);
    yil_dosyasi(tmp.yol("Veri/Demir 2023.kovd"), "Demir", A, 2023);
    yil_dosyasi(tmp.yol("Veri/Demir 2025_SON.kovd"), "Demir Ticaret", A, 2025);
    yil_dosyasi(tmp.yol("Veri/Yedekler/Gizli 2025.kovd"), "Gizli", D, 2025);
    dosya_yaz(tmp.yol("Veri/bozuk.kovd"), "veri dosyası değil");
    yil_dosyasi(tmp.yol("Baska/beta.kovd"), "beta", B, 2025);
    yil_dosyasi(tmp.yol("Baska/Beta eski.kovd"), "Beta", B, 2024);
    yil_dosyasi(tmp.yol("Uzak/Çınar 2025.kovd"), "Çınar", C, 2025);

    // A recent file in another folder brings its folder; an empty entry and a deleted
    // file are dropped; the preselected file is found outside every scanned folder.
    const QString silinen = tmp.yol("Baska/silindi.kovd");
    Giris g({"", silinen, tmp.yol("Baska/beta.kovd")}, tmp.yol("Uzak/Çınar 2025.kovd"));
    EXPECT_EQ(g.son_dosyalar, (QStringList{silinen, tmp.yol("Baska/beta.kovd")}));
    EXPECT_EQ(firma_adlari(g),
              (QStringList{"beta", "Çınar", "Demir Ticaret"}));  // Turkish alphabetical order
    EXPECT_EQ(g.firma->currentText(), "Çınar");
    EXPECT_EQ(g._secili_yil()->yol, tmp.yol("Uzak/Çınar 2025.kovd"));

    // Years newest first, the newest marked; another company selects its newest year.
    g.firma->setCurrentIndex(2);
    EXPECT_EQ(yillar(g), (QStringList{"2025  (son yıl)", "2024", "2023"}));
    EXPECT_EQ(g.yil->currentIndex(), 0);
    g.firma->setCurrentIndex(0);
    EXPECT_EQ(g._secili_yil()->yol, tmp.yol("Baska/beta.kovd"));
    EXPECT_EQ(yillar(g), (QStringList{"2025  (son yıl)", "2024"}));

    // Without a preselected file the first recent file decides; a file spelled another
    // way is the same file and listed once.
    Giris g2({tmp.yol("Veri/../Veri/Demir 2024.kovd"), tmp.yol("Veri/Demir 2024.kovd")});
    EXPECT_EQ(g2.firma->currentText(), "Demir Ticaret");
    EXPECT_EQ(g2.yil->currentIndex(), 1);
    EXPECT_EQ(g2._secili_firma()->yillar.size(), 3);

    // A preselected file that is not listed (backup folder, last-state copy, not a data
    // file, missing): the first company and its newest year.
    for (const QString& p :
         {tmp.yol("Veri/Yedekler/Gizli 2025.kovd"), tmp.yol("Veri/Demir 2025_SON.kovd"),
          tmp.yol("Veri/bozuk.kovd"), tmp.yol("Veri/yok.kovd")}) {
        Giris g3({}, p);
        EXPECT_EQ(g3.firma->currentText(), "Demir Ticaret") << p.toStdString();
        EXPECT_EQ(g3.yil->currentIndex(), 0);
        EXPECT_FALSE(firma_adlari(g3).contains("Gizli"));
    }
}

TEST_F(Baslangic, AHostileTitleLeavesTheStartScreenUsable) {
    klasor("Veri");
    yil_dosyasi(tmp.yol("Veri/Dev 2025.kovd"), QString(10'000'000, QChar(0x015E)), "dev", 2025);
    yil_dosyasi(tmp.yol("Veri/Kısa 2025.kovd"), "Kısa", "kisa", 2025);
    QElapsedTimer sure;
    sure.start();
    Giris g({tmp.yol("Veri/Dev 2025.kovd")});
    g.show();
    QApplication::processEvents();
    EXPECT_LT(sure.elapsed(), 3000);  // sanitizers; a plain build takes a fraction of it
    ASSERT_EQ(g.firma->count(), 2);
    EXPECT_LE(g.firma->currentText().size(), donem::EN_UZUN_UNVAN);
    EXPECT_LT(g.width(), 900);
    EXPECT_TRUE(g.firma->isEnabled());
}

TEST_F(Baslangic, OpeningAFileByHand) {
    klasor("Veri");
    klasor("Baska/Yedekler");
    yil_dosyasi(tmp.yol("Veri/Alfa 2025.kovd"), "Alfa", QString(32, 'a'), 2025);
    yil_dosyasi(tmp.yol("Baska/Zeta 2025.kovd"), "Zeta", QString(32, 'z'), 2025);
    yil_dosyasi(tmp.yol("Baska/Yedekler/Yedek 2025.kovd"), "Yedek", QString(32, 'y'), 2025);
    dosya_yaz(tmp.yol("Baska/bozuk.kovd"), "değil");
    Giris g;
    ASSERT_EQ(firma_adlari(g), QStringList{"Alfa"});

    k.acma_cevaplari = {"", tmp.yol("Baska/bozuk.kovd"), tmp.yol("Baska/Zeta 2025.kovd"),
                        tmp.yol("Baska/Zeta 2025.kovd"), tmp.yol("Baska/Yedekler/Yedek 2025.kovd")};
    g.ac_b->click();  // cancelled
    EXPECT_EQ(g.son_dosyalar, QStringList{});
    ASSERT_EQ(k.acma_sorulari.size(), 1);
    EXPECT_EQ(k.acma_sorulari[0],
              (QStringList{"Veri dosyası aç", varsayilan, "Tarvelo Rizu (*.kovd)"}));

    g.ac_b->click();  // not a data file
    ASSERT_EQ(k.kutular.size(), 1);
    EXPECT_EQ(k.kutular[0].metin, "Bu dosya Tarvelo Rizu veri dosyası değil ya da bozuk.");
    EXPECT_EQ(k.kutular[0].ikon, QMessageBox::Critical);
    EXPECT_EQ(firma_adlari(g), QStringList{"Alfa"});

    g.ac_b->click();
    EXPECT_EQ(firma_adlari(g), (QStringList{"Alfa", "Zeta"}));
    EXPECT_EQ(g.firma->currentText(), "Zeta");
    g.ac_b->click();  // again: listed once, current
    EXPECT_EQ(firma_adlari(g), (QStringList{"Alfa", "Zeta"}));
    EXPECT_EQ(g.son_dosyalar.size(), 2);

    g.ac_b->click();  // a data file inside "Yedekler": accepted, not listed
    EXPECT_EQ(k.kutular.size(), 1);
    EXPECT_EQ(firma_adlari(g), (QStringList{"Alfa", "Zeta"}));
    EXPECT_EQ(g.firma->currentText(), "Alfa");
}

// ---- Login layouts ---------------------------------------------------------------------

struct Duzen {
    bool baslik, ad, sifre, sifre2, eski, unuttum;
    QString baslik_metni, dugme;
};

void duzen_bekle(const Giris& g, const Duzen& d) {
    EXPECT_EQ(!g.baslik->isHidden(), d.baslik);
    EXPECT_EQ(g.baslik->text(), d.baslik_metni);
    EXPECT_EQ(!g.a_ad->isHidden(), d.ad);
    EXPECT_EQ(!g.a_sifre->isHidden(), d.sifre);
    EXPECT_EQ(!g.a_sifre2->isHidden(), d.sifre2);
    EXPECT_EQ(!g.a_eski->isHidden(), d.eski);
    EXPECT_EQ(!g.unuttum->isHidden(), d.unuttum);
    EXPECT_EQ(g.giris_b->text(), d.dugme);
}

TEST_F(Baslangic, FourLoginLayoutsAndTheCarryOverBox) {
    klasor("Veri");
    const int son = BU_YIL - 1;
    yil_dosyasi(tmp.yol("Veri/A İlk.kovd"), "A İlk", QString(32, 'a'), BU_YIL);
    yil_dosyasi(tmp.yol("Veri/B Eski.kovd"), "B Eski", QString(32, 'b'), BU_YIL,
                [](Veri& v) { v.ayar_yaz("acilis_sifre", donem::_ozet("eski1")); });
    yil_dosyasi(tmp.yol("Veri/C Kapali.kovd"), "C Kapalı", QString(32, 'c'), BU_YIL, [](Veri& v) {
        donem::kullanici_olustur(v, "cemil", "parola1");
        donem::parola_kaldir(v, "parola1");
    });
    yil_dosyasi(tmp.yol("Veri/D Normal.kovd"), "D Normal", QString(32, 'd'), son,
                [](Veri& v) { donem::kullanici_olustur(v, "Deniz", "parola1"); });
    yil_dosyasi(tmp.yol("Veri/D Normal eski.kovd"), "D Normal", QString(32, 'd'), son - 2);
    yil_dosyasi(tmp.yol("Veri/E Normal.kovd"), "E Normal", QString(32, 'e'), BU_YIL,
                [](Veri& v) { donem::kullanici_olustur(v, "Ece", "parola1"); });

    Giris g;
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    const QString ekran = qEnvironmentVariable("TR_EKRAN_KLASORU");
    auto goruntu = [&](const QString& ad) {
        if (!ekran.isEmpty()) g.grab().save(QDir(ekran).filePath(ad + ".png"));
    };
    ASSERT_EQ(firma_adlari(g),
              (QStringList{"A İlk", "B Eski", "C Kapalı", "D Normal", "E Normal"}));

    // First user.
    g.firma->setCurrentIndex(0);
    EXPECT_TRUE(g.ilk);
    EXPECT_FALSE(g.parolasiz);
    duzen_bekle(g, {true, true, true, true, false, false, "İlk kullanıcıyı oluşturun",
                    "Kullanıcıyı oluştur ve gir"});
    EXPECT_EQ(g.focusWidget(), g.ad);
    EXPECT_TRUE(g.devir_kutu->isHidden());  // newest year is this year
    goruntu("1_ilk_kullanici");

    // First user with a legacy opening password.
    g.firma->setCurrentIndex(1);
    duzen_bekle(g, {true, true, true, true, true, false, "İlk kullanıcıyı oluşturun",
                    "Kullanıcıyı oluştur ve gir"});
    EXPECT_EQ(g.eski->toolTip(), "Bu dosyada eski açılış şifresi tanımlı");
    goruntu("2_eski_sifreli");

    // Password switched off.
    g.firma->setCurrentIndex(2);
    EXPECT_TRUE(g.parolasiz);
    EXPECT_FALSE(g.ilk);
    duzen_bekle(g, {true, false, false, false, false, false,
                    "Parola kapalı — 'Giriş'e basmanız yeterli", "Giriş"});
    EXPECT_EQ(g.focusWidget(), g.giris_b);
    goruntu("3_parola_kapali");

    // Normal login: the stored user name fills an empty field, the password is focused;
    // the newest year behind the calendar offers the carry-over.
    g.ad->clear();
    g.firma->setCurrentIndex(3);
    duzen_bekle(g, {false, true, true, false, false, true, "", "Giriş"});
    EXPECT_EQ(g.ad->text(), "Deniz");
    EXPECT_EQ(g.focusWidget(), g.sifre);
    EXPECT_FALSE(g.devir_kutu->isHidden());
    EXPECT_EQ(g.devir_yazi->text(),
              QString("<b>%1 yılı henüz açılmadı.</b> Devir: cari bakiyeleri, kasa / banka, "
                      "portföydeki ve ödenmemiş verilen çek / senetler yeni yıla geçer. (%2 "
                      "yılı açık kalır.)")
                  .arg(son + 1)
                  .arg(son));
    EXPECT_EQ(g.devir_b->text(), QString("%1 yılına devret").arg(son + 1));
    EXPECT_GE(g.devir_yazi->height(),
              g.devir_yazi->heightForWidth(g.devir_yazi->width()));  // not cut off
    goruntu("4_normal_giris");
    {
        Giris g2({}, tmp.yol("Veri/D Normal.kovd"));
        g2.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g2));
        ASSERT_FALSE(g2.devir_kutu->isHidden());
        EXPECT_GE(g2.devir_yazi->height(), g2.devir_yazi->heightForWidth(g2.devir_yazi->width()));
        if (!ekran.isEmpty()) g2.grab().save(QDir(ekran).filePath("5_devir_ile_acilis.png"));
    }

    // An older year hides the box; a typed user name stays across companies.
    g.yil->setCurrentIndex(1);
    EXPECT_TRUE(g.devir_kutu->isHidden());
    g.mesaj->setText("eski mesaj");
    g.ad->setText("başkası");
    g.firma->setCurrentIndex(4);
    EXPECT_EQ(g.mesaj->text(), "");
    EXPECT_EQ(g.ad->text(), "başkası");
    EXPECT_EQ(g.focusWidget(), g.sifre);
    EXPECT_TRUE(g.devir_kutu->isHidden());
}

// ---- Login step ---------------------------------------------------------------------------

TEST_F(Baslangic, FirstUserIsCreatedWithItsRecoveryCodeAndWrittenToEveryYear) {
    klasor("Veri");
    const QString K = QString(32, 'a');
    const QString y25 = tmp.yol("Veri/Demir 2025.kovd"), y24 = tmp.yol("Veri/Demir 2024.kovd");
    yil_dosyasi(y25, "Demir", K, 2025);
    yil_dosyasi(y24, "Demir", K, 2024,
                [](Veri& v) { v.ayar_yaz("acilis_sifre", donem::_ozet("eski1")); });

    Giris g({}, y24);
    ASSERT_TRUE(g.ilk);
    ASSERT_FALSE(g.a_eski->isHidden());
    struct Durum {
        QString eski, ad, s1, s2, mesaj;
    };
    const QList<Durum> reddedilen = {
        {"yanlış", "ali", "abc", "xyz", "Önceki sürümün açılış şifresi yanlış."},
        {"eski1", "ali", "parola1", "parola1 ", "Parolalar aynı değil."},
        {"eski1", " a ", "abc", "abc", "Kullanıcı adı en az 2 karakter olmalı."},
        {"eski1", "ali", "abc", "abc", "Parola en az 4 karakter olmalı."},
    };
    for (const Durum& d : reddedilen) {
        g.eski->setText(d.eski);
        g.ad->setText(d.ad);
        g.sifre->setText(d.s1);
        g.sifre2->setText(d.s2);
        g.giris_b->click();
        EXPECT_EQ(g.mesaj->text(), d.mesaj);
        EXPECT_EQ(g.v, nullptr);
        EXPECT_EQ(g.result(), 0);
        EXPECT_TRUE(kapali(y24));
        EXPECT_EQ(kullanici_adi(y24), "");
    }

    Modallar m;
    QString kod;
    m.ekle("Parolanız belirlendi", kodu_al(&kod));
    g.eski->setText("eski1");
    g.ad->setText("  Ali Veli ");
    g.sifre->setText("parola1");
    g.sifre2->setText("parola1");
    g.giris_b->click();
    EXPECT_TRUE(m.bitti());
    EXPECT_TRUE(QRegularExpression("^[A-Z2-9]{4}-[A-Z2-9]{4}-[A-Z2-9]{4}$").match(kod).hasMatch())
        << kod.toStdString();
    EXPECT_EQ(g.result(), QDialog::Accepted);
    ASSERT_NE(g.v, nullptr);
    EXPECT_EQ(g.v->yol, y24);
    EXPECT_TRUE(donem::giris_dogru(*g.v, "ali veli", "parola1"));
    // The passwords do not stay in the dialog.
    EXPECT_EQ(g.sifre->text(), "");
    EXPECT_EQ(g.sifre2->text(), "");
    EXPECT_EQ(g.eski->text(), "");
    g.v->kapat();

    // The other year of the company now opens in login mode with the same user.
    EXPECT_EQ(kullanici_adi(y25), "Ali Veli");
    Giris g2({}, y25);
    EXPECT_FALSE(g2.ilk);
    EXPECT_EQ(g2.ad->text(), "Ali Veli");
    g2.sifre->setText("parola1");
    g2.giris_b->click();
    ASSERT_NE(g2.v, nullptr);
    g2.v->kapat();
}

TEST_F(Baslangic, WrongAndRightPasswordAndEnterLogsInOnce) {
    const QString yol = kullanicili_yil();
    Giris g;
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    ASSERT_FALSE(g.ilk);

    QSignalSpy tik(g.giris_b, &QPushButton::clicked);
    QSignalSpy enter(g.sifre, &QLineEdit::returnPressed);
    g.sifre->setText("yanlış");
    g.sifre->setFocus();
    QTest::keyClick(g.sifre, Qt::Key_Return);
    BEKLE_EQ(g.mesaj->text(), "Kullanıcı adı ya da parola yanlış.");
    yardim::gelenleri_isle();
    EXPECT_EQ(enter.count(), 1);
    EXPECT_EQ(tik.count(), 0);  // the default button did not act on the same key
    EXPECT_EQ(g.mesaj->text(), "Kullanıcı adı ya da parola yanlış.");
    EXPECT_EQ(g.sifre->selectedText(), "yanlış");
    EXPECT_EQ(g.focusWidget(), g.sifre);
    EXPECT_EQ(g.ad->text(), "İsmail");
    EXPECT_EQ(g.v, nullptr);
    EXPECT_FALSE(g.isHidden());
    EXPECT_TRUE(kapali(yol));

    // Enter on the year list runs the default button once.
    g.yil->setFocus();
    QTest::keyClick(g.yil, Qt::Key_Return);
    BEKLE_EQ(tik.count(), 1);
    yardim::gelenleri_isle();
    EXPECT_EQ(tik.count(), 1);
    EXPECT_EQ(enter.count(), 1);

    // A name differing in Turkish case and blanks logs in.
    g.ad->setText("  ismail ");
    g.sifre->setText("parola1");
    QTest::keyClick(g.sifre, Qt::Key_Enter);
    EXPECT_EQ(g.result(), QDialog::Accepted);
    ASSERT_NE(g.v, nullptr);
    EXPECT_EQ(g.v->yol, yol);
    EXPECT_EQ(enter.count(), 2);
    EXPECT_EQ(tik.count(), 1);
    EXPECT_TRUE(k.kutular.isEmpty());
    g.v->kapat();
}

TEST_F(Baslangic, ThePasswordIsCheckedWithTheWindowAnswering) {
    kullanicili_yil();
    Giris g;
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    // The slow password hash runs off the window's thread: its event loop goes on.
    for (const char* parola : {"yanlış", "parola1"}) {
        int tik = 0;
        QTimer t;
        t.setInterval(5);
        QObject::connect(&t, &QTimer::timeout, [&] { ++tik; });
        t.start();
        g.sifre->setText(QString::fromUtf8(parola));
        g.giris_b->click();
        t.stop();
        EXPECT_GE(tik, 3) << parola;
    }
    EXPECT_EQ(g.result(), QDialog::Accepted);
    ASSERT_NE(g.v, nullptr);
    g.v->kapat();
}

TEST_F(Baslangic, PasswordSwitchedOffLogsInWhateverTheFieldsHold) {
    klasor("Veri");
    const QString yol = tmp.yol("Veri/Demir 2025.kovd");
    yil_dosyasi(yol, "Demir", QString(32, 'a'), 2025, [](Veri& v) {
        donem::kullanici_olustur(v, "ali", "parola1");
        donem::parola_kaldir(v, "parola1");
    });
    Giris g;
    ASSERT_TRUE(g.parolasiz);
    g.ad->setText("kim olursa");
    g.giris_b->click();
    ASSERT_NE(g.v, nullptr);
    g.v->kapat();
}

TEST_F(Baslangic, AStaleFirstUserLayoutNeverOverwritesAUserCreatedMeanwhile) {
    klasor("Veri");
    const QString yol = tmp.yol("Veri/Demir 2025.kovd");
    yil_dosyasi(yol, "Demir", QString(32, 'a'), 2025);
    Giris g;
    ASSERT_TRUE(g.ilk);
    {
        Veri v(yol);
        donem::kullanici_olustur(v, "sahip", "gizli12");
        v.kapat();
    }
    g.ad->setText("saldirgan");
    g.sifre->setText("yeni1234");
    g.sifre2->setText("yeni1234");
    g.giris_b->click();
    EXPECT_EQ(g.v, nullptr);
    EXPECT_EQ(g.mesaj->text(), "Kullanıcı adı ya da parola yanlış.");
    EXPECT_EQ(kullanici_adi(yol), "sahip");
    giris_yap(g, "sahip", "gizli12");
    ASSERT_NE(g.v, nullptr);
    g.v->kapat();
}

// ---- Safe opening ---------------------------------------------------------------------------

TEST_F(Baslangic, SafeOpeningOfHealthyDamagedAndForeignFiles) {
    const QString yol = tmp.yol("Demir 2025.kovd");
    yil_dosyasi(yol, "Demir", QString(32, 'a'), 2025);
    QWidget ust;
    {
        auto v = baslangic::guvenli_ac(yol, &ust);
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(k.kutular.isEmpty());
        v->kapat();
    }

    // Damaged, no backup beside it: the reason and the missing backup; nothing open.
    indeksi_boz(yol);
    EXPECT_EQ(baslangic::guvenli_ac(yol, &ust), nullptr);
    ASSERT_EQ(k.kutular.size(), 1);
    EXPECT_EQ(k.kutular[0].metin,
              "Veri dosyası açılamadı:\n" + yol +
                  "\n\nVeri dosyası bozuk (bütünlük denetimi geçmedi).\n\nYedekler klasöründe "
                  "sağlam yedek bulunamadı.");
    EXPECT_EQ(k.kutular[0].ust, &ust);
    EXPECT_TRUE(kapali(yol));

    // Not a database at all: the engine's error, told in Turkish, is the reason.
    const QString yabanci = tmp.yol("yabanci.kovd");
    dosya_yaz(yabanci, QByteArray(4096, 'x'));
    EXPECT_EQ(baslangic::guvenli_ac(yabanci, &ust), nullptr);
    ASSERT_EQ(k.kutular.size(), 2);
    EXPECT_TRUE(k.kutular[1].metin.startsWith("Veri dosyası açılamadı:\n" + yabanci + "\n\n"));
    EXPECT_TRUE(k.kutular[1].metin.contains("\n\nVeri dosyası bozuk ya da bir veri dosyası değil; "
                                            "işlem yapılmadı. Son sağlam yedeği geri yükleyin.\n\n"))
        << k.kutular[1].metin.toStdString();
    EXPECT_TRUE(k.kutular[1].metin.endsWith("\n\nYedekler klasöründe sağlam yedek bulunamadı."));
    EXPECT_TRUE(bozuk_mu(yol));
}

// The small tables are checked side by side on more than one connection: damage in the
// largest or in a small one is found all the same, and the file is let go.
TEST_F(Baslangic, DamageInAnyCheckedTableIsFoundWhicheverConnectionChecksIt) {
    QWidget ust;
    for (const char* indeks : {"ix_hh_virman", "ix_cari_kod"}) {
        SCOPED_TRACE(indeks);
        k.kutular.clear();
        const QString yol = tmp.yol(QStringLiteral("%1.kovd").arg(indeks));
        yil_dosyasi(yol, "Demir", QString(32, 'a'), 2025);
        indeksi_boz(yol, indeks);
        EXPECT_EQ(baslangic::guvenli_ac(yol, &ust), nullptr);
        ASSERT_EQ(k.kutular.size(), 1);
        EXPECT_TRUE(k.kutular[0].metin.contains("Veri dosyası bozuk (bütünlük denetimi geçmedi)."))
            << k.kutular[0].metin.toStdString();
        EXPECT_TRUE(kapali(yol));
    }
}

TEST_F(Baslangic, DamagedFileIsOfferedItsNewestHealthyBackup) {
    const QString yol = tmp.yol("Demir 2025.kovd");
    QString yedek_yolu;
    yil_dosyasi(yol, "Demir", QString(32, 'a'), 2025, [&](Veri& v) {
        v.ekle("cari", {{"unvan", "Yedekteki Cari"}});
        yedek_yolu = yedek::al(v).value(0);
        v.ekle("cari", {{"unvan", "Sonradan"}});
    });
    ASSERT_FALSE(yedek_yolu.isEmpty());
    const QString zaman = QFileInfo(yedek_yolu).lastModified().toString("dd.MM.yyyy HH:mm");
    indeksi_boz(yol);
    QWidget ust;

    // Declined: nothing on disk moves.
    k.cevaplar = {"Vazgeç"};
    EXPECT_EQ(baslangic::guvenli_ac(yol, &ust), nullptr);
    ASSERT_EQ(k.kutular.size(), 1);
    const auto& soru = k.kutular[0];
    EXPECT_EQ(
        soru.metin,
        "Veri dosyası açılamadı:\n" + yol +
            "\n\nVeri dosyası bozuk (bütünlük denetimi geçmedi).\n\nSon sağlam yedek: " +
            QFileInfo(yedek_yolu).fileName() + " (" + zaman +
            ")\nBu yedek geri yüklensin mi? (Bozuk dosya silinmez, '.bozuk' uzantısıyla yanında "
            "saklanır.)");
    EXPECT_EQ(soru.dugmeler, (QStringList{"Yedeği geri yükle", "Vazgeç"}));
    EXPECT_EQ(soru.varsayilan, "Yedeği geri yükle");
    EXPECT_TRUE(bozuk_mu(yol));
    EXPECT_TRUE(QDir(tmp.yol()).entryList({"*.bozuk"}).isEmpty());

    // The file the main window holds open is never replaced.
    EXPECT_EQ(baslangic::guvenli_ac(yol, &ust, tmp.yol("./Demir 2025.kovd")), nullptr);
    ASSERT_EQ(k.kutular.size(), 2);
    EXPECT_EQ(k.kutular[1].ikon, QMessageBox::Critical);
    EXPECT_TRUE(k.kutular[1].metin.contains("programda açık"));
    EXPECT_TRUE(bozuk_mu(yol));

    // Accepted through the login: restored, logged in, the damaged file kept beside it.
    auto cevap = ortak::kancalar().kutu;
    QList<int> imlecler;
    ortak::kancalar().kutu = [&](QMessageBox& kutu) {
        imlecler << (QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape())
                                                    : -1);
        cevap(kutu);
    };
    Giris g({yol});
    ASSERT_TRUE(g.ilk);
    Modallar m;
    QString kod;
    m.ekle("Parolanız belirlendi", kodu_al(&kod));
    g.ad->setText("ali");
    g.sifre->setText("parola1");
    g.sifre2->setText("parola1");
    g.giris_b->click();
    ASSERT_EQ(k.kutular.size(), 3);
    EXPECT_EQ(k.kutular[2].cevap, "Yedeği geri yükle");
    EXPECT_EQ(imlecler, QList<int>{int(Qt::ArrowCursor)});
    ASSERT_NE(g.v, nullptr);
    EXPECT_EQ(
        g.v->deger("SELECT group_concat(unvan) FROM cari WHERE unvan <> 'Ana Kasa'").toString(),
        "Yedekteki Cari");
    EXPECT_EQ(g.v->deger("PRAGMA quick_check").toString(), "ok");
    const QStringList kalan = QDir(tmp.yol()).entryList({"Demir 2025.kovd.*.bozuk"});
    ASSERT_EQ(kalan.size(), 1);
    EXPECT_TRUE(bozuk_mu(tmp.yol(kalan[0])));
    g.v->kapat();
}

TEST_F(Baslangic, RestoreFailuresAreReported) {
    const QString yol = tmp.yol("Demir 2025.kovd");
    QString yedek_yolu;
    yil_dosyasi(yol, "Demir", QString(32, 'a'), 2025,
                [&](Veri& v) { yedek_yolu = yedek::al(v).value(0); });
    dosya_yaz(yol, QByteArray(8192, 'x'));
    // The backup goes away between the offer and the restore.
    auto cevap = ortak::kancalar().kutu;
    ortak::kancalar().kutu = [&](QMessageBox& m) {
        QFile::remove(yedek_yolu);
        cevap(m);
    };
    QWidget ust;
    EXPECT_EQ(baslangic::guvenli_ac(yol, &ust), nullptr);
    ASSERT_EQ(k.kutular.size(), 2);
    EXPECT_EQ(k.kutular[1].metin,
              "Yedek geri yüklenemedi: Seçilen dosya geçerli bir Tarvelo Rizu yedeği değil.");
    EXPECT_EQ(oku(yol), QByteArray(8192, 'x'));
}

// ---- Carry-over ----------------------------------------------------------------------------

TEST_F(Baslangic, CarryOverCreatesTheNextYearAndLogsIntoIt) {
    klasor("Veri");
    const int Y = BU_YIL - 1, N = BU_YIL;
    const QString K = QString(32, 'a');
    const QString kaynak = tmp.yol(QString("Veri/Demir %1.kovd").arg(Y));
    const QString ilksiz = tmp.yol("Veri/Bos 2020.kovd");
    yil_dosyasi(kaynak, "Demir", K, Y, [](Veri& v) {
        donem::kullanici_olustur(v, "ali", "parola1");
        const qint64 c = v.ekle("cari", {{"unvan", "Müşteri"}});
        v.ekle("hareket", {{"cari_id", c},
                           {"tarih", QString("%1-03-01").arg(BU_YIL - 1)},
                           {"tur", "acilis"},
                           {"borc", 12345}});
    });
    yil_dosyasi(ilksiz, "Boş", QString(32, 'b'), 2020);
    const QString yeni = tmp.yol(QString("Veri/Demir %1.kovd").arg(N));

    Giris g;
    // No user in the newest year: only a message.
    g.firma->setCurrentIndex(0);
    ASSERT_EQ(g.firma->currentText(), "Boş");
    ASSERT_FALSE(g.devir_kutu->isHidden());
    g.devir_b->click();
    EXPECT_EQ(g.mesaj->text(),
              "Önce bu yıl için kullanıcı oluşturup giriş yapın; sonra devredebilirsiniz.");
    EXPECT_TRUE(k.kutular.isEmpty());

    g.firma->setCurrentIndex(1);
    ASSERT_FALSE(g.devir_kutu->isHidden());
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    g.ad->setFocus();
    g.devir_b->click();
    EXPECT_EQ(g.mesaj->text(), "Devir için kullanıcı adı ve parolanızı yazın.");
    EXPECT_EQ(g.focusWidget(), g.sifre);
    EXPECT_TRUE(k.kutular.isEmpty());

    // Declined: nothing opened, nothing made.
    g.sifre->setText("parola1");
    k.cevaplar = {"Vazgeç"};
    g.devir_b->click();
    ASSERT_EQ(k.kutular.size(), 1);
    EXPECT_EQ(k.kutular[0].metin,
              QString("%1 yılı %2 yılına devredilsin mi?\n\n• Carilerin açık kalemleri, kendi "
                      "vadeleriyle\n• Kasa / banka açılış bakiyeleri\n• Portföydeki ve ödenmemiş "
                      "verilen çek / senetler\n• Cariler, ürünler, ayarlar\n\nÖnce yedek "
                      "alınır. %1 yılının dosyası değişmez ve açılabilir kalır.")
                  .arg(Y)
                  .arg(N));
    EXPECT_EQ(k.kutular[0].dugmeler, (QStringList{QString("%1 yılına devret").arg(N), "Vazgeç"}));
    EXPECT_FALSE(QFileInfo::exists(yeni));
    EXPECT_FALSE(QFileInfo::exists(tmp.yol("Veri/Yedekler")));

    // A wrong password: the login's message, no backup, no new file.
    g.sifre->setText("yanlış");
    g.devir_b->click();
    EXPECT_EQ(g.mesaj->text(), "Kullanıcı adı ya da parola yanlış.");
    EXPECT_FALSE(QFileInfo::exists(yeni));
    EXPECT_FALSE(QFileInfo::exists(tmp.yol("Veri/Yedekler")));

    g.sifre->setText("parola1");
    g.devir_b->click();
    ASSERT_EQ(k.kutular.size(), 4);
    EXPECT_EQ(k.kutular[3].ikon, QMessageBox::Information);
    EXPECT_EQ(k.kutular[3].metin, QString("%1 yılı açıldı.\n1 cari bakiyesi, 0 kasa / banka "
                                          "bakiyesi, 0 çek / senet devredildi.\n\n"
                                          "Demir %1.kovd")
                                      .arg(N));
    EXPECT_TRUE(QFileInfo::exists(yeni));
    EXPECT_FALSE(QDir(tmp.yol("Veri/Yedekler")).entryList({"*devir_oncesi*.kovd"}).isEmpty());
    EXPECT_EQ(g.son_dosyalar.value(0), yeni);
    EXPECT_EQ(yillar(g), (QStringList{QString("%1  (son yıl)").arg(N), QString::number(Y)}));
    EXPECT_EQ(g.result(), QDialog::Accepted);
    ASSERT_NE(g.v, nullptr);
    EXPECT_EQ(g.v->yol, yeni);
    EXPECT_EQ(donem::yil(*g.v), N);
    EXPECT_TRUE(kapali(kaynak));
    g.v->kapat();
}

TEST_F(Baslangic, CarryOverRefusalIsShownAndTheSourceStays) {
    klasor("Veri");
    const int Y = BU_YIL - 1;
    const QString kaynak = tmp.yol(QString("Veri/Demir %1.kovd").arg(Y));
    yil_dosyasi(kaynak, "Demir", QString(32, 'a'), Y, [](Veri& v) {
        donem::kullanici_olustur(v, "ali", "parola1");
        donem::parola_kaldir(v, "parola1");
    });
    // Something that is no data file stands at the new year's name.
    const QString engel = tmp.yol(QString("Veri/Demir %1.kovd").arg(Y + 1));
    dosya_yaz(engel, "engel");
    Giris g;
    ASSERT_TRUE(g.parolasiz);
    g.devir_b->click();  // password switched off: no password needed
    ASSERT_EQ(k.kutular.size(), 2);
    EXPECT_EQ(k.kutular[1].metin,
              "Devir yapılamadı: Hedef dosya zaten var:\n" + QDir::toNativeSeparators(engel));
    EXPECT_EQ(g.v, nullptr);
    EXPECT_EQ(oku(engel), "engel");
    EXPECT_TRUE(kapali(kaynak));
    EXPECT_EQ(g.result(), 0);
    EXPECT_EQ(yillar(g), QStringList{QString("%1  (son yıl)").arg(Y)});
}

// ---- New company ----------------------------------------------------------------------------

TEST_F(Baslangic, NewCompanyDialogCreatesTheFileAndTheStartDialogPreselectsIt) {
    YeniFirma d;
    EXPECT_EQ(d.windowTitle(), "Yeni firma");
    EXPECT_EQ(d.klasor->text(), varsayilan);
    EXPECT_EQ(d.unvan->text() + d.vno->text() + d.vd->text(), "");
    k.klasor_cevaplari = {"", tmp.yol("Secilen")};
    d.sec_b->click();
    EXPECT_EQ(d.klasor->text(), varsayilan);
    d.sec_b->click();
    EXPECT_EQ(d.klasor->text(), tmp.yol("Secilen"));

    // Refusals and the tax-number question; nothing is created.
    d.unvan->setText("   ");
    d.olustur_b->click();
    d.unvan->setText(" A/B: Gıda ");
    d.vno->setText("123 456 789");  // nine digits
    k.cevaplar = {"Vazgeç"};
    d.olustur_b->click();
    ASSERT_EQ(k.kutular.size(), 2);
    EXPECT_EQ(k.kutular[0].metin, "Firma ünvanını girin.");
    EXPECT_EQ(k.kutular[1].metin, "Vergi numarası geçersiz görünüyor. Devam edilsin mi?");
    EXPECT_EQ(k.kutular[1].dugmeler, (QStringList{"Evet", "Vazgeç"}));
    EXPECT_FALSE(QFileInfo::exists(tmp.yol("Secilen")));
    EXPECT_EQ(d.result(), 0);

    // A new folder is made with the file; the card keeps the title as typed.
    d.vno->setText("1111111111 1");
    d.vd->setText(" Kadıköy ");
    d.olustur_b->click();
    EXPECT_EQ(k.kutular.size(), 2);  // no question for a valid number
    ASSERT_EQ(d.result(), QDialog::Accepted);
    ASSERT_NE(d.v, nullptr);
    const QString yol = tmp.yol(QString("Secilen/A_B_ Gıda %1.kovd").arg(BU_YIL));
    EXPECT_EQ(d.v->yol, yol);
    const Kayit f = d.v->firma();
    EXPECT_EQ(f.metin("unvan"), "A/B: Gıda");
    EXPECT_EQ(f.metin("vergi_no"), "11111111111");
    EXPECT_EQ(f.metin("vergi_dairesi"), "Kadıköy");
    d.v->kapat();

    // The same title again is refused; the existing file is untouched.
    const QByteArray once = oku(yol);
    YeniFirma d2;
    d2.klasor->setText("  " + tmp.yol("Secilen") + " ");
    d2.unvan->setText("A/B: Gıda");
    d2.vno->setText("yok");
    d2.olustur_b->click();
    ASSERT_EQ(k.kutular.size(), 3);
    EXPECT_EQ(k.kutular[2].metin, "Bu adla bir veri dosyası zaten var:\n" + yol +
                                      "\n\nBaşlangıç ekranındaki 'Dosya aç' ile açabilirsiniz.");
    {
        // The button it names is the start screen's.
        Giris g;
        EXPECT_EQ(g.ac_b->text(), "Dosya aç");
        EXPECT_TRUE(g.ac_b->isVisibleTo(&g));
    }
    EXPECT_EQ(d2.v, nullptr);
    EXPECT_EQ(oku(yol), once);

    // An empty folder field means the default data folder; a long title is cut to 80.
    YeniFirma d3;
    d3.klasor->setText(" ");
    d3.unvan->setText(QString(100, QChar(u'ş')));
    d3.olustur_b->click();
    ASSERT_NE(d3.v, nullptr);
    EXPECT_EQ(
        d3.v->yol,
        QDir(varsayilan).filePath(QString(80, QChar(u'ş')) + QString(" %1.kovd").arg(BU_YIL)));
    d3.v->kapat();

    // From the start dialog: listed, preselected, first-user layout, user name empty and focused.
    Giris g({yol});
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    g.ad->setText("önceki");
    Modallar m;
    m.ekle("Yeni firma", [](QDialog* y) {
        auto* yf = static_cast<YeniFirma*>(y);
        yf->unvan->setText("Demir Ticaret");
        yf->olustur_b->click();
    });
    g.yeni_b->click();
    EXPECT_TRUE(m.bitti());
    const QString yeni = QDir(varsayilan).filePath(QString("Demir Ticaret %1.kovd").arg(BU_YIL));
    EXPECT_EQ(g.son_dosyalar.value(0), yeni);
    EXPECT_EQ(g.firma->currentText(), "Demir Ticaret");
    EXPECT_EQ(g._secili_yil()->yol, yeni);
    EXPECT_EQ(yillar(g), QStringList{QString("%1  (son yıl)").arg(BU_YIL)});
    EXPECT_TRUE(g.ilk);
    EXPECT_EQ(g.ad->text(), "");
    EXPECT_EQ(g.focusWidget(), g.ad);
    EXPECT_TRUE(kapali(yeni));

    // Cancelled: no change to the lists.
    const QStringList once_liste = firma_adlari(g);
    m.ekle("Yeni firma", [](QDialog* y) { static_cast<YeniFirma*>(y)->vazgec_b->click(); });
    g.yeni_b->click();
    EXPECT_EQ(firma_adlari(g), once_liste);
}

TEST_F(Baslangic, AFileLeftHalfMadeIsRemoved) {
    klasor("Veri");
    const QString yol = QDir(varsayilan).filePath(QString("Yarım %1.kovd").arg(BU_YIL));
    // The journal cannot be made: the set-up of the new file fails after it was created.
    QDir().mkpath(yol + "-wal");
    YeniFirma d;
    d.unvan->setText("Yarım");
    d.olustur_b->click();
    ASSERT_EQ(k.kutular.size(), 1);
    EXPECT_TRUE(k.kutular[0].metin.startsWith("Dosya oluşturulamadı: "))
        << k.kutular[0].metin.toStdString();
    EXPECT_EQ(d.v, nullptr);
    EXPECT_EQ(d.result(), 0);
    EXPECT_FALSE(QFileInfo::exists(yol));
    EXPECT_TRUE(QFileInfo(yol + "-wal").isDir());  // not ours to remove
    // Once the way is clear, the same name can be created.
    QDir().rmdir(yol + "-wal");
    d.olustur_b->click();
    ASSERT_NE(d.v, nullptr);
    d.v->kapat();
    Giris g;
    EXPECT_EQ(firma_adlari(g), QStringList{"Yarım"});
}

TEST_F(Baslangic, EnterInADialogPressesItsMainButtonOnly) {
    const QString yol = kullanicili_yil("ali");
    AnahtarCifti anahtar;
    donem::sifirlama_acik() = anahtar.acik();

    YeniFirma y;
    ParolaSifirla p(yol);
    DestekSifirla ds(yol);
    const QString ekran = qEnvironmentVariable("TR_EKRAN_KLASORU");
    const struct {
        QDialog* d;
        QString ana;
    } durumlar[] = {{&y, "Oluştur"}, {&p, "Parolayı yenile"}, {&ds, "Parolayı yenile"}};
    for (const auto& [d, ana] : durumlar) {
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        if (!ekran.isEmpty())
            d->grab().save(QDir(ekran).filePath(d->metaObject()->className() + QString(".png")));
        for (QPushButton* b : d->findChildren<QPushButton*>())
            EXPECT_EQ(b->isDefault(), b->text() == ana) << b->text().toStdString();
        QLineEdit* alan = d->findChildren<QLineEdit*>().value(0);
        for (QLineEdit* e : d->findChildren<QLineEdit*>())
            if (!e->isReadOnly()) {
                alan = e;
                break;
            }
        alan->setText("x");
        alan->setFocus();
        k.kutular.clear();
        QTest::keyClick(alan, Qt::Key_Return);
        yardim::gelenleri_isle();
        if (d == &y) {
            // The company is created in the default folder; the folder was not picked.
            EXPECT_EQ(y.result(), QDialog::Accepted);
            ASSERT_NE(y.v, nullptr);
            EXPECT_EQ(QFileInfo(y.v->yol).fileName(),
                      QStringLiteral("x %1.kovd").arg(QDate::currentDate().year()));
            EXPECT_TRUE(k.kutular.isEmpty());
        } else {
            // A code of one letter is refused with a message; the dialog stays.
            EXPECT_FALSE(d->isHidden());
            EXPECT_EQ(d->result(), 0);
            EXPECT_EQ(k.kutular.size(), 1) << ana.toStdString();
        }
    }
    EXPECT_EQ(y.klasor->text(), varsayilan);
}

// ---- Password resets -------------------------------------------------------------------------

TEST_F(Baslangic, RecoveryCodeReset) {
    klasor("Veri");
    const QString K = QString(32, 'a');
    const QString y25 = tmp.yol("Veri/Demir 2025.kovd"), y24 = tmp.yol("Veri/Demir 2024.kovd");
    QString kurtarma;
    yil_dosyasi(y25, "Demir", K, 2025,
                [&](Veri& v) { kurtarma = donem::kullanici_olustur(v, "ali", "parola1"); });
    yil_dosyasi(y24, "Demir", K, 2024);

    Giris g;
    ASSERT_FALSE(g.unuttum->isHidden());
    Modallar m;
    QString yeni_kod;
    m.ekle("Parolamı unuttum", [&](QDialog* d) {
        auto* p = static_cast<ParolaSifirla*>(d);
        EXPECT_EQ(p->yol, y25);
        EXPECT_EQ(p->kod->placeholderText(), "XXXX-XXXX-XXXX");
        EXPECT_EQ(p->s1->echoMode(), QLineEdit::Password);
        // Different passwords: refused before the file is opened.
        p->kod->setText(kurtarma);
        p->ad->setText("veli");
        p->s1->setText("yeni1");
        p->s2->setText("yeni2");
        p->yenile_b->click();
        // A wrong code comes before the new name's check.
        p->kod->setText("AAAA-BBBB-CCCC");
        p->ad->setText("v");
        p->s2->setText("yeni1");
        p->yenile_b->click();
        // The right code with a short password.
        QString yazilan = kurtarma.toLower();
        yazilan.remove('-');
        yazilan.insert(4, "  ");
        p->kod->setText(yazilan);
        p->ad->setText("veli");
        p->s1->setText("abc");
        p->s2->setText("abc");
        p->yenile_b->click();
        EXPECT_EQ(p->kod->text(), yazilan);  // kept for another try
        EXPECT_EQ(p->result(), 0);
        p->s1->setText("yeni1");
        p->s2->setText("yeni1");
        p->yenile_b->click();
        EXPECT_EQ(p->result(), QDialog::Accepted);
    });
    m.ekle("Parolanız belirlendi", kodu_al(&yeni_kod));
    g.unuttum->click();
    EXPECT_TRUE(m.bitti());
    EXPECT_EQ(metinler(), (QStringList{"Parolalar aynı değil.", "Kurtarma kodu yanlış.",
                                       "Parola en az 4 karakter olmalı."}));
    EXPECT_EQ(yeni_kod.size(), 14);
    EXPECT_NE(yeni_kod, kurtarma);
    EXPECT_TRUE(kapali(y25));
    EXPECT_EQ(kullanici_adi(y24), "veli");

    // The start dialog keeps its year and holds the name the reset set; the new login
    // works, the old one does not.
    EXPECT_EQ(g._secili_yil()->yol, y25);
    EXPECT_EQ(g.ad->text(), "veli");
    giris_yap(g, "ali", "parola1");
    EXPECT_EQ(g.mesaj->text(), "Kullanıcı adı ya da parola yanlış.");
    giris_yap(g, "Veli", "yeni1");
    ASSERT_NE(g.v, nullptr);
    g.v->kapat();
}

// Once the reset is done the focus waits in the password field, under the name the reset
// set: the new password and Enter log in, they do not open the reset again.
TEST_F(Baslangic, AfterAResetEnterLogsInWithTheNewPassword) {
    const QString yol = tmp.yol("Demir 2025.kovd");
    QString kurtarma;
    yil_dosyasi(yol, "Demir", QString(32, 'a'), 2025,
                [&](Veri& v) { kurtarma = donem::kullanici_olustur(v, "ali", "parola1"); });
    Giris g({yol}, yol);
    g.show();
    g.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    Modallar m;
    m.ekle("Parolamı unuttum", [&](QDialog* d) {
        auto* p = static_cast<ParolaSifirla*>(d);
        p->kod->setText(kurtarma);
        p->ad->setText("  veli ");
        p->s1->setText("yeni1");
        p->s2->setText("yeni1");
        p->yenile_b->click();
    });
    QString yeni_kod;
    m.ekle("Parolanız belirlendi", kodu_al(&yeni_kod));
    g.unuttum->setFocus();
    QTest::keyClick(g.unuttum, Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.bitti() && !QApplication::activeModalWidget(); },
                                10000));
    EXPECT_EQ(g.ad->text(), "veli");
    EXPECT_TRUE(g.sifre->text().isEmpty());
    // The start dialog's focus, which it has again once active.
    EXPECT_EQ(g.focusWidget(), g.sifre);
    g.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == g.sifre; }, 3000));
    yardim::yaz(QApplication::focusWidget(), "yeni1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return g.v != nullptr; }, 10000)) << g.mesaj->text().toStdString();
    EXPECT_EQ(g.result(), QDialog::Accepted);
    g.v->kapat();
}

// A listed company whose file went away (a drive unplugged): the login and the password
// reset say the file is missing, read the list again and make nothing at its path, now
// or at the next start.
TEST_F(Baslangic, AListedCompanyWhoseFileWentMissingIsToldAndNeverMadeAgain) {
    klasor("Veri");
    const QString yol = tmp.yol("Veri/Demir 2025.kovd"), uzakta = tmp.yol("uzakta.kovd");
    QString kurtarma;
    yil_dosyasi(yol, "Demir", QString(32, 'a'), 2025,
                [&](Veri& v) { kurtarma = donem::kullanici_olustur(v, "İsmail", "parola1"); });
    const QString bulunamadi = "Veri dosyası bulunamadı: " + QDir::toNativeSeparators(yol);
    const auto hic_yok = [&] {
        for (const char* ek : {"", "-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFileInfo::exists(yol + ek)) << ek;
    };
    const QStringList bos{"Henüz firma yok — 'Yeni firma' ya da 'Örnek verilerle dene'"};

    Giris g({yol});
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    ASSERT_EQ(firma_adlari(g), QStringList{"Demir"});
    ASSERT_FALSE(g.ilk);
    ASSERT_TRUE(QFile::rename(yol, uzakta));
    g.sifre->setText("parola1");
    g.giris_b->click();
    EXPECT_EQ(metinler(), QStringList{bulunamadi});
    EXPECT_NE(g.mesaj->text(), "Kullanıcı adı ya da parola yanlış.");
    EXPECT_EQ(g.v, nullptr);
    EXPECT_EQ(firma_adlari(g), bos);
    hic_yok();

    // Back again, listed again; gone once more while "Parolamı unuttum" is open.
    ASSERT_TRUE(QFile::rename(uzakta, yol));
    g._yukle();
    ASSERT_EQ(firma_adlari(g), QStringList{"Demir"});
    k.kutular.clear();
    Modallar m;
    m.ekle("Parolamı unuttum", [&](QDialog* d) {
        auto* p = static_cast<ParolaSifirla*>(d);
        ASSERT_TRUE(QFile::rename(yol, uzakta));
        p->kod->setText(kurtarma);
        p->ad->setText("veli");
        p->s1->setText("yeni1");
        p->s2->setText("yeni1");
        p->yenile_b->click();
        EXPECT_EQ(p->result(), QDialog::Rejected);
    });
    g.unuttum->click();
    EXPECT_TRUE(m.bitti());
    EXPECT_EQ(metinler(), QStringList{bulunamadi});
    EXPECT_EQ(firma_adlari(g), bos);
    hic_yok();
    g.reject();

    // The next start lists no company there, and makes none.
    Giris sonraki({yol}, yol);
    EXPECT_EQ(firma_adlari(sonraki), bos);
    hic_yok();
    EXPECT_EQ(kullanici_adi(uzakta), "İsmail");  // the file itself is untouched
}

TEST_F(Baslangic, ForgottenPasswordDoesNothingWithoutAYearAndSupportMayBeOff) {
    Giris g;
    g.unuttum->setEnabled(true);
    g.unuttum->click();  // nothing selected: no dialog (an unexpected modal would fail)
    yardim::gelenleri_isle();

    const QString yol = tmp.yol("Demir 2025.kovd");
    yil_dosyasi(yol, "Demir", QString(32, 'a'), 2025,
                [](Veri& v) { donem::kullanici_olustur(v, "ali", "parola1"); });
    donem::sifirlama_acik() = "";
    ParolaSifirla p(yol);
    p.kod->setText("kod");
    p.destek_b->click();
    ASSERT_EQ(k.kutular.size(), 1);
    EXPECT_EQ(k.kutular[0].metin, "Destek ile sıfırlama bu sürümde henüz etkin değil.");
    EXPECT_EQ(p.result(), 0);
    EXPECT_EQ(p.kod->text(), "kod");
}

TEST_F(Baslangic, SupportSignedReset) {
    const QString yol = kullanicili_yil("ali");
    AnahtarCifti anahtar;
    donem::sifirlama_acik() = anahtar.acik();

    QString talep;
    {
        DestekSifirla d(yol);
        talep = d.talep;
        EXPECT_TRUE(
            QRegularExpression("^[A-Z2-7]{5}-[A-Z2-7]{5}-[A-Z2-7]{5}$").match(talep).hasMatch());
        EXPECT_EQ(d.talep_alan->text(), talep);
        EXPECT_TRUE(d.talep_alan->isReadOnly());
        EXPECT_TRUE(kapali(yol));
        QLabel* yonerge = nullptr;
        for (QLabel* l : d.findChildren<QLabel*>())
            if (l->text().startsWith("1. Aşağıdaki")) yonerge = l;
        ASSERT_NE(yonerge, nullptr);
        EXPECT_EQ(yonerge->text(),
                  "1. Aşağıdaki <b>talep kodunu</b> Tarvelo desteğe iletin (" +
                      destek::destek_eposta() +
                      ").<br>2. Size gönderilen <b>sıfırlama kodunu</b> yapıştırın, yeni kullanıcı "
                      "adı ve parolayı yazın.<br>Talep kodu 7 gün ve tek kullanım içindir; parola "
                      "ya da veri içermez.");
        // Every caption stands right above its field, whatever height the dialog has.
        for (int yukseklik : {0, 900}) {
            d.show();
            if (yukseklik) d.resize(d.width(), yukseklik);
            QApplication::processEvents();
            for (QLabel* e : d.findChildren<QLabel*>()) {
                if (e->text() != "Sıfırlama kodu" && e->text() != "Kullanıcı adı") continue;
                QWidget* alan = e->text() == "Sıfırlama kodu" ? static_cast<QWidget*>(d.kod)
                                                              : static_cast<QWidget*>(d.ad);
                const int bosluk =
                    alan->mapTo(&d, QPoint(0, 0)).y() - e->mapTo(&d, QPoint(0, e->height())).y();
                EXPECT_LE(bosluk, 6) << e->text().toStdString() << " " << yukseklik;
                EXPECT_LE(e->height(), e->sizeHint().height() + 2) << yukseklik;
            }
        }
        d.hide();
        QApplication::clipboard()->clear();
        d.kopyala_b->click();
        EXPECT_EQ(QApplication::clipboard()->text(), talep);
        EXPECT_FALSE(d.isHidden() && d.result() != 0);
    }
    // Opened again within the validity: the same request.
    EXPECT_EQ(DestekSifirla(yol).talep, talep);

    QString imza = anahtar.imzala(talep).toLower();
    imza.insert(30, "\n- ");
    imza.insert(60, "  ");
    const QString eski_imza = imza;

    Giris g;
    // A refused login first: its red message does not outlive the reset.
    giris_yap(g, kullanici_adi(yol), "yanlis");
    ASSERT_EQ(g.mesaj->text(), "Kullanıcı adı ya da parola yanlış.");
    Modallar m;
    QString yeni_kod;
    m.ekle("Parolamı unuttum",
           [&](QDialog* d) { static_cast<ParolaSifirla*>(d)->destek_b->click(); });
    m.ekle("Destek ile parola sıfırlama", [&](QDialog* d) {
        auto* s = static_cast<DestekSifirla*>(d);
        EXPECT_EQ(s->talep, talep);
        // A wrong code is judged before a one-letter name.
        s->kod->setPlainText(anahtar.imzala("AAAAA-BBBBB-CCCCC"));
        s->ad->setText("v");
        s->s1->setText("yeni1");
        s->s2->setText("yeni1");
        s->yenile_b->click();
        // The right code with passwords that differ: refused, the request stays usable.
        s->kod->setPlainText(imza);
        s->ad->setText("veli");
        s->s2->setText("yeni2");
        s->yenile_b->click();
        s->s2->setText("yeni1");
        s->yenile_b->click();
    });
    m.ekle("Parolanız belirlendi", kodu_al(&yeni_kod));
    g.unuttum->click();
    EXPECT_TRUE(m.bitti());
    EXPECT_EQ(
        metinler(),
        (QStringList{"Sıfırlama kodu geçersiz (bu talep koduna ait değil ya da eksik yazıldı).",
                     "Parolalar aynı değil."}));
    EXPECT_EQ(yeni_kod.size(), 14);
    EXPECT_EQ(g.mesaj->text(), "");
    EXPECT_EQ(kullanici_adi(yol), "veli");
    EXPECT_TRUE(kapali(yol));

    // The request served once: a new one is made, and the old reset code is refused.
    DestekSifirla d2(yol);
    EXPECT_NE(d2.talep, talep);
    d2.kod->setPlainText(eski_imza);
    d2.ad->setText("kötü");
    d2.s1->setText("kotu1");
    d2.s2->setText("kotu1");
    d2.yenile_b->click();
    EXPECT_EQ(k.kutular.last().metin,
              "Sıfırlama kodu geçersiz (bu talep koduna ait değil ya da eksik yazıldı).");
    EXPECT_EQ(kullanici_adi(yol), "veli");

    giris_yap(g, "veli", "yeni1");
    ASSERT_NE(g.v, nullptr);
    g.v->kapat();
}

// ---- Recovery-code window ------------------------------------------------------------------

TEST_F(Baslangic, RecoveryCodeWindowShowsTheCodeOnceAndCopiesIt) {
    QWidget ust;
    auto d = baslangic::kurtarma_penceresi(&ust, "ABCD-EFGH-JKLM");
    EXPECT_EQ(d->parentWidget(), &ust);
    EXPECT_EQ(d->windowTitle(), "Parolanız belirlendi");
    auto* alan = d->findChild<QLineEdit*>("kurtarma_kodu");
    ASSERT_NE(alan, nullptr);
    EXPECT_EQ(alan->text(), "ABCD-EFGH-JKLM");
    EXPECT_TRUE(alan->isReadOnly());
    EXPECT_TRUE(bul<QPushButton>(d.get(), "Tamam")->isDefault());
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    if (const QString ekran = qEnvironmentVariable("TR_EKRAN_KLASORU"); !ekran.isEmpty())
        d->grab().save(QDir(ekran).filePath("kurtarma.png"));
    QApplication::clipboard()->clear();
    bul<QPushButton>(d.get(), "Kopyala")->click();
    bul<QPushButton>(d.get(), "Kopyala")->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "ABCD-EFGH-JKLM");
    EXPECT_FALSE(d->isHidden());
    // Enter in the code field closes through "Tamam"; the field cannot be edited.
    alan->setFocus();
    QTest::keyClicks(alan, "X");
    EXPECT_EQ(alan->text(), "ABCD-EFGH-JKLM");
    QTest::keyClick(alan, Qt::Key_Return);
    EXPECT_EQ(d->result(), QDialog::Accepted);

    // An empty code: an empty field and an empty copy; Escape ends the run as well.
    Modallar m;
    m.ekle("Parolanız belirlendi", [](QDialog* w) {
        EXPECT_EQ(w->findChild<QLineEdit*>("kurtarma_kodu")->text(), "");
        QApplication::clipboard()->setText("önceki");
        bul<QPushButton>(w, "Kopyala")->click();
        EXPECT_EQ(QApplication::clipboard()->text(), "");
        QTest::keyClick(w, Qt::Key_Escape);
    });
    baslangic::kurtarma_kodu_goster(&ust, "");
    EXPECT_TRUE(m.bitti());
}

}  // namespace
