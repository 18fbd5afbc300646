#include "cekirdek/aktar_eski.h"

#include <cstring>
#include <openssl/evp.h>

#include <sqlite3.h>
#include <unicode/ucnv.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "cekirdek/cari.h"
#include "cekirdek/deger.h"
#include "cekirdek/excel.h"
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

// A text with both separators, as the one reader below takes it: the last of "." and ","
// is the decimal point, the other groups the whole part in threes ("1,250.50" and
// "1.250,50" are both 1250,50). None when the grouping is not in threes; the text
// unchanged when it has only one kind of separator.
std::optional<QString> ayiraclar(const QString& ham) {
    const qsizetype nokta = ham.lastIndexOf(u'.'), virgul = ham.lastIndexOf(u',');
    if (nokta < 0 || virgul < 0) return ham;
    const QChar ondalik = nokta > virgul ? u'.' : u',';
    const QChar binlik = nokta > virgul ? u',' : u'.';
    const qsizetype son = std::max(nokta, virgul);
    QString tam = ham.left(son);
    if (tam.contains(ondalik)) return std::nullopt;
    // Groups: the first of one to three digits (after any sign or symbol), then threes.
    const QStringList gruplar = tam.split(binlik);
    for (qsizetype i = 0; i < gruplar.size(); ++i) {
        QString g = gruplar[i];
        if (i == 0) {
            qsizetype j = g.size();
            while (j > 0 && g[j - 1].isDigit()) --j;
            g = g.mid(j);
            if (g.isEmpty() || g.size() > 3) return std::nullopt;
        } else if (g.size() != 3 || !std::all_of(g.cbegin(), g.cend(),
                                                 [](QChar c) { return c.isDigit(); })) {
            return std::nullopt;
        }
    }
    tam.remove(binlik);
    return tam + u',' + ham.mid(son + 1);
}

// A legacy decimal: none when it has a value that is not a number. Empty reads as 0.
std::optional<Ondalik> sayi(const QVariant& d) {
    if (d.isNull() || bos_yazi(d)) return Ondalik(0);
    QVariant x = d;
    if (d.typeId() == QMetaType::QString) {
        const auto a = ayiraclar(d.toString());
        if (!a) return std::nullopt;
        x = *a;
    }
    const Ondalik bir = para::dec(x, Ondalik(1));
    const Ondalik iki = para::dec(x, Ondalik(2));
    if (bir == Ondalik(1) && iki == Ondalik(2)) return std::nullopt;
    return bir;
}

// A legacy currency: the lira's old and local names ("TL", "YTL", "₺") are "TRY", empty
// is "TRY"; any other text stays as written (and is refused where it is used).
QString lira(const QString& ham) {
    const QString k = ham.trimmed().toUpper();
    if (k.isEmpty() || k == u"TL" || k == u"YTL" || k == u"₺" || k == u"TRY")
        return QStringLiteral("TRY");
    return ham.trimmed();
}

// Kuruş of a legacy amount, none beyond the bound of an amount a record holds.
std::optional<qint64> sinirli_kurus(const Ondalik& d) {
    try {
        const qint64 k = para::kurus(d);
        if (para::sinirda(k)) return k;
    } catch (const AralikHatasi&) {
    }
    return std::nullopt;
}

// A legacy whole percentage (VAT rate): none when it is not a whole number.
std::optional<qint64> tam_oran(const QVariant& d) {
    const auto s = sayi(d);
    if (!s) return std::nullopt;
    const auto sk = sinirli_kurus(*s);
    if (!sk) return std::nullopt;
    const qint64 k = *sk;
    if (k % 100 != 0) return std::nullopt;
    return k / 100;
}

// The value of a document's id as its lines' belge_id matches it: a number (a whole
// number written as text or as a real counts as that number) or a text; empty for none.
QString belge_anahtari(const QVariant& d) {
    if (d.isNull()) return {};
    bool tamam = false;
    if (d.typeId() == QMetaType::Double) {
        const double x = d.toDouble();
        if (std::abs(x) < 9e15 && x == std::floor(x)) return u'n' + QString::number(qint64(x));
        return u'r' + QString::number(x, 'g', 17);
    }
    const qint64 n = d.toString().trimmed().toLongLong(&tamam);
    if (tamam) return u'n' + QString::number(n);
    return u't' + d.toString();
}

QString alinti(const QVariant& d) {
    return QStringLiteral("\"") + deger::ayrik(yazi(d).left(40)) + u'"';
}

QVariant secimli(const Kayit& r, const QSet<QString>& var, const char* ad) {
    const QString a = QString::fromLatin1(ad);
    return var.contains(a) ? r.deger(a) : QVariant();
}

// Whether a journal beside `yol` holds a write to roll back: a journal whose header the
// engine has not yet zeroed or cut away once the write was committed.
bool sicak_gunluk(const QString& yol) {
    QFile g(yol + QStringLiteral("-journal"));
    if (!g.open(QIODevice::ReadOnly)) return false;
    static constexpr unsigned char IMZA[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
    const QByteArray bas = g.read(8);
    return bas.size() == 8 && std::memcmp(bas.constData(), IMZA, 8) == 0;
}

QVariant yok_ise_null(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// Bounds on reading the legacy file, which is data from elsewhere: one value of at most
// EN_UZUN_DEGER bytes (a longer one, stored or generated, leaves its row out), texts cut
// to the workbook import's EN_UZUN_HUCRE characters, and a statement stopped once it has
// run EN_COK_ADIM progress checks of ADIM engine steps each.
constexpr int EN_UZUN_DEGER = 1'000'000;
constexpr int ADIM = 1000;
constexpr qint64 EN_COK_ADIM = 2'000'000;
// Rows kept from the legacy file, by an estimate of their size in memory.
constexpr qint64 EN_COK_BELLEK = qint64(512) << 20;

// Kind of a legacy table's records, for naming one in the summary.
QString tur_adi(const QString& tablo) {
    static const QHash<QString, QString> AD = {
        {QStringLiteral("ayarlar"), QStringLiteral("Firma bilgisi")},
        {QStringLiteral("cariler"), QStringLiteral("Cari")},
        {QStringLiteral("urunler"), QStringLiteral("Ürün")},
        {QStringLiteral("belgeler"), QStringLiteral("Belge")},
        {QStringLiteral("belge_satirlari"), QStringLiteral("Belge satırı")},
        {QStringLiteral("cari_hareketleri"), QStringLiteral("Cari hareketi")},
        {QStringLiteral("kasalar"), QStringLiteral("Kasa")},
        {QStringLiteral("banka_hesaplari"), QStringLiteral("Banka hesabı")},
    };
    return AD.value(tablo, tablo);
}

// A legacy record named for the summary: its kind, old id and title.
QString kayit_adi(const QString& tur, const QVariant& id, const QString& baslik) {
    QString a = tur;
    if (!baslik.trimmed().isEmpty()) a += u' ' + deger::ayrik(baslik.trimmed().left(60));
    return a + QStringLiteral(" (eski kayıt ") + yazi(id) + u')';
}

// The columns the import reads of each legacy table, by their names in lower case (the
// engine matches names without regard to ASCII case). Nothing else of a table is read.
const QHash<QString, QStringList>& okunan_sutunlar() {
    static const QHash<QString, QStringList> S = {
        {QStringLiteral("ayarlar"),
         {"id", "firma_unvani", "firma_adres", "firma_telefon", "firma_eposta",
          "firma_vergi_dairesi", "firma_vergi_no", "firma_iban", "logo_yolu"}},
        {QStringLiteral("cariler"),
         {"id", "unvan", "tip", "telefon", "cep_tel", "telefon2", "vergi_no", "bakiye",
          "yetkili_kisi", "eposta", "web_site", "adres", "sehir", "ilce", "vergi_dairesi",
          "cari_iban", "cari_grubu", "notlar"}},
        {QStringLiteral("urunler"),
         {"id", "ad", "kod", "birim", "satis_fiyati", "alis_fiyati", "kdv_orani", "para_birimi"}},
        {QStringLiteral("belgeler"),
         {"id", "belge_tipi", "durum", "cari_id", "tarih", "belge_no", "para_birimi", "kur",
          "not_metni"}},
        {QStringLiteral("belge_satirlari"),
         {"id", "belge_id", "urun_adi", "urun_id", "miktar", "birim_fiyat", "kdv_orani",
          "iskonto_orani"}},
        {QStringLiteral("cari_hareketleri"),
         {"id", "cari_id", "tarih", "belge_no", "hareket_tipi", "tutar", "aciklama",
          "tahsilat_sekli"}},
        {QStringLiteral("kasalar"), {"ad", "bakiye", "para_birimi"}},
        {QStringLiteral("banka_hesaplari"), {"banka_adi", "rumuz", "bakiye", "para_birimi", "iban"}},
        {QStringLiteral("cekler"), {"durum"}},
        {QStringLiteral("senetler"), {"durum"}},
    };
    return S;
}

// A name in ASCII lower case, as the engine compares names.
QString ascii_kucuk(const QString& s) {
    QString r = s;
    for (QChar& c : r)
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    return r;
}

QString tirnak(const QString& ad) { return u'"' + QString(ad).replace(u'"', QStringLiteral("\"\"")) + u'"'; }

// The read-only connection to the legacy file. Every read runs under the bounds above and
// stops when `vazgec` is set; an engine error names the legacy file, never the data file.
class Eski {
  public:
    // A row that cannot be taken as it is stored; `neden` names why, for the row left out,
    // `satirinda` for a document one of whose lines it is.
    struct SatirHatasi : EskiDosyaHatasi {
        SatirHatasi(const QString& mesaj, QString neden_, QString satirinda_)
            : EskiDosyaHatasi(mesaj), neden(std::move(neden_)), satirinda(std::move(satirinda_)) {}
        QString neden, satirinda;
    };
    // A row that holds a value over EN_UZUN_DEGER bytes.
    struct CokUzun : SatirHatasi {
        CokUzun()
            : SatirHatasi(QStringLiteral("Aktarılacak dosyada çok uzun bir değer var (en "
                                         "fazla %1 bayt). Veri dosyasında hiçbir değişiklik "
                                         "yapılmadı.")
                              .arg(EN_UZUN_DEGER),
                          QStringLiteral("bir değeri çok uzun (en fazla %1 bayt)").arg(EN_UZUN_DEGER),
                          QStringLiteral("bir satırında çok uzun bir değer var (en fazla %1 bayt)")
                              .arg(EN_UZUN_DEGER)) {}
    };
    // A row with a text that is neither UTF-8 nor the Windows Turkish code page.
    struct Kodlama : SatirHatasi {
        Kodlama()
            : SatirHatasi(QStringLiteral("Aktarılacak dosyada okunamayan bir metin var (ne UTF-8 "
                                         "ne de Windows Türkçe kod sayfası 1254). Veri dosyasında "
                                         "hiçbir değişiklik yapılmadı."),
                          QStringLiteral("bir metni okunamadı (ne UTF-8 ne de Windows Türkçe kod "
                                         "sayfası 1254)"),
                          QStringLiteral("bir satırında okunamayan bir metin var (ne UTF-8 ne de "
                                         "Windows Türkçe kod sayfası 1254)")) {}
    };

    // A file whose last write was cut (a hot journal).
    struct YarimYazma : EskiDosyaHatasi {
        using EskiDosyaHatasi::EskiDosyaHatasi;
    };

    Eski(const QString& yol, const std::atomic<bool>* vazgec)
        : yol_(yol), ad_(deger::ayrik(QFileInfo(yol).fileName())), vazgec_(vazgec) {
        // A received file is read on a private copy, where the engine would roll a hot
        // journal back unseen: the unfinished write is told before anything is read.
        if (sicak_gunluk(yol))
            throw YarimYazma(yarim_yazma_mesaji(yol) +
                             QStringLiteral(" Veri dosyasında hiçbir değişiklik yapılmadı."));
        oku([&] { db_ = Baglanti(yol, Baglanti::Kip::SaltOkuSabit); });
        sqlite3* d = db_.db();
        sqlite3_limit(d, SQLITE_LIMIT_LENGTH, EN_UZUN_DEGER);
        sqlite3_limit(d, SQLITE_LIMIT_SQL_LENGTH, EN_UZUN_DEGER);
        sqlite3_limit(d, SQLITE_LIMIT_EXPR_DEPTH, 100);
        sqlite3_limit(d, SQLITE_LIMIT_COMPOUND_SELECT, 50);
        sqlite3_limit(d, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 1000);
        sqlite3_limit(d, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_limit(d, SQLITE_LIMIT_TRIGGER_DEPTH, 1);
        sqlite3_progress_handler(d, ADIM, &Eski::adim, this);
        // Texts are read as their stored bytes where those are UTF-8 by the file's word, to
        // tell the Windows Turkish code page from it; a UTF-16 file's texts are the engine's.
        utf8_ = oku([&] { return db_.deger(QStringLiteral("PRAGMA encoding")).toString(); }) ==
                u"UTF-8";
    }
    ~Eski() {
        if (db_.acik()) sqlite3_progress_handler(db_.db(), 0, nullptr, nullptr);
        if (cp1254_) ucnv_close(cp1254_);
    }
    Eski(const Eski&) = delete;
    Eski& operator=(const Eski&) = delete;

    void dur_mu() const {
        if (vazgec_ && vazgec_->load())
            throw Durduruldu(QStringLiteral("Aktarım durduruldu; veri dosyasında hiçbir değişiklik "
                                            "yapılmadı."));
    }

    // Whether the file has a stored table of exactly that name, as the engine reads its
    // schema (a view, a virtual table or anything else is none).
    bool tablo_var(const QString& ad) {
        return oku([&] {
            return db_
                .q1(QStringLiteral("SELECT 1 FROM pragma_table_list(?1) WHERE schema='main' AND "
                                   "type='table' AND name=?1"),
                    {ad})
                .has_value();
        });
    }

    // Those of the columns the import reads that `tablo` stores, in lower case. A column
    // computed on reading (a virtual generated column) is the file's code, never run: it is
    // not read and is told once in `uyarilar`.
    QSet<QString> sutunlar(const QString& tablo) {
        if (const auto s = sutun_.constFind(tablo); s != sutun_.cend()) {
            QSet<QString> r;
            for (const auto& [kucuk, ad] : *s) r.insert(kucuk);
            return r;
        }
        const QStringList okunan = okunan_sutunlar().value(tablo);
        QList<std::pair<QString, QString>> saklanan;
        QStringList hesaplanan;
        // The table name is one of this file's constants, never outside input.
        for (const Kayit& r : ham(tablo, QStringLiteral("SELECT name, hidden FROM pragma_table_xinfo(?)"),
                                  {tablo})) {
            const QString ad = r.metin(QStringLiteral("name"));
            const QString kucuk = ascii_kucuk(ad);
            if (!okunan.contains(kucuk)) continue;
            const qint64 gizli = r.tam(QStringLiteral("hidden"));
            if (gizli == 0 || gizli == 3)
                saklanan.append({kucuk, ad});
            else
                hesaplanan << ad;
        }
        if (!hesaplanan.isEmpty())
            uyarilar << tur_adi(tablo) + QStringLiteral(" kayıtlarının hesaplanan sütunları okunmadı: ") +
                            hesaplanan.join(QStringLiteral(", ")).left(200) + u'.';
        sutun_.insert(tablo, saklanan);
        return sutunlar(tablo);
    }

    // A table read for its records holds at least one of the columns the import reads
    // beside its id; else the import refuses, naming the table, rather than bring in
    // records without their data.
    void gerekli(const QString& tablo) {
        QSet<QString> var = sutunlar(tablo);
        var.remove(QStringLiteral("id"));
        if (!var.isEmpty()) return;
        QStringList beklenen = okunan_sutunlar().value(tablo);
        beklenen.removeAll(QStringLiteral("id"));
        throw EskiDosyaHatasi(
            QStringLiteral("Aktarılacak dosyanın \"") + tablo +
            QStringLiteral("\" tablosunda aktarımın okuduğu sütunların hiçbiri yok (") +
            beklenen.join(QStringLiteral(", ")) +
            QStringLiteral("). Veri dosyasında hiçbir değişiklik yapılmadı."));
    }

    // " ORDER BY" those of `adlar` (lower case) that are stored columns of `tablo` (empty:
    // none); each names the table's column, never a result column.
    QString sira(const QString& tablo, const QStringList& adlar) {
        sutunlar(tablo);
        QStringList l;
        for (const QString& a : adlar)
            for (const auto& [kucuk, ad] : sutun_.value(tablo))
                if (kucuk == a) l << tablo + u'.' + tirnak(ad);
        return l.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + l.join(QStringLiteral(", "));
    }

    // The rows of the table `tablo` (the columns read, named in lower case) with `ek` after
    // its FROM (a WHERE or ORDER BY of this file's own), texts cut to EN_UZUN_HUCRE
    // characters and each cut told in `uyarilar`. Throws CokUzun for a row with a longer
    // value than the engine is let to read, Kodlama for one with a text that cannot be read.
    Kayitlar satirlar(const QString& tablo, const QString& ek, const QVariantList& p = {}) {
        const QString sql = secim(tablo, ek);
        if (sql.isEmpty()) return {};
        return ham(tablo, sql, p);
    }

    // `satirlar` in one stepped read, each row handed to `her` and not kept.
    void satirlar_akit(const QString& tablo, const QString& ek, const QVariantList& p,
                       const std::function<void(const Kayit&)>& her) {
        const QString sql = secim(tablo, ek);
        if (!sql.isEmpty()) ham_akit(tablo, sql, p, her);
    }

    // `ham` in one stepped read, each row handed to `her` and not kept.
    void ham_akit(const QString& tablo, const QString& sql, const QVariantList& p,
                  const std::function<void(const Kayit&)>& her) {
        oku<true>([&] {
            db_.tara(sql, p, [&](const Kayit& r) {
                const qint64 bas = bellek_;
                const qint64 cevrilen = cevrilen_;
                Kayit k;
                try {
                    k = kes(tablo, r);
                } catch (const SatirHatasi&) {
                    bellek_ = bas;
                    cevrilen_ = cevrilen;
                    throw;
                }
                bellek_ = bas;
                her(k);
            });
        });
    }

    // The statement `satirlar` runs; empty when the table has none of the columns read.
    QString secim(const QString& tablo, const QString& ek) {
        sutunlar(tablo);
        QStringList adlar;
        for (const auto& [kucuk, ad] : sutun_.value(tablo)) {
            const QString s = tirnak(ad);
            adlar << (utf8_ ? QStringLiteral("CASE WHEN typeof(") + s +
                                  QStringLiteral(")='text' THEN CAST(") + s +
                                  QStringLiteral(" AS BLOB) ELSE ") + s + QStringLiteral(" END")
                            : s) +
                         QStringLiteral(" AS ") + tirnak(kucuk);
        }
        if (adlar.isEmpty()) return {};
        return QStringLiteral("SELECT ") + adlar.join(u',') + QStringLiteral(" FROM ") + tablo + ek;
    }

    // The rows of a query of this file's own over `tablo`, as `satirlar` gives them.
    Kayitlar ham(const QString& tablo, const QString& sql, const QVariantList& p = {}) {
        Kayitlar r;
        const qint64 bas = bellek_;
        const qint64 cevrilen = cevrilen_;
        try {
            oku<true>([&] { db_.tara(sql, p, [&](const Kayit& k) { r << kes(tablo, k); }); });
        } catch (const SatirHatasi&) {
            bellek_ = bas;
            cevrilen_ = cevrilen;
            throw;
        }
        return r;
    }

    // Every row of the table `tablo`, ordered by those of `sira` it has; a row that cannot
    // be taken is left out and named in `atlanan`, or given to `birakilan` with its rowid.
    Kayitlar tablo(const QString& tablo, const QStringList& sira_, QStringList& atlanan,
                   const std::function<void(const QVariant&, const SatirHatasi&)>& birakilan = {}) {
        gerekli(tablo);
        const QString sira = this->sira(tablo, sira_);
        try {
            return satirlar(tablo, sira);
        } catch (const SatirHatasi&) {
        }
        // Row by row, so that the rest still comes in.
        Kayitlar r;
        const Kayitlar idler =
            ham(tablo, QStringLiteral("SELECT rowid AS satir FROM ") + tablo + sira);
        for (const Kayit& i : idler) {
            dur_mu();
            const QVariant satir = i.deger(QStringLiteral("satir"));
            try {
                r << satirlar(tablo, QStringLiteral(" WHERE rowid=?"), {satir});
            } catch (const SatirHatasi& h) {
                if (birakilan) {
                    birakilan(satir, h);
                    continue;
                }
                QVariant id = deger(tablo, QStringLiteral("id"), satir);
                if (id.isNull()) id = satir;
                atlanan << kayit_adi(tur_adi(tablo), id, QString()) + QStringLiteral(": ") + h.neden +
                               QStringLiteral(", aktarılmadı.");
            }
        }
        return r;
    }

    // The rows in `tablo` (for a progress total).
    qint64 say(const QString& tablo) {
        return oku([&] {
            return db_.deger(QStringLiteral("SELECT COUNT(*) FROM ") + tablo).toLongLong();
        });
    }

    // Every row of `tablo` as `tablo` gives them, handed to `her` one at a time in one
    // stepped read and not kept; each row is bounded alone. With `yeniden` the rows were
    // read before: their cut texts and converted texts are not told or counted again.
    void akit(const QString& tablo, const QStringList& sira_, QStringList& atlanan,
              const std::function<void(const Kayit&)>& her, bool yeniden = false) {
        gerekli(tablo);
        // Rows of one key in their stored order, so that every read of them gives one order.
        QString sira = this->sira(tablo, sira_);
        if (oku([&] {
                return db_.deger(QStringLiteral("SELECT wr FROM pragma_table_list WHERE "
                                                "schema='main' AND name=?"),
                                 {tablo})
                           .toLongLong() == 0;
            }))
            sira += (sira.isEmpty() ? QStringLiteral(" ORDER BY ") : QStringLiteral(", ")) + tablo +
                    QStringLiteral(".rowid");
        const qsizetype uyari = uyarilar.size();
        const qint64 cevrilen = cevrilen_;
        qint64 verilen = 0;
        // An exception of `her`, carried past the reading's own error handling.
        std::exception_ptr ic;
        const auto ver = [&](const Kayit& k) {
            try {
                her(k);
            } catch (...) {
                ic = std::current_exception();
                throw Birak{};
            }
        };
        try {
            try {
                satirlar_akit(tablo, sira, {}, [&](const Kayit& k) {
                    ++verilen;
                    ver(k);
                });
            } catch (const SatirHatasi&) {
                // Row by row after those given (in the same order), so that the rest still
                // comes in.
                qint64 sira_no = 0;
                ham_akit(tablo, QStringLiteral("SELECT rowid AS satir FROM ") + tablo + sira, {},
                         [&](const Kayit& i) {
                             if (sira_no++ < verilen) return;
                             dur_mu();
                             const QVariant satir = i.deger(QStringLiteral("satir"));
                             std::optional<Kayit> k;
                             try {
                                 k = q1(tablo, QStringLiteral(" WHERE rowid=?"), {satir});
                             } catch (const SatirHatasi& h) {
                                 QVariant id = deger(tablo, QStringLiteral("id"), satir);
                                 if (id.isNull()) id = satir;
                                 atlanan << kayit_adi(tur_adi(tablo), id, QString()) +
                                                QStringLiteral(": ") + h.neden +
                                                QStringLiteral(", aktarılmadı.");
                             }
                             if (k) ver(*k);
                         });
            }
        } catch (const Birak&) {
            std::rethrow_exception(ic);
        }
        if (yeniden) {
            uyarilar.resize(uyari);
            cevrilen_ = cevrilen;
        }
    }

    // Rows held beside those read (`n` bytes by estimate), under the same bound.
    void tut(qint64 n) {
        bellek_ += n;
        sinir();
    }

    // The value of the column `ad` (lower case) of the row `satir`; none when the table has
    // no such column or the value cannot be read.
    QVariant deger(const QString& tablo, const QString& ad, const QVariant& satir) {
        for (const auto& [kucuk, asil] : sutun_.value(tablo)) {
            if (kucuk != ad) continue;
            try {
                return ham(tablo,
                           QStringLiteral("SELECT ") + tirnak(asil) + QStringLiteral(" AS d FROM ") +
                               tablo + QStringLiteral(" WHERE rowid=?"),
                           {satir})
                    .value(0)
                    .deger(QStringLiteral("d"));
            } catch (const SatirHatasi&) {
            }
        }
        return {};
    }

    std::optional<Kayit> q1(const QString& tablo, const QString& ek, const QVariantList& p = {}) {
        const Kayitlar r = satirlar(tablo, ek, p);
        if (r.isEmpty()) return std::nullopt;
        return r.first();
    }

    void kapat() { db_.kapat(); }

    // Texts read as the Windows Turkish code page.
    qint64 cevrilen() const { return cevrilen_; }

    // Texts cut and columns not read, in the order met.
    QStringList uyarilar;

  private:
    // Carries an exception of a stepped read's receiver out of the read.
    struct Birak {};

    static int adim(void* e) {
        auto* b = static_cast<Eski*>(e);
        if (b->vazgec_ && b->vazgec_->load()) return 1;
        return ++b->adim_ > EN_COK_ADIM ? 1 : 0;
    }

    // A text stored as bytes: UTF-8 when it is valid as such, else the Windows Turkish code
    // page (counted in `cevrilen_`); Kodlama when it is neither. Never a replacement character.
    QString metin(const QByteArray& b) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString t = utf8.decode(b);
        if (!utf8.hasError()) return t;
        UErrorCode e = U_ZERO_ERROR;
        if (!cp1254_) {
            cp1254_ = ucnv_open("windows-1254", &e);
            if (U_FAILURE(e)) {
                cp1254_ = nullptr;
                throw Kodlama{};
            }
            ucnv_setToUCallBack(cp1254_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &e);
            if (U_FAILURE(e)) throw Kodlama{};
        }
        ucnv_reset(cp1254_);
        t.resize(b.size());  // one code unit for each byte in a single-byte code page
        e = U_ZERO_ERROR;
        const int32_t n = ucnv_toUChars(cp1254_, reinterpret_cast<UChar*>(t.data()),
                                        int32_t(t.size()), b.constData(), int32_t(b.size()), &e);
        if (U_FAILURE(e) || n != b.size()) throw Kodlama{};
        t.resize(n);
        // The code page's unassigned bytes (0x81, 0x8D–0x90, 0x9D, 0x9E) come out as C1
        // controls, which no text of it holds.
        for (const QChar c : std::as_const(t))
            if (c.unicode() >= 0x80 && c.unicode() <= 0x9f) throw Kodlama{};
        ++cevrilen_;
        return t;
    }

    Kayit kes(const QString& tablo, Kayit k) {
        for (int i = 0; i < k.size(); ++i) {
            const QVariant& d = k.at(i);
            if (d.typeId() == QMetaType::QByteArray)
                k[k.ad(i)] = deger::nfc(metin(d.toByteArray()));
            else if (d.typeId() == QMetaType::QString)
                k[k.ad(i)] = deger::nfc(d.toString());
        }
        for (int i = 0; i < k.size(); ++i) {
            const QVariant& d = k.at(i);
            bellek_ += 48 + (d.typeId() == QMetaType::QString
                                 ? 2 * qint64(std::min<qsizetype>(d.toString().size(),
                                                                  excel::EN_UZUN_HUCRE))
                                 : 0);
            if (d.typeId() != QMetaType::QString || d.toString().size() <= excel::EN_UZUN_HUCRE)
                continue;
            const QVariant id = k.contains(QStringLiteral("id")) ? k.deger(QStringLiteral("id"))
                                                                 : QVariant(QStringLiteral("?"));
            uyarilar << kayit_adi(tur_adi(tablo), id, QString()) + QStringLiteral(": ") + k.ad(i) +
                           QStringLiteral(" %1 karakterden uzundu, ilk %1 karakteri alındı.")
                               .arg(excel::EN_UZUN_HUCRE);
            k[k.ad(i)] = d.toString().left(excel::EN_UZUN_HUCRE);
        }
        sinir();
        return k;
    }

    void sinir() const {
        if (bellek_ > EN_COK_BELLEK)
            throw EskiDosyaHatasi(
                QStringLiteral("Aktarılacak dosya (") + ad_ +
                QStringLiteral(") bu aktarım için çok büyük: kayıtları %1 MB'ı geçiyor. Veri "
                               "dosyasında hiçbir değişiklik yapılmadı.")
                    .arg(EN_COK_BELLEK >> 20));
    }

    // Runs one read, its engine errors told as the legacy file's; with `satir`, a value
    // over the length bound is CokUzun.
    template <bool satir = false, class F>
    auto oku(F&& f) -> decltype(f()) {
        dur_mu();
        // A read run while a stepped read is open counts in that one's steps.
        if (derinlik_ == 0) adim_ = 0;
        ++derinlik_;
        struct Cik {
            int& d;
            ~Cik() { --d; }
        } cik{derinlik_};
        try {
            return f();
        } catch (const hata::MotorHatasi& h) {
            const int kod = h.kod() & 0xff;
            if (kod == SQLITE_INTERRUPT) {
                dur_mu();
                throw EskiDosyaHatasi(
                    QStringLiteral("Aktarılacak dosya okunamadı (") + ad_ +
                    QStringLiteral("): bir tablosunu okumak çok uzun sürdü. Veri dosyasında "
                                   "hiçbir değişiklik yapılmadı."));
            }
            if (satir && kod == SQLITE_TOOBIG) throw CokUzun{};
            if (h.kod() == SQLITE_READONLY_ROLLBACK)
                throw YarimYazma(yarim_yazma_mesaji(yol_) +
                                 QStringLiteral(" Veri dosyasında hiçbir değişiklik yapılmadı."));
            throw EskiDosyaHatasi(QStringLiteral("Aktarılacak dosya bozuk ya da okunamıyor (") + ad_ +
                                  QStringLiteral("). Veri dosyasında hiçbir değişiklik yapılmadı."));
        }
    }

    Baglanti db_;
    QString yol_, ad_;
    const std::atomic<bool>* vazgec_;
    qint64 adim_ = 0;
    int derinlik_ = 0;
    qint64 bellek_ = 0;
    qint64 cevrilen_ = 0;
    bool utf8_ = false;
    UConverter* cp1254_ = nullptr;
    // The columns read of each table: lower-case name, stored name.
    QHash<QString, QList<std::pair<QString, QString>>> sutun_;
};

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

}  // namespace

Tur tani(const QString& yol, const std::atomic<bool>* vazgec) {
    if (!QFileInfo(yol).isFile()) return Tur::Degil;
    try {
        Eski db(yol, vazgec);
        return db.tablo_var(QStringLiteral("cariler")) &&
                       db.tablo_var(QStringLiteral("cari_hareketleri"))
                   ? Tur::Eski
                   : Tur::Degil;
    } catch (const Eski::YarimYazma&) {
        return Tur::YarimYazma;
    } catch (const hata::Hata&) {
        return Tur::Degil;
    }
}

bool eski_mi(const QString& yol, const std::atomic<bool>* vazgec) {
    return tani(yol, vazgec) == Tur::Eski;
}

QString yarim_yazma_mesaji(const QString& yol) {
    const QString gunluk = deger::ayrik(QFileInfo(yol).fileName() + QStringLiteral("-journal"));
    return QStringLiteral("Bu dosya, son yazması yarım kalmış bir eski program veritabanı: "
                          "yanındaki \"") +
           gunluk +
           QStringLiteral("\" dosyası bitmemiş bir değişikliği tutuyor. Dosyayı önce eski "
                          "programda bir kez açıp kapatın (başka bir yere kopyalayacaksanız \"") +
           gunluk + QStringLiteral("\" dosyasıyla birlikte kopyalayın), sonra yeniden seçin.");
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

Firma firma(const QString& yol, const std::atomic<bool>* vazgec) {
    Firma f;
    try {
        Eski db(yol, vazgec);
        if (!db.tablo_var(QStringLiteral("ayarlar"))) return f;
        if (!db.sutunlar(QStringLiteral("ayarlar")).contains(QStringLiteral("id"))) return f;
        const auto r = db.q1(QStringLiteral("ayarlar"), QStringLiteral(" WHERE id=1"));
        if (r) {
            f.unvan = yazi(r->deger(QStringLiteral("firma_unvani")));
            f.vergi_no = yazi(r->deger(QStringLiteral("firma_vergi_no")));
            f.vergi_dairesi = yazi(r->deger(QStringLiteral("firma_vergi_dairesi")));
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

// Where the logo named in the legacy settings is read: only inside the legacy file's own
// folder (a relative name counts from there, links are followed before the check); empty
// for any other place, which is never read.
QString logo_yeri(const QString& eski_yol, const QString& kayitli) {
    const QString kok = QFileInfo(eski_yol).absoluteDir().canonicalPath();
    if (kok.isEmpty()) return {};
    const QString tam = QDir::cleanPath(QDir(kok).absoluteFilePath(QDir::fromNativeSeparators(kayitli)));
    const auto icinde = [&](const QString& y) { return y.startsWith(kok + u'/'); };
    if (!icinde(tam)) return {};
    const QFileInfo fi(tam);
    if (!fi.exists()) return tam;  // told as missing
    const QString gercek = fi.canonicalFilePath();
    return icinde(gercek) ? gercek : QString();
}

// The import's steps, inside the transaction of `aktar`.
Ozet aktar_govde(veri::Veri& v, Eski& db, const QString& yol, const QString& iz,
                 bool firma_bilgisi) {
    Okuyucu ok;
    Ozet& o = ok.o;

    // ---- Company card ----
    if (firma_bilgisi && db.tablo_var(QStringLiteral("ayarlar"))) {
        const QSet<QString> var = db.sutunlar(QStringLiteral("ayarlar"));
        std::optional<Kayit> r;
        try {
            if (var.contains(QStringLiteral("id")))
                r = db.q1(QStringLiteral("ayarlar"), QStringLiteral(" WHERE id=1"));
        } catch (const Eski::CokUzun&) {
            o.atlanan << QStringLiteral(
                             "Firma bilgileri aktarılmadı: bir değeri çok uzun (en fazla %1 bayt).")
                             .arg(EN_UZUN_DEGER);
        }
        if (r) {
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
                const QString yer = logo_yeri(yol, yazi(logo_yolu));
                const logo::Logo l = yer.isEmpty() ? logo::Logo{} : logo::dosyadan(yer);
                if (yer.isEmpty()) {
                    o.atlanan << QStringLiteral(
                                     "Logo aktarılmadı: dosya eski veritabanının klasöründe "
                                     "değil (") +
                                     deger::ayrik(yazi(logo_yolu).left(200)) +
                                     QStringLiteral("). Logoyu firma bilgilerinden ekleyin.");
                } else {
                    switch (l.durum) {
                        case logo::Durum::Tamam:
                            kart[QStringLiteral("logo")] = l.png;
                            break;
                        case logo::Durum::Yok:
                            o.atlanan << QStringLiteral("Logo aktarılmadı: dosya bulunamadı (") +
                                             deger::ayrik(yazi(logo_yolu)) + QStringLiteral(").");
                            break;
                        case logo::Durum::Buyuk:
                            o.atlanan << QStringLiteral(
                                "Logo aktarılmadı: dosya çok büyük (en çok 8 MB ve 20000 "
                                "piksel).");
                            break;
                        case logo::Durum::ResimDegil:
                            o.atlanan << QStringLiteral("Logo aktarılmadı: dosya bir resim değil.");
                            break;
                    }
                }
            }
            if (!kart.isEmpty()) {
                try {
                    kayit_dene(v, [&] {
                        v.firma_yaz(kart);
                        return 0;
                    });
                } catch (const hata::DegerHatasi& h) {
                    o.atlanan << QStringLiteral("Firma bilgileri aktarılmadı: ") + h.mesaj();
                }
            }
        }
    }

    // ---- Accounts ----
    QHash<qint64, qint64> cari_esle;
    if (!db.tablo_var(QStringLiteral("cariler")) ||
        !db.tablo_var(QStringLiteral("cari_hareketleri")))
        throw EskiDosyaHatasi(QStringLiteral(
            "Aktarılacak dosya eski Morvane programının veritabanı değil. Veri dosyasında hiçbir "
            "değişiklik yapılmadı."));
    const Kayitlar cariler =
        db.tablo(QStringLiteral("cariler"), {QStringLiteral("id")}, o.atlanan);
    {
        // Accounts of a tax number that were in the file before the import, not yet matched:
        // the n-th legacy account of a number takes the n-th of them, so a second import
        // finds each again and two legacy accounts of one number are never made one.
        QHash<QString, QList<qint64>> onceki;
        // The first legacy account of each tax number, for telling the ones after it.
        QHash<QString, QString> ilk_unvan;
        const QSet<QString> var = db.sutunlar(QStringLiteral("cariler"));
        ilerleme::Sayac sayac(QStringLiteral("Cariler aktarılıyor"), cariler.size(),
                              QStringLiteral("cari"));
        for (const Kayit& r : cariler) {
            db.dur_mu();
            sayac.ilerle();
            const auto s = [&](const char* ad) { return yok_ise_null(yazi(secimli(r, var, ad))); };
            QString unvan = yazi(r.deger(QStringLiteral("unvan")));
            // A title of blanks only is none, like an empty one.
            if (unvan.trimmed().isEmpty()) {
                if (!unvan.isEmpty())
                    o.notlar << kayit_adi(QStringLiteral("Cari"), r.deger(QStringLiteral("id")),
                                          QString()) +
                                    QStringLiteral(": ünvanı yalnız boşluktan oluşuyordu; "
                                                   "\"Adsız\" olarak aktarıldı.");
                unvan = QStringLiteral("Adsız");
            }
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
                    o.notlar << QStringLiteral("Cari ") + deger::ayrik(unvan) +
                                    QStringLiteral(": vergi numarası (") + anahtar +
                                    QStringLiteral(") ") + deger::ayrik(*ilk) +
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
                try {
                    cid = kayit_dene(v, [&] { return cari::ekle(v, kart); });
                } catch (const hata::DegerHatasi&) {
                    if (kart.deger(QStringLiteral("vergi_no")).isNull()) throw;
                    kart[QStringLiteral("vergi_no")] = QVariant();
                    cid = kayit_dene(v, [&] { return cari::ekle(v, kart); });
                }
            } catch (const hata::DegerHatasi& h) {
                o.atlanan << kayit_adi(QStringLiteral("Cari"), eski_id, unvan) + QStringLiteral(": ") +
                                 h.mesaj() + QStringLiteral(" Aktarılmadı.");
                continue;
            }
            cari_esle.insert(eski_id, cid);
            ++o.cari;
        }
    }

    // ---- Products ----
    QHash<qint64, qint64> urun_esle;
    if (db.tablo_var(QStringLiteral("urunler"))) {
        // Names are told apart as the product list tells them: "Kalem" and "KALEM" are two.
        // The first legacy product of each name, for telling a duplicate joined to it.
        QHash<QString, std::pair<qint64, QString>> ilk;
        const auto tanim = [](const Kayit& r, const QString& ad) {
            const QString kod = yazi(r.deger(QStringLiteral("kod"))).trimmed();
            return deger::ayrik(ad) +
                   (kod.isEmpty() ? QStringLiteral(" (eski kayıt ") + r.metin(QStringLiteral("id"))
                                  : QStringLiteral(" (kod ") + deger::ayrik(kod)) +
                   u')';
        };
        const Kayitlar urunler =
            db.tablo(QStringLiteral("urunler"), {QStringLiteral("id")}, o.atlanan);
        ilerleme::Sayac sayac(QStringLiteral("Ürünler aktarılıyor"), urunler.size(),
                              QStringLiteral("ürün"));
        for (const Kayit& r : urunler) {
            db.dur_mu();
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
                ok.okunamadi(QStringLiteral("Ürün ") + deger::ayrik(ad) +
                             QStringLiteral(": değer okunamadı (") + alinti(kotu) +
                             QStringLiteral("), aktarılmadı."));
                continue;
            }
            if (!sinirli_kurus(*satis) || !sinirli_kurus(*alis)) {
                o.atlanan << QStringLiteral("Ürün ") + deger::ayrik(ad) +
                                 QStringLiteral(": fiyatı işlenemeyecek kadar büyük (") +
                                 alinti(r.deger(!sinirli_kurus(*satis) ? QStringLiteral("satis_fiyati")
                                                                        : QStringLiteral("alis_fiyati"))) +
                                 QStringLiteral("), aktarılmadı.");
                continue;
            }
            QString birim = yazi(r.deger(QStringLiteral("birim")));
            if (birim.isEmpty()) birim = QStringLiteral("Adet");
            const QString pb = lira(yazi(r.deger(QStringLiteral("para_birimi"))));
            qint64 uid;
            try {
                uid = kayit_dene(v, [&] {
                    return urun::ekle(
                        v, Kayit{
                               {QStringLiteral("ad"), ad},
                               {QStringLiteral("kod"), yazi(r.deger(QStringLiteral("kod")))},
                               {QStringLiteral("birim"), birim},
                               {QStringLiteral("satis_fiyat"), satis->sabit()},
                               {QStringLiteral("alis_fiyat"), alis->sabit()},
                               {QStringLiteral("kdv"), *kdv},
                               {QStringLiteral("para"), pb},
                           });
                });
            } catch (const hata::DegerHatasi& h) {
                o.atlanan << kayit_adi(QStringLiteral("Ürün"), r.deger(QStringLiteral("id")), ad) +
                                 QStringLiteral(": ") + h.mesaj() + QStringLiteral(" Aktarılmadı.");
                continue;
            }
            urun_esle.insert(r.tam(QStringLiteral("id")), uid);
            ilk.insert(esit, {uid, tanim(r, esit)});
            ++o.urun;
        }
    }

    // ---- Invoices ----
    // Invoices saved here by (legacy account, legacy number), the year of each listed: a
    // numbered movement of the account is the own row of one of them, of its year first.
    // An empty number matches nothing.
    std::map<std::pair<qint64, QString>, QList<int>> fatura_nolari;
    // Un-numbered invoices saved here, by (legacy account, date, debit side, lira amount of
    // their ledger row): an un-numbered movement that agrees is the same document.
    std::map<std::tuple<qint64, QString, bool, qint64>, int> numarasiz;
    // Numbers the core gave to invoices that had none, in the order given.
    QStringList verilen;
    // Invoices of a known account left out: their movements stay in the ledger as rows.
    qint64 reddedilen = 0;
    if (db.tablo_var(QStringLiteral("belgeler"))) {
        const bool satir_tablosu =
            db.tablo_var(QStringLiteral("belge_satirlari")) &&
            db.sutunlar(QStringLiteral("belge_satirlari")).contains(QStringLiteral("belge_id"));
        qint64 diger = 0, iptal = 0, carisiz = 0, satirsiz = 0;
        // By their dates as read, then by their old ids: the numbers given to un-numbered
        // ones follow the dates, whatever way the dates are written.
        Kayitlar belgeler =
            db.tablo(QStringLiteral("belgeler"), {QStringLiteral("id")}, o.atlanan);
        {
            QList<std::pair<QString, qsizetype>> sira;
            for (qsizetype i = 0; i < belgeler.size(); ++i)
                sira.append({_tarih(belgeler[i].deger(QStringLiteral("tarih"))).value_or(QString()), i});
            std::stable_sort(sira.begin(), sira.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            Kayitlar sirali;
            sirali.reserve(belgeler.size());
            for (const auto& [t, i] : sira) sirali << belgeler[i];
            belgeler = std::move(sirali);
        }
        // Every document's lines in one pass over the lines table, in their old order: an old
        // file often has no index on belge_id, where a read per document would scan it whole.
        QHash<QString, Kayitlar> belge_satirlari;
        // Documents one of whose lines could not be taken, with why.
        QHash<QString, QString> okunamayan_satirli;
        if (satir_tablosu) {
            const Kayitlar hepsi = db.tablo(
                QStringLiteral("belge_satirlari"), {QStringLiteral("id")}, o.atlanan,
                [&](const QVariant& satir, const Eski::SatirHatasi& h) {
                    const QString b = belge_anahtari(
                        db.deger(QStringLiteral("belge_satirlari"), QStringLiteral("belge_id"), satir));
                    if (!b.isEmpty() && !okunamayan_satirli.contains(b)) okunamayan_satirli.insert(b, h.satirinda);
                });
            for (const Kayit& s : hepsi) {
                const QString b = belge_anahtari(s.deger(QStringLiteral("belge_id")));
                if (!b.isEmpty()) belge_satirlari[b] << s;
            }
        }
        ilerleme::Sayac sayac(QStringLiteral("Faturalar aktarılıyor"), belgeler.size(),
                              QStringLiteral("belge"));
        for (const Kayit& b : belgeler) {
            db.dur_mu();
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
            const QString ad = QStringLiteral("Fatura ") +
                               (no.isEmpty() ? QStringLiteral("(numarasız)") : deger::ayrik(no));
            const QString anahtar = belge_anahtari(b.deger(QStringLiteral("id")));
            if (const auto h = okunamayan_satirli.constFind(anahtar); h != okunamayan_satirli.cend()) {
                o.atlanan << ad + QStringLiteral(": ") + *h + QStringLiteral(", aktarılmadı.");
                ++reddedilen;
                continue;
            }
            const Kayitlar eski_satirlar = belge_satirlari.value(anahtar);
            if (eski_satirlar.isEmpty()) {
                ++satirsiz;
                continue;
            }
            const auto tarih = _tarih(b.deger(QStringLiteral("tarih")));
            if (!tarih) {
                ok.okunamadi(ad + QStringLiteral(": tarih okunamadı (") +
                             alinti(b.deger(QStringLiteral("tarih"))) + QStringLiteral(")."));
                ++reddedilen;
                continue;
            }
            Kayitlar satirlar;
            QString kotu;
            int adsiz = 0;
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
                // A line without a name takes its product's; without one it is kept as a
                // neutral line (the core would leave a nameless line out).
                QString satir_adi = yazi(s.deger(QStringLiteral("urun_adi")));
                if (satir_adi.trimmed().isEmpty() && !urun_id.isNull())
                    satir_adi =
                        v.deger(QStringLiteral("SELECT ad FROM urun WHERE id=?"), {urun_id}).toString();
                if (satir_adi.trimmed().isEmpty()) {
                    satir_adi = QStringLiteral("Adsız kalem");
                    ++adsiz;
                }
                satirlar << Kayit{
                    {QStringLiteral("ad"), satir_adi},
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
                ++reddedilen;
                continue;
            }
            try {
                const auto kur = sayi(b.deger(QStringLiteral("kur")));
                if (!kur) {
                    ok.okunamadi(ad + QStringLiteral(": kur okunamadı (") +
                                 alinti(b.deger(QStringLiteral("kur"))) + QStringLiteral(")."));
                    ++reddedilen;
                    continue;
                }
                const QString pb = lira(yazi(b.deger(QStringLiteral("para_birimi"))));
                // A foreign invoice without its rate is never booked at a rate nobody gave.
                if (pb != u"TRY" && kur->sifir()) {
                    o.atlanan << ad + QStringLiteral(": ") + pb +
                                     QStringLiteral(" faturasının kuru yok, aktarılmadı.");
                    ++reddedilen;
                    continue;
                }
                const QString yon =
                    tip == u"fatura" ? QStringLiteral("satis") : QStringLiteral("alis");
                const qint64 cid = cari_esle.value(eski_cari.toLongLong());
                // The same number on this account in another year only is another document:
                // it keeps the number with its year after it. In the same year it is the
                // same document entered twice, which the core refuses.
                QString kayit_no = no;
                if (!no.isEmpty()) {
                    QStringList yillar;
                    for (const Kayit& y :
                         v.q(QStringLiteral("SELECT substr(tarih, 1, 4) AS yil FROM fatura WHERE "
                                            "no=? AND yon=? AND cari_id=? AND durum<>'iptal'"),
                             {no, yon, cid}))
                        yillar << y.metin(QStringLiteral("yil"));
                    if (!yillar.isEmpty() && !yillar.contains(tarih->left(4))) {
                        kayit_no = no + u'/' + tarih->left(4);
                        yillar.removeDuplicates();
                        o.notlar << ad + QStringLiteral(" (") + tarih->left(4) +
                                        QStringLiteral("): bu numara carinin ") +
                                        yillar.join(QStringLiteral(", ")) +
                                        QStringLiteral(
                                            " yılındaki faturasında da var; başka yılın belgesi "
                                            "olduğu için ") +
                                        kayit_no + QStringLiteral(" numarasıyla aktarıldı.");
                    }
                }
                Kayit f{
                    {QStringLiteral("yon"), yon},
                    {QStringLiteral("cari_id"), cid},
                    {QStringLiteral("tarih"), *tarih},
                    {QStringLiteral("no"), kayit_no},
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
                    fatura_nolari[{eski_cari.toLongLong(), no}] << tarih->left(4).toInt();
                } else if (const auto h = v.q1(
                               QStringLiteral(
                                   "SELECT borc, alacak FROM hareket WHERE fatura_id=? LIMIT 1"),
                               {fid})) {
                    const qint64 borc = h->tam(QStringLiteral("borc"));
                    const qint64 alacak = h->tam(QStringLiteral("alacak"));
                    ++numarasiz[{eski_cari.toLongLong(), *tarih, borc != 0,
                                 borc != 0 ? borc : alacak}];
                }
                if (adsiz)
                    o.notlar << ad + QStringLiteral(": ") + QString::number(adsiz) +
                                    QStringLiteral(" kalemin adı yoktu; \"Adsız kalem\" adıyla "
                                                   "aktarıldı.");
                ++o.fatura;
            } catch (const hata::DegerHatasi& h) {
                o.atlanan << ad + QStringLiteral(": ") + h.mesaj();
                ++reddedilen;
            }
        }
        if (diger)
            o.atlanan << QString::number(diger) +
                             QStringLiteral(
                                 " teklif / sipariş / irsaliye aktarılmadı (bu sürümde yok).");
        ok.sayili(iptal, QStringLiteral("iptal edilmiş fatura aktarılmadı."));
        ok.sayili(carisiz, QStringLiteral("fatura, carisi bulunamadığı için aktarılmadı."));
        ok.sayili(satirsiz, QStringLiteral("fatura, satırı olmadığı için aktarılmadı."));
        if (reddedilen)
            o.atlanan << QStringLiteral(
                "Aktarılmayan faturaların eski cari hareketleri cari hesaplarda ayrı satır olarak "
                "duruyor.");
        if (!verilen.isEmpty())
            o.notlar << QString::number(verilen.size()) +
                            QStringLiteral(" numarasız satış faturasına numara verildi: ") +
                            araliklar(verilen) + u'.';
    }

    // ---- Account movements ----
    {
        qint64 carisiz = 0, sifir = 0, turu_yok = 0;
        const bool sekil_var = db.sutunlar(QStringLiteral("cari_hareketleri"))
                                   .contains(QStringLiteral("tahsilat_sekli"));
        // The movements are read twice in one order, never held: once for those that may be
        // an invoice's own row, then to book them.
        const QString tablo = QStringLiteral("cari_hareketleri");
        const QStringList sira{QStringLiteral("tarih"), QStringLiteral("id")};
        struct Aday {
            qsizetype i;
            qint64 cari;
            QString no;
            int yil;
        };
        QList<Aday> adaylar;
        {
            qsizetype i = 0;
            db.akit(tablo, sira, o.atlanan, [&](const Kayit& h) {
                const qsizetype n = i++;
                const QString tip = yazi(h.deger(QStringLiteral("hareket_tipi")));
                const QString no = yazi(h.deger(QStringLiteral("belge_no")));
                if ((tip != u"borc" && tip != u"alacak") || no.isEmpty()) return;
                const qint64 cari = h.tam(QStringLiteral("cari_id"));
                if (fatura_nolari.find({cari, no}) == fatura_nolari.end()) return;
                const auto t = _tarih(h.deger(QStringLiteral("tarih")));
                db.tut(64 + 2 * no.size());
                adaylar.append({n, cari, no, t ? t->left(4).toInt() : -1});
            });
        }
        // The numbered movements that are a saved invoice's own row: each invoice takes at
        // most one movement of its account and number, one of its own year first.
        QSet<qsizetype> faturanin;
        for (const bool ayni_yil : {true, false}) {
            for (const Aday& a : std::as_const(adaylar)) {
                if (faturanin.contains(a.i)) continue;
                const auto f = fatura_nolari.find({a.cari, a.no});
                if (f->second.isEmpty()) continue;
                const qsizetype j = ayni_yil ? f->second.indexOf(a.yil) : 0;
                if (j < 0) continue;
                f->second.removeAt(j);
                faturanin.insert(a.i);
            }
        }
        adaylar.clear();
        ilerleme::Sayac sayac(QStringLiteral("Cari hareketleri aktarılıyor"), db.say(tablo),
                              QStringLiteral("hareket"));
        qsizetype i = 0;
        QStringList ikinci_atlanan;
        db.akit(tablo, sira, ikinci_atlanan, [&](const Kayit& h) {
            const qsizetype n = i++;
            db.dur_mu();
            sayac.ilerle();
            const qint64 eski_cari = h.tam(QStringLiteral("cari_id"));
            if (!cari_esle.contains(eski_cari)) {
                ++carisiz;
                return;
            }
            const QString tip = yazi(h.deger(QStringLiteral("hareket_tipi")));
            const QString no = yazi(h.deger(QStringLiteral("belge_no")));
            if (faturanin.contains(n)) return;
            static const QHash<QString, QString> ETIKET = {
                {QStringLiteral("borc"), QStringLiteral("Borç dekontu")},
                {QStringLiteral("alacak"), QStringLiteral("Alacak dekontu")},
                {QStringLiteral("tahsilat"), QStringLiteral("Tahsilat")},
                {QStringLiteral("odeme"), QStringLiteral("Ödeme")},
            };
            if (!ETIKET.contains(tip)) {
                ++turu_yok;
                return;
            }
            const QString satir = QStringLiteral("Cari hareketi ") + h.metin(QStringLiteral("id"));
            const auto tutar = sayi(h.deger(QStringLiteral("tutar")));
            if (!tutar) {
                ok.okunamadi(satir + QStringLiteral(": tutar okunamadı (") +
                             alinti(h.deger(QStringLiteral("tutar"))) + QStringLiteral(")."));
                return;
            }
            const auto sk = sinirli_kurus(*tutar);
            if (!sk) {
                o.atlanan << satir + QStringLiteral(": tutar işlenemeyecek kadar büyük (") +
                                 alinti(h.deger(QStringLiteral("tutar"))) +
                                 QStringLiteral("), aktarılmadı.");
                return;
            }
            const qint64 k = *sk;
            if (k == 0) {
                ++sifir;
                return;
            }
            const auto tarih = _tarih(h.deger(QStringLiteral("tarih")));
            if (!tarih) {
                ok.okunamadi(satir + QStringLiteral(": tarih okunamadı (") +
                             alinti(h.deger(QStringLiteral("tarih"))) + QStringLiteral(")."));
                return;
            }
            if ((tip == u"borc" || tip == u"alacak") && no.isEmpty()) {
                const auto es = numarasiz.find({eski_cari, *tarih, tip == u"borc", k});
                if (es != numarasiz.end() && es->second > 0) {
                    --es->second;
                    ++o.eslesen;
                    return;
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
        }, true);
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
        if (!db.tablo_var(tablo)) continue;
        const QSet<QString> var = db.sutunlar(tablo);
        for (const Kayit& r : db.tablo(tablo, {}, o.atlanan)) {
            db.dur_mu();
            QString ad = yazi(r.deger(QString::fromLatin1(t.ad_sutunu))).trimmed();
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
            const auto sk = sinirli_kurus(*bakiye);
            if (!sk) {
                o.atlanan << QStringLiteral("Hesap ") + ad +
                                 QStringLiteral(": bakiye işlenemeyecek kadar büyük (") +
                                 alinti(r.deger(QStringLiteral("bakiye"))) +
                                 QStringLiteral("), hesap aktarılmadı.");
                continue;
            }
            const qint64 k = *sk;
            const QString tur = QString::fromLatin1(t.tur);
            // A currency that is none is never guessed, neither for a new account nor for a
            // balance booked into one.
            QString pb;
            if (!para::kod_temizle(lira(yazi(r.deger(QStringLiteral("para_birimi")))), &pb)) {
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
            try {
                kayit_dene(v, [&] {
                    return odeme::hesap_ekle(
                        v,
                        Kayit{
                            {QStringLiteral("tur"), tur},
                            {QStringLiteral("ad"), ad},
                            {QStringLiteral("iban"), yok_ise_null(yazi(secimli(r, var, "iban")))},
                            {QStringLiteral("para"), pb},
                        },
                        k);
                });
            } catch (const hata::DegerHatasi& h) {
                o.atlanan << QStringLiteral("Hesap ") + ad + QStringLiteral(": ") + h.mesaj() +
                                 QStringLiteral(" Aktarılmadı.");
                continue;
            }
            ++o.hesap;
        }
    }

    // ---- Cheques and notes still in the portfolio ----
    static const std::pair<const char*, const char*> EVRAK_TABLOLARI[] = {{"cekler", "çek"},
                                                                          {"senetler", "senet"}};
    for (const auto& [tablo, ad] : EVRAK_TABLOLARI) {
        const QString t = QString::fromLatin1(tablo);
        if (!db.tablo_var(t) || !db.sutunlar(t).contains(QStringLiteral("durum"))) continue;
        const QString sql =
            t == u"cekler"
                ? QStringLiteral("SELECT COUNT(*) AS n FROM cekler WHERE durum='portfoyde'")
                : QStringLiteral("SELECT COUNT(*) AS n FROM senetler WHERE durum='portfoyde'");
        qint64 n = 0;
        try {
            n = db.ham(t, sql).value(0).tam(QStringLiteral("n"));
        } catch (const Eski::CokUzun&) {
        }
        if (n)
            o.atlanan << QStringLiteral("Portföyde ") + QString::number(n) + u' ' +
                             QString::fromUtf8(ad) +
                             QStringLiteral(" var; tahsilat ekranından çek / senet olarak girin.");
    }

    // ---- Balance comparison ----
    ilerleme::bildir(QStringLiteral("Bakiyeler karşılaştırılıyor…"));
    for (const Kayit& r : cariler) {
        const qint64 eski_id = r.tam(QStringLiteral("id"));
        if (!cari_esle.contains(eski_id)) continue;
        const auto eski = sayi(r.deger(QStringLiteral("bakiye")));
        if (!eski) {
            ok.okunamadi(QStringLiteral("Cari ") +
                         deger::ayrik(yazi(r.deger(QStringLiteral("unvan")))) +
                         QStringLiteral(": eski bakiye okunamadı (") +
                         alinti(r.deger(QStringLiteral("bakiye"))) +
                         QStringLiteral("), karşılaştırılmadı."));
            continue;
        }
        const auto sk = sinirli_kurus(*eski);
        if (!sk) {
            o.atlanan << QStringLiteral("Cari ") +
                             deger::ayrik(yazi(r.deger(QStringLiteral("unvan")))) +
                             QStringLiteral(": eski bakiye işlenemeyecek kadar büyük (") +
                             alinti(r.deger(QStringLiteral("bakiye"))) +
                             QStringLiteral("), karşılaştırılmadı.");
            continue;
        }
        const qint64 eski_k = *sk;
        const qint64 yeni_k = cari::bakiye(v, cari_esle.value(eski_id));
        if (eski_k != yeni_k)
            o.farklar << Fark{yazi(r.deger(QStringLiteral("unvan"))), eski_k, yeni_k};
    }

    o.cevrilen = db.cevrilen();
    if (o.cevrilen)
        o.notlar << QString::number(o.cevrilen) +
                        QStringLiteral(" metin Windows Türkçe kod sayfasında (1254) yazılmıştı; "
                                       "Türkçe harfleriyle çevrilerek aktarıldı.");
    o.atlanan << db.uyarilar;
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

Ozet aktar(veri::Veri& v, const QString& yol, bool firma_bilgisi,
           const std::atomic<bool>* vazgec) {
    Eski db(yol, vazgec);
    const QString iz = parmak_izi(yol);
    Ozet o = v.islem([&] {
        Ozet r = aktar_govde(v, db, yol, iz, firma_bilgisi);
        db.dur_mu();
        ilerleme::bildir(QStringLiteral("Veri dosyasına yazılıyor…"));
        return r;
    });
    db.kapat();
    return o;
}

}  // namespace aktar_eski
