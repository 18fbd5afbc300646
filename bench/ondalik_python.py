#!/usr/bin/python3
# The same three decimal tasks as bench_para_bench, with Python's decimal module:
# typed text -> kurus, kurus -> Turkish text, and a sum of 1,000,000 amounts.
# Prints one "name nanoseconds-per-item" line per task.
import decimal
import time

D = decimal.Decimal
YAZILAN = ["1.234,56", "8.000", "12,5", "1.234.567,89", "250", "0,99", "-45,10", "3.500,00 TL"]
KURUSLAR = [0, 5, 123456, -150, 100000000, 99999999999, 4250, -7]


def kurus(s):
    s = s.strip().replace(" ", "").replace("₺", "").replace("TL", "").replace("%", "")
    if "," in s:
        s = s.replace(".", "").replace(",", ".")
    elif "." in s:
        g = s.lstrip("-").split(".")
        if g[0].isdigit() and all(len(x) == 3 and x.isdigit() for x in g[1:]):
            s = s.replace(".", "")
    return int((D(s) * 100).quantize(D(1), rounding=decimal.ROUND_HALF_UP))


def bicim(k):
    t = "{:,.2f}".format(D(k).scaleb(-2))
    return t.replace(",", "X").replace(".", ",").replace("X", ".")


def olc(is_, n):
    en_iyi = None
    for _ in range(5):
        t = time.perf_counter()
        is_()
        s = (time.perf_counter() - t) / n * 1e9
        en_iyi = s if en_iyi is None else min(en_iyi, s)
    return en_iyi


def metinler():
    for _ in range(20000):
        for s in YAZILAN:
            kurus(s)


def kuruslar():
    for _ in range(20000):
        for k in KURUSLAR:
            bicim(k)


DEGERLER = [D(i % 100000).scaleb(-2) for i in range(1000000)]


def toplam():
    t = D(0)
    for x in DEGERLER:
        t += x


print("DecTrKurus", olc(metinler, 20000 * len(YAZILAN)))
print("BicimKurus", olc(kuruslar, 20000 * len(KURUSLAR)))
print("Toplam1M", olc(toplam, 1000000))
