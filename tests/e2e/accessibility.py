#!/usr/bin/python3
"""Velmarin as a screen reader sees it through AT-SPI: the roles and names of the main window's
parts, a press of "Add" and "Next record" through their actions and the counter and name that
follow, the file menu opened with Shift+F10 and walked with the arrow keys, the Find dialog and the
field editor.

Runs inside a session bus of its own, under the X server and window manager of the real-window
suite (journey-accessibility.sh starts it):
  accessibility.py VELMARIN ARTIFACT_PREFIX WORK_DIR
Prints PASS or FAIL for each check and ends with "N passed, N failed".
"""

import os
import struct
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

WAIT = 15  # seconds for anything the program is asked to do

binary, artifact_prefix, work = sys.argv[1:4]
results = {"passed": 0, "failed": 0}


def check(name, ok, detail=""):
    if ok:
        print(f"PASS {name}")
        results["passed"] += 1
    else:
        print(f"FAIL {name}: {detail}")
        results["failed"] += 1
    return ok


def wait_for(predicate, seconds=WAIT):
    """Runs the event loop until predicate() gives a true value, and returns that value."""
    end = time.monotonic() + seconds
    while True:
        value = predicate()
        if value or time.monotonic() > end:
            return value
        GLib.MainContext.default().iteration(False)
        time.sleep(0.05)


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "60", *names], check=True)


def descendants(root):
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name):
    for obj in descendants(root):
        if obj.getRoleName() == role and obj.name == name:
            return obj
    return None


def text_of(obj):
    text = obj.queryText()
    return text.getText(0, text.characterCount)


def states(obj):
    return {pyatspi.stateToString(s) for s in obj.getState().getStates()}


def showing(obj):
    return obj is not None and "showing" in states(obj)


def press(obj):
    action = obj.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    if "press" not in names:
        return False
    return action.doAction(names.index("press"))


def contact_file(path, names):
    def field(text, width):
        return text.encode("cp1251").ljust(width, b" ")

    with open(path, "wb") as f:
        f.write(struct.pack("<h", len(names) - 1))
        for name in names:
            f.write(field(name, 50) + field("Street of " + name, 200) + field("123", 20))


# The events a screen reader would hear: (type, name of the source).
HEARD = []


def listen(event):
    if event.source is not None:
        HEARD.append((event.type, event.source.name))


def heard(kind, name):
    return any(t.startswith(kind) and n == name for t, n in HEARD)


def velmarin_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Velmarin":
            return app
    return None


def main():
    # A screen reader turns the bridge on through the bus's status, as Orca does.
    subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path",
                    "/org/a11y/bus", "--method", "org.freedesktop.DBus.Properties.Set",
                    "org.a11y.Status", "IsEnabled", "<true>"], check=True,
                   stdout=subprocess.DEVNULL)

    home = os.path.join(work, "home")
    os.makedirs(os.path.join(home, "runtime"), mode=0o700)
    path = os.path.join(work, "two.vmr")
    contact_file(path, ["Ann", "Zed"])
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_RUNTIME_DIR=os.path.join(home, "runtime"), LANG="C.UTF-8",
               QT_QPA_PLATFORM="xcb")
    log = open(artifact_prefix + "-program.log", "wb")
    program = subprocess.Popen([binary, path], env=env, stdout=log, stderr=log, cwd=work)
    # run.sh ends what a journey left running, by the ids in this file.
    with open(os.path.join(work, "pids"), "a") as pids:
        pids.write(f"{program.pid}\n")
    for kind in ["object:property-change:accessible-name", "object:text-changed",
                 "object:state-changed:focused"]:
        pyatspi.Registry.registerEventListener(listen, kind)
    try:
        run_checks()
        subprocess.run(["import", "-window", "root", artifact_prefix + "-end.png"], check=False)
    finally:
        program.kill()
        program.wait()


def run_checks():
    app = wait_for(velmarin_app)
    if not check("the program is on the accessibility bus", app is not None,
                 "no application named Velmarin"):
        return
    window = wait_for(lambda: find(app, "frame", "Velmarin"))
    if not check("the main window is a frame named Velmarin", window is not None,
                 [(o.getRoleName(), o.name) for o in descendants(app)]):
        return

    for name in ["Add", "Delete", "Find", "Previous record", "Next record", "Minimise", "Close"]:
        button = find(window, "push button", name)
        actions = []
        if button is not None:
            action = button.queryAction()
            actions = [action.getName(i).lower() for i in range(action.nActions)]
        check(f'"{name}" is a push button with a press action',
              button is not None and "press" in actions,
              f"found {button and button.getRoleName()} with actions {actions}")

    for name, text in [("Name", "Ann"), ("Address", "Street of Ann"), ("Telephone", "123")]:
        field = find(window, "label", name)
        check(f'"{name}" reads "{text}"', field is not None and text_of(field) == text,
              field and repr(text_of(field)))
    counter = find(window, "label", "Record 1 of 2")
    check('the counter reads "Record 1 of 2"', counter is not None,
          [o.name for o in descendants(window) if o.getRoleName() == "label"])

    # Pressing through the action runs the click's command: the new record, between Ann and Zed,
    # is the second of three. A screen reader hears of the changes.
    press(find(window, "push button", "Add"))
    counter = wait_for(lambda: find(window, "label", "Record 2 of 3"))
    name = find(window, "label", "Name")
    check('"Add" pressed through its action: the counter reads "Record 2 of 3"',
          counter is not None and text_of(name) == "New Name",
          f"labels {[o.name for o in descendants(window) if o.getRoleName() == 'label']}, "
          f"name {text_of(name)!r}")
    check("the counter's new name is announced",
          wait_for(lambda: heard("object:property-change:accessible-name", "Record 2 of 3")),
          f"heard {HEARD}")
    check("the new text of the name is announced",
          wait_for(lambda: heard("object:text-changed", "Name")), f"heard {HEARD}")
    press(find(window, "push button", "Next record"))
    check('"Next record" pressed: "Record 3 of 3", the name reads "Zed"',
          wait_for(lambda: find(window, "label", "Record 3 of 3")) is not None
          and wait_for(lambda: text_of(name) == "Zed"), repr(text_of(name)))

    # The file menu from the keyboard: Shift+F10, the highlight moved with Down, Esc.
    win = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Velmarin$"],
                         capture_output=True, text=True).stdout.split()
    subprocess.run(["xdotool", "windowactivate", "--sync", win[0]], check=False)
    keys("shift+F10")
    menu = wait_for(lambda: (m := find(app, "popup menu", "File menu")) and showing(m) and m)
    if check("Shift+F10 opens the file menu, a popup menu", menu is not None,
             [(o.getRoleName(), o.name) for o in descendants(app)]):
        items = [menu.getChildAtIndex(i) for i in range(menu.childCount)]
        check("its items are menu items New, Open, Save, Save As, Exit",
              [(i.getRoleName(), i.name) for i in items]
              == [("menu item", n) for n in ["New", "Open", "Save", "Save As", "Exit"]],
              [(i.getRoleName(), i.name) for i in items])
        check('"New" is the selected item', wait_for(lambda: "selected" in states(items[0])),
              sorted(states(items[0])))
        keys("Down")
        check('Down selects "Open"', wait_for(lambda: "selected" in states(items[1]))
              and "selected" not in states(items[0]), sorted(states(items[1])))
        check('a screen reader is told that "Open" has the focus',
              wait_for(lambda: heard("object:state-changed:focused", "Open")), f"heard {HEARD}")
        keys("Escape")
        check("Esc closes the menu", wait_for(lambda: not showing(menu)), sorted(states(menu)))

    # The Find dialog: its box and check box carry their names.
    press(find(window, "push button", "Find"))
    dialog = wait_for(lambda: (d := find(app, "frame", "Find")) and showing(d) and d)
    if check('"Find" pressed opens the Find dialog', dialog is not None,
             [(o.getRoleName(), o.name) for o in descendants(app)]):
        check('its box is text named "Search string"',
              find(dialog, "text", "Search string") is not None,
              [(o.getRoleName(), o.name) for o in descendants(dialog)])
        check('its check box is named "Start from first record"',
              find(dialog, "check box", "Start from first record") is not None,
              [(o.getRoleName(), o.name) for o in descendants(dialog)])
        press(find(dialog, "push button", "Cancel"))
        check('"Cancel" pressed closes it', wait_for(lambda: not showing(dialog)))

    # The field editor's box is named after the field it edits.
    subprocess.run(["xdotool", "windowactivate", "--sync", win[0]], check=False)
    keys("t")
    editor = wait_for(lambda: (e := find(app, "frame", "Field editor")) and showing(e) and e)
    box = editor and find(editor, "text", "Telephone")
    check('T opens the field editor, its box named "Telephone"', box is not None,
          editor and [(o.getRoleName(), o.name) for o in descendants(editor)])
    keys("Escape")


main()
print(f"{results['passed']} passed, {results['failed']} failed")
sys.exit(1 if results["failed"] else 0)
