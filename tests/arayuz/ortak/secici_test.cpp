// Account picker over a real data file: listing by kind, typed text resolving to an
// account, choosing from the list and the completion popup, reloads and setCari.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QTest>

#include "arayuz/ortak/ortak.h"
#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "yardim/uygulama.h"
#include "yardim/yardim.h"

using ortak::CariSecici;

namespace {

class OrtakSecici : public ::testing::Test {
  protected:
    void SetUp() override {
        yardim::uygulama();
        v = std::make_unique<veri::Veri>(k.yol("Firma 2025.kovd"));
        ay = cari::ekle(*v,
                        {{"unvan", "Ay Ticaret"}, {"tur", "musteri"}, {"vergi_no", "1234567890"}});
        bulut = cari::ekle(*v, {{"unvan", "Bulut Gıda"}, {"tur", "tedarikci"}});
        cinar =
            cari::ekle(*v, {{"unvan", "Çınar Yapı"}, {"tur", "ikisi"}, {"vergi_no", "9876543210"}});
        eski = cari::ekle(*v, {{"unvan", "Eski Firma"}, {"tur", "musteri"}});
        v->yaz("UPDATE cari SET aktif = 0 WHERE id = ?", {eski});
    }
    void TearDown() override { v->kapat(); }

    QStringList metinler(const CariSecici& s) {
        QStringList l;
        for (int i = 0; i < s.count(); ++i) l << s.itemText(i);
        return l;
    }
    // Types over the editor's text.
    void yaz(CariSecici& s, const QString& metin) {
        s.lineEdit()->selectAll();
        s.lineEdit()->del();
        yardim::yaz(s.lineEdit(), metin);
    }

    yardim::GeciciKlasor k;
    std::unique_ptr<veri::Veri> v;
    qint64 ay = 0, bulut = 0, cinar = 0, eski = 0;
};

TEST_F(OrtakSecici, ListeVeKurulum) {
    CariSecici s(*v);
    EXPECT_EQ(metinler(s), (QStringList{"", "Ay Ticaret  ·  1234567890", "Bulut Gıda",
                                        "Çınar Yapı  ·  9876543210"}));
    EXPECT_EQ(s.itemData(1).toLongLong(), ay);
    EXPECT_FALSE(s.itemData(0).isValid());
    EXPECT_EQ(s.currentIndex(), 0);
    EXPECT_FALSE(s.cari_id());
    EXPECT_TRUE(s.isEditable());
    EXPECT_EQ(s.insertPolicy(), QComboBox::NoInsert);
    EXPECT_EQ(s.lineEdit()->placeholderText(), "Cari ara: ünvan, kod ya da vergi no…");
    EXPECT_EQ(s.minimumWidth(), 320);
    EXPECT_EQ(s.maxVisibleItems(), 15);
    EXPECT_EQ(s.completer()->filterMode(), Qt::MatchContains);
    EXPECT_EQ(s.completer()->caseSensitivity(), Qt::CaseInsensitive);
    EXPECT_EQ(s.completer()->completionMode(), QCompleter::PopupCompletion);

    EXPECT_EQ(metinler(CariSecici(*v, "musteri")),
              (QStringList{"", "Ay Ticaret  ·  1234567890", "Çınar Yapı  ·  9876543210"}));
    EXPECT_EQ(metinler(CariSecici(*v, "tedarikci")),
              (QStringList{"", "Bulut Gıda", "Çınar Yapı  ·  9876543210"}));
}

TEST_F(OrtakSecici, WidthDoesNotFollowTheLongestTitle) {
    // Shown the first time, the picker is as wide as before a long title was added: its
    // size is not worked out by measuring every account (thousands on a busy year).
    CariSecici once(*v);
    once.show();
    const int genislik = once.sizeHint().width();
    cari::ekle(*v, {{"unvan", QString(300, QChar(u'W'))}, {"tur", "musteri"}});
    CariSecici s(*v);
    s.show();
    ASSERT_EQ(s.count(), 5);
    EXPECT_EQ(s.sizeHint().width(), genislik);
    EXPECT_LT(s.sizeHint().width(), 600);
}

TEST_F(OrtakSecici, YazilanMetinCariyiBulur) {
    CariSecici s(*v);
    s.show();
    QList<std::optional<qint64>> sinyaller;
    QObject::connect(&s, &CariSecici::cari_degisti,
                     [&](std::optional<qint64> id) { sinyaller << id; });
    s.setCari(ay);
    ASSERT_EQ(s.cari_id(), ay);
    ASSERT_EQ(sinyaller.size(), 1);

    const QList<std::pair<QString, std::optional<qint64>>> durumlar = {
        {"ay ticaret  ·  1234567890", ay},       // other letter case
        {"   Ay Ticaret  ·  1234567890  ", ay},  // spaces around
        {"bulut gıda", bulut},                   // another account's full text
        {"Bulut Gıda", bulut},
        {"Ay Ticaret", std::nullopt},  // title alone, but it has a tax number
        {"Ay", std::nullopt},
        {"Zümrüt", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [metin, beklenen] : durumlar) {
        yaz(s, metin);
        EXPECT_EQ(s.cari_id(), beklenen) << metin.toStdString();
    }
    // Typing changes no index: no signal, no new item.
    EXPECT_EQ(sinyaller.size(), 1);
    EXPECT_EQ(s.count(), 4);
    EXPECT_EQ(s.currentIndex(), 1);
}

TEST_F(OrtakSecici, AynıMetinIlkiniSecer) {
    const qint64 ikinci = cari::ekle(*v, {{"unvan", "Bulut Gıda"}, {"tur", "musteri"}});
    CariSecici s(*v);
    const int ilk = s.findText("Bulut Gıda", Qt::MatchFixedString);
    const qint64 ilk_id = s.itemData(ilk).toLongLong();
    ASSERT_EQ(s.itemText(ilk + 1), "Bulut Gıda");
    // Typed over another account: the first of the two in the list.
    s.setCari(ay);
    yaz(s, "Bulut Gıda");
    EXPECT_EQ(s.cari_id(), ilk_id);
    // Chosen from the list, the entry itself answers.
    s.setCari(ilk_id == ikinci ? bulut : ikinci);
    EXPECT_EQ(s.cari_id(), ilk_id == ikinci ? bulut : ikinci);
}

TEST_F(OrtakSecici, ListedenVeTamamlamadanSecim) {
    CariSecici s(*v);
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    QList<std::optional<qint64>> sinyaller;
    QObject::connect(&s, &CariSecici::cari_degisti,
                     [&](std::optional<qint64> id) { sinyaller << id; });

    // Down-arrow keys walk the list.
    s.setFocus();
    QTest::keyClick(&s, Qt::Key_Down);
    EXPECT_EQ(s.cari_id(), ay);
    QTest::keyClick(&s, Qt::Key_Down);
    EXPECT_EQ(s.cari_id(), bulut);
    QTest::keyClick(&s, Qt::Key_Up);
    QTest::keyClick(&s, Qt::Key_Up);
    EXPECT_FALSE(s.cari_id());
    EXPECT_EQ(sinyaller, (QList<std::optional<qint64>>{ay, bulut, ay, std::nullopt}));

    // Typing part of a title offers the entries that contain it; choosing one selects it.
    sinyaller.clear();
    yardim::yaz(s.lineEdit(), "yap");
    QAbstractItemView* popup = s.completer()->popup();
    BEKLE_TRUE(popup->isVisible());
    ASSERT_EQ(s.completer()->completionCount(), 1);
    EXPECT_EQ(s.completer()->currentCompletion(), "Çınar Yapı  ·  9876543210");
    QTest::keyClick(popup, Qt::Key_Down);
    QTest::keyClick(popup, Qt::Key_Return);
    EXPECT_EQ(s.cari_id(), cinar);
    ASSERT_FALSE(sinyaller.isEmpty());
    EXPECT_EQ(sinyaller.last(), cinar);
}

// The completion list follows the search boxes' letter rule: i with İ, ı with I.
TEST_F(OrtakSecici, TamamlamaTurkceHarflerle) {
    for (const char* ad : {"Irmak", "Işıl", "İĞNE", "ıhlamur", "ışık", "iğne"})
        cari::ekle(*v, {{"unvan", ad}, {"tur", "musteri"}});
    CariSecici s(*v);
    s.show();
    s.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    const QStringList hepsi{"Irmak", "Işıl", "İĞNE", "ıhlamur", "ışık", "iğne"};
    const struct {
        const char* yazilan;
        QStringList beklenen;
    } durumlar[] = {
        {"i", {"İĞNE", "iğne"}},
        {"İ", {"İĞNE", "iğne"}},
        {"I", {"Irmak", "Işıl", "ıhlamur", "ışık"}},
        {"ı", {"Irmak", "Işıl", "ıhlamur", "ışık"}},
        {"IŞ", {"Işıl", "ışık"}},
        {"iĞn", {"İĞNE", "iğne"}},
        {"ırm", {"Irmak"}},
    };
    QCompleter* c = s.completer();
    for (const auto& d : durumlar) {
        yaz(s, QString::fromUtf8(d.yazilan));
        BEKLE_TRUE(c->popup()->isVisible());
        QStringList bulunan;
        for (int i = 0; i < c->completionModel()->rowCount(); ++i) {
            const QString m = c->completionModel()->index(i, 0).data().toString();
            if (hepsi.contains(m)) bulunan << m;
        }
        QStringList beklenen = d.beklenen;
        bulunan.sort();
        beklenen.sort();
        EXPECT_EQ(bulunan.join(u','), beklenen.join(u',')) << d.yazilan;
        c->popup()->hide();
    }
    // The entry chosen from the list is the account, its text as listed.
    yaz(s, QStringLiteral("iĞN"));
    BEKLE_TRUE(c->popup()->isVisible());
    QTest::keyClick(c->popup(), Qt::Key_Down);
    QTest::keyClick(c->popup(), Qt::Key_Return);
    EXPECT_EQ(s.currentText(), "İĞNE");
    EXPECT_EQ(s.cari_id(), s.itemData(s.findText("İĞNE")).toLongLong());
}

TEST_F(OrtakSecici, YenileVeSetCari) {
    CariSecici s(*v);
    QList<std::optional<qint64>> sinyaller;
    QObject::connect(&s, &CariSecici::cari_degisti,
                     [&](std::optional<qint64> id) { sinyaller << id; });

    // Unknown, passive or other-kind ids with nothing chosen: blank, no signal.
    CariSecici m(*v, "musteri");
    QList<std::optional<qint64>> m_sinyal;
    QObject::connect(&m, &CariSecici::cari_degisti,
                     [&](std::optional<qint64> id) { m_sinyal << id; });
    m.setCari(bulut);
    m.setCari(eski);
    m.setCari(99999);
    EXPECT_FALSE(m.cari_id());
    EXPECT_TRUE(m_sinyal.isEmpty());

    // With an account chosen: re-read selects it again (one signal), then blank.
    m.setCari(ay);
    m_sinyal.clear();
    m.setCari(eski);
    EXPECT_FALSE(m.cari_id());
    EXPECT_EQ(m_sinyal, (QList<std::optional<qint64>>{ay, std::nullopt}));

    // The same account again: nothing.
    s.setCari(cinar);
    sinyaller.clear();
    s.setCari(cinar);
    EXPECT_TRUE(sinyaller.isEmpty());

    // An account made after the last read is found by re-reading.
    const qint64 yeni = cari::ekle(*v, {{"unvan", "Deniz Lojistik"}, {"tur", "musteri"}});
    s.setCari(yeni);
    EXPECT_EQ(s.cari_id(), yeni);
    EXPECT_EQ(sinyaller, (QList<std::optional<qint64>>{cinar, yeni}));

    // yenile() keeps the choice while it is listed.
    sinyaller.clear();
    s.yenile();
    EXPECT_EQ(s.cari_id(), yeni);
    EXPECT_EQ(sinyaller, (QList<std::optional<qint64>>{yeni}));
    // ...and drops it once the account is passive.
    v->yaz("UPDATE cari SET aktif = 0 WHERE id = ?", {yeni});
    sinyaller.clear();
    s.yenile();
    EXPECT_FALSE(s.cari_id());
    EXPECT_EQ(s.currentIndex(), 0);
    EXPECT_TRUE(sinyaller.isEmpty());
    // yenile(sec) selects the given account whatever was chosen.
    s.setCari(ay);
    s.yenile(bulut);
    EXPECT_EQ(s.cari_id(), bulut);
    // The blank entry picked again gives no value.
    sinyaller.clear();
    s.setCurrentIndex(0);
    EXPECT_EQ(sinyaller, (QList<std::optional<qint64>>{std::nullopt}));
}

}  // namespace
