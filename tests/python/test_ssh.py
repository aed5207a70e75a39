"""The README's recipes for GNU parallel across machines, run for real over
ssh: a private sshd on a loopback port, with keys made for the test, stands
in for the other machines. Both recipes give the bytes of bmplab-cli -o."""
import getpass
import os
import shutil
import socket
import subprocess
import time

import pytest

from conftest import CLI, file_bytes, random_picture, run_cli, write_bitmap

SSHD = "/usr/sbin/sshd"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def run(command, **options):
    result = subprocess.run(command, capture_output=True, text=True, **options)
    assert result.returncode == 0, f"{command}: {result.stdout}{result.stderr}"
    return result


@pytest.fixture(scope="module")
def ssh_config(tmp_path_factory):
    """An ssh configuration that reaches a private sshd as the hosts alpha and beta."""
    if not os.path.exists(SSHD) or shutil.which("ssh") is None:
        pytest.skip(f"no sshd can be started here: {SSHD} or ssh is missing (scripts/setup.sh test installs them)")
    folder = tmp_path_factory.mktemp("ssh")
    for key in ("host", "user"):
        run(["ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", str(folder / key)])
    shutil.copy(folder / "user.pub", folder / "authorized_keys")
    port = free_port()
    (folder / "sshd_config").write_text(f"""\
ListenAddress 127.0.0.1
Port {port}
HostKey {folder / "host"}
AuthorizedKeysFile {folder / "authorized_keys"}
PidFile {folder / "sshd.pid"}
PubkeyAuthentication yes
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
""")
    (folder / "config").write_text(f"""\
Host alpha beta
  HostName 127.0.0.1
  Port {port}
  User {getpass.getuser()}
  IdentityFile {folder / "user"}
  IdentitiesOnly yes
  BatchMode yes
  StrictHostKeyChecking no
  UserKnownHostsFile /dev/null
  LogLevel ERROR
""")
    # sshd started by root wants the folder of its privilege separation,
    # which the system's own sshd service makes at boot.
    if os.geteuid() == 0:
        os.makedirs("/run/sshd", mode=0o755, exist_ok=True)
    sshd = subprocess.Popen([SSHD, "-D", "-e", "-f", str(folder / "sshd_config")], stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)
    ssh = ["ssh", "-F", str(folder / "config"), "alpha"]
    for _ in range(100):
        if sshd.poll() is not None:
            pytest.skip(f"no sshd can be started here: {sshd.stdout.read().strip()}")
        if subprocess.run([*ssh, "true"], capture_output=True).returncode == 0:
            break
        time.sleep(0.1)
    else:
        sshd.terminate()
        pytest.skip("no sshd can be started here: it did not answer on its port")
    yield folder / "config"
    sshd.terminate()
    sshd.wait()


@pytest.fixture
def scans(tmp_path):
    """Four pictures in scans/, their negatives by bmplab-cli -o in expected/."""
    os.makedirs(tmp_path / "scans")
    names = []
    for i in range(4):
        names.append(write_bitmap(tmp_path / "scans" / f"scan{i}.bmp", random_picture(9 + i, 14 - i, seed=i)))
    run_cli("negative", "-o", str(tmp_path / "expected"), *names)
    return tmp_path


def same_results(folder):
    expected = sorted(os.listdir(folder / "expected"))
    assert sorted(os.listdir(folder / "out")) == expected
    for name in expected:
        assert file_bytes(folder / "out" / name) == file_bytes(folder / "expected" / name), name


def readme_recipes():
    """The README's lines that run GNU parallel over ssh."""
    with open(os.path.join(os.path.dirname(__file__), "..", "..", "README.md")) as readme:
        return [line.strip() for line in readme if line.startswith("parallel --sshlogin")]


def test_the_readme_has_both_recipes():
    recipes = readme_recipes()
    assert len(recipes) == 2
    assert "--transferfile" not in recipes[0] and "--transferfile" in recipes[1]


# Each recipe as the README has it, with bmplab-cli of this build; --ssh names
# the test's configuration, which on a real cluster is ~/.ssh/config.
@pytest.mark.parametrize("recipe", [0, 1], ids=["shared folder", "files carried there and back"])
def test_the_readmes_recipes_over_ssh_give_the_command_lines_bytes(ssh_config, scans, recipe):
    command = readme_recipes()[recipe].replace("parallel ", f"parallel --will-cite --ssh 'ssh -F {ssh_config}' ", 1)
    run(["bash", "-c", "mkdir -p out && " + command.replace("bmplab-cli", f"'{CLI}'")], cwd=scans)
    same_results(scans)
