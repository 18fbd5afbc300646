// Collections and payments: vocabulary, receipt numbers, saving, ledger and cash rows,
// cancelling, lists and the cash-limit question.
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"

#include "cekirdek/odeme_ortam.h"
#include "cekirdek/para.h"

using namespace odeme;

namespace {

// Joins key and label into one text per entry, so a single comparison covers keys, labels and
// their order.
QStringList anahtarlar(const Sozluk& s) {
    QStringList l;
    for (const auto& c : s) l << c.first + "=" + c.second;
    return l;
}

}  // namespace

// The keys are what the records store in sekil, evrak_durum and tur, while the labels are for
// display. A changed key would no longer match rows already in a file.
TEST(OdemeSozluk, FormsStatesKindsAndMarkers) {
    EXPECT_EQ(anahtarlar(SEKILLER), (QStringList{"nakit=Nakit", "havale=Havale / EFT",
                                                 "kart=Kredi kartı", "cek=Çek", "senet=Senet"}));
    EXPECT_EQ(anahtarlar(EVRAK_DURUM),
              (QStringList{"portfoy=Portföyde", "tahsil=Tahsil edildi", "ciro=Ciro edildi",
                           "karsiliksiz=Karşılıksız / Protesto", "iade=İade edildi",
                           "verildi=Verildi (ödenmedi)", "odendi=Ödendi"}));
    EXPECT_EQ(anahtarlar(HESAP_TURLERI),
              (QStringList{"kasa=Kasa", "banka=Banka", "pos=POS / Kredi kartı"}));
    EXPECT_EQ(DEVIR_UYARI,
              "Bu çek / senet önceki yıldan devreden evraktır; kaydı burada değiştirilemez ya da "
              "iptal edilemez. Durumunu (tahsil, ciro, karşılıksız…) değiştirebilirsiniz; kayıt "
              "hatalıysa önceki yılda düzeltip 'Devri yenile'yi kullanın.");
    EXPECT_EQ(etiket(SEKILLER, "kart"), "Kredi kartı");
    // An unknown key comes back as it is, so a value outside the vocabulary stays visible.
    EXPECT_EQ(etiket(SEKILLER, "takas"), "takas");

    // The check looks for the literal text "[devir:" anywhere in a description and does not read
    // what follows it. That is why the bare opening passes and "devir: 2024" does not.
    EXPECT_TRUE(_devir_mi("Çek [devir:2024:17]"));
    EXPECT_TRUE(_devir_mi("[devir:"));
    EXPECT_FALSE(_devir_mi("Ciro edilen çek [ciro:5]"));
    EXPECT_FALSE(_devir_mi("devir: 2024"));
    EXPECT_FALSE(_devir_mi(QVariant()));
    // This marker ties extra rows to a paper: it is stored in virman_no for cash rows and in
    // belge_no for the reversing ledger row.
    EXPECT_EQ(evrak_isareti(42), "EVRAK-42");
}

// ---- Receipt numbers --------------------------------------------------------------------

TEST_F(OdemeOrtam, ReceiptNumbersPerDirectionYearAndSeries) {
    // Preview leaves the counter alone.
    EXPECT_EQ(numara(*v, "tahsilat", "2025-01-02", false), "TM2025-00001");
    // Counters are named by direction and year, and one that was never used reads as 0.
    EXPECT_EQ(v->sayac_bak("tahsilat:2025"), 0);
    // The numbers drawn in this block are really issued and move the counters, unlike the previews
    // made with false around it.
    v->islem([&] {
        EXPECT_EQ(numara(*v, "tahsilat", "2025-01-02"), "TM2025-00001");
        EXPECT_EQ(numara(*v, "tahsilat", "2025-12-31"), "TM2025-00002");
        EXPECT_EQ(numara(*v, "odeme", "2025-06-01"), "OM2025-00001");
        // The year comes from the date, not from the file's working year.
        EXPECT_EQ(numara(*v, "tahsilat", "2024-12-31"), "TM2024-00001");
    });
    // Two numbers of 2025 were issued, so the third is next. The one issued for 2024 went to a
    // counter of its own.
    EXPECT_EQ(numara(*v, "tahsilat", "2025-01-02", false), "TM2025-00003");

    // An empty series setting falls back to the built-in "TM" instead of giving numbers without a
    // prefix.
    v->ayar_yaz("tahsilat_seri", "");
    EXPECT_EQ(numara(*v, "tahsilat", "2025-01-02", false), "TM2025-00003");
    v->ayar_yaz("odeme_seri", " öd");  // used as stored
    // Changing the series does not restart the count: the counter odeme:2025 already stands at 1,
    // so the new prefix goes on with 2.
    EXPECT_EQ(numara(*v, "odeme", "2025-01-02", false), " öd2025-00002");
    v->sayac_ayarla("odeme:2025", 123456);
    // Five digits are a minimum, so 123456 + 1 is written out in full.
    EXPECT_EQ(numara(*v, "odeme", "2025-01-02", false), " öd2025-123457");
    // The year is read as a number, which drops the leading zero of 0999, and it starts a count of
    // its own.
    EXPECT_EQ(numara(*v, "odeme", "0999-01-02", false), " öd999-00001");

    // The year is part of the number, so a date that cannot be read gives an error rather than a
    // number of some other year.
    EXPECT_THROW(numara(*v, "odeme", "25-01-2025"), hata::DegerHatasi);
    EXPECT_THROW(numara(*v, "odeme", ""), hata::DegerHatasi);
}

// A counter missing, lowered or unreadable, and numbers stored by hand in other forms: the
// next receipt number is never one stored, in any form of the same direction, and the
// counter follows what was issued.
TEST_F(OdemeOrtam, ReceiptNumbersNeverRepeatAStoredOne) {
    struct Durum {
        const char* ad;
        QVariant sayac;                    // invalid: no counter row
        QList<std::pair<const char*, const char*>> ek;  // extra receipts: direction, number
        const char* sonraki;
    };
    // Receipts 1 to 3 are stored in each case, so 4 is the lowest possible result. "TM2025-4" and
    // "TM2025-0000000004" both take number 4 and push the result to 5, and "TM2025-9" outruns a
    // counter of 1 and gives 10. A trailing letter, another prefix, the other direction or a
    // number out of range does not count, but a cancelled receipt does.
    const QList<Durum> durumlar = {
        {"sayaç doğru", qlonglong(3), {}, "TM2025-00004"},
        {"sayaç yok", QVariant(), {}, "TM2025-00004"},
        {"sayaç düşürülmüş", qlonglong(1), {}, "TM2025-00004"},
        {"sayaç sıfır", qlonglong(0), {}, "TM2025-00004"},
        {"sayaç okunamaz", QStringLiteral("abc"), {}, "TM2025-00004"},
        {"sıfırsız elle numara", qlonglong(3), {{"tahsilat", "TM2025-4"}}, "TM2025-00005"},
        {"fazla sıfırlı elle numara", qlonglong(3), {{"tahsilat", "TM2025-0000000004"}},
         "TM2025-00005"},
        {"düşük sayaç, ileride elle numara", qlonglong(1), {{"tahsilat", "TM2025-9"}},
         "TM2025-00010"},
        {"sayı olmayan numara", qlonglong(3), {{"tahsilat", "TM2025-00004A"}}, "TM2025-00004"},
        {"başka öndeki numara", qlonglong(3), {{"tahsilat", "XTM2025-00004"}}, "TM2025-00004"},
        {"tediyenin aynı numarası", qlonglong(3), {{"odeme", "TM2025-00004"}}, "TM2025-00004"},
        {"iptal makbuzun numarası", qlonglong(3), {{"tahsilat", "TM2025-00004"}}, "TM2025-00005"},
        {"aralık dışı", qlonglong(3), {{"tahsilat", "TM2025-1000000000"}}, "TM2025-00004"},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        // Receipts and counters are emptied for each case, so a number left by the case before
        // cannot decide the next result.
        v->yaz("DELETE FROM odeme");
        v->yaz("DELETE FROM sayac");
        // The receipts are inserted directly, because saving them would move the very counter the
        // case wants to set up.
        for (const char* no : {"TM2025-00001", "TM2025-00002", "TM2025-00003"})
            v->yaz("INSERT INTO odeme (yon, tarih, cari_id, no, tutar, tl_tutar) VALUES "
                   "('tahsilat', '2025-03-01', ?, ?, 100, 100)",
                   {musteri, QString::fromLatin1(no)});
        // The extra receipt is stored as cancelled when the name of the case starts with "iptal".
        // Renaming that case would therefore change what it tests.
        for (const auto& [yon, no] : d.ek)
            v->yaz("INSERT INTO odeme (yon, tarih, cari_id, no, tutar, tl_tutar, durum) VALUES "
                   "(?, '2025-03-01', ?, ?, 100, 100, ?)",
                   {QString::fromLatin1(yon), musteri, QString::fromLatin1(no),
                    QString::fromUtf8(d.ad).startsWith(u"iptal") ? "iptal" : "gecerli"});
        // An invalid value stands for a counter row that does not exist, which is a different case
        // from a stored 0.
        if (d.sayac.isValid())
            v->yaz("INSERT INTO sayac (ad, deger) VALUES ('tahsilat:2025', ?)", {d.sayac});
        EXPECT_EQ(numara(*v, "tahsilat", "2025-04-01", false), d.sonraki);
        // Saving has to give exactly the number the preview promised.
        const qint64 oid = kaydet(*v, Kayit{{"yon", "tahsilat"}, {"tarih", "2025-04-01"},
                                            {"cari_id", musteri}, {"tutar", "5"}});
        EXPECT_EQ(v->deger("SELECT no FROM odeme WHERE id=?", {oid}).toString(), d.sonraki);
        // Skips the seven characters of "TM2025-", so "TM2025-00010" gives 10.
        const qint64 sira = QString::fromLatin1(d.sonraki).mid(7).toLongLong();
        // Issuing a number also repairs the counter: one that was missing, too low or unreadable
        // now holds the number just given.
        EXPECT_EQ(v->sayac_bak("tahsilat:2025"), sira);
        EXPECT_EQ(numara(*v, "tahsilat", "2025-04-01", false),
                  QStringLiteral("TM2025-%1").arg(sira + 1, 5, 10, QChar('0')));
    }
}

// ---- Currency rules ---------------------------------------------------------------------

TEST_F(OdemeOrtam, AccountCurrencyRateRule) {
    const qint64 eur = cari("Euro GmbH", "EUR");
    // The function names the currency for which a second rate is needed, or gives an empty text. A
    // lira account needs none whatever the payment is in; a foreign account needs one unless the
    // payment is in its own currency. An empty payment currency counts as lira.
    struct {
        qint64 cari;
        QString para, beklenen;
    } tablo[] = {
        {musteri, "USD", ""},     {musteri, "TRY", ""},  {usd_cari, "USD", ""},
        {usd_cari, "TRY", "USD"}, {usd_cari, "", "USD"}, {usd_cari, "EUR", "USD"},
        {eur, "GBP", "EUR"},      {999, "USD", ""},  // no such account counts as lira
    };
    for (const auto& t : tablo)
        EXPECT_EQ(cari_kur_gerekli(*v, t.cari, t.para), t.beklenen)
            << t.cari << " " << t.para.toStdString();

    // Both amounts are in hundredths: 4000.00 / 41.95 = 95.351..., which is stored as 9535.
    EXPECT_EQ(doviz_karsilik(400000, "41,95"), 9535);
    EXPECT_EQ(doviz_karsilik(400000, "40"), 10000);
    // A rate that is already a decimal gives the same result as its text with a comma.
    EXPECT_EQ(doviz_karsilik(400000, QVariant::fromValue(para::dec("41.95"))), 9535);
    // A zero rate cannot be divided by. The test leaves the type of the error open.
    EXPECT_ANY_THROW(doviz_karsilik(400000, "0"));
}

// ---- Saving: values ------------------------------------------------------------------------

TEST_F(OdemeOrtam, AmountsAndRatesAreReadExactly) {
    // When a comma is present the dots separate thousands, but a lone dot is the decimal point, so
    // "4.000" is 4 lira and not 4000. "0,005" is half a kuruş and rounds up to 1. The lira sign
    // and the blanks are dropped.
    struct {
        QString tutar;
        qint64 kurus;
    } tablo[] = {
        {"1.234,56", 123456}, {"12,5", 1250}, {"4.000", 400}, {"0,005", 1}, {"₺ 1 250,00", 125000}};
    for (const auto& t : tablo) {
        const qint64 id = kaydet(*v, nakit(t.tutar));
        const Kayit o = getir(*v, id);
        EXPECT_EQ(o.tam("tutar"), t.kurus) << t.tutar.toStdString();
        EXPECT_EQ(o.tam("tl_tutar"), t.kurus);
        EXPECT_EQ(o.metin("kur"), "1");
        EXPECT_EQ(o.metin("para"), "TRY");
    }

    // Lira ignores any rate; a foreign currency keeps the rate as an exact decimal text.
    Kayit d = nakit("100");
    d["kur"] = "35";
    EXPECT_EQ(getir(*v, kaydet(*v, d)).metin("kur"), "1");
    // 95.35 x 41.95 = 3999.9325, which is 399993 kuruş after rounding. The stored rate keeps its
    // digits, trailing zeros included; only the comma becomes a dot.
    struct {
        QString tutar, kur, kur_metin;
        qint64 tl;
    } doviz[] = {{"95,35", "41.95", "41.95", 399993},
                 {"10,01", "32,5", "32.5", 32533},  // 325.325 rounds half up
                 {"1", "41.9500", "41.9500", 4195}};
    for (const auto& t : doviz) {
        // No date is given here, so the record takes today. The supplier has a lira account, so no
        // second rate is stored either.
        Kayit u{{"yon", "odeme"}, {"cari_id", tedarikci}, {"tutar", t.tutar},
                {"para", "USD"},  {"kur", t.kur},         {"sekil", "havale"}};
        const Kayit o = getir(*v, kaydet(*v, u));
        EXPECT_EQ(o.metin("kur"), t.kur_metin);
        EXPECT_EQ(o.tam("tl_tutar"), t.tl) << t.tutar.toStdString();
        EXPECT_EQ(o.metin("tarih"), veri::bugun());
        EXPECT_TRUE(o.bos("cari_kur"));
    }
}

// Each case spoils a valid cash collection, so the message can only come from the change made
// there.
TEST_F(OdemeOrtam, RefusalsHaveExactTextsAndWriteNothing) {
    const qint64 usd_banka = hesap("Dolar hesabı", "banka", "USD");
    kaydet(*v, nakit());  // one record, so a rewrite can be tried too
    const qint64 ilk = v->deger("SELECT MAX(id) FROM odeme").toLongLong();
    // The amount is judged after rounding to kuruş, so "0,004" counts as zero. An unreadable
    // amount gets the same text. The markers are refused in a typed description because _devir_mi
    // goes by the text alone: typing one would turn an ordinary record into one that cannot be
    // edited.
    struct {
        const char* ad;
        std::function<void(Kayit&)> degistir;
        QString mesaj;
    } tablo[] = {
        {"no direction", [](Kayit& d) { d.remove("yon"); }, "Tahsilat mı ödeme mi belirsiz."},
        {"bad direction", [](Kayit& d) { d["yon"] = "Tahsilat"; },
         "Tahsilat mı ödeme mi belirsiz."},
        {"no account", [](Kayit& d) { d.remove("cari_id"); }, "Cari seçilmedi."},
        {"account 0", [](Kayit& d) { d["cari_id"] = 0; }, "Cari seçilmedi."},
        {"zero", [](Kayit& d) { d["tutar"] = "0,004"; }, "Tutar sıfırdan büyük olmalı."},
        {"negative", [](Kayit& d) { d["tutar"] = -5; }, "Tutar sıfırdan büyük olmalı."},
        {"unreadable", [](Kayit& d) { d["tutar"] = "yüz"; }, "Tutar sıfırdan büyük olmalı."},
        {"form", [](Kayit& d) { d["sekil"] = "takas"; }, "Ödeme şekli geçersiz."},
        {"no rate", [](Kayit& d) { d["para"] = "USD"; }, "Döviz kuru sıfırdan büyük olmalı."},
        {"empty rate",
         [](Kayit& d) {
             // An empty rate is treated like a missing one; it does not fall back to 1.
             d["para"] = "USD";
             d["kur"] = "";
         },
         "Döviz kuru sıfırdan büyük olmalı."},
        {"unreadable rate",
         [](Kayit& d) {
             // Saving refuses a rate it cannot read, while nakit_uyarisi takes such a rate as 1.
             d["para"] = "EUR";
             d["kur"] = "kur";
         },
         "Döviz kuru sıfırdan büyük olmalı."},
        {"negative rate",
         [](Kayit& d) {
             d["para"] = "EUR";
             d["kur"] = "-1";
         },
         "Döviz kuru sıfırdan büyük olmalı."},
        {"account-currency rate", [&](Kayit& d) { d["cari_id"] = usd_cari; },
         "Bu cari USD hesabıyla çalışıyor: düşülecek USD tutarı için kur girilmeli."},
        {"account-currency rate zero",
         [&](Kayit& d) {
             // The payment is in lira but the account is kept in dollars, so a rate is needed to
             // know how many dollars to book. Zero counts as not given.
             d["cari_id"] = usd_cari;
             d["cari_kur"] = "0";
         },
         "Bu cari USD hesabıyla çalışıyor: düşülecek USD tutarı için kur girilmeli."},
        {"cheque due date",
         [](Kayit& d) {
             // A note needs its due date because the ledger row falls due on that day and not on
             // the payment date.
             d["sekil"] = "senet";
             d["evrak_vade"] = "";
         },
         "Çek / senet vadesi girilmeli."},
        {"carry-over marker", [](Kayit& d) { d["aciklama"] = "eski evrak [devir:2024:3]"; },
         "Açıklamada \"[devir:\" ya da \"[ciro:\" yazılamaz; bunlar programın kendi "
         "işaretleridir."},
        {"endorsement marker", [](Kayit& d) { d["aciklama"] = "[ciro:1]"; },
         "Açıklamada \"[devir:\" ya da \"[ciro:\" yazılamaz; bunlar programın kendi "
         "işaretleridir."},
        {"lira into a dollar account", [&](Kayit& d) { d["hesap_id"] = usd_banka; },
         "Seçilen kasa / banka hesabı USD cinsinden; bu hesaba yalnız USD tutarlar işlenebilir."},
    };
    for (const auto& t : tablo) {
        SCOPED_TRACE(t.ad);
        Kayit d = nakit();
        t.degistir(d);
        // Every case runs twice, as a new record and as a rewrite. A rewrite replaces existing
        // rows, so the snapshot taken by reddedilir also proves that the old rows are still there
        // after the refusal.
        reddedilir([&] { kaydet(*v, d); }, t.mesaj);
        reddedilir([&] { kaydet(*v, d, ilk); }, t.mesaj);
    }
    reddedilir([&] { kaydet(*v, nakit(), 9999); }, "Kayıt bulunamadı.");
    // The counter still shows the one receipt saved at the start, so no refused attempt used up a
    // number.
    EXPECT_EQ(v->sayac_bak("tahsilat:2025"), 1);
}

// Open items and aging read every ledger row's date and due date; one that is no date would
// make them fail for the whole file.
TEST_F(OdemeOrtam, DatesTheLedgerCannotReadAreRefused) {
    const qint64 cek_id = kaydet(*v, cek());
    // The four texts lack zeros, use another format, name a day that does not exist, or have a
    // letter after the day.
    for (const char* t : {"2025-3-10", "10.03.2025", "2025-02-30", "2025-03-1x"}) {
        SCOPED_TRACE(t);
        Kayit d = nakit();
        d["tarih"] = t;
        const QString m = QStringLiteral("Tarih geçersiz: \"%1\" (YYYY-AA-GG biçiminde olmalı).")
                              .arg(QString::fromUtf8(t));
        reddedilir([&] { kaydet(*v, d); }, m);
        // The cheque is rewritten with the same bad date: a rewrite checks dates just as a new
        // record does.
        reddedilir([&] { kaydet(*v, d, cek_id); }, m);
        // The date of a state change ends up in the ledger too, so it is held to the same rule and
        // gives the same text.
        reddedilir([&] { evrak_durum(*v, cek_id, "karsiliksiz", {}, QString::fromUtf8(t)); }, m);
        // The payment date stays valid here, so the message has to name the due date as the faulty
        // field.
        Kayit c = cek();
        c["evrak_vade"] = t;
        reddedilir([&] { kaydet(*v, c); },
                   QStringLiteral(
                       "Çek / senet vadesi geçersiz: \"%1\" (YYYY-AA-GG biçiminde olmalı).")
                       .arg(QString::fromUtf8(t)));
    }
    // A time after the date is read past, as the ledger does.
    Kayit d = nakit();
    d["tarih"] = "2025-03-11 09:30";
    kaydet(*v, d);
    // The cheque bounces, and its reversal debits the 1000 TL that the cheque had credited.
    evrak_durum(*v, cek_id, "karsiliksiz", {}, "2025-04-01");
    // Credits of 1000 and 100 against a debit of 1000 leave one open item, the 100 TL on the
    // customer's side, and so nothing is overdue.
    EXPECT_EQ(::cari::acik_kalemler(*v, musteri, "2025-06-01").size(), 1);
    EXPECT_NO_THROW(::cari::yaslandirma(*v, "alacak", "2025-06-01"));
    EXPECT_EQ(::cari::vadesi_gecen(*v, "2025-06-01"), 0);
}

TEST_F(OdemeOrtam, DatabaseErrorsRollTheCounterBack) {
    Kayit d = nakit();
    // Here the database itself refuses the row, as it does for the unknown invoice below, so the
    // error is a MotorHatasi and not a message of the payment module.
    d["cari_id"] = 999;  // names no account
    EXPECT_THROW(kaydet(*v, d), hata::MotorHatasi);
    d = nakit();
    d["fatura_id"] = 555;
    EXPECT_THROW(kaydet(*v, d), hata::MotorHatasi);
    d = nakit("1e30");  // beyond 64-bit kuruş: a clear error, nothing written
    EXPECT_THROW(kaydet(*v, d), AralikHatasi);
    // A number drawn for a failed save has to go back together with the rest, or the next receipt
    // would leave a gap.
    EXPECT_EQ(v->sayac_bak("tahsilat:2025"), 0);
    EXPECT_EQ(say("SELECT COUNT(*) FROM odeme"), 0);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hareket"), 0);
    // Two saves of one year get consecutive numbers, without a gap from the refusals.
    EXPECT_EQ(getir(*v, kaydet(*v, nakit())).metin("no"), "TM2025-00001");
    EXPECT_EQ(getir(*v, kaydet(*v, nakit())).metin("no"), "TM2025-00002");
}

// ---- Ledger and cash rows -------------------------------------------------------------------

TEST_F(OdemeOrtam, EachFormPostsItsRows) {
    // An empty account name marks the papers, which write no cash row. The other forms fall back
    // to a default account: cash for nakit, POS for kart and bank for havale.
    struct {
        QString yon, sekil;
        QString hesap_ad;  // empty: no cash row
        QString metin;
    } tablo[] = {
        {"tahsilat", "nakit", "Ana Kasa", "Tahsilat — Nakit"},
        {"odeme", "kart", "POS (kredi kartı)", "Ödeme — Kredi kartı"},
        {"tahsilat", "havale", "Banka hesabı", "Tahsilat — Havale / EFT"},
        {"tahsilat", "cek", "", "Tahsilat — Çek No CK-123"},
        {"odeme", "senet", "", "Ödeme — Senet No CK-123"},
    };
    for (const auto& t : tablo) {
        SCOPED_TRACE(t.sekil.toStdString());
        // Every form starts from a full cheque map, so the forms that are not papers also show
        // that the paper fields they were given are dropped.
        Kayit d = cek(t.yon, musteri, "1.500,25");
        d["sekil"] = t.sekil;
        d["hesap_id"] = 12345;  // ignored for papers; for others replaced below
        // 12345 names no account. For papers it stays in the map to prove that it is not used; for
        // the others it is removed so that the default account is chosen.
        if (t.sekil != "cek" && t.sekil != "senet") d.remove("hesap_id");
        const qint64 id = kaydet(*v, d);
        const Kayit o = getir(*v, id);
        const bool tah = t.yon == "tahsilat";
        const bool evrak = t.hesap_ad.isEmpty();

        const Kayitlar h = hareketler(id);
        ASSERT_EQ(h.size(), 1);
        EXPECT_EQ(h[0].tam("cari_id"), musteri);
        EXPECT_EQ(h[0].metin("tur"), t.yon);
        EXPECT_EQ(h[0].metin("tarih"), "2025-03-10");
        // A paper falls due on its own due date, the other forms on the day of payment.
        EXPECT_EQ(h[0].metin("vade"), evrak ? "2025-05-30" : "2025-03-10");
        EXPECT_EQ(h[0].metin("belge_no"), o.metin("no"));
        EXPECT_EQ(h[0].metin("aciklama"), t.metin);
        // A collection credits the account holder and a payment debits it; the other column stays
        // 0. "1.500,25" is 150025 kuruş.
        EXPECT_EQ(h[0].tam("borc"), tah ? 0 : 150025);
        EXPECT_EQ(h[0].tam("alacak"), tah ? 150025 : 0);
        EXPECT_EQ(h[0].metin("para"), "TRY");
        // Lira rows leave the foreign amount and the rate empty instead of repeating the lira
        // amount with a rate of 1.
        EXPECT_TRUE(h[0].bos("doviz_tutar"));
        EXPECT_TRUE(h[0].bos("kur"));
        EXPECT_TRUE(h[0].bos("fatura_id"));

        const Kayitlar k = kasa_satirlari(id);
        // A paper is only a promise when it is recorded, so no money moves until its state
        // changes. It starts as "portfoy" when received and as "verildi" when given.
        if (evrak) {
            EXPECT_TRUE(k.isEmpty());
            EXPECT_TRUE(o.bos("hesap_id"));
            EXPECT_EQ(o.metin("evrak_durum"), tah ? "portfoy" : "verildi");
            EXPECT_EQ(o.metin("evrak_banka"), "Ziraat / Kızılay");
            continue;
        }
        EXPECT_TRUE(o.bos("evrak_no"));
        EXPECT_TRUE(o.bos("evrak_vade"));
        EXPECT_TRUE(o.bos("evrak_durum"));
        ASSERT_EQ(k.size(), 1);
        EXPECT_EQ(v->deger("SELECT ad FROM hesap WHERE id=?", {k[0]["hesap_id"]}).toString(),
                  t.hesap_ad);
        // The kind of a cash row is "odeme" in both directions. The direction shows only in the
        // description and in which of the two amount columns is filled.
        EXPECT_EQ(k[0].metin("tur"), "odeme");
        EXPECT_EQ(k[0].metin("aciklama"),
                  (tah ? "Tahsilat: " : "Ödeme: ") + QString("Işık Yapı Ltd."));
        EXPECT_EQ(k[0].tam("giris"), tah ? 150025 : 0);
        EXPECT_EQ(k[0].tam("cikis"), tah ? 0 : 150025);
        EXPECT_TRUE(k[0].bos("virman_no"));
    }
    // Default accounts are made once: a second card payment uses the same POS account.
    Kayit d{{"yon", "odeme"}, {"cari_id", tedarikci}, {"tutar", 5}, {"sekil", "kart"}};
    kaydet(*v, d);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap WHERE tur='pos'"), 1);
    // "Ana Kasa" came with the file; the bank and POS accounts were each made by the first payment
    // that needed one.
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap"), 3);
}

// The lira amount always drives borc and alacak, while para, doviz_tutar and kur show what is
// counted in the foreign currency. Which currency that is depends on both the account and the
// payment.
TEST_F(OdemeOrtam, CurrencyFieldsOfTheLedgerRow) {
    const qint64 eur_cari = cari("Euro GmbH", "EUR");
    // Lira account paid in dollars: the row is booked in dollars.
    Kayit d{{"yon", "odeme"},
            {"cari_id", tedarikci},
            {"tutar", "100"},
            {"para", "USD"},
            {"kur", "40,5"}};
    qint64 id = kaydet(*v, d);
    Kayit h = hareketler(id)[0];
    // 100 dollars at 40.5 are 4050.00 lira, or 405000 kuruş, and the foreign amount keeps the 100
    // dollars as 10000 cents.
    EXPECT_EQ(h.tam("borc"), 405000);
    EXPECT_EQ(h.metin("para"), "USD");
    EXPECT_EQ(h.tam("doviz_tutar"), 10000);
    EXPECT_EQ(h.metin("kur"), "40.5");
    EXPECT_EQ(h.metin("aciklama"), "Ödeme — Nakit");
    EXPECT_EQ(kasa_satirlari(id)[0].tam("cikis"), 405000);  // lira cash account: lira

    // Dollar account paid in dollars.
    d["cari_id"] = usd_cari;
    d["yon"] = "tahsilat";
    id = kaydet(*v, d);
    h = hareketler(id)[0];
    EXPECT_EQ(h.tam("alacak"), 405000);
    EXPECT_EQ(h.metin("para"), "USD");
    EXPECT_EQ(h.tam("doviz_tutar"), 10000);
    // The payment is in the account's own currency, so the dollar amount is taken as it is and no
    // second rate is stored.
    EXPECT_TRUE(getir(*v, id).bos("cari_kur"));

    // Dollar account paid in lira: the worked example.
    Kayit tl{{"yon", "tahsilat"},
             {"tarih", "2025-04-01"},
             {"cari_id", usd_cari},
             {"tutar", "4000"},
             {"cari_kur", "41,95"}};
    id = kaydet(*v, tl);
    const Kayit o = getir(*v, id);
    // This is the rate between lira and the account's currency, kept apart from kur, which belongs
    // to the payment's own currency and is 1 for lira.
    EXPECT_EQ(o.metin("cari_kur"), "41.95");
    EXPECT_EQ(o.tam("tl_tutar"), 400000);
    h = hareketler(id)[0];
    EXPECT_EQ(h.tam("alacak"), 400000);
    EXPECT_EQ(h.metin("para"), "USD");
    // 4000.00 / 41.95 = 95.35 dollars. The ledger row carries the account's rate of 41.95 and not
    // the payment's rate of 1.
    EXPECT_EQ(h.tam("doviz_tutar"), 9535);
    EXPECT_EQ(h.metin("kur"), "41.95");
    // The description shows the division that gave the dollar amount, with the rate written to
    // four decimals, so the statement can be checked by hand.
    EXPECT_EQ(h.metin("aciklama"), "Tahsilat — Nakit (4.000,00 TL ÷ kur 41,9500)");
    EXPECT_EQ(kasa_satirlari(id)[0].metin("aciklama"), "Tahsilat: Global Trade Inc.");
    EXPECT_EQ(kasa_satirlari(id)[0].tam("giris"), 400000);
    // The 100 dollars collected first and the 95.35 from the lira payment both lower the balance,
    // hence the minus sign.
    EXPECT_EQ(cari_doviz_bakiye(usd_cari), -(10000 + 9535));

    // Euro account paid in dollars: the dollar lira amount converted at the euro rate.
    Kayit ed{{"yon", "odeme"}, {"cari_id", eur_cari}, {"tutar", "100"},
             {"para", "USD"},  {"kur", "40"},         {"cari_kur", "44"},
             {"sekil", "cek"}, {"evrak_no", "77"},    {"evrak_vade", "2025-09-01"}};
    id = kaydet(*v, ed);
    h = hareketler(id)[0];
    // Two rates take part: 100 dollars at 40 make 4000 lira, and those lira divided by 44 give the
    // euro amount. The dollar figure does not appear in the ledger row.
    EXPECT_EQ(h.tam("borc"), 400000);
    EXPECT_EQ(h.metin("para"), "EUR");
    EXPECT_EQ(h.tam("doviz_tutar"), 9091);  // 4000 / 44 = 90.909...
    EXPECT_EQ(h.metin("aciklama"), "Ödeme — Çek (4.000,00 TL ÷ kur 44,0000) No 77");

    // A rate given for an account that needs none is ignored.
    Kayit t2 = nakit();
    t2["cari_kur"] = "41";
    EXPECT_TRUE(getir(*v, kaydet(*v, t2)).bos("cari_kur"));
}

TEST_F(OdemeOrtam, ForeignCurrencyCashAccountsCountInTheirOwnCurrency) {
    const qint64 usd_kasa = hesap("Dolar kasası", "kasa", "USD");
    Kayit d{{"yon", "tahsilat"}, {"cari_id", usd_cari}, {"tutar", "250"},
            {"para", "USD"},     {"kur", "40"},         {"hesap_id", usd_kasa}};
    // One payment is counted in two ways: the cash row holds 250.00 dollars, while the ledger row
    // holds 250 x 40 = 10000.00 lira.
    const qint64 id = kaydet(*v, d);
    EXPECT_EQ(kasa_satirlari(id)[0].tam("giris"), 25000);  // dollars, not lira
    EXPECT_EQ(hareketler(id)[0].tam("alacak"), 1000000);
    EXPECT_EQ(hesap_bakiye(*v, usd_kasa), 25000);
    // A euro payment cannot enter the dollar account.
    d["para"] = "EUR";
    // The euro rate for the dollar account is supplied, so the refusal comes from the cash account
    // and not from a missing rate.
    d["cari_kur"] = "40";
    reddedilir([&] { kaydet(*v, d); },
               "Seçilen kasa / banka hesabı USD cinsinden; bu hesaba yalnız USD tutarlar "
               "işlenebilir.");
}

// ---- Rewriting -----------------------------------------------------------------------------

TEST_F(OdemeOrtam, RewriteReplacesRowsAndKeepsNumberAndStamp) {
    const qint64 id = kaydet(*v, nakit("100"));
    const Kayit ilk = getir(*v, id);
    Kayit d = nakit("250");
    // Turning the direction around makes old and new rows easy to tell apart: a leftover row would
    // still have an amount in alacak or giris.
    d["yon"] = "odeme";
    d["tarih"] = "2026-01-05";  // another year: the number stays
    d["no"] = "XX-1";           // ignored on a rewrite
    EXPECT_EQ(kaydet(*v, d, id), id);
    EXPECT_EQ(kaydet(*v, d, id), id);  // twice: still one row per ledger
    const Kayit o = getir(*v, id);
    EXPECT_EQ(o.metin("no"), ilk.metin("no"));
    EXPECT_EQ(o.metin("olusturma"), ilk.metin("olusturma"));
    EXPECT_EQ(o.metin("yon"), "odeme");
    const Kayitlar h = hareketler(id);
    // The rows are replaced, not added to. After two rewrites a second row would double the
    // balance.
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].tam("borc"), 25000);
    EXPECT_EQ(h[0].tam("alacak"), 0);
    EXPECT_EQ(h[0].metin("tur"), "odeme");
    const Kayitlar k = kasa_satirlari(id);
    ASSERT_EQ(k.size(), 1);
    EXPECT_EQ(k[0].tam("cikis"), 25000);
    EXPECT_EQ(k[0].tam("giris"), 0);
    // The record keeps the number it got as a collection of 2025, so nothing is drawn for its new
    // direction and year.
    EXPECT_EQ(v->sayac_bak("odeme:2026"), 0);

    // A rewrite without the optional keys clears them, like a new record.
    Kayit az{{"yon", "odeme"}, {"cari_id", musteri}, {"tutar", "1"}};
    d["aciklama"] = "not";
    kaydet(*v, d, id);
    EXPECT_EQ(getir(*v, id).metin("aciklama"), "not");
    // This map has neither description nor date. The description is cleared and the date becomes
    // today instead of staying at 2026-01-05, so a caller has to pass every field it wants to
    // keep.
    kaydet(*v, az, id);
    EXPECT_TRUE(getir(*v, id).bos("aciklama"));
    EXPECT_EQ(getir(*v, id).metin("tarih"), veri::bugun());
}

TEST_F(OdemeOrtam, InvoiceLinkIsStoredAndHoldsTheInvoice) {
    const qint64 f = v->ekle(
        "fatura",
        Kayit{
            {"yon", "satis"}, {"tarih", "2025-03-01"}, {"cari_id", musteri}, {"durum", "taslak"}});
    Kayit d = nakit();
    d["fatura_id"] = f;
    const qint64 id = kaydet(*v, d);
    EXPECT_EQ(getir(*v, id).tam("fatura_id"), f);
    EXPECT_TRUE(hareketler(id)[0].bos("fatura_id"));  // the ledger row is the payment's own
    // The payment points to the invoice, so the database refuses to delete the invoice as long as
    // that link stands.
    EXPECT_THROW(v->yaz("DELETE FROM fatura WHERE id=?", {f}), hata::MotorHatasi);
    // 0 is turned into an empty link. Stored as it is, it would name an invoice that does not
    // exist, which the database refuses.
    d["fatura_id"] = 0;  // empty: no invoice
    kaydet(*v, d, id);
    EXPECT_TRUE(getir(*v, id).bos("fatura_id"));
}

// A number supplied by the caller is taken as it is for a new record, although a rewrite ignores
// it. No counter row is even created.
TEST_F(OdemeOrtam, NewRecordWithItsOwnNumberMovesNoCounter) {
    Kayit d = nakit();
    d["no"] = "ESKI-7";
    EXPECT_EQ(getir(*v, kaydet(*v, d)).metin("no"), "ESKI-7");
    EXPECT_EQ(say("SELECT COUNT(*) FROM sayac"), 0);
}

TEST_F(OdemeOrtam, PaperRewriteStateRules) {
    const qint64 id = kaydet(*v, cek());
    // A paper still in its first state may be rewritten freely, since nothing else in the books
    // depends on it yet.
    kaydet(*v, cek(), id);
    EXPECT_EQ(getir(*v, id).metin("evrak_durum"), "portfoy");
    // The direction changes: the paper takes the initial state of its new direction.
    kaydet(*v, cek("odeme"), id);
    EXPECT_EQ(getir(*v, id).metin("evrak_durum"), "verildi");
    kaydet(*v, cek("tahsilat"), id);
    EXPECT_EQ(getir(*v, id).metin("evrak_durum"), "portfoy");

    const QString durum_mesaj =
        "Bu çek / senet tahsil, ciro, karşılıksız ya da iade işlemi görmüş; kaydı değiştirmeden "
        "önce evrak durumunu 'Portföyde' (verilende 'Verildi') yapın.";
    // Each of these states may have written rows built on the paper's amount and holder. A rewrite
    // underneath them would leave those rows describing something else.
    for (const char* s : {"tahsil", "ciro", "karsiliksiz", "iade"}) {
        SCOPED_TRACE(s);
        // The supplier is passed in every round, but it is the endorsement that needs someone to
        // receive the paper.
        evrak_durum(*v, id, s, {}, "2025-04-01", tedarikci);
        reddedilir([&] { kaydet(*v, cek(), id); }, durum_mesaj);
        reddedilir([&] { kaydet(*v, nakit(), id); }, durum_mesaj);  // not into another form either
        // Going back to the portfolio lifts the block, so each state is tested from the same
        // starting point.
        evrak_durum(*v, id, "portfoy");
    }
    // Back in the portfolio it can be turned into cash; the state column stays.
    kaydet(*v, nakit(), id);
    // A cash record saved as new has an empty evrak_durum, but one turned from a paper keeps
    // "portfoy". Code that looks for papers must therefore go by sekil and not by this column.
    EXPECT_EQ(getir(*v, id).metin("evrak_durum"), "portfoy");
    EXPECT_TRUE(getir(*v, id).bos("evrak_no"));
}

TEST_F(OdemeOrtam, CancelledAndCarriedOverRecordsCannotBeRewritten) {
    const qint64 id = kaydet(*v, nakit());
    iptal(*v, id);
    reddedilir([&] { kaydet(*v, nakit(), id); }, "İptal edilmiş kayıt değiştirilemez.");

    // A carried-over paper, as the carry-over writes it.
    const qint64 dv = v->ekle("odeme", Kayit{{"yon", "tahsilat"},
                                             {"no", "TM2024-00009"},
                                             {"tarih", "2024-11-02"},
                                             {"cari_id", musteri},
                                             {"tutar", 50000},
                                             {"tl_tutar", 50000},
                                             {"sekil", "cek"},
                                             {"evrak_vade", "2025-02-01"},
                                             {"evrak_durum", "portfoy"},
                                             {"aciklama", "Müşteri çeki [devir:2024:31]"}});
    // The description carries the marker that saving normally refuses. The carry-over check has to
    // come first, or the user would be told about the description instead.
    Kayit d = cek();
    d["aciklama"] = "Müşteri çeki [devir:2024:31]";  // the whole stored record map
    reddedilir([&] { kaydet(*v, d, dv); }, DEVIR_UYARI);
    // Without a marker in the new map the answer is the same: the stored record decides, not the
    // values sent in.
    reddedilir([&] { kaydet(*v, cek(), dv); }, DEVIR_UYARI);
    // Carried-over records have no rows of their own, also after a rewrite attempt.
    v->islem([&] { _hareketleri_yaz(*v, dv); });
    EXPECT_TRUE(hareketler(dv).isEmpty());
    // Writing the rows of an unknown payment is an error and does not pass in silence.
    EXPECT_THROW(v->islem([&] { _hareketleri_yaz(*v, 777); }), OdemeHatasi);
}

// ---- Cancelling ----------------------------------------------------------------------------

TEST_F(OdemeOrtam, CancellingRestoresBalancesExactly) {
    // Earlier records give both holders and the cash account a balance other than zero, so a
    // cancellation that reset the balances instead of undoing one record would be noticed.
    kaydet(*v, nakit("333,33"));
    Kayit u{{"yon", "tahsilat"},
            {"tarih", "2025-03-11"},
            {"cari_id", usd_cari},
            {"tutar", "4000"},
            {"cari_kur", "41,95"}};
    kaydet(*v, u);
    const qint64 cb = cari_bakiye(musteri), ub = cari_bakiye(usd_cari),
                 ud = cari_doviz_bakiye(usd_cari);
    const qint64 kb = hesap_bakiye(*v, ana_kasa);

    const qint64 a = kaydet(*v, nakit("1.000,01"));
    const qint64 b = kaydet(*v, u);
    // 1.000,01 lira are 100001 kuruş of credit, which lowers the balance.
    EXPECT_EQ(cari_bakiye(musteri), cb - 100001);
    // The second lira payment of 4000 at 41.95 takes another 95.35 dollars off the account.
    EXPECT_EQ(cari_doviz_bakiye(usd_cari), ud - 9535);
    iptal(*v, a, "yanlış giriş");
    iptal(*v, b);
    // The balances are read back from the reopened file, so the cancellation must really have been
    // stored.
    yeniden_ac();
    EXPECT_EQ(cari_bakiye(musteri), cb);
    EXPECT_EQ(cari_bakiye(usd_cari), ub);
    EXPECT_EQ(cari_doviz_bakiye(usd_cari), ud);
    EXPECT_EQ(hesap_bakiye(*v, ana_kasa), kb);
    // Cancelling deletes the ledger and cash rows and writes no opposite entries; only the payment
    // record stays, marked as cancelled.
    EXPECT_TRUE(hareketler(a).isEmpty());
    EXPECT_TRUE(kasa_satirlari(a).isEmpty());

    const Kayit o = getir(*v, a);
    EXPECT_EQ(o.metin("durum"), "iptal");
    // With no description stored before, the note stands alone without leading blanks.
    EXPECT_EQ(o.metin("aciklama"), "[İptal: yanlış giriş]");
    EXPECT_EQ(o.tam("tutar"), 100001);  // the record itself stays as it was
    // Twice: nothing changes, the note is not appended again.
    iptal(*v, a, "yine");
    EXPECT_EQ(getir(*v, a).metin("aciklama"), "[İptal: yanlış giriş]");

    Kayit d = nakit();
    // The description is trimmed when it is saved, but the reason given for cancelling is not. The
    // result is "peşinat", three blanks, and the reason with its own blanks inside the brackets.
    d["aciklama"] = "  peşinat  ";
    const qint64 c = kaydet(*v, d);
    iptal(*v, c, " iki  boşluk ");
    EXPECT_EQ(getir(*v, c).metin("aciklama"), "peşinat   [İptal:  iki  boşluk ]");
    // This is the sixth receipt of 2025, after the two set up first, the two cancelled above and
    // the one before it. The next number is therefore 7 although four of them are cancelled.
    const qint64 e = kaydet(*v, d);
    iptal(*v, e);
    EXPECT_EQ(getir(*v, e).metin("aciklama"), "peşinat   [İptal]");

    // The cancelled number is not given again.
    EXPECT_EQ(getir(*v, kaydet(*v, nakit())).metin("no"), "TM2025-00007");
    reddedilir([&] { iptal(*v, 9999); }, "Kayıt bulunamadı.");
}

TEST_F(OdemeOrtam, CancellingPapers) {
    const QString evrak_mesaj =
        "Tahsil edilmiş / ciro edilmiş evrakın kaydı iptal edilemez; önce evrak durumunu geri "
        "alın.";
    const qint64 b0 = cari_bakiye(musteri);
    const qint64 al = kaydet(*v, cek());
    // The bounce leaves the cheque's credit in place and adds a debit of the same amount.
    evrak_durum(*v, al, "karsiliksiz", {}, "2025-06-01");
    EXPECT_EQ(cari_bakiye(musteri), b0);  // the reversal offsets the credit
    // Cancelling has to remove the reversing row together with the cheque's own row. With only the
    // credit gone, the customer would owe 1000 lira too much.
    iptal(*v, al);
    EXPECT_EQ(cari_bakiye(musteri), b0);
    EXPECT_EQ(say("SELECT COUNT(*) FROM hareket WHERE belge_no=?", {evrak_isareti(al)}), 0);
    EXPECT_EQ(getir(*v, al).metin("evrak_durum"), "karsiliksiz");  // last state kept
    reddedilir([&] { evrak_durum(*v, al, "portfoy"); },
               "İptal edilmiş kaydın evrak durumu değiştirilemez.");

    for (const char* s : {"tahsil", "ciro"}) {
        const qint64 id = kaydet(*v, cek());
        evrak_durum(*v, id, s, {}, "2025-06-01", tedarikci);
        // The money has reached an account or the paper has gone to someone else, so the record
        // cannot be cancelled beneath that step.
        reddedilir([&] { iptal(*v, id); }, evrak_mesaj);
        // Returning to the portfolio takes the cash row or the endorsement back, and then the
        // record can be cancelled like any other paper.
        evrak_durum(*v, id, "portfoy");
        iptal(*v, id);
        EXPECT_EQ(say("SELECT COUNT(*) FROM hesap_hareket WHERE virman_no=?", {evrak_isareti(id)}),
                  0);
        // Each round ends at the starting balance, so neither the state changes nor the
        // cancellation leaves an amount behind.
        EXPECT_EQ(cari_bakiye(musteri), b0);
    }
    const qint64 ver = kaydet(*v, cek("odeme", tedarikci));
    // "odendi" is for a given paper what "tahsil" is for a received one: the money has moved, so
    // the same refusal applies.
    evrak_durum(*v, ver, "odendi");
    reddedilir([&] { iptal(*v, ver); }, evrak_mesaj);
    // The endorsement payment is refused too: it is a given paper in "odendi".
    const qint64 kaynak = kaydet(*v, cek());
    evrak_durum(*v, kaynak, "ciro", {}, "2025-06-02", tedarikci);
    // Endorsing creates a payment to the supplier as a second record, which is the newest id at
    // this point.
    const qint64 ciro_id = v->deger("SELECT MAX(id) FROM odeme").toLongLong();
    reddedilir([&] { iptal(*v, ciro_id); }, evrak_mesaj);

    // A carried-over paper gets the carry-over message first, whatever its state.
    const qint64 dv = v->ekle("odeme", Kayit{{"yon", "tahsilat"},
                                             {"tarih", "2024-11-02"},
                                             {"cari_id", musteri},
                                             {"tutar", 100},
                                             {"tl_tutar", 100},
                                             {"sekil", "cek"},
                                             {"evrak_durum", "tahsil"},
                                             {"aciklama", "[devir:2024:3]"}});
    reddedilir([&] { iptal(*v, dv); }, DEVIR_UYARI);
}

// ---- Lists -------------------------------------------------------------------------------

TEST_F(OdemeOrtam, ListFiltersSearchAndOrder) {
    const qint64 ilk = cari("istanbul İnşaat");
    // All records start from a cheque map with a paper number. Saving drops that number for cash
    // and transfers, which the search for "ab-9" relies on below.
    auto yeni = [&](const QString& yon, qint64 cid, const QString& tarih, const QString& sekil,
                    const QString& aciklama = {}) {
        Kayit d = cek(yon, cid, "10");
        d["tarih"] = tarih;
        d["sekil"] = sekil;
        d["evrak_no"] = "Ab-9" + QString::number(cid);
        if (!aciklama.isEmpty()) d["aciklama"] = aciklama;
        return kaydet(*v, d);
    };
    const qint64 a = yeni("tahsilat", musteri, "2025-01-31", "nakit", "Kira ödemesi");
    const qint64 b = yeni("odeme", tedarikci, "2025-02-01", "cek");
    const qint64 c = yeni("tahsilat", ilk, "2025-02-01", "havale");
    const qint64 d = yeni("tahsilat", musteri, "2025-02-28", "senet", "ISLAK imza");
    iptal(*v, c);

    auto idler = [](const Kayitlar& l) {
        QList<qint64> r;
        for (const Kayit& k : l) r << k.tam("id");
        return r;
    };
    // The latest date comes first, and within one date the higher id, as c before b shows once the
    // cancelled record c is included.
    EXPECT_EQ(idler(liste(*v)), (QList<qint64>{d, b, a}));
    EXPECT_EQ(idler(liste(*v, {}, {}, {}, {}, 0, {}, true)), (QList<qint64>{d, c, b, a}));
    EXPECT_EQ(idler(liste(*v, "tahsilat")), (QList<qint64>{d, a}));
    // Both limits are the same day, and its records are found, so start and end are inclusive.
    EXPECT_EQ(idler(liste(*v, {}, {}, "2025-02-01", "2025-02-01", 0, {}, true)),
              (QList<qint64>{c, b}));
    EXPECT_EQ(idler(liste(*v, {}, {}, {}, {}, musteri)), (QList<qint64>{d, a}));
    EXPECT_EQ(idler(liste(*v, {}, {}, {}, {}, 0, "cek")), (QList<qint64>{b}));

    struct {
        QString ara;
        QList<qint64> beklenen;
    } aramalar[] = {
        {"   ", {d, b, a}},  // blanks only: every record
        {"IŞIK", {d, a}},    // dotless I folds to ı: "Işık Yapı"
        {"işık", {}},        // dotted i is another letter
        {"İSTANBUL", {}},    // c is cancelled
        {"çağrı", {b}},      // title with Turkish letters
        {"ab-9", {d, b}},    // paper number in another case (cash keeps none)
        {"ıslak", {d}},      // "ISLAK" in the description folds to "ıslak"
        {"islak", {}},      {"kira", {a}}, {"tm2025-0000", {d, a}},  // receipt numbers
        {"%", {}},                                                   // taken literally
        {" k_ra ", {}},
    };
    for (const auto& t : aramalar)
        EXPECT_EQ(idler(liste(*v, {}, t.ara)), t.beklenen) << t.ara.toStdString();
    EXPECT_EQ(idler(liste(*v, {}, "İstanbul", {}, {}, 0, {}, true)), (QList<qint64>{c}));

    const Kayitlar l = liste(*v, {}, {}, {}, {}, 0, {}, true);
    // Titles and account names are joined to the rows. The first row is the note d and the last
    // one the cash record a, the only one of the two with an account.
    EXPECT_EQ(l[0].metin("unvan"), "Işık Yapı Ltd.");
    EXPECT_TRUE(l[0].bos("hesap_ad"));  // a note has no account
    EXPECT_EQ(l[3].metin("hesap_ad"), "Ana Kasa");
    // Reading one record by its id also returns a cancelled one, which the list leaves out unless
    // asked.
    EXPECT_EQ(getir(*v, c).metin("durum"), "iptal");
    reddedilir([&] { getir(*v, 4242); }, "Kayıt bulunamadı.");
}

// ---- Cash-limit question -------------------------------------------------------------------

TEST_F(OdemeOrtam, CashLimitQuestion) {
    const QString metin =
        " TL'yi aşan tahsilat ve ödemelerin banka / PTT aracılığıyla yapılması gerekir (VUK 459 "
        "Sıra No'lu Tebliğ). Nakit kaydetmek istediğinize emin misiniz?";
    // An invalid value leaves its key out of the map, so a missing field can be told apart from an
    // empty one.
    auto sor = [&](const QVariant& sekil, const QVariant& tutar, const QVariant& kur = {}) {
        Kayit d{{"tutar", tutar}};
        if (sekil.isValid()) d["sekil"] = sekil;
        if (kur.isValid()) d["kur"] = kur;
        return nakit_uyarisi(*v, d);
    };
    // The limit itself is still allowed; the question comes from one kuruş above it.
    EXPECT_EQ(sor("nakit", "30000"), "");
    EXPECT_EQ(sor("nakit", "30.000,01"), "30.000" + metin);
    // The lira value is compared with the limit: 1000 x 30.5 = 30500 is above it, while 1000 with
    // no rate or an empty one counts as 1000.
    EXPECT_EQ(sor("nakit", "1000", "30,5"), "30.000" + metin);
    EXPECT_EQ(sor("nakit", "1000"), "");
    EXPECT_EQ(sor("nakit", "1000", ""), "");
    EXPECT_EQ(sor("nakit", "40000", "kur yok"), "30.000" + metin);  // unreadable rate: 1
    EXPECT_EQ(sor("nakit", "40000", "0"), "");  // a rate of 0 given as text is read as 0
    // An unreadable amount raises no question here; kaydet refuses it with its own message.
    EXPECT_EQ(sor("nakit", "yok"), "");
    // A missing form is not taken as cash here, although kaydet treats such a record as "nakit".
    EXPECT_EQ(sor({}, "99999999"), "");
    for (const char* s : {"havale", "kart", "cek", "senet", "Nakit"})
        EXPECT_EQ(sor(s, "99999999"), "") << s;

    // A limit of 0 turns the question off for any amount.
    v->ayar_yaz("nakit_uyari_sinir", "0");
    EXPECT_EQ(sor("nakit", "99999999"), "");
    // An empty setting does not mean "off": like an unreadable one, it falls back to 30000.
    v->ayar_yaz("nakit_uyari_sinir", "");
    EXPECT_EQ(sor("nakit", "30000,01"), "30.000" + metin);
    v->ayar_yaz("nakit_uyari_sinir", "limit");
    EXPECT_EQ(sor("nakit", "30000,01"), "30.000" + metin);
    v->ayar_yaz("nakit_uyari_sinir", "1234567");
    EXPECT_EQ(sor("nakit", "1234568"), "1.234.567" + metin);
    // The limit is compared with its decimals, so 30000,50 is still allowed and 30000,51 is not.
    v->ayar_yaz("nakit_uyari_sinir", "30000.50");
    EXPECT_EQ(sor("nakit", "30000,50"), "");
    // The text shows whole lira, and an exact half goes to the even neighbour: 30000.50 is shown
    // as 30.000, but 30001.50 below as 30.002.
    EXPECT_EQ(sor("nakit", "30000,51"), "30.000" + metin);
    v->ayar_yaz("nakit_uyari_sinir", "30001.50");
    EXPECT_EQ(sor("nakit", "40000"), "30.002" + metin);
}

// The search of the collections page filters the rows it read: the same rows as the list's
// own search in the engine, for every text and every kind of stored value.
TEST_F(OdemeOrtam, SearchOfReadRowsGivesTheListsOwnSearch) {
    // The title holds %, _ and a backslash, which have a special meaning in SQL patterns, next to
    // letters that fold differently in Turkish.
    const qint64 istanbul = cari("İSTANBUL Işıklı %50_İndirim\\Ltd");
    // Each entry gives the receipt number, the description and the paper number. Nulls, byte
    // values, a byte that is not valid UTF-8 and an i with a separate combining dot are included,
    // since the two searches could easily read these differently.
    const QList<QVariantList> kayitlar = {
        {"TM2025-00001", "Kira ödemesi", QVariant()},
        {QVariant(), QVariant(), QVariant()},
        {"12345", "ışık ve İĞNE", "ÇEK-77"},
        {QByteArray("BLOB-ış\xff"), QByteArray("x"), QByteArray("Çek 5")},
        {"TM2025-00002", "yüzde %50 ve alt_çizgi", "a\\b"},
        {"", "  boşluklu  ", "i̇stanbul"},
    };
    // The rows are inserted directly because saving would clean the values or refuse them. Odd
    // entries get the holder with the difficult title, even ones the usual customer.
    for (int i = 0; i < kayitlar.size(); ++i)
        v->yaz("INSERT INTO odeme (yon, no, tarih, cari_id, tutar, tl_tutar, aciklama, evrak_no) "
               "VALUES ('tahsilat', ?, '2025-03-01', ?, 100, 100, ?, ?)",
               {kayitlar[i][0], i % 2 ? istanbul : musteri, kayitlar[i][1], kayitlar[i][2]});
    // The number and the description are given as numbers here, so the searches for "4242" and
    // "3.25" test how such values turn into text.
    v->yaz("INSERT INTO odeme (yon, no, tarih, cari_id, tutar, tl_tutar, aciklama) VALUES "
           "('odeme', 4242, '2025-03-02', ?, 5, 5, 3.25)",
           {tedarikci});
    const Kayitlar hepsi = odeme::liste(*v);
    // If the unfiltered list missed a row, both searches could miss it alike and still agree.
    ASSERT_EQ(hepsi.size(), kayitlar.size() + 1);
    const auto idler = [](const Kayitlar& l) {
        QList<qint64> x;
        for (const Kayit& r : l) x << r.tam(QStringLiteral("id"));
        return x;
    };
    // The texts cover empty and blank input, both Turkish pairs of i, pattern characters, stored
    // numbers, bytes and a text found nowhere.
    for (const QString& ara :
         {QString(), QString(" "), QString("ış"), QString("IŞIK"), QString("istanbul"),
          QString("İstanbul"), QString("ISTANBUL"), QString("%50"), QString("_"), QString("\\"),
          QString("a\\b"), QString("tm2025"), QString(" tm2025-0000 "), QString("4242"),
          QString("3.25"), QString("ç"), QString("çek"), QString("blob"), QString("yok böyle"),
          QString("iğne"), QString("i̇"), QString("."), QString("-")}) {
        Kayitlar suzulen;
        for (const Kayit& r : hepsi)
            if (odeme::aranan(odeme::arama_metinleri(r), odeme::arama_katla(ara))) suzulen << r;
        // Only agreement is checked, including the order of the rows. Which records a text should
        // find is fixed in ListFiltersSearchAndOrder.
        EXPECT_EQ(idler(suzulen), idler(odeme::liste(*v, {}, ara))) << ara.toStdString();
    }
}
