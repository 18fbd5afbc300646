#pragma once
// Record map: column name to value, in insertion order. Rows of a query are
// records too and also answer by position.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <utility>

class Kayit {
public:
    using Cift = std::pair<QString, QVariant>;

    Kayit() = default;
    Kayit(std::initializer_list<Cift> ciftler) {
        for (const auto& c : ciftler) ayarla(c.first, c.second);
    }

    // Value of `ad`, or `varsayilan` when the key is missing.
    QVariant deger(const QString& ad, const QVariant& varsayilan = {}) const {
        int i = sira(ad);
        return i < 0 ? varsayilan : ciftler_[i].second;
    }
    QVariant operator[](const QString& ad) const { return deger(ad); }
    QVariant operator[](const char* ad) const { return deger(QString::fromUtf8(ad)); }
    // Writable access: a missing key is appended at the end.
    QVariant& operator[](const QString& ad) {
        int i = sira(ad);
        if (i >= 0) return ciftler_[i].second;
        ciftler_.append({ad, QVariant()});
        return ciftler_.last().second;
    }
    QVariant& operator[](const char* ad) { return (*this)[QString::fromUtf8(ad)]; }

    // Positional access (the columns of a row, in result order).
    const QVariant& at(int i) const { return ciftler_.at(i).second; }
    const QString& ad(int i) const { return ciftler_.at(i).first; }

    void ayarla(const QString& ad, const QVariant& d) { (*this)[ad] = d; }
    // Appends without looking for an existing key (result rows may repeat a name).
    void sona_ekle(const QString& ad, const QVariant& d) { ciftler_.append({ad, d}); }
    bool contains(const QString& ad) const { return sira(ad) >= 0; }
    bool remove(const QString& ad) {
        int i = sira(ad);
        if (i < 0) return false;
        ciftler_.removeAt(i);
        return true;
    }
    QStringList keys() const {
        QStringList l;
        l.reserve(ciftler_.size());
        for (const auto& c : ciftler_) l << c.first;
        return l;
    }
    QVariantList values() const {
        QVariantList l;
        l.reserve(ciftler_.size());
        for (const auto& c : ciftler_) l << c.second;
        return l;
    }
    int size() const { return int(ciftler_.size()); }
    bool isEmpty() const { return ciftler_.isEmpty(); }
    bool empty() const { return ciftler_.isEmpty(); }

    auto begin() const { return ciftler_.begin(); }
    auto end() const { return ciftler_.end(); }

    // Text / integer of a key; no value gives the empty text or 0.
    QString metin(const QString& ad) const { return deger(ad).toString(); }
    qint64 tam(const QString& ad) const { return deger(ad).toLongLong(); }
    bool bos(const QString& ad) const { return deger(ad).isNull(); }

    bool operator==(const Kayit& o) const { return ciftler_ == o.ciftler_; }

private:
    int sira(const QString& ad) const {
        for (int i = 0; i < ciftler_.size(); ++i)
            if (ciftler_[i].first == ad) return i;
        return -1;
    }
    QList<Cift> ciftler_;
};

using Kayitlar = QList<Kayit>;
