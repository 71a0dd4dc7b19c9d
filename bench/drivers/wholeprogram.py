#!/usr/bin/env python3
"""Whole-program figures, measured from outside against the real binaries and the virtual
board. Prints one line per figure: name, median, the runs, unit.

  wholeprogram.py BIN_DIR startup [--runs N]
      time from exec to the first mapped top-level window on a private Xvfb, for the program
      and for an empty Qt window (sorvak-emptywindow) started the same way; the figure is the
      ratio of the medians.
  wholeprogram.py BIN_DIR idle [--runs N] [--seconds S]
      CPU time of the program over S seconds (default 60) while connected to a board that
      sends one monitor message a second, and to one that sends none; resident memory after
      start. The program runs on a private Xvfb, so painting is real.
"""
import argparse
import os
import select
import shutil
import signal
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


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


def monitor_frame(item, level):
    """The board's monitor answer: item shown at offset 7, the lit level as two ASCII digits at
    offsets 21 and 22, the check byte the exclusive-or of every byte before it."""
    data = bytearray(16)
    data[0] = item
    data[14:16] = f"{level:02d}".encode()
    frame = bytearray(b"\x7e\x7e01") + bytes([0, len(data) + 2]) + b"m" + data
    bcc = 0
    for b in frame:
        bcc ^= b
    return bytes(frame + bytes([bcc]))


class MonitorRelay:
    """Passes the link between program and board through, and every interval puts one monitor
    message of item 1 into what the program receives. The virtual board sends monitor messages
    only while it shows an item of a stored schedule, and an idle program sends it none."""

    def __init__(self, listen_port, board_port, interval_s):
        self.listener = socket.create_server(("127.0.0.1", listen_port))
        self.board_port, self.interval = board_port, interval_s
        self.lock = threading.Lock()  # one whole frame at a time towards the program
        self.stop = threading.Event()
        self.sent = 0
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        program, _ = self.listener.accept()
        board = socket.create_connection(("127.0.0.1", self.board_port))
        threading.Thread(target=self._pump, args=(program, board, None), daemon=True).start()
        threading.Thread(target=self._pump, args=(board, program, self.lock),
                         daemon=True).start()
        frame = monitor_frame(1, 5)
        while not self.stop.wait(self.interval):
            with self.lock:
                try:
                    program.sendall(frame)
                    self.sent += 1
                except OSError:
                    return

    @staticmethod
    def _pump(source, target, lock):
        try:
            while data := source.recv(4096):
                if lock:
                    with lock:
                        target.sendall(data)
                else:
                    target.sendall(data)
        except OSError:
            pass

    def close(self):
        self.stop.set()
        self.listener.close()


class Workspace:
    """A program workspace linked over TCP (mode 1) to a virtual board, with monitor_ms through
    a MonitorRelay that adds one monitor message every monitor_ms."""

    def __init__(self, bin_dir, monitor_ms=None):
        self.dir = tempfile.mkdtemp(prefix="sorvak-bench-")
        port, board_port = free_port(), free_port()
        subprocess.run([os.path.join(ROOT, "script", "democonfig"), os.path.join(self.dir, "home"),
                        "1", "127.0.0.1", str(port)], check=True)
        if not monitor_ms:
            board_port = port
        args = [os.path.join(bin_dir, "sorvak-board"), "--listen", str(board_port)]
        self.board = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.relay = MonitorRelay(port, board_port, monitor_ms / 1000) if monitor_ms else None
        runtime = os.path.join(self.dir, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env = dict(os.environ, SORVAK_HOME=os.path.join(self.dir, "home"),
                        XDG_RUNTIME_DIR=runtime, SORVAK_LOCK_DIR=runtime, QT_QPA_PLATFORM="xcb")
        time.sleep(0.3)

    def close(self):
        if self.relay:
            self.relay.close()
        self.board.terminate()
        self.board.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def kill(process):
    process.send_signal(signal.SIGKILL)
    process.wait()


def cpu_seconds(pid):
    """CPU time of every thread of the process, to the nanosecond (the scheduler's own count;
    /proc/PID/stat counts in 10 ms steps)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended just now
    return total / 1e9


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def report(name, values, unit):
    shown = " ".join(f"{v:.4g}" for v in values)
    print(f"{name}\t{statistics.median(values):.4g}\t[{shown}]\t{unit}", flush=True)


def startup(bin_dir, runs):
    x = Xvfb()
    work = Workspace(bin_dir)
    env = dict(work.env, DISPLAY=x.display)
    times = {"sorvak": [], "sorvak-emptywindow": []}
    try:
        for _ in range(runs):
            for program in times:  # alternated, so that a change of load hits both alike
                start = time.monotonic()
                p = subprocess.Popen([os.path.join(bin_dir, program)], env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                shown = x.first_map_after(start)
                times[program].append((shown - start) * 1000)
                kill(p)
                time.sleep(0.3)
    finally:
        work.close()
        x.close()
    report("start to first window, program", times["sorvak"], "ms")
    report("start to first window, empty Qt window", times["sorvak-emptywindow"], "ms")
    ratios = [a / b for a, b in zip(times["sorvak"], times["sorvak-emptywindow"])]
    print(f"start-up ratio (median of program / median of empty)\t"
          f"{statistics.median(times['sorvak']) / statistics.median(times['sorvak-emptywindow']):.3f}"
          f"\t[per pair: {' '.join(f'{r:.3f}' for r in ratios)}]\tratio", flush=True)


def idle(bin_dir, runs, seconds):
    x = Xvfb()
    try:
        for label, monitor in (("one board message a second", 1000), ("no board messages", None)):
            cpu, rss = [], []
            for _ in range(runs):
                work = Workspace(bin_dir, monitor)
                p = subprocess.Popen([os.path.join(bin_dir, "sorvak")],
                                     env=dict(work.env, DISPLAY=x.display),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                try:
                    time.sleep(8)  # connected, first status texts shown
                    rss.append(rss_mb(p.pid))
                    before, t0 = cpu_seconds(p.pid), time.monotonic()
                    time.sleep(seconds)
                    used, wall = cpu_seconds(p.pid) - before, time.monotonic() - t0
                    cpu.append(100 * used / wall)
                    if work.relay and not work.relay.sent:
                        raise RuntimeError("no monitor message reached the program")
                finally:
                    kill(p)
                    work.close()
            report(f"idle CPU, {label}", cpu, "% of a core")
            if monitor:
                report("resident memory after start", rss, "MB")
    finally:
        x.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin_dir")
    parser.add_argument("figure", choices=["startup", "idle"])
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--seconds", type=int, default=60)
    a = parser.parse_args()
    if a.figure == "startup":
        startup(a.bin_dir, a.runs)
    else:
        idle(a.bin_dir, a.runs, a.seconds)


if __name__ == "__main__":
    sys.exit(main())
