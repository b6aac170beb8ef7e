#!/usr/bin/python3
"""Lumora's registration through regctl, in a registry of its own: registering twice leaves the
same entries; unregistering removes the class id, the ProgID and the type library; registering
again restores exactly what the first registration wrote.

usage: lumora_registration.py REGCTL MODULE WORKDIR
"""
import os
import shutil
import subprocess
import sys

CLSID = "{4C554D4F-5241-4354-8C01-4C554D4F5241}"
LIBID = "{4C554D4F-5241-4354-8C02-4C554D4F5241}"
PROGID = "LUMORA.LumoraCtrl.1"
KEYS = ["CLSID\\" + CLSID, PROGID, "TypeLib\\" + LIBID]

regctl, module, work = sys.argv[1:4]
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
env = dict(os.environ, FORMKIT_HOME=work)
failures = []


def run(*args):
    return subprocess.run([regctl, *args], capture_output=True, text=True, env=env)


def check(condition, message):
    if not condition:
        failures.append(message)


def registration(command, entry_point):
    done = run(command, module)
    check(done.returncode == 0 and f"{entry_point}: 0x00000000" in done.stdout,
          f"regctl {command}: status {done.returncode}: {done.stdout}{done.stderr}")


def snapshot():
    """`regctl list`, then the keys under the class id, the ProgID and the type library."""
    listing = run("list")
    check(listing.returncode == 0, "regctl list: " + listing.stderr)
    parts = [listing.stdout]
    for key in KEYS:
        done = run("keys", key)
        parts.append(done.stdout if done.returncode == 0 else f"{key}: missing\n")
    return "".join(parts)


registration("register", "DllRegisterServer")
first = snapshot()
for expected in (f"{CLSID} {PROGID} ", " control insertable\n", '  @ = "Lumora Control"\n',
                 '  ThreadingModel = "Apartment"\n', f'ProgID\n  @ = "{PROGID}"\n',
                 'MiscStatus\n  @ = "131473"\n', f'TypeLib\n  @ = "{LIBID}"\n', 'Version\n  @ = "1.0"\n',
                 f'{PROGID}\\CLSID\n  @ = "{CLSID}"\n',
                 f'TypeLib\\{LIBID}\\1.0\n  @ = "Lumora ActiveX Control module"\n',
                 f'TypeLib\\{LIBID}\\1.0\\0\\linux\n  @ = "'):
    check(expected in first, f"the first registration lacks {expected!r}:\n{first}")

registration("register", "DllRegisterServer")
second = snapshot()
check(second == first, f"registering twice changed the entries:\n{first}---\n{second}")

registration("unregister", "DllUnregisterServer")
check(PROGID not in run("list").stdout, "the class is still listed after unregistering")
for key in KEYS:
    done = run("keys", key)
    check(done.returncode == 1 and f"no key {key}" in done.stderr,
          f"{key} is still there after unregistering: {done.stdout}{done.stderr}")

registration("register", "DllRegisterServer")
again = snapshot()
check(again == first, f"registering again did not restore the entries:\n{first}---\n{again}")

for failure in failures:
    print("FAILED: " + failure)
sys.exit(1 if failures else 0)
