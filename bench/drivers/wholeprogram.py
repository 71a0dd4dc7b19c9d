#!/usr/bin/env python3
"""Whole-program figures, measured from outside against the real binaries and the virtual
board. Every figure is a ratio to a yardstick run the same way, in the same run, alternated
with the program so that a change of load hits both alike:

  wholeprogram.py BIN_DIR startup [--runs N] [--build-type T]
      start to first window: from exec to the first mapped top-level window on a private Xvfb,
      the program against sorvak-emptywindow (an empty window of the same toolkit, with the
      same translations and fonts, started the same way);
      resident memory after start: VmRSS three seconds after that window, the same two.
  wholeprogram.py BIN_DIR idle [--runs N] [--seconds S] [--build-type T]
      resident memory after a 40-item transfer, and idle CPU with the virtual board playing
      that schedule (each item held one second, so one monitor message a second, each naming a
      new item): the program sends its schedule (--send-schedule), and once the board has
      confirmed it, its CPU time is taken over S seconds (default 60). The yardstick is
      `sorvak-emptywindow --wake`, a window that does nothing but wake ten times a second, as
      the tick wakes the program, measured the same way after the same wait.

Prints one tab-separated line per figure: name, program (median), yardstick (median), ratio
of the medians, the runs, unit, build type and the load average (1, 5, 15 min) when the figure
was done. Memory is in MiB (1,048,576 bytes).
"""
import argparse
import os
import re
import select
import shutil
import signal
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ITEMS = 40


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def load_average():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


class Xvfb:
    """A private X server and an xev that reports every window mapped on its root."""

    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24", "-nolisten", "tcp"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read], [], [], 30)
            if not ready:
                raise RuntimeError("Xvfb did not start")
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()
        self.maps = []  # monotonic times of MapNotify events on the root window
        self.lock = threading.Lock()
        self.xev = subprocess.Popen(
            ["stdbuf", "-oL", "xev", "-display", self.display, "-root", "-event", "substructure"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        threading.Thread(target=self._watch, daemon=True).start()
        time.sleep(0.5)

    def _watch(self):
        for line in self.xev.stdout:
            if line.startswith("MapNotify"):
                with self.lock:
                    self.maps.append(time.monotonic())

    def first_map_after(self, start, timeout=60):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            with self.lock:
                later = [t for t in self.maps if t >= start]
            if later:
                return later[0]
            time.sleep(0.002)
        raise RuntimeError("no window was mapped")

    def close(self):
        for p in (self.xev, self.server):
            p.terminate()
            p.wait()


def write_bmp(path, item):
    """A 24-bit 256 x 48 board picture, different for each item."""
    w, h = 256, 48
    row_bytes = w * 3
    colours = (b"\x00\x00\xff", b"\x00\xff\x00", b"\x00\xff\xff")  # red, green, yellow (BGR)
    rows = []
    for y in range(h - 1, -1, -1):  # bottom-up
        rows.append(b"".join(colours[(x // 8 + y // 8 + item) % 3] if (x + y + item) % 5 else
                             b"\x00\x00\x00" for x in range(w)))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def fill_schedule(home):
    """40 pictures in Data and Sch/noname.sch naming them, each shown at once (effect 0) and
    held one second."""
    for folder in ("Sch", "Data"):
        os.makedirs(os.path.join(home, folder), exist_ok=True)
    text = ""
    for p in range(1, ITEMS + 1):
        name = f"item{p:02d}.bmp"
        write_bmp(os.path.join(home, "Data", name), p)
        text += (f"[Sch_{p}]\r\nGubun=1\r\nItem=0\r\nFile={name}\r\nFunc=0\r\nSpeed=5\r\n"
                 f"Delay=10\r\n\r\n")
    with open(os.path.join(home, "Sch", "noname.sch"), "wb") as f:
        f.write(text.encode("ascii"))


class MonitorCounter:
    """Passes the link between program and board through and counts the board's monitor
    messages (letter "m") on their way to the program."""

    PATTERN = re.compile(rb"\x7e\x7e01..m", re.S)

    def __init__(self, listen_port, board_port):
        self.listener = socket.create_server(("127.0.0.1", listen_port))
        self.board_port = board_port
        self.messages = 0
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        try:
            while True:
                program, _ = self.listener.accept()
                board = socket.create_connection(("127.0.0.1", self.board_port))
                threading.Thread(target=self._pump, args=(program, board, False),
                                 daemon=True).start()
                threading.Thread(target=self._pump, args=(board, program, True),
                                 daemon=True).start()
        except OSError:
            pass

    def _pump(self, source, target, count):
        tail = b""
        try:
            while data := source.recv(65536):
                if count:
                    seen = tail + data
                    self.messages += len(self.PATTERN.findall(seen))
                    # A match needs 7 bytes, so the 6 kept cannot hold one counted already.
                    tail = seen[-6:]
                target.sendall(data)
        except OSError:
            pass

    def close(self):
        self.listener.close()


class Workspace:
    """A program workspace with 40 pictures and a schedule, linked over TCP (mode 1) through a
    MonitorCounter to a virtual board that sends a monitor message whenever the item it shows
    changes."""

    def __init__(self, bin_dir):
        self.dir = tempfile.mkdtemp(prefix="sorvak-bench-")
        self.home = os.path.join(self.dir, "home")
        port, board_port = free_port(), free_port()
        subprocess.run([os.path.join(ROOT, "script", "democonfig"), self.home,
                        "1", "127.0.0.1", str(port)], check=True)
        fill_schedule(self.home)
        self.board = subprocess.Popen(
            [os.path.join(bin_dir, "sorvak-board"), "--listen", str(board_port),
             "--monitor-interval", "0"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.relay = MonitorCounter(port, board_port)
        runtime = os.path.join(self.dir, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env = dict(os.environ, SORVAK_HOME=self.home, SORVAK_AUTO_ANSWER="yes",
                        XDG_RUNTIME_DIR=runtime, SORVAK_LOCK_DIR=runtime, QT_QPA_PLATFORM="xcb")
        time.sleep(0.3)

    def close(self):
        self.relay.close()
        self.board.terminate()
        self.board.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def kill(process):
    process.send_signal(signal.SIGKILL)
    process.wait()


def thread_cpu_ns(pid):
    """CPU time of each thread of the process, to the nanosecond (the scheduler's own count;
    /proc/PID/stat counts in 10 ms steps), by thread id."""
    times = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                times[task] = int(f.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended just now
    return times


def rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def rss_breakdown(pid):
    """Resident MiB by kind of mapping (/proc/PID/smaps): Qt libraries, other libraries and the
    program itself, font files, the heap and anonymous memory, everything else."""
    kinds = {"Qt libraries": 0, "other code": 0, "font files": 0, "heap and anonymous": 0,
             "other": 0}
    kind = "other"
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            if "-" in fields[0] and len(fields) >= 5 and not fields[0].endswith(":"):
                path = fields[5] if len(fields) > 5 else ""
                if "libQt6" in path:
                    kind = "Qt libraries"
                elif path.endswith((".ttf", ".ttc", ".otf", ".pcf.gz")) or "fontconfig" in path:
                    kind = "font files"
                elif path.startswith("/") and (".so" in path or os.access(path, os.X_OK)):
                    kind = "other code"
                elif path in ("", "[heap]"):
                    kind = "heap and anonymous"
                else:
                    kind = "other"
            elif fields[0] == "Rss:":
                kinds[kind] += int(fields[1]) / 1024
    return kinds


def report(name, program, yardstick, unit, build_type, load):
    """One figure: the medians of program and yardstick, their ratio and every run."""
    p, y = statistics.median(program), statistics.median(yardstick)
    runs = " ".join(f"{a:.4g}/{b:.4g}" for a, b in zip(program, yardstick))
    print(f"{name}\t{p:.4g} {unit}\t{y:.4g} {unit}\t{p / y:.3f}\t[program/yardstick: {runs}]"
          f"\t{build_type}\tload {load}", flush=True)


def startup(bin_dir, runs, build_type):
    x = Xvfb()
    work = Workspace(bin_dir)
    env = dict(work.env, DISPLAY=x.display)
    programs = (["sorvak"], ["sorvak-emptywindow"])
    times = {p[0]: [] for p in programs}
    rss = {p[0]: [] for p in programs}
    breakdown = {}
    try:
        for _ in range(runs):
            for program in programs:  # alternated, so that a change of load hits both alike
                start = time.monotonic()
                p = subprocess.Popen([os.path.join(bin_dir, program[0])] + program[1:], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                shown = x.first_map_after(start)
                times[program[0]].append((shown - start) * 1000)
                time.sleep(3)  # linked, first status texts and log lines shown
                rss[program[0]].append(rss_mib(p.pid))
                breakdown[program[0]] = rss_breakdown(p.pid)
                kill(p)
                time.sleep(0.3)
    finally:
        work.close()
        x.close()
    load = load_average()
    report("start to first window / empty window", times["sorvak"],
           times["sorvak-emptywindow"], "ms", build_type, load)
    report("resident memory after start / empty window", rss["sorvak"],
           rss["sorvak-emptywindow"], "MiB", build_type, load)
    for kind in breakdown["sorvak"]:
        p, y = breakdown["sorvak"][kind], breakdown["sorvak-emptywindow"][kind]
        print(f"  of which {kind} (last run)\t{p:.1f} MiB\t{y:.1f} MiB\t{p / y if y else 0:.3f}"
              f"\t\t{build_type}\tload {load}", flush=True)


def measure_idle(p, seconds, every=0.2):
    """CPU of the process over the next seconds, in % of one core. The threads are read every
    few tenths of a second and each one's growth is added up: a thread that ends during the
    window (a pool thread expiring) would otherwise take its earlier time out of the sum, and a
    sum of the living threads at both ends would come out too low."""
    seen = thread_cpu_ns(p.pid)
    used = 0
    t0 = time.monotonic()
    end = t0 + seconds
    while True:
        time.sleep(max(0.0, min(every, end - time.monotonic())))
        now = thread_cpu_ns(p.pid)
        used += sum(ns - seen.get(task, 0) for task, ns in now.items())
        seen = now
        if time.monotonic() >= end:
            break
    return 100 * used / 1e9 / (time.monotonic() - t0)


def idle(bin_dir, runs, seconds, build_type):
    x = Xvfb()
    cpu = {"program": [], "yardstick": []}
    rss = {"program": [], "yardstick": []}
    messages_per_second = []
    try:
        for _ in range(runs):
            work = Workspace(bin_dir)
            p = subprocess.Popen([os.path.join(bin_dir, "sorvak"), "--send-schedule"],
                                 env=dict(work.env, DISPLAY=x.display),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                sent = os.path.join(work.home, "Info", "tx.sch")
                start = time.monotonic()
                while not os.path.exists(sent):
                    if time.monotonic() - start > 120 or p.poll() is not None:
                        raise RuntimeError("the schedule transfer did not finish")
                    time.sleep(0.1)
                waited = time.monotonic() - start + 3
                time.sleep(3)  # the board shows the first items
                rss["program"].append(rss_mib(p.pid))
                counted = work.relay.messages
                cpu["program"].append(measure_idle(p, seconds))
                messages_per_second.append((work.relay.messages - counted) / seconds)
            finally:
                kill(p)
                work.close()
            if not messages_per_second[-1]:
                raise RuntimeError("no monitor message reached the program")
            # The yardstick, started the same way and measured after the same wait.
            y = subprocess.Popen([os.path.join(bin_dir, "sorvak-emptywindow"), "--wake"],
                                 env=dict(os.environ, DISPLAY=x.display, QT_QPA_PLATFORM="xcb"),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                time.sleep(waited)
                rss["yardstick"].append(rss_mib(y.pid))
                cpu["yardstick"].append(measure_idle(y, seconds))
            finally:
                kill(y)
    finally:
        x.close()
    load = load_average()
    report(f"resident memory after a {ITEMS}-item transfer / empty window", rss["program"],
           rss["yardstick"], "MiB", build_type, load)
    report("idle CPU, board playing the schedule / window woken 10 times a second",
           cpu["program"], cpu["yardstick"], "%", build_type, load)
    print(f"board monitor messages during the idle runs\t"
          f"{statistics.median(messages_per_second):.2f} a second\t\t\t"
          f"[{' '.join(f'{m:.2f}' for m in messages_per_second)}]\t{build_type}\tload {load}",
          flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin_dir")
    parser.add_argument("figure", choices=["startup", "idle"])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--build-type", default="?")
    a = parser.parse_args()
    if a.figure == "startup":
        startup(a.bin_dir, a.runs, a.build_type)
    else:
        idle(a.bin_dir, a.runs, a.seconds, a.build_type)


if __name__ == "__main__":
    sys.exit(main())
