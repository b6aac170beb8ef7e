"""An FTP server on loopback for the inet tests, with a log of every command it receives.

Prints "PORT <n>" on stdout once it listens, then serves until it is terminated.

Accounts (password "secret" for both): "writer" may store files, "reader" may only read.
Modes:
  normal      a pyftpdlib server
  drop-data   closes (resets) the data connection of an upload after 64 KiB
  stall-data  stops reading the data connection of an upload after 64 KiB
  silent      accepts connections and never answers
"""
import argparse
import os
import socket
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import FTPServer

DATA_LIMIT = 64 * 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--home", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--mode", default="normal", choices=["normal", "drop-data", "stall-data", "silent"])
    args = parser.parse_args()

    # The server ends with the test that started it, even when that test crashed.
    parent = os.getppid()

    def watch_parent():
        while os.getppid() == parent:
            time.sleep(0.5)
        os._exit(0)

    threading.Thread(target=watch_parent, daemon=True).start()

    log = open(args.log, "a", buffering=1)
    lock = threading.Lock()

    def record(line):
        with lock:
            log.write(line + "\n")

    if args.mode == "silent":
        serve_silently(record)
        return

    class LoggingDtp(DTPHandler):
        def handle_read(self):
            if args.mode == "drop-data" and self.tot_bytes_received >= DATA_LIMIT:
                record("DATA-DROPPED")
                self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, b"\x01\x00\x00\x00\x00\x00\x00\x00")
                self._resp = ("426 Data connection dropped; transfer aborted.", lambda *_: None)
                self.close()
                return
            super().handle_read()

        handle_read_event = handle_read

        def readable(self):
            if args.mode == "stall-data" and self.receive and self.tot_bytes_received >= DATA_LIMIT:
                if not getattr(self, "_stall_logged", False):
                    self._stall_logged = True
                    record("DATA-STALLED")
                return False
            return super().readable()

    class LoggingHandler(FTPHandler):
        dtp_handler = LoggingDtp

        def on_connect(self):
            record("CONNECT")

        def pre_process_command(self, line, cmd, arg):
            record(line)
            super().pre_process_command(line, cmd, arg)

    authorizer = DummyAuthorizer()
    authorizer.add_user("writer", "secret", args.home, perm="elradfmwMT")
    authorizer.add_user("reader", "secret", args.home, perm="elr")
    LoggingHandler.authorizer = authorizer
    LoggingHandler.passive_ports = None

    server = FTPServer(("127.0.0.1", 0), LoggingHandler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


def serve_silently(record):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    held = []
    while True:
        connection, _ = listener.accept()
        record("CONNECT")
        held.append(connection)


if __name__ == "__main__":
    sys.exit(main())
