#!/usr/bin/env python3
"""Drops files on an X window as a file manager would, through XDND.

    xdnd_drop.py WINDOW_ID X Y PATH...

X Y is a point of the screen (root coordinates) inside window WINDOW_ID.
The XdndAware window under that point (the top-level window holding
WINDOW_ID, or one inside it) gets the drag: XdndEnter offering
text/uri-list, XdndPosition at the point with the copy action, and once
its XdndStatus accepts, XdndDrop; the selection request is answered with
the files' file:// URIs and the drop ends with XdndFinished. Every step has
a time limit; a failed one is named on stderr and the exit status is 1.
Talks to libX11 through ctypes, so it needs no Python package.
"""
import ctypes
import ctypes.util
import os
import select
import sys
import time
import urllib.parse

STEP_SECONDS = 10
XDND_VERSION = 5

# Xlib's numbers (X.h).
CURRENT_TIME = 0
NONE = 0
PROPERTY_CHANGE_MASK = 1 << 22
PROP_MODE_REPLACE = 0
PROP_MODE_APPEND = 2
XA_ATOM = 4
XA_WINDOW = 33
PROPERTY_NOTIFY = 28
SELECTION_CLEAR = 29
SELECTION_REQUEST = 30
SELECTION_NOTIFY = 31
CLIENT_MESSAGE = 33

Window = ctypes.c_ulong
Atom = ctypes.c_ulong
Time = ctypes.c_ulong
DisplayP = ctypes.c_void_p


class ClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", DisplayP), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class SelectionRequestEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", DisplayP), ("owner", Window), ("requestor", Window), ("selection", Atom),
                ("target", Atom), ("property", Atom), ("time", Time)]


class SelectionEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", DisplayP), ("requestor", Window), ("selection", Atom), ("target", Atom),
                ("property", Atom), ("time", Time)]


class PropertyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", DisplayP), ("window", Window), ("atom", Atom), ("time", Time),
                ("state", ctypes.c_int)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessageEvent), ("request", SelectionRequestEvent),
                ("selection", SelectionEvent), ("property", PropertyEvent), ("pad", ctypes.c_long * 24)]


class ErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", DisplayP), ("resourceid", ctypes.c_ulong),
                ("serial", ctypes.c_ulong), ("error_code", ctypes.c_ubyte), ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


class DropFailed(Exception):
    pass


class TimedOut(DropFailed):
    pass


def load_xlib():
    name = ctypes.util.find_library("X11") or "libX11.so.6"
    x = ctypes.CDLL(name)
    x.XOpenDisplay.restype = DisplayP
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = Window
    x.XDefaultRootWindow.argtypes = [DisplayP]
    x.XInternAtom.restype = Atom
    x.XInternAtom.argtypes = [DisplayP, ctypes.c_char_p, ctypes.c_int]
    x.XGetAtomName.restype = ctypes.c_void_p
    x.XGetAtomName.argtypes = [DisplayP, Atom]
    x.XCreateSimpleWindow.restype = Window
    x.XCreateSimpleWindow.argtypes = [DisplayP, Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                      ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
    x.XSelectInput.argtypes = [DisplayP, Window, ctypes.c_long]
    x.XChangeProperty.argtypes = [DisplayP, Window, Atom, Atom, ctypes.c_int, ctypes.c_int, ctypes.c_void_p,
                                  ctypes.c_int]
    x.XGetWindowProperty.argtypes = [DisplayP, Window, Atom, ctypes.c_long, ctypes.c_long, ctypes.c_int, Atom,
                                     ctypes.POINTER(Atom), ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                     ctypes.POINTER(ctypes.c_void_p)]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XTranslateCoordinates.argtypes = [DisplayP, Window, Window, ctypes.c_int, ctypes.c_int,
                                        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                        ctypes.POINTER(Window)]
    x.XQueryTree.argtypes = [DisplayP, Window, ctypes.POINTER(Window), ctypes.POINTER(Window),
                             ctypes.POINTER(ctypes.POINTER(Window)), ctypes.POINTER(ctypes.c_uint)]
    x.XSetSelectionOwner.argtypes = [DisplayP, Atom, Window, Time]
    x.XGetSelectionOwner.restype = Window
    x.XGetSelectionOwner.argtypes = [DisplayP, Atom]
    x.XSendEvent.argtypes = [DisplayP, Window, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
    x.XNextEvent.argtypes = [DisplayP, ctypes.POINTER(Event)]
    x.XPending.argtypes = [DisplayP]
    x.XFlush.argtypes = [DisplayP]
    x.XSync.argtypes = [DisplayP, ctypes.c_int]
    x.XConnectionNumber.argtypes = [DisplayP]
    x.XDestroyWindow.argtypes = [DisplayP, Window]
    x.XCloseDisplay.argtypes = [DisplayP]
    return x


class Drag:
    def __init__(self, paths):
        self.x = load_xlib()
        # X errors (a window that went away) become a failed step, not an exit.
        self.errors = []
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, DisplayP, ctypes.POINTER(ErrorEvent))
        self.handler = handler_type(self.on_error)
        self.x.XSetErrorHandler(self.handler)
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            raise DropFailed("cannot open the display %r" % os.environ.get("DISPLAY"))
        self.root = self.x.XDefaultRootWindow(self.display)
        self.atoms = {}
        self.source = self.x.XCreateSimpleWindow(self.display, self.root, -10, -10, 1, 1, 0, 0, 0)
        self.x.XSelectInput(self.display, self.source, PROPERTY_CHANGE_MASK)
        self.uri_list = "".join(file_uri(p) + "\r\n" for p in paths).encode("ascii")
        self.target = self.proxy = NONE
        self.version = XDND_VERSION
        self.sent_data = False

    def on_error(self, _display, error):
        self.errors.append("X error %d (request %d) on 0x%x" %
                           (error.contents.error_code, error.contents.request_code, error.contents.resourceid))
        return 0

    def atom(self, name):
        if name not in self.atoms:
            self.atoms[name] = self.x.XInternAtom(self.display, name.encode(), False)
        return self.atoms[name]

    def atom_name(self, atom):
        if atom == NONE:
            return "None"
        text = self.x.XGetAtomName(self.display, atom)
        if not text:
            return "atom %d" % atom
        name = ctypes.string_at(text).decode("latin-1")
        self.x.XFree(text)
        return name

    def property(self, window, name, kind):
        """The 32-bit values of property NAME of WINDOW, or None when it has none."""
        actual, fmt = Atom(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = self.x.XGetWindowProperty(self.display, window, self.atom(name), 0, 64, False, kind,
                                           ctypes.byref(actual), ctypes.byref(fmt), ctypes.byref(count),
                                           ctypes.byref(after), ctypes.byref(data))
        if status != 0 or actual.value == NONE:
            return None
        values = []
        if fmt.value == 32 and data.value:
            values = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
        if data.value:
            self.x.XFree(data)
        return values

    def server_time(self):
        """A timestamp from the server: the time of a change to our own window."""
        self.x.XChangeProperty(self.display, self.source, self.atom("WM_NAME"), self.atom("STRING"), 8,
                               PROP_MODE_APPEND, None, 0)
        event = self.wait("the server's time", lambda e: e.type == PROPERTY_NOTIFY
                          and e.property.window == self.source)
        return event.property.time

    def parent(self, window):
        root, parent = Window(), Window()
        children, count = ctypes.POINTER(Window)(), ctypes.c_uint()
        if not self.x.XQueryTree(self.display, window, ctypes.byref(root), ctypes.byref(parent),
                                 ctypes.byref(children), ctypes.byref(count)):
            return NONE
        if children:
            self.x.XFree(children)
        return parent.value

    def find_target(self, window, x, y):
        """The XdndAware window at root point (x, y), which must hold or be
        held by WINDOW; sets target, proxy (where messages go) and version."""
        path = []
        current = self.root
        while True:
            wx, wy, child = ctypes.c_int(), ctypes.c_int(), Window()
            if not self.x.XTranslateCoordinates(self.display, self.root, current, x, y, ctypes.byref(wx),
                                                ctypes.byref(wy), ctypes.byref(child)):
                raise DropFailed("cannot find the window at %d,%d" % (x, y))
            if child.value == NONE:
                break
            current = child.value
            path.append(current)
        if not path:
            raise DropFailed("no window at %d,%d: only the root window is there" % (x, y))
        ancestors = []
        up = window
        while up not in (NONE, self.root):
            ancestors.append(up)
            up = self.parent(up)
        if window not in path and not set(ancestors) & set(path):
            raise DropFailed("window 0x%x is not at %d,%d (the windows there: %s)" %
                             (window, x, y, " ".join("0x%x" % w for w in path)))
        for candidate in path:
            aware = self.property(candidate, "XdndAware", XA_ATOM)
            if aware:
                self.target = candidate
                self.version = min(XDND_VERSION, aware[0])
                break
        else:
            raise DropFailed("no window at %d,%d takes drops (none of %s has XdndAware)" %
                             (x, y, " ".join("0x%x" % w for w in path)))
        if self.version < 3:
            raise DropFailed("window 0x%x speaks XDND version %d, older than 3" % (self.target, self.version))
        self.proxy = self.target
        proxy = self.property(self.target, "XdndProxy", XA_WINDOW)
        if proxy:
            # A proxy counts only when it names itself as its own proxy.
            if self.property(proxy[0], "XdndProxy", XA_WINDOW) != [proxy[0]]:
                raise DropFailed("window 0x%x names 0x%x as its XdndProxy, which does not name itself" %
                                 (self.target, proxy[0]))
            self.proxy = proxy[0]

    def send(self, name, *values):
        """Client message NAME to the target (through its proxy): the source
        window, then values for data.l[1] onwards."""
        event = Event()
        event.client.type = CLIENT_MESSAGE
        event.client.window = self.target
        event.client.message_type = self.atom(name)
        event.client.format = 32
        data = (self.source,) + values
        for i in range(5):
            event.client.l[i] = data[i] if i < len(data) else 0
        if not self.x.XSendEvent(self.display, self.proxy, False, 0, ctypes.byref(event)):
            raise DropFailed("cannot send %s to 0x%x" % (name, self.proxy))
        self.x.XFlush(self.display)

    def answer_request(self, request):
        """Gives the requestor of our selection the URIs, or refuses."""
        reply = Event()
        reply.selection.type = SELECTION_NOTIFY
        reply.selection.requestor = request.requestor
        reply.selection.selection = request.selection
        reply.selection.target = request.target
        reply.selection.time = request.time
        reply.selection.property = NONE
        prop = request.property or request.target
        if request.selection == self.atom("XdndSelection"):
            if request.target == self.atom("text/uri-list"):
                self.x.XChangeProperty(self.display, request.requestor, prop, request.target, 8,
                                       PROP_MODE_REPLACE, self.uri_list, len(self.uri_list))
                reply.selection.property = prop
                self.sent_data = True
            elif request.target == self.atom("TARGETS"):
                offered = (Atom * 2)(self.atom("TARGETS"), self.atom("text/uri-list"))
                self.x.XChangeProperty(self.display, request.requestor, prop, XA_ATOM, 32, PROP_MODE_REPLACE,
                                       offered, 2)
                reply.selection.property = prop
        self.x.XSendEvent(self.display, request.requestor, False, 0, ctypes.byref(reply))
        self.x.XFlush(self.display)

    def wait(self, what, wanted, seconds=STEP_SECONDS):
        """The first event for which wanted(event) holds, answering selection
        requests meanwhile; DropFailed after the time limit."""
        deadline = time.monotonic() + seconds
        event = Event()
        while True:
            while self.x.XPending(self.display):
                self.x.XNextEvent(self.display, ctypes.byref(event))
                if event.type == SELECTION_REQUEST:
                    self.answer_request(event.request)
                elif event.type == SELECTION_CLEAR and event.property.window == self.source:
                    raise DropFailed("another client took XdndSelection while waiting for %s" % what)
                if wanted(event):
                    return event
            if self.errors:
                raise DropFailed("%s while waiting for %s" % (self.errors[0], what))
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimedOut("no %s within %g s" % (what, seconds))
            self.x.XFlush(self.display)
            select.select([self.x.XConnectionNumber(self.display)], [], [], min(left, 0.2))

    def message(self, event, name):
        return (event.type == CLIENT_MESSAGE and event.client.message_type == self.atom(name)
                and event.client.window == self.source)

    def drop(self, window, x, y):
        self.find_target(window, x, y)
        stamp = self.server_time()
        self.x.XSetSelectionOwner(self.display, self.atom("XdndSelection"), self.source, stamp)
        if self.x.XGetSelectionOwner(self.display, self.atom("XdndSelection")) != self.source:
            raise DropFailed("cannot own XdndSelection")
        uri_type = self.atom("text/uri-list")
        copy = self.atom("XdndActionCopy")
        self.send("XdndEnter", self.version << 24, uri_type)
        # The target may answer an early position before it has read the
        # data: positions are sent again until one is accepted.
        status = None
        deadline = time.monotonic() + STEP_SECONDS
        while status is None or not status.client.l[1] & 1:
            left = deadline - time.monotonic()
            if left <= 0:
                self.send("XdndLeave")
                raise DropFailed("window 0x%x refused the files at %d,%d (XdndStatus %s, action %s)" %
                                 (self.target, x, y, "none" if status is None else "not accepting",
                                  "-" if status is None else self.atom_name(status.client.l[4])))
            self.send("XdndPosition", 0, (x << 16) | y, stamp, copy)
            try:
                status = self.wait("XdndStatus", lambda e: self.message(e, "XdndStatus"), min(left, 1))
            except TimedOut:
                pass
        self.send("XdndDrop", 0, stamp)
        finished = self.wait("XdndFinished after XdndDrop", lambda e: self.message(e, "XdndFinished"))
        if not self.sent_data:
            raise DropFailed("window 0x%x finished the drop without asking for the files" % self.target)
        if self.version >= 5 and not finished.client.l[1] & 1:
            raise DropFailed("window 0x%x did not take the drop (XdndFinished not accepted)" % self.target)
        self.x.XDestroyWindow(self.display, self.source)
        self.x.XSync(self.display, False)
        self.x.XCloseDisplay(self.display)


def file_uri(path):
    """file:// and the absolute path, percent-encoded byte by byte in UTF-8."""
    return "file://" + urllib.parse.quote(os.path.abspath(path).encode("utf-8"), safe="/")


def main(argv):
    if len(argv) < 5:
        sys.stderr.write("usage: xdnd_drop.py WINDOW_ID X Y PATH...\n")
        return 2
    try:
        window = int(argv[1], 0)
        x, y = int(argv[2]), int(argv[3])
    except ValueError:
        sys.stderr.write("xdnd_drop.py: WINDOW_ID, X and Y are numbers\n")
        return 2
    try:
        Drag(argv[4:]).drop(window, x, y)
    except DropFailed as problem:
        sys.stderr.write("xdnd_drop.py: %s\n" % problem)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
