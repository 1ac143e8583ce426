#!/usr/bin/python3
"""What the secrets' X server test asks of an assistive tool.

  listen STATUS NAME
                  hears every event of every application on the accessibility bus and, five
                  times a second, writes to STATUS one line: "events N longest L inserted I
                  deleted D answer A", where L is the longest text any event carried, I and D the
                  characters that the text-changed events of the object named NAME said were
                  inserted and deleted, and A the length of what that object answered, at its
                  first insertion, when asked for all of its text (-1 until then)
  manage LOG      a clipboard manager as desktops run one: it owns CLIPBOARD_MANAGER, and when a
                  program that owns the clipboard asks it to save it (SAVE_TARGETS, as Qt asks
                  when it exits) it takes the clipboard's text and serves it on; it writes "ready"
                  to LOG, then "saved N" for each save of N bytes
"""
import os
import signal
import sys


def listen(status, name):
    import pyatspi
    from gi.repository import GLib

    heard = {"events": 0, "longest": 0, "inserted": 0, "deleted": 0, "answer": -1}

    def on_event(event):
        heard["events"] += 1
        data = event.any_data
        if isinstance(data, str):
            heard["longest"] = max(heard["longest"], len(data))
        kind = event.type
        if not kind.startswith("object:text-changed"):
            return
        try:
            if event.source.name != name:
                return
        except Exception:  # the object went away before it was asked
            return
        if kind.startswith("object:text-changed:insert"):
            heard["inserted"] += event.detail2
            if heard["answer"] < 0:
                try:
                    heard["answer"] = len(event.source.queryText().getText(0, -1))
                except Exception:  # the field went away before it was asked
                    pass
        elif kind.startswith("object:text-changed:delete"):
            heard["deleted"] += event.detail2

    def write():
        line = " ".join(f"{key} {value}" for key, value in heard.items())
        with open(status + ".new", "w") as out:
            out.write(line + "\n")
        os.replace(status + ".new", status)
        return True

    pyatspi.Registry.registerEventListener(on_event, "object", "window", "focus")
    GLib.timeout_add(200, write)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, lambda: pyatspi.Registry.stop())
    write()
    pyatspi.Registry.start()
    write()


def manage(log_path):
    from Xlib import X, Xatom, display
    from Xlib.protocol import event as xevent

    log = open(log_path, "a", buffering=1)
    screen = display.Display()
    atom = lambda name: screen.intern_atom(name)
    manager, clipboard, save = atom("CLIPBOARD_MANAGER"), atom("CLIPBOARD"), atom("SAVE_TARGETS")
    utf8, targets, held = atom("UTF8_STRING"), atom("TARGETS"), atom("K3YZ_TEST_SAVED")
    window = screen.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    window.set_selection_owner(manager, X.CurrentTime)
    screen.flush()
    log.write("ready\n")
    saved = None

    def answer(request, property):
        notify = xevent.SelectionNotify(time=request.time, requestor=request.requestor,
                                        selection=request.selection, target=request.target,
                                        property=property)
        request.requestor.send_event(notify)
        screen.flush()

    def take_clipboard():
        # The owner's text, before answering it: it waits for the answer, then exits.
        window.convert_selection(clipboard, utf8, held, X.CurrentTime)
        screen.flush()
        while True:
            reply = screen.next_event()
            if reply.type == X.SelectionNotify and reply.requestor == window:
                break
        if reply.property == X.NONE:
            return None
        value = window.get_full_property(held, X.AnyPropertyType)
        return bytes(value.value) if value is not None else None

    while True:
        request = screen.next_event()
        if request.type != X.SelectionRequest:
            continue
        if request.selection == manager and request.target == save:
            saved = take_clipboard()
            if saved is not None:
                window.set_selection_owner(clipboard, X.CurrentTime)
                log.write(f"saved {len(saved)}\n")
            answer(request, request.property)
        elif request.selection == clipboard and saved is not None and request.target == utf8:
            request.requestor.change_property(request.property, utf8, 8, saved)
            answer(request, request.property)
        elif request.selection == clipboard and saved is not None and request.target == targets:
            request.requestor.change_property(request.property, Xatom.ATOM, 32, [targets, utf8])
            answer(request, request.property)
        else:
            answer(request, X.NONE)


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "listen":
        listen(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "manage":
        manage(sys.argv[2])
    else:
        sys.exit(__doc__)
