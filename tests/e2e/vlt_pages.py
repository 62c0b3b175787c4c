#!/usr/bin/env python3
"""The storage tool's pages as the program prints them: the usage page, the
help page of every command, each command's bad-option page (and its page
for a missing argument), the tool's shell, and the shell completion of
`orvex vlt` lines; in both help languages and under every cloud row, exit
codes included. tests/e2e/pages/vlt/ holds them, and test_vlt_pages.py
checks that a fresh capture prints them byte for byte.

    python3 vlt_pages.py [--update] [--orvex BIN]

--update rewrites the files; without it a fresh capture is compared with
them and the first page that differs in each file is shown. The program
hands the tool the "osk" row only; the other rows come from the test
program orvex_vlt_rows built beside orvex (ORVEX_TEST_VLT_ROW), which must
print the "osk" row exactly as orvex does.

Each run gets a HOME of its own, copied from one prepared per language:
the network question answered, the configuration written by a first run
under that language's LANG, and for the pages of a missing argument the
test credentials set. What varies from run to run would be replaced by
placeholders (HOME and work paths, PLACEHOLDERS); the pages kept now
hold none.
"""
import argparse
import concurrent.futures
import difflib
import os
import re
import shutil
import sys
import typing

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from harness.runner import Sandbox, orvex_binary, run_program  # noqa: E402

PAGES_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pages", "vlt")
ROWS_PROGRAM = "orvex_vlt_rows"

# Every command word of the tool, in its table's order: the words a row
# disables still get their pages (the "No such command" ones).
COMMANDS = [
    "version", "help", "config", "update", "rm", "sign", "restore", "abort", "clear", "object-tagging",
    "archive", "check", "chattri", "create-share", "share-ls", "share-cp", "download", "cp", "sync", "mv",
    "ls", "mb", "stat", "mkdir", "cat", "hash", "lifecycle", "bucketpolicy", "bucket-tagging", "cors",
    "website", "custom-domain", "encryption", "mirror-back-to-source", "put-public-access-block",
    "get-public-access-block", "delete-public-access-block", "get-bucket-policy-status",
    "get-bucket-public-status",
]
# Commands run without arguments print the page of their missing argument;
# these need none and then do their work (the update and the bucket
# listing reach the network, config rewrites the configuration, archive
# writes beside the program, version and help print their own pages).
RUN_WITHOUT_ARGUMENTS = [c for c in COMMANDS if c not in ("update", "ls", "version", "help", "config", "archive")]
# Options given a value they cannot take: the parse of typed values.
BAD_VALUES = [("cp", "-p=x"), ("cp", "-r=maybe"), ("sync", "-j="), ("ls", "-limit=x"),
              ("restore", "-d=x"), ("rm", "-j=1.5"), ("config", "-interactive=maybe"), ("sign", "-e=x")]
# The transfer commands also with their source alone.
ONE_ARGUMENT = {"cp": "vlt://bucket/key", "sync": "vlt://bucket/prefix/", "mv": "vlt://bucket/key",
                "check": "vlt://bucket/key", "share-cp": "vlt://bucket/key"}

LANGUAGES = {
    # name: the LANG of its runs (the first run writes the matching helpLanguage)
    "english": "C.UTF-8",
    "chinese": "zh_CN.UTF-8",
}
# (row code, file of its pages, program): the three partner codes share one
# row, so they share one file; "osk" through the test program must match
# orvex itself.
ROWS = [
    ("osk", "osk", "orvex"),
    ("osk", "osk", ROWS_PROGRAM),
    ("osk-partner-a", "osk-partner", ROWS_PROGRAM),
    ("osk-partner-b", "osk-partner", ROWS_PROGRAM),
    ("osk-partner-c", "osk-partner", ROWS_PROGRAM),
    ("osk-hosted", "osk-hosted", ROWS_PROGRAM),
]

# Bash completion of `orvex vlt` lines: answered by orvex itself (the row
# never reaches it), in both message languages.
COMPLETION_LINES = ["orvex vl", "orvex vlt ", "orvex vlt c", "orvex vlt cp ", "orvex vlt cp -", "orvex vlt --",
                    "orvex vlt help ", "orvex vlt cp vlt://b/k -r"]
# ... as bash reads them, and as the editor toolkit does (JSON with the
# descriptions).
COMPLETION_FORMATS = {"bash": {}, "toolkit": {"STACK": "orvex-toolkit"}}

CREDENTIALS = ["-i=AKPAGESTEST00000000", "-k=SKPAGESTESTSECRET0000000000000000000000",
               "-e=https://vlt.pages.example.test"]

PLACEHOLDERS = [
    # (name, pattern): each match becomes <name>
    ("uuid", re.compile(rb"[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}")),
    ("datetime", re.compile(rb"\d{4}-\d{2}-\d{2}[ T]\d{2}:\d{2}:\d{2}(?:\.\d+)?(?:Z|[+-]\d{2}:?\d{2})?")),
]


class Page(typing.NamedTuple):
    title: str
    args: list
    stdin: str = None
    # The command whose help page the output may begin with.
    command: str = None
    # Run with the test credentials set (a missing argument is found only
    # after the credentials are).
    keyed: bool = False


def page_list():
    """Every page of one language and row."""
    pages = [Page("vlt help", ["help"]),
             Page("vlt (the shell)", [], stdin="help\nhelp cp\nnosuch\nvltutil\nexit\n"),
             Page("vlt help a b", ["help", "a", "b"]),
             Page("vlt help nosuch", ["help", "nosuch"]),
             Page("vlt nosuch", ["nosuch"]),
             Page("vlt -h", ["-h"]),
             Page("vlt --help", ["--help"]),
             Page("vlt cp (no credentials)", ["cp"], command="cp")]
    for c in COMMANDS:
        pages.append(Page(f"vlt help {c}", ["help", c]))
        pages.append(Page(f"vlt {c} -h", [c, "-h"], command=c))
        pages.append(Page(f"vlt {c} -nosuch", [c, "-nosuch"], command=c))
        # An option every command takes (the endpoint), without its value.
        pages.append(Page(f"vlt {c} -e", [c, "-e"], command=c))
        for option in (v for command, v in BAD_VALUES if command == c):
            pages.append(Page(f"vlt {c} {option}", [c, option], command=c))
        if c in RUN_WITHOUT_ARGUMENTS:
            pages.append(Page(f"vlt {c}", [c], command=c, keyed=True))
        if c in ONE_ARGUMENT:
            pages.append(Page(f"vlt {c} {ONE_ARGUMENT[c]}", [c, ONE_ARGUMENT[c]], command=c, keyed=True))
    return pages


class Job(typing.NamedTuple):
    language: str
    row: str
    program: str
    page: Page
    env: dict = None


def normalise(data, sandbox, seen):
    for path, name in ((sandbox.home, b"$HOME"), (sandbox.work, b"$WORK"), (sandbox.root, b"$ROOT")):
        raw = path.encode()
        if raw in data:
            seen.add(name.decode())
            data = data.replace(raw, name)
    for name, pattern in PLACEHOLDERS:
        data, n = pattern.subn(b"<" + name.encode() + b">", data)
        if n:
            seen.add(name)
    return data


class Printed:
    """What one run printed, its paths replaced by placeholders."""

    def __init__(self, result, sandbox, seen):
        self.returncode = result.returncode
        self.stdout = normalise(result.stdout_bytes, sandbox, seen)
        self.stderr = normalise(result.stderr_bytes, sandbox, seen)


def render(title, printed, help_page=None, help_title=None):
    """One page: its title and exit code, stdout as printed, and stderr
    when there is any. A last line without its newline is marked. Output
    that begins with exactly `help_page` (the stdout of `help_title`)
    shows a line naming that page in its place."""
    out = [f"######## {title}\n# exit {printed.returncode}\n".encode()]
    stdout = printed.stdout
    if help_page and stdout.startswith(help_page):
        out.append(f"# (the page of '{help_title}' here)\n".encode())
        stdout = stdout[len(help_page):]
    for label, data in (("stdout", stdout), ("stderr", printed.stderr)):
        if label == "stderr" and not data:
            continue
        if label == "stderr":
            out.append(b"# stderr\n")
        out.append(data)
        if data and not data.endswith(b"\n"):
            out.append(b"\n# (no newline at the end)\n")
    return b"".join(out)


class Capture:
    """Runs the pages in HOMEs copied from templates: per language, one
    without credentials and one with the test credentials."""

    def __init__(self, orvex, workers=8):
        self.orvex = orvex
        self.rows_program = os.path.join(os.path.dirname(orvex), ROWS_PROGRAM)
        self.workers = workers
        self.templates = {}
        self.placeholders = set()

    def close(self):
        for sandbox in self.templates.values():
            sandbox.finish(False)

    def program(self, name):
        path = self.orvex if name == "orvex" else self.rows_program
        if not os.access(path, os.X_OK):
            raise RuntimeError(f"{path} not found: build the {name} target")
        return path

    def template(self, language, keyed):
        """A HOME in the state the pages are captured from."""
        if (language, keyed) not in self.templates:
            sandbox = Sandbox(f"pages-{language}")
            sandbox.mark_version_checked()
            env = {"LANG": LANGUAGES[language]}
            steps = [(["version"], "y\n"), (["vlt", "version"], None)]
            if keyed:
                steps.append((["vlt", "config", *CREDENTIALS], None))
            for args, stdin in steps:
                r = run_program([self.orvex, *args], sandbox=sandbox, stdin=stdin, env=env, timeout=30)
                if r.returncode != 0:
                    raise RuntimeError(f"preparing the {language} HOME failed:\n{r}")
            with open(sandbox.home_path(".vltutilconfig"), encoding="utf-8") as f:
                config = f.read()
            want = "helpLanguage=" + language.capitalize()
            if want not in config.splitlines():
                raise RuntimeError(f"the {language} HOME's configuration lacks {want}")
            self.templates[(language, keyed)] = sandbox
        return self.templates[(language, keyed)]

    def run(self, job):
        """What `job` printed, run in a copy of its template."""
        template = self.template(job.language, job.page.keyed)
        sandbox = Sandbox("page")
        try:
            shutil.rmtree(sandbox.home)
            shutil.copytree(template.home, sandbox.home, symlinks=True)
            env = {"LANG": LANGUAGES[job.language], "ORVEX_TEST_VLT_ROW": job.row, **(job.env or {})}
            result = run_program([self.program(job.program), *job.page.args], sandbox=sandbox,
                                 stdin=job.page.stdin, env=env, timeout=60)
            return Printed(result, sandbox, self.placeholders)
        finally:
            sandbox.finish(False)

    def run_all(self, jobs):
        """What every job printed, in order."""
        for job in jobs:
            self.template(job.language, job.page.keyed)
        with concurrent.futures.ThreadPoolExecutor(self.workers) as pool:
            return list(pool.map(self.run, jobs))

    def capture_rows(self):
        """{(language, file): [(row, program, pages)]} of every row."""
        jobs = [Job(language, row, program, page._replace(args=["vlt", *page.args]))
                for language in LANGUAGES for row, _, program in ROWS for page in page_list()]
        runs = list(zip(jobs, self.run_all(jobs)))
        for job, printed in runs:
            if job.page.title == "vlt help" and job.program == "orvex":
                listed = re.findall(rb"^  ([a-z][a-z-]*) ", printed.stdout, re.M)
                if missing := [n.decode() for n in listed if n.decode() not in COMMANDS]:
                    raise RuntimeError(f"commands on the usage page without pages here: {missing}")
        helps = {(j.language, j.row, j.program, j.page.title): p.stdout for j, p in runs
                 if j.page.title.startswith("vlt help ")}
        out = {}
        for language in LANGUAGES:
            for row, name, program in ROWS:
                pages = [self.render_page(j, p, helps) for j, p in runs
                         if (j.language, j.row, j.program) == (language, row, program)]
                out.setdefault((language, name), []).append((row, program, pages))
        return out

    @staticmethod
    def render_page(job, printed, helps):
        command = job.page.command
        # A page printed before the configuration is read is in English.
        for language in dict.fromkeys((job.language, "english")) if command else ():
            page = helps.get((language, job.row, job.program, f"vlt help {command}"))
            if page and printed.stdout.startswith(page):
                title = f"vlt help {command}" + ("" if language == job.language else f", in {language}")
                return render(job.page.title, printed, page, title)
        return render(job.page.title, printed)

    def capture_completion(self):
        jobs = [Job(language, "osk", "orvex", Page(f"{language}, {form}: completion of '{line}'", []),
                    {"COMP_LINE": line, "COMP_POINT": str(len(line)), **form_env})
                for language in LANGUAGES for form, form_env in COMPLETION_FORMATS.items()
                for line in COMPLETION_LINES]
        return [render(job.page.title, printed) for job, printed in zip(jobs, self.run_all(jobs))]


def file_name(language, name):
    return f"{language}.{name}.txt"


def capture_files(orvex, workers=8):
    """{file name: bytes} of a fresh capture, and the placeholders used.
    A row that prints differently from the others of its file gets its own
    file, named after the row and the program, so that a check fails on it."""
    capture = Capture(orvex, workers)
    try:
        files = {}
        for (language, name), entries in capture.capture_rows().items():
            first_row, first_program, first_pages = entries[0]
            files[file_name(language, name)] = b"".join(first_pages)
            for row, program, pages in entries[1:]:
                if pages != first_pages:
                    files[f"{language}.{row}.{program}.txt"] = b"".join(pages)
        files["completion.txt"] = b"".join(capture.capture_completion())
        return files, sorted(capture.placeholders)
    finally:
        capture.close()


def pages_of(text):
    """[(title, page bytes)] of one file."""
    parts = re.split(rb"^(######## .*\n)", text, flags=re.M)
    return [(parts[i][9:-1].decode(), parts[i] + parts[i + 1]) for i in range(1, len(parts), 2)]


def first_difference(name, want, got):
    """The first page of `name` that differs, with a diff of its lines."""
    want_pages, got_pages = pages_of(want), pages_of(got)
    for i, (w, g) in enumerate(zip(want_pages, got_pages)):
        if w != g:
            diff = difflib.unified_diff(w[1].decode("utf-8", "replace").splitlines(keepends=True),
                                        g[1].decode("utf-8", "replace").splitlines(keepends=True),
                                        "kept", "now", n=2)
            lines = list(diff)
            more = f"... {len(lines) - 40} more lines\n" if len(lines) > 40 else ""
            return f"{name}: page {i + 1} '{w[0]}' differs\n" + "".join(lines[:40]) + more
    if len(want_pages) != len(got_pages):
        return f"{name}: {len(want_pages)} pages kept, {len(got_pages)} now"
    return f"{name}: differs outside the pages"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--update", action="store_true", help="rewrite the files under pages/vlt")
    ap.add_argument("--orvex", help="the program (default: $ORVEX_BIN, else build/release/orvex)")
    ap.add_argument("-j", type=int, default=8, help="runs at once")
    args = ap.parse_args()
    if args.orvex:
        os.environ["ORVEX_BIN"] = args.orvex
    files, placeholders = capture_files(orvex_binary(), args.j)
    print(f"placeholders used: {', '.join(placeholders) or 'none'}")
    kept = sorted(n for n in os.listdir(PAGES_DIR) if n.endswith(".txt")) if os.path.isdir(PAGES_DIR) else []
    if args.update:
        os.makedirs(PAGES_DIR, exist_ok=True)
        for n in kept:
            if n not in files:
                os.remove(os.path.join(PAGES_DIR, n))
        for n, data in sorted(files.items()):
            with open(os.path.join(PAGES_DIR, n), "wb") as f:
                f.write(data)
        print(f"wrote {len(files)} files to {PAGES_DIR}")
        return 0
    status = 0
    for n in sorted(set(kept) | set(files)):
        path = os.path.join(PAGES_DIR, n)
        want = open(path, "rb").read() if n in kept else None
        got = files.get(n)
        if want != got:
            status = 1
            if want is None or got is None:
                print(f"{n}: {'new' if want is None else 'no longer printed'}")
            else:
                print(first_difference(n, want, got))
    print("all pages as kept" if status == 0 else "pages differ")
    return status


if __name__ == "__main__":
    sys.exit(main())
