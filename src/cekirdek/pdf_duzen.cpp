/*
 * Turns marked-up text, images, spacers and tables into blocks and paints them page by page,
 * either into a PDF file or onto a device chosen for the thread. `yaz` takes blocks from a queue
 * and asks each for its height: one that fits is drawn, otherwise it is split with `bol`, moved to
 * the next page, opened up or, as a spacer, dropped. Paragraph text runs through `coz` into parts,
 * then through `kur_` into placed glyph runs, which split halves share. Registered faces are
 * shared by all threads under one mutex, while the font cache, the layout cache and the target
 * device belong to each thread. Faces have to be registered before text that names them is laid
 * out, because finished layouts are not made again when a face changes.
 */
#include "cekirdek/pdf_duzen.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextLayout>
#include <QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <vector>

#include "cekirdek/deger.h"
#include "cekirdek/disk.h"
#include "cekirdek/hata.h"
#include "cekirdek/ilerleme.h"

namespace pdf {

namespace {

constexpr int COZUNURLUK = 1200;  // dpi of the PDF device; the painter is scaled to points
constexpr double TASMA = 6;        // how far a single word may run past its line

// One lock for both maps below. As a function-local static it is built on first use, so
// registering a face does not depend on the order of static initialisation.
QMutex& yazi_kilidi() {
    static QMutex m;
    return m;
}
// Hands out a bare reference, so callers hold `yazi_kilidi()` for as long as they use the map or
// an iterator into it.
QHash<QString, YaziYuzu>& yuzler() {
    static QHash<QString, YaziYuzu> h;
    return h;
}
// Name of a normal face to the name of its bold partner; the same locking rule applies as for
// `yuzler()`.
QHash<QString, QString>& kalinlar() {
    static QHash<QString, QString> h;
    return h;
}

// A name that was not registered is taken as the family name itself, and a "-Bold" ending switches
// the weight on. The result is a copy, so it stays valid after the lock is released.
YaziYuzu yuz(const QString& ad) {
    QMutexLocker l(&yazi_kilidi());
    auto it = yuzler().constFind(ad);
    if (it != yuzler().constEnd()) return *it;
    return YaziYuzu{ad, ad.endsWith(QStringLiteral("-Bold"))};
}

// Without a registered partner the name maps to itself, so bold markup is then drawn in the normal
// face.
QString kalin_adi(const QString& ad) {
    QMutexLocker l(&yazi_kilidi());
    return kalinlar().value(ad, ad);
}

// Fonts measured on a 72-dpi device, so one pixel is one point.
QPaintDevice* olcu_aygiti() {
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        // Qt wants dots per metre: 72 / 0.0254 = 2834.6, rounded to 2835.
        const int dpm = qRound(72.0 / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return &img;
}

QFont font_olustur(const QString& yazi, double boy) {
    const YaziYuzu y = yuz(yazi);
    QFont f(y.aile);
    f.setPointSizeF(boy);
    f.setBold(y.kalin);
    f.setKerning(true);
    f.setHintingPreference(QFont::PreferNoHinting);
    // No shaping of Latin text: no ligatures ("fi" stays two letters to read back
    // and to search), widths as the font's advances give them.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    return f;
}

// Fonts made once per face and size on each thread; a face registered later clears them.
thread_local QHash<QPair<QString, double>, QFont> fontlar_;
// Differs from the starting value of `yuz_surumu_`, so the first call on a thread takes over the
// current version.
thread_local int fontlar_surum_ = -1;
std::atomic<int> yuz_surumu_{0};  // raised under yazi_kilidi()

QFont font_yap(const QString& yazi, double boy) {
    // Read before the font is made: if a face is registered in between, the font is stored under
    // the older version and the next call throws it away.
    const int surum = yuz_surumu_.load();
    if (surum != fontlar_surum_) {
        fontlar_.clear();
        fontlar_surum_ = surum;
    }
    const QPair<QString, double> a{yazi, boy};
    auto it = fontlar_.constFind(a);
    if (it != fontlar_.constEnd()) return *it;
    // Keeps the cache bounded: the next font asked for once it holds 257 empties it first. Fonts
    // are returned by value, so emptying leaves no caller with a dangling reference.
    if (fontlar_.size() > 256) fontlar_.clear();
    return fontlar_.insert(a, font_olustur(yazi, boy)).value();
}

// ---- Paragraph markup ----------------------------------------------------------

struct Parca {
    // Plain text with tags and entities already resolved; a forced line break inside it is a
    // QChar::LineSeparator.
    QString metin;
    bool kalin = false;
    QColor renk;
    double boy = 0;
};

// Splits marked-up text into parts of uniform weight, colour and size by keeping a stack of
// styles. `<b>A<font size="8">B</font></b>` gives A in bold at the style's size, then B in bold at
// size 8.
QList<Parca> coz(const QString& s, const Stil& st) {
    // Text with no tag, entity or newline needs no parsing and becomes a single part, or none when
    // it is empty.
    if (std::none_of(s.cbegin(), s.cend(), [](QChar c) { return c == '<' || c == '&' || c == '\n'; }))
        return s.isEmpty() ? QList<Parca>{} : QList<Parca>{{s, false, st.renk, st.boy}};
    struct Durum {
        bool kalin;
        QColor renk;
        double boy;
    };
    // The bottom entry is the paragraph's own style. It stays on the stack to the end, so
    // `yigin.last()` is valid throughout.
    QList<Durum> yigin{{false, st.renk, st.boy}};
    QList<Parca> out;
    QString birikim;
    // Closes the collected text under the style in force. It has to run before the stack changes,
    // or the text would take the style of the tag that follows it.
    auto bosalt = [&] {
        if (birikim.isEmpty()) return;
        const Durum& d = yigin.last();
        out.append({birikim, d.kalin, d.renk, d.boy});
        birikim.clear();
    };
    // The raw strings carry the delimiter `re` because the patterns themselves contain `)"`, which
    // would end a plain raw string.
    static const QRegularExpression renk_re(R"re(color\s*=\s*"([^"]*)")re");
    static const QRegularExpression boy_re(R"re(size\s*=\s*"([0-9.]+)")re");
    for (int i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c == '<') {
            const int son = s.indexOf('>', i);
            // A `<` with no `>` after it is no tag: the whole rest is kept as text, its entities
            // left as written.
            if (son < 0) {
                birikim += s.mid(i);
                break;
            }
            const QString etiket = s.mid(i + 1, son - i - 1).trimmed();
            const QString ad = etiket.section(' ', 0, 0).toLower();
            if (ad == "b") {
                bosalt();
                // A copy of the top entry, so a nested tag changes what it names and inherits
                // everything else.
                Durum d = yigin.last();
                d.kalin = true;
                yigin.append(d);
            } else if (ad == "font") {
                bosalt();
                Durum d = yigin.last();
                auto mr = renk_re.match(etiket);
                if (mr.hasMatch()) d.renk = QColor(mr.captured(1));
                auto mb = boy_re.match(etiket);
                if (mb.hasMatch()) d.boy = mb.captured(1).toDouble();
                yigin.append(d);
            } else if (ad == "/b" || ad == "/font") {
                bosalt();
                // Either closing tag takes off the top entry, whichever tag opened it; a surplus
                // closing tag leaves the base style in place.
                if (yigin.size() > 1) yigin.removeLast();
            } else if (ad == "br/" || ad == "br") {
                birikim += QChar::LineSeparator;
            } else {
                birikim += s.mid(i, son - i + 1);  // not markup: kept as text
            }
            i = son + 1;
        } else if (c == '&') {
            // Entities are decoded in one pass and the result is not read again, so `&amp;lt;`
            // comes out as the text `&lt;` and not as `<`.
            if (s.mid(i, 5) == QLatin1String("&amp;")) {
                birikim += '&';
                i += 5;
            } else if (s.mid(i, 4) == QLatin1String("&lt;")) {
                birikim += '<';
                i += 4;
            } else if (s.mid(i, 4) == QLatin1String("&gt;")) {
                birikim += '>';
                i += 4;
            } else {
                birikim += c;
                ++i;
            }
        } else {
            // A raw newline counts as a blank; a forced break is written `<br/>`, which is what
            // `kacis` makes of a newline.
            birikim += (c == '\n') ? QChar(' ') : c;
            ++i;
        }
    }
    bosalt();
    return out;
}

// ---- Blocks --------------------------------------------------------------------

// A laid-out paragraph: the glyphs of each line with their colours, placed in the
// paragraph's frame, and the top of each line. Paragraphs of the same text, styles and
// width are laid out once while a document is written (repeated headers, dates, amounts).
struct Kosu {
    QGlyphRun gliflar;
    QPen kalem;
};
struct Dizilim {
    // Parallel to `satir_y`: entry i of both belongs to line i. An object is not changed once
    // `kur_` has returned it, so paragraphs can share it.
    QList<QList<Kosu>> satirlar;
    QList<double> satir_y;
};
using DizilimP = std::shared_ptr<const Dizilim>;
// Points to the cache that `yaz` keeps on its stack for one document. While it is null, as when
// `olcu` is called outside `yaz`, each paragraph is laid out on its own.
thread_local QHash<QString, DizilimP>* dizilimler_ = nullptr;
// Target that replaces the PDF writer on this thread; set by `aygita_ciz` and not owned here.
thread_local Aygit* aygit_ = nullptr;

// A text block that is laid out when first measured or drawn and again when the width changes.
// Splitting does not touch the layout: both halves point to the same `Dizilim` and differ in the
// range of lines they show.
class Paragraf : public Blok {
public:
    Paragraf(QList<Parca> parcalar, Stil st) : parcalar_(std::move(parcalar)), st_(std::move(st)) {}

    // The leading is fixed, so the height is the number of lines times `satir`, whatever sizes the
    // parts have.
    double yukseklik(Baglam&, double gen) override { return satirlar(gen) * st_.satir; }

    void ciz(Baglam&, QPainter& p, double x, double y, double gen) override {
        kur(gen);
        ciz_satirlar(p, x, y);
    }

    std::optional<std::pair<BlokP, BlokP>> bol(Baglam&, double gen, double kalan) override {
        const int n = satirlar(gen);
        // Whole lines that fit: with 50 points left and a leading of 12 that is 4. When none fits
        // or all do, there is nothing to split.
        const int sigan = int(kalan / st_.satir);
        if (sigan <= 0 || sigan >= n) return std::nullopt;
        auto bas = std::make_shared<Paragraf>(*this);
        bas->aralik_ = {aralik_.first, aralik_.first + sigan};
        auto son = std::make_shared<Paragraf>(*this);
        // The end is passed on unchanged, so -1 still means "to the last line". Ten lines with
        // room for four become {0, 4} and {4, -1}; if three of the rest fit on the next page, that
        // half becomes {4, 7} and {7, -1}.
        son->aralik_ = {aralik_.first + sigan, aralik_.second};
        return std::make_pair(bas, son);
    }

private:
    int satirlar(double gen) {
        kur(gen);
        return std::max(0, bitis() - aralik_.first);
    }

    // End of this part's lines (exclusive) once laid out.
    int bitis() const {
        // Reads `dizilim_` without a check, so `kur` must have run first, as it has in `satirlar`
        // and `ciz`.
        const int hepsi = int(dizilim_->satir_y.size());
        return aralik_.second < 0 ? hepsi : std::min(aralik_.second, hepsi);
    }

    // Makes sure `dizilim_` matches the width: it keeps the present layout, takes an equal one
    // from the document's cache, or builds one with `kur_` and stores it there.
    void kur(double gen) {
        // qFuzzyCompare compares relative to the values' size and is of no use near zero; adding 1
        // to both sides keeps narrow widths comparable.
        if (dizilim_ && qFuzzyCompare(gen_ + 1, gen + 1)) return;
        gen_ = gen;
        QString anahtar;
        if (dizilimler_) {
            // The values' bits, then the texts with their lengths.
            QVarLengthArray<char16_t, 160> k;
            // Appends a value's raw bits as 16-bit units: two for a qint32, four for a double.
            // Nothing is rounded, so two widths that differ in the last bit get separate entries.
            auto sayi = [&](auto d) {
                char16_t b[sizeof d / 2];
                std::memcpy(b, &d, sizeof d);
                k.append(b, sizeof d / 2);
            };
            // The length in front keeps the borders between texts in the key: "ab" then "c" must
            // not look like "a" then "bc".
            auto metin = [&](const QString& m) {
                sayi(qint32(m.size()));
                k.append(reinterpret_cast<const char16_t*>(m.utf16()), m.size());
            };
            sayi(st_.boy);
            sayi(st_.satir);
            sayi(qint32(st_.hiza));
            sayi(gen);
            metin(st_.yazi);
            for (const Parca& pc : parcalar_) {
                sayi(qint32(pc.kalin));
                sayi(pc.boy);
                // Colour does not change the layout, but the pens are stored with the glyphs, so
                // it has to be part of the key.
                sayi(pc.renk.rgba64());
                metin(pc.metin);
            }
            // The string is just a container for the key's units and need not be readable text.
            anahtar = QString(reinterpret_cast<const QChar*>(k.constData()), k.size());
            auto it = dizilimler_->constFind(anahtar);
            if (it != dizilimler_->constEnd()) {
                dizilim_ = *it;
                return;
            }
        }
        dizilim_ = kur_(gen);
        if (dizilimler_) dizilimler_->insert(anahtar, dizilim_);
    }

    // Lays the text out twice at most. The first layout puts it on unwrapped lines to measure
    // words, `kesimler` chooses the line ends from that, and a second layout places the lines when
    // there is more than one.
    DizilimP kur_(double gen) const {
        QString metin;
        // Fonts go to the layout only where a part's face differs from the style's; the
        // colours are the pens the glyphs are drawn with.
        QList<QTextLayout::FormatRange> bicimler;
        QList<std::pair<int, QPen>> renkler;  // start of each part and its pen
        QStringList yazilar;
        bool tek_yuz = true;
        for (const Parca& pc : parcalar_) {
            // Bold is resolved to a face name here. If each part ends up with the style's own face
            // and size, the layout gets no font ranges and its base font does for all of it.
            yazilar << (pc.kalin ? kalin_adi(st_.yazi) : st_.yazi);
            if (yazilar.last() != st_.yazi || pc.boy != st_.boy) tek_yuz = false;
        }
        QList<int> kirilmalar;  // where a zero-width space (not drawn) allows a break
        for (int i = 0; i < parcalar_.size(); ++i) {
            QString pm = parcalar_[i].metin;
            for (qsizetype z; (z = pm.indexOf(QChar(0x200B))) >= 0;) {
                pm.remove(z, 1);
                // The marks are taken out of the text, and their places are counted in the joined
                // text without them: a mark between "ab" and "cd" in the first part is noted as 2.
                kirilmalar << int(metin.size() + z);
            }
            if (!tek_yuz) {
                QTextLayout::FormatRange r;
                r.start = int(metin.size());
                r.length = int(pm.size());
                r.format.setFont(font_yap(yazilar[i], parcalar_[i].boy));
                bicimler << r;
            }
            // A part starts where the text joined so far ends; `gliflar` takes the next part's
            // start as this one's end.
            renkler.append({int(metin.size()), QPen(QBrush(parcalar_[i].renk), 0)});
            metin += pm;
        }
        // A column whose padding uses up its width may pass zero or less; the lines are then
        // broken for a width of 1 point.
        const double g = std::max(1.0, gen);
        auto d = std::make_shared<Dizilim>();
        // Empty text still gets one line, so an empty paragraph is one leading high and not zero.
        if (metin.isEmpty()) {
            d->satirlar = {{}};
            d->satir_y = {0};
            return d;
        }
        // One line without a break: the measuring layout is the paragraph's layout.
        QTextLayout olc(metin, font_yap(st_.yazi, st_.boy), olcu_aygiti());
        QTextOption o;
        // Widths come from the font's design units and are not rounded to whole pixels, which
        // would be whole points on this device.
        o.setUseDesignMetrics(true);
        o.setWrapMode(QTextOption::NoWrap);
        olc.setTextOption(o);
        olc.setFormats(bicimler);
        olc.beginLayout();
        // Even without wrapping, each line separator begins a new line, so there may be several.
        while (true) {
            QTextLine l = olc.createLine();
            if (!l.isValid()) break;
            l.setLineWidth(1e6);
        }
        olc.endLayout();
        // A right-aligned word (an amount) too wide for its column is set smaller rather
        // than cut in two, down to half its size.
        if (st_.hiza == Hiza::Sag) {
            const double en = en_genis_kelime(olc, metin, kirilmalar);
            // With a column of 40, a word of 45 is left to spill, one of 60 is set at 40/60 of its
            // size, and one of 90 is not shrunk, since half of it is still 45; `kesimler` cuts
            // that one.
            if (en > g + TASMA && en * 0.5 <= g) {
                const double k = g / en;
                Paragraf kucuk(*this);
                // The style's size and the sizes of all parts shrink by the same factor, so they
                // keep their proportions. The leading stays, which leaves the paragraph's line
                // pitch as it was. At the new size the word is about as wide as the column, so the
                // nested call does not shrink it again.
                kucuk.st_.boy *= k;
                for (Parca& pc : kucuk.parcalar_) pc.boy *= k;
                return kucuk.kur_(gen);
            }
        }
        const QList<int> sonlar = kesimler(olc, metin, g, kirilmalar);
        if (sonlar.size() == 1 && olc.lineCount() == 1 && !metin.contains(QChar::LineSeparator)) {
            yerlestir(olc.lineAt(0), 0, g);
            d->satirlar << gliflar(olc.lineAt(0), int(metin.size()), renkler);
            d->satir_y << 0;
            return d;
        }
        // Second pass: each line is told to take the characters up to the next position in
        // `sonlar`. `o` is reused so that design metrics stay on and the widths agree with the
        // measured ones.
        QTextLayout layout(metin, font_yap(st_.yazi, st_.boy), olcu_aygiti());
        layout.setFormats(bicimler);
        // Qt breaks a line where it is told (setNumColumns) only in a wrapping mode, and
        // also where the line is full: lines are made wide and aligned here.
        o.setWrapMode(QTextOption::WrapAnywhere);
        layout.setTextOption(o);
        layout.beginLayout();
        double y = 0;
        int konum = 0, ki = 0;
        while (true) {
            QTextLine l = layout.createLine();
            if (!l.isValid()) break;
            while (ki < sonlar.size() && sonlar[ki] <= konum) ++ki;
            if (ki < sonlar.size())
                l.setNumColumns(sonlar[ki] - konum, 1e5);
            else
                l.setLineWidth(g);  // nothing should be left; never drop text
            // Goes by the characters the line really took, which may differ from the number asked
            // for; entries of `sonlar` already passed are then skipped.
            konum = l.textStart() + l.textLength();
            yerlestir(l, y, g);
            d->satir_y << y;
            y += st_.satir;
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            // A line's glyphs run to the start of the next line, and the last line's to the end of
            // the text.
            const int son = i + 1 < layout.lineCount() ? layout.lineAt(i + 1).textStart()
                                                       : int(metin.size());
            d->satirlar << gliflar(layout.lineAt(i), son, renkler);
        }
        return d;
    }

    // End of the word that starts at `ks` and runs to `sinir` at most: it ends at a blank or
    // a break mark, and a currency sign after a blank stays with the word before it.
    static int kelime_sonu(const QString& metin, int ks, int sinir, const QList<int>& kirilmalar) {
        auto ayrac = [&](int i) {
            return metin[i] == ' ' || metin[i] == '\t' || metin[i] == QChar::LineSeparator;
        };
        // A break mark at `ks` itself is ignored. Stopping there would give an empty word, and the
        // callers, which go on from the returned position, would not advance.
        int ke = ks;
        while (ke < sinir && !ayrac(ke) && (ke == ks || !kirilmalar.contains(ke))) ++ke;
        // Takes in a currency sign after the blank: for "12 ₺" the end moves from 2 to 4. In "12
        // ₺x" the sign belongs to another word, so the end stays at 2. The loop repeats in case
        // more signs follow.
        for (;;) {
            int j = ke;
            while (j < sinir && (metin[j] == ' ' || metin[j] == '\t')) ++j;
            int e = j;
            while (e < sinir && metin[e].category() == QChar::Symbol_Currency) ++e;
            if (e == j || j == ke || (e < sinir && !ayrac(e))) return ke;
            ke = e;
        }
    }

    // Width of the widest word (see `kelime_sonu`) of a text laid out on one line.
    static double en_genis_kelime(const QTextLayout& olc, const QString& metin,
                                  const QList<int>& kirilmalar) {
        double en = 0;
        const int n = int(metin.size());
        auto x = [&](int i) {
            const QTextLine l = olc.lineForTextPosition(i);
            return l.isValid() ? l.cursorToX(i) : 0.0;
        };
        auto ayrac = [&](int i) {
            return metin[i] == ' ' || metin[i] == '\t' || metin[i] == QChar::LineSeparator;
        };
        for (int i = 0; i < n;) {
            while (i < n && ayrac(i)) ++i;
            const int j = i < n ? kelime_sonu(metin, i, n, kirilmalar) : n;
            // The cursor moves leftwards in right-to-left text, so the distance is taken without
            // its sign.
            if (j > i) en = std::max(en, std::abs(x(j) - x(i)));
            i = j;
        }
        return en;
    }

    // Aligns a line `g` wide at `y`; fixed leading: the glyph box is centred in it.
    void yerlestir(QTextLine l, double y, double g) const {
        const double w = l.naturalTextWidth();
        const double dx = st_.hiza == Hiza::Sag    ? g - w
                           : st_.hiza == Hiza::Orta ? (g - w) / 2
                                                    : 0;
        const double kutu = l.ascent() + l.descent();
        l.setPosition(QPointF(dx, y + (st_.satir - kutu) / 2));
    }

    // The glyphs of a line up to `son` (its trailing blanks included) by part.
    static QList<Kosu> gliflar(const QTextLine& l, int son,
                               const QList<std::pair<int, QPen>>& renkler) {
        QList<Kosu> out;
        for (int i = 0; i < renkler.size(); ++i) {
            // Cuts each part down to this line. With parts starting at 0 and 5 and a line covering
            // 3 to 9, the first pen gets 3 to 5 and the second 5 to 9.
            const int bas = std::max(renkler[i].first, l.textStart());
            const int bit = std::min(i + 1 < renkler.size() ? renkler[i + 1].first : son, son);
            if (bit <= bas) continue;
            for (const QGlyphRun& g : l.glyphRuns(bas, bit - bas))
                out.append(Kosu{g, renkler[i].second});
        }
        return out;
    }

    // Where lines end (character positions). Lines break only at blanks (the blanks stay at
    // the end of the line) and after line separators. A word wider than the line stands
    // alone and runs past it (an amount in a narrow column spills into the cell padding);
    // one that would run more than TASMA past it is cut where it must. `olc` holds the
    // text laid out without wrapping. Words end at break marks (`kirilmalar`) too, and a
    // currency sign stays with its amount.
    QList<int> kesimler(const QTextLayout& olc, const QString& metin, double gen,
                        const QList<int>& kirilmalar) const {
        const int n = int(metin.size());
        // Left-to-right text on one line that fits: no break to look for.
        if (olc.lineCount() == 1 && olc.lineAt(0).naturalTextWidth() <= gen + 1e-6 &&
            std::all_of(metin.cbegin(), metin.cend(), [](QChar c) {
                return c.unicode() < 0x0590 && c != QChar::LineSeparator;
            }))
            return {n};
        // Position of a character boundary on its own line, found when first asked.
        QList<double> xs(n + 1, qQNaN());
        auto x = [&](int i) {
            double& d = xs[i];
            if (qIsNaN(d)) {
                const QTextLine l = olc.lineForTextPosition(i);
                d = l.isValid() ? l.cursorToX(i) : 0.0;
            }
            return d;
        };
        auto bosluk = [&](int i) { return metin[i] == ' ' || metin[i] == '\t'; };
        // Slack for rounding, so that a word exactly as wide as the line is not pushed to the next
        // one.
        constexpr double PAY = 1e-6;
        QList<int> out;
        int bas = 0;
        // Each round finds one line end, and it lies beyond `bas`: at least one character, a line
        // separator or the remaining blanks are consumed, so the loop ends.
        while (bas < n) {
            const int ayirici = int(metin.indexOf(QChar::LineSeparator, bas));
            const int sinir = ayirici < 0 ? n : ayirici;
            const double x0 = x(bas);
            int son = -1;  // end of the last word on this line
            for (int k = bas; k < sinir;) {
                int ks = k;
                while (ks < sinir && bosluk(ks)) ++ks;
                if (ks == sinir) break;
                const int ke = kelime_sonu(metin, ks, sinir, kirilmalar);
                const double w = x(ke) - x0;
                // A further word that does not fit starts the next line. On a line of 100, words
                // ending at 60, 95 and 120 break after the second.
                if (son >= 0 && w > gen + PAY) break;
                // The first word has no earlier break to fall back on. On a line of 100, one of
                // 104 stays whole and runs over, while one of 110 passes the limit and is cut.
                if (son < 0 && w > gen + TASMA) {
                    // At least one character is taken even if it is wider than the line, or the
                    // outer loop would stand still.
                    int c = ks + 1;
                    while (c < ke && x(c + 1) - x0 <= gen + PAY) ++c;
                    // Does not cut between the two halves of a surrogate pair, which form one
                    // character.
                    if (c < ke && metin[c].isLowSurrogate()) ++c;
                    son = c;
                    break;
                }
                son = ke;
                k = ke;
                if (w > gen + PAY) break;
            }
            // The blanks after the last word stay on this line, so the next one starts with a
            // word.
            int sonraki = son < 0 ? sinir : son;
            while (sonraki < sinir && bosluk(sonraki)) ++sonraki;
            // The separator belongs to the line it ends: "a", separator, "b" gives the ends 2 and
            // 3.
            if (sonraki == sinir && ayirici >= 0) sonraki = ayirici + 1;
            out << sonraki;
            bas = sonraki;
        }
        return out;
    }

    void ciz_satirlar(QPainter& p, double x, double y) {
        const int bas = aralik_.first;
        const int bit = bitis();
        if (bas >= bit) return;
        const double kayma = dizilim_->satir_y.value(bas);
        // Only the transform and the pen change: no full save().
        const QTransform eski = p.transform();
        const QPen kalem = p.pen();
        p.translate(x, y - kayma);
        for (int i = bas; i < bit && i < dizilim_->satirlar.size(); ++i)
            for (const Kosu& k : dizilim_->satirlar[i]) {
                p.setPen(k.kalem);
                // The target may also want the glyphs as data; it gets them with the transform in
                // force, in addition to the normal drawing.
                if (aygit_ && aygit_->gliflar) aygit_->gliflar(p.transform(), k.kalem, k.gliflar);
                p.drawGlyphRun(QPointF(0, 0), k.gliflar);
            }
        p.setPen(kalem);
        p.setTransform(eski);
    }

    QList<Parca> parcalar_;
    Stil st_;
    DizilimP dizilim_;
    // Width that `dizilim_` was made for; it means nothing while that pointer is null.
    double gen_ = -1;
    // Lines shown by this part, the end exclusive; an end of -1 stands for the last line, whose
    // number is not known before layout.
    std::pair<int, int> aralik_{0, -1};
};

// Empty height between blocks. `bosluk_mu` lets `yaz` drop it at the end of a page instead of
// carrying it to the top of the next.
class Bosluk : public Blok {
public:
    explicit Bosluk(double y) : y_(y) {}
    double yukseklik(Baglam&, double) override { return y_; }
    void ciz(Baglam&, QPainter&, double, double, double) override {}
    bool bosluk_mu() const override { return true; }

private:
    double y_;
};

// An image stretched to the size given by its maker, in points; its pixel size and proportions
// play no part.
class Resim : public Blok {
public:
    Resim(QImage img, double g, double y) : img_(std::move(img)), g_(g), y_(y) {}
    double yukseklik(Baglam&, double) override { return y_; }
    double genislik(Baglam&, double) override { return g_; }
    void ciz(Baglam&, QPainter& p, double x, double y, double) override {
        p.drawImage(QRectF(x, y, g_, y_), img_);
    }

private:
    QImage img_;
    double g_, y_;
};

// Blocks that should stay on one page. `yaz` moves the group as a whole and takes it apart if it
// does not fit even on an empty page.
class BirArada : public Blok {
public:
    explicit BirArada(Bloklar b) : b_(std::move(b)) {}
    double yukseklik(Baglam& bg, double gen) override;
    void ciz(Baglam& bg, QPainter& p, double x, double y, double gen) override;
    const Bloklar& bloklar() const { return b_; }

private:
    Bloklar b_;
};

}  // namespace

// Context of one layout run.
class Baglam {
public:
    // True while a table measures or draws its cells. `blok_x` reads it to place a nested table at
    // the left; whoever sets it puts the old value back, as tables can be nested.
    bool hucrede = false;
};

namespace {

// Left edge of a block drawn at `x` within `gen`: tables are left-aligned inside cells
// and centred in the page frame.
double blok_x(const Baglam& b, const Blok& k, double x, double gen) {
    if (auto* t = dynamic_cast<const Tablo*>(&k); t && !b.hucrede && !t->sola_mi())
        return x + (gen - t->toplam_genislik()) / 2;
    return x;
}

// Draws a list of blocks stacked from (x, y) within `gen`.
void yigin_ciz(Baglam& b, QPainter& p, const Bloklar& bl, double x, double y, double gen) {
    for (const auto& k : bl) {
        if (!k) continue;
        k->ciz(b, p, blok_x(b, *k, x, gen), y, gen);
        // Advances by the same heights that `yigin_yukseklik` adds up, so the drawn stack is as
        // tall as the measured one.
        y += k->yukseklik(b, gen);
    }
}

double yigin_yukseklik(Baglam& b, const Bloklar& bl, double gen) {
    double t = 0;
    for (const auto& k : bl)
        if (k) t += k->yukseklik(b, gen);
    return t;
}

double BirArada::yukseklik(Baglam& bg, double gen) { return yigin_yukseklik(bg, b_, gen); }
void BirArada::ciz(Baglam& bg, QPainter& p, double x, double y, double gen) { yigin_ciz(bg, p, b_, x, y, gen); }

}  // namespace

QString kacis(const QString& s) {
    QString r = s;
    // The ampersand goes first. Done last, it would also escape the entities just written, and `<`
    // would end up as `&amp;lt;`.
    r.replace('&', QLatin1String("&amp;"));
    r.replace('<', QLatin1String("&lt;"));
    r.replace('>', QLatin1String("&gt;"));
    r.replace('\n', QLatin1String("<br/>"));
    return r;
}

BlokP paragraf(const QString& isaretli, const Stil& stil) {
    return std::make_shared<Paragraf>(coz(isaretli, stil), stil);
}

BlokP bosluk(double y) { return std::make_shared<Bosluk>(y); }

// Gives null for data that is no readable image and for a size that is not positive. `yaz`, `olcu`
// and the stacks inside cells skip null blocks, so the result can be passed on unchecked.
BlokP resim(const QByteArray& veri, double gen, double yuk) {
    QImage img;
    if (!img.loadFromData(veri) || img.isNull() || gen <= 0 || yuk <= 0) return nullptr;
    return std::make_shared<Resim>(img, gen, yuk);
}

BlokP bir_arada(const Bloklar& bloklar) { return std::make_shared<BirArada>(bloklar); }

QSizeF olcu(const BlokP& b, double gen) {
    if (!b) return {};
    // A fresh context measures the block as if it stood directly on the page and not in a cell.
    Baglam bg;
    return {b->genislik(bg, gen), b->yukseklik(bg, gen)};
}

bool yazi_kaydet(const QString& ad, const QString& dosya, bool kalin) {
    // Read whole: later documents never go back to the file.
    QFile f(dosya);
    // `isFile` turns down directories, which some platforms can open like a file.
    if (!QFileInfo(dosya).isFile() || !f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bayt = f.readAll();
    if (bayt.isEmpty()) return false;
    const int id = QFontDatabase::addApplicationFontFromData(bayt);
    if (id < 0) return false;
    const QStringList aileler = QFontDatabase::applicationFontFamilies(id);
    if (aileler.isEmpty()) return false;
    // Taken after the file has been read and the font loaded, so other threads do not wait for the
    // disk.
    QMutexLocker l(&yazi_kilidi());
    yuzler().insert(ad, YaziYuzu{aileler.first(), kalin});
    // Raised after the map has changed: a thread that sees the new number and drops its fonts then
    // finds the new face.
    ++yuz_surumu_;
    return true;
}

// Ties a name to a family without loading a file. Registering a name again replaces its earlier
// face.
void yazi_esle(const QString& ad, const QString& aile, bool kalin) {
    QMutexLocker l(&yazi_kilidi());
    yuzler().insert(ad, YaziYuzu{aile, kalin});
    ++yuz_surumu_;
}

void kalin_yuz(const QString& normal, const QString& kalin) {
    QMutexLocker l(&yazi_kilidi());
    kalinlar().insert(normal, kalin);
    ++yuz_surumu_;
}

// ---- Tables ----------------------------------------------------------------------

TabloP tablo(QList<QList<Bloklar>> hucreler, QList<double> sutunlar) {
    return std::make_shared<Tablo>(std::move(hucreler), std::move(sutunlar));
}

Tablo::Tablo(QList<QList<Bloklar>> hucreler, QList<double> sutunlar)
    : hucreler_(std::move(hucreler)), sutunlar_(std::move(sutunlar)) {
    // Short rows are filled up with empty cells, so that each cell inside the columns can be read
    // without a check. Cells beyond the last column stay stored but are neither measured nor
    // drawn.
    for (auto& satir : hucreler_) {
        while (satir.size() < sutunlar_.size()) satir.append(Bloklar{});
        stil_.append(QList<HucreStil>(sutunlar_.size()));
    }
}

// Negative indices count from the end: with 10 rows, -1 becomes 9. The result may still lie
// outside the table, so those who use a range clamp it themselves.
void Tablo::normalle(HucreAraligi& a) const {
    const int n = int(sutunlar_.size()), m = int(hucreler_.size());
    auto duz = [](int i, int boy) { return i < 0 ? boy + i : i; };
    a.c0 = duz(a.c0, n);
    a.c1 = duz(a.c1, n);
    a.r0 = duz(a.r0, m);
    a.r1 = duz(a.r1, m);
}

Tablo& Tablo::satir_yuksekligi(int satir, double yuk) {
    sabit_[satir < 0 ? int(hucreler_.size()) + satir : satir] = yuk;
    // Cached row heights are dropped here and in each setter that can change them.
    olcu_.clear();
    return *this;
}

// The range is clamped to the table, so one that reaches past an edge styles the cells that exist.
void Tablo::stil_uygula(HucreAraligi a, const std::function<void(HucreStil&)>& f) {
    normalle(a);
    for (int r = std::max(0, a.r0); r <= a.r1 && r < stil_.size(); ++r)
        for (int c = std::max(0, a.c0); c <= a.c1 && c < sutunlar_.size(); ++c) f(stil_[r][c]);
}

Tablo& Tablo::arka(HucreAraligi a, const QColor& renk) {
    // A background does not affect any height, so the measured rows are kept.
    stil_uygula(a, [&](HucreStil& s) { s.arka = renk; });
    return *this;
}

// An empty optional leaves that side as it was, so one side can be changed without knowing the
// others.
Tablo& Tablo::dolgu(HucreAraligi a, std::optional<double> sol, std::optional<double> sag,
                    std::optional<double> ust, std::optional<double> alt) {
    stil_uygula(a, [&](HucreStil& s) {
        if (sol) s.sol = *sol;
        if (sag) s.sag = *sag;
        if (ust) s.ust = *ust;
        if (alt) s.alt = *alt;
    });
    olcu_.clear();
    return *this;
}

Tablo& Tablo::dikey(HucreAraligi a, Dikey d) {
    stil_uygula(a, [&](HucreStil& s) { s.dikey = d; });
    return *this;
}

Tablo& Tablo::cizgi_ekle(Cizgi::Tur tur, HucreAraligi a, double k, const QColor& renk) {
    normalle(a);
    // Rules are kept as ranges in the order they were added, which is also the order they are
    // drawn in. The index holds positions in this list, so it has to be built again.
    cizgiler_.append({tur, a.c0, a.r0, a.c1, a.r1, k, renk});
    dizin_.reset();
    return *this;
}

Tablo& Tablo::cizgi_alt(HucreAraligi a, double k, const QColor& renk) {
    return cizgi_ekle(Cizgi::Alt, a, k, renk);
}

Tablo& Tablo::cizgi_ust(HucreAraligi a, double k, const QColor& renk) {
    return cizgi_ekle(Cizgi::Ust, a, k, renk);
}

Tablo& Tablo::kutu(HucreAraligi a, double k, const QColor& renk) {
    return cizgi_ekle(Cizgi::Kutu, a, k, renk);
}

Tablo& Tablo::birlestir(HucreAraligi a) {
    normalle(a);
    kapsamlar_.append({a.c0, a.r0, a.c1, a.r1});
    // A span changes which cells are measured and how wide they are, so the lookup per cell, the
    // row heights and the range index all become stale.
    kapsam_dizini_.clear();
    olcu_.clear();
    dizin_.reset();
    return *this;
}

struct Tablo::Dizin {
    // Positions in a list of ranges sorted by their first row, and the most rows one spans
    // beyond its first.
    struct Sira {
        // Positions ordered by first row; `ilkler` holds those first rows in the same order, which
        // makes binary search possible. `uzun` tells how far back a range may start and still
        // reach a given row.
        std::vector<int> konum;
        QList<int> ilkler;
        int uzun = 0;
        template <class L>
        explicit Sira(const L& l) {
            konum.resize(l.size());
            for (int i = 0; i < int(l.size()); ++i) {
                konum[i] = i;
                uzun = std::max(uzun, l[i].r1 - l[i].r0);
            }
            std::stable_sort(konum.begin(), konum.end(),
                             [&](int a, int b) { return l[a].r0 < l[b].r0; });
            for (int i : konum) ilkler << l[i].r0;
        }
        // The positions, in the list's order, of the ranges that may meet rows [0, ust) or
        // [bas, bit).
        QList<int> adaylar(int ust, int bas, int bit) const {
            QList<int> l;
            auto ekle = [&](int a, int b) {
                if (a >= b) return;
                const auto i = std::lower_bound(ilkler.begin(), ilkler.end(), a - uzun);
                const auto j = std::lower_bound(ilkler.begin(), ilkler.end(), b);
                for (auto k = i; k < j; ++k) l << konum[size_t(k - ilkler.begin())];
            };
            // Half of the smallest int, so that subtracting `uzun` does not overflow.
            ekle(std::numeric_limits<int>::min() / 2, ust);
            ekle(std::max(bas, ust), bit);
            // Back to list order, because later rules are drawn over earlier ones and the first
            // span wins. A range found in both searches is kept once.
            std::sort(l.begin(), l.end());
            l.erase(std::unique(l.begin(), l.end()), l.end());
            return l;
        }
    };
    Sira cizgiler, kapsamlar;
    QList<Kapsam> cok_satirli;  // spans over more than one row
};

// Built on first use and kept until a rule or span is added. The copy that `bol` makes shares it,
// so splitting a long table does not build it on every page.
const Tablo::Dizin& Tablo::dizin() const {
    if (!dizin_) {
        auto d = std::make_shared<Dizin>(Dizin{Dizin::Sira(cizgiler_), Dizin::Sira(kapsamlar_), {}});
        for (const Kapsam& k : kapsamlar_)
            if (k.r1 > k.r0) d->cok_satirli << k;
        dizin_ = std::move(d);
    }
    return *dizin_;
}

int Tablo::satir_sayisi() const {
    // After a split the header rows and the rows from `ilk_` on count: with 1 header row, 10 rows
    // and `ilk_` at 6 that is 5.
    return ilk_ > tekrar_ ? tekrar_ + int(hucreler_.size()) - ilk_ : int(hucreler_.size());
}

// Returns the span that covers a cell, or null. The pointer leads into `kapsamlar_` and does not
// outlive the next `birlestir`.
const Tablo::Kapsam* Tablo::kapsam(int c, int r) const {
    if (kapsamlar_.isEmpty()) return nullptr;
    if (kapsam_dizini_.size() != hucreler_.size() * sutunlar_.size()) {
        // The first span covering each cell, found once.
        const int n = int(sutunlar_.size());
        kapsam_dizini_.fill(-1, hucreler_.size() * n);
        // Goes backwards so that, where spans overlap, the one added first is written last and
        // wins.
        for (int i = int(kapsamlar_.size()) - 1; i >= 0; --i) {
            const Kapsam& k = kapsamlar_[i];
            for (int rr = std::max(0, k.r0); rr <= k.r1 && rr < hucreler_.size(); ++rr)
                for (int cc = std::max(0, k.c0); cc <= k.c1 && cc < n; ++cc) kapsam_dizini_[rr * n + cc] = i;
        }
    }
    // A cell outside the grid has no entry in the lookup, so the spans are searched one by one.
    if (c < 0 || r < 0 || c >= sutunlar_.size() || r >= hucreler_.size()) {
        for (const Kapsam& k : kapsamlar_)
            if (c >= k.c0 && c <= k.c1 && r >= k.r0 && r <= k.r1) return &k;
        return nullptr;
    }
    const int i = kapsam_dizini_[r * sutunlar_.size() + c];
    return i < 0 ? nullptr : &kapsamlar_[i];
}

double Tablo::toplam_genislik() const {
    double t = 0;
    for (double g : sutunlar_) t += g;
    return t;
}

double Tablo::hucre_genisligi(int c, int r) const {
    const Kapsam* k = kapsam(c, r);
    if (!k) return sutunlar_[c];
    double t = 0;
    for (int i = k->c0; i <= k->c1 && i < sutunlar_.size(); ++i) t += sutunlar_[i];
    return t;
}

QList<double> Tablo::satir_boylari(Baglam& b) {
    // Heights depend on the fixed column widths and not on the width offered, so one measurement
    // serves until a setter clears it.
    if (olcu_.size() == hucreler_.size()) return olcu_;
    const bool eski = b.hucrede;
    b.hucrede = true;
    QList<double> boy(hucreler_.size(), 0.0);
    for (int r = 0; r < hucreler_.size(); ++r) {
        if (sabit_.contains(r)) {
            // A fixed height replaces the measured one, even if the content is taller.
            boy[r] = sabit_[r];
            continue;
        }
        double en = 0;
        for (int c = 0; c < sutunlar_.size(); ++c) {
            const Kapsam* k = kapsam(c, r);
            if (k && (k->c0 != c || k->r0 != r)) continue;  // covered by a span
            // The content of such a cell is not counted, so its rows must get their height from
            // other cells or from `satir_yuksekligi`.
            if (k && k->r1 > k->r0) continue;               // multi-row spans do not set a row's height
            const HucreStil& s = stil_[r][c];
            // Content is measured within the cell less its side padding, and the top and bottom
            // padding is added after: text of 12 with 2 above and below makes a row of 16.
            const double ic = hucre_genisligi(c, r) - s.sol - s.sag;
            en = std::max(en, yigin_yukseklik(b, hucreler_[r][c], ic) + s.ust + s.alt);
        }
        boy[r] = en;
    }
    b.hucrede = eski;
    olcu_ = boy;
    return boy;
}

double Tablo::yukseklik(Baglam& b, double) {
    const QList<double> boy = satir_boylari(b);
    double t = 0;
    for (int r = 0; r < boy.size(); ++r) {
        // Jumps over the rows already drawn on earlier pages: with 1 header row and `ilk_` at 6,
        // rows 0, 6, 7 and so on are added.
        if (r == tekrar_ && ilk_ > tekrar_) r = ilk_;  // the rest of a split table
        if (r < boy.size()) t += boy[r];
    }
    return t;
}

void Tablo::ciz(Baglam& b, QPainter& p, double x, double y, double gen) {
    // The rest of a split table is first made into a table of its own, so the code below does not
    // have to know about skipped rows.
    if (ilk_ > tekrar_) return parca(ilk_, int(hucreler_.size()))->ciz(b, p, x, y, gen);
    const QList<double> boy = satir_boylari(b);
    // Edges and not sizes: n columns give n + 1 values, so a cell or span lies between the edge of
    // its first and the edge after its last.
    QList<double> sx{x}, sy{y};
    for (double g : sutunlar_) sx << sx.last() + g;
    for (double h : boy) sy << sy.last() + h;
    const bool eski = b.hucrede;
    b.hucrede = true;
    // Backgrounds, then contents, then lines.
    for (int r = 0; r < hucreler_.size(); ++r)
        for (int c = 0; c < sutunlar_.size(); ++c) {
            const Kapsam* k = kapsam(c, r);
            if (k && (k->c0 != c || k->r0 != r)) continue;
            const HucreStil& s = stil_[r][c];
            // A span may reach past the table; its end is clamped so that the edge after it
            // exists.
            const int c1 = k ? std::min(k->c1, int(sutunlar_.size()) - 1) : c;
            const int r1 = k ? std::min(k->r1, int(hucreler_.size()) - 1) : r;
            const QRectF alan(sx[c], sy[r], sx[c1 + 1] - sx[c], sy[r1 + 1] - sy[r]);
            if (s.arka) p.fillRect(alan, *s.arka);
            const double ic = alan.width() - s.sol - s.sag;
            const double icerik = yigin_yukseklik(b, hucreler_[r][c], ic);
            // In a cell 40 high with padding of 2 and content of 12, the content starts at 2 at
            // the top, at 2 + (40 - 4 - 12) / 2 = 14 in the middle and at 26 at the bottom.
            double ty = alan.top() + s.ust;
            if (s.dikey == Dikey::Alt)
                ty = alan.bottom() - s.alt - icerik;
            else if (s.dikey == Dikey::Orta)
                ty = alan.top() + s.ust + (alan.height() - s.ust - s.alt - icerik) / 2;
            yigin_ciz(b, p, hucreler_[r][c], alan.left() + s.sol, ty, ic);
        }
    b.hucrede = eski;
    for (const Cizgi& cz : cizgiler_) {
        if (cz.r0 > cz.r1 || cz.r0 >= hucreler_.size()) continue;
        const int r1 = std::min(cz.r1, int(hucreler_.size()) - 1);
        const int c1 = std::min(cz.c1, int(sutunlar_.size()) - 1);
        if (r1 < 0 || c1 < 0) continue;
        QPen kalem(cz.renk, cz.kalinlik);
        // Ends the rule exactly at the column edge; Qt's default square cap would carry it half
        // its thickness further.
        kalem.setCapStyle(Qt::FlatCap);
        p.setPen(kalem);
        const double x0 = sx[std::max(0, cz.c0)], x1 = sx[c1 + 1];
        switch (cz.tur) {
            // `Alt` and `Ust` draw a rule for each row of the range, while `Kutu` draws one frame
            // around all of it.
            case Cizgi::Alt:
                for (int r = std::max(0, cz.r0); r <= r1; ++r) p.drawLine(QPointF(x0, sy[r + 1]), QPointF(x1, sy[r + 1]));
                break;
            case Cizgi::Ust:
                for (int r = std::max(0, cz.r0); r <= r1; ++r) p.drawLine(QPointF(x0, sy[r]), QPointF(x1, sy[r]));
                break;
            case Cizgi::Kutu:
                // Cells are painted already, so a brush left on the painter would fill over them.
                p.setBrush(Qt::NoBrush);
                p.drawRect(QRectF(QPointF(x0, sy[std::max(0, cz.r0)]), QPointF(x1, sy[r1 + 1])));
                break;
        }
    }
}

// Makes a table of the repeated header rows followed by rows [bas, bit). Rules, spans and fixed
// heights are renumbered to the new rows.
std::shared_ptr<Tablo> Tablo::parca(int bas, int bit) const {
    QList<int> satirlar;
    for (int r = 0; r < tekrar_ && r < hucreler_.size(); ++r) satirlar << r;
    for (int r = bas; r < bit; ++r) satirlar << r;
    // The rows are whole already: cells and styles are shared, not made again.
    auto t = std::make_shared<Tablo>(QList<QList<Bloklar>>{}, sutunlar_);
    t->tekrar_ = tekrar_;
    t->sola_ = sola_;
    t->hucreler_.reserve(satirlar.size());
    t->stil_.reserve(satirlar.size());
    for (int i = 0; i < satirlar.size(); ++i) {
        t->hucreler_ << hucreler_[satirlar[i]];
        t->stil_ << stil_[satirlar[i]];
        if (sabit_.contains(satirlar[i])) t->sabit_[i] = sabit_[satirlar[i]];
    }
    // Styles of ranges carry over to the rows that remain: those that may meet them, in
    // their order.
    const Dizin& d = dizin();
    const int ust = std::min<int>(tekrar_, int(hucreler_.size()));
    // Rows ascend as long as `bas` does not lie within the header; then binary search will do,
    // otherwise all rows are looked through.
    const bool sirali = std::is_sorted(satirlar.begin(), satirlar.end());
    // Finds the new rows that a range of old rows lands on. With rows {0, 5, 6, 7}, the range 4 to
    // 6 becomes 1 to 2, 0 to 9 becomes 0 to 3, and 2 to 3 has no row left.
    auto eslestir = [&](int r0, int r1, int& y0, int& y1) {
        if (sirali) {
            const auto a = std::lower_bound(satirlar.begin(), satirlar.end(), r0);
            const auto b = std::upper_bound(a, satirlar.end(), r1);
            y0 = a == b ? -1 : int(a - satirlar.begin());
            y1 = a == b ? -2 : int(b - satirlar.begin()) - 1;
            return y0 >= 0;
        }
        y0 = -1;
        y1 = -2;
        for (int i = 0; i < satirlar.size(); ++i)
            if (satirlar[i] >= r0 && satirlar[i] <= r1) {
                if (y0 < 0) y0 = i;
                y1 = i;
            }
        return y0 >= 0;
    };
    for (int i : d.cizgiler.adaylar(ust, bas, bit)) {
        const Cizgi& cz = cizgiler_[i];
        int y0, y1;
        if (!eslestir(cz.r0, cz.r1, y0, y1)) continue;
        Cizgi n = cz;
        n.r0 = y0;
        n.r1 = y1;
        t->cizgiler_.append(n);
    }
    for (int i : d.kapsamlar.adaylar(ust, bas, bit)) {
        const Kapsam& k = kapsamlar_[i];
        int y0, y1;
        if (!eslestir(k.r0, k.r1, y0, y1)) continue;
        t->kapsamlar_.append({k.c0, y0, k.c1, y1});
    }
    // A row keeps its height: the same cells, styles and spans.
    const bool cok_satirli = !d.cok_satirli.isEmpty();
    // With multi-row spans the heights are measured again: a span cut down to one row would begin
    // to count towards that row's height.
    if (olcu_.size() == hucreler_.size() && !cok_satirli)
        for (int r : satirlar) t->olcu_ << olcu_[r];
    return t;
}

std::optional<std::pair<BlokP, BlokP>> Tablo::bol(Baglam& b, double, double kalan) {
    const QList<double> boy = satir_boylari(b);
    double bas = 0;
    // The header is drawn again on each page, so its height is taken from the room before any
    // other row.
    for (int r = 0; r < tekrar_ && r < boy.size(); ++r) bas += boy[r];
    double t = bas;
    // Rows joined by a multi-row span move together.
    const QList<Kapsam>& cok_satirli = dizin().cok_satirli;
    // Tells whether a page may begin with row r. A span over rows 3 to 5 forbids a cut before 4
    // and 5 but allows one before 3 or 6.
    auto bolunebilir = [&](int r) {
        for (const Kapsam& k : cok_satirli)
            if (r > k.r0 && r <= k.r1) return false;
        return true;
    };
    const int ilk_satir = ilk();
    int en_iyi = -1;
    for (int r = ilk_satir; r < boy.size(); ++r) {
        if (t + boy[r] > kalan) break;
        t += boy[r];
        // Remembers the last permitted cut, which may lie above the last row that fits when a span
        // stands in the way.
        if (r + 1 < boy.size() && bolunebilir(r + 1)) en_iyi = r + 1;
    }
    // At least one row besides the header must go on this page and at least one must remain;
    // otherwise `yaz` moves the table to a new page.
    if (en_iyi <= ilk_satir || en_iyi >= boy.size()) return std::nullopt;
    const BlokP bu = parca(ilk_satir, en_iyi);
    if (!cok_satirli.isEmpty()) return std::make_pair(bu, BlokP(parca(en_iyi, int(boy.size()))));
    // The rest: this table's rows (shared, not copied) from `en_iyi` on.
    auto kalan_t = std::make_shared<Tablo>(*this);
    kalan_t->ilk_ = en_iyi;
    return std::make_pair(bu, BlokP(std::move(kalan_t)));
}

// ---- Document ----------------------------------------------------------------------

namespace {

// Adds the author to the document information with an incremental update, which
// leaves every byte Qt wrote in place.
QByteArray yazar_ekle(const QByteArray& pdf, const QString& yazar) {
    if (yazar.isEmpty()) return pdf;
    // The last occurrences are the ones that count in a PDF, and the trailer has to stand before
    // `startxref`.
    const int sx = int(pdf.lastIndexOf("startxref"));
    const int tr = int(pdf.lastIndexOf("trailer"));
    if (sx < 0 || tr < 0 || tr > sx) throw hata::DegerHatasi(QStringLiteral("PDF dosyası tamamlanamadı."));
    const QByteArray trailer = pdf.mid(tr, sx - tr);
    static const QRegularExpression boy_re(R"(/Size\s+(\d+))"), kok_re(R"(/Root\s+(\d+\s+\d+\s+R))"),
        bilgi_re(R"(/Info\s+(\d+)\s+(\d+)\s+R)"), xref_re(R"(startxref\s+(\d+))");
    const QString tmetin = QString::fromLatin1(trailer);
    auto mb = boy_re.match(tmetin), mk = kok_re.match(tmetin), mi = bilgi_re.match(tmetin);
    auto mx = xref_re.match(QString::fromLatin1(pdf.mid(sx, 40)));
    if (!mb.hasMatch() || !mk.hasMatch() || !mx.hasMatch())
        throw hata::DegerHatasi(QStringLiteral("PDF dosyası tamamlanamadı."));
    // `/Size` is one more than the highest object number, so it is itself the next free number:
    // with `/Size 25` the new object is 25 and the new size 26.
    const int boy = mb.captured(1).toInt();
    QByteArray sozluk = "<<\n";
    if (mi.hasMatch()) {
        // Keep the old entries (title, creator, producer, date).
        const QByteArray bas = mi.captured(1).toLatin1() + ' ' + mi.captured(2).toLatin1() + " obj";
        // The newline in front makes sure that "5 0 obj" is not found inside "15 0 obj".
        const int o = int(pdf.indexOf("\n" + bas));
        if (o >= 0) {
            const int a = int(pdf.indexOf("<<", o));
            const int e = int(pdf.indexOf("endobj", o));
            // The last `>>` before `endobj` closes the outer dictionary, so nested ones are copied
            // whole.
            const int k = int(pdf.lastIndexOf(">>", e));
            if (a >= 0 && k > a) sozluk += pdf.mid(a + 2, k - a - 2) + "\n";
        }
    }
    QByteArray hex;
    // Four hex digits for each UTF-16 unit, after the byte order mark FEFF: "A" is written as
    // 0041. This way letters outside Latin-1 survive too.
    for (QChar c : yazar) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    sozluk += "/Author <FEFF" + hex + ">\n>>";
    QByteArray out = pdf;
    if (!out.endsWith('\n')) out += '\n';
    // Byte position of the new object, taken after the newline has been added; the cross-reference
    // entry below must point exactly there.
    const qint64 nesne = out.size();
    out += QByteArray::number(boy) + " 0 obj\n" + sozluk + "\nendobj\n";
    const qint64 xref = out.size();
    // A section with one entry. Its entry must be exactly 20 bytes long, which the ten padded
    // digits and the blank before the newline ensure.
    out += "xref\n" + QByteArray::number(boy) + " 1\n" +
           QByteArray::number(nesne).rightJustified(10, '0') + " 00000 n \n";
    // The last trailer is the one readers start from, so it repeats `/Root`; `/Prev` leads them on
    // to the old table for all other objects.
    out += "trailer\n<<\n/Size " + QByteArray::number(boy + 1) + "\n/Root " + mk.captured(1).toLatin1() +
           "\n/Info " + QByteArray::number(boy) + " 0 R\n/Prev " + mx.captured(1).toLatin1() + "\n>>\n";
    out += "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

}  // namespace

// Applies to the calling thread until it is set again; null brings back writing to a file. The
// object must live as long as `yaz` may use it.
void aygita_ciz(Aygit* a) { aygit_ = a; }

// Writes the story and returns the number of pages. The PDF is built whole in memory, so an error
// during layout leaves the file at `yol` untouched. With a device set for the thread no file is
// written.
int yaz(const Belge& belge, const Bloklar& hikaye, const QString& yol) {
    QBuffer tampon;
    tampon.open(QIODevice::WriteOnly);
    int sayfa = 1;
    {
        Aygit* const hedef = aygit_;
        QHash<QString, DizilimP> dizilimler;
        // Puts the earlier cache pointer back on every way out, exceptions included; otherwise it
        // would point to a hash that no longer exists.
        struct Onbellek {
            QHash<QString, DizilimP>* eski;
            ~Onbellek() { dizilimler_ = eski; }
        } onbellek{dizilimler_};
        dizilimler_ = &dizilimler;
        // Declared before the painter, so that the painter is destroyed first and does not outlive
        // its device.
        std::optional<QPdfWriter> w;
        if (!hedef) {
            w.emplace(&tampon);
            w->setResolution(COZUNURLUK);
            w->setPageSize(belge.boyut);
            w->setPageOrientation(belge.yatay ? QPageLayout::Landscape : QPageLayout::Portrait);
            // The writer's own margins are off, because the frame is worked out below from the
            // document's margins.
            w->setPageMargins(QMarginsF(0, 0, 0, 0));
            w->setTitle(belge.baslik);
            w->setCreator(belge.yazar);
        }
        QPainter p;
        if (!p.begin(hedef ? hedef->aygit : &*w))
            throw hata::DegerHatasi(
                QStringLiteral("PDF dosyası oluşturulamadı: %1").arg(deger::ayrik(yol)));
        // 1200 / 72 is 16.67 device units to a point; after the scaling, everything is given in
        // points.
        const double olcek = COZUNURLUK / 72.0;
        p.scale(olcek, olcek);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);

        QSizeF sb = belge.boyut.size(QPageSize::Point);
        if (belge.yatay) sb.transpose();
        const double fx = belge.sol + belge.ic_bosluk;
        // Width between the margins less the inner gap on both sides: a page 595 wide with margins
        // of 40 and a gap of 6 leaves 503.
        const double fgen = sb.width() - belge.sol - belge.sag - 2 * belge.ic_bosluk;
        const double fust = belge.ust + belge.ic_bosluk;
        const double falt = sb.height() - belge.alt - belge.ic_bosluk;

        Baglam b;
        // Drawn when a page is finished, so it lies over the page's content; the painter's state
        // is saved around it because the callback may change it.
        auto suslu = [&] {
            if (!belge.suslu) return;
            p.save();
            belge.suslu(p, SayfaBilgi{sayfa, sb, belge.sol, belge.sag, belge.ust, belge.alt});
            p.restore();
        };
        double y = fust;
        bool sayfa_bos = true;
        auto yeni_sayfa = [&] {
            // Comes first, while the painter is still on the old page and `sayfa` still has its
            // number.
            suslu();
            if (hedef)
                hedef->yeni_sayfa();
            else
                w->newPage();
            ++sayfa;
            y = fust;
            sayfa_bos = true;
        };
        // A copy of the list, since rests of split blocks and members of opened groups are put
        // back at its front.
        QList<BlokP> kuyruk(hikaye.begin(), hikaye.end());
        // How far the document is, by the height of what is drawn (in whole points).
        const bool say = ilerleme::var();
        qint64 boy = 0, cizilen = 0;
        // Measuring all blocks in advance is done only when someone follows the progress. The
        // layouts made here stay with the blocks and are used again for drawing.
        if (say)
            for (const BlokP& k : kuyruk)
                if (k) boy += qint64(k->yukseklik(b, fgen));
        int bildirilen = 0;
        while (!kuyruk.isEmpty()) {
            ilerleme::durdur_mu();
            if (say && sayfa != bildirilen) {
                bildirilen = sayfa;
                // Headers repeated on later pages are counted each time they are drawn, so the sum
                // can pass the total and is held at it.
                ilerleme::bildir(QStringLiteral("PDF yazılıyor: %1. sayfa").arg(sayfa),
                                 std::min(cizilen, boy), boy);
            }
            BlokP k = kuyruk.takeFirst();
            if (!k) continue;
            const double kalan = falt - y;
            const double h = k->yukseklik(b, fgen);
            auto ciz = [&](const BlokP& x) {
                x->ciz(b, p, blok_x(b, *x, fx, fgen), y, fgen);
                const double xh = x->yukseklik(b, fgen);
                y += xh;
                cizilen += qint64(xh);
                sayfa_bos = false;
            };
            if (h <= kalan + 1e-6) {
                ciz(k);
                continue;
            }
            if (k->bosluk_mu()) {  // a spacer at a page end is dropped
                // The next block starts at the top of the new page. On an empty page a spacer that
                // is too tall simply disappears.
                if (!sayfa_bos) yeni_sayfa();
                continue;
            }
            if (auto* g = dynamic_cast<BirArada*>(k.get())) {
                if (!sayfa_bos) {
                    yeni_sayfa();
                    // Tried once more on the new page. That page is empty, so if the group still
                    // does not fit, the other branch opens it and the loop moves on.
                    kuyruk.prepend(k);
                } else {
                    // Taller than a page: its parts flow on their own.
                    for (int i = int(g->bloklar().size()) - 1; i >= 0; --i) kuyruk.prepend(g->bloklar()[i]);
                }
                continue;
            }
            if (auto parca = k->bol(b, fgen, kalan)) {
                // The first part is drawn before the page changes, and the rest waits at the front
                // of the queue, so the order of the text is kept.
                ciz(parca->first);
                kuyruk.prepend(parca->second);
                yeni_sayfa();
                continue;
            }
            if (!sayfa_bos) {
                yeni_sayfa();
                kuyruk.prepend(k);
                continue;
            }
            ciz(k);  // taller than a page and cannot split: drawn as it is
        }
        // `yeni_sayfa` decorates the pages it leaves; the last one is done here. An empty story
        // therefore still gives one decorated page.
        suslu();
        if (!p.end())
            throw hata::DegerHatasi(
                QStringLiteral("PDF dosyası yazılamadı: %1").arg(deger::ayrik(yol)));
        if (hedef) return sayfa;
    }
    const QByteArray veri = yazar_ekle(tampon.data(), belge.yazar);
    // QSaveFile writes to a temporary file and renames it on `commit`. If an exception leaves
    // before that, an existing document at this path stays as it was.
    QSaveFile f(yol);
    if (!f.open(QIODevice::WriteOnly) || f.write(veri) != veri.size())
        throw DosyaYazilamadi(QStringLiteral("PDF dosyası yazılamadı: %1 (%2)").arg(yol, f.errorString()));
    ilerleme::durdur_mu();  // the last moment a stopped document leaves nothing
    if (!f.commit())
        throw DosyaYazilamadi(QStringLiteral("PDF dosyası yazılamadı: %1 (%2)").arg(yol, f.errorString()));
    // The saved file syncs itself, not the folder entry that its rename made.
    try {
        disk::olusturuldu(yol);
    } catch (const hata::Hata& e) {
        throw DosyaYazilamadi(QStringLiteral("PDF dosyası yazılamadı: %1 (%2)").arg(yol, e.mesaj()));
    }
    return sayfa;
}

// Draws one line of plain text, without markup or wrapping, with its baseline at `taban`. `x` is
// the left edge, the right edge for `Sag` and the middle for `Orta`.
void metin_ciz(QPainter& p, const QString& yazi, double boy, const QColor& renk, const QString& metin,
               double x, double taban, Hiza hiza) {
    QTextLayout l(metin, font_yap(yazi, boy), olcu_aygiti());
    QTextOption o;
    o.setUseDesignMetrics(true);
    o.setWrapMode(QTextOption::NoWrap);
    l.setTextOption(o);
    QTextLayout::FormatRange r;
    r.start = 0;
    r.length = int(metin.size());
    r.format.setForeground(renk);
    l.setFormats({r});
    l.beginLayout();
    // One line is made, so text after a line separator would not be drawn.
    QTextLine s = l.createLine();
    if (!s.isValid()) {
        l.endLayout();
        return;
    }
    s.setLineWidth(1e6);
    s.setPosition(QPointF(0, 0));
    l.endLayout();
    double bx = x;
    if (hiza == Hiza::Sag)
        bx = x - s.naturalTextWidth();
    else if (hiza == Hiza::Orta)
        bx = x - s.naturalTextWidth() / 2;
    // `draw` wants the top of the line, not the baseline: for a baseline at 100 and an ascent of 9
    // that is 91.
    s.draw(&p, QPointF(bx, taban - s.ascent()));
}

// Width in points of the text as `metin_ciz` would draw it: font and metrics are the same, so the
// two agree. Without a line the result is 0.
double metin_genisligi(const QString& yazi, double boy, const QString& metin) {
    QTextLayout l(metin, font_yap(yazi, boy), olcu_aygiti());
    QTextOption o;
    o.setUseDesignMetrics(true);
    l.setTextOption(o);
    l.beginLayout();
    QTextLine s = l.createLine();
    double g = 0;
    if (s.isValid()) {
        s.setLineWidth(1e6);
        g = s.naturalTextWidth();
    }
    l.endLayout();
    return g;
}

}  // namespace pdf
