"""The packages as a user gets them.

Usage: package_test.py deb PATH-TO.deb VERSION
       package_test.py zip PATH-TO.zip VERSION
"""
import os
import re
import subprocess
import sys
import tempfile
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "support"))
from console_texts import TEXTS  # noqa: E402

KIND = None
PACKAGE = None
VERSION = None
MENU = TEXTS["menu"].encode()


class DebianPackage(unittest.TestCase):
    def setUp(self):
        if KIND != "deb":
            self.skipTest("checking the zip")

    def test_lintian_reports_no_error_or_warning(self):
        result = subprocess.run(["lintian", "--fail-on", "error,warning", PACKAGE], capture_output=True, text=True)
        tags = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(tags, [])

    def test_holds_the_program_its_manual_and_its_copyright(self):
        listing = subprocess.run(["dpkg-deb", "--contents", PACKAGE], capture_output=True, text=True, check=True)
        files = {line.split()[-1] for line in listing.stdout.splitlines() if not line.startswith("d")}
        self.assertEqual(files, {"./usr/bin/quorvane", "./usr/share/man/man1/quorvane.1.gz",
                                 "./usr/share/doc/quorvane/copyright", "./usr/share/doc/quorvane/changelog.gz",
                                 "./usr/share/bash-completion/completions/quorvane",
                                 "./usr/share/zsh/vendor-completions/_quorvane",
                                 "./usr/share/fish/vendor_completions.d/quorvane.fish"})
        fields = subprocess.run(["dpkg-deb", "--field", PACKAGE, "Package", "Version", "Depends"],
                                capture_output=True, text=True, check=True).stdout
        self.assertIn("Package: quorvane\n", fields)
        self.assertIn(f"Version: {VERSION}\n", fields)
        # libsodium and the C++ runtime are linked in: the C library is
        # the one library the program loads.
        depends = [line for line in fields.splitlines() if line.startswith("Depends:")]
        self.assertEqual(len(depends), 1, fields)
        self.assertRegex(depends[0], r"^Depends: libc6( \(>= [0-9.]+\))?$")

    def test_program_keeps_its_hardening_and_loads_only_the_c_library(self):
        with tempfile.TemporaryDirectory() as root:
            subprocess.run(["dpkg-deb", "--extract", PACKAGE, root], check=True)
            program = os.path.join(root, "usr/bin/quorvane")
            header = subprocess.run(["readelf", "-lW", program], capture_output=True, text=True, check=True).stdout
            self.assertIn("Position-Independent Executable", header)
            self.assertIn("GNU_RELRO", header)
            dynamic = subprocess.run(["readelf", "-dW", program], capture_output=True, text=True, check=True).stdout
            self.assertRegex(dynamic, r"\(FLAGS\)\s+BIND_NOW")
            needed = set(re.findall(r"\(NEEDED\)\s+Shared library: \[([^]]+)\]", dynamic))
            self.assertEqual(needed - {"ld-linux-x86-64.so.2"}, {"libc.so.6"})
            symbols = subprocess.run(["nm", "-D", "--undefined-only", program], capture_output=True, text=True,
                                     check=True).stdout
            self.assertIn("__stack_chk_fail", symbols, "no stack protector")
            self.assertRegex(symbols, r"__\w+_chk@", "no fortified call")
            self.assertNotRegex(symbols, r"\b_ZNSt|\b_ZSt", "a symbol of a shared C++ runtime")

    def test_unpacked_program_runs_a_piped_session(self):
        with tempfile.TemporaryDirectory() as root:
            subprocess.run(["dpkg-deb", "--extract", PACKAGE, root], check=True)
            program = os.path.join(root, "usr/bin/quorvane")
            result = subprocess.run([program], input=b"3\n20\n4\n", capture_output=True,
                                    env={"LC_ALL": "C.UTF-8", "PATH": "/usr/bin:/bin"}, timeout=30)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.stdout.count(MENU), 2)
            self.assertRegex(result.stdout, TEXTS["caption"].encode() + rb"[0-9A-Za-z]{20}\n")
            manual = subprocess.run(["man", "--warnings", "-l", os.path.join(root, "usr/share/man/man1/quorvane.1.gz")],
                                    capture_output=True, text=True, env={"MANWIDTH": "80", "PATH": "/usr/bin:/bin"})
            self.assertEqual(manual.returncode, 0)
            self.assertEqual(manual.stderr, "")
            self.assertIn("EXIT STATUS", manual.stdout)


# Drives an interactive zsh through zpty: the completion's folder first in
# fpath, compinit, and compadd wrapped to log each word it is given (with
# the prefix compset has moved aside, so a word reads as it will on the
# line) and each description. For every line: the line typed, a Tab, then
# a key whose widget logs the line as the Tab left it and prints a marker,
# which the driver reads up to before it takes the log.
# Usage: zsh -f -c DRIVER zsh FOLDER LOG LINE...
ZSH_DRIVER = r"""
zmodload zsh/zpty || exit 1
folder=$1 log=$2
shift 2
zpty completing zsh -f -i
zpty -w completing "PS1='> '; unsetopt AUTO_LIST AUTO_MENU LIST_BEEP BEEP"
zpty -w completing "fpath=(${(q)folder} \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w completing "compadd() {
  if (( \${@[(I)-[OAD]*]} )); then builtin compadd \"\$@\"; return; fi
  local -a added; builtin compadd -O added \"\$@\"
  local word; for word in \$added; do print -r -- \"word \$IPREFIX\${(Q)word}\"; done >>${(q)log}
  local at=\${@[(i)-d]}; (( at < \$# )) && print -rl -- \"shown \"\${(P)@[at+1]} >>${(q)log}
  builtin compadd \"\$@\"
}"
zpty -w completing "_mark() { print -r -- \"line \$BUFFER\" >>${(q)log}; BUFFER=; print -rn -- MA''RK; }"
zpty -w completing "zle -N _mark; bindkey '^X^M' _mark; print RE''ADY"
zpty -r completing out '*READY*' || exit 1
for line in "$@"; do
  : >$log
  zpty -n -w completing "$line"$'\t\C-x\C-m'
  zpty -r completing out '*MARK*' || exit 1
  print -r -- "== $line"
  cat $log
done
zpty -d completing
"""

MODES = ("digits", "letters", "mixed", "classes")
POLICY = ("exclude", "no-look-alikes", "each-class", "symbols")
PASSPHRASE = ("words", "delimiter", "wordlist")
EVERY_SHELL = ("bash", "zsh", "fish")


class Completions(unittest.TestCase):
    """The bash, zsh and fish completions as the package installs them,
    against the options --help names and one set of rules: a line typed,
    then a Tab, and what each shell offers, each offer as the word it would
    leave on the line."""

    @classmethod
    def setUpClass(cls):
        if KIND != "deb":
            raise unittest.SkipTest("checking the zip")
        cls.directory = tempfile.TemporaryDirectory()
        root = cls.directory.name
        subprocess.run(["dpkg-deb", "--extract", PACKAGE, root], check=True)
        # The help in English whatever the caller's locale.
        environment = {name: value for name, value in os.environ.items() if name != "LANGUAGE"}
        environment["LC_ALL"] = "C.UTF-8"
        help_text = subprocess.run([os.path.join(root, "usr/bin/quorvane"), "--help"], capture_output=True,
                                   text=True, check=True, env=environment).stdout
        # "  -n, --count=COUNT" or, long only, "      --bits=N": every
        # option the help names, hyphenated long names included, and
        # whether it takes a value.
        cls.named = re.findall(r"(?m)^  (?:(-\w), |    )(--\w[\w-]*)(=?)", help_text)
        cls.help_text = help_text
        cls.bash = os.path.join(root, "usr/share/bash-completion/completions/quorvane")
        cls.zsh_folder = os.path.join(root, "usr/share/zsh/vendor-completions")
        cls.fish = os.path.join(root, "usr/share/fish/vendor_completions.d/quorvane.fish")
        # A folder of files for the word list's names, one with a space.
        cls.files = os.path.join(root, "files")
        os.mkdir(cls.files)
        for name in ("words.txt", "wordy list", "other"):
            open(os.path.join(cls.files, name), "w").close()
        cls.zsh_log = os.path.join(root, "zsh.log")

    @classmethod
    def tearDownClass(cls):
        cls.directory.cleanup()

    def spellings(self, *long_names):
        """The short and long spellings of the options of these long names."""
        found = {long[2:] for _, long, _ in self.named}
        for name in long_names:
            self.assertIn(name, found, f"--{name} is not in --help")
        return {spelling for short, long, _ in self.named if long[2:] in long_names for spelling in (short, long)
                if spelling}

    def all_but(self, *long_names):
        """Every option --help names, but these."""
        every = {long[2:] for _, long, _ in self.named}
        return self.spellings(*(every - set(long_names)))

    # Each returns the sorted words offered, each as it would read on the
    # line; a long option's '=' is left off, as zsh and fish add it
    # themselves.
    def bash_offers(self, line):
        """With bash's own way of splitting the line at '=', and
        `compopt`, which works only within completion, logged."""
        words = []
        for token in line.split(" "):
            if token.startswith("--") and "=" in token:
                name, _, value = token.partition("=")
                words += [name, "="] + ([value] if value else [])
            else:
                words.append(token)
        script = ('compopt() { asked+=("$*"); }; source "$0"; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); asked=(); '
                  '_quorvane; printf "%s\\n" "${COMPREPLY[@]}"; printf "%s\\n" "${asked[@]}" >&2')
        result = subprocess.run(["bash", "--norc", "--noprofile", "-c", script, self.bash, *words],
                                capture_output=True, text=True, check=True, cwd=self.files)
        # What bash replaces is what follows the last '=' of the line.
        before = line.rpartition(" ")[2].rpartition("=")[0] + "=" if "=" in line.rpartition(" ")[2] else ""
        offered = [before + word for word in result.stdout.split("\n") if word]
        return sorted(word[:-1] if word.startswith("--") and word.endswith("=") else word
                      for word in offered), [asked for asked in result.stderr.split("\n") if asked]

    def fish_offers(self, line):
        """The words, and the description of each."""
        result = subprocess.run(["fish", "--no-config", "-c", 'source $argv[1]; complete -C $argv[2]', self.fish,
                                 line], capture_output=True, text=True, check=True, cwd=self.files)
        offers = [entry.partition("\t") for entry in result.stdout.split("\n") if entry]
        return sorted(word for word, _, _ in offers), {word: description for word, _, description in offers}

    def zsh_offers(self, *lines):
        """For each line, the words, the descriptions shown and the line as
        the Tab left it."""
        result = subprocess.run(["zsh", "-f", "-c", ZSH_DRIVER, "zsh", self.zsh_folder, self.zsh_log, *lines],
                                capture_output=True, text=True, cwd=self.files, timeout=300)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        found = {}
        for entry in result.stdout.split("\n== ")[0:]:
            line, _, log = entry.removeprefix("== ").partition("\n")
            kinds = {"word": [], "shown": [], "line": []}
            for logged in log.split("\n"):
                kind, _, text = logged.partition(" ")
                if kind in kinds:
                    kinds[kind].append(text)
            found[line] = (sorted(kinds["word"]), kinds["shown"], kinds["line"])
        self.assertEqual(list(found), list(lines), result.stdout)
        return found

    def offered_by_each(self, rows):
        """What each shell offers for each row's line, by the shell's name."""
        lines = [line for line, _, _ in rows]
        zsh = self.zsh_offers(*lines)
        return {line: {"bash": self.bash_offers(line)[0], "fish": self.fish_offers(line)[0], "zsh": zsh[line][0]}
                for line in lines}

    def check_rows(self, rows):
        offered = self.offered_by_each(rows)
        for line, expected, shells in rows:
            for shell in shells:
                with self.subTest(shell=shell, line=line):
                    self.assertEqual(offered[line][shell], sorted(expected))

    def test_help_names_the_options(self):
        self.assertGreaterEqual(len(self.named), 16, self.help_text)
        self.assertIn(("", "--symbols", "="), self.named)
        self.assertIn(("-B", "--no-look-alikes", ""), self.named)
        self.assertIn(("-W", "--words", ""), self.named)
        self.assertIn(("-w", "--wordlist", "="), self.named)

    def test_every_shell_offers_every_option_the_help_names_with_its_description(self):
        every = self.all_but()
        self.check_rows([("quorvane -", every, EVERY_SHELL),
                         ("quorvane --", {spelling for spelling in every if spelling.startswith("--")}, EVERY_SHELL),
                         ("quorvane --l", {"--letters"}, EVERY_SHELL),
                         ("quorvane --no", {"--no-look-alikes"}, EVERY_SHELL),
                         ("quorvane --wo", {"--wordlist", "--words"}, EVERY_SHELL)])
        _, descriptions = self.fish_offers("quorvane -")
        self.assertEqual(set(descriptions), every)
        self.assertEqual([word for word, description in descriptions.items() if not description.strip()], [])
        # zsh shows an option's two spellings beside one description.
        _, shown, _ = self.zsh_offers("quorvane -")["quorvane -"]
        descriptions = {text.strip() for text in shown if text.startswith("-- ")}
        self.assertEqual(len(descriptions), len(self.named), shown)
        self.assertNotIn("--", descriptions)

    def test_the_rules_in_each_shell(self):
        # The options given before, with their values, and what is no
        # longer offered: an option given once is not offered again, but
        # for -x.
        rules = [
            ("quorvane -d -", self.all_but(*MODES, *PASSPHRASE)),
            ("quorvane --letters -", self.all_but(*MODES, *PASSPHRASE)),
            ("quorvane -c lu -", self.all_but(*MODES, *PASSPHRASE)),
            ("quorvane --classes=lu -", self.all_but(*MODES, *PASSPHRASE)),
            ("quorvane -m -", self.all_but(*MODES, *POLICY, *PASSPHRASE)),
            ("quorvane --mixed -", self.all_but(*MODES, *POLICY, *PASSPHRASE)),
            ("quorvane -x 0O -", self.all_but("mixed", *PASSPHRASE)),
            ("quorvane -B -", self.all_but("no-look-alikes", "mixed", *PASSPHRASE)),
            ("quorvane -e -", self.all_but("each-class", "mixed", *PASSPHRASE)),
            ("quorvane --symbols=@ -", self.all_but("symbols", "mixed", *PASSPHRASE)),
            ("quorvane -W -", self.all_but("words", *MODES, *POLICY)),
            ("quorvane --delimiter=: -", self.all_but("delimiter", *MODES, *POLICY)),
            ("quorvane -w words.txt -", self.all_but("wordlist", *MODES, *POLICY)),
            ("quorvane -S -n 3 --bits 80 -", self.all_but("strength", "count", "bits")),
            ("quorvane -h -V -", self.all_but("help", "version")),
            # Options together in one word, and a value joined to its
            # option.
            ("quorvane -dS -", self.all_but(*MODES, *PASSPHRASE, "strength")),
            ("quorvane -Bn5 -", self.all_but("no-look-alikes", "count", "mixed", *PASSPHRASE)),
            ("quorvane -Wwwords.txt -", self.all_but("words", "wordlist", *MODES, *POLICY)),
            # What may follow options together in the word: another
            # one's letter.
            ("quorvane -d", {"-dB", "-de", "-dS", "-dh", "-dV", "-dx", "-dn"}),
            ("quorvane -dS", {"-dSB", "-dSe", "-dSh", "-dSV", "-dSx", "-dSn"}),
            ("quorvane -Bd", {"-BdS", "-Bde", "-Bdh", "-BdV", "-Bdx", "-Bdn"}),
            ("quorvane -m", {"-mS", "-mh", "-mV", "-mn"}),
            ("quorvane -W", {"-WS", "-Wh", "-WV", "-Ww", "-Wn"}),
            # After '--' every word is LENGTH.
            ("quorvane -- -", set()),
        ]
        self.check_rows([(line, expected, EVERY_SHELL) for line, expected in rules])
        # A value that reads as an option is the value, as the program
        # reads it; zsh's _arguments takes it as the option it names.
        self.check_rows([("quorvane -x -d -", self.all_but("mixed", *PASSPHRASE), ("bash", "fish"))])

    def test_nothing_is_offered_for_a_value_of_ones_own_or_a_length(self):
        lines = ["quorvane -n ", "quorvane -n -", "quorvane --count=", "quorvane --count 1", "quorvane -x ",
                 "quorvane -x -", "quorvane --exclude=", "quorvane --symbols ", "quorvane --symbols=",
                 "quorvane --symbols=-", "quorvane --delimiter ", "quorvane --delimiter=", "quorvane --delimiter -",
                 "quorvane -W --delimiter=-", "quorvane --bits ", "quorvane --bits=", "quorvane --bits -",
                 "quorvane ", "quorvane 1", "quorvane -n 5 ", "quorvane -W ", "quorvane -c l 2", "quorvane -n5", "quorvane -x0",
                 "quorvane -Sn", "quorvane -Bx", "quorvane --count=5"]
        self.check_rows([(line, set(), EVERY_SHELL) for line in lines])

    def test_class_letters_not_yet_in_the_word(self):
        rows = [("quorvane -c ", {"l", "u", "d", "s"}),
                ("quorvane -c lu", {"lud", "lus"}),
                ("quorvane -c sd", {"sdl", "sdu"}),
                ("quorvane -c luds", set()),
                ("quorvane -clu", {"-clud", "-clus"}),
                ("quorvane -ec", {"-ecl", "-ecu", "-ecd", "-ecs"}),
                ("quorvane --classes ds", {"dsl", "dsu"}),
                ("quorvane --classes=", {"--classes=l", "--classes=u", "--classes=d", "--classes=s"}),
                ("quorvane --classes=l", {"--classes=lu", "--classes=ld", "--classes=ls"}),
                ("quorvane -x 0 -c u", {"ul", "ud", "us"})]
        self.check_rows([(line, expected, EVERY_SHELL) for line, expected in rows])

    def test_class_letters_are_added_with_no_space(self):
        # zsh: the last letter left goes in, and the word stays open.
        lines = ["quorvane -c lud", "quorvane -clds", "quorvane --classes=usd", "quorvane -c l"]
        completed = {line: typed for line, (_, _, typed) in self.zsh_offers(*lines).items()}
        self.assertEqual(completed, {"quorvane -c lud": ["quorvane -c luds"], "quorvane -clds": ["quorvane -cldsu"],
                                     "quorvane --classes=usd": ["quorvane --classes=usdl"],
                                     "quorvane -c l": ["quorvane -c l"]})
        # bash: with the letters, nospace; and only with them.
        for line in ("quorvane -c l", "quorvane --classes=", "quorvane -clu"):
            self.assertEqual(self.bash_offers(line)[1], ["-o nospace"], line)
        self.assertEqual(self.bash_offers("quorvane -d")[1], [])
        self.assertEqual(self.bash_offers("quorvane --cl")[1], ["-o nospace"], "--classes= is open for its value")
        # fish adds a space after a sole offer, whatever the completion
        # asks: it has no way to keep it off.

    def test_file_names_for_a_word_list(self):
        lists = {"words.txt", "wordy list"}
        rows = [("quorvane -w wo", lists),
                ("quorvane -W -w wo", lists),
                ("quorvane --wordlist wo", lists),
                ("quorvane -w ", lists | {"other"}),
                ("quorvane -Ww", {"-Ww" + name for name in lists | {"other"}}),
                ("quorvane --wordlist=", {"--wordlist=" + name for name in lists | {"other"}}),
                ("quorvane --wordlist=wo", {"--wordlist=" + name for name in lists})]
        self.check_rows([(line, expected, EVERY_SHELL) for line, expected in rows])

    def test_bash_offers_a_long_option_open_for_its_value(self):
        # bash adds no '=' itself: it is in the word, with nospace.
        def raw(*words):
            script = ('compopt() { :; }; source "$0"; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _quorvane; '
                      'printf "%s\\n" "${COMPREPLY[@]}"')
            result = subprocess.run(["bash", "--norc", "--noprofile", "-c", script, self.bash, *words],
                                    capture_output=True, text=True, check=True, cwd=self.files)
            return sorted(line for line in result.stdout.split("\n") if line)

        for _, long_name, equals in self.named:
            self.assertEqual(raw("quorvane", long_name), [long_name + equals])
        # As bash splits --wordlist=wo at the '=', and as it leaves it
        # whole where COMP_WORDBREAKS holds no '='.
        self.assertEqual(raw("quorvane", "--wordlist", "=", "wo"), ["words.txt", "wordy list"])
        self.assertEqual(raw("quorvane", "--wordlist", "="), ["other", "words.txt", "wordy list"])
        self.assertEqual(raw("quorvane", "--wordlist=wo"), ["--wordlist=words.txt", "--wordlist=wordy list"])
        self.assertEqual(raw("quorvane", "--classes", "=", "l"), ["ld", "ls", "lu"])
        self.assertEqual(raw("quorvane", "--delimiter", "=", "-"), [])


class WindowsZip(unittest.TestCase):
    def setUp(self):
        if KIND != "zip":
            self.skipTest("checking the Debian package")

    def test_holds_the_executable_and_a_readme(self):
        with zipfile.ZipFile(PACKAGE) as archive:
            self.assertEqual(sorted(archive.namelist()), ["README.txt", "quorvane.exe"])
            self.assertIn(b"quorvane.exe", archive.read("README.txt"))
            import pefile  # only the zip check needs it
            program = pefile.PE(data=archive.read("quorvane.exe"))
            icons = {entry.id: entry for entry in program.DIRECTORY_ENTRY_RESOURCE.entries}
            groups = icons[pefile.RESOURCE_TYPE["RT_GROUP_ICON"]].directory.entries
            self.assertEqual([str(group.name) for group in groups], ["A"], "stripping lost the icon")


if __name__ == "__main__":
    KIND = sys.argv.pop(1)
    PACKAGE = os.path.abspath(sys.argv.pop(1))
    VERSION = sys.argv.pop(1)
    unittest.main()
