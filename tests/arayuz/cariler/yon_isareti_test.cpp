// Texts from a user or a received file put into the program's own sentences: an account
// title, a tax office, a workbook row's title and a backup's file name, each holding a
// right-to-left override (U+202E) with no closing mark and right-to-left letters. Each
// shows isolated (U+2068 … U+2069, without the override) and the program's words after
// it stand as written, on a real data file with the real accounts page offscreen.
#include <QFile>
#include <QTextLayout>
#include <functional>

#include "arayuz/ayarlar/ayarlar.h"
#include "arayuz/cariler/cariler_ortak.h"
#include "arayuz/urunler/urunler_sayfasi.h"
#include "cekirdek/aktar_eski.h"
#include "cekirdek/deger.h"
#include "cekirdek/yedek.h"
#include "yardim/eski_db.h"
#include "yardim/openpyxl.h"

using namespace cari_test;

namespace {

const QChar RLO(0x202E);

// How a text from outside is expected beside the program's words.
QString ayrik_beklenen(const QString& ham) {
    return QChar(0x2068) + QString(ham).remove(RLO) + QChar(0x2069);
}

// Whether the characters of `parca` in `metin` stand left to right when laid out as a
// label lays out its plain text (its line breaks do not end an override).
bool soldan_saga(QString metin, QString parca) {
    metin.replace(u'\n', QChar::LineSeparator);
    parca.replace(u'\n', QChar::LineSeparator);
    const qsizetype bas = metin.lastIndexOf(parca);
    if (bas < 0) return false;
    QTextLayout d(metin, QApplication::font());
    QTextOption o;
    o.setTextDirection(Qt::LeftToRight);
    d.setTextOption(o);
    d.beginLayout();
    while (true) {
        QTextLine l = d.createLine();
        if (!l.isValid()) break;
        l.setLineWidth(1e6);
    }
    d.endLayout();
    for (qsizetype i = bas; i + 1 < bas + parca.size(); ++i) {
        const QTextLine a = d.lineForTextPosition(int(i)), b = d.lineForTextPosition(int(i + 1));
        if (a.lineNumber() != b.lineNumber()) continue;  // a line break of the program's own
        if (a.cursorToX(int(i)) >= b.cursorToX(int(i + 1))) return false;
    }
    return true;
}

class YonIsareti : public CariTest {
  protected:
    YonIsareti() { veri_kur = false; }

    // A workbook of one account row (Ünvan, Vergi No), written by openpyxl.
    QString kitap(const QString& unvan, const QString& vno) {
        const QString p = tmp.yol("cariler.xlsx");
        yardim::python(QStringLiteral("import sys, openpyxl\n"
                                      "wb = openpyxl.Workbook(); ws = wb.active\n"
                                      "ws.append(['Ünvan', 'Vergi No'])\n"
                                      "ws.append([sys.argv[2], sys.argv[3]])\n"
                                      "wb.save(sys.argv[1])\n"),
                       {p, unvan, vno});
        return p;
    }
};

}  // namespace

TEST_F(YonIsareti, OutsideTextsAreIsolatedAndTheProgramsWordsAfterThemStand) {
    OPENPYXL_GEREKLI();
    const QString unvan = RLO + QStringLiteral("شركة النور");
    const QString daire = RLO + QStringLiteral("القاضي");
    const QString satir_unvani = RLO + QStringLiteral("مؤسسة الأمل");
    const QString yedek_adi = RLO + QStringLiteral("نسخة 2025.kovd");
    const qint64 cid = hesap(unvan, "TRY",
                             Kayit{{"kod", "K-1"},
                                   {"vergi_no", "1234567890"},
                                   {"vergi_dairesi", daire},
                                   {"vade_gun", 30}});
    CarilerSayfasi* s = sayfa();

    // A backup of the open file under a name brought from elsewhere.
    const QString yedek_yolu = QFileInfo(yol).absolutePath() + u'/' + yedek_adi;
    ASSERT_TRUE(QFile::copy(yedek::al(*v, QStringLiteral("elle")).first(), yedek_yolu));
    const QDateTime zaman = QFileInfo(yedek_yolu).lastModified();
    const QString kitap_yolu = kitap(satir_unvani, "1234567890");

    const struct {
        const char* ekran;
        QString ham;    // the text as the user or the file gave it
        QString once;   // the program's words before it
        QString sonra;  // and after it
        std::function<QString()> goster;
    } durumlar[] = {
        {"account detail subtitle", daire, QStringLiteral("K-1  ·  VKN 1234567890 ("),
         QStringLiteral(")  ·  vade 30 gün"),
         [&] {
             s->ac(cid);
             return s->detay()->bilgi->text();
         }},
        {"delete confirmation naming the account", unvan, QStringLiteral("'"),
         QStringLiteral("' silinsin mi?\nHareketi olan cari silinmez, pasife alınır."),
         [&] {
             kanca.cevaplar = {QStringLiteral("Vazgeç")};
             s->sil(cid);
             return kanca.son_metin();
         }},
        {"core's import warning naming a row's account", satir_unvani,
         QStringLiteral("Dosyadaki satırların hiçbiri aktarılmayacak.\n\n0 satır aktarılacak, 0 satır "
                        "uyarıyla aktarılacak, 1 satır atlanacak.\nSatır 2: "),
         QStringLiteral(" — atlanacak: aynı vergi no'lu cari zaten var."),
         [&] {
             kanca.acma_cevaplari = {kitap_yolu};
             kanca.cevaplar = {QStringLiteral("Aktar"), QString()};
             menu_sec(s->excel_b, QStringLiteral("Excel'den cari aktar…"));
             return kanca.son_metin();
         }},
        {"restore question naming the backup file", yedek_adi,
         QStringLiteral("Şu anki veriler seçilen yedekle DEĞİŞTİRİLECEK:\n\n"),
         QStringLiteral("\n2025 yılı · ") + zaman.toString("dd.MM.yyyy") +
             QStringLiteral(" · saat ") + zaman.toString("HH:mm:ss") +
             QStringLiteral("\n\n(Öncesinde mevcut halin bir yedeği alınır.) Devam edilsin mi?"),
         [&] {
             AyarlarDialog d(w.get(), QStringLiteral("Yedekleme"));
             kanca.acma_cevaplari = {yedek_yolu};
             kanca.cevaplar = {QStringLiteral("Vazgeç")};
             d.geri_b->click();
             return kanca.son_metin();
         }},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.ekran);
        kanca.kutular.clear();
        const QString gorunen = d.goster();
        EXPECT_EQ(gorunen, d.once + ayrik_beklenen(d.ham) + d.sonra);
        EXPECT_TRUE(soldan_saga(gorunen, d.sonra)) << gorunen.toStdString();
    }
    // Nothing was changed by the questions answered "Vazgeç".
    EXPECT_EQ(v->deger("SELECT unvan FROM cari WHERE id=?", {cid}).toString(), unvan);
    EXPECT_EQ(w->vp(), v);
}

TEST_F(YonIsareti, AStoredOverrideTurnsNoNameInTheListTheBarTheHeaderOrTheQuestion) {
    const QString ham = QStringLiteral("Ay Ticaret ") + RLO + QStringLiteral("LT 000.052 ALACAK");
    const QString gorunen = QStringLiteral("Ay Ticaret LT 000.052 ALACAK");
    const qint64 cid = hesap(ham, "TRY");
    CarilerSayfasi* s = sayfa();
    const int i = satir_no(s, cid);
    ASSERT_GE(i, 0);
    QStringList hucreler;
    for (int k = 0; k < s->tablo->model()->columnCount(); ++k) hucreler << hucre(s->tablo, i, k);
    EXPECT_TRUE(hucreler.contains(gorunen)) << hucreler.join(" | ").toStdString();
    for (const QString& h : hucreler) EXPECT_FALSE(h.contains(RLO)) << h.toStdString();
    sec_cari(s, cid);
    BEKLE_EQ(s->alt_unvan->text(), gorunen);
    kanca.cevaplar = {QStringLiteral("Vazgeç")};
    s->sil(cid);
    EXPECT_TRUE(kanca.son_metin().startsWith("'" + gorunen + "'")) << kanca.son_metin().toStdString();
    s->ac(cid);
    EXPECT_EQ(s->detay()->unvan->text(), gorunen);
    EXPECT_EQ(v->deger("SELECT unvan FROM cari WHERE id=?", {cid}).toString(), ham);
}

TEST(DisMetin, OnlyTheIsolatesAroundNamesStayAndOtherRightToLeftTextIsIsolated) {
    const QString fsi(QChar(0x2068)), pdi(QChar(0x2069));
    const QString ad = QStringLiteral("شركة");
    const struct {
        QString ham, gorunen;
    } durumlar[] = {
        {QStringLiteral("Ay Ticaret ") + RLO + "LT 000.052 ALACAK", "Ay Ticaret LT 000.052 ALACAK"},
        {"'" + deger::ayrik(RLO + ad) + "' silinsin mi?", "'" + fsi + ad + pdi + "' silinsin mi?"},
        {"a" + fsi + "b", "ab"},
        {"a" + pdi + "b" + QChar(0x2067) + "c" + pdi, "abc"},
        {"'" + ad + "' silinsin mi?", fsi + "'" + ad + "' silinsin mi?" + pdi},
        {QString(QChar(0x200F)) + QChar(0x202B) + u'x' + QChar(0x202C), "x"},
    };
    for (const auto& d : durumlar) EXPECT_EQ(ortak::dis_metin(d.ham), d.gorunen) << d.ham.toStdString();
}

TEST_F(YonIsareti, AStoredOverrideTurnsNoNameOfAProductACompanyAnOldDatabaseACardOrAMessage) {
    const QString ham = QStringLiteral("Ay Ticaret ") + RLO + QStringLiteral("LT 000.052 ALACAK");
    const QString gorunen = QStringLiteral("Ay Ticaret LT 000.052 ALACAK");
    v->yaz("UPDATE firma SET unvan=?", {ham});
    const qint64 uid = v->ekle("urun", {{"ad", ham}, {"kod", "U-" + ham}});
    // An account brought from the predecessor program's database.
    const QString eski = tmp.yol("eski.db");
    yardim::eski_olustur(eski, {"ayarlar", "urunler", "belgeler", "belge_satirlari", "kasalar",
                                "banka_hesaplari", "cekler", "senetler"});
    {
        veri::Baglanti db(eski);
        db.q("INSERT INTO cariler VALUES (1, ?, 'musteri', '', '', '', '', 0)", {"Eski " + ham});
    }
    aktar_eski::aktar(*v, eski, false);
    const qint64 eski_cid = v->deger("SELECT id FROM cari WHERE unvan=?", {"Eski " + ham}).toLongLong();
    ASSERT_GT(eski_cid, 0);

    w = std::make_unique<AnaPencere>(v, [](const QString& k, AnaPencere* a) -> Sayfa* {
        if (k == u"cariler") return new CarilerSayfasi(a);
        if (k == u"urunler") return new UrunlerSayfasi(a);
        return new yardim::BosSayfa(a);
    });
    // The company's title in the window's title and the side panel.
    EXPECT_TRUE(w->windowTitle().contains(gorunen)) << w->windowTitle().toStdString();
    // The panel's text is cut short; its tooltip holds the whole title.
    EXPECT_TRUE(w->firma_lb->text().startsWith(gorunen.left(21))) << w->firma_lb->text().toStdString();
    EXPECT_FALSE(w->firma_lb->text().contains(RLO));
    EXPECT_TRUE(w->firma_lb->toolTip().startsWith(gorunen)) << w->firma_lb->toolTip().toStdString();

    // The imported account in the accounts list.
    CarilerSayfasi* s = sayfa();
    const int i = satir_no(s, eski_cid);
    ASSERT_GE(i, 0);
    QStringList hucreler;
    for (int k = 0; k < s->tablo->model()->columnCount(); ++k) hucreler << hucre(s->tablo, i, k);
    EXPECT_TRUE(hucreler.contains("Eski " + gorunen)) << hucreler.join(" | ").toStdString();

    // The product in the products list and its delete question.
    auto* u = dynamic_cast<UrunlerSayfasi*>(w->sayfa(QStringLiteral("urunler")));
    ASSERT_TRUE(u);
    u->yenile();
    BEKLE_TRUE(u->tablo->model()->rowCount() > 0);
    QStringList urun;
    for (int r = 0; r < u->tablo->model()->rowCount(); ++r)
        for (int k = 0; k < u->tablo->model()->columnCount(); ++k) urun << hucre(u->tablo, r, k);
    EXPECT_TRUE(urun.contains(gorunen)) << urun.join(" | ").toStdString();
    EXPECT_TRUE(urun.contains("U-" + gorunen)) << urun.join(" | ").toStdString();
    for (const QString& h : urun) EXPECT_FALSE(h.contains(RLO)) << h.toStdString();
    kanca.cevaplar = {QStringLiteral("Vazgeç")};
    u->sil(Kayit{{"id", uid}, {"ad", ham}});
    EXPECT_EQ(kanca.son_metin(),
              "'" + gorunen + "' silinsin mi? Faturalarda kullanıldıysa pasife alınır.");

    // A screen that puts the stored text into a message or a card's subtitle as it is.
    kanca.cevaplar = {QStringLiteral("Vazgeç")};
    ortak::sor(w.get(), "'" + ham + "' silinsin mi?");
    EXPECT_EQ(kanca.son_metin(), "'" + gorunen + "' silinsin mi?");
    ortak::uyar(w.get(), ham + " kaydedilemedi.");
    EXPECT_EQ(kanca.son_metin(), gorunen + " kaydedilemedi.");
    ortak::Kart kart(QStringLiteral("Alacak"));
    kart.ayarla(QStringLiteral("1,00 ₺"), "en çok: " + ham);
    EXPECT_EQ(kart.alt->text(), "en çok: " + gorunen);
    EXPECT_EQ(v->deger("SELECT ad FROM urun WHERE id=?", {uid}).toString(), ham);
}
