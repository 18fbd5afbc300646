#pragma once
// Error types of the core. Every refusal carries its complete Turkish message,
// which the screens show unchanged.
#include <QString>
#include <exception>
#include <string>

namespace hata {

class Hata : public std::exception {
public:
    explicit Hata(QString mesaj) : mesaj_(std::move(mesaj)), utf8_(mesaj_.toStdString()) {}
    const QString& mesaj() const noexcept { return mesaj_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString mesaj_;
    std::string utf8_;
};

// Invalid value: a rule of the system refuses what was asked. Module errors
// (CariHatasi, FaturaHatasi, ...) derive from this one.
class DegerHatasi : public Hata {
public:
    using Hata::Hata;
};

// The SQLite engine reported an error; `kod` is SQLite's (extended) result code.
class MotorHatasi : public Hata {
public:
    MotorHatasi(int kod, QString mesaj) : Hata(std::move(mesaj)), kod_(kod) {}
    int kod() const noexcept { return kod_; }

private:
    int kod_;
};

}  // namespace hata
