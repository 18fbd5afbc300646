#pragma once
// Record map: column name to value, in insertion order. Rows of a query are
// records too and also answer by position; the rows of one result share one
// list of column names and read their values from blocks the result holds
// together. A row copies its values out only when one of them is overwritten
// or removed; columns added to a row are its own.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <utility>

// The values of consecutive result rows in one allocation; filled once, then only read.
class KayitBlogu {
  public:
    explicit KayitBlogu(qsizetype kapasite)
        : d_(static_cast<QVariant*>(::operator new(std::size_t(kapasite) * sizeof(QVariant)))),
          kapasite_(kapasite) {}
    ~KayitBlogu() {
        for (qsizetype i = 0; i < n_; ++i) d_[i].~QVariant();
        ::operator delete(d_);
    }
    KayitBlogu(const KayitBlogu&) = delete;
    // The names of the rows read from this block.
    std::shared_ptr<QStringList> adlar;
    KayitBlogu& operator=(const KayitBlogu&) = delete;

    qsizetype kalan() const { return kapasite_ - n_; }
    // Drops every value, for the block to be filled again.
    void bosalt() {
        for (qsizetype i = 0; i < n_; ++i) d_[i].~QVariant();
        n_ = 0;
    }
    QVariant* son() { return d_ + n_; }
    template <class... A>
    void ekle(A&&... a) {
        new (d_ + n_) QVariant(std::forward<A>(a)...);
        ++n_;
    }

  private:
    QVariant* d_;
    qsizetype n_ = 0;
    qsizetype kapasite_;
};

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
    // A result row of `n` values read from `blok` from `taban` on, named by the block's names.
    Kayit(std::shared_ptr<const KayitBlogu> blok, const QVariant* taban, int n)
        : blok_(std::move(blok)), taban_(taban), n_taban_(n) {}

    // Value of `ad`, or `varsayilan` when the key is missing.
    QVariant deger(const QString& ad, const QVariant& varsayilan = {}) const {
        int i = sira(ad);
        return i < 0 ? varsayilan : at(i);
    }
    // The value of `ad` in place, or null when the key is missing.
    const QVariant* bul(const QString& ad) const {
        int i = sira(ad);
        return i < 0 ? nullptr : &at(i);
    }
    QVariant operator[](const QString& ad) const { return deger(ad); }
    QVariant operator[](const char* ad) const {
        int i = sira(ad);
        return i < 0 ? QVariant() : at(i);
    }
    QVariant deger(const char* ad, const QVariant& varsayilan = {}) const {
        int i = sira(ad);
        return i < 0 ? varsayilan : at(i);
    }
    // Writable access: a missing key is appended at the end.
    QVariant& operator[](const QString& ad) {
        int i = sira(ad);
        if (i >= 0) return yazilir(i);
        kendi_adlari().append(ad);
        degerler_.append(QVariant());
        return degerler_.last();
    }
    QVariant& operator[](const char* ad) { return (*this)[QString::fromUtf8(ad)]; }

    // Positional access (the columns of a row, in result order).
    const QVariant& at(int i) const {
        return i < n_taban_ ? taban_[i] : degerler_.at(i - n_taban_);
    }
    const QString& ad(int i) const { return adlari()->at(i); }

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
        if (i == n_taban_ - 1) {
            --n_taban_;  // the block's last value: no copy needed
        } else {
            ayir();
            degerler_.removeAt(i);
        }
        return true;
    }
    QStringList keys() const {
        const QStringList* a = adlari();
        return a ? *a : QStringList();
    }
    QVariantList values() const {
        if (!n_taban_) return degerler_;
        QVariantList l;
        l.reserve(size());
        for (int i = 0; i < size(); ++i) l.append(at(i));
        return l;
    }
    int size() const { return n_taban_ + int(degerler_.size()); }
    bool isEmpty() const { return size() == 0; }
    bool empty() const { return size() == 0; }

    class const_iterator {
      public:
        const_iterator(const Kayit* k, int i) : k_(k), i_(i) {}
        std::pair<const QString&, const QVariant&> operator*() const {
            return {k_->ad(i_), k_->at(i_)};
        }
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

    bool operator==(const Kayit& o) const {
        if (size() != o.size() || keys() != o.keys()) return false;
        for (int i = 0; i < size(); ++i)
            if (at(i) != o.at(i)) return false;
        return true;
    }

  private:
    const QStringList* adlari() const {
        if (adlar_) return adlar_.get();
        return blok_ ? blok_->adlar.get() : nullptr;
    }
    int sira(const QString& ad) const {
        const QStringList* ap = adlari();
        if (!ap) return -1;
        const QStringList& a = *ap;
        const qsizetype n = ad.size();
        const QChar* b = ad.constData();
        // Names differ mostly in length or first letter: those are told apart inline.
        for (int i = 0; i < a.size(); ++i) {
            const QString& x = a[i];
            if (x.size() != n) continue;
            const QChar* d = x.constData();
            if (d == b || n == 0 ||
                (d[0] == b[0] && std::memcmp(d, b, std::size_t(n) * sizeof(QChar)) == 0))
                return i;
        }
        return -1;
    }
    // A name given as a literal, found without making a string of it.
    int sira(const char* ad) const {
        const QStringList* ap = adlari();
        if (!ap) return -1;
        const qsizetype n = qstrlen(ad);
        for (qsizetype k = 0; k < n; ++k)
            if (uchar(ad[k]) >= 0x80) return sira(QString::fromUtf8(ad, n));
        const QLatin1StringView l(ad, n);
        const QStringList& a = *ap;
        for (int i = 0; i < a.size(); ++i)
            if (a[i] == l) return i;
        return -1;
    }
    // The names for writing: shared ones are copied first.
    QStringList& kendi_adlari() {
        if (!adlar_)
            adlar_ = blok_ && blok_->adlar ? std::make_shared<QStringList>(*blok_->adlar)
                                           : std::make_shared<QStringList>();
        else if (adlar_.use_count() > 1)
            adlar_ = std::make_shared<QStringList>(*adlar_);
        return *adlar_;
    }
    // Values read from a block become this row's own before one is changed.
    void ayir() {
        if (!adlar_ && blok_) adlar_ = blok_->adlar;
        if (!n_taban_) {
            blok_.reset();
            return;
        }
        QList<QVariant> d;
        d.reserve(size());
        for (int i = 0; i < n_taban_; ++i) d.append(taban_[i]);
        d.append(degerler_);
        degerler_ = std::move(d);
        n_taban_ = 0;
        taban_ = nullptr;
        blok_.reset();
    }
    QVariant& yazilir(int i) {
        if (i < n_taban_) ayir();
        return degerler_[i - n_taban_];
    }

    std::shared_ptr<QStringList> adlar_;      // own names; none: the block's
    std::shared_ptr<const KayitBlogu> blok_;  // keeps `taban_` alive
    const QVariant* taban_ = nullptr;
    int n_taban_ = 0;
    QList<QVariant> degerler_;  // own values, after the block's
};
Q_DECLARE_TYPEINFO(Kayit, Q_RELOCATABLE_TYPE);

using Kayitlar = QList<Kayit>;
