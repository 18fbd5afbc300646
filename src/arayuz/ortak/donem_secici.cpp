/*
 * Turns a period chosen by key into a first and last date and tells the page when the choice
 * changes. The combo keeps the key as item data, and the current key decides whether the two date
 * inputs show, whether their changes count and where the range comes from. The range is worked out
 * anew on each call, so a relative period follows the calendar.
 */
#include "arayuz/ortak/donem_secici.h"

#include <QComboBox>
#include <QHBoxLayout>

#include "arayuz/ortak/girdi.h"

namespace ortak {

const QList<QPair<QString, QString>> DONEMLER = {
    {QStringLiteral("bu_ay"), QStringLiteral("Bu ay")},
    {QStringLiteral("gecen_ay"), QStringLiteral("Geçen ay")},
    {QStringLiteral("bu_yil"), QStringLiteral("Bu yıl")},
    {QStringLiteral("son_30"), QStringLiteral("Son 30 gün")},
    {QStringLiteral("tum"), QStringLiteral("Tüm zamanlar")},
    {QStringLiteral("ozel"), QStringLiteral("Özel aralık")},
};

std::pair<std::optional<QDate>, std::optional<QDate>> donem_araligi(const QString& k,
                                                                    const QDate& bugun) {
    const QDate ay_basi(bugun.year(), bugun.month(), 1);
    if (k == u"bu_ay") return {ay_basi, bugun};
    if (k == u"gecen_ay") {
        // The day before the first of this month ends the previous one, whatever its length: on
        // 2027-01-15 it is 2026-12-31, and the range starts on 2026-12-01.
        const QDate son = ay_basi.addDays(-1);
        return {QDate(son.year(), son.month(), 1), son};
    }
    if (k == u"bu_yil") return {QDate(bugun.year(), 1, 1), bugun};
    if (k == u"son_30") return {bugun.addDays(-30), bugun};
    return {std::nullopt, std::nullopt};
}

DonemSecici::DonemSecici(const QString& varsayilan, std::function<void()> geri_)
    : QWidget(nullptr) {
    auto* d = new QHBoxLayout(this);
    d->setContentsMargins(0, 0, 0, 0);
    d->setSpacing(6);
    cb = new QComboBox;
    for (const auto& [k, ad] : DONEMLER) cb->addItem(ad, k);
    const int i = cb->findData(varsayilan);
    // An unknown key gives -1 and falls back to the first period.
    cb->setCurrentIndex(i < 0 ? 0 : i);
    bas = new TarihGiris;
    bit = new TarihGiris;
    d->addWidget(cb);
    d->addWidget(bas);
    d->addWidget(bit);
    geri = std::move(geri_);
    // Connected after the starting choice is made, so building the widget does not call `geri`.
    connect(cb, &QComboBox::currentIndexChanged, this, [this] { _degisti(true); });
    connect(bas, &QDateEdit::dateChanged, this, [this] { _elle(); });
    connect(bit, &QDateEdit::dateChanged, this, [this] { _elle(); });
    _degisti(false);
}

QString DonemSecici::_anahtar() const { return cb->currentData().toString(); }

void DonemSecici::_degisti(bool sinyal) {
    const bool ozel = _anahtar() == u"ozel";
    bas->setVisible(ozel);
    bit->setVisible(ozel);
    if (sinyal && geri) geri();
}

void DonemSecici::_elle() {
    // Under a named period the inputs have no part in the range, so a change in them is not
    // reported.
    if (_anahtar() == u"ozel" && geri) geri();
}

std::pair<std::optional<QString>, std::optional<QString>> DonemSecici::aralik() const {
    if (_anahtar() == u"ozel") return {bas->iso(), bit->iso()};
    const auto [ilk, son] = donem_araligi(_anahtar());
    const auto yaz = [](const std::optional<QDate>& g) -> std::optional<QString> {
        if (!g) return std::nullopt;
        return g->toString(QStringLiteral("yyyy-MM-dd"));
    };
    return {yaz(ilk), yaz(son)};
}

}  // namespace ortak
