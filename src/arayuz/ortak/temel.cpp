// Hooks, slot guard, message boxes, display texts, output folder, opening and printing.
#include "arayuz/ortak/temel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDate>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QSpacerItem>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>
#include <QVarLengthArray>
#include <algorithm>
#include <charconv>

#include "arayuz/ortak/ic.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/deger.h"
#include "cekirdek/doviz.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// ShellExecuteW
#include <shellapi.h>
#ifdef _MSC_VER
#pragma comment(lib, "shell32.lib")
#endif
#endif

namespace ortak {

// ---- Hooks ------------------------------------------------------------------------------

namespace {

// Puts message boxes, file dialogs, opening, printing and error reports behind one replaceable set
// of functions, and turns amounts, dates and names into text for the screen or for file names. The
// set lives in `kancalar()`, filled by `_varsayilan` on first use and looked up again at each
// call, so a replacement takes effect at once. Boxes are built by their callers, finished in
// `_kutu_ac` and only then handed to the `kutu` hook. Exceptions reach `yakala`, which ends in
// such a box or in the `beklenmeyen` hook. Printing falls back to opening the document, and
// opening falls back to a box that shows the path. The text functions share no state except the
// currency suffix `para_tr` keeps per thread.
bool _kabuk_yazdir(const QString& yol) {
#ifdef Q_OS_WIN
    const std::wstring dosya = QDir::toNativeSeparators(yol).toStdWString();
    // Values above 32 mean the shell took the request.
    const auto sonuc = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"print", dosya.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // A false here makes `yazdir_pdf` open the document instead, so the user can print from the
    // viewer.
    return sonuc > 32;
#else
    return lp_yazdir(yol);
#endif
}

// The file list of Qt's own file dialog in Turkish: Qt writes its sizes, kinds and
// dates in the machine's locale and has no Turkish for "Folder".
class TurkceDosyaListesi : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& i, int rol) const override {
        // The cast gives null when the source is not a file system model; the cell then passes
        // through unchanged. Column 0, the name, and roles other than the display text do so as
        // well, which keeps icons, alignment and editing as Qt has them.
        const auto* fs = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (rol != Qt::DisplayRole || !fs || i.column() < 1 || i.column() > 3)
            return QIdentityProxyModel::data(i, rol);
        // `i` belongs to this proxy, and the file system model accepts only its own indexes, hence
        // the mapping before the lookup.
        const QFileInfo bilgi = fs->fileInfo(mapToSource(i));
        const QLocale tr(QLocale::Turkish, QLocale::Turkey);
        switch (i.column()) {
            case 1:
                return bilgi.isDir() ? QString() : tr.formattedDataSize(bilgi.size());
            case 2:
                if (bilgi.isDir()) return QStringLiteral("Klasör");
                // `suffix()` is what follows the last dot: "yedek.tar.gz" shows as "GZ dosyası".
                // `toUpper` ignores the locale, so "ini" becomes "INI" and not "İNİ".
                return bilgi.suffix().isEmpty()
                           ? QStringLiteral("Dosya")
                           : bilgi.suffix().toUpper() + QStringLiteral(" dosyası");
            default:
                return tr.toString(bilgi.lastModified(), QStringLiteral("dd.MM.yyyy HH:mm"));
        }
    }
    QVariant headerData(int bolum, Qt::Orientation yon, int rol) const override {
        static const QStringList BASLIKLAR{QStringLiteral("Ad"), QStringLiteral("Boyut"),
                                           QStringLiteral("Tür"),
                                           QStringLiteral("Değiştirilme tarihi")};
        if (yon == Qt::Horizontal && rol == Qt::DisplayRole && bolum >= 0 && bolum < 4)
            return BASLIKLAR[bolum];
        return QIdentityProxyModel::headerData(bolum, yon, rol);
    }
};

// Qt's own file dialog rather than the desktop's, whose language follows the machine.
QString _dosya_penceresi(QWidget* ust, const QString& baslik, const QString& yol,
                         const QString& filtre, QFileDialog::AcceptMode kabul,
                         QFileDialog::FileMode mod) {
    QFileDialog d(ust, baslik, QString(), filtre);
    // Must come before the proxy model, the view mode and the search for the tree view: those act
    // on Qt's own widgets, which a native dialog does not have.
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(kabul);
    d.setFileMode(mod);
    if (mod == QFileDialog::Directory) d.setOption(QFileDialog::ShowDirsOnly);
    d.setProxyModel(new TurkceDosyaListesi(&d));
    // Names, sizes, kinds and dates show whole, never cut: backups of two years differ
    // only at their ends. What does not fit scrolls.
    d.setViewMode(QFileDialog::Detail);
    // The view is found by the object name Qt gives it. If no such child exists, the dialog still
    // works and only the column widths stay as Qt sets them.
    if (auto* liste = d.findChild<QTreeView*>(QStringLiteral("treeView")))
        liste->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Room for the whole date column; a smaller screen shrinks it again.
    d.resize(d.sizeHint().expandedTo(QSize(820, 500)));
    // `yol` may be a folder or a suggested file. A file that does not exist yet is not a
    // directory, so "/belgeler/rapor.pdf" opens "/belgeler" with "rapor.pdf" filled in. In
    // directory mode the path is taken as a folder even when it does not exist.
    const QFileInfo bilgi(yol);
    if (yol.isEmpty() || bilgi.isDir() || mod == QFileDialog::Directory) {
        d.setDirectory(yol);
    } else {
        d.setDirectory(bilgi.absolutePath());
        d.selectFile(bilgi.fileName());
    }
    // Cancelling gives an empty string, which is also what `kaydet_sor`, `dosya_sor` and
    // `klasor_sor` return when their hook is empty; callers have one case to test.
    if (d.exec() != QDialog::Accepted) return {};
    return d.selectedFiles().value(0);
}

// Builds a complete set, with no hook left empty. The lambdas for files and folders differ only in
// the accept and file modes they pass to `_dosya_penceresi`.
Kancalar _varsayilan() {
    Kancalar k;
    k.kutu = [](QMessageBox& kutu) { kutu.exec(); };
    k.pencere = [](QDialog& d) { return d.exec(); };
    k.kaydet_yolu = [](QWidget* ust, const QString& baslik, const QString& varsayilan,
                       const QString& filtre) {
        return _dosya_penceresi(ust, baslik, varsayilan, filtre, QFileDialog::AcceptSave,
                                QFileDialog::AnyFile);
    };
    k.acilacak_yol = [](QWidget* ust, const QString& baslik, const QString& klasor,
                        const QString& filtre) {
        return _dosya_penceresi(ust, baslik, klasor, filtre, QFileDialog::AcceptOpen,
                                QFileDialog::ExistingFile);
    };
    k.klasor_yolu = [](QWidget* ust, const QString& baslik, const QString& klasor) {
        return _dosya_penceresi(ust, baslik, klasor, {}, QFileDialog::AcceptOpen,
                                QFileDialog::Directory);
    };
    k.url_ac = [](const QUrl& adres) { return QDesktopServices::openUrl(adres); };
    k.kabuk_yazdir = _kabuk_yazdir;
    k.kur = [](const QString& pb, const QString& tarih, const QString& tur) {
        return doviz::kur(pb, tarih, tur);
    };
    // Logs before it shows the box, so the text is recorded even if the box cannot be shown. The
    // box has no parent, because the hook receives only the exception. It goes through `hata` and
    // therefore through the `kutu` hook too.
    k.beklenmeyen = [](std::exception_ptr e) {
        const QString m = hata_metni(e);
        qCritical().noquote() << "Beklenmeyen hata:" << m;
        hata(nullptr, QStringLiteral("Beklenmeyen bir hata oluştu:\n") + m);
    };
    return k;
}

}  // namespace

// Returns the live object, not a copy: assigning to a member changes what later calls in this
// program do, until `kancalari_sifirla` puts the defaults back.
Kancalar& kancalar() {
    static Kancalar k = _varsayilan();
    return k;
}

// Assigns into the same object, so references obtained from `kancalar()` stay valid and see the
// defaults.
void kancalari_sifirla() { kancalar() = _varsayilan(); }

// ---- Slot guard -------------------------------------------------------------------------

void yakala(QWidget* ust, std::exception_ptr e) {
    // Rethrowing is the way to learn the type behind an `exception_ptr`; `e` must hold an
    // exception, since rethrowing a null pointer is undefined. A `hata::Hata` carries a message
    // meant for the user and is shown over `ust`. Everything else goes to the `beklenmeyen` hook,
    // and is dropped without a trace when that hook is empty.
    try {
        std::rethrow_exception(e);
    } catch (const hata::Hata& h) {
        hata(ust, h.mesaj());
    } catch (...) {
        auto& f = kancalar().beklenmeyen;
        if (f) {
            try {
                f(e);
            } catch (...) {
                // The hook's own failure ends here with a log line, because an exception must not
                // travel on from a slot into Qt's event loop.
                qCritical("Beklenmeyen hata işlenemedi");
            }
        }
    }
}

QString hata_metni(const std::exception& e) {
    // `Hata` is looked for first because its message is already a `QString`; the text of other
    // exceptions is read as UTF-8.
    if (const auto* h = dynamic_cast<const hata::Hata*>(&e)) return h->mesaj();
    return QString::fromUtf8(e.what());
}

QString hata_metni(std::exception_ptr e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& s) {
        return hata_metni(s);
    } catch (...) {
        // Reached for thrown values that do not derive from `std::exception`, an `int` for
        // example, which carry no text to show.
        return QStringLiteral("Bilinmeyen hata");
    }
}

// ---- Message boxes ----------------------------------------------------------------------

namespace {

// Room in the box for its title as a title bar draws it (bolder, larger, beside the
// frame's buttons): a narrow box had it cut to "Ta…u".
void _baslik_sigsin(QMessageBox& kutu) {
    // Estimates the title's width with a copy of the box's font, since the title bar's real font
    // belongs to the window system. A font has its size either in points or in pixels and reports
    // the other as -1, so the one that is set is enlarged by a fifth: 15 pixels become 18.
    QFont f = kutu.font();
    f.setBold(true);
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * 1.2);
    else if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() * 6 / 5);
    const int gerek = QFontMetrics(f).horizontalAdvance(kutu.windowTitle()) + 160;
    // An empty row across all columns, 0 high, widens the grid without moving its contents. A
    // title measured at 200 pixels asks for at least 360.
    if (auto* g = qobject_cast<QGridLayout*>(kutu.layout()))
        g->addItem(new QSpacerItem(gerek, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                   g->rowCount(), 0, 1, g->columnCount());
}

// Last step for a box, so text, title, icon and buttons must be set before it: a button added
// later would keep its picture, and a later `setIcon` would replace the themed one. The caller
// reads `clickedButton()` after it returns.
void _kutu_ac(QMessageBox& kutu) {
    // Names in a message never turn it around, wherever the text was put together.
    kutu.setText(dis_metin(kutu.text()));
    if (!kutu.informativeText().isEmpty()) kutu.setInformativeText(dis_metin(kutu.informativeText()));
    // Plain buttons: an icon theme's pictures on them say nothing.
    for (QAbstractButton* b : kutu.buttons()) b->setIcon(QIcon());
    kutu_simgesi(&kutu);
    _baslik_sigsin(kutu);
    auto& f = kancalar().kutu;
    if (f)
        f(kutu);
    else
        kutu.exec();
}

// What QMessageBox's static boxes do, with plain text and through the hook.
void _duz_kutu(QWidget* ust, QMessageBox::Icon ikon, const QString& metin, const QString& baslik) {
    QMessageBox kutu(ikon, baslik, metin, QMessageBox::Ok, ust);
    // Plain text keeps a name such as "A<b>" as written; with Qt's automatic format it could be
    // taken for markup.
    kutu.setTextFormat(Qt::PlainText);
    kutu.setDefaultButton(QMessageBox::Ok);
    _kutu_ac(kutu);
}

}  // namespace

void bilgi(QWidget* ust, const QString& metin, const QString& baslik) {
    _duz_kutu(ust, QMessageBox::Information, metin, baslik);
}

void uyar(QWidget* ust, const QString& metin, const QString& baslik) {
    _duz_kutu(ust, QMessageBox::Warning, metin, baslik);
}

void hata(QWidget* ust, const QString& metin, const QString& baslik) {
    _duz_kutu(ust, QMessageBox::Critical, metin, baslik);
}

void sinir_disi_bildir(QWidget* ust, veri::Veri& v, quint64 once) {
    // `once` is the count the caller took before its work; an equal count means nothing was added
    // meanwhile, and `v` is not touched.
    if (veri::sinir_disi_sayisi() == once) return;
    const QString m = veri::sinir_disi_kayit(v);
    // The box waits for the next turn of the event loop, so the caller finishes before a modal box
    // runs. With `ust` as the timer's context the box is dropped if that widget is destroyed
    // first; the text is captured by value because `m` is gone by then.
    if (!m.isEmpty()) QTimer::singleShot(0, ust, [ust, m] { uyar(ust, m); });
}

void hata(QWidget* ust, const std::exception& e, const QString& baslik) {
    hata(ust, hata_metni(e), baslik);
}

void kutu_simgesi(QMessageBox* k) {
    struct Simge {
        QMessageBox::Icon tur;
        const char* ad;
        const char* renk;
        const char* zemin;
    };
    static constexpr Simge SIMGELER[] = {
        {QMessageBox::Question, "yardim", tema::VURGU, tema::VURGU_ACIK},
        {QMessageBox::Information, "bilgi", tema::VURGU, tema::VURGU_ACIK},
        {QMessageBox::Warning, "uyari", tema::TURUNCU, tema::TURUNCU_ACIK},
        {QMessageBox::Critical, "hata", tema::KIRMIZI, tema::KIRMIZI_ACIK},
    };
    const auto s = std::find_if(std::begin(SIMGELER), std::end(SIMGELER),
                                [&](const Simge& x) { return x.tur == k->icon(); });
    // A box without an icon matches no entry and is left as it is.
    if (s == std::end(SIMGELER)) return;
    // The box's own icon label (Qt names it so); its size is the style's.
    auto* l =
        k->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"), Qt::FindDirectChildrenOnly);
    // Without the label the box keeps the picture Qt gave it.
    if (!l) return;
    const int boyut = k->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, k);
    // The pixel ratio is passed along so that the picture stays sharp on scaled screens.
    l->setPixmap(tema::ikon_resmi(QLatin1String(s->ad), QLatin1String(s->renk), boyut,
                                  k->devicePixelRatio(), QLatin1String(s->zemin)));
}

bool sor(QWidget* ust, const QString& metin, const Soru& soru) {
    QMessageBox kutu(ust);
    kutu.setWindowTitle(soru.baslik);
    kutu.setTextFormat(Qt::PlainText);
    kutu.setText(metin);
    kutu.setIcon(soru.tehlikeli ? QMessageBox::Warning : QMessageBox::Question);
    QPushButton* evet = kutu.addButton(soru.evet, QMessageBox::AcceptRole);
    QPushButton* hayir = kutu.addButton(soru.hayir, QMessageBox::RejectRole);
    // Enter presses the default button: for a dangerous question that is the refusal, so an
    // absent-minded Enter changes nothing; otherwise it is the consent.
    kutu.setDefaultButton(soru.tehlikeli ? hayir : evet);
    // Escape and the window's close button answer with the no button.
    kutu.setEscapeButton(hayir);
    _kutu_ac(kutu);
    // Anything but the yes button counts as no. That includes a `kutu` hook that returns without a
    // click, where `clickedButton()` is null.
    return kutu.clickedButton() == evet;
}

// ---- Display texts and file names ---------------------------------------------------------

void ic::kurus_yaz(Yazi& s, qint64 k, QStringView ek) {
    const bool eksi = k < 0;
    // The sign is removed in unsigned arithmetic because the lowest `qint64` has no positive
    // counterpart: negating it directly would overflow, while this gives 9223372036854775808.
    const quint64 m = eksi ? 0 - quint64(k) : quint64(k);
    char r[24];
    const int n = int(std::to_chars(r, r + sizeof r, m).ptr - r);
    if (eksi) s.append(u'-');
    // At least one digit stands before the comma. For 123456, `n` is 6 and `tam` is 4. For 5, `n`
    // is 1, `tam` is 1 and `eksik` is 2, which gives "0,05".
    const int tam = std::max(1, n - 2);    // digits before the comma
    const int eksik = std::max(0, 3 - n);  // leading zeros to write
    // `j` counts the digits written, separators not included, and the two past `tam` are the
    // kuruş. A dot precedes a digit when a multiple of three digits remains before the comma: with
    // `tam` 4 that is `j` 1, hence "1.234,56". `j` 0 is excluded so that 12345678 does not start
    // with a dot.
    for (int j = 0; j < tam + 2; ++j) {
        if (j == tam)
            s.append(u',');
        else if (j > 0 && j < tam && (tam - j) % 3 == 0)
            s.append(u'.');
        // Index into the digits of `m`; negative while the leading zeros are being written.
        const int kaynak = j - eksik;
        s.append(kaynak < 0 ? u'0' : char16_t(r[kaynak]));
    }
    s.append(reinterpret_cast<const char16_t*>(ek.data()), ek.size());
}

bool _yok_ya_da_bos(const QVariant& v) {
    // Zero is a value and not empty: it shows as "0,00", while a missing amount shows as nothing.
    // The string is looked at in place, which spares a copy for each table cell.
    if (!v.isValid() || v.isNull()) return true;
    return v.typeId() == QMetaType::QString &&
           static_cast<const QString*>(v.constData())->isEmpty();
}

namespace {

// "1.234,56" of whole kuruş, as `para::bicim(para::tutar(k))` writes it, without the
// decimal arithmetic (a table formats thousands of them), then `ek`.
QString _kurus_metni(qint64 k, QStringView ek) {
    ic::Yazi s;
    ic::kurus_yaz(s, k, ek);
    return QString(reinterpret_cast<const QChar*>(s.constData()), s.size());
}

}  // namespace

QString para_tr(const QVariant& k, const QString& pb, bool sembol) {
    if (_yok_ya_da_bos(k)) return {};
    // Integer types that fit a `qint64` take the fast path as whole kuruş. Others, among them
    // unsigned 64-bit values, doubles and strings, go through the decimal conversion below.
    switch (k.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::Short:
        case QMetaType::UInt:
        case QMetaType::UShort: {
            if (!sembol) return _kurus_metni(k.toLongLong(), {});
            // The symbol of the last currency asked for, kept: a table asks for one.
            thread_local QString son_pb, son_ek;
            // The suffix starts with a space and so is never empty once built; testing it makes
            // the first call fill it even when `pb` is empty and equals the initial `son_pb`. A
            // code without a symbol is shown itself. Being thread-local, the pair needs no lock
            // when an export formats on another thread.
            if (son_ek.isEmpty() || son_pb != pb) {
                son_pb = pb;
                son_ek = u' ' + para::SEMBOL.value(pb, pb);
            }
            return _kurus_metni(k.toLongLong(), son_ek);
        }
        default:
            break;
    }
    QString s = para::bicim(para::tutar(k));
    if (!sembol) return s;
    return s + u' ' + para::SEMBOL.value(pb, pb);
}

QString para_tr(qint64 k, const QString& pb, bool sembol) {
    return para_tr(QVariant(qlonglong(k)), pb, sembol);
}

QString para_tr(const para::Toplam& k, const QString& pb, bool sembol) {
    // A total that `tam()` can give is formatted by the other overloads; one for which it gives
    // nothing takes the decimal way, with the same suffix.
    if (const auto t = k.tam()) return para_tr(*t, pb, sembol);
    const QString s = para::bicim(para::tutar(k));
    return sembol ? s + u' ' + para::SEMBOL.value(pb, pb) : s;
}

QString tarih_tr(const QVariant& t) {
    if (_yok_ya_da_bos(t)) return {};
    const QString metin = t.toString();
    // The first ten characters drop a time of day: "2025-03-01T10:15" is read as "2025-03-01" and
    // shown as "01.03.2025". `s` only points into `metin`, which therefore has to stay alive and
    // unchanged.
    const QStringView s = QStringView(metin).left(10);
    // A valid ISO date (the usual case, in every table cell): its digits turned around.
    if (s.size() == 10 && deger::iso_tarih_oku(s)) {
        const QChar g[10] = {s[8], s[9], u'.', s[5], s[6], u'.', s[0], s[1], s[2], s[3]};
        return QString(g, 10);
    }
    // The compact form "YYYYMMDD" is read as "YYYY-MM-DD".
    const QString iso = s.size() == 8
                            ? QStringLiteral("%1-%2-%3").arg(s.left(4), s.mid(4, 2), s.mid(6, 2))
                            : s.toString();
    const std::optional<QDate> d = deger::iso_tarih_oku(iso);
    // Text that is not a date comes back whole, not cut to ten characters, so the user sees what
    // is stored.
    if (!d) return metin;
    return QStringLiteral("%1.%2.%3")
        .arg(d->day(), 2, 10, QLatin1Char('0'))
        .arg(d->month(), 2, 10, QLatin1Char('0'))
        .arg(d->year(), 4, 10, QLatin1Char('0'));
}

QString kisalt(const QString& metin, int kelime) {
    QStringList kelimeler;
    QString parca;
    // Runs of white space, line breaks included, become one space even when nothing is cut. "bir
    // iki üç" with `kelime` 2 gives "bir iki …"; a negative count is treated as 0.
    for (QChar c : metin) {
        if (c.isSpace()) {
            if (!parca.isEmpty()) kelimeler << parca;
            parca.clear();
        } else {
            parca += c;
        }
    }
    if (!parca.isEmpty()) kelimeler << parca;
    const int n = qMax(0, kelime);
    if (kelimeler.size() <= n) return kelimeler.join(u' ');
    return kelimeler.mid(0, n).join(u' ') + QStringLiteral(" …");
}

QString dis_metin(const QString& s) {
    // Isolates the program put around a name (deger::ayrik) stay; every other direction
    // mark goes, an unclosed isolate with it.
    QList<qsizetype> acik;
    // One flag per UTF-16 unit, cleared for marks that must go. The first pass pairs each closing
    // mark (U+2069) with the latest open isolate (U+2068) and clears those that close nothing;
    // openers left in `acik` are cleared after it. What remains is balanced, so `derinlik` below
    // cannot become negative.
    QList<bool> kalir(s.size(), true);
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t u = s.at(i).unicode();
        if (u == 0x2068) {
            acik << i;
        } else if (u == 0x2069) {
            if (acik.isEmpty())
                kalir[i] = false;
            else
                acik.removeLast();
        } else if (u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) ||
                   u == 0x2066 || u == 0x2067) {
            kalir[i] = false;
        }
    }
    for (qsizetype i : acik) kalir[i] = false;
    QString r;
    r.reserve(s.size());
    int derinlik = 0;
    bool sagdan = false;  // right-to-left letters outside the kept isolates
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (!kalir[i]) continue;
        const QChar c = s.at(i);
        r += c;
        if (c.unicode() == 0x2068) {
            ++derinlik;
        } else if (c.unicode() == 0x2069) {
            --derinlik;
        } else if (derinlik == 0 && !sagdan) {
            // Letters outside the basic plane take two units and have a direction only as a whole,
            // so the pair is joined before it is looked up.
            const char32_t u = c.isHighSurrogate() && i + 1 < s.size()
                                   ? QChar::surrogateToUcs4(c, s.at(i + 1))
                                   : char32_t(c.unicode());
            const QChar::Direction d = QChar::direction(u);
            sagdan = d == QChar::DirR || d == QChar::DirAL;
        }
    }
    // Right-to-left text outside an isolate gets one around the whole, so it cannot reorder what
    // is put beside it. A second call changes nothing: the letters then lie inside the isolate and
    // `sagdan` stays false. `_kutu_ac` relies on this for texts that were already treated.
    return sagdan ? QChar(0x2068) + r + QChar(0x2069) : r;
}

void dis_metin_yaz(QLabel* etiket, const QString& s) {
    etiket->setTextFormat(Qt::PlainText);
    etiket->setText(dis_metin(s));
}

QString duz_ipucu(const QString& metin) {
    // Tooltips are shown as rich text whenever Qt's guess says so.
    return Qt::mightBeRichText(metin) ? Qt::convertFromPlainText(metin, Qt::WhiteSpaceNormal)
                                      : metin;
}

QString dosya_adi(const QString& s) {
    static const QString YASAK = QStringLiteral("<>:\"/\\|?*\n\r\t");
    QString r;
    r.reserve(s.size());
    // Direction marks would make the name read otherwise than stored (U+202E + "fdp.exe").
    // Line and paragraph separators would break it across lines.
    for (QChar c : deger::yon_isaretsiz(s)) {
        // Dropped rather than replaced, unlike the forbidden characters on the next line, which
        // turn into "_" and keep their place.
        if (c.unicode() == 0x2028 || c.unicode() == 0x2029) continue;
        r += YASAK.contains(c) ? QChar(u'_') : c;
    }

    // Trim Unicode white space at both ends.
    qsizetype bas = 0, son = r.size();
    while (bas < son && r.at(bas).isSpace()) ++bas;
    while (son > bas && r.at(son - 1).isSpace()) --son;
    r = r.mid(bas, son - bas);

    // Other control characters cannot be part of a name on Windows.
    for (QChar& c : r)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) c = u'_';
    // A leading dot would make "." / ".." or a hidden file.
    for (qsizetype i = 0; i < r.size() && r.at(i) == u'.'; ++i) r[i] = u'_';

    // Windows device names, also with an extension ("CON.pdf").
    QString govde = r.section(u'.', 0, 0);
    while (govde.endsWith(u' ')) govde.chop(1);
    // Compared in upper case because Windows ignores case in device names: "con.pdf" has the stem
    // "CON" and becomes "_con.pdf". The test looks at the part before the first dot, so
    // "con.a.pdf" is caught as well.
    govde = govde.toUpper();
    static const QStringList AYGITLAR = [] {
        QStringList l{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
        const QStringList sonlar{"0",
                                 "1",
                                 "2",
                                 "3",
                                 "4",
                                 "5",
                                 "6",
                                 "7",
                                 "8",
                                 "9",
                                 QStringLiteral("¹"),
                                 QStringLiteral("²"),
                                 QStringLiteral("³")};
        for (const QString& n : sonlar) l << "COM" + n << "LPT" + n;
        return l;
    }();
    if (AYGITLAR.contains(govde)) r.prepend(u'_');

    // At most 80 characters (code points, a surrogate pair is one) and the byte limit.
    r = utf8_kes(deger::ilk_kod_noktalari(r, 80), DOSYA_ADI_BAYT);
    // Empty input, or input of nothing but white space and direction marks, still gives a usable
    // name.
    return r.isEmpty() ? QStringLiteral("belge") : r;
}

QString uzantili_dosya_adi(const QString& s, const QString& uzanti) {
    // The cut to length can leave a dot or space at the end, so these are trimmed after it. The
    // extension is added last and is never shortened; `uzanti` must bring its own dot.
    QString ad = dosya_adi(s);
    while (ad.size() > 1 && (ad.endsWith(u'.') || ad.endsWith(u' '))) ad.chop(1);
    return ad + uzanti;
}

QString utf8_kes(const QString& s, int bayt) {
    qsizetype i = 0;
    int n = 0;
    while (i < s.size()) {
        const char32_t c = s.at(i).unicode();
        // A surrogate pair is counted and skipped as one character of 4 bytes, so the cut never
        // splits it. With `bayt` 2, "aş" gives "a": 1 byte for "a" plus 2 for "ş" would be 3.
        const bool cift = QChar::isHighSurrogate(c) && i + 1 < s.size() && s.at(i + 1).isLowSurrogate();
        const int uzunluk = cift ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (n + uzunluk > bayt) break;
        n += uzunluk;
        i += cift ? 2 : 1;
    }
    return s.left(i);
}

// ---- Output folder, opening and printing ------------------------------------------------------

QString cikti_klasoru(const veri::Veri& v, const QString& alt) {
    QString yol = QFileInfo(v.yol).absolutePath() + QStringLiteral("/Çıktılar");
    if (!alt.isEmpty()) yol += u'/' + alt;
    yol = QDir::toNativeSeparators(yol);
    // `mkpath` also creates missing parents and succeeds when the folder exists. Failure is
    // thrown, not returned, so callers can use the result as an existing folder; `yakala` shows
    // the message.
    if (!QDir().mkpath(yol) || !QFileInfo(yol).isDir())
        throw hata::Hata(QStringLiteral("Çıktı klasörü oluşturulamadı: ") + deger::ayrik(yol));
    return yol;
}

namespace {

bool _masaustune(const QUrl& adres) {
    auto& f = kancalar().url_ac;
    // An empty hook counts as a refusal, which leads `url_ac` to its boxes.
    return f && f(adres);
}

// A box whose text (a path, an address) the user can select and copy.
void _secilir(QMessageBox& kutu) {
    kutu.setTextFormat(Qt::PlainText);
    kutu.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

}  // namespace

// True only when the desktop took the request. Otherwise the user is told in one of three boxes,
// for an address, a folder or a file, so callers need no message of their own.
bool url_ac(const QUrl& adres) {
    if (_masaustune(adres)) return true;
    QWidget* ust = QApplication::activeWindow();
    if (!adres.isLocalFile()) {
        QMessageBox kutu(
            QMessageBox::Information, URUN_ADI,
            QStringLiteral("Bu adresi açacak bir program bulunamadı. Adresi kopyalayıp "
                           "tarayıcınızda açabilirsiniz:\n\n") +
                deger::ayrik(adres.toString()),
            QMessageBox::Ok, ust);
        _secilir(kutu);
        _kutu_ac(kutu);
        return false;
    }
    const QString yol = QDir::toNativeSeparators(adres.toLocalFile());
    const QFileInfo bilgi(yol);
    if (bilgi.isDir()) {
        QMessageBox kutu(QMessageBox::Information, URUN_ADI,
                         QStringLiteral("Klasörü gösterecek bir program bulunamadı. Klasör:\n\n") +
                             deger::ayrik(yol),
                         QMessageBox::Ok, ust);
        _secilir(kutu);
        _kutu_ac(kutu);
        return false;
    }
    QMessageBox kutu(ust);
    kutu.setIcon(QMessageBox::Information);
    kutu.setWindowTitle(URUN_ADI);
    kutu.setText(QStringLiteral("Bu türdeki dosyaları açacak bir program bulunamadı. Dosya "
                                "şurada:\n\n") +
                 deger::ayrik(yol));
    _secilir(kutu);
    QPushButton* klasor = kutu.addButton(QStringLiteral("Klasörü aç"), QMessageBox::ActionRole);
    QPushButton* tamam = kutu.addButton(QStringLiteral("Tamam"), QMessageBox::AcceptRole);
    kutu.setDefaultButton(tamam);
    kutu.setEscapeButton(tamam);
    _kutu_ac(kutu);
    // The folder's own box tells its path when even that fails.
    if (kutu.clickedButton() == klasor) url_ac(QUrl::fromLocalFile(bilgi.absolutePath()));
    // False even if the folder was opened, because the requested file was not.
    return false;
}

bool ac(const QString& yol) { return url_ac(QUrl::fromLocalFile(yol)); }

bool klasor_ac(const QString& yol) {
    const QFileInfo bilgi(yol);
    // Only an existing file is replaced by its folder; any other path, a missing one too, is
    // passed on as given.
    return ac(bilgi.isFile() ? bilgi.absolutePath() : yol);
}

QString kaydet_sor(QWidget* ust, const QString& baslik, const QString& varsayilan,
                   const QString& filtre) {
    auto& f = kancalar().kaydet_yolu;
    return f ? f(ust, baslik, varsayilan, filtre) : QString();
}

QString dosya_sor(QWidget* ust, const QString& baslik, const QString& klasor,
                  const QString& filtre) {
    auto& f = kancalar().acilacak_yol;
    return f ? f(ust, baslik, klasor, filtre) : QString();
}

QString klasor_sor(QWidget* ust, const QString& baslik, const QString& klasor) {
    auto& f = kancalar().klasor_yolu;
    return f ? f(ust, baslik, klasor) : QString();
}

void yazdir_pdf(QWidget* ust, const QString& yol) {
    Q_UNUSED(ust);
    auto& f = kancalar().kabuk_yazdir;
    // An empty hook and a refused job are handled alike: the document is opened for printing by
    // hand.
    if (f && f(yol)) return;
    ac(yol);
}

bool lp_yazdir(const QString& yol) {
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty()) return false;
    QProcess p;
    p.setProgram(lp);
    // An absolute path never starts with "-", so lp cannot take it for an option.
    p.setArguments({QFileInfo(yol).absoluteFilePath()});
    // With the null device as its input, lp cannot sit waiting for something to be typed.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    // These waits block the calling thread, for up to about 20 seconds when the spooler hangs.
    if (!p.waitForStarted(5000)) return false;
    // lp only queues the job; a spooler that does not answer counts as a refusal.
    if (!p.waitForFinished(15000)) {
        p.kill();
        // Gives the killed process a moment to end before `p` is destroyed, as a `QProcess` should
        // not go while its program runs.
        p.waitForFinished(1000);
        return false;
    }
    // The exit code means something only after a normal exit, so a crash of lp counts as a refusal
    // too.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace ortak
