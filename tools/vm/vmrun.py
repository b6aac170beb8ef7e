#!/usr/bin/python3
"""Runs one dynamically linked program inside a small QEMU virtual machine that has the kernel's
virtual V4L2 and ALSA drivers (vivid, snd-aloop, snd-dummy) loaded.

  vmrun.py fetch-kernel [--kernel-dir DIR]
      Downloads the Debian kernel package (linux-image-amd64's current image) with apt-get
      download and unpacks it under DIR (default build/vm-kernel), without installing it.

  vmrun.py run [--kernel-dir DIR] --out DIR [--data SRC[:DEST]]... [--env NAME=VALUE]...
               [--library SO]... [--timeout SECONDS] [--module NAME[:PARAMS]]... -- PROGRAM [ARGS...]
      Builds an initramfs from busybox-static, the modules and their dependencies (from the
      kernel's modules.dep), PROGRAM with every shared library ldd lists, and the data files;
      boots it under QEMU (TCG). A --data folder is copied whole; a --library (a module the program
      loads with dlopen) comes with the libraries it needs, each at its own path. It runs PROGRAM
      in /out inside the machine, and copies /out back to the host's --out folder together with
      console.log. Exits with PROGRAM's exit code, 124 when the run hit the timeout, 77 when QEMU
      cannot start at all, 3 when the machine failed.
"""
import argparse
import base64
import gzip
import io
import os
import re
import shlex
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT_KERNEL_DIR = os.environ.get("FORMKIT_VM_KERNEL_DIR", os.path.join(ROOT, "build", "vm-kernel"))
BUSYBOX = "/bin/busybox"
QEMU = "qemu-system-x86_64"
DEFAULT_MODULES = ["vivid:n_devs=1", "snd-aloop", "snd-dummy"]

EXIT_TIMEOUT = 124
EXIT_SKIP = 77
EXIT_VM_FAILED = 3

BEGIN_MARK = "=====FK-VM-OUTPUT-BEGIN====="
END_MARK = "=====FK-VM-OUTPUT-END====="
EXIT_MARK = "FK-VM-EXIT-CODE "


def log(message):
    print("[vm] " + message, file=sys.stderr, flush=True)


# --- the kernel package ---------------------------------------------------------------------

def kernel_package():
    """The image package that linux-image-amd64 currently stands for."""
    out = subprocess.run(["apt-cache", "depends", "linux-image-amd64"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        match = re.match(r"\s*Depends:\s*(linux-image-\S+)", line)
        if match:
            return match.group(1)
    raise SystemExit("apt-cache knows no linux-image-amd64 (run apt-get update)")


def fetch_kernel(kernel_dir):
    package = kernel_package()
    marker = os.path.join(kernel_dir, "package")
    if os.path.exists(marker) and open(marker).read().strip() == package and find_kernel(kernel_dir, quiet=True):
        return
    log("fetching %s into %s" % (package, kernel_dir))
    shutil.rmtree(kernel_dir, ignore_errors=True)
    debs = os.path.join(kernel_dir, "debs")
    root = os.path.join(kernel_dir, "root")
    os.makedirs(debs)
    subprocess.run(["apt-get", "download", "-q", package], cwd=debs, check=True)
    deb = [name for name in os.listdir(debs) if name.endswith(".deb")][0]
    subprocess.run(["dpkg-deb", "-x", os.path.join(debs, deb), root], check=True)
    os.remove(os.path.join(debs, deb))
    version = os.listdir(os.path.join(root, "lib", "modules"))[0]
    # The package leaves modules.dep to its installation scripts; busybox's depmod writes it here.
    subprocess.run([BUSYBOX, "depmod", "-b", root, version], check=True)
    with open(marker, "w") as out:
        out.write(package + "\n")


def find_kernel(kernel_dir, quiet=False):
    """(vmlinuz, module folder) of the unpacked kernel, or None."""
    modules = os.path.join(kernel_dir, "root", "lib", "modules")
    if not os.path.isdir(modules):
        return None
    for version in os.listdir(modules):
        vmlinuz = os.path.join(kernel_dir, "root", "boot", "vmlinuz-" + version)
        if os.path.exists(vmlinuz) and os.path.exists(os.path.join(modules, version, "modules.dep")):
            return vmlinuz, os.path.join(modules, version)
    return None


def module_order(module_dir, names):
    """The .ko paths (relative to module_dir) of the named modules and everything they need, each
    after its dependencies."""
    deps = {}
    by_name = {}
    with open(os.path.join(module_dir, "modules.dep")) as dep_file:
        for line in dep_file:
            target, _, needs = line.partition(":")
            deps[target] = needs.split()
            by_name[os.path.basename(target)[:-3].replace("_", "-")] = target
    order = []

    def visit(path):
        if path in order:
            return
        for need in deps[path]:
            visit(need)
        order.append(path)

    for name in names:
        key = name.replace("_", "-")
        if key not in by_name:
            raise SystemExit("no module %s in %s" % (name, module_dir))
        visit(by_name[key])
    return order


# --- the initramfs --------------------------------------------------------------------------

class Cpio:
    """A newc cpio archive, the format the kernel unpacks as initramfs."""

    def __init__(self):
        self.data = io.BytesIO()
        self.inode = 1
        self.paths = set()

    def _entry(self, path, mode, body=b"", rdev=(0, 0)):
        path = path.lstrip("/")
        if path in self.paths:
            return
        self.paths.add(path)
        name = path.encode() + b"\0"
        header = "070701" + "".join("%08X" % value for value in (
            self.inode, mode, 0, 0, 1, 0, len(body), 0, 0, rdev[0], rdev[1], len(name), 0))
        self.inode += 1
        self.data.write(header.encode() + name)
        self._pad()
        self.data.write(body)
        self._pad()

    def _pad(self):
        self.data.write(b"\0" * (-self.data.tell() % 4))

    def directory(self, path):
        parts = path.strip("/").split("/")
        for i in range(1, len(parts) + 1):
            self._entry("/".join(parts[:i]), 0o040755)

    def file(self, path, body, mode=0o100644):
        self.directory(os.path.dirname(path))
        self._entry(path, mode, body)

    def host_file(self, path, source):
        with open(source, "rb") as src:
            executable = os.stat(source).st_mode & 0o111
            self.file(path, src.read(), 0o100755 if executable else 0o100644)

    def symlink(self, path, target):
        self.directory(os.path.dirname(path))
        self._entry(path, 0o120777, target.encode())

    def char_device(self, path, major, minor):
        self.directory(os.path.dirname(path))
        self._entry(path, 0o020600, rdev=(major, minor))

    def finish(self):
        self._entry("TRAILER!!!", 0)
        return self.data.getvalue()


def shared_libraries(program):
    """Every shared library the program loads, and the dynamic loader, as absolute paths."""
    out = subprocess.run(["ldd", program], capture_output=True, text=True)
    if out.returncode != 0:
        raise SystemExit("ldd %s failed: %s" % (program, out.stderr.strip()))
    libraries = []
    for line in out.stdout.splitlines():
        match = re.search(r"=>\s*(/\S+)", line) or re.match(r"\s*(/\S+)\s+\(", line)
        if match:
            libraries.append(match.group(1))
        elif "not found" in line:
            raise SystemExit("%s: %s" % (program, line.strip()))
    return libraries


INIT = r"""#!/bin/busybox sh
/bin/busybox --install -s /bin
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
exec </dev/null >/dev/console 2>&1
echo 1 > /proc/sys/kernel/printk
while read module params; do
  insmod /modules/$module $params || echo "[vm] insmod $module failed"
done < /fk/modules
mdev -s 2>/dev/null
mkdir -p /out /tmp
cd /out
echo "[vm] running: $(cat /fk/command)"
. /fk/env
eval "set -- $(cat /fk/command)"
"$@"
rc=$?
cd /out && tar czf /tmp/out.tgz . && {
  echo "%(begin)s"
  base64 /tmp/out.tgz
  echo "%(end)s"
}
echo "%(exit)s$rc"
sync
poweroff -f
""" % {"begin": BEGIN_MARK, "end": END_MARK, "exit": EXIT_MARK}


def build_initramfs(module_dir, modules, program, args, data, env, libraries=()):
    cpio = Cpio()
    for folder in ("bin", "dev", "proc", "sys", "tmp", "out", "fk", "modules", "data"):
        cpio.directory(folder)
    cpio.char_device("dev/console", 5, 1)
    cpio.char_device("dev/null", 1, 3)
    cpio.host_file("bin/busybox", BUSYBOX)
    cpio.symlink("bin/sh", "busybox")
    cpio.file("init", INIT.encode(), 0o100755)

    names = [item.split(":", 1)[0] for item in modules]
    params = {item.split(":", 1)[0].replace("_", "-"): (item.split(":", 1)[1:] or [""])[0] for item in modules}
    lines = []
    for path in module_order(module_dir, names):
        name = os.path.basename(path)[:-3].replace("_", "-")
        cpio.host_file("modules/" + os.path.basename(path), os.path.join(module_dir, path))
        lines.append(("%s %s" % (os.path.basename(path), params.get(name, "").replace(",", " "))).strip())
    cpio.file("fk/modules", ("\n".join(lines) + "\n").encode())

    guest_program = "/fk/bin/" + os.path.basename(program)
    cpio.host_file(guest_program, program)
    library_dirs = []
    for library in shared_libraries(program):
        cpio.host_file(library, os.path.realpath(library))
        if os.path.dirname(library) not in library_dirs:
            library_dirs.append(os.path.dirname(library))
    for library in libraries:
        cpio.host_file(os.path.abspath(library), os.path.realpath(library))
        for needed in shared_libraries(library):
            cpio.host_file(needed, os.path.realpath(needed))
            if os.path.dirname(needed) not in library_dirs:
                library_dirs.append(os.path.dirname(needed))
    for item in data:
        source, _, dest = item.partition(":")
        dest = dest or "/data/" + os.path.basename(source.rstrip("/"))
        if os.path.isdir(source):
            for folder, _, names in os.walk(source):
                for name in names:
                    path = os.path.join(folder, name)
                    if os.path.isfile(path):
                        cpio.host_file(os.path.join(dest, os.path.relpath(path, source)), path)
        else:
            cpio.host_file(dest, source)

    cpio.file("fk/command", " ".join(shlex.quote(a) for a in [guest_program] + args).encode())
    exports = ["export LD_LIBRARY_PATH=%s" % shlex.quote(":".join(library_dirs)), "export FK_VM_OUT=/out"]
    exports += ["export %s=%s" % (name, shlex.quote(value)) for name, _, value in (e.partition("=") for e in env)]
    cpio.file("fk/env", ("\n".join(exports) + "\n").encode())
    return gzip.compress(cpio.finish(), compresslevel=1)


# --- the run --------------------------------------------------------------------------------

def qemu_available():
    try:
        return subprocess.run([QEMU, "-version"], capture_output=True, timeout=30).returncode == 0
    except (OSError, subprocess.TimeoutExpired):
        return False


def run(options):
    if not qemu_available():
        log("QEMU cannot start here (%s -version fails)" % QEMU)
        return EXIT_SKIP
    kernel = find_kernel(options.kernel_dir)
    if not kernel:
        log("no kernel under %s: run ./kit setup (it runs tools/vm/vmrun.py fetch-kernel)" % options.kernel_dir)
        return EXIT_VM_FAILED
    vmlinuz, module_dir = kernel
    program = os.path.abspath(options.command[0])
    os.makedirs(options.out, exist_ok=True)
    initrd = build_initramfs(module_dir, options.module or DEFAULT_MODULES, program, options.command[1:],
                             options.data, options.env, options.library)
    with tempfile.NamedTemporaryFile(suffix=".cpio.gz", delete=False) as image:
        image.write(initrd)
    command = [QEMU, "-accel", "tcg", "-machine", "q35", "-m", "512", "-smp", "1", "-nodefaults",
               "-display", "none", "-serial", "stdio", "-no-reboot",
               "-kernel", vmlinuz, "-initrd", image.name,
               # no_timer_check: on a busy host, TCG can be too slow for the kernel's early check
               # that the timer interrupt works, which then panics ("IO-APIC + timer doesn't work").
               "-append", "console=ttyS0 loglevel=4 panic=-1 no_timer_check rdinit=/init"]
    log("booting %s with %s (initramfs %d KiB)" % (os.path.basename(vmlinuz), os.path.basename(program),
                                                    len(initrd) // 1024))
    started = time.monotonic()
    timed_out = False
    try:
        result = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=options.timeout)
        console = result.stdout
        qemu_rc, qemu_err = result.returncode, result.stderr
    except subprocess.TimeoutExpired as expired:
        timed_out = True
        console, qemu_rc, qemu_err = expired.stdout or b"", None, expired.stderr or b""
    finally:
        os.unlink(image.name)
    elapsed = time.monotonic() - started
    text = console.decode("utf-8", "replace").replace("\r", "")
    with open(os.path.join(options.out, "console.log"), "w") as out:
        out.write(text)
    return finish(options, text, timed_out, qemu_rc, qemu_err, elapsed)


def finish(options, text, timed_out, qemu_rc, qemu_err, elapsed):
    # What the machine printed, less the archive, for the person reading the test's output.
    shown = re.sub(re.escape(BEGIN_MARK) + ".*?" + re.escape(END_MARK), "[output archive]", text, flags=re.S)
    sys.stdout.write(shown)
    sys.stdout.flush()
    if timed_out:
        log("the run took longer than %d s and was stopped" % options.timeout)
        return EXIT_TIMEOUT
    if not text.strip():
        log("QEMU printed nothing (exit %s): %s" % (qemu_rc, qemu_err.decode("utf-8", "replace").strip()))
        return EXIT_SKIP if qemu_rc not in (0, None) else EXIT_VM_FAILED
    archive = re.search(re.escape(BEGIN_MARK) + r"\n(.*?)" + re.escape(END_MARK), text, flags=re.S)
    if archive:
        payload = base64.b64decode("".join(archive.group(1).split()))
        with tarfile.open(fileobj=io.BytesIO(payload), mode="r:gz") as tar:
            tar.extractall(options.out, filter="data") if hasattr(tarfile, "data_filter") else tar.extractall(options.out)
    code = re.search(re.escape(EXIT_MARK) + r"(\d+)", text)
    log("machine ran %.1f s" % elapsed)
    if not code:
        panic = re.search(r"Kernel panic[^\n]*", text)
        log("the machine stopped without reporting the program's exit code" +
            (": " + panic.group(0) if panic else "; see console.log"))
        return EXIT_VM_FAILED
    return int(code.group(1))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="action", required=True)
    fetch = sub.add_parser("fetch-kernel")
    fetch.add_argument("--kernel-dir", default=DEFAULT_KERNEL_DIR)
    runner = sub.add_parser("run")
    runner.add_argument("--kernel-dir", default=DEFAULT_KERNEL_DIR)
    runner.add_argument("--out", required=True)
    runner.add_argument("--data", action="append", default=[])
    runner.add_argument("--env", action="append", default=[])
    runner.add_argument("--library", action="append", default=[])
    runner.add_argument("--module", action="append", default=[])
    runner.add_argument("--timeout", type=int, default=170)
    runner.add_argument("command", nargs=argparse.REMAINDER)
    options = parser.parse_args()
    if options.action == "fetch-kernel":
        fetch_kernel(options.kernel_dir)
        return 0
    if options.command and options.command[0] == "--":
        options.command = options.command[1:]
    if not options.command:
        parser.error("run needs a program")
    return run(options)


if __name__ == "__main__":
    sys.exit(main())
