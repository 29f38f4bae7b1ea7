#!/usr/bin/env python3
"""Works out, step by step, the sound tables pinned in wave_table_test.cpp.

Written on its own from the rules the device's tables were always built with,
without looking at the generator in src/core, so that the test compares the
generator with a second, independent reading of those rules. Python's round()
rounds halves to even, and its floats are the same doubles as C++'s.

Run: python3 wave_table_bytes.py   (prints the C++ arrays and final boxes)
"""
import math

TWO_PI = 6.283185307
TWO_PI_BY_256 = 0.024543692609375
PI = 3.141592654
RATIOS = [1.0, 1.25, 1.5, 2.0]
SINE, TRIANGLE, SQUARE, SAWTOOTH = range(4)


def shape_value(shape, x):
    if shape == SINE:
        return math.sin(x)
    if shape == TRIANGLE:
        if x <= PI / 2:
            return 2 * x / PI
        if x <= 3 * PI / 2:
            return 2 - 2 * x / PI
        return 2 * x / PI - 4
    if shape == SQUARE:
        return 1.0 if x < PI else -1.0
    return 1 - x / PI


def one_pass(components, cycles, factor, offset):
    values = []
    for s in range(256):
        total = 0.0
        for i, (amplitude, phase, shape) in enumerate(components):
            a = amplitude / 100
            f = RATIOS[i]
            p = phase / f / cycles
            x = (s + p) * f * TWO_PI_BY_256 * cycles
            x = x - math.floor(x / TWO_PI) * TWO_PI
            total += a * shape_value(shape, x)
        values.append(math.floor(-(total / 4) * factor * 128 + 128) + offset)
    return values


def generate(components, cycles_box, factor_box):
    cycles = round(cycles_box)
    factor = factor_box
    offset = 0
    reduced = False
    may_raise = True
    while True:
        values = one_pass(components, cycles, factor, offset)
        if any(v < 0 or v > 255 for v in values):
            factor = factor - 0.1
            reduced = True
            continue
        hi, lo = max(values), min(values)
        new_offset = round((offset + round(128 - (hi + lo) / 2)) / 2)
        moved = abs(new_offset - offset) > 2
        offset = new_offset
        if moved:
            continue
        if reduced or not may_raise or hi - lo >= 255:
            return values, factor, offset, hi, lo
        target = 255 / (hi - lo) * factor
        if abs(target - factor) < 0.1:
            factor = factor + 0.1
        else:
            factor = math.floor(target * 10) / 5
        if factor >= 4:
            factor = 4
            may_raise = False


# (name, [(amplitude, phase, shape) for the four components], cycles, factor)
CASES = [
    ("kDefaultTable", [(100, 0, SINE)] * 4, 4, 1.0),
    ("kPhasedTable", [(100, 0, SINE), (40, 17, TRIANGLE), (75, 200, SAWTOOTH), (60, 64, SINE)], 4,
     1.0),
    ("kLoweredTable", [(0, 0, SINE), (0, 0, SINE), (100, 0, SQUARE), (0, 0, SINE)], 4, 2.5),
]

if __name__ == "__main__":
    for name, components, cycles, factor in CASES:
        values, factor, offset, hi, lo = generate(components, cycles, factor)
        print(f"// factor {factor!r} offset {offset} max {hi} min {lo}")
        print(f"constexpr WaveTable {name} = {{")
        for row in range(16):
            print("    " + ", ".join(f"{v:3d}" for v in values[row * 16:row * 16 + 16]) + ",")
        print("};")
