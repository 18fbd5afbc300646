// The window that waits for long work, and the hold on the user's input meanwhile.
#include "arayuz/ortak/bekleme.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "cekirdek/veri.h"

namespace ortak {

namespace {

int g_bekleyen = 0;

// Holds back the user's input to every window but the waiting ones: what a modal
// window does, without being one (a modal that is not a dialog of the user's own would
// stand in the way of the ones that come after the work).
class GirdiTutucu : public QObject {
  public:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::ContextMenu:
            case QEvent::TouchBegin:
            case QEvent::TabletPress:
                break;
            case QEvent::Close:
                if (!e->spontaneous()) return false;
                break;
            default:
                return false;
        }
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) return false;
        return !qobject_cast<BeklemePenceresi*>(w->window());
    }
};

GirdiTutucu* tutucu() {
    static GirdiTutucu* t = new GirdiTutucu;
    return t;
}

}  // namespace

void IsDurumu::yaz(const QString& metin, qint64 yapilan, qint64 toplam) {
    {
        std::lock_guard l(m_);
        a_ = {metin, yapilan, toplam};
    }
    if (yazinca) yazinca(metin);
}

IsDurumu::Anlik IsDurumu::oku() const {
    std::lock_guard l(m_);
    return a_;
}

bool bekleniyor() { return g_bekleyen > 0; }

void ic::bellegi_birak() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

QString yedek_adimi(yedek::Adim a, qint64 yapilan, qint64 toplam) {
    const qint64 yuzde = toplam > 0 ? yapilan * 100 / toplam : 0;
    const QLocale tr(QLocale::Turkish);
    switch (a) {
        case yedek::Adim::Kopya:
            return QStringLiteral("Veri dosyası kopyalanıyor… %%1").arg(yuzde);
        case yedek::Adim::Excel:
            return QStringLiteral("Excel kopyası yazılıyor: %1 / %2 satır")
                .arg(tr.toString(yapilan), tr.toString(toplam));
        case yedek::Adim::Dosya:
            break;
    }
    return QStringLiteral("Kopya yazılıyor… %%1").arg(yuzde);
}

yedek::Ilerleme yedek_ilerlemesi(std::shared_ptr<IsDurumu> durum) {
    return [durum = std::move(durum)](yedek::Adim a, qint64 y, qint64 t) {
        durum->yaz(yedek_adimi(a, y, t), y, t);
    };
}

ilerleme::Bildirim is_ilerlemesi(std::shared_ptr<IsDurumu> durum) {
    return [durum = std::move(durum)](const QString& metin, qint64 y, qint64 t) {
        durum->yaz(metin, y, t);
    };
}

BeklemePenceresi::BeklemePenceresi(QWidget* ust, const QString& baslik,
                                   std::shared_ptr<IsDurumu> durum)
    : QDialog(ust ? ust->window() : nullptr,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      durum_(std::move(durum)) {
    setObjectName(QStringLiteral("bekleme"));
    setWindowTitle(baslik);
    setMinimumWidth(380);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(20, 18, 20, 18);
    l->setSpacing(10);
    yazi = new QLabel(baslik);
    yazi->setWordWrap(true);
    l->addWidget(yazi);
    cubuk = new QProgressBar;
    cubuk->setRange(0, 0);
    cubuk->setTextVisible(false);
    l->addWidget(cubuk);
    if (durum_ && durum_->vazgecilebilir) {
        vazgec_b = new QPushButton(QStringLiteral("Vazgeç"));
        vazgec_b->setObjectName(QStringLiteral("vazgec"));
        l->addWidget(vazgec_b, 0, Qt::AlignRight);
        connect(vazgec_b, &QPushButton::clicked, this, [this] {
            durum_->vazgec = true;
            vazgec_b->setEnabled(false);
            yazi->setText(QStringLiteral("Durduruluyor…"));
        });
    }
    tazele();
}

BeklemePenceresi::~BeklemePenceresi() = default;

void BeklemePenceresi::closeEvent(QCloseEvent* e) { e->ignore(); }

void BeklemePenceresi::tazele() {
    const IsDurumu::Anlik a = durum_ ? durum_->oku() : IsDurumu::Anlik{};
    if (durum_ && durum_->vazgec) return;
    if (!a.metin.isEmpty()) yazi->setText(a.metin);
    if (a.toplam > 0) {
        // The bar counts in thousandths: a count of rows or bytes may pass an int.
        cubuk->setRange(0, 1000);
        cubuk->setValue(int(std::clamp<qint64>(a.yapilan * 1000 / a.toplam, 0, 1000)));
    } else {
        cubuk->setRange(0, 0);
    }
}

bool BeklemePenceresi::bekle(const std::function<bool()>& bitti, QDeadlineTimer son_an) {
    if (bitti()) return true;
    ++g_bekleyen;
    if (g_bekleyen == 1) qApp->installEventFilter(tutucu());
    QEventLoop dongu;
    QElapsedTimer gecen;
    gecen.start();
    bool sonuc = false;
    QTimer t;
    t.setInterval(20);
    QObject::connect(&t, &QTimer::timeout, &dongu, [&] {
        if (bitti()) {
            sonuc = true;
            dongu.quit();
            return;
        }
        if (son_an.hasExpired()) {
            dongu.quit();
            return;
        }
        tazele();
        if (!isVisible() && gecen.elapsed() >= gecikme_ms) {
            show();
            raise();
        }
    });
    t.start();
    dongu.exec();
    t.stop();
    hide();
    if (--g_bekleyen == 0) qApp->removeEventFilter(tutucu());
    return sonuc;
}

bool yazma_isi(QWidget* ust, const QString& baslik, veri::Veri& v,
               std::function<void(veri::Veri&)> is) {
    try {
        if (v.derinlik() > 0) {
            is(v);
            return true;
        }
        auto durum = std::make_shared<IsDurumu>();
        durum->vazgecilebilir = true;
        uzun_is(
            ust, baslik,
            [havuz = v.yardimcilar(), durum, is = std::move(is)] {
                const ilerleme::VazgecKapsami vk(&durum->vazgec);
                const veri::Yardimci y(havuz);
                is(*y);
            },
            durum);
    } catch (const ilerleme::Durduruldu&) {
        return false;
    }
    return true;
}

}  // namespace ortak
