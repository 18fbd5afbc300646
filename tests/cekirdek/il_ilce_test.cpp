/*
 * Pins down the fixed table of Turkish provinces and districts that ILLER, IL_ILCE and
 * ilceleri_getir expose, using expectations written out separately here. The province list is
 * matched position by position against SAYILAR, so the order of that array matters as much as its
 * numbers. District lists are then checked through exact-name lookup and by walking the whole map,
 * with BUYUKSEHIRLER deciding which provinces may have a "Merkez" and tr_anahtar supplying the
 * sort order. The tests share only these read-only constants and can run in any order.
 */
#include "cekirdek/il_ilce.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace il_ilce;

namespace {

// Province names with their district counts, in the order of ILLER.
const std::pair<const char*, int> SAYILAR[] = {
    {"Adana", 15},
    {"Adıyaman", 9},
    {"Afyonkarahisar", 18},
    {"Aksaray", 7},
    {"Amasya", 7},
    {"Ankara", 25},
    {"Antalya", 19},
    {"Ardahan", 6},
    {"Artvin", 8},
    {"Aydın", 17},
    {"Ağrı", 8},
    {"Balıkesir", 20},
    {"Bartın", 4},
    {"Batman", 6},
    {"Bayburt", 3},
    {"Bilecik", 8},
    {"Bingöl", 8},
    {"Bitlis", 7},
    {"Bolu", 9},
    {"Burdur", 11},
    {"Bursa", 17},
    {"Denizli", 19},
    {"Diyarbakır", 17},
    {"Düzce", 8},
    {"Edirne", 9},
    {"Elazığ", 11},
    {"Erzincan", 9},
    {"Erzurum", 20},
    {"Eskişehir", 14},
    {"Gaziantep", 9},
    {"Giresun", 16},
    {"Gümüşhane", 6},
    {"Hakkari", 5},
    {"Hatay", 15},
    {"Isparta", 13},
    {"Iğdır", 4},
    {"Kahramanmaraş", 11},
    {"Karabük", 6},
    {"Karaman", 6},
    {"Kars", 8},
    {"Kastamonu", 19},
    {"Kayseri", 16},
    {"Kilis", 4},
    {"Kocaeli", 12},
    {"Konya", 31},
    {"Kütahya", 13},
    {"Kırklareli", 8},
    {"Kırıkkale", 9},
    {"Kırşehir", 7},
    {"Malatya", 13},
    {"Manisa", 17},
    {"Mardin", 10},
    {"Mersin", 13},
    {"Muğla", 13},
    {"Muş", 6},
    {"Nevşehir", 8},
    {"Niğde", 6},
    {"Ordu", 19},
    {"Osmaniye", 7},
    {"Rize", 12},
    {"Sakarya", 16},
    {"Samsun", 16},
    {"Siirt", 7},
    {"Sinop", 9},
    {"Sivas", 17},
    {"Tekirdağ", 11},
    {"Tokat", 12},
    {"Trabzon", 18},
    {"Tunceli", 8},
    {"Uşak", 6},
    {"Van", 13},
    {"Yalova", 6},
    {"Yozgat", 14},
    {"Zonguldak", 8},
    {"Çanakkale", 12},
    {"Çankırı", 12},
    {"Çorum", 14},
    {"İstanbul", 39},
    {"İzmir", 30},
    {"Şanlıurfa", 13},
    {"Şırnak", 7},
};

// Used only for membership, so its order is free, but each spelling must equal the map key
// exactly. A name that matched no key would make its province count as non-metropolitan and be
// expected to contain "Merkez".
const QStringList BUYUKSEHIRLER = {
    "Adana",    "Ankara",     "Antalya",       "Aydın",     "Balıkesir", "Bursa",
    "Denizli",  "Diyarbakır", "Erzurum",       "Eskişehir", "Gaziantep", "Hatay",
    "İstanbul", "İzmir",      "Kahramanmaraş", "Kayseri",   "Kocaeli",   "Konya",
    "Malatya",  "Manisa",     "Mardin",        "Mersin",    "Muğla",     "Ordu",
    "Sakarya",  "Samsun",     "Şanlıurfa",     "Tekirdağ",  "Trabzon",   "Van"};

// Turkish alphabetical comparison key (Ç after C, Ğ after G, I before İ, ...).
QList<int> tr_anahtar(const QString& s) {
    // A letter's position is its rank: ı is 10 and i is 11, so "Çınarcık" sorts before
    // "Çiftlikköy". Characters not listed, such as a space, get -1 and sort before every letter.
    static const QString ABC = QString::fromUtf8("abcçdefgğhıijklmnoöprsştuüvyz");
    QString k = s;
    k.replace(QChar(u'I'), QChar(u'ı')).replace(QChar(u'İ'), QChar(u'i'));
    QList<int> r;
    for (QChar c : k.toLower()) r.append(ABC.indexOf(c));
    return r;
}

}  // namespace

TEST(IlIlce, ProvincesInCodePointOrderWithTheirCounts) {
    const QStringList& iller = ILLER();
    // Fatal on mismatch, because the loop below indexes both iller and SAYILAR up to 80.
    ASSERT_EQ(iller.size(), 81);
    ASSERT_EQ(IL_ILCE().size(), 81);
    int toplam = 0;
    for (int i = 0; i < 81; ++i) {
        const QString ad = QString::fromUtf8(SAYILAR[i].first);
        EXPECT_EQ(iller[i], ad) << i;
        EXPECT_EQ(ilceleri_getir(ad).size(), SAYILAR[i].second) << SAYILAR[i].first;
        toplam += ilceleri_getir(ad).size();
    }
    // A separate check on the sum: if a district were dropped from the table and its row in
    // SAYILAR lowered to match, the loop would still pass but this would not.
    EXPECT_EQ(toplam, 969);
    EXPECT_EQ(iller.first(), "Adana");
    EXPECT_EQ(iller.last(), "Şırnak");
    EXPECT_EQ(iller.indexOf("Zonguldak"), 73);
    EXPECT_EQ(iller.mid(74), (QStringList{"Çanakkale", "Çankırı", "Çorum", "İstanbul", "İzmir",
                                          "Şanlıurfa", "Şırnak"}));
    EXPECT_EQ(IL_ILCE().keys(), iller);
}

TEST(IlIlce, SampleRows) {
    EXPECT_EQ(ilceleri_getir("Bayburt"), (QStringList{"Aydıntepe", "Demirözü", "Merkez"}));
    EXPECT_EQ(ilceleri_getir("Adana"),
              (QStringList{"Aladağ", "Ceyhan", "Çukurova", "Feke", "İmamoğlu", "Karaisalı",
                           "Karataş", "Kozan", "Pozantı", "Saimbeyli", "Sarıçam", "Seyhan",
                           "Tufanbeyli", "Yumurtalık", "Yüreğir"}));
    EXPECT_EQ(ilceleri_getir("Zonguldak"), (QStringList{"Alaplı", "Çaycuma", "Devrek", "Gökçebey",
                                                        "Kilimli", "Kozlu", "Merkez", "Ereğli"}));
    const QStringList& ist = ilceleri_getir("İstanbul");
    ASSERT_EQ(ist.size(), 39);
    EXPECT_EQ(ist.mid(0, 2), (QStringList{"Adalar", "Arnavutköy"}));
    EXPECT_EQ(ist.last(), "Zeytinburnu");
    EXPECT_LT(ist.indexOf("Sultangazi"), ist.indexOf("Sultanbeyli"));
    const QStringList& kutahya = ilceleri_getir("Kütahya");
    EXPECT_LT(kutahya.indexOf("Şaphane"), kutahya.indexOf("Simav"));
    const QStringList& yalova = ilceleri_getir("Yalova");
    EXPECT_LT(yalova.indexOf("Çiftlikköy"), yalova.indexOf("Çınarcık"));
    // The longest list is İstanbul's.
    for (const auto& l : IL_ILCE()) EXPECT_LE(l.size(), 39);
}

TEST(IlIlce, ExactNameOnly) {
    // Lookup does no case folding or trimming; each of these near misses gives an empty list, as
    // do a null and an empty string.
    EXPECT_TRUE(ilceleri_getir("istanbul").isEmpty());
    EXPECT_TRUE(ilceleri_getir("İSTANBUL").isEmpty());
    EXPECT_TRUE(ilceleri_getir("Istanbul").isEmpty());
    EXPECT_TRUE(ilceleri_getir("İstanbul ").isEmpty());
    EXPECT_TRUE(ilceleri_getir(" İstanbul").isEmpty());
    EXPECT_TRUE(ilceleri_getir(QString()).isEmpty());
    EXPECT_TRUE(ilceleri_getir("").isEmpty());
    EXPECT_TRUE(ilceleri_getir("Merkez").isEmpty());
    // The answer is the table's own list, the same object at every call.
    EXPECT_EQ(&ilceleri_getir("Bayburt"), &ilceleri_getir("Bayburt"));
}

TEST(IlIlce, MerkezOutsideMetropolitanProvincesAndTurkishOrder) {
    ASSERT_EQ(BUYUKSEHIRLER.size(), 30);
    int merkezli = 0;
    QHash<QString, int> tekrar;
    for (auto it = IL_ILCE().cbegin(); it != IL_ILCE().cend(); ++it) {
        const QString& il = it.key();
        const QStringList& l = it.value();
        const bool buyuksehir = BUYUKSEHIRLER.contains(il);
        // Checks both directions: a metropolitan province must not have "Merkez", and any other
        // must.
        EXPECT_EQ(l.contains("Merkez"), !buyuksehir) << il.toStdString();
        merkezli += l.contains("Merkez") ? 1 : 0;
        // The set drops repeats, so equal sizes mean no district occurs twice within a province.
        // That lets tekrar be read as the number of provinces sharing a name.
        EXPECT_EQ(QSet<QString>(l.begin(), l.end()).size(), l.size()) << il.toStdString();
        for (const QString& ilce : l) {
            EXPECT_FALSE(ilce.isEmpty());
            EXPECT_EQ(ilce.trimmed(), ilce);
            ++tekrar[ilce];
        }
        // Turkish alphabetical order, but for the four lists kept in their own order.
        if (il == "İstanbul" || il == "Kütahya" || il == "Yalova" || il == "Zonguldak") continue;
        // QList compares keys element by element, and a key that is a prefix of another is the
        // smaller. Starting at 1 leaves lists of one entry with nothing to compare.
        for (int i = 1; i < l.size(); ++i)
            EXPECT_LT(tr_anahtar(l[i - 1]), tr_anahtar(l[i]))
                << il.toStdString() << ": " << l[i - 1].toStdString() << " / "
                << l[i].toStdString();
    }
    // 81 provinces less the 30 metropolitan ones.
    EXPECT_EQ(merkezli, 51);
    EXPECT_EQ(tekrar.value("Merkez"), 51);
    EXPECT_EQ(tekrar.value("Yenişehir"), 3);
    for (const char* iki : {"Gölbaşı", "Ereğli", "Pazar", "Kemer", "Aksu"})
        EXPECT_EQ(tekrar.value(QString::fromUtf8(iki)), 2) << iki;
}
