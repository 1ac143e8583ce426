#!/usr/bin/python3
"""What the X server test asks of the window beyond X11 itself.

  listen              prints, one per line, what an assistive tool hears: "focused ROLE NAME"
                      for every object that takes the focus, "checked NAME 0|1" for every check
                      box whose state changes (fields separated by tabs)
  window APPLICATION  prints the role and name of each of the application's windows, then for
                      every frame ("panel") in it the roles from the window down to it
  frames FRAME...     reads a PNM picture of the window's client area on standard input and
                      checks each frame, given as LEFT,TOP,WIDTH,HEIGHT,CHILD_TOP: its top line
                      runs above its children and is broken by its caption
"""
import sys


def listen():
    import pyatspi

    def heard(event):
        try:
            if event.type.startswith("object:state-changed:focused") and event.detail1:
                fields = ["focused", event.source.getRoleName(), event.source.name]
            elif event.type.startswith("object:state-changed:checked"):
                fields = ["checked", event.source.name, str(event.detail1)]
            else:
                return
        except Exception:  # the object went away before it was asked
            return
        print("\t".join(f.replace("\t", "\\t") for f in fields), flush=True)

    pyatspi.Registry.registerEventListener(
        heard, "object:state-changed:focused", "object:state-changed:checked")
    print("listening", flush=True)
    pyatspi.Registry.start()


def window(application):
    import pyatspi
    import time

    desktop = pyatspi.Registry.getDesktop(0)
    for _ in range(100):
        apps = [desktop.getChildAtIndex(i) for i in range(desktop.childCount)]
        apps = [a for a in apps if a is not None and a.name == application and a.childCount]
        if apps:
            break
        time.sleep(0.1)
    else:
        print(f"no application {application!r} on the accessibility bus")
        return 1

    def walk(node, path):
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            role = child.getRoleName()
            if role == "panel":
                chain = " > ".join(f"{r} {n!r}" if n else r for r, n in path + [(role, child.name)])
                print(f"panel {child.name}: {chain}")
            else:
                walk(child, path + [(role, child.name)])

    for app in apps:
        for i in range(app.childCount):
            top = app.getChildAtIndex(i)
            print(f"window {top.getRoleName()} {top.name}")
            walk(top, [(top.getRoleName(), top.name)])
    return 0


def frames(given):
    data = sys.stdin.buffer.read()
    # P6 (colour) or P5 (grey, which ImageMagick writes for a grey picture), width, height,
    # maximum, then the pixels.
    header = data.split(maxsplit=4)
    channels = {b"P6": 3, b"P5": 1}[header[0]]
    width, height = int(header[1]), int(header[2])
    pixels = header[4][: width * height * channels]

    def pixel(x, y):
        at = (y * width + x) * channels
        return pixels[at : at + channels]

    failures = 0
    for frame in given:
        left, top, w, h, child_top = (int(v) for v in frame.split(","))
        # The window's own colour, in the margin left of the frames.
        background = pixel(2, top + child_top)
        # The frame's first row is the one its upper neighbour's last row shares.
        line = next((y for y in range(top + 1, top + child_top)
                     if pixel(left + 3, y) != background), None)
        where = f"frame at {left},{top}"
        if line is None:
            print(f"{where}: no line above its children (top {top + child_top})")
            failures += 1
            continue
        row = [pixel(x, line) != background for x in range(left, left + w)]
        ends = all(row[2:6]) and all(row[w - 6 : w - 2])
        broken = not all(row[7 : w - 7])
        down = all(pixel(left, y) != background for y in range(line, top + h - 2))
        if ends and broken and down:
            gap = [x for x in range(7, w - 7) if not row[x]]
            print(f"{where}: line at {line - top}, children at {child_top}, "
                  f"broken by the caption from {gap[0]} to {gap[-1]}")
        else:
            print(f"{where}: row {line - top} is no frame line above its children "
                  f"(runs to both ends {ends}, broken by the caption {broken}, "
                  f"left side down {down})")
            failures += 1
    return 1 if failures else 0


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "listen":
        listen()
    elif command == "window":
        sys.exit(window(sys.argv[2]))
    elif command == "frames":
        sys.exit(frames(sys.argv[2:]))
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
