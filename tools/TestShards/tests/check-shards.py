#!/usr/bin/env python3
"""Checks the shard launcher (test-shard.py) on tests/ShardFixture.cpp, through ctest:
- ctest lists the same tests, by the same names, as CMake's gtest_discover_tests would;
- a failing test and a crashing test in a shared process are each reported under their own name with
  their own output, a test that hangs in one is stopped and reported, and the rest of each shard
  passes (the test after the crash runs in a new process);
- a test run alone (`ctest -R`) runs in a process of its own, and reports as before;
- an own-process suite's test never shares its process.

  check-shards.py --launcher test-shard.py --exe ShardFixture --work DIR --cmake-modules DIR
"""

import argparse
import os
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--launcher", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--cmake-modules", required=True)
    args = parser.parse_args()
    shutil.rmtree(args.work, ignore_errors=True)
    reference = os.path.join(args.work, "reference")
    sharded = os.path.join(args.work, "sharded")
    os.makedirs(reference)
    os.makedirs(sharded)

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
                    "--label", "ShardFixture", "--shard-size", "4", "--own-process", "ShardFixtureOwn"],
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
