#!/usr/bin/python3
"""Writes fresnel_reference.txt: x, C(x), S(x) at 25 significant digits.

C(x) = int_0^x cos(pi t^2/2) dt, S(x) = int_0^x sin(pi t^2/2) dt, computed
with mpmath at 50 digits. The arguments cover the series range, every break
of the Chebyshev intervals (and both sides of it), the asymptotic range and
negative arguments. Run: /usr/bin/python3 fresnel_reference.py > fresnel_reference.txt
"""
import mpmath as mp

mp.mp.dps = 50


def arguments():
    xs = set()
    for k in range(0, 201):          # 0 .. 4 in steps of 0.02
        xs.add(mp.mpf(k) / 50)
    for k in range(0, 161):          # 4 .. 20 in steps of 0.1
        xs.add(4 + mp.mpf(k) / 10)
    for b in (1, 1.5, 2.25, 3.5, 6, 12):
        for d in (-1e-9, -1e-15, 0, 1e-15, 1e-9):
            xs.add(mp.mpf(b) + mp.mpf(d))
    for e in range(-12, 1):          # tiny arguments
        xs.add(mp.mpf(10) ** e * mp.mpf('1.2345'))
    for v in ('25.5', '31.7', '50', '99.99', '123.456', '1000.25', '7777.7', '1e5', '3.3e6', '1e9'):
        xs.add(mp.mpf(v))
    xs = sorted(xs)
    return xs + [-x for x in (mp.mpf('0.37'), mp.mpf('1.75'), mp.mpf('5.5'), mp.mpf('40.125'))]


def main():
    print("# x C(x) S(x); mpmath, 50 digits, printed to 25 significant digits")
    for x in arguments():
        # The argument is printed exactly as the double it will be parsed into.
        xd = float(x)
        xm = mp.mpf(xd)
        print("%s %s %s" % (repr(xd), mp.nstr(mp.fresnelc(xm), 25), mp.nstr(mp.fresnels(xm), 25)))


if __name__ == "__main__":
    main()
