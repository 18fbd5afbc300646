/*
 * Logs errors that nothing else handled, turns them into a report folder and a window, and builds
 * the support links that go with them. An exception caught in Uygulama::notify becomes text in
 * hata_metni; beklenmeyen logs it and hata_penceresi builds a HataPenceresi, whose constructor
 * calls rapor_olustur and whose buttons lead to url_ac. The log state, the opener and the support
 * address each have their own mutex, while the window state belongs to the GUI thread. A report
 * copies the end of the log, so the record is written before the window is built.
 */
#include "destek.h"

#include <cxxabi.h>

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStringDecoder>
#include <QSysInfo>
#include <QThread>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <typeinfo>

#include "cekirdek/deger.h"
#include "cekirdek/hata.h"
#include "cekirdek/yollar.h"
#include "guncelleme.h"
#include "destek_ic.h"
#include "surum.h"

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define TR_YIGIN 1
#endif

namespace destek {

namespace {

QString _ev_klasoru() { return QDir::toNativeSeparators(QDir::homePath()); }
// A compiled program always runs as its packaged build: the program folder is
// the executable's folder.
bool _paketli() { return true; }

QString _kullanici_adi() {
    QString ad = qEnvironmentVariable("USERNAME");
    if (ad.isEmpty()) ad = qEnvironmentVariable("USER");
    return ad;
}

QString yol_birlestir(const QString& a, const QString& b) {
    return QDir::toNativeSeparators(QDir(a).filePath(b));
}

QString satir_sonlari(QString s) {
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

using deger::ilk_kod_noktalari;

// Walks back from the end one code point at a time and counts a surrogate pair as one, so the cut
// does not split a pair. A text made of a, a surrogate pair and b has size 4; with n = 2, i goes
// 4, 3, 1, and the pair and b remain. A text of n or fewer code points comes back whole.
QString son_kod_noktalari(const QString& s, int n) {
    int i = s.size(), sayac = 0;
    while (i > 0 && sayac < n) {
        i -= (s.at(i - 1).isLowSurrogate() && i - 2 >= 0 && s.at(i - 2).isHighSurrogate()) ? 2 : 1;
        ++sayac;
    }
    return s.mid(i);
}

bool kelime_karakteri(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// ---- log state

QMutex& kayit_kilidi() {
    // Guards the log path, the previous handler, the installed flag and the writing of the log
    // file. It is not recursive, so code that holds it must not call kayit_yolu or kaydet.
    static QMutex k;
    return k;
}
QString& _kayit_yolu() {
    static QString y;
    return y;
}
QtMessageHandler& onceki_isleyici() {
    static QtMessageHandler h = nullptr;
    return h;
}
bool& isleyici_kurulu() {
    static bool b = false;
    return b;
}
// One flag per thread: a record being written on one thread does not suppress records from the
// others, while a Qt message raised by the writing itself starts no second record.
thread_local bool kayit_yaziliyor = false;

// Debug and info messages fall to the default case and are not logged, but they still go on to the
// previous handler. Qt ends the program after a fatal message has been handled, so its record has
// to be written here.
void mesaj_isleyici(QtMsgType tur, const QMessageLogContext& baglam, const QString& mesaj) {
    if (!kayit_yaziliyor) {
        switch (tur) {
            case QtWarningMsg:
                kaydet(Seviye::Uyari, mesaj);
                break;
            case QtCriticalMsg:
                kaydet(Seviye::Hata, mesaj);
                break;
            case QtFatalMsg:
                kaydet(Seviye::Kritik, mesaj);
                break;
            default:
                break;
        }
    }
    QtMessageHandler onceki;
    {
        QMutexLocker l(&kayit_kilidi());
        onceki = onceki_isleyici();
    }
    if (onceki) onceki(tur, baglam, mesaj);
}

// ---- opener

QMutex& acici_kilidi() {
    static QMutex k;
    return k;
}
UrlAcici& _acici() {
    static UrlAcici a;
    return a;
}

QMutex& eposta_kilidi() {
    static QMutex k;
    return k;
}
QString& _destek_eposta() {
    static QString a = QString::fromLatin1(DESTEK_EPOSTA);
    return a;
}

// ---- error window state (GUI thread only)

int acik_pencere = 0;
bool pencere_gosteriliyor = false;

QString sistem_satiri() {
    QString ad = QSysInfo::kernelType();
    QString surum = QSysInfo::kernelVersion(), tam = QSysInfo::prettyProductName();
    if (ad == QLatin1String("winnt")) {
        ad = QStringLiteral("Windows");
        surum = QSysInfo::productVersion();
        tam = QSysInfo::kernelVersion();
    } else if (!ad.isEmpty()) {
        ad[0] = ad[0].toUpper();
    }
    return QStringLiteral("Sistem: %1 %2 (%3) %4")
        .arg(ad, surum, tam, QSysInfo::currentCpuArchitecture());
}

QString calisma_satiri() {
    return QStringLiteral("Qt %1 (%2)  \u00b7  paketli: %3  \u00b7  dil: tr")
        .arg(QString::fromLatin1(qVersion()), QSysInfo::buildAbi(),
             _paketli() ? QStringLiteral("True") : QStringLiteral("False"));
}

// The last `n` lines of the log, joined, trimmed; empty on any failure.
QString kayit_sonu(int n) {
    QFile f(kayit_yolu());
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray veri = f.readAll();
    QStringDecoder cozucu(QStringDecoder::Utf8);  // invalid bytes become U+FFFD
    const QString metin = satir_sonlari(cozucu.decode(veri));
    QStringList satirlar = metin.split(u'\n');
    // A final line feed leaves an empty last piece after the split, which would use up one of the
    // n lines. With 130 real lines and n = 120, mid(10) then keeps the last 120.
    if (!satirlar.isEmpty() && satirlar.last().isEmpty()) satirlar.removeLast();
    if (satirlar.size() > n) satirlar = satirlar.mid(satirlar.size() - n);
    return satirlar.join(u'\n').trimmed();
}

// The readable form of a compiler's symbol name; none when it is no such name.
std::optional<QString> cozulmus(const char* ad) {
    int durum = 0;
    // The library allocates the demangled text with malloc, so it must be released with std::free,
    // which also accepts the null pointer of a failed call.
    char* cozulen = abi::__cxa_demangle(ad, nullptr, nullptr, &durum);
    std::optional<QString> s;
    if (durum == 0 && cozulen) s = QString::fromUtf8(cozulen);
    std::free(cozulen);
    return s;
}

QString tur_adi(const std::type_info& t) {
    return cozulmus(t.name()).value_or(QString::fromUtf8(t.name()));
}

}  // namespace

// ---- Error log ---------------------------------------------------------------

QString HATA_KAYDI() {
    return yol_birlestir(_ev_klasoru(), QStringLiteral(".tarvelo_cari_hata.log"));
}
QString KLASOR() {
    return yol_birlestir(_ev_klasoru(), QStringLiteral("Tarvelo_Cari_hata_raporlari"));
}

void kayit_ac(const QString& yol) {
    QMutexLocker l(&kayit_kilidi());
    _kayit_yolu() = yol;
    // Only the first call installs the handler; later ones just change the path. Installing twice
    // would save mesaj_isleyici as its own previous handler, and passing a message on would then
    // never end.
    if (!isleyici_kurulu()) {
        onceki_isleyici() = qInstallMessageHandler(mesaj_isleyici);
        isleyici_kurulu() = true;
    }
}

void kayit_kapat() {
    QMutexLocker l(&kayit_kilidi());
    if (isleyici_kurulu()) {
        qInstallMessageHandler(onceki_isleyici());
        onceki_isleyici() = nullptr;
        isleyici_kurulu() = false;
    }
    // An empty path sends kayit_yolu back to HATA_KAYDI(), so kaydet still writes to the default
    // log after closing.
    _kayit_yolu().clear();
}

QString kayit_yolu() {
    {
        QMutexLocker l(&kayit_kilidi());
        if (!_kayit_yolu().isEmpty()) return _kayit_yolu();
    }
    return HATA_KAYDI();
}

QString kayit_satiri(const QDateTime& zaman, Seviye seviye, const QString& mesaj) {
    const char* ad = seviye == Seviye::Uyari  ? "WARNING"
                     : seviye == Seviye::Hata ? "ERROR"
                                              : "CRITICAL";
    return zaman.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz")) + u' ' + QLatin1String(ad) +
           u' ' + satir_sonlari(mesaj) + u'\n';
}

void kaydet(Seviye seviye, const QString& mesaj) {
    if (kayit_yaziliyor) return;
    kayit_yaziliyor = true;
    // kayit_yolu takes kayit_kilidi itself, so the path is fetched before the lock below; asking
    // for it inside would block this thread for good.
    const QString yol = kayit_yolu();
    const QByteArray satir = kayit_satiri(QDateTime::currentDateTime(), seviye, mesaj).toUtf8();
    {
        QMutexLocker l(&kayit_kilidi());
        QFile f(yol);
        // No input can fill the disk: past the cap the log becomes the one older file.
        if (f.size() > 0 && f.size() + satir.size() > HATA_KAYDI_SINIR) {
            const QString eski = yol + QStringLiteral(".1");
            QFile::remove(eski);
            // QFile::rename does not overwrite, which is why the older file is removed before it.
            // When the rename fails, the log is emptied instead, giving up its records to keep the
            // limit.
            if (!QFile::rename(yol, eski)) QFile::resize(yol, 0);
        }
        if (f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            f.write(satir);
            f.close();
        }
    }
    kayit_yaziliyor = false;
}

QString yigin_izi(int atla) {
#ifdef TR_YIGIN
    void* adresler[64];
    const int n = backtrace(adresler, 64);
    char** semboller = backtrace_symbols(adresler, n);
    QStringList satirlar;
    // Frame 0 is yigin_izi itself, and atla more are dropped after it. At most 64 frames are
    // collected, counted from the innermost, so a deeper stack loses its outermost calls.
    for (int i = 1 + atla; i < n; ++i) {
        QString s = semboller ? QString::fromLocal8Bit(semboller[i])
                              : QStringLiteral("0x%1").arg(quintptr(adresler[i]), 0, 16);
        // "program(_ZN6destek...+0x1a) [0x...]": demangle the symbol.
        const int ac = s.indexOf(u'('), arti = s.indexOf(u'+', ac + 1);
        // A frame without a symbol name reads "program(+0x1a)", where the plus comes right after
        // the bracket; it stays as it is.
        if (ac >= 0 && arti > ac + 1) {
            const QByteArray ad = s.mid(ac + 1, arti - ac - 1).toLatin1();
            if (const auto cozulen = cozulmus(ad.constData()))
                s = s.left(ac + 1) + *cozulen + s.mid(arti);
        }
        // Numbering starts at 0 for the innermost kept frame, so after the reversal below the
        // numbers run down to #0 on the last line.
        satirlar << QStringLiteral("  #%1 %2").arg(i - 1 - atla).arg(s);
    }
    std::free(semboller);
    // Outermost call first, the place of the error last.
    std::reverse(satirlar.begin(), satirlar.end());
    return satirlar.join(u'\n');
#else
    Q_UNUSED(atla);
    return QStringLiteral("  (yığın izi alınamadı)");
#endif
}

// Rethrows the stored exception to learn its type, since an exception_ptr cannot be looked into
// directly. The type and message must stay at the end of the text: _ozet takes the last non-blank
// line as the summary, and the error window shows the last 1500 code points. A null pointer throws
// nothing and gives the same text as an exception of unknown type.
QString hata_metni(std::exception_ptr hata, const QString& yigin) {
    QString son;
    try {
        if (hata) std::rethrow_exception(hata);
        son = QStringLiteral("bilinmeyen hata");
    } catch (const hata::Hata& e) {
        son = tur_adi(typeid(e)) + QStringLiteral(": ") + e.mesaj();
    } catch (const std::exception& e) {
        son = tur_adi(typeid(e)) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        son = QStringLiteral("bilinmeyen hata");
    }
    QString metin = QStringLiteral("Yığın izi (en dıştaki çağrı en üstte):\n");
    if (!yigin.isEmpty()) metin += yigin + u'\n';
    return metin + son + u'\n';
}

PencereGosterici& pencere_gosterici() {
    static PencereGosterici g = [](QWidget* ust, const QString& metin) {
        hata_penceresi(ust, metin);
    };
    return g;
}

void beklenmeyen(const QString& metin) {
    // The record is the text itself, ending with a line break: an empty line follows it.
    const QString kayit = metin.endsWith(u'\n') ? metin : metin + u'\n';
    kaydet(Seviye::Hata, kayit);
    fprintf(stderr, "%s", kayit.toLocal8Bit().constData());
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) return;
    // metin is captured by value because the queued call below can run after this function has
    // returned.
    auto goster = [metin] {
        try {
            pencere_gosterici()(QApplication::activeWindow(), metin);
        } catch (...) {
            // The record is written; a window that cannot be shown is dropped.
        }
    };
    if (QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(app, goster, Qt::QueuedConnection);
        return;
    }
    goster();
}

void beklenmeyen(std::exception_ptr hata) { beklenmeyen(hata_metni(hata, yigin_izi(1))); }

bool Uygulama::notify(QObject* alici, QEvent* olay) {
    try {
        return QApplication::notify(alici, olay);
    } catch (...) {
        beklenmeyen(std::current_exception());
        return false;
    }
}

// ---- Error reports -----------------------------------------------------------

namespace {

// Program version, or "?" when unknown.
QString _surum() {
    const QString s = QString(surum::SURUM);
    return s.isEmpty() ? QStringLiteral("?") : s;
}

}  // namespace

QString _gizle_ile(const QString& metin, const QString& ev, const QString& kullanici,
                   Qt::CaseSensitivity harf) {
    QString s = metin;
    // A home path of three characters or fewer, such as "C:\" or "/", is not masked, because
    // replacing it would hit ordinary path text all over the message.
    if (ev.size() > 3) {
        // The home folder goes before the user name, which it often contains: with the name masked
        // first, the home path would no longer match. The second pass finds the same folder
        // written with '/', as Qt writes it.
        s.replace(ev, QStringLiteral("~"), harf);
        QString duz = ev;
        duz.replace(u'\\', u'/');
        s.replace(duz, QStringLiteral("~"), harf);
    }
    // The user name also appears outside the home folder (other drives,
    // prompts); it is masked where it stands as a word of its own.
    if (kullanici.size() >= 2) {
        const QString yerine = QStringLiteral("<kullanıcı>");
        int i = 0;
        while ((i = s.indexOf(kullanici, i, harf)) >= 0) {
            // Both neighbours must be something other than a letter, digit or underscore. For the
            // user "ali", "D:\ali\x" is masked while "alinan" and "ali_2" are left as they are.
            const int son = i + int(kullanici.size());
            const bool bas_ok = i == 0 || !kelime_karakteri(s.at(i - 1));
            const bool son_ok = son >= s.size() || !kelime_karakteri(s.at(son));
            if (bas_ok && son_ok) {
                s.replace(i, kullanici.size(), yerine);
                // Searching on after the inserted text is what ends the loop: a user called
                // "kullanıcı" would otherwise be found again inside the placeholder without end.
                i += int(yerine.size());
            } else {
                i = son;
            }
        }
    }
    return s;
}

namespace {

// Masks the home folder as "~" and the user name as "<kullanıcı>" (letter case
// ignored on Windows).
QString _gizle(const QString& metin) {
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity harf = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity harf = Qt::CaseSensitive;
#endif
    return _gizle_ile(metin, _ev_klasoru(), _kullanici_adi(), harf);
}

}  // namespace

QString _ozet(const QString& metin) {
    const QStringList satirlar = satir_sonlari(metin.trimmed()).split(u'\n');
    // Searches from the end because hata_metni puts the error there, so the summary is the type
    // and message and not the heading of the trace. A blank text gives "hata".
    for (auto it = satirlar.crbegin(); it != satirlar.crend(); ++it)
        if (!it->trimmed().isEmpty()) return ilk_kod_noktalari(*it, 160);
    return QStringLiteral("hata");
}

Rapor rapor_olustur(const QString& metin, QWidget* pencere, const QDateTime& zaman) {
    const QString kok = KLASOR();
    if (!QDir().mkpath(kok))
        throw hata::Hata(
            QStringLiteral("Hata raporu klasörü oluşturulamadı: %1").arg(deger::ayrik(kok)));
    // A report of its own folder: a second one in the same second gets a suffix,
    // so it never overwrites an earlier report or sits beside its screenshot.
    const QString ad = QStringLiteral("rapor_") + zaman.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString klasor;
    for (int i = 1; i <= 1000; ++i) {
        const QString aday = yol_birlestir(kok, i == 1 ? ad : ad + QStringLiteral("_%1").arg(i));
        // The names tried are ad, ad_2, ad_3 and so on. When another program creates the folder
        // between this check and mkdir, mkdir fails and the loop goes on to the next suffix.
        if (QFileInfo::exists(aday)) continue;
        if (QDir().mkdir(aday)) {
            klasor = aday;
            break;
        }
    }
    if (klasor.isEmpty())
        throw hata::Hata(
            QStringLiteral("Hata raporu klasörü oluşturulamadı: %1").arg(deger::ayrik(kok)));

    const QStringList girdiler = {
        QStringLiteral("Tarvelo Rizu ") + _surum() + QStringLiteral(" \u2014 hata raporu"),
        QStringLiteral("Zaman: ") + zaman.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
        sistem_satiri(),
        calisma_satiri(),
        QString(),
        QStringLiteral("== Hata =="),
        satir_sonlari(_gizle(metin.trimmed())),
        QString(),
        QStringLiteral("== Son kayıtlar =="),
        _gizle(kayit_sonu(120)),
    };
    QString govde;
    for (const QString& g : girdiler) govde += g + u'\n';

    Rapor r;
    r.klasor = klasor;
    r.metin_yolu = yol_birlestir(klasor, QStringLiteral("hata_raporu.txt"));
    QFile f(r.metin_yolu);
    const QByteArray bayt = govde.toUtf8();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        f.write(bayt) != bayt.size() || !f.flush())
        throw hata::Hata(
            QStringLiteral("Hata raporu yazılamadı: %1").arg(deger::ayrik(r.metin_yolu)));
    f.close();

    // The screenshot is an extra: when grabbing or saving fails, resim_yolu stays empty and the
    // report is still returned. Grabbing a widget is GUI work, so a call with pencere has to come
    // from the GUI thread.
    if (pencere) {
        try {
            const QPixmap resim = pencere->grab();
            const QString yol = yol_birlestir(klasor, QStringLiteral("ekran.png"));
            if (!resim.isNull() && resim.save(yol, "PNG")) r.resim_yolu = yol;
        } catch (...) {
        }
    }
    // The summary ends up in the subject of the e-mail draft, so it is masked like the body, while
    // klasor stays a real path that can be opened.
    r.ozet = _gizle(_ozet(metin));
    return r;
}

// ---- Support e-mail drafts -----------------------------------------------------

QString destek_eposta() {
    QMutexLocker l(&eposta_kilidi());
    return _destek_eposta();
}

void destek_eposta_ayarla(const QString& adres) {
    QMutexLocker l(&eposta_kilidi());
    _destek_eposta() = adres.isEmpty() ? QString::fromLatin1(DESTEK_EPOSTA) : adres;
}

QString yuzde_kodla(const QString& s) {
    static const char onaltilik[] = "0123456789ABCDEF";
    QString sonuc;
    for (const char c : s.toUtf8()) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
            b == '_' || b == '.' || b == '-' || b == '~' || b == '/') {
            sonuc += QChar(b);
        } else {
            sonuc += u'%';
            // High four bits first, then the low four: "ş" is the bytes C5 9F in UTF-8 and becomes
            // "%C5%9F".
            sonuc += QChar(onaltilik[b >> 4]);
            sonuc += QChar(onaltilik[b & 15]);
        }
    }
    return sonuc;
}

namespace {

// "mailto:" + recipient + subject + body, every part percent-encoded; the
// recipient's "@" stays as it is.
QString baglanti(const QString& alici, const QString& konu, const QString& govde) {
    // Only the last @ separates mailbox and domain; an earlier one is encoded, so a@b@c becomes
    // a%40b@c. Subject and body are encoded in full, so an '&' or a line feed in them does not end
    // their part of the link.
    const int at = alici.lastIndexOf(u'@');
    const QString kodlu = at < 0
                              ? yuzde_kodla(alici)
                              : yuzde_kodla(alici.left(at)) + u'@' + yuzde_kodla(alici.mid(at + 1));
    return QStringLiteral("mailto:") + kodlu + QStringLiteral("?subject=") + yuzde_kodla(konu) +
           QStringLiteral("&body=") + yuzde_kodla(govde);
}

const QString EK_NOTU =
    QStringLiteral("(hata_raporu.txt ve ekran.png dosyalarını bu e-postaya ekleyin)");

}  // namespace

QString eposta_baglantisi(const Rapor& rapor) {
    const QString konu = QStringLiteral("Tarvelo Rizu ") + _surum() +
                         QStringLiteral(" hata raporu: ") + ilk_kod_noktalari(rapor.ozet, 80);
    const QStringList satirlar = {
        QStringLiteral("Merhaba,"),
        QString(),
        QStringLiteral("Tarvelo Rizu'de bir hata oldu. Hata raporu ve ekran görüntüsü ektedir."),
        QString(),
        QStringLiteral("Ne yapıyordum (kısaca):"),
        QString(),
        QString(),
        QStringLiteral("Rapor klasörü: ") + _gizle(rapor.klasor),
        EK_NOTU,
    };
    QString govde;
    for (const QString& s : satirlar) govde += s + u'\n';
    return baglanti(destek_eposta(), konu, govde);
}

QString talep_baglantisi(const QString& konu, const QString& aciklama, const QString& eposta,
                         const Rapor* rapor, const QString& adres) {
    const QString baslik =
        QStringLiteral("Tarvelo Rizu ") + _surum() + QStringLiteral(" \u2014 ") + konu;
    QStringList satirlar = {
        QStringLiteral("Konu: ") + konu,
        QStringLiteral("Dönüş e-postası: ") + (eposta.isEmpty() ? QStringLiteral("-") : eposta),
        QStringLiteral("Program: Tarvelo Rizu ") + _surum(),
        QString(),
        satir_sonlari(aciklama.trimmed()),
        QString(),
    };
    if (rapor) {
        satirlar << QStringLiteral("Rapor klasörü: ") + _gizle(rapor->klasor);
        satirlar << EK_NOTU;
    }
    return baglanti(eposta_adresi(adres), baslik, satirlar.join(u'\n'));
}

QString eposta_adresi(const QString& destek) {
    return guncelleme::guvenli_eposta(destek) ? destek : destek_eposta();
}

QStringList kitapcik_tabanlari() {
    // The executable's folder (packaged build) and the program folder are
    // one folder here; then its parent.
    const QString program = yollar::program_klasoru();
    QStringList l{program};
    QDir ust(program);
    // cdUp fails at the root, which has no parent; the list then holds only the program folder.
    // For /opt/x/bin it is /opt/x/bin, then /opt/x.
    if (ust.cdUp() && ust.absolutePath() != program) l << ust.absolutePath();
    return l;
}

QString kitapcik_yolu(const QString& dl, const QStringList& tabanlar) {
    const QString ad = KITAP.value(dl, KITAP.value(QStringLiteral("tr")));
    for (const QString& taban : tabanlar) {
        // Both spellings are tried in one base folder before the next, because many file systems
        // tell upper and lower case apart.
        for (const char* alt : {"Kitapcik", "kitapcik"}) {
            const QString aday = yol_birlestir(yol_birlestir(taban, QLatin1String(alt)), ad);
            if (QFileInfo(aday).isFile()) return aday;
        }
    }
    return {};
}

QString kitapcik_yolu(const QString& dl) { return kitapcik_yolu(dl, kitapcik_tabanlari()); }

QString kitapcik_web_adresi(const QString& dl) {
    return guncelleme::ana_sayfa() + QStringLiteral("/assets/dosyalar/") +
           KITAP.value(dl, KITAP.value(QStringLiteral("tr")));
}

// ---- Opening links and folders ---------------------------------------------------

bool url_ac(const QUrl& url) {
    UrlAcici acici;
    {
        QMutexLocker l(&acici_kilidi());
        // The opener is copied under the lock and called after its release, so it may itself call
        // url_acici_ayarla without blocking on the lock.
        acici = _acici();
    }
    try {
        return acici ? acici(url) : QDesktopServices::openUrl(url);
    } catch (...) {
        return false;
    }
}

UrlAcici url_acici_ayarla(UrlAcici acici) {
    QMutexLocker l(&acici_kilidi());
    UrlAcici onceki = std::move(_acici());
    _acici() = std::move(acici);
    return onceki;
}

// ---- Error window --------------------------------------------------------------

HataPenceresi::HataPenceresi(QWidget* parent, const QString& metin) : QMessageBox(parent) {
    ++acik_pencere;
    QWidget* pencere = parent ? parent->window() : nullptr;
    try {
        // The report is made before this box is visible, so the screenshot shows the parent's
        // top-level window without it. A failure leaves rapor_ empty; the window then appears
        // without the report text and without the two buttons that need a report.
        rapor_ = rapor_olustur(metin, pencere);
    } catch (...) {
        rapor_.reset();
    }
    setIcon(QMessageBox::Critical);
    setWindowTitle(QStringLiteral("Tarvelo Rizu \u2014 hata"));
    setTextFormat(Qt::PlainText);
    setText(QStringLiteral("Beklenmeyen bir hata oldu. Çalışmanızı kaydetmeniz önerilir."));
    if (rapor_) {
        setInformativeText(
            QStringLiteral(
                "Hata raporu ve ekran görüntüsü hazırlandı. \"Destek'e gönder\" e-posta "
                "taslağı açar; rapor dosyalarını e-postaya ekleyip gönderin.\n\nRapor: ") +
            _gizle(rapor_->klasor));
    }
    // Called after setInformativeText, because QMessageBox creates the label for that text only
    // when it is set, and duz_metin changes just the labels that exist.
    duz_metin(this);
    const QString ayrinti = son_kod_noktalari(metin, 1500);
    if (!ayrinti.isEmpty()) setDetailedText(ayrinti);
    if (rapor_) {
        gonder_ = addButton(QStringLiteral("Destek'e gönder"), QMessageBox::AcceptRole);
        klasor_ = addButton(QStringLiteral("Klasörü aç"), QMessageBox::ActionRole);
    }
    kapat_ = addButton(QStringLiteral("Kapat"), QMessageBox::RejectRole);
    connect(this, &QMessageBox::buttonClicked, this, &HataPenceresi::dugme_tiklandi);
}

HataPenceresi::~HataPenceresi() { --acik_pencere; }

// The counter also covers a HataPenceresi built directly; the flag covers the run of
// hata_penceresi, from before the box is built until after it is deleted.
bool HataPenceresi::acik() { return acik_pencere > 0 || pencere_gosteriliyor; }

void HataPenceresi::dugme_tiklandi(QAbstractButton* dugme) {
    if (!rapor_ || !dugme) return;
    if (dugme == gonder_) {
        // The link is already percent-encoded, so strict parsing takes it as it is, with no
        // repairs. The draft carries only text, so the folder is opened too for the user to attach
        // the files by hand.
        url_ac(QUrl(eposta_baglantisi(*rapor_), QUrl::StrictMode));
        url_ac(QUrl::fromLocalFile(rapor_->klasor));
    } else if (dugme == klasor_) {
        url_ac(QUrl::fromLocalFile(rapor_->klasor));
    }
}

void duz_metin(QMessageBox* kutu) {
    kutu->setTextFormat(Qt::PlainText);
    for (QLabel* etiket : kutu->findChildren<QLabel*>()) {
        etiket->setTextFormat(Qt::PlainText);
        etiket->setOpenExternalLinks(false);
    }
}

void hata_penceresi(QWidget* parent, const QString& metin) {
    // exec below runs its own event loop, so another error can arrive while the box is open; it
    // ends here, already logged by beklenmeyen, and windows do not pile up.
    if (HataPenceresi::acik()) return;
    pencere_gosteriliyor = true;
    try {
        // The box can be destroyed with its parent while exec is running. The QPointer then
        // becomes null, and deleting null does nothing, where a plain pointer would be deleted
        // twice.
        QPointer<HataPenceresi> kutu = new HataPenceresi(parent, metin);
        kutu->exec();
        delete kutu.data();
    } catch (...) {
    }
    pencere_gosteriliyor = false;
}

}  // namespace destek
