#!/usr/bin/python3
"""The installed kit, checked from outside as an application developer meets it.

  install_test.py tree BUILD PREFIX       cmake --install into PREFIX; layout, RUNPATHs, headers
  install_test.py formhost PREFIX SOURCE  the installed formhost on a demonstration form, fresh home
  install_test.py example PREFIX SOURCE   examples/cadastro built against PREFIX, driven by its script
  install_test.py pkgconfig PREFIX        a program built with pkg-config's flags runs
  install_test.py deb BUILD SOURCE        the Debian package built by CPack, unpacked and run
"""
import csv
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

PUBLIC_HEADERS = ["Application.h", "Export.h", "Form.h", "Result.h", "Value.h", "formkit.h"]
MODULES = ["libTessela.so", "libOrvel_Control.so", "libLumora.so"]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(cmd, **kwargs):
    print("$ " + " ".join(cmd), flush=True)
    result = subprocess.run(cmd, capture_output=True, text=True, **kwargs)
    if result.stdout:
        print(result.stdout, end="")
    if result.stderr:
        print(result.stderr, end="", file=sys.stderr)
    return result


def must(cmd, **kwargs):
    result = run(cmd, **kwargs)
    if result.returncode != 0:
        fail(f"{cmd[0]} exited with {result.returncode}")
    return result


def fresh_env(home):
    """An environment with a registry of its own and no library path: the install must stand alone."""
    env = dict(os.environ)
    env["FORMKIT_HOME"] = home
    env.pop("LD_LIBRARY_PATH", None)
    return env


def libdir(prefix):
    found = glob.glob(os.path.join(prefix, "lib*", "**", "libformkit.so"), recursive=True)
    if not found:
        fail("no libformkit.so under " + prefix)
    return os.path.dirname(found[0])


def runpath(path):
    out = must(["readelf", "-d", path]).stdout
    match = re.search(r"\((?:RUNPATH|RPATH)\).*\[(.*)\]", out)
    return match.group(1) if match else ""


def check_headers(include_dir):
    """Each public header compiles alone, with only the installed include folder on the path."""
    cxx = os.environ.get("CXX", "c++")
    for header in PUBLIC_HEADERS:
        path = os.path.join(include_dir, "formkit", header)
        text = open(path, encoding="utf-8").read()
        for include in re.findall(r'#\s*include\s*[<"]([^>"]+)[>"]', text):
            if include.startswith(("platform/", "host/", "app/")):
                fail(f"{header} includes the internal header {include}")
        source = f"#include <formkit/{header}>\n"
        result = run([cxx, "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Werror", "-I", include_dir,
                      "-x", "c++", "-"], input=source)
        if result.returncode != 0:
            fail(f"{header} does not compile on its own")


def tree(build, prefix):
    shutil.rmtree(prefix, ignore_errors=True)
    must(["cmake", "--install", build, "--prefix", prefix])
    lib = libdir(prefix)
    expected = [
        "bin/formhost", "bin/regctl", "include/formkit/formkit.h",
        "share/man/man1/formhost.1", "share/man/man1/regctl.1",
        "share/doc/formkit/README.md", "share/doc/formkit/formhost.md",
        "share/doc/formkit/examples/cadastro/main.cpp",
    ]
    for relative in expected:
        if not os.path.exists(os.path.join(prefix, relative)):
            fail("missing " + relative)
    for relative in ["libformkit.so", "libformkit-app.so", "cmake/formkit/formkitConfig.cmake",
                     "cmake/formkit/formkitConfigVersion.cmake", "pkgconfig/formkit.pc"] + \
                    ["formkit/" + m for m in MODULES]:
        if not os.path.exists(os.path.join(lib, relative)):
            fail("missing " + os.path.join(lib, relative))
    # The test modules of the build tree stay out of the install.
    installed = sorted(os.listdir(os.path.join(lib, "formkit")))
    for name in installed:
        if "test" in name.lower():
            fail("a test module was installed: " + name)
    # Everything finds libformkit.so relative to itself, never in the build tree.
    binaries = [os.path.join(prefix, "bin", p) for p in ("formhost", "regctl")]
    binaries += [os.path.join(lib, "formkit", m) for m in installed]
    binaries += [os.path.realpath(os.path.join(lib, "libformkit-app.so"))]
    for binary in binaries:
        rp = runpath(binary)
        if not rp.startswith("$ORIGIN") or build in rp:
            fail(f"{binary}: RUNPATH {rp!r} is not relative to $ORIGIN")
        resolved = must(["ldd", binary], env=fresh_env(tempfile.mkdtemp())).stdout
        match = re.search(r"libformkit\.so => (\S+)", resolved)
        if not match or os.path.realpath(match.group(1)) != os.path.realpath(os.path.join(lib, "libformkit.so")):
            fail(f"{binary} does not find the installed libformkit.so")
    # Only the API is exported from libformkit-app: formkit:: symbols and nothing of the platform.
    symbols = must(["nm", "-D", "-C", "--defined-only", os.path.join(lib, "libformkit-app.so")]).stdout
    leaked = [line for line in symbols.splitlines() if " fk::" in line]
    if leaked:
        fail("libformkit-app.so exports platform symbols: " + leaked[0])
    check_headers(os.path.join(prefix, "include"))
    # The manual pages are well-formed.
    for page in ("formhost.1", "regctl.1"):
        result = run(["groff", "-man", "-Tutf8", "-ww", "-z", os.path.join(prefix, "share/man/man1", page)],
                     env=dict(os.environ, LC_ALL="C.UTF-8"))
        if result.returncode != 0 or result.stderr.strip():
            fail(page + " has roff warnings")


def run_demo_form(formhost, regctl, source, home, lib):
    """The installed formhost on the Tessela demonstration form, in a home that has never seen a
    module: it registers the installed ones itself."""
    work = tempfile.mkdtemp()
    env = fresh_env(home)
    result = run([formhost, "run", os.path.join(source, "host/demo/tessela.frm"), "--script",
                  os.path.join(source, "host/demo/tessela.script")], cwd=work, env=env)
    if result.returncode != 0:
        fail(f"formhost exited with {result.returncode}")
    for line in ['txtNome.text = "Maria da Silva"', 'txtCpf.text = "123.456.789-09"']:
        if line not in result.stdout:
            fail("formhost did not print " + line)
    if not os.path.exists(os.path.join(work, "tessela_calendario.png")):
        fail("no screenshot written")
    listed = must([regctl, "list"], env=env).stdout
    for module in MODULES:
        if os.path.join(os.path.realpath(lib), "formkit", module) not in listed:
            fail(f"{module} of the install is not registered: {listed}")
    # A second start finds them registered and leaves the registry as it is.
    before = listed
    must([formhost, "run", "new", "--script", "/dev/null"], env=env)
    if must([regctl, "list"], env=env).stdout != before:
        fail("a second start changed the registry")


def formhost(prefix, source):
    home = tempfile.mkdtemp()
    run_demo_form(os.path.join(prefix, "bin/formhost"), os.path.join(prefix, "bin/regctl"), source, home,
                  libdir(prefix))
    # regctl register-all does the same for a package's own set-up, once.
    home = tempfile.mkdtemp()
    out = must([os.path.join(prefix, "bin/regctl"), "register-all"], env=fresh_env(home)).stdout
    if out.count("registered ") != len(MODULES):
        fail("regctl register-all did not register the installed modules")
    out = must([os.path.join(prefix, "bin/regctl"), "register-all"], env=fresh_env(home)).stdout
    if out.strip():
        fail("regctl register-all registered again: " + out)
    if run([os.path.join(prefix, "bin/regctl"), "register-all", os.path.join(home, "none")],
           env=fresh_env(home)).returncode != 1:
        fail("regctl register-all accepted a folder that does not exist")


def example(prefix, source):
    build = tempfile.mkdtemp()
    must(["cmake", "-S", os.path.join(source, "examples/cadastro"), "-B", build, "-G", "Ninja",
          "-DCMAKE_PREFIX_PATH=" + prefix, "-DCMAKE_BUILD_TYPE=Debug"])
    must(["cmake", "--build", build])
    work = tempfile.mkdtemp()
    csv_path = os.path.join(work, "cadastros.csv")
    result = run([os.path.join(build, "cadastro"), "--csv", csv_path, "--script",
                  os.path.join(source, "examples/cadastro/cadastro.script")], cwd=work,
                 env=fresh_env(tempfile.mkdtemp()))
    if result.returncode != 0:
        fail(f"cadastro exited with {result.returncode}")
    if 'msgbox "ATENÇÃO" "CPF Inválido"' not in result.stdout:
        fail("the wrong CPF was not refused")
    with open(csv_path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    expected = [
        ["nome", "cpf", "cep", "nascimento", "salario"],
        ["Maria da Silva", "111.444.777-35", "01.310-100", "25/12/1990", "1.234,50"],
        ["João Pereira", "529.982.247-25", "20.040-020", "01/02/1985", "3.500,00"],
    ]
    if rows != expected:
        fail(f"the CSV holds {rows}, expected {expected}")
    if not os.path.exists(os.path.join(work, "cadastro.png")):
        fail("no screenshot of the form")


def pkgconfig(prefix):
    lib = libdir(prefix)
    work = tempfile.mkdtemp()
    source = os.path.join(work, "hello.cpp")
    with open(source, "w") as f:
        f.write(r'''
#include <formkit/formkit.h>
#include <iostream>
int main() {
    if (!formkit::start()) return 3;
    auto form = formkit::Form::create("Form1");
    if (!form) return 4;
    auto txt = form->add("Tessela.txt", "txtValor");
    if (!txt) { std::cout << txt.error().text() << "\n"; return 5; }
    (void)txt->set("Formato", 1);
    auto other = form->add("TextBox", "txtOutro");
    if (!other) return 6;
    (void)form->show();
    (void)txt->focus();
    (void)form->type("42");
    (void)other->focus(); // leaving the field formats it
    std::cout << txt->get<std::string>("Text").value_or("?") << "\n";
    return 0;
}
''')
    env = dict(os.environ, PKG_CONFIG_PATH=os.path.join(lib, "pkgconfig"))
    flags = must(["pkg-config", "--cflags", "--libs", "formkit"], env=env).stdout.split()
    program = os.path.join(work, "hello")
    cxx = os.environ.get("CXX", "c++")
    must([cxx, source, "-o", program, "-Wl,-rpath," + lib] + flags)
    out = must([program], env=fresh_env(tempfile.mkdtemp())).stdout
    if out.strip() != "42,00":
        fail("the program printed " + out)


def deb(build, source):
    out_dir = tempfile.mkdtemp()
    must(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out_dir], cwd=build)
    packages = glob.glob(os.path.join(out_dir, "*.deb"))
    if len(packages) != 1:
        fail(f"expected one package, found {packages}")
    package = packages[0]
    depends = must(["dpkg-deb", "-f", package, "Depends"]).stdout
    for library in ("libsqlite3", "libicu", "libfreetype", "libpng"):
        if library not in depends:
            fail(f"the package does not depend on {library}: {depends}")
    contents = must(["dpkg-deb", "-c", package]).stdout
    if "test" in " ".join(re.findall(r"\S*/formkit/\S*\.so", contents)).lower():
        fail("the package holds a test module")
    root = tempfile.mkdtemp()
    must(["dpkg-deb", "-x", package, root])
    prefix = os.path.join(root, "usr")
    run_demo_form(os.path.join(prefix, "bin/formhost"), os.path.join(prefix, "bin/regctl"), source,
                  tempfile.mkdtemp(), libdir(prefix))


def main():
    command = sys.argv[1]
    if command == "tree":
        tree(sys.argv[2], sys.argv[3])
    elif command == "formhost":
        formhost(sys.argv[2], sys.argv[3])
    elif command == "example":
        example(sys.argv[2], sys.argv[3])
    elif command == "pkgconfig":
        pkgconfig(sys.argv[2])
    elif command == "deb":
        deb(sys.argv[2], sys.argv[3])
    else:
        fail("unknown command " + command)
    print("ok")


if __name__ == "__main__":
    main()
