#!/usr/bin/env python3
"""Checks the include graph of src/ against the layering below.

Fails on
  (a) a loop between files: a .h and its .cpp are one unit (folder and base
      name), and no chain of includes may lead from a unit back to itself;
  (b) an include that runs upward: a folder includes only its own files and
      those of the folders it may use (LAYERS);
  (c) an OS header (<sys/...>, <unistd.h>, <netinet/...>, ...) outside
      platform/os, which is where the program's system calls live;
  (d) a header of the toolkit's Qt backend (platform/ui/*_qt.h): windows and
      controls use the toolkit's own headers;
  (e) in the toolkit's control model (platform/ui, less its Qt backend): a Qt
      header, a header of the backend, or a loop between its units (as in (a)).
      The backend is every *_qt file, the window API it implements (X.h beside
      an X_qt.cpp: windows, window functions, timers...) and uilib.h, the one
      include that gathers model and window API for the program's windows.

  --dot FILE  also writes the folder graph (one node per folder, an edge per
              folder pair with the number of includes) for Graphviz.

The layers, from the top down (LAYERS): a folder may include its own files
and those of the folders listed for it; what those may include in turn is
not implied, each use is listed.

  app             the entry routine and the single copy: may include
                  anything, and nothing includes it
  ui/windows      windows and pages
  ui/controls     custom controls: no window
  ui/async        the windows' workers and their hand-over to the UI thread
  attention, counter
  push            the push link, its frames and the missed-order recovery
  print/engine    intake, jobs, lanes, the engine's ports
  print/devices   USB, socket, network and queue printers
  print/layout    the ESC/POS object and every slip's layout
  print/journal   the print journal and the order book
  api             the signed HTTP client, the order model, parsing, actions
  print/settings  kitchen printer records, goods categories, receipt printer
                  settings
  base, db, helper  the foundation every layer may use: settings store,
                  configuration, logging, shutdown and autostart; the SQLite
                  helpers; text and encoding. The API layer reaches nothing
                  of the program's start or its windows.

One use runs against the layers on purpose: the settings store keeps the
kitchen printers, so the foundation may include the printer record and its
key rule (STORE_RECORDS), which include nothing but the standard library.
"""
import os
import re
import sys
from collections import defaultdict

FOUNDATION = ["base", "db", "helper"]

LAYERS = {
    "app": ["*"],
    "ui/windows": ["ui/controls", "ui/async", "push", "print/engine", "print/journal", "print/devices",
                   "print/layout", "print/settings", "api", "attention", "counter"] + FOUNDATION,
    "ui/controls": ["ui/async", "print/engine", "print/journal", "print/layout", "print/settings", "api",
                    "attention"] + FOUNDATION,
    "ui/async": ["api"] + FOUNDATION,
    "attention": FOUNDATION,
    "counter": FOUNDATION,
    "push": ["print/engine", "print/journal", "print/settings", "api"] + FOUNDATION,
    "print/engine": ["print/journal", "print/devices", "print/layout", "print/settings", "api"] + FOUNDATION,
    "print/devices": ["print/layout", "print/settings", "api"] + FOUNDATION,
    "print/layout": ["print/journal", "print/settings", "api"] + FOUNDATION,
    "print/journal": ["api"] + FOUNDATION,
    "api": ["print/settings"] + FOUNDATION,
    "print/settings": FOUNDATION,
    "base": ["db", "helper"],
    "db": ["base", "helper"],
    "helper": [],
}

STORE_RECORDS = {"src/print/settings/chufangprinter.h", "src/print/settings/chufangprinterdate.h"}

# Headers the build generates into its own folder, and the file each comes from.
GENERATED = {"buildid.h": "src/base/buildid.h.in", "appconfig_defaults.h": "src/base/appconfig_defaults.h.in"}

# Outside the layers: the platform layer and the ESC/POS decoder are used
# through their public headers from anywhere in src/.
OUTSIDE = ("platform/", "escposview/")

OS_HEADER = re.compile(r"^(sys/|arpa/|netinet/|net/|linux/|unistd\.h$|fcntl\.h$|pthread\.h$|dirent\.h$|"
                       r"netdb\.h$|poll\.h$|termios\.h$|dlfcn\.h$|pwd\.h$|grp\.h$|ifaddrs\.h$|syslog\.h$|"
                       r"spawn\.h$|sched\.h$|semaphore\.h$|signal\.h$)")
QT_BACKEND = re.compile(r"^platform/ui/[a-z_]+_qt\.h$")
UI_DIR = "platform/ui"
QT_HEADER = re.compile(r"^Q[A-Za-z]*(/|$)|^Qt[A-Za-z]*/")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(path):
    rel = path[len("src/"):]
    best = None
    for name in LAYERS:
        if rel.startswith(name + "/") and (best is None or len(name) > len(best)):
            best = name
    return best


def unit_of(path):
    stem = path
    for ext in (".h.in", ".cpp", ".h"):
        if stem.endswith(ext):
            return stem[: -len(ext)]
    return stem


def read_graph(root):
    files = []
    for top, _, names in os.walk(os.path.join(root, "src")):
        for name in names:
            if name.endswith((".h", ".cpp", ".h.in")):
                files.append(os.path.relpath(os.path.join(top, name), root))
    edges = []  # (file, included file or header, kind, line)
    for path in sorted(files):
        for number, kind, name in includes_of(root, path):
            if kind == "<":
                edges.append((path, name, "system", number))
            elif name in GENERATED:
                edges.append((path, GENERATED[name], "src", number))
            elif name.startswith(OUTSIDE):
                edges.append((path, name, "outside", number))
            elif os.path.exists(os.path.join(root, "src", name)):
                edges.append((path, "src/" + name, "src", number))
            else:
                edges.append((path, name, "unresolved", number))
    return files, edges


def includes_of(root, path):
    """(line number, '<' or '"', name) of each include of a file."""
    with open(os.path.join(root, path), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield (number, *m.groups())


def find_loops(edges):
    graph = defaultdict(set)
    for src, dst, kind, _ in edges:
        if kind == "src" and unit_of(src) != unit_of(dst):
            graph[unit_of(src)].add(unit_of(dst))
    # Tarjan's strongly connected components, iteratively.
    index, low, on_stack, stack, loops = {}, {}, set(), [], []
    counter = [0]
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, children = work[-1]
            advanced = False
            for child in children:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on_stack.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                    advanced = True
                    break
                if child in on_stack:
                    low[node] = min(low[node], index[child])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    loops.append(sorted(component))
    return loops


def write_dot(edges, out):
    counts = defaultdict(int)
    for src, dst, kind, _ in edges:
        if kind != "src":
            continue
        a, b = layer_of(src), layer_of(dst)
        if a != b:
            counts[(a, b)] += 1
    with open(out, "w", encoding="utf-8") as f:
        f.write("digraph includes {\n  rankdir=TB;\n  node [shape=box];\n")
        for (a, b), n in sorted(counts.items()):
            upward = "*" not in LAYERS.get(a, []) and b not in LAYERS.get(a, []) and not (
                a in FOUNDATION and b == "print/settings")
            style = ' color=red penwidth=2' if upward else ""
            f.write(f'  "{a}" -> "{b}" [label="{n}"{style}];\n')
        f.write("}\n")


def ui_model_faults(root):
    names = sorted(n for n in os.listdir(os.path.join(root, UI_DIR)) if n.endswith((".h", ".cpp")))
    backend = {n for n in names if n.endswith(("_qt.h", "_qt.cpp"))}
    backend |= {n[: -len("_qt.cpp")] + ".h" for n in backend if n.endswith("_qt.cpp")}
    backend.add("uilib.h")
    faults, edges = [], []
    for name in names:
        if name in backend:
            continue
        path = f"{UI_DIR}/{name}"
        for number, kind, included in includes_of(root, path):
            where = f"{path}:{number}"
            if kind == "<" and QT_HEADER.match(included):
                faults.append(f"{where}: Qt header <{included}> in the toolkit's control model")
            elif kind == '"' and included.startswith(UI_DIR + "/"):
                if os.path.basename(included) in backend:
                    faults.append(f"{where}: the toolkit's control model includes its backend \"{included}\"")
                else:
                    edges.append((path, included, "src", number))
    for loop in find_loops(edges):
        faults.append("include loop in the toolkit's control model between " + ", ".join(loop))
    return faults


def main(argv):
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    files, edges = read_graph(root)
    faults = []
    for path in files:
        if layer_of(path) is None:
            faults.append(f"{path}: in no folder of the layering; add its folder to LAYERS")
    for src, dst, kind, line in edges:
        where = f"{src}:{line}"
        if kind == "unresolved":
            faults.append(f"{where}: includes \"{dst}\", which is no file of src/ nor of {', '.join(OUTSIDE)}")
        elif kind == "system" and OS_HEADER.match(dst) and not src.startswith("platform/os/"):
            faults.append(f"{where}: OS header <{dst}> outside platform/os")
        elif kind == "outside" and QT_BACKEND.match(dst):
            faults.append(f"{where}: includes the toolkit's Qt backend \"{dst}\"")
        elif kind == "src":
            a, b = layer_of(src), layer_of(dst)
            if a in FOUNDATION and dst in STORE_RECORDS:
                continue
            if src in STORE_RECORDS and b != a:
                faults.append(f"{where}: a record the settings store keeps includes \"{dst[len('src/'):]}\"")
            elif a and b and a != b and "*" not in LAYERS[a] and b not in LAYERS[a]:
                faults.append(f"{where}: upward include, {a} -> {b} (\"{dst[len('src/'):]}\")")
    for loop in find_loops(edges):
        faults.append("include loop between " + ", ".join(loop))
    faults += ui_model_faults(root)
    if "--dot" in argv:
        write_dot(edges, argv[argv.index("--dot") + 1])
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-includes: {len(faults)} fault(s)")
        return 1
    print(f"check-includes: {len(files)} files, {sum(1 for e in edges if e[2] == 'src')} includes within src/, "
          "no loop, none upward; the toolkit's control model without Qt or loops")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
