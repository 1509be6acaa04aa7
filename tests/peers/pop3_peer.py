#!/usr/bin/python3
"""POP3 server for the tests: dovecot-pop3d with a configuration of our own in the given folder,
passwd-file log-in, 127.0.0.1 on a free port. Prints "PORT <n>" once it accepts connections
and stops dovecot when its standard input closes."""
import argparse
import ctypes
import grp
import os
import pwd
import signal
import socket
import subprocess
import sys
import time

CONFIG = """base_dir = {dir}/run
state_dir = {dir}/state
log_path = {dir}/dovecot.log
protocols = pop3
listen = 127.0.0.1
ssl = no
disable_plaintext_auth = no
auth_mechanisms = plain
auth_failure_delay = 0
mail_location = maildir:{dir}/mail/%u
default_internal_user = {internal}
default_internal_group = {internal_group}
default_login_user = {login}
first_valid_uid = 1
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {dir}/passwd
}}
userdb {{
  driver = static
  args = uid={uid} gid={gid} home={dir}/home/%u
}}
service pop3-login {{
  chroot =
  inet_listener pop3 {{
    address = 127.0.0.1
    port = {port}
  }}
}}
service anvil {{
  chroot =
}}
"""


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def accepts(port):
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1) as s:
            return s.recv(64).startswith(b"+OK")
    except OSError:
        return False


def die_with_parent():
    # Dovecot gets SIGTERM when this script ends in any way, SIGKILL included.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def start(args, port):
    me = pwd.getpwuid(os.getuid())
    if os.getuid() == 0:
        # Dovecot's log-in processes refuse to run as root; the package's own users serve.
        internal, login = pwd.getpwnam("dovecot"), "dovenull"
    else:
        internal, login = me, me.pw_name
    for sub in ("run", "state", "mail", "home"):
        os.makedirs(os.path.join(args.dir, sub), exist_ok=True)
    os.chmod(args.dir, 0o755)
    for sub in ("mail", "home"):
        os.chown(os.path.join(args.dir, sub), internal.pw_uid, internal.pw_gid)
    with open(os.path.join(args.dir, "passwd"), "w") as f:
        f.write("%s:{PLAIN}%s\n" % (args.user, args.password))
    os.chmod(os.path.join(args.dir, "passwd"), 0o644)
    config = os.path.join(args.dir, "dovecot.conf")
    with open(config, "w") as f:
        f.write(CONFIG.format(dir=args.dir, port=port, uid=internal.pw_uid, gid=internal.pw_gid,
                              internal=internal.pw_name, internal_group=grp.getgrgid(internal.pw_gid).gr_name,
                              login=login))
    return subprocess.Popen(["/usr/sbin/dovecot", "-F", "-c", config], stdin=subprocess.DEVNULL,
                            preexec_fn=die_with_parent)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    args = parser.parse_args()
    for _ in range(5):  # another program may take the port between the probe and the start
        port = free_port()
        proc = start(args, port)
        deadline = time.monotonic() + 10
        while proc.poll() is None and time.monotonic() < deadline and not accepts(port):
            time.sleep(0.05)
        if proc.poll() is None and accepts(port):
            break
        proc.terminate()
        proc.wait()
    else:
        sys.exit("dovecot did not start; see %s/dovecot.log" % args.dir)
    print("PORT %d" % port, flush=True)
    try:
        sys.stdin.read()
    finally:
        proc.terminate()
        proc.wait(10)


if __name__ == "__main__":
    main()
