/*
 * Writes workbooks through libxlsxwriter and reads them back with minizip and QXmlStreamReader. A
 * Yazici gathers sheets and cells, then kaydet closes the workbook under a temporary name, checks
 * the finished archive with the reader's own archive code and moves it to its destination. An
 * Okuyucu holds the archive's bytes in memory, indexes its entries and resolves the list of
 * worksheets when it is built; shared strings and styles follow on the first sheet read. A sheet
 * then flows in pieces through ParcaAkisi (size limits, checksum), MetinKirpici (long text cut)
 * and Xml into rows, which duzenle sorts and merges. Parts are unpacked one at a time through a
 * single archive handle, so one must be finished before the next is opened.
 */
#include "cekirdek/xlsx.h"

#include "cekirdek/deger.h"
#include "cekirdek/disk.h"
#include "cekirdek/ic.h"
#include "cekirdek/ilerleme.h"

#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <system_error>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace xlsx {

namespace {

QString _tirnak(const QString& s) {
    return QStringLiteral("\"") + deger::ayrik(s) + QStringLiteral("\"");
}

// Whole megabytes, rounded down: 1,572,864 bytes read "1 MB". It words the size limits in
// messages.
QString _mb(qint64 bayt) { return QString::number(bayt / (1024 * 1024)) + QStringLiteral(" MB"); }

// Locale-independent text to double; false for anything but a finite number.
bool _double(const QString& s, double* d) {
    QByteArray b = s.trimmed().toLatin1();
    const char* p = b.constData();
    const char* son = p + b.size();
    // std::from_chars takes a leading minus but no plus, so "+5" is read from its second
    // character. This step would also let "+-5" through as -5, which is why the callers match the
    // text against a pattern first.
    if (p != son && *p == '+') ++p;
    if (p == son) return false;
    auto [kalan, hata] = std::from_chars(p, son, *d);
    // The number must use up the whole text, so "12abc" fails. "1e999" fails because it is out of
    // range, and words such as "inf" and "nan", which from_chars understands, fail the finite
    // test.
    return hata == std::errc() && kalan == son && std::isfinite(*d);
}

// The answer goes into XlsxHatasi beside the message, so a refusal by the system can be told apart
// without reading the text.
bool _izin_hatasi(int e) {
#ifdef Q_OS_UNIX
    return e == EACCES || e == EPERM || e == EROFS || e == EBUSY || e == ETXTBSY;
#else
    return e == EACCES || e == EPERM || e == EBUSY;
#endif
}

QString _sistem_nedeni(int e) {
    switch (e) {
        case EACCES:
        case EPERM:
            return QStringLiteral("yazma izni yok ya da dosya başka bir programda açık");
        case EBUSY:
            return QStringLiteral("dosya başka bir programda açık");
        case ENOENT:
            return QStringLiteral("klasör bulunamadı");
        case ENOSPC:
            return QStringLiteral("diskte yer kalmadı");
        case EISDIR:
        case ENOTEMPTY:
            return QStringLiteral("aynı adda bir klasör var");
        case EEXIST:
            return QStringLiteral("dosya zaten var");
#ifdef Q_OS_UNIX
        case EROFS:
            return QStringLiteral("disk salt okunur");
        case EFBIG:
            return QStringLiteral("dosya boyutu sınırı aşıldı");
        case EDQUOT:
            return QStringLiteral("disk kotası doldu");
#endif
        default:
            return QStringLiteral("sistem hatası ") + QString::number(e);
    }
}

// Pass a code copied from errno straight after the failing call: cleanup such as close or a file
// removal may overwrite errno before the message is put together.
[[noreturn]] void _yazma_hatasi(const QString& yol, int e) {
    throw XlsxHatasi(QStringLiteral("Excel dosyası yazılamadı: ") + QDir::toNativeSeparators(yol) +
                         QStringLiteral(" (") + _sistem_nedeni(e) + QStringLiteral(")."),
                     _izin_hatasi(e));
}

[[maybe_unused]] int _hata_kodu(const std::error_code& ec) {
    return ec.category() == std::generic_category() || ec.category() == std::system_category()
               ? ec.value()
               : EIO;
}

}  // namespace

// ---------------------------------------------------------------- shared helpers

Bicim baslik_bicimi(int dolgu) {
    Bicim b;
    b.kalin = true;
    // White letters, whatever fill is given, so the caller has to pick a fill dark enough to read
    // them on.
    b.yazi_rengi = 0xFFFFFF;
    b.dolgu = dolgu;
    b.dikey_orta = true;
    return b;
}

Bicim sayi_bicimi(const char* kod) {
    Bicim b;
    b.sayi = QString::fromUtf8(kod);
    return b;
}

// Works in two passes: the first only looks for something to change, and the second rebuilds the
// text without the characters XML 1.0 cannot carry, such as control characters other than tab,
// line feed and carriage return. The result is at most EN_UZUN_METIN UTF-16 units long.
QString metin_temizle(const QString& s) {
    // Most texts have nothing to drop: kept as they are, without a copy.
    bool temiz = s.size() <= EN_UZUN_METIN;
    for (qsizetype i = 0; temiz && i < s.size(); ++i) {
        const char16_t u = s.at(i).unicode();
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) temiz = false;
        // A surrogate sends the text to the slow pass even when it is half of a proper pair, since
        // pairing is checked only there. An emoji therefore costs a copy but comes out unchanged.
        if (u >= 0xD800 && (u < 0xE000 || u >= 0xFFFE))
            temiz = false;  // surrogates, non-characters
    }
    if (temiz) return s;
    QString t;
    t.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const char16_t u = c.unicode();
        if (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) continue;
        if (u == 0xFFFE || u == 0xFFFF) continue;
        // A proper pair is copied whole and the index steps over its second half. A high half with
        // no low half behind it is dropped, and so is a low half that reaches the test below on
        // its own.
        if (c.isHighSurrogate()) {
            if (i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
                t.append(c);
                t.append(s.at(++i));
            }
            continue;
        }
        if (c.isLowSurrogate()) continue;
        t.append(c);
    }
    if (t.size() > EN_UZUN_METIN) {
        qsizetype n = EN_UZUN_METIN;
        // If the last unit kept is a high half, its partner lies beyond the cut. Dropping it too
        // leaves the text one unit under the cap instead of ending in half a character.
        if (t.at(n - 1).isHighSurrogate()) --n;
        t.truncate(n);
    }
    return t;
}

// Shortens first and replaces afterwards: each replacement is one character for one, so the length
// stays within SAYFA_ADI_UZUNLUK. "Gelir/Gider" becomes "Gelir_Gider".
QString sayfa_adi_temizle(const QString& ad) {
    const QString temiz =
        metin_temizle(ad).remove(QChar('\t')).remove(QChar('\n')).remove(QChar('\r'));
    QString t;
    for (qsizetype i = 0; i < temiz.size();) {
        // A surrogate pair counts as two units and is taken or left as a whole, so the cut never
        // falls inside a character.
        const qsizetype n = temiz.at(i).isHighSurrogate() && i + 1 < temiz.size() ? 2 : 1;
        if (t.size() + n > SAYFA_ADI_UZUNLUK) break;
        t += temiz.mid(i, n);
        i += n;
    }
    static const QString yasak = QStringLiteral("\\/?*[]:");
    for (auto& c : t)
        if (yasak.contains(c)) c = QChar('_');
    // Excel refuses a sheet name that begins or ends with an apostrophe; inside the name it may
    // stay.
    if (t.startsWith(QChar('\''))) t[0] = QChar('_');
    if (t.endsWith(QChar('\''))) t[t.size() - 1] = QChar('_');
    if (t.trimmed().isEmpty()) t = QStringLiteral("Sayfa1");
    return t;
}

// Column letters are a base 26 count without a zero digit, hence the n - 1 in both places. For
// column 27, n is 28: 27 % 26 = 1 gives "B", n becomes 27 / 26 = 1, which gives "A", and the
// result is "AB". Column 0 is "A", 25 is "Z".
QString sutun_harfi(int sutun) {
    QString s;
    for (int n = sutun + 1; n > 0; n = (n - 1) / 26) s.prepend(QChar('A' + (n - 1) % 26));
    return s;
}

// Counts code points instead of UTF-16 units: a low half directly behind a high half adds nothing,
// so "a" with an emoji has three units but counts as 2. A half standing alone counts as one.
qsizetype karakter_sayisi(const QString& s) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!s.at(i).isLowSurrogate() || i == 0 || !s.at(i - 1).isHighSurrogate()) ++n;
    return n;
}

// The pattern is stricter than the conversion behind it. "-12.50", "5." and ".5" pass once outer
// spaces are trimmed, while "1e5", "1,5" and an empty text give nullopt.
std::optional<double> duz_sayi(const QString& s) {
    // Optional sign, digits, optional point and digits.
    static const QRegularExpression re(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString t = s.trimmed();
    double d = 0;
    if (!re.match(t).hasMatch() || !_double(t, &d)) return std::nullopt;
    return d;
}

// ---------------------------------------------------------------- writing

struct Yazici::Ic {
    QString yol;
    QString gecici;
    // The temporary path and the part folder as the file system's own bytes, kept as members so
    // that the pointers handed to the library and to open stay valid while the writer lives.
    QByteArray gecici_ad;
    QByteArray klasor_ad;
    // Remembered for SayfaYazici::sonuc, which words an index error differently when rows are
    // streamed.
    bool akis = false;
    // Null once kaydet has closed or given up the workbook. sayfa_ekle and kaydet test it to
    // refuse work after a save, and the destructor to avoid freeing twice.
    lxw_workbook* wb = nullptr;
    // Held by pointer because sayfa_ekle hands out references: the vector may move its elements as
    // it grows, but the sheets stay where they are. A successful save empties the list, which ends
    // those references.
    std::vector<std::unique_ptr<SayfaYazici>> sayfalar;
    // One library format for each distinct Bicim used so far. The format objects belong to the
    // workbook and go when it is freed.
    std::vector<std::pair<Bicim, lxw_format*>> bicimler;
    QByteArray tampon;  // a text cell's bytes on their way to the writer
};

// Built on the absolute path, so a relative and an absolute spelling of one destination lead to
// the same folder: "/a/b.xlsx" gives "/a/b.xlsx.yaziliyor.parcalar".
QString Yazici::parca_klasoru(const QString& yol) {
    return QFileInfo(yol).absoluteFilePath() + QStringLiteral(".yaziliyor.parcalar");
}

// Runs before the folder is made, after a save and on destruction, so a folder that is not there
// is a normal case. A subfolder is left alone; rmdir then fails, the folder stays, and the next
// writer for this destination stops when it tries to create it.
void Yazici::parcalari_sil(const QString& yol) {
    const QString k = parca_klasoru(yol);
    const QFileInfo fi(k);
    // Asked before isDir, which follows links: a link to a folder would otherwise be emptied at
    // its target. Here the link itself is removed.
    if (fi.isSymLink()) {
        QFile::remove(k);
        return;
    }
    if (!fi.isDir()) return;
    // Only what the writer puts there: files (a link is removed, never followed).
    for (const QFileInfo& p : QDir(k).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        QFile::remove(p.filePath());
    QDir().rmdir(k);
}

// The destination file is not touched here; only the part folder beside it is created. The folder
// holding the destination must already exist.
Yazici::Yazici(const QString& yol, bool akis) : ic_(std::make_unique<Ic>()) {
    QFileInfo fi(yol);
    ic_->yol = fi.absoluteFilePath();
    ic_->gecici = ic_->yol + QStringLiteral(".yaziliyor.xlsx");
    ic_->akis = akis;
    const QString klasor = fi.absolutePath();
    if (!QFileInfo(klasor).isDir())
        throw XlsxHatasi(QStringLiteral("Excel dosyası yazılamadı: klasör bulunamadı: ") +
                         QDir::toNativeSeparators(klasor));
    ic_->gecici_ad = QFile::encodeName(ic_->gecici);
    // The writer's part files (the workbook's text, the company's data) go into a folder
    // of our own name beside it, readable by the owner alone, not the shared temporary one.
    const QString parca = parca_klasoru(ic_->yol);
    // Parts left by an interrupted run would make the mkdir below fail, since it accepts no
    // existing entry.
    parcalari_sil(ic_->yol);
#ifdef Q_OS_UNIX
    const bool yapildi = ::mkdir(QFile::encodeName(parca).constData(), 0700) == 0;
#else
    const bool yapildi = QDir().mkdir(parca);
#endif
    if (!yapildi) {
        // A zero errno means the system gave no reason, so EIO stands in and the message does not
        // speak of error 0.
        const int e = errno;
        _yazma_hatasi(ic_->yol, e ? e : EIO);
    }
    ic_->klasor_ad = QFile::encodeName(parca);
    lxw_workbook_options se{};
    // In this mode the library keeps just the current row in memory and writes it out when a later
    // one begins. Rows must then be filled from top to bottom.
    se.constant_memory = akis ? LXW_TRUE : LXW_FALSE;
    // Our own folder, not the shared temporary one.
    se.tmpdir = ic_->klasor_ad.data();
    // Without the ZIP64 extension the file and each part in it are held to the classic 4 GB limit.
    se.use_zip64 = LXW_FALSE;
    ic_->wb = workbook_new_opt(ic_->gecici_ad.constData(), &se);
    // The destructor does not run for an object whose constructor throws, so the part folder has
    // to be removed here.
    if (!ic_->wb) {
        parcalari_sil(ic_->yol);
        throw XlsxHatasi(QStringLiteral("Excel çalışma kitabı oluşturulamadı."));
    }
}

// A workbook still open here was not saved. It is freed without being written, so dropping a
// Yazici midway leaves the destination as it was.
Yazici::~Yazici() {
    if (ic_->wb) lxw_workbook_free(ic_->wb);
    parcalari_sil(ic_->yol);
}

const QString& Yazici::yol() const { return ic_->yol; }
QString Yazici::gecici_yol() const { return ic_->gecici; }

// Excel treats sheet names that differ only in case as the same name, so the comparison ignores
// case. The reference returned is good until kaydet.
SayfaYazici& Yazici::sayfa_ekle(const QString& ad) {
    if (!ic_->wb) throw XlsxHatasi(QStringLiteral("Çalışma kitabı kaydedildi; sayfa eklenemez."));
    const QString taban = sayfa_adi_temizle(ad);
    auto kullanilmis = [&](const QString& a) {
        for (const auto& s : ic_->sayfalar)
            if (s->ad().compare(a, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    QString son = taban;
    // A second "Veri" becomes "Veri (2)", a third "Veri (3)". The base is shortened by the length
    // of the suffix, so the number survives the length limit; cleaning the result again removes
    // half a character that the shortening may have left.
    for (int n = 2; kullanilmis(son); ++n) {
        const QString ek = QStringLiteral(" (") + QString::number(n) + QStringLiteral(")");
        son = sayfa_adi_temizle(taban.left(SAYFA_ADI_UZUNLUK - ek.size()) + ek);
    }
    // Cleared so that a value found after the call can be taken as the reason. When rows are
    // streamed, adding a sheet opens a file and can fail for want of space or permission.
    errno = 0;
    lxw_worksheet* ws = workbook_add_worksheet(ic_->wb, son.toUtf8().constData());
    if (!ws) {
        const int e = errno;
        if (e) _yazma_hatasi(ic_->gecici, e);
        throw XlsxHatasi(QStringLiteral("Excel sayfası eklenemedi: ") + _tirnak(son));
    }
    ic_->sayfalar.push_back(std::unique_ptr<SayfaYazici>(new SayfaYazici(this, ws, son)));
    return *ic_->sayfalar.back();
}

// The destination is replaced in the last step, after the new file has been written, synced and
// checked. A failure before that leaves an older file there unchanged. An object saves once; a
// second call throws.
void Yazici::kaydet() {
    if (!ic_->wb) throw XlsxHatasi(QStringLiteral("Çalışma kitabı zaten kaydedildi."));
    // An Excel workbook must hold at least one sheet, so an empty one gets a sheet with this name.
    if (ic_->sayfalar.empty()) sayfa_ekle(QStringLiteral("Sayfa1"));
    const QString& gecici = ic_->gecici;
    // A file left by an earlier failed attempt goes; the new one is created
    // exclusively, so no link or stranger's file is written through.
    QFile::remove(gecici);
#ifdef Q_OS_UNIX
    // The descriptor is closed at once; what matters is the empty file it leaves, which the
    // library then opens by name and fills. The user's umask narrows the mode 0666.
    int fd = ::open(ic_->gecici_ad.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int e = errno;
        // workbook_close, which would free the workbook, is not reached on this path. The null
        // pointer keeps the destructor from freeing it again.
        lxw_workbook_free(ic_->wb);
        ic_->wb = nullptr;
        _yazma_hatasi(ic_->yol, e);
    }
    ::close(fd);
#endif
    errno = 0;
    // Writes the archive and frees the workbook whether it succeeds or not, so the pointer is
    // dropped right after. errno is read before the cleanup below can change it.
    const lxw_error sonuc = workbook_close(ic_->wb);
    const int e = errno;
    ic_->wb = nullptr;
    // The sheet objects hold pointers into the workbook just freed, so they go with it.
    ic_->sayfalar.clear();
    parcalari_sil(ic_->yol);
    if (sonuc != LXW_NO_ERROR) {
        QFile::remove(gecici);
        // These results come from file work, where errno explains more than the library's number.
        // Other results are shown by their code.
        if (sonuc == LXW_ERROR_CREATING_XLSX_FILE || sonuc == LXW_ERROR_CREATING_TMPFILE ||
            sonuc == LXW_ERROR_ZIP_FILE_OPERATION || sonuc == LXW_ERROR_ZIP_CLOSE ||
            sonuc == LXW_ERROR_ZIP_FILE_ADD)
            _yazma_hatasi(ic_->yol, e ? e : EIO);
        throw XlsxHatasi(QStringLiteral("Excel dosyası yazılamadı: ") +
                         QDir::toNativeSeparators(ic_->yol) + QStringLiteral(" (hata kodu ") +
                         QString::number(int(sonuc)) + QStringLiteral(")."));
    }
#ifdef Q_OS_UNIX
    fd = ::open(ic_->gecici_ad.constData(), O_RDONLY | O_CLOEXEC);
    // Forces the contents to disk before the file takes the old one's place. Otherwise a power cut
    // soon after the move could leave the final name on a file whose data was not yet stored.
    if (fd < 0 || ::fsync(fd) != 0) {
        const int e2 = errno;
        if (fd >= 0) ::close(fd);
        QFile::remove(gecici);
        _yazma_hatasi(ic_->yol, e2);
    }
    ::close(fd);
#endif
    try {
        // Reopens the result as an archive and unpacks it against its checksums, which finds a
        // file cut short. Cell values are not compared with what was asked for. The reader's own
        // message is replaced by one about writing, which is what the user was doing.
        _dogrula(gecici);
    } catch (const hata::Hata&) {
        QFile::remove(gecici);
        throw XlsxHatasi(
            QStringLiteral("Excel dosyası yazılamadı: ") + QDir::toNativeSeparators(ic_->yol) +
            QStringLiteral(" (yazılan dosya eksik çıktı; diskte yer kalmamış olabilir)."));
    }
    try {
        ilerleme::durdur_mu();  // the last moment a stopped export leaves nothing
    } catch (...) {
        QFile::remove(gecici);
        throw;
    }
    int kod = 0;
    if (!disk::yerine_koy(gecici, ic_->yol, &kod)) {
        if (QFileInfo::exists(gecici)) QFile::remove(gecici);
#ifdef Q_OS_WIN
        kod = _hata_kodu(std::error_code(kod, std::system_category()));
#endif
        _yazma_hatasi(ic_->yol, kod ? kod : EIO);
    }
}

// Returns null for a default Bicim, which the library takes as no format. Other values are looked
// up in the workbook's list first, so a column of ten thousand like cells shares one format object
// instead of making ten thousand. Callers cast the pointer back to lxw_format.
void* SayfaYazici::bicim(const Bicim& b) {
    if (b == Bicim{}) return nullptr;
    auto& liste = kitap_->ic_->bicimler;
    for (const auto& [bb, f] : liste)
        if (bb == b) return f;
    lxw_format* f = workbook_add_format(kitap_->ic_->wb);
    if (!f) throw XlsxHatasi(QStringLiteral("Excel hücre biçimi oluşturulamadı."));
    if (b.kalin) format_set_bold(f);
    // A negative colour means not set. Black is 0 in Bicim, but the library reads 0 as no colour
    // and has its own constant for black; the fill below follows the same rule.
    if (b.yazi_rengi >= 0)
        format_set_font_color(f, b.yazi_rengi == 0 ? LXW_COLOR_BLACK : b.yazi_rengi);
    if (b.dolgu >= 0) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, b.dolgu == 0 ? LXW_COLOR_BLACK : b.dolgu);
    }
    if (b.dikey_orta) format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    if (!b.sayi.isEmpty()) format_set_num_format(f, b.sayi.toUtf8().constData());
    liste.emplace_back(b, f);
    return f;
}

namespace {

// Has to run before the casts to the library's unsigned types: lxw_col_t has 16 bits, so column
// 65,536 would wrap round to column 0 and overwrite it. Indexes start at 0, so the last row
// accepted is EN_COK_SATIR - 1.
void _konum_denetle(int satir, int sutun) {
    if (satir < 0 || satir >= EN_COK_SATIR)
        throw XlsxHatasi(
            QStringLiteral("Liste Excel'in satır sınırını aşıyor (en çok 1.048.576 satır)."));
    if (sutun < 0 || sutun >= EN_COK_SUTUN)
        throw XlsxHatasi(
            QStringLiteral("Liste Excel'in sütun sınırını aşıyor (en çok 16.384 sütun)."));
}

// A literal "_xHHHH_" would be read back as an escaped character; its
// underscore is escaped so the text survives unchanged.
// The cell's text as UTF-8 in `tampon` (kept for the next cell), with "_xHHHH_"
// escaped so that it reads back as written.
const char* _metin_baytlari(const QString& s, QByteArray& tampon) {
    // "_x0041_" is written as "_x005F_x0041_". A reader turns "_x005F_" into "_" and leaves
    // "x0041_" alone, which gives the text back. The quick search for "_x" spares most cells the
    // pattern.
    static const QRegularExpression kacis(QStringLiteral("_(x[0-9A-Fa-f]{4}_)"));
    QStringView v = s;
    QString kacisli;
    if (s.contains(u'_') && s.contains(QStringLiteral("_x"))) {
        kacisli = s;
        kacisli.replace(kacis, QStringLiteral("_x005F_\\1"));
        v = kacisli;
    }
    QStringEncoder kod(QStringEncoder::Utf8);
    // requiredSpace is an upper bound, so the buffer may be longer than the text, and the zero
    // byte marks the real end; the extra byte is its place. The pointer returned holds until the
    // next text cell uses the buffer.
    tampon.resize(kod.requiredSpace(v.size()) + 1);
    char* son = kod.appendToBuffer(tampon.data(), v);
    *son = '\0';
    return tampon.constData();
}

}  // namespace

// Turns a library result into an exception naming the cell as Excel shows it: row 4, column 1 is
// "B5". The position was checked beforehand, so an index error while streaming means a row that
// has already been written out.
void SayfaYazici::sonuc(int hata, int satir, int sutun) {
    if (hata == LXW_NO_ERROR) return;
    const QString hucre = sutun_harfi(sutun) + QString::number(satir + 1);
    if (hata == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE && kitap_->ic_->akis)
        throw XlsxHatasi(QStringLiteral("Excel hücresi yazılamadı (") + hucre +
                         QStringLiteral("): satırlar sırayla yazılmalı."));
    throw XlsxHatasi(QStringLiteral("Excel hücresi yazılamadı (") + hucre +
                     QStringLiteral(", hata kodu ") + QString::number(hata) + QStringLiteral(")."));
}

void SayfaYazici::metin(int satir, int sutun, const QString& s, const Bicim& b) {
    _konum_denetle(satir, sutun);
    const QString t = metin_temizle(s);
    auto* ws = static_cast<lxw_worksheet*>(ws_);
    auto* f = static_cast<lxw_format*>(bicim(b));
    // Also reached by a text that cleaning has emptied. Only a formatted cell is then written, as
    // a blank; an unformatted one leaves no entry.
    if (t.isEmpty()) {
        if (f)
            sonuc(worksheet_write_blank(ws, lxw_row_t(satir), lxw_col_t(sutun), f), satir, sutun);
        return;
    }
    sonuc(worksheet_write_string(ws, lxw_row_t(satir), lxw_col_t(sutun),
                                 _metin_baytlari(t, kitap_->ic_->tampon), f),
          satir, sutun);
}

void SayfaYazici::sayi(int satir, int sutun, double d, const Bicim& b) {
    _konum_denetle(satir, sutun);
    // A cell cannot store NaN or infinity as a number, so they are refused here with the cell's
    // address.
    if (!std::isfinite(d))
        throw XlsxHatasi(QStringLiteral("Excel hücresi yazılamadı (") + sutun_harfi(sutun) +
                         QString::number(satir + 1) + QStringLiteral("): sayı geçersiz."));
    sonuc(worksheet_write_number(static_cast<lxw_worksheet*>(ws_), lxw_row_t(satir),
                                 lxw_col_t(sutun), d, static_cast<lxw_format*>(bicim(b))),
          satir, sutun);
}

// A double holds whole numbers exactly up to 9,007,199,254,740,992 (2 to the 53rd); beyond that
// the cell gets the nearest double.
void SayfaYazici::tam(int satir, int sutun, qint64 n, const Bicim& b) {
    sayi(satir, sutun, double(n), b);
}

// Takes the amount in hundredths: 1999 is stored as 19.99.
void SayfaYazici::kurus(int satir, int sutun, qint64 k, const Bicim& b) {
    // One correctly rounded division: the double nearest to k / 100.
    sayi(satir, sutun, double(k) / 100.0, b);
}

// The text must have a point as its decimal mark and no exponent, as duz_sayi demands. An empty or
// unreadable text raises an error naming the cell and is not written as text.
void SayfaYazici::ondalik(int satir, int sutun, const QString& duz, const Bicim& b) {
    const std::optional<double> d = duz_sayi(duz);
    if (!d)
        throw XlsxHatasi(QStringLiteral("Sayı olarak okunamayan değer: ") + _tirnak(duz) +
                         QStringLiteral(" (") + sutun_harfi(sutun) + QString::number(satir + 1) +
                         QStringLiteral(")."));
    sayi(satir, sutun, *d, b);
}

// An invalid date gives an empty cell, a date outside the years 1900 to 9999 gives text, and the
// rest become real dates that Excel can sort and calculate with.
void SayfaYazici::tarih(int satir, int sutun, const QDate& t, const Bicim& b) {
    // A day alone: no local time is looked up (a midnight the clock skips stays a date).
    _konum_denetle(satir, sutun);
    if (!t.isValid()) {
        bos(satir, sutun, b);
        return;
    }
    if (t < QDate(1900, 1, 1) || t > QDate(9999, 12, 31)) {
        metin(satir, sutun, t.toString(QStringLiteral("dd.MM.yyyy")), b);
        return;
    }
    static const Bicim yalin_tarih = sayi_bicimi(TARIH_BICIMI);
    Bicim bb;
    // The caller's format is copied only when it lacks a number format. Without one the cell would
    // show the bare day count, such as 45000.
    const Bicim* bp = &b;
    if (b.sayi.isEmpty()) {
        bb = b;
        bb.sayi = yalin_tarih.sayi;
        bp = &bb;
    }
    lxw_datetime dt{};
    dt.year = t.year();
    dt.month = t.month();
    dt.day = t.day();
    sonuc(worksheet_write_datetime(static_cast<lxw_worksheet*>(ws_), lxw_row_t(satir),
                                   lxw_col_t(sutun), &dt, static_cast<lxw_format*>(bicim(*bp))),
          satir, sutun);
}

void SayfaYazici::tarih_saat(int satir, int sutun, const QDateTime& t, const Bicim& b) {
    _konum_denetle(satir, sutun);
    // Midnight is taken to mean that no time was given: the default format then shows the day
    // alone. With a time, the format that includes it is used. A number format set by the caller
    // wins over both.
    const bool saatli = t.time() != QTime(0, 0);
    Bicim bb = b;
    if (bb.sayi.isEmpty()) bb.sayi = QString::fromUtf8(saatli ? TARIH_SAAT_BICIMI : TARIH_BICIMI);
    if (!t.isValid()) {
        bos(satir, sutun, b);
        return;
    }
    const QDate g = t.date();
    // The format's calendar starts in 1900; other dates stay readable as text.
    if (g < QDate(1900, 1, 1) || g > QDate(9999, 12, 31)) {
        metin(
            satir, sutun,
            t.toString(saatli ? QStringLiteral("dd.MM.yyyy HH:mm") : QStringLiteral("dd.MM.yyyy")),
            b);
        return;
    }
    lxw_datetime dt{};
    dt.year = g.year();
    dt.month = g.month();
    dt.day = g.day();
    dt.hour = t.time().hour();
    dt.min = t.time().minute();
    // The library takes seconds with a fraction, so 30 s and 250 ms go in as 30.25.
    dt.sec = t.time().second() + t.time().msec() / 1000.0;
    sonuc(worksheet_write_datetime(static_cast<lxw_worksheet*>(ws_), lxw_row_t(satir),
                                   lxw_col_t(sutun), &dt, static_cast<lxw_format*>(bicim(bb))),
          satir, sutun);
}

void SayfaYazici::mantik(int satir, int sutun, bool d, const Bicim& b) {
    _konum_denetle(satir, sutun);
    sonuc(worksheet_write_boolean(static_cast<lxw_worksheet*>(ws_), lxw_row_t(satir),
                                  lxw_col_t(sutun), d ? 1 : 0, static_cast<lxw_format*>(bicim(b))),
          satir, sutun);
}

void SayfaYazici::bos(int satir, int sutun, const Bicim& b) {
    _konum_denetle(satir, sutun);
    auto* f = static_cast<lxw_format*>(bicim(b));
    // An empty cell without a format needs no entry in the sheet.
    if (!f) return;
    sonuc(worksheet_write_blank(static_cast<lxw_worksheet*>(ws_), lxw_row_t(satir),
                                lxw_col_t(sutun), f),
          satir, sutun);
}

void SayfaYazici::genislik(int sutun, double en) {
    _konum_denetle(0, sutun);
    // Excel's widths run from 0 to 255 characters; values outside are brought to the nearer end.
    // For `en` = 10 the library is given 65 / 7, about 9.29: that is 65 px, and the 5 px it adds
    // make 70 px, or 10 digits.
    en = std::clamp(en, 0.0, 255.0);
    // libxlsxwriter adds Excel's cell padding (5 px over 7 px digits) to the
    // width it is given; take it off so the file stores `en` itself.
    const double verilen = en >= 2 ? (en * 7 - 5) / 7 : en;
    sonuc(worksheet_set_column(static_cast<lxw_worksheet*>(ws_), lxw_col_t(sutun), lxw_col_t(sutun),
                               verilen, nullptr),
          0, sutun);
}

// Rows above `satir` and columns left of `sutun` stay in view, so (1, 0) keeps a single heading
// row.
void SayfaYazici::dondur(int satir, int sutun) {
    _konum_denetle(satir, sutun);
    worksheet_freeze_panes(static_cast<lxw_worksheet*>(ws_), lxw_row_t(satir), lxw_col_t(sutun));
}

// ---------------------------------------------------------------- reading

namespace {

const QString KITAP_DEGIL = QStringLiteral("Dosya bir Excel çalışma kitabı (.xlsx) değil.");

[[noreturn]] void _bozuk(const QString& ayrinti) {
    throw XlsxHatasi(QStringLiteral("Excel dosyası bozuk: ") + ayrinti);
}

[[noreturn]] void _cok_buyuk(qint64 sinir) {
    throw XlsxHatasi(QStringLiteral("Excel dosyası çok büyük (en çok ") + _mb(sinir) +
                     QStringLiteral(")."));
}

// The archive held in memory, served to minizip through its file interface.
struct Bellek {
    // Not owned: the bytes must stay in place, unchanged, for as long as the archive is open.
    const char* veri = nullptr;
    qint64 boy = 0;
    qint64 konum = 0;
};

// The name is ignored: the stream is the Bellek passed as `opaque`, with a single position. A
// request to write is refused by returning null.
voidpf ZCALLBACK _z_ac(voidpf opaque, const void*, int mode) {
    if (mode & ZLIB_FILEFUNC_MODE_WRITE) return nullptr;
    auto* b = static_cast<Bellek*>(opaque);
    b->konum = 0;
    return b;
}
// Near the end it returns fewer bytes than asked for, and 0 at the end, as a file would.
uLong ZCALLBACK _z_oku(voidpf, voidpf akim, void* tampon, uLong boy) {
    auto* b = static_cast<Bellek*>(akim);
    const qint64 kalan = b->boy - b->konum;
    if (kalan <= 0) return 0;
    const qint64 n = std::min<qint64>(qint64(boy), kalan);
    std::memcpy(tampon, b->veri + b->konum, size_t(n));
    b->konum += n;
    return uLong(n);
}
uLong ZCALLBACK _z_yaz(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK _z_nerede(voidpf, voidpf akim) {
    return ZPOS64_T(static_cast<Bellek*>(akim)->konum);
}
long ZCALLBACK _z_git(voidpf, voidpf akim, ZPOS64_T uzaklik, int nereden) {
    auto* b = static_cast<Bellek*>(akim);
    qint64 taban = 0;
    if (nereden == ZLIB_FILEFUNC_SEEK_CUR)
        taban = b->konum;
    else if (nereden == ZLIB_FILEFUNC_SEEK_END)
        taban = b->boy;
    else if (nereden != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    // The offset is unsigned, so movement is only forward from the base. Comparing it with what is
    // left avoids an addition that could overflow: with 100 bytes and position 90, a move of 20
    // exceeds the 10 left and fails, and the position stays. `konum` is thus kept between 0 and
    // `boy`.
    if (uzaklik > ZPOS64_T(b->boy - taban)) return -1;
    b->konum = taban + qint64(uzaklik);
    return 0;
}
int ZCALLBACK _z_kapat(voidpf, voidpf) { return 0; }
int ZCALLBACK _z_hata(voidpf, voidpf) { return 0; }

struct Girdi {
    QString ad;
    unz64_file_pos konum{};
    // The unpacked size claimed by the archive's directory. It is compared with the bytes that
    // really come out.
    quint64 boy = 0;
    int yontem = 0;
    bool sifreli = false;
};

struct Iliski {
    QString id, tur, hedef;
};

struct SayfaBilgi {
    QString ad;
    QString yol;
};

// A name that stays inside the archive: relative, forward slashes, no "." or
// ".." segments, no drive.
bool _girdi_adi_gecerli(const QString& ad) {
    if (ad.isEmpty() || ad.startsWith(QChar('/')) || ad.contains(QChar('\\')) ||
        ad.contains(QChar(':')) || ad.contains(QChar(0)))
        return false;
    const QStringList parcalar = ad.split(QChar('/'));
    for (qsizetype i = 0; i < parcalar.size(); ++i) {
        const QString& p = parcalar[i];
        if (p == QStringLiteral(".") || p == QStringLiteral("..")) return false;
        // An empty last segment is allowed because folder entries end in a slash: "xl/" passes,
        // "xl//a" does not.
        if (p.isEmpty() && i != parcalar.size() - 1) return false;
    }
    return true;
}

// Part name of a relationship target: relative to `klasor`, or from the root
// when it begins with "/". Empty when it would leave the archive.
QString _cozumle(const QString& klasor, const QString& hedef) {
    // Percent codes are decoded before the path is split, so "%2E%2E" is handled as "..". From
    // folder "xl", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml" and
    // "../docProps/app.xml" gives "docProps/app.xml".
    QString h = QUrl::fromPercentEncoding(hedef.toUtf8());
    h.replace(QChar('\\'), QChar('/'));
    QStringList yol =
        h.startsWith(QChar('/')) ? QStringList{} : klasor.split(QChar('/'), Qt::SkipEmptyParts);
    for (const QString& p : h.split(QChar('/'), Qt::SkipEmptyParts)) {
        if (p == QStringLiteral(".")) continue;
        if (p == QStringLiteral("..")) {
            if (yol.isEmpty()) return {};
            yol.removeLast();
        } else {
            yol << p;
        }
    }
    return yol.join(QChar('/'));
}

QString _klasor(const QString& parca) {
    const qsizetype i = parca.lastIndexOf(QChar('/'));
    return i < 0 ? QString() : parca.left(i);
}

// "xl/workbook.xml" has its relationships in "xl/_rels/workbook.xml.rels". An empty name gives
// "_rels/.rels", where the package itself keeps its own.
QString _iliski_yolu(const QString& parca) {
    const qsizetype i = parca.lastIndexOf(QChar('/'));
    return (i < 0 ? QString() : parca.left(i + 1)) + QStringLiteral("_rels/") + parca.mid(i + 1) +
           QStringLiteral(".rels");
}

// Elements nested deeper than this are refused: a workbook's parts go a few levels
// deep, and the reader's memory grows with the depth.
constexpr int EN_DERIN = 64;

// XML of one part, refusing document type declarations (no entity tricks) and deep
// nesting. The part comes piece by piece from `besle` (empty at its end), so what is
// held is a piece and the elements open, never the whole part.
class Xml {
  public:
    Xml(const QString& ad, std::function<QByteArray()> besle) : ad_(ad), besle_(std::move(besle)) {}
    bool sonraki() {
        for (;;) {
            // The reader also counts as at its end when its input has run dry. That state is let
            // through, because it can go on once it gets the next piece; a finished document or a
            // real error stops here.
            if (x_.atEnd() && x_.error() != QXmlStreamReader::PrematureEndOfDocumentError)
                return false;
            const auto t = x_.readNext();
            if (t == QXmlStreamReader::Invalid &&
                x_.error() == QXmlStreamReader::PrematureEndOfDocumentError && besle_) {
                // A piece may end in the middle of a tag or a character: the reader keeps the
                // unfinished bytes and goes on when more are added. An empty piece means the part
                // is over, and the error already set is then reported below.
                const QByteArray b = besle_();
                if (!b.isEmpty()) {
                    x_.addData(b);
                    continue;
                }
                besle_ = nullptr;  // the part ended before its document did
            }
            if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) hata();
            if (t == QXmlStreamReader::Invalid) hata();
            if (t == QXmlStreamReader::StartElement && ++derinlik_ > EN_DERIN)
                _bozuk(_tirnak(ad_) + QStringLiteral(" içinde çok derin iç içe öğeler var (en çok ") +
                       QString::number(EN_DERIN) + QStringLiteral(" düzey)."));
            if (t == QXmlStreamReader::EndElement) --derinlik_;
            if (t == QXmlStreamReader::EndDocument) {
                // The rest of the part is still unpacked: its size and checksum are checked.
                while (besle_ && !besle_().isEmpty()) {
                }
                besle_ = nullptr;
                return false;
            }
            return true;
        }
    }
    bool basla() const { return x_.isStartElement(); }
    bool bit() const { return x_.isEndElement(); }
    QStringView ad() const { return x_.name(); }
    // Compares the name without its prefix, so "id" finds an attribute written "r:id". A missing
    // attribute and an empty one both give an empty text; oz_var tells them apart.
    QString oz(const char* ad) const {
        const auto& ozler = x_.attributes();
        for (const auto& o : ozler)
            if (o.name() == QLatin1String(ad)) return o.value().toString();
        return {};
    }
    bool oz_var(const char* ad) const {
        for (const auto& o : x_.attributes())
            if (o.name() == QLatin1String(ad)) return true;
        return false;
    }
    // Text of the current element and the elements inside it, at most `en_cok` units.
    QString metin(qsizetype en_cok) {
        QString t;
        // Starts at 1 for the element the reader stands on, so this must be called on a start tag.
        // Reading goes on to the matching end tag even after the cap is reached, which leaves the
        // caller just behind the element.
        int derinlik = 1;
        while (derinlik > 0 && sonraki()) {
            if (x_.isStartElement()) {
                ++derinlik;
            } else if (x_.isEndElement()) {
                --derinlik;
            } else if (x_.isCharacters() && t.size() < en_cok) {
                t += x_.text().left(en_cok - t.size());
            }
        }
        if (x_.hasError() || derinlik > 0) hata();
        return t;
    }
    void atla() {
        x_.skipCurrentElement();
        if (x_.hasError()) hata();
    }
    // Going on to the end of the document makes the part's size and checksum count even when the
    // caller needs nothing more from it. After a loop that has already reached the end, nothing is
    // left to do.
    void bitir() {
        while (sonraki()) {
        }
        if (x_.hasError()) hata();
    }
    [[noreturn]] void hata() const {
        _bozuk(_tirnak(ad_) + QStringLiteral(" okunamadı (satır ") +
               QString::number(x_.lineNumber()) + QStringLiteral(", sütun ") +
               QString::number(x_.columnNumber()) + QStringLiteral(")."));
    }

  private:
    QString ad_;
    std::function<QByteArray()> besle_;
    QXmlStreamReader x_;
    int derinlik_ = 0;
};

// Keeps at most `sinir` bytes of each run of character data of an XML part as it is
// unpacked and drops the rest up to the next markup, so that no text of a part is ever
// held longer than a cell may be. A run is cut only where a character and an entity
// reference end; markup (with its quoted attribute values) passes unchanged, but for
// the text of comments, which is dropped.
class MetinKirpici {
  public:
    explicit MetinKirpici(qsizetype sinir) : sinir_(sinir) {}
    // False when one tag runs longer than a megabyte: no workbook has such markup.
    bool ekle(QByteArray& hedef, const char* p, int n) {
        const char* bas = p;  // start of the bytes kept, not yet appended
        // What the bytes belong to (text, tag, quoted value, comment) is kept in members, because
        // a piece may end inside each of these and the next call has to go on from there.
        for (int i = 0; i < n; ++i) {
            const unsigned char c = static_cast<unsigned char>(p[i]);
            if (yorumda_) {  // a comment's text is dropped, its ends kept
                // `tire_` counts the dashes directly before this byte, so a comment ends at ">"
                // after at least two. The end mark is appended whole, as its dashes were dropped
                // with the text and may have come in an earlier piece.
                if (c == '>' && tire_ >= 2) {
                    hedef.append("-->");
                    bas = p + i + 1;
                    yorumda_ = etikette_ = false;
                    uzun_ = 0;
                }
                tire_ = c == '-' ? tire_ + 1 : 0;
                continue;
            }
            if (etikette_) {
                if (++etiket_uzun_ > (1 << 20)) return false;
                if (etiket_uzun_ <= 3 && c == "!--"[etiket_uzun_ - 1]) {
                    if (etiket_uzun_ == 3) {
                        hedef.append(bas, p + i + 1 - bas);
                        yorumda_ = true;
                        tire_ = 0;
                    }
                    continue;
                }
                // A ">" inside a quoted value does not end the tag. The quote that opened the
                // value is remembered, so the other kind may stand inside it.
                if (tirnak_) {
                    if (c == tirnak_) tirnak_ = 0;
                } else if (c == '"' || c == '\'') {
                    tirnak_ = c;
                } else if (c == '>') {
                    etikette_ = false;
                    uzun_ = 0;
                }
                continue;
            }
            if (c == '<') {
                // After dropped text, copying starts again at this tag. Otherwise the text before
                // it is still waiting and goes out together with it.
                if (atliyor_) bas = p + i;
                atliyor_ = varlikta_ = false;
                etikette_ = true;
                etiket_uzun_ = 0;
                continue;
            }
            if (atliyor_) continue;
            // A cut waits for a byte that does not continue a UTF-8 character and for the end of
            // an entity. With a limit of 10 and "&amp;" beginning at the ninth byte, 13 bytes are
            // kept. The extra 16 bytes bound the wait when an "&" has no ";" behind it.
            if (uzun_ >= sinir_ && (c & 0xC0) != 0x80 && (!varlikta_ || uzun_ >= sinir_ + 16)) {
                hedef.append(bas, p + i - bas);
                atliyor_ = true;
                continue;
            }
            ++uzun_;
            if (c == '&')
                varlikta_ = true;
            else if (c == ';')
                varlikta_ = false;
        }
        // Text being skipped and comments have had their kept bytes appended already. In other
        // states the rest of this piece is still owed.
        if (!atliyor_ && !yorumda_) hedef.append(bas, p + n - bas);
        return true;
    }

  private:
    qsizetype sinir_;
    qsizetype uzun_ = 0, etiket_uzun_ = 0, tire_ = 0;
    bool etikette_ = false, atliyor_ = false, varlikta_ = false, yorumda_ = false;
    unsigned char tirnak_ = 0;
};

// "_xHHHH_" escapes of the format's strings.
QString _kacis_coz(const QString& s) {
    if (!s.contains(QStringLiteral("_x"))) return s;
    QString t;
    t.reserve(s.size());
    for (qsizetype i = 0; i < s.size();) {
        // An escape is seven units long: "_x000D_" becomes a carriage return. A sequence whose
        // middle is not a hexadecimal number is copied as it stands. A character beyond 16 bits
        // takes two escapes, one for each half.
        if (s.at(i) == QChar('_') && i + 6 < s.size() && s.at(i + 1) == QChar('x') &&
            s.at(i + 6) == QChar('_')) {
            bool ok = false;
            const uint u = s.mid(i + 2, 4).toUInt(&ok, 16);
            if (ok) {
                t.append(QChar(char16_t(u)));
                i += 7;
                continue;
            }
        }
        t.append(s.at(i++));
    }
    return t;
}

// Does a number format code show a date? Quoted text, escapes, colours and
// AM/PM markers are left out; "d" or "y" mean a date, "m" too unless the code
// only shows a time of day.
bool _tarih_kodu_mu(const QString& kod) {
    QString k;
    for (qsizetype i = 0; i < kod.size(); ++i) {
        const QChar c = kod.at(i);
        if (c == QChar('"')) {
            const qsizetype j = kod.indexOf(QChar('"'), i + 1);
            if (j < 0) break;
            // Quoted text may hold letters such as "d" that are not date fields, so the scan jumps
            // to the closing quote.
            i = j;
        } else if (c == QChar('\\') || c == QChar('_') || c == QChar('*')) {
            ++i;
        } else if (c == QChar('[')) {
            const qsizetype j = kod.indexOf(QChar(']'), i + 1);
            if (j < 0) break;
            const QString ic = kod.mid(i + 1, j - i - 1).toLower();
            // In "[h]:mm" the brackets mark elapsed time. Adding an "h" makes the "m" after it
            // count as minutes.
            if (!ic.isEmpty() &&
                (ic[0] == QChar('h') || ic[0] == QChar('m') || ic[0] == QChar('s')))
                k += QChar('h');  // elapsed time
            i = j;
        } else if (c == QChar(';')) {
            // Later sections format negative numbers, zero and text; the first one decides.
            break;
        } else {
            k += c.toLower();
        }
    }
    k.remove(QStringLiteral("general"))
        .remove(QStringLiteral("am/pm"))
        .remove(QStringLiteral("a/p"));
    bool tarih = false, saat = false, ay = false;
    for (const QChar c : k) {
        if (c == QChar('d') || c == QChar('y'))
            tarih = true;
        else if (c == QChar('h') || c == QChar('s'))
            saat = true;
        else if (c == QChar('m'))
            ay = true;
    }
    // "dd.mm.yyyy" is a date through its "d" and "y", and "mmm" is one because no time stands
    // beside it. "h:mm" and "mm:ss" are times, where "m" means minutes, and "0.00" has none of
    // these letters.
    return tarih || (ay && !saat);
}

// Number formats with these ids are built into the format and need no code in the file. Ids 27 to
// 36 and 50 to 58 are set aside for East Asian locales. Plain times, 18 to 21 and 45 to 47, are
// left out, so such cells stay numbers.
bool _yerlesik_tarih_mi(int id) {
    return (id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58);
}

// Serial day number to ISO text; empty outside the format's calendar.
QString _seri_tarih(double seri, bool tarih1904) {
    // Written as a negation so that NaN is refused too. In the 1900 calendar day 2,958,465 is 31
    // December 9999, so the first number refused is the day after it.
    if (!(seri >= 0) || seri >= 2958466) return {};
    qint64 gun = qint64(std::floor(seri));
    qint64 saniye = std::llround((seri - double(gun)) * 86400.0);
    // Rounding to whole seconds can fill the day: 45000.999999 gives 86,400 seconds, which become
    // midnight of day 45001, 16 March 2023.
    if (saniye >= 86400) {
        ++gun;
        saniye -= 86400;
    }
    QDate d;
    // The 1900 calendar counts a 29 February 1900 that did not exist, so the base moves by one day
    // around it: 59 is 28 February counted from 31 December 1899, and 61 is 1 March counted from
    // 30 December. Day 0 holds bare times: 0.5 gives "1899-12-30T12:00:00". The 1904 calendar
    // needs no such step.
    if (tarih1904)
        d = QDate(1904, 1, 1).addDays(gun);
    else if (gun == 0)
        d = QDate(1899, 12, 30);
    else if (gun < 60)
        d = QDate(1899, 12, 31).addDays(gun);
    else if (gun == 60)
        d = QDate(1900, 2, 28);  // the format's 29 February 1900
    else
        d = QDate(1899, 12, 30).addDays(gun);
    if (!d.isValid()) return {};
    QString s = d.toString(Qt::ISODate);
    if (saniye)
        s += QChar('T') + QTime(0, 0).addSecs(int(saniye)).toString(QStringLiteral("HH:mm:ss"));
    return s;
}

QString _iso_metin(const QString& s) {
    const QString t = s.trimmed();
    if (t.size() == 10) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        if (d.isValid()) return d.toString(Qt::ISODate);
    }
    // Nineteen characters reach as far as the seconds, so a fraction or a zone behind them is left
    // off: "2024-05-06T07:08:09.5Z" gives "2024-05-06T07:08:09". Midnight gives the date alone, as
    // for serial numbers. An unreadable text gives an empty result.
    const QDateTime dt = QDateTime::fromString(t.left(19), Qt::ISODate);
    if (!dt.isValid()) return {};
    if (dt.time() == QTime(0, 0)) return dt.date().toString(Qt::ISODate);
    return dt.date().toString(Qt::ISODate) + QChar('T') +
           dt.time().toString(QStringLiteral("HH:mm:ss"));
}

// Unlike duz_sayi this allows an exponent, since workbooks store values such as "1.5E-3". The
// conversion is tried too, so that "1e999", which matches the pattern, is refused.
bool _sayi_metni_mi(const QString& s) {
    static const QRegularExpression re(
        QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    double d;
    return re.match(s).hasMatch() && _double(s, &d);
}

// "B12" to 0-based column and 1-based row.
bool _hucre_adresi(const QString& r, int* sutun, int* satir) {
    qsizetype i = 0;
    int s = 0;
    while (i < r.size() && r.at(i).isLetter()) {
        const char16_t u = r.at(i).toUpper().unicode();
        // Three letters are enough for the last column, "XFD". Stopping there also keeps the sum
        // small whatever the text's length.
        if (u < 'A' || u > 'Z' || i >= 3) return false;
        s = s * 26 + (u - 'A' + 1);
        ++i;
    }
    if (i == 0 || s > EN_COK_SUTUN) return false;
    *sutun = s - 1;
    if (i == r.size()) {
        *satir = 0;
        return true;
    }
    bool ok = false;
    const int n = r.mid(i).toInt(&ok);
    // toInt would accept a sign, so "B+5" is refused by asking for a digit directly behind the
    // letters.
    if (!ok || n < 1 || n > EN_COK_SATIR || !r.at(i).isDigit()) return false;
    *satir = n;
    return true;
}

}  // namespace

struct Okuyucu::Ic {
    // `bellek` points at these bytes, so they must not change once the archive is open.
    QByteArray veri;
    Bellek bellek;
    unzFile zf = nullptr;
    Sinirlar sinir;
    QHash<QString, Girdi> girdiler;  // by lower-case name: part names ignore case
    // Bytes unpacked from finished parts, added up over the life of the reader and held against
    // `sinir.toplam`. A sheet read twice counts twice.
    qint64 acilan = 0;
    QList<SayfaBilgi> sayfalar;
    // An index into `sayfalar`, which can differ from the tab's number in the workbook.
    int aktif = 0;
    bool tarih1904 = false;
    QString paylasilan_yol;
    QString stil_yol;
    bool yuklendi = false;
    QStringList paylasilan;
    // Indexed by the style number a cell carries: true where that style shows a date.
    std::vector<bool> tarih_stili;

    // Runs before the members are destroyed, so the archive is closed while the bytes it reads
    // from still exist.
    ~Ic() {
        if (zf) unzClose(zf);
    }

    bool var(const QString& ad) const { return girdiler.contains(ad.toLower()); }

    // Units of raw text read for one cell: its cap, with room for "_xHHHH_" escapes
    // (seven units for one).
    qsizetype hucre_payi() const { return qsizetype(std::max(sinir.hucre, 1)) * 7; }

    // Unpacks a part piece by piece into `her`, through its checksum and size.
    void parca_ac(const Girdi& g, const std::function<void(const char*, int)>& her) {
        if (g.sifreli) throw XlsxHatasi(QStringLiteral("Parolalı Excel dosyaları okunamıyor."));
        if (g.yontem != 0 && g.yontem != Z_DEFLATED)
            _bozuk(_tirnak(g.ad) + QStringLiteral(" desteklenmeyen bir yöntemle sıkıştırılmış."));
        unz64_file_pos konum = g.konum;
        if (unzGoToFilePos64(zf, &konum) != UNZ_OK || unzOpenCurrentFile(zf) != UNZ_OK)
            _bozuk(_tirnak(g.ad) + QStringLiteral(" açılamadı."));
        std::vector<char> tampon(1 << 16);
        quint64 boy = 0;
        try {
            for (;;) {
                const int n = unzReadCurrentFile(zf, tampon.data(), unsigned(tampon.size()));
                if (n < 0) _bozuk(_tirnak(g.ad) + QStringLiteral(" açılamadı."));
                if (n == 0) break;
                boy += quint64(n);
                her(tampon.data(), n);
            }
        } catch (...) {
            unzCloseCurrentFile(zf);
            throw;
        }
        // minizip reports a wrong checksum when an entry that was read to its end is closed, so
        // the result of closing counts. The size is compared as well.
        if (unzCloseCurrentFile(zf) != UNZ_OK || boy != g.boy)
            _bozuk(_tirnak(g.ad) + QStringLiteral(" açılamadı (içerik tutarsız)."));
        acilan += qint64(boy);
    }

    // One part unpacked piece by piece as its XML is read, through its size and checksum;
    // each piece keeps at most a cell's worth of every run of text (MetinKirpici).
    struct ParcaAkisi {
        // A reference, so a stream must not outlive its Ic.
        Ic& ic;
        Girdi g;
        MetinKirpici kirpici;
        qint64 acilmis = 0;
        bool acik = false;
        static constexpr unsigned TAMPON = 1 << 16;
        std::unique_ptr<char[]> tampon{new char[TAMPON]};  // only what is unpacked is touched

        ParcaAkisi(Ic& ic_, const Girdi& g_)
            : ic(ic_), g(g_), kirpici(qsizetype(std::max(ic_.sinir.hucre, 1)) * 10) {
            // A character of a cell is at most ten bytes of XML (as a character reference).
            if (g.sifreli) throw XlsxHatasi(QStringLiteral("Parolalı Excel dosyaları okunamıyor."));
            if (g.yontem != 0 && g.yontem != Z_DEFLATED)
                _bozuk(_tirnak(g.ad) +
                       QStringLiteral(" desteklenmeyen bir yöntemle sıkıştırılmış."));
            // The claimed sizes are tested before unpacking begins, so an oversized part is
            // refused without work. The real count is tested again in sonraki, because the
            // directory may claim less than the part holds.
            if (g.boy > quint64(ic.sinir.girdi)) buyuk();
            if (ic.acilan + qint64(g.boy) > ic.sinir.toplam) toplam();
            unz64_file_pos konum = g.konum;
            if (unzGoToFilePos64(ic.zf, &konum) != UNZ_OK || unzOpenCurrentFile(ic.zf) != UNZ_OK)
                _bozuk(_tirnak(g.ad) + QStringLiteral(" açılamadı."));
            acik = true;
        }
        ~ParcaAkisi() {
            // Closes a part that was given up midway. Its checksum has not been reached by then,
            // so the result is not looked at.
            if (acik) unzCloseCurrentFile(ic.zf);
        }
        [[noreturn]] void buyuk() const {
            throw XlsxHatasi(QStringLiteral("Excel dosyası okunamadı: ") + _tirnak(g.ad) +
                             QStringLiteral(" açıldığında çok büyük (bir parça en çok ") +
                             _mb(ic.sinir.girdi) + QStringLiteral(" olabilir)."));
        }
        [[noreturn]] void toplam() const {
            throw XlsxHatasi(
                QStringLiteral("Excel dosyası okunamadı: açılan içerik çok büyük (en çok ") +
                _mb(ic.sinir.toplam) + QStringLiteral(")."));
        }
        // The next piece kept; empty once the part is through.
        QByteArray sonraki() {
            QByteArray b;
            // Trimming can leave nothing of a piece, for instance in the middle of a very long
            // text. The loop then reads on, because an empty result tells the caller that the part
            // is over.
            while (b.isEmpty() && acik) {
                const int n = unzReadCurrentFile(ic.zf, tampon.get(), TAMPON);
                if (n < 0) _bozuk(_tirnak(g.ad) + QStringLiteral(" açılamadı."));
                if (n == 0) {
                    // Cleared before closing, so the destructor does not close the entry again if
                    // the check below throws.
                    acik = false;
                    if (unzCloseCurrentFile(ic.zf) != UNZ_OK || quint64(acilmis) != g.boy)
                        _bozuk(_tirnak(g.ad) + QStringLiteral(" açılamadı (içerik tutarsız)."));
                    ic.acilan += acilmis;
                    break;
                }
                acilmis += n;
                if (acilmis > ic.sinir.girdi) buyuk();
                if (ic.acilan + acilmis > ic.sinir.toplam) toplam();
                if (!kirpici.ekle(b, tampon.get(), n))
                    _bozuk(_tirnak(g.ad) +
                           QStringLiteral(" içinde okunamayacak kadar uzun bir öğe var."));
            }
            return b;
        }
    };

    // The XML reader of a part, fed as it reads; with `adim`, how much of the part is
    // unpacked is reported to this thread's report as it goes ("adim… %45").
    Xml xml(const QString& ad, const QString& adim = {}) {
        const auto it = girdiler.constFind(ad.toLower());
        if (it == girdiler.constEnd()) _bozuk(_tirnak(ad) + QStringLiteral(" bulunamadı."));
        // std::function needs something that can be copied, and a stream cannot be, so the
        // function holds it through a shared pointer. The stream goes when Xml drops that
        // function.
        auto akis = std::make_shared<ParcaAkisi>(*this, *it);
        if (adim.isEmpty() || !ilerleme::var()) return Xml(ad, [akis] { return akis->sonraki(); });
        const qint64 boy = qint64(it->boy);
        return Xml(ad, [akis, adim, boy] {
            QByteArray b = akis->sonraki();
            // More can come out than the directory claimed, so the report stops at 100. A claimed
            // size of zero counts as done and avoids a division by zero.
            const qint64 y = std::min(akis->acilmis, boy);
            ilerleme::bildir(QStringLiteral("%1… %%2").arg(adim).arg(boy > 0 ? y * 100 / boy : 100),
                             y, boy);
            return b;
        });
    }

    QList<Iliski> iliskiler(const QString& parca) {
        QList<Iliski> l;
        const QString ad = _iliski_yolu(parca);
        // A part without relationships has no such file, which is normal and gives an empty list.
        if (!var(ad)) return l;
        Xml x = xml(ad);
        const QString klasor = _klasor(parca);
        while (x.sonraki()) {
            if (!x.basla() || x.ad() != QLatin1String("Relationship")) continue;
            // External targets are links to places outside the archive and name no part of it.
            if (x.oz("TargetMode").compare(QStringLiteral("External"), Qt::CaseInsensitive) == 0)
                continue;
            l.append({x.oz("Id"), x.oz("Type"), _cozumle(klasor, x.oz("Target"))});
        }
        x.bitir();
        return l;
    }

    void kur() {
        arsiv_ac();
        kitap_kur();
    }

    void arsiv_ac() {
        static const QByteArray ole = QByteArray::fromHex("D0CF11E0A1B11AE1");
        // Old .xls files and password-protected workbooks share this container, which is not a ZIP
        // archive. Testing for it first lets the message say what the user can do.
        if (veri.startsWith(ole))
            throw XlsxHatasi(QStringLiteral(
                "Dosya eski biçimli (.xls) ya da parolalı bir Excel dosyası; Excel'de .xlsx olarak "
                "kaydedip tekrar deneyin."));
        bellek = {veri.constData(), veri.size(), 0};
        zlib_filefunc64_def f{};
        f.zopen64_file = _z_ac;
        f.zread_file = _z_oku;
        f.zwrite_file = _z_yaz;
        f.ztell64_file = _z_nerede;
        f.zseek64_file = _z_git;
        f.zclose_file = _z_kapat;
        f.zerror_file = _z_hata;
        f.opaque = &bellek;
        // The name is a mere label, since _z_ac opens the memory block whatever it says.
        zf = unzOpen2_64("bellek", &f);
        if (!zf) {
            // A file that begins like a ZIP archive but cannot be opened is most likely damaged;
            // others are simply not workbooks.
            if (veri.startsWith("PK"))
                _bozuk(QStringLiteral("arşiv okunamadı (dosya eksik ya da hasarlı)."));
            throw XlsxHatasi(KITAP_DEGIL);
        }
        std::vector<char> ad(65536 + 1);
        int sayi = 0;
        int rc = unzGoToFirstFile(zf);
        while (rc == UNZ_OK) {
            if (++sayi > sinir.girdi_sayisi)
                throw XlsxHatasi(
                    QStringLiteral(
                        "Excel dosyası okunamadı: arşivde çok fazla parça var (en çok ") +
                    QString::number(sinir.girdi_sayisi) + QStringLiteral(")."));
            unz_file_info64 bilgi{};
            if (unzGetCurrentFileInfo64(zf, &bilgi, ad.data(), uLong(ad.size() - 1), nullptr, 0,
                                        nullptr, 0) != UNZ_OK)
                _bozuk(QStringLiteral("arşiv dizini okunamadı."));
            const size_t uz = std::min<size_t>(bilgi.size_filename, ad.size() - 1);
            Girdi g;
            g.ad = QString::fromUtf8(ad.data(), qsizetype(uz));
            if (std::memchr(ad.data(), 0, uz) || !_girdi_adi_gecerli(g.ad))
                throw XlsxHatasi(
                    QStringLiteral(
                        "Excel dosyası okunamadı: arşivde geçersiz bir parça adı var (") +
                    _tirnak(g.ad.left(200)) + QStringLiteral(")."));
            g.boy = bilgi.uncompressed_size;
            g.yontem = int(bilgi.compression_method);
            // In the ZIP format the lowest flag bit marks an encrypted entry. It is refused only
            // when the part is read.
            g.sifreli = bilgi.flag & 1;
            if (unzGetFilePos64(zf, &g.konum) != UNZ_OK)
                _bozuk(QStringLiteral("arşiv dizini okunamadı."));
            if (!g.ad.endsWith(QChar('/'))) {
                const QString anahtar = g.ad.toLower();
                // The index ignores case, so two names that differ only in case would overwrite
                // each other and leave it to their order which one is read.
                if (girdiler.contains(anahtar))
                    throw XlsxHatasi(
                        QStringLiteral(
                            "Excel dosyası okunamadı: arşivde aynı adlı iki parça var (") +
                        _tirnak(g.ad.left(200)) + QStringLiteral(")."));
                girdiler.insert(anahtar, g);
            }
            rc = unzGoToNextFile(zf);
        }
        if (rc != UNZ_END_OF_LIST_OF_FILE) _bozuk(QStringLiteral("arşiv dizini okunamadı."));
    }

    // Unpacks a part through its checksum, keeping only its first and last
    // `UC` bytes; true when that is the whole part (no longer than twice that).
    static constexpr qsizetype UC = 1 << 16;
    bool uclari_oku(const Girdi& g, QByteArray& bas, QByteArray& son) {
        quint64 boy = 0;
        parca_ac(g, [&](const char* p, int n) {
            boy += quint64(n);
            qsizetype kalan = n;
            if (bas.size() < UC) {
                const qsizetype k = std::min(kalan, UC - bas.size());
                bas.append(p, k);
                p += k;
                kalan -= k;
            }
            if (kalan > 0) {
                son.append(p, kalan);
                // The tail may grow to twice UC before it is cut back, so bytes are moved now and
                // then instead of for each piece. For a part of 100,000 bytes the head keeps
                // 65,536 and the tail 34,464, which together are the whole part.
                if (son.size() > 2 * UC) son.remove(0, son.size() - UC);
            }
        });
        if (son.size() > UC) son.remove(0, son.size() - UC);
        return boy <= quint64(2 * UC);
    }

    // Every part unpacks with its checksum, and every XML part ends with the
    // end tag of its root element (a part cut short by a failed write does not).
    void butunluk() {
        for (const Girdi& g : std::as_const(girdiler)) {
            QByteArray bas, son;
            const bool tamami = uclari_oku(g, bas, son);
            // Pictures and the like are judged by checksum and size alone.
            if (!g.ad.endsWith(QStringLiteral(".xml")) && !g.ad.endsWith(QStringLiteral(".rels")))
                continue;
            // The root element from the beginning, its end tag at the end (of the head and
            // tail a large part keeps).
            const QByteArray t = tamami ? (bas + son).trimmed() : bas.trimmed();
            const QByteArray sonu = tamami ? t : son.trimmed();
            qsizetype i = 0;
            // Passes over the XML declaration and comments before the root element, whose names
            // begin with "?" or "!".
            while ((i = t.indexOf('<', i)) >= 0 && i + 1 < t.size() &&
                   (t[i + 1] == '?' || t[i + 1] == '!'))
                ++i;
            bool tamam = i >= 0;
            if (tamam) {
                qsizetype j = i + 1;
                while (j < t.size() && !std::strchr(" \t\r\n/>", t[j])) ++j;
                // In a large part, a name that reaches the end of the kept head may be incomplete,
                // so it is treated as not found.
                const QByteArray kok =
                    tamami || j < t.size() ? t.mid(i + 1, j - i - 1) : QByteArray();
                const qsizetype kapanis = t.indexOf('>', j);
                // A root such as "<a/>" has no end tag. It passes when its first ">" is also the
                // last byte of the part and follows a slash.
                const bool kendinden_kapali =
                    tamami && kapanis == t.size() - 1 && t[kapanis - 1] == '/';
                tamam = !kok.isEmpty() && (kendinden_kapali || sonu.endsWith("</" + kok + ">"));
            }
            if (!tamam) _bozuk(_tirnak(g.ad) + QStringLiteral(" eksik."));
        }
    }

    void kitap_kur() {
        // The workbook part: named by the package's relationships.
        QString kitap;
        for (const auto& i : iliskiler(QString()))
            if (i.tur.endsWith(QStringLiteral("/officeDocument"))) kitap = i.hedef;
        if (kitap.isEmpty()) kitap = QStringLiteral("xl/workbook.xml");
        if (!var(kitap)) throw XlsxHatasi(KITAP_DEGIL);

        QHash<QString, Iliski> kimlik;
        for (const auto& i : iliskiler(kitap)) {
            kimlik.insert(i.id, i);
            // Only the end of the type is compared, because the strict and the transitional form
            // of the format begin these addresses differently.
            if (i.tur.endsWith(QStringLiteral("/sharedStrings")))
                paylasilan_yol = i.hedef;
            else if (i.tur.endsWith(QStringLiteral("/styles")))
                stil_yol = i.hedef;
        }
        const QString klasor = _klasor(kitap);
        // Used when no relationship names the part: the customary name beside the workbook is
        // tried.
        if (paylasilan_yol.isEmpty() && var(_cozumle(klasor, QStringLiteral("sharedStrings.xml"))))
            paylasilan_yol = _cozumle(klasor, QStringLiteral("sharedStrings.xml"));
        if (stil_yol.isEmpty() && var(_cozumle(klasor, QStringLiteral("styles.xml"))))
            stil_yol = _cozumle(klasor, QStringLiteral("styles.xml"));

        Xml x = xml(kitap);
        bool kok = false;
        int sira = 0, aktif_sira = 0;
        QList<int> siralar;
        while (x.sonraki()) {
            if (!x.basla()) continue;
            if (!kok) {
                // Another kind of XML under this name is not a workbook, so the first element
                // decides.
                if (x.ad() != QLatin1String("workbook")) throw XlsxHatasi(KITAP_DEGIL);
                kok = true;
                continue;
            }
            if (x.ad() == QLatin1String("workbookPr")) {
                const QString d = x.oz("date1904");
                tarih1904 = d == QStringLiteral("1") ||
                            d.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
            } else if (x.ad() == QLatin1String("workbookView")) {
                aktif_sira = std::max(0, x.oz("activeTab").toInt());
            } else if (x.ad() == QLatin1String("sheet")) {
                // A sheet is found through its relationship id, and the file's name plays no part.
                // Chart sheets have another type and are left out of `sayfalar`, but `sira` counts
                // them too, because the active tab's number does.
                const Iliski i = kimlik.value(x.oz("id"));
                if (i.tur.endsWith(QStringLiteral("/worksheet")) && !i.hedef.isEmpty()) {
                    sayfalar.append({x.oz("name"), i.hedef});
                    siralar.append(sira);
                }
                ++sira;
            }
        }
        x.bitir();
        if (!kok) throw XlsxHatasi(KITAP_DEGIL);
        // Turns the tab number into an index of `sayfalar`. With a chart and two worksheets,
        // `siralar` is {1, 2}, so tab 2 gives index 1. An active chart is not found, and -1
        // becomes the first worksheet.
        aktif = std::max<int>(0, int(siralar.indexOf(aktif_sira)));
    }

    void yukle() {
        // Left until the first sheet is read, so listing the sheet names does not unpack strings
        // and styles.
        if (yuklendi) return;
        if (!paylasilan_yol.isEmpty() && var(paylasilan_yol)) {
            Xml x = xml(paylasilan_yol);
            QString s;
            bool icinde = false;
            while (x.sonraki()) {
                if (x.basla()) {
                    if (x.ad() == QLatin1String("si")) {
                        s.clear();
                        icinde = true;
                    } else if (icinde && (x.ad() == QLatin1String("rPh") ||
                                          x.ad() == QLatin1String("phoneticPr"))) {
                        x.atla();
                    } else if (icinde && x.ad() == QLatin1String("t")) {
                        // Text with mixed formatting is split over several "t" elements, which are
                        // joined here and share one allowance.
                        s += x.metin(hucre_payi() - s.size());
                    }
                } else if (x.bit() && x.ad() == QLatin1String("si")) {
                    // An empty string takes its place in the list too, since cells refer to
                    // strings by position. The cap is applied after decoding, when seven units may
                    // have become one.
                    paylasilan.append(_kacis_coz(s).left(sinir.hucre));
                    icinde = false;
                }
            }
            x.bitir();
        }
        if (!stil_yol.isEmpty() && var(stil_yol)) {
            Xml x = xml(stil_yol);
            QHash<int, QString> kodlar;
            // Other lists in the styles part hold "xf" elements as well. Cells count only those
            // inside "cellXfs", so the others would shift the numbers.
            bool hucre_bicimleri = false;
            std::vector<int> xf;
            while (x.sonraki()) {
                if (x.basla()) {
                    if (x.ad() == QLatin1String("numFmt"))
                        kodlar.insert(x.oz("numFmtId").toInt(), x.oz("formatCode"));
                    else if (x.ad() == QLatin1String("cellXfs"))
                        hucre_bicimleri = true;
                    else if (hucre_bicimleri && x.ad() == QLatin1String("xf"))
                        xf.push_back(x.oz("numFmtId").toInt());
                } else if (x.bit() && x.ad() == QLatin1String("cellXfs")) {
                    hucre_bicimleri = false;
                }
            }
            x.bitir();
            tarih_stili.reserve(xf.size());
            for (int id : xf) {
                const auto it = kodlar.constFind(id);
                // A code defined in the file comes first; the built-in meaning of the id is used
                // when there is none.
                tarih_stili.push_back(it != kodlar.constEnd() ? _tarih_kodu_mu(*it)
                                                              : _yerlesik_tarih_mi(id));
            }
        }
        yuklendi = true;
    }

    Sayfa sayfa_oku(int sira) {
        if (sira < 0 || sira >= sayfalar.size())
            throw XlsxHatasi(QStringLiteral("Çalışma kitabında sayfa yok."));
        // Has to come before the sheet is opened: it reads other parts, and the archive has one
        // part open at a time.
        yukle();
        const SayfaBilgi& bilgi = sayfalar[sira];
        Sayfa sayfa;
        sayfa.ad = bilgi.ad;
        if (!var(bilgi.yol)) _bozuk(_tirnak(bilgi.ad) + QStringLiteral(" sayfası bulunamadı."));
        Xml x = xml(bilgi.yol, QStringLiteral("Excel dosyası okunuyor"));
        bool veri_icinde = false;
        // Points into `sayfa.satirlar`, which may move when it grows, so it is taken anew after
        // each append.
        Satir* satir = nullptr;
        int son_satir = 0, son_sutun = -1;
        while (x.sonraki()) {
            if (x.bit()) {
                if (x.ad() == QLatin1String("sheetData"))
                    veri_icinde = false;
                else if (x.ad() == QLatin1String("row"))
                    satir = nullptr;
                continue;
            }
            if (!x.basla()) continue;
            if (x.ad() == QLatin1String("sheetData")) {
                veri_icinde = true;
            } else if (veri_icinde && x.ad() == QLatin1String("row")) {
                // The row number may be left out; the row then follows the one before it. Numbers
                // that go back or repeat are accepted here and put in order by duzenle.
                int no = son_satir + 1;
                if (x.oz_var("r")) {
                    bool ok = false;
                    no = x.oz("r").toInt(&ok);
                    if (!ok || no < 1 || no > EN_COK_SATIR)
                        _bozuk(QStringLiteral("satır numarası okunamadı (") + _tirnak(x.oz("r")) +
                               QStringLiteral(")."));
                }
                if (no > EN_COK_SATIR) _bozuk(QStringLiteral("satır sayısı sınırı aşıldı."));
                son_satir = no;
                son_sutun = -1;
                sayfa.satirlar.append(Satir{no, {}});
                satir = &sayfa.satirlar.last();
            } else if (veri_icinde && x.ad() == QLatin1String("c")) {
                if (!satir) {
                    sayfa.satirlar.append(Satir{++son_satir, {}});
                    satir = &sayfa.satirlar.last();
                }
                hucre_oku(x, *satir, son_sutun, sayfa.ad);
            }
        }
        x.bitir();
        duzenle(sayfa);
        return sayfa;
    }

    void hucre_oku(Xml& x, Satir& satir, int& son_sutun, const QString& sayfa_adi) {
        // The address may be left out too, and the cell then stands just right of the one before
        // it. An address that is present but unreadable is an error, as guessing could put values
        // in the wrong column.
        int sutun = son_sutun + 1, hucre_satiri = 0;
        const QString r = x.oz("r");
        if (!r.isEmpty() && !_hucre_adresi(r, &sutun, &hucre_satiri))
            _bozuk(_tirnak(sayfa_adi) + QStringLiteral(" sayfasında hücre adresi okunamadı (") +
                   _tirnak(r.left(20)) + QStringLiteral(")."));
        if (sutun >= EN_COK_SUTUN)
            _bozuk(_tirnak(sayfa_adi) + QStringLiteral(" sayfasında sütun sınırı aşıldı."));
        son_sutun = sutun;
        const QString t = x.oz("t");
        const QString s = x.oz("s");
        QString v;
        bool v_var = false;
        QString satir_ici;
        bool satir_ici_var = false;
        while (x.sonraki()) {
            if (x.bit() && x.ad() == QLatin1String("c")) break;
            if (!x.basla()) continue;
            if (x.ad() == QLatin1String("v")) {
                v = x.metin(hucre_payi());
                v_var = true;
            } else if (x.ad() == QLatin1String("is")) {
                satir_ici_var = true;
                while (x.sonraki()) {
                    if (x.bit() && x.ad() == QLatin1String("is")) break;
                    if (!x.basla()) continue;
                    if (x.ad() == QLatin1String("rPh") || x.ad() == QLatin1String("phoneticPr"))
                        x.atla();
                    else if (x.ad() == QLatin1String("t"))
                        satir_ici += x.metin(hucre_payi() - satir_ici.size());
                }
            } else {
                x.atla();  // formula text, extensions
            }
        }
        const QString adres = sutun_harfi(sutun) + QString::number(satir.no);
        // _bozuk throws, so the code after a call to this is reached only with a good value; the
        // shared string lookup below relies on that for its index.
        auto gecersiz = [&]() {
            _bozuk(_tirnak(sayfa_adi) + QStringLiteral(" sayfasında ") + adres +
                   QStringLiteral(" hücresinin değeri okunamadı."));
        };
        Hucre h;
        h.sutun = sutun;
        if (t == QStringLiteral("s")) {
            // Returning without a value adds no cell, so a cell that has only formatting looks the
            // same as an absent one.
            if (!v_var) return;
            bool ok = false;
            const int i = v.trimmed().toInt(&ok);
            if (!ok || i < 0 || i >= paylasilan.size()) gecersiz();
            h.tur = Tur::Metin;
            h.metin = paylasilan[i];
        } else if (t == QStringLiteral("inlineStr")) {
            if (!satir_ici_var) return;
            h.tur = Tur::Metin;
            h.metin = _kacis_coz(satir_ici).left(sinir.hucre);
        } else if (t == QStringLiteral("str")) {
            if (!v_var) return;
            h.tur = Tur::Metin;
            h.metin = _kacis_coz(v).left(sinir.hucre);
        } else if (t == QStringLiteral("b")) {
            if (!v_var) return;
            const QString b = v.trimmed();
            if (b == QStringLiteral("1") ||
                b.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
                h.metin = QStringLiteral("DOĞRU");
            else if (b == QStringLiteral("0") ||
                     b.compare(QStringLiteral("false"), Qt::CaseInsensitive) == 0)
                h.metin = QStringLiteral("YANLIŞ");
            else
                gecersiz();
            h.tur = Tur::Mantik;
        } else if (t == QStringLiteral("e")) {
            if (!v_var) return;
            h.tur = Tur::Hata;
            h.metin = v.trimmed();
        } else if (t == QStringLiteral("d")) {
            if (!v_var || v.trimmed().isEmpty()) return;
            const QString iso = _iso_metin(v);
            // A date that cannot be read is kept as the text it was.
            h.tur = iso.isEmpty() ? Tur::Metin : Tur::Tarih;
            h.metin = iso.isEmpty() ? v : iso;
        } else if (t.isEmpty() || t == QStringLiteral("n")) {
            const QString n = v.trimmed();
            if (!v_var || n.isEmpty()) return;
            if (!_sayi_metni_mi(n)) gecersiz();
            h.tur = Tur::Sayi;
            // The digits stay as text, so Hucre::ondalik can give an exact decimal without passing
            // through a double.
            h.metin = n;
            bool ok = false;
            const int stil = s.toInt(&ok);
            if (ok && stil >= 0 && size_t(stil) < tarih_stili.size() && tarih_stili[size_t(stil)]) {
                double d = 0;
                _double(n, &d);
                const QString iso = _seri_tarih(d, tarih1904);
                // A number outside the calendar, such as -1 under a date style, stays a number.
                if (!iso.isEmpty()) {
                    h.tur = Tur::Tarih;
                    h.metin = iso;
                }
            }
        } else {
            gecersiz();
        }
        satir.hucreler.append(h);
    }

    // Rows in row order with repeated rows merged; cells in column order, a
    // repeated cell keeping its last value; rows without values dropped.
    static void duzenle(Sayfa& sayfa) {
        // A stable sort keeps rows with the same number in file order, and the merge below depends
        // on it. If row 3 holds A=1 and B=2 and a later row 3 holds A=5, the result is one row
        // with A=5 and B=2.
        std::stable_sort(sayfa.satirlar.begin(), sayfa.satirlar.end(),
                         [](const Satir& a, const Satir& b) { return a.no < b.no; });
        QList<Satir> sonuc;
        for (auto& s : sayfa.satirlar) {
            if (!sonuc.isEmpty() && sonuc.last().no == s.no)
                sonuc.last().hucreler.append(s.hucreler);
            else
                sonuc.append(std::move(s));
        }
        QList<Satir> dolu;
        for (auto& s : sonuc) {
            std::stable_sort(s.hucreler.begin(), s.hucreler.end(),
                             [](const Hucre& a, const Hucre& b) { return a.sutun < b.sutun; });
            QList<Hucre> h;
            for (auto& c : s.hucreler) {
                if (!h.isEmpty() && h.last().sutun == c.sutun)
                    h.last() = std::move(c);
                else
                    h.append(std::move(c));
            }
            s.hucreler = std::move(h);
            if (!s.hucreler.isEmpty()) dolu.append(std::move(s));
        }
        sayfa.satirlar = std::move(dolu);
    }
};

void _dogrula(const QString& yol) {
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly)) _bozuk(QStringLiteral("yazılan dosya açılamadı."));
    const qint64 boy = f.size();
    // The file is mapped instead of being read into memory. An empty file cannot be mapped and is
    // refused along with a failed mapping.
    uchar* harita = boy > 0 ? f.map(0, boy) : nullptr;
    if (!harita) _bozuk(QStringLiteral("yazılan dosya okunamadı."));
    // Declared after the file, so it is destroyed first: the archive is closed while the mapping
    // still stands.
    Okuyucu::Ic ic;
    ic.sinir = {std::numeric_limits<qint64>::max() / 4, std::numeric_limits<int>::max(),
                std::numeric_limits<qint64>::max() / 4, std::numeric_limits<qint64>::max() / 4};
    // Makes no copy: the array refers straight to the mapped bytes.
    ic.veri = QByteArray::fromRawData(reinterpret_cast<const char*>(harita), qsizetype(boy));
    // Opens the archive without resolving the workbook, because the check concerns only whole
    // parts.
    ic.arsiv_ac();
    ic.butunluk();
}

Okuyucu::Okuyucu(const QString& yol, const Sinirlar& s) : ic_(std::make_unique<Ic>()) {
    ic_->sinir = s;
    QFileInfo fi(yol);
    if (!fi.exists())
        throw XlsxHatasi(QStringLiteral("Dosya bulunamadı: ") + QDir::toNativeSeparators(yol));
    if (!fi.isFile()) throw XlsxHatasi(KITAP_DEGIL);
    if (fi.size() > s.dosya) _cok_buyuk(s.dosya);
    QFile f(yol);
    if (!f.open(QIODevice::ReadOnly))
        throw XlsxHatasi(QStringLiteral("Dosya açılamadı: ") + QDir::toNativeSeparators(yol));
    // Room for what the file holds (and one byte more, to see it grew past the cap),
    // never the cap itself.
    ic_->veri = f.read(std::min(fi.size(), s.dosya) + 1);
    if (ic_->veri.size() > s.dosya) _cok_buyuk(s.dosya);
    ic_->kur();
}

Okuyucu::Okuyucu(const QByteArray& icerik, const Sinirlar& s) : ic_(std::make_unique<Ic>()) {
    ic_->sinir = s;
    if (icerik.size() > s.dosya) _cok_buyuk(s.dosya);
    // QByteArray shares its data instead of copying it. An array the caller made with fromRawData
    // must therefore keep its bytes for as long as the reader lives.
    ic_->veri = icerik;
    ic_->kur();
}

// Defined here, where Ic is complete, as the unique pointer needs that to delete it.
Okuyucu::~Okuyucu() = default;

QStringList Okuyucu::sayfa_adlari() const {
    QStringList l;
    for (const auto& s : ic_->sayfalar) l << s.ad;
    return l;
}

int Okuyucu::aktif_sayfa() const { return ic_->aktif; }

Sayfa Okuyucu::sayfa(int sira) const { return ic_->sayfa_oku(sira); }

// The name must match exactly, case included; the first sheet that has it is read.
Sayfa Okuyucu::sayfa(const QString& ad) const {
    for (int i = 0; i < ic_->sayfalar.size(); ++i)
        if (ic_->sayfalar[i].ad == ad) return ic_->sayfa_oku(i);
    throw XlsxHatasi(QStringLiteral("Çalışma kitabında ") + _tirnak(ad) +
                     QStringLiteral(" adlı sayfa yok."));
}

Sayfa oku(const QString& yol, const QString& sayfa_adi) {
    Okuyucu o(yol);
    // Without a name this takes the first worksheet, whichever tab was active; oku_aktif follows
    // the active one.
    return sayfa_adi.isEmpty() ? o.sayfa(0) : o.sayfa(sayfa_adi);
}

Sayfa oku_aktif(const QString& yol, const Sinirlar& s) {
    Okuyucu o(yol, s);
    return o.sayfa(o.aktif_sayfa());
}

// ---------------------------------------------------------------- cells

QString Hucre::ondalik() const {
    // Moves the decimal point within the digits as text, so nothing is rounded. "-1.25E+3" has the
    // digits "125" and the point after 1 + 3 = 4 of them, so one zero is added: "-1250". For
    // "5E-3" the position is -2: two zeros go in front and the result is "0.005".
    if (tur != Tur::Sayi) return {};
    QString s = metin.trimmed();
    bool eksi = false;
    if (s.startsWith(QChar('+')) || s.startsWith(QChar('-'))) {
        eksi = s.at(0) == QChar('-');
        s.remove(0, 1);
    }
    int us = 0;
    const qsizetype e = s.indexOf(QChar('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) {
        us = s.mid(e + 1).toInt();
        s.truncate(e);
    }
    const qsizetype nokta = s.indexOf(QChar('.'));
    QString rakam = nokta < 0 ? s : s.left(nokta) + s.mid(nokta + 1);
    qsizetype konum = (nokta < 0 ? s.size() : nokta) + us;  // digits before the point
    if (konum < 0) {
        rakam.prepend(QString(-konum, QChar('0')));
        konum = 0;
    }
    if (konum > rakam.size()) rakam.append(QString(konum - rakam.size(), QChar('0')));
    QString tam_kisim = rakam.left(konum);
    const QString kesir = rakam.mid(konum);
    while (tam_kisim.size() > 1 && tam_kisim.startsWith(QChar('0'))) tam_kisim.remove(0, 1);
    if (tam_kisim.isEmpty()) tam_kisim = QStringLiteral("0");
    QString sonuc = tam_kisim;
    if (!kesir.isEmpty()) sonuc += QChar('.') + kesir;
    // A zero loses its minus sign, so "-0.00" gives "0.00".
    const bool sifir = !sonuc.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (eksi && !sifir ? QStringLiteral("-") : QString()) + sonuc;
}

// "12.000" is the whole number 12, while "12.5" gives nothing instead of being rounded. Cells that
// hold no number, and values beyond 64 bits, also give nothing.
std::optional<qint64> Hucre::tam() const {
    const QString d = ondalik();
    if (d.isEmpty()) return std::nullopt;
    const qsizetype nokta = d.indexOf(QChar('.'));
    if (nokta >= 0) {
        for (qsizetype i = nokta + 1; i < d.size(); ++i)
            if (d.at(i) != QChar('0')) return std::nullopt;
    }
    bool ok = false;
    const qint64 n = (nokta < 0 ? d : d.left(nokta)).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

QDate Hucre::tarih() const {
    if (tur != Tur::Tarih) return {};
    // The first ten characters are the day; a time may follow them.
    return QDate::fromString(metin.left(10), Qt::ISODate);
}

Hucre Satir::hucre(int sutun) const {
    // The binary search needs the cells in column order, which is how duzenle leaves them. An
    // absent column gives an empty cell carrying its number, so the caller need not test for it
    // first.
    auto it = std::lower_bound(hucreler.begin(), hucreler.end(), sutun,
                               [](const Hucre& h, int s) { return h.sutun < s; });
    if (it != hucreler.end() && it->sutun == sutun) return *it;
    Hucre h;
    h.sutun = sutun;
    return h;
}

}  // namespace xlsx
