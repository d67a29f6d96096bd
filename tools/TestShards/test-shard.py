#!/usr/bin/env python3
"""Runs the tests of one GoogleTest executable in shared processes, each test still a ctest entry.

  test-shard.py discover --exe EXE --ctest-file FILE --map FILE --list-var VAR [options]
      Lists EXE's tests (`--gtest_list_tests`) and writes FILE, the ctest entries: one per test, named
      as GoogleTest's own discovery names them, and MAP, which of them share a process. The tests
      are split into shards of consecutive tests; the first entry of a shard runs the executable once
      for the whole shard, the others carry DEPENDS on it (ordering only) and report what it recorded.
  test-shard.py MAP TEST
      Runs the ctest entry of TEST (its GoogleTest name).

A shard's first entry records each test's result and output in a folder of its own ctest run (the
parent ctest's process id and start time, and the executable's time stamp), so a later run never reads
them. The other entries run test-shard-entry (test-shard-entry.cpp), which prints the result recorded
for its test without starting Python; when it finds no result of its run there (run alone, `ctest -R`,
`--rerun-failed`), it executes `test-shard.py MAP TEST`, which runs the test in a process of its own,
as every test of an OWN_PROCESS suite always does. A test that
crashes the shared process, or hangs in it past the per-test limit, is recorded as that test's failure
with its output, and the rest of the shard runs again in a new process without it. A process that
fails at exit with every test passed (a leak report) cannot say whose fault it is: its tests then run
again one process each.
"""

# Only what every entry needs is imported here: start-up is much of what an entry costs.
import json
import os
import sys

# Seconds one test may run in a shared process before it counts as hung (ctest's --timeout of
# ./test.sh). VELMORA_TEST_TIMEOUT changes it.
DEFAULT_TEST_TIMEOUT = 120


def cmake_bracket(text, level=2):
    """TEXT as a CMake bracket argument that no content of it can close."""
    while "]" + "=" * level + "]" in text:
        level += 1
    return "[" + "=" * level + "[" + text + "]" + "=" * level + "]"


def list_tests(exe, workdir, timeout):
    """(ctest name, gtest name, disabled) of every test of EXE, named as CMake's GoogleTest module
    (3.25, pretty type and value names) names them, in the executable's order."""
    import re
    import subprocess
    result = subprocess.run([exe, "--gtest_list_tests"], cwd=workdir, timeout=timeout,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = result.stdout.decode("utf-8", "replace")
    if result.returncode != 0:
        sys.exit("Error running test executable.\n  Path: '%s'\n  Result: %d\n  Output:\n    %s"
                 % (exe, result.returncode, output.replace("\n", "\n    ")))
    tests = []
    suite = pretty_suite = type_parameter = None
    for line in output.split("\n"):
        if not line or "gtest_main.cc" in line:
            continue
        if not line.startswith("  "):
            suite = re.sub(r"\.( *#.*)?$", "", line)
            if "#" in line:
                pretty_suite = re.sub(r"/.*", "", line)
                type_parameter = re.sub(r".*/[0-9]+[ .#]+TypeParam = (.*)", r"\1", line)
            else:
                pretty_suite = suite
                type_parameter = None
            pretty_suite = re.sub(r"^DISABLED_", "", pretty_suite)
            continue
        test = line.strip()
        if "#" in test:
            pretty_test = re.sub(r"/[0-9]+[ #]+GetParam\(\) = ", "/", test, count=1)
        else:
            pretty_test = re.sub(r" +#.*", "", test)
        pretty_test = re.sub(r"^DISABLED_", "", pretty_test)
        test = re.sub(r" +#.*", "", test)
        name = "%s.%s" % (pretty_suite, pretty_test)
        if type_parameter is not None:
            name += "<%s>" % type_parameter
        disabled = suite.startswith("DISABLED_") or test.startswith("DISABLED_")
        tests.append((name, "%s.%s" % (suite, test), disabled))
    return tests


def keeps_own_process(gtest_name, own_process):
    suite = gtest_name.split(".", 1)[0]
    # A parameterised suite's instantiation prefix ("Prefix/Suite") and a typed suite's index
    # ("Suite/0") count as the suite.
    names = {gtest_name, suite, suite.split("/")[-1], suite.split("/")[0]}
    return any(entry in names for entry in own_process)


def discover(args):
    tests = list_tests(args.exe, args.workdir, args.discovery_timeout)
    shards = []
    for name, gtest, disabled in tests:
        if disabled or keeps_own_process(gtest, args.own_process) or args.shard_size <= 1:
            continue
        if not shards or len(shards[-1]) >= args.shard_size:
            shards.append([])
        shards[-1].append(gtest)
    shard_of = {}
    for index, shard in enumerate(shards):
        for gtest in shard:
            shard_of[gtest] = index
    ctest_name = {gtest: name for name, gtest, _ in tests}
    limit = args.test_timeout
    root = results_root(args.map)

    script = []
    listed = []
    for name, gtest, disabled in tests:
        guarded = cmake_bracket(name, 1)
        if gtest in shard_of:
            command = [args.python, "-S", os.path.abspath(__file__), args.map, gtest]
            shard = shards[shard_of[gtest]]
            if shard[0] != gtest:
                # It reports what the shard's first entry recorded, or runs this launcher.
                command = [args.entry, root, result_file(shard_of[gtest], shard.index(gtest)),
                           args.exe, gtest, "--"] + command
        else:
            # A test that keeps a process of its own runs as gtest_discover_tests runs it.
            command = [args.exe, "--gtest_filter=" + gtest, "--gtest_also_run_disabled_tests"]
        script.append("add_test(%s %s)" % (guarded, " ".join(cmake_bracket(part) for part in command)))
        if disabled:
            script.append("set_tests_properties(%s PROPERTIES DISABLED TRUE)" % guarded)
        properties = ["WORKING_DIRECTORY", cmake_bracket(args.workdir),
                      "SKIP_REGULAR_EXPRESSION", cmake_bracket(r"\[  SKIPPED \]")]
        if args.label:
            properties += ["LABELS", cmake_bracket(args.label)]
        if gtest in shard_of:
            shard = shards[shard_of[gtest]]
            if shard[0] == gtest:
                # The first entry runs the whole shard: its time-out covers every test of it.
                properties += ["TIMEOUT", str(limit * len(shard) + 60)]
            else:
                properties += ["DEPENDS", cmake_bracket(ctest_name[shard[0]])]
        script.append("set_tests_properties(%s PROPERTIES %s)" % (guarded, " ".join(properties)))
        if "[" not in name and "]" not in name:
            listed.append(name.replace(";", "\\;"))
    script.append("set(%s %s)" % (args.list_var, cmake_bracket(";".join(listed))))

    description = {"exe": args.exe, "workdir": args.workdir, "shards": shards,
                   "test_timeout": limit}
    write_atomically(args.map, json.dumps(description, indent=1) + "\n")
    write_atomically(args.ctest_file, "\n".join(script) + "\n")


def write_atomically(path, content):
    temporary = "%s.%d.tmp" % (path, os.getpid())
    with open(temporary, "wb") as out:
        out.write(content.encode("utf-8") if isinstance(content, str) else content)
    os.replace(temporary, path)


def process_start_time(pid):
    """The start time of process PID in clock ticks since boot, or None when it is gone."""
    try:
        with open("/proc/%d/stat" % pid, "rb") as stat:
            fields = stat.read().rsplit(b")", 1)[1].split()
        return int(fields[19])
    except (OSError, IndexError, ValueError):
        return None


def run_key():
    """The ctest run this entry belongs to: its parent process and that process's start time."""
    parent = os.getppid()
    return "%d-%s" % (parent, process_start_time(parent))


def results_root(map_path):
    return map_path + ".results"


def shard_folder(shard_index):
    """The folder of shard SHARD_INDEX's records and log, within its run's folder."""
    return "shard-%d" % shard_index


def result_file(shard_index, position):
    """The record of the test at POSITION of shard SHARD_INDEX, within its run's folder."""
    return "%s/%d.result" % (shard_folder(shard_index), position)


def encode_result(stamp, gtest, code, output):
    """The record that test-shard-entry reads: the executable's time stamp, the test's name and its
    exit code (negative: killed by that signal) on a line each, then its output as printed."""
    return ("%s\n%s\n%d\n%s" % (stamp, gtest, code, output)).encode("utf-8")


def remove_results_of_ended_runs(root, own_key):
    import shutil
    try:
        keys = os.listdir(root)
    except OSError:
        return
    for key in keys:
        if key == own_key:
            continue
        pid, _, start = key.partition("-")
        if not pid.isdigit() or str(process_start_time(int(pid))) != start:
            shutil.rmtree(os.path.join(root, key), ignore_errors=True)


LIBC = None


def load_libc():
    global LIBC
    try:
        import ctypes
        LIBC = ctypes.CDLL(None)
    except (ImportError, OSError):
        LIBC = None


def die_with_parent():
    # A test process ends with its launcher, also when ctest kills the launcher at its time-out
    # (PR_SET_PDEATHSIG = 1, SIGKILL = 9).
    if LIBC is not None:
        LIBC.prctl(1, 9)


def describe_exit(code):
    import signal
    if code < 0:
        try:
            return "the test process was killed by %s" % signal.Signals(-code).name
        except ValueError:
            return "the test process was killed by signal %d" % -code
    return "the test process exited with code %d" % code


def run_process(command, workdir, tests, limit):
    """Runs COMMAND, splitting its output at GoogleTest's markers of TESTS (in order).
    Returns (results, preamble, tail, exit code, hung test): results maps each test that ended to
    (passed, output); the test that had started but not ended is the last one begun."""
    import re
    import select
    import subprocess
    import time
    load_libc()
    process = subprocess.Popen(command, cwd=workdir, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
    results = {}
    preamble = []
    current = None
    current_lines = []
    tail = []
    started_at = time.monotonic()
    pending = b""
    hung = None
    begun = []

    def take(line):
        nonlocal current, current_lines
        if current is None:
            match = re.search(r"\[ RUN      \] (\S+)", line)
            if match and match.group(1) in tests:
                current = match.group(1)
                begun.append(current)
                current_lines = [line[match.start():]]
                (preamble if not results else tail).append(line[:match.start()])
                return True
            (preamble if not results else tail).append(line)
            return False
        current_lines.append(line)
        for marker, passed in (("[       OK ] ", True), ("[  FAILED  ] ", False),
                               ("[  SKIPPED ] ", True)):
            position = line.find(marker + current)
            if position >= 0:
                rest = line[position + len(marker) + len(current):]
                if rest.startswith(" (") or rest.startswith(", where"):
                    results[current] = (passed, "".join(current_lines))
                    current = None
                    current_lines = []
                    return True
        return False

    descriptor = process.stdout.fileno()
    quiet_since_exit = 0
    while True:
        ready, _, _ = select.select([descriptor], [], [], 1.0)
        if not ready and process.poll() is not None:
            # A process the test started may hold the output open after the test process ended.
            quiet_since_exit += 1
            if quiet_since_exit >= 5:
                break
        if ready:
            chunk = os.read(descriptor, 65536)
            if not chunk:
                break
            pending += chunk
            *lines, pending = pending.split(b"\n")
            for raw in lines:
                if take(raw.decode("utf-8", "replace") + "\n"):
                    started_at = time.monotonic()
        if time.monotonic() - started_at > limit and process.poll() is None:
            # A test that runs too long, or a process silent that long between tests or at its end
            # (with every test ended it then runs each test alone to tell whose it is).
            hung = current
            process.kill()
    if pending:
        take(pending.decode("utf-8", "replace"))
    code = process.wait()
    process.stdout.close()
    if current is not None:
        # Begun and never ended: what followed (a sanitizer's report) is its output.
        results[current] = (False, "".join(current_lines))
    return results, "".join(preamble), "".join(tail), code, hung, begun


def run_alone(description, gtest):
    """Runs GTEST in a process of its own; (passed, output, exit code)."""
    import subprocess
    load_libc()
    command = [description["exe"], "--gtest_filter=" + gtest, "--gtest_also_run_disabled_tests",
               "--gtest_color=no"]
    result = subprocess.run(command, cwd=description["workdir"], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
    return result.returncode == 0, result.stdout.decode("utf-8", "replace"), result.returncode


def run_shard(description, shard, limit, log):
    """Runs SHARD's tests in shared processes; {test: (exit code, output)}."""
    recorded = {}
    remaining = list(shard)
    while remaining:
        command = [description["exe"], "--gtest_filter=" + ":".join(remaining),
                   "--gtest_also_run_disabled_tests", "--gtest_color=no"]
        results, preamble, tail, code, hung, begun = run_process(
            command, description["workdir"], set(remaining), limit)
        log.write("== %s\n%s\n%s\n%s\n" % (" ".join(command), preamble, tail, describe_exit(code)))
        all_ended = hung is None and all(test in results for test in remaining)
        if all_ended and code in (0, 1) and (code == 0) == all(p for p, _ in results.values()):
            for test, (passed, output) in results.items():
                recorded[test] = (0 if passed else 1, output if passed else preamble + output)
            return recorded
        if all_ended or not begun:
            # Every test ended, yet the process's exit says otherwise (a leak found at exit, a
            # destructor that failed), or no test began at all: run each in a process of its own to
            # learn whose it is.
            for test in remaining:
                _, output, exit_code = run_alone(description, test)
                recorded[test] = (exit_code, output)
            return recorded
        for test in begun[:-1]:
            passed, output = results[test]
            recorded[test] = (0 if passed else 1, output if passed else preamble + output)
        last = begun[-1]
        passed, output = results[last]
        if passed and last != hung:
            # It ended; the process then failed between tests or at its end.
            recorded[last] = (0, output)
        else:
            if last == hung:
                reason = "the test ran longer than %d s in its shared process and was stopped" % limit
            else:
                reason = describe_exit(code) + " during this test"
            recorded[last] = (1, preamble + output + tail +
                              "\n*** %s; the rest of its shard ran again in a new process.\n" % reason)
        remaining = [test for test in remaining if test not in recorded]
    return recorded


def report(code, output):
    sys.stdout.buffer.write(output.encode("utf-8"))
    sys.stdout.flush()
    if code < 0:
        # A crash of its own process is reported as ctest reports one.
        import resource
        import signal
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
        signal.signal(-code, signal.SIG_DFL)
        os.kill(os.getpid(), -code)
    sys.exit(code if 0 <= code < 256 else 1)


def exec_alone(description, gtest):
    os.chdir(description["workdir"])
    command = [description["exe"], "--gtest_filter=" + gtest, "--gtest_also_run_disabled_tests"]
    os.execv(command[0], command)


def run_entry(map_path, gtest):
    with open(map_path, encoding="utf-8") as source:
        description = json.load(source)
    shard = next((shard for shard in description["shards"] if gtest in shard), None)
    if shard is None:
        exec_alone(description, gtest)
    limit = int(os.environ.get("VELMORA_TEST_TIMEOUT", description["test_timeout"]))
    if shard[0] != gtest:
        # test-shard-entry found no result of this run recorded for it.
        exec_alone(description, gtest)

    key = run_key()
    root = results_root(map_path)
    stamp = str(os.stat(description["exe"]).st_mtime_ns)
    shard_index = description["shards"].index(shard)
    run_folder = os.path.join(root, key)
    folder = os.path.join(run_folder, shard_folder(shard_index))

    remove_results_of_ended_runs(root, key)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "shard.log"), "w", encoding="utf-8") as log:
        recorded = run_shard(description, shard, limit, log)
    for index, test in enumerate(shard):
        code, output = recorded[test]
        write_atomically(os.path.join(run_folder, result_file(shard_index, index)),
                         encode_result(stamp, test, code, output))
    report(*recorded[gtest])


def main():
    if len(sys.argv) == 3 and sys.argv[1] != "discover":
        run_entry(sys.argv[1], sys.argv[2])
        return
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("command", choices=["discover"])
    parser.add_argument("--exe", required=True)
    parser.add_argument("--workdir", required=True)
    parser.add_argument("--ctest-file", required=True)
    parser.add_argument("--map", required=True)
    parser.add_argument("--list-var", required=True)
    parser.add_argument("--label", default="")
    parser.add_argument("--python", default=sys.executable)
    parser.add_argument("--entry", required=True, help="test-shard-entry, built")
    parser.add_argument("--shard-size", type=int, default=20)
    parser.add_argument("--own-process", default="")
    parser.add_argument("--test-timeout", type=int, default=DEFAULT_TEST_TIMEOUT)
    parser.add_argument("--discovery-timeout", type=int, default=60)
    args = parser.parse_args()
    args.own_process = [entry for entry in args.own_process.split(";") if entry]
    discover(args)


if __name__ == "__main__":
    main()
