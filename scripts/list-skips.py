#!/usr/bin/env python3
"""Lists the skipped test cases, with their reasons, from the GoogleTest XML
files in a folder (one per test program)."""
import pathlib
import sys
import xml.etree.ElementTree as ET

skips = []
for path in sorted(pathlib.Path(sys.argv[1]).glob("**/*.xml")):
    try:
        root = ET.parse(path).getroot()
    except ET.ParseError as e:
        print(f"{path.name}: unreadable test results ({e})")
        continue
    for case in root.iter("testcase"):
        skipped = case.find("skipped")
        if skipped is None and case.get("result") != "skipped":
            continue
        reason = (skipped.get("message", "") if skipped is not None else "").strip()
        # GoogleTest puts "file:line" on the first line and the reason below it.
        lines = [l for l in reason.splitlines() if l.strip()]
        if len(lines) > 1 and ":" in lines[0]:
            lines = lines[1:]
        reason = " ".join(lines) or "(no reason given)"
        skips.append(f"  {path.stem}: {case.get('classname')}.{case.get('name')}: {reason}")

print(f"Skipped test cases: {len(skips)}" if skips else "Skipped test cases: none")
for line in skips:
    print(line)
