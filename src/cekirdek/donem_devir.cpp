// Carrying a working year over into the next year's file, the opening rows and
// carried cheques and notes, and refreshing them from the previous year.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

#include "cekirdek/cari.h"
#include "cekirdek/deger.h"
#include "cekirdek/donem.h"
#include "cekirdek/ic.h"
#include "cekirdek/ilerleme.h"
#include "cekirdek/para.h"
#include "cekirdek/yedek.h"

namespace donem {

namespace {

const QString TRY = QStringLiteral("TRY");
// Tag at the end of a carried cheque's or note's description: source year and id.
const QString DEVIR_ETIKET = QStringLiteral(R"(\[devir:(\d{4}):(\d+)\])");

const QRegularExpression& etiket_re() {
    static const QRegularExpression re(DEVIR_ETIKET);
    return re;
}

// Source of a tag: year and id, the id without leading zeros so that it
// compares as a number whatever its length.
using Kaynak = std::pair<int, QString>;

QString sayi_metni(const QString& rakamlar) {
    qsizetype i = 0;
    while (i + 1 < rakamlar.size() && rakamlar[i] == QLatin1Char('0')) ++i;
    return rakamlar.mid(i);
}

std::optional<Kaynak> etiket(const QString& aciklama) {
    const auto m = etiket_re().match(aciklama);
    if (!m.hasMatch()) return std::nullopt;
    return Kaynak{m.captured(1).toInt(), sayi_metni(m.captured(2))};
}

// Columns of `tablo` in `v`'s file that are also columns of our own schema, without id.
QStringList ortak_sutunlar(veri::Veri& v, const QString& tablo) {
    const QStringList& bizim = veri::sutunlar(tablo);
    QStringList l;
    for (const Kayit& r : v.q(QStringLiteral("PRAGMA table_info(%1)").arg(tablo))) {
        const QString ad = r.metin("name");
        if (ad != QLatin1String("id") && bizim.contains(ad)) l << ad;
    }
    return l;
}

qint64 meta_tam(veri::Veri& v, const QString& anahtar) {
    const auto d = _meta(v, anahtar);
    if (!d) return 0;
    bool tamam = false;
    const qint64 n = d->trimmed().toLongLong(&tamam);
    return tamam ? n : 0;
}

// The temporary copy a carry-over to `hedef` is written to before it is renamed into place.
QString gecici_yolu(const QString& hedef) { return hedef + QStringLiteral(".yaziliyor"); }

const QString EKSIK_YIL = QStringLiteral(
    "Yeni yılın dosyası diske eksiksiz yazılamadı (disk dolu ya da disk hatası); devir "
    "yapılmadı. Yer açıp yeniden deneyin.");

// The temporary copy and its side files; a file that cannot be removed is left.
void gecici_sil(const QString& yol) {
    for (const char* ek : {"", "-wal", "-shm", "-journal"}) QFile::remove(yol + QLatin1String(ek));
}

// Whether `gecici` is a carry-over of `v` into `yeni_yil` that finished and was closed
// (only its rename is missing): whole, ours, with the year's marks, nothing beside it.
bool bitmis_devir(veri::Veri& v, const QString& gecici, int yeni_yil) {
    if (!QFileInfo(gecici).isFile()) return false;
    for (const char* ek : {"-wal", "-journal"})
        if (QFileInfo(gecici + QLatin1String(ek)).size() > 0) return false;
    if (!yedek::dogrula(gecici)) return false;
    try {
        veri::Baglanti b(gecici, veri::Baglanti::Kip::SaltOkuSabit);
        const auto meta = [&](const char* k) {
            return b.deger(QStringLiteral("SELECT deger FROM meta WHERE anahtar=?"),
                           {QString::fromLatin1(k)})
                .toString();
        };
        return meta("calisma_yili") == QString::number(yeni_yil) &&
               meta("onceki_yil_dosya") == QFileInfo(v.yol).fileName() &&
               !meta("devir_tarihi").isEmpty();
    } catch (const std::exception&) {
        return false;
    }
}

Ondalik cift_yuvarla(const Ondalik& d, int basamak) {
    using Tam = Ondalik::Tam;
    const std::int64_t hedef = -basamak;
    Tam k = d.katsayi();
    if (d.us() >= hedef) {
        for (std::int64_t i = hedef; i < d.us(); ++i) k *= 10;
        return Ondalik(d.negatif(), k, hedef);
    }
    Tam bolen = 1;
    for (std::int64_t i = d.us(); i < hedef; ++i) bolen *= 10;
    Tam q = k / bolen;
    const Tam r2 = (k % bolen) * 2;
    if (r2 > bolen || (r2 == bolen && (q % 2) != 0)) ++q;
    return Ondalik(d.negatif(), q, hedef);
}

// One opening row of an account: what stays open of one of its rows, in lira and in
// the account's currency (both without sign, on the side of the balance), with the
// row's due date and its document in the text.
struct AcilisKalemi {
    qint64 tl = 0, doviz = 0;
    QVariant vade;
    QString ayrinti;  // " (FS-2026-0012, vade 10.03.2026, belge tutarı 10.000,00 ₺)"
};

// " (document, vade dd.mm.yyyy, belge tutarı amount)" of an open item, the amount being the
// row's whole amount where the opening row carries what stays open of it; a carried row
// keeps the detail of the row it was carried from.
QString kalem_ayrintisi(const Kayit& k) {
    const QString no = k.metin("belge_no");
    if (no == DEVIR) {
        static const QRegularExpression ayrinti(QStringLiteral(R"(\s\([^()]*\)$)"));
        const auto m = ayrinti.match(k.metin("aciklama"));
        return m.hasMatch() ? m.captured(0) : QString();
    }
    QStringList l;
    if (!no.trimmed().isEmpty()) l << no.trimmed();
    const QString vade = k.metin("vade");
    const QDate g = QDate::fromString(vade.left(10), Qt::ISODate);
    if (!vade.isEmpty())
        l << QStringLiteral("vade ") +
                 (g.isValid() ? g.toString(QStringLiteral("dd.MM.yyyy")) : vade);
    if (l.isEmpty()) return {};
    l << QStringLiteral("belge tutarı ") + para::bicim_k(k.tam("tutar"), k.metin("para"));
    return QStringLiteral(" (") + l.join(QStringLiteral(", ")) + u')';
}

// The open items of an account at the year's end, matched oldest first as the aging
// matches them: one opening row per row of the old year that stays open in lira or in
// the account's currency. The rows sum to the balances `b` and `dv` exactly; what the
// matching leaves over them (rows below zero) is taken off the oldest.
QList<AcilisKalemi> acilis_kalemleri(veri::Veri& eski, qint64 cid, qint64 b, qint64 dv,
                                     bool doviz, const QString& son_gun) {
    QList<AcilisKalemi> l;
    QHash<qint64, qsizetype> yer;
    auto ekle = [&](const Kayitlar& kalemler, qint64 toplam, bool pb) {
        qint64 fazla = -toplam;
        for (const Kayit& k : kalemler) fazla += k.tam("kalan");
        for (const Kayit& k : kalemler) {
            const qint64 dus = std::clamp<qint64>(fazla, 0, k.tam("kalan"));
            fazla -= dus;
            const qint64 kalan = k.tam("kalan") - dus;
            if (kalan <= 0) continue;
            const qint64 hid = k.tam("id");
            qsizetype i = yer.value(hid, -1);
            if (i < 0) {
                i = l.size();
                yer.insert(hid, i);
                l.append({0, 0, k.deger("vade"), kalem_ayrintisi(k)});
            }
            (pb ? l[i].doviz : l[i].tl) += kalan;
        }
        // The matching never leaves less open than the balance; should it, the rest is
        // carried due on the new year's first day.
        if (fazla < 0) {
            l.append({0, 0, QVariant(), QString()});
            (pb ? l.last().doviz : l.last().tl) += -fazla;
        }
    };
    if (b != 0) ekle(cari::acik_kalemler(eski, cid, son_gun, false), b < 0 ? -b : b, false);
    if (doviz && dv != 0)
        ekle(cari::acik_kalemler(eski, cid, son_gun, true), dv < 0 ? -dv : dv, true);
    // In the order the aging matches them.
    std::stable_sort(l.begin(), l.end(), [](const AcilisKalemi& x, const AcilisKalemi& y) {
        return x.vade.toString() < y.vade.toString();
    });
    return l;
}

}  // namespace

// ---- Names and refusals ---------------------------------------------------------

QString devir_yolu(veri::Veri& v, int yeni_yil) { return yil_yolu(v.yol, yeni_yil); }

QString yil_yolu(const QString& yol, int yil_) {
    const QFileInfo fi(yol);
    static const QRegularExpression son_yil(QStringLiteral(R"(\s*\d{4}$)"));
    QString taban = deger::yon_isaretsiz(fi.completeBaseName());
    taban.remove(son_yil);
    taban = taban.trimmed();
    if (taban.isEmpty()) taban = QStringLiteral("Firma");
    return QDir(fi.absolutePath())
        .filePath(taban + QLatin1Char(' ') + QString::number(yil_) + veri::UZANTI);
}

void kalan_gecicileri_sil(veri::Veri& v) {
    yedek::geri_gecicilerini_sil(v.yol, true);
    int y = 0;
    try {
        y = yil(v);
    } catch (const hata::DegerHatasi&) {
        return;  // no year, no carry-over of it
    }
    if (y <= 0 || y >= 9999) return;
    const QString hedef = devir_yolu(v, y + 1);
    const QString gecici = gecici_yolu(hedef);
    // A finished year file whose rename did not reach the disk is put in its place, not lost;
    // the empty side files its closing left go with the rest.
    if (!QFileInfo::exists(hedef) && bitmis_devir(v, gecici, y + 1)) {
        try {
            yedek::yerine_koy(gecici, hedef);
        } catch (const std::exception&) {
        }
    }
    gecici_sil(gecici);
}

QString devredilmis_mi(veri::Veri& v, std::optional<int> yeni_yil) {
    const int hedef = yeni_yil ? *yeni_yil : yil(v) + 1;
    for (const auto& [y, yol] : yil_dosyalari(v))
        if (y == hedef) return yol;
    return {};
}

// ---- Matching and balances -------------------------------------------------------

QHash<qint64, qint64> _eslesme(veri::Veri& eski, veri::Veri& yeni, const QString& tablo,
                               const QString& ad_sutun) {
    static const QList<std::pair<QString, QString>> IZINLI = {
        {QStringLiteral("cari"), QStringLiteral("unvan")},
        {QStringLiteral("hesap"), QStringLiteral("ad")},
        {QStringLiteral("urun"), QStringLiteral("ad")}};
    if (!IZINLI.contains(std::pair{tablo, ad_sutun}))
        throw hata::DegerHatasi(QStringLiteral("Bilinmeyen tablo: %1").arg(tablo));

    QHash<qint64, QString> yeniler;
    QHash<QString, qint64> ada_gore;
    for (const Kayit& r :
         yeni.q(QStringLiteral("SELECT id, %1 FROM %2 ORDER BY id").arg(ad_sutun, tablo))) {
        const qint64 id = r.at(0).toLongLong();
        const QString ad = r.at(1).toString();
        yeniler.insert(id, ad);
        const QString k = _ad_norm(ad);
        if (!ada_gore.contains(k)) ada_gore.insert(k, id);
    }
    const qint64 kopya_sinir = meta_tam(yeni, QStringLiteral("devir_max_") + tablo);
    const QStringList sutunlar = ortak_sutunlar(yeni, tablo);

    QHash<qint64, qint64> es;
    for (const Kayit& r : eski.q(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(tablo))) {
        const qint64 id = r.tam("id");
        const QString ad = _ad_norm(r.metin(ad_sutun));
        auto it = yeniler.constFind(id);
        if (it != yeniler.constEnd() && (id <= kopya_sinir || _ad_norm(*it) == ad)) {
            es.insert(id, id);
            continue;
        }
        auto ai = ada_gore.constFind(ad);
        if (ai != ada_gore.constEnd()) {
            es.insert(id, *ai);
            continue;
        }
        Kayit kopya;
        for (const QString& s : sutunlar)
            if (r.contains(s)) kopya[s] = r.deger(s);
        es.insert(id, yeni.ekle(tablo, kopya));
    }
    return es;
}

namespace {

Bakiyeler _bakiyeler(veri::Veri& eski) {
    Bakiyeler b;
    for (const Kayit& r :
         eski.q("SELECT cari_id, ksum(borc)-ksum(alacak) FROM hareket GROUP BY cari_id"))
        b.cari.insert(r.at(0).toLongLong(), r.at(1).toLongLong());
    // Foreign-currency balances in one pass, as cari::doviz_bakiye gives them one by one.
    const QString doviz_sql = QStringLiteral("SELECT c.id, c.para, COALESCE(ksum(") +
                              cari::DOVIZ_SQL +
                              QStringLiteral("),0) FROM cari c LEFT JOIN hareket h ON "
                                             "h.cari_id=c.id WHERE c.para<>'TRY' GROUP BY c.id");
    for (const Kayit& r : eski.q(doviz_sql))
        b.doviz.insert(r.at(0).toLongLong(), {r.at(1).toString(), r.at(2).toLongLong()});
    for (const Kayit& r :
         eski.q("SELECT hesap_id, ksum(giris)-ksum(cikis) FROM hesap_hareket GROUP BY hesap_id"))
        b.hesap.insert(r.at(0).toLongLong(), r.at(1).toLongLong());
    return b;
}

}  // namespace

QString _devir_kur(qint64 tl, qint64 doviz) {
    const Ondalik oran = para::dec(tl).mutlak() / para::dec(doviz).mutlak();
    return cift_yuvarla(oran, 4).sabit();
}

// ---- Opening rows and carried records ----------------------------------------------

namespace {

// Writes opening rows and carried cheques and notes from `eski` into `yeni`, inside the
// caller's transaction of `yeni`.
DevirOzet _devir_yaz(veri::Veri& eski, veri::Veri& yeni, int yeni_yil) {
    DevirOzet ozet;
    const int onceki = yeni_yil - 1;
    const QString tarih = QString::number(yeni_yil) + QStringLiteral("-01-01");

    ilerleme::bildir(QStringLiteral("Cariler, hesaplar ve ürünler eşleştiriliyor…"));
    const auto cari_es = _eslesme(eski, yeni, QStringLiteral("cari"), QStringLiteral("unvan"));
    const auto hesap_es = _eslesme(eski, yeni, QStringLiteral("hesap"), QStringLiteral("ad"));
    _eslesme(eski, yeni, QStringLiteral("urun"), QStringLiteral("ad"));

    ilerleme::bildir(QStringLiteral("Bakiyeler hesaplanıyor…"));
    const Bakiyeler bk = _bakiyeler(eski);

    QList<qint64> hesaplar = bk.cari.keys();
    for (qint64 id : bk.doviz.keys())
        if (!bk.cari.contains(id)) hesaplar << id;
    std::sort(hesaplar.begin(), hesaplar.end());
    const QString son_gun = QString::number(onceki) + QStringLiteral("-12-31");
    ilerleme::Sayac sayac(QStringLiteral("Cari devir bakiyeleri yazılıyor"), hesaplar.size(),
                          QStringLiteral("cari"));
    for (qint64 id : hesaplar) {
        sayac.ilerle();
        const qint64 b = bk.cari.value(id, 0);
        const auto [pb, dv] = bk.doviz.value(id, {TRY, 0});
        if ((b == 0 && dv == 0) || !cari_es.contains(id)) continue;
        const bool doviz = pb != TRY;
        for (const AcilisKalemi& k :
             acilis_kalemleri(eski, id, b, doviz ? dv : 0, doviz, son_gun)) {
            const qint64 tl = k.tl;
            Kayit satir{{"cari_id", cari_es.value(id)},
                        {"tarih", tarih},
                        {"vade", k.vade.isNull() ? QVariant(tarih) : k.vade},
                        {"tur", "acilis"},
                        {"belge_no", DEVIR},
                        // The row's amount is what stays open of the item it names.
                        {"aciklama",
                         QString::number(onceki) + QStringLiteral(" yılından devir bakiyesi") +
                             (k.ayrinti.isEmpty() ? QString() : QStringLiteral(": açık tutar")) +
                             k.ayrinti},
                        {"borc", b > 0 ? tl : 0},
                        {"alacak", b < 0 ? tl : 0}};
            if (doviz) {
                // A row with a credit counts its currency amount negatively.
                const qint64 d = dv < 0 ? -k.doviz : k.doviz;
                satir["para"] = pb;
                satir["doviz_tutar"] = (b < 0 && tl > 0) ? -d : d;
                satir["kur"] = (tl != 0 && d != 0) ? QVariant(_devir_kur(tl, d)) : QVariant();
            }
            satir["olusturma"] = veri::simdi();
            yeni.ekle(QStringLiteral("hareket"), satir);
        }
        ++ozet.cari;
    }

    ilerleme::bildir(QStringLiteral("Kasa / banka açılışları ve çek / senetler yazılıyor…"));
    for (auto it = bk.hesap.constBegin(); it != bk.hesap.constEnd(); ++it) {
        const qint64 bakiye = it.value();
        if (bakiye == 0 || !hesap_es.contains(it.key())) continue;
        yeni.ekle(QStringLiteral("hesap_hareket"),
                  {{"hesap_id", hesap_es.value(it.key())},
                   {"tarih", tarih},
                   {"tur", "acilis"},
                   {"virman_no", DEVIR},
                   {"aciklama", QString::number(onceki) + QStringLiteral(" yılından devir")},
                   {"giris", bakiye > 0 ? bakiye : 0},
                   {"cikis", bakiye < 0 ? -bakiye : 0},
                   {"olusturma", veri::simdi()}});
        ++ozet.hesap;
    }

    QSet<Kaynak> mevcut;
    for (const Kayit& r : yeni.q("SELECT aciklama FROM odeme WHERE aciklama LIKE '%[devir:%'"))
        if (const auto k = etiket(r.at(0).toString())) mevcut.insert(*k);
    const QStringList sutunlar = ortak_sutunlar(yeni, QStringLiteral("odeme"));
    for (const Kayit& r :
         eski.q("SELECT * FROM odeme WHERE sekil IN ('cek','senet') AND durum='gecerli' "
                "AND evrak_durum IN ('portfoy','verildi') ORDER BY id")) {
        const QString aciklama = r.metin("aciklama");
        const Kaynak kaynak =
            etiket(aciklama).value_or(Kaynak{onceki, QString::number(r.tam("id"))});
        const qint64 cid = r.tam("cari_id");
        if (mevcut.contains(kaynak) || !cari_es.contains(cid)) continue;
        QString temiz = aciklama;
        temiz.remove(etiket_re());
        temiz = temiz.trimmed();
        Kayit kopya;
        for (const QString& s : sutunlar) kopya[s] = r.deger(s);
        kopya["cari_id"] = cari_es.value(cid);
        if (kopya.contains("hesap_id")) kopya["hesap_id"] = QVariant();
        if (kopya.contains("fatura_id")) kopya["fatura_id"] = QVariant();
        kopya["aciklama"] =
            (temiz + QStringLiteral(" [devir:%1:%2]").arg(kaynak.first).arg(kaynak.second))
                .trimmed();
        yeni.ekle(QStringLiteral("odeme"), kopya);
        ++ozet.evrak;
    }
    return ozet;
}

}  // namespace

// ---- Carry-over -------------------------------------------------------------------

std::pair<QString, DevirOzet> devret(veri::Veri& v, std::optional<int> yeni_yil, bool yedek_al) {
    const int y = yil(v);
    const int t = yeni_yil ? *yeni_yil : y + 1;
    if (t != y + 1)
        throw hata::DegerHatasi(
            QStringLiteral("%1 yılı yalnız %2 yılına devredilebilir.").arg(y).arg(y + 1));
    if (!devredilmis_mi(v, t).isEmpty())
        throw hata::DegerHatasi(
            QStringLiteral(
                "%1 yılı dosyası zaten var. Gerekirse o yılda 'Devri yenile'yi kullanın.")
                .arg(t));
    const QString hedef = devir_yolu(v, t);
    auto hedef_dolu = [&] {
        const QFileInfo fi(hedef);
        return fi.exists() || fi.isSymLink();
    };
    const QString dolu_mesaj =
        QStringLiteral("Hedef dosya zaten var:\n") + QDir::toNativeSeparators(hedef);
    if (hedef_dolu()) throw hata::DegerHatasi(dolu_mesaj);

    if (yedek_al) yedek::al(v, QStringLiteral("devir_oncesi"));

    // All the work happens on the temporary file; only a finished, closed year
    // file is renamed into place.
    const QString gecici = gecici_yolu(hedef);
    gecici_sil(gecici);
    DevirOzet ozet;
    try {
        if (ilerleme::var())
            v.cevrimici_kopya(gecici, [](qint64 y, qint64 t) {
                ilerleme::bildir(QStringLiteral("Yeni yılın dosyası hazırlanıyor… %%1")
                                     .arg(t > 0 ? y * 100 / t : 0),
                                 y, t);
            });
        else
            v.cevrimici_kopya(gecici);
        {
            veri::Baglanti b(gecici);
            b.q("PRAGMA journal_mode=DELETE");
        }
        veri::Veri n(gecici);
        try {
            ozet = n.islem([&] {
                ilerleme::bildir(QStringLiteral("Geçen yılın hareketleri yeni dosyadan siliniyor…"));
                for (const char* tablo :
                     {"fatura_satir", "hareket", "hesap_hareket", "odeme", "fatura"})
                    n.yaz(QStringLiteral("DELETE FROM ") + QLatin1String(tablo));
                _meta_yaz(n, "calisma_yili", QString::number(t));
                _meta_yaz(n, "onceki_yil_dosya", QFileInfo(v.yol).fileName());
                _meta_yaz(n, "devir_tarihi", veri::simdi());
                for (const char* tablo : {"cari", "hesap", "urun"})
                    _meta_yaz(
                        n, QStringLiteral("devir_max_") + QLatin1String(tablo),
                        QString::number(n.deger(QStringLiteral("SELECT COALESCE(MAX(id),0) FROM ") +
                                                QLatin1String(tablo))
                                            .toLongLong()));
                n.ayar_yaz("son_yedek", QString(""));
                n.ayar_yaz("son_tarihli_yedek", QString(""));
                const DevirOzet o = _devir_yaz(v, n, t);
                ilerleme::bildir(QStringLiteral("Yeni yılın dosyasına yazılıyor…"));
                return o;
            });
            ilerleme::bildir(QStringLiteral("Yeni yılın dosyası sıkıştırılıyor…"));
            n.q("VACUUM");
            // The log folded into the file here, where a failure (a full disk) is told: the
            // closing does it quietly, and the rename would leave a log it could not fold.
            const std::optional<Kayit> c = n.q1("PRAGMA wal_checkpoint(TRUNCATE)");
            if (!c || c->at(0).toLongLong() != 0) throw hata::Hata(EKSIK_YIL);
        } catch (...) {
            n.kapat();
            throw;
        }
        n.kapat();
        // Only a file that passes the check the opening uses for a carry-over left under
        // its temporary name goes into place.
        ilerleme::bildir(QStringLiteral("Yeni yılın dosyası denetleniyor…"));
        if (!bitmis_devir(v, gecici, t)) throw hata::Hata(EKSIK_YIL);
        if (hedef_dolu()) throw hata::DegerHatasi(dolu_mesaj);
        yedek::yerine_koy(gecici, hedef);
        gecici_sil(gecici);  // side files the closing left empty
    } catch (...) {
        gecici_sil(gecici);
        throw;
    }
    return {hedef, ozet};
}

// ---- Refresh ----------------------------------------------------------------------

DevirOzet devri_yenile(veri::Veri& v, bool yedek_al) {
    const int y = yil(v);
    const QString oy = onceki_yil_yolu(v);
    if (oy.isEmpty())
        throw hata::DegerHatasi(
            QStringLiteral("Önceki yılın dosyası bulunamadı (aynı klasörde olmalı)."));
    if (yedek_al) yedek::al(v, QStringLiteral("devir_yenileme_oncesi"));
    veri::Veri eski(oy, veri::Veri::Acilis::VarOlan);
    DevirOzet ozet;
    try {
        ozet = v.islem([&] {
            ilerleme::bildir(QStringLiteral("Eski devir satırları siliniyor…"));
            v.yaz("DELETE FROM hareket WHERE tur='acilis' AND belge_no=?", {DEVIR});
            v.yaz("DELETE FROM hesap_hareket WHERE tur='acilis' AND virman_no=?", {DEVIR});
            // The tag as written, case included: LIKE would also take a typed "[DEVIR:".
            v.yaz(
                "DELETE FROM odeme WHERE instr(aciklama, '[devir:')>0 AND evrak_durum IN "
                "('portfoy','verildi')");
            const DevirOzet o = _devir_yaz(eski, v, y);
            ilerleme::bildir(QStringLiteral("Veri dosyasına yazılıyor…"));
            return o;
        });
    } catch (...) {
        eski.kapat();
        throw;
    }
    eski.kapat();
    return ozet;
}

}  // namespace donem
