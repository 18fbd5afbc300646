// Year files of a company.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <algorithm>

#include <sqlite3.h>

#include "cekirdek/deger.h"
#include "cekirdek/disk.h"
#include "cekirdek/donem.h"
#include "cekirdek/ic.h"
#include "cekirdek/yedek.h"

namespace donem {

QString yil_disi_uyarisi(veri::Veri& v, const QString& tarih, const QString& ad) {
    // The year is compared as text by the first four characters: with working year "2024",
    // "2025-01-03" gives "2025" and so the warning. The date itself is not checked, so text in
    // another format is warned about too.
    const QString t = tarih.isEmpty() ? veri::bugun() : tarih;
    const QString yil =
        v.deger(QStringLiteral("SELECT deger FROM meta WHERE anahtar='calisma_yili'")).toString();
    if (yil.isEmpty() || t.left(4) == yil) return {};
    return ad + QStringLiteral(
                    " tarihi çalışma yılı (%1) dışında. Başka yıla ait kayıt o yılın "
                    "dosyasına girilmelidir.")
                    .arg(yil);
}

namespace {

constexpr Qt::CaseSensitivity DOSYA_DUYARLI =
#ifdef Q_OS_WIN
    Qt::CaseInsensitive;
#else
    Qt::CaseSensitive;
#endif

QStringList kovd_dosyalari(const QString& klasor) {
    QStringList l;
    QDir d(klasor);
    // QDir::System also lets in broken links and special files. The users of this list drop them
    // later with their own isFile tests.
    for (const QFileInfo& fi : d.entryInfoList(QDir::Files | QDir::System)) {
        const QString ad = fi.fileName();
        if (ad.startsWith('.')) continue;
        if (!ad.endsWith(veri::UZANTI, DOSYA_DUYARLI)) continue;
        l << fi.absoluteFilePath();
    }
    return l;
}

// Accepts an optional sign and blanks around the digits. When the pattern fails, `n` is left
// untouched; when it matches but the number does not fit an int, as with "99999999999", `n`
// becomes 0 and the result is false. Read `n` only after true.
bool tam_sayi_mi(const QString& s, int* n = nullptr) {
    static const QRegularExpression re(R"(^\s*[+-]?\d+\s*$)");
    if (!re.match(s).hasMatch()) return false;
    bool tamam = false;
    const int x = s.trimmed().toInt(&tamam);
    if (n) *n = x;
    return tamam;
}

}  // namespace

bool ayni_yol(const QString& a, const QString& b) { return veri::ayni_yol(a, b); }

// ---- New company ------------------------------------------------------------------

namespace {

const QString YENI_EK = QStringLiteral(".yeni.yaziliyor");

// The suffixes SQLite gives its side files: the write-ahead log, its shared-memory index and the
// rollback journal.
constexpr const char* YAN[] = {"-wal", "-shm", "-journal"};

// Results are ignored on purpose of the normal case: most of these names do not exist.
void yeni_gecici_sil(const QString& gecici) {
    QFile::remove(gecici);
    for (const char* ek : YAN) QFile::remove(gecici + QLatin1String(ek));
}

}  // namespace

// The name depends on the target alone, so a later try for the same company finds what an
// interrupted one left. It lies in the target's folder, so the final rename stays within one
// folder.
QString yeni_gecici_yolu(const QString& yol) { return veri::mutlak_yol(yol) + YENI_EK; }

// Works in this order: write the card into the temporary file, fold the log in, close, check,
// rename, open under the final name. The checks come after the closing because only then is the
// main file complete by itself.
std::shared_ptr<veri::Veri> yeni_firma(const QString& yol, const Kayit& kart) {
    const QString hedef = veri::mutlak_yol(yol);
    const auto dolu = [&] {
        // exists() follows a link and says no for a broken one, yet the name is taken all the
        // same, hence the second test.
        const QFileInfo fi(hedef);
        return fi.exists() || fi.isSymLink();
    };
    const QString dolu_mesaj =
        QStringLiteral("Bu adla bir veri dosyası zaten var:\n") + QDir::toNativeSeparators(hedef);
    const QString eksik = QStringLiteral(
        "Yeni firmanın dosyası diske eksiksiz yazılamadı (disk dolu ya da disk hatası). Yer "
        "açıp yeniden deneyin.");
    if (dolu()) throw hata::DegerHatasi(dolu_mesaj);
    const QString gecici = yeni_gecici_yolu(hedef);
    // A leftover must go before the opening, or the new company would be built on a half-written
    // one or beside its old log.
    yeni_gecici_sil(gecici);
    try {
        {
            veri::Veri n(gecici);
            // The file is closed before the outer handler deletes it, since Windows does not
            // delete a file that is still open in the usual way.
            try {
                n.firma_yaz(kart);
                // The log folded into the file here, where a failure is told: the rename
                // must not leave the card in a log under the temporary's name.
                const std::optional<Kayit> c = n.q1("PRAGMA wal_checkpoint(TRUNCATE)");
                // The first column of the answer is SQLite's busy flag: anything but 0 means the
                // checkpoint was blocked and part of the data may still be in the log.
                if (!c || c->at(0).toLongLong() != 0) throw hata::Hata(eksik);
            } catch (...) {
                n.kapat();
                throw;
            }
            n.kapat();
        }
        // A side file with bytes in it after closing means the main file may lack something. A
        // missing one has size 0 and passes. "-shm" is left out because it holds only an index of
        // the log, no data of its own.
        for (const char* ek : {"-wal", "-journal"})
            if (QFileInfo(gecici + QLatin1String(ek)).size() > 0) throw hata::Hata(eksik);
        if (!yedek::dogrula(gecici)) throw hata::Hata(eksik);
        // Asked again just before the rename, because the name may have been taken while the file
        // was being built.
        if (dolu()) throw hata::DegerHatasi(dolu_mesaj);
        yedek::yerine_koy(gecici, hedef);
        yeni_gecici_sil(gecici);  // side files the closing left empty
    } catch (...) {
        yeni_gecici_sil(gecici);
        throw;
    }
    try {
        return std::make_shared<veri::Veri>(hedef, veri::Veri::Acilis::VarOlan);
    } catch (...) {
        // Only just put there by this call: nothing is left of a company not made.
        yeni_firmayi_kaldir(hedef);
        throw;
    }
}

void yeni_firmayi_kaldir(const QString& yol) {
    const QString hedef = veri::mutlak_yol(yol);
    QFile::remove(hedef);
    for (const char* ek : YAN) QFile::remove(hedef + QLatin1String(ek));
    // `yeni_firma` calls this while handling an error. An exception leaving here would take the
    // place of the one that tells the user what went wrong.
    try {
        disk::klasoru_esitle(QFileInfo(hedef).absolutePath());
    } catch (const std::exception&) {
    }
}

void yarim_kalanlari_temizle(const QStringList& klasorler) {
    QStringList yedek_klasorleri = yedek::onayli_klasorler();
    for (const QString& k : klasorler) {
        if (k.isEmpty() || !QFileInfo(k).isDir()) continue;
        // Added without asking whether it exists. The same folder can also be among the confirmed
        // ones, which is why duplicates are removed before the last loop.
        yedek_klasorleri << QDir(k).filePath(QStringLiteral("Yedekler"));
        QStringList onarilan;
        // Hidden files are listed too, unlike in `kovd_dosyalari`, so a temporary with a hidden
        // name is not missed. The list is complete before the loop starts, so deleting files does
        // not disturb it.
        for (const QFileInfo& fi : QDir(k).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            const auto g = yedek::gecici_adi(fi.fileName());
            if (!g) continue;
            switch (g->tur) {
                case yedek::Gecici::YeniFirma:
                case yedek::Gecici::TemizKopya:
                    QFile::remove(fi.absoluteFilePath());
                    break;
                case yedek::Gecici::Kurtarma:
                case yedek::Gecici::GeriYukleme:
                case yedek::Gecici::Saklanan:
                    // Several temporaries can belong to one data file. The call deals with the
                    // owner's temporaries together, so each owner is handed over once per folder.
                    if (!onarilan.contains(g->sahibi)) {
                        onarilan << g->sahibi;
                        yedek::geri_gecicilerini_sil(QDir(k).filePath(g->sahibi));
                    }
                    break;
                case yedek::Gecici::YilDosyasi:  // its year's opening finishes or removes it
                case yedek::Gecici::Yedek:       // with the backup folders below
                    break;
            }
        }
    }
    yedek_klasorleri.removeDuplicates();
    for (const QString& k : yedek_klasorleri) yedek::yedek_gecicilerini_sil(k);
}

// A null gives no value, but a stored empty text gives an empty text. Callers that need real
// content have to test for both, as `hazirla` does.
std::optional<QString> _meta(veri::Veri& v, const QString& anahtar) {
    const QVariant d = v.deger("SELECT deger FROM meta WHERE anahtar=?", {anahtar});
    if (d.isNull()) return std::nullopt;
    return d.toString();
}

// Whatever type comes in is stored as text, so `_meta` reads back the same form.
void _meta_yaz(veri::Veri& v, const QString& anahtar, const QVariant& deger) {
    v.yaz("INSERT OR REPLACE INTO meta (anahtar, deger) VALUES (?, ?)", {anahtar, deger.toString()});
}

namespace {

// Year estimate from the newest dated rows; `q1` runs one statement, first row or none.
int _tahmini_yil(const std::function<std::optional<Kayit>(const QString&)>& q1) {
    return veri::tahmini_yil(q1);
}

}  // namespace

// Returns the company code and the working year, filling in whichever is missing. The first call
// on a file can therefore write to it; once both are stored, later calls only read. `yil` and
// `firma_kod` go through here and can write for the same reason.
std::pair<QString, int> hazirla(veri::Veri& v) {
    auto kod = _meta(v, "firma_kod");
    auto yil_ = _meta(v, "calisma_yili");
    if (!kod || kod->isEmpty() || !yil_ || yil_->isEmpty()) {
        v.islem([&] {
            if (!kod || kod->isEmpty()) {
                // Id128 gives 32 hex digits without braces or dashes.
                kod = QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128));
                _meta_yaz(v, "firma_kod", *kod);
            }
            if (!yil_ || yil_->isEmpty()) {
                yil_ = QString::number(_tahmini_yil([&](const QString& s) { return v.q1(s); }));
                _meta_yaz(v, "calisma_yili", *yil_);
            }
        });
    }
    int n = 0;
    // A year that is present but unreadable is refused, not replaced by an estimate: " 2024 " is
    // taken as 2024, while "2024a" throws.
    if (!tam_sayi_mi(*yil_, &n))
        throw hata::DegerHatasi(QStringLiteral("Veri dosyasının çalışma yılı okunamadı: %1").arg(*yil_));
    return {*kod, n};
}

int yil(veri::Veri& v) { return hazirla(v).second; }
QString firma_kod(veri::Veri& v) { return hazirla(v).first; }

namespace {

// At most `en_fazla` characters of one text cell of a file that is not open, read
// through the incremental blob interface: a hostile file with a huge text costs no more
// than its first pages. No value when the row or the cell is missing.
std::optional<QString> metin_basi(veri::Baglanti& b, const char* tablo, const char* sutun,
                                  qint64 satir, int en_fazla) {
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(b.db(), "main", tablo, sutun, satir, 0, &blob) != SQLITE_OK) {
        // After a failed open the handle is null, and closing a null handle does nothing.
        sqlite3_blob_close(blob);
        // Not text (a number, a null) or no such row: small enough to read the plain way.
        const auto r = b.q1(QStringLiteral("SELECT typeof(%1) AS t, CASE WHEN typeof(%1) IN "
                                           "('integer','real') THEN %1 END AS d FROM %2 WHERE "
                                           "rowid=?")
                                .arg(QLatin1String(sutun), QLatin1String(tablo)),
                            {satir});
        if (!r) return std::nullopt;
        // A stored number comes back as its digits, the integer 2024 as "2024". A null comes back
        // as an empty text, unlike a missing row, which gives no value.
        return r->deger(QStringLiteral("d")).toString();
    }
    const int boyut = sqlite3_blob_bytes(blob);
    // A character takes at most four bytes in UTF-8, so a limit of 200 reads up to 800 bytes,
    // enough for 200 characters of any kind. Plain letters give more than that, and the surplus is
    // cut below.
    const int oku = qMin(boyut, en_fazla * 4);
    QByteArray tampon(oku, Qt::Uninitialized);
    const int rc = oku > 0 ? sqlite3_blob_read(blob, tampon.data(), oku, 0) : SQLITE_OK;
    sqlite3_blob_close(blob);
    if (rc != SQLITE_OK) return std::nullopt;
    // A character cut at the end of the read is dropped.
    QString t = QString::fromUtf8(tampon);
    if (oku < boyut)
        while (!t.isEmpty() && t.back() == QChar::ReplacementCharacter) t.chop(1);
    if (t.size() > en_fazla) t.truncate(en_fazla);
    // The limit counts UTF-16 units, so the cut can fall inside a surrogate pair; the half left
    // over is dropped.
    if (!t.isEmpty() && t.back().isHighSurrogate()) t.chop(1);
    return t;
}

// A value of a key table ("meta", "ayar"), bounded as above.
QString anahtar_degeri(veri::Baglanti& b, const char* tablo, const char* anahtar, int en_fazla) {
    // Only the row number is fetched here. The value itself goes through `metin_basi`, which keeps
    // its length bounded.
    const auto r = b.q1(QStringLiteral("SELECT rowid FROM %1 WHERE anahtar=?").arg(QLatin1String(tablo)),
                        {QString::fromLatin1(anahtar)});
    // A missing key looks the same as an empty value, and `dosya_bilgi` treats the two alike.
    if (!r) return {};
    return metin_basi(b, tablo, "deger", r->at(0).toLongLong(), en_fazla).value_or(QString());
}

}  // namespace

// Every std::exception on the way ends as no value, so one damaged file drops out of a list
// instead of stopping it.
std::optional<Kayit> dosya_bilgi(const QString& yol_, veri::Baglanti::Kip kip) {
    const QString yol = veri::mutlak_yol(yol_);
    try {
        if (!QFileInfo(yol).isFile()) return std::nullopt;
        veri::Baglanti b(yol, kip);
        b.adim_siniri(veri::EN_COK_ADIM);
        if (!veri::bizim_dosya(b)) return std::nullopt;
        // Other files are read in bounded pieces only: a title of any length costs its first
        // characters, so a hostile file cannot stall the lists that show it.
        QHash<QString, QString> meta;
        for (const char* k : {"calisma_yili", "firma_kod"})
            meta[QString::fromLatin1(k)] = anahtar_degeri(b, "meta", k, EN_UZUN_KOD);
        const QString unvan =
            metin_basi(b, "firma", "unvan", 1, EN_UZUN_UNVAN).value_or(QString()).trimmed();
        QHash<QString, QString> ayar;
        for (const char* k : {"kullanici_adi", "kullanici_sifre", "acilis_sifre"})
            ayar[QString::fromLatin1(k)] = anahtar_degeri(b, "ayar", k, EN_UZUN_KOD);
        int yil_ = 0;
        const QString y = meta.value("calisma_yili");
        // An estimated year is only returned here, whereas `hazirla` also stores it.
        if (y.isEmpty())
            yil_ = _tahmini_yil([&](const QString& s) { return b.q1(s); });
        else if (!tam_sayi_mi(y, &yil_))
            return std::nullopt;
        QString kod = meta.value("firma_kod");
        // A file without a code gets one made from its own path, so in `firmalar` it stands as a
        // company of its own and is not merged with other files that lack a code.
        if (kod.isEmpty()) kod = QStringLiteral("dosya:") + yol.toLower();
        QString ad = unvan;
        if (ad.isEmpty()) {
            // "Deneme 2024.kovd" becomes "Deneme 2024" and then "Deneme". The blank is required,
            // so a file named just "2024.kovd" keeps its name.
            static const QRegularExpression son_yil(R"(\s+\d{4}$)");
            ad = QFileInfo(yol).completeBaseName();
            ad.remove(son_yil);
        }
        Kayit k;
        k["yol"] = yol;
        k["kod"] = kod;
        k["yil"] = yil_;
        k["unvan"] = ad;
        k["kullanici"] = ayar.value("kullanici_adi");
        k["eski_sifre"] = !ayar.value("acilis_sifre").isEmpty();
        // True only for the stored marker. A file with no password entry at all gives false.
        k["parolasiz"] = ayar.value("kullanici_sifre") == PAROLASIZ;
        return k;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QStringList aday_dosyalar(const QStringList& klasorler, const QStringList& ek_yollar) {
    // Extra paths come first, so they keep their place ahead of the folders' files and win when
    // the same file turns up twice.
    QStringList aday = ek_yollar;
    for (const QString& k : klasorler)
        if (!k.isEmpty() && QFileInfo(k).isDir()) aday << kovd_dosyalari(k);
    QStringList sonuc;
    QSet<QString> gorulen;
    for (const QString& a : aday) {
        if (a.isEmpty()) continue;
        const QFileInfo fi(a);
        if (!fi.isFile()) continue;
        if (a.endsWith(QStringLiteral("_SON") + veri::UZANTI)) continue;
        // Compared by identity, not by spelling, so two ways of writing one path count as one
        // file.
        const QString kimlik = veri::yol_kimligi(a);
        if (gorulen.contains(kimlik)) continue;
        // Applies to the extra paths as well: a file lying directly in a folder of this name, in
        // upper or lower case, is not offered.
        if (QFileInfo(fi.absolutePath()).fileName().toLower() == QLatin1String("yedekler")) continue;
        gorulen.insert(kimlik);
        sonuc << veri::mutlak_yol(a);
    }
    return sonuc;
}

// Groups the files by company code. Files that cannot be summarised are passed over, so each
// company in the result has at least one year.
QList<Firma> firmalar(const QStringList& yollar) {
    QList<Firma> l;
    for (const QString& y : yollar) {
        const auto b = dosya_bilgi(y);
        if (!b) continue;
        const QString kod = b->metin("kod");
        auto it = std::find_if(l.begin(), l.end(), [&](const Firma& f) { return f.kod == kod; });
        if (it == l.end()) {
            l.append(Firma{kod, b->metin("unvan"), {}});
            it = l.end() - 1;
        }
        int en = 0;
        for (const YilGirdisi& g : it->yillar) en = std::max(en, g.yil);
        const int yil_ = int(b->tam("yil"));
        // The title follows the newest year seen so far. With 2023 "A", 2024 "B" and 2022 "C" in
        // that order, it becomes "A", then "B", and stays "B" because 2022 is below 2024. On equal
        // years the later file wins.
        if (yil_ >= en) it->unvan = b->metin("unvan");
        it->yillar.append(YilGirdisi{yil_, b->metin("yol"), b->metin("kullanici"), b->deger("parolasiz").toBool(),
                                     b->deger("eski_sifre").toBool()});
    }
    for (Firma& f : l)
        std::sort(f.yillar.begin(), f.yillar.end(), [](const YilGirdisi& a, const YilGirdisi& b) {
            // Newest year first; the path settles equal years, so the order does not depend on how
            // the files were found.
            if (a.yil != b.yil) return a.yil > b.yil;
            return a.yol < b.yol;
        });
    std::stable_sort(l.begin(), l.end(), [](const Firma& a, const Firma& b) {
        return veri::tr_once(a.unvan, b.unvan);
    });
    return l;
}

QList<std::pair<int, QString>> yil_dosyalari(veri::Veri& v) {
    // Must come before the files are read: it stores a code if the open file has none. Without
    // that, the file's summary would carry a code made from its path and match nothing.
    const QString kod = firma_kod(v);
    QList<std::pair<int, QString>> l;
    bool acik_var = false;
    for (const QString& y : kovd_dosyalari(QFileInfo(v.yol).absolutePath())) {
        // The open file is read in place beside its log; the others as received files.
        const auto b = dosya_bilgi(y, ayni_yol(y, v.yol) ? veri::Baglanti::Kip::SaltOku
                                                         : veri::Baglanti::Kip::SaltOkuSabit);
        if (!b || b->metin("kod") != kod) continue;
        l.append({int(b->tam("yil")), b->metin("yol")});
        if (ayni_yol(b->metin("yol"), v.yol)) acik_var = true;
    }
    // The open file is in the result even when the listing passed it over or its summary could not
    // be read.
    if (!acik_var) l.append({yil(v), v.yol});
    // Oldest year first, then by path, the reverse of the year order in `firmalar`.
    std::sort(l.begin(), l.end());
    return l;
}

QString onceki_yil_yolu(veri::Veri& v) {
    // First the company's file for the year before, in the same folder.
    // Backup copies (last-state or dated) that lie there are never the previous year.
    static const QRegularExpression yedek_adi(R"((_SON|_\d{8}_\d{6}(_[a-z_]+)?)\.kovd$)",
                                              QRegularExpression::CaseInsensitiveOption);
    const int y = yil(v);
    for (const auto& [yy, yol] : yil_dosyalari(v))
        if (yy == y - 1 && !yedek_adi.match(QFileInfo(yol).fileName()).hasMatch()) return yol;
    // Else the name stored at the carry-over: only a bare file name in the same
    // folder, of the same company, that exists.
    const auto ad = _meta(v, "onceki_yil_dosya");
    if (!ad || ad->isEmpty()) return {};
    if (ad->contains('/') || ad->contains('\\') || ad->contains(':') || *ad == "." || *ad == "..") return {};
    const QString yol = QDir(QFileInfo(v.yol).absolutePath()).filePath(*ad);
    // The open file must not count as its own previous year.
    if (!QFileInfo(yol).isFile() || ayni_yol(yol, v.yol)) return {};
    const auto b = dosya_bilgi(yol);
    // Only the company is compared here, not the year: the stored name is followed even if that
    // file belongs to a year other than the one before.
    if (!b || b->metin("kod") != firma_kod(v)) return {};
    return yol;
}

// Chooses among three messages. For working year 2024: a 2025 file that already exists is named,
// whatever the day; otherwise up to 2024-12-31 the text says when the carry-over will be offered,
// and from 2025-01-01 on that it can be done.
QString devir_bilgisi(veri::Veri& v, const QDate& bugun) {
    const int y = yil(v), n = y + 1;
    const QString sonraki = devredilmis_mi(v, n);
    if (!sonraki.isEmpty())
        return QStringLiteral(
                   "%1 yılı açıldı (%2). %3 yılında sonradan yapılan değişiklikler için %1 "
                   "yılının dosyasında Dosya › Devri yenile'yi kullanın.")
            .arg(n)
            .arg(deger::ayrik(QFileInfo(sonraki).fileName()))
            .arg(y);
    const QDate ilk_gun(n, 1, 1);
    if (bugun < ilk_gun)
        return QStringLiteral(
                   "%1 yılının %2 yılına devri yıl bitince sunulur: %3 tarihinden itibaren "
                   "giriş ekranında (Dosya › Yıl / firma değiştir) \"%2 yılına devret\" "
                   "düğmesiyle.")
            .arg(y)
            .arg(n)
            .arg(ilk_gun.toString(QStringLiteral("dd.MM.yyyy")));
    return QStringLiteral(
               "%1 yılı bitti: %2 yılına devir yapılabilir. Giriş ekranında (Dosya › Yıl / "
               "firma değiştir) \"%2 yılına devret\" düğmesine basın.")
        .arg(y)
        .arg(n);
}

}  // namespace donem
