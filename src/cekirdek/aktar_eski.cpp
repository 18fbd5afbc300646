#include "cekirdek/aktar_eski.h"

#include <openssl/evp.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <map>
#include <set>
#include <tuple>

#include "cekirdek/cari.h"
#include "cekirdek/deger.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"
#include "cekirdek/ilerleme.h"
#include "cekirdek/kontrol.h"
#include "cekirdek/logo.h"
#include "cekirdek/odeme.h"
#include "cekirdek/para.h"
#include "cekirdek/urun.h"
#include "cekirdek/veri.h"

namespace aktar_eski {

namespace {

using veri::Baglanti;

// Setting that keeps the fingerprints of the legacy files imported into a data file.
const QString IZ_AYARI = QStringLiteral("eski_aktarim");

// Text of a stored value; null gives the empty text.
QString yazi(const QVariant& d) { return d.isNull() ? QString() : d.toString(); }

bool bos_yazi(const QVariant& d) { return yazi(d).trimmed().isEmpty(); }

// A legacy decimal: none when it has a value that is not a number. Empty reads as 0.
std::optional<Ondalik> sayi(const QVariant& d) {
    if (d.isNull() || bos_yazi(d)) return Ondalik(0);
    const Ondalik bir = para::dec(d, Ondalik(1));
    const Ondalik iki = para::dec(d, Ondalik(2));
    if (bir == Ondalik(1) && iki == Ondalik(2)) return std::nullopt;
    return bir;
}

// A legacy whole percentage (VAT rate): none when it is not a whole number.
std::optional<qint64> tam_oran(const QVariant& d) {
    const auto s = sayi(d);
    if (!s) return std::nullopt;
    const qint64 k = para::kurus(*s);
    if (k % 100 != 0) return std::nullopt;
    return k / 100;
}

QString alinti(const QVariant& d) { return QStringLiteral("\"") + yazi(d).left(40) + u'"'; }

// Column names of a table, for the optional columns.
QSet<QString> sutunlar(Baglanti& db, const QString& tablo) {
    QSet<QString> s;
    // The table name is one of this file's constants, never outside input.
    for (const Kayit& r : db.q(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {tablo}))
        s.insert(r.metin(QStringLiteral("name")));
    return s;
}

QVariant secimli(const Kayit& r, const QSet<QString>& var, const char* ad) {
    const QString a = QString::fromLatin1(ad);
    return var.contains(a) ? r.deger(a) : QVariant();
}

QVariant yok_ise_null(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

struct Okuyucu {
    Ozet o;
    void okunamadi(const QString& metin) {
        o.atlanan << metin;
        ++o.okunamayan;
    }
    // One line for `n` records left out for the same reason.
    void sayili(qint64 n, const QString& metin) {
        if (n) o.atlanan << QString::number(n) + u' ' + metin;
    }
};

// Invoice numbers (series and year, then nine digits) as runs of consecutive numbers:
// "A – B" for a run, one number alone, runs joined with ", ".
QString araliklar(const QStringList& nolar) {
    QStringList parcalar;
    qsizetype bas = 0;
    const auto ardisik = [](const QString& a, const QString& b) {
        bool t1 = false, t2 = false;
        const qint64 x = a.mid(7).toLongLong(&t1);
        const qint64 y = b.mid(7).toLongLong(&t2);
        return t1 && t2 && a.size() == b.size() && a.left(7) == b.left(7) && y == x + 1;
    };
    for (qsizetype i = 1; i <= nolar.size(); ++i) {
        if (i < nolar.size() && ardisik(nolar[i - 1], nolar[i])) continue;
        parcalar << (i - 1 == bas ? nolar[bas] : nolar[bas] + QStringLiteral(" – ") + nolar[i - 1]);
        bas = i;
    }
    return parcalar.join(QStringLiteral(", "));
}

// Runs `f` under a savepoint of the import's transaction, so a record refused half-way
// leaves none of its rows behind (a nested `Veri.islem` does not roll back by itself).
template <class F>
auto kayit_dene(veri::Veri& v, F&& f) {
    v.q(QStringLiteral("SAVEPOINT eski_kayit"));
    try {
        auto r = f();
        v.q(QStringLiteral("RELEASE eski_kayit"));
        return r;
    } catch (...) {
        v.q(QStringLiteral("ROLLBACK TO eski_kayit"));
        v.q(QStringLiteral("RELEASE eski_kayit"));
        throw;
    }
}

// Whether the database has a table of exactly that name.
bool _tablo_var(Baglanti& db, const QString& ad) {
    return db.q1(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?"), {ad})
        .has_value();
}

}  // namespace

bool eski_mi(const QString& yol) {
    if (!QFileInfo(yol).isFile()) return false;
    try {
        Baglanti db(yol, Baglanti::Kip::SaltOku);
        return _tablo_var(db, QStringLiteral("cariler")) &&
               _tablo_var(db, QStringLiteral("cari_hareketleri"));
    } catch (const hata::MotorHatasi&) {
        return false;
    }
}

std::optional<QString> _tarih(const QVariant& t) {
    const QString s = yazi(t).trimmed().left(10);
    static const char* const BICIMLER[] = {"yyyy-M-d", "d.M.yyyy", "d/M/yyyy"};
    for (const char* b : BICIMLER) {
        const QDate g = QDate::fromString(s, QString::fromLatin1(b));
        // Qt accepts two-digit days and months here too; the year must have four digits.
        if (g.isValid() && g.year() >= 1000) return g.toString(QStringLiteral("yyyy-MM-dd"));
    }
    return std::nullopt;
}

Firma firma(const QString& yol) {
    Firma f;
    try {
        Baglanti db(yol, Baglanti::Kip::SaltOku);
        const auto r = db.q1(QStringLiteral(
            "SELECT firma_unvani, firma_vergi_no, firma_vergi_dairesi FROM ayarlar WHERE id=1"));
        if (r) {
            f.unvan = yazi(r->at(0));
            f.vergi_no = yazi(r->at(1));
            f.vergi_dairesi = yazi(r->at(2));
        }
    } catch (const hata::Hata&) {
    }
    return f;
}

QByteArray logo_oku(const QString& yol) { return logo::dosyadan(yol).png; }

QString parmak_izi(const QString& yol) {
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) return {};
    EVP_MD_CTX* c = EVP_MD_CTX_new();
    if (!c) return {};
    bool iyi = EVP_DigestInit_ex(c, EVP_sha256(), nullptr) == 1;
    while (iyi && !f.atEnd()) {
        const QByteArray parca = f.read(1 << 20);
        if (parca.isEmpty() && f.error() != QFileDevice::NoError) iyi = false;
        if (iyi) iyi = EVP_DigestUpdate(c, parca.constData(), size_t(parca.size())) == 1;
    }
    unsigned char ozet[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (iyi) iyi = EVP_DigestFinal_ex(c, ozet, &n) == 1;
    EVP_MD_CTX_free(c);
    if (!iyi) return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(ozet), int(n)).toHex());
}

bool daha_once_aktarildi(veri::Veri& v, const QString& iz) {
    if (iz.isEmpty()) return false;
    return v.ayar(IZ_AYARI).toString().split(u',', Qt::SkipEmptyParts).contains(iz);
}

namespace {

// The import's steps, inside the transaction of `aktar`.
Ozet aktar_govde(veri::Veri& v, Baglanti& db, const QString& iz, bool firma_bilgisi) {
    Okuyucu ok;
    Ozet& o = ok.o;

    // ---- Company card ----
    if (firma_bilgisi && _tablo_var(db, QStringLiteral("ayarlar"))) {
        const QSet<QString> var = sutunlar(db, QStringLiteral("ayarlar"));
        if (const auto r = db.q1(QStringLiteral("SELECT * FROM ayarlar WHERE id=1"))) {
            static const std::pair<const char*, const char*> ALANLAR[] = {
                {"firma_unvani", "unvan"},
                {"firma_adres", "adres"},
                {"firma_telefon", "tel"},
                {"firma_eposta", "eposta"},
                {"firma_vergi_dairesi", "vergi_dairesi"},
                {"firma_vergi_no", "vergi_no"},
                {"firma_iban", "iban"},
            };
            Kayit kart;
            for (const auto& [eski, yeni] : ALANLAR) {
                const QVariant d = r->deger(QString::fromLatin1(eski));
                if (!bos_yazi(d)) kart[QString::fromLatin1(yeni)] = yazi(d);
            }
            const QVariant logo_yolu = secimli(*r, var, "logo_yolu");
            if (!bos_yazi(logo_yolu)) {
                const logo::Logo l = logo::dosyadan(yazi(logo_yolu));
                switch (l.durum) {
                    case logo::Durum::Tamam:
                        kart[QStringLiteral("logo")] = l.png;
                        break;
                    case logo::Durum::Yok:
                        o.atlanan << QStringLiteral("Logo aktarılmadı: dosya bulunamadı (") +
                                         yazi(logo_yolu) + QStringLiteral(").");
                        break;
                    case logo::Durum::Buyuk:
                        o.atlanan << QStringLiteral(
                            "Logo aktarılmadı: dosya çok büyük (en çok 8 MB ve 20000 piksel).");
                        break;
                    case logo::Durum::ResimDegil:
                        o.atlanan << QStringLiteral("Logo aktarılmadı: dosya bir resim değil.");
                        break;
                }
            }
            if (!kart.isEmpty()) v.firma_yaz(kart);
        }
    }

    // ---- Accounts ----
    QHash<qint64, qint64> cari_esle;
    {
        // Accounts of a tax number that were in the file before the import, not yet matched:
        // the n-th legacy account of a number takes the n-th of them, so a second import
        // finds each again and two legacy accounts of one number are never made one.
        QHash<QString, QList<qint64>> onceki;
        // The first legacy account of each tax number, for telling the ones after it.
        QHash<QString, QString> ilk_unvan;
        const QSet<QString> var = sutunlar(db, QStringLiteral("cariler"));
        const Kayitlar cariler = db.q(QStringLiteral("SELECT * FROM cariler ORDER BY id"));
        ilerleme::Sayac sayac(QStringLiteral("Cariler aktarılıyor"), cariler.size(),
                              QStringLiteral("cari"));
        for (const Kayit& r : cariler) {
            sayac.ilerle();
            const auto s = [&](const char* ad) { return yok_ise_null(yazi(secimli(r, var, ad))); };
            QString unvan = yazi(r.deger(QStringLiteral("unvan")));
            if (unvan.isEmpty()) unvan = QStringLiteral("Adsız");
            QVariant tel2 = s("cep_tel");
            if (tel2.isNull() || bos_yazi(tel2)) tel2 = s("telefon2");
            Kayit kart{
                {QStringLiteral("unvan"), unvan},
                {QStringLiteral("kod"), QVariant()},
                {QStringLiteral("tur"), yazi(r.deger(QStringLiteral("tip"))) == u"tedarikci"
                                            ? QStringLiteral("tedarikci")
                                            : QStringLiteral("musteri")},
                {QStringLiteral("yetkili"), s("yetkili_kisi")},
                {QStringLiteral("tel"), s("telefon")},
                {QStringLiteral("tel2"), tel2},
                {QStringLiteral("eposta"), s("eposta")},
                {QStringLiteral("web"), s("web_site")},
                {QStringLiteral("adres"), s("adres")},
                {QStringLiteral("il"), s("sehir")},
                {QStringLiteral("ilce"), s("ilce")},
                {QStringLiteral("vergi_dairesi"), s("vergi_dairesi")},
                {QStringLiteral("vergi_no"), s("vergi_no")},
                {QStringLiteral("iban"), s("cari_iban")},
                {QStringLiteral("grup"), s("cari_grubu")},
                {QStringLiteral("notlar"), s("notlar")},
            };
            const qint64 eski_id = r.tam(QStringLiteral("id"));
            const QVariant vno = kart[QStringLiteral("vergi_no")];
            // The final-consumer number is shared by many and matches nothing.
            const QString anahtar = bos_yazi(vno) ? QString() : kontrol::rakam(vno);
            if (!anahtar.isEmpty() && anahtar != u"11111111111") {
                if (const auto ilk = ilk_unvan.constFind(anahtar); ilk != ilk_unvan.cend())
                    o.notlar << QStringLiteral("Cari ") + unvan + QStringLiteral(": vergi numarası (") +
                                    anahtar + QStringLiteral(") ") + *ilk +
                                    QStringLiteral(
                                        " ile aynı; ayrı cari olarak aktarıldı, aynı firmaysa "
                                        "birleştirin.");
                else
                    ilk_unvan.insert(anahtar, unvan);
                if (!onceki.contains(anahtar)) {
                    QList<qint64> l;
                    for (const Kayit& c :
                         v.q(QStringLiteral("SELECT id FROM cari WHERE vergi_no=? ORDER BY aktif "
                                            "DESC, id"),
                             {anahtar}))
                        l << c.tam(QStringLiteral("id"));
                    onceki.insert(anahtar, l);
                }
                QList<qint64>& bos_kalan = onceki[anahtar];
                if (!bos_kalan.isEmpty()) {
                    cari_esle.insert(eski_id, bos_kalan.takeFirst());
                    continue;
                }
            }
            qint64 cid;
            try {
                cid = kayit_dene(v, [&] { return cari::ekle(v, kart); });
            } catch (const std::exception&) {
                kart[QStringLiteral("vergi_no")] = QVariant();
                cid = cari::ekle(v, kart);
            }
            cari_esle.insert(eski_id, cid);
            ++o.cari;
        }
    }

    // ---- Products ----
    QHash<qint64, qint64> urun_esle;
    if (_tablo_var(db, QStringLiteral("urunler"))) {
        // Names are told apart as the product list tells them: "Kalem" and "KALEM" are two.
        // The first legacy product of each name, for telling a duplicate joined to it.
        QHash<QString, std::pair<qint64, QString>> ilk;
        const auto tanim = [](const Kayit& r, const QString& ad) {
            const QString kod = yazi(r.deger(QStringLiteral("kod"))).trimmed();
            return ad + (kod.isEmpty() ? QStringLiteral(" (eski kayıt ") + r.metin(QStringLiteral("id"))
                                       : QStringLiteral(" (kod ") + kod) +
                   u')';
        };
        const Kayitlar urunler = db.q(QStringLiteral("SELECT * FROM urunler ORDER BY id"));
        ilerleme::Sayac sayac(QStringLiteral("Ürünler aktarılıyor"), urunler.size(),
                              QStringLiteral("ürün"));
        for (const Kayit& r : urunler) {
            sayac.ilerle();
            const QString ad = yazi(r.deger(QStringLiteral("ad")));
            const QString esit = ad.trimmed();
            if (const auto once = ilk.constFind(esit); once != ilk.cend()) {
                urun_esle.insert(r.tam(QStringLiteral("id")), once->first);
                o.notlar << QStringLiteral("Ürün ") + tanim(r, esit) + QStringLiteral(": aynı adlı ") +
                                once->second + QStringLiteral(" ile tek ürün olarak aktarıldı.");
                continue;
            }
            if (const auto bulunan = v.q1(
                    QStringLiteral("SELECT id FROM urun WHERE ad=? AND aktif=1 ORDER BY id LIMIT 1"),
                    {esit})) {
                urun_esle.insert(r.tam(QStringLiteral("id")), bulunan->tam(QStringLiteral("id")));
                ilk.insert(esit, {bulunan->tam(QStringLiteral("id")), tanim(r, esit)});
                continue;
            }
            const auto satis = sayi(r.deger(QStringLiteral("satis_fiyati")));
            const auto alis = sayi(r.deger(QStringLiteral("alis_fiyati")));
            const auto kdv = tam_oran(r.deger(QStringLiteral("kdv_orani")));
            if (!satis || !alis || !kdv) {
                const QVariant kotu = !satis  ? r.deger(QStringLiteral("satis_fiyati"))
                                      : !alis ? r.deger(QStringLiteral("alis_fiyati"))
                                              : r.deger(QStringLiteral("kdv_orani"));
                ok.okunamadi(QStringLiteral("Ürün ") + ad + QStringLiteral(": değer okunamadı (") +
                             alinti(kotu) + QStringLiteral("), aktarılmadı."));
                continue;
            }
            QString birim = yazi(r.deger(QStringLiteral("birim")));
            if (birim.isEmpty()) birim = QStringLiteral("Adet");
            QString pb = yazi(r.deger(QStringLiteral("para_birimi")));
            if (pb.isEmpty()) pb = QStringLiteral("TRY");
            const qint64 uid =
                urun::ekle(v, Kayit{
                                  {QStringLiteral("ad"), ad},
                                  {QStringLiteral("kod"), yazi(r.deger(QStringLiteral("kod")))},
                                  {QStringLiteral("birim"), birim},
                                  {QStringLiteral("satis_fiyat"), satis->sabit()},
                                  {QStringLiteral("alis_fiyat"), alis->sabit()},
                                  {QStringLiteral("kdv"), *kdv},
                                  {QStringLiteral("para"), pb},
                              });
            urun_esle.insert(r.tam(QStringLiteral("id")), uid);
            ilk.insert(esit, {uid, tanim(r, esit)});
            ++o.urun;
        }
    }

    // ---- Invoices ----
    // Invoices saved here, by (legacy account, number); an empty number matches nothing.
    std::set<std::pair<qint64, QString>> fatura_nolari;
    // Un-numbered invoices saved here, by (legacy account, date, debit side, lira amount of
    // their ledger row): an un-numbered movement that agrees is the same document.
    std::map<std::tuple<qint64, QString, bool, qint64>, int> numarasiz;
    // Numbers the core gave to invoices that had none, in the order given.
    QStringList verilen;
    if (_tablo_var(db, QStringLiteral("belgeler"))) {
        qint64 diger = 0, iptal = 0, carisiz = 0, satirsiz = 0;
        const Kayitlar belgeler = db.q(QStringLiteral("SELECT * FROM belgeler ORDER BY tarih, id"));
        ilerleme::Sayac sayac(QStringLiteral("Faturalar aktarılıyor"), belgeler.size(),
                              QStringLiteral("belge"));
        for (const Kayit& b : belgeler) {
            sayac.ilerle();
            const QString tip = yazi(b.deger(QStringLiteral("belge_tipi")));
            if (tip != u"fatura" && tip != u"fatura_alis") {
                ++diger;
                continue;
            }
            const QVariant eski_cari = b.deger(QStringLiteral("cari_id"));
            if (yazi(b.deger(QStringLiteral("durum"))) == u"iptal") {
                ++iptal;
                continue;
            }
            if (bos_yazi(eski_cari) || !cari_esle.contains(eski_cari.toLongLong())) {
                ++carisiz;
                continue;
            }
            const QString no = yazi(b.deger(QStringLiteral("belge_no")));
            const QString ad =
                QStringLiteral("Fatura ") + (no.isEmpty() ? QStringLiteral("(numarasız)") : no);
            const Kayitlar eski_satirlar =
                db.q(QStringLiteral("SELECT * FROM belge_satirlari WHERE belge_id=? ORDER BY id"),
                     {b.deger(QStringLiteral("id"))});
            if (eski_satirlar.isEmpty()) {
                ++satirsiz;
                continue;
            }
            const auto tarih = _tarih(b.deger(QStringLiteral("tarih")));
            if (!tarih) {
                ok.okunamadi(ad + QStringLiteral(": tarih okunamadı (") +
                             alinti(b.deger(QStringLiteral("tarih"))) + QStringLiteral(")."));
                continue;
            }
            Kayitlar satirlar;
            QString kotu;
            for (const Kayit& s : eski_satirlar) {
                const auto miktar = sayi(s.deger(QStringLiteral("miktar")));
                const auto fiyat = sayi(s.deger(QStringLiteral("birim_fiyat")));
                const auto kdv = tam_oran(s.deger(QStringLiteral("kdv_orani")));
                const auto isk = sayi(s.deger(QStringLiteral("iskonto_orani")));
                if (!miktar || !fiyat || !kdv || !isk) {
                    kotu = alinti(!miktar  ? s.deger(QStringLiteral("miktar"))
                                  : !fiyat ? s.deger(QStringLiteral("birim_fiyat"))
                                  : !kdv   ? s.deger(QStringLiteral("kdv_orani"))
                                           : s.deger(QStringLiteral("iskonto_orani")));
                    break;
                }
                const QVariant eski_urun = s.deger(QStringLiteral("urun_id"));
                QVariant urun_id;
                if (!bos_yazi(eski_urun) && urun_esle.contains(eski_urun.toLongLong()))
                    urun_id = urun_esle.value(eski_urun.toLongLong());
                satirlar << Kayit{
                    {QStringLiteral("ad"), yazi(s.deger(QStringLiteral("urun_adi")))},
                    {QStringLiteral("urun_id"), urun_id},
                    {QStringLiteral("miktar"), miktar->sabit()},
                    {QStringLiteral("fiyat"), fiyat->sabit()},
                    {QStringLiteral("kdv_oran"), *kdv},
                    {QStringLiteral("iskonto_oran"), isk->sabit()},
                };
            }
            if (!kotu.isEmpty()) {
                ok.okunamadi(ad + QStringLiteral(": satır değeri okunamadı (") + kotu +
                             QStringLiteral(")."));
                continue;
            }
            try {
                const auto kur = sayi(b.deger(QStringLiteral("kur")));
                if (!kur) {
                    ok.okunamadi(ad + QStringLiteral(": kur okunamadı (") +
                                 alinti(b.deger(QStringLiteral("kur"))) + QStringLiteral(")."));
                    continue;
                }
                QString pb = yazi(b.deger(QStringLiteral("para_birimi")));
                if (pb.isEmpty()) pb = QStringLiteral("TRY");
                Kayit f{
                    {QStringLiteral("yon"),
                     tip == u"fatura" ? QStringLiteral("satis") : QStringLiteral("alis")},
                    {QStringLiteral("cari_id"), cari_esle.value(eski_cari.toLongLong())},
                    {QStringLiteral("tarih"), *tarih},
                    {QStringLiteral("no"), no},
                    {QStringLiteral("para"), pb},
                    {QStringLiteral("kur"), kur->sifir() ? QStringLiteral("1") : kur->sabit()},
                    {QStringLiteral("aciklama"), yazi(b.deger(QStringLiteral("not_metni")))},
                    {QStringLiteral("kaynak"), QStringLiteral("eski_program")},
                };
                const qint64 fid = kayit_dene(v, [&] { return fatura::kaydet(v, f, satirlar); });
                if (no.isEmpty()) {
                    // A sale is numbered by the core; a purchase keeps its empty number.
                    const QString yeni_no =
                        v.deger(QStringLiteral("SELECT no FROM fatura WHERE id=?"), {fid}).toString();
                    if (!yeni_no.isEmpty()) verilen << yeni_no;
                }
                if (!no.isEmpty()) {
                    fatura_nolari.insert({eski_cari.toLongLong(), no});
                } else if (const auto h = v.q1(
                               QStringLiteral(
                                   "SELECT borc, alacak FROM hareket WHERE fatura_id=? LIMIT 1"),
                               {fid})) {
                    const qint64 borc = h->tam(QStringLiteral("borc"));
                    const qint64 alacak = h->tam(QStringLiteral("alacak"));
                    ++numarasiz[{eski_cari.toLongLong(), *tarih, borc != 0,
                                 borc != 0 ? borc : alacak}];
                }
                ++o.fatura;
            } catch (const hata::DegerHatasi& h) {
                o.atlanan << ad + QStringLiteral(": ") + h.mesaj();
            }
        }
        if (diger)
            o.atlanan << QString::number(diger) +
                             QStringLiteral(
                                 " teklif / sipariş / irsaliye aktarılmadı (bu sürümde yok).");
        ok.sayili(iptal, QStringLiteral("iptal edilmiş fatura aktarılmadı."));
        ok.sayili(carisiz, QStringLiteral("fatura, carisi bulunamadığı için aktarılmadı."));
        ok.sayili(satirsiz, QStringLiteral("fatura, satırı olmadığı için aktarılmadı."));
        if (!verilen.isEmpty())
            o.notlar << QString::number(verilen.size()) +
                            QStringLiteral(" numarasız satış faturasına numara verildi: ") +
                            araliklar(verilen) + u'.';
    }

    // ---- Account movements ----
    {
        qint64 carisiz = 0, sifir = 0, turu_yok = 0;
        const bool sekil_var = sutunlar(db, QStringLiteral("cari_hareketleri"))
                                   .contains(QStringLiteral("tahsilat_sekli"));
        const Kayitlar hareketler =
            db.q(QStringLiteral("SELECT * FROM cari_hareketleri ORDER BY tarih, id"));
        ilerleme::Sayac sayac(QStringLiteral("Cari hareketleri aktarılıyor"), hareketler.size(),
                              QStringLiteral("hareket"));
        for (const Kayit& h : hareketler) {
            sayac.ilerle();
            const qint64 eski_cari = h.tam(QStringLiteral("cari_id"));
            if (!cari_esle.contains(eski_cari)) {
                ++carisiz;
                continue;
            }
            const QString tip = yazi(h.deger(QStringLiteral("hareket_tipi")));
            const QString no = yazi(h.deger(QStringLiteral("belge_no")));
            if ((tip == u"borc" || tip == u"alacak") && !no.isEmpty() &&
                fatura_nolari.count({eski_cari, no}))
                continue;
            static const QHash<QString, QString> ETIKET = {
                {QStringLiteral("borc"), QStringLiteral("Borç dekontu")},
                {QStringLiteral("alacak"), QStringLiteral("Alacak dekontu")},
                {QStringLiteral("tahsilat"), QStringLiteral("Tahsilat")},
                {QStringLiteral("odeme"), QStringLiteral("Ödeme")},
            };
            if (!ETIKET.contains(tip)) {
                ++turu_yok;
                continue;
            }
            const QString satir = QStringLiteral("Cari hareketi ") + h.metin(QStringLiteral("id"));
            const auto tutar = sayi(h.deger(QStringLiteral("tutar")));
            if (!tutar) {
                ok.okunamadi(satir + QStringLiteral(": tutar okunamadı (") +
                             alinti(h.deger(QStringLiteral("tutar"))) + QStringLiteral(")."));
                continue;
            }
            const qint64 k = para::kurus(*tutar);
            if (k == 0) {
                ++sifir;
                continue;
            }
            const auto tarih = _tarih(h.deger(QStringLiteral("tarih")));
            if (!tarih) {
                ok.okunamadi(satir + QStringLiteral(": tarih okunamadı (") +
                             alinti(h.deger(QStringLiteral("tarih"))) + QStringLiteral(")."));
                continue;
            }
            if ((tip == u"borc" || tip == u"alacak") && no.isEmpty()) {
                const auto es = numarasiz.find({eski_cari, *tarih, tip == u"borc", k});
                if (es != numarasiz.end() && es->second > 0) {
                    --es->second;
                    ++o.eslesen;
                    continue;
                }
            }
            // A payment to a supplier reduces what the business owes: the debit side.
            const bool borc = tip == u"borc" || tip == u"odeme";
            QString aciklama = ETIKET.value(tip);
            if (sekil_var) {
                const QString sekil = yazi(h.deger(QStringLiteral("tahsilat_sekli")));
                if (!sekil.isEmpty())
                    aciklama += QStringLiteral(" (") + QString(sekil).replace(u'_', u' ') + u')';
            }
            const QString eski_aciklama = yazi(h.deger(QStringLiteral("aciklama")));
            if (!eski_aciklama.isEmpty()) aciklama += QStringLiteral(" — ") + eski_aciklama;
            aciklama += QStringLiteral(" [eski program]");
            v.islem([&] {
                v.ekle(QStringLiteral("hareket"),
                       Kayit{
                           {QStringLiteral("cari_id"), cari_esle.value(eski_cari)},
                           {QStringLiteral("tarih"), *tarih},
                           {QStringLiteral("tur"), QStringLiteral("duzeltme")},
                           {QStringLiteral("belge_no"), no},
                           {QStringLiteral("aciklama"), aciklama},
                           {QStringLiteral("borc"), borc ? k : 0},
                           {QStringLiteral("alacak"), borc ? 0 : k},
                           {QStringLiteral("olusturma"), veri::simdi()},
                       });
            });
            ++o.hareket;
        }
        ok.sayili(o.eslesen,
                  QStringLiteral("numarasız cari hareketi, aynı gün ve tutardaki numarasız "
                                 "faturanın kendisi olduğu için bir kez sayıldı."));
        ok.sayili(carisiz, QStringLiteral("cari hareketi, carisi bulunamadığı için aktarılmadı."));
        ok.sayili(sifir, QStringLiteral("cari hareketi, tutarı sıfır olduğu için aktarılmadı."));
        ok.sayili(turu_yok, QStringLiteral("cari hareketi, türü tanınmadığı için aktarılmadı."));
    }

    // ---- Cash and bank balances ----
    ilerleme::bildir(QStringLiteral("Kasa / banka hesapları aktarılıyor…"));
    struct HesapTablosu {
        const char* tablo;
        const char* tur;
        const char* ad_sutunu;
        const char* bos_ad;
    };
    static const HesapTablosu HESAP_TABLOLARI[] = {
        {"kasalar", "kasa", "ad", "Kasa"},
        {"banka_hesaplari", "banka", "banka_adi", "Banka"},
    };
    for (const auto& t : HESAP_TABLOLARI) {
        const QString tablo = QString::fromLatin1(t.tablo);
        if (!_tablo_var(db, tablo)) continue;
        const QSet<QString> var = sutunlar(db, tablo);
        const QString sql = tablo == u"kasalar" ? QStringLiteral("SELECT * FROM kasalar")
                                                : QStringLiteral("SELECT * FROM banka_hesaplari");
        for (const Kayit& r : db.q(sql)) {
            QString ad = yazi(r.deger(QString::fromLatin1(t.ad_sutunu)));
            if (ad.isEmpty()) ad = QString::fromLatin1(t.bos_ad);
            const QString rumuz = yazi(secimli(r, var, "rumuz"));
            if (tablo == u"banka_hesaplari" && !rumuz.isEmpty())
                ad = rumuz + QStringLiteral(" (") + ad + u')';
            const auto bakiye = sayi(r.deger(QStringLiteral("bakiye")));
            if (!bakiye) {
                ok.okunamadi(QStringLiteral("Hesap ") + ad +
                             QStringLiteral(": bakiye okunamadı (") +
                             alinti(r.deger(QStringLiteral("bakiye"))) + QStringLiteral(")."));
                continue;
            }
            const qint64 k = para::kurus(*bakiye);
            const QString tur = QString::fromLatin1(t.tur);
            // A currency that is none is never guessed, neither for a new account nor for a
            // balance booked into one.
            QString pb;
            if (!para::kod_temizle(yazi(r.deger(QStringLiteral("para_birimi"))), &pb)) {
                o.atlanan << QStringLiteral("Hesap ") + ad + QStringLiteral(": Para birimi geçersiz: ") +
                                 pb + QStringLiteral(" (bakiye ") + para::bicim_k(k, pb, false) +
                                 QStringLiteral("), hesap aktarılmadı.");
                continue;
            }
            if (tur == u"kasa" && ad == u"Ana Kasa") {
                const auto ana =
                    v.q1(QStringLiteral("SELECT id, para FROM hesap WHERE ad='Ana Kasa'"));
                if (ana) {
                    QString hp = ana->metin(QStringLiteral("para"));
                    if (hp.isEmpty()) hp = QStringLiteral("TRY");
                    if (hp != pb) {
                        o.atlanan << QStringLiteral("Hesap Ana Kasa: eski bakiye ") +
                                         para::bicim_k(k, pb) +
                                         QStringLiteral(", bu dosyadaki Ana Kasa ise ") + hp +
                                         QStringLiteral(" cinsinden; bakiyesi aktarılmadı.");
                        continue;
                    }
                    if (k != 0) {
                        const qint64 hid = ana->tam(QStringLiteral("id"));
                        const QString gun = veri::bugun();
                        odeme::gelir_gider(v, hid, k < 0 ? -k : k,
                                           k > 0 ? QStringLiteral("gelir") : QStringLiteral("gider"),
                                           gun, QStringLiteral("Eski programdan devir"));
                        const QDate g = QDate::fromString(gun, QStringLiteral("yyyy-MM-dd"));
                        o.notlar << QStringLiteral("Eski programın Ana Kasa bakiyesi (") +
                                        para::bicim_k(k, pb) +
                                        QStringLiteral(") bu dosyadaki Ana Kasa hesabına ") +
                                        g.toString(QStringLiteral("dd.MM.yyyy")) +
                                        QStringLiteral(" tarihli \"Eski programdan devir\" ") +
                                        (k > 0 ? QStringLiteral("girişi") : QStringLiteral("çıkışı")) +
                                        QStringLiteral(" olarak işlendi.");
                    }
                    continue;
                }
            }
            if (!v.deger(QStringLiteral("SELECT id FROM hesap WHERE ad=?"), {ad}).isNull()) {
                o.atlanan << QStringLiteral("Hesap ") + ad +
                                 QStringLiteral(
                                     ": bu adda bir hesap zaten var, bakiyesi "
                                     "aktarılmadı.");
                continue;
            }
            odeme::hesap_ekle(
                v,
                Kayit{
                    {QStringLiteral("tur"), tur},
                    {QStringLiteral("ad"), ad},
                    {QStringLiteral("iban"), yok_ise_null(yazi(secimli(r, var, "iban")))},
                    {QStringLiteral("para"), pb},
                },
                k);
            ++o.hesap;
        }
    }

    // ---- Cheques and notes still in the portfolio ----
    static const std::pair<const char*, const char*> EVRAK_TABLOLARI[] = {{"cekler", "çek"},
                                                                          {"senetler", "senet"}};
    for (const auto& [tablo, ad] : EVRAK_TABLOLARI) {
        const QString t = QString::fromLatin1(tablo);
        if (!_tablo_var(db, t)) continue;
        const QString sql =
            t == u"cekler"
                ? QStringLiteral("SELECT COUNT(*) FROM cekler WHERE durum='portfoyde'")
                : QStringLiteral("SELECT COUNT(*) FROM senetler WHERE durum='portfoyde'");
        const qint64 n = db.deger(sql).toLongLong();
        if (n)
            o.atlanan << QStringLiteral("Portföyde ") + QString::number(n) + u' ' +
                             QString::fromUtf8(ad) +
                             QStringLiteral(" var; tahsilat ekranından çek / senet olarak girin.");
    }

    // ---- Balance comparison ----
    ilerleme::bildir(QStringLiteral("Bakiyeler karşılaştırılıyor…"));
    for (const Kayit& r : db.q(QStringLiteral("SELECT id, unvan, bakiye FROM cariler"))) {
        const qint64 eski_id = r.tam(QStringLiteral("id"));
        if (!cari_esle.contains(eski_id)) continue;
        const auto eski = sayi(r.deger(QStringLiteral("bakiye")));
        if (!eski) {
            ok.okunamadi(QStringLiteral("Cari ") + yazi(r.deger(QStringLiteral("unvan"))) +
                         QStringLiteral(": eski bakiye okunamadı (") +
                         alinti(r.deger(QStringLiteral("bakiye"))) +
                         QStringLiteral("), karşılaştırılmadı."));
            continue;
        }
        const qint64 eski_k = para::kurus(*eski);
        const qint64 yeni_k = cari::bakiye(v, cari_esle.value(eski_id));
        if (eski_k != yeni_k)
            o.farklar << Fark{yazi(r.deger(QStringLiteral("unvan"))), eski_k, yeni_k};
    }

    if (o.okunamayan)
        o.atlanan << QString::number(o.okunamayan) +
                         QStringLiteral(" kayıt okunamayan bir değer yüzünden aktarılmadı.");

    if (!iz.isEmpty() && !daha_once_aktarildi(v, iz)) {
        QStringList izler = v.ayar(IZ_AYARI).toString().split(u',', Qt::SkipEmptyParts);
        izler << iz;
        v.ayar_yaz(IZ_AYARI, izler.join(u','));
    }
    return o;
}

}  // namespace

Ozet aktar(veri::Veri& v, const QString& yol, bool firma_bilgisi) {
    Baglanti db(yol, Baglanti::Kip::SaltOku);
    const QString iz = parmak_izi(yol);
    Ozet o = v.islem([&] {
        Ozet r = aktar_govde(v, db, iz, firma_bilgisi);
        ilerleme::bildir(QStringLiteral("Veri dosyasına yazılıyor…"));
        return r;
    });
    db.kapat();
    return o;
}

}  // namespace aktar_eski
