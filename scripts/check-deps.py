#!/usr/bin/env python3
"""Checks that the libraries call one way: check-deps.py BUILD_DIR [--self-test].

Reads the build graph that CMake writes (BUILD_DIR/velmora-graph.txt: every target of the tree with its
folder, sources, include folders and links) and the sources themselves, and fails when
- a file of a target includes a header of a library the target does not reach through its links
  (public headers: its links and what they link publicly; the internal headers of a deliverable's
  src/: only its own code and what links its objects, DELIVERABLE_objects, directly);
- the links between the libraries have a cycle;
- a program links a deliverable's objects and also, through another library, the deliverable's
  shared library (two copies of its code and state in one process);
- a folder's code includes a header of a folder in a layer above its own (the layers, lowest first:
  platform, foundation, engines, devices and filters, model, TransitionPlugins, capture, authoring
  (whose workflow core drives the capture packages), picker, app, remote and launchers; tools,
  examples and bench may use them all, and a test may use tools);
- one include prefix (the folder name under include/) is served by two deliverable folders, so the
  prefix no longer names the one library that owns it.
Each fault is printed with the file and line, or the chain of links. --self-test first shows on small
made-up trees, and on the real graph with an added back-edge, that each kind of fault is found.
"""
import os
import re
import sys
import tempfile

LIBRARY_TYPES = {"SHARED_LIBRARY", "MODULE_LIBRARY", "OBJECT_LIBRARY", "INTERFACE_LIBRARY", "STATIC_LIBRARY"}
CODE_SUFFIXES = (".h", ".hpp", ".c", ".cc", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')

# The layers of the tree by top folder, lowest first; folders of one rank share a layer.
LAYERS = [("platform",), ("foundation",), ("engines",), ("devices", "filters"), ("model",), ("TransitionPlugins",),
          ("capture",), ("authoring",), ("picker",), ("app",), ("remote", "launchers")]
TOP_FOLDERS = ("tools", "examples", "bench")   # above every layer
TEST_SUPPORT = "tools"                         # what a test may include besides the layers below it
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
RANK.update({folder: len(LAYERS) for folder in TOP_FOLDERS})


class Target:
    def __init__(self, name):
        self.name = name
        self.type = ""
        self.dir = ""
        self.sources = []
        self.links = []          # every direct link (names of targets of the graph only)
        self.public_links = []   # the links its users get too
        self.includes = []       # include folders it compiles with
        self.public_includes = []


def split_values(text):
    """The entries of a CMake list, with the generator expressions that matter unwrapped."""
    entries = []
    for entry in text.split(";") if text else []:
        entry = entry.strip()
        private = False
        match = re.fullmatch(r"\$<LINK_ONLY:(.*)>", entry)
        if match:
            entry, private = match.group(1), True
        match = re.fullmatch(r"\$<BUILD_INTERFACE:(.*)>", entry)
        if match:
            entry = match.group(1)
        if not entry or entry.startswith("::@") or entry.startswith("$<"):
            continue
        entries.append((entry, private))
    return entries


def read_graph(path):
    """The targets of the graph file, and the source folder it was made from."""
    targets = {}
    current = None
    raw = {}
    source_root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with open(path, encoding="utf-8") as graph:
        for line in graph:
            line = line.rstrip("\n")
            key, _, value = line.partition(" ")
            if key == "source":
                source_root = value
            elif key == "target":
                current = Target(value)
                raw[value] = {}
            elif key == "end":
                targets[current.name] = current
            elif key == "type":
                current.type = value
            elif key == "dir":
                current.dir = value
            else:
                raw[current.name][key] = value
    for name, target in targets.items():
        values = raw[name]
        resolve = lambda p: os.path.normpath(os.path.join(target.dir, p))
        target.sources = [resolve(s) for s, _ in split_values(values.get("SOURCES", ""))]
        target.includes = [resolve(s) for s, _ in split_values(values.get("INCLUDE_DIRECTORIES", ""))]
        target.public_includes = [resolve(s) for s, _ in
                                  split_values(values.get("INTERFACE_INCLUDE_DIRECTORIES", ""))]
        interface = split_values(values.get("INTERFACE_LINK_LIBRARIES", ""))
        links = split_values(values.get("LINK_LIBRARIES", "")) or interface
        target.links = [l for l, _ in links if l in targets]
        target.public_links = [l for l, private in interface if not private and l in targets]
    return targets, source_root


def deliverable(name):
    return name[: -len("_objects")] if name.endswith("_objects") else name


class Checker:
    def __init__(self, targets, source_root, extra_files=None):
        self.targets = targets
        self.root = os.path.normpath(source_root)
        self.extra = extra_files or {}   # path -> added lines, for the self-test
        self.faults = []
        self.existing = {}               # (folder, header) -> whether folder/header is a file
        self.first_holder = {}           # (roots, header) -> the owners of the first root holding it
        # Header folders: public ones (a library's include folder) and internal ones (a
        # deliverable's src/, which its objects compile with).
        self.public_roots = {}
        self.internal_roots = {}
        for target in targets.values():
            if target.type not in LIBRARY_TYPES:
                continue
            for folder in target.public_includes:
                self.public_roots.setdefault(folder, set()).add(target.name)
            if target.type == "OBJECT_LIBRARY":
                for folder in target.includes:
                    if folder not in target.public_includes:
                        self.internal_roots.setdefault(folder, set()).add(target.name)

    def has(self, folder, header):
        """Whether folder/header exists; asked a few million times, so each answer is kept."""
        key = (folder, header)
        found = self.existing.get(key)
        if found is None:
            found = self.existing[key] = os.path.exists(os.path.join(folder, header))
        return found

    def holder(self, roots, header):
        """The owners of the first of `roots` (by folder name) that holds header, else nothing; most
        includes are the system's own and miss every root, so the answer is kept per header."""
        key = (id(roots), header)
        if key not in self.first_holder:
            self.first_holder[key] = next((owners for folder, owners in sorted(roots.items())
                                           if self.has(folder, header)), None)
        return self.first_holder[key]

    def inside(self, path):
        return path == self.root or path.startswith(self.root + os.sep)

    def reachable(self, name):
        """What `name`'s code may include from: its links and, through them, their public links."""
        seen = set()
        pending = list(self.targets[name].links)
        while pending:
            link = pending.pop()
            if link in seen:
                continue
            seen.add(link)
            pending.extend(self.targets[link].public_links)
        return seen

    def files_of(self, target):
        files = [s for s in target.sources if s.endswith(CODE_SUFFIXES)]
        folders = []
        if target.type == "OBJECT_LIBRARY" or target.type in ("INTERFACE_LIBRARY", "STATIC_LIBRARY"):
            folders = [f for f in target.includes + target.public_includes
                       if self.inside(f) and f.startswith(target.dir + os.sep)]
        elif target.name.endswith("_tests"):
            folders = [os.path.join(target.dir, "tests")]
        for folder in dict.fromkeys(folders):
            for base, subdirs, names in os.walk(folder):
                subdirs[:] = [d for d in subdirs if d not in ("fuzz", "corpus", "plugins")] \
                    if target.name.endswith("_tests") else subdirs
                files += [os.path.join(base, n) for n in names if n.endswith(CODE_SUFFIXES)]
        return sorted(set(files) | {p for p in self.extra if self.owner_of_file(p) == target.name})

    def owner_of_file(self, path):
        best = None
        for target in self.targets.values():
            if target.type == "OBJECT_LIBRARY" and path.startswith(target.dir + os.sep + "src" + os.sep):
                best = target.name
        return best

    def lines(self, path):
        try:
            with open(path, encoding="utf-8", errors="replace") as source:
                content = source.read().splitlines()
        except FileNotFoundError:
            content = []
        return content + self.extra.get(path, [])

    def check_includes(self):
        for target in self.targets.values():
            if target.type == "UTILITY" or not target.dir or not self.inside(target.dir):
                continue
            links = self.reachable(target.name)
            allowed = set()
            for folder, owners in self.public_roots.items():
                if owners & (links | {target.name}):
                    allowed.add(folder)
            for folder, owners in self.internal_roots.items():
                if target.name in owners or owners & set(target.links):
                    allowed.add(folder)
            own = {f for f in target.includes if f.startswith(target.dir + os.sep)
                   and f not in self.public_roots and f not in self.internal_roots}
            folders = sorted(allowed | own)
            for path in self.files_of(target):
                for number, line in enumerate(self.lines(path), 1):
                    match = INCLUDE.match(line)
                    if match:
                        self.check_one(target, path, number, match.group(1), match.group(2), folders)
                        self.check_layer(path, number, match.group(1), match.group(2), folders)

    def check_one(self, target, path, number, quote, header, allowed):
        if quote == '"' and self.has(os.path.dirname(path), header):
            return
        if any(self.has(folder, header) for folder in allowed):
            return
        for roots, kind in ((self.public_roots, "a header"), (self.internal_roots, "an internal header")):
            owners = self.holder(roots, header)
            if owners:
                owner = deliverable(sorted(owners)[0])
                user = deliverable(target.name) if target.type == "OBJECT_LIBRARY" else target.name
                how = (f"which {user} does not link" if kind == "a header"
                       else f"which only {owner} and what links {owner}_objects may include")
                spelled = f'"{header}"' if quote == '"' else f"<{header}>"
                self.faults.append(f"{os.path.relpath(path, self.root)}:{number}: #include {spelled}: "
                                   f"{kind} of {owner}, {how}")
                return

    def top_folder(self, path):
        return os.path.relpath(path, self.root).split(os.sep)[0]

    def check_layer(self, path, number, quote, header, folders):
        """A file's include must come from its own layer or one below (a test may also use tools)."""
        own = RANK.get(self.top_folder(path))
        if own is None or not self.inside(path):
            return
        test = os.sep + "tests" + os.sep in path
        candidates = [os.path.dirname(path)] if quote == '"' else []
        for folder in candidates + folders:
            if not self.has(folder, header):
                continue
            found = os.path.join(folder, header)
            if not self.inside(found):
                return
            top = self.top_folder(found)
            rank = RANK.get(top)
            if rank is None or rank <= own or (test and top == TEST_SUPPORT):
                return
            spelled = f'"{header}"' if quote == '"' else f"<{header}>"
            self.faults.append(f"{os.path.relpath(path, self.root)}:{number}: #include {spelled}: "
                               f"{top}/ lies in a layer above {self.top_folder(path)}/")
            return

    def check_prefixes(self):
        """Each include prefix (the folder under a library's include/) names one deliverable folder."""
        servers = {}
        for target in self.targets.values():
            if target.type not in LIBRARY_TYPES:
                continue
            for folder in target.public_includes:
                if not self.inside(folder) or os.path.basename(folder) != "include" or not os.path.isdir(folder):
                    continue
                for prefix in os.listdir(folder):
                    if os.path.isdir(os.path.join(folder, prefix)):
                        servers.setdefault(prefix, set()).add(os.path.relpath(os.path.dirname(folder), self.root))
        for prefix, folders in sorted(servers.items()):
            if len(folders) > 1:
                self.faults.append(f"the include prefix {prefix}/ is served by {len(folders)} folders: "
                                   + ", ".join(sorted(folders)))

    def library_graph(self):
        graph = {}
        for target in self.targets.values():
            if target.type in LIBRARY_TYPES:
                node = deliverable(target.name)
                edges = graph.setdefault(node, set())
                edges.update(deliverable(l) for l in target.links
                             if self.targets[l].type in LIBRARY_TYPES and deliverable(l) != node)
        return graph

    def check_cycles(self):
        graph = self.library_graph()
        state = {}

        def visit(node, path):
            state[node] = "open"
            for next_node in sorted(graph.get(node, ())):
                if state.get(next_node) == "open":
                    cycle = path[path.index(next_node):] + [next_node]
                    self.faults.append("a cycle of links: " + " -> ".join(cycle))
                elif next_node not in state:
                    visit(next_node, path + [next_node])
            state[node] = "done"

        for node in sorted(graph):
            if node not in state:
                visit(node, [node])

    def check_copies(self):
        for target in self.targets.values():
            for objects in [l for l in target.links
                            if l.endswith("_objects") and deliverable(l) != target.name]:
                library = deliverable(objects)
                for link in target.links:
                    if link == objects:
                        continue
                    chain = self.chain(link, library)
                    if chain:
                        self.faults.append(f"{target.name} links {objects} and, through "
                                           f"{' -> '.join(chain)}, {library} too: two copies of {library}")
                        break

    def chain(self, start, goal):
        pending, seen = [[start]], set()
        while pending:
            path = pending.pop(0)
            if path[-1] == goal:
                return path
            if path[-1] in seen:
                continue
            seen.add(path[-1])
            pending += [path + [l] for l in self.targets[path[-1]].links]
        return None

    def run(self):
        self.check_includes()
        self.check_cycles()
        self.check_copies()
        self.check_prefixes()
        return self.faults


def check_tree(build_dir):
    targets, source_root = read_graph(os.path.join(build_dir, "velmora-graph.txt"))
    return Checker(targets, source_root).run()


# The self-test: a made-up tree of deliverables, Low (platform/low) and High (model/high; High links
# Low) with their objects and tests, and Top (authoring/top) that nothing links; then the same with one
# fault added at a time.
def made_up_tree(root, low_links="", low_include="", tests_links="", second_low_prefix=False):
    files = {
        "platform/low/include/Low/Low.h": "#pragma once\n",
        "platform/low/src/Low.cpp": '#include "Low/Low.h"\n#include "Inner.h"\n' + low_include,
        "platform/low/src/Inner.h": "#pragma once\n",
        "model/high/include/High/High.h": '#pragma once\n#include "Low/Low.h"\n',
        "model/high/src/High.cpp": '#include "High/High.h"\n#include <vector>\n',
        "model/high/tests/HighTest.cpp": '#include "High/High.h"\n#include "HighInner.h"\n',
        "model/high/src/HighInner.h": "#pragma once\n",
        "authoring/top/include/Top/Top.h": "#pragma once\n",
        "authoring/top/src/Top.cpp": '#include "Top/Top.h"\n',
        "platform/lowshared/include/Low/Shared.h": "#pragma once\n",
    }
    for name, content in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, name)), exist_ok=True)
        with open(os.path.join(root, name), "w", encoding="utf-8") as out:
            out.write(content)

    def block(name, kind, folder, sources="", links="", public_links="", includes="", public=""):
        return (f"target {name}\ntype {kind}\ndir {root}/{folder}\nSOURCES {sources}\nLINK_LIBRARIES {links}\n"
                f"INTERFACE_LINK_LIBRARIES {public_links}\nINCLUDE_DIRECTORIES {includes}\n"
                f"INTERFACE_INCLUDE_DIRECTORIES {public}\nend\n")

    graph = ""
    for name, folder, links, source in (("Low", "platform/low", low_links, "src/Low.cpp"),
                                        ("High", "model/high", "Low", "src/High.cpp"),
                                        ("Top", "authoring/top", "", "src/Top.cpp")):
        inc = f"{root}/{folder}/include"
        graph += block(f"{name}_objects", "OBJECT_LIBRARY", folder, source, links, links,
                       f"$<BUILD_INTERFACE:{inc}>;{root}/{folder}/src", f"$<BUILD_INTERFACE:{inc}>")
        graph += block(name, "SHARED_LIBRARY", folder, "", f"{links};{name}_objects".lstrip(";"), links, inc, inc)
    graph += block("High_tests", "EXECUTABLE", "model/high", "tests/HighTest.cpp",
                   f"High_objects;{tests_links}".rstrip(";"), "", f"{root}/model/high/src;{root}/model/high/tests")
    if second_low_prefix:
        inc = f"{root}/platform/lowshared/include"
        graph += block("LowShared", "INTERFACE_LIBRARY", "platform/lowshared", "", "", "", "", inc)
    with open(os.path.join(root, "velmora-graph.txt"), "w", encoding="utf-8") as out:
        out.write(graph)
    return Checker(read_graph(os.path.join(root, "velmora-graph.txt"))[0], root).run()


def self_test(build_dir):
    cases = [
        ("a tree that calls down", {}, None),
        ("a back-edge include", {"low_include": '#include "High/High.h"\n'},
         '#include "High/High.h": a header of High, which Low does not link'),
        ("another's internal header", {"low_include": '#include "HighInner.h"\n'}, "an internal header of High"),
        ("a cycle of links", {"low_links": "High"}, "a cycle of links: High -> Low -> High"),
        ("two copies in a test", {"tests_links": "High"}, "two copies of High"),
        ("an include from a layer above", {"low_links": "Top", "low_include": '#include "Top/Top.h"\n'},
         '#include "Top/Top.h": authoring/ lies in a layer above platform/'),
        ("one prefix served by two folders", {"second_low_prefix": True},
         "the include prefix Low/ is served by 2 folders: platform/low, platform/lowshared"),
    ]
    failed = 0
    for title, change, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            faults = made_up_tree(root, **change)
        ok = (not faults) if expected is None else any(expected in f for f in faults)
        failed += not ok
        print(f"check-deps self-test: {title}: {'ok' if ok else 'WRONG'}" + ("" if ok else f" {faults}"))
    if build_dir:
        # The real graph with Utility's code including a DiscLayout header it must not reach.
        targets, source_root = read_graph(os.path.join(build_dir, "velmora-graph.txt"))
        victim = os.path.join(source_root, "foundation/Utility/src/LConvertTimeEstimateUtility.cpp")
        faults = Checker(targets, source_root, {victim: ['#include "DiscLayout/ILStructCut.h"']}).run()
        ok = any('#include "DiscLayout/ILStructCut.h": a header of DiscLayout, which Utility does not link' in f
                 for f in faults)
        failed += not ok
        print(f"check-deps self-test: a back-edge added to the tree: {'ok' if ok else 'WRONG'}")
    return failed == 0


def main(argv):
    args = [a for a in argv if not a.startswith("--")]
    if len(args) != 1:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        return 2
    if "--self-test" in argv and not self_test(args[0]):
        return 1
    faults = check_tree(args[0])
    for fault in faults:
        print("check-deps: " + fault)
    if faults:
        print(f"check-deps: {len(faults)} fault(s); see docs/architecture.md, 'The layers and their rule'", file=sys.stderr)
        return 1
    print("check-deps: the libraries call one way")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
