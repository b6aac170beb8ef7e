#!/usr/bin/python3
"""`./kit register BUILD_DIR` puts only the kit's product modules into the registry of
$FORMKIT_HOME: the test modules the build leaves in lib/ stay out of a user's registry."""
import os
import subprocess
import sys
import tempfile

PRODUCT_MODULES = {"libTessela.so", "libOrvel_Control.so", "libLumora.so"}


def fail(message):
    print("FAILED: " + message)
    sys.exit(1)


def main():
    kit, build_dir = sys.argv[1], sys.argv[2]
    built = {name for name in os.listdir(os.path.join(build_dir, "lib")) if name.endswith(".so")}
    if not built - PRODUCT_MODULES - {"libformkit.so"}:
        fail("the build has no test module, so the check would prove nothing")
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, FORMKIT_HOME=home)
        done = subprocess.run([kit, "register", build_dir], env=env, capture_output=True, text=True)
        if done.returncode != 0:
            fail("kit register: " + done.stderr)
        listed = subprocess.run([os.path.join(build_dir, "bin", "regctl"), "list"], env=env,
                                capture_output=True, text=True, check=True).stdout.splitlines()
    modules = {os.path.basename(line.split()[2]) for line in listed}
    if modules - PRODUCT_MODULES:
        fail("test modules registered: " + ", ".join(sorted(modules - PRODUCT_MODULES)))
    if modules != built & PRODUCT_MODULES:
        fail(f"registered {sorted(modules)}, built {sorted(built & PRODUCT_MODULES)}")
    print("ok: " + ", ".join(sorted(modules)))


if __name__ == "__main__":
    main()
