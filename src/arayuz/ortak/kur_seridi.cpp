/*
 * Shows buying and selling rates from two sources in a small grid and refetches them by timer,
 * after a start delay and on a click. Each fetch runs on the global thread pool and reports
 * through a shared signal object, so the answer is handled back on the widget's thread. There it
 * replaces that source's last list, repaints its row and rebuilds the tooltip. A failed fetch
 * leaves the last list in place, so lookups go on answering from it.
 */
#include "arayuz/ortak/kur_seridi.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QThreadPool>
#include <QTime>
#include <QTimer>

#include "arayuz/tema/tema.h"
#include "cekirdek/para.h"

namespace T = tema;

namespace {

const QString TCMB = QStringLiteral("tcmb");
const QString PIYASA = QStringLiteral("piyasa");
constexpr int EN_UZUN_HATA = 300;

QString kalin_soluk() { return QStringLiteral("color:%1;font-weight:600;").arg(T::SOLUK); }
QString kalin_yazi() { return QStringLiteral("color:%1;font-weight:600;").arg(T::YAZI); }
QString soluk() { return QStringLiteral("color:%1;").arg(T::SOLUK); }

QString hucre_metni(const doviz::Kur& d) {
    // The selling rate is optional; without one a dash follows the slash.
    return para::bicim(d.alis, 4) + QStringLiteral(" / ") +
           (d.satis ? para::bicim(*d.satis, 4) : QStringLiteral("-"));
}

// Network text as one plain line of sane length.
QString duz(const QString& s) {
    QString o;
    // Line breaks and tabs are control characters too, so they become spaces here and `simplified`
    // then merges each run into one. A 500-character text ends as 299 characters plus the
    // ellipsis, 300 in all.
    for (QChar c : s) o += (c.category() == QChar::Other_Control ? QChar(QLatin1Char(' ')) : c);
    o = o.simplified();
    if (o.size() > EN_UZUN_HATA) o = o.left(EN_UZUN_HATA - 1) + QChar(0x2026);
    return o;
}

}  // namespace

KurSeridi::KurSeridi(QWidget* ust) : KurSeridi(Ayar{}, ust) {}

KurSeridi::KurSeridi(Ayar ayar, QWidget* ust) : QFrame(ust), ayar_(std::move(ayar)) {
    // Both keys exist from the start: `_geldi` ignores an answer whose source is not a key here,
    // and an empty entry means that no list has arrived yet.
    son.insert(TCMB, std::nullopt);
    son.insert(PIYASA, std::nullopt);

    setObjectName(QStringLiteral("kur_seridi"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("QFrame#kur_seridi { background:") + T::ZEMIN +
                  QStringLiteral("; border:1px solid ") + T::CIZGI +
                  QStringLiteral("; border-radius:8px; }QFrame#kur_seridi QLabel { "
                                 "background:transparent; font-size:8.5pt; }"));

    auto* g = new QGridLayout(this);
    g->setContentsMargins(10, 4, 10, 4);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(1);

    auto etiket = [this](const QString& metin, const QString& stil) {
        auto* l = new QLabel(metin, this);
        l->setTextFormat(Qt::PlainText);
        l->setStyleSheet(stil);
        return l;
    };
    // Column 0 holds the source names and row 0 the currencies, hence the `+ 1` on both indexes
    // below.
    for (int j = 0; j < doviz::EKRAN_PARALARI.size(); ++j) {
        const QString& p = doviz::EKRAN_PARALARI[j];
        g->addWidget(etiket(p + QStringLiteral("  alış / satış"), kalin_soluk()), 0, j + 1,
                     Qt::AlignRight);
    }
    const QList<QPair<QString, QString>> satirlar{{TCMB, QStringLiteral("TCMB")},
                                                  {PIYASA, QStringLiteral("Piyasa")}};
    for (int i = 0; i < satirlar.size(); ++i) {
        g->addWidget(etiket(satirlar[i].second, kalin_soluk()), i + 1, 0);
        for (int j = 0; j < doviz::EKRAN_PARALARI.size(); ++j) {
            QLabel* l = etiket(QString(QChar(0x2026)), kalin_yazi());
            g->addWidget(l, i + 1, j + 1, Qt::AlignRight);
            _h.insert({satirlar[i].first, doviz::EKRAN_PARALARI[j]}, l);
        }
    }

    // Deleted on its own thread, whichever side lets go of it last.
    _sinyal = std::shared_ptr<KurSinyal>(new KurSinyal, [](KurSinyal* s) { s->deleteLater(); });
    // The signal is emitted on a pool thread while this widget lives on the GUI thread, so the
    // call is queued. The connection ends with the widget, and a late answer then reaches nobody.
    connect(_sinyal.get(), &KurSinyal::geldi, this, &KurSeridi::_geldi);

    _z_tcmb = new QTimer(this);
    connect(_z_tcmb, &QTimer::timeout, this, [this] { yenile(TCMB); });
    _z_tcmb->start(ayar_.tcmb_aralik);
    _z_piyasa = new QTimer(this);
    connect(_z_piyasa, &QTimer::timeout, this, [this] { yenile(PIYASA); });
    _z_piyasa->start(ayar_.piyasa_aralik);

    _ipucu();
    // With `this` as context the shot is cancelled if the widget goes first.
    QTimer::singleShot(ayar_.ilk_gecikme, this, [this] { yenile(); });
}

std::optional<Ondalik> KurSeridi::kur(const QString& para, const QString& kaynak,
                                      const QString& tur) const {
    // Empty both for an unknown source and for one that has not delivered a list yet.
    auto it = son.constFind(kaynak);
    if (it == son.constEnd() || !*it) return std::nullopt;
    return (*it)->liste.deger(para, tur);
}

void KurSeridi::yenile(const QString& kaynak) {
    // No name means both sources; names other than the two are skipped below.
    const QStringList kaynaklar =
        kaynak.isEmpty() ? QStringList{TCMB, PIYASA} : QStringList{kaynak};
    for (const QString& k : kaynaklar) {
        if (k != TCMB && k != PIYASA) continue;
        // One fetch per source at a time: clicks and timer ticks during a slow one start nothing.
        // Only `_geldi` takes the mark off again.
        if (_calisan.contains(k)) continue;
        _calisan.insert(k);
        // The job holds copies of the key, the fetch function and the signal pointer, never
        // `this`, so it may outlive the widget.
        QThreadPool::globalInstance()->start([k, getir = k == TCMB ? ayar_.tcmb : ayar_.piyasa,
                                              sinyal = _sinyal] { _al(k, getir, sinyal); });
    }
}

// Runs on a pool thread and must touch no widget. Whatever `getir` throws ends as a message, so
// the signal is still emitted; otherwise the source would stay marked as running and never be
// fetched again.
void KurSeridi::_al(const QString& k, const std::function<doviz::KurListesi()>& getir,
                    const std::shared_ptr<KurSinyal>& sinyal) {
    // Stays invalid when the fetch throws, which lets `_geldi` tell a failure from a list without
    // rates.
    QVariant liste;
    QString hata;
    try {
        liste = QVariant::fromValue(getir());
    } catch (const hata::Hata& e) {
        hata = e.mesaj();
    } catch (const std::exception& e) {
        hata = QString::fromUtf8(e.what());
    } catch (...) {
        hata = QStringLiteral("Bilinmeyen hata.");
    }
    Q_EMIT sinyal->geldi(k, liste, hata);
}

void KurSeridi::_geldi(const QString& k, const QVariant& liste, const QString& hata_) {
    _calisan.remove(k);
    if (!son.contains(k)) return;
    QString hata = duz(hata_);
    // A list holding only its date is still an answer (the feed had no complete currency).
    const bool veri = liste.canConvert<doviz::KurListesi>() &&
                      (!liste.value<doviz::KurListesi>().kurlar.isEmpty() ||
                       !liste.value<doviz::KurListesi>().tarih.isEmpty());
    // Only a usable list replaces the stored one, together with its time of arrival. A valid but
    // empty list counts as a failure and gets its own message.
    if (veri)
        son[k] = Kayitli{liste.value<doviz::KurListesi>(),
                         QTime::currentTime().toString(QStringLiteral("HH:mm"))};
    else if (liste.isValid() && hata.isEmpty())
        hata = QStringLiteral("Listede kullanılabilir kur yok.");

    for (const QString& p : doviz::EKRAN_PARALARI) {
        QLabel* l = _h.value({k, p});
        // Looked up after the store above: a new list on success, the earlier one on failure. Null
        // when there is no list or it lacks this currency.
        const doviz::Kur* d = son[k] ? son[k]->liste.bul(p) : nullptr;
        if (d) {
            // A value from an earlier list is shown muted.
            l->setText(hucre_metni(*d));
            l->setStyleSheet(veri ? kalin_yazi() : kalin_soluk());
            l->setProperty("degerli", true);
        } else if (veri) {
            continue;  // not in the latest answer: the cell stays as it was
        } else {
            l->setText(QStringLiteral("alınamadı"));
            l->setStyleSheet(soluk());
            l->setProperty("degerli", false);
        }
    }
    // Comes after the store because the tooltip reads its times from `son`; a success also clears
    // the last error. `degisti` goes out last, so its receivers already get the new rates from
    // `kur`.
    _ipucu(veri ? QString() : hata);
    if (veri) Q_EMIT degisti();
}

void KurSeridi::_ipucu(const QString& hata) {
    QStringList satir;
    QString t = QStringLiteral(
        "TCMB: resmi kur (faturada ve tahsilatta kullanılır), günde bir yayımlanır.");
    if (const auto& s = son.value(TCMB))
        t += QStringLiteral(" Liste tarihi ") + s->liste.tarih + QStringLiteral(", alındı ") +
             s->alindi + QStringLiteral(".");
    satir << t;
    t = QStringLiteral("Piyasa: anlık kur, yalnız bilgi amaçlı (kayıtlarda kullanılmaz).");
    // `mid(11, 5)` takes the clock out of a stamp laid out as "yyyy-MM-dd HH:mm:ss", leaving
    // "HH:mm".
    if (const auto& s = son.value(PIYASA); s && !s->liste.tarih.isEmpty())
        t += QStringLiteral(" Güncelleme ") + s->liste.tarih.mid(11, 5) +
             QStringLiteral(", alındı ") + s->alindi + QStringLiteral(".");
    satir << t;
    satir << QStringLiteral("Yenilemek için tıklayın.");
    if (!hata.isEmpty()) satir << QStringLiteral("Son deneme başarısız: ") + hata;
    // Texts from the network are escaped and never read as markup.
    for (QString& s : satir) s = s.toHtmlEscaped();
    // The tags are added after the escaping, so these are the only markup in the tooltip.
    setToolTip(QStringLiteral("<qt>") + satir.join(QStringLiteral("<br>")) +
               QStringLiteral("</qt>"));
}

void KurSeridi::mousePressEvent(QMouseEvent* e) {
    yenile();
    QFrame::mousePressEvent(e);
}
