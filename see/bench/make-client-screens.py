#!/usr/bin/python3
"""Makes the benchmark's screens of real programs again: terminals with
listings, tables and man pages, Athena, GTK and Tk dialogs and forms, a Qt
editor, under Openbox or without a window manager, each on an Xvfb server of
its own and captured from the root window into pictures/NAME.png, with its
true text in pictures/NAME.txt.

The true text of a terminal is what tmux, running inside the xterm, holds on
its screen (`capture-pane`), so it is exact whatever the command printed on
this machine; the texts of dialogs are those given to them here. A window
title that Openbox draws comes before the window's text; windows side by side
are read one after the other, left first. A client that draws differently on
another machine (fonts, versions) needs its true text checked again by eye.

Names of pictures, if given, limit the pictures made to them.

Needs: xvfb openbox xterm tmux vim git x11-apps x11-utils x11-xserver-utils zenity
imagemagick man-db fonts-dejavu-core fonts-liberation2 xfonts-base tk featherpad qterminal."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pictures")

OPENBOX_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <theme>
    <name>Clearlooks</name>
    <titleLayout>NLIMC</titleLayout>
    <font place="ActiveWindow"><name>DejaVu Sans</name><size>9</size><weight>bold</weight></font>
    <font place="InactiveWindow"><name>DejaVu Sans</name><size>9</size><weight>bold</weight></font>
  </theme>
  <placement><policy>Smart</policy></placement>
</openbox_config>
"""

TMUX_CONFIG = "set -g status off\nset -g default-terminal screen-256color\n"


class Scene:
    """One Xvfb server with its clients; ended with everything it started."""

    def __init__(self, work, size="1280x800", ground="#3c4a58", openbox=False):
        self.work = work
        self.processes = []
        self.sockets = []
        display_file = os.path.join(work, "display")
        with open(display_file, "w") as out:
            self.processes.append(subprocess.Popen(
                ["Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", size + "x24"],
                stdout=out, stderr=subprocess.DEVNULL))
        for _ in range(100):
            with open(display_file) as f:
                number = f.read().strip()
            if number:
                break
            time.sleep(0.1)
        self.env = dict(os.environ, DISPLAY=":" + number, LANG="C.UTF-8", LC_ALL="C.UTF-8",
                        NO_AT_BRIDGE="1", GTK_THEME="Adwaita")
        subprocess.run(["xsetroot", "-solid", ground], env=self.env, check=True)
        if openbox:
            self.start(["openbox", "--sm-disable", "--config-file", os.path.join(work, "openbox.xml")])
            time.sleep(1)

    def start(self, command, cwd=None):
        self.processes.append(subprocess.Popen(command, env=self.env, cwd=cwd,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

    def terminal(self, command, columns, rows, at, xterm=(), title=None, env=""):
        """An xterm of `columns` x `rows` at `at` (+X+Y) running `command` in
        tmux; returns the name of its tmux socket."""
        socket = f"mivo-bench-{os.getpid()}-{len(self.sockets)}"
        self.sockets.append(socket)
        shell = f"{env} {command}; exec sleep 600"
        args = ["xterm", *xterm, "-geometry", f"{columns}x{rows}{at}"]
        if title:
            args += ["-T", title]
        args += ["-e", "tmux", "-L", socket, "-f", os.path.join(self.work, "tmux.conf"),
                 "new-session", "sh", "-c", shell]
        self.start(args)
        return socket

    def screen_text(self, socket):
        done = subprocess.run(["tmux", "-L", socket, "capture-pane", "-p"], env=self.env,
                              capture_output=True, text=True, check=True)
        return done.stdout.rstrip("\n").split("\n")

    def capture(self, name):
        """The root window once two captures a second apart are the same."""
        last = None
        for _ in range(30):
            time.sleep(1)
            now = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True,
                                 check=True).stdout
            if now == last:
                break
            last = now
        subprocess.run(["convert", "xwd:-", "-strip", "png:" + os.path.join(OUT, name + ".png")],
                       input=last, check=True)

    def end(self):
        for socket in self.sockets:
            subprocess.run(["tmux", "-L", socket, "kill-server"], env=self.env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for process in reversed(self.processes):
            process.terminate()
        for process in self.processes:
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()


def shown(command):
    """A shell command that shows its prompt line before it runs."""
    quoted = command.replace("'", "'\\''")
    return f"printf '%s\\n' '$ {quoted}'; {command}"


def lines(text):
    return [l for l in text if l.strip()]


def one_terminal(work, name, command, columns, rows, xterm, openbox=False, title=None,
                 ground="#3c4a58", size="1280x800", at="+24+24", wait=2):
    scene = Scene(work, size=size, ground=ground, openbox=openbox)
    try:
        socket = scene.terminal(command, columns, rows, at, xterm=xterm, title=title)
        time.sleep(wait)
        scene.capture(name)
        truth = scene.screen_text(socket)
    finally:
        scene.end()
    return ([title] if openbox and title else []) + lines(truth)


DEJAVU = ["-fa", "DejaVu Sans Mono"]
LIBERATION = ["-fa", "Liberation Mono"]


def terminals(work):
    """Terminal screens: (name, maker) pairs."""
    t = one_terminal
    return [
        ("term-ls-l-etc", lambda: t(work, "term-ls-l-etc", shown("ls -l /etc | head -32"), 90, 34,
                                    DEJAVU + ["-fs", "11", "-bg", "white", "-fg", "black"])),
        ("term-dpkg-l", lambda: t(work, "term-dpkg-l", shown("COLUMNS=118 dpkg -l | cut -c1-117 | head -33"), 118, 36,
                                  ["-fn", "6x13", "-bg", "white", "-fg", "black"], openbox=True,
                                  title="dpkg -l", size="1280x800")),
        ("term-ps", lambda: t(work, "term-ps",
                              shown("ps -eo pid,ppid,user,rss,stat,comm --sort=pid | head -30"), 80, 32,
                              LIBERATION + ["-fs", "12", "-bg", "black", "-fg", "#33dd44"])),
        ("term-df-free", lambda: t(work, "term-df-free",
                                   shown("df -h -x overlay") + "; " + shown("free -h"), 96, 30,
                                   ["-fn", "9x15", "-bg", "#10205a", "-fg", "#f0f0f0"], openbox=True,
                                   title="df and free")),
        ("term-services", lambda: t(work, "term-services", shown("sed -n 20,56p /etc/services"), 84, 40,
                                    DEJAVU + ["-fs", "10", "-bg", "#1e1e1e", "-fg", "#cfcfcf"])),
        ("term-man-ls", lambda: t(work, "term-man-ls", "MANWIDTH=98 man ls", 100, 40,
                                  DEJAVU + ["-fs", "11", "-bg", "white", "-fg", "black"])),
        ("term-man-tar-options", lambda: t(work, "term-man-tar-options",
                                           "LC_ALL=C MANWIDTH=86 MANPAGER='less -p \"^ *-A, --catenate\"' man tar",
                                           88, 36, ["-fn", "7x14", "-bg", "#fdf6e3", "-fg", "#333333"],
                                           openbox=True, title="man tar")),
        ("term-man-less-dark", lambda: t(work, "term-man-less-dark",
                                         "MANWIDTH=90 MANPAGER='less -p \"^ *-i or --ignore-case\"' man less",
                                         92, 34, LIBERATION + ["-fs", "11", "-bg", "#002b36", "-fg", "#93a1a1"])),
        ("term-licence", lambda: t(work, "term-licence", "less /usr/share/common-licenses/Apache-2.0", 82, 38,
                                   ["-fn", "10x20", "-bg", "white", "-fg", "black"], size="1512x982")),
        ("term-lscpu", lambda: t(work, "term-lscpu", shown("lscpu | grep -v Flags | head -26"), 100, 28,
                                 DEJAVU + ["-fs", "12", "-bg", "#fffff0", "-fg", "#202020"], openbox=True,
                                 title="lscpu")),
        ("term-ls-colour-dev", lambda: t(work, "term-ls-colour-dev",
                                         shown("ls -l --color=always /dev | head -30"), 84, 32,
                                         DEJAVU + ["-fs", "11", "-bg", "black", "-fg", "#d0d0d0"])),
        ("term-top", lambda: t(work, "term-top", "COLUMNS=100 top -b -n 1 -w 100 | head -30", 100, 31,
                               ["-fn", "6x13", "-bg", "black", "-fg", "white"])),
        ("term-less-numbers", lambda: t(work, "term-less-numbers",
                                        "less -N +30 /usr/include/stdio.h", 96, 36,
                                        DEJAVU + ["-fs", "10", "-bg", "white", "-fg", "#1a1a1a"],
                                        openbox=True, title="stdio.h")),
        ("term-apt-policy", lambda: t(work, "term-apt-policy",
                                      shown("apt-cache policy libc6 xterm tmux"), 92, 28,
                                      ["-fn", "9x15", "-bg", "#300a24", "-fg", "#eeeeec"])),
        ("term-uptime-id-openbox", lambda: t(work, "term-uptime-id-openbox",
                                             shown("uptime") + "; " + shown("id root") + "; "
                                             + shown("wc -l /etc/passwd /etc/group") + "; "
                                             + shown("du -sh /usr/share/doc"), 80, 14,
                                             DEJAVU + ["-fs", "11", "-bg", "white", "-fg", "black"],
                                             openbox=True, title="status")),
        ("term-vim-string-h", lambda: t(work, "term-vim-string-h",
                                        "vim -u NONE -N -R -c 'set number' '+call cursor(60,1)' -c 'normal! zt' "
                                        "/usr/include/string.h", 96, 34,
                                        DEJAVU + ["-fs", "11", "-bg", "white", "-fg", "black"], openbox=True,
                                        title="string.h (/usr/include) - VIM")),
        ("term-vim-syntax-dark", lambda: t(work, "term-vim-syntax-dark",
                                           "vim -u NONE -N -R -c 'syntax on' -c 'set background=dark' "
                                           "-c 'set number' '+call cursor(100,1)' -c 'normal! zt' "
                                           "/usr/include/stdlib.h", 96, 34,
                                           LIBERATION + ["-fs", "11", "-bg", "#1c1c1c", "-fg", "#d0d0d0"])),
        ("term-python-error", lambda: t(work, "term-python-error",
                                        shown("python3 -c 'import json; json.loads(\"{\\\"a\\\": 1,}\")'"),
                                        100, 24, LIBERATION + ["-fs", "13", "-bg", "white", "-fg", "black"],
                                        openbox=True, title="python3")),
    ]


def tables(work):
    """Terminal tables: number columns with wide gaps beside letter columns, in
    several fonts, on light and dark grounds."""
    t = one_terminal
    disks = "/ /dev /dev/shm /sys/fs/cgroup"
    return [
        ("table-ps-ni-liberation", lambda: t(work, "table-ps-ni-liberation",
                                             shown("ps -o pid,ppid,ni,rss,stat,comm --ppid 2 --sort=pid | head -32"),
                                             84, 34, LIBERATION + ["-fs", "12", "-bg", "white", "-fg", "black"])),
        ("table-ps-elf-dejavu", lambda: t(work, "table-ps-elf-dejavu",
                                          shown("ps -Lf --ppid 2 --sort=pid | head -30"), 106, 32,
                                          DEJAVU + ["-fs", "11", "-bg", "#1e1e1e", "-fg", "#e0c070"])),
        ("table-df-9x15", lambda: t(work, "table-df-9x15",
                                    shown("df -h " + disks) + "; " + shown("df -i " + disks), 84, 20,
                                    ["-fn", "9x15", "-bg", "#f5f5dc", "-fg", "#202060"])),
        ("table-free-stat-6x13", lambda: t(work, "table-free-stat-6x13",
                                           shown("free -m") + "; " + shown("stat /etc/passwd"), 90, 18,
                                           ["-fn", "6x13", "-bg", "black", "-fg", "#ffb000"])),
        ("table-ls-usr-bin-dejavu", lambda: t(work, "table-ls-usr-bin-dejavu",
                                              shown("ls -l /usr/bin | head -28 | cut -c1-88"), 90, 32,
                                              DEJAVU + ["-fs", "11", "-bg", "#002b36", "-fg", "#eee8d5"])),
        ("table-ps-sched-6x13", lambda: t(work, "table-ps-sched-6x13",
                                          shown("ps -o pid,tid,class,rtprio,ni,pri,psr,stat,comm --ppid 2"
                                                " --sort=pid | head -40"), 96, 42,
                                          ["-fn", "6x13", "-bg", "#f0f0f0", "-fg", "#303030"], openbox=True,
                                          title="scheduling")),
        ("table-df-type-liberation", lambda: t(work, "table-df-type-liberation",
                                               shown("df -hT " + disks) + "; " + shown("free -h"), 90, 14,
                                               LIBERATION + ["-fs", "12", "-bg", "black", "-fg", "#40e0e0"])),
        ("table-ps-tty-6x13", lambda: t(work, "table-ps-tty-6x13",
                                        shown("ps -eo user,pid,ni,pri,stat,tty,comm --sort=pid | head -34"),
                                        84, 36, ["-fn", "6x13", "-bg", "white", "-fg", "black"])),
        ("table-ls-la-9x15", lambda: t(work, "table-ls-la-9x15", shown("ls -la /usr/share/doc | head -30"),
                                       92, 32, ["-fn", "9x15", "-bg", "black", "-fg", "#c0c0c0"],
                                       openbox=True, title="docs")),
    ]


# Sources with snake_case names, environment variables and file names, as a
# developer's terminal shows them; written here, so the same on any machine.
PYTHON_SOURCE = """import os
import shutil

BACKUP_ROOT = os.environ.get("BACKUP_ROOT", "/var/backups/mivo_data")
MAX_KEPT_COPIES = 7


def list_old_copies(backup_dir, max_kept=MAX_KEPT_COPIES):
    \"\"\"The copies past the newest max_kept, oldest first.\"\"\"
    copy_names = sorted(os.listdir(backup_dir))
    return copy_names[:-max_kept] if len(copy_names) > max_kept else []


def remove_old_copies(backup_dir, dry_run=False):
    for old_name in list_old_copies(backup_dir):
        full_path = os.path.join(backup_dir, old_name)
        if dry_run:
            print(f"would remove {full_path}")
        else:
            shutil.rmtree(full_path, ignore_errors=True)


class copy_stats:
    __slots__ = ("bytes_copied", "files_skipped")

    def __init__(self):
        self.bytes_copied = 0
        self.files_skipped = 0


if __name__ == "__main__":
    remove_old_copies(BACKUP_ROOT, dry_run="--dry-run" in os.sys.argv)
"""

SHELL_SOURCE = """#!/bin/sh
# nightly_backup.sh: copy the user data to the backup disk
set -eu

: "${BACKUP_ROOT:=/var/backups/mivo_data}"
: "${LOG_FILE:=/var/log/nightly_backup.log}"
source_dir="$HOME/work_files"
last_run_file="$BACKUP_ROOT/last_run_at"

log_line() {
    printf '%s %s\\n' "$(date +%F_%T)" "$1" >> "$LOG_FILE"
}

check_free_space() {
    free_kb=$(df -Pk "$BACKUP_ROOT" | awk 'NR==2 {print $4}')
    [ "$free_kb" -gt "$MIN_FREE_KB" ]
}

MIN_FREE_KB=${MIN_FREE_KB:-1048576}
if ! check_free_space; then
    log_line "not_enough_space: ${free_kb}kB"
    exit 1
fi
rsync -a --delete "$source_dir/" "$BACKUP_ROOT/current_copy/"
date +%s > "$last_run_file"
log_line "backup_done: $source_dir"
"""


def code_terminals(work):
    """Code on terminal screens: headers and sources full of underscores."""
    t = one_terminal
    folder = os.path.join(work, "code")
    os.makedirs(folder, exist_ok=True)
    for file_name, text in (("prune_copies.py", PYTHON_SOURCE), ("nightly_backup.sh", SHELL_SOURCE)):
        with open(os.path.join(folder, file_name), "w") as f:
            f.write(text)
    return [
        ("code-stdlib-dejavu10", lambda: t(work, "code-stdlib-dejavu10", "less -N +56 /usr/include/stdlib.h",
                                           96, 36, DEJAVU + ["-fs", "10", "-bg", "white", "-fg", "#1a1a1a"])),
        ("code-unistd-dejavu12-dark", lambda: t(work, "code-unistd-dejavu12-dark",
                                                "less +241 /usr/include/unistd.h", 90, 32,
                                                DEJAVU + ["-fs", "12", "-bg", "#1e1e1e", "-fg", "#d4d4d4"],
                                                openbox=True, title="unistd.h")),
        ("code-string-liberation", lambda: t(work, "code-string-liberation", "less -N +26 /usr/include/string.h",
                                             92, 34, LIBERATION + ["-fs", "11", "-bg", "#fdf6e3", "-fg", "#333333"])),
        ("code-python-9x15-dark", lambda: t(work, "code-python-9x15-dark", f"cd {folder}; less -N prune_copies.py", 86, 36,
                                            ["-fn", "9x15", "-bg", "#202020", "-fg", "#e0e0e0"])),
        ("code-shell-6x13", lambda: t(work, "code-shell-6x13", f"cd {folder}; " + shown("cat nightly_backup.sh"), 90, 34,
                                      ["-fn", "6x13", "-bg", "white", "-fg", "black"], openbox=True,
                                      title="nightly_backup.sh")),
        ("code-rusage-liberation-dark", lambda: t(work, "code-rusage-liberation-dark",
                                                  "less -N +33 /usr/include/x86_64-linux-gnu/bits/types/struct_rusage.h",
                                                  92, 36, LIBERATION + ["-fs", "11", "-bg", "#272822",
                                                                        "-fg", "#f8f8f2"])),
        ("code-python-dejavu12", lambda: t(work, "code-python-dejavu12", f"cd {folder}; less prune_copies.py", 84, 36,
                                           DEJAVU + ["-fs", "12", "-bg", "white", "-fg", "#202020"])),
    ]


def side_by_side(work, name, left, right, xterm, size="1512x982", openbox=True):
    """Two terminals side by side, each (command, columns, rows, at, title)."""
    scene = Scene(work, size=size, openbox=openbox)
    try:
        sockets = [scene.terminal(c, cols, rows, at, xterm=xterm, title=title)
                   for c, cols, rows, at, title in (left, right)]
        time.sleep(2)
        scene.capture(name)
        truth = []
        for socket, (_, _, _, _, title) in zip(sockets, (left, right)):
            truth += ([title] if openbox else []) + lines(scene.screen_text(socket))
    finally:
        scene.end()
    return truth


def git_diff(work):
    """A coloured diff of a small change in a repository made here, its
    commit dated, so that its hashes are the same on every machine."""
    before = ["def parse_port(text):", "    value = int(text)", "    if value < 1:",
              "        raise ValueError(\"port too small\")", "    return value", "", "",
              "def main(argv):", "    port = parse_port(argv[1])", "    print(\"listening on\", port)", ""]
    after = ["def parse_port(text):", "    \"\"\"The port in `text`, 1 to 65535.\"\"\"", "    value = int(text)",
             "    if not 1 <= value <= 65535:", "        raise ValueError(f\"port out of range: {value}\")",
             "    return value", "", "", "def main(argv):",
             "    port = parse_port(argv[1]) if len(argv) > 1 else 8080", "    print(\"listening on\", port)", ""]

    def make():
        repo = os.path.join(work, "repo")
        os.makedirs(repo, exist_ok=True)
        who = {"GIT_AUTHOR_NAME": "Ann Berg", "GIT_AUTHOR_EMAIL": "ann@example.org",
               "GIT_COMMITTER_NAME": "Ann Berg", "GIT_COMMITTER_EMAIL": "ann@example.org",
               "GIT_AUTHOR_DATE": "2026-12-01T10:00:00Z", "GIT_COMMITTER_DATE": "2026-12-01T10:00:00Z"}
        with open(os.path.join(repo, "server.py"), "w") as f:
            f.write("\n".join(before))
        subprocess.run(["git", "init", "-q", "-b", "main", repo], check=True)
        subprocess.run(["git", "-C", repo, "add", "server.py"], check=True)
        subprocess.run(["git", "-C", repo, "commit", "-qm", "Serve on a port given on the command line"],
                       check=True, env=dict(os.environ, **who))
        with open(os.path.join(repo, "server.py"), "w") as f:
            f.write("\n".join(after))
        return one_terminal(work, "term-git-diff", f"cd {repo} && " + shown("git diff --color=always"), 90, 28,
                            DEJAVU + ["-fs", "11", "-bg", "#101010", "-fg", "#e0e0e0"], wait=3)

    return [("term-git-diff", make)]


def two_terminals(work):
    return [
        ("term-two-side-by-side", lambda: side_by_side(
            work, "term-two-side-by-side",
            (shown("ls -l /usr/share | head -24"), 64, 27, "+8+30", "left"),
            (shown("cat /etc/os-release"), 76, 27, "+760+30", "right"),
            DEJAVU + ["-fs", "10", "-bg", "white", "-fg", "black"])),
        ("term-two-bitmap", lambda: side_by_side(
            work, "term-two-bitmap",
            (shown("df -h -x overlay"), 60, 20, "+10+40", "disks"),
            (shown("sed -n 1,16p /etc/passwd | cut -c1-56"), 60, 20, "+500+40", "passwd"),
            ["-fn", "7x14", "-bg", "black", "-fg", "#e0e0e0"], size="1280x800")),
    ]


def dialog(work, name, command, truth, size="1280x800", openbox=True, ground="#3c4a58", wait=3,
           cwd=None):
    scene = Scene(work, size=size, ground=ground, openbox=openbox)
    try:
        scene.start(command, cwd=cwd)
        time.sleep(wait)
        scene.capture(name)
    finally:
        scene.end()
    return truth


def dialogs(work):
    z = ["zenity", "--width", "640"]
    files = [("report-march.pdf", "1.2 MB", "2025-03-01"), ("photos-2024.zip", "812.4 MB", "2025-01-17"),
             ("budget.ods", "48.0 kB", "2025-02-20"), ("notes.txt", "3.1 kB", "2025-02-28"),
             ("tax-return-2024.pdf", "734.0 kB", "2025-03-01"), ("invoice-0412.pdf", "96.5 kB", "2025-02-11")]
    invoice = [("Hosting, March", "1", "24.00", "24.00"), ("Domain renewal", "2", "12.50", "25.00"),
               ("Support hours", "6", "45.00", "270.00"), ("Backup storage 500 GB", "1", "9.90", "9.90")]
    forms_fields = ["Full name", "Email address", "Phone", "Street and number", "Postcode"]
    backups = [("2026-12-01", "41.2 GB", "full"), ("2026-12-05", "2.3 GB", "incremental"),
               ("2026-12-08", "1.9 GB", "incremental"), ("2026-12-11", "3.0 GB", "incremental")]
    dark = ["env", "GTK_THEME=Adwaita:dark"]
    return [
        ("gtk-list-files", lambda: dialog(work, "gtk-list-files", z + [
            "--height", "360", "--list", "--title", "Choose a file to send", "--text", "Files in Documents",
            "--column", "Name", "--column", "Size", "--column", "Modified"] + [c for f in files for c in f],
            ["Choose a file to send", "Files in Documents", "Name Size Modified"]
            + [" ".join(f) for f in files] + ["Cancel OK"])),
        ("gtk-list-invoice", lambda: dialog(work, "gtk-list-invoice", z + [
            "--height", "320", "--list", "--title", "Invoice 0412", "--text", "Items billed to Berg and Co",
            "--column", "Item", "--column", "Qty", "--column", "Price", "--column", "Amount"]
            + [c for row in invoice for c in row],
            ["Invoice 0412", "Items billed to Berg and Co", "Item Qty Price Amount"]
            + [" ".join(r) for r in invoice] + ["Cancel OK"])),
        ("gtk-question", lambda: dialog(work, "gtk-question", [
            "zenity", "--question", "--title", "Unsaved changes",
            "--text", "Save the changes to \"budget.ods\" before closing?\n\n"
                      "If you close without saving, the changes of the last 12 minutes are lost."],
            ["Unsaved changes", "Save the changes to \"budget.ods\" before closing?",
             "If you close without saving, the changes of the last 12 minutes are lost.", "No Yes"])),
        ("gtk-forms", lambda: dialog(work, "gtk-forms", [
            "zenity", "--forms", "--title", "Delivery address", "--text", "Where should we send the parcel?"]
            + [a for f in forms_fields for a in ("--add-entry", f)],
            ["Delivery address", "Where should we send the parcel?"] + forms_fields + ["Cancel OK"])),
        ("gtk-warning", lambda: dialog(work, "gtk-warning", [
            "zenity", "--warning", "--width", "420", "--title", "Disk almost full",
            "--text", "Only 1.8 GB are left on the disk \"Home\".\nEmpty the trash or move files elsewhere."],
            ["Disk almost full", "Only 1.8 GB are left on the disk \"Home\".",
             "Empty the trash or move files elsewhere.", "OK"])),
        ("gtk-checklist", lambda: dialog(work, "gtk-checklist", z + [
            "--height", "330", "--list", "--checklist", "--title", "Packing list", "--text", "Trip to Lisbon",
            "--column", "Packed", "--column", "Item", "--column", "Where",
            "TRUE", "Passport", "drawer", "FALSE", "Charger", "desk", "TRUE", "Rain jacket", "hall",
            "FALSE", "Sun cream", "bathroom", "FALSE", "Train tickets", "email"],
            ["Packing list", "Trip to Lisbon", "Packed Item Where", "Passport drawer", "Charger desk",
             "Rain jacket hall", "Sun cream bathroom", "Train tickets email", "Cancel OK"])),
        ("gtk-text-info", lambda: dialog(work, "gtk-text-info", [
            "zenity", "--text-info", "--width", "700", "--height", "520", "--title", "Licence",
            "--filename", "/usr/share/common-licenses/BSD"],
            ["Licence"] + lines(open("/usr/share/common-licenses/BSD").read().split("\n"))[:20] + ["Cancel OK"],
            wait=4)),
        ("gtk-entry-rename", lambda: dialog(work, "gtk-entry-rename", [
            "zenity", "--entry", "--width", "420", "--title", "Rename file", "--text", "New name for \"draft-7.odt\":",
            "--entry-text", "letter-to-landlord.odt"],
            ["Rename file", "New name for \"draft-7.odt\":", "letter-to-landlord.odt", "Cancel OK"])),
        ("gtk-dark-list", lambda: dialog(work, "gtk-dark-list", dark + z + [
            "--height", "330", "--list", "--title", "Pick a backup", "--text", "Backups on the external disk",
            "--column", "Date", "--column", "Size", "--column", "Kind"] + [c for b in backups for c in b],
            ["Pick a backup", "Backups on the external disk", "Date Size Kind"] + [" ".join(b) for b in backups]
            + ["Cancel OK"])),
        ("gtk-dark-question", lambda: dialog(work, "gtk-dark-question", dark + [
            "zenity", "--question", "--title", "Empty the bin?",
            "--text", "17 files in the bin will be deleted for ever.\nThis cannot be undone.",
            "--ok-label", "Empty bin", "--cancel-label", "Keep them"],
            ["Empty the bin?", "17 files in the bin will be deleted for ever.", "This cannot be undone.",
             "Keep them Empty bin"])),
        ("athena-xmessage-openbox", lambda: dialog(work, "athena-xmessage-openbox", [
            "xmessage", "-fn", "9x15", "-center", "-buttons", "Open,Later",
            "3 new messages from Lena, Tom and Priya\nThe newest came at 10:42."],
            ["xmessage", "3 new messages from Lena, Tom and Priya", "The newest came at 10:42.", "Open Later"])),
        ("athena-xmessage-long", lambda: dialog(work, "athena-xmessage-long", [
            "xmessage", "-fn", "9x15", "-center", "-buttons", "Retry,Skip,Cancel",
            "Could not copy 3 of 1,204 files to /media/backup:\n"
            "  photos/2024/IMG_4411.JPG   (permission denied)\n"
            "  music/live-at-the-park.flac   (no space left)\n"
            "  notes/old/recipes.txt   (file name too long)"],
            ["xmessage", "Could not copy 3 of 1,204 files to /media/backup:",
             "photos/2024/IMG_4411.JPG (permission denied)", "music/live-at-the-park.flac (no space left)",
             "notes/old/recipes.txt (file name too long)", "Retry Skip Cancel"])),
    ]


def xedit_scene(work):
    text = ["Meeting with the landlord, 4 March", "",
            "1. The boiler makes a noise at night; he sends a plumber on Thursday.",
            "2. Rent goes up by 3% from July: 812 EUR a month.",
            "3. The bike shed key is with the neighbour at number 14.",
            "4. Ask about the damp patch in the bedroom again in April.", "",
            "Phone: 0612 448 190 (after 6 pm)"]
    folder = os.path.join(work, "xedit")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "landlord.txt"), "w") as f:
        f.write("\n".join(text) + "\n")
    return [("athena-xedit-notes", lambda: dialog(
        work, "athena-xedit-notes",
        ["xedit", "-fn", "-misc-fixed-medium-r-normal--15-*-*-*-*-*-iso8859-1", "-geometry", "760x400+140+90",
         "landlord.txt"],
        ["xedit", "Quit Save Load landlord.txt", "Use Control-S and Control-R to Search.",
         "No tags file found. Run \"ctags -R\" to build a tags file.", "landlord.txt Read - Write L1"]
        + lines(text), cwd=folder, ground="#4a6a5a"))]


def tcl_string(text):
    return '"' + "".join("\\" + c if c in '\\"[]$' else c for c in text) + '"'


def tk_windows(work):
    """Tk's own widgets, which draw raised buttons and column headings with a
    lit and a shadowed side, in a window of their own under Openbox."""
    def tk(name, script, truth):
        path = os.path.join(work, name + ".tcl")
        with open(path, "w") as f:
            f.write(script)
        return dialog(work, name, ["wish", path], truth, size="1024x700")

    fields = [("Full name", "Priya Raman", ""), ("Street and number", "14 Harbour Lane", "-width 32"),
              ("Postcode", "BS1 4RN", "-width 10"), ("City", "Bristol", "")]
    form = 'wm title . "Shipping address"\nwm geometry . +60+60\n'
    for i, (label, value, width) in enumerate(fields):
        form += (f"ttk::label .l{i} -text {tcl_string(label)}\nttk::entry .e{i} {width}\n"
                 f".e{i} insert 0 {tcl_string(value)}\ngrid .l{i} .e{i} -sticky w -padx 8 -pady 4\n")
    form += """ttk::checkbutton .c -text "Use as billing address too"
.c state selected
ttk::button .ok -text "Save address"
ttk::button .no -text "Cancel"
grid .c - -sticky w -padx 8 -pady 6
grid .no .ok -padx 8 -pady 8 -sticky e
"""
    files = [("quarterly-report.pdf", "2.4 MB", "2026-11-30"), ("budget 2027.xlsx", "318 KB", "2026-12-02"),
             ("team-photo.jpg", "5.1 MB", "2026-10-18"), ("notes.txt", "12 KB", "2026-12-09"),
             ("contract_v3.docx", "96 KB", "2026-09-27"), ("backup.tar.gz", "1.2 GB", "2026-12-11")]
    tree = """wm title . "Downloads"
wm geometry . +40+40
ttk::treeview .t -columns {size modified} -height 8
.t heading #0 -text "Name"
.t heading size -text "Size"
.t heading modified -text "Modified"
.t column #0 -width 220
.t column size -width 90 -anchor e
.t column modified -width 120
""" + "".join(f".t insert {{}} end -text {tcl_string(n)} -values [list {tcl_string(s)} {tcl_string(m)}]\n"
              for n, s, m in files) + """ttk::label .s -text "6 files, 1.2 GB free"
pack .t -padx 6 -pady 6
pack .s -anchor w -padx 8 -pady 4
"""
    code = ["static int parse_port(const char *text, int *port)", "{", "    char *end = NULL;",
            "    long value = strtol(text, &end, 10);", "", "    if (end == text || *end != '\\0')",
            "        return -1;  /* not a number */", "    if (value < 1 || value > 65535)",
            "        return -2;  /* out of range */", "    *port = (int)value;", "    return 0;", "}"]
    editor = ('wm title . "port.c - Editor"\nwm geometry . +50+50\n'
              "text .t -width 60 -height 14 -font TkFixedFont\n"
              + "".join(f".t insert end {tcl_string(line + chr(10))}\n" for line in code)
              + "pack .t -padx 4 -pady 4\n")
    return [
        ("tk-form-address", lambda: tk("tk-form-address", form, ["Shipping address"] + [
            f"{label} {value}" for label, value, _ in fields] + ["Use as billing address too",
                                                               "Cancel Save address"])),
        ("tk-tree-downloads", lambda: tk("tk-tree-downloads", tree, ["Downloads", "Name Size Modified"] + [
            " ".join(f) for f in files] + ["6 files, 1.2 GB free"])),
        ("tk-text-code", lambda: tk("tk-text-code", editor, ["port.c - Editor"] + lines(code))),
    ]


def gtk_file_chooser(work):
    """GTK's file chooser on a folder of five files dated the first of January
    of this year (which it shows as "1 Jan"), its sidebar of places (the
    folder it is started in among them) beside the list."""
    files = [("budget-2027.ods", "Spreadsheet"), ("letter-to-landlord.odt", "Document"), ("notes.txt", "Text"),
             ("photo-lisbon.jpg", "Image"), ("report-march.pdf", "Document")]

    def make():
        folder = "/tmp/attach/docs"
        os.makedirs(folder, exist_ok=True)
        first = time.mktime((time.localtime().tm_year, 1, 1, 10, 0, 0, 0, 0, -1))
        for name, _ in files:
            path = os.path.join(folder, name)
            with open(path, "w") as f:
                f.write("x\n")
            os.utime(path, (first, first))
        return dialog(work, "gtk-file-chooser", ["zenity", "--file-selection", "--title", "Attach a file",
                                                 "--filename", folder + "/"],
                      ["Attach a file", "Recent", "Home", "Desktop", "attach", "Other Locations", "tmp attach docs",
                       "Name Size Type Modified"] + [f"{name} 2 bytes {kind} 1 Jan" for name, kind in files]
                      + ["Cancel OK"], size="1024x700", wait=4, cwd="/tmp/attach")

    return [("gtk-file-chooser", make)]


def qt_editor(work):
    """FeatherPad, a Qt editor, on a note in /tmp/notes (its path is the
    window's title), its window filling most of the desktop."""
    text = ["Trip to Lisbon, 14-18 May", "", "Flight TP 1331 leaves at 07:45 from gate B12.",
            "Hotel: Rua das Flores 27, check-in after 15:00.", "Booking code: QX7-4412-LIS", "",
            "To pack:", "- adapter (type F)", "- sunscreen and hat", "- printed tickets for the tram 28",
            "", "Budget: 640 EUR, dinner with Marta on Friday."]

    def make():
        folder = "/tmp/notes"
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "lisbon.txt"), "w") as f:
            f.write("\n".join(text) + "\n")
        home = os.path.join(work, "featherpad-home")
        os.makedirs(home, exist_ok=True)
        # As root, FeatherPad shows a bar saying so above its search field.
        root = ["Root Instance"] if os.geteuid() == 0 else []
        return dialog(work, "qt-featherpad-notes", ["env", "HOME=" + home, "featherpad", "lisbon.txt"],
                      ["/tmp/notes/lisbon.txt", "File Edit Options Search Help", "lisbon.txt"] + lines(text)
                      + root + ["Search...", "Encoding: UTF-8 Lines: 13 Sel. Chars: 0 Words:"],
                      size="1024x700", cwd=folder, wait=5)

    return [("qt-featherpad-notes", make)]


def qt_terminal(work):
    """QTerminal, a Qt terminal with its menu and a tab, running tmux (whose
    screen is the truth of the listing) under Openbox."""
    def make():
        scene = Scene(work, openbox=True)
        try:
            socket = f"mivo-bench-{os.getpid()}-qt"
            scene.sockets.append(socket)
            command = shown("ls -go --time-style=long-iso /usr/share/doc/tmux /usr/share/doc/xterm | head -16")
            shell = f"{command}; exec sleep 600"
            home = os.path.join(work, "qterminal-home")
            os.makedirs(home, exist_ok=True)
            scene.start(["env", "HOME=" + home, "qterminal", "-e",
                         f"tmux -L {socket} -f {os.path.join(work, 'tmux.conf')} new-session sh -c \"{shell}\""])
            time.sleep(5)
            scene.capture("qt-terminal-ls")
            truth = scene.screen_text(socket)
        finally:
            scene.end()
        return ["Shell No. 1", "File Actions Edit View Help", "Shell No. 1"] + lines(truth)

    return [("qt-terminal-ls", make)]


def main():
    wanted = set(sys.argv[1:])
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "openbox.xml"), "w") as f:
            f.write(OPENBOX_CONFIG)
        with open(os.path.join(work, "tmux.conf"), "w") as f:
            f.write(TMUX_CONFIG)
        scenes = (terminals(work) + tables(work) + code_terminals(work) + git_diff(work) + two_terminals(work)
                  + dialogs(work) + gtk_file_chooser(work) + xedit_scene(work) + tk_windows(work)
                  + qt_editor(work) + qt_terminal(work))
        for name, make in scenes:
            if wanted and name not in wanted:
                continue
            truth = make()
            with open(os.path.join(OUT, name + ".txt"), "w", encoding="utf-8") as f:
                f.write("\n".join(" ".join(l.split()) for l in truth) + "\n")
            print("made", name + ".png")


if __name__ == "__main__":
    if not shutil.which("tmux"):
        sys.exit("make-client-screens: needs tmux")
    main()
