// Column descriptors, table model, sorter, table view, row menu and Excel export.
#include "arayuz/ortak/tablo.h"

#include <QColor>
#include <QDebug>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <array>
#include <limits>

#include "arayuz/ortak/bekleme.h"
#include "arayuz/ortak/hucre.h"
#include "arayuz/ortak/ic.h"
#include "arayuz/ortak/temel.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/deger.h"
#include "cekirdek/excel.h"
#include "cekirdek/ilerleme.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"
#include "cekirdek/xlsx.h"

namespace T = tema;

namespace ortak {

namespace {

// Ondalik has no built-in typeId constant, so the meta types are compared. The exact type is
// required: a double or an integer gives false here and is handled by its own test.
bool _ondalik(const QVariant& v) { return v.metaType() == QMetaType::fromType<Ondalik>(); }

bool _yok(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool _tamsayi(const QVariant& v) { return deger::tamsayi_turu(v, true); }

// Empty: no value, false, a zero number, an empty text or list.
bool _bos(const QVariant& v) {
    if (_yok(v)) return true;
    // Ondalik and the integers are settled before the switch. An Ondalik zero that got as far as
    // the default below would count as filled.
    if (_ondalik(v)) return v.value<Ondalik>().sifir();
    if (_tamsayi(v)) return v.toLongLong() == 0;
    switch (v.typeId()) {
        case QMetaType::QString:
            return v.toString().isEmpty();
        case QMetaType::QVariantList:
            return v.toList().isEmpty();
        case QMetaType::QStringList:
            return v.toStringList().isEmpty();
        case QMetaType::Double:
        case QMetaType::Float:
            return v.toDouble() == 0.0;
        // Any other type counts as filled. TabloModel::data relies on this: a QColor returned by a
        // column's colour callback gets past its _bos test and is used.
        default:
            return false;
    }
}

bool _sayi(const QVariant& v) {
    return _tamsayi(v) || v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
}

// Text form of a value: a text unchanged, a number in plain decimal form.
QString _metin(const QVariant& v) {
    if (_yok(v)) return {};
    if (_ondalik(v)) return v.value<Ondalik>().sabit();
    // The shortest form gives the fewest digits that read back as the same double, so 0.1 becomes
    // 0.1 and not 0.10000000000000001.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return v.toString();
}

bool _sag_hizali(const QString& tip) {
    return tip == u"para" || tip == u"bakiye" || tip == u"sayi" || tip == u"fiyat";
}

// Unit prices (fiyat) are not counted: the export lists their columns separately and adds no
// currency or lira columns for them.
bool _para_mi(const Kolon& k) { return k.tip == u"para" || k.tip == u"bakiye"; }

QVariant _hizalama(const Kolon& k) {
    return QVariant::fromValue(
        Qt::Alignment((_sag_hizali(k.tip) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
}

// The row's currency (no value without `para_alani`).
QVariant _para_birimi(const Kolon& k, const Kayit& r) {
    // Two cases give no value: the column names no currency field, or the row has nothing in it.
    // The callers treat both as lira.
    return k.para_alani.isEmpty() ? QVariant() : r.deger(k.para_alani);
}

// A "bakiye" cell of whole kuruş `x`: "0,00" for none, else the amount without its sign,
// `ek` (the symbol of a foreign currency, or nothing) and "B" (owed to us) or "A".
void bakiye_yaz(ic::Yazi& s, qint64 x, QStringView ek) {
    // Zero goes first because it has no side and gets neither letter. For the rest, x = -12345 is
    // written as the amount of 12345 kuruş, 123,45, then ek, then " A"; a positive x ends in " B".
    if (x == 0) {
        s.append(u"0,00", 4);
        s.append(reinterpret_cast<const char16_t*>(ek.data()), ek.size());
        return;
    }
    // The negation needs x above the smallest qint64, whose positive counterpart does not exist.
    // Both callers, gosterim and sabit_kolonlari_daralt, test for that value and take another way.
    ic::kurus_yaz(s, x < 0 ? -x : x, ek);
    s.append(x > 0 ? u" B" : u" A", 2);
}

}  // namespace

// ---- Kolon ------------------------------------------------------------------------------

QVariant Kolon::ham(const Kayit& r) const {
    // A computed column wins over the field name. The callback belongs to the page and may throw,
    // which is why metin() and data() call this inside a try block.
    if (alan.fn) return alan.fn(r);
    return r.deger(alan.anahtar);
}

// ---- TabloModel ---------------------------------------------------------------------------

TabloModel::TabloModel(QList<Kolon> kolonlar, QObject* ust)
    : QAbstractTableModel(ust), kolonlar_(std::move(kolonlar)) {}

// The reset makes views drop their selection, current cell and stored indexes. Tablo::yukle
// therefore remembers the selected record by its id and looks it up again afterwards.
void TabloModel::yukle(const Kayitlar& satirlar) {
    beginResetModel();
    satirlar_ = satirlar;
    endResetModel();
}

void TabloModel::basa_ekle(const Kayitlar& satirlar) {
    // With no rows the range below would run from 0 to -1, which beginInsertRows does not accept.
    if (satirlar.isEmpty()) return;
    beginInsertRows({}, 0, int(satirlar.size()) - 1);
    satirlar_ = satirlar + satirlar_;
    endInsertRows();
}

// Replaces the adet rows from bas on by yeni without a reset, so selection and indexes of the
// other rows survive. With bas = 10 and adet = 3, five new rows overwrite 10 to 12 and insert 13
// and 14, while one new row overwrites 10 and removes 11 and 12. The old range must lie inside the
// list.
void TabloModel::degistir(int bas, int adet, const Kayitlar& yeni) {
    const int m = int(yeni.size());
    const int ortak = std::min(adet, m);
    for (int i = 0; i < ortak; ++i) satirlar_[bas + i] = yeni[i];
    if (ortak > 0) Q_EMIT dataChanged(index(bas, 0), index(bas + ortak - 1, columnCount() - 1));
    if (m > adet) {
        beginInsertRows({}, bas + adet, bas + m - 1);
        // Blank records make the room and are filled before endInsertRows, so no view gets to read
        // a blank one.
        satirlar_.insert(bas + adet, m - adet, Kayit());
        for (int i = adet; i < m; ++i) satirlar_[bas + i] = yeni[i];
        endInsertRows();
    } else if (m < adet) {
        beginRemoveRows({}, bas + m, bas + adet - 1);
        satirlar_.remove(bas + m, adet - m);
        endRemoveRows();
    }
}

// Hands the rows to the caller and leaves the model empty but usable. Both steps stand inside one
// reset, so views do not ask for rows that have gone.
Kayitlar TabloModel::birak() {
    beginResetModel();
    Kayitlar r = std::move(satirlar_);
    // A moved-from container is valid but its content is not specified; the assignment makes it
    // surely empty, to match the row count that views read after the reset.
    satirlar_ = Kayitlar();
    endResetModel();
    return r;
}

int TabloModel::rowCount(const QModelIndex& ust) const {
    // A cell has no children. Without the test for a valid parent, the table would look like a
    // tree that repeats itself under its own cells.
    return ust.isValid() ? 0 : int(satirlar_.size());
}

int TabloModel::columnCount(const QModelIndex&) const { return int(kolonlar_.size()); }

QVariant TabloModel::headerData(int b, Qt::Orientation yon, int rol) const {
    if (yon != Qt::Horizontal || b < 0 || b >= kolonlar_.size()) return {};
    const Kolon& k = kolonlar_[b];
    // A shortened title replaces the shown text only. The column's own title stays in baslik and
    // is offered as the tooltip, on one line, when the column has no tooltip of its own.
    const auto kisa = kisa_basliklar_.constFind(b);
    switch (rol) {
        case Qt::DisplayRole:
            return kisa != kisa_basliklar_.cend() ? *kisa : k.baslik;
        case Qt::TextAlignmentRole:
            return _hizalama(k);
        case Qt::ToolTipRole:
            if (!k.ipucu.isEmpty()) return k.ipucu;
            if (kisa != kisa_basliklar_.cend()) return QString(k.baslik).replace(u'\n', u' ');
            return {};
        default:
            return {};
    }
}

// Sets a short title for the column, or brings the full one back when kisa holds no value.
void TabloModel::baslik_goster(int kolon, const std::optional<QString>& kisa) {
    const auto eski = kisa_basliklar_.constFind(kolon);
    // Nothing to do when the same short title is already set, or when none is set and none is
    // wanted. Returning here spares the header a needless signal and the layout work that follows
    // it.
    if (kisa ? eski != kisa_basliklar_.cend() && *eski == *kisa : eski == kisa_basliklar_.cend())
        return;
    if (kisa)
        kisa_basliklar_.insert(kolon, *kisa);
    else
        kisa_basliklar_.remove(kolon);
    Q_EMIT headerDataChanged(Qt::Horizontal, kolon, kolon);
}

// Turns a raw value into the text of its cell, by the column's kind. The display role and metin()
// both come through here. The width measuring in sabit_kolonlari_daralt writes the usual kinds
// itself, so a change of format here has to be made there too.
QString TabloModel::gosterim(const Kolon& k, const QVariant& v, const Kayit& r) {
    const QVariant p = _para_birimi(k, r);
    try {
        if (k.tip == u"para") {
            // A row without a currency is in lira.
            const QString pb = _yok(p) ? QString() : p.toString();
            return para_tr(v, pb.isEmpty() ? QStringLiteral("TRY") : pb);
        }
        if (k.tip == u"bakiye") {
            // No balance (an invoice-line row of a ledger) shows nothing, not a zero.
            if (_yok_ya_da_bos(v)) return {};
            QString ek;
            const QString pb = _yok(p) ? QString() : p.toString();
            // Lira balances carry no symbol; a foreign one gets a space and its symbol. A code
            // missing from the table stands for itself, so XYZ gives " XYZ".
            if (!pb.isEmpty() && pb != u"TRY") ek = u' ' + para::SEMBOL.value(pb, pb);
            if (_bos(v)) return QStringLiteral("0,00") + ek;
            if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
                // Whole kuruş, the usual case: formatted at once.
                const qint64 x = v.toLongLong();
                // The smallest qint64 cannot be negated within its type, so it goes on to the
                // Ondalik path below, where the sign is taken off without that limit.
                if (x != std::numeric_limits<qint64>::min()) {
                    ic::Yazi y;
                    bakiye_yaz(y, x, ek);
                    // The characters are copied into the QString, as the buffer y ends with this
                    // block.
                    return QString(reinterpret_cast<const QChar*>(y.constData()), y.size());
                }
            }
            const Ondalik t = para::tutar(v);
            // Zero is tested again after the conversion, because _bos judges the value as it came:
            // a text "0" is not an empty text and only turns out to be zero here.
            if (t.sifir()) return QStringLiteral("0,00") + ek;
            return para::bicim(t.mutlak()) + ek +
                   (t.isaret() > 0 ? QStringLiteral(" B") : QStringLiteral(" A"));
        }
        if (k.tip == u"tarih") return tarih_tr(v);
        if (k.tip == u"sayi") {
            if (_yok_ya_da_bos(v)) return {};
            return para::miktar_bicim(v);
        }
        if (k.tip == u"fiyat") {
            if (_yok_ya_da_bos(v)) return {};
            const QString pb = _yok(p) || p.toString().isEmpty() ? QStringLiteral("TRY") : p.toString();
            return para::fiyat_bicim(v) + u' ' + para::SEMBOL.value(pb, pb);
        }
    } catch (const std::exception&) {
        // A value that does not fit its column's type shows as it is.
    }
    // Columns of no special kind end here as well as the values whose conversion threw.
    return dis_metin(_metin(v));
}

// The shown text by model row and column, not by view row: callers holding a view row map it
// through the sorter first. A position outside the table or a callback that throws gives an empty
// text, the latter with a warning in the log.
QString TabloModel::metin(int satir, int kolon) const {
    if (satir < 0 || satir >= satirlar_.size() || kolon < 0 || kolon >= kolonlar_.size()) return {};
    const Kayit& r = satirlar_[satir];
    const Kolon& k = kolonlar_[kolon];
    try {
        return gosterim(k, k.ham(r), r);
    } catch (const std::exception& e) {
        qWarning().noquote() << "Tablo hücresi okunamadı:" << e.what();
    } catch (...) {
        qWarning("Tablo hücresi okunamadı");
    }
    return {};
}

QVariant TabloModel::data(const QModelIndex& i, int rol) const {
    if (!i.isValid() || i.row() >= satirlar_.size() || i.column() >= kolonlar_.size()) return {};
    const Kayit& r = satirlar_[i.row()];
    const Kolon& k = kolonlar_[i.column()];
    // Callbacks of the page run inside painting: nothing may escape from here. The raw
    // value is worked out only for the roles that show it (a cell is asked for many).
    try {
        switch (rol) {
            case Qt::DisplayRole:
                return gosterim(k, k.ham(r), r);
            // The value the sorter compares. Ondalik becomes a double so that lessThan has just
            // integers, doubles and texts to deal with; the rounding touches the sort key and not
            // the shown amount. No value becomes an empty text, which counts as 0 beside a number.
            case Qt::UserRole: {
                const QVariant v = k.ham(r);
                if (_ondalik(v)) return v.value<Ondalik>().metin().toDouble();
                if (_yok(v)) return QString();
                return v;
            }
            case Qt::TextAlignmentRole:
                return _hizalama(k);
            case Qt::ForegroundRole: {
                // Colours are tried in order: the page's callback, the sign of a balance, then the
                // grey of a faded row. An empty answer from the callback lets the next rule
                // decide.
                if (k.renk) {
                    const QVariant c = k.renk(r);
                    if (!_bos(c)) {
                        if (c.metaType() == QMetaType::fromType<QColor>()) return c;
                        // A colour that is not a QColor is read as text, by name or in the # form
                        // that QColor understands.
                        return QColor(c.toString());
                    }
                }
                if (k.tip == u"bakiye") {
                    const QVariant v = k.ham(r);
                    if (!_bos(v)) {
                        // A balance that cannot be read as an amount keeps the sign 0 and falls
                        // through to the faded test. Caught here, it does not reach the outer
                        // handler, which would write a warning at each repaint.
                        int isaret = 0;
                        try {
                            isaret = para::tutar(v).isaret();
                        } catch (const std::exception&) {
                        }
                        if (isaret > 0) return QColor(T::YESIL);
                        if (isaret < 0) return QColor(T::KIRMIZI);
                    }
                }
                // A filled _soluk field in the record greys the cells of its row that got no
                // colour above, so a non-zero balance keeps its green or red.
                if (!_bos(r.deger(QStringLiteral("_soluk")))) return QColor(0x9A, 0xA1, 0xAA);
                return {};
            }
            case Qt::DecorationRole:
                if (k.ikon) {
                    const QIcon ic = k.ikon(r);
                    if (!ic.isNull()) return ic;
                }
                return {};
            case Qt::FontRole:
                if (k.tip == u"bakiye" || k.kalin) {
                    // Only the weight is set, which leaves family and size open to be taken from
                    // the view's font when the two are resolved.
                    QFont f;
                    f.setWeight(QFont::DemiBold);
                    return f;
                }
                return {};
            case Qt::ToolTipRole: {
                const QVariant v = k.ham(r);
                // With a tam callback the tooltip is its text, shown when it differs from the raw
                // value or is longer than 40 characters. An empty or short equal text gives no
                // tooltip, and the rule for long texts below is then not tried.
                if (k.tam) {
                    const QVariant t = k.tam(r);
                    if (!_bos(t) && (t != v || _metin(t).size() > 40)) return duz_ipucu(dis_metin(_metin(t)));
                    return {};
                }
                // A text of 40 characters gets no tooltip, one of 41 does.
                if (v.typeId() == QMetaType::QString && v.toString().size() > 40)
                    return duz_ipucu(v.toString());
                return {};
            }
            default:
                return {};
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "Tablo hücresi okunamadı:" << e.what();
    } catch (...) {
        qWarning("Tablo hücresi okunamadı");
    }
    return {};
}

// ---- Siralayici ----------------------------------------------------------------------------

namespace {

// Dates arrive as ISO texts and sort by them; other texts in Turkish alphabetical order.
bool _metin_once(const QVariant& x, const QVariant& y, bool tarih) {
    // ISO dates put year, month and day in that order with fixed widths, so plain text order is
    // date order: 2024-03-09 comes before 2024-11-01.
    if (tarih) return _metin(x) < _metin(y);
    return veri::tr_once(_metin(x), _metin(y));
}

// A side of a numeric comparison: a number, or an empty text as 0.
std::optional<QVariant> _sayisal(const QVariant& v) {
    if (_sayi(v)) return v;
    if (_yok_ya_da_bos(v)) return QVariant(qlonglong(0));
    // A filled text is no number. The caller then compares both sides as texts, so 5 against "abc"
    // is decided by "5" and "abc".
    return std::nullopt;
}

}  // namespace

// Compares as numbers when at least one side is a number and the other is a number or empty,
// otherwise as texts. An empty amount therefore sorts between the negative and the positive ones,
// next to zero.
bool Siralayici::lessThan(const QModelIndex& a, const QModelIndex& b) const {
    const QVariant x = sourceModel()->data(a, Qt::UserRole);
    const QVariant y = sourceModel()->data(b, Qt::UserRole);
    if (_sayi(x) || _sayi(y)) {
        const auto sx = _sayisal(x), sy = _sayisal(y);
        if (sx && sy) {
            if (_tamsayi(*sx) && _tamsayi(*sy)) {
                // An unsigned 64-bit value may not fit qint64, where it would turn negative, so a
                // pair with one of these is compared as doubles.
                if (sx->typeId() == QMetaType::ULongLong || sy->typeId() == QMetaType::ULongLong)
                    return sx->toDouble() < sy->toDouble();
                // Other integers are compared exactly. As doubles, neighbours above 2 to the power
                // 53 could come out equal.
                return sx->toLongLong() < sy->toLongLong();
            }
            return sx->toDouble() < sy->toDouble();
        }
    }
    const auto* m = qobject_cast<const TabloModel*>(sourceModel());
    const bool tarih =
        m && a.column() < m->kolonlar().size() && m->kolonlar()[a.column()].tip == u"tarih";
    return _metin_once(x, y, tarih);
}

// ---- Tablo ------------------------------------------------------------------------------------

Tablo::Tablo(QList<Kolon> kolonlar, QWidget* ust, MenuFn menu) : QTableView(ust) {
    // The columns are copied and not moved, as the loop further down still reads them.
    model_ = new TabloModel(kolonlar, this);
    proxy = new Siralayici(this);
    proxy->setSourceModel(model_);
    setModel(proxy);
    setItemDelegate(new HucreBoyaci(this));

    setSortingEnabled(true);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(32);
    QHeaderView* h = horizontalHeader();
    h->setHighlightSections(false);
    h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    h->setSortIndicatorShown(true);
    // Turning sorting on has already sorted by the header's current section. With section -1 here
    // and in the sorter, rows appear in the order they were loaded until a header is clicked.
    h->setSortIndicator(-1, Qt::AscendingOrder);
    proxy->sort(-1);

    for (int i = 0; i < kolonlar.size(); ++i) {
        const Kolon& k = kolonlar[i];
        // A flexible column takes the space the others leave, so its genislik is not used. A
        // column with neither setting keeps the header's default behaviour and width.
        if (k.esnek) {
            h->setSectionResizeMode(i, QHeaderView::Stretch);
        } else if (k.genislik) {
            h->setSectionResizeMode(i, QHeaderView::Interactive);
            setColumnWidth(i, k.genislik);
        }
    }

    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { Q_EMIT cift_tik(_satir(i)); });
    // The activate key of the platform opens the row as a double-click does; an activation
    // by the mouse has come as the double-click already.
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex& i) {
        if (!_klavyeden) return;
        _acildi = true;
        Q_EMIT cift_tik(_satir(i));
    });
    // The selection model comes into being with setModel, so this connection has to follow it.
    // Giving the view another model later would bring a new selection model without this
    // connection.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { Q_EMIT secim_degisti(); });

    _menu = std::move(menu);
    if (_menu) {
        setContextMenuPolicy(Qt::CustomContextMenu);
        connect(this, &QWidget::customContextMenuRequested, this, &Tablo::_menu_ac);
    }
}

// Qt emits activated from inside the base class call, so the flag set around it tells the slot
// that a key and not the mouse opened the row.
void Tablo::keyPressEvent(QKeyEvent* e) {
    // The old value is put back, not simply false: a row opened by the key may run a dialog with
    // its own event loop, and key handling can nest through it.
    const bool eski = _klavyeden;
    _klavyeden = true;
    _acildi = false;
    QTableView::keyPressEvent(e);
    _klavyeden = eski;
    // The key opened a row: it goes no further (to a dialog's default button).
    if (_acildi) e->accept();
    _acildi = false;
}

// Maps a view index through the sorter to the model and returns a copy of the record, which stays
// good when the table is loaded anew. An index that is not valid gives no value.
std::optional<Kayit> Tablo::_satir(const QModelIndex& proxy_index) const {
    if (!proxy_index.isValid()) return std::nullopt;
    const int s = proxy->mapToSource(proxy_index).row();
    if (s < 0 || s >= model_->satirlar().size()) return std::nullopt;
    return model_->satirlar()[s];
}

std::optional<Kayit> Tablo::secili() const {
    const QModelIndexList l = selectionModel()->selectedRows();
    // The first in the selection model's own order, which need not be the topmost row on screen.
    if (!l.isEmpty()) return _satir(l.first());
    // With nothing selected, the row of the current cell stands in. secililer() has no such
    // fallback and returns an empty list.
    const QModelIndex c = currentIndex();
    if (c.isValid()) return _satir(c);
    return std::nullopt;
}

Kayitlar Tablo::secililer() const {
    Kayitlar r;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        if (auto s = _satir(i)) r << *s;
    return r;
}

// The rows in the order shown, as the sorter has them; the model's own list keeps the loading
// order.
Kayitlar Tablo::satirlar() const {
    Kayitlar r;
    const int n = proxy->rowCount();
    r.reserve(n);
    for (int i = 0; i < n; ++i)
        if (auto s = _satir(proxy->index(i, 0))) r << *s;
    return r;
}

void Tablo::yukle(const Kayitlar& satirlar, bool koru) {
    QVariant tut;
    // The id has to be read before the model is filled, because the reset clears the selection.
    // With several rows selected, just the one that secili() gives is kept.
    if (koru)
        if (auto s = secili()) tut = s->deger(QStringLiteral("id"));
    model_->yukle(satirlar);
    if (_yok(tut)) return;
    const int n = proxy->rowCount();
    for (int i = 0; i < n; ++i) {
        const auto s = _satir(proxy->index(i, 0));
        // The search goes over view rows, since selectRow expects one and the sorter may have put
        // the record elsewhere. If the record is no longer in the list, nothing is selected.
        if (s && s->deger(QStringLiteral("id")) == tut) {
            selectRow(i);
            return;
        }
    }
}

void Tablo::sona_kaydir() {
    scrollToBottom();
    // The second scroll runs after pending events, when layout still outstanding at the first call
    // may have lengthened the scroll range. Tied to this, it is dropped if the table is destroyed
    // meanwhile.
    QTimer::singleShot(0, this, [this] { scrollToBottom(); });
}

// Adds rows at the top while the rows on screen stay where they are. Scrolling by item at value 0,
// adding 50 rows moves the bar to 50; scrolling by pixel, it moves by the height of those 50 rows.
void Tablo::basa_ekle(const Kayitlar& satirlar) {
    if (satirlar.isEmpty()) return;
    QScrollBar* sb = verticalScrollBar();
    const int once = sb->value();
    model_->basa_ekle(satirlar);
    // Brings the scroll bar's range up to date at once. Otherwise setValue would be cut at the old
    // maximum and the view would jump.
    updateGeometries();
    const int k = int(satirlar.size());
    sb->setValue(once + (verticalScrollMode() == ScrollPerItem
                             ? k
                             : verticalHeader()->sectionViewportPosition(k) -
                                   verticalHeader()->sectionViewportPosition(0)));
}

// Here bas and adet count rows of the model, as in TabloModel::degistir, and not rows of the
// sorted view.
void Tablo::degistir(int bas, int adet, const Kayitlar& yeni) {
    const int ek = int(yeni.size()) - adet;
    // The first row on screen, as a model row, has to be taken before the change, since its number
    // is compared with the old range. An empty table gives an index that is not valid, and the
    // scroll bar is then left alone.
    const QModelIndex ilk = proxy->mapToSource(proxy->index(rowAt(0), 0));
    QScrollBar* sb = verticalScrollBar();
    const int once = sb->value();
    model_->degistir(bas, adet, yeni);
    // Rows grown or shrunk above those on screen move the view with them.
    if (ek == 0 || !ilk.isValid() || bas + adet > ilk.row()) return;
    updateGeometries();
    sb->setValue(once + (verticalScrollMode() == ScrollPerItem
                             ? ek
                             : ek * verticalHeader()->defaultSectionSize()));
}

QMenu* Tablo::_menu_kur(const Kayit& r) {
    auto* m = new QMenu(this);
    if (!_menu) return m;
    // The page's function is asked anew for each opening, so the entries may depend on the record.
    for (const MenuOgesi& o : _menu(r)) {
        if (o.ayrac()) {
            m->addSeparator();
            continue;
        }
        QAction* a = m->addAction(o.etiket);
        if (!o.ikon.isEmpty()) a->setIcon(tema::ikon(o.ikon, T::SOLUK, 16));
        // Each action carries its own callback and the row the menu was opened for.
        connect(a, &QAction::triggered, this, [this, fn = o.fn, r] {
            if (fn) dene(this, [&] { fn(r); });
        });
    }
    return m;
}

void Tablo::_menu_ac(const QPoint& nokta) {
    // The menu is for the selected row; nokta only decides where it appears. Without a row no menu
    // is opened.
    const auto r = secili();
    if (!r) return;
    // An entry may close the screen and with it this table and its menu.
    QPointer<QMenu> m = _menu_kur(*r);
    m->exec(viewport()->mapToGlobal(nokta));
    if (m) m->deleteLater();
}

ExcelSatirlari Tablo::excel_satirlari() const {
    // The qualification is needed: inside the class the member of the same name hides the free
    // function.
    return ortak::excel_satirlari(model_->kolonlar(), satirlar());
}

namespace {

// A date of a table as a workbook's date cell; a text that is no date stays as shown.
QVariant _tarih_hucresi(const QVariant& t) {
    if (_yok_ya_da_bos(t)) return {};
    const QString metin = t.toString();
    // Ten characters are the date part, so a time after it is dropped: 2024-03-09T14:30 leaves
    // 2024-03-09.
    QString s = metin.left(10);
    // A compact date gets its dashes for the ISO reader: 20240309 is cut into 2024, 03 and 09 and
    // becomes 2024-03-09.
    if (s.size() >= 8 && s.left(8).toInt() > 0 && !s.contains(u'-'))
        s = QStringLiteral("%1-%2-%3").arg(s.left(4), s.mid(4, 2), s.mid(6, 2));
    if (const std::optional<QDate> d = deger::iso_tarih_oku(s)) return *d;
    return tarih_tr(t);
}

}  // namespace

// Builds headers and cells from the raw values. Three columns Date, Debit and Credit, the last two
// with the same currency field and lira fields, give Date, Debit, Credit, Para, Debit (TL), Credit
// (TL). Cells meet their headers by position alone, so the header loop and the row loop must add
// columns in the same order.
ExcelSatirlari excel_satirlari(const QList<Kolon>& kolonlar, const Kayitlar& satirlar) {
    ExcelSatirlari x;
    const int n = int(kolonlar.size());
    // Amounts in the row's currency side by side (a ledger's debit, credit and balance)
    // share one currency column after the last of them, then their lira columns.
    const auto doviz = [&](int i) { return _para_mi(kolonlar[i]) && !kolonlar[i].para_alani.isEmpty(); };
    // True for the last column of a group: the next one is missing, is no foreign amount, or takes
    // its currency from another field.
    const auto grup_sonu = [&](int i) {
        return doviz(i) &&
               (i + 1 == n || !doviz(i + 1) || kolonlar[i + 1].para_alani != kolonlar[i].para_alani);
    };
    const auto grup_basi = [&](int i) {
        // Walks left while the neighbour shares the currency field. Column i must itself be such
        // an amount, which the callers have checked with grup_sonu.
        int b = i;
        while (b > 0 && doviz(b - 1) && kolonlar[b - 1].para_alani == kolonlar[i].para_alani) --b;
        return b;
    };
    const auto baslik = [](const Kolon& k) { return QString(k.baslik).replace(u'\n', u' '); };
    // A table that shows the currency in a column of its own needs no second one.
    const auto para_kolonu = [&](int i) {
        // A computed column does not count even if its key matches, since what it shows comes from
        // its callback and not from the field.
        for (const Kolon& k : kolonlar)
            if (!k.alan.fn && k.alan.anahtar == kolonlar[i].para_alani) return true;
        return false;
    };
    for (int i = 0; i < n; ++i) {
        const Kolon& k = kolonlar[i];
        // The size before the title is added is the index that title will get. Recorded after the
        // append, the formats would land one column to the right.
        if (_para_mi(k)) x.para_sutunlari << int(x.basliklar.size());
        if (k.tip == u"fiyat") x.fiyat_sutunlari << int(x.basliklar.size());
        x.basliklar << baslik(k);  // a header on two lines on one
        if (!grup_sonu(i)) continue;
        if (!para_kolonu(i)) x.basliklar << QStringLiteral("Para");
        for (int j = grup_basi(i); j <= i; ++j)
            if (!kolonlar[j].tl_alani.isEmpty()) {
                x.para_sutunlari << int(x.basliklar.size());
                x.basliklar << baslik(kolonlar[j]) + QStringLiteral(" (TL)");
            }
    }
    // An amount with its currency, so that its cell shows the currency's sign.
    const auto tutar = [](const Kolon& k, const QVariant& v, const QString& pb) {
        // With bos_hucre a missing amount leaves the cell empty; without it the missing value goes
        // through para::tutar like the others.
        if (k.bos_hucre && _yok(v)) return QVariant();
        return QVariant::fromValue(excel::DovizTutar{para::tutar(v), pb});
    };
    const auto birimi = [](const Kolon& k, const Kayit& r) {
        const QVariant p = _para_birimi(k, r);
        return _yok(p) || p.toString().isEmpty() ? QStringLiteral("TRY") : p.toString();
    };
    x.satirlar.reserve(satirlar.size());
    ilerleme::Sayac sayac(QStringLiteral("Satırlar hazırlanıyor"), satirlar.size());
    for (const Kayit& r : satirlar) {
        // The stop request is looked at on rows 0, 256, 512 and so on, which keeps a long export
        // stoppable without the cost of asking for each row.
        if (x.satirlar.size() % 256 == 0) ilerleme::durdur_mu();
        QVariantList hucreler;
        hucreler.reserve(x.basliklar.size());
        for (int i = 0; i < n; ++i) {
            const Kolon& k = kolonlar[i];
            // The raw value and not the shown text goes into the workbook, so that numbers remain
            // numbers there.
            const QVariant v = k.ham(r);
            if (_para_mi(k))
                hucreler << tutar(k, v, birimi(k, r));
            else if (k.tip == u"fiyat")
                hucreler << (_yok_ya_da_bos(v) ? QVariant()
                                               : QVariant::fromValue(excel::DovizTutar{
                                                     para::dec(v), birimi(k, r)}));
            else if (k.tip == u"tarih")
                hucreler << _tarih_hucresi(v);
            else
                hucreler << v;
            // From here on the extra cells follow the same conditions as the extra headers above.
            // A column added in one place and not the other would shift the rest of the row.
            if (!grup_sonu(i)) continue;
            // The amounts' currency, a row without one in lira, then their lira.
            const QVariant p = _para_birimi(k, r);
            const QString pb = _yok(p) ? QString() : p.toString();
            if (!para_kolonu(i)) hucreler << (pb.isEmpty() ? QStringLiteral("TRY") : pb);
            for (int j = grup_basi(i); j <= i; ++j)
                if (!kolonlar[j].tl_alani.isEmpty())
                    hucreler << tutar(kolonlar[j], r.deger(kolonlar[j].tl_alani),
                                      QStringLiteral("TRY"));
        }
        x.satirlar << hucreler;
        sayac.ilerle();
    }
    return x;
}

// ---- Excel export -----------------------------------------------------------------------------

namespace {

// The target of an export, asked for in the save dialog; empty when cancelled.
QString _excel_yolu(QWidget* ust, const QString& ad, const veri::Veri& v, const QString& donem) {
    const QString oneri = cikti_klasoru(v) + QDir::separator() +
                          dosya_adi(donem.isEmpty() ? ad : ad + u' ' + donem) +
                          QStringLiteral(".xlsx");
    return kaydet_sor(ust, QStringLiteral("Excel'e aktar"), oneri,
                      QStringLiteral("Excel (*.xlsx)"));
}

// The rows `oku` reads, made cells and written to `yol` on a thread of their own; a stop
// leaves nothing under `yol` (the workbook is put in place whole or not at all).
void _excel_yaz(QWidget* ust, const QString& yol, const QString& ad, const QString& donem,
                const QList<Kolon>& kolonlar, std::function<Kayitlar()> oku, const Kayit& alt = {}) {
    // Shared by this function and the work on the other thread. The lambda holds its own copy of
    // the pointer, so the stop flag lives as long as either needs it.
    auto durum = std::make_shared<IsDurumu>();
    durum->vazgecilebilir = true;
    try {
        uzun_is(
            ust, QStringLiteral("Excel'e aktar"),
            [=, oku = std::move(oku)] {
                // Opened before the rows are read, so that a stop is heeded during reading and
                // cell building as well as during writing.
                const ilerleme::VazgecKapsami vk(&durum->vazgec);
                // oku runs on the worker thread here, so the function handed in must not touch
                // widgets.
                ExcelSatirlari x = excel_satirlari(kolonlar, oku());
                // The footer's totals, as the last row, each under its header.
                if (!alt.isEmpty()) {
                    // Starts as blank cells, one for each header. A footer key is the title of its
                    // column on one line; a key that matches no header is passed over.
                    QVariantList son(x.basliklar.size());
                    for (const QString& b : alt.keys()) {
                        const qsizetype i = x.basliklar.indexOf(b);
                        if (i < 0) continue;
                        const QVariant d = alt.deger(b);
                        // The footer's amounts are lira.
                        son[i] = x.para_sutunlari.contains(int(i)) &&
                                         d.metaType() == QMetaType::fromType<Ondalik>()
                                     ? QVariant::fromValue(excel::DovizTutar{d.value<Ondalik>(),
                                                                             QStringLiteral("TRY")})
                                     : d;
                    }
                    x.satirlar << son;
                }
                excel::disa_aktar(yol, ad, x.basliklar, x.satirlar, x.para_sutunlari,
                                  x.fiyat_sutunlari,
                                  donem.isEmpty() ? QString() : ad + QStringLiteral("  ·  ") + donem);
            },
            durum);
    } catch (const ilerleme::Durduruldu&) {
        // A stop is the user's own wish: no message follows and no file is opened.
        return;
    } catch (const xlsx::XlsxHatasi& e) {
        // Only the refused write access has a message of its own here. Other workbook errors go on
        // to the caller.
        if (!e.izin_yok()) throw;
        hata(ust, QStringLiteral("Dosya yazılamadı. Excel'de açıksa kapatıp tekrar deneyin."));
        return;
    }
    bildir(ust, QStringLiteral("Excel dosyası kaydedildi."));
    ac(yol);
}

}  // namespace

void excel_aktar(QWidget* ust, const Tablo& tablo, const QString& ad, const veri::Veri& v,
                 const QString& donem, const Kayit& alt) {
    const QString yol = _excel_yolu(ust, ad, v, donem);
    if (yol.isEmpty()) return;
    // The rows as shown, taken now (the table may be filled anew while the file is written):
    // the model's, shared, and the order the view shows them in, put together on the worker.
    const Kayitlar tum = tablo.model_->satirlar();
    const int n = tablo.proxy->rowCount();
    QList<int> sira;
    sira.reserve(n);
    // Entry i is the model row shown at position i. For a view showing model rows 2, 0, 1 the list
    // is 2, 0, 1, and the worker puts the records together in that order from its own copy.
    for (int i = 0; i < n; ++i) sira << tablo.proxy->mapToSource(tablo.proxy->index(i, 0)).row();
    _excel_yaz(ust, yol, ad, donem, tablo.model_->kolonlar(), [tum, sira] {
        Kayitlar l;
        l.reserve(sira.size());
        for (int s : sira)
            if (s >= 0 && s < tum.size()) l << tum[s];
        return l;
    }, alt);
}

// Exports rows that are read for the file and not taken from a table. The path is asked first, so
// a cancelled dialog costs no reading; there is no footer row in this form.
void excel_aktar(QWidget* ust, const QString& ad, const veri::Veri& v,
                 std::function<Kayitlar()> oku, const QList<Kolon>& kolonlar,
                 const QString& donem) {
    const QString yol = _excel_yolu(ust, ad, v, donem);
    if (yol.isEmpty()) return;
    _excel_yaz(ust, yol, ad, donem, kolonlar, std::move(oku));
}

namespace {

// The rows QTableView::sizeHintForColumn looks at, in its order: those on screen (all of
// them while the table is hidden), then alternately below and above, up to the header's
// precision.
QList<int> olculen_satirlar(const Tablo* tablo) {
    const QHeaderView* d = tablo->verticalHeader();
    // The header's precision: a positive number is the most rows to look at, 0 means just those on
    // screen, and -1 means the whole table, as the count below can never equal it.
    const int en_cok = tablo->horizontalHeader()->resizeContentsPrecision();
    const int son = tablo->model()->rowCount() - 1;
    // An empty table has no row at the top and gives -1, which is raised to 0; the last row is
    // then -1 and neither loop runs.
    int ust = std::max(0, d->visualIndexAt(0));
    int alt = d->visualIndexAt(tablo->viewport()->height());
    if (!tablo->isVisible() || alt == -1) alt = son;
    QList<int> l;
    int satir = ust;
    for (; satir <= alt; ++satir) {
        const int m = d->logicalIndex(satir);
        if (d->isSectionHidden(m)) continue;
        l << m;
        if (int(l.size()) == en_cok) break;
    }
    int a = satir - 1;
    // With precision 0 the count starts at 0 and equals the limit at once, so no rows off the
    // screen are added.
    int sayi = en_cok == 0 ? 0 : int(l.size());
    while (sayi != en_cok && (ust > 0 || a < son)) {
        int m = -1;
        // An odd count takes a row above, an even one a row below, and when the bottom is reached
        // the rest come from above. With rows 5 to 7 on screen the count is 3, so the next ones
        // are 4, 8, 3, 9.
        if ((sayi % 2 && ust > 0) || a == son) {
            while (ust > 0) {
                --ust;
                const int x = d->logicalIndex(ust);
                if (d->isSectionHidden(x)) continue;
                m = x;
                break;
            }
        } else {
            while (a < son) {
                ++a;
                const int x = d->logicalIndex(a);
                if (d->isSectionHidden(x)) continue;
                m = x;
                break;
            }
        }
        // The remaining rows on that side were hidden. Nothing is counted, and the loop goes on
        // with the other side or ends.
        if (m < 0) continue;
        l << m;
        ++sayi;
    }
    return l;
}

}  // namespace

namespace {

// See `ada_yer_ver`.
class AdaYer : public QObject {
  public:
    // A child of the table, so it lives as long as the table does and ada_yer_ver finds it again
    // among the children. It watches the viewport, whose width is what the columns share.
    explicit AdaYer(Tablo* t) : QObject(t), t_(t) { t->viewport()->installEventFilter(this); }
    // Keeps the first visible stretch column wide enough for its texts by narrowing the columns in
    // tam, in their order, down to the width of their titles. If that is not enough, the stretch
    // column gets what is left.
    void uygula() {
        QHeaderView* h = t_->horizontalHeader();
        int esnek = -1;
        for (int i = 0; i < h->count() && esnek < 0; ++i)
            if (!h->isSectionHidden(i) && h->sectionResizeMode(i) == QHeaderView::Stretch) esnek = i;
        if (esnek < 0) return;
        // The names of the rows in view (the first hundred), as the cells draw them.
        QFont kalin = h->font();
        kalin.setBold(true);
        const QFontMetrics bm(kalin);
        constexpr int PAY = 2 * 8 + 6;
        const QAbstractItemModel* m = t_->model();
        int gerek = bm.horizontalAdvance(m->headerData(esnek, Qt::Horizontal).toString()) + PAY;
        const int ilk = std::max(0, t_->rowAt(0));
        int son = t_->rowAt(t_->viewport()->height() - 1);
        // No row lies at the lower edge when the rows do not fill the view, so the last row is the
        // limit.
        if (son < 0) son = m->rowCount() - 1;
        // This runs at each resize of the viewport, so at most 100 rows are measured.
        for (int r = ilk; r <= std::min(son, ilk + 99); ++r)
            gerek = std::max(gerek, t_->sizeHintForIndex(m->index(r, esnek)).width() + 2);
        // Each giver at its full width first; then they give way in order.
        int kalan = t_->viewport()->width() - gerek;
        for (int i = 0; i < h->count(); ++i)
            if (i != esnek && !h->isSectionHidden(i)) kalan -= h->sectionSize(i);
        // Reckons as if the givers had their full width, whatever they have now, so they widen
        // again when the table does. With 800 pixels, 300 needed, 350 in fixed columns and a giver
        // of full width 200 now at 150: 800 - 300 - 500 is 0, and adding 150 - 200 gives -50.
        for (const auto& [k, g] : std::as_const(tam))
            if (!h->isSectionHidden(k)) kalan += h->sectionSize(k) - g;
        for (const auto& [k, g] : std::as_const(tam)) {
            if (h->isSectionHidden(k)) continue;
            const int en_az =
                bm.horizontalAdvance(m->headerData(k, Qt::Horizontal).toString()) + PAY;
            int w = std::max(en_az, g);
            if (kalan < 0) {
                // Gives up what is missing, but not below the title's width. With 50 missing, w =
                // 200 and en_az = 120, ver is 50 and w becomes 150; the next giver then finds
                // nothing missing and gets its full width.
                const int ver = std::min(-kalan, w - en_az);
                w -= ver;
                kalan += ver;
            }
            // A column already at its width is left alone, which saves a new layout when a resize
            // changes nothing.
            if (h->sectionSize(k) != w) h->resizeSection(k, w);
        }
    }

    // The givers in the order they give way, each with its full width.
    QList<std::pair<int, int>> tam;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) uygula();
        // False lets the viewport have the event as usual; the filter only listens.
        return false;
    }

  private:
    Tablo* t_;
};

}  // namespace

namespace {

// See `tam_satirlar`.
class TamSatir : public QObject {
  public:
    TamSatir(QTableView* t, int y) : QObject(t), yukseklik(y), t_(t) {
        t->viewport()->installEventFilter(this);
    }
    // Raises the row height so that whole rows fill the view as nearly as pixels allow. With 700
    // pixels and a least height of 32, 21 rows fit and 700 / 21 gives 33, which leaves 7 pixels
    // over.
    void uygula() {
        const int h = t_->viewport()->height();
        // At least one row is reckoned with, and the divisor is at least 1, so neither a view
        // lower than a row nor a height of 0 leads to a division by zero.
        const int n = std::max(1, h / std::max(1, yukseklik));
        const int satir = std::max(yukseklik, h / n);
        if (t_->verticalHeader()->defaultSectionSize() != satir)
            t_->verticalHeader()->setDefaultSectionSize(satir);
    }
    int yukseklik;

  protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) uygula();
        return false;
    }

  private:
    QTableView* t_;
};

}  // namespace

void tam_satirlar(QTableView* tablo, int yukseklik) {
    TamSatir* a = nullptr;
    // A second call for the same table finds the helper again and changes its height, so that two
    // filters do not compete. The helper class has no Q_OBJECT macro, hence dynamic_cast.
    for (QObject* c : tablo->children())
        if (auto* x = dynamic_cast<TamSatir*>(c)) a = x;
    if (!a) a = new TamSatir(tablo, yukseklik);
    a->yukseklik = yukseklik;
    // Scrolling by whole rows keeps a row's top at the upper edge; scrolling by pixel would cut
    // rows there whatever their height.
    tablo->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Applied now too, because a table already laid out may get no resize event for some time.
    a->uygula();
}

void ada_yer_ver(Tablo* tablo, int veren) {
    AdaYer* a = nullptr;
    for (QObject* c : tablo->children())
        if (auto* x = dynamic_cast<AdaYer*>(c)) a = x;
    if (!a) a = new AdaYer(tablo);
    if (veren < 0 || veren >= tablo->horizontalHeader()->count()) return;
    // The width at the time of the call is taken as the column's full width, so the column must
    // have its wanted width before it is named here.
    const int g = tablo->columnWidth(veren);
    // A column named again keeps its place in the giving order and just gets a new full width. A
    // new one goes to the end and gives way last.
    auto it = std::find_if(a->tam.begin(), a->tam.end(),
                           [&](const auto& p) { return p.first == veren; });
    if (it == a->tam.end())
        a->tam.push_back({veren, g});
    else
        it->second = g;
    a->uygula();
}

void sabit_kolonlari_daralt(Tablo* tablo, std::optional<std::pair<int, int>> aralik) {
    // As sizeHintForColumn does: a table not shown yet takes its style sheet first, so its
    // cells are measured with their padding.
    tablo->ensurePolished();
    QHeaderView* h = tablo->horizontalHeader();
    QAbstractItemModel* m = tablo->model();
    const TabloModel* kaynak = tablo->model_;
    const QList<Kolon>& kolonlar = kaynak->kolonlar();
    const Kayitlar& kayitlar = kaynak->satirlar();
    QList<int> satirlar;
    if (aralik) {
        // The given range is half open, in view rows. A positive precision caps it: first 200 with
        // a precision of 1000 ends at row 1200 at the latest.
        const int kesin = tablo->horizontalHeader()->resizeContentsPrecision();
        int son = std::min(aralik->second, tablo->model()->rowCount());
        if (kesin > 0) son = std::min(son, std::max(0, aralik->first) + kesin);
        for (int r = std::max(0, aralik->first); r < son; ++r) satirlar << r;
    } else {
        satirlar = olculen_satirlar(tablo);
    }
    QList<int> kaynak_satir;
    kaynak_satir.reserve(satirlar.size());
    // Position j stands for the same row in both lists: satirlar has its view row, needed by the
    // delegate, and kaynak_satir its model row, needed for the texts.
    for (int r : satirlar) kaynak_satir << tablo->proxy->mapToSource(m->index(r, 0)).row();
    const QFontMetricsF fm(tablo->font());
    // One average character is the allowance for the error of adding up characters, which ignores
    // kerning. Texts within it of the widest are still measured properly.
    const qreal pay = fm.averageCharWidth();
    // Widths of the characters met so far: Latin ones in a table, the rest by hash.
    std::array<qreal, 0x180> latin;
    // A negative width marks a character not measured yet, as 0 can be a real width.
    latin.fill(-1);
    QHash<char16_t, qreal> harf;
    // A text's width as the sum of its characters': close enough to find the widest few.
    auto yaklasik = [&](QStringView t) {
        qreal g = 0;
        for (const QChar c : t) {
            const char16_t u = c.unicode();
            if (u < latin.size()) {
                qreal& w = latin[u];
                if (w < 0) w = fm.horizontalAdvance(c);
                g += w;
                continue;
            }
            auto it = harf.constFind(u);
            if (it == harf.cend()) it = harf.insert(u, fm.horizontalAdvance(c));
            g += *it;
        }
        return g;
    };
    // The same for a cell, its text written in place for the usual values (whole kuruş,
    // ISO dates, texts) as the model would write it; other cells ask the model.
    ic::Yazi yazi;
    // The last currency and its suffix are kept, since neighbouring rows mostly share one. The
    // returned view points into son_ek and holds until ek is called with another currency.
    QString son_pb, son_ek;
    bool ek_var = false;
    auto ek = [&](QStringView pb) -> QStringView {
        // ek_var is needed for the first call: son_pb is still empty then and would equal an empty
        // currency.
        if (!ek_var || pb != son_pb) {
            son_pb = pb.toString();
            son_ek = u' ' + para::SEMBOL.value(son_pb, son_pb);
            ek_var = true;
        }
        return son_ek;
    };
    // The kind is worked out once per column, so that the cells need no comparing of texts.
    enum class Tur { Para, Bakiye, Tarih, Sayi, Metin };
    const QVariant yok;
    auto hucre = [&](int satir, int kolon, Tur tur) -> qreal {
        const Kayit& r = kayitlar[satir];
        const Kolon& k = kolonlar[kolon];
        // Holds a computed value while vp points to it. A plain field is pointed to inside the
        // record and not copied; a missing one points to the empty yok.
        QVariant hesap;
        const QVariant* vp = &yok;
        if (k.alan.fn) {
            try {
                hesap = k.alan.fn(r);
            } catch (...) {
                // The callback threw. metin() runs into the same error under its own guard, logs
                // it and gives an empty text.
                return yaklasik(kaynak->metin(satir, kolon));
            }
            vp = &hesap;
        } else if (const QVariant* d = r.bul(k.alan.anahtar)) {
            vp = d;
        }
        const QVariant& v = *vp;
        if (_yok_ya_da_bos(v)) return 0;  // every type shows nothing
        const int vt = v.typeId();
        if (tur == Tur::Para || tur == Tur::Bakiye) {
            const bool bakiye = tur == Tur::Bakiye;
            // Marks a value that is a whole number of kuruş and can be written in place. A balance
            // takes the two types that gosterim formats at once; amounts allow further integer
            // types. The rest are left to the model.
            bool tam = vt == QMetaType::LongLong || vt == QMetaType::Int;
            if (!bakiye)
                tam = tam || vt == QMetaType::Long || vt == QMetaType::Short ||
                      vt == QMetaType::UInt || vt == QMetaType::UShort;
            const qint64 x = tam ? v.toLongLong() : 0;
            if (!tam || (bakiye && x == std::numeric_limits<qint64>::min()))
                return yaklasik(kaynak->metin(satir, kolon));
            const QVariant* p = k.para_alani.isEmpty() ? nullptr : r.bul(k.para_alani);
            // Keeps a converted currency text alive for as long as pb looks into it.
            QString tut;
            const QStringView pb = !p || _yok(*p)                   ? QStringView()
                                   : p->typeId() == QMetaType::QString
                                       ? QStringView(*static_cast<const QString*>(p->constData()))
                                       : QStringView(tut = p->toString());
            yazi.clear();
            if (!bakiye) {
                // Same rule as in gosterim: an amount shows the lira sign when the row has no
                // currency, while a lira balance below gets no suffix.
                ic::kurus_yaz(yazi, x, ek(pb.isEmpty() ? QStringView(u"TRY") : pb));
            } else {
                bakiye_yaz(yazi, x, !pb.isEmpty() && pb != u"TRY" ? ek(pb) : QStringView());
            }
            return yaklasik(QStringView(yazi.constData(), yazi.size()));
        }
        if (vt == QMetaType::QString) {
            const QString& t = *static_cast<const QString*>(v.constData());
            if (tur == Tur::Tarih) {
                const QStringView s = QStringView(t).left(10);
                if (s.size() == 10 && deger::iso_tarih_oku(s)) {
                    // Puts the ISO characters in display order: from 2024-03-09 it takes 09, 03
                    // and 2024 and makes 09.03.2024. A text that is no valid date goes to the
                    // model below.
                    const char16_t g[10] = {s[8].unicode(), s[9].unicode(), u'.',
                                            s[5].unicode(), s[6].unicode(), u'.',
                                            s[0].unicode(), s[1].unicode(), s[2].unicode(),
                                            s[3].unicode()};
                    return yaklasik(QStringView(g, 10));
                }
            } else if (tur == Tur::Metin) {
                return yaklasik(t);
            }
        }
        return yaklasik(kaynak->metin(satir, kolon));
    };
    QList<qreal> genislikler(satirlar.size());
    QList<int> sira;
    for (int i = 0; i < h->count(); ++i) {
        if (tablo->isColumnHidden(i) || h->sectionResizeMode(i) == QHeaderView::Stretch) continue;
        // The rows of a column differ in their text only: the delegate measures the few
        // widest, as QTableView::sizeHintForColumn would measure them all. The texts are
        // read from the table's own model, past the sorter.
        const QString& tip = kolonlar[i].tip;
        const Tur tur = tip == u"para"     ? Tur::Para
                        : tip == u"bakiye" ? Tur::Bakiye
                        : tip == u"tarih"  ? Tur::Tarih
                        : tip == u"sayi"   ? Tur::Sayi
                                           : Tur::Metin;
        // Without rows no candidate is found, the content width stays 0 and the column takes the
        // width its header asks for.
        qreal en = -1;
        for (qsizetype j = 0; j < satirlar.size(); ++j) {
            genislikler[j] = hucre(kaynak_satir[j], i, tur);
            en = std::max(en, genislikler[j]);
        }
        sira.clear();
        for (qsizetype j = 0; j < satirlar.size(); ++j)
            if (genislikler[j] >= en - pay) sira << int(j);
        // Widest first; among equals the first row, whose index is measured.
        std::stable_sort(sira.begin(), sira.end(),
                         [&](int x, int y) { return genislikler[x] > genislikler[y]; });
        QStringList olculen;
        int icerik = 0;
        for (int j : sira) {
            // Four different texts are enough to make up for the rough sums. Equal texts are
            // skipped, as they would measure the same and use up the places.
            if (olculen.size() == 4) break;
            const QString t = kaynak->metin(kaynak_satir[j], i);
            if (olculen.contains(t)) continue;
            olculen << t;
            // The delegate works on the view's index, so the view row is used here, while the text
            // above came from the model row at the same position j.
            icerik = std::max(icerik, tablo->sizeHintForIndex(m->index(satirlar[j], i)).width());
        }
        // The grid line takes one pixel of the column.
        if (tablo->showGrid()) ++icerik;
        tablo->setColumnWidth(i, std::max(icerik, h->sectionSizeHint(i)));
    }
}

}  // namespace ortak
