#pragma once
// Record map: column name to value, in insertion order. Rows of a query are
// records too and also answer by position; the rows of one result share one
// list of column names.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <utility>

class Kayit {
public:
    using Cift = std::pair<QString, QVariant>;

    Kayit() = default;
    Kayit(std::initializer_list<Cift> ciftler) {
        for (const auto& c : ciftler) ayarla(c.first, c.second);
    }
    // A result row: `adlar` shared by every row of the result.
    Kayit(std::shared_ptr<QStringList> adlar, QList<QVariant> degerler)
        : adlar_(std::move(adlar)), degerler_(std::move(degerler)) {}

    // Value of `ad`, or `varsayilan` when the key is missing.
    QVariant deger(const QString& ad, const QVariant& varsayilan = {}) const {
        int i = sira(ad);
        return i < 0 ? varsayilan : degerler_[i];
    }
    QVariant operator[](const QString& ad) const { return deger(ad); }
    QVariant operator[](const char* ad) const {
        int i = sira(ad);
        return i < 0 ? QVariant() : degerler_[i];
    }
    QVariant deger(const char* ad, const QVariant& varsayilan = {}) const {
        int i = sira(ad);
        return i < 0 ? varsayilan : degerler_[i];
    }
    // Writable access: a missing key is appended at the end.
    QVariant& operator[](const QString& ad) {
        int i = sira(ad);
        if (i >= 0) return degerler_[i];
        kendi_adlari().append(ad);
        degerler_.append(QVariant());
        return degerler_.last();
    }
    QVariant& operator[](const char* ad) { return (*this)[QString::fromUtf8(ad)]; }

    // Positional access (the columns of a row, in result order).
    const QVariant& at(int i) const { return degerler_.at(i); }
    const QString& ad(int i) const { return adlar_->at(i); }

    void ayarla(const QString& ad, const QVariant& d) { (*this)[ad] = d; }
    // Appends without looking for an existing key (result rows may repeat a name).
    void sona_ekle(const QString& ad, const QVariant& d) {
        kendi_adlari().append(ad);
        degerler_.append(d);
    }
    // Adds one column to a result row: `adlar` is this row's names plus the new one,
    // shared by every row of the result that gains it.
    void genislet(std::shared_ptr<QStringList> adlar, QVariant d) {
        adlar_ = std::move(adlar);
        degerler_.append(std::move(d));
    }
    bool contains(const QString& ad) const { return sira(ad) >= 0; }
    bool remove(const QString& ad) {
        int i = sira(ad);
        if (i < 0) return false;
        kendi_adlari().removeAt(i);
        degerler_.removeAt(i);
        return true;
    }
    QStringList keys() const { return adlar_ ? *adlar_ : QStringList(); }
    QVariantList values() const { return degerler_; }
    int size() const { return int(degerler_.size()); }
    bool isEmpty() const { return degerler_.isEmpty(); }
    bool empty() const { return degerler_.isEmpty(); }

    class const_iterator {
    public:
        const_iterator(const Kayit* k, int i) : k_(k), i_(i) {}
        std::pair<const QString&, const QVariant&> operator*() const { return {k_->ad(i_), k_->at(i_)}; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }
        bool operator==(const const_iterator& o) const { return i_ == o.i_; }

    private:
        const Kayit* k_;
        int i_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Text / integer of a key; no value gives the empty text or 0.
    QString metin(const QString& ad) const { return deger(ad).toString(); }
    qint64 tam(const QString& ad) const { return deger(ad).toLongLong(); }
    bool bos(const QString& ad) const { return deger(ad).isNull(); }
    QString metin(const char* ad) const { return deger(ad).toString(); }
    qint64 tam(const char* ad) const { return deger(ad).toLongLong(); }
    bool bos(const char* ad) const { return deger(ad).isNull(); }

    bool operator==(const Kayit& o) const { return keys() == o.keys() && degerler_ == o.degerler_; }

private:
    int sira(const QString& ad) const {
        if (!adlar_) return -1;
        const QStringList& a = *adlar_;
        for (int i = 0; i < a.size(); ++i)
            if (a[i] == ad) return i;
        return -1;
    }
    // A name given as a literal, found without making a string of it.
    int sira(const char* ad) const {
        if (!adlar_) return -1;
        const qsizetype n = qstrlen(ad);
        for (qsizetype k = 0; k < n; ++k)
            if (uchar(ad[k]) >= 0x80) return sira(QString::fromUtf8(ad, n));
        const QLatin1StringView l(ad, n);
        const QStringList& a = *adlar_;
        for (int i = 0; i < a.size(); ++i)
            if (a[i] == l) return i;
        return -1;
    }
    // The names for writing: shared ones are copied first.
    QStringList& kendi_adlari() {
        if (!adlar_)
            adlar_ = std::make_shared<QStringList>();
        else if (adlar_.use_count() > 1)
            adlar_ = std::make_shared<QStringList>(*adlar_);
        return *adlar_;
    }
    std::shared_ptr<QStringList> adlar_;
    QList<QVariant> degerler_;
};

using Kayitlar = QList<Kayit>;
