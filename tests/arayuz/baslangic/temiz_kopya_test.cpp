// The opening's refusal of a file holding objects the program does not make offers a
// cleaned copy: the button makes it beside the file, says where, and the login goes on
// into the copy; closing makes nothing, and a copy still refused is told and not kept.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <thread>

#include "arayuz/baslangic/baslangic.h"
#include "arayuz/ortak/bekleme.h"
#include "cekirdek/cari.h"
#include "cekirdek/donem.h"
#include "cekirdek/veri.h"
#include "yardim/sahte_kanca.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

namespace {

// Used both as the expected label and as the answer given to the hook, so the two cannot drift
// apart.
const QString KOPYALA = QStringLiteral("Temizlenmiş kopya oluştur");
const QString PAROLA = QStringLiteral("Gizli.2026x");

// Fingerprint of a data file together with its three possible SQLite side files. A missing one
// adds "yok", so a journal that appears or vanishes changes the result as well: a lone data file
// gives 32 + 3 * 3 = 41 bytes.
QByteArray ozet(const QString& yol) {
    QByteArray r;
    for (const char* ek : {"", "-journal", "-wal", "-shm"}) {
        QFile f(yol + ek);
        r += f.open(QIODevice::ReadOnly)
                 ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                 : QByteArray("yok");
    }
    return r;
}

// A company's file with a login user and a foreign trigger that doubles every ledger row.
void gelen_dosya(const QString& yol, const QStringList& ek = {}) {
    {
        // The company is written and closed before the trigger exists, so the opening entry of
        // 12000 keeps its amount.
        veri::Veri v(yol);
        v.ayar_yaz("firma_unvani", "Demir");
        const qint64 cid = cari::ekle(v, {{"unvan", "Ay Ticaret"}});
        cari::duzeltme_ekle(v, cid, 12000, "borc", "2026-03-01", "Açılış");
        donem::kullanici_olustur(v, "ali", PAROLA);
        v.kapat();
    }
    veri::Baglanti b(yol, veri::Baglanti::Kip::VarOlan);
    b.q("CREATE TRIGGER katla AFTER INSERT ON hareket BEGIN UPDATE hareket SET borc = borc * 2 "
        "WHERE id = NEW.id; END");
    // Further statements of a test run after the trigger is in place, on the same plain
    // connection.
    for (const QString& s : ek) b.q(s);
    // Leaving WAL mode folds everything into the one file, so the folder listings in the tests see
    // no side files.
    b.q("PRAGMA journal_mode=DELETE");
}

}  // namespace

// A wrong password is typed on purpose: the copy is made and chosen during a login that fails,
// which shows that the following login continues in the copy and does not make another.
TEST(TemizKopyaAcilis, TheRefusalsButtonMakesTheCopyAndTheLoginGoesOnInIt) {
    yardim::uygulama();
    yardim::SahteKancalar kanca;
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Demir 2026.kovd");
    gelen_dosya(yol);
    // Taken before the first opening, so that even a refused attempt that touched the file would
    // show.
    const QByteArray once = ozet(yol);
    const QString kopya = tmp.yol("Demir 2026 (temizlenmiş).kovd");

    Giris g({}, yol);
    ASSERT_EQ(g._secili_yil()->yol, yol);
    g.ad->setText("ali");
    g.sifre->setText("yanlış parola");
    // One answer is enough for two boxes: only the refusal offers a choice, the second just
    // informs.
    kanca.cevaplar = {KOPYALA};
    g.giris_b->click();

    ASSERT_EQ(kanca.kutular.size(), 2);
    const yardim::Kutu& ret = kanca.kutular[0];
    // The characters around the trigger's name are Unicode isolate marks, which keep a name in
    // another writing direction from disturbing the sentence.
    EXPECT_TRUE(ret.metin.startsWith("Veri dosyası açılamadı:\n" + yol +
                                     "\n\nVeri dosyasında programın yapmadığı bir tetikleyici var: "
                                     "\u2068katla\u2069. Dosya açılmadı."))
        << ret.metin.toStdString();
    EXPECT_EQ(ret.dugmeler.join(" | "), KOPYALA + " | Kapat");
    EXPECT_EQ(ret.cevap, KOPYALA);
    const yardim::Kutu& bilgi = kanca.kutular[1];
    EXPECT_EQ(bilgi.ikon, QMessageBox::Information);
    EXPECT_EQ(bilgi.metin, "Temizlenmiş kopya oluşturuldu:\n" + kopya +
                               "\n\nAsıl dosya değiştirilmedi. Kopya şimdi açılıyor.");
    EXPECT_EQ(ozet(yol), once);

    // The login was refused in the copy, which the list now has chosen: the next one
    // goes there with no second copy.
    EXPECT_EQ(g.mesaj->text(), "Kullanıcı adı ya da parola yanlış.");
    // Compared as std::string so that a failure prints readable text.
    EXPECT_EQ(g._secili_yil()->yol.toStdString(), kopya.toStdString());
    // Emptied so that the check after the second login sees only boxes of that login.
    kanca.kutular.clear();
    g.sifre->setText(PAROLA);
    g.giris_b->click();
    ASSERT_NE(g.v, nullptr);
    EXPECT_TRUE(kanca.kutular.isEmpty());
    EXPECT_EQ(g.v->yol.toStdString(), kopya.toStdString());
    const qint64 cid = g.v->deger("SELECT id FROM cari WHERE unvan='Ay Ticaret'").toLongLong();
    const qint64 hid = cari::duzeltme_ekle(*g.v, cid, 5000, "borc", "2026-04-01", "Yeni");
    // The trigger would have made this 10000; 5000 shows that it is gone from the copy.
    EXPECT_EQ(g.v->deger("SELECT borc FROM hareket WHERE id=?", {hid}).toLongLong(), 5000);
    // 12000 from the opening entry and 5000 from the new one; with the trigger still at work the
    // sum would be 22000.
    EXPECT_EQ(g.v->deger("SELECT SUM(borc) FROM hareket").toLongLong(), 17000);
    g.v->kapat();
    // Exactly two files: the second login made no further copy.
    EXPECT_EQ(QDir(tmp.yol())
                  .entryList({"*.kovd"}, QDir::Files | QDir::Hidden, QDir::Name)
                  .join(" | ")
                  .toStdString(),
              "Demir 2026 (temizlenmiş).kovd | Demir 2026.kovd");
    EXPECT_EQ(ozet(yol), once);
}

// Takes one file through three openings: closed at the refusal, opened with no offer, and copied
// without success. The folder must hold only the original after each attempt that is checked.
TEST(TemizKopyaAcilis, ClosingMakesNothingAndACopyStillRefusedIsToldAndNotKept) {
    yardim::uygulama();
    yardim::SahteKancalar kanca;
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Demir 2026.kovd");
    // The added column sits in one of the program's own tables, and cleaning does not put that
    // right, so the copy is refused as well.
    gelen_dosya(yol, {"ALTER TABLE sayac ADD COLUMN ek TEXT"});
    const QByteArray once = ozet(yol);
    QWidget ust;

    kanca.cevaplar = {"Kapat"};
    EXPECT_EQ(baslangic::guvenli_ac(yol, &ust), nullptr);
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_EQ(kanca.kutular[0].dugmeler.join(" | "), KOPYALA + " | Kapat");
    EXPECT_EQ(QDir(tmp.yol()).entryList(QDir::Files | QDir::Hidden).join(" | ").toStdString(),
              "Demir 2026.kovd");

    // The password resets work on the listed file: no copy is offered there.
    kanca.kutular.clear();
    // The last argument, false, turns the offer off; the refusal itself is still shown.
    EXPECT_EQ(baslangic::guvenli_ac(yol, &ust, {}, false), nullptr);
    ASSERT_EQ(kanca.kutular.size(), 1);
    EXPECT_FALSE(kanca.kutular[0].dugmeler.contains(KOPYALA));

    kanca.kutular.clear();
    kanca.cevaplar = {KOPYALA};
    EXPECT_EQ(baslangic::guvenli_ac(yol, &ust), nullptr);
    ASSERT_EQ(kanca.kutular.size(), 2);
    // A copy that could not be made is an error, unlike the stop by the user in the next test,
    // which is shown as information.
    EXPECT_EQ(kanca.kutular[1].ikon, QMessageBox::Critical);
    EXPECT_EQ(
        kanca.kutular[1].metin,
        "Temizlenmiş kopya oluşturulamadı: temizlendikten sonra da kopyada programın yapmadığı bir "
        "tablo var: \u2068sayac\u2069. Kopya silindi; asıl dosya değiştirilmedi.");
    EXPECT_EQ(QDir(tmp.yol()).entryList(QDir::Files | QDir::Hidden).join(" | ").toStdString(),
              "Demir 2026.kovd");
    EXPECT_EQ(ozet(yol), once);
}

TEST(TemizKopyaAcilis, TheWaitingWindowStopsTheCopyAndNothingIsLeft) {
    yardim::uygulama();
    yardim::SahteKancalar kanca;
    yardim::GeciciKlasor tmp;
    const QString yol = tmp.yol("Demir 2026.kovd");
    // A chain of 3000 views, each reading the one before: z0 reads cari, z1 reads z0, and so on to
    // z2999. It gives the cleaning a long list of foreign objects to delete.
    QStringList zincir{"CREATE VIEW z0 AS SELECT * FROM cari"};
    for (int i = 1; i < 3000; ++i)
        zincir << QString("CREATE VIEW z%1 AS SELECT * FROM z%2").arg(i).arg(i - 1);
    gelen_dosya(yol, zincir);
    const QByteArray once = ozet(yol);
    // Every report of the work waits a little, so that it lasts until the button is pressed.
    ortak::IsDurumu::yazinca = [](const QString&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    bool basildi = false;
    QTimer bak;
    bak.setInterval(10);
    // Besides the title, the text must show that the deleting has begun, so the stop falls in the
    // middle of the cleaning and not before it.
    QObject::connect(&bak, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* p = qobject_cast<ortak::BeklemePenceresi*>(w);
            if (basildi || !p || !p->isVisible() ||
                p->windowTitle() != "Temizlenmiş kopya oluşturuluyor…" ||
                !p->yazi->text().startsWith("Programın yapmadığı nesneler siliniyor"))
                continue;
            // A failure here leaves only the lambda, not the test; the later check of basildi is
            // what ends the test.
            ASSERT_TRUE(p->vazgec_b);
            QTest::mouseClick(p->vazgec_b, Qt::LeftButton);
            basildi = true;
        }
    });
    bak.start();
    kanca.cevaplar = {KOPYALA};
    QWidget ust;
    const auto v = baslangic::guvenli_ac(yol, &ust);
    bak.stop();
    // Removed before the first ASSERT, since an early return would otherwise leave every later
    // test slowed down.
    ortak::IsDurumu::yazinca = nullptr;
    EXPECT_EQ(v, nullptr);
    ASSERT_TRUE(basildi);
    ASSERT_EQ(kanca.kutular.size(), 2);
    EXPECT_EQ(kanca.kutular[1].ikon, QMessageBox::Information);
    EXPECT_EQ(kanca.kutular[1].metin,
              "Temizlenmiş kopya oluşturulmadı: durduruldu. Asıl dosya değiştirilmedi.");
    EXPECT_EQ(QDir(tmp.yol()).entryList(QDir::Files | QDir::Hidden).join(" | ").toStdString(),
              "Demir 2026.kovd");
    // The stop left the original and its side files exactly as they were before the opening.
    EXPECT_EQ(ozet(yol), once);
}
