#!/usr/bin/env python3
"""Checks the shard launcher (test-shard.py) on tests/ShardFixture.cpp, through ctest:
- ctest lists the same tests, by the same names, as CMake's gtest_discover_tests would;
- a failing test and a crashing test in a shared process are each reported under their own name with
  their own output, a test that hangs in one is stopped and reported, and the rest of each shard
  passes (the test after the crash runs in a new process);
- a test run alone (`ctest -R`) runs in a process of its own, and reports as before;
- an own-process suite's test never shares its process;
- test-shard-entry prints a recorded result of its own ctest run and exits as the test did (a crash
  as the same signal), and runs the launcher instead when the record is missing, of another run, of
  another build of the executable, of another test or unreadable.

  check-shards.py --launcher test-shard.py --entry test-shard-entry --exe ShardFixture --work DIR
      --cmake-modules DIR
"""

import argparse
import os
import signal
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAILED: " + what)


def ctest(work, *arguments, env=None):
    junit = os.path.join(work, "junit.xml")
    if os.path.exists(junit):
        os.remove(junit)
    environment = dict(os.environ)
    environment.update(env or {})
    result = subprocess.run(["ctest", "--test-dir", work, "--output-junit", junit, "--timeout", "60",
                             *arguments],
                            env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = result.stdout.decode("utf-8", "replace")
    cases = {}
    if os.path.exists(junit):
        for case in ElementTree.parse(junit).getroot().iter("testcase"):
            text = "".join(case.find("system-out").itertext()) if case.find("system-out") is not None else ""
            cases[case.get("name")] = (case.get("status"), text)
    return result.returncode, output, cases


def listed(work):
    result = subprocess.run(["ctest", "--test-dir", work, "-N"], stdout=subprocess.PIPE, check=True)
    return [line.split(": ", 1)[1].strip().removesuffix(" (Disabled)")
            for line in result.stdout.decode().splitlines()
            if line.strip().startswith("Test") and ": " in line]


def process_start_time(pid):
    with open("/proc/%d/stat" % pid, "rb") as stat:
        return int(stat.read().rsplit(b")", 1)[1].split()[19])


def check_entry(entry, exe, work):
    """Runs ENTRY as a shard's ctest entry would be, its parent (this process) standing for ctest:
    what it reports of each record, and when it runs the launcher (here a command that says so)."""
    root = os.path.join(work, "results")
    own_run = os.path.join(root, "%d-%d" % (os.getpid(), process_start_time(os.getpid())))
    stamp = str(os.stat(exe).st_mtime_ns)
    test = "Suite.Test"
    launcher = [sys.executable, "-c", "import sys; sys.stdout.write('launcher ran'); sys.exit(7)"]
    output = b"[ RUN      ] Suite.Test\n\xff not text\nno newline at the end"

    def record(code, name=test, build=stamp, printed=output):
        return b"%s\n%s\n%s\n%s" % (build.encode(), name.encode(), code, printed)

    ran = (7, b"launcher ran")
    # (what, run folder, record, (exit code, output))
    cases = [
        ("a recorded pass", own_run, record(b"0"), (0, output)),
        ("a recorded failure", own_run, record(b"1"), (1, output)),
        ("a recorded crash", own_run, record(b"-6"), (-signal.SIGABRT, output)),
        ("a record with no output", own_run, record(b"0", printed=b""), (0, b"")),
        ("no record", None, None, ran),
        ("a record of another run", os.path.join(root, "1-1"), record(b"0"), ran),
        ("a record of another build", own_run, record(b"0", build="1"), ran),
        ("a record of another test", own_run, record(b"0", name="Suite.Other"), ran),
        ("a truncated record", own_run, b"%s\n%s" % (stamp.encode(), test.encode()), ran),
        ("a record with no exit code", own_run, record(b"x"), ran),
    ]
    for what, folder, content, (expected_code, expected_output) in cases:
        shutil.rmtree(root, ignore_errors=True)
        if folder is not None:
            os.makedirs(os.path.join(folder, "shard-2"))
            with open(os.path.join(folder, "shard-2", "5.result"), "wb") as out:
                out.write(content)
        result = subprocess.run([entry, root, "shard-2/5.result", exe, test, "--", *launcher],
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        check(result.returncode == expected_code and result.stdout == expected_output,
              "test-shard-entry, %s: exit %d with %r (stderr %r)"
              % (what, result.returncode, result.stdout, result.stderr))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--entry", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--cmake-modules", required=True)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    reference = os.path.join(args.work, "reference")
    sharded = os.path.join(args.work, "sharded")
    os.makedirs(reference)
    os.makedirs(sharded)

    check_entry(args.entry, args.exe, os.path.join(args.work, "entry"))

    # What CMake's own discovery lists.
    subprocess.run(["cmake", "-DTEST_EXECUTABLE=" + args.exe, "-DTEST_WORKING_DIR=" + reference,
                    "-DCTEST_FILE=" + os.path.join(reference, "tests.cmake"), "-DTEST_LIST=T",
                    "-DTEST_DISCOVERY_TIMEOUT=60", "-P",
                    os.path.join(args.cmake_modules, "GoogleTestAddTests.cmake")], check=True)
    with open(os.path.join(reference, "CTestTestfile.cmake"), "w") as out:
        out.write("include(tests.cmake)\n")

    subprocess.run([sys.executable, args.launcher, "discover", "--exe", args.exe, "--workdir", sharded,
                    "--ctest-file", os.path.join(sharded, "tests.cmake"),
                    "--map", os.path.join(sharded, "shards.json"), "--list-var", "T",
                    "--label", "ShardFixture", "--shard-size", "4", "--own-process", "ShardFixtureOwn",
                    "--entry", args.entry],
                   check=True)
    with open(os.path.join(sharded, "CTestTestfile.cmake"), "w") as out:
        out.write("include(tests.cmake)\n")

    names = listed(sharded)
    check(names == listed(reference), "ctest lists the tests as gtest_discover_tests does: %s" % names)

    misbehave = {"VELMORA_SHARD_FIXTURE_MISBEHAVE": "1", "VELMORA_SHARD_FIXTURE_HANG": "1",
                 "VELMORA_TEST_TIMEOUT": "3"}
    code, output, cases = ctest(sharded, "-j", "2", "--output-on-failure", env=misbehave)
    failing = {"ShardFixture.FailsWithItsOutput": ["output of FailsWithItsOutput",
                                                   "the failure of FailsWithItsOutput"],
               "ShardFixture.CrashesItsProcess": ["output of CrashesItsProcess",
                                                  "CrashesItsProcess aborts",
                                                  "during this test"],
               "ShardFixture.HangsInItsProcess": ["output of HangsInItsProcess",
                                                  "ran longer than 3 s"]}
    check(code != 0, "a run with failing tests fails")
    for name in names:
        status, text = cases.get(name, (None, ""))
        if name in failing:
            check(status == "fail", "%s is reported as failed (%s)" % (name, status))
            for expected in failing[name]:
                check(expected in text, "%s's report holds %r:\n%s" % (name, expected, text))
            for other in ("PassesFirst", "RunsAfterTheCrash", "RunsAfterTheHang"):
                check("output of " + other not in text, "%s's report holds only its own output" % name)
            check("The following tests FAILED" in output and name in output.split(
                "The following tests FAILED")[1], "%s is named among the failed tests" % name)
        elif name == "ShardFixture.Skips":
            check(status == "notrun", "the skipping test is reported as skipped (%s)" % status)
        elif name == "ShardFixture.NeverRuns":
            check(status == "disabled", "the disabled test stays disabled (%s)" % status)
        else:
            check(status == "run", "%s passes beside the failures (%s)" % (name, status))
    check("output of RunsAfterTheCrash, test 1 of its process" in cases.get(
        "ShardFixture.RunsAfterTheCrash", ("", ""))[1], "the test after the crash ran in a new process")

    # Alone, a test runs in a process of its own and reports as before, with no result of the
    # earlier run read.
    code, output, cases = ctest(sharded, "-R", "^ShardFixture.FailsWithItsOutput$", env=misbehave)
    status, text = cases.get("ShardFixture.FailsWithItsOutput", (None, ""))
    check(code != 0 and status == "fail" and "the failure of FailsWithItsOutput" in text,
          "a failing test run alone fails with its output")
    code, output, cases = ctest(sharded, "-R", "^ShardFixture.CrashesItsProcess$", env=misbehave)
    check(code != 0 and cases.get("ShardFixture.CrashesItsProcess", ("",))[0] == "fail",
          "a crashing test run alone fails")
    code, output, cases = ctest(sharded, "-R", "^ShardFixture.RunsAfterTheCrash$", env=misbehave)
    check(code == 0 and "test 1 of its process" in cases.get("ShardFixture.RunsAfterTheCrash", ("", ""))[1],
          "a test of a shard's middle runs alone in a process of its own")

    # Behaving, the whole run passes.
    code, output, cases = ctest(sharded, "-j", "2", "--output-on-failure")
    check(code == 0, "the behaving run passes:\n" + output)

    if FAILURES:
        print("%d checks failed" % len(FAILURES))
        return 1
    print("every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
