// Cash, bank and POS accounts: records, balances, statements, transfers, income and
// expense, and deleting rows entered by hand.
#include "cekirdek/odeme_ortam.h"

using namespace odeme;

namespace {

// Keeps the order of the list it is given, so one QStringList comparison checks both which
// accounts came back and how they were sorted.
QStringList adlar(const Kayitlar& l) {
    QStringList r;
    for (const Kayit& k : l) r << k.metin("ad");
    return r;
}

}  // namespace

// The fixture adds account holders but no cash or bank account, so the single row found here was
// made together with the data file. SetUp looks it up by the exact name "Ana Kasa", and the other
// tests use that id as ana_kasa.
TEST_F(OdemeOrtam, NewFileHasTheMainCashAccount) {
    const Kayitlar l = hesaplar(*v);
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].metin("ad"), "Ana Kasa");
    EXPECT_EQ(l[0].metin("tur"), "kasa");
    EXPECT_EQ(l[0].metin("para"), "TRY");
    EXPECT_EQ(l[0].tam("aktif"), 1);
    EXPECT_EQ(l[0].tam("bakiye"), 0);
    EXPECT_TRUE(l[0].contains("olusturma"));
}

// The accounts are added out of order on purpose, with kinds, letter case and Turkish letters
// mixed, so that insertion order cannot pass for the sorted order.
TEST_F(OdemeOrtam, AccountOrderPassiveAndBalances) {
    hesap("alfa", "pos");
    const qint64 zeta = hesap("Zeta", "pos");
    hesap("Çınar", "pos");
    hesap("Merkez", "banka");
    hesap("Diğer", "cuzdan");  // a kind outside the vocabulary is stored as given
    const qint64 pasif = hesap("Eski Kasa", "kasa");
    hesap_guncelle(*v, pasif, Kayit{{"aktif", 0}});
    // Cash comes first, then bank, then the remaining kinds together: "Diğer" (cuzdan) sorts by
    // name among the POS accounts. Names follow the Turkish alphabet without regard to case; plain
    // code order would put "alfa" after "Zeta" and "Çınar" last.
    EXPECT_EQ(adlar(hesaplar(*v)),
              (QStringList{"Ana Kasa", "Merkez", "alfa", "Çınar", "Diğer", "Zeta"}));
    // With true the passive accounts are listed as well, each at its sorted place: "Eski Kasa"
    // stands beside the other cash account, not at the end.
    EXPECT_EQ(adlar(hesaplar(*v, true)),
              (QStringList{"Ana Kasa", "Eski Kasa", "Merkez", "alfa", "Çınar", "Diğer", "Zeta"}));

    gelir_gider(*v, zeta, 50000, "gelir", "2024-03-31");
    gelir_gider(*v, zeta, 20000, "gider", "2024-04-01");
    gelir_gider(*v, pasif, 700, "gelir", "2024-04-01");
    // The date limit includes the day itself. Up to 31 March only the 50000 counts; without a
    // limit the 20000 spent on 1 April comes off, which leaves 30000.
    EXPECT_EQ(hesap_bakiye(*v, zeta, "2024-03-31"), 50000);
    EXPECT_EQ(hesap_bakiye(*v, zeta), 30000);
    // An empty date means no limit, the same as leaving the argument out.
    EXPECT_EQ(hesap_bakiye(*v, zeta, ""), 30000);
    EXPECT_EQ(hesap_bakiye(*v, pasif), 700);  // passive accounts keep their balance
    // An unknown id gives a zero balance and no error, whereas hesap_guncelle refuses the same id.
    EXPECT_EQ(hesap_bakiye(*v, 4242), 0);
    // The list brings its own bakiye for every account, passive ones included. It must agree with
    // hesap_bakiye, or two screens could show different balances for one account.
    for (const Kayit& k : hesaplar(*v, true))
        EXPECT_EQ(k.tam("bakiye"), hesap_bakiye(*v, k.tam("id"))) << k.metin("ad").toStdString();
    // The maps are copies the caller may extend.
    Kayitlar l = hesaplar(*v);
    l[0]["secili"] = true;
    EXPECT_FALSE(hesaplar(*v)[0].contains("secili"));
}

// varsayilan_hesap finds an active account of the wanted kind and creates one when there is none,
// so asking for a default can itself write to the file.
TEST_F(OdemeOrtam, DefaultAccountsByKind) {
    EXPECT_EQ(varsayilan_hesap(*v, "kasa"), ana_kasa);
    const qint64 pos = varsayilan_hesap(*v, "pos");
    const Kayit p = *v->q1("SELECT * FROM hesap WHERE id=?", {pos});
    EXPECT_EQ(p.metin("ad"), "POS (kredi kartı)");
    EXPECT_EQ(p.metin("tur"), "pos");
    EXPECT_EQ(p.metin("para"), "TRY");
    // The second call finds the account made by the first one; otherwise each card payment would
    // add another POS account.
    EXPECT_EQ(varsayilan_hesap(*v, "pos"), pos);
    const qint64 b1 = varsayilan_hesap(*v, "banka");
    EXPECT_EQ(v->deger("SELECT ad FROM hesap WHERE id=?", {b1}).toString(), "Banka hesabı");
    hesap("İkinci banka");
    // A bank account added later does not take over as the default, so payments without a chosen
    // account keep going to the same place.
    EXPECT_EQ(varsayilan_hesap(*v, "banka"), b1);
    // The only cash account passive: a second "Ana Kasa" is made.
    hesap_guncelle(*v, ana_kasa, Kayit{{"aktif", 0}});
    const qint64 k2 = varsayilan_hesap(*v, "kasa");
    EXPECT_NE(k2, ana_kasa);
    EXPECT_EQ(v->deger("SELECT ad FROM hesap WHERE id=?", {k2}).toString(), "Ana Kasa");
    // Another kind: a cash account named "Ana Kasa".
    const qint64 x = varsayilan_hesap(*v, "cuzdan");
    // Only the kind is compared here. Whether the call returned k2 or made a new row is left open
    // by the test.
    EXPECT_EQ(v->q1("SELECT tur, ad FROM hesap WHERE id=?", {x})->metin("tur"), "kasa");
}

TEST_F(OdemeOrtam, AddingAnAccount) {
    // The name is trimmed before it is checked, so blanks count as empty. An opening balance of
    // 5000 is passed along to show that no movement is left behind by the refusal.
    reddedilir([&] { hesap_ekle(*v, Kayit{{"ad", "   "}}, 5000); }, "Hesap adı boş olamaz.");
    reddedilir([&] { hesap_ekle(*v, Kayit{{"tur", "banka"}}); }, "Hesap adı boş olamaz.");

    // The opening balance is the third argument; the bakiye of 5 in the map does not reach the
    // movement row. A missing kind becomes kasa and an empty currency becomes TRY.
    const qint64 a =
        hesap_ekle(*v, Kayit{{"ad", "  Şube Kasası "}, {"para", ""}, {"bakiye", 5}}, 150000);
    const Kayit h = *v->q1("SELECT * FROM hesap WHERE id=?", {a});
    EXPECT_EQ(h.metin("ad"), "Şube Kasası");
    EXPECT_EQ(h.metin("tur"), "kasa");
    EXPECT_EQ(h.metin("para"), "TRY");
    EXPECT_TRUE(h.bos("banka"));
    // The opening balance is kept as an ordinary movement of kind "acilis", so statements and
    // balances need no special case for it.
    const Kayitlar r = v->q("SELECT * FROM hesap_hareket WHERE hesap_id=?", {a});
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].metin("tarih"), veri::bugun());
    EXPECT_EQ(r[0].metin("tur"), "acilis");
    EXPECT_EQ(r[0].metin("aciklama"), "Açılış bakiyesi");
    EXPECT_EQ(r[0].tam("giris"), 150000);
    EXPECT_EQ(r[0].tam("cikis"), 0);
    // Neither a payment nor a transfer stands behind this row. hesap_hareket_sil goes by such
    // links when it decides whether a row may be deleted alone.
    EXPECT_TRUE(r[0].bos("odeme_id"));
    EXPECT_TRUE(r[0].bos("virman_no"));

    // A negative opening balance goes to the outgoing column without its sign: -2500 is stored as
    // giris 0 and cikis 2500.
    const qint64 b = hesap_ekle(*v,
                                Kayit{{"ad", "Vadesiz"},
                                      {"tur", "banka"},
                                      {"banka", "Halkbank"},
                                      {"sube", "Ulus"},
                                      {"iban", "tr00 1"},
                                      {"para", "EUR"}},
                                -2500, "2025-01-01");
    const Kayit hb = *v->q1("SELECT * FROM hesap WHERE id=?", {b});
    EXPECT_EQ(hb.metin("iban"), "tr00 1");  // not validated here
    EXPECT_EQ(hb.metin("para"), "EUR");
    const Kayit rb = *v->q1("SELECT * FROM hesap_hareket WHERE hesap_id=?", {b});
    EXPECT_EQ(rb.metin("tarih"), "2025-01-01");
    EXPECT_EQ(rb.tam("giris"), 0);
    EXPECT_EQ(rb.tam("cikis"), 2500);

    // A zero opening balance writes no movement at all, which also leaves the currency of the
    // account free to change later.
    const qint64 c = hesap_ekle(*v, Kayit{{"ad", "Boş"}}, 0);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket WHERE hesap_id=?", {c}), 0);
}

TEST_F(OdemeOrtam, AnAccountsCurrencyIsReadAsInvoicesReadIt) {
    const qint64 hesap_once = say("SELECT COUNT(*) FROM hesap");
    // "TL" is refused because the code for lira is TRY, "ABC" because three letters alone are not
    // enough, and "US D" because a blank inside is not removed. The message quotes the text as it
    // was typed.
    for (const char* kotu : {"TL!!", "TL", "ABC", "US D"})
        reddedilir([&] { hesap_ekle(*v, Kayit{{"ad", "Döviz"}, {"para", kotu}}, 1250); },
                   QStringLiteral("Para birimi geçersiz: ") + QString::fromUtf8(kotu));
    // The refused calls carried an opening balance of 1250, so both tables are counted: neither an
    // account nor its opening row may remain.
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap"), hesap_once);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket"), 0);
    // Outer blanks and letter case are forgiven and the cleaned code is what gets stored. A null
    // currency means lira, like an empty one.
    const struct {
        QVariant para;
        const char* saklanan;
    } iyiler[] = {{" usd ", "USD"}, {"Eur", "EUR"}, {QVariant(), "TRY"}, {"try", "TRY"}};
    int n = 0;
    for (const auto& d : iyiler) {
        const qint64 id = hesap_ekle(*v, Kayit{{"ad", QStringLiteral("H%1").arg(++n)}, {"para", d.para}});
        EXPECT_EQ(v->deger("SELECT para FROM hesap WHERE id=?", {id}).toString(), d.saklanan);
    }
}

TEST_F(OdemeOrtam, ChangingAnAccount) {
    const qint64 a = hesap("Vadesiz");
    // The id and the bakiye in the map are passed over, so a caller can hand back a whole map from
    // hesaplar() without moving the account to another id.
    hesap_guncelle(*v, a, Kayit{{"id", 99}, {"bakiye", 5}, {"ad", "Vadeli"}});
    Kayit h = *v->q1("SELECT * FROM hesap WHERE id=?", {a});
    EXPECT_EQ(h.metin("ad"), "Vadeli");
    EXPECT_EQ(h.metin("tur"), "banka");
    // An empty map is accepted and changes nothing.
    hesap_guncelle(*v, a, Kayit{});
    // Changing an account is looser than adding one: an empty name, an unknown kind and untrimmed
    // text are stored as given, where hesap_ekle would refuse or trim the name.
    hesap_guncelle(*v, a, Kayit{{"ad", ""}, {"tur", "kiralik"}, {"iban", " x "}});
    h = *v->q1("SELECT * FROM hesap WHERE id=?", {a});
    EXPECT_EQ(h.metin("ad"), "");
    EXPECT_EQ(h.metin("tur"), "kiralik");
    EXPECT_EQ(h.metin("iban"), " x ");
    hesap_guncelle(*v, a, Kayit{{"aktif", 0}});
    // Only "Ana Kasa" is left in the list while this account is passive; making it active again
    // brings the count back to 2.
    EXPECT_EQ(hesaplar(*v).size(), 1);
    hesap_guncelle(*v, a, Kayit{{"aktif", 1}});
    EXPECT_EQ(hesaplar(*v).size(), 2);
    // A null required value is the database's refusal; nothing is written.
    const QString once = anlik();
    // The new iban travels in the same call as the null name, so the unchanged snapshot proves
    // that the fields are written together or not at all.
    EXPECT_THROW(hesap_guncelle(*v, a, Kayit{{"iban", "yeni"}, {"ad", QVariant()}}),
                 hata::MotorHatasi);
    EXPECT_EQ(anlik(), once);
    reddedilir([&] { hesap_guncelle(*v, 4242, Kayit{{"aktif", 0}}); }, "Hesap bulunamadı.");
}

TEST_F(OdemeOrtam, AnAccountWithMovementsKeepsItsCurrency) {
    // An opening balance of 0 leaves no movement, and without movements the currency may still be
    // changed.
    const qint64 bos = hesap_ekle(*v, Kayit{{"ad", "Yeni"}, {"tur", "banka"}}, 0);
    hesap_guncelle(*v, bos, Kayit{{"para", "USD"}});
    EXPECT_EQ(v->q1("SELECT para FROM hesap WHERE id=?", {bos})->metin("para"), "USD");

    // Here the opening row alone counts as a movement. Its 10000 was entered in lira and would
    // silently become 10000 of another currency if the change were let through.
    const qint64 dolu = hesap_ekle(*v, Kayit{{"ad", "Dolu"}, {"tur", "kasa"}}, 10000, "2025-01-01");
    const QString once = anlik();
    reddedilir(
        [&] {
            // The new name rides along to show that the whole call is refused, not just the
            // currency.
            hesap_guncelle(*v, dolu, Kayit{{"para", "EUR"}, {"ad", "Avro"}});
        },
        "Hareketi olan hesabın para birimi değiştirilemez.");
    EXPECT_EQ(anlik(), once);
    // The same currency, written out or left empty for lira, is no change.
    hesap_guncelle(*v, dolu, Kayit{{"para", "TRY"}, {"ad", "Ana"}});
    hesap_guncelle(*v, dolu, Kayit{{"para", ""}});
    // The name proves that the update with the unchanged currency really ran, and that the later
    // call with an empty currency left it alone.
    EXPECT_EQ(v->q1("SELECT ad FROM hesap WHERE id=?", {dolu})->metin("ad"), "Ana");
}

// ---- Statement -----------------------------------------------------------------------------

TEST_F(OdemeOrtam, StatementWithCarriedAndRunningBalances) {
    const qint64 h = hesap("Vadesiz");
    gelir_gider(*v, h, 10000, "gelir", "2024-02-29");
    gelir_gider(*v, h, 50000, "gelir", "2024-03-01");
    gelir_gider(*v, h, 70000, "gider", "2024-03-01");
    gelir_gider(*v, h, 1000, "gelir", "2024-03-31");
    gelir_gider(*v, h, 5, "gelir", "2024-04-01");
    gelir_gider(*v, ana_kasa, 999, "gelir", "2024-03-10");  // another account

    auto bakiyeler = [](const HesapEkstre& e) {
        QList<qint64> l;
        for (const Kayit& r : e.satirlar) l << r.tam("bakiye");
        return l;
    };
    // The carried balance is the sum of everything before the first day, here the 10000 of
    // February. From there 10000 + 50000 = 60000, then - 70000 = -10000, then + 1000 = -9000. Both
    // end days are included, and the 5 of 1 April is not.
    HesapEkstre e = hesap_hareketleri(*v, h, "2024-03-01", "2024-03-31");
    EXPECT_EQ(e.devir, 10000);
    EXPECT_EQ(bakiyeler(e), (QList<qint64>{60000, -10000, -9000}));
    EXPECT_EQ(e.bakiye, -9000);
    // Two rows share 1 March and stay in the order they were entered. Swapped, the running balance
    // would start at -60000.
    EXPECT_EQ(e.satirlar[0].metin("tarih"), "2024-03-01");
    // No description was given when these rows were entered, so the kind supplies one.
    EXPECT_EQ(e.satirlar[0].metin("aciklama"), "Gelir");
    EXPECT_EQ(e.satirlar[1].metin("aciklama"), "Gider");
    EXPECT_EQ(e.satirlar[0].tam("hesap_id"), h);
    EXPECT_TRUE(e.satirlar[0].contains("olusturma"));

    // Without dates nothing is carried over and all five rows are listed: 10000 + 50000 - 70000 +
    // 1000 + 5 = -8995.
    e = hesap_hareketleri(*v, h);
    EXPECT_EQ(e.devir, 0);
    EXPECT_EQ(e.satirlar.size(), 5);
    EXPECT_EQ(e.bakiye, hesap_bakiye(*v, h));
    // Index 1 is the bank account, since the cash account sorts before it.
    EXPECT_EQ(e.bakiye, hesaplar(*v)[1].tam("bakiye"));

    // With only a start date the period is open at the end. The two rows of 1 March now fall into
    // the carried balance: 10000 + 50000 - 70000 = -10000.
    e = hesap_hareketleri(*v, h, "2024-03-02");
    EXPECT_EQ(e.devir, -10000);
    EXPECT_EQ(bakiyeler(e), (QList<qint64>{-9000, -8995}));

    // An empty start date counts as none, so the February row is listed instead of being carried
    // over.
    e = hesap_hareketleri(*v, h, "", "2024-03-01");
    EXPECT_EQ(e.devir, 0);
    EXPECT_EQ(bakiyeler(e), (QList<qint64>{10000, 60000, -10000}));
    EXPECT_EQ(e.bakiye, -10000);

    e = hesap_hareketleri(*v, h, "2024-01-01", "2024-01-31");  // nothing in the period
    EXPECT_TRUE(e.satirlar.isEmpty());
    EXPECT_EQ(e.bakiye, e.devir);
    // A reversed period is no error. The carried balance still covers everything before 1 May, so
    // it equals the full balance of -8995.
    e = hesap_hareketleri(*v, h, "2024-05-01", "2024-04-01");  // start after end
    EXPECT_TRUE(e.satirlar.isEmpty());
    EXPECT_EQ(e.devir, -8995);
    EXPECT_EQ(e.bakiye, -8995);
    e = hesap_hareketleri(*v, 4242);
    EXPECT_EQ(e.devir, 0);
    EXPECT_EQ(e.bakiye, 0);
    EXPECT_TRUE(e.satirlar.isEmpty());
    e = hesap_hareketleri(*v, h, "2025-01-01");  // day before is 2024-12-31
    EXPECT_EQ(e.devir, -8995);

    // The texts fail for different reasons: a day that does not exist, another date format,
    // missing zeros, and no date at all.
    for (const char* kotu : {"2024-02-30", "01.03.2024", "2024-3-1", "dün"})
        EXPECT_THROW(hesap_hareketleri(*v, h, kotu), hata::DegerHatasi) << kotu;
}

TEST_F(OdemeOrtam, StatementOfPaymentRowsAfterReopening) {
    kaydet(*v, nakit("500"));
    Kayit d = nakit("200");
    d["yon"] = "odeme";
    d["cari_id"] = tedarikci;
    kaydet(*v, d);
    yeniden_ac();
    // The same day as start and end gives that one day. 50000 collected less 20000 paid leaves
    // 30000, and each row is described by its direction and the title of the account holder.
    const HesapEkstre e = hesap_hareketleri(*v, ana_kasa, "2025-03-10", "2025-03-10");
    ASSERT_EQ(e.satirlar.size(), 2);
    EXPECT_EQ(e.satirlar[0].metin("aciklama"), "Tahsilat: Işık Yapı Ltd.");
    EXPECT_EQ(e.satirlar[1].metin("aciklama"), "Ödeme: Çağrı Gıda A.Ş.");
    EXPECT_EQ(e.bakiye, 30000);
}

// ---- Transfers, income and expense ---------------------------------------------------------

TEST_F(OdemeOrtam, Transfers) {
    const qint64 banka = hesap("Vadesiz");
    // The same-account check comes before the amount check, so an amount of 0 still gets the
    // message about the accounts.
    reddedilir([&] { virman(*v, banka, banka, 0); }, "Kaynak ve hedef hesap aynı.");
    reddedilir([&] { virman(*v, banka, banka, 100); }, "Kaynak ve hedef hesap aynı.");
    reddedilir([&] { virman(*v, ana_kasa, banka, 0); }, "Tutar sıfırdan büyük olmalı.");
    reddedilir([&] { virman(*v, ana_kasa, banka, -5); }, "Tutar sıfırdan büyük olmalı.");
    const qint64 usd = hesap("Dolar", "banka", "USD");
    // A transfer writes one number to both accounts, which is only right when both count in the
    // same currency. The message names the source currency first.
    reddedilir([&] { virman(*v, usd, banka, 100); },
               "Farklı para birimindeki hesaplar arasında virman yapılamaz (USD → TRY).");

    // The counter holds the last number issued, so 6 makes the next transfer VRM-00007.
    v->sayac_ayarla("virman", 6);
    EXPECT_EQ(virman(*v, ana_kasa, banka, 12345, "2025-02-03"), "VRM-00007");
    // The outgoing row is written before the incoming one, so ordering by id puts the source
    // account first. Each row names the account on the other side.
    const Kayitlar r = v->q("SELECT * FROM hesap_hareket WHERE virman_no='VRM-00007' ORDER BY id");
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].tam("hesap_id"), ana_kasa);
    EXPECT_EQ(r[0].metin("aciklama"), "Virman → Vadesiz");
    EXPECT_EQ(r[0].tam("cikis"), 12345);
    EXPECT_EQ(r[0].tam("giris"), 0);
    EXPECT_EQ(r[1].tam("hesap_id"), banka);
    EXPECT_EQ(r[1].metin("aciklama"), "Virman ← Ana Kasa");
    EXPECT_EQ(r[1].tam("giris"), 12345);
    for (const Kayit& k : r) {
        EXPECT_EQ(k.metin("tur"), "virman");
        EXPECT_EQ(k.metin("tarih"), "2025-02-03");
        EXPECT_TRUE(k.bos("odeme_id"));
    }
    // An empty date means today, and a note is added in parentheses to both descriptions.
    EXPECT_EQ(virman(*v, ana_kasa, banka, 1, {}, "maaş"), "VRM-00008");
    const Kayitlar r2 = v->q("SELECT * FROM hesap_hareket WHERE virman_no='VRM-00008' ORDER BY id");
    EXPECT_EQ(r2[0].metin("aciklama"), "Virman → Vadesiz (maaş)");
    EXPECT_EQ(r2[1].metin("aciklama"), "Virman ← Ana Kasa (maaş)");
    EXPECT_EQ(r2[0].metin("tarih"), veri::bugun());
    EXPECT_EQ(hesap_bakiye(*v, banka), 12346);
    // The cash account never held anything, so a transfer may take an account below zero: -(12345
    // + 1) = -12346.
    EXPECT_EQ(hesap_bakiye(*v, ana_kasa), -12346);

    // Same currency foreign accounts move the same number.
    const qint64 usd2 = hesap("Dolar 2", "kasa", "USD");
    virman(*v, usd, usd2, 500);
    EXPECT_EQ(hesap_bakiye(*v, usd2), 500);

    // An account that does not exist: the database refuses and the number is given back.
    const QString once = anlik();
    EXPECT_THROW(virman(*v, ana_kasa, 4242, 10), hata::MotorHatasi);
    EXPECT_EQ(anlik(), once);
    v->sayac_ayarla("virman", 99999);
    // Five digits are the least width, not a limit; the number simply grows longer.
    EXPECT_EQ(virman(*v, ana_kasa, banka, 1), "VRM-100000");

    // Deleting either row of a transfer removes both.
    hesap_hareket_sil(*v, r[1].tam("id"));
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket WHERE virman_no='VRM-00007'"), 0);
    // The first transfer was deleted through its incoming row, this one through its outgoing row.
    hesap_hareket_sil(*v, r2[0].tam("id"));
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket WHERE virman_no='VRM-00008'"), 0);
    // 12346 less the two deleted transfers of 12345 and 1 is 0; the 1 left is from VRM-100000.
    EXPECT_EQ(hesap_bakiye(*v, banka), 1);
}

TEST_F(OdemeOrtam, IncomeExpenseAndDeletingRows) {
    reddedilir([&] { gelir_gider(*v, ana_kasa, 0, "gelir"); }, "Tutar sıfırdan büyük olmalı.");
    reddedilir([&] { gelir_gider(*v, ana_kasa, -1, "gider"); }, "Tutar sıfırdan büyük olmalı.");
    // The kind is matched letter for letter, so the capitalised label is refused just like an
    // empty text.
    reddedilir([&] { gelir_gider(*v, ana_kasa, 100, "Gelir"); }, "Gelir / gider türü geçersiz.");
    reddedilir([&] { gelir_gider(*v, ana_kasa, 100, ""); }, "Gelir / gider türü geçersiz.");

    const qint64 g = gelir_gider(*v, ana_kasa, 2500, "gelir", "2025-01-05");
    const qint64 c = gelir_gider(*v, ana_kasa, 700, "gider", {}, "Banka masrafı");
    Kayit r = *v->q1("SELECT * FROM hesap_hareket WHERE id=?", {g});
    EXPECT_EQ(r.metin("aciklama"), "Gelir");
    EXPECT_EQ(r.metin("tur"), "gelir");
    EXPECT_EQ(r.tam("giris"), 2500);
    EXPECT_EQ(r.tam("cikis"), 0);
    EXPECT_TRUE(r.bos("virman_no"));
    r = *v->q1("SELECT * FROM hesap_hareket WHERE id=?", {c});
    EXPECT_EQ(r.metin("aciklama"), "Banka masrafı");
    EXPECT_EQ(r.metin("tarih"), veri::bugun());
    EXPECT_EQ(r.tam("cikis"), 700);

    // Carried-over opening rows: only the one deleted goes.
    const qint64 banka = hesap("Vadesiz");
    // The rows are inserted directly because gelir_gider and hesap_ekle leave virman_no empty.
    // Both carry "DEVIR", so a shared virman_no alone does not make two rows a transfer; treating
    // it so would delete the opening rows of other accounts.
    const qint64 d1 = v->ekle("hesap_hareket", Kayit{{"hesap_id", ana_kasa},
                                                     {"tarih", "2025-01-01"},
                                                     {"tur", "acilis"},
                                                     {"virman_no", "DEVIR"},
                                                     {"giris", 100}});
    v->ekle("hesap_hareket", Kayit{{"hesap_id", banka},
                                   {"tarih", "2025-01-01"},
                                   {"tur", "acilis"},
                                   {"virman_no", "DEVIR"},
                                   {"giris", 200}});
    hesap_hareket_sil(*v, d1);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket WHERE virman_no='DEVIR'"), 1);
    hesap_hareket_sil(*v, g);
    // The income of 2500 and the opening 100 are gone, so only the expense of 700 is left.
    EXPECT_EQ(hesap_bakiye(*v, ana_kasa), -700);

    // Rows of payments and of cheque states are refused.
    const QString bagli =
        "Bu hareket bir tahsilat / ödemeye bağlı; onu kendi ekranından iptal edin.";
    // The row of a payment is tied to it by odeme_id. Deleting it alone would leave the payment
    // and its ledger row without their cash side.
    const qint64 oid = kaydet(*v, nakit());
    reddedilir([&] { hesap_hareket_sil(*v, kasa_satirlari(oid)[0].tam("id")); }, bagli);
    const qint64 ck = kaydet(*v, cek());
    // Cashing the cheque writes a bank row that is recognised by the marker in virman_no, so the
    // refusal has to look at that marker as well as at payment links.
    evrak_durum(*v, ck, "tahsil", banka);
    const qint64 evrak_satir =
        say("SELECT id FROM hesap_hareket WHERE virman_no=?", {evrak_isareti(ck)});
    reddedilir([&] { hesap_hareket_sil(*v, evrak_satir); }, bagli);
    reddedilir([&] { hesap_hareket_sil(*v, 4242); }, "Hesap hareketi bulunamadı.");
}
