# SPDX-License-Identifier: GPL-3.0-or-later
"""e2e_check.py KIND A [B]: compares or inspects screenshots (P6 PPM) of the
240x320 window (or of the window shown twice enlarged) for the end-to-end
tests. Exits 0 when the check holds, 1 when not; the measuring kinds print
what they measure. The position and track kinds take plain-size shots."""
import sys


def load(path):
    data = open(path, 'rb').read()
    parts, pos = [], 0
    while len(parts) < 4:  # magic, width, height, maxval
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        parts.append(data[start:pos])
    w, h, maxval = int(parts[1]), int(parts[2]), int(parts[3])
    if maxval > 255:  # two bytes a sample: keep the high ones
        data = data[pos + 1:pos + 1 + 6 * w * h][0::2]
        return w, h, data
    return w, h, data[pos + 1:pos + 1 + 3 * w * h]


def scale(image):  # 1, or 2 for a window shown enlarged
    return image[0] // 240


def rows(image, top, bottom):  # window rows top..bottom-1, in the window's own pixels
    w, h, px = image
    s = scale(image)
    return px[3 * w * top * s:3 * w * bottom * s]


def pixel(image, x, y):
    w, h, px = image
    i = 3 * (w * y + x)
    return px[i:i + 3]


RED, BLUE = b'\xff\x00\x00', b'\x00\x00\xff'


def marker_pixels(image):
    """The pure red and blue pixels above the status panel: the position
    marker's ring (it blinks between the two) and its blue arrow."""
    w = image[0]
    return [(x, y) for y in range(242) for x in range(w) if pixel(image, x, y) in (RED, BLUE)]


def red_squares(image):
    """Solid 4x4 blocks of pure red above the status panel: track points.
    The marker's ring is three pixels wide and holds none."""
    w = image[0]
    red = {(x, y) for y in range(242) for x in range(w) if pixel(image, x, y) == RED}
    return sum(1 for (x, y) in red
               if all((x + dx, y + dy) in red for dx in range(4) for dy in range(4)))


def main():
    kind, a = sys.argv[1], load(sys.argv[2])
    b = load(sys.argv[3]) if len(sys.argv) > 3 and kind != 'size' else None
    if kind == 'size':           # 240x320, times the scale factor given
        s = int(sys.argv[3])
        return a[:2] == (240 * s, 320 * s)
    if kind == 'map-differs':    # the map area differs
        return rows(a, 0, 294) != rows(b, 0, 294)
    if kind == 'map-same':
        return rows(a, 0, 294) == rows(b, 0, 294)
    if kind == 'bar-differs':    # the tool bar differs
        return rows(a, 294, 320) != rows(b, 294, 320)
    if kind == 'same':
        return a[2] == b[2]
    if kind == 'colourful':      # a drawn map: many colours in the map area
        px = rows(a, 0, 294)
        return len({px[i:i + 3] for i in range(0, len(px), 3)}) >= 4
    if kind == 'loading':        # the red loading bar at (10, 134)
        s = scale(a)
        return pixel(a, 15 * s, 140 * s) in (RED, BLUE)
    if kind == 'doubled':        # B's map area is A's (at scale 1) with every pixel doubled
        return all(pixel(b, 2 * x + dx, 2 * y + dy) == pixel(a, x, y)
                   for y in range(294) for x in range(240) for dx in (0, 1) for dy in (0, 1))
    if kind == 'panel':          # the status panel: a blue line on rows 242-243, white below
        return (all(pixel(a, x, y) == BLUE for x in range(240) for y in (242, 243))
                and pixel(a, 239, 290) == b'\xff\xff\xff')
    if kind == 'marker':         # prints the marker's centre: x y pixels
        found = marker_pixels(a)
        if len(found) < 40:
            return False
        print('%d %d %d' % (sum(x for x, _ in found) // len(found), sum(y for _, y in found) // len(found),
                            len(found)))
        return True
    if kind == 'track-squares':  # prints the number of track point squares
        print(red_squares(a))
        return True
    sys.exit(2)


sys.exit(0 if main() else 1)
