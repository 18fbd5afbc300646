// Cheque and note states: every move between two states, with the rows it writes and
// removes, the endorsement payment, the refusals and the list of papers.
#include "cekirdek/ic.h"
#include "cekirdek/odeme_ortam.h"

using namespace odeme;

namespace {

// The matrix test crosses this list with itself for received and given papers, so it makes 2 × 7 ×
// 7 = 98 passes, the seven same-state pairs included. A state added here also needs a branch in
// beklenen() if it posts anything.
const QStringList DURUMLAR{"portfoy", "tahsil", "ciro", "karsiliksiz", "iade", "verildi", "odendi"};

}  // namespace

// Tests read what a state really posted with iz() and compare it with beklenen(), which works out
// the same figures from the state's name alone. The two meet in one Iz value, so a missing,
// doubled or wrongly sided row shows up in a single comparison.
class EvrakOrtam : public OdemeOrtam {
  protected:
    // What the states have posted for paper `oid`.
    struct Iz {
        // Sums are in kuruş. Inflow and outflow are kept apart, because a net figure would hide a
        // row posted on both sides.
        qint64 kasa_giris = 0, kasa_cikis = 0;  // "EVRAK-" cash rows
        // Counted separately from the sums, so that a surplus row with zero amounts still makes
        // the comparison fail.
        int kasa_satir = 0;
        qint64 ters_borc = 0, ters_alacak = 0;  // "EVRAK-" reversing rows
        int ters_satir = 0;
        int ciro = 0;  // valid endorsement payments
        // Compares every field, which makes Iz{} the exact test for "this paper has left no
        // trace".
        bool operator==(const Iz&) const = default;
        // GoogleTest finds this function by argument-dependent lookup and uses it to print both
        // sides of a failed EXPECT_EQ; without it the output would be raw bytes.
        friend void PrintTo(const Iz& z, std::ostream* os) {
            *os << "kasa " << z.kasa_satir << " +" << z.kasa_giris << " -" << z.kasa_cikis
                << ", ters " << z.ters_satir << " B" << z.ters_borc << " A" << z.ters_alacak
                << ", ciro " << z.ciro;
        }
    };
    // Finds rows by the paper's marker, which sits in virman_no for cash rows and in belge_no for
    // ledger rows. The expectations inside the loops run on each call, so every test that uses
    // iz() also checks the form of the rows.
    Iz iz(qint64 oid) {
        Iz z;
        const QString m = evrak_isareti(oid);
        for (const Kayit& r : v->q("SELECT * FROM hesap_hareket WHERE virman_no=?", {m})) {
            ++z.kasa_satir;
            z.kasa_giris += r.tam("giris");
            z.kasa_cikis += r.tam("cikis");
            // The marker is the only tie to the paper. With odeme_id filled, the row would count
            // among the paper's own rows, which are rewritten separately.
            EXPECT_TRUE(r.bos("odeme_id"));
        }
        for (const Kayit& r : v->q("SELECT * FROM hareket WHERE belge_no=?", {m})) {
            ++z.ters_satir;
            z.ters_borc += r.tam("borc");
            z.ters_alacak += r.tam("alacak");
            EXPECT_EQ(r.metin("tur"), "duzeltme");
            EXPECT_TRUE(r.bos("odeme_id"));
        }
        // The text is matched whole, and the state filter is needed because a cancelled
        // endorsement keeps its text, marker included.
        z.ciro = int(say("SELECT COUNT(*) FROM odeme WHERE durum='gecerli' AND aciklama=?",
                         {"Ciro edilen çek [ciro:" + QString::number(oid) + "]"}));
        return z;
    }
    // What state `durum` must have posted for a paper of `tl` kuruş.
    static Iz beklenen(const QString& durum, bool alinan, qint64 tl) {
        // Starts from zeros, so "portfoy" and "verildi", which match no branch, expect nothing
        // posted. For example ("tahsil", true, 100000) gives one cash row with an inflow of 100000
        // and leaves the rest at zero.
        Iz z;
        // Both names give the same result: the side depends on the paper's direction, not on the
        // word. A given paper set to "tahsil" is therefore expected as an outflow.
        if (durum == "tahsil" || durum == "odendi") {
            z.kasa_satir = 1;
            (alinan ? z.kasa_giris : z.kasa_cikis) = tl;
        } else if (durum == "karsiliksiz" || durum == "iade") {
            // The reversal stands on the side opposite the paper's own row: a received paper
            // credits the account, so its reversal is a debit.
            z.ters_satir = 1;
            (alinan ? z.ters_borc : z.ters_alacak) = tl;
        } else if (durum == "ciro") {
            z.ciro = 1;
        }
        return z;
    }
};

// All passes share one database, so each must end with its paper cancelled and the balances back
// where they began; otherwise the leftovers would surface in the totals at the end.
TEST_F(EvrakOrtam, EveryMoveBetweenTwoStates) {
    const qint64 banka = hesap("İş Bankası");
    for (const bool alinan : {true, false}) {
        for (const QString& once : DURUMLAR) {
            for (const QString& sonra : DURUMLAR) {
                SCOPED_TRACE((alinan ? "alınan " : "verilen ") + once.toStdString() + " -> " +
                             sonra.toStdString());
                const qint64 cid = alinan ? musteri : tedarikci;
                // Read anew in each pass, before the paper exists, so the checks below measure
                // only what this paper does.
                const qint64 b0 = cari_bakiye(cid), e0 = cari_bakiye(usd_cari),
                             k0 = hesap_bakiye(*v, banka);
                const qint64 id = kaydet(*v, cek(alinan ? "tahsilat" : "odeme", cid, "1000"));
                // Balances are debit minus credit: a received paper of 1000 lira lowers the
                // customer's by 100000 kuruş, a given one raises the supplier's by as much.
                const qint64 own = alinan ? -100000 : 100000;  // own ledger row
                // Tries one move and tells whether it went through. The only refusal expected is
                // endorsing a given paper; an endorsee is passed even there, so the refusal cannot
                // come from a missing one.
                auto dene = [&](const QString& hedef) {
                    if (!alinan && hedef == "ciro") {
                        reddedilir(
                            [&] { evrak_durum(*v, id, hedef, banka, "2025-06-01", usd_cari); },
                            "Yalnız alınan evrak ciro edilebilir.");
                        return false;
                    }
                    // Endorse to another lira account holder.
                    evrak_durum(*v, id, hedef, banka, "2025-06-01",
                                alinan ? tedarikci : QVariant());
                    return true;
                };
                // Ends a pass on every path. The paper returns to its starting state before it is
                // cancelled, so the outcome's rows are gone first, and then its own row must go
                // too for the balance to equal b0.
                auto kapat = [&] {
                    evrak_durum(*v, id, alinan ? "portfoy" : "verildi");
                    iptal(*v, id);
                    EXPECT_EQ(cari_bakiye(cid), b0);
                };
                if (!dene(once)) {
                    kapat();
                    continue;
                }
                // Taken from the database after the first move, as the state that a refused second
                // move has to leave in place.
                const QString ilk = getir(*v, id).metin("evrak_durum");
                if (!dene(sonra)) {
                    EXPECT_EQ(getir(*v, id).metin("evrak_durum"), ilk);
                    // Checks the rows as well as the state: undoing the first outcome before
                    // refusing the second would leave the name right and the rows missing.
                    EXPECT_EQ(iz(id), beklenen(ilk, alinan, 100000));
                    kapat();
                    continue;
                }
                EXPECT_EQ(getir(*v, id).metin("evrak_durum"), sonra);
                // When both states are the same, this still expects a single set of rows, so
                // repeating a state must not post twice.
                EXPECT_EQ(iz(id), beklenen(sonra, alinan, 100000));
                // Balances: a reversal offsets the paper; a collection or payment moves the bank.
                const bool ters = sonra == "karsiliksiz" || sonra == "iade";
                const bool kasa = sonra == "tahsil" || sonra == "odendi";
                // For a bounced received paper, −100000 from its own row and +100000 from the
                // reversal give b0 again. An endorsed paper keeps its own row's effect, since the
                // customer has still paid with it.
                EXPECT_EQ(cari_bakiye(cid), b0 + (ters ? 0 : own));
                // An endorsement moves no money through the bank, so k0 stays, although the
                // account was passed in the call.
                EXPECT_EQ(hesap_bakiye(*v, banka), k0 + (kasa ? (alinan ? 100000 : -100000) : 0));
                // This account appears only as the endorsee of the refused call, so any change
                // would mean that the refusal had posted something.
                EXPECT_EQ(cari_bakiye(usd_cari), e0);
                // The paper's own row stays in every state.
                EXPECT_EQ(hareketler(id).size(), 1);
                // Back to the start: nothing of the outcome stays.
                evrak_durum(*v, id, alinan ? "portfoy" : "verildi");
                EXPECT_EQ(iz(id), Iz{});
                EXPECT_EQ(hesap_bakiye(*v, banka), k0);
                // The paper is already in its starting state here, so the state change inside is a
                // repeat without effect and only the cancelling counts.
                kapat();
            }
        }
    }
    // Every endorsement payment left the ledger when its paper left "ciro".
    EXPECT_EQ(say("SELECT COUNT(*) FROM odeme WHERE aciklama LIKE '%[ciro:%' AND durum='gecerli'"),
              0);
    // The supplier was both the endorsee of received papers and the account of the given ones, so
    // zero here covers both kinds of leftover.
    EXPECT_EQ(cari_bakiye(tedarikci), 0);
}

TEST_F(EvrakOrtam, CollectingAndPayingRows) {
    // No bank account yet: the first collection creates one.
    const qint64 id = kaydet(*v, cek());
    evrak_durum(*v, id, "tahsil", {}, "2025-06-01");
    const Kayit r = *v->q1("SELECT * FROM hesap_hareket WHERE virman_no=?", {evrak_isareti(id)});
    EXPECT_EQ(v->deger("SELECT ad FROM hesap WHERE id=?", {r["hesap_id"]}).toString(),
              "Banka hesabı");
    EXPECT_EQ(r.metin("tarih"), "2025-06-01");
    EXPECT_EQ(r.metin("tur"), "odeme");
    EXPECT_EQ(r.metin("aciklama"), "Çek tahsili No CK-123");
    EXPECT_EQ(r.tam("giris"), 100000);
    EXPECT_EQ(r.tam("cikis"), 0);

    // A given note without a number, paid on today's date into the same default bank.
    Kayit d = cek("odeme", tedarikci, "250");
    d["sekil"] = "senet";
    // With no number the text keeps its fixed part, hence the trailing space in the expected
    // "Senet ödemesi No ".
    d.remove("evrak_no");
    const qint64 s = kaydet(*v, d);
    evrak_durum(*v, s, "odendi");
    const Kayit p = *v->q1("SELECT * FROM hesap_hareket WHERE virman_no=?", {evrak_isareti(s)});
    EXPECT_EQ(p.metin("aciklama"), "Senet ödemesi No ");
    EXPECT_EQ(p.tam("cikis"), 25000);
    EXPECT_EQ(p.metin("tarih"), veri::bugun());
    EXPECT_EQ(p["hesap_id"], r["hesap_id"]);
    // One bank after two papers shows that the second call reused the account made by the first.
    EXPECT_EQ(say("SELECT COUNT(*) FROM hesap WHERE tur='banka'"), 1);

    // Rewriting a paper's own rows leaves the state's rows alone.
    v->islem([&] { _hareketleri_yaz(*v, id); });
    EXPECT_EQ(iz(id).kasa_satir, 1);
}

TEST_F(EvrakOrtam, ForeignCurrencyPapers) {
    const qint64 tl_banka = hesap("TL banka");
    const qint64 usd_banka = hesap("USD banka", "banka", "USD");
    const qint64 eur_banka = hesap("EUR banka", "banka", "EUR");
    Kayit d = cek("tahsilat", usd_cari, "100");
    d["para"] = "USD";
    d["kur"] = "40";
    const qint64 id = kaydet(*v, d);
    // Into a lira bank: the lira amount; into a dollar bank: the dollar amount.
    evrak_durum(*v, id, "tahsil", tl_banka);
    // 100 dollars at 40 are 4000 lira, that is 400000 kuruş.
    EXPECT_EQ(hesap_bakiye(*v, tl_banka), 400000);
    evrak_durum(*v, id, "portfoy");
    evrak_durum(*v, id, "tahsil", usd_banka);
    // The lira bank is checked only after the second collection, which proves that the step
    // through "portfoy" took the first cash row away.
    EXPECT_EQ(hesap_bakiye(*v, tl_banka), 0);
    EXPECT_EQ(hesap_bakiye(*v, usd_banka), 10000);
    evrak_durum(*v, id, "portfoy");
    reddedilir([&] { evrak_durum(*v, id, "tahsil", eur_banka); },
               "Seçilen kasa / banka hesabı EUR cinsinden; bu hesaba yalnız EUR tutarlar "
               "işlenebilir.");

    // A bounced lira cheque of a dollar account: the reversal carries the same dollar amount,
    // so the account's own-currency balance returns to where it was.
    Kayit t = cek("tahsilat", usd_cari, "4000");
    // Entered with a decimal comma; the reversal further down holds the same rate with a point.
    t["cari_kur"] = "41,95";
    const qint64 u = kaydet(*v, t);
    // Read after saving, so it already contains the cheque's own −9535; adding 9535 later brings
    // the account back to its balance before the cheque.
    const qint64 once = cari_doviz_bakiye(usd_cari);
    evrak_durum(*v, u, "karsiliksiz", {}, "2025-07-01", {}, "banka iade etti");
    const Kayit r = *v->q1("SELECT * FROM hareket WHERE belge_no=?", {evrak_isareti(u)});
    EXPECT_EQ(r.metin("aciklama"), "Çek No CK-123 karşılıksız / protesto — banka iade etti");
    EXPECT_EQ(r.tam("borc"), 400000);
    EXPECT_EQ(r.metin("para"), "USD");
    // 400000 / 41.95 = 9535.16, rounded to 9535 cents.
    EXPECT_EQ(r.tam("doviz_tutar"), 9535);
    EXPECT_EQ(r.metin("kur"), "41.95");
    EXPECT_EQ(r.metin("tarih"), "2025-07-01");
    EXPECT_EQ(cari_doviz_bakiye(usd_cari), once + 9535);
    // Bounced to returned: one reversal with the new text, never two.
    evrak_durum(*v, u, "iade");
    const Kayitlar rs = v->q("SELECT * FROM hareket WHERE belge_no=?", {evrak_isareti(u)});
    // ASSERT stops the test here on a wrong count, because rs[0] below must not be read from an
    // empty list.
    ASSERT_EQ(rs.size(), 1);
    EXPECT_EQ(rs[0].metin("aciklama"), "Çek No CK-123 iade");
}

TEST_F(EvrakOrtam, EndorsementPayment) {
    const qint64 id = kaydet(*v, cek());
    // Sets the 2025 counter for payments to 4, so the endorsement must draw number 5. The
    // endorsement date has to fall in 2025 for this counter to apply.
    v->sayac_ayarla("odeme:2025", 4);
    evrak_durum(*v, id, "ciro", {}, "2025-06-15", tedarikci);
    const Kayit c = *v->q1("SELECT * FROM odeme WHERE id<>? ORDER BY id DESC", {id});
    EXPECT_EQ(c.metin("yon"), "odeme");
    EXPECT_EQ(c.metin("no"), "OM2025-00005");
    EXPECT_EQ(c.metin("tarih"), "2025-06-15");
    EXPECT_EQ(c.tam("cari_id"), tedarikci);
    EXPECT_EQ(c.tam("tutar"), 100000);
    EXPECT_EQ(c.tam("tl_tutar"), 100000);
    EXPECT_EQ(c.metin("sekil"), "cek");
    EXPECT_EQ(c.metin("evrak_no"), "CK-123");
    EXPECT_EQ(c.metin("evrak_banka"), "Ziraat / Kızılay");
    EXPECT_EQ(c.metin("evrak_vade"), "2025-05-30");
    // The payment counts as settled although it has no account and no cash row: handing over the
    // paper is what pays the supplier.
    EXPECT_EQ(c.metin("evrak_durum"), "odendi");
    EXPECT_EQ(c.metin("durum"), "gecerli");
    EXPECT_TRUE(c.bos("hesap_id"));
    EXPECT_TRUE(c.bos("cari_kur"));
    EXPECT_EQ(c.metin("aciklama"), "Ciro edilen çek [ciro:" + QString::number(id) + "]");
    const Kayitlar h = hareketler(c.tam("id"));
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].tam("borc"), 100000);
    EXPECT_EQ(h[0].metin("vade"), "2025-05-30");
    EXPECT_TRUE(kasa_satirlari(c.tam("id")).isEmpty());
    EXPECT_EQ(cari_bakiye(tedarikci), 100000);
    // The endorsement payment itself cannot be rewritten.
    reddedilir([&] { kaydet(*v, cek("odeme", tedarikci), c.tam("id")); },
               "Bu çek / senet tahsil, ciro, karşılıksız ya da iade işlemi görmüş; kaydı "
               "değiştirmeden önce evrak durumunu 'Portföyde' (verilende 'Verildi') yapın.");

    // Back to the portfolio: the payment is cancelled, keeps its marker and leaves the ledger.
    evrak_durum(*v, id, "portfoy");
    const Kayit iptalli = getir(*v, c.tam("id"));
    EXPECT_EQ(iptalli.metin("durum"), "iptal");
    EXPECT_EQ(iptalli.metin("aciklama"), c.metin("aciklama"));
    EXPECT_TRUE(hareketler(c.tam("id")).isEmpty());
    EXPECT_EQ(cari_bakiye(tedarikci), 0);
    // Endorsing again: a new payment with the next number.
    evrak_durum(*v, id, "ciro", {}, "2025-06-16", tedarikci);
    // The cancelled payment keeps number 5, so the second endorsement draws 6.
    EXPECT_EQ(v->deger("SELECT no FROM odeme WHERE durum='gecerli' AND id<>?", {id}).toString(),
              "OM2025-00006");
    // From "ciro" straight to "tahsil": payment cancelled and cash row posted in one call.
    evrak_durum(*v, id, "tahsil");
    EXPECT_EQ(iz(id), beklenen("tahsil", true, 100000));
    // The one valid record left is the cheque itself.
    EXPECT_EQ(say("SELECT COUNT(*) FROM odeme WHERE durum='gecerli'"), 1);

    // Typed text never makes another payment cancel: a legacy cash payment carrying the
    // marker, and a paper whose marker is not at the end, stay valid.
    evrak_durum(*v, id, "portfoy");
    // Inserted straight into the table, since these texts imitate the marker. Each look-alike
    // misses in one way: this one has no paper form, the second has text after the marker, the
    // third writes it in capitals.
    const qint64 sahte =
        v->ekle("odeme", Kayit{{"yon", "odeme"},
                               {"tarih", "2025-01-01"},
                               {"cari_id", tedarikci},
                               {"tutar", 1},
                               {"tl_tutar", 1},
                               {"aciklama", " [ciro:" + QString::number(id) + "]"}});
    const qint64 sahte2 = v->ekle(
        "odeme", Kayit{{"yon", "odeme"},
                       {"tarih", "2025-01-01"},
                       {"cari_id", tedarikci},
                       {"tutar", 1},
                       {"tl_tutar", 1},
                       {"sekil", "cek"},
                       {"aciklama", "Ciro edilen çek [ciro:" + QString::number(id) + "] ek"}});
    const qint64 sahte3 =
        v->ekle("odeme", Kayit{{"yon", "odeme"},
                               {"tarih", "2025-01-01"},
                               {"cari_id", tedarikci},
                               {"tutar", 1},
                               {"tl_tutar", 1},
                               {"sekil", "cek"},
                               {"aciklama", "Ciro edilen çek [CIRO:" + QString::number(id) + "]"}});
    // A real endorsement is made and undone next to the look-alikes, so the cancelling really runs
    // while they are present.
    evrak_durum(*v, id, "ciro", {}, "2025-06-17", tedarikci);
    evrak_durum(*v, id, "portfoy");
    for (qint64 s : {sahte, sahte2, sahte3}) EXPECT_EQ(getir(*v, s).metin("durum"), "gecerli");
}

TEST_F(EvrakOrtam, EndorsementCurrencyRule) {
    const qint64 usd2 = cari("Second Dollar Ltd.", "USD");
    const qint64 gbp = cari("London Ltd.", "GBP");
    // A euro paper from a dollar account holds a dollar rate.
    Kayit e = cek("tahsilat", usd_cari, "100");
    e["para"] = "EUR";
    e["kur"] = "45";
    e["cari_kur"] = "41";
    const qint64 eur_usd = kaydet(*v, e);
    // A euro paper from a lira account holds none.
    e["cari_id"] = musteri;
    e.remove("cari_kur");
    const qint64 eur_tl = kaydet(*v, e);
    // A dollar paper from a dollar account.
    Kayit u = cek("tahsilat", usd_cari, "100");
    u["para"] = "USD";
    u["kur"] = "40";
    const qint64 usd_usd = kaydet(*v, u);

    const auto mesaj = [](const QString& pb) {
        return "Ciro edilecek cari " + pb + " hesabıyla çalışıyor; bu evrak için " + pb +
               " kuru yok. Evrakı tahsil edip ödemeyi ayrıca girin.";
    };
    reddedilir([&] { evrak_durum(*v, eur_usd, "ciro", {}, "2025-06-01", gbp); }, mesaj("GBP"));
    // This paper knows only its euro rate, so there is nothing to turn its lira into dollars with.
    reddedilir([&] { evrak_durum(*v, eur_tl, "ciro", {}, "2025-06-01", usd2); }, mesaj("USD"));

    evrak_durum(*v, eur_usd, "ciro", {}, "2025-06-01", usd2);
    Kayit c = *v->q1("SELECT * FROM odeme ORDER BY id DESC");
    EXPECT_EQ(c.metin("cari_kur"), "41");
    // 100 euros at 45 are 4500 lira; 450000 / 41 = 10975.6, rounded to 10976 cents.
    EXPECT_EQ(hareketler(c.tam("id"))[0].tam("doviz_tutar"), 10976);  // 4500 / 41
    evrak_durum(*v, eur_tl, "ciro", {}, "2025-06-01", tedarikci);
    EXPECT_TRUE(v->q1("SELECT * FROM odeme ORDER BY id DESC")->bos("cari_kur"));
    evrak_durum(*v, usd_usd, "ciro", {}, "2025-06-01", usd2);  // the paper's own currency
    c = *v->q1("SELECT * FROM odeme ORDER BY id DESC");
    EXPECT_TRUE(c.bos("cari_kur"));
    // The paper's currency is the endorsee's own, so the 100 dollars are taken as they are and no
    // account rate is stored.
    EXPECT_EQ(hareketler(c.tam("id"))[0].tam("doviz_tutar"), 10000);
    // Only the two accepted endorsements count; the refused one of the lira customer's euro paper
    // left nothing on this account.
    EXPECT_EQ(cari_doviz_bakiye(usd2), 10976 + 10000);
}

TEST_F(EvrakOrtam, RefusalsLeaveThePaperAsItWas) {
    const qint64 nak = kaydet(*v, nakit());
    const qint64 id = kaydet(*v, cek());
    // The paper is put into a state with a posted row first, so that each refusal below has
    // something it could wrongly undo.
    evrak_durum(*v, id, "tahsil");
    reddedilir([&] { evrak_durum(*v, 9999, "tahsil"); }, "Kayıt bulunamadı.");
    reddedilir([&] { evrak_durum(*v, nak, "tahsil"); }, "Bu kayıt çek / senet değil.");
    // The undo of the old state is rolled back with the refusal.
    reddedilir([&] { evrak_durum(*v, id, "ciro"); }, "Ciro edilecek cari seçilmedi.");
    // An id of 0 is treated as no choice, like an absent one.
    reddedilir([&] { evrak_durum(*v, id, "ciro", {}, {}, 0); }, "Ciro edilecek cari seçilmedi.");
    // State names are matched exactly: a capital letter or an empty string is refused like an
    // unknown word.
    for (const char* s : {"Tahsil", "kayip", ""})
        reddedilir([&] { evrak_durum(*v, id, s); }, "Evrak durumu geçersiz.");
    // Same state: nothing happens.
    const QString once = anlik();
    // The new date is ignored too, so a repeated call cannot be used to move the date of a posted
    // row.
    evrak_durum(*v, id, "tahsil", {}, "2030-01-01");
    EXPECT_EQ(anlik(), once);
    // A bank that does not exist: the database refuses and the old state stays.
    evrak_durum(*v, id, "portfoy");
    const QString p = anlik();
    EXPECT_THROW(evrak_durum(*v, id, "tahsil", 777), hata::MotorHatasi);
    EXPECT_EQ(anlik(), p);
    // An endorsee that does not exist: the payment number drawn for it is given back.
    EXPECT_THROW(evrak_durum(*v, id, "ciro", {}, "2025-06-01", 999), hata::MotorHatasi);
    EXPECT_EQ(anlik(), p);
}

TEST_F(EvrakOrtam, CarriedOverPapersChangeStateButPostNoOwnRow) {
    // Inserted directly, because saving it in the normal way would post an own row, which a
    // carried-over paper must not have.
    const qint64 dv = v->ekle("odeme", Kayit{{"yon", "tahsilat"},
                                             {"no", "TM2024-00011"},
                                             {"tarih", "2024-10-01"},
                                             {"cari_id", musteri},
                                             {"tutar", 70000},
                                             {"tl_tutar", 70000},
                                             {"sekil", "senet"},
                                             {"evrak_no", "S-1"},
                                             {"evrak_vade", "2025-01-15"},
                                             {"evrak_durum", "portfoy"},
                                             {"aciklama", "Senet [devir:2024:8]"}});
    evrak_durum(*v, dv, "karsiliksiz", {}, "2025-01-20");
    // The reversal's debit stands alone here; with an own row to offset, the balance would be 0.
    EXPECT_EQ(cari_bakiye(musteri), 70000);  // the opening balance is elsewhere
    const Kayit r = *v->q1("SELECT * FROM hareket WHERE belge_no=?", {evrak_isareti(dv)});
    EXPECT_EQ(r.metin("aciklama"), "Senet No S-1 karşılıksız / protesto");
    evrak_durum(*v, dv, "tahsil", {}, "2025-01-21");
    // Leaving "karsiliksiz" removed the reversal, and the collection posts to the bank only, so
    // the account shows nothing.
    EXPECT_EQ(cari_bakiye(musteri), 0);
    EXPECT_TRUE(hareketler(dv).isEmpty());
}

TEST_F(EvrakOrtam, PaperWithoutNumberTexts) {
    Kayit d = cek();
    d.remove("evrak_no");
    const qint64 id = kaydet(*v, d);
    evrak_durum(*v, id, "iade", {}, "2025-06-01");
    // The empty number leaves two spaces between "No" and the outcome.
    EXPECT_EQ(
        v->deger("SELECT aciklama FROM hareket WHERE belge_no=?", {evrak_isareti(id)}).toString(),
        "Çek No  iade");
    // The paper's own ledger row uses another text, which drops the number part altogether.
    EXPECT_EQ(hareketler(id)[0].metin("aciklama"), "Tahsilat — Çek");
}

TEST_F(EvrakOrtam, PaperList) {
    auto yeni = [&](const QString& yon, const QString& vade, const QString& sekil = "cek") {
        Kayit d = cek(yon, yon == "tahsilat" ? musteri : tedarikci);
        d["evrak_vade"] = vade;
        d["sekil"] = sekil;
        return kaydet(*v, d);
    };
    // The due dates run against the order of the ids, so a list sorted by id alone would fail.
    const qint64 a = yeni("tahsilat", "2025-09-01");
    const qint64 b = yeni("odeme", "2025-07-01", "senet");
    const qint64 c = yeni("tahsilat", "2025-07-01");
    const qint64 d = yeni("tahsilat", "2025-08-01");
    // Has the earliest due date and is then cancelled, so it would head the list if cancelled
    // papers were not left out.
    const qint64 x = yeni("tahsilat", "2025-01-01");
    iptal(*v, x);
    kaydet(*v, nakit());
    // The endorsement payment is itself a given paper with the same due date as its source,
    // 2025-08-01, so it belongs in the list as well.
    evrak_durum(*v, d, "ciro", {}, "2025-06-01", tedarikci);
    const qint64 ciro_id = v->deger("SELECT MAX(id) FROM odeme").toLongLong();

    auto idler = [](const Kayitlar& l) {
        QList<qint64> r;
        for (const Kayit& k : l) r << k.tam("id");
        return r;
    };
    // Sorted by due date, then by id: b and c share 2025-07-01, d and its endorsement share
    // 2025-08-01, and a comes last. The cash record is absent.
    EXPECT_EQ(idler(evraklar(*v)), (QList<qint64>{b, c, d, ciro_id, a}));
    EXPECT_EQ(idler(evraklar(*v, "")), idler(evraklar(*v)));
    // The endorsed paper d is missing because its state is now "ciro".
    EXPECT_EQ(idler(evraklar(*v, "portfoy")), (QList<qint64>{c, a}));
    EXPECT_EQ(idler(evraklar(*v, {}, "odeme")), (QList<qint64>{b, ciro_id}));
    // Both filters apply together; b is a given paper too, but still "verildi".
    EXPECT_EQ(idler(evraklar(*v, "odendi", "odeme")), (QList<qint64>{ciro_id}));
    const Kayitlar l = evraklar(*v, "verildi");
    ASSERT_EQ(l.size(), 1);
    EXPECT_EQ(l[0].metin("unvan"), "Çağrı Gıda A.Ş.");
    EXPECT_EQ(l[0].metin("sekil"), "senet");
}
