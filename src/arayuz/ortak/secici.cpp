// Account picker, segmented choice and summary card.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCompleter>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTimer>
#include <QVBoxLayout>

#include "arayuz/ortak/girdi.h"
#include "cekirdek/cari.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"

namespace T = tema;

namespace ortak {

// ---- CariSecici ----------------------------------------------------------------------------

void sekme_once(QWidget* hedef, const QList<QWidget*>& l) {
    QWidget* once = hedef->previousInFocusChain();
    for (QWidget* w : l) {
        if (w == once) continue;
        QWidget::setTabOrder(once, w);
        once = w;
    }
}

bool sonraki_alana_gec(QWidget* w) {
    QWidget* pencere = w->window();
    for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain()) {
        if (n->window() != pencere || w->isAncestorOf(n)) continue;
        if (!(n->focusPolicy() & Qt::TabFocus) || !n->isVisible() || !n->isEnabled()) continue;
        if (qobject_cast<QAbstractButton*>(n)) continue;
        n->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

CariSecici::CariSecici(veri::Veri& v_, const QString& tur_, QWidget* ust)
    : QComboBox(ust), v(v_), tur(tur_) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setPlaceholderText(QStringLiteral("Cari ara: ünvan, kod ya da vergi no…"));
    setMinimumWidth(320);
    // Sized by a typical title, not by measuring every account's on first show.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(24);
    setMaxVisibleItems(15);
    connect(this, &QComboBox::currentIndexChanged, this,
            [this] { Q_EMIT cari_degisti(cari_id()); });
    // Enter on a picked account (typed, or taken from the list) moves on to the next field,
    // past the buttons beside the picker. The box's own handling has chosen the entry first.
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (cari_id()) sonraki_alana_gec(this);
    });
    yenile();
}

namespace {

// One list of the pickers: the file and kind it was read for, at which change count.
struct SeciciListesi {
    const veri::Veri* veri = nullptr;
    QString yol, tur;
    qint64 degisim = -1;
    std::shared_ptr<QStandardItemModel> model;
};

// The accounts of kind `tur` as the pickers list them (an empty first entry, then each
// title with its tax number, the id as the entry's data), read again only when the file
// changed since. GUI thread only.
std::shared_ptr<QStandardItemModel> secici_listesi(veri::Veri& v, const QString& tur) {
    static QList<SeciciListesi> listeler;
    const qint64 degisim = yedek::degisim_sayaci(v);
    SeciciListesi* l = nullptr;
    for (SeciciListesi& x : listeler)
        if (x.veri == &v && x.yol == v.yol && x.tur == tur) l = &x;
    if (l && l->degisim == degisim) return l->model;
    if (!l) {
        // Lists no picker uses any more go.
        listeler.removeIf([](const SeciciListesi& x) { return x.model.use_count() == 1; });
        listeler.append(SeciciListesi{&v, v.yol, tur, -1, nullptr});
        l = &listeler.last();
    }
    // Let go of once the event loop runs again: a picker being destroyed may still use it.
    std::shared_ptr<QStandardItemModel> m(new QStandardItemModel,
                                          [](QStandardItemModel* x) { x->deleteLater(); });
    const Kayitlar satirlar = cari::liste(v, {}, tur);
    m->setRowCount(int(satirlar.size()) + 1);
    m->setColumnCount(1);
    m->setItem(0, new QStandardItem(QString()));
    for (int i = 0; i < satirlar.size(); ++i) {
        const Kayit& r = satirlar[i];
        QString metin = r.metin(QStringLiteral("unvan"));
        const QString vn = r.metin(QStringLiteral("vergi_no"));
        if (!vn.isEmpty()) metin += QStringLiteral("  ·  ") + vn;
        auto* o = new QStandardItem(metin);
        o->setData(r.deger(QStringLiteral("id")), Qt::UserRole);
        m->setItem(i + 1, o);
    }
    l->model = m;
    l->degisim = degisim;
    return m;
}

// Enter in the completion list takes its only entry when none is highlighted.
class TekEslesme : public QObject {
  public:
    explicit TekEslesme(QCompleter* c) : QObject(c), c_(c) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int tus = static_cast<QKeyEvent*>(e)->key();
        if (tus != Qt::Key_Return && tus != Qt::Key_Enter) return false;
        QAbstractItemView* p = c_->popup();
        if (p->isVisible() && !p->currentIndex().isValid() &&
            c_->completionModel()->rowCount() == 1)
            p->setCurrentIndex(c_->completionModel()->index(0, 0));
        // Once the list has put its entry in the picker, Enter moves on as it does there.
        if (auto* k = qobject_cast<CariSecici*>(c_->parent()); k && p->isVisible())
            QTimer::singleShot(0, k, [k] {
                QWidget* o = QApplication::focusWidget();
                if (k->cari_id() && (o == k || k->isAncestorOf(o))) sonraki_alana_gec(k);
            });
        return false;
    }

  private:
    QCompleter* c_;
};

// A combo box hands a new model to its completer as it is: the Turkish completer is made
// again over the box's list each time the list is replaced.
void turkce_tamamla(QComboBox* k) {
    // The line edit deletes a completer of its own as it is replaced; ours go here.
    QPointer<QCompleter> eski = k->completer();
    auto* c = new TurkceTamamlayici(k->model(), k);
    // After the completer's own filter on its list, so this one runs first.
    c->popup()->installEventFilter(new TekEslesme(c));
    k->setCompleter(c);
    if (eski) eski->deleteLater();
}

}  // namespace

void CariSecici::yenile(std::optional<qint64> sec) {
    const std::optional<qint64> hedef = sec ? sec : cari_id();
    {
        const QSignalBlocker kilit(this);
        // A model of the picker's own (its first, or a copy) goes when another is set.
        auto m = secici_listesi(v, tur);
        if (m.get() != model()) {
            setModel(m.get());
            // Every entry is one line of text: the drop-down measures one, not thousands,
            // each time the picker is restyled (as it is added to a form).
            if (auto* l = qobject_cast<QListView*>(view())) l->setUniformItemSizes(true);
            // Matched by Turkish letters, over the box's own list.
            turkce_tamamla(this);
        }
        // As a list read anew: the first entry, then the choice again (with its signal).
        setCurrentIndex(0);
        ortak_ = std::move(m);
    }
    if (hedef)
        setCari(hedef);
    else
        setCurrentIndex(0);
}

std::optional<qint64> CariSecici::cari_id() const {
    const int i = currentIndex();
    if (i <= 0) return std::nullopt;
    const QString yazilan = currentText().trimmed();
    QVariant d;
    if (yazilan == itemText(i).trimmed()) {
        d = itemData(i);
    } else {
        const int j = findText(yazilan, Qt::MatchFixedString);
        if (j > 0) d = itemData(j);
    }
    if (!d.isValid() || d.isNull()) return std::nullopt;
    return d.toLongLong();
}

void CariSecici::ekle(const QString& metin, qint64 cid) {
    if (ortak_) {
        // The shared list stays as it is: this picker takes a copy of its own.
        const int i = currentIndex();
        auto* m = new QStandardItemModel(this);
        m->setColumnCount(1);
        const int n = model()->rowCount();
        m->setRowCount(n);
        for (int r = 0; r < n; ++r) {
            auto* o = new QStandardItem(itemText(r));
            o->setData(itemData(r), Qt::UserRole);
            m->setItem(r, o);
        }
        setModel(m);
        turkce_tamamla(this);
        ortak_.reset();
        setCurrentIndex(i);
    }
    addItem(metin, QVariant(qlonglong(cid)));
}

void CariSecici::setCari(std::optional<qint64> cid) {
    const QVariant anahtar = cid ? QVariant(qlonglong(*cid)) : QVariant();
    int i = cid ? findData(anahtar) : -1;
    if (i < 0 && cid) {
        yenile();
        i = findData(anahtar);
    }
    setCurrentIndex(i < 0 ? 0 : i);
}

// ---- Segment ------------------------------------------------------------------------------

namespace {

// The ring drawn over a segment group while it has the keyboard focus.
class OdakCercevesi : public QWidget {
  public:
    explicit OdakCercevesi(QWidget* ust) : QWidget(ust) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(T::VURGU2), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
};

}  // namespace

Segment::Segment(const QList<std::pair<QString, QString>>& secenekler, QWidget* ust)
    : QWidget(ust) {
    // One Tab stop for the group; the arrows move the choice.
    setFocusPolicy(Qt::StrongFocus);
    odak_cercevesi = new OdakCercevesi(this);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    grup = new QButtonGroup(this);
    grup->setExclusive(true);
    const int n = int(secenekler.size());
    for (int i = 0; i < n; ++i) {
        const auto& [anahtar, etiket] = secenekler[i];
        auto* b = new QPushButton(etiket, this);
        b->setObjectName(QStringLiteral("segment"));
        b->setCheckable(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        const QString sol = i == 0 ? QStringLiteral("6px") : QStringLiteral("0");
        const QString sag = i == n - 1 ? QStringLiteral("6px") : QStringLiteral("0");
        QString qss = QStringLiteral(
                          "border-top-left-radius:%1;border-bottom-left-radius:%1;"
                          "border-top-right-radius:%2;border-bottom-right-radius:%2;")
                          .arg(sol, sag);
        if (i > 0) qss += QStringLiteral("border-left:none;");
        b->setStyleSheet(qss);
        grup->addButton(b);
        l->addWidget(b);
        dugmeler.append({anahtar, b});
        // The label in the button's own font, with room for the padding and the bolder
        // chosen option.
        b->ensurePolished();
        b->setMinimumWidth(QFontMetrics(b->font()).horizontalAdvance(etiket) + 44);
        connect(b, &QPushButton::pressed, this, [this] {
            if (focusPolicy() & Qt::ClickFocus) setFocus(Qt::MouseFocusReason);
        });
        connect(b, &QPushButton::clicked, this, [this, k = anahtar] { Q_EMIT secildi(k); });
    }
    if (!dugmeler.isEmpty()) dugmeler.first().second->setChecked(true);
    odak_cercevesi->raise();
}

void Segment::keyPressEvent(QKeyEvent* e) {
    int yon = 0;
    switch (e->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            yon = -1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            yon = 1;
            break;
        case Qt::Key_Home:
            yon = -int(dugmeler.size());
            break;
        case Qt::Key_End:
            yon = int(dugmeler.size());
            break;
        default:
            QWidget::keyPressEvent(e);
            return;
    }
    int simdi = -1;
    for (int i = 0; i < dugmeler.size(); ++i)
        if (dugmeler[i].second->isChecked()) simdi = i;
    // The next option that can be chosen, as far as the key reaches; none past the ends.
    int hedef = -1;
    const int adim = yon < 0 ? -1 : 1;
    for (int i = simdi < 0 ? (adim > 0 ? 0 : int(dugmeler.size()) - 1) : simdi + adim, n = 0;
         i >= 0 && i < dugmeler.size() && n < std::abs(yon); i += adim) {
        QPushButton* b = dugmeler[i].second;
        if (b->isEnabled() && !b->isHidden()) {
            hedef = i;
            ++n;
        }
    }
    if (hedef >= 0) dugmeler[hedef].second->click();
    e->accept();
}

void Segment::focusInEvent(QFocusEvent* e) {
    odak_cercevesi->setGeometry(rect());
    odak_cercevesi->raise();
    odak_cercevesi->show();
    QWidget::focusInEvent(e);
}

void Segment::focusOutEvent(QFocusEvent* e) {
    odak_cercevesi->hide();
    QWidget::focusOutEvent(e);
}

void Segment::resizeEvent(QResizeEvent* e) {
    odak_cercevesi->setGeometry(rect());
    QWidget::resizeEvent(e);
}

QPushButton* Segment::dugmesi(const QString& anahtar) const {
    for (const auto& [k, b] : dugmeler)
        if (k == anahtar) return b;
    return nullptr;
}

void Segment::sec(const QString& anahtar, bool sinyal) {
    QPushButton* b = dugmesi(anahtar);
    if (!b) return;
    b->setChecked(true);
    if (sinyal) Q_EMIT secildi(anahtar);
}

std::optional<QString> Segment::secili() const {
    for (const auto& [k, b] : dugmeler)
        if (b->isChecked()) return k;
    return std::nullopt;
}

// ---- Kart --------------------------------------------------------------------------------------

Kart::Kart(const QString& baslik, const QString& ikon_ad, const QString& renk, QWidget* ust,
           const QString& dolgu_)
    : QFrame(ust), dolgu(dolgu_) {
    setObjectName(dolgu.isEmpty() ? QStringLiteral("kart") : QStringLiteral("kart_renkli"));
    QString ikon_renk = renk;
    if (!dolgu.isEmpty()) {
        setStyleSheet(tema::kart_qss(dolgu));
        ikon_renk = QStringLiteral("white");
    }
    setCursor(Qt::PointingHandCursor);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(16, 14, 16, 14);
    l->setSpacing(4);
    auto* ust_satir = new QHBoxLayout;
    lb = new QLabel(dolgu.isEmpty() ? baslik.toUpper() : baslik);
    lb->setObjectName(QStringLiteral("kart_baslik"));
    lb->setTextFormat(Qt::PlainText);
    ust_satir->addWidget(lb);
    ust_satir->addStretch();
    if (!ikon_ad.isEmpty()) {
        ikon = new QLabel;
        ikon->setPixmap(tema::ikon(ikon_ad, ikon_renk, 18).pixmap(18, 18));
        ikon->setFixedSize(18, 18);
        ust_satir->addWidget(ikon);
    }
    l->addLayout(ust_satir);
    deger = new QLabel(QStringLiteral("—"));
    deger->setObjectName(QStringLiteral("kart_deger"));
    deger->setTextFormat(Qt::PlainText);
    l->addWidget(deger);
    alt = new QLabel;
    alt->setObjectName(QStringLiteral("kart_alt"));
    alt->setTextFormat(Qt::PlainText);
    // One line, cut with "…" at the card's edge (the whole text in its tooltip), so a long
    // subtitle neither widens the card's column nor makes it taller than its neighbours.
    alt->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    alt->installEventFilter(this);
    l->addWidget(alt);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Kart::ayarla(const QString& deger_metni, const QString& alt_metni, const QString& renk) {
    deger->setText(deger_metni);
    if (dolgu.isEmpty()) renk_ = renk;
    _deger_stili();
    alt_yaz(alt_metni);
}

void Kart::alt_yaz(const QString& metin) {
    alt->setProperty("tam", dis_metin(metin));
    _alt_kisalt();
}

QString Kart::alt_metni() const { return alt->property("tam").toString(); }

void Kart::_alt_kisalt() {
    const QString tam = alt_metni();
    const QString kisa = alt->isVisible() && alt->width() > 0
                             ? alt->fontMetrics().elidedText(tam, Qt::ElideRight, alt->width())
                             : tam;
    if (alt->text() != kisa) alt->setText(kisa);
    alt->setToolTip(kisa == tam ? QString() : duz_ipucu(tam));
}

bool Kart::eventFilter(QObject* o, QEvent* e) {
    if (o == alt && (e->type() == QEvent::Resize || e->type() == QEvent::Show)) _alt_kisalt();
    return QFrame::eventFilter(o, e);
}

void Kart::sik(bool sik) {
    auto* l = static_cast<QVBoxLayout*>(layout());
    l->setContentsMargins(16, sik ? 7 : 14, 16, sik ? 7 : 14);
    l->setSpacing(sik ? 0 : 4);
    sik_ = sik;
    _deger_stili();
}

void Kart::_deger_stili() {
    // The value's own sheet wins over the card's and the theme's.
    QString s;
    if (!renk_.isEmpty()) s += QStringLiteral("color:") + renk_ + u';';
    if (sik_) s += QStringLiteral("font-size:14pt;");
    if (deger->styleSheet() != s) deger->setStyleSheet(s);
}

void Kart::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) Q_EMIT tiklandi();
    QFrame::mousePressEvent(e);
}

}  // namespace ortak
