// Cheque and note states. Rows a state posts carry the marker "EVRAK-" + the paper's id
// (never its `odeme_id`); an endorsement is a separate payment whose description ends in
// " [ciro:" + id + "]".
#include "cekirdek/deger.h"
#include "cekirdek/ic.h"
#include "cekirdek/odeme.h"
#include "cekirdek/odeme_ic.h"

namespace odeme {

using veri::Veri;

namespace {

[[noreturn]] void red(const QString& mesaj) { throw OdemeHatasi(mesaj); }

// The "[ciro:" before the id and the bracket after it keep ids apart: paper 12 gives " [ciro:12]",
// which does not end a text written for paper 112. evrak_durum writes this text and
// cirolari_geri_al looks for it, so a new format would no longer find endorsements already stored.
QString ciro_soneki(qint64 oid) { return " [ciro:" + QString::number(oid) + "]"; }

// Cancels the valid endorsement payments of paper `oid` and removes their rows. Only a
// payment of the endorsement's own form counts, so typed text can never match.
void cirolari_geri_al(Veri& v, qint64 oid) {
    const QString sonek = ciro_soneki(oid);
    // LIKE narrows the candidates in the database; the endsWith test below then settles it, since
    // it also asks for the leading space and the exact letter case.
    const Kayitlar adaylar =
        v.q("SELECT id, aciklama FROM odeme WHERE yon='odeme' AND sekil IN ('cek','senet') "
            "AND durum='gecerli' AND aciklama LIKE ? ORDER BY id",
            {"%" + sonek.trimmed()});
    for (const Kayit& r : adaylar) {
        if (!r.metin("aciklama").endsWith(sonek)) continue;
        // The state changes before _hareketleri_yaz runs, because that call gets just the id and
        // has to find the payment already cancelled.
        v.guncelle("odeme", r["id"], Kayit{{"durum", "iptal"}});
        _hareketleri_yaz(v, r.tam("id"));
    }
}

}  // namespace

void evrak_durum(Veri& v, qint64 oid, const QString& yeni, const QVariant& hesap_id,
                 const QString& tarih, const QVariant& ciro_cari_id, const QString& aciklama) {
    // One day dates whatever this change posts, and a bad one is refused before the transaction
    // opens.
    const QString gun = tarih.isEmpty() ? veri::bugun() : tarih;
    _tarih_dogrula(gun);
    v.islem([&] {
        const Kayit o = getir(v, oid);
        const QString sekil = o.metin("sekil");
        if (sekil != "cek" && sekil != "senet") red(QStringLiteral("Bu kayıt çek / senet değil."));
        if (o.metin("durum") != "gecerli")
            red(QStringLiteral("İptal edilmiş kaydın evrak durumu değiştirilemez."));
        if (!anahtar_mi(EVRAK_DURUM, yeni)) red(QStringLiteral("Evrak durumu geçersiz."));
        const QString eski = o.metin("evrak_durum");
        // Asking for the state the paper already has changes nothing: a different account or date
        // passed with "tahsil" for a collected paper does not move the row it posted.
        if (eski == yeni) return;

        // Undo whatever the old state posted.
        const QString isaret = evrak_isareti(oid);
        v.yaz("DELETE FROM hesap_hareket WHERE virman_no=?", {isaret});
        v.yaz("DELETE FROM hareket WHERE tur='duzeltme' AND belge_no=?", {isaret});
        // Endorsement payments are records of their own without the marker, so the two deletes
        // above do not reach them.
        if (eski == "ciro") cirolari_geri_al(v, oid);

        const bool alinan = o.metin("yon") == "tahsilat";
        const QString kelime = sekil == "cek" ? QStringLiteral("Çek") : QStringLiteral("Senet");
        const qint64 tl = o.tam("tl_tutar");

        if (yeni == "tahsil" || yeni == "odendi") {
            // Without an active bank account varsayilan_hesap creates one, inside this same
            // transaction.
            const QVariant hid =
                deger::bos(hesap_id) ? QVariant(varsayilan_hesap(v, "banka")) : hesap_id;
            const QString pb = o.metin("para").isEmpty() ? QStringLiteral("TRY") : o.metin("para");
            // The account's currency picks the figure. For a paper of 10000 (100,00 USD) worth
            // 400000 in lira, a lira account books 400000, a USD account 10000, and a EUR account
            // refuses it.
            const qint64 tutar = _hesap_tutari(v, hid, pb, o.tam("tutar"), tl);
            v.ekle("hesap_hareket",
                   Kayit{{"hesap_id", hid},
                         {"tarih", gun},
                         {"tur", "odeme"},
                         {"virman_no", isaret},
                         {"aciklama", kelime + (alinan ? " tahsili" : QStringLiteral(" ödemesi")) +
                                          " No " + o.metin("evrak_no")},
                         {"giris", alinan ? tutar : 0},
                         {"cikis", alinan ? 0 : tutar},
                         {"olusturma", veri::simdi()}});
        } else if (yeni == "ciro") {
            if (!alinan) red(QStringLiteral("Yalnız alınan evrak ciro edilebilir."));
            if (deger::bos(ciro_cari_id)) red(QStringLiteral("Ciro edilecek cari seçilmedi."));
            const QString E = cari_kur_gerekli(v, ciro_cari_id, o.metin("para"));
            // E is the endorsee's account currency when a rate is needed. The rate stored on the
            // paper fits just when its own holder needs the same currency: a lira paper from a USD
            // account can go to another USD account, but to a EUR account it is refused.
            if (!E.isEmpty() && E != cari_kur_gerekli(v, o["cari_id"], o.metin("para")))
                red(QStringLiteral(
                        "Ciro edilecek cari %1 hesabıyla çalışıyor; bu evrak için %1 kuru "
                        "yok. Evrakı tahsil edip ödemeyi ayrıca girin.")
                        .arg(E));
            // The endorsement copies the paper's amount, rate and lira value unchanged, so the
            // endorsee is debited for what the paper was booked at. It starts as "odendi", and its
            // description ends in the suffix that a later change of state searches for.
            const qint64 yeni_id =
                v.ekle("odeme", Kayit{{"yon", "odeme"},
                                      {"no", numara(v, "odeme", gun)},
                                      {"tarih", gun},
                                      {"cari_id", ciro_cari_id},
                                      {"tutar", o["tutar"]},
                                      {"para", o["para"]},
                                      {"kur", o["kur"]},
                                      {"tl_tutar", o["tl_tutar"]},
                                      {"sekil", sekil},
                                      {"evrak_no", o["evrak_no"]},
                                      {"evrak_banka", o["evrak_banka"]},
                                      {"evrak_vade", o["evrak_vade"]},
                                      {"evrak_durum", "odendi"},
                                      {"evrak_borclu", o["evrak_borclu"]},
                                      {"cari_kur", E.isEmpty() ? QVariant() : o["cari_kur"]},
                                      {"aciklama", "Ciro edilen " +
                                                       (sekil == "cek" ? QStringLiteral("çek")
                                                                       : QStringLiteral("senet")) +
                                                       ciro_soneki(oid)},
                                      {"olusturma", veri::simdi()}});
            _hareketleri_yaz(v, yeni_id);
        } else if (yeni == "karsiliksiz" || yeni == "iade") {
            QString metin = kelime + " No " + o.metin("evrak_no") + " " +
                            (yeni == "iade" ? QStringLiteral("iade")
                                            : QStringLiteral("karşılıksız / protesto"));
            if (!aciklama.isEmpty()) metin += " — " + aciklama;
            // The row reverses the paper's first posting to its holder: a received paper of 100000
            // kuruş had credited him, so it is now debited (borc 100000, alacak 0); a given paper
            // goes the other way.
            Kayit h{{"cari_id", o["cari_id"]},  {"tarih", gun},      {"tur", "duzeltme"},
                    {"belge_no", isaret},       {"aciklama", metin}, {"borc", alinan ? tl : 0},
                    {"alacak", alinan ? 0 : tl}};
            for (const auto& [k, d] : _doviz_alanlari(v, o).first) h[k] = d;
            h["olusturma"] = veri::simdi();
            v.ekle("hareket", h);
        }
        // A valid state without a branch above arrives here with the old rows undone and nothing
        // new posted.
        v.guncelle("odeme", oid, Kayit{{"evrak_durum", yeni}});
    });
}

Kayitlar evraklar(Veri& v, const QString& durum, const QString& yon) {
    // The state and direction filters append their SQL condition and its value together, so the
    // placeholders and `p` stay in the same order.
    QString sql = QStringLiteral(
        "SELECT o.*, c.unvan FROM odeme o JOIN cari c ON c.id=o.cari_id WHERE o.sekil IN "
        "('cek','senet') AND o.durum='gecerli'");
    QVariantList p;
    if (!durum.isEmpty()) sql += " AND o.evrak_durum=?", p << durum;
    if (!yon.isEmpty()) sql += " AND o.yon=?", p << yon;
    sql += " ORDER BY o.evrak_vade, o.id";
    return v.q(sql, p);
}

}  // namespace odeme
