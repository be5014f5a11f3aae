#!/usr/bin/python3
"""Drives the calculator the way a screen-reader user does: through the AT-SPI bus only.

Usage: atspi_keypad.py ORVIK_BINARY

Expects a running X server (DISPLAY) and a private session bus on which the AT-SPI bus can be
activated. Starts the program with Qt's AT-SPI bridge forced on, presses keys by the accessible
actions of the push buttons found by name, reads the display through the text interface, tries
to edit it as a tool could and ends the program through the File menu's Exit item. A screen reader speaks a change when the
program sends an event for it, so the events are checked too.
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

TIMEOUT = 20.0

# Key names a screen reader speaks, and the display text each press must leave.
KEYS = [
    ("One", "1"),
    ("Two", "12"),
    ("Plus", "12"),
    ("Three", "3"),
    ("Equals", "15"),
]


# Every event a screen reader would get, as (type, source name, text or None).
EVENTS = []


def record(event):
    data = event.any_data if isinstance(event.any_data, str) else None
    EVENTS.append((event.type, event.source.name if event.source else None, data))


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe, timeout=TIMEOUT):
    """Polls probe() until it returns something truthy; fails with `what` on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        # Events arrive through the main loop; let them in before each look.
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            value = probe()
        except Exception:  # an object may vanish or not be exported yet between two polls
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            fail("timed out waiting for " + what)
        time.sleep(0.05)


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find(root, role, name):
    return pyatspi.findDescendant(root, lambda n: n.getRole() == role and n.name == name)


def live(accessible):
    # libatspi caches names, descriptions and states; a check must see what the program says now.
    accessible.clear_cache()
    return accessible


def display_text(display):
    text = display.queryText()
    return text.getText(0, text.characterCount)


def clipboard_text():
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True,
                            text=True, timeout=TIMEOUT, check=False)
    return result.stdout


# The calls a tool could make to change the display, whether or not it is offered an editable text.
EDITS = [
    ("setTextContents", lambda display: Atspi.EditableText.set_text_contents(display, "999")),
    ("insertText", lambda display: Atspi.EditableText.insert_text(display, 0, "9", 1)),
    ("deleteText", lambda display: Atspi.EditableText.delete_text(display, 0, 1)),
]


def check_display_is_locked(display, shown):
    """The display offers no editable text; edits sent regardless leave the engine's text."""
    if "EditableText" in display.get_interfaces():
        fail("the display offers an editable text")
    try:
        display.queryEditableText()
        fail("the display hands out an editable-text interface")
    except NotImplementedError:
        pass
    if live(display).getState().contains(pyatspi.STATE_EDITABLE):
        fail("the display is announced as editable")
    for name, edit in EDITS:
        # Qt's bridge answers these calls itself, so only the text shows whether they took effect.
        edit(display)
        if display_text(display) != shown:
            fail("%s changed the display to %r" % (name, display_text(display)))

    # Reading, selecting and copying are left to every tool.
    text = display.queryText()
    text.addSelection(0, len(shown))
    wait_for("the selection of the display", lambda: text.getSelection(0) == (0, len(shown)))
    Atspi.EditableText.copy_text(display, 0, len(shown))
    wait_for("%r on the clipboard" % shown, lambda: clipboard_text() == shown)
    text.removeSelection(0)


def press(button):
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail("%r offers no Press action, only %r" % (button.name, names))
    action.doAction(names.index("Press"))


def main():
    if len(sys.argv) != 2:
        fail("usage: atspi_keypad.py ORVIK_BINARY")
    pyatspi.Registry.registerEventListener(
        record, "object:text-changed:insert", "object:property-change:accessible-description")
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    program = subprocess.Popen([sys.argv[1]], env=env, stdin=subprocess.DEVNULL)
    try:
        app = wait_for("the program on the AT-SPI bus", lambda: application_of(program.pid))
        frame = wait_for("the main window", lambda: find(app, pyatspi.ROLE_FRAME, "Calculator"))
        display = wait_for("the display", lambda: find(frame, pyatspi.ROLE_TEXT, "Display"))
        memory = find(frame, pyatspi.ROLE_LABEL, "Memory")
        if memory is None:
            fail("no label named 'Memory'")
        if not live(display).getState().contains(pyatspi.STATE_READ_ONLY):
            fail("the display is not announced as read-only")
        if display_text(display) != "0":
            fail("the display starts with %r, not '0'" % display_text(display))

        for name, expected in KEYS:
            button = find(frame, pyatspi.ROLE_PUSH_BUTTON, name)
            if button is None:
                fail("no push button named %r" % name)
            press(button)
            wait_for("%r after %s" % (expected, name), lambda: display_text(display) == expected)
        wait_for("the display's announcement of 15",
                 lambda: ("object:text-changed:insert", "Display", "15") in EVENTS)
        print("display reads", display_text(display))

        check_display_is_locked(display, "15")
        # The next key goes on from the text on screen, which is the engine's.
        for name in ["Plus", "Three", "Equals"]:
            press(find(frame, pyatspi.ROLE_PUSH_BUTTON, name))
        wait_for("'18' after + 3 =", lambda: display_text(display) == "18")

        # The memory indicator shows only "M"; its description says what that means.
        for name, description in [
            ("Memory store", "Memory stored"),
            ("Memory clear", "Memory empty"),
        ]:
            del EVENTS[:]
            press(find(frame, pyatspi.ROLE_PUSH_BUTTON, name))
            wait_for("memory description %r" % description,
                     lambda: live(memory).description == description)
            wait_for("the announcement of the memory description",
                     lambda: ("object:property-change:accessible-description", "Memory", None)
                     in EVENTS)

        # The keys that are never shown must not be offered to a screen reader either.
        for name in ["Reciprocal", "Backspace"]:
            hidden = find(frame, pyatspi.ROLE_PUSH_BUTTON, name)
            if hidden is not None and live(hidden).getState().contains(pyatspi.STATE_SHOWING):
                fail("the hidden key %r is showing" % name)

        exit_item = find(frame, pyatspi.ROLE_MENU_ITEM, "Exit")
        if exit_item is None:
            fail("no menu item named 'Exit'")
        exit_item.queryAction().doAction(0)
        try:
            status = program.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            fail("File > Exit did not end the program")
        if status != 0:
            fail("the program ended with status %d" % status)
    finally:
        if program.poll() is None:
            program.kill()
            program.wait()
    print("PASS")


if __name__ == "__main__":
    main()
