#pragma once
// Period selector of the list pages: a combo of named periods and, for a custom range,
// two date inputs. Pages read the range with `aralik` when they reload; the selector
// calls `geri` after every user change.
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>

class QComboBox;

namespace ortak {

class TarihGiris;

// The named periods as (key, label), in the combo's order.
extern const QList<QPair<QString, QString>> DONEMLER;

// First and last day of the period `k` on the day `bugun`; none for "tum", "ozel" and
// unknown keys.
std::pair<std::optional<QDate>, std::optional<QDate>> donem_araligi(
    const QString& k, const QDate& bugun = QDate::currentDate());

class DonemSecici : public QWidget {
    Q_OBJECT
  public:
    explicit DonemSecici(const QString& varsayilan = QStringLiteral("bu_yil"),
                         std::function<void()> geri = {});

    // (first, last) as ISO dates; none for an open end. A custom range is returned as
    // typed, unordered and unchecked.
    std::pair<std::optional<QString>, std::optional<QString>> aralik() const;

    QComboBox* cb = nullptr;
    TarihGiris* bas = nullptr;
    TarihGiris* bit = nullptr;
    std::function<void()> geri;

    void _degisti(bool sinyal = true);
    void _elle();

  private:
    QString _anahtar() const;
};

}  // namespace ortak
