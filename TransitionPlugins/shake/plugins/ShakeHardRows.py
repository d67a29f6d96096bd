#!/usr/bin/env python3
"""Writes ShakeHard's 24 shot tables (846 key rows) as C++ for shStrong.

A row is (first frame, last frame, left, top, right, bottom, opacity %) on the 640 x 480 stage, NTSC
frames. Each shot is built from its key rows: moving stretches are filled frame by frame, linearly
between neighbouring key rows and rounded to the nearest pixel; drifts move a few pixels a frame;
jolts, fly-outs and held rows are written as they stand. The script checks every shot's row count,
frames and end rows before it writes anything.

Usage: ShakeHardRows.py OUTPUT
"""
import math
import sys


def nearest(value):
    """Rounds to the nearest integer, halves away from zero."""
    return int(math.copysign(math.floor(abs(value) + 0.5), value))


def path(keys):
    """One-frame rows from the first key's frame to the last key's, linear between the keys."""
    rows = []
    for (f0, a), (f1, b) in zip(keys, keys[1:]):
        for f in range(f0, f1):
            t = (f - f0) / (f1 - f0)
            rows.append((f, f) + tuple(nearest(x + (y - x) * t) for x, y in zip(a, b)))
    f, last = keys[-1]
    rows.append((f, f) + tuple(last))
    return rows


def held(first, last, rect, opacity):
    return [(first, last) + tuple(rect) + (opacity,)]


def frames(first, values):
    """Rows for consecutive frames from `first`, one per value tuple."""
    return [(first + i, first + i) + tuple(v) for i, v in enumerate(values)]


def hold_last(rows, last):
    """The last row held to frame `last`."""
    return rows[:-1] + [rows[-1][:1] + (last,) + rows[-1][2:]]


def reflect(rect):
    """The rectangle mirrored through the stage centre."""
    left, top, right, bottom = rect
    return (640 - right, 480 - bottom, 640 - left, 480 - top)


CENTRE = (160, 120, 480, 360)


def burst(keys):
    return path([(f, rect + (opacity,)) for f, rect, opacity in keys])


def shots():
    table = {}
    table[0] = [(415, 415, 160, 120, 480, 360, 0), (416, 416, 136, 88, 520, 376, 20),
                (417, 417, 112, 56, 560, 392, 40), (418, 418, 88, 24, 600, 408, 60),
                (419, 419, 64, -8, 640, 424, 80), (420, 421, 40, -40, 680, 440, 100),
                (422, 424, 50, -50, 690, 430, 70), (425, 427, 60, -60, 700, 420, 40)]
    for cut in range(1, 7):
        table[cut] = held(5 * cut - 4, 5 * cut, (0, 0, 640, 480), 100)

    table[7] = hold_last(burst([(412, CENTRE, 0), (414, (195, 183, 595, 483), 23),
                                (417, (247, 276, 767, 666), 56), (420, (300, 370, 940, 850), 90)]), 421)
    table[7] += held(422, 424, (310, 380, 950, 860), 60) + held(425, 427, (310, 380, 950, 860), 20)
    table[8] = hold_last(burst([(409, CENTRE, 0), (412, (6, -20, 413, 285), 25),
                                (416, (-199, -206, 325, 187), 57), (420, (-404, -392, 236, 88), 90)]), 421)
    table[8] += held(422, 424, (-360, -392, 280, 88), 60) + held(425, 426, (-360, -392, 280, 88), 20)
    table[9] = held(427, 427, (-360, -392, 280, 88), 20)
    table[10] = hold_last(burst([(406, CENTRE, 0), (410, (-54, 155, 403, 498), 29),
                                 (415, (-322, 199, 307, 670), 64), (420, (-588, 243, 212, 843), 100)]), 421)
    table[10] += held(422, 424, (-598, 253, 202, 853), 30)

    # The bands: in from the side at 54 pixels a frame, a drift of about a pixel a frame, four jolts and
    # a fly-out.
    def band(sign, top, opacity_step, jolts, flight):
        rows = []
        for f in range(31, 42):
            left = sign * (640 - 54 * (f - 31))
            rows.append((f, f, left, top, left + 640, top + 220, opacity_step * (f - 31)))
        for f in range(42, 120):
            left = nearest(sign * (100 - (f - 41) * 100 / 78))
            rows.append((f, f, left, top, left + 640, top + 220, opacity_step * 10))
        return rows + frames(120, jolts) + frames(124, flight)

    table[11] = band(1, 260, 7,
                     [(26, 251, 666, 471, 63), (54, 244, 694, 464, 56), (57, 249, 697, 469, 48),
                      (30, 260, 670, 480, 40)],
                     [(-205, 345, 435, 565, 34), (-367, 403, 273, 623, 28), (-477, 442, 163, 662, 21),
                      (-553, 469, 87, 689, 14), (-605, 487, 35, 707, 8), (-640, 500, 0, 720, 0)])
    table[13] = band(-1, 0, 10,
                     [(-26, 9, 614, 229, 93), (-54, 16, 586, 236, 86), (-57, 11, 583, 231, 78),
                      (-30, 0, 610, 220, 70)],
                     [(205, -85, 845, 135, 59), (367, -143, 1007, 77, 48), (477, -183, 1117, 37, 36),
                      (553, -210, 1193, 10, 24), (605, -228, 1245, -8, 13), (640, -241, 1280, -21, 0)])

    # The columns: in from above or below, slowing down, a drift of about a pixel a frame, four jolts
    # and a fly-out.
    def column(entry, left, start_top, opacity, jolts, flight):
        rows = path(entry)
        for f in range(141, 220):
            top = nearest(start_top - (f - 140) * start_top / 79)
            rows.append((f, f, left, top, left + 320, top + 480, opacity))
        return rows + frames(220, jolts) + frames(224, flight)

    table[15] = column([(129, (320, -480, 640, 0, 0)), (130, (320, -439, 640, 41, 9)),
                        (132, (320, -361, 640, 119, 27)), (136, (320, -214, 640, 266, 64)),
                        (140, (320, -80, 640, 400, 100))], 320, -80, 100,
                       [(357, -6, 677, 474, 86), (391, -21, 711, 459, 71), (355, -17, 675, 463, 56),
                        (320, -10, 640, 470, 40)],
                       [(54, 50, 374, 530, 49), (-150, 97, 170, 577, 57), (-306, 133, 14, 613, 66),
                        (-425, 160, -105, 640, 74), (-516, 182, -196, 662, 83), (-586, 198, -266, 678, 91),
                        (-640, 210, -320, 690, 100)])
    table[17] = column([(129, (2, 480, 322, 960, 0)), (132, (1, 361, 321, 841, 19)),
                        (136, (1, 214, 321, 694, 45)), (140, (0, 80, 320, 560, 70))], 0, 80, 70,
                       [(-38, 16, 282, 496, 61), (-70, 41, 250, 521, 51), (-37, 47, 283, 527, 41),
                        (0, 40, 320, 520, 30)],
                       [(267, -26, 587, 454, 40), (470, -80, 790, 400, 50), (626, -121, 946, 359, 60),
                        (745, -153, 1065, 327, 70), (836, -177, 1156, 303, 80), (906, -196, 1226, 284, 90),
                        (960, -210, 1280, 270, 100)])

    # The diagonals: shot 19 slides in from the top right, slowing down, drifts a few pixels a frame,
    # jolts and flies out; shot 21 is its mirror through the stage centre, more opaque at first.
    entry19 = [(230, (600, -440, 1240, 40), 0), (233, (412, -335, 1052, 145), 24),
               (237, (197, -212, 837, 268), 56), (240, (60, -130, 700, 350), 80)]
    jolts19 = [(-138, 31, 502, 511), (-117, 15, 523, 495), (-109, 6, 531, 486), (-130, 20, 510, 500)]

    def drift19(f):
        left = nearest(60 - (f - 240) * 210 / 79)
        top = nearest(-130 + (f - 240) * 170 / 79)
        return (left, top, left + 640, top + 480)

    table[19] = burst(entry19)
    table[19] += [(f, f) + drift19(f) + (80,) for f in range(241, 320)]
    table[19] += frames(320, [j + (80,) for j in jolts19])
    table[19] += frames(324, [(-257, 109, 383, 589, 70), (-359, 181, 281, 661, 58), (-441, 239, 199, 719, 47),
                              (-508, 286, 132, 766, 35), (-561, 324, 79, 804, 24), (-605, 355, 35, 835, 12),
                              (-640, 380, 0, 860, 0)])
    table[21] = burst([(f, reflect(rect), opacity * 9 // 8) for f, rect, opacity in entry19])
    table[21] += [(f, f) + reflect(drift19(f)) + (nearest(90 - (f - 240) * 10 / 79),) for f in range(241, 320)]
    table[21] += frames(320, [reflect(j) + (80,) for j in jolts19])
    table[21] += frames(324, [(257, -109, 897, 371, 70), (359, -181, 999, 299, 58), (441, -239, 1081, 241, 47),
                              (508, -286, 1148, 194, 36), (561, -324, 1201, 156, 25), (605, -355, 1245, 125, 12),
                              (640, -380, 1280, 100, 0)])

    # The burst out of the stage centre, faster towards the end.
    table[12] = burst([(393, (135, 50, 455, 290), 0), (398, (13, -52, 483, 301), 31),
                       (404, (-201, -239, 449, 249), 69), (409, (-502, -514, 298, 86), 100)])
    table[14] = burst([(386, CENTRE, 30), (392, (127, 123, 616, 490), 55), (398, (160, 212, 819, 706), 79),
                       (403, (295, 423, 1095, 1023), 100)])
    table[16] = burst([(379, CENTRE, 30), (385, (63, 0, 543, 360), 53), (391, (-55, -189, 585, 291), 77),
                       (397, (-215, -527, 585, 73), 100)])
    table[18] = burst([(363, CENTRE, 30), (373, (60, 120, 490, 443), 54), (383, (-94, 172, 447, 578), 78),
                       (392, (-331, 313, 309, 793), 100)])
    table[20] = burst([(350, CENTRE, 30), (361, (155, 28, 585, 351), 54), (372, (210, -124, 750, 281), 78),
                       (382, (371, -374, 1011, 106), 100)])
    table[22] = burst([(338, CENTRE, 30), (349, (159, 115, 586, 435), 54), (360, (219, 150, 752, 550), 78),
                       (371, (409, 271, 1049, 751), 100)])
    table[23] = burst([(326, CENTRE, 30), (337, (78, 58, 502, 376), 54), (349, (-50, -39, 486, 363), 78),
                       (360, (-246, -187, 394, 293), 100)])
    return [table[k] for k in range(24)]


# Per shot: rows, first and last NTSC frame, frame rectangle, first row, last row (rect + opacity).
FULL = (0, 0, 640, 480)
EXPECTED = [
    (8, 415, 427, FULL, (160, 120, 480, 360, 0), (60, -60, 700, 420, 40)),
    (1, 1, 5, FULL, (0, 0, 640, 480, 100), None),
    (1, 6, 10, FULL, (0, 0, 640, 480, 100), None),
    (1, 11, 15, FULL, (0, 0, 640, 480, 100), None),
    (1, 16, 20, FULL, (0, 0, 640, 480, 100), None),
    (1, 21, 25, FULL, (0, 0, 640, 480, 100), None),
    (1, 26, 30, FULL, (0, 0, 640, 480, 100), None),
    (11, 412, 427, FULL, (160, 120, 480, 360, 0), (310, 380, 950, 860, 20)),
    (14, 409, 426, FULL, (160, 120, 480, 360, 0), (-360, -392, 280, 88, 20)),
    (1, 427, 427, FULL, (-360, -392, 280, 88, 20), None),
    (16, 406, 424, FULL, (160, 120, 480, 360, 0), (-598, 253, 202, 853, 30)),
    (99, 31, 129, (0, 130, 640, 350), (640, 260, 1280, 480, 0), (-640, 500, 0, 720, 0)),
    (17, 393, 409, FULL, (135, 50, 455, 290, 0), (-502, -514, 298, 86, 100)),
    (99, 31, 129, (0, 130, 640, 350), (-640, 0, 0, 220, 0), (640, -241, 1280, -21, 0)),
    (18, 386, 403, FULL, (160, 120, 480, 360, 30), (295, 423, 1095, 1023, 100)),
    (102, 129, 230, (160, 0, 480, 480), (320, -480, 640, 0, 0), (-640, 210, -320, 690, 100)),
    (19, 379, 397, FULL, (160, 120, 480, 360, 30), (-215, -527, 585, 73, 100)),
    (102, 129, 230, (160, 0, 480, 480), (2, 480, 322, 960, 0), (960, -210, 1280, 270, 100)),
    (30, 363, 392, FULL, (160, 120, 480, 360, 30), (-331, 313, 309, 793, 100)),
    (101, 230, 330, FULL, (600, -440, 1240, 40, 0), (-640, 380, 0, 860, 0)),
    (33, 350, 382, FULL, (160, 120, 480, 360, 30), (371, -374, 1011, 106, 100)),
    (101, 230, 330, FULL, (-600, 440, 40, 920, 0), (640, -380, 1280, 100, 0)),
    (34, 338, 371, FULL, (160, 120, 480, 360, 30), (409, 271, 1049, 751, 100)),
    (35, 326, 360, FULL, (160, 120, 480, 360, 30), (-246, -187, 394, 293, 100)),
]


def check(tables):
    total = 0
    for k, (rows, (count, first, last, _, head, tail)) in enumerate(zip(tables, EXPECTED)):
        assert len(rows) == count, (k, len(rows), count)
        assert rows[0][0] == first and rows[-1][1] == last, (k, rows[0], rows[-1])
        assert rows[0][2:] == head, (k, rows[0])
        assert rows[-1][2:] == (tail or head), (k, rows[-1])
        for previous, row in zip(rows, rows[1:]):
            assert row[0] == previous[1] + 1, (k, previous, row)
        for row in rows:
            assert row[0] <= row[1] and 0 <= row[6] <= 100, (k, row)
        total += count
    assert total == 846, total


def main():
    tables = shots()
    check(tables)
    lines = ["// Written by ShakeHardRows.py: the 24 shot tables of ShakeHard. Do not edit.", ""]
    for k, rows in enumerate(tables):
        lines.append(f"constexpr ShakeKeyRow kShot{k}[] = {{")
        lines += [f"    {{{', '.join(str(v) for v in row)}}}," for row in rows]
        lines.append("};")
    lines.append("")
    lines.append("constexpr ShakeShot kShots[] = {")
    for k, (_, expected) in enumerate(zip(tables, EXPECTED)):
        rect = expected[3]
        lines.append(f"    {{kShot{k}, std::size(kShot{k}), {{{', '.join(str(v) for v in rect)}}}}},")
    lines.append("};")
    with open(sys.argv[1], "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
